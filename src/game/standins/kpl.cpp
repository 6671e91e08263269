// Stand-ins of the scene graph and its effects (kpl/kpl.h): a plain random generator
// without the replay's posted state, an identity rotation, empty particle and fade
// systems, an empty video record and an assertion stop that reports and aborts. The
// effect system's update and draw tasks stand in the task list, empty, so that the task
// order is the program's.
#include <stdio.h>
#include <stdlib.h>

#include "doredo/standin.h"
#include "game/kx_gapp.h"
#include "kpl/kpl.h"

namespace {
void empty_task(u32, void*) {}
}  // namespace

extern "C" {

VASK_STANDIN u32 lbl_80478C90 = 1;
VASK_STANDIN u32* lbl_80478C94 = &lbl_80478C90;

VASK_STANDIN u32 KPL_Rand(void) {
  *lbl_80478C94 = *lbl_80478C94 * 214013u + 2531011u;
  return *lbl_80478C94 >> 16;
}

VASK_STANDIN f32 KPL_Randf(void) { return f32(KPL_Rand()) / 65536.0f; }

VASK_STANDIN void EulerToQuat(const Vec*, Quaternion* out) { *out = Quaternion{0.0f, 0.0f, 0.0f, 1.0f}; }

VASK_STANDIN void fn_80191484(u32) {}
VASK_STANDIN void kxParticleInit(u32, u32) {}
VASK_STANDIN void fadeInit(void) {}

VASK_STANDIN void KXeffectInit(u32) {
  KXgappCreate(KXGAPP_FRAME, 127, nullptr, empty_task);
  KXgappCreate(KXGAPP_FRAME, 128, nullptr, empty_task);
}

// The first bytes are the current render mode, zero until the scene graph is there.
alignas(8) VASK_STANDIN u8 lbl_80466BC0[128];

VASK_STANDIN void __assert(const char* file, int line, const char* expression) {
  fprintf(stderr, "assertion \"%s\" failed (%s, line 0x%X)\n", expression, file, unsigned(line));
  abort();
}

}  // extern "C"
