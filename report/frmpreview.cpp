/*
 * Drives the modal print preview: a tool strip over a page view, with keys taken from the whole
 * application while the window shows. The pages have to be set before the window is shown, because
 * showEvent runs FormShow, which reads the page count for the label and buttons. Activation then
 * fits the window to the screen, and closing passes through done(), which puts the view back to
 * page 1 for the next show. The enabled state of the previous and next buttons doubles as the
 * paging state: the key handler checks it instead of comparing page numbers.
 */
#include "report/frmpreview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include "config/quorbel_config.h"
#include "config/settingtext.h"
#include "report/qrpreview.h"
#include "widgets/hints.h"
#include "widgets/picturebutton.h"

namespace quorbel {
namespace {

// The tool strip's pictures are 16 pixels square at scale 1.
constexpr QSize kButtonPicture(16, 16);

QPushButton* MakeButton(QWidget* Parent, const char* Name, const char* Picture, const QString& Caption,
                        const QString& HintText, QRect Place) {
  auto* Button = new QPushButton(PictureIcon(QLatin1String(Picture), kButtonPicture), Caption, Parent);
  Button->setObjectName(QString::fromLatin1(Name));
  Button->setGeometry(Place);
  Button->setIconSize(kButtonPicture);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Return would then press
  // one of them.
  Button->setAutoDefault(false);
  Button->setToolTip(HintText);
  SetHint(Button, HintText);
  // A button with a picture alone is named by its hint.
  if (Caption.isEmpty()) Button->setAccessibleName(HintText);
  return Button;
}

// Strict: the walk starts at the parent, so an object is not its own ancestor. eventFilter needs
// this to tell a new press on the same widget from one handed up. A null Child gives false.
bool IsAncestorOf(const QObject* Ancestor, const QObject* Child) {
  for (const QObject* O = Child ? Child->parent() : nullptr; O; O = O->parent())
    if (O == Ancestor) return true;
  return false;
}

}  // namespace

// CustomizeWindowHint drops the default title bar set, leaving just the title, system menu and
// close button asked for here.
TfrmPreview::TfrmPreview(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName("frmPreview");
  setWindowTitle("Print Preview - " + config::Text(config::Title) + ", " +
                 config::Text(config::ProgramVersion));
  QFont WindowFont(QStringLiteral("Arial"));
  // A pixel size, not a point size, keeps the text in proportion to the strip's fixed pixel
  // positions at any screen resolution.
  WindowFont.setPixelSize(11);
  setFont(WindowFont);
  setSizeGripEnabled(false);

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFixedHeight(30);
  Panel1->setProperty("helpContext", kHelpContext);

  Label1 = new QLabel("Page 1 of 1", Panel1);
  Label1->setObjectName("Label1");
  QFont Bold = WindowFont;
  Bold.setBold(true);
  Label1->setFont(Bold);
  Label1->move(15, 8);
  Label1->resize(95, 14);

  bbPrev =
      MakeButton(Panel1, "bbPrev", "preview/previous", QString(), "Display previous page", {115, 3, 39, 25});
  // FormShow does not touch this button. It relies on this line for the first show and on
  // FormClose for later ones.
  bbPrev->setEnabled(false);
  bbNext = MakeButton(Panel1, "bbNext", "preview/next", QString(), "Display next page", {155, 3, 39, 25});
  bbZoomOut = MakeButton(Panel1, "bbZoomOut", "preview/zoom-out", " Zoom &Out",
                         "Displays full page in window", {241, 3, 84, 25});
  bbZoom100 = MakeButton(Panel1, "bbZoom100", "preview/zoom-100", " &100%", "Displays page at actual size",
                         {326, 3, 84, 25});
  bbZoomIn = MakeButton(Panel1, "bbZoomIn", "preview/zoom-in", " Zoom &In", "Fits width of page into window",
                        {411, 3, 84, 25});
  // The x of 0 for this button and the next is provisional; PlaceRightButtons sets the real one.
  bbPrint = MakeButton(Panel1, "bbPrint", "preview/print", " &Print", "Print the document", {0, 3, 66, 25});
  bbClose = MakeButton(Panel1, "bbClose", "preview/close", " &Close", "Close Print Preview", {0, 3, 66, 25});

  QRPreview1 = new TQRPreview(this);
  QRPreview1->setObjectName("QRPreview1");
  QRPreview1->setProperty("helpContext", kHelpContext);

  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  Layout->addWidget(Panel1);
  Layout->addWidget(QRPreview1, 1);

  Guard.Wire(bbPrev, &QPushButton::clicked, this, &TfrmPreview::bbPrevClick);
  Guard.Wire(bbNext, &QPushButton::clicked, this, &TfrmPreview::bbNextClick);
  Guard.Wire(bbZoomOut, &QPushButton::clicked, this, &TfrmPreview::bbZoomOutClick);
  Guard.Wire(bbZoom100, &QPushButton::clicked, this, &TfrmPreview::bbZoom100Click);
  Guard.Wire(bbZoomIn, &QPushButton::clicked, this, &TfrmPreview::bbZoomInClick);
  Guard.Wire(bbPrint, &QPushButton::clicked, this, &TfrmPreview::bbPrintClick);
  Guard.Wire(bbClose, &QPushButton::clicked, this, &TfrmPreview::bbCloseClick);

  resize(800, 600);
  // Qt holds back the resize event of a hidden widget until it is shown, so the buttons are placed
  // by hand here.
  PlaceRightButtons();
}

// A window destroyed while showing no longer reaches the hideEvent override from QWidget's
// destructor, so the filter comes out here.
TfrmPreview::~TfrmPreview() {
  if (Filtering) qApp->removeEventFilter(this);
}

// The label and buttons are not refreshed here; the next FormShow does that.
void TfrmPreview::SetPages(const PreparedPages* Pages) { QRPreview1->SetPages(Pages); }

void TfrmPreview::SetPrintAction(std::function<void(const PreparedPages&)> Action) {
  PrintAction = std::move(Action);
}

void TfrmPreview::SetErrorHandler(std::function<void(std::exception_ptr)> Handler) {
  Guard.SetErrorHandler(std::move(Handler));
}

void TfrmPreview::SetPageLabel() {
  Label1->setText(QStringLiteral("Page %1 of %2").arg(QRPreview1->PageNumber()).arg(QRPreview1->PageCount()));
  Label1->adjustSize();
}

// Keeps both buttons at a fixed distance from the right edge. At a width of 800, Print covers 656
// to 722 and Close 724 to 790, which leaves a gap of 2 and a margin of 10.
void TfrmPreview::PlaceRightButtons() {
  bbClose->move(width() - 76, 3);
  bbPrint->move(width() - 144, 3);
}

// Changes the page alone; callers bring the label and the paging buttons into line themselves.
void TfrmPreview::ShowPage(int Number) { QRPreview1->SetPageNumber(Number); }

void TfrmPreview::FormShow() {
  setWindowTitle("Print Preview - " + config::Text(config::Title) + ", " +
                 config::Text(config::ProgramVersion));
  QRPreview1->SetZoom(100);
  SetPageLabel();
  bbNext->setEnabled(QRPreview1->PageCount() != 1);
  bbZoom100->setEnabled(false);
  bbZoomIn->setEnabled(true);
  bbZoomOut->setEnabled(true);
}

void TfrmPreview::FormActivate() {
  // Cover the desktop's work area (the screen without panels and docks); the frame
  // goes inside it.
  QScreen* Screen = windowHandle() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
  if (Screen) {
    const QRect Work = Screen->availableGeometry();
    const QRect Frame = frameGeometry();
    const QRect Client = geometry();
    // setGeometry takes the client area, so the frame's thickness is taken off the work area
    // first. With borders of 4, a title bar of 30 and a work area of 1920 x 1040 at 0,0, the
    // client becomes 1912 x 1006 at 4,30.
    const QMargins Margins(Client.left() - Frame.left(), Client.top() - Frame.top(),
                           Frame.right() - Client.right(), Frame.bottom() - Client.bottom());
    const QRect Wanted = Work.marginsRemoved(Margins);
    if (geometry() != Wanted) setGeometry(Wanted);
  } else {
    setWindowState(windowState() | Qt::WindowMaximized);
  }
  PlaceRightButtons();
}

void TfrmPreview::FormClose() {
  ShowPage(1);
  bbPrev->setEnabled(false);
  QRPreview1->SetHorzPos(0);
  QRPreview1->SetVertPos(0);
}

// The page number is read again after the move to decide the button state. With three pages, going
// from 2 to 1 enables Next and disables Previous.
void TfrmPreview::bbPrevClick() {
  const int n = QRPreview1->PageNumber();
  if (n > 1) ShowPage(n - 1);
  SetPageLabel();
  bbNext->setEnabled(true);
  if (QRPreview1->PageNumber() == 1) bbPrev->setEnabled(false);
}

void TfrmPreview::bbNextClick() {
  const int n = QRPreview1->PageNumber();
  if (n < QRPreview1->PageCount()) ShowPage(n + 1);
  SetPageLabel();
  bbPrev->setEnabled(true);
  if (QRPreview1->PageNumber() == QRPreview1->PageCount()) bbNext->setEnabled(false);
}

// Of the three zoom buttons, the disabled one marks the mode in force, so each zoom handler sets
// all three.
void TfrmPreview::bbZoomOutClick() {
  QRPreview1->ZoomToFit();
  bbZoomOut->setEnabled(false);
  bbZoomIn->setEnabled(true);
  bbZoom100->setEnabled(true);
}

void TfrmPreview::bbZoom100Click() {
  QRPreview1->SetZoom(100);
  bbZoom100->setEnabled(false);
  bbZoomIn->setEnabled(true);
  bbZoomOut->setEnabled(true);
}

void TfrmPreview::bbZoomInClick() {
  QRPreview1->ZoomToWidth();
  bbZoomIn->setEnabled(false);
  bbZoomOut->setEnabled(true);
  bbZoom100->setEnabled(true);
}

void TfrmPreview::bbPrintClick() {
  // The busy cursor goes before a failure is told; the window stays open then.
  struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  };
  {
    // The inner block ends the busy cursor before close(), and also on cancel or failure. Override
    // cursors stack, so the arrow PrintPrepared sets during its file question gives way to this
    // one again.
    BusyCursor Busy;
    try {
      if (PrintAction && QRPreview1->Pages()) PrintAction(*QRPreview1->Pages());
    } catch (const EPrintCancelled&) {
      return;
    }
  }
  // Closing goes through QDialog's reject() to done(), so the dialog result is Rejected even after
  // a completed print.
  close();
}

