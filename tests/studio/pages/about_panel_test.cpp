// The About pane, the update status line, the go-back dialog and the crash bar on the
// recording canvas: the built-in version with the updater off, the status text, tone and
// button of every state, the dialog's size on a small window, and the crash bar's buttons.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "studio/about_panel.h"
#include "studio/lang.h"
#include "studio/perf_timer.h"
#include "studio/win_state.h"
#include "support/studio_recording_canvas.h"
#include "support/studio_update_poll.h"

namespace {

using namespace studio;
using vask_test::RecordingCanvas;

// Draws only append to hits and canvas.calls, so a test that draws twice clears whichever list it
// is about to compare, or entries of the earlier draw would still count.
class StudioAboutPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests build their expected texts with tx() too, so both language tables are loaded
    // before anything is drawn or compared.
    lang_load(VASK_STUDIO_LANG_DIR, "en");
    lang_load_shared(VASK_SHARED_LANG_DIR, "en");
    win_state_reset();
    perf_reset();
    pal = make_palette(1);
    // look keeps the addresses of pal and hits, which is how the areas a draw registers come back
    // through ids().
    look = PageLook{&pal, "/nowhere", HIT_NONE, &hits};
  }
  void TearDown() override {
    perf_reset();
    win_state_reset();
  }
  // Ids come out in the order the areas were added, so comparing with a list checks the drawing
  // order as well as the set.
  std::vector<int> ids() const {
    std::vector<int> out;
    for (const HitArea& a : hits) out.push_back(a.id);
    return out;
  }
  // Finds recorded calls by substring. Texts are recorded in single quotes, so a search that
  // includes both quotes matches the whole text and not a longer one containing it.
  std::vector<std::string> with(const std::string& part) const {
    std::vector<std::string> out;
    for (const std::string& call : canvas.calls)
      if (call.find(part) != std::string::npos) out.push_back(call);
    return out;
  }
  // The braces zero every other field: size 0, no notes, no error key, other_running off. An empty
  // latest stands for no newer version known.
  static PcUpdateStatus status(PcUpdateState state, const char* latest = "0.2.0") {
    PcUpdateStatus s{};
    s.state = state;
    strcpy(s.current, "0.1.5");
    strcpy(s.latest, latest);
    return s;
  }
  Palette pal;
  HitList hits;
  PageLook look;
  RecordingCanvas canvas;
};

TEST_F(StudioAboutPanel, WithTheUpdaterOffTheBuiltInVersionShows) {
  draw_about(canvas, look, 300, 100, 600);
  EXPECT_EQ(with("'" + narrow(tx("update.version", {{"version", u"0.1.1"}})) + "'").size(), 1u);
  const std::vector<std::string> line = with("'" + narrow(tx("update.unavailable")) + "'");
  ASSERT_EQ(line.size(), 1u);
  EXPECT_NE(line[0].find(RecordingCanvas::hex(pal.faint)), std::string::npos);
  // The download button is drawn but disabled: no click area; the switches and the logs folder have theirs.
  EXPECT_EQ(ids(), (std::vector<int>{HIT_UPD_SW_AUTO, HIT_UPD_SW_CHECK, HIT_SET_LOGS_DIR}));
  // The card's top is 34 below the given y: 100 + 34 = 134. The search ends after the radius, so
  // the colour is left open.
  EXPECT_EQ(with("round_fill 300 134 600 352 r12 ").size(), 1u);  // no going back offered
}

TEST_F(StudioAboutPanel, EveryStateHasItsLineToneAndButton) {
  // One row of the table: the inputs of update_line, then the four values expected back.
  struct Case {
    const char* name;
    PcUpdateStatus s;
    bool running, checking, can_restart, game;
    std::u16string text;
    UpdLine::Tone tone;
    int id;
    bool enabled;
  };
  PcUpdateStatus downloading = status(PC_UPDATE_DOWNLOADING);
  PcUpdateStatus ready_other = status(PC_UPDATE_READY);
  // Both rows using this status differ only in game: a running game asks to wait, otherwise the
  // line names the other program to close.
  ready_other.other_running = 1;
  PcUpdateStatus failed_key = status(PC_UPDATE_FAILED);
  strcpy(failed_key.error_key, "update.failed");
  // The button id follows the state even when disabled: 8300 up to downloading, 8302 when ready,
  // 8303 after a failure. Neighbouring rows mostly change one input, to show which one decides the
  // text.
  const Case cases[] = {
      {"not running", status(PC_UPDATE_AVAILABLE), false, true, true, false, tx("update.unavailable"), UpdLine::Faint,
       8300, false},
      {"checking off", status(PC_UPDATE_AVAILABLE), true, false, true, false, tx("update.off"), UpdLine::Faint, 8300,
       false},
      {"idle", status(PC_UPDATE_IDLE), true, true, true, false, u"", UpdLine::Faint, 8300, false},
      {"available", status(PC_UPDATE_AVAILABLE), true, true, true, false,
       tx("update.available", {{"version", u"0.2.0"}}), UpdLine::Accent, 8300, true},
      {"downloading, size unknown", downloading, true, true, true, false,
       tx("update.downloading", {{"version", u"0.2.0"}, {"percent", u"0"}}), UpdLine::Faint, 8300, false},
      {"ready", status(PC_UPDATE_READY), true, true, true, false, tx("update.ready", {{"version", u"0.2.0"}}),
       UpdLine::Accent, 8302, true},
      {"ready, the game runs", ready_other, true, true, true, true, tx("update.wait_game"), UpdLine::Faint, 8302,
       false},
      {"ready, Velmaris open", ready_other, true, true, true, false,
       tx("update.close_other", {{"program", u"Velmaris"}}), UpdLine::Faint, 8302, false},
      {"ready, no launcher", status(PC_UPDATE_READY), true, true, false, false, tx("studio.update.restart_by_hand"),
       UpdLine::Faint, 8302, false},
      {"ready, checking off", status(PC_UPDATE_READY), true, false, true, false, tx("studio.update.restart_by_hand"),
       UpdLine::Faint, 8302, false},
      {"failed", failed_key, true, true, true, false, tx("update.failed"), UpdLine::Failure, 8303, true},
      {"failed, nothing newer known", status(PC_UPDATE_FAILED, ""), true, true, true, false, tx("update.failed"),
       UpdLine::Failure, 8303, false},
      {"failed, checking off", status(PC_UPDATE_FAILED), true, false, true, false, tx("update.off"), UpdLine::Failure,
       8303, false},
  };
  for (const Case& c : cases) {
    const UpdLine u = update_line(c.s, c.running, c.checking, c.can_restart, c.game);
    EXPECT_EQ(u.text, c.text) << c.name;
    EXPECT_EQ(u.tone, c.tone) << c.name;
    EXPECT_EQ(u.id, c.id) << c.name;
    EXPECT_EQ(u.enabled, c.enabled) << c.name;
  }
  // The status says 0.1.5 and the build 0.1.1, so the result tells which source was used.
  EXPECT_EQ(shown_version(status(PC_UPDATE_IDLE), true), u"0.1.5");
  EXPECT_EQ(shown_version(status(PC_UPDATE_IDLE), false), u"0.1.1");
}

