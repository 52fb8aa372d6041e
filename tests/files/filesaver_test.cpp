// The saver: a file replaced whole or not at all, what it is kept, links followed only where
// they are the user's own.
#include "files/filesaver.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/common/filetest.h"

using namespace quorbel;
using namespace quorbel::filetest;

// Texts read as text in failure messages.
void PrintTo(const QString& Text, std::ostream* Out) { *Out << '"' << Text.toStdString() << '"'; }

namespace {

const QByteArray kOld = "; the old text\nA=1\n";
const QByteArray kNew = "; the new text\nA=2\nB=3\n";

QByteArray Native(const QString& Path) { return QFile::encodeName(Path); }

QStringList EntriesOf(const QString& Folder) {
  return QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDir::Name);
}

// Public, so that the faults below can reach the folder.
class Saver : public testing::Test {
 public:
  void SetUp() override { ASSERT_TRUE(Tmp.isValid()); }
  void TearDown() override { SetSaveBeforeReplaceHook({}); }

  QString Dir() const { return Tmp.path() + QLatin1Char('/'); }
  QString File() const { return Dir() + QStringLiteral("doc.ini"); }
  QStringList Entries() const { return EntriesOf(Tmp.path()); }

  QTemporaryDir Tmp;
};

}  // namespace

TEST_F(Saver, WritesANewFileAndReplacesAnOldOneWhole) {
  EXPECT_EQ(S(SaveFile(File(), kOld)), "");
  EXPECT_EQ(S(ReadFile(File())), S(kOld));
  // Not a private file: other programs may read it, as any file the user makes.
  EXPECT_TRUE(QFileInfo(File()).permissions() & QFileDevice::ReadOther);
  EXPECT_EQ(S(SaveFile(File(), kNew)), "");
  EXPECT_EQ(S(ReadFile(File())), S(kNew));
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("doc.ini")}) << "no temporary file left";
}

TEST_F(Saver, AFailedSaveKeepsTheOldFileAndSaysWhy) {
  // Each fault runs in a child of its own: a failing call is a preloaded library, and a
  // permission means nothing to root.
  static rlimit SavedLimit;
  struct Fault {
    const char* Name;
    const char* Reason;
    bool AsAnotherUser;
    const char* FailingCall;  // made to fail by failsync in the file's folder
    std::function<void(const Saver&)> Arm, Disarm;
  };
  auto FailIn = [](const Saver& T) {
    setenv("QUORBEL_FAIL_IN", Native(QFileInfo(T.Tmp.path()).canonicalFilePath()).constData(), 1);
  };
  auto StopFailing = [](const Saver&) { unsetenv("QUORBEL_FAIL_IN"); };
  const Fault Faults[] = {
      // Neither a new file nor the old one may be written (a writable file in such a
      // folder is written in place: see SharedFileIsWrittenInPlace).
      {"read-only folder and file", "Permission denied", true, nullptr,
       [](const Saver& T) {
         chmod(Native(T.File()).constData(), 0400);
         chmod(Native(T.Tmp.path()).constData(), 0500);
       },
       [](const Saver& T) {
         chmod(Native(T.Tmp.path()).constData(), 0700);
         chmod(Native(T.File()).constData(), 0600);
       }},
      // A file size limit makes writes fail as a full disk does, for root as well.
      {"file size limit", "File too large", false, nullptr,
       [](const Saver&) {
         getrlimit(RLIMIT_FSIZE, &SavedLimit);
         std::signal(SIGXFSZ, SIG_IGN);
         rlimit Small = SavedLimit;
         Small.rlim_cur = 8;
         setrlimit(RLIMIT_FSIZE, &Small);
       },
       [](const Saver&) { setrlimit(RLIMIT_FSIZE, &SavedLimit); }},
      {"full disk", "No space left on device", false, "write", FailIn, StopFailing},
      // On a network folder or over a quota the writes can go through and the error come
      // only when the new file is synced or closed: the save has failed then.
      {"failing sync", "Input/output error", false, "fsync", FailIn, StopFailing},
      {"failing close", "Disk quota exceeded", false, "close", FailIn, StopFailing},
      // At that moment the new text is complete but elsewhere, in a temporary file of the
      // same folder, and the old file is still whole.
      {"stopped before the rename", "The save was stopped", false, nullptr,
       [](const Saver& T) {
         SetSaveBeforeReplaceHook([&T] {
           EXPECT_EQ(S(ReadFile(T.File())), S(kOld));
           const QStringList Now = T.Entries();
           EXPECT_EQ(Now.size(), 2);
           for (const QString& E : Now) {
             if (E != QStringLiteral("doc.ini")) {
               EXPECT_EQ(S(ReadFile(T.Dir() + E)), S(kNew));
             }
           }
           return false;
         });
       },
       [](const Saver&) { SetSaveBeforeReplaceHook({}); }},
  };
  const char* Which = std::getenv("QUORBEL_SAVER_FAULT");
  if (!Which) {
    for (const Fault& F : Faults) {
      std::vector<std::string> Env = {std::string("QUORBEL_SAVER_FAULT=") + F.Name};
      if (F.FailingCall) {
        Env.push_back("LD_PRELOAD=" QUORBEL_FAILSYNC);
        Env.push_back(std::string("QUORBEL_FAIL_CALL=") + F.FailingCall);
      }
      EXPECT_EQ(F.AsAnotherUser && geteuid() == 0 ? RunAsNobody(Env) : RunThisTestAgain({}, Env), 0)
          << F.Name;
    }
    return;
  }
  for (const Fault& F : Faults) {
    if (std::string(F.Name) != Which) continue;
    WriteFile(File(), kOld);
    F.Arm(*this);
    const QString Why = SaveFile(File(), kNew);
    F.Disarm(*this);
    EXPECT_EQ(S(Why), F.Reason);
    EXPECT_EQ(S(ReadFile(File())), S(kOld));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("doc.ini")}) << "no temporary file left";
    // Without the fault the same save goes through.
    EXPECT_EQ(S(SaveFile(File(), kNew)), "");
    EXPECT_EQ(S(ReadFile(File())), S(kNew));
  }
}