void TfrmPreview::bbCloseClick() { close(); }

void TfrmPreview::FormKeyDown(int Key, Qt::KeyboardModifiers Modifiers) {
  // Keys on the numeric pad carry an extra modifier flag; without this mask, Ctrl with the pad's
  // Page Down would not count as Ctrl alone.
  const Qt::KeyboardModifiers Held = Modifiers & ~Qt::KeypadModifier;
  const bool CtrlOnly = Held == Qt::ControlModifier && QGuiApplication::mouseButtons() == Qt::NoButton;
  const int m = QRPreview1->PageCount();

  if (((CtrlOnly && Key == Qt::Key_PageDown) || Key == Qt::Key_End) && bbNext->isEnabled()) {
    ShowPage(m);
    SetPageLabel();
    bbPrev->setEnabled(true);
    bbNext->setEnabled(false);
    return;
  }
  if (((CtrlOnly && Key == Qt::Key_PageUp) || Key == Qt::Key_Home) && bbPrev->isEnabled()) {
    ShowPage(1);
    SetPageLabel();
    bbPrev->setEnabled(false);
    bbNext->setEnabled(true);
    return;
  }
  // Also reached with other modifiers: Ctrl+Shift+Page Down is not CtrlOnly, so it moves one page
  // instead of going to the last.
  if (Key == Qt::Key_PageDown && bbNext->isEnabled()) {
    bbNextClick();
    return;
  }
  if (Key == Qt::Key_PageUp && bbPrev->isEnabled()) bbPrevClick();
}

