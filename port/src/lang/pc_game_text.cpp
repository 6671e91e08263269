// The port's own message texts: keys from 0xFFF00000 that no bank of the game holds, whose
// texts the port's screens set and the game's message functions print and measure like
// their own. The texts live in low memory as the game reads its banks (big-endian 16-bit
// letters ended by a 0), each with a message group for its font.
#include <stdio.h>
#include <string.h>

#include <map>
#include <mutex>
#include <vector>

#include <SDL3/SDL_stdinc.h>

#include "doredo/byte_order.hpp"
#include "pc_lang.h"
#include "pc_lowmem.h"
#include "pc_text_standin.h"

namespace {

constexpr uint32_t kOwnFirst = 0xFFF00000u;
constexpr uint32_t kFontGroupFirst = 0xF0000000u;
constexpr int kFontGroups = 8;
constexpr size_t kMaxLetters = 8192;  // a longer text is cut
// A message group's record as the game reads it: the group id (big-endian) at 0 and the
// font at byte 3; the store's groups hold no entries.
constexpr size_t kGroupBytes = 32;

struct OwnText {
  uint16_t* letters = nullptr;  // low memory, big-endian, 0 ended
  size_t capacity = 0;  // letters the buffer holds, the end included
  uint32_t font = 0;
  bool wait = false;
};

std::mutex s_lock;
std::map<uint32_t, OwnText> s_texts;
MessageGroup* s_groups[kFontGroups] = {};
MessageGroup* (*s_finder)(u32) = nullptr;
const u16* (*s_previous)(u32, MessageGroup**) = nullptr;
bool s_started = false;

std::mutex s_group_lock;

// The store's group with font n, made on first use.
MessageGroup* font_group(int n) {
  std::lock_guard<std::mutex> lock(s_group_lock);
  if (s_groups[n] == nullptr) {
    auto* g = static_cast<uint8_t*>(pc_lowmem_alloc(kGroupBytes));
    if (g == nullptr) return nullptr;
    doredo::store_be16(g, uint16_t(kOwnFirst >> 20));
    g[3] = uint8_t(n);
    s_groups[n] = reinterpret_cast<MessageGroup*>(g);
  }
  return s_groups[n];
}

std::vector<uint16_t> letters_of(const char* utf8) {
  std::vector<uint16_t> out;
  if (utf8 == nullptr) return out;
  const char* p = utf8;
  size_t left = strlen(utf8);
  while (left > 0 && out.size() < kMaxLetters) {
    Uint32 cp = SDL_StepUTF8(&p, &left);
    if (cp == 0) break;
    // 0xFFFF opens a control code in the game's texts; a letter never may.
    uint16_t code = 0xFFFD;
    if (cp < 0xFFFF) {
      code = uint16_t(cp);
    } else if (cp > 0xFFFF) {
      code = pc_text_standin(cp);
      if (code == 0) code = 0xFFFD;
    }
    out.push_back(code);
  }
  return out;
}

const u16* own_or_previous(u32 key, MessageGroup** group) {
  if (const uint16_t* text = pc_game_text_own(key, group)) return text;
  return s_previous != nullptr ? s_previous(key, group) : nullptr;
}

int set_own(uint32_t key, const char* utf8, uint32_t font, bool wait) {
  if (key < kOwnFirst) {
    fprintf(stderr, "[text] own text for key 0x%08X refused: the port's keys begin at 0x%08X\n", unsigned(key),
            unsigned(kOwnFirst));
    return 0;
  }
  const std::vector<uint16_t> letters = letters_of(utf8);
  std::lock_guard<std::mutex> lock(s_lock);
  OwnText& t = s_texts[key];
  if (letters.size() + 1 > t.capacity) {
    // The old buffer may still be printing; it stays where it is.
    size_t capacity = 32;
    while (capacity < letters.size() + 1) capacity *= 2;
    auto* buffer = static_cast<uint16_t*>(pc_lowmem_alloc(capacity * 2));
    if (buffer == nullptr) {
      fprintf(stderr, "[text] own text for key 0x%08X not stored: no low memory for %zu letters\n", unsigned(key),
              letters.size());
      if (t.letters == nullptr) s_texts.erase(key);
      return 0;
    }
    t.letters = buffer;
    t.capacity = capacity;
  }
  for (size_t i = 0; i < letters.size(); ++i) doredo::store_be16(&t.letters[i], letters[i]);
  t.letters[letters.size()] = 0;
  t.font = font;
  t.wait = wait;
  return 1;
}

}  // namespace

extern "C" {

void pc_game_text_start(void) {
  if (s_started) return;
  s_started = true;
  s_previous = VaskHook_MessageExtra;
  VaskHook_MessageExtra = own_or_previous;
  pc_word_pictures_start();
  pc_region_text_start();
  pc_lang_files_apply();
}

const uint16_t* pc_game_text_own(uint32_t key, MessageGroup** group) {
  if (key < kOwnFirst) return nullptr;
  uint32_t font = 0;
  const uint16_t* text = nullptr;
  {
    std::lock_guard<std::mutex> lock(s_lock);
    const auto it = s_texts.find(key);
    if (it == s_texts.end()) return nullptr;
    text = it->second.letters;
    font = it->second.font;
  }
  if (group != nullptr) {
    MessageGroup* g = nullptr;
    if (font >= kFontGroupFirst && font < kFontGroupFirst + kFontGroups) {
      g = font_group(int(font - kFontGroupFirst));
    } else if (font != 0 && s_finder != nullptr) {
      g = s_finder(font);
    }
    *group = g != nullptr ? g : font_group(0);
  }
  return text;
}

int pc_game_text_set_own(uint32_t key, const char* utf8, uint32_t font_reference) {
  return set_own(key, utf8, font_reference, false);
}

int pc_game_text_set_own_wait(uint32_t key, const char* utf8, uint32_t font_reference) {
  return set_own(key, utf8, font_reference, true);
}

int pc_game_text_own_waits(uint32_t key) {
  std::lock_guard<std::mutex> lock(s_lock);
  const auto it = s_texts.find(key);
  return it != s_texts.end() && it->second.wait ? 1 : 0;
}

void pc_game_text_set_group_finder(MessageGroup* (*finder)(u32)) { s_finder = finder; }

void pc_game_text_reset(void) {
  pc_region_text_reset();
  std::lock_guard<std::mutex> lock(s_lock);
  s_texts.clear();
  if (s_started && VaskHook_MessageExtra == own_or_previous) VaskHook_MessageExtra = s_previous;
  s_started = false;
  s_previous = nullptr;
  s_finder = nullptr;
}

}  // extern "C"
