// Menu models: setting one up with its texture, camera and lights, asking for a creature
// or a room object, the loader thread that builds the model and points the camera at it,
// and the teardown. Drawing the model into its texture is menu_model_render.cpp.
#include "menu/menu_model.h"
#include "kx/data_decl.h"

#include <math.h>
#include <string.h>

#include "field/floor.h"
#include "field/floor_read.h"
#include "kx/kx_camera.h"
#include "kx/kx_light.h"
#include "kx/kx_log.h"
#include "kx/kx_model.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "menu/menu_face.h"
#include "moves/move_scripts.h"
#include "records/mail_memo.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"
#include "sequence/waza_sequence.h"

#include "menu_model_internal.h"

extern "C" {
KXvec lbl_80271F38[6];
s32 lbl_8047AD40 = 0;
u8 lbl_8047AD44 = 0;
MenuModelTexts menuModelTexts;
}

namespace {

enum Block { kKeyColour, kCameraPos, kCameraRot, kLightTarget, kLightColour, kAmbient };

constexpr s32 kFormat = 69;
constexpr u32 kStack = 0x4000;
constexpr u32 kPoseSequenceVariant = 4;
// A loader waits this many frames at most for a face load to end before it goes on.
constexpr u32 kFaceWait = 300;

KXlightColor colour_of(const KXvec& v) { return KXlightColor{v.x, v.y, v.z}; }

s32 clamp(s32 v, s32 lo, s32 hi) { return v < lo ? lo : v > hi ? hi : v; }

u32 a32(const void* p) { return kx_addr32(p, __FILE__, __LINE__); }

// The creature's key: its species' model id with the pose sequence above it, its
// personality and rare colour.
FaceKey creature_key(Vexlorn* creature) {
  FaceKey k{};
  k.type = 1;
  const u16 species = u16(vexlornGetStatus(creature, 0, 110, 0));
  u32 pose = 0;
  if (vexlornGetStatus(creature, 0, 194, 0) != 0) pose = vexlornIsJoutaiDataId(creature, 62) != 0 ? 135 : 37;
  k.u = (vexlornGetStatus(nullptr, species, 102, 0) & 0xFFFF) | pose << 16;
  k.c = vexlornBiosGetRnd(creature);
  k.species = species;
  k.d = vexlornCheckRare(creature) != 0 ? 1 : 0;
  return k;
}

bool same_creature(const FaceKey& a, const FaceKey& b) {
  return a.type == 1 && b.type == 1 && a.u == b.u && a.c == b.c && a.d == b.d;
}

// The request the model works towards: the waiting one, else the shown one.
const FaceKey& target(const MenuModel* m) { return m->useCur ? m->cur : m->next; }

// Makes sure a loader takes `cur`: 1 when a running one will, 2 when one was started,
// 0 when none could be (the request is dropped).
s32 ensure_loader(MenuModel* m) {
  if (m->thread != 0) {
    if (menu::menu_model_loader_alive(m)) return 1;
    KXthreadClose(kx_ptr<KXThread>(m->thread));
    m->thread = 0;
  }
  KXThread* t =
      KXthreadCreate(1, floorGetCurrentContext(), kStack, 1, 1, reinterpret_cast<void*>(_menuVexlornModelLoadThread));
  if (t == nullptr) {
    KXlogWrite("menuModel: no thread for the loader\n");
    m->useCur = 0;
    if (m->handle24 == 0) m->state = MENU_MODEL_NONE;
    return 0;
  }
  KXthreadSetArgs(t, 1, a32(m));
  m->thread = a32(t);
  return 2;
}

s32 request(MenuModel* m, const FaceKey& key) {
  // A record whose set-up failed has nothing to render into: nothing is loaded for it.
  if (m->texture == 0 || m->camera == 0) return 0;
  if (m->state == MENU_MODEL_NONE) m->state = MENU_MODEL_LOADING;
  m->cur = key;
  m->useCur = 1;
  return ensure_loader(m);
}

// Builds the shown model of `next`: false when it cannot be built.
bool build(MenuModel* m) {
  void* model = nullptr;
  if (m->next.type == 1) {
    void* owner = wazaSequenceVexlornCreate(m->next.u & 0xFFFF, m->next.c, m->next.d);
    if (owner == nullptr) return false;
    model = wazaSequenceOwnerGetModel(owner);
    if (model == nullptr) {
      wazaSequenceOwnerFree(owner);
      return false;
    }
    m->handle24 = a32(owner);
    wazaSequenceOwnerSetVisibility(owner, 0);
    const u32 pose = m->next.u >> 16;
    if (pose != 0 && wazaSequenceOwnerLoadWaza(owner, pose, kPoseSequenceVariant, 0) != 0) {
      wazaSequenceClearFlag16(owner, pose, kPoseSequenceVariant);
      wazaSequenceSysStartWaza(owner, pose, kPoseSequenceVariant);
    }
  } else {
    model = floorOpenObject(m->next.u);
    if (model == nullptr) {
      KXlogWrite("menuModel: object %d does not open\n", s32(m->next.u));
      return false;
    }
    m->handle24 = a32(model);
    if (KXmodelCanAnimate(model) != 0) {
      KXmodelSetAnimIndex(model, s32(m->next.c));
      KXmodelSetAnimRate(model, 0.5f);
      KXmodelStartAnimation(model);
    }
    KXmodelSetVisibility(model, 0);
  }
  KXmodelSetAnimType(model, 1);
  const KXvec turn{-0.0872665f, 0.2617994f, 0.0f};
  KXmodelSetRotation(model, &turn);
  return true;
}

f32 size_factor(s32 sizeClass) {
  switch (sizeClass) {
    case -2: return 0.8f;
    case -1: return 0.9f;
    case 1: return 1.1f;
    case 2: return 1.15f;
    case 3: return 1.2f;
    default: return 1.0f;
  }
}

// Whether the record has a target at all: a request waits, loads or is shown.
bool has_target(const MenuModel* m) { return m->useCur != 0 || m->state != MENU_MODEL_NONE; }

}  // namespace

