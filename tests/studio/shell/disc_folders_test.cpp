// The disc folders in a temporary game folder with images of our own writer: the watch and
// a growing file, the check of chosen images on a worker, the copy into a row's folder with
// its ".part" name, the old image in the test's own trash, a failed rename, no space.
#include <SDL3/SDL.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "pc_paths.h"
#include "studio/disc_folders.h"
#include "studio/disc_load.h"
#include "studio/files_sys.h"
#include "studio/lang.h"
#include "studio/log.h"
#include "studio/perf_timer.h"
#include "studio/services/services_test_support.h"
#include "studio/text_util.h"
#include "studio/trail.h"
#include "studio/win_state.h"
#include "support/disc_image_fixture.h"
#include "support/game_disc_writer.h"
#include "studio/shell/shell_test_support.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using namespace studio;

const std::vector<uint8_t>& image_bytes(const char* id) {
  static std::map<std::string, std::vector<uint8_t>> images;
  auto it = images.find(id);
  if (it == images.end()) {
    gamedisc::GameDisc d = gamedisc::game_disc();
    d.options.game_id = id;
    it = images.emplace(id, gamedisc::container(nodtest::build_image(d.options), "iso")).first;
  }
  return it->second;
}

void put(const fs::path& p, const std::vector<uint8_t>& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

uint64_t g_free = UINT64_MAX;
uint64_t injected_free(const fs::path&) { return g_free; }
bool g_refuse_rename = false;
bool refusing_rename(const fs::path& from, const fs::path& to) {
  // Only the new image's rename from its ".part" name fails.
  if (g_refuse_rename && from.filename() == "game.iso.part") return false;
  std::error_code ec;
  fs::rename(from, to, ec);
  return !ec;
}

class StudioDiscFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    // The trash is the test's own: GLib reads the variable on its first use.
    setenv("XDG_DATA_HOME", (dir_.path() + "/data").c_str(), 1);
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_EVENTS));
    setenv("VASK_ROOT", (dir_.path() + "/root").c_str(), 1);
    pc_paths_reset();
    win_state_reset();
    discs_reset();
    log_open(dir_.path() + "/logs", false);
    window_added(1);
    g_free = UINT64_MAX;
    g_refuse_rename = false;
    probes_.free_bytes = injected_free;
    probes_.rename = refusing_rename;
    sys::set_file_probes(&probes_);
  }
  void TearDown() override {
    sys::set_file_probes(nullptr);
    discs_reset();
    win_state_reset();
    unsetenv("VASK_ROOT");
    pc_paths_reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  void take_next() {
    SDL_Event e;
    while (SDL_WaitEventTimeout(&e, 120000)) {
      std::unique_ptr<AppRecord> r = take_app_record(e);
      if (!r) continue;
      const int32_t code = e.user.code;
      if (take_discs_message(code, std::move(r))) return;
    }
    FAIL() << "no message from the worker";
  }
  size_t count(const std::string& what) {
    const std::string text = studio_test::read_all(log_file_path().string());
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  vask_test::TempFolder dir_{"studio_discs"};
  sys::FileProbes probes_;
};

TEST_F(StudioDiscFolders, AGrowingFileIsReadOnceItStopsGrowing) {
  const fs::path rom = disc_folder(0);
  put(rom / "game.iso", image_bytes("RQ4E01"));
  discs_watch();  // the first look reads at once
  take_next();
  EXPECT_EQ(g_discs.path[0], rom / "game.iso");
  discs_watch();  // nothing changed: nothing read
  std::vector<uint8_t> part(4096, 1);
  for (int tick = 0; tick < 3; ++tick) {
    std::ofstream(rom / "new.iso", std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(part.data()), 4096);
    discs_watch();
  }
  EXPECT_EQ(count("ROM folders: a disc image is still being copied in; read once it is done"), 1u);
  // A ".PART" file may grow as it likes.
  std::ofstream(rom / "other.iso.PART", std::ios::binary).write(reinterpret_cast<const char*>(part.data()), 4096);
  discs_watch();  // new.iso stood still since the last tick; the .PART file is not looked at
  take_next();
  EXPECT_FALSE(g_discs.wait_logged);
  EXPECT_EQ(g_discs.path[0], rom / "game.iso");  // the growing file was never a disc
}

TEST_F(StudioDiscFolders, ChosenImagesAreCheckedOnTheWindowThread) {
  const fs::path src = dir_.path() + "/src";
  put(src / "us.iso", image_bytes("RQ4E01"));
  put(src / "eu.iso", image_bytes("RQ4P01"));
  put(src / "jp.iso", image_bytes("RQ4J01"));
  put(src / "junk.7z", std::vector<uint8_t>(100, 3));
  put(src / "junk.bin", std::vector<uint8_t>(100, 3));
  struct Case {
    int row;
    const char* file;
    int msg_row, pick;
    std::u16string msg;
    bool error;
  } cases[] = {
      {0, "us.iso", -1, 0, u"", false},
      {1, "jp.iso", -1, 2, u"", false},  // a Japanese image chosen on the European row goes to its own
      {2, "junk.7z", 2, -1, tx("disc.archive"), true},
      {0, "junk.bin", 0, -1, tx("disc.unreadable"), true},
      {1, "junk.bin", 1, -1, tx("hub.lang.unreadable"), true},
      {1, "us.iso", 1, -1, tx("hub.lang.us_disc"), true},
      {0, "eu.iso", 0, -1,
       tx("disc.wrong.region",
          {{"game", tx("disc.name.RQ4P")}, {"id", u"RQ4P01"}, {"languages", tx("disc.languages.RQ4P")}}),
       true},
  };
  for (const Case& c : cases) {
    g_discs.pick = -1;
    g_discs.msg_row = -1;
    studio_test::repaints_asked(1);
    // The answer is there when the check returns: nothing waits on the window's queue.
    discs_check(c.row, src / c.file);
    // The answer, a message or the offer to copy, shows without waiting for the pointer.
    EXPECT_GE(studio_test::repaints_asked(1), 1) << c.file << " on row " << c.row;
    EXPECT_EQ(g_discs.pick, c.pick) << c.file << " on row " << c.row;
    EXPECT_EQ(g_discs.msg_row, c.msg_row) << c.file;
    if (c.msg_row >= 0) {
      EXPECT_EQ(g_discs.msg, c.msg) << c.file;
      EXPECT_EQ(g_discs.msg_err, c.error);
    }
  }
  // The row's very file gives a notice; the same name in other case is another file.
  g_discs.path[0] = src / "us.iso";
  discs_check(0, src / "us.iso");
  EXPECT_EQ(g_discs.pick, -1);
  EXPECT_EQ(g_discs.msg, tx("hub.lang.already", {{"disc", tx("discs.us")}}));
  EXPECT_FALSE(g_discs.msg_err);
  put(src / "US.iso", image_bytes("RQ4E01"));
  g_discs.msg_row = -1;
  discs_check(0, src / "US.iso");
  EXPECT_EQ(g_discs.pick, 0);
}

TEST_F(StudioDiscFolders, ACopyLandsAndTheOldImageGoesToTheTrash) {
  if (std::string(g_get_user_data_dir()) != dir_.path() + "/data") GTEST_SKIP() << "GLib took another data folder";
  const fs::path rom = disc_folder(0), src = dir_.path() + "/src";
  put(rom / "old.iso", image_bytes("RQ4E01"));
  put(src / "new.iso", image_bytes("RQ4E01"));
  std::atomic<int> pct{0};
  const uint64_t bytes = fs::file_size(src / "new.iso");
  const DiscOpResult r = disc_copy(src / "new.iso", rom, rom / "old.iso", bytes, 0, false, pct);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(pct.load(), 100);
  EXPECT_TRUE(fs::exists(rom / "new.iso"));
  EXPECT_FALSE(fs::exists(rom / "new.iso.part"));
  EXPECT_FALSE(fs::exists(rom / "old.iso"));
  EXPECT_TRUE(fs::exists(dir_.path() + "/data/Trash/files/old.iso"));
  EXPECT_TRUE(fs::exists(src / "new.iso"));  // a copy leaves its source
  // The new image's time is when the copy ended, not the source's.
  EXPECT_GE(fs::last_write_time(rom / "new.iso"), fs::last_write_time(src / "new.iso"));
}

TEST_F(StudioDiscFolders, AFailedRenameKeepsTheOldImage) {
  const fs::path rom = disc_folder(0), src = dir_.path() + "/src";
  put(rom / "game.iso", std::vector<uint8_t>(64, 1));
  put(rom / "other.iso", std::vector<uint8_t>(64, 2));
  put(src / "game.iso", std::vector<uint8_t>(64, 9));
  std::atomic<int> pct{0};
  g_refuse_rename = true;
  for (const char* old : {"game.iso", "other.iso"}) {  // the names coincide, and they don't
    const DiscOpResult r = disc_copy(src / "game.iso", rom, rom / old, 64, 0, false, pct);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(vask_test::read_bytes((rom / "game.iso").string()), std::vector<uint8_t>(64, 1)) << old;
    EXPECT_EQ(vask_test::read_bytes((rom / "other.iso").string()), std::vector<uint8_t>(64, 2)) << old;
    EXPECT_TRUE(fs::exists(rom / "game.iso.part"));  // the new image waits under its ".part" name
  }
}

// A copy started from the page repaints its progress until it ends; a failed one says so
// as a warning.
TEST_F(StudioDiscFolders, ACopyRepaintsItsProgressUntilItEnds) {
  const fs::path src = dir_.path() + "/src";
  put(src / "game.iso", std::vector<uint8_t>(64, 9));
  g_refuse_rename = true;
  g_discs.pick = 0;
  g_discs.pick_path = src / "game.iso";
  g_discs.pick_bytes = 64;
  const size_t before = window_timers().size();
  studio_test::repaints_asked(1);
  discs_start(false);
  EXPECT_EQ(window_timers().size(), before + 1);
  // The row's bar shows at once, before the timer's first tick.
  EXPECT_GE(studio_test::repaints_asked(1), 1);
  take_next();
  EXPECT_EQ(window_timers().size(), before);
  EXPECT_EQ(g_discs.busy, -1);
  const std::string text = studio_test::read_all(log_file_path().string());
  const size_t at = text.find("[disc] copying game.iso failed: ");
  ASSERT_NE(at, std::string::npos);
  const size_t line = text.rfind('\n', at) + 1;
  EXPECT_NE(text.substr(line, at - line).find("warn"), std::string::npos) << text.substr(line, at - line);
}

TEST_F(StudioDiscFolders, NoSpaceWritesNothing) {
  const fs::path rom = disc_folder(0), src = dir_.path() + "/src";
  put(src / "new.iso", std::vector<uint8_t>(1000, 5));
  g_free = (uint64_t(64) << 20) + 999;
  std::atomic<int> pct{0};
  const DiscOpResult r = disc_copy(src / "new.iso", rom, {}, 1000, 0, false, pct);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, narrow(tx("discs.no_space", {{"size", gb_text(1000)}})));
  EXPECT_FALSE(fs::exists(rom / "new.iso.part"));
  EXPECT_FALSE(fs::exists(rom / "new.iso"));
  // A move within one volume needs no room.
  const DiscOpResult moved = disc_copy(src / "new.iso", rom, {}, 1000, 0, true, pct);
  EXPECT_TRUE(moved.ok) << moved.error;
  EXPECT_FALSE(fs::exists(src / "new.iso"));
  EXPECT_TRUE(fs::exists(rom / "new.iso"));
}

