// The small game played from its title as a player plays it, in one run of the program:
// the title's prompt, a new game from the top menu, its question answered, the hero's name
// typed on the name keyboard, the field room, the hero walking up the room's path into the
// wall's pass event, the battle fought through the command menus with the creature the
// new game gave the hero, to its result, the field room again, whose script saves the game to
// the card in the save slot's folder inside the test's own folder, and the window closed
// by the player. The card's file is read back with the game's own reader. The handlers no
// declaration binds hold, as on a disc, console addresses the program has no function for:
// their stand-ins report and return 0, and the game plays on.
#include <stdio.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/card_save.h"
#include "small_game/harness/program_log.h"
#include "small_game/screen_runs.h"
#include "support/card_save_writer.h"
#include "support/child_process.h"
#include "support/deadline.h"
#include "support/small_game.h"
#include "support/temp_folder.h"
#include "support/x11_screen.h"

namespace {

using namespace smallgame;

// The frame numbers the pad script's lines tell, in the order the log has them.
std::vector<uint32_t> frames_after(const std::string& log, const std::string& line) {
  std::vector<uint32_t> frames;
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
    frames.push_back(uint32_t(strtoul(log.c_str() + at + line.size(), nullptr, 10)));
  return frames;
}

TEST(SmallGamePlay, ANewGameNamesTheHeroWalksIntoTheBattleAndTheFieldSavesToTheCardAfterIt) {
  const vask_test::Deadline deadline(
      "SmallGamePlay.ANewGameNamesTheHeroWalksIntoTheBattleAndTheFieldSavesToTheCardAfterIt");
  const vask_test::x11::OwnServer server;
  if (server.display().empty()) GTEST_SKIP() << server.why();
  const vask_test::TempFolder root("vask_small_game_play");
  ASSERT_FALSE(root.path().empty());
  const std::string script = root.path() + "/play.pad";
  std::ofstream(script) << smallgame::play_script();
  game_picture_window(root.path());
  const std::string report = text_of(VASK_SMALL_GAME_REPORT);
  ASSERT_EQ(report.rfind("small game: ", 0), 0u) << report;

  const vask_test::x11::Screen screen(server.display());
  ASSERT_TRUE(screen.usable());
  const std::string saved = "[names] card task 9 ended: ";
  const std::string checked = "[savecheck] slot 1's new save reads back: room 0x1, ";
  const std::string saved_line = std::string("[text] ") + kSavedText + "   (message ";
  int asked = 0;
  const vask_test::GameRun run = vask_test::run_game(
      VASK_VASKBREK_SMALL_PATH, VASK_SMALL_GAME_DISC, root.path(),
      {{"VASK_PAD_SCRIPT", script},
       {"VASK_NAME_KEYBOARD", "1"},
       {"VASK_WINDOW", ""},
       {"SDL_VIDEODRIVER", ""},
       {"VASK_HUB_AUTOPLAY", ""},
       {"VASK_HANDOVER_READY", ""},
       {"VASK_SKIP_HUB", "1"},
       {"VASK_GPU", "software"},
       {"VASK_VIRTUAL_CLOCK", "1"},
       {"VASK_REPLAY_SPEED", "max"},
       {"VASK_SLICE_LOG", "1"},
       {"VASK_SFX_LOG", "1"},
       {"VASK_CARD_LOG", "1"},
       {"VASK_BATTLE_LOG", "1"},
       {"VASK_SAVECHECK", "1"},
       {"VASK_SAVECHECK_EVERY", "1"},
       {"DISPLAY", server.display()}},
      [&](const std::string& log) {
        // Once the field's save is written, the save check has read it back and the
        // event log has told the save's line (once its window has let it go) the player
        // closes the window, again while the program has not ended; the run is never ended
        // from outside.
        if (vask_test::has(log, saved) && vask_test::has(log, checked) && vask_test::has(log, saved_line) && asked < 50)
          asked += screen.close_windows() > 0 ? 1 : 0;
        return false;
      });

  // The writer places what the title reads: the table of archives, the entry groups, the
  // sound table, the room table's lists, the logos', the title room's and the opening's
  // functions.
  for (const char* unplaced : {"fills fsysTocPath", "fills fsysGroupTable", "fills kx_gamedata_snd", "'field room ",
                               "titleInit", "movieYltStart", "movieKxLogoStart", "movieOpeningStart"})
    EXPECT_EQ(report.find(unplaced), std::string::npos) << unplaced << "\n" << report;
  // Start-up through the executable's three fonts, the boot sequence, the room table, the
  // table resources and the room system into the two logos' rooms and on to the title room, whose script plays the
  // title's song and opens the prompt;
  // the card check, which asks to make the game's file on the empty card, and the top
  // menu, whose new game asks its question and opens the name entry. The opening's room
  // starts its song and, its movie not on the disc, goes straight on; the field room is
  // entered, the hero walks into the pass event, the battle room is pushed, the battle ends
  // when the hero's creature has used the move picked in the command menus, winning it;
  // the field room comes back and its script writes the card; the window
  // is closed and the program ends cleanly.
  // The feature starts of the platform's start, the save windows and the save check of
  // this automated run among them, in their order.
  expect_in_order(run.log, {"[autosave] ready (", "[save_windows] ready (",
                            "[savecheck] on: the current slot's save is looked at every 1 room pass(es)\n"});
  expect_in_order(run.log, {saved, checked});
  expect_in_order(run.log, {"disc checked, save slots registered",
                            "[data] game data: ",
                            "KXthread: 20 threads",
                            "[font] open id 0 (cell 8 x 16)",
                            "[font] open id 2 (cell 8 x 16)",
                            "[font] open id 3 (cell 8 x 16)",
                            "[game] start-up: the boot sequence\n",
                            "[kaisyn] push group 2 -> ok",
                            "[kaisyn] push group 1 -> ok",
                            "[game] start-up: the room table, 16 rooms\n",
                            "[game] start-up: the table resources (font 1, message bank 4, script image 7)\n",
                            "[font] open id 1",
                            "[script] register 0x0596 ",
                            "[game] start-up: the room system (fn_801128A0)\n",
                            "[slice] entered 0x399 ",
                            "[game] start-up: done\n",
                            "[slice] entered 0x39A ",
                            "[slice] entered 0x384 ",
                            "[script] register 0x0B53 ",
                            "[script] start 0x0B530001",
                            "[sound] bgm request 1130",
                            ",1130,\n",
                            "[pad_script] window 0x13 ready",
                            "step 1 buttons 0x0100",
                            "[pad_script] window 0x11 ready",
                            "step 3 buttons 0x0100",
                            "[names] card task 1 ended",
                            "[room] request 0x3A1",
                            "[slice] entered 0x3A1 ",
                            "[topmenu] setup: restored=0",
                            "[pad_script] window 0xAA ready",
                            "step 5 buttons 0x0100",
                            "[pad_script] window 0x11 ready",
                            "[sound] bgm request 1 (",
                            "[pad_script] window 0x6F ready",
                            "[pad_script] window 0x6E ready",
                            "[pad_script] window 0x11 ready",
                            "[room] request 0x3A0\n",
                            "[slice] entered 0x3A0 ",
                            "[sound] bgm request 1173",
                            "[room] request 0x1\n",
                            "[slice] entered 0x1 ",
                            "[pad_script] player appeared in room 0x1 at",
                            "[KXlog] [event] pass 77",
                            "[battle] start 1",
                            "[slice] entered 0x1F4 ",
                            "[KXlog] _fightInitialize : encount 1",
                            "[pad_script] window 0x4B ready",
                            "[pad_script] window 0x4C ready",
                            "[battle] action move: species 197 uses move 44 TACKLE",
                            "[battle] hp 2 ",
                            " -> 0\n",
                            "[btext] SPARKIT fainted!   (message ",
                            "[btext] LEAFLET gained 45 EXP. Points!",
                            "[battle] result 2",
                            "[battle] end: result kind ",
                            "[KXlog] _fightFinalize : encount 1",
                            "[pad_script] player appeared in room 0x1 at",
                            "[card] write on slot A",
                            saved,
                            "[vi] the window was closed",
                            "[exit] clean: the game's window was closed"});
  EXPECT_NE(run.log.find(kDrawingAtThePictureSize), std::string::npos) << run.log;
  // The battle is short: the hero's creature strikes at most five times before the wild one
  // faints. The event log's lines tell the room the game is in: the field room's save is
  // told in the field room, not in the battle room it came back from.
  const size_t battle_start = run.log.find("[battle] start 1"), battle_end = run.log.find("[battle] result 2");
  ASSERT_LT(battle_start, battle_end) << run.log;
  const std::string battle = run.log.substr(battle_start, battle_end - battle_start);
  size_t strikes = 0;
  for (size_t at = battle.find("[battle] action move: species 197 "); at != std::string::npos;
       at = battle.find("[battle] action move: species 197 ", at + 1))
    ++strikes;
  EXPECT_GE(strikes, 2u) << run.log;
  EXPECT_LE(strikes, 5u) << run.log;
  const size_t saved_text = run.log.find(saved_line);
  ASSERT_NE(saved_text, std::string::npos) << run.log;
  const std::string told = run.log.substr(saved_text, run.log.find('\n', saved_text) - saved_text);
  EXPECT_NE(told.find(", room 0x1,"), std::string::npos) << told;
  // The name's question, read from the bank, keeps the letter after the name's code.
  EXPECT_TRUE(vask_test::has(run.log, "[text] Is your name <name>?   (message ")) << run.log;
  // The title never went to the room it goes to when left alone.
  EXPECT_EQ(run.log.find("[room] request 0x39C"), std::string::npos);
  EXPECT_GT(asked, 0);
  EXPECT_TRUE(run.exited(0)) << run.status << "\n" << run.log;
  EXPECT_EQ(crash_lines(run.log), "") << run.log;
  // The play reaches no handler the program lacks: every slot it calls holds one of the
  // program's functions or, where the game's data leaves it empty (the archive groups'
  // rows without a post-read step), nothing.
  EXPECT_EQ(run.log.find("missing function #"), std::string::npos) << run.log;
  for (const char* never :
       {"The disc image is damaged", "holds a table", "the game cannot start", "[fsys] no table of contents",
        "floorDataBiosGetPtr: no room", "with bad id", "has no buffer (level", "lies outside its level's buffer",
        "couldn't make the camera", "is not an allocated cell", "[debug] ignored", "[panic]", "group decode failed",
        "sound: cannot", "[font] font at", "the texture couldn't be made", "sprites in use",
        "particle: ", "does not verify (damaged"})
    EXPECT_EQ(run.log.find(never), std::string::npos) << never << "\n" << run.log;
  EXPECT_FALSE(run.box) << run.log;
  EXPECT_FALSE(run.dump);

  // The card's file in the save slot's folder, read as the port's save slots read it: the
  // field room to come back to, the name typed and the play time the game's clock counted
  // from the new game to the save: no less than the frames from the hero's first steps to
  // the save, no more than the frames of the whole run (sixty a second).
  const std::filesystem::path file =
      std::filesystem::path(root.path()) / "Brekkaton/Saves/Slot 1" / cardsavew::gci_name();
  const std::vector<uint8_t> gci = vask_test::read_bytes(file.string());
  ASSERT_GT(gci.size(), 64u) << file;
  PcSaveFacts facts;
  ASSERT_EQ(cardSaveReadFacts(gci.data() + 64, gci.size() - 64, &facts), 1);
  EXPECT_EQ(facts.floor_id, kFieldRoom);
  std::string name;
  for (size_t i = 0; i < 12 && facts.trainer[i] != 0; ++i)
    name += char(facts.trainer[i] < 128 ? facts.trainer[i] : '?');
  EXPECT_EQ(name, kHeroName);
  const std::vector<uint32_t> appeared = frames_after(run.log, "[pad_script] player appeared in room 0x1 at frame ");
  const std::vector<uint32_t> any = frames_after(run.log, " at frame ");
  ASSERT_GE(appeared.size(), 2u) << run.log;
  ASSERT_FALSE(any.empty());
  uint32_t last = 0;
  for (uint32_t f : any) last = f > last ? f : last;
  EXPECT_GT(facts.play_seconds, 0u);
  EXPECT_GE(facts.play_seconds + 1, (appeared.back() - appeared.front()) / 60)
      << appeared.front() << " " << appeared.back();
  EXPECT_LE(facts.play_seconds, last / 60 + 1) << last;
}

// The game ended outright (as by a crash or the power going) while its save replaces the
// card's file: before the new bytes are in the temporary file, once they are whole in it,
// and once it stands in the file's place. Each time the card holds the file as it was before
// the save, byte for byte, or the whole new save, which the game's own reader reads.
TEST(SmallGamePlay, EndedOutrightDuringTheCardsReplacementTheCardHoldsTheOldFileOrTheNewSave) {
  const vask_test::Deadline deadline(
      "SmallGamePlay.EndedOutrightDuringTheCardsReplacementTheCardHoldsTheOldFileOrTheNewSave");
  const vask_test::x11::OwnServer server;
  if (server.display().empty()) GTEST_SKIP() << server.why();
  struct Cut {
    const char* point;
    bool new_save;  // what the card must hold afterwards
  };
  for (const Cut cut : {Cut{"opened", false}, Cut{"written", false}, Cut{"replaced", true}}) {
    SCOPED_TRACE(cut.point);
    const vask_test::TempFolder root("vask_small_game_kill");
    ASSERT_FALSE(root.path().empty());
    const std::string script = root.path() + "/play.pad";
    std::ofstream(script) << smallgame::play_script();
    const std::string file = root.path() + "/Brekkaton/Saves/Slot 1/" + cardsavew::gci_name();
    const std::string held = std::string("[io] held at \"") + cut.point + "\" of replacement ";
    // The field's save: the seventh replacement of the card's file, after the card check
    // at the title made it (its making, its four writes and its status).
    const std::string hold = std::string(cut.point) + ":7:Saves/Slot 1/" + cardsavew::gci_name();
    std::vector<uint8_t> before;
    // The play to the save and no further, on the back end that draws nothing: the card's
    // writes are the same whatever is drawn.
    const vask_test::GameRun run = vask_test::run_game(
        VASK_VASKBREK_SMALL_PATH, VASK_SMALL_GAME_DISC, root.path(),
        {{"VASK_PAD_SCRIPT", script},
         {"VASK_NAME_KEYBOARD", "1"},
         {"VASK_WINDOW", ""},
         {"SDL_VIDEODRIVER", ""},
         {"VASK_HUB_AUTOPLAY", ""},
         {"VASK_HANDOVER_READY", ""},
         {"VASK_SKIP_HUB", "1"},
         {"VASK_GPU", "null"},
         {"VASK_VIRTUAL_CLOCK", "1"},
         {"VASK_REPLAY_SPEED", "max"},
         {"VASK_CARD_LOG", "1"},
         {"VASK_TEST_WRITE_HOLD", hold},
         {"DISPLAY", server.display()}},
        [&](const std::string& log) {
          if (!vask_test::has(log, held)) return false;
          // The game waits at its hold: the card's file as it stands there.
          before = vask_test::read_bytes(file);
          return true;
        },
        SIGKILL);
    ASSERT_TRUE(run.ended) << "the save never reached its hold:\n" << run.log;
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL) << run.status;
    EXPECT_TRUE(vask_test::has(run.log, "[card] write on slot A (122880 bytes)")) << run.log;
    const std::vector<uint8_t> gci = vask_test::read_bytes(file);
    ASSERT_GT(before.size(), 64u);
    // Before the replacement the file is the one the save found, byte for byte; after it,
    // the one the hold saw, which the game's own reader reads as the new save.
    EXPECT_TRUE(gci == before) << "the card's file changed after the game was ended";
    PcSaveFacts facts{};
    const bool read = gci.size() > 64 && cardSaveReadFacts(gci.data() + 64, gci.size() - 64, &facts) == 1 &&
                      facts.floor_id == kFieldRoom;
    EXPECT_EQ(read, cut.new_save);
    if (read) {
      std::string name;
      for (size_t k = 0; k < 12 && facts.trainer[k] != 0; ++k)
        name += char(facts.trainer[k] < 128 ? facts.trainer[k] : '?');
      EXPECT_EQ(name, kHeroName);
    }
  }
}

