// The sequencer: plays up to eight songs, each walking its tracks, patterns and
// controller streams in musical time and turning them into notes on the synth and
// controller changes in the controller store.
#include "kaisyn/hardware.h"
#include "kaisyn/synth.h"
#include "pelorin/os_interrupt.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

extern "C" {

// Head of a decoded arrangement; its offsets count from this head. tTab leads to 64 track offsets,
// pTab to the pattern offsets, tmTab to one MIDI channel byte per track. In info, bit 31 says that
// tsTab assigns tracks to sections, and bit 30 that tempos are already in 1/1024 units.
typedef struct ARR {
  u32 tTab;
  u32 pTab;
  u32 tmTab;
  u32 mTrack;
  u32 info;
  u32 loopPoint[16];
  u32 tsTab;
} ARR;

// One step of a track: which pattern starts at which tick. Pattern 0xFFFF ends the track and
// 0xFFFE loops it; in a loop entry the two bytes from transpose on hold the index of the entry to
// return to. A prgChange or velocity of 0xFF changes nothing.
typedef struct TENTRY {
  u32 time;
  u8 prgChange;
  u8 velocity;
  u8 res[2];
  u16 pattern;
  s8 transpose;
  s8 velocityAdd;
} TENTRY;

// One pattern entry. time is the distance from the previous entry, not a position. With the top
// bit of key set it is a command and just four bytes long, so length must not be read then.
typedef struct NOTE_DATA {
  u16 time;
  u8 key;
  u8 velocity;
  u16 length;
} NOTE_DATA;

typedef struct MTRACK_DATA {
  u32 time;
  u32 bpm;
} MTRACK_DATA;

// A tick count in two parts: high holds whole ticks and low the fraction in 1/65536, kept below
// 65536 by advance.
typedef struct TICKS {
  u32 low;
  s32 high;
} TICKS;

// A running controller value. nextDelta is the change that falls due at nextTime, counted from the
// pattern's start; 0x7FFFFFFF there means that nothing more is due.
typedef struct SEQ_STREAM {
  const u8* nextAddr;
  u16 value;
  s16 nextDelta;
  u32 nextTime;
} SEQ_STREAM;

// The pattern a track is playing. lTime is the position of the last note taken, relative to
// baseTime; a null addr means no pattern is open.
typedef struct CPAT {
  u32 lTime;
  u32 baseTime;
  const u8* addr;
  const TENTRY* patternInfo;
  SEQ_STREAM pitchBend;
  SEQ_STREAM modulation;
  u8 midi;
} CPAT;

typedef struct TRACK {
  const TENTRY* base;
  const TENTRY* addr;
} TRACK;

// A track's pending event. Each track owns one such record, which is refilled for its next event,
// so it must be out of the list before it is refilled.
typedef struct SEQ_EVENT {
  struct SEQ_EVENT* next;
  struct SEQ_EVENT* prev;
  u32 time;
  const void* info;
  CPAT* pattern;
  u8 type;
  u8 trackId;
} SEQ_EVENT;

// A started note. endTime is an absolute tick on the section clock that timeIndex names, not on
// whichever clock is current.
typedef struct NOTE {
  struct NOTE* next;
  struct NOTE* prev;
  u32 id;
  s32 endTime;
  u8 section;
  u8 timeIndex;
} NOTE;

typedef struct PRG_STATE {
  u16 macId;
  u8 priority;
  u8 maxVoices;
} PRG_STATE;

// Timing of one group of tracks. It has two clocks: a loop moves play to the other one, set to the
// loop point, while the old one runs on so that notes begun before the loop still end on time. bpm
// is kept in 1/1024 units.
typedef struct SEQ_SECTION {
  struct {
    const MTRACK_DATA* base;
    const MTRACK_DATA* addr;
  } mTrack;
  u32 bpm;
  TICKS tickDelta[2];
  SEQ_EVENT* globalEventRoot;
  TICKS time[2];
  u8 timeIndex;
  u16 speed;
  u16 loopCnt;
  u8 loopDisable;
} SEQ_SECTION;

// One song slot. state is 0 when free, 1 when active and 2 when paused, and has to agree with the
// list the slot is in. While syncActive is set, syncCrossInfo and syncSeqIdPtr describe a cross
// fade that waits for a sync mark.
typedef struct SEQ_INSTANCE {
  struct SEQ_INSTANCE* next;
  struct SEQ_INSTANCE* prev;
  u8 state;
  u8 index;
  u16 groupID;
  u32 publicId;
  PAGE* normtab;
  u8 normTrans[128];
  PAGE* drumtab;
  u8 drumTrans[128];
  const u8* arrbase;
  u32 trackMute[2];
  TRACK track[64];
  u8 trackVolGroup[64];
  CPAT pattern[64];
  NOTE* noteUsed[2];
  NOTE* noteKeyOff;
  PRG_STATE prgState[16];
  u8 defVGroup;
  SND_CROSSFADE syncCrossInfo;
  u32* syncSeqIdPtr;
  u8 syncActive;
  u8 defStudio;
  u8 keyOffCheck;
  SEQ_EVENT event[64];
  const u8* trackSectionTab;
  SEQ_SECTION section[16];
} SEQ_INSTANCE;

enum { EV_NOTE = 0, EV_MODULATION = 1, EV_PITCHBEND = 2, EV_LOOP = 3, EV_PATTERN = 4 };

static SEQ_INSTANCE seqInstance[8];
static SEQ_INSTANCE* seqFreeRoot;
static SEQ_INSTANCE* seqActiveRoot;
static SEQ_INSTANCE* seqPausedRoot;
// The song the static helpers work on. It must be set before calling them, and seqStartPlay saves
// and restores it because a song can be started from within another song's step.
static SEQ_INSTANCE* cseq;
static u8 cseqFadeOut;
static u32 seq_next_id;
static NOTE seqNotes[256];
static NOTE* noteFree;
// Priority per song slot and MIDI channel as set by commands 105 and 106; 0xFFFF means none is
// set.
static u16 seqMIDIPriority[8][16];

// Lists of instances.
static void inst_unlink(SEQ_INSTANCE** root, SEQ_INSTANCE* s) {
  // A slot without a predecessor moves the root only if it really heads this list.
  if (s->prev != nullptr) s->prev->next = s->next;
  else if (*root == s) *root = s->next;
  if (s->next != nullptr) s->next->prev = s->prev;
  s->next = s->prev = nullptr;
}

static void inst_push(SEQ_INSTANCE** root, SEQ_INSTANCE* s) {
  s->prev = nullptr;
  s->next = *root;
  if (*root != nullptr) (*root)->prev = s;
  *root = s;
}

// Notes.
static void note_unlink(NOTE** root, NOTE* n) {
  if (n->prev != nullptr) n->prev->next = n->next;
  else if (*root == n) *root = n->next;
  if (n->next != nullptr) n->next->prev = n->prev;
  n->next = n->prev = nullptr;
}

static void note_free(NOTE* n) {
  n->prev = nullptr;
  n->next = noteFree;
  if (noteFree != nullptr) noteFree->prev = n;
  noteFree = n;
}

static void note_push(NOTE** root, NOTE* n) {
  n->prev = nullptr;
  n->next = *root;
  if (*root != nullptr) (*root)->prev = n;
  *root = n;
}

// Keeps the list ascending by end time, because HandleNotes looks at its head only. A note with an
// equal end time goes behind the ones already there.
static void note_insert_sorted(NOTE** root, NOTE* n) {
  NOTE* prev = nullptr;
  NOTE* it = *root;
  while (it != nullptr && it->endTime <= n->endTime) {
    prev = it;
    it = it->next;
  }
  n->prev = prev;
  n->next = it;
  if (prev != nullptr) prev->next = n;
  else *root = n;
  if (it != nullptr) it->prev = n;
}

// Returns the song's notes to the pool. Pause and stop also kill the voices; a song that ended by
// itself lets them ring out.
static void free_all_notes(SEQ_INSTANCE* s, bool kill) {
  NOTE** lists[3] = {&s->noteUsed[0], &s->noteUsed[1], &s->noteKeyOff};
  for (NOTE** l : lists) {
    while (*l != nullptr) {
      NOTE* n = *l;
      note_unlink(l, n);
      if (kill && n->id != 0xFFFFFFFFu) voiceKillSound(n->id);
      note_free(n);
    }
  }
}

void seqInit(void) {
  seqActiveRoot = nullptr;
  seqPausedRoot = nullptr;
  seqFreeRoot = nullptr;
  // Counting down leaves slot 0 at the head, since each push goes to the front.
  for (int i = 7; i >= 0; --i) {
    seqInstance[i].state = 0;
    seqInstance[i].index = (u8)i;
    seqInstance[i].publicId = 0;
    inst_push(&seqFreeRoot, &seqInstance[i]);
  }
  noteFree = nullptr;
  for (int i = 255; i >= 0; --i) note_free(&seqNotes[i]);
  for (auto& set : seqMIDIPriority)
    for (u16& p : set) p = 0xFFFF;
  seq_next_id = 0;
  cseq = nullptr;
}

u16 seqGetMIDIPriority(u8 set, u8 channel) {
  if (set >= 8 || channel >= 16) return 0xFFFF;
  return seqMIDIPriority[set][channel];
}

// Searches active and paused songs. Bit 31 is dropped first, so the handle of a waiting cross fade
// leads to the old song that holds it.
static SEQ_INSTANCE* find_instance(u32 seqId) {
  const u32 id = seqId & 0x7FFFFFFFu;
  for (SEQ_INSTANCE* s = seqActiveRoot; s != nullptr; s = s->next) {
    if (s->publicId == id) return s;
  }
  for (SEQ_INSTANCE* s = seqPausedRoot; s != nullptr; s = s->next) {
    if (s->publicId == id) return s;
  }
  return nullptr;
}

// Slot index with bit 31 of the handle kept: slot 3 asked for through a waiting cross fade's
// handle gives 0x80000003.
u32 seqGetPrivateId(u32 seqId) {
  SEQ_INSTANCE* s = find_instance(seqId);
  return s != nullptr ? (s->index | (seqId & 0x80000000u)) : 0xFFFFFFFFu;
}

// Builds the reverse lookup from program number to table row: if row 2 has index 40, trans[40]
// becomes 2. Programs not listed keep 0xFF, and of two rows for one program the later wins.
static void BuildTransTab(u8* trans, const PAGE* table) {
  memset(trans, 0xFF, 128);
  if (table == nullptr) return;
  for (u32 i = 0; i < 129 && table[i].index != 0xFF; ++i) {
    if (table[i].index < 128) trans[table[i].index] = (u8)i;
  }
}

// Selects a program for a channel of cseq, with channel 9 using the drum table. An unknown program
// leaves the previous one in place, yet the channel's priority override is cleared in either case.
static void DoPrgChange(u8 channel, u8 prg) {
  if (channel >= 16) return;
  seqMIDIPriority[cseq->index][channel] = 0xFFFF;
  const PAGE* table = channel == 9 ? cseq->drumtab : cseq->normtab;
  const u8* trans = channel == 9 ? cseq->drumTrans : cseq->normTrans;
  if (table == nullptr || prg >= 128 || trans[prg] == 0xFF) return;
  const PAGE* e = &table[trans[prg]];
  cseq->prgState[channel].macId = e->macro;
  cseq->prgState[channel].priority = e->prio;
  cseq->prgState[channel].maxVoices = e->maxVoices;
}

static inline u8 section_of(u8 track) {
  return cseq->trackSectionTab != nullptr ? (cseq->trackSectionTab[track] & 15) : 0;
}

// Controller streams: pairs of (time delta, value delta), ended by 0x80 0x00.
static bool read_pair(SEQ_STREAM* st, u32* dt, s16* dv) {
  const u8* p = st->nextAddr;
  // The end mark would otherwise read as a long time delta of zero, so a zero delta has to be
  // written as the single byte 0x00.
  if (p == nullptr || (p[0] == 0x80 && p[1] == 0x00)) return false;
  // The top bit selects a two-byte delta of 15 bits: 0x81 0x20 gives 0x120, or 288 ticks.
  if (p[0] & 0x80) {
    *dt = ((u32)(p[0] & 0x7F) << 8) | p[1];
    p += 2;
  } else {
    *dt = p[0];
    p += 1;
  }
  if (p[0] & 0x80) {
    u32 v = ((u32)(p[0] & 0x7F) << 8) | p[1];
    // Bit 14 is the sign of the long form: 0xFF 0xFE gives 0x7FFE, which extends to -2.
    if (v & 0x4000) v |= 0xFFFF8000u;
    *dv = (s16)v;
    p += 2;
  } else {
    u32 v = p[0] & 0x7F;
    // In the short form bit 6 is the sign: 0x3F is 63 and 0x7F is -1.
    if (v & 0x40) v |= 0xFFFFFF80u;
    *dv = (s16)v;
    p += 1;
  }
  st->nextAddr = p;
  return true;
}

// Starts a stream at a given value and reads its first change ahead. Offset 0 means no stream,
// which then never falls due.
static void InitStream(SEQ_STREAM* st, u32 offset, u16 value) {
  st->value = value;
  st->nextAddr = offset != 0 ? cseq->arrbase + offset : nullptr;
  u32 dt;
  s16 dv;
  if (read_pair(st, &dt, &dv)) {
    st->nextTime = dt;
    st->nextDelta = dv;
  } else {
    st->nextTime = 0x7FFFFFFF;
    st->nextDelta = 0;
  }
}

// Moves a track on by one event and returns its record filled in, or null once the track is over.
// An open pattern is used up first, and only then is the next track entry taken. Callers have to
// queue the result themselves.
static SEQ_EVENT* GenerateNextTrackEvent(u8 trackId) {
  TRACK* t = &cseq->track[trackId];
  if (t->addr == nullptr) return nullptr;
  CPAT* pat = &cseq->pattern[trackId];
  SEQ_EVENT* ev = &cseq->event[trackId];
  ev->trackId = trackId;
  ev->pattern = pat;
  if (pat->addr != nullptr) {
    const u8* p = pat->addr;
    u32 time = pat->lTime;
    bool end = false;
    // The decoder let through at most a million entries before a pattern's end.
    for (u32 entries = 0;; ++entries) {
      if (entries >= 1000000) {
        end = true;
        break;
      }
      const NOTE_DATA* n = (const NOTE_DATA*)p;
      time += n->time;
      if (n->key == 0xFF && n->velocity == 0xFF) {
        end = true;
        break;
      }
      // An entry with key and velocity both 0 only carries time, which allows gaps beyond 16 bits:
      // 60000 here plus 10000 in the next entry puts the note 70000 ticks on.
      if (n->key == 0 && n->velocity == 0) {
        p += 4;
        continue;
      }
      break;
    }
    if (end) {
      // Controller changes still pending are dropped with the pattern; the next one starts its own
      // streams.
      pat->addr = nullptr;
    } else {
      const NOTE_DATA* n = (const NOTE_DATA*)p;
      // A controller change due on the same tick goes first, so the note starts with the new
      // value. In that case addr and lTime stay untouched, and the next call finds the same note
      // again.
      if (time < pat->pitchBend.nextTime && time < pat->modulation.nextTime) {
        pat->lTime = time;
        pat->addr = p + ((n->key & 0x80) ? 4 : 6);
        ev->info = n;
        ev->type = EV_NOTE;
        ev->time = time + pat->baseTime;
        return ev;
      }
      if (pat->pitchBend.nextTime < pat->modulation.nextTime) {
        ev->type = EV_PITCHBEND;
        ev->time = pat->pitchBend.nextTime + pat->baseTime;
      } else {
        ev->type = EV_MODULATION;
        ev->time = pat->modulation.nextTime + pat->baseTime;
      }
      ev->info = nullptr;
      return ev;
    }
  }
  const TENTRY* te = t->addr;
  if (te->pattern == 0xFFFF) {
    t->addr = nullptr;
    return nullptr;
  }
  if (te->pattern == 0xFFFE) {
    // With looping disabled, the loop entry ends the track just as 0xFFFF does.
    if (cseq->section[section_of(trackId)].loopDisable) {
      t->addr = nullptr;
      return nullptr;
    }
    const u16 index = *(const u16*)((const u8*)te + 10);
    ev->type = EV_LOOP;
    ev->time = te->time;
    ev->info = te;
    // The cursor already points at the loop target here; HandleTrackEvents reads on from it when
    // it restarts the section.
    t->addr = t->base + index;
    return ev;
  }
  ev->type = EV_PATTERN;
  ev->time = te->time;
  ev->info = te;
  t->addr = te + 1;
  return ev;
}

// Queues by time, with equal times in order of arrival.
static void insert_event(SEQ_SECTION* sec, SEQ_EVENT* ev) {
  SEQ_EVENT* prev = nullptr;
  SEQ_EVENT* it = sec->globalEventRoot;
  while (it != nullptr && it->time <= ev->time) {
    prev = it;
    it = it->next;
  }
  ev->prev = prev;
  ev->next = it;
  if (prev != nullptr) prev->next = ev;
  else sec->globalEventRoot = ev;
  if (it != nullptr) it->prev = ev;
}

static u8 clamp127(s32 v) { return (u8)(v < 0 ? 0 : (v > 127 ? 127 : v)); }

// Releases the held notes but keeps their records in the key-off list, where HandleKeyOffNotes
// frees them once the voices are gone.
static void all_notes_off(void) {
  for (int i = 0; i < 2; ++i) {
    while (cseq->noteUsed[i] != nullptr) {
      NOTE* n = cseq->noteUsed[i];
      synthSendKeyOff(n->id);
      note_unlink(&cseq->noteUsed[i], n);
      note_push(&cseq->noteKeyOff, n);
    }
  }
}

static void handle_note_or_command(SEQ_EVENT* ev, u8 secIndex) {
  const NOTE_DATA* n = (const NOTE_DATA*)ev->info;
  const CPAT* pat = ev->pattern;
  const u8 midi = pat->midi;
  const u8 set = cseq->index;
  if (!(n->key & 0x80)) {
    const u8 track = ev->trackId;
    // A set bit means the track is heard. Track 37 is bit 5 of the second word.
    if (!(cseq->trackMute[track >> 5] & (1u << (track & 31)))) return;
    const PRG_STATE* prg = &cseq->prgState[midi & 15];
    // Without a program on the channel or a free record the note is dropped; the track itself
    // carries on.
    if (prg->macId == 0xFFFF || noteFree == nullptr) return;
    NOTE* note = noteFree;
    note_unlink(&noteFree, note);
    SEQ_SECTION* sec = &cseq->section[secIndex];
    note->section = secIndex;
    note->timeIndex = sec->timeIndex;
    // An event at tick 960 with length 120 ends at 1080.
    note->endTime = (s32)(ev->time + n->length);
    note->id = 0xFFFFFFFFu;
    note_insert_sorted(&cseq->noteUsed[note->timeIndex], note);
    const TENTRY* te = pat->patternInfo;
    // The track entry shifts key and velocity for the whole pattern, clamped to the MIDI range:
    // key 120 with transpose 12 plays as 127.
    const u8 key = clamp127((s32)n->key + (te != nullptr ? te->transpose : 0));
    const u8 vel = clamp127((s32)n->velocity + (te != nullptr ? te->velocityAdd : 0));
    const u32 id = synthStartSound(prg->macId, prg->priority, prg->maxVoices, key, vel, 64, midi, set, secIndex, 0,
                                   track, cseq->trackVolGroup[track], cseqFadeOut ? -1 : 0, cseq->defStudio,
                                   synthITDDefault[cseq->defStudio & 7].music);
    // No voice was started, so the record goes straight back; left in the list, it would get a
    // key-off for a sound that doesn't exist.
    if (id == 0xFFFFFFFFu) {
      note_unlink(&cseq->noteUsed[note->timeIndex], note);
      note_free(note);
      return;
    }
    note->id = id;
    return;
  }
  // For a command, velocity tells what to do with the value: 0 changes the program, 1 sets
  // controller 130, and 128 upwards names a controller in its low seven bits. Values from 2 to 127
  // do nothing.
  const u8 value = n->key & 0x7F;
  const u8 v = n->velocity;
  if (v == 0) {
    DoPrgChange(midi, value);
  } else if (v == 1) {
    inpSetMidiCtrl(130, midi, set, value);
  } else if (v >= 128) {
    const u8 c = v & 0x7F;
    switch (c) {
      case 104:
        // A sync mark releases the waiting cross fade. The flag is cleared first so that one wait
        // fires only once.
        if (cseq->syncActive) {
          cseq->syncActive = 0;
          seqCrossFade(&cseq->syncCrossInfo, cseq->syncSeqIdPtr, 1);
        }
        break;
      case 105:
        if (midi < 16) seqMIDIPriority[set][midi] = value;
        break;
      case 106:
        // The value has seven bits, so command 106 supplies the upper half of the range: 5 sets
        // priority 133, while command 105 would set 5.
        if (midi < 16) seqMIDIPriority[set][midi] = (u16)(value | 0x80);
        break;
      case 121: inpResetMidiCtrl(midi, set, 0); break;
      case 123: all_notes_off(); break;
      default: inpSetMidiCtrl(c, midi, set, value); break;
    }
  }
}

// Carries out one event and returns the track's next one. A loop event returns null instead,
// because the tracks of the section are started again together.
static SEQ_EVENT* HandleEvent(SEQ_EVENT* ev, u8 secIndex, bool* loopFlag) {
  CPAT* pat = ev->pattern;
  const u8 set = cseq->index;
  switch (ev->type) {
    case EV_PATTERN: {
      const TENTRY* te = (const TENTRY*)ev->info;
      const ARR* arr = (const ARR*)cseq->arrbase;
      const u32* ptab = (const u32*)(cseq->arrbase + arr->pTab);
      const u8* phead = cseq->arrbase + ptab[te->pattern];
      const u32* words = (const u32*)phead;
      pat->baseTime = te->time;
      pat->lTime = 0;
      // The pattern head is three words long. Its second and third are the offsets of the pitch
      // bend and modulation streams, counted from the start of the arrangement.
      pat->addr = phead + 12;
      pat->patternInfo = te;
      // Pitch bend starts from 8192, the centre of the 14-bit range, and modulation from 0, so
      // neither carries over from the previous pattern.
      InitStream(&pat->pitchBend, words[1], 8192);
      InitStream(&pat->modulation, words[2], 0);
      pat->midi = cseq->arrbase[arr->tmTab + ev->trackId];
      if (te->prgChange != 0xFF) DoPrgChange(pat->midi, te->prgChange);
      if (te->velocity != 0xFF) inpSetMidiCtrl(7, pat->midi, set, te->velocity);
      break;
    }
    case EV_MODULATION:
    case EV_PITCHBEND: {
      SEQ_STREAM* st = ev->type == EV_MODULATION ? &pat->modulation : &pat->pitchBend;
      // Applies the change that is now due before reading the one after it; nextTime grows by the
      // new distance.
      st->value = (u16)(st->value + st->nextDelta);
      u32 dt;
      s16 dv;
      if (read_pair(st, &dt, &dv)) {
        st->nextTime += dt;
        st->nextDelta = dv;
      } else {
        st->nextTime = 0x7FFFFFFF;
      }
      inpSetMidiCtrl14(ev->type == EV_MODULATION ? 1 : 128, pat->midi, set, st->value);
      break;
    }
    case EV_LOOP: *loopFlag = true; return nullptr;
    default: handle_note_or_command(ev, secIndex); break;
  }
  return GenerateNextTrackEvent(ev->trackId);
}

// Works out how far the section's current clock moves in this step; the other clock keeps the last
// rate it got. Speed 256 is normal. With bpm 122880 (120 in 1/1024 units) and deltaTime 1500 the
// result is about 4.5 ticks: high 4, low about 32768.
static void SetTickDelta(u8 s, u32 deltaTime) {
  SEQ_SECTION* sec = &cseq->section[s];
  const f32 ticks = ((f32)sec->speed / 256.0f) * ((f32)sec->bpm * (f32)deltaTime * 2.4414062e-8f);
  TICKS* d = &sec->tickDelta[sec->timeIndex];
  d->low = (u32)fmodf(65536.0f * ticks, 65536.0f);
  d->high = (s32)floorf(ticks);
}

// Applies the tempo entries that are due by now, so the last of them holds. Depending on bit 30 of
// info an entry is in 1/1024 units or whole: a whole 120 is stored as 122880, while the synth gets
// 120 in both cases.
static void HandleMasterTrack(u8 s) {
  SEQ_SECTION* sec = &cseq->section[s];
  const u32 info = ((const ARR*)cseq->arrbase)->info;
  // The decoder let through at most a million tempo entries before the end.
  for (u32 entries = 0; entries < 1000000 && sec->mTrack.addr != nullptr && sec->mTrack.addr->time != 0xFFFFFFFFu &&
                        (u32)sec->time[sec->timeIndex].high >= sec->mTrack.addr->time;
       ++entries) {
    const u32 value = sec->mTrack.addr->bpm;
    if (info & 0x40000000u) {
      sec->bpm = value;
      synthSetBpm(value >> 10, cseq->index, s);
    } else {
      synthSetBpm(value, cseq->index, s);
      sec->bpm = value << 10;
    }
    ++sec->mTrack.addr;
  }
}

// Plays what is due in one section and restarts it at a loop. Returns whether events remain
// queued, which keeps the song alive.
static bool HandleTrackEvents(u8 s, u32 deltaTime) {
  SEQ_SECTION* sec = &cseq->section[s];
  bool metLoop = false;
  // A section cannot meaningfully loop more than a few times within one step; the bound
  // keeps a song whose loop point lies past its own events from spinning forever.
  for (u32 loops = 0; loops < 64; ++loops) {
    while (sec->globalEventRoot != nullptr && (s32)sec->globalEventRoot->time <= sec->time[sec->timeIndex].high) {
      SEQ_EVENT* ev = sec->globalEventRoot;
      // Taken out before handling, because the track's next event is written into this same
      // record.
      sec->globalEventRoot = ev->next;
      if (ev->next != nullptr) ev->next->prev = nullptr;
      ev->next = ev->prev = nullptr;
      // The successor is queued at once, so if it is due too it is played in this same step.
      SEQ_EVENT* next = HandleEvent(ev, s, &metLoop);
      if (next != nullptr) insert_event(&cseq->section[section_of(next->trackId)], next);
    }
    if (sec->globalEventRoot != nullptr) return true;
    // The list has run dry. Without a loop event met on the way, the section is finished.
    if (!metLoop) return false;
    const u8 old = sec->timeIndex;
    sec->timeIndex ^= 1;
    sec->time[sec->timeIndex].high = (s32)((const ARR*)cseq->arrbase)->loopPoint[s];
    // The fraction moves over to the new clock, so a loop doesn't lose part of a tick.
    sec->time[sec->timeIndex].low = sec->time[old].low;
    // Tempo entries are read again from the start up to the loop point, which brings back the
    // tempo in force there. The new clock then needs its own step, as it will be advanced at the
    // end of this one.
    sec->mTrack.addr = sec->mTrack.base;
    HandleMasterTrack(s);
    SetTickDelta(s, deltaTime);
    ++sec->loopCnt;
    for (u8 t = 0; t < 64; ++t) {
      // Tracks of other sections must keep their pending events; asking them for another would
      // overwrite a queued record.
      if (section_of(t) != s) continue;
      SEQ_EVENT* ev = GenerateNextTrackEvent(t);
      if (ev != nullptr) insert_event(sec, ev);
    }
    metLoop = false;
  }
  return sec->globalEventRoot != nullptr;
}

// Sends key-offs for notes whose time is up, each measured on the clock it was started on. Returns
// whether notes are still held, so a song doesn't end under a sounding note.
static bool HandleNotes(void) {
  for (int i = 0; i < 2; ++i) {
    while (cseq->noteUsed[i] != nullptr) {
      NOTE* n = cseq->noteUsed[i];
      if (n->endTime > cseq->section[n->section & 15].time[i].high) break;
      synthSendKeyOff(n->id);
      note_unlink(&cseq->noteUsed[i], n);
      note_push(&cseq->noteKeyOff, n);
    }
  }
  return cseq->noteUsed[0] != nullptr || cseq->noteUsed[1] != nullptr;
}

static void HandleKeyOffNotes(void) {
  // The key-off list is swept on one step in five; a note is freed once its voice can no longer be
  // found.
  if (cseq->keyOffCheck == 0) {
    NOTE* n = cseq->noteKeyOff;
    while (n != nullptr) {
      // Read before unlinking, which clears the link.
      NOTE* next = n->next;
      if (n->id != 0xFFFFFFFFu && sndFXCheck(n->id) == 0xFFFFFFFFu) {
        note_unlink(&cseq->noteKeyOff, n);
        note_free(n);
      }
      n = next;
    }
  }
  cseq->keyOffCheck = (u8)((cseq->keyOffCheck + 1) % 5);
}

// Adds a step and carries the fraction: low 50000 plus 20000 is 70000, which leaves 4464 and adds
// one whole tick.
static void advance(TICKS* t, const TICKS* d) {
  const u32 sum = t->low + d->low;
  t->low = sum & 0xFFFF;
  t->high += (s32)(sum >> 16) + d->high;
}

// Used at song start, before any note exists, so unlike seqPause it has none to free.
static void StartPause(SEQ_INSTANCE* s) {
  inst_unlink(&seqActiveRoot, s);
  inst_push(&seqPausedRoot, s);
  s->state = 2;
}

static void InitTrackEvents(void) {
  for (u8 t = 0; t < 64; ++t) {
    SEQ_EVENT* ev = GenerateNextTrackEvent(t);
    if (ev != nullptr) insert_event(&cseq->section[section_of(t)], ev);
  }
}

// Hands out ids of 31 bits, since bit 31 marks the handle of a waiting cross fade. At most eight
// songs can hold an id, so 32 tries always reach a free one.
static u32 GetPublicId(void) {
  u32 cand = seq_next_id & 0x7FFFFFFFu;
  for (u32 guard = 0; guard < 32; ++guard) {
    bool used = false;
    for (SEQ_INSTANCE* s = seqActiveRoot; s != nullptr && !used; s = s->next) used = s->publicId == cand;
    for (SEQ_INSTANCE* s = seqPausedRoot; s != nullptr && !used; s = s->next) used = s->publicId == cand;
    if (!used) break;
    cand = (cand + 1) & 0x7FFFFFFFu;
  }
  seq_next_id = (cand + 1) & 0x7FFFFFFFu;
  return cand;
}

// Takes a free slot, sets it up from the arrangement and para, and queues the first event of each
// track; seqHandle does the playing. Returns the public id, or 0xFFFFFFFF.
u32 seqStartPlay(PAGE* norm, PAGE* drum, MIDISETUP* midiSetup, void* song, SND_PLAYPARA* para, u8 studio, u16 sgid) {
  if (seqFreeRoot == nullptr) return 0xFFFFFFFFu;
  // Fetched before the slot is taken, so a failure has nothing to undo.
  const u8* data = (const u8*)salHw->acquireSong(song);
  if (data == nullptr) return 0xFFFFFFFFu;
  if ((uintptr_t)data > 0xFFFFFFFFu) pc_ptr32_fail((uintptr_t)data, "src/kaisyn/runtime/seq", __LINE__);
  SEQ_INSTANCE* s = seqFreeRoot;
  inst_unlink(&seqFreeRoot, s);
  inst_push(&seqActiveRoot, s);
  s->state = 1;
  SEQ_INSTANCE* saved = cseq;
  cseq = s;
  // A song stopped midway leaves events queued, and those records are about to be reused for this
  // one.
  for (SEQ_SECTION& sec : s->section) sec.globalEventRoot = nullptr;
  s->normtab = norm;
  s->drumtab = drum;
  s->arrbase = data;
  s->groupID = sgid;
  s->syncActive = 0;
  s->syncSeqIdPtr = nullptr;
  BuildTransTab(s->normTrans, norm);
  BuildTransTab(s->drumTrans, drum);
  s->defStudio = studio;
  // Each slot has a volume group of its own, from 23 to 30, so fading one song doesn't touch
  // another.
  s->defVGroup = (u8)(23 + s->index);
  memset(s->trackVolGroup, s->defVGroup, sizeof(s->trackVolGroup));

  const ARR* arr = (const ARR*)data;
  u16 speed = 256;
  if (para != nullptr) {
    if (para->flags & SND_PLAYPARA_TRACKMUTE) {
      s->trackMute[0] = para->trackMute[0];
      s->trackMute[1] = para->trackMute[1];
    } else {
      s->trackMute[0] = s->trackMute[1] = 0xFFFFFFFFu;
    }
    if (para->flags & SND_PLAYPARA_SPEED) speed = para->speed;
    if ((para->flags & SND_PLAYPARA_SEQVOLDEF) && para->seqVolDef != nullptr) {
      for (u32 i = 0; i < para->numSeqVolDef; ++i) {
        // Tracks moved to another group no longer follow the song's own group, which is why
        // seqVolume goes through them separately.
        s->trackVolGroup[para->seqVolDef[i].track & 63] = para->seqVolDef[i].volGroup;
        synthSetMusicVolumeType(para->seqVolDef[i].volGroup, 0);
      }
    }
    if (para->flags & SND_PLAYPARA_VOLUME) {
      synthVolume(para->volume.target, para->volume.time, s->defVGroup, 0, 0xFFFFFFFFu);
      if (para->faded != nullptr) {
        for (u32 i = 0; i < para->numFaded; ++i) {
          synthVolume(para->volume.target, para->volume.time, para->faded[i], 0, 0xFFFFFFFFu);
        }
      }
    }
  } else {
    // Without para the song plays all tracks at normal speed and volume 127 from the start.
    s->trackMute[0] = s->trackMute[1] = 0xFFFFFFFFu;
    synthVolume(127, 0, s->defVGroup, 0, 0xFFFFFFFFu);
  }

  s->trackSectionTab = (arr->info & 0x80000000u) ? data + arr->tsTab : nullptr;
  for (u8 i = 0; i < 16; ++i) {
    SEQ_SECTION* sec = &s->section[i];
    sec->speed = speed;
    // Bit 30 means that the low 28 bits are already in 1/1024 units; otherwise info holds a whole
    // tempo, and 120 becomes 122880.
    sec->bpm = (arr->info & 0x40000000u) ? (arr->info & 0x0FFFFFFF) : (arr->info << 10);
    synthSetBpm(sec->bpm >> 10, s->index, i);
    sec->mTrack.base = sec->mTrack.addr = arr->mTrack != 0 ? (const MTRACK_DATA*)(data + arr->mTrack) : nullptr;
    sec->loopDisable = 0;
    sec->loopCnt = 0;
  }
  const u32* ttab = (const u32*)(data + arr->tTab);
  for (u32 i = 0; i < 64; ++i) {
    synthTrackVolume[i] = 127;
    s->pattern[i].addr = nullptr;
    s->track[i].base = s->track[i].addr = ttab[i] != 0 ? (const TENTRY*)(data + ttab[i]) : nullptr;
  }
  s->noteUsed[0] = s->noteUsed[1] = s->noteKeyOff = nullptr;
  for (u8 c = 0; c < 16; ++c) {
    // The resets come before the MIDI set-up, which would otherwise be wiped. A macId of 0xFFFF
    // keeps a channel silent until a program is chosen.
    inpResetMidiCtrl(c, s->index, 1);
    s->prgState[c].macId = 0xFFFF;
    inpResetChannelDefaults(c, s->index);
  }
  if (midiSetup != nullptr) {
    for (u8 c = 0; c < 16; ++c) {
      const MIDI_CHANNEL_SETUP* ch = &midiSetup->channel[c];
      DoPrgChange(c, ch->program);
      inpSetMidiCtrl(7, c, s->index, ch->volume);
      inpSetMidiCtrl(10, c, s->index, ch->panning);
      inpSetMidiCtrl(91, c, s->index, ch->reverb);
      inpSetMidiCtrl(93, c, s->index, ch->chorus);
    }
    for (u16& p : seqMIDIPriority[s->index]) p = 0xFFFF;
  }
  for (SEQ_SECTION& sec : s->section) {
    sec.time[0].low = sec.time[0].high = 0;
    sec.time[1].low = sec.time[1].high = 0;
    sec.tickDelta[0].low = sec.tickDelta[0].high = 0;
    sec.tickDelta[1].low = sec.tickDelta[1].high = 0;
    sec.timeIndex = 0;
  }
  s->keyOffCheck = 0;
  if (para != nullptr && (para->flags & SND_PLAYPARA_PAUSE)) StartPause(s);
  // Needs the tables, sections and tracks set above. cseq still points at this song, even if it
  // has just been moved to the paused list.
  InitTrackEvents();
  cseq = saved;
  s->publicId = GetPublicId();
  return s->publicId;
}

// Every song start acquired its decoded arrangement from the back end's cache; the
// song's end or stop gives it back so that the cache does not grow with every play.
static void release_song(SEQ_INSTANCE* s) {
  if (s->arrbase != nullptr) salHw->releaseSong((void*)s->arrbase);
  // Cleared so that the same arrangement isn't given back twice.
  s->arrbase = nullptr;
}

static void song_ended(SEQ_INSTANCE* s) {
  inst_unlink(&seqActiveRoot, s);
  free_all_notes(s, false);
  release_song(s);
  s->state = 0;
  inst_push(&seqFreeRoot, s);
}

// Runs every active song forward by deltaTime. Within a section tempo comes first, then the tick
// step computed from it, then the events; the clocks move last, so events at tick 0 play in the
// very first step.
void seqHandle(u32 deltaTime) {
  if (deltaTime == 0) return;
  // Taken as a list first: a song's step may stop, pause or start songs (sync marks and
  // fades that end at once).
  SEQ_INSTANCE* songs[8];
  u32 n = 0;
  for (SEQ_INSTANCE* s = seqActiveRoot; s != nullptr && n < 8; s = s->next) songs[n++] = s;
  for (u32 k = 0; k < n; ++k) {
    SEQ_INSTANCE* s = songs[k];
    // An earlier song in the list may have stopped or paused this one in the meantime.
    if (s->state != 1) continue;
    cseq = s;
    cseqFadeOut = synthIsFadeOutActive(s->defVGroup) ? 1 : 0;
    const u8 nsec = s->trackSectionTab != nullptr ? 16 : 1;
    bool events = false;
    for (u8 i = 0; i < nsec; ++i) {
      HandleMasterTrack(i);
      SetTickDelta(i, deltaTime);
      if (HandleTrackEvents(i, deltaTime)) events = true;
    }
    const bool notes = HandleNotes();
    HandleKeyOffNotes();
    for (u8 i = 0; i < nsec; ++i) {
      SEQ_SECTION* sec = &s->section[i];
      advance(&sec->time[0], &sec->tickDelta[0]);
      advance(&sec->time[1], &sec->tickDelta[1]);
    }
    // The state is tested again because the song's own step may have taken it off the active list,
    // and unlinking it here as well would put it in two lists.
    if (s->state == 1 && !events && !notes) song_ended(s);
  }
  cseq = nullptr;
}

void seqPause(u32 seqId) {
  SEQ_INSTANCE* s = find_instance(seqId);
  if (s == nullptr) return;
  // A handle with bit 31 means the song still to come: it will start paused, and the playing one
  // isn't touched.
  if (seqId & 0x80000000u) {
    s->syncCrossInfo.flags |= SND_CROSSFADE_START2PAUSED;
    return;
  }
  if (s->state != 1) return;
  inst_unlink(&seqActiveRoot, s);
  inst_push(&seqPausedRoot, s);
  s->state = 2;
  // The notes are forgotten along with their voices, so continuing picks up with the next event
  // and not with the notes cut off here.
  free_all_notes(s, true);
}

void seqStop(u32 seqId) {
  SEQ_INSTANCE* s = find_instance(seqId);
  if (s == nullptr) return;
  if (seqId & 0x80000000u) {
    // Without a place for the new id, seqCrossFade just fades the old song out at the sync mark
    // and starts nothing.
    s->syncSeqIdPtr = nullptr;
    return;
  }
  if (s->state == 1) {
    inst_unlink(&seqActiveRoot, s);
    free_all_notes(s, true);
  } else {
    // A paused song has no notes to free: seqPause released them, and one started paused hasn't
    // played any.
    inst_unlink(&seqPausedRoot, s);
  }
  release_song(s);
  s->state = 0;
  inst_push(&seqFreeRoot, s);
}

void seqContinue(u32 seqId) {
  SEQ_INSTANCE* s = find_instance(seqId);
  if (s == nullptr) return;
  if (seqId & 0x80000000u) {
    // Takes back a pause asked for while the new song was still waiting.
    s->syncCrossInfo.flags &= (u8)~SND_CROSSFADE_START2PAUSED;
    return;
  }
  if (s->state != 2) return;
  inst_unlink(&seqPausedRoot, s);
  inst_push(&seqActiveRoot, s);
  s->state = 1;
}

void seqSpeed(u32 seqId, u16 speed) {
  SEQ_INSTANCE* s = find_instance(seqId);
  if (s == nullptr) return;
  if (seqId & 0x80000000u) {
    s->syncCrossInfo.speed2 = speed;
    s->syncCrossInfo.flags |= SND_CROSSFADE_SPEED;
    return;
  }
  // Takes effect when the next step computes its ticks; 512 doubles the pace and 0 makes it stand
  // still.
  for (SEQ_SECTION& sec : s->section) sec.speed = speed;
}

void seqMute(u32 seqId, u32 mask1, u32 mask2) {
  SEQ_INSTANCE* s = find_instance(seqId);
  if (s == nullptr) return;
  if (seqId & 0x80000000u) {
    s->syncCrossInfo.trackMute2[0] = mask1;
    s->syncCrossInfo.trackMute2[1] = mask2;
    s->syncCrossInfo.flags |= SND_CROSSFADE_TRACKMUTE;
    return;
  }
  // A set bit lets the track play. The masks are tested as notes start, so notes already sounding
  // run to their end.
  s->trackMute[0] = mask1;
  s->trackMute[1] = mask2;
}

void seqVolume(u8 volume, u16 time, u32 seqId, u8 mode) {
  SEQ_INSTANCE* s = find_instance(seqId);
  if (s == nullptr) return;
  if (seqId & 0x80000000u) {
    // For a song still to come, the modes just edit the waiting cross fade. Mode 1 cancels the
    // start, as seqStop does.
    switch (mode & 0xF) {
      case 0: s->syncCrossInfo.vol2 = volume; break;
      case 1: s->syncSeqIdPtr = nullptr; break;
      case 2:
        s->syncCrossInfo.vol2 = volume;
        s->syncCrossInfo.flags |= SND_CROSSFADE_START2PAUSED;
        break;
      case 3:
        s->syncCrossInfo.vol2 = volume;
        s->syncCrossInfo.flags |= SND_CROSSFADE_MUTENEW;
        break;
      default: break;
    }
    return;
  }
  synthVolume(volume, time, s->defVGroup, mode, seqId);
  // The groups already handled. Several tracks may share one, so tracks in groups 5, 5 and 9 lead
  // to two calls; 64 places suffice for 64 tracks.
  u8 done[64];
  u32 ndone = 0;
  for (u32 t = 0; t < 64; ++t) {
    const u8 g = s->trackVolGroup[t];
    if (g == s->defVGroup) continue;
    bool seen = false;
    for (u32 i = 0; i < ndone && !seen; ++i) seen = done[i] == g;
    if (seen) continue;
    done[ndone++] = g;
    // Only the song's own group got mode and seqId above; the others fade with mode 0 and no song
    // attached.
    synthVolume(volume, time, g, 0, 0xFFFFFFFFu);
  }
}

// Fades one song out and starts or continues another. irq_call selects the direct sequencer
// functions instead of the snd ones, as needed when called from a song's own step.
void seqCrossFade(SND_CROSSFADE* ci, u32* new_seqId, u8 irq_call) {
  if (ci->flags & SND_CROSSFADE_SYNC) {
    // A wait for a sync mark of a song that does not play has nothing to wait on.
    SEQ_INSTANCE* s = find_instance(ci->seqId1);
    if (s == nullptr) {
      if (new_seqId != nullptr) *new_seqId = 0xFFFFFFFFu;
      return;
    }
    s->syncCrossInfo = *ci;
    // The copy must not ask for another wait, or the sync mark would only park it again.
    s->syncCrossInfo.flags &= (u8)~SND_CROSSFADE_SYNC;
    s->syncActive = 1;
    s->syncSeqIdPtr = new_seqId;
    // Until the mark is reached the caller holds the old song's id with bit 31 set. The pointer is
    // kept and written again with the real id later, so it must stay valid until then.
    if (new_seqId != nullptr) *new_seqId = ci->seqId1 | 0x80000000u;
    return;
  }
  u16 time1 = ci->time1;
  if (irq_call && time1 < 5) time1 = 5;
  // The fade ends in a pause (2), a mute (3) or a stop (1); pause wins if both flags are set.
  const u8 mode = (ci->flags & SND_CROSSFADE_PAUSE) ? 2 : ((ci->flags & SND_CROSSFADE_MUTE) ? 3 : 1);
  if (irq_call) seqVolume(0, time1, ci->seqId1, mode);
  else sndSeqVolume(0, time1, ci->seqId1, mode);
  if (new_seqId == nullptr) return;
  if (ci->flags & SND_CROSSFADE_CONTINUE) {
    // The second song must still be active or paused; otherwise there is nothing to continue,
    // though the first is fading by now.
    if (seqGetPrivateId(ci->seqId2) == 0xFFFFFFFFu) {
      *new_seqId = 0xFFFFFFFFu;
      return;
    }
    if (irq_call) {
      seqContinue(ci->seqId2);
      seqVolume(ci->vol2, ci->time2, ci->seqId2, 0);
      if (ci->flags & SND_CROSSFADE_TRACKMUTE) seqMute(ci->seqId2, ci->trackMute2[0], ci->trackMute2[1]);
      if (ci->flags & SND_CROSSFADE_SPEED) seqSpeed(ci->seqId2, ci->speed2);
    } else {
      sndSeqContinue(ci->seqId2);
      sndSeqVolume(ci->vol2, ci->time2, ci->seqId2, 0);
      if (ci->flags & SND_CROSSFADE_TRACKMUTE) sndSeqMute(ci->seqId2, ci->trackMute2[0], ci->trackMute2[1]);
      if (ci->flags & SND_CROSSFADE_SPEED) sndSeqSpeed(ci->seqId2, ci->speed2);
    }
    *new_seqId = ci->seqId2;
    return;
  }
  SND_PLAYPARA para;
  // Zeroing leaves the pointers for volume groups and extra fades null, which seqStartPlay takes
  // as none given.
  memset(&para, 0, sizeof(para));
  para.flags = SND_PLAYPARA_VOLUME;
  if (ci->flags & SND_CROSSFADE_START2PAUSED) para.flags |= SND_PLAYPARA_PAUSE;
  if (ci->flags & SND_CROSSFADE_SPEED) para.flags |= SND_PLAYPARA_SPEED;
  if (ci->flags & SND_CROSSFADE_TRACKMUTE) para.flags |= SND_PLAYPARA_TRACKMUTE;
  para.trackMute[0] = ci->trackMute2[0];
  para.trackMute[1] = ci->trackMute2[1];
  para.speed = ci->speed2;
  para.volume.time = ci->time2;
  para.volume.target = ci->vol2;
  para.numFaded = 0;
  const u32 id = irq_call ? seqPlaySong(ci->gid2, ci->sid2, ci->arr2, &para, 1, ci->studio2)
                          : sndSeqPlayEx(ci->gid2, ci->sid2, ci->arr2, &para, ci->studio2);
  *new_seqId = id;
  if (id != 0xFFFFFFFFu && (ci->flags & SND_CROSSFADE_MUTENEW)) {
    // The new song runs on unheard, since muted tracks still work through their events; a later
    // seqMute brings it in at the right place.
    if (irq_call) seqMute(id, 0, 0);
    else sndSeqMute(id, 0, 0);
  }
}

}  // extern "C"
