// Owner records: taking one from the pool, loading an owner resource into it (model,
// particle bank, motion table, shiny colours), releasing it, and the owner queries that
// the sequences and the camera share. The owner resource is read by the format module,
// which refuses a file whose parts do not fit in it.
#include <stdint.h>

#include "battle/owner_motion.h"
#include "effect/effect_visual.h"
#include "field/floor.h"
#include "field/floor_read.h"
#include "fsys/fsys_slot.h"
#include "kx/kx_gfx.h"
#include "kx/kx_model.h"
#include "kx/kx_particle.h"
#include "moves/move_scripts.h"
#include "sequence/move_camera.h"
#include "sequence/sequence_archive.h"
#include "sequence_internal.h"
#include "sequence/sequence_time.h"
#include "vask/wzx_owner.hpp"

namespace {

using namespace seqsys;

// The room's shadow receivers and light, read at the system's init.
constexpr u32 kMaxShadowReceivers = 16;
// Only the first g_shadow_count entries are valid; older IDs may remain behind them, so readers
// must go by the count.
u32 g_shadow_list[kMaxShadowReceivers] = {};
s32 g_shadow_count = 0;
void* g_shadow_light = nullptr;

// The species whose every individual has a spot pattern of its own.
constexpr u32 kSpottedModel = 308;

// Models whose archive is parsed from a private copy.
bool copies_archive(u32 model) { return model == 24 || model == 74 || model == 308; }

// Set on the model by sequenceLoad and taken off again in wazaSequenceOwnerRelease, before the
// model's resource goes.
void animation_ended(void* model, const KXanimEnded* ended) {
  const u32 m = SEQ_A32(model);
  fn_801DE698(m, ended);
  _eyeTexAnimEnded(m, ended);
}

}  // namespace

