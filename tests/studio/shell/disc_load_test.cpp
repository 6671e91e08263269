// The disc loading on its worker: the species list in national order, the identity line
// with the game program's disc-check record, a disc of another region refused, the
// Japanese disc opened when a page first asks, and discs closed once nothing holds them.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "pc_disc_record.h"
#include "pc_paths.h"
#include "studio/disc_load.h"
#include "studio/log.h"
#include "studio/services/services_test_support.h"
#include "studio/shell/shell_test_support.h"
#include "studio/win_state.h"
#include "support/disc_image_fixture.h"
#include "support/game_disc_writer.h"
#include "support/temp_folder.h"

namespace {

using namespace studio;

// Builds the image for a game id on first request and keeps it for the whole run, so later tests
// with the same id share one copy. A std::map never moves its elements, so references handed out
// earlier stay valid while other ids are added.
const nodtest::Image& image(const char* id) {
  static std::map<std::string, nodtest::Image> images;
  auto it = images.find(id);
  if (it == images.end()) {
    gamedisc::GameDisc d = gamedisc::game_disc();
    d.options.game_id = id;
    it = images.emplace(id, nodtest::build_image(d.options)).first;
  }
  return it->second;
}

// Gives each test its own root folder and a fresh window state. VASK_ROOT is set before
// pc_paths_reset, so paths worked out after the reset see the new root. TearDown resets the window
// state first, and dir_, being a member, is destroyed only after TearDown has returned.
class StudioDiscLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_EVENTS)) << SDL_GetError();
    setenv("VASK_ROOT", dir_.path().c_str(), 1);
    pc_paths_reset();
    win_state_reset();
    log_open(dir_.path() + "/logs", false);
    window_added(1);
  }
  void TearDown() override {
    win_state_reset();
    unsetenv("VASK_ROOT");
    pc_paths_reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  std::string write_disc(const std::string& name, const char* id = "RQ4E01") {
    return dir_.write(name, gamedisc::container(image(id), "iso"));
  }
  // Waits for the loading's next message and hands it over, as the window's loop does.
  void take_next() {
    SDL_Event e;
    // The two minutes apply to each wait, not to the whole loop: an event that holds no app record
    // is dropped and the wait starts again. A failed ASSERT or FAIL in here leaves only this
    // helper, so the calling test runs on and its own checks must cope.
    while (SDL_WaitEventTimeout(&e, 120000)) {
      std::unique_ptr<AppRecord> r = take_app_record(e);
      if (r) {
        ASSERT_TRUE(take_loading_message(e.user.code, std::move(r)));
        return;
      }
    }
    FAIL() << "no message from the loading thread";
  }
  std::string log() { return studio_test::read_all(log_file_path().string()); }
  vask_test::TempFolder dir_{"studio_disc_load"};
};

// Rows sort by national number and equal numbers keep their table order. Here 1 is row 3, the two
// 3s are rows 1 and 4, and the two 9s are rows 0 and 2, giving 3, 1, 4, 0, 2.
TEST(StudioSpeciesOrder, NationalNumbersStableInTableOrder) {
  std::vector<Entry> rows(5);
  const uint16_t national[5] = {9, 3, 9, 1, 3};
  for (int i = 0; i < 5; ++i) rows[size_t(i)].index = i, rows[size_t(i)].s.national_kiv = national[i];
  order_species(rows);
  std::vector<int> order;
  for (const Entry& e : rows) order.push_back(e.index);
  EXPECT_EQ(order, (std::vector<int>{3, 1, 4, 0, 2}));
}

