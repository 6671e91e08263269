// A window's frame as the screen shows it, on the WebGPU device: the current tab opens into
// the page where the bar's line runs elsewhere, Home's rail button is the selected one, and
// the toast's box lies over the page, in both palettes. Pixels are read back from the
// window's own composition, not from the screen.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "doredo/config.h"
#include "doredo/png.hpp"
#include "studio/compose.h"
#include "studio/layout.h"
#include "studio/linux/fonts.h"
#include "studio/log.h"
#include "studio/paint.h"
#include "studio/services/services_test_support.h"
#include "studio/tabs.h"
#include "studio/theme.h"
#include "studio/win_state.h"
#include "studio/window.h"
#include "support/temp_folder.h"

namespace {

using namespace studio;

class StudioPaintGpu : public ::testing::Test {
 protected:
  void SetUp() override {
    log_open(logs_.path(), false);
    doredo::g_config.cachePath = gpu_cache_.path().c_str();
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
    if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) GTEST_SKIP() << "no video: " << SDL_GetError();
    video_ = true;
    if (!gpu_open()) GTEST_SKIP() << "no WebGPU device on this machine";
    win_state_reset();
    window_ = create_window("studio", 1000, 700);
    if (!window_) GTEST_SKIP() << "no offscreen window";
    window_added(SDL_GetWindowID(window_));
    g.scale = window_scale(window_);
  }
  void TearDown() override {
    if (window_) {
      paint_window_closed();
      window_removed();
      SDL_DestroyWindow(window_);
    }
    win_state_reset();
    gpu_drop();
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // The pixel at a DIP point of the last frame.
  Colour at(float x, float y) const {
    const int px = int(std::lround(x * g.scale)), py = int(std::lround(y * g.scale));
    const size_t i = (size_t(py) * size_t(w_) + size_t(px)) * 4;
    return Colour{rgba_[i] / 255.0f, rgba_[i + 1] / 255.0f, rgba_[i + 2] / 255.0f, 1};
  }
  // A colour with its alpha over an opaque one.
  static Colour over(Colour top, Colour under) {
    const float a = top.a;
    return Colour{top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 1};
  }
  static bool near(Colour a, Colour b) {
    return std::fabs(a.r - b.r) < 0.02f && std::fabs(a.g - b.g) < 0.02f && std::fabs(a.b - b.b) < 0.02f;
  }
  bool frame() {
    paint();
    return read_window_frame(rgba_, w_, h_) && w_ > 0 && h_ > 0;
  }

  vask_test::TempFolder logs_{"studio_paint_logs"};
  vask_test::TempFolder gpu_cache_{"studio_paint_gpu"};
  bool video_ = false;
  SDL_Window* window_ = nullptr;
  std::vector<uint8_t> rgba_;
  int w_ = 0, h_ = 0;
};

TEST_F(StudioPaintGpu, TheCurrentTabOpensIntoThePageAndTheToastLiesOverIt) {
  for (const int theme : {1, 2}) {
    g.pal = make_palette(theme);
    g.page_tabs = {kHome, kSettings};
    g.tab_hist = {{kHome}, {kSettings}};
    g.tab_pos = {0, 0};
    g.cur_tab = 0;
    g.toast = u"copied";
    g.svgs_stale = true;  // a theme change: the pictures of the old palette go first
    ASSERT_TRUE(frame()) << theme;
    EXPECT_FALSE(g.svgs_stale);
    const Colour bar = at(2, 2), rail = at(20, 650), line = at(700, 35), open = at(468, 35);
    EXPECT_TRUE(near(bar, g.pal.win)) << theme;
    EXPECT_TRUE(near(rail, g.pal.panel)) << theme;
    EXPECT_TRUE(near(line, g.pal.line)) << theme;
    EXPECT_TRUE(near(open, g.pal.bg)) << theme << ": the current tab's foot is the page's colour, not " << open.r << " "
                                      << open.g << " " << open.b << " (bg " << g.pal.bg.r << " " << g.pal.bg.g << " "
                                      << g.pal.bg.b << ", line " << g.pal.line.r << ")";
    const Colour sel = over(g.pal.accent_bg, g.pal.panel);
    EXPECT_TRUE(near(at(28, 45), sel)) << theme << ": Home is the selected rail button";
    EXPECT_FALSE(near(at(28, 140 + 2), sel)) << theme << ": the species editor is not";
    // The toast's box, centred over the page near the bottom.
    const Layout L = layout();
    const float bw = measure_canvas()->text_width(u"copied", 13, Weight::Normal) + 28;
    const float bx = L.page.x + (L.page.w - bw) * 0.5f;
    const Colour box = g.pal.dark ? Colour{15 / 255.0f, 17 / 255.0f, 15 / 255.0f, 1} : g.pal.card;
    EXPECT_TRUE(near(at(bx + 5, L.h - 37), box)) << theme;
    EXPECT_TRUE(near(at(bx - 6, L.h - 37), g.pal.bg)) << theme;
  }
}

// Each frame remembers where its tab stands: an editor's page and the selected species'
// page with their scroll, for the rail to go back to; Home and a species that is not the
// selected one are not places.
TEST_F(StudioPaintGpu, EachFrameRemembersTheEditorsAndTheSelectedSpeciesPlace) {
  g.all.resize(3);
  struct Case {
    int page;
    int selected;
    float scroll;
    int place;  // the entry of `places` that takes it, -1 none
  } cases[] = {{editor_page(3), -1, 40, 3}, {1, 1, 25, 0}, {2, 1, 60, -1}, {kHome, 1, 10, -1}};
  for (const Case& c : cases) {
    for (WinState::Place& p : g.places) p = WinState::Place{};
    g.page_tabs = {c.page};
    g.tab_hist = {{c.page}};
    g.tab_pos = {0};
    g.cur_tab = 0;
    g.selected = c.selected;
    g.pscroll = c.scroll;
    paint();
    for (int e = 0; e < kEditorCount; ++e) {
      EXPECT_EQ(g.places[e].page, e == c.place ? c.page : INT_MIN) << c.page << " editor " << e;
      if (e == c.place) EXPECT_FLOAT_EQ(g.places[e].scroll, c.scroll) << c.page;
    }
  }
}

}  // namespace

