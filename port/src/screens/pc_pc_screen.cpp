// The PC screen's added rows: the file read once, the wheel pictures made per language, and
// at every opening the game's PC screen records rebuilt from their saved originals with the
// added rows chained in.
#include "pc_pc_screen.h"

#include <SDL3/SDL.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "doredo/byte_order.hpp"
#include "doredo/io.hpp"
#include "pc_lang.h"
#include "pc_lowmem.h"
#include "pc_name_keyboard.h"
#include "pc_options.h"
#include "pc_paths.h"
#include "pc_pc_screen_picture.h"
#include "pc_platform.h"
#include "pc_screens.h"
#include "pc_text.h"
#include "pelorin/vi.h"
#include "vask/bridge/game_ui.h"
#include "vask/bridge/hooks.h"

namespace pc_pc_screen {

namespace {

// Adds rows to the game's four-row PC screen and spaces its icon wheel for the new count. At each
// opening menu_open restores the game's tables from copies saved once, sets the row order and
// links the added records behind the game's last row. Record lookups then come through menu_extra,
// key presses through menu_cursor and wheel motion through menu_wheel, while callbacks in the
// added records place and colour them. All share s_state, where choiceAt maps a place to a choice
// and posOf a choice to its place; the cursor, wheel and place hooks do nothing until applied is
// set.
constexpr float kTwoPi = 6.2831855f;
constexpr float kThreeHalfPi = 4.712389f;
constexpr int kRec = 28;
constexpr int kSpriteRec = 24;
// The game's draw record of an item: x and y, then its colour bytes.
constexpr int kDrawX = 80, kDrawY = 82, kDrawColour = 100;
// The window record's cursor: base and offset, signed bytes.
constexpr int kWindowCursor = 148;
// game/pc_menu.ini is a few lines; a wheel picture is one PNG of kSourceW x kSourceH, which
// even stored without compression stays below this. Larger files are refused from their size.
constexpr uint64_t kMenuFileMax = 1u << 20;
constexpr uint64_t kPictureFileMax = 4u << 20;

ScreenState s_state;
void* (*s_prevMenuExtra)(s32, u32) = nullptr;
u32 (*s_clock)(void) = nullptr;
// Kept outside s_state so that it outlives reset(): the textures stay registered with the game,
// and texture_taken must still know them as this module's own when the menu file is read again.
std::vector<u32> s_ownTextures;  // the wheel pieces registered by this module, for the run

const char* const kOff = "[pc_screen] Velmaris's rows couldn't be added: the PC screen is the game's own\n";

// Maps the ten slots of origItems to game ids: nine consecutive records from kButton0, then the
// icon record in slot 9. Saving and writing back both go through it, so the two can't disagree on
// the order.
s32 saved_id(int i) { return i < 9 ? kButton0 + i : kIconVexlorn; }

bool on() {
  if (pc_game_ui.ready != 1 || pc_option_tessaron_accurate()) return false;
  if (!pc_platform_automated_run()) return true;
  const char* v = getenv("VASK_PC_MAIN_MENU");
  return v != nullptr && v[0] == '1';
}

// The game's records hold a callback in 32 bits. An address that doesn't fit becomes 0, and
// menu_open takes a 0 for button0 as the sign to leave the screen alone.
u32 addr32(const void* p) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(p);
  return a <= 0xFFFFFFFFu ? u32(a) : 0;
}

// A record's callback gets only the window and draw records, not a row number, so each added row
// has its own small function that supplies it. A further row needs one more of each kind and a
// longer table.
void button0(u8* w, u8* d) { row_button(0, w, d); }
void button1(u8* w, u8* d) { row_button(1, w, d); }
void label0(u8* w, u8* d) { row_label(0, w, d); }
void label1(u8* w, u8* d) { row_label(1, w, d); }
void icon0(u8* w, u8* d) { row_icon(0, w, d); }
void icon1(u8* w, u8* d) { row_icon(1, w, d); }
using DrawFn = void (*)(u8*, u8*);
const DrawFn kButtons[2] = {button0, button1};
const DrawFn kLabels[2] = {label0, label1};
const DrawFn kIcons[2] = {icon0, icon1};

// Relies on save_originals having succeeded, as it copies the saved bytes over the game's tables
// without asking whether there are any. menu_open also uses it as the clean start of each rebuild.
void write_tables_back() {
  ScreenState& s = s_state;
  const PcGameUi& g = pc_game_ui;
  for (int i = 0; i < 10; ++i) {
    u8* r = g.menu_item(saved_id(i));
    if (r != nullptr) memcpy(r, s.origItems + i * kRec, kRec);
  }
  memcpy(g.pc_slide_buttons, s.origSlideB, sizeof s.origSlideB);
  if (g.pc_slide_labels != nullptr) memcpy(g.pc_slide_labels, s.origSlideL, sizeof s.origSlideL);
  if (g.pc_lit_places != nullptr) memcpy(g.pc_lit_places, s.origLit, sizeof s.origLit);
  if (g.pc_wheel_targets != nullptr) memcpy(g.pc_wheel_targets, s.origTarget, sizeof s.origTarget);
  if (g.pc_wheel_bases != nullptr) memcpy(g.pc_wheel_bases, s.origBase, sizeof s.origBase);
}

void put_back() {
  write_tables_back();
  s_state.applied = false;
  fprintf(stderr, "[pc_screen] the PC screen is the game's own again\n");
}

// Has to run before the first change to the tables, or the changed values would be kept as the
// originals. saved is set only at the end, so a table missing today means another attempt at the
// next opening.
bool save_originals() {
  ScreenState& s = s_state;
  const PcGameUi& g = pc_game_ui;
  if (g.menu_item == nullptr) return false;
  for (int i = 0; i < 10; ++i) {
    const u8* r = g.menu_item(saved_id(i));
    if (r == nullptr) return false;
    memcpy(s.origItems + i * kRec, r, kRec);
  }
  if (g.pc_slide_labels == nullptr || g.pc_lit_places == nullptr || g.pc_wheel_targets == nullptr ||
      g.pc_wheel_bases == nullptr || g.pc_wheel_angle == nullptr || g.pc_wheel_target == nullptr) {
    return false;
  }
  memcpy(s.origSlideB, g.pc_slide_buttons, sizeof s.origSlideB);
  memcpy(s.origSlideL, g.pc_slide_labels, sizeof s.origSlideL);
  memcpy(s.origLit, g.pc_lit_places, sizeof s.origLit);
  memcpy(s.origTarget, g.pc_wheel_targets, sizeof s.origTarget);
  memcpy(s.origBase, g.pc_wheel_bases, sizeof s.origBase);
  s.saved = true;
  return true;
}

bool texture_taken(uint32_t id) {
  if (std::find(s_ownTextures.begin(), s_ownTextures.end(), id) != s_ownTextures.end()) return false;
  return pc_game_ui.resource_find != nullptr && pc_game_ui.resource_find(id) != nullptr;
}

void read_data() {
  ScreenState& s = s_state;
  // Marked before the read, so a file that can't be read settles on the built-in layout instead of
  // being tried at every opening.
  s.dataRead = true;
  char path[1400];
  pc_paths_get(PC_PLACE_UI, "game/pc_menu.ini", path, sizeof path);
  const auto text = doredo::io::read_file(path, kMenuFileMax);
  if (!text) {
    fprintf(stderr, "[pc_screen] %s can't be read (%s): the built-in layout and the Main Menu row\n", path,
            SDL_GetError());
    s.data = built_in();
  } else {
    s.data = read_menu(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
  }
  Limits lim;
  lim.itemCount = pc_game_ui.menu_item_count != nullptr ? pc_game_ui.menu_item_count() : 0xFFFFFFFFu;
  lim.spriteCount = pc_game_ui.menu_sprite_count != nullptr ? pc_game_ui.menu_sprite_count() : 0xFFFFFFFFu;
  lim.textureTaken = texture_taken;
  check_rows(s.data, lim);
}

// The game's item records are big-endian, hence the explicit stores; the live draw records take
// host order through put_s16. Fractions are cut off toward zero.
void set_xy(u8* r, float x, float y) {
  doredo::store_be16(r + 2, uint16_t(int16_t(int(x))));
  doredo::store_be16(r + 4, uint16_t(int16_t(int(y))));
}

// Fills block k of s.items, 84 bytes holding three 28-byte records: button, label and icon. Row 1
// has them at 84, 112 and 140. Each starts as a copy of a saved original, so fields not set here
// keep the game's values, and the prev pointers are the records it gets linked behind.
void chain_row(int k, const Row& row, int32_t place, u8* prevButton, u8* prevLabel, u8* prevIcon, const char* lang) {
  ScreenState& s = s_state;
  const Layout& L = s.data.lay;
  const float x = place_x(place), y = place_y(place);
  u8* button = s.items + 84 * k;
  u8* label = button + kRec;
  u8* icon = button + 2 * kRec;
  memcpy(button, s.origItems + 3 * kRec, kRec);  // the saved 851
  set_xy(button, x, y);
  doredo::store_be32(button + 20, addr32(reinterpret_cast<const void*>(kButtons[k])));
  doredo::store_be16(button + 24, uint16_t(kLit));
  // Offset 24 is the id of the next record. The new button leads on to kLit and the one before it
  // now leads to the new button, so a second row simply moves the end of the chain along.
  doredo::store_be16(prevButton + 24, uint16_t(row.itemButton));
  memcpy(label, s.origItems + 8 * kRec, kRec);  // the saved 856
  set_xy(label, x + float(L.labelDx), y + float(L.labelDy));
  doredo::store_be16(label + 6, uint16_t(L.labelW));
  doredo::store_be32(label + 16, row.keyWord);
  doredo::store_be32(label + 20, addr32(reinterpret_cast<const void*>(kLabels[k])));
  doredo::store_be16(label + 24, 0);
  // Bit 0x40 goes from the record that gains a successor, while the new last label keeps it as
  // copied from the saved record. The icons are handled the same way.
  prevLabel[0] = u8(prevLabel[0] & ~0x40);
  doredo::store_be16(prevLabel + 24, uint16_t(row.itemLabel));
  memcpy(icon, s.origItems + 9 * kRec, kRec);  // the saved 861
  doredo::store_be16(icon + 6, kPicW);
  doredo::store_be16(icon + 8, kPicH);
  doredo::store_be16(icon + 10, uint16_t(row.sprite));
  doredo::store_be32(icon + 20, addr32(reinterpret_cast<const void*>(kIcons[k])));
  doredo::store_be16(icon + 24, 0);
  prevIcon[0] = u8(prevIcon[0] & ~0x40);
  doredo::store_be16(prevIcon + 24, uint16_t(row.itemIcon));
  u8* sprite = s.sprites + kSpriteRec * k;
  const u8* game = pc_game_ui.menu_sprite != nullptr ? pc_game_ui.menu_sprite(kSpriteVexlornIcon) : nullptr;
  if (game != nullptr) memcpy(sprite, game, kSpriteRec);
  memset(sprite + 8, 0, 4);
  doredo::store_be16(sprite + 12, kPicW);
  doredo::store_be16(sprite + 14, kPicH);
  doredo::store_be32(sprite + 16, row.texture);
  pc_game_text_set_own(row.keyWord, pc_text_lang(lang, row.word.c_str()), 0xF0000001u);
  pc_game_text_set_own(row.keyQuestion, pc_text_lang(lang, row.question.c_str()), 0xF0000000u);
}

std::vector<uint8_t> load_rgba(const std::string& name, bool* ok) {
  char path[1400];
  pc_paths_get(PC_PLACE_UI, name.c_str(), path, sizeof path);
  std::vector<uint8_t> rgba;
  const auto data = doredo::io::read_file(path, kPictureFileMax);
  *ok = data && wheel_source(*data, &rgba);
  return rgba;
}

bool ui_file_exists(const std::string& name) {
  char path[1400];
  pc_paths_get(PC_PLACE_UI, name.c_str(), path, sizeof path);
  return SDL_GetPathInfo(path, nullptr);
}

}  // namespace

ScreenState& screen() { return s_state; }

// Points into s_state.data.rows, so the result is good only until the rows are replaced. Its order
// is the one menu_open numbers and chains by: the k-th live row has choice 4 + k and block k.
std::vector<const Row*> live_rows() {
  std::vector<const Row*> out;
  for (const Row& r : s_state.data.rows) {
    if (r.picOk) out.push_back(&r);
  }
  return out;
}

const Row* live_row_of(int32_t choice) {
  for (const Row* r : live_rows()) {
    if (r->choice == choice) return r;
  }
  return nullptr;
}

float place_x(int32_t p) { return float(s_state.data.lay.firstX + p * s_state.data.lay.stepX); }
float place_y(int32_t p) { return float(s_state.data.lay.firstY + p * s_state.data.lay.stepY); }

// Brings an angle into 0 up to, but not including, a full turn; a value that isn't finite becomes
// 0. Adding comes before subtracting for a reason: a tiny negative such as -1e-9 rounds up to
// exactly kTwoPi, and the second loop then takes it to 0.
float wrap(float a) {
  if (!isfinite(a)) return 0.0f;
  for (int i = 0; i < 64 && a < 0.0f; ++i) a += kTwoPi;
  for (int i = 0; i < 64 && a >= kTwoPi; ++i) a -= kTwoPi;
  if (a < 0.0f || a >= kTwoPi) a = fmodf(fabsf(a), kTwoPi);
  return a;
}

// Places are spread evenly round the circle and turned by slotShift. With six rows and a shift of
// 2, place 5 lands in slot 7 % 6 = 1, at 60 degrees. Adding n before the second remainder keeps a
// negative sum in range, and a count of 0 is treated as 1 to avoid dividing by it.
float slot_angle(int32_t p) {
  const int32_t n = s_state.count > 0 ? s_state.count : 1;
  return float(((s_state.slotShift + p) % n + n) % n) * kTwoPi / float(n);
}

float base_angle(int32_t p) { return wrap(slot_angle(p) - kThreeHalfPi); }

bool make_picture(Row& row, const char* lang) {
  std::string label = row.label;
  const size_t at = label.find("{lang}");
  if (at != std::string::npos) {
    std::string mine = label;
    mine.replace(at, 6, lang);
    // The 6 is the length of "{lang}". The English name is taken without looking whether it
    // exists; if it can't be read, the load below fails and the icon is used alone.
    label = ui_file_exists(mine) ? mine : std::string(label).replace(at, 6, "en");
  }
  bool iconOk = false, labelOk = false;
  const std::vector<uint8_t> icon = load_rgba(row.icon, &iconOk);
  if (!iconOk) {
    fprintf(stderr, "[pc_screen] %s: the icon %s can't be read or isn't %d x %d: no wheel piece\n", row.id.c_str(),
            row.icon.c_str(), kPicW * kUp, kPicH * kUp);
    row.picOk = false;
    return false;
  }
  std::vector<uint8_t> over = load_rgba(label, &labelOk);
  if (!labelOk) {
    fprintf(stderr, "[pc_screen] %s: the label %s can't be read or isn't the icon's size: the icon alone\n",
            row.id.c_str(), label.c_str());
    over.clear();
  }
  const std::vector<uint8_t> out = wheel_piece(icon, over);
  const PcGameUi& g = pc_game_ui;
  void* tex = g.resource_find != nullptr ? g.resource_find(row.texture) : nullptr;
  // A texture already registered under this id is drawn over in place, so a change of language
  // needs no new id. Only a fresh one is registered, and only after its texels are written.
  const bool fresh = tex == nullptr;
  if (fresh && g.texture_create != nullptr) tex = g.texture_create(kTexW, kTexH, 0x45);
  u8* pixels = tex != nullptr && g.texture_lock != nullptr ? static_cast<u8*>(g.texture_lock(tex)) : nullptr;
  if (pixels == nullptr) {
    fprintf(stderr, "[pc_screen] %s: no room for the wheel piece's texture\n", row.id.c_str());
    row.picOk = false;
    return false;
  }
  pc_name_keyboard::write_rgba8_tiles(pixels, out.data(), kTexW, kTexH);
  if (g.texture_unlock != nullptr) g.texture_unlock(tex);
  if (fresh && g.resource_register != nullptr) {
    g.resource_register(static_cast<u8*>(tex), kGroupVK, row.texture);
    s_ownTextures.push_back(row.texture);
  }
  fprintf(stderr, "[pc_screen] %s: wheel piece made (%s + %s)\n", row.id.c_str(), row.icon.c_str(), label.c_str());
  row.picLang = lang;
  row.picOk = true;
  return true;
}

void menu_open(void) {
  ScreenState& s = s_state;
  if (!on()) {
    if (s.saved && s.applied) put_back();
    return;
  }
  const PcGameUi& g = pc_game_ui;
  if (g.pc_slide_buttons == nullptr || g.yes_no == nullptr) {
    fputs(kOff, stderr);
    return;
  }
  // Nothing has been changed up to here, so giving up leaves the game's own screen as it was.
  if (!s.saved && !save_originals()) {
    fputs(kOff, stderr);
    return;
  }
  if (!s.dataRead) read_data();
  // Allocated once and used again at every opening, because menu_extra hands out addresses inside
  // these blocks.
  if (s.items == nullptr) s.items = static_cast<u8*>(pc_lowmem_alloc(84 * kMaxExtra));
  if (s.sprites == nullptr) s.sprites = static_cast<u8*>(pc_lowmem_alloc(kSpriteRec * kMaxExtra));
  const u32 callback = addr32(reinterpret_cast<const void*>(&button0));
  if (s.items == nullptr || s.sprites == nullptr || callback == 0) {
    fputs(kOff, stderr);
    return;
  }
  const char* langText = pc_game_text_language();
  const std::string lang = langText != nullptr ? langText : "en";
  int live = 0;
  for (Row& r : s.data.rows) {
    // The picture is made again when the language has changed, when the texture is no longer
    // registered or when the last attempt failed.
    const bool kept =
        r.picOk && r.picLang == lang && g.resource_find != nullptr && g.resource_find(r.texture) != nullptr;
    if (!kept) make_picture(r, lang.c_str());
    // Numbered without gaps over the live rows: if the first of two rows has no picture, the
    // second becomes choice 4, which matches its position in live_rows().
    if (r.picOk) r.choice = 4 + live++;
  }
  s.count = 0;
  for (int i = 0; i < 6; ++i) s.choiceAt[i] = s.posOf[i] = 0;
  for (const std::string& id : s.data.order) {
    int32_t choice = -1;
    for (int k = 0; k < kGameRows; ++k) {
      if (id == kGameRowIds[k]) choice = k;
    }
    for (const Row& r : s.data.rows) {
      if (choice < 0 && r.picOk && r.id == id) choice = r.choice;
    }
    // Names that are neither a game row nor a live added row take no place, so the rows after them
    // close up.
    if (choice < 0 || s.count >= 6) continue;
    s.choiceAt[s.count] = choice;
    s.posOf[choice] = s.count;
    ++s.count;
  }
  // The last opening left links to added records in the game's own ones. Starting from the
  // originals drops them, so a row that lost its picture isn't still chained in.
  write_tables_back();
  // The count is a divisor from the next line on, so it can't stay 0.
  if (s.count <= 0) s.count = 4;
  // Turns the wheel so that the game's first choice sits in slot count / 2. With six rows and that
  // choice at place 1, the shift is 2 and its slot 3, which is half a turn.
  s.slotShift = ((s.count / 2 - s.posOf[0]) % s.count + s.count) % s.count;
  const Layout& L = s.data.lay;
  for (int k = 0; k < kGameRows; ++k) {
    const int32_t p = s.posOf[k];
    const float x = place_x(p), y = place_y(p);
    set_xy(g.menu_item(kButton0 + k), x, y);
    set_xy(g.menu_item(kLabel0 + k), x + float(L.labelDx), y + float(L.labelDy));
    g.pc_slide_buttons[6 * k + 3] = x;
    g.pc_slide_labels[6 * k + 3] = x + float(L.labelDx);
    g.pc_lit_places[2 * k] = x;
    g.pc_lit_places[2 * k + 1] = y;
    g.pc_wheel_targets[k] = slot_angle(p);
    g.pc_wheel_bases[k] = base_angle(p);
  }
  // Starts at the game's last row and moves on to each added row in turn, so every new record is
  // linked behind the one before it.
  u8* prevButton = g.menu_item(kButton0 + 3);
  u8* prevLabel = g.menu_item(kLabel0 + 3);
  u8* prevIcon = g.menu_item(kIconVexlorn);
  int k = 0;
  for (const Row& r : s.data.rows) {
    if (!r.picOk || k >= kMaxExtra) continue;
    chain_row(k, r, s.posOf[r.choice], prevButton, prevLabel, prevIcon, lang.c_str());
    prevButton = s.items + 84 * k;
    prevLabel = prevButton + kRec;
    prevIcon = prevButton + 2 * kRec;
    ++k;
  }
  if (!s.applied) {
    fprintf(stderr, "[pc_screen] the PC screen with %d rows (%s): %s\n", int(s.count), lang.c_str(),
            live > 0 ? "Velmaris's added" : "only the game's own");
  }
  s.applied = live > 0;
}

// Answers the ids of the added records with their place in this module's blocks, counting rows
// just as the chaining did. Any other id or kind goes to the hook that was installed before, or
// gets null.
void* menu_extra(s32 kind, u32 id) {
  const ScreenState& s = s_state;
  if (s.items != nullptr && s.sprites != nullptr && (kind == 0 || kind == 1)) {
    int k = 0;
    for (const Row* r : live_rows()) {
      if (k >= kMaxExtra) break;
      if (kind == 0 && id == r->itemButton) return s.items + 84 * k;
      if (kind == 0 && id == r->itemLabel) return s.items + 84 * k + kRec;
      if (kind == 0 && id == r->itemIcon) return s.items + 84 * k + 2 * kRec;
      if (kind == 1 && id == r->sprite) return s.sprites + kSpriteRec * k;
      ++k;
    }
  }
  return s_prevMenuExtra != nullptr ? s_prevMenuExtra(kind, id) : nullptr;
}

s32 menu_cursor(s8* choice, u16 keys) {
  ScreenState& s = s_state;
  if (!s.applied || choice == nullptr || s.count <= 0) return 0;
  // The game's choice is a signed byte: anything outside the table reads the first place.
  const int32_t c = *choice >= 0 && *choice <= 5 ? s.posOf[int(*choice)] : 0;
  int32_t p;
  // Bit 2 steps forward and bit 1 back, both round the ends. With both set they cancel out: from
  // place 2 of six, 3 and then (3 + 5) % 6 = 2.
  if ((keys & 2) != 0) {
    p = (c + 1) % s.count;
    if ((keys & 1) != 0) p = (p + s.count - 1) % s.count;
  } else if ((keys & 1) != 0) {
    p = (c + s.count - 1) % s.count;
  } else {
    *choice = s8(s.choiceAt[c]);
    return 1;
  }
  *choice = s8(s.choiceAt[p]);
  if (p == c) return 1;
  // Renumbers the slots so that the new place is in slot count / 2, which keeps each single step
  // away from the jump between a full turn and 0. Going from place 5 to 0 of six, the shift drops
  // from 4 to 3, the current angle from 180 to 120 degrees, and the target is 180: one step
  // forward.
  const int32_t shift = ((s.count / 2 - p) % s.count + s.count) % s.count;
  const PcGameUi& g = pc_game_ui;
  // The current angle moves by the same amount as the base angles below. row_icon draws from their
  // difference, so the icons don't jump when the slots are renumbered.
  if (g.pc_wheel_angle != nullptr) {
    *g.pc_wheel_angle = wrap(*g.pc_wheel_angle + float(shift - s.slotShift) * kTwoPi / float(s.count));
  }
  s.slotShift = shift;
  if (g.pc_wheel_target != nullptr) *g.pc_wheel_target = slot_angle(s.posOf[int(*choice)]);
  for (int k = 0; k < kGameRows; ++k) {
    if (g.pc_wheel_targets != nullptr) g.pc_wheel_targets[k] = slot_angle(s.posOf[k]);
    if (g.pc_wheel_bases != nullptr) g.pc_wheel_bases[k] = base_angle(s.posOf[k]);
  }
  return 1;
}

void menu_wheel(s32 choice, f32* target, f32* stepScale, f32* angleScale) {
  const ScreenState& s = s_state;
  if (!s.applied || s.count <= 0) return;
  // Four rows are the measure: with six, a step is 60 degrees instead of 90, so steps shrink to
  // 4/6 and drawn angles grow by 1.5, which puts neighbours 90 degrees apart again.
  if (stepScale != nullptr) *stepScale = 4.0f / float(s.count);
  if (angleScale != nullptr) *angleScale = 0.25f * float(s.count);
  const s8 c = s8(choice);
  // Only the added choices get their target here; the game's own rows have theirs in
  // pc_wheel_targets, filled by menu_open and menu_cursor.
  if (c >= 4 && c <= 5 && target != nullptr && live_row_of(c) != nullptr) *target = slot_angle(s.posOf[int(c)]);
}

void menu_row_place(s32 choice, f32* x, f32* y) {
  const ScreenState& s = s_state;
  if (!s.applied || choice < 4 || choice > 5 || live_row_of(choice) == nullptr) return;
  if (x != nullptr) *x = place_x(s.posOf[choice]);
  if (y != nullptr) *y = place_y(s.posOf[choice]);
}

namespace {

const Row* kth_live(int k) {
  const std::vector<const Row*> live = live_rows();
  return k >= 0 && size_t(k) < live.size() ? live[size_t(k)] : nullptr;
}

// The live slide rows are six floats each (acceleration, velocity, offset, resting x and
// y, a spare); the added rows slide with the game's last row, by its offset.
constexpr int kSlideFloats = 6, kSlideOffset = 2, kSlideRow = 3;

// Reads float 3 * 6 + 2 = 20 of the live table. Without that table the offset is 0 and the added
// rows stand at their resting places.
float slide() {
  return pc_game_ui.pc_slide_live != nullptr ? pc_game_ui.pc_slide_live[kSlideRow * kSlideFloats + kSlideOffset] : 0.0f;
}

void put_s16(u8* p, int v) {
  const int16_t s = int16_t(v);
  memcpy(p, &s, 2);
}

}  // namespace

void row_button(int k, const u8*, u8* draw) {
  const Row* r = kth_live(k);
  if (r == nullptr || draw == nullptr) return;
  const float s = slide(), x = place_x(s_state.posOf[r->choice]);
  // While the row is off to the left it fades with the distance: an offset of -100 gives an alpha
  // of 155, and anything from -255 down gives 0. The clamp keeps the sum from going negative
  // before it is cut to a byte.
  if (s < 0.0f) {
    draw[kDrawColour + 3] = u8(int(255.0f + std::max(s, -255.0f)));
    put_s16(draw + kDrawX, int(s + x));
  } else {
    draw[kDrawColour + 3] = 255;
    put_s16(draw + kDrawX, int(x));
  }
}

void row_label(int k, const u8* window, u8* draw) {
  const Row* r = kth_live(k);
  if (r == nullptr || draw == nullptr) return;
  const float s = slide();
  draw[kDrawColour + 3] = u8(int(255.0f + std::max(s, -255.0f)));
  put_s16(draw + kDrawX, int(place_x(s_state.posOf[r->choice]) + float(s_state.data.lay.labelDx) + s));
  // The choice under the cursor is the sum of the two signed bytes, so a base of 1 and an offset
  // of 3 light the row with choice 4.
  const bool current =
      window != nullptr && int(s8(window[kWindowCursor])) + int(s8(window[kWindowCursor + 1])) == r->choice;
  draw[kDrawColour] = current ? 255 : 70;
  draw[kDrawColour + 1] = current ? 255 : 143;
  draw[kDrawColour + 2] = current ? 255 : 180;
}

void row_icon(int k, const u8*, u8* draw) {
  const Row* r = kth_live(k);
  if (r == nullptr || draw == nullptr || pc_game_ui.pc_wheel_angle == nullptr) return;
  const Layout& L = s_state.data.lay;
  const float d = base_angle(s_state.posOf[r->choice]);
  const float a = wrap(*pc_game_ui.pc_wheel_angle - d);
  // Distance from the chosen position, brought to within half a turn either way so that an icon
  // takes the short way round.
  float rr = a - kThreeHalfPi;
  if (rr <= -3.1415927f) rr += kTwoPi;
  // When the wheel has reached this row's slot angle, rr is 0 and theta three quarters of a turn:
  // sine -1, cosine 0, so the icon sits one radius left of the centre. A neighbour is 1 / count of
  // a turn away, which the scaling makes a quarter turn for any count.
  const float theta = float(s_state.count) * 0.25f * rr + kThreeHalfPi;
  put_s16(draw + kDrawX, int(float(L.cx) + sinf(theta) * float(L.radius) + float(L.picDx)));
  put_s16(draw + kDrawY, int(float(L.cy) + cosf(theta) * float(L.radius) + float(L.picDy)));
}

void set_retrace_clock(u32 (*clock)(void)) { s_clock = clock; }
u32 retraces(void) { return s_clock != nullptr ? s_clock() : VIGetRetraceCount(); }

// Keeps the two low-memory blocks, since menu_open allocates only when they are null and would
// otherwise take new ones each time. The game's own tables aren't written back here.
void reset(void) {
  u8* items = s_state.items;
  u8* sprites = s_state.sprites;
  s_state = ScreenState{};
  s_state.items = items;
  s_state.sprites = sprites;
}

void install_row_hooks() {
  // Meant to run once: a second call would store menu_extra as its own predecessor, and an unknown
  // id would then recurse without end.
  s_prevMenuExtra = VaskHook_MenuExtra;
  VaskHook_MenuExtra = menu_extra;
  VaskHook_PcMenuOpen = menu_open;
  VaskHook_PcMenuCursor = menu_cursor;
  VaskHook_PcMenuRowPlace = menu_row_place;
  VaskHook_PcMenuWheel = menu_wheel;
}

}  // namespace pc_pc_screen

extern "C" void pc_pc_screen_start(void) {
  pc_pc_screen::install_row_hooks();
  pc_pc_screen::install_main_menu_hooks();
}
