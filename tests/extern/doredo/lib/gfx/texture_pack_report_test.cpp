// Report mode: applied and missing lines with their candidates, the dump of a missing
// texture under the name that replaces it (and that dump, put in a pack, replacing it with
// the game's own pixels), and dumps that stay inside the texture's console region.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "doredo/gfx/texture_convert.hpp"
#include "doredo/gfx/texture_replacement_loading.hpp"
#include "gfx_test_support.hpp"
#include "support/temp_folder.h"
#include "texture_pack_support.hpp"
#include "texture_replacement_internal.hpp"

namespace {

using namespace doredo::texture;
namespace tr = doredo::gfx::texture_replacement;
namespace fs = std::filesystem;

// The console region of these tests: one buffer, the rest of memory outside it.
std::vector<uint8_t> g_region(4096);
bool in_region(const void* data, uint64_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  if (p < g_region.data() || p >= g_region.data() + g_region.size()) return true;
  return size <= uint64_t(g_region.data() + g_region.size() - p);
}
const GXTlutObj_* no_slot(uint32_t) { return nullptr; }
constexpr uint32_t kWait = 60000;  // a bound for a broken worker, not a timing guess

class TexturePackReport : public texture_pack_test::TexturePackTest {
 protected:
  void SetUp() override {
    TexturePackTest::SetUp();
    m_cache = m_folder.path();
    doredo::g_config.cachePath = m_cache.c_str();
    doredo::g_config.allowTextureDumps = true;
    tr::CacheHooks hooks;
    hooks.sourceInRegion = in_region;
    hooks.tlutSlot = no_slot;
    tr::set_cache_hooks(hooks);
    for (size_t i = 0; i < g_region.size(); ++i) g_region[i] = uint8_t(i * 31 + 7);
  }
  GXTexObj_ object(const uint8_t* data, uint32_t w, uint32_t h, uint32_t format) {
    GXTexObj_ obj{};
    obj.image0 = 0xFFFFFFFFu;
    obj.data = data;
    obj.mWidth = w;
    obj.mHeight = h;
    obj.mFormat = format;
    return obj;
  }
  fs::path dump_of(const TextureSourceKey& key) {
    return fs::path(m_cache) / "texture_dumps" / format_replacement_filename(key);
  }
  vask_test::TempFolder m_folder{"texture-pack-report"};
  std::string m_cache;
};

TEST_F(TexturePackReport, AMissingTextureIsNamedAndDumpedOnce) {
  gfx_test::LogCapture log;
  EXPECT_TRUE(tr::should_build_source_key());
  // 16x16 RGB565 (format 4): 512 bytes of 4x4 tiles.
  const GXTexObj_ obj = object(g_region.data(), 16, 16, 4);
  const TextureSourceKey key = build_source_key_base(obj);
  EXPECT_FALSE(tr::find_source_replacement(obj, key));
  const std::string missing = "texture_replacement: missing runtime key " + format_source_key_for_log(key);
  EXPECT_EQ(log.count(LOG_WARNING, missing), 1u);
  ASSERT_TRUE(fs::exists(dump_of(key)));
  // Drawn again: nothing more.
  fs::remove(dump_of(key));
  EXPECT_FALSE(tr::find_source_replacement(obj, key));
  EXPECT_EQ(log.count(LOG_WARNING, missing), 1u);
  EXPECT_FALSE(fs::exists(dump_of(key)));
  // After a clear it is reported and dumped once more.
  clear_replacements();
  EXPECT_FALSE(tr::find_source_replacement(obj, key));
  EXPECT_EQ(log.count(LOG_WARNING, missing), 2u);
  ASSERT_TRUE(fs::exists(dump_of(key)));

  // The dump in a pack replaces the texture with the game's own pixels.
  const fs::path pack = fs::path(m_cache) / "pack";
  fs::create_directories(pack);
  fs::copy_file(dump_of(key), pack / dump_of(key).filename());
  const ReplacementGroup group = load_replacement_directory(pack, {});
  ASSERT_EQ(group.registrations.size(), 1u);
  EXPECT_EQ(std::get<1>(group.registrations[0].key), key);
  const auto loaded = load_texture_file(pack / dump_of(key).filename());
  ASSERT_TRUE(loaded);
  const doredo::gfx::ConvertedTexture console =
      doredo::gfx::convert_texture(4, 16, 16, 1, std::span(g_region).first(512), doredo::gfx::TextureCaps{});
  ASSERT_EQ(loaded->data.size(), console.data.size());
  EXPECT_EQ(0, std::memcmp(loaded->data.data(), console.data.data(), console.data.size()));
  const auto found = tr::find_source_replacement(obj, key);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->id, group.registrations[0].id);
  // Named applied once its picture has loaded, at the first draw after that.
  const std::string applied = "texture_replacement: applied " + format_replacement_filename(key);
  if (!found->handle) {
    EXPECT_FALSE(log.has(LOG_INFO, applied)) << "named applied before it loaded";
    ASSERT_TRUE(tr::testing::wait_for_completions(found->id, 1, kWait));
    tr::process_streaming();
    ASSERT_TRUE(tr::find_source_replacement(obj, key));
  }
  EXPECT_EQ(log.count(LOG_INFO, applied), 1u);
}

