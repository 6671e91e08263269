// GX textures on the device, end to end: texture and TLUT objects made and loaded through
// the GX interface, drawn 1:1 with nearest filtering through the FIFO, the frame core and
// Dawn on the CPU Vulkan driver, read back from the frame buffer and compared with the
// reference reader of the texel formats. Also the wrap modes, GPU palette conversions,
// high-resolution textures, replacements, and objects the device would refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "doredo/config.h"
#include "doredo/gfx/frame.hpp"
#include "doredo/gfx/recording.hpp"
#include "doredo/gfx/render_worker.hpp"
#include "doredo/gfx/tex_palette_conv.hpp"
#include "doredo/gfx/texture.hpp"
#include "doredo/gx/fifo.hpp"
#include "doredo/gx/gx.hpp"
#include "doredo/gx/hires_texture.h"
#include "doredo/gx/texture.hpp"
#include "doredo/gx/texture_keys.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "fakes/texture_replacement_fake.hpp"
#include "gx_gpu_support.hpp"
#include "pelorin/gx.h"
#include "support/gpu_wait.h"
#include "support/gx_texel_reference.h"

namespace texture_gpu_test {
namespace {

namespace gfx = doredo::gfx;
namespace fifo = doredo::gx::fifo;
namespace tex = doredo::gx::texture;

// The test's own buffers stand where the game's textures lie: the cache reads them once
// they are known as texture memory, as console memory is.
template <typename Bytes>
const uint8_t* texels_of(const Bytes& b) {
  // The region is registered by the address and length the container has at this call, so the
  // container must not be resized afterwards while a texture object still points into it.
  tex::add_source_region(b.data(), b.size());
  return b.data();
}
using namespace doredo::webgpu;

using gx_gpu::Picture;
using gx_gpu::read_frame_buffer;
using gx_gpu::read_texture;
using gx_gpu::submit;

// Views the opaque public object as the library's own record, so a test can set fields directly
// that it does not pass through the GX calls.
GXTexObj_& rec(GXTexObj& obj) { return *reinterpret_cast<GXTexObj_*>(&obj); }

// One level of the reference output, for a texture drawn at its size.
struct Expected {
  uint32_t width, height;
  const uint8_t* rgba;  // row by row
};

// Fixture that brings the frame core and the FIFO up around each test. A frame runs as begin(),
// then loads and quads, then end(), which returns the pixels for check(). quad() relies on the
// frame size that begin() stores, so it must not be called before it: with width_ still 0 the
// conversion would divide by zero.
class TextureGpuTest : public gx_gpu::GpuTest {
 protected:
  void SetUp() override {
    gx_gpu::GpuTest::SetUp();
    // A skip in the base SetUp returns only from the base, so it has to be tested for here.
    // Without this the rest would start on a device that may not be there.
    if (IsSkipped()) return;
    gfx::initialize();
    replacement_fake::reset();
    fifo::init();
    GXInit(nullptr, 0);
    DoredoSetDrawsBlocking(true);
    GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    // Works off the commands queued by the calls above, so they are not left over for the first
    // frame.
    fifo::drain();
    started_ = true;
  }
  void TearDown() override {
    // GoogleTest runs TearDown even when SetUp skipped. The flag is set last in SetUp, so nothing
    // is shut down that was not started.
    if (started_) {
      // The FIFO goes before the frame core, the reverse of the order in which they were started.
      fifo::shutdown();
      gfx::shutdown();
      replacement_fake::reset();
    }
    gx_gpu::GpuTest::TearDown();
  }

  void begin() {
    ASSERT_TRUE(gfx::begin_frame());
    fifo::begin_frame();
    width_ = frame_buffer().size.width;
    height_ = frame_buffer().size.height;
    gx_gpu::load_screen_space_state(width_, height_);
    GXSetNumChans(0);
    GXSetNumTexGens(1);
    // The identity matrix hands the vertex's texture coordinates on unchanged, so the values given
    // to quad() are the ones sampled with.
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXClearVtxDesc();
    // Position and texture coordinate both travel inline in the vertex, which is why quad() writes
    // them in pairs, position first.
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    colour_pass();
  }
  // `beforeFrameEnd` runs once the FIFO is drained, before the texture cache's frame end
  // resets its counters.
  Picture end(const std::function<void()>& beforeFrameEnd = {}) {
    // The draws must have been worked off before the callback reads any counters, otherwise it
    // would miss loads still waiting in the queue.
    fifo::drain();
    if (beforeFrameEnd) beforeFrameEnd();
    gfx::finish();
    gfx::end_frame(submit);
    gfx::synchronize();
    fifo::end_frame();
    tex::end_frame();
    return read_frame_buffer();
  }

  // The TEV stage passes the texture's colour, or its alpha as grey.
  void colour_pass() {
    // The stage computes d + (1 - c) * a + c * b. With a, b and c at zero only d is left, so the
    // texel reaches the frame buffer unscaled.
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  }
  // Only the colour inputs change. The texture's alpha lands in red, green and blue alike, so it
  // can be read back from any colour channel without relying on the frame buffer's own alpha.
  void alpha_pass() { GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXA); }

  // A quad covering pixels [x, x + w) x [y, y + h), texture coordinates s0..s1, t0..t1.
  void quad(uint32_t x, uint32_t y, uint32_t w, uint32_t h, float s0 = 0, float t0 = 0, float s1 = 1, float t1 = 1) {
    // Turns a pixel edge into clip space: 0 gives -1 and width_ gives +1. Corners on pixel edges
    // put pixel centres on texel centres when the quad has the texture's size: pixel 0 of 8
    // samples at 0.5 / 8, the middle of texel 0.
    auto cx = [&](uint32_t px) { return 2.0f * static_cast<float>(px) / static_cast<float>(width_) - 1.0f; };
    // Clip space points up and rows count down, hence the flipped sign: row 0 is +1, the top edge.
    auto cy = [&](uint32_t py) { return 1.0f - 2.0f * static_cast<float>(py) / static_cast<float>(height_); };
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition3f32(cx(x), cy(y), 0), GXTexCoord2f32(s0, t0);
    GXPosition3f32(cx(x + w), cy(y), 0), GXTexCoord2f32(s1, t0);
    GXPosition3f32(cx(x + w), cy(y + h), 0), GXTexCoord2f32(s1, t1);
    GXPosition3f32(cx(x), cy(y + h), 0), GXTexCoord2f32(s0, t1);
    GXEnd();
  }
  // Draws the loaded map 0 at (x, y) with colour and at (x, y + alphaOffset) with alpha.
  void both_passes(uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    colour_pass();
    quad(x, y, w, h);
    alpha_pass();
    quad(x, y + kAlphaOffset, w, h);
    // Puts the colour inputs back, so a quad() that follows does not draw alpha by accident.
    colour_pass();
  }

