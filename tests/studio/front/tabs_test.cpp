// Tabs with their histories on a window's state: opening pages, Back and Forward, the
// window's tab limit, lifting tabs out and putting them back, the press selection and the
// close of a tab. A species list without a disc: pages change, nothing is loaded.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "studio/log.h"
#include "studio/services/services_test_support.h"
#include "studio/tabs.h"
#include "studio/win_state.h"
#include "support/temp_folder.h"

namespace {

using namespace studio;

// The window's tab model holds together: parallel lists, positions inside their histories
// naming the tab's page, and a current tab exactly when there are tabs.
void expect_tab_model_whole() {
  ASSERT_EQ(g.tab_hist.size(), g.page_tabs.size());
  ASSERT_EQ(g.tab_pos.size(), g.page_tabs.size());
  for (size_t t = 0; t < g.page_tabs.size(); ++t) {
    ASSERT_GE(g.tab_pos[t], 0);
    ASSERT_LT(size_t(g.tab_pos[t]), g.tab_hist[t].size());
    EXPECT_EQ(g.tab_hist[t][size_t(g.tab_pos[t])], g.page_tabs[t]);
  }
  EXPECT_EQ(g.cur_tab < 0, g.page_tabs.empty());
  if (!g.page_tabs.empty()) EXPECT_LT(size_t(g.cur_tab), g.page_tabs.size());
}

class StudioTabs : public ::testing::Test {
 protected:
  void SetUp() override {
    win_state_reset();
    log_open(dir_.path() + "/logs", false);
    window_added(7);
    for (int number : {1, 4, 7, 25, 30}) {
      Entry e;
      e.index = number;
      g.all.push_back(e);
      g.by_index[number] = int(g.all.size()) - 1;
    }
  }
  void TearDown() override { win_state_reset(); }
  std::string log() {
    log_flush();
    return studio_test::read_all(log_file_path().string());
  }
  // Tabs showing `pages`, each with its page alone as history; `cur` current.
  void tabs_of(const std::vector<int>& pages, int cur) {
    g.page_tabs = pages;
    g.tab_hist.clear();
    for (int p : pages) g.tab_hist.push_back({p});
    g.tab_pos.assign(pages.size(), 0);
    g.tab_sel.assign(pages.size(), 0);
    g.cur_tab = cur;
  }
  vask_test::TempFolder dir_{"studio_tabs"};
};

TEST_F(StudioTabs, PagesGoIntoTheCurrentTabsHistoryAndANewPageCutsItsForwardPart) {
  open_page(0, false);
  ASSERT_EQ(g.page_tabs, std::vector<int>{0});
  EXPECT_EQ(g.tab_hist[0], std::vector<int>{0});
  EXPECT_EQ(g.cur_tab, 0);
  EXPECT_EQ(g.selected, 0);
  EXPECT_EQ(g.last_mon, 0);
  open_page(0, false);  // the page shown already adds no entry
  EXPECT_EQ(g.tab_hist[0].size(), 1u);
  open_page(1, false);
  open_page(kSettings, false);
  EXPECT_EQ(g.tab_hist[0], (std::vector<int>{0, 1, kSettings}));
  EXPECT_EQ(g.selected, -1);
  EXPECT_FALSE(can_go(1));
  go(1);  // past the end: nothing
  EXPECT_EQ(g.tab_pos[0], 2);
  go(-1);
  go(-1);
  EXPECT_EQ(g.page_tabs[0], 0);
  EXPECT_EQ(g.tab_pos[0], 0);
  EXPECT_EQ(g.tab_hist[0].size(), 3u);  // Back keeps the Forward entries
  EXPECT_TRUE(can_go(1));
  go(-1);  // before the start: nothing
  EXPECT_EQ(g.tab_pos[0], 0);
  open_page(editor_page(3), false);
  EXPECT_EQ(g.tab_hist[0], (std::vector<int>{0, editor_page(3)}));
  EXPECT_EQ(g.editor, 3);
  EXPECT_FALSE(can_go(1));
  open_page(3, true);
  EXPECT_EQ(g.page_tabs, (std::vector<int>{editor_page(3), 3}));
  EXPECT_EQ(g.cur_tab, 1);
  EXPECT_EQ(g.tab_sel, (std::vector<uint8_t>{0, 0}));
  expect_tab_model_whole();
}

TEST_F(StudioTabs, TabListsLeftOutOfStepAreMendedBeforeUse) {
  g.page_tabs = {kHome, 2, kSettings};
  g.tab_hist = {{kHome}, {1, 4}};  // the second names another page, the third is missing
  g.tab_pos = {0, 1};
  g.cur_tab = 7;
  open_page(1, false);
  expect_tab_model_whole();
  EXPECT_EQ(g.cur_tab, 0);
  EXPECT_EQ(g.tab_hist[1], std::vector<int>{2});
  close_tab(2);
  expect_tab_model_whole();
}

TEST_F(StudioTabs, ANumberThatIsNoPageChangesNothing) {
  for (int idx : {5, 99, -3, -10, -18, -2147483647 - 1}) {
    open_page(idx, true);
    open_page(idx, false);
    EXPECT_TRUE(g.page_tabs.empty()) << idx;
    EXPECT_EQ(g.cur_tab, -1) << idx;
  }
  EXPECT_EQ(page_from_number(25), 3);
  EXPECT_EQ(page_from_number(26), kNoPage);
  EXPECT_EQ(page_from_number(-5), kNoPage);
  EXPECT_EQ(page_from_number(-17), -17);
  EXPECT_EQ(page_owner(-13), 3);
  EXPECT_EQ(page_owner(4), 0);
  EXPECT_EQ(page_owner(kHome), -1);
  EXPECT_EQ(cur_page(), kHome);
}

TEST_F(StudioTabs, AFullWindowOpensANewTabsPageInTheCurrentTab) {
  std::vector<int> pages(kMaxTabs, kHome);
  tabs_of(pages, 40);
  open_page(2, true);
  EXPECT_EQ(g.page_tabs.size(), kMaxTabs);
  EXPECT_EQ(g.cur_tab, 40);
  EXPECT_EQ(g.page_tabs[40], 2);
  EXPECT_EQ(g.tab_hist[40], (std::vector<int>{kHome, 2}));
  expect_tab_model_whole();
  EXPECT_NE(log().find("[tabs] a window holds at most 200 tabs: the page opens in the current tab"), std::string::npos);
  // One below the limit a new tab is still made.
  close_tab(0);
  open_page(1, true);
  EXPECT_EQ(g.page_tabs.size(), kMaxTabs);
  EXPECT_EQ(g.cur_tab, int(kMaxTabs) - 1);
}

TEST_F(StudioTabs, TakenTabsLeaveTheRightTabCurrent) {
  struct Case {
    std::vector<int> take;
    int cur;
    int cur_after;
    int page_after;
  };
  // Five tabs on pages 0 .. 4.
  const Case cases[] = {
      {{2, 3}, 2, 2, 4},  // the current and the next: the lowest taken index
      {{3, 4}, 3, 2, 2},  // past the end: the last tab
      {{0, 1}, 3, 1, 3},  // all before the current: the same page stays current
      {{4}, 1, 1, 1},  // after the current: nothing moves
      {{0, 1, 2, 3, 4}, 2, -1, kHome},
  };
  for (const Case& c : cases) {
    tabs_of({0, 1, 2, 3, 4}, c.cur);
    g.tab_hist[c.take[0]] = {kHome, c.take[0]};
    g.tab_pos[c.take[0]] = 1;
    const std::vector<TabRec> recs = take_tabs(c.take, true);
    ASSERT_EQ(recs.size(), c.take.size());
    EXPECT_EQ(recs[0].hist, (std::vector<int>{kHome, c.take[0]}));
    EXPECT_EQ(recs[0].pos, 1);
    EXPECT_EQ(g.cur_tab, c.cur_after) << c.take[0];
    EXPECT_EQ(cur_page(), c.page_after) << c.take[0];
    EXPECT_EQ(g.tab_anchor, -1);
    expect_tab_model_whole();
  }
  // A list that is not ascending, repeats or names no tab takes nothing.
  for (const std::vector<int>& bad : {std::vector<int>{2, 1}, {1, 1}, {5}, {-1}, {}}) {
    tabs_of({0, 1, 2, 3, 4}, 0);
    EXPECT_TRUE(take_tabs(bad, true).empty());
    EXPECT_EQ(g.page_tabs.size(), 5u);
  }
}

TEST_F(StudioTabs, PutTabsKeepTheirHistoriesAndAMovedGroupStaysSelected) {
  tabs_of({0, 1}, 0);
  ASSERT_TRUE(put_tabs({{3, {2, 3, 4}, 1}}, 1));
  EXPECT_EQ(g.page_tabs, (std::vector<int>{0, 3, 1}));
  EXPECT_EQ(g.tab_hist[1], (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(g.cur_tab, 1);
  EXPECT_EQ(g.tab_sel, (std::vector<uint8_t>{0, 0, 0}));
  g.cur_tab = 1;
  go(-1);  // Back works in the tab's new place
  EXPECT_EQ(g.page_tabs[1], 2);
  ASSERT_TRUE(put_tabs({{kHome, {kHome}, 0}, {kSettings, {kSettings}, 0}, {4, {4}, 0}}, 99));
  EXPECT_EQ(g.page_tabs, (std::vector<int>{0, 2, 1, kHome, kSettings, 4}));
  EXPECT_EQ(g.tab_sel, (std::vector<uint8_t>{0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(g.cur_tab, 3);
  // A record whose history does not hold its page keeps the page alone.
  ASSERT_TRUE(put_tabs({{4, {1, 2}, 5}}, 0));
  EXPECT_EQ(g.tab_hist[0], std::vector<int>{4});
  expect_tab_model_whole();
}

TEST_F(StudioTabs, TabsThatWouldPassTheLimitMoveNowhere) {
  tabs_of(std::vector<int>(kMaxTabs - 1, kHome), 0);
  EXPECT_TRUE(tabs_fit(1, "dock"));
  EXPECT_FALSE(tabs_fit(2, "dock"));
  EXPECT_FALSE(put_tabs({{1, {1}, 0}, {2, {2}, 0}}, 0));
  EXPECT_EQ(g.page_tabs.size(), kMaxTabs - 1);
  EXPECT_EQ(g.cur_tab, 0);
  EXPECT_FALSE(put_tabs({}, 0));
  const std::string text = log();
  EXPECT_NE(text.find("[tabs] dock of 2 tab(s) refused: the window has 199 and holds at most 200"), std::string::npos);
  EXPECT_NE(text.find("[tabs] move of 2 tab(s) refused"), std::string::npos);
}

TEST_F(StudioTabs, PressesSelectWithCtrlAndShift) {
  struct Case {
    const char* what;
    std::vector<uint8_t> sel_before;
    int cur, anchor;
    int t;
    bool ctrl, shift;
    std::vector<uint8_t> sel_after;
    int cur_after, anchor_after;
    bool clear_on_up;
  };
  const Case cases[] = {
      {"plain", {0, 1, 0, 1}, 0, 2, 2, false, false, {0, 0, 0, 0}, 2, 2, false},
      {"plain in a group", {0, 1, 0, 1}, 1, 1, 3, false, false, {0, 1, 0, 1}, 3, 3, true},
      {"Ctrl adds", {0, 0, 0, 0}, 0, -1, 2, true, false, {1, 0, 1, 0}, 2, 2, false},
      {"Ctrl on the current with others", {0, 0, 1, 1}, 1, -1, 1, true, false, {0, 0, 1, 1}, 2, 1, false},
      {"Ctrl on the only one", {0, 0, 0, 0}, 1, -1, 1, true, false, {0, 0, 0, 0}, 1, 1, false},
      {"Shift range", {1, 0, 0, 0}, 0, 1, 3, false, true, {0, 1, 1, 1}, 3, 1, false},
      {"Shift without an anchor", {1, 0, 1, 0}, 0, -1, 3, false, true, {0, 0, 0, 0}, 3, 3, false},
  };
  for (const Case& c : cases) {
    tabs_of({0, 1, kHome, kSettings}, c.cur);
    g.tab_sel = c.sel_before;
    g.tab_anchor = c.anchor;
    g_drag = TabDrag();
    tab_press(c.t, c.ctrl, c.shift);
    EXPECT_EQ(g.tab_sel, c.sel_after) << c.what;
    EXPECT_EQ(g.cur_tab, c.cur_after) << c.what;
    EXPECT_EQ(g.tab_anchor, c.anchor_after) << c.what;
    EXPECT_EQ(g_drag.clear_on_up, c.clear_on_up) << c.what;
    expect_tab_model_whole();
  }
  g_drag = TabDrag();
  tab_press(9, false, false);  // no such tab
  EXPECT_EQ(g.cur_tab, 3);
}

TEST_F(StudioTabs, PressingTheShownSpeciesTabKeepsItsScroll) {
  open_page(2, false);
  open_page(kHome, true);
  tab_press(0, false, false);
  g.pscroll = 80;
  g.tab = 3;
  tab_press(0, false, false);
  EXPECT_EQ(g.pscroll, 80);
  tab_press(1, false, false);
  EXPECT_EQ(g.pscroll, 0);
  EXPECT_EQ(g.selected, -1);
}

TEST_F(StudioTabs, ClosingATabKeepsThePageShownAndTheLastGivesHome) {
  tabs_of({0, 1, 2}, 2);
  g.selected = 2;
  close_tab(0);
  EXPECT_EQ(g.page_tabs, (std::vector<int>{1, 2}));
  EXPECT_EQ(g.cur_tab, 1);
  EXPECT_EQ(cur_page(), 2);
  close_tab(5);  // no such tab
  EXPECT_EQ(g.page_tabs.size(), 2u);
  close_tab(1);
  close_tab(0);
  EXPECT_EQ(g.page_tabs, std::vector<int>{kHome});
  EXPECT_EQ(g.cur_tab, 0);
  expect_tab_model_whole();
}

TEST_F(StudioTabs, SelectShownClampsToTheList) {
  select_shown(3);  // no list: nothing
  EXPECT_TRUE(g.page_tabs.empty());
  g.shown = {4, 2, -1};
  select_shown(-5);
  EXPECT_EQ(cur_page(), 4);
  select_shown(1);
  EXPECT_EQ(cur_page(), 2);
  select_shown(9);  // the last row, which is no species
  EXPECT_EQ(cur_page(), 2);
  EXPECT_EQ(g.tab_hist[0], (std::vector<int>{4, 2}));
}

TEST_F(StudioTabs, TheStartsScriptedTabs) {
  struct Case {
    const char* tabs;
    const char* select;
    const char* move;
    std::vector<int> pages;
    std::vector<uint8_t> sel;
  };
  const Case cases[] = {
      {"0,25,-12,x,99,7,-5", "", "", {kHome, 3, -12, 2}, {0, 0, 0, 0}},
      {"25,4,7", "0, 2,9", "", {3, 1, 2}, {1, 0, 1}},
      {"25,4,7,30", "", "2,0>3", {1, 4, 3, 2}, {0, 0, 1, 1}},  // the target clamped to the two left
      {"25,4,7", "", "1,1>0", {3, 1, 2}, {0, 0, 0}},  // a repeated tab: nothing moves
      {"25,4,7", "", "1", {3, 1, 2}, {0, 0, 0}},  // no target: nothing moves
  };
  for (const Case& c : cases) {
    win_state_reset();
    log_open(dir_.path() + "/logs", false);
    window_added(7);
    for (int number : {1, 4, 7, 25, 30}) {
      Entry e;
      e.index = number;
      g.all.push_back(e);
      g.by_index[number] = int(g.all.size()) - 1;
    }
    open_start_tabs(c.tabs, c.select, c.move);
    EXPECT_EQ(g.page_tabs, c.pages) << c.tabs << " " << c.move;
    EXPECT_EQ(g.tab_sel, c.sel) << c.tabs << " " << c.move;
    expect_tab_model_whole();
  }
}

}  // namespace
