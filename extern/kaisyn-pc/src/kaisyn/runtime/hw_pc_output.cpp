// The output configuration and the pull renderer: callers ask for any number of frames;
// the engine always advances in whole 5 ms ticks and keeps at most one partly read cycle.
#include <cstring>

#include "hw_pc_internal.h"
#include "kaisyn/synth.h"

namespace {
// Produces sound in 5 ms cycles and hands it out in pieces of whatever size the caller asks for.
// sndPCRender copies from the cycle buffer until it is used up, then runs the control callback to
// fill it again and shows the new cycle to the output callback. Configuration and lock functions
// can change only while the engine is inactive; salPCResetOutput copies the configuration into the
// render info, from which the renderer takes its rate and channels.
SND_PC_CONFIG config = {32000, 2};
SND_PC_RENDER_INFO info = {};
s16 cycle[KAISYN_PC_MAX_FRAMES * KAISYN_PC_MAX_CHANNELS];
u32 cycleFrames = 0;
u32 cycleRead = 0;
SND_PC_CONTROL_CALLBACK controlCallback = nullptr;
SND_PC_OUTPUT_CALLBACK outputCallback = nullptr;
SND_PC_SYNC_FUNC externalEnter = nullptr;
SND_PC_SYNC_FUNC externalLeave = nullptr;

// Frames due by millisecond t, rounded up. At 44100 Hz, t = 5 gives 221 (from 220.5) and t = 10
// gives 441, so the first two cycles hold 221 and 220 frames.
u64 frame_end(u32 rate, u64 t) { return u64{rate} * (t / 1000) + (u64{rate} * (t % 1000) + 999) / 1000; }
}  // namespace

extern "C" {

bool sndPCConfigure(const SND_PC_CONFIG* requested) {
  if (requested == nullptr || sndActive) return false;
  if (requested->mixRate < 8000 || requested->mixRate > 96000) return false;
  const u32 ch = requested->channels;
  if (ch != 2 && ch != 4 && ch != 6 && ch != 8) return false;
  config = *requested;
  return true;
}

uint32_t salPCMixRate(void) { return config.mixRate; }
uint32_t salPCChannels(void) { return config.channels; }

bool sndPCSetSynchronization(SND_PC_SYNC_FUNC enter, SND_PC_SYNC_FUNC leave) {
  if (sndActive) return false;
  // Both or neither: enter and leave are tested separately, so a lone one would pair an external
  // lock with the internal unlock.
  if ((enter == nullptr) != (leave == nullptr)) return false;
  externalEnter = enter;
  externalLeave = leave;
  return true;
}

// False tells the caller that no external lock is installed and that it must use its own mutex.
bool salPCExternalEnter(void) {
  if (externalEnter == nullptr) return false;
  externalEnter();
  return true;
}

bool salPCExternalLeave(void) {
  if (externalLeave == nullptr) return false;
  externalLeave();
  return true;
}

void sndPCSetOutputCallback(SND_PC_OUTPUT_CALLBACK callback) {
  hwIRQEnterCritical();
  outputCallback = callback;
  hwIRQLeaveCritical();
}

void salPCResetOutput(SND_PC_CONTROL_CALLBACK callback) {
  info = SND_PC_RENDER_INFO{};
  info.mixRate = config.mixRate;
  info.channels = config.channels;
  last_rnd = 1;
  cycleFrames = cycleRead = 0;
  controlCallback = callback;
  std::memset(cycle, 0, sizeof(cycle));
}

void* salAiGetDest(void) { return cycle; }
bool salStartAi(void) { return true; }

void salExitAi(void) {
  controlCallback = nullptr;
  outputCallback = nullptr;
  cycleFrames = cycleRead = 0;
}

bool sndPCRender(int16_t* output, uint64_t frames) {
  if (!sndActive) return false;
  if (output == nullptr && frames != 0) return false;
  const u32 channels = info.channels != 0 ? info.channels : config.channels;
  // Keeps the byte and sample products below from wrapping in 64 bits.
  if (frames > UINT64_MAX / (u64{channels} * 2)) return false;
  hwIRQEnterCritical();
  const u32 rate = info.mixRate;
  while (frames > 0) {
    if (cycleRead == cycleFrames) {
      const u64 t = info.controlTicks;
      // Measured from the running total rather than per cycle, so the rounding of single cycles
      // never adds up.
      const u64 end = frame_end(rate, t + 5);
      cycleFrames = static_cast<u32>(end - info.renderedFrames);
      cycleRead = 0;
      salPCBeginCycle(t);
      if (controlCallback != nullptr) {
        controlCallback();
      } else {
        std::memset(cycle, 0, sizeof(cycle));
      }
      if (outputCallback != nullptr) outputCallback(cycle, cycleFrames, rate, channels);
      info.controlTicks += 5;
      info.renderedFrames = end;
    }
    // What is left of the cycle stays for the next call, which reads on from cycleRead.
    const u64 take = frames < u64{cycleFrames - cycleRead} ? frames : u64{cycleFrames - cycleRead};
    std::memcpy(output, cycle + static_cast<size_t>(cycleRead) * channels, take * channels * 2);
    output += take * channels;
    frames -= take;
    cycleRead += static_cast<u32>(take);
    info.outputFrames += take;
  }
  hwIRQLeaveCritical();
  return true;
}

SND_PC_RENDER_INFO sndPCGetRenderInfo(void) {
  hwIRQEnterCritical();
  SND_PC_RENDER_INFO copy = info;
  hwIRQLeaveCritical();
  return copy;
}

}  // extern "C"
