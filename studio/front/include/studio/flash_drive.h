// What drives the screen-flash test of "--flash-test" and "--flash-watch": its start once
// the window is up, its ticks that flip the species page between two tabs and judge the
// window's composed frame, and its end (the studio then closes unless it only watched).
#pragma once

#include <cstdint>

namespace studio {

inline constexpr int kFlashTimer = 5;
inline constexpr int kFlashTickMs = 200;
inline constexpr int kFlashStartTimer = 7;
inline constexpr int kFlashStartMs = 600;

// Arms the test's start on `window` when `flips` asks for one.
void flash_test_arm(uint32_t window, int flips);
// One of the test's timers on the current window: the start, or a tick.
void flash_test_step(int timer, int flips, int watch_s);

}  // namespace studio
