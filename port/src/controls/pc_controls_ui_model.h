// The model behind the controls screen: its 40 rows, what each console button and stick
// direction of Player 1 is bound to and how it is named, the four assigns that keep an input
// on one console button or direction by swapping, the keys that can never be bound, and the
// snapshot of every binding and controls setting that profiles store. It keeps no state of
// its own: every call reads or writes the input services and settings.ini (in memory; saving
// is the caller's). Main thread only.
#pragma once

#include <stdint.h>

#include <string>

#include "doredo/input/pad_records.h"
#include "pc_controls_internal.h"
#include "pc_controls_ui_snapshot.h"

namespace vask_controls_ui {

using vask_controls::Kind;

enum SlotKind {
  S_BUTTON = 0,
  S_STICK,
  S_DEVICE,
  S_PROFILE,
  S_CALIB,
  S_DIR,
  S_RANGE,
  S_DEAD,
  S_WALK,
  S_WALKPCT,
  S_SNAP,
  S_RUMBLE,
  S_PRINTED,
  S_MENU,
  S_FF,
  S_QUITSC,
  S_RESET,
  S_SAVE,
};

// One row of the screen; `pad` is the button bit, the axis number or the stick by kind.
struct Slot {
  SlotKind kind;
  const char* key;
  const char* name;
  uint32_t pad;
};

constexpr int kSlotCount = 40;
extern const Slot kSlots[kSlotCount];


int slot_of(SlotKind kind);
int slot_of_axis(uint32_t axis);
int slot_of_stick(SlotKind kind, int stick);
int slot_of_key(const std::string& key);
int stick_of(int slot);
bool is_dpad(int slot);
std::string trigger_name(bool left, Kind kind);
std::string native_axis_name(PADSignedNativeAxis axis);
// A console button's name on the screen: the D-pad's four by their UI texts, the others by
// their letters ("?" for no single button). Shortcut names keep the arrows of
// vask_controls::ts_name.
std::string ts_name(uint32_t pad);
std::string dir_label(uint32_t axis);
std::string slot_name(const Slot& slot);
// What a console button or stick direction is bound to now, for the keyboard (`kb`) or
// Player 1's controller.
std::string pad_text(uint32_t pad, Kind kind, bool kb);
std::string dir_text(uint32_t axis, Kind kind, bool kb);

int32_t key_for(uint32_t pad);
int32_t key_for_axis(uint32_t axis);
PADAxisMapping axis_mapping(uint32_t axis);

// Each binds and returns the console button (0 none) or direction (-1 none) that took the
// target's previous input in a swap.
uint32_t assign_key(uint32_t pad, int32_t scancode);
uint32_t assign_native(uint32_t pad, uint32_t native);
int assign_key_axis(uint32_t axis, int32_t scancode);
int assign_axis(uint32_t axis, PADSignedNativeAxis native);

// The UI text key of why a key cannot be bound, or null.
const char* reserved_key_reason(int scancode);

Snapshot take();
void put(const Snapshot& s);
// The default state; the live state is left as it was.
Snapshot read_defaults();

int rumble_pct();
bool rumble_fixed(Kind kind, bool kb);

}  // namespace vask_controls_ui