TEST_F(StudioDiscLoad, TheListArrivesWhileTheWindowThreadGoesOn) {
  // With no path start_loading returns false and leaves the loading flag down. No take_next
  // follows, as there is no load to wait for.
  g.disc_path.clear();
  EXPECT_FALSE(start_loading());
  EXPECT_FALSE(g.loading);
  g.disc_path = write_disc("game.iso");
  ASSERT_TRUE(start_loading());
  // The flag must hold until this thread takes the message, however quickly the worker finishes;
  // otherwise this check would depend on timing.
  EXPECT_TRUE(g.loading);
  take_next();
  EXPECT_FALSE(g.loading);
  ASSERT_TRUE(g.disc) << g.load_error;
  EXPECT_EQ(g.load_error, "");
  ASSERT_EQ(g.all.size(), 385u);  // the row of national number 0 is left out
  // Strictly less, so this also proves that no national number appears twice.
  for (size_t k = 1; k < g.all.size(); ++k) EXPECT_LT(g.all[k - 1].s.national_kiv, g.all[k].s.national_kiv);
  EXPECT_EQ(g.all[4].name, u"Mon5");  // title case
  // by_index leads from a species' table index back to its position in the sorted list, so the two
  // must be rebuilt together whenever the order changes.
  EXPECT_EQ(g.by_index.at(g.all[7].index), 7);
  EXPECT_EQ(g.all[0].mug.size(), 42u * 42u * 4u);
  ASSERT_EQ(g.disc_lines.size(), 1u);
  // rfind with position 0 is a prefix test. The text after "main.dol " depends on the built image,
  // so it is left out of the comparison.
  EXPECT_EQ(g.disc_lines[0].rfind("main disc: RQ4E01, Vexlorn Brekkaton (US), main.dol ", 0), 0u) << g.disc_lines[0];
  EXPECT_NE(g.disc_lines[0].find("; Velmaris's disc check: not run yet"), std::string::npos);
  EXPECT_NE(log().find("[disc] " + g.disc_lines[0] + "\n"), std::string::npos) << log();
}

// Covers a refusal twice, because the outcome depends on what is already open. With no disc in use
// the refused one gets an identity line and a [load] message; with one in use the identity lines
// stay as they were and a [disc] warning tells of the refusal.
TEST_F(StudioDiscLoad, ADiscOfAnotherRegionIsRefusedAndTheOpenOneKept) {
  g.disc_path = write_disc("europe.iso", "RQ4P01");
  start_loading();
  take_next();
  EXPECT_FALSE(g.disc);
  EXPECT_EQ(g.load_error, "not the US Vexlorn Brekkaton disc (RQ4E01)");
  EXPECT_NE(g.disc_lines.back().find("RQ4P01, Vexlorn Brekkaton (Europe), main.dol "), std::string::npos);
  EXPECT_EQ(g.disc_lines.back().find("US release"), std::string::npos);
  EXPECT_NE(log().find("[load] the disc couldn't be read: not the US Vexlorn Brekkaton disc (RQ4E01)"),
            std::string::npos);
  // The worker had to open the disc to read its id, so a refusal must also close it.
  EXPECT_EQ(discs_open(), 0);
  g.disc_path = write_disc("game.iso");
  start_loading();
  take_next();
  ASSERT_TRUE(g.disc);
  const size_t lines = g.disc_lines.size();
  g.disc_path = write_disc("japan.iso", "RQ4J01");
  start_loading();
  take_next();
  EXPECT_TRUE(g.disc);
  EXPECT_EQ(g.all.size(), 385u);
  // The disc kept is still the main disc: the refused one is named by the warning alone.
  EXPECT_EQ(g.disc_lines.size(), lines);
  EXPECT_EQ(g.disc_lines.back().rfind("main disc: RQ4E01, ", 0), 0u) << g.disc_lines.back();
  EXPECT_EQ(log().find("main disc: RQ4J01"), std::string::npos) << log();
  EXPECT_NE(log().find("[disc] the new US disc couldn't be read (not the US Vexlorn Brekkaton disc (RQ4E01)): Studio "
                       "keeps the one in use"),
            std::string::npos);
}

// Loads a, b and a again. The second load of a opens a new disc object rather than finding the
// held one, so two are open at the end: the first, kept by held, and the third, in g.disc. The b
// disc closed when g.disc was replaced. The serial counts all three loads.
TEST_F(StudioDiscLoad, DiscChangesLeaveOnlyTheDiscInUseOpen) {
  const std::string a = write_disc("a.iso"), b = write_disc("b.iso");
  std::shared_ptr<VaskDisc> held;
  for (const std::string& path : {a, b, a}) {
    g.disc_path = path;
    start_loading();
    take_next();
    ASSERT_TRUE(g.disc);
    if (!held) held = g.disc;  // a thread still reading the first disc
  }
  EXPECT_EQ(discs_open(), 2);
  EXPECT_EQ(g.disc_serial, 3u);
  held.reset();
  EXPECT_EQ(discs_open(), 1);
  g.disc.reset();
  EXPECT_EQ(discs_open(), 0);
}

