// The title menu's help box for LOAD SAVE: its general line, the selected save's two lines
// (where and when it was saved, play time and progress) shortened until they fit the box,
// CONTINUE's line naming the current slot's save, the port's question after a pick, and
// the accurate badge of the console-accurate mode.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <SDL3/SDL.h>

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

// These text ids are handed to the game's message calls. The ids from kKeyHelpSave on are one per
// list row, so row 3 has 0xFFF00203.
constexpr u32 kKeyHelp = 0xFFF00010;
constexpr u32 kKeyHelpSave = 0xFFF00200;
constexpr u32 kKeyContinueHelp = 0xFFF00014;
constexpr u32 kKeyQuestion = 0xFFF00015;
constexpr u32 kKeyAccTag = 0xFFF00016;
// The list's file repeats these three values. Both files set the same texts, so a change here must
// be made there too.
constexpr u32 kKeyTitle = 0xFFF00011, kKeyGone = 0xFFF00012, kKeyDamaged = 0xFFF00013;
constexpr u32 kFontContinueHelp = 15380, kFontQuestion = 15394;
constexpr s32 kItemHelpText = 2698;
constexpr s32 kChoiceContinue = 1, kChoiceLoadSave = 6;
constexpr u32 kTexAcc = 0x564B5441;  // "VKTA"
constexpr int kAccTexW = 256;
// White with a zero low byte, so that the opacity can be put in with a plain OR.
constexpr u32 kAccInk = 0xFFFFFF00;
constexpr int64_t kEpoch2000 = 946684800;  // 2000-01-01 in seconds from 1970

// State of the help box between frames. Apart from the sprite's memory, help_reset returns it all
// to these defaults.
struct Help {
  // One flag per row of the current list: true once ensure_help has set that row's text, whatever
  // the outcome was.
  std::vector<bool> ready;
  bool continueHelp = false;
  // The language the fixed texts were last set in; empty forces refresh_language to set them
  // again.
  std::string setFor;
  u8* accSprite = nullptr;
  int accW = 0;
  // The language the badge was last finished in. Empty means that the badge is not ready, and
  // acc_sprite then returns null.
  std::string accLang;
  // Corner of the help box for the badge, 0 to 3; -1 until the environment has been read.
  int spot = -1;
  bool spotLogged = false;
};

Help& hp() {
  static Help* h = new Help;  // the badge's sprite lives for the run
  return *h;
}

// item_width returns 0 when the item can't be found, so a width of 0 or less counts as no limit.
bool fits_box(const std::string& text, int boxW, uint32_t font) { return boxW <= 0 || measure(text, font) <= boxW; }

// The environment variable wins over the game's own lookup. With neither, the place is an empty
// string, which the callers must accept.
std::string place_of(uint32_t room) {
  char place[160] = {};
  if (const char* v = getenv("VASK_TEST_PLACE")) {
    snprintf(place, sizeof place, "%s", v);
  } else if (pc_game_ui.place_text != nullptr) {
    pc_game_ui.place_text(room, place, sizeof place);
  }
  // Ends the string inside the buffer however much the callback wrote.
  place[sizeof place - 1] = '\0';
  return place;
}

}  // namespace

// Keeps the sprite's memory for the next ensure_acc_badge, which would otherwise allocate it
// again. The cleared language still makes that call draw the badge anew.
void help_reset() {
  Help& h = hp();
  u8* sprite = h.accSprite;
  h = Help();
  h.accSprite = sprite;
}

// Must follow each change of the list, because the help texts go by row index and a row may now
// stand for another save. ensure_help ignores rows at or past n.
void help_forget(size_t n) { hp().ready.assign(n, false); }
u8* acc_sprite() { return hp().accLang.empty() ? nullptr : hp().accSprite; }
int acc_width() { return hp().accW; }

