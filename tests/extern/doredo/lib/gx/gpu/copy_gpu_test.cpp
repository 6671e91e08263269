// Frame-buffer copies on the device, end to end: a picture drawn through GX is copied with
// GXCopyTex in each copy format, drawn back 1:1 from the destination address, and every
// pixel compared with the copy formats' table computed here from the source pixels. Also
// copies with partial and whole clears, the copy cache's reuse, and offscreen passes and
// snapshots, through the FIFO, the frame core and Dawn on the CPU Vulkan driver. And the
// readback of those copies and of frame-buffer points: the console bytes a copy reads back
// as are compared with an encoder of the console's tiled layouts written here, and decoded
// again into the copied picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <fmt/format.h>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "doredo/doredo.h"
#include "doredo/gfx/frame.hpp"
#include "doredo/gfx/readback.hpp"
#include "doredo/gfx/recording.hpp"
#include "doredo/gfx/smoothing.hpp"
#include "doredo/gfx/render_worker.hpp"
#include "doredo/gfx/tex_copy_conv.hpp"
#include "doredo/gx/fifo.hpp"
#include "doredo/gx/gx.hpp"
#include "doredo/gx/pipeline.hpp"
#include "doredo/gx/texture.hpp"
#include "doredo/gx/texture_keys.hpp"
#include "doredo/gx/viewport.hpp"
#include "doredo/gfx/texture.hpp"
#include "doredo/gfx/texture_convert.hpp"
#include "doredo/gx/readback.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "fakes/texture_replacement_fake.hpp"
#include "gx_gpu_support.hpp"
#include "pelorin/gx.h"
#include "support/gpu_wait.h"

namespace {

namespace gfx = doredo::gfx;
namespace fifo = doredo::gx::fifo;
namespace tex = doredo::gx::texture;

// The test's own buffers stand where the game's textures lie: the cache reads them once
// they are known as texture memory, as console memory is.
template <typename Bytes>
const uint8_t* texels_of(const Bytes& b) {
  // Registering and handing out the pointer in one step lets a call site pass the result straight
  // to a GX init call. The length is b.size(), which counts elements, so it is a byte length only
  // for containers of one-byte elements such as the vectors used here.
  tex::add_source_region(b.data(), b.size());
  return b.data();
}
using namespace doredo::webgpu;

using gx_gpu::Picture;
using gx_gpu::read_frame_buffer;
using gx_gpu::read_texture;
using gx_gpu::submit;

// The console's tiled RGBA8 layout: 4x4 tiles of 64 bytes, the alpha-red pairs of the 16
// texels, then their green-blue pairs.
std::vector<uint8_t> encode_rgba8(const std::vector<uint8_t>& rgba, uint32_t w, uint32_t h) {
  // Sizes round up to whole tiles. For the 32x16 source picture this is 8 x 4 tiles of 64 bytes,
  // 2048 bytes, which is exactly the size of sSource.
  const uint32_t tilesX = (w + 3) / 4, tilesY = (h + 3) / 4;
  std::vector<uint8_t> out(size_t{tilesX} * tilesY * 64, 0);
  for (uint32_t ty = 0; ty < tilesY; ++ty) {
    for (uint32_t tx = 0; tx < tilesX; ++tx) {
      uint8_t* tile = &out[(size_t{ty} * tilesX + tx) * 64];
      for (uint32_t i = 0; i < 16; ++i) {
        const uint32_t x = tx * 4 + i % 4, y = ty * 4 + i / 4;
        // Texels of a tile that lie past the picture's right or bottom edge keep the zero the
        // buffer was filled with.
        if (x >= w || y >= h) continue;
        const uint8_t* p = &rgba[(size_t{y} * w + x) * 4];
        // Texel 5 of a tile (column 1, row 1) has its alpha at byte 10, red at 11, green at 42 and
        // blue at 43.
        tile[2 * i] = p[3], tile[2 * i + 1] = p[0];
        tile[32 + 2 * i] = p[1], tile[32 + 2 * i + 1] = p[2];
      }
    }
  }
  return out;
}

// What a copy of the source pixel `c` (bytes) holds in each channel, by the copy formats'
// table; `edge` marks a 4-bit quantisation that lies on a step and may land on either side.
struct Want {
  // Values run from 0 to 1 in the order r, g, b, a, as the copy is seen when sampled as a texture,
  // not as it would lie packed in console memory.
  double v[4];
  bool edge[4];
};

double unorm(uint8_t b) { return b / 255.0; }

// The table works on the colour read back from the frame buffer. With opaqueAlpha the source's own
// alpha byte is ignored and 1.0 stands in for it, as a frame buffer without alpha gives.
Want want_color(uint32_t fmt, const uint8_t* px, bool opaqueAlpha) {
  const double r = unorm(px[0]), g = unorm(px[1]), b = unorm(px[2]);
  const double a = opaqueAlpha ? 1.0 : unorm(px[3]);
  // Intensity is a weighted sum with an offset, so it covers less than the full range: black gives
  // 16, and white gives 0.859 * 255 + 16, about 235.
  const double I = 0.257 * r + 0.504 * g + 0.098 * b + 16.0 / 255.0;
  Want w{};
  // The cut to four bits takes the floor of sixteenths and spreads it over fifteenths: byte 100 is
  // 6.27 sixteenths, so 6 / 15, which is byte 102. An input of exactly 1.0 gives 16 / 15 with the
  // edge flag set, and near() then accepts 255 through its wider tolerance.
  const auto q4 = [](double v, bool& edge) {
    const double s = v * 16.0;
    edge = std::abs(s - std::round(s)) < 0.01;
    return std::floor(s) / 15.0;
  };
  auto all = [&](double v) { w.v[0] = w.v[1] = w.v[2] = w.v[3] = v; };
  // One source value fills the four channels, so a single edge flag holds for them all.
  auto all_q = [&](double v) {
    bool e = false;
    all(q4(v, e));
    w.edge[0] = w.edge[1] = w.edge[2] = w.edge[3] = e;
  };
  // Colour and alpha are quantised apart and carry flags of their own: one may lie on a step while
  // the other does not.
  auto rgb_q_a_q = [&](double c, double al) {
    bool e = false, ea = false;
    const double qc = q4(c, e);
    w.v[0] = w.v[1] = w.v[2] = qc;
    w.edge[0] = w.edge[1] = w.edge[2] = e;
    w.v[3] = q4(al, ea);
    w.edge[3] = ea;
  };
  auto three_one = [&](double c, double d) { w.v[0] = w.v[1] = w.v[2] = c, w.v[3] = d; };
  switch (fmt) {
    case GX_TF_I4: all_q(I); break;
    case GX_TF_I8: all(I); break;
    case GX_TF_IA4: rgb_q_a_q(I, a); break;
    case GX_TF_IA8: three_one(I, a); break;
    // The colour is expected at full precision, not cut to five or six bits: near() allows one
    // byte step, so a copy texture reduced to the console's bit depth would fail here. Only the
    // missing alpha shows, as 1.0.
    case GX_TF_RGB565: w.v[0] = r, w.v[1] = g, w.v[2] = b, w.v[3] = 1.0; break;
    case GX_CTF_R4: all_q(r); break;
    case GX_CTF_RA4: rgb_q_a_q(r, a); break;
    case GX_CTF_RA8: three_one(r, a); break;
    case GX_CTF_A8: all(a); break;
    case GX_CTF_R8: all(r); break;
    case GX_CTF_G8: all(g); break;
    case GX_CTF_B8: all(b); break;
    case GX_CTF_RG8: three_one(r, g); break;
    case GX_CTF_GB8: three_one(g, b); break;
    default: w.v[0] = r, w.v[1] = g, w.v[2] = b, w.v[3] = a; break;  // copied as it is
  }
  return w;
}

// The normal tolerance is one byte step, with 1e-6 on top for rounding in the doubles. With edge
// set it grows by one 4-bit step, 17 byte steps, to 18 in all.
bool near(int got, double want, bool edge) {
  const double g = got / 255.0;
  if (std::abs(g - want) <= 1.0 / 255.0 + 1e-6) return true;
  // A value on a 4-bit step may fall to either side on the device.
  return edge && std::abs(g - want) <= 1.0 / 15.0 + 1.0 / 255.0 + 1e-6;
}

// Each row is one copy destination, and the tests find a copy again in g_gxState.copyTextures by
// the row's address. GX wants texture addresses aligned to 32 bytes; 1024 is a multiple of 32, so
// the alignment of the array holds for each row too.
alignas(32) uint8_t sDest[16][1024];
// Holds the tiled bytes of the source picture. Its size has to follow kW and kH, since
// draw_source() copies the whole encoded picture into it.
alignas(32) uint8_t sSource[32 * 16 * 4];

// Runs a test as frames: begin() opens one and sets a known GX state, the test draws and copies,
// and end() drains the FIFO, submits the frame and returns its pixels. GX calls wait in the FIFO
// until it is drained, so a test that looks at g_gxState or at the recording in the middle of a
// frame calls fifo::drain() first.
class CopyGpuTest : public gx_gpu::GpuTest {
 protected:
  void SetUp() override {
    gx_gpu::GpuTest::SetUp();
    // A skip in the base class leaves nothing started. GoogleTest still runs TearDown() after a
    // skipped SetUp(), so started_ stays false to keep it from shutting down what never came up.
    if (IsSkipped()) return;
    // Where the game's textures and copies lie.
    tex::add_source_region(sDest, sizeof sDest);
    tex::add_source_region(sSource, sizeof sSource);
    // The frame core comes up before the FIFO, and TearDown() takes them down in the opposite
    // order.
    gfx::initialize();
    replacement_fake::reset();
    fifo::init();
    GXInit(nullptr, 0);
    DoredoSetDrawsBlocking(true);
    DoredoSetViewportPolicy(DOREDO_VIEWPORT_NATIVE);
    // Opaque black and console Z 0xFFFFFF. The drain puts this state in force before the first
    // begin(), so a test need not set it for its first frame.
    GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    fifo::drain();
    started_ = true;
  }
  void TearDown() override {
    if (started_) {
      fifo::shutdown();
      gfx::shutdown();
      replacement_fake::reset();
    }
    gx_gpu::GpuTest::TearDown();
  }

