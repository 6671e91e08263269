// The input method on Linux. SDL talks to the input method (Fcitx over D-Bus) itself and hands
// over compositions as text-editing events, but no candidate lists: the input method shows its
// own candidate window beside the text-input area. There is no window message to steer and
// no state to ask for.
#include "pc_ime_sys.h"

bool pc_ime_sys_install(SDL_Window*) { return false; }

void pc_ime_sys_own_ui(SDL_Window*, bool) {}

bool pc_ime_sys_status(bool*, int32_t*) { return false; }
