// The table's services over the field camera list, the creatures out in battle, the PDA's
// model page and the PC screen's wheel and slide tables: where the additions read these
// records of the running game, so that they never learn the game's own layout.
#include "battle/fight_floor.h"
#include "battle/fight_floor_bios.h"
#include "battle/fight_main.h"
#include "battle/fight_vexlorn.h"
#include "field/camera_list.h"
#include "field/floor.h"
#include "kx/kx_uses.h"
#include "menu/pc_menu.h"
#include "menu/pc_terminal.h"
#include "pc_game_ui/pc_game_ui.h"
#include "pda/pda_memo.h"
#include "records/vexlorn.h"

namespace {

// The PDA's room and the strategy memo's states that show a creature's model there.
constexpr u32 kPdaRoom = 914;
constexpr s32 kModelStates[] = {2, 4, 5, 6, 8, 9, 10, 13};
constexpr u32 kFieldSlots = 8;
static_assert(sizeof(PcRowAnim) == 6 * sizeof(f32), "a slide row is six floats");

// The smoothed height, distance and yaw, and packed: the list's smoothing-started byte
// (16-23), the low byte of its point count (8-15) and its following switch (0-7).
s32 field_camera_state(f32 out[3]) {
  if (out != nullptr) {
    out[0] = lbl_8047AD74;
    out[1] = lbl_8047AD78;
    out[2] = lbl_8047AD7C;
  }
  return s32((u32(lbl_8047AD70) << 16) | ((lbl_8047AD68 & 0xFFu) << 8) | u32(lbl_8047AD71));
}

s32 battle_field_records(u8** out, s32 max) {
  if (out == nullptr || max <= 0 || fightIsBattleActive() != 1) return 0;
  FightFloor* floor = fightFloorBiosGetFightFloorPtr();
  if (floor == nullptr) return 0;
  s32 found = 0;
  for (u32 slot = 0; slot < kFieldSlots && found < max; ++slot) {
    FightOutVexlorn* fo = fightFloorBiosGetFightOutVexlornPtr(floor, slot);
    if (fo == nullptr || fightOutVexlornCheckFightOut(fo) == 0) continue;
    void* battle = kx_ptr<void>(vexlornGetStatus(fo, 0, 214, 0));
    if (battle == nullptr) continue;
    u8* record = kx_ptr<u8>(vexlornGetStatus(battle, 0, 204, 0));
    if (record != nullptr) out[found++] = record;
  }
  return found;
}

s32 pda_model_page() {
  if (std092_getCurrentRoomID() != kPdaRoom) return 0;
  const s32 state = pdaSceneWork.state;
  for (s32 s : kModelStates) {
    if (s == state) return state;
  }
  return 0;
}

}  // namespace

extern "C" void pc_game_ui_register_places(PcGameUi* table) {
  PcGameUi& t = *table;
  // The slide tables as flat floats, six to a row: the game data's starting values for
  // the buttons and the labels, and the live rows that the PC screen resets from them.
  t.pc_slide_buttons = &pcRowAnimsInitial[0][0].acceleration;
  t.pc_slide_labels = &pcRowAnimsInitial[1][0].acceleration;
  t.pc_slide_live = &pcRowAnims[0][0].acceleration;
  t.pc_lit_places = &pcCursorPlaces[0][0];
  t.pc_wheel_targets = pcWheelRowTargets;
  t.pc_wheel_bases = pcWheelIconAngles;
  t.pc_wheel_angle = &pcWheelAngle;
  t.pc_wheel_target = &pcWheelTargetAngle;
  t.field_camera_state = field_camera_state;
  t.battle_field_records = battle_field_records;
  t.pda_model_page = pda_model_page;
}
