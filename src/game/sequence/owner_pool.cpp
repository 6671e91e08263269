// Creature and trainer owners as the battle makes and frees them, and the owner state the
// battle grid and scenes read and write. Only these calls live here, so that a test that
// replaces them with fakes of its own replaces this whole file.
#include "kx/kx_model.h"
#include "kx/kx_particle.h"
#include "moves/move_scripts.h"
#include "records/vexlorn_grow.h"
#include "sequence/sequence_archive.h"
#include "sequence_internal.h"

namespace {

using namespace seqsys;

// A zero in either half marks an empty row, so a default Pair also serves as the answer for an
// index out of range. Test found() before using the halves.
struct Pair {
  u32 group = 0, resource = 0;
  bool found() const { return group != 0 && resource != 0; }
};

// Copies the bytes, so the offset needs no alignment. The value is read in the machine's own byte
// order.
u32 word(const u8* table, u32 offset) {
  u32 v;
  memcpy(&v, table + offset, 4);
  return v;
}
// Bounds an index by the smaller of the stored count and the table's room: a count of 500 against
// room for 400 gives 400.
u32 rows(u32 count, u32 capacity) { return count < capacity ? count : capacity; }

// Rows are 12 bytes, with the group at 0 and the resource at 4, so row 3 reads offsets 36 and 40.
Pair row12(const u8* table, u32 count, u32 capacity, u32 i) {
  if (i >= rows(count, capacity)) return {};
  return {word(table, i * 12), word(table, i * 12 + 4)};
}

// The archive and its resource are checked before an owner is taken, so a failed load takes
// nothing from the pool. The caller must free the returned owner if a later step fails.
WazaEffect* load_owner(u32 group, u32 resource, u32 model, bool creature) {
  if (!wazaSequenceLoadGroupAndWait(group, resource)) return nullptr;
  void* file = KXresGetResource(group, resource);
  if (file == nullptr) {
    KXlogWrite("wazaSequenceOwner: model %d: resource 0x%X of archive %d is absent\n", s32(model), resource,
               s32(group));
    return nullptr;
  }
  WazaEffect* o = wazaSequenceSysAllocOwner();
  if (o == nullptr) {
    KXlogWrite("wazaSequenceOwner: no free owner for model %d\n", s32(model));
    return nullptr;
  }
  o->id = model;
  o->archiveGroup = u16(group);
  o->creature = creature ? 1 : 0;
  return o;
}

}  // namespace