  // Compares the drawn texture with the expected texels; `tolerance` in 1/255 steps.
  static void check(const Picture& px, uint32_t x0, uint32_t y0, const Expected& want, const std::string& what,
                    int tolerance = 1) {
    // Reporting stops after about eight mismatches, so a wholly wrong texture does not flood the
    // log. The limit is tested between texels and one texel can add four, so the count can end at
    // 11 at most.
    int failures = 0;
    for (uint32_t y = 0; y < want.height && failures < 8; ++y) {
      for (uint32_t x = 0; x < want.width && failures < 8; ++x) {
        const uint8_t* got = px.at(x0 + x, y0 + y);
        // The grey alpha copy lies kAlphaOffset rows below the colour copy, as both_passes() draws
        // it. Its red channel stands for the texel's alpha.
        const uint8_t* alpha = px.at(x0 + x, y0 + y + kAlphaOffset);
        const uint8_t* w = want.rgba + (size_t{y} * want.width + x) * 4;
        for (int c = 0; c < 3; ++c) {
          if (std::abs(int{got[c]} - int{w[c]}) > tolerance) {
            ADD_FAILURE() << what << ": texel " << x << "," << y << " channel " << c << " is " << int{got[c]}
                          << ", the reference " << int{w[c]};
            ++failures;
          }
        }
        if (std::abs(int{alpha[0]} - int{w[3]}) > tolerance) {
          ADD_FAILURE() << what << ": texel " << x << "," << y << " alpha is " << int{alpha[0]} << ", the reference "
                        << int{w[3]};
          ++failures;
        }
      }
    }
  }

  using Make = std::function<void(GXTexObj&, const std::vector<uint8_t>&, uint32_t w, uint32_t h)>;
  using Reference =
      std::function<std::vector<uint8_t>(const std::vector<uint8_t>&, uint32_t w, uint32_t h, uint32_t mips)>;
  // Draws a 13x7, a 1x1 and a 64x32 texture of four levels of one format (made by `make`
  // from random bytes), every level 1:1, and checks each against `reference`.
  void draw_and_check(const std::string& name, uint32_t format, const Make& make, const Reference& reference,
                      uint32_t seed, int tolerance = 1);