// A replacement that fails to load is never named applied, and the line that names the file
// says why.
TEST_F(TexturePackReport, AFileThatFailsToLoadIsNotAppliedAndItsLineSaysWhy) {
  gfx_test::LogCapture log;
  const GXTexObj_ obj = object(g_region.data(), 16, 16, 4);
  const TextureSourceKey key = build_source_key_base(obj);
  const fs::path pack = fs::path(m_cache) / "pack";
  fs::create_directories(pack);
  const fs::path file = pack / format_replacement_filename(key);
  ASSERT_EQ(file.extension(), ".dds");
  const fs::path png = fs::path(file).replace_extension(".png");
  // A PNG signature and a header cut off: the reader refuses it.
  std::ofstream(png, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0", 18);
  const ReplacementGroup group = load_replacement_directory(pack, {});
  ASSERT_EQ(group.registrations.size(), 1u);
  // The first draw starts the load, which fails; the draws after it try no other.
  const auto first = tr::find_source_replacement(obj, key);
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->handle);
  ASSERT_TRUE(tr::testing::wait_for_completions(first->id, 1, kWait));
  tr::process_streaming();
  for (int draw = 0; draw < 2; ++draw) {
    const auto found = tr::find_source_replacement(obj, key);
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->handle);
    tr::process_streaming();
  }
  EXPECT_EQ(log.count(LOG_INFO, "texture_replacement: applied"), 0u);
  bool named = false;
  for (const gfx_test::LogLine& line : log.lines()) {
    if (line.level == LOG_WARNING &&
        line.text.rfind("texture_replacement: failed to load texture " + png.string() + ": libpng", 0) == 0)
      named = true;
  }
  EXPECT_TRUE(named) << "no failure line with its reason: " << log.dump();
}

