// studio-session.ini: its exact lines, the saved part of long histories, the conditions
// that write nothing, the atomic replacement and the checked number reading.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "studio/log.h"
#include "studio/services/services_test_support.h"
#include "studio/session.h"
#include "studio/win_state.h"
#include "support/refuse_writes.h"
#include "studio/shell/shell_test_support.h"
#include "support/temp_folder.h"

namespace {

using namespace studio;
using studio_test::read_all;

// The session needs only to know that a disc is open: a handle that is never read.
std::shared_ptr<VaskDisc> open_disc() {
  // The static gives the handle a non-null address that outlives every test, and the empty deleter
  // means that dropping the handle frees nothing. Each call returns a new owner of the same
  // address, so a test may reset g.disc and open it again.
  static int token;
  return std::shared_ptr<VaskDisc>(reinterpret_cast<VaskDisc*>(&token), [](VaskDisc*) {});
}

class StudioSession : public ::testing::Test {
 protected:
  // Logs and settings both go under the temp folder, so a save never touches a real session. The
  // shared state is cleared first because everything after it fills that state in again.
  void SetUp() override {
    win_state_reset();
    log_open(dir_.path() + "/logs", false);
    g.settings_dir = dir_.path() + "/settings";
    g.disc = open_disc();
    // Rows 0, 1 and 2 carry the numbers 1, 4 and 25. Tabs, histories and places hold rows while
    // the file holds numbers, so the gaps show whether a row was translated.
    g.all = {studio_test::entry(1, u"A"), studio_test::entry(4, u"B"), studio_test::entry(25, u"C")};
    window_added(3);
  }
  void TearDown() override { win_state_reset(); }
  std::string log() { return read_all(log_file_path().string()); }
  vask_test::TempFolder dir_{"studio_session"};
};

TEST_F(StudioSession, TheLinesOfOneWindow) {
  g.normal[0] = 10, g.normal[1] = 20, g.normal[2] = 810, g.normal[3] = 620;
  g.restore_maximized = true;
  // Row 2 is written as 25 and -1 stays as it is. Row 9 is past the three entries, so it becomes
  // -1 both as a page and in its history. The history -1, 0, 2 comes out as -1,1,25, and an empty
  // one leaves nothing between its bars.
  g.page_tabs = {2, -1, 9};
  g.tab_hist = {{-1, 0, 2}, {}, {9}};
  g.tab_pos = {2, 0, 0};
  g.cur_tab = 0;
  // No page has the number 7, so the text falls back to overview.
  g.tab = 7;
  // Scrolls are rounded to whole numbers: 12.6 gives 13, and 40.4 below gives 40.
  g.pscroll = 12.6f;
  g.arena = true;
  g.ov_stage = 1;
  // Styles are keyed by species number, not by row. The zero style of 4 is left out, and the rest
  // come in rising order.
  g.style_of = {{25, 2}, {4, 0}, {1, 1}};
  g.places[1].page = -11;
  g.places[1].scroll = 40.4f;
  g.places[0].page = 1;
  EXPECT_EQ(session_text(),
            "# Velmaris Studio's last session: where you were when the window closed (rewritten on every close;\n"
            "# delete this file to start fresh). Vexlorn by National Kiv number; -1 Home, -2 Settings,\n"
            "# -11 .. -17 the Move, Item, Trainer, People, Type, Ability and Battle editors\n"
            "window = 10,20,810,620\n"
            "maximized = yes\n"
            "# each tab: its page | its Back / Forward history | where it is in that history\n"
            "tab0 = 25|-1,1,25|2\n"
            "tab1 = -1||0\n"
            "tab2 = -1|-1|0\n"
            "current_tab = 0\n"
            "page = overview\n"
            "form = 0\n"
            "page_scroll = 13\n"
            "learn_group = 0\n"
            "learn_move = 0\n"
            "turn = 2\n"
            "parts = 0\n"
            "anim_sel = -1\n"
            "animations_stage = 0\n"
            "stage = arena\n"
            "overview_stage = plain\n"
            "shiny = no\n"
            "settings_pane = 0\n"
            "styles = 1:1,25:2\n"
            "# each editor's last place (its rail icon goes back there): page, scroll\n"
            "place_vexlorn = 4,0\n"
            "place_move = -11,40\n");
}

TEST_F(StudioSession, LongHistoriesKeepAHundredAroundThePosition) {
  // The kept part starts at the position, or earlier when fewer than a hundred entries follow it.
  // At 150 of 200 it starts at 100, so the position becomes 150 - 100 = 50; at 20 it starts at 20
  // and the position becomes 0.
  struct Case {
    int n, at;
    int first, count, pos;
  } cases[] = {{200, 150, 100, 100, 50}, {200, 20, 20, 100, 0}, {100, 70, 0, 100, 70}, {200, 0, 0, 100, 0}};
  // Every history entry needs a real row, or it would be saved as -1.
  g.all.clear();
  for (int i = 0; i < 200; ++i) g.all.push_back(studio_test::entry(1000 + i, u"S"));
  for (const Case& c : cases) {
    std::vector<int> h;
    for (int i = 0; i < c.n; ++i) h.push_back(i);
    g.page_tabs = {0};
    g.tab_hist = {h};
    g.tab_pos = {c.at};
    std::string want = "tab0 = 1000|";
    for (int i = c.first; i < c.first + c.count; ++i) want += (i > c.first ? "," : "") + std::to_string(1000 + i);
    want += "|" + std::to_string(c.pos) + "\n";
    EXPECT_NE(session_text().find(want), std::string::npos) << c.n << " at " << c.at;
  }
}

TEST_F(StudioSession, SavedAtomicallyAndOnlyWhenItMayBe) {
  g.page_tabs = {-1};
  g.tab_hist = {{-1}};
  g.tab_pos = {0};
  g.cur_tab = 0;
  save_session();
  const std::string file = session_ini().string();
  EXPECT_EQ(read_all(file), session_text());
  EXPECT_NE(log().find("[session] saved: 1 tabs, the shown one 0"), std::string::npos) << log();
  // A screenshot run, or one with a species named, leaves the file; a given path still gets it.
  const std::string before = read_all(file);
  // Changes the text a save would write; with the old value an unwanted save would leave the same
  // bytes and go unnoticed.
  g.cur_tab = -1;
  g.screenshot = "/tmp/shot.png";
  save_session();
  EXPECT_EQ(read_all(file), before);
  save_session(dir_.file("report-part.tmp"));
  EXPECT_NE(read_all(dir_.file("report-part.tmp")).find("current_tab = -1\n"), std::string::npos);
  g.screenshot.clear();
  g.select_given = true;
  save_session();
  EXPECT_EQ(read_all(file), before);
  g.select_given = false;
  g.disc.reset();
  save_session();
  EXPECT_EQ(read_all(file), before);
  // The disc has to be back, or the save would stop for want of it and never reach the refusing
  // folder.
  g.disc = open_disc();
  // A folder that refuses the new file: the old session stays, and nothing is said.
  {
    vask_test::RefuseWrites refuse(g.settings_dir.string());
    if (!refuse.held()) GTEST_SKIP() << "the folder can't be made to refuse writes here";
    save_session();
  }
  EXPECT_EQ(read_all(file), before);
  EXPECT_EQ(log().find("studio-session.ini couldn't"), std::string::npos) << log();
  // No save since the shown tab became -1 may log this line, and that includes the one to a given
  // path.
  EXPECT_EQ(log().find("[session] saved: 1 tabs, the shown one -1"), std::string::npos) << log();
}

// Reading stops at the first character that is no digit, so -3x gives -3. A value with no digits
// gives 0, not the default; the default is for a missing key or a number that doesn't fit an int,
// such as 2147483648, one above the largest.
TEST(StudioSessionNum, NumbersOutsideTheIntRangeGiveTheDefault) {
  const IniMap m = parse_ini("a = 12\nb = -3x\nc = x\nd = 2147483648\ne = -99999999999\nf = 2147483647\n");
  EXPECT_EQ(session_num(m, "a", 7), 12);
  EXPECT_EQ(session_num(m, "b", 7), -3);
  EXPECT_EQ(session_num(m, "c", 7), 0);
  EXPECT_EQ(session_num(m, "d", 7), 7);
  EXPECT_EQ(session_num(m, "e", 7), 7);
  EXPECT_EQ(session_num(m, "f", 7), INT_MAX);
  EXPECT_EQ(session_num(m, "missing", 7), 7);
}

}  // namespace
