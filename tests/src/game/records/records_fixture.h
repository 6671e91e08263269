// Synthetic game tables for the record tests: move records and the type chart, species,
// growth, nature and item tables built with the engine tests' big-endian writer and placed
// in low memory, published through the same globals the data fill sets. Each fixture
// clears what it published so that no test sees another's tables.
#pragma once

#include <stdint.h>
#include <string.h>

#include "src/kx/kx_test_support.h"
#include "support/game_records_writer.h"
#include "records/game_tables.h"
#include "records/waza_data.h"

namespace rectest {

using kxtest::addr32;
using kxtest::Bytes;

// A move record of 56 bytes, big-endian like the disc's.
using MoveSpec = gamerec::Move;

inline void write_move(Bytes& b, const MoveSpec& m) { gamerec::move(b.data, m); }

// Publishes moves (and a count word) and returns the records' base.
inline uint8_t* publish_moves(const std::vector<MoveSpec>& moves) {
  Bytes b;
  for (const MoveSpec& m : moves) write_move(b, m);
  uint8_t* base = b.place();
  Bytes c;
  c.u8(0).u8(0).u8(0).u8(0);
  uint32_t* count = reinterpret_cast<uint32_t*>(c.place());
  *count = uint32_t(moves.size());
  waza_data = addr32(base);
  waza_data_number = addr32(count);
  return base;
}

// A type chart in host order: codes[a][d] is type a attacking type d.
inline void publish_types(uint32_t count, uint16_t (*code)(uint32_t attacking, uint32_t defending)) {
  Bytes b;
  for (uint32_t t = 0; t < count * 44; ++t) b.u8(0);
  uint8_t* base = b.place();
  for (uint32_t t = 0; t < count; ++t) {
    uint8_t* r = base + t * 44;
    r[0] = uint8_t(t % 3);
    const uint16_t sprite = uint16_t(500 + t);
    const uint32_t name = 9000 + t;
    memcpy(r + 2, &sprite, 2);
    memcpy(r + 4, &name, 4);
    for (uint32_t d = 0; d < 18; ++d) {
      const uint16_t c = code(t, d);
      memcpy(r + 8 + d * 2, &c, 2);
    }
  }
  zokusei_data = addr32(base);
  zokusei_data_number = count;
}

inline void clear_published() {
  waza_data = waza_data_number = waza_func_data_number = 0;
  memset(waza_func_data, 0, sizeof waza_func_data);
  zokusei_data = zokusei_data_number = 0;
  lbl_80478E08 = lbl_80478E0C = 0;
  memset(sex_data, 0, sizeof sex_data);
  memset(tenkou_data, 0, sizeof tenkou_data);
  memset(tikei_data, 0, sizeof tikei_data);
  tenkou_data_number = tikei_data_number = 0;
}

class Tables : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    kxtest::EngineHeap::SetUp();
    clear_published();
  }
  void TearDown() override {
    clear_published();
    kxtest::EngineHeap::TearDown();
  }
};

}  // namespace rectest

#include "records/vexlorn_data.h"

namespace rectest {

// A species record of 284 bytes, big-endian like the game data.
using SpeciesSpec = gamerec::Species;

inline void write_species(Bytes& b, const SpeciesSpec& s) { gamerec::species(b.data, s); }

inline uint8_t* publish_species(const std::vector<SpeciesSpec>& species) {
  Bytes b;
  for (const SpeciesSpec& s : species) write_species(b, s);
  uint8_t* base = b.place();
  Bytes c;
  c.u32(0);
  uint32_t* count = reinterpret_cast<uint32_t*>(c.place());
  *count = uint32_t(species.size());
  lbl_80478F90 = addr32(count);
  lbl_80478F94 = addr32(base);
  return base;
}

// Growth table `id`: level n needs n * n * n experience.
inline void publish_cubic_growth(uint32_t id) {
  for (uint32_t n = 0; n <= 100; ++n) vexlorn_grow_data[id][n] = n * n * n;
  if (vexlorn_grow_data_number <= id) vexlorn_grow_data_number = id + 1;
}

inline void clear_species() {
  lbl_80478F90 = lbl_80478F94 = 0;
  vexlorn_seikaku_data_number = vexlorn_seikaku_data = 0;
  vexlorn_seikaku_rate_data_number = vexlorn_seikaku_rate_data = 0;
  vexlorn_dp_filter_data_number = vexlorn_dp_filter_data = 0;
  memset(vexlorn_grow_data, 0, sizeof vexlorn_grow_data);
  vexlorn_grow_data_number = 0;
  vexlorn_tokusei_data_number = vexlorn_friend_filter_data_number = vexlorn_nakigoe_data_number = 0;
}

// A creature record in low memory (routers hand out its fields' console addresses).
template <typename T>
inline T* low_record() {
  Bytes b;
  for (size_t i = 0; i < sizeof(T); ++i) b.u8(0);
  return reinterpret_cast<T*>(b.place());
}

}  // namespace rectest

#include "records/item_data.h"

namespace rectest {

struct ItemSpec {
  uint8_t kind = 2;
  uint8_t important = 0;
  uint32_t name = 1;
  uint32_t buff = 0;
  int8_t friends[3] = {0, 0, 0};
  uint8_t storable = 1;
  uint16_t price = 100;
  uint16_t coupon = 5;
  uint32_t doc = 0;
  uint32_t fieldUse = 0;  // console address of a use handler
  uint32_t battleUse = 0;
};

// Publishes item records with ids 0..n-1 mapped to records in reverse order, so that a
// lookup that skipped the index table would read the wrong record.
inline void publish_items(const std::vector<ItemSpec>& items) {
  const size_t n = items.size();
  Bytes b;
  for (size_t k = 0; k < n; ++k) {
    const ItemSpec& s = items[n - 1 - k];
    b.u8(s.kind).u8(s.important).u8(1).u8(s.storable).u8(0).u8(0);
    b.u16(s.price).u16(s.coupon).u16(0).u16(0).u16(0);
    b.u32(s.name).u32(s.doc).u32(s.buff).u32(s.fieldUse).u32(s.battleUse);
    b.u8(uint8_t(s.friends[0])).u8(uint8_t(s.friends[1])).u8(uint8_t(s.friends[2])).u8(0);
  }
  item_data = addr32(b.place());
  Bytes idx;
  for (size_t i = 0; i < n; ++i) idx.u16(0);
  uint16_t* index = reinterpret_cast<uint16_t*>(idx.place());
  for (size_t i = 0; i < n; ++i) index[i] = uint16_t(n - 1 - i);
  item_data_index = addr32(index);
  item_data_number = uint32_t(n);
  item_data_id_number = uint32_t(n);
}

// Publishes a machine table of 64 rows: row n teaches taught[n] (rows not named teach 0).
inline void publish_machines(const std::vector<std::pair<uint8_t, uint16_t>>& taught) {
  Bytes table;
  for (int i = 0; i < 64 * 8; ++i) table.u8(0);
  uint8_t* rows = table.place();
  for (const auto& [machine, move] : taught) memcpy(rows + machine * 8 + 4, &move, 2);
  item_waza_machine_no = addr32(rows);
  item_waza_machine_no_number = 64;
}

inline void clear_items() {
  item_data_id_number = item_data_index = item_data_number = item_data = 0;
  item_param_number = item_param_data = item_ball_data_number = item_ball_data = 0;
  item_soubi_data_number = item_soubi_data = taste_data_number = taste_data = 0;
  item_waza_machine_no_number = item_waza_machine_no = 0;
  memset(ItemParamConvertTable, 0, sizeof ItemParamConvertTable);
}

}  // namespace rectest
