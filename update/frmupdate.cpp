/*
 * Builds and runs a modal wizard that compares the running program's version with the newest one
 * on the server and offers the download if that one is newer. ShowUpdate creates the dialog and
 * blocks in its event loop; the first show or activation queues the check, which fills the labels
 * from the shared TWebFileInfo and may reveal the retrieve button. The version label doubles as
 * state: IsUpdateAvailable reads the server's version back from it. Closing hangs on one flag that
 * CloseUpdateCenter sets before close(); without it a close event is ignored. The TWebFileInfo is
 * held by reference and must outlive the dialog.
 */
#include "update/frmupdate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "config/quorbel_config.h"
#include "config/settingtext.h"
#include "widgets/hints.h"
#include "widgets/msgpresenter.h"

// Resources of a static library have to be registered by hand, outside any namespace.
static void InitUpdateResources() { Q_INIT_RESOURCE(update); }

namespace quorbel {
namespace {

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kSilver(192, 192, 192);
const QColor kBlack(0, 0, 0);

// White panel with a raised inner and a lowered outer bevel, one pixel each.
class TBevelPanel : public QFrame {
 public:
  using QFrame::QFrame;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter Painter(this);
    const QRect R = rect();
    Painter.fillRect(R, Qt::white);
    const QColor Shadow = palette().color(QPalette::Dark);
    const QColor Light = Qt::white;
    // The bottom and right edges are drawn last, so the top right and bottom left corner pixels
    // take the BottomRight colour. QRect's right and bottom are inclusive: a 399 by 186 panel has
    // its last column at 398 and its last row at 185, so the lines stay inside the widget.
    const auto Bevel = [&](QRect B, const QColor& TopLeft, const QColor& BottomRight) {
      Painter.setPen(TopLeft);
      Painter.drawLine(B.topLeft(), B.topRight());
      Painter.drawLine(B.topLeft(), B.bottomLeft());
      Painter.setPen(BottomRight);
      Painter.drawLine(B.bottomLeft(), B.bottomRight());
      Painter.drawLine(B.topRight(), B.bottomRight());
    };
    Bevel(R, Shadow, Light);                         // outer, lowered
    Bevel(R.adjusted(1, 1, -1, -1), Light, Shadow);  // inner, raised
  }
};

void SetColour(QLabel* Label, const QColor& Colour) {
  // Without its own role a label takes the one that goes with the window's button-face
  // background (ButtonText) and would not show this colour.
  Label->setForegroundRole(QPalette::WindowText);
  QPalette Palette = Label->palette();
  Palette.setColor(QPalette::WindowText, Colour);
  Label->setPalette(Palette);
}

void SetBold(QLabel* Label) {
  QFont Font = Label->font();
  Font.setBold(true);
  Label->setFont(Font);
}

}  // namespace

