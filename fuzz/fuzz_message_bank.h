// A message bank from random bytes, opened as a room opens one from the disc: in a block of
// the engine heap (so its size is known, as in the game) with a poisoned zone after it, so
// that AddressSanitizer reports any read past its end. Every message the bank's entries name,
// and one they do not, is handed to the target's look-up; the bank is closed again.
#pragma once

#include <stdint.h>
#include <string.h>

#include <sanitizer/asan_interface.h>

#include "doredo/byte_order.hpp"
#include "fuzz_low_memory.h"
#include "kx/kx_mem.h"
#include "msg/kx_msg_engine.h"

namespace vaskfuzz {

inline constexpr size_t kMessageHeap = 1u << 20;
inline constexpr size_t kMaxMessageBank = 64u << 10;
inline constexpr size_t kMessageRedZone = 64;
inline constexpr uint32_t kMaxMessageLookups = 512;

template <class LookUp>
void over_message_bank(LowMemory& memory, const uint8_t* data, size_t size, LookUp look_up) {
  if (size > kMaxMessageBank) return;
  memory.reset();
  uint8_t* heap = memory.block(kMessageHeap);
  KXmemInit(0, heap, heap + kMessageHeap);
  const uint32_t n = uint32_t((size + 31) & ~size_t(31));
  const u16 handle = KXmemAlloc(n != 0 ? n : 32, 32);
  if (handle == 0) return;
  auto* bank = static_cast<uint8_t*>(KXmemLock(handle));
  // The block may be larger than asked for: the product reads the whole block, so the
  // zone after the block, not after the bytes, is poisoned.
  const uint64_t extent = KXmemPcBlockExtent(bank);
  memset(bank, 0, size_t(extent));
  memcpy(bank, data, size);
  uint8_t* after = bank + extent;
  ASAN_POISON_MEMORY_REGION(after, kMessageRedZone);
  auto* group = reinterpret_cast<MessageGroup*>(bank);
  if (KXmsgOpen(group) == group) {
    // The keys the entries name, as far as the harness can read them itself.
    const uint32_t id = n >= 2 ? doredo::load_be16(bank) : 0;
    uint32_t count = n >= 6 ? doredo::load_be16(bank + 4) : 0;
    if (n < 16) count = 0;
    if (count > (n - 16) / 8) count = (n - 16) / 8;
    if (count > kMaxMessageLookups) count = kMaxMessageLookups;
    for (uint32_t i = 0; i < count; ++i) look_up(id << 20 | (doredo::load_be32(bank + 16 + 8 * i) & 0xFFFFF));
    look_up(id << 20 | 0xFFFFF);
    KXmsgClose(group);
  }
  ASAN_UNPOISON_MEMORY_REGION(after, kMessageRedZone);
}

}  // namespace vaskfuzz
