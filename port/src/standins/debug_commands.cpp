// Stand-ins of the debug command interpreter and its keys (pc_debug.h): the toolkit is
// off, so no command runs, no key acts and the game is never paused.
#include "doredo/standin.h"
#include "pc_debug.h"

extern "C" {

VASK_STANDIN void pc_debug_set_build_stamp(const char*) {}
VASK_STANDIN void pc_debug_sound_group_pushed(unsigned) {}
VASK_STANDIN void (*pc_debug_audio_pause)(int) = nullptr;
VASK_STANDIN void pc_debug_room_entered(uint32_t) {}
VASK_STANDIN void pc_debug_frame(uint32_t) {}
VASK_STANDIN void pc_debug_hotkeys(void) {}
VASK_STANDIN void pc_debug_pause_point(void (*)(void), void (*)(void), volatile int*) {}

}  // extern "C"
