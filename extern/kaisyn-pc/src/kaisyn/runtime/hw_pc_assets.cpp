// The host allocator of the PC back end and the sample reader that turns stored samples
// (ADPCM, 8-bit and 16-bit PCM) into 16-bit values for the mixer.
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "hw_pc_internal.h"

namespace {
SND_PC_ALLOC g_alloc = nullptr;
SND_PC_FREE g_free = nullptr;

constexpr u32 kSamplesPerFrame = 14;

bool is_adpcm(u8 comp) { return comp == 0 || comp == 1 || comp == 4 || comp == 5; }

const DSPADPCMplusInfo* metadata(const SAMPLE_INFO* sample) {
  return static_cast<const DSPADPCMplusInfo*>(sample->extraData);
}

// An ADPCM read in progress: the frame the reader stands in, the terms of its decode, and
// the two last outputs. salPCReadSample's steps, with a frame's header and coefficients
// taken once for the samples of a run that lie in it.
struct AdpcmChain {
  KaisynPCMReader* reader;
  const SAMPLE_INFO* sample;
  const DSPADPCMplusInfo* meta;
  u32 end;
  u8 streamLoopPS;
  const u8* data;  // the frame's sample bytes
  u32 at;          // the next sample within the frame
  u32 run;         // samples of the run left in this frame
  s64 unit;
  s32 c0, c1, yn1, yn2;
};

AdpcmChain adpcm_chain(KaisynPCMReader* reader, const SAMPLE_INFO* sample, u8 streamLoopPS) {
  AdpcmChain c{};
  c.reader = reader;
  c.sample = sample;
  c.meta = metadata(sample);
  c.end = sample->loopLength != 0 ? sample->loop + sample->loopLength : sample->length;
  c.streamLoopPS = streamLoopPS;
  c.yn1 = reader->yn1;
  c.yn2 = reader->yn2;
  return c;
}

// Puts the chain on the frame of its reader's position for at most `limit` samples (the
// loop end and the frame start as salPCReadSample takes them) and moves the reader past
// them; false when the reader ends instead.
// The wrap at the loop end (or the end of a one-shot sample): false when the reader ends.
inline bool adpcm_wrap(AdpcmChain& c) {
  KaisynPCMReader* r = c.reader;
  if (r->ended) return false;
  if (r->position >= c.end) {
    if (c.sample->loopLength == 0) {
      r->ended = true;
      return false;
    }
    if (c.sample->compType == 4 || c.sample->compType == 5) {
      r->predictorScale = c.streamLoopPS;
      r->useInitialPS = true;
    } else if (c.meta != nullptr) {
      c.yn1 = c.meta->loopY1;
      c.yn2 = c.meta->loopY0;
      r->predictorScale = c.meta->loopPS;
      r->useInitialPS = true;
    }
    r->position = c.sample->loop;
  }
  return true;
}

inline bool adpcm_enter(AdpcmChain& c, u32 limit) {
  if (!adpcm_wrap(c)) return false;
  KaisynPCMReader* r = c.reader;
  const u32 pos = r->position;
  const u32 within = pos % kSamplesPerFrame;
  u32 run = kSamplesPerFrame - within;
  if (run > c.end - pos) run = c.end - pos;
  if (run > limit) run = limit;
  const u8* frame = static_cast<const u8*>(c.sample->addr) + static_cast<size_t>(pos / kSamplesPerFrame) * 8;
  if (within == 0 || r->useInitialPS) {
    if (!r->useInitialPS) r->predictorScale = frame[0];
    r->useInitialPS = false;
  }
  const u8 ps = r->predictorScale;
  c.unit = s64{1} << ((ps & 15) + 11);
  c.c0 = c.meta != nullptr ? c.meta->coefTab[(ps >> 4) & 7][0] : 0;
  c.c1 = c.meta != nullptr ? c.meta->coefTab[(ps >> 4) & 7][1] : 0;
  c.data = frame + 1;
  c.at = within;
  c.run = run;
  r->position = pos + run;
  return true;
}

// One sample, as salPCDecodeNibble: the scaled nibble with the rounding half, and both
// predictions. Clamping is rare: a branch keeps it off the chain from one sample to the next.
inline s16 adpcm_step(AdpcmChain& c) {
  const u32 nibble = (c.data[c.at / 2] >> (c.at & 1 ? 0 : 4)) & 0xF;
  ++c.at;
  const s64 scaled = s64{static_cast<s32>((nibble ^ 8) - 8)} * c.unit + 1024;
  s64 sum = (scaled + s64{c.c1} * c.yn2 + s64{c.c0} * c.yn1) >> 11;
  if (__builtin_expect(static_cast<u64>(sum + 32768) > 65535, 0)) sum = sum > 32767 ? 32767 : -32768;
  c.yn2 = c.yn1;
  c.yn1 = static_cast<s32>(sum);
  return static_cast<s16>(sum);
}

void adpcm_leave(const AdpcmChain& c) {
  c.reader->yn1 = static_cast<s16>(c.yn1);
  c.reader->yn2 = static_cast<s16>(c.yn2);
}

// Several readers' ADPCM runs at once, in two passes a round. The first takes each run's
// frames apart up to its loop end: every sample's scaled nibble with the rounding half
// and its coefficient pair. The second is the recursion alone, four chains a step so that
// their multiplies overlap. The stages are fixed arrays, so that the recursion's loop
// keeps its eight last outputs in registers; a chain with fewer samples runs on over
// whatever its stage holds beyond them, and only its own samples are kept.
constexpr u32 kGroupChains = 4;
constexpr u32 kStageMax = 1024;

struct Stage {
  // Room for a whole frame's sixteen lanes past the last staged sample.
  s32 scaled[kStageMax + 16];
  s32 c0[kStageMax + 16];
  s32 c1[kStageMax + 16];
  s16 out[kStageMax];
};
Stage g_stage[kGroupChains];

// Takes the chain's frames apart from its reader's position up to `limit` samples, not
// past the loop end; answers how many were staged (none when the reader is at the loop
// end or has ended).
u32 adpcm_stage(AdpcmChain& c, u32 limit, Stage& st) {
  u32 staged = 0;
  while (staged < limit && !c.reader->ended && c.reader->position < c.end) {
    if (!adpcm_enter(c, limit - staged)) break;
    // At most 8 times 2^26: the scaled nibble fits 32 bits.
    const s32 unit = static_cast<s32>(c.unit);
    s32* scaled = st.scaled + staged;
    s32* c0 = st.c0 + staged;
    s32* c1 = st.c1 + staged;
#if defined(__SSE2__)
    // A run of fourteen starts its frame (one compare: the pair as one load would wait for
    // the two stores just made).
    if (c.run == kSamplesPerFrame) {
      // A whole frame: its seven bytes as fourteen nibbles, high one first, each sign-
      // extended, scaled and given the rounding half, sixteen lanes written.
      u64 raw = 0;
      std::memcpy(&raw, c.data, 7);
      const __m128i bytes = _mm_cvtsi64_si128(static_cast<long long>(raw));
      const __m128i low4 = _mm_set1_epi8(0x0F);
      const __m128i eight = _mm_set1_epi8(8);
      const __m128i hi = _mm_and_si128(_mm_srli_epi16(bytes, 4), low4);
      const __m128i lo = _mm_and_si128(bytes, low4);
      const __m128i nibbles = _mm_sub_epi8(_mm_xor_si128(_mm_unpacklo_epi8(hi, lo), eight), eight);
      const __m128i words0 = _mm_srai_epi16(_mm_unpacklo_epi8(nibbles, nibbles), 8);
      const __m128i words1 = _mm_srai_epi16(_mm_unpackhi_epi8(nibbles, nibbles), 8);
      const __m128i shift = _mm_cvtsi32_si128(__builtin_ctz(static_cast<u32>(unit)));
      const __m128i half = _mm_set1_epi32(1024);
      const __m128i words[2] = {words0, words1};
      const __m128i k0 = _mm_set1_epi32(c.c0);
      const __m128i k1 = _mm_set1_epi32(c.c1);
      for (int w = 0; w < 2; ++w) {
        const __m128i a = _mm_srai_epi32(_mm_unpacklo_epi16(words[w], words[w]), 16);
        const __m128i b = _mm_srai_epi32(_mm_unpackhi_epi16(words[w], words[w]), 16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(scaled + 8 * w), _mm_add_epi32(_mm_sll_epi32(a, shift), half));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(scaled + 8 * w + 4), _mm_add_epi32(_mm_sll_epi32(b, shift), half));
        for (int q = 0; q < 2; ++q) {
          _mm_storeu_si128(reinterpret_cast<__m128i*>(c0 + 8 * w + 4 * q), k0);
          _mm_storeu_si128(reinterpret_cast<__m128i*>(c1 + 8 * w + 4 * q), k1);
        }
      }
    } else
#endif
    {
      for (u32 i = 0; i < c.run; ++i) {
        const u32 at = c.at + i;
        const s32 nibble = static_cast<s32>(((c.data[at / 2] >> (at & 1 ? 0 : 4)) & 0xF) ^ 8) - 8;
        scaled[i] = nibble * unit + 1024;
        c0[i] = c.c0;
        c1[i] = c.c1;
      }
    }
    staged += c.run;
    c.run = 0;
  }
  return staged;
}

