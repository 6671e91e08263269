/*
 * Records how the frame core drives the camera smoothing: the planning, preparing and overriding
 * calls are counted in sCalls and leave the caller's data alone. A test calls reset, chooses with
 * set_moving what prepare reports, runs the core and reads the result through calls. One mutex
 * guards the shared state, so the test and the core may use different threads.
 */
#include "smooth_camera_fake.hpp"

#include <mutex>

namespace smooth_camera_fake {
namespace {

std::mutex sMutex;
Calls sCalls;
uint32_t sMoving = 0;
bool sArmed = false;

}  // namespace

void reset() {
  std::lock_guard lock(sMutex);
  sCalls = Calls{};
  sMoving = 0;
  sArmed = false;
}

void set_moving(uint32_t items) {
  std::lock_guard lock(sMutex);
  sMoving = items;
}

Calls calls() {
  // The copy is made under the lock, so its fields belong to the same moment.
  std::lock_guard lock(sMutex);
  return sCalls;
}

}  // namespace smooth_camera_fake

namespace doredo::gfx::smooth_camera {

using namespace smooth_camera_fake;

void plan_step(const detail::FramePacket& kept, const std::vector<detail::VaskSmoothCamera>& previousCameras,
               const std::vector<detail::VaskSmoothBlock>&, const std::vector<uint8_t>&, bool history, uint32_t retrace,
               const TwoBack& twoBack) {
  std::lock_guard lock(sMutex);
  ++sCalls.plans;
  // The counters add up, while these fields keep only the latest call.
  sCalls.history = history;
  sCalls.retrace = retrace;
  sCalls.keptCameras = kept.vaskCameras.size();
  sCalls.previousCameras = previousCameras.size();
  sCalls.twoBackCameras = twoBack.cameras.size();
}

uint32_t prepare(const detail::FramePacket&, float fraction) {
  std::lock_guard lock(sMutex);
  ++sCalls.prepares;
  sCalls.fraction = fraction;
  return sMoving;
}

void begin_override() {
  std::lock_guard lock(sMutex);
  ++sCalls.begins;
  sArmed = true;
}

void end_override() {
  std::lock_guard lock(sMutex);
  ++sCalls.ends;
  sArmed = false;
}

// False means no override, and the argument is left as it was.
bool override_vertices(uint32_t&) { return false; }

bool override_uniform(uint32_t&, uint32_t&, const doredo::gx::DrawImmediateData&, WGPUBindGroup&) {
  std::lock_guard lock(sMutex);
  // Requests outside begin_override and end_override are answered but not counted.
  if (sArmed) ++sCalls.uniformAsks;
  return false;
}

void shutdown() {}

// Nothing is planned: no cut, no counter, no two-step model, nothing written.
CutInfo last_cut() { return {}; }
Stats stats() { return {}; }
bool two_step_at_one() { return false; }
uint32_t last_model_writes() { return 0; }

}  // namespace doredo::gfx::smooth_camera
