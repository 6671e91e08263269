// In-between pictures on the device: two game steps recorded through GX with the tags the game
// writes (a camera turning about its interest, a model quad that moves and turns, a value bar,
// a growing particle), planned and drawn again between the steps by the frame core on Dawn's
// CPU Vulkan driver, against a reference computed here in doubles and filled at pixel centres.
// Also a camera cut, a two-step menu model at fraction 1, and a vertex piece of odd length.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "doredo/doredo.h"
#include "doredo/gfx/frame.hpp"
#include "doredo/gfx/kept_steps.hpp"
#include "doredo/gfx/platform.hpp"
#include "doredo/gfx/recording.hpp"
#include "doredo/gfx/render_worker.hpp"
#include "doredo/gfx/smoothing.hpp"
#include "doredo/gx/fifo.hpp"
#include "doredo/gx/texture.hpp"
#include "doredo/smooth.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "gpu/gx_gpu_support.hpp"
#include "pelorin/gx.h"
#include "pelorin/gx_doredo.h"
#include "planner.hpp"

namespace smooth_pixels_gpu_test {
namespace {

namespace gfx = doredo::gfx;
namespace sc = doredo::gfx::smooth_camera;
namespace fifo = doredo::gx::fifo;
using namespace doredo::webgpu;

// ---- Doubles for the reference ----

struct D3 {
  double x = 0, y = 0, z = 0;
};
D3 operator+(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
D3 operator-(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3 operator*(D3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3 cross(D3 a, D3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
D3 unit(D3 a) { return a * (1.0 / std::sqrt(dot(a, a))); }
D3 lerp(D3 a, D3 b, double t) { return a + (b - a) * t; }

using M4 = std::array<std::array<double, 4>, 4>;
// Row by column product, so mul(a, b) applied to a point applies b first and a second. The chains
// in reference() read right to left for that reason.
M4 mul(const M4& a, const M4& b) {
  M4 r{};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      for (int k = 0; k < 4; ++k) r[i][j] += a[i][k] * b[k][j];
    }
  }
  return r;
}
M4 identity4() { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }
// World to view for an eye looking at a target.
M4 view_of(D3 eye, D3 target, D3 up) {
  // The rows are the camera's axes in world space, and z points from the target back to the eye,
  // so the camera looks down its own -z. An eye at (0, 0, 10) over the origin gives identity axes
  // and a translation of -10 in z. The up vector need not be unit length or square to z, but it
  // must not be parallel to it.
  const D3 z = unit(eye - target), x = unit(cross(up, z)), y = cross(z, x);
  return {{{x.x, x.y, x.z, -dot(x, eye)}, {y.x, y.y, y.z, -dot(y, eye)}, {z.x, z.y, z.z, -dot(z, eye)}, {0, 0, 0, 1}}};
}
// Inverts by transposing the rotation and turning the negated translation through it. This holds
// for orthonormal axes without scale, which is what view_of() builds.
M4 rigid_inverse(const M4& v) {
  M4 r = identity4();
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r[i][j] = v[j][i];
  }
  for (int i = 0; i < 3; ++i) r[i][3] = -(r[i][0] * v[0][3] + r[i][1] * v[1][3] + r[i][2] * v[2][3]);
  return r;
}
M4 place(D3 at, double degreesAboutZ) {
  const double a = degreesAboutZ * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
  return {{{c, -s, 0, at.x}, {s, c, 0, at.y}, {0, 0, 1, at.z}, {0, 0, 0, 1}}};
}
M4 perspective() {
  const double t = 1.0 / std::tan(M_PI / 6.0), aspect = 4.0 / 3.0, n = 1.0, f = 1000.0;
  // Depth comes out as -1 at the near plane and 0 at the far one, the range GX projections use.
  // project() ignores that row and needs just x, y and w, with w being the distance in front of
  // the eye.
  return {{{t / aspect, 0, 0, 0}, {0, t, 0, 0}, {0, 0, -n / (f - n), -f * n / (f - n)}, {0, 0, -1, 0}}};
}
// The blend of two affine matrices that gives each axis the blended length.
M4 blend_axes(const M4& from, const M4& to, double t) {
  M4 out = identity4();
  for (int r = 0; r < 3; ++r) {
    // All four columns are blended here, translation included; the rescaling below stops at column
    // 2, so a position moves in a straight line at constant speed.
    for (int c = 0; c < 4; ++c) out[r][c] = from[r][c] + (to[r][c] - from[r][c]) * t;
  }
  auto length = [](const M4& m, int c) { return std::sqrt(m[0][c] * m[0][c] + m[1][c] * m[1][c] + m[2][c] * m[2][c]); };
  for (int c = 0; c < 3; ++c) {
    const double want = length(from, c) + (length(to, c) - length(from, c)) * t;
    // Averaging two directions shortens them. Half way between 0 and 20 degrees a unit axis has
    // length cos(10), about 0.985, and k brings it back to 1. The two axes must not cancel, as
    // they would half way through a half turn.
    const double k = want / length(out, c);
    for (int r = 0; r < 3; ++r) out[r][c] *= k;
  }
  return out;
}

// ---- The scene ----

constexpr D3 kInterest{0, 0, 0};
constexpr double kDistance = 10.0;

// The defaults describe the first step, and the tests alter the second. reference() reads
// everything but life, which goes solely into the particle's tag.
struct Scene {
  double cameraDegrees = 0;  // the eye's place on a circle about the interest
  D3 modelAt{-3, 1, 0};
  double modelDegrees = 0;
  double barValue = 30;
  double particleHalf = 0.4;
  bool bar = true;
  uint32_t life = 100;
};

D3 eye_of(const Scene& s) {
  const double a = s.cameraDegrees * M_PI / 180.0;
  return {kDistance * std::sin(a), 0, kDistance * std::cos(a)};
}
M4 view_of(const Scene& s) { return view_of(eye_of(s), kInterest, {0, 1, 0}); }

constexpr D3 kParticleAt{3, -1, 0};
// The bar lives in clip coordinates, drawn under an identity projection. Its right edge is
// kBarLeft + kBarUnit * value, so 30 ends at -0.3 and 45 ends at 0.
constexpr double kBarLeft = -0.9, kBarUnit = 0.02, kBarTop = 0.75, kBarBottom = 0.6;

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};
// The colours differ from one another so that an exact match in compare() also tells which piece
// covers a pixel.
constexpr Rgb kBlack{0, 0, 0}, kModel{220, 30, 30}, kParticle{30, 220, 30}, kBar{30, 30, 220}, kMenu{200, 200, 30};

// Corners are in pixels and in ring order, since edge_distance() and inside() join corner i to
// corner i + 1 and the last back to the first.
struct Poly {
  std::array<std::array<double, 2>, 4> px;
  Rgb colour;
};

std::array<D3, 4> square(double h) { return {D3{-h, -h, 0}, D3{h, -h, 0}, D3{h, h, 0}, D3{-h, h, 0}}; }

Poly project(const M4& clipFromModel, const std::array<D3, 4>& corners, Rgb colour, uint32_t w, uint32_t h) {
  Poly p{{}, colour};
  for (int i = 0; i < 4; ++i) {
    const D3 c = corners[i];
    double clip[4];
    for (int r = 0; r < 4; ++r)
      clip[r] = clipFromModel[r][0] * c.x + clipFromModel[r][1] * c.y + clipFromModel[r][2] * c.z + clipFromModel[r][3];
    // Divides by w, then maps -1..1 to the picture with y flipped, because clip y points up and
    // pixel rows run down: (-1, 1) lands on pixel corner (0, 0). There is no clipping, so the
    // corners must lie in front of the eye.
    p.px[i] = {(clip[0] / clip[3] + 1.0) * 0.5 * w, (1.0 - clip[1] / clip[3]) * 0.5 * h};
  }
  return p;
}

// The picture at fraction f between scenes a and b, as the planner means it.
std::vector<Poly> reference(const Scene& a, const Scene& b, double f, uint32_t w, uint32_t h) {
  const M4 v0 = view_of(a), v1 = view_of(b);
  // Row 1 of a view matrix is the camera's up axis in world space.
  const D3 up0{v0[1][0], v0[1][1], v0[1][2]}, up1{v1[1][0], v1[1][1], v1[1][2]};
  // The eye is blended along the chord, not along the circle. Half way through a 10 degree turn it
  // stands 10 * cos(5), about 9.96, from the interest.
  const M4 blendedView = view_of(lerp(eye_of(a), eye_of(b), f), kInterest, unit(lerp(up0, up1, f)));
  // Takes a point already in the new step's view back to the world and into the blended view. At f
  // = 1 the two views cancel and the plain projection is left, which is why the reference at 1 can
  // be held against the step as drawn.
  const M4 aimed = mul(perspective(), mul(blendedView, rigid_inverse(v1)));
  std::vector<Poly> polys;
  // Both placements are seen through the new camera v1, so their blend holds the model's own
  // motion and nothing of the camera's; the camera's part comes from aimed.
  const M4 from = mul(v1, place(a.modelAt, a.modelDegrees)), to = mul(v1, place(b.modelAt, b.modelDegrees));
  polys.push_back(project(mul(aimed, blend_axes(from, to, f)), square(1.0), kModel, w, h));
  const double half = a.particleHalf + (b.particleHalf - a.particleHalf) * f;
  polys.push_back(project(mul(aimed, mul(v1, place(kParticleAt, 0))), square(half), kParticle, w, h));
  if (b.bar) {
    // Scales the new bar about its left edge instead of drawing another one. Between 30 and 45 at
    // f = 0.5 the value is 37.5, k is 0.8333 and the right edge falls at -0.15, the same as
    // kBarLeft + 0.02 * 37.5. The new value must not be 0, as it is the divisor.
    const double k = (a.barValue + (b.barValue - a.barValue) * f) / b.barValue;
    const double right = kBarLeft + kBarUnit * b.barValue;
    const std::array<D3, 4> corners = {D3{kBarLeft, kBarBottom, 0}, D3{k * right + kBarLeft * (1 - k), kBarBottom, 0},
                                       D3{k * right + kBarLeft * (1 - k), kBarTop, 0}, D3{kBarLeft, kBarTop, 0}};
    polys.push_back(project(identity4(), corners, kBar, w, h));
  }
  return polys;
}

double edge_distance(const Poly& p, double x, double y) {
  double best = 1e30;
  for (int i = 0; i < 4; ++i) {
    const auto& a = p.px[i];
    const auto& b = p.px[(i + 1) % 4];
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    // Position of the nearest point along the edge, held to 0..1 so that beyond a corner the
    // distance is measured to the corner and not to the endless line. Corners that coincide would
    // divide by zero.
    const double t = std::clamp(((x - a[0]) * dx + (y - a[1]) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    best = std::min(best, std::hypot(x - (a[0] + t * dx), y - (a[1] + t * dy)));
  }
  return best;
}

// A point is inside a convex polygon when it lies on the same side of its four edges. Either
// winding is accepted, which matters because the y flip in project() reverses the winding of
// square(). Points exactly on an edge are no concern, as compare() skips them.
bool inside(const Poly& p, double x, double y) {
  int sign = 0;
  for (int i = 0; i < 4; ++i) {
    const auto& a = p.px[i];
    const auto& b = p.px[(i + 1) % 4];
    const double c = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
    const int s = c > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  return true;
}

struct Compared {
  size_t pixels = 0, mismatches = 0;
  std::array<size_t, 4> byColour{};  // black, model, particle, bar
  std::string first;
};

Compared compare(const gx_gpu::Picture& picture, const std::vector<Poly>& polys) {
  Compared c;
  for (uint32_t y = 0; y < picture.height; ++y) {
    for (uint32_t x = 0; x < picture.width; ++x) {
      const double cx = x + 0.5, cy = y + 0.5;
      bool nearEdge = false;
      Rgb want = kBlack;
      size_t which = 0;
      for (size_t i = 0; i < polys.size(); ++i) {
        // Whether a pixel touching an edge is filled depends on rounding in the rasterizer, so
        // pixels whose centre is within one pixel of an edge are left out. The rest must match
        // exactly, without tolerance.
        if (edge_distance(polys[i], cx, cy) <= 1.0) nearEdge = true;
        // A later polygon replaces an earlier one, so the list must be in the order the pieces are
        // drawn. Index 0 stays the background, hence i + 1.
        if (inside(polys[i], cx, cy)) want = polys[i].colour, which = i + 1;
      }
      if (nearEdge) continue;
      ++c.pixels;
      ++c.byColour[std::min<size_t>(which, 3)];
      const uint8_t* p = picture.at(x, y);
      if (Rgb{p[0], p[1], p[2]} == want) continue;
      // Mismatches are counted in full, but just the first is put into words, to keep a failure
      // message short.
      if (c.mismatches++ == 0) {
        c.first = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(p[0]) + " " +
                  std::to_string(p[1]) + " " + std::to_string(p[2]) + ", the reference " + std::to_string(want.r) +
                  " " + std::to_string(want.g) + " " + std::to_string(want.b);
      }
    }
  }
  return c;
}

void load(const M4& m, u32 slot) {
  Mtx pos, nrm;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      pos[r][c] = static_cast<f32>(m[r][c]);
      // The normal matrix takes the rotation and leaves its fourth column 0. Reusing the rotation
      // unchanged is right because these matrices carry no scale.
      nrm[r][c] = c < 3 ? static_cast<f32>(m[r][c]) : 0.0f;
    }
  }
  GXLoadPosMtxImm(pos, slot);
  GXLoadNrmMtxImm(nrm, slot);
}

void quad(const std::array<D3, 4>& corners, Rgb colour) {
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  for (const D3& c : corners) {
    // Position then colour, matching the vertex layout that begin() sets for GX_VTXFMT0.
    GXPosition3f32(static_cast<f32>(c.x), static_cast<f32>(c.y), static_cast<f32>(c.z));
    GXColor4u8(colour.r, colour.g, colour.b, 255);
  }
  GXEnd();
}

void set_projection(const M4& p, GXProjectionType type) {
  Mtx44 m;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) m[r][c] = static_cast<f32>(p[r][c]);
  }
  GXSetProjection(m, type);
}

// A test records steps with step() or with begin(), its own tags, end() and plan(), then asks
// picture_at() for pictures between the last two. Tests may read the planner's state directly
// because plan() waits for the render worker.
class SmoothPixels : public gx_gpu::GpuTest {
 protected:
  void SetUp() override {
    gx_gpu::GpuTest::SetUp();
    // The base class can skip the test. started_ then stays false, and TearDown() leaves alone
    // what was not started.
    if (IsSkipped()) return;
    gfx::initialize();
    fifo::init();
    GXInit(nullptr, 0);
    DoredoSetDrawsBlocking(true);
    DoredoSetViewportPolicy(DOREDO_VIEWPORT_NATIVE);
    GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    fifo::drain();
    sc::set_blend_device(nullptr);
    sc::reset_for_tests();
    gfx::set_keep_steps(true);
    started_ = true;
  }
  void TearDown() override {
    if (started_) {
      gfx::set_keep_steps(false);
      doredo::smooth::reset();
      // The fifo is shut down before gfx, the reverse of the order in SetUp().
      fifo::shutdown();
      gfx::shutdown();
      sc::reset_for_tests();
    }
    gx_gpu::GpuTest::TearDown();
  }