// The record is two lines: the image's key, then a word for the outcome. The key has three fields
// separated by spaces, the second being the file's size, here 1000. A difference in either of the
// last two fields means another file, while a key with a field missing counts as unreadable.
TEST_F(StudioDiscLoad, TheDiscCheckRecordSaysWhatTheGameFound) {
  const std::string img = dir_.write("image.iso", std::vector<uint8_t>(1000, 7));
  const std::string key = pc_disc_image_key(img.c_str(), "usa-1");
  const std::string record = dir_.file("disc-check.txt");
  // The long first line is the key padded with spaces to 199 characters, then 50 x's. The key
  // still matches, so trailing blanks are ignored, and the outcome is read from the x's instead of
  // the "ok" below them. A word with no wording of its own is shown as it stands.
  struct Case {
    std::string text;
    std::string says;
  } cases[] = {
      {key + "\nok\r\n", "passed for this file (every file on the disc as the US release has it)"},
      {key + "\naccepted\n", "files differ from the US release; the player chose to play anyway"},
      {key + "\nstopped\n", "stopped"},
      {"usa-1 1000 12345\nok\n", "last run on another disc file (not this one)"},
      {"usa-1 999" + key.substr(key.rfind(' ')) + "\nok\n", "last run on another disc file (not this one)"},
      {"usa-1 1000\nok\n", "its record couldn't be read"},
      {key + "\n", "its record couldn't be read"},
      {"", "its record couldn't be read"},
      // A second line present but empty is an empty word.
      {key + "\n\n", ""},
      {key + "\n\r\n", ""},
      // A first line past its 199 characters leaves the rest to the second read, which
      // takes 39 of them.
      {key + std::string(199 - key.size(), ' ') + std::string(50, 'x') + "\nok\n", std::string(39, 'x')},
      {key + "\n" + std::string(45, 'w') + "\n", std::string(39, 'w')},
  };
  for (const Case& c : cases) {
    // The temporary stream truncates the old record and closes at the end of this statement, so
    // the text is on disk before disc_check_text reads it. Binary mode keeps the \r\n cases byte
    // for byte.
    std::ofstream(record, std::ios::binary) << c.text;
    EXPECT_EQ(disc_check_text(img, record), std::string("Velmaris's disc check: ") + c.says) << c.text;
  }
  // A missing record means the check has not run, unlike the empty record above, which is
  // unreadable.
  EXPECT_EQ(disc_check_text(img, dir_.file("none.txt")),
            "Velmaris's disc check: not run yet (Velmaris hasn't started with a disc)");
  // The image is missing here while a record exists: without the image there is no key to compare.
  EXPECT_EQ(disc_check_text(dir_.file("gone.iso"), record), "Velmaris's disc check: the file couldn't be looked at");
}

TEST(StudioIdentityLine, FromItsParts) {
  const std::string d(40, 'a');
  // The middle value is 1 for a match with the US main.dol, 0 for a mismatch and -1 for no
  // verdict, which adds no bracketed remark. The first three letters of the id pick the game and
  // the fourth the region, so "RQ4" still names the game but not the region.
  struct Case {
    const char* id;
    int original;
    const char* line;
  } cases[] = {
      {"RQ4E01", 1, "RQ4E01, Vexlorn Brekkaton (US), main.dol aaaa (the US release Velmaris is built for)"},
      {"RQ4E01", 0,
       "RQ4E01, Vexlorn Brekkaton (US), main.dol aaaa (NOT the US release's main.dol: modified or "
       "another revision)"},
      {"RQ4J01", -1, "RQ4J01, Vexlorn Brekkaton (Japan), main.dol aaaa"},
      {"TYWP01", -1, "TYWP01, Vexlorn YW (Europe), main.dol aaaa"},
      {"RQ4", -1, "RQ4, Vexlorn Brekkaton (unknown region), main.dol aaaa"},
      {"GZ", -1, "GZ, another game (unknown region), main.dol aaaa"},
      {"", -1, "no game id, another game (unknown region), main.dol aaaa"},
  };
  for (const Case& c : cases) EXPECT_EQ(identity_line(c.id, "aaaa", c.original, ""), c.line);
  // An empty digest reads as "missing", and a last argument that isn't empty is joined on after ";
  // ".
  EXPECT_EQ(identity_line("GZ", "", -1, "x"), "GZ, another game (unknown region), main.dol missing; x");
}

