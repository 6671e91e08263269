// The game program built from the small game's disc, as a player's build is built from
// theirs, run as a player runs it: the disc is accepted, the game's data filled from its
// executable, the engine and the game thread start, and the debug tools' warp takes the
// hero from the title into the field room, whose frames are dumped and shown. The writer's
// report names the small game's pieces that the game's data does not place yet. The whole
// play from the title, a new game on, is play_test's.
#include <stdio.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "doredo/png.hpp"
#include "support/child_process.h"
#include "support/deadline.h"
#include "support/temp_folder.h"
#include "support/x11_screen.h"
#include "small_game/harness/program_log.h"

namespace {

// The tables the field and the battle read from the executable, each found where the
// declarations say: the writer's report names none of them as unplaced, and the
// generator's report, made from the disc alone, refuses none.
TEST(SmallGameProgram, TheDiscsFieldAndBattleTablesArePlaced) {
  const std::string report = text_of(VASK_SMALL_GAME_REPORT);
  ASSERT_EQ(report.rfind("small game: ", 0), 0u) << report;
  for (const char* table : {"peopleInfoData", "hero_event_list", "fight_encount_data", "fight_kind_data",
                            "fight_type_data", "fight_side_data", "fight_trainer_kind_data", "fight_floor_data",
                            "lbl_80375CC8", "lbl_80375D30", "lbl_80375D80", "fight_action_kind_data_number"}) {
    SCOPED_TRACE(table);
    EXPECT_EQ(report.find(std::string("fills ") + table + ","), std::string::npos) << report;
  }
  // The common module's publications land in globals the code places: the writer leaves
  // nothing of the small game out.
  EXPECT_NE(report.find(" pieces, 0 not placed\n"), std::string::npos) << report;
  // The end phases fill their ten rows on the disc with no ending row.
  EXPECT_EQ(report.find("lies past the end of kx_gamedata_phases"), std::string::npos) << report;
  // The room's entry positions and characters are reached through the room table's slots.
  EXPECT_EQ(report.find("piece 'field room"), std::string::npos) << report;

  // What the build's generator made of the disc, as a player's build makes it: every table
  // placed, nothing refused, the room's lists followed from the big-endian words the disc
  // stores, and the handlers the program lacks counted apart on the last line.
  const std::string tables = text_of(VASK_SMALL_GAME_DATA_REPORT);
  ASSERT_EQ(tables.rfind("game data: ", 0), 0u) << tables;
  EXPECT_NE(tables.find("\nnot placed: none\n"), std::string::npos) << tables;
  EXPECT_NE(tables.find("\ndata left out: 0; handlers missing from the program: "), std::string::npos) << tables;
  for (const char* reached :
       {"  kx_gamedata_room_table_x14_entries at 0x", "  kx_gamedata_room_table_x18_entries at 0x"})
    EXPECT_NE(tables.find(reached), std::string::npos) << reached << "\n" << tables;
}

// Frames of the field room's play, once the pad script's warp has brought the hero there
// from the title and the room has faded in.
constexpr uint32_t kFirstDumped = 465, kLastDumped = 468;
constexpr const char* kDumpList = "465-468";

// The game's run under the replay clock with its frames dumped, on the display given, stepped
// by the pad script given (the debug tools' warp needs the debug tools on).
const std::vector<std::pair<std::string, std::string>> replay_env(const std::string& display,
                                                                  const std::string& pad_script) {
  return {{"VASK_PAD_SCRIPT", pad_script},
          {"VASK_DEBUG", "1"},
          {"VASK_WINDOW", ""},
          {"SDL_VIDEODRIVER", ""},
          {"VASK_HUB_AUTOPLAY", ""},
          {"VASK_HANDOVER_READY", ""},
          {"VASK_SKIP_HUB", "1"},
          {"VASK_GPU", "software"},
          {"VASK_VIRTUAL_CLOCK", "1"},
          {"VASK_REPLAY_SPEED", "max"},
          {"VASK_VIRTUAL_EPOCH", "0x1000"},
          {"VASK_DUMP_FRAMES", kDumpList},
          {"VASK_SLICE_LOG", "1"},
          {"DISPLAY", display}};
}

// Distinct colours among the pixels of `box` in `picture`, counted up to `enough`.
size_t colours_in(const vask_test::x11::Picture& picture, const vask_test::x11::Box& box, size_t enough,
                  bool* any_lit) {
  std::set<uint32_t> seen;
  *any_lit = false;
  for (int y = box.y0; y <= box.y1 && seen.size() < enough; ++y)
    for (int x = box.x0; x <= box.x1 && seen.size() < enough; ++x) {
      const uint32_t p = picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)] & 0xFFFFFF;
      *any_lit = *any_lit || p != 0;
      seen.insert(p);
    }
  return seen.size();
}

