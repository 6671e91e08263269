// The texture layer without a device: sizes the device would refuse, the upload of each
// level through the registered upload queue, the census lines and the samplers that GX
// texture objects describe. (Textures on a device are drawn by the GX GPU tests.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doredo/gfx/tex_palette_conv.hpp"
#include "doredo/gfx/texture.hpp"
#include "doredo/gfx/texture_format.hpp"
#include "gfx_test_support.hpp"
#include "gpu_internal.hpp"
#include "pelorin/gx_enum.h"

namespace {

using namespace doredo::gfx;
namespace webgpu = doredo::webgpu;

// One call to the upload queue. The bytes are copied, so a test can compare them after the source
// buffer is gone. For a compressed format rows counts rows of blocks: an 8x8 BC1 level arrives as
// 2 rows of 16 bytes.
struct Upload {
  std::vector<uint8_t> bytes;
  uint32_t bytesPerRow, rows, level;
  WGPUExtent3D size;
};
// At namespace scope because record_upload is registered as a plain function and has no fixture to
// write into. A test that counts uploads more than once clears it in between.
std::vector<Upload> g_uploads;

void record_upload(const uint8_t* data, uint32_t bytesPerRow, uint32_t rows, const TexelCopyTexture& texture,
                   WGPUExtent3D size) {
  // size_t{bytesPerRow} makes the product size_t wide before it is added to the pointer.
  g_uploads.push_back({{data, data + size_t{bytesPerRow} * rows}, bytesPerRow, rows, texture.mipLevel, size});
}

// Swaps the upload queue for record_upload during a test, so creating or writing a texture leaves
// its bytes in g_uploads. Tests may change the BC flag and the graphics config freely, since
// TearDown resets both.
class TextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_uploads.clear();
    // The setter hands back the queue it replaces, which TearDown registers again.
    previous_ = set_texture_upload_queue(record_upload);
  }
  void TearDown() override {
    set_texture_upload_queue(previous_);
    // These two go back to fixed defaults, not to values saved in SetUp.
    webgpu::g_bcTexturesSupported = false;
    webgpu::g_graphicsConfig = webgpu::GraphicsConfig{};
  }
  TextureUploadQueue previous_ = nullptr;
};

// Checks the size rules twice: first through texture_refusal alone, then through the three
// functions that create textures.
TEST_F(TextureTest, SizesTheDeviceWouldRefuseMakeNoTexture) {
  struct Case {
    uint32_t w, h, mips;
    WGPUTextureFormat format;
    bool refused;
  };
  // Limits are tested from both sides: 8192 passes and 8193 does not; 8x8 has the levels 8, 4, 2
  // and 1, so 4 pass and 5 do not. BC1 needs a base size in whole 4x4 blocks, which 6x8 is not.
  // Smaller levels are exempt, so 8x8 with 3 levels passes although its last level is 2x2.
  const Case cases[] = {
      {0, 8, 1, WGPUTextureFormat_RGBA8Unorm, true},    {8, 0, 1, WGPUTextureFormat_RGBA8Unorm, true},
      {8193, 4, 1, WGPUTextureFormat_RGBA8Unorm, true}, {8192, 4, 1, WGPUTextureFormat_RGBA8Unorm, false},
      {8, 8, 5, WGPUTextureFormat_RGBA8Unorm, true},    {8, 8, 4, WGPUTextureFormat_RGBA8Unorm, false},
      {8, 8, 0, WGPUTextureFormat_RGBA8Unorm, true},    {6, 8, 1, WGPUTextureFormat_BC1RGBAUnorm, true},
      {8, 8, 3, WGPUTextureFormat_BC1RGBAUnorm, false},
  };
  for (const Case& c : cases) {
    // A non-null result means refused, so the comparison with nullptr turns it into the bool of
    // the table.
    EXPECT_EQ(texture_refusal(c.w, c.h, c.mips, c.format) != nullptr, c.refused)
        << c.w << "x" << c.h << " levels " << c.mips;
  }
  // A side of 0 never reaches a device: no texture, no upload, one line.
  gfx_test::LogCapture log;
  EXPECT_EQ(new_static_texture_2d(0, 4, 1, GX_TF_RGBA8_PC, {}, false, "refused"), nullptr);
  // A 4x4 texture has only the levels 4, 2 and 1, so a fourth is refused. The next call fails on
  // its width, 9000 being above 8192.
  EXPECT_EQ(new_dynamic_texture_2d(4, 4, 4, GX_TF_I8, "refused"), nullptr);
  EXPECT_EQ(new_conv_texture(9000, 4, GX_TF_RGBA8, "refused"), nullptr);
  EXPECT_TRUE(g_uploads.empty());
  EXPECT_EQ(log.count(LOG_WARNING, "is not made"), 3u) << log.dump();
}