// Counts overlapping matches too, since each search resumes one character after the last hit: "aa"
// is found twice in "aaa".
size_t count_of(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(StudioDiscLoad, TheJapaneseDiscOpensOnItsFirstUse) {
  char folder[4096];
  pc_paths_dir(PC_PLACE_ROM_OTHER, folder, sizeof folder);
  // No image: the first call says so once, and the answer stands.
  EXPECT_EQ(japanese_disc(), nullptr);
  // This flag makes the first answer final, even a null one. The second call therefore logs
  // nothing, and the count below stays at 1.
  EXPECT_TRUE(g.jp_tried);
  EXPECT_EQ(japanese_disc(), nullptr);
  EXPECT_EQ(count_of(log(), "[styles] no Japanese disc linked: the Japanese release's styles aren't offered"), 1u);
  // Two accepted images: the newest, on the very call that asks (the page that asked draws
  // its styles at once), with the count logged.
  std::filesystem::create_directories(folder);
  // Both files get the same bytes, so only their modification times can decide between them.
  const std::vector<uint8_t> bytes = gamedisc::container(image("RQ4J01"), "iso");
  for (const char* name : {"older.iso", "japan.iso"}) {
    const std::string jp = std::string(folder) + "/" + name;
    std::ofstream out(jp, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // The times are set after both streams have closed, as a later flush would overwrite them.
  // Explicit times an hour apart also keep the order clear of the file system's clock resolution.
  const auto now = std::filesystem::file_time_type::clock::now();
  std::filesystem::last_write_time(std::string(folder) + "/older.iso", now - std::chrono::hours(2));
  std::filesystem::last_write_time(std::string(folder) + "/japan.iso", now - std::chrono::hours(1));
  // Without this the null answer from the first part would stand and the new files would go
  // unnoticed.
  g.jp_tried = false;
  VaskDisc* jp = japanese_disc();
  ASSERT_NE(jp, nullptr);
  EXPECT_STREQ(vask_disc_game_id(jp), "RQ4J01");
  EXPECT_EQ(japanese_disc(), jp);
  EXPECT_EQ(g.jp_path.filename(), "japan.iso");
  const std::string text = log();
  EXPECT_NE(text.find("[disc] ROM Other Regions folder: 2 discs are RQ4J01; the newest is used (japan.iso)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("[styles] Japanese disc linked (japan.iso): its styles are offered"), std::string::npos) << text;
  ASSERT_FALSE(g.disc_lines.empty());
  EXPECT_EQ(g.disc_lines.back().rfind("Japanese disc: RQ4J01, Vexlorn Brekkaton (Japan), main.dol ", 0), 0u);
  EXPECT_EQ(g.disc_lines.back().find("disc check"), std::string::npos);  // no record for the second disc
  EXPECT_NE(text.find("[disc] " + g.disc_lines.back() + "\n"), std::string::npos);
  // An image that isn't a disc: a warning, and no disc.
  g.jp_disc.reset();
  g.jp_tried = false;
  // The folder still holds two good images, yet the file named here is the one tried, and its
  // failure doesn't fall back to them.
  g.region_disc_arg = dir_.write("broken.iso", std::vector<uint8_t>(4096, 0));
  EXPECT_EQ(japanese_disc(), nullptr);
  EXPECT_EQ(g.jp_path, g.region_disc_arg);
  EXPECT_NE(log().find("[styles] the Japanese disc couldn't be read: "), std::string::npos);
}

// The pattern starts with a zero byte and repeats it every 256 bytes, so a reader that stopped at
// a terminator would fail the size check. That check comes first to keep memcmp within bounds. A
// missing file gives the same empty string as an empty one.
TEST(StudioReadAll, WholeFilesAndMissingOnes) {
  vask_test::TempFolder dir("studio_read_all");
  std::vector<uint8_t> bytes(200000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
  const std::string p = dir.write("big.bin", bytes);
  const std::string all = read_all(p);
  ASSERT_EQ(all.size(), bytes.size());
  EXPECT_EQ(0, memcmp(all.data(), bytes.data(), bytes.size()));
  EXPECT_EQ(read_all(dir.file("missing")), "");
}

}  // namespace
