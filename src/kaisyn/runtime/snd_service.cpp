// Engine services: random numbers, the sine table, binary search, time conversion, the
// engine's memory entry points and the host's notes.
#include "kaisyn/synth.h"
#include "pelorin/os_interrupt.h"

#include <math.h>
#include <stdint.h>
#include <stdlib.h>

extern "C" {

// Never reseeded: the sequence after program start is part of how sounds behave.
u32 last_rnd = 1;

u16 sndRand(void) {
  last_rnd *= 0xA8351D63u;
  return (u16)(last_rnd >> 6);
}

// A quarter wave of 1,024 steps at 4,096 = 1.0.
static const s16* sine_table(void) {
  static s16 table[1024];
  static bool made = false;
  if (!made) {
    for (int i = 0; i < 1024; ++i) {
      table[i] = (s16)floor(4096.0 * sin(2.0 * M_PI * (double)i / 4096.0));
    }
    made = true;
  }
  return table;
}

s16 sndSin(u32 angle) {
  const s16* t = sine_table();
  const u32 a = angle & 0xFFF;
  switch (a >> 10) {
    case 0: return t[a & 0x3FF];
    case 1: return t[1023 - (a & 0x3FF)];
    case 2: return (s16)-t[a & 0x3FF];
    default: return (s16)-t[1023 - (a & 0x3FF)];
  }
}

void* sndBSearch(void* key, void* base, s32 num, s32 len, s32 (*cmp)(void*, void*)) {
  if (num == 0 || base == nullptr) {
    return nullptr;
  }
  s32 lo = 1;
  s32 hi = num;
  while (hi >= lo) {
    const s32 mid = (lo + hi) / 2;
    u8* elem = (u8*)base + (size_t)(mid - 1) * (size_t)len;
    const s32 c = cmp(key, elem);
    if (c == 0) {
      return elem;
    }
    if (c < 0) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return nullptr;
}

void sndConvertMs(u32* time) { *time <<= 8; }

u32 sndConvert2Ms(u32 time) { return time >> 8; }

// A voice whose set and section never got a tempo has 0 ticks per second. The console's
// unsigned divide gave 0 there, so such a tick time converts to 0 (no wait) rather than
// trapping.
void sndConvertTicks(u32* time, SYNTH_VOICE* svoice) {
  const u32 tps = synthGetTicksPerSecond(svoice);
  if (tps == 0) {
    *time = 0;
    return;
  }
  *time = (((*time << 16) / tps) * 1000u) >> 5;
}

SND_HOOKS salHooks = {malloc, free};
SND_NOTES salNotes;

void sndSetHooks(SND_HOOKS* hooks) {
  if (hooks != nullptr) salHooks = *hooks;
}

void sndSetNotes(const SND_NOTES* notes) { salNotes = notes != nullptr ? *notes : SND_NOTES{}; }

void* salMalloc(u32 len) {
  if (salHooks.malloc == nullptr) {
    return nullptr;
  }
  void* p = salHooks.malloc(len);
  if ((uintptr_t)p > 0xFFFFFFFFu) {
    pc_ptr32_fail((uintptr_t)p, "src/kaisyn/runtime/snd_service", __LINE__);
  }
  return p;
}

void salFree(void* addr) {
  if (salHooks.free != nullptr && addr != nullptr) {
    salHooks.free(addr);
  }
}

}  // extern "C"
