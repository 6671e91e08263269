// The strategy memo's flow: its states from the top menu through the list, the search and
// the details pages back to the PDA, its own pad reader with auto-repeat, the fades and
// easings every callback runs, and the list cursor with its fast scroll.
#include <math.h>
#include "kx/data_decl.h"
#include "kx/kx_uses.h"
#include "menu/menu_data.h"
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "field/camera.h"
#include "field/field_map_objects.h"
#include "field/floor_read.h"
#include "people/people.h"
#include "kx/kx_camera.h"
#include "kx/kx_gfx.h"
#include "kx/kx_input.h"
#include "kx/kx_mem.h"
#include "kx/kx_model.h"
#include "kx/kx_res.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "menu/menu.h"
#include "menu/menu_picture.h"
#include "pda/pda.h"
#include "pda/pda_memo.h"
#include "moves/move_scripts.h"
#include "records/mail_memo.h"
#include "records/vexlorn.h"

extern "C" {
// Runs the strategy memo as a loop in pdaStrategyMemoRun that switches on pdaSceneWork.state until
// it reaches 100. Handlers bound to the menus work while a menu is open and report back through
// this shared work: pdaMemoTopCursor fills pdaPad, pdaUpdateFadeAndSelect turns its presses into
// topChoice, and the loop reads that once the menu has closed. Changes of screen are split in two:
// one state sets the fade targets, and the next waits for the alphas to arrive before it closes
// menus or swaps rooms. start allocates the buffers that finish releases, so the loop ends only
// through state 100.
PdaSceneWork pdaSceneWork;
PdaPadRecord pdaPad;
// Address of the id list as a 32-bit number, backed by the block in pdaMemoIdsHandle; 0 when
// nothing is allocated.
u32 pdaMemoIds;
u16 pdaMemoIdsHandle;
// Number of rows in the list, which bounds the cursor. pdaMemoEntryCount is a separate count,
// taken from the memo data in start, and decides whether the top menu accepts A and X.
u16 pdaMemoIdCount;
u32 pdaMemoCreature;
u16 pdaMemoCreatureHandle;
// Gap between repeats of a held key, in the units of KXgetFrameStep. scroll also divides by it, so
// a change alters both the cursor's pace and the easing.
u8 pdaRepeatInterval = 5;
u32 pdaMemoEntryCount;
}

