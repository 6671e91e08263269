// The port's side of the sound engine: it registers the PC back end as the runtime's
// hardware, the sizes of data loaded into the console's OS heap for the group decoder, and
// the log lines the runtime asks for. The audible copy of the split gets its own, quieter
// set from the split.
#include <stdio.h>
#include <stdlib.h>

#include <atomic>
#include <bitset>

#include "kaisyn/pc.h"
#include "pc_audio.h"
#include "pelorin/os_alloc.h"

namespace {

// Walks the allocated cells of every active heap; a damaged list is cut short rather than
// followed into foreign memory.
uint64_t os_heap_extent(uintptr_t p, bool* in_arena) {
  *in_arena = false;
  if (HeapArray == nullptr || (p >> 32) != 0) return 0;
  const u32 v = static_cast<u32>(p);
  if (v < lbl_8047A6F0 || v >= lbl_8047A6F4) return 0;
  *in_arena = true;
  for (s32 h = 0; h < lbl_8047A6EC; ++h) {
    const OSHeapDesc& hd = HeapArray[h];
    if (hd.size < 0) continue;
    u32 guard = 0;
    for (const OSAllocCell* c = hd.allocated; c != nullptr && guard < (1u << 24); c = c->next, ++guard) {
      const uintptr_t start = reinterpret_cast<uintptr_t>(c);
      if (c->size < OS_ALLOC_MIN_CELL || (start >> 32) != 0) break;
      const uintptr_t end = start + static_cast<u32>(c->size);
      if (p >= start + OS_ALLOC_HEADER_SIZE && p < end) return end - p;
    }
  }
  return 0;
}

bool s_log_read = false;
bool s_log = false;
bool sound_log() {
  if (!s_log_read) {
    const char* v = getenv("VASK_SOUND_LOG");
    s_log = v != nullptr && *v != '\0';
    s_log_read = true;
  }
  return s_log;
}

const char* mode_name(u32 mode) {
  switch (mode) {
    case 0: return "mono";
    case 1: return "stereo";
    case 2: return "surround";
    case 3: return "Dolby Pro Logic II";
    default: return "not a mode";
  }
}

bool in01(float v) { return v >= 0.0f && v <= 1.0f; }

std::bitset<65536> s_fx_seen;

const SND_NOTES kNotes = {
    .push = pc_kaisyn_note_push,
    .outputMode = pc_kaisyn_note_output_mode,
    .reverb = pc_kaisyn_note_reverb,
    .fxStart = pc_kaisyn_note_fx_start,
    .volume = pc_kaisyn_note_volume,
    .fxFail = pc_kaisyn_note_fx_fail,
};

}  // namespace

extern "C" {

void (*pc_kaisyn_push_listener)(unsigned) = nullptr;

uint64_t pc_kaisyn_block_extent(const void* p) {
  bool in_arena = false;
  const uint64_t n = os_heap_extent(reinterpret_cast<uintptr_t>(p), &in_arena);
  // Outside the console arena (tools, host buffers) only the offset limit can apply.
  return in_arena ? n : SND_PC_SIZE_UNKNOWN;
}

void pc_kaisyn_attach(void) {
  sndPCRegisterHardware();
  (void)sndPCAddBlockSizeLookup(pc_kaisyn_block_extent);
  sndSetNotes(&kNotes);
}

void pc_kaisyn_note_push(u16 gid, int ok, int stack, int fxGroups) {
  fprintf(stderr, "[kaisyn] push group %u -> %s (stack %d, effect groups %d)\n", gid, ok ? "ok" : "FAILED", stack,
          fxGroups);
  if (ok && pc_kaisyn_push_listener != nullptr) pc_kaisyn_push_listener(gid);
}

void pc_kaisyn_note_output_mode(u32 mode) { fprintf(stderr, "[kaisyn] output mode %u (%s)\n", mode, mode_name(mode)); }

void pc_kaisyn_note_reverb(const char* what, f32 coloration, f32 time, f32 mix, f32 damping, f32 preDelay,
                           f32 crosstalk) {
  const bool ok = in01(coloration) && in01(mix) && in01(damping) && in01(crosstalk) && time >= 0.01f && time <= 10.0f &&
                  preDelay >= 0.0f && preDelay <= 0.1f;
  fprintf(stderr, "[kaisyn] reverb %s: coloration %g time %g mix %g damping %g preDelay %g crosstalk %g -> %s\n",
          what ? what : "?", coloration, time, mix, damping, preDelay, crosstalk,
          ok ? "accepted" : "REFUSED (out of range)");
}

void pc_kaisyn_note_fx_start(u16 fid, u8 vol, u8 pan, u8 studio, u32 vid) {
  if (!sound_log()) return;
  fprintf(stderr, "[sndfx] t=%.4f fx=%u vol=%u pan=%u studio=%u vid=0x%X\n", salPCCurrentSeconds(), fid, vol, pan,
          studio, vid);
}

void pc_kaisyn_note_volume(const char* what, u8 volume, u16 time, u8 a, u8 b) {
  if (!sound_log()) return;
  fprintf(stderr, "[sndvol] t=%.4f %s volume=%u time=%u args=%u/%u\n", salPCCurrentSeconds(), what ? what : "?", volume,
          time, a, b);
}

void pc_kaisyn_note_fx_fail(u16 fid, int known) {
  if (s_fx_seen.test(fid)) return;
  s_fx_seen.set(fid);
  fprintf(stderr, "[kaisyn] effect %u did not start: %s\n", fid,
          known ? "no voice (all voices busy at its priority, or its macro is missing)"
                : "not in any pushed group (its sound group is not loaded)");
}

}  // extern "C"
