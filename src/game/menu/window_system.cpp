// The window system record and the active window's id, on their own: the engine's sprite
// and 2D layers ask for the active id without taking in the menu core.
#include "menu/window.h"

WindowSystemWork winSysWork;

extern "C" u32 windowGetActiveID(void) { return u32(winSysWork.activeID); }