TfrmUpdate::TfrmUpdate(TWebFileInfo& WebFileInfo, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), WebFileInfo(WebFileInfo) {
  // Has to come before the first ":/update/" path is loaded below; an unregistered path gives an
  // empty pixmap or icon, without an error.
  InitUpdateResources();
  setObjectName(QStringLiteral("frmUpdate"));
  setWindowTitle(config::Text(config::MakerShort) + QStringLiteral("'s Update Wizard"));
  QFont Font(QStringLiteral("Arial"));
  // The size is in pixels because the whole layout is in fixed pixels: a point size would scale
  // with the screen's resolution while the coordinates stayed put.
  Font.setPixelSize(11);
  setFont(Font);
  // The parts add up to this size: 6 + 399 + 6 gives the width of 411. The panel ends at 6 + 186 =
  // 192, and the buttons take 194 to 219 below it. Moving one part means redoing these sums.
  setFixedSize(411, 220);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);

  Panel1 = new TBevelPanel(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(6, 6, 399, 186);

  Image1 = new QLabel(Panel1);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(238, 25, 144, 155);
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image1->setPixmap(QPixmap(QStringLiteral(":/update/logo.png")));

  const int LineHeight = QFontMetrics(Font).height();
  // A label that sizes itself to its text.
  const auto Plain = [&](const char* Name, int Left, int Top, const QString& Text, const QColor& Colour) {
    auto* Label = new QLabel(Panel1);
    Label->setObjectName(QLatin1String(Name));
    // Plain text keeps Qt from guessing the format, so markup in a text from the server is shown
    // as it stands.
    Label->setTextFormat(Qt::PlainText);
    Label->setText(Text);
    SetColour(Label, Colour);
    Label->move(Left, Top);
    Label->adjustSize();
    return Label;
  };
  // A right-aligned caption of a given width.
  const auto Caption = [&](const char* Name, int Left, int Top, int Width, const QString& Text) {
    auto* Label = new QLabel(Panel1);
    Label->setObjectName(QLatin1String(Name));
    Label->setTextFormat(Qt::PlainText);
    Label->setText(Text);
    SetColour(Label, kBlack);
    Label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // The right edge is what lines the captions up; a font a little wider than the one
    // the layout was made with grows the caption to the left instead of clipping it.
    const int Needed = QFontMetrics(Label->font()).boundingRect(Text).width() + 1;
    // Left + Width is the fixed right edge, 150 for the captions below. With Left 64, Width 86 and
    // a text that needs 90, Wide is 90 and the label starts at 64 + 86 - 90 = 60, so it still ends
    // at 150.
    const int Wide = qMax(Width, Needed);
    Label->setGeometry(Left + Width - Wide, Top, Wide, LineHeight);
    return Label;
  };

  Label7 = Plain("Label7", 17, 14, QStringLiteral("Current Application"), kBlack);
  SetBold(Label7);
  // Plain sized the label for the regular font; bold text is wider and would be cut off without a
  // second adjustSize.
  Label7->adjustSize();
  Label1 = Caption("Label1", 64, 34, 86, QStringLiteral("Application Name:"));
  lblApplicationName =
      Plain("lblApplicationName", 156, 34, QLatin1Char(' ') + config::Text(config::Title), kBlue);
  Label2 = Caption("Label2", 98, 53, 52, QStringLiteral("Developer:"));
  lblDeveloper = Plain("lblDeveloper", 156, 53, QLatin1Char(' ') + config::Text(config::Maker), kBlue);
  Label8 = Caption("Label8", 43, 72, 107, QStringLiteral("Your Current Version:"));
  lblCurrentVersion = Plain("lblCurrentVersion", 157, 72, QString(), kBlue);
  Label10 = Caption("Label10", 46, 91, 104, QStringLiteral("Current Compile Date:"));
  lblCurrentCompileDate = Plain("lblCurrentCompileDate", 157, 91, QString(), kBlue);
  lblUpdateStatus = Plain("lblUpdateStatus", 17, 123, QStringLiteral("Update Status:  Unknown"), kBlack);
  SetBold(lblUpdateStatus);
  lblUpdateStatus->adjustSize();
  Label4 = Caption("Label4", 17, 145, 133, QStringLiteral("Newest Version on Server:"));
  lblVersion = Plain("lblVersion", 157, 145, QStringLiteral("Status Unknown"), kSilver);
  Label3 = Caption("Label3", 18, 163, 132, QStringLiteral("New Version Compile Date:"));
  lblDate = Plain("lblDate", 157, 163, QStringLiteral("Status Unknown"), kSilver);

  btnRetrieveUpdate = new QPushButton(QStringLiteral(" &Retrieve Update"), this);
  btnRetrieveUpdate->setObjectName(QStringLiteral("btnRetrieveUpdate"));
  btnRetrieveUpdate->setGeometry(140, 194, 127, 25);
  btnRetrieveUpdate->setIcon(QIcon(QStringLiteral(":/update/retrieve.png")));
  SetHint(btnRetrieveUpdate, QStringLiteral(" Retrieve Update ..."));
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then press
  // one of them.
  btnRetrieveUpdate->setAutoDefault(false);
  // Stays hidden until CheckUpdate finds a newer version.
  btnRetrieveUpdate->hide();
  Guard.Wire(btnRetrieveUpdate, &QPushButton::clicked, this, &TfrmUpdate::RetrieveUpdate);

  btnClose = new QPushButton(QStringLiteral(" &Close Update Wizard"), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setGeometry(268, 194, 137, 25);
  btnClose->setIcon(QIcon(QStringLiteral(":/update/close.png")));
  SetHint(btnClose, QStringLiteral("Close Update Center"));
  btnClose->setAutoDefault(false);
  Guard.Wire(btnClose, &QPushButton::clicked, this, &TfrmUpdate::CloseUpdateCenter);

  // Comes last because it writes to labels created above.
  FormCreate();
}

void TfrmUpdate::FormCreate() {
  lblCurrentVersion->setText(config::Text(config::ProgramVersion));
  lblCurrentVersion->adjustSize();
  lblCurrentCompileDate->setText(config::Text(config::CompileDate));
  lblCurrentCompileDate->adjustSize();
}

// Override cursors form a stack, so the one set here needs exactly one restore on either way out.
// On failure it is restored before the message appears, and the labels keep their "Unknown" texts
// and the retrieve button stays hidden.
void TfrmUpdate::CheckUpdate() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (!WebFileInfo.GetInfo()) {
    QApplication::restoreOverrideCursor();
    MessageRequest Request;
    Request.Icon = QMessageBox::NoIcon;
    Request.Caption = config::Text(config::Title);
    Request.Text = QStringLiteral("Get Info failed due to:\r\n") + WebFileInfo.LastError();
    Request.Buttons = QMessageBox::Ok;
    ShowMessage(this, Request);
    return;
  }
  SetColour(lblUpdateStatus, kRed);
  lblUpdateStatus->setText(QStringLiteral("Update Information"));
  SetColour(lblDate, kBlue);
  lblDate->setText(WebFileInfo.ProductDateStr());
  SetColour(lblVersion, kBlue);
  // Must precede the IsUpdateAvailable calls, which compare against this label's text; before this
  // line it still reads "Status Unknown".
  lblVersion->setText(WebFileInfo.ProductVersion());
  if (IsUpdateAvailable()) btnRetrieveUpdate->show();
  if (!IsUpdateAvailable()) lblUpdateStatus->setText(QStringLiteral("No Updated Version Available"));
  // The new texts differ in length from the ones the labels were sized for.
  for (QLabel* Label : {lblUpdateStatus, lblDate, lblVersion}) Label->adjustSize();
  QApplication::restoreOverrideCursor();
}

