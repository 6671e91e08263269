// Language discs: the list of other regions' images, adding one under a free name, and
// the pick of the supported disc, which follows the disc scan's own rule.
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "doredo/sha1.hpp"
#include "pc_disc_check.h"
#include "pc_lang.h"
#include "pc_paths.h"
#include "pc_platform.h"
#include "pelorin/dvd.h"
#include "support/child_process.h"
#include "support/disc_image_fixture.h"
#include "support/key_texts.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using vask_test::has;

// The fixture's main executable with one byte of its code made `seed`.
nodtest::Bytes dol_with(int seed) {
  nodtest::Bytes dol = nodtest::build_image().dol;
  // One changed byte keeps the size the same but gives the executable another SHA-1. The seed is
  // cut to eight bits, so seeds 256 apart give equal bytes.
  dol[0x140] = uint8_t(seed);
  return dol;
}

// A small image with that game id; `dol_seed` makes its main executable its own.
const nodtest::Bytes& disc(const std::string& id, int dol_seed = 0) {
  // The map is never freed and its nodes don't move when others are added, so a returned reference
  // stays good for the whole run.
  static auto* made = new std::map<std::string, nodtest::Bytes>;
  // Seed 3 of RQ4E01 is kept under "RQ4E013". The ids used here are all six characters long, so id
  // and seed can't run into one another.
  const std::string key = id + std::to_string(dol_seed);
  auto it = made->find(key);
  if (it != made->end()) return it->second;
  nodtest::ImageOptions opt;
  opt.game_id = id;
  // Seed 0 leaves the fixture's executable as built, which is not the same request as dol_with(0).
  if (dol_seed != 0) opt.dol = dol_with(dol_seed);
  return (*made)[key] = nodtest::build_image(opt).flat();
}

