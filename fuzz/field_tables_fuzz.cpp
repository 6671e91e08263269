// Five readers of the field's game-data tables from random bytes: the walking reward's draw
// (a count word and its weighted item rows, as the game data publishes them), the room
// entry's hero place (a room record's position list: the slot word, the list's count and
// entries addresses, the count and its 16-byte entries, as the game data's fill lays them
// out), the room's camera list and its blend (the same slot and list shape, 24-byte points)
// the face table's lookup (a count and its 8-byte entries) and the room table's lookup by id
// (76-byte records, as many as the fill lays). Whatever the bytes, a reader must stay inside
// what it was handed.
//
// Input: one byte choosing the reader (its value modulo 5), then for the reward a big-endian
// row count and the rows (zeros past the bytes, as many as the count says); for the entry a
// big-endian entry index, then the entries (16 bytes each), their count being as many as the
// bytes hold; for the camera list a big-endian point count, the target point (three floats)
// and the points (zeros past the bytes, as many as the count says, up to the list's bound:
// past it the load must refuse the list before it reads a point); for the faces a big-endian
// face index and count and the entries (zeros past the bytes); for the rooms a big-endian
// room id, then the records, as many whole ones as the bytes hold. Every table lies in low
// memory, in a block of its own exact size.
#include <stdint.h>
#include <string.h>

#include "doredo/byte_order.hpp"
#include "field/camera_list.h"
#include "field/event_tool.h"
#include "field/floor.h"
#include "fuzz_low_memory.h"

namespace {

vaskfuzz::LowMemory& memory() {
  static vaskfuzz::LowMemory m;
  return m;
}

// The most rows the draw reads before it refuses a table, and the most points a room's
// camera list loads.
constexpr uint32_t kRewardRowsMax = 4096;
constexpr uint32_t kCameraPointsMax = 1024;
// The most face entries laid for the lookup (its count word may say more: the lookup reads
// one entry below its count, and the fill lays as many as the count says).
constexpr uint32_t kFacesMax = 4096;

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

// A room record whose camera-list slot leads to the list, the count and the points.
void camera(vaskfuzz::LowMemory& m, const uint8_t* data, size_t size) {
  if (size < 16) return;
  const uint32_t n = doredo::load_be32(data);
  KXvec target;
  memcpy(&target, data + 4, sizeof target);
  const uint8_t* bytes = data + 16;
  const size_t left = size - 16;
  const size_t held = n <= kCameraPointsMax ? size_t(n) * 24 : 0;
  uint8_t* points = m.block(held, 4);
  uint8_t* count = m.block(4, 4);
  uint8_t* list = m.block(8, 4);
  uint8_t* slot = m.block(4, 4);
  uint8_t* record = m.block(0x4C, 4);
  if (points == nullptr || count == nullptr || list == nullptr || slot == nullptr || record == nullptr) return;
  memcpy(points, bytes, held < left ? held : left);
  doredo::store_be32(count, n);
  doredo::store_be32(list, address(count));
  doredo::store_be32(list + 4, address(points));
  const uint32_t at = address(list);
  memcpy(slot, &at, 4);
  doredo::store_be32(record + 0x1C, address(slot));
  fieldCameraLoadList(reinterpret_cast<const FloorData*>(record));
  f32 height = 0.0f, distance = 0.0f, rotY = 0.0f;
  if (fn_801174C4() != 0) floorUpdateFieldCamera(&target, &height, &distance, &rotY);
  fn_80117154();
}

// The face table the common module publishes: its count and its entries, one looked up.
void faces(vaskfuzz::LowMemory& m, const uint8_t* data, size_t size) {
  if (size < 8) return;
  const uint16_t face = uint16_t(doredo::load_be32(data));
  const uint32_t n = doredo::load_be32(data + 4);
  const size_t held = n <= kFacesMax ? size_t(n) * 8 : 0;
  uint8_t* count = m.block(4, 4);
  uint8_t* entries = m.block(held, 4);
  if (count == nullptr || entries == nullptr) return;
  memcpy(count, &n, 4);
  memcpy(entries, data + 8, held < size - 8 ? held : size - 8);
  lbl_80478E70 = reinterpret_cast<const u32*>(count);
  lbl_80478E74 = n <= kFacesMax ? entries : nullptr;
  fn_8010C388(face);
  lbl_80478E70 = nullptr;
  lbl_80478E74 = nullptr;
}

// The room table the start-up hands the room system: its records, one looked up by id.
void rooms(vaskfuzz::LowMemory& m, const uint8_t* data, size_t size) {
  if (size < 4) return;
  const uint32_t id = doredo::load_be32(data);
  const uint32_t count = uint32_t((size - 4) / 0x4C);
  uint8_t* records = m.block(size_t(count) * 0x4C, 4, data + 4);
  if (records == nullptr) return;
  fn_800FF81C(records, count);
  pc_floor_room_find(id);
  fn_800FF81C(nullptr, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  vaskfuzz::LowMemory& m = memory();
  m.reset();
  switch (data[0] % 5) {
    case 0: reward(m, data + 1, size - 1); break;
    case 1: entry(m, data + 1, size - 1); break;
    case 2: camera(m, data + 1, size - 1); break;
    case 3: faces(m, data + 1, size - 1); break;
    default: rooms(m, data + 1, size - 1); break;
  }
  return 0;
}
