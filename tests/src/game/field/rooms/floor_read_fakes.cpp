// Recording fakes of the models, lights and cameras made from descriptions: the calls reach
// them through the link's wrapping (model_wraps.cmake, camera_wraps.cmake), so that a
// program with the real graphics layer (the characters' fuzz target) can link them too.
// The texture and screen calls the rooms make are floor_gfx_fakes.cpp's.
#include "floor_read_fakes.h"

#include <string.h>

#include "camera_fakes.h"
#include "doredo/byte_order.hpp"
#include "kx/kx_camera.h"
#include "kx/kx_gfx.h"
#include "kx/kx_light.h"
#include "kx/kx_model.h"

FakeRoomGfx g_fake_room;

void fake_room_reset() {
  for (FakeRoomModel* m : g_fake_room.models) delete m;
  for (FakeRoomLight* l : g_fake_room.lights) delete l;
  g_fake_room = FakeRoomGfx{};
}

namespace {
FakeRoomModel* model(void* m) { return static_cast<FakeRoomModel*>(m); }
FakeRoomLight* light(KXlight* l) { return reinterpret_cast<FakeRoomLight*>(l); }
uint32_t word(const void* desc, int i) { return doredo::load_be32(static_cast<const uint8_t*>(desc) + 4 * i); }
}  // namespace