// The Japanese link follows its folder: another accepted image there, or none, unlinks the
// disc in use (closed once nothing holds it) so that the next use searches again.
TEST_F(StudioDiscFolders, AnotherJapaneseImageResetsTheLink) {
  const fs::path other = disc_folder(2);
  put(other / "jp.iso", image_bytes("RQ4J01"));
  struct Case {
    const char* name;
    fs::path now;  // the row's accepted image
    bool act, tried, given, reset;
    const char* logged;
  } cases[] = {
      {"changed", other / "jp2.iso", true, true, false, true, "the Japanese disc changed"},
      {"removed", fs::path(), true, true, false, true, "the Japanese disc was removed"},
      {"case only", other / "JP.iso", true, true, false, true, "the Japanese disc changed"},
      {"same", other / "jp.iso", true, true, false, false, nullptr},
      {"first read", other / "jp2.iso", false, true, false, false, nullptr},
      {"never used", other / "jp2.iso", true, false, false, false, nullptr},
      {"given on the command line", other / "jp2.iso", true, true, true, false, nullptr},
  };
  for (const Case& c : cases) {
    std::string error;
    std::shared_ptr<VaskDisc> disc = open_shared_disc(other / "jp.iso", error);
    ASSERT_TRUE(disc) << error;
    const std::weak_ptr<VaskDisc> watch = disc;
    g.jp_disc = std::move(disc);
    g.jp_path = other / "jp.iso";
    g.jp_tried = c.tried;
    g.region_disc_arg = c.given ? other / "jp.iso" : fs::path();
    const size_t before = c.logged ? count(c.logged) : 0;
    auto read = std::make_unique<DiscsRead>();
    for (int row = 0; row < kDiscRows; ++row) read->path[row] = g_discs.path[row];
    read->path[2] = c.now;
    read->gen = discs_generation();
    read->act = c.act;
    discs_apply(std::move(read));
    EXPECT_EQ(g.jp_disc == nullptr, c.reset) << c.name;
    EXPECT_EQ(watch.expired(), c.reset) << c.name;  // nothing else held it
    EXPECT_EQ(g.jp_tried, c.tried && !c.reset) << c.name;
    EXPECT_EQ(g.jp_path.empty(), c.reset) << c.name;
    if (c.logged) EXPECT_EQ(count(c.logged), before + 1) << c.name;
    g.jp_disc.reset();
    g_discs.path[2].clear();
  }
}

