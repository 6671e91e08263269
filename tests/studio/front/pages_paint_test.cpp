// The base layer through the recording canvas draws the real pages: Home, Settings, a
// species' Overview and its Moves tab each record their click areas at the layout's
// rectangles, and the top layer carries the bars and the panels.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "front_test_support.h"
#include "support/studio_update_poll.h"
#include "studio/disc_folders.h"
#include "studio/hit.h"
#include "studio/paint.h"
#include "studio/perf_timer.h"
#include "studio/lang.h"
#include "studio/preview_card.h"
#include "studio/search.h"
#include "studio/search_boxes.h"
#include "studio/start_options.h"
#include "studio/shell/quiet_view.h"
#include "studio/timeline.h"
#include "studio/win_state.h"

namespace {

using namespace studio;

class StudioPagesPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    studio_test::fresh_window(canvas_);
    g.window = 5;
  }
  void TearDown() override {
    set_measure_canvas(nullptr);
    discs_reset();
    win_state_reset();
  }
  void show(int page, int tab) { studio_test::show_page(page, tab); }
  void paint_all(const Layout& L) {
    g.hits.clear();
    canvas_.calls.clear();
    paint_base(canvas_, L);
    paint_top(canvas_, L);
  }
  // The areas recorded under `id`.
  std::vector<Rect> areas(int id) const {
    std::vector<Rect> out;
    for (const HitArea& a : g.hits)
      if (a.id == id) out.push_back(a.r);
    return out;
  }
  // The texts drawn exactly as `text`.
  std::vector<std::string> with_text(const std::string& text) const {
    std::vector<std::string> out;
    for (const std::string& call : canvas_.calls)
      if (call.rfind("text '" + text + "' ", 0) == 0) out.push_back(call);
    return out;
  }
  // Whether some area in [first, last] lies wholly inside `r`.
  bool recorded_in(int first, int last, Rect r) const {
    for (const HitArea& a : g.hits) {
      if (a.id < first || a.id > last) continue;
      if (a.r.x >= r.x - 0.01f && a.r.y >= r.y - 0.01f && a.r.x + a.r.w <= r.x + r.w + 0.01f &&
          a.r.y + a.r.h <= r.y + r.h + 0.01f)
        return true;
    }
    return false;
  }
  vask_test::RecordingCanvas canvas_;
  studio_test::FrontDisc disc_;
};

TEST_F(StudioPagesPaint, HomeAndSettingsRecordTheirButtonsAtThePage) {
  if (!disc_.open()) GTEST_SKIP() << "no test disc";
  struct Case {
    int w, h;
  } sizes[] = {{1000, 700}, {1400, 900}};
  for (const Case& s : sizes) {
    show(kHome, 0);
    Layout L = layout_of(s.w, s.h);
    EXPECT_FLOAT_EQ(L.list.w, 0);  // an app page with a disc hides the list
    paint_all(L);
    const float cy = L.page.y + L.page.h * 0.5f - 80, by = cy + 128;
    const std::vector<Rect> settings = areas(HIT_SETTINGS), report = areas(HIT_SET_REPORT);
    ASSERT_EQ(settings.size(), 1u) << s.w;
    ASSERT_EQ(report.size(), 1u) << s.w;
    EXPECT_FLOAT_EQ(settings[0].y, by);
    EXPECT_FLOAT_EQ(settings[0].h, 44);
    EXPECT_FLOAT_EQ(report[0].x, settings[0].x + settings[0].w + 12);
    // The row is centred on the page (to a whole DIP).
    const float total = report[0].x + report[0].w - settings[0].x;
    EXPECT_NEAR(settings[0].x, L.page.x + (L.page.w - total) * 0.5f, 0.5f);
    EXPECT_TRUE(areas(HIT_ROW).empty());  // no list rows on an app page
    EXPECT_EQ(hit_at(g.hits, 20, 60), HIT_HOME);

    show(kSettings, 0);
    L = layout_of(s.w, s.h);
    paint_all(L);
    // The shown pane (Appearance) records nothing; the others one row of 200 x 34 each.
    EXPECT_TRUE(areas(HIT_SET_PANE).empty());
    for (int pane = 1; pane < 4; ++pane) {
      const std::vector<Rect> r = areas(HIT_SET_PANE + pane);
      ASSERT_EQ(r.size(), 1u) << pane;
      EXPECT_FLOAT_EQ(r[0].x, L.page.x + 40);
      EXPECT_FLOAT_EQ(r[0].y, L.page.y + 92 + 40 * float(pane));
      EXPECT_FLOAT_EQ(r[0].w, 200);
    }
    EXPECT_TRUE(recorded_in(HIT_THEME_OPT, HIT_THEME_OPT + 2, L.page));
  }
}

