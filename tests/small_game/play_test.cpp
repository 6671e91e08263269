// The small game played as a tester plays it, in the program: the debug tools' warp takes
// the hero from the title into the field room, the hero walks up the room's path into the
// wall's pass event, the encounter pushes the battle room and the battle runs to its result,
// the field room comes back and its script saves the game to the card in the save slot's
// folder inside the test's own folder; the player then closes the window. The card's file is
// read back with the game's own reader.
#include <string.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/card_save.h"
#include "small_game/harness/program_log.h"
#include "support/card_save_writer.h"
#include "support/child_process.h"
#include "support/deadline.h"
#include "support/small_game.h"
#include "support/temp_folder.h"
#include "support/x11_screen.h"

namespace {

using namespace smallgame;

// The pad script of the run. Thirty frames into the title the warp to the field room is
// asked for; once the room has faded in the stick is pushed up until the battle room is
// entered, where A is mashed through the battle until the field room shows the hero again.
constexpr const char* kPlayScript =
    "@0x399+30:!warp 0x3A0 0\n"
    "@0x303A0+1:SY=255\n"
    "@0x1F4+1:-\n"
    "+10:MASH\n"
    "@0x103A0+1:-\n";

TEST(SmallGamePlay, TheHeroWalksIntoTheEncounterAndTheFieldSavesToTheCardAfterTheBattle) {
  const vask_test::Deadline deadline("SmallGamePlay.TheHeroWalksIntoTheEncounterAndTheFieldSavesToTheCardAfterTheBattle");
  const vask_test::x11::OwnServer server;
  if (server.display().empty()) GTEST_SKIP() << server.why();
  const vask_test::TempFolder root("vask_small_game_play");
  ASSERT_FALSE(root.path().empty());
  const std::string script = root.path() + "/play.pad";
  std::ofstream(script) << kPlayScript;

  const vask_test::x11::Screen screen(server.display());
  ASSERT_TRUE(screen.usable());
  const std::string saved = "[names] card task 9 ended: ";
  int asked = 0;
  const vask_test::GameRun run = vask_test::run_game(
      VASK_VASKBREK_SMALL_PATH, VASK_SMALL_GAME_DISC, root.path(),
      {{"VASK_PAD_SCRIPT", script}, {"VASK_DEBUG", "1"}, {"VASK_WINDOW", ""}, {"SDL_VIDEODRIVER", ""},
       {"VASK_HUB_AUTOPLAY", ""}, {"VASK_HANDOVER_READY", ""}, {"VASK_SKIP_HUB", "1"}, {"VASK_GPU", "software"},
       {"VASK_VIRTUAL_CLOCK", "1"}, {"VASK_REPLAY_SPEED", "max"}, {"VASK_SLICE_LOG", "1"}, {"VASK_CARD_LOG", "1"},
       {"DISPLAY", server.display()}},
      [&](const std::string& log) {
        // Once the field's save is written the player closes the window, again while the
        // program has not ended; the run is never ended from outside.
        if (vask_test::has(log, saved) && asked < 50) asked += screen.close_windows() > 0 ? 1 : 0;
        return false;
      });

  // The room entered, the pass event, the battle's start, the battle room pushed and its
  // encounter set up, the result, the battle room left, the hero back in the field, the
  // card written by the field's save, and the clean end.
  expect_in_order(run.log, {"[slice] entered 0x399 ", "[debug] warp 0x3A0 entry 0: ok",
                            "[room] the hero enters 0x3A0 at entry 0: (0.0, 0.5, 20.0) facing 180",
                            "[slice] entered 0x3A0 ", "[KXlog] [event] pass 77", "[battle] start 1",
                            "[slice] entered 0x1F4 ", "[KXlog] [battle] initialise encounter 1", "[battle] result ",
                            "[battle] end: result kind ", "[KXlog] [battle] finalise encounter 1",
                            "[pad_script] player appeared in room 0x3A0", "[card] write on slot A", saved,
                            "[vi] the window was closed", "[exit] clean: the game's window was closed"});
  EXPECT_GT(asked, 0);
  EXPECT_TRUE(run.exited(0)) << run.status << "\n" << run.log;
  EXPECT_EQ(crash_lines(run.log), "") << run.log;
  for (const char* never : {"is not an allocated cell", "[debug] ignored", "[panic]"})
    EXPECT_EQ(run.log.find(never), std::string::npos) << never << "\n" << run.log;
  EXPECT_FALSE(run.dump);

  // The card's file in the save slot's folder, read as the port's save slots read it: the
  // field room to come back to. The warp starts no new game, so the hero has no name yet
  // and the game's play clock has not started: the card holds what the game holds.
  const std::filesystem::path file = std::filesystem::path(root.path()) / "Brekkaton/Saves/Slot 1" / cardsavew::gci_name();
  const std::vector<uint8_t> gci = vask_test::read_bytes(file.string());
  ASSERT_GT(gci.size(), 64u) << file;
  PcSaveFacts facts;
  ASSERT_EQ(cardSaveReadFacts(gci.data() + 64, gci.size() - 64, &facts), 1);
  EXPECT_EQ(facts.floor_id, kFieldRoom);
  EXPECT_EQ(facts.trainer[0], 0u);
  EXPECT_EQ(facts.play_seconds, 0u);
}

}  // namespace
