// The ports' keyboard bindings and keyboard_bindings.dat (magic "KBND", version 3): four
// records of 177 bytes from byte 32, a file of 740 bytes.
#include "doredo/input/pad_keyboard.hpp"

#include <array>

#include <SDL3/SDL.h>

#include "doredo/io.hpp"
#include "doredo/log.hpp"
#include "input_files.hpp"
#include "input_log.hpp"

namespace doredo::pad::detail {
namespace {

// Keeps two sets of keyboard bindings for four ports, a default set and a live set, and moves the
// live set to and from disk. Both start with no key bound. Loading builds a complete replacement
// from the file, repairs mismatched records from the default set and assigns the result at the
// end, so the defaults must be filled in before a load if a repair is to yield real keys. Saving
// writes the live set alone. The saver's field order within a record has to match the order in
// which the loader reads.
constexpr uint32_t k_keyboardMagic = 0x444E424B;  // "KBND"
constexpr uint32_t k_keyboardVersion = 3;

constexpr PADKeyButtonBinding key(PADButton button) { return PADKeyButtonBinding{-1, button, {}}; }
// The order is part of the file format: load_keyboard_bindings compares the identifier at each
// position with this table, so moving an entry makes existing files look corrupt. Scancode -1
// stands for no key.
constexpr PADKeyButtonBinding kUnboundKeys[12] = {key(PAD_BUTTON_A),    key(PAD_BUTTON_B),     key(PAD_BUTTON_X),
                                                  key(PAD_BUTTON_Y),    key(PAD_BUTTON_START), key(PAD_TRIGGER_Z),
                                                  key(PAD_TRIGGER_L),   key(PAD_TRIGGER_R),    key(PAD_BUTTON_UP),
                                                  key(PAD_BUTTON_DOWN), key(PAD_BUTTON_LEFT),  key(PAD_BUTTON_RIGHT)};
constexpr PADKeyAxisBinding kUnboundKeyAxes[10] = {{-1, 0, 0}, {-1, 1, 0}, {-1, 2, 0}, {-1, 3, 0}, {-1, 4, 0},
                                                   {-1, 5, 0}, {-1, 6, 0}, {-1, 7, 0}, {-1, 8, 0}, {-1, 9, 0}};

PADKeyboardState unbound_state() {
  PADKeyboardState s{};
  for (int i = 0; i < 12; ++i) s.m_buttonMapping[i] = kUnboundKeys[i];
  for (int i = 0; i < 10; ++i) s.m_axisMapping[i] = kUnboundKeyAxes[i];
  s.m_mappingsSet = false;
  return s;
}

std::array<PADKeyboardState, 4> fresh() { return {unbound_state(), unbound_state(), unbound_state(), unbound_state()}; }

std::array<PADKeyboardState, 4> g_defaultKeyboardBindings = fresh();
std::array<PADKeyboardState, 4> g_keyboardBindings = fresh();

std::filesystem::path keyboard_path() { return input::files::user_file("keyboard_bindings.dat"); }

bool all_unbound(const PADKeyboardState& s) {
  for (const PADKeyButtonBinding& b : s.m_buttonMapping) {
    if (b.scancode != -1) return false;
  }
  for (const PADKeyAxisBinding& a : s.m_axisMapping) {
    if (a.scancode != -1) return false;
  }
  return true;
}

}  // namespace

// The port indexes an array of four without a check, so callers must pass 0 to 3.
const PADKeyboardState& keyboard_state(uint32_t port) { return g_keyboardBindings[port]; }
PADKeyboardState& live_keyboard_state(uint32_t port) { return g_keyboardBindings[port]; }
PADKeyboardState& default_keyboard_state(uint32_t port) { return g_defaultKeyboardBindings[port]; }
const PADKeyButtonBinding* unbound_keys() { return kUnboundKeys; }
const PADKeyAxisBinding* unbound_key_axes() { return kUnboundKeyAxes; }

// Clears the defaults as well, so a corrupt record loaded after this is repaired to unbound keys
// until the defaults are filled again.
void reset_keyboard_bindings() {
  g_defaultKeyboardBindings = fresh();
  g_keyboardBindings = fresh();
}

void load_keyboard_bindings() {
  const std::filesystem::path path = keyboard_path();
  if (path.empty()) return;
  io::Stream stream = io::open_file(path, "rb");
  if (!stream) return;
  SDL_IOStream* s = stream.get();
  namespace f = input::files;
  uint32_t magic = 0, version = 0;
  if (!f::read_u32(s, magic) || magic != k_keyboardMagic) {
    Log.warn("keyboard_bindings.dat: invalid magic");
    return;
  }
  if (!f::read_u32(s, version) || version != k_keyboardVersion) {
    Log.warn("keyboard_bindings.dat: version mismatch (expected {}, got {})", k_keyboardVersion, version);
    return;
  }
  if (!f::seek_to_32(s)) {
    Log.warn("keyboard_bindings.dat: unable to seek to bindings");
    return;
  }
  // Records are read into a copy that replaces the live set only after the fourth one. A file that
  // ends inside port 2 therefore changes nothing, not even ports 0 and 1, whose records were
  // complete.
  std::array<PADKeyboardState, 4> next = g_keyboardBindings;
  for (uint32_t port = 0; port < 4; ++port) {
    PADKeyboardState& state = next[port];
    uint8_t flag = 0;
    if (!f::read_u8(s, flag) || !f::read_key_buttons(s, state.m_buttonMapping) ||
        !f::read_key_axes(s, state.m_axisMapping)) {
      Log.warn("keyboard_bindings.dat: truncated bindings for port {}", port);
      return;
    }
    state.m_mappingsSet = flag != 0;
    for (int i = 0; i < 12; ++i) {
      // One wrong identifier discards all twelve button bindings of the port, but not its axes,
      // which are judged separately below.
      if (state.m_buttonMapping[i].padButton != kUnboundKeys[i].padButton) {
        Log.warn("keyboard_bindings.dat port={}: corrupt button identifiers, resetting to defaults", port);
        for (int j = 0; j < 12; ++j) state.m_buttonMapping[j] = g_defaultKeyboardBindings[port].m_buttonMapping[j];
        break;
      }
    }
    for (int i = 0; i < 10; ++i) {
      // Axis identifiers equal their positions: entry 4 must carry padAxis 4.
      if (state.m_axisMapping[i].padAxis != i) {
        Log.warn("keyboard_bindings.dat port={}: corrupt axis identifiers, resetting to defaults", port);
        for (int j = 0; j < 10; ++j) state.m_axisMapping[j] = g_defaultKeyboardBindings[port].m_axisMapping[j];
        break;
      }
    }
    // A record whose flag is set but which binds no key counts as not configured. The test follows
    // the repairs because they can replace the scancodes it looks at.
    if (state.m_mappingsSet && all_unbound(state)) state.m_mappingsSet = false;
  }
  g_keyboardBindings = next;
}

void save_keyboard_bindings() {
  const std::filesystem::path path = keyboard_path();
  if (path.empty()) return;
  const std::string name = io::fs_path_to_string(path);
  io::AtomicFileWriter writer = io::open_atomic_file(path, io::AtomicFileMode::Truncate);
  if (!writer) {
    Log.warn("save_keyboard_bindings: failed to open {} for writing: {}", name, SDL_GetError());
    return;
  }
  SDL_IOStream* s = writer.get();
  namespace f = input::files;
  // The two words take bytes 0 to 7. The seek then moves to byte 32, where the loader expects port
  // 0.
  bool ok = f::write_u32(s, k_keyboardMagic) && f::write_u32(s, k_keyboardVersion) && f::seek_to_32(s);
  for (const PADKeyboardState& state : g_keyboardBindings) {
    ok = ok && f::write_u8(s, state.m_mappingsSet ? 1 : 0) && f::write_key_buttons(s, state.m_buttonMapping) &&
         f::write_key_axes(s, state.m_axisMapping);
  }
  // After the first failed write ok stays false, which skips the remaining writes and the commit
  // and leads to the discard below.
  ok = ok && writer.commit();
  if (!ok) {
    Log.warn("save_keyboard_bindings: failed to write {}: {}", name, SDL_GetError());
    writer.discard();
  }
}

}  // namespace doredo::pad::detail
