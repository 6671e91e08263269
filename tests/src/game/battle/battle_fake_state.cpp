// The battle fakes' shared state: the fake switches and counts, the fake move-sequence
// owners (in low memory, where the battle keeps their addresses) with their accessors, and the placements, with
// the model calls that record them (reached through the link's wrapping, model_wraps.cmake).
// The battle tests and the move-script tests link it beside their own fakes.
#include <string.h>

#include "battle_fakes.h"
#include "kx/kx_model.h"
#include "moves/move_scripts.h"
#include "pc_lowmem.h"

namespace battletest {

namespace {
FakeOwner* g_owners = nullptr;
constexpr uint32_t kOwners = 32;
}  // namespace

Fakes& fakes() {
  static Fakes f;
  return f;
}
void reset_fakes() { fakes() = Fakes{}; }

void* new_fake_owner() {
  Fakes& f = fakes();
  if (!f.makeOwners) return nullptr;
  if (g_owners == nullptr) g_owners = static_cast<FakeOwner*>(pc_lowmem_alloc(sizeof(FakeOwner) * kOwners));
  FakeOwner* o = &g_owners[f.ownersMade++ % kOwners];
  *o = FakeOwner{};
  o->id = 100 + f.ownersMade;
  o->sizeClass = f.sizeClass;
  return o;
}

FakeOwner* fake_owner(uint32_t index) { return g_owners ? &g_owners[index % kOwners] : nullptr; }

std::vector<Placed>& placements() {
  static std::vector<Placed> p;
  return p;
}

}  // namespace battletest

using battletest::Placed;
using battletest::placements;

namespace {
battletest::FakeOwner* owner(void* p) { return static_cast<battletest::FakeOwner*>(p); }
}  // namespace

extern "C" {

// ---- The screen fade: tests/src/game/fade_still_fakes.cpp.

// ---- Move-sequence owners: a fake model and a non-zero id

void* wazaSequenceTrainerCreate(u32) { return battletest::new_fake_owner(); }
void* wazaSequenceVexlornCreate(u32 model, u32, u8) {
  battletest::fakes().lastCreatureModel = model;
  return battletest::new_fake_owner();
}
void wazaSequenceOwnerFree(void* o) {
  if (o != nullptr) ++battletest::fakes().ownersFreed;
}
void* wazaSequenceOwnerGetModel(void* o) { return o ? owner(o)->model : nullptr; }
s32 wazaSequenceOwnerGetSizeClass(void* o) { return o ? owner(o)->sizeClass : 0; }
u32 wazaSequenceOwnerGetId(void* o) { return o ? owner(o)->id : 0; }
u8 wazaSequenceOwnerGetFlag77(void*) { return 0; }
u32 wazaSequenceOwnerGet78(void*) { return 0; }
u8 wazaSequenceOwnerIsVisible(void* o) { return o ? owner(o)->visible : 0; }
void wazaSequenceOwnerSetVisibility(void* o, u8 shown) {
  if (o) owner(o)->visible = shown;
}
u8 wazaSequenceOwnerGetFlags(void* o) { return o ? owner(o)->flags : 0; }
void wazaSequenceOwnerSetFlags(void* o, u8 f) {
  if (o) owner(o)->flags = f;
}
s8 wazaSequenceOwnerGetFacing(void* o) { return o ? owner(o)->facing : 0; }
void wazaSequenceOwnerSetFacing(void* o, s8 f) {
  if (o) owner(o)->facing = f;
}

// ---- Models: positions recorded, state kept in the fake owner's model bytes

void __wrap_KXmodelSetPosition(void* model, const KXvec* p) {
  for (Placed& q : placements()) {
    if (q.model == model) {
      q.x = p->x, q.y = p->y, q.z = p->z;
      return;
    }
  }
  placements().push_back(Placed{model, p->x, p->y, p->z});
}
void __wrap_KXmodelSetRotation(void*, const KXvec*) {}
u8 __wrap_KXmodelGetVisibility(void*) { return 1; }
void __wrap_KXmodelPushState(void* model, void* state) {
  if (model != nullptr) memcpy(state, model, 16);
}
void __wrap_KXmodelPopState(void* model, const void* state) {
  if (model != nullptr) memcpy(model, state, 16);
}

}  // extern "C"
