// Engine start and stop, and the registered hardware layer.
#include "kaisyn/hardware.h"
#include "kaisyn/synth.h"

namespace {

// Every member of the layer that stands in until a back end registers: nothing happens and
// every answer is zero.
template <typename R, typename... A>
R none(A...) {
  return R();
}

const SND_HARDWARE kNoHardware = {
    .init = none,
    .exit = none,
    .setMesgCallback = none,
    .disableIrq = none,
    .enableIrq = none,
    .initSamplePlayback = none,
    .start = none,
    .breakVoice = none,
    .keyOff = none,
    .off = none,
    .setPitch = none,
    .setVolume = none,
    .setADSR = none,
    .setSRCType = none,
    .setPolyPhaseFilter = none,
    .setPriority = none,
    .setStreamLoopPS = none,
    .setVirtualSampleLoopBuffer = none,
    .isActive = none,
    .getPos = none,
    .getVirtualSampleID = none,
    .getTimeOffset = none,
    .frameDone = none,
    .frq2Pitch = none,
    .disableHRTF = none,
    .activateStudio = none,
    .deactivateStudio = none,
    .setAUXProcessingCallbacks = none,
    .addInput = none,
    .removeInput = none,
    .initSampleMem = none,
    .exitSampleMem = none,
    .setSaveSampleCallback = none,
    .syncSampleMem = none,
    .transAddr = none,
    .initStream = none,
    .exitStream = none,
    .getStreamPlayBuffer = none,
    .flushStream = none,
    .decodeGroup = none,
    .insertSDir = none,
    .addSampleReference = none,
    .removeSampleReference = none,
    .getSample = none,
    .acquireSong = none,
    .releaseSong = none,
};

}  // namespace

extern "C" {

u8 sndActive;
const SND_HARDWARE* salHw = &kNoHardware;

void sndSetHardware(const SND_HARDWARE* hardware) { salHw = hardware != nullptr ? hardware : &kNoHardware; }

s32 sndInit(u8 voices, u8 music, u8 sfx, u8 studios, u32 flags, u32 aramSize) {
  sndActive = 0;
  if (salHw == &kNoHardware) return -1;
  synthInfo.voiceNum = voices > 64 ? 64 : voices;
  synthInfo.maxMusic = music;
  synthInfo.maxSFX = sfx;
  synthInfo.studioNum = studios > 8 ? 8 : studios;
  u32 frq = 32000;
  const s32 err = salHw->init(&frq, synthInfo.voiceNum, synthInfo.studioNum, flags);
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
    salHw->exit();
    return -1;
  }
  streamInit();
  vsInit();
  s3dInit(flags);
  sndActive = 1;
  return 0;
}

void sndQuit(void) {
  salHw->exit();
  dataExit();
  s3dExit();
  synthExit();
  sndActive = 0;
}

BOOL sndIsInstalled(void) { return sndActive; }

}  // extern "C"
