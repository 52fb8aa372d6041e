// For GoogleTest programs that write files: reading and writing them whole, and running the
// current test again in a child process (with a library preloaded, or as another user,
// since root passes every permission check).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace quorbel::filetest {

inline void WriteFile(const QString& Path, const QByteArray& Bytes) {
  QFile F(Path);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate)) << Path.toStdString();
  ASSERT_EQ(F.write(Bytes), Bytes.size());
}

inline QByteArray ReadFile(const QString& Path) {
  QFile F(Path);
  if (!F.open(QIODevice::ReadOnly)) return "<missing>";
  return F.readAll();
}

inline std::string S(const QByteArray& B) { return B.toStdString(); }
inline std::string S(const QString& T) { return T.toStdString(); }

// The test program itself, to run one of its tests again in a child process.
inline std::string ThisProgram() {
  char Path[4096];
  const ssize_t Length = readlink("/proc/self/exe", Path, sizeof Path - 1);
  return Length > 0 ? std::string(Path, static_cast<size_t>(Length)) : std::string();
}

// Runs the current test again in a child: Prefix comes before the program (setpriv), Env
// is added to its environment. Returns the child's exit status, 0 when the test passed.
inline int RunThisTestAgain(const std::vector<std::string>& Prefix, const std::vector<std::string>& Env,
                            const std::string& Program = ThisProgram()) {
  const ::testing::TestInfo* Info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::vector<std::string> Args = Prefix;
  Args.push_back(Program);
  Args.push_back(std::string("--gtest_filter=") + Info->test_suite_name() + "." + Info->name());
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t Child = fork();
  if (Child == 0) {
    for (const std::string& E : Env) putenv(strdup(E.c_str()));
    std::vector<char*> Argv;
    for (std::string& A : Args) Argv.push_back(A.data());
    Argv.push_back(nullptr);
    execvp(Argv[0], Argv.data());
    std::_Exit(127);
  }
  int Status = 0;
  if (Child < 0 || waitpid(Child, &Status, 0) != Child) return -1;
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

// Runs the current test again as the unprivileged user, from a copy of the program that
// user can reach, with Groups (names or numbers) as that user's groups and its temporary
// files in /tmp. Returns the child's exit status.
inline int RunAsNobody(const std::vector<std::string>& Env = {}, const std::string& Groups = {}) {
  QTemporaryDir Copy(QDir::tempPath() + QStringLiteral("/quorbel-test-XXXXXX"));
  const auto Open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                    QFileDevice::ExeOther;
  const QString Program = Copy.path() + QStringLiteral("/test");
  if (!Copy.isValid() || !QFile::setPermissions(Copy.path(), Open) ||
      !QFile::copy(QString::fromStdString(ThisProgram()), Program) || !QFile::setPermissions(Program, Open)) {
    ADD_FAILURE() << "cannot prepare a copy of the test for another user";
    return -1;
  }
  std::vector<std::string> All = Env;
  All.push_back("TMPDIR=/tmp");
  return RunThisTestAgain({"setpriv", "--reuid=nobody", "--regid=nogroup",
                           Groups.empty() ? std::string("--clear-groups") : "--groups=" + Groups},
                          All, Program.toStdString());
}

}  // namespace quorbel::filetest
