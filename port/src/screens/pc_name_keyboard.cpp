// The name keyboard over the game's name-entry screen: its per-frame input, typing into the
// long name, the folding into game letters written back to the game's buffer, and the
// hooks that tell the game where its cursor, preview and frame go. Game thread only; the
// input layer (pc_name_input) hands events over through its queue.
#include "pc_name_keyboard.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "doredo/byte_order.hpp"
#include "pc_grapheme.h"
#include "pc_lang.h"
#include "pc_name_input.h"
#include "pc_name_letters.h"
#include "pc_names.h"
#include "pc_options.h"
#include "pc_platform.h"
#include "pc_screens.h"
#include "pc_shape.h"
#include "pc_text.h"
#include "pc_text_standin.h"
#include "pc_font_render.h"
#include "vask/bridge/hooks.h"
#include "vask/bridge/video.h"

namespace pc_name_keyboard {

namespace {

using pc_name_keys::kButtons;
using pc_name_keys::Pointer;

// The one state shared by the input, the drawing and the hooks; code outside this file reaches it
// through state().
State s;
uint32_t s_frame = 0;  // keyboard frames of the present name-entry window

constexpr uint16_t kPadStart = 0x0800, kPadA = 0x0010, kPadB = 0x0020, kPadX = 0x0040, kPadY = 0x0080;
constexpr uint16_t kPadL = 0x0200, kPadR = 0x0400;
constexpr uint16_t kPadRight = 0x0008, kPadLeft = 0x0004, kPadDown = 0x0002, kPadUp = 0x0001;
constexpr int32_t kFallbackMax = 12;
constexpr uint32_t kShiftOnMessage = 12016, kShiftOffMessage = 12017;

void set_pointer(const PcNameEntryView& v, Pointer p) {
  if (v.column != nullptr) *v.column = p.line;
  if (v.letter != nullptr) *v.letter = p.pos;
}

// Reads at most max units, so text with no 0 in reach gives max. Null gives 0.
int32_t be_len(const u16* text, int32_t max) {
  int32_t n = 0;
  while (text != nullptr && n < max && doredo::load_be16(text + n) != 0) ++n;
  return n;
}

// Whether the big-endian game text holds exactly the host-order units and then its 0.
bool holds(const u16* text, const uint16_t* units, int32_t n) {
  if (text == nullptr) return false;
  for (int32_t i = 0; i < n; ++i) {
    if (doredo::load_be16(text + i) != units[i]) return false;
  }
  // Without this test a longer text that begins the same would match, as ABC would for AB.
  return doredo::load_be16(text + n) == 0;
}

// True for an empty name as well, so its callers test the length separately.
bool only_spaces(const pc_name_typing::Name& name) {
  const uint16_t space = pc_name_letters::game_space();
  for (int32_t i = 0; i < name.len; ++i) {
    if (name.full[i] != space) return false;
  }
  return true;
}

// Folds the typed name into game letters and writes them to the game's buffer. It must follow a
// change to s.name, or the game shows the old letters. s.ts keeps the same letters in host order;
// name_commit and pc_name_keyboard_full compare with it to tell whether a text is still this name.
void sync_game(const PcNameEntryView& v) {
  uint16_t out[12] = {};
  const int32_t n = pc_name_letters::ts_name(v.kind, s.name.full, s.name.len, out, 12);
  if (v.name != nullptr) {
    for (int32_t i = 0; i < n; ++i) doredo::store_be16(v.name + i, out[i]);
    doredo::store_be16(v.name + n, 0);
  }
  if (v.state != nullptr) *v.state = n;
  s.game_buf = v.name;
  memcpy(s.ts, out, sizeof(s.ts));
  s.ts_len = n;
  s.fallback = v.fallback;
  // The game's fallback name is copied too: a typed name that folds to no letters can be
  // recognised at commit just by that.
  const int32_t fl = be_len(v.fallback, kFallbackMax);
  for (int32_t i = 0; i < fl; ++i) s.fb[i] = doredo::load_be16(v.fallback + i);
  s.fb[fl] = 0;
}

// Shared by the grid, the pad and text input. Shift lasts for one entry, and a full name moves the
// pointer to OK, so that the next press there finishes it.
void after_typed(const PcNameEntryView& v) {
  s.keys.len = s.name.len;
  sync_game(v);
  s.keys.shift = false;
  sound(kSoundType);
  if (pc_name_typing::letters(s.name) >= pc_name_typing::kNameMax) set_pointer(v, {pc_name_keys::kOkLine, kButtons});
}

void type_code(const PcNameEntryView& v, uint32_t code) {
  const uint16_t unit = code > 0xFFFF ? pc_text_standin(code) : uint16_t(code);
  // A refused unit changes nothing: no sound plays and shift stays as it was.
  if (unit == 0 || pc_name_typing::add_unit(s.name, unit) != 0) return;
  after_typed(v);
}

// s.name is left alone, because name_commit still needs it. Clearing s.window makes the next entry
// count as new even if its window has the same address.
void finish(u8* window) {
  s.window = nullptr;
  window[kWindowDone] = 1;
  pc_name_input::stop_typing();
  // With text input off no composition or list of the input method is coming: none is drawn
  // while the window closes.
  ime_clear();
}

// Callers pass the present page plus or minus one, or the page of a strip label; the range is left
// to set_page.
void turn_page(const PcNameEntryView& v, int32_t page) {
  Pointer p = pointer(v);
  pc_name_keys::set_page(s.keys, p, page);
  sound(kSoundPage);
  set_pointer(v, p);
}

// A step that can't be made is silent and leaves the game's pointer where it was.
void step(const PcNameEntryView& v, int32_t dx, int32_t dy) {
  Pointer p = pointer(v);
  if (pc_name_keys::move(s.keys, p, dx, dy)) {
    set_pointer(v, p);
    sound(kSoundMove);
  }
}

// A, a left click or a touch on the pointer's spot; true when it finished the name.
bool press(u8* window, const PcNameEntryView& v) {
  const Pointer p = pointer(v);
  // The button column holds shift, OK and, on its remaining lines, delete.
  if (p.pos == kButtons) {
    if (p.line == pc_name_keys::kShiftLine) {
      s.keys.shift = !s.keys.shift;
      sound(kSoundPage);
    } else if (p.line == pc_name_keys::kOkLine) {
      finish(window);
      return true;
    } else {
      delete_last(v);
    }
    return false;
  }
  char32_t c = 0;
  // key_at answers 1 for a character, put in c, and 2 for the space key; other results type
  // nothing.
  const int32_t k = pc_name_keys::key_at(s.keys, p.line, p.pos, &c);
  if (k == 2) type_code(v, pc_name_letters::game_space());
  if (k == 1) type_code(v, uint32_t(c));
  return false;
}

// A pointer command; true when a click finished the name.
bool pointer_cmd(u8* window, const PcNameEntryView& v, const pc_name_input::KbCmd& c) {
  const pc_name_keys::HitResult h = pc_name_keys::hit(s.keys, c.x, c.y);
  const bool click = c.cmd == pc_name_input::Cmd::Click;
  if (h.what == pc_name_keys::Hit::Strip) {
    // Page labels answer to a left click alone; hovering over them does nothing.
    if (click && c.button == 1) turn_page(v, pc_name_keys::strip_page(s.keys, h.label));
    return false;
  }
  if (h.what != pc_name_keys::Hit::Key) return false;
  const Pointer was = pointer(v);
  // The pointer is moved before press runs, as press reads it back from the game's view. Hovering
  // within one key makes no sound, and a click leaves the sound to press.
  if (was.line != h.line || was.pos != h.pos) {
    set_pointer(v, {h.line, h.pos});
    if (!click) sound(kSoundMove);
  }
  return click && c.button == 1 && press(window, v);
}

// The queued commands in order; true when one finished the name.
bool run_queue(u8* window, const PcNameEntryView& v) {
  using pc_name_input::Cmd;
  // The queue is taken whole, so commands behind the one that finishes the name are dropped.
  for (const pc_name_input::KbCmd& c : pc_name_input::take()) {
    // A queued command switches the screen to its keyboard look; pad() switches it back at the
    // next pad button.
    s.keys_look = true;
    switch (c.cmd) {
      case Cmd::Text: type_text(v, c.text); break;
      case Cmd::Delete: delete_last(v); break;
      case Cmd::Done: finish(window); return true;
      case Cmd::PageNext: turn_page(v, s.keys.page + 1); break;
      case Cmd::PagePrev: turn_page(v, s.keys.page - 1); break;
      case Cmd::Left: step(v, -1, 0); break;
      case Cmd::Right: step(v, 1, 0); break;
      case Cmd::Up: step(v, 0, -1); break;
      case Cmd::Down: step(v, 0, 1); break;
      case Cmd::Hover:
      case Cmd::Click:
        // A right click deletes wherever it lands, so it is handled before the hit test.
        if (c.cmd == Cmd::Click && c.button == 3) {
          delete_last(v);
        } else if (pointer_cmd(window, v, c)) {
          return true;
        }
        break;
      case Cmd::Compose: set_composition(c.text, c.x); break;
      case Cmd::Choices: set_choices(c.list, c.x); break;
    }
  }
  return false;
}

// Handles one button a frame, in the order of the chain: Start together with A just finishes.
// Directions come from the repeat bits, so holding one keeps moving, and a horizontal and a
// vertical step can fall in the same frame.
void pad(u8* window, const PcNameEntryView& v, uint16_t pressed, uint16_t repeat) {
  if (pressed != 0 || repeat != 0) s.keys_look = false;
  show_icons(window, !s.keys_look);
  if (pressed & kPadStart) {
    finish(window);
  } else if (pressed & kPadA) {
    press(window, v);
  } else if (pressed & kPadB) {
    delete_last(v);
  } else if (pressed & kPadX) {
    s.keys.shift = !s.keys.shift;
    sound(kSoundPage);
  } else if (pressed & kPadY) {
    type_code(v, pc_name_letters::game_space());
  } else if (pressed & (kPadL | kPadR)) {
    // L wins if both shoulder buttons are pressed.
    turn_page(v, s.keys.page + ((pressed & kPadL) ? -1 : 1));
  } else {
    if (repeat & kPadRight) {
      step(v, 1, 0);
    } else if (repeat & kPadLeft) {
      step(v, -1, 0);
    }
    if (repeat & kPadDown) {
      step(v, 0, 1);
    } else if (repeat & kPadUp) {
      step(v, 0, -1);
    }
  }
}

// Drops the typed name and the links to the game's buffers, after which pc_name_keyboard_full
// returns 0 for them.
void forget_entry() {
  s.window = nullptr;
  s.name = {};
  s.keys.len = 0;
  s.ts_len = 0;
  s.ts[0] = 0;
  s.game_buf = nullptr;
  s.fallback = nullptr;
  s.fb[0] = 0;
  ime_clear();
}

// Looks at the first character alone: 1 and 10 count, 01 and an unset variable do not.
bool starts_with_1(const char* name) {
  const char* v = getenv(name);
  return v != nullptr && v[0] == '1';
}

void menu_left() { pc_fast_fades_backout(); }

}  // namespace

State& state() { return s; }

bool enabled() {
  // This comes first, so in accurate mode the variable can't turn the keyboard on.
  if (pc_game_ui.ready == 0 || pc_option_tessaron_accurate() != 0) return false;
  if (pc_platform_automated_run() != 0) return starts_with_1("VASK_NAME_KEYBOARD");
  return true;
}

// The view is emptied first, so a false result for a null window leaves no old pointers in it.
// True guarantees name, letter and column; state and fallback may still be null.
bool view_of(u8* window, PcNameEntryView* view) {
  *view = PcNameEntryView{};
  if (window == nullptr || pc_game_ui.name_entry_view == nullptr) return false;
  pc_game_ui.name_entry_view(window, view);
  return view->name != nullptr && view->letter != nullptr && view->column != nullptr;
}

// The game's own fields hold the pointer, so it is read afresh here and there is no second copy to
// keep in step.
Pointer pointer(const PcNameEntryView& v) {
  Pointer p;
  p.line = v.column != nullptr ? *v.column : 1;
  p.pos = v.letter != nullptr ? *v.letter : 0;
  return p;
}

uint8_t window_alpha(const u8* window) { return window != nullptr ? window[kWindowAlpha] : 255; }

void sound(uint32_t id) {
  if (pc_game_ui.sound_se != nullptr) pc_game_ui.sound_se(id);
}

uint64_t now_ms() { return pc_name_input::now(); }

// Decides what may enter a name or a composition. The order matters: characters on the keyboard's
// pages are accepted before the rules below can refuse them.
bool drawable(uint32_t c) {
  if (c >= 0x21 && c <= 0x7E) return true;
  if (c <= 0x10FFFF && pc_name_keys::on_pages(char32_t(c))) return true;
  // Marks join the letter before them; only the shaper can draw them with it. Unshaped, a
  // mark would take a letter cell of its own that the game's font can't fill.
  const bool modifier = pc_text_is_modifier(c) != 0;
  if (modifier) return pc_shape_enabled() != 0;
  if (c > 0xFFFF) return pc_font_render_can_draw_cp(c) != 0;
  if (c >= 0xD800 && c <= 0xF8FF) return false;
  if (c <= 0x9F || pc_name_letters::game_symbol(c)) return false;
  // Either font will do: the game's own is asked first, then the rendered one.
  if (pc_game_ui.font_has != nullptr && pc_game_ui.font_has(0, u16(c)) == 1) return true;
  return pc_font_render_can_draw(uint16_t(c)) != 0;
}

// out needs room for 16 units, 15 and the closing 0. Characters of four bytes don't fit one unit
// and are skipped. C3 A9 becomes (3 << 6) | 0x29 = 0xE9. Null text gives an empty result.
int32_t utf8_to_game(const char* text, u16* out) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
  int32_t n = 0;
  while (p != nullptr && *p != 0 && n < 15) {
    uint32_t c = *p++;
    if (c >= 0xF0) {
      for (int i = 0; i < 3 && *p != 0; ++i) ++p;
      continue;
    }
    int need = c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (need == 2) c &= 15;
    if (need == 1) c &= 31;
    for (; need > 0 && *p != 0; --need) c = (c << 6) | (*p++ & 63);
    doredo::store_be16(out + n++, uint16_t(c));
  }
  doredo::store_be16(out + n, 0);
  return n;
}

