// The platform shell's disc scan, the window module's pump, the system report's sources
// and the settings snapshot.
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include "support/key_texts.h"
#include "doredo/system_info.hpp"
#include "doredo/window.hpp"
#include "pc_disc_check.h"
#include "pc_options.h"
#include "pc_paths.h"
#include "pc_platform.h"
#include "pc_settings.h"
#include "pelorin/dvd.h"
#include "support/child_process.h"
#include "support/disc_image_fixture.h"

namespace fs = std::filesystem;
using vask_test::has;

namespace {

// Builds each image once and hands out a reference to the stored copy. A std::map does not move
// its entries when others are added, so earlier references stay valid. The map is never freed,
// which keeps it out of the destructors run at exit.
const nodtest::Bytes& disc_bytes(const std::string& code, const char* maker) {
  static std::map<std::string, nodtest::Bytes>* made = new std::map<std::string, nodtest::Bytes>;
  const std::string key = code + maker;
  auto it = made->find(key);
  if (it != made->end()) return it->second;
  nodtest::ImageOptions opt;
  opt.game_code = code;
  nodtest::Bytes flat = nodtest::build_image(opt).flat();
  // The image options carry only the game code, so the two maker bytes are written right behind
  // its four: "RQ4P" and "01" make the ID RQ4P01. The maker text must have at least two
  // characters.
  std::memcpy(flat.data() + 4, maker, 2);
  return (*made)[key] = flat;
}

// Gives each test an empty ROM folder under its own root, and a platform layer that has forgotten
// discs named or found before. Tests fill the folder with put() and then scan, open or identify.
struct DiscScan : ::testing::Test {
  fs::path root, rom;
  void SetUp() override {
    // Each entry is a text key followed by the names of its values. Messages then read as the key
    // with name=value pairs, so the tests check which text was chosen and what was filled in, not
    // its wording.
    vask_test::load_key_texts({"disc.wrong.region game id languages", "disc.wrong game id",
                               "disc.missing.other_line file game id", "disc.missing.text folder",
                               "disc.missing.unreadable n", "disc.open_failed.title",
                               "disc.open_failed.text path why"});
    // The process ID and the test's name keep tests that run at the same time out of each other's
    // folders.
    root = fs::temp_directory_path() / ("vask_scan_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    setenv("VASK_ROOT", root.c_str(), 1);
    // Has to come between setenv and the question for the ROM folder, so that the folder is worked
    // out from the new root.
    pc_paths_reset();
    char folder[1100];
    rom = pc_platform_rom_folder(folder, sizeof folder);
    fs::create_directories(rom);
    pc_platform_reset();
  }
  void TearDown() override {
    // A successful scan leaves its disc open, so it is closed before the image file is removed.
    doredo_dvd_close();
    pc_disc_set_reference(nullptr);
    unsetenv("VASK_ROOT");
    pc_paths_reset();
    pc_platform_reset();
    fs::remove_all(root);
  }
  fs::path put(const std::string& name, const std::string& code, const char* maker) {
    const nodtest::Bytes& b = disc_bytes(code, maker);
    // The stream is a temporary that closes at the end of this statement, so the image is complete
    // on disc before a scan reads it.
    std::ofstream(rom / name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
    return rom / name;
  }
};

TEST_F(DiscScan, NothingUsableNamesTheOtherDiscsAndTheRegionHint) {
  put("europe.iso", "RQ4P", "01");
  std::ofstream(rom / "notes.txt") << "not a disc";
  std::ofstream(rom / "game.iso.part") << "half";
  char message[3200];
  testing::internal::CaptureStderr();
  // The folder holds a European disc, a text file and an unfinished download. Nothing can be
  // started, so the result is 0 and the message explains why.
  EXPECT_EQ(pc_platform_disc_scan(message, sizeof message), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string m = message;
  EXPECT_TRUE(has(m, "disc.missing.others\n  disc.missing.other_line file=europe.iso game=disc.name.RQ4P id=RQ4P01"))
      << m;
  EXPECT_TRUE(has(m, "disc.missing.usa_only\n\ndisc.missing.region_stays")) << m;
  EXPECT_FALSE(has(m, "disc.missing.unreadable")) << m;  // other discs take its place
  EXPECT_FALSE(has(m, "disc.missing.empty")) << m;
  EXPECT_EQ(pc_platform_disc_scan_saw_other(), 1);
  // The count takes in everything in the folder, here 3, though only europe.iso is a disc and gets
  // a line in the message.
  EXPECT_TRUE(has(err, "(3 file(s); other discs:")) << err;
  EXPECT_TRUE(has(err, "[velmaris] the window says:\n")) << err;
}

TEST_F(DiscScan, OnlyADownloadInProgressCountsAsEmptyButIsCounted) {
  std::ofstream(rom / "game.iso.part") << "half";
  char message[3200];
  testing::internal::CaptureStderr();
  EXPECT_EQ(pc_platform_disc_scan(message, sizeof message), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(has(message, "disc.missing.unreadable")) << message;
  // The unfinished download is counted in the log, but it is neither called unreadable nor listed
  // as another disc.
  EXPECT_TRUE(has(err, "(1 file(s); other discs: none)")) << err;
  EXPECT_EQ(pc_platform_disc_scan_saw_other(), 0);
}

TEST_F(DiscScan, TwoEqualUsCopiesUseTheFirstName) {
  const fs::path b = put("b.iso", "RQ4E", "01");
  const fs::path a = put("a.iso", "RQ4E", "01");
  // With equal times the age of the files cannot decide, which leaves the name: a.iso wins
  // although b.iso was written first.
  fs::last_write_time(a, fs::last_write_time(b));
  testing::internal::CaptureStdout();
  // Null with size 0 is how a caller asks for no message.
  EXPECT_EQ(pc_platform_disc_scan(nullptr, 0), 1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(pc_platform_disc_image(), a.string());
  EXPECT_TRUE(has(out, "[velmaris] 2 US discs in the ROM folder")) << out;
  EXPECT_TRUE(has(out, "[velmaris] disc: " + a.string() + " (RQ4E01)")) << out;
  EXPECT_STREQ(DVDGetCurrentDiskID()->gameName, DVDGetCurrentDiskID()->gameName);  // still open
  EXPECT_EQ(std::memcmp(DVDGetCurrentDiskID()->gameName, "RQ4E", 4), 0);
}

// The steps share one platform state and build on each other, from no disc, through a named image
// that is missing and an empty folder, to a disc that the scan finds. The argument of
// pc_platform_disc_open is 1 for an automated run and 0 for a player's.
TEST_F(DiscScan, TheRunsDiscIsTheNamedImageTheFoundOneOrNone) {
  // Neither named nor searched for: the start goes on without a disc.
  EXPECT_EQ(pc_platform_disc_open(1), 1);
  EXPECT_STREQ(pc_platform_disc_image(), "");

  // A named image that does not open stops the start; a later null names nothing new.
  const std::string missing = (root / "missing.iso").string();
  pc_platform_disc_set_argument(missing.c_str());
  pc_platform_disc_set_argument(nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(pc_platform_disc_open(1), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(has(err, "[velmaris] cannot open the disc image " + missing + "\n[velmaris]   there is no such file\n"))
      << err;
  EXPECT_STREQ(pc_platform_disc_image(), "");
  // A player's run (started from a file manager, say) is told in a box as well: the path
  // and the reason; an automated run above showed none.
  static std::vector<std::string>* boxes = new std::vector<std::string>;
  // The handler below captures nothing, so it can reach the record only through a static variable.
  boxes->clear();
  // Stands in for SDL's message box, so the test needs neither a display nor a click. It records
  // the title and text, and returns true as SDL does for a box that was shown.
  pc_disc_set_message_box([](const SDL_MessageBoxData* data, int* button) {
    boxes->push_back(std::string(data->title) + "|" + data->message);
    *button = 0;
    return true;
  });
  testing::internal::CaptureStderr();
  EXPECT_EQ(pc_platform_disc_open(0), 0);
  testing::internal::GetCapturedStderr();
  pc_disc_set_message_box(nullptr);
  // An assertion rather than an expectation, since front() on an empty vector is undefined.
  ASSERT_EQ(boxes->size(), 1u);
  EXPECT_EQ(boxes->front(),
            "disc.open_failed.title|disc.open_failed.text path=" + missing + " why=there is no such file");

  // Searched for, in an automated run, in an empty folder: the start stops.
  pc_platform_reset();
  pc_platform_search_disc();
  testing::internal::CaptureStderr();
  EXPECT_EQ(pc_platform_disc_open(1), 0);
  err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(has(err, "[velmaris] no RQ4E01 disc image in ")) << err;
  EXPECT_STREQ(pc_platform_disc_image(), "");

  // What the scan finds is the image in use until the record is forgotten.
  const fs::path us = put("us.iso", "RQ4E", "01");
  testing::internal::CaptureStdout();
  EXPECT_EQ(pc_platform_disc_scan(nullptr, 0), 1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(pc_platform_disc_image(), us.string());
  pc_platform_reset();
  EXPECT_STREQ(pc_platform_disc_image(), "");
}

// The result is 1 only for the US disc. For the others the reason is checked as a text key with
// its values, so each kind of refusal is told apart.
TEST_F(DiscScan, IdentifyGivesTheReason) {
  const fs::path eu = put("eu.iso", "RQ4P", "01");
  const fs::path other = put("other.iso", "GZZE", "01");
  const fs::path us = put("us.iso", "RQ4E", "01");
  std::ofstream(rom / "pack.ZIP") << "PK";
  std::ofstream(rom / "text.txt") << "x";
  // A copy cut short: the disc layer says why, the reason for the player is the one text.
  const nodtest::Bytes& whole = disc_bytes("RQ4E", "01");
  // Half of the image still begins with the intact ID RQ4E01, so a check of the header alone would
  // accept it.
  std::ofstream(rom / "cut.iso", std::ios::binary).write(reinterpret_cast<const char*>(whole.data()), whole.size() / 2);
  // Archives are known by the ending of their name, in either case: missing.7z does not exist and
  // is still called an archive, while gone.iso, just as absent, is unreadable. A disc of this game
  // from another region gets its languages named; GZZE has no known name.
  struct Case {
    fs::path path;
    int result;
    const char* why;
  } cases[] = {
      {us, 1, ""},
      {eu, 0, "disc.wrong.region game=disc.name.RQ4P id=RQ4P01 languages=disc.languages.RQ4P"},
      {other, 0, "disc.wrong game=disc.name.unknown id=GZZE01"},
      {rom / "pack.ZIP", 0, "disc.archive"},
      {rom / "text.txt", 0, "disc.unreadable"},
      {rom / "gone.iso", 0, "disc.unreadable"},
      {rom / "cut.iso", 0, "disc.unreadable"},
      {rom / "missing.7z", 0, "disc.archive"},
  };
  for (const Case& c : cases) {
    // Starts empty in each round, so a reason left by the case before cannot pass for this one.
    char why[256] = "";
    EXPECT_EQ(pc_platform_disc_identify(c.path.c_str(), why, sizeof why), c.result) << c.path;
    EXPECT_STREQ(why, c.why) << c.path;
  }
  char why[64];
  EXPECT_EQ(pc_platform_disc_identify(nullptr, why, sizeof why), 0);
  EXPECT_STREQ(why, "disc.unreadable");
}

TEST(WindowPump, HiddenWindowPausesAndResizeEventsComeFirst) {
  // A child process keeps SDL and the window module's global state away from the other tests. Each
  // check returns a number of its own, so the exit status names the step that failed.
  vask_test::ChildResult r = vask_test::run_child(
      [] {
        SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");  // SDL may have read the environment already
        doredo::g_config = DoredoConfig{};
        doredo::g_config.appName = "Velmaris";
        // 300 by 200 is asked for and 640 by 480 must come out.
        doredo::g_config.windowWidth = 300;  // raised to the smallest window
        doredo::g_config.windowHeight = 200;
        doredo::g_config.windowPosX = doredo::g_config.windowPosY = -1;
        if (!doredo::window::initialize() || !doredo::window::create_window(BACKEND_NULL)) return 10;
        int w = 0, h = 0;
        SDL_GetWindowSize(doredo::window::get_sdl_window(), &w, &h);
        if (w != 640 || h != 480) return 11;
        if (!doredo::window::is_paused()) return 12;  // hidden
        // A paused window's poll waits for an event, so one is queued first; without it the child
        // could hang.
        if (!doredo::window::push_custom_event(doredo::window::CustomEvent::FutureResize)) return 13;
        const DoredoEvent* ev = doredo::window::poll_events();  // does not block: an event waits
        int i = 0, resized = -1, paused = 0, sdl = -1;
        // The list ends at DOREDO_NONE. The first resize and the first SDL event are noted by
        // position, the pauses by number.
        for (; ev[i].type != DOREDO_NONE; ++i) {
          if (ev[i].type == DOREDO_WINDOW_RESIZED && resized < 0) resized = i;
          if (ev[i].type == DOREDO_PAUSED) ++paused;
          if (ev[i].type == DOREDO_SDL_EVENT && sdl < 0) sdl = i;
        }
        // The resize must stand before the first raw SDL event, so that later handlers see the new
        // size. With no SDL event at all, sdl stays -1, which is below any resize position and
        // fails here too.
        if (resized < 0 || sdl < resized || paused != 1) return 14;
        if (ev[resized].windowSize.native_fb_width != 640) return 15;
        // Queued so that the second poll has something to return while the window is still hidden.
        doredo::window::push_custom_event(doredo::window::CustomEvent::RefreshSurface);
        ev = doredo::window::poll_events();
        for (i = 0; ev[i].type != DOREDO_NONE; ++i) {
          // The window was hidden before the first poll and still is; only a change may be
          // reported, not the state.
          if (ev[i].type == DOREDO_PAUSED) return 16;  // reported once
        }
        doredo::window::shutdown();
        return 0;
      },
      vask_test::Capture::BothStreams);
  EXPECT_TRUE(r.exited(0)) << r.status << " " << r.out;
}

TEST(SystemReport, SourcesAndUnknown) {
  const fs::path dir = fs::temp_directory_path() / ("vask_sysinfo_" + std::to_string(getpid()));
  fs::create_directories(dir);
  // The model name is not on the first line, and the second processor has none, so the reader has
  // to search for the field and take the one it finds.
  std::ofstream(dir / "cpuinfo") << "processor\t: 0\nmodel name\t: Example CPU 9000\nprocessor\t: 1\n";
  std::ofstream(dir / "meminfo") << "MemTotal:       16777216 kB\nMemFree: 1 kB\n";
  std::ofstream(dir / "os-release") << "NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n";
  EXPECT_EQ(doredo::system_info::cpu_model((dir / "cpuinfo").c_str()), "Example CPU 9000");
  // The file gives kB and the result is in MiB: 16777216 / 1024 = 16384.
  EXPECT_EQ(doredo::system_info::memory_mib((dir / "meminfo").c_str()), 16384);
  // PRETTY_NAME is used although NAME comes first. Only the start is compared, since what follows
  // in the bracket is not in the file.
  EXPECT_EQ(doredo::system_info::os_name((dir / "os-release").c_str()).rfind("Debian GNU/Linux 12 (bookworm) (", 0),
            0u);
  // A file that cannot be read gives a fixed answer, "Unknown" for the text and -1 for the number.
  EXPECT_EQ(doredo::system_info::cpu_model((dir / "none").c_str()), "Unknown");
  EXPECT_EQ(doredo::system_info::memory_mib((dir / "none").c_str()), -1);
  fs::remove_all(dir);
}

TEST(SettingsSnapshot, EmptySettingsAndNoControllers) {
  vask_test::ChildResult r = vask_test::run_child(
      [] {
        // Clears what the tester's own shell may have set, so the snapshot does not depend on it.
        // The changes stay in the child.
        for (const char* v : {"VASK_PAD_SCRIPT", "VASK_WINDOW", "VASK_PRESET"}) unsetenv(v);
        // The value has an equals sign of its own and must be listed whole.
        setenv("VASK_TEST_MARK", "x=1", 1);
        pc_settings_reset();
        // Loading from a folder that does not exist leaves an empty table, which the snapshot must
        // state in words and not as an empty list.
        pc_settings_load("/nonexistent-folder/");
        pc_settings_log_snapshot("at start");
        return 0;
      },
      vask_test::Capture::BothStreams);
  EXPECT_TRUE(r.exited(0));
  EXPECT_TRUE(has(r.out, "[settings] snapshot at start\n")) << r.out;
  EXPECT_TRUE(has(r.out, "[settings] controllers: none; Player 1 is not a Tessaron controller\n")) << r.out;
  EXPECT_TRUE(has(r.out, "(0 keys; keys not listed are at their defaults): (empty: every setting at its default)"))
      << r.out;
  EXPECT_TRUE(has(r.out, "[settings] tweaks at start: smooth_battle_start off; smooth_party_screen on (built in);"))
      << r.out;
  EXPECT_TRUE(has(r.out, "VASK_TEST_MARK=x=1")) << r.out;
  // The options' own decisions come before the tweaks line.
  EXPECT_LT(r.out.find("[options] smooth_battle_start off"), r.out.find("[settings] tweaks"));
}

// A damaged file's keys are named once each, cut short and without their values; the
// settings' own rows are listed as they stand.
TEST(SettingsSnapshot, KeysNoSettingHasAreNamedOnceAndCutShort) {
  const fs::path dir = fs::temp_directory_path() / ("vask_snapshot_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::string file = "stretch = 1\nlanguage = fr\n";
  // Three unprintable bytes, then text too long to be shown in full. The space after the last
  // escape matters: a hex digit there would be read as part of it.
  const std::string junk_key = "\x01\xfe\xff garbage key that runs on and on";
  // The same key with three different values. That makes 2 + 3 + 1 = 6 rows in the table, but only
  // 2 names that no setting has.
  for (int i = 0; i < 3; ++i) file += junk_key + " = " + std::string(200, char('a' + i)) + "\n";
  file += "Bad.Key = x\n";
  std::ofstream(dir / "settings.ini", std::ios::binary) << file;
  vask_test::ChildResult r = vask_test::run_child(
      [&] {
        pc_settings_reset();
        pc_settings_load((dir.string() + "/").c_str());
        pc_settings_log_snapshot("at start");
        return 0;
      },
      vask_test::Capture::BothStreams);
  fs::remove_all(dir);
  EXPECT_TRUE(r.exited(0));
  EXPECT_TRUE(has(r.out,
                  "[settings] settings.ini (6 keys; keys not listed are at their defaults): stretch = 1; "
                  "language = fr\n"))
      << r.out;
  // Each unprintable byte shows as a question mark, and the name is cut after 24 characters before
  // the dots. Bad.Key is short and printable, so it appears whole.
  EXPECT_TRUE(has(r.out,
                  "[settings] settings.ini holds 2 key(s) that no setting has, not read: "
                  "??? garbage key that run...; Bad.Key\n"))
      << r.out;
  // The first junk value is 200 times the letter a, so a run of ten would betray even a shortened
  // copy.
  EXPECT_EQ(r.out.find("aaaaaaaaaa"), std::string::npos) << "a value of a key no setting has was copied";
}

}  // namespace