// Gives each test a root folder of its own, with the two disc folders already made in it.
class LangDiscs : public ::testing::Test {
 protected:
  void SetUp() override {
    vask_test::load_key_texts({"disc.missing.other_line file game id", "disc.missing.text folder"});
    folder_ = std::make_unique<vask_test::TempFolder>("vask_lang");
    // The root has to be set before the resets and the lookups below, since both folders are meant
    // to lie inside the temporary one.
    env_.set("VASK_ROOT", folder_->path().c_str());
    pc_paths_reset();
    pc_platform_reset();
    char out[1400];
    other_ = pc_paths_get(PC_PLACE_ROM_OTHER, nullptr, out, sizeof out);
    rom_ = pc_platform_rom_folder(out, sizeof out);
    fs::create_directories(other_);
    fs::create_directories(rom_);
  }
  void TearDown() override {
    // A scan or a pick can leave an image open, so it is closed while the temporary folder still
    // exists; the folder goes only with the fixture object.
    doredo_dvd_close();
    pc_disc_set_reference(nullptr);
    pc_platform_reset();
    // The variable is put back before the last path reset, so a later lookup doesn't start from
    // this test's root.
    env_.restore();
    pc_paths_reset();
  }
  static void put(const std::string& path, const nodtest::Bytes& b) {
    // The stream is a temporary: it is flushed and closed at the end of the statement, so the
    // image is complete before the next call reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  std::unique_ptr<vask_test::TempFolder> folder_;
  vasktest::ScopedEnv env_;
  // Both end with a separator, as the tests append file names directly.
  std::string other_, rom_;
};

TEST_F(LangDiscs, OnlyOtherRegionsImagesOfTheGameAreListed) {
  put(other_ + "japan.iso", disc("RQ4J01"));
  put(other_ + "europe.iso", disc("RQ4P01"));
  put(other_ + "usa.iso", disc("RQ4E01"));
  put(other_ + "other game.iso", disc("GZZE01"));
  put(other_ + "copying.iso.part", disc("RQ4P01"));
  std::ofstream(other_ + "notes.txt") << "not a disc";
  PcLangDisc list[2];
  // Of the six files two count, and they come by name, not in the order they were written.
  ASSERT_EQ(pc_lang_discs_list("RQ4", list, 2), 2);
  EXPECT_STREQ(list[0].name, "europe.iso");
  EXPECT_STREQ(list[0].id, "RQ4P01");
  EXPECT_EQ(list[0].region, 3);
  EXPECT_EQ(std::string(list[0].path), other_ + "europe.iso");
  EXPECT_STREQ(list[1].name, "japan.iso");
  EXPECT_EQ(list[1].region, 1);
  // The count is of all there are; the list holds what fits.
  PcLangDisc one[1];
  EXPECT_EQ(pc_lang_discs_list("RQ4", one, 1), 2);
  // The id is matched as a prefix: a fourth letter narrows the game to one region. An empty one
  // takes in another game's disc or region, yet still not all four complete images.
  EXPECT_EQ(pc_lang_discs_list("RQ4P", nullptr, 0), 1);
  EXPECT_EQ(pc_lang_discs_list("", nullptr, 0), 3);
  // A folder that doesn't exist counts as an empty one.
  fs::remove_all(other_);
  EXPECT_EQ(pc_lang_discs_list("RQ4", list, 2), 0);
}

TEST_F(LangDiscs, AnAddedDiscTakesAFreeNameAndAMovedSourceGoesOnlyWhenCopied) {
  const std::string source = folder_->file("europe.iso");
  put(source, disc("RQ4P01"));
  char written[1400];
  testing::internal::CaptureStdout();
  // With 0 the source stays, which the second call needs; with 1 it is removed after the copy.
  ASSERT_EQ(pc_lang_discs_add(source.c_str(), 0, written, sizeof written), 1);
  EXPECT_EQ(std::string(written), other_ + "europe.iso");
  ASSERT_EQ(pc_lang_discs_add(source.c_str(), 1, written, sizeof written), 1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::string(written), other_ + "europe (2).iso");
  EXPECT_FALSE(fs::exists(source));
  EXPECT_EQ(vask_test::read_bytes(other_ + "europe (2).iso"), disc("RQ4P01"));
  EXPECT_FALSE(fs::exists(other_ + "europe (2).iso.part"));

  const std::string us = folder_->file("usa.iso");
  put(us, disc("RQ4E01"));
  std::ofstream(folder_->file("notes.txt")) << "text";
  testing::internal::CaptureStderr();
  // Asked to move, but refused: the source must survive, as checked below.
  EXPECT_EQ(pc_lang_discs_add(us.c_str(), 1, nullptr, 0), 0);
  EXPECT_EQ(pc_lang_discs_add(folder_->file("notes.txt").c_str(), 0, nullptr, 0), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(has(err, "RQ4E01 is not another region's disc of the game")) << err;
  EXPECT_TRUE(has(err, "it is no readable disc image")) << err;
  EXPECT_TRUE(fs::exists(us));
  PcLangDisc list[4];
  EXPECT_EQ(pc_lang_discs_list("RQ4", list, 4), 2);
}

TEST_F(LangDiscs, TheUsDiscPickFollowsTheScansRule) {
  struct Disc {
    const char* name;
    const char* id;
    int dol;
    int age;  // seconds before now
  };
  // An empty picked name means that no disc may be chosen.
  struct Case {
    const char* what;
    std::vector<Disc> discs;
    const char* original_dol_of;  // the image whose main executable the reference names
    const char* picked;
  };
  const Case cases[] = {
      {"the newest", {{"old.iso", "RQ4E01", 0, 100}, {"new.iso", "RQ4E01", 0, 10}}, nullptr, "new.iso"},
      {"equal times: the first name", {{"b.iso", "RQ4E01", 0, 50}, {"a.iso", "RQ4E01", 0, 50}}, nullptr, "a.iso"},
      {"the original before a newer one",
       {{"orig.iso", "RQ4E01", 3, 100}, {"mod.iso", "RQ4E01", 5, 10}},
       "orig.iso",
       "orig.iso"},
      {"copies in progress and other discs pass",
       {{"z.iso", "RQ4E01", 0, 100}, {"a.iso.part", "RQ4E01", 0, 1}, {"eu.iso", "RQ4P01", 0, 1}},
       nullptr,
       "z.iso"},
      {"none", {{"eu.iso", "RQ4P01", 0, 1}}, nullptr, ""},
  };
  for (const Case& c : cases) {
    // Emptied for each case, or an earlier case's images would compete with this one's.
    fs::remove_all(rom_);
    fs::create_directories(rom_);
    std::string reference;
    for (const Disc& d : c.discs) {
      const std::string path = rom_ + d.name;
      put(path, disc(d.id, d.dol));
      fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(d.age));
      if (c.original_dol_of != nullptr && strcmp(d.name, c.original_dol_of) == 0) {
        // Rebuilds the executable that disc() put in the image, so the hash matches it. This holds
        // only for a seed other than 0.
        const nodtest::Bytes dol = dol_with(d.dol);
        reference = doredo::sha1_hex(doredo::Sha1::of(dol.data(), dol.size()));
      }
    }
    // The reference points into the string above, and both end with this pass of the loop, so it
    // is withdrawn at the bottom.
    PcDiscReference ref{reference.c_str(), nullptr, 0, 0, ""};
    pc_disc_set_reference(reference.empty() ? nullptr : &ref);
    char picked[1400];
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    pc_us_disc_pick(picked, sizeof picked);
    pc_platform_reset();
    const int found = pc_platform_disc_scan(nullptr, 0);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    const std::string want = c.picked[0] != '\0' ? rom_ + c.picked : "";
    // Pick and scan are held to one expected path, so changing the rule in only one of them fails
    // here.
    EXPECT_EQ(std::string(picked), want) << c.what;
    EXPECT_EQ(std::string(pc_platform_disc_image()), want) << c.what << ": the scan picked otherwise";
    EXPECT_EQ(found, c.picked[0] != '\0' ? 1 : 0) << c.what;
    // The pick gives back the image the scan left open.
    if (found == 1) {
      char again[1400];
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      pc_us_disc_pick(again, sizeof again);
      testing::internal::GetCapturedStdout();
      testing::internal::GetCapturedStderr();
      EXPECT_GT(doredo_dvd_base_entry_count(), 0) << c.what;
      // The name field is four characters with no ending zero, hence the comparison by length.
      EXPECT_EQ(memcmp(DVDGetCurrentDiskID()->gameName, "RQ4E", 4), 0) << c.what;
    }
    doredo_dvd_close();
    pc_disc_set_reference(nullptr);
  }
}

}  // namespace
