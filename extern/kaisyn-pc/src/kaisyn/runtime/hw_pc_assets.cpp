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
  u32 at;  // the next sample within the frame
  u32 run;  // samples of the run left in this frame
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
// frames apart up to its loop end: every sample's nibble shifted by its scale, and its
// coefficient pair as two 16-bit halves. The second is the recursion alone, eight chains
// at once in two vectors of four, so that the multiplies of one step overlap the other's.
// The stages are fixed arrays; a chain with fewer samples runs on over whatever its stage
// holds beyond them, and only its own samples are kept.
//
// A step's sum is (c0 * yn1 + c1 * yn2 + (k << 11) + 1024) >> 11, and since k << 11 is a
// whole multiple of 2048 it equals ((c0 * yn1 + c1 * yn2 + 1024) >> 11) + k: the products
// fit one 32-bit pair sum unless both coefficients are -32768, and the clamp to 16 bits is
// the saturating pack. A round with that pair staged runs one sample at a time.
constexpr u32 kGroupChains = 8;
constexpr u32 kStageMax = 1024;
constexpr s32 kOverflowPair = static_cast<s32>(0x80008000u);

struct Stage {
  // Room for a whole frame's sixteen lanes past the last staged sample.
  s32 k[kStageMax + 16];
  s32 pair[kStageMax + 16];  // c0 in the low half, c1 in the high one
  s16 out[kStageMax + 16];
};
Stage g_stage[kGroupChains];

// Takes the chain's frames apart from its reader's position up to `limit` samples, not
// past the loop end; answers how many were staged (none when the reader is at the loop
// end or has ended). `overflow` is set when a frame's pair is the one the vector sum
// cannot hold.
u32 adpcm_stage(AdpcmChain& c, u32 limit, Stage& st, bool& overflow) {
  u32 staged = 0;
  while (staged < limit && !c.reader->ended && c.reader->position < c.end) {
    if (!adpcm_enter(c, limit - staged)) break;
    const u32 shift = static_cast<u32>(__builtin_ctzll(static_cast<u64>(c.unit))) - 11;
    const s32 pairValue =
        static_cast<s32>(static_cast<u32>(static_cast<u16>(c.c0)) | (static_cast<u32>(static_cast<u16>(c.c1)) << 16));
    if (pairValue == kOverflowPair) overflow = true;
    s32* k = st.k + staged;
    s32* pair = st.pair + staged;
#if defined(__SSE2__)
    // A run of fourteen starts its frame (one compare: the pair as one load would wait for
    // the two stores just made).
    if (c.run == kSamplesPerFrame) {
      // A whole frame: its seven bytes as fourteen nibbles, high one first, each sign-
      // extended and shifted by the scale, sixteen lanes written. The frame is read as one
      // load with its header byte, which is shifted out.
      u64 raw = 0;
      std::memcpy(&raw, c.data - 1, 8);
      const __m128i bytes = _mm_cvtsi64_si128(static_cast<long long>(raw >> 8));
      const __m128i low4 = _mm_set1_epi8(0x0F);
      const __m128i eight = _mm_set1_epi8(8);
      const __m128i hi = _mm_and_si128(_mm_srli_epi16(bytes, 4), low4);
      const __m128i lo = _mm_and_si128(bytes, low4);
      const __m128i nibbles = _mm_sub_epi8(_mm_xor_si128(_mm_unpacklo_epi8(hi, lo), eight), eight);
      const __m128i words0 = _mm_srai_epi16(_mm_unpacklo_epi8(nibbles, nibbles), 8);
      const __m128i words1 = _mm_srai_epi16(_mm_unpackhi_epi8(nibbles, nibbles), 8);
      const __m128i by = _mm_cvtsi32_si128(static_cast<int>(shift));
      const __m128i words[2] = {words0, words1};
      const __m128i pairs = _mm_set1_epi32(pairValue);
      for (int w = 0; w < 2; ++w) {
        const __m128i a = _mm_srai_epi32(_mm_unpacklo_epi16(words[w], words[w]), 16);
        const __m128i b = _mm_srai_epi32(_mm_unpackhi_epi16(words[w], words[w]), 16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(k + 8 * w), _mm_sll_epi32(a, by));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(k + 8 * w + 4), _mm_sll_epi32(b, by));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pair + 8 * w), pairs);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pair + 8 * w + 4), pairs);
      }
    } else
