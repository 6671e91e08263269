// The engine's reader of GX display lists from the disc, over random lists and vertex
// descriptions. Input: one byte of attribute count (up to 12), that many 24-byte big-endian
// attribute records (the terminating record is added), then the list. The list sits in a
// block of exactly its size, so any read past the size the reader is given is reported.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_low_memory.h"
#include "game/kx_gfx.h"

namespace {

vaskfuzz::LowMemory& memory() {
  static vaskfuzz::LowMemory m;
  return m;
}

struct Sink {
  const uint8_t* list;
  size_t size;
  uint32_t sum;
};

void begin(u32 kind, u32 count, u32 mask, void* user) { static_cast<Sink*>(user)->sum += kind + count + mask; }
void attr(u32 flags, const void* data, void* user) {
  Sink* s = static_cast<Sink*>(user);
  const uint8_t* p = static_cast<const uint8_t*>(data);
  // Direct values point into the list: touch their first byte.
  if (p >= s->list && p < s->list + s->size) s->sum += *p;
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
  uint8_t* descs = m.block(descBytes + 24, 32);
  if (descs == nullptr) return 0;
  std::memcpy(descs, data + 1, descBytes);
  std::memset(descs + descBytes, 0, 24);
  descs[descBytes + 3] = 0xFF;
  const size_t listBytes = size - 1 - descBytes;
  uint8_t* list = m.block(listBytes, 32, data + 1 + descBytes);
  if (list == nullptr && listBytes != 0) return 0;
  Sink sink{list, listBytes, 0};
  KXgfxParseCallbackList callbacks{};
  callbacks.begin = begin;
  callbacks.vertexAttr = attr;
  KXgfxParseDisplayList(reinterpret_cast<const KXgfxVtxDescList*>(descs), list, uint32_t(listBytes), &callbacks,
                        &sink);
  return 0;
}