// Prefers the card's time, counted in seconds from 2000 and shown without a time zone shift. A
// negative cardTime means there is none, and the file's time, counted from 1970, is shown in local
// time. Returns an empty string when neither gives a date.
std::string help_date(const PcSaveInfo& s, int64_t cardTime, const char* lang) {
  SDL_DateTime dt;
  bool ok = false;
  // Both times come from the save's files: one past what nanoseconds hold has no date.
  constexpr int64_t kMaxSeconds = INT64_MAX / 1000000000 - kEpoch2000;
  if (cardTime >= 0) {
    // The limit is tested before the sum, so neither the addition nor the change to nanoseconds
    // can overflow. A cardTime of 0 becomes 946684800, midnight on 1 January 2000.
    ok = cardTime <= kMaxSeconds && SDL_TimeToDateTime(SDL_SECONDS_TO_NS(cardTime + kEpoch2000), &dt, false);
  } else if (s.saved_time > 0 && s.saved_time <= kMaxSeconds) {
    ok = SDL_TimeToDateTime(SDL_SECONDS_TO_NS(s.saved_time), &dt, true);
  }
  if (!ok) return "";
  const int month = dt.month >= 1 && dt.month <= 12 ? dt.month : 1;
  const std::string monthKey = "month." + std::to_string(month);
  char hh[8], mm[8];
  snprintf(hh, sizeof hh, "%02d", dt.hour);
  snprintf(mm, sizeof mm, "%02d", dt.minute);
  // Twelve-hour clock: 0 and 12 both give 12, and 13 gives 1. The language's pattern chooses
  // between this and the two-digit 24-hour form.
  const int h12 = dt.hour % 12 == 0 ? 12 : dt.hour % 12;
  return tx_lang(lang, "game.save_files.date",
                 {{"month", pc_text_lang(lang, monthKey.c_str())},
                  {"day", std::to_string(dt.day)},
                  {"h", std::to_string(h12)},
                  {"hh", hh},
                  {"mm", mm},
                  {"ampm", pc_text_lang(lang, dt.hour > 11 ? "game.save_files.pm" : "game.save_files.am")}});
}

// Builds a row's help the first time it is selected, so the details of a save are read from its
// file once and not on each frame. help_forget and refresh_language clear the flags and so cause a
// new build.
void ensure_help(int index) {
  Help& h = hp();
  const std::vector<PcSaveInfo>& list = saves();
  if (index < 0 || size_t(index) >= list.size() || size_t(index) >= h.ready.size() || h.ready[size_t(index)]) return;
  // Set before the work, so a save whose details can't be read is not tried again on the next
  // frame.
  h.ready[size_t(index)] = true;
  const PcSaveInfo& e = list[size_t(index)];
  const char* lang = pc_game_text_language();
  const u32 key = kKeyHelpSave + u32(index);
  if (e.damaged != 0) {
    pc_game_text_set_own(key, pc_text_lang(lang, "game.card.damaged"), kFontHelp);
    return;
  }
  if (e.has_save == 0) {
    pc_game_text_set_own(key, pc_text_lang(lang, "game.save_files.empty"), kFontHelp);
    return;
  }
  static PcSaveDetails d;
  // Unreadable details leave the row with the general line instead of made-up numbers.
  if (pc_saves_read_details(e.file, &d) == 0) {
    pc_game_text_set_own(key, pc_text_lang(lang, "game.main_menu.load_save_help"), kFontHelp);
    return;
  }
  const std::string place = place_of(d.floor_id);
  // Both counts stay 0 when the game offers no counting function.
  u32 snagged = 0, purified = 0;
  if (pc_game_ui.shadow_counts != nullptr)
    pc_game_ui.shadow_counts(d.story_flags, PC_SAVE_STORY_WORDS, &snagged, &purified);
  const std::string date = help_date(e, d.card_time, lang);
  std::string time = list_time(e), sn = std::to_string(snagged), pu = std::to_string(purified);
  if (const char* v = getenv("VASK_TEST_PROGRESS")) {
    char a[16], b[16], c[16];
    // All three fields must be present or the real values stay. "12:34,5,7" shows a play time of
    // 12:34 with 5 snagged and 7 purified.
    if (sscanf(v, "%15[^,],%15[^,],%15s", a, b, c) == 3) time = a, sn = b, pu = c;
  }
  const int boxW = item_width(kItemHelpText);

  // Tries the long wording with gaps of 3, 2 and 1 spaces, then the short wording the same way.
  // The first line that fits ends both loops, since they go on only while line2 is empty.
  std::string line2;
  for (const char* form : {"game.save_files.progress", "game.save_files.progress_short"}) {
    for (int gap = 3; gap >= 1 && line2.empty(); --gap) {
      const std::string t = tx_lang(
          lang, form, {{"time", time}, {"gap", std::string(size_t(gap), ' ')}, {"snagged", sn}, {"purified", pu}});
      if (fits_box(t, boxW, kFontHelp)) line2 = t;
    }
  }
  // Nothing fitted, so the tightest form is used even though it is wider than the box.
  if (line2.empty()) {
    line2 = tx_lang(lang, "game.save_files.progress_short",
                    {{"time", time}, {"gap", " "}, {"snagged", sn}, {"purified", pu}});
  }

  // An unknown place drops its gap as well, so that no stray spaces are left beside the date.
  auto where = [&](const std::string& p, int gap) {
    return tx_lang(lang, "game.save_files.where",
                   {{"place", p}, {"gap", p.empty() ? std::string() : std::string(size_t(gap), ' ')}, {"date", date}});
  };
  std::string line1;
  for (int gap = 3; gap >= 1 && line1.empty(); --gap) {
    const std::string t = where(place, gap);
    if (fits_box(t, boxW, kFontHelp)) line1 = t;
  }
  // Even one space is too wide, so the place name is shortened and the date stays whole.
  if (line1.empty()) {
    line1 = where(place, 1);
    size_t chars = 0;
    // Counts characters, not bytes: UTF-8 continuation bytes have the top bits 10 and are skipped.
    // A name of one character has nothing to cut.
    for (const char c : place) chars += (uint8_t(c) & 0xC0) != 0x80;
    if (chars > 1) {
      const std::string mark = pc_text_lang(lang, "game.save_files.name_cut");
      bool cut = false;
      std::string last;
      // The test measures the whole line and keeps it in last, so the line need not be built
      // again. If no cut fits, last still holds the shortest one tried, not the bare mark that
      // fit_name returns.
      fit_name(
          place, [&](const std::string& p) { return fits_box(last = where(p, 1), boxW, kFontHelp); }, mark, &cut);
      line1 = last;
    }
  }
  const std::string text = line1 + "\n" + line2;
  pc_game_text_set_own(key, text.c_str(), kFontHelp);
  fprintf(stderr,
          "[load_save] help for slot %d: room %u, \"%s\", snagged %u, purified %u, %s (box %d px, text %d px)\n",
          e.slot, unsigned(d.floor_id), place.c_str(), unsigned(snagged), unsigned(purified),
          d.card_time >= 0 ? "card time" : "file time", boxW, key_width(key));
}

