// Which kind of sound a mixer voice carries, for the sound split's per-voice gain.
#include "kaisyn/synth.h"
#include "pc_audio.h"

extern "C" int pc_kaisyn_voice_class(uint32_t voice) {
  if (synthVoice == nullptr || voice >= synthInfo.voiceNum) return 0;
  const SYNTH_VOICE& sv = synthVoice[voice];
  if (sv.block != 0) return 2;
  if (sv.fxFlag != 0) return 1;
  return 0;
}
