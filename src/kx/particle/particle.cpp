// The particle system's banks, lists, particles, point joints, transform records and the
// generator placement setters.
#include "particle/particle.h"

#include <string.h>

#include "doredo/byte_order.hpp"
#include "particle/ps_generator.h"
#include "particle/ps_interpret.h"
#include "particle/ps_log.h"
#include "kpl/class.h"
#include "kpl/jobj.h"
#include "kpl/particle_check.h"
#include "pelorin/os_stubs.h"

namespace {

// One loaded bank. The slot owns the pointer tables and the group records built by psInitDataBank;
// the command lists, textures and forms they point at lie inside the caller's bank data, which
// must outlive the slot's use.
struct BankSlot {
  KPL_PSCmdList** cmdList;
  u32 cmdLen;
  KPL_PSTexGroup** texGroup;
  u32 texNum;
  KPL_PSFormGroup** formGroup;
  u32 formNum;
  // Stays in disc order and is converted at each read in psGetRefIdPC. It is not owned here.
  u8* refTable;
  const u8* begin;  // the file, when the loader knew its size
  const u8* end;
  u32 refCount;  // entries of the reference table, when known
};

BankSlot g_banks[PS_NUM_BANK];

KPL_Particle* activeParticle[PS_NUM_LINK];
// Points into the chain of activeParticle at its first second-pass particle, so it is no list of
// its own and is never freed separately. It holds good only while sortDirty of the same link is 0,
// since insertions and removals do not update it.
KPL_Particle* activeParticleXLU[PS_NUM_LINK];
s32 sortDirty[PS_NUM_LINK];
// What the last sort of a list left: its runs, one a draw-order bucket, in bucket order.
// New particles go in at the head, before the runs, and leaving ones are taken out of
// them, so the next sort need only spread the new ones and join them on; a particle put
// in anywhere else, or a change of a sorted particle's bucket, makes the next sort walk
// the whole list again.
struct SortedRuns {
  // Buckets 0 to 7 belong to the first pass and 8 to 15 to the second. Head and tail of a bucket
  // are both null or both set, and the particles between them are joined through next without a
  // break.
  KPL_Particle* head[16];
  KPL_Particle* tail[16];
  bool valid;
};
SortedRuns sortedRuns[PS_NUM_LINK];
KPL_Particle* freeParticle;
u16 numActiveParticles;
u16 numPeakParticles;

KPL_JObj* psPointJObj[PS_NUM_POINT];

// Records waiting for reuse. They are not cleared on the way in, so psAddGeneratorAppSRT sets the
// fields again on the way out.
KPL_psAppSRT* freeAppSRT;
u16 psSizeofAppSRT = sizeof(KPL_psAppSRT);
u16 numActivePSAppSRT;
u16 numPeakPSAppSRT;

// Misuse stops through the scene graph's panic, which ends in the game's panic report,
// naming the console's sources: the banks' file and the lists' file.
constexpr const char* kSource = "src/game/particle";
constexpr const char* kListSource = "src/game/pslist";

// Disc order to native order, in place.
void swap16(void* p) {
  // memcpy keeps the access legal for any alignment. The conversion is not repeatable: on a
  // little-endian host, a second call on the same bytes turns them back to disc order.
  const u16 v = doredo::load_be16(p);
  memcpy(p, &v, 2);
}
void swap32(void* p) {
  const u32 v = doredo::load_be32(p);
  memcpy(p, &v, 4);
}

void* zalloc(u32 size) {
  void* p = KPL_MemAlloc(size);
  if (p != nullptr) memset(p, 0, size);
  return p;
}

void clear_slot(u32 bank) {
  // The tables have to go before the slot is overwritten, as the slot holds the only pointers to
  // them.
  psFreeBankTablesPC(bank);
  g_banks[bank] = BankSlot{};
}

}  // namespace

