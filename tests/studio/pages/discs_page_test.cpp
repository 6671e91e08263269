// The disc folders page and the removed-disc bar on the recording canvas: accepted and
// refused rows with their notes, the buttons each state offers, the rows' heights while a
// copy runs, a choice waits or a removal is asked, long messages that grow their row, and
// the bar's buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "studio/disc_folders.h"
#include "studio/discs_page.h"
#include "studio/lang.h"
#include "studio/win_state.h"
#include "support/studio_recording_canvas.h"

namespace {

using namespace studio;
using vask_test::RecordingCanvas;

class StudioDiscsPage : public ::testing::Test {
 protected:
  void SetUp() override {
    lang_load(VASK_STUDIO_LANG_DIR, "en");
    lang_load_shared(VASK_SHARED_LANG_DIR, "en");
    win_state_reset();
    discs_reset();
    g.window = 1;
    pal = make_palette(1);
    look = PageLook{&pal, "/nowhere", HIT_NONE, &hits};
  }
  void TearDown() override {
    discs_reset();
    win_state_reset();
  }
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
  float height(int row) { return disc_row_height(canvas, pal, row, 600); }
  std::string red() const { return RecordingCanvas::hex(rgb(kRefusalRed)); }

  Palette pal;
  HitList hits;
  PageLook look;
  RecordingCanvas canvas;
};

TEST_F(StudioDiscsPage, AcceptedAndRefusedRowsWithTheirNotes) {
  g_discs.path[0] = "/g/ROM/game.iso";
  g_discs.bad[0] = "/g/ROM/bad.iso";
  g_discs.bad[1] = "/g/ROM Other Regions/eu.iso";
  draw_discs(canvas, look, 100, 20, 600);
  // The US row shows its accepted image, and the refused one in a note with its name.
  EXPECT_EQ(with("'game.iso'").at(0).find(RecordingCanvas::hex(pal.mute)) != std::string::npos, true);
  const std::string us_note = "text 'bad.iso: " + narrow(tx("check.dol.text")) + "'";
  ASSERT_EQ(with(us_note).size(), 1u);
  EXPECT_NE(with(us_note)[0].find(red()), std::string::npos);
  EXPECT_NE(with(us_note)[0].find(" wrap"), std::string::npos);
  // The European row has only a refused image: its name in red, the reason alone below.
  EXPECT_NE(with("'eu.iso'").at(0).find(red()), std::string::npos);
  EXPECT_EQ(with("'" + narrow(tx("hub.lang.not_original", {{"disc", tx("discs.eu")}})) + "'").size(), 1u);
  // The Japanese row has nothing.
  EXPECT_NE(with("'" + narrow(tx("discs.not_added")) + "'").at(0).find(RecordingCanvas::hex(pal.faint)),
            std::string::npos);
  EXPECT_EQ(ids(), (std::vector<int>{HIT_DISC_REMOVE, HIT_DISC_ADD, HIT_DISC_SHOW, HIT_DISC_REMOVE + 1,
                                     HIT_DISC_ADD + 1, HIT_DISC_ADD + 2}));
  EXPECT_EQ(g_discs.shown_in, g.window);
  size_t drawn = 0;  // the folder button of the accepted image
  for (const std::string& call : canvas.calls) drawn += call.rfind("svg ", 0) == 0;
  EXPECT_EQ(drawn, 1u);
}

TEST_F(StudioDiscsPage, RowHeightsFollowWhatTheRowShows) {
  EXPECT_EQ(height(0), 68);
  g_discs.busy = 1;
  EXPECT_EQ(height(1), 102);
  g_discs.busy = -1;
  g_discs.pick = 2;
  EXPECT_EQ(height(2), 164);
  g_discs.confirm = 0;
  EXPECT_EQ(height(0), 68 + 74);
  // A note adds its wrapped height and 8; a long one wraps onto more lines.
  g_discs.msg_row = 1;
  g_discs.msg = u"done";
  EXPECT_FLOAT_EQ(height(1), 68 + 1.2f * 12 + 8);
  g_discs.msg = std::u16string(400, u'x');
  EXPECT_FLOAT_EQ(height(1), 68 + 5 * 1.2f * 12 + 8);
  // No disc open: an empty US row has nothing to say.
  g_discs.confirm = -1;
  EXPECT_EQ(disc_notes(pal, 0).size(), 0u);
}

TEST_F(StudioDiscsPage, ACopyInOneRowHidesEveryRowsButtons) {
  g_discs.path[0] = "/g/ROM/game.iso";
  g_discs.path[2] = "/g/ROM Other Regions/jp.iso";
  g_discs.busy = 1;
  g_discs.pct = 40;
  draw_discs(canvas, look, 0, 0, 600);
  EXPECT_EQ(ids(), (std::vector<int>{HIT_DISC_SHOW, HIT_DISC_SHOW + 2}));  // the folder buttons stay
  EXPECT_EQ(with("'Copying the European disc: 40%'").size(), 1u);
  EXPECT_EQ(with("round_fill 20 190 560 4 r2 ").size(), 1u);  // the track under the text
  EXPECT_EQ(with("round_fill 20 190 224 4 r2 " + RecordingCanvas::hex(pal.accent)).size(), 1u);
  // The card holds the rows' heights: 68, 102 and 68.
  EXPECT_EQ(with("round_fill 0 34 600 238 r12 ").size(), 1u);
}

TEST_F(StudioDiscsPage, TheChoiceAndTheQuestionOfferTheirButtons) {
  g_discs.pick = 1;
  g_discs.pick_path = "/home/me/eu.iso";
  g_discs.pick_bytes = uint64_t(3) << 30;
  g_discs.path[0] = "/g/ROM/game.iso";
  g_discs.confirm = 0;
  draw_discs(canvas, look, 0, 0, 600);
  EXPECT_EQ(ids(), (std::vector<int>{HIT_DISC_SHOW, HIT_DISC_CANCEL, HIT_DISC_CONFIRM, HIT_DISC_CANCEL, HIT_DISC_MOVE,
                                     HIT_DISC_COPY, HIT_DISC_ADD + 2}));
  EXPECT_EQ(with("'European disc: eu.iso (" + narrow(gb_text(uint64_t(3) << 30)) + ")'").size(), 1u);
  EXPECT_EQ(with("'" + narrow(tx("discs.remove_ask_us", {{"disc", tx("discs.us")}})) + "'").size(), 1u);
  // Copy is the primary button, Move and Cancel plain.
  const HitArea& copy = hits[5];
  EXPECT_EQ(with("round_fill " + std::to_string(int(copy.r.x))).at(0).find(RecordingCanvas::hex(pal.accent_bg)) !=
                std::string::npos,
            true);
}

TEST_F(StudioDiscsPage, LeavingThePageClearsItsMessage) {
  g_discs.msg_row = 0;
  g_discs.msg = u"The US disc is in the trash.";
  draw_discs(canvas, look, 0, 0, 600);
  discs_page_painted(false);  // the next paint shows another page
  EXPECT_TRUE(g_discs.msg.empty());
  canvas.calls.clear();
  draw_discs(canvas, look, 0, 0, 600);
  EXPECT_TRUE(with("in the trash").empty());
}

TEST_F(StudioDiscsPage, TheBarHasItsTwoButtons) {
  draw_disc_gone_bar(canvas, look, Rect{72, 36, 1000, 800});
  EXPECT_EQ(canvas.calls.at(1), "round_line 88 46 968 44 r10 " + RecordingCanvas::hex(rgb(kBarOutline)) + " w1");
  ASSERT_EQ(ids(), (std::vector<int>{HIT_DISC_GONE_OK, HIT_DISC_GONE_OPEN}));
  EXPECT_EQ(hits[0].r.x + hits[0].r.w, 88 + 968 - 10);
  EXPECT_EQ(hits[0].r.y, 53);
  EXPECT_EQ(hits[0].r.h, 30);
  EXPECT_EQ(hits[1].r.x + hits[1].r.w, hits[0].r.x - 8);
  look.hover = HIT_DISC_GONE_OPEN;
  canvas.calls.clear();
  draw_disc_gone_bar(canvas, look, Rect{72, 36, 1000, 800});
  EXPECT_EQ(with(RecordingCanvas::hex(alpha(pal.accent, 0.25f))).size(), 1u);
}

}  // namespace
