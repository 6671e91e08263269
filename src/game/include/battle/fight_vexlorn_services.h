// What the menus, the move scripts and the AI ask of a creature on the field beyond its
// fields: its conditions wherever their rows keep them (the creature record, the battle
// creature or the creature on the field), the menu records, the transform, the vanish and
// keep conditions, the mirror-move memory, the substitute and the rules that decide which
// move slots may be chosen and which move is forced.
#pragma once

#include "battle/fight_types.h"
#include "records/menu_vexlorn_status.h"

#ifdef __cplusplus
extern "C" {
#endif

// Game data: the condition ids that lock a creature into repeating a move, the no-attack
// flag ids, and the field ids a transform copies (creature record, creature on the field)
// and re-copies after a level-up. The data fill places them.
extern u16 lbl_80279C90[9];
extern u16 lbl_80279CA4[9];
extern u16 lbl_80279CB8[14];
extern u16 lbl_80279CD4[7];
extern u16 lbl_80279CE4[18];

// ---- Conditions routed by their rows' owner
void fightOutVexlornWriteVexlornJoutaiDataId(FightOutVexlorn* fo, u16 id, u16 user);
u32 fn_802025B8(FightOutVexlorn* fo, u16 id);
void fightOutVexlornSetVexlornJoutai08(FightOutVexlorn* fo, u16 id, u32 value);
u32 fightOutVexlornGetVexlornJoutai08(FightOutVexlorn* fo, u16 id);
void fightOutVexlornSetVexlornJoutai0C(FightOutVexlorn* fo, u16 id, u16 value);
u16 fightOutVexlornGetVexlornJoutai0C(FightOutVexlorn* fo, u16 id);
u32 fightOutVexlornGetJoutaiParam(FightOutVexlorn* fo, u16 id);
void fightOutVexlornSetVexlornJoutaiKaisuu(FightOutVexlorn* fo, u16 id, s32 n);
s32 fightOutVexlornGetKaisuuJoutaiDataId(FightOutVexlorn* fo, u16 id);
void fn_80201FDC(FightOutVexlorn* fo, u16 id, s32 n);
s32 fightOutVexlornGetNowKaisuuJoutaiDataId(FightOutVexlorn* fo, u16 id);
s32 fightOutVexlornGetVexlornJoutaiStack(FightOutVexlorn* fo, u16 id);
void fightOutVexlornCopyVexlornJoutai(FightOutVexlorn* dst, FightOutVexlorn* src, u16 id);
// Clearing a condition also clears the model state it shows (8: state 1, 7: state 2, 0: both).
void fightOutVexlornWriteJoutaiDataId(FightOutVexlorn* fo, u16 id);
void fightOutVexlornCureJoutaiInline(FightOutVexlorn* fo, u16 id);
void fightOutVexlornResetSeqStatus(FightOutVexlorn* fo, u16 id);
void fightVexlornWriteJoutaiDataId(FightVexlorn* bc, u16 id, s32 n);
u8 fightVexlornCheckWriteJoutaiDataId(FightVexlorn* bc, u16 id);

// ---- Menu records
// The creature's status window record: the current battle copy (with a copied appearance),
// the bars of the creature it was sent out as, the sex mark, and byte 22 (shown as active)
// cleared for the console-pad hero's creatures while battle selector 50 is set.
void fightOutVexlornToMenuVexlornStatus(FightOutVexlorn* fo, MenuVexlornStatus* dest);
void fightOutVexlornToMenuWazaStatus(FightOutVexlorn* fo, void* dest);
void fightVexlornToMenuLvupStatus(FightVexlorn* bc, u16* dest);

// ---- Enemy memory and mirror move
void fightOutVexlornAddFightOutVexlornEnemyDamage(FightOutVexlorn* self, FightOutVexlorn* other, u16 amount);
void fightOutVexlornSetOumuWazaDataId(FightOutVexlorn* fo, FightOutVexlorn* enemy, u16 move);
u32 fightOutVexlornGetFightOutVexlornEnemyOumuWazaDataIdAry(FightOutVexlorn* fo, u16* out);
void fightOutVexlornEnemyClearOumu(FightOutVexlorn* fo, FightOutVexlorn* enemy);

// ---- Transform
u8 fightOutVexlornUseHensinBuff(FightOutVexlorn* fo);
u8 fightOutVexlornIsUseHensinBuff(const FightOutVexlorn* fo);
void fightOutVexlornCopyHensinStatus(FightOutVexlorn* src, FightOutVexlorn* dst);
void fightOutVexlornSetHensinStatusAfterLevelUp(FightOutVexlorn* fo);
void fightOutVexlornSetHensinFightVexlornStatusId(FightOutVexlorn* fo, u32 id, u8 direction);
void fightOutVexlornSetHensinVexlornStatusId(FightOutVexlorn* fo, u32 id, u32 index, u8 direction);
// After an item changed a creature field: a transformed creature's copy takes it again.
void fightOutVexlornUpdateHensinStatus(FightOutVexlorn* fo, u32 field);

// ---- Vanish and keep conditions, no-attack flags
u16 fightOutVexlornIsJoutaiKie(FightOutVexlorn* fo);
// Whether fightOutVexlornIsJoutaiKie answers with no line written.
u8 fightOutVexlornIsJoutaiKieQuiet(FightOutVexlorn* fo);
void fightOutVexlornInitJoutaiKie(FightOutVexlorn* fo);
void fightOutVexlornInitJoutaiKeep(FightOutVexlorn* fo);
u8 fightOutVexlornCheckNoAttackFlag(FightOutVexlorn* fo);

// ---- Other values
void fightOutVexlornSetTokuseiDataId(FightOutVexlorn* fo, u16 ability);
// The type of the move the creature is using, 9 when none.
u16 fightOutVexlornGetWazaZokuseiDataId(FightOutVexlorn* fo);
// Its current and its maximum HP divided by n, at least 1; 0 for n = 0 or no creature.
u32 fightOutVexlornNowHpWaruValue(FightOutVexlorn* fo, u32 n);
u32 fightOutVexlornMaxHpWaruValue(FightOutVexlorn* fo, u32 n);
s32 fightOutVexlornGetTasteLike(FightOutVexlorn* fo, u16 taste);
u16 fightOutVexlornDoItemSoubi(FightOutVexlorn* fo, u16 itemId, u8 mode, u8 update);
u16 fightOutVexlornGetAllAbiCnt(const FightOutVexlorn* fo);
void fightOutVexlornCopyAllAbiCnt(FightOutVexlorn* dst, const FightOutVexlorn* src);
u32 fightOutVexlornGetSex(FightOutVexlorn* fo);
u8 fightOutVexlornIsHpMantan(FightOutVexlorn* fo);
// The held item's id (0 for none or while condition 61 holds) and whether current HP is at most maximum HP / n
// (false for n = 0).
u16 fightOutVexlornGetSoubiItemDataId(FightOutVexlorn* fo);
u8 fightOutVexlornIsNokoriHpFollowing(FightOutVexlorn* fo, u32 n);
// The shadow-creature marks and the memo entry (seen, or caught with 1) of the party
// record behind the creature.
void fightOutVexlornSetOnDarkVexlornFlag(FightOutVexlorn* fo, u8 alsoSecond);
void fightOutVexlornSetOnZukanFlag(FightOutVexlorn* fo, u8 caught);
// Whether the creature belongs to the hero of the console pad.
u8 fightOutVexlornIsTsHeroFightOutVexlorn(FightOutVexlorn* fo);
// Shows or hides the creature's model.
void fightOutVexlornSetVisibility(FightOutVexlorn* fo, u8 visible);
// The shadow-creature scenes, played step by step: the dark aura (kind 0 to 2, others the
// third look; withWindow 1 opens the status window as it starts) and the release scene
// (the waking and calming parts, the message `messageId` opened at step 1).
void fightOutVexlornDarkVexlornEffect(FightOutVexlorn* fo, u32 withWindow, u32 kind, u32 mode);
void fightOutVexlornDarkVexlornKaijoEffect(FightOutVexlorn* fo, u32 first, u32 second, u32 messageId, u32 mode);
// Presentation steps of a move (its row's variation and type functions, for the
// move script's `count`-th effect), a faint, a substitute and a trainer's call.
u32 fightWazaDoEffectFunc(u16 move, FightOutVexlorn* attacker, FightOutVexlorn* defender, u32 count);
void fightOutVexlornKizetuEffect(FightOutVexlorn* fo, u32 step);
u32 fightWazaWzxTypeFuncMigawari(u16 move, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex, u32 variation);
void fightTrainerWazaSeq57(FightTrainer* trainer, u32 step);
// The trainer model's reaction to a sensed shadow creature, step by step as the call.
void fightTrainerWazaSeq74(FightTrainer* trainer, u32 step);
// 1 when the creature has none of the major status conditions 3 to 8.
u8 fightOutVexlornIsJoutaiNormal(FightOutVexlorn* fo);
// Whether the battle creature met the creature on the field in this battle.
u8 fightOutVexlornCheckMeetEnemyFightVexlorn(FightOutVexlorn* fo, FightVexlorn* bc);
// Experience and levels of a battle creature: the effort values a defeated species gives,
// the experience the next level needs, and growing to a new experience total.
void fightVexlornGetEffortFromVexlorn(FightVexlorn* bc, u8 mode, u16 species);
u32 fightVexlornGetLevelToExp(FightVexlorn* bc);
void fightVexlornGrowBasisStatus(FightVexlorn* bc, u32 exp);
void fightOutVexlornSetJoutaiMigawariHp(FightOutVexlorn* fo, u32 hp);
u32 fightOutVexlornGetJoutaiMigawariHp(FightOutVexlorn* fo);
void fightOutVexlornGetRndStatus(FightOutVexlorn* fo, u32* outValue, u32* outTrainerValue);

// ---- Move selection
// Whether the creature's move in `slot` may be chosen: 0 yes, else the reason (1 disabled,
// 2 no repeat, 3 no power-0 moves, 4 sealed, 5 choice-locked, 6 no move or no PP).
u32 fightOutVexlornCheckCanOutOkWazaBanme(FightOutVexlorn* fo, u32 slot, u8 cure, u16* lockedMove);
u8 fightOutVexlornGetOutOkWazaBanmeAry(FightOutVexlorn* fo);
u8 fightOutVexlornCheckFightActionWazaSelect(FightOutVexlorn* fo, u8 make);
// Whether a creature out on the other side that holds the sealing condition knows the move.
u8 fightFloorCheckHuuinWazaFightOutVexlorn(void* floor, FightOutVexlorn* fo, u16 move);

#ifdef __cplusplus
}  // extern "C"
#endif
