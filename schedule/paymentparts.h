// The parts of a payment as a ring: each part an arc as long as its share of the whole,
// the whole written inside. Drawn with the painter alone, so it needs no chart library and
// follows the palette it is shown on.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

namespace quorbel {

// The parts' colours in the order principal and interest, tax, insurance, mortgage
// insurance, HOA dues: the Okabe and Ito scheme, which colour-blind eyes tell apart, each
// in the shade nearest it that stands out from Background at 3 to 1 or more.
std::array<QColor, 5> PartColours(const QColor& Background);

class TPaymentParts : public QWidget {
  Q_OBJECT

 public:
  struct Part {
    QString Name;
    int64_t Cents = 0;
    QColor Colour;
  };

  explicit TPaymentParts(QWidget* Parent = nullptr);

  // Parts of none are left out of the ring. Centre: the whole, in bold; Below: under it.
  void SetParts(std::vector<Part> Parts, const QString& Centre, const QString& Below);
  const std::vector<Part>& Parts() const { return FParts; }
  const QString& Centre() const { return FCentre; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  std::vector<Part> FParts;
  QString FCentre, FBelow;
};

}  // namespace quorbel
