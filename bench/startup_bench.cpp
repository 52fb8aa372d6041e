// Start-up side by side: starts two programs alternately on the X server of $DISPLAY and
// times each from fork() to the map event of its main window (a top-level window of the
// child's pid whose type is normal, so a splash window does not count), then reads the
// child's resident size once it has settled. Prints the medians and the ratios of the
// first program to the second.
//
//   startup_bench [--runs N] [--settle MS] [--verbose] PROGRAM BASELINE
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
  double Ms = 0;
  long RssKiB = 0;
  long PssKiB = 0;
};

xcb_atom_t Atom(xcb_connection_t* C, const char* Name) {
  xcb_intern_atom_reply_t* R = xcb_intern_atom_reply(
      C, xcb_intern_atom(C, 0, static_cast<uint16_t>(std::strlen(Name)), Name), nullptr);
  const xcb_atom_t A = R ? R->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(R);
  return A;
}

// The first 32-bit values of a window property (CARDINAL or ATOM).
std::vector<uint32_t> Property(xcb_connection_t* C, xcb_window_t W, xcb_atom_t Name) {
  std::vector<uint32_t> Values;
  xcb_get_property_reply_t* R =
      xcb_get_property_reply(C, xcb_get_property(C, 0, W, Name, XCB_GET_PROPERTY_TYPE_ANY, 0, 16), nullptr);
  if (R && R->format == 32) {
    const auto* V = static_cast<const uint32_t*>(xcb_get_property_value(R));
    Values.assign(V, V + xcb_get_property_value_length(R) / 4);
  }
  std::free(R);
  return Values;
}

// A field of /proc/PID/<File> in kB ("VmRSS:", "Pss:"); 0 when missing.
long ProcField(pid_t Pid, const char* File, const char* Field) {
  std::ifstream In("/proc/" + std::to_string(Pid) + "/" + File);
  std::string Line;
  const size_t Len = std::strlen(Field);
  while (std::getline(In, Line))
    if (Line.compare(0, Len, Field) == 0) return std::atol(Line.c_str() + Len);
  return 0;
}

class Watcher {
 public:
  Watcher() : C(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(C)) {
      std::fprintf(stderr, "startup_bench: cannot open the display %s\n", std::getenv("DISPLAY"));
      std::exit(2);
    }
    Root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
    const uint32_t Mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(C, Root, XCB_CW_EVENT_MASK, &Mask);
    Pid = Atom(C, "_NET_WM_PID");
    Type = Atom(C, "_NET_WM_WINDOW_TYPE");
    Normal = Atom(C, "_NET_WM_WINDOW_TYPE_NORMAL");
    xcb_flush(C);
  }
  ~Watcher() { xcb_disconnect(C); }

  // Starts Program and returns the time to its main window's map; negative on a timeout.
  double Start(const char* Program, pid_t& Child) {
    Drain();
    const Clock::time_point Begin = Clock::now();
    Child = fork();
    if (Child == 0) {
      const int Null = open("/dev/null", O_WRONLY);
      dup2(Null, 1);
      dup2(Null, 2);
      execl(Program, Program, static_cast<char*>(nullptr));
      _exit(127);
    }
    const Clock::time_point Deadline = Begin + std::chrono::seconds(20);
    pollfd Fd{xcb_get_file_descriptor(C), POLLIN, 0};
    while (Clock::now() < Deadline) {
      while (xcb_generic_event_t* E = xcb_poll_for_event(C)) {
        const Clock::time_point At = Clock::now();
        const bool Mapped = (E->response_type & 0x7f) == XCB_MAP_NOTIFY;
        xcb_map_notify_event_t Map{};
        if (Mapped) Map = *reinterpret_cast<xcb_map_notify_event_t*>(E);
        std::free(E);
        if (Mapped && !Map.override_redirect && IsMainWindow(Map.window, Child))
          return std::chrono::duration<double, std::milli>(At - Begin).count();
      }
      poll(&Fd, 1, 100);
    }
    return -1;
  }

 private:
  bool IsMainWindow(xcb_window_t W, pid_t Child) {
    const std::vector<uint32_t> Owner = Property(C, W, Pid);
    if (Owner.empty() || static_cast<pid_t>(Owner[0]) != Child) return false;
    const std::vector<uint32_t> Types = Property(C, W, Type);
    return Types.empty() || Types[0] == Normal;
  }
  void Drain() {
    while (xcb_generic_event_t* E = xcb_poll_for_event(C)) std::free(E);
  }

  xcb_connection_t* C;
  xcb_window_t Root;
  xcb_atom_t Pid, Type, Normal;
};

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  const size_t N = V.size();
  return N % 2 ? V[N / 2] : (V[N / 2 - 1] + V[N / 2]) / 2;
}