// With the debug tools on, START held at the battle's start opens the debug menu (its root
// window, past every menu the disc writes) before the first turn; B leaves it, the battle
// goes on to the command menu and its result, and the run ends as the player's does. A
// second run of the same script under the replay clock dumps the frames just before B and
// some after it: the menu's framed window stands at the screen's corner, then is gone.
TEST(SmallGamePlay, WithTheDebugToolsStartInTheBattleOpensTheDebugMenuAndBLeavesIt) {
  const vask_test::Deadline deadline("SmallGamePlay.WithTheDebugToolsStartInTheBattleOpensTheDebugMenuAndBLeavesIt");
  const vask_test::x11::OwnServer server;
  if (server.display().empty()) GTEST_SKIP() << server.why();
  const vask_test::TempFolder root("vask_small_game_debug_menu");
  ASSERT_FALSE(root.path().empty());
  const std::string script = root.path() + "/play.pad";
  std::ofstream(script) << smallgame::debug_menu_script();
  game_picture_window(root.path());
  const vask_test::x11::Screen screen(server.display());
  ASSERT_TRUE(screen.usable());
  const std::string saved = "[names] card task 9 ended: ";
  int asked = 0;
  const vask_test::GameRun run = vask_test::run_game(VASK_VASKBREK_SMALL_PATH, VASK_SMALL_GAME_DISC, root.path(),
                                                     {{"VASK_PAD_SCRIPT", script},
                                                      {"VASK_NAME_KEYBOARD", "1"},
                                                      {"VASK_WINDOW", ""},
                                                      {"SDL_VIDEODRIVER", ""},
                                                      {"VASK_HUB_AUTOPLAY", ""},
                                                      {"VASK_HANDOVER_READY", ""},
                                                      {"VASK_SKIP_HUB", "1"},
                                                      {"VASK_GPU", "software"},
                                                      {"VASK_VIRTUAL_CLOCK", "1"},
                                                      {"VASK_REPLAY_SPEED", "max"},
                                                      {"VASK_DEBUG", "1"},
                                                      {"VASK_BATTLE_LOG", "1"},
                                                      {"DISPLAY", server.display()}},
                                                     [&](const std::string& log) {
                                                       if (vask_test::has(log, saved) && asked < 50)
                                                         asked += screen.close_windows() > 0 ? 1 : 0;
                                                       return false;
                                                     });

  const size_t battle = run.log.find("[KXlog] _fightInitialize : encount 1");
  ASSERT_NE(battle, std::string::npos) << run.log;
  const size_t command = run.log.find("[pad_script] window 0x4B ready", battle);
  ASSERT_NE(command, std::string::npos) << run.log;
  // The windows that come up between the battle's start and its command menu: the debug
  // menu's root is the one past every menu the disc writes.
  uint32_t debug_window = 0;
  size_t opened = std::string::npos;
  const std::string ready = "[pad_script] window 0x";
  for (size_t at = run.log.find(ready, battle); at != std::string::npos && at < command;
       at = run.log.find(ready, at + 1)) {
    const uint32_t id = uint32_t(strtoul(run.log.c_str() + at + ready.size(), nullptr, 16));
    if (id > kBattleMoveMenu && id > kTopMenu && id > kNameBackMenu && debug_window == 0) {
      debug_window = id;
      opened = at;
    }
  }
  ASSERT_NE(debug_window, 0u) << run.log;
  // B is pressed while it is up and only then does the first turn's command menu come.
  const size_t b = run.log.find(" buttons 0x0200", opened);
  EXPECT_LT(b, command) << run.log;
  EXPECT_EQ(run.log.find("takes no input"), std::string::npos) << run.log;
  expect_in_order(run.log.substr(command),
                  {"[battle] result 2", "[card] write on slot A", saved, "[exit] clean: the game's window was closed"});
  EXPECT_EQ(run.log.find("hang watch: no frame"), std::string::npos) << run.log;
  EXPECT_EQ(crash_lines(run.log), "") << run.log;
  EXPECT_GT(asked, 0);
  EXPECT_TRUE(run.exited(0)) << run.status << "\n" << run.log;

  const uint32_t pressed =
      uint32_t(strtoul(run.log.c_str() + run.log.rfind("[pad_script] frame ", b) + 19, nullptr, 10));
  ASSERT_GT(pressed, 4u) << run.log;
  const uint32_t up = pressed - 4, gone = pressed + 20;
  const vask_test::TempFolder again("vask_small_game_debug_menu_frames");
  ASSERT_FALSE(again.path().empty());
  const std::string dumped = screens::dumped_line(gone);
  const vask_test::GameRun frames =
      screens::play(again.path(), server.display(), screens::dumps_of({up, gone}), dumped,
                    smallgame::debug_menu_script(), {{"VASK_DEBUG", "1"}, {"VASK_BATTLE_LOG", "1"}});
  ASSERT_TRUE(vask_test::has(frames.log, dumped)) << frames.log;
  // The debug menu's window: record 1's framed item at the window's corner.
  constexpr TextBox kDebugWindow{0, 0, 64, 16};
  const screens::Frame open = screens::frame_of(again.path(), up), closed = screens::frame_of(again.path(), gone);
  ASSERT_TRUE(open.decoded && closed.decoded);
  EXPECT_GE(screens::frame_stripes(open, kDebugWindow), 100) << "the menu at frame " << up;
  EXPECT_LT(screens::frame_stripes(closed, kDebugWindow), 10) << "the menu still there at frame " << gone;
  if (screens::frame_stripes(open, kDebugWindow) < 100 || screens::frame_stripes(closed, kDebugWindow) >= 10)
    ADD_FAILURE() << "kept in " << screens::keep_for_failure("debug_menu", closed, frames.log);
}

}  // namespace
