// The sound macro interpreter: per-voice macro state, the macro clock with its queue of
// waiting macros, the step loop and the command set.
#include "kaisyn/hardware.h"
#include "kaisyn/synth.h"

#include <stdio.h>
#include <string.h>

#include "doredo/byte_order.hpp"

extern "C" {

// Runs macros as cooperative tasks, one per voice. macStart prepares a voice and links it into the
// active list; macHandle wakes voices whose time has come, then runs each active one through
// exec_step until it waits, ends or has done 32 steps. macState is 0 on the active list, 1 while
// waiting and 2 when stopped. Key-off, pedal, sample end and messages wake a voice early or
// redirect it to a trap. macInit must run before the others.
static SYNTH_VOICE* macActiveMacroRoot;
// Sorted by wake time, earliest first, so macHandle needs to look only at the head.
static SYNTH_VOICE* macTimeQueueRoot;
// Stands still during a macHandle call and moves on by deltaTime at its end, so the steps of one
// call share one time.
static u64 macRealTime;
static MSTEP cstep;
// Not only for debugging: macHandleActive uses it to limit a run to 32 steps.
static u32 DebugMacroSteps;

// Shared by all voices; macros reach them as variables 16 to 31.
s32 synthGlobalVariable[16];

#define F(b) (1ull << (b))

static inline u32 vnum(const SYNTH_VOICE* sv) { return (u32)(sv - synthVoice); }

// Step fields.
static inline u8 op_of(const MSTEP* s) { return s->para[0] & 0x7F; }
// Bytes count from the low end of each word. A first word of 0x04030210 holds command 16, b1 = 2,
// b2 = 3, b3 = 4, h1 = 0x0403 and b12 = 0x0302; b4 to b7, h2 and h3 come from the second word.
static inline u8 b1(const MSTEP* s) { return (u8)(s->para[0] >> 8); }
static inline u8 b2(const MSTEP* s) { return (u8)(s->para[0] >> 16); }
static inline u8 b3(const MSTEP* s) { return (u8)(s->para[0] >> 24); }
static inline u16 h1(const MSTEP* s) { return (u16)(s->para[0] >> 16); }
static inline u16 b12(const MSTEP* s) { return (u16)(s->para[0] >> 8); }
static inline u8 b4(const MSTEP* s) { return (u8)(s->para[1]); }
static inline u8 b5(const MSTEP* s) { return (u8)(s->para[1] >> 8); }
static inline u8 b6(const MSTEP* s) { return (u8)(s->para[1] >> 16); }
static inline u8 b7(const MSTEP* s) { return (u8)(s->para[1] >> 24); }
static inline u16 h2(const MSTEP* s) { return (u16)(s->para[1]); }
static inline u16 h3(const MSTEP* s) { return (u16)(s->para[1] >> 16); }

// Tables other than curves keep the stored (big-endian) byte order.
static inline u16 be16(const u8* p) { return doredo::load_be16(p); }
static inline u32 be32(const u8* p) { return doredo::load_be32(p); }


// With ctrl 0, bit 4 of the index chooses between the voice's own and the global variables: 2 is
// local variable 2 and 18 is global variable 2. Values are cut to 16 bits signed.
s16 varGet(SYNTH_VOICE* svoice, u32 ctrl, u8 index) {
  if (ctrl != 0) {
    return (s16)inpGetExCtrl(svoice, index);
  }
  if (index & 0x10) {
    return (s16)synthGlobalVariable[index & 0xF];
  }
  return (s16)svoice->local_vars[index & 0xF];
}

static void varSet(SYNTH_VOICE* svoice, u32 ctrl, u8 index, s16 value) {
  if (ctrl != 0) {
    inpSetExCtrl(svoice, index, value);
  } else if (index & 0x10) {
    synthGlobalVariable[index & 0xF] = value;
  } else {
    svoice->local_vars[index & 0xF] = value;
  }
}

// Active list and time queue.
static void active_remove(SYNTH_VOICE* sv) {
  // The root moves only when this voice is the root, so removing a voice that is not linked
  // changes nothing.
  if (sv->prevMacActive != nullptr) sv->prevMacActive->nextMacActive = sv->nextMacActive;
  else if (macActiveMacroRoot == sv) macActiveMacroRoot = sv->nextMacActive;
  if (sv->nextMacActive != nullptr) sv->nextMacActive->prevMacActive = sv->prevMacActive;
  sv->nextMacActive = sv->prevMacActive = nullptr;
}

// wait must be set beforehand, as it is the sort key. A voice goes in front of others with the
// same wake time.
static void TimeQueueAdd(SYNTH_VOICE* sv) {
  SYNTH_VOICE* prev = nullptr;
  SYNTH_VOICE* it = macTimeQueueRoot;
  while (it != nullptr && it->wait < sv->wait) {
    prev = it;
    it = it->nextTimeQueueMacro;
  }
  sv->prevTimeQueueMacro = prev;
  sv->nextTimeQueueMacro = it;
  if (prev != nullptr) prev->nextTimeQueueMacro = sv;
  else macTimeQueueRoot = sv;
  if (it != nullptr) it->prevTimeQueueMacro = sv;
}

static void TimeQueueRemove(SYNTH_VOICE* sv) {
  if (sv->prevTimeQueueMacro != nullptr) sv->prevTimeQueueMacro->nextTimeQueueMacro = sv->nextTimeQueueMacro;
  else if (macTimeQueueRoot == sv) macTimeQueueRoot = sv->nextTimeQueueMacro;
  if (sv->nextTimeQueueMacro != nullptr) sv->nextTimeQueueMacro->prevTimeQueueMacro = sv->prevTimeQueueMacro;
  sv->nextTimeQueueMacro = sv->prevTimeQueueMacro = nullptr;
}

// A wait of 0 means none and all ones means waiting for an event only; neither is linked into the
// time queue.
static inline bool queued(const SYNTH_VOICE* sv) { return sv->wait != 0 && sv->wait != ~0ull; }

// Links the voice at the head of the active list; a voice that is already active is left alone.
// The queue test has to come before wait is cleared, or the voice would stay linked in the queue.
void macMakeActive(SYNTH_VOICE* sv) {
  if (sv->macState == 0) return;
  if (queued(sv)) TimeQueueRemove(sv);
  synthForceLowPrecisionUpdate(sv);
  sv->cFlags &= ~(SYNTH_FLAG_WAITKEYOFF | SYNTH_FLAG_WAITSAMPLEEND);
  sv->wait = 0;
  // Later relative waits count from the moment of the wake-up; macHandle replaces this with the
  // due time for timed waits.
  sv->waitTime = macRealTime;
  sv->prevMacActive = nullptr;
  sv->nextMacActive = macActiveMacroRoot;
  if (macActiveMacroRoot != nullptr) macActiveMacroRoot->prevMacActive = sv;
  macActiveMacroRoot = sv;
  sv->macState = 0;
}

// State 2 also cancels a pending wait, while state 1 leaves the wait fields to the caller.
void macMakeInactive(SYNTH_VOICE* sv, s32 newState) {
  if (sv->macState == newState) return;
  if (sv->macState == 0) active_remove(sv);
  if (newState == 2) {
    if (queued(sv)) TimeQueueRemove(sv);
    sv->cFlags &= ~(SYNTH_FLAG_WAITKEYOFF | SYNTH_FLAG_WAITSAMPLEEND);
    sv->wait = 0;
    sv->waitTime = macRealTime;
  }
  sv->macState = newState;
}

// Needs synthInfo.voiceNum to be set, and leaves every voice stopped and unlinked.
void macInit(void) {
  macActiveMacroRoot = nullptr;
  macTimeQueueRoot = nullptr;
  macRealTime = 0;
  DebugMacroSteps = 0;
  for (u32 i = 0; i < synthInfo.voiceNum; ++i) {
    SYNTH_VOICE* sv = &synthVoice[i];
    sv->addr = sv->endAddr = nullptr;
    sv->macState = 2;
    sv->loop = 0;
    sv->nextMacActive = sv->prevMacActive = nullptr;
    sv->nextTimeQueueMacro = sv->prevTimeQueueMacro = nullptr;
  }
}

static void update_trap_any(SYNTH_VOICE* sv) {
  sv->trapEventAny = (sv->trapEventAddr[0] || sv->trapEventAddr[1] || sv->trapEventAddr[2]) ? 1 : 0;
}

// Redirects the macro to the trap's target: 0 is key-off, 1 sample end, 2 a message. A trap fires
// once, as it is cleared here; a waiting voice is also woken, while an active one goes on at the
// new address.
static void fire_trap(SYNTH_VOICE* sv, u32 trap) {
  sv->addr = sv->trapEventAddr[trap];
  sv->curAddr = sv->trapEventCurAddr[trap];
  sv->endAddr = sv->trapEventEndAddr[trap];
  sv->trapEventAddr[trap] = nullptr;
  sv->trapEventCurAddr[trap] = nullptr;
  update_trap_any(sv);
  if (sv->macState != 0) macMakeActive(sv);
}

// The release is recorded even for a voice without a macro. While the pedal is down the key-off is
// only marked as held, and macSetPedalState delivers it later. A key-off trap takes precedence
// over a wait for key-off.
void macSetExternalKeyoff(SYNTH_VOICE* sv) {
  sv->cFlags |= SYNTH_FLAG_KEYRELEASED;
  if (sv->addr == nullptr) return;
  if (sv->cFlags & SYNTH_FLAG_PEDAL) {
    sv->cFlags |= SYNTH_FLAG_KEYOFFHELD;
    return;
  }
  if (sv->trapEventAddr[0] != nullptr) {
    fire_trap(sv, 0);
  } else if ((sv->cFlags & SYNTH_FLAG_WAITKEYOFF) && sv->macState != 0) {
    macMakeActive(sv);
  }
}

void macSetPedalState(SYNTH_VOICE* sv, u32 state) {
  if (state) {
    sv->cFlags |= SYNTH_FLAG_PEDAL;
    return;
  }
  if (sv->addr != nullptr && (sv->cFlags & SYNTH_FLAG_KEYOFFHELD)) {
    if (sv->trapEventAddr[0] != nullptr) {
      fire_trap(sv, 0);
    } else if ((sv->cFlags & SYNTH_FLAG_WAITKEYOFF) && sv->macState != 0) {
      macMakeActive(sv);
    }
  }
  // Cleared last, because the test above still reads the held flag.
  sv->cFlags &= ~(SYNTH_FLAG_PEDAL | SYNTH_FLAG_KEYOFFHELD);
}

void macSampleEndNotify(SYNTH_VOICE* sv) {
  // Only a waiting voice is handled here; macHandle checks active voices for the sample-end trap.
  if (sv->macState != 1) return;
  if (sv->trapEventAddr[1] != nullptr) {
    fire_trap(sv, 1);
  } else if (sv->cFlags & SYNTH_FLAG_WAITSAMPLEEND) {
    macMakeActive(sv);
  }
}

// The queue is a ring of four, and a message that finds it full is dropped. The value is stored
// before the trap fires, so the trap's macro can read it.
static void deliver_message(SYNTH_VOICE* sv, s32 value) {
  if (sv->mesgNum >= 4) return;
  sv->mesgQueue[sv->mesgWrite] = value;
  sv->mesgWrite = (u8)((sv->mesgWrite + 1) & 3);
  ++sv->mesgNum;
  if (sv->trapEventAddr[2] != nullptr) fire_trap(sv, 2);
}

static u32 public_id_of(const SYNTH_VOICE* sv) { return sv->vidList != nullptr ? sv->vidList->vid : 0xFFFFFFFFu; }

// Maps a 16.16 volume through a 128-byte curve with linear interpolation. For 64.5 with curve
// values 80 and 84 the result is 82.0. Falling curves work too, since the unsigned product wraps
// to the right sum. A missing curve leaves the volume unchanged.
u32 macTranslateVolume(u32 volume, u16 curve) {
  if (curve == 0xFFFF) return volume;
  const u8* c = (const u8*)dataGetCurve(curve, 128);
  if (c == nullptr) return volume;
  const u32 i = volume >> 16;
  // The last entry has no neighbour to interpolate with.
  if (i >= 127) return (u32)c[127] << 16;
  return ((u32)c[i] << 16) + (volume & 0xFFFF) * (u32)(c[i + 1] - c[i]);
}

// Voice start.
u32 macStart(u16 macid, u8 priority, u8 maxVoices, u16 allocId, u8 key, u8 vol, u8 panning, u8 midi, u8 midiSet,
             u8 section, u16 step, u16 trackid, u8 new_vid, u8 vGroup, u8 studio, u32 itd) {
  // Returns the new id, or all ones on failure. The macro is checked before voiceAllocate, so a
  // bad one costs no voice. Channel and mix settings are only parked in the setup fields;
  // first_run takes them over when the macro first runs.
  u32 steps = 0;
  MSTEP* macro = dataGetMacro(macid, &steps);
  // A start step outside the macro is as if the macro were missing.
  if (macro == nullptr || step >= steps) return 0xFFFFFFFFu;
  // Bit 7 of the key marks an effect voice, which has no MIDI channel: it uses its own voice
  // number as channel and 0xFF as set.
  const u8 fx = key & 0x80;
  if (!fx) {
    const u16 p = seqGetMIDIPriority(midiSet, midi);
    // A priority set for the channel overrides the one passed in.
    if (p != 0xFFFF) priority = (u8)p;
  }
  const u32 v = voiceAllocate(priority, maxVoices, allocId, fx ? 1 : 0);
  if (v == 0xFFFFFFFFu) return v;
  SYNTH_VOICE* sv = &synthVoice[v];
  // A reused voice may still be known under its old id, which has to go before the fields are
  // overwritten.
  if (sv->id != 0xFFFFFFFFu) vidRemoveVoiceReferences(sv);
  macMakeInactive(sv, 2);
  sv->cFlags = (sv->cFlags & SYNTH_FLAG_PLAYING) | SYNTH_FLAG_FIRSTRUN;
  // The old sample may still sound; first_run breaks it off.
  if (salHw->isActive(v)) sv->cFlags |= SYNTH_FLAG_HWBUSY;
  sv->wait = 0;
  if (fx) {
    sv->fxFlag = 1;
    midi = (u8)v;
    inpResetMidiCtrl((u8)v, 0xFF, 1);
    inpResetChannelDefaults((u8)v, 0xFF);
    key &= 0x7F;
    midiSet = 0xFF;
    section = 0;
  } else {
    sv->fxFlag = 0;
  }
  sv->orgNote = key;
  sv->curNote = key;
  sv->curDetune = 0;
  sv->allocId = allocId;
  sv->ageSpeed = 1024;
  sv->macroId = macid;
  sv->addr = macro;
  sv->curAddr = macro + step;
  sv->endAddr = macro + steps;
  // This is 60000 << 15, the same ceiling that command 57 applies.
  sv->age = 0x75300000u;
  sv->callStackEntryNum = 0;
  sv->callStackIndex = 0;
  sv->child = 0xFFFFFFFFu;
  sv->parent = 0xFFFFFFFFu;
  sv->mesgNum = sv->mesgRead = sv->mesgWrite = 0;
  sv->lastVID = 0xFFFFFFFFu;
  sv->setup_itdMode = itd == 0 ? 1 : 0;
  sv->setup_vol = vol;
  sv->setup_pan = panning;
  sv->setup_midi = midi;
  sv->setup_midiSet = midiSet;
  sv->setup_section = section;
  sv->setup_track = (u8)trackid;
  sv->setup_vGroup = vGroup;
  sv->setup_studio = studio;
  // Macro 0x12 with key 60 on voice 5 gives 0x00123C05. The low byte is the voice index, which
  // other code takes out with & 0xFF; the whole value shows whether the voice has been reused.
  sv->id = ((u32)macid << 16) | ((u32)key << 8) | v;
  voiceSetPriority(sv, priority);
  const u32 id = vidMakeNew(sv, new_vid);
  // Without a public id the start is undone: the old sample is stopped and the voice freed.
  if (id == 0xFFFFFFFFu) {
    if (salHw->isActive(v)) salHw->breakVoice((s32)v);
    voiceFree(sv);
    return 0xFFFFFFFFu;
  }
  macMakeActive(sv);
  return id;
}

// Waits. Returns true when the step loop goes on at once.
static bool do_wait(SYNTH_VOICE* sv, u32 w0, u32 w1) {
  // In w0, bit 8 lets key-off end the wait, bit 24 the end of the sample, and bit 16 makes the
  // time random. The upper half of w1 is the time, and bit 8 of w1 chooses milliseconds over
  // ticks. A time of 0 does not wait.
  u32 time = w1 >> 16;
  if (time == 0) return true;
  if (w0 & 0x100) {
    if (sv->cFlags & SYNTH_FLAG_KEYRELEASED) {
      // A key already released ends the wait at once, unless the pedal holds it; then the key-off
      // is marked so that lifting the pedal wakes the voice.
      if (!(sv->cFlags & SYNTH_FLAG_PEDAL)) return true;
      sv->cFlags |= SYNTH_FLAG_KEYOFFHELD;
    }
    sv->cFlags |= SYNTH_FLAG_WAITKEYOFF;
  } else {
    sv->cFlags &= ~SYNTH_FLAG_WAITKEYOFF;
  }
  if (w0 & 0x1000000) {
    // A requested sample may not be active in hardware yet, so a pending start counts as playing.
    if (!(sv->cFlags & SYNTH_FLAG_STARTREQ) && !salHw->isActive(vnum(sv))) return true;
    sv->cFlags |= SYNTH_FLAG_WAITSAMPLEEND;
  } else {
    sv->cFlags &= ~SYNTH_FLAG_WAITSAMPLEEND;
  }
  if (w0 & 0x10000) {
    // Yields 0 to time - 1, so a random wait never becomes the endless 0xFFFF.
    time = sndRand() % time;
  }
  if (time == 0xFFFF) {
    // Not put into the time queue; only an event can wake the voice.
    sv->wait = ~0ull;
    active_remove(sv);
    sv->macState = 1;
    return false;
  }
  u64 wake;
  u32 t = time;
  if (w1 & 0x100) {
    sndConvertMs(&t);
    wake = ((w1 & 1) ? sv->macStartTime : macRealTime) + t;
  } else {
    sndConvertTicks(&t, sv);
    // A relative tick wait counts from the time the last wait was due, so lateness does not add
    // up: due at 1000, handled at 1200, a wait of 500 ends at 1500.
    wake = (w1 & 1) ? (u64)t : sv->waitTime + t;
  }
  if (wake <= macRealTime) {
    // The due time is kept even when it has passed, so a row of short waits stays in step.
    sv->waitTime = wake;
    sv->wait = 0;
    return true;
  }
  sv->wait = wake;
  TimeQueueAdd(sv);
  active_remove(sv);
  sv->macState = 1;
  return false;
}

// Passes 0 for w0 because the first word holds note or sweep values here, which must not be read
// as wait flags.
static bool plain_wait(SYNTH_VOICE* sv, u32 w1) { return do_wait(sv, 0, w1); }

static u32 convert_time(SYNTH_VOICE* sv, u16 time, u32 w1) {
  u32 t = time;
  if (w1 & 0x100) sndConvertMs(&t);
  else sndConvertTicks(&t, sv);
  return t;
}

// Ends the voice's macro: the voice is freed, the sample plays out.
static bool end_macro(SYNTH_VOICE* sv) {
  vidRemoveVoiceReferences(sv);
  voiceFree(sv);
  return false;
}

// Jump targets outside their macro count as missing: a jump to another macro is then not
// taken, or ends the voice where a missing macro ends it; a jump within the macro ends it.
static bool jump_if(SYNTH_VOICE* sv, bool cond, u16 macid, u16 step) {
  // Returns true either way: a failed condition or a missing target simply goes on with the next
  // step. A target replaces all three address fields together, so the bounds match the new macro.
  if (!cond) return true;
  u32 steps = 0;
  MSTEP* m = dataGetMacro(macid, &steps);
  if (m != nullptr && step < steps) {
    sv->addr = m;
    sv->curAddr = m + step;
    sv->endAddr = m + steps;
  }
  return true;
}

// Jumps that stay in the macro are tested against its step count.
static bool within(const SYNTH_VOICE* sv, u16 step) { return step < (u64)(sv->endAddr - sv->addr); }

static u8 clamp_key(s32 k) { return (u8)(k < 0 ? 0 : (k > 127 ? 127 : k)); }

// Moves from b1 by the signed width b4 over the given time. Start 64, width -32 and time 100 give
// target 32 and a delta of -20971 in 16.16; a time of 0 goes to the target at once.
static void set_pan(SYNTH_VOICE* sv, u32 i, const MSTEP* s) {
  const s32 start = (s32)b1(s) << 16;
  const s32 width = (s8)b4(s);
  const u16 time = h1(s);
  sv->panning[i] = (u32)start;
  sv->panTarget[i] = (u32)(((s32)b1(s) + width) << 16);
  if (time != 0) {
    sv->panTime[i] = (u32)time << 8;
    sv->panDelta[i] = (width << 16) / (s32)time;
  } else {
    sv->panning[i] = sv->panTarget[i];
    sv->panTime[i] = 0;
    sv->panDelta[i] = 0;
  }
  sv->cFlags |= SYNTH_FLAG_PANCHANGED;
}

static void envelope(SYNTH_VOICE* sv, const MSTEP* s) {
  // The target is b2 plus b1 / 128 of the present volume: b1 = 64, b2 = 10 and volume 100 give 60.
  // The limit and the curve are applied after that.
  u32 target = ((u32)b2(s) << 16) + (((u32)b1(s) * sv->volume) >> 7);
  if (target > 0x7F0000) target = 0x7F0000;
  target = macTranslateVolume(target, (u16)((b4(s) << 8) | b3(s)));
  u32 ms = convert_time(sv, h3(s), s->para[1]) >> 8;
  // Keeps the division below from dividing by zero.
  if (ms == 0) ms = 1;
  sv->envCurrent = sv->volume;
  sv->envTarget = target;
  // Signed on both sides, so a falling envelope gets a negative delta.
  sv->envDelta = ((s32)target - (s32)sv->volume) / (s32)ms;
  sv->cFlags |= SYNTH_FLAG_ENVELOPE;
}

static s32 scaled_time_cents(s32 base, f32 factor, s32 scale) {
  // This value marks a time that does not scale with key or volume.
  if (scale == (s32)0x80000000) return base;
  return base + (s32)(factor * (f32)scale);
}

static void mcmdStartSample(SYNTH_VOICE* sv, const MSTEP* s) {
  SAMPLE_INFO info;
  const u16 id = b12(s);
  if (salHw->getSample(id, &info) != 0) return;
  u32 off;
  // Mode 0 takes the offset as given, mode 1 starts later the quieter the voice is, and mode 2
  // later the louder it is. In mode 1, volume 27 with 1270 gives 100 * 1270 / 127 = 1000.
  switch (b3(s)) {
    case 0: off = s->para[1]; break;
    case 1: off = (127 - (sv->volume >> 16)) * s->para[1] / 127; break;
    case 2: off = (sv->volume >> 16) * s->para[1] / 127; break;
    default: off = 0; break;
  }
  // Keeps the start within the sample; the length test prevents 0 - 1 from wrapping.
  if (info.length != 0 && off > info.length - 1) off = info.length - 1;
  info.offset = off;
  const u32 v = vnum(sv);
  // The two flag arguments are 1 only when the macro has not set an envelope or a rate conversion
  // type itself.
  salHw->initSamplePlayback(v, id, &info, (sv->cFlags & SYNTH_FLAG_ENVSET) ? 0 : 1,
                            ((u32)sv->prio << 24) | (sv->age >> 15), sv->id, (sv->cFlags & SYNTH_FLAG_SRCSET) ? 0 : 1,
                            sv->itdMode);
  sv->sInfo = info.info;
  // Applies a frequency set by command 31 before the sample existed; that command covers the
  // opposite order.
  if (sv->playFrq != 0xFFFFFFFFu) DoSetPitch(sv);
  sv->cFlags |= SYNTH_FLAG_STARTREQ;
  synthKeyStateUpdate(sv);
}

static void mcmdPlayMacro(SYNTH_VOICE* sv, const MSTEP* s) {
  // Puts the effect bit back on the key, so macStart treats the child as an effect voice like its
  // parent.
  const u8 key = (u8)(clamp_key((s32)sv->orgNote + (s8)b1(s)) | (sv->fxFlag ? 0x80 : 0));
  sv->block = 1;
  const u32 id =
      macStart(h1(s), b6(s), b7(s), sv->allocId, key, (u8)(sv->volume >> 16), (u8)(sv->panning[0] >> 16), sv->midi,
               sv->midiSet, sv->section, h2(s), sv->track, 0, sv->vGroup, sv->studio, sv->itdMode == 0 ? 1 : 0);
  sv->block = 0;
  if (id == 0xFFFFFFFFu) {
    sv->lastVID = 0xFFFFFFFFu;
    return;
  }
  SYNTH_VOICE* nv = &synthVoice[id & 0xFF];
  sv->lastVID = public_id_of(nv);
  // Inserts the new voice directly behind this one in the chain, in front of an existing child,
  // whose parent link is redirected.
  nv->parent = sv->id;
  nv->child = sv->child;
  if (sv->child != 0xFFFFFFFFu) synthVoice[sv->child & 0xFF].parent = id;
  sv->child = id;
  if (sv->fxFlag) synthFXCloneMidiSetup(nv, sv);
}

static void mcmdVibrato(SYNTH_VOICE* sv, const MSTEP* s) {
  if ((s->para[0] >> 24) & 3) sv->cFlags |= SYNTH_FLAG_VIBMODWHEEL;
  else sv->cFlags &= ~SYNTH_FLAG_VIBMODWHEEL;
  // A period of 0 switches vibrato off.
  const u32 period = convert_time(sv, h3(s), s->para[1]);
  if (period == 0) {
    sv->cFlags &= ~SYNTH_FLAG_VIBRATO;
    return;
  }
  sv->vibPeriod = period;
  sv->cFlags |= SYNTH_FLAG_VIBRATO;
  const s32 keys = (s8)b1(s);
  const s32 cents = (s8)b2(s);
  bool half;
  // Brings the signed key and cent range to positive values: 2 keys with -30 cents becomes 1 key
  // and 70 cents. A negative range keeps its size and starts half a period later instead, which
  // reverses its direction.
  if (keys < 0) {
    sv->vibKeyRange = (u8)-keys;
    sv->vibCentRange = (u8)(cents < 0 ? -cents : cents);
    half = true;
  } else if (keys == 0 && cents < 0) {
    sv->vibKeyRange = 0;
    sv->vibCentRange = (u8)-cents;
    half = true;
  } else if (keys > 0 && cents < 0) {
    sv->vibKeyRange = (u8)(keys - 1);
    sv->vibCentRange = (u8)(100 + cents);
    half = false;
  } else {
    sv->vibKeyRange = (u8)keys;
    sv->vibCentRange = (u8)cents;
    half = false;
  }
  sv->vibCurTime = half ? period / 2 : 0;
}

static void mcmdSetADSR(SYNTH_VOICE* sv, const MSTEP* s) {
  // A linear envelope is four u16 values, an envelope of the other kind 20 bytes.
  const u8* t = (const u8*)dataGetCurve(b12(s), b3(s) == 0 ? 8 : 20);
  // Without a usable table the voice keeps its envelope, and the flag that mcmdStartSample reads
  // stays as it was.
  if (t == nullptr) return;
  if (b3(s) == 0) {
    u16 lin[4] = {be16(t), be16(t + 2), be16(t + 4), be16(t + 6)};
    salHw->setADSR(vnum(sv), lin, 0);
  } else {
    ADSR_INFO in;
    in.atime = (s32)be32(t);
    in.dtime = (s32)be32(t + 4);
    in.slevel = be16(t + 8);
    in.rtime = be16(t + 10);
    in.ascale = (s32)be32(t + 12);
    in.dscale = (s32)be32(t + 16);
    ADSR_INFO out;
    // 8388608 is 128 << 16, so the attack scales with start volume / 128, and the decay below with
    // key / 128.
    out.atime = scaled_time_cents(in.atime, (f32)sv->orgVolume / 8388608.0f, in.ascale);
    out.dtime = scaled_time_cents(in.dtime, (f32)sv->orgNote / 128.0f, in.dscale);
    // Maps 0 to 4096 onto 0 to 128, the range of the volume curve; larger values are capped.
    u32 li = in.slevel / 32;
    if (li > 128) li = 128;
    out.slevel = (u16)(4096.0f * kaisynVolCurve[li]);
    out.rtime = in.rtime;
    out.ascale = out.dscale = 0;
    salHw->setADSR(vnum(sv), &out, 1);
  }
  sv->cFlags |= SYNTH_FLAG_ENVSET;
}

static void mcmdSetADSRFromCtrl(SYNTH_VOICE* sv, const MSTEP* s) {
  const u8 m = sv->midi;
  const u8 ms = sv->midiSet;
  ADSR_INFO out;
  // Controller values have 14 bits, so dividing by 128 gives a table index of 0 to 127.
  out.atime = midi2TimeTab[inpGetMidiCtrl(b1(s), m, ms) / 128];
  out.dtime = midi2TimeTab[inpGetMidiCtrl(b2(s), m, ms) / 128];
  const f32 level = kaisynVolCurve[inpGetMidiCtrl(b3(s), m, ms) / 128];
  // The level goes through a 0 to 1023 scale to the 0 to 193 index, in which 193 is the loudest.
  out.slevel = (u16)(193 - dspScale2IndexTab[(u32)(level * 1023.0f)]);
  out.rtime = (u16)midi2TimeTab[inpGetMidiCtrl(b4(s), m, ms) / 128];
  out.ascale = out.dscale = 0;
  salHw->setADSR(vnum(sv), &out, 2);
  sv->cFlags |= SYNTH_FLAG_ENVSET;
}

static void mcmdSetPitchADSR(SYNTH_VOICE* sv, const MSTEP* s) {
  const u8* t = (const u8*)dataGetCurve(b12(s), 20);
  if (t == nullptr) return;
  const s32 atime = scaled_time_cents((s32)be32(t), (f32)sv->orgVolume / 8388608.0f, (s32)be32(t + 12));
  const s32 dtime = scaled_time_cents((s32)be32(t + 4), (f32)sv->orgNote / 128.0f, (s32)be32(t + 16));
  // Scales 4096 down to 1024, and the cap keeps the lookup at 1023 or less.
  u32 sl = be16(t + 8) >> 2;
  if (sl > 1023) sl = 1023;
  ADSR_VARS* a = &sv->pitchADSR;
  // Clears what a former pitch envelope left, such as currentIndex. adsrSetup has to come after
  // the fields are filled, as it reads them to pick the first phase.
  memset(a, 0, sizeof(*a));
  a->mode = ADSR_MODE_DLS;
  a->data.dls.aMode = 0;
  a->data.dls.aTime = adsrConvertTimeCents(atime);
  a->data.dls.dTime = adsrConvertTimeCents(dtime);
  a->data.dls.sLevel = (u16)(193 - dspScale2IndexTab[sl]);
  a->data.dls.rTime = be16(t + 10);
  const s32 semis = (s8)b4(s);
  // The range is in 1/256 semitones and the cents follow the sign of the semitones: -2 with 50
  // cents gives -512 - 128 = -640.
  s32 cents = ((s32)b5(s) << 8) / 100;
  if (semis < 0) cents = -cents;
  sv->pitchADSRRange = (s16)((semis << 8) + cents);
  adsrSetup(a);
  sv->cFlags |= SYNTH_FLAG_PITCHENV;
}

static u32 select_bit(u8 op) {
  // volume, panning, pitch bend, modulation, pedal, portamento, reverb, surround,
  // doppler, tremolo, pre-aux A, pre-aux B, post-aux B
  static const u8 bits[13] = {19, 20, 21, 22, 25, 24, 23, 26, 27, 28, 29, 30, 31};
  // Valid for commands 64 to 76 only; the order has to match the cases of select_dest.
  return bits[op - 64];
}

static CTRL_DEST* select_dest(SYNTH_VOICE* sv, u8 op, u32* dirty) {
  switch (op) {
    case 64: *dirty = SYNTH_DIRTY_VOLUME; return &sv->inpVolume;
    case 65: *dirty = SYNTH_DIRTY_PANNING; return &sv->inpPanning;
    case 66: *dirty = SYNTH_DIRTY_PITCHBEND; return &sv->inpPitchBend;
    case 67: *dirty = SYNTH_DIRTY_MODULATION; return &sv->inpModulation;
    case 68: *dirty = SYNTH_DIRTY_PEDAL; return &sv->inpPedal;
    case 69: *dirty = SYNTH_DIRTY_PORTAMENTO; return &sv->inpPortamento;
    case 70: *dirty = SYNTH_DIRTY_REVERB; return &sv->inpReverb;
    case 71: *dirty = SYNTH_DIRTY_SPANNING; return &sv->inpSurroundPanning;
    case 72: *dirty = SYNTH_DIRTY_DOPPLER; return &sv->inpDoppler;
    case 73: *dirty = SYNTH_DIRTY_TREMOLO; return &sv->inpTremolo;
    case 74: *dirty = SYNTH_DIRTY_PREAUXA; return &sv->inpPreAuxA;
    case 75: *dirty = SYNTH_DIRTY_PREAUXB; return &sv->inpPreAuxB;
    default: *dirty = SYNTH_DIRTY_POSTAUXB; return &sv->inpPostAuxB;
  }
}

// The result is 16.16, so 50 percent contributes 32768; the fine part follows the sign of the
// percentage.
static s32 select_scale(const MSTEP* s) {
  const s32 pct = (s16)h1(s);
  s32 frac = ((s32)(s8)b6(s) * 256) / 100;
  if (pct < 0) frac = -frac;
  return pct * 65536 / 100 + frac;
}

static void SelectSourceCommon(SYNTH_VOICE* sv, const MSTEP* s) {
  const u8 op = op_of(s);
  const s32 scale = select_scale(s);
  if (op <= 76) {
    u32 dirty;
    CTRL_DEST* dest = select_dest(sv, op, &dirty);
    const u64 bit = F(select_bit(op));
    u8 comb = b4(s);
    // The first selection of an input by this voice passes 0 as the combine mode, whatever the
    // step says; later ones use the step's mode.
    if (!(sv->cFlags & bit)) {
      sv->cFlags |= bit;
      comb = 0;
    }
    inpAddCtrl(dest, b1(s), scale, comb, b5(s) != 0);
    sv->midiDirtyFlags |= dirty;
    return;
  }
  // Aux effect parameters: four per bus. Larger parameter numbers address nothing.
  const u8 para = b7(s);
  if (para > 3) return;
  const u8 bus = op == 77 ? 0 : 1;
  // These inputs belong to the studio rather than to the voice, so the change is announced through
  // the global dirty flags: bits 0 to 3 for bus 0 and 4 to 7 for bus 1.
  CTRL_DEST* dest = inpGetAuxDest(sv->studio, bus, para);
  if (dest == nullptr) return;
  const u64 bit = F((bus == 0 ? SYNTH_FLAG_AUXASET_BASE : SYNTH_FLAG_AUXBSET_BASE) + para);
  u8 comb = b4(s);
  if (!(sv->cFlags & bit)) {
    sv->cFlags |= bit;
    comb = 0;
  }
  inpAddCtrl(dest, b1(s), scale, comb, b5(s) != 0);
  inpSetGlobalMIDIDirtyFlag(sv->midi, sv->midiSet, 0x80000000u | (bus == 0 ? (1u << para) : (0x10u << para)));
}

static void mcmdVarCalculation(SYNTH_VOICE* sv, const MSTEP* s) {
  const u8 op = op_of(s);
  const s32 a = b3(s) ? (s16)inpGetExCtrl(sv, b4(s)) : varGet(sv, 0, b4(s) & 31);
  s32 b;
  if (op == 100) {
    // Command 100 takes a signed 16-bit constant from b5 and b6 instead of a second variable.
    b = (s16)(u16)(s->para[1] >> 8);
  } else {
    b = b5(s) ? (s16)inpGetExCtrl(sv, b6(s)) : varGet(sv, 0, b6(s) & 31);
  }
  s32 r;
  switch (op) {
    case 96:
    case 100: r = a + b; break;
    case 97: r = a - b; break;
    case 98: r = a * b; break;
    // Division by zero gives 0.
    default: r = b == 0 ? 0 : a / b; break;
  }
  // Results saturate rather than wrap: 30000 + 10000 becomes 32767. The 32-bit sum or product of
  // two 16-bit values cannot overflow before this.
  if (r < -32768) r = -32768;
  if (r > 32767) r = 32767;
  if (b1(s)) inpSetExCtrl(sv, b2(s), (s16)r);
  else varSet(sv, 0, b2(s) & 31, (s16)r);
}

// Sends to one voice whose public id is in a variable, to the voices running a given macro, or,
// with macro id 0xFFFF, to the registered callback.
static void mcmdSendMessage(SYNTH_VOICE* sv, const MSTEP* s) {
  const s32 value = varGet(sv, 0, b5(s) & 31);
  if (b1(s) != 0) {
    // Sign extension turns a stored -1 back into the all-ones id that means no voice.
    const u32 vid = (u32)(s32)varGet(sv, 0, b4(s) & 31);
    const u32 id = vidGetInternalId(vid);
    // Comparing the full id rejects a voice that has been given to another sound since.
    if (id != 0xFFFFFFFFu && (id & 0xFF) < synthInfo.voiceNum && synthVoice[id & 0xFF].id == id) {
      deliver_message(&synthVoice[id & 0xFF], value);
    }
    return;
  }
  if (h1(s) != 0xFFFF) {
    for (u32 i = 0; i < synthInfo.voiceNum; ++i) {
      SYNTH_VOICE* t = &synthVoice[i];
      if (t->addr == nullptr || t->macroId != h1(s) || t->id == 0xFFFFFFFFu) continue;
      SYNTH_VOICE* first = t;
      // Walks up to the head of the voice chain, which gets the message; the guard ends the walk
      // if the links form a ring.
      for (u32 guard = 0; first->parent != 0xFFFFFFFFu && guard < 64; ++guard) {
        first = &synthVoice[first->parent & 0xFF];
      }
      deliver_message(first, value);
    }
    return;
  }
  if (synthMessageCallback != nullptr) {
    synthMessageCallback(public_id_of(sv), value);
  }
}

static void mcmdSetKeyGroup(SYNTH_VOICE* sv, const MSTEP* s) {
  // Cleared first so that the loop does not end this voice too. Voices that have not run yet are
  // passed over, since their group is still that of their previous use.
  sv->keyGroup = 0;
  const u8 group = b1(s);
  if (group != 0) {
    for (u32 i = 0; i < synthInfo.voiceNum; ++i) {
      SYNTH_VOICE* t = &synthVoice[i];
      if (t->addr == nullptr || (t->cFlags & SYNTH_FLAG_FIRSTRUN) || t->keyGroup != group) continue;
      if (b2(s)) voiceKill(i);
      else macSetExternalKeyoff(t);
    }
  }
  sv->keyGroup = group;
}

// Priority fills the top byte and age the low 16 bits, so age decides only between equal
// priorities: priority 64 with age 60000 gives 0x4000EA60.
static void set_hw_priority(SYNTH_VOICE* sv) { salHw->setPriority(vnum(sv), ((u32)sv->prio << 24) | (sv->age >> 15)); }

// Executes one step; false ends this run of the step loop.
static bool exec_step(SYNTH_VOICE* sv, const MSTEP* s) {
  // curAddr already points behind this step, so commands that do not jump leave it alone and calls
  // can save it as the return address.
  const u32 w0 = s->para[0];
  const u32 w1 = s->para[1];
  switch (op_of(s)) {
    case 0:
    case 1: return end_macro(sv);
    case 2: return jump_if(sv, sv->curNote >= b1(s), h1(s), h2(s));
    case 3: return jump_if(sv, (sv->volume >> 16) >= b1(s), h1(s), h2(s));
    case 4: return do_wait(sv, w0, w1);
    case 5: {
      // A released key breaks the loop only while the pedal is up.
      const bool keyBreak = (w0 & 0x100) && (sv->cFlags & SYNTH_FLAG_KEYRELEASED) && !(sv->cFlags & SYNTH_FLAG_PEDAL);
      const bool endBreak = (w0 & 0x1000000) && !(sv->cFlags & SYNTH_FLAG_STARTREQ) && !salHw->isActive(vnum(sv));
      if (keyBreak || endBreak) {
        sv->loop = 0;
        return true;
      }
      // A loop value of 0 means no loop is running. The count is the number of jumps back, so 2
      // runs the body three times; 0xFFFF repeats until a break condition holds. There is one
      // counter per voice, so loops cannot be nested.
      if (sv->loop == 0) {
        const u16 n = (w0 & 0x10000) ? (h3(s) != 0 ? (u16)(sndRand() % h3(s)) : 0) : h3(s);
        if (n == 0) return true;
        sv->loop = n;
      } else if (sv->loop != 0xFFFF) {
        if (--sv->loop == 0) return true;
      }
      if (!within(sv, h2(s))) return end_macro(sv);
      sv->curAddr = sv->addr + h2(s);
      return true;
    }
    case 6: {
      u32 steps = 0;
      MSTEP* m = dataGetMacro(h1(s), &steps);
      // Unlike the conditional jumps, a missing target ends the voice here.
      if (m == nullptr || h2(s) >= steps) return end_macro(sv);
      sv->addr = m;
      sv->curAddr = m + h2(s);
      sv->endAddr = m + steps;
      return true;
    }
    // Same as command 4 with the millisecond bit forced on.
    case 7: return do_wait(sv, w0, w1 | 0x100);
    case 8: mcmdPlayMacro(sv, s); return true;
    case 9: {
      // Rebuilds the id that macStart would have made for this macro, key and voice, so only
      // voices started with exactly that key are released.
      const u32 keyPart = (u32)(u8)(sv->orgNote + (s8)b1(s)) << 8;
      for (u32 i = 0; i < synthInfo.voiceNum; ++i) {
        if (synthVoice[i].id == (((u32)h1(s) << 16) | keyPart | i)) macSetExternalKeyoff(&synthVoice[i]);
      }
      return true;
    }
    case 10: return jump_if(sv, sv->midi != 0xFF && (inpGetModulation(sv) >> 7) >= b1(s), h1(s), h2(s));
    case 11: {
      // Pan follows the key around centre key b2 with slope b1 / 128: note 72, centre 60, slope 64
      // and base 64 give 70.
      s32 pan = ((s32)b3(s) << 16) + ((((s32)sv->curNote - (s32)b2(s)) << 16) * (s8)b1(s) >> 7);
      if (pan < 0) pan = 0;
      if (pan > 0x7F0000) pan = 0x7F0000;
      sv->panning[0] = sv->panTarget[0] = (u32)pan;
      sv->panTime[0] = 0;
      sv->panDelta[0] = 0;
      sv->cFlags |= SYNTH_FLAG_PANCHANGED;
      return true;
    }
    case 12: mcmdSetADSR(sv, s); return true;
    case 13: {
      u32 v = ((u32)b2(s) << 16) + (u32)b1(s) * (b5(s) ? sv->orgVolume : sv->volume) / 127;
      if (v > 0x7F0000) v = 0x7F0000;
      sv->volume = macTranslateVolume(v, (u16)((b4(s) << 8) | b3(s)));
      sv->cFlags |= SYNTH_FLAG_VOLCHANGED;
      return true;
    }
    case 14: set_pan(sv, 0, s); return true;
    case 15: envelope(sv, s); return true;
    case 16: mcmdStartSample(sv, s); return true;
    case 17: salHw->breakVoice((s32)vnum(sv)); return true;
    case 18:
      sv->cFlags |= SYNTH_FLAG_KEYOFFREQ;
      synthKeyStateUpdate(sv);
      return true;
    // The jump is taken when a random 0 to 255 reaches b1, so 64 jumps in 192 of 256 cases and 0
    // always does.
    case 19: return jump_if(sv, (sndRand() & 255) >= b1(s), h1(s), h2(s));
    case 20:
      // With the volume at zero, the envelope's target comes from b2 alone.
      sv->volume = 0;
      sv->envCurrent = 0;
      envelope(sv, s);
      return true;
    case 21: set_pan(sv, 1, s); return true;
    case 22: mcmdSetADSRFromCtrl(sv, s); return true;
    case 23: {
      s32 lo;
      s32 hi;
      if (b5(s)) {
        lo = clamp_key((s32)sv->curNote - b1(s));
        hi = clamp_key((s32)sv->curNote + b3(s));
      } else {
        // Sorting the bounds keeps hi - lo + 1 at 1 or more, so the modulo below is valid.
        lo = b1(s) < b3(s) ? b1(s) : b3(s);
        hi = b1(s) < b3(s) ? b3(s) : b1(s);
      }
      sv->curNote = (u16)clamp_key(lo + (s32)(sndRand() % (u32)(hi - lo + 1)));
      sv->curDetune = b4(s) ? (s8)((s32)(sndRand() % 201) - 100) : (s8)b2(s);
      return true;
    }
    case 24:
      sv->curNote = clamp_key((s32)(b3(s) ? sv->orgNote : sv->curNote) + (s8)b1(s));
      sv->curDetune = (s8)b2(s);
      return plain_wait(sv, w1);
    case 25:
      sv->curNote = b1(s) & 0x7F;
      sv->curDetune = (s8)b2(s);
      return plain_wait(sv, w1);
    case 26:
      sv->curNote = clamp_key((s32)sv->lastNote + (s8)b1(s));
      sv->curDetune = (s8)b2(s);
      return plain_wait(sv, w1);
    case 27: {
      sv->portType = b2(s);
      sv->portDuration = convert_time(sv, h3(s), w1);
      switch (b1(s)) {
        case 0:
          inpSetMidiCtrl(65, sv->midi, sv->midiSet, 0);
          sv->cFlags &= ~SYNTH_FLAG_PORTAMENTO;
          break;
        case 1:
          inpSetMidiCtrl(65, sv->midi, sv->midiSet, 127);
          // Initialised only on the change from off to on, so a glide in progress is not
          // restarted.
          if (!(sv->cFlags & SYNTH_FLAG_PORTAMENTO)) synthInitPortamento(sv);
          sv->cFlags |= SYNTH_FLAG_PORTAMENTO;
          break;
        case 2:
          // 8064 is 63 << 7, so the 14-bit switch counts as on above controller value 63.
          if (inpGetMidiCtrl(65, sv->midi, sv->midiSet) > 8064) {
            if (!(sv->cFlags & SYNTH_FLAG_PORTAMENTO)) synthInitPortamento(sv);
            sv->cFlags |= SYNTH_FLAG_PORTAMENTO;
          }
          break;
        default: break;
      }
      return true;
    }
    case 28: mcmdVibrato(sv, s); return true;
    case 29:
    case 30: {
      const u32 i = op_of(s) - 29;
      sv->sweepNum[i] = b1(s);
      sv->sweepCnt[i] = (s32)((u32)b1(s) << 16);
      sv->sweepOff[i] = 0;
      // The low 15 bits give the size of the sweep step and bit 15 its direction.
      const u32 add = salHw->frq2Pitch(h1(s) & 0x7FFF) << 16;
      sv->sweepAdd[i] = (h1(s) & 0x8000) ? -(s32)add : (s32)add;
      return plain_wait(sv, w1);
    }
    case 31:
      sv->playFrq = (w0 >> 8) | b4(s);
      // Before a sample has been started there is nothing to pitch; mcmdStartSample then applies
      // the stored frequency.
      if (sv->sInfo != 0xFFFFFFFFu) DoSetPitch(sv);
      return true;
    case 32: mcmdSetPitchADSR(sv, s); return true;
    case 33: {
      const u32 scale = (w0 >> 8) & 0xFFFF;
      // Works out as volume * scale / 4096, so a scale of 2048 halves the volume. Shifting by 5
      // first keeps the product smaller.
      u32 v = (((b3(s) ? sv->orgVolume : sv->volume) >> 5) * scale) >> 7;
      if (v > 0x7F0000) v = 0x7F0000;
      sv->volume = v;
      sv->cFlags |= SYNTH_FLAG_VOLCHANGED;
      return true;
    }
    case 34: {
      const s32 semis = (s8)b1(s);
      const s32 c = (s8)b2(s);
      s32 cents = ((c < 0 ? -c : c) << 8) / 100;
      if (semis < 0) cents = -cents;
      sv->vibModAddScale = (s16)((semis << 8) + cents);
      return true;
    }
    case 35:
      sv->treScale = (u16)(w0 >> 8);
      sv->treModAddScale = h2(s);
      sv->treCurScale = 1.0f;
      return true;
    case 36:
      // A return without a call does nothing, and the macro goes on with the next step.
      if (sv->callStackEntryNum != 0) {
        sv->addr = sv->callStack[sv->callStackIndex].addr;
        sv->curAddr = sv->callStack[sv->callStackIndex].curAddr;
        sv->endAddr = sv->callStack[sv->callStackIndex].endAddr;
        sv->callStackIndex = (u8)((sv->callStackIndex - 1) & 3);
        --sv->callStackEntryNum;
      }
      return true;
    case 37: {
      u32 steps = 0;
      MSTEP* m = dataGetMacro(h1(s), &steps);
      if (m == nullptr || h2(s) >= steps) return end_macro(sv);
      // The stack is a ring of four. A fifth nested call overwrites the oldest entry and the count
      // stays at 4, so only the latest four calls can return.
      sv->callStackIndex = (u8)((sv->callStackIndex + 1) & 3);
      sv->callStack[sv->callStackIndex].addr = sv->addr;
      sv->callStack[sv->callStackIndex].curAddr = sv->curAddr;
      sv->callStack[sv->callStackIndex].endAddr = sv->endAddr;
      if (sv->callStackEntryNum < 4) ++sv->callStackEntryNum;
      sv->addr = m;
      sv->curAddr = m + h2(s);
      sv->endAddr = m + steps;
      return true;
    }
    case 40: {
      // Only traps 0..2 exist; other numbers would write past the trap table.
      const u8 trap = b1(s);
      if (trap > 2) return true;
      u32 steps = 0;
      MSTEP* m = dataGetMacro(h1(s), &steps);
      if (m == nullptr || h2(s) >= steps) return true;
      sv->trapEventAddr[trap] = m;
      sv->trapEventCurAddr[trap] = m + h2(s);
      sv->trapEventEndAddr[trap] = m + steps;
      sv->trapEventAny = 1;
      // With the key already up but held by the pedal, marking the key-off as held lets the new
      // trap fire when the pedal lifts.
      if (trap == 0 && (sv->cFlags & SYNTH_FLAG_KEYRELEASED) && (sv->cFlags & SYNTH_FLAG_PEDAL)) {
        sv->cFlags |= SYNTH_FLAG_KEYOFFHELD;
      }
      return true;
    }
    case 41: {
      const u8 trap = b1(s);
      if (trap > 2) return true;
      sv->trapEventAddr[trap] = nullptr;
      sv->trapEventCurAddr[trap] = nullptr;
      update_trap_any(sv);
      return true;
    }
    case 42: mcmdSendMessage(sv, s); return true;
    case 43: {
      s32 value = 0;
      // An empty queue reads as 0, which looks the same as a message of 0.
      if (sv->mesgNum != 0) {
        value = sv->mesgQueue[sv->mesgRead];
        sv->mesgRead = (u8)((sv->mesgRead + 1) & 3);
        --sv->mesgNum;
      }
      varSet(sv, 0, b1(s) & 31, (s16)value);
      return true;
    }
    // Only the low 16 bits of the id fit; no voice is stored as -1.
    case 44: varSet(sv, 0, b1(s) & 31, (s16)(b2(s) ? sv->lastVID : public_id_of(sv))); return true;
    case 48: {
      // Age is adjusted in units of 1 << 15, the part that counts in the hardware priority, and
      // held to 16 bits.
      s32 a = (s32)(sv->age >> 15) + (s16)h1(s);
      if (a < 0) a = 0;
      if (a > 0xFFFF) a = 0xFFFF;
      sv->age = (u32)a << 15;
      set_hw_priority(sv);
      return true;
    }
    case 49:
      sv->age = (u32)h1(s) << 15;
      set_hw_priority(sv);
      return true;
    case 50:
      // 16 global variables; larger indices would write past them.
      if (b1(s) < 16) synthGlobalVariable[b1(s)] = b2(s);
      return true;
    case 51:
      sv->pbUpperKeyRange = b1(s);
      sv->pbLowerKeyRange = b2(s);
      return true;
    case 52:
      sv->revVolScale = b1(s);
      sv->revVolOffset = b2(s);
      return true;
    case 53: sv->cFlags |= SYNTH_FLAG_PBEVERY; return true;
    case 54: voiceSetPriority(sv, b1(s)); return true;
    case 55: {
      s32 p = (s32)sv->prio + (s16)h1(s);
      if (p < 0) p = 0;
      if (p > 255) p = 255;
      voiceSetPriority(sv, (u8)p);
      return true;
    }
    // Chooses the speed that uses up the age over w1: a fresh voice with w1 = 7500 gives 7680000 /
    // 7500 = 1024, the speed macStart sets. A w1 of 0 stops the aging.
    case 56: sv->ageSpeed = (u16)(w1 != 0 ? (sv->age >> 8) / w1 : 0); return true;
    case 57: {
      u32 a = h1(s) + (((sv->volume >> 16) * h2(s)) >> 7);
      if (a > 60000) a = 60000;
      sv->age = a << 15;
      set_hw_priority(sv);
      return true;
    }
    case 64:
    case 65:
    case 66:
    case 67:
    case 68:
    case 69:
    case 70:
    case 71:
    case 72:
    case 73:
    case 74:
    case 75:
    case 76:
    case 77:
    case 78: SelectSourceCommon(sv, s); return true;
    case 80: {
      const u8 i = b1(s);
      if (i > 1) return true;
      const bool running = sv->lfo[i].period != 0;
      sv->lfo[i].period = (u32)h1(s) << 8;
      // Only an LFO that was already running has its position set; a newly started one keeps its
      // time.
      if (running) sv->lfo[i].time = (u32)h2(s) << 8;
      return true;
    }
    case 88:
      sv->volTable = b1(s) != 0 ? 1 : 0;
      sv->itdMode = b2(s) == 0 ? 1 : 0;
      return true;
    case 89: mcmdSetKeyGroup(sv, s); return true;
    case 90:
      salHw->setSRCType(vnum(sv), b1(s));
      salHw->setPolyPhaseFilter(vnum(sv), b2(s));
      sv->cFlags |= SYNTH_FLAG_SRCSET;
      return true;
    case 96:
    case 97:
    case 98:
    case 99:
    case 100: mcmdVarCalculation(sv, s); return true;
    case 101:
      if (b1(s)) inpSetExCtrl(sv, b2(s), (s16)h2(s));
      else varSet(sv, 0, b2(s) & 31, (s16)h2(s));
      return true;
    case 112:
    case 113: {
      const s32 a = b1(s) ? (s16)inpGetExCtrl(sv, b2(s)) : varGet(sv, 0, b2(s) & 31);
      const s32 b = b3(s) ? (s16)inpGetExCtrl(sv, b4(s)) : varGet(sv, 0, b4(s) & 31);
      bool cond = op_of(s) == 112 ? a == b : a < b;
      // The inversion turns equal into not equal, and less than into greater or equal.
      if (b5(s)) cond = !cond;
      if (cond) {
        if (!within(sv, h3(s))) return end_macro(sv);
        sv->curAddr = sv->addr + h3(s);
      }
      return true;
    }
    // Unknown commands are skipped.
    default: return true;
  }
}

static void first_run(SYNTH_VOICE* sv) {
  // The hardware voice still plays the previous sound and is stopped only now, when the new macro
  // really starts.
  if (sv->cFlags & SYNTH_FLAG_HWBUSY) {
    sv->cFlags &= ~SYNTH_FLAG_HWBUSY;
    salHw->breakVoice((s32)vnum(sv));
  }
  sv->volTable = 0;
  sv->keyGroup = 0;
  sv->panning[0] = sv->panTarget[0] = (u32)sv->setup_pan << 16;
  sv->panning[1] = sv->panTarget[1] = 0;
  sv->panTime[0] = sv->panTime[1] = 0;
  sv->panDelta[0] = sv->panDelta[1] = 0;
  sv->vibModAddScale = 0;
  sv->treScale = 0;
  sv->volume = sv->orgVolume = (u32)sv->setup_vol << 16;
  sv->track = sv->setup_track;
  sv->midi = sv->setup_midi;
  sv->midiSet = sv->setup_midiSet;
  sv->section = sv->setup_section;
  sv->vGroup = sv->setup_vGroup;
  sv->studio = sv->setup_studio;
  sv->itdMode = sv->setup_itdMode;
  inpInit(sv);
  const u8 last = inpGetMidiLastNote(sv->midi, sv->midiSet);
  // Read before this note replaces it, so lastNote is the channel's previous note; without one it
  // is the voice's own.
  sv->lastNote = last == 0xFF ? sv->orgNote : last;
  inpSetMidiLastNote(sv->midi, sv->midiSet, sv->orgNote);
  voiceSetLastStarted(sv);
  sv->portTime = 0;
  sv->portDuration = 25600;
  sv->portType = 0;
  sv->portLastCtrlState = sv->midi != 0xFF ? inpGetMidiCtrl(65, sv->midi, sv->midiSet) : 0;
  sv->loop = 0;
  sv->revVolScale = 128;
  sv->revVolOffset = 0;
  sv->sweepNum[0] = sv->sweepNum[1] = 0;
  sv->sweepCnt[0] = sv->sweepCnt[1] = 0;
  for (int i = 0; i < 3; ++i) {
    sv->trapEventAddr[i] = nullptr;
    sv->trapEventCurAddr[i] = nullptr;
  }
  sv->trapEventAny = 0;
  const CHANNEL_DEFAULTS* d = inpGetChannelDefaults(sv->midi, sv->midiSet);
  sv->pbLowerKeyRange = sv->pbUpperKeyRange = d->pbRange;
  for (int i = 0; i < 2; ++i) {
    sv->lfo[i].period = 0;
    sv->lfo[i].value = 0;
    sv->lfo[i].lastValue = 0x7FFF;
    sv->sweepOff[i] = 0;
  }
  sv->pbLast = 8192;
  sv->curOutputVolume = 0;
  // Keeps only the released flag, so a key-off that came between macStart and this first run is
  // not lost.
  sv->cFlags = SYNTH_FLAG_VOLCHANGED | SYNTH_FLAG_PANCHANGED | (sv->cFlags & SYNTH_FLAG_KEYRELEASED);
  sv->sInfo = 0xFFFFFFFFu;
  sv->playFrq = 0xFFFFFFFFu;
  // Both time bases start now rather than at macStart, so the delay before the first run does not
  // shorten waits.
  sv->macStartTime = sv->waitTime = macRealTime;
  for (s32& v : sv->local_vars) v = 0;
  synthStartSynthJobHandling(sv);
}

static void macHandleActive(SYNTH_VOICE* sv) {
  if (sv->cFlags & (SYNTH_FLAG_HWBUSY | SYNTH_FLAG_FIRSTRUN)) {
    first_run(sv);
  }
  // The limit stops a macro without waits from hanging the mixer; it stays active and goes on at
  // the next macHandle call.
  for (DebugMacroSteps = 0; DebugMacroSteps < 32;) {
    // A macro without an end step ends where its steps end.
    if (sv->curAddr == nullptr || sv->curAddr >= sv->endAddr) {
      end_macro(sv);
      return;
    }
    // The step is copied and the address advanced before it runs, so a jump simply overwrites
    // curAddr.
    cstep = *sv->curAddr;
    ++sv->curAddr;
    ++DebugMacroSteps;
    if (!exec_step(sv, &cstep)) return;
  }
}

void macHandle(u32 deltaTime) {
  while (macTimeQueueRoot != nullptr && macTimeQueueRoot->wait <= macRealTime) {
    SYNTH_VOICE* sv = macTimeQueueRoot;
    // Saved because macMakeActive resets waitTime to the current time; restoring the due time
    // below keeps relative waits free of drift.
    const u64 wake = sv->wait;
    TimeQueueRemove(sv);
    sv->wait = 0;
    if (sv->macState != 0) {
      // Already out of the queue, so the activation does not unlink it again.
      macMakeActive(sv);
    }
    sv->waitTime = wake;
  }

  // Taken as a snapshot: steps may start, steal or end other voices while the list runs.
  SYNTH_VOICE* list[256];
  u32 ids[256];
  u32 n = 0;
  for (SYNTH_VOICE* sv = macActiveMacroRoot; sv != nullptr && n < 256; sv = sv->nextMacActive) {
    list[n] = sv;
    ids[n] = sv->id;
    ++n;
  }
  for (u32 i = 0; i < n; ++i) {
    SYNTH_VOICE* sv = list[i];
    // An earlier step in this pass may have stopped the voice or given it to another sound, which
    // the id reveals. Voices woken during the pass that are not in the snapshot run at the next
    // call.
    if (sv->macState != 0 || sv->id != ids[i] || sv->addr == nullptr) continue;
    // Catches a sample that ended while the macro was active, which macSampleEndNotify ignores. A
    // start still pending does not count as an end.
    if (sv->trapEventAddr[1] != nullptr && !(sv->cFlags & SYNTH_FLAG_STARTREQ) && !salHw->isActive(vnum(sv))) {
      sv->addr = sv->trapEventAddr[1];
      sv->curAddr = sv->trapEventCurAddr[1];
      sv->endAddr = sv->trapEventEndAddr[1];
      sv->trapEventAddr[1] = nullptr;
      sv->trapEventCurAddr[1] = nullptr;
      update_trap_any(sv);
    }
    macHandleActive(sv);
  }
  macRealTime += deltaTime;
}

}  // extern "C"
