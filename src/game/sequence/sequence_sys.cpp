// The sequence system as the battle engine and the move scripts drive it: the pool's init
// and release, loading a move's sequence onto an owner, starting, polling and stopping it,
// and the per-frame update. Only the calls those callers make live here, so that their
// tests can replace this file whole.
#include "battle/owner_motion.h"
#include "field/floor_read.h"
#include "fsys/fsys_slot.h"
#include "kx/kx_model.h"
#include "moves/move_scripts.h"
#include "sequence/move_camera.h"
#include "sequence/sequence_archive.h"
#include "sequence_internal.h"
#include "vask/wzx_lookup.hpp"

namespace {

using namespace seqsys;

// The counts are words read from the game data, so they are held to the size of the arrays; a
// larger count would send the lookup past their end.
u32 clamp_rows(u32 count, u32 capacity) { return count < capacity ? count : capacity; }

// Built afresh for each query because the counts are zero until start-up fills them. The row sizes
// given here must match the tables' declarations. The own table has no count word, so its full row
// count is used.
vask::wzx::Lookup lookup() {
  vask::wzx::Lookup t;
  t.kinds = {lbl_8036E150, clamp_rows(lbl_80478CC0, WAZA_KIND_ROWS), 28, false};
  t.variants = {lbl_80373210, clamp_rows(lbl_80478CE8, WAZA_VARIANT_ROWS), 32, false};
  t.pairs = {lbl_803727C8, clamp_rows(lbl_80478CE0, WAZA_PAIR_ROWS), 12, false};
  t.own = {lbl_80373750, WAZA_OWN_ROWS, 16, false};
  return t;
}

// A stopping value of 255 marks a sequence whose stop is left to the next wazaSequenceSysUpdate;
// it is still active but no longer counts as playing.
bool playing(const WazaSequence* s) { return s != nullptr && s->active && s->stopping != 255; }

}  // namespace

