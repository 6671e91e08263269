// The battle branch of the debug menu: the battle debug settings that battles, move
// scripts and the trainer AI read every turn (their getters are game/debug_tools.h), their
// editor, and the editors of the loaded battle tables (AI data, the AI add/sub values,
// encounters). Every editor copies what it may change on entry: B puts it back, Start and a
// yes keep it. Nothing is saved.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The settings (one byte each but the forced move) with their start values.
extern u8 _tuikakouka_flag;
extern u8 fightDbgMsgSpeed;
extern u8 fightDbgMsgWaitKey;
extern u8 _all_fight_trainer_operate_flag;
extern u8 _fight_debug_menu_open_flag;
extern u8 _fight_trainer_ai_flow_disp_flag;
extern u8 _soubikakouka_flag;
extern u16 _yubiwohuru_waza_data_id;
extern u8 _fight_vexlorn_status_menu_open_flag;
// Percent of a battle message wait by message speed (0 to 9); the start speed keeps 100.
extern u8 fightDbgMsgPercent[10];

// The menus of the editors (menu-data table) and the window results they answer.
enum {
  DBG_FIGHT_MENU_SETTINGS = 14,
  DBG_FIGHT_MENU_AI_DATA = 134,
  DBG_FIGHT_MENU_ENCOUNT = 205,
  DBG_FIGHT_MENU_PART = 141,
  DBG_FIGHT_MENU_MOVE = 142,
  DBG_FIGHT_MENU_NUMBER = 2,
  DBG_FIGHT_MENU_YES_NO = 68,
  DBG_EDIT_CANCEL = -1,
  DBG_EDIT_KEEP = -2,
};

// Sub-menu headings: 1 (go on to the sub-menu); the battle-only ones -1 without a battle.
s32 dbgMenuFightMain(s32 index, s32 row);
s32 dbgMenuFightFightTrainerAiAddsubWaza(s32 index, s32 row);
s32 dbgMenuFightFightTrainerAiAddsubIrekae(s32 index, s32 row);
s32 dbgMenuFightStop(s32 index, s32 row);
s32 dbgMenuFightFightFloorEdit(s32 index, s32 row);
s32 dbgMenuFightFightFloorEditTenkou(s32 index, s32 row);
// Battle-only: end the running battle as timed out, lost (3) or won (2) by the host side,
// closing the debug menu (0); -1 without a battle.
s32 dbgMenuFightStopTimeOut(s32 index, s32 row);
s32 dbgMenuFightStopHostLose(s32 index, s32 row);
s32 dbgMenuFightStopHostWin(s32 index, s32 row);
// The add/sub windows as entries of the tree (combination, item, used move, defending
// creature, sending in, withdrawing).
s32 dbgMenuFightFightTrainerAiAddsubCombo(s32 index, s32 row);
s32 dbgMenuFightFightTrainerAiAddsubItem(s32 index, s32 row);
s32 dbgMenuFightFightTrainerAiAddsubWazaUsewaza(s32 index, s32 row);
s32 dbgMenuFightFightTrainerAiAddsubWazaDefvexlorn(s32 index, s32 row);
s32 dbgMenuFightFightTrainerAiAddsubIrekaeDasu(s32 index, s32 row);
s32 dbgMenuFightFightTrainerAiAddsubIrekaeModosu(s32 index, s32 row);

// A number field of a battle-table record: the number panel with the field's value, the
// answer lowered to the maximum, raised to the minimum and written; 1 when written.
s32 dbgMenuFightTrainerDataStatusInputDigit(u16 record, u16 field, u32 index, s32 maximum, s32 minimum);

// The settings editor (menu 14): -1 left with B (every setting as it was), 1 kept.
s32 dbgMenuFightFlagEdit(s32 index, s32 row);
// The AI data editor of one AI record (menu 134; record 0 is not edited): -1 or 1.
s32 dbgMenuFightTrainerAiEditSub(u16 aiId);
// The add/sub value windows (menus 135 to 140), each over the whole table: -1 or 1.
s32 dbgMenuTrainerAiEditModosu(s32 index, s32 row);
s32 dbgMenuTrainerAiEditDasu(s32 index, s32 row);
s32 dbgMenuTrainerAiEditDef(s32 index, s32 row);
s32 dbgMenuTrainerAiEditA(s32 index, s32 row);
s32 dbgMenuTrainerAiEditCombo(s32 index, s32 row);
s32 dbgMenuTrainerAiEditItem(s32 index, s32 row);
// Chooses any add/sub record by number and edits its value (-200 to 200), without revert.
s32 dbgMenuFightFightTrainerAiAddsubDataEdit(s32 index, s32 row);
// The encounter editor (menu 205; encounter 0 and numbers past the table are not edited).
s32 dbgMenuFightEncountEdit(u16 encountId);
// Chooses an encounter (0 asks again), edits it, and starts its battle on a thread of the
// room unless one runs: 0 started, -1 cancelled or a battle running.
s32 dbgMenuFightEncountStart(s32 index, s32 row);
// The encounter number the chooser starts from next time.
extern u16 fightDbgEncountLast;

