// The item-use handlers that the item records name as their field or battle use
// (records/item_data.h) and the bag's use action calls: those that let the player choose a
// creature in the party menu, and those that depend on the place, the battle or the item's
// own kind. Each takes (item, out count) and answers 0 used (the bag takes the out count),
// 1 nothing happened or 2 used and the menus are left. Nothing is consumed on a refusal.
// Also the target of a use, the move-forget callback of move learning and the cologne
// action that a field script runs after the bag queued it.
#pragma once

#include "pelorin/types.h"
#include "records/vexlorn.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FightVexlorn FightVexlorn;

// Game data: the items whose successful use plays sound 1126 (others 1125).
extern u16 itemUseSoundItems[5];

// The creature of a party slot for the current use: in battle the trainer's battle creature
// and its record, else the bag's hero's party creature and no battle creature.
void itemUseGetTargetVexlorn(s32 slot, Vexlorn** creature, FightVexlorn** battle);

s32 menuUseItemRecovery(u16 item, s32* out);
s32 menuUseItemPPRecovery(u16 item, s32* out);
s32 menuUseItemWPointUp(u16 item, s32* out);
s32 menuUseItemAlldeathRcv(u16 item, s32* out);
s32 menuUseItemListLVUp(u16 item, s32* out);
s32 menuUseItemEvolution(u16 item, s32* out);
s32 menuUseItemCologn(u16 item, s32* out);

// Asked by move learning which move to forget: the slot, or -1 when none.
u32 cbForgetWazaSelect(Vexlorn* creature, u16 move, u32 argument);

// Game data: the battle stat items' messages, (log type, message id) in the order tried.
extern s32 itemBattleMessageList[7][2];

s32 itemFieldUseRecover(u16 item, s32* out);
s32 itemFieldUseParamItem(u16 item, s32* out);
s32 itemBattleUseApplyXItem(u16 item, s32* out);
s32 itemFieldUseTM(u16 item, s32* out);
s32 itemFieldUseCheckUsableList(u16 item, s32* out);
s32 itemFieldUsePlayTimeFlute(u16 item, s32* out);
s32 itemFieldUseBall(u16 item, s32* out);
s32 itemFieldUseReadEinFile(u16 item, s32* out);

// Script native 163: the cologne's effect on the creature of a party slot; always 1.
s32 std163_useCologne(u16 item, s32 slot);

#ifdef __cplusplus
}  // extern "C"
#endif
