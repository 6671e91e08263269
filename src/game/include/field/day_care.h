// The day care's section of the save body as the save code initialises it. The field code
// owns it; until it lands its stand-in (src/game/standins/save_sections.cpp) does nothing.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

void sodateyaInit(void* section);

#ifdef __cplusplus
}  // extern "C"
#endif