  // Rows between the colour copy and the alpha copy. It must exceed the tallest texture drawn with
  // both_passes(): at 32 rows the colour ends at row 31 and the alpha starts at row 40.
  static constexpr uint32_t kAlphaOffset = 40;
  uint32_t width_ = 0, height_ = 0;
  bool started_ = false;
};

struct Size {
  uint32_t w, h, mips;
  uint32_t x;  // where level 0 is drawn
};
// A size that fills no whole blocks, the smallest size there is, and one with a chain of levels.
// The x values keep them apart: 0 to 12, 20, and from 40 on.
constexpr Size kSizes[] = {{13, 7, 1, 0}, {1, 1, 1, 20}, {64, 32, 4, 40}};

// Where level `level` of a texture drawn from `s.x` goes: the levels side by side.
uint32_t level_x(const Size& s, uint32_t level) {
  uint32_t x = s.x;
  // Each level takes its own width plus a gap of 6 pixels. For the 64 wide texture at x 40 the
  // levels start at 40, 110, 148 and 170.
  for (uint32_t l = 0; l < level; ++l) x += std::max(s.w >> l, 1u) + 6;
  return x;
}

// Nearest sampling of the object's `mips` levels (and no more: the LOD range says how
// many levels the cache reads).
void nearest(GXTexObj& obj, uint32_t mips) {
  // The largest LOD is the index of the last level: four levels give 3.0, one level gives 0.0 and
  // a filter without mipmaps. Nearest filtering keeps neighbouring texels from blending, so pixels
  // can be compared with single texels.
  GXInitTexObjLOD(&obj, mips > 1 ? GX_NEAR_MIP_NEAR : GX_NEAR, GX_NEAR, 0.0f, static_cast<f32>(mips - 1), 0.0f,
                  GX_FALSE, GX_FALSE, GX_ANISO_1);
}

// Draws all three sizes in one frame through the same texture map, so a load must affect the quads
// after it and leave those before it alone. The references are computed after the frame, from the
// very bytes that were drawn.
void TextureGpuTest::draw_and_check(const std::string& name, uint32_t format, const Make& make,
                                    const Reference& reference, uint32_t seed, int tolerance) {
  // Holds the texel bytes until the frame has ended, because the objects keep pointers to them.
  // When the outer vector grows, the inner vectors are moved and keep their buffers, so earlier
  // pointers stay valid.
  std::vector<std::vector<uint8_t>> sources;
  std::vector<GXTexObj> objects(3);
  begin();
  for (size_t i = 0; i < 3; ++i) {
    const Size& s = kSizes[i];
    sources.push_back(gx_ref::random_bytes(gx_ref::source_size(format, s.w, s.h, s.mips), seed + uint32_t(i)));
    make(objects[i], sources.back(), s.w, s.h);
    // The `make` callbacks create their objects with mipmaps off, so the flag is set here for the
    // one size that has levels.
    if (s.mips > 1) rec(objects[i]).flags |= GX_TEXOBJ_FLAG_MIPMAP;
    // Must follow `make`, since initialising a texture object also resets its filter and LOD
    // settings.
    nearest(objects[i], s.mips);
    GXLoadTexObj(&objects[i], GX_TEXMAP0);
    for (uint32_t level = 0; level < s.mips; ++level) {
      // The quad's size selects the level. 64 texels across 32 pixels are two texels a pixel,
      // which is LOD 1, and so on down to 8 pixels at LOD 3.
      both_passes(level_x(s, level), 0, std::max(s.w >> level, 1u), std::max(s.h >> level, 1u));
    }
  }
  const Picture px = end();
  ASSERT_FALSE(px.rgba.empty());
  for (size_t i = 0; i < 3; ++i) {
    const Size& s = kSizes[i];
    // Read from `sources` only now because a `make` callback may have changed the bytes in place,
    // and the reference has to see the same ones.
    const std::vector<uint8_t> want = reference(sources[i], s.w, s.h, s.mips);
    size_t offset = 0;
    for (uint32_t level = 0; level < s.mips; ++level) {
      const uint32_t lw = std::max(s.w >> level, 1u), lh = std::max(s.h >> level, 1u);
      check(px, level_x(s, level), 0, {lw, lh, want.data() + offset},
            name + " " + std::to_string(s.w) + "x" + std::to_string(s.h) + " level " + std::to_string(level),
            tolerance);
      // The reference holds its levels one after another, four bytes a texel. Level 1 of the 64x32
      // texture therefore starts at 64 * 32 * 4 = 8192.
      offset += size_t{lw} * lh * 4;
    }
  }
}

TEST_F(TextureGpuTest, EveryColourFormatDrawsAsTheReference) {
  struct Format {
    const char* name;
    uint32_t format;
  };
  const Format formats[] = {
      {"I4", GX_TF_I4},         {"I8", GX_TF_I8},         {"IA4", GX_TF_IA4},          {"IA8", GX_TF_IA8},
      {"RGB565", GX_TF_RGB565}, {"RGB5A3", GX_TF_RGB5A3}, {"RGBA8", GX_TF_RGBA8},      {"CMPR", GX_TF_CMPR},
      {"R8_PC", GX_TF_R8_PC},   {"RG8_PC", GX_TF_RG8_PC}, {"RGBA8_PC", GX_TF_RGBA8_PC}};
  uint32_t seed = 1000;
  for (const Format& f : formats) {
    draw_and_check(
        f.name, f.format,
        [&](GXTexObj& obj, const std::vector<uint8_t>& src, uint32_t w, uint32_t h) {
          GXInitTexObj(&obj, texels_of(src), static_cast<u16>(w), static_cast<u16>(h), static_cast<GXTexFmt>(f.format),
                       GX_CLAMP, GX_CLAMP, GX_FALSE);
        },
        [&](const std::vector<uint8_t>& src, uint32_t w, uint32_t h, uint32_t mips) {
          return gx_ref::decode_rgba(f.format, src, w, h, mips);
        },
        seed);
    // draw_and_check() adds 0 to 2 to the seed for its three sizes, so a step of 10 gives every
    // format its own bytes.
    seed += 10;
  }
}

// Runs each index format against each palette format. The palettes are shorter than the indices
// can reach (C4 indices 12 to 15 lie past 12 entries, for example), so the result for an index
// without an entry is compared as well.
TEST_F(TextureGpuTest, ColourIndexFormatsDrawThroughEachPaletteFormat) {
  struct Format {
    const char* name;
    uint32_t format;
    uint16_t entries;  // some indices reach past the palette
  };
  const Format formats[] = {{"C4", GX_TF_C4, 12}, {"C8", GX_TF_C8, 200}, {"C14X2", GX_TF_C14X2, 300}};
  uint32_t seed = 2000;
  for (const Format& f : formats) {
    for (uint32_t tlutFormat = 0; tlutFormat < 3; ++tlutFormat) {
      // A palette entry is two bytes in each of the three palette formats.
      const std::vector<uint8_t> palette = gx_ref::random_bytes(size_t{f.entries} * 2, seed + 99);
      GXTlutObj tlut;
      GXInitTlutObj(&tlut, texels_of(palette), static_cast<GXTlutFmt>(tlutFormat), f.entries);
      draw_and_check(
          std::string(f.name) + " palette " + std::to_string(tlutFormat), f.format,
          [&](GXTexObj& obj, const std::vector<uint8_t>& src, uint32_t w, uint32_t h) {
            if (f.format == GX_TF_C14X2) {
              // Mostly inside the palette: the high byte of every index small.
              auto& bytes = const_cast<std::vector<uint8_t>&>(src);
              // Indices are stored high byte first, so the even bytes are the high ones. Keeping
              // one bit of them limits an index to 511, which leaves some past the 300 entries.
              // The cast is allowed because the vectors in draw_and_check() are not const
              // themselves.
              for (size_t i = 0; i < bytes.size(); i += 2) bytes[i] &= 0x01;
            }
            GXInitTexObjCI(&obj, texels_of(src), static_cast<u16>(w), static_cast<u16>(h),
                           static_cast<GXCITexFmt>(f.format), GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT5);
            // Loaded here, inside `make`, so that the palette is in its slot before
            // draw_and_check() loads the texture object that names GX_TLUT5.
            GXLoadTlut(&tlut, GX_TLUT5);
          },
          [&](const std::vector<uint8_t>& src, uint32_t w, uint32_t h, uint32_t mips) {
            return gx_ref::decode_palette(f.format, src, w, h, mips, tlutFormat, palette, f.entries);
          },
          seed);
      seed += 10;
    }
  }
}

TEST_F(TextureGpuTest, Bc1IsSampledCompressedWhereItIsWholeBlocksAndDecodedElsewhere) {
  ASSERT_TRUE(bc_textures_supported()) << "the CPU driver offers BC textures";
  // The tolerance is 3 steps instead of 1, because a device may round the interpolated colours of
  // a BC1 block a little differently from the reference.
  draw_and_check(
      "BC1_PC", GX_TF_BC1_PC,
      [](GXTexObj& obj, const std::vector<uint8_t>& src, uint32_t w, uint32_t h) {
        GXInitTexObj(&obj, texels_of(src), static_cast<u16>(w), static_cast<u16>(h),
                     static_cast<GXTexFmt>(GX_TF_BC1_PC), GX_CLAMP, GX_CLAMP, GX_FALSE);
      },
      [](const std::vector<uint8_t>& src, uint32_t w, uint32_t h, uint32_t mips) {
        // The 13x7 and 1x1 textures take this branch and follow the console decoder. 64x32 goes on
        // below, and its smallest level, 8x4, is still made of whole blocks.
        if (w % 4 != 0 || h % 4 != 0) return gx_ref::decode_rgba(GX_TF_BC1_PC, src, w, h, mips);
        // The device's BC1 interpolates in thirds; each level as standard BC1.
        std::vector<uint8_t> out;
        for (uint32_t level = 0; level < mips; ++level) {
          const uint32_t lw = std::max(w >> level, 1u), lh = std::max(h >> level, 1u);
          const size_t start = gx_ref::level_offset(GX_TF_BC1_PC, w, h, level);
          // The reader counts blocks from the start of what it is given, so it gets the bytes from
          // this level's first block onwards.
          const std::vector<uint8_t> blocks(src.begin() + static_cast<ptrdiff_t>(start), src.end());
          for (uint32_t y = 0; y < lh; ++y) {
            for (uint32_t x = 0; x < lw; ++x) {
              const gx_ref::Rgba p = gx_ref::bc1_standard(blocks, lw, x, y);
              out.insert(out.end(), p.begin(), p.end());
            }
          }
        }
        return out;
      },
      3000, 3);
}

TEST_F(TextureGpuTest, ClampRepeatAndMirrorShowInPixels) {
  const std::vector<uint8_t> texels = gx_ref::random_bytes(128, 77);  // 8x8 RGB565
  const std::vector<uint8_t> decoded = gx_ref::decode_rgba(GX_TF_RGB565, texels, 8, 8, 1);
  const GXTexWrapMode modes[] = {GX_CLAMP, GX_REPEAT, GX_MIRROR};
  GXTexObj objects[3];
  begin();
  for (int m = 0; m < 3; ++m) {
    // modes[2 - m] pairs the modes as clamp with mirror, repeat with repeat, and mirror with
    // clamp, so S and T differ in two of the three quads and a swap of the axes would show.
    GXInitTexObj(&objects[m], texels_of(texels), 8, 8, GX_TF_RGB565, modes[m], modes[2 - m], GX_FALSE);
    nearest(objects[m], 1);
    GXLoadTexObj(&objects[m], GX_TEXMAP0);
    // Coordinates from -1 to 2 over 24 pixels cover 24 texels, still one texel a pixel, with a
    // full texture width outside the range on both sides.
    quad(m * 30, 0, 24, 24, -1.0f, -1.0f, 2.0f, 2.0f);  // three times the texture across
  }
  const Picture px = end();
  ASSERT_FALSE(px.rgba.empty());
  // The expected texel for a position outside 0 to 7. Position -1 gives 0 when clamped, 7 when
  // repeated and 0 when mirrored; position 8 gives 7, 0 and 7.
  auto wrap = [](int t, GXTexWrapMode mode) {
    switch (mode) {
      case GX_CLAMP: return std::clamp(t, 0, 7);
      // The remainder of a negative number is negative in C++, so 8 is added and the remainder
      // taken again: -1 becomes 7.
      case GX_REPEAT: return ((t % 8) + 8) % 8;
      default: {
        // A mirrored texture repeats every 16 texels, 8 forwards and 8 backwards. Position 10 is
        // in the backward half and gives 15 - 10 = 5.
        const int period = ((t % 16) + 16) % 16;
        return period < 8 ? period : 15 - period;
      }
    }
  };
  for (int m = 0; m < 3; ++m) {
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 24; ++x) {
        // The pixel's centre lands on texel floor(-8 + x + 0.5) of the texture's 8.
        const int tx = wrap(x - 8, modes[m]), ty = wrap(y - 8, modes[2 - m]);
        const uint8_t* want = &decoded[(size_t(ty) * 8 + tx) * 4];
        const uint8_t* got = px.at(m * 30 + x, y);
        for (int c = 0; c < 3; ++c) {
          ASSERT_NEAR(got[c], want[c], 1) << "mode " << m << " pixel " << x << "," << y;
        }
      }
    }
  }
}

