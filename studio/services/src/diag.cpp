// The build stamp and the machine's and displays' lines.
#include "studio/diag.h"

#include <stdarg.h>
#include <stdio.h>

#include <string>

#include "build_stamp.h"
#include "services_sys.h"

namespace studio {
namespace {

// Formats facts about the machine and the displays as plain text lines into a buffer the caller
// owns. GPU and display facts come through two function pointers that stay null until
// diag_set_sources stores them, and while one is null its lines are left out. Both report
// functions keep a write position that add moves forward, and they return it as the text's length
// without the closing zero.
GpuFactsFn g_gpus = nullptr;
DisplayFactsFn g_displays = nullptr;

__attribute__((format(printf, 4, 5))) void add(char* out, size_t cap, size_t* at, const char* format, ...) {
  if (!out || cap == 0 || *at >= cap - 1) return;
  va_list ap;
  va_start(ap, format);
  const int n = vsnprintf(out + *at, cap - *at, format, ap);
  va_end(ap);
  if (n <= 0) return;
  *at += size_t(n);
  // vsnprintf returns the length the whole line would have had, so a cut line pulls the position
  // back to the closing zero, and later calls then return at the first test. With cap 10 and the
  // position at 6, a 20-character line writes 3 characters and leaves the position at 9.
  if (*at > cap - 1) *at = cap - 1;
}

}  // namespace

const char* diag_build_stamp() { return vask_studio_build_stamp; }

void diag_set_sources(GpuFactsFn gpus, DisplayFactsFn displays) {
  g_gpus = gpus;
  g_displays = displays;
}

size_t diag_sysinfo(char* out, size_t cap) {
  size_t at = 0;
  if (out && cap) out[0] = 0;
  std::string cpu = sys::cpu_name();
  size_t lead = 0;
  while (lead < cpu.size() && cpu[lead] == ' ') ++lead;
  // lead is at most the length, so a name made of blanks alone becomes empty and prints as
  // "unknown".
  cpu = cpu.substr(lead, 159);
  add(out, cap, &at, "cpu: %s, %lu logical processors\n", cpu.empty() ? "unknown" : cpu.c_str(),
      static_cast<unsigned long>(sys::logical_processors()));
  double total = 0, free = 0;
  if (sys::memory_total(total, free)) add(out, cap, &at, "memory: %.1f GB, %.1f GB free\n", total, free);
  add(out, cap, &at, "os: %s\n", sys::os_text().c_str());
  if (g_gpus) {
    unsigned n = 0;
    for (const GpuFacts& g : g_gpus()) {
      add(out, cap, &at, "gpu %u: %s, %.0f MB own memory, driver %s%s\n", ++n, g.name.substr(0, 255).c_str(),
          g.memory_mb, g.driver.empty() ? "unknown" : g.driver.substr(0, 47).c_str(), g.software ? " (software)" : "");
    }
  }
  return at;
}

size_t diag_displays(char* out, size_t cap) {
  size_t at = 0;
  if (out && cap) out[0] = 0;
  if (!g_displays) return 0;
  int n = 0;
  for (const DisplayFacts& d : g_displays()) {
    ++n;
    // A display whose mode is unknown shows no rate rather than a 0 run into its height.
    if (d.hz)
      add(out, cap, &at, "display %d: %ldx%ld @ %lu Hz, scaling %u%%, at %ld,%ld%s\n", n, d.w, d.h, d.hz, d.scaling,
          d.x, d.y, d.main ? ", main" : "");
    else
      add(out, cap, &at, "display %d: %ldx%ld, scaling %u%%, at %ld,%ld%s\n", n, d.w, d.h, d.scaling, d.x, d.y,
          d.main ? ", main" : "");
  }
  return at;
}

}  // namespace studio
