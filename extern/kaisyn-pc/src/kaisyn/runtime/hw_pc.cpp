// The software mixer: what the console's sound chip did, once per 5 ms cycle. Every
// active voice is read from sample memory at its pitch, shaped by its envelope, delayed
// per ear, ramped to its nine bus volumes and mixed into its studio's buses; the aux
// buses run through their effects at the console's 32 kHz; the master studio becomes the
// interleaved 16-bit output.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hw_pc_internal.h"
#include "hw_pc_kernels.h"
#include "kaisyn/synth.h"

namespace {

using kaisyn_pc::add_into;
using kaisyn_pc::build_polyphase_table;
using kaisyn_pc::filter_run;
using kaisyn_pc::filter_sample;
using kaisyn_pc::mix_many;
using kaisyn_pc::narrow16;
using kaisyn_pc::pitch_steps;

constexpr int kChannels = 11;  // main L R S, aux A L R S, aux B L R S, rear L R
constexpr u32 kMaxFrames = KAISYN_PC_MAX_FRAMES;
constexpr u32 kDepopFrames = 1024;
// Input samples an ADPCM voice may have read ahead for one cycle.
constexpr u32 kAheadMax = 1024;

struct VoiceResamplerState {
  KaisynPCMReader reader;
  // Samples read for this cycle before the voices run (see read_ahead), all from the
  // sample, none past its end; the reader as it stood before them.
  s16 ahead[kAheadMax];
  u32 aheadCount;
  u32 aheadNext;
  KaisynPCMReader aheadFrom;
  u32 phase;
  // The last 32 input samples twice over, so that the filter reads them contiguously.
  s16 history[64];
  u32 historyIndex;
  u8 tail;
  s16 itdHistory[128];
  u32 itdIndex;
  u32 itdDelay[2];
};

u64 cycleTick = 0;
u32 segmentOffset[6];
u64 prevCycleTick = 0;
u32 prevCycleFrames = 0;

VoiceResamplerState voiceResampler[KAISYN_PC_MAX_VOICES];
s32 voiceDecodeBuf[kMaxFrames];
s32 itdOutput[2][kMaxFrames];
s32 envRamp[kMaxFrames];
s32 gainRamp[kMaxFrames];
// One segment's input samples after the 32 of history, and each output frame's window
// start and phase in it; room for up to eight input samples per output frame.
constexpr u32 kLinearCapacity = 32 + 8 * kMaxFrames;
s16 linearHistory[kLinearCapacity];
u32 windowAt[kMaxFrames];
u32 phaseAt[kMaxFrames];
s32 mixBufferL[kMaxFrames];
s32 mixBufferR[kMaxFrames];
s32 mixBufferRear[2][kMaxFrames];
s32 rearMain[KAISYN_PC_MAX_STUDIOS][2][2][kMaxFrames];
s32 depop[KAISYN_PC_MAX_STUDIOS][kChannels][kDepopFrames];
s32 effectHistory[KAISYN_PC_MAX_STUDIOS][2][2][3][32];  // bus, direction, channel
s32 studioHistory[KAISYN_PC_MAX_STUDIOS][KAISYN_PC_MAX_INPUTS][5][2];
s32 auxScratch[3][kMaxFrames];
s32 convertScratch[5][kMaxFrames];
s32 lastContribution[KAISYN_PC_MAX_VOICES][kChannels];
u32 depopCursor = 0;
// Frames of each studio's ring still to be swept before all of it is zero again: a voice's
// fade is written anywhere in the ring, and one whole turn of the cursor clears it. While
// it is zero, the cycle has no fade to add or clear.
u32 depopLive[KAISYN_PC_MAX_STUDIOS];
u32 renderOffset = 0;

SND_PC_VOICE_GAIN voiceGain = nullptr;

int env_switch(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && v[0] != '\0';
}

bool no_reverb() {
  static const bool value = env_switch("VASK_NO_REVERB");
  return value;
}
bool no_surround_fold() {
  static const bool value = env_switch("VASK_NO_SURROUND_FOLD");
  return value;
}

u64 frame_at(u32 rate, u64 ms) { return u64{rate} * (ms / 1000) + (u64{rate} * (ms % 1000) + 999) / 1000; }

// Division truncating towards zero by a fixed divisor of at most 2^9, through a 36-bit
// reciprocal: exact for every |numerator| below 2^26, which covers the volume ramps
// (16-bit volume steps times at most 480 frames) and the envelope ramps.
struct TruncDiv {
  u64 reciprocal;
  explicit TruncDiv(u32 divisor) : reciprocal(((u64{1} << 36) + divisor - 1) / divisor) {}
  s32 operator()(s32 num) const {
    const u64 mag = static_cast<u64>(num < 0 ? -s64{num} : s64{num});
    const s32 q = static_cast<s32>((mag * reciprocal) >> 36);
    return num < 0 ? -q : q;
  }
};

u32 voice_index(const DSPvoice* v) { return static_cast<u32>(v - dspVoice); }

__attribute__((format(printf, 1, 2))) void log_time_line(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
}

// The destination of each contribution channel this cycle, or null.
void channel_buffers(u32 studio, s32* out[kChannels]) {
  DSPstudioinfo& st = dspStudio[studio];
  for (int c = 0; c < 3; ++c) {
    out[c] = st.main[salFrame] + c * kMaxFrames;
    out[3 + c] = st.auxA[salAuxFrame] + c * kMaxFrames;
    out[6 + c] = st.auxB[salAuxFrame] + c * kMaxFrames;
  }
  const bool rear = salPCChannels() > 2;
  out[9] = rear ? rearMain[studio][salFrame][0] : nullptr;
  out[10] = rear ? rearMain[studio][salFrame][1] : nullptr;
}

void retire_contribution(DSPvoice* v) {
  const u32 idx = voice_index(v);
  if (idx >= KAISYN_PC_MAX_VOICES) return;
  const u32 rate = salPCMixRate();
  const s32 frames = static_cast<s32>((rate + 199) / 200);
  const u32 studio = v->studio < KAISYN_PC_MAX_STUDIOS ? v->studio : 0;
  s32(*ring)[kDepopFrames] = depop[studio];
  depopLive[studio] = kDepopFrames + kMaxFrames;
  for (int c = 0; c < kChannels; ++c) {
    const s32 last = lastContribution[idx][c];
    if (last == 0) continue;
    for (s32 f = 0; f < frames; ++f) {
      ring[c][(depopCursor + renderOffset + static_cast<u32>(f)) % kDepopFrames] +=
          static_cast<s32>(s64{last} * (frames - f - 1) / frames);
    }
    lastContribution[idx][c] = 0;
  }
}

void end_voice(DSPvoice* v, const char* why, int message) {
  voiceEndWhy = why;
  if (message >= 0) salSynthSendMessage(v, static_cast<u32>(message));
  if (v->state != 0) {
    voiceEndWhy = why;
    salDeactivateVoice(v);
  }
}

// The nine front channels' volumes as members, so that a channel's volume is one load.
constexpr u16 DSPvoice::*kLastVolume[9] = {&DSPvoice::lastVolL,  &DSPvoice::lastVolR,  &DSPvoice::lastVolS,
                                           &DSPvoice::lastVolLa, &DSPvoice::lastVolRa, &DSPvoice::lastVolSa,
                                           &DSPvoice::lastVolLb, &DSPvoice::lastVolRb, &DSPvoice::lastVolSb};
constexpr u16 DSPvoice::*kTargetVolume[9] = {&DSPvoice::volL,  &DSPvoice::volR,  &DSPvoice::volS,
                                             &DSPvoice::volLa, &DSPvoice::volRa, &DSPvoice::volSa,
                                             &DSPvoice::volLb, &DSPvoice::volRb, &DSPvoice::volSb};

inline u16* last_volumes(DSPvoice* v, int c) { return c < 9 ? &(v->*kLastVolume[c]) : &v->lastVolRear[c - 9]; }
inline u16 target_volume(const DSPvoice* v, int c) { return c < 9 ? v->*kTargetVolume[c] : v->volRear[c - 9]; }

u32 itd_target(const DSPvoice* v, int ear) {
  if ((v->flags & DSP_FLAG_ITD) == 0) return 0;
  u32 shift = ear == 0 ? v->itdShiftL : v->itdShiftR;
  if (shift > 32) shift = 32;
  return static_cast<u32>(u64{shift} * salPCMixRate() * 256 / 125);
}

void adopt_targets(DSPvoice* v, VoiceResamplerState* rs) {
  for (int c = 0; c < kChannels; ++c) *last_volumes(v, c) = target_volume(v, c);
  if (rs != nullptr) {
    rs->itdDelay[0] = itd_target(v, 0);
    rs->itdDelay[1] = itd_target(v, 1);
  }
}

u32 resampler_length(u16 type) { return type == 2 ? 1 : type == 1 ? 2 : 32; }

// Where the voice's reader stands for what the voice has taken: the read-ahead moved the
// reader on, and a read at a loop end wraps it only when that read happens.
u32 consumed_position(const VoiceResamplerState& rs, const SAMPLE_INFO& smp) {
  if (rs.aheadNext >= rs.aheadCount) return rs.reader.position;
  const u32 from = rs.aheadFrom.position;
  const u32 taken = rs.aheadNext;
  const bool looped = smp.loopLength != 0;
  const u32 end = looped ? smp.loop + smp.loopLength : smp.length;
  const u32 first = from >= end ? 0 : end - from;
  if (taken <= first || !looped) return from + taken;
  return smp.loop + (taken - first - 1) % smp.loopLength + 1;
}

// Before the voices of a studio run: the ADPCM and PCM voices from sample memory read the
// input samples their five segments will take at the pitches they will have, all voices
// together so that their decodes overlap (and a voice's cycle can be resampled at once). A voice that takes fewer (it ends, its pitch
// changes) has its reader put back in settle_read_ahead.
void read_ahead(DSPstudioinfo& st) {
  static KaisynPCReadRun runs[KAISYN_PC_MAX_VOICES];
  static u32 lives[KAISYN_PC_MAX_VOICES];
  u32 n = 0;
  for (DSPvoice* v = st.voiceRoot; v != nullptr && n < KAISYN_PC_MAX_VOICES; v = v->next) {
    const u32 idx = voice_index(v);
    if (idx >= KAISYN_PC_MAX_VOICES || v->state != 2 || v->postBreak || (v->changed[0] & DSP_CHG_BREAK)) continue;
    const SAMPLE_INFO& smp = v->smp_info;
    if (smp.addr == nullptr || (smp.compType != KAISYN_SMP_ADPCM && smp.compType != KAISYN_SMP_ADPCM_FRAMES &&
                                smp.compType != KAISYN_SMP_PCM16 && smp.compType != KAISYN_SMP_PCM8)) {
      continue;
    }
    VoiceResamplerState& rs = voiceResampler[idx];
    if (rs.reader.ended || rs.aheadCount != 0) continue;
    // As process_voice and render_segment will step: the pitch of each segment, and the
    // inputs its frames pass.
    u32 pitch = v->playInfo.pitch;
    u32 phase = rs.phase;
    u64 need = 0;
    for (u32 i = 0; i < 5; ++i) {
      if (v->changed[i] & DSP_CHG_PITCH) pitch = v->pitch[i];
      const u32 p = v->srcTypeSelect == 2 ? 0x10000 : pitch != 0 ? pitch : v->pitch[0];
      if (p == 0) continue;
      const u64 total = phase + u64{segmentOffset[i + 1] - segmentOffset[i]} * p;
      need += total >> 16;
      phase = static_cast<u32>(total & 0xFFFF);
    }
    if (smp.loopLength == 0) {
      const u32 left = smp.length > rs.reader.position ? smp.length - rs.reader.position : 0;
      if (need > left) need = left;
    }
    if (need > kAheadMax) need = kAheadMax;
    if (need == 0) continue;
    rs.aheadFrom = rs.reader;
    rs.aheadCount = static_cast<u32>(need);
    rs.aheadNext = 0;
    runs[n] = KaisynPCReadRun{&rs.reader, &v->smp_info, v->streamLoopPS, rs.ahead, rs.aheadCount, &lives[n]};
    ++n;
  }
  salPCReadSampleRuns(n, runs);
}

// After the cycle: a voice that took fewer samples than it read ahead gets its reader as
// if it had read only those.
void settle_read_ahead() {
  static s16 scratch[kAheadMax];
  for (VoiceResamplerState& rs : voiceResampler) {
    if (rs.aheadCount == 0) continue;
    if (rs.aheadNext < rs.aheadCount) {
      const DSPvoice* v = &dspVoice[&rs - voiceResampler];
      rs.reader = rs.aheadFrom;
      (void)salPCReadSamples(&rs.reader, &v->smp_info, v->streamLoopPS, scratch, rs.aheadNext);
    }
    rs.aheadCount = rs.aheadNext = 0;
  }
}

// The voice's next input sample; a virtual sample moves into its loop buffer when its
// cursor reaches the end of the first pass.
s16 next_input_sample(DSPvoice* v, VoiceResamplerState& rs, SAMPLE_INFO& smp) {
  if (rs.aheadNext < rs.aheadCount) return rs.ahead[rs.aheadNext++];
  if (smp.compType == 5 && !v->vSampleInfo.inLoopBuffer && rs.reader.position >= smp.loop + smp.loopLength &&
      v->vSampleInfo.loopBufferAddr != nullptr) {
    v->vSampleInfo.inLoopBuffer = 1;
    smp.addr = v->vSampleInfo.loopBufferAddr;
    smp.loop = 0;
    smp.loopLength = v->vSampleInfo.loopBufferLength;
    smp.length = v->vSampleInfo.loopBufferLength;
    rs.reader.position = 0;
    rs.reader.predictorScale = v->streamLoopPS;
    rs.reader.useInitialPS = true;
  }
  const s16 s = salPCReadSample(&rs.reader, &smp, v->streamLoopPS);
  if (rs.reader.ended && rs.tail < 32) ++rs.tail;
  return s;
}

// The next `count` input samples in one call where the sample allows it; a virtual
// sample may switch to its loop buffer between any two reads, so it goes one at a time.
void read_input_samples(DSPvoice* v, VoiceResamplerState& rs, SAMPLE_INFO& smp, s16* out, u32 count) {
  if (rs.aheadNext < rs.aheadCount) {
    const u32 take = rs.aheadCount - rs.aheadNext < count ? rs.aheadCount - rs.aheadNext : count;
    std::memcpy(out, rs.ahead + rs.aheadNext, take * sizeof(s16));
    rs.aheadNext += take;
    out += take;
    count -= take;
    if (count == 0) return;
  }
  if (smp.compType == 5) {
    for (u32 i = 0; i < count; ++i) out[i] = next_input_sample(v, rs, smp);
    return;
  }
  const u32 live = salPCReadSamples(&rs.reader, &smp, v->streamLoopPS, out, count);
  if (rs.reader.ended && rs.tail < 32) {
    const u32 tail = rs.tail + (count - live);
    rs.tail = static_cast<u8>(tail < 32 ? tail : 32);
  }
}

// Reads and resamples n frames of the voice at `pitch` into `out`; the voice's position
// as it then stands.
void resample_into(DSPvoice* v, VoiceResamplerState& rs, u32 pitch, u32 n, s32* out) {
  const u16 type = v->srcTypeSelect;
  u32 band = 63;
  if (type != 2) {
    static const u32 kBase[3] = {0x8000, 52428, 0x10000};
    const u32 base = kBase[v->srcCoefSelect > 2 ? 2 : v->srcCoefSelect];
    if (pitch <= 0x10000) {
      band = base / 1024;
    } else {
      u64 b = (u64{base} * 0x10000 / pitch * 64) / 65536;
      band = static_cast<u32>(b < 1 ? 1 : b);
    }
    band -= 1;
  } else {
    pitch = 0x10000;
  }
  SAMPLE_INFO& smp = v->smp_info;
  const u64 mostRead = (u64{pitch} * n >> 16) + n;
  if (type == 0 && 32 + mostRead <= kLinearCapacity) {
    // Reading first and filtering afterwards keeps the filter's vector loads clear of the
    // sample stores just made, and leaves the filter loop free of branches.
    std::memcpy(linearHistory, rs.history + (rs.historyIndex & 31), 32 * sizeof(s16));
    // Frame k's position is the start phase plus k + 1 pitch steps, well within 32 bits
    // (the capacity check above keeps the steps below eight input samples each).
    pitch_steps(rs.phase, pitch, n, windowAt, phaseAt);
    const u32 count = 32 + (n != 0 ? windowAt[n - 1] : 0);
    if (n != 0) rs.phase = phaseAt[n - 1];
    read_input_samples(v, rs, smp, linearHistory + 32, count - 32);
    // The newest 32 become the ring, oldest at the new index's slot, in both copies.
    rs.historyIndex += count - 32;
    const u32 r = rs.historyIndex & 31;
    const s16* last32 = linearHistory + (count - 32);
    std::memcpy(rs.history + r, last32, 32 * sizeof(s16));
    std::memcpy(rs.history + r + 32, last32, (32 - r) * sizeof(s16));
    std::memcpy(rs.history, last32 + (32 - r), r * sizeof(s16));
    filter_run(linearHistory, windowAt, phaseAt, band, n, out);
  } else {
    for (u32 k = 0; k < n; ++k) {
      rs.phase += pitch;
      while (rs.phase > 0xFFFF) {
        const s16 s = next_input_sample(v, rs, smp);
        const u32 at = rs.historyIndex & 31;
        rs.history[at] = s;
        rs.history[at + 32] = s;
        ++rs.historyIndex;
        rs.phase -= 0x10000;
      }
      const s32 newest = rs.history[(rs.historyIndex - 1) & 31];
      s32 value;
      if (type == 2) {
        value = newest;
      } else if (type == 1) {
        const s32 previous = rs.history[(rs.historyIndex - 2) & 31];
        value = previous + static_cast<s32>(s64{rs.phase} * (newest - previous) / 65536);
      } else {
        value = filter_sample(rs.history + (rs.historyIndex & 31), band, rs.phase);
      }
      out[k] = value;
    }
  }
  v->playInfo.posHi = consumed_position(rs, smp);
  v->playInfo.posLo = rs.phase;
}

// The per-ear delay of n frames from cycle frame `first` on: false (and the history
// kept) when the voice has none.
bool ear_delay(const DSPvoice* v, VoiceResamplerState& rs, const s32* mono, u32 n, u32 first, s32* outL, s32* outR) {
  const u32 targetL = itd_target(v, 0);
  const u32 targetR = itd_target(v, 1);
  const u32 cycleFrames = salPCCycleFrames != 0 ? salPCCycleFrames : 1;
  if (rs.itdDelay[0] == 0 && rs.itdDelay[1] == 0 && targetL == 0 && targetR == 0) {
    // The same history in runs that do not wrap, so that each run is one plain loop.
    for (u32 k = 0; k < n;) {
      const u32 at = rs.itdIndex & 127;
      const u32 run = 128 - at < n - k ? 128 - at : n - k;
      narrow16(rs.itdHistory + at, mono + k, run);
      rs.itdIndex += run;
      k += run;
    }
    return false;
  }
  const u32 target[2] = {targetL, targetR};
  s32* outs[2] = {outL, outR};
  for (u32 k = 0; k < n; ++k) {
    rs.itdHistory[rs.itdIndex & 127] = static_cast<s16>(mono[k]);
    ++rs.itdIndex;
    const u32 f = first + k;
    for (int ear = 0; ear < 2; ++ear) {
      const s64 cur = rs.itdDelay[ear];
      const u32 delay = static_cast<u32>(cur + (s64{target[ear]} - cur) * f / cycleFrames);
      const u32 whole = delay >> 16;
      const s32 a = rs.itdHistory[(rs.itdIndex - 1 - whole) & 127];
      const s32 b = rs.itdHistory[(rs.itdIndex - 2 - whole) & 127];
      outs[ear][k] = a + static_cast<s32>(s64{b - a} * (delay & 0xFFFF) / 65536);
    }
  }
  return true;
}

// A voice whose pitch holds through the cycle and whose inputs all lie in its read-ahead
// is read, resampled and delayed for the whole cycle at once, before its first segment:
// the work per sample is the same, the set-up is paid once. Each segment then takes its
// frames, and the reader's place as its own reads would have left it.
struct CycleBlock {
  bool active;
  bool delayed;
  u32 aheadStart;
  u32 consumed[5];
  u32 phase[5];
};
CycleBlock cycleBlock;
bool wholeCycleReads = true;

void start_cycle_block(DSPvoice* v, VoiceResamplerState& rs, u32 first) {
  cycleBlock.active = false;
  if (!wholeCycleReads || v->srcTypeSelect != 0 || v->smp_info.addr == nullptr || v->smp_info.compType == 5 ||
      v->postBreak)
    return;
  u32 pitch = (v->changed[first] & DSP_CHG_PITCH) ? v->pitch[first] : v->playInfo.pitch;
  if (pitch == 0) pitch = v->pitch[0];
  if (pitch == 0) return;
  for (u32 i = first + 1; i < 5; ++i) {
    if (v->changed[i] & DSP_CHG_PITCH) return;
  }
  const u32 start = segmentOffset[first];
  const u32 n = segmentOffset[5] - start;
  const u64 total = (u64{rs.phase} + u64{n} * pitch) >> 16;
  if (n == 0 || 32 + (u64{pitch} * n >> 16) + n > kLinearCapacity || total > rs.aheadCount - rs.aheadNext) return;
  const u32 phase0 = rs.phase;
  cycleBlock.aheadStart = rs.aheadNext;
  resample_into(v, rs, pitch, n, voiceDecodeBuf + start);
  for (u32 j = first; j < 5; ++j) {
    const u32 end = segmentOffset[j + 1] - start;
    cycleBlock.consumed[j] = end != 0 ? windowAt[end - 1] : 0;
    cycleBlock.phase[j] = end != 0 ? phaseAt[end - 1] : phase0;
  }
  cycleBlock.delayed = ear_delay(v, rs, voiceDecodeBuf + start, n, start, itdOutput[0] + start, itdOutput[1] + start);
  cycleBlock.active = true;
}

// Decodes, resamples, delays and mixes one voice's segment of n frames.
void render_segment(DSPvoice* v, VoiceResamplerState& rs, u32 pitch, u32 n, s32 envStart, s32 envEnd, u32 segment,
                    s32* const dest[kChannels]) {
  const u32 idx = voice_index(v);
  s32* mono = voiceDecodeBuf;
  s32* left = itdOutput[0];
  s32* right = itdOutput[1];
  bool delayed;
  if (cycleBlock.active) {
    mono += renderOffset;
    left += renderOffset;
    right += renderOffset;
    delayed = cycleBlock.delayed;
    rs.aheadNext = cycleBlock.aheadStart + cycleBlock.consumed[segment];
    v->playInfo.posHi = consumed_position(rs, v->smp_info);
    v->playInfo.posLo = cycleBlock.phase[segment];
  } else {
    resample_into(v, rs, pitch, n, mono);
    delayed = ear_delay(v, rs, mono, n, renderOffset, left, right);
  }
  const u32 cycleFrames = salPCCycleFrames != 0 ? salPCCycleFrames : 1;

  if (voiceGain != nullptr) {
    const float g = voiceGain(idx);
    if (g != 1.0f) {
      if (!delayed) {
        std::memcpy(left, mono, n * sizeof(s32));
        std::memcpy(right, mono, n * sizeof(s32));
        delayed = true;
      }
      for (u32 k = 0; k < n; ++k) {
        mono[k] = static_cast<s32>(mono[k] * g);
        left[k] = static_cast<s32>(left[k] * g);
        right[k] = static_cast<s32>(right[k] * g);
      }
    }
  }
  if (!delayed) left = right = mono;

  // The envelope ramp is the same for every channel: one pass per segment, no division;
  // a level envelope needs none.
  const s32 envDelta = envEnd - envStart;
  const bool envLevel = envDelta == 0;
  if (!envLevel) {
    const TruncDiv envDiv(n != 0 ? n : 1);
    for (u32 k = 0; k < n; ++k) envRamp[k] = envStart + envDiv(envDelta * static_cast<s32>(k));
  }

  static const int kSignal[kChannels] = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1};
  const s32* signals[3] = {left, right, mono};
  const TruncDiv volDiv(cycleFrames);
  // The channels whose volume holds are mixed together after the loop.
  s32* steadyOut[kChannels];
  const s32* steadySig[kChannels];
  s32 steadyVol[kChannels];
  u32 steady = 0;
  for (int c = 0; c < kChannels; ++c) {
    s32* out = dest[c];
    if (out == nullptr) continue;
    const s32 last = *last_volumes(v, c);
    const s32 target = target_volume(v, c);
    if (last == 0 && target == 0) continue;
    const s32* sig = signals[kSignal[c]];
    out += renderOffset;
    if (last == target) {
      steadyOut[steady] = out;
      steadySig[steady] = sig;
      steadyVol[steady] = envLevel ? (envStart * last) >> 15 : last;
      ++steady;
      if (idx < KAISYN_PC_MAX_VOICES) {
        const s32 env = envLevel || n == 0 ? envStart : envRamp[n - 1];
        lastContribution[idx][c] = n != 0 ? (((env * last) >> 15) * sig[n - 1]) >> 15 : 0;
      }
      continue;
    }
    const s32 delta = target - last;
    for (u32 k = 0; k < n; ++k) {
      const s32 vol = last + volDiv(delta * static_cast<s32>(renderOffset + k));
      gainRamp[k] = ((envLevel ? envStart : envRamp[k]) * vol) >> 15;
    }
    for (u32 k = 0; k < n; ++k) out[k] += (gainRamp[k] * sig[k]) >> 15;
    if (idx < KAISYN_PC_MAX_VOICES) lastContribution[idx][c] = n != 0 ? (gainRamp[n - 1] * sig[n - 1]) >> 15 : 0;
  }
  if (steady != 0) mix_many(steadyOut, steadySig, steadyVol, steady, n, envLevel ? nullptr : envRamp);
}

