// Player 1's shortcuts, walk modifier and stick settings over settings.ini.
#include "pc_controls.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <SDL3/SDL.h>

#include "pc_controls_internal.h"
#include "pc_options.h"
#include "pc_platform.h"
#include "pc_settings.h"
#include "pelorin/pad.h"

namespace vask_controls {

namespace {

// Turns the text and numbers kept in settings.ini into Player 1's bindings and stick limits, and
// tells from the live SDL and PAD state whether a binding is held. A shortcut read runs from its
// saved string through decode, takes a default when nothing can be read, and then goes member by
// member to held_now; the setters go back through encode. The fast-forward default must also pass
// pc_ff_conflict, which compares it with the shortcuts, the walk modifier and the mappings. The
// state shared between calls is s_cal, both sticks' parsed calibration, kept until a calibration
// is set or cleared.
Cal s_cal[2];

// Both options must hold. While they do, pc_stick_range ignores its setting and
// pc_stick_dead_limit drops from 40 to 10.
bool accurate_in_game() { return pc_option_accurate_locked() && pc_option_tessaron_accurate(); }

// Any stick number other than 1 counts as the main stick, here and in the s_cal index, so settings
// and cache stay paired: (1, "dead") gives "stick1_dead".
std::string key_of(int stick, const char* what) { return std::string(stick == 1 ? "stick1_" : "stick0_") + what; }

bool same(const PcShortcutMember& a, const PcShortcutMember& b) { return a.type == b.type && a.value == b.value; }

int clampi(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

bool key_down(int scancode) {
  int n = 0;
  const bool* keys = SDL_GetKeyboardState(&n);
  // The scancode may come straight from settings.ini, so it is checked against the length SDL
  // reports before it indexes the array; a negative one counts as not pressed.
  return keys != nullptr && scancode >= 0 && scancode < n && keys[scancode];
}

// A default fast-forward member of a device, before the conflict check.
bool ff_default(int keyboard, PcShortcutMember* out) {
  if (keyboard) {
    *out = {PC_SC_KEY, 43};
    return true;
  }
  // The console's own controller has no default member, so pc_ff_get reports no binding for it
  // until one is set.
  if (pc_stick_player1_is_tessaron()) return false;
  *out = {PC_SC_NATIVE, 9};
  return true;
}

// Each label is copied into the result at once, because the label functions reuse their buffer on
// the next call. With native_labels, every member that is not console bits is read as an SDL
// gamepad button, so the flag suits controller lists only.
std::string join_names(const PcShortcutMember* m, int n, bool native_labels) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    if (i > 0) s += " + ";
    if (native_labels && m[i].type != PC_SC_TS) s += pc_controls_native_label(m[i].value);
    else s += pc_ff_member_name(&m[i]);
  }
  return s;
}

// Callers rule out PC_FF_FREE first, since whatever is neither GAME nor STICK gets the last
// wording; ts matters for GAME alone.
const char* conflict_words(int c, uint32_t ts) {
  if (c == PC_FF_GAME) return ts_name(ts);
  if (c == PC_FF_STICK) return "a stick direction";
  return "an Velmaris shortcut";
}

}  // namespace

// Reads a letter and a decimal number per member, joined by '+': "n4+n9" gives two gamepad buttons
// and returns 2. Reading stops at the first member without a number and returns those before it,
// so "k43+" gives 1 and "none" gives 0. A letter other than 'n' or 'g' is taken as a key.
int decode(const char* text, PcShortcutMember out[2]) {
  if (text == nullptr || text[0] == 0) return 0;
  const char* p = text;
  for (int i = 0; i < 2;) {
    const char letter = *p;
    if (letter == 0) return i;
    char* end = nullptr;
    const long value = strtol(p + 1, &end, 10);
    if (end == p + 1) return i;
    // strtol skips leading blanks and takes a sign; anything else means no digits.
    bool digits = false;
    for (const char* q = p + 1; q < end; ++q) digits = digits || (*q >= '0' && *q <= '9');
    if (!digits) return i;
    out[i].type = letter == 'n' ? PC_SC_NATIVE : letter == 'g' ? PC_SC_TS : PC_SC_KEY;
    out[i].value = int32_t(value);
    p = end;
    if (*p == '+') ++p;
    ++i;
    if (*p == 0 || i == 2) return i;
  }
  return 2;
}

