// Keyboard (and mouse button) bindings of the four console ports: twelve keys for the
// buttons and ten for the axis directions per port, a flag that says whether the port's
// keyboard bindings are in use, the defaults that PADInit copies, and keyboard_bindings.dat
// in the user folder. The console SDK's PAD key functions change them; the pad adapter
// reads them.
#pragma once

#include <cstdint>

#include "doredo/input/pad_records.h"

namespace doredo::pad::detail {

// The port's live record (ports 0 to 3).
const PADKeyboardState& keyboard_state(uint32_t port);
PADKeyboardState& live_keyboard_state(uint32_t port);
PADKeyboardState& default_keyboard_state(uint32_t port);
// The canonical tables: every entry unbound, buttons A, B, X, Y, Start, Z, L, R, Up, Down,
// Left, Right and axes 0 to 9.
const PADKeyButtonBinding* unbound_keys();
const PADKeyAxisBinding* unbound_key_axes();
// Reads keyboard_bindings.dat over the live records; one warning for a damaged file,
// which changes nothing.
void load_keyboard_bindings();
void save_keyboard_bindings();
// The live and default records as the program starts (tests and the fuzz target).
void reset_keyboard_bindings();

}  // namespace doredo::pad::detail
