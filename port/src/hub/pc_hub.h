// The hub: the program's own front screen before the game (disc choice, saves, updates,
// PLAY). It draws through the window's UI context; without one it steps aside (waiting for
// a disc, with the missing-disc message).
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Shows the hub; non-zero when the user starts the game, 0 when the window was closed.
int pc_hub_run(void);

// Shows the hub's screen for a missing disc until a supported image turns up in the ROM
// folder (1, the disc is then open and in use) or the window is closed (0).
int pc_hub_wait_for_disc(void);

// 1 while the hub's page is up with a disc and PLAY was not pressed: the Settings window
// may then change what the disc wears.
int pc_hub_disc_ready(void);

// Opens the hub's disc-label page for the Settings window: 1, or 0 without the hub's page,
// without a disc or after PLAY.
int pc_hub_open_labels(void);

// Opens the hub's language-discs page for the Settings window, closing the Saves page
// first: 1, or 0 without the hub's page, without a disc or after PLAY.
int pc_hub_open_langdiscs(void);

#ifdef __cplusplus
}
#endif
