// Hand-built game steps for the planner's tests: tagged cameras (views from an eye and a
// target, console-layout perspectives), uniform blocks laid out as the GX emulation lays them
// (projection, position, texture and normal matrices), 2D and particle chunks; a device
// stand-in that keeps what a picture writes; and the planner reset between tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "doredo/gfx/frame_packet.hpp"
#include "doredo/gfx/smooth_camera.hpp"
#include "planner.hpp"

namespace smooth_fixture {

namespace gfx = doredo::gfx;
namespace sc = doredo::gfx::smooth_camera;
using gfx::detail::FramePacket;
using gfx::detail::VaskSmooth2DChunk;
using gfx::detail::VaskSmoothBlock;
using gfx::detail::VaskSmoothCamera;
using Mtx = std::array<float, 12>;
using Proj = std::array<float, 16>;

struct V3 {
  double x = 0, y = 0, z = 0;
};

inline Mtx identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}; }
// A rotation about y by `degrees`, then a move by t.
inline Mtx yaw(double degrees, V3 t = {}) {
  const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
  return {float(c), 0, float(s), float(t.x), 0, 1, 0, float(t.y), float(-s), 0, float(c), float(t.z)};
}
inline Mtx translate(V3 t) { return {1, 0, 0, float(t.x), 0, 1, 0, float(t.y), 0, 0, 1, float(t.z)}; }
inline Mtx scale_x(double k, V3 t = {}) {
  return {float(k), 0, 0, float(t.x), 0, 1, 0, float(t.y), 0, 0, 1, float(t.z)};
}
// The view of an eye looking at a target (up y): world to view, rows.
Mtx look(V3 eye, V3 target, V3 up = {0, 1, 0});
// The view of an eye at `eye` turned `degrees` about y (looking down -z at 0).
Mtx turned_view(double degrees, V3 eye = {});
Proj perspective(double fovyDegrees = 60.0, double aspect = 4.0 / 3.0, double n = 1.0, double f = 1000.0);
Proj ortho();
Mtx mul(const Mtx& a, const Mtx& b);

// The step and its records.
class Step {
 public:
  Step();
  FramePacket packet;
  // Appends a camera; its occurrence counts earlier cameras of the same id.
  uint32_t camera(uint64_t id, const Mtx& view, const Proj& proj = perspective(), const V3* interest = nullptr,
                  int32_t pass = 0, bool isPerspective = true);
  // Appends a block under `camera` with `length` bytes: the camera's projection (in the
  // shaders' form) at `projOffset`, identity position, texture and normal matrices, zeroes
  // after. Returns its index; the block's own fields may be changed afterwards.
  uint32_t block(uint32_t camera, uint32_t length = 16 + 1504, uint32_t projOffset = 16);
  // A model-tagged block; position and normal matrices of slot 0 set to `pos`.
  uint32_t model(uint32_t camera, uint64_t jobj, uint64_t pobj, uint64_t root, const Mtx& pos, uint32_t slots = 1,
                 uint32_t occurrence = 0);
  VaskSmoothBlock& b(uint32_t index) { return packet.vaskBlocks[index]; }
  uint8_t* bytes(uint32_t index) { return packet.vaskBlockBytes.data() + packet.vaskBlocks[index].bytesOffset; }
  void set_pos(uint32_t index, int slot, const Mtx& m);
  void set_nrm(uint32_t index, int slot, const Mtx& m);
  void set_tex(uint32_t index, int slot, const Mtx& m);
  void set_post(uint32_t index, int k, const Mtx& m);
  void set_float(uint32_t index, uint32_t at, float v);
  Mtx pos(uint32_t index, int slot);
  // Appends a chunk of vertex bytes at `vtxOffset`.
  uint32_t chunk(uint32_t kind, uint32_t id, uint32_t occurrence, uint32_t ordinal, uint32_t vtxOffset,
                 const std::vector<uint8_t>& vertices, const gfx::VaskSmooth2DLayout& layout, uint32_t variant = 0);

 private:
  uint32_t nextUniform_ = 0;
};

// Big-endian vertices of three floats (and `clr` colour bytes, and two texture floats).
std::vector<uint8_t> float_vertices(const std::vector<std::array<float, 3>>& xyz, uint32_t clr = 0, float tex = 0.0f);
gfx::VaskSmooth2DLayout float_layout(uint32_t clr = 0);

// The planner against the step before (and the one before that).
void plan(const Step& now, const Step& before, bool history = true, uint32_t retrace = 1,
          const Step* twoBack = nullptr);

// What a picture wrote, instead of a device.
struct Written {
  bool ensureFails = false;
  uint32_t alignment = 256;
  std::vector<std::pair<uint64_t, std::vector<uint8_t>>> uniforms, vertices;
  int ensures = 0, releases = 0;
};
Written& written();
// Fake group handles the overrides hand out.
WGPUBindGroup group_both();
WGPUBindGroup group_block();
WGPUBindGroup group_immediates();
WGPUBindGroup group_shared();
WGPUBindGroup group_overflow();

// The log's lines while a test runs.
std::vector<std::string>& log_lines();

// Every planner test starts from a planner as at process start, writing to the recorder.
class SmoothTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// The float at `at` of a written block copy.
float copy_float(uint32_t copyOffset, uint32_t at);
Mtx copy_mtx(uint32_t copyOffset, uint32_t at);
// The copy offset of block `uniformOffset` in the last picture, or -1.
int64_t copy_of(uint32_t uniformOffset);

}  // namespace smooth_fixture