  // A failed ASSERT here returns from this helper only, not from the test that called it. The size
  // is read anew on each call because a test may have resized the frame buffer, and quad()
  // computes its corners from it.
  void begin() {
    ASSERT_TRUE(gfx::begin_frame());
    fifo::begin_frame();
    width_ = frame_buffer().size.width;
    height_ = frame_buffer().size.height;
    gx_gpu::load_screen_space_state(width_, height_);
    // With no colour channels the vertices need only a position and a texture coordinate, and the
    // TEV stage takes GX_COLOR_NULL as its raster colour.
    GXSetNumChans(0);
    GXSetNumTexGens(1);
    // The identity matrix hands the vertex's coordinates on unchanged, so the 0..1 range quad()
    // writes is what the texture is sampled with.
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    colour_pass();
  }
  // The order matters: the FIFO is drained first so that commands still waiting in it reach the
  // frame being recorded, then the recording is finished and submitted, and the frame buffer is
  // read after the synchronisation. The FIFO and the texture cache end their frames here too, so a
  // test that skips end() leaves them behind the frame core.
  Picture end() {
    fifo::drain();
    gfx::finish();
    gfx::end_frame(submit);
    gfx::synchronize();
    fifo::end_frame();
    tex::end_frame();
    return read_frame_buffer();
  }

  // A TEV stage gives d plus a blend of a and b by c. With those three at zero and no bias or
  // scale the result is d, so the texel's colour and alpha come out untouched.
  void colour_pass() {
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  }
  // Shows the texture's alpha as grey, which lets a test read a copy's alpha from the frame
  // buffer's colour. Only the colour input changes, so a call to colour_pass() brings the normal
  // state back.
  void alpha_pass() { GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXA); }

  // A quad covering pixels [x, x + w) x [y, y + h) at depth z, texture coordinates 0..1.
  void quad(uint32_t x, uint32_t y, uint32_t w, uint32_t h, float z = 0.0f) {
    // Pixel edges map to clip space from -1 to 1: on a width of 640, pixel 0 gives -1 and pixel
    // 320 gives 0. Vertically the sign turns, as rows count downwards from the top. A quad as
    // large as its texture therefore puts each pixel's centre on a texel's centre.
    auto cx = [&](uint32_t px) { return 2.0f * static_cast<float>(px) / static_cast<float>(width_) - 1.0f; };
    auto cy = [&](uint32_t py) { return 1.0f - 2.0f * static_cast<float>(py) / static_cast<float>(height_); };
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition3f32(cx(x), cy(y), z), GXTexCoord2f32(0, 0);
    GXPosition3f32(cx(x + w), cy(y), z), GXTexCoord2f32(1, 0);
    GXPosition3f32(cx(x + w), cy(y + h), z), GXTexCoord2f32(1, 1);
    GXPosition3f32(cx(x), cy(y + h), z), GXTexCoord2f32(0, 1);
    GXEnd();
  }

  // Data may be plain texture memory or the destination of a copy. In the second case the copy
  // texture is what gets drawn, which is why the tests pass GX_TF_RGBA8 for copies made in other
  // formats. Nearest filtering, clamping and no mipmaps keep a 1:1 draw exact.
  void load(GXTexObj& obj, const void* data, uint32_t w, uint32_t h, GXTexFmt format) {
    GXInitTexObj(&obj, const_cast<void*>(data), static_cast<u16>(w), static_cast<u16>(h), format, GX_CLAMP, GX_CLAMP,
                 GX_FALSE);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
  }

  // The source picture: colour and alpha ramps, drawn 1:1 at (0, 0).
  void draw_source() {
    std::vector<uint8_t> rgba(size_t{kW} * kH * 4);
    for (uint32_t y = 0; y < kH; ++y) {
      for (uint32_t x = 0; x < kW; ++x) {
        uint8_t* p = &rgba[(size_t{y} * kW + x) * 4];
        // The ramps are chosen to stay within a byte for 32x16: red runs from 3 to 251, green from
        // 5 to 245, blue from 255 down to 38 and alpha from 10 to 240. A wider picture would wrap.
        // Red is never 0, so tests can tell a drawn pixel from a cleared one, and several rely on
        // the first texel being red 3, green 5.
        p[0] = static_cast<uint8_t>(x * 8 + 3);
        p[1] = static_cast<uint8_t>(y * 16 + 5);
        p[2] = static_cast<uint8_t>(255 - x * 7);
        p[3] = static_cast<uint8_t>((x + y) * 5 + 10);
      }
    }
    const std::vector<uint8_t> tiled = encode_rgba8(rgba, kW, kH);
    std::memcpy(sSource, tiled.data(), tiled.size());
    GXTexObj obj;
    load(obj, sSource, kW, kH, GX_TF_RGBA8);
    quad(0, 0, kW, kH);
  }

  // Source and destination have the same size, so the copy does not scale. The coordinates are in
  // the console's frame-buffer units, which differ from pixels of the render target when a test
  // sets a smaller logical size. With clear set, the copied rectangle is filled afterwards with
  // the GXSetCopyClear values.
  void copy(const void* dest, uint32_t x, uint32_t y, uint32_t w, uint32_t h, GXTexFmt fmt, bool clear) {
    GXSetTexCopySrc(static_cast<u16>(x), static_cast<u16>(y), static_cast<u16>(w), static_cast<u16>(h));
    GXSetTexCopyDst(static_cast<u16>(w), static_cast<u16>(h), fmt, GX_FALSE);
    GXCopyTex(const_cast<void*>(dest), clear ? GX_TRUE : GX_FALSE);
  }

  // Both are multiples of 8, the largest tile side among the copy formats, so the picture fills
  // its tiles without padding in each layout.
  static constexpr uint32_t kW = 32, kH = 16;
  uint32_t width_ = 0, height_ = 0;
  bool started_ = false;
};

