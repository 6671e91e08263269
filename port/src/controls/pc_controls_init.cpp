// Player 1's default keys and the start of the controller interface. A file of its own:
// programs that link the controls without the controller interface's start (tests with
// a fake of it) do not pull PADInit in with the settings functions.
#include <cstdio>

#include "pc_controls.h"
#include "pc_platform.h"
#include "pelorin/pad.h"

extern "C" {

void pc_controls_init(void) {
  // Once a run: the hub that waits for a disc calls it before start-up gets to it, so the
  // keys work there too.
  static bool s_done = false;
  if (s_done || pc_platform_automated_run()) return;
  s_done = true;
  static const struct {
    int scancode;
    PADButton button;
  } kButtons[12] = {{80, PAD_BUTTON_LEFT}, {79, PAD_BUTTON_RIGHT}, {81, PAD_BUTTON_DOWN}, {82, PAD_BUTTON_UP},
                    {225, PAD_TRIGGER_Z},  {8, PAD_TRIGGER_R},     {20, PAD_TRIGGER_L},   {13, PAD_BUTTON_A},
                    {14, PAD_BUTTON_B},    {15, PAD_BUTTON_X},     {12, PAD_BUTTON_Y},    {40, PAD_BUTTON_START}};
  // Main stick X+, X-, Y+, Y-, C-stick X+, X-, Y+, Y-, L and R analog.
  static const int kAxes[10] = {7, 4, 26, 22, 11, 9, 23, 10, 20, 8};
  PADDefaultKeyBindings table{};
  for (int i = 0; i < 12; ++i) table.buttons[i] = PADKeyButtonBinding{kButtons[i].scancode, kButtons[i].button, {}};
  for (int i = 0; i < 10; ++i) {
    table.axes[i].scancode = kAxes[i];
    table.axes[i].padAxis = PADAxis(i);
    table.axes[i].influence = 1;
  }
  const BOOL set = PADSetDefaultKeyBindings(0, &table);
  PADSetKeyboardActive(0, TRUE);
  printf(
      "[controls] keyboard for Player 1: W A S D, J K L I = A B X Y, Q / E = L / R, Left Shift = Z, Enter = START, "
      "the arrows = D-pad, T F G H = C-Stick (%s)\n",
      set ? "default keys set" : "defaults NOT set: PADInit had already run");
  PADInit();
  u32 count = 0;
  if (PADGetKeyButtonBindings(0, &count) == nullptr) {
    PADSetKeyboardActive(0, TRUE);
    printf("[controls] keyboard_bindings.dat had Player 1's keyboard off: turned back on (its saved keys kept)\n");
  }
}

}  // extern "C"