bool TfrmUpdate::IsUpdateAvailable() const {
  return IsNewerVersion(config::Text(config::ProgramVersion), lblVersion->text());
}

// Does nothing while WebFileInfo reports itself inactive, even if the button is visible.
void TfrmUpdate::RetrieveUpdate() {
  if (WebFileInfo.Active()) WebFileInfo.DownloadUpdate();
}

// The flag must be set first, since closeEvent turns away a close without it. close() then runs
// closeEvent and FormClose, and QDialog::closeEvent calls reject(), which now passes through to
// QDialog::reject and ends exec().
void TfrmUpdate::CloseUpdateCenter() {
  Closing = true;
  close();
}

void TfrmUpdate::FormClose(QCloseEvent*) {
  // A closed wizard is discarded, never merely hidden.
  setAttribute(Qt::WA_DeleteOnClose);
}

// Both event() and showEvent() may queue this before the first call runs, so the flag is tested
// again here. It is set before the check, not after, so that an activation handled while the check
// is under way doesn't start a second one.
void TfrmUpdate::FirstActivation() {
  if (Checked) return;
  Checked = true;
  CheckUpdate();
}

bool TfrmUpdate::event(QEvent* Event) {
  const bool Result = QDialog::event(Event);
  // The zero timer lets the current event finish before the check starts. With the wizard as its
  // context object, a pending call is dropped if the wizard is destroyed first.
  if (Event->type() == QEvent::WindowActivate && !Checked)
    QTimer::singleShot(0, this, [this] { Guard.Run([this] { FirstActivation(); }); });
  return Result;
}

