// The game's text language and what the language discs give it. At the regional texts'
// start the language is chosen for the run (the setting "game_language", English unless
// set, the UI's language when it says "auto": a language counts only when a kept language
// disc gives it) and one reader thread reads the kept discs; each language it finishes is published
// whole, so that the game thread and the letter tracers see a language complete or not at
// all. The game's messages then come in the chosen language where the disc has them.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "doredo/byte_order.hpp"
#include "pc_lang.h"
#include "pc_lang_files.h"
#include "pc_lowmem.h"
#include "pc_names.h"
#include "pc_region_data.h"
#include "pc_settings.h"
#include "pc_text.h"
#include "vask/bridge/game_ui.h"

namespace {

using pc_region::kLanguages;
using pc_region::Language;

// The languages as published: set once each, never changed or freed afterwards.
std::atomic<Language*> s_published[kLanguages];
std::mutex s_lock;  // the choice, the reader thread and the used letters
std::string s_chosen;
bool s_given[kLanguages] = {};  // a kept disc gives the language
std::thread s_reader;
const u16* (*s_previous_text)(u32, const u16*) = nullptr;
bool s_started = false;
// The letters some regional text uses, built on the first question (tracer threads ask).
std::mutex s_used_lock;
bool s_used_built = false;
std::unordered_set<uint16_t> s_used;

const Language* published(const char* code) {
  const int i = pc_region::language_index(code);
  return i < 0 ? nullptr : s_published[i].load(std::memory_order_acquire);
}

void* low_alloc(size_t size) { return pc_lowmem_alloc(size); }

// The word pictures: a menu sprite whose texture the chosen language's disc holds too is
// shown with that disc's texture. The game finds a sprite's texture by its id; the
// language's textures get ids of their own, which no table of the game uses, and the
// sprite a copy of its record naming that id.
constexpr u32 kOwnTextureFirst = 0xFFA00000u;
constexpr size_t kOwnTexturesMax = 4096;
constexpr size_t kSpriteRecord = 24;
// Recursive: a texture's load runs the game's code, which may ask for a resource again.
std::recursive_mutex s_pictures_lock;
const Language* s_pictures_of = nullptr;  // the language the maps below are of
std::unordered_map<u32, const pc_region::Entry*> s_texture_entries;  // by the game's texture id
std::unordered_map<u32, u32> s_own_texture;  // the game's id -> ours (0: none)
std::unordered_map<u32, void*> s_textures;  // ours -> the loaded texture
std::unordered_map<u32, u8*> s_sprites;  // by sprite id (null: the game's)
void* (*s_previous_sprite)(u32, void*) = nullptr;
void* (*s_previous_missing)(u32) = nullptr;
bool s_pictures_started = false;

// The texture id of ours standing for the game's texture, made on the first question: 0
// when the language's disc has no such texture or it does not load.
u32 own_texture_locked(const Language& lang, u32 texture) {
  if (const auto known = s_own_texture.find(texture); known != s_own_texture.end()) return known->second;
  u32 own = 0;
  const auto entry = s_texture_entries.find(texture);
  const PcGameUi& ui = pc_game_ui;
  if (entry != s_texture_entries.end() && ui.ready == 1 && ui.texture_load != nullptr &&
      s_textures.size() < kOwnTexturesMax) {
    std::vector<uint8_t> bytes;
    u8* copy = nullptr;
    void* loaded = nullptr;
    if (pc_region::read_entry(lang.disc, *entry->second, bytes) && !bytes.empty() &&
        (copy = static_cast<u8*>(pc_lowmem_alloc(bytes.size()))) != nullptr) {
      memcpy(copy, bytes.data(), bytes.size());
      loaded = ui.texture_load(copy, u32(bytes.size()));
    }
    if (loaded != nullptr) {
      own = kOwnTextureFirst + u32(s_textures.size());
      s_textures.emplace(own, loaded);
      printf("[lang] word pictures: the texture 0x%08X from %s\n", unsigned(texture), lang.disc.c_str());
    } else {
      fprintf(stderr, "[lang] word pictures: the texture 0x%08X of %s does not load: the game's own stays\n",
              unsigned(texture), lang.disc.c_str());
    }
  }
  s_own_texture.emplace(texture, own);
  return own;
}

u8* swapped_sprite(u32 id, const u8* record) {
  if (record == nullptr || ((doredo::load_be16(record) >> 12) & 3) != 1) return nullptr;  // no texture
  const Language* lang = published(pc_game_text_language());
  if (lang == nullptr) return nullptr;
  std::lock_guard<std::recursive_mutex> hold(s_pictures_lock);
  if (s_pictures_of != lang) {
    s_pictures_of = lang;
    s_texture_entries.clear();
    s_own_texture.clear();
    s_sprites.clear();
    for (const pc_region::Entry& e : lang->entries) {
      if (e.type == pc_region::kTextureType) s_texture_entries.emplace(e.id, &e);
    }
  }
  if (const auto known = s_sprites.find(id); known != s_sprites.end()) return known->second;
  const u32 own = own_texture_locked(*lang, doredo::load_be32(record + 16));
  u8* copy = own != 0 ? static_cast<u8*>(pc_lowmem_alloc(kSpriteRecord)) : nullptr;
  if (copy != nullptr) {
    memcpy(copy, record, kSpriteRecord);
    doredo::store_be32(copy + 16, own);
  }
  s_sprites.emplace(id, copy);
  return copy;
}

void* menu_sprite(u32 id, void* record) {
  if (u8* mine = swapped_sprite(id, static_cast<const u8*>(record))) return mine;
  return s_previous_sprite != nullptr ? s_previous_sprite(id, record) : nullptr;
}

void* resource_missing(u32 id) {
  {
    std::lock_guard<std::recursive_mutex> hold(s_pictures_lock);
    if (const auto it = s_textures.find(id); it != s_textures.end()) return it->second;
  }
  return s_previous_missing != nullptr ? s_previous_missing(id) : nullptr;
}

// The languages the kept discs give: a Japanese disc Japanese, a European one the four
// languages it keeps beside English.
void note_discs(std::vector<std::string>* paths) {
  PcLangDisc discs[8];
  const int n = pc_lang_discs_list("RQ4", discs, 8);
  for (int i = 0; i < n && i < 8; ++i) {
    if (paths != nullptr) paths->push_back(discs[i].path);
    for (int l = 0; l < kLanguages; ++l) {
      if (pc_region::disc_gives(discs[i].region, l)) s_given[l] = true;
    }
  }
}

// The run's language, chosen once: under the lock.
const char* choose_locked() {
  if (!s_chosen.empty()) return s_chosen.c_str();
  // The game keeps its disc's English unless the player chose another of its languages.
  std::string want = pc_settings_string("game_language", "en");
  if (want == "auto") want = pc_text_language();
  const int i = pc_region::language_index(want.c_str());
  s_chosen = want == "pseudo" || (i >= 0 && s_given[i]) ? want : "en";
  return s_chosen.c_str();
}

void read_discs(std::vector<std::string> paths) {
  pc_region::Languages read;
  for (const std::string& path : paths) {
    pc_region::read_disc(path, read, low_alloc);
    std::string said;
    for (int l = 0; l < kLanguages; ++l) {
      Language* lang = read[size_t(l)].get();
      if (lang == nullptr || lang->disc != path || s_published[l].load() != nullptr) continue;
      if (lang->texts.empty() && lang->fonts.empty() && lang->entries.empty()) continue;
      char part[160];
      snprintf(part, sizeof part, "%s%s %zu texts%s", said.empty() ? "" : ", ", pc_region::kCodes[l],
               lang->texts.size(), lang->fonts.empty() ? "" : " and its fonts");
      said += part;
      s_published[l].store(read[size_t(l)].release(), std::memory_order_release);
    }
    printf("[lang] language disc %s read: %s\n", path.c_str(),
           said.empty() ? "no texts of another language" : said.c_str());
  }
}

const u16* translated(u32 key, const u16* text) {
  if (const uint8_t* other = pc_game_text_translate(key, reinterpret_cast<const uint8_t*>(text))) {
    return reinterpret_cast<const u16*>(other);
  }
  return s_previous_text != nullptr ? s_previous_text(key, text) : nullptr;
}

// A regional font's record of that slot and code (at that cell height, 0 for any).
const uint8_t* font_glyph(int slot, uint16_t code, int cell_height, const uint8_t** bank) {
  const Language* ja = published("ja");
  if (ja == nullptr) return nullptr;
  for (const pc_region::Font& f : ja->fonts) {
    if (f.id != slot || (cell_height != 0 && f.cell_height != cell_height)) continue;
    uint32_t low = 0, high = doredo::load_be16(f.bank);
    while (low < high) {
      const uint32_t middle = (low + high) / 2;
      const uint8_t* g = f.bank + 16 + 8 * middle;
      const uint16_t c = doredo::load_be16(g);
      if (c == code) {
        if (bank != nullptr) *bank = f.bank;
        return g;
      }
      if (c < code) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
  }
  return nullptr;
}

const pc_region::Entry* picture(const Language* lang, bool named, const char* name, uint32_t id) {
  for (const pc_region::Entry& e : lang->entries) {
    if (named ? e.battle_menu && e.name == name : e.type == pc_region::kTextureType && e.id == id) return &e;
  }
  return nullptr;
}

void* malloc_copy(const std::vector<uint8_t>& bytes, size_t* size) {
  void* out = malloc(bytes.empty() ? 1 : bytes.size());
  if (out == nullptr) return nullptr;
  if (!bytes.empty()) memcpy(out, bytes.data(), bytes.size());
  if (size != nullptr) *size = bytes.size();
  return out;
}

// The Options screen's Language row: under the game's rows, its label and the chosen
// language's own name; up and down reach it from the game's last row, left and right step
// through English and the languages the kept discs give. The game's texts and word
// pictures follow the choice at once (both ask the language at each use); the archives a
// language disc puts in place of the supported disc's follow from the next start, as the
// game holds archives of the language it started with. The choice is saved when the
// screen closes; a cancel keeps it, as the screen already shows it.
constexpr u32 kOptionsFrame = 128;
constexpr u32 kKeyLabel = 0xFFF00001u, kKeyValue = 0xFFF00002u;
constexpr u32 kLabelItem = 0x70A0, kValueItem = 0x70A1;
constexpr s32 kLastGameRow = 2, kLanguageRow = 3;
constexpr size_t kItemRecord = 28;
constexpr int kChainMax = 256;  // the frame's items: a chain of the game data, bounded
constexpr u32 kKeyUp = 0x01, kKeyDown = 0x02, kKeyLeft = 0x04, kKeyRight = 0x08;
// Each language's name in itself, in the order of pc_region::kCodes.
const char* const kOwnNames[kLanguages] = {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "Deutsch",
                                           "Fran\xC3\xA7"
                                           "ais",
                                           "Italiano", "Espa\xC3\xB1ol"};

u8* s_row_items = nullptr;  // the label's and the value's records, in low memory
u8* s_row_tail = nullptr;  // the game's item the row is chained behind
u8 s_tail_before[kItemRecord] = {};
std::string s_on_open;  // the language when the screen opened
u32 s_font_reference = 0;  // the message of the row above: the row prints in its font
bool s_options_started = false;
void* (*s_previous_extra)(s32, u32) = nullptr;

// The languages the row offers, English first, in the discs' order of languages.
std::vector<std::string> offered() {
  std::vector<std::string> out{"en"};
  std::lock_guard<std::mutex> hold(s_lock);
  for (int l = 0; l < kLanguages; ++l) {
    if (s_given[l]) out.push_back(pc_region::kCodes[l]);
  }
  return out;
}

void set_row_texts(bool marked) {
  const char* code = pc_game_text_language();
  const int i = pc_region::language_index(code);
  const char* name = i >= 0 ? kOwnNames[i] : strcmp(code, "en") == 0 ? "English" : code;
  const char* label = pc_text_lang(code, "game.options.language");
  pc_game_text_set_own(kKeyLabel, label != nullptr ? label : "Language", s_font_reference);
  const std::string value = marked ? std::string("< ") + name + " >" : std::string(name);
  pc_game_text_set_own(kKeyValue, value.c_str(), s_font_reference);
}

// The row's records follow the frame's last item: the label one row step below it at its
// place and size, the value beside the label.
bool chain_row() {
  const PcGameUi& ui = pc_game_ui;
  if (ui.ready != 1 || ui.menu_data == nullptr || ui.menu_item == nullptr) return false;
  const u8* frame = ui.menu_data(s32(kOptionsFrame));
  if (frame == nullptr) return false;
  u8* last = ui.menu_item(s32(doredo::load_be16(frame + 4)));
  for (int n = 0; last != nullptr && (last[0] & 0x40) == 0 && n < kChainMax; ++n) {
    last = ui.menu_item(s32(doredo::load_be16(last + 24)));
  }
  if (last == nullptr || (last[0] & 0x40) == 0 || last == s_row_items || last == s_row_items + kItemRecord)
    return false;
  if (s_row_items == nullptr) s_row_items = static_cast<u8*>(pc_lowmem_alloc(2 * kItemRecord));
  if (s_row_items == nullptr) return false;
  u8* label = s_row_items;
  u8* value = s_row_items + kItemRecord;
  const s16 x = s16(doredo::load_be16(last + 2)), y = s16(doredo::load_be16(last + 4));
  const s16 w = s16(doredo::load_be16(last + 6)), h = s16(doredo::load_be16(last + 8));
  for (u8* r : {label, value}) {
    memset(r, 0, kItemRecord);
    r[1] = 0xFF;
    doredo::store_be16(r + 4, u16(y + h + 8));
    doredo::store_be16(r + 8, u16(h));
  }
  doredo::store_be16(label + 2, u16(x));
  doredo::store_be16(label + 6, u16(w));
  doredo::store_be32(label + 16, kKeyLabel);
  doredo::store_be16(label + 24, u16(kValueItem));
  doredo::store_be16(value + 2, u16(x + w + 16));
  doredo::store_be16(value + 6, 96);  // the value's fitted width
  doredo::store_be32(value + 16, kKeyValue);
  value[0] = 0x40;
  s_font_reference = doredo::load_be32(last + 16);
  memcpy(s_tail_before, last, kItemRecord);
  s_row_tail = last;
  s_row_tail[0] = u8(s_row_tail[0] & ~0x40);
  doredo::store_be16(s_row_tail + 24, u16(kLabelItem));
  return true;
}

void unchain_row() {
  if (s_row_tail != nullptr) memcpy(s_row_tail, s_tail_before, kItemRecord);
  s_row_tail = nullptr;
}

void* options_extra(s32 kind, u32 id) {
  if (kind == 0 && s_row_items != nullptr && (id == kLabelItem || id == kValueItem)) {
    return s_row_items + (id == kLabelItem ? 0 : kItemRecord);
  }
  return s_previous_extra != nullptr ? s_previous_extra(kind, id) : nullptr;
}

void options_screen(s32 phase) {
  if (phase == 0) {
    pc_names_options_screen(1);
    s_on_open = pc_game_text_language();
    if (!chain_row()) {
      fprintf(stderr, "[lang] options: the Language row couldn't be added: the screen is the game's own\n");
      return;
    }
    set_row_texts(false);
    printf("[lang] options: the Language row shows %s\n", s_on_open.c_str());
    return;
  }
  if (phase != 2) return;
  unchain_row();
  pc_names_options_screen(0);
  const std::string now = pc_game_text_language();
  if (now == s_on_open) return;
  pc_settings_set_string("game_language", now.c_str());
  pc_settings_save();
  printf("[lang] options: the game's texts are now %s (saved; its archives follow from the next start)\n", now.c_str());
}

s32 options_keys(void* work, u32 keys) {
  if (work == nullptr || s_row_tail == nullptr) return 0;
  s32& row = *static_cast<s32*>(work);
  if (row == kLastGameRow && (keys & kKeyDown) != 0) {
    row = kLanguageRow;
    set_row_texts(true);
    return 1;
  }
  if (row != kLanguageRow) return 0;
  if ((keys & kKeyUp) != 0) {
    row = kLastGameRow;
    set_row_texts(false);
    return 1;
  }
  const int step = (keys & kKeyRight) != 0 ? 1 : (keys & kKeyLeft) != 0 ? -1 : 0;
  if (step == 0) return 1;
  const std::vector<std::string> langs = offered();
  const std::string now = pc_game_text_language();
  size_t at = 0;
  while (at < langs.size() && langs[at] != now) ++at;
  const int n = int(langs.size());
  const std::string next = langs[size_t(((at < langs.size() ? int(at) : 0) + step + n) % n)];
  {
    std::lock_guard<std::mutex> hold(s_lock);
    s_chosen = next;
  }
  set_row_texts(true);
  printf("[lang] options: Language %s\n", next.c_str());
  return 1;
}

s32 options_cancel_keeps(void) { return pc_game_text_language() != s_on_open ? 1 : 0; }

}  // namespace

extern "C" {

void pc_region_text_start(void) {
  std::vector<std::string> paths;
  {
    std::lock_guard<std::mutex> hold(s_lock);
    if (s_started) return;
    s_started = true;
    note_discs(&paths);
    s_chosen.clear();
    printf("[lang] the game's texts: %s (%d language disc%s kept)\n", choose_locked(), int(paths.size()),
           paths.size() == 1 ? "" : "s");
    s_previous_text = VaskHook_MessageText;
    VaskHook_MessageText = translated;
    if (paths.empty()) return;
    s_reader = std::thread(read_discs, paths);
  }
  // However the program ends, the reader is stopped and waited for before the statics go.
  static bool once = false;
  if (!once) atexit(pc_region_text_finish), once = true;
}

void pc_region_text_finish(void) {
  std::thread reader;
  {
    std::lock_guard<std::mutex> hold(s_lock);
    reader.swap(s_reader);
  }
  if (reader.joinable()) reader.join();
}

void pc_options_lang_start(void) {
  if (s_options_started) return;
  s_options_started = true;
  pc_names_add_fit_own(kKeyValue, 96, 1, 0, 0);
  s_previous_extra = VaskHook_MenuExtra;
  VaskHook_MenuExtra = options_extra;
  VaskHook_OptionsScreen = options_screen;
  VaskHook_OptionsCancelKeeps = options_cancel_keeps;
  VaskHook_OptionsKeys = options_keys;
}

void pc_word_pictures_start(void) {
  std::lock_guard<std::recursive_mutex> hold(s_pictures_lock);
  if (s_pictures_started) return;
  s_pictures_started = true;
  s_previous_sprite = VaskHook_MenuSprite;
  VaskHook_MenuSprite = menu_sprite;
  s_previous_missing = VaskHook_ResourceMissing;
  VaskHook_ResourceMissing = resource_missing;
}

const char* pc_game_text_language(void) {
  std::lock_guard<std::mutex> hold(s_lock);
  return choose_locked();
}

const uint8_t* pc_game_text_translate(uint32_t key, const uint8_t*) {
  const char* code = pc_game_text_language();
  const Language* lang = published(code);
  if (lang == nullptr) return nullptr;
  const auto it = lang->texts.find(key);
  return it != lang->texts.end() ? it->second.be : nullptr;
}

int32_t pc_region_text_has(const char* code) {
  const Language* lang = published(code);
  return lang != nullptr && !lang->texts.empty() ? 1 : 0;
}

const uint8_t* pc_region_text_get(const char* code, uint32_t key, uint64_t* size) {
  if (size != nullptr) *size = 0;
  const Language* lang = published(code);
  if (lang == nullptr) return nullptr;
  const auto it = lang->texts.find(key);
  if (it == lang->texts.end()) return nullptr;
  if (size != nullptr) *size = it->second.bytes;
  return it->second.be;
}

int pc_region_text_uses(uint16_t code) {
  std::lock_guard<std::mutex> hold(s_used_lock);
  if (!s_used_built) {
    s_used_built = true;
    for (int l = 0; l < kLanguages; ++l) {
      const Language* lang = s_published[l].load(std::memory_order_acquire);
      if (lang == nullptr) continue;
      for (const auto& [key, text] : lang->texts) {
        // A control code's mark and the unit after it are no letters.
        for (uint32_t at = 0; at + 1 < text.bytes; at += 2) {
          const uint16_t u = doredo::load_be16(text.be + at);
          if (u == 0xFFFF) {
            at += 2;
            continue;
          }
          s_used.insert(u);
        }
      }
    }
  }
  if (s_used.empty()) return -1;
  return s_used.count(code) != 0 ? 1 : 0;
}

const uint8_t* pc_region_font_picture(uint16_t font, uint16_t code, int32_t* cell, int32_t* width, int32_t* height) {
  const uint8_t* bank = nullptr;
  const uint8_t* g = font_glyph(font, code, 0, &bank);
  if (g == nullptr) return nullptr;
  for (const pc_region::Font& f : published("ja")->fonts) {
    if (f.bank == bank && cell != nullptr) *cell = f.cell_height;
  }
  if (width != nullptr) *width = g[2];
  if (height != nullptr) *height = g[3];
  return bank + doredo::load_be32(bank + 4) + (doredo::load_be32(g + 4) & 0xFFFFFF);
}

const uint8_t* pc_region_font_glyph(int slot, uint16_t code, int cellHeight, const uint8_t** bank) {
  return cellHeight < 1 ? nullptr : font_glyph(slot, code, cellHeight, bank);
}

int pc_region_font_has(int slot, uint16_t code) { return font_glyph(slot, code, 0, nullptr) != nullptr ? 1 : 0; }

void* pc_word_pictures_read(const char* code, const char* entry, size_t* size) {
  if (size != nullptr) *size = 0;
  const int i = pc_region::language_index(code);
  const Language* lang = published(code);
  if (i < 0 || lang == nullptr || entry == nullptr) return nullptr;
  const pc_region::Entry* e = picture(lang, true, entry, 0);
  std::vector<uint8_t> bytes;
  if (e == nullptr || !pc_region::read_entry(lang->disc, *e, bytes)) return nullptr;
  return malloc_copy(bytes, size);
}

void* pc_word_pictures_piece(const char* code, int sprite, uint16_t rect[4], size_t* size) {
  if (size != nullptr) *size = 0;
  const Language* lang = published(code);
  const PcGameUi& ui = pc_game_ui;
  if (lang == nullptr || ui.ready != 1 || ui.menu_sprite == nullptr || sprite < 0) return nullptr;
  // The sprite's place on its texture is the game's own record: the regions share it.
  const u8* record = ui.menu_sprite(u32(sprite));
  if (record == nullptr) return nullptr;
  const pc_region::Entry* e = picture(lang, false, nullptr, doredo::load_be32(record + 16));
  std::vector<uint8_t> bytes;
  if (e == nullptr || !pc_region::read_entry(lang->disc, *e, bytes)) return nullptr;
  if (rect != nullptr) {
    rect[0] = doredo::load_be16(record + 8);
    rect[1] = doredo::load_be16(record + 10);
    rect[2] = doredo::load_be16(record + 12);
    rect[3] = doredo::load_be16(record + 14);
  }
  return malloc_copy(bytes, size);
}

void pc_region_text_reset(void) {
  pc_region_text_finish();
  pc_lang_files::reset();
  if (s_options_started) {
    unchain_row();
    if (VaskHook_MenuExtra == options_extra) VaskHook_MenuExtra = s_previous_extra;
    if (VaskHook_OptionsScreen == options_screen) VaskHook_OptionsScreen = nullptr;
    if (VaskHook_OptionsCancelKeeps == options_cancel_keeps) VaskHook_OptionsCancelKeeps = nullptr;
    if (VaskHook_OptionsKeys == options_keys) VaskHook_OptionsKeys = nullptr;
    s_options_started = false;
    s_previous_extra = nullptr;
    s_on_open.clear();
  }
  {
    // The loaded textures stay with the game; the swap forgets them.
    std::lock_guard<std::recursive_mutex> pictures(s_pictures_lock);
    if (s_pictures_started && VaskHook_MenuSprite == menu_sprite) VaskHook_MenuSprite = s_previous_sprite;
    if (s_pictures_started && VaskHook_ResourceMissing == resource_missing)
      VaskHook_ResourceMissing = s_previous_missing;
    s_pictures_started = false;
    s_previous_sprite = nullptr;
    s_previous_missing = nullptr;
    s_pictures_of = nullptr;
    s_texture_entries.clear();
    s_own_texture.clear();
    s_textures.clear();
    s_sprites.clear();
  }
  std::lock_guard<std::mutex> hold(s_lock);
  if (s_started && VaskHook_MessageText == translated) VaskHook_MessageText = s_previous_text;
  s_previous_text = nullptr;
  s_started = false;
  s_chosen.clear();
  for (bool& g : s_given) g = false;
  // The languages' records go; the low memory their texts lie in stays, as the game may
  // still hold a text it was given.
  for (auto& p : s_published) delete p.exchange(nullptr);
  std::lock_guard<std::mutex> used(s_used_lock);
  s_used_built = false;
  s_used.clear();
}

}  // extern "C"