// Segments waiting to be mixed as one run: where it starts, its frames, its level and
// pitch, and its last segment (whose read-ahead cursor the voice ends the run at).
struct PendingRun {
  u32 offset = 0;
  u32 frames = 0;
  s32 env = 0;
  u32 pitch = 0;
  u32 segment = 0;
};

// Whether every channel the voice reaches holds its volume through the cycle.
bool volumes_held(DSPvoice* v, s32* const dest[kChannels]) {
  for (int c = 0; c < kChannels; ++c) {
    if (dest[c] != nullptr && *last_volumes(v, c) != target_volume(v, c)) return false;
  }
  return true;
}

void log_voice_start(const DSPvoice* v) {
  int pslot = v->lastUpdate.pitch == 0xFF ? -1 : v->lastUpdate.pitch;
  u32 pnow = pslot >= 0 && pslot < 5 ? v->pitch[pslot] : 0;
  log_time_line(
      "[sndvoice] t=%.4f voice=%u smp=%u studio=%u comp=%u len=%u loop=%u+%u pitch=0x%X itd=%u vol=%d/%d/%d "
      "auxA=%d/%d/%d auxB=%d/%d/%d pslot=%d pnow=0x%X\n",
      salPCCurrentSeconds(), voice_index(v), v->smp_id, v->studio, v->smp_info.compType, v->smp_info.length,
      v->smp_info.loop, v->smp_info.loopLength, v->pitch[0], (v->flags & DSP_FLAG_ITD) ? 1u : 0u, v->volL, v->volR,
      v->volS, v->volLa, v->volRa, v->volSa, v->volLb, v->volRb, v->volSb, pslot, pnow);
}