namespace menu {

void menu_model_free_shown(MenuModel* m) {
  if (m->handle24 != 0) {
    if (m->next.type == 1) {
      wazaSequenceOwnerFree(kx_ptr<void>(m->handle24));
    } else {
      KXmodelFree(kx_ptr<void>(m->handle24));
    }
    m->handle24 = 0;
  }
}

bool menu_model_loader_alive(const MenuModel* m) {
  if (m->thread == 0) return false;
  const KXThread* t = kx_ptr<KXThread>(m->thread);
  return t->active != 0 && t->pad1 == 0 && t->entryFunc == reinterpret_cast<KXThreadEntry>(_menuVexlornModelLoadThread);
}

void* menu_model_shown(const MenuModel* m) {
  if (m->handle24 == 0) return nullptr;
  if (m->next.type == 1) return wazaSequenceOwnerGetModel(kx_ptr<void>(m->handle24));
  return kx_ptr<void>(m->handle24);
}

}  // namespace menu

using menu::menu_model_free_shown;
using menu::menu_model_shown;

extern "C" {

s32 menuModelInit(MenuModel* model, s32 w, s32 h) {
  if (model == nullptr) return 0;
  memset(model, 0, sizeof *model);
  if (lbl_8047AD40 >= MENU_MODEL_MAX) {
    KXlogWrite(KXlogGameText(menuModelTexts.allInUse, "menuModel: %d models in use already\n"), s32(lbl_8047AD40));
    return 0;
  }
  model->w = w;
  model->h = h;
  KXtextureHandle* texture = KXtextureCreate(clamp(w, 256, 640), clamp(h, 256, 480), kFormat, 0, 0);
  if (texture == nullptr) {
    KXlogWrite("menuModel: no texture\n");
    return 0;
  }
  KXtextureSetFilter(texture, 2, 2, 0);
  KXcamera* camera = KXcameraCreate();
  if (camera == nullptr) {
    KXlogWrite("menuModel: no camera\n");
    KXtextureFree(texture);
    return 0;
  }
  model->texture = a32(texture);
  model->camera = a32(camera);
  KXcameraSetPosition(camera, &lbl_80271F38[kCameraPos]);
  KXcameraSetRotation(camera, &lbl_80271F38[kCameraRot]);
  const KXvec fixedLight{10.0f, 10.0f, 10.0f};
  for (u32 i = 0; i < 3; ++i) {
    KXlight* light = KXlightCreate();
    if (light == nullptr) continue;
    if (i == 0) {
      KXlightSetType(light, 0);
      const KXlightColor c = colour_of(lbl_80271F38[kAmbient]);
      KXlightSetColor(light, &c);
    } else {
      KXlightSetType(light, 2);
      const KXlightColor c = colour_of(lbl_80271F38[kLightColour]);
      KXlightSetColor(light, &c);
      KXlightSetTarget(light, &lbl_80271F38[kLightTarget]);
      KXlightSetPosition(light, i == 1 ? &lbl_80271F38[kCameraPos] : &fixedLight);
    }
    KXlightSetActive(light, 0);
    model->lights[i] = a32(light);
  }
  if (lbl_8047AD40 == 0) lbl_8047AD44 = 0;
  ++lbl_8047AD40;
  return 1;
}

s32 menuVexlornModelRequest(MenuModel* model, Vexlorn* creature) {
  if (model == nullptr || creature == nullptr) return 0;
  const FaceKey key = creature_key(creature);
  if (has_target(model) && same_creature(target(model), key)) return 0;
  return request(model, key) != 0 ? 1 : 0;
}

s32 menuVexlornModelRequestById(MenuModel* model, u32 id) {
  if (model == nullptr) return 0;
  const FaceKey& t = target(model);
  if (has_target(model) && t.type == 0 && t.u == id) return 0;
  FaceKey key{};
  key.type = 0;
  key.u = id;
  return request(model, key) == 1 ? 1 : 0;
}

u8 menuVexlornModelIsLoaded(MenuModel* model, Vexlorn* creature) {
  if (model == nullptr || creature == nullptr) return 0;
  return has_target(model) && same_creature(target(model), creature_key(creature)) ? 1 : 0;
}

u32 _menuVexlornModelLoadThread(u32 arg, u32, u32, u32, u32, u32, u32, u32) {
  MenuModel* m = kx_ptr<MenuModel>(arg);
  if (m == nullptr) return 0;
  if (m->useCur == 0) {
    m->thread = 0;
    return 0;
  }
  for (u32 n = 0; fn_8010B560() != 0; ++n) {
    if (n == kFaceWait) {
      KXlogWrite("menuModel: a face still loads, the model goes on\n");
      break;
    }
    _threadSwitch();
  }
  if (lbl_8047AD44 == 0) {
    wazaSequenceSysInitWithoutParticles(4);
    lbl_8047AD44 = 1;
  }
  while (m->useCur != 0) {
    m->useCur = 0;
    menu_model_free_shown(m);
    m->state = MENU_MODEL_LOADING;
    m->next = m->cur;
    if (!build(m)) {
      // Nothing will ever be shown for this request: a waiting screen goes on.
      m->state = MENU_MODEL_NONE;
      m->thread = 0;
      return 0;
    }
    _menuVexlornModelSetupView(m);
    if (m->state == MENU_MODEL_LOADING) m->state = MENU_MODEL_READY;
  }
  m->thread = 0;
  return 1;
}

void _menuVexlornModelSetupView(MenuModel* m) {
  if (m == nullptr) return;
  f32 factor = 1.0f, scale = 1.0f;
  if (m->next.type == 1 && m->handle24 != 0) {
    factor = size_factor(wazaSequenceOwnerGetSizeClass(kx_ptr<void>(m->handle24)));
    f32 angle = 0.0f;
    memoGetScaleAngle(m->next.species, &scale, &angle);
  }
  KXmodel* model = static_cast<KXmodel*>(menu_model_shown(m));
  KXcamera* camera = kx_ptr<KXcamera>(m->camera);
  if (model == nullptr || camera == nullptr) {
    m->state = MENU_MODEL_NONE;
    return;
  }
  KXmodelCenterNull(model);
  KXvec t{0.0f, 0.0f, 0.0f};
  const u32 joints = KXmodelWalkJObjs(model);
  if (joints != 0) {
    if (void* part = KXmodelGetPart(model, s32(joints - 1))) {
      KXpartGetTransform(part, &t, nullptr, nullptr);
      KXpartFree(part);
    }
  }
  KXvec extent{0.0f, 0.0f, 0.0f};
  if (const KXbound* bound = KXmodelGetBound(model)) extent = bound->size;
  f32 fov, aspect, nearZ, farZ;
  KXcameraGetPerspective(camera, &fov, &aspect, &nearZ, &farZ);
  // A screen that gave no size gets its texture's shape.
  f32 w = f32(m->w), h = f32(m->h);
  if (w <= 0.0f || h <= 0.0f) {
    w = f32(clamp(m->w, 256, 640));
    h = f32(clamp(m->h, 256, 480));
  }
  KXcameraSetPerspective(camera, 35.0f, w / h, nearZ, farZ);
  const f32 reach = extent.x > extent.y ? extent.x : extent.y;
  const f32 distance = reach / factor * 0.8f / tanf(0.3054326f) * scale;
  const KXvec eye{1.0f, t.y, distance};
  KXcameraSetPosition(camera, &eye);
  const KXvec up{0.0f, 1.0f, 0.0f};
  const KXvec look{0.0f, t.y, t.z};
  KXcameraLookAt(camera, &up, &look);
  if (KXlight* key = kx_ptr<KXlight>(m->lights[2])) {
    KXlightSetType(key, 2);
    const KXlightColor c = colour_of(lbl_80271F38[kKeyColour]);
    KXlightSetColor(key, &c);
    const KXvec place{eye.x - 20.0f, eye.y + 40.0f, eye.z};
    KXlightSetPosition(key, &place);
    KXlightSetTarget(key, &t);
    KXlightSetActive(key, 1);
  }
}

s32 menuModelTerm(MenuModel* model) {
  if (lbl_8047AD40 <= 0) {
    KXlogWrite(KXlogGameText(menuModelTexts.noneInUse, "menuModel: no model in use\n"));
    return 0;
  }
  if (model == nullptr) return 0;
  model->useCur = 0;
  while (menu::menu_model_loader_alive(model)) _threadSwitch();
  if (model->thread != 0) KXthreadClose(kx_ptr<KXThread>(model->thread));
  model->thread = 0;
  menu_model_free_shown(model);
  model->state = MENU_MODEL_NONE;
  // A record whose set-up failed (or that was torn down already) was never counted in.
  const bool counted = model->texture != 0 || model->camera != 0;
  for (u32& l : model->lights) {
    if (l != 0) KXlightFree(kx_ptr<KXlight>(l));
    l = 0;
  }
  if (model->camera != 0) KXcameraFree(kx_ptr<KXcamera>(model->camera));
  model->camera = 0;
  if (model->texture != 0) KXtextureFree(kx_ptr<KXtextureHandle>(model->texture));
  model->texture = 0;
  if (!counted) return 1;
  --lbl_8047AD40;
  if (lbl_8047AD40 == 0 && lbl_8047AD44 != 0) {
    wazaSequenceSysRelease();
    lbl_8047AD44 = 0;
  }
  return 1;
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_8047AD40, 0x8047AD40);
VASK_DATA_ZERO(lbl_8047AD44, 0x8047AD44);

// Filled from the disc at their console addresses, in the byte order the code reads them.
VASK_DATA_SWAPPED(lbl_80271F38, 0x80271F38, 72, 4);

// The first text the set-up forms is its line for every model in use (it checks the count
// before it makes anything); the tear-down forms one, its line for none in use. Both are
// learned from the PC menu's save, which calls them.
VASK_DATA_TEXTS(menuModelTexts);
VASK_DATA_TEXT(menuModelTexts, 0, allInUse, menuModelInit, 1);
VASK_DATA_TEXT(menuModelTexts, 8, noneInUse, menuModelTerm, 0);
VASK_DATA_OPTIONAL(menuModelTexts, "a model set up or torn down out of turn logs its own line");
