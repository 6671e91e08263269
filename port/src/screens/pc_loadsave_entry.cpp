// LOAD SAVE's button on the title menu and what a pick from its list does: the records the
// game reads for the button, the bottom row laid out for three buttons, and the card switch
// with the quiet load before the game's own question.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <SDL3/SDL.h>

#include "doredo/byte_order.hpp"
#include "pc_lang.h"
#include "pc_loadsave.h"
#include "pc_lowmem.h"
#include "pc_options.h"
#include "pc_platform.h"
#include "pc_saves.h"
#include "pc_screens.h"
#include "pc_text.h"
#include "pc_title_pictures.h"
#include "pc_title_word.h"
#include "vask/bridge/game_ui.h"
#include "vask/bridge/hooks.h"

namespace pc_loadsave {

namespace {

constexpr s32 kItemOptions = 2320, kItemQuit = 2321;
constexpr s32 kGloveOptions = 2326, kGloveQuit = 2327;
constexpr u32 kItemBase = 0x7010;
constexpr u32 kSpriteBase = 0x7010;
constexpr u32 kSpriteAcc = 0x7012;
constexpr u32 kTexId = 0x564B4C53;  // "VKLS"
constexpr u32 kTexBag = 0x564B4247;  // "VKBG"
constexpr int kNewW = 107, kQuitH = 50, kQuit2X = 120;
constexpr s16 kLoadX = 53, kOptionsX = 215, kQuitX = 479;
constexpr s16 kGloveLoadX = 0, kGloveOptionsX = 158, kGloveQuitX = 426;
constexpr s32 kChoiceLoadSave = 6;
constexpr u32 kKeyHelp = 0xFFF00010;
constexpr u32 kNoticeGone = 0xFFF00012, kNoticeDamaged = 0xFFF00013;
constexpr int kBagW = 360, kBagH = 322, kBagFormat = 0x45;
constexpr int kBagBytes = 360 * 324 * 4;  // the height taken up to whole 4-row tiles

// State shared by the hooks between calls. The records are allocated in build and lent to the game
// by menu_extra; the two previous handlers are the ones the module passes on to.
struct Entry {
  bool built = false;
  bool failed = false;
  bool bagReady = false;
  u8* items = nullptr;
  u8* sprites = nullptr;
  void* (*prevMenuExtra)(s32, u32) = nullptr;
  s32 (*prevCardMessageSkip)(s32, s32) = nullptr;
  // askPicked is set by a pick for the question that follows, askingPicked while that question
  // awaits its first cursor position, and quietLoad just around the load in pick_save.
  bool askPicked = false;
  bool askingPicked = false;
  bool quietLoad = false;
};

Entry& en() {
  static Entry e;
  return e;
}

void set_flag(u8* item, u8 bit, bool on) { item[0] = u8(on ? item[0] | bit : item[0] & ~bit); }

// Registers the sheet that the save list is drawn from. A sheet already registered is used again,
// so a build after reset makes no second texture. When bagReady stays false, top_menu_choice
// refuses to build the list.
void load_bag_pieces() {
  const PcGameUi& ui = pc_game_ui;
  if (ui.resource_find != nullptr && ui.resource_find(kTexBag) != nullptr) {
    en().bagReady = true;
    return;
  }
  uint8_t* texels = nullptr;
  int w = 0, h = 0, format = 0, bytes = 0;
  uint32_t sampling[5] = {};
  if (pc_title_battle_texture("menu_010", &texels, &w, &h, &format, &bytes, sampling) == 0) {
    fprintf(stderr, "[load_save] the bag's pictures (menu_010) weren't found: no save list\n");
    return;
  }
  // The copy below takes kBagBytes (360 * 324 * 4 = 466560) whatever size was reported, so a
  // shorter buffer has to be turned away here.
  if (w != kBagW || h != kBagH || format != kBagFormat || bytes < kBagBytes) {
    fprintf(stderr,
            "[load_save] the bag's pictures are %d x %d format %02x (%d bytes): not as expected, no save list\n", w, h,
            format, bytes);
  } else if (void* tex = ui.texture_create != nullptr ? ui.texture_create(kBagW, kBagH, kBagFormat) : nullptr;
             tex == nullptr || ui.texture_lock == nullptr || ui.resource_register == nullptr) {
    fprintf(stderr, "[load_save] no room for the bag's pictures: no save list\n");
  } else {
    u8* dst = static_cast<u8*>(ui.texture_lock(tex));
    if (dst != nullptr) memcpy(dst, texels, size_t(kBagBytes));
    if (ui.texture_unlock != nullptr) ui.texture_unlock(tex);
    // Sampled as the bag screen samples its own sheet, so a stretched piece looks the same.
    if (ui.texture_sampling != nullptr) ui.texture_sampling(tex, sampling);
    ui.resource_register(static_cast<u8*>(tex), kResGroup, kTexBag);
    en().bagReady = dst != nullptr;
    fprintf(stderr,
            "[load_save] the bag's pictures are ready for the save list (%d x %d; wrap %u/%u, filter %u/%u/%u)\n", w, h,
            unsigned(sampling[0]), unsigned(sampling[1]), unsigned(sampling[2]), unsigned(sampling[3]),
            unsigned(sampling[4]));
  }
  // The texels belong to this function once the fetch succeeds, so the branches above all fall
  // through to here instead of returning.
  delete[] texels;
}

// Makes LOAD SAVE's records by copying the game's Quit records and overwriting the fields that
// differ, so the other bytes keep values the game already accepts. Returns false before any record
// is filled in if the pictures, a source record or the memory is missing.
bool build() {
  const PcGameUi& ui = pc_game_ui;
  const char* lang = pc_game_text_language();
  if (!pc_title::make_pictures(lang)) return false;
  // Without the Quit records there is nothing to make LOAD SAVE's from: the menu stays the
  // game's, as when the records' memory can't be had, and no record is lent half-made.
  const u8* quitSprite = ui.menu_sprite != nullptr ? ui.menu_sprite(kSpriteQuit) : nullptr;
  const u8* quit = ui.menu_item != nullptr ? ui.menu_item(kItemQuit) : nullptr;
  const u8* glove = ui.menu_item != nullptr ? ui.menu_item(kGloveQuit) : nullptr;
  if (quitSprite == nullptr || quit == nullptr || glove == nullptr) return false;
  Entry& e = en();
  e.items = static_cast<u8*>(pc_lowmem_alloc(2 * kItemSize));
  e.sprites = static_cast<u8*>(pc_lowmem_alloc(2 * kSpriteSize));
  if (e.items == nullptr || e.sprites == nullptr) return false;
  // Both sprites cut the same texture: the first from x 0 for LOAD SAVE, the second from x 120 for
  // the Quit button, which apply_layout points at it. Bytes 8 to 15 hold x, y, width and height,
  // and byte 16 starts the texture id.
  for (int i = 0; i < 2; ++i) {
    u8* s = e.sprites + i * kSpriteSize;
    memcpy(s, quitSprite, kSpriteSize);
    doredo::store_be16(s + 8, uint16_t(i == 0 ? 0 : kQuit2X));
    doredo::store_be16(s + 10, 0);
    doredo::store_be16(s + 12, kNewW);
    doredo::store_be16(s + 14, kQuitH);
    doredo::store_be32(s + 16, kTexId);
  }
  u8* load = e.items;
  memcpy(load, quit, kItemSize);
  // Bytes 24 and 25 name the next item of the menu and bit 0x40 marks the last one. With the link
  // made in apply_layout the chain runs 2327, 0x7010, 0x7011 and ends there. The bit must be clear
  // on each item but the last, or the items after it are cut off.
  set_flag(load, 0x40, false);
  // Only x is changed: y at byte 4 stays as copied from Quit, which keeps the new button on the
  // same row.
  doredo::store_be16(load + 2, uint16_t(kLoadX));
  doredo::store_be16(load + 6, kNewW);
  doredo::store_be16(load + 10, uint16_t(kSpriteBase));
  doredo::store_be16(load + 24, uint16_t(kItemBase + 1));
  u8* hand = e.items + kItemSize;
  memcpy(hand, glove, kItemSize);
  set_flag(hand, 0x40, true);
  doredo::store_be16(hand + 2, uint16_t(kGloveLoadX));
  doredo::store_be16(hand + 24, 0);
  pc_game_text_set_own(kKeyHelp, pc_text_lang(lang, "game.main_menu.load_save_help"), kFontHelp);
  load_bag_pieces();
  pc_title_disc_done();
  fprintf(stderr, "[load_save] LOAD SAVE is ready (pellets %d x %d)\n", kNewW, kQuitH);
  return true;
}

// Moves an item sideways, passing its present y back unchanged. The caller must have checked that
// ui.menu_item is set.
void move_item(s32 id, s16 x) {
  const PcGameUi& ui = pc_game_ui;
  const u8* item = ui.menu_item(id);
  if (item == nullptr) return;
  const s16 y = s16(doredo::load_be16(item + 4));
  if (ui.menu_item_set_xy != nullptr) ui.menu_item_set_xy(id, x, y);
}

// Makes room for the third button and hooks the new items onto the end of the game's chain. It
// runs at each opening of the menu, which is harmless because every value written is absolute. The
// lent records must exist first, since the Quit items then refer to ids that menu_extra answers.
void apply_layout() {
  const PcGameUi& ui = pc_game_ui;
  if (ui.menu_item == nullptr) return;
  move_item(kItemOptions, kOptionsX);
  move_item(kItemQuit, kQuitX);
  move_item(kGloveOptions, kGloveOptionsX);
  move_item(kGloveQuit, kGloveQuitX);
  if (u8* quit = ui.menu_item(kItemQuit)) {
    doredo::store_be16(quit + 6, kNewW);
    doredo::store_be16(quit + 10, uint16_t(kSpriteBase + 1));
  }
  if (u8* glove = ui.menu_item(kGloveQuit)) {
    set_flag(glove, 0x40, false);
    doredo::store_be16(glove + 24, uint16_t(kItemBase));
  }
}

bool file_exists(const char* path) { return path[0] != '\0' && SDL_GetPathInfo(path, nullptr); }

// The title window's colour bytes while the list is over it.
struct Dim {
  u8 saved[3] = {0xFF, 0xFF, 0xFF};
  bool found = false;
  // Looks the active window up afresh on each call, so no pointer to it is kept while the list
  // runs.
  static u8* window() {
    const PcGameUi& ui = pc_game_ui;
    if (ui.window_find == nullptr || ui.window_active_id == nullptr) return nullptr;
    return ui.window_find(ui.window_active_id());
  }
  void on(u8* w) {
    found = w != nullptr;
    if (!found) return;
    memcpy(saved, w + 136, 3);
    // Brings the three colour bytes to 0x80, about half of full, so the title menu looks dimmed
    // behind the list.
    memset(w + 136, 0x80, 3);
  }
  void off(u8* w) const {
    if (w != nullptr) memcpy(w + 136, saved, 3);
  }
};

void log_pick(int slot, const char* name, const char* reason) {
  fprintf(stderr, "[load_save] picked slot %d (%s): %s\n", slot, name, reason);
}

// Mounts the picked slot and sets the title menu's next state: 2 for Continue's question, 5 for
// New Game's. On failure *next is left alone, so the 1 that top_menu_choice put there keeps the
// player on the menu.
void pick_save(const PcSaveInfo& s, s32* next) {
  Entry& e = en();
  const int was = pc_saves_current();
  const bool accurate = pc_option_tessaron_accurate() != 0;
  const bool has = s.has_save != 0;
  // The slot is already mounted, so there is no switch or load, and the list's has_save flag alone
  // chooses the question.
  if (s.slot == was) {
    if (!has) {
      *next = 5, e.askPicked = false;
      log_pick(was, s.name, "New Game's question");
    } else {
      *next = 2, e.askPicked = !accurate;
      log_pick(was, s.name, accurate ? "Continue" : "Continue, Velmaris's question");
    }
    return;
  }
  const bool ask = has && !accurate;
  if (pc_card_switch(s.slot) == 0) {
    fprintf(stderr, "[load_save] picked slot %d (%s), but the card couldn't switch to it: staying on slot %d\n", s.slot,
            s.name, was);
    return;
  }
  // The flag is up just for this call, so that card_message_skip drops the "loaded" message here
  // and not in later loads. A missing load function counts as a failed load (-1).
  e.quietLoad = ask;
  const s32 loaded = pc_game_ui.card_load_title != nullptr ? pc_game_ui.card_load_title() : -1;
  e.quietLoad = false;
  if (loaded < 0) {
    fprintf(stderr, "[load_save] slot %d couldn't be read: back to slot %d\n", s.slot, was);
    // The old card is put back and loaded again, because the failed attempt came after the switch.
    if (pc_card_switch(was) != 0 && pc_game_ui.card_load_title != nullptr) pc_game_ui.card_load_title();
    return;
  }
  // After a switch the load's own result decides: 0 leads to New Game even if the list showed a
  // save.
  if (loaded == 0) {
    *next = 5, e.askPicked = false;
    log_pick(s.slot, s.name, "New Game's question");
    return;
  }
  *next = 2, e.askPicked = ask;
  log_pick(s.slot, s.name, ask ? "Continue, Velmaris's question" : "Continue");
}

}  // namespace

bool built() { return en().built; }
bool ask_picked() { return en().askPicked; }
void set_ask_picked(bool on) { en().askPicked = on; }
void set_asking_picked() { en().askingPicked = true; }

// Answers the game's lookup of items (kind 0) and sprites (kind 1) by id: the button's records
// first, then the list's, then the previous handler. Item 0x7011, for example, is e.items + 28.
// Null means that nobody knows the id.
void* menu_extra(s32 kind, u32 id) {
  const Entry& e = en();
  void* mine = nullptr;
  if (kind == 0) {
    if (id >= kItemBase && id < kItemBase + 2 && e.items != nullptr) mine = e.items + kItemSize * (id - kItemBase);
    if (mine == nullptr) mine = list_item(id);
  } else if (kind == 1) {
    if (id >= kSpriteBase && id < kSpriteBase + 2 && e.sprites != nullptr) {
      mine = e.sprites + kSpriteSize * (id - kSpriteBase);
    } else if (id == kSpriteAcc) {
      mine = acc_sprite();
    } else {
      mine = list_sprite(id);
    }
  }
  if (mine != nullptr) return mine;
  return e.prevMenuExtra != nullptr ? e.prevMenuExtra(kind, id) : nullptr;
}

void* menu_data_extra(u32 menu) { return menu == 0x7000 && list_built() ? menu_record() : nullptr; }

void top_menu_open() {
  Entry& e = en();
  // Both flags are dropped at each opening, so a pick whose question was never answered can't
  // affect a later CONTINUE.
  e.askingPicked = false;
  e.askPicked = false;
  if (pc_game_ui.ready == 0) return;
  if (pc_platform_automated_run() != 0) {
    const char* v = getenv("VASK_LOAD_SAVE");
    if (v == nullptr || v[0] != '1') return;
  }
  if (!e.built) {
    if (e.failed) return;
    // Marked as failed before the attempt, so a build that gives up isn't tried again at every
    // opening; success clears it.
    e.failed = true;
    if (!build()) return;
    e.built = true;
    e.failed = false;
  }
  const char* lang = pc_game_text_language();
  if (pc_title::pictures_language() != lang) {
    pc_title::make_pictures(lang);
    pc_title_disc_done();
  }
  apply_layout();
  update_continue_help();
}

// Returns 0 to leave the choice to the game and 1 when it was handled here, with the state to go
// to in *nextState. The list is built at the first LOAD SAVE choice, not when the menu opens.
s32 top_menu_choice(s32 choice, s32* nextState) {
  if (!en().built || choice != kChoiceLoadSave || nextState == nullptr) return 0;
  *nextState = 1;
  if (!list_built() && (!en().bagReady || !build_list())) {
    fprintf(stderr, "[load_save] LOAD chosen, but the save list couldn't be made: staying on the menu\n");
    return 1;
  }
  set_notice(0);
  int keepSlot = -1;
  // Each pass either returns or shows the list again after a notice; the player ends it.
  for (;;) {
    Dim dim;
    dim.on(Dim::window());
    int picked = -1;
    const int result = open_list_once(keepSlot, &picked);
    u8* w = Dim::window();
    if (dim.found) {
      dim.off(w);
    } else if (w != nullptr) {
      // No window was found to dim, so there are no saved bytes; one that is there now is set to
      // full colour.
      memset(w + 136, 0xFF, 3);
    }
    if (result < 0 || picked < 0 || size_t(picked) >= saves().size()) {
      fprintf(stderr, "[load_save] the save list closed (choice %d)\n", result);
      return 1;
    }
    // Copied because saves() returns a reference to the list's own vector, while the pick is still
    // needed during the card switch.
    const PcSaveInfo s = saves()[size_t(picked)];
    // An empty slot skips these checks and goes on to New Game. The file is looked for before the
    // damage flag, so a damaged save that was deleted meanwhile gets the "gone" notice.
    if (s.has_save != 0 || s.damaged != 0) {
      if (!file_exists(s.file)) {
        fprintf(stderr, "[load_save] picked slot %d (%s), but its save file is gone: the list again\n", s.slot, s.name);
        set_notice(kNoticeGone);
        // Hands the slot to the next open_list_once call as the one to keep.
        keepSlot = s.slot;
        continue;
      }
      if (s.damaged != 0) {
        fprintf(stderr, "[load_save] picked slot %d (%s), but its save file is damaged: the list again\n", s.slot,
                s.name);
        set_notice(kNoticeDamaged);
        keepSlot = s.slot;
        continue;
      }
    }
    pick_save(s, nextState);
    return 1;
  }
}

// Answer 0 is YES. After a pick the flag is used up by the first call, so the next CONTINUE
// question follows the continue_yes option again.
s32 continue_initial(s32 initial) {
  Entry& e = en();
  if (e.askingPicked) {
    e.askingPicked = false;
    return 0;
  }
  return pc_option("continue_yes") != 0 ? 0 : initial;
}

// The option moves the cursor to YES only when there is no story to lose; otherwise the game's own
// default stands.
s32 new_game_initial(s32 initial, s32 hasStory) {
  return hasStory == 0 && pc_option("continue_yes") != 0 ? 0 : initial;
}

s32 card_message_skip(s32 error, s32 taskKind) {
  const Entry& e = en();
  if (e.quietLoad && error == 12) {
    fprintf(stderr, "[load_save] the picked save's \"loaded\" message left out (the question says it)\n");
    return 1;
  }
  return e.prevCardMessageSkip != nullptr ? e.prevCardMessageSkip(error, taskKind) : 0;
}

void reset() {
  Entry& e = en();
  const Entry fresh;
  e.built = fresh.built;
  e.failed = fresh.failed;
  // The texture itself stays registered, and load_bag_pieces finds it again at the next build.
  e.bagReady = false;
  e.askPicked = e.askingPicked = e.quietLoad = false;
  e.prevMenuExtra = nullptr;
  e.prevCardMessageSkip = nullptr;
  // The records stay: the game may still point at them; a new build makes new ones.
  e.items = e.sprites = nullptr;
  list_reset();
  help_reset();
}

}  // namespace pc_loadsave

// Installs the handlers. The MenuExtra and CardMessageSkip handlers found here are saved before
// being replaced, and are called for what this module doesn't answer; the other hooks are simply
// taken over.
extern "C" void pc_title_loadsave_start(void) {
  using namespace pc_loadsave;
  Entry& e = en();
  // A second start must not chain the handlers to themselves.
  if (VaskHook_MenuExtra == menu_extra) return;
  e.prevMenuExtra = VaskHook_MenuExtra;
  VaskHook_MenuExtra = menu_extra;
  VaskHook_TopMenuOpen = top_menu_open;
  VaskHook_TopMenuChoice = top_menu_choice;
  VaskHook_TopMenuHelp = top_menu_help;
  VaskHook_TopMenuHelpDrawn = top_menu_help_drawn;
  VaskHook_ContinueInitialAnswer = continue_initial;
  VaskHook_ContinueQuestion = continue_question;
  e.prevCardMessageSkip = VaskHook_CardMessageSkip;
  VaskHook_CardMessageSkip = card_message_skip;
  VaskHook_NewGameInitialAnswer = new_game_initial;
  VaskHook_MenuDataExtra = menu_data_extra;
}