struct CopyFormat {
  const char* name;
  GXTexFmt fmt;
};
// Entry i is copied to sDest[i], and there are as many entries as sDest has rows, so a further
// format needs a further row. The names serve the failure messages.
constexpr CopyFormat kColorFormats[] = {
    {"I4", GX_TF_I4},         {"I8", GX_TF_I8},    {"IA4", GX_TF_IA4},     {"IA8", GX_TF_IA8},
    {"RGB565", GX_TF_RGB565}, {"R4", GX_CTF_R4},   {"RA4", GX_CTF_RA4},    {"RA8", GX_CTF_RA8},
    {"A8", GX_CTF_A8},        {"R8", GX_CTF_R8},   {"G8", GX_CTF_G8},      {"B8", GX_CTF_B8},
    {"RG8", GX_CTF_RG8},      {"GB8", GX_CTF_GB8}, {"RGBA8", GX_TF_RGBA8}, {"RGB5A3", GX_TF_RGB5A3},
};

// For each format the picture is copied once and drawn back twice, as colour and 20 rows below as
// alpha. The expected values start from the source pixels as the frame buffer shows them, so
// rounding in the source's own draw does not count against the copy.
TEST_F(CopyGpuTest, EveryColourCopyFormatDrawsBackAsItsTable) {
  // The second pixel format has no alpha in the frame buffer, so copies from it must hold alpha
  // 1.0 whatever alpha was drawn.
  for (const GXPixelFmt pixelFmt : {GX_PF_RGBA6_Z24, GX_PF_RGB8_Z24}) {
    SCOPED_TRACE(pixelFmt == GX_PF_RGBA6_Z24 ? "RGBA6 frame buffer" : "RGB8 frame buffer");
    begin();
    GXSetPixelFmt(pixelFmt, GX_ZC_LINEAR);
    GXSetColorUpdate(GX_TRUE);
    GXSetAlphaUpdate(GX_TRUE);
    draw_source();
    // The source's alpha, as the frame buffer holds it, drawn as grey beside it.
    alpha_pass();
    GXTexObj src;
    load(src, sSource, kW, kH, GX_TF_RGBA8);
    // Row 20 lies below the copied rectangle, which ends at row 16, so this second picture does
    // not get into the copies.
    quad(0, 20, kW, kH);
    colour_pass();
    constexpr size_t count = std::size(kColorFormats);
    // The copies are made before anything is drawn back, so they share one unchanged source.
    for (size_t i = 0; i < count; ++i) copy(sDest[i], 0, 0, kW, kH, kColorFormats[i].fmt, false);
    // Drawn back where the frame buffer keeps no alpha of its own.
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    std::vector<GXTexObj> objects(count);
    for (size_t i = 0; i < count; ++i) {
      // Eight formats to a row, 40 pixels apart, with the second row 80 lower. Format 9 lands at
      // (40, 140), its alpha at (40, 160). The last quads end at x 312 and y 176, so the frame
      // buffer has to be at least that large.
      const uint32_t x = static_cast<uint32_t>(i % 8) * 40, y = 60 + static_cast<uint32_t>(i / 8) * 80;
      load(objects[i], sDest[i], kW, kH, GX_TF_RGBA8);
      colour_pass();
      quad(x, y, kW, kH);
      alpha_pass();
      quad(x, y + 20, kW, kH);
    }
    colour_pass();
    const Picture px = end();
    ASSERT_FALSE(px.rgba.empty());
    const bool opaque = pixelFmt != GX_PF_RGBA6_Z24;
    for (size_t i = 0; i < count; ++i) {
      const uint32_t bx = static_cast<uint32_t>(i % 8) * 40, by = 60 + static_cast<uint32_t>(i / 8) * 80;
      int failures = 0;
      // Stops after about four failures for a format, so that one broken format does not bury the
      // others in messages.
      for (uint32_t y = 0; y < kH && failures < 4; ++y) {
        for (uint32_t x = 0; x < kW && failures < 4; ++x) {
          uint8_t source[4];
          std::memcpy(source, px.at(x, y), 3);
          // The alpha was drawn as grey, so its red channel holds the value.
          source[3] = px.at(x, y + 20)[0];
          const Want w = want_color(kColorFormats[i].fmt, source, opaque);
          const uint8_t* got = px.at(bx + x, by + y);
          const uint8_t* gotAlpha = px.at(bx + x, by + y + 20);
          for (int c = 0; c < 3; ++c) {
            if (!near(got[c], w.v[c], w.edge[c])) {
              ADD_FAILURE() << kColorFormats[i].name << " (" << x << ", " << y << ") channel " << c << ": "
                            << int{got[c]} << ", want " << w.v[c] * 255.0;
              ++failures;
            }
          }
          if (!near(gotAlpha[0], w.v[3], w.edge[3])) {
            ADD_FAILURE() << kColorFormats[i].name << " (" << x << ", " << y << ") alpha: " << int{gotAlpha[0]}
                          << ", want " << w.v[3] * 255.0;
            ++failures;
          }
        }
      }
    }
  }
}

// Depth cannot be compared through a draw of the depth buffer itself, so known Z values are put
// there by clears, copied in each depth format and the copies drawn as colour and as alpha.
TEST_F(CopyGpuTest, EveryDepthCopyFormatDrawsBackTheConsolesZ) {
  // Whether Z8 has a conversion stands for the device's support of depth copies as a whole.
  if (!gfx::tex_copy_conv::needs_conversion(GX_TF_Z8)) GTEST_SKIP() << "no depth copies without core features";
  struct DepthFormat {
    const char* name;
    GXTexFmt fmt;
  };
  constexpr DepthFormat formats[] = {{"Z4", GX_CTF_Z4},     {"Z8", GX_TF_Z8},   {"Z8M", GX_CTF_Z8M},
                                     {"Z8L", GX_CTF_Z8L},   {"Z16", GX_TF_Z16}, {"Z16L", GX_CTF_Z16L},
                                     {"Z24X8", GX_TF_Z24X8}};
  // A ramp of four bands, each cleared to its own console Z by a copy with clear.
  constexpr uint32_t bands[] = {0x000000, 0x123456, 0x89ABCD, 0xFFFFFF};
  begin();
  GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
  // Depth writes have to be on while the clears run, as GX leaves the depth alone in a copy's
  // clear when they are off.
  GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
  for (uint32_t i = 0; i < 4; ++i) {
    GXSetCopyClear(GXColor{0, 0, 0, 255}, bands[i]);
    // Only the clear is wanted here. The colour copy it brings along goes to the last row of
    // sDest, which the seven depth formats do not use.
    copy(sDest[15], i * 8, 0, 8, kH, GX_TF_RGBA8, true);
  }
  // The quads drawn below must not write over the depth bands.
  GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
  constexpr size_t count = std::size(formats);
  for (size_t i = 0; i < count; ++i) copy(sDest[i], 0, 0, kW, kH, formats[i].fmt, false);
  std::vector<GXTexObj> objects(count);
  for (size_t i = 0; i < count; ++i) {
    // Starts at 40 to stay clear of the bands, which take up columns 0 to 31.
    const uint32_t x = 40 + static_cast<uint32_t>(i) * 40;
    load(objects[i], sDest[i], kW, kH, GX_TF_RGBA8);
    colour_pass();
    quad(x, 0, kW, kH);
    alpha_pass();
    quad(x, 20, kW, kH);
  }
  colour_pass();
  const Picture px = end();
  ASSERT_FALSE(px.rgba.empty());
  for (size_t i = 0; i < count; ++i) {
    for (uint32_t band = 0; band < 4; ++band) {
      const uint32_t z = bands[band];
      // The three bytes of the 24-bit Z, highest first. For 0x123456, Z8 shows 0x12, Z8M 0x34, Z8L
      // 0x56, Z16 holds 0x12 as grey with 0x34 as alpha, and Z4 takes the top four bits: 1 / 15,
      // byte 17.
      const double b16 = ((z >> 16) & 0xFF) / 255.0, b8 = ((z >> 8) & 0xFF) / 255.0, b0 = (z & 0xFF) / 255.0;
      double w[4];
      switch (formats[i].fmt) {
        case GX_CTF_Z4: w[0] = w[1] = w[2] = w[3] = ((z >> 20) & 0xF) / 15.0; break;
        case GX_TF_Z8: w[0] = w[1] = w[2] = w[3] = b16; break;
        case GX_CTF_Z8M: w[0] = w[1] = w[2] = w[3] = b8; break;
        case GX_CTF_Z8L: w[0] = w[1] = w[2] = w[3] = b0; break;
        case GX_TF_Z16: w[0] = w[1] = w[2] = b16, w[3] = b8; break;
        case GX_CTF_Z16L: w[0] = w[1] = w[2] = b8, w[3] = b0; break;
        default: w[0] = b16, w[1] = b8, w[2] = b0, w[3] = 1.0; break;
      }
      // One pixel in the middle of each band is enough, as a band is a single value; three columns
      // in from its left edge no neighbour can bleed into it.
      const uint32_t x = 40 + static_cast<uint32_t>(i) * 40 + band * 8 + 3, y = 7;
      const uint8_t* got = px.at(x, y);
      for (int c = 0; c < 3; ++c) {
        EXPECT_TRUE(near(got[c], w[c], false)) << formats[i].name << " band " << band << " channel " << c << ": "
                                               << int{got[c]} << ", want " << w[c] * 255.0;
      }
      EXPECT_TRUE(near(px.at(x, y + 20)[0], w[3], false))
          << formats[i].name << " band " << band << " alpha: " << int{px.at(x, y + 20)[0]} << ", want " << w[3] * 255.0;
    }
  }
}