#include "studio/disc_load.h"
#include "studio/shell/quiet_view.h"
#include "support/disc_image_fixture.h"
#include "support/game_disc_writer.h"

namespace {

using namespace studio;

// A view that has framed and takes the page's texture; it counts what the page asks.
class PlacedView : public studio_test::QuietView {
 public:
  struct Seen {
    int moves = 0, w = 0, h = 0, shares = 0, share_w = 0, share_h = 0, page_on = 0;
    bool cut = false;
    int frame_w = 0, frame_h = 0;  // the frame's own size when set, else the stage's
  };
  explicit PlacedView(Seen* seen) : seen_(seen) {}
  void move(int, int, int w, int h) override { ++seen_->moves, seen_->w = w, seen_->h = h; }
  void set_cut(bool on) override { seen_->cut = on; }
  bool cut() const override { return seen_->cut; }
  bool framed() const override { return true; }
  bool share_into(WGPUTexture t, int w, int h) override {
    if (!t) return false;
    ++seen_->shares, seen_->share_w = w, seen_->share_h = h;
    return true;
  }
  void set_page_mode(bool on) override { seen_->page_on += on ? 1 : 0; }
  // After its texture is shared the view has copied one frame the stage's size into it.
  int shared_frames() const override { return seen_->shares; }
  void shared_frame_size(int& w, int& h) const override {
    w = seen_->frame_w ? seen_->frame_w : seen_->w, h = seen_->frame_h ? seen_->frame_h : seen_->h;
  }