  void begin() {
    ASSERT_TRUE(gfx::begin_frame());
    fifo::begin_frame();
    // The size is taken per frame, since the reference must be projected to the same number of
    // pixels. Both are 0 until the first step has begun.
    w_ = frame_buffer().size.width;
    h_ = frame_buffer().size.height;
    gx_gpu::load_screen_space_state(w_, h_);
    GXSetNumTexGens(0);
    GXSetNumChans(1);
    // No lighting and no texture: the vertex colour reaches the pixel unchanged, which lets
    // compare() ask for exact equality.
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  }
  // The recorded GX commands are drained before the frame is finished, so that its draws are part
  // of it, and synchronize() waits before the per-frame state is closed.
  void end() {
    fifo::drain();
    gfx::finish();
    gfx::end_frame(gx_gpu::submit);
    gfx::synchronize();
    fifo::end_frame();
    doredo::gx::texture::end_frame();
  }
  // The first step of a scene passes history as false, having nothing before it to blend from.
  // Waiting here is what lets the caller read the plan on return.
  void plan(bool history, uint32_t retrace) {
    gfx::render_worker::enqueue_work([=] { gfx::plan_kept_step(history, retrace); });
    gfx::render_worker::synchronize();
  }

  // One step of the scene, as the game tags it.
  void step(const Scene& s, bool history, uint32_t retrace) {
    begin();
    const M4 view = view_of(s);
    set_projection(perspective(), GX_PERSPECTIVE);
    f32 v[12];
    // Twelve floats, row by row, for the upper three rows: entry 7 is row 1, column 3, the y
    // translation.
    for (int e = 0; e < 12; ++e) v[e] = static_cast<f32>(view[e / 4][e % 4]);
    const f32 interest[3] = {0, 0, 0};
    GXVaskSmoothCamera(1, 0, v, interest);
    GXSetCurrentMtx(GX_PNMTX0);
    // The tag comes before the matrix load and the quad it describes, and the call with zeros
    // after them ends it before the particle is tagged.
    GXVaskSmoothModel(0x100, 0x200, 0x300, 1);
    load(mul(view, place(s.modelAt, s.modelDegrees)), GX_PNMTX0);
    quad(square(1.0), kModel);
    GXVaskSmoothModel(0x100, 0, 0, 0);
    GXVaskSmoothParticle(0x400, 7, s.life);
    load(mul(view, place(kParticleAt, 0)), GX_PNMTX0);
    quad(square(s.particleHalf), kParticle);
    GXVaskSmoothParticle(0, 0, 0);
    if (s.bar) {
      set_projection(identity4(), GX_ORTHOGRAPHIC);
      load(identity4(), GX_PNMTX0);
      // The value travels as the bit pattern of a float, because the parameter is an integer.
      GXVaskSmooth2D(0x100, 0, 9, std::bit_cast<u32>(static_cast<f32>(s.barValue)));
      const double right = kBarLeft + kBarUnit * s.barValue;
      quad({D3{kBarLeft, kBarBottom, 0}, D3{right, kBarBottom, 0}, D3{right, kBarTop, 0}, D3{kBarLeft, kBarTop, 0}},
           kBar);
      GXVaskSmooth2D(0, 0, 0, 0);
    }
    end();
    plan(history, retrace);
  }