inline s32 adpcm_recur(s32 scaled, s32 c0, s32 c1, s32& yn1, s32& yn2) {
  s64 sum = (s64{scaled} + s64{c1} * yn2 + s64{c0} * yn1) >> 11;
  if (__builtin_expect(static_cast<u64>(sum + 32768) > 65535, 0)) sum = sum > 32767 ? 32767 : -32768;
  yn2 = yn1;
  yn1 = static_cast<s32>(sum);
  return yn1;
}

void read_adpcm_group(u32 n, const KaisynPCReadRun* const* runs) {
  AdpcmChain chain[kGroupChains];
  u32 done[kGroupChains] = {};
  for (u32 k = 0; k < n; ++k) chain[k] = adpcm_chain(runs[k]->reader, runs[k]->sample, runs[k]->streamLoopPS);
  for (;;) {
    s32 y1[kGroupChains] = {}, y2[kGroupChains] = {};
    u32 left[kGroupChains] = {};
    u32 most = 0;
    for (u32 k = 0; k < n; ++k) {
      if (done[k] >= runs[k]->count) continue;
      // A chain at its loop end wraps (or ends) here, between rounds: the wrap sets the
      // recursion's state.
      AdpcmChain& c = chain[k];
      if (!adpcm_wrap(c)) continue;
      const u32 want = runs[k]->count - done[k];
      left[k] = adpcm_stage(c, want < kStageMax ? want : kStageMax, g_stage[k]);
      y1[k] = c.yn1;
      y2[k] = c.yn2;
      if (left[k] > most) most = left[k];
    }
    if (most == 0) break;
    s32 a1 = y1[0], a2 = y2[0], b1 = y1[1], b2 = y2[1], c1 = y1[2], c2 = y2[2], d1 = y1[3], d2 = y2[3];
    Stage& A = g_stage[0];
    Stage& B = g_stage[1];
    Stage& C = g_stage[2];
    Stage& D = g_stage[3];
    for (u32 i = 0; i < most; ++i) {
      A.out[i] = static_cast<s16>(adpcm_recur(A.scaled[i], A.c0[i], A.c1[i], a1, a2));
      B.out[i] = static_cast<s16>(adpcm_recur(B.scaled[i], B.c0[i], B.c1[i], b1, b2));
      C.out[i] = static_cast<s16>(adpcm_recur(C.scaled[i], C.c0[i], C.c1[i], c1, c2));
      D.out[i] = static_cast<s16>(adpcm_recur(D.scaled[i], D.c0[i], D.c1[i], d1, d2));
    }
    // Each chain keeps its own samples, and its last two outputs are its state.
    for (u32 k = 0; k < n; ++k) {
      const u32 m = left[k];
      if (m == 0) continue;
      std::memcpy(runs[k]->out + done[k], g_stage[k].out, m * sizeof(s16));
      chain[k].yn2 = m >= 2 ? g_stage[k].out[m - 2] : y1[k];
      chain[k].yn1 = g_stage[k].out[m - 1];
      done[k] += m;
    }
  }
  for (u32 k = 0; k < n; ++k) {
    adpcm_leave(chain[k]);
    *runs[k]->live = done[k];
    for (u32 d = done[k]; d < runs[k]->count; ++d) runs[k]->out[d] = 0;
  }
}

