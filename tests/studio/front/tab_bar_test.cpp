// The tab bar through the recording canvas: the tabs' widths and click areas, the strip
// scrolling with its arrows and list button, the current tab followed only when it changes,
// the cut labels, the gap and floating tab of a reorder, and the tab menu's greyed items.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "front_test_support.h"
#include "studio/hit.h"
#include "studio/hover.h"
#include "studio/tab_bar.h"
#include "studio/trail.h"
#include "studio/win_state.h"

namespace {

using namespace studio;

// A window whose strip has 900 DIPs for its tabs.
constexpr float kWide = 900 + 8 + 28 + 292;

class StudioTabBar : public ::testing::Test {
 protected:
  void SetUp() override {
    studio_test::fresh_window(canvas_);
    g.window = 5;
  }
  void TearDown() override {
    set_tab_menu_show(nullptr);
    g_drag = TabDrag{};
    set_measure_canvas(nullptr);
    win_state_reset();
  }
  // n Home tabs, the current one `cur`.
  void tabs(int n, int cur) {
    g.page_tabs.assign(size_t(n), kHome);
    g.tab_hist.assign(size_t(n), std::vector<int>{kHome});
    g.tab_pos.assign(size_t(n), 0);
    g.tab_sel.clear();
    g.cur_tab = cur;
  }
  void draw(float w = kWide) {
    g.hits.clear();
    canvas_.calls.clear();
    Layout L;
    L.w = w;
    L.h = 700;
    draw_tab_bar(canvas_, L);
  }
  const HitArea* area(int id) const {
    for (const HitArea& a : g.hits) {
      if (a.id == id) return &a;
    }
    return nullptr;
  }
  vask_test::RecordingCanvas canvas_;
};

TEST_F(StudioTabBar, TabsShareTheStripDownToTheirSmallestThenItScrolls) {
  struct Case {
    int n;
    bool scrolls;
    float tw;
    int drawn;  // tabs with a click area
  } cases[] = {
      {4, false, 180, 4},
      {8, false, 110.5f, 8},  // 900 / 8 - 2
      {9, true, 822.0f / 7 - 2, 7},  // 98 would be too narrow: seven of them show
  };
  for (const Case& c : cases) {
    tabs(c.n, 0);
    draw();
    EXPECT_FLOAT_EQ(g.strip_step, c.tw + 2) << c.n;
    int drawn = 0;
    for (int t = 0; t < c.n; ++t) drawn += area(HIT_PTAB + t) != nullptr;
    EXPECT_EQ(drawn, c.drawn) << c.n;
    EXPECT_EQ(area(HIT_TAB_MENU) != nullptr, c.scrolls) << c.n;
    const HitArea* first = area(HIT_PTAB);
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->r.x, c.scrolls ? 292 + 26 : 292);
    EXPECT_FLOAT_EQ(first->r.w, c.tw - 22);  // the close button takes the rest
    ASSERT_NE(area(HIT_PTAB_CLOSE), nullptr);
    EXPECT_FLOAT_EQ(area(HIT_PTAB_CLOSE)->r.x, first->r.x + c.tw - 24);
  }
  // Four tabs: the new-tab button follows the fourth.
  tabs(4, 0);
  draw();
  EXPECT_FLOAT_EQ(area(HIT_PTAB_ADD)->r.x, 292 + 4 * 182 + 4);
  // No tabs: only the history buttons and the new-tab button at the strip's start.
  tabs(0, -1);
  draw();
  EXPECT_FLOAT_EQ(area(HIT_PTAB_ADD)->r.x, 292 + 4);
  ASSERT_NE(area(HIT_BACK), nullptr);
  EXPECT_FLOAT_EQ(area(HIT_BACK)->r.x, 8);
  EXPECT_FLOAT_EQ(area(HIT_FORWARD)->r.x, 34);
  EXPECT_EQ(g.hits.size(), 3u);
}

TEST_F(StudioTabBar, TheStripFollowsTheCurrentTabOnlyWhenItChanges) {
  tabs(9, 0);
  draw();
  EXPECT_FLOAT_EQ(g.tab_scroll, 0);
  EXPECT_EQ(area(HIT_TAB_FIRST), nullptr);  // at the start "‹" is inert
  EXPECT_NE(area(HIT_TAB_LAST), nullptr);
  g.cur_tab = 8;  // the last tab comes into view: tabs 2 .. 8 show
  draw();
  EXPECT_FLOAT_EQ(g.tab_scroll, 2 * g.strip_step);
  EXPECT_EQ(area(HIT_PTAB + 1), nullptr);
  EXPECT_NE(area(HIT_PTAB + 2), nullptr);
  EXPECT_NE(area(HIT_PTAB + 8), nullptr);
  EXPECT_NE(area(HIT_TAB_FIRST), nullptr);
  EXPECT_EQ(area(HIT_TAB_LAST), nullptr);
  // A wheel back to the start is kept while the current tab stays.
  g.tab_scroll = 0;
  draw();
  EXPECT_FLOAT_EQ(g.tab_scroll, 0);
  EXPECT_NE(area(HIT_PTAB), nullptr);
  // A scroll past the end is pulled back to the last whole step.
  g.tab_scroll = 50 * g.strip_step;
  draw();
  EXPECT_FLOAT_EQ(g.tab_scroll, 2 * g.strip_step);
  // Tab areas never leave the strip: the arrows and the list button keep theirs.
  for (const HitArea& a : g.hits) {
    if (hit_tab(a.id) >= 0 || hit_tab_close(a.id) >= 0) {
      EXPECT_GE(a.r.x, 292 + 26 - 0.01f);
      EXPECT_LE(a.r.x + a.r.w, 292 + 26 + g.strip_avail + 0.01f);
    }
  }
}

