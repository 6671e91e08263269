// The small game run as a player runs it with a European disc of it kept for other
// regions and German chosen for the game's texts: the program's start puts each of the
// kept disc's German archives in place of the small disc's archive of the same path, and
// the game starts up and enters its title room from them, each of its reads of them timed
// as the same piece of the small disc's own archive (the disc timing of the
// Tessaron-accurate mode, whose fast loading is off).
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_region_data.h"
#include "small_game/harness/program_log.h"
#include "support/child_process.h"
#include "support/deadline.h"
#include "support/language_disc_writer.h"
#include "support/temp_folder.h"
#include "support/x11_screen.h"

namespace {

TEST(SmallGameLanguageDisc, TheKeptDiscsGermanArchivesAreReadInPlaceOfTheSmallDiscs) {
  const vask_test::Deadline deadline("SmallGameLanguageDisc.TheKeptDiscsGermanArchivesAreReadInPlaceOfTheSmallDiscs");
  const vask_test::x11::OwnServer server;
  if (server.display().empty()) GTEST_SKIP() << server.why();
  const vask_test::TempFolder root("vask_small_game_language");
  ASSERT_FALSE(root.path().empty());
  game_picture_window(root.path());
  std::ofstream(root.path() + "/user/settings.ini", std::ios::app) << "game_language = de\n";

  // The European disc: each archive of the small disc under its German name, in its folder.
  pc_region::DiscImage small;
  ASSERT_TRUE(small.open(VASK_SMALL_GAME_DISC));
  langdisc::Disc europe;
  europe.id = "RQ4P01";
  for (const pc_region::DiscFile& f : small.archives()) {
    langdisc::Bytes bytes(f.size);
    ASSERT_TRUE(small.read(f.index, 0, bytes.data(), bytes.size())) << f.path;
    europe.files.emplace_back(f.path.substr(1, f.path.size() - 1 - 5) + "_de.fsys", std::move(bytes));
  }
  ASSERT_FALSE(europe.files.empty());
  const std::filesystem::path other = std::filesystem::path(root.path()) / "Brekkaton" / "ROM Other Regions";
  std::filesystem::create_directories(other);
  const langdisc::Bytes image = europe.image();
  std::ofstream(other / "europe.iso", std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));

  const std::string entered = "[script] start 0x0B530001";
  const vask_test::GameRun run = vask_test::run_game(VASK_VASKBREK_SMALL_PATH, VASK_SMALL_GAME_DISC, root.path(),
                                                     {{"VASK_PAD_SCRIPT", ""},
                                                      {"VASK_WINDOW", ""},
                                                      {"SDL_VIDEODRIVER", ""},
                                                      {"VASK_HUB_AUTOPLAY", ""},
                                                      {"VASK_HANDOVER_READY", ""},
                                                      {"VASK_SKIP_HUB", "1"},
                                                      {"VASK_GPU", "software"},
                                                      {"VASK_VIRTUAL_CLOCK", "1"},
                                                      {"VASK_REPLAY_SPEED", "max"},
                                                      {"VASK_PRESET", "accurate"},
                                                      {"VASK_DVD_TRACE_LOG", "1"},
                                                      {"DISPLAY", server.display()}},
                                                     entered);

  const std::string placed = "[lang_files] " + std::to_string(europe.files.size()) + " archive" +
                             (europe.files.size() == 1 ? " of europe.iso stands" : "s of europe.iso stand") +
                             " in for the US disc's (de)\n";
  expect_in_order(run.log, {"[lang] the game's texts: de (1 language disc kept)", placed, "[lang_files] read of /",
                            " timed as the US file's 0x", entered});
  EXPECT_EQ(run.log.find("[lang_files] /"), std::string::npos) << "an archive left out\n" << run.log;
  EXPECT_EQ(crash_lines(run.log), "") << run.log;
  EXPECT_FALSE(run.dump);
}

}  // namespace
