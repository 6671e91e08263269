// The console movie player (THP) and the sound streams of a movie's audio, which the
// engine's movie wrapper drives. The player is src/pelorin/thp; the boot sequence and the
// movie rooms that use the wrapper are movie/movie.h.
#pragma once

#include "kaisyn/kaisyn.h"
#include "pelorin/types.h"
#include "pelorin/vi.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct THPVideoInfo {
  u32 xSize;
  u32 ySize;
  u32 videoType;
} THPVideoInfo;

typedef struct THPAudioInfo {
  u32 sndChannels;
  u32 sndFrequency;
  u32 sndNumSamples;
  u32 sndNumTracks;
} THPAudioInfo;

BOOL THPPlayerInit(void);
BOOL THPPlayerOpen(const char* fileName, BOOL onMemory);
BOOL THPPlayerClose(void);
void THPPlayerStop(void);
BOOL THPPlayerPlay(void);
BOOL THPPlayerPrepare(s32 frame, u8 flag, s32 audioTrack);
BOOL THPPlayerSetBuffer(u8* buffer);
u32 THPPlayerCalcNeedMemory(void);
BOOL THPPlayerGetVideoInfo(THPVideoInfo* info);
BOOL THPPlayerGetAudioInfo(THPAudioInfo* info);
s32 THPPlayerGetState(void);  // 3 finished, 5 error
s32 THPPlayerGetFrame(void);
void THPPlayerDrawDone(void);
s32 THPPlayerDrawCurrentFrame(const GXRenderModeObj* rmode, u32 x, u32 y, u32 polygonW, u32 polygonH);

// The sound-engine streams that play the movie's audio; 0xFFFFFFFF when absent.
void movieGetStreamIds(SND_STREAMID* left, SND_STREAMID* right);

#ifdef __cplusplus
}  // extern "C"
#endif
