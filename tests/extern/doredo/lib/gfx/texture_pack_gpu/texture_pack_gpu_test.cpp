// Texture packs on the device, end to end: game textures drawn 1:1 through the FIFO, the
// frame core and Dawn on the CPU Vulkan driver show their own texels until the pack's
// pictures are published at a frame end, then the pictures exactly.
#include <gtest/gtest.h>
#include <xxhash.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "doredo/config.h"
#include "doredo/gfx/frame.hpp"
#include "doredo/gfx/recording.hpp"
#include "doredo/gfx/render_worker.hpp"
#include "doredo/gfx/texture_replacement.hpp"
#include "doredo/gx/fifo.hpp"
#include "doredo/gx/gx.hpp"
#include "doredo/gx/texture.hpp"
#include "doredo/gx/texture_keys.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "gpu/gx_gpu_support.hpp"
#include "pelorin/gx.h"
#include "support/dds_test_writer.h"
#include "support/gx_texel_reference.h"
#include "support/png_test_writer.h"
#include "support/temp_folder.h"

namespace {

namespace gfx = doredo::gfx;
namespace fifo = doredo::gx::fifo;
namespace tex = doredo::gx::texture;
namespace tr = doredo::gfx::texture_replacement;
using gx_gpu::Picture;
using gx_gpu::read_frame_buffer;
using gx_gpu::submit;

constexpr uint32_t kWait = 60000;  // a bound for a broken service, not a timing guess

class TexturePackGpuTest : public gx_gpu::GpuTest {
 protected:
  void SetUp() override {
    gx_gpu::GpuTest::SetUp();
    if (IsSkipped()) return;
    gfx::initialize();
    fifo::init();
    GXInit(nullptr, 0);
    DoredoSetDrawsBlocking(true);
    GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    fifo::drain();
    started_ = true;
  }
  void TearDown() override {
    if (started_) {
      tr::testing::set_workers_paused(false);
      fifo::shutdown();
      gfx::shutdown();  // clears the packs and stops the workers
    }
    gx_gpu::GpuTest::TearDown();
  }
  void begin() {
    ASSERT_TRUE(gfx::begin_frame());
    fifo::begin_frame();
    width_ = doredo::webgpu::frame_buffer().size.width;
    height_ = doredo::webgpu::frame_buffer().size.height;
    gx_gpu::load_screen_space_state(width_, height_);
    GXSetNumChans(0);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  }
  Picture end() {
    fifo::drain();
    gfx::finish();
    gfx::end_frame(submit);
    gfx::synchronize();
    fifo::end_frame();
    tex::end_frame();  // publishes what the workers finished
    return read_frame_buffer();
  }
  void quad(uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    auto cx = [&](uint32_t px) { return 2.0f * static_cast<float>(px) / static_cast<float>(width_) - 1.0f; };
    auto cy = [&](uint32_t py) { return 1.0f - 2.0f * static_cast<float>(py) / static_cast<float>(height_); };
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition3f32(cx(x), cy(y), 0), GXTexCoord2f32(0, 0);
    GXPosition3f32(cx(x + w), cy(y), 0), GXTexCoord2f32(1, 0);
    GXPosition3f32(cx(x + w), cy(y + h), 0), GXTexCoord2f32(1, 1);
    GXPosition3f32(cx(x), cy(y + h), 0), GXTexCoord2f32(0, 1);
    GXEnd();
  }
  // The colour channels of a 16x16 block at x against `want` (RGBA rows).
  static void check(const Picture& px, uint32_t x0, const std::vector<uint8_t>& want, const std::string& what,
                    int tolerance) {
    int failures = 0;
    for (uint32_t y = 0; y < 16 && failures < 8; ++y) {
      for (uint32_t x = 0; x < 16 && failures < 8; ++x) {
        const uint8_t* got = px.at(x0 + x, y);
        const uint8_t* w = want.data() + (size_t{y} * 16 + x) * 4;
        for (int c = 0; c < 3; ++c) {
          if (std::abs(int{got[c]} - int{w[c]}) > tolerance) {
            ADD_FAILURE() << what << ": texel " << x << "," << y << " channel " << c << " is " << int{got[c]}
                          << ", want " << int{w[c]};
            ++failures;
          }
        }
      }
    }
  }
  uint32_t width_ = 0, height_ = 0;
  bool started_ = false;
};

// RGB565 expanded as the BC1 decoder does (5 and 6 bits widened by their top bits).
// The test's own buffers stand where the game's textures lie: the cache reads them once
// they are known as texture memory, as console memory is.
void as_texture_memory(const std::vector<uint8_t>& bytes) {
  doredo::gx::texture::add_source_region(bytes.data(), bytes.size());
}

std::vector<uint8_t> solid(uint16_t rgb565) {
  const uint8_t r5 = rgb565 >> 11, g6 = (rgb565 >> 5) & 63, b5 = rgb565 & 31;
  const uint8_t px[4] = {uint8_t(r5 << 3 | r5 >> 2), uint8_t(g6 << 2 | g6 >> 4), uint8_t(b5 << 3 | b5 >> 2), 255};
  std::vector<uint8_t> out;
  for (int i = 0; i < 256; ++i) out.insert(out.end(), px, px + 4);
  return out;
}

// A BC1 chain of solid blocks: colour 0 and 1 equal, every index 0.
std::vector<uint8_t> solid_bc1_chain(uint32_t side, uint32_t mips, uint16_t rgb565) {
  std::vector<uint8_t> data;
  for (uint32_t level = 0; level < mips; ++level) {
    const uint32_t s = std::max(side >> level, 1u), blocks = (s + 3) / 4 * ((s + 3) / 4);
    for (uint32_t b = 0; b < blocks; ++b) {
      data.insert(data.end(),
                  {uint8_t(rgb565), uint8_t(rgb565 >> 8), uint8_t(rgb565), uint8_t(rgb565 >> 8), 0, 0, 0, 0});
    }
  }
  vask_test::DdsSpec spec;
  spec.width = spec.height = side;
  spec.mips = mips;
  return vask_test::write_dds(spec, data);
}

TEST_F(TexturePackGpuTest, GameTexturesShowTheirTexelsThenThePacksPictures) {
  if (!doredo::webgpu::bc_textures_supported()) GTEST_SKIP() << "the device samples no BC textures";
  const std::vector<uint8_t> rgba8 = gx_ref::random_bytes(gx_ref::source_size(GX_TF_RGBA8, 16, 16, 1), 61);
  std::vector<uint8_t> c8 = gx_ref::random_bytes(gx_ref::source_size(GX_TF_C8, 16, 16, 1), 62);
  for (uint8_t& b : c8) b &= 0x3F;
  const std::vector<uint8_t> palette = gx_ref::random_bytes(64 * 2, 63);
  const std::vector<uint8_t> rgb565 = gx_ref::random_bytes(gx_ref::source_size(GX_TF_RGB565, 16, 16, 1), 64);

  // The pack: its own pictures under the names of the three textures.
  vask_test::TempFolder pack("texture-pack-gpu-pack");
  std::vector<uint8_t> picture(16 * 16 * 4), palettePicture(16 * 16 * 4);
  for (size_t i = 0; i < picture.size(); ++i) {
    picture[i] = uint8_t(i * 7 + 3);
    palettePicture[i] = uint8_t(255 - i * 3);
  }
  for (size_t i = 3; i < picture.size(); i += 4) picture[i] = palettePicture[i] = 255;
  pack.write(fmt::format("tex1_16x16_{:016x}_6.png", XXH64(rgba8.data(), rgba8.size(), 0)),
             vask_test::write_rgba_png(16, 16, picture));
  pack.write(fmt::format("tex1_16x16_{:016x}_$_9.png", XXH64(c8.data(), c8.size(), 0)),
             vask_test::write_rgba_png(16, 16, palettePicture));
  const uint16_t green = 0x07E0;
  pack.write(fmt::format("tex1_16x16_{:016x}_4.dds", XXH64(rgb565.data(), rgb565.size(), 0)),
             solid_bc1_chain(16, 5, green));
  tr::testing::set_workers_paused(true);  // nothing loads before the first frame
  const doredo::texture::ReplacementGroup group = doredo::texture::load_replacement_directory(pack.path(), {});
  ASSERT_EQ(group.registrations.size(), 3u);

  as_texture_memory(rgba8);
  as_texture_memory(c8);
  as_texture_memory(palette);
  as_texture_memory(rgb565);
  GXTexObj a, b, c;
  GXTlutObj tlut;
  GXInitTexObj(&a, const_cast<uint8_t*>(rgba8.data()), 16, 16, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
  GXInitTexObjCI(&b, c8.data(), 16, 16, GX_TF_C8, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT2);
  GXInitTlutObj(&tlut, const_cast<uint8_t*>(palette.data()), GX_TL_RGB565, 64);
  GXInitTexObj(&c, const_cast<uint8_t*>(rgb565.data()), 16, 16, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, GX_FALSE);
  for (GXTexObj* o : {&a, &b, &c}) {
    GXInitTexObjLOD(o, GX_NEAR, GX_NEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
  }
  auto frame = [&] {
    begin();
    GXLoadTexObj(&a, GX_TEXMAP0);
    quad(0, 0, 16, 16);
    GXLoadTlut(&tlut, GX_TLUT2);
    GXLoadTexObj(&b, GX_TEXMAP0);
    quad(20, 0, 16, 16);
    GXLoadTexObj(&c, GX_TEXMAP0);
    quad(40, 0, 16, 16);
    return end();
  };
  Picture px = frame();
  check(px, 0, gx_ref::decode_rgba(GX_TF_RGBA8, rgba8, 16, 16, 1), "RGBA8 before the publish", 1);
  check(px, 20, gx_ref::decode_palette(GX_TF_C8, c8, 16, 16, 1, GX_TL_RGB565, palette, 64), "C8 before the publish", 1);
  check(px, 40, gx_ref::decode_rgba(GX_TF_RGB565, rgb565, 16, 16, 1), "RGB565 before the publish", 1);

  tr::testing::set_workers_paused(false);
  // The PNGs finish one full load each; the DDS its thumbnail and its full load.
  for (const auto& r : group.registrations) {
    const bool dds = std::get<1>(r.key).format == GX_TF_RGB565;
    ASSERT_TRUE(tr::testing::wait_for_completions(r.id, dds ? 2 : 1, kWait));
  }
  frame();  // its frame end publishes what finished
  px = frame();
  check(px, 0, picture, "RGBA8 from its PNG", 0);
  check(px, 20, palettePicture, "C8 from its palette-wildcard PNG", 0);
  check(px, 40, solid(green), "RGB565 from its BC1 chain", 0);
}

// A chain whose levels are solid colours of their own.
std::vector<uint8_t> bc1_levels(uint32_t side, const std::vector<uint16_t>& colours) {
  std::vector<uint8_t> data;
  for (uint32_t level = 0; level < colours.size(); ++level) {
    const uint32_t s = std::max(side >> level, 1u), blocks = (s + 3) / 4 * ((s + 3) / 4);
    const uint16_t c = colours[level];
    for (uint32_t b = 0; b < blocks; ++b)
      data.insert(data.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 8), 0, 0, 0, 0});
  }
  vask_test::DdsSpec spec;
  spec.width = spec.height = side;
  spec.mips = uint32_t(colours.size());
  return vask_test::write_dds(spec, data);
}

TEST_F(TexturePackGpuTest, ADdsShowsItsMipTailUntilTheFullPicture) {
  if (!doredo::webgpu::bc_textures_supported()) GTEST_SKIP() << "the device samples no BC textures";
  const std::vector<uint8_t> rgb565 = gx_ref::random_bytes(gx_ref::source_size(GX_TF_RGB565, 16, 16, 1), 71);
  vask_test::TempFolder pack("texture-pack-gpu-tail");
  // 128x128 in eight levels: level 0 red, level 1 (64x64, where the tail starts) blue.
  const uint16_t red = 0xF800, green = 0x07E0, blue = 0x001F;
  pack.write(fmt::format("tex1_16x16_{:016x}_4.dds", XXH64(rgb565.data(), rgb565.size(), 0)),
             bc1_levels(128, {red, blue, green, green, green, green, green, green}));
  const doredo::texture::ReplacementGroup group = doredo::texture::load_replacement_directory(pack.path(), {});
  ASSERT_EQ(group.registrations.size(), 1u);
  const uint64_t id = group.registrations[0].id;
  ASSERT_TRUE(tr::testing::wait_for_completions(id, 1, kWait));  // the thumbnail
  tr::testing::set_workers_paused(true);
  as_texture_memory(rgb565);
  GXTexObj obj;
  GXInitTexObj(&obj, const_cast<uint8_t*>(rgb565.data()), 16, 16, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, GX_FALSE);
  GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
  auto frame = [&] {
    begin();
    GXLoadTexObj(&obj, GX_TEXMAP0);
    quad(0, 0, 128, 128);  // the picture's own size: its level 0 is sampled
    return end();
  };
  // The frame end drains the thumbnail's completion (nothing to invalidate yet), then
  // the draw finds the tail.
  frame();
  Picture px = frame();
  check(px, 0, solid(blue), "the tail while the full load waits", 0);
  tr::testing::set_workers_paused(false);
  ASSERT_TRUE(tr::testing::wait_for_completions(id, 1, kWait));
  frame();
  px = frame();
  check(px, 0, solid(red), "the full picture", 0);
}

}  // namespace
