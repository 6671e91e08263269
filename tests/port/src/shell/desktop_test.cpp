// Report scrubbing, the clipboard file and the controller adapter's setup.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include "pc_adapter_probe.h"
#include "pc_desktop.h"
#include "pc_paths.h"
#include "support/child_process.h"
#include "support/wait_until.h"

namespace fs = std::filesystem;
using vask_test::has;

namespace {

// Sets variables for one test and puts the old values back.
struct Env {
  // Holds one entry for each set call, in call order, so a name set twice appears twice. An empty
  // optional means the variable did not exist, which is not the same as an empty value.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  void set(const char* name, const char* value) {
    const char* old = getenv(name);
    // The old value is copied before the change, because setenv and unsetenv may invalidate the
    // pointer that getenv returned.
    saved.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~Env() {
    // Undoing runs from the newest entry to the oldest. If TMPDIR is set to "/t/" and then
    // removed, the list holds the original followed by "/t/"; going forward would leave "/t/"
    // behind.
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }
};

// Runs pc_scrub on the whole text and copies the result out before pc_scrub_free releases it. The
// strlen check means that the result is terminated and holds no null byte inside.
std::string scrub(const std::string& text) {
  size_t n = 0;
  char* s = pc_scrub(text.data(), text.size(), &n);
  EXPECT_NE(s, nullptr);
  std::string out(s, n);
  EXPECT_EQ(strlen(s), n);
  pc_scrub_free(s);
  return out;
}

TEST(Scrub, TemporaryEntriesProfileAndUserName) {
  Env env;
  // The trailing slash must not count in the match: "/var/tmp/abc12/file.txt" keeps exactly one
  // slash after <temp>, and the slash that follows <user> in the HOME cases stays in the output.
  env.set("TMPDIR", "/var/tmp/");
  env.set("HOME", "/home/Player/");
  env.set("USER", "Player");
  // With LOGNAME absent, the name to replace comes from USER alone.
  env.set("LOGNAME", nullptr);
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"/var/tmp/abc12/file.txt opened", "<temp>/<scratch>/file.txt opened"},
      {"\\var\\tmp\\abc12\\file.txt opened", "<temp>\\<scratch>\\file.txt opened"},
      {"open /VAR/TMP/x1 y", "open <temp>/<scratch> y"},  // letters compared without case
      {"'/var/tmp/a b'", "'<temp>/<scratch> b'"},  // an entry ends at a space
      {"\"/var/tmp/q\"", "\"<temp>/<scratch>\""},  // ... and at a quote
      {"/var/tmp/a\n/var/tmp/b", "<temp>/<scratch>\n<temp>/<scratch>"},  // every match
      {"/var/tmp", "/var/tmp"},  // the folder itself is no entry
      {"c:/HOME/player/Desktop", "c:<user>/Desktop"},
      {"\\home\\Player\\saves", "<user>\\saves"},
      {"hello Player, PLAYER and player2", "hello <user>, <user> and <user>2"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(scrub(c.in), c.out) << c.in;
}

TEST(Scrub, ShortNamesOnlyAsWholeWordsAndShortFoldersNotAtAll) {
  Env env;
  // Since "/t" is too short to count, "/t/x" in the first case stays as it is.
  env.set("TMPDIR", "/t/");  // two letters once trimmed
  env.set("HOME", "/");  // nothing left once trimmed
  env.set("USER", "Al");  // a two-letter user name
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Al met Alice in /t/x and /home", "<user> met Alice in /t/x and /home"},
      {"/home/al/.config/velmaris/log.txt", "/home/<user>/.config/velmaris/log.txt"},  // a path component
      {"C:\\Users\\AL\\Desktop", "C:\\Users\\<user>\\Desktop"},
      {"al", "<user>"},
      {"(al), al.log al-2", "(<user>), <user>.log <user>-2"},
      {"also metal salt al_x al2 Çal", "also metal salt al_x al2 Çal"},  // inside other words
  };
  for (const auto& c : cases) EXPECT_EQ(scrub(c.in), c.out) << c.in;
  // The environment changes between calls in one process, so the new name must count at once and
  // "Al" must not be remembered.
  env.set("USER", "q");  // one letter
  EXPECT_EQ(scrub("q quit /home/q/x"), "<user> quit /home/<user>/x");

