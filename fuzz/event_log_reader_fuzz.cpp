// Fuzz target: the game's own reader of a message's stored codes for the event log, over a
// message bank from random bytes opened as a room opens one from the disc (in a block of the
// engine heap with a poisoned zone after it, so that AddressSanitizer reports a read past
// its end). The reader is the one the game registers with the event log; every message the
// bank's entries name, and one it does not, goes through the log's short and long bank texts
// into small and large buffers, each of which must end inside its buffer. The message
// engine's sources are compiled in, so that they carry the coverage; the port's sharp atlas
// and font lab, which it calls, are left out by link wraps, and the reader's registration
// is seen through one.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <sanitizer/asan_interface.h>

#include "doredo/byte_order.hpp"
#include "fuzz_low_memory.h"
#include "kx/kx_mem.h"
#include "msg/kx_msg_engine.h"
#include "debug/event_log_text.h"
#include "msg/msgctrl.h"
#include "pc_event_log.h"
#include "vask/bridge/debug.h"

extern "C" {
void __real_pc_event_log_set_text(const PcEventLogText* text);
void __wrap_pc_event_log_set_text(const PcEventLogText* text);
}

namespace {

constexpr size_t kHeap = 1u << 20;
constexpr size_t kMaxBank = 64u << 10;
constexpr size_t kRedZone = 64;
constexpr uint32_t kMaxLookups = 512;

const PcEventLogText* g_text = nullptr;

void must_end_inside(const char* text, size_t cap) {
  if (memchr(text, 0, cap) == nullptr) abort();
}

void read_through_the_log(uint32_t key) {
  char small[7];
  char large[1024];
  pc_event_log::bank_text(g_text, key, small, sizeof small);
  must_end_inside(small, sizeof small);
  pc_event_log::bank_text(g_text, key, large, sizeof large);
  must_end_inside(large, sizeof large);
  pc_event_log::long_bank_text(g_text, key, small, sizeof small);
  must_end_inside(small, sizeof small);
  pc_event_log::long_bank_text(g_text, key, large, sizeof large);
  must_end_inside(large, sizeof large);
  // The service other logs read the same text through.
  pc_msg_text_utf8(key, large, sizeof large);
  must_end_inside(large, sizeof large);
}

}  // namespace

extern "C" void __wrap_pc_event_log_set_text(const PcEventLogText* text) {
  g_text = text;
  __real_pc_event_log_set_text(text);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vaskfuzz::LowMemory memory;
  pc_msgctrl_table_fill();  // the table a disc holds
  KXmsgSetCtrlFunc(msgctrlcode);
  pc_event_log_game_register();
  if (g_text == nullptr || g_text->message == nullptr) abort();
  if (size > kMaxBank) return 0;
  memory.reset();
  uint8_t* heap = memory.block(kHeap);
  KXmemInit(0, heap, heap + kHeap);
  const uint32_t n = uint32_t((size + 31) & ~size_t(31));
  const u16 handle = KXmemAlloc(n != 0 ? n : 32, 32);
  if (handle == 0) return 0;
  auto* bank = static_cast<uint8_t*>(KXmemLock(handle));
  // The product reads the whole block, which may be larger than asked for: the zone after
  // the block, not after the bytes, is poisoned.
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
    for (uint32_t i = 0; i < count; ++i)
      read_through_the_log(id << 20 | (doredo::load_be32(bank + 16 + 8 * i) & 0xFFFFF));
    read_through_the_log(id << 20 | 0xFFFFF);
    KXmsgClose(group);
  }
  ASAN_UNPOISON_MEMORY_REGION(after, kRedZone);
  return 0;
}
