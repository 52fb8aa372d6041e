// A library named as the chart module with only the plain C maker the module once had:
// anything that calls it fails loudly.
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) void* quorbel_make_schedule_chart(const void*, void*) {
  std::abort();
}
