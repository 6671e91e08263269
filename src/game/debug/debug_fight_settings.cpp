// The battle debug settings with their start values, the getters that battles, move
// scripts, the trainer AI and held items read every turn, and the message wait they shape.
// Kept apart from the editors so that a program reading the settings links nothing more.
#include "debug/debug_fight.h"

#include "game/debug_tools.h"
#include "kx/data_decl.h"
#include "kx/kx_input.h"
#include "kx/kx_thread.h"
#include "menu/win_msg.h"

extern "C" {

u8 _tuikakouka_flag;
u8 fightDbgMsgSpeed = 5;
u8 fightDbgMsgWaitKey;
u8 _all_fight_trainer_operate_flag;
u8 _fight_debug_menu_open_flag;
u8 _fight_trainer_ai_flow_disp_flag;
u8 _soubikakouka_flag;
u16 _yubiwohuru_waza_data_id;
u8 _fight_vexlorn_status_menu_open_flag;
u8 fightDbgMsgPercent[10] = {100, 20, 40, 60, 80, 100, 120, 140, 160, 200};

u8 dbgMenuFightGetTuikakoukaFlag(void) { return _tuikakouka_flag; }
u8 dbgMenuFightGetAllFightTrainerOperateFlag(void) { return _all_fight_trainer_operate_flag; }
u8 dbgMenuFightGetFightDebugMenuOpenFlag(void) { return _fight_debug_menu_open_flag; }
u8 dbgMenuFightGetFightTrainerAiFlowDispFlag(void) { return _fight_trainer_ai_flow_disp_flag; }
u8 dbgMenuFightGetSoubikoukaFlag(void) { return _soubikakouka_flag; }
u16 dbgMenuFightGetYubiwohuruWazaDataId(void) { return _yubiwohuru_waza_data_id; }
u8 dbgMenuFightGetFightVexlStMenuOpenFlag(void) { return _fight_vexlorn_status_menu_open_flag; }

u32 dbgMenuFightGetMsgSpeedToFrame(u32 frames) {
  if (winMsgCloseCheckFight() == 0) return frames;
  if (fightDbgMsgWaitKey == 1) {
    // Only a thread can wait for the key; elsewhere the wait keeps its length.
    if (KXthreadGetCurrentThread() == 0) return frames;
    while ((KXinputButtonsChanged(1) & fn_800F7BC4(1) & 0x0100) == 0) _threadSwitch();
    return 0;
  }
  const u32 percent = fightDbgMsgPercent[fightDbgMsgSpeed < 10 ? fightDbgMsgSpeed : 9];
  return u32(u64(frames) * percent / 100);
}

}  // extern "C"

// The AI's random score term starts as the disc's byte says, which lies where its getter
// loads it (the AI's target choice gives the getter's address).
VASK_DATA_PLAIN(_fight_vexlorn_status_menu_open_flag, 0, 1);
VASK_DATA_AT_CODE(_fight_vexlorn_status_menu_open_flag, dbgMenuFightGetFightVexlStMenuOpenFlag, "load", 0);
