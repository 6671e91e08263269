// The theme given to every window: the number in force, the palette, the 3D stage's
// colours, the SVG documents made again, and one log line per change between dark and light.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "studio/log.h"
#include "studio/prefs.h"
#include "studio/services/services_test_support.h"
#include "studio/theme.h"
#include "studio/win_state.h"
#include "studio/shell/quiet_view.h"
#include "support/temp_folder.h"

namespace {

using namespace studio;

// Counts the stage colours each window's view was given.
class ThemeColourView final : public studio_test::QuietView {
 public:
  explicit ThemeColourView(std::vector<float>& tops) : tops_(tops) {}
  void set_colours(const Colour& hi, const Colour&) override { tops_.push_back(hi.r); }

 private:
  std::vector<float>& tops_;
};

bool theme_test_system_dark = false;
bool theme_test_dark_query() { return theme_test_system_dark; }

class StudioTheme : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_EVENTS));
    win_state_reset();
    set_dark_query(&theme_test_dark_query);
    log_open(dir_.path() + "/logs", false);
    for (uint32_t w : {1u, 2u}) {
      window_added(w);
      g.viewer = ViewHandle(std::make_unique<ThemeColourView>(tops_[w - 1]));
    }
  }
  void TearDown() override {
    win_state_reset();
    set_dark_query(nullptr);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  size_t logged(const std::string& line) {
    log_flush();
    const std::string log = studio_test::read_all(log_file_path().string());
    size_t n = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    return n;
  }
  vask_test::TempFolder dir_{"studio_theme"};
  std::vector<float> tops_[2];
};

TEST_F(StudioTheme, TheNumberInForceChoosesThePalette) {
  struct Case {
    int forced, studio, shared;
    bool system_dark, dark;
  } cases[] = {
      {-1, -1, 2, false, true},  // the shared setting
      {-1, 1, 2, false, false},  // the studio's own choice wins over it
      {2, 1, 1, false, true},  // the command line wins over both
      {-1, 0, 1, true, true},  // the studio follows the desktop, which is dark
      {-1, -1, 0, false, false},  // the shared setting follows the desktop, light
  };
  for (const Case& c : cases) {
    g.prefs.theme_forced = c.forced;
    g.prefs.studio_theme = c.studio;
    g.prefs.theme_setting = c.shared;
    theme_test_system_dark = c.system_dark;
    apply_theme();
    EXPECT_EQ(g.pal.dark, c.dark) << c.forced << " " << c.studio << " " << c.shared;
    EXPECT_TRUE(g.svgs_stale);
    EXPECT_EQ(tops_[1].back(), make_palette(c.dark ? 2 : 1).stage_hi.r);
  }
}

TEST_F(StudioTheme, EveryWindowTakesItAndTheCurrentOneStays) {
  ASSERT_EQ(g.window, 2u);
  // The palette starts dark: a first dark theme is no change and writes no line.
  g.prefs.studio_theme = 2;
  apply_theme_all();
  EXPECT_EQ(logged("[theme] "), 0u);
  g.prefs.studio_theme = 1;
  apply_theme_all();
  EXPECT_EQ(g.window, 2u);
  ASSERT_EQ(tops_[0].size(), 2u);
  ASSERT_EQ(tops_[1].size(), 2u);
  EXPECT_EQ(tops_[0][1], make_palette(1).stage_hi.r);
  EXPECT_EQ(logged("[theme] light"), 1u);  // one line for the change, not one per window
  activate(1);
  EXPECT_TRUE(g.svgs_stale);
  activate(2);
  apply_theme_all();  // no change: no line
  EXPECT_EQ(logged("[theme] light"), 1u);
  g.prefs.studio_theme = 2;
  apply_theme_all();
  EXPECT_EQ(logged("[theme] dark"), 1u);
  EXPECT_TRUE(g.pal.dark);
}

}  // namespace