template <class Field>
double MedianOf(const std::vector<Sample>& S, Field F) {
  std::vector<double> V;
  for (const Sample& X : S) V.push_back(F(X));
  return Median(V);
}

}  // namespace

int main(int argc, char* argv[]) {
  int Runs = 15, SettleMs = 500;
  bool Verbose = false;
  std::vector<const char*> Programs;
  for (int I = 1; I < argc; ++I) {
    if (!std::strcmp(argv[I], "--runs") && I + 1 < argc)
      Runs = std::atoi(argv[++I]);
    else if (!std::strcmp(argv[I], "--settle") && I + 1 < argc)
      SettleMs = std::atoi(argv[++I]);
    else if (!std::strcmp(argv[I], "--verbose"))
      Verbose = true;
    else
      Programs.push_back(argv[I]);
  }
  if (Programs.size() != 2 || Runs < 1) {
    std::fprintf(stderr, "usage: startup_bench [--runs N] [--settle MS] [--verbose] PROGRAM BASELINE\n");
    return 2;
  }
  Watcher W;
  std::vector<Sample> Results[2];
  // One start of each first, not counted: it fills the file caches for both.
  for (int Run = -1; Run < Runs; ++Run) {
    for (int P = 0; P < 2; ++P) {
      pid_t Child = -1;
      Sample S;
      S.Ms = W.Start(Programs[P], Child);
      if (S.Ms >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(SettleMs));
        S.RssKiB = ProcField(Child, "status", "VmRSS:");
        S.PssKiB = ProcField(Child, "smaps_rollup", "Pss:");
      }
      kill(Child, SIGKILL);
      waitpid(Child, nullptr, 0);
      if (S.Ms < 0) {
        std::fprintf(stderr, "startup_bench: %s showed no main window\n", Programs[P]);
        return 1;
      }
      if (Run < 0) continue;
      if (Verbose)
        std::printf("run %2d %-40s %7.1f ms  RSS %6ld KiB  PSS %6ld KiB\n", Run + 1, Programs[P], S.Ms,
                    S.RssKiB, S.PssKiB);
      Results[P].push_back(S);
    }
  }
  double Ms[2], Rss[2], Pss[2];
  for (int P = 0; P < 2; ++P) {
    Ms[P] = MedianOf(Results[P], [](const Sample& S) { return S.Ms; });
    Rss[P] = MedianOf(Results[P], [](const Sample& S) { return static_cast<double>(S.RssKiB); });
    Pss[P] = MedianOf(Results[P], [](const Sample& S) { return static_cast<double>(S.PssKiB); });
    std::printf("%-40s median %6.1f ms to the main window mapped, RSS %6.0f KiB, PSS %6.0f KiB (%d runs)\n",
                Programs[P], Ms[P], Rss[P], Pss[P], Runs);
  }
  std::printf("ratio: start-up %.2fx, resident size %.2fx, proportional size %.2fx\n", Ms[0] / Ms[1],
              Rss[0] / Rss[1], Pss[0] / Pss[1]);
  return 0;
}
