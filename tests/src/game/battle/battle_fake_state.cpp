// The battle fakes' shared state: the fake switches and counts, the fake move-sequence
// owners (in low memory, where the battle keeps their addresses) and the placements, with
// the model calls that record them (reached through the link's wrapping, model_wraps.cmake).
// The battle tests and the move-script tests link it beside their own fakes.
#include <string.h>

#include "battle_fakes.h"
#include "game/kx_model.h"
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

extern "C" {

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