// What a run dumped: each listed frame's file, its bytes.
std::vector<std::vector<uint8_t>> dumped_frames(const std::string& root) {
  std::vector<std::vector<uint8_t>> frames;
  for (uint32_t f = kFirstDumped; f <= kLastDumped; ++f) {
    char name[40];
    snprintf(name, sizeof name, "/frames/frame_%06u.png", f);
    frames.push_back(vask_test::read_bytes(root + name));
  }
  return frames;
}

// The colour most pixels of a dumped frame have, black (the room's clear colour) left out,
// and how many have it; {0, 0} when the file does not decode.
std::pair<uint32_t, size_t> main_colour(const std::vector<uint8_t>& png, size_t* colours) {
  doredo::png::Image image;
  std::string error;
  *colours = 0;
  if (doredo::png::decode_rgba(png, image, error) != doredo::png::DecodeStatus::Ok) return {0, 0};
  std::map<uint32_t, size_t> count;
  for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
    ++count[uint32_t(image.rgba[i]) << 16 | uint32_t(image.rgba[i + 1]) << 8 | image.rgba[i + 2]];
  *colours = count.size();
  std::pair<uint32_t, size_t> best{0, 0};
  for (const auto& [colour, n] : count)
    if (colour != 0 && n > best.second) best = {colour, n};
  return best;
}

// Pixels of `box` in `picture` within a few steps of `colour` in every channel.
size_t pixels_near(const vask_test::x11::Picture& picture, const vask_test::x11::Box& box, uint32_t colour) {
  size_t n = 0;
  for (int y = box.y0; y <= box.y1; ++y)
    for (int x = box.x0; x <= box.x1; ++x) {
      const uint32_t p = picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)];
      bool near = true;
      for (int shift = 0; shift <= 16; shift += 8)
        near = near && abs(int((p >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) <= 6;
      n += near ? 1 : 0;
    }
  return n;
}

