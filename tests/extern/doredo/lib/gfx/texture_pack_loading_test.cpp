// How pack pictures load: PNG through the one image reader, sidecar mip chains (bounded by
// the size's full chain), the device's formats and limits, and virtual sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "doredo/gfx/dds_io.hpp"
#include "doredo/gfx/png_io.hpp"
#include "doredo/png.hpp"
#include "doredo/gfx/texture_format.hpp"
#include "doredo/gfx/texture_replacement_loading.hpp"
#include "gfx_test_support.hpp"
#include "support/bytes_read.h"
#include "support/png_test_writer.h"
#include "support/temp_folder.h"
#include "texture_pack_support.hpp"

namespace {

using namespace doredo::texture;
namespace fs = std::filesystem;

std::vector<uint8_t> solid_png(uint32_t w, uint32_t h, uint8_t value) {
  return vask_test::write_rgba_png(w, h, std::vector<uint8_t>(size_t{w} * h * 4, value));
}

const DeviceFormatSupport kAll{true, true, 16384};

TEST(TexturePackLoading, PngPicturesComeBackAsRgba8) {
  gfx_test::LogCapture log;
  vask_test::PngSpec grey;
  grey.width = 2;
  grey.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
  grey.rows = {{10, 200, 20, 100}};
  auto t = doredo::gfx::png::parse_png_bytes(vask_test::write_png(grey));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->format, WGPUTextureFormat_RGBA8Unorm);
  EXPECT_EQ(std::vector<uint8_t>(t->data.data(), t->data.data() + 8),
            (std::vector<uint8_t>{10, 10, 10, 200, 20, 20, 20, 100}));

  vask_test::PngSpec rgb16;
  rgb16.colourType = PNG_COLOR_TYPE_RGB;
  rgb16.bitDepth = 16;
  rgb16.rows = {{0x80, 0x00, 0x12, 0x34, 0xFF, 0xFF}};
  t = doredo::gfx::png::parse_png_bytes(vask_test::write_png(rgb16));
  ASSERT_TRUE(t);
  // Cut to 8 bits, not taken as linear light.
  EXPECT_EQ(std::vector<uint8_t>(t->data.data(), t->data.data() + 4), (std::vector<uint8_t>{0x80, 0x12, 0xFF, 0xFF}));

  vask_test::PngSpec palette;
  palette.colourType = PNG_COLOR_TYPE_PALETTE;
  palette.palette = {{1, 2, 3}};
  palette.paletteAlpha = {7};
  palette.rows = {{0}};
  t = doredo::gfx::png::parse_png_bytes(vask_test::write_png(palette));
  ASSERT_TRUE(t);
  EXPECT_EQ(std::vector<uint8_t>(t->data.data(), t->data.data() + 4), (std::vector<uint8_t>{1, 2, 3, 7}));

  std::vector<uint8_t> cut = solid_png(16, 16, 9);
  cut.resize(cut.size() - 20);
  EXPECT_FALSE(doredo::gfx::png::parse_png_bytes(cut));
  EXPECT_FALSE(doredo::gfx::png::parse_png_bytes(std::vector<uint8_t>(64, 'x')));
  EXPECT_TRUE(log.has(LOG_ERROR, "libpng encountered an error"));
  EXPECT_FALSE(doredo::gfx::png::load_png_file("/nonexistent/texture-pack.png"));
  EXPECT_TRUE(log.has(LOG_ERROR, "failed to open file: /nonexistent/texture-pack.png"));
  // 40,000 a side claimed in a hundred bytes: refused on its header, nothing allocated.
  const std::vector<uint8_t> huge = vask_test::png_header_only(40000, 40000);
  ASSERT_LT(huge.size(), 100u);
  EXPECT_FALSE(doredo::gfx::png::parse_png_bytes(huge));
}

