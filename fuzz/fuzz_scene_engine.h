// The scene-graph library set up for a fuzz target: its memory comes from the target's
// low-memory area, and its panics end the input by jumping back to the point the harness
// marked with setjmp(vaskfuzz::scene_stop).
#pragma once

#include <csetjmp>

#include "fuzz_low_memory.h"
#include "kpl/engine.h"
#include "kpl/class.h"

namespace vaskfuzz {

inline LowMemory* scene_memory = nullptr;
inline jmp_buf scene_stop;

inline void* scene_alloc(u32 size, u32, u32) { return scene_memory->block(size == 0 ? 1 : size); }
inline void scene_free(void*) {}
[[noreturn]] inline void scene_panic(const char*, s32, const char*) { longjmp(scene_stop, 1); }

// Hands the library its memory and panic stop; call at the start of every input.
inline void scene_engine_install() {
  static const __mem_cb callbacks{scene_alloc, scene_free, nullptr, nullptr, nullptr};
  _KPL_MemSetCallbacks(&callbacks, sizeof callbacks);
  static const KPL_Engine engine = [] {
    KPL_Engine e{};
    e.panic_stop = scene_panic;
    return e;
  }();
  KPL_SetEngine(&engine);
}

}  // namespace vaskfuzz
