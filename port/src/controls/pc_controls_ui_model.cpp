// The controls screen's rows, names, assigns and snapshots over Player 1's live bindings.
#include "pc_controls_ui_model.h"

#include <cstring>

#include <SDL3/SDL.h>

#include "pc_controls.h"
#include "pc_settings.h"
#include "pc_text.h"
#include "pelorin/pad.h"

namespace vask_controls_ui {

// Lays out the screen's rows in one ordered table. A row's index is its slot number: the lookups
// below return it, and the panel builds classes and element ids from it and compares it with the
// slot being listened to. What `pad` holds depends on the kind, so a 1 is D-pad left on a button
// row, an axis on a direction row and the second stick on a calibrate row. The text functions read
// Player 1's live bindings on each call, the assigns write them back with a swap, and take and put
// move the whole state in and out of a Snapshot.
const Slot kSlots[kSlotCount] = {
    {S_BUTTON, "L", "L", 0x0040},
    {S_STICK, "STICK", "controls.slot.control_stick", 0},
    {S_BUTTON, "DPAD", "controls.slot.up", 0x0008},
    {S_BUTTON, "DPAD", "controls.slot.down", 0x0004},
    {S_BUTTON, "DPAD", "controls.slot.left", 0x0001},
    {S_BUTTON, "DPAD", "controls.slot.right", 0x0002},
    {S_BUTTON, "START", "START", 0x1000},
    {S_BUTTON, "R", "R", 0x0020},
    {S_BUTTON, "Z", "Z", 0x0010},
    {S_BUTTON, "Y", "Y", 0x0800},
    {S_BUTTON, "X", "X", 0x0400},
    {S_BUTTON, "A", "A", 0x0100},
    {S_BUTTON, "B", "B", 0x0200},
    {S_STICK, "C", "controls.slot.c_stick", 0},
    {S_DEVICE, "", "controls.slot.device", 0},
    {S_PROFILE, "", "controls.slot.profile", 0},
    {S_CALIB, "", "controls.slot.calibrate", 0},
    {S_DIR, "", "controls.slot.up", 2},
    {S_DIR, "", "controls.slot.down", 3},
    {S_DIR, "", "controls.slot.left", 1},
    {S_DIR, "", "controls.slot.right", 0},
    {S_CALIB, "", "controls.slot.calibrate", 1},
    {S_DIR, "", "controls.slot.up", 6},
    {S_DIR, "", "controls.slot.down", 7},
    {S_DIR, "", "controls.slot.left", 5},
    {S_DIR, "", "controls.slot.right", 4},
    {S_DEAD, "", "controls.slot.dead_zone", 0},
    {S_RANGE, "", "controls.slot.range", 0},
    {S_DEAD, "", "controls.slot.dead_zone", 1},
    {S_RANGE, "", "controls.slot.range", 1},
    {S_WALK, "", "controls.slot.walk", 0},
    {S_WALKPCT, "", "controls.slot.walk_speed", 0},
    {S_SNAP, "", "controls.slot.snap", 0},
    {S_RUMBLE, "", "controls.slot.rumble", 0},
    {S_PRINTED, "", "controls.slot.printed", 0},
    {S_MENU, "", "controls.slot.menu", 0},
    {S_FF, "", "controls.slot.ff", 0},
    {S_QUITSC, "", "settings.quit", 0},
    {S_RESET, "", "controls.slot.reset", 0},
    {S_SAVE, "", "common.save", 0},
};

namespace {

// The native button value for "no button": native_for's result is tested against it, and passing
// it to assign_native unbinds the console button.
constexpr uint32_t kNone = 0xFFFFFFFFu;

}  // namespace

// Gives the first row of the kind, so it suits kinds that have a single row. S_DEAD, for example,
// has rows 26 and 28 and would always give 26; slot_of_stick tells such pairs apart.
int slot_of(SlotKind kind) {
  for (int i = 0; i < kSlotCount; ++i) {
    if (kSlots[i].kind == kind) return i;
  }
  // Slot 0 is the L button's row, so a caller cannot tell this fallback from a real match there.
  return 0;
}

// Axis numbers do not follow row order: axis 2 (up) is slot 17 and axis 5 (C-stick left) is slot
// 24, which is why the table is searched instead of adding an offset.
int slot_of_axis(uint32_t axis) {
  for (int i = 0; i < kSlotCount; ++i) {
    if (kSlots[i].kind == S_DIR && kSlots[i].pad == axis) return i;
  }
  return 0;
}

// Meant for kinds whose `pad` holds the stick number: S_RANGE with stick 1 gives slot 29. Any pair
// without a row gives slot 0.
int slot_of_stick(SlotKind kind, int stick) {
  for (int i = 0; i < kSlotCount; ++i) {
    if (kSlots[i].kind == kind && kSlots[i].pad == uint32_t(stick)) return i;
  }
  return 0;
}

// Unlike the lookups above, a miss is -1 here. Keys need not be unique: the four D-pad rows share
// "DPAD", and the first of them, slot 2, is the one found.
int slot_of_key(const std::string& key) {
  for (int i = 0; i < kSlotCount; ++i) {
    if (key == kSlots[i].key) return i;
  }
  return -1;
}

int stick_of(int slot) {
  if (slot < 0 || slot >= kSlotCount) return 0;
  const Slot& s = kSlots[slot];
  if (s.kind == S_CALIB || s.kind == S_RANGE || s.kind == S_DEAD) return int(s.pad);
  // Axes 0 to 3 belong to the control stick and 4 to 7 to the C-stick, so slot 24 with axis 5
  // gives stick 1.
  if (s.kind == S_DIR) return s.pad > 3 ? 1 : 0;
  return 0;
}

// The D-pad rows have the same kind as A or Start, so the shared key is what sets them apart. The
// range test runs first and keeps a slot of -1 from indexing the table.
bool is_dpad(int slot) { return slot >= 0 && slot < kSlotCount && std::strcmp(kSlots[slot].key, "DPAD") == 0; }

std::string trigger_name(bool left, Kind kind) {
  if (kind == vask_controls::KIND_PLAYSTATION) return left ? "L2" : "R2";
  if (kind == vask_controls::KIND_TESSARON) return left ? "L" : "R";
  return left ? "LT" : "RT";
}

// Axes 0 and 1 are the left stick and 2 and 3 the right, each named with a sign; the triggers, 4
// and 5, are named without one. Any other number, such as the -1 of an unbound direction, reads as
// none.
std::string native_axis_name(PADSignedNativeAxis axis) {
  const bool neg = axis.sign < 0;
  switch (axis.nativeAxis) {
    case 0: return tx("controls.axis.left", {{"axis", neg ? "X-" : "X+"}});
    case 2: return tx("controls.axis.right", {{"axis", neg ? "X-" : "X+"}});
    // SDL's Y grows downwards; the screen shows up as plus.
    case 1: return tx("controls.axis.left", {{"axis", neg ? "Y+" : "Y-"}});
    case 3: return tx("controls.axis.right", {{"axis", neg ? "Y+" : "Y-"}});
    case 4: return pc_text("controls.axis.left_trigger");
    case 5: return pc_text("controls.axis.right_trigger");
    default: return pc_text("common.none");
  }
}

// Only exact single D-pad bits are caught here; a mask of several buttons falls through to
// vask_controls::ts_name.
std::string ts_name(uint32_t pad) {
  switch (pad) {
    case 0x0001: return pc_text("controls.dpad.left");
    case 0x0002: return pc_text("controls.dpad.right");
    case 0x0004: return pc_text("controls.dpad.down");
    case 0x0008: return pc_text("controls.dpad.up");
    default: return vask_controls::ts_name(pad);
  }
}

std::string slot_name(const Slot& slot) {
  // A dot marks the name as a UI text key to look up. Names such as "L" or "START" have none and
  // are shown as they stand, so a literal name must not contain a dot.
  return std::strchr(slot.name, '.') != nullptr ? std::string(pc_text(slot.name)) : std::string(slot.name);
}

// Builds the full name of a direction by putting the row's own short name into a text for its
// stick, since both sticks use the same four direction names.
std::string dir_label(uint32_t axis) {
  const Slot& s = kSlots[slot_of_axis(axis)];
  return tx(axis > 3 ? "controls.dir.c_stick" : "controls.dir.control_stick", {{"dir", slot_name(s)}});
}

// Scans port 0's keyboard table and returns the first entry for this button. A null table or a
// button without an entry gives -1, the value that assign_key then hands to the other button in a
// swap.
int32_t key_for(uint32_t pad) {
  u32 count = 0;
  const PADKeyButtonBinding* b = PADGetKeyButtonBindings(0, &count);
  for (u32 i = 0; b != nullptr && i < count; ++i) {
    if (b[i].padButton == pad) return b[i].scancode;
  }
  return -1;
}

int32_t key_for_axis(uint32_t axis) {
  u32 count = 0;
  const PADKeyAxisBinding* b = PADGetKeyAxisBindings(0, &count);
  for (u32 i = 0; b != nullptr && i < count; ++i) {
    if (b[i].padAxis == axis) return b[i].scancode;
  }
  return -1;
}

// Returns a copy, so callers can change it and pass it to PADSetAxisMapping without touching the
// live table first.
PADAxisMapping axis_mapping(uint32_t axis) {
  u32 count = 0;
  const PADAxisMapping* m = PADGetAxisMappings(0, &count);
  for (u32 i = 0; m != nullptr && i < count; ++i) {
    if (m[i].padAxis == axis) return m[i];
  }
  // A direction without an entry gets a blank mapping that already carries its own axis number, so
  // assign_axis can fill it in and store it like a real one. Both -1 values make dir_text show it
  // as none.
  PADAxisMapping none{};
  none.nativeAxis = {-1, AXIS_SIGN_POSITIVE};
  none.nativeButton = -1;
  none.padAxis = PADAxis(axis);
  return none;
}

// For a controller the digital button comes first; only when there is none do L and R fall back to
// the trigger's name and the other buttons to the "none" text.
std::string pad_text(uint32_t pad, Kind kind, bool kb) {
  if (kb) return vask_controls::key_name(key_for(pad));
  const uint32_t native = vask_controls::native_for(pad);
  if (native != kNone) return vask_controls::button_name(int(native), kind);
  // The analog trigger still drives L and R.
  if (pad == 0x0040 || pad == 0x0020) return trigger_name(pad == 0x0040, kind);
  return pc_text("controls.none");
}

std::string dir_text(uint32_t axis, Kind kind, bool kb) {
  if (kb) return vask_controls::key_name(key_for_axis(axis));
  const PADAxisMapping m = axis_mapping(axis);
  // A negative axis means that the direction is driven by a button or by nothing, so the button is
  // looked at only in this case.
  if (m.nativeAxis.nativeAxis < 0) {
    return m.nativeButton == -1 ? std::string(pc_text("common.none"))
                                : vask_controls::button_name(m.nativeButton, kind);
  }
  return native_axis_name(m.nativeAxis);
}

// Gives the key to `pad` and hands the key that `pad` had to whichever button held the new one.
// With A on key 4 and B on key 5, assigning 5 to A leaves B on 4 and returns B's bit.
uint32_t assign_key(uint32_t pad, int32_t scancode) {
  const int32_t old = key_for(pad);
  u32 count = 0;
  const PADKeyButtonBinding* b = PADGetKeyButtonBindings(0, &count);
  // The loop writes bindings while it walks the entries, so it works on a copy rather than on the
  // table owned by the pad library.
  std::vector<PADKeyButtonBinding> table(b, b + (b != nullptr ? count : 0));
  uint32_t swapped = 0;
  for (PADKeyButtonBinding e : table) {
    // The target's own entry is skipped, so assigning the key it already has swaps nothing and
    // returns 0.
    if (e.scancode != scancode || e.padButton == pad) continue;
    e.scancode = old;
    PADSetKeyButtonBinding(0, e);
    swapped = e.padButton;
  }
  PADKeyButtonBinding mine{};
  mine.scancode = scancode;
  mine.padButton = PADButton(pad);
  PADSetKeyButtonBinding(0, mine);
  return swapped;
}

// The controller's counterpart of assign_key, with the same swap over native button numbers.
uint32_t assign_native(uint32_t pad, uint32_t native) {
  const uint32_t old = vask_controls::native_for(pad);
  u32 count = 0;
  const PADButtonMapping* m = PADGetButtonMappings(0, &count);
  std::vector<PADButtonMapping> table(m, m + (m != nullptr ? count : 0));
  uint32_t swapped = 0;
  // Unbinding must not swap: several buttons may be unbound at once, and each of them would match
  // kNone and be given the target's old button.
  if (native != kNone) {
    for (PADButtonMapping e : table) {
      if (e.nativeButton != native || e.padButton == pad) continue;
      e.nativeButton = old;
      PADSetButtonMapping(0, e);
      swapped = e.padButton;
    }
  }
  PADButtonMapping mine{};
  mine.nativeButton = native;
  mine.padButton = PADButton(pad);
  PADSetButtonMapping(0, mine);
  return swapped;
}

// Swaps keys between stick directions as assign_key does between buttons, but keeps each entry's
// influence where it was. A miss is -1 because 0 is a valid axis.
int assign_key_axis(uint32_t axis, int32_t scancode) {
  const int32_t old = key_for_axis(axis);
  u32 count = 0;
  const PADKeyAxisBinding* b = PADGetKeyAxisBindings(0, &count);
  std::vector<PADKeyAxisBinding> table(b, b + (b != nullptr ? count : 0));
  int swapped = -1;
  int16_t influence = 0;
  bool found = false;
  for (PADKeyAxisBinding e : table) {
    // The new binding replaces the whole entry, so the influence of the first entry for this axis
    // is carried over; without an entry it stays 0.
    if (e.padAxis == axis && !found) {
      influence = e.influence;
      found = true;
    }
    // The triggers' entries never take part in a swap.
    if (e.scancode != scancode || e.padAxis == axis || e.padAxis > 7) continue;
    e.scancode = old;
    PADSetKeyAxisBinding(0, e);
    swapped = e.padAxis;
  }
  PADKeyAxisBinding mine{};
  mine.scancode = scancode;
  mine.padAxis = PADAxis(axis);
  mine.influence = influence;
  PADSetKeyAxisBinding(0, mine);
  return swapped;
}

// Compares both axis and sign, since the two halves of one native axis are separate inputs: X+ and
// X- can drive different directions without a conflict.
int assign_axis(uint32_t axis, PADSignedNativeAxis native) {
  const PADAxisMapping cur = axis_mapping(axis);
  int swapped = -1;
  // Only the eight stick directions are searched, so a trigger's mapping is never changed by a
  // swap.
  for (uint32_t other = 0; other < 8; ++other) {
    if (other == axis) continue;
    PADAxisMapping m = axis_mapping(other);
    if (m.nativeAxis.nativeAxis != native.nativeAxis || m.nativeAxis.sign != native.sign) continue;
    // The other direction takes over the axis and the button together; if the target was driven by
    // a button, that button moves across too.
    m.nativeAxis = cur.nativeAxis;
    m.nativeButton = cur.nativeButton;
    PADSetAxisMapping(0, m);
    swapped = int(other);
  }
  PADAxisMapping mine = cur;
  mine.nativeAxis = native;
  // The direction is now driven by an axis, so a button left from its former mapping is dropped.
  mine.nativeButton = -1;
  PADSetAxisMapping(0, mine);
  return swapped;
}

// The cases are SDL scancodes for F2, F8 and F11. Null means that the key may be bound.
const char* reserved_key_reason(int scancode) {
  switch (scancode) {
    case 59: return "controls.reserved.f2";
    case 65: return "controls.reserved.f8";
    case 68: return "controls.reserved.f11";
    default: return nullptr;
  }
}

// Copies the four binding tables, the rumble strength and the listed settings into one value that
// put can write back. A table that the pad library returns as null is skipped.
Snapshot take() {
  Snapshot s;
  u32 n = 0;
  if (const PADButtonMapping* b = PADGetButtonMappings(0, &n)) {
    // The snapshot has room for 12 buttons, and the axis tables below for 10; clamping the count
    // keeps memcpy inside those arrays.
    s.button_count = n < 12 ? n : 12;
    std::memcpy(s.buttons, b, sizeof(PADButtonMapping) * s.button_count);
  }
  n = 0;
  if (const PADKeyButtonBinding* k = PADGetKeyButtonBindings(0, &n)) {
    s.key_count = n < 12 ? n : 12;
    std::memcpy(s.keys, k, sizeof(PADKeyButtonBinding) * s.key_count);
  }
  n = 0;
  if (const PADAxisMapping* a = PADGetAxisMappings(0, &n)) {
    s.axis_count = n < 10 ? n : 10;
    std::memcpy(s.axes, a, sizeof(PADAxisMapping) * s.axis_count);
  }
  n = 0;
  if (const PADKeyAxisBinding* k = PADGetKeyAxisBindings(0, &n)) {
    s.key_axis_count = n < 10 ? n : 10;
    std::memcpy(s.key_axes, k, sizeof(PADKeyAxisBinding) * s.key_axis_count);
  }
  s.has_rumble = PADGetRumbleIntensity(0, &s.rumble_low, &s.rumble_high) != 0;
  if (!s.has_rumble) s.rumble_low = s.rumble_high = 0;
  // Values are stored by position in kIntKeys and kStrKeys, so put depends on those lists keeping
  // their order.
  for (int i = 0; i < kIntCount; ++i) s.ints.push_back(pc_settings_int(kIntKeys[i], kIntDefaults[i]));
  for (int i = 0; i < kStrCount; ++i) s.strs.emplace_back(pc_settings_string(kStrKeys[i], ""));
  return s;
}

namespace {

// Writes only the bindings and rumble, no settings, which is what read_defaults needs to undo its
// changes. The limits are tested again because the counts come with the snapshot.
void put_bindings(const Snapshot& s) {
  for (uint32_t i = 0; i < s.button_count && i < 12; ++i) PADSetButtonMapping(0, s.buttons[i]);
  for (uint32_t i = 0; i < s.key_count && i < 12; ++i) PADSetKeyButtonBinding(0, s.keys[i]);
  for (uint32_t i = 0; i < s.axis_count && i < 10; ++i) PADSetAxisMapping(0, s.axes[i]);
  for (uint32_t i = 0; i < s.key_axis_count && i < 10; ++i) PADSetKeyAxisBinding(0, s.key_axes[i]);
  // Without a rumble reading the stored zeros are placeholders, so they are not written over the
  // current strength.
  if (s.has_rumble) PADSetRumbleIntensity(0, s.rumble_low, s.rumble_high);
}

}  // namespace

// Applies a snapshot to the live state. If its lists are shorter than the key lists, the remaining
// settings keep their present values, except for the calibration, which is emptied or set to 0.
void put(const Snapshot& s) {
  put_bindings(s);
  for (size_t i = 0; i < s.ints.size() && i < size_t(kIntCount); ++i) pc_settings_set_int(kIntKeys[i], s.ints[i]);
  for (size_t i = 0; i < s.strs.size() && i < size_t(kStrCount); ++i) {
    pc_settings_set_string(kStrKeys[i], s.strs[i].c_str());
  }
  // Clearing drops the calibration held in memory too; the snapshot's own is written back.
  for (int stick = 0; stick < 2; ++stick) {
    // This has to come after the loops above and before the writes below, because clearing would
    // otherwise wipe the calibration just restored.
    pc_stick_clear_calibration(stick);
    const size_t str = size_t(stick);
    // The centres sit in pairs from index 8 of the integers: stick 0 uses 8 and 9, stick 1 uses 10
    // and 11. The calibration strings are at indexes 0 and 1.
    const size_t cx = size_t(8 + stick * 2);
    pc_settings_set_string(stick == 0 ? "stick0_cal" : "stick1_cal", str < s.strs.size() ? s.strs[str].c_str() : "");
    pc_settings_set_int(stick == 0 ? "stick0_cx" : "stick1_cx", cx < s.ints.size() ? s.ints[cx] : 0);
    pc_settings_set_int(stick == 0 ? "stick0_cy" : "stick1_cy", cx + 1 < s.ints.size() ? s.ints[cx + 1] : 0);
  }
}

// The pad library offers its defaults only by applying them, so this saves the live state,
// restores the defaults, reads them and puts the live bindings back.
Snapshot read_defaults() {
  const Snapshot now = take();
  PADRestoreDefaultMapping(0);
  PADRestoreDefaultKeyBindings(0);
  Snapshot result = take();
  // Only the bindings were touched: giving them back leaves settings.ini without keys it
  // never had, so the settings stay byte for byte.
  put_bindings(now);
  // The second take read the player's current settings, which were never reset, so they are
  // replaced here by the default values.
  result.ints.assign(kIntDefaults, kIntDefaults + kIntCount);
  result.strs.assign(kStrCount, std::string());
  // Restoring the mappings does not ask for a rumble default, so full strength is set by hand;
  // 32767 is the value that rumble_pct shows as 100.
  result.has_rumble = true;
  result.rumble_low = result.rumble_high = 32767;
  return result;
}

// Takes the stronger of the two motors and rounds to the nearest percent: 8192 and 16384 give 50.
// If the strength cannot be read, it reports 100.
int rumble_pct() {
  uint16_t low = 0, high = 0;
  if (!PADGetRumbleIntensity(0, &low, &high)) return 100;
  const int top = low > high ? low : high;
  return int(SDL_lround(double(top) * 100.0 / 32767.0));
}

// With the keyboard chosen this is false whatever the controller is; the panel handles that case
// with a row of its own.
bool rumble_fixed(Kind kind, bool kb) { return !kb && kind == vask_controls::KIND_TESSARON; }

}  // namespace vask_controls_ui
