// Voice allocation by priority, the public voice ids and the last-started voice of each
// controller channel.
#include "kaisyn/hardware.h"
#include "kaisyn/synth.h"

extern "C" {

// Link record for doubly linked lists that run through arrays by voice number, with 0xFF as the
// end mark. `voiceList` chains the free voices and `voicePrioSortVoices` chains the voices that
// share a priority. In both, `user` is 1 exactly while the voice is linked, and that is what stops
// a double insert or removal.
typedef struct SYNTH_VOICELIST {
  u8 prev;
  u8 next;
  u16 user;
} SYNTH_VOICELIST;

// Links one priority level to its neighbours among the levels that have voices. The fields are 16
// bits wide because 0xFF is a valid level, so the end mark has to be 0xFFFF.
typedef struct SYNTH_ROOTLIST {
  u16 next;
  u16 prev;
} SYNTH_ROOTLIST;

// While nonzero, `voiceAllocate` and `voiceBlock` return 0xFFFFFFFF without touching any list.
u8 voiceAllocationRefused;

static SYNTH_VOICELIST voiceList[64];
static u8 voiceListRoot;
// Tail of the free list. Freed voices join here and allocation takes from `voiceListRoot`, so the
// voice that has been free longest is reused first.
static u8 voiceListInsert;
static SYNTH_VOICELIST voicePrioSortVoices[64];
static u8 voicePrioSortVoicesRoot[256];
static SYNTH_ROOTLIST voicePrioSortRootList[256];
// Lowest priority level in use, or 0xFFFF if there is none. Levels are chained in ascending order,
// so a search for a voice to steal meets the least important ones first.
static u16 voicePrioSortRootListRoot;
static u8 voiceFxRunning;
static u8 voiceMusicRunning;

// Pool of public id records. A voice can hold two at once, its own and a master taken over from a
// parent.
static VID_LIST vidList[128];
static VID_LIST* vidRoot;
static VID_LIST* vidFree;
static u32 vidCurrentId;

static u8 synth_last_started[8][16];
static u8 synth_last_fxstarted[64];

static inline u32 voice_number(const SYNTH_VOICE* sv) { return (u32)(sv - synthVoice); }

// Puts voices 0 to n-1 on the free list in order and empties the priority lists. The public ids
// and the last-started tables are set up separately, by `vidInit` and `voiceInitLastStarted`.
void synthInitAllocationAids(void) {
  const u32 n = synthInfo.voiceNum;
  for (u32 i = 0; i < 64; ++i) {
    voiceList[i].prev = (u8)(i == 0 ? 0xFF : i - 1);
    voiceList[i].next = (u8)(i + 1 < n ? i + 1 : 0xFF);
    voiceList[i].user = i < n ? 1 : 0;
    voicePrioSortVoices[i].prev = voicePrioSortVoices[i].next = 0xFF;
    voicePrioSortVoices[i].user = 0;
  }
  voiceListRoot = n > 0 ? 0 : 0xFF;
  voiceListInsert = n > 0 ? (u8)(n - 1) : 0xFF;
  for (u32 p = 0; p < 256; ++p) {
    voicePrioSortVoicesRoot[p] = 0xFF;
    voicePrioSortRootList[p].next = voicePrioSortRootList[p].prev = 0xFFFF;
  }
  voicePrioSortRootListRoot = 0xFFFF;
  voiceFxRunning = 0;
  voiceMusicRunning = 0;
}

// A blocked voice, or one with the first-run flag still set, can't be stolen. With `typeAlloc` the
// voice must also be of the requested kind.
static bool eligible(const SYNTH_VOICE* sv, bool typeAlloc, u8 fxFlag) {
  if (sv->block != 0 || (sv->cFlags & SYNTH_FLAG_FIRSTRUN)) return false;
  return !typeAlloc || sv->fxFlag == fxFlag;
}

// Picks at the lowest level up to `priority` the eligible voice with the smallest age;
// on equal ages the one nearer the head, that is, the one given that priority last.
static u32 steal_by_priority(u8 priority, bool typeAlloc, u8 fxFlag) {
  if (voicePrioSortRootListRoot == 0xFFFF || priority < voicePrioSortRootListRoot) {
    return 0xFFFFFFFFu;
  }
  for (u16 level = voicePrioSortRootListRoot; level != 0xFFFF && level <= priority;
       level = voicePrioSortRootList[level].next) {
    u32 best = 0xFFFFFFFFu;
    for (u8 v = voicePrioSortVoicesRoot[level]; v != 0xFF; v = voicePrioSortVoices[v].next) {
      const SYNTH_VOICE* sv = &synthVoice[v];
      if (eligible(sv, typeAlloc, fxFlag) && (best == 0xFFFFFFFFu || sv->age < synthVoice[best].age)) {
        best = v;
      }
    }
    if (best != 0xFFFFFFFFu) return best;
  }
  return 0xFFFFFFFFu;
}

static void take_from_free_list(u8 v) {
  SYNTH_VOICELIST* e = &voiceList[v];
  if (e->prev != 0xFF) voiceList[e->prev].next = e->next;
  else voiceListRoot = e->next;
  if (e->next != 0xFF) voiceList[e->next].prev = e->prev;
  else voiceListInsert = e->prev;
  e->prev = e->next = 0xFF;
  e->user = 0;
}

// Returns a voice number or 0xFFFFFFFF. It takes a free voice or steals one, but doesn't stop a
// stolen voice or move it in the priority lists; that is left to the caller, as `voiceBlock` does.
u32 voiceAllocate(u8 priority, u8 maxVoices, u16 allocId, u8 fxFlag) {
  if (voiceAllocationRefused) return 0xFFFFFFFFu;
  const u8 limit = fxFlag ? synthInfo.maxSFX : synthInfo.maxMusic;
  const u8 count = fxFlag ? voiceFxRunning : voiceMusicRunning;
  // At its limit a kind may only replace its own voices, even if others are free. With 64 voices,
  // `maxMusic` 48 and 48 music voices running, a music request must steal from music. A limit
  // equal to the voice count never sets this.
  const bool full = count >= limit && limit < synthInfo.voiceNum;
  u32 voice = 0xFFFFFFFFu;

  if (maxVoices >= limit) {
    if (!full && voiceListRoot != 0xFF) {
      voice = voiceListRoot;
    } else {
      voice = steal_by_priority(priority, full, fxFlag);
    }
  } else if (voicePrioSortRootListRoot == 0xFFFF) {
    if (maxVoices != 0 && voiceListRoot != 0xFF && !full) voice = voiceListRoot;
  } else {
    u32 same = 0;
    u32 remembered = 0xFFFFFFFFu;
    s32 rememberedLevel = -1;
    // Counts the voices with this `allocId` from the lowest level up, and remembers the
    // youngest-by-value `age` candidate on the first level that has an eligible one. With
    // `maxVoices` 2, voices at levels 10 and 30 and a request at 20, the count reaches 2 and the
    // voice at 10 is replaced. Were both at 30, the request would fail.
    for (u16 level = voicePrioSortRootListRoot; level != 0xFFFF && same < maxVoices;
         level = voicePrioSortRootList[level].next) {
      for (u8 v = voicePrioSortVoicesRoot[level]; v != 0xFF && same < maxVoices; v = voicePrioSortVoices[v].next) {
        const SYNTH_VOICE* sv = &synthVoice[v];
        if (sv->allocId != allocId) continue;
        ++same;
        if (level <= priority && eligible(sv, full, fxFlag) &&
            (rememberedLevel == -1 || rememberedLevel == (s32)level)) {
          if (remembered == 0xFFFFFFFFu || sv->age < synthVoice[remembered].age) {
            remembered = v;
            rememberedLevel = level;
          }
        }
      }
    }
    if (same < maxVoices) {
      if (voiceListRoot != 0xFF && !full) {
        voice = voiceListRoot;
      } else {
        voice = steal_by_priority(priority, full, fxFlag);
      }
    } else {
      voice = remembered;
    }
  }

  if (voice == 0xFFFFFFFFu) return voice;
  SYNTH_VOICE* sv = &synthVoice[voice];
  // A voice that isn't on the free list is being stolen, so the count of its old kind drops before
  // `fxFlag` is overwritten.
  if (voiceList[voice].user == 1) {
    take_from_free_list((u8)voice);
  } else if (sv->fxFlag) {
    --voiceFxRunning;
  } else {
    --voiceMusicRunning;
  }
  // The kind is recorded at once so that freeing the voice before its macro starts
  // keeps the running counts right.
  sv->fxFlag = fxFlag ? 1 : 0;
  if (fxFlag) ++voiceFxRunning;
  else ++voiceMusicRunning;
  return voice;
}

void voiceRemovePriority(SYNTH_VOICE* svoice) {
  const u8 v = (u8)voice_number(svoice);
  SYNTH_VOICELIST* e = &voicePrioSortVoices[v];
  if (e->user != 1) return;
  // The list is found through the stored `prio`, so this must run before that field changes.
  const u8 p = svoice->prio;
  if (e->prev != 0xFF) voicePrioSortVoices[e->prev].next = e->next;
  else voicePrioSortVoicesRoot[p] = e->next;
  if (e->next != 0xFF) voicePrioSortVoices[e->next].prev = e->prev;
  e->prev = e->next = 0xFF;
  e->user = 0;
  // An emptied level leaves the level chain, which keeps every chained level non-empty.
  if (voicePrioSortVoicesRoot[p] == 0xFF) {
    SYNTH_ROOTLIST* r = &voicePrioSortRootList[p];
    if (r->prev != 0xFFFF) voicePrioSortRootList[r->prev].next = r->next;
    else voicePrioSortRootListRoot = r->next;
    if (r->next != 0xFFFF) voicePrioSortRootList[r->next].prev = r->prev;
    r->next = r->prev = 0xFFFF;
  }
}

void voiceSetPriority(SYNTH_VOICE* svoice, u8 prio) {
  const u8 v = (u8)voice_number(svoice);
  SYNTH_VOICELIST* e = &voicePrioSortVoices[v];
  // A voice already linked at this level keeps its place, and the hardware isn't told again.
  if (e->user == 1 && svoice->prio == prio) return;
  voiceRemovePriority(svoice);
  if (voicePrioSortVoicesRoot[prio] == 0xFF) {
    u16 prev = 0xFFFF;
    u16 next = voicePrioSortRootListRoot;
    // Finds the neighbours of a newly used level. With levels 10 and 40 in use, 25 goes in with
    // `prev` 10 and `next` 40.
    while (next != 0xFFFF && next < prio) {
      prev = next;
      next = voicePrioSortRootList[next].next;
    }
    voicePrioSortRootList[prio].prev = prev;
    voicePrioSortRootList[prio].next = next;
    if (prev != 0xFFFF) voicePrioSortRootList[prev].next = prio;
    else voicePrioSortRootListRoot = prio;
    if (next != 0xFFFF) voicePrioSortRootList[next].prev = prio;
  }
  e->prev = 0xFF;
  e->next = voicePrioSortVoicesRoot[prio];
  if (e->next != 0xFF) voicePrioSortVoices[e->next].prev = v;
  voicePrioSortVoicesRoot[prio] = v;
  e->user = 1;
  svoice->prio = prio;
  // Priority fills the top byte and the age sits below it, so age only decides between equal
  // priorities. Priority 2 with age 0x10000 gives 0x02000002.
  salHw->setPriority(v, ((u32)prio << 24) | (svoice->age >> 15));
}

void voiceFree(SYNTH_VOICE* svoice) {
  const u8 v = (u8)voice_number(svoice);
  macMakeInactive(svoice, 2);
  voiceRemovePriority(svoice);
  svoice->addr = nullptr;
  svoice->prio = 0;
  // Freeing a voice that is already free neither links it twice nor lowers a running count again.
  if (voiceList[v].user != 1) {
    voiceList[v].prev = voiceListInsert;
    voiceList[v].next = 0xFF;
    if (voiceListInsert != 0xFF) voiceList[voiceListInsert].next = v;
    else voiceListRoot = v;
    voiceListInsert = v;
    voiceList[v].user = 1;
    if (svoice->fxFlag) {
      if (voiceFxRunning) --voiceFxRunning;
    } else if (voiceMusicRunning) {
      --voiceMusicRunning;
    }
  }
  svoice->id = 0xFFFFFFFFu;
}

void vidInit(void) {
  vidCurrentId = 0;
  vidRoot = nullptr;
  vidFree = nullptr;
  for (int i = 127; i >= 0; --i) {
    vidList[i].next = vidFree;
    vidList[i].prev = nullptr;
    vidFree = &vidList[i];
  }
}

// Returns the new public id for a master, otherwise the voice's internal id; 0xFFFFFFFF means the
// pool is empty. `svoice->id` must be set first, since the record stores it.
u32 vidMakeNew(SYNTH_VOICE* svoice, u32 isMaster) {
  if (vidFree == nullptr) return 0xFFFFFFFFu;
  // If 5 and 6 are in use and the candidate is 5, it moves to 6, then 7, and the next search
  // starts at 8. All ones is never handed out because it means no id.
  u32 cand = vidCurrentId == 0xFFFFFFFFu ? 0 : vidCurrentId;
  // Ids in use are skipped in ascending order; a second pass is only needed when the
  // candidate wrapped past all ones to 0.
  for (bool moved = true; moved;) {
    moved = false;
    for (VID_LIST* it = vidRoot; it != nullptr; it = it->next) {
      if (it->vid == cand) {
        cand = cand + 1 == 0xFFFFFFFFu ? 0 : cand + 1;
        moved = true;
      }
    }
  }
  vidCurrentId = cand + 1;
  VID_LIST* prev = nullptr;
  VID_LIST* it = vidRoot;
  // The list stays sorted by id, which lets `vidGetInternalId` stop early.
  while (it != nullptr && it->vid < cand) {
    prev = it;
    it = it->next;
  }
  VID_LIST* rec = vidFree;
  vidFree = rec->next;
  rec->vid = cand;
  rec->root = svoice->id;
  rec->prev = prev;
  rec->next = it;
  if (prev != nullptr) prev->next = rec;
  else vidRoot = rec;
  if (it != nullptr) it->prev = rec;
  svoice->vidList = rec;
  if (isMaster) {
    svoice->vidMasterList = rec;
    return cand;
  }
  svoice->vidMasterList = nullptr;
  return svoice->id;
}

// Makes the voice's own record its master, so the voice can be addressed by that public id.
u32 vidMakeRoot(SYNTH_VOICE* svoice) {
  svoice->vidMasterList = svoice->vidList;
  return svoice->vidList != nullptr ? svoice->vidList->vid : 0xFFFFFFFFu;
}

u32 vidGetInternalId(u32 vid) {
  if (vid == 0xFFFFFFFFu) return 0xFFFFFFFFu;
  for (VID_LIST* it = vidRoot; it != nullptr && it->vid <= vid; it = it->next) {
    if (it->vid == vid) return it->root;
  }
  return 0xFFFFFFFFu;
}

static void vidRemove(VID_LIST** rec) {
  VID_LIST* r = *rec;
  if (r == nullptr) return;
  if (r->prev != nullptr) r->prev->next = r->next;
  else vidRoot = r->next;
  if (r->next != nullptr) r->next->prev = r->prev;
  r->prev = nullptr;
  r->next = vidFree;
  vidFree = r;
  *rec = nullptr;
}

// Must run while `svoice->id` is still valid: with all ones it returns at once and the records
// would stay in use.
void vidRemoveVoiceReferences(SYNTH_VOICE* svoice) {
  if (svoice->id == 0xFFFFFFFFu) return;
  voiceResetLastStarted(svoice);
  // A voice with a parent is cut out of the chain by joining its neighbours; the master record
  // stays with the head.
  if (svoice->parent != 0xFFFFFFFFu) {
    synthVoice[svoice->parent & 0xFF].child = svoice->child;
    if (svoice->child != 0xFFFFFFFFu) {
      synthVoice[svoice->child & 0xFF].parent = svoice->parent;
    }
    vidRemove(&svoice->vidList);
  } else if (svoice->child == 0xFFFFFFFFu) {
    VID_LIST* master = svoice->vidMasterList;
    const bool separate = master != nullptr && master != svoice->vidList;
    vidRemove(&svoice->vidList);
    if (separate) vidRemove(&master);
  } else {
    VID_LIST* master = svoice->vidMasterList;
    SYNTH_VOICE* child = &synthVoice[svoice->child & 0xFF];
    // The head hands its public id to the child, so an id given out earlier now resolves to the
    // child's internal id.
    if (master != nullptr) master->root = svoice->child;
    child->parent = 0xFFFFFFFFu;
    child->vidMasterList = master;
    // If the own record is also the master, it now belongs to the child and must not return to the
    // pool.
    if (svoice->vidList != master) {
      vidRemove(&svoice->vidList);
    }
    svoice->vidList = nullptr;
  }
  svoice->vidMasterList = nullptr;
}

static u8* last_started_entry(SYNTH_VOICE* svoice) {
  if (svoice->id == 0xFFFFFFFFu || svoice->midi == 0xFF) return nullptr;
  // For set 0xFF the entry is chosen by voice number, so such voices don't displace one another.
  if (svoice->midiSet == 0xFF) {
    const u32 v = voice_number(svoice);
    return v < 64 ? &synth_last_fxstarted[v] : nullptr;
  }
  if (svoice->midiSet >= 8 || svoice->midi >= 16) return nullptr;
  return &synth_last_started[svoice->midiSet][svoice->midi];
}

void voiceSetLastStarted(SYNTH_VOICE* svoice) {
  u8* e = last_started_entry(svoice);
  if (e != nullptr) *e = (u8)voice_number(svoice);
}

BOOL voiceIsLastStarted(SYNTH_VOICE* svoice) {
  u8* e = last_started_entry(svoice);
  return e != nullptr && *e == (u8)voice_number(svoice);
}

void voiceResetLastStarted(SYNTH_VOICE* svoice) {
  u8* e = last_started_entry(svoice);
  // Clears the entry only if it still names this voice, so a later voice on the same channel keeps
  // its mark.
  if (e != nullptr && *e == (u8)voice_number(svoice)) *e = 0xFF;
}

void voiceInitLastStarted(void) {
  for (auto& set : synth_last_started)
    for (u8& e : set) e = 0xFF;
  for (u8& e : synth_last_fxstarted) e = 0xFF;
}

u32 voiceBlock(u8 prio) {
  if (voiceAllocationRefused) return 0xFFFFFFFFu;
  // A `maxVoices` of 0xFF is at least any 8-bit limit, so the count per `allocId` is skipped.
  const u32 v = voiceAllocate(prio, 0xFF, 0xFFFF, 1);
  if (v == 0xFFFFFFFFu) return v;
  SYNTH_VOICE* sv = &synthVoice[v];
  sv->block = 1;
  sv->fxFlag = 1;
  sv->allocId = 0xFFFF;
  // The old references go before the id is replaced, because the cleanup finds its last-started
  // entry through the old state.
  if (sv->id != 0xFFFFFFFFu) vidRemoveVoiceReferences(sv);
  sv->id = 0xFFFFFF00u | v;
  if (salHw->isActive(v)) salHw->breakVoice((s32)v);
  macMakeInactive(sv, 2);
  sv->addr = nullptr;
  voiceSetPriority(sv, prio);
  return v;
}

void voiceUnblock(u32 voice) {
  if (voice == 0xFFFFFFFFu) return;
  if (salHw->isActive(voice)) salHw->breakVoice((s32)voice);
  SYNTH_VOICE* sv = &synthVoice[voice];
  sv->id = voice;
  voiceFree(sv);
  sv->block = 0;
}

void voiceKill(u32 vi) {
  SYNTH_VOICE* sv = &synthVoice[vi];
  if (sv->addr != nullptr) {
    if (sv->id != 0xFFFFFFFFu) vidRemoveVoiceReferences(sv);
    sv->cFlags &= ~(SYNTH_FLAG_HWBUSY | SYNTH_FLAG_FIRSTRUN);
    sv->age = 0;
    voiceFree(sv);
  }
  // `voiceBlock` clears `addr`, so a blocked voice skips the part above and is ended through its
  // stream.
  if (sv->block) {
    streamKill(vi);
  }
  salHw->breakVoice((s32)vi);
}

// Kills the voice behind a public id and then its chain of children. Returns 0 if at least one was
// killed, otherwise -1.
s32 voiceKillSound(u32 voiceid) {
  if (!sndActive || voiceid == 0xFFFFFFFFu) return -1;
  u32 id = vidGetInternalId(voiceid);
  bool killed = false;
  while (id != 0xFFFFFFFFu) {
    SYNTH_VOICE* sv = &synthVoice[id & 0xFF];
    // A voice whose id no longer matches has been reused, so the walk stops there.
    if ((id & 0xFF) >= synthInfo.voiceNum || sv->id != id) break;
    // The child is read before the kill, which unlinks the voice and resets its state.
    const u32 next = sv->child;
    voiceKill(id & 0xFF);
    killed = true;
    id = next;
  }
  return killed ? 0 : -1;
}

// Copies up to `max` public ids in ascending order and returns how many were written.
s32 pc_kaisyn_live_vids(u32* out, s32 max) {
  s32 n = 0;
  if (out == nullptr || max <= 0) return 0;
  for (VID_LIST* it = vidRoot; it != nullptr && n < max; it = it->next) {
    out[n++] = it->vid;
  }
  return n;
}

}  // extern "C"
