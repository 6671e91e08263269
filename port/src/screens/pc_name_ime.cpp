// The input method inside the name keyboard: the composition shown after the typed name,
// the candidate list drawn in the game's picture (three rows with the selected one in the
// middle, page dots past three), and a scripted test that plays compositions, choices and
// commits frame by frame through the keyboard's input layer (VASK_IME_TEST).
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_stdinc.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "doredo/byte_order.hpp"
#include "doredo/input/router.hpp"
#include "pc_ime_script.h"
#include "pc_lowmem.h"
#include "pc_name_input.h"
#include "pc_name_keyboard.h"
#include "pc_name_letters.h"
#include "pc_text_standin.h"
#include "vask/bridge/video.h"

namespace pc_name_keyboard {

namespace {

constexpr int32_t kChoiceRows = 3;
constexpr int32_t kChoiceRowH = 26;
constexpr float kNumberPx = 9.0f;

// Sprite drawn beside the selected candidate. A script's pointer step replaces it, and
// ime_test_reset puts 188 back.
uint32_t s_pointerSprite = 188;

using TestStep = pc_ime_script::Step;

// Strips spaces at both ends, but no tabs or line ends. The second loop stops at a, so a string of
// nothing but spaces gives an empty one.
std::string trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  return s.substr(a, b - a);
}
std::vector<TestStep> s_steps;
bool s_testRead = false;

// Code points as game units: spaces as the game's space letter (or left out), what the
// game cannot draw left out, those above U+FFFF as their private-use codes.
std::vector<uint16_t> units_of(const std::string& text, bool keep_spaces) {
  std::vector<uint16_t> out;
  const uint16_t space = pc_name_letters::game_space();
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n && out.size() < 256;) {
    uint32_t c = p[i];
    // The lead byte tells how many bytes follow and which of its low bits count. For E3 81 82,
    // need is 2 and c starts as 3; the loop makes it 0xC1, then 0x3042.
    int need = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0x80 ? 1 : 0;
    c = need == 3 ? c & 7 : need == 2 ? c & 15 : need == 1 ? c & 31 : c;
    ++i;
    // The i < n test keeps a character cut off at the end of the text from reading past it.
    for (; need > 0 && i < n; --need, ++i) c = (c << 6) | (p[i] & 63);
    if (c == 0x20 || c == 0x3000) {
      if (keep_spaces) out.push_back(space);
      continue;
    }
    if (c == 0 || !drawable(c)) continue;
    const uint16_t u = c > 0xFFFF ? pc_text_standin(c) : uint16_t(c);
    if (u != 0) out.push_back(u);
  }
  return out;
}

// A low-memory copy of host-order units for the game's printing, zero-ended.
u16* low_text(const std::vector<uint16_t>& units) {
  // One buffer serves every call, so a returned pointer holds its text just until the next call.
  // Callers must measure or print it at once.
  static u16* buf = nullptr;
  constexpr size_t kCap = 64;
  if (buf == nullptr) buf = static_cast<u16*>(pc_lowmem_alloc(kCap * 2));
  if (buf == nullptr) return nullptr;
  size_t n = 0;
  // The n + 1 test keeps one place for the closing 0: of a longer text the first 63 units remain.
  for (; n < units.size() && n + 1 < kCap; ++n) doredo::store_be16(buf + n, units[n]);
  doredo::store_be16(buf + n, 0);
  return buf;
}

// The upper half of the measured value is the width in whole pixels: 0x00508000 gives 80. Null
// text counts as 0 wide.
int32_t width_of(const u16* text) {
  return pc_game_ui.measure_kx != nullptr && text != nullptr ? int32_t(uint32_t(pc_game_ui.measure_kx(text)) >> 16) : 0;
}