TEST_F(CopyGpuTest, AtTwiceTheLogicalSizeTheCopyTextureHasTheRenderResolution) {
  // The console's frame buffer is half the render target's size.
  doredo::gx::set_configured_fb_size_source([](uint32_t* w, uint32_t* h) {
    *w = frame_buffer().size.width / 2;
    *h = frame_buffer().size.height / 2;
  });
  DoredoSetViewportPolicy(DOREDO_VIEWPORT_FIT);
  begin();
  draw_source();
  const uint32_t w = width_ / 2, h = height_ / 2;
  // The rectangle is given in logical units and covers the whole logical frame buffer, so the
  // texture should take the render target's full size while the record keeps the logical one.
  copy(sDest[0], 0, 0, w, h, GX_TF_I8, false);
  end();
  // Taken back before the assertions: a failing ASSERT returns from the test, and the source would
  // stay set for the tests that follow.
  doredo::gx::set_configured_fb_size_source(nullptr);
  const doredo::gx::CopyTextureRef& record = doredo::gx::g_gxState.copyTextures.at(sDest[0]);
  ASSERT_NE(record.handle, nullptr);
  EXPECT_EQ(record.handle->size.width, width_);
  EXPECT_EQ(record.handle->size.height, height_);
  EXPECT_EQ(record.width, w);
  EXPECT_EQ(record.height, h);
}

TEST_F(CopyGpuTest, AWholeTargetCopyClearsInThePassAndOnePixelLessDrawsAClear) {
  for (const bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "whole target" : "one pixel less");
    // The first round leaves its own clear colour set. Resetting it and draining before begin()
    // lets the second frame start from black, which the check of the untouched last column needs.
    GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    fifo::drain();
    begin();
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    GXSetColorUpdate(GX_TRUE);
    GXSetAlphaUpdate(GX_TRUE);
    draw_source();
    GXSetCopyClear(GXColor{0x40, 0x80, 0xC0, 0xFF}, 0xFFFFFF);
    copy(sDest[0], 0, 0, whole ? width_ : width_ - 1, height_, GX_TF_RGBA8, true);
    const Picture px = end();
    ASSERT_FALSE(px.rgba.empty());
    // One draw of the picture, and one clear draw when the copy was not the whole target.
    EXPECT_EQ(doredo_get_stats()->drawCallCount, whole ? 1u : 2u);
    EXPECT_EQ(int{px.at(0, 0)[0]}, 0x40);
    EXPECT_EQ(int{px.at(0, 0)[2]}, 0xC0);
    // Outside the cleared rectangle the picture stays.
    if (!whole) EXPECT_EQ(int{px.at(width_ - 1, 0)[0]}, 0);
  }
}

// The draw log of frame smoothing tells of every copy that ends a pass: which pass, the
// copy texture, the rectangle and the clears.
std::mutex g_drawLogMutex;
// A free function is given as the sink, so the lines go to a global. The test empties it at its
// end, and the mutex guards it on both sides.
std::vector<std::string> g_drawLog;
void keep_draw_log_line(const char* line) {
  std::lock_guard lock(g_drawLogMutex);
  g_drawLog.emplace_back(line);
}

TEST_F(CopyGpuTest, TheDrawLogTellsOfACopyThatEndsAPass) {
  gfx::detail::set_draw_log_sink(&keep_draw_log_line);
  // The range from 0 to 0 covers just the stamp set on the next line, which is also the number the
  // expected line starts with.
  gfx::detail::set_draw_log_ranges({{0, 0}});
  gfx::vask_draw_log_stamp(0);
  begin();
  draw_source();
  copy(sDest[0], 3, 2, kW, kH, GX_TF_RGBA8, false);
  end();
  // The sink and the ranges are taken away before the lines are examined, so nothing more is added
  // and later tests do not log.
  gfx::detail::set_draw_log_sink(nullptr);
  gfx::detail::set_draw_log_ranges({});
  const void* texture = doredo::gx::g_gxState.copyTextures.at(sDest[0]).handle.get();
  ASSERT_NE(texture, nullptr);
  // The copy ends the frame's first pass, hence pass 0, and both clears read 0 because it was made
  // without clear. The texture is named by its address, so it has to be the one the GX state
  // recorded for sDest[0].
  const std::string expected = fmt::format(
      "EFB copy: ends pass 0 into texture {}, {}x{} at (3 2), clear colour 0 depth 0\n", fmt::ptr(texture), kW, kH);
  std::lock_guard lock(g_drawLogMutex);
  const auto line = std::find_if(g_drawLog.begin(), g_drawLog.end(),
                                 [](const std::string& l) { return l.find("EFB copy") != std::string::npos; });
  ASSERT_NE(line, g_drawLog.end()) << g_drawLog.size() << " lines, none of a copy";
  // rfind with position 0 matches only at the start of the line.
  EXPECT_EQ(line->rfind("[drawlog] after 0 ", 0), 0u) << *line;
  EXPECT_NE(line->find(": " + expected), std::string::npos) << *line;
  EXPECT_EQ(std::count_if(g_drawLog.begin(), g_drawLog.end(),
                          [](const std::string& l) { return l.find("EFB copy") != std::string::npos; }),
            1);
  g_drawLog.clear();
}

// The frame core's shutdown lets go of what the GX state binds: no texture of the device
// outlives it in a binding, and the renderer's shared objects are made anew at the next
// start.
TEST_F(CopyGpuTest, TheFrameCoresShutdownLetsGoOfTheTexturesTheGxStateBinds) {
  begin();
  draw_source();
  end();
  ASSERT_TRUE(doredo::gx::g_gxState.textures[0].ref);
  // A weak pointer watches the bound texture without keeping it alive. It expires only if the
  // shutdown has dropped the last owner, in the state or elsewhere.
  const std::weak_ptr<gfx::TextureRef> bound = doredo::gx::g_gxState.textures[0].ref;
  fifo::shutdown();
  gfx::shutdown();
  EXPECT_FALSE(doredo::gx::g_gxState.textures[0].ref);
  // The record of the loaded object has to go back to its empty values too: a stale id and format
  // could make the first load after a restart look like one already done.
  EXPECT_EQ(doredo::gx::g_gxState.loadedTextures[0].texObjId, 0u);
  EXPECT_EQ(doredo::gx::g_gxState.loadedTextures[0].mFormat, 0xFFFFFFFFu);
  EXPECT_TRUE(bound.expired());
  EXPECT_FALSE(doredo::gx::initialized());
  // Both are started again so that the test can draw, and so that TearDown(), whose started_ flag
  // is still set, finds something running to shut down.
  gfx::initialize();
  fifo::init();
  EXPECT_TRUE(doredo::gx::initialized());
  // A frame of the new start draws again.
  GXInit(nullptr, 0);
  DoredoSetDrawsBlocking(true);
  fifo::drain();
  begin();
  draw_source();
  const Picture px = end();
  ASSERT_FALSE(px.rgba.empty());
  // Red 3 is the first texel of the source picture, so the draw went through and not just the
  // clear.
  EXPECT_EQ(int{px.at(0, 0)[0]}, 3);
}