// News of an update shows as a card below Home's buttons, lower when the disc strip is
// there too; its button is the card's.
TEST_F(StudioPagesPaint, HomeCarriesTheUpdateCardBelowItsButtons) {
  PcUpdateStatus polled{};
  polled.state = PC_UPDATE_AVAILABLE;
  strcpy(polled.current, "0.1.5");
  strcpy(polled.latest, "0.2.0");
  polled.size = uint64_t(42) << 20;
  vask_test::take_update_status(polled);

  for (const bool with_disc : {true, false}) {
    if (with_disc && !disc_.open()) GTEST_SKIP() << "no test disc";
    if (!with_disc) g.disc.reset();
    show(kHome, 0);
    const Layout L = layout_of(1200, 800);
    paint_all(L);
    const float by = L.page.y + L.page.h * 0.5f - 80 + 128;
    const std::vector<Rect> download = areas(HIT_UPD_DOWNLOAD);
    ASSERT_EQ(download.size(), 1u) << with_disc;
    // The card's top, and its button 15 below it.
    EXPECT_FLOAT_EQ(download[0].y, by + 44 + 28 + (with_disc ? 0 : 88) + 15) << with_disc;
    EXPECT_EQ(with_text(narrow(tx("update.available", {{"version", u"0.2.0"}}))).size(), 1u) << with_disc;
  }
  perf_reset();
}

// A disc read again while the list's filter box holds a text: the new list is filtered by
// that text, as the box still shows it, not shown whole under it.
TEST_F(StudioPagesPaint, AListReadAgainKeepsItsFilterBoxsText) {
  if (!disc_.open()) GTEST_SKIP() << "no test disc";
  g_discs.path[0] = "/discs/us.iso";
  g.disc_serial = 1;
  show(0, 0);
  ASSERT_GT(g.all.size(), 2u);
  const std::u16string text = g.all[1].name;
  put_box_text(Box::List, text);
  const std::vector<int> kept = filter_rows(g.all, text);
  ASSERT_LT(kept.size(), g.all.size());
  ASSERT_EQ(g.shown, kept);
  ++g.disc_serial;  // the disc in the folder changed and its list was read again
  paint_all(layout_of(1200, 800));
  EXPECT_EQ(g.shown, kept);
  EXPECT_EQ(search_box(Box::List).text(), text);
}

TEST_F(StudioPagesPaint, ASpeciesOverviewAndItsMovesRecordAtTheirCards) {
  if (!disc_.open()) GTEST_SKIP() << "no test disc";
  g_discs.path[0] = "/discs/us.iso";
  g.disc_serial = 7;  // a list newly loaded: its first paint shows it whole
  for (int width : {1100, 1400}) {  // two and three card columns
    show(0, 0);
    const Layout L = layout_of(width, 900);
    paint_all(L);
    EXPECT_EQ(L.three, width >= 1400) << width;
    EXPECT_EQ(g.shown.size(), g.all.size());
    // The list column's rows, from the rows' top.
    const std::vector<Rect> row0 = areas(HIT_ROW);
    ASSERT_EQ(row0.size(), 1u);
    EXPECT_FLOAT_EQ(row0[0].x, L.list.x);
    EXPECT_FLOAT_EQ(row0[0].w, L.list.w);
    // The header's tabs, on its tab row.
    const std::vector<Rect> moves_tab = areas(HIT_TAB + 1);
    ASSERT_EQ(moves_tab.size(), 1u);
    EXPECT_GE(moves_tab[0].y, L.tabs_y - 0.01f);
    EXPECT_LE(moves_tab[0].y + moves_tab[0].h, L.tabs_y + kTabsH + 0.01f);
    // Each card's controls inside its rectangle.
    EXPECT_TRUE(recorded_in(HIT_IDLE, HIT_STANDING, L.model)) << width;
    EXPECT_TRUE(recorded_in(HIT_TRAIN, HIT_TRAIN + 9, L.train)) << width;
    EXPECT_FALSE(recorded_in(HIT_TRAIN, HIT_TRAIN + 9, L.stats)) << width;
  }
  // The Moves tab: one row area per level-up row, each inside the list card.
  show(0, 1);
  g.learn_for = g.selected;
  g.learn_form = g.form;
  g.learn.assign(4, LearnRow{});
  for (size_t k = 0; k < g.learn.size(); ++k) g.learn[k].move = int(k) + 1, g.learn[k].how = int(k) + 1;
  const Layout L = layout_of(1400, 900);
  paint_all(L);
  int rows = 0;
  for (const HitArea& a : g.hits) {
    if (a.id < HIT_LROW || a.id > HIT_LROW_END) continue;
    ++rows;
    EXPECT_TRUE(recorded_in(a.id, a.id, L.mv.learn)) << a.id;
  }
  EXPECT_EQ(rows, 4);
  EXPECT_FALSE(recorded_in(HIT_TRAIN, HIT_TRAIN + 9, L.page));  // no Overview cards here
}