TEST_F(TextureTest, Bc1UploadsItsBlocksUnchangedWhereTheDeviceTakesThem) {
  webgpu::g_bcTexturesSupported = true;
  // The levels are 8x8, 4x4 and 2x2: four blocks, one and one, at 8 bytes each, which makes 48.
  const std::vector<uint8_t> blocks(48, 0xA5);
  gfx_test::LogCapture log;
  TextureHandle t = new_static_texture_2d(8, 8, 3, GX_TF_BC1_PC, blocks, false, "bc1 test");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->format, WGPUTextureFormat_BC1RGBAUnorm);
  // 32 + 8 + 8 bytes: the 2x2 and 1x1 levels are one block each, copied as 4x4.
  ASSERT_EQ(g_uploads.size(), 3u);
  EXPECT_EQ(g_uploads[0].bytes.size(), 32u);
  // A row of the 8x8 level is two blocks of 8 bytes, not 8 texels.
  EXPECT_EQ(g_uploads[0].bytesPerRow, 16u);
  EXPECT_EQ(g_uploads[1].bytes.size(), 8u);
  EXPECT_EQ(g_uploads[2].bytes.size(), 8u);
  EXPECT_EQ(g_uploads[2].bytesPerRow, 8u);
  // The level is 2 texels wide, but the copy size is rounded up to a whole block.
  EXPECT_EQ(g_uploads[2].size.width, 4u);
  EXPECT_EQ(g_uploads[2].level, 2u);
  // Exactly what the chain needs: no warning.
  EXPECT_EQ(log.count(LOG_WARNING, "but given"), 0u);

  // Not whole blocks: decoded and uploaded as RGBA8, nothing the device would refuse.
  g_uploads.clear();
  // BC textures are still switched on here, so it is the size that forces the decoding. 6x6 covers
  // 2x2 blocks, hence 32 bytes in, and a decoded row is 6 texels of 4 bytes, hence 24.
  TextureHandle odd = new_static_texture_2d(6, 6, 1, GX_TF_BC1_PC, std::vector<uint8_t>(32, 0), false, "bc1 odd");
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(odd->format, WGPUTextureFormat_RGBA8Unorm);
  ASSERT_EQ(g_uploads.size(), 1u);
  EXPECT_EQ(g_uploads[0].bytesPerRow, 24u);
}

TEST_F(TextureTest, StaticTexturesWarnOnlyAboutBytesTheyDidNotUse) {
  gfx_test::LogCapture log;
  // 2x2 texels of 4 bytes use exactly 16 bytes. This check has to come before the next texture,
  // because the log keeps its lines and the count covers the whole capture.
  new_static_texture_2d(2, 2, 1, GX_TF_RGBA8_PC, std::vector<uint8_t>(16, 1), false, "exact");
  EXPECT_EQ(log.count(LOG_WARNING, "but given"), 0u);
  new_static_texture_2d(2, 2, 1, GX_TF_RGBA8_PC, std::vector<uint8_t>(20, 1), false, "long");
  EXPECT_EQ(log.count(LOG_WARNING, "new_static_texture_2d[long]: texture used 16 bytes, but given 20 bytes"), 1u)
      << log.dump();
  // GX formats are measured after their conversion: a 2x2 texture of one 8x8 I4 tile (32
  // GX bytes) becomes 16 bytes of RGBA8 texels, all of them used.
  struct Small {
    uint32_t w, h, format, bytes;
  };
  // Each case passes one whole GX tile, the least a GX texture occupies: 8x8 for I4, 8x4 for I8,
  // 4x4 for RGB565 and RGBA8. RGBA8 tiles take 64 bytes, the others 32.
  for (const Small& c : {Small{2, 2, GX_TF_I4, 32}, Small{1, 1, GX_TF_I8, 32}, Small{2, 2, GX_TF_RGB565, 32},
                         Small{1, 1, GX_TF_RGBA8, 64}}) {
    g_uploads.clear();
    TextureHandle t = new_static_texture_2d(c.w, c.h, 1, c.format, std::vector<uint8_t>(c.bytes, 0x11), false, "tiny");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(g_uploads.size(), 1u);
    // Only the visible texels are uploaded, 4 bytes each: 16 for a 2x2 texture, 4 for a 1x1 one.
    EXPECT_EQ(g_uploads[0].bytes.size(), size_t{c.w} * c.h * 4) << "format " << c.format;
    // Matches on the label, since the warning about "long" is still in the log.
    EXPECT_EQ(log.count(LOG_WARNING, "new_static_texture_2d[tiny]"), 0u) << "format " << c.format << "\n" << log.dump();
  }
  // The same rule for the dynamic path, where the bytes come later through write_texture: one I4
  // tile of 32 bytes for 2x2 texels.
  TextureHandle again = new_dynamic_texture_2d(2, 2, 1, GX_TF_I4, "tiny dynamic");
  ASSERT_NE(again, nullptr);
  write_texture(*again, std::vector<uint8_t>(32, 0x22));
  EXPECT_EQ(log.count(LOG_WARNING, "write_texture"), 0u) << log.dump();
  // A palette of 16 entries becomes one RGBA8 row.
  g_uploads.clear();
  // 16 entries of 2 bytes are 32 bytes in one plain row. Read as a tiled image, 16x1 would take
  // four 4x4 tiles, 128 bytes.
  TextureHandle tlut = new_static_texture_2d(16, 1, 1, GX_TF_RGB565, std::vector<uint8_t>(32, 0xFF), true, "tlut");
  ASSERT_NE(tlut, nullptr);
  ASSERT_EQ(g_uploads.size(), 1u);
  // An RGB565 entry of 0xFFFF is opaque white, so all 16 * 4 output bytes are 0xFF.
  EXPECT_EQ(g_uploads[0].bytes, std::vector<uint8_t>(64, 0xFF));
}