// Serves two callers: eventFilter for arrows pressed on a button, and keyPressEvent for arrows no
// control accepted. It returns true for an arrow key even if the position could not move further.
bool TfrmPreview::DialogKeyScroll(int Key) {
  switch (Key) {
    case Qt::Key_Left:
      QRPreview1->SetHorzPos(QRPreview1->HorzPos() - 50);
      return true;
    case Qt::Key_Right:
      QRPreview1->SetHorzPos(QRPreview1->HorzPos() + 50);
      return true;
    case Qt::Key_Up:
      QRPreview1->SetVertPos(QRPreview1->VertPos() - 50);
      return true;
    case Qt::Key_Down:
      QRPreview1->SetVertPos(QRPreview1->VertPos() + 50);
      return true;
    default:
      return false;
  }
}

void TfrmPreview::done(int Result) {
  // Resets the view before QDialog::done hides the window and ends exec(), while the pages are
  // still set; ShowPreview discards them once exec() returns.
  Guard.Run([this] { FormClose(); });
  QDialog::done(Result);
}

bool TfrmPreview::event(QEvent* Event) {
  if (Event->type() == QEvent::WindowActivate) Guard.Run([this] { FormActivate(); });
  return QDialog::event(Event);
}

void TfrmPreview::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Spontaneous show events come from the window system, as when a minimized window is restored.
  // They must not reset the zoom.
  if (!Event->spontaneous()) {
    // Keys reach the window before the focused control.
    if (!Filtering) qApp->installEventFilter(this);
    Filtering = true;
    Guard.Run([this] { FormShow(); });
  }
}

