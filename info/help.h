// Help: the five requests of the program (contents, keyword search, help on help, a topic
// by number, quit), F1 handling, and the help viewer over the help file.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "info/helpfile.h"
#include "widgets/guard.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;

namespace quorbel {

// The requests a help engine serves, numbered as help engines number them.
enum class HelpCommand {
  HELP_CONTEXT = 1,
  HELP_QUIT = 2,
  HELP_CONTENTS = 3,
  HELP_HELPONHELP = 4,
  HELP_PARTIALKEY = 261
};

// Whoever answers the requests: the viewer, or a test's recorder.
class HelpBackend {
 public:
  virtual ~HelpBackend() = default;
  virtual void Request(HelpCommand Command, int Data, const QString& HelpFile, QWidget* Owner) = 0;
};

// Name of the dynamic int property that gives a control its help topic number.
inline constexpr const char* kHelpContextProperty = "helpContext";
// The topic of Control or of its nearest parent (within its window) that carries one;
// 0 when none does.
int HelpContextOf(const QWidget* Control);

class THelpViewer;

// One per program, owned by the main window (its QObject parent).
class THelpSystem : public QObject {
  Q_OBJECT

 public:
  explicit THelpSystem(QWidget* MainWindow);
  ~THelpSystem() override;

  void SetHelpFile(const QString& Path);  // AppDir + "vemtar.hlp"
  QString HelpFile() const { return File; }

  void Contents();          // HELP_CONTENTS, 0
  void Search();            // HELP_PARTIALKEY, 0: the keyword index
  void HowToUse();          // HELP_HELPONHELP, 0
  void Context(int Topic);  // HELP_CONTEXT, Topic
  void Quit();              // HELP_QUIT, 0: closes our viewer

  // Tests put their own backend in place; nullptr brings back the real viewer.
  void SetBackend(HelpBackend* Backend);
  // The real viewer while it is open (null otherwise).
  THelpViewer* Viewer() const;

 protected:
  // F1 in any window but the main window asks for the help topic of the focused control.
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void Send(HelpCommand Command, int Data);

  class ViewerBackend;
  QPointer<QWidget> Main;
  QString File;
  HelpBackend* Custom = nullptr;
  ViewerBackend* Real;
};

// The help window over our help file.
class THelpViewer : public QWidget {
  Q_OBJECT

 public:
  explicit THelpViewer(QWidget* Parent = nullptr);

  // Serves one request; loads Path first when it is not the file in use. A help file that
  // cannot be read, or a topic that does not exist, is reported in this window.
  void Request(HelpCommand Command, int Data, const QString& Path);

  bool Open(const QString& Path);
  void ShowContents();
  void ShowSearch(const QString& Partial = QString());
  void ShowHowToUse();
  bool ShowTopic(int Number);
  void Back();

  const HelpDocument& File() const { return Help; }
  int CurrentTopic() const { return Current; }  // 0 while none is shown
  QString ShownError() const { return Error; }  // the last problem reported, if any
  bool SearchShown() const;

  QTextBrowser* txtTopic;
  QWidget* IndexPanel;
  QLineEdit* edtKeyword;
  QListWidget* lstKeywords;
  QListWidget* lstTopics;
  QPushButton* btnDisplay;
  QPushButton* btnContents;
  QPushButton* btnIndex;
  QPushButton* btnBack;
  QPushButton* btnHowTo;

 private:
  void ShowError(const QString& Text);
  void KeywordTyped(const QString& Text);
  void KeywordChosen();
  void DisplayChosen();
  void LinkClicked(const QUrl& Url);
  void UpdateButtons();

  // Every handler of the window runs under it.
  HandlerGuard Guard{this};
  HelpDocument Help;
  int Current = 0;
  QString Error;
  QList<int> History;
};

}  // namespace quorbel
