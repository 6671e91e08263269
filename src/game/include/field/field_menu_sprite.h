// Showing or hiding the sprite of one item of a window, a service of the field's event
// tools that menus and scripts share.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct WindowWork WindowWork;

void fn_80103F74(WindowWork* window, s16 itemId, u8 on);

#ifdef __cplusplus
}  // extern "C"
#endif
