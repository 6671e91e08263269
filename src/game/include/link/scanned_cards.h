// The scanned cards' section of the save body as the save code initialises it. The link
// and card-reader features own it; until they land its stand-in
// (src/game/standins/save_sections.cpp) does nothing.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

void fn_80083CBC(void* section);

#ifdef __cplusplus
}  // extern "C"
#endif