// Which cursor sprites the game's menu items use, the ten most used first: a script that
// sets the pointer sprite is written against these.
void log_cursor_sprites() {
  const PcGameUi& t = pc_game_ui;
  if (t.menu_item == nullptr || t.menu_item_count == nullptr) return;
  constexpr uint32_t kCursorAt = 12;
  constexpr uint32_t kMostItems = 0x10000;  // item ids are 16-bit in the game's records
  uint32_t count = t.menu_item_count();
  if (count > kMostItems) count = kMostItems;
  std::map<uint16_t, int> uses;
  for (uint32_t id = 0; id < count; ++id) {
    const u8* item = t.menu_item(s32(id));
    if (item == nullptr) continue;
    const uint16_t sprite = doredo::load_be16(item + kCursorAt);
    if (sprite != 0) ++uses[sprite];
  }
  std::vector<std::pair<uint16_t, int>> most(uses.begin(), uses.end());
  // The map hands sprites over in rising order and the sort is stable, so sprites with equal use
  // are logged lowest id first.
  std::stable_sort(most.begin(), most.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  if (most.size() > 10) most.resize(10);
  for (const auto& [sprite, n] : most) {
    const u8* row = t.menu_sprite != nullptr ? t.menu_sprite(sprite) : nullptr;
    const int w = row != nullptr ? int(doredo::load_be16(row + 12)) : -1;
    const int h = row != nullptr ? int(doredo::load_be16(row + 14)) : -1;
    fprintf(stderr, "[ime_test] cursor sprite 0x%X used by %d items (%dx%d)\n", unsigned(sprite), n, w, h);
  }
}

void read_script() {
  // Set before anything can fail, so an unset variable or an unreadable file is not tried again on
  // the next frame.
  s_testRead = true;
  const char* v = getenv("VASK_IME_TEST");
  if (v == nullptr || *v == 0) return;
  std::string script = v;
  // The variable holds either the script itself or, after the six characters of @file:, the path
  // of a file with the script.
  if (script.rfind("@file:", 0) == 0) {
    const std::string path = script.substr(6);
    size_t size = 0;
    void* data = SDL_LoadFile(path.c_str(), &size);
    if (data == nullptr) {
      fprintf(stderr, "[ime_test] can't read %s\n", path.c_str());
      return;
    }
    script.assign(static_cast<const char*>(data), size);
    SDL_free(data);
  }
  s_steps = pc_ime_script::parse(script);
  fprintf(stderr, "[ime_test] %zu steps\n", s_steps.size());
  log_cursor_sprites();
}

bool s_testImeOn = false;

// Turns a step into the event a real input method or key would cause and feeds it to the
// keyboard's layer. parts[0] must exist, which ime_test_frame checks. The ime_on and pointer steps
// change test state and feed nothing.
void play(uint32_t frame, const TestStep& t) {
  namespace input = doredo::input;
  const std::string& action = t.parts[0];
  auto part = [&t](size_t i) { return i < t.parts.size() ? t.parts[i] : std::string(); };
  input::InputEvent e{input::keyboard_source(), 0, input::Cancelled{}};
  if (action == "compose") {
    const std::string caret = part(2);
    // A compose step without a caret part gives -1; with a third part of 2 the caret is 2.
    e.payload = input::TextEditing{part(1), caret.empty() ? -1 : int32_t(strtol(caret.c_str(), nullptr, 10)), 0};
  } else if (action == "choices") {
    input::TextEditingCandidates c;
    c.selected = int32_t(strtol(part(1).c_str(), nullptr, 10));
    for (size_t i = 2; i < t.parts.size(); ++i) c.candidates.push_back(t.parts[i]);
    e.payload = c;
  } else if (action == "commit") {
    e.payload = input::TextInput{part(1)};
  } else if (action == "key") {
    input::KeyChanged k;
    // Whatever is not enter is sent as Backspace.
    const bool enter = trimmed(part(1)) == "enter";
    k.keycode = enter ? SDLK_RETURN : SDLK_BACKSPACE;
    k.scancode = enter ? SDL_SCANCODE_RETURN : SDL_SCANCODE_BACKSPACE;
    k.pressed = true;
    e.payload = k;
  } else if (action == "ime_on") {
    s_testImeOn = trimmed(part(1)) == "1";
  } else if (action == "pointer") {
    // Base 0 lets a script write the id in hex, as the log prints it: 0xBC and 188 are the same
    // sprite.
    s_pointerSprite = uint32_t(strtoul(trimmed(part(1)).c_str(), nullptr, 0));
    fprintf(stderr, "[ime_test] keyboard frame %u: pointer sprite 0x%X\n", frame, s_pointerSprite);
    return;
  } else {
    return;
  }
  fprintf(stderr, "[ime_test] keyboard frame %u (game frame %u): %s\n", frame, unsigned(pc_vi_heartbeat),
          action.c_str());
  // The layer drops the event unless typing is live. input_hook calls start_typing before it plays
  // the script and empties the queue after it, so a step takes effect in its own frame.
  if (action != "ime_on") pc_name_input::feed(e);
}

}  // namespace

