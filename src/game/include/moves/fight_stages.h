// Reading the stat-change codes of moves and items: the stage delta of a code byte and the
// creature field of a stat kind. The stage opcodes and the trainer AI read them alike.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

s32 fightSeqCondChgActParaIdToValue(u8 code);
u32 fightSeqCondChgActTypeToVexlornStatusId(u32 kind);

#ifdef __cplusplus
}  // extern "C"
#endif
