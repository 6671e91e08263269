// Further windows: their place and size beside the current one, the tabs they start with,
// the repaint of every window, and the end of a tab drag at its two stages.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "studio/log.h"
#include "studio/services/services_test_support.h"
#include "studio/shell/quiet_view.h"
#include "studio/win_state.h"
#include "studio/window.h"
#include "support/temp_folder.h"

namespace {

using namespace studio;

// Counts only the calls that resume the view; a call that pauses it leaves the count alone.
class PauseCountView final : public studio_test::QuietView {
 public:
  explicit PauseCountView(int& resumed) : resumed_(resumed) {}
  void set_paused(bool on) override {
    if (!on) ++resumed_;
  }

 private:
  int& resumed_;
};

class StudioWindows : public ::testing::Test {
 protected:
  // The window states and g_drag are globals that outlive a test, so both are cleared before and
  // after each one. The events subsystem is needed because repaint requests are read back from
  // SDL's queue.
  void SetUp() override {
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_EVENTS));
    win_state_reset();
    g_drag = TabDrag();
    log_open(dir_.path() + "/logs", false);
  }
  void TearDown() override {
    g_drag = TabDrag();
    win_state_reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  std::string log() {
    // Lines may still be waiting to be written, so they are flushed before the file is read.
    log_flush();
    return studio_test::read_all(log_file_path().string());
  }
  // The windows asked to repaint since the last call, in order.
  std::vector<uint32_t> exposed() {
    std::vector<uint32_t> out;
    // SDL_PeepEvents does not gather events itself, so they are pumped first.
    SDL_PumpEvents();
    SDL_Event e;
    // The lowest and highest type are the same, so only expose events are taken out and others
    // stay queued.
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_EVENT_WINDOW_EXPOSED, SDL_EVENT_WINDOW_EXPOSED) == 1)
      out.push_back(e.window.windowID);
    return out;
  }
  vask_test::TempFolder dir_{"studio_windows"};
};

TEST_F(StudioWindows, ANewWindowTakesItsTabsAsTheyWere) {
  struct Case {
    const char* name;
    NewWindowTabs init;
    bool taken;
    std::vector<int> tabs;
    std::vector<std::vector<int>> hist;
    // Each number indexes the history of the same tab: {1, 5} at 1 shows page 5, which is also
    // that tab's entry in tabs.
    std::vector<int> pos;
    int cur;
  } cases[] = {
      {"none: Home", {}, false, {}, {}, {}, -1},
      {"torn tabs keep their places", {{5, 7}, {{1, 5}, {7}}, {1, 0}, 1}, true, {5, 7}, {{1, 5}, {7}}, {1, 0}, 1},
      {"the shown tab limited", {{5, 7}, {{5}, {7}}, {0, 0}, 9}, true, {5, 7}, {{5}, {7}}, {0, 0}, 1},
      {"below the first", {{4}, {{2, 3, 4}}, {2}, -3}, true, {4}, {{2, 3, 4}}, {2}, 0},
  };
  for (const Case& c : cases) {
    win_state_reset();
    window_added(1);
    g_new_window = &c.init;
    // The shown tab is held within the tabs given: 9 with two tabs becomes 1, and -3 with one tab
    // becomes 0. With no tabs nothing is taken and cur_tab stays -1.
    EXPECT_EQ(take_new_window_tabs(), c.taken) << c.name;
    // The pointer refers to a local case, so it is cleared before that case goes away.
    g_new_window = nullptr;
    EXPECT_EQ(g.page_tabs, c.tabs) << c.name;
    EXPECT_EQ(g.tab_hist, c.hist) << c.name;
    EXPECT_EQ(g.tab_pos, c.pos) << c.name;
    EXPECT_EQ(g.cur_tab, c.cur) << c.name;
    // A taken set of tabs starts with none selected, with one zero flag for each tab.
    EXPECT_EQ(g.tab_sel, std::vector<uint8_t>(c.tabs.size(), 0)) << c.name;
  }
  g_new_window = nullptr;
  EXPECT_FALSE(take_new_window_tabs());  // no window being opened
}

