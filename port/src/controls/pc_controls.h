// The controls: keyboard and controller bindings, profiles and the controller interface.
// They are not built yet; their stand-ins (standins/controls.cpp) bind nothing.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Sets the default keyboard bindings of player 1 and starts the controller interface
// (not in automated runs).
void pc_controls_init(void);
// Whether player 1 plays with a console controller.
int pc_stick_player1_is_tessaron(void);
// Stops every controller's rumble at once.
void pc_pad_rumble_hard_stop_all(void);

#ifdef __cplusplus
}
#endif
