// The synth core: starting sounds on voices, the 32-slot millisecond job scheduler that
// keeps each voice's pitch, volume, panning and key state up to date, the tempo table and
// the hardware message handler.
#include "kaisyn/hardware.h"
#include "kaisyn/synth.h"

#include <stdio.h>
#include <string.h>

extern "C" {

// Runs the voices of the sound engine. A sound id resolves through keymaps and layers to macros,
// and the resulting voices are chained by `parent` and `child`, with the low byte of an id giving
// the index into `synthVoice`. Each voice owns three jobs, which sit in the slot lists of
// `synthJobTable`. synthHandle runs the macros first, then the current slot's pitch, key and
// volume jobs, and finally moves on to the next slot. synthInit must have set up the voices and
// the table before sounds are started or time is advanced.
SYNTH_VOICE* synthVoice;
SynthInfo synthInfo;
u64 synthRealTime;
u32 synthFlags;
u8 synthTrackVolume[64];
// Rows 0 to 7 belong to the MIDI sets and row 8 serves voices whose set is 0xFF; the columns are
// the 16 sections.
u32 synthTicksPerSecond[9][16];
synthITDInfo synthITDDefault[8];
SND_MESSAGE_CALLBACK synthMessageCallback;
f32 (*VaskHook_SoundVolumeScale)(int is_effect);

static SYNTH_JOBTAB synthJobTable[32];
static u8 synthJobTableIndex;

#define F(b) (1ull << (b))

static inline u32 vnum(const SYNTH_VOICE* sv) { return (u32)(sv - synthVoice); }

// Scheduler.
enum { JOB_LOW = 0, JOB_EVENT = 1, JOB_ZERO = 2 };

static SYNTH_QUEUE** job_head(int kind, u8 slot) {
  SYNTH_JOBTAB* t = &synthJobTable[slot & 31];
  return kind == JOB_LOW ? &t->lowPrecision : (kind == JOB_EVENT ? &t->event : &t->zeroOffset);
}

// A `jobTabIndex` of 0xFF means the job is in no list, which makes a second unlink harmless. The
// index also finds the list head when the job is first in its list, so `kind` must match the list
// the job was put in.
static void job_unlink(int kind, SYNTH_QUEUE* q) {
  if (q->jobTabIndex == 0xFF) return;
  SYNTH_QUEUE** head = job_head(kind, q->jobTabIndex);
  if (q->prev != nullptr) q->prev->next = q->next;
  else *head = q->next;
  if (q->next != nullptr) q->next->prev = q->prev;
  q->next = q->prev = nullptr;
  q->jobTabIndex = 0xFF;
}

static void job_queue(int kind, SYNTH_QUEUE* q, u8 slot) {
  slot &= 31;
  // A job already waiting in this slot keeps its place. One waiting in a different slot is moved,
  // so a job is in at most one list.
  if (q->jobTabIndex == slot) return;
  job_unlink(kind, q);
  SYNTH_QUEUE** head = job_head(kind, slot);
  q->prev = nullptr;
  q->next = *head;
  if (*head != nullptr) (*head)->prev = q;
  *head = q;
  q->jobTabIndex = slot;
}

void synthForceLowPrecisionUpdate(SYNTH_VOICE* sv) {
  job_queue(JOB_LOW, &sv->lowPrecisionJob, synthJobTableIndex);
  job_queue(JOB_ZERO, &sv->zeroOffsetJob, synthJobTableIndex);
}

void synthStartSynthJobHandling(SYNTH_VOICE* sv) {
  // Both handlers measure elapsed time from these stamps. Without the reset, the first update
  // would advance envelopes, LFOs and sweeps by the whole time since the voice was last handled.
  sv->lastLowCallTime = synthRealTime;
  sv->lastZeroCallTime = synthRealTime;
  synthForceLowPrecisionUpdate(sv);
}

void synthKeyStateUpdate(SYNTH_VOICE* sv) {
  // A waiting event job stays where it is, so repeated requests can't push it to a later slot.
  // EventHandler reads the request flags when it runs, so one job covers several changes.
  if (sv->eventJob.jobTabIndex == 0xFF) {
    job_queue(JOB_EVENT, &sv->eventJob, synthJobTableIndex);
  }
}

// Tempo.
void synthSetBpm(u32 bpm, u8 set, u8 section) {
  const u32 row = set == 0xFF ? 8 : set;
  if (row > 8 || section >= 16) return;
  // The factor is 51.2 ticks per second for each beat per minute: 120 gives 120 * 12288 / 240 =
  // 6144, the value synthInit puts in row 8, section 0.
  synthTicksPerSecond[row][section] = bpm * 12288u / 240u;
}

u32 synthGetTicksPerSecond(SYNTH_VOICE* sv) {
  const u32 row = sv->midiSet == 0xFF ? 8 : sv->midiSet;
  if (row > 8) return 0;
  return synthTicksPerSecond[row][sv->section & 15];
}

void synthInitPortamento(SYNTH_VOICE* sv) {
  // A voice taken over by do_voice_portamento already holds its glide start, which must not be
  // overwritten here.
  if (sv->cFlags & SYNTH_FLAG_LEGATO) return;
  // Elapsed time equal to the duration means no glide is left to run. Only type 1 on a voice not
  // yet primed starts from 0 and so glides for the full duration.
  sv->portTime = (sv->portType != 1 || (sv->cFlags & SYNTH_FLAG_PORTPRIMED)) ? sv->portDuration : 0;
  sv->portCurPitch = (u32)sv->lastNote << 16;
}

// Starting sounds.
static u8 clamp_u8(s32 v, s32 hi) { return (u8)(v < 0 ? 0 : (v > hi ? hi : v)); }

// Controller 65 is the MIDI portamento switch. 8064 is 63 * 128, so a 7-bit value of 64 held in
// the upper bits (8192) counts as on and 63 as off.
static bool portamento_switch_on(u8 midi, u8 midiSet) { return inpGetMidiCtrl(65, midi, midiSet) > 8064; }

// Legato: a new note on a channel whose portamento switch is on takes over the voices
// that still play the previous note instead of starting new ones.
static u32 do_voice_portamento(u8 key, u8 midi, u8 midiSet, u32 isMaster, u32* rejected) {
  u32 newId = 0xFFFFFFFFu;
  bool anyStarting = false;
  SYNTH_VOICE* last = nullptr;
  *rejected = 0;
  key &= 0x7F;
  for (u32 i = 0; i < synthInfo.voiceNum; ++i) {
    SYNTH_VOICE* sv = &synthVoice[i];
    // Blocked voices belong to a layer still being started. Passing over them keeps one layer
    // entry from taking over the voices that an earlier entry of the same layer has just started.
    if (sv->block || sv->id == 0xFFFFFFFFu || sv->midi != midi || sv->midiSet != midiSet) continue;
    if (sv->cFlags & SYNTH_FLAG_FIRSTRUN) anyStarting = true;
    const bool held = !(sv->cFlags & SYNTH_FLAG_KEYRELEASED) || (sv->cFlags & SYNTH_FLAG_PEDAL);
    if (!(sv->cFlags & SYNTH_FLAG_PLAYING) || !held || !salHw->isActive(i)) continue;
    // The first voice found has already been taken over and has not run since, so a further note
    // is refused. With `rejected` set, callers give up on this note instead of starting a macro
    // for it.
    if (last == nullptr && (sv->cFlags & SYNTH_FLAG_FIRSTRUN) && (sv->cFlags & SYNTH_FLAG_LEGATO)) {
      *rejected = 1;
      return 0xFFFFFFFFu;
    }
    const u16 oldNote = sv->curNote;
    const s32 oldDetune = sv->curDetune;
    sv->curDetune = 0;
    sv->cFlags |= SYNTH_FLAG_LEGATO;
    sv->lastNote = (u8)oldNote;
    sv->portTime = 0;
    // The glide starts at the old pitch in semitones with 16 fraction bits, detune cents included:
    // note 60 with detune 50 gives 60.5, or 0x3C8000.
    sv->portCurPitch = ((u32)oldNote << 16) + (u32)((oldDetune << 16) / 100);
    // Moving `curNote` by the difference between keys keeps the distance it had from the original
    // key. With `orgNote` 60, `curNote` 67 and a new key 62, the shift is 2 and the voice goes to
    // 69.
    const s32 shift = (s32)key - (s32)sv->orgNote;
    sv->orgNote = key;
    sv->curNote = (u16)((s32)sv->curNote + shift);
    // The old id references and chain links go before vidMakeNew runs, because the voices taken
    // over form a new chain in index order. Only the first gets `isMaster`, and its id is what the
    // caller receives.
    vidRemoveVoiceReferences(sv);
    sv->child = 0xFFFFFFFFu;
    sv->parent = 0xFFFFFFFFu;
    if (last == nullptr) {
      newId = vidMakeNew(sv, isMaster);
    } else {
      last->child = sv->id;
      sv->parent = last->id;
      vidMakeNew(sv, 0);
    }
    last = sv;
  }
  if (last != nullptr) {
    voiceSetLastStarted(last);
    inpSetMidiLastNote(midi, midiSet, (u8)last->curNote);
    return newId;
  }
  *rejected = anyStarting ? 1 : 0;
  return 0xFFFFFFFFu;
}

static u32 StartLayer(u16 layerID, u8 prio, u8 maxVoices, u16 allocId, u8 key, u8 vol, u8 panning, u8 midi, u8 midiSet,
                      u8 section, u16 step, u16 trackid, u8 vidFlag, u8 vGroup, u8 studio, u32 itd);

static u32 StartKeymap(u16 keymapID, u8 prio, u8 maxVoices, u16 allocId, u8 key, u8 vol, u8 panning, u8 midi,
                       u8 midiSet, u8 section, u16 step, u16 trackid, u8 vidFlag, u8 vGroup, u8 studio, u32 itd) {
  KEYMAP* km = dataGetKeymap(keymapID);
  if (km == nullptr) return 0xFFFFFFFFu;
  // The top two bits of an id choose its kind: 0 is a macro, 0x4000 a keymap and 0x8000 a layer.
  // An entry pointing to another keymap is refused, as is 0xC000.
  const KEYMAP* e = &km[key & 0x7F];
  const u16 kind = e->id & 0xC000;
  if (e->id == 0xFFFF || kind == 0x4000 || kind == 0xC000) return 0xFFFFFFFFu;
  // Pan values are offsets around the centre 64: an entry of 74 with an incoming 100 gives 110. An
  // entry with the top bit set passes 128 instead and ignores the incoming pan.
  const u8 pan = (e->panning & 0x80) ? 128 : clamp_u8((s32)e->panning + panning - 64, 127);
  const u8 p = clamp_u8((s32)prio + e->prioOffset, 255);
  // Only the low seven bits are transposed and clamped. Bit 0x80, which synthFXStart sets, is
  // carried through unchanged.
  const u8 k = (u8)(clamp_u8((s32)(key & 0x7F) + e->transpose, 127) | (key & 0x80));
  if (kind == 0x8000) {
    return StartLayer(e->id, p, maxVoices, allocId, k, vol, pan, midi, midiSet, section, step, trackid, vidFlag, vGroup,
                      studio, itd);
  }
  if (portamento_switch_on(midi, midiSet)) {
    u32 rejected;
    const u32 id = do_voice_portamento(k, midi, midiSet, vidFlag, &rejected);
    if (rejected) return 0xFFFFFFFFu;
    if (id != 0xFFFFFFFFu) return id;
  }
  return macStart(e->id, p, maxVoices, allocId, k, vol, pan, midi, midiSet, section, step, trackid, vidFlag, vGroup,
                  studio, itd);
}

static u32 StartLayer(u16 layerID, u8 prio, u8 maxVoices, u16 allocId, u8 key, u8 vol, u8 panning, u8 midi, u8 midiSet,
                      u8 section, u16 step, u16 trackid, u8 vidFlag, u8 vGroup, u8 studio, u32 itd) {
  u16 n = 0;
  LAYER* l = dataGetLayer(layerID, &n);
  if (l == nullptr || n == 0) return 0xFFFFFFFFu;
  u32 firstId = 0xFFFFFFFFu;
  u32 result = 0xFFFFFFFFu;
  SYNTH_VOICE* prevVoice = nullptr;
  u8 runPrio = prio;
  for (u32 i = 0; i < n; ++i) {
    const LAYER* e = &l[i];
    if (e->id == 0xFFFF || (key & 0x7F) < e->keyLow || (key & 0x7F) > e->keyHigh) continue;
    const u16 kind = e->id & 0xC000;
    if (kind == 0xC000) continue;
    const u8 k = (u8)(clamp_u8((s32)(key & 0x7F) + e->transpose, 127) | (key & 0x80));
    u32 id = 0xFFFFFFFFu;
    bool took = false;
    if (kind == 0 && portamento_switch_on(midi, midiSet)) {
      u32 rejected;
      // `isMaster` is 0 because the layer picks its own root below, once it knows which entry was
      // the first to give a voice.
      id = do_voice_portamento(k, midi, midiSet, 0, &rejected);
      if (rejected) continue;
      took = id != 0xFFFFFFFFu;
    }
    const u8 pan = (e->panning & 0x80) ? 128 : clamp_u8((s32)e->panning + panning - 64, 127);
    // Priority offsets add up from entry to entry: a start of 10 with offsets 5 and 5 gives 15,
    // then 20. Entries skipped above, by key range or a rejected note, add nothing.
    runPrio = clamp_u8((s32)runPrio + e->prioOffset, 255);
    // An entry volume of 127 keeps the incoming volume; 64 turns 100 into 50, rounding down.
    const u8 v = (u8)((u32)vol * e->volume / 127);
    if (!took) {
      if (kind == 0x4000) {
        id = StartKeymap(e->id, runPrio, maxVoices, allocId, k, v, pan, midi, midiSet, section, step, trackid, 0,
                         vGroup, studio, itd);
      } else if (kind == 0x8000) {
        id = StartLayer(e->id, runPrio, maxVoices, allocId, k, v, pan, midi, midiSet, section, step, trackid, 0, vGroup,
                        studio, itd);
      } else {
        id = macStart(e->id, runPrio, maxVoices, allocId, k, v, pan, midi, midiSet, section, step, trackid, 0, vGroup,
                      studio, itd);
      }
    }
    if (id == 0xFFFFFFFFu) continue;
    SYNTH_VOICE* sv = &synthVoice[id & 0xFF];
    if (firstId == 0xFFFFFFFFu) {
      firstId = id;
      // Nested starts pass `vidFlag` as 0 and get the plain voice id back, so a root is made once,
      // at the outermost level.
      result = vidFlag ? vidMakeRoot(sv) : id;
    } else {
      prevVoice->child = sv->id;
      sv->parent = prevVoice->id;
    }
    // An entry may itself have started a chain, so the walk blocks each of its voices and ends at
    // the tail, where the next entry is linked. Blocking keeps synthHandle from running the early
    // voices before the rest are ready. The guard of 64 ends the walk if the links form a loop.
    SYNTH_VOICE* walk = sv;
    for (u32 guard = 0; guard < 64; ++guard) {
      walk->block = 1;
      if (walk->child == 0xFFFFFFFFu) break;
      walk = &synthVoice[walk->child & 0xFF];
    }
    prevVoice = walk;
  }
  return result;
}

static void unblockAllAllocatedVoices(u32 vid) {
  u32 id = vidGetInternalId(vid);
  for (u32 guard = 0; id != 0xFFFFFFFFu && guard < 64; ++guard) {
    SYNTH_VOICE* sv = &synthVoice[id & 0xFF];
    // A voice whose id no longer matches has been reused by another sound, so the walk stops there
    // and leaves that voice alone.
    if ((id & 0xFF) >= synthInfo.voiceNum || sv->id != id) break;
    sv->block = 0;
    id = sv->child;
  }
}

u32 synthStartSound(u16 id, u8 prio, u8 max, u8 key, u8 vol, u8 panning, u8 midi, u8 midiSet, u8 section, u16 step,
                    u16 trackid, u8 vGroup, s16 prioOffset, u8 studio, u32 itd) {
  prio = (u8)(prio + prioOffset);
  u32 r;
  switch (id & 0xC000) {
    case 0x4000:
      r = StartKeymap(id, prio, max, id, key, vol, panning, midi, midiSet, section, step, trackid, 1, vGroup, studio,
                      itd);
      // Voices started through a layer stay blocked until the whole tree has returned, then are
      // released together. A direct macro start below needs no such step.
      if (r != 0xFFFFFFFFu) unblockAllAllocatedVoices(r);
      return r;
    case 0x8000:
      r = StartLayer(id, prio, max, id, key, vol, panning, midi, midiSet, section, step, trackid, 1, vGroup, studio,
                     itd);
      if (r != 0xFFFFFFFFu) unblockAllAllocatedVoices(r);
      return r;
    case 0xC000: return 0xFFFFFFFFu;
    default: break;
  }
  if (portamento_switch_on(midi, midiSet)) {
    u32 rejected;
    r = do_voice_portamento(key, midi, midiSet, 1, &rejected);
    if (rejected) return 0xFFFFFFFFu;
    if (r != 0xFFFFFFFFu) return r;
  }
  return macStart(id, prio, max, id, key, vol, panning, midi, midiSet, section, step, trackid, 1, vGroup, studio, itd);
}

u32 synthFXStart(u16 fid, u8 vol, u8 pan, u8 studio, u32 itd) {
  FX_TAB* fx = dataGetFX(fid);
  if (fx == nullptr) return 0xFFFFFFFFu;
  // 0xFF asks for the table's own value, for volume and pan alike.
  if (vol == 0xFF) vol = fx->volume;
  if (pan == 0xFF) pan = fx->panning;
  return synthStartSound(fx->macro, fx->priority, fx->maxVoices, (u8)(fx->key | 0x80), vol, pan, 0xFF, 0xFF, 0, 0, 0xFF,
                         fx->vGroup, 0, studio, itd);
}

u8 synthFXGetMaxVoices(u16 fid) {
  FX_TAB* fx = dataGetFX(fid);
  return fx != nullptr ? fx->maxVoices : 0;
}

}  // extern "C"