TEST_F(StudioWindows, AFurtherWindowOpensBesideTheCurrentOne) {
  // Windows without a screen: the placement is SDL's own record of it.
  SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
  if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) GTEST_SKIP() << "no offscreen windows: " << SDL_GetError();
  SDL_Window* first = create_window("first", 400, 300);
  ASSERT_NE(first, nullptr);
  SDL_SetWindowPosition(first, 100, 60);
  window_added(SDL_GetWindowID(first));
  g.page_tabs = {-1, 3};
  g.scale = 1;
  int fx = 0, fy = 0, fw = 0, fh = 0;
  // The position and size are read back rather than assumed, so the checks below compare with what
  // SDL really recorded.
  SDL_GetWindowPosition(first, &fx, &fy);
  SDL_GetWindowSize(first, &fw, &fh);

  NewWindowTabs torn;
  torn.tabs = {8};
  torn.hist = {{2, 8}};
  torn.pos = {1};
  const uint32_t second = open_window(torn);
  ASSERT_NE(second, 0u);
  EXPECT_EQ(g.window, second);  // the new window is current
  EXPECT_EQ(g.win_no, 2);
  EXPECT_EQ(g_windows.size(), 2u);
  EXPECT_EQ(g.page_tabs, std::vector<int>{8});
  SDL_Window* made = SDL_GetWindowFromID(second);
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(made, &x, &y);
  SDL_GetWindowSize(made, &w, &h);
  // The new window is stepped 32 to the right and 32 down from the window that was current, and
  // takes its size.
  EXPECT_EQ(x, fx + 32);
  EXPECT_EQ(y, fy + 32);
  EXPECT_EQ(w, fw);
  EXPECT_EQ(h, fh);

  NewWindowTabs there;
  // A given place wins over the step from the current window, which by now is the second one.
  there.has_at = true;
  there.at_x = 500, there.at_y = 20;
  const uint32_t third = open_window(there);
  ASSERT_NE(third, 0u);
  SDL_GetWindowPosition(SDL_GetWindowFromID(third), &x, &y);
  EXPECT_EQ(x, 500);
  EXPECT_EQ(y, 20);
  EXPECT_TRUE(g.page_tabs.empty());  // no tabs: the page code opens Home

  const std::string text = log();
  // The count includes the window just opened, and the tabs are those handed over: one for the
  // torn tab, none for the third window.
  EXPECT_NE(text.find("[window] new window (2 open), 1 tabs"), std::string::npos) << text;
  EXPECT_NE(text.find("[window] new window (3 open), 0 tabs"), std::string::npos) << text;
  EXPECT_NE(text.find("[window] place (opened): "), std::string::npos) << text;

  // Opening the windows may have queued expose events of its own; they are thrown away so that
  // only those from repaint_all are compared.
  exposed();
  repaint_all();
  EXPECT_EQ(exposed(), (std::vector<uint32_t>{SDL_GetWindowID(first), second, third}));
  for (uint32_t id : {third, second}) SDL_DestroyWindow(SDL_GetWindowFromID(id));
  SDL_DestroyWindow(first);
  win_state_reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(StudioWindows, ADragEndsAtEitherStage) {
  int resumed[2] = {0, 0};
  for (uint32_t w : {1u, 2u}) {
    window_added(w);
    // window_added makes the new window current, so g.viewer is that window's own. Adding window 2
    // parks window 1 together with its view.
    g.viewer = ViewHandle(std::make_unique<PauseCountView>(resumed[w - 1]));
  }
  struct Case {
    bool active;
    uint32_t dock;
    // The resumes expected of each view, not the sum of both.
    int resumed;
  } cases[] = {{true, 1, 1}, {false, 0, 0}, {false, 2, 0}};
  for (const Case& c : cases) {
    resumed[0] = resumed[1] = 0;
    // Clears what the previous case or the setup left in the queue, so the last check sees this
    // case alone.
    exposed();
    g_drag.pressed = true;
    g_drag.active = c.active;
    g_drag.dock = c.dock;
    g_drag.press_tab = 2;
    g_drag.tabs = {4, 5};
    g_drag.names = {u"a", u"b"};
    drag_end();
    // An active drag had paused every view, the parked one too; a press that never moved
    // touched none.
    EXPECT_EQ(resumed[0], c.resumed) << c.active;
    EXPECT_EQ(resumed[1], c.resumed) << c.active;
    EXPECT_FALSE(g_drag.pressed || g_drag.active);
    EXPECT_EQ(g_drag.press_tab, -1);
    EXPECT_TRUE(g_drag.tabs.empty() && g_drag.names.empty());
    EXPECT_EQ(g_drag.dock, 0u);
    // The repaint follows dock and not active: the third case resumes no view yet still repaints
    // window 2, while a dock of 0 repaints nothing.
    EXPECT_EQ(exposed(), c.dock ? std::vector<uint32_t>{c.dock} : std::vector<uint32_t>{});
  }
}

}  // namespace
