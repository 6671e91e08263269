// The substitutes behind move_effect_fakes.h.
#include "move_effect_fakes.h"

#include <stdio.h>
#include <string.h>

#include <initializer_list>
#include <string>

#include "kx/kx_gfx.h"
#include "kx/kx_math.h"
#include "kx/kx_model.h"
#include "kx/kx_texture.h"
#include "kpl/types.h"
#include "pelorin/mtx.h"

namespace fxtest {
// Shared by all the substitutes and kept between calls; the fixture assigns a fresh Scene before
// each test.
Scene scene;
}  // namespace fxtest

using fxtest::scene;

namespace {
// A part is the joint's index plus one, as a pointer.
void* part_of(s32 joint) { return reinterpret_cast<void*>(uintptr_t(joint) + 1); }

// Joins a label and its numbers with single spaces: "stage" with 0, 1, 2 becomes "stage 0 1 2".
// Tests compare whole lines, so labels, spacing and argument order are part of what they expect.
// Taking int makes u8 arguments print as numbers, not characters.
void tev(const char* what, std::initializer_list<int> values) {
  std::string line = what;
  for (const int v : values) line += " " + std::to_string(v);
  scene.tev.push_back(line);
}
}  // namespace

extern "C" {

void __wrap_GXDrawDone(void) { ++scene.gpuWaits; }
void __wrap_GXInvalidateVtxCache(void) {}
// Looks the joint up with count because operator[] would create a missing one. The plus one in
// part_of keeps joint 0 from looking like the null that means no such joint.
void* __wrap_KXmodelGetPart(void*, s32 joint) { return scene.joints.count(joint) != 0 ? part_of(joint) : nullptr; }
// Undoes part_of: joint 3 travels as pointer value 4 and comes back as 3. The other two output
// vectors are left untouched, so a caller must not rely on them here.
void __wrap_KXpartGetTransform(void* part, KXvec* position, KXvec*, KXvec*) {
  const fxtest::Joint& j = scene.joints[s32(reinterpret_cast<uintptr_t>(part) - 1)];
  if (position != nullptr) *position = KXvec{j.x, j.y, j.z};
}
void __wrap_KXpartFree(void*) {}
void __wrap_KXmodelGetPosition(void*, KXvec* out) { *out = KXvec{scene.model.x, scene.model.y, scene.model.z}; }
// The matrix is static because the caller receives a pointer to it. Clearing scene.camera gives
// null instead, as when there is no camera.
MtxPtr __wrap_gfxGetCameraMatrix(u32) {
  static Mtx identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  return scene.camera ? identity : nullptr;
}


void __wrap_gfxSetTevStage(u8 stage, u8 color, u8 coord, u8 map, u8 mode) {
  tev("stage", {stage, color, coord, map, mode});
}
void __wrap_fn_800DC0D4(u8 stage, u8 a, u8 b, u8 c, u8 d) { tev("colour in", {stage, a, b, c, d}); }
void __wrap_fn_800DBFD4(u8 stage, u8 a, u8 b, u8 c, u8 d) { tev("alpha in", {stage, a, b, c, d}); }
void __wrap_fn_800DC14C(u8 stage, u8 op, u8 bias, u8 scale, u8 clamp, u8 out) {
  tev("colour op", {stage, op, bias, scale, clamp, out});
}
void __wrap_fn_800DC04C(u8 stage, u8 op, u8 bias, u8 scale, u8 clamp, u8 out) {
  tev("alpha op", {stage, op, bias, scale, clamp, out});
}
void __wrap_fn_800DBA54(u8 count) { tev("indirect stages", {count}); }
void __wrap_fn_800DB9F0(u8 indStage, u8 coord, u8 map) { tev("indirect order", {indStage, coord, map}); }
void __wrap_fn_800DB988(u8 indStage, u8 scaleS, u8 scaleT) { tev("indirect scale", {indStage, scaleS, scaleT}); }
// Copies the six floats at once, as the caller's matrix may be a local. A null matrix is still
// logged but leaves the last one in place.
void __wrap_fn_800DB900(u8 mtxId, const f32 m[2][3], s8 scaleExp) {
  tev("indirect matrix", {mtxId, scaleExp});
  if (m != nullptr) memcpy(scene.indirect, m, sizeof scene.indirect);
}
void __wrap_fn_800DBCE4(u8 stage, u8 indStage, u8 signedOffsets, u8 replace, u8 mtxSel) {
  tev("warp", {stage, indStage, signedOffsets, replace, mtxSel});
}
void __wrap_fn_800DBE5C(u8 stage) { tev("indirect off", {stage}); }
// The comparison adds 1 for a render into a target and 0 for a null target.
void __wrap_KXgfxRenderLayer(void* target, u8) { scene.layerRenders += target != nullptr; }
void __wrap_KXmodelDrawAll(s32, u8) {}
void __wrap_gfxMultMatrix(const Mtx) {}
// Ignores the input points and gives the scene's fixed ones at depth 0.5, by default (160, 120)
// and (480, 360). The bound of two matches the size of scene.projected; later entries of screen
// are not written.
s32 __wrap_gfxProjectPoint(const KXvec*, KXvec* screen, s32 count) {
  for (s32 i = 0; i < count && i < 2; ++i) screen[i] = KXvec{scene.projected[i][0], scene.projected[i][1], 0.5f};
  return count;
}
u8 __real_KXmodelCanAnimate(void* model);
u8 __real_KXmodelIsAnimating(void* model);
u8 __real_KXmodelHasAnimationEnded(void* model);
void __real_KXmodelSetPosition(void* model, const KXvec* position);
void __real_KXmodelSetScale(void* model, const KXvec* scale);
// While scene.animating is set, these three answer without reading the model, so a zero-filled one
// passes as animating. Otherwise the engine's own functions decide.
u8 __wrap_KXmodelCanAnimate(void* model) { return scene.animating ? 1 : __real_KXmodelCanAnimate(model); }
u8 __wrap_KXmodelIsAnimating(void* model) { return scene.animating ? 1 : __real_KXmodelIsAnimating(model); }
// Answers the opposite of the two above, so that the three agree on a running animation.
u8 __wrap_KXmodelHasAnimationEnded(void* model) { return scene.animating ? 0 : __real_KXmodelHasAnimationEnded(model); }
// Notes the position and then still moves the model, so code that reads it back sees the new
// place.
void __wrap_KXmodelSetPosition(void* model, const KXvec* p) {
  scene.positions.push_back(fxtest::Joint{p->x, p->y, p->z});
  __real_KXmodelSetPosition(model, p);
}
void __wrap_KXmodelSetScale(void* model, const KXvec* s) {
  scene.scales.push_back(fxtest::Joint{s->x, s->y, s->z});
  __real_KXmodelSetScale(model, s);
}
void __real_KXmodelDrawModel(void* model, u32 drawFlags);
// Copies the root joint's values at the moment of the draw. The aura rescales the same root for
// each copy and puts it back afterwards, so reading it later would show just the final state. For
// copies at 1.6, 1.4 and 1.2 of a model of scale 2, the records hold 3.2, 2.8 and 2.4, then 2 for
// the solid draw.
void __wrap_KXmodelDrawModel(void* model, u32 drawFlags) {
  if (!scene.recordDraws) return __real_KXmodelDrawModel(model, drawFlags);
  const KPL_JObj* root = static_cast<KXmodel*>(model)->renderJObj;
  scene.drawScales.push_back(fxtest::Joint{root->scale.x, root->scale.y, root->scale.z});
  scene.drawTranslations.push_back(fxtest::Joint{root->translate.x, root->translate.y, root->translate.z});
}
// Records the flags without changing the material, so a test's material can be a zeroed block.
void __wrap_KPL_MObjSetFlags(KPL_MObj*, u32 flags) { scene.materialFlags.push_back(flags); }
void __wrap_KPL_MObjCompileTev(KPL_MObj*) { ++scene.tevCompiles; }
// One fixed size for every handle, since the handles have no image to measure.
u16 __wrap_KXtextureGetXsize(const KXtextureHandle*) { return 640; }
u16 __wrap_KXtextureGetYsize(const KXtextureHandle*) { return 480; }

}  // extern "C"

extern "C" {

// The tests' textures are stand-in handles without images: nothing to lend.
void* __wrap_KXtextureLockImage(void*, u8) { return nullptr; }
// Does nothing, as the lock above hands out no image to give back.
void __wrap_KXtextureUnlockImage(void*) {}

}  // extern "C"
