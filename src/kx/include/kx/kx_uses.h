// What the script machine, engine input, message banks and the sound layer use of the
// engine's other pieces and of the console services around them (the owners' headers),
// and the console-address helpers they share.
#pragma once

#include <stdint.h>

#include "kx/kx_gapp.h"
#include "kx/kx_gfx.h"
#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "kx/kx_res.h"
#include "kx/kx_thread.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/types.h"

#ifdef __cplusplus

#include "doredo/byte_order.hpp"

// A host address as a 32-bit console field; the program stops when it does not fit.
inline u32 kx_addr32(const void* p, const char* source, int line) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(p);
  if (v > 0xFFFFFFFFu) pc_ptr32_fail(v, source, line);
  return static_cast<u32>(v);
}

template <typename T>
inline T* kx_ptr(u32 address) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(address));
}

// The sound layer's names for the byte-order header's loads and store, until its file
// calls those directly.
inline u16 kx_be16(const void* p) { return doredo::load_be16(p); }
inline u32 kx_be32(const void* p) { return doredo::load_be32(p); }
inline void kx_put_be32(void* p, u32 v) { doredo::store_be32(p, v); }
#endif
