// Fakes of the engine calls the menu models make (menu_model_wraps.cmake): cameras and
// lights are records of their own in a small pool, models and sequence owners are bare
// blocks whose answers the test sets, and every step is written to the recorder.
#include "menu_model_fakes.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <gtest/gtest.h>

#include "kx/kx_camera.h"
#include "kx/kx_light.h"
#include "kx/kx_model.h"
#include "kx/kx_texture.h"
#include "kx/kx_thread.h"
#include "src/kx/kx_test_support.h"

namespace {

// Replaces the engine's camera, light, model, sequence and render calls, so that menu model code
// runs without drawing anything. The linker sends a call to X into __wrap_X, which hands out the
// address of a fixed pool slot as the engine's opaque handle, stores what it is told, and writes
// the steps whose order matters to model_fakes().events. Tests set answers and failures in
// model_fakes() before the call and look handles up with fake_camera() and fake_light(). Pools and
// recorder are global, so reset_model_fakes() must run before a test relies on slot numbers or
// event counts.
constexpr int kPool = 8;
FakeCamera g_cameras[kPool];
// Three lights for each camera slot, since a menu model holds one camera and three lights.
FakeLight g_lights[kPool * 3];
bool g_cameraUsed[kPool], g_lightUsed[kPool * 3];
// Owners and models are addresses of these blocks; owner i shows model i.
alignas(16) uint8_t g_owners[kPool][64];
alignas(16) uint8_t g_models[kPool][64];
bool g_ownerUsed[kPool], g_modelUsed[kPool];
// Handed out by pointer and rewritten by the next KXmodelGetBound call, so a caller cannot count
// on it keeping its values.
KXbound g_bound;
uint8_t g_part[16];

// The attribute lets the compiler check the arguments against the format. A line over 159
// characters is cut short, which would make an exact comparison with an expected event fail.
__attribute__((format(printf, 1, 2))) void rec(const char* fmt, ...) {
  char line[160];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  model_fakes().events.emplace_back(line);
}

// Matches the exact start of a slot; null or a pointer into the middle of one gives -1. Callers
// use this to tell pool handles from foreign ones, such as the frame's own camera.
template <typename T, size_t N>
int index_of(T (&pool)[N], const void* p) {
  for (size_t i = 0; i < N; ++i)
    if (static_cast<const void*>(&pool[i]) == p) return int(i);
  return -1;
}

// Hands out the lowest free slot, or -1 when the pool is full. If owner 0 is freed, the next owner
// made is owner 0 again, and the event texts the tests expect depend on that.
int take(bool* used, int n) {
  for (int i = 0; i < n; ++i) {
    if (!used[i]) {
      used[i] = true;
      return i;
    }
  }
  return -1;
}

FakeCamera& cam(void* p) {
  const int i = index_of(g_cameras, p);
  EXPECT_GE(i, 0) << "not a fake camera";
  // A foreign pointer falls back to slot 0, so the test reports a failure and goes on instead of
  // indexing with -1.
  return g_cameras[i < 0 ? 0 : i];
}
FakeLight& light(void* p) {
  const int i = index_of(g_lights, p);
  EXPECT_GE(i, 0) << "not a fake light";
  return g_lights[i < 0 ? 0 : i];
}
int model_no(void* p) { return index_of(g_models, p); }
int owner_no(void* p) { return index_of(g_owners, p); }

}  // namespace

MenuModelFakes& model_fakes() {
  static MenuModelFakes f;
  return f;
}

void reset_model_fakes() {
  // Replacing the whole struct drops the events and puts the answers and failure counters back to
  // the header's defaults.
  model_fakes() = MenuModelFakes{};
  for (auto& c : g_cameras) c = FakeCamera{};
  for (auto& l : g_lights) l = FakeLight{};
  // Old handles now point at slots that will be handed out anew, so a model should be torn down
  // before the reset, not after it.
  memset(g_cameraUsed, 0, sizeof g_cameraUsed);
  memset(g_lightUsed, 0, sizeof g_lightUsed);
  memset(g_ownerUsed, 0, sizeof g_ownerUsed);
  memset(g_modelUsed, 0, sizeof g_modelUsed);
}

