// The rail, home, settings and placeholder pages on the recording canvas: the rail's rows
// and which one is lit, the home page's buttons and disc strip, the settings page with a
// right column too narrow to show, the theme chooser's ids, shortened folders, and the
// editor, disc-waiting and planned placeholders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "studio/app_pages.h"
#include "studio/disc_folders.h"
#include "studio/lang.h"
#include "studio/perf_timer.h"
#include "studio/win_state.h"
#include "support/studio_recording_canvas.h"

namespace {

using namespace studio;
using vask_test::RecordingCanvas;

class StudioAppPages : public ::testing::Test {
 protected:
  void SetUp() override {
    lang_load(VASK_STUDIO_LANG_DIR, "en");
    lang_load_shared(VASK_SHARED_LANG_DIR, "en");
    win_state_reset();
    perf_reset();
    pal = make_palette(1);
    look = PageLook{&pal, "/nowhere", HIT_NONE, &hits};
  }
  void TearDown() override {
    perf_reset();
    win_state_reset();
  }
  std::vector<int> ids_in(int from, int to) const {
    std::vector<int> out;
    for (const HitArea& a : hits)
      if (a.id >= from && a.id <= to) out.push_back(a.id);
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

TEST_F(StudioAppPages, TheRailLightsTheSpeciesEditorOnlyOnSpeciesPages) {
  const float ys[10] = {94, 140, 186, 232, 243, 289, 335, 346, 392, 438};
  for (int pos = 0; pos < 10; ++pos) EXPECT_EQ(rail_item_y(pos), ys[pos]) << pos;
  g.page_tabs = {kHome};
  g.cur_tab = 0;
  draw_rail(canvas, look, 800);
  EXPECT_EQ(with("round_fill 7 44 42 42 r10 " + hex(pal.accent_bg)).size(), 1u);  // home
  EXPECT_TRUE(with("round_fill 7 94 42 42 r10 ").empty());
  EXPECT_EQ(ids_in(HIT_RAIL, HIT_RAIL + 7), (std::vector<int>{100, 101, 102, 103, 104, 106, 105, 107}));
  EXPECT_EQ(ids_in(HIT_HOME, HIT_HOME).size(), 1u);
  EXPECT_EQ(with("fill 14 236 28 1 ").size(), 1u);  // the separators
  EXPECT_EQ(with("fill 14 339 28 1 ").size(), 1u);
  canvas.calls.clear();
  g.page_tabs = {0};
  draw_rail(canvas, look, 800);
  EXPECT_EQ(with("round_fill 7 94 42 42 r10 " + hex(pal.accent_bg)).size(), 1u);
  EXPECT_EQ(with("round_fill 0 104 3 22 r1.5 " + hex(pal.accent)).size(), 1u);
  EXPECT_TRUE(with("round_fill 7 44 42 42 r10 ").empty());
}

TEST_F(StudioAppPages, TheHomePageOffersItsButtonsAndTheDiscStrip) {
  draw_home(canvas, look, Rect{56, 36, 1100, 800});
  EXPECT_EQ(ids_in(HIT_SETTINGS, HIT_HOME_ADD_DISC),
            (std::vector<int>{HIT_SETTINGS, HIT_SET_REPORT, HIT_HOME_ADD_DISC}));  // no program folder: no third button
  EXPECT_EQ(with("'" + narrow(tx("studio.home.no_disc")) + "'").size(), 1u);
  hits.clear();
  canvas.calls.clear();
  perf_set_apps_root("/velmaris");
  g.loading = true;
  draw_home(canvas, look, Rect{56, 36, 1100, 800});
  EXPECT_EQ(ids_in(HIT_SETTINGS, HIT_HOME_ADD_DISC),
            (std::vector<int>{HIT_SETTINGS, HIT_SET_REPORT, HIT_OPEN_VELMARIS}));
  EXPECT_EQ(with("'" + narrow(tx("studio.home.open_velmaris")) + " \xE2\x86\x97'").size(), 1u);
  EXPECT_EQ(with("'" + narrow(tx("studio.disc.reading")) + "'").size(), 1u);  // no add button while reading
}

TEST_F(StudioAppPages, ANarrowSettingsPageShowsOnlyItsPanes) {
  g.settings_pane = 0;
  draw_settings(canvas, look, Rect{56, 36, 500, 800}, nullptr);  // right column 188
  EXPECT_EQ(ids_in(HIT_SET_PANE, HIT_SET_PANE + 3), (std::vector<int>{7311, 7312, 7313}));
  EXPECT_TRUE(ids_in(HIT_THEME_OPT, HIT_THEME_OPT + 2).empty());
  EXPECT_TRUE(with("r12 ").empty());
  hits.clear();
  draw_settings(canvas, look, Rect{56, 36, 900, 800}, nullptr);
  // Following the shared setting, every option records its id; a choice of its own does not.
  EXPECT_EQ(ids_in(HIT_THEME_OPT, HIT_THEME_OPT + 2), (std::vector<int>{7320, 7321, 7322}));
  hits.clear();
  g.prefs.studio_theme = 2;
  draw_settings(canvas, look, Rect{56, 36, 900, 800}, nullptr);
  EXPECT_EQ(ids_in(HIT_THEME_OPT, HIT_THEME_OPT + 2), (std::vector<int>{7320, 7321}));
  hits.clear();
  g.settings_pane = 2;
  draw_settings(canvas, look, Rect{56, 36, 900, 800}, nullptr);
  EXPECT_EQ(ids_in(HIT_SET_REPORT, HIT_SET_LOGS_DIR), (std::vector<int>{7330, 7331, 7332}));
}

// The disc pane shown in a window too narrow for its column keeps its pending question: the
// page was not left, only not drawn.
TEST_F(StudioAppPages, ANarrowDiscPaneKeepsItsPendingChoice) {
  g.window = 4;
  g.settings_pane = 1;
  g_discs.pick = 1;
  g_discs.msg_row = 2;
  g_discs.msg = u"added";
  draw_settings(canvas, look, Rect{56, 36, 900, 800}, nullptr);
  EXPECT_EQ(g_discs.shown_in, 4u);
  draw_settings(canvas, look, Rect{56, 36, 500, 800}, nullptr);  // right column 188: not drawn
  EXPECT_EQ(g_discs.pick, 1);
  EXPECT_EQ(g_discs.msg_row, 2);
  EXPECT_EQ(g_discs.msg, u"added");
  // Another pane is leaving it: the question goes.
  g.settings_pane = 0;
  draw_settings(canvas, look, Rect{56, 36, 900, 800}, nullptr);
  EXPECT_EQ(g_discs.pick, -1);
  EXPECT_EQ(g_discs.msg_row, -1);
  EXPECT_TRUE(g_discs.msg.empty());
  discs_reset();
}

TEST_F(StudioAppPages, FoldersAreShortenedFromTheLeft) {
  const struct {
    std::u16string in, out;
  } cases[] = {
      {u"/home/me/.local/share/x", u"\u2026/.local/share/x"},
      {u"a/b", u"\u2026/b"},
      {u"plain", u"plain"},
      {u"C:\\a\\b", u"\u2026\\a\\b"},
      {u"/x/y/z", u"\u2026/x/y/z"},
  };
  for (const auto& c : cases) EXPECT_EQ(short_path(c.in), c.out) << narrow(c.in);
}

TEST_F(StudioAppPages, PlaceholderPages) {
  draw_editor_page(canvas, look, 1000, 700, 1);
  EXPECT_EQ(with("'Moves is coming'").size(), 1u);
  EXPECT_EQ(with("'" + narrow(tx("studio.coming_soon.edit_note")) + "'").size(), 1u);
  canvas.calls.clear();
  draw_editor_page(canvas, look, 1000, 700, 5);
  EXPECT_EQ(with("'Types is coming'").size(), 1u);
  EXPECT_TRUE(with("'" + narrow(tx("studio.coming_soon.edit_note")) + "'").empty());
  draw_disc_waiting(canvas, look, 1000, 700);
  EXPECT_EQ(ids_in(HIT_CHOOSE_DISC, HIT_CHOOSE_DISC).size(), 1u);
  hits.clear();
  g.loading = true;
  draw_disc_waiting(canvas, look, 1000, 700);
  EXPECT_TRUE(hits.empty());
  draw_planned(canvas, look, Rect{300, 300, 700, 400}, 5);
  EXPECT_EQ(with("'Status is planned'").size(), 1u);
}

}  // namespace
