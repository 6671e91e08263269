// The one place where every clickable element's id gets its meaning: a click, a shortcut,
// a tab-menu choice and a scripted click all run `click`, so that they behave alike. Each
// command first notes its words in the action trail, acts on the working window's state and
// asks for a repaint. Ids that name a row, tab or form are checked against the lists as they
// are now: keys and scripts can send any id. Window thread only.
#pragma once

#include <vector>

#include "studio/prefs.h"

namespace studio {

// Runs the command of `id`; ids below 0 and ids without a command only repaint.
void click(int id);
// Shows editor `ed`'s page (0 the species editor), in a new tab with `new_tab`, where that
// editor was left last.
void open_editor(int ed, bool new_tab);
// Puts the selected species' summary on the clipboard; the "copied" message shows only when
// the clipboard took it, else a Warn line says why.
void copy_summary();
// Where the studio's settings files lie for the open disc.
PrefsPlace prefs_place();

// The window timer of a pause between scripted clicks.
inline constexpr int kTestClickTimer = 12;
// The scripted clicks for after a model has loaded: command ids, and pauses as negative
// milliseconds (a test run's own script; `--click-after-model`).
void set_test_clicks_model(std::vector<int> clicks);
bool test_clicks_pending();
// Runs the queued scripted clicks in order, up to the next pause, which it starts on the
// current window's timer.
void next_test_click();
// The pause's timer fired: the pause is over and the script goes on.
void test_click_pause_over();

// The turn-flip self-test (`--flip-turns`): its window timer, and one tick of it, which
// presses the Moves preview's other turn button; true (and logged) once 20 switches are
// done, when the window closes.
inline constexpr int kFlipTurnsTimer = 11;
inline constexpr int kFlipTurnsMax = 20;
bool flip_turn_step(int& flips_done);

}  // namespace studio
