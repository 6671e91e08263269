// The last session put back into a window: tab lines with and without a usable history,
// dropped tabs, the clamps and defaults of every key, numbers that do not fit an int, the
// window's tab limit, and a written session read back to the same tabs.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "studio/ini.h"
#include "studio/log.h"
#include "studio/services/services_test_support.h"
#include "studio/session.h"
#include "studio/session_restore.h"
#include "studio/tabs.h"
#include "studio/win_state.h"
#include "support/temp_folder.h"

namespace {

using namespace studio;

class StudioSessionRestore : public ::testing::Test {
 protected:
  void SetUp() override {
    win_state_reset();
    log_open(dir_.path() + "/logs", false);
    window_added(4);
    species({1, 4, 7, 25, 30});
  }
  void TearDown() override { win_state_reset(); }
  void species(const std::vector<int>& numbers) {
    g.all.clear();
    g.by_index.clear();
    for (int number : numbers) {
      Entry e;
      e.index = number;
      g.all.push_back(e);
      g.by_index[number] = int(g.all.size()) - 1;
    }
  }
  // The tabs as the file numbers them: each tab's page and history by species number.
  std::vector<int> stored(const std::vector<int>& pages) {
    std::vector<int> out;
    for (int p : pages) out.push_back(page_number(p));
    return out;
  }
  std::string log() {
    log_flush();
    return studio_test::read_all(log_file_path().string());
  }
  vask_test::TempFolder dir_{"studio_session_restore"};
};

TEST_F(StudioSessionRestore, OneTabLine) {
  struct Case {
    const char* what;
    std::vector<int> known;
    const char* line;
    bool restored;
    int page;  // by number
    std::vector<int> hist;
    int pos;
  };
  const Case cases[] = {
      {"whole", {1, 7, 25, 30}, "25|1,7,25,30|2", true, 25, {1, 7, 25, 30}, 2},
      {"7 unknown shifts the position off the page", {1, 25, 30}, "25|1,7,25,30|2", true, 25, {25}, 0},
      {"an editor alone", {1}, "-12", true, -12, {-12}, 0},
      {"no page", {1}, "-5|-5|0", false, 0, {}, 0},
      {"a species the disc lacks", {1}, "26|26|0", false, 0, {}, 0},
      {"position past the end", {1, 25}, "25|1,25|2", true, 25, {25}, 0},
      {"negative position", {1, 25}, "25|1,25|-1", true, 25, {25}, 0},
      {"no second bar", {1, 25}, "25|1,25", true, 25, {25}, 0},
      {"page beyond int", {1, 25}, "99999999999|25|0", false, 0, {}, 0},
      {"history number beyond int", {1, 25}, "25|1,-99999999999,25|2", false, 0, {}, 0},
      {"position beyond int", {1, 25}, "25|1,25|4294967297", false, 0, {}, 0},
      {"home with spaces", {1}, " -1 | -2 , -1 | 1", true, -1, {-2, -1}, 1},
  };
  for (const Case& c : cases) {
    win_state_reset();
    log_open(dir_.path() + "/logs", false);
    window_added(4);
    species(c.known);
    g.session = {{"tab0", c.line}};
    EXPECT_EQ(restore_session(), c.restored) << c.what;
    EXPECT_TRUE(g.session.empty()) << c.what;
    if (!c.restored) {
      EXPECT_TRUE(g.page_tabs.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(g.page_tabs.size(), 1u) << c.what;
    EXPECT_EQ(page_number(g.page_tabs[0]), c.page) << c.what;
    EXPECT_EQ(stored(g.tab_hist[0]), c.hist) << c.what;
    EXPECT_EQ(g.tab_pos[0], c.pos) << c.what;
    EXPECT_EQ(g.cur_tab, 0) << c.what;
  }
}

TEST_F(StudioSessionRestore, DroppedTabsKeepTheOthersInOrderAndTab0MustBeThere) {
  g.session = {{"tab1", "1"}, {"tab2", "4"}};
  EXPECT_FALSE(restore_session());
  EXPECT_TRUE(g.page_tabs.empty());
  EXPECT_FALSE(restore_session());  // the keys are gone

  g.session = {{"tab0", "-5"}, {"tab1", "4"}, {"tab2", "-99|x|0"}, {"tab3", "-2"}, {"tab5", "1"}, {"current_tab", "9"}};
  ASSERT_TRUE(restore_session());
  EXPECT_EQ(stored(g.page_tabs), (std::vector<int>{4, -2}));
  EXPECT_EQ(g.cur_tab, 1);  // 9 clamped to the tabs there are
  EXPECT_NE(log().find("[session] restored: 2 tabs, the shown one 1"), std::string::npos);
}

TEST_F(StudioSessionRestore, ThePageStateWithItsClampsAndDefaults) {
  struct Case {
    IniMap keys;
    int tab, learn_group, anim_sel, an_stage, learn_move, turn, parts, ov_stage, settings_pane;
    bool arena, plain, shiny;
    float pscroll;
  };
  const Case cases[] = {
      {{}, 3, 0, -1, 0, 0, 2, 0, 0, 0, false, false, false, 0},
      {{{"page", "looks"},
        {"learn_group", "7"},
        {"anim_sel", "5"},
        {"animations_stage", "-4"},
        {"learn_move", "88"},
        {"turn", "0"},
        {"parts", "9"},
        {"stage", "arena"},
        {"overview_stage", "plain"},
        {"shiny", "yes"},
        {"settings_pane", "-3"},
        {"page_scroll", "120"}},
       2,
       2,
       5,
       0,
       88,
       2,
       2,
       1,
       0,
       true,
       true,
       true,
       120},
      {{{"page", "Moves"},
        {"turn", "1"},
        {"stage", "plain"},
        {"overview_stage", "arena"},
        {"shiny", "no"},
        {"page_scroll", "-40"},
        {"settings_pane", "2"}},
       3,
       0,
       -1,
       0,
       0,
       1,
       0,
       2,
       2,
       false,
       true,
       false,
       0},
      // Numbers that do not fit an int read as their key's default.
      {{{"learn_group", "99999999999"},
        {"anim_sel", "-99999999999"},
        {"learn_move", "2147483648"},
        {"turn", "4294967297"},
        {"page_scroll", "99999999999"},
        {"settings_pane", "2147483647"}},
       3,
       0,
       -1,
       0,
       0,
       2,
       0,
       0,
       INT_MAX,
       false,
       false,
       false,
       0},
  };
  for (const Case& c : cases) {
    win_state_reset();
    log_open(dir_.path() + "/logs", false);
    window_added(4);
    species({1, 4, 7, 25, 30});
    g.tab = 3;  // an unknown or missing page name leaves it
    g.session = c.keys;
    g.session["tab0"] = "25";
    ASSERT_TRUE(restore_session());
    EXPECT_EQ(g.tab, c.tab);
    EXPECT_EQ(g.learn_group, c.learn_group);
    EXPECT_EQ(g.anim_sel, c.anim_sel);
    EXPECT_EQ(g.anim_for, -2);
    EXPECT_EQ(g.an_stage, c.an_stage);
    EXPECT_EQ(g.learn_move, c.learn_move);
    EXPECT_EQ(g.turn, c.turn);
    EXPECT_EQ(g.parts, c.parts);
    EXPECT_EQ(g.ov_stage, c.ov_stage);
    EXPECT_EQ(g.settings_pane, c.settings_pane);
    EXPECT_EQ(g.arena, c.arena);
    EXPECT_EQ(g.plain, c.plain);
    EXPECT_EQ(g.shiny, c.shiny);
    EXPECT_EQ(g.pscroll, c.pscroll);
  }
}

TEST_F(StudioSessionRestore, StylesAndPlaces) {
  g.style_of = {{30, 1}};
  g.session = {{"tab0", "-1"},
               {"styles", "1:2,4:0,x,7:,:3,25:99999999999, 30: 3,4 :1"},
               {"place_move", "-12,40"},
               {"place_item", "-12,40"},
               {"place_vexlorn", "25,-8"},
               {"place_trainer", "-2,5"},
               {"place_type", "x"},
               {"place_people", "-14"},
               {"place_battle", "25,3"},
               {"place_ability", "-16, 12.5"}};
  ASSERT_TRUE(restore_session());
  EXPECT_EQ(g.style_of, (std::map<int, int>{{1, 2}, {30, 3}}));
  EXPECT_EQ(g.places[1].page, INT_MIN);
  EXPECT_EQ(g.places[2].page, -12);
  EXPECT_EQ(g.places[2].scroll, 40);
  EXPECT_EQ(g.places[0].page, g.by_index.at(25));
  EXPECT_EQ(g.places[0].scroll, 0);
  EXPECT_EQ(g.last_mon, g.by_index.at(25));
  EXPECT_EQ(g.places[3].page, INT_MIN);
  EXPECT_EQ(g.places[5].page, INT_MIN);
  EXPECT_EQ(g.places[4].page, -14);
  EXPECT_EQ(g.places[4].scroll, 0);
  EXPECT_EQ(g.places[7].page, INT_MIN);  // a species is only the species editor's place
  EXPECT_EQ(g.places[6].page, -16);
  EXPECT_EQ(g.places[6].scroll, 12.5f);
}

// Tab lines are read from tab0 to tab199: a session of more tabs comes back with its first
// 200, each of them a tab that takes its clicks.
TEST_F(StudioSessionRestore, AWindowTakesBackItsFirstTwoHundredTabs) {
  for (int t = 0; t < 250; ++t) g.session["tab" + std::to_string(t)] = t % 2 ? "7" : "-1";
  g.session["current_tab"] = "220";
  ASSERT_TRUE(restore_session());
  ASSERT_EQ(g.page_tabs.size(), 200u);
  EXPECT_EQ(g.page_tabs[150], -1);
  EXPECT_EQ(g.page_tabs[199], g.by_index.at(7));
  EXPECT_EQ(g.cur_tab, 199);
  EXPECT_NE(log().find("[session] restored: 200 tabs, the shown one 199"), std::string::npos);
  for (int t : {0, 99, 100, 150, 199}) {
    EXPECT_EQ(hit_tab(tab_hit(t)), t);
    EXPECT_EQ(hit_tab_close(tab_close_hit(t)), t);
  }
}

TEST_F(StudioSessionRestore, AWrittenSessionComesBackTheSame) {
  g.page_tabs = {g.by_index.at(25), -13, kHome};
  g.tab_hist = {{g.by_index.at(1), g.by_index.at(7), g.by_index.at(25), g.by_index.at(30)}, {kHome, -13}, {kHome}};
  g.tab_pos = {2, 1, 0};
  g.cur_tab = 1;
  g.tab = 4;
  g.turn = 1;
  g.style_of = {{7, 1}};
  g.places[3] = {-13, 52};
  const std::vector<int> tabs = g.page_tabs;
  const std::vector<std::vector<int>> hist = g.tab_hist;
  const std::vector<int> pos = g.tab_pos;
  const IniMap keys = parse_ini(session_text());
  win_state_reset();
  log_open(dir_.path() + "/logs", false);
  window_added(4);
  species({1, 4, 7, 25, 30});
  g.session = keys;
  ASSERT_TRUE(restore_session());
  EXPECT_EQ(g.page_tabs, tabs);
  EXPECT_EQ(g.tab_hist, hist);
  EXPECT_EQ(g.tab_pos, pos);
  EXPECT_EQ(g.cur_tab, 1);
  EXPECT_EQ(g.tab, 4);
  EXPECT_EQ(g.turn, 1);
  EXPECT_EQ(g.style_of, (std::map<int, int>{{7, 1}}));
  EXPECT_EQ(g.places[3].page, -13);
  EXPECT_EQ(g.places[3].scroll, 52);
}

}  // namespace