// Draws the same texels with palette A, then B, then A again. The pixels show that a new palette
// is not answered with the old picture, and the content hits show that the last frame reuses what
// the first one made.
TEST_F(TextureGpuTest, APaletteSwapShowsAtTheNextDrawAndTheOldPaletteComesBackByContent) {
  for (const GXTexFmt format : {GX_TF_C4, GX_TF_C8}) {
    std::vector<uint8_t> texels = gx_ref::random_bytes(gx_ref::source_size(format, 8, 8, 1), 31);
    if (format == GX_TF_C8) {
      // The palettes have 16 entries, so the C8 indices are cut down to 0 to 15.
      for (uint8_t& b : texels) b &= 15;
    }
    const std::vector<uint8_t> paletteA = gx_ref::random_bytes(32, 32), paletteB = gx_ref::random_bytes(32, 33);
    GXTlutObj tlut;
    GXInitTlutObj(&tlut, texels_of(paletteA), GX_TL_RGB565, 16);
    GXTexObj obj;
    GXInitTexObjCI(&obj, texels_of(texels), 8, 8, static_cast<GXCITexFmt>(format), GX_CLAMP, GX_CLAMP, GX_FALSE,
                   GX_TLUT0);
    nearest(obj, 1);
    uint64_t contentHits = 0;
    auto draw_frame = [&] {
      begin();
      GXLoadTlut(&tlut, GX_TLUT0);
      GXLoadTexObj(&obj, GX_TEXMAP0);
      both_passes(0, 0, 8, 8);
      // Taken in the callback because the counters are reset later in end(). The value therefore
      // belongs to this frame alone.
      return end([&] { contentHits = doredo::gx::texture_stats().contentHits; });
    };
    const std::vector<uint8_t> withA = gx_ref::decode_palette(format, texels, 8, 8, 1, GX_TL_RGB565, paletteA, 16);
    const std::vector<uint8_t> withB = gx_ref::decode_palette(format, texels, 8, 8, 1, GX_TL_RGB565, paletteB, 16);
    const std::string name = format == GX_TF_C4 ? "C4" : "C8";
    check(draw_frame(), 0, 0, {8, 8, withA.data()}, name + " with palette A");
    // Only the object's data pointer changes here. The new palette takes effect when the next
    // frame loads the object.
    GXInitTlutObjData(&tlut, texels_of(paletteB));
    check(draw_frame(), 0, 0, {8, 8, withB.data()}, name + " given palette B");
    // The texels are the same as before but the palette is not, so a hit here would mean that the
    // palette's content was left out of the match.
    EXPECT_EQ(contentHits, 0u);
    GXInitTlutObjData(&tlut, texels_of(paletteA));
    check(draw_frame(), 0, 0, {8, 8, withA.data()}, name + " given palette A again");
    EXPECT_EQ(contentHits, 1u) << name;
  }
}

