// The hub in the game program on a synthetic disc image, in a real (virtual) display:
// the window's UI context draws the page, the third drawn frame makes the handover file,
// a start after a run that was killed offers a report through the crash bar, and the
// update client started by the hub brings a signed release's offer to the screen, where
// a click on its note opens the update panel.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <sodium.h>

#include "records/card_save.h"
#include "support/autosave_writer.h"
#include "support/card_save_writer.h"
#include "support/child_process.h"
#include "support/language_disc_writer.h"
#include "support/wait_until.h"
#include "support/x11_screen.h"

namespace fs = std::filesystem;

namespace {

using vask_test::x11::Picture;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every log of the root so far, oldest first.
std::string logs_of(const fs::path& root) {
  std::vector<fs::path> logs;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(root, ec)) {
    if (e.path().extension() == ".log") logs.push_back(e.path());
  }
  std::sort(logs.begin(), logs.end());
  std::string all;
  for (const fs::path& p : logs) all += slurp(p);
  return all;
}

struct HubProgramRun {
  vask_test::ChildResult child;
  std::string logs;  // every log of the root so far, oldest first
};

// One run of the program until the hub is on screen, then ended with `stop`; with
// `autoplay` (milliseconds) PLAY is pressed and the run goes on until the program ends.
HubProgramRun run_hub_program(const fs::path& root, int stop, const char* autoplay = nullptr) {
  const std::string ready = (root / (autoplay != nullptr ? "never.ready" : "hub.ready")).string();
  std::error_code ec;
  fs::remove(ready, ec);
  HubProgramRun run;
  run.child = vask_test::run_child(
      [&] {
        setenv("VASK_ROOT", root.c_str(), 1);
        for (const char* v : {"VASK_PAD_SCRIPT", "VASK_WINDOW", "VASK_SKIP_HUB", "SDL_VIDEODRIVER", "VASK_HUB_AUTOPLAY",
                              "VASK_TEST_RUN", "VASK_HANDOVER"}) {
          unsetenv(v);
        }
        setenv("VASK_GPU", "software", 1);  // the display's only Vulkan device is the CPU one
        setenv("VASK_HANDOVER_READY", (root / "hub.ready").c_str(), 1);
        if (autoplay != nullptr) setenv("VASK_HUB_AUTOPLAY", autoplay, 1);
        char* argv[] = {const_cast<char*>(VASK_VASKBREK_FIXTURE_PATH), const_cast<char*>("--disc"),
                        const_cast<char*>(VASK_FIXTURE_DISC), nullptr};
        return vask_test::run_program_until_file(argv, ready, 0, stop);
      },
      vask_test::Capture::BothStreams);
  run.logs = logs_of(root);
  return run;
}