  env.set("TMPDIR", nullptr);  // the system's temporary folder all the same
  env.set("HOME", nullptr);
  env.set("USER", nullptr);
  // LOGNAME supplies the name when USER is absent, and "bobby" still matches "Bobby".
  env.set("LOGNAME", "Bobby");
  EXPECT_EQ(scrub("/tmp/xyz/a by bobby"), "<temp>/<scratch>/a by <user>");

  const std::string long_name(1024, 'q');  // implausibly long values count as absent
  env.set("LOGNAME", long_name.c_str());
  EXPECT_EQ(scrub(long_name), long_name);
}

TEST(Scrub, OnlyTheGivenLengthIsRead) {
  Env env;
  env.set("USER", "Player");
  // Starting at 99 shows that the 3 checked below was written by pc_scrub.
  size_t n = 99;
  // The given length ends just before "Player". Reading on to the terminator would add <user> to
  // the result.
  char* s = pc_scrub("abcPlayer", 3, &n);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "abc");
  EXPECT_EQ(n, 3u);
  pc_scrub_free(s);
  s = pc_scrub("Player", 6, nullptr);  // no length wanted
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "<user>");
  pc_scrub_free(s);
}

TEST(Clipboard, AFileIsOfferedAsACopiedFileUri) {
  // A null or empty path gives 0, the same answer the child expects when there is no clipboard; 1
  // means that the file was offered.
  EXPECT_EQ(pc_clipboard_set_file(nullptr), 0);
  EXPECT_EQ(pc_clipboard_set_file(""), 0);
  // SDL's start and the driver settings stay in the child. Each step that fails returns its own
  // number from 10 to 14, so the exit code tells which one it was.
  const vask_test::ChildResult r = vask_test::run_child(
      [] {
        // Earlier tests of this process may have left SDL running with another driver.
        if (SDL_WasInit(0) != 0) SDL_Quit();
        // Without the video subsystem there is no clipboard to fill.
        if (pc_clipboard_set_file("/tmp/a.gci") != 0) return 10;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Override priority replaces a driver hint set earlier. The offscreen driver needs no
        // display, so the test also runs on a machine without one.
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "offscreen", SDL_HINT_OVERRIDE);
        if (!SDL_Init(SDL_INIT_VIDEO)) return 11;
        // The name holds a space and a '#', which must become %20 and %23; a bare '#' would start
        // a fragment in the URI.
        if (pc_clipboard_set_file("/tmp/My save #1.gci") != 1) return 12;
        size_t n = 0;
        // The text is built from the byte count in n. The block belongs to the caller, so it is
        // freed once copied.
        void* uri = SDL_GetClipboardData("text/uri-list", &n);
        if (uri == nullptr) return 13;
        const std::string list(static_cast<char*>(uri), n);
        SDL_free(uri);
        // This format has the word "copy" on its first line and the URI on the second, so that a
        // file manager knows it is not a cut.
        void* copied = SDL_GetClipboardData("x-special/gnome-copied-files", &n);
        if (copied == nullptr) return 14;
        const std::string how(static_cast<char*>(copied), n);
        SDL_free(copied);
        // The brackets make the ends visible: the URI list must close with \r\n, the other format
        // with no line break.
        fprintf(stderr, "[%s][%s]", list.c_str(), how.c_str());
        SDL_Quit();
        return 0;
      },
      vask_test::Capture::StandardError);
  EXPECT_TRUE(r.exited(0)) << r.out;
  EXPECT_TRUE(has(r.out, "[file:///tmp/My%20save%20%231.gci\r\n][copy\nfile:///tmp/My%20save%20%231.gci]")) << r.out;
}

// A device list of the test's own in place of the system's.
struct FakeDevices {
  std::vector<PcUsbDevice> devices;
  // When set, the callback answers false with an error text and leaves the output list untouched.
  bool fails = false;
  // The list carries this object's address as its user pointer, so the object must not move or die
  // while the list is installed.
  PcUsbDeviceList list{[](void* user, std::vector<PcUsbDevice>* out, std::string* error) {
                         const FakeDevices* f = static_cast<const FakeDevices*>(user);
                         if (f->fails) {
                           *error = "no bus";
                           return false;
                         }
                         *out = f->devices;
                         return true;
                       },
                       this, [](void*) { return std::string("fake usb"); }};
};