void process_voice(DSPvoice* v, s32* const dest[kChannels]) {
  if (v->state == 0) return;
  const u32 idx = voice_index(v);
  VoiceResamplerState* rs = idx < KAISYN_PC_MAX_VOICES ? &voiceResampler[idx] : nullptr;
  if (v->postBreak || (v->changed[0] & DSP_CHG_BREAK)) {
    if (v->state == 1 && !v->startupBreak) {
      v->changed[0] &= ~u32{DSP_CHG_BREAK};
    } else {
      end_voice(v, "break", -1);
      v->startupBreak = 0;
      return;
    }
  }
  u32 firstSegment = 0;
  if (v->state == 1) {
    if (adsrSetup(&v->adsr)) {
      end_voice(v, "adsr", 0);
      return;
    }
    v->virtualSampleID = 0xFFFFFFFFu;
    if (v->smp_info.compType == 5) {
      v->vSampleInfo = VSampleInfo{};
      v->virtualSampleID = salSynthSendMessage(v, 2);
      if (v->vSampleInfo.loopBufferAddr == nullptr || v->vSampleInfo.loopBufferLength == 0) {
        end_voice(v, "off", 1);
        return;
      }
    }
    if (rs == nullptr) {
      end_voice(v, "off", 1);
      return;
    }
    adopt_targets(v, nullptr);
    std::memset(rs, 0, sizeof(*rs));
    rs->itdDelay[0] = itd_target(v, 0);
    rs->itdDelay[1] = itd_target(v, 1);
    if (!salPCInitReader(&rs->reader, &v->smp_info)) {
      end_voice(v, "sample", 0);
      return;
    }
    v->playInfo.posLo = 0;
    v->playInfo.pitch = 0;
    v->state = 2;
    v->playInfo.posHi = rs->reader.position;
    firstSegment = v->singleOffset < 5 ? v->singleOffset : 4;
    if (salPCSoundLog()) log_voice_start(v);
  }
  if (rs == nullptr) return;
  start_cycle_block(v, *rs, firstSegment);
  // Segments whose mix is the same per frame (the whole cycle read ahead, a level envelope
  // at one value, every volume held) are mixed as one run: the mix of a frame does not
  // depend on where a segment ends, only the set-up per segment would be paid again.
  const bool joinable = cycleBlock.active && v->smp_info.addr != nullptr &&
                        rs->tail < resampler_length(v->srcTypeSelect) && volumes_held(v, dest);
  PendingRun run;
  const auto flush = [&](u32 segment) {
    if (run.frames != 0) {
      renderOffset = run.offset;
      render_segment(v, *rs, run.pitch, run.frames, run.env, run.env, run.segment, dest);
      run.frames = 0;
    }
    renderOffset = segmentOffset[segment];
  };
  for (u32 i = firstSegment; i < 5; ++i) {
    renderOffset = segmentOffset[i];
    const u32 n = segmentOffset[i + 1] - segmentOffset[i];
    const u32 changed = v->changed[i];
    if (changed & DSP_CHG_BREAK) {
      flush(i);
      v->postBreak = 1;
      end_voice(v, "break", -1);
      return;
    }
    if (!v->postBreak) {
      if (changed & DSP_CHG_KEYOFF) {
        adsrRelease(&v->adsr);
        if (salPCSoundLog()) {
          log_time_line("[sndvoice] t=%.4f release voice=%u smp=%u env=0x%X\n", salPCCurrentSeconds(), idx, v->smp_id,
                        static_cast<u32>(v->adsr.currentVolume));
        }
      }
      if (changed & DSP_CHG_PITCH) v->playInfo.pitch = v->pitch[i];
    }
    if ((changed & DSP_CHG_ADSR) && adsrSetup(&v->adsr)) {
      flush(i);
      end_voice(v, "adsr", 0);
      return;
    }
    s16 start = 0;
    s16 delta = 0;
    const bool finished = adsrHandle(&v->adsr, &start, &delta) != 0;
    const s32 envStart = start;
    s32 envEnd = v->adsr.currentVolume / 65536;
    if (envEnd < 0) envEnd = 0;
    if (v->smp_info.addr != nullptr) {
      const u32 pitch = v->playInfo.pitch != 0 ? v->playInfo.pitch : v->pitch[0];
      if (pitch == 0 && v->srcTypeSelect != 2) {
        flush(i);
        if (finished) {
          end_voice(v, "adsr", 0);
          return;
        }
        continue;
      }
      if (joinable && envStart == envEnd) {
        if (run.frames != 0 && (run.env != envStart || run.pitch != pitch)) flush(i);
        if (run.frames == 0) run = PendingRun{segmentOffset[i], 0, envStart, pitch, i};
        run.frames += n;
        run.segment = i;
      } else {
        flush(i);
        render_segment(v, *rs, pitch, n, envStart, envEnd, i, dest);
      }
    }
    if (rs->tail >= resampler_length(v->srcTypeSelect)) {
      flush(i);
      end_voice(v, "sample", 0);
      return;
    }
    if (finished) {
      flush(i);
      end_voice(v, "adsr", 0);
      return;
    }
  }
  flush(4);
  adopt_targets(v, rs);
}

