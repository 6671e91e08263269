/*
 * Keeps a list of makers and offers every wrapped owner creation to them before the real function.
 */
#include "owner_maker_fake.h"

#include <vector>

#include "moves/move_scripts.h"

namespace rectest {
namespace {

// Built on first use, so registration from another file's static object cannot run before the
// vector exists.
std::vector<OwnerMaker>& watchers() {
  static std::vector<OwnerMaker> all;
  return all;
}

}  // namespace

OwnerMakerWatch::OwnerMakerWatch(OwnerMaker maker) { watchers().push_back(maker); }

}  // namespace rectest

extern "C" {

void* __real_wazaSequenceVexlornCreate(u32 model, u32 personality, u8 rare);
void* __wrap_wazaSequenceVexlornCreate(u32 model, u32 personality, u8 rare) {
  void* owner = nullptr;
  // Registration order decides: the first maker answering true ends the search, even if it left
  // the owner null.
  for (rectest::OwnerMaker maker : rectest::watchers()) {
    if (maker(model, personality, rare, &owner)) return owner;
  }
  return __real_wazaSequenceVexlornCreate(model, personality, rare);
}

}  // extern "C"
