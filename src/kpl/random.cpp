// The random generator the whole game draws from (the engine's KXrand included), with the
// replay's posted state, the port's hook before every draw and the VASK_RNG_TRACE trace.
#include <stdio.h>
#include <stdlib.h>

#include "kpl/engine.h"
#include "kpl/mtx.h"
#include "vask/bridge/hooks.h"
#include "vask/bridge/video.h"
#include "pelorin/os_stubs.h"
#include "pelorin/vi.h"

extern "C" {
// Generator state, reached through the pointer below so that it can live in another word; this one
// is the fallback.
u32 lbl_80478C90 = 1;
u32* lbl_80478C94 = &lbl_80478C90;
}

namespace {

constexpr u32 kDefaultTraceMax = 200000;

struct Trace {
  bool mode_read = false;
  int mode = 0;  // 0 off, 1 every frame, 2 a frame range
  u32 from = 0;
  u32 to = 0;
  bool max_read = false;
  u32 max = kDefaultTraceMax;
  u32 count = 0;
  // Needed because last_frame starts at 0, which would otherwise hide the heading of frame 0.
  bool any_frame = false;
  u32 last_frame = 0;
};
Trace s_trace;

// Reads the variable once until the next reset. "100-200" selects a range; any other value, even
// "0", traces every frame.
void read_mode() {
  if (s_trace.mode_read) return;
  s_trace.mode_read = true;
  const char* value = getenv("VASK_RNG_TRACE");
  if (value == nullptr) {
    s_trace.mode = 0;
  } else if (sscanf(value, "%u-%u", &s_trace.from, &s_trace.to) == 2) {
    s_trace.mode = 2;
  } else {
    s_trace.mode = 1;
  }
}

void read_max() {
  if (s_trace.max_read) return;
  s_trace.max_read = true;
  unsigned max = 0;
  const char* value = getenv("VASK_RNG_TRACE_MAX");
  // A missing, unreadable or zero limit falls back to the default.
  s_trace.max = (value != nullptr && sscanf(value, "%u", &max) == 1 && max != 0) ? max : kDefaultTraceMax;
}

void trace(void* caller, u32 seed) {
  if (!pc_rng_trace_active()) return;
  read_max();
  // Tested before the frame heading, so nothing more is printed once the limit is reached.
  // Headings do not count towards it.
  if (s_trace.count >= s_trace.max) return;
  const u32 frame = pc_vi_heartbeat;
  if (!s_trace.any_frame || frame != s_trace.last_frame) {
    s_trace.any_frame = true;
    s_trace.last_frame = frame;
    OSReport("[rngtrace] frame %u retrace %u\n", unsigned(frame), unsigned(VIGetRetraceCount()));
  }
  s_trace.count += 1;
  const KPL_Engine* engine = KPL_GetEngine();
  const u32 task = (engine != nullptr && engine->current_task != nullptr) ? engine->current_task() : 0;
  OSReport("[rngtrace] %u %p %08X task %u:%u\n", unsigned(s_trace.count), caller, unsigned(seed), unsigned(task >> 8),
           unsigned(task & 0xFFu));
}

// The order matters: a posted state replaces the current one once, the hook then sees or changes
// it, and only then does it advance. From state 1 the next is 2745024, whose upper half is 41.
u32 step(void* caller) {
  if (VaskHook_RngFrameStatePending != 0) {
    VaskHook_RngFrameStatePending = 0;
    *lbl_80478C94 = VaskHook_RngFrameState;
  }
  if (VaskHook_RngBeforeDraw != nullptr) VaskHook_RngBeforeDraw(lbl_80478C94);
  const u32 seed = *lbl_80478C94 * 214013u + 2531011u;
  *lbl_80478C94 = seed;
  trace(caller, seed);
  return seed;
}

}  // namespace

extern "C" {

// Returns the upper 16 bits, 0 to 65535.
s32 KPL_Rand(void) { return static_cast<s32>(step(__builtin_return_address(0)) >> 16); }

// Scales the same 16 bits to 0 up to 65535/65536, so 1.0 is not reached.
f32 KPL_Randf(void) { return static_cast<f32>(step(__builtin_return_address(0)) >> 16) * (1.0f / 65536.0f); }

// The product wraps in 32 bits as the console's multiply does; the division truncates
// toward zero.
s32 KPL_Randi(s32 n) {
  // With n = 10 a draw of 40000 gives 400000 / 65536 = 6. Above n = 32768 the product can exceed
  // the signed range and turn negative.
  const s32 product = static_cast<s32>(static_cast<u32>(n) * static_cast<u32>(KPL_Rand()));
  return product / 65536;
}

void _KPL_RandForgetMemory(void) {
  // Falls back to the built-in word, which continues from whatever value it last held; the state
  // is not copied over.
  if (_KPL_MemCheckOwn(lbl_80478C94)) lbl_80478C94 = &lbl_80478C90;
}

int pc_rng_trace_active(void) {
  read_mode();
  if (s_trace.mode == 0) return 0;
  if (s_trace.mode == 1) return 1;
  const u32 frame = pc_vi_heartbeat;
  // Both ends of the range are included.
  return (s_trace.from <= frame && frame <= s_trace.to) ? 1 : 0;
}

// Also clears the read marks, so both environment variables are read again.
void pc_rng_trace_reset(void) { s_trace = Trace{}; }

}  // extern "C"