// Builds one label with two textures of which one survives, one label with no survivor and one
// texture without a label, then looks for their lines in the report.
TEST_F(TextureTest, CensusLines) {
  TextureHandle a = new_dynamic_texture_2d(4, 4, 1, GX_TF_I8, "census pair");
  TextureHandle b = new_dynamic_texture_2d(4, 4, 1, GX_TF_I8, "census pair");
  TextureHandle c = new_dynamic_texture_2d(2, 2, 1, GX_TF_I8, "census gone");
  // Dropping the handle takes the texture out of the live count but not out of the created count.
  // b stays in scope so that its label still has a live texture.
  a.reset();
  c.reset();
  TextureRef unlabelled;
  unlabelled.format = WGPUTextureFormat_RGBA8Unorm;
  unlabelled.size = {8, 8, 1};
  // Registers a hand-filled TextureRef directly. Format and size are set beforehand, and the null
  // label is reported as "(none)".
  track_texture(unlabelled, nullptr);
  const std::string text = format_texture_stats(12, "extra words");
  EXPECT_NE(text.find("[texstats] frame 12: "), std::string::npos) << text;
  EXPECT_NE(text.find(" MiB; extra words\n"), std::string::npos) << text;
  char want[256];
  // The expected line is built with printf widths because the columns are padded. 64 is 4x4 texels
  // at 4 bytes, which prints as 0.0 MiB; created is 2 although only 1 is live.
  std::snprintf(want, sizeof want, "[texstats]   %-40s live %6lld  %9.1f MiB  (created %lld)\n", "census pair", 1LL,
                64 / 1048576.0, 2LL);
  EXPECT_NE(text.find(want), std::string::npos) << text;
  // Compares the line only up to the live count.
  std::snprintf(want, sizeof want, "[texstats]   %-40s live %6lld", "(none)", 1LL);
  EXPECT_NE(text.find(want), std::string::npos) << text;
  // A label with nothing live is left out.
  EXPECT_EQ(text.find("census gone"), std::string::npos) << text;
}

// mode0 words as the GX setters build them.
constexpr uint32_t mode0(uint32_t wrapS, uint32_t wrapT, uint32_t minCode, bool magLinear, uint32_t aniso) {
  // Wrap S is in bits 0-1, wrap T in bits 2-3, the linear magnification flag in bit 4, the
  // minification code from bit 5 and anisotropy from bit 19. GX_MIRROR, GX_CLAMP, code 6 and
  // linear give 0x02 | 0x10 | 0xC0 = 0xD2.
  return wrapS | wrapT << 2 | (magLinear ? 0x10u : 0u) | minCode << 5 | aniso << 19;
}
// LODs are stored in sixteenths, minimum in the low byte and maximum in the next: 0.5 and 3 become
// 8 and 48, so 0x3008. Nothing is clamped, so both values must stay below 16.
constexpr uint32_t mode1(float minLod, float maxLod) {
  return static_cast<uint32_t>(minLod * 16) | static_cast<uint32_t>(maxLod * 16) << 8;
}

