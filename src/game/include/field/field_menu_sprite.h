// Showing or hiding a window's item sprites by key, a small field record that menus and
// scripts share (src/game/field/field_records.cpp).
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct WindowWork WindowWork;

// Every item sprite of the window whose key is `itemId`; a null window does nothing.
void fn_80103F74(WindowWork* window, s16 itemId, u8 on);

#ifdef __cplusplus
}  // extern "C"
#endif
