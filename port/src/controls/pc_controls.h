// The controls: keyboard and controller bindings and profiles.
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

#ifdef __cplusplus
}
#endif
