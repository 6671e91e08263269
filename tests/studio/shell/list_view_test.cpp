// The species list keeps the selected row in view: it becomes the first or the last visible
// row, a row already visible leaves the scroll alone, and a view smaller than a row shows
// the row's bottom edge.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "studio/list_view.h"
#include "studio/win_state.h"
#include "studio/window.h"

namespace {

using namespace studio;

TEST(StudioListView, TheSelectedRowIsBroughtIntoView) {
  SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
  if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) GTEST_SKIP() << "no offscreen windows: " << SDL_GetError();
  struct Case {
    int height;  // the window's client height; the list's view is 140 less
    int row;  // the selected row's place in the shown list
    float scroll, want;
  } cases[] = {
      {640, 0, 0, 0},  // visible: nothing moves
      {640, 9, 0, 0},  // the last row that fits
      {640, 10, 0, 50},  // one below: it becomes the last visible row
      {640, 12, 400, 400},  // visible further down
      {640, 3, 400, 150},  // above the view: it becomes the first visible row
      {170, 3, 0, 170},  // a view of 30, smaller than a row: the row's bottom shows
      {170, 3, 400, 170},
  };
  for (const Case& c : cases) {
    win_state_reset();
    SDL_Window* w = create_window("list", 400, c.height);
    ASSERT_NE(w, nullptr);
    window_added(SDL_GetWindowID(w));
    g.scale = 1;
    g.shown = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    g.selected = g.shown[size_t(c.row)];
    g.scroll = c.scroll;
    ensure_visible();
    EXPECT_FLOAT_EQ(g.scroll, c.want) << c.height << " high, row " << c.row << " from " << c.scroll;
    g.selected = 99;  // not shown: nothing changes
    ensure_visible();
    EXPECT_FLOAT_EQ(g.scroll, c.want);
    SDL_DestroyWindow(w);
  }
  win_state_reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