namespace seqsys {

namespace {

// One past the last owner taken since the pool was made. The pool starts zeroed and only
// the allocation makes an owner active, so no owner at or past it is active: the walks
// over the owners (several a frame, and one per pass of the turn's end) stop there.
u32 g_owners_used = 0;

// Returns null without a pool or past its end, which is what ends the loops that walk by index.
WazaEffect* pool_slot(u32 i) {
  if (lbl_80467CC0.entries == 0 || i >= lbl_80467CC0.count) return nullptr;
  return at<WazaEffect>(lbl_80467CC0.entries) + i;
}

}  // namespace

// The limit does not drop when an owner is released, so walks still meet inactive records and have
// to test active themselves.
WazaEffect* pool_owner(u32 i) { return i < g_owners_used ? pool_slot(i) : nullptr; }

// Handle 0 stands for no block, so callers can pass a field that was never filled. The caller's
// copy of the handle is not cleared here.
void free_block(u16 handle) {
  if (handle == 0) return;
  fn_800E24B0(handle);
  KXmemFree(handle);
}

void init_pool(u32 count, bool particles) {
  memset(&lbl_80467CC0, 0, sizeof lbl_80467CC0);
  g_owners_used = 0;
  memset(wazaSequenceKeptGroups, 0, sizeof wazaSequenceKeptGroups);
  // The room's shadows are read even when no owners are asked for, since the return for a count of
  // zero comes after this.
  read_shadows();
  if (count == 0) return;
  wazaSequenceSysClearWork();
  const u32 bytes = count * u32(sizeof(WazaEffect));
  lbl_80467CC0.handle = KXmemAlloc(bytes, 32);
  void* records = lbl_80467CC0.handle != 0 ? KXmemLock(lbl_80467CC0.handle) : nullptr;
  if (records == nullptr) {
    KXlogWrite("wazaSequenceSysInit: no memory for %d owners\n", s32(count));
    // With the handle and entries both zero, pool_slot answers null for every index, so a failed
    // pool behaves like an empty one.
    lbl_80467CC0.handle = 0;
    return;
  }
  // The records must be zeroed before entries is published, because a nonzero active field would
  // make a slot look taken.
  memset(records, 0, bytes);
  lbl_80467CC0.entries = SEQ_A32(records);
  lbl_80467CC0.count = u16(count);
  battleCameraWazaInit();
  if (!particles) return;
  // A failed load returns with the pool already usable; only the two shared banks stay zero.
  if (!wazaSequenceLoadGroupAndWait(WAZA_SEQUENCE_PARTICLE_GROUP, 0)) return;
  if (void* stop = KXresGetResource(WAZA_SEQUENCE_PARTICLE_GROUP, WAZA_SEQUENCE_STOP_BANK))
    lbl_80467CC0.resourceA = SEQ_A32(stop);
  if (void* aura = KXresGetResource(WAZA_SEQUENCE_PARTICLE_GROUP, WAZA_SEQUENCE_AURA_BANK))
    lbl_80467CC0.resourceB = SEQ_A32(aura);
}

// Zero means that no length could be given: the extent is unknown or does not fit in 32 bits.
u32 file_length(const void* p) {
  const uint64_t n = KXmemPcBlockExtent(p);
  return n == UINT64_MAX || n > 0xFFFFFFFFu ? 0 : u32(n);
}

void read_shadows() {
  // Cleared before the floor is looked up, so a room without a record does not keep the previous
  // room's light and receivers.
  g_shadow_count = 0;
  g_shadow_light = nullptr;
  const FloorData* record = floorDataBiosGetCurrentPtr();
  if (record == nullptr) return;
  const u32 group = floorDataBiosGetGroupID(record);
  u32 n = floorDataBiosGetShadowReciveNum(record);
  // The list has a fixed size, so surplus receivers are logged and dropped: a room with 20 keeps
  // the first 16.
  if (n > kMaxShadowReceivers) {
    KXlogWrite("wazaSequenceSysInit: %d shadow receivers, keeping %d\n", s32(n), s32(kMaxShadowReceivers));
    n = kMaxShadowReceivers;
  }
  for (u32 i = 0; i < n; ++i) g_shadow_list[i] = floorDataBiosGetShadowReciveID(record, i);
  g_shadow_count = s32(n);
  if (const u32 light = floorDataBiosGetShadowLightID(record)) g_shadow_light = KXresGetResource(group, light);
}

void clear_shadows() {
  g_shadow_count = 0;
  g_shadow_light = nullptr;
}

void cast_room_shadow(void* model) {
  // Both a light and at least one receiver are needed; otherwise the model is left untouched, also
  // after clear_shadows.
  if (model == nullptr || g_shadow_light == nullptr || g_shadow_count <= 0) return;
  auto* m = static_cast<KXmodel*>(model);
  KXmodelSetShadowLight(m, static_cast<KXlight*>(g_shadow_light));
  KXmodelSetShadowSurface(m, g_shadow_count, g_shadow_list);
  KXmodelSetBoundCheck(model, 1);
  m->flags |= 0x400;
}

// A group survives while it is on the kept list or while an active owner's sequence uses it. With
// owners set, an active owner whose archiveGroup matches also keeps it; without, that link is
// ignored.
void release_group_if_unused(u32 group, bool owners) {
  if (group == 0) return;
  for (u16 kept : wazaSequenceKeptGroups) {
    if (kept == group) return;
  }
  for (u32 i = 0; WazaEffect* o = pool_owner(i); ++i) {
    if (!o->active) continue;
    if (owners && o->archiveGroup == group) return;
    for (WazaSequence* s = at<WazaSequence>(o->sequenceList); s != nullptr; s = at<WazaSequence>(s->previous)) {
      if (s->resourceId == group) return;
    }
  }
  while (fn_8017B2CC(group) > 0) _threadSwitch();
  // The loop above yields to other threads until the group's count from fn_8017B2CC reaches zero,
  // so nothing is released before then.
  fn_800F915C(group);
  KXresReleaseById(group);
}

void setup_spots(WazaEffect* o) {
  void* model = model_of(o);
  // A nonzero spotTexture marks the work as done, so repeated calls do not allocate a second
  // record.
  if (o->id != kSpottedModel || model == nullptr || o->spotTexture != 0) return;
  const u16 h = KXmemAlloc(u32(sizeof(MottlynSpots)), 32);
  auto* record = h != 0 ? static_cast<MottlynSpots*>(KXmemLock(h)) : nullptr;
  if (record == nullptr) {
    KXlogWrite("wazaSequenceVexlornCreate: no memory for the spot texture\n");
    return;
  }
  if (!mottlynEffectSetupModel(record, model, o->personality)) {
    KXlogWrite("wazaSequenceVexlornCreate: model %d keeps its plain texture\n", s32(o->id));
    // The block is freed here because the owner has not taken it yet. spotTexture stays zero, so
    // release_spots finds nothing to do and a later call may try again.
    free_block(h);
    return;
  }
  o->spotTexture = SEQ_A32(record);
}

void release_spots(WazaEffect* o) {
  auto* record = at<MottlynSpots>(o->spotTexture);
  if (record == nullptr) return;
  mottlynEffectRelease(record);
  // The owner stores only the pointer, so the handle is looked up from it, and the effect is
  // released first while its record still exists.
  free_block(KXmemGetHandleByPtr(record));
  o->spotTexture = 0;
}

s32 attach_joint(WazaEffect* o, s32 index) {
  // motionPhase serves as the slot in the motion table. An owner without a table, or a phase
  // outside it, ends in -1 just like a bad index.
  const u8* r = o != nullptr ? wazaSequenceOwnerMotionRecord(o, o->motionPhase) : nullptr;
  if (r == nullptr || index < 0 || index >= 16) return -1;
  s32 v;
  // Sixteen 4-byte entries start at byte 76 of the motion record, so index 2 reads bytes 84 to 87.
  // A change to the record's layout has to be followed here.
  memcpy(&v, r + 76 + 4 * index, 4);
  return v;
}

}  // namespace seqsys