// Prepares CONTINUE's line with the current slot's save name. The flag is cleared first, so each
// early return leaves CONTINUE without a line instead of with an old name.
void update_continue_help() {
  Help& h = hp();
  h.continueHelp = false;
  static PcSaveInfo s;
  const int slot = pc_saves_current();
  if (pc_saves_ready() == 0 || pc_saves_get(slot, &s) == 0 || s.has_save == 0) return;
  // The length is bounded by the field, which need not end in a zero.
  const std::string name(s.name, strnlen(s.name, sizeof s.name));
  if (name.empty()) return;
  const char* lang = pc_game_text_language();
  const int boxW = item_width(kItemHelpText);
  auto line = [&](const std::string& n) { return tx_lang(lang, "game.main_menu.continue_help", {{"name", n}}); };
  std::string text = line(name);
  bool cut = false;
  if (boxW > 0 && measure(text, kFontContinueHelp) > boxW) {
    // Measures the full sentence for each shortened name, because the words around the name take
    // up width too.
    const std::string shown = fit_name(
        name, [&](const std::string& n) { return measure(line(n), kFontContinueHelp) <= boxW; },
        pc_text_lang(lang, "game.save_files.name_cut"), &cut);
    text = line(shown);
  }
  pc_game_text_set_own(kKeyContinueHelp, text.c_str(), kFontContinueHelp);
  h.continueHelp = true;
  fprintf(stderr, "[load_save] CONTINUE's help line names slot %d (\"%s\")%s (box %d px, text %d px, language %s)\n",
          slot, name.c_str(), cut ? ", cut to fit" : "", boxW, key_width(kKeyContinueHelp), lang);
}

