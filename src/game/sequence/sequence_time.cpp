// Time types by part and slot group, and the size factors.
#include "sequence/sequence_time.h"

namespace seq {

// A slot outside the two listed groups counts as attack, negative numbers included.
SlotGroup slot_group(int32_t slot) {
  if (slot >= 8 && slot <= 10) return SlotGroup::damage;
  if (slot == 0 || slot == 11 || slot == 16) return SlotGroup::neutral;
  return SlotGroup::attack;
}

namespace {

constexpr const char* kDamageForAttack = "wazaSequenceSysGetWazaTime: requesting damage time for attack waza type!\n";
constexpr const char* kAttackForDamage = "wazaSequenceSysGetWazaTime: requesting attack time for damage waza type!\n";
constexpr const char* kDataError = "wazaSequenceSysGetWazaTime: DATA ERROR - attack waza triggers damage animation!\n";
constexpr const char* kBadPart = "wazaSequenceSysGetWazaTime: invalid value for waza_type!\n";
constexpr const char* kBadPoint = "wazaSequenceSysGetWazaTime: invalid value for pointName!\n";

// The key index of types 1 to 6 per row; a flag of 1 marks (A), 2 marks (B).
struct Row {
  // Both arrays are indexed by type minus 1. In kAttack1, type 2 reads keys[3], and type 5 reads
  // keys[0] with note 1.
  int8_t key[6];
  int8_t note[6];
};
constexpr Row kNeutral1 = {{1, 1, 0, 0, 0, 1}, {0, 0, 0, 0, 1, 0}};
constexpr Row kAttack1 = {{2, 3, 0, 1, 0, 3}, {0, 0, 0, 0, 1, 0}};
constexpr Row kDamage2 = {{1, 2, 0, 0, 0, 2}, {0, 0, 2, 2, 0, 0}};
constexpr Row kNeutral2 = {{1, 1, 0, 0, 0, 1}, {0, 0, 2, 2, 0, 0}};
constexpr Row kDamage34 = {{1, 2, 0, 0, 0, 2}, {}};
constexpr Row kNeutral34 = {{1, 1, 0, 0, 0, 1}, {}};
constexpr Row kAttack34 = {{2, 3, 0, 1, 0, 3}, {}};

}  // namespace

// Turns a point type into a time: one of the keys plus the start offset. The keys array needs at
// least four entries, as rows index up to 3. For part 1, slot 2, type 2, keys {10, 20, 30, 40} and
// offset 5, the row is kAttack1 and the result is 40 + 5 = 45.
int32_t waza_time(int32_t part, int32_t slot, const int32_t* keys, int32_t start_offset, uint32_t type,
                  const char** line) {
  *line = nullptr;
  if (type == 0) return start_offset;
  if (type == 7) return 0;
  if (type > 7) {
    *line = kBadPoint;
    return 0;
  }
  const SlotGroup g = slot_group(slot);
  const Row* row = nullptr;
  switch (part) {
    case 1: row = g == SlotGroup::neutral ? &kNeutral1 : g == SlotGroup::attack ? &kAttack1 : nullptr; break;
    case 2: row = g == SlotGroup::damage ? &kDamage2 : g == SlotGroup::neutral ? &kNeutral2 : nullptr; break;
    case 3:
    case 4: row = g == SlotGroup::damage ? &kDamage34 : g == SlotGroup::neutral ? &kNeutral34 : &kAttack34; break;
    default: *line = kBadPart; return 0;
  }
  // Reached by part 1 with a damage slot or part 2 with an attack slot; parts 3 and 4 have a row
  // for each group.
  if (row == nullptr) {
    *line = kDataError;
    return 0;
  }
  const int8_t note = row->note[type - 1];
  // A note is only a message for the caller: the time is still worked out and returned.
  if (note != 0) *line = note == 1 ? kDamageForAttack : kAttackForDamage;
  // Added as unsigned so that an overflow wraps instead of being undefined.
  return int32_t(uint32_t(keys[row->key[type - 1]]) + uint32_t(start_offset));
}

float size_scale(int32_t size_class) {
  switch (size_class) {
    case 1: return 1.3333f;
    case 2: return 2.0f;
    case 3: return 3.25f;
    case -1: return 0.75f;
    case -2: return 0.5f;
    default: return 1.0f;
  }
}

// The move's own factor multiplies the size factor. Move 196, part 1, size class 1 gives 1.3333 *
// 0.4, about 0.533; a move not listed keeps the size factor alone.
float effect_scale(int32_t size_class, uint32_t id, int32_t part) {
  float f = 1.0f;
  switch (id) {
    case 143: f = part == 2 ? 0.6f : 1.0f; break;
    case 177: f = 0.5f; break;
    case 196: f = part == 1 ? 0.4f : part == 2 ? 0.5f : 1.0f; break;
    case 250: f = part == 1 ? 0.625f : part == 2 ? 0.615f : 1.0f; break;
    case 281: f = 0.667f; break;
    case 307:
    case 315: f = part == 2 ? 0.667f : 1.0f; break;
    case 323: f = part == 2 ? 0.555f : 1.0f; break;
    case 329:
    case 354: f = part == 2 ? 0.714f : 1.0f; break;
    default: break;
  }
  return size_scale(size_class) * f;
}

}  // namespace seq
