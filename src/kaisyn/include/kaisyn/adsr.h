// Envelope generator state, shared by the synth (pitch envelopes) and the mixer (the
// volume envelope of every hardware voice), and the volume conversion for the mixer.
#ifndef KAISYN_ADSR_H
#define KAISYN_ADSR_H

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define ADSR_MODE_LINEAR 0
#define ADSR_MODE_DLS 1

#define ADSR_STATE_START 0
#define ADSR_STATE_ATTACK 1
#define ADSR_STATE_DECAY 2
#define ADSR_STATE_SUSTAIN 3
#define ADSR_STATE_RELEASE 4

typedef struct ADSR_VARS {
  u8 mode;
  u8 state;
  u32 cnt;
  s32 currentVolume;
  s32 currentIndex;
  s32 currentDelta;
  union {
    struct {
      u32 aTime;
      u32 dTime;
      u16 sLevel;
      u32 rTime;
    } linear;
    struct {
      u32 aTime;
      u32 dTime;
      u16 sLevel;
      u32 rTime;
      u16 cutOff;
      u8 aMode;
    } dls;
  } data;
} ADSR_VARS;
typedef ADSR_VARS AdsrVars;

// Envelope tables as the macros store them.
typedef struct ADSR_INFO {
  s32 atime;
  s32 dtime;
  u16 slevel;
  u16 rtime;
  s32 ascale;
  s32 dscale;
} ADSR_INFO;

// Per-voice gains that hwSetVolume hands the mixer.
typedef struct SAL_VOLINFO {
  f32 volL, volR, volS;
  f32 volAuxAL, volAuxAR, volAuxAS;
  f32 volAuxBL, volAuxBR, volAuxBS;
  f32 volRearL, volRearR;
} SAL_VOLINFO;

typedef struct SAL_PANINFO {
  u32 pan_i, pan_im, span_i, span_im, rpan_i, rpan_im;
  f32 pan_f, pan_fm, span_f, span_fm, rpan_f, rpan_fm;
} SAL_PANINFO;

u32 adsrSetup(ADSR_VARS* adsr);
u32 salChangeADSRState(ADSR_VARS* adsr);
u32 adsrHandle(ADSR_VARS* adsr, s16* adsr_start, s16* adsr_delta);
u32 adsrHandleLowPrecision(ADSR_VARS* adsr, s16* adsr_start, s16* adsr_delta);
u32 adsrStartRelease(ADSR_VARS* adsr, u32 rtime);
u32 adsrRelease(ADSR_VARS* adsr);
u32 adsrConvertTimeCents(s32 tc);

// 194 levels on the half-decibel scale (0 = full, 32767) and the level-to-index map.
extern const u16 kaisynDecibelTab[194];
extern const u8 dspScale2IndexTab[1024];

u32 salCalcVolume(u8 voltab_index, SAL_VOLINFO* vi, f32 vol, u32 pan, u32 span, f32 auxa, f32 auxb, u32 itd, u32 dpl2);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // KAISYN_ADSR_H