// Sets the fixed texts again when the game's language differs from the last one seen. It runs
// before a key is handed out, so a language change shows at the next call.
void refresh_language() {
  Help& h = hp();
  const char* lang = pc_game_text_language();
  if (h.setFor == lang) return;
  h.setFor = lang;
  pc_game_text_set_own(kKeyHelp, pc_text_lang(lang, "game.main_menu.load_save_help"), kFontHelp);
  pc_game_text_set_own(kKeyAccTag, pc_text_lang(lang, "game.main_menu.accurate_tag"), kFontBag);
  // Before the list exists these texts are left alone; build_list sets them itself.
  if (list_built()) {
    pc_game_text_set_own(kKeyTitle, pc_text_lang(lang, "game.main_menu.save_files_title"), kFontBag);
    pc_game_text_set_own(kKeyGone, pc_text_lang(lang, "game.save_files.gone"), kFontHelp);
    pc_game_text_set_own(kKeyDamaged, pc_text_lang(lang, "game.card.damaged"), kFontHelp);
  }
  // Keeps the number of rows but marks them all as not set, so each is built in the new language
  // when next selected.
  h.ready.assign(h.ready.size(), false);
  update_continue_help();
}

// Returns the text id for the highlighted choice, or 0 when there is no line for it here. With the
// list open, a notice goes before the selected save's help, and an empty list falls back to the
// general line.
u32 top_menu_help(s32 choice) {
  if (!built()) return 0;
  if (choice == kChoiceContinue) {
    if (pc_option_tessaron_accurate() != 0) return 0;
    refresh_language();
    return hp().continueHelp ? kKeyContinueHelp : 0;
  }
  if (choice != kChoiceLoadSave) return 0;
  // Has to come before ensure_help, since a change of language clears the ready flags.
  refresh_language();
  if (!list_open()) return kKeyHelp;
  if (notice() != 0) return notice();
  const int sel = selected();
  if (sel >= 0 && size_t(sel) < saves().size()) {
    ensure_help(sel);
    return kKeyHelpSave + u32(sel);
  }
  return kKeyHelp;
}

// Swaps the game's question for the port's once after a pick. Otherwise the caller gets its own
// key back.
u32 continue_question(u32 key) {
  if (!ask_picked()) return key;
  // Taken back before the mode is tested, so the request is used up even when the accurate mode
  // keeps the game's question.
  set_ask_picked(false);
  if (pc_option_tessaron_accurate() != 0) return key;
  const char* lang = pc_game_text_language();
  const std::string text =
      std::string(pc_text_lang(lang, "game.card.load_done")) + "\n" + pc_text_lang(lang, "game.main_menu.continue_now");
  pc_game_text_set_own(kKeyQuestion, text.c_str(), kFontQuestion);
  set_asking_picked();
  fprintf(stderr, "[load_save] the question after the pick: Velmaris's (language %s), YES first\n", lang);
  return kKeyQuestion;
}

// Makes the badge's texture and sprite for the current language and returns true at once if they
// are already there. After a failure the next call starts over.
bool ensure_acc_badge() {
  Help& h = hp();
  const char* lang = pc_game_text_language();
  if (h.accSprite != nullptr && h.accLang == lang) return true;
  const PcGameUi& ui = pc_game_ui;
  pc_game_text_set_own(kKeyAccTag, pc_text_lang(lang, "game.main_menu.accurate_tag"), kFontBag);
  const int tw = key_width(kKeyAccTag);
  // The word gets 8 pixels on either side, up to the texture's width: a word of 60 gives 76, while
  // 240 and anything wider give 256.
  h.accW = tw < 241 ? tw + 16 : kAccTexW;
  std::vector<uint8_t> rgba(size_t(kAccTexW) * 20 * 4, 0);
  uint8_t fill[3] = {173, 128, 0};
  if (const char* v = getenv("VASK_ACC_BADGE_RGB")) {
    // Read as hexadecimal RRGGBB, so FF8000 gives 255, 128, 0.
    const unsigned long c = strtoul(v, nullptr, 16);
    fill[0] = uint8_t(c >> 16), fill[1] = uint8_t(c >> 8), fill[2] = uint8_t(c);
  }
  pc_title::draw_pill(rgba.data(), kAccTexW, 0, h.accW, fill);
  // A texture registered earlier is drawn over in place, so changing the language doesn't add
  // another one.
  u8* tex = ui.resource_find != nullptr ? ui.resource_find(kTexAcc) : nullptr;
  const bool fresh = tex == nullptr;
  if (fresh && ui.texture_create != nullptr) tex = static_cast<u8*>(ui.texture_create(kAccTexW, 20, 0x45));
  if (tex == nullptr || ui.texture_lock == nullptr) return false;
  if (u8* dst = static_cast<u8*>(ui.texture_lock(tex)))
    pc_name_keyboard::write_rgba8_tiles(dst, rgba.data(), kAccTexW, 20);
  if (ui.texture_unlock != nullptr) ui.texture_unlock(tex);
  if (fresh && ui.resource_register != nullptr) ui.resource_register(tex, kResGroup, kTexAcc);
  if (h.accSprite == nullptr) h.accSprite = static_cast<u8*>(pc_lowmem_alloc(kSpriteSize));
  const u8* from = ui.menu_sprite != nullptr ? ui.menu_sprite(kSpriteQuit) : nullptr;
  if (h.accSprite == nullptr || from == nullptr) return false;
  // The copied sprite supplies the fields not set below. The records are big-endian: texture
  // position at 8 and 10, size at 12 and 14, texture id at 16.
  memcpy(h.accSprite, from, kSpriteSize);
  h.accSprite[7] = 255;
  doredo::store_be16(h.accSprite + 8, 0);
  doredo::store_be16(h.accSprite + 10, 0);
  doredo::store_be16(h.accSprite + 12, uint16_t(h.accW));
  doredo::store_be16(h.accSprite + 14, 18);
  doredo::store_be32(h.accSprite + 16, kTexAcc);
  // Stored last, because it is what marks the badge as finished.
  h.accLang = lang;
  fprintf(stderr, "[load_save] the accurate badge for \"%s\": %d px (word %d px)\n", lang, h.accW, tw);
  return true;
}