#endif
    {
      for (u32 i = 0; i < c.run; ++i) {
        const u32 at = c.at + i;
        const s32 nibble = static_cast<s32>(((c.data[at / 2] >> (at & 1 ? 0 : 4)) & 0xF) ^ 8) - 8;
        k[i] = static_cast<s32>(static_cast<u32>(nibble) << shift);
        pair[i] = pairValue;
      }
    }
    staged += c.run;
    c.run = 0;
  }
  // The next cycle reads on from here: its lines are asked for now, so that they arrive
  // while the other voices are mixed (a voice's sound lies in main memory, read a few
  // frames a cycle, too slowly for the processor to foresee).
  const u8* ahead =
      static_cast<const u8*>(c.sample->addr) + static_cast<size_t>(c.reader->position / kSamplesPerFrame) * 8;
  __builtin_prefetch(ahead + 64);
  __builtin_prefetch(ahead + 128);
  return staged;
}

// One chain's steps one at a time, in 64 bits (the console's own form of the sum).
void adpcm_recur_plain(Stage& st, u32 count, s32 yn1, s32 yn2) {
  for (u32 i = 0; i < count; ++i) {
    const s64 c0 = static_cast<s16>(st.pair[i] & 0xFFFF);
    const s64 c1 = st.pair[i] >> 16;
    s64 sum = (s64{st.k[i]} * 2048 + 1024 + c1 * yn2 + c0 * yn1) >> 11;
    if (__builtin_expect(static_cast<u64>(sum + 32768) > 65535, 0)) sum = sum > 32767 ? 32767 : -32768;
    yn2 = yn1;
    yn1 = static_cast<s32>(sum);
    st.out[i] = static_cast<s16>(sum);
  }
}

#if defined(__SSE2__)
// Four stages' values at i to i + 3 turned so that each vector holds one step of all four.
inline void transpose4(const s32* a, const s32* b, const s32* c, const s32* d, __m128i t[4]) {
  const __m128i ra = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i rb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  const __m128i rc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
  const __m128i rd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
  const __m128i ab0 = _mm_unpacklo_epi32(ra, rb), ab1 = _mm_unpackhi_epi32(ra, rb);
  const __m128i cd0 = _mm_unpacklo_epi32(rc, rd), cd1 = _mm_unpackhi_epi32(rc, rd);
  t[0] = _mm_unpacklo_epi64(ab0, cd0);
  t[1] = _mm_unpackhi_epi64(ab0, cd0);
  t[2] = _mm_unpacklo_epi64(ab1, cd1);
  t[3] = _mm_unpackhi_epi64(ab1, cd1);
}

// Four chains' state: each lane holds yn1 in its low half and yn2 in its high one, and
// `last` the four yn1 as the low four 16-bit words.
struct AdpcmLanes {
  __m128i y;
  __m128i last;
};

inline AdpcmLanes adpcm_lanes(const s32* y1, const s32* y2) {
  AdpcmLanes l;
  l.last = _mm_setr_epi16(static_cast<s16>(y1[0]), static_cast<s16>(y1[1]), static_cast<s16>(y1[2]),
                          static_cast<s16>(y1[3]), 0, 0, 0, 0);
  const __m128i before = _mm_setr_epi16(static_cast<s16>(y2[0]), static_cast<s16>(y2[1]), static_cast<s16>(y2[2]),
                                        static_cast<s16>(y2[3]), 0, 0, 0, 0);
  l.y = _mm_unpacklo_epi16(l.last, before);
  return l;
}

// One step of four chains: the outputs as the low four 16-bit words.
inline __m128i adpcm_step4(AdpcmLanes& l, __m128i k, __m128i pair) {
  const __m128i half = _mm_set1_epi32(1024);
  const __m128i sum = _mm_add_epi32(_mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(l.y, pair), half), 11), k);
  const __m128i out = _mm_packs_epi32(sum, sum);
  l.y = _mm_unpacklo_epi16(out, l.last);
  l.last = out;
  return out;
}

