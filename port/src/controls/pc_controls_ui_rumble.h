// The controls screen's rumble test: a 250 ms pulse of Player 1's motor, ended by the
// screen's frame step, and stopped when the screen closes, since the controller layer
// renews a running motor on every read and would otherwise keep it on for good. Time comes
// from one clock, which the tests set. Main thread only.
#pragma once

#include <stdint.h>

namespace vask_controls_ui {

// Milliseconds: SDL's since start, or the clock a test set (null gives SDL's back).
uint64_t ui_now_ms();
void set_ui_clock(uint64_t (*clock)());

// Starts the pulse outside keyboard mode.
void rumble_test(bool kb);
// The frame step's part: stops the motor at the first frame at or after the pulse's end.
void rumble_frame();
// Stops a running pulse at once (the screen closing).
void rumble_stop();
bool rumble_running();

}  // namespace vask_controls_ui