// The choice of the running battle's side (host or enemy), trainer (0, 1) and creature
// (0 to 5), each battle-only and -1 when there is none; a chosen creature is edited at once.
typedef struct FightSide FightSide;
typedef struct FightTrainer FightTrainer;
typedef struct FightVexlorn FightVexlorn;
extern FightSide* fightDbgSelectedSide;
extern FightTrainer* fightDbgSelectedTrainer;
extern FightVexlorn* fightDbgSelectedVexlorn;
s32 dbgMenuFightFightSideSelectHost(s32 index, s32 row);
s32 dbgMenuFightFightSideSelectHostEnemy(s32 index, s32 row);
s32 dbgMenuFightFightTrainerSelect0(s32 index, s32 row);
s32 dbgMenuFightFightTrainerSelect1(s32 index, s32 row);
s32 dbgMenuFightFightVexlornSelect0(s32 index, s32 row);
s32 dbgMenuFightFightVexlornSelect1(s32 index, s32 row);
s32 dbgMenuFightFightVexlornSelect2(s32 index, s32 row);
s32 dbgMenuFightFightVexlornSelect3(s32 index, s32 row);
s32 dbgMenuFightFightVexlornSelect4(s32 index, s32 row);
s32 dbgMenuFightFightVexlornSelect5(s32 index, s32 row);
// The AI data editor of the chosen trainer's AI record (battle-only).
s32 dbgMenuFightFightTrainerAiDataEdit(s32 index, s32 row);
// The creature editor in battle mode on a battle creature of the chosen trainer: -1 for
// none, a missing record or a transformed creature on the field; a level that rose marks
// the battle creature (field 208).
s32 menuFightVexlornSelectSub(FightVexlorn* creature);

// The trainer creature part editor (menu 141; part 0 is not edited): each item the
// part's revision of one move type, 0 to 255; -1 or 1. Its chooser is battle-only.
s32 dbgMenuFightTrainerPartEditSub(u16 partId);
s32 dbgMenuFightFightTrainerVexlornPartDataEdit(s32 index, s32 row);
// The move editor (menu 142; moves 1 to 354 only): -1 or 1. Its chooser is battle-only.
s32 dbgMenuFightWazaEditSub(u16 move);
s32 dbgMenuFightWazaEdit(s32 index, s32 row);
// The trainer-data record kept by the chooser (clamped to the last record; 1, or -1 when
// cancelled), and its battle messages 0 to 3 shown and closed (-1 for a message id of 0).
extern u16 fightDbgTrainerDataKept;
s32 dbgMenuFightTrainerChoose(s32 index, s32 row);
s32 dbgMenuFightTrainerShowMessage(u32 n);
s32 dbgMenuFightTrainerMsg0(s32 index, s32 row);
s32 dbgMenuFightTrainerMsg1(s32 index, s32 row);
s32 dbgMenuFightTrainerMsg2(s32 index, s32 row);
s32 dbgMenuFightTrainerMsg3(s32 index, s32 row);

#ifdef __cplusplus
// The number panel's name lines: the message id of the name of the number under edit,
// 60259 for a number that names nothing (outside the routine's range or the table, or a
// record whose name id is 0).
#define DBG_FIGHT_NO_NAME 60259u
u32 dbgMenuFightGetInputDeviceNameSub(s32 number);
u32 _dbgMenuFightGetWazaDataIdSub(s32 number);
u32 _dbgMenuFightGetWazaTypeIdSub(s32 number);
u32 _dbgMenuFightGetFightKindDataIdSub(s32 number);
u32 dbgMenuFightGetFightTypeNameSub(s32 number);
u32 dbgMenuFightGetEncountNameSub(s32 number);
u32 _dbgMenuFightGetFightTrainerVexlornPartDataIdSub(s32 number);
// Fills message value slots 13, 14, 77 (the record's texts) and 47 (its value) for line 61785.
u32 _dbgMenuFightGetFightTrainerAiAddsubValueDataIdSub(s32 number);
u32 _dbgMenuFightGetZokuseiDataIdSub(s32 number);
u32 _dbgMenuFightGetFightFloorDataIdSub(s32 number);
u32 dbgMenuFightGetTrainerDataNameSub(s32 number);

}  // extern "C"
#endif