extern "C" {

void wazaSequenceSysInit(u32 count) { init_pool(count, true); }

void wazaSequenceSysRelease(void) {
  // The owners are freed while the pool block still exists, since each one lives in it; the block
  // goes after the loop.
  for (u32 i = 0; WazaEffect* o = pool_owner(i); ++i) {
    if (o->active) wazaSequenceOwnerFree(o);
    memset(o, 0, sizeof *o);
  }
  free_block(lbl_80467CC0.handle);
  lbl_80467CC0.handle = 0;
  lbl_80467CC0.entries = 0;
  lbl_80467CC0.count = 0;
  for (u16& g : wazaSequenceKeptGroups) {
    if (g == 0) continue;
    fn_800F915C(g);
    KXresReleaseById(g);
    g = 0;
  }
  battleCameraEndWaza();
  clear_shadows();
  // The particle group is released only if one of its resources is recorded and the pool header is
  // not active. The two fields are cleared after this test because it reads them.
  if (!lbl_80467CC0.active && (lbl_80467CC0.resourceA != 0 || lbl_80467CC0.resourceB != 0)) {
    fn_800F915C(WAZA_SEQUENCE_PARTICLE_GROUP);
    KXresReleaseById(WAZA_SEQUENCE_PARTICLE_GROUP);
  }
  lbl_80467CC0.resourceA = lbl_80467CC0.resourceB = 0;
}

// A null owner is looked up as a non-creature with id 0. Either output pointer may be null; a file
// that is not found shows as a zero group or resource, which wazaSequenceOwnerLoadWaza tests for.
void wazaSequenceGetWazaResource(void* owner, u32 id, u32 part, u32 variant, u32* group, u32* resource) {
  const auto* o = static_cast<const WazaEffect*>(owner);
  const vask::wzx::Found f = vask::wzx::find_file(lookup(), o != nullptr && o->creature != 0, o != nullptr ? o->id : 0,
                                                  id, s32(part), variant);
  if (group != nullptr) *group = f.group;
  if (resource != nullptr) *resource = f.resource;
}

s32 wazaSequenceCheckResExists(u32 id, u32 part) { return vask::wzx::files_for(lookup(), id, s32(part)); }

// Finds the file, waits for its group to load, then builds a sequence and links it to the owner.
// Returns 1 if the sequence is there afterwards, whether loaded now or before. Nothing starts to
// play.
u8 wazaSequenceOwnerLoadWaza(void* owner, u32 id, u32 part, u32 variant) {
  auto* o = static_cast<WazaEffect*>(owner);
  if (o == nullptr || part == 0) return 0;
  u32 group = 0, resource = 0;
  wazaSequenceGetWazaResource(o, id, part, variant, &group, &resource);
  if (group == 0 || resource == 0) return 0;
  // A loaded sequence is known by move and part alone, so a repeated call adds no duplicate, and
  // one with another variant keeps what is there.
  if (wazaSequenceGetWaza(o, id, part) != nullptr) return 1;
  if (!wazaSequenceLoadGroupAndWait(group, resource)) return 0;
  void* file = KXresGetResource(group, resource);
  if (file == nullptr) return 0;
  const u16 h = KXmemAlloc(sizeof(WazaSequence), 32);
  auto* s = h != 0 ? static_cast<WazaSequence*>(KXmemLock(h)) : nullptr;
  if (s == nullptr) return 0;
  memset(s, 0, sizeof *s);
  // The handle, group and owner are stored before the data is read, because free_sequence needs
  // them if the load fails.
  s->handle = h;
  s->moveIndex = u16(id);
  s->animationMode = u16(part);
  s->resourceId = u16(group);
  s->owner = SEQ_A32(o);
  if (!wazaSequenceLoadData(s, file, file_length(file))) {
    free_sequence(s);
    return 0;
  }
  s->active = 0;
  s->stopping = 0;
  s->previous = o->sequenceList;
  // The old head learns of its newer neighbour before the head is replaced; free_sequence relies
  // on both directions of the list.
  if (WazaSequence* newest = at<WazaSequence>(o->sequenceList)) newest->next = SEQ_A32(s);
  o->sequenceList = SEQ_A32(s);
  return 1;
}

// Stops this move and part on whichever active owners are playing it, then starts it on the given
// owner. If that owner has not loaded it, nothing starts.
void wazaSequenceSysStartWaza(void* owner, u32 id, u32 part) {
  for (u32 i = 0; WazaEffect* o = pool_owner(i); ++i) {
    if (!o->active) continue;
    WazaSequence* s = wazaSequenceGetWaza(o, id, part);
    if (playing(s)) wazaSequenceApplyStop(s);
  }
  auto* o = static_cast<WazaEffect*>(owner);
  if (o == nullptr) return;
  // A set motionBusy would make the motion start refuse, and a set animActive could make
  // wazaSequenceUpdate return -1, so both are cleared first.
  o->motionBusy = 0;
  o->animActive = 0;
  if (WazaSequence* s = wazaSequenceGetWaza(o, id, part)) wazaSequenceStart(s);
}

u8 wazaSequenceSysIsPlayingWaza(void* owner, u32 id, u32 part) {
  return playing(wazaSequenceGetWaza(static_cast<WazaEffect*>(owner), id, part)) ? 1 : 0;
}

// Frees the sequence as well as stopping it, so it must be loaded again before another start.
void wazaSequenceSysStopWaza(void* owner, u32 id, u32 part) {
  WazaSequence* s = wazaSequenceGetWaza(static_cast<WazaEffect*>(owner), id, part);
  if (s == nullptr) return;
  if (s->active) wazaSequenceApplyStop(s);
  wazaSequenceFree(s);
}

void wazaSequenceSysFreeAll(void) {
  for (u32 i = 0; WazaEffect* o = pool_owner(i); ++i) {
    if (o->active) wazaSequenceOwnerFreeSequences(o);
  }
}

void wazaSequenceSysUpdate(void) {
  for (u32 i = 0; WazaEffect* o = pool_owner(i); ++i) {
    if (!o->active) continue;
    if (void* m = model_of(o)) KXmodelSetVisibility(m, (o->flags & WAZA_EFFECT_VISIBLE) ? 1 : 0);
    for (WazaSequence* s = at<WazaSequence>(o->sequenceList); s != nullptr;) {
      // The older neighbour is read first, because freeing the sequence below wipes its links.
      WazaSequence* older = at<WazaSequence>(s->previous);
      if (s->active) {
        if (s->stopping == 255) {
          wazaSequenceApplyStop(s);
        } else {
          const s32 r = wazaSequenceUpdate(s);
          // A negative result ends the sequence for good, while 0 only stops it and leaves it
          // loaded for another start.
          if (r < 0) {
            wazaSequenceApplyStop(s);
            wazaSequenceFree(s);
          } else if (r == 0 && s->stopping != 255) {
            wazaSequenceApplyStop(s);
          }
        }
      }
      s = older;
    }
    wazaSequenceOwnerUpdateBlink(o);
  }
  // The camera is updated once, after each owner's sequences have moved on for this frame.
  battleCameraUpdateWaza();
}

}  // extern "C"
