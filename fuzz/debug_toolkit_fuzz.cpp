// Fuzz target: the debug toolkit's readers of outside input. The first byte chooses the
// reader (0 a checkpoint file, 1 the schedule file, 2 the spot file, 3 command lines for
// the interpreter over a recording table of game services); the rest is the input. A
// refused checkpoint must leave the live save block as it was.
#include <stdlib.h>
#include <string.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pc_debug.h"

namespace {

unsigned g_calls = 0;

PcDebugApi recording_api() {
  PcDebugApi api = {};
  api.warp = [](PcDebugU32, PcDebugU32) { return static_cast<int>(++g_calls & 1); };
  api.set_flag = [](PcDebugU32, PcDebugU32) { return static_cast<int>(++g_calls & 1); };
  api.get_flag = [](PcDebugU32, PcDebugU32* value) {
    *value = ++g_calls;
    return 1;
  };
  api.give_item = [](PcDebugU32, PcDebugU32) { return 1; };
  api.give_vexlorn = [](PcDebugU32, PcDebugU32) { return 1; };
  api.set_rng_seed = [](PcDebugU32) { return 1; };
  api.skip_movies = [](int) { return 1; };
  api.checkpoint_load = [](int) { return 1; };
  api.current_room = [] { return PcDebugU32{0x1A}; };
  api.fight_start = [](PcDebugU32) { return 0; };
  api.get_rng_state = [](PcDebugU32* state) {
    *state = 0x20;
    return 1;
  };
  api.set_npc = [](int, const float*) { return 1; };
  return api;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const PcDebugApi api = recording_api();
  static const bool ready = [] {
    setenv("VASK_DEBUG", "1", 1);
    unsetenv("VASK_DEBUG_CMD");
    unsetenv("VASK_DEBUG_AT");
    pc_debug_register(&api);
    return true;
  }();
  (void)ready;
  const uint8_t which = data[0] % 4;
  const char* text = reinterpret_cast<const char*>(data + 1);
  const size_t length = size - 1;
  switch (which) {
    case 0: {
      static std::vector<uint8_t> live(PC_CHECKPOINT_BLOCK_SIZE);
      static std::vector<uint8_t> before(PC_CHECKPOINT_BLOCK_SIZE);
      memset(live.data(), 0xA5, live.size());
      memcpy(before.data(), live.data(), live.size());
      uint32_t room = 0;
      if (!pc_checkpoint_parse(data + 1, length, live.data(), live.size(), &room) && live != before) abort();
      break;
    }
    case 1: pc_debug_schedule_parse(text, length); break;
    case 2:
      if (pc_debug_spots_parse(text, length) > 0) pc_debug_run_now("jump x");
      break;
    default: {
      // Lines of at most 300 characters each, "crash" taken out (it faults on purpose).
      std::string lines(text, length);
      for (size_t at = 0; (at = lines.find("crash", at)) != std::string::npos;) lines[at] = 'C';
      pc_debug_reset();
      pc_debug_queue(lines.c_str());
      size_t start = 0;
      for (int n = 0; n < 64 && start < lines.size(); ++n) {
        size_t end = lines.find('\n', start);
        if (end == std::string::npos) end = lines.size();
        pc_debug_run_now(lines.substr(start, end - start > 300 ? 300 : end - start).c_str());
        start = end + 1;
      }
      // A pause the lines asked for would hold the frame step forever: step out of it.
      pc_debug_step();
      pc_debug_frame(static_cast<uint32_t>(length));
      break;
    }
  }
  return 0;
}
