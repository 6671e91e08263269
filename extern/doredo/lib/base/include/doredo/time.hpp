// The platform layer's two clocks. The native clock is the system's monotonic clock; the
// game clock runs from 0 at an adjustable speed and stands still while the game is
// paused, so that the game's own notion of time skips the pauses.
#pragma once

#include <chrono>
#include <cstdint>

namespace doredo::time {

struct native_clock {
  using rep = int64_t;
  using period = std::nano;
  using duration = std::chrono::duration<rep, period>;
  using time_point = std::chrono::time_point<native_clock, duration>;
  static constexpr bool is_steady = true;

  static time_point now() noexcept;
};

// Game time in nanoseconds; it may stand still, so it is not steady.
struct game_clock {
  using rep = int64_t;
  using period = std::nano;
  using duration = std::chrono::duration<rep, period>;
  using time_point = std::chrono::time_point<game_clock, duration>;
  static constexpr bool is_steady = false;

  static time_point now() noexcept;
};

using NowFunction = native_clock::time_point (*)();

// Speed of the game clock. NaN, infinite and negative scales are ignored; larger ones are
// clamped to 16. A scale of 0 stops the game clock.
void set_scale(float scale);
float scale();

enum class PauseReason : uint32_t {
  Window = 1,  // the window reports itself paused
  Surface = 2,  // the drawing surface is not ready
  Background = 4,  // reserved
};

namespace internal {

// The game clock stands still while any reason is set.
void set_pause_reason(PauseReason reason, bool paused);
// Game time back to 0 from now, no pause reasons, scale 1.0.
void reset();
// Makes `now` the native clock's source (null restores the system clock), then reset().
// Not synchronised with readers: call it before other threads use the clocks.
void set_now_function(NowFunction now);

}  // namespace internal
}  // namespace doredo::time