// Calls fn for each voice of a sound, from its first voice along `child`.
template <typename Fn>
static bool for_each_voice_of(u32 vid, Fn fn) {
  u32 id = vidGetInternalId(vid);
  bool any = false;
  for (u32 guard = 0; id != 0xFFFFFFFFu && guard < 64; ++guard) {
    if ((id & 0xFF) >= synthInfo.voiceNum) break;
    SYNTH_VOICE* sv = &synthVoice[id & 0xFF];
    if (sv->id != id) break;
    // The link is read before `fn` runs, since the callback may change the voice or its chain.
    const u32 next = sv->child;
    fn(sv);
    any = true;
    id = next;
  }
  return any;
}

extern "C" {

BOOL synthFXSetCtrl(u32 vid, u8 ctrl, u8 value) {
  return for_each_voice_of(vid, [&](SYNTH_VOICE* sv) {
    // Until its first run is over, a voice takes the MIDI set from `setup_midiSet`. The voice
    // number stands in for the channel, which gives each voice of an effect its own controllers.
    const u8 set = (sv->cFlags & SYNTH_FLAG_FIRSTRUN) ? sv->setup_midiSet : sv->midiSet;
    inpSetMidiCtrl(ctrl, (u8)vnum(sv), set, value);
  });
}

BOOL synthFXSetCtrl14(u32 vid, u8 ctrl, u16 value) {
  return for_each_voice_of(vid, [&](SYNTH_VOICE* sv) {
    const u8 set = (sv->cFlags & SYNTH_FLAG_FIRSTRUN) ? sv->setup_midiSet : sv->midiSet;
    inpSetMidiCtrl14(ctrl, (u8)vnum(sv), set, value);
  });
}

void synthFXCloneMidiSetup(SYNTH_VOICE* dest, SYNTH_VOICE* src) {
  // 7, 10 and 91 are the MIDI controllers for volume, pan and reverb depth. 128 and 132 lie above
  // the MIDI range of 0 to 127.
  static const u8 ctrls[5] = {7, 10, 91, 128, 132};
  for (u8 c : ctrls) inpFXCopyCtrl(c, dest, src);
}

BOOL synthSendKeyOff(u32 vid) {
  if (!sndActive) return 0;
  return for_each_voice_of(vid, [](SYNTH_VOICE* sv) { macSetExternalKeyoff(sv); });
}

u16 synthGetVolume(u32 vid) {
  const u32 id = vidGetInternalId(vid);
  if (id == 0xFFFFFFFFu || (id & 0xFF) >= synthInfo.voiceNum) return 0;
  const SYNTH_VOICE* sv = &synthVoice[id & 0xFF];
  // An outdated id, or a voice that has not had its first run, reads as silent. Otherwise the
  // result is the level ZeroOffsetHandler last stored, where 32767 is full scale.
  if (sv->id != id || (sv->cFlags & SYNTH_FLAG_FIRSTRUN)) return 0;
  return sv->curOutputVolume;
}

// The millisecond job.
static s32 clamp_pan(s64 v) { return (s32)(v < 0 ? 0 : (v > 0x7F0000 ? 0x7F0000 : v)); }

static void after_voice(SYNTH_VOICE* sv) {
  // Marking the inputs dirty makes values that depend on time get worked out again, even though no
  // controller has moved.
  if (sv->timeUsedByInput) {
    sv->timeUsedByInput = 0;
    sv->midiDirtyFlags = SYNTH_DIRTY_ALL;
  }
}

static s32 apply_portamento(SYNTH_VOICE* sv, s32 pitch, u32 elapsed) {
  bool run;
  if (sv->midi == 0xFF) {
    run = (sv->cFlags & SYNTH_FLAG_PORTAMENTO) != 0;
  } else {
    const u16 s = inpGetMidiCtrl(65, sv->midi, sv->midiSet);
    run = true;
    // The switch is acted on when it changes, or on the first pass of a legato voice. Turning it
    // on in the middle of a note sets a fresh glide start, but a legato voice or one already
    // gliding keeps its own.
    if (s != sv->portLastCtrlState || ((sv->cFlags & SYNTH_FLAG_LEGATO) && !(sv->cFlags & SYNTH_FLAG_PORTPRIMED))) {
      if (s <= 8064) {
        sv->portLastCtrlState = s;
        sv->cFlags &= ~SYNTH_FLAG_PORTAMENTO;
        sv->cFlags |= SYNTH_FLAG_PORTPRIMED;
        run = false;
      } else {
        if (!(sv->cFlags & (SYNTH_FLAG_LEGATO | SYNTH_FLAG_PORTAMENTO))) {
          sv->portTime = (sv->portType != 1 || (sv->cFlags & SYNTH_FLAG_PORTPRIMED)) ? sv->portDuration : 0;
          sv->portCurPitch = (u32)sv->lastNote << 16;
        }
        sv->portLastCtrlState = s;
        sv->cFlags |= SYNTH_FLAG_PORTAMENTO | SYNTH_FLAG_PORTPRIMED;
      }
    }
    if (run) run = (sv->cFlags & SYNTH_FLAG_PORTAMENTO) != 0;
  }
  if (!run) return pitch;
  const s32 left = (s32)sv->portDuration - (s32)sv->portTime;
  // With less than 256 left, `left >> 8` would be 0 and the division below would fail, so the
  // glide ends here on the target pitch.
  if (left <= 255) return pitch;
  const s32 cur = (s32)sv->portCurPitch;
  // Each step covers the share of the remaining distance that matches the remaining time, so the
  // glide also follows a moving target. From 60.0 to 64.0 with 25600 left and 2560 elapsed, the
  // step is 2560 * 1024 / 100 = 26214, about 0.4 of a semitone.
  const s32 next = cur + (s32)elapsed * ((pitch - cur) >> 8) / (left >> 8);
  const bool passed = pitch < cur ? !(pitch < next) : !(next < pitch);
  if (!passed) {
    sv->portTime += elapsed;
    pitch = next;
  } else {
    sv->portTime = sv->portDuration;
  }
  sv->portCurPitch = (u32)next;
  return pitch;
}

static s16 lfo_sine(u32 time, u32 period) {
  u32 div = period >> 8;
  if (div == 0) div = 1;
  // One period maps to an angle running from 0 towards 4096. With a period of 25600 the divisor is
  // 100, and a time of 12800 gives 2048, half a turn. Periods under 256 use a divisor of 1 to
  // avoid dividing by zero.
  return sndSin(((time % period) * 16) / div);
}

static void LowPrecisionHandler(SYNTH_VOICE* sv) {
  const u32 v = vnum(sv);
  const u32 elapsed = (u32)(synthRealTime - sv->lastLowCallTime);
  sv->lastLowCallTime = synthRealTime;

  for (int i = 0; i < 2; ++i) {
    SYNTH_LFO* l = &sv->lfo[i];
    if (l->period == 0) continue;
    l->time += elapsed;
    l->value = lfo_sine(l->time, l->period);
    if (l->value != l->lastValue) {
      l->lastValue = l->value;
      if (sv->lfoUsedByInput[i]) {
        sv->lfoUsedByInput[i] = 0;
        sv->midiDirtyFlags = SYNTH_DIRTY_ALL;
      }
    }
  }
  if ((sv->cFlags & SYNTH_FLAG_VIBRATO) && sv->vibPeriod != 0) {
    sv->vibCurTime += elapsed;
    sv->vibCurOffset = lfo_sine(sv->vibCurTime, sv->vibPeriod);
  }
  for (int i = 0; i < 2; ++i) {
    if (sv->sweepNum[i] == 0) continue;
    // The counter loses 16 for each unit of time and is reloaded with `sweepNum` << 16, so a sweep
    // lasts `sweepNum` * 4096 units. The offset then drops back to 0, which gives a sawtooth.
    sv->sweepCnt[i] -= (s32)((elapsed * 256) >> 4);
    if (sv->sweepCnt[i] <= 0) {
      sv->sweepOff[i] = 0;
      sv->sweepCnt[i] = (s32)((u32)sv->sweepNum[i] << 16);
    } else {
      sv->sweepOff[i] += (elapsed & 0x0FFFFFFF) * (u32)(sv->sweepAdd[i] >> 12);
    }
  }
  for (int i = 0; i < 2; ++i) {
    if (sv->panning[i] == sv->panTarget[i]) continue;
    const s32 left = (s32)sv->panTime[i] - (s32)elapsed;
    if (left <= 0) {
      sv->panning[i] = sv->panTarget[i];
      sv->panTime[i] = 0;
    } else {
      sv->panTime[i] = (u32)left;
      // The position is worked out back from the target, so rounding can't build up and the slide
      // ends exactly on it. With target 0x400000, delta 0x10000 and 2560 left, the pan is
      // 0x360000.
      sv->panning[i] = (u32)clamp_pan((s64)(s32)sv->panTarget[i] - (s64)(left >> 8) * sv->panDelta[i]);
    }
    sv->cFlags |= SYNTH_FLAG_PANCHANGED;
  }
  if (sv->cFlags & SYNTH_FLAG_PITCHENV) {
    s16 start;
    s16 delta;
    if (adsrHandleLowPrecision(&sv->pitchADSR, &start, &delta) == 1) sv->cFlags &= ~SYNTH_FLAG_PITCHENV;
  }

  s32 pitch = ((s32)sv->curNote << 16) + (((s32)sv->curDetune << 16) / 100);

  bool bend = true;
  // Outside these states the last bend read stays in force, so a released note doesn't follow
  // later movements of the wheel unless SYNTH_FLAG_PBEVERY is set.
  if (sv->cFlags & (SYNTH_FLAG_PLAYING | SYNTH_FLAG_STARTREQ | SYNTH_FLAG_PBEVERY)) {
    if (sv->midi == 0xFF) bend = false;
    else sv->pbLast = inpGetPitchBend(sv);
  }
  if (bend) {
    // 8192 is the wheel's centre, and 8192 * 8 is one semitone in 16.16 form. A full downward bend
    // with a range of 2 therefore lowers the pitch by exactly two semitones.
    const s32 pb = (s32)sv->pbLast - 8192;
    if (pb < 0) pitch += pb * sv->pbLowerKeyRange * 8;
    else if (pb > 0) pitch += pb * sv->pbUpperKeyRange * 8;
  }

  if (sv->cFlags & SYNTH_FLAG_VIBRATO) {
    const s32 mod = inpGetModulation(sv);
    // Depth counts 256 to a semitone. After the shift by 4, a depth of 256 with an offset of 4096
    // adds 65536, one whole semitone.
    const s32 depth = sv->vibKeyRange * 256 + sv->vibCentRange * 256 / 100 + ((sv->vibModAddScale * (mod >> 7)) >> 7);
    const s32 offset =
        (sv->cFlags & SYNTH_FLAG_VIBMODWHEEL) ? (((mod >> 7) * sv->vibCurOffset) >> 7) : sv->vibCurOffset;
    pitch += (depth * offset) >> 4;
  }

  // Glides come after bend and vibrato, so those are part of the target being chased. The pitch
  // envelope is added afterwards and is not smoothed by the glide.
  pitch = apply_portamento(sv, pitch, elapsed);

  if (sv->cFlags & SYNTH_FLAG_PITCHENV) {
    pitch += ((sv->pitchADSR.currentVolume >> 16) * sv->pitchADSRRange) >> 7;
  }

  s32 key = pitch >> 16;
  if (key < 0) key = 0;
  if (key > 255) key = 255;
  const u32 note = sndGetPitch((u8)key, sv->sInfo);
  u32 p = note << 16;
  // The fraction of a semitone is interpolated in a straight line to the next one. For a note
  // value of 4096 the next is 4339, so half a semitone gives 4217.
  if (pitch & 0xFFFF) p += (u32)(pitch & 0xFFFF) * (sndPitchUpOne(note) - note);
  // Sweeps are added to the hardware pitch value, not to the key. A Doppler value of 8192 leaves
  // the pitch unchanged, and the result is capped because it is stored in 16 bits.
  u64 hw = ((u64)((sv->sweepOff[0] + sv->sweepOff[1] + p) >> 16) * inpGetDoppler(sv)) >> 13;
  if (hw > 0xFFFF) hw = 0xFFFF;
  sv->curPitch = (u16)hw;
  salHw->setPitch(v, sv->curPitch);
}

static void EventHandler(SYNTH_VOICE* sv) {
  const u32 v = vnum(sv);
  // The pedal is refreshed first because the key-off test below depends on it. The start comes
  // before the key-off because it sets SYNTH_FLAG_PLAYING: a voice with both requests pending is
  // started and then released. While the pedal holds, the key-off request stays set for a later
  // event job.
  macSetPedalState(sv, inpGetPedal(sv) > 8064);
  if (sv->cFlags & SYNTH_FLAG_STARTREQ) {
    sv->cFlags &= ~SYNTH_FLAG_STARTREQ;
    sv->cFlags |= SYNTH_FLAG_PLAYING;
    salHw->start(v, sv->studio);
  }
  if ((sv->cFlags & SYNTH_FLAG_KEYOFFREQ) && (sv->cFlags & SYNTH_FLAG_PLAYING) && !(sv->cFlags & SYNTH_FLAG_PEDAL)) {
    sv->cFlags &= ~(SYNTH_FLAG_KEYOFFREQ | SYNTH_FLAG_PLAYING);
    salHw->keyOff((s32)v);
    if ((sv->cFlags & SYNTH_FLAG_PITCHENV) && adsrRelease(&sv->pitchADSR) == 1) {
      sv->cFlags &= ~SYNTH_FLAG_PITCHENV;
    }
  }
}

static void ZeroOffsetHandler(SYNTH_VOICE* sv) {
  const u32 v = vnum(sv);
  const u32 elapsed = (u32)(synthRealTime - sv->lastZeroCallTime);
  sv->lastZeroCallTime = synthRealTime;
  bool send = false;

  if (sv->cFlags & SYNTH_FLAG_ENVELOPE) {
    s64 cur = (s64)sv->envCurrent + (s64)sv->envDelta * (s64)(elapsed >> 8);
    const s64 target = sv->envTarget;
    // The sign of the delta decides which side counts as past the target, so a long step can't
    // overshoot in either direction. The 64-bit sum keeps the comparison valid below zero.
    if (sv->envDelta >= 0 ? cur >= target : cur <= target) {
      cur = target;
      sv->cFlags &= ~SYNTH_FLAG_ENVELOPE;
    }
    sv->envCurrent = (u32)cur;
    sv->volume = sv->envCurrent;
    send = true;
  } else if (sv->cFlags & SYNTH_FLAG_VOLCHANGED) {
    send = true;
  }
  sv->cFlags &= ~SYNTH_FLAG_VOLCHANGED;

  const SYNTHMasterFader* g = &synthMasterFader[sv->vGroup & 31];
  // Three faders multiply here: the group's pause level, the group's volume, and master 22 for
  // effects or 21 for the rest. Track 0xFF has no track volume to apply.
  f32 f = g->pauseVol * g->volume * synthMasterFader[sv->fxFlag ? 22 : 21].volume;
  if (VaskHook_SoundVolumeScale != nullptr) f *= VaskHook_SoundVolumeScale(sv->fxFlag != 0);
  if (sv->track != 0xFF) f *= (f32)synthTrackVolume[sv->track & 63] / 127.0f;
  if (f != sv->lastVolFaderScale) {
    sv->lastVolFaderScale = f;
    send = true;
  }

  f32 vol = (f32)sv->volume / (f32)0x7F0000;
  if (sv->treScale != 0 || sv->treModAddScale != 0) {
    const f32 mod = (f32)inpGetModulation(sv);
    const f32 target =
        (1.0f - (4096.0f - (f32)sv->treModAddScale) * mod / (4096.0f * 16383.0f)) * (f32)sv->treScale / 4096.0f;
    // The depth moves by at most 0.2 per update, so a change from 0 to 1 takes five updates
    // instead of jumping.
    if (sv->treCurScale < target) {
      sv->treCurScale += 0.2f;
      if (sv->treCurScale > target) sv->treCurScale = target;
    } else if (sv->treCurScale > target) {
      sv->treCurScale -= 0.2f;
      if (sv->treCurScale < target) sv->treCurScale = target;
    }
    const f32 tre = (f32)inpGetTremolo(sv);
    // A tremolo input of 0x4000 applies `treCurScale` in full and 0 leaves the volume alone. At
    // 8192 with a scale of 0.5, the factor is 0.75.
    vol *= 1.0f - (1.0f - sv->treCurScale) * ((8192.0f - (f32)((0x4000 - (s32)tre) >> 1)) / 8192.0f);
    send = true;
  }

  if (synthFlags & 1) {
    // Bit 0 of `synthFlags` fixes the pan at the centre, whatever the voice or its controllers ask
    // for.
    sv->lastPan = 0x400000;
    sv->lastSPan = 0;
    if (sv->cFlags & SYNTH_FLAG_PANCHANGED) {
      sv->cFlags &= ~SYNTH_FLAG_PANCHANGED;
      send = true;
    }
  } else if ((sv->cFlags & SYNTH_FLAG_PANCHANGED) ||
             (sv->midiDirtyFlags & (SYNTH_DIRTY_PANNING | SYNTH_DIRTY_SPANNING))) {
    sv->cFlags &= ~SYNTH_FLAG_PANCHANGED;
    // A centred controller gives 8192 * 512 = 0x400000, which the subtraction cancels, leaving the
    // voice's own pan.
    sv->lastPan = (u32)clamp_pan((s64)sv->panning[0] + (s64)inpGetPanning(sv) * 512 - 0x400000);
    if (synthFlags & 2) {
      const u64 s = (u64)sv->panning[1] + (u64)inpGetSurroundPanning(sv) * 512;
      sv->lastSPan = (u32)(s > 0x7F0000 ? 0x7F0000 : s);
    } else {
      sv->lastSPan = 0;
    }
    send = true;
  }

  if (send || (sv->midiDirtyFlags & (SYNTH_DIRTY_VOLUME | SYNTH_DIRTY_PREAUXA | SYNTH_DIRTY_REVERB |
                                     SYNTH_DIRTY_PREAUXB | SYNTH_DIRTY_POSTAUXB))) {
    const f32 l = f * vol * (f32)inpGetVolume(sv) / 16383.0f;
    sv->curOutputVolume = (u16)(s32)(32767.0f * l);
    // The reverb and post sends use `l`, so they follow the faders and the volume controller. The
    // pre sends use `vol`, which has neither, and keep their level when a fader goes down.
    const f32 auxA = (f32)sv->revVolOffset / 127.0f +
                     ((f32)inpGetReverb(sv) * l / 16383.0f) * (f32)sv->revVolScale / 127.0f +
                     (f32)inpGetPreAuxA(sv) * vol / 16383.0f;
    const f32 auxB = (f32)inpGetPostAuxB(sv) * l / 16383.0f + (f32)inpGetPreAuxB(sv) * vol / 16383.0f;
    salHw->setVolume(v, sv->volTable, l, sv->lastPan, sv->lastSPan, auxA, auxB);
  }

  if (sv->age != 0) {
    const u64 dec = (u64)elapsed * sv->ageSpeed;
    sv->age = dec >= sv->age ? 0 : (u32)(sv->age - dec);
    // Priority fills the top byte and the remaining age the bits below. A 32-bit age shifted by 15
    // has at most 17 bits, so it ranks voices of equal priority without reaching the priority
    // byte.
    salHw->setPriority(v, ((u32)sv->prio << 24) | (sv->age >> 15));
  }
}

// A voice is idle when the hardware has stopped and `addr` is null. Its jobs are then not queued
// again, so it leaves the schedule until something queues them anew.
static inline bool skip_idle(SYNTH_VOICE* sv) { return !salHw->isActive(vnum(sv)) && sv->addr == nullptr; }

void synthHandle(u32 deltaTime) {
  if (synthInfo.numSamples == 0) return;
  // Macros run before the slot is read and while the index still points to it, so jobs they queue
  // for the current slot are handled in this same call.
  macHandle(deltaTime);
  const u8 idx = synthJobTableIndex;

  while (SYNTH_QUEUE* q = synthJobTable[idx].lowPrecision) {
    job_unlink(JOB_LOW, q);
    SYNTH_VOICE* sv = &synthVoice[q->voice];
    if (sv->block) continue;
    if (!skip_idle(sv)) {
      LowPrecisionHandler(sv);
      // The pitch job comes round again after 15 calls. As it moves to a different slot, the loop
      // that keeps taking the head of this one comes to an end.
      job_queue(JOB_LOW, q, (u8)((idx + 15) & 31));
    }
    after_voice(sv);
  }

  SYNTH_QUEUE* list = synthJobTable[idx].event;
  // The whole list is detached before the walk, so a job queued into this slot by a handler starts
  // a new list instead of extending the one being walked.
  synthJobTable[idx].event = nullptr;
  while (list != nullptr) {
    SYNTH_QUEUE* q = list;
    list = q->next;
    q->next = q->prev = nullptr;
    q->jobTabIndex = 0xFF;
    SYNTH_VOICE* sv = &synthVoice[q->voice];
    if (sv->block || skip_idle(sv)) continue;
    EventHandler(sv);
  }

  list = synthJobTable[idx].zeroOffset;
  synthJobTable[idx].zeroOffset = nullptr;
  while (list != nullptr) {
    SYNTH_QUEUE* q = list;
    list = q->next;
    q->next = q->prev = nullptr;
    q->jobTabIndex = 0xFF;
    SYNTH_VOICE* sv = &synthVoice[q->voice];
    if (sv->block || skip_idle(sv)) continue;
    ZeroOffsetHandler(sv);
    // The current time offset is taken off the distance of 5 slots: at slot 10 an offset of 0
    // gives slot 15, and an offset of 3 gives slot 12.
    job_queue(JOB_ZERO, q, (u8)((idx - salHw->getTimeOffset() + 5) & 31));
  }

  synthJobTableIndex = (u8)((idx + 1) & 31);
  if (salHw->getTimeOffset() == 0) {
    synthHandleFaders();
    synthHandleAuxFeed();
  }
  salHw->frameDone();
  // The clock moves last, so the handlers above all measured against the time at which this call
  // began.
  synthRealTime += deltaTime;
}

u32 synthHWMessageHandler(u32 mesg, u32 voiceID) {
  const u32 v = voiceID & 0xFF;
  if (synthVoice == nullptr || v >= synthInfo.voiceNum) return 0;
  SYNTH_VOICE* sv = &synthVoice[v];
  switch (mesg) {
    case 0:
      if (!sv->block) {
        vsSampleEndNotify(salHw->getVirtualSampleID(v));
        // The full id is compared, not just the voice number, so the end of an earlier sound's
        // sample isn't reported to a sound that has since taken the voice.
        if (voiceID == sv->id) macSampleEndNotify(sv);
      }
      break;
    case 1: voiceKill(v); break;
    case 2: return vsSampleStartNotify((u8)v);
    case 3: vsSampleEndNotify(salHw->getVirtualSampleID(v)); break;
    default: break;
  }
  return 0;
}

BOOL synthInit(u32 mixFrq, u32 numVoices) {
  synthRealTime = 0;
  memset(synthTicksPerSecond, 0, sizeof(synthTicksPerSecond));
  synthTicksPerSecond[8][0] = 6144;
  synthFlags = 0;
  synthMessageCallback = nullptr;
  synthInfo.mixFrq = mixFrq;
  // On failure the function returns before the message callback is registered, and the voice count
  // of 0 makes the loops over voices do nothing.
  synthVoice = (SYNTH_VOICE*)salMalloc((u32)(numVoices * sizeof(SYNTH_VOICE)));
  if (synthVoice == nullptr && numVoices != 0) {
    fprintf(stderr, "[kaisyn] no memory for %u synth voices: the sound engine does not start\n", numVoices);
    synthInfo.voiceNum = 0;
    return 0;
  }
  if (synthVoice != nullptr) memset(synthVoice, 0, numVoices * sizeof(SYNTH_VOICE));
  for (u32 i = 0; i < numVoices; ++i) {
    SYNTH_VOICE* sv = &synthVoice[i];
    sv->lowPrecisionJob.voice = sv->zeroOffsetJob.voice = sv->eventJob.voice = (u8)i;
    // Zeroed memory would read as queued in slot 0, and the first unlink would then overwrite that
    // slot's list head. The mark for no list has to be set explicitly.
    sv->lowPrecisionJob.jobTabIndex = sv->zeroOffsetJob.jobTabIndex = sv->eventJob.jobTabIndex = 0xFF;
    sv->id = 0xFFFFFFFFu;
    sv->midi = 0xFF;
    sv->panning[0] = sv->panTarget[0] = 0x400000;
    sv->panning[1] = sv->panTarget[1] = 0;
    sv->revVolScale = 128;
    sv->itdMode = 1;
    sv->lfo[0].lastValue = sv->lfo[1].lastValue = 0x7FFF;
    sv->vGroup = 23;
    sv->child = sv->parent = 0xFFFFFFFFu;
    sv->lastVID = 0xFFFFFFFFu;
    // This value makes sndGetPitch fall back to base key 64 and a rate of 22050.
    sv->sInfo = 0xFFFFFFFFu;
    sv->playFrq = 0xFFFFFFFFu;
  }
  synthInitFaders();
  inpInit(nullptr);
  memset(synthITDDefault, 0, sizeof(synthITDDefault));
  macInit();
  vidInit();
  synthInitAllocationAids();
  memset(synthGlobalVariable, 0, sizeof(synthGlobalVariable));
  voiceInitLastStarted();
  memset(synthJobTable, 0, sizeof(synthJobTable));
  synthJobTableIndex = 0;
  for (u8& t : synthTrackVolume) t = 127;
  salHw->setMesgCallback(synthHWMessageHandler);
  return 1;
}

void synthExit(void) {
  salFree(synthVoice);
  // With the pointer cleared, synthHWMessageHandler returns 0 for messages that still arrive.
  synthVoice = nullptr;
}

}  // extern "C"
