// What the port's save slots list of a card save file: the facts of the save the card task
// would load; and the file with one more save, as the card task would write it, for the
// port's autosaves. The file comes from a folder the player fills, so everything is read
// from a copy within the file's own size, and the choice of slot is the card task's own.
#include <limits.h>
#include <math.h>
#include <string.h>

#include <vector>

#include "kx/kx_uses.h"
#include "records/card_save.h"

namespace {

// Save body offsets (host order after verification): the game-data record's save count,
// floor and play time, the hero's name (big-endian letters, as the messages read it) and
// the third flag buffer, the story flags.
constexpr u32 kSaveCount = 16;
constexpr u32 kFloorId = 28;
constexpr u32 kPlayTime = 32;
constexpr u32 kHeroName = 112;
constexpr u32 kStoryFlags = 114268;
static_assert(kStoryFlags + PC_SAVE_STORY_WORDS * 4 <= CARD_SAVE_BODY_SIZE, "the flags lie in the body");
static_assert(int(CARD_SAVE_FILE_SIZE) == int(PC_SAVE_FILE_SIZE), "one file size");

u32 slot_offset(int slot) { return CARD_SAVE_HEADER_REGION + u32(slot) * CARD_SAVE_SLOT_SIZE; }

void trainer_of(const u8* body, u16* out) {
  for (u32 i = 0; i < PC_SAVE_TRAINER_LETTERS; ++i) {
    const u16 code = kx_be16(body + kHeroName + i * 2);
    if (code == 0) break;
    out[i] = code;
  }
}

void facts_of(const u8* body, PcSaveFacts* out) {
  f32 seconds;
  memcpy(&seconds, body + kPlayTime, 4);
  if (isnan(seconds) || seconds <= 0.0f) {
    out->play_seconds = 0;
  } else {
    out->play_seconds = seconds >= 4294967295.0f ? 0xFFFFFFFFu : u32(seconds);
  }
  memcpy(&out->floor_id, body + kFloorId, 4);
  memcpy(&out->save_count, body + kSaveCount, 4);
  memcpy(out->story_flags, body + kStoryFlags, sizeof out->story_flags);
  trainer_of(body, out->trainer);
}

}  // namespace

extern "C" int cardSaveReadFacts(const void* file, size_t size, PcSaveFacts* out) {
  if (out == nullptr) return 0;
  memset(out, 0, sizeof *out);
  const u8* bytes = static_cast<const u8*>(file);
  if (size != CARD_SAVE_FILE_SIZE || bytes == nullptr) {
    // The game's save file of another size is a damaged one.
    out->has_save = 1;
    out->damaged = 1;
    return 0;
  }
  u8 copies[CARD_SAVE_SLOT_COUNT][CARD_SAVE_HEADER_COPY];
  for (int i = 0; i < CARD_SAVE_SLOT_COUNT; ++i) memcpy(copies[i], bytes + slot_offset(i), CARD_SAVE_HEADER_COPY);

  const BOOL legacy = s_mcLegacyPc;
  const BOOL loadedLegacy = s_mcLoadedLegacy;
  std::vector<u8> slot(CARD_SAVE_SLOT_SIZE);
  int result = 0;
  // Each failed slot drops out of the next choice, as it does in the card task.
  for (int round = 0; round < CARD_SAVE_SLOT_COUNT; ++round) {
    const card_save::SlotChoice choice = card_save::choose_newest(copies);
    if (choice.result != card_save::HeaderResult::ok) {
      out->has_save = 1;
      out->damaged = 1;
      break;
    }
    if (choice.slot < 0) break;
    out->has_save = 1;
    memcpy(slot.data(), bytes + slot_offset(choice.slot), CARD_SAVE_SLOT_SIZE);
    if (card_save::verify_slot(slot.data(), copies[choice.slot])) {
      facts_of(slot.data() + CARD_SAVE_BODY_OFFSET, out);
      result = out->damaged ? 0 : 1;
      break;
    }
    out->damaged = 1;
  }
  s_mcLegacyPc = legacy;
  s_mcLoadedLegacy = loadedLegacy;
  return result;
}

extern "C" int cardSaveMakeFile(const void* file, size_t size, const void* body, void* out) {
  const u8* bytes = static_cast<const u8*>(file);
  u8* made = static_cast<u8*>(out);
  if (bytes == nullptr || body == nullptr || made == nullptr || size != CARD_SAVE_FILE_SIZE) return 0;
  if (!card_save::header_region_ok(bytes)) return 0;
  u8 copies[CARD_SAVE_SLOT_COUNT][CARD_SAVE_HEADER_COPY];
  for (int i = 0; i < CARD_SAVE_SLOT_COUNT; ++i) memcpy(copies[i], bytes + slot_offset(i), CARD_SAVE_HEADER_COPY);
  const card_save::SlotChoice choice = card_save::choose_newest(copies);
  // A damaged or foreign file is the player's to keep: nothing is made over it, and a save
  // that could not go in above every counter would load as an older one.
  if (choice.result != card_save::HeaderResult::ok || choice.highest == INT_MAX) return 0;
  memcpy(made, bytes, CARD_SAVE_FILE_SIZE);
  // The next slot after the newest, with the next counter, as the card task saves.
  const int slot = choice.slot < 0 ? 0 : (choice.slot + 1) % CARD_SAVE_SLOT_COUNT;
  std::vector<u8> image(CARD_SAVE_SLOT_SIZE, 0);
  memcpy(image.data() + CARD_SAVE_BODY_OFFSET, body, CARD_SAVE_BODY_SIZE);
  card_save::prepare_slot(image.data(), choice.highest + 1, 0, 4);
  memcpy(made + slot_offset(slot), image.data(), CARD_SAVE_SLOT_SIZE);
  return 1;
}
