// Start-up side by side: starts programs in turn on the X server of $DISPLAY and times each
// from fork() to four moments, as the X server sees them:
//   first map     the first window of the child's pid mapped (a splash, where there is one);
//   first pixels  the first drawing into any window of the child (the damage extension);
//   main map      the map of its main window (a window of the child's pid whose type is normal);
//   main paint    the first drawing into that main window.
// Then it reads the child's resident size once it has settled. The last program is the
// floor: the others' maps are set against its map and their paints against its paint.
//
//   startup_bench [--runs N] [--settle MS] [--verbose] PROGRAM... BASELINE
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from the start; negative until seen.
struct Sample {
  double FirstMap = -1, FirstPaint = -1, MainMap = -1, MainPaint = -1;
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
    const xcb_query_extension_reply_t* Damage = xcb_get_extension_data(C, &xcb_damage_id);
    if (!Damage || !Damage->present) {
      std::fprintf(stderr, "startup_bench: the X server has no damage extension\n");
      std::exit(2);
    }
    DamageEvent = Damage->first_event + XCB_DAMAGE_NOTIFY;
    std::free(xcb_damage_query_version_reply(C, xcb_damage_query_version(C, 1, 1), nullptr));
    Root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
    const uint32_t Mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(C, Root, XCB_CW_EVENT_MASK, &Mask);
    Pid = Atom(C, "_NET_WM_PID");
    Type = Atom(C, "_NET_WM_WINDOW_TYPE");
    Normal = Atom(C, "_NET_WM_WINDOW_TYPE_NORMAL");
    xcb_flush(C);
  }
  ~Watcher() { xcb_disconnect(C); }

  // Starts Program and watches it until its main window has been painted; false on a timeout.
  bool Start(const char* Program, pid_t& Child, Sample& S) {
    Drain();
    Windows.clear();
    const Clock::time_point Begin = Clock::now();
    Child = fork();
    if (Child == 0) {
      const int Null = open("/dev/null", O_WRONLY);
      dup2(Null, 1);
      dup2(Null, 2);
      execl(Program, Program, static_cast<char*>(nullptr));
      _exit(127);
    }
    const auto Since = [Begin](Clock::time_point At) {
      return std::chrono::duration<double, std::milli>(At - Begin).count();
    };
    const Clock::time_point Deadline = Begin + std::chrono::seconds(20);
    pollfd Fd{xcb_get_file_descriptor(C), POLLIN, 0};
    bool Done = false;
    while (!Done && Clock::now() < Deadline) {
      // Every event waiting is stamped before any is looked into: a look-up is a round trip.
      std::vector<std::pair<xcb_generic_event_t*, Clock::time_point>> Events;
      while (xcb_generic_event_t* E = xcb_poll_for_event(C)) Events.emplace_back(E, Clock::now());
      for (auto& [E, At] : Events) {
        const uint8_t Kind = E->response_type & 0x7f;
        if (Kind == XCB_CREATE_NOTIFY) {
          // Watched for drawing from its creation on; whose it is is asked once it shows.
          const auto* Create = reinterpret_cast<xcb_create_notify_event_t*>(E);
          const xcb_damage_damage_t Id = xcb_generate_id(C);
          xcb_damage_create(C, Id, Create->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
          Windows[Create->window] = Window{Id};
          xcb_flush(C);
        } else if (Kind == XCB_MAP_NOTIFY) {
          const auto* Map = reinterpret_cast<xcb_map_notify_event_t*>(E);
          if (const Window* W = Known(Map->window, Child)) {
            if (S.FirstMap < 0) S.FirstMap = Since(At);
            if (W->Main && S.MainMap < 0) S.MainMap = Since(At);
          }
        } else if (Kind == DamageEvent) {
          const auto* Damage = reinterpret_cast<xcb_damage_notify_event_t*>(E);
          if (const Window* W = Known(Damage->drawable, Child)) {
            if (S.FirstPaint < 0) S.FirstPaint = Since(At);
            if (W->Main && S.MainPaint < 0) S.MainPaint = Since(At);
          }
        }
        std::free(E);
      }
      Done = S.MainMap >= 0 && S.MainPaint >= 0;
      if (!Done) poll(&Fd, 1, 100);
    }
    for (const auto& [Id, W] : Windows) xcb_damage_destroy(C, W.Damage);
    xcb_flush(C);
    return Done;
  }

 private:
  struct Window {
    xcb_damage_damage_t Damage = 0;
    bool Asked = false, Owned = false, Main = false;
  };

  // The child's window W, or null when it is not one: looked up at its first event.
  const Window* Known(xcb_window_t Id, pid_t Child) {
    auto It = Windows.find(Id);
    if (It == Windows.end()) return nullptr;
    Window& W = It->second;
    if (!W.Asked) {
      W.Asked = true;
      const std::vector<uint32_t> Owner = Property(C, Id, Pid);
      W.Owned = !Owner.empty() && static_cast<pid_t>(Owner[0]) == Child;
      const std::vector<uint32_t> Types = Property(C, Id, Type);
      W.Main = W.Owned && (Types.empty() || Types[0] == Normal);
    }
    return W.Owned ? &W : nullptr;
  }
  void Drain() {
    while (xcb_generic_event_t* E = xcb_poll_for_event(C)) std::free(E);
  }

  xcb_connection_t* C;
  xcb_window_t Root;
  xcb_atom_t Pid, Type, Normal;
  uint8_t DamageEvent = 0;
  std::map<xcb_window_t, Window> Windows;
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

struct Medians {
  double FirstMap, FirstPaint, MainMap, MainPaint, Rss, Pss;
};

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
  if (Programs.size() < 2 || Runs < 1) {
    std::fprintf(stderr, "usage: startup_bench [--runs N] [--settle MS] [--verbose] PROGRAM... BASELINE\n");
    return 2;
  }
  const size_t Count = Programs.size();
  Watcher W;
  std::vector<std::vector<Sample>> Results(Count);
  // One start of each first, not counted: it fills the file caches for all. Each round
  // starts with the next program, so none is always the one started after the floor.
  for (int Run = -1; Run < Runs; ++Run) {
    for (size_t Turn = 0; Turn < Count; ++Turn) {
      const size_t P = (static_cast<size_t>(Run + 1) + Turn) % Count;
      pid_t Child = -1;
      Sample S;
      const bool Shown = W.Start(Programs[P], Child, S);
      if (Shown) {
        std::this_thread::sleep_for(std::chrono::milliseconds(SettleMs));
        S.RssKiB = ProcField(Child, "status", "VmRSS:");
        S.PssKiB = ProcField(Child, "smaps_rollup", "Pss:");
      }
      kill(Child, SIGKILL);
      waitpid(Child, nullptr, 0);
      if (!Shown) {
        std::fprintf(stderr, "startup_bench: %s showed and painted no main window\n", Programs[P]);
        return 1;
      }
      if (Run < 0) continue;
      if (Verbose)
        std::printf(
            "run %2d %-36s first map %6.1f  pixels %6.1f  main map %6.1f  paint %6.1f ms  RSS %6ld KiB\n",
            Run + 1, Programs[P], S.FirstMap, S.FirstPaint, S.MainMap, S.MainPaint, S.RssKiB);
      Results[P].push_back(S);
    }
  }
  std::vector<Medians> M(Count);
  for (size_t P = 0; P < Count; ++P) {
    const std::vector<Sample>& R = Results[P];
    M[P] = {MedianOf(R, [](const Sample& S) { return S.FirstMap; }),
            MedianOf(R, [](const Sample& S) { return S.FirstPaint; }),
            MedianOf(R, [](const Sample& S) { return S.MainMap; }),
            MedianOf(R, [](const Sample& S) { return S.MainPaint; }),
            MedianOf(R, [](const Sample& S) { return static_cast<double>(S.RssKiB); }),
            MedianOf(R, [](const Sample& S) { return static_cast<double>(S.PssKiB); })};
    std::printf(
        "%s (medians of %d runs)\n  first map %6.1f ms, first pixels %6.1f ms, main window mapped %6.1f ms, "
        "painted %6.1f ms, RSS %6.0f KiB, PSS %6.0f KiB\n",
        Programs[P], Runs, M[P].FirstMap, M[P].FirstPaint, M[P].MainMap, M[P].MainPaint, M[P].Rss, M[P].Pss);
  }
  // The floor's own map and paint: a window that is its main window from the first.
  const Medians& Floor = M[Count - 1];
  for (size_t P = 0; P + 1 < Count; ++P)
    std::printf(
        "ratio %s: first map %.2fx, first pixels %.2fx, main window mapped %.2fx, painted %.2fx, "
        "resident size %.2fx, proportional size %.2fx\n",
        Programs[P], M[P].FirstMap / Floor.MainMap, M[P].FirstPaint / Floor.MainPaint,
        M[P].MainMap / Floor.MainMap, M[P].MainPaint / Floor.MainPaint, M[P].Rss / Floor.Rss,
        M[P].Pss / Floor.Pss);
  return 0;
}
