// The making of a creature's move-sequence owner, watched by more than one suite of the
// records' tests (the dark state's owner states, the restoring ceremony): the link-time
// wrap is one, and each test file registers a watcher that takes the call while its test
// is on; with none taking it the call reaches the sequence system.
#pragma once

#include <stdint.h>

namespace rectest {

// Answers true, with the owner in `*owner`, when it takes the call.
using OwnerMaker = bool (*)(uint32_t model, uint32_t personality, uint8_t rare, void** owner);

// Registers a watcher for the whole run (from a static object of the test file).
struct OwnerMakerWatch {
  explicit OwnerMakerWatch(OwnerMaker maker);
};

}  // namespace rectest