// The program on the screen while a test looks at it and clicks: started with the root and
// the test's variables, on the screen once its third frame made the handover file, ended
// with SIGTERM.
class HubOnScreen {
 public:
  HubOnScreen(const fs::path& root, const std::vector<std::pair<std::string, std::string>>& env) : root_(root) {
    const std::string ready = (root / "hub.ready").string();
    std::error_code ec;
    fs::remove(ready, ec);
    pid_ = fork();
    if (pid_ == 0) {
      setenv("VASK_ROOT", root.c_str(), 1);
      for (const char* v : {"VASK_PAD_SCRIPT", "VASK_WINDOW", "VASK_SKIP_HUB", "SDL_VIDEODRIVER", "VASK_HUB_AUTOPLAY",
                            "VASK_TEST_RUN", "VASK_HANDOVER", "VASK_UPDATE_URL", "VASK_UPDATE_TEST_PUBKEY"}) {
        unsetenv(v);
      }
      setenv("VASK_GPU", "software", 1);
      setenv("VASK_HANDOVER_READY", ready.c_str(), 1);
      for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
      char* argv[] = {const_cast<char*>(VASK_VASKBREK_FIXTURE_PATH), const_cast<char*>("--disc"),
                      const_cast<char*>(VASK_FIXTURE_DISC), nullptr};
      execv(argv[0], argv);
      _exit(127);
    }
    up_ = pid_ > 0 &&
          vask_test::wait_until([&] { return access(ready.c_str(), F_OK) == 0 || ended(); }, "the hub's third frame");
    up_ = up_ && !ended();
  }
  ~HubOnScreen() { stop(); }
  bool up() const { return up_; }
  // The exit code once ended by SIGTERM (0 is a clean end).
  int stop() {
    if (pid_ > 0 && !ended()) {
      kill(pid_, SIGTERM);
      waitpid(pid_, &status_, 0);
      done_ = true;
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
  }
  bool log_has(const std::string& line) const { return logs_of(root_).find(line) != std::string::npos; }

 private:
  bool ended() {
    if (done_) return true;
    done_ = waitpid(pid_, &status_, WNOHANG) == pid_;
    return done_;
  }
  fs::path root_;
  pid_t pid_ = -1;
  int status_ = 0;
  bool done_ = false;
  bool up_ = false;
};

// The screen once it stays as it is: two pictures a tenth of a second apart that are alike
// (the hub draws every frame; without animations an unchanged state draws the same).
Picture settled(const vask_test::x11::Screen& screen) {
  Picture last = screen.grab(), now;
  vask_test::wait_until(
      [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        now = screen.grab();
        const bool same = now == last;
        last = now;
        return same;
      },
      "a settled screen");
  return now;
}

// The screen once it is settled and differs from `before` (a change on its way in) and,
// when given, from `bare`: the display before any window was on it, which a window not yet
// drawn still shows.
Picture changed_from(const vask_test::x11::Screen& screen, const Picture& before, const Picture* bare = nullptr) {
  Picture now;
  vask_test::wait_until(
      [&] {
        now = settled(screen);
        return !vask_test::x11::differ(before, now).empty() &&
               (bare == nullptr || !vask_test::x11::differ(*bare, now).empty());
      },
      "a change on the screen");
  return now;
}

// The drawn window once it stays as it is: settled twice in a row alike, so that a frame
// that a loaded machine presents more slowly than the settling grabs is not taken for it.
Picture drawn(const vask_test::x11::Screen& screen, const Picture& bare) {
  Picture now = changed_from(screen, bare), again;
  vask_test::wait_until(
      [&] {
        again = changed_from(screen, bare);
        const bool same = again == now;
        now = again;
        return same;
      },
      "the drawn window staying as it is");
  return now;
}

// Slot 1 of the root's saves holding the game's save of the trainer Wes: its folder.
fs::path slot_with_save(const fs::path& root) {
  const fs::path slot = root / "Brekkaton" / "Saves" / "Slot 1";
  fs::create_directories(slot);
  const std::vector<uint8_t> gci = cardsavew::save_gci({cardsavew::Save{}});
  std::ofstream(slot / cardsavew::gci_name(), std::ios::binary)
      .write(reinterpret_cast<const char*>(gci.data()), std::streamsize(gci.size()));
  return slot;
}

std::string hex(const unsigned char* bytes, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) out += {kDigits[bytes[i] >> 4], kDigits[bytes[i] & 15]};
  return out;
}

struct HubProgram : ::testing::Test {
  fs::path root;
  void SetUp() override {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run the tests under xvfb-run)";
    root = fs::temp_directory_path() / ("vask_hub_program_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override {
    std::error_code ec;
    if (!root.empty()) fs::remove_all(root, ec);
  }
};

TEST_F(HubProgram, TheHandoverFileIsMadeAtTheThirdFrame) {
  const HubProgramRun run = run_hub_program(root, SIGTERM);
  EXPECT_TRUE(run.child.exited(0)) << run.logs << run.child.out;
  const std::string& log = run.logs;
  const size_t second = log.find("hub: second frame drawn");
  const size_t third = log.find("hub: third frame drawn, window shown");
  const size_t handover = log.find("[platform] quit to hub: the hub is on screen; the previous Velmaris may end");
  ASSERT_NE(third, std::string::npos) << log;
  ASSERT_NE(handover, std::string::npos) << log;
  EXPECT_LT(second, third);
  EXPECT_LT(third, handover) << "the file comes with the third frame, not before";
  EXPECT_EQ(log.find("the window has no UI context"), std::string::npos) << log;
  EXPECT_EQ(log.find("[hub] placeholder"), std::string::npos);
  EXPECT_NE(log.find("[hub] showing the hub"), std::string::npos) << log;
}