PcUsbDevice usb(uint16_t vendor, uint16_t product, uint8_t bus, uint8_t address, bool usable) {
  PcUsbDevice d;
  d.vendor = vendor;
  d.product = product;
  d.bus = bus;
  d.address = address;
  d.usable = usable;
  return d;
}

// Gives each test its own folder and the fake device list. The module under test keeps its state
// for the whole process, so both SetUp and TearDown reset it.
struct Adapter : ::testing::Test {
  fs::path root;
  Env env;
  FakeDevices fake;
  void SetUp() override {
    // The process id and the test name keep parallel runs and neighbouring tests out of each
    // other's folders.
    root = fs::temp_directory_path() / ("vask_adapter_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    env.set("VASK_ROOT", (root / "velmaris").c_str());
    // Must come after VASK_ROOT is set, so that the paths are worked out from the new root.
    pc_paths_reset();
    char logs[1100];
    // The progress file and the script's output go into this folder, and a shell redirection
    // creates no folders.
    fs::create_directories(pc_paths_dir(PC_PLACE_LOGS, logs, sizeof logs));
    pc_adapter_set_devices(&fake.list);
    // After the reset the next refresh counts as a change and prints its line, whatever an earlier
    // test left behind.
    pc_adapter_reset();
  }
  void TearDown() override {
    // Takes the fake list out before the fixture that owns it is destroyed.
    pc_adapter_set_devices(nullptr);
    pc_adapter_set_program(nullptr);
    pc_adapter_reset();
    pc_paths_reset();
    fs::remove_all(root);
  }
  fs::path script(const std::string& name, const std::string& body) {
    const fs::path p = root / name;
    // The temporary stream closes at the end of this statement. Linux refuses to run a file that
    // is still open for writing.
    std::ofstream(p) << "#!/bin/sh\n" << body;
    fs::permissions(p, fs::perms::owner_all);
    return p;
  }
  // Starts the setup and waits for its end: the poll's last answer and the exit code.
  std::pair<int, unsigned long> run_setup() {
    EXPECT_EQ(pc_adapter_setup_start(), 0);
    // The poll answers 1 while the program runs, 0 once it has ended and -1 when there is nothing
    // to wait for.
    int state = 1;
    unsigned long code = 0;
    vask_test::wait_until(
        [&] {
          // The last answer is kept here because the end is reported once; another poll would give
          // -1.
          state = pc_adapter_setup_poll(&code);
          return state != 1;
        },
        "the setup program's end");
    return {state, code};
  }
};

TEST_F(Adapter, AnAdapterWithoutAUsableDeviceNodeNeedsTheSetup) {
  fake.devices = {usb(0x046d, 0xc52b, 1, 2, false)};  // some other device, not usable
  testing::internal::CaptureStdout();
  EXPECT_EQ(pc_adapter_refresh(), 0);
  fake.devices.push_back(usb(0x057e, 0x0337, 1, 5, false));  // the adapter, closed to this user
  EXPECT_EQ(pc_adapter_refresh(), 1);
  EXPECT_EQ(pc_adapter_needs_setup(), 1);
  EXPECT_EQ(pc_adapter_refresh(), 1);  // unchanged: no new line
  fake.devices.push_back(usb(0x057e, 0x0337, 2, 7, true));  // a second one that is usable
  EXPECT_EQ(pc_adapter_refresh(), 1);  // one that needs it is enough
  // Both adapters are now usable. The first device still isn't, but its ids are not the adapter's,
  // so the answer falls to 0.
  fake.devices[1].usable = true;
  EXPECT_EQ(pc_adapter_refresh(), 0);
  fake.fails = true;  // a list that cannot be made: nothing the setup could change
  EXPECT_EQ(pc_adapter_refresh(), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  // The six refreshes answer 0, 1, 1, 1, 0, 0. A line is printed for the first and for each
  // change, which makes three.
  EXPECT_EQ(out,
            "[adapter] a Tessaron adapter is ready or unplugged\n"
            "[adapter] a Tessaron adapter needs the setup (not on WinUSB)\n"
            "[adapter] a Tessaron adapter is ready or unplugged\n");
}

TEST_F(Adapter, TheSetupStartsItselfAndReportsProgressAndExitCode) {
  int percent = -1;
  // Room for seven characters and the terminator, so "drivers_and_more_than_eight" arrives as
  // "drivers".
  char step[8];
  EXPECT_EQ(pc_adapter_setup_progress(&percent, step, sizeof step), 0);  // nothing started yet
  EXPECT_EQ(pc_adapter_setup_poll(nullptr), -1);

  testing::internal::CaptureStdout();
  pc_adapter_set_program((root / "missing setup").c_str());
  EXPECT_EQ(pc_adapter_setup_start(), -1);

  // No pkexec anywhere: the setup asks for its rights itself, started as this user.
  fs::create_directories(root / "empty");
  // An empty folder as the whole PATH hides pkexec. The script still runs, since /bin/sh is named
  // in full and it uses only shell builtins.
  env.set("PATH", (root / "empty").c_str());
  // The script's $3 is the log path and $5 the progress path. It saves its arguments beside the
  // log, each followed by '|', so the order and the spaces inside a path can be checked.
  const fs::path setup = script("Velmaris Adapter Setup",
                                "printf '%s|' \"$@\" > \"$3.args\"\n"
                                "printf '57 drivers_and_more_than_eight\\n' > \"$5\"\n"
                                ": > \"$3\"\n"
                                "exit 3\n");
  pc_adapter_set_program(setup.c_str());
  const auto [state, code] = run_setup();
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(state, 0);
  EXPECT_EQ(code, 3u);
  EXPECT_EQ(pc_adapter_setup_poll(nullptr), -1);  // forgotten once ended
  EXPECT_TRUE(has(out, "[adapter] the setup program is missing: " + (root / "missing setup").string())) << out;
  EXPECT_TRUE(has(out, "[adapter] setup program started\n")) << out;
  EXPECT_TRUE(has(out, "[adapter] setup program ended: 3\n")) << out;

  // Progress is read from the file, so it can still be asked for after the program has ended.
  ASSERT_EQ(pc_adapter_setup_progress(&percent, step, sizeof step), 1);
  EXPECT_EQ(percent, 57);
  EXPECT_STREQ(step, "drivers");  // cut to the buffer

  char logs[1100], progress[1100];
  pc_paths_get(PC_PLACE_LOGS, "adapter setup progress.txt", progress, sizeof progress);
  pc_paths_get(PC_PLACE_LOGS, "adapter setup.log", logs, sizeof logs);
  std::ifstream args(std::string(logs) + ".args");
  std::string line;
  std::getline(args, line);
  EXPECT_EQ(line, std::string("--install|--log|") + logs + "|--progress|" + progress + "|");
  // A line that does not start with a percentage counts as no progress.
  std::ofstream(progress) << "done\n";
  EXPECT_EQ(pc_adapter_setup_progress(&percent, step, sizeof step), 0);
}

// The exit code 6 comes through unchanged with state 0, because the program did start and end.
TEST_F(Adapter, ADeclinedPromptArrivesAsSixThroughThePoll) {
  pc_adapter_set_program(script("Velmaris Adapter Setup", "exit 6\n").c_str());
  testing::internal::CaptureStdout();
  const auto [state, code] = run_setup();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(state, 0);
  EXPECT_EQ(code, 6u);
  EXPECT_TRUE(has(out, "[adapter] setup program ended: 6\n")) << out;
}

TEST_F(Adapter, ASetupThatCannotStartLeavesNoProcess) {
  const fs::path setup = root / "Velmaris Adapter Setup";
  std::ofstream(setup) << "not a program\n";
  // The file exists, so it is not reported as missing (-1), but it lacks the execute permission
  // and the start itself fails (-3).
  fs::permissions(setup, fs::perms::owner_read | fs::perms::owner_write);
  pc_adapter_set_program(setup.c_str());
  testing::internal::CaptureStdout();
  EXPECT_EQ(pc_adapter_setup_start(), -3);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(has(out, "[adapter] the setup program didn't start (13)\n")) << out;  // EACCES
  EXPECT_EQ(pc_adapter_setup_poll(nullptr), -1);
  // The progress file was laid out before the start was tried.
  int percent = -1;
  char step[32];
  ASSERT_EQ(pc_adapter_setup_progress(&percent, step, sizeof step), 1);
  EXPECT_EQ(percent, 0);
  EXPECT_STREQ(step, "start");
}

}  // namespace
