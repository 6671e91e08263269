// Conversion of a voice's volume, panning and surround panning into the per-channel
// gains the mixer applies.
#include "kaisyn/adsr.h"
#include "kaisyn/synth.h"

#include <math.h>

extern "C" {

// Rises slowly at first and steeply near the top. Entry 64 is 7018, a gain of about 0.21, and
// entry 127 is 32767, exactly 1.0.
static const u16 kVolTabRaw[128] = {
    0,     1,     5,     13,    23,    37,    54,    73,    96,    122,   151,   183,   218,   257,   299,   344,
    392,   444,   498,   557,   618,   683,   751,   823,   898,   977,   1059,  1145,  1234,  1326,  1423,  1523,
    1626,  1733,  1844,  1959,  2077,  2199,  2325,  2455,  2588,  2725,  2866,  3012,  3161,  3314,  3471,  3632,
    3797,  3966,  4140,  4317,  4499,  4685,  4875,  5070,  5268,  5472,  5679,  5891,  6108,  6328,  6554,  6783,
    7018,  7257,  7501,  7749,  8002,  8260,  8522,  8790,  9062,  9339,  9622,  9909,  10201, 10498, 10800, 11108,
    11420, 11738, 12061, 12389, 12723, 13062, 13406, 13756, 14111, 14472, 14839, 15211, 15589, 15972, 16361, 16757,
    17157, 17564, 17977, 18396, 18821, 19252, 19689, 20132, 20582, 21037, 21500, 21968, 22443, 22925, 23413, 23908,
    24409, 24917, 25432, 25954, 26482, 27018, 27560, 28109, 28666, 29230, 29800, 30379, 30965, 31557, 32158, 32767};

// Scales the raw table to 0 to 1 on the first call and returns the same array afterwards.
static const f32* kaisyn_vol_tab(void) {
  static f32 tab[129];
  static bool made = false;
  if (!made) {
    for (int i = 0; i < 128; ++i) {
      tab[i] = (f32)kVolTabRaw[i] / 32767.0f;
    }
    // The interpolation at full level reads entry 128; repeating entry 127 keeps the gain at 1.0
    // there.
    tab[128] = tab[127];
    made = true;
  }
  return tab;
}

// Gains at positions 0, 1 and 2, with 0.7079 (about -3 dB) in the middle. The fourth entry exists
// because T reads i + 1 with i up to 2.
static const f32 pan_tab[4] = {0.0f, 0.7079f, 1.0f, 1.0f};
static const f32 pan_tab_dpl2[4] = {0.575f, 0.7079f, 1.0f, 1.0f};

static inline f32 T(u32 i, f32 f) { return (1.0f - f) * pan_tab[i] + f * pan_tab[i + 1]; }

// Cuts a position into table index and fraction: 1.25 gives 1 and 0.25.
static inline void split(f32 x, u32* i, f32* f) {
  *i = (u32)(s32)x;
  *f = x - (f32)(s32)x;
}

// A level of 0.5 is position 63.5, halfway between entries 63 and 64; with the raw table that is
// about 0.21. Clamping the index to 127 keeps i + 1 within the 129 entries.
static f32 table_gain(const f32* table, f32 level) {
  const f32 pos = level * 127.0f;
  s32 i = (s32)pos;
  if (i < 0) i = 0;
  if (i > 127) i = 127;
  const f32 f = pos - (f32)i;
  return table[i] * (1.0f - f) + table[i + 1] * f;
}

// Left and front use the mirrored positions (2 minus the value), so one side fades as the other
// rises. Centred and fully in front, left and right both get 0.7079 * g and the surround gets 0.
static void CalcBus(const f32* table, f32 level, const SAL_PANINFO* pi, f32* l, f32* r, f32* s) {
  const f32 g = table_gain(table, level);
  *s = T(pi->span_i, pi->span_f) * g * 0.7079f;
  const f32 front = T(pi->span_im, pi->span_fm) * g;
  *r = T(pi->pan_i, pi->pan_f) * front;
  *l = T(pi->pan_im, pi->pan_fm) * front;
}

u32 salCalcVolume(u8 voltab_index, SAL_VOLINFO* vi, f32 vol, u32 pan, u32 span, f32 auxa, f32 auxb, u32 itd, u32 dpl2) {
  const f32* table = voltab_index == 0 ? kaisyn_vol_tab() : kaisynVolCurve;
  f32 p;
  f32 s;
  // This pan value means surround only: position 0 to 2 at its far end makes the front gain 0, and
  // span is ignored.
  if (pan == 0x800000u) {
    p = 0.0f;
    s = 2.0f;
  } else {
    // Maps 0x10000 to 0x7F0000 onto 0 to 2, with 0x400000 at 1.0. Raising smaller values to
    // 0x10000 first keeps the unsigned subtraction from wrapping.
    p = (f32)((pan < 0x10000u ? 0x10000u : pan) - 0x10000u) * 2.4220301e-7f;
    s = (f32)((span < 0x10000u ? 0x10000u : span) - 0x10000u) * 2.4220301e-7f;
  }
  SAL_PANINFO pi;
  // Cleared because the limits below read these indices even when dpl2 is off.
  pi.rpan_i = pi.rpan_im = 0;
  pi.rpan_f = pi.rpan_fm = 0.0f;
  // Taken before the itd step narrows p, so the rear pair keeps the full panning width.
  if (dpl2) {
    split(p, &pi.rpan_i, &pi.rpan_f);
    split(2.0f - p, &pi.rpan_im, &pi.rpan_fm);
  }
  if (itd) {
    // Narrows the panning around the centre: 0 becomes about 0.234 and 2 becomes about 1.766, so
    // neither side goes silent.
    p = (p - 1.0f) * 0.76604f + 1.0f;
  }
  split(p, &pi.pan_i, &pi.pan_f);
  split(2.0f - p, &pi.pan_im, &pi.pan_fm);
  split(s, &pi.span_i, &pi.span_f);
  split(2.0f - s, &pi.span_im, &pi.span_fm);
  // Positions slightly past the ends from float rounding stay on the table.
  if (pi.pan_i > 2) pi.pan_i = 2;
  if (pi.pan_im > 2) pi.pan_im = 2;
  if (pi.span_i > 2) pi.span_i = 2;
  if (pi.span_im > 2) pi.span_im = 2;
  if (pi.rpan_i > 2) pi.rpan_i = 2;
  if (pi.rpan_im > 2) pi.rpan_im = 2;

  if (!dpl2) {
    CalcBus(table, vol, &pi, &vi->volL, &vi->volR, &vi->volS);
    CalcBus(table, auxa, &pi, &vi->volAuxAL, &vi->volAuxAR, &vi->volAuxAS);
    CalcBus(table, auxb, &pi, &vi->volAuxBL, &vi->volAuxBR, &vi->volAuxBS);
    return 1;
  }
  const f32 g = table_gain(table, vol);
  const f32 rear = T(pi.span_i, pi.span_f) * g;
  const f32 front = T(pi.span_im, pi.span_fm) * g;
  vi->volL = T(pi.pan_im, pi.pan_fm) * front;
  vi->volR = T(pi.pan_i, pi.pan_f) * front;
  // With dpl2 the aux B left and right gains carry the rear pair, and auxb is not used. The two
  // tables differ only at index 0: panned fully left, the rear left gets 1.0 and the rear right
  // still 0.575 of the rear gain.
  vi->volAuxBL = ((1.0f - pi.rpan_fm) * pan_tab_dpl2[pi.rpan_im] + pi.rpan_fm * pan_tab[pi.rpan_im + 1]) * rear;
  vi->volAuxBR = ((1.0f - pi.rpan_f) * pan_tab_dpl2[pi.rpan_i] + pi.rpan_f * pan_tab[pi.rpan_i + 1]) * rear;
  CalcBus(table, auxa, &pi, &vi->volAuxAL, &vi->volAuxAR, &vi->volAuxAS);
  vi->volS = 0.0f;
  vi->volAuxBS = 0.0f;
  return 1;
}

}  // extern "C"
