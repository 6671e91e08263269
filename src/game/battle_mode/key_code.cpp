// The key-code check and the key-code room's routine.
#include "battle_mode/key_code.h"
#include "kx/data_decl.h"

#include "battle_mode/battle_mode.h"
#include "field/camera.h"
#include "field/floor.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "menu/key_code_grid.h"

extern "C" {

TbxConvChannelState tbxKeyCodeState;
TbxConvSpeciesGrid tbxKeyCodeGrid;

}  // extern "C"

namespace {

bool in_grid(u16 id) {
  for (u16 g : tbxKeyCodeGrid.ids) {
    if (g == id) return true;
  }
  return false;
}

}  // namespace

extern "C" {

s32 dnaKeyCodeCheck(u32 species1, u32 species2, u32 species3) {
  tbxKeyCodeState.ids[0] = u16(species1);
  tbxKeyCodeState.ids[1] = u16(species2);
  tbxKeyCodeState.ids[2] = u16(species3);
  for (u16 id : tbxKeyCodeState.ids) {
    if (!in_grid(id)) return KEY_CODE_INVALID;
  }
  std098_mapWarpToMenuRoom(KEY_CODE_ROOM);
  _threadSwitch();
  return tbxKeyCodeState.result;
}

void fn_80088428(void) {
  soundStartSE(39);
  cameraPlayAnime(1581, 0x107C1800, 0, 0);
  cameraWaitSyncAnime(1);
  const s32 answer = fn_80087C64(&tbxKeyCodeState);
  soundStartSE(40);
  cameraPlayAnime(1581, 0x107D1800, 0, 0);
  cameraWaitSyncAnime(1);
  floorBattleEndTerminateScripts();
  tbxKeyCodeState.result = answer;
}

}  // extern "C"

// The symbol grid: its reader dnaKeyCodeCheck has no console address and the key-code
// built-in reaches it only after mapping its three sample items to species, so the grid lies
// where the one run of nine 16-bit symbols in the data holds species of the samples' range
// (153 to 287, the species the sample items stand for and the only codes that can be given).
// Turned into the machine's order; at zero every code answers 2.
VASK_DATA_SWAPPED(tbxKeyCodeGrid, 0, 18, 2);
VASK_DATA_MATCH(tbxKeyCodeGrid, "rows=9 record=2 align=2 0:2=153..287");
VASK_DATA_OPTIONAL(tbxKeyCodeGrid, "every key code answers 2 and the key-code room never opens");
