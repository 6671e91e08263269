// What the library's own sources share: big-endian reads of descriptions in place, the
// check that a description lies inside a parsed archive before it is read, the one-line
// report of data that points out of range, and the 32-bit address check. Descriptions come
// from the disc, so every address read from one goes through desc() before it is used.
#pragma once

#include <stdint.h>
#include <string.h>

#include "doredo/byte_order.hpp"
#include "kpl/archive.h"
#include "kpl/class.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/types.h"

namespace kpl {

inline u32 be32(const void* p) {
  u32 v;
  memcpy(&v, p, 4);
  return doredo::to_from_big_endian(v);
}
inline u16 be16(const void* p) {
  u16 v;
  memcpy(&v, p, 2);
  return doredo::to_from_big_endian(v);
}
inline s16 bes16(const void* p) { return static_cast<s16>(be16(p)); }
inline f32 bef(const void* p) {
  const u32 v = be32(p);
  f32 f;
  memcpy(&f, &v, 4);
  return f;
}
inline void put_be32(void* p, u32 v) {
  v = doredo::to_from_big_endian(v);
  memcpy(p, &v, 4);
}
inline void put_bef(void* p, f32 f) {
  u32 v;
  memcpy(&v, &f, 4);
  put_be32(p, v);
}
inline u32 float_bits(f32 f) {
  u32 v;
  memcpy(&v, &f, 4);
  return v;
}
inline f32 bits_float(u32 v) {
  f32 f;
  memcpy(&f, &v, 4);
  return f;
}

// A native address as a 32-bit console field; the program stops when it does not fit.
inline u32 addr32(const void* p, const char* source, int line) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(p);
  if (v > 0xFFFFFFFFu) pc_ptr32_fail(v, source, line);
  return static_cast<u32>(v);
}
inline const u8* at(u32 address) { return reinterpret_cast<const u8*>(static_cast<uintptr_t>(address)); }

// Parsed archives' data blocks: a description is read only when it lies whole inside one.
void archive_ranges_add(const u8* data, u32 size);
void archive_ranges_clear();
bool in_archive(const void* p, u64 size);
// Bytes from p to the end of the parsed archive's data block that holds it; 0 when none does.
u32 archive_extent(const void* p);

// Reports "[kpl] <what> out of range" once per text for the run (the same text pointer
// counts once); the caller then reads zero or stops where the data ends.
void fault(const char* what);
// Forgets which faults were reported (tests).
void fault_reset();

// The description of `size` bytes at a console address: null for address 0 (nothing
// there, not reported) and for one outside every parsed archive (reported as `what`).
const u8* desc(u32 address, u32 size, const char* what);
// The same for a native pointer already in hand (a caller's description).
const u8* desc_ptr(const void* p, u32 size, const char* what);
// The world-object description (20 bytes) at a console address, as `desc` finds it.
const KPL_WObjDesc* wobj_desc(u32 address);

// Float to integer as the console's truncating conversion does it: saturating, NaN to
// the most negative value.
s32 f2i(f32 f);

// Description chains (curves, display objects, polygons, textures, lights, reference
// objects, siblings) are followed at most this far, and joint trees this deep: a chain
// that loops back on itself in damaged data ends there with one report.
constexpr u32 kMaxChain = 4096;
constexpr u32 kMaxDepth = 128;

// The library's small float threshold of the billboard and vector code.
constexpr f32 kSmall = 1e-6f;

}  // namespace kpl
