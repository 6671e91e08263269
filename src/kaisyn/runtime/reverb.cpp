// The high-quality reverb of the aux buses: per channel three combs, three all-passes, a
// low-pass and an optional pre-delay, at a sample rate taken as 32,000 Hz.
#include "kaisyn/hardware.h"
#include "kaisyn/synth.h"

#include <math.h>
#include <string.h>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

extern "C" {

static const s32 kCombDelay[3] = {1789, 1999, 2333};
static const s32 kAllPassDelay[3][3] = {{433, 149, 47}, {433, 149, 73}, {433, 149, 67}};

static bool line_create(_SND_REVHI_DELAYLINE* dl, s32 delay) {
  const s32 n = delay + 2;
  dl->length = n * (s32)sizeof(f32);
  dl->inputs = (f32*)salMalloc((u32)dl->length);
  if (dl->inputs == nullptr) return false;
  memset(dl->inputs, 0, (size_t)dl->length);
  dl->inPoint = 0;
  dl->outPoint = 2 * (s32)sizeof(f32);
  dl->lastOutput = 0.0f;
  return true;
}

void ReverbHIFree(_SND_REVHI_WORK* rv) {
  for (int i = 0; i < 9; ++i) {
    salFree(rv->AP[i].inputs);
    rv->AP[i].inputs = nullptr;
    salFree(rv->C[i].inputs);
    rv->C[i].inputs = nullptr;
  }
  for (int k = 0; k < 3; ++k) {
    salFree(rv->preDelayLine[k]);
    rv->preDelayLine[k] = nullptr;
    rv->preDelayPtr[k] = nullptr;
  }
}

static bool in_range(f32 coloration, f32 time, f32 mix, f32 damping, f32 preDelay, f32 crosstalk) {
  return coloration >= 0.0f && coloration <= 1.0f && time >= 0.01f && time <= 10.0f && mix >= 0.0f && mix <= 1.0f &&
         damping >= 0.0f && damping <= 1.0f && preDelay >= 0.0f && preDelay <= 0.1f && crosstalk >= 0.0f &&
         crosstalk <= 1.0f;
}

// A failed allocation releases whatever was made and refuses the reverb, which then
// passes nothing through its process callback.
static BOOL create(_SND_REVHI_WORK* rv, f32 coloration, f32 time, f32 mix, f32 damping, f32 preDelay, f32 crosstalk) {
  memset(rv, 0, sizeof(*rv));
  for (int k = 0; k < 3; ++k) {
    for (int j = 0; j < 3; ++j) {
      rv->combCoef[3 * k + j] = powf(10.0f, -3.0f * (f32)kCombDelay[j] / (time * 32000.0f));
      if (!line_create(&rv->C[3 * k + j], kCombDelay[j]) || !line_create(&rv->AP[3 * k + j], kAllPassDelay[k][j])) {
        ReverbHIFree(rv);
        memset(rv, 0, sizeof(*rv));
        return 0;
      }
    }
    rv->lpLastout[k] = 0.0f;
  }
  rv->allPassCoeff = coloration;
  rv->crosstalk = crosstalk;
  rv->level = mix;
  rv->damping = 1.0f - ((damping < 0.05f ? 0.05f : damping) * 0.8f + 0.05f);
  if (preDelay == 0.0f) {
    rv->preDelayTime = 0;
  } else {
    rv->preDelayTime = (s32)(preDelay * 32000.0f);
    for (int k = 0; k < 3 && rv->preDelayTime > 0; ++k) {
      rv->preDelayLine[k] = (f32*)salMalloc((u32)(rv->preDelayTime * (s32)sizeof(f32)));
      if (rv->preDelayLine[k] == nullptr) {
        ReverbHIFree(rv);
        memset(rv, 0, sizeof(*rv));
        return 0;
      }
      memset(rv->preDelayLine[k], 0, (size_t)rv->preDelayTime * sizeof(f32));
      rv->preDelayPtr[k] = rv->preDelayLine[k];
    }
  }
  return 1;
}

BOOL ReverbHICreate(_SND_REVHI_WORK* rev, f32 coloration, f32 time, f32 mix, f32 damping, f32 preDelay, f32 crosstalk) {
  if (salNotes.reverb != nullptr) salNotes.reverb("create", coloration, time, mix, damping, preDelay, crosstalk);
  if (!in_range(coloration, time, mix, damping, preDelay, crosstalk)) return 0;
  return create(rev, coloration, time, mix, damping, preDelay, crosstalk);
}

BOOL ReverbHIModify(_SND_REVHI_WORK* rv, f32 coloration, f32 time, f32 mix, f32 damping, f32 preDelay, f32 crosstalk) {
  if (!in_range(coloration, time, mix, damping, preDelay, crosstalk)) return 0;
  ReverbHIFree(rv);
  return ReverbHICreate(rv, coloration, time, mix, damping, preDelay, crosstalk);
}

static void DoCrossTalk(s32* left, s32* right, f32 c) {
  const f32 keep = 1.0f - c * 0.5f;
  const f32 give = c * 0.5f;
  for (int i = 0; i < 160; ++i) {
    const f32 l = (f32)left[i];
    const f32 r = (f32)right[i];
    left[i] = (s32)(l * keep + r * give);
    right[i] = (s32)(l * give + r * keep);
  }
}

// The delay line's cursors in samples, held in registers for a whole block.
struct LineCursor {
  f32* buf;
  s32 size;
  s32 in;
  s32 out;
  f32 last;
  explicit LineCursor(const _SND_REVHI_DELAYLINE* dl)
      : buf(dl->inputs), size(dl->length / 4), in(dl->inPoint / 4), out(dl->outPoint / 4), last(dl->lastOutput) {}
  void store(_SND_REVHI_DELAYLINE* dl) const {
    dl->inPoint = in * 4;
    dl->outPoint = out * 4;
    dl->lastOutput = last;
  }
  // Writes one sample and reads the one that went in `delay` samples ago.
  f32 step(f32 value) {
    buf[in] = value;
    const f32 o = buf[out];
    if (++in >= size) in = 0;
    if (++out >= size) out = 0;
    return o;
  }
#if defined(__SSE2__)
  // Four steps at once give what four single steps give when none of the four reads
  // meets a position that an earlier of the four writes: the read cursor lies at least
  // one and at most size - 4 samples ahead of the write cursor (a line made here lies
  // two ahead). Checked once a block, since both cursors move together.
  bool four_at_once() const {
    if (in < 0 || in >= size || out < 0 || out >= size) return false;
    const s32 ahead = out >= in ? out - in : out - in + size;
    return ahead >= 1 && ahead <= size - 4;
  }
  // Steps until one of the cursors wraps: at least one, with both cursors inside the line.
  s32 until_wrap() const { return size - in < size - out ? size - in : size - out; }
  // Four steps with values `made(previous outputs)`: the previous outputs are the line's
  // last output followed by the first three of the four reads.
  __m128 reads() const { return _mm_loadu_ps(buf + out); }
  static __m128 previous(__m128 reads, f32 last) {
    const __m128 shifted = _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(reads), 4));
    return _mm_move_ss(shifted, _mm_set_ss(last));
  }
  void write_four(__m128 values, __m128 reads) {
    _mm_storeu_ps(buf + in, values);
    last = _mm_cvtss_f32(_mm_shuffle_ps(reads, reads, _MM_SHUFFLE(3, 3, 3, 3)));
    in += 4;
    out += 4;
    if (in >= size) in = 0;
    if (out >= size) out = 0;
  }