bool ime_test_on() { return s_testImeOn; }

// Replacing the whole struct also resets the page size and the refusal flash.
void ime_clear() {
  ImeState& ime = state().ime;
  ime = ImeState{};
}

// Spaces stay in a composition, unlike in candidates. The caret is stored as given and may be -1.
void set_composition(const std::string& text, int32_t caret) {
  ImeState& ime = state().ime;
  ime.comp = units_of(text, true);
  ime.caret = caret;
}

// Splits the list into number labels and words, kept at the same index in two lists. Returns
// page_size, the longest list since the last empty one: lists of 9 and then 4 leave it at 9, which
// choice_view needs to place a selection on a short last page.
int32_t set_choices(const std::vector<std::string>& list, int32_t selected) {
  ImeState& ime = state().ime;
  ime.cands.clear();
  ime.labels.clear();
  if (list.empty()) {
    ime.selected = -1;
    ime.page_size = 0;
    return 0;
  }
  for (const std::string& item : list) {
    size_t d = 0;
    while (d < item.size() && item[d] >= '0' && item[d] <= '9') ++d;
    // Digits are a label just when a space follows: "2 word" splits into "2" and "word", while
    // "2nd" or a bare "12" stays whole.
    if (d > 0 && d < item.size() && item[d] == ' ') {
      ime.labels.push_back(item.substr(0, d));
      ime.cands.push_back(units_of(item.substr(d + 1), false));
    } else {
      ime.labels.emplace_back();
      ime.cands.push_back(units_of(item, false));
    }
  }
  ime.selected = selected;
  if (int32_t(list.size()) > ime.page_size) ime.page_size = int32_t(list.size());
  return ime.page_size;
}

ChoiceView choice_view(const ImeState& ime) {
  ChoiceView v;
  const int32_t count = int32_t(ime.cands.size());
  if (count == 0) return v;
  int32_t sel = ime.selected;
  // An index past the list is taken as counted over earlier pages too. With a page size of 9 and 4
  // candidates here, 11 becomes 11 % 9 = 2; 14 becomes 5, which has no row, so nothing is
  // selected.
  if (sel >= count) {
    const int32_t m = ime.page_size > count ? ime.page_size : count;
    sel = m > 0 ? sel % m : -1;
    if (sel >= count) sel = -1;
  }
  if (sel < -1) sel = -1;
  int32_t top = 0;
  if (sel >= 0) {
    // The selected candidate goes in the middle row except at the ends. Of 5 candidates, selection
    // 2 gives top 1, 0 gives 0, and 4 gives 2, so three rows stay filled.
    top = sel - 1 < count - kChoiceRows ? sel - 1 : count - kChoiceRows;
    if (top < 0) top = 0;
  }
  v.top = top;
  v.rows = count < kChoiceRows ? count : kChoiceRows;
  v.selected = sel;
  if (count > kChoiceRows) {
    v.pages = (count + kChoiceRows - 1) / kChoiceRows;
    // Rounding up lights the last dot once the last rows show: 7 candidates make 3 pages, and tops
    // 0, 1 and 4 light dots 0, 1 and 2.
    int32_t lit = (top + kChoiceRows - 1) / kChoiceRows;
    if (lit > v.pages - 1) lit = v.pages - 1;
    v.lit = lit;
  }
  return v;
}

