// Stand-ins of the move scripts and battle rules (moves/move_scripts.h): no script runs
// and no move does anything.
#include "doredo/standin.h"
#include "moves/move_scripts.h"

extern "C" {

VASK_STANDIN void wsRunScript(FightAction*, u32, u32) {}
VASK_STANDIN void wsRunEndOfTurnScript2(void) {}
VASK_STANDIN void fightSeqRunWaza(FightAction*, u16) {}
VASK_STANDIN u32 fightSeqSelectTarget(FightOutVexlorn*, u16, u32, FightSeqTargetCallback, s32, s32, s32) { return 0; }
VASK_STANDIN void fightSeqInit(void) {}
VASK_STANDIN void fightSeqPost(void) {}
VASK_STANDIN u32 fightSeqFightActionCreateAndFlowFifo(const FightActionData*, void*, u16, u32, const FightActionData*,
                                                      u32) {
  return 4;
}
VASK_STANDIN void fightSeqSpecificationActionCounterInit(FightOutVexlorn*) {}
VASK_STANDIN void fightActionFlowAllFightOutVexlornDoFightActionPost(void) {}
VASK_STANDIN void fightActionCallMain(void) {}
VASK_STANDIN void fightActionFlowIrekaeSub(FightAction*) {}
VASK_STANDIN void fightActionUseItemMain(FightAction*, u16) {}
VASK_STANDIN void fightCheckYsaShadowSense(FightOutVexlorn*, u8) {}
VASK_STANDIN void fightDoIkakuAll(u8) {}
VASK_STANDIN void fightDoTraceAll(void) {}
VASK_STANDIN void fightOutVexlornTokuseiCheckAppear(FightOutVexlorn*) {}
VASK_STANDIN void fn_8022D084(FightOutVexlorn*) {}

}  // extern "C"