#endif
};

#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define REVERB_EIGHT 1
// Where the processor has 256-bit vectors, eight steps at once as four: the reads must
// then lie at most size - 8 samples ahead of the writes.
static bool eight_wide() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}
static bool eight_at_once(const LineCursor& c) {
  const s32 ahead = c.out >= c.in ? c.out - c.in : c.out - c.in + c.size;
  return c.four_at_once() && ahead <= c.size - 8;
}
// The previous outputs of eight steps: the line's last output, then the first seven reads.
__attribute__((target("avx2"))) static inline __m256 previous8(__m256 reads, f32 last) {
  const __m256 shifted = _mm256_permutevar8x32_ps(reads, _mm256_setr_epi32(0, 0, 1, 2, 3, 4, 5, 6));
  return _mm256_blend_ps(shifted, _mm256_set1_ps(last), 1);
}
__attribute__((target("avx2"))) static inline f32 last8(__m256 reads) {
  const __m128 high = _mm256_extractf128_ps(reads, 1);
  return _mm_cvtss_f32(_mm_shuffle_ps(high, high, _MM_SHUFFLE(3, 3, 3, 3)));
}
// Eight steps of a line whose cursors do not wrap within them.
struct Cursor8 {
  f32* buf;
  s32 in, out;
  f32 last;
};
__attribute__((target("avx2"))) static inline void advance8(Cursor8& c, __m256 values, __m256 reads) {
  _mm256_storeu_ps(c.buf + c.in, values);
  c.last = last8(reads);
  c.in += 8;
  c.out += 8;
}