// What places a window's children, as the front registers it: the windows it ran for.
std::vector<uint32_t> g_placed;
void note_placed() { g_placed.push_back(g.window); }

std::unique_ptr<DiscsRead> reading(const fs::path& us, const fs::path& us_bad, bool act) {
  auto r = std::make_unique<DiscsRead>();
  r->path[0] = us;
  r->bad[0] = us_bad;
  for (int row = 1; row < kDiscRows; ++row) r->path[row] = g_discs.path[row], r->bad[row] = g_discs.bad[row];
  r->gen = discs_generation();
  r->act = act;
  return r;
}

// Waits for the next posted record of the loading or of the disc folders and hands it on.
int32_t take_posted() {
  SDL_Event e;
  while (SDL_WaitEventTimeout(&e, 120000)) {
    std::unique_ptr<AppRecord> r = take_app_record(e);
    if (!r) continue;
    const int32_t code = e.user.code;
    if (code == kListLoaded) {
      take_loading_message(code, std::move(r));
    } else {
      take_discs_message(code, std::move(r));
    }
    return code;
  }
  ADD_FAILURE() << "nothing posted";
  return -1;
}

// An image of the European disc, "mine.iso", put in `src`, picked for row 1 and checked.
fs::path pick_checked_image(const fs::path& src) {
  put(src / "mine.iso", image_bytes("RQ4P01"));
  pick_disc_queue(src / "mine.iso");
  pick_disc_file(1);
  EXPECT_EQ(g_discs.pick, 1);
  return src;
}