TEST_F(CopyGpuTest, TheFrameBufferIsKeptOverTwoFramesAndClearedAfterItIsMadeAnew) {
  begin();
  draw_source();
  // The request holds for the next frame only, which is why each round of the loop below makes it
  // again.
  doredo_keep_efb_next_frame();
  Picture px = end();
  const uint8_t drawn = px.at(5, 5)[0];
  ASSERT_NE(drawn, 0);
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    // The frames draw nothing, so the pixel, red 5 * 8 + 3 = 43, can come only from the first
    // frame.
    begin();
    doredo_keep_efb_next_frame();
    px = end();
    EXPECT_EQ(px.at(5, 5)[0], drawn);
  }
  const uint32_t generation = frame_buffer_generation();
  // The size stays as it was; the changed generation shows that the frame buffer is a new one even
  // so. The loop's last round asked for keeping once more, so the zero expected below comes from
  // the new buffer and not from a missing request.
  resize_swapchain(width_, height_, width_, height_, true);
  ASSERT_NE(frame_buffer_generation(), generation);
  begin();
  px = end();
  EXPECT_EQ(px.at(5, 5)[0], 0);
}

TEST_F(CopyGpuTest, AnOffscreenPassDrawsIntoItsTargetWhileTheEfbPassKeepsItsDraws) {
  begin();
  draw_source();
  // Brings the source's draw into the EFB pass before the gfx layer, which is called directly here
  // and not through the FIFO, changes to the offscreen pass.
  fifo::drain();
  ASSERT_TRUE(gfx::create_pass(64, 64));
  EXPECT_FALSE(gfx::create_pass(64, 64));  // no nesting
  GXTexObj obj;
  load(obj, sSource, kW, kH, GX_TF_RGBA8);
  GXSetViewport(0, 0, 64, 64, 0, 1);
  GXSetScissor(0, 0, 64, 64);
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  // The four corners share the texture coordinate (0, 0), so the whole target takes the colour of
  // the source's first texel.
  GXPosition3f32(-1, 1, 0), GXTexCoord2f32(0, 0);
  GXPosition3f32(1, 1, 0), GXTexCoord2f32(0, 0);
  GXPosition3f32(1, -1, 0), GXTexCoord2f32(0, 0);
  GXPosition3f32(-1, -1, 0), GXTexCoord2f32(0, 0);
  GXEnd();
  gfx::ResolvedTargets snap;
  ASSERT_TRUE(gfx::resolve_pass({true, true, false}, snap));
  EXPECT_EQ(snap.width, 64u);
  EXPECT_FALSE(gfx::is_offscreen());
  // Back in the EFB: a second picture beside the first.
  GXSetViewport(0, 0, static_cast<f32>(width_), static_cast<f32>(height_), 0, 1);
  GXSetScissor(0, 0, width_, height_);
  load(obj, sSource, kW, kH, GX_TF_RGBA8);
  quad(100, 0, kW, kH);
  const Picture px = end();
  ASSERT_FALSE(px.rgba.empty());
  EXPECT_EQ(int{px.at(0, 0)[0]}, 3);
  EXPECT_EQ(int{px.at(100, 0)[0]}, 3);
  // Green depends on the row, so this shows that the second picture has its texels in place and
  // not just a matching first colour.
  EXPECT_EQ(int{px.at(100 + 1, 1)[1]}, int{px.at(1, 1)[1]});
  // The offscreen target holds the first texel of the source everywhere it was drawn.
  const bool bgra = snap.colorFormat == WGPUTextureFormat_BGRA8Unorm;
  const std::vector<uint8_t> colour = read_texture(snap.colorTexture, 64, 64, bgra);
  ASSERT_FALSE(colour.empty());
  // Pixel (32, 32), the centre of the target: red 3 and green 5.
  EXPECT_EQ(int{colour[(32 * 64 + 32) * 4 + 0]}, 3);
  EXPECT_EQ(int{colour[(32 * 64 + 32) * 4 + 1]}, 5);
  // The depth snapshot: the offscreen depth clears to far (0 with reversed depth).
  if (snap.depthTexture) {
    const std::vector<uint8_t> depth = read_texture(snap.depthTexture, 64, 64, false);
    ASSERT_FALSE(depth.empty());
    float far = -1.0f;
    // The depth comes back as raw bytes; the first four are the float of texel (0, 0).
    std::memcpy(&far, &depth[0], 4);
    EXPECT_EQ(far, 0.0f);
  }
  // The pass has ended, but its target stays in the cache for reuse.
  EXPECT_EQ(gfx::detail::offscreen_cache_counts().entries, 1u);
}

// Two copies with one key share a texture; an 8-bit colour-index object read from the copy's
// address shows it through each palette, converted once per palette and revision.
TEST_F(CopyGpuTest, AC8ObjectOnACopyShowsBothPalettesAndConvertsOncePerRevision) {
  // Palettes of 256 RGB565 entries: A maps index i to red i, B to blue i.
  std::vector<uint8_t> paletteA(512), paletteB(512);
  for (uint32_t i = 0; i < 256; ++i) {
    // Shifting right by 3 gives the five bits a channel keeps. Index 200 becomes 25, so A holds
    // 0xC800 and B 0x0019, stored high byte first as the console reads them.
    const uint16_t a = static_cast<uint16_t>((i >> 3) << 11), b = static_cast<uint16_t>(i >> 3);
    paletteA[2 * i] = static_cast<uint8_t>(a >> 8), paletteA[2 * i + 1] = static_cast<uint8_t>(a);
    paletteB[2 * i] = static_cast<uint8_t>(b >> 8), paletteB[2 * i + 1] = static_cast<uint8_t>(b);
  }
  GXTlutObj tlutA, tlutB;
  GXInitTlutObj(&tlutA, texels_of(paletteA), GX_TL_RGB565, 256);
  GXInitTlutObj(&tlutB, texels_of(paletteB), GX_TL_RGB565, 256);
  // Counts in the packet being recorded, so it is of use only between begin() and end(), and after
  // a drain has turned the GX calls into draws.
  const auto conversions = [] {
    size_t n = 0;
    for (const auto& pass : gfx::detail::recording_packet()->renderPasses) n += pass.paletteConvs.size();
    return n;
  };
  const auto draw_indexed = [&](GXTlutObj& tlut, GXTlut slot, uint32_t x, uint32_t y) {
    GXLoadTlut(&tlut, slot);
    GXTexObj obj;
    GXInitTexObjCI(&obj, sDest[0], kW, kH, GX_TF_C8, GX_CLAMP, GX_CLAMP, GX_FALSE, slot);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    quad(x, y, kW, kH);
  };
  begin();
  GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
  draw_source();
  // R8 puts the red byte in the copy, which the C8 objects then use as the palette index. Red is 8
  // * x + 3, so each of the 32 columns picks its own five-bit step.
  copy(sDest[0], 0, 0, kW, kH, GX_CTF_R8, false);
  fifo::drain();
  // Taken by value: the second copy changes the entry in the map, and a reference would then
  // compare it with itself.
  const doredo::gx::CopyTextureRef first = doredo::gx::g_gxState.copyTextures.at(sDest[0]);
  draw_indexed(tlutA, GX_TLUT0, 0, 40);
  draw_indexed(tlutB, GX_TLUT1, 40, 40);
  draw_indexed(tlutA, GX_TLUT0, 80, 40);  // the same palette and revision: no new conversion
  fifo::drain();
  EXPECT_EQ(conversions(), 2u);
  // The source again, shifted: a second copy with the same key, a new revision.
  GXTexObj src;
  load(src, sSource, kW, kH, GX_TF_RGBA8);
  quad(0, 80, kW, kH);
  GXSetTexCopySrc(0, 80, kW, kH);
  GXSetTexCopyDst(kW, kH, GX_CTF_R8, GX_FALSE);
  GXCopyTex(sDest[0], GX_FALSE);
  fifo::drain();
  const doredo::gx::CopyTextureRef& second = doredo::gx::g_gxState.copyTextures.at(sDest[0]);
  // Size and format are the same as before, so the texture is written again instead of a new one
  // being made. The higher revision is what tells that palette conversions of the old content no
  // longer hold.
  EXPECT_EQ(second.handle, first.handle);
  EXPECT_EQ(second.revision, first.revision + 1);
  draw_indexed(tlutA, GX_TLUT0, 120, 40);
  draw_indexed(tlutA, GX_TLUT0, 160, 40);
  fifo::drain();
  // Two draws with the second revision add one conversion to the two before.
  EXPECT_EQ(conversions(), 3u);
  const Picture px = end();
  ASSERT_FALSE(px.rgba.empty());
  for (uint32_t y = 0; y < kH; y += 5) {
    for (uint32_t x = 0; x < kW; x += 3) {
      const int index = px.at(x, y)[0];  // the source's red, which the R8 copy holds
      // Widens five bits to eight by repeating the top three: index 200 gives 200 | 6 = 206.
      const int five = (index >> 3) << 3 | (index >> 5);
      EXPECT_NEAR(px.at(x, 40 + y)[0], five, 1) << "palette A at (" << x << ", " << y << ")";
      EXPECT_EQ(px.at(x, 40 + y)[2], 0);
      EXPECT_NEAR(px.at(40 + x, 40 + y)[2], five, 1) << "palette B at (" << x << ", " << y << ")";
      EXPECT_EQ(px.at(40 + x, 40 + y)[0], 0);
      EXPECT_NEAR(px.at(120 + x, 40 + y)[0], five, 1) << "the second revision at (" << x << ", " << y << ")";
    }
  }
}

