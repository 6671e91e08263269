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
// The status screen with a navigation that keeps its own state: (current creature,
// 1 previous or 2 next, state) -> the creature to show. Stand-in
// (src/game/standins/status_screen_navigation.cpp) until the status screen lands.
typedef void* (*MenuStatusNavigate)(void* current, s32 direction, void* state);
void fn_80097D94(void* creature, MenuStatusNavigate navigate, void* state);

#ifdef __cplusplus
}  // extern "C"
#endif
