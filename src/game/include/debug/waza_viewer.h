// The move viewer's start-up switches: started straight in the game's move-effect viewer
// room with one creature model, the camera set from numbers, joints held or hidden, and
// one-time and per-frame dumps of the camera, model, joints, draw matrices, textures and
// particle emitters to the game's log. The same start-up chooses the move sweep instead when
// VASK_WAZA_SWEEP is set. Everything is read once, before the game starts, and acts through
// the game's viewer hooks and the scene graph's log pointers (vask/bridge/debug.h).
#pragma once

#include <stdint.h>

#include "debug/waza_viewer_switches.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Reads the switches and installs the hooks (the program's constructor calls it; a second
// call forgets what the first read and installed, then reads the environment again).
void pc_waza_viewer_register(void);
// The sweep's table and range as the start-up read them.
PcSweepSpec pc_waza_viewer_sweep_spec(void);
// The first-room hook: the viewer's room, 999.
uint32_t pc_waza_viewer_first_room(uint32_t room);
// The viewer thread's hook (viewer mode): the spawn request, the camera, the hold, the
// particle lines and the hidden joints; `work` is the game viewer's state.
void pc_waza_viewer_thread(void* work);
// The viewer's per-frame draw hook: the backdrop, the one-time dump and the draw-matrix and
// texture logs.
void pc_waza_viewer_draw(void* owner);
// The sweep's share of the emitter log, once a sweep cycle (state: the sweep's state;
// playing: its item index is valid).
void pc_waza_viewer_sweep_logs(uint32_t now, int32_t state, int playing);

// The log hooks, installed in the scene graph's and particle system's pointers while their
// log runs.
void pc_waza_viewer_drawmtx_hook(u32 flags, const void* jobj, s32 slot, const void* envelope, const float* view,
                                 const float* envelopeModel, const float* skin, const float* loaded);
void pc_waza_viewer_texlog_hook(const void* jobj, const void* polygon, u32 renderMode);
void pc_waza_viewer_ptclhook_hook(void* model, u32 bank, u32 id, u32 jointIndex, void* jobj, void* generator);

#ifdef __cplusplus
}
#endif
