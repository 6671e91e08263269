// Stand-ins of the handheld link (link/link.h, link/vexlconv.h): never connected, creature
// conversions that convert nothing, a key-code input screen that answers -1 (no code), and
// a handheld boot that fails at once (state 29).
#include "doredo/standin.h"
#include "link/link.h"
#include "link/vexlconv.h"

extern "C" {

VASK_STANDIN s32 fn_8008ABA0(s32) { return 0; }
VASK_STANDIN void fn_8008AC34(s32) {}
VASK_STANDIN s32 fn_80072A00(s32) { return -1; }
VASK_STANDIN s32 tbxCommandChangeVexlornEnd(s32) { return -1; }
VASK_STANDIN s32 fn_80087C64(TbxConvChannelState*) { return -1; }
VASK_STANDIN void vexlconvVexlornToTBX(const void*, u8*) {}
VASK_STANDIN void vexlconvVexlornFromTBX(void*, const u8*) {}
VASK_STANDIN void tbxCommandSetKeyState(s32, s32) {}
VASK_STANDIN void tbxBootPrepare(s32) {}
VASK_STANDIN s32 tbxBootRun(s32, u32*) { return 29; }
VASK_STANDIN void tbxBootWaitThread(void) {}

}  // extern "C"