  // Runs `work` on the render worker with a new encoder, then submits the encoder.
  uint32_t on_worker(const std::function<uint32_t(const wgpu::CommandEncoder&)>& work) {
    uint32_t result = 0;
    // The lambda captures locals by reference, which holds because synchronize() below returns
    // after the job is done.
    gfx::render_worker::enqueue_work([&] {
      wgpu::CommandEncoder encoder =
          wgpu::CommandEncoder::Acquire(api().wgpuDeviceCreateCommandEncoder(device().Get(), nullptr));
      result = work(encoder);
      gx_gpu::submit(encoder, {});
    });
    gfx::render_worker::synchronize();
    return result;
  }
  // Draws into the frame buffer that held the step, so a test that needs the step as drawn must
  // read it before its first call here. moved receives the number of pieces re-aimed or blended.
  gx_gpu::Picture picture_at(float fraction, uint32_t* moved = nullptr) {
    uint32_t reaimed = 0;
    bool drew = false;
    on_worker(
        [&](const wgpu::CommandEncoder& e) { return gfx::encode_kept_step_blended(e, fraction, reaimed, true, drew); });
    EXPECT_TRUE(drew);
    if (moved != nullptr) *moved = reaimed;
    return gx_gpu::read_frame_buffer();
  }

  uint32_t w_ = 0, h_ = 0;
  bool started_ = false;
};

TEST_F(SmoothPixels, InBetweenPicturesMatchTheBlendedReference) {
  Scene a, b;
  // A turn of 10 degrees stays below a camera cut, as the check for Cut::None confirms.
  b.cameraDegrees = 10;
  b.modelAt = {-2.5, 1.3, 0};
  b.modelDegrees = 20;
  b.barValue = 45;
  b.particleHalf = 0.8;
  b.life = 99;
  step(a, false, 10);
  step(b, true, 11);
  ASSERT_EQ(sc::state().plan.size(), 1u);
  ASSERT_EQ(sc::state().plan[0].cut, sc::Cut::None);
  const gx_gpu::Picture kept = gx_gpu::read_frame_buffer();
  ASSERT_FALSE(kept.rgba.empty());
  // The reference at 1 is the step as drawn: the reference's mapping is the device's.
  const Compared own = compare(kept, reference(a, b, 1.0, w_, h_));
  EXPECT_EQ(own.mismatches, 0u) << own.first;

  for (float f : {0.25f, 0.5f, 0.75f}) {
    SCOPED_TRACE(f);
    uint32_t moved = 0;
    const gx_gpu::Picture got = picture_at(f, &moved);
    EXPECT_EQ(moved, 4u) << "the model, the particle's block and vertices, and the bar";
    const Compared c = compare(got, reference(a, b, f, w_, h_));
    EXPECT_EQ(c.mismatches, 0u) << c.first << " (of " << c.pixels << " pixels)";
    // Without a floor for each colour, a piece that was missing or hidden could leave the
    // comparison passing on background alone.
    for (size_t k = 0; k < 4; ++k) EXPECT_GT(c.byColour[k], 200u) << "colour " << k << " is really compared";
    EXPECT_NE(got.rgba, kept.rgba);
  }
  // Asked for after the blends, so it also shows that they left the kept step itself unchanged.
  const gx_gpu::Picture atOne = picture_at(1.0f);
  EXPECT_TRUE(atOne.rgba == kept.rgba) << "fraction 1 is the kept step itself";
  DoredoSmoothStats stats{};
  doredo::present::register_smoothing_hooks();
  doredo_smooth_get_stats(&stats);
  // Three blocks, the model's, the particle's and the bar's, in each of three in-between pictures
  // make 9.
  EXPECT_GE(stats.reaimedBlocks, 9u);
  EXPECT_EQ(stats.cornerParticles, 1u);
  EXPECT_EQ(stats.p2Blended, 1u);
}

TEST_F(SmoothPixels, ACameraCutShowsTheKeptStepAtEveryFraction) {
  doredo::present::register_smoothing_hooks();
  DoredoSmoothCut before{};
  // The sequence number may already have advanced, so the test asks for one more than before and
  // not for a fixed value.
  doredo_smooth_last_cut(&before);
  Scene a, b;
  b.cameraDegrees = 90;
  // The model and the particle change a little as well, so an unchanged picture shows that their
  // own motion is held back too, not just the camera's.
  b.modelAt = {-2.8, 1, 0};
  b.particleHalf = 0.5;
  a.bar = b.bar = false;
  step(a, false, 20);
  step(b, true, 21);
  const gx_gpu::Picture kept = gx_gpu::read_frame_buffer();
  for (float f : {0.25f, 0.5f, 0.75f}) {
    SCOPED_TRACE(f);
    // Starts at a value that cannot be right, so that the 0 below must have been written by the
    // call.
    uint32_t moved = 99;
    EXPECT_TRUE(picture_at(f, &moved).rgba == kept.rgba);
    EXPECT_EQ(moved, 0u);
  }
  DoredoSmoothCut cut{};
  doredo_smooth_last_cut(&cut);
  EXPECT_EQ(cut.reason, DOREDO_SMOOTH_CUT_ROTATION);
  EXPECT_NEAR(cut.degrees, 90.0f, 1e-3);
  EXPECT_EQ(cut.sequence, before.sequence + 1);
  EXPECT_EQ(cut.retrace, 21u);
}

TEST_F(SmoothPixels, ATwoStepMenuModelStandsHalfWayAtOne) {
  doredo::present::register_smoothing_hooks();
  const M4 view = view_of(D3{0, 0, 10}, kInterest, {0, 1, 0});
  auto menu_step = [&](D3 at, bool history, uint32_t retrace) {
    begin();
    set_projection(perspective(), GX_PERSPECTIVE);
    f32 v[12];
    for (int e = 0; e < 12; ++e) v[e] = static_cast<f32>(view[e / 4][e % 4]);
    GXVaskSmoothCamera(5, 1, v, nullptr);  // a menu's own pass
    GXSetCurrentMtx(GX_PNMTX0);
    GXVaskSmoothModel(0x700, 0x701, 0x702, 1);
    load(mul(view, place(at, 0)), GX_PNMTX0);
    quad(square(1.0), kMenu);
    GXVaskSmoothModel(0x700, 0, 0, 0);
    end();
    plan(history, retrace);
  };
  // Three steps are needed: the model holds still from the first to the second and jumps in the
  // third, which marks it as changing every second step.
  menu_step({-2, 0, 0}, false, 30);
  menu_step({-2, 0, 0}, true, 31);
  menu_step({2, 0, 0}, true, 32);
  EXPECT_TRUE(sc::two_step_at_one());
  DoredoSmoothStats stats{};
  doredo_smooth_get_stats(&stats);
  EXPECT_EQ(stats.twoStepModels, 1u);
  uint32_t moved = 0;
  const gx_gpu::Picture half = picture_at(1.0f, &moved);
  EXPECT_EQ(moved, 1u);
  // The jump runs from -2 to 2, and at fraction 1 half of it is done, so the quad stands at x = 0.
  const Poly want = project(mul(perspective(), mul(view, place({0, 0, 0}, 0))), square(1.0), kMenu, w_, h_);
  const Compared c = compare(half, {want});
  EXPECT_EQ(c.mismatches, 0u) << c.first;
  EXPECT_GT(c.byColour[1], 500u);
}

TEST_F(SmoothPixels, AVertexPieceOfOddLengthIsWrittenWithoutADeviceError) {
  // A 2D piece drawn by its vertices: two 16-bit positions and three colour bytes each, a
  // triangle of 21 bytes.
  auto piece_step = [&](s16 dx, bool history, uint32_t retrace) {
    begin();
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    // Eight fraction bits, so a stored 200 means 200 / 256 = 0.78125.
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XY, GX_S16, 8);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR0, GX_CLR_RGB, GX_RGB8, 0);
    // The top bit of the kind marks a piece that is blended by its vertices.
    GXVaskSmooth2D(0x80010005, 0, 3, 0);
    GXBegin(GX_TRIANGLES, GX_VTXFMT1, 3);
    for (auto [x, y] : {std::pair<s16, s16>{-200, -200}, {0, 200}, {200, -200}}) {
      GXPosition2s16(static_cast<s16>(x + dx), y);
      GXColor3u8(kBar.r, kBar.g, kBar.b);
    }
    GXEnd();
    GXVaskSmooth2D(0, 0, 0, 0);
    end();
    plan(history, retrace);
  };
  piece_step(0, false, 40);
  piece_step(40, true, 41);
  ASSERT_EQ(sc::state().vtx2d.size(), 1u);
  gx_gpu::ErrorScope scope;
  uint32_t moved = 0;
  const gx_gpu::Picture got = picture_at(0.5f, &moved);
  const std::vector<std::string> errors = scope.finish();
  // The message is evaluated on failure alone, when the list has an entry for front() to return.
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(moved, 1u);
  ASSERT_EQ(sc::patch().vmap.size(), 1u);
  // WebGPU writes buffers in multiples of four bytes, so the 21 bytes are padded to 24.
  EXPECT_EQ(sc::patch().vbytes.size(), 24u);
  // Half way: each vertex moved 20 of its 256ths.
  EXPECT_EQ(sc::read_component(sc::patch().vbytes.data(), 3, 8), -180.0 / 256.0);
  EXPECT_EQ(got.width, w_);
}

}  // namespace
}  // namespace smooth_pixels_gpu_test