namespace {

// Height of one row. listYTarget is kept at minus this times currentIndex, so row 4 gives -108.
constexpr f32 kRow = 27.0f;
// Bits in the menu's key layout, as pdaReadPadInput stores them, not the console pad's own: A is
// 0x0100 there and 0x0010 here.
constexpr u16 kKeyA = 0x0010, kKeyB = 0x0020, kKeyX = 0x0040;
constexpr u32 kListRoom = 0x0D171000u, kDetailsRoom = 0x0D181000u;
constexpr u32 kListCamera = 0x0D731800u, kDetailsCamera = 0x0D741800u;
constexpr u32 kCameraGroup = 23;
constexpr u32 kHero = 0xF70400u;
constexpr u32 kCreatureBytes = 320;
constexpr u32 kIdBytes = PDA_MEMO_MAX_IDS * 2;

PdaSceneWork& W() { return pdaSceneWork; }

void sound(u32 id) { soundStart(id, 0, 255, 0); }

// The fades, the slide and the scroll all scale by this value but do not refresh it themselves;
// wait_lists, wait_model and pdaMemoSearchCursor compute it anew on each pass.
void frame_time() { W().frameTime = f32(KXgetFrameStep()) / f32(fn_800D37CC()); }

// Never passes the target: 0.95 going to 1 with a step of 0.1 lands on exactly 1. The wait loops
// compare with ==, so this exact landing is what lets them end; a target outside 0 to 1 would
// never be reached.
void toward(f32& value, f32 target, f32 step) {
  if (value < target) {
    value = value + step > target ? target : value + step;
  } else if (value > target) {
    value = value - step < target ? target : value - step;
  }
  if (value < 0.0f) value = 0.0f;
  if (value > 1.0f) value = 1.0f;
}

// Ten times the distance a second, at most 20 a step; snaps when the step reaches the rest
// or the rest is below one.
void slide(f32& value, f32 target, f32 dt) {
  const f32 d = target - value;
  // At a frame time of 1/60 a distance of 300 asks for a step of 50 and is cut to 20, while 60
  // gives 10 uncut.
  f32 step = d * 10.0f * dt;
  if (step > 20.0f) step = 20.0f;
  if (step < -20.0f) step = -20.0f;
  if (fabsf(d) <= fabsf(step) || fabsf(d) < 1.0f) {
    value = target;
  } else {
    value += step;
  }
}

// Jumps over nine rows or more, else eases (faster while scrolling fast).
void scroll(f32& value, f32 target) {
  const f32 d = target - value;
  // 243 is nine rows of 27, so a ten-row jump of 270 snaps at once while a single step is eased.
  if (fabsf(d) >= 243.0f) {
    value = target;
    return;
  }
  f32 rate = 10.0f * W().frameTime;
  // The factor is 5 / interval: an interval of 5 leaves the rate alone, 1 makes it five times as
  // fast. An interval of 0 is read as 5, which avoids a division by zero.
  if (W().fastScroll == 1 || W().fastScroll == 2) rate *= 5.0f / f32(pdaRepeatInterval != 0 ? pdaRepeatInterval : 5);
  const f32 step = d * rate;
  if (fabsf(step) >= fabsf(d)) {
    value = target;
  } else {
    value += step;
  }
}

// Leaves 0 in *handle and returns null when the allocation fails, so callers store an address of
// 0. release takes the same handle back.
void* block(u32 size, u16* handle) {
  *handle = KXmemAlloc(size, 32);
  return *handle != 0 ? KXmemLock(*handle) : nullptr;
}

// Clears handle and address together, so no reader finds an address whose block is gone, and a
// second call has nothing to free.
void release(u16* handle, u32* address) {
  if (*handle != 0) {
    fn_800E24B0(*handle);
    KXmemFree(*handle);
  }
  *handle = 0;
  *address = 0;
}

// Holds the memo's loop until both list fades stand on their targets, yielding between passes. The
// targets have to be set beforehand; with no fade pending it returns without yielding.
void wait_lists() {
  for (;;) {
    frame_time();
    pdaMemoFades();
    if (W().listAlpha == W().listAlphaTarget && W().infoAlpha == W().infoAlphaTarget) return;
    _threadSwitch();
  }
}

void wait_model() {
  for (;;) {
    frame_time();
    pdaMemoFades();
    if (W().modelAlpha == W().modelAlphaTarget) return;
    _threadSwitch();
  }
}

void close_all(std::initializer_list<u32> ids) {
  for (u32 id : ids) menuClose(id);
}

// The two alphas run opposite ways. This sets targets only; the movement happens in whatever calls
// pdaMemoFades afterwards.
void fade_out_lists() {
  W().listAlphaTarget = 0.0f;
  W().infoAlphaTarget = 1.0f;
}
void fade_in_lists() {
  W().listAlphaTarget = 1.0f;
  W().infoAlphaTarget = 0.0f;
}

// A room model of the current room's group.
void* room_resource(u32 id) {
  void* model = KXresGetResource(std093_getCurrentGroupID(), id);
  return model != nullptr ? model : KXresFindById(id);
}

void hide_room_model() {
  if (W().roomModel != 0) KXmodelSetVisibility(kx_ptr<void>(W().roomModel), 0);
}

// Shows a room's model and makes its camera the room camera, keeping the camera's values.
void show_room(u32 modelId, u32 cameraId, bool details) {
  // Has to come before roomModel is overwritten, or the old room would stay visible with nothing
  // here pointing at it.
  hide_room_model();
  W().roomModelId = s32(modelId);
  void* model = room_resource(modelId);
  W().roomModel = model != nullptr ? kx_addr32(model, __FILE__, __LINE__) : 0;
  if (model != nullptr) {
    KXmodelSetVisibility(model, 1);
    KXmodelSetAnimRate(model, 0.5f);
    if (details) {
      KXmodelSet60fpsAnimFlag(model, 1);
      KXmodelSetBoundCheck(model, 0);
    }
  }
  auto* camera = static_cast<KXcamera*>(KXresGetResource(kCameraGroup, cameraId));
  W().listCamera = camera != nullptr ? kx_addr32(camera, __FILE__, __LINE__) : 0;
  if (camera != nullptr) {
    KXvec pos, rot, up, interest;
    KXcameraGetPosition(camera, &pos);
    KXcameraGetRotation(camera, &rot);
    KXcameraGetLookAt(camera, &up, &interest);
    f32* p = W().roomCameraPersp;
    KXcameraGetPerspective(camera, &p[0], &p[1], &p[2], &p[3]);
    memcpy(W().roomCameraPos, &pos, sizeof pos);
    memcpy(W().roomCameraRot, &rot, sizeof rot);
    // Only the list room's values go to the listCameraStored fields, so opening the details leaves
    // the list's stored view intact.
    if (!details) {
      memcpy(W().listCameraStoredPos, &pos, sizeof pos);
      memcpy(W().listCameraStoredInterest, &interest, sizeof interest);
      memcpy(W().listCameraStoredPersp, p, sizeof W().listCameraStoredPersp);
    }
    KXcameraSetPerspective(camera, p[0], p[1], p[2], p[3]);
    cameraPlayAnime(kCameraGroup, cameraId, 0, 1);
  }
  KXscene_SetMode(4);
}

// Called after wait_lists, so the room changes while the list is faded out. State 0 then reopens
// the list's menus.
void back_to_list() {
  show_room(kListRoom, kListCamera, false);
  W().state = 0;
  W().inDetails = 0;
  W().detailRoomShown = 0;
  fade_in_lists();
}

void kill_particles() {
  if (W().creatureView.state == 2 && W().creatureView.handle24 != 0) {
    void* h = kx_ptr<void>(W().creatureView.handle24);
    // With next.type 1 the handle is a sequence owner and the model has to be asked from it;
    // otherwise the handle is the model itself.
    void* model = W().creatureView.next.type == 1 ? wazaSequenceOwnerGetModel(h) : h;
    if (model != nullptr) KXmodelDestroyLinkedParticles(model);
  }
}

// pdaMemoLoadVexlorn runs after both buffers are allocated and the cursor is at 0, and
// pdaMemoIdCount is read only after it, to set the window of rows.
void start() {
  PdaSceneWork& w = W();
  menuOffScreenSetDisp(0);
  w.roomModel = 0;
  w.listCamera = 0;
  std114_mapObjectSetVisibility(0, 0);
  w.orbitAngles[0] = w.orbitAngles[1] = w.orbitAngles[2] = 0.0f;
  w.orbitZoom = 1.5f;
  show_room(kListRoom, kListCamera, false);
  w.detailRoomShown = 0;
  menuModelInit(&w.creatureView, 640, 480);
  menuModelInit(&w.heroView, 640, 480);
  const u32 size = sizeof(Vexlorn) > kCreatureBytes ? u32(sizeof(Vexlorn)) : kCreatureBytes;
  void* c = block(size, &pdaMemoCreatureHandle);
  pdaMemoCreature = c != nullptr ? kx_addr32(c, __FILE__, __LINE__) : 0;
  void* ids = block(kIdBytes, &pdaMemoIdsHandle);
  pdaMemoIds = ids != nullptr ? kx_addr32(ids, __FILE__, __LINE__) : 0;
  pdaMemoEntryCount = memoDataGetCount(nullptr);
  w.currentIndex = 0;
  w.listY = w.listYTarget = 0.0f;
  w.page = w.inDetails = w.cryRunning = 0;
  w.holdTime = 0.0f;
  w.fastScroll = 0;
  w.orbitZoom = w.frontZoom = 1.5f;
  w.state = 0;
  w.listAlpha = 0.0f;
  w.listAlphaTarget = 1.0f;
  w.infoAlpha = 1.0f;
  w.infoAlphaTarget = 0.0f;
  w.modelAlpha = w.modelAlphaTarget = 1.0f;
  pdaRepeatInterval = 5;
  memset(&w.search, 0, sizeof w.search);
  // Follows the memset, which would otherwise leave the panel at 0. Equal position and target mean
  // that no slide is pending.
  w.search.panelX = w.search.panelXTarget = 300.0f;
  w.searchOpen = 0;
  pdaMemoLoadVexlorn();
  if (pdaMemoEntryCount != 0) pdaMemoShowSelected();
  menuVexlornModelRequestById(&w.heroView, kHero);
  if (const u8* info = peopleInfoBiosGetPtr(kHero)) {
    s32 motion = 0;
    u32 loop = 0;
    fn_8018F4C8(info, 1, &motion, &loop);
    menuModelSetMotion(&w.heroView, motion);
  }
  if (pdaMemoEntryCount != 0) w.modelReady = u8(fn_80047CC0(&w.creatureView) != 0);
  w.blinkPhase = 0.0f;
  const s32 count = pdaMemoIdCount;
  // The window reaches five rows to either side of the cursor, so at row 0 it starts at -5. Rows
  // outside the list are cut off in pdaMemoListDraw, not here.
  w.listFirst = -5;
  w.listLast = count < 5 ? count : 5;
  w.listCount = count;
}

void finish() {
  PdaSceneWork& w = W();
  menuClose(53);
  hide_room_model();
  // Looked up by id because roomModel may hold the list's room by now.
  if (void* details = room_resource(kDetailsRoom)) KXmodelSetVisibility(details, 0);
  release(&pdaMemoCreatureHandle, &pdaMemoCreature);
  menuOffScreenSetDisp(1);
  menuModelTerm(&w.creatureView);
  menuModelTerm(&w.heroView);
  release(&pdaMemoIdsHandle, &pdaMemoIds);
  // Goes to 0 along with the buffers, so the list reads as empty afterwards.
  pdaMemoIdCount = 0;
}

s32 open_with_cursor(u32 id) {
  u32 cursor = 0;
  return s32(menuOpenCustom(id, u32(windowGetActiveID()), &cursor, 0, 1, 0));
}

// States 4 and 5: a details page whose menu 162 runs the viewer until it closes.
void details_page(s32 state) {
  PdaSceneWork& w = W();
  if (state == 4) {
    menuOpen(150, 0);
    menuOpen(161, 0);
  } else {
    menuOpen(150, 0);
  }
  const s32 answer = open_with_cursor(162);
  // The state is compared again because a handler may have changed it while the menu was open, and
  // such a change wins over the cancel. State 4 leaves through 9, which also closes menu 161, and
  // 5 through 10.
  if (answer < 0 && w.state == state) {
    w.state = state == 4 ? 9 : 10;
    fade_out_lists();
  }
  w.inDetails = 0;
}

}  // namespace