std::string game_text(const char* key) {
  const char* t = pc_text_lang(pc_game_text_language(), key);
  return t != nullptr ? t : "";
}

std::string game_text_with(const char* key, const char* name, const std::string& value) {
  return tx_lang(pc_game_text_language(), key, {{name, value}});
}

// The entry goes on while the window is the same and either nothing is typed or the game's buffer
// still holds the folded name. Otherwise shift, page and pointer start over, and the name is
// normally read from the game's buffer.
void fresh(u8* window, const PcNameEntryView& v) {
  uint16_t g[12] = {};
  const int32_t gl = pc_name_letters::ts_name(v.kind, s.name.full, s.name.len, g, 12);
  const bool same = holds(v.name, g, gl);
  if (window == s.window && (s.name.len == 0 || same)) return;
  s.window = window;
  s.keys.shift = false;
  s.keys.page = pc_name_keys::kPageLetters;
  set_pointer(v, Pointer{});
  ime_clear();
  s_frame = 0;
  // With this rule a typed name that still matches the buffer survives a new window. Reading it
  // back would leave just the folded letters and lose the long form.
  if (pc_name_keys::kind_rule(v.kind).menu_b == pc_name_keys::kMenuBNoMenu && same && s.name.len > 0) return;
  s.name = {};
  const int32_t n = be_len(v.name, pc_name_typing::kNameUnits - 1);
  for (int32_t i = 0; i < n; ++i) s.name.full[i] = doredo::load_be16(v.name + i);
  s.name.len = n;
  s.keys.len = n;
  // s.ts gets at most 11 letters and a 0, within the 12 units sync_game works with.
  s.ts_len = n < 11 ? n : 11;
  for (int32_t i = 0; i < s.ts_len; ++i) s.ts[i] = s.name.full[i];
  s.ts[s.ts_len] = 0;
  s.game_buf = v.name;
}