// Each step libpng can stop at has its own line, led by libpng's words; a refused picture's
// reason follows the general line.
TEST(TexturePackLoading, EachReaderFailureHasItsLine) {
  using doredo::png::DecodeStatus;
  struct Case {
    DecodeStatus status;
    const char* reason;
    const char* line;
  };
  const Case cases[] = {
      {DecodeStatus::NoReadStruct, "libpng could not make its read structure", "png_create_read_struct failed"},
      {DecodeStatus::NoInfoStruct, "libpng could not make its info structure", "png_create_info_struct failed"},
      {DecodeStatus::NoHeader, "the header cannot be read", "libpng unable to read IHDR"},
      {DecodeStatus::Damaged, "the file ends early", "libpng encountered an error: the file ends early"},
      {DecodeStatus::NotPng, "not a PNG file", "libpng encountered an error: not a PNG file"},
      {DecodeStatus::Damaged, "", "libpng encountered an error"},
  };
  for (const Case& c : cases) EXPECT_EQ(doredo::gfx::png::failure_line(c.status, c.reason), c.line) << c.line;

  gfx_test::LogCapture log;
  std::vector<uint8_t> cut = solid_png(16, 16, 9);
  cut.resize(cut.size() - 20);
  EXPECT_FALSE(doredo::gfx::png::parse_png_bytes(cut));
  EXPECT_TRUE(log.has(LOG_ERROR, "libpng encountered an error: "));
  EXPECT_FALSE(log.has(LOG_ERROR, "png_create_read_struct failed"));
}

TEST(TexturePackLoading, SidecarChains) {
  gfx_test::LogCapture log;
  vask_test::TempFolder folder("texture-pack-chain");
  const std::string base = folder.write("a.png", solid_png(256, 256, 1));
  struct Case {
    std::map<std::string, std::vector<uint8_t>> sidecars;
    uint32_t mips;
    const char* warning;
  };
  const Case cases[] = {
      {{}, 1, nullptr},
      {{{"a_mip1.png", solid_png(128, 128, 2)}, {"a_mip2.png", solid_png(64, 64, 3)}}, 3, nullptr},
      {{{"a_mip2.png", solid_png(64, 64, 3)}}, 1, nullptr},
      {{{"a_mip1.png", solid_png(128, 128, 2)}, {"a_mip2.png", solid_png(100, 64, 3)}},
       2,
       "texture_replacement: expected 64x64 for mip "},
      {{{"a_mip1.png", {1, 2, 3}}}, 1, "texture_replacement: could not load mip "},
  };
  for (const Case& c : cases) {
    for (const auto& [name, bytes] : c.sidecars) folder.write(name, bytes);
    FileTextureSource source(base);
    const auto t = load_encoded_replacement(source, kAll);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->mips, c.mips);
    if (c.warning != nullptr) {
      EXPECT_TRUE(log.has(LOG_WARNING, c.warning)) << c.warning;
    }
    for (const auto& [name, bytes] : c.sidecars) fs::remove(folder.file(name));
    if (t->mips == 3) {
      EXPECT_EQ(t->data.size(), size_t(256 * 256 + 128 * 128 + 64 * 64) * 4);
      EXPECT_EQ(t->data.data()[256 * 256 * 4], 2);
      EXPECT_EQ(t->data.data()[(256 * 256 + 128 * 128) * 4], 3);
    }
  }
  // A DDS sidecar with its own chain gives its first level; a DDS base with a chain
  // ignores sidecars.
  texture_pack_test::DdsSpec spec;
  spec.width = spec.height = 8;
  spec.mips = 4;
  const std::string dds =
      folder.write("b.dds", texture_pack_test::write_dds(spec, std::vector<uint8_t>(32 + 8 + 8 + 8, 4)));
  folder.write("b_mip1.dds", texture_pack_test::write_dds(spec, std::vector<uint8_t>(56)));
  FileTextureSource chained(dds);
  EXPECT_EQ(load_encoded_replacement(chained, kAll)->mips, 4u);
  spec.mips = 1;
  folder.write("c.dds", texture_pack_test::write_dds(spec, std::vector<uint8_t>(32, 1)));
  texture_pack_test::DdsSpec side = spec;
  side.width = side.height = 4;
  side.mips = 3;
  folder.write("c_mip1.dds", texture_pack_test::write_dds(side, std::vector<uint8_t>(24, 2)));
  FileTextureSource sidecarChain(folder.file("c.dds"));
  const auto c = load_encoded_replacement(sidecarChain, kAll);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->mips, 2u);
  EXPECT_EQ(c->data.size(), 40u);
}

