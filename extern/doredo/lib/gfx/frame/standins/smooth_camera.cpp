// Stand-in of the frame-smoothing planner, which the smoothing work builds: it plans
// nothing, so every picture between steps is the kept step as it was and nothing is
// overridden.
#include "doredo/gfx/smooth_camera.hpp"
#include "doredo/standin.h"

namespace doredo::gfx::smooth_camera {

VASK_STANDIN void plan_step(const detail::FramePacket&, const std::vector<detail::VaskSmoothCamera>&,
                            const std::vector<detail::VaskSmoothBlock>&, const std::vector<uint8_t>&, bool, uint32_t,
                            const TwoBack&) {}
VASK_STANDIN uint32_t prepare(const detail::FramePacket&, float) { return 0; }
VASK_STANDIN void begin_override() {}
VASK_STANDIN void end_override() {}
VASK_STANDIN bool override_vertices(uint32_t&) { return false; }
VASK_STANDIN bool override_uniform(uint32_t&, WGPUBindGroup&) { return false; }
VASK_STANDIN void shutdown() {}

}  // namespace doredo::gfx::smooth_camera
