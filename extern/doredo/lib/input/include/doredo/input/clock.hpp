// The input layer's clock. Event stamps, the cursor's idle time and the renewal of rumble
// all read it; it is SDL's nanosecond tick count unless a test registers its own, so that
// tests of time-dependent behaviour step time instead of waiting for it.
#pragma once

#include <cstdint>

namespace doredo::input {

using Clock = uint64_t (*)();

// Nanoseconds on the registered clock (SDL_GetTicksNS when none is registered).
uint64_t now_ns();
// Milliseconds on the same clock.
uint64_t now_ms();
// Registers a clock; null goes back to SDL's.
void set_clock(Clock clock);

}  // namespace doredo::input
