/*
 * Derives a game clock from the native clock: game time is an anchor plus the native time elapsed
 * since, times the scale, and it stands still while a pause reason is set. Changes to scale or
 * pause take the lock for writing and move the anchors first; readings share the lock. The native
 * source is a replaceable function in an atomic, read without that lock.
 */
#include "doredo/time.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <shared_mutex>

namespace doredo::time {
namespace {

constexpr double kMaxScale = 16.0;

native_clock::time_point default_native_now() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return native_clock::time_point(std::chrono::duration_cast<native_clock::duration>(since));
}

std::atomic<NowFunction> s_nativeNow{&default_native_now};

struct ClockState {
  std::shared_mutex mutex;
  native_clock::time_point nativeAnchor = native_clock::now();
  game_clock::time_point gameAnchor{};
  double requestedScale = 1.0;
  uint32_t pauseReasons = 0;
};

ClockState& state() {
  static ClockState s;
  return s;
}

// Example: with a game anchor of 100, a native anchor of 1000 and scale 2, native 1500 gives 1100.
// Native ticks are added as game ticks without conversion, so both clocks must count in the same
// unit.
game_clock::time_point game_time_at(const ClockState& s, native_clock::time_point native) {
  if (s.pauseReasons != 0 || s.requestedScale == 0.0) {
    return s.gameAnchor;
  }
  // Each reading is truncated on its own, so rounding never accumulates between readings.
  const double elapsed = static_cast<double>((native - s.nativeAnchor).count()) * s.requestedScale;
  return s.gameAnchor + game_clock::duration(static_cast<int64_t>(elapsed));
}

// Moves the anchors to the present so that a change of speed or pause state takes effect
// from this moment and the game time never jumps. Needs the lock held for writing.
void rebase(ClockState& s) {
  const native_clock::time_point native = native_clock::now();
  s.gameAnchor = game_time_at(s, native);
  s.nativeAnchor = native;
}

}  // namespace

native_clock::time_point native_clock::now() noexcept { return s_nativeNow.load(std::memory_order_acquire)(); }

game_clock::time_point game_clock::now() noexcept {
  ClockState& s = state();
  const std::shared_lock lock(s.mutex);
  return game_time_at(s, native_clock::now());
}

// NaN, infinite and negative scales are ignored, and larger ones are cut to kMaxScale; zero is
// valid and stops game time.
void set_scale(float scale) {
  if (std::isnan(scale) || std::isinf(scale) || scale < 0.0f) {
    return;
  }
  const double value = std::min(static_cast<double>(scale), kMaxScale);
  ClockState& s = state();
  const std::unique_lock lock(s.mutex);
  if (value == s.requestedScale) {
    return;
  }
  // Must precede the new scale, because the time elapsed so far is settled at the old one.
  rebase(s);
  s.requestedScale = value;
}

float scale() {
  ClockState& s = state();
  const std::shared_lock lock(s.mutex);
  return static_cast<float>(s.requestedScale);
}

// Reasons are separate bits, so clearing one while another is set leaves the clock paused. Setting
// a reason twice counts once.
void internal::set_pause_reason(PauseReason reason, bool paused) {
  const auto bits = static_cast<uint32_t>(reason);
  ClockState& s = state();
  const std::unique_lock lock(s.mutex);
  if ((s.pauseReasons & bits) == (paused ? bits : 0u)) {
    return;
  }
  rebase(s);
  if (paused) {
    s.pauseReasons |= bits;
  } else {
    s.pauseReasons &= ~bits;
  }
}

void internal::reset() {
  ClockState& s = state();
  const std::unique_lock lock(s.mutex);
  s.gameAnchor = game_clock::time_point{};
  s.nativeAnchor = native_clock::now();
  s.pauseReasons = 0;
  s.requestedScale = 1.0;
}

void internal::set_now_function(NowFunction now) {
  // The source is switched before the reset, so that the new native anchor is read from it; null
  // brings back the default.
  s_nativeNow.store(now != nullptr ? now : &default_native_now, std::memory_order_release);
  reset();
}

}  // namespace doredo::time