// Two runs of the same disc under the replay clock make the same pictures of the first room,
// byte for byte, and those pictures hold the room: its floor, blocks and hero in their colours
// over the black of the sky. The window the player sees shows the same room on the screen: the
// floor's colour covers as large a part of it as of the dumped frame, far more than the port's
// own bar could.
TEST(SmallGameProgram, TwoReplayRunsDumpTheSameFramesOfTheFieldRoomAndTheScreenShowsIt) {
  const vask_test::Deadline deadline(
      "SmallGameProgram.TwoReplayRunsDumpTheSameFramesOfTheFieldRoomAndTheScreenShowsIt");
  const vask_test::x11::OwnServer server;
  if (server.display().empty()) GTEST_SKIP() << server.why();
  const vask_test::TempFolder root("vask_small_game_frames");
  ASSERT_FALSE(root.path().empty());
  const std::string first = root.path() + "/first", second = root.path() + "/second";
  game_picture_window(first);
  game_picture_window(second);
  char last_line[64];
  snprintf(last_line, sizeof last_line, "[frame_dump] -> frames/frame_%06u.png", kLastDumped);
  const std::string title_script = "[script] start 0x0B530001";
  // Thirty frames after the title room is entered the warp to the field room is asked for.
  const std::string pad_script = root.path() + "/field.pad";
  std::ofstream(pad_script) << "@0x384+30:!warp 0x1 0\n";

  // The screen is looked at while the first run plays: bare before the window opens, then
  // the window's part of it each time it holds a picture (not black, not one colour); the
  // one on the screen when the last frame has been dumped is kept.
  const vask_test::x11::Screen screen(server.display());
  ASSERT_TRUE(screen.usable());
  const vask_test::x11::Picture bare = screen.grab();
  std::atomic<bool> drawn{false}, stop{false};
  std::mutex latest_lock;
  vask_test::x11::Picture latest, seen;
  vask_test::x11::Box latest_box, window;
  std::thread watch([&] {
    while (!stop.load()) {
      const vask_test::x11::Picture now = screen.grab();
      const vask_test::x11::Box box = vask_test::x11::differ(bare, now, 0);
      bool lit = false;
      if (!box.empty() && colours_in(now, box, 4, &lit) >= 4 && lit) {
        const std::lock_guard<std::mutex> hold(latest_lock);
        latest = now;
        latest_box = box;
        drawn.store(true);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const vask_test::GameRun a =
      vask_test::run_game(VASK_VASKBREK_SMALL_PATH, VASK_SMALL_GAME_DISC, first,
                          replay_env(server.display(), pad_script), [&](const std::string& log) {
                            if (!vask_test::has(log, last_line) || !drawn.load()) return false;
                            const std::lock_guard<std::mutex> hold(latest_lock);
                            seen = latest;
                            window = latest_box;
                            return true;
                          });
  stop.store(true);
  watch.join();
  const vask_test::GameRun b = vask_test::run_game(
      VASK_VASKBREK_SMALL_PATH, VASK_SMALL_GAME_DISC, second, replay_env(server.display(), pad_script),
      [&](const std::string& log) { return vask_test::has(log, last_line); });

  for (const vask_test::GameRun* run : {&a, &b}) {
    expect_in_order(run->log,
                    {"[vi] replay clock: ", "[slice] entered 0x384 ", title_script, "[debug] warp 0x1 entry 0: ok",
                     "[slice] entered 0x1 ", last_line, "[exit] clean: ended by SIGTERM"});
    EXPECT_TRUE(run->exited(0)) << run->status << "\n" << run->log;
    EXPECT_EQ(crash_lines(run->log), "") << run->log;
    EXPECT_EQ(run->log.find("no readback result"), std::string::npos) << run->log;
    EXPECT_NE(run->log.find(kDrawingAtThePictureSize), std::string::npos) << run->log;
  }
  EXPECT_TRUE(drawn.load()) << "the window was never drawn\n" << a.log;
  EXPECT_GE(window.width(), 320) << window.x0 << "," << window.y0 << " - " << window.x1 << "," << window.y1;

  const std::vector<std::vector<uint8_t>> frames_a = dumped_frames(first), frames_b = dumped_frames(second);
  for (size_t i = 0; i < frames_a.size(); ++i) {
    const uint32_t frame = kFirstDumped + uint32_t(i);
    ASSERT_FALSE(frames_a[i].empty()) << "frame " << frame << "\n" << a.log;
    EXPECT_TRUE(frames_a[i] == frames_b[i]) << "frame " << frame << " differs between the runs";
    // The room: the floor fills a good part of the 640 x 480 picture between the characters
    // standing on it, and the blocks, the characters and the hero add colours of their own.
    size_t colours = 0;
    const auto [floor, floor_pixels] = main_colour(frames_a[i], &colours);
    EXPECT_GE(floor_pixels, size_t{640 * 480 / 8}) << "frame " << frame << ": the room is not drawn";
    EXPECT_GE(colours, 8u) << "frame " << frame;
    // On the screen the picture is scaled to the window: the floor's share of it stays.
    if (i + 1 == frames_a.size() && drawn.load()) {
      const double share = double(floor_pixels) / double(640 * 480);
      const size_t on_screen = pixels_near(seen, window, floor);
      EXPECT_GE(double(on_screen), 0.5 * share * double(window.width()) * double(window.height()))
          << "the screen's window holds " << on_screen << " pixels of the floor's colour " << std::hex << floor;
    }
  }
}

}  // namespace

namespace {

// A tester's run: the pad script steps the game through the debug tools' warp from the
// title into the field room, and once the hero stands there the player closes the
// game's window, which ends the program cleanly.
TEST(SmallGameProgram, APadScriptWarpsIntoTheFieldRoomAndClosingTheWindowEndsTheGame) {
  const vask_test::Deadline deadline("SmallGameProgram.APadScriptWarpsIntoTheFieldRoomAndClosingTheWindowEndsTheGame");
  const vask_test::x11::OwnServer server;
  if (server.display().empty()) GTEST_SKIP() << server.why();
  const vask_test::TempFolder root("vask_small_game_warp");
  ASSERT_FALSE(root.path().empty());
  const std::string script = root.path() + "/field.pad";
  // Thirty frames after the title room is entered the warp is asked for; the room entry
  // and the hero's appearance are the script's anchors.
  std::ofstream(script) << "@0x384+30:!warp 0x1 0\n";
  game_picture_window(root.path());
  const vask_test::x11::Screen screen(server.display());
  ASSERT_TRUE(screen.usable());

  const std::string appeared = "[pad_script] player appeared in room 0x1 at frame ";
  int asked = 0;
  const vask_test::GameRun run =
      vask_test::run_game(VASK_VASKBREK_SMALL_PATH, VASK_SMALL_GAME_DISC, root.path(),
                          {{"VASK_PAD_SCRIPT", script},
                           {"VASK_DEBUG", "1"},
                           {"VASK_WINDOW", ""},
                           {"SDL_VIDEODRIVER", ""},
                           {"VASK_HUB_AUTOPLAY", ""},
                           {"VASK_HANDOVER_READY", ""},
                           {"VASK_SKIP_HUB", "1"},
                           {"VASK_GPU", "software"},
                           {"VASK_VIRTUAL_CLOCK", "1"},
                           {"VASK_REPLAY_SPEED", "max"},
                           {"VASK_SLICE_LOG", "1"},
                           {"VASK_EVENT_LOG", "2"},
                           {"DISPLAY", server.display()}},
                          [&](const std::string& log) {
                            // The close is asked for again while the program has not ended, as a player
                            // clicks the close button again; the run is never ended from outside.
                            if (vask_test::has(log, appeared) && asked < 50)
                              asked += screen.close_windows() > 0 ? 1 : 0;
                            return false;
                          });

  expect_in_order(run.log, {"[pad_script] 1 steps from ", "[slice] entered 0x384 ", "[pad_script] frame ",
                            "step 1 debug command 'warp 0x1 0'", "[debug] warp 0x1 entry 0: ok", "[slice] entered 0x1 ",
                            "[script] register 0x03A0 ", "[people] open group 0 index 100 object 0x00F70400 -> ok",
                            "[people] open group 928 index 0 object 0x03A40400 -> ok",
                            "[people] open group 928 index 45 object 0x03A50400 -> ok", appeared,
                            "[vi] the window was closed", "[exit] clean: the game's window was closed"});
  EXPECT_GT(asked, 0);
  // The hero stands at the room's entry 0 from the first frame it is seen there on.
  const size_t entered = run.log.find("[slice] entered 0x1 ");
  ASSERT_NE(entered, std::string::npos) << run.log;
  const size_t seen = run.log.find(" pos ", entered);
  ASSERT_NE(seen, std::string::npos) << run.log;
  EXPECT_EQ(run.log.substr(seen, run.log.find('\n', seen) - seen), " pos 0.00000 0.50000 20.00000") << run.log;
  EXPECT_NE(run.log.find(kDrawingAtThePictureSize), std::string::npos) << run.log;
  // The start-up's marks reach the game's first picture.
  expect_in_order(run.log, {"[startup] ", "disc checked, save slots registered", "[startup] ",
                            "ms: game: first frame shown", "[slice] entered 0x399 "});
  EXPECT_TRUE(run.exited(0)) << run.status << "\n" << run.log;
  EXPECT_EQ(crash_lines(run.log), "") << run.log;
  for (const char* never : {"is not an allocated cell", "[debug] ignored"})
    EXPECT_EQ(run.log.find(never), std::string::npos) << never << "\n" << run.log;
  EXPECT_FALSE(run.dump);
}

// A player's start: the game's first room is the first company logo's (921), whose record
// runs its start, wait and exit; its movie is not on this disc, so it ends at once and the
// second logo's room (922) follows, which asks for its sound archives (this disc's sound
// table holds none of them: each is refused with its line), finds no movie either, starts
// its song and asks for the title (900). The title's record and script run the title up
// to its prompt, with no slot of a room's record left to a stand-in and no crash.
TEST(SmallGameProgram, TheGameStartsInTheFirstLogosRoomAndBothLogosLeadToTheTitlesPrompt) {
  const vask_test::Deadline deadline(
      "SmallGameProgram.TheGameStartsInTheFirstLogosRoomAndBothLogosLeadToTheTitlesPrompt");
  const vask_test::x11::OwnServer server;
  if (server.display().empty()) GTEST_SKIP() << server.why();
  const vask_test::TempFolder root("vask_small_game_logos");
  ASSERT_FALSE(root.path().empty());
  const std::string script = root.path() + "/prompt.pad";
  // Nothing is pressed: the script only marks when the title's prompt (window 0x13) is up.
  std::ofstream(script) << "@0x20013+1:-\n";
  game_picture_window(root.path());
  const std::string prompt = "[pad_script] window 0x13 ready";

  const vask_test::GameRun run = vask_test::run_game(VASK_VASKBREK_SMALL_PATH, VASK_SMALL_GAME_DISC, root.path(),
                                                     {{"VASK_PAD_SCRIPT", script},
                                                      {"VASK_WINDOW", ""},
                                                      {"SDL_VIDEODRIVER", ""},
                                                      {"VASK_HUB_AUTOPLAY", ""},
                                                      {"VASK_HANDOVER_READY", ""},
                                                      {"VASK_SKIP_HUB", "1"},
                                                      {"VASK_GPU", "software"},
                                                      {"VASK_VIRTUAL_CLOCK", "1"},
                                                      {"VASK_REPLAY_SPEED", "max"},
                                                      {"VASK_SLICE_LOG", "1"},
                                                      {"DISPLAY", server.display()}},
                                                     prompt);

  // The wave-archive lines are in the words the small disc's code forms for them.
  expect_in_order(run.log,
                  {"[game] start-up: the room system (fn_801128A0)\n", "[slice] entered 0x399 ",
                   "[KXlog] ERROR(KXmovie): Fail to open the thp file = movie/ylt.thp", "[room] request 0x39A",
                   "[slice] entered 0x39A ", "[KXlog] sound: no wave archive 5 among 3\n",
                   "[KXlog] sound: no wave archive 4 among 3\n", "[KXlog] sound: no wave archive 6 among 3\n",
                   "[KXlog] ERROR(KXmovie): Fail to open the thp file = movie/kx_logo.thp", "[sound] bgm request 1233 ",
                   "[room] request 0x384", "[KXlog] sound: no wave archive 3 among 3\n",
                   "[KXlog] sound: no wave archive 7 among 3\n", "[slice] entered 0x384 ", "[script] register 0x0B53 ",
                   "[script] start 0x0B530001", "[sound] bgm request 1130", prompt});
  EXPECT_TRUE(run.ended) << run.log;
  // The first logo leaves with no fade script and the second with a fade-in script alone:
  // neither fades out over the black of a room without its movie.
  const size_t first_left = run.log.find("[room] request 0x39A"), title = run.log.find("[slice] entered 0x384 ");
  ASSERT_LT(first_left, title) << run.log;
  EXPECT_EQ(run.log.substr(first_left, title - first_left).find("[fade] set type 0x3 duration 50/100"),
            std::string::npos)
      << run.log.substr(first_left, title - first_left);
  // The title is not left for the attract demo on the way.
  EXPECT_EQ(run.log.find("[room] request 0x39C"), std::string::npos) << run.log;
  // The title's song plays from its group, which the boot opened with the effects' group,
  // each streaming its samples from its own file on the disc.
  EXPECT_NE(run.log.find("[kaisyn] push group 2 -> ok"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("[kaisyn] push group 1 -> ok"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("[KXlog] sound: cannot open"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("[KXlog] sound: 1130 finished"), std::string::npos) << run.log;
  // No slot of the rooms' records is left to a stand-in.
  EXPECT_EQ(run.log.find(": kx_gamedata_room_table row "), std::string::npos) << run.log;
  EXPECT_EQ(crash_lines(run.log), "") << run.log;
  EXPECT_FALSE(run.dump);
}

// The room the title leads to when it is left alone (924) plays the attract demo: warped
// there, the room's record runs the demo's start, play and exit, which find no movie on
// this disc, start the demo's song and go back to the title; the player ends the session
// then, and the game ends cleanly.
TEST(SmallGameProgram, TheUnattendedTitlesRoomPlaysTheAttractDemoAndGoesBackToTheTitle) {
  const vask_test::Deadline deadline(
      "SmallGameProgram.TheUnattendedTitlesRoomPlaysTheAttractDemoAndGoesBackToTheTitle");
  const vask_test::x11::OwnServer server;
  if (server.display().empty()) GTEST_SKIP() << server.why();
  const vask_test::TempFolder root("vask_small_game_attract");
  ASSERT_FALSE(root.path().empty());
  const std::string script = root.path() + "/attract.pad";
  std::ofstream(script) << "@0x384+30:!warp 0x39C 0\n";
  game_picture_window(root.path());

  const vask_test::GameRun run = vask_test::run_game(
      VASK_VASKBREK_SMALL_PATH, VASK_SMALL_GAME_DISC, root.path(),
      {{"VASK_PAD_SCRIPT", script},
       {"VASK_DEBUG", "1"},
       {"VASK_WINDOW", ""},
       {"SDL_VIDEODRIVER", ""},
       {"VASK_HUB_AUTOPLAY", ""},
       {"VASK_HANDOVER_READY", ""},
       {"VASK_SKIP_HUB", "1"},
       {"VASK_GPU", "software"},
       {"VASK_VIRTUAL_CLOCK", "1"},
       {"VASK_REPLAY_SPEED", "max"},
       {"VASK_SLICE_LOG", "1"},
       {"DISPLAY", server.display()}},
      [](const std::string& log) {
        // The title is asked for once on the way in from the logos: the demo's request is
        // the one after its room was entered.
        const size_t demo = log.find("[slice] entered 0x39C ");
        return demo != std::string::npos && log.find("[room] request 0x384", demo) != std::string::npos;
      });

  expect_in_order(run.log, {"[slice] entered 0x384 ", "[debug] warp 0x39C entry 0: ok", "[slice] entered 0x39C ",
                            "[fade] set type 0x2 duration 0/100",
                            "[KXlog] ERROR(KXmovie): Fail to open the thp file = movie/autodemo01.thp",
                            "[sound] bgm request 1172 ", "[room] request 0x384"});
  EXPECT_TRUE(run.ended) << run.log;
  // No slot of the room's record is left to a stand-in.
  EXPECT_EQ(run.log.find(": kx_gamedata_room_table row "), std::string::npos) << run.log;
  EXPECT_EQ(crash_lines(run.log), "") << run.log;
  EXPECT_FALSE(run.dump);
}

// With smoothing on, the draw log follows the game's steps: each line names the step it
// comes after, and a range of VASK_SMOOTH_DRAWLOG picks the steps it names and no others.
TEST(SmallGameProgram, WithSmoothingOnTheDrawLogNamesTheStepsOfItsRange) {
  const vask_test::Deadline deadline("SmallGameProgram.WithSmoothingOnTheDrawLogNamesTheStepsOfItsRange");
  const vask_test::x11::OwnServer server;
  if (server.display().empty()) GTEST_SKIP() << server.why();
  const vask_test::TempFolder root("vask_small_game_drawlog");
  ASSERT_FALSE(root.path().empty());
  const std::string script = root.path() + "/field.pad";
  std::ofstream(script) << "@0x384+30:!warp 0x1 0\n";
  game_picture_window(root.path());
  const vask_test::x11::Screen screen(server.display());
  ASSERT_TRUE(screen.usable());
  const std::string last = "[drawlog] after 305 ";
  int asked = 0;
  const vask_test::GameRun run = vask_test::run_game(VASK_VASKBREK_SMALL_PATH, VASK_SMALL_GAME_DISC, root.path(),
                                                     {{"VASK_PAD_SCRIPT", script},
                                                      {"VASK_DEBUG", "1"},
                                                      {"VASK_WINDOW", ""},
                                                      {"SDL_VIDEODRIVER", ""},
                                                      {"VASK_HUB_AUTOPLAY", ""},
                                                      {"VASK_HANDOVER_READY", ""},
                                                      {"VASK_SKIP_HUB", "1"},
                                                      {"VASK_GPU", "software"},
                                                      {"VASK_VIRTUAL_CLOCK", "1"},
                                                      {"VASK_REPLAY_SPEED", "max"},
                                                      {"VASK_TEST_SMOOTH", "2"},
                                                      {"VASK_SMOOTH_DRAWLOG", "300-305"},
                                                      {"DISPLAY", server.display()}},
                                                     [&](const std::string& log) {
                                                       // Once the last step of the range has drawn the player closes the window.
                                                       if (vask_test::has(log, last) && asked < 50)
                                                         asked += screen.close_windows() > 0 ? 1 : 0;
                                                       return false;
                                                     });
  EXPECT_GT(asked, 0);
  EXPECT_TRUE(run.exited(0)) << run.status << "\n" << run.log.substr(0, 4000);
  const std::string tag = "[drawlog] after ";
  std::vector<uint32_t> steps;
  for (size_t at = run.log.find(tag); at != std::string::npos; at = run.log.find(tag, at + 1))
    steps.push_back(uint32_t(strtoul(run.log.c_str() + at + tag.size(), nullptr, 10)));
  ASSERT_FALSE(steps.empty());
  std::set<uint32_t> distinct(steps.begin(), steps.end());
  EXPECT_EQ(distinct, (std::set<uint32_t>{300, 301, 302, 303, 304, 305}));
  std::string runs;
  for (size_t i = 0; i < steps.size(); ++i)
    if (i == 0 || steps[i] != steps[i - 1]) runs += " " + std::to_string(steps[i]);
  // Each step's lines come together, in the steps' order (the run's log may repeat the
  // program's lines after them).
  EXPECT_EQ(runs.rfind(" 300 301 302 303 304 305", 0), 0u) << runs;
  EXPECT_EQ(crash_lines(run.log), "");
}

}  // namespace
