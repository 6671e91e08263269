// The facts that go into the studio's log, problem reports and crash reports: the build
// stamp, the machine (processor, memory, system, graphics adapters) and the displays. All
// write into the caller's buffer, cut at its end, and never fail.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

namespace studio {

const char* diag_build_stamp();
size_t diag_sysinfo(char* out, size_t cap);
size_t diag_displays(char* out, size_t cap);

// The graphics adapters and displays are known to the layers above (the device and the
// window system): they register where the lines come from. Unset: no adapter lines, no
// display lines.
struct GpuFacts {
  std::string name;
  double memory_mb = 0;
  std::string driver;  // empty: "unknown"
  bool software = false;
};
struct DisplayFacts {
  long w = 0, h = 0;
  unsigned long hz = 0;  // 0: the mode is unknown
  unsigned scaling = 100;
  long x = 0, y = 0;
  bool main = false;
};
using GpuFactsFn = std::vector<GpuFacts> (*)();
using DisplayFactsFn = std::vector<DisplayFacts> (*)();
void diag_set_sources(GpuFactsFn gpus, DisplayFactsFn displays);

}  // namespace studio
