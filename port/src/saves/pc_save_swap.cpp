// The field table is made once from the section layouts of the save body rather than kept
// as a list of numbers: each layout below is the record as its owner defines it, placed at
// its section's offset; the card id
// and save random of the game-data record, and the scanned-card and extra-ribbon sections,
// have none by design.
#include "vask/bridge/saves.h"

#include <algorithm>
#include <vector>

namespace {

using Table = std::vector<PcSaveSwapField>;

void add(Table& t, uint32_t offset, uint32_t width) { t.push_back(PcSaveSwapField{offset, width}); }

// A 16-byte condition slot: id, causing creature, buffer value, id buffer.
void condition_slot(Table& t, uint32_t at) {
  add(t, at + 0, 2);
  add(t, at + 2, 2);
  add(t, at + 8, 4);
  add(t, at + 12, 2);
}

// The 312-byte creature record; names, byte fields and the reserved tail stay as they are.
void creature(Table& t, uint32_t at) {
  add(t, at + 0, 2);  // species
  add(t, at + 4, 4);  // personality
  add(t, at + 12, 2);  // catch room
  add(t, at + 20, 4);  // trainer id
  add(t, at + 92, 4);  // experience
  condition_slot(t, at + 100);
  add(t, at + 116, 4);  // spare condition word
  for (uint32_t i = 0; i < 4; ++i) add(t, at + 120 + i * 4, 2);  // move ids
  add(t, at + 136, 2);  // held item
  add(t, at + 138, 2);  // HP
  for (uint32_t i = 0; i < 18; ++i) add(t, at + 140 + i * 2, 2);  // stats, effort, individual values
  add(t, at + 176, 2);  // friendship
  add(t, at + 210, 2);
  add(t, at + 212, 2);
  add(t, at + 214, 2);  // trainer creature id
  add(t, at + 216, 2);  // dark creature id
  add(t, at + 220, 4);  // dark points
  add(t, at + 224, 4);  // pooled experience
  add(t, at + 228, 2);  // pooled friendship
  condition_slot(t, at + 232);
  add(t, at + 248, 4);  // event flag
}

void item_slots(Table& t, uint32_t at, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    add(t, at + i * 4, 2);
    add(t, at + i * 4 + 2, 2);
  }
}

// The 2,840-byte hero record: trainer id, party, the seven pockets, money and coupons, the
// partner's pocket; the names and byte fields stay.
void hero(Table& t, uint32_t at) {
  add(t, at + 44, 4);
  for (uint32_t i = 0; i < 6; ++i) creature(t, at + 48 + i * 312);
  item_slots(t, at + 1920, 20 + 43 + 16 + 64 + 46 + 3);
  for (uint32_t i = 0; i < 3; ++i) add(t, at + 2692 + i * 4, 4);
  item_slots(t, at + 2714, 10);
}

// A battle-mode trainer record (5,728 bytes): its own words, then the registered hero and
// its battle copy.
void battle_trainer(Table& t, uint32_t at) {
  add(t, at + 0, 2);  // trainer data id
  add(t, at + 2, 2);  // battle player id
  for (uint32_t i = 0; i < 10; ++i) add(t, at + 4 + i * 4, 4);  // kind, entry order, count, device, slot
  hero(t, at + 44);
  hero(t, at + 2884);
}

Table build() {
  Table t;
  // Game-data record: save count, floor, play time, previous floor.
  for (uint32_t at : {16u, 28u, 32u, 36u}) add(t, at, 4);
  hero(t, 112);
  // PC storage: three boxes of 30 creatures, then the item box.
  const uint32_t pc = 2952;
  for (uint32_t b = 0; b < 3; ++b) {
    for (uint32_t i = 0; i < 30; ++i) creature(t, pc + b * 9380 + 20 + i * 312);
  }
  item_slots(t, pc + 28140, 235);
  // Mailbox: the mail ids and their count (the mailbox counter stays in host order).
  for (uint32_t i = 0; i < 512 + 1; ++i) add(t, 32032 + i * 2, 2);
  // Strategy memo: the count, then species, trainer id and personality of each entry.
  const uint32_t memo = 33448;
  add(t, memo, 2);
  for (uint32_t i = 0; i < 500; ++i) {
    add(t, memo + 4 + i * 12, 2);
    add(t, memo + 8 + i * 12, 4);
    add(t, memo + 12 + i * 12, 4);
  }
  // Day care: step value, heart gauge, the creature.
  const uint32_t care = 33128;
  add(t, care + 2, 2);
  add(t, care + 4, 4);
  creature(t, care + 8);
  // Battle-mode record: the header words and the last result, four trainers, the run's
  // coupons, four registered trainers and the player's own, the resume copy of the header
  // and the hero's position; of the rule records (big-endian like the game data) only the
  // minimum creature count of the player's three rules is held in host order.
  const uint32_t bz = 58344;
  for (uint32_t i = 0; i < 7; ++i) add(t, bz + i * 4, 4);
  add(t, bz + 32, 4);
  for (uint32_t i = 0; i < 4; ++i) battle_trainer(t, bz + 36 + i * 5728);
  add(t, bz + 22948, 4);
  for (uint32_t i = 0; i < 5; ++i) battle_trainer(t, bz + 22952 + i * 5728);
  for (uint32_t i = 0; i < 7; ++i) add(t, bz + 51596 + i * 4, 4);
  for (uint32_t i = 0; i < 12; ++i) add(t, bz + 51624 + 4 + i * 4, 4);  // room, floor, position, turn, flags
  for (uint32_t i = 3; i < 6; ++i) add(t, bz + 51676 + i * 84 + 6, 2);
  // Dark creatures: the meeting counter, the state records (walk steps, personality,
  // origin) and the save entries (species shown, active index, dark-point start); the
  // trainer names are game text.
  const uint32_t dark = 110612;
  add(t, dark, 4);
  for (uint32_t i = 0; i < 97; ++i) {
    add(t, dark + 4 + i * 12 + 2, 2);
    add(t, dark + 4 + i * 12 + 4, 4);
    add(t, dark + 4 + i * 12 + 8, 4);
  }
  for (uint32_t i = 0; i < 97; ++i) {
    add(t, dark + 1168 + i * 24 + 16, 2);
    add(t, dark + 1168 + i * 24 + 20, 2);
    add(t, dark + 1168 + i * 24 + 22, 2);
  }
  // The three story-flag buffers, every word.
  for (uint32_t i = 0; i < 8 + 32 + 384; ++i) add(t, 114108 + i * 4, 4);
  std::sort(t.begin(), t.end(), [](const PcSaveSwapField& a, const PcSaveSwapField& b) { return a.offset < b.offset; });
  return t;
}

const Table& table() {
  static const Table t = build();
  return t;
}

}  // namespace

extern "C" {

const PcSaveSwapField* pc_save_swap_table(size_t* count) {
  if (count != nullptr) *count = table().size();
  return table().data();
}

void pc_save_swap_fields(void* body) {
  if (body == nullptr) return;
  uint8_t* b = static_cast<uint8_t*>(body);
  for (const PcSaveSwapField& f : table()) {
    uint8_t* p = b + f.offset;
    if (f.width == 2) {
      std::swap(p[0], p[1]);
    } else {
      std::swap(p[0], p[3]);
      std::swap(p[1], p[2]);
    }
  }
}

}  // extern "C"
