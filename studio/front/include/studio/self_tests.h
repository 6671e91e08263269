// What drives the self-tests of the command line: the screen-flash test of "--flash-test"
// and "--flash-watch" (its start once the 3D view has drawn its first frame, its ticks that
// flip the species page between two tabs and judge the window's composed frame, and its
// end; the studio then closes unless it only watched), and the menu test of "--menu-test"
// (a command that opens a menu, the picture of the window with the menu open, then the
// window closes).
#pragma once

#include <cstdint>

namespace studio {

inline constexpr int kFlashTimer = 5;
inline constexpr int kFlashTickMs = 200;
inline constexpr int kFlashStartTimer = 7;
inline constexpr int kFlashStartMs = 600;

// The current window's view has drawn its first frame: the test starts when `flips` asks
// for one and none runs; with VASK_FLASH_MAX the window is maximised first and the test
// starts 600 ms later.
void flash_test_view_framed(int flips);
// One of the test's timers on the current window: the start, or a tick.
void flash_test_step(int timer, int flips, int watch_s);

inline constexpr int kMenuTestTimer = 15;
inline constexpr int kMenuTestMs = 1500;

// Arms the menu test on `window` when `command` names one.
void menu_test_arm(uint32_t window, int command);
// The menu test's timer: runs the command, takes "menu_test.png" while its menu is open,
// then closes the window.
void menu_test_step(int command);

}  // namespace studio