void type_text(const PcNameEntryView& v, const std::string& utf8) {
  const pc_name_typing::Typed t = pc_name_typing::type_text(
      s.name, utf8.c_str(), int32_t(utf8.size()), pc_name_letters::game_space(), drawable, pc_shape_enabled() != 0);
  if (t.typed > 0) after_typed(v);
  // Part of a text can be typed and the rest refused, so the typing and the refusal sound may both
  // play in one call.
  if (t.lost > 0 || t.capped > 0) {
    s.ime.flash_at = now_ms();
    // A clock reading of 0 is stored as 1, which keeps 0 free to mean no flash.
    if (s.ime.flash_at == 0) s.ime.flash_at = 1;
    s.ime.flash_full = t.capped > 0;
    sound(kSoundRefuse);
    if (t.lost > 0) {
      fprintf(stderr, "[name_keyboard] %d hidden parts past %d on one letter dropped\n", t.lost,
              pc_name_typing::kHiddenMax);
    }
  }
}

// Backspace, B, a right click and the delete button all end here. The sound plays even if the name
// was already empty.
void delete_last(const PcNameEntryView& v) {
  pc_name_typing::delete_last(s.name);
  s.keys.len = s.name.len;
  sync_game(v);
  sound(kSoundDelete);
}

// The keyboard's frame. fresh comes first, so commands act on the right name, and the scripted
// test runs before the queue is taken, so its events count in the same frame. Returns 0, with no
// typing started, if the keyboard is off or the view is incomplete.
s32 input_hook(void* w) {
  if (!enabled()) return 0;
  u8* window = static_cast<u8*>(w);
  PcNameEntryView v;
  if (!view_of(window, &v)) return 0;
  fresh(window, v);
  pc_name_input::start_typing();
  atlas_for(pc_game_text_language());
  ime_test_frame(++s_frame);
  uint16_t pressed = 0, repeat = 0;
  if (const u8* keys = pc_game_ui.window_keys != nullptr ? pc_game_ui.window_keys() : nullptr) {
    // The button bits are copied as they are, with no byte swap, unlike the game's texts.
    memcpy(&pressed, keys + 4, 2);
    memcpy(&repeat, keys + 6, 2);
  }
  // A frame whose queue finished the name skips the pad, which would otherwise act on the closing
  // window.
  if (run_queue(window, v)) return 1;
  pad(window, v, pressed, repeat);
  return 1;
}

