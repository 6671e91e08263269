// The game program built from the small game's disc, as a player's build is built from
// theirs, run as a player runs it: the disc is accepted, the game's data filled from its
// executable, the engine and the game thread start, and the game goes as far as what its
// data declares lets it: into the first room of a new game. The writer's report names the
// small game's pieces that the game's data does not place yet.
#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/deadline.h"
#include "support/temp_folder.h"

namespace {

std::string text_of(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each line in order, the next searched from where the previous one was found.
void expect_in_order(const std::string& log, const std::vector<std::string>& lines) {
  size_t at = 0;
  for (const std::string& line : lines) {
    const size_t found = log.find(line, at);
    EXPECT_NE(found, std::string::npos) << line << "\n" << log;
    if (found != std::string::npos) at = found;
  }
}

TEST(SmallGameProgram, StartsOnItsDiscAndEntersItsFirstRoom) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run the tests under xvfb-run)";
  const vask_test::Deadline deadline("SmallGameProgram.StartsOnItsDiscAndEntersItsFirstRoom");
  const vask_test::TempFolder root("vask_small_game_program");
  ASSERT_FALSE(root.path().empty());
  const std::string report = text_of(VASK_SMALL_GAME_REPORT);
  ASSERT_EQ(report.rfind("small game: ", 0), 0u) << report;

  // The game plays on once the hero walks the field, so the run is ended there, as the
  // desktop ends it, and must end cleanly.
  const std::string field_main = "[script] start 0x05960003";
  const vask_test::GameRun run = vask_test::run_game(
      VASK_VASKBREK_SMALL_PATH, VASK_SMALL_GAME_DISC, root.path(),
      {{"VASK_PAD_SCRIPT", ""}, {"VASK_WINDOW", ""}, {"SDL_VIDEODRIVER", ""}, {"VASK_HUB_AUTOPLAY", ""},
       {"VASK_HANDOVER_READY", ""}, {"VASK_SKIP_HUB", "1"}, {"VASK_GPU", "software"},
       {"VASK_SLICE_LOG", "1"}},
      field_main);

  // The table of archives is read through the name the game's data places, the boot
  // sequence runs through its logo and sound archives, the room table is handed to the
  // room manager, and the common archive's entries reach their readers through the entry
  // groups the executable holds: the font opens and the common script registers. The room
  // system then enters the first room of a new game (921, which the game-state log tells),
  // its archive's script registers, the hero and the partner open from the field archive
  // and the field's main script starts.
  EXPECT_EQ(report.find("fills fsysTocPath"), std::string::npos) << report;
  EXPECT_EQ(report.find("fills fsysGroupTable"), std::string::npos) << report;
  expect_in_order(run.log, {"disc checked, save slots registered", "[data] game data: ", "KXthread: 20 threads",
                            "[game] start-up: the boot sequence\n", "[game] start-up: the room table, 3 rooms\n",
                            "[game] start-up: the table resources (font 1, message bank 4, script image 7)\n",
                            "[KXlog] [font] open id 1", "[script] register 0x0596 ",
                            "[game] start-up: the room system (fn_801128A0)\n", "[slice] entered 0x399 ",
                            "[game] start-up: done\n",
                            "[script] register 0x03A0 ", "[people] open group 0 index 100 object 0x00F70400 -> ok",
                            "[people] open group 0 index 101 object 0x00F30400 -> ok", field_main,
                            "[exit] clean: ended by SIGTERM"});
  EXPECT_TRUE(run.ended) << run.log;
  EXPECT_TRUE(run.exited(0)) << run.status << "\n" << run.log;
  for (const char* never : {"The disc image is damaged", "holds a table", "[pc_crash] ", "the game cannot start",
                            "[fsys] no table of contents", "floorDataBiosGetPtr: no room"})
    EXPECT_EQ(run.log.find(never), std::string::npos) << never << "\n" << run.log;
  EXPECT_FALSE(run.box) << run.log;
  EXPECT_FALSE(run.dump);
}

}  // namespace