TEST_F(StudioTabBar, ALabelCutShortMarksItsTabForTheHoverCard) {
  studio_test::FrontDisc disc;
  if (!disc.open()) GTEST_SKIP() << "no test disc";
  g.all[0].name = u"Short";
  g.all[1].name = std::u16string(60, u'W');
  g.page_tabs = {0, 1};
  g.tab_hist = {{0}, {1}};
  g.tab_pos = {0, 0};
  g.cur_tab = 0;
  draw();
  EXPECT_FALSE(g_tab_cut[0]);
  EXPECT_TRUE(g_tab_cut[1]);
  // The current tab is drawn bright, in medium weight; the other in normal weight.
  const auto label = [&](const char* name) {
    for (const std::string& c : canvas_.calls) {
      if (c.rfind(std::string("text '") + name, 0) == 0) return c;
    }
    return std::string();
  };
  EXPECT_NE(label("Short").find(" w500 "), std::string::npos);
  EXPECT_NE(label("WWW").find(" w400 "), std::string::npos);
}

TEST_F(StudioTabBar, AReorderLeavesAGapAndTheDraggedTabFloatsWithoutAreas) {
  tabs(3, 0);
  g_drag.active = true;
  g_drag.src = g.window;
  g_drag.tabs = {1};
  g_drag.insert = 1;
  g_drag.mouse_x = 400;
  g_drag.grab_dx = 20;
  draw();
  ASSERT_NE(area(HIT_PTAB), nullptr);
  ASSERT_NE(area(HIT_PTAB + 2), nullptr);
  EXPECT_EQ(area(HIT_PTAB + 1), nullptr);
  EXPECT_FLOAT_EQ(area(HIT_PTAB)->r.x, 292);
  EXPECT_FLOAT_EQ(area(HIT_PTAB + 2)->r.x, 292 + 2 * 182);  // after the gap
  // The floating tab is drawn in the card colour at the pointer, held within the strip.
  bool floating = false;
  for (const std::string& c : canvas_.calls) floating |= c.rfind("round_fill 380 7 180 24", 0) == 0;
  EXPECT_TRUE(floating);
  // A dock into this window shows the insertion bar at its place.
  g_drag = TabDrag{};
  g_drag.active = true;
  g_drag.dock = g.window;
  g_drag.dock_at = 2;
  draw();
  bool bar = false;
  for (const std::string& c : canvas_.calls) bar |= c.rfind("round_fill 654 4 3 28", 0) == 0;
  EXPECT_TRUE(bar);
}

// Tab ids run from 7000 to 7099 and their close buttons to 7199; the tabs past the hundredth
// have ids of their own from 9000 and 9100, and none records an id that another element owns.
TEST_F(StudioTabBar, TabsPastTheHundredthHaveIdsOfTheirOwn) {
  tabs(200, 199);
  draw();
  bool shown = false, close = false;
  for (const HitArea& a : g.hits) {
    EXPECT_FALSE(a.id >= HIT_HOME && a.id < HIT_PTAB_ADD) << a.id;  // 7200 is Home's
    EXPECT_FALSE(a.id >= HIT_PTAB + 100 && a.id < HIT_PTAB_CLOSE) << a.id;
    shown |= a.id == HIT_PTAB_MORE + 99;
    close |= a.id == HIT_PTAB_MORE_CLOSE + 99;
  }
  EXPECT_TRUE(shown);  // the strip followed the current tab to the end
  EXPECT_TRUE(close);
}

uint64_t g_now = 0;
uint64_t test_clock() { return g_now; }