// A view with one 40-frame animation in slot 0 whose effect adds 20 frames of lead-in and
// tail, playing it once at frame 12.
class FramedView : public studio_test::QuietView {
 public:
  int animation_count() const override { return 1; }
  int animation_frames(int a) const override { return a == 0 ? 40 : 0; }
  int timeline_frames(int a) const override { return a == 0 ? 60 : 0; }
  int slot_animation(int slot) const override { return slot == 0 ? 0 : -1; }
  int playing() const override { return 0; }
  int once_frame() const override { return 12; }
};

TEST_F(StudioPagesPaint, TheMovesPreviewCardDrawsItsBandsWhereTheLayoutPutsThem) {
  if (!disc_.open()) GTEST_SKIP() << "no test disc";
  // The program's words: the controls drop out as their texts leave no room.
  StartFolders folders;
  folders.exe_dir = std::filesystem::path(VASK_STUDIO_PATH).parent_path();
  const ProgramFiles files = program_files(folders, {});
  lang_load(files.lang_dir, "en");
  lang_load_shared(files.shared_lang_dir, "en");
  g_discs.path[0] = "/discs/us.iso";
  show(0, 1);
  g.viewer = ViewHandle(std::make_unique<FramedView>());
  g.learn_for = g.selected;
  g.learn_form = g.form;
  g.learn.assign(2, LearnRow{});
  for (size_t k = 0; k < g.learn.size(); ++k) {
    g.learn[k].move = int(k) + 1, g.learn[k].how = int(k) + 1;
    g.learn[k].name = u"Tackle";
    g.learn[k].has_effect = true, g.learn[k].slot = 0;
  }
  g.learn_move = 1;
  const Layout L = layout_of(1400, 1200);
  paint_all(L);
  const MovesGeo& m = L.mv;
  const auto band = [&](float y, float h) { return Rect{m.prev.x, y, m.prev.w, h}; };
  // The stage choices above the stage, the timeline and its playhead's frame, the controls,
  // the switches, the move's link to its editor, the make-your-own buttons.
  EXPECT_TRUE(recorded_in(HIT_VIEW_STUDIO, HIT_VIEW_ARENA, band(m.view_y, 30)));
  EXPECT_TRUE(recorded_in(HIT_RATE, HIT_RATE, band(m.view_y, 30)));
  EXPECT_TRUE(recorded_in(HIT_TIMELINE, HIT_TIMELINE, band(m.tl_y, kTimelineH)));
  EXPECT_EQ(g.tl_frames, 60);
  EXPECT_FLOAT_EQ(g.tl_x0, m.prev.x + 16 + 14);
  EXPECT_TRUE(recorded_in(HIT_PLAY, HIT_STEP_FWD, band(m.ctl_y, 30)));
  EXPECT_TRUE(recorded_in(HIT_TARGET, HIT_TARGET, band(m.ctl_y, 30)));
  EXPECT_TRUE(recorded_in(HIT_LIGHTING, HIT_BATTLECAM, band(m.opt_y, 30)));
  EXPECT_TRUE(recorded_in(HIT_MOVE_EDITOR, HIT_MOVE_EDITOR, band(m.note_y, 72)));
  EXPECT_TRUE(recorded_in(HIT_LATER + 4, HIT_LATER + 8, band(m.sub_y, 200)));
  // Playing: the pause label; the frame numbers every few frames from 1; the tail after the
  // animation's 40 frames shaded.
  EXPECT_FALSE(with_text(narrow(tx("studio.moves.pause"))).empty());
  EXPECT_FALSE(with_text("1").empty());
  EXPECT_FALSE(with_text("60").empty());
  // With no animation for the chosen row the track is empty and nothing there is clickable.
  g.learn[0].slot = 5;
  paint_all(L);
  EXPECT_TRUE(areas(HIT_TIMELINE).empty());
  EXPECT_TRUE(areas(HIT_PLAY).empty());
  EXPECT_EQ(g.tl_frames, 0);
  g.viewer.destroy();
}

