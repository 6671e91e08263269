// The hub: the program's own front screen before the game (disc choice, saves, updates,
// PLAY). It is not built yet; its stand-ins (standins/hub.cpp) behave as a hub whose
// window the user closed.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Shows the hub; non-zero when the user starts the game, 0 when the window was closed.
int pc_hub_run(void);

// Shows the hub's screen for a missing disc until a supported image turns up in the ROM
// folder (1, the disc is then open and in use) or the window is closed (0).
int pc_hub_wait_for_disc(void);

#ifdef __cplusplus
}
#endif
