// Two readers of the field's game-data tables from random bytes: the walking reward's draw
// (a count word and its weighted item rows, as the game data publishes them) and the room
// entry's hero place (a room record's position list: the slot word, the list's count and
// entries addresses, the count and its 16-byte entries, as the game data's fill lays them
// out). Whatever the bytes, a reader must stay inside what it was handed.
//
// Input: one byte choosing the reader, then for the reward a big-endian row count and the
// rows (zeros past the bytes, as many as the count says); for the entry a big-endian entry index, then the entries (16 bytes each), their
// count being as many as the bytes hold. Every table lies in low memory, in a block of its
// own exact size.
#include <stdint.h>
#include <string.h>

#include "doredo/byte_order.hpp"
#include "field/event_tool.h"
#include "field/floor.h"
#include "fuzz_low_memory.h"

namespace {

vaskfuzz::LowMemory& memory() {
  static vaskfuzz::LowMemory m;
  return m;
}

// The most rows the draw reads before it refuses a table.
constexpr uint32_t kRewardRowsMax = 4096;

uint32_t address(const void* p) { return vaskfuzz::LowMemory::address(p); }

void reward(vaskfuzz::LowMemory& m, const uint8_t* data, size_t size) {
  if (size < 4) return;
  // The game data publishes the rows with their count: the rows' block holds what the count
  // says, from the input's bytes and zeros past them, up to the draw's own bound (past it
  // the draw must refuse the table before it reads a row).
  const uint32_t n = doredo::load_be32(data);
  const size_t held = n <= kRewardRowsMax ? size_t(n) * 4 : 0;
  uint8_t* count = m.block(4, 4, data);
  uint8_t* rows = m.block(held, 4);
  if (count == nullptr || rows == nullptr) return;
  memcpy(rows, data + 4, held < size - 4 ? held : size - 4);
  lbl_80478EB0 = address(count);
  lbl_80478EB4 = address(rows);
  pc_etctool_draw_reward();
  lbl_80478EB0 = lbl_80478EB4 = 0;
}

void entry(vaskfuzz::LowMemory& m, const uint8_t* data, size_t size) {
  if (size < 4) return;
  const uint32_t index = doredo::load_be32(data);
  const uint32_t count = uint32_t((size - 4) / 16);
  uint8_t* entries = m.block(count * 16, 4, data + 4);
  uint8_t* header = m.block(4, 4);
  uint8_t* list = m.block(8, 4);
  uint8_t* slot = m.block(4, 4);
  uint8_t* record = m.block(0x4C, 4);
  if (entries == nullptr || header == nullptr || list == nullptr || slot == nullptr || record == nullptr) return;
  doredo::store_be32(header, count);
  doredo::store_be32(list, address(header));
  doredo::store_be32(list + 4, address(entries));
  const uint32_t at = address(list);
  memcpy(slot, &at, 4);
  doredo::store_be32(record + 0x18, address(slot));
  _floorChangeInfo.useEntryList = 1;
  _floorChangeInfo.nextPosIndex = index;
  floorResolveEntryPosition(reinterpret_cast<const FloorData*>(record), 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  vaskfuzz::LowMemory& m = memory();
  m.reset();
  if (data[0] & 1) entry(m, data + 1, size - 1);
  else reward(m, data + 1, size - 1);
  return 0;
}
