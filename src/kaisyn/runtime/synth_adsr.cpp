// The envelope generator: linear and decibel envelopes, stepped once per millisecond for
// pitch envelopes and once per envelope tick of the mixer for voice volumes.
#include "kaisyn/adsr.h"

#include <math.h>

extern "C" {

// Steps an ADSR_VARS through attack, decay, sustain and release. The caller fills in mode and
// data, calls adsrSetup, then calls adsrHandle once per step; when cnt runs out,
// salChangeADSRState picks the next phase. Levels are 16.16 with 0x7FFF0000 as full. DLS envelopes
// also keep currentIndex, a 16.16 position from 0 (silent) to 193 (loudest) that kaisynDecibelTab
// turns into a level. A result of 1 reports that the envelope has ended.
static u32 adsr_end(ADSR_VARS* adsr) {
  adsr->currentVolume = 0;
  return 1;
}

// A sustain level of zero ends the envelope here instead of holding silence.
static u32 enter_sustain_linear(ADSR_VARS* adsr) {
  if (adsr->data.linear.sLevel != 0) {
    adsr->state = ADSR_STATE_SUSTAIN;
    adsr->currentVolume = (s32)((u32)adsr->data.linear.sLevel << 16);
    adsr->currentDelta = 0;
    return 0;
  }
  return adsr_end(adsr);
}

static u32 enter_decay_linear(ADSR_VARS* adsr) {
  adsr->cnt = adsr->data.linear.dTime;
  if (adsr->cnt != 0) {
    adsr->state = ADSR_STATE_DECAY;
    adsr->currentVolume = 0x7FFF0000;
    // The division drops the remainder, and entering sustain then sets the exact level. With
    // sLevel 0x3FFF and dTime 100 the step is 0x40000000 / 100 = 10737418.
    adsr->currentDelta = -(s32)(((u32)(0x7FFF - adsr->data.linear.sLevel) << 16) / adsr->data.linear.dTime);
    return 0;
  }
  return enter_sustain_linear(adsr);
}

static u32 enter_sustain_dls(ADSR_VARS* adsr) {
  const u16 s = adsr->data.dls.sLevel;
  if (s != 0) {
    adsr->state = ADSR_STATE_SUSTAIN;
    adsr->currentIndex = (s32)((u32)s << 16);
    // The table runs from loud to quiet, opposite to the index: level 100 reads entry 93, and
    // levels of 193 or more read entry 0.
    adsr->currentVolume = (s32)((u32)kaisynDecibelTab[s > 193 ? 0 : 193 - s] << 16);
    adsr->currentDelta = 0;
    return 0;
  }
  return adsr_end(adsr);
}

static u32 enter_decay_dls(ADSR_VARS* adsr) {
  const u32 s = adsr->data.dls.sLevel > 193 ? 193 : adsr->data.dls.sLevel;
  // dTime is the time for the full 193 index range, so a shorter drop takes proportionally fewer
  // steps. With s = 96 and dTime = 1000 this gives 502 steps; with s = 193 it gives 0 and decay is
  // skipped.
  const u32 steps = ((((193 - s) << 16) / 193) * adsr->data.dls.dTime) >> 16;
  if (steps >= 1) {
    adsr->state = ADSR_STATE_DECAY;
    adsr->cnt = steps;
    adsr->currentVolume = 0x7FFF0000;
    adsr->currentIndex = 193 << 16;
    adsr->currentDelta = -(s32)(((193 - s) << 16) / steps);
    return 0;
  }
  return enter_sustain_dls(adsr);
}

// Phases of zero length fall through within one call, so a start without attack and decay lands
// directly in sustain.
u32 salChangeADSRState(ADSR_VARS* adsr) {
  if (adsr->mode == ADSR_MODE_LINEAR) {
    switch (adsr->state) {
      case ADSR_STATE_START:
        adsr->cnt = adsr->data.linear.aTime;
        if (adsr->cnt != 0) {
          adsr->state = ADSR_STATE_ATTACK;
          adsr->currentVolume = 0;
          adsr->currentDelta = (s32)(0x7FFF0000u / adsr->data.linear.aTime);
          return 0;
        }
        return enter_decay_linear(adsr);
      case ADSR_STATE_ATTACK: return enter_decay_linear(adsr);
      case ADSR_STATE_DECAY: return enter_sustain_linear(adsr);
      case ADSR_STATE_RELEASE: return adsr_end(adsr);
      default: return 0;
    }
  }
  if (adsr->mode == ADSR_MODE_DLS) {
    switch (adsr->state) {
      case ADSR_STATE_START:
        adsr->cnt = adsr->data.dls.aTime;
        if (adsr->cnt != 0) {
          adsr->state = ADSR_STATE_ATTACK;
          // A nonzero aMode ramps the index; zero ramps the volume and leaves currentIndex unset,
          // which is why adsrStartRelease derives it.
          if (adsr->data.dls.aMode != 0) {
            adsr->currentVolume = 0;
            adsr->currentIndex = 0;
            adsr->currentDelta = (s32)((193u << 16) / adsr->data.dls.aTime);
          } else {
            adsr->currentVolume = 0;
            adsr->currentDelta = (s32)(0x7FFF0000u / adsr->data.dls.aTime);
          }
          return 0;
        }
        return enter_decay_dls(adsr);
      case ADSR_STATE_ATTACK: return enter_decay_dls(adsr);
      case ADSR_STATE_DECAY: return enter_sustain_dls(adsr);
      case ADSR_STATE_RELEASE: return adsr_end(adsr);
      default: return 0;
    }
  }
  return 0;
}

u32 adsrSetup(ADSR_VARS* adsr) {
  adsr->state = ADSR_STATE_START;
  return salChangeADSRState(adsr);
}

// Reports the level before this step, plus 1/32 of the step's change as the delta (16 bits of
// fraction and 5 more).
u32 adsrHandle(ADSR_VARS* adsr, s16* adsr_start, s16* adsr_delta) {
  if (adsr->mode > ADSR_MODE_DLS || adsr->state == ADSR_STATE_SUSTAIN || adsr->state == ADSR_STATE_START) {
    *adsr_start = (s16)(adsr->currentVolume >> 16);
    *adsr_delta = 0;
    return 0;
  }
  const s32 old = adsr->currentVolume;
  s32 change;
  const bool linear_phase =
      adsr->mode == ADSR_MODE_LINEAR || (adsr->state == ADSR_STATE_ATTACK && adsr->data.dls.aMode == 0);
  if (linear_phase) {
    adsr->currentVolume += adsr->currentDelta;
    change = adsr->currentDelta;
  } else {
    adsr->currentIndex += adsr->currentDelta;
    // Adding 0x8000 rounds to the nearest index: 100.5 becomes 101 and reads entry 92.
    s32 i = 193 - ((adsr->currentIndex + 0x8000) >> 16);
    if (i < 0) i = 0;
    if (i > 193) i = 193;
    const s32 now = (s32)((u32)kaisynDecibelTab[i] << 16);
    change = now - old;
    adsr->currentVolume = now;
  }
  *adsr_start = (s16)(old >> 16);
  *adsr_delta = (s16)(change >= 0 ? (change >> 21) : -((-change) >> 21));
  if (adsr->cnt != 0 && --adsr->cnt == 0) {
    return salChangeADSRState(adsr);
  }
  return 0;
}

// Runs up to 15 steps and leaves the values of the last one run in the outputs.
u32 adsrHandleLowPrecision(ADSR_VARS* adsr, s16* adsr_start, s16* adsr_delta) {
  u32 result = 0;
  for (int i = 0; i < 15; ++i) {
    result = adsrHandle(adsr, adsr_start, adsr_delta);
    if (result == 1) {
      break;
    }
  }
  return result;
}

u32 adsrStartRelease(ADSR_VARS* adsr, u32 rtime) {
  if (adsr->mode == ADSR_MODE_LINEAR) {
    adsr->state = ADSR_STATE_RELEASE;
    adsr->cnt = rtime;
    if (rtime == 0) {
      // A count of 1 lets the next adsrHandle call finish the release; a count of 0 would hold the
      // phase forever.
      adsr->cnt = 1;
      adsr->currentDelta = 0;
      return 1;
    }
    adsr->currentDelta = -(adsr->currentVolume / (s32)rtime);
    return 0;
  }
  if (adsr->mode == ADSR_MODE_DLS) {
    if (adsr->state == ADSR_STATE_ATTACK && adsr->data.dls.aMode == 0) {
      // Shifting by 21 maps full volume to 1023, the last entry used in dspScale2IndexTab.
      u32 level = (u32)adsr->currentVolume >> 21;
      if (level > 1023) level = 1023;
      adsr->currentIndex = (s32)((u32)(193 - dspScale2IndexTab[level]) << 16);
    }
    adsr->state = ADSR_STATE_RELEASE;
    // 3088 << 12 equals 193 << 16, so rtime is the time from full level and is scaled by the
    // present index: index 100 with rtime 200 gives 103 steps. The 64-bit product avoids overflow.
    const u64 scaled = ((u64)(u32)adsr->currentIndex * rtime) / 3088u;
    adsr->cnt = (u32)(scaled >> 12);
    if (adsr->cnt == 0) {
      adsr->cnt = 1;
      adsr->currentIndex = 0;
      adsr->currentDelta = 0;
      return 1;
    }
    adsr->currentDelta = -(adsr->currentIndex / (s32)adsr->cnt);
    return 0;
  }
  return 0;
}

u32 adsrRelease(ADSR_VARS* adsr) {
  if (adsr->mode == ADSR_MODE_LINEAR) {
    return adsrStartRelease(adsr, adsr->data.linear.rTime);
  }
  if (adsr->mode == ADSR_MODE_DLS) {
    return adsrStartRelease(adsr, adsr->data.dls.rTime);
  }
  return 0;
}

// The exponent is in 16.16 time cents: 0 gives 1000, and 1200 * 65536 lower gives 500.
u32 adsrConvertTimeCents(s32 tc) { return (u32)(1000.0f * powf(2.0f, (f32)tc / (1200.0f * 65536.0f))); }

}  // extern "C"