// Four steps' outputs of four chains written to each chain's stage.
inline void adpcm_store4(Stage* st, u32 i, __m128i s0, __m128i s1, __m128i s2, __m128i s3) {
  const __m128i u01 = _mm_unpacklo_epi16(s0, s1);
  const __m128i u23 = _mm_unpacklo_epi16(s2, s3);
  const __m128i lo = _mm_unpacklo_epi32(u01, u23);
  const __m128i hi = _mm_unpackhi_epi32(u01, u23);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(st[0].out + i), lo);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(st[1].out + i), _mm_unpackhi_epi64(lo, lo));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(st[2].out + i), hi);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(st[3].out + i), _mm_unpackhi_epi64(hi, hi));
}

// All eight stages' recursions, `most` steps (rounded up to four) on every one.
void adpcm_recur_lanes(u32 most, const s32* y1, const s32* y2) {
  AdpcmLanes a = adpcm_lanes(y1, y2);
  AdpcmLanes b = adpcm_lanes(y1 + 4, y2 + 4);
  Stage* A = g_stage;
  Stage* B = g_stage + 4;
  for (u32 i = 0; i < most; i += 4) {
    __m128i ka[4], kb[4], pa[4], pb[4];
    transpose4(A[0].k + i, A[1].k + i, A[2].k + i, A[3].k + i, ka);
    transpose4(B[0].k + i, B[1].k + i, B[2].k + i, B[3].k + i, kb);
    transpose4(A[0].pair + i, A[1].pair + i, A[2].pair + i, A[3].pair + i, pa);
    transpose4(B[0].pair + i, B[1].pair + i, B[2].pair + i, B[3].pair + i, pb);
    __m128i sa[4], sb[4];
    for (int t = 0; t < 4; ++t) {
      sa[t] = adpcm_step4(a, ka[t], pa[t]);
      sb[t] = adpcm_step4(b, kb[t], pb[t]);
    }
    adpcm_store4(A, i, sa[0], sa[1], sa[2], sa[3]);
    adpcm_store4(B, i, sb[0], sb[1], sb[2], sb[3]);
  }
}
#endif

void read_adpcm_group(u32 n, const KaisynPCReadRun* const* runs) {
  AdpcmChain chain[kGroupChains];
  u32 done[kGroupChains] = {};
  for (u32 k = 0; k < n; ++k) chain[k] = adpcm_chain(runs[k]->reader, runs[k]->sample, runs[k]->streamLoopPS);
  for (;;) {
    s32 y1[kGroupChains] = {}, y2[kGroupChains] = {};
    u32 left[kGroupChains] = {};
    u32 most = 0;
    bool overflow = false;
    for (u32 k = 0; k < n; ++k) {
      if (done[k] >= runs[k]->count) continue;
      // A chain at its loop end wraps (or ends) here, between rounds: the wrap sets the
      // recursion's state.
      AdpcmChain& c = chain[k];
      if (!adpcm_wrap(c)) continue;
      const u32 want = runs[k]->count - done[k];
      left[k] = adpcm_stage(c, want < kStageMax ? want : kStageMax, g_stage[k], overflow);
      y1[k] = c.yn1;
      y2[k] = c.yn2;
      if (left[k] > most) most = left[k];
    }
    if (most == 0) break;
#if defined(__SSE2__)
    if (!overflow) {
      adpcm_recur_lanes(most, y1, y2);
    } else
#endif
    {
      for (u32 k = 0; k < n; ++k) adpcm_recur_plain(g_stage[k], left[k], y1[k], y2[k]);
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

int16_t salPCDecodeNibble(uint8_t nibble, uint8_t ps, const int16_t (*coefficients)[2], int16_t* yn1, int16_t* yn2) {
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
    case 3: return static_cast<int16_t>(static_cast<int8_t>(bytes[pos]) * 256);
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
      return salPCDecodeNibble(nibble, reader->predictorScale, meta != nullptr ? meta->coefTab : nullptr, &reader->yn1,
                               &reader->yn2);
    }
  }
}

u32 salPCReadSamples(KaisynPCMReader* reader, const SAMPLE_INFO* sample, uint8_t streamLoopPS, s16* out, u32 count) {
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