extern "C" {

// ---------------------------------------------------------------- banks

void psFreeBankTablesPC(u32 bank) {
  if (bank >= PS_NUM_BANK) return;
  BankSlot& s = g_banks[bank];
  if (s.texGroup != nullptr) {
    // Groups with a zero offset, or whose allocation failed, were left null by the loader.
    for (u32 i = 0; i < s.texNum; ++i)
      if (s.texGroup[i] != nullptr) KPL_Free(s.texGroup[i]);
    KPL_Free(s.texGroup);
  }
  if (s.formGroup != nullptr) {
    for (u32 i = 0; i < s.formNum; ++i)
      if (s.formGroup[i] != nullptr) KPL_Free(s.formGroup[i]);
    KPL_Free(s.formGroup);
  }
  // Only the pointer array was allocated; the lists themselves are part of the command bank's
  // data.
  if (s.cmdList != nullptr) KPL_Free(s.cmdList);
  s.cmdList = nullptr, s.cmdLen = 0;
  s.texGroup = nullptr, s.texNum = 0;
  s.formGroup = nullptr, s.formNum = 0;
  // refTable keeps its value here, but a refCount of 0 makes psGetRefIdPC refuse every index into
  // it.
  s.begin = s.end = nullptr, s.refCount = 0;
}

// Turns one bank's data into native form partly in place, so the command, texture and form data
// must arrive in disc order and be loaded only once from the same memory. The slot's old tables
// are released first, and its limits are reset, so psSetBankLimitsPC has to be called after this
// and not before.
void psInitDataBank(s32 bank, void* cmdBank, void* texBank, void* refTable, void* formBank) {
  if (bank < 0 || bank >= PS_NUM_BANK) return;
  psFreeBankTablesPC(u32(bank));
  BankSlot& s = g_banks[bank];
  u8* cb = static_cast<u8*>(cmdBank);
  swap16(cb);
  swap16(cb + 2);
  u16 version;
  memcpy(&version, cb, 2);
  u32 firstId = 0, count = 0;
  u8* table;
  // A non-zero version has a first id before the count and its offset table at byte 12; version 0
  // has only a count, its ids start at 0 and its table is at byte 8.
  if (version != 0) {
    if (version < 64 || version > 67) KPL_Panic(kSource, 125, "psInitDataBanks: unknown version\n");
    swap32(cb + 4);
    swap32(cb + 8);
    memcpy(&firstId, cb + 4, 4);
    memcpy(&count, cb + 8, 4);
    table = cb + 12;
  } else {
    swap32(cb + 4);
    memcpy(&count, cb + 4, 4);
    table = cb + 8;
  }
  // The table is indexed by id, not by position in the file. With firstId 100 and count 20 it has
  // 120 slots: ids 0 to 99 stay null, and id 100 is the first entry. An empty bank still gets one
  // slot, which keeps the allocation size above zero.
  const u32 length = firstId + count;
  auto** lists = static_cast<KPL_PSCmdList**>(zalloc(sizeof(KPL_PSCmdList*) * (length != 0 ? length : 1)));
  for (u32 i = 0; i < count; ++i) {
    u8* entry = table + 4 * i;
    swap32(entry);
    u32 off;
    memcpy(&off, entry, 4);
    if (off == 0) continue;
    u8* l = cb + off;
    // Four 16-bit and thirteen 32-bit fields make a 60-byte header (8 + 52). The command bytes
    // after it are read as bytes and must not be swapped.
    for (int k = 0; k < 4; ++k) swap16(l + 2 * k);
    for (int k = 0; k < 13; ++k) swap32(l + 8 + 4 * k);
    auto* list = reinterpret_cast<KPL_PSCmdList*>(l);
    // Clears bits 25 to 27 of kind and sets them to 4, the value particleSort reads as draw order.
    // A loaded list's particles therefore start in bucket 4 when they carry PS_KIND_FIRST_PASS and
    // in bucket 12 otherwise, until their kind changes.
    list->kind = (list->kind & 0xF1FFFFFFu) | 0x08000000u;
    if (lists != nullptr) lists[firstId + i] = list;
  }

  u8* tb = static_cast<u8*>(texBank);
  swap32(tb);
  u32 groups;
  memcpy(&groups, tb, 4);
  auto** tex = static_cast<KPL_PSTexGroup**>(zalloc(sizeof(KPL_PSTexGroup*) * (groups != 0 ? groups : 1)));
  for (u32 g = 0; g < groups; ++g) {
    u8* entry = tb + 4 + 4 * g;
    swap32(entry);
    u32 off;
    memcpy(&off, entry, 4);
    if (off == 0 || tex == nullptr) continue;
    // The group header is only read, not swapped, because its 32-bit offsets cannot serve as
    // native pointers: a separate record with a pointer table is built from it.
    const u8* gp = tb + off;
    const u32 num = doredo::load_be32(gp), fmt = doredo::load_be32(gp + 4);
    const u16 palnum = doredo::load_be16(gp + 20), palflag = doredo::load_be16(gp + 22);
    // The number of table entries depends on format and palettes as well as on the texture count,
    // so it is worked out before the record is sized and is kept in the record.
    const u32 entries = u32(KPL_ParticleGroupEntries(fmt, num, palnum, palflag));
    auto* t = static_cast<KPL_PSTexGroup*>(zalloc(u32(sizeof(KPL_PSTexGroup) + sizeof(void*) * entries)));
    if (t == nullptr) continue;
    t->num = num, t->fmt = fmt;
    t->tlutfmt = doredo::load_be32(gp + 8);
    t->width = doredo::load_be32(gp + 12);
    t->height = doredo::load_be32(gp + 16);
    t->palnum = palnum, t->palflag = palflag;
    t->entries = entries;
    for (u32 e = 0; e < entries; ++e) {
      // The offsets start at byte 24 of the group but count from the start of the whole texture
      // bank. Zero means no entry and becomes null.
      const u32 eo = doredo::load_be32(gp + 24 + 4 * e);
      t->texTable[e] = eo != 0 ? tb + eo : nullptr;
    }
    tex[g] = t;
  }
  s.refTable = static_cast<u8*>(refTable);
  // A failed allocation leaves a count of 0, so the bounds test in psGetTexGroup also keeps
  // callers off a null table.
  s.texNum = tex != nullptr ? groups : 0;
  s.texGroup = tex;
  s.formGroup = nullptr;
  s.formNum = 0;
  if (formBank != nullptr) {
    u8* fb = static_cast<u8*>(formBank);
    swap32(fb);
    u32 fcount;
    memcpy(&fcount, fb, 4);
    // Forms are looked up by the same group numbers as textures, so both banks must have the same
    // number of groups.
    if (fcount != groups) KPL_Panic(kSource, 95, "illigal form data (strange number of group)\n");
    auto** forms = static_cast<KPL_PSFormGroup**>(zalloc(sizeof(KPL_PSFormGroup*) * (fcount != 0 ? fcount : 1)));
    for (u32 g = 0; g < fcount && forms != nullptr; ++g) {
      u8* entry = fb + 4 + 4 * g;
      swap32(entry);
      u32 off;
      memcpy(&off, entry, 4);
      if (off == 0) continue;
      u8* grp = fb + off;
      swap32(grp);
      u32 n;
      memcpy(&n, grp, 4);
      auto* f = static_cast<KPL_PSFormGroup*>(zalloc(u32(sizeof(KPL_PSFormGroup) + sizeof(void*) * n)));
      if (f == nullptr) continue;
      f->num = n;
      for (u32 k = 0; k < n; ++k) {
        swap32(grp + 4 + 4 * k);
        u32 fo;
        memcpy(&fo, grp + 4 + 4 * k, 4);
        // As with textures, a form's offset counts from the start of its bank and not from its
        // group.
        f->formTable[k] = fo != 0 ? fb + fo : nullptr;
      }
      forms[g] = f;
    }
    s.formGroup = forms;
    s.formNum = forms != nullptr ? fcount : 0;
  }
  s.cmdList = lists;
  s.cmdLen = lists != nullptr ? length : 0;
  s.begin = s.end = nullptr;
  // Until psSetBankLimitsPC supplies the real count, the largest value lets through any index
  // below 0xFFFFFFFF.
  s.refCount = 0xFFFFFFFFu;
}

void psSetBankLimitsPC(u32 bank, const void* begin, const void* end, u32 refCount) {
  if (bank >= PS_NUM_BANK) return;
  g_banks[bank].begin = static_cast<const u8*>(begin);
  g_banks[bank].end = static_cast<const u8*>(end);
  g_banks[bank].refCount = refCount;
}

// Gives the end of the command bank a program lies in, or null when the bank's limits are unknown
// or the program lies elsewhere. The end itself is outside the range, so a pointer equal to it
// also gives null.
const void* psGetProgramEndPC(u32 bank, const void* program) {
  if (bank >= PS_NUM_BANK) return nullptr;
  const BankSlot& s = g_banks[bank];
  const u8* p = static_cast<const u8*>(program);
  return s.begin != nullptr && p >= s.begin && p < s.end ? s.end : nullptr;
}

// Null means an unknown bank, an id past the table, or an id with no list, such as one below the
// bank's first id.
KPL_PSCmdList* psGetCmdList(u32 bank, u32 id) {
  if (bank >= PS_NUM_BANK || id >= g_banks[bank].cmdLen) return nullptr;
  return g_banks[bank].cmdList[id];
}

KPL_PSTexGroup* psGetTexGroup(u32 bank, u32 group) {
  if (bank >= PS_NUM_BANK || group >= g_banks[bank].texNum) return nullptr;
  return g_banks[bank].texGroup[group];
}

void* psGetForm(u32 bank, u32 group, u32 pose) {
  if (bank >= PS_NUM_BANK) return nullptr;
  const BankSlot& s = g_banks[bank];
  if (s.formGroup == nullptr || group >= s.formNum || s.formGroup[group] == nullptr) return nullptr;
  const KPL_PSFormGroup* f = s.formGroup[group];
  return pose < f->num ? f->formTable[pose] : nullptr;
}

// Without a reference table the reference is itself the id. With one, reference 5 reads the four
// bytes at offset 20. On FALSE, *id is left untouched.
BOOL psGetRefIdPC(u32 bank, u32 ref, u32* id) {
  if (bank >= PS_NUM_BANK) return FALSE;
  const BankSlot& s = g_banks[bank];
  if (s.refTable == nullptr) {
    *id = ref;
    return TRUE;
  }
  if (ref >= s.refCount) return FALSE;
  *id = doredo::load_be32(s.refTable + 4 * ref);
  return TRUE;
}

// ---------------------------------------------------------------- lists

void _psLinkInit(s32 count) {
  for (int i = 0; i < PS_NUM_LINK; ++i) activeParticle[i] = activeParticleXLU[i] = nullptr, sortDirty[i] = 0;
  for (SortedRuns& r : sortedRuns) r = SortedRuns{};
  freeParticle = nullptr;
  // count only fills the free list in advance. It is no upper limit, since _psListNew allocates
  // another particle when the list is empty.
  for (s32 i = 0; i < count; ++i) {
    auto* p = static_cast<KPL_Particle*>(zalloc(sizeof(KPL_Particle)));
    if (p == nullptr) break;
    p->next = freeParticle;
    freeParticle = p;
  }
}

// Returns the memory of free and active particles alike without releasing what an active one
// holds, so psRemoveParticle ends all particles first.
void _psListClear(void) {
  auto free_chain = [](KPL_Particle* p) {
    while (p != nullptr) {
      KPL_Particle* n = p->next;
      KPL_Free(p);
      p = n;
    }
  };
  free_chain(freeParticle);
  freeParticle = nullptr;
  for (SortedRuns& r : sortedRuns) r = SortedRuns{};
  for (int i = 0; i < PS_NUM_LINK; ++i) {
    free_chain(activeParticle[i]);
    activeParticle[i] = activeParticleXLU[i] = nullptr;
  }
}

KPL_Particle* _psListNew(KPL_Particle* parent, u32 linkNo) {
  KPL_Particle* p = freeParticle;
  if (p != nullptr) {
    freeParticle = p->next;
  } else {
    p = static_cast<KPL_Particle*>(zalloc(sizeof(KPL_Particle)));
    if (p == nullptr) return nullptr;
  }
  // A recycled particle still carries its old values, so the orbit is put back to angle 0 with its
  // matching sine 0 and cosine 1. Other fields are left for psGenerateParticle0 to set.
  p->orbitAngle = 0, p->orbitSin = 0.0f, p->orbitCos = 1.0f;
  ++numActiveParticles;
  if (numActiveParticles > numPeakParticles) numPeakParticles = numActiveParticles;
  if (parent != nullptr) {
    p->next = parent->next;
    parent->next = p;
    // The place after the parent may be in the middle of a sorted run, possibly one of another
    // bucket, so the recorded runs no longer describe the list. An insertion at the head leaves
    // them usable.
    sortedRuns[linkNo].valid = false;
  } else {
    p->next = activeParticle[linkNo];
    activeParticle[linkNo] = p;
  }
  sortDirty[linkNo] = 1;
  return p;
}

// parent is the particle just before pp in its list, or null when pp is the head; the asserts
// below check this. The list is singly linked, so the caller has to find it.
void _psListDelete(KPL_Particle* pp, KPL_Particle* parent) {
  sortDirty[pp->linkNo] = 1;
  SortedRuns& runs = sortedRuns[pp->linkNo];
  if (runs.valid) {
    for (int b = 0; b < 16; ++b) {
      if (runs.head[b] == pp) {
        // A run of one becomes empty. Otherwise pp->next is in the same run, because pp is not its
        // tail.
        if (runs.tail[b] == pp) runs.head[b] = runs.tail[b] = nullptr;
        else runs.head[b] = pp->next;
      } else if (runs.tail[b] == pp) {
        // pp is the tail but not the head of its run, so its predecessor belongs to the same run
        // and becomes the new tail.
        runs.tail[b] = parent;
      }
    }
  }
  if (parent != nullptr) {
    if (parent->next != pp) KPL_Assert(kListSource, 200, "parent->next == pp");
    parent->next = pp->next;
  } else {
    if (activeParticle[pp->linkNo] != pp) KPL_Assert(kListSource, 206, "activeParticle[pp->linkNo] == pp");
    activeParticle[pp->linkNo] = pp->next;
  }
  // This overwrites pp->next, so a loop over the list must read the next particle before it
  // deletes the current one.
  pp->next = freeParticle;
  freeParticle = pp;
  --numActiveParticles;
}

KPL_Particle* _psListGetFirst(s32 linkNo) {
  if (!(linkNo >= 0 && linkNo < PS_NUM_LINK)) KPL_Assert(kListSource, 230, "linkNo >= 0 && linkNo < PS_NUM_LINK");
  return activeParticle[linkNo];
}

KPL_Particle* _psListGetNext(KPL_Particle* pp) { return pp->next; }

void psListKindChangedPC(u32 linkNo) {
  // Once the pass or order bits of a listed particle change, its bucket no longer matches the run
  // it is in. Without the runs, the next sort that takes place walks the list from head to end.
  if (linkNo < PS_NUM_LINK) sortedRuns[linkNo].valid = false;
}

u16 psGetActiveParticleCountPC(void) { return numActiveParticles; }
u16 psGetPeakParticleCountPC(void) { return numPeakParticles; }

// A bucket sort that relinks the list without moving particles and keeps their order within a
// bucket. With buckets 4, 4, 12, 4 for A, B, C, D the result is A, B, D, C: firstPass is A and
// secondPass is C. The first pass runs on into the second, so a caller that wants only the first
// pass stops at secondPass.
KPL_Particle* particleSort(s32 linkNo, KPL_Particle** firstPass, KPL_Particle** secondPass) {
  KPL_Particle* head = activeParticle[linkNo];
  // Nothing changed since the last sort. First-pass particles come first, so a head without that
  // bit means the first pass is empty.
  if (!sortDirty[linkNo]) {
    *firstPass = head != nullptr && (head->kind & PS_KIND_FIRST_PASS) ? head : nullptr;
    *secondPass = activeParticleXLU[linkNo];
    return head;
  }
  sortDirty[linkNo] = 0;
  if (head == nullptr) {
    *firstPass = *secondPass = nullptr;
    activeParticleXLU[linkNo] = nullptr;
    return nullptr;
  }
  KPL_Particle* bh[16] = {};
  KPL_Particle* bt[16] = {};
  auto bucket = [](const KPL_Particle* p) {
    // The pass bit chooses the lower or upper eight buckets, and bits 25 to 27 of kind give the
    // order within them.
    return ((p->kind & PS_KIND_FIRST_PASS) ? 0u : 8u) + ((p->kind >> 25) & 7u);
  };
  SortedRuns& runs = sortedRuns[linkNo];
  // The walk spreads the particles before the sorted runs (all of them, without runs).
  KPL_Particle* sorted = nullptr;
  if (runs.valid) {
    // The first non-empty run starts the sorted part. When all runs are empty this stays null and
    // the walk goes to the end of the list.
    for (int b = 0; b < 16 && sorted == nullptr; ++b) sorted = runs.head[b];
  }
  KPL_Particle* p = head;
  while (p != sorted) {
    const u32 b = bucket(p);
    // Neighbours in the same bucket are moved as one stretch, so only its ends need new links.
    KPL_Particle* runEnd = p;
    while (runEnd->next != sorted && bucket(runEnd->next) == b) runEnd = runEnd->next;
    // Has to be read before the stretch is joined on, as a later stretch of the same bucket will
    // overwrite runEnd->next.
    KPL_Particle* after = runEnd->next;
    if (bh[b] == nullptr) bh[b] = p;
    else bt[b]->next = p;
    bt[b] = runEnd;
    p = after;
  }
  if (runs.valid) {
    // Each bucket's new particles come before its sorted ones, as a walk of the whole
    // list would put them.
    for (int b = 0; b < 16; ++b) {
      if (runs.head[b] == nullptr) continue;
      if (bh[b] == nullptr) bh[b] = runs.head[b];
      else bt[b]->next = runs.head[b];
      bt[b] = runs.tail[b];
    }
  }
  KPL_Particle* heads[2] = {};
  KPL_Particle* tail = nullptr;
  for (int pass = 0; pass < 2; ++pass) {
    // Joins the non-empty buckets in ascending order, and tail carries over from the first pass to
    // the second so that both stay one chain.
    for (int b = pass * 8; b < pass * 8 + 8; ++b) {
      if (bh[b] == nullptr) continue;
      if (heads[pass] == nullptr) heads[pass] = bh[b];
      if (tail != nullptr) tail->next = bh[b];
      tail = bt[b];
    }
  }
  // tail is set by now, because a non-empty list fills at least one bucket. Its old link may point
  // at a particle that now stands earlier, which would make the list a cycle.
  tail->next = nullptr;
  for (int b = 0; b < 16; ++b) runs.head[b] = bh[b], runs.tail[b] = bt[b];
  runs.valid = true;
  // With no first-pass particles the list starts directly at the second pass, so the head is never
  // lost.
  activeParticle[linkNo] = heads[0] != nullptr ? heads[0] : heads[1];
  activeParticleXLU[linkNo] = heads[1];
  *firstPass = heads[0];
  *secondPass = heads[1];
  return activeParticle[linkNo];
}

// ---------------------------------------------------------------- particles

void psInitParticle(s32 count) {
  _psLinkInit(count);
  // Comes after the lists are emptied, so that the count of active particles starts in step with
  // them.
  numActiveParticles = numPeakParticles = 0;
  for (u32 b = 0; b < PS_NUM_BANK; ++b) clear_slot(b);
  for (auto& j : psPointJObj) j = nullptr;
  psInterpretStartPC();
}

// Takes a particle from the pool and sets its state before any program step runs. pos and vel are
// copied, while program is kept as a pointer and must stay valid for the particle's life. The link
// number is not checked here.
KPL_Particle* psGenerateParticle0(KPL_Particle* parent, u32 linkNo, u32 bank, u32 kind, u32 texGroup, const u8* program,
                                  u32 life, const Vec* pos, const Vec* vel, f32 size, f32 grav, f32 fric, u32 palflag,
                                  KPL_Generator* gen, u32 interpret) {
  KPL_Particle* p = _psListNew(parent, linkNo);
  if (p == nullptr) return nullptr;
  // Must come before the attach below, which refuses a particle that already holds a record.
  p->appsrt = nullptr;
  if (gen != nullptr) {
    // Particles of one generator share its id, which is what psKillFamily and
    // psSetParticleVisibility match on. One made without a generator gets a new id.
    p->idnum = gen->idnum;
    if (gen->appsrt != nullptr) psAttachParticleAppSRT(p, gen->appsrt);
  } else {
    p->idnum = psGetNewIDNum();
  }
  p->bank = u8(bank);
  p->linkNo = u8(linkNo);
  p->texGroup = u8(texGroup);
  p->pos = *pos;
  p->vel = *vel;
  p->size = size;
  p->grav = grav;
  p->fric = fric;
  // The sum is cut to 16 bits, so life has to stay below 65535: that value would be stored as 0.
  p->life = u16(life + 1);
  p->cmdList = program;
  p->cmdPtr = p->cmdMarkPtr = 0;
  p->cmdLoopPtr = 0;
  p->loopCount = 0;
  p->kind = kind | (palflag != 0 ? PS_KIND_SHARED_PAL : 0u);
  // With a program the wait starts at 1; without one it is 0.
  p->cmdWait = program != nullptr ? 1 : 0;
  p->poseNum = 0;
  p->palNum = 255;
  p->primCol = GXColor8{255, 255, 255, 255};
  p->envCol = GXColor8{0, 0, 0, 0};
  p->sizeCount = 0;
  p->primColCount = p->envColCount = p->primColRemain = p->envColRemain = 0;
  p->matColCount = p->ambColCount = p->matColRemain = p->ambColRemain = 0;
  p->aCmpCount = p->aCmpRemain = 0;
  p->rotateCount = 0;
  p->sizeTarget = 0;
  p->primColTarget = p->envColTarget = GXColor8{0, 0, 0, 0};
  p->aCmpMode = 0x33;
  p->aCmpParam1 = (kind & 0x800000u) ? 0 : 1;
  p->aCmpParam2 = 255;
  p->aCmpParam1Target = p->aCmpParam2Target = 0;
  p->rotate = p->rotateTarget = p->x68 = 0;
  p->pJObjOfs = 0;
  p->matRGB = p->matA = p->ambRGB = p->ambA = 255;
  p->matRGBTarget = p->matATarget = p->ambRGBTarget = p->ambATarget = 255;
  p->trail = 1.0f;
  p->gen = gen;
  // Balanced by the decrement in psEndParticlePC, which is why particles have to be ended through
  // it and not through _psListDelete alone.
  if (gen != nullptr) ++gen->numChild;
  // Comes after the fields are set, since the interpreter works on the particle itself.
  if (interpret) psInterpretParticle0(p, parent);
  u32 frame;
  if (psLogActivePC(&frame))
    OSReport("[ptcl] frame %u bank %d tex %u kind %08X%08X pos %.2f %.2f %.2f life %d gen %p parent %p alive %u\n",
             unsigned(frame), int(bank), unsigned(texGroup), unsigned(kind), unsigned(p->kind), double(pos->x),
             double(pos->y), double(pos->z), int(life), static_cast<void*>(gen), static_cast<void*>(parent),
             unsigned(numActiveParticles));
  return p;
}

KPL_Particle* psGenerateParticleID0(KPL_Particle* parent, u32 linkNo, u32 bank, u32 id, u32 interpret) {
  // Link numbers are limited to 0 to 7 here, before the number is used as an index further down.
  if (bank >= PS_NUM_BANK || linkNo > 7) return nullptr;
  const KPL_PSCmdList* l = psGetCmdList(bank, id);
  if (l == nullptr) return nullptr;
  const KPL_PSTexGroup* g = psGetTexGroup(bank, l->texGroup);
  const Vec pos = {0, 0, 0};
  const Vec vel = {l->vx, l->vy, l->vz};
  return psGenerateParticle0(parent, linkNo, bank, l->kind, l->texGroup, l->cmdList, l->life, &pos, &vel, l->size,
                             l->grav, l->fric, g != nullptr ? g->palflag : 0, nullptr, interpret);
}

KPL_Particle* psGenerateParticle(u32 linkNo, u32 bank, u32 kind, u32 texGroup, const u8* program, u32 life, u32 palflag,
                                 const Vec* pos, const Vec* vel, f32 size, f32 grav, f32 fric, KPL_Generator* gen) {
  return psGenerateParticle0(nullptr, linkNo, bank, kind, texGroup, program, life, pos, vel, size, grav, fric, palflag,
                             gen, 1);
}

// Releases all that the particle holds before _psListDelete puts it on the free list, from where
// it may be handed out again. prev is its predecessor, or null for the head.
void psEndParticlePC(KPL_Particle* pp, KPL_Particle* prev) {
  if (pp->gen != nullptr) --pp->gen->numChild;
  if (pp->appsrt != nullptr) psRemoveParticleAppSRT(pp);
  psDeletePntJObjwithParticle(pp);
  _psListDelete(pp, prev);
}

KPL_Particle* psKillParticle(KPL_Particle* pp) {
  KPL_Particle* prev = nullptr;
  // If pp is not in the list, prev ends as the last particle, and the assert in _psListDelete
  // reports the mismatch.
  for (KPL_Particle* q = activeParticle[pp->linkNo]; q != nullptr && q != pp; q = q->next) prev = q;
  // Saved first because deletion reuses the link; it is returned so that the caller can go on
  // walking.
  KPL_Particle* next = pp->next;
  psEndParticlePC(pp, prev);
  return next;
}

void psKillAllParticle(void) {
  for (int i = 0; i < PS_NUM_LINK; ++i)
    while (activeParticle[i] != nullptr) psEndParticlePC(activeParticle[i], nullptr);
}

void psRemoveParticle(void) {
  // Ending a particle writes to its generator's child count, so the particles go before the
  // generators. It also moves them to the free list, so _psListClear comes after both.
  psKillAllParticle();
  psKillAllGenerator();
  _psListClear();
  for (u32 b = 0; b < PS_NUM_BANK; ++b) clear_slot(b);
  psClearPointJObj();
}

// A link number out of range skips the particles, but the generators with that id are killed all
// the same. Ids are compared as 16 bits.
void psKillFamily(s32 idnum, s32 linkNo) {
  if (linkNo >= 0 && linkNo < PS_NUM_LINK) {
    KPL_Particle* prev = nullptr;
    KPL_Particle* p = activeParticle[linkNo];
    while (p != nullptr) {
      KPL_Particle* next = p->next;
      if (p->idnum == u16(idnum)) psEndParticlePC(p, prev);
      else prev = p;
      p = next;
    }
  }
  psKillGeneratorID(u16(idnum));
}

void psKillGeneratorChild(KPL_Generator* gp) {
  KPL_Particle* prev = nullptr;
  KPL_Particle* p = activeParticle[gp->linkNo & 15];
  while (p != nullptr) {
    KPL_Particle* next = p->next;
    // The id alone is not enough: other generators may share it, and their particles must stay.
    if (p->idnum == gp->idnum && p->gen == gp) psEndParticlePC(p, prev);
    else prev = p;
    p = next;
  }
}

u32 psGetGeneratorChildMaxLife(KPL_Generator* gp) {
  // Starts from gp's own value, so it counts even when gp is not in the active list.
  u32 best = gp->genLife;
  for (KPL_Generator* g = psGetActiveGeneratorPC(); g != nullptr; g = g->next)
    if (g->idnum == gp->idnum && g->genLife > best) best = g->genLife;
  return best;
}

u32 psGetParticleChildCount(KPL_Generator* gp) {
  // Adds up only generators in the active list, so gp's own children count only if it is there.
  u32 sum = 0;
  for (KPL_Generator* g = psGetActiveGeneratorPC(); g != nullptr; g = g->next)
    if (g->idnum == gp->idnum) sum += g->numChild;
  return sum;
}

// Particles are searched on gp's link only, but generators with the same id are changed whatever
// their link.
void psSetParticleVisibility(KPL_Generator* gp, u8 visible) {
  auto apply = [visible](u32& kind) {
    if (visible) kind &= ~PS_KIND_HIDDEN;
    else kind |= PS_KIND_HIDDEN;
  };
  for (KPL_Particle* p = activeParticle[gp->linkNo & 15]; p != nullptr; p = p->next)
    if (p->idnum == gp->idnum) apply(p->kind);
  for (KPL_Generator* g = psGetActiveGeneratorPC(); g != nullptr; g = g->next)
    if (g->idnum == gp->idnum) apply(g->kind);
}

// ---------------------------------------------------------------- points

void psSetPointJObj(s32 no, KPL_JObj* jobj) {
  // Numbers 1 to 8 name slots 0 to 7. Number 0 instead removes jobj from every slot that holds it,
  // and each slot gives back its own reference.
  if (no > 8) return;
  if (no == 0) {
    for (auto& j : psPointJObj)
      if (j == jobj && j != nullptr) KPL_JObjUnref(j), j = nullptr;
    return;
  }
  if (no < 0) return;
  KPL_JObj*& slot = psPointJObj[no - 1];
  // Leaves early so that a joint already in the slot is not released and taken again.
  if (slot == jobj) return;
  if (slot != nullptr) KPL_JObjUnref(slot);
  slot = jobj;
  if (jobj != nullptr) KPL_JObjRef(jobj);
}

// Keeps a joint in one slot at most by clearing it from all slots first. Those releases come
// before the new reference is taken, so the caller needs its own hold on jobj. A number below 1
// only clears.
void psSetPointJObjNodup(KPL_JObj* jobj, s32 no) {
  if (no > 8) return;
  for (auto& j : psPointJObj)
    if (j == jobj && j != nullptr) KPL_JObjUnref(j), j = nullptr;
  if (no >= 1) {
    KPL_JObj*& slot = psPointJObj[no - 1];
    if (slot != nullptr) KPL_JObjUnref(slot);
    slot = jobj;
    if (jobj != nullptr) KPL_JObjRef(jobj);
  }
}

void psClearPointJObj(void) {
  for (auto& j : psPointJObj)
    if (j != nullptr) KPL_JObjUnref(j), j = nullptr;
}

void psDeletePntJObjwithParticle(KPL_Particle* pp) {
  if (!(pp->kind & PS_KIND_DRIVES_POINT)) return;
  // Bits 12 to 14 of kind hold the slot counted from 0: a kind with 0x3000 there means slot 3,
  // which psSetPointJObj calls number 4.
  KPL_JObj*& slot = psPointJObj[(pp->kind >> 12) & 7];
  if (slot != nullptr) KPL_JObjUnref(slot), slot = nullptr;
}

KPL_JObj* psGetPointJObjPC(s32 slot) { return slot >= 0 && slot < PS_NUM_POINT ? psPointJObj[slot] : nullptr; }

// ---------------------------------------------------------------- generator placement

void psLinkChildGensToJObj(KPL_Generator* gp, KPL_JObj* jobj) {
  gp->posFlags |= PS_POS_FOLLOW;
  // Stores the bare pointer without taking a reference, unlike the point slots.
  gp->jobj = jobj;
}
// Clears only the flag; gp->jobj keeps its value.
void psUnlinkChildGensFromJObj(KPL_Generator* gp) { gp->posFlags &= u16(~PS_POS_FOLLOW); }
void psSetVelocityRotationInLocal(KPL_Generator* gp, u8 enable) {
  gp->posFlags = enable ? u16(gp->posFlags | PS_POS_VEL_LOCAL) : u16(gp->posFlags & ~PS_POS_VEL_LOCAL);
}
// Two flags give three states: both off when disabled, both on for local, and PS_POS_OFS_LOCAL
// alone when enabled without local.
void psSetOffsetRotationInLocal(KPL_Generator* gp, u8 enable, u8 local) {
  if (!enable) gp->posFlags &= u16(~(PS_POS_OFS_LOCAL | PS_POS_OFS_NOSCALE));
  else if (local) gp->posFlags |= PS_POS_OFS_LOCAL | PS_POS_OFS_NOSCALE;
  else gp->posFlags = u16((gp->posFlags | PS_POS_OFS_LOCAL) & ~PS_POS_OFS_NOSCALE);
}
void psSetParticleTexScaling(KPL_Generator* gp, u8 enable) {
  gp->posFlags = enable ? u16(gp->posFlags | PS_POS_TEX_SCALE) : u16(gp->posFlags & ~PS_POS_TEX_SCALE);
}
void psSetTornadoScaling(KPL_Generator* gp, u8 radius, u8 height) {
  gp->posFlags = radius ? u16(gp->posFlags | PS_POS_TORNADO_RADIUS) : u16(gp->posFlags & ~PS_POS_TORNADO_RADIUS);
  gp->posFlags = height ? u16(gp->posFlags | PS_POS_TORNADO_HEIGHT) : u16(gp->posFlags & ~PS_POS_TORNADO_HEIGHT);
}
void psSetNodeScaling(KPL_Generator* gp, u8 enable) {
  gp->posFlags = enable ? u16(gp->posFlags | PS_POS_NODE_SCALE) : u16(gp->posFlags & ~PS_POS_NODE_SCALE);
}
void psSetRandomVelocityScaling(KPL_Generator* gp, u8 enable) {
  gp->posFlags = enable ? u16(gp->posFlags | PS_POS_RANDOM_SCALE) : u16(gp->posFlags & ~PS_POS_RANDOM_SCALE);
}

void psSetGeneratorAngleRadiusScale(KPL_Generator* gp, const Vec* s, u8 motion) {
  const KPL_PSCmdList* l = psGetCmdList(gp->bank, gp->gfxIdx);
  if (l == nullptr) return;
  // Values with no axis of their own use the mean of the three scales: (1, 2, 3) gives 2.
  const f32 m = (s->x + s->y + s->z) / 3.0f;
  f32* w = gp->aux;
  // The sizes are worked out from the command list's original parameters and not from the present
  // aux values, so a repeated call replaces the earlier scale. Shapes not listed keep their aux
  // values but still get the radius and scale below.
  switch (gp->type & PS_GEN_SHAPE_MASK) {
    case 1: w[0] = l->param1 * s->x, w[1] = l->param2 * s->y, w[2] = l->param3 * s->z; break;
    case 5:
      w[0] = w[3] = l->param1 * s->x;
      w[1] = w[7] = l->param2 * s->y;
      w[2] = w[11] = l->param3 * s->z;
      break;
    case 6:
    case 7: w[0] = m * l->param1, w[1] = m * l->param2, w[2] = m * l->param3; break;
    case 8: w[2] = m * l->param1, w[4] = m * l->param2; break;
    case 0:
    case 3:
    case 4: w[0] = m * l->param1, w[1] = m * l->param2; break;
    default: break;
  }
  gp->radius = m * l->radius;
  if (motion == 1) {
    // These two are scaled from their present values, so each call with motion 1 multiplies them
    // again: two calls with a mean of 2 give four times the start value.
    gp->grav *= m;
    gp->fric *= m;
    gp->posFlags |= PS_POS_MOTION_SCALE;
  }
  gp->scale2 = *s;
}

// ---------------------------------------------------------------- transform records

s32 psInitAppSRT(s32 count, s32 size) {
  numActivePSAppSRT = numPeakPSAppSRT = 0;
  // Remembered so that records allocated later, when the free list is empty, have the same size as
  // these.
  psSizeofAppSRT = u16(size);
  s32 made = 0;
  for (; made < count; ++made) {
    auto* r = static_cast<KPL_psAppSRT*>(zalloc(u32(size)));
    if (r == nullptr) break;
    r->next = freeAppSRT;
    freeAppSRT = r;
  }
  // Less than count when memory ran out; the records made so far stay usable.
  return made;
}

// Frees only the records on the free list. One still held stays with its holders and joins the
// list when the last lets go.
void psRemoveAppSRT(void) {
  while (freeAppSRT != nullptr) {
    KPL_psAppSRT* n = freeAppSRT->next;
    KPL_Free(freeAppSRT);
    freeAppSRT = n;
  }
}

// The new record starts with one holder, the generator. gp should hold no record beforehand, as
// its pointer is overwritten without a release.
KPL_psAppSRT* psAddGeneratorAppSRT(KPL_Generator* gp, u8 type) {
  KPL_psAppSRT* r = freeAppSRT;
  if (r != nullptr) {
    freeAppSRT = r->next;
  } else {
    r = static_cast<KPL_psAppSRT*>(
        zalloc(psSizeofAppSRT < sizeof(KPL_psAppSRT) ? sizeof(KPL_psAppSRT) : psSizeofAppSRT));
    if (r == nullptr) {
      gp->appsrt = nullptr;
      return nullptr;
    }
  }
  r->next = nullptr;
  r->usedCount = 1;
  r->frameNum = 0;
  r->status = type;
  r->translate = Vec{0, 0, 0};
  r->rot = Vec{0, 0, 0};
  r->scale = Vec{1, 1, 1};
  r->freefunc = nullptr;
  r->active = 0;
  r->gp = nullptr;
  r->idnum = gp->idnum;
  ++numActivePSAppSRT;
  if (numActivePSAppSRT > numPeakPSAppSRT) numPeakPSAppSRT = numActivePSAppSRT;
  gp->appsrt = r;
  return r;
}

namespace {
// The reference count is 16 bits wide: a record held 65,535 times takes no further holder,
// or the count would wrap, the record would go back on the free list while still held and
// a later release would put it there a second time (a cycle in the list).
constexpr u16 kMostHolders = 0xFFFF;

s32 drop(KPL_psAppSRT* r) {
  // With a generator and three particles the count is 4; each release returns what is left, and
  // the one that returns 0 puts the record back on the free list.
  const s32 left = --r->usedCount;
  if (left == 0) {
    // Called before the record joins the free list, so the callback still sees its fields as the
    // last holder left them.
    if (r->freefunc != nullptr) r->freefunc(r);
    r->next = freeAppSRT;
    freeAppSRT = r;
    --numActivePSAppSRT;
  }
  return left;
}
}  // namespace

// Returns the new number of holders, or -1 with nothing changed. A generator that already holds a
// record is refused; psChangeGeneratorAppSRT replaces one.
s32 psAttachGeneratorAppSRT(KPL_Generator* gp, KPL_psAppSRT* r) {
  if (gp == nullptr || r == nullptr || gp->appsrt != nullptr || r->usedCount >= kMostHolders) return -1;
  gp->appsrt = r;
  return ++r->usedCount;
}

s32 psAttachParticleAppSRT(KPL_Particle* pp, KPL_psAppSRT* r) {
  if (pp == nullptr || r == nullptr || pp->appsrt != nullptr || r->usedCount >= kMostHolders) return -1;
  pp->appsrt = r;
  return ++r->usedCount;
}

s32 psRemoveGeneratorAppSRT(KPL_Generator* gp) {
  if (gp == nullptr || gp->appsrt == nullptr) return -1;
  KPL_psAppSRT* r = gp->appsrt;
  // Particles may keep the record alive after this generator lets go, so the back pointer to it
  // must not remain.
  if (r->gp == gp) r->gp = nullptr;
  gp->appsrt = nullptr;
  return drop(r);
}

s32 psRemoveParticleAppSRT(KPL_Particle* pp) {
  if (pp == nullptr || pp->appsrt == nullptr) return -1;
  KPL_psAppSRT* r = pp->appsrt;
  // Cleared before the release, since drop may recycle the record and run its callback.
  pp->appsrt = nullptr;
  return drop(r);
}

s32 psChangeGeneratorAppSRT(KPL_Generator* gp, KPL_psAppSRT* r) {
  if (gp == nullptr || r == nullptr) return -1;
  // Dropping a record before taking it again could free it while it is held.
  if (gp->appsrt == r) return r->usedCount;
  // Tested before the old record is dropped, so a refusal leaves gp with the one it had.
  if (r->usedCount >= kMostHolders) return -1;
  if (gp->appsrt != nullptr) {
    if (gp->appsrt->gp == gp) gp->appsrt->gp = nullptr;
    drop(gp->appsrt);
  }
  gp->appsrt = r;
  return ++r->usedCount;
}

s32 psChangeParticleAppSRT(KPL_Particle* pp, KPL_psAppSRT* r) {
  if (pp == nullptr || r == nullptr) return -1;
  // Same guard as for generators: as the only holder, dropping first would put the record on the
  // free list and then take it again.
  if (pp->appsrt == r) return r->usedCount;
  if (r->usedCount >= kMostHolders) return -1;
  if (pp->appsrt != nullptr) drop(pp->appsrt);
  pp->appsrt = r;
  return ++r->usedCount;
}

}  // extern "C"
