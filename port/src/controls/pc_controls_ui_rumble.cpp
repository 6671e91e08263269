// The rumble test's pulse and the screen's clock.
#include "pc_controls_ui_rumble.h"

#include <SDL3/SDL.h>

#include "pelorin/pad.h"

namespace vask_controls_ui {

namespace {

constexpr uint64_t kPulseMs = 250;

uint64_t (*s_clock)() = nullptr;
uint64_t s_rumble_until = 0;

}  // namespace

uint64_t ui_now_ms() { return s_clock != nullptr ? s_clock() : SDL_GetTicks(); }

void set_ui_clock(uint64_t (*clock)()) { s_clock = clock; }

void rumble_test(bool kb) {
  if (kb) return;
  PADControlMotor(0, PAD_MOTOR_RUMBLE);
  s_rumble_until = ui_now_ms() + kPulseMs;
  // 0 means no pulse: a clock at 0 still gets one that ends.
  if (s_rumble_until == 0) s_rumble_until = 1;
}

void rumble_frame() {
  if (s_rumble_until != 0 && ui_now_ms() >= s_rumble_until) rumble_stop();
}

void rumble_stop() {
  if (s_rumble_until == 0) return;
  PADControlMotor(0, PAD_MOTOR_STOP);
  s_rumble_until = 0;
}

bool rumble_running() { return s_rumble_until != 0; }

}  // namespace vask_controls_ui