// Widens a 32-bit address straight to a pointer. Null means that the address is not a camera slot;
// a freed camera is still found, since the in-use flag is not looked at.
FakeCamera* fake_camera(uint32_t address) {
  const int i = index_of(g_cameras, reinterpret_cast<void*>(uintptr_t(address)));
  return i < 0 ? nullptr : &g_cameras[i];
}
FakeLight* fake_light(uint32_t address) {
  const int i = index_of(g_lights, reinterpret_cast<void*>(uintptr_t(address)));
  return i < 0 ? nullptr : &g_lights[i];
}

extern "C" {

// The linker's name for the engine's own function, which still makes the texture, so tests can
// read its real size.
KXtextureHandle* __real_KXtextureCreate(s32 width, s32 height, s32 format, s32 tlut, u8 mips);
KXtextureHandle* __wrap_KXtextureCreate(s32 width, s32 height, s32 format, s32 tlut, u8 mips) {
  if (format == 69) rec("texture create %d x %d format %d mips %d", width, height, format, mips);
  // Counts down once per refusal: 1 refuses the next creation and lets the one after it through.
  // The event is written first, so a refused texture of format 69 still shows in the recorder.
  if (model_fakes().failTexture > 0) {
    --model_fakes().failTexture;
    return nullptr;
  }
  return __real_KXtextureCreate(width, height, format, tlut, mips);
}

// ---- Cameras
KXcamera* __wrap_KXcameraCreate(void) {
  if (model_fakes().failCamera > 0) {
    --model_fakes().failCamera;
    return nullptr;
  }
  const int i = take(g_cameraUsed, kPool);
  if (i < 0) return nullptr;
  // A reused slot must not show the previous camera's values; the near and far planes go back to 3
  // and 9000.
  g_cameras[i] = FakeCamera{};
  return reinterpret_cast<KXcamera*>(&g_cameras[i]);
}
void __wrap_KXcameraFree(KXcamera* c) {
  const int i = index_of(g_cameras, c);
  EXPECT_GE(i, 0);
  if (i >= 0) g_cameraUsed[i] = false;
  rec("camera free %d", i);
}
void __wrap_KXcameraSetPosition(KXcamera* c, const KXvec* v) { cam(c).position = *v; }
void __wrap_KXcameraSetRotation(KXcamera* c, const KXvec* v) {
  cam(c).rotation = *v;
  // The flag tells which came last, a rotation or a look-at.
  cam(c).looking = false;
}
void __wrap_KXcameraGetPerspective(KXcamera* c, f32* fov, f32* aspect, f32* nearZ, f32* farZ) {
  *fov = cam(c).fov;
  *aspect = cam(c).aspect;
  *nearZ = cam(c).nearZ;
  *farZ = cam(c).farZ;
}
void __wrap_KXcameraSetPerspective(KXcamera* c, f32 fov, f32 aspect, f32 nearZ, f32 farZ) {
  cam(c).fov = fov;
  cam(c).aspect = aspect;
  cam(c).nearZ = nearZ;
  cam(c).farZ = farZ;
}
void __wrap_KXcameraLookAt(KXcamera* c, const KXvec* up, const KXvec* at) {
  cam(c).up = *up;
  cam(c).lookAt = *at;
  cam(c).looking = true;
}
KXcamera* __wrap_KXcameraGetActiveCamera(void) {
  return reinterpret_cast<KXcamera*>(uintptr_t(model_fakes().activeCamera));
}
void __wrap_fn_800D258C(KXcamera* c) {
  model_fakes().activeCamera = kxtest::addr32(c);
  // A pool camera is taken as a model's and anything else, null included, as the frame's. The
  // matrix load reads the same field, so a camera has to be made active before its load for the
  // event to name it.
  rec("camera active %s", index_of(g_cameras, c) >= 0 ? "model" : "frame");
}
void __wrap__cameraLoadCameraMatrix(void) {
  rec("camera load %s", fake_camera(model_fakes().activeCamera) != nullptr ? "model" : "frame");
}

// ---- Lights
KXlight* __wrap_KXlightCreate(void) {
  if (model_fakes().failLights > 0) {
    --model_fakes().failLights;
    return nullptr;
  }
  const int i = take(g_lightUsed, kPool * 3);
  if (i < 0) return nullptr;
  g_lights[i] = FakeLight{};
  return reinterpret_cast<KXlight*>(&g_lights[i]);
}
void __wrap_KXlightFree(KXlight* l) {
  const int i = index_of(g_lights, l);
  EXPECT_GE(i, 0);
  if (i >= 0) g_lightUsed[i] = false;
  rec("light free");
}
void __wrap_KXlightSetType(KXlight* l, s32 kind) { light(l).type = kind; }
void __wrap_KXlightSetColor(KXlight* l, const KXlightColor* c) {
  light(l).colour[0] = c->r;
  light(l).colour[1] = c->g;
  light(l).colour[2] = c->b;
}
void __wrap_KXlightSetPosition(KXlight* l, const KXvec* v) { light(l).position = *v; }
void __wrap_KXlightSetTarget(KXlight* l, const KXvec* v) { light(l).target = *v; }
void __wrap_KXlightSetActive(KXlight* l, u8 on) { light(l).active = on; }

// ---- Models
void __wrap_KXmodelFree(void* m) {
  const int i = model_no(m);
  EXPECT_GE(i, 0);
  if (i >= 0) g_modelUsed[i] = false;
  rec("model free %d", i);
}
u8 __wrap_KXmodelCanAnimate(void*) { return model_fakes().model.animates ? 1 : 0; }
void __wrap_KXmodelSetAnimIndex(void* m, s32 i) { rec("model %d anim %d", model_no(m), i); }
void __wrap_KXmodelSetAnimRate(void* m, f32 r) { rec("model %d rate %.2f", model_no(m), r); }
void __wrap_KXmodelStartAnimation(void* m) { rec("model %d start", model_no(m)); }
void __wrap_KXmodelSetVisibility(void* m, u8 on) { rec("model %d visible %d", model_no(m), on); }
void __wrap_KXmodelSetAnimType(void* m, u32 type) { rec("model %d anim type %u", model_no(m), type); }
void __wrap_KXmodelSetRotation(void* m, const KXvec* v) {
  rec("model %d rotation %.4f %.4f %.4f", model_no(m), v->x, v->y, v->z);
}
u8 __wrap_KXmodelCenterNull(KXmodel* m) {
  rec("model %d centre null", model_no(m));
  return 1;
}
// Five joints, so code that wants the last one asks for part 4.
u32 __wrap_KXmodelWalkJObjs(KXmodel*) { return 5; }
void* __wrap_KXmodelGetPart(void*, s32 joint) {
  rec("part %d", joint);
  return g_part;
}
// Fills in the position alone; the other two outputs are left untouched.
void __wrap_KXpartGetTransform(void* part, KXvec* position, KXvec*, KXvec*) {
  EXPECT_EQ(part, static_cast<void*>(g_part));
  *position = model_fakes().model.centre;
}
void __wrap_KXpartFree(void*) { rec("part free"); }
KXbound* __wrap_KXmodelGetBound(KXmodel*) {
  g_bound = KXbound{};
  g_bound.size = model_fakes().model.extent;
  return &g_bound;
}
void __wrap_fn_800EC134(void* m) { rec("model %d apply", model_no(m)); }
void __wrap_KXmodelSetPEdescr(KXmodel* m, KPL_PEDesc*) { rec("model %d pe", model_no(m)); }
void __wrap_KXmodelResetPEdescr(KXmodel* m) { rec("model %d pe reset", model_no(m)); }
void __wrap_KXmodelDrawModel(void* m, u32 flags) { rec("draw model %d 0x%x", model_no(m), flags); }

// ---- Sequence owners
void __wrap_wazaSequenceSysInitWithoutParticles(u32 n) { rec("sequence init %u", n); }
void __wrap_wazaSequenceSysRelease(void) { rec("sequence release"); }
void* __wrap_wazaSequenceVexlornCreate(u32 model, u32 personality, u8 rare) {
  rec("owner create %u %u %d", model, personality, rare);
  // Gives up the thread once in the middle of a creation, so a test can act while a load is under
  // way. The flag is cleared before the switch; otherwise the next creation would yield as well.
  if (model_fakes().yieldInCreate) {
    model_fakes().yieldInCreate = false;
    _threadSwitch();
  }
  if (model_fakes().ownerFails) return nullptr;
  const int i = take(g_ownerUsed, kPool);
  if (i < 0) return nullptr;
  // Owner i is paired with model i. With ownerHasNoModel the owner exists, but asking for its
  // model gives null.
  g_modelUsed[i] = !model_fakes().ownerHasNoModel;
  return g_owners[i];
}
void* __wrap_wazaSequenceOwnerGetModel(void* owner) {
  const int i = owner_no(owner);
  if (i < 0 || !g_modelUsed[i]) return nullptr;
  return g_models[i];
}
void __wrap_wazaSequenceOwnerFree(void* owner) {
  const int i = owner_no(owner);
  EXPECT_GE(i, 0);
  if (i >= 0) g_ownerUsed[i] = g_modelUsed[i] = false;
  rec("owner free %d", i);
}
void __wrap_wazaSequenceOwnerSetVisibility(void* owner, u8 on) { rec("owner %d visible %d", owner_no(owner), on); }
void __wrap_wazaSequenceOwnerSetParticleVisibility(void* owner, u8 on) {
  rec("owner %d particles %d", owner_no(owner), on);
}
u8 __wrap_wazaSequenceOwnerLoadWaza(void* owner, u32 id, u32 part, u32 variant) {
  rec("owner %d load %u %u %u", owner_no(owner), id, part, variant);
  return 1;
}
void __wrap_wazaSequenceClearFlag16(void* owner, u32 id, u32 part) {
  rec("owner %d clear %u %u", owner_no(owner), id, part);
}
void __wrap_wazaSequenceSysStartWaza(void* owner, u32 id, u32 part) {
  rec("owner %d start %u %u", owner_no(owner), id, part);
}
s32 __wrap_wazaSequenceOwnerGetSizeClass(void*) { return model_fakes().sizeClass; }
void __wrap_wazaSequenceSysUpdate(void) { rec("sequence update"); }
void __wrap_wazaSequenceOwnerDraw(void* owner) { rec("owner %d draw", owner_no(owner)); }

// ---- Rooms and the memo
void* __wrap_floorOpenObject(u32 id) {
  rec("object open %u", id);
  if (model_fakes().objectFails) return nullptr;
  // A room object takes a model slot without an owner, and KXmodelFree gives the slot back.
  const int i = take(g_modelUsed, kPool);
  return i < 0 ? nullptr : g_models[i];
}
void __wrap_memoGetScaleAngle(u16 species, f32* scale, f32* angle) {
  rec("memo %d", species);
  *scale = model_fakes().memoScale;
  *angle = 0.0f;
}

// ---- The render pass
void __wrap_fn_800D4604(s32 mode) { rec("record mode %d", mode); }
void __wrap_fn_800D377C(s32 mode) { rec("pixel mode %d", mode); }
void __wrap_fn_800D9B24(u16* l, u16* t, u16* r, u16* b) {
  // Reports the test's numbers whatever scissor has been set since, so a caller that puts back
  // what it read can be recognised by 1, 2, 630, 470.
  const uint16_t* s = model_fakes().scissor;
  *l = s[0], *t = s[1], *r = s[2], *b = s[3];
}
void __wrap_fn_800D9AF0(u16* l, u16* t, u16* r, u16* b) {
  const uint16_t* v = model_fakes().viewport;
  *l = v[0], *t = v[1], *r = v[2], *b = v[3];
}
void __wrap_gfxSetViewport(u16 l, u16 t, u16 r, u16 b) { rec("viewport %u %u %u %u", l, t, r, b); }
void __wrap_KXgfxRenderLayer(void* target, u8 updates) {
  rec("render layer %s %d", target != nullptr ? "texture" : "screen", updates);
}
void __wrap_KXgfxRenderEnd(void) { rec("render end"); }

}  // extern "C"
