// The strategy memo's creature viewer: the three cameras that frame the menu model (from
// the front, turned by the right stick, beside the hero for size), the viewer control that
// the memo's cursor callbacks run each frame (pages, stick, triggers, selection changes),
// the picture that draws the rendered model, and the tick that keeps the framing current.
#include <math.h>
#include "kx/kx_uses.h"
#include "menu/menu_data.h"
#include "kx/data_decl.h"
#include <stdlib.h>
#include <string.h>

#include "field/camera.h"
#include "kx/kx_camera.h"
#include "kx/kx_gfx.h"
#include "kx/kx_input.h"
#include "kx/kx_light.h"
#include "kx/kx_math.h"
#include "kx/kx_model.h"
#include "kx/kx_sound.h"
#include "kx/kx_texture.h"
#include "menu/menu.h"
#include "menu/menu_draw.h"
#include "pda/pda.h"
#include "pda/pda_memo.h"
#include "moves/move_scripts.h"
#include "pelorin/os.h"
#include "records/mail_memo.h"

extern "C" {
// The picture offset last used. States that set no offset, such as the page change in state 13,
// keep drawing at the previous place.
s16 s_pdaModelPos[2];
s16 pdaModelListPos[2], pdaModelSizePos[2];
f32 pdaModelUp[3], pdaModelInterest[3];
}