// A reading without `act` records the rows and logs a new refusal, once; it switches no
// disc and leaves the bar and its logging alone.
TEST_F(StudioDiscFolders, AReadingWithoutActOnlyRecords) {
  const fs::path rom = disc_folder(0);
  g.disc_path = rom / "game.iso";
  for (int pass = 0; pass < 2; ++pass) discs_apply(reading(rom / "other.iso", rom / "bad.iso", false));
  EXPECT_EQ(g_discs.path[0], rom / "other.iso");
  EXPECT_EQ(g_discs.bad[0], rom / "bad.iso");
  EXPECT_EQ(count("ROM folder: bad.iso is a RQ4E01 whose program file isn't the original release's: not used"), 1u);
  EXPECT_EQ(g.disc_path, rom / "game.iso");
  EXPECT_FALSE(g.loading);
  EXPECT_FALSE(g_discs.gone_logged || g_discs.bar_shown);
  // A reading overtaken by a newer one is dropped.
  auto old = reading({}, {}, true);
  discs_scan(false);
  discs_apply(std::move(old));
  EXPECT_TRUE(g_discs.path[0].empty());
  EXPECT_EQ(count("Studio keeps reading"), 0u);
}

// A US image is another file only when its name differs exactly; a forced disc, or one
// loading, is never switched.
TEST_F(StudioDiscFolders, TheUsDiscSwitchesOnlyToAnotherFile) {
  const fs::path rom = disc_folder(0);
  put(rom / "GAME.iso", image_bytes("RQ4E01"));
  struct Case {
    const char* name;
    const char* image;
    bool forced, loading, switches;
  } cases[] = {
      {"the same file", "game.iso", false, false, false},
      {"forced", "GAME.iso", true, false, false},
      {"loading", "GAME.iso", false, true, false},
      {"case only", "GAME.iso", false, false, true},
  };
  for (const Case& c : cases) {
    g.disc_path = rom / "game.iso";
    g.disc_forced = c.forced;
    g.loading = c.loading;
    const size_t before = count("ROM folder: the US disc is now GAME.iso; reading it");
    discs_apply(reading(rom / c.image, {}, true));
    EXPECT_EQ(count("ROM folder: the US disc is now GAME.iso; reading it"), before + (c.switches ? 1 : 0)) << c.name;
    EXPECT_EQ(g.disc_path, c.switches ? rom / "GAME.iso" : rom / "game.iso") << c.name;
    if (c.switches) {
      EXPECT_TRUE(g.loading);
      EXPECT_TRUE(g.load_stays);  // no disc was open: the list that loads restores no session
      while (take_posted() != kListLoaded) {
      }
      ASSERT_TRUE(g.disc) << g.load_error;
    }
    g.loading = false;
  }
}