TEST_F(Saver, OnlyLeftoversOfOurOwnEndedSavesAreRemoved) {
  WriteFile(File(), kOld);
  // Files a user or another program may keep beside it.
  const QStringList Theirs = {QStringLiteral("doc.ini.bak"),
                              QStringLiteral("doc.ini.backup"),
                              QStringLiteral("doc.ini.AbC123"),
                              QStringLiteral(".doc.ini.swp"),
                              QStringLiteral("doc.ini~"),
                              QStringLiteral(".doc.ini.saving-AbC12"),
                              QStringLiteral(".doc.ini.saving-AbC12-")};
  for (const QString& Name : Theirs) WriteFile(Dir() + Name, "mine");
  const QStringList Before = Entries();

  // A save still running in another process: its new text waits beside the file.
  int Ready[2];
  ASSERT_EQ(pipe(Ready), 0);
  const pid_t Saving = fork();
  if (Saving == 0) {
    close(Ready[0]);
    SetSaveBeforeReplaceHook([&] {
      const ssize_t Sent = write(Ready[1], "x", 1);
      static_cast<void>(Sent);
      for (;;) pause();
      return true;
    });
    SaveFile(File(), "running");
    std::_Exit(0);
  }
  close(Ready[1]);
  struct SaveEnd {
    pid_t Pid;
    int Pipe;
    void Now() {
      if (Pid <= 0) return;
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
      close(Pipe);
      Pid = 0;
    }
    ~SaveEnd() { Now(); }
  } Running{Saving, Ready[0]};
  char Byte = 0;
  ASSERT_EQ(read(Ready[0], &Byte, 1), 1);
  QStringList Waiting = Entries();
  for (const QString& E : Before) Waiting.removeAll(E);
  ASSERT_EQ(Waiting.size(), 1);

  // A save that was killed at the same point.
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        SetSaveBeforeReplaceHook([] {
          std::_Exit(7);
          return true;
        });
        SaveFile(File(), "killed");
      },
      testing::ExitedWithCode(7), "");
  EXPECT_EQ(S(ReadFile(File())), S(kOld));

  // Only the killed save's leftover goes: the running one and the others' files stay.
  EXPECT_EQ(S(SaveFile(File(), kNew)), "");
  QStringList Want = Before + Waiting;
  QStringList Got = Entries();
  Want.sort();
  Got.sort();
  EXPECT_EQ(S(Got.join(QLatin1Char(' '))), S(Want.join(QLatin1Char(' '))));
  // Ended now, it goes with the next save.
  Running.Now();
  EXPECT_EQ(S(SaveFile(File(), kNew)), "");
  EXPECT_EQ(Entries(), Before);
  for (const QString& Name : Theirs) EXPECT_EQ(S(ReadFile(Dir() + Name)), "mine") << S(Name);
}

