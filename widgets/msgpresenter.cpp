#include "widgets/msgpresenter.h"

#include <QApplication>

namespace quorbel {
namespace {

// Texts may carry line breaks as LF CR or CR LF pairs; Qt would break twice for them.
QString OneBreakPerPair(QString Text) {
  Text.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
  Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  Text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return Text;
}

class DialogPresenter : public MessagePresenter {
 public:
  QMessageBox::StandardButton Show(QWidget* Parent, const MessageRequest& Request) override {
    QMessageBox Box(Request.Icon, Request.Caption, OneBreakPerPair(Request.Text), Request.Buttons, Parent);
    // Texts can carry values from outside (a file's contents, a web page): never markup.
    Box.setTextFormat(Qt::PlainText);
    if (Request.DefaultButton != QMessageBox::NoButton) Box.setDefaultButton(Request.DefaultButton);
    // A box raised while the splash is still up must not open hidden behind it.
    for (QWidget* Top : QApplication::topLevelWidgets())
      if (Top->isVisible() && Top->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        Box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        break;
      }
    return static_cast<QMessageBox::StandardButton>(Box.exec());
  }
};

MessagePresenter* Installed = nullptr;

}  // namespace

MessagePresenter& MessagePresenter::Current() {
  static DialogPresenter Real;
  return Installed ? *Installed : Real;
}

void MessagePresenter::Install(MessagePresenter* Presenter) { Installed = Presenter; }

QMessageBox::StandardButton ShowMessage(QWidget* Parent, const MessageRequest& Request) {
  return MessagePresenter::Current().Show(Parent, Request);
}

void ShowInformation(QWidget* Parent, const QString& Text) {
  MessageRequest Request;
  Request.Icon = QMessageBox::Information;
  Request.Caption = QStringLiteral("Information");
  Request.Text = Text;
  Request.Buttons = QMessageBox::Ok;
  ShowMessage(Parent, Request);
}

QMessageBox::StandardButton RecordingPresenter::Show(QWidget*, const MessageRequest& Request) {
  Shown.push_back(Request);
  if (!Answers.empty()) {
    auto Answer = Answers.front();
    Answers.pop_front();
    return Answer;
  }
  for (auto Preferred : {QMessageBox::Ok, QMessageBox::Yes}) {
    if (Request.Buttons.testFlag(Preferred)) return Preferred;
  }
  for (unsigned Bit = QMessageBox::FirstButton; Bit <= QMessageBox::LastButton; Bit <<= 1) {
    if (Request.Buttons.testFlag(static_cast<QMessageBox::StandardButton>(Bit)))
      return static_cast<QMessageBox::StandardButton>(Bit);
  }
  return QMessageBox::NoButton;
}

}  // namespace quorbel