// The open US disc taken out of the folder: the studio stays on it, logs that once, and
// shows the bar in every window until it is dismissed; dismissed, it stays hidden until a
// US image comes back.
TEST_F(StudioDiscFolders, TheRemovedDiscBarFollowsTheRomFolder) {
  const fs::path rom = disc_folder(0);
  put(rom / "game.iso", image_bytes("RQ4E01"));
  std::string error;
  g.disc = open_shared_disc(rom / "game.iso", error);
  ASSERT_TRUE(g.disc) << error;
  VaskDisc* const open = g.disc.get();
  g.disc_path = rom / "game.iso";
  window_added(2);  // a second window, now current
  set_discs_place_children(note_placed);
  g_placed.clear();

  discs_apply(reading({}, {}, true));
  EXPECT_EQ(g.disc.get(), open);
  EXPECT_EQ(g.disc_path, rom / "game.iso");
  EXPECT_EQ(count("ROM folder: the US disc was removed; Studio keeps reading the one it has open until it closes"), 1u);
  EXPECT_EQ(count("the removed-disc bar is shown: Studio keeps reading the disc it has open"), 1u);
  EXPECT_EQ(g_placed, (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(g.window, 2u);  // the window that was current stays current
  EXPECT_TRUE(disc_gone_bar());
  activate(1);
  EXPECT_TRUE(disc_gone_bar());  // in every window
  g.report_open = true;
  EXPECT_FALSE(disc_gone_bar());  // but not over the report panel
  g.report_open = false;

  g_placed.clear();
  discs_apply(reading({}, {}, true));
  EXPECT_EQ(count("the US disc was removed"), 1u);
  EXPECT_TRUE(g_placed.empty());

  discs_gone_dismiss();
  EXPECT_FALSE(disc_gone_bar());
  EXPECT_EQ(g_placed.size(), 2u);
  discs_apply(reading({}, rom / "bad.iso", true));
  EXPECT_FALSE(disc_gone_bar());
  EXPECT_EQ(count("the removed-disc bar is shown"), 1u);
  EXPECT_EQ(count("the US disc there isn't the original"), 0u);  // logged once until an image returns

  discs_apply(reading(rom / "game.iso", {}, true));  // the image is back
  EXPECT_FALSE(disc_gone_bar());
  EXPECT_FALSE(g_discs.gone_hidden || g_discs.gone_logged);
  EXPECT_EQ(g.disc.get(), open);  // the same file: nothing reloads
  discs_apply(reading({}, rom / "bad.iso", true));
  EXPECT_TRUE(disc_gone_bar());
  EXPECT_EQ(count("the US disc there isn't the original"), 1u);
  EXPECT_EQ(count("the removed-disc bar is shown"), 2u);
  discs_apply(reading(rom / "game.iso", {}, true));
  EXPECT_EQ(count("the removed-disc bar went: a US disc is back in the ROM folder"), 1u);
  // A disc given on the command line has no bar.
  g.disc_forced = true;
  discs_apply(reading({}, {}, true));
  EXPECT_FALSE(disc_gone_bar());
  EXPECT_FALSE(g_discs.bar_shown);
  set_discs_place_children(nullptr);
}

// Remove sends the row's image to the trash (the test's own) and says so in the row; a file
// the trash can't take says why, with the hint when Velmaris runs; an empty row only
// forgets the question.
TEST_F(StudioDiscFolders, RemoveSendsTheImageToTheTrash) {
  if (std::string(g_get_user_data_dir()) != dir_.path() + "/data") GTEST_SKIP() << "GLib took another data folder";
  const fs::path rom = disc_folder(0);
  put(rom / "game.iso", image_bytes("RQ4E01"));
  discs_scan(false);
  ASSERT_EQ(g_discs.path[0], rom / "game.iso");
  g_discs.confirm = 0;
  discs_remove(0);
  EXPECT_EQ(g_discs.confirm, -1);
  EXPECT_FALSE(fs::exists(rom / "game.iso"));
  EXPECT_TRUE(fs::exists(dir_.path() + "/data/Trash/files/game.iso"));
  EXPECT_EQ(g_discs.msg_row, 0);
  EXPECT_EQ(g_discs.msg, tx("discs.removed", {{"disc", tx("discs.us")}}));
  EXPECT_FALSE(g_discs.msg_err);
  EXPECT_TRUE(g_discs.path[0].empty());  // read again at once
  EXPECT_EQ(g_discs.sig, discs_signature());
  EXPECT_EQ(count("Remove game.iso: in the trash"), 1u);

  struct Case {
    bool hub;
    const char* key;
    const char* logged;
  } cases[] = {
      {false, "discs.remove_failed", "Remove gone.iso: couldn't be moved to the trash"},
      {true, "studio.discs.remove_in_use",
       "Remove gone.iso: couldn't be moved to the trash (Velmaris is open, likely holding it)"},
  };
  for (const Case& c : cases) {
    static bool hub;
    hub = c.hub;
    const PerfSources sources = studio_test::quiet_perf_sources([](const char*) { return hub ? 1 : 0; });
    set_perf_sources(&sources);
    perf_set_apps_root(dir_.path());
    perf_timer();
    set_perf_sources(nullptr);
    ASSERT_EQ(perf_hub_open(), c.hub);
    g_discs.path[1] = disc_folder(1) / "gone.iso";  // no such file: the trash can't take it
    discs_remove(1);
    EXPECT_EQ(g_discs.msg_row, 1);
    EXPECT_EQ(g_discs.msg, tx(c.key, {{"disc", tx("discs.eu")}}));
    EXPECT_TRUE(g_discs.msg_err);
    EXPECT_EQ(count(c.logged), 1u) << c.key;
    perf_reset();
  }
  g_discs.confirm = 2;
  g_discs.msg_row = -1;
  discs_remove(2);
  EXPECT_EQ(g_discs.confirm, -1);
  EXPECT_EQ(g_discs.msg_row, -1);
}

// Add, then Copy: the image is checked, copied with its progress, and the row says it was
// added; the folders are read again at once.
TEST_F(StudioDiscFolders, AddThenCopyShowsProgressThenAdded) {
  const fs::path src = pick_checked_image(dir_.path() + "/src");
  ASSERT_EQ(g_discs.pick, 1);
  discs_start(false);
  EXPECT_EQ(g_discs.busy, 1);
  EXPECT_EQ(g_discs.pick, -1);
  EXPECT_EQ(take_posted(), kDiscOpDone);
  EXPECT_EQ(g_discs.pct.load(), 100);
  EXPECT_EQ(g_discs.busy, -1);
  EXPECT_EQ(g_discs.msg_row, 1);
  EXPECT_EQ(g_discs.msg, tx("discs.added", {{"disc", tx("discs.eu")}}));
  EXPECT_FALSE(g_discs.msg_err);
  EXPECT_EQ(g_discs.path[1], disc_folder(1) / "mine.iso");
  EXPECT_EQ(count("copied mine.iso: done"), 1u);
  EXPECT_TRUE(fs::exists(src / "mine.iso"));
}

// An image gone between the pick and the copy: the row says so in the system's words, as
// every failure of the studio is reported (no trailing full stop).
TEST_F(StudioDiscFolders, ACopyThatFailsSaysWhyInTheSystemsWords) {
  const fs::path src = pick_checked_image(dir_.path() + "/src");
  ASSERT_EQ(g_discs.pick, 1);
  fs::remove(src / "mine.iso");
  discs_start(false);
  EXPECT_EQ(take_posted(), kDiscOpDone);
  EXPECT_EQ(g_discs.msg_row, 1);
  EXPECT_TRUE(g_discs.msg_err);
  EXPECT_EQ(g_discs.msg, tx("discs.copy_failed", {{"error", system_error(ENOENT)}}));
  EXPECT_FALSE(fs::exists(disc_folder(1) / "mine.iso"));
}

// Leaving the page forgets its choice, question and message, in the window that showed it.
TEST_F(StudioDiscFolders, LeavingThePageForgetsItsState) {
  window_added(2);
  activate(1);
  discs_page_painted(true);
  g_discs.pick = 1, g_discs.confirm = 0, g_discs.msg_row = 0, g_discs.msg = u"old";
  activate(2);
  discs_page_painted(false);  // another window's paint changes nothing
  EXPECT_EQ(g_discs.pick, 1);
  activate(1);
  discs_page_painted(true);
  EXPECT_EQ(g_discs.msg, u"old");
  discs_page_painted(false);
  EXPECT_EQ(g_discs.pick, -1);
  EXPECT_EQ(g_discs.confirm, -1);
  EXPECT_EQ(g_discs.msg_row, -1);
  EXPECT_TRUE(g_discs.msg.empty());
  EXPECT_EQ(g_discs.shown_in, 0u);
}

TEST(StudioDiscFolderHelpers, SizesFoldersAndTheFileManager) {
  EXPECT_EQ(gb_text(1610612736), tx("discs.size", {{"gb", u"1.5"}}));
  EXPECT_EQ(gb_text(4u << 20), u"4.0 MB");  // a small image reads in the unit that fits, never 0.0 GB
  vask_test::TempFolder dir("studio_find_folder");
  fs::create_directories(dir.path() + "/b/icons");
  EXPECT_EQ(find_folder({"", dir.path() + "/a", dir.path() + "/b"}, "icons"), fs::path(dir.path() + "/b"));
  EXPECT_EQ(find_folder({dir.path() + "/a"}, "icons"), fs::path());
  static std::vector<std::pair<fs::path, fs::path>> shown;
  sys::FileProbes probes;
  static bool browser = true;
  probes.show = [](const fs::path& d, const fs::path& s) {
    shown.emplace_back(d, s);
    return browser;
  };
  sys::set_file_probes(&probes);
  EXPECT_TRUE(open_folder(dir.path() + "/made", "x.iso"));
  EXPECT_TRUE(g.toast.empty());
  // A desktop without a file browser: the person is shown where the folder is.
  browser = false;
  g.place_logged.clear();
  EXPECT_FALSE(open_folder(dir.path() + "/made", {}));
  EXPECT_EQ(g.toast, tx("studio.folder.not_shown", {{"folder", widen(dir.path() + "/made")}}));
  // The trail says where the person was, then what came of the press.
  char last[600];
  ASSERT_EQ(trail_last(2, last, sizeof last), 2);
  const std::string notes = last;
  const size_t place = notes.find("now on  Home\n"), failed = notes.find("folder  folder not shown: no file browser\n");
  ASSERT_NE(place, std::string::npos) << notes;
  EXPECT_NE(failed, std::string::npos) << notes;
  EXPECT_LT(place, failed) << notes;
  sys::set_file_probes(nullptr);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].first, fs::path(dir.path() + "/made"));
  EXPECT_EQ(shown[0].second, fs::path("x.iso"));
  EXPECT_TRUE(fs::is_directory(dir.path() + "/made"));
}

}  // namespace