TEST(TexturePackLoading, AOneTexelBaseTakesNoSidecar) {
  vask_test::TempFolder folder("texture-pack-tiny");
  const std::string base = folder.write("t.png", solid_png(1, 1, 1));
  for (int i = 1; i <= 5; ++i) folder.write("t_mip" + std::to_string(i) + ".png", solid_png(1, 1, 2));
  FileTextureSource source(base);
  const auto t = load_encoded_replacement(source, kAll);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->mips, 1u);
  // A 4x2 base stops after 2x1 and 1x1 though a source answers every path.
  struct Endless {
    static bool read(void*, const char* path, std::vector<uint8_t>& out) {
      const std::string p(path);
      out = solid_png(p.find("_mip1") != std::string::npos  ? 2
                      : p.find("_mip") != std::string::npos ? 1
                                                            : 4,
                      p.find("_mip") != std::string::npos ? 1 : 2, 3);
      return true;
    }
  };
  VirtualTextureSource endless("v/t.png", {&Endless::read, nullptr}, std::make_shared<VirtualReadState>());
  const auto v = load_encoded_replacement(endless, kAll);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->mips, 3u);
}

TEST(TexturePackLoading, DeviceFormatsAndLimits) {
  gfx_test::LogCapture log;
  vask_test::TempFolder folder("texture-pack-fmt");
  texture_pack_test::DdsSpec bc7;
  bc7.dx10 = true;
  bc7.dxgiFormat = 98;
  const std::string bc7Path = folder.write("bc7.dds", texture_pack_test::write_dds(bc7, std::vector<uint8_t>(16)));
  texture_pack_test::DdsSpec astc = bc7;
  astc.dxgiFormat = 134;
  const std::string astcPath = folder.write("astc.dds", texture_pack_test::write_dds(astc, std::vector<uint8_t>(16)));
  struct Case {
    DeviceFormatSupport support;
    bool bc7Loads, astcLoads;
  };
  // This machine's device has BC and no ASTC; both flags either way.
  const Case cases[] = {{{true, false, 16384}, true, false},
                        {{false, true, 16384}, false, true},
                        {{false, false, 16384}, false, false},
                        {{true, true, 16384}, true, true}};
  for (const Case& c : cases) {
    FileTextureSource a(bc7Path), b(astcPath);
    EXPECT_EQ(load_encoded_replacement(a, c.support).has_value(), c.bc7Loads);
    EXPECT_EQ(load_encoded_replacement(b, c.support).has_value(), c.astcLoads);
  }
  EXPECT_TRUE(log.has(LOG_WARNING, "due to unsupported format: "));
  // Block alignment: a BC1 of 30x32 is refused.
  texture_pack_test::DdsSpec odd;
  odd.width = 30;
  odd.height = 32;
  FileTextureSource oddSource(
      folder.write("odd.dds", texture_pack_test::write_dds(odd, std::vector<uint8_t>(8 * 8 * 8))));
  EXPECT_FALSE(load_encoded_replacement(oddSource, kAll));
  EXPECT_TRUE(log.has(LOG_WARNING, "because 30x32 is not aligned to 4x4 texel blocks for format"));
  // A side above the device's limit never reaches texture creation.
  FileTextureSource wide(folder.write("wide.png", solid_png(64, 1, 5)));
  EXPECT_FALSE(load_encoded_replacement(wide, {true, true, 32}));
  EXPECT_TRUE(log.has(LOG_ERROR, "64x1 pixels is beyond the limit of 32 a side"));
  // A .tga goes to the DDS reader and fails there; a missing file fails.
  FileTextureSource tga(folder.write("a.tga", {1, 2, 3}));
  EXPECT_FALSE(load_encoded_replacement(tga, kAll));
  EXPECT_TRUE(log.has(LOG_WARNING, "texture_replacement: failed to load texture " + folder.file("a.tga")));
  FileTextureSource upper(folder.write("u.PNG", solid_png(2, 2, 1)));
  EXPECT_TRUE(load_encoded_replacement(upper, kAll));
}

