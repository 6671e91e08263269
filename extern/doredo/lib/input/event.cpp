// The source state's queries and the folding of events into it.
#include "doredo/input/event.hpp"

namespace doredo::input {

// Scancode 0 is never pressed, and the range test comes first to guard the array access.
bool SourceState::key(int scancode) const noexcept { return scancode >= 1 && scancode < 512 && m_keys[scancode]; }

// Mouse buttons count from 1 and gamepad buttons from 0. Button 3 is bit 2, and button 32 takes
// the last bit of the mask.
bool SourceState::mouse_button(int button) const noexcept {
  return button >= 1 && button <= 32 && (m_mouseButtons & (1u << (button - 1))) != 0;
}

bool SourceState::button(int button) const noexcept { return button >= 0 && button < 26 && m_buttons[button]; }

float SourceState::axis(int axis) const noexcept { return axis >= 0 && axis < 6 ? m_axes[axis] : 0.0f; }

void SourceState::set_key(int scancode, bool pressed) noexcept {
  if (scancode >= 1 && scancode < 512) m_keys[scancode] = pressed;
}

// The range check also protects the shift, which is undefined for a negative or too large count.
void SourceState::set_mouse_button(int button, bool pressed) noexcept {
  if (button < 1 || button > 32) return;
  const uint32_t bit = 1u << (button - 1);
  m_mouseButtons = pressed ? (m_mouseButtons | bit) : (m_mouseButtons & ~bit);
}

void SourceState::set_button(int button, bool pressed) noexcept {
  if (button >= 0 && button < 26) m_buttons[button] = pressed;
}

void SourceState::set_axis(int axis, float value) noexcept {
  if (axis >= 0 && axis < 6) m_axes[axis] = value;
}

void SourceState::clear() noexcept {
  m_keys.reset();
  m_mouseButtons = 0;
  m_buttons.reset();
  m_axes.fill(0.0f);
}

// Folds one event into the state of its source; kinds without a handler here change nothing.
void SourceState::apply(const InputEvent& event) noexcept {
  event.payload.match(
      [&](const KeyChanged& k) {
        // Skipping repeats keeps a key that was cleared while held from coming back without a new
        // press.
        if (!k.repeat) set_key(k.scancode, k.pressed);
      },
      [&](const ButtonChanged& b) { set_button(b.button, b.pressed); },
      [&](const AxisChanged& a) { set_axis(a.axis, a.value); },
      [&](const PointerChanged& p) {
        if (event.source.kind != InputSource::Kind::Mouse) return;
        // Only these phases change a button; movement leaves the mask as it is.
        if (p.phase == PointerChanged::Phase::Down || p.phase == PointerChanged::Phase::Up) {
          set_mouse_button(p.button, p.phase == PointerChanged::Phase::Down);
        }
      },
      [&](const Cancelled&) { clear(); }, [](const auto&) {});
}

}  // namespace doredo::input