void add_scaled(s32* dst, const s32* src, u32 n, s32 vol) {
  for (u32 k = 0; k < n; ++k) dst[k] += static_cast<s32>((s64{vol} * src[k]) >> 15);
}

void studio_steps(u32 s, s32* const dest[kChannels]) {
  DSPstudioinfo& st = dspStudio[s];
  const u32 frames = salPCCycleFrames;
  const u32 rate = salPCMixRate();
  // De-pop ring.
  for (int c = 0; c < kChannels && depopLive[s] != 0; ++c) {
    s32* ring = depop[s][c];
    // In the runs that do not wrap, so that each is one plain loop.
    for (u32 k = 0; k < frames;) {
      const u32 at = (depopCursor + k) % kDepopFrames;
      const u32 run = kDepopFrames - at < frames - k ? kDepopFrames - at : frames - k;
      if (dest[c] != nullptr) {
        for (u32 i = 0; i < run; ++i) dest[c][k + i] += ring[at + i];
      }
      std::memset(ring + at, 0, run * sizeof(s32));
      k += run;
    }
  }
  // Studio inputs: the source's main output of the previous cycle.
  for (u32 i = 0; i < st.numInputs; ++i) {
    const DSPinput& in = st.in[i];
    if (in.studio >= salMaxStudioNum) continue;
    const s32* src[5];
    for (int c = 0; c < 3; ++c) src[c] = dspStudio[in.studio].main[salFrame ^ 1] + c * kMaxFrames;
    src[3] = rearMain[in.studio][salFrame ^ 1][0];
    src[4] = rearMain[in.studio][salFrame ^ 1][1];
    if (prevCycleFrames != frames || rate % 200 != 0) {
      for (int c = 0; c < 5; ++c) {
        salPCConvertStudioCycle(convertScratch[c], frames, rate, cycleTick, src[c], prevCycleFrames, rate,
                                prevCycleTick, studioHistory[s][i][c]);
        src[c] = convertScratch[c];
      }
    }
    for (int c = 0; c < 3; ++c) {
      add_scaled(dest[c], src[c], frames, in.vol);
      add_scaled(dest[3 + c], src[c], frames, in.volA);
      add_scaled(dest[6 + c], src[c], frames, in.volB);
    }
    for (int c = 0; c < 2; ++c) {
      if (dest[9 + c] != nullptr) add_scaled(dest[9 + c], src[3 + c], frames, in.vol);
      for (u32 k = 0; k < frames; ++k) {
        const s32 f = static_cast<s32>((s64{src[3 + c][k]} * 23170) >> 15);
        dest[5][k] += static_cast<s32>((s64{in.volA} * f) >> 15);
        dest[8][k] += static_cast<s32>((s64{in.volB} * f) >> 15);
      }
    }
  }
  // Aux effects at 32 kHz on the previous cycle's bus.
  if (!no_reverb()) {
    for (int bus = 0; bus < 2; ++bus) {
      if (bus == 1 && st.type == SND_STUDIO_TYPE_DPL2) continue;
      SND_AUX_CALLBACK handler = bus == 0 ? st.auxAHandler : st.auxBHandler;
      if (handler == nullptr) continue;
      s32* prev = (bus == 0 ? st.auxA : st.auxB)[(salAuxFrame + 2) % 3];
      for (int c = 0; c < 3; ++c) {
        if (rate == 32000 && prevCycleFrames == 160) {
          std::memcpy(auxScratch[c], prev + c * kMaxFrames, 160 * sizeof(s32));
        } else {
          salPCConvertCycle(auxScratch[c], 160, 32000, prevCycleTick, prev + c * kMaxFrames, prevCycleFrames, rate,
                            prevCycleTick, effectHistory[s][bus][0][c]);
        }
      }
      SND_AUX_INFO info;
      info.data.bufferUpdate.left = auxScratch[0];
      info.data.bufferUpdate.right = auxScratch[1];
      info.data.bufferUpdate.surround = auxScratch[2];
      handler(SND_AUX_REASON_BUFFERUPDATE, &info, bus == 0 ? st.auxAUser : st.auxBUser);
      for (int c = 0; c < 3; ++c) {
        if (rate == 32000 && frames == 160) {
          add_into(dest[c], auxScratch[c], frames);
        } else {
          salPCConvertCycle(convertScratch[c], frames, rate, cycleTick, auxScratch[c], 160, 32000, cycleTick,
                            effectHistory[s][bus][1][c]);
          add_into(dest[c], convertScratch[c], frames);
        }
      }
    }
  }
  if (!st.isMaster) return;
  const u32 channels = salPCChannels();
  add_into(mixBufferL, dest[0], frames);
  add_into(mixBufferR, dest[1], frames);
  bool surround = st.type != SND_STUDIO_TYPE_DPL2 || channels > 2;
  if (channels == 2 && no_surround_fold()) surround = false;
  if (surround) {
    for (u32 k = 0; k < frames; ++k) {
      const s32 v = static_cast<s32>((s64{dest[2][k]} * 23170) >> 15);
      if (channels == 2) {
        mixBufferL[k] += v;
        mixBufferR[k] += v;
      } else {
        mixBufferRear[0][k] += v;
        mixBufferRear[1][k] += v;
      }
    }
  }
  for (int c = 0; c < 2; ++c) {
    if (dest[9 + c] == nullptr) continue;
    for (u32 k = 0; k < frames; ++k) mixBufferRear[c][k] += dest[9 + c][k];
  }
  if (st.type == SND_STUDIO_TYPE_DPL2 && channels == 2) {
    for (u32 k = 0; k < frames; ++k) {
      mixBufferL[k] += dest[6][k];
      mixBufferR[k] += dest[7][k];
    }
  }
}