TEST_F(Saver, ReplacingKeepsThePermissionsOwnerAndGroup) {
  WriteFile(File(), kOld);
  ASSERT_EQ(chmod(Native(File()).constData(), 0640), 0);
  ASSERT_EQ(S(SaveFile(File(), kNew)), "");
  struct stat St {};
  ASSERT_EQ(stat(Native(File()).constData(), &St), 0);
  EXPECT_EQ(St.st_mode & 07777, 0640u);

  if (geteuid() != 0) GTEST_SKIP() << "only root can give the file to another user";
  const passwd* Nobody = getpwnam("nobody");
  const group* Nogroup = getgrnam("nogroup");
  ASSERT_TRUE(Nobody && Nogroup);
  ASSERT_EQ(chown(Native(File()).constData(), Nobody->pw_uid, Nogroup->gr_gid), 0);
  ASSERT_EQ(S(SaveFile(File(), kOld)), "");
  ASSERT_EQ(stat(Native(File()).constData(), &St), 0);
  EXPECT_EQ(St.st_uid, Nobody->pw_uid);
  EXPECT_EQ(St.st_gid, Nogroup->gr_gid);
  EXPECT_EQ(St.st_mode & 07777, 0640u);
  EXPECT_EQ(S(ReadFile(File())), S(kOld));
}

TEST_F(Saver, SharedFileIsWrittenInPlace) {
  // A file that a group shares: a member may write it but cannot give a new file its
  // owner, so replacing it would take it from the others. It is written in place instead,
  // also where the member may not create files in the folder.
  if (const char* Shared = std::getenv("QUORBEL_SHARED_FILE")) {
    EXPECT_EQ(S(SaveFile(QString::fromLocal8Bit(Shared), kNew)), "");
    return;
  }
  if (geteuid() != 0) GTEST_SKIP() << "only root can set up a file another user shares";
  const group* Users = getgrnam("users");
  ASSERT_TRUE(Users);
  ASSERT_EQ(chmod(Native(Tmp.path()).constData(), 0711), 0);
  for (const mode_t FolderMode : {mode_t(0775), mode_t(0755)}) {
    SCOPED_TRACE(FolderMode == 0775 ? "folder the group may write" : "folder only its owner may write");
    const QString Folder = Dir() + QString::number(FolderMode, 8);
    ASSERT_TRUE(QDir().mkdir(Folder));
    const QByteArray Path = Native(Folder + QStringLiteral("/doc.ini"));
    WriteFile(QFile::decodeName(Path), kOld);
    ASSERT_EQ(chown(Native(Folder).constData(), 0, Users->gr_gid), 0);
    ASSERT_EQ(chmod(Native(Folder).constData(), FolderMode), 0);
    ASSERT_EQ(chown(Path.constData(), 0, Users->gr_gid), 0);
    ASSERT_EQ(chmod(Path.constData(), 0664), 0);
    struct stat Before {};
    ASSERT_EQ(stat(Path.constData(), &Before), 0);

    EXPECT_EQ(RunAsNobody({"QUORBEL_SHARED_FILE=" + Path.toStdString()}, std::to_string(Users->gr_gid)), 0)
        << "the save as the user nobody";

    struct stat After {};
    ASSERT_EQ(stat(Path.constData(), &After), 0);
    EXPECT_EQ(After.st_ino, Before.st_ino);
    EXPECT_EQ(After.st_uid, 0u);
    EXPECT_EQ(After.st_gid, Users->gr_gid);
    EXPECT_EQ(After.st_mode & 07777, 0664u);
    EXPECT_EQ(S(ReadFile(QFile::decodeName(Path))), S(kNew));
    EXPECT_EQ(EntriesOf(Folder), QStringList{QStringLiteral("doc.ini")});
  }
}

namespace {

QString RawLink(const QString& Path) {
  char Target[4096];
  const ssize_t Length = readlink(Native(Path).constData(), Target, sizeof Target);
  return Length < 0 ? QStringLiteral("<no link>") : QFile::decodeName(QByteArray(Target, Length));
}

// Folders, files and links below Root: "a/" a folder, "a/x" a file holding kOld,
// "a/x>../b/y" a link. A link target starting with "@" is absolute, "@" standing for Root.
struct Tree {
  QString Root;
  std::map<QString, QString> Links;  // path below Root -> what it points to