TEST_F(TextureTest, SamplersOfTextureObjects) {
  // With 16 configured, GX_ANISO_4 gives 16 and GX_ANISO_2 gives 8.
  webgpu::g_graphicsConfig.textureAnisotropy = 16;
  TextureRef plain;
  TextureRef arbitrary;
  arbitrary.hasArbitraryMips = true;
  TextureRef replacement;
  replacement.isReplacement = true;
  // Inputs first, then the descriptor fields expected from them. A null texture stands for nothing
  // bound.
  struct Case {
    const char* name;
    uint32_t mode0, mode1;
    const TextureRef* texture;
    WGPUAddressMode u, v;
    WGPUFilterMode mag, min;
    WGPUMipmapFilterMode mip;
    float lodMin, lodMax;
    uint16_t aniso;
  };
  // The low two bits of the minification code pick the mip filter (1 nearest, 2 linear, 0 and 3
  // none) and bit 2 makes minification linear. Without mips the LOD range collapses to 0..0
  // whatever mode1 says, except for a replacement, which gets 0..1000 to reach its own levels.
  // Anisotropy above 1 forces the three filters to linear, as WebGPU demands; arbitrary mips and
  // replacements stay at 1. A minimum LOD of 6 over a maximum of 2 is lowered to 2.
  const Case cases[] = {
      {"nearest, no mips: LOD 0..0", mode0(GX_CLAMP, GX_REPEAT, 0, false, 0), mode1(1, 5), &plain,
       WGPUAddressMode_ClampToEdge, WGPUAddressMode_Repeat, WGPUFilterMode_Nearest, WGPUFilterMode_Nearest,
       WGPUMipmapFilterMode_Undefined, 0, 0, 1},
      {"mirror, linear mip linear", mode0(GX_MIRROR, GX_CLAMP, 6, true, 0), mode1(0, 7), &plain,
       WGPUAddressMode_MirrorRepeat, WGPUAddressMode_ClampToEdge, WGPUFilterMode_Linear, WGPUFilterMode_Linear,
       WGPUMipmapFilterMode_Linear, 0, 7, 1},
      {"near mip near", mode0(GX_REPEAT, GX_REPEAT, 1, false, 0), mode1(0.5f, 3), &plain, WGPUAddressMode_Repeat,
       WGPUAddressMode_Repeat, WGPUFilterMode_Nearest, WGPUFilterMode_Nearest, WGPUMipmapFilterMode_Nearest, 0.5f, 3,
       1},
      {"code 3 reads as near", mode0(GX_CLAMP, GX_CLAMP, 3, false, 0), mode1(0, 2), &plain, WGPUAddressMode_ClampToEdge,
       WGPUAddressMode_ClampToEdge, WGPUFilterMode_Nearest, WGPUFilterMode_Nearest, WGPUMipmapFilterMode_Undefined, 0,
       0, 1},
      {"LIN_MIP_LIN and ANISO_4 at 16", mode0(GX_CLAMP, GX_CLAMP, 6, true, GX_ANISO_4), mode1(0, 10), &plain,
       WGPUAddressMode_ClampToEdge, WGPUAddressMode_ClampToEdge, WGPUFilterMode_Linear, WGPUFilterMode_Linear,
       WGPUMipmapFilterMode_Linear, 0, 10, 16},
      {"ANISO_2 halves and turns nearest into linear", mode0(GX_CLAMP, GX_CLAMP, 1, false, GX_ANISO_2), mode1(0, 10),
       &plain, WGPUAddressMode_ClampToEdge, WGPUAddressMode_ClampToEdge, WGPUFilterMode_Linear, WGPUFilterMode_Linear,
       WGPUMipmapFilterMode_Linear, 0, 10, 8},
      {"arbitrary mips keep the GX filters", mode0(GX_CLAMP, GX_CLAMP, 5, true, GX_ANISO_4), mode1(0, 10), &arbitrary,
       WGPUAddressMode_ClampToEdge, WGPUAddressMode_ClampToEdge, WGPUFilterMode_Linear, WGPUFilterMode_Linear,
       WGPUMipmapFilterMode_Nearest, 0, 10, 1},
      {"replacement without GX mips", mode0(GX_CLAMP, GX_CLAMP, 4, true, GX_ANISO_4), mode1(0, 0), &replacement,
       WGPUAddressMode_ClampToEdge, WGPUAddressMode_ClampToEdge, WGPUFilterMode_Linear, WGPUFilterMode_Linear,
       WGPUMipmapFilterMode_Nearest, 0, 1000, 1},
      {"no texture bound", mode0(GX_REPEAT, GX_MIRROR, 4, true, 0), mode1(2, 4), nullptr, WGPUAddressMode_Repeat,
       WGPUAddressMode_MirrorRepeat, WGPUFilterMode_Linear, WGPUFilterMode_Linear, WGPUMipmapFilterMode_Undefined, 0, 0,
       1},
      {"minimum above maximum", mode0(GX_CLAMP, GX_CLAMP, 2, false, 0), mode1(6, 2), &plain,
       WGPUAddressMode_ClampToEdge, WGPUAddressMode_ClampToEdge, WGPUFilterMode_Nearest, WGPUFilterMode_Nearest,
       WGPUMipmapFilterMode_Linear, 2, 2, 1},
  };
  for (const Case& c : cases) {
    const WGPUSamplerDescriptor d = sampler_descriptor(c.mode0, c.mode1, c.texture);
    EXPECT_EQ(d.addressModeU, c.u) << c.name;
    EXPECT_EQ(d.addressModeV, c.v) << c.name;
    EXPECT_EQ(d.addressModeW, WGPUAddressMode_Repeat) << c.name;
    EXPECT_EQ(d.magFilter, c.mag) << c.name;
    EXPECT_EQ(d.minFilter, c.min) << c.name;
    EXPECT_EQ(d.mipmapFilter, c.mip) << c.name;
    EXPECT_FLOAT_EQ(d.lodMinClamp, c.lodMin) << c.name;
    EXPECT_FLOAT_EQ(d.lodMaxClamp, c.lodMax) << c.name;
    EXPECT_EQ(d.maxAnisotropy, c.aniso) << c.name;
    EXPECT_EQ(d.compare, WGPUCompareFunction_Undefined) << c.name;
    EXPECT_EQ(webgpu::to_string(d.label), "Generated Filtering Sampler");
  }
  // Without a configured anisotropy, ANISO_4 asks for 1.
  webgpu::g_graphicsConfig.textureAnisotropy = 0;
  // WebGPU accepts no maxAnisotropy below 1, so a configured 0 must not reach the descriptor.
  EXPECT_EQ(sampler_descriptor(mode0(0, 0, 6, true, GX_ANISO_4), mode1(0, 4), &plain).maxAnisotropy, 1);
}

