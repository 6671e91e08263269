// Versions kept before the game changes a save: a game write keeps the old save, a save
// that does not verify keeps nothing, and of many writes the newest ten stay beside the
// launch copy and the player's own folders.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pelorin/card.h"
#include "saves_fixture.h"
#include "support/child_process.h"

namespace {

using namespace savestest;
using vask_test::has;

class SaveVersions : public SavesRoot {};

TEST_F(SaveVersions, AGameWriteKeepsTheOldSave) {
  const std::vector<uint8_t> old = save_in(1);
  ready();
  testing::internal::CaptureStdout();
  pc_card_open();
  CARDFileInfo info{};
  ASSERT_EQ(CARDOpen(0, "vexlorn_brekkaton", &info), CARD_RESULT_READY);
  std::vector<uint8_t> block(8192, 0x5A);
  ASSERT_EQ(CARDWrite(&info, block.data(), int32_t(block.size()), 0), CARD_RESULT_READY);
  ASSERT_EQ(CARDWrite(&info, block.data(), int32_t(block.size()), 8192), CARD_RESULT_READY);
  CARDClose(&info);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(has(out, "[saves] the save before this write is kept in " + slot(1) + "Backups/")) << out;
  PcSaveVersion versions[4];
  ASSERT_EQ(pc_saves_versions(1, versions, 4), 1);  // one version per opening, not per write
  EXPECT_TRUE(has(versions[0].name, " before_save")) << versions[0].name;
  EXPECT_EQ(bytes(versions[0].file), old);
  EXPECT_NE(bytes(slot(1) + cardsavew::gci_name()), old);
}

TEST_F(SaveVersions, ASaveThatDoesNotVerifyKeepsNothing) {
  std::vector<uint8_t> gci = save_in(1);
  gci[64 + CARD_SAVE_HEADER_REGION + 100] ^= 0x80;
  put(slot(1) + cardsavew::gci_name(), gci);
  ready();
  testing::internal::CaptureStderr();
  pc_saves_before_write((slot(1) + cardsavew::gci_name()).c_str());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(has(err, "does not verify: no version of it is kept")) << err;
  EXPECT_FALSE(fs::exists(slot(1) + "Backups"));
  // Paths outside the save slots and files still to be made are left alone.
  pc_saves_before_write((temp("elsewhere.gci")).c_str());
  pc_saves_before_write((slot(1) + "new.gci").c_str());
  EXPECT_FALSE(fs::exists(slot(1) + "Backups"));
}

TEST_F(SaveVersions, ElevenWritesKeepTheNewestTenBesideTheLaunchCopyAndThePlayersFolders) {
  save_in(1);
  put(slot(1) + "Backups/2001-01-01 00-00-00 launch/" + cardsavew::gci_name(), cardsavew::save_gci({{}}));
  put(slot(1) + "Backups/mine/" + cardsavew::gci_name(), cardsavew::save_gci({{}}));
  put_text(slot(1) + "extras.ini", "names\n");
  ready();
  const std::string file = slot(1) + cardsavew::gci_name();
  std::vector<std::vector<uint8_t>> kept;
  testing::internal::CaptureStdout();
  for (int i = 0; i < 11; ++i) {
    cardsavew::Save s;
    s.counter = i + 1;
    kept.push_back(cardsavew::save_gci({s}));
    put(file, kept.back());
    // Two writes within one second get names of their own.
    g_now_ms += i == 5 ? 300 : 1000;
    pc_saves_before_write(file.c_str());
  }
  testing::internal::GetCapturedStdout();
  PcSaveVersion versions[16];
  const int n = pc_saves_versions(1, versions, 16);
  ASSERT_EQ(n, 12);
  int before_save = 0;
  for (int i = 0; i < n; ++i) before_save += has(versions[i].name, "before_save") ? 1 : 0;
  EXPECT_EQ(before_save, 10);
  // Newest first: the last write's old save, then back to the second write's.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(bytes(versions[i].file), kept[size_t(10 - i)]) << i << " " << versions[i].name;
    EXPECT_EQ(text(std::string(versions[i].folder) + "extras.ini"), "names\n");
  }
  EXPECT_TRUE(has(versions[10].name, " launch")) << versions[10].name;
  EXPECT_STREQ(versions[11].name, "mine");
  EXPECT_EQ(pc_saves_versions(1, versions, 3), 3);
}

}  // namespace