 private:
  Seen* seen_;
};

// The synthetic disc's species list open on its first species' page, in one tab.
void open_first_species(vask_test::TempFolder& discs) {
  static const nodtest::Image image = nodtest::build_image(gamedisc::game_disc().options);
  std::string error;
  g.disc = open_shared_disc(discs.write("game.iso", gamedisc::container(image, "iso")), error);
  ASSERT_TRUE(g.disc) << error;
  g.all = species_list(g.disc.get());
  ASSERT_FALSE(g.all.empty());
  g.page_tabs = {0};
  g.tab_hist = {{0}};
  g.tab_pos = {0};
  g.cur_tab = 0;
  g.selected = 0;
  g.tab = 0;
}

TEST_F(StudioPaintGpu, TheViewIsPlacedOnTheStageAndSharesATextureInWholeSteps) {
  vask_test::TempFolder discs("studio_paint_disc");
  ASSERT_NO_FATAL_FAILURE(open_first_species(discs));
  PlacedView::Seen seen;
  g.viewer = ViewHandle(std::make_unique<PlacedView>(&seen));
  place_children();
  const Layout L = layout();
  EXPECT_EQ(seen.w, px(L.stage.w));
  EXPECT_EQ(seen.h, px(L.stage.h));
  ASSERT_EQ(seen.shares, 1);
  EXPECT_EQ(seen.share_w % 256, 0);
  EXPECT_GE(seen.share_w, seen.w);
  EXPECT_LT(seen.share_w, seen.w + 256);
  EXPECT_EQ(seen.page_on, 1);
  EXPECT_TRUE(page_mode());
  // Placed again at the same size the texture stays.
  place_children();
  EXPECT_EQ(seen.shares, 1);
  // A panel over the page cuts the view; closing it shows the view again.
  g.palette_open = true;
  place_children();
  EXPECT_TRUE(seen.cut);
  g.palette_open = false;
  place_children();
  EXPECT_FALSE(seen.cut);
  EXPECT_EQ(seen.shares, 1);
  // The frame in the texture (never written: the device clears it to black) covers the
  // stage in the page, in a full paint and in a composition over the cached page.
  g.pal = make_palette(1);
  ASSERT_TRUE(frame());
  const float cx = L.stage.x + L.stage.w * 0.5f, cy = L.stage.y + L.stage.h * 0.5f;
  EXPECT_TRUE(near(at(cx, cy), Colour{0, 0, 0, 1}));
  EXPECT_FALSE(near(at(L.model.x + 4, L.model.y + L.model.h - 4), Colour{0, 0, 0, 1}));  // the card around it
  compose_view();
  ASSERT_TRUE(read_window_frame(rgba_, w_, h_));
  EXPECT_TRUE(near(at(cx, cy), Colour{0, 0, 0, 1}));
  // Home has no stage.
  g.page_tabs = {kHome};
  place_children();
  EXPECT_TRUE(seen.cut);
  g.viewer.destroy();
  g.share_tex.reset();
}

// After a resize the page shows the last frame stretched until the view catches up; one
// Detail line then says how many paints that took. A picture of the model alone holds the
// 3D view's rectangle of the window.
TEST_F(StudioPaintGpu, AStretchedFrameIsToldOnceAndAModelPictureHoldsTheView) {
  log_open(logs_.path(), true);
  vask_test::TempFolder discs("studio_paint_disc");
  ASSERT_NO_FATAL_FAILURE(open_first_species(discs));
  g.pal = make_palette(1);
  PlacedView::Seen seen;
  g.viewer = ViewHandle(std::make_unique<PlacedView>(&seen));
  ASSERT_TRUE(frame());
  const auto lines = [&](const std::string& what) {
    log_flush();
    const std::string text = studio_test::read_all(log_file_path().string());
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  seen.frame_w = seen.w - 40, seen.frame_h = seen.h - 30;  // the old size, after the window grew
  ASSERT_TRUE(frame());
  compose_view();
  EXPECT_EQ(lines("after a resize:"), 0u);
  seen.frame_w = seen.frame_h = 0;  // the view delivered a frame of the new size
  ASSERT_TRUE(frame());
  compose_view();
  // One line, from the composition that drew the frame exactly again.
  EXPECT_EQ(lines("[page view] after a resize: "), 1u) << studio_test::read_all(log_file_path().string());
  EXPECT_EQ(lines("after a resize:"), 1u);

  const Layout L = layout();
  const std::string whole = logs_.file("whole.png"), model = logs_.file("model.png");
  std::string error;
  ASSERT_TRUE(capture_window(whole));
  g.shot_model = true;
  ASSERT_TRUE(capture_window(model));
  doredo::png::Image a, b;
  ASSERT_EQ(doredo::png::read_rgba(whole, a, error), doredo::png::DecodeStatus::Ok) << error;
  ASSERT_EQ(doredo::png::read_rgba(model, b, error), doredo::png::DecodeStatus::Ok) << error;
  EXPECT_EQ(a.width, uint32_t(w_));
  EXPECT_EQ(b.width, uint32_t(px(L.stage.w)));
  EXPECT_EQ(b.height, uint32_t(px(L.stage.h)));
  const int sx = int(std::lround(L.stage.x * g.scale)), sy = int(std::lround(L.stage.y * g.scale));
  EXPECT_EQ(0, memcmp(&b.rgba[0], &a.rgba[(size_t(sy) * a.width + size_t(sx)) * 4], 4));
  g.viewer.destroy();
  g.share_tex.reset();
}

}  // namespace