void TfrmPreview::hideEvent(QHideEvent* Event) {
  // A window minimized by the system keeps its filter; it is removed only when the program hides
  // the window.
  if (!Event->spontaneous() && Filtering) {
    qApp->removeEventFilter(this);
    Filtering = false;
  }
  QDialog::hideEvent(Event);
}

void TfrmPreview::resizeEvent(QResizeEvent* Event) {
  QDialog::resizeEvent(Event);
  PlaceRightButtons();
}

void TfrmPreview::keyPressEvent(QKeyEvent* Event) {
  // Arrow keys that no control took.
  bool Scrolled = false;
  Guard.Run([&] { Scrolled = DialogKeyScroll(Event->key()); });
  if (Scrolled) {
    Event->accept();
    return;
  }
  QDialog::keyPressEvent(Event);
}

// Installed on the application, so it sees the events of every object and must pick out key
// presses aimed at widgets of this window. Paging keys are acted on but still passed on to the
// control.
bool TfrmPreview::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::KeyRelease) {
    KeyInFlight = nullptr;
    KeyReceiver = nullptr;
  } else if (Event->type() == QEvent::KeyPress && Watched->isWidgetType() &&
             static_cast<QWidget*>(Watched)->window() == this) {
    // A press handed up from a child to its parents is the same event: act on it once.
    const bool HandedUp = Event == KeyInFlight && IsAncestorOf(Watched, KeyReceiver);
    KeyInFlight = Event;
    KeyReceiver = Watched;
    if (!HandedUp) {
      auto* Key = static_cast<QKeyEvent*>(Event);
      bool Scrolled = false;
      Guard.Run([&] {
        FormKeyDown(Key->key(), Key->modifiers());
        // Buttons would use the arrows to move the focus; here they scroll the page.
        Scrolled = qobject_cast<QAbstractButton*>(Watched) && DialogKeyScroll(Key->key());
      });
      // Swallowing the press keeps the button from moving the focus and keyPressEvent from
      // scrolling a second time.
      if (Scrolled) return true;
    }
  }
  return QDialog::eventFilter(Watched, Event);
}

}  // namespace quorbel
