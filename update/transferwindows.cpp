/*
 * Builds the dialogs shown while a transfer runs, and the viewer for fetched text. Escape, the
 * Cancel button and a close from the window manager all end in reject(), which here only emits
 * CancelRequested, so the dialog stays up until the code that runs the transfer takes it down. The
 * progress dialog is fed byte counts through Show(), while the wait dialog does not change once
 * built. Texts passed in are set as plain text, so markup in them is displayed and not
 * interpreted.
 */
#include "update/transferwindows.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "config/quorbel_config.h"
#include "config/settingtext.h"
#include "update/versioncompare.h"

namespace quorbel {

QFont UpdateUIFont() {
  QFont Font(QStringLiteral("Arial"));
  Font.setPixelSize(11);
  return Font;
}

TTransferWindow::TTransferWindow(QWidget* Parent) : QDialog(Parent) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowModality(Qt::ApplicationModal);
  setWindowTitle(config::Text(config::Title));
  setFont(UpdateUIFont());
}

void TTransferWindow::reject() { emit CancelRequested(); }

void TTransferWindow::closeEvent(QCloseEvent* Event) {
  Event->ignore();
  reject();
}

namespace {

// The button that cancels a transfer. Only a deliberate click (or Escape) cancels: Enter
// pressed by chance must not.
QHBoxLayout* CancelRow(TTransferWindow* Window) {
  auto* Cancel = new QPushButton(QStringLiteral("Cancel"), Window);
  Cancel->setObjectName(QStringLiteral("btnCancel"));
  // A push button inside a QDialog is auto-default unless told otherwise, which is how Enter would
  // reach it.
  Cancel->setAutoDefault(false);
  QObject::connect(Cancel, &QPushButton::clicked, Window, &TTransferWindow::reject);
  auto* Row = new QHBoxLayout;
  Row->addStretch();
  Row->addWidget(Cancel);
  return Row;
}

}  // namespace

TWaitWindow::TWaitWindow(QWidget* Parent, const QString& Text) : TTransferWindow(Parent) {
  setObjectName(QStringLiteral("WaitWindow"));
  auto* Layout = new QVBoxLayout(this);
  auto* Message = new QLabel(Text, this);
  Message->setTextFormat(Qt::PlainText);
  Layout->addWidget(Message);
  Layout->addSpacing(4);
  Layout->addLayout(CancelRow(this));
  Layout->setContentsMargins(20, 16, 20, 12);
  // Measured only now that the layout is filled, so the window fits its text.
  setFixedSize(sizeHint());
}

TProgressWindow::TProgressWindow(QWidget* Parent, const QString& Text) : TTransferWindow(Parent) {
  setObjectName(QStringLiteral("DownloadProgress"));
  auto* Layout = new QVBoxLayout(this);
  auto* What = new QLabel(Text, this);
  What->setTextFormat(Qt::PlainText);
  Bar = new QProgressBar(this);
  Bar->setObjectName(QStringLiteral("Progress"));
  Bar->setRange(0, 100);
  Bar->setValue(0);
  Bytes = new QLabel(this);
  Bytes->setObjectName(QStringLiteral("ByteCount"));
  Layout->addWidget(What);
  Layout->addWidget(Bar);
  Layout->addWidget(Bytes);
  Layout->addLayout(CancelRow(this));
  resize(qMax(360, sizeHint().width()), sizeHint().height());
  // A total of -1 counts as unknown, so the window opens with "Received 0 bytes" and an empty bar.
  Show(0, -1);
}

void TProgressWindow::Show(qint64 Received, qint64 Total) {
  if (Total > 0) {
    // Whole percent, rounded down: 512 of 2048 bytes gives 25. The cap keeps the bar in its range
    // should more arrive than was announced. With no total the bar stays where it is and only the
    // count moves.
    Bar->setValue(static_cast<int>(qMin<qint64>(100, Received * 100 / Total)));
    Bytes->setText(
        QStringLiteral("Received %1 of %2 bytes").arg(ThousandsText(Received), ThousandsText(Total)));
  } else {
    Bytes->setText(QStringLiteral("Received %1 bytes").arg(ThousandsText(Received)));
  }
}

TReadMeWindow::TReadMeWindow(QWidget* Parent, const QString& Text) : QDialog(Parent) {
  setObjectName(QStringLiteral("ReadMeWindow"));
  setWindowTitle(QStringLiteral("Read Me"));
  setFont(UpdateUIFont());
  auto* Layout = new QVBoxLayout(this);
  auto* View = new QPlainTextEdit(this);
  View->setReadOnly(true);
  View->setPlainText(Text);
  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  Layout->addWidget(View);
  Layout->addWidget(Buttons);
  const QScreen* Screen = Parent ? Parent->screen() : QGuiApplication::primaryScreen();
  if (Screen) {
    const QRect Area = Screen->geometry();
    // Four fifths of the screen each way, centred: on a 1920 x 1080 screen starting at 0, 0 the
    // window is 1536 x 864 at 192, 108.
    resize(Area.width() * 4 / 5, Area.height() * 4 / 5);
    move(Area.x() + (Area.width() - width()) / 2, Area.y() + (Area.height() - height()) / 2);
  }
}

}  // namespace quorbel