extern "C" {

void* __wrap_KXmodelLoad(const void* desc) {
  if (desc == nullptr || (word(desc, 1) & fakedesc::kFails) != 0) return nullptr;
  auto* m = new FakeRoomModel();
  m->tag = word(desc, 0);
  m->flags = word(desc, 1);
  if (m->flags & fakedesc::kTenFrames) m->frameCount = m->secondFrameCount = 10.0f;
  g_fake_room.models.push_back(m);
  g_fake_room.calls.push_back("model load " + std::to_string(m->tag));
  return m;
}
void __wrap_KXmodelFree(void* m) {
  model(m)->freed = true;
  g_fake_room.calls.push_back("model free " + std::to_string(model(m)->tag));
}
void __wrap_KXmodelSetVisibility(void* m, u8 shown) { model(m)->visible = shown; }
void __wrap_KXmodelSetScale(void* m, const KXvec* s) {
  if (m != nullptr && s != nullptr) model(m)->scale = *s;
}
u8 __wrap_KXmodelCanAnimate(void* m) { return (model(m)->flags & fakedesc::kJointAnims) != 0; }
u8 __wrap_KXmodelCanTexAnimate(void* m) { return (model(m)->flags & fakedesc::kTexAnims) != 0; }
// The animation calls.
// A new animation ends a blend.
void __wrap_KXmodelSetAnimIndex(void* m, s32 index) {
  model(m)->anim = index;
  g_fake_room.plays.emplace_back(model(m)->tag, index);
  model(m)->second = -1;
}
void __wrap_KXmodelSetAnimFrame(void* m, f32 frame) { model(m)->frame = frame; }
void __wrap_KXmodelSetAnimRate(void* m, f32 rate) { model(m)->rate = rate; }
void __wrap_KXmodelSetAnimType(void* m, u32 type) { model(m)->animType = type; }
void __wrap_KXmodelStartAnimation(void* m) { model(m)->started = true; }
u8 __wrap_KXmodelIsAnimating(void* m) { return model(m)->started; }
u8 __wrap_KXmodelHasAnimationEnded(void* m) { return model(m)->ended; }
void __wrap_KXmodelGetAnimIndex(void* m, s32* current, s32* second) {
  if (current != nullptr) *current = model(m)->anim;
  if (second != nullptr) *second = -1;
}
f32 __wrap_KXmodelGetAnimFrame(void* m) { return model(m)->frame; }
f32 __wrap_KXmodelGetAnimRate(void* m) { return model(m)->rate; }
u32 __wrap_KXmodelGetAnimType(void* m) { return model(m)->animType; }
void __wrap_KXmodelSetAnimEndedCallback(void*, KXanimEndedCallback, void*) {}
void __wrap_KXmodelSetTexAnimIndex(void* m, s32 index) { model(m)->texAnim = index; }
void __wrap_KXmodelSetTexAnimFrame(void*, f32) {}
void __wrap_KXmodelSetTexAnimRate(void* m, f32 rate) { model(m)->texRate = rate; }
void __wrap_KXmodelSetTexAnimType(void*, u32) {}
void __wrap_KXmodelStartTexAnimation(void* m) { model(m)->texStarted = true; }
void __wrap_KXmodelLinkTexAnimToAnim(void* m, u32 follows) { model(m)->texLink = follows; }
void __wrap_KXmodelLinkToKXparticleBank(void* m, void* bank) { model(m)->bank = bank; }
void __wrap_KXmodelSetTextureChange(void* m, void* texture) { model(m)->textureChange = texture; }
void __wrap_KXmodelResetTextureChange(void* m) {
  model(m)->textureChange = nullptr;
  g_fake_room.calls.push_back("texture change reset " + std::to_string(model(m)->tag));
}
void __wrap_fn_800EC134(void* m) { g_fake_room.calls.push_back("joints " + std::to_string(model(m)->tag)); }
void __wrap_KXmodelDrawModel(void* m, u32 flags) {
  ++model(m)->drawn;
  g_fake_room.calls.push_back("draw " + std::to_string(model(m)->tag) + " " + std::to_string(flags));
}

// The battle's model calls.
// Attached, position and rotation set are relative to the part.
void __wrap_KXmodelSetPosition(void* m, const KXvec* p) {
  (model(m)->attachedTo != nullptr ? model(m)->overridePosition : model(m)->position) = *p;
}
void __wrap_KXmodelSetRotation(void* m, const KXvec* r) {
  (model(m)->attachedTo != nullptr ? model(m)->overrideRotation : model(m)->rotation) = *r;
}
u8 __wrap_KXmodelGetVisibility(void* m) { return model(m)->visible == 1; }
// The state: its byte, then the position and rotation where the engine's state keeps them,
// and the attached position and rotation.
void __wrap_KXmodelPushState(void* m, void* state) {
  memset(state, model(m)->state, 108);
  auto* s = static_cast<KXmodelState*>(state);
  s->position = model(m)->position;
  s->rotation = model(m)->rotation;
  s->attachedPosition = model(m)->overridePosition;
  s->attachedRotation = model(m)->overrideRotation;
}
void __wrap_KXmodelPopState(void* m, const void* state) {
  model(m)->state = *static_cast<const u8*>(state);
  const auto* s = static_cast<const KXmodelState*>(state);
  model(m)->position = s->position;
  model(m)->rotation = s->rotation;
}

// The lights and the camera from a description reach these through the link's wrapping
// (camera_wraps.cmake), so that the real ones, which draw with the graphics layer these
// tests fake, stay out.
KXlight* __wrap_KXlightLoad(const void* desc) {
  if (desc == nullptr || (word(desc, 1) & fakedesc::kFails) != 0) return nullptr;
  auto* l = new FakeRoomLight();
  l->tag = word(desc, 0);
  l->flags = word(desc, 1);
  g_fake_room.lights.push_back(l);
  return reinterpret_cast<KXlight*>(l);
}
void __wrap_KXlightFree(KXlight* l) { light(l)->freed = true; }
void __wrap_KXlightSetActive(KXlight* l, u8 on) { light(l)->active = on; }
u32 __wrap_KXlightCanAnimate(KXlight* l) { return (light(l)->flags & fakedesc::kJointAnims) != 0; }
void __wrap_KXlightSetAnimIndex(KXlight* l, u32 index) { light(l)->anim = int(index); }
void __wrap_KXlightSetAnimRate(KXlight* l, f32 rate) { light(l)->rate = rate; }
void __wrap_KXlightStartAnimation(KXlight* l) { light(l)->started = true; }
void __wrap_KXlightPushState(KXlight* l, void* state) { memset(state, light(l)->state, 108); }
void __wrap_KXlightPopState(KXlight* l, const void* state) { light(l)->state = *static_cast<const u8*>(state); }

KXcamera* __wrap_KXcameraCreateFromDesc(const void* desc) {
  if (desc == nullptr) return nullptr;
  g_fake_room.cameraDescs.push_back(desc);
  return __wrap_KXcameraCreate();
}

}  // extern "C"