namespace {

constexpr f32 kPi = 3.1415927f;
// Half of the 35 degrees given in set_perspective. The distances divide by its tangent, so both
// numbers must change together.
constexpr f32 kHalfFov = 0.30543262f;  // 17.5 degrees
constexpr u16 kKeyL = 0x0200, kKeyR = 0x0400;

PdaSceneWork& W() { return pdaSceneWork; }

// The environment variable is read once, on the first call; setting it later has no effect.
bool model_log() {
  static const bool on = getenv("VASK_PDA_MODEL_LOG") != nullptr;
  return on;
}

// The slot's drawn model: a sequence owner's model for a creature, else the model itself.
void* model_of(const MenuModel* slot) {
  // A null result covers both a missing slot and an empty one, so callers test the returned model
  // alone.
  if (slot == nullptr || slot->handle24 == 0) return nullptr;
  void* h = kx_ptr<void>(slot->handle24);
  return slot->next.type == 1 ? wazaSequenceOwnerGetModel(h) : h;
}

// The slot itself must not be null here; a null result means that it has no camera.
KXcamera* camera_of(const MenuModel* slot) { return slot->camera != 0 ? kx_ptr<KXcamera>(slot->camera) : nullptr; }
KXlight* light_of(const MenuModel* slot) { return slot->lights[2] != 0 ? kx_ptr<KXlight>(slot->lights[2]) : nullptr; }

KXvec vec(const f32* v) { return KXvec{v[0], v[1], v[2]}; }

// Field of view 35 degrees, the viewport's aspect, near and far kept.
void set_perspective(const MenuModel* slot, KXcamera* camera) {
  f32 fov, aspect, nearZ, farZ;
  KXcameraGetPerspective(camera, &fov, &aspect, &nearZ, &farZ);
  // A viewport height of 0 would divide by zero, so the camera's present aspect is kept in that
  // case.
  const f32 a = slot->h != 0 ? f32(slot->w) / f32(slot->h) : aspect;
  KXcameraSetPerspective(camera, 35.0f, a, nearZ, farZ);
}

// Aims a white light at the target from 20 left of and 40 above the camera: a camera at (0, 10,
// 100) puts it at (-20, 50, 100). A slot without the light is left alone.
void light_up(const MenuModel* slot, const KXvec& cameraPos, const KXvec& target) {
  KXlight* light = light_of(slot);
  if (light == nullptr) return;
  KXlightSetType(light, 2);
  const KXlightColor white{255.0f, 255.0f, 255.0f};
  KXlightSetColor(light, &white);
  const KXvec at{cameraPos.x - 20.0f, cameraPos.y + 40.0f, cameraPos.z};
  KXlightSetPosition(light, &at);
  KXlightSetTarget(light, &target);
  KXlightSetActive(light, 1);
}

// Writes the saved position, rotation and perspective back to the list camera after a framing.
// Does nothing when there is no list camera.
void restore_room_camera() {
  if (W().listCamera == 0) return;
  auto* room = kx_ptr<KXcamera>(W().listCamera);
  const KXvec pos = vec(W().roomCameraPos), rot = vec(W().roomCameraRot);
  KXcameraSetPosition(room, &pos);
  KXcameraSetRotation(room, &rot);
  const f32* p = W().roomCameraPersp;
  KXcameraSetPerspective(room, p[0], p[1], p[2], p[3]);
}

// Requires a handle, state 2 and a menuModelCheck result of 0. The orbit and size cameras give up
// for the frame if any of these fails.
bool slot_ready(const MenuModel* slot) {
  return slot != nullptr && slot->handle24 != 0 && slot->state == 2 &&
         menuModelCheck(const_cast<MenuModel*>(slot), 0) == 0;
}

// The id still carries its flag bits, so mask it before using it as a species number. It is 0 when
// the list is empty.
u16 selected_id() { return pdaMemoIdAt(W().currentIndex); }

// The world position of the model's middle, through a centre joint added for the reading.
KXvec centre_of(KXmodel* model) {
  KXvec centre{0.0f, 0.0f, 0.0f};
  // If the helper joint cannot be added the centre is reported as the origin, and there is nothing
  // to remove.
  if (!KXmodelCenterNull(model)) return centre;
  const u32 joints = KXmodelWalkJObjs(model);
  if (joints > 0) {
    // The helper joint is taken as the last one in the walk, hence joints - 1.
    if (void* part = KXmodelGetPart(model, s32(joints - 1))) {
      KXvec rot, scale;
      KXpartGetTransform(part, &centre, &rot, &scale);
      KXpartFree(part);
    }
  }
  // Must run even when no part was obtained; this reading happens every frame, and a joint left
  // behind would stay in the model.
  modelRemoveCenterNull(model);
  return centre;
}

void draw_picture(KXtextureHandle* tex, f32 x, f32 y, f32 w, f32 h, u8 alpha) {
  gfxSetVtxDesc(menuVtxDesc);
  gfxSetTevStage(0, 0, 0, 0, 0);
  gfxLoadTexture(0, tex);
  gfxSetPrimitive(6);
  // Announces four vertices, matching the four corners below, which run clockwise from the top
  // left. Vertices are white, so just alpha changes the picture.
  gfxBegin(4);
  const f32 pts[4][4] = {{x, y, 0, 0}, {x + w, y, 1, 0}, {x + w, y + h, 1, 1}, {x, y + h, 0, 1}};
  for (const auto& p : pts) {
    gfxVtxPos2f32(p[0], p[1]);
    gfxVtxColor4u8(0, 255, 255, 255, alpha);
    for (u8 t = 0; t < 3; ++t) gfxVtxTexCoord(t, p[2], p[3]);
  }
  gfxEnd();
}

// The states that use the front framing. Left out are 4 (orbit), 5 (size comparison) and 13 (the
// fade between pages).
bool front_state(s32 s) { return (s >= 0 && s <= 3) || (s >= 6 && s <= 8) || s == 11 || s == 12; }

}  // namespace