TEST_F(TexturePackReport, CandidatesOfAMissingKey) {
  gfx_test::LogCapture log;
  const GXTexObj_ obj = object(g_region.data(), 16, 16, 5);
  const TextureSourceKey key = build_source_key_base(obj);
  auto reg = [](uint32_t w, uint32_t h, uint64_t hash, uint32_t fmt) {
    static const std::vector<uint8_t> texels(64, 1);
    RawTextureReplacement raw;
    raw.bytes = texels;
    raw.width = raw.height = 4;
    raw.mipCount = 1;
    raw.gxFormat = 0x46;
    TextureSourceKey k;
    k.width = w;
    k.height = h;
    k.textureHash = hash;
    k.format = fmt;
    return register_replacement(k, raw, {});
  };
  reg(16, 16, 0x99, 5);
  reg(16, 32, 0x98, 5);
  reg(32, 32, 0x97, 5);
  reg(16, 16, 0x96, 4);
  EXPECT_FALSE(tr::find_source_replacement(obj, key));
  EXPECT_EQ(
      log.count(LOG_WARNING, "texture_replacement: candidate (same dimensions) 16x16 tex=0000000000000099 fmt=5 path="),
      1u);
  EXPECT_EQ(
      log.count(LOG_WARNING, "texture_replacement: candidate (same width/format) 16x32 tex=0000000000000098 fmt=5"),
      1u);
  EXPECT_EQ(log.count(LOG_WARNING, "texture_replacement: candidate ("), 2u);
  // Ten candidates: eight lines and the count of the rest.
  clear_replacements();
  for (uint64_t i = 0; i < 10; ++i) reg(16, 16, 0x100 + i, 5);
  EXPECT_FALSE(tr::find_source_replacement(obj, key));
  EXPECT_EQ(log.count(LOG_WARNING, "texture_replacement: candidate ("), 2u + 8u);
  EXPECT_TRUE(log.has(LOG_WARNING, "texture_replacement: omitted 2 additional candidate(s) for missing key " +
                                       format_source_key_for_log(key)));
}

TEST_F(TexturePackReport, AWildcardHitIsReportedUnderTheTexturesOwnKey) {
  gfx_test::LogCapture log;
  static const std::vector<uint8_t> texels(64, 1);
  RawTextureReplacement raw;
  raw.bytes = texels;
  raw.width = raw.height = 4;
  raw.mipCount = 1;
  raw.gxFormat = 0x46;
  register_replacement(*parse_replacement_filename("tex1_8x8_$_0000000000000010_9.png"), raw, {});
  const GXTexObj_ obj = object(g_region.data(), 8, 8, 9);
  TextureSourceKey key = build_source_key_base(obj);
  key.tlutHash = 0x10;
  ASSERT_TRUE(tr::find_source_replacement(obj, key));
  ASSERT_TRUE(tr::find_source_replacement(obj, key));
  EXPECT_EQ(log.count(LOG_INFO, "texture_replacement: applied " + format_replacement_filename(key)), 1u);
  EXPECT_EQ(log.count(LOG_INFO, "tex1_8x8_ffffffffffffffff"), 0u);
}

TEST_F(TexturePackReport, DumpsStayInsideTheirRegion) {
  gfx_test::LogCapture log;
  // A 16x16 RGB565 texture 4 bytes before the end of its region: reported, not read past.
  const GXTexObj_ nearEnd = object(g_region.data() + g_region.size() - 4, 16, 16, 4);
  const TextureSourceKey key{0x1234, 0, 16, 16, 4, false};
  EXPECT_FALSE(tr::find_source_replacement(nearEnd, key));
  EXPECT_TRUE(log.has(LOG_WARNING, "missing runtime key " + format_source_key_for_log(key)));
  EXPECT_FALSE(fs::exists(dump_of(key)));
  // A palette texture whose slot is not loaded: reported, not dumped.
  GXTexObj_ c8 = object(g_region.data(), 8, 8, 9);
  c8.tlut = static_cast<GXTlut>(25);
  const TextureSourceKey c8Key = build_source_key(c8);
  EXPECT_FALSE(tr::find_source_replacement(c8, c8Key));
  EXPECT_TRUE(log.has(LOG_WARNING, "missing runtime key " + format_source_key_for_log(c8Key)));
  EXPECT_FALSE(fs::exists(dump_of(c8Key)));
  // Report mode off: no report, no dump, no answer without source entries.
  doredo::g_config.allowTextureDumps = false;
  const size_t lines = log.lines().size();
  const GXTexObj_ obj = object(g_region.data() + 1024, 16, 16, 4);
  EXPECT_FALSE(tr::find_source_replacement(obj, build_source_key_base(obj)));
  EXPECT_EQ(log.lines().size(), lines);
  EXPECT_FALSE(tr::should_build_source_key());
}

}  // namespace
