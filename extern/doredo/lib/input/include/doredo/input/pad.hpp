// The console pad's adapter to the input system. It registers the pad's controls
// ("doredo.pad.a" and the rest), builds for each of the four ports a binding set from the
// port's gamepad mapping, its keyboard bindings and any extra bindings, feeds every routed
// event through its router layer "doredo.pad" (priority 0, below every screen) into each
// port's binding state, merges a scripted virtual pad status, and makes one PADStatus per
// port for the console SDK's PADRead. A port's set is rebuilt only when what it is built
// from changes. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "doredo/input/binding.hpp"
#include "doredo/input/event.hpp"
#include "doredo/input/pad_records.h"

namespace doredo::pad {

struct Controls {
  binding::ControlId a = 0, b = 0, x = 0, y = 0, z = 0, start = 0, l = 0, r = 0, up = 0, down = 0, left = 0, right = 0;
  binding::ControlId leftX = 0, leftY = 0, rightX = 0, rightY = 0, triggerL = 0, triggerR = 0;
  std::array<binding::ControlId, 15> ext{};  // back, guide, misc1..6, paddles, stick clicks, touchpad
};

// Registers the controls on first use.
const Controls& controls();
// The control of a PAD button bit, 0 for other values.
binding::ControlId control_for_button(uint16_t bit);
// The control of an extButton bit, 0 for other values.
binding::ControlId control_for_ext_button(uint32_t bit);
// Extra bindings of a port, templates whose sources are filled in per port (keys and
// mouse buttons from the keyboard and mouse, gamepad inputs from the port's gamepad).
void set_action_bindings(uint32_t port, std::vector<binding::Binding> bindings);
binding::SharedBindingSet binding_set(uint32_t port);
// The set a port would get from the gamepad behind the source alone.
binding::SharedBindingSet controller_binding_set(input::SourceId source);

namespace detail {

// Set by the PAD interface: a port's virtual status replaces its real input.
extern bool g_virtualExclusive;

// Registers the router layer, once.
void initialize();
// Fills a port's status; false when nothing feeds the port.
bool read(uint32_t port, PADStatus& status);
// Keeps a copy of the status as the port's scripted input, or removes it for null.
void set_virtual_status(uint32_t port, const PADStatus* status);
bool has_virtual_status(uint32_t port);
// While blocked the layer is disabled and every port counts as captured.
void set_blocked(bool blocked);
// Whether a layer above the game holds one of the port's sources.
bool captured(uint32_t port);
// Whether the port's held input was cancelled since the last call; clears the flag.
bool consume_cancellation(uint32_t port);
input::SourceId controller_source(uint32_t port);

}  // namespace detail

}  // namespace doredo::pad