// A device with a smaller limit than the reader's: the pictures over it are refused on
// their headers, before any decoding.
TEST(TexturePackLoading, ADeviceLimitIsJudgedOnTheHeader) {
  gfx_test::LogCapture log;
  vask_test::TempFolder folder("texture-pack-limit");
  const DeviceFormatSupport small{true, true, 64};
  // Only a header: decoding it would fail on the missing image data, so the refusal's
  // reason shows that no decoding began.
  FileTextureSource header(folder.write("h.png", vask_test::png_header_only(128, 128)));
  EXPECT_FALSE(load_encoded_replacement(header, small));
  EXPECT_TRUE(log.has(LOG_ERROR, "128x128 pixels is beyond the limit of 64 a side"));
  struct Serve {
    static bool read(void*, const char*, std::vector<uint8_t>& out) {
      out = vask_test::png_header_only(65, 1);
      return true;
    }
  };
  VirtualTextureSource virtualHeader("v/h.png", {&Serve::read, nullptr}, std::make_shared<VirtualReadState>());
  EXPECT_FALSE(load_encoded_replacement(virtualHeader, small));
  EXPECT_TRUE(log.has(LOG_ERROR, "65x1 pixels is beyond the limit of 64 a side"));
  EXPECT_FALSE(log.has(LOG_ERROR, "the file ends early"));

  // A whole BC1 DDS of 128 a side: refused before its level is copied, so the check after
  // decoding never sees it; within a limit of 128 it loads.
  texture_pack_test::DdsSpec spec;
  spec.width = spec.height = 128;
  const std::vector<uint8_t> dds = texture_pack_test::write_dds(spec, std::vector<uint8_t>(32 * 32 * 8, 7));
  EXPECT_FALSE(doredo::gfx::dds::parse_dds_bytes(dds, 64));
  EXPECT_TRUE(doredo::gfx::dds::parse_dds_bytes(dds, 128));
  FileTextureSource big(folder.write("big.dds", dds));
  EXPECT_FALSE(load_encoded_replacement(big, small));
  EXPECT_FALSE(log.has(LOG_WARNING, "larger than the device's"));
  EXPECT_TRUE(log.has(LOG_WARNING, "texture_replacement: failed to load texture " + folder.file("big.dds")));
  EXPECT_TRUE(load_encoded_replacement(big, {true, true, 128}));
  // The picture at the limit still loads.
  FileTextureSource edge(folder.write("edge.png", solid_png(64, 2, 1)));
  EXPECT_TRUE(load_encoded_replacement(edge, small));
}

// A file grown by a hole of `tail` bytes after its own: the tail costs no disk, and a
// reader that reads it whole is seen in the bytes the process read.
std::string with_tail(const vask_test::TempFolder& folder, const std::string& name, const std::vector<uint8_t>& bytes,
                      uint64_t tail) {
  const std::string path = folder.write(name, bytes);
  fs::resize_file(path, bytes.size() + tail);
  return path;
}

