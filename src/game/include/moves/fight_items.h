// Items used in battle as the rules class them: the class of an item by its parameter
// record, which chooses the item's script and which the trainer AI uses to choose an item.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// 1 item 19, 2 HP restoring, 3 curing, 4 critical, 5 stat raising, 6 guarding, 7 none of
// these or no parameter record.
u32 fightSeqGetItemType(u16 item);

#ifdef __cplusplus
}  // extern "C"
#endif
