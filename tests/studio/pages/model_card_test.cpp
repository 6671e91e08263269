// The model card's bands on the recording canvas: a view that failed keeps only the two
// choosers and the link, the reset button gives up its word before the head band wraps,
// the rate button keeps one width, the reset stays dim until the camera moved, and the
// hint goes rather than being cut.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <string>
#include <vector>

#include "studio/lang.h"
#include "studio/linux/cairo_canvas.h"
#include "studio/linux/fonts.h"
#include "studio/model_card.h"
#include "studio/win_state.h"
#include "support/studio_recording_canvas.h"

namespace {

using namespace studio;
using vask_test::RecordingCanvas;

class StudioModelCard : public ::testing::Test {
 protected:
  void SetUp() override {
    lang_load(VASK_STUDIO_LANG_DIR, "en");
    win_state_reset();
    pal = make_palette(1);
    look = PageLook{&pal, "/nowhere", HIT_NONE, &hits};
  }
  void TearDown() override { win_state_reset(); }
  std::vector<int> ids() const {
    std::vector<int> out;
    for (const HitArea& a : hits) out.push_back(a.id);
    return out;
  }
  std::vector<std::string> with(const std::string& part) const {
    std::vector<std::string> out;
    for (const std::string& call : canvas.calls)
      if (call.find(part) != std::string::npos) out.push_back(call);
    return out;
  }
  Palette pal;
  HitList hits;
  PageLook look;
  RecordingCanvas canvas;
};

TEST_F(StudioModelCard, AFailedViewKeepsTheChoosersAndTheLink) {
  draw_model_card(canvas, look, Rect{300, 200, 600, 500}, Rect{301, 248, 598, 406},
                  ViewFacts{false, false, u"no device"});
  EXPECT_EQ(ids(), (std::vector<int>{HIT_IDLE, HIT_STANDING, HIT_NORMAL, HIT_SHINY, HIT_CHANGE_STYLE}));
  EXPECT_EQ(with("'" + narrow(tx("studio.model.none", {{"reason", u"no device"}})) + "'").size(), 1u);
  const ModelBands b = model_bands(canvas, Rect{300, 200, 600, 500}, false);
  EXPECT_FALSE(b.rate.on || b.reset.on || b.stage.on || b.particles.on || b.lighting.on);
  EXPECT_EQ(b.foot_y, 700 - 46);
}

TEST_F(StudioModelCard, TheResetButtonDropsItsWordBeforeTheBandWraps) {
  const struct {
    float w;
    bool word;
    float head_h;
  } cases[] = {{400, true, 48}, {350, false, 48}, {300, false, 88}};
  for (const auto& c : cases) {
    const ModelBands b = model_bands(canvas, Rect{0, 0, c.w, 500}, true);
    EXPECT_EQ(b.reset_word, c.word) << c.w;
    EXPECT_EQ(b.head_h, c.head_h) << c.w;
    EXPECT_EQ(b.reset.w, c.word ? 71.25f : 30) << c.w;
  }
}

TEST_F(StudioModelCard, ControlsKeepTheirWidthsAndLooks) {
  const float w = rate_button_width(canvas);
  g.prefs.preview_rate = 240;
  EXPECT_EQ(rate_button_width(canvas), w);  // one width whatever the rate
  EXPECT_FLOAT_EQ(w, 9 * 6.25f + 24);
  // The camera hasn't moved: the reset is dim and its fill stays on hover.
  look.hover = HIT_RESET;
  reset_button(canvas, look, 10, 10, true);
  EXPECT_EQ(with("round_fill 10 10 71.25 30 r7 " + RecordingCanvas::hex(pal.card)).size(), 1u);
  EXPECT_EQ(with("'Reset' ").at(0).find(RecordingCanvas::hex(alpha(pal.faint, 0.6f))) != std::string::npos, true);
  canvas.calls.clear();
  hits.clear();
  look.hover = HIT_NONE;
  toggle_switch(canvas, look, 200, 10, u"Particles", true, HIT_PARTICLES);
  EXPECT_EQ(canvas.calls.at(0), "round_fill 101.75 17 30 16 r8 " + RecordingCanvas::hex(pal.accent));
  EXPECT_EQ(ids(), (std::vector<int>{HIT_PARTICLES}));
  EXPECT_EQ(faded_button(canvas, look, u"Later", 0, 0, 7520), 5 * 6.25f + 24);
}

// The reset icon is an open circular arrow: three quarters of a circle round by the bottom,
// the right and the top, its gap on the left.
TEST_F(StudioModelCard, TheResetIconLeavesItsGapOnTheLeft) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
  CairoCanvas cairo(Fonts::current());
  cairo.begin(s, 1);
  reset_button(cairo, look, 0, 0, false);
  cairo.end();
  cairo_surface_flush(s);
  const auto pixel = [&](int x, int y) {
    uint32_t v;
    memcpy(&v, cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4, 4);
    return v;
  };
  // The icon's circle has radius 6.5 about (15, 15); the card's fill is all around it.
  const uint32_t fill = pixel(15, 15);
  EXPECT_NE(pixel(21, 15), fill) << "right";
  EXPECT_NE(pixel(15, 21), fill) << "bottom";
  EXPECT_NE(pixel(15, 8), fill) << "top";
  EXPECT_EQ(pixel(8, 15), fill) << "the gap on the left";
  cairo_surface_destroy(s);
}

TEST_F(StudioModelCard, TheHintGoesRatherThanBeingCut) {
  ModelBands b = model_bands(canvas, Rect{0, 0, 1400, 500}, true);
  EXPECT_GT(b.hint_w, 0);
  // Too little room beside one row of controls: no hint at all.
  b = model_bands(canvas, Rect{0, 0, 700, 500}, true);
  EXPECT_EQ(b.foot_h, 46);
  EXPECT_EQ(b.hint_w, 0);
  // A foot band that wraps.
  b = model_bands(canvas, Rect{0, 0, 500, 500}, true);
  EXPECT_EQ(b.foot_h, 86);
  EXPECT_EQ(b.foot_y, 500 - 86);
  EXPECT_EQ(b.hint_w, 0);
}

}  // namespace
