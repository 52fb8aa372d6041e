/*
 * Turns help requests into pages of the help file. THelpSystem takes them from its own methods or
 * from F1, caught by an application-wide event filter, and Send passes them to the custom backend
 * if one is set, else to ViewerBackend, which makes the viewer on demand. THelpViewer loads the
 * file when needed and then shows a topic, the keyword index or an error. ShowTopic keeps the
 * current number, the history and the buttons in step; the index leads from typed text to a
 * keyword, to its topics and so to ShowTopic.
 */
#include "info/help.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "info/links.h"

namespace quorbel {

int HelpContextOf(const QWidget* Control) {
  for (const QWidget* W = Control; W; W = W->parentWidget()) {
    bool Ok = false;
    // A control without the property yields an invalid variant, which leaves Ok false, so the
    // search goes on to the parent. An edit field without a number inside a group box with 40
    // gives 40.
    const int Topic = W->property(kHelpContextProperty).toInt(&Ok);
    if (Ok && Topic > 0) return Topic;
    // The window itself has been asked by now; stopping here keeps a dialog from taking the topic
    // of the window that owns it.
    if (W->isWindow()) break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// The real backend: one viewer window, made on the first request and closed by quit.

class THelpSystem::ViewerBackend : public HelpBackend {
 public:
  // A viewer without a parent has no other owner. If a modal window owned it and has deleted it,
  // the QPointer is null and the delete does nothing.
  ~ViewerBackend() override { delete Viewer.data(); }

  void Request(HelpCommand Command, int Data, const QString& HelpFile, QWidget*) override {
    if (Command == HelpCommand::HELP_QUIT) {
      if (THelpViewer* V = Viewer.data()) {
        // Forgotten before it closes, so that the next request makes a new viewer instead of using
        // one that waits for its deletion.
        Viewer = nullptr;
        V->close();
        V->deleteLater();
      }
      return;
    }
    if (!Viewer) Viewer = new THelpViewer(nullptr);
    // A modal window (the print preview) would block a window of ours that is not its
    // own, so the viewer then belongs to it for as long as it is asked from there.
    QWidget* Modal = QApplication::activeModalWidget();
    QWidget* Wanted = (Modal && Modal != Viewer.data()) ? Modal : nullptr;
    // setParent hides the window even if the parent is the same, so it is called only on a change;
    // the show below brings the window back.
    if (Viewer->parentWidget() != Wanted) Viewer->setParent(Wanted, Qt::Window);
    Viewer->Request(Command, Data, HelpFile);
    Viewer->show();
    Viewer->raise();
    Viewer->activateWindow();
  }

  QPointer<THelpViewer> Viewer;
};

THelpSystem::THelpSystem(QWidget* MainWindow)
    : QObject(MainWindow), Main(MainWindow), Real(new ViewerBackend) {
  setObjectName(QStringLiteral("HelpSystem"));
  // Installed on the application, the filter sees the key events of every window, including
  // dialogs made later.
  qApp->installEventFilter(this);
}

THelpSystem::~THelpSystem() {
  // The application object may already be gone when this runs during shutdown.
  if (qApp) qApp->removeEventFilter(this);
  delete Real;
}

void THelpSystem::SetHelpFile(const QString& Path) { File = Path; }
void THelpSystem::SetBackend(HelpBackend* Backend) { Custom = Backend; }
THelpViewer* THelpSystem::Viewer() const { return Real->Viewer.data(); }

void THelpSystem::Contents() { Send(HelpCommand::HELP_CONTENTS, 0); }
void THelpSystem::Search() { Send(HelpCommand::HELP_PARTIALKEY, 0); }
void THelpSystem::HowToUse() { Send(HelpCommand::HELP_HELPONHELP, 0); }
void THelpSystem::Context(int Topic) { Send(HelpCommand::HELP_CONTEXT, Topic); }
void THelpSystem::Quit() { Send(HelpCommand::HELP_QUIT, 0); }

void THelpSystem::Send(HelpCommand Command, int Data) {
  // The custom backend is not owned here: it is only borrowed, and the destructor deletes Real
  // alone.
  HelpBackend* To = Custom ? Custom : Real;
  To->Request(Command, Data, File, Main.data());
}

// Returning false lets the event go on as usual; true swallows it, which happens only once a topic
// has been requested.
bool THelpSystem::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() != QEvent::KeyPress || !Watched->isWidgetType()) return false;
  const auto* Key = static_cast<QKeyEvent*>(Event);
  // The keypad flag is ignored, but F1 with Shift, Ctrl, Alt or Meta is left to others.
  if (Key->key() != Qt::Key_F1 || (Key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  auto* Receiver = static_cast<QWidget*>(Watched);
  QWidget* Window = Receiver->window();
  // The main window has its own F1: the shortcut of Contents.
  if (Main && Window == Main->window()) return false;
  QWidget* Focused = QApplication::focusWidget();
  // Without a focused control in this window, the search for a topic starts at the widget that
  // received the key.
  if (!Focused || Focused->window() != Window) Focused = Receiver;
  const int Topic = HelpContextOf(Focused);
  if (Topic <= 0) return false;  // no topic: F1 does nothing here
  Context(Topic);
  return true;
}

// ---------------------------------------------------------------------------------------
// The viewer.

THelpViewer::THelpViewer(QWidget* Parent) : QWidget(Parent, Qt::Window) {
  setObjectName(QStringLiteral("HelpViewer"));
  setWindowTitle(QStringLiteral("Help"));
  resize(760, 560);

  auto* Buttons = new QHBoxLayout;
  // Each button joins the row in the order of the calls, so the stretch added before the last call
  // pushes Close to the right edge.
  auto MakeButton = [&](const char* Name, const QString& Caption) {
    auto* B = new QPushButton(Caption, this);
    B->setObjectName(QLatin1String(Name));
    B->setAutoDefault(false);
    Buttons->addWidget(B);
    return B;
  };
  btnContents = MakeButton("btnContents", QStringLiteral("&Contents"));
  btnIndex = MakeButton("btnIndex", QStringLiteral("&Index"));
  btnBack = MakeButton("btnBack", QStringLiteral("&Back"));
  btnHowTo = MakeButton("btnHowTo", QStringLiteral("&How to Use Help"));
  Buttons->addStretch(1);
  auto* btnCloseHelp = MakeButton("btnCloseHelp", QStringLiteral("C&lose"));

  IndexPanel = new QWidget(this);
  IndexPanel->setObjectName(QStringLiteral("IndexPanel"));
  IndexPanel->setFixedWidth(250);
  auto* Index = new QVBoxLayout(IndexPanel);
  Index->setContentsMargins(0, 0, 0, 0);
  auto* Prompt =
      new QLabel(QStringLiteral("&Type the first few letters of the word you're looking for:"), IndexPanel);
  Prompt->setWordWrap(true);
  edtKeyword = new QLineEdit(IndexPanel);
  edtKeyword->setObjectName(QStringLiteral("edtKeyword"));
  Prompt->setBuddy(edtKeyword);
  lstKeywords = new QListWidget(IndexPanel);
  lstKeywords->setObjectName(QStringLiteral("lstKeywords"));
  auto* TopicsLabel = new QLabel(QStringLiteral("Topics &found:"), IndexPanel);
  lstTopics = new QListWidget(IndexPanel);
  lstTopics->setObjectName(QStringLiteral("lstTopics"));
  lstTopics->setMaximumHeight(110);
  TopicsLabel->setBuddy(lstTopics);
  btnDisplay = new QPushButton(QStringLiteral("&Display"), IndexPanel);
  btnDisplay->setObjectName(QStringLiteral("btnDisplay"));
  Index->addWidget(Prompt);
  Index->addWidget(edtKeyword);
  Index->addWidget(lstKeywords, 1);
  Index->addWidget(TopicsLabel);
  Index->addWidget(lstTopics);
  Index->addWidget(btnDisplay);
  // The index stays hidden until ShowSearch is called.
  IndexPanel->hide();

  txtTopic = new QTextBrowser(this);
  txtTopic->setObjectName(QStringLiteral("txtTopic"));
  // The browser must not follow links itself: they arrive at LinkClicked, which knows the topic
  // scheme.
  txtTopic->setOpenLinks(false);
  // The style sheet applies only to HTML set afterwards, so it has to be in place before the first
  // page.
  txtTopic->document()->setDefaultStyleSheet(
      QStringLiteral("h2 { color: #0e265c; } h3 { color: #185f96; } td, th { padding: 2px 6px; }"
                     " .example { background-color: #f4f7fb; } .note { color: #b00000; }"));
  // The topics' colours (headings, notes, example boxes) are made for a light page, and
  // so is the page whatever the desktop's palette: light text of a dark theme would not
  // read on them.
  QPalette Page = txtTopic->palette();
  Page.setColor(QPalette::Base, Qt::white);
  Page.setColor(QPalette::Text, Qt::black);
  Page.setColor(QPalette::Link, QColor(0, 0, 204));
  Page.setColor(QPalette::LinkVisited, QColor(85, 26, 139));
  txtTopic->setPalette(Page);

  auto* Body = new QHBoxLayout;
  Body->addWidget(IndexPanel);
  Body->addWidget(txtTopic, 1);
  auto* Outer = new QVBoxLayout(this);
  Outer->addLayout(Buttons);
  Outer->addLayout(Body, 1);

  Guard.Wire(btnContents, &QPushButton::clicked, this, &THelpViewer::ShowContents);
  Guard.Wire(btnIndex, &QPushButton::clicked, [this] { ShowSearch(edtKeyword->text()); });
  Guard.Wire(btnBack, &QPushButton::clicked, this, &THelpViewer::Back);
  Guard.Wire(btnHowTo, &QPushButton::clicked, this, &THelpViewer::ShowHowToUse);
  // Closing only hides the window, so its file and history are still there when the next request
  // shows it again.
  Guard.Wire(btnCloseHelp, &QPushButton::clicked, [this] { close(); });
  // textEdited reports typing but not setText, which is why ShowSearch calls KeywordTyped itself.
  Guard.Wire(edtKeyword, &QLineEdit::textEdited, [this](const QString& Text) { KeywordTyped(Text); });
  Guard.Wire(edtKeyword, &QLineEdit::returnPressed, this, &THelpViewer::DisplayChosen);
  Guard.Wire(lstKeywords, &QListWidget::currentTextChanged, this, &THelpViewer::KeywordChosen);
  Guard.Wire(lstKeywords, &QListWidget::itemActivated, this, &THelpViewer::DisplayChosen);
  Guard.Wire(lstTopics, &QListWidget::itemActivated, this, &THelpViewer::DisplayChosen);
  Guard.Wire(btnDisplay, &QPushButton::clicked, this, &THelpViewer::DisplayChosen);
  Guard.Wire(txtTopic, &QTextBrowser::anchorClicked, [this](const QUrl& Url) { LinkClicked(Url); });
  // No file is loaded yet, so this disables the four buttons that need one.
  UpdateButtons();
}

void THelpViewer::Request(HelpCommand Command, int Data, const QString& Path) {
  if (Command == HelpCommand::HELP_QUIT) {
    close();
    return;
  }
  // Reread when another file is named or the last attempt failed (the file may be back).
  if (!Help.IsLoaded() || Help.Path() != Path) {
    // Open has already put the error on the page, and there is nothing to serve the request from.
    if (!Open(Path)) return;
  }
  switch (Command) {
    case HelpCommand::HELP_CONTENTS:
      ShowContents();
      break;
    case HelpCommand::HELP_PARTIALKEY:
      ShowSearch();
      break;
    case HelpCommand::HELP_HELPONHELP:
      ShowHowToUse();
      break;
    case HelpCommand::HELP_CONTEXT:
      ShowTopic(Data);
      break;
    default:
      break;
  }
}

// Starts afresh with the file at Path. The history and the current number go first, because topic
// numbers mean nothing in another file.
bool THelpViewer::Open(const QString& Path) {
  History.clear();
  Current = 0;
  lstKeywords->clear();
  lstTopics->clear();
  if (!Help.Load(Path)) {
    setWindowTitle(QStringLiteral("Help"));
    ShowError(Help.Error());
    return false;
  }
  setWindowTitle(Help.Title().isEmpty() ? QStringLiteral("Help") : Help.Title());
  lstKeywords->addItems(Help.Keywords());
  Error.clear();
  UpdateButtons();
  return true;
}

void THelpViewer::ShowContents() {
  if (Help.IsLoaded()) ShowTopic(Help.ContentsTopic());
}

void THelpViewer::ShowHowToUse() {
  if (!Help.IsLoaded()) return;
  // 0 means that the file names no topic for this, which is allowed.
  if (Help.HowToTopic() == 0) {
    ShowError(QStringLiteral("This help file has no help on using help."));
    return;
  }
  ShowTopic(Help.HowToTopic());
}

void THelpViewer::ShowSearch(const QString& Partial) {
  if (!Help.IsLoaded()) return;
  // Something to read beside the index while nothing else is shown.
  if (Current == 0 && Error.isEmpty()) ShowContents();
  IndexPanel->show();
  // Sets the text without raising textEdited; the call below then selects the matching keyword.
  edtKeyword->setText(Partial);
  KeywordTyped(Partial);
  edtKeyword->setFocus();
  edtKeyword->selectAll();
}

// Asks whether the panel was hidden explicitly, so the answer is right even before the viewer
// itself is on screen.
bool THelpViewer::SearchShown() const { return !IndexPanel->isHidden(); }

bool THelpViewer::ShowTopic(int Number) {
  const HelpTopic* T = Help.Topic(Number);
  if (!T) {
    ShowError(
        QStringLiteral("The topic %1 does not exist in the help file %2.").arg(Number).arg(Help.Path()));
    return false;
  }
  // The title is plain text and gets escaped, while the body is HTML and goes in as it is. The
  // body is appended after arg, so a "%1" in it is not taken for a placeholder.
  txtTopic->setHtml(QStringLiteral("<h2>%1</h2>\n").arg(T->Title.toHtmlEscaped()) + T->Body);
  Current = Number;
  Error.clear();
  // Showing the same topic again adds no second entry, so Back does not lead to the page already
  // shown.
  if (History.isEmpty() || History.last() != Number) History << Number;
  UpdateButtons();
  return true;
}

// The last history entry is the page shown, so going back takes two. From 3, 7, 9 the 9 is dropped
// and 7 taken out, and ShowTopic(7) adds it again, leaving 3, 7.
void THelpViewer::Back() {
  if (History.size() < 2) return;
  History.removeLast();
  const int Previous = History.takeLast();
  ShowTopic(Previous);
}

void THelpViewer::ShowError(const QString& Text) {
  Error = Text;
  Current = 0;
  txtTopic->setHtml(QStringLiteral("<h2>Help</h2><p class=\"note\">%1</p>").arg(Text.toHtmlEscaped()));
  UpdateButtons();
}

void THelpViewer::KeywordTyped(const QString& Text) {
  const QString Closest = Help.ClosestKeyword(Text);
  // Closest comes from the same keyword list that filled the widget, so an exact match finds it.
  // If no keyword fits, the selection stays where it was.
  const auto Items = lstKeywords->findItems(Closest, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  if (Items.isEmpty()) return;
  // A change of the current item raises currentTextChanged, and through it KeywordChosen fills the
  // topic list.
  lstKeywords->setCurrentItem(Items.first());
  lstKeywords->scrollToItem(Items.first(), QAbstractItemView::PositionAtTop);
}

void THelpViewer::KeywordChosen() {
  lstTopics->clear();
  const QListWidgetItem* Item = lstKeywords->currentItem();
  if (!Item) return;
  for (int Number : Help.TopicsFor(Item->text())) {
    // TopicsFor returns only numbers of existing topics, so Topic cannot give null here. The item
    // adds itself to lstTopics, which owns it.
    auto* Entry = new QListWidgetItem(Help.Topic(Number)->Title, lstTopics);
    // The number travels with the entry, since two topics may have the same title.
    Entry->setData(Qt::UserRole, Number);
  }
  // With the first topic selected, Enter in the keyword field or Display works at once.
  if (lstTopics->count() > 0) lstTopics->setCurrentRow(0);
}

void THelpViewer::DisplayChosen() {
  const QListWidgetItem* Item = lstTopics->currentItem();
  if (Item) ShowTopic(Item->data(Qt::UserRole).toInt());
}

void THelpViewer::LinkClicked(const QUrl& Url) {
  const QString Scheme = Url.scheme().toLower();
  if (Scheme == QLatin1String("topic")) {
    // For "topic:12" the path is "12". Text that is no number becomes 0, which no topic can have,
    // so ShowTopic reports it as missing.
    ShowTopic(Url.path().toInt());
  } else if (Scheme == QLatin1String("mailto")) {
    TURL Mail(QString(), Url.path());
    Mail.Open();
  } else {
    TOvcURL Web(QString(), Url.toString());
    Web.Click();
  }
}

void THelpViewer::UpdateButtons() {
  const bool Loaded = Help.IsLoaded();
  btnContents->setEnabled(Loaded);
  btnIndex->setEnabled(Loaded);
  btnHowTo->setEnabled(Loaded && Help.HowToTopic() != 0);
  // One entry is just the page shown; Back needs another one before it.
  btnBack->setEnabled(History.size() > 1);
}

}  // namespace quorbel