// A new tab widens from nothing with the tabs behind it sliding right; after 180 ms the
// next paint ends its growth and draws every tab at its place.
TEST_F(StudioTabBar, ANewTabGrowsIntoPlaceFor180Ms) {
  set_tab_clock(&test_clock);
  tabs(3, 1);
  g.tab_born = 1;
  g.tab_born_at = 1000;
  struct Case {
    uint64_t now;
    bool growing;
  } cases[] = {{1000, true}, {1090, true}, {1179, true}, {1180, false}};
  for (const Case& c : cases) {
    g_now = c.now;
    draw();
    ASSERT_NE(area(HIT_PTAB + 2), nullptr);
    // A cubic ease-out: what is left to grow is (1 - elapsed / 180) cubed.
    const double rest = c.growing ? std::pow(1 - double(c.now - 1000) / 180, 3) : 0;
    EXPECT_NEAR(area(HIT_PTAB + 2)->r.x, 292 + 2 * 182 - 182 * rest, 0.01) << c.now;
    EXPECT_EQ(g.tab_born, c.growing ? 1 : -1) << c.now;
  }
  set_tab_clock(nullptr);
}

std::vector<TabMenuItem> g_offered;
int g_menu_calls = 0;
int dismiss(const std::vector<TabMenuItem>& items) {
  g_offered = items;
  ++g_menu_calls;
  return 0;
}

TEST_F(StudioTabBar, TheTabMenuGreysWhatCannotBeDone) {
  set_tab_menu_show(&dismiss);
  struct Case {
    int n, t;
    bool others, right;
  } cases[] = {{1, 0, false, false}, {3, 1, true, true}, {3, 2, true, false}};
  for (const Case& c : cases) {
    tabs(c.n, 0);
    tab_menu(c.t);
    ASSERT_EQ(g_offered.size(), 6u);
    std::vector<int> ids;
    for (const TabMenuItem& i : g_offered) ids.push_back(i.id);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 0, 3, 4, 5}));
    EXPECT_TRUE(g_offered[0].enabled && g_offered[1].enabled && g_offered[3].enabled);
    EXPECT_EQ(g_offered[4].enabled, c.others) << c.n << " tabs, tab " << c.t;
    EXPECT_EQ(g_offered[5].enabled, c.right) << c.n << " tabs, tab " << c.t;
  }
  // A tab that does not exist has no menu.
  const int shown = g_menu_calls;
  tab_menu(3);
  tab_menu(-1);
  EXPECT_EQ(g_menu_calls, shown);
}

}  // namespace

namespace {

using namespace studio;

int g_pick = 0;
int pick(const std::vector<TabMenuItem>&) { return g_pick; }

// The menu's choices act on the tabs themselves: a close of the tab or of the selected
// group, of the others or of those to the right (highest first, so the indexes hold), and a
// duplicate that carries the tab's history with its place in it.
TEST_F(StudioTabBar, TheTabMenusChoicesActOnTheTabs) {
  set_tab_menu_show(&pick);
  struct Case {
    const char* what;
    int choice, t;
    std::vector<uint8_t> sel;
    std::vector<int> pages;
    int cur;
  } cases[] = {
      {"close", 3, 1, {}, {kHome, -11, -12}, 0},
      {"close the group", 3, 2, {0, 1, 1, 0}, {kHome, -12}, 0},
      {"close others", 4, 1, {}, {kSettings}, 0},
      {"close to the right", 5, 1, {}, {kHome, kSettings}, 1},
      {"duplicate", 2, 2, {}, {kHome, kSettings, -11, -12, -11}, 4},
      {"dismissed", 0, 2, {}, {kHome, kSettings, -11, -12}, 1},
  };
  for (const Case& c : cases) {
    g.page_tabs = {kHome, kSettings, -11, -12};
    g.tab_hist = {{kHome}, {kSettings}, {kHome, -11}, {-12}};
    g.tab_pos = {0, 0, 1, 0};
    g.tab_sel = c.sel;
    g.cur_tab = 1;
    g_pick = c.choice;
    tab_menu(c.t);
    EXPECT_EQ(g.page_tabs, c.pages) << c.what;
    EXPECT_EQ(g.cur_tab, c.cur) << c.what;
    ASSERT_EQ(g.tab_hist.size(), g.page_tabs.size()) << c.what;
    ASSERT_EQ(g.tab_pos.size(), g.page_tabs.size()) << c.what;
    if (c.choice == 2) {
      EXPECT_EQ(g.tab_hist.back(), (std::vector<int>{kHome, -11}));
      EXPECT_EQ(g.tab_pos.back(), 1);
    }
  }
  // Each tab the menu closes is a close button's click in the action trail, highest first.
  g.page_tabs = {kHome, kSettings, -11, -12};
  g.tab_hist = {{kHome}, {kSettings}, {-11}, {-12}};
  g.tab_pos = {0, 0, 0, 0};
  g.tab_sel.clear();
  g.cur_tab = 0;
  g_pick = 5;
  tab_menu(1);
  char trail[512] = {};
  trail_last(2, trail, sizeof trail);
  const std::string lines = trail;
  const size_t three = lines.find("close page tab 3"), two = lines.find("close page tab 2");
  EXPECT_NE(three, std::string::npos) << lines;
  EXPECT_NE(two, std::string::npos) << lines;
  EXPECT_LT(three, two) << lines;
}

}  // namespace