// The inverse of decode: key 41 becomes "k41", gamepad buttons 4 and 9 become "n4+n9". No members
// give an empty text, which the readers take as not set.
std::string encode(const PcShortcutMember* members, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    if (i > 0) s += "+";
    s += members[i].type == PC_SC_NATIVE ? "n" : members[i].type == PC_SC_TS ? "g" : "k";
    s += std::to_string(members[i].value);
  }
  return s;
}

// Searches Player 1's mapping backwards, from console button to SDL button; the first row that
// matches wins. All bits set means that no row matched or that there is no table.
uint32_t native_for(uint32_t bits) {
  u32 count = 0;
  const PADButtonMapping* m = PADGetButtonMappings(0, &count);
  for (u32 i = 0; m != nullptr && i < count; ++i) {
    if (m[i].padButton == bits) return m[i].nativeButton;
  }
  return 0xFFFFFFFFu;
}

SDL_Gamepad* p1_gamepad() {
  const s32 index = PADGetIndexForPort(0);
  return index >= 0 ? PADGetSDLGamepadForIndex(u32(index)) : nullptr;
}

// Gives the console button that a member also presses in the game, or 0 when it presses none.
// Console bits are returned as they are; keys and gamepad buttons are looked up in Player 1's
// bindings.
uint32_t ts_of(const PcShortcutMember& m) {
  if (m.type == PC_SC_TS) return uint32_t(m.value);
  u32 count = 0;
  if (m.type == PC_SC_KEY) {
    const PADKeyButtonBinding* b = PADGetKeyButtonBindings(0, &count);
    for (u32 i = 0; b != nullptr && i < count; ++i) {
      if (b[i].scancode == m.value) return b[i].padButton;
    }
    return 0;
  }
  const PADButtonMapping* map = PADGetButtonMappings(0, &count);
  for (u32 i = 0; map != nullptr && i < count; ++i) {
    if (map[i].nativeButton == uint32_t(m.value)) return map[i].padButton;
  }
  return 0;
}

bool held_now(const PcShortcutMember& m) {
  if (m.type == PC_SC_KEY) return key_down(m.value);
  SDL_Gamepad* pad = p1_gamepad();
  if (pad == nullptr) return false;
  if (m.type == PC_SC_NATIVE) return SDL_GetGamepadButton(pad, SDL_GamepadButton(m.value));
  const uint32_t native = native_for(uint32_t(m.value));
  u32 count = 0;
  const PADButtonMapping* map = PADGetButtonMappings(0, &count);
  bool listed = false;
  // Having a row and having a button are separate questions: a row can itself carry the all-ones
  // value, and then L and R are still read from their axes below.
  for (u32 i = 0; map != nullptr && i < count; ++i) listed = listed || map[i].padButton == uint32_t(m.value);
  if (listed && native != 0xFFFFFFFFu) return SDL_GetGamepadButton(pad, SDL_GamepadButton(native));
  // With no button mapped, the analog trigger counts as held above 22000 of SDL's 32767, about two
  // thirds of its travel.
  if (m.value == PAD_TRIGGER_L) return SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_LEFT_TRIGGER) > 22000;
  if (m.value == PAD_TRIGGER_R) return SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER) > 22000;
  return false;
}

bool walk_held() {
  // Key and button are alternatives, either one is enough. A negative number switches that input
  // off, and a negative button also spares the gamepad lookup.
  const int key = pc_settings_int("walk_key", 224);
  if (key >= 0 && key_down(key)) return true;
  const int button = pc_settings_int("walk_button", -1);
  SDL_Gamepad* pad = button >= 0 ? p1_gamepad() : nullptr;
  return pad != nullptr && SDL_GetGamepadButton(pad, SDL_GamepadButton(button));
}