void draw_choices(u8* window) {
  const ImeState& ime = state().ime;
  const PcGameUi& t = pc_game_ui;
  if (ime.cands.empty() || !enabled() || t.fill_rect == nullptr || t.print_kx == nullptr || t.slate_color == nullptr)
    return;
  const ChoiceView v = choice_view(ime);
  const uint32_t a = window_alpha(window);
  int32_t widest = 0;
  // Just the rows in view are measured, so the window can change width as the list scrolls.
  for (int32_t j = 0; j < v.rows; ++j) {
    const int32_t w = width_of(low_text(ime.cands[size_t(v.top + j)]));
    if (w > widest) widest = w;
  }
  // Of the 74 extra pixels, 50 lie left of the text for the pointer and number. A widest row of
  // 100 gives the least width, 190; one of 150 gives 224.
  const int32_t width = widest + 74 > 190 ? widest + 74 : 190;
  const int32_t rows = v.rows;
  const uint32_t rim = 0xC4C8D000u | a, edge = 0x6A707A00u | a;
  // Two overlapping boxes form the rim and leave its corners open. The edge and then the fill are
  // laid over them, so the order of the calls matters.
  t.fill_rect(66, -222, s16(width + 6), s16(kChoiceRowH * rows + 10), rim, rim);
  t.fill_rect(68, -224, s16(width + 2), s16(kChoiceRowH * rows + 14), rim, rim);
  t.fill_rect(68, -222, s16(width + 2), s16(kChoiceRowH * rows + 10), edge, edge);
  // Scales the colour's own alpha by the window's, so both fade together: 0x80 in a window at 128
  // gives 128 * 128 / 255 = 64.
  auto faded = [a](uint32_t c) { return (c & 0xFFFFFF00u) | ((c & 0xFF) * a / 255); };
  const uint32_t top_colour = faded(t.slate_color(1)), bottom_colour = faded(t.slate_color(0));
  const int32_t inside_h = kChoiceRowH * rows + 8;
  t.fill_rect(69, -221, s16(width), s16(inside_h), top_colour, bottom_colour);
  if (t.draw_hline != nullptr) {
    for (int32_t y = -221; y < -221 + inside_h; y += 4)
      t.draw_hline(69, s16(y), s16(width), 0xFFFFFF00u | (a * 56 / 255));
  }
  for (int32_t j = 0; j < rows; ++j) {
    const int32_t k = v.top + j;
    const int32_t y = -221 + kChoiceRowH * j;
    const bool sel = k == v.selected;
    if (sel && t.draw_sprite_sized != nullptr) {
      int32_t sw = 16, sh = 16;
      if (const u8* row = t.menu_sprite != nullptr ? t.menu_sprite(s_pointerSprite) : nullptr) {
        sw = doredo::load_be16(row + 12);
        sh = doredo::load_be16(row + 14);
      }
      // Centres the sprite on the row whatever its height: 16 puts it at y + 9, 24 at y + 5.
      t.draw_sprite_sized(115, s16(y + 8 + (18 - sh) / 2), s16(sw), s16(sh), 0xFFFFFF00u | a, window, s_pointerSprite);
    }
    if (!ime.labels[size_t(k)].empty())
      draw_text(window, ime.labels[size_t(k)], kNumberPx, 110, y + 13, 0xB4BEC800u | a);
    // Converted again because the measuring loop has since overwritten low_text's buffer.
    t.print_kx(119, y, (sel ? 0xFFFFFF00u : 0xD2DCE600u) | a, low_text(ime.cands[size_t(k)]));
  }
  if (v.pages > 0) {
    for (int32_t page = 0; page < v.pages; ++page) {
      const uint32_t c = page == v.lit ? (0xFFFFFF00u | a) : (0x8C96A000u | (a * 160 / 255));
      t.fill_rect(s16(width + 61), s16(-215 + 7 * page), 3, 3, c, c);
    }
  }
}

void ime_test_reset() {
  s_testRead = false;
  s_steps.clear();
  s_testImeOn = false;
  s_pointerSprite = 188;
}

// Steps sharing a frame run in script order. The frame number restarts with a new name window, so
// the same steps can play again there.
void ime_test_frame(uint32_t frame) {
  if (!s_testRead) read_script();
  for (const TestStep& t : s_steps) {
    if (t.frame == frame && !t.parts.empty()) play(frame, t);
  }
}

}  // namespace pc_name_keyboard
