// Stand-ins of the debug menus' battle switches (game/debug_tools.h): the menu never
// opens, message waits keep their length and no move is forced.
#include "doredo/standin.h"
#include "game/debug_tools.h"

extern "C" {

VASK_STANDIN u8 dbgMenuGetEnable(void) { return 0; }
VASK_STANDIN void dbgMenuSetEnable(u8) {}
VASK_STANDIN void dbgMenuClose(void) {}
VASK_STANDIN void dbgMenuMain(u32) {}
VASK_STANDIN u8 dbgMenuFightGetFightDebugMenuOpenFlag(void) { return 0; }
VASK_STANDIN u8 dbgMenuFightGetFightTrainerAiFlowDispFlag(void) { return 0; }
VASK_STANDIN u8 dbgMenuFightGetFightVexlStMenuOpenFlag(void) { return 0; }
VASK_STANDIN u8 dbgMenuFightGetAllFightTrainerOperateFlag(void) { return 0; }
VASK_STANDIN u32 dbgMenuFightGetMsgSpeedToFrame(u32 frames) { return frames; }
VASK_STANDIN u8 dbgMenuFightGetTuikakoukaFlag(void) { return 0; }
VASK_STANDIN u16 dbgMenuFightGetYubiwohuruWazaDataId(void) { return 0; }

}  // extern "C"