extern "C" {

// Divisor for the camera distance by size class: a larger value brings the camera nearer. Class 3
// stands at 1.05 / 1.65, about 0.64, of the distance of class 1 for the same bounds. Anything that
// is not a creature gets 1.
f32 pdaModelSpread(const MenuModel* slot) {
  if (slot == nullptr || slot->next.type != 1 || slot->handle24 == 0) return 1.0f;
  switch (wazaSequenceOwnerGetSizeClass(kx_ptr<void>(slot->handle24))) {
    case -2: return 0.65625f;
    case -1: return 0.75f;
    case 0:
    case 1: return 1.05f;
    case 2: return 1.35f;
    case 3: return 1.65f;
    // Outside the classes the spread stays neutral rather than undefined.
    default: return 1.0f;
  }
}

// Front framing: fits the selected creature by its bounds and tilts the camera like the stored
// list camera. Returns 0 before touching the camera if the model is not ready, and the callers
// keep that in modelReady.
s32 fn_80047CC0(MenuModel* slot) {
  const u16 id = selected_id();
  pdaMemoLookUp(id);
  // Starting values of full scale and 15 degrees, handed to memoGetScaleAngle to be replaced by
  // the species' own.
  f32 scale = 1.0f, angle = 0.2617994f;
  memoGetScaleAngle(u16(id & PDA_MEMO_SPECIES_MASK), &scale, &angle);
  if (slot == nullptr || slot->handle24 == 0 || menuModelCheck(slot, 0) != 0) return 0;
  auto* model = static_cast<KXmodel*>(model_of(slot));
  KXcamera* camera = camera_of(slot);
  if (model == nullptr || camera == nullptr) return 0;
  KXscene_SetMode(3);
  set_perspective(slot, camera);
  const f32 spread = pdaModelSpread(slot);
  const KXbound* bound = KXmodelGetBound(model);
  const KXvec extent = bound != nullptr ? bound->size : KXvec{0, 0, 0};
  const f32 r = sqrtf(extent.x * extent.x + extent.y * extent.y);
  // Distance at which the bounds' diagonal fits the view. A diagonal of 10 with spread 1.05, scale
  // 1 and zoom 1 gives 10 / 1.05 * 0.8 / 0.3153, about 24.2.
  const f32 distance = r / spread * (scale * 0.8f) / tanf(kHalfFov) * W().frontZoom;
  const f32* lp = W().listCameraStoredPos;
  const f32* li = W().listCameraStoredInterest;
  const f32 dx = li[0] - lp[0], dz = li[2] - lp[2];
  const f32 horizontal = sqrtf(dx * dx + dz * dz);
  // The absolute value makes the tilt look down whichever way the stored camera pointed. A camera
  // looking straight up or down has no horizontal part and gives a pitch of 0.
  const f32 pitch = horizontal > 0.0f ? atanf(fabsf(li[1] - lp[1]) / horizontal) : 0.0f;
  Mtx m;
  KXmtxMakeYRotation(m, angle);
  // The turn must be applied before centre_of, which measures the model's middle in world space.
  KXmodelSetMatrix(model, m);
  const KXvec centre = centre_of(model);
  // Raised above the centre in proportion to the distance: a pitch of 0.1 at distance 24 lifts the
  // camera by about 2.4.
  const KXvec pos{0.0f, sinf(pitch) * distance + centre.y, distance};
  const KXvec interest{0.0f, centre.y, centre.z};
  const KXvec up = vec(pdaModelUp);
  KXcameraSetPosition(camera, &pos);
  KXcameraLookAt(camera, &up, &interest);
  light_up(slot, pos, KXvec{0.0f, 0.0f, 0.0f});
  static s32 logged = 0;
  static f32 lastY = -12345.0f;
  // Logs when the centre's height changes and at most 40 times, so a still model does not fill the
  // log each frame.
  if (model_log() && logged < 40 && centre.y != lastY && bound != nullptr) {
    ++logged;
    lastY = centre.y;
    const KXvec& mn = bound->centerStart;
    const KXvec& mx = bound->centerEnd;
    OSReport("[pdamodel] frame: box min %.2f %.2f %.2f max %.2f %.2f %.2f (midpoint y %.2f)\n", mn.x, mn.y, mn.z, mx.x,
             mx.y, mx.z, (mn.y + mx.y) * 0.5f);
    OSReport(
        "[pdamodel] frame: joints %d bound %.2f %.2f %.2f pos %.2f %.2f %.2f center xform %.2f %.2f %.2f "
        "spread %.2f pitch %.3f\n",
        s32(KXmodelWalkJObjs(model)), extent.x, extent.y, extent.z, pos.x, pos.y, pos.z, centre.x, centre.y, centre.z,
        spread, pitch);
  }
  // The list camera gets its saved values back once the model's own camera is set.
  restore_room_camera();
  KXscene_SetMode(3);
  KXscene_SetMode(4);
  return 1;
}

// Free view: the camera circles the model by orbitAngles at a distance scaled by orbitZoom, while
// the model itself is just shifted, not turned.
s32 pdaModelOrbitCamera(MenuModel* slot) {
  if (!slot_ready(slot)) return 0;
  auto* model = static_cast<KXmodel*>(model_of(slot));
  KXcamera* camera = camera_of(slot);
  if (model == nullptr || camera == nullptr) return 0;
  const u16 id = selected_id();
  f32 scale = 1.0f, angle = 0.2617994f;
  memoGetScaleAngle(u16(id & PDA_MEMO_SPECIES_MASK), &scale, &angle);
  KXscene_SetMode(3);
  set_perspective(slot, camera);
  const KXbound* bound = KXmodelGetBound(model);
  const KXvec extent = bound != nullptr ? bound->size : KXvec{0, 0, 0};
  const KXvec mn = bound != nullptr ? bound->centerStart : KXvec{0, 0, 0};
  const KXvec mx = bound != nullptr ? bound->centerEnd : KXvec{0, 0, 0};
  // Uses the larger of width and height here, where the front framing uses the diagonal.
  const f32 e = extent.x > extent.y ? extent.x : extent.y;
  const f32 distance =
      scale == 1.0f ? e * 0.8f / tanf(kHalfFov) : e / pdaModelSpread(slot) * (scale * 0.8f) / tanf(kHalfFov);
  // (0, 0, d) turned about y by -yaw, then about x by -pitch.
  const f32 d = distance * W().orbitZoom;
  const f32 yaw = -W().orbitAngles[1], pitch = -W().orbitAngles[0];
  const f32 x1 = d * sinf(yaw), z1 = d * cosf(yaw);
  // Both turns keep the distance d. With zero angles the camera is at (0, 0, d), and a positive
  // stored pitch lifts it.
  const KXvec pos{x1, -z1 * sinf(pitch), z1 * cosf(pitch)};
  const KXvec up = vec(pdaModelUp), interest = vec(pdaModelInterest);
  KXcameraSetPosition(camera, &pos);
  KXcameraLookAt(camera, &up, &interest);
  // Brings the middle of the bounds to height 0, so the orbit goes round the body and not the
  // feet: a box from 0 to 12 is lowered by 6.
  const KXvec shift{0.0f, -(mn.y + mx.y) * 0.5f, 0.0f};
  Mtx m;
  fn_800E0560(m, &shift);
  // Replaces the turn that the front framing left in the model's matrix.
  KXmodelSetMatrix(model, m);
  light_up(slot, pos, shift);
  static s32 logged = 0;
  if (model_log() && logged < 40) {
    ++logged;
    OSReport("[pdamodel] orbit: min %.2f %.2f %.2f max %.2f %.2f %.2f extent %.2f dist %.2f old-index y %.2f\n", mn.x,
             mn.y, mn.z, mx.x, mx.y, mx.z, e, distance, mn.x + mx.z);
  }
  KXscene_SetMode(4);
  return 1;
}

// Places creature and hero side by side and backs the camera off until both fit. It also records
// the camera values that pdaModelSizeReapply later gives to the hero's camera.
s32 pdaModelFrameCamera(MenuModel* slot, MenuModel* heroSlot) {
  if (!slot_ready(slot) || heroSlot == nullptr) return 0;
  auto* model = static_cast<KXmodel*>(model_of(slot));
  auto* hero = static_cast<KXmodel*>(model_of(heroSlot));
  KXcamera* camera = camera_of(slot);
  if (model == nullptr || hero == nullptr || camera == nullptr) return 0;
  KXscene_SetMode(3);
  set_perspective(slot, camera);
  const KXbound* b0 = KXmodelGetBound(model);
  const KXbound* b1 = KXmodelGetBound(hero);
  const f32 w0 = b0 != nullptr ? b0->size.x : 0.0f, h0 = b0 != nullptr ? b0->size.y : 0.0f;
  const f32 w1 = b1 != nullptr ? b1->size.x : 0.0f, h1 = b1 != nullptr ? b1->size.y : 0.0f;
  const f32 tallest = h0 > h1 ? h0 : h1;
  // Either the taller figure or both widths together decide. Heights 10 and 16 with widths 8 and 5
  // give 16, since 13 is less, and a distance of about 50.7.
  const f32 span = tallest > w0 + w1 ? tallest : w0 + w1;
  const f32 distance = span / tanf(kHalfFov);
  const KXvec pos{0.0f, 0.0f, distance};
  KXcameraSetPosition(camera, &pos);
  KXvec up, interest;
  KXcameraGetLookAt(camera, &up, &interest);
  PdaSceneWork& w = W();
  memcpy(w.sizeCameraPos, &pos, sizeof pos);
  // Stored before the height is replaced by half the tallest figure below, so the recorded
  // interest is the one the camera had after moving.
  memcpy(w.sizeCameraInterest, &interest, sizeof interest);
  f32* p = w.sizeCameraPersp;
  KXcameraGetPerspective(camera, &p[0], &p[1], &p[2], &p[3]);
  w.sizeCameraDistance = distance;
  interest.y = tallest * 0.5f;
  const KXvec screenUp = vec(pdaModelUp);
  KXcameraLookAt(camera, &screenUp, &interest);
  // Each model moves outward by half its own width, so boxes centred on their origins touch at x =
  // 0.
  const KXvec left{-0.5f * w0, 0.0f, 0.0f}, right{0.5f * w1, 0.0f, 0.0f};
  Mtx m;
  KXmodelSetPosition(model, &left);
  fn_800E0560(m, &left);
  KXmodelSetMatrix(model, m);
  KXmodelSetPosition(hero, &right);
  fn_800E0560(m, &right);
  KXmodelSetMatrix(hero, m);
  light_up(slot, pos, left);
  restore_room_camera();
  KXscene_SetMode(3);
  KXscene_SetMode(4);
  return 1;
}

// Gives the hero's camera the framing recorded by pdaModelFrameCamera, which must have run first.
// If the hero's model or camera is absent it clears modelReady, so no picture is drawn.
s32 pdaModelSizeReapply(MenuModel* heroSlot) {
  if (heroSlot == nullptr || model_of(heroSlot) == nullptr || camera_of(heroSlot) == nullptr) {
    W().modelReady = 0;
    return 0;
  }
  KXcamera* camera = camera_of(heroSlot);
  const PdaSceneWork& w = W();
  const KXvec pos{0.0f, 0.0f, w.sizeCameraDistance};
  KXcameraSetPosition(camera, &pos);
  const f32* p = w.sizeCameraPersp;
  KXcameraSetPerspective(camera, p[0], p[1], p[2], p[3]);
  const KXvec up = vec(pdaModelUp), interest = vec(w.sizeCameraInterest);
  KXcameraLookAt(camera, &up, &interest);
  return 1;
}

// Turns stick deflection into angle over time: a value of 64 with a frameTime of 0.02 adds about
// 0.031 radians. Yaw runs freely, while pitch is held between the poles.
void pdaModelTurn(s8 stickX, s8 stickY) {
  PdaSceneWork& w = W();
  const f32 dp = f32(stickY) * kPi / 128.0f * w.frameTime;
  w.orbitAngles[0] += dp;
  w.orbitAngles[1] += f32(stickX) * kPi / 128.0f * w.frameTime;
  // At the pole the pitch stops one frame's change short of it.
  if (w.orbitAngles[0] >= kPi / 2.0f) w.orbitAngles[0] = kPi / 2.0f - dp;
  // dp is negative on the way down, so subtracting it lands inside the limit: with dp -0.03 the
  // pitch becomes about -1.54. Exactly at the pole the view direction would be parallel to a
  // vertical up vector.
  if (w.orbitAngles[0] <= -kPi / 2.0f) w.orbitAngles[0] = -kPi / 2.0f - dp;
}

// Requests the selected creature's model unless it is already loaded, then frames it for the
// current state. Framing can fail while loading goes on; modelReady is then 0 and the per-frame
// callers try again.
void pdaMemoShowSelected(void) {
  PdaSceneWork& w = W();
  if (pdaMemoEntryCount == 0) return;
  void* c = pdaMemoLookUp(selected_id());
  if (c != nullptr && !menuVexlornModelIsLoaded(&w.creatureView, static_cast<Vexlorn*>(c)))
    menuVexlornModelRequest(&w.creatureView, static_cast<Vexlorn*>(c));
  if (w.state == 5) {
    w.modelReady = u8(pdaModelFrameCamera(&w.creatureView, &w.heroView) != 0);
    if (w.modelReady) pdaModelSizeReapply(&w.heroView);
  } else if (front_state(w.state)) {
    w.modelReady = u8(fn_80047CC0(&w.creatureView) != 0);
  }
}

// One frame of the viewer: timing, fades, the camera for the current state, page changes if
// details is set, and a new model if the selection moved.
void pdaModelViewerControl(WindowWork* window, s32 details) {
  (void)window;
  PdaSceneWork& w = W();
  // Faster scrolling shortens the key repeat interval: 5 normally, 3 for fastScroll 1 and 2 for
  // fastScroll 2.
  pdaRepeatInterval = w.fastScroll == 2 ? 2 : w.fastScroll == 1 ? 3 : 5;
  // Set before anything else that moves, because the blink, stick turn and zoom below all scale by
  // it.
  w.frameTime = f32(KXgetFrameStep()) / f32(fn_800D37CC());
  w.blinkPhase += w.frameTime;
  if (w.blinkPhase >= 1.0f) w.blinkPhase = 0.0f;
  pdaMemoFades();
  // Remembered so that the last line can tell whether pdaMemoListCursor changed the selection in
  // this call.
  const s32 before = w.currentIndex;
  if (w.state >= 1 && w.state <= 3) {
    w.modelReady = u8(fn_80047CC0(&w.creatureView) != 0);
    pdaMemoListCursor();
  } else if (w.state == 4) {
    pdaModelOrbitCamera(&w.creatureView);
    // The turn follows the camera update, so a stick movement shows from the next frame on.
    pdaModelTurn(KXinputGetRightStickXData(1, 0), KXinputGetRightStickYData(1, 0));
    if (void* model = model_of(&w.creatureView)) {
      KXvec p;
      KXmodelGetPosition(model, &p);
      // The size view moves the creature left by half its width; clearing x undoes this for the
      // free view.
      p.x = 0.0f;
      KXmodelSetPosition(model, &p);
    }
    // The limit is tested before the step, so the zoom can pass 3 or 1 by up to one step. Zoom
    // multiplies the distance, so L moves away and R comes closer.
    if ((pdaPad.current & kKeyL) && w.orbitZoom <= 3.0f) w.orbitZoom += w.frameTime;
    if ((pdaPad.current & kKeyR) && w.orbitZoom > 1.0f) w.orbitZoom -= w.frameTime;
  } else if (w.state == 5) {
    w.modelReady = u8(pdaModelFrameCamera(&w.creatureView, &w.heroView) != 0);
    pdaModelSizeReapply(&w.heroView);
  }
  // Page keys wait until the information fade has come to rest, so one change cannot begin inside
  // another.
  if (details && w.infoAlpha == w.infoAlphaTarget) {
    const u16 keys = pdaPad.triggered;
    s32 page = w.page;
    if ((keys & MENU_KEY_LEFT) && w.page > 0) {
      // Going back has no further conditions. Going forward also needs a known creature and no cry
      // still running.
      page = w.page - 1;
    } else if ((keys & MENU_KEY_RIGHT) && w.page < 2 && (selected_id() & PDA_MEMO_UNKNOWN) == 0 && !w.cryRunning) {
      page = w.page + 1;
    }
    if (page != w.page) {
      // The windows to close depend on the page being left, so this must run before w.page takes
      // the new value.
      if (w.page == 1) {
        menuClose(161);
        menuClose(150);
      } else if (w.page == 2) {
        menuClose(150);
      } else {
        menuClose(60);
        menuClose(150);
      }
      soundStart(35, 0, 255, 0);
      w.orbitAngles[0] = w.orbitAngles[1] = w.orbitAngles[2] = 0.0f;
      // The default for a new page; page 1, the free view, replaces it with 2.0 a few lines down.
      w.orbitZoom = 1.5f;
      w.page = page;
      w.nextState = page == 0 ? 2 : page == 1 ? 4 : 5;
      if (page == 1) w.orbitZoom = 2.0f;
      // State 13 fades the model out, and nextState holds the view to enter afterwards. No framing
      // runs in state 13, so the old picture keeps its camera while it disappears.
      w.state = 13;
      w.modelAlphaTarget = 0.0f;
      if (void* model = model_of(&w.creatureView)) KXmodelDestroyLinkedParticles(model);
      w.listY = w.listYTarget;
    }
  }
  if (w.currentIndex != before && pdaMemoEntryCount != 0) pdaMemoShowSelected();
}

// Draws the rendered model at the offset of the current view. An empty memo, a model that is not
// framed, or state 12 draws nothing.
void pdaModelPictureDraw(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  PdaSceneWork& w = W();
  if (pdaMemoEntryCount == 0 || !w.modelReady || w.state == 12) return;
  if (w.state == 1 || w.state == 2) {
    s_pdaModelPos[0] = pdaModelListPos[0];
    s_pdaModelPos[1] = pdaModelListPos[1];
  } else if (w.state == 4) {
    // The free view draws from the origin instead of a stored offset.
    s_pdaModelPos[0] = s_pdaModelPos[1] = 0;
  } else if (w.state == 5) {
    s_pdaModelPos[0] = pdaModelSizePos[0];
    s_pdaModelPos[1] = pdaModelSizePos[1];
  }
  static bool logged = false;
  if (model_log() && !logged) {
    logged = true;
    OSReport("[pdamodel] stored offsets: list %d,%d size %d,%d (the console's: -130,40 and 0,64)\n",
             s32(pdaModelListPos[0]), s32(pdaModelListPos[1]), s32(pdaModelSizePos[0]), s32(pdaModelSizePos[1]));
  }
  const u8 alpha = u8(w.modelAlpha * 255.0f);
  const f32 x = s_pdaModelPos[0], y = s_pdaModelPos[1];
  if (KXtextureHandle* tex = menuModelRender(&w.creatureView))
    draw_picture(tex, x, y, sprite->width, sprite->height, alpha);
  if (w.state == 5) {
    // The hero is drawn over the creature in the same rectangle with the same alpha; matching
    // cameras make the two pictures line up.
    if (KXtextureHandle* tex = menuModelRender(&w.heroView))
      draw_picture(tex, x, y, sprite->width, sprite->height, alpha);
  }
}

// Per-frame tick that repeats the framing for the current state, so a model that finishes loading
// is picked up without a key press. States outside the front set and 5 leave modelReady as it was.
void fn_8003D1FC(WindowWork* window) {
  (void)window;
  PdaSceneWork& w = W();
  if (front_state(w.state)) {
    w.modelReady = u8(fn_80047CC0(&w.creatureView) != 0);
  } else if (w.state == 5) {
    w.modelReady = u8(pdaModelFrameCamera(&w.creatureView, &w.heroView) != 0);
    if (model_of(&w.creatureView) != nullptr && camera_of(&w.creatureView) != nullptr) {
      KXscene_SetMode(3);
      KXcamera* camera = camera_of(&w.creatureView);
      const KXvec pos{0.0f, 0.0f, w.sizeCameraDistance};
      KXcameraSetPosition(camera, &pos);
      f32 fov, aspect, nearZ, farZ;
      KXcameraGetPerspective(camera, &fov, &aspect, &nearZ, &farZ);
      KXcameraSetPerspective(camera, fov, aspect, nearZ, farZ);
      // Looks at the recorded interest, the same one pdaModelSizeReapply uses for the hero, so
      // both pictures share one view.
      const KXvec up = vec(pdaModelUp), interest = vec(w.sizeCameraInterest);
      KXcameraLookAt(camera, &up, &interest);
      // The light aims where the camera looks.
      light_up(&w.creatureView, pos, interest);
      pdaModelSizeReapply(&w.heroView);
      KXscene_SetMode(3);
      KXscene_SetMode(4);
      w.modelReady = 1;
    } else {
      w.modelReady = 0;
    }
  }
}

}  // extern "C"

