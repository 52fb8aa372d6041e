// Loaded into a test with LD_PRELOAD. On a network folder or over a quota a write can go
// through and the error show only when the file is synced or closed; this makes fsync
// (and fdatasync) or close of a file written in one folder fail that way, or its writes
// fail as on a full disk. QUORBEL_FAIL_CALL names the call ("fsync", "close" or "write"),
// QUORBEL_FAIL_IN the folder.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool Hit(const char* Call, int Fd) {
  const char* Which = std::getenv("QUORBEL_FAIL_CALL");
  const char* Folder = std::getenv("QUORBEL_FAIL_IN");
  if (!Which || !Folder || std::strcmp(Which, Call) != 0) return false;
  const int Flags = fcntl(Fd, F_GETFL);
  if (Flags < 0 || (Flags & O_ACCMODE) == O_RDONLY) return false;
  struct stat St {};
  if (fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode)) return false;
  char Link[64];
  std::snprintf(Link, sizeof Link, "/proc/self/fd/%d", Fd);
  char Path[PATH_MAX];
  const ssize_t Length = readlink(Link, Path, sizeof Path - 1);
  if (Length <= 0) return false;
  Path[Length] = '\0';
  const size_t FolderLength = std::strlen(Folder);
  return std::strncmp(Path, Folder, FolderLength) == 0 && Path[FolderLength] == '/';
}

template <class Fn>
Fn Real(const char* Name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, Name));
}

}  // namespace

extern "C" int fsync(int Fd) {
  if (Hit("fsync", Fd)) {
    errno = EIO;
    return -1;
  }
  return Real<int (*)(int)>("fsync")(Fd);
}

extern "C" int fdatasync(int Fd) {
  if (Hit("fsync", Fd)) {
    errno = EIO;
    return -1;
  }
  return Real<int (*)(int)>("fdatasync")(Fd);
}

extern "C" ssize_t write(int Fd, const void* Data, size_t Size) {
  if (Hit("write", Fd)) {
    errno = ENOSPC;
    return -1;
  }
  return Real<ssize_t (*)(int, const void*, size_t)>("write")(Fd, Data, Size);
}

extern "C" ssize_t pwrite(int Fd, const void* Data, size_t Size, off_t At) {
  if (Hit("write", Fd)) {
    errno = ENOSPC;
    return -1;
  }
  return Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite")(Fd, Data, Size, At);
}

// The name the call has in a program built with 64-bit file offsets.
extern "C" ssize_t pwrite64(int Fd, const void* Data, size_t Size, off64_t At) {
  if (Hit("write", Fd)) {
    errno = ENOSPC;
    return -1;
  }
  return Real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64")(Fd, Data, Size, At);
}

// The descriptor is closed all the same, as the system does.
extern "C" int close(int Fd) {
  const bool Fail = Hit("close", Fd);
  const int Result = Real<int (*)(int)>("close")(Fd);
  if (Fail && Result == 0) {
    errno = EDQUOT;
    return -1;
  }
  return Result;
}
