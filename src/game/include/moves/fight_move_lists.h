// Which moves the calling and copying moves may reach, and the small move predicates and
// collectors that the trainer AI's handlers reuse: the exclusion list of the game data,
// the moves a party could lend, the types a creature could change to, whether an item may
// be stolen, and a random opponent for moves aimed at random.
#pragma once

#include "battle/fight_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Game data: moves that may not be copied, then 0xFFFE, then moves that may not be called
// at random or borrowed, the whole list ended by 0xFFFF (host order).
extern u16 YubihuriNGTbl[24];

u8 fightSeqMonomaneNGCheck(u16 move);
u8 fightSeqRendouWazaCheck(u16 move);
u8 fn_8021901C(u16 move);
u8 fn_80219270(u16 move);
u8 fightSeqIsEncoreNgWazaDataId(u16 move);
u8 fightSeqCheckYubiwohuruWazaDataId(u16 move);
u32 fightSeqGetTemotiVexlornNekonoteWazaDataAry(FightTrainer* trainer, u16* buffer, u32 maximum,
                                                FightOutVexlorn* creature);
u32 fightAiCollectWazaTypes(FightOutVexlorn* creature, s32* out);
u8 fightAiCanStealItem(FightOutVexlorn* creature);
// A random creature in the fight other than the given one, on either side; shaped as the
// target choice's picker.
void* fightGetRandomOpponent(FightOutVexlorn* creature, u16 move, u32 fightType);

#ifdef __cplusplus
}  // extern "C"
#endif