// ---- Palettes on the GPU ----

// Runs one palette conversion on the device and reads the result back.
std::vector<uint8_t> convert_on_gpu(gfx::tex_palette_conv::Variant variant, const gfx::TextureHandle& src,
                                    const gfx::TextureHandle& tlut, uint32_t w, uint32_t h) {
  gfx::TextureHandle dst = gfx::new_conv_texture(w, h, GX_TF_RGBA8, "palette test result");
  // Not an ASSERT, since those need a function that returns void. The empty result makes the
  // caller's comparison fail instead.
  EXPECT_NE(dst, nullptr);
  if (!dst) return {};
  // Acquire takes over the reference the C call returns, so the wrapper releases the encoder and
  // nothing else has to.
  wgpu::CommandEncoder encoder =
      wgpu::CommandEncoder::Acquire(api().wgpuDeviceCreateCommandEncoder(device().Get(), nullptr));
  // This only records the conversion. It runs once the finished command buffer is submitted below,
  // and the result must not be read before that.
  gfx::tex_palette_conv::run(encoder.Get(), {variant, src, dst, tlut});
  wgpu::CommandBuffer commands = wgpu::CommandBuffer::Acquire(api().wgpuCommandEncoderFinish(encoder.Get(), nullptr));
  WGPUCommandBuffer handle = commands.Get();
  api().wgpuQueueSubmit(queue().Get(), 1, &handle);
  return read_texture(dst->texture, w, h, false);
}

// Compares the GPU conversions with the CPU expansion, which gets the same palette and entry
// count. Each shader variant takes its index from another kind of source: an integer texture, or
// the red channel of a copy.
TEST_F(TextureGpuTest, GpuPaletteConversionsGiveTheCpuExpansion) {
  constexpr uint32_t kW = 16, kH = 8;
  for (uint32_t tlutFormat = 0; tlutFormat < 3; ++tlutFormat) {
    // Random bytes for all 256 entries although only 200 are used. If the CPU expansion read past
    // the end it would find colours there instead of transparent black, and the comparison would
    // fail.
    const std::vector<uint8_t> palette = gx_ref::random_bytes(256 * 2, 500 + tlutFormat);
    constexpr uint16_t kEntries = 200;  // indices 200 and up are past the palette
    gfx::TextureHandle tlut = gfx::new_static_texture_2d(kEntries, 1, 1, gfx::tlut_texture_format(tlutFormat),
                                                         {palette.data(), size_t{kEntries} * 2}, true, "test TLUT");
    // Direct: an index texture uploaded from C8 texels.
    const std::vector<uint8_t> c8 = gx_ref::random_bytes(gx_ref::source_size(GX_TF_C8, kW, kH, 1), 600 + tlutFormat);
    gfx::TextureHandle indices = gfx::new_static_texture_2d(kW, kH, 1, GX_TF_C8, c8, false, "test indices");
    // The odd indices below are written as 16-bit signed values, which is right only if index
    // textures have this format.
    ASSERT_EQ(indices->format, WGPUTextureFormat_R16Sint);
    const gfx::ConvertedTexture cpu =
        gfx::convert_texture_palette(GX_TF_C8, kW, kH, 1, c8, tlutFormat, kEntries, palette);
    const std::vector<uint8_t> want(cpu.data.data(), cpu.data.data() + cpu.data.size());
    EXPECT_EQ(convert_on_gpu(gfx::tex_palette_conv::Variant::Direct, indices, tlut, kW, kH), want)
        << "Direct, palette " << tlutFormat;

    // Indices the CPU never makes, below 0 and far past the palette, are transparent black
    // too: the conversion never reads outside the palette texture.
    gfx::TextureHandle odd = gfx::new_dynamic_texture_2d(4, 1, 1, GX_TF_C8, "test odd indices");
    const int16_t oddIndices[4] = {-1, -300, 3, 32000};
    // Four indices of two bytes each make a row of 8 bytes.
    gfx::write_texture_region(*odd, 0, 0, 4, 1, reinterpret_cast<const uint8_t*>(oddIndices), 8);
    std::vector<uint8_t> oddWant(16, 0);
    const gx_ref::Rgba entry3 = gx_ref::tlut_entry(tlutFormat, palette, 3);
    // Byte 8 is the third pixel, the one with the valid index 3. The other three stay all zero.
    std::copy(entry3.begin(), entry3.end(), oddWant.begin() + 8);
    EXPECT_EQ(convert_on_gpu(gfx::tex_palette_conv::Variant::Direct, odd, tlut, 4, 1), oddWant)
        << "odd indices, palette " << tlutFormat;

    // FromFloat8 and FromFloat4: a copy whose red channel holds the index as a unit value.
    for (const bool four : {false, true}) {
      std::vector<uint8_t> copy(size_t{kW} * kH * 4, 0);
      std::vector<uint8_t> texels(gx_ref::source_size(four ? GX_TF_C4 : GX_TF_C8, kW, kH, 1));
      for (uint32_t y = 0; y < kH; ++y) {
        for (uint32_t x = 0; x < kW; ++x) {
          const uint32_t index = (x * 37 + y * 11) % (four ? 16 : 256);
          // As a unit value an 8-bit index is index / 255 and a 4-bit one index / 15. Multiplying
          // by 17 gives the latter in a byte: 15 becomes 255, and 1 becomes 17, which is 1 / 15 of
          // 255.
          copy[(y * kW + x) * 4] = static_cast<uint8_t>(four ? index * 17 : index);
          // The same indices as console texels, for the CPU expansion.
          if (four) {
            // C4 texels lie in 8x8 blocks of 32 bytes, two texels a byte and two blocks across
            // here. Texel (9, 3) is in block 1, at byte 32 + 3 * 4 + 0 = 44.
            uint8_t& b = texels[(y / 8) * 2 * 32 + (x / 8) * 32 + (y % 8) * 4 + (x % 8) / 2];
            // The left texel of a pair is the high half of the byte. The other half is kept, as
            // its texel may have been written already.
            b = static_cast<uint8_t>(x % 2 == 0 ? (b & 0x0F) | index << 4 : (b & 0xF0) | index);
          } else {
            // C8 texels lie in blocks 8 wide and 4 high, 32 bytes each. Texel (9, 5) is at 64 + 32
            // + 8 + 1 = 105.
            texels[(y / 4) * 2 * 32 + (x / 8) * 32 + (y % 4) * 8 + x % 8] = static_cast<uint8_t>(index);
          }
        }
      }
      gfx::TextureHandle source =
          gfx::new_static_texture_2d(kW, kH, 1, gfx::InvalidTextureFormat, copy, false, "test copy");
      const gfx::ConvertedTexture expanded =
          gfx::convert_texture_palette(four ? GX_TF_C4 : GX_TF_C8, kW, kH, 1, texels, tlutFormat, kEntries, palette);
      EXPECT_EQ(
          convert_on_gpu(four ? gfx::tex_palette_conv::Variant::FromFloat4 : gfx::tex_palette_conv::Variant::FromFloat8,
                         source, tlut, kW, kH),
          std::vector<uint8_t>(expanded.data.data(), expanded.data.data() + expanded.data.size()))
          << (four ? "FromFloat4" : "FromFloat8") << ", palette " << tlutFormat;
    }
  }
}