void TfrmUpdate::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Not every window system activates a window as it appears.
  if (!Checked) QTimer::singleShot(0, this, [this] { Guard.Run([this] { FirstActivation(); }); });
}

// A close request that didn't come through CloseUpdateCenter is ignored, and the wizard stays
// open. FormClose runs before the base class because Qt looks at WA_DeleteOnClose once the close
// event has been accepted.
void TfrmUpdate::closeEvent(QCloseEvent* Event) {
  if (!Closing) {
    Event->ignore();
    return;
  }
  FormClose(Event);
  QDialog::closeEvent(Event);
}

void TfrmUpdate::reject() {
  // Escape closes the wizard as its Close button does; the close that follows lands here
  // again and ends the modal run.
  if (!Closing) {
    CloseUpdateCenter();
    return;
  }
  QDialog::reject();
}

void ShowUpdate(QWidget* MainWindow, TWebFileInfo& WebFileInfo) {
  QRect Bounds;
  if (MainWindow) {
    Bounds = MainWindow->frameGeometry();
    // Paints at once instead of waiting for the event loop, so the main window is up to date
    // before the wizard covers it.
    MainWindow->repaint();
  }
  // A QPointer turns null when the wizard is deleted, which may happen before this function ends,
  // as FormClose asks for deletion on close.
  QPointer<TfrmUpdate> Wizard = new TfrmUpdate(WebFileInfo, MainWindow);
  // Half the spare space goes on each side: a main window at left 100 and 1011 wide puts the
  // wizard at 100 + (1011 - 411) / 2 = 400. Without a main window, placement is left to Qt.
  if (MainWindow)
    Wizard->move(Bounds.left() + (Bounds.width() - Wizard->width()) / 2,
                 Bounds.top() + (Bounds.height() - Wizard->height()) / 2);
  // However the modal run ends (Close, the program exiting, an error), the wizard is
  // released once the events already queued for it are handled.
  struct Release {
    QPointer<TfrmUpdate>& Wizard;
    // Being a destructor, this also runs when an exception leaves exec(). If closing has already
    // scheduled the deletion, the second deleteLater adds nothing.
    ~Release() {
      if (Wizard) Wizard->deleteLater();
    }
  } Guard{Wizard};
  Wizard->exec();
}

namespace {

class WizardUpdateCheck : public UpdateCheck {
 public:
  // MayExit and ExitProgram replace what Info already holds only when the hook is set. The two
  // sequence hooks are assigned as they are, so an empty one arrives empty.
  explicit WizardUpdateCheck(const UpdateHooks& Hooks) {
    if (Hooks.MayExit) Info.MayExit = Hooks.MayExit;
    if (Hooks.ExitProgram) Info.ExitProgram = Hooks.ExitProgram;
    Info.ReadHighestSequence = Hooks.ReadHighestSequence;
    Info.KeepHighestSequence = Hooks.KeepHighestSequence;
  }
  void Show(QWidget* MainWindow) override { ShowUpdate(MainWindow, Info); }
  TWebFileInfo& WebFileInfo() override { return Info; }

 private:
  // Lives as long as this object and is lent to each wizard that Show opens, so what it holds
  // carries over from one wizard to the next.
  TWebFileInfo Info;
};

}  // namespace

// The object is allocated here and no pointer to it is kept, so releasing it falls to the caller.
UpdateCheck* MakeUpdateCheck(const UpdateHooks& Hooks) { return new WizardUpdateCheck(Hooks); }

}  // namespace quorbel
