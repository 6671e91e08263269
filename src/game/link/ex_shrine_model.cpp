// The shrine's creature model (menu 216): the species a DNA sample names turns slowly in a
// pulsing blue light. It lives only in the shrine room; everything it holds is given back
// when it closes, so a room change cannot leave a menu model in use.
#include <math.h>
#include <string.h>

#include "battle_mode/bz_draw.h"
#include "doredo/byte_order.hpp"
#include "field/floor.h"
#include "kx/kx_gfx.h"
#include "kx/kx_log.h"
#include "kx/kx_model.h"
#include "kx/kx_uses.h"
#include "field/field_natives.h"
#include "link/ex_disc.h"
#include "menu/menu.h"
#include "menu/menu_model.h"
#include "menu/win_sprite.h"
#include "moves/move_scripts.h"
#include "records/savedata.h"
#include "records/vexlorn_grow.h"
#include "kx/data_decl.h"
#include "menu/menu_data.h"

extern "C" {

u8 exShrineModelIds[8];

}  // extern "C"

namespace {

constexpr u32 kModelMenu = 216;
constexpr u32 kShrineRoom = 67;
constexpr u8 kLevel = 10;
constexpr u32 kToggleSpecies = 3;
constexpr f32 kTurnPerSecond = 0.12566371f;
constexpr u32 kTint = 0x283EC800u;  // 40, 62, 200

struct ShrineModel {
  bool open = false;
  MenuModel model{};
  f32 phase = 0.0f;
  f32 angle = 0.0f;
  u8 alpha = 0;
};

ShrineModel& work() {
  static ShrineModel w;
  return w;
}

// A work record below 4 GB: the model's loader reads the creature's fields by address.
alignas(8) Vexlorn s_creature;

u8 pulse(f32 phase) {
  const f32 a = 180.0f + 40.0f * sinf(phase);
  return u8(a > 255.0f ? 255.0f : (a < 0.0f ? 0.0f : a));
}

}  // namespace

extern "C" {

void exShrineModelOpen(u32 species) {
  ShrineModel& w = work();
  if (std092_getCurrentRoomID() != kShrineRoom) return;
  if (w.open) exShrineModelClose();
  vexlornCreate(&s_creature, u16(species), kLevel, savedataBiosGetGamedataPtr(savedataBiosGetNowSavedataPtr()));
  w.phase = 0.0f;
  w.angle = 0.0f;
  w.alpha = pulse(0.0f);
  const s32 width = s32(doredo::load_be32(exShrineModelIds));
  const s32 height = s32(doredo::load_be32(exShrineModelIds + 4));
  if (menuModelInit(&w.model, width, height) == 0) {
    KXlogWrite("exShrineModelOpen: no menu model for species %d\n", s32(species));
    return;
  }
  menuVexlornModelRequest(&w.model, &s_creature);
  w.open = true;
  menuOpenCustom(kModelMenu, 0, nullptr, 0, 0, 0);
}

u8 exShrineModelIsOpen(void) { return menuIsCheck(kModelMenu) != 0 ? 1 : 0; }

void exShrineModelClose(void) {
  ShrineModel& w = work();
  if (w.open) menuModelTerm(&w.model);
  w.open = false;
  menuCloseCustom(kModelMenu, 0, 0);
}

void fn_8007565C(void) { exShrineModelClose(); }

void exShrineModelToggle(void) {
  if (exShrineModelIsOpen()) {
    exShrineModelClose();
  } else {
    exShrineModelOpen(kToggleSpecies);
  }
}

void exShrineModelTick(void) {
  ShrineModel& w = work();
  if (!w.open) return;
  const u32 rate = fn_800D37CC();
  const f32 step = f32(KXgetFrameStep()) / f32(rate != 0 ? rate : 60);
  w.alpha = pulse(w.phase);
  if (w.model.state == MENU_MODEL_READY && w.model.handle24 != 0) {
    w.angle += kTurnPerSecond * step;
    if (void* model = wazaSequenceOwnerGetModel(kx_ptr<void>(w.model.handle24))) {
      const KXvec turn{-0.0872665f, 0.2617994f + w.angle, 0.0f};
      KXmodelSetRotation(model, &turn);
    }
  }
  w.phase += step;
  if (w.phase >= 1.0f) w.phase = 0.0f;
}

void exShrineModelDraw(WindowWork*, WinSprite* item) {
  ShrineModel& w = work();
  if (!w.open || item == nullptr) return;
  KXtextureHandle* picture = menuModelRender(&w.model);
  if (picture == nullptr) return;
  menuBZDrawPictureTinted(picture, 0.0f, 0.0f, f32(item->width), f32(item->height), kTint | w.alpha);
}

u8 exShrineModelAlpha(void) { return work().alpha; }

}  // extern "C"

// The shrine's model is drawn by its item of menu 216.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "3388", exShrineModelDraw);

// The sample built-in (205) opens the shrine's model for its item's species: of the
// functions it calls, the opening is the one that asks for the current room (it works in
// the shrine's room only). The model's two ids, big-endian as the code reads them, are the
// one address of initialised data the opening forms; its work and its creature lie in
// memory the program clears.
VASK_DATA_CALLED(exShrineModelOpen, std205_getDNASampleSepcies, 0);
VASK_DATA_SHAPE(exShrineModelOpen, "frame calls:std092_getCurrentRoomID");
VASK_DATA_PLAIN(exShrineModelIds, 0, 8);
VASK_DATA_AT_CODE(exShrineModelIds, exShrineModelOpen, "data", 0);
