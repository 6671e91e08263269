// What the move effects share among their own files: console-address fields of the data
// blocks, the colours of the effect files, the engine's random draws, the wait for the GPU
// before freeing memory a frame in flight may read, and heap blocks by handle.
#pragma once

#include <math.h>
#include <string.h>

#include "kx/kx_math.h"
#include "kx/kx_mem.h"
#include "kx/kx_uses.h"
#include "pelorin/gx_geometry.h"
#include "pelorin/gx_manage.h"

namespace fx {

template <typename T>
inline T* at(u32 address) {
  return kx_ptr<T>(address);
}
inline u32 addr(const void* p, int line) { return p != nullptr ? kx_addr32(p, "src/game/effect", line) : 0; }
#define FX_ADDR(p) ::fx::addr((p), __LINE__)

// A colour word of an effect file: red in the lowest byte, alpha in the highest.
inline void colour_bytes(u32 word, u8 out[4]) {
  out[0] = u8(word);
  out[1] = u8(word >> 8);
  out[2] = u8(word >> 16);
  out[3] = u8(word >> 24);
}
inline u32 colour_word(const u8 c[4]) { return u32(c[0]) | u32(c[1]) << 8 | u32(c[2]) << 16 | u32(c[3]) << 24; }

// The engine's draws from the shared generator: 0..1, and -1..1 (two draws).
inline f32 rnd() { return KXrandf(); }
inline f32 rnd_pm() { return fn_800E0BA0(); }

// Waits until the GPU has read everything drawn so far; memory may then be freed.
inline void gpu_wait() {
  GXDrawDone();
  GXInvalidateVtxCache();
}

// A zeroed, locked heap block of `size` bytes (32-byte aligned): its address, or null.
inline void* heap_block(u32 size, u16* handle) {
  *handle = size != 0 ? KXmemAlloc(size, 32) : 0;
  if (*handle == 0) return nullptr;
  void* p = KXmemLock(*handle);
  if (p != nullptr) memset(p, 0, size);
  return p;
}
inline void heap_free(u16* handle) {
  if (*handle == 0) return;
  fn_800E24B0(*handle);
  KXmemFree(*handle);
  *handle = 0;
}

inline f32 len3(const f32 v[3]) { return sqrtf(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
inline void norm3(f32 v[3]) {
  const f32 l = len3(v);
  if (l > 0.0f) v[0] /= l, v[1] /= l, v[2] /= l;
}
inline void cross3(f32 out[3], const f32 a[3], const f32 b[3]) {
  const f32 x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
  out[0] = x, out[1] = y, out[2] = z;
}

}  // namespace fx
