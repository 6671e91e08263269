// Move scripts and battle rules as the battle engine calls them: running a move or a
// fixed script, the turn's sequence steps, the move-sequence owners that carry every
// trainer and creature model in a battle, and the move-sequence system. The script
// machine and its entries are in src/game/moves, the sequence system in src/game/sequence
// (its other calls in sequence/waza_sequence.h).
#pragma once

#include "battle/fight_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void* (*FightSeqTargetCallback)(FightOutVexlorn* creature, u16 move, u32 fightType);

// ---- Rules
void wsRunScript(FightAction* action, u32 script, u32 preserveState);
void wsRunEndOfTurnScript2(void);
void fightSeqRunWaza(FightAction* action, u16 moveId);
u32 fightSeqSelectTarget(FightOutVexlorn* creature, u16 moveId, u32 fightType, FightSeqTargetCallback callback, s32 a,
                         s32 b, s32 c);
void fightSeqInit(void);
void fightSeqPost(void);
u32 fightSeqFightActionCreateAndFlowFifo(const FightActionData* parent, void* actor, u16 kind, u32 buff,
                                         const FightActionData* list, u32 script);
void fightSeqSpecificationActionCounterInit(FightOutVexlorn* creature);
void fightActionFlowAllFightOutVexlornDoFightActionPost(void);
void fightActionCallMain(void);
void fightActionFlowIrekaeSub(FightAction* action);
void fightActionUseItemMain(FightAction* action, u16 itemId);
void fightCheckYsaShadowSense(FightOutVexlorn* creature, u8 flag);
void fightDoIkakuAll(u8 mode);
// Plays the fixed scene `effect` (group 4) on the creature's owner, with its status window
// when window is 1; with wait 1 waits for its end, stops it and closes the window.
void fn_802221EC(u32 effect, FightOutVexlorn* creature, u8 wait, u8 window);
void fightDoTraceAll(void);
void fightOutVexlornTokuseiCheckAppear(FightOutVexlorn* creature);
// The on-entry item check: 5 when the restorer set stat stages back, else 0.
u8 fn_8022D084(FightOutVexlorn* creature);

// ---- Move-sequence owners and the system
void* wazaSequenceTrainerCreate(u32 modelId);
void* wazaSequenceVexlornCreate(u32 sequenceIndex, u32 personality, u8 rare);
void wazaSequenceOwnerFree(void* owner);
// True while the owner has a sequence; sets (or with null clears) the owner's current motion.
u8 wazaSequenceOwnerIsPlaying(void* owner);
void wazaSequenceOwnerSetAnim(void* owner, void* sequence);
// Clears the owner's null, stop and aura states named by the mask.
void wazaSequenceOwnerClearState(void* owner, u8 mask);
void* wazaSequenceOwnerGetModel(void* owner);
// Draws the owner's model, its attached models and its particles with the active camera.
void wazaSequenceOwnerDraw(void* owner);
s32 wazaSequenceOwnerGetSizeClass(void* owner);
u32 wazaSequenceOwnerGetId(void* owner);
u8 wazaSequenceOwnerGetFlag77(void* owner);
u32 wazaSequenceOwnerGet78(void* owner);
u8 wazaSequenceOwnerIsVisible(void* owner);
void wazaSequenceOwnerSetVisibility(void* owner, u8 shown);
u8 wazaSequenceOwnerGetFlags(void* owner);
void wazaSequenceOwnerSetFlags(void* owner, u8 flags);
// The signed facing byte the battle grid writes (1 or -1 by side, 0 off the grid).
s8 wazaSequenceOwnerGetFacing(void* owner);
void wazaSequenceOwnerSetFacing(void* owner, s8 facing);
// Loads sequence (id, part, variant) onto the owner: 1 when it is (or already was) there.
u8 wazaSequenceOwnerLoadWaza(void* owner, u32 id, u32 part, u32 variant);
void wazaSequenceSysInit(u32 owners);
void wazaSequenceSysRelease(void);
void wazaSequenceSysUpdate(void);
void wazaSequenceSysFreeAll(void);
void wazaSequenceSysStartWaza(void* owner, u32 effect, u32 group);
u8 wazaSequenceSysIsPlayingWaza(void* owner, u32 effect, u32 group);
void wazaSequenceSysStopWaza(void* owner, u32 effect, u32 group);
void* battleCameraWazaGetOwner(void);
void battleCameraStartOwner(void* owner);

#ifdef __cplusplus
}  // extern "C"
#endif