// The offscreen target cache sweeps every 16 frames and drops targets idle more than 32: one
// last used at cache frame 10 outlives the sweep at 32 and goes at 48.
TEST_F(CopyGpuTest, AnIdleOffscreenTargetOutlivesTheSweepAt32AndGoesAt48) {
  // Does the steps of begin() and end() without the GX state and without reading the frame buffer,
  // which keeps the many empty frames short.
  const auto frame = [&](bool offscreen) {
    ASSERT_TRUE(gfx::begin_frame());
    fifo::begin_frame();
    if (offscreen) {
      fifo::drain();
      ASSERT_TRUE(gfx::create_pass(16, 16));
      gfx::ResolvedTargets none;
      // No snapshot is asked for; the call is there to end the offscreen pass.
      ASSERT_TRUE(gfx::resolve_pass({false, false, false}, none));
    }
    fifo::drain();
    gfx::finish();
    gfx::end_frame(submit);
    gfx::synchronize();
    fifo::end_frame();
    tex::end_frame();
  };
  // The frame numbers in this test are the cache's own, so it has to start with the counter at 10
  // or lower.
  ASSERT_LE(gfx::detail::offscreen_cache_counts().frame, 10u);
  while (gfx::detail::offscreen_cache_counts().frame < 10) frame(false);
  frame(true);
  ASSERT_EQ(gfx::detail::offscreen_cache_counts().entries, 1u);
  while (gfx::detail::offscreen_cache_counts().frame < 32) frame(false);
  EXPECT_EQ(gfx::detail::offscreen_cache_counts().entries, 1u) << "swept after 22 idle frames";
  while (gfx::detail::offscreen_cache_counts().frame < 47) frame(false);
  // At 47 the target has been idle for 37 frames, more than the limit, yet it stays because no
  // sweep falls between 32 and 48. The next frame brings the one at 48.
  EXPECT_EQ(gfx::detail::offscreen_cache_counts().entries, 1u);
  frame(false);
  EXPECT_EQ(gfx::detail::offscreen_cache_counts().entries, 0u) << "kept after 38 idle frames";
}

// ---- Readback ----

namespace grb = doredo::gx::readback;
namespace rb = doredo::gfx::readback;

// The console bytes of a picture (RGBA rows) in a copy format's layout, from the layout's
// description: tiles in rows, texels in rows within a tile.
std::vector<uint8_t> encode_console(const grb::Format& f, const std::vector<uint8_t>& rgba, uint32_t w, uint32_t h,
                                    bool quantize6) {
  // Sizes round up to whole tiles. The zero fill is needed by the Nibble case, which puts two
  // texels into one byte with an or.
  const uint32_t tilesX = (w + f.tileWidth - 1) / f.tileWidth, tilesY = (h + f.tileHeight - 1) / f.tileHeight;
  std::vector<uint8_t> out(size_t{tilesX} * tilesY * f.tileBytes, 0);
  auto texel = [&](uint32_t x, uint32_t y, int c) -> uint32_t {
    if (x >= w || y >= h) return 0;
    const uint32_t v = rgba[(size_t{y} * w + x) * 4 + c];
    // Mimics a six-bit channel widened to eight by repeating its top two bits: 100 becomes 100 | 1
    // = 101. The difference is 3 at most.
    return quantize6 ? (v & 0xFC) | (v >> 6) : v;
  };
  // Rounds to the nearest fifteenth, so 100 gives 6 and 255 gives 15. A copy in a 4-bit format
  // already holds multiples of 17, and those come back exactly: 102 gives 6.
  auto nib = [](uint32_t v) { return (v * 15 + 127) / 255; };
  for (uint32_t ty = 0; ty < tilesY; ++ty) {
    for (uint32_t tx = 0; tx < tilesX; ++tx) {
      uint8_t* tile = &out[(size_t{ty} * tilesX + tx) * f.tileBytes];
      const uint32_t bx = tx * f.tileWidth, by = ty * f.tileHeight;
      for (uint32_t i = 0; i < f.tileWidth * f.tileHeight; ++i) {
        const uint32_t x = bx + i % f.tileWidth, y = by + i / f.tileWidth;
        const uint32_t r = texel(x, y, 0), g = texel(x, y, 1), b = texel(x, y, 2), a = texel(x, y, 3);
        switch (f.encoding) {
          // Copies that replicate one value into their channels can be read from red alone.
          case grb::Encoding::Red: tile[i] = static_cast<uint8_t>(r); break;
          // The first texel of a pair goes into the high four bits.
          case grb::Encoding::Nibble: tile[i / 2] |= static_cast<uint8_t>(nib(r) << (i % 2 == 0 ? 4 : 0)); break;
          case grb::Encoding::NibblePairAR: tile[i] = static_cast<uint8_t>(nib(a) << 4 | nib(r)); break;
          case grb::Encoding::PairAR:
            tile[2 * i] = static_cast<uint8_t>(a), tile[2 * i + 1] = static_cast<uint8_t>(r);
            break;
          case grb::Encoding::RGB565:
          case grb::Encoding::RGB5A3: {
            uint32_t v = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
            if (f.encoding == grb::Encoding::RGB5A3) {
              // From alpha 224 the texel counts as opaque: the top bit is set and the colour keeps
              // five bits a channel. Below that three bits go to alpha and four to each colour
              // channel, so alpha 100 is stored as 3.
              v = a >= 224 ? 0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3
                           : (a >> 5) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4;
            }
            tile[2 * i] = static_cast<uint8_t>(v >> 8), tile[2 * i + 1] = static_cast<uint8_t>(v);
            break;
          }
          case grb::Encoding::RGBA8:
            tile[2 * i] = static_cast<uint8_t>(a), tile[2 * i + 1] = static_cast<uint8_t>(r);
            tile[32 + 2 * i] = static_cast<uint8_t>(g), tile[32 + 2 * i + 1] = static_cast<uint8_t>(b);
            break;
        }
      }
    }
  }
  return out;
}

