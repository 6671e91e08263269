// Pack folders: which files count, which of one key wins, the dump folder, reloads, and a
// folder link back to the pack's root.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gfx_test_support.hpp"
#include "support/temp_folder.h"
#include "texture_pack_support.hpp"
#include "texture_replacement_internal.hpp"

namespace texture_pack_folder_test {
namespace {

using namespace doredo::texture;
namespace fs = std::filesystem;

// gtest builds a new fixture object for each test, so m_folder starts empty every time. Files are
// written into it first and loaded afterwards, since a pack is read from what is on disk when the
// load runs.
class TexturePackFolder : public texture_pack_test::TexturePackTest {
 protected:
  // The three bytes are neither a PNG nor a DDS. Files made this way still register below, so
  // loading a folder goes by path and name and does not need a picture that decodes.
  void touch(const std::string& relative) {
    const fs::path p = fs::path(m_folder.path()) / relative;
    fs::create_directories(p.parent_path());
    m_folder.write(relative, {1, 2, 3});
  }
  // Takes the registry mutex itself, so call it without holding that lock. The paths come back in
  // registration order, relative to m_folder and with forward slashes. A registration whose entry
  // is gone gives "?", which makes the comparison fail visibly.
  std::vector<std::string> registered_paths(const ReplacementGroup& group) {
    std::vector<std::string> out;
    std::lock_guard lock(detail::registry().mutex);
    for (const ReplacementRegistration& r : group.registrations) {
      const detail::ReplacementEntry* e = detail::find_entry_locked(r.key, r.id);
      out.push_back(e != nullptr ? fs::relative(e->path, m_folder.path()).generic_string() : "?");
    }
    return out;
  }
  vask_test::TempFolder m_folder{"texture-pack-pack"};
};

TEST_F(TexturePackFolder, TheFirstSortedPathOfAKeyWins) {
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> registered;
  };
  // The first case turns on the extension: "dds" sorts before "png". For "a-b" against "a",
  // comparing whole strings would put "a-b/" first, because '-' (0x2D) is below '/' (0x2F);
  // comparing folder names puts "a" first. In the last case the extension matches in capitals,
  // while the prefix "TEX1_" does not, and a mip file registers nothing of its own in either
  // spelling.
  const Case cases[] = {
      {{"tex1_8x8_0000000000000001_5.png", "tex1_8x8_0000000000000001_5.dds"}, {"tex1_8x8_0000000000000001_5.dds"}},
      {{"b/tex1_8x8_0000000000000001_5.png", "a/tex1_8x8_0000000000000001_5.png"},
       {"a/tex1_8x8_0000000000000001_5.png"}},
      // A sub-folder whose name sorts before the file's own name wins over the top level.
      {{"tex1_8x8_0000000000000001_5.png", "s/tex1_8x8_0000000000000001_5.png"}, {"s/tex1_8x8_0000000000000001_5.png"}},
      // One hash in two cases: equal folded, so the exact bytes decide and capitals win.
      {{"tex1_8x8_00000000000000ab_5.png", "tex1_8x8_00000000000000AB_5.png"}, {"tex1_8x8_00000000000000AB_5.png"}},
      // Folder by folder: an exact difference in the first folder decides before the
      // second folder is looked at, and a folder name before a longer one it begins.
      {{"a/a/tex1_8x8_0000000000000001_5.png", "A/b/tex1_8x8_0000000000000001_5.png"},
       {"A/b/tex1_8x8_0000000000000001_5.png"}},
      {{"a-b/tex1_8x8_0000000000000001_5.png", "a/tex1_8x8_0000000000000001_5.png"},
       {"a/tex1_8x8_0000000000000001_5.png"}},
      {{"tex1_8x8_0000000000000001_5_mip1.png", "tex1_8x8_0000000000000001_5_MIP1.png", "notes.txt",
        "TEX1_8x8_0000000000000001_5.png", "tex1_8x8_0000000000000002_5.PNG"},
       {"tex1_8x8_0000000000000002_5.PNG"}},
  };
  for (const Case& c : cases) {
    // Each case gets its own folder, because the cases reuse the same file names and leftovers
    // would compete for the key.
    vask_test::TempFolder folder("texture-pack-case");
    for (const std::string& f : c.files) {
      fs::create_directories((fs::path(folder.path()) / f).parent_path());
      folder.write(f, {1});
    }
    const ReplacementGroup group = load_replacement_directory(folder.path(), {});
    std::vector<std::string> got;
    {
      // The inner scope releases the lock before clear_replacements() and the next load work on
      // the registry.
      std::lock_guard lock(detail::registry().mutex);
      for (const ReplacementRegistration& r : group.registrations) {
        got.push_back(fs::relative(detail::find_entry_locked(r.key, r.id)->path, folder.path()).generic_string());
      }
    }
    EXPECT_EQ(got, c.registered) << c.files.front();
    clear_replacements();
  }
  // A root given with a trailing separator sorts its folders as well.
  vask_test::TempFolder folder("texture-pack-slash");
  // "b" is written before "a", so creation order alone would not give the expected winner.
  for (const char* f : {"b/tex1_8x8_0000000000000001_5.png", "a/tex1_8x8_0000000000000001_5.png"}) {
    fs::create_directories((fs::path(folder.path()) / f).parent_path());
    folder.write(f, {1});
  }
  const ReplacementGroup group = load_replacement_directory(folder.path() + "/", {});
  ASSERT_EQ(group.registrations.size(), 1u);
  std::lock_guard lock(detail::registry().mutex);
  const ReplacementRegistration& r = group.registrations.front();
  EXPECT_EQ(fs::relative(detail::find_entry_locked(r.key, r.id)->path, folder.path()).generic_string(),
            "a/tex1_8x8_0000000000000001_5.png");
}

TEST_F(TexturePackFolder, AMissingRootIsCreatedAndLogged) {
  gfx_test::LogCapture log;
  // Two levels are missing, so creating just the last folder would not be enough.
  const fs::path root = fs::path(m_folder.path()) / "new" / "pack";
  const ReplacementGroup group = load_replacement_directory(root, {});
  EXPECT_TRUE(group.registrations.empty());
  EXPECT_TRUE(fs::is_directory(root));
  EXPECT_TRUE(log.has(LOG_INFO, "Loaded 0 texture replacement registrations from " + root.string()));
  EXPECT_TRUE(load_replacement_directory("", {}).registrations.empty());
}

TEST_F(TexturePackFolder, TheDumpFolderIsSkippedInAnyCase) {
  const std::string cache = m_folder.path();
  doredo::g_config.cachePath = cache.c_str();
  // The three files carry different hashes, 1 to 3. A dump file that slipped in would show as an
  // extra registration instead of vanishing as a duplicate key.
  touch("TEXTURE_DUMPS/tex1_8x8_0000000000000001_5.dds");
  touch("texture_dumps/tex1_8x8_0000000000000002_5.dds");
  touch("mine/tex1_8x8_0000000000000003_5.dds");
  for (bool report : {false, true}) {
    doredo::g_config.allowTextureDumps = report;
    const ReplacementGroup group = load_replacement_directory(cache, {});
    EXPECT_EQ(registered_paths(group), std::vector<std::string>{"mine/tex1_8x8_0000000000000003_5.dds"});
    clear_replacements();
  }
  // In report mode a dump folder that cannot be made keeps the whole pack out.
  touch("blocker");
  // A regular file stands where the cache folder should be, so no dump folder can be made beneath
  // it. The pack root is still the good folder holding hash 3, so the empty result comes from the
  // dump folder alone.
  const std::string blocked = (fs::path(cache) / "blocker").string();
  doredo::g_config.cachePath = blocked.c_str();
  doredo::g_config.allowTextureDumps = true;
  EXPECT_TRUE(load_replacement_directory(cache, {}).registrations.empty());
}

TEST_F(TexturePackFolder, ReloadingGivesNewIds) {
  touch("tex1_8x8_0000000000000001_5.dds");
  ReplacementGroup group = load_replacement_directory(m_folder.path(), {});
  ASSERT_EQ(group.registrations.size(), 1u);
  const uint64_t before = group.registrations[0].id;
  touch("tex1_8x8_0000000000000002_5.dds");
  reload_replacement_directory(m_folder.path(), group, {});
  ASSERT_EQ(group.registrations.size(), 2u);
  // Hash 1 is unchanged on disk but must get a higher id too, so an id kept from before the reload
  // matches no new registration.
  for (const ReplacementRegistration& r : group.registrations) EXPECT_GT(r.id, before);
  std::lock_guard lock(detail::registry().mutex);
  // Two entries, not three: the reload drops the old entry for hash 1.
  EXPECT_EQ(detail::registry().entries.size(), 2u);
}

TEST_F(TexturePackFolder, ALinkToTheRootIsWalkedOnce) {
  gfx_test::LogCapture log;
  touch("a/tex1_8x8_0000000000000001_5.dds");
  std::error_code ec;
  // Followed blindly, this link would give a/loop/a/loop and so on without end. The second link
  // points at its own parent folder, a shorter cycle that misses the root.
  fs::create_directory_symlink(m_folder.path(), fs::path(m_folder.path()) / "a" / "loop", ec);
  ASSERT_FALSE(ec) << ec.message();
  fs::create_directory_symlink(fs::path(m_folder.path()) / "a", fs::path(m_folder.path()) / "a" / "up", ec);
  ASSERT_FALSE(ec) << ec.message();
  const ReplacementGroup group = load_replacement_directory(m_folder.path(), {});
  EXPECT_EQ(registered_paths(group), std::vector<std::string>{"a/tex1_8x8_0000000000000001_5.dds"});
  // There are two links back, yet one warning is expected for the whole load.
  EXPECT_EQ(log.count(LOG_WARNING, "that folder is already part of the pack"), 1u);
}

}  // namespace
}  // namespace texture_pack_folder_test
