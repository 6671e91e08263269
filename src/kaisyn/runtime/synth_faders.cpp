// Master faders of the 32 volume groups with their timed fades and pause volumes, and the
// per-frame controller feed into the studios' aux effect callbacks.
#include "kaisyn/hardware.h"
#include "kaisyn/synth.h"

extern "C" {

// Moves group volumes over time and hands controller values to the aux callbacks. synthVolume and
// synthPauseVolume only describe a fade and set the group's bit in one of two masks;
// synthHandleFaders then advances the marked groups and clears each bit at the target. Volume and
// pause volume fade independently, so a pause does not disturb a running fade. synthInitFaders has
// to run first, since it gives groups their types and switches the aux feeds off.
SYNTHMasterFader synthMasterFader[32];

// Bit i belongs to synthMasterFader[i] in both masks.
static u32 synthMasterFaderActiveFlags;
static u32 synthMasterFaderPauseActiveFlags;

// A midi value of 0xFF keeps the feed off even when a callback is set.
typedef struct AuxFeed {
  SND_AUX_CALLBACK callback;
  void* user;
  u8 midi;
  u8 midiSet;
} AuxFeed;

// Indexed by studio, then bus: bus 0 reads the aux A inputs and bus 1 the aux B inputs.
static AuxFeed synthAuxFeed[8][2];

void synthInitFaders(void) {
  for (int i = 0; i < 32; ++i) {
    SYNTHMasterFader* f = &synthMasterFader[i];
    f->volume = 0.0f;
    f->target = f->start = 0.0f;
    f->time = f->deltaTime = 0.0f;
    f->pauseVol = 1.0f;
    f->pauseTarget = 1.0f;
    f->pauseStart = 1.0f;
    f->pauseTime = f->pauseDeltaTime = 0.0f;
    f->seqId = 0xFFFFFFFFu;
    f->seqMode = 0;
    // Type 4 keeps a group out of reach of the selectors; it still answers to its own number.
    f->type = 4;
  }
  // The other groups stay silent until synthVolume raises them.
  synthMasterFader[21].volume = 1.0f;
  synthMasterFader[22].volume = 1.0f;
  for (int i = 23; i <= 30; ++i) synthMasterFader[i].type = 0;
  synthMasterFader[31].type = 1;
  synthMasterFaderActiveFlags = 0;
  synthMasterFaderPauseActiveFlags = 0;
  for (auto& studio : synthAuxFeed) {
    for (AuxFeed& a : studio) {
      a.callback = nullptr;
      a.user = nullptr;
      a.midi = 0xFF;
      a.midiSet = 0xFF;
    }
  }
}

// Callers pass only values from 250 up, so the default case serves 255 and above all means types 0
// and 1.
static bool selector_matches(u8 selector, u8 type) {
  switch (selector) {
    case 250: return type == 2;
    case 251: return type == 3;
    case 252: return type == 2 || type == 3;
    case 253: return type == 0;
    case 254: return type == 1;
    default: return type == 0 || type == 1;
  }
}

static void HandleFaderTermination(SYNTHMasterFader* f) {
  switch (f->seqMode) {
    case 1: seqStop(f->seqId); break;
    case 2: seqPause(f->seqId); break;
    case 3: seqMute(f->seqId, 0, 0); break;
    default: break;
  }
}

// f->time falls from 1 to 0 by 5 / time per call, so a time of 500 takes about 100 calls. time
// must not be 0. Starting from the present volume avoids a jump when a fade is replaced midway.
static void start_fade(SYNTHMasterFader* f, f32 level, u16 time) {
  f->start = f->volume;
  f->target = level;
  f->time = 1.0f;
  f->deltaTime = 1280.0f / (f32)((u32)time * 256u);
}

// A vGroup below 250 is a group number, and 32 to 249 are ignored; higher values select groups by
// type, and seqId is then not used. Volume 127 maps to 1.0.
void synthVolume(u8 volume, u16 time, u8 vGroup, u8 seqMode, u32 seqId) {
  const f32 level = (f32)volume / 127.0f;
  if (vGroup < 250) {
    if (vGroup >= 32) return;
    SYNTHMasterFader* f = &synthMasterFader[vGroup];
    f->seqMode = seqMode;
    f->seqId = seqId;
    if (time != 0) {
      start_fade(f, level, time);
    } else {
      f->volume = f->target = level;
      if (seqId != 0xFFFFFFFFu) HandleFaderTermination(f);
    }
    synthMasterFaderActiveFlags |= 1u << vGroup;
    return;
  }
  for (u32 i = 0; i < 32; ++i) {
    SYNTHMasterFader* f = &synthMasterFader[i];
    if (f->type == 4 || !selector_matches(vGroup, f->type)) continue;
    f->seqMode = seqMode;
    f->seqId = 0xFFFFFFFFu;
    f->target = level;
    if (time != 0) start_fade(f, level, time);
    else f->volume = level;
    synthMasterFaderActiveFlags |= 1u << i;
  }
}

static void start_pause(SYNTHMasterFader* f, f32 level, u16 time) {
  f->pauseStart = f->pauseVol;
  f->pauseTarget = level;
  f->pauseTime = 1.0f;
  f->pauseDeltaTime = 1280.0f / (f32)((u32)time * 256u);
}

void synthPauseVolume(u8 volume, u16 time, u8 vGroup) {
  // Avoids a division by zero; the step becomes 5, so the next synthHandleFaders call reaches the
  // target.
  if (time == 0) time = 1;
  const f32 level = (f32)volume / 127.0f;
  if (vGroup < 250) {
    if (vGroup >= 32) return;
    start_pause(&synthMasterFader[vGroup], level, time);
    synthMasterFaderPauseActiveFlags |= 1u << vGroup;
    return;
  }
  for (u32 i = 0; i < 32; ++i) {
    SYNTHMasterFader* f = &synthMasterFader[i];
    if (f->type == 4 || !selector_matches(vGroup, f->type)) continue;
    start_pause(f, level, time);
    synthMasterFaderPauseActiveFlags |= 1u << i;
  }
}

BOOL synthIsFadeOutActive(u8 vGroup) {
  if (vGroup >= 32) return 0;
  const SYNTHMasterFader* f = &synthMasterFader[vGroup];
  if (f->type == 4 || !(synthMasterFaderActiveFlags & (1u << vGroup))) return 0;
  // A fade counts as a fade-out by its end points, whatever the present volume is.
  return f->start > f->target;
}

void synthSetMusicVolumeType(u8 vGroup, u8 type) {
  if (!sndActive || vGroup >= 32) return;
  synthMasterFader[vGroup].type = type;
}

void synthHandleFaders(void) {
  // Stops as soon as neither mask has a bit left.
  for (u32 i = 0; i < 32 && (synthMasterFaderActiveFlags | synthMasterFaderPauseActiveFlags); ++i) {
    SYNTHMasterFader* f = &synthMasterFader[i];
    const u32 bit = 1u << i;
    if (synthMasterFaderActiveFlags & bit) {
      // Time 1 gives start and time 0 gives target: fading 1.0 to 0.0 with time 0.25 left yields
      // 0.25. The volume is computed before time moves, so the first call of a fade yields its
      // start.
      f->volume = f->target - (f->target - f->start) * f->time;
      f->time -= f->deltaTime;
      if (f->time <= 0.0f) {
        // Sets the exact target, as the float countdown rarely lands on 0. The bit is cleared
        // before the sequence call, so a bit set during that call survives.
        f->volume = f->target;
        synthMasterFaderActiveFlags &= ~bit;
        HandleFaderTermination(f);
      }
    }
    if (synthMasterFaderPauseActiveFlags & bit) {
      f->pauseVol = f->pauseTarget - (f->pauseTarget - f->pauseStart) * f->pauseTime;
      f->pauseTime -= f->pauseDeltaTime;
      if (f->pauseTime <= 0.0f) {
        f->pauseVol = f->pauseTarget;
        synthMasterFaderPauseActiveFlags &= ~bit;
      }
    }
  }
}

void synthSetAuxCallback(u8 studio, u8 bus, SND_AUX_CALLBACK cb, void* user, u8 midi, u8 set) {
  if (studio >= 8 || bus > 1) return;
  AuxFeed* a = &synthAuxFeed[studio][bus];
  a->callback = cb;
  a->user = user;
  a->midi = midi;
  a->midiSet = set;
}

void synthHandleAuxFeed(void) {
  for (u8 s = 0; s < 8; ++s) {
    for (u8 bus = 0; bus < 2; ++bus) {
      AuxFeed* a = &synthAuxFeed[s][bus];
      if (a->midi == 0xFF || a->callback == nullptr) continue;
      SND_AUX_INFO info;
      for (u8 i = 0; i < 4; ++i) {
        info.data.parameterUpdate.para[i] =
            bus == 0 ? inpGetAuxA(s, i, a->midi, a->midiSet) : inpGetAuxB(s, i, a->midi, a->midiSet);
      }
      a->callback(SND_AUX_REASON_PARAMETERUPDATE, &info, a->user);
    }
  }
}

// The callbacks are dropped with interrupts off before the hardware starts the studio, so settings
// of its previous use are not fed.
BOOL synthActivateStudio(u8 studio, u32 isMaster, SND_STUDIO_TYPE type) {
  if (studio >= 8) return 0;
  salHw->disableIrq();
  synthSetAuxCallback(studio, 0, nullptr, nullptr, 0xFF, 0xFF);
  synthSetAuxCallback(studio, 1, nullptr, nullptr, 0xFF, 0xFF);
  synthITDDefault[studio].music = 0;
  synthITDDefault[studio].sfx = 0;
  salHw->enableIrq();
  return salHw->activateStudio(studio, isMaster, type);
}

void synthDeactivateStudio(u8 studio) {
  if (studio >= 8) return;
  for (u32 i = 0; i < synthInfo.voiceNum; ++i) {
    SYNTH_VOICE* sv = &synthVoice[i];
    if (sv->studio != studio) continue;
    // Voices with a public id are ended through it; a voice without one may still be playing out
    // its sample and is switched off in hardware. Both happen before the studio itself goes down.
    if (sv->id != 0xFFFFFFFFu && sv->vidList != nullptr) {
      voiceKillSound(sv->vidList->vid);
    } else if (salHw->isActive(i)) {
      salHw->off((s32)i);
    }
  }
  salHw->disableIrq();
  synthSetAuxCallback(studio, 0, nullptr, nullptr, 0xFF, 0xFF);
  synthSetAuxCallback(studio, 1, nullptr, nullptr, 0xFF, 0xFF);
  salHw->enableIrq();
  salHw->deactivateStudio(studio);
}

BOOL synthAddStudioInput(u8 studio, SND_STUDIO_INPUT* in_desc) { return salHw->addInput(studio, in_desc); }

BOOL synthRemoveStudioInput(u8 studio, SND_STUDIO_INPUT* in_desc) { return salHw->removeInput(studio, in_desc); }

}  // extern "C"
