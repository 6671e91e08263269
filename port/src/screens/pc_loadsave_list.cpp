// The SAVE FILES list: menu 0x7000 made from copies of the bag screen's records, moved up
// and left over the title menu and pointed at the copy of the bag's picture sheet; its row
// texts, draw callbacks and cursor. Save names come from the players' files, so they are
// cut only at UTF-8 character starts and never read past their buffers.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <SDL3/SDL.h>

#include <algorithm>

#include "doredo/byte_order.hpp"
#include "pc_lang.h"
#include "pc_loadsave.h"
#include "pc_lowmem.h"
#include "pc_name_keyboard.h"
#include "pc_options.h"
#include "pc_saves.h"
#include "pc_text.h"
#include "pc_title_pictures.h"
#include "vask/bridge/game_ui.h"

namespace pc_loadsave {

namespace {

constexpr u32 kMenuSaveList = 0x7000;
// Items and sprites share this base but are separate tables: 0x7022 is item 2 to list_item and
// sprite 2 to list_sprite.
constexpr u32 kListBase = 0x7020;
// Must equal the number of entries in the enum below, since it sizes the item block and the loop
// that links the items.
constexpr int kListItemCount = 21;
// Sprites 0 to 28 are copies of the bag's, 29 is the title's frame, and 30 and 31 are the two
// tags.
constexpr int kListSpriteCount = 32;
constexpr int kListSpriteTitle = 29;
constexpr int kListSpriteTags = 30;
constexpr s16 kBagDX = -128, kBagDY = -64;
// Row r has its cursor at 85 + 31 * r, so the five rows run from 85 to 209.
constexpr int kRows = 5, kRowPitch = 31, kRingY = 85;
// Also keeps the text ids apart: 64 names end at 0xFFF0013F, below the times at 0xFFF00180. A much
// larger limit would make the ranges overlap.
constexpr int kMaxSaves = 64;
constexpr s32 kBagRowsItem = 510;
// kRegionGap is also part of the fixed 16 in list_rows, which is this 12 and the 4 pixels at the
// right edge.
constexpr int kNameGap = 42, kRegionGap = 12;
constexpr int kTagH = 18;
constexpr int kTagRight = 555, kTagTop = 343;
constexpr u32 kTexBag = 0x564B4247;  // "VKBG"
constexpr u32 kTexTag = 0x564B5447;  // "VKTG"
constexpr u32 kKeyTitle = 0xFFF00011, kKeyGone = 0xFFF00012, kKeyDamaged = 0xFFF00013;
// The first tag's word; the second one uses the next id.
constexpr u32 kKeyTag = 0xFFF000E0;
constexpr u32 kKeyName = 0xFFF00100, kKeyTime = 0xFFF00180, kKeyRegion = 0xFFF00280;
constexpr u32 kWhite = 0xFFFFFFFF;

// The window system's draw node (its sprite of an item), in native byte order: the box
// and the colour whose fourth byte is the opacity.
constexpr size_t kNodeX = 80, kNodeY = 82, kNodeW = 84, kNodeH = 86, kNodeColour = 100;

// The position here is the item's index in the block, and its id is kListBase plus that. kL_Select
// has to stay last, because build_list ends the chain of items there.
enum {
  kL_Panel,
  kL_Bar,
  kL_CapR,
  kL_CapL,
  kL_Rows,
  kL_SideL,
  kL_SideR,
  kL_BotR,
  kL_BotL,
  kL_TitleL,
  kL_TitleR,
  kL_TopL,
  kL_TopR,
  kL_TitleText,
  kL_Ring,
  kL_ArrowDown,
  kL_ArrowUp,
  kL_TagGci,
  kL_TagVask,
  kL_TagWord,
  kL_Select,
};

// State of the list. The selected save is first + row, where first is the save in the top row and
// row is the cursor's place on screen, 0 to 4.
struct List {
  std::vector<PcSaveInfo> saves;
  int first = 0;
  int row = 0;
  // Counts calls of list_step and times the blinking of the arrows.
  uint32_t tick = 0;
  bool open = false;
  // Text id that replaces the selected save's help; 0 for none.
  uint32_t notice = 0;
  bool built = false;
  // The three blocks are allocated once and kept through list_reset, since the game's window
  // system works on these records.
  u8* items = nullptr;
  u8* sprites = nullptr;
  u8* menu = nullptr;
  int tagW[2] = {};
  // True once the tags' texture is registered; without it the tag items get no callbacks.
  bool tags = false;
};

List& ls() {
  static List* l = new List;  // the records it points at live for the run
  return *l;
}

// Node fields are in native byte order, unlike the item and sprite records, which go through the
// big-endian helpers.
s16 node16(const u8* node, size_t at) {
  s16 v;
  memcpy(&v, node + at, 2);
  return v;
}
void set_node16(u8* node, size_t at, s16 v) { memcpy(node + at, &v, 2); }

// Keeps the low 32 bits, so a callback has to lie below 4 GiB for the address to lead back to it.
u32 address_of(const void* fn) { return u32(reinterpret_cast<uintptr_t>(fn)); }

// Callbacks the window system calls through a 32-bit address: the game's own types.
using SpriteCb = void (*)(u8*, u8*);
using WindowCb = void (*)(u8*);

// Adds as signed numbers, because a moved item may end up left of or above zero: an x of 100
// becomes -28 and is stored as 0xFFE4.
void moved(u8* item, bool moveY) {
  doredo::store_be16(item + 2, uint16_t(s16(doredo::load_be16(item + 2)) + kBagDX));
  if (moveY) doredo::store_be16(item + 4, uint16_t(s16(doredo::load_be16(item + 4)) + kBagDY));
}

bool copy_item(int index, s32 from) {
  const u8* src = pc_game_ui.menu_item != nullptr ? pc_game_ui.menu_item(from) : nullptr;
  u8* dst = ls().items + index * kItemSize;
  if (src == nullptr) {
    // The block may hold records from an earlier build, so a missing source clears the slot
    // instead of leaving old data.
    memset(dst, 0, kItemSize);
    return false;
  }
  memcpy(dst, src, kItemSize);
  return true;
}

void set_cb(int index, SpriteCb cb) {
  doredo::store_be32(ls().items + index * kItemSize + 20, cb != nullptr ? address_of(reinterpret_cast<void*>(cb)) : 0);
}

void copy_sprite(int index, u32 from) {
  const u8* src = pc_game_ui.menu_sprite != nullptr ? pc_game_ui.menu_sprite(from) : nullptr;
  u8* dst = ls().sprites + index * kSpriteSize;
  if (src != nullptr) {
    memcpy(dst, src, kSpriteSize);
  } else {
    memset(dst, 0, kSpriteSize);
  }
}

// Draws both tags side by side in one texture and measures their words, which also gives the
// widths that build_list lays out the items with.
void build_tag_texture() {
  List& l = ls();
  const PcGameUi& ui = pc_game_ui;
  if (ui.resource_find != nullptr && ui.resource_find(kTexTag) != nullptr) {
    l.tags = true;
    return;
  }
  const char* lang = pc_game_text_language();
  const char* keys[2] = {"game.save_files.tag_gci", "game.save_files.tag_vasksave"};
  for (int i = 0; i < 2; ++i) {
    pc_game_text_set_own(kKeyTag + u32(i), pc_text_lang(lang, keys[i]), kFontBag);
    l.tagW[i] = key_width(kKeyTag + u32(i)) + 16;
  }
  // Rounds the width up to a multiple of four: widths of 70 and 75 make 145, and the texture gets
  // 148.
  const int w = (l.tagW[0] + l.tagW[1] + 3) / 4 * 4;
  void* tex = ui.texture_create != nullptr && w > 0 ? ui.texture_create(w, 20, 0x45) : nullptr;
  u8* dst = tex != nullptr && ui.texture_lock != nullptr ? static_cast<u8*>(ui.texture_lock(tex)) : nullptr;
  // Leaving here keeps tags false, and build_list then makes the list without tags.
  if (dst == nullptr || ui.resource_register == nullptr) return;
  std::vector<uint8_t> rgba(size_t(w) * 20 * 4, 0);
  const uint8_t gci[3] = {106, 95, 203}, vask[3] = {200, 69, 46};
  pc_title::draw_pill(rgba.data(), w, 0, l.tagW[0], gci);
  // The second pill starts where the first one ends; the second tag sprite in build_list uses the
  // same offset.
  pc_title::draw_pill(rgba.data(), w, l.tagW[0], l.tagW[1], vask);
  pc_name_keyboard::write_rgba8_tiles(dst, rgba.data(), w, 20);
  if (ui.texture_unlock != nullptr) ui.texture_unlock(tex);
  ui.resource_register(static_cast<u8*>(tex), kResGroup, kTexTag);
  l.tags = true;
}

// Also the bounds check for the region tables in set_row_texts and list_rows, which have four
// entries with 0 unused.
bool has_region(const PcSaveInfo& s) { return s.has_save != 0 && s.region >= 1 && s.region <= 3; }

// Sixteen ticks dim, then sixteen bright: ticks 0 to 15 give 96, 16 to 31 give 255.
int blink(uint32_t tick) { return (tick & 16) != 0 ? 255 : 96; }

// Null when the list is empty, so the tag callbacks must test it.
const PcSaveInfo* selected_save() {
  const List& l = ls();
  const int i = l.first + l.row;
  return i >= 0 && size_t(i) < l.saves.size() ? &l.saves[size_t(i)] : nullptr;
}

}  // namespace

bool list_built() { return ls().built; }
bool list_open() { return ls().open; }
const std::vector<PcSaveInfo>& saves() { return ls().saves; }
// An index into saves(), not a slot number. It is 0 for an empty list as well, so callers compare
// it with the size.
int selected() { return ls().first + ls().row; }
int first_row() { return ls().first; }
int row() { return ls().row; }
uint32_t notice() { return ls().notice; }
void set_notice(uint32_t key) { ls().notice = key; }

// Returns null for ids outside the list's range and until the list is built, so half-made records
// are never handed out.
u8* list_item(u32 id) {
  const List& l = ls();
  if (!l.built || l.items == nullptr || id < kListBase || id >= kListBase + kListItemCount) return nullptr;
  return l.items + kItemSize * (id - kListBase);
}
u8* list_sprite(u32 id) {
  const List& l = ls();
  if (!l.built || l.sprites == nullptr || id < kListBase || id >= kListBase + kListSpriteCount) return nullptr;
  return l.sprites + kSpriteSize * (id - kListBase);
}
u8* menu_record() { return ls().built ? ls().menu : nullptr; }

// Forgets the saves and the cursor but keeps the three blocks. With built false again, the next
// build_list fills the same memory anew.
void list_reset() {
  List& l = ls();
  u8* items = l.items;
  u8* sprites = l.sprites;
  u8* menu = l.menu;
  l = List();
  l.items = items, l.sprites = sprites, l.menu = menu;
}

int key_width(uint32_t key) {
  // The rectangle's width is in the upper 16 bits: 0x00500014 gives 80. The unsigned cast keeps
  // the shift from carrying a sign down.
  return pc_game_ui.msg_rect != nullptr ? int(uint32_t(pc_game_ui.msg_rect(key)) >> 16) : 0;
}

// Puts the text under one scratch id and replaces what was measured before, so a text to be shown
// must still be set under its own id.
int measure(const std::string& text, uint32_t font) {
  pc_game_text_set_own(kKeyMeasure, text.c_str(), font);
  return key_width(kKeyMeasure);
}

// Returns 0 when the item can't be found, which the fitting code takes as no limit.
int item_width(s32 id) {
  const u8* item = pc_game_ui.menu_item != nullptr ? pc_game_ui.menu_item(id) : nullptr;
  return item != nullptr ? s16(doredo::load_be16(item + 6)) : 0;
}

std::string list_time(const PcSaveInfo& s) {
  if (s.has_save == 0) return "";
  char t[24];
  // Hours and whole minutes, with seconds dropped: 3725 seconds give 01:02. From 100 hours on the
  // text grows to three digits, which is why set_row_texts measures it.
  snprintf(t, sizeof t, "%02u:%02u", unsigned(s.play_seconds / 3600), unsigned(s.play_seconds / 60 % 60));
  return t;
}

// Returns the longest start of the name that fits together with the mark. "ABCD" is tried whole,
// then as ABC, AB and A with the mark. If none fits, the mark alone is returned without a test.
std::string fit_name(const std::string& name, const std::function<bool(const std::string&)>& fits,
                     const std::string& mark, bool* cut) {
  *cut = false;
  if (fits(name)) return name;
  *cut = true;
  std::vector<size_t> starts;
  for (size_t i = 0; i < name.size(); ++i) {
    // Notes the first byte of each UTF-8 character, so a cut can't split one.
    if ((uint8_t(name[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  // Runs from the last character's start down to the second's; stopping there keeps at least one
  // character in front of the mark.
  for (size_t k = starts.size(); k-- > 1;) {
    std::string c = name.substr(0, starts[k]);
    while (!c.empty() && c.back() == ' ') c.pop_back();
    // The start was nothing but spaces, and a mark on its own is left for the end.
    if (c.empty()) continue;
    c += mark;
    if (fits(c)) return c;
  }
  return mark;
}

// Makes the records once, and can be called again after a failure: blocks already allocated are
// kept and the filling starts over. It waits for the copy of the bag's picture sheet, which the
// sprites refer to.
bool build_list() {
  List& l = ls();
  if (l.built) return true;
  const PcGameUi& ui = pc_game_ui;
  if (ui.resource_find == nullptr || ui.resource_find(kTexBag) == nullptr) return false;
  if (l.sprites == nullptr) l.sprites = static_cast<u8*>(pc_lowmem_alloc(kListSpriteCount * kSpriteSize));
  if (l.items == nullptr) l.items = static_cast<u8*>(pc_lowmem_alloc(kListItemCount * kItemSize));
  if (l.menu == nullptr) l.menu = static_cast<u8*>(pc_lowmem_alloc(28));
  if (l.sprites == nullptr || l.items == nullptr || l.menu == nullptr) return false;

  // Bag sprite 192 + i becomes 0x7020 + i, now drawing from the copied sheet.
  for (int i = 0; i <= 28; ++i) {
    copy_sprite(i, 192 + u32(i));
    doredo::store_be32(l.sprites + i * kSpriteSize + 16, kTexBag);
  }
  l.sprites[7] = 242;
  // A second copy of bag sprite 204, cut to a height of 36 for the title's frame. Sprite 12 is the
  // same one at its own height.
  copy_sprite(kListSpriteTitle, 204);
  doredo::store_be16(l.sprites + kListSpriteTitle * kSpriteSize + 14, 36);
  doredo::store_be32(l.sprites + kListSpriteTitle * kSpriteSize + 16, kTexBag);

  // How an item differs from the bag item it is copied from. A zero in y, height or sprite keeps
  // the bag's value, so zero itself can't be asked for here.
  struct Row {
    int index;
    s32 from;
    int move;  // 2 moved, 1 x only
    s16 y, height;
    u32 sprite;
    SpriteCb cb;
  };
  // Bag items 521 and 522 each serve twice, for the title's frame and for the top of the list's
  // frame.
  const Row rows[] = {
      {kL_Panel, 505, 2, 0, 190, 0x7020, nullptr},
      {kL_Bar, 506, 2, 0, 0, 0x7030, list_bar},
      {kL_CapR, 507, 2, 0, 0, 0x7032, list_bar},
      {kL_CapL, 508, 2, 0, 0, 0x7032, list_bar},
      {kL_Rows, 510, 2, 0, 155, 0, list_rows},
      {kL_SideL, 511, 2, 0, 126, 0x7022, list_frame_colour},
      {kL_SideR, 512, 2, 0, 126, 0x7022, list_frame_colour},
      {kL_BotR, 513, 1, 226, 0, 0x7021, list_frame_colour},
      {kL_BotL, 514, 1, 226, 0, 0x7021, list_frame_colour},
      {kL_TitleL, 522, 1, 6, 36, 0x703D, list_frame_colour},
      {kL_TitleR, 521, 1, 6, 36, 0x703D, list_frame_colour},
      {kL_TopL, 522, 1, 44, 56, 0x702B, list_frame_colour},
      {kL_TopR, 521, 1, 44, 56, 0x702B, list_frame_colour},
      {kL_TitleText, 532, 1, 12, 0, 0, list_title},
      {kL_Ring, 531, 2, 0, 0, 0x702F, list_on_row},
      {kL_ArrowDown, 529, 1, 256, 0, 0x703B, list_arrow_down},
      {kL_ArrowUp, 530, 2, 0, 0, 0x703C, list_arrow_up},
  };
  for (const Row& r : rows) {
    copy_item(r.index, r.from);
    u8* it = l.items + r.index * kItemSize;
    moved(it, r.move == 2);
    // Comes after the move, so a y from the table is final and not shifted by -64.
    if (r.y != 0) doredo::store_be16(it + 4, uint16_t(r.y));
    if (r.height != 0) doredo::store_be16(it + 8, uint16_t(r.height));
    if (r.sprite != 0) doredo::store_be16(it + 10, uint16_t(r.sprite));
    set_cb(r.index, r.cb);
  }

  // Must run before the tag sprites and items are laid out, because they use its widths and its
  // tags flag.
  build_tag_texture();
  for (int t = 0; t < 2; ++t) {
    u8* s = l.sprites + (kListSpriteTags + t) * kSpriteSize;
    copy_sprite(kListSpriteTags + t, 192);
    s[7] = 255;
    // Both sprites cut from one texture: with widths of 70 and 75, the first takes 0 to 70 and the
    // second 70 to 145.
    doredo::store_be16(s + 8, uint16_t(t == 0 ? 0 : l.tagW[0]));
    doredo::store_be16(s + 10, 0);
    doredo::store_be16(s + 12, uint16_t(l.tagW[t]));
    doredo::store_be16(s + 14, kTagH);
    doredo::store_be32(s + 16, kTexTag);
  }
  // The word's item is as wide as the wider tag, so either word fits in its box.
  const int widest = std::max(l.tagW[0], l.tagW[1]);
  const struct {
    int index;
    s32 from;
    int w;
    u32 sprite;
    SpriteCb cb;
  } tags[] = {
      {kL_TagGci, 505, l.tagW[0], 0x703E, list_tag_gci},
      {kL_TagVask, 505, l.tagW[1], 0x703F, list_tag_vask},
      {kL_TagWord, 532, widest, 0, list_tag_word},
  };
  for (const auto& t : tags) {
    copy_item(t.index, t.from);
    u8* it = l.items + t.index * kItemSize;
    // All three items end at x 555; the narrower tag just starts further right.
    doredo::store_be16(it + 2, uint16_t(kTagRight - t.w));
    doredo::store_be16(it + 4, kTagTop);
    doredo::store_be16(it + 6, uint16_t(t.w));
    doredo::store_be16(it + 8, kTagH);
    if (t.sprite != 0) doredo::store_be16(it + 10, uint16_t(t.sprite));
    set_cb(t.index, l.tags ? t.cb : nullptr);
    if (!l.tags && t.index != kL_TagWord) it[1] = 0;
  }
  copy_item(kL_Select, 523);
  moved(l.items + kL_Select * kItemSize, true);
  // The last item shows no picture and has no callback.
  doredo::store_be16(l.items + kL_Select * kItemSize + 10, 0);
  set_cb(kL_Select, nullptr);
  // Links the items into a chain: each stores the id of the next, so item 0 names 0x7021, and the
  // last stores 0 to end it. The flag bits differ for the last one too.
  for (int i = 0; i < kListItemCount; ++i) {
    u8* it = l.items + i * kItemSize;
    const bool last = i == kL_Select;
    it[0] = u8(last ? it[0] | 0xC0 : it[0] & ~0x40);
    doredo::store_be16(it + 24, uint16_t(last ? 0 : kListBase + u32(i) + 1));
  }
  memset(l.menu, 0, 28);
  l.menu[0] = 0x61;
  l.menu[1] = 0x90;
  // The menu record names the first item of the chain. The key callback goes in at 12 and the
  // game's button handler at 16.
  doredo::store_be16(l.menu + 4, uint16_t(kListBase));
  doredo::store_be32(l.menu + 12, address_of(reinterpret_cast<void*>(static_cast<WindowCb>(list_keys))));
  doredo::store_be32(l.menu + 16, ui.menu_button_normal_addr);

  const char* lang = pc_game_text_language();
  // Set here because refresh_language passes over these texts while the list isn't built.
  pc_game_text_set_own(kKeyTitle, pc_text_lang(lang, "game.main_menu.save_files_title"), kFontBag);
  pc_game_text_set_own(kKeyGone, pc_text_lang(lang, "game.save_files.gone"), kFontHelp);
  pc_game_text_set_own(kKeyDamaged, pc_text_lang(lang, "game.card.damaged"), kFontHelp);
  // Set last, since list_item, list_sprite and menu_record answer null until then.
  l.built = true;
  fprintf(stderr, "[load_save] the SAVE FILES list is ready\n");
  return true;
}

// Fills the list, opens the menu and waits until it closes. Returns the menu's result, or -1 if it
// can't be opened. picked is written in any case and is 0 for an empty list, so it means something
// only together with the result.
int open_list_once(int keepSlot, int* picked) {
  List& l = ls();
  const uint64_t t0 = SDL_GetTicksNS();
  // Before the listing, so that imported saves are already in it.
  pc_saves_import_loose();
  static PcSaveInfo buf[kMaxSaves];
  // The count is held between 0 and the buffer's size before it is used as a range.
  const int n = std::min(pc_saves_list(buf, kMaxSaves), kMaxSaves);
  l.saves.assign(buf, buf + std::max(n, 0));
  if (const char* v = getenv("VASK_TEST_VASKSAVE")) {
    const int slot = atoi(v);
    for (PcSaveInfo& s : l.saves) {
      if (s.slot == slot) s.is_vasksave = 1;
    }
  }
  const bool accurate = pc_option_tessaron_accurate() != 0;
  std::vector<PcSaveInfo> kept;
  for (const PcSaveInfo& s : l.saves) {
    PcSaveVersion v[1];
    // Leaves out a slot with no save, damage or file of its own that still has versions. Room for
    // one version is enough, as only their existence matters.
    if (s.has_save == 0 && s.damaged == 0 && s.file[0] == '\0' && pc_saves_versions(s.slot, v, 1) > 0) continue;
    // Shows the saves made in the mode that is now on; the accurate mode also leaves out the
    // vasksave ones below.
    if ((s.accurate != 0) != accurate) continue;
    if (accurate && s.is_vasksave != 0) continue;
    kept.push_back(s);
  }
  l.saves = std::move(kept);
  // After the filter, because the flags go by the final row indexes, and before ensure_help, which
  // needs them.
  help_forget(l.saves.size());
  // Stays 0 when keepSlot isn't in the list, which puts the cursor on the first save.
  int at = 0;
  for (size_t i = 0; i < l.saves.size(); ++i) {
    if (l.saves[i].slot == keepSlot) at = int(i);
  }
  // Scrolls just far enough to show the kept save: index 7 gives first 3 and row 4, index 2 gives
  // first 0 and row 2.
  l.first = std::max(at - (kRows - 1), 0);
  l.row = at - l.first;
  l.tick = 0;
  set_row_texts();
  ensure_help(l.first + l.row);
  fprintf(stderr, "[load_save] the save list opened in %.1f ms (%d saves)\n", double(SDL_GetTicksNS() - t0) / 1e6,
          int(l.saves.size()));
  const PcGameUi& ui = pc_game_ui;
  // Must be true during the wait, when top_menu_help asks for the selected save's line, and false
  // again once the menu has closed.
  l.open = true;
  const int result = ui.menu_open_wait != nullptr
                         ? ui.menu_open_wait(kMenuSaveList, ui.window_active_id != nullptr ? ui.window_active_id() : 0)
                         : -1;
  if (ui.menu_close != nullptr) ui.menu_close(kMenuSaveList);
  l.open = false;
  *picked = l.first + l.row;
  return result;
}

// Sets the texts of all rows, not just the visible five, so scrolling needs no new texts. The play
// time and region are measured first, and the name gets what is left.
void set_row_texts() {
  const List& l = ls();
  const char* lang = pc_game_text_language();
  const int rowW = item_width(kBagRowsItem);
  const std::string mark = pc_text_lang(lang, "game.save_files.name_cut");
  static const char* const regions[4] = {"", "game.save_files.region.jpn", "game.save_files.region.us",
                                         "game.save_files.region.pal"};
  for (size_t i = 0; i < l.saves.size(); ++i) {
    const PcSaveInfo& s = l.saves[i];
    const std::string time = list_time(s);
    pc_game_text_set_own(kKeyTime + u32(i), time.c_str(), kFontBag);
    const int timeW = time.empty() ? 0 : key_width(kKeyTime + u32(i));
    int regionW = 0;
    if (has_region(s)) {
      pc_game_text_set_own(kKeyRegion + u32(i), pc_text_lang(lang, regions[s.region]), kFontBag);
      regionW = key_width(kKeyRegion + u32(i)) + kRegionGap;
    } else {
      // Clears what an earlier list may have left under this row's id.
      pc_game_text_set_own(kKeyRegion + u32(i), "", kFontBag);
    }
    // With a row of 400, a time of 60 and a region of 40 + 12, the name gets 400 - 4 - 60 - 52 -
    // 42 = 242 pixels.
    const int room = rowW - 4 - timeW - regionW - kNameGap;
    // The name may fill its buffer without an ending zero.
    const std::string name(s.name, strnlen(s.name, sizeof s.name));
    bool cut = false;
    std::string shown = name;
    int shownW = 0;
    // Without a known row width nothing is cut.
    if (rowW > 0) {
      shown = fit_name(
          name, [&](const std::string& t) { return (shownW = measure(t, kFontBag)) <= room; }, mark, &cut);
    }
    pc_game_text_set_own(kKeyName + u32(i), shown.c_str(), kFontBag);
    if (cut) {
      fprintf(stderr, "[load_save] row of slot %d: the name cut to \"%s\" (%d px of %d; row %d px, play time %d px)\n",
              s.slot, shown.c_str(), key_width(kKeyName + u32(i)), room, rowW, timeW);
    }
  }
}

// Greys the three colour bytes and leaves the fourth, the opacity, as the window system set it.
void list_frame_colour(u8*, u8* node) { memset(node + kNodeColour, 192, 3); }

void list_title(u8*, u8* node) {
  const PcGameUi& ui = pc_game_ui;
  const int w = node16(node, kNodeW);
  // Drawing is limited to the item's box and released again at the end, so that what is drawn next
  // isn't cut.
  if (ui.clip_set != nullptr) ui.clip_set(0, 0, w, node16(node, kNodeH));
  if (ui.msg_print != nullptr) ui.msg_print(w / 2 - key_width(kKeyTitle) / 2, 0, s32(kWhite), kKeyTitle);
  if (ui.clip_reset != nullptr) ui.clip_reset();
}

void list_rows(u8*, u8* node) {
  const PcGameUi& ui = pc_game_ui;
  const List& l = ls();
  const int w = node16(node, kNodeW);
  if (ui.clip_set != nullptr) ui.clip_set(0, 0, w, node16(node, kNodeH));
  // Text colours by region number; entry 0 is never used, because has_region asks for 1 to 3.
  static const u32 colours[4] = {0, 0xE0607EFF, 0x5B9BE0FF, 0x4FAE72FF};
  for (int r = 0; r < kRows && ui.msg_print != nullptr; ++r) {
    const int i = l.first + r;
    // A list shorter than five rows, or its end, leaves the remaining rows blank.
    if (i < 0 || size_t(i) >= l.saves.size()) break;
    const PcSaveInfo& s = l.saves[size_t(i)];
    ui.msg_print(0, kRowPitch * r, s32(kWhite), kKeyName + u32(i));
    const int timeW = key_width(kKeyTime + u32(i));
    ui.msg_print(w - timeW - 4, kRowPitch * r, s32(kWhite), kKeyTime + u32(i));
    if (has_region(s)) {
      // Ends 12 pixels before the play time: with a width of 400, a time of 60 and a region of 40,
      // the time starts at 336 and the region covers 284 to 324.
      ui.msg_print(w - timeW - 16 - key_width(kKeyRegion + u32(i)), kRowPitch * r, s32(colours[s.region]),
                   kKeyRegion + u32(i));
    }
  }
  if (ui.clip_reset != nullptr) ui.clip_reset();
}

// Puts the ring on the cursor's row: row 2 gives 85 + 62 = 147.
void list_on_row(u8*, u8* node) { set_node16(node, kNodeY, s16(ls().row * kRowPitch + kRingY)); }

// Shared by the bar and its two end caps, so the three move together with the ring.
void list_bar(u8*, u8* node) {
  set_node16(node, kNodeY, s16(ls().row * kRowPitch + kRingY));
  node[kNodeColour + 3] = 114;
}

void list_arrow_down(u8*, u8* node) {
  const List& l = ls();
  // Shows while saves remain below the last visible row: with first at 0, five saves hide the
  // arrow and six show it.
  node[kNodeColour + 3] = size_t(l.first + kRows) < l.saves.size() ? u8(blink(l.tick)) : 0;
}

void list_arrow_up(u8*, u8* node) {
  const List& l = ls();
  node[kNodeColour + 3] = l.first > 0 ? u8(blink(l.tick)) : 0;
}

void list_tag_gci(u8*, u8* node) {
  const PcSaveInfo* s = selected_save();
  // This test and the one in list_tag_vask exclude each other, so at most one tag shows, and none
  // for an empty slot.
  node[kNodeColour + 3] = s != nullptr && s->has_save != 0 && s->is_vasksave == 0 ? 255 : 0;
}

void list_tag_vask(u8*, u8* node) {
  const PcSaveInfo* s = selected_save();
  node[kNodeColour + 3] = s != nullptr && s->has_save != 0 && s->is_vasksave != 0 ? 255 : 0;
}

// Draws the shown tag's word, and in the accurate mode the badge to the left of it.
void list_tag_word(u8* window, u8* node) {
  const PcGameUi& ui = pc_game_ui;
  const List& l = ls();
  const PcSaveInfo* s = selected_save();
  const int w = node16(node, kNodeW);
  const bool accurate = pc_option_tessaron_accurate() != 0;
  if (s != nullptr && s->has_save != 0) {
    const int t = s->is_vasksave != 0 ? 1 : 0;
    if (accurate && ensure_acc_badge()) {
      // Drawn before the clip is set, because the badge lies mostly left of this item's box and
      // would be cut off.
      draw_acc_badge(window, w - l.tagW[t] - acc_width() - 6, 0, 255);
    }
    if (ui.clip_set != nullptr) ui.clip_set(0, 0, w, node16(node, kNodeH));
    const u32 key = kKeyTag + u32(t);
    if (ui.msg_print != nullptr) {
      // The tag ends at the right edge of the box, so its middle is at w - tagW / 2. With a box of
      // 75, a tag of 70 and a word of 54 this starts at 13.
      ui.msg_print(w + l.tagW[t] / 2 - l.tagW[t] - key_width(key) / 2, -3, s32(kWhite), key);
    }
    if (ui.clip_reset != nullptr) ui.clip_reset();
  } else if (accurate && ensure_acc_badge()) {
    // With no save there is no tag, and the badge keeps the place it has beside the first one.
    draw_acc_badge(window, w - l.tagW[0] - acc_width() - 6, 0, 255);
  }
}

// Moves the cursor by one save, without wrapping at either end. Down is tested first and wins when
// both bits are set. The tick counts even without a key, so the arrows go on blinking.
void list_step(uint16_t keys) {
  List& l = ls();
  l.tick += 1;
  const int count = int(l.saves.size());
  bool moved = false;
  if ((keys & 2) != 0) {
    if (l.first + l.row + 1 < count) {
      // The cursor goes down to the fifth row and then stays there while the list scrolls: from
      // first 0 and row 4 the next step gives first 1 and row 4.
      if (l.row <= kRows - 2) {
        l.row += 1;
      } else {
        l.first += 1;
      }
      moved = true;
    }
  } else if ((keys & 1) != 0) {
    if (l.first + l.row > 0) {
      if (l.row > 0) {
        l.row -= 1;
      } else {
        l.first -= 1;
      }
      moved = true;
    }
  }
  // A press at the end of the list makes no sound and leaves the notice up; a real move brings
  // back the selected save's help.
  if (moved) {
    if (pc_game_ui.sound != nullptr) pc_game_ui.sound(35);
    l.notice = 0;
  }
}

// The menu's key callback. Without key data it passes 0, and list_step still runs to advance the
// tick.
void list_keys(u8*) {
  const u8* k = pc_game_ui.window_keys != nullptr ? pc_game_ui.window_keys() : nullptr;
  uint16_t repeat = 0;
  if (k != nullptr) memcpy(&repeat, k + 6, 2);
  list_step(repeat);
}

}  // namespace pc_loadsave