// The texture format that reads the layout, and how far each channel of a decoded texel
// may lie from the copy it came from ({r, g, b, a}; -1: not compared).
struct Decoding {
  uint32_t texFormat;
  int tolerance[4];
};
// The bounds follow from the bits a layout keeps. A rounded nibble is off by up to half of 17, so
// 9; RGB5A3 may fall to four bits of colour and three of alpha, whose steps are 17 and about 36.
// Layouts with a single value are compared in red, and RGB565 has no alpha to compare.
Decoding decoding_of(grb::Encoding e) {
  switch (e) {
    case grb::Encoding::Red: return {GX_TF_I8, {0, -1, -1, -1}};
    case grb::Encoding::Nibble: return {GX_TF_I4, {9, -1, -1, -1}};
    case grb::Encoding::NibblePairAR: return {GX_TF_IA4, {9, -1, -1, 9}};
    case grb::Encoding::PairAR: return {GX_TF_IA8, {0, -1, -1, 0}};
    case grb::Encoding::RGB565: return {GX_TF_RGB565, {8, 4, 8, -1}};
    case grb::Encoding::RGB5A3: return {GX_TF_RGB5A3, {17, 17, 17, 37}};
    default: return {GX_TF_RGBA8, {0, 0, 0, 0}};
  }
}

class ReadbackGpuTest : public CopyGpuTest {
 protected:
  void SetUp() override {
    CopyGpuTest::SetUp();
    if (IsSkipped()) return;
    // The skip returns before a stream is made, so stream_ stays 0 and TearDown() has none to
    // destroy.
    if (!rb::supported()) GTEST_SKIP() << "the device has no readback (needs core features and no MSAA)";
    stream_ = DoredoReadbackCreateStream();
  }
  void TearDown() override {
    // The stream goes before the base class shuts the frame core down. The clock is set back after
    // each test, also after those that never replaced it.
    if (stream_ != 0) DoredoReadbackDestroyStream(stream_);
    rb::gpu::detail::set_clock(nullptr);
    CopyGpuTest::TearDown();
  }

  // Runs empty frames, each waited for on the device, until the stream has a result.
  bool wait_result(std::vector<DoredoReadbackDest>& dests) {
    // A limit on the frames turns a result that never comes into a failure instead of a hang.
    constexpr int kFrames = 50;
    for (int frame = 0; frame < kFrames; ++frame) {
      if (DoredoReadbackGet(stream_, dests.data(), static_cast<u32>(dests.size()))) return true;
      // The callback may run on another thread, hence the atomic. It lives on this iteration's
      // stack and the callback gets its address, so the wait below has to see the work done before
      // the iteration ends.
      std::atomic<bool> done{false};
      WGPUQueueWorkDoneCallbackInfo info{};
      info.mode = WGPUCallbackMode_AllowSpontaneous;
      info.callback = [](WGPUQueueWorkDoneStatus, WGPUStringView, void* flag, void*) {
        static_cast<std::atomic<bool>*>(flag)->store(true);
      };
      info.userdata1 = &done;
      if (!vask_test::wait_gpu(api(), instance().Get(), api().wgpuQueueOnSubmittedWorkDone(queue().Get(), info),
                               "the queue's work")) {
        return false;
      }
      api().wgpuInstanceProcessEvents(instance().Get());
      // Asked again after the device's work is done and its events are handled, so a result that
      // has just arrived does not cost another frame.
      if (DoredoReadbackGet(stream_, dests.data(), static_cast<u32>(dests.size()))) return true;
      // An empty frame gives the readback a chance to move on. It also draws over the frame
      // buffer, so a test that needs the picture of the captured frame has to take it from its own
      // end() before waiting.
      begin();
      end();
    }
    ADD_FAILURE() << "no readback result within " << kFrames << " frames";
    return false;
  }

  DoredoReadbackStream stream_ = 0;
};

TEST_F(ReadbackGpuTest, CopiesReadBackAsTheConsolesBytesAndDecodeToTheCopiedPicture) {
  for (const GXPixelFmt pixelFmt : {GX_PF_RGBA6_Z24, GX_PF_RGB8_Z24}) {
    SCOPED_TRACE(pixelFmt == GX_PF_RGBA6_Z24 ? "RGBA6 frame buffer" : "RGB8 frame buffer");
    begin();
    GXSetPixelFmt(pixelFmt, GX_ZC_LINEAR);
    GXSetColorUpdate(GX_TRUE);
    GXSetAlphaUpdate(GX_TRUE);
    draw_source();
    constexpr size_t count = std::size(kColorFormats);
    std::vector<DoredoReadbackCopySrc> sources;
    for (size_t i = 0; i < count; ++i) {
      copy(sDest[i], 0, 0, kW, kH, kColorFormats[i].fmt, false);
      // The key links a request to its result; the destination built below has to carry the same
      // one.
      sources.push_back({100 + i, sDest[i]});
    }
    ASSERT_TRUE(DoredoReadbackCaptureCopies(stream_, sources.data(), static_cast<u32>(count)));
    end();
    std::vector<std::vector<uint8_t>> bytes(count);
    std::vector<DoredoReadbackDest> dests;
    for (size_t i = 0; i < count; ++i) {
      const auto f = grb::format_info(kColorFormats[i].fmt);
      ASSERT_TRUE(f.has_value());
      // The exact size of the encoded picture, since a result is handed out only at its own size.
      // For 32x16 an I4 copy is 4 x 2 tiles and an RGB565 copy 8 x 4 tiles.
      bytes[i].resize(size_t{(kW + f->tileWidth - 1) / f->tileWidth} * ((kH + f->tileHeight - 1) / f->tileHeight) *
                      f->tileBytes);
      dests.push_back({100 + i, bytes[i].data(), static_cast<u32>(bytes[i].size()), GX_FALSE});
    }
    ASSERT_TRUE(wait_result(dests));
    for (size_t i = 0; i < count; ++i) {
      SCOPED_TRACE(kColorFormats[i].name);
      ASSERT_TRUE(dests[i].found);
      const grb::Format f = *grb::format_info(kColorFormats[i].fmt);
      const doredo::gx::CopyTextureRef& record = doredo::gx::g_gxState.copyTextures.at(sDest[i]);
      const bool bgra = record.handle->format == WGPUTextureFormat_BGRA8Unorm;
      const std::vector<uint8_t> copied = read_texture(record.handle->texture, kW, kH, bgra);
      ASSERT_FALSE(copied.empty());
      // The copy texture keeps eight bits a channel where an RGBA6 frame buffer has six, so for
      // formats that hold the raw colour the expected bytes are cut down first. The other formats
      // are encoded from the copy as it stands.
      const bool quantize6 = f.rawColor && pixelFmt == GX_PF_RGBA6_Z24;
      const std::vector<uint8_t> want = encode_console(f, copied, kW, kH, quantize6);
      ASSERT_EQ(bytes[i].size(), want.size());
      // This form of std::mismatch needs the second range to be at least as long as the first,
      // hence the size check before it. The message below reads through both iterators, but it is
      // built only on failure, when neither is at its end.
      const auto diff = std::mismatch(bytes[i].begin(), bytes[i].end(), want.begin());
      EXPECT_TRUE(diff.first == bytes[i].end())
          << "byte " << (diff.first - bytes[i].begin()) << ": " << int{*diff.first} << ", want " << int{*diff.second};
      // Console bytes back into a texture of the same layout give the copied picture.
      const Decoding d = decoding_of(f.encoding);
      const gfx::ConvertedTexture decoded = gfx::convert_texture(d.texFormat, kW, kH, 1, bytes[i], {});
      ASSERT_EQ(decoded.data.size(), size_t{kW} * kH * 4);
      int failures = 0;
      for (uint32_t p = 0; p < kW * kH && failures < 4; ++p) {
        for (int c = 0; c < 4; ++c) {
          if (d.tolerance[c] < 0) continue;
          const int want = copied[p * 4 + c], got = decoded.data.data()[p * 4 + c];
          // The cut to six bits adds up to 3 to the layout's own tolerance.
          if (std::abs(want - got) > d.tolerance[c] + (quantize6 ? 3 : 0)) {
            ADD_FAILURE() << "texel " << p << " channel " << c << ": " << got << ", copied " << want;
            ++failures;
          }
        }
      }
    }
  }
}