extern "C" {

// Meant to run once a frame: current becomes previous on every call, so a second call with the
// same keys held would empty pressed. triggered holds the new keys plus the repeats of held ones.
void pdaReadPadInput(PdaPadRecord* pad) {
  if (pad == nullptr) return;
  pad->previous = pad->current;
  u16 keys = 0;
  const s8 x = KXinputGetLeftStickXData(1, 0), y = KXinputGetLeftStickYData(1, 0);
  if (abs(x) > 32 || abs(y) > 32) {
    // The angle is measured from the stick's +y axis. Down is under 55 degrees, up over 125 and
    // sideways between 35 and 145, so the ranges overlap: x 60, y 60 is 45 degrees and sets both
    // down and right.
    const f32 a = fabsf(atan2f(f32(x), f32(y)));
    if (a < 0.9599311f) keys |= MENU_KEY_DOWN;
    if (a > 2.1816616f) keys |= MENU_KEY_UP;
    if (a > 0.61086524f && a < 2.5307274f) keys |= x >= 0 ? MENU_KEY_RIGHT : MENU_KEY_LEFT;
  }
  // The console pad's bits in the menu's layout.
  static const u16 kMap[][2] = {{0x0001, 0x0004}, {0x0002, 0x0008}, {0x0004, 0x0002}, {0x0008, 0x0001},
                                {0x0010, 0x0100}, {0x0020, 0x0400}, {0x0040, 0x0200}, {0x0100, 0x0010},
                                {0x0200, 0x0020}, {0x0400, 0x0040}, {0x0800, 0x0080}, {0x1000, 0x0800}};
  const u16 held = fn_800F7BC4(1);
  for (const auto& m : kMap) {
    if (held & m[0]) keys |= m[1];
  }
  pad->current = keys;
  pad->pressed = u16(keys & ~pad->previous);
  pad->triggered = 0;
  const s32 step = s32(KXgetFrameStep());
  for (int b = 0; b < 16; ++b) {
    const u16 bit = u16(1u << b);
    if (pad->pressed & bit) {
      // The first repeat waits 15 units and later ones pdaRepeatInterval. With a frame step of 1
      // and an interval of 5, a held key triggers on frames 0, 15, 20 and 25.
      pad->counter[b] = 15;
      pad->triggered |= bit;
    } else if (keys & bit) {
      pad->counter[b] = s16(pad->counter[b] - step);
      if (pad->counter[b] <= 0) {
        pad->triggered |= bit;
        pad->counter[b] = pdaRepeatInterval;
      }
    }
  }
}

void pdaMemoFades(void) {
  PdaSceneWork& w = W();
  toward(w.listAlpha, w.listAlphaTarget, 4.0f * w.frameTime);
  toward(w.infoAlpha, w.infoAlphaTarget, 4.0f * w.frameTime);
  toward(w.modelAlpha, w.modelAlphaTarget, w.frameTime / 0.8f);
  slide(w.search.panelX, w.search.panelXTarget, w.frameTime);
  scroll(w.listY, w.listYTarget);
  scroll(w.search.optionScroll, w.search.optionScrollTarget);
}

void pdaUpdateFadeAndSelect(WindowWork* window) {
  PdaSceneWork& w = W();
  pdaMemoFades();
  // Keys are ignored until the list's fade has arrived, so a press cannot start a second change in
  // the middle of one.
  if (window == nullptr || w.listAlpha != w.listAlphaTarget) return;
  const u16 pressed = pdaPad.pressed;
  // With an empty memo A and X do nothing and only B leaves. In state 1, topChoice 0 leads to
  // state 6 (details), 1 to state 7 (search) and -1 to state 11 (the end).
  if (pdaMemoEntryCount != 0 && (pressed & kKeyA)) {
    sound(36);
    window->close = 1;
    w.topChoice = 0;
  } else if (pdaMemoEntryCount != 0 && (pressed & kKeyX)) {
    sound(36);
    window->close = 1;
    w.topChoice = 1;
  } else if (pressed & kKeyB) {
    sound(37);
    w.topChoice = -1;
    window->close = 1;
    window->back = 1;
  }
}

void pdaMemoTopCursor(WindowWork* window) {
  pdaReadPadInput(&pdaPad);
  pdaModelViewerControl(window, 0);
}

void pdaMemoDetailsCursor(WindowWork* window) {
  pdaReadPadInput(&pdaPad);
  pdaModelViewerControl(window, 1);
}

void pdaMemoSearchCursor(WindowWork* window) {
  (void)window;
  PdaSceneWork& w = W();
  frame_time();
  w.blinkPhase += w.frameTime;
  // Restarts at 0 and drops the excess, so the phase stays below 1 for the drawing's sine waves.
  if (w.blinkPhase >= 1.0f) w.blinkPhase = 0.0f;
  KXscene_SetMode(4);
  pdaReadPadInput(&pdaPad);
  pdaMemoSearchControl();
}

s32 pdaMemoGetPage(void) { return W().page; }

void pdaMemoListCursor(void) {
  PdaSceneWork& w = W();
  w.state = 2;
  // Uses triggered rather than pressed, so a held key keeps stepping. Up and down are tested
  // first, so a diagonal moves one row and not ten.
  const u16 keys = pdaPad.triggered;
  const s32 count = pdaMemoIdCount;
  if (keys & MENU_KEY_DOWN) {
    if (count > 0 && w.currentIndex < count - 1) {
      ++w.currentIndex;
      sound(35);
      w.listYTarget -= kRow;
      // The window shifts by as much as the cursor, which keeps the cursor's row in its middle.
      ++w.listFirst;
      ++w.listLast;
    }
  } else if (keys & MENU_KEY_UP) {
    if (count > 0 && w.currentIndex > 0) {
      --w.currentIndex;
      sound(35);
      w.listYTarget += kRow;
      --w.listFirst;
      --w.listLast;
    }
  } else if ((keys & MENU_KEY_RIGHT) && !w.inDetails && count > 0) {
    // Fewer than ten rows from the end it stops on the last: with 25 rows, row 18 moves 6 to row
    // 24 and the target becomes -648.
    if (w.currentIndex + 10 > count - 1) {
      const s32 moved = (count - 1) - w.currentIndex;
      w.currentIndex = count - 1;
      w.listYTarget = -kRow * f32(count - 1);
      w.listFirst += moved;
      w.listLast += moved;
    } else {
      w.currentIndex += 10;
      w.listYTarget -= 10.0f * kRow;
      w.listFirst += 10;
      w.listLast += 10;
      sound(35);
    }
  } else if ((keys & MENU_KEY_LEFT) && !w.inDetails && count > 0) {
    if (w.currentIndex - 10 < 0) {
      const bool moved = w.currentIndex != 0;
      w.currentIndex = 0;
      w.listYTarget = 0.0f;
      if (moved) {
        w.listFirst = -5;
        w.listLast = count < 5 ? count : 5;
        w.listCount = count;
      }
    } else {
      w.currentIndex -= 10;
      w.listYTarget += 10.0f * kRow;
      w.listFirst -= 10;
      w.listLast -= 10;
      sound(35);
    }
  }
  // Holding up or down scrolls faster after one and after two seconds.
  if (pdaPad.current & (MENU_KEY_UP | MENU_KEY_DOWN)) {
    // At level 2 the time stops counting. Letting go of both keys resets time and level, so each
    // new hold starts slow.
    if (w.fastScroll < 2) {
      w.holdTime += w.frameTime;
      if (w.holdTime >= 2.0f) {
        w.fastScroll = 2;
      } else if (w.holdTime >= 1.0f) {
        w.fastScroll = 1;
      }
    }
  } else {
    w.holdTime = 0.0f;
    w.fastScroll = 0;
  }
}

// A menu opened through open_with_cursor holds the loop while its handlers work, so w.state may
// differ after it from what the switch saw.
void pdaStrategyMemoRun(void) {
  PdaSceneWork& w = W();
  start();
  for (bool done = false; !done;) {
    switch (w.state) {
      case 0:
        fn_8004BDB8(-1, 1);
        for (u32 id : {53u, 59u, 54u, 55u, 56u, 57u}) menuOpen(id, 0);
        w.state = 1;
        break;
      case 1: {
        w.page = 0;
        // Preset so that closing the menu without a choice counts as leaving.
        w.topChoice = -1;
        const s32 answer = open_with_cursor(58);
        fade_out_lists();
        if (answer < 0 || w.topChoice < 0) {
          w.state = 11;
        } else {
          w.state = w.topChoice == 0 ? 6 : 7;
        }
        break;
      }
      case 2: pdaMemoCryPage(); break;
      case 3: {
        memset(&w.search, 0, sizeof w.search);
        w.search.panelX = w.search.panelXTarget = 300.0f;
        w.searchOpen = 0;
        open_with_cursor(206);
        menuClose(206);
        // A cancel and a finished search both leave through state 12; the list keeps what
        // the search left in it.
        w.state = 12;
        fade_out_lists();
        w.inDetails = 0;
        break;
      }
      case 4:
      case 5: details_page(w.state); break;
      case 6:
        // Menus, room and camera are swapped only once the list has faded out; earlier the change
        // would be seen.
        wait_lists();
        w.inDetails = 1;
        menuClose(53);
        show_room(kDetailsRoom, kDetailsCamera, true);
        w.detailRoomShown = 1;
        fn_8004BDB8(-1, 2);
        w.orbitAngles[0] = w.orbitAngles[1] = w.orbitAngles[2] = 0.0f;
        w.orbitZoom = 1.5f;
        // page picks the state that follows the fade: 0 gives the cry page, 1 gives state 4 and 2
        // gives state 5.
        w.nextState = w.page == 1 ? 4 : w.page == 2 ? 5 : 2;
        if (w.page == 1) w.orbitZoom = 2.0f;
        // State 13 waits for this fade to end, then sets the target back to 1 so that the model
        // fades in on the new page.
        w.modelAlphaTarget = 0.0f;
        kill_particles();
        fade_in_lists();
        w.state = 13;
        break;
      case 7:
        wait_lists();
        menuClose(53);
        w.state = 3;
        fade_in_lists();
        break;
      case 8:
      case 9:
      case 10:
        // Three ways back to the list that differ only in the menus to close: 8 comes from the cry
        // page, 9 from state 4 and 10 from state 5.
        wait_lists();
        if (w.state == 8) close_all({60u, 150u, 162u});
        if (w.state == 9) close_all({161u, 150u, 162u});
        if (w.state == 10) close_all({150u, 162u});
        back_to_list();
        break;
      case 11:
        wait_lists();
        w.state = 100;
        break;
      case 12:
        // No room is shown here: the search never left the list's room, so going back to state 0
        // is enough.
        wait_lists();
        close_all({150u, 162u});
        w.inDetails = 0;
        w.state = 0;
        fade_in_lists();
        break;
      case 13:
        wait_model();
        w.state = w.nextState;
        w.modelAlphaTarget = 1.0f;
        break;
      case 14:
        wait_model();
        w.state = w.nextState;
        break;
      case 100:
        finish();
        done = true;
        break;
      // An unknown state ends the memo through finish, so the buffers are still released.
      default: w.state = 100; break;
    }
  }
}

}  // extern "C"

// The memo's top menu runs its fades and its choice in its button function.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "58", pdaUpdateFadeAndSelect);
// The memo's top, details and search menus read the pad and turn the model, or run the
// search's keys, in their cursor functions; the search takes its choices in its buttons.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "58", pdaMemoTopCursor);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "62 162", pdaMemoDetailsCursor);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "206", pdaMemoSearchCursor);

// Filled by the program through its address; the fill never touches it.
VASK_DATA_BUILT(pdaPad, "pdaMemoTopCursor reads the pad into it with pdaReadPadInput");