extern "C" {

WazaEffect* wazaSequenceSysAllocOwner(void) {
  // This walks pool_slot, not pool_owner, since it must also reach slots that have never been
  // used.
  for (u32 i = 0; WazaEffect* o = seqsys::pool_slot(i); ++i) {
    if (o->active) continue;
    memset(o, 0, sizeof *o);
    o->eyeCloseAnim = o->blinkAnim = o->eyeOpenAnim = -1;
    o->active = 1;
    // The mark rises only when a slot beyond it is taken. With slots 0 to 2 used and 1 released,
    // the next owner reuses 1 and the mark stays 3; the one after takes slot 3 and moves it to 4.
    if (i >= seqsys::g_owners_used) seqsys::g_owners_used = i + 1;
    return o;
  }
  return nullptr;
}

void* wazaSequenceSysGetModelShadowLight(void) { return g_shadow_light; }
s32 wazaSequenceSysGetModelShadowCount(void) { return g_shadow_count; }
const u32* wazaSequenceSysGetModelShadowList(void) { return g_shadow_list; }

// Valid slots run from 0 to level - 1, level being the motion count stored at load. The result
// points into the owner's table and is dead once the owner is released.
u8* wazaSequenceOwnerMotionRecord(WazaEffect* o, s32 slot) {
  if (o == nullptr || o->motionTable == 0 || slot < 0 || slot >= s32(o->level)) return nullptr;
  return at<u8>(o->motionTable) + size_t(slot) * MOTION_RECORD_SIZE;
}

u8 wazaSequenceOwnerLoadResource(WazaEffect* o, void* resource, u32 size) {
  if (o == nullptr || resource == nullptr) return 0;
  namespace fmt = vask::wzx;
  const fmt::Span span{static_cast<const u8*>(resource), size};
  fmt::Owner r;
  // The file is checked before any field is written, so a refused resource leaves the owner as it
  // was.
  const fmt::OwnerRead read = fmt::read_owner(span, r);
  if (read != fmt::OwnerRead::ok) {
    KXlogWrite("wazaSequenceOwnerLoadResource: model %d: %s\n", s32(o->id), fmt::owner_read_text(read));
    return 0;
  }
  u8* base = static_cast<u8*>(resource);
  o->resGroup = WAZA_SEQUENCE_RES_GROUP;
  o->sizeClass = r.size_class;
  o->level = r.motion_count;
  // Writes three values through the first field, so the three animation fields must stay adjacent
  // and of the same type in the record.
  for (int i = 0; i < 3; ++i) (&o->eyeCloseAnim)[i] = r.motions[i];
  // The model archive, from a private copy for the few models that need one.
  u8* archive = base + r.model_at;
  if (copies_archive(o->id)) {
    const u16 h = KXmemAlloc(u32(r.model_size), 32);
    u8* copy = h != 0 ? static_cast<u8*>(KXmemLock(h)) : nullptr;
    // If no memory is found for the copy, loading goes on from the archive inside the resource.
    // The handle is kept only when the copy is in use.
    if (copy != nullptr) {
      memcpy(copy, archive, size_t(r.model_size));
      archive = copy;
      o->archiveCopyHandle = h;
    }
  }
  // The archive and the model built from it get separate IDs, because release drops them one after
  // the other; motionRes is the model's.
  o->archiveRes = wazaSequenceSysGetResID();
  o->motionRes = wazaSequenceSysGetResID();
  loadArchivePtr(archive, u32(r.model_size), o->resGroup, o->archiveRes);
  loadModel(static_cast<const KPL_Archive*>(KXresGetResource(o->resGroup, o->archiveRes)), o->resGroup, 0,
            o->motionRes);
  void* model = KXresGetResource(o->resGroup, o->motionRes);
  o->model = model != nullptr ? SEQ_A32(model) : 0;
  if (r.bank_size > 0) {
    o->particleRes = wazaSequenceSysGetResID();
    loadParticle(base + r.bank_at, u32(r.bank_size), o->resGroup, o->particleRes);
    // particleRes can be set while particleBank stays zero, if the file or bank does not load, so
    // release tests the two separately.
    if (void* file = KXresGetResource(o->resGroup, o->particleRes)) {
      if (void* bank = kxParticleBankLoad(file, o->particleRes)) o->particleBank = SEQ_A32(bank);
    }
  }
  // The motion table, key times in ticks of the video rate.
  if (r.motion_count > 0) {
    o->tableHandle = KXmemAlloc(u32(r.motion_count) * MOTION_RECORD_SIZE, 32);
    u8* table = o->tableHandle != 0 ? static_cast<u8*>(KXmemLock(o->tableHandle)) : nullptr;
    if (table == nullptr) {
      KXlogWrite("wazaSequenceOwnerLoadResource: no memory for %d motions\n", s32(r.motion_count));
      // The model and particles are already loaded at this point. Their IDs and handles are in the
      // owner, so wazaSequenceOwnerRelease can still free them.
      return 0;
    }
    o->motionTable = SEQ_A32(table);
    for (u32 i = 0; i < r.motion_count; ++i) {
      fmt::Motion m;
      fmt::read_motion(span, r, s32(i), s32(fn_800D37CC()), m);
      memcpy(table + size_t(i) * MOTION_RECORD_SIZE, &m, sizeof m);
    }
  }
  // Colours are only copied here; they reach the model through wazaSequenceOwnerApplyShinyColors.
  o->hasColours = r.has_colours ? 1 : 0;
  for (int i = 0; i < 4; ++i) {
    o->swap[i] = r.colours.swap[i];
    o->modulation[i] = r.colours.modulation[i];
  }
  o->swapNeeded = r.colours.swap_needed ? 1 : 0;
  o->modulationNeeded = r.colours.modulation_needed ? 1 : 0;
  return 1;
}

u8 sequenceLoad(WazaEffect* o, void* resource, u32 size) {
  if (!wazaSequenceOwnerLoadResource(o, resource, size)) {
    KXlogWrite("sequenceLoad: the owner resource of model %d did not load\n", s32(o != nullptr ? o->id : 0));
    return 0;
  }
  void* model = model_of(o);
  // An owner whose model did not come up still counts as loaded, so callers cannot take a result
  // of 1 as proof of a model.
  if (model == nullptr) return 1;
  fn_800EB268(static_cast<KXmodel*>(model), u32(wazaSequenceOwnerFindAnim(o)));
  if (o->particleBank != 0) KXmodelLinkToKXparticleBank(model, at<void>(o->particleBank));
  KXmodelLinkTexAnimToAnim(model, 1);
  KXmodelSetAnimEndedCallback(model, animation_ended, o);
  wazaSequenceOwnerPlayIdle(o, 1, 1);
  // The model starts hidden, and the owner's flag is cleared with it so that the two agree.
  KXmodelSetVisibility(model, 0);
  o->flags &= u8(~WAZA_EFFECT_VISIBLE);
  const KXvec zero = {0, 0, 0}, one = {1, 1, 1};
  KXmodelSetPosition(model, &zero);
  KXmodelSetRotation(model, &zero);
  KXmodelSetScale(model, &one);
  seqsys::cast_room_shadow(model);
  return 1;
}

void wazaSequenceOwnerApplyShinyColors(WazaEffect* o) {
  if (o == nullptr || o->coloursApplied || !o->hasColours) return;
  auto* m = static_cast<KXmodel*>(model_of(o));
  if (m == nullptr) return;
  if (o->swapNeeded) KXmodelEnableColorSwap(m, u32(o->swap[0]), u32(o->swap[1]), u32(o->swap[2]), u32(o->swap[3]));
  if (o->modulationNeeded) {
    // The fourth component is forced to full in the owner's own copy, whatever the file gave.
    o->modulation[3] = 255;
    KXmodelEnableModulation(m, o->modulation);
  }
  // Guards against applying twice and tells release whether there is anything to undo.
  o->coloursApplied = 1;
}

void wazaSequenceOwnerRelease(WazaEffect* o) {
  if (o == nullptr) return;
  free_block(o->tableHandle);
  void* model = model_of(o);
  if (model != nullptr) {
    if (o->coloursApplied) {
      if (o->swapNeeded) KXmodelDisableColorSwap(static_cast<KXmodel*>(model));
      if (o->modulationNeeded) KXmodelDisableModulation(static_cast<KXmodel*>(model));
    }
    // The callback was registered with this owner, so it is removed before the model is released
    // and the record wiped.
    KXmodelSetAnimEndedCallback(model, nullptr, nullptr);
  }
  wazaSequenceOwnerSetVisibility(o, 0);
  if (o->particleRes != 0) {
    // Live particles are killed while their bank is still loaded; the resource goes only
    // afterwards.
    if (o->particleBank != 0) kxParticleKillAll(at<void>(o->particleBank));
    fn_800F9210(o->resGroup, o->particleRes);
  }
  seqsys::release_spots(o);
  // The model goes before the archive it was made from, and the private archive copy is freed
  // after both.
  if (o->motionRes != 0) fn_800F9210(o->resGroup, o->motionRes);
  if (o->archiveRes != 0) fn_800F9210(o->resGroup, o->archiveRes);
  free_block(o->archiveCopyHandle);
  // Saved now because the memset below wipes it. The group is released after that, when this owner
  // is inactive and no longer counts as one of its users.
  const u32 group = o->archiveGroup;
  wazaSequenceOwnerClearAura(o);
  wazaSequenceOwnerClearStop(o);
  memset(o, 0, sizeof *o);
  seqsys::release_group_if_unused(group, true);
}

f32 wazaSequenceOwnerGetSizeScale(WazaEffect* o) { return o != nullptr ? seq::size_scale(o->sizeClass) : 0.0f; }

u8 wazaSequenceOwnerGetColorSwapActive(WazaEffect* o) {
  // Reports the applied state only for a shiny owner with colours; applying colours does not
  // itself check shiny.
  return o != nullptr && o->shiny && o->hasColours ? o->coloursApplied : 0;
}

WazaSequenceNode* wazaSequenceOwnerFindEntry(WazaSequence* s, s32 key) {
  if (s == nullptr) return nullptr;
  for (WazaSequenceNode* n = node_at(s->firstNode); n != nullptr; n = node_at(n->next)) {
    if (n->linkKey == key) return n;
  }
  return nullptr;
}

WazaEffect* pc_waza_owner(s32 i, s32* count) {
  // The count is written before the index is judged, so a caller can pass -1 just to learn the
  // pool's size.
  if (count != nullptr) *count = lbl_80467CC0.entries != 0 ? lbl_80467CC0.count : 0;
  WazaEffect* o = i >= 0 ? pool_owner(u32(i)) : nullptr;
  return o != nullptr && o->active ? o : nullptr;
}

WazaSequence* pc_waza_owner_seq(WazaEffect* o) { return o != nullptr ? at<WazaSequence>(o->currentSequence) : nullptr; }

u8* pc_waza_seq_timing(WazaSequence* s) {
  // The sequence's kind is used as the motion slot; a kind outside the owner's table gives null.
  return s != nullptr ? wazaSequenceOwnerMotionRecord(owner_of(s), s->kind) : nullptr;
}

}  // extern "C"