TEST_F(HubProgram, AStartAfterAKilledRunShowsTheCrashBar) {
  const HubProgramRun first = run_hub_program(root, SIGKILL);
  ASSERT_TRUE(first.child.exited(128 + SIGKILL)) << first.logs << first.child.out;
  EXPECT_EQ(first.logs.find("offering a report"), std::string::npos) << "the first start has nothing to report";
  const HubProgramRun second = run_hub_program(root, SIGTERM);
  EXPECT_TRUE(second.child.exited(0)) << second.logs << second.child.out;
  const size_t offer = second.logs.find("[hub] the previous run ended unexpectedly (");
  ASSERT_NE(offer, std::string::npos) << second.logs;
  EXPECT_NE(second.logs.find("): offering a report", offer), std::string::npos) << second.logs;
}

// A release published in a folder of the test's own, its manifest signed with a key made
// now: the hub's update client finds it, proves it genuine and the hub shows its note; a
// click on the note (found on the screen as what the offer changed there) opens the panel.
TEST_F(HubProgram, ASignedReleaseOnOfferShowsItsNoteAndAClickOpensItsPanel) {
  // A display of the test's own: the tests beside it draw on the shared one.
  const vask_test::x11::OwnServer server;
  if (server.display().empty()) GTEST_SKIP() << server.why();
  vask_test::x11::Screen screen(server.display());
  if (!screen.usable()) GTEST_SKIP() << "the X server " << server.display() << " has no XTEST extension";
  const Picture bare = screen.grab();
  ASSERT_GE(sodium_init(), 0);
  unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
  crypto_sign_keypair(pk, sk);
  const fs::path released = root / "released";
  const fs::path nothing = root / "nothing released";
  fs::create_directories(released);
  fs::create_directories(nothing);
  const std::string manifest = "version = 0.2.0\nfile = velmaris-0.2.0.zip\nsha512 = " + std::string(128, 'a') +
                               "\nsize = 31457280\nnotes.en = Disc labels print sharper\n";
  unsigned char sig[crypto_sign_BYTES];
  crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(manifest.data()), manifest.size(), sk);
  std::ofstream(released / "update.txt", std::ios::binary) << manifest;
  std::ofstream(released / "update.sig", std::ios::binary) << hex(sig, sizeof sig);
  // Each run starts from the same settings (no animations, so that a state draws alike)
  // and without the update folder of the run before, which would hold its last check.
  auto fresh = [&] {
    fs::remove_all(root / "data");
    fs::create_directories(root / "user");
    std::ofstream(root / "user" / "settings.ini") << "ui_animations = 0\n";
  };
  const std::string key = hex(pk, sizeof pk);

  fresh();
  Picture plain;
  {
    HubOnScreen hub(
        root, {{"VASK_UPDATE_URL", nothing.string()}, {"VASK_UPDATE_TEST_PUBKEY", key}, {"DISPLAY", server.display()}});
    ASSERT_TRUE(hub.up()) << logs_of(root);
    plain = drawn(screen, bare);
    EXPECT_EQ(hub.stop(), 0) << logs_of(root);
  }
  EXPECT_TRUE(vask_test::has(logs_of(root), "[hub] updates: version 0.1.1, checking on, automatic download off"))
      << logs_of(root);

  fresh();
  HubOnScreen hub(
      root, {{"VASK_UPDATE_URL", released.string()}, {"VASK_UPDATE_TEST_PUBKEY", key}, {"DISPLAY", server.display()}});
  ASSERT_TRUE(hub.up()) << logs_of(root);
  const Picture offered = changed_from(screen, plain, &bare);
  const vask_test::x11::Box note = vask_test::x11::differ(plain, offered);
  ASSERT_FALSE(note.empty());
  // A click beside the note opens nothing: the test ends here rather than waiting for it.
  ASSERT_LT(note.width() * note.height(), offered.width * offered.height / 8) << "only the note is new";
  EXPECT_FALSE(hub.log_has("[hub] update panel opened")) << "nothing opens the panel by itself";

  screen.click(note.centre_x(), note.centre_y());
  ASSERT_TRUE(vask_test::wait_until([&] { return hub.log_has("[hub] update panel opened (0.2.0)\n"); },
                                    "the update panel of 0.2.0"))
      << logs_of(root);
  const Picture panel = changed_from(screen, offered);
  const vask_test::x11::Box opened = vask_test::x11::differ(offered, panel);
  EXPECT_GT(opened.width() * opened.height(), note.width() * note.height()) << "the panel covers more than the note";
  EXPECT_EQ(hub.stop(), 0) << logs_of(root);
}