extern "C" {

void* wazaSequenceVexlornCreate(u32 model, u32 personality, u8 shiny) {
  if (model == 0 || model >= lbl_80478CD0) return nullptr;
  Pair p;
  // Model 201 picks an 8-byte row by personality: with a count of 28, a value of 30 reads row 2.
  // The remainder uses the uncapped count, so a row past the capacity leaves p empty for the
  // fallback. A zero count must not reach the division.
  if (model == 201 && lbl_80478CF0 != 0) {
    const u32 n = rows(lbl_80478CF0, WAZA_FORM_ROWS);
    const u32 i = vexlornGetZimbrelKatati(personality) % lbl_80478CF0;
    if (i < n) p = {word(lbl_80374E40, i * 8), word(lbl_80374E40, i * 8 + 4)};
  } else {
    p = row12(lbl_80370BD0, lbl_80478CD0, WAZA_OWNER_ROWS, model);
  }
  // Only the resource falls back to row 282; the owner still gets the id that was asked for.
  if (!p.found()) p = row12(lbl_80370BD0, lbl_80478CD0, WAZA_OWNER_ROWS, 282);
  if (!p.found()) return nullptr;
  bool own_shiny = false;
  if (shiny) {
    // These rows are searched by their leading 16-bit number, not indexed. The first match ends
    // the search, and if its pair is empty the plain resource stays and is recoloured below.
    for (u32 i = 0, n = rows(lbl_80478CF8, WAZA_OWNER_ROWS); i < n; ++i) {
      u16 number;
      memcpy(&number, lbl_80374F20 + i * 12, 2);
      if (number != model) continue;
      const Pair q = {word(lbl_80374F20, i * 12 + 4), word(lbl_80374F20, i * 12 + 8)};
      if (q.found()) {
        p = q;
        own_shiny = true;
      }
      break;
    }
  }
  WazaEffect* o = load_owner(p.group, p.resource, model, true);
  if (o == nullptr) return nullptr;
  o->personality = personality;
  o->shiny = shiny;
  void* file = KXresGetResource(p.group, p.resource);
  if (!sequenceLoad(o, file, file_length(file))) {
    wazaSequenceOwnerFree(o);
    return nullptr;
  }
  // A resource from the shiny table is left as it is; only the plain one needs the recolouring.
  if (shiny && !own_shiny) wazaSequenceOwnerApplyShinyColors(o);
  setup_spots(o);
  return o;
}

void* wazaSequenceTrainerCreate(u32 model) {
  if (model == 0 || model >= lbl_80478CC8) return nullptr;
  Pair p = row12(lbl_80370840, lbl_80478CC8, WAZA_TRAINER_ROWS, model);
  if (!p.found()) p = row12(lbl_80370840, lbl_80478CC8, WAZA_TRAINER_ROWS, 1);
  if (!p.found()) return nullptr;
  WazaEffect* o = load_owner(p.group, p.resource, model, false);
  if (o == nullptr) return nullptr;
  void* file = KXresGetResource(p.group, p.resource);
  if (!sequenceLoad(o, file, file_length(file))) {
    wazaSequenceOwnerFree(o);
    return nullptr;
  }
  return o;
}

void wazaSequenceOwnerFree(void* owner) {
  auto* o = static_cast<WazaEffect*>(owner);
  if (o == nullptr) return;
  if (o->active) {
    // The sequences go first, because their list hangs on the owner. Clearing the whole struct
    // afterwards also drops active, so a second call releases nothing twice.
    wazaSequenceOwnerFreeSequences(o);
    wazaSequenceOwnerRelease(o);
  }
  memset(o, 0, sizeof *o);
}

void* wazaSequenceOwnerGetModel(void* owner) { return model_of(static_cast<WazaEffect*>(owner)); }
s32 wazaSequenceOwnerGetSizeClass(void* owner) {
  return owner != nullptr ? static_cast<WazaEffect*>(owner)->sizeClass : 0;
}
u32 wazaSequenceOwnerGetId(void* owner) { return owner != nullptr ? static_cast<WazaEffect*>(owner)->id : 0; }
u8 wazaSequenceOwnerGetFlag77(void* owner) { return owner != nullptr ? static_cast<WazaEffect*>(owner)->shiny : 0; }
// Anything that is not a creature answers 0, whatever its personality field holds.
u32 wazaSequenceOwnerGet78(void* owner) {
  const auto* o = static_cast<WazaEffect*>(owner);
  return o != nullptr && o->creature ? o->personality : 0;
}

// Returns the masked bit itself, so test it for nonzero and do not compare it with 1.
u8 wazaSequenceOwnerIsVisible(void* owner) {
  return owner != nullptr ? u8(static_cast<WazaEffect*>(owner)->flags & WAZA_EFFECT_VISIBLE) : 0;
}

void wazaSequenceOwnerSetVisibility(void* owner, u8 shown) {
  auto* o = static_cast<WazaEffect*>(owner);
  if (o == nullptr) return;
  if (shown) {
    o->flags |= WAZA_EFFECT_VISIBLE;
  } else {
    o->flags &= u8(~WAZA_EFFECT_VISIBLE);
  }
  // The aura and stop particles are separate from the model and must follow it. One created later
  // reads the flag set above.
  if (void* m = model_of(o)) KXmodelSetVisibility(m, shown ? 1 : 0);
  if (o->stopNode != 0) fn_80118C88(at<FieldParticleNode>(o->stopNode), shown ? 1 : 0);
  if (o->auraNode != 0) fn_80118C88(at<FieldParticleNode>(o->auraNode), shown ? 1 : 0);
}

u8 wazaSequenceOwnerGetFlags(void* owner) { return owner != nullptr ? static_cast<WazaEffect*>(owner)->flags : 0; }

void wazaSequenceOwnerSetFlags(void* owner, u8 bits) {
  auto* o = static_cast<WazaEffect*>(owner);
  if (o == nullptr) return;
  if (bits & WAZA_EFFECT_AURA_ON) {
    wazaSequenceOwnerSetAura(o);
  } else {
    wazaSequenceOwnerClearAura(o);
  }
  if (bits & WAZA_EFFECT_STOP) {
    wazaSequenceOwnerSetStop(o);
  } else {
    wazaSequenceOwnerClearStop(o);
  }
  if (bits & WAZA_EFFECT_NULL) {
    wazaSequenceOwnerSetNull(o);
  } else {
    wazaSequenceOwnerClearNull(o);
  }
  // Stored last, because the calls above compare the wanted state with the old flags and would do
  // nothing if the new bits were already in place. The visible bit is only stored here; no model
  // is shown or hidden.
  o->flags = bits;
}

s8 wazaSequenceOwnerGetFacing(void* owner) { return owner != nullptr ? static_cast<WazaEffect*>(owner)->facing : 0; }
void wazaSequenceOwnerSetFacing(void* owner, s8 facing) {
  if (owner != nullptr) static_cast<WazaEffect*>(owner)->facing = facing;
}

}  // extern "C"
