// The rest of the system's control by sequence id and part, the times a caller waits for,
// the owner-wide frees, and a sequence built from a file already in memory (the move
// viewer's).
#include "battle/owner_motion.h"
#include "moves/move_scripts.h"
#include "sequence_internal.h"
#include "sequence/sequence_time.h"

namespace {

using namespace seqsys;

// A stopping value of 255 counts as ended although the sequence is still active.
bool ended(const WazaSequence* s) { return s == nullptr || !s->active || s->stopping == 255; }

// Type 6 asks whether the sequence itself is over; the other types compare its clock with a
// computed time, and reaching it is enough: 30 against 30 has ended. A missing sequence has ended
// for each type.
u8 is_end(WazaEffect* o, WazaSequence* s, u32 type) {
  if (type == 6) return ended(s) ? 1 : 0;
  if (s == nullptr) return 1;
  return s32(s->state) >= wazaSequenceSysGetWazaTime(o, s, type) ? 1 : 0;
}

}  // namespace

extern "C" {

void wazaSequenceSysInitWithoutParticles(u32 count) { init_pool(count, false); }

// Both keys are cut to 16 bits, so 0x10005 finds id 5. The search runs from the newest, which
// therefore wins among duplicates.
WazaSequence* wazaSequenceGetWaza(WazaEffect* o, u32 id, u32 part) {
  if (o == nullptr) return nullptr;
  for (WazaSequence* s = at<WazaSequence>(o->sequenceList); s != nullptr; s = at<WazaSequence>(s->previous)) {
    if (s->moveIndex == u16(id) && s->animationMode == u16(part)) return s;
  }
  return nullptr;
}

void wazaSequenceSysApplyStopWaza(void* owner, u32 id, u32 part) {
  WazaSequence* s = wazaSequenceGetWaza(static_cast<WazaEffect*>(owner), id, part);
  if (s != nullptr && s->active) wazaSequenceApplyStop(s);
}

void wazaSequenceClearFlag16(void* owner, u32 id, u32 part) {
  if (WazaSequence* s = wazaSequenceGetWaza(static_cast<WazaEffect*>(owner), id, part)) s->cameraActive = 0;
}

s32 wazaSequenceSysGetWazaTime(WazaEffect* o, WazaSequence* s, u32 type) {
  if (o == nullptr || s == nullptr) return 0;
  s32 keys[16] = {};
  // The sixteen key times start at byte 12 of the motion record. Without a record they stay zero.
  if (const u8* r = wazaSequenceOwnerMotionRecord(o, s->kind)) memcpy(keys, r + 12, sizeof keys);
  const char* line = nullptr;
  const s32 t = seq::waza_time(s32(s->animationMode), s->kind, keys, s->startOffset, type, &line);
  if (line != nullptr) KXlogWrite("%s", line);
  return t;
}

u8 wazaSequenceSysIsWazaEnd(void* owner, u32 id, u32 part, u32 type) {
  auto* o = static_cast<WazaEffect*>(owner);
  // No owner answers 0, while an owner without such a sequence answers 1: a caller that waits for
  // the end must have a valid owner.
  if (o == nullptr) return 0;
  return is_end(o, wazaSequenceGetWaza(o, id, part), type);
}

s32 wazaSequenceSysGetWazaTimeById(void* owner, u32 id, u32 part, u32 type) {
  auto* o = static_cast<WazaEffect*>(owner);
  WazaSequence* s = wazaSequenceGetWaza(o, id, part);
  return s != nullptr ? wazaSequenceSysGetWazaTime(o, s, type) : 0;
}

u8 wazaSequenceSysIsAllEnd(u32 type) {
  for (u32 i = 0; WazaEffect* o = pool_owner(i); ++i) {
    // The first active owner with a current sequence gives the answer for the call; an idle pool
    // answers 1.
    if (!o->active || o->currentSequence == 0) continue;
    return is_end(o, at<WazaSequence>(o->currentSequence), type);
  }
  return 1;
}

void wazaSequenceOwnerFreeSequences(WazaEffect* o) {
  if (o == nullptr) return;
  // The head is read afresh each round, so the loop relies on wazaSequenceFree to unlink the
  // sequence.
  while (WazaSequence* s = at<WazaSequence>(o->sequenceList)) {
    if (s->active) wazaSequenceApplyStop(s);
    wazaSequenceFree(s);
  }
}

void wazaSequenceSysFreeOwnerSequences(WazaEffect* o) {
  if (o != nullptr && o->active) wazaSequenceOwnerFreeSequences(o);
}

// A null argument spares nobody: each active owner with a model goes to idle.
void wazaSequenceSysResetAnimationExcept(WazaEffect* owner) {
  for (u32 i = 0; WazaEffect* o = pool_owner(i); ++i) {
    if (o->active && o != owner && o->model != 0) wazaSequenceOwnerPlayIdle(o, 1, 0);
  }
}

u8 wazaSequenceOwnerAddSequence(WazaEffect* o, void* file, u32 size) {
  if (o == nullptr || file == nullptr) return 0;
  const u16 h = KXmemAlloc(sizeof(WazaSequence), 32);
  auto* s = h != 0 ? static_cast<WazaSequence*>(KXmemLock(h)) : nullptr;
  if (s == nullptr) return 0;
  memset(s, 0, sizeof *s);
  s->handle = h;
  s->owner = SEQ_A32(o);
  // Loaded before it is linked, so a failure frees it without touching the owner's list.
  if (!wazaSequenceLoadData(s, file, size)) {
    free_sequence(s);
    return 0;
  }
  // The list head is the newest: adding C to B and A gives C's previous as B and B's next as C.
  // Nothing is started here.
  s->previous = o->sequenceList;
  if (WazaSequence* newest = at<WazaSequence>(o->sequenceList)) newest->next = SEQ_A32(s);
  o->sequenceList = SEQ_A32(s);
  return 1;
}

}  // extern "C"
