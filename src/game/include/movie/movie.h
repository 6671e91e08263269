// The boot sequence before the title (archive system, the first black screen, the
// progressive-scan question, the first sound archives) and the movie rooms: the two company
// logos, the attract demo, the staff roll and the opening. Everything runs on engine threads
// and waits by yielding.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FloorData FloorData;

// A movie's sound cue: at `frame`, start `first` and `second` (0: none).
typedef struct MovieCue {
  u16 frame;
  u16 first;
  u16 second;
} MovieCue;
extern const MovieCue movieOpeningCues[5];
extern const MovieCue movieAttractCues[33];

// The shared request of the sound-archive loads: four archive ids (0 none) and the number
// of loads still running.
typedef struct MovieSoundRequest {
  s32 ids[4];
  s32 pending;
} MovieSoundRequest;
extern MovieSoundRequest movieSoundRequest;
// 1 once the archive system is started; the progressive choice (-1 none, 0 interlaced,
// 1 progressive); the logo rooms' movie-done flag.
extern s32 movieBootLoaderFlag;
extern s32 movieProgressiveChoice;
extern u8 movieDoneFlag;

// The boot, once, from the game thread's entry.
void movieBootStart(void);
void bootWaitLogo(void);
// Console thread bodies: the archive system's start, and one sound-archive request.
void* movieBootLoaderMain(void* unused);
void* _menuSoundReadWaveThread(void* request);
// Yields for two seconds of game time.
void movieWait(void);
// The progressive-scan question: the chosen entry, or the highlighted one after ten seconds
// without a change.
s32 movieSelectProgressive(void);
// Loads the listed sound archives (0 ends the list) on a console thread; with `wait`, yields
// until every load so far has finished.
void movieLoadSoundArchives(s32 a, s32 b, s32 c, s32 d, u8 wait);
// One step of a movie's sound cues: at most one cue fires per call. `index` is the next cue.
void movieRunCue(const MovieCue* cues, u32 count, u32* index);

// After the last battle (previous room 118, flag 1142) the staff roll offers to save the
// cleared game; a refused or failed save leaves the body as it was.
void movieStaffrollSaveOffer(void);

// The movie rooms' handlers (start, main or wait, exit).
void movieYltStart(const FloorData* record, u32 owner);
void movieYltWait(const FloorData* record, u32 owner);
void movieYltExit(const FloorData* record, u32 owner);
void movieKxLogoStart(const FloorData* record, u32 owner);
void movieKxLogoWait(const FloorData* record, u32 owner);
void movieKxLogoExit(const FloorData* record, u32 owner);
void movieStartAttract(const FloorData* record, u32 owner);
void moviePlayAttract(const FloorData* record, u32 owner);
void movieExitAttract(const FloorData* record, u32 owner);
void staffrollStart(const FloorData* record, u32 owner);
void movieStaffrollMain(const FloorData* record, u32 owner);
void movieStaffrollExit(const FloorData* record, u32 owner);
void movieOpeningStart(const FloorData* record, u32 owner);
void movieOpeningPlay(const FloorData* record, u32 owner);
void movieOpeningExit(const FloorData* record, u32 owner);
void movieQuorvaneLogoInit(const FloorData* record, u32 owner);
void movieQuorvaneLogoMain(const FloorData* record, u32 owner);
void movieQuorvaneLogoExit(const FloorData* record, u32 owner);
void movieFightDemoInit(const FloorData* record, u32 owner);
void movieFightDemoMain(const FloorData* record, u32 owner);
void movieFightDemoExit(const FloorData* record, u32 owner);

#ifdef __cplusplus
}  // extern "C"
#endif
