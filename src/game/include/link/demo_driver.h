// The demo rooms' driver of the cut-scene demos: the rooms' own module calls it once per
// visit, and it plays the next of the 31 scenes from the game data's table, remembering in
// story flag 2909 which one comes after, so that the visits walk through all of them and
// start again at the first.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Game data: the 31 scenes' entry points, big-endian program addresses (the scene k of
// field/demo_scene.h at index k); each takes the current room's resource group.
extern u32 lbl_802EEC70[31];

// Clears the scene's shadow light and surface list, plays the scene that story flag 2909
// names with the current room's group, and stores the next scene's index (0 after 30).
void fn_8008C700(void);
// The index of the scene that the next visit plays (story flag 2909).
u32 fn_8008C78C(void);

#ifdef __cplusplus
}  // extern "C"
#endif
