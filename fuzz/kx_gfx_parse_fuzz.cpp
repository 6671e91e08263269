// The engine's reader of GX display lists from the disc, over random lists and vertex
// descriptions. Input: one byte of attribute count (up to 12), that many 24-byte big-endian
// attribute records (the terminating record is added), then the list. An attribute's
// array word is taken as an offset from the list's start (wrapping at 32 bits), so that
// small values index the list itself and large ones land anywhere. The descriptions and
// the list are known to the scene graph as geometry, as a parsed archive's are; each sits
// in a block of exactly its size, so any read past what the reader vouches for is
// reported. The callback reads every byte of every value it is handed, as many as the
// reader says the value holds: at least what the model bound's callback reads.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_low_memory.h"
#include "kx/kx_gfx.h"
#include "kpl/archive.h"

namespace {

vaskfuzz::LowMemory& memory() {
  static vaskfuzz::LowMemory m;
  return m;
}

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
void put_be32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

struct Sink {
  uint32_t sum;
};

void begin(u32 kind, u32 count, u32 mask, void* user) { static_cast<Sink*>(user)->sum += kind + count + mask; }
void attr(u32 flags, const void* data, void* user) {
  Sink* s = static_cast<Sink*>(user);
  const auto* p = static_cast<const uint8_t*>(data);
  const u32 bytes = KXgfxParseValueBytes(flags);
  for (u32 i = 0; i < bytes; ++i) s->sum += p[i];
  s->sum += flags;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t attrs = data[0] % 13;
  const size_t descBytes = attrs * 24;
  if (size < 1 + descBytes) return 0;
  vaskfuzz::LowMemory& m = memory();
  m.reset();
  // Forget the geometry of earlier inputs: one range over the whole area replaces every
  // range it overlaps, and the first block below replaces it in turn.
  KPL_ArchiveAddGeometryPC(reinterpret_cast<const u8*>(m.base()), u32(vaskfuzz::LowMemory::kSize));
  uint8_t* descs = m.block(descBytes + 24, 32);
  if (descs == nullptr) return 0;
  const size_t listBytes = size - 1 - descBytes;
  uint8_t* list = m.block(listBytes, 32, data + 1 + descBytes);
  if (list == nullptr && listBytes != 0) return 0;
  std::memcpy(descs, data + 1, descBytes);
  std::memset(descs + descBytes, 0, 24);
  descs[descBytes + 3] = 0xFF;
  const uint32_t listAt = vaskfuzz::LowMemory::address(list);
  for (size_t i = 0; i < attrs; ++i) put_be32(descs + 24 * i + 20, listAt + be32(descs + 24 * i + 20));
  KPL_ArchiveAddGeometryPC(descs, u32(descBytes + 24));
  if (listBytes != 0) KPL_ArchiveAddGeometryPC(list, u32(listBytes));
  Sink sink{0};
  KXgfxParseCallbackList callbacks{};
  callbacks.begin = begin;
  callbacks.vertexAttr = attr;
  KXgfxParseDisplayList(reinterpret_cast<const KXgfxVtxDescList*>(descs), list, uint32_t(listBytes), &callbacks, &sink);
  return 0;
}
