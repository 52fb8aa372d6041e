// Every modal message box of the program goes through one presenter, so tests can read
// and answer them without a real dialog.
#pragma once

#include <QMessageBox>
#include <QString>
#include <deque>
#include <vector>

class QWidget;

namespace quorbel {

struct MessageRequest {
  QMessageBox::Icon Icon = QMessageBox::Information;  // NoIcon for a plain box
  QString Caption;
  QString Text;
  QMessageBox::StandardButtons Buttons = QMessageBox::Ok;
  QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton;
};

class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;
  // Shows the box modally and returns the button pressed.
  virtual QMessageBox::StandardButton Show(QWidget* Parent, const MessageRequest& Request) = 0;

  static MessagePresenter& Current();
  // Tests put their own presenter in place; nullptr brings back the real dialogs.
  static void Install(MessagePresenter* Presenter);
};

// The program's information box: information icon, caption "Information", one OK button.
void ShowInformation(QWidget* Parent, const QString& Text);
// Any other box through the current presenter.
QMessageBox::StandardButton ShowMessage(QWidget* Parent, const MessageRequest& Request);

// For tests: records every request and answers from a queue (OK, else Yes, else the
// first button offered, once the queue is empty).
class RecordingPresenter : public MessagePresenter {
 public:
  RecordingPresenter() { Install(this); }
  ~RecordingPresenter() override { Install(nullptr); }
  QMessageBox::StandardButton Show(QWidget* Parent, const MessageRequest& Request) override;

  std::vector<MessageRequest> Shown;
  std::deque<QMessageBox::StandardButton> Answers;
};

}  // namespace quorbel