// Parses a stick's calibration on first use and answers from s_cal after that. The reference
// points into that cache, so a later reload changes what it shows.
const Cal& cal(int stick) {
  Cal& c = s_cal[stick == 1 ? 1 : 0];
  if (c.loaded) return c;
  c = Cal{};
  // Set before anything is parsed, so a stick without a calibration is not read again on each call
  // either.
  c.loaded = true;
  const std::string text = pc_settings_string(key_of(stick, "cal").c_str(), "");
  const char* p = text.c_str();
  for (int i = 0; i < 32 && *p;) {
    char* end = nullptr;
    const long v = strtol(p, &end, 10);
    if (end == p) break;
    const float r = float(v) / 1000.0f;
    // Radii are stored in thousandths and held to 0.3..1.5, whatever the file says: "950" becomes
    // 0.95, "200" becomes 0.3.
    c.r[i] = r < 0.3f ? 0.3f : r > 1.5f ? 1.5f : r;
    p = end;
    if (*p == ',') ++p;
    ++i;
    if (*p == 0 || i == 32) {
      // Only a full set of 32 radii counts. A text that ends after 31 leaves has false, and
      // pc_stick_get_calibration then ignores the radii already read.
      c.has = i == 32;
      break;
    }
  }
  c.cx = float(pc_settings_int(key_of(stick, "cx").c_str(), 0)) / 1000.0f;
  c.cy = float(pc_settings_int(key_of(stick, "cy").c_str(), 0)) / 1000.0f;
  return c;
}

// Matches exactly one button: a value with several bits set gives "?". The arrows are character
// entities because the names are shown as RML.
const char* ts_name(uint32_t bits) {
  switch (bits) {
    case 0x0001: return "D-pad &#8592;";
    case 0x0002: return "D-pad &#8594;";
    case 0x0004: return "D-pad &#8595;";
    case 0x0008: return "D-pad &#8593;";
    case 0x0010: return "Z";
    case 0x0020: return "R";
    case 0x0040: return "L";
    case 0x0100: return "A";
    case 0x0200: return "B";
    case 0x0400: return "X";
    case 0x0800: return "Y";
    case 0x1000: return "START";
    default: return "?";
  }
}

}  // namespace vask_controls

using namespace vask_controls;