TEST_F(ReadbackGpuTest, PeeksReadTheConsolesZAndQuantisedColourAtTheMappedPixel) {
  // The console's frame buffer is half the render target's size.
  doredo::gx::set_configured_fb_size_source([](uint32_t* w, uint32_t* h) {
    *w = frame_buffer().size.width / 2;
    *h = frame_buffer().size.height / 2;
  });
  DoredoSetViewportPolicy(DOREDO_VIEWPORT_STRETCH);
  struct Case {
    const char* name;
    GXAlphaReadMode alpha;
    std::vector<DoredoReadbackPeekRequest> requests;
  };
  const uint32_t ew = frame_buffer().size.width / 2, eh = frame_buffer().size.height / 2;
  const Case cases[] = {
      {"depth",
       GX_READ_FF,
       {{1, DOREDO_READBACK_PEEK_Z, 3, 3}, {2, DOREDO_READBACK_PEEK_Z, static_cast<u16>(ew - 3), 3}}},
      {"colour, alpha FF",
       GX_READ_FF,
       {{3, DOREDO_READBACK_PEEK_ARGB, static_cast<u16>(ew - 1), static_cast<u16>(eh - 1)},
        {4, DOREDO_READBACK_PEEK_ARGB, 10, 5}}},
      {"colour, alpha 00", GX_READ_00, {{5, DOREDO_READBACK_PEEK_ARGB, 10, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    begin();
    GXSetViewport(0, 0, static_cast<f32>(ew), static_cast<f32>(eh), 0, 1);
    GXSetScissor(0, 0, ew, eh);
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetColorUpdate(GX_TRUE);
    GXSetAlphaUpdate(GX_TRUE);
    // Depth: console Z 0 on the left half (depth 1.0), 0xFFFFFF on the right (depth 0.0).
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    GXSetCopyClear(GXColor{0, 0, 0, 255}, 0x000000);
    // The two clears split the depth at ew / 2; taking ew - ew / 2 for the right part leaves no
    // column out when the width is odd.
    copy(sDest[15], 0, 0, ew / 2, eh, GX_TF_RGBA8, true);
    GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    copy(sDest[15], ew / 2, 0, ew - ew / 2, eh, GX_TF_RGBA8, true);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    // Colour: the source stretched over the whole frame buffer.
    draw_source();
    const uint32_t w = width_, h = height_;
    // quad() scales by width_ and height_. With the logical size in their place, a quad of ew x eh
    // reaches over the whole clip space; with the render size it would cover a quarter of it.
    width_ = ew, height_ = eh;
    quad(0, 0, ew, eh);
    width_ = w, height_ = h;
    GXPokeAlphaRead(c.alpha);
    ASSERT_TRUE(DoredoReadbackCapturePeeks(stream_, c.requests.data(), static_cast<u32>(c.requests.size())));
    // Set back before the frame ends: the expected alpha follows c.alpha, so the mode in force at
    // the capture has to be the one that counts.
    GXPokeAlphaRead(GX_READ_FF);
    const Picture px = end();
    ASSERT_FALSE(px.rgba.empty());
    // Sized once before the addresses of its elements are handed out, so they stay valid.
    std::vector<uint32_t> words(c.requests.size());
    std::vector<DoredoReadbackDest> dests;
    for (size_t i = 0; i < c.requests.size(); ++i) dests.push_back({c.requests[i].key, &words[i], 4, GX_FALSE});
    ASSERT_TRUE(wait_result(dests));
    for (size_t i = 0; i < c.requests.size(); ++i) {
      const DoredoReadbackPeekRequest& r = c.requests[i];
      ASSERT_TRUE(dests[i].found);
      if (r.kind == DOREDO_READBACK_PEEK_Z) {
        EXPECT_EQ(words[i], r.x < ew / 2 ? 0u : 0xFFFFFFu) << "Z at " << r.x;
        continue;
      }
      // Maps the centre of the logical pixel to the target. With 640 over 320, x 10 gives 21 * 640
      // / 640 = 21, and the last column, 319, gives 639. The minimum keeps the index inside the
      // target.
      const uint32_t tx = std::min((2u * r.x + 1) * w / (2 * ew), w - 1);
      const uint32_t ty = std::min((2u * r.y + 1) * h / (2 * eh), h - 1);
      if (r.x == ew - 1) {
        EXPECT_EQ(tx, w - 1);
        EXPECT_EQ(ty, h - 1);
      }
      const uint8_t* p = px.at(tx, ty);
      auto q = [](uint32_t v) { return (v & 0xFC) | (v >> 6); };
      const uint32_t alpha = c.alpha == GX_READ_FF ? 0xFF : 0x00;
      // The word is ARGB with alpha on top. The colour is cut to six bits as the RGBA6 frame
      // buffer has them, so a red of 43 reads as 40.
      EXPECT_EQ(words[i], alpha << 24 | q(p[0]) << 16 | q(p[1]) << 8 | q(p[2]))
          << "at target pixel " << tx << ", " << ty;
    }
  }
  doredo::gx::set_configured_fb_size_source(nullptr);
}

TEST_F(ReadbackGpuTest, AResultIsReadOnlyAtItsOwnSize) {
  begin();
  const DoredoReadbackPeekRequest peek{7, DOREDO_READBACK_PEEK_ARGB, 1, 1};
  ASSERT_TRUE(DoredoReadbackCapturePeeks(stream_, &peek, 1));
  end();
  uint32_t word = 0;
  std::vector<DoredoReadbackDest> dests = {{7, &word, 4, GX_FALSE}};
  ASSERT_TRUE(wait_result(dests));
  uint64_t wide = 0;
  // Starts with found set, so the check below proves that the failed call clears it.
  DoredoReadbackDest wrong{7, &wide, 8, GX_TRUE};
  EXPECT_FALSE(DoredoReadbackGet(stream_, &wrong, 1));
  EXPECT_FALSE(wrong.found);
}

// Global because the clock given to the pool is a lambda without captures.
std::chrono::steady_clock::time_point g_fakeNow;

TEST_F(ReadbackGpuTest, StagingBuffersArePooledUpToTheLimitAndParkedBuffersGoAfterASecond) {
  rb::gpu::detail::set_clock([] { return g_fakeNow; });
  g_fakeNow = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  auto make = [](uint64_t size) {
    WGPUBufferDescriptor desc{};
    desc.size = size;
    desc.usage = WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst;
    return wgpu::Buffer::Acquire(api().wgpuDeviceCreateBuffer(device().Get(), &desc));
  };
  // The pool may already hold buffers, so the free and parked counts are compared as differences
  // from here.
  const rb::gpu::detail::PoolCounts start = rb::gpu::detail::pool_counts();
  // 31 buffers of 512 KiB make 15.5 MiB of free memory. The 1 MiB buffer that follows would bring
  // it to 16.5, over the limit, so it is parked instead of joining the free ones.
  for (int i = 0; i < 31; ++i) rb::gpu::release_buffer(make(512 * 1024), 512 * 1024);
  ASSERT_EQ(rb::gpu::detail::pool_counts().freeBytes, start.freeBytes + 31u * 512 * 1024);
  rb::gpu::release_buffer(make(1024 * 1024), 1024 * 1024);
  EXPECT_EQ(rb::gpu::detail::pool_counts().parkedBuffers, start.parkedBuffers + 1);
  EXPECT_EQ(rb::gpu::detail::pool_counts().freeBuffers, start.freeBuffers + 31);

  // An encode 1.5 seconds later releases the parked buffer; a job of 300 bytes takes 512.
  g_fakeNow += std::chrono::milliseconds(1500);
  auto job = rb::create_job(stream_, 1, rb::JobKind::Copy, {}, 300);
  gfx::detail::FramePacket frame;
  // The encoder is never finished or submitted: the checks look only at the buffer the job was
  // given, the pool and the callback left in the packet.
  wgpu::CommandEncoder encoder =
      wgpu::CommandEncoder::Acquire(api().wgpuDeviceCreateCommandEncoder(device().Get(), nullptr));
  rb::gpu::encode_job(encoder.Get(), frame, job, {});
  EXPECT_EQ(job->bufferBytes, 512u);
  EXPECT_EQ(rb::gpu::detail::pool_counts().parkedBuffers, 0u);
  EXPECT_EQ(frame.afterSubmitCallbacks.size(), 1u);
}

}  // namespace