// The three combs' eight-sample steps from i up to end (no cursor wraps before end);
// answers where they stopped.
__attribute__((target("avx2"))) static int comb_eights(LineCursor* c, const f32* coef, const f32* in, f32* sum, int i,
                                                       int end) {
  Cursor8 a{c[0].buf, c[0].in, c[0].out, c[0].last};
  Cursor8 b{c[1].buf, c[1].in, c[1].out, c[1].last};
  Cursor8 d{c[2].buf, c[2].in, c[2].out, c[2].last};
  const __m256 k0 = _mm256_set1_ps(coef[0]);
  const __m256 k1 = _mm256_set1_ps(coef[1]);
  const __m256 k2 = _mm256_set1_ps(coef[2]);
  for (; i + 8 <= end; i += 8) {
    const __m256 x = _mm256_loadu_ps(in + i);
    const __m256 r0 = _mm256_loadu_ps(a.buf + a.out);
    const __m256 r1 = _mm256_loadu_ps(b.buf + b.out);
    const __m256 r2 = _mm256_loadu_ps(d.buf + d.out);
    advance8(a, _mm256_add_ps(_mm256_mul_ps(k0, previous8(r0, a.last)), x), r0);
    advance8(b, _mm256_add_ps(_mm256_mul_ps(k1, previous8(r1, b.last)), x), r1);
    advance8(d, _mm256_add_ps(_mm256_mul_ps(k2, previous8(r2, d.last)), x), r2);
    _mm256_storeu_ps(sum + i, _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(_mm256_setzero_ps(), r0), r1), r2));
  }
  const Cursor8* done[3] = {&a, &b, &d};
  for (int k = 0; k < 3; ++k) {
    c[k].in = done[k]->in, c[k].out = done[k]->out, c[k].last = done[k]->last;
    if (c[k].in >= c[k].size) c[k].in = 0;
    if (c[k].out >= c[k].size) c[k].out = 0;
  }
  return i;
}

// The all-pass's eight-sample steps from i up to end, as comb_eights.
__attribute__((target("avx2"))) static int all_pass_eights(LineCursor& line, f32 g, const f32* in, f32* out, int i,
                                                           int end) {
  Cursor8 a{line.buf, line.in, line.out, line.last};
  const __m256 gv = _mm256_set1_ps(g);
  for (; i + 8 <= end; i += 8) {
    const __m256 r = _mm256_loadu_ps(a.buf + a.out);
    const __m256 o = previous8(r, a.last);
    const __m256 v = _mm256_add_ps(_mm256_mul_ps(gv, o), _mm256_loadu_ps(in + i));
    advance8(a, v, r);
    _mm256_storeu_ps(out + i, _mm256_sub_ps(o, _mm256_mul_ps(v, gv)));
  }
  line.in = a.in, line.out = a.out, line.last = a.last;
  if (line.in >= line.size) line.in = 0;
  if (line.out >= line.size) line.out = 0;
  return i;
}
#endif

