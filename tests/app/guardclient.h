// Talks to a single-instance guard as a later start (or anyone else) would, over its
// socket: a path, or "@name" in the abstract namespace. The guard may live in this
// process, so waiting runs the event loop.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QTest>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace quorbel::test {

class GuardClient {
 public:
  explicit GuardClient(const QString& Server) {
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    const bool Abstract = Server.startsWith(QLatin1Char('@'));
    const QByteArray Name = Abstract ? Server.mid(1).toUtf8() : QFile::encodeName(Server);
    if (Name.size() + 1 > static_cast<qsizetype>(sizeof Address.sun_path)) return;
    std::memcpy(Address.sun_path + (Abstract ? 1 : 0), Name.constData(), static_cast<size_t>(Name.size()));
    const auto Length =
        static_cast<socklen_t>(Abstract ? offsetof(sockaddr_un, sun_path) + 1 + Name.size() : sizeof Address);
    Fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (Fd >= 0 && ::connect(Fd, reinterpret_cast<const sockaddr*>(&Address), Length) != 0) {
      ::close(Fd);
      Fd = -1;
    }
  }
  ~GuardClient() {
    if (Fd >= 0) ::close(Fd);
  }
  GuardClient(const GuardClient&) = delete;
  GuardClient& operator=(const GuardClient&) = delete;

  bool Connected() const { return Fd >= 0; }

  // Sends Message and returns the answer up to its line end; what came before the guard
  // hung up (empty when it answered nothing), or before the time ran out.
  QByteArray Talk(const QByteArray& Message, int TimeoutMs = 3000) {
    QByteArray Reply;
    if (Fd < 0) return Reply;
    const QDeadlineTimer Deadline(TimeoutMs);
    qsizetype Sent = 0;
    while (!Deadline.hasExpired()) {
      if (Sent < Message.size()) {
        const ssize_t Put = ::send(Fd, Message.constData() + Sent, static_cast<size_t>(Message.size() - Sent),
                                   MSG_DONTWAIT | MSG_NOSIGNAL);
        if (Put > 0) Sent += Put;
        if (Put < 0 && errno != EAGAIN && errno != EINTR) Sent = Message.size();  // hung up: read what came
      }
      char Buffer[256];
      const ssize_t Got = ::recv(Fd, Buffer, sizeof Buffer, MSG_DONTWAIT);
      if (Got > 0) Reply.append(Buffer, Got);
      if (Got == 0 || Reply.contains('\n')) return Reply;
      if (Got < 0 && errno != EAGAIN && errno != EINTR) return Reply;
      QTest::qWait(5);
    }
    return Reply;
  }

 private:
  int Fd = -1;
};

// Whether someone answers a request as the guard does.
inline bool Answers(const QString& Server) { return GuardClient(Server).Talk("switch\n") == "ok\n"; }

}  // namespace quorbel::test