u32 read_adpcm_run(KaisynPCMReader* reader, const SAMPLE_INFO* sample, u8 streamLoopPS, s16* out, u32 count) {
  AdpcmChain c = adpcm_chain(reader, sample, streamLoopPS);
  u32 done = 0;
  while (done < count && adpcm_enter(c, count - done)) {
    for (u32 i = 0; i < c.run; ++i) out[done + i] = adpcm_step(c);
    done += c.run;
  }
  adpcm_leave(c);
  const u32 live = done;
  for (; done < count; ++done) out[done] = 0;
  return live;
}

}  // namespace

extern "C" {

void sndPCSetHostAllocator(SND_PC_ALLOC alloc, SND_PC_FREE release) {
  g_alloc = alloc;
  g_free = release;
}

void* salPCHostMalloc(size_t size) { return g_alloc != nullptr ? g_alloc(size) : std::malloc(size); }

void salPCHostFree(void* pointer) {
  if (pointer == nullptr) return;
  if (g_free != nullptr) {
    g_free(pointer);
  } else {
    std::free(pointer);
  }
}

int16_t salPCDecodeNibble(uint8_t nibble, uint8_t ps, const int16_t (*coefficients)[2], int16_t* yn1,
                          int16_t* yn2) {
  int32_t value = nibble & 0xF;
  if (value >= 8) value -= 16;
  int64_t sum = static_cast<int64_t>(value) * (int64_t{1} << (ps & 15)) * 2048 + 1024;
  if (coefficients != nullptr) {
    const int16_t* pair = coefficients[(ps >> 4) & 7];
    sum += static_cast<int64_t>(pair[0]) * *yn1 + static_cast<int64_t>(pair[1]) * *yn2;
  }
  // Arithmetic shift: rounds towards minus infinity as the console's decoder does.
  int64_t result = sum >> 11;
  if (result > 32767) result = 32767;
  if (result < -32768) result = -32768;
  *yn2 = *yn1;
  *yn1 = static_cast<int16_t>(result);
  return static_cast<int16_t>(result);
}

bool salPCInitReader(KaisynPCMReader* reader, const SAMPLE_INFO* sample) {
  std::memset(reader, 0, sizeof(*reader));
  reader->ended = true;
  if (sample == nullptr || sample->addr == nullptr || sample->length == 0 || sample->compType > 5) return false;
  if (sample->loopLength != 0 &&
      (sample->loop > sample->length || sample->length - sample->loop < sample->loopLength)) {
    return false;
  }
  const auto* bytes = static_cast<const u8*>(sample->addr);
  const DSPADPCMplusInfo* meta = metadata(sample);
  switch (sample->compType) {
    case 1: {
      u32 frame = (sample->offset + kSamplesPerFrame - 1) / kSamplesPerFrame;
      if (meta == nullptr || static_cast<u64>(frame) * kSamplesPerFrame >= sample->length) return false;
      reader->position = frame * kSamplesPerFrame;
      reader->yn1 = meta->blk[frame].Y1;
      reader->yn2 = meta->blk[frame].Y0;
      reader->predictorScale = meta->blk[frame].PS;
      reader->useInitialPS = true;
      break;
    }
    case 2:
    case 3:
      if (sample->offset >= sample->length) return false;
      reader->position = sample->offset;
      break;
    default:
      reader->position = 0;
      reader->predictorScale = meta != nullptr ? meta->initialPS : bytes[0];
      reader->useInitialPS = true;
      break;
  }
  reader->ended = false;
  return true;
}

int16_t salPCReadSample(KaisynPCMReader* reader, const SAMPLE_INFO* sample, uint8_t streamLoopPS) {
  if (reader->ended) return 0;
  const bool looped = sample->loopLength != 0;
  const u32 end = looped ? sample->loop + sample->loopLength : sample->length;
  const DSPADPCMplusInfo* meta = metadata(sample);
  const u8 comp = sample->compType;
  if (reader->position >= end) {
    if (!looped) {
      reader->ended = true;
      return 0;
    }
    if (comp == 4 || comp == 5) {
      reader->predictorScale = streamLoopPS;
      reader->useInitialPS = true;
    } else if (is_adpcm(comp) && meta != nullptr) {
      reader->yn1 = meta->loopY1;
      reader->yn2 = meta->loopY0;
      reader->predictorScale = meta->loopPS;
      reader->useInitialPS = true;
    }
    reader->position = sample->loop;
  }
  const u32 pos = reader->position++;
  const auto* bytes = static_cast<const u8*>(sample->addr);
  switch (comp) {
    case 3:
      return static_cast<int16_t>(static_cast<int8_t>(bytes[pos]) * 256);
    case 2: {
      int16_t value;
      std::memcpy(&value, bytes + static_cast<size_t>(pos) * 2, 2);
      return value;
    }
    default: {
      const u8* frame = bytes + static_cast<size_t>(pos / kSamplesPerFrame) * 8;
      const u32 within = pos % kSamplesPerFrame;
      if (within == 0 || reader->useInitialPS) {
        if (!reader->useInitialPS) reader->predictorScale = frame[0];
        reader->useInitialPS = false;
      }
      const u8 byte = frame[1 + within / 2];
      const u8 nibble = (within & 1) == 0 ? byte >> 4 : byte & 0xF;
      return salPCDecodeNibble(nibble, reader->predictorScale, meta != nullptr ? meta->coefTab : nullptr,
                               &reader->yn1, &reader->yn2);
    }
  }
}

u32 salPCReadSamples(KaisynPCMReader* reader, const SAMPLE_INFO* sample, uint8_t streamLoopPS, s16* out,
                      u32 count) {
  const u8 comp = sample->compType;
  if (comp > 5) {
    u32 live = 0;
    for (u32 i = 0; i < count; ++i) {
      out[i] = salPCReadSample(reader, sample, streamLoopPS);
      if (!reader->ended) live = i + 1;
    }
    return live;
  }
  if (is_adpcm(comp)) return read_adpcm_run(reader, sample, streamLoopPS, out, count);
  // Plain PCM has no decoder state, so each run up to the loop end (or the sample end) is
  // a straight copy.
  const bool looped = sample->loopLength != 0;
  const u32 end = looped ? sample->loop + sample->loopLength : sample->length;
  const auto* bytes = static_cast<const u8*>(sample->addr);
  u32 done = 0;
  while (done < count && !reader->ended) {
    if (reader->position >= end) {
      if (!looped) {
        reader->ended = true;
        break;
      }
      reader->position = sample->loop;
    }
    const u32 pos = reader->position;
    const u32 run = end - pos < count - done ? end - pos : count - done;
    if (comp == 2) {
      std::memcpy(out + done, bytes + static_cast<size_t>(pos) * 2, static_cast<size_t>(run) * 2);
    } else {
      for (u32 i = 0; i < run; ++i) out[done + i] = static_cast<s16>(static_cast<s8>(bytes[pos + i]) * 256);
    }
    reader->position = pos + run;
    done += run;
  }
  const u32 live = done;
  for (; done < count; ++done) out[done] = 0;
  return live;
}

void salPCReadSampleRuns(u32 n, const KaisynPCReadRun* runs) {
  const KaisynPCReadRun* group[kGroupChains];
  u32 grouped = 0;
  for (u32 k = 0; k < n; ++k) {
    const KaisynPCReadRun& r = runs[k];
    if (!is_adpcm(r.sample->compType)) {
      *r.live = salPCReadSamples(r.reader, r.sample, r.streamLoopPS, r.out, r.count);
      continue;
    }
    group[grouped++] = &r;
    if (grouped == kGroupChains) {
      read_adpcm_group(grouped, group);
      grouped = 0;
    }
  }
  if (grouped != 0) read_adpcm_group(grouped, group);
}

}  // extern "C"