TEST_F(StudioAboutPanel, TheGoBackDialogFitsASmallWindow) {
  draw_goback(canvas, look, 400, 300);
  EXPECT_TRUE(canvas.calls.empty());  // closed
  g.goback_open = true;
  draw_goback(canvas, look, 400, 300);
  ASSERT_GE(canvas.calls.size(), 3u);
  // rfind with position 0 is a prefix test, so height and colour stay open. Width is 400 - 40 =
  // 360, which centred leaves 20 on the left.
  EXPECT_EQ(canvas.calls[1].rfind("round_fill 20 60 360 ", 0), 0u);  // 40 narrower than the window, top at 60
  EXPECT_EQ(ids(), (std::vector<int>{HIT_UPD_GOBACK_BG, HIT_UPD_GOBACK_YES, HIT_UPD_GOBACK_NO}));
  EXPECT_EQ(with(RecordingCanvas::hex(rgb(kConfirmRed))).size(), 2u);
}

// The updater's status as the one-second timer takes it.
void take_status(const PcUpdateStatus& s) { vask_test::take_update_status(s); }

TEST_F(StudioAboutPanel, TheHomeCardFollowsTheUpdate) {
  draw_update_line(canvas, look, 600, 500, 560);
  EXPECT_TRUE(canvas.calls.empty());  // nothing to tell
  PcUpdateStatus s = status(PC_UPDATE_DOWNLOADING);
  // The doubled backslash puts a backslash and an n into the notes, not a line break; the opened
  // notes below are expected with a real one.
  strcpy(s.notes, "Faster lists\\nA new page");
  take_status(s);
  draw_update_line(canvas, look, 600, 500, 560);
  // A size still unknown: 0 percent and an empty bar; the notes link and no button.
  EXPECT_EQ(with("'" + narrow(tx("update.downloading", {{"version", u"0.2.0"}, {"percent", u"0"}})) + "'").size(), 1u);
  EXPECT_EQ(with("round_fill 354 ").size(), 2u);  // the track and its empty bar
  EXPECT_EQ(ids(), (std::vector<int>{HIT_UPD_NOTES}));
  // The function returns a reference, so the flag is set in place; it goes back to false before
  // the next state is drawn.
  update_notes_open() = true;
  canvas.calls.clear();
  draw_update_line(canvas, look, 600, 500, 560);
  EXPECT_EQ(with("'Faster lists\nA new page'").size(), 1u);
  update_notes_open() = false;
  hits.clear();
  s = status(PC_UPDATE_AVAILABLE);
  // 42 << 20 is 44,040,192 bytes, shown as 42 because a megabyte counts as 1,048,576 bytes here.
  s.size = uint64_t(42) << 20;
  take_status(s);
  canvas.calls.clear();
  draw_update_line(canvas, look, 600, 500, 560);
  EXPECT_EQ(ids(), (std::vector<int>{HIT_UPD_DOWNLOAD}));
  EXPECT_EQ(with(narrow(tx("update.size", {{"mb", u"42"}}))).size(), 1u);
  // A failure without a newer version known has no card.
  take_status(status(PC_UPDATE_FAILED, ""));
  canvas.calls.clear();
  draw_update_line(canvas, look, 600, 500, 560);
  EXPECT_TRUE(canvas.calls.empty());
  // 1000 bytes are far below one megabyte, yet the text says 1 and not 0.
  EXPECT_EQ(mb_text(1000), u"1");
  EXPECT_EQ(mb_text(uint64_t(3) << 20), u"3");
}

TEST_F(StudioAboutPanel, TheCrashBarOffersAReport) {
  draw_crash_bar(canvas, look, Rect{56, 36, 1000, 800});
  // The bar is inset in the given area: 56 + 16 = 72, 36 + 10 = 46, and 1000 - 2 * 16 = 968 wide.
  EXPECT_EQ(canvas.calls.at(0), "round_fill 72 46 968 44 r10 " + RecordingCanvas::hex(rgb(0xFBEDEA)));
  EXPECT_EQ(ids(), (std::vector<int>{HIT_CRASH_REPORT, HIT_CRASH_DISMISS}));
  EXPECT_EQ(with("'" + narrow(tx("report.crash_bar", {{"program", u"Studio"}})) + "'").size(), 1u);
}

}  // namespace
