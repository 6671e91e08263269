// Stand-ins of the console movie player (movie/thp_player.h): there is nothing to play.
// The boot sequence is apart (movie_boot.cpp), so that a test's fake player replaces this
// whole file.
#include "doredo/standin.h"
#include "movie/thp_player.h"

extern "C" {

VASK_STANDIN BOOL THPPlayerInit(void) { return TRUE; }
VASK_STANDIN BOOL THPPlayerOpen(const char*, BOOL) { return FALSE; }
VASK_STANDIN BOOL THPPlayerClose(void) { return FALSE; }
VASK_STANDIN void THPPlayerStop(void) {}
VASK_STANDIN BOOL THPPlayerPlay(void) { return FALSE; }
VASK_STANDIN BOOL THPPlayerPrepare(s32, u8, s32) { return FALSE; }
VASK_STANDIN BOOL THPPlayerSetBuffer(u8*) { return FALSE; }
VASK_STANDIN u32 THPPlayerCalcNeedMemory(void) { return 0; }
VASK_STANDIN BOOL THPPlayerGetVideoInfo(THPVideoInfo*) { return FALSE; }
VASK_STANDIN BOOL THPPlayerGetAudioInfo(THPAudioInfo*) { return FALSE; }
VASK_STANDIN s32 THPPlayerGetState(void) { return 0; }
VASK_STANDIN s32 THPPlayerGetFrame(void) { return -1; }
VASK_STANDIN void THPPlayerDrawDone(void) {}
VASK_STANDIN s32 THPPlayerDrawCurrentFrame(const GXRenderModeObj*, u32, u32, u32, u32) { return -1; }

VASK_STANDIN void movieGetStreamIds(SND_STREAMID* left, SND_STREAMID* right) {
  *left = 0xFFFFFFFFu;
  *right = 0xFFFFFFFFu;
}

}  // extern "C"
