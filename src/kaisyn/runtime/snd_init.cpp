// Engine start and stop.
#include "kaisyn/hw.h"
#include "kaisyn/synth.h"

extern "C" {

u8 sndActive;

s32 sndInit(u8 voices, u8 music, u8 sfx, u8 studios, u32 flags, u32 aramSize) {
  sndActive = 0;
  synthInfo.voiceNum = voices > 64 ? 64 : voices;
  synthInfo.maxMusic = music;
  synthInfo.maxSFX = sfx;
  synthInfo.studioNum = studios > 8 ? 8 : studios;
  u32 frq = 32000;
  const s32 err = hwInit(&frq, synthInfo.voiceNum, synthInfo.studioNum, flags);
  if (err != 0) return err;
  // The synth works in 5 ms frames of the mix rate; the hardware layer may already have
  // said how many samples that is.
  if (synthInfo.numSamples == 0) synthInfo.numSamples = 32000 * 5 / 1000;
  dataInitStack();
  dataInit(0, aramSize);
  seqInit();
  voiceAllocationRefused = 0;
  if (!synthInit(32000, synthInfo.voiceNum)) {
    dataExit();
    hwExit();
    return -1;
  }
  streamInit();
  vsInit();
  s3dInit(flags);
  sndActive = 1;
  return 0;
}

void sndQuit(void) {
  hwExit();
  dataExit();
  s3dExit();
  synthExit();
  sndActive = 0;
}

BOOL sndIsInstalled(void) { return sndActive; }

}  // extern "C"