  QString operator/(const QString& Below) const { return Root + QLatin1Char('/') + Below; }

  void Make(const std::vector<std::string>& Entries) {
    for (const std::string& Entry : Entries) {
      const QString E = QString::fromStdString(Entry);
      const qsizetype Arrow = E.indexOf(QLatin1Char('>'));
      if (E.endsWith(QLatin1Char('/'))) {
        ASSERT_TRUE(QDir().mkpath(*this / E));
      } else if (Arrow < 0) {
        WriteFile(*this / E, kOld);
      } else {
        QString Target = E.mid(Arrow + 1);
        if (Target.startsWith(QLatin1Char('@'))) Target = Root + Target.mid(1);
        Links[E.left(Arrow)] = Target;
        ASSERT_EQ(symlink(Native(Target).constData(), Native(*this / E.left(Arrow)).constData()), 0) << Entry;
      }
    }
  }

  // Each folder below Root ("" for Root itself, else "/a") with what it holds.
  std::map<QString, QStringList> Folders() const {
    std::map<QString, QStringList> All;
    std::function<void(const QString&)> Walk = [&](const QString& Below) {
      All[Below] = EntriesOf(Root + Below);
      for (const QString& E : All[Below]) {
        const QFileInfo Info(Root + Below + QLatin1Char('/') + E);
        if (Info.isDir() && !Info.isSymLink()) Walk(Below + QLatin1Char('/') + E);
      }
    };
    Walk(QString());
    return All;
  }

  void ExpectLinksAsTheyWere() const {
    for (const auto& [Link, Target] : Links) EXPECT_EQ(S(RawLink(*this / Link)), S(Target)) << S(Link);
  }
};

}  // namespace