extern "C" {

// A result of 0 from decode covers both an unset text and one whose first member cannot be read;
// either way the defaults below apply, so at least one member is returned.
int pc_shortcut_get(int keyboard, PcShortcutMember out[2]) {
  const int n = decode(pc_settings_string(keyboard ? "menu_keys" : "menu_pad", ""), out);
  if (n > 0) return n;
  if (keyboard) {
    out[0] = {PC_SC_KEY, pc_settings_int("menu_key", 41)};
    return 1;
  }
  // The controller's default depends on what is plugged in now: Z and L together on the console's
  // controller, a single gamepad button on others.
  if (pc_stick_player1_is_tessaron()) {
    out[0] = {PC_SC_TS, PAD_TRIGGER_Z};
    out[1] = {PC_SC_TS, PAD_TRIGGER_L};
    return 2;
  }
  const int button = pc_settings_int("menu_button", -1);
  out[0] = {PC_SC_NATIVE, button < 0 ? 4 : button};
  return 1;
}

void pc_shortcut_set(int keyboard, const PcShortcutMember* members, int count) {
  if (count <= 0 || members == nullptr) {
    pc_settings_set_string(keyboard ? "menu_keys" : "menu_pad", "");
    // The single-number setting has to be reset as well, because pc_shortcut_get falls back on it:
    // with menu_key at 60, emptying menu_keys alone would bring key 60 back.
    if (keyboard) pc_settings_set_int("menu_key", 41);
    else pc_settings_set_int("menu_button", -1);
    return;
  }
  pc_settings_set_string(keyboard ? "menu_keys" : "menu_pad", encode(members, count > 2 ? 2 : count).c_str());
}

int pc_shortcut_is_default(int keyboard) {
  return pc_settings_string(keyboard ? "menu_keys" : "menu_pad", "")[0] == 0 ? 1 : 0;
}

// All members must be down at the same moment; one that is up ends the check.
int pc_shortcut_held(int keyboard) {
  PcShortcutMember m[2];
  const int n = pc_shortcut_get(keyboard, m);
  for (int i = 0; i < n; ++i) {
    if (!held_now(m[i])) return 0;
  }
  return n > 0 ? 1 : 0;
}

// True for a lone input that no console button is mapped to. A pair, or an input that the game
// also sees, gives 0.
int pc_shortcut_by_event(int keyboard) {
  PcShortcutMember m[2];
  return pc_shortcut_get(keyboard, m) == 1 && ts_of(m[0]) == 0 ? 1 : 0;
}

const char* pc_shortcut_name(int keyboard) {
  static std::string names[2];
  PcShortcutMember m[2];
  const int n = pc_shortcut_get(keyboard, m);
  std::string& out = names[keyboard ? 1 : 0];
  out = join_names(m, n, false);
  return out.c_str();
}

const char* pc_controls_menu_name(int keyboard) { return pc_shortcut_name(keyboard); }

// Unlike the menu shortcuts this one has no default: 0 members means that there is no quit
// shortcut.
int pc_quit_shortcut_get(PcShortcutMember out[2]) { return decode(pc_settings_string("quit_pad", ""), out); }

void pc_quit_shortcut_set(const PcShortcutMember* members, int count) {
  if (count <= 0 || members == nullptr) {
    pc_settings_set_string("quit_pad", "");
    return;
  }
  pc_settings_set_string("quit_pad", encode(members, count > 2 ? 2 : count).c_str());
}

const char* pc_quit_shortcut_name(void) {
  static std::string name;
  PcShortcutMember m[2];
  const int n = pc_quit_shortcut_get(m);
  name = n == 0 ? "None" : join_names(m, n, true);
  return name.c_str();
}

// The saved text has three meanings: "none" is no binding, a readable member is used without a
// conflict check, and anything else means the default, which counts only while nothing else uses
// it. "none" has to be compared first, as decode would return 0 for it and the default would come
// back.
int pc_ff_get(int keyboard, PcShortcutMember* out) {
  const char* text = pc_settings_string(keyboard ? "ff_keys" : "ff_pad", "");
  if (strcmp(text, "none") == 0) return 0;
  PcShortcutMember m[2];
  if (decode(text, m) > 0) {
    *out = m[0];
    return 1;
  }
  if (!ff_default(keyboard, out)) return 0;
  return pc_ff_conflict(keyboard, out, nullptr) == PC_FF_FREE ? 1 : 0;
}

void pc_ff_set(int keyboard, const PcShortcutMember* member) {
  pc_settings_set_string(keyboard ? "ff_keys" : "ff_pad", member ? encode(member, 1).c_str() : "none");
}

// An empty text asks for the default again, where the "none" of pc_ff_set keeps the device without
// a binding.
void pc_ff_reset(int keyboard) { pc_settings_set_string(keyboard ? "ff_keys" : "ff_pad", ""); }

// Checks in a fixed order and returns the first hit: the port's shortcuts, the walk modifier, the
// console buttons, then the stick directions. The member's type decides which tables are searched.
// ts_out may be null; it receives the console button for PC_FF_GAME and 0 otherwise.
int pc_ff_conflict(int keyboard, const PcShortcutMember* member, uint32_t* ts_out) {
  (void)keyboard;
  if (ts_out != nullptr) *ts_out = 0;
  const PcShortcutMember m = *member;
  PcShortcutMember lists[3][2];
  const int counts[3] = {pc_shortcut_get(0, lists[0]), pc_shortcut_get(1, lists[1]), pc_quit_shortcut_get(lists[2])};
  for (int l = 0; l < 3; ++l) {
    for (int i = 0; i < counts[l]; ++i) {
      const PcShortcutMember& p = lists[l][i];
      if (same(p, m)) return PC_FF_VELMARIS;
      // A shortcut saved as console bits and a gamepad button can be the same physical button: if
      // Z is mapped to button 10, a shortcut with Z also takes button 10.
      if (p.type == PC_SC_TS && m.type == PC_SC_NATIVE && native_for(uint32_t(p.value)) == uint32_t(m.value)) {
        return PC_FF_VELMARIS;
      }
    }
  }
  u32 count = 0;
  if (m.type == PC_SC_KEY) {
    if (m.value == pc_settings_int("walk_key", 224)) return PC_FF_VELMARIS;
    // These scancodes count as taken whatever the settings hold.
    if (m.value == 59 || m.value == 65 || m.value == 68) return PC_FF_VELMARIS;
    const PADKeyButtonBinding* b = PADGetKeyButtonBindings(0, &count);
    for (u32 i = 0; b != nullptr && i < count; ++i) {
      if (b[i].scancode == m.value) {
        if (ts_out != nullptr) *ts_out = b[i].padButton;
        return PC_FF_GAME;
      }
    }
    const PADKeyAxisBinding* a = PADGetKeyAxisBindings(0, &count);
    for (u32 i = 0; a != nullptr && i < count; ++i) {
      if (a[i].scancode == m.value) return PC_FF_STICK;
    }
    return PC_FF_FREE;
  }
  if (m.type == PC_SC_NATIVE) {
    if (m.value == pc_settings_int("walk_button", -1)) return PC_FF_VELMARIS;
    const PADButtonMapping* b = PADGetButtonMappings(0, &count);
    for (u32 i = 0; b != nullptr && i < count; ++i) {
      if (b[i].nativeButton == uint32_t(m.value)) {
        if (ts_out != nullptr) *ts_out = b[i].padButton;
        return PC_FF_GAME;
      }
    }
    const PADAxisMapping* a = PADGetAxisMappings(0, &count);
    for (u32 i = 0; a != nullptr && i < count; ++i) {
      // A stick direction can be mapped to a button, so the axis table is searched for buttons
      // too.
      if (a[i].nativeButton == m.value) return PC_FF_STICK;
    }
  }
  return PC_FF_FREE;
}

int pc_ff_held(void) {
  PcShortcutMember m;
  // The member is filled in only when pc_ff_get returns 1, so that call has to stand before
  // held_now.
  if (pc_ff_get(0, &m) && held_now(m)) return 1;
  return pc_ff_get(1, &m) && held_now(m) ? 1 : 0;
}

const char* pc_ff_name(int keyboard) {
  static std::string names[2];
  std::string& out = names[keyboard ? 1 : 0];
  PcShortcutMember m;
  out = pc_ff_get(keyboard, &m) ? pc_ff_member_name(&m) : "";
  return out.c_str();
}

const char* pc_ff_member_name(const PcShortcutMember* member) {
  if (member->type == PC_SC_KEY) return pc_controls_key_label(member->value);
  if (member->type == PC_SC_NATIVE) return pc_controls_native_label(member->value);
  return ts_name(uint32_t(member->value));
}

const char* pc_ff_ts_name(uint32_t bits) { return ts_name(bits); }

// Can be called repeatedly: ff_checked keeps bit 1 for the keyboard and bit 2 for the controller,
// and a device whose bit is set is not checked again. With no controller at first, 0 becomes 1;
// once one is connected, 1 becomes 3 and later calls return at once.
void pc_ff_first_start_check(void) {
  static bool done = false;
  if (done) return;
  const int before = pc_settings_int("ff_checked", 0);
  int checked = before;
  uint32_t ts = 0;
  if (!(before & 1)) {
    checked |= 1;
    // A binding that is already set, or "none", is left alone, yet the device still counts as
    // checked.
    if (pc_settings_string("ff_keys", "")[0] == 0) {
      const PcShortcutMember tab{PC_SC_KEY, 43};
      const int c = pc_ff_conflict(1, &tab, &ts);
      const std::string label = pc_controls_key_label(43);
      if (c == PC_FF_FREE) {
        printf("[speed] fast-forward: %s on the %s (the default; it does nothing else)\n", label.c_str(), "keyboard");
      } else {
        // pc_ff_get would refuse the default only as long as the clash lasts; a stored "none"
        // keeps it off even if the other mapping is changed later.
        pc_ff_set(1, nullptr);
        printf(
            "[speed] fast-forward: %s on the %s is already %s, so Fast-forward starts with no button there (that "
            "mapping keeps its job; Controls \xE2\x80\xBA Fast-forward sets one)\n",
            label.c_str(), "keyboard", conflict_words(c, ts));
      }
    }
  }
  // Waits for a gamepad to be there, since the check needs its mappings; the console's controller
  // is passed over because it has no default to test.
  if (!(checked & 2) && p1_gamepad() != nullptr && !pc_stick_player1_is_tessaron()) {
    checked |= 2;
    if (pc_settings_string("ff_pad", "")[0] == 0) {
      const PcShortcutMember shoulder{PC_SC_NATIVE, 9};
      const int c = pc_ff_conflict(0, &shoulder, &ts);
      const std::string label = pc_controls_native_label(9);
      if (c == PC_FF_FREE) {
        printf("[speed] fast-forward: %s on the %s (the default; it does nothing else)\n", label.c_str(), "controller");
      } else {
        pc_ff_set(0, nullptr);
        printf(
            "[speed] fast-forward: %s on the %s is already %s, so Fast-forward starts with no button there (that "
            "mapping keeps its job; Controls \xE2\x80\xBA Fast-forward sets one)\n",
            label.c_str(), "controller", conflict_words(c, ts));
      }
    }
  }
  // Saves only when a device was newly checked, which also writes out a "none" set above; calls
  // that merely wait for a controller leave the file alone.
  if (checked != before) {
    pc_settings_set_int("ff_checked", checked);
    pc_settings_save();
  }
  done = (checked & 3) == 3;
}

int pc_stick_walk_key(void) { return pc_settings_int("walk_key", 224); }
void pc_stick_set_walk_key(int scancode) { pc_settings_set_int("walk_key", scancode); }
int pc_stick_walk_button(void) { return pc_settings_int("walk_button", -1); }
void pc_stick_set_walk_button(int native) { pc_settings_set_int("walk_button", native); }
// Clamped on reading as well as on writing, so a number typed into settings.ini stays within
// 10..90 too.
int pc_stick_walk_pct(void) { return clampi(pc_settings_int("walk_pct", 50), 10, 90); }
void pc_stick_set_walk_pct(int pct) { pc_settings_set_int("walk_pct", clampi(pct, 10, 90)); }
int pc_stick_walk_held(void) { return walk_held() ? 1 : 0; }

int pc_stick_range_default(int stick) { return stick == 1 ? 92 : 101; }

int pc_stick_range(int stick) {
  if (accurate_in_game()) return pc_stick_range_default(stick);
  return clampi(pc_settings_int(key_of(stick, "range").c_str(), pc_stick_range_default(stick)), 60, 127);
}

void pc_stick_set_range(int stick, int units) {
  pc_settings_set_int(key_of(stick, "range").c_str(), clampi(units, 60, 127));
}

int pc_stick_dead_limit(void) { return accurate_in_game() ? 10 : 40; }

int pc_stick_dead(int stick) {
  // The limit is applied on reading, while the setter stores up to 40: a saved 25 reads as 10
  // while accurate_in_game holds and as 25 again afterwards.
  return clampi(pc_settings_int(key_of(stick, "dead").c_str(), 8), 0, pc_stick_dead_limit());
}

void pc_stick_set_dead(int stick, int units) {
  pc_settings_set_int(key_of(stick, "dead").c_str(), clampi(units, 0, 40));
}

int pc_stick_snap(void) { return pc_settings_int("stick_snap", 0) != 0 ? 1 : 0; }
void pc_stick_set_snap(int on) { pc_settings_set_int("stick_snap", on ? 1 : 0); }

int pc_stick_has_calibration(int stick) { return cal(stick).has ? 1 : 0; }

int pc_stick_get_calibration(int stick, float radii[32]) {
  const Cal& c = cal(stick);
  // Without a full calibration each radius is 1.0, so the caller's array is filled in either case.
  for (int i = 0; i < 32; ++i) radii[i] = c.has ? c.r[i] : 1.0f;
  return c.has ? 1 : 0;
}

void pc_stick_set_calibration(int stick, const float radii[32], float cx, float cy) {
  std::string text;
  for (int i = 0; i < 32; ++i) {
    const float r = radii[i] < 0.3f ? 0.3f : radii[i] > 1.5f ? 1.5f : radii[i];
    if (i > 0) text += ",";
    // Whole thousandths keep the text free of decimal points, which cal's integer parser would
    // stop at: 0.9876 is stored as 988.
    text += std::to_string(std::lround(r * 1000.0f));
  }
  pc_settings_set_string(key_of(stick, "cal").c_str(), text.c_str());
  pc_settings_set_int(key_of(stick, "cx").c_str(), int(std::lround(cx * 1000.0f)));
  pc_settings_set_int(key_of(stick, "cy").c_str(), int(std::lround(cy * 1000.0f)));
  // Dropping the flag is what makes the change count: the next cal call reads the new text back,
  // where it would otherwise go on answering with the old radii.
  s_cal[stick == 1 ? 1 : 0].loaded = false;
}

void pc_stick_clear_calibration(int stick) {
  pc_settings_set_string(key_of(stick, "cal").c_str(), "");
  pc_settings_set_int(key_of(stick, "cx").c_str(), 0);
  pc_settings_set_int(key_of(stick, "cy").c_str(), 0);
  s_cal[stick == 1 ? 1 : 0].loaded = false;
}

// Either the adapter on port 0 or a gamepad name containing "tessaron" in any letter case is
// enough; no gamepad or no name gives 0.
int pc_stick_player1_is_tessaron(void) {
  if (PADIsTSAdapter(0)) return 1;
  SDL_Gamepad* pad = p1_gamepad();
  const char* name = pad != nullptr ? SDL_GetGamepadName(pad) : nullptr;
  return name != nullptr && SDL_strcasestr(name, "tessaron") != nullptr ? 1 : 0;
}

}  // extern "C"