// Pack files are judged on their headers before the rest is read, and read only as far as
// their picture or levels go: a small PNG or DDS with 64 MiB behind it costs its own bytes;
// a DDS whose levels pass the byte budget, or that ends before its levels, is refused with
// its reason after its name, having read no more than its header.
TEST(TexturePackLoading, FilesAreReadOnlyAsFarAsTheirPictures) {
  gfx_test::LogCapture log;
  vask_test::TempFolder folder("texture-pack-tails");
  constexpr uint64_t kTail = uint64_t{64} << 20;
  FileTextureSource png(with_tail(folder, "tail.png", solid_png(16, 16, 3), kTail));
  uint64_t before = vask_test::bytes_read_so_far();
  const auto fromPng = load_encoded_replacement(png, kAll);
  ASSERT_TRUE(fromPng);
  EXPECT_LT(vask_test::bytes_read_so_far() - before, uint64_t{1} << 20);
  EXPECT_EQ(fromPng->data.data()[0], 3);

  texture_pack_test::DdsSpec bc1;
  bc1.width = bc1.height = 64;
  FileTextureSource dds(
      with_tail(folder, "tail.dds", texture_pack_test::write_dds(bc1, std::vector<uint8_t>(16 * 16 * 8, 5)), kTail));
  before = vask_test::bytes_read_so_far();
  const auto fromDds = load_encoded_replacement(dds, kAll);
  ASSERT_TRUE(fromDds);
  EXPECT_LT(vask_test::bytes_read_so_far() - before, uint64_t{1} << 20);
  EXPECT_EQ(fromDds->data.size(), 16u * 16 * 8);
  EXPECT_EQ(fromDds->data.data()[0], 5);

  // 8192 x 8192 uncompressed with its 14 levels: 342 MiB, a file of holes here.
  texture_pack_test::DdsSpec big;
  big.width = big.height = 8192;
  big.mips = 14;
  big.fourcc = nullptr;
  const uint64_t levels = doredo::gfx::calc_texture_size(WGPUTextureFormat_RGBA8Unorm, 8192, 8192, 14);
  const std::string bigPath = with_tail(folder, "big.dds", texture_pack_test::write_dds(big, {}), levels);
  FileTextureSource bigSource(bigPath);
  before = vask_test::bytes_read_so_far();
  EXPECT_FALSE(load_encoded_replacement(bigSource, kAll));
  EXPECT_LT(vask_test::bytes_read_so_far() - before, uint64_t{1} << 20);
  EXPECT_TRUE(
      log.has(LOG_WARNING, "texture_replacement: failed to load texture " + bigPath +
                               ": its 14 levels of 8192x8192 take 342 MiB, beyond the 256 MiB a texture may take"))
      << log.dump();
  // From memory the budget holds the same.
  std::string why;
  texture_pack_test::DdsSpec budget = big;
  budget.mips = 1;
  budget.height = 8193;
  EXPECT_FALSE(doredo::gfx::dds::parse_dds_bytes(texture_pack_test::write_dds(budget, {}), UINT32_MAX, &why));
  EXPECT_EQ(why, "its 1 levels of 8192x8193 take 257 MiB, beyond the 256 MiB a texture may take");

  struct Refusal {
    const char* name;
    std::vector<uint8_t> file;
    const char* why;
  };
  texture_pack_test::DdsSpec cube = bc1, odd = bc1, flags = bc1;
  cube.caps2 = 0x200;
  odd.fourcc = "DXT2";
  flags.mips = 3;
  flags.mipFlags = false;
  const Refusal refusals[] = {
      {"cut.dds", texture_pack_test::write_dds(bc1, std::vector<uint8_t>(100)),
       "the file ends 1948 bytes before its levels do"},
      {"cube.dds", texture_pack_test::write_dds(cube, std::vector<uint8_t>(2048)), "it is a cube map or a volume"},
      {"dxt2.dds", texture_pack_test::write_dds(odd, std::vector<uint8_t>(2048)),
       "its four-character code is not one of the formats read"},
      {"flags.dds", texture_pack_test::write_dds(flags, std::vector<uint8_t>(4096)),
       "its 3 levels lack the mipmap flags"},
      {"text.dds", {'h', 'e', 'l', 'l', 'o'}, "it is not a DDS file"},
  };
  for (const Refusal& r : refusals) {
    FileTextureSource source(folder.write(r.name, r.file));
    EXPECT_FALSE(load_encoded_replacement(source, kAll)) << r.name;
    EXPECT_TRUE(
        log.has(LOG_WARNING, "texture_replacement: failed to load texture " + folder.file(r.name) + ": " + r.why))
        << r.name << "\n"
        << log.dump();
  }
}

TEST(TexturePackLoading, VirtualNamesAndReads) {
  EXPECT_EQ(derive_virtual_mip_name("packs/a/tex.dds", 1), "packs/a/tex_mip1.dds");
  EXPECT_EQ(derive_virtual_mip_name("packs/a.b/tex", 2), "packs/a.b/tex_mip2");
  EXPECT_EQ(derive_virtual_mip_name("tex.png", 3), "tex_mip3.png");
  gfx_test::LogCapture log;
  auto state = std::make_shared<VirtualReadState>();
  VirtualFileSource throwing{[](void*, const char*, std::vector<uint8_t>&) -> bool { throw 1; }, nullptr};
  std::vector<uint8_t> out;
  EXPECT_FALSE(guarded_virtual_read(state, throwing, "x.png", out));
  EXPECT_TRUE(log.has(LOG_WARNING, "texture_replacement: virtual read callback threw for x.png"));
  state->cancelled = true;
  VirtualFileSource ok{[](void*, const char*, std::vector<uint8_t>&) { return true; }, nullptr};
  EXPECT_FALSE(guarded_virtual_read(state, ok, "x.png", out));
  EXPECT_FALSE(guarded_virtual_read(nullptr, ok, "x.png", out));
}

}  // namespace