// Sets the horizontal place and the width; y and h stay as the game had them.
s32 cursor_box(void* window, s32* x, s32* y, f32* w, f32* h) {
  (void)y;
  (void)h;
  if (!enabled()) return 0;
  PcNameEntryView v;
  if (!view_of(static_cast<u8*>(window), &v) || x == nullptr || w == nullptr) return 0;
  return pc_name_keys::cursor_box(pointer(v), x, w);
}

s32 preview(void* window, u16* letter) {
  if (!enabled()) return 0;
  PcNameEntryView v;
  if (!view_of(static_cast<u8*>(window), &v) || letter == nullptr) return 0;
  // The game takes the letter as a value of its own, in its own order.
  *letter = pc_name_keys::preview_letter(s.keys, pointer(v), s.keys_look);
  return 1;
}

s32 name_piece(s32 piece, s32 type, void* window, void* draw) {
  (void)window;
  if (!enabled() || draw == nullptr) return 0;
  static_cast<u8*>(draw)[kDrawAlpha] = pc_name_keys::piece_opacity(piece, type);
  return 1;
}

// Picks the name to record: the typed one if stored is what it was folded to, otherwise the stored
// text itself. A different name stored after typing is thus not recorded under the typed spelling.
void name_commit(s32 mode, s32 index, const u16* stored, void* record) {
  u16 keep[pc_name_typing::kNameUnits];
  const int32_t sl = be_len(stored, kFallbackMax);
  bool typed = false;
  if (s.name.len > 0 && !only_spaces(s.name)) {
    if (s.ts_len > 0) {
      typed = holds(stored, s.ts, s.ts_len);
    } else {
      // No game letters: the game put its own name in, and the typed one stands beside it.
      int32_t fl = 0;
      while (fl < kFallbackMax && s.fb[fl] != 0) ++fl;
      typed = holds(stored, s.fb, fl);
    }
  }
  if (typed) {
    for (int32_t i = 0; i < s.name.len; ++i) doredo::store_be16(keep + i, s.name.full[i]);
    doredo::store_be16(keep + s.name.len, 0);
  } else {
    // stored is big-endian already, so its units are copied unswapped; the typed name above is in
    // host order and needs the swap.
    for (int32_t i = 0; i < sl; ++i) keep[i] = stored[i];
    doredo::store_be16(keep + sl, 0);
  }
  pc_names_commit(mode, index, record, reinterpret_cast<const uint16_t*>(keep),
                  reinterpret_cast<const uint16_t*>(stored));
  // The typed name is used up. Left in place, it could be matched to the next name stored.
  s.name = {};
  s.keys.len = 0;
  s.ts_len = 0;
  s.ts[0] = 0;
}

