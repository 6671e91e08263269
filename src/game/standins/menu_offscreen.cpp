// Stand-ins of the menu system's off-screen picture (menu/menu.h): the menus never
// capture one, and have no texture for it.
#include "doredo/standin.h"
#include "menu/menu.h"

extern "C" {

VASK_STANDIN u8 menuOffScreenIsDoing(void) { return 0; }
VASK_STANDIN KXtextureHandle* menuOffScreenGetPtr(void) { return nullptr; }
VASK_STANDIN void menuCreateOffScreen(f32) {}
VASK_STANDIN void menuReleaseOffScreen(f32) {}
VASK_STANDIN void menuOffScreenRelease(void) {}

}  // extern "C"