// Every line feeds back only into itself, through at least its own delay, so the block
// runs one stage at a time over all 160 samples: the same arithmetic in the same order
// per sample, without the chain of calls and reloads between stages. The three combs of a
// channel run side by side, each sum still taken in comb order; where the processor can,
// four samples at a time, as each reads what went in at least 47 samples before.
static void comb_blocks(_SND_REVHI_DELAYLINE* dl, const f32* coef, const f32* in, f32* sum) {
  LineCursor c0(&dl[0]);
  LineCursor c1(&dl[1]);
  LineCursor c2(&dl[2]);
  int i = 0;
#if defined(__SSE2__)
  if (c0.four_at_once() && c1.four_at_once() && c2.four_at_once()) {
#if defined(REVERB_EIGHT)
    const bool eights = eight_wide() && eight_at_once(c0) && eight_at_once(c1) && eight_at_once(c2);
#endif
    const __m128 k0 = _mm_set1_ps(coef[0]);
    const __m128 k1 = _mm_set1_ps(coef[1]);
    const __m128 k2 = _mm_set1_ps(coef[2]);
    // In runs that end where a cursor wraps, four samples a step, the rest one by one.
    while (i < 160) {
      s32 run = 160 - i;
      if (c0.until_wrap() < run) run = c0.until_wrap();
      if (c1.until_wrap() < run) run = c1.until_wrap();
      if (c2.until_wrap() < run) run = c2.until_wrap();
      const int end = i + run;
#if defined(REVERB_EIGHT)
      if (eights) {
        LineCursor both[3] = {c0, c1, c2};
        i = comb_eights(both, coef, in, sum, i, end);
        c0 = both[0], c1 = both[1], c2 = both[2];
      }
#endif
      for (; i + 4 <= end; i += 4) {
        const __m128 x = _mm_loadu_ps(in + i);
        const __m128 r0 = c0.reads();
        const __m128 r1 = c1.reads();
        const __m128 r2 = c2.reads();
        c0.write_four(_mm_add_ps(_mm_mul_ps(k0, LineCursor::previous(r0, c0.last)), x), r0);
        c1.write_four(_mm_add_ps(_mm_mul_ps(k1, LineCursor::previous(r1, c1.last)), x), r1);
        c2.write_four(_mm_add_ps(_mm_mul_ps(k2, LineCursor::previous(r2, c2.last)), x), r2);
        _mm_storeu_ps(sum + i, _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_setzero_ps(), r0), r1), r2));
      }
      for (; i < end; ++i) {
        c0.last = c0.step(coef[0] * c0.last + in[i]);
        c1.last = c1.step(coef[1] * c1.last + in[i]);
        c2.last = c2.step(coef[2] * c2.last + in[i]);
        sum[i] = ((0.0f + c0.last) + c1.last) + c2.last;
      }
    }
  }
#endif
  for (; i < 160; ++i) {
    c0.last = c0.step(coef[0] * c0.last + in[i]);
    c1.last = c1.step(coef[1] * c1.last + in[i]);
    c2.last = c2.step(coef[2] * c2.last + in[i]);
    sum[i] = ((0.0f + c0.last) + c1.last) + c2.last;
  }
  c0.store(&dl[0]);
  c1.store(&dl[1]);
  c2.store(&dl[2]);
}

static void all_pass_block(_SND_REVHI_DELAYLINE* dl, f32 g, const f32* in, f32* out) {
  LineCursor a(dl);
  int i = 0;
#if defined(__SSE2__)
  if (a.four_at_once()) {
#if defined(REVERB_EIGHT)
    const bool eights = eight_wide() && eight_at_once(a);
#endif
    const __m128 gv = _mm_set1_ps(g);
    while (i < 160) {
      const s32 run = a.until_wrap() < 160 - i ? a.until_wrap() : 160 - i;
      const int end = i + run;
#if defined(REVERB_EIGHT)
      if (eights) i = all_pass_eights(a, g, in, out, i, end);
#endif
      for (; i + 4 <= end; i += 4) {
        const __m128 r = a.reads();
        const __m128 o = LineCursor::previous(r, a.last);
        const __m128 v = _mm_add_ps(_mm_mul_ps(gv, o), _mm_loadu_ps(in + i));
        a.write_four(v, r);
        _mm_storeu_ps(out + i, _mm_sub_ps(o, _mm_mul_ps(v, gv)));
      }
      for (; i < end; ++i) {
        const f32 o = a.last;
        const f32 v = g * o + in[i];
        a.last = a.step(v);
        out[i] = o - v * g;
      }
    }
  }
#endif
  for (; i < 160; ++i) {
    const f32 o = a.last;
    const f32 v = g * o + in[i];
    a.last = a.step(v);
    out[i] = o - v * g;
  }
  a.store(dl);
}

