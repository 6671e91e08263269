// The controller interface's own state, shared by its two files (pad.cpp, pad_config.cpp)
// and its tests. Nothing else should include this.
#pragma once

#include "doredo/log.hpp"
#include "pelorin/pad.h"

namespace doredo::pad::impl {

inline constexpr Module kLog{"doredo::pad"};

// Set by the first PADInit.
bool initialized();
// The interface as the process starts: not initialised, no motors running, no hooks, no
// virtual status, the key bindings file unread (tests).
void reset();

}  // namespace doredo::pad::impl
