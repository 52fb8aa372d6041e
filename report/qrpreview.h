// The page view of the preview window: one prepared page at a zoom, in a scroll area.
#pragma once

#include <QScrollArea>

#include "report/paymentchart.h"

namespace quorbel {

class TQRPreview : public QScrollArea {
  Q_OBJECT

 public:
  enum class ZoomKind { Explicit, FitPage, FitWidth };

  explicit TQRPreview(QWidget* Parent = nullptr);

  // The pages shown; nullptr shows none. The pages must outlive their showing.
  void SetPages(const PreparedPages* Pages);
  const PreparedPages* Pages() const { return Shown; }
  int PageCount() const { return Shown ? Shown->Count() : 0; }

  // 1 based; a page outside 1..PageCount() or the current one changes nothing.
  int PageNumber() const { return Page; }
  void SetPageNumber(int Number);

  int Zoom() const { return ZoomPercent; }
  ZoomKind ZoomMode() const { return Mode; }
  void SetZoom(int Percent);
  void ZoomToFit();
  void ZoomToWidth();

  int HorzPos() const;
  int VertPos() const;
  void SetHorzPos(int Position);  // clamped to the scroll range
  void SetVertPos(int Position);

 protected:
  void resizeEvent(QResizeEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  class TPageWidget;
  void ApplyZoom(int Percent);
  void ScrollHome();
  QSizeF PageSize() const;

  TPageWidget* PageWidget;
  const PreparedPages* Shown = nullptr;
  int Page = 1;
  int ZoomPercent = 100;
  ZoomKind Mode = ZoomKind::Explicit;
};

}  // namespace quorbel