// The word 3 sets both wrap S bits, a value GX does not define; wrap T is 0 and valid.
TEST(TextureDeathTest, WrapModeThreeIsFatal) { EXPECT_DEATH(sampler_descriptor(3, 0, nullptr), "invalid wrap mode 3"); }

TEST(TextureDeathTest, UnknownPaletteConversionIsFatal) {
  // Stopped before it looks at the encoder or the textures.
  EXPECT_DEATH(tex_palette_conv::run(nullptr, {static_cast<tex_palette_conv::Variant>(3)}),
               "invalid palette conv variant 3");
}

// The BC1 chain of 16x16, 8x8 and 4x4 is 16 + 4 + 1 blocks of 8 bytes, 168. The 1x1 RGBA8 chain
// shows that sides stop at 1: three levels of 4 bytes. Texel formats count as 1x1 blocks, so 6x8
// is aligned, but a side of 0 is not.
TEST(TextureFormat, BlocksAndSizes) {
  EXPECT_EQ(format_info(WGPUTextureFormat_BC1RGBAUnorm).blockSize, 8u);
  EXPECT_TRUE(format_info(WGPUTextureFormat_ASTC10x8UnormSrgb).compressed);
  EXPECT_EQ(format_info(WGPUTextureFormat_ASTC10x8UnormSrgb).blockWidth, 10u);
  EXPECT_EQ(format_info(WGPUTextureFormat_R16Sint).blockSize, 2u);
  EXPECT_EQ(calc_texture_size(WGPUTextureFormat_BC1RGBAUnorm, 16, 16, 3), 168u);
  EXPECT_EQ(calc_texture_size(WGPUTextureFormat_RGBA8Unorm, 1, 1, 3), 12u);
  EXPECT_FALSE(is_block_aligned(WGPUTextureFormat_BC1RGBAUnorm, 6, 8));
  EXPECT_TRUE(is_block_aligned(WGPUTextureFormat_RGBA8Unorm, 6, 8));
  EXPECT_FALSE(is_block_aligned(WGPUTextureFormat_RGBA8Unorm, 0, 8));
}

TEST(TextureFormatDeathTest, UnknownFormatIsFatal) {
  // A real WebGPU format that the lookup does not cover: it stops the program and does not return
  // a default entry.
  EXPECT_DEATH(format_info(WGPUTextureFormat_RGB9E5Ufloat), "unimplemented texture format");
}

}  // namespace