// Returns 1 when B may leave the name menu, which takes a kind whose rule allows it and a caller
// of 1. The outcome is logged in each case.
s32 name_list_back(s32 mode, s32 index, u32 caller) {
  const pc_name_keys::NameKindRule& rule = pc_name_keys::kind_rule(mode);
  const char* outcome = nullptr;
  s32 leaves = 0;
  if (pc_option_tessaron_accurate() != 0 || (pc_platform_automated_run() != 0 && !starts_with_1("VASK_NAME_BACK"))) {
    outcome = "B does nothing (off: Tessaron-accurate mode or an automated run)";
  } else if (rule.menu_b != pc_name_keys::kMenuBLeaves || caller != 1) {
    outcome = "B does nothing (this name must be chosen)";
  } else {
    outcome = "B leaves it (back to the caller)";
    // Without this the typed name would outlast the entry being left.
    forget_entry();
    leaves = 1;
  }
  fprintf(stderr, "[names] name menu opens: mode %d (%s), index %d, caller %u: %s\n", mode, rule.kind, index, caller,
          outcome);
  return leaves;
}

}  // namespace pc_name_keyboard

extern "C" {

void pc_name_keyboard_start(void) {
  using namespace pc_name_keyboard;
  // Saved before the hook is replaced, so start must run once: a second call would pass menu_extra
  // as its own predecessor.
  set_prev_menu_extra(VaskHook_MenuExtra);
  VaskHook_MenuExtra = menu_extra;
  VaskHook_NameEntryInput = input_hook;
  VaskHook_NameEntryDrawGrid = draw_grid;
  VaskHook_NameEntryCursorBox = cursor_box;
  VaskHook_NameEntryDrawLabel = draw_label;
  VaskHook_NameEntryPreview = preview;
  VaskHook_NameEntryPiece = name_piece;
  VaskHook_NameEntryDrawName = draw_name;
  VaskHook_NameEntryCommit = name_commit;
  VaskHook_NameEntryListBack = name_list_back;
  VaskHook_NameMenuLeft = menu_left;
}

// Writes the full typed name to out and returns 1 if text is the game's short form of it;
// otherwise returns 0 and leaves out untouched.
int32_t pc_name_keyboard_full(const uint16_t* text, uint16_t* out, int32_t cap) {
  using namespace pc_name_keyboard;
  const State& k = state();
  if (k.name.len == 0 || only_spaces(k.name) || !enabled() || text == nullptr) return 0;
  const u16* t = reinterpret_cast<const u16*>(text);
  bool ours = false;
  // Both address and letters must match: the same letters elsewhere are not this entry, and the
  // buffer may hold other letters by now.
  if (t == k.game_buf && k.ts_len > 0) ours = holds(t, k.ts, k.ts_len);
  // A typed name without game letters is known by the address of the fallback instead.
  if (!ours && k.ts_len == 0) ours = t == k.fallback && k.fallback != nullptr;
  // out must also hold the closing 0: a name of 10 units needs a cap of at least 11.
  if (!ours || doredo::load_be16(t) == 0 || out == nullptr || k.name.len >= cap) return 0;
  // Text that already is the full name needs no replacing.
  if (holds(t, k.name.full, k.name.len)) return 0;
  for (int32_t i = 0; i < k.name.len; ++i) doredo::store_be16(out + i, k.name.full[i]);
  doredo::store_be16(out + k.name.len, 0);
  return 1;
}

}  // extern "C"