TEST_F(Saver, OwnLinksLeadToTheFileSavedAndStayLinks) {
  struct Case {
    const char* Name;
    std::vector<std::string> Entries;
    const char* Saved;   // the path handed to the saver
    const char* Target;  // the file that gets the new text
  };
  const Case Cases[] = {
      {"a link beside its file", {"a/", "a/real.ini", "a/doc.ini>real.ini"}, "a/doc.ini", "a/real.ini"},
      {"two levels, into another folder",
       {"a/", "e/", "e/real.ini", "a/doc.ini>mid", "a/mid>../e/real.ini"},
       "a/doc.ini",
       "e/real.ini"},
      {"an absolute link", {"a/", "e/", "e/real.ini", "a/doc.ini>@/e/real.ini"}, "a/doc.ini", "e/real.ini"},
      {"a link to a file not there yet", {"a/", "e/", "a/doc.ini>../e/new.ini"}, "a/doc.ini", "e/new.ini"},
      {"a linked folder on the link's way",
       {"a/", "e/", "e/real.ini", "a/doc.ini>../linked/real.ini", "linked>e"},
       "a/doc.ini",
       "e/real.ini"},
      {"a linked folder on the path", {"e/", "e/real.ini", "linked>e"}, "linked/real.ini", "e/real.ini"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    QTemporaryDir Here;
    Tree T{Here.path(), {}};
    T.Make(C.Entries);
    const std::map<QString, QStringList> Before = T.Folders();
    const QString Target = QString::fromLatin1(C.Target);
    const QString TargetFolder =
        QLatin1Char('/') + Target.left(std::max<qsizetype>(Target.lastIndexOf('/'), 0));
    const QString TargetName = QFileInfo(Target).fileName();
    // The new text waits beside the file it replaces, never beside a link.
    bool Called = false;
    SetSaveBeforeReplaceHook([&] {
      Called = true;
      for (const auto& [Folder, Now] : T.Folders()) {
        QStringList Added = Now;
        for (const QString& E : Before.at(Folder)) Added.removeAll(E);
        if (Folder == TargetFolder) {
          EXPECT_EQ(Added.size(), 1) << S(Folder);
          for (const QString& E : Added) {
            EXPECT_TRUE(E.startsWith(QLatin1Char('.') + TargetName + QStringLiteral(".saving-"))) << S(E);
          }
        } else {
          EXPECT_EQ(S(Added.join(QLatin1Char(' '))), "") << S(Folder);
        }
      }
      return true;
    });
    EXPECT_EQ(S(SaveFile(T / QString::fromLatin1(C.Saved), kNew)), "");
    SetSaveBeforeReplaceHook({});
    EXPECT_TRUE(Called);
    EXPECT_EQ(S(ReadFile(T / Target)), S(kNew));
    T.ExpectLinksAsTheyWere();
    std::map<QString, QStringList> Want = Before;
    if (!Want[TargetFolder].contains(TargetName)) {
      Want[TargetFolder] << TargetName;
      Want[TargetFolder].sort();
    }
    EXPECT_TRUE(T.Folders() == Want) << "no other file made, none left behind";
  }
}

TEST_F(Saver, LinksOfAnotherUserAreRefusedAndNothingIsWritten) {
  // The user saving is nobody; the links planted in the shared folder (as open as /tmp)
  // are those of another user, daemon, and lead into nobody's own folder.
  const uid_t Planter = 1;
  const std::vector<std::string> Entries = {"shared/",
                                            "home/",
                                            "home/secret.ini",
                                            "shared/planted.ini>../home/secret.ini",
                                            "shared/chain.ini>mid",
                                            "shared/mid>../home/secret.ini",
                                            "shared/folder>../home",
                                            "shared/mine.ini>../home/secret.ini",
                                            "shared/roots.ini>../home/secret.ini"};
  if (const char* Root = std::getenv("QUORBEL_LINK_TREE")) {
    const Tree T{QString::fromLocal8Bit(Root), {}};
    const std::map<QString, QStringList> Before = T.Folders();
    const struct {
      const char* Saved;
      const char* Refused;  // the link of another user's on the way
    } Refusals[] = {
        {"shared/planted.ini", "shared/planted.ini"},
        {"shared/chain.ini", "shared/mid"},
        {"shared/folder/secret.ini", "shared/folder"},
    };
    for (const auto& R : Refusals) {
      SCOPED_TRACE(R.Saved);
      EXPECT_EQ(
          S(SaveFile(T / QString::fromLatin1(R.Saved), "stolen", T / QStringLiteral("shared/kept.bak"))),
          S(T / QString::fromLatin1(R.Refused) +
            QStringLiteral(" is a symbolic link owned by another user")));
      EXPECT_EQ(S(ReadFile(T / QStringLiteral("home/secret.ini"))), S(kOld));
      EXPECT_TRUE(T.Folders() == Before) << "nothing written anywhere";
    }
    // The user's own links and root's are followed.
    for (const char* Saved : {"shared/mine.ini", "shared/roots.ini"}) {
      SCOPED_TRACE(Saved);
      EXPECT_EQ(S(SaveFile(T / QString::fromLatin1(Saved), Saved)), "");
      EXPECT_EQ(S(ReadFile(T / QStringLiteral("home/secret.ini"))), Saved);
    }
    return;
  }
  if (geteuid() != 0) GTEST_SKIP() << "only root can plant a link of another user's";
  const passwd* Nobody = getpwnam("nobody");
  ASSERT_TRUE(Nobody);
  Tree T{Tmp.path(), {}};
  T.Make(Entries);
  auto Own = [&](const char* Below, uid_t Uid, mode_t Mode = 0) {
    ASSERT_EQ(lchown(Native(T / QString::fromLatin1(Below)).constData(), Uid, Uid == 0 ? 0 : Nobody->pw_gid),
              0);
    if (Mode) {
      ASSERT_EQ(chmod(Native(T / QString::fromLatin1(Below)).constData(), Mode), 0);
    }
  };
  ASSERT_EQ(chmod(Native(Tmp.path()).constData(), 0755), 0);
  Own("shared", 0, 01777);
  Own("home", Nobody->pw_uid, 0700);
  Own("home/secret.ini", Nobody->pw_uid, 0600);
  for (const char* Link : {"shared/planted.ini", "shared/mid", "shared/folder"}) Own(Link, Planter);
  for (const char* Link : {"shared/chain.ini", "shared/mine.ini"}) Own(Link, Nobody->pw_uid);
  EXPECT_EQ(RunAsNobody({"QUORBEL_LINK_TREE=" + Tmp.path().toStdString()}), 0)
      << "the saves as the user nobody";
  T.ExpectLinksAsTheyWere();
}