// The memo screens share one tick, which frames the memo's model.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "53 58 62 206", fn_8003D1FC);

// The screen's up vector: the front framing looks at the model's centre with it, the one
// address of the initialised data it forms (before the texts of its log, where there are
// any; the entry, the stored list camera and the room camera lie in the memo's work, which
// is zero-initialised).
VASK_DATA_SWAPPED(pdaModelUp, 0, 12, 4);
VASK_DATA_AT_CODE(pdaModelUp, fn_80047CC0, "data", 1);
VASK_DATA_OPTIONAL(pdaModelUp, "the model cameras look with no up vector and the memo shows no model");

// The picture's offsets for the list and for the size view. The list's item 4507 draws the
// picture while the PDA's choice is the memo and its running value is above 0: the call after
// the list drawing's one call of the running value's getter is the picture draw, which
// takes the list's pair (states 1 and 2) before the size view's (state 5).
VASK_DATA_CALLED_AFTER(pdaModelPictureDraw, pdaMemoListDraw, fn_8004BDFC, 1);
VASK_DATA_SHAPE(pdaModelPictureDraw, "frame");
VASK_DATA_SWAPPED(pdaModelListPos, 0, 4, 2);
VASK_DATA_AT_CODE(pdaModelListPos, pdaModelPictureDraw, "data", 1);
VASK_DATA_OPTIONAL(pdaModelListPos, "the memo's model picture stands at the screen's corner in the list");
VASK_DATA_SWAPPED(pdaModelSizePos, 0, 4, 2);
VASK_DATA_AT_CODE(pdaModelSizePos, pdaModelPictureDraw, "data", 2);
VASK_DATA_OPTIONAL(pdaModelSizePos, "the size view's picture stands at the screen's corner");

// Read by the code, placed by no declaration yet: it stays zero, and the build's report
// names it.
VASK_DATA_NOT_PLACED(
    pdaModelInterest,
    "the point the creature model's free view looks at: step 1 failed: no console address is given; step 2 failed: read only by pdaModelOrbitCamera which has no console address; step 3 failed: the viewer control calls it in state 4 after the front framing which it calls again on a selection change so that no one call anchors a count and before the stick reads whose functions have no console address while its own code has the shape of the front and size views; step 4 failed: three floats with no range or count of their own");
