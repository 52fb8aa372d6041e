// Web and mail links: small launchers that hand an address to the desktop.
#pragma once

#include <QLabel>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <vector>

namespace quorbel {

// Hands an address to the desktop (browser, mail client); true when it was taken.
using UrlOpener = std::function<bool(const QUrl&)>;
// The default is QDesktopServices::openUrl; an empty opener brings it back.
void SetUrlOpener(UrlOpener Opener);
// The default is QApplication::beep; an empty function brings it back.
void SetBeeper(std::function<void()> Beep);

// Whether the desktop may be given this address at all: only web pages and mail.
bool IsWebAddress(const QUrl& Url);
bool IsMailAddress(const QUrl& Url);

// A hidden web link: clicking hands its address to the browser.
class TOvcURL : public QObject {
  Q_OBJECT

 public:
  explicit TOvcURL(QObject* Parent = nullptr);
  TOvcURL(const QString& Name, const QString& Address, QObject* Parent = nullptr);

  // Longest address handed on; anything beyond is cut off.
  static constexpr int kMaxAddress = 1023;

  QString Address;
  // Nothing for an empty address; a beep when the address cannot be opened (including
  // any address that is not http or https, which is never handed on).
  void Click();
};

// A hidden mail link: opening starts a new message to its address. Failures are silent.
class TURL : public QObject {
  Q_OBJECT

 public:
  explicit TURL(QObject* Parent = nullptr);
  TURL(const QString& Name, const QString& Address, QObject* Parent = nullptr);

  static constexpr const char* Prefix = "mailto:";

  QString Address;  // the bare mail address
  // True when the mail client took the address; false for an empty address.
  bool Open();
};

// A visible web link: blue and underlined, red while the mouse is over it; any mouse
// button opens its address. Nothing is reported when the address cannot be opened.
class TURLLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TURLLabel(QWidget* Parent = nullptr);

  QString Address;
  QColor Color = QColor(0, 0, 255);
  QColor MouseOverColor = QColor(255, 0, 0);
  bool Underline = true;
  bool MouseOverUnderline = true;

  bool MouseIsOver() const { return Over; }
  // Applies Color and Underline (after changing them).
  void ApplyLook();

 signals:
  void Opened(bool Taken);

 protected:
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;

 private:
  void SetLook(const QColor& C, bool Under);
  bool Over = false;
};

// The program's link objects, named as the menus expect, with the maker's addresses.
struct LinkLaunchers {
  TOvcURL* UrlHarrowind = nullptr;  // home page
  TOvcURL* UrlFreeware = nullptr;
  TOvcURL* UrlSuggest = nullptr;
  std::vector<TOvcURL*> Products;  // one per other product, in menu order
  std::vector<QString> ProductNames;
  TURL* UrlEmailSupport = nullptr;
  TURL* UrlEmailSuggest = nullptr;
};
// Creates them all as children of Owner (named UrlHarrowind, UrlFreeware, UrlSuggest,
// UrlProduct1.., UrlEmailSupport, UrlEmailSuggest).
LinkLaunchers CreateLinks(QObject* Owner);

}  // namespace quorbel