// x and y are relative to the window being drawn. Callers need a successful ensure_acc_badge
// first, which sets both the width and the word's text.
void draw_acc_badge(u8* window, int x, int y, u8 alpha) {
  const PcGameUi& ui = pc_game_ui;
  const int w = hp().accW;
  if (ui.draw_sprite_sized != nullptr)
    ui.draw_sprite_sized(s16(x), s16(y), s16(w), 18, kAccInk | alpha, window, 0x7012);
  // Centres the word on the pill: with a badge of 76 and a word of 60 it starts at x + 38 - 30, 8
  // pixels in.
  if (ui.msg_print != nullptr)
    ui.msg_print(x + w / 2 - key_width(kKeyAccTag) / 2, y - 3, s32(kAccInk | alpha), kKeyAccTag);
}

// Draws the badge when CONTINUE is highlighted in the accurate mode, the case in which
// top_menu_help gives no text.
void top_menu_help_drawn(s32 choice, u32, u8 alpha, void* window) {
  if (!built() || choice != kChoiceContinue || pc_option_tessaron_accurate() == 0 || !ensure_acc_badge()) return;
  const u8* item = pc_game_ui.menu_item != nullptr ? pc_game_ui.menu_item(kItemHelpText) : nullptr;
  if (item == nullptr) return;
  Help& h = hp();
  if (h.spot < 0) {
    const char* v = getenv("VASK_ACC_BADGE_SPOT");
    const std::string s = v != nullptr ? v : "";
    // An unset or unknown value means spot 1, the bottom right.
    h.spot = s == "top" ? 0 : s == "bottom-left" ? 2 : s == "bottom-centre" ? 3 : 1;
  }
  // The right edge is at 555, so a badge of 76 starts at 479. Spot 3 centres it between 95 and
  // 555: (650 - 76) / 2 = 287.
  int left = 555 - h.accW, top = 437;
  if (h.spot == 0) top = 343;
  if (h.spot == 2) left = 95;
  if (h.spot == 3) left = (650 - h.accW) / 2;
  const int ix = s16(doredo::load_be16(item + 2)), iy = s16(doredo::load_be16(item + 4));
  if (!h.spotLogged) {
    h.spotLogged = true;
    fprintf(
        stderr,
        "[load_save] the accurate badge on the help box's frame (spot %d; text item at %d,%d; badge %d px at %d,%d)\n",
        h.spot, ix, iy, h.accW, left, top);
  }
  // The corner was chosen in the frame's coordinates, but drawing is relative to the text item, so
  // the item's own position is taken off.
  draw_acc_badge(static_cast<u8*>(window), left - ix, top - iy, alpha);
}

}  // namespace pc_loadsave
