// The report panel and the message page on the recording canvas: the panel's size on a
// small window, its options and buttons, the saved stage with the too-big line from above
// 9.5 MB, and the message page's title, body width and button.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "studio/discs_page.h"
#include "studio/lang.h"
#include "studio/report_panel.h"
#include "studio/win_state.h"
#include "support/studio_recording_canvas.h"

namespace {

using namespace studio;
using vask_test::RecordingCanvas;

class StudioReportPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    lang_load(VASK_STUDIO_LANG_DIR, "en");
    lang_load_shared(VASK_SHARED_LANG_DIR, "en");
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
  std::string hex(Colour c) const { return RecordingCanvas::hex(c); }
  Palette pal;
  HitList hits;
  PageLook look;
  RecordingCanvas canvas;
};

TEST_F(StudioReportPanel, OnASmallWindowThePanelFitsAndKeepsItsTop) {
  const Rect r = report_rect(400, 300);
  EXPECT_EQ(r.x, 20);
  EXPECT_EQ(r.w, 360);
  EXPECT_EQ(r.y, 60);
  EXPECT_EQ(r.h, 440);
  EXPECT_EQ(report_note_rect(400, 300).w, 304);
  EXPECT_EQ(report_rect(1600, 1000).w, 580);
  EXPECT_EQ(report_rect(1600, 1000).y, 560.0f / 3);
  g.report_open = true;
  g.report_tick[1] = false;
  look.hover = HIT_REP_TICK + 1;
  draw_report(canvas, look, 400, 300);
  EXPECT_EQ(with("round_fill 40 176 320 112 r8 ").size(), 1u);  // the note's frame
  EXPECT_EQ(ids(), (std::vector<int>{HIT_REP_BG, HIT_REP_TICK, HIT_REP_TICK + 1, HIT_REP_SAVE, HIT_REP_CANCEL}));
  EXPECT_EQ(with("'\xE2\x9C\x93'").size(), 1u);  // the ticked option
  EXPECT_EQ(with("round_fill 48 355 18 18 r4 " + hex(pal.hover)).size(), 1u);
  EXPECT_EQ(canvas.calls.at(0), "fill 0 0 400 300 #00000059");
  g.report_error = u"the disc is full";
  canvas.calls.clear();
  draw_report(canvas, look, 400, 300);
  EXPECT_NE(with("'the disc is full'").at(0).find(hex(rgb(kRefusalRed))), std::string::npos);
  g.report_open = false;
  canvas.calls.clear();
  draw_report(canvas, look, 400, 300);
  EXPECT_TRUE(canvas.calls.empty());
}

// Before saving, the panel says where the file will go: the reports folder, which the saved
// stage's Open folder shows; it never promises a choice of place that Save doesn't offer.
TEST_F(StudioReportPanel, ThePanelSaysTheFileGoesToTheReportsFolder) {
  g.report_open = true;
  draw_report(canvas, look, 1200, 800);
  const std::string said = narrow(tx("studio.report.privacy"));
  ASSERT_EQ(with("'" + said + "'").size(), 1u);
  EXPECT_NE(said.find("reports folder"), std::string::npos) << said;
  EXPECT_EQ(said.find("choose where"), std::string::npos) << said;
  g.report_stage = 1;
  g.report_file = "Studio-2027-01-03_16-40-00.zip";
  canvas.calls.clear();
  hits.clear();
  draw_report(canvas, look, 1200, 800);
  EXPECT_EQ(with("'" + narrow(tx("report.open_folder")) + "'").size(), 1u);
  const std::vector<int> saved = ids();
  EXPECT_NE(std::find(saved.begin(), saved.end(), int(HIT_REP_OPEN)), saved.end());
}

// A window's first report offers the screenshots and what is open, both ticked.
TEST_F(StudioReportPanel, BothOptionsStartTicked) {
  g.report_open = true;
  draw_report(canvas, look, 1200, 800);
  EXPECT_EQ(with("'\xE2\x9C\x93'").size(), 2u);
  EXPECT_EQ(with("'" + narrow(tx("studio.report.tick_open")) + "'").size(), 1u);
}

TEST_F(StudioReportPanel, ASavedArchiveAboveNineAndAHalfMegabytesIsFlagged) {
  g.report_open = true;
  g.report_stage = 1;
  g.report_file = "Studio-20261229-174500.zip";
  for (const double mb : {9.5, 9.6}) {
    canvas.calls.clear();
    hits.clear();
    g.report_mb = mb;
    draw_report(canvas, look, 800, 700);
    const bool big = mb > 9.5;
    const std::vector<std::string> size = with(big ? "'Size: 9.6 MB'" : "'Size: 9.5 MB'");
    ASSERT_EQ(size.size(), 1u);
    EXPECT_EQ(size[0].find(hex(rgb(kRefusalRed))) != std::string::npos, big) << mb;
    EXPECT_EQ(with(narrow(tx("studio.report.too_big_hint"))).size(), big ? 1u : 0u) << mb;
    EXPECT_EQ(ids(), (std::vector<int>{HIT_REP_BG, HIT_REP_DONE, HIT_REP_OPEN}));
  }
  EXPECT_EQ(report_rect(800, 700).h, 250);
}

// Mended: a small archive read "Size: 0.0 MB"; its size is written in the unit that fits.
TEST_F(StudioReportPanel, ASmallArchiveShowsItsSizeInTheUnitThatFits) {
  g.report_open = true;
  g.report_stage = 1;
  g.report_file = "Studio-20261229-174500.zip";
  g.report_mb = 24000.0 / 1048576.0;
  draw_report(canvas, look, 800, 700);
  EXPECT_EQ(with("'Size: 24 KB'").size(), 1u);
  EXPECT_TRUE(with("0.0 MB").empty());
}

TEST_F(StudioReportPanel, TheMessagePageCentresItsColumn) {
  // A content column of 250: the body keeps its least width of 200, centred.
  draw_message_page(canvas, look, 306, 600, u"No disc to read", u"Choose one.", -1, false, u"");
  EXPECT_EQ(with("'Choose one.' 81 ").size(), 1u);
  EXPECT_NE(with("'Choose one.' 81 ").at(0).find(" 200 70 "), std::string::npos);
  // Title only.
  canvas.calls.clear();
  draw_message_page(canvas, look, 1000, 600, u"Reading", u"", -1, false, u"");
  ASSERT_EQ(canvas.calls.size(), 1u);
  const float cy = (600 - 36) / 2.0f + 36 - 90;
  char title[80];
  snprintf(title, sizeof title, "text 'Reading' 96 %g 864 40 s24 ", double(cy));
  EXPECT_EQ(canvas.calls[0].rfind(title, 0), 0u);
  // With the button: 128 below the title's top.
  canvas.calls.clear();
  draw_message_page(canvas, look, 1000, 600, u"No disc", u"", 0, true, u"later");
  ASSERT_EQ(ids(), (std::vector<int>{HIT_CHOOSE_DISC}));
  EXPECT_EQ(hits[0].r.y, cy + 128);
  EXPECT_EQ(hits[0].r.h, 40);
}

}  // namespace
