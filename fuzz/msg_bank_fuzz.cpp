// A message bank from random bytes, as a room or a screen opens it from the disc: the bank
// lies in a block of the engine heap (so its size is known, as in the game) with a
// poisoned zone after it, so that AddressSanitizer reports any read past its end. It is
// opened, every message its entries name (and one it does not) is looked up, copied with
// its insertions expanded through the game's control table, measured and compared with
// itself, and the bank is closed again. (A copy is not read again: its escapes keep their
// codes but not the operands of what they inserted, as the console's copies do.)
#include <stdint.h>
#include <string.h>

#include <sanitizer/asan_interface.h>

#include "doredo/byte_order.hpp"
#include "fuzz_low_memory.h"
#include "kx/kx_mem.h"
#include "msg/kx_msg_engine.h"
#include "msg/kx_msg_print.h"
#include "msg/kx_msg_text.h"
#include "msg/msgctrl.h"

namespace {

constexpr size_t kHeap = 1u << 20;
constexpr size_t kMaxBank = 64u << 10;
constexpr size_t kRedZone = 64;
constexpr uint32_t kMaxLookups = 512;

vaskfuzz::LowMemory* g_memory = nullptr;

void look_up(uint32_t key) {
  MessageGroup* group = nullptr;
  const uint8_t* text = _msgLookup(key, &group);
  static uint8_t copy[2 * 256];
  KXmsgGetText(copy, 256, key);
  KXmsgGetLength(key);
  if (text != nullptr) {
    _msgGetSize(text);
    KXcharCmp(text, text);
  }
  KXmsgGetKXchar(key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vaskfuzz::LowMemory memory;
  g_memory = &memory;
  pc_msgctrl_table_fill();  // the table a disc holds
  KXmsgSetCtrlFunc(msgctrlcode);
  if (size > kMaxBank) return 0;
  g_memory->reset();
  uint8_t* heap = g_memory->block(kHeap);
  KXmemInit(0, heap, heap + kHeap);
  const uint32_t n = uint32_t((size + 31) & ~size_t(31));
  const u16 handle = KXmemAlloc(n != 0 ? n : 32, 32);
  if (handle == 0) return 0;
  auto* bank = static_cast<uint8_t*>(KXmemLock(handle));
  // The block may be larger than asked for: the product reads the whole block, so the
  // zone after the block, not after the bytes, is poisoned.
  const uint64_t extent = KXmemPcBlockExtent(bank);
  memset(bank, 0, size_t(extent));
  memcpy(bank, data, size);
  uint8_t* after = bank + extent;
  ASAN_POISON_MEMORY_REGION(after, kRedZone);
  auto* group = reinterpret_cast<MessageGroup*>(bank);
  if (KXmsgOpen(group) == group) {
    // The keys the entries name, as far as the harness can read them itself.
    const uint32_t id = n >= 2 ? doredo::load_be16(bank) : 0;
    uint32_t count = n >= 6 ? doredo::load_be16(bank + 4) : 0;
    if (n < 16) count = 0;
    if (count > (n - 16) / 8) count = (n - 16) / 8;
    if (count > kMaxLookups) count = kMaxLookups;
    for (uint32_t i = 0; i < count; ++i) look_up(id << 20 | (doredo::load_be32(bank + 16 + 8 * i) & 0xFFFFF));
    look_up(id << 20 | 0xFFFFF);
    KXmsgClose(group);
  }
  ASAN_UNPOISON_MEMORY_REGION(after, kRedZone);
  return 0;
}