// A save kept with the hero's name as the player typed it: the hub's current save names
// that trainer, read from the slot's extras.ini through the slot listing.
TEST_F(HubProgram, TheHerosLongNameKeptBesideTheSaveIsTheTrainerOfTheCurrentSave) {
  const fs::path slot = slot_with_save(root);
  std::ofstream(slot / "extras.ini") << "version=3\ngci=\nhero.full=Wesley of the Long Dunes\nhero.ts=Wes\n";
  const HubProgramRun run = run_hub_program(root, SIGTERM);
  EXPECT_TRUE(run.child.exited(0)) << run.logs << run.child.out;
  EXPECT_TRUE(vask_test::has(run.logs, "[hub] current save: slot 1 \"Slot 1\" (Wesley of the Long Dunes)")) << run.logs;
}

// A European disc kept beside the game's: the program's start reads it on its own thread
// and the game's texts are German, as the settings ask, for the game's messages to take.
TEST_F(HubProgram, TheStartReadsAKeptLanguageDiscAndTheGameTakesItsLanguage) {
  langdisc::Disc europe;
  europe.archive("common_de.fsys", {{langdisc::entry_id(langdisc::kBank, 1), 0,
                                     langdisc::bank(6, {{25, u"Voltikus"}, {26, u"Moosling"}}), true}});
  const fs::path other = root / "Brekkaton" / "ROM Other Regions";
  fs::create_directories(other);
  const langdisc::Bytes image = europe.image();
  std::ofstream(other / "europe.iso", std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
  fs::create_directories(root / "user");
  std::ofstream(root / "user" / "settings.ini") << "game_language = de\n";
  const HubProgramRun run = run_hub_program(root, SIGTERM);
  EXPECT_TRUE(run.child.exited(0)) << run.logs << run.child.out;
  EXPECT_TRUE(vask_test::has(run.logs, "[lang] the game's texts: de (1 language disc kept)")) << run.logs;
  EXPECT_TRUE(vask_test::has(run.logs, "europe.iso read: de 2 texts")) << run.logs;
}

// An autosave newer than the slot's save: the hub says PLAY starts it, and PLAY puts it in
// the slot in place of the save, which is kept as a version. (This build of the program
// has no game tables: after the card it stops at the game's data, as the README says.)
TEST_F(HubProgram, AnAutosaveNewerThanTheSaveIsWhatTheHubOffersAndPlayStartsFrom) {
  const fs::path slot = slot_with_save(root);
  const std::vector<uint8_t> save = vask_test::read_bytes((slot / cardsavew::gci_name()).string());
  cardsavew::Save later;
  later.play_seconds = 9000.0f;
  const std::vector<uint8_t> autosave = autosavew::write(slot.string() + "/", later, 60, "Crater Town");
  ASSERT_FALSE(autosave.empty());
  const HubProgramRun run = run_hub_program(root, SIGTERM, "500");
  EXPECT_TRUE(vask_test::has(run.logs, "[hub] current save: slot 1 \"Slot 1\" (Wes), PLAY starts its autosave"))
      << run.logs;
  EXPECT_TRUE(vask_test::has(run.logs, "[autosave] slot 1: PLAY starts from its autosave at Crater Town")) << run.logs;
  EXPECT_EQ(vask_test::read_bytes((slot / cardsavew::gci_name()).string()), autosave);
  bool kept = false;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(slot / "Backups", ec)) {
    if (e.path().filename().string().find(" before_autosave") == std::string::npos) continue;
    kept = vask_test::read_bytes((e.path() / cardsavew::gci_name()).string()) == save;
  }
  EXPECT_TRUE(kept) << "the save it replaced is a version of the slot";
}

}  // namespace
