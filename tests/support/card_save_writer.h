// Card save files and GCI files of the game made with the game's own save writer (the card
// save module's header region, empty slot starts and slot preparation), from a body the
// test describes: the hero's name, play time, room, save count and story flags. For the
// tests of the port's save slots, which link the game.
#pragma once

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "doredo/byte_order.hpp"
#include "records/card_save.h"
#include "records/savedata.h"

namespace cardsavew {

struct Save {
  std::u16string trainer = u"Wes";
  float play_seconds = 3725.0f;
  uint32_t floor_id = 0x0104;
  int32_t counter = 1;
  uint32_t story_word0 = 0;  // the first story-flag word
};

// Body offsets the port reads, in host order before the writer swaps the body.
constexpr uint32_t kSaveCount = 16, kFloorId = 28, kPlayTime = 32, kHeroName = 112, kStoryFlags = 114268;

inline void fill_body(uint8_t* body, const Save& s) {
  memcpy(body + kSaveCount, &s.counter, 4);
  memcpy(body + kFloorId, &s.floor_id, 4);
  memcpy(body + kPlayTime, &s.play_seconds, 4);
  for (size_t i = 0; i < s.trainer.size() && i < 10; ++i) doredo::store_be16(body + kHeroName + i * 2, s.trainer[i]);
  memcpy(body + kStoryFlags, &s.story_word0, 4);
}

// The card save file (0x60000 bytes) with the save bodies (host order, as the game keeps
// its current save) in slots 0, 1 and 2, with their save counters; slots without one start
// empty.
inline std::vector<uint8_t> card_file_of(const std::vector<std::vector<uint8_t>>& bodies,
                                         const std::vector<int32_t>& counters) {
  std::vector<uint8_t> file(CARD_SAVE_FILE_SIZE, 0);
  card_save::build_header_region(file.data(), nullptr, nullptr);
  for (int i = 0; i < CARD_SAVE_SLOT_COUNT; ++i) {
    uint8_t* slot = file.data() + CARD_SAVE_HEADER_REGION + i * CARD_SAVE_SLOT_SIZE;
    if (size_t(i) >= bodies.size()) {
      card_save::build_empty_slot_start(slot);
      continue;
    }
    std::vector<uint8_t> image(CARD_SAVE_SLOT_SIZE, 0);
    const std::vector<uint8_t>& body = bodies[size_t(i)];
    memcpy(image.data() + CARD_SAVE_BODY_OFFSET, body.data(), std::min<size_t>(body.size(), SAVEDATA_SIZE));
    card_save::prepare_slot(image.data(), counters[size_t(i)], 0, 4);
    memcpy(slot, image.data(), CARD_SAVE_SLOT_SIZE);
  }
  return file;
}

// The card save file with the saves described in slots 0, 1 and 2.
inline std::vector<uint8_t> card_file(const std::vector<Save>& saves) {
  std::vector<std::vector<uint8_t>> bodies;
  std::vector<int32_t> counters;
  for (const Save& s : saves) {
    bodies.emplace_back(SAVEDATA_SIZE, 0);
    fill_body(bodies.back().data(), s);
    counters.push_back(s.counter);
  }
  return card_file_of(bodies, counters);
}

// A GCI file: the 64-byte entry (big-endian) and the data.
inline std::vector<uint8_t> gci(const std::vector<uint8_t>& data, const char* game = "RQ4E",
                                const char* name = "vexlorn_brekkaton", uint32_t card_time = 0x2C000000) {
  std::vector<uint8_t> out(64 + data.size(), 0);
  memcpy(out.data(), game, 4);
  memcpy(out.data() + 4, "01", 2);
  out[7] = 2;
  strncpy(reinterpret_cast<char*>(out.data()) + 8, name, 32);
  doredo::store_be32(out.data() + 40, card_time);
  doredo::store_be16(out.data() + 56, uint16_t(data.size() / 8192));
  if (!data.empty()) memcpy(out.data() + 64, data.data(), data.size());
  return out;
}

inline std::vector<uint8_t> save_gci(const std::vector<Save>& saves, const char* game = "RQ4E") {
  return gci(card_file(saves), game);
}

// The GCI's name as the card layer gives it.
inline std::string gci_name(const char* game = "RQ4E") { return std::string("01-") + game + "-vexlorn_brekkaton.gci"; }

}  // namespace cardsavew
