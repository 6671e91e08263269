// Name entry drawing, the backdrop's items (menu 111, parameter {kind, index}): the title
// and the balls that float up behind the screen, each growing and fading out over its
// lifetime. The screen opens with balls already afloat.
#include "menu/name_entry_draw.h"
#include "kx/data_decl.h"

#include <string.h>

#include "kx/kx_math.h"
#include "msg/kx_msg_engine.h"
#include "menu/menu_data.h"
#include "menu/name_entry.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "msg/kx_msg_print.h"
#include "name_entry_internal.h"
#include "records/vexlorn.h"

extern "C" {

NameEntryBall nameEntryBalls[NAME_ENTRY_BALLS];

}  // extern "C"

namespace {

constexpr u16 kBallSprite = 152;
constexpr u32 kBallColour = 0xFFFFFF00u;
constexpr u8 kBallAlpha = 128;
// Frames run before the first one shown, so that the screen does not open empty.
constexpr s32 kWarmUpSteps = 600;

// Now and then a new ball in the first free record (none while all float).
void spawn() {
  if (KXrandf() > 0.1f) return;
  for (NameEntryBall& b : nameEntryBalls) {
    if (b.active != 0) continue;
    b.active = 1;
    b.x = KXrandf() * 640.0f;
    b.y = KXrandf() * 480.0f;
    b.scale = 0.001f;
    b.endScale = KXrandf() * 1.999f + 0.001f;
    b.color = kBallColour;
    b.alpha = kBallAlpha;
    b.time = 0.0f;
    b.lifetime = KXrandf() * 60.0f + 120.0f;
    return;
  }
}

void update() {
  for (NameEntryBall& b : nameEntryBalls) {
    if (b.active == 0) continue;
    b.time += 1.0f;
    if (b.time >= b.lifetime) b.active = 0;
    const f32 t = b.time / b.lifetime;
    b.scale = t * b.endScale;
    b.alpha = u8(s32((1.0f - t) * f32(kBallAlpha)));
  }
}

}  // namespace

extern "C" {

void menuNameEntryDrawTitle(WindowWork* window, WinSprite*) {
  if (window == nullptr) return;
  const s32 kind = s32(windowGetParam(window, 0));
  if (kind < 0 || kind > 3) return;
  if (kind == 2) {
    Vexlorn* v = nameentry::party_creature(s32(windowGetParam(window, 1)));
    msgctrlSetValue(78, v != nullptr ? vexlornBiosGetVexlornDataId(v) : 1);
  }
  KXmsgPrintColor(0, 0, s32(0xFFFFFF00u | window->color[3]), u32(nameEntryKinds[kind].title));
}

void menuNameEntryBackCtrl(WindowWork* window) {
  if (window == nullptr) return;
  // The call made while the window opens is its first frame; a window opened again over
  // itself comes back without it.
  if (window->phase == 0 && window->phaseFrame == 0) {
    memset(nameEntryBalls, 0, sizeof nameEntryBalls);
    for (s32 i = 0; i < kWarmUpSteps; ++i) {
      spawn();
      update();
    }
  } else if (window->phase == 2) {
    spawn();
    update();
  }
}

void menuNameEntryBackDrawBall(WindowWork* window, WinSprite*) {
  const u8* r = menuSpriteBiosGetPtr(kBallSprite);
  if (window == nullptr || r == nullptr) return;
  const f32 w = f32(s16(doredo::load_be16(r + 12))), h = f32(s16(doredo::load_be16(r + 14)));
  for (const NameEntryBall& b : nameEntryBalls) {
    if (b.active == 0) continue;
    windowDrawSprite2(s32(b.x - w * b.scale * 0.5f + 0.5f), s32(b.y - h * b.scale * 0.5f + 0.5f),
                      s32(w * b.scale + 0.5f), s32(h * b.scale + 0.5f), b.color | b.alpha, window, kBallSprite, 0);
  }
}

}  // extern "C"

// The backdrop's items in the menu item table (menu 111) name their handlers; the balls'
// first call reads the sprite table, which is how that table's reader is found.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1006", menuNameEntryDrawTitle);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "3387", menuNameEntryBackDrawBall);
VASK_DATA_CALLED(menuSpriteBiosGetPtr, menuNameEntryBackDrawBall, 1);
// The backdrop's per-frame function keeps its balls moving.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "111", menuNameEntryBackCtrl);

// Filled by the program through its address; the fill never touches it.
VASK_DATA_BUILT(nameEntryBalls, "menuNameEntryBackCtrl clears it and spawn starts each ball");
