/*
 * Checks a web or mail address by its parsed form and passes it to one shared exit, which calls
 * the installed opener or else the desktop service. Web launchers and the label go through the
 * same length cut and scheme check, while mail launchers build and test their own URL. They differ
 * in how failure shows: a beep, a signal argument or a return value. The opener and beeper are
 * process-wide and looked up at each use, so replacing one also affects launchers that already
 * exist.
 */
#include "info/links.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QMouseEvent>

#include "config/quorbel_config.h"
#include "config/settingtext.h"

namespace quorbel {
namespace {

// Built on the first call and returned by reference, so the setter assigns straight into it.
UrlOpener& Opener() {
  static UrlOpener Current;
  return Current;
}

std::function<void()>& Beeper() {
  static std::function<void()> Current;
  return Current;
}

bool HandOn(const QUrl& Url) {
  if (Opener()) return Opener()(Url);
  return QDesktopServices::openUrl(Url);
}

void Beep() {
  if (Beeper())
    Beeper()();
  else
    QApplication::beep();
}

// Opens a web address; false when it is not a web address or the desktop refused it.
bool OpenWeb(const QString& Address) {
  // The cut comes before parsing, so the check sees exactly the text that is handed on.
  const QUrl Url(Address.left(TOvcURL::kMaxAddress), QUrl::TolerantMode);
  if (!IsWebAddress(Url)) return false;
  return HandOn(Url);
}

}  // namespace

void SetUrlOpener(UrlOpener NewOpener) { Opener() = std::move(NewOpener); }
void SetBeeper(std::function<void()> NewBeep) { Beeper() = std::move(NewBeep); }

bool IsWebAddress(const QUrl& Url) {
  if (!Url.isValid() || Url.host().isEmpty()) return false;
  const QString Scheme = Url.scheme().toLower();
  return Scheme == QLatin1String("http") || Scheme == QLatin1String("https");
}

bool IsMailAddress(const QUrl& Url) {
  // A bare "mailto:" has an empty path and fails.
  return Url.isValid() && Url.scheme().toLower() == QLatin1String("mailto") && !Url.path().isEmpty();
}

TOvcURL::TOvcURL(QObject* Parent) : QObject(Parent) {}

TOvcURL::TOvcURL(const QString& Name, const QString& NewAddress, QObject* Parent)
    : QObject(Parent), Address(NewAddress) {
  setObjectName(Name);
}

void TOvcURL::Click() {
  if (Address.isEmpty()) return;
  if (!OpenWeb(Address)) Beep();
}

TURL::TURL(QObject* Parent) : QObject(Parent) {}

TURL::TURL(const QString& Name, const QString& NewAddress, QObject* Parent)
    : QObject(Parent), Address(NewAddress) {
  setObjectName(Name);
}

bool TURL::Open() {
  if (Address.isEmpty()) return false;
  const QUrl Url(QLatin1String(Prefix) + Address, QUrl::TolerantMode);
  if (!IsMailAddress(Url)) return false;
  return HandOn(Url);
}

TURLLabel::TURLLabel(QWidget* Parent) : QLabel(Parent) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
  ApplyLook();
}

// Choosing by Over keeps the hover look when colours are changed while the mouse is on the label.
void TURLLabel::ApplyLook() { SetLook(Over ? MouseOverColor : Color, Over ? MouseOverUnderline : Underline); }

void TURLLabel::SetLook(const QColor& C, bool Under) {
  QPalette Pal = palette();
  Pal.setColor(QPalette::WindowText, C);
  setPalette(Pal);
  QFont F = font();
  F.setUnderline(Under);
  setFont(F);
}

void TURLLabel::enterEvent(QEnterEvent* Event) {
  Over = true;
  SetLook(MouseOverColor, MouseOverUnderline);
  QLabel::enterEvent(Event);
}

void TURLLabel::leaveEvent(QEvent* Event) {
  Over = false;
  SetLook(Color, Underline);
  QLabel::leaveEvent(Event);
}

void TURLLabel::mousePressEvent(QMouseEvent* Event) {
  // Every button opens the page; the answer is not reported.
  Event->accept();
  // An empty address short-circuits to Opened(false) without reaching the desktop.
  emit Opened(!Address.isEmpty() && OpenWeb(Address));
}

// Owner deletes the launchers, so the returned raw pointers must not be used after it is gone.
LinkLaunchers CreateLinks(QObject* Owner) {
  LinkLaunchers L;
  L.UrlHarrowind = new TOvcURL(QStringLiteral("UrlHarrowind"), config::Text(config::HomeUrl), Owner);
  L.UrlFreeware = new TOvcURL(QStringLiteral("UrlFreeware"), config::Text(config::FreewareUrl), Owner);
  L.UrlSuggest = new TOvcURL(QStringLiteral("UrlSuggest"), config::Text(config::SuggestUrl), Owner);
  int N = 0;
  for (const auto& Product : config::Products) {
    // Names count from 1 but the vector from 0: Products[0] is UrlProduct1.
    ++N;
    L.Products.push_back(
        new TOvcURL(QStringLiteral("UrlProduct%1").arg(N), config::Text(Product.Url), Owner));
    L.ProductNames.push_back(config::Text(Product.Name));
  }
  L.UrlEmailSupport = new TURL(QStringLiteral("UrlEmailSupport"), config::Text(config::SupportEmail), Owner);
  L.UrlEmailSuggest = new TURL(QStringLiteral("UrlEmailSuggest"), config::Text(config::SuggestEmail), Owner);
  return L;
}

}  // namespace quorbel
