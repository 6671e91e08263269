// The battle fakes' shared state: the fake switches and counts, the fake move-sequence
// owners (in low memory, where the battle keeps their addresses) and the placements. The
// battle tests and the move-script tests link it beside their own fakes.
#include "battle_fakes.h"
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
