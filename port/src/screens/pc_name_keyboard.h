// What the name keyboard's hooks share: the one keyboard state of the name entry being
// served, the input method's composition and candidates, and the drawing pieces (key caps,
// sprites, the word atlas) that several hooks use. The game's name-entry screen calls the
// hooks every frame on the game thread; nothing here is touched from another thread.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "pc_name_keys.h"
#include "pc_name_typing.h"
#include "vask/bridge/game_ui.h"

namespace pc_name_keyboard {

// Bytes of the game's window and draw records that the keyboard reads or sets.
constexpr int32_t kWindowAlpha = 139;  // the window's opacity
constexpr int32_t kWindowDone = 152;  // set: the entry ends as after the game's START
constexpr int32_t kDrawAlpha = 103;  // a draw record's opacity
constexpr int32_t kDrawBottom = 86;  // a draw record's 16-bit bottom

constexpr uint32_t kSoundMove = 35, kSoundType = 36, kSoundDelete = 37, kSoundRefuse = 38, kSoundPage = 39;

// The input method's side in the keyboard: what is composed and offered.
struct ImeState {
  std::vector<uint16_t> comp;  // host order
  int32_t caret = -1;
  std::vector<std::vector<uint16_t>> cands;
  std::vector<std::string> labels;
  int32_t selected = -1;
  int32_t page_size = 0;
  uint64_t flash_at = 0;
  bool flash_full = true;
};

struct State {
  u8* window = nullptr;
  pc_name_keys::Keys keys;  // page, shift, strip edges; keys.len follows name.len
  bool keys_look = false;
  pc_name_typing::Name name;
  u16* game_buf = nullptr;
  uint16_t ts[12] = {};  // host order, zero-ended
  int32_t ts_len = 0;
  u16* fallback = nullptr;
  uint16_t fb[13] = {};  // host order, zero-ended
  ImeState ime;
};

State& state();

// The on rule, asked by every hook.
bool enabled();
// The window's view, filled by the game; false when the table cannot fill it.
bool view_of(u8* window, PcNameEntryView* view);
pc_name_keys::Pointer pointer(const PcNameEntryView& v);
uint8_t window_alpha(const u8* window);
void sound(uint32_t id);
uint64_t now_ms();

// Whether the game can show code point c in a typed name.
bool drawable(uint32_t c);
// UTF-8 as game units, big-endian, at most 15 and zero-ended (4-byte forms skipped).
int32_t utf8_to_game(const char* text, u16* out);
// The UI text of the key in the game's text language.
std::string game_text(const char* key);
std::string game_text_with(const char* key, const char* name, const std::string& value);

// The session check of a frame: a new entry begins when the window or its name changed.
void fresh(u8* window, const PcNameEntryView& v);

// The input method in the keyboard (pc_name_ime.cpp).
void ime_clear();
void set_composition(const std::string& text, int32_t caret);
int32_t set_choices(const std::vector<std::string>& list, int32_t selected);
// The candidate rows shown: top, count (at most 3), the selected row (-1 none) and the
// lit page dot (-1 without dots) of pages of three.
struct ChoiceView {
  int32_t top = 0, rows = 0, selected = -1, pages = 0, lit = -1;
};
ChoiceView choice_view(const ImeState& ime);
void draw_choices(u8* window);
// One step of the scripted input-method test for this keyboard frame (counted from 1 in
// each name-entry window).
void ime_test_frame(uint32_t frame);
void ime_test_reset();
// The test has switched the input method's tag on.
bool ime_test_on();

// Pictures (pc_name_caps.cpp).
constexpr uint32_t kSpriteY = 0x7040, kSpriteSpace = 0x7041, kSpriteKeyShift = 0x7044, kSpriteText0 = 0x7050;
constexpr int32_t kTextSprites = 32;
// The console's tiled 32-bit layout of a w x h RGBA picture (w, h multiples of 4).
void write_rgba8_tiles(uint8_t* dst, const uint8_t* rgba, int32_t w, int32_t h);
// The pictures drawn by distance, RGBA rows: which 0 Y badge (20 x 24), 1 space cap
// (20 x 12), 2-4 the Shift, Backspace and Enter caps (32 x 28).
std::vector<uint8_t> picture(int32_t which, int32_t* w, int32_t* h);
// A texture of the RGBA picture and a sprite row in low memory; null when either fails.
u8* make_sprite(uint32_t texture_id, int32_t w, int32_t h, const uint8_t* rgba);
u8* badge_sprite();
u8* cap_sprite();
void draw_key_cap(u8* window, int32_t which);
void* menu_extra(int32_t kind, uint32_t index);
void set_prev_menu_extra(void* (*prev)(s32, u32));
void show_icons(u8* window, bool show);
// Forgets the pictures made, so that a new table of game services makes them anew.
void pictures_reset();

// The word atlas and the name field (pc_name_field.cpp).
void atlas_for(const std::string& lang);
u8* text_sprite_row(int32_t i);
int32_t text_sprite_count();
int32_t text_width(const std::string& text, float size);
void draw_text(u8* window, const std::string& text, float size, int32_t x, int32_t y, uint32_t colour);

// The hooks.
s32 input_hook(void* window);
s32 draw_grid(void* window);
s32 cursor_box(void* window, s32* x, s32* y, f32* w, f32* h);
s32 draw_label(s32 which, void* window, void* draw);
s32 preview(void* window, u16* letter);
s32 name_piece(s32 piece, s32 type, void* window, void* draw);
s32 draw_name(void* window, void* draw, s32 type);
void name_commit(s32 mode, s32 index, const u16* stored, void* record);
s32 name_list_back(s32 mode, s32 index, u32 caller);

// Editing actions shared by the frame and the test script.
void type_text(const PcNameEntryView& v, const std::string& utf8);
void delete_last(const PcNameEntryView& v);

}  // namespace pc_name_keyboard