// Covers two limits: a destination larger than its source, which must be filled completely, and
// the highest index each float variant can produce, which must hit the last entry and not the one
// after it.
TEST_F(TextureGpuTest, APaletteConversionFillsItsDestinationAndReadsTheTopEntries) {
  const std::vector<uint8_t> palette = gx_ref::random_bytes(256 * 2, 77);
  gfx::TextureHandle tlut =
      gfx::new_static_texture_2d(256, 1, 1, gfx::tlut_texture_format(GX_TL_IA8), palette, true, "test TLUT");
  const auto entry = [&](uint32_t i) { return gx_ref::tlut_entry(GX_TL_IA8, palette, i); };

  // A destination twice the source's size shows each source index in 2x2 pixels.
  gfx::TextureHandle indices = gfx::new_dynamic_texture_2d(2, 2, 1, GX_TF_C8, "test indices");
  const int16_t quad[4] = {1, 2, 3, 4};
  gfx::write_texture_region(*indices, 0, 0, 2, 2, reinterpret_cast<const uint8_t*>(quad), 4);
  std::vector<uint8_t> want;
  for (uint32_t y = 0; y < 4; ++y) {
    for (uint32_t x = 0; x < 4; ++x) {
      // Halving the coordinates finds the source texel: pixel (3, 1) belongs to quad[1], which is
      // index 2.
      const gx_ref::Rgba c = entry(static_cast<uint32_t>(quad[(y / 2) * 2 + x / 2]));
      want.insert(want.end(), c.begin(), c.end());
    }
  }
  EXPECT_EQ(convert_on_gpu(gfx::tex_palette_conv::Variant::Direct, indices, tlut, 4, 4), want);

  // A copy whose red is 1.0 reads entry 255 as FromFloat8 and entry 15 as FromFloat4.
  const std::vector<uint8_t> white(4, 255);
  gfx::TextureHandle copy = gfx::new_static_texture_2d(1, 1, 1, gfx::InvalidTextureFormat, white, false, "test copy");
  const gx_ref::Rgba e255 = entry(255), e15 = entry(15);
  EXPECT_EQ(convert_on_gpu(gfx::tex_palette_conv::Variant::FromFloat8, copy, tlut, 1, 1),
            std::vector<uint8_t>(e255.begin(), e255.end()));
  EXPECT_EQ(convert_on_gpu(gfx::tex_palette_conv::Variant::FromFloat4, copy, tlut, 1, 1),
            std::vector<uint8_t>(e15.begin(), e15.end()));
}