// A channel's input through its pre-delay, combs and first two all-passes, into s.
static void reverb_front(const s32* sptr, _SND_REVHI_WORK* rv, s32 k, f32* s) {
  const f32 g = rv->allPassCoeff;
  f32* pre = rv->preDelayLine[k];
  f32 d[160];
  if (rv->preDelayTime > 0 && pre != nullptr) {
    f32* pos = rv->preDelayPtr[k];
    f32* const last = pre + rv->preDelayTime;
    int i = 0;
    // In runs that end where the line wraps, each one plain loop.
    if (pos >= pre && pos < last) {
      while (i < 160) {
        const s32 room = (s32)(last - pos);
        const int run = room < 160 - i ? room : 160 - i;
        for (int j = 0; j < run; ++j) {
          d[i + j] = pos[j];
          pos[j] = (f32)sptr[i + j];
        }
        i += run;
        pos += run;
        if (pos >= last) pos = pre;
      }
    }
    for (; i < 160; ++i) {
      d[i] = *pos;
      *pos = (f32)sptr[i];
      if (++pos >= last) pos = pre;
    }
    rv->preDelayPtr[k] = pos;
  } else {
    for (int i = 0; i < 160; ++i) d[i] = (f32)sptr[i];
  }
  comb_blocks(&rv->C[3 * k], &rv->combCoef[3 * k], d, s);
  f32 y[160];
  all_pass_block(&rv->AP[3 * k], g, s, y);
  all_pass_block(&rv->AP[3 * k + 1], g, y, s);
}

// The low-pass of the three channels side by side (each its own recursion).
static void reverb_lowpass(_SND_REVHI_WORK* rv, f32 (*s)[160]) {
  const f32 damping = rv->damping;
  f32 lp0 = rv->lpLastout[0];
  f32 lp1 = rv->lpLastout[1];
  f32 lp2 = rv->lpLastout[2];
  for (int i = 0; i < 160; ++i) {
    lp0 = damping * lp0 + s[0][i] * 0.3f;
    lp1 = damping * lp1 + s[1][i] * 0.3f;
    lp2 = damping * lp2 + s[2][i] * 0.3f;
    s[0][i] = lp0;
    s[1][i] = lp1;
    s[2][i] = lp2;
  }
  rv->lpLastout[0] = lp0;
  rv->lpLastout[1] = lp1;
  rv->lpLastout[2] = lp2;
}

// The last all-pass and the wet and dry mix back into the channel.
static void reverb_back(s32* sptr, _SND_REVHI_WORK* rv, s32 k, const f32* s) {
  const f32 w = rv->level * 0.6f;
  f32 y[160];
  all_pass_block(&rv->AP[3 * k + 2], rv->allPassCoeff, s, y);
  for (int i = 0; i < 160; ++i) {
    const f32 x = (f32)sptr[i];
    sptr[i] = (s32)(y[i] * w + x * (0.6f - w));
  }
}

void ReverbHICallback(s32* left, s32* right, s32* surround, _SND_REVHI_WORK* rv) {
  if (rv->C[0].inputs == nullptr) return;
  if (rv->crosstalk != 0.0f) DoCrossTalk(left, right, rv->crosstalk);
  s32* const channel[3] = {left, right, surround};
  f32 s[3][160];
  for (int k = 0; k < 3; ++k) reverb_front(channel[k], rv, k, s[k]);
  reverb_lowpass(rv, s);
  for (int k = 0; k < 3; ++k) reverb_back(channel[k], rv, k, s[k]);
}

BOOL sndAuxCallbackPrepareReverbHI(SND_AUX_REVERBHI* rev) {
  rev->tempDisableFX = 0;
  return ReverbHICreate(&rev->rv, rev->coloration, rev->time, rev->mix, rev->damping, rev->preDelay, rev->crosstalk);
}

BOOL sndAuxCallbackUpdateSettingsReverbHI(SND_AUX_REVERBHI* rev) {
  rev->tempDisableFX = 1;
  ReverbHIModify(&rev->rv, rev->coloration, rev->time, rev->mix, rev->damping, rev->preDelay, rev->crosstalk);
  rev->tempDisableFX = 0;
  return 1;
}

void sndAuxCallbackReverbHI(u8 reason, SND_AUX_INFO* info, void* user) {
  SND_AUX_REVERBHI* rev = (SND_AUX_REVERBHI*)user;
  if (reason != SND_AUX_REASON_BUFFERUPDATE || rev == nullptr || rev->tempDisableFX) return;
  ReverbHICallback(info->data.bufferUpdate.left, info->data.bufferUpdate.right, info->data.bufferUpdate.surround,
                   &rev->rv);
}

}  // extern "C"
