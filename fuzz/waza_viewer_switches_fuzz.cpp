// Fuzz target: the move viewer's and sweep's switches as a player types them. The data is the
// value of every switch at once: read by the species, number, frame-count, joint-list and
// sweep-range readers, then by the start-up itself with every viewer or sweep variable set
// to it. No list may hold more than its 32 joints or a joint below 0, no frame count may be
// negative, and the sweep's list built from tables cut out of the same bytes may never pass
// its 1,024 items.
#include <stdlib.h>
#include <string.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "debug/waza_sweep.h"
#include "debug/waza_viewer.h"
#include "debug/waza_viewer_switches.h"

namespace {

const char* const kViewerSwitches[] = {
    "VASK_WAZA_VIEWER",          "VASK_WAZA_VIEWER_BACKDROP", "VASK_WAZA_VIEWER_DOTS",   "VASK_WAZA_VIEWER_FRAME",
    "VASK_WAZA_VIEWER_ANGLE",    "VASK_WAZA_VIEWER_DISTANCE", "VASK_WAZA_VIEWER_HEIGHT", "VASK_WAZA_VIEWER_FOV",
    "VASK_WAZA_VIEWER_AIM_Y",    "VASK_WAZA_VIEWER_LIGHTS",   "VASK_WAZA_VIEWER_TEXLOG", "VASK_WAZA_VIEWER_PTCL",
    "VASK_WAZA_VIEWER_PTCLHOOK", "VASK_WAZA_VIEWER_JOINTS",   "VASK_WAZA_VIEWER_HIDE",   "VASK_WAZA_VIEWER_DRAWMTX",
};

void readers(const std::string& text) {
  int32_t species = 0, shiny = 0;
  if (pc_waza_viewer_species(text.c_str(), &species, &shiny) && species <= 0) abort();
  float v = 0.0f;
  (void)pc_waza_viewer_number("VASK_WAZA_VIEWER_FOV", text.c_str(), &v);
  if (pc_waza_viewer_frames("VASK_WAZA_VIEWER_PTCL", text.c_str()) < 0) abort();
  int32_t joints[PC_WAZA_JOINTS_MAX + 1];
  joints[PC_WAZA_JOINTS_MAX] = -7;
  const int32_t n = pc_waza_viewer_joint_list("VASK_WAZA_VIEWER_JOINTS", text.c_str(), joints);
  if (n < 0 || n > PC_WAZA_JOINTS_MAX || joints[PC_WAZA_JOINTS_MAX] != -7) abort();
  for (int32_t i = 0; i < n; ++i)
    if (joints[i] < 0) abort();
  const PcSweepSpec s = pc_waza_sweep_spec(text.c_str());
  if (s.table < PC_SWEEP_MAIN || s.table > PC_SWEEP_VEXLORN) abort();
}

// The four sequence tables cut from the data, each as long as the data gives.
void sweep_list(const uint8_t* data, size_t size, const std::string& text) {
  std::vector<uint8_t> bytes(data, data + size);
  bytes.resize(367 * 16 + 64 * 28 + 64 * 12 + 16 * 32);
  vask::wzx::Lookup t;
  const uint8_t* p = bytes.data();
  t.own = {p, 367, 16, false};
  t.kinds = {p + 367 * 16, 64, 28, false};
  t.pairs = {p + 367 * 16 + 64 * 28, 64, 12, false};
  t.variants = {p + 367 * 16 + 64 * 28 + 64 * 12, 16, 32, false};
  static PcSweepItem items[PC_SWEEP_ITEMS_MAX];
  const int32_t n = pc_waza_sweep_build(t, pc_waza_sweep_spec(text.c_str()), items);
  if (n < 0 || n > PC_SWEEP_ITEMS_MAX) abort();
}

// Each variable's "NAME=value" text, kept in a buffer of its own that the environment points
// at: setenv would keep every replaced value for the process, and the runs are millions.
void set_switch(size_t slot, const char* name, const std::string& text) {
  static char buffers[std::size(kViewerSwitches) + 1][64 + 4097];
  char* b = buffers[slot];
  snprintf(b, sizeof buffers[slot], "%s=%s", name, text.c_str());
  putenv(b);
}

void start_up(const std::string& text) {
  const bool sweep = !text.empty() && (text[0] & 1);
  if (sweep) set_switch(std::size(kViewerSwitches), "VASK_WAZA_SWEEP", text);
  else unsetenv("VASK_WAZA_SWEEP");
  for (size_t i = 0; i < std::size(kViewerSwitches); ++i) set_switch(i, kViewerSwitches[i], text);
  pc_waza_viewer_register();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  // Environment values end at their first zero byte.
  const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  readers(text);
  sweep_list(data, size, text);
  start_up(text);
  return 0;
}