// Stands in for a frame buffer copy that the game then uses as C8 texels. The memory at the copy's
// address stays zero, so if the cache read that instead of the copy, every pixel would show
// palette entry 0.
TEST_F(TextureGpuTest, ADynamicPaletteConvertsItsCopyBeforeThePassThatDrawsIt) {
  constexpr uint32_t kSide = 16;
  std::vector<uint8_t> dest(256);  // the copy's destination in game memory
  const std::vector<uint8_t> palette = gx_ref::random_bytes(512, 42);
  // The copy: red holds the index (its format may be BGRA; the view reads red either way).
  gfx::TextureHandle copy = gfx::new_render_texture(kSide, kSide, GX_TF_RGBA8, "test copy texture");
  const bool bgra = copy->format == WGPUTextureFormat_BGRA8Unorm;
  std::vector<uint8_t> pixels(kSide * kSide * 4, 0);
  std::vector<uint8_t> c8(gx_ref::source_size(GX_TF_C8, kSide, kSide, 1));
  for (uint32_t y = 0; y < kSide; ++y) {
    for (uint32_t x = 0; x < kSide; ++x) {
      // With x and y up to 15 this gives every value from 0 to 255 exactly once, so each palette
      // entry is drawn in one pixel.
      const uint8_t index = static_cast<uint8_t>(x * 16 + y);
      pixels[(y * kSide + x) * 4 + (bgra ? 2 : 0)] = index;
      // The same indices in the C8 block layout, used only to compute the expected picture.
      c8[(y / 4) * 2 * 32 + (x / 8) * 32 + (y % 4) * 8 + x % 8] = index;
    }
  }
  gfx::write_texture_region(*copy, 0, 0, kSide, kSide, pixels.data(), kSide * 4);
  // Copies are found by destination address. The texture object below is given the same pointer,
  // and that is what ties it to this copy.
  doredo::gx::CopyTextureRef& record = doredo::gx::g_gxState.copyTextures[dest.data()];
  record.handle = copy;
  record.revision = 1;

  GXTlutObj tlut;
  GXInitTlutObj(&tlut, texels_of(palette), GX_TL_RGB5A3, 256);
  GXTexObj obj;
  GXInitTexObjCI(&obj, texels_of(dest), kSide, kSide, GX_TF_C8, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT1);
  nearest(obj, 1);
  begin();
  GXLoadTlut(&tlut, GX_TLUT1);
  GXLoadTexObj(&obj, GX_TEXMAP0);
  both_passes(0, 0, kSide, kSide);
  const Picture px = end();
  ASSERT_FALSE(px.rgba.empty());
  const std::vector<uint8_t> want = gx_ref::decode_palette(GX_TF_C8, c8, kSide, kSide, 1, GX_TL_RGB5A3, palette, 256);
  check(px, 0, 0, {kSide, kSide, want.data()}, "dynamic palette");
}

// ---- High-resolution textures and replacements ----

std::mutex g_pictureMutex;
// Left, top, right and bottom of the changed area, with right and bottom exclusive. Guarded by
// g_pictureMutex.
uint32_t g_dirty[4] = {0, 0, 0, 0};
// Hands out the rectangle and clears it under one lock, so a change is reported once and one noted
// in between cannot be lost.
void take_dirty(const void*, uint32_t* rect) {
  std::lock_guard lock(g_pictureMutex);
  std::memcpy(rect, g_dirty, sizeof g_dirty);
  std::memset(g_dirty, 0, sizeof g_dirty);
}

TEST_F(TextureGpuTest, ARegisteredPictureDrawsInPlaceAndUploadsOnlyItsDirtyRectangle) {
  // The game's 16x8 I8 texture and a picture of twice its size.
  const std::vector<uint8_t> game = gx_ref::random_bytes(gx_ref::source_size(GX_TF_I8, 16, 8, 1), 5);
  std::vector<uint8_t> picture(32 * 16);
  // The byte wraps at 256, so the values run in a sawtooth and neighbouring pixels differ by 3,
  // more than check() tolerates.
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 3);
  doredo_vask_hires_texture_register(game.data(), picture.data(), 32, 16, take_dirty);
  // Ends the registration on every way out of the test, a failed ASSERT included. It is declared
  // after both buffers and so is destroyed first, while they still exist.
  struct Unregister {
    const void* data;
    ~Unregister() { doredo_vask_hires_texture_unregister(data); }
  } unregister{game.data()};

  auto draw_frame = [&] {
    GXTexObj obj;  // made anew each frame, as the game does with its text textures
    GXInitTexObj(&obj, texels_of(game), 16, 8, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    nearest(obj, 1);
    begin();
    GXLoadTexObj(&obj, GX_TEXMAP0);
    both_passes(0, 0, 32, 16);  // the picture's size: 1:1 with the picture
    return end();
  };
  // An I8 texel gives its intensity to all four channels, alpha included, so the grey is written
  // four times.
  auto grey_of = [](const std::vector<uint8_t>& p) {
    std::vector<uint8_t> out;
    for (uint8_t v : p) out.insert(out.end(), {v, v, v, v});
    return out;
  };
  Picture px = draw_frame();
  ASSERT_FALSE(px.rgba.empty());
  const std::vector<uint8_t> first = grey_of(picture);
  check(px, 0, 0, {32, 16, first.data()}, "registered picture");

  // Changed everywhere, but only the rectangle (4, 2)-(12, 6) reported: only it goes up.
  std::vector<uint8_t> expected = first;
  {
    std::lock_guard lock(g_pictureMutex);
    for (uint32_t y = 0; y < 16; ++y) {
      for (uint32_t x = 0; x < 32; ++x) {
        // 255 - v never equals v, so every byte changes. `expected` takes the new value only
        // inside the rectangle, so an upload of the whole picture would show as a mismatch outside
        // it.
        picture[y * 32 + x] = static_cast<uint8_t>(255 - picture[y * 32 + x]);
        if (x >= 4 && x < 12 && y >= 2 && y < 6) {
          std::memset(&expected[(y * 32 + x) * 4], picture[y * 32 + x], 4);
        }
      }
    }
    const uint32_t rect[4] = {4, 2, 12, 6};
    std::memcpy(g_dirty, rect, sizeof rect);
  }
  px = draw_frame();
  check(px, 0, 0, {32, 16, expected.data()}, "after a dirty rectangle");

  // A rectangle reported past the picture's right and bottom edges goes up as far as the
  // picture reaches, from the picture's own bytes.
  {
    std::lock_guard lock(g_pictureMutex);
    for (uint32_t y = 0; y < 16; ++y) {
      for (uint32_t x = 0; x < 32; ++x) {
        picture[y * 32 + x] = static_cast<uint8_t>(x * 7 + y);
        // Only the part inside the picture can change, x 20 to 31 and y 10 to 15. Copying the full
        // reported width of 28 from x 20 would run on into the next row's bytes.
        if (x >= 20 && y >= 10) std::memset(&expected[(y * 32 + x) * 4], picture[y * 32 + x], 4);
      }
    }
    const uint32_t rect[4] = {20, 10, 48, 40};
    std::memcpy(g_dirty, rect, sizeof rect);
  }
  px = draw_frame();
  check(px, 0, 0, {32, 16, expected.data()}, "after a rectangle past the picture");
}