// The preview's form strip outlines the shown form with a 1.5 stroke lying 0.75 inside its
// 40-DIP tile, as the Overview's tiles do; the other forms keep the plain 1-DIP line.
TEST_F(StudioPagesPaint, ThePreviewsShownFormIsOutlinedInsideItsTile) {
  if (!disc_.open()) GTEST_SKIP() << "no test disc";
  g_discs.path[0] = "/discs/us.iso";
  show(0, 1);
  g.forms.assign(2, FormCard{});
  g.forms[0].available = g.forms[1].available = true;
  ++g.forms_serial;
  g.form = 1;
  const Layout L = layout_of(1400, 1200);
  ASSERT_GT(L.mv.forms_h, 0);
  paint_all(L);
  const float x = L.mv.prev.x + 16 + 48, y = L.mv.forms_y;  // the second tile
  char want[128];
  snprintf(want, sizeof want, "round_line %g %g 39.5 39.5 r8 ", double(x + 0.25f), double(y + 0.25f));
  size_t outlined = 0;
  for (const std::string& call : canvas_.calls)
    if (call.rfind(want, 0) == 0 && call.find(" w1.5") != std::string::npos) ++outlined;
  EXPECT_EQ(outlined, 1u) << want;
}

TEST_F(StudioPagesPaint, LooksSoundAndLaterTabsDrawInTheContent) {
  if (!disc_.open()) GTEST_SKIP() << "no test disc";
  g_discs.path[0] = "/discs/us.iso";
  for (int tab : {2, 3, 5}) {
    show(0, tab);
    const Layout L = layout_of(1300, 900);
    paint_all(L);
    // The header's tabs stay; nothing of the Overview or Moves cards is drawn.
    EXPECT_EQ(areas(HIT_TAB + tab).size(), 1u) << tab;
    EXPECT_TRUE(areas(HIT_IDLE).empty()) << tab;
    EXPECT_FALSE(recorded_in(HIT_LROW, HIT_LROW_END, L.page)) << tab;
    // Whatever the tab records below the header lies in its content column.
    int below = 0;
    for (const HitArea& a : g.hits) {
      if (a.r.x < L.page.x || a.r.y < L.body_y) continue;
      ++below;
      EXPECT_GE(a.r.x, L.content.x - 0.01f) << tab << " " << a.id;
      EXPECT_LE(a.r.x + a.r.w, L.content.x + L.content.w + 0.01f) << tab << " " << a.id;
    }
    if (tab != 5) EXPECT_GT(below, 0) << tab;
  }
}

TEST_F(StudioPagesPaint, AnEditorOrAMissingDiscShowsItsPageAlone) {
  struct Case {
    bool disc;
    int editor, page;
    bool choose;  // the disc-waiting page's button
    bool settings;  // Home's buttons
  } cases[] = {
      {true, 3, -13, false, false},  // an editor's placeholder: no list, no page
      {false, 0, 0, true, false},  // a species tab without a disc waits for one
      {false, 0, kHome, false, true},  // Home is drawn without a disc, with its disc strip
  };
  for (const Case& k : cases) {
    if (k.disc && !disc_.open()) GTEST_SKIP() << "no test disc";
    if (!k.disc) g.disc.reset();
    g.disc_serial = 3;
    show(k.page, 0);
    g.editor = k.editor;
    paint_all(layout_of(1000, 700));
    EXPECT_TRUE(areas(HIT_ROW).empty()) << k.page;
    EXPECT_EQ(areas(HIT_CHOOSE_DISC).size(), k.choose ? 1u : 0u) << k.page;
    EXPECT_EQ(areas(HIT_SETTINGS).size(), k.settings ? 1u : 0u) << k.page;
    EXPECT_EQ(areas(HIT_HOME_ADD_DISC).size(), k.settings ? 1u : 0u) << k.page;
    EXPECT_EQ(areas(HIT_RAIL + 3).size(), 1u);  // the rail in every case
  }
}

TEST_F(StudioPagesPaint, TheTopLayerCarriesTheCrashBarAndThePanels) {
  if (!disc_.open()) GTEST_SKIP() << "no test disc";
  show(kHome, 0);
  g.crash_bar = true;
  Layout L = layout_of(1000, 700);
  EXPECT_FLOAT_EQ(L.page.y, 36 + 64);  // the band above the page
  paint_all(L);
  const std::vector<Rect> report = areas(HIT_CRASH_REPORT);
  ASSERT_EQ(report.size(), 1u);
  EXPECT_GE(report[0].y, 46);
  EXPECT_LE(report[0].y + report[0].h, 90);
  EXPECT_EQ(areas(HIT_DISC_GONE_OK).size(), 0u);
  // An open report panel hides the bar and takes every click outside its buttons.
  g.report_open = true;
  L = layout_of(1000, 700);
  paint_all(L);
  EXPECT_TRUE(areas(HIT_CRASH_REPORT).empty());
  EXPECT_EQ(hit_at(g.hits, 20, 60), HIT_REP_BG);
  EXPECT_EQ(areas(HIT_REP_CANCEL).size(), 1u);
}

}  // namespace
