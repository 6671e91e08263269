// The 31 cut-scene demos: short scripted scenes that light a room with a projected shadow,
// put animated characters on paths the room's models animate, play a camera animation and
// then request the next room. The demo driver (the link and card-reader features) calls
// scene k with the current room's resource group and remembers the next k in a story flag.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The scene's shadow light and its one-entry shadow surface list (console addresses).
extern u32 lbl_8047A690;
extern u32 lbl_8047A694[2];

void demoScene00(u32 group);
void demoScene01(u32 group);
void demoScene02(u32 group);
void demoScene03(u32 group);
void demoScene04(u32 group);
void demoScene05(u32 group);
void demoScene06(u32 group);
void demoScene07(u32 group);
void demoScene08(u32 group);
void demoScene09(u32 group);
void demoScene10(u32 group);
void demoScene11(u32 group);
void demoScene12(u32 group);
void demoScene13(u32 group);
void demoScene14(u32 group);
void demoScene15(u32 group);
void demoScene16(u32 group);
void demoScene17(u32 group);
void demoScene18(u32 group);
void demoScene19(u32 group);
void demoScene20(u32 group);
void demoScene21(u32 group);
void demoScene22(u32 group);
void demoScene23(u32 group);
void demoScene24(u32 group);
void demoScene25(u32 group);
void demoScene26(u32 group);
void demoScene27(u32 group);
void demoScene28(u32 group);
void demoScene29(u32 group);
void demoScene30(u32 group);

// A scene's timed wait: n60 frames at 60 Hz, n50 at 50 Hz, counted in frame steps; the
// number of yields it took.
u32 pc_demo_timed_wait(u32 n60, u32 n50);

#ifdef __cplusplus
}  // extern "C"
#endif