// Follows a replacement through its loading: the game's own texels are drawn first, and the
// replacement only after a frame end has published it. The frame in between is not compared.
TEST_F(TextureGpuTest, ALoadingReplacementShowsTheGamesTexelsThenThePicture) {
  const std::vector<uint8_t> texels = gx_ref::random_bytes(gx_ref::source_size(GX_TF_RGB565, 8, 8, 1), 8);
  // The number 9 is the key by which finish_loading() below finds this entry again.
  replacement_fake::add(texels.data(), 9);
  GXTexObj obj;
  GXInitTexObj(&obj, texels_of(texels), 8, 8, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, GX_FALSE);
  nearest(obj, 1);
  uint64_t hits = 0;
  // The side of the quad: 8 draws the game's texels 1:1 and 16 does so for the replacement, which
  // is twice as large.
  auto draw_frame = [&](uint32_t size) {
    begin();
    GXLoadTexObj(&obj, GX_TEXMAP0);
    both_passes(0, 0, size, size);
    return end([&] { hits = doredo::gx::texture_stats().replacementHits; });
  };
  Picture px = draw_frame(8);
  const std::vector<uint8_t> console = gx_ref::decode_rgba(GX_TF_RGB565, texels, 8, 8, 1);
  check(px, 0, 0, {8, 8, console.data()}, "while the replacement loads");

  std::vector<uint8_t> replacement(16 * 16 * 4);
  for (size_t i = 0; i < replacement.size(); ++i) replacement[i] = static_cast<uint8_t>(i * 5 + 1);
  gfx::TextureHandle picture =
      gfx::new_static_texture_2d(16, 16, 1, gfx::InvalidTextureFormat, replacement, false, "test replacement");
  picture->isReplacement = true;
  replacement_fake::finish_loading(9, picture);
  draw_frame(8);  // its frame end publishes the picture
  px = draw_frame(16);
  check(px, 0, 0, {16, 16, replacement.data()}, "once published");
  // The value is from the last frame alone, as each frame's callback overwrites it.
  EXPECT_EQ(hits, 1u);
}

// Puts five unusual objects through one frame and requires that the device reports no error.
// Pixels are compared only for the BC1 texture, which still has a correct picture.
TEST_F(TextureGpuTest, ObjectsTheDeviceWouldRefuseDrawWithoutATextureOrDecoded) {
  // Each would be a validation error, and those are fatal on this device.
  const std::vector<uint8_t> wide(20000 * 4, 0x7F);
  const std::vector<uint8_t> bc1 = gx_ref::random_bytes(gx_ref::source_size(GX_TF_BC1_PC, 6, 6, 1), 3);
  const std::vector<uint8_t> palette(32, 0x55), rgb(gx_ref::source_size(GX_TF_RGB565, 8, 8, 4), 0x33);
  std::vector<uint8_t> dest(64);
  gfx::TextureHandle copy = gfx::new_render_texture(8, 8, GX_TF_RGBA8, "test copy texture");
  doredo::gx::g_gxState.copyTextures[dest.data()] = {copy, 1, {dest.data(), 8, 8, GX_TF_I8}, 8, 8, 0};
  GXTexObj zeroSide, tooWide, oddBc1, tooManyLevels, fromCopy;
  GXInitTexObj(&zeroSide, texels_of(rgb), 0, 8, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, GX_FALSE);
  rec(zeroSide).image0 = 0xFFFFFFFF;
  GXInitTexObj(&tooWide, texels_of(wide), 20000, 1, static_cast<GXTexFmt>(GX_TF_RGBA8_PC), GX_CLAMP, GX_CLAMP,
               GX_FALSE);
  GXInitTexObj(&oddBc1, texels_of(bc1), 6, 6, static_cast<GXTexFmt>(GX_TF_BC1_PC), GX_CLAMP, GX_CLAMP, GX_FALSE);
  GXInitTexObj(&tooManyLevels, texels_of(rgb), 8, 8, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, GX_TRUE);
  // A largest LOD of 10 asks for levels 0 to 10, while 8x8 has just four: 8, 4, 2 and 1. The
  // buffer holds no more than those.
  GXInitTexObjLOD(&tooManyLevels, GX_NEAR_MIP_NEAR, GX_NEAR, 0.0f, 10.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
  GXInitTexObjCI(&fromCopy, texels_of(dest), 8, 8, GX_TF_C8, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT2);
  GXTlutObj empty;
  // The data pointer is valid and only the entry count is zero, so there is nothing to build a
  // palette texture from.
  GXInitTlutObj(&empty, texels_of(palette), GX_TL_RGB565, 0);
  // tooManyLevels is left out, because nearest() would replace the LOD range it is there to test.
  for (GXTexObj* obj : {&zeroSide, &tooWide, &oddBc1, &fromCopy}) nearest(*obj, 1);
  // Opened before the frame so that errors from creating, binding and drawing the textures are all
  // caught by it.
  gx_gpu::ErrorScope scope;
  begin();
  GXLoadTlut(&empty, GX_TLUT2);
  uint32_t x = 0;
  // The order matters twice: the third object lands at x 20, where the BC1 check looks, and
  // fromCopy comes last so that it is what map 0 holds afterwards.
  for (GXTexObj* obj : {&zeroSide, &tooWide, &oddBc1, &tooManyLevels, &fromCopy}) {
    GXLoadTexObj(obj, GX_TEXMAP0);
    both_passes(x, 0, 6, 6);
    x += 10;
  }
  const Picture px = end();
  EXPECT_TRUE(scope.finish().empty());
  ASSERT_FALSE(px.rgba.empty());
  // The 6x6 BC1 is not whole blocks: decoded on the CPU and drawn as it should be.
  const std::vector<uint8_t> decoded = gx_ref::decode_rgba(GX_TF_BC1_PC, bc1, 6, 6, 1);
  check(px, 20, 0, {6, 6, decoded.data()}, "BC1 of 6x6");
  // A dynamic palette whose TLUT has no entries binds nothing.
  EXPECT_EQ(doredo::gx::g_gxState.textures[0].ref, nullptr);
}

}  // namespace
}  // namespace texture_gpu_test
