// Fuzz target: the debug switches' lists read from the environment. The data is the value of
// VASK_RDOC_CAPTURE: its reader may keep no more than its sixteen frames, and the captures
// over what it read, run for a bounded number of frames on an interface of the target's own,
// take at most one capture a frame and never more than were listed.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "pc_renderdoc.h"

namespace {

unsigned g_captures = 0;
void count_capture() { ++g_captures; }
void take_path(const char*) {}
bool fake_renderdoc(pc_renderdoc::Api* api) {
  api->set_path_template = take_path;
  api->trigger_capture = count_capture;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  uint32_t frames[pc_renderdoc::kFramesMax];
  const size_t count = pc_renderdoc::parse_frames(text.c_str(), frames);
  if (count > pc_renderdoc::kFramesMax) abort();
  FILE* sink = fopen("/dev/null", "w");
  if (sink == nullptr) return 0;
  {
    pc_renderdoc::Captures captures(sink);
    g_captures = 0;
    captures.start(text.c_str(), "capture", fake_renderdoc);
    for (uint32_t frame = 0; frame < 64; ++frame) {
      const unsigned before = g_captures;
      captures.frame(frame * 1000u + (count > 0 ? frames[0] % 1000u : 0u));
      if (g_captures > before + 1) abort();
    }
    if (g_captures > count) abort();
  }
  fclose(sink);
  return 0;
}
