// The creature status screen (three pages, paging to the previous and next creature).
// Until it lands its entries are stand-ins (src/game/standins/story_menus.cpp) that return
// at once.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The paging callback: (current creature, 1 previous or 2 next) -> the creature to show.
typedef void* (*MenuStatusPaging)(void* current, s32 direction);

// The battle's status screen of a trainer's creature, and the field's.
void fn_80097E58(u32 trainer, void* creature, MenuStatusPaging paging, u32 navigation);
void fn_80097F08(void* creature, MenuStatusPaging paging, u32 navigation);

#ifdef __cplusplus
}  // extern "C"
#endif
