// Pitch conversion: keys to hardware pitch values, and a macro's frequency to a key
// and detune.
#include "kaisyn/synth.h"

#include <math.h>

extern "C" {

static const f32* tone_tab(bool up) {
  static f32 upTab[128];
  static f32 downTab[128];
  static bool made = false;
  if (!made) {
    for (int i = 0; i < 128; ++i) {
      upTab[i] = powf(2.0f, (f32)i / 12.0f);
      downTab[i] = powf(2.0f, -(f32)i / 12.0f);
    }
    made = true;
  }
  return up ? upTab : downTab;
}

static const u16 kSemitoneTab[13] = {4096, 4339, 4597, 4871, 5160, 5467, 5792, 6137, 6502, 6888, 7298, 7732, 8192};

u32 sndGetPitch(u8 key, u32 sInfo) {
  u32 base = 64;
  u32 rate = 22050;
  if (sInfo != 0xFFFFFFFFu) {
    base = sInfo >> 24;
    rate = sInfo & 0xFFFFFF;
  }
  f32 r = (f32)rate;
  if (key > base) {
    const u32 i = key - base;
    r *= tone_tab(true)[i > 127 ? 127 : i];
  } else if (key < base) {
    const u32 i = base - key;
    r *= tone_tab(false)[i > 127 ? 127 : i];
  }
  const u32 mix = synthInfo.mixFrq != 0 ? synthInfo.mixFrq : 32000;
  return (u32)(r * 4096.0f / (f32)mix);
}

u32 sndPitchUpOne(u32 note) { return (u32)((f32)note * 1.0594631f); }

// Splits a ratio q (4,096 = 1.0) into whole octaves and the remainder within one.
static u32 octave_of(u32* q) {
  u32 o = 0;
  while (o <= 10 && ((*q >> 12) >= (1u << (o + 1)))) {
    ++o;
  }
  *q >>= o;
  return o;
}

static u32 semitone_of(u32 q) {
  if (q > 7732) {
    return 11;
  }
  u32 s = 0;
  for (u32 i = 0; i <= 10; ++i) {
    if (kSemitoneTab[i] < q) {
      s = i;
    }
  }
  return s;
}

// A frequency of 0 has no key. The console's divide by zero left garbage here; the voice
// gets the lowest key instead, as a frequency too low to reach does.
void DoSetPitch(SYNTH_VOICE* svoice) {
  const u32 f = svoice->playFrq & 0xFFFFFF;
  const u32 r = svoice->sInfo & 0xFFFFFF;
  const u32 k = svoice->sInfo >> 24;
  if (f == r) {
    svoice->curNote = (u16)k;
    svoice->curDetune = 0;
    return;
  }
  if (f == 0 || r == 0) {
    svoice->curNote = 0;
    svoice->curDetune = 0;
    return;
  }
  if (f > r) {
    u32 q = f * 4096u / r;
    const u32 o = octave_of(&q);
    const u32 s = semitone_of(q);
    const u32 span = kSemitoneTab[s + 1] - kSemitoneTab[s];
    svoice->curNote = (u16)(k + 12 * o + s);
    svoice->curDetune = (s8)((s32)(q - kSemitoneTab[s]) * 100 / (s32)span);
    return;
  }
  u32 q = r * 4096u / f;
  const u32 o = octave_of(&q);
  const u32 s = semitone_of(q);
  if (k < 12 * o + s) {
    svoice->curNote = 0;
    svoice->curDetune = 0;
    return;
  }
  svoice->curNote = (u16)(k - 12 * o - s);
  svoice->curDetune = (s8)(((s32)kSemitoneTab[s] - (s32)q) * 100 / (s32)(kSemitoneTab[s + 1] - kSemitoneTab[s]));
}

}  // extern "C"
