// The smaller things scripts, demos and room events make a room character do on top of its
// motion: the surprise mark over its head, the drop from above, the stick's displacement
// of a stick-driven character, and two area tests (inside a box; touching an invisible
// fence, optionally stopped at it). Kept apart from people.h because they sit above the
// characters' own motion and talk and call into the field script's map objects.
#pragma once

#include "field/colsys.h"
#include "kx/kx_math.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Script built-in 131: opens the mark as a character of its own on the head joint.
u32 std131_characterSurpriseAnimation(u32 group, u32 index);
// Script built-in 178: falls from 40 above to the ground and lands; the calling script
// thread waits until the landing has ended.
u32 std178_characterPlayAnimationAndWait(u32 group, u32 index);
// The displacement the stick asks of a stick-driven character this frame (zero when the
// character is missing).
KXvec fn_80186B5C(u32 group, u32 index);
// Script built-in 58: 1 when the character stands inside the box (bounds included, in
// either order).
u32 std058_characterCheckWithinBounds(u32 group, u32 index, f32 x0, f32 z0, f32 x1, f32 z1);
// Script built-in 170: 1 when the character touches the fence over (x0, z0)-(x1, z1) this
// frame; with `push` it is stopped at the fence.
u32 std170_cameraFocusOnCharacter(u32 group, u32 index, u32 push, f32 x0, f32 z0, f32 x1, f32 z1, f32 reserved);
// 1 when a sphere of `reach` at `point` touches the fence rectangle from `start` to `end`
// (heights from contact's y, 50 below and above); the touching point goes into `contact`.
u32 fn_801870E8(Vec* contact, const Vec* point, const Vec* start, const Vec* end, Vec* normal, f32 reach);

#ifdef __cplusplus
}  // extern "C"
#endif