s16 clamp16(s64 v) { return static_cast<s16>(v > 32767 ? 32767 : v < -32768 ? -32768 : v); }

}  // namespace

extern "C" {

u32 salPCCycleFrames = 0;
const char* voiceEndWhy = nullptr;

void salPCBeginCycle(u64 tick) {
  prevCycleTick = cycleTick;
  prevCycleFrames = salPCCycleFrames;
  cycleTick = tick;
  const u32 rate = salPCMixRate();
  const u64 base = frame_at(rate, tick);
  for (int i = 0; i < 6; ++i) segmentOffset[i] = static_cast<u32>(frame_at(rate, tick + i) - base);
  salPCCycleFrames = segmentOffset[5];
}

double salPCCurrentSeconds(void) {
  const u32 rate = salPCMixRate();
  if (rate == 0) return 0;
  const u64 whole = cycleTick / 1000;
  const u64 ms = cycleTick % 1000;
  return static_cast<double>(u64{rate} * whole + (u64{rate} * ms + 999) / 1000) / rate;
}

bool salInitAi(SND_PC_CONTROL_CALLBACK callback, u32, u32* outFreq) {
  salPCResetOutput(callback);
  std::memset(depop, 0, sizeof(depop));
  std::memset(depopLive, 0, sizeof(depopLive));
  std::memset(lastContribution, 0, sizeof(lastContribution));
  std::memset(voiceResampler, 0, sizeof(voiceResampler));
  std::memset(effectHistory, 0, sizeof(effectHistory));
  std::memset(studioHistory, 0, sizeof(studioHistory));
  depopCursor = 0;
  renderOffset = 0;
  cycleTick = prevCycleTick = 0;
  salPCCycleFrames = prevCycleFrames = 0;
  build_polyphase_table();
  synthInfo.numSamples = 32;
  if (outFreq != nullptr) *outFreq = salPCMixRate();
  return true;
}

void salCtrlDsp(s16* dest) {
  const u32 frames = salPCCycleFrames;
  std::memset(mixBufferL, 0, sizeof(mixBufferL));
  std::memset(mixBufferR, 0, sizeof(mixBufferR));
  std::memset(mixBufferRear, 0, sizeof(mixBufferRear));
  renderOffset = 0;
  salPCBudgetPass();
  for (u32 s = 0; s < salMaxStudioNum && s < KAISYN_PC_MAX_STUDIOS; ++s) {
    DSPstudioinfo& st = dspStudio[s];
    if (st.state != 1 || st.busMemory == nullptr) continue;
    std::memset(st.main[salFrame], 0, 3 * kMaxFrames * sizeof(s32));
    std::memset(rearMain[s][salFrame], 0, sizeof(rearMain[s][salFrame]));
    std::memset(st.auxA[salAuxFrame], 0, 3 * kMaxFrames * sizeof(s32));
    std::memset(st.auxB[salAuxFrame], 0, 3 * kMaxFrames * sizeof(s32));
    s32* dst[kChannels];
    channel_buffers(s, dst);
    read_ahead(st);
    for (DSPvoice* v = st.voiceRoot; v != nullptr;) {
      DSPvoice* next = v->next;
      process_voice(v, dst);
      v = next;
    }
    renderOffset = 0;
    studio_steps(s, dst);
  }
  settle_read_ahead();
  depopCursor = (depopCursor + frames) % kDepopFrames;
  for (u32& live : depopLive) live = live > frames ? live - frames : 0;
  if (dest == nullptr) return;
  const u32 channels = salPCChannels();
  for (u32 k = 0; k < frames; ++k) {
    s16* out = dest + static_cast<size_t>(k) * channels;
    out[0] = clamp16(mixBufferL[k]);
    out[1] = clamp16(mixBufferR[k]);
    if (channels == 4) {
      out[2] = clamp16(mixBufferRear[0][k]);
      out[3] = clamp16(mixBufferRear[1][k]);
    } else if (channels == 6) {
      out[2] = 0;
      out[3] = 0;
      out[4] = clamp16(mixBufferRear[0][k]);
      out[5] = clamp16(mixBufferRear[1][k]);
    } else if (channels == 8) {
      out[2] = 0;
      out[3] = 0;
      out[4] = out[6] = clamp16(s64{mixBufferRear[0][k]} * 23170 / 32768);
      out[5] = out[7] = clamp16(s64{mixBufferRear[1][k]} * 11585 / 16384);
    }
  }
}

void salActivateStudio(u8 studio, u32 isMaster, SND_STUDIO_TYPE type) {
  if (studio >= KAISYN_PC_MAX_STUDIOS) return;
  DSPstudioinfo& st = dspStudio[studio];
  if (st.busMemory != nullptr) std::memset(st.busMemory, 0, KAISYN_PC_BUS_BYTES);
  std::memset(rearMain[studio], 0, sizeof(rearMain[studio]));
  std::memset(depop[studio], 0, sizeof(depop[studio]));
  depopLive[studio] = 0;
  std::memset(effectHistory[studio], 0, sizeof(effectHistory[studio]));
  std::memset(studioHistory[studio], 0, sizeof(studioHistory[studio]));
  st.voiceRoot = nullptr;
  st.state = 1;
  st.isMaster = isMaster ? 1 : 0;
  st.type = type;
  st.numInputs = 0;
  st.auxAHandler = st.auxBHandler = nullptr;
  st.auxAUser = st.auxBUser = nullptr;
}

static void unlink_voice(DSPvoice* v) {
  DSPstudioinfo& st = dspStudio[v->studio < KAISYN_PC_MAX_STUDIOS ? v->studio : 0];
  if (v->prev != nullptr) {
    v->prev->next = v->next;
  } else if (st.voiceRoot == v) {
    st.voiceRoot = v->next;
  }
  if (v->next != nullptr) v->next->prev = v->prev;
  v->next = v->prev = nullptr;
}

void salDeactivateVoice(DSPvoice* v) {
  if (v->state == 0) return;
  if (salPCSoundLog()) {
    log_time_line("[sndvoice] t=%.4f end voice=%u smp=%u why=%s env=0x%X\n", salPCCurrentSeconds(), voice_index(v),
                  v->smp_id, voiceEndWhy != nullptr ? voiceEndWhy : "off", static_cast<u32>(v->adsr.currentVolume));
  }
  retire_contribution(v);
  unlink_voice(v);
  v->state = 0;
  if (v->virtualSampleID != 0xFFFFFFFFu) {
    salSynthSendMessage(v, 3);
    v->virtualSampleID = 0xFFFFFFFFu;
  }
  v->vSampleInfo.inLoopBuffer = 0;
  voiceEndWhy = nullptr;
}

void salReconnectVoice(DSPvoice* v, u8 studio) {
  if (studio >= KAISYN_PC_MAX_STUDIOS) return;
  if (v->state != 0) {
    unlink_voice(v);
    if (v->state == 2) {
      retire_contribution(v);
      for (int c = 0; c < kChannels; ++c) *last_volumes(v, c) = 0;
    }
  }
  v->studio = studio;
  DSPstudioinfo& st = dspStudio[studio];
  if (v->state != 0) {
    v->prev = nullptr;
    v->next = st.voiceRoot;
    if (st.voiceRoot != nullptr) st.voiceRoot->prev = v;
    st.voiceRoot = v;
  }
}

void salPCSetWholeCycleReads(bool on) { wholeCycleReads = on; }

void sndPCSetVoiceGain(SND_PC_VOICE_GAIN gain) {
  hwIRQEnterCritical();
  voiceGain = gain;
  hwIRQLeaveCritical();
}

}  // extern "C"
