// The command table on a window's state: the tab and navigation controls, the editors'
// places, the settings page's panes and theme, the preview's stage, turn and parts, the
// disc folders' confirmations, the update switches written into the shared settings, and
// ids whose row, tab or form no longer exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "pc_paths.h"
#include "pc_single_instance.h"
#include <SDL3/SDL.h>

#include "pc_update.h"
#include "studio/about_panel.h"
#include "studio/commands.h"
#include "studio/disc_folders.h"
#include "studio/hit.h"
#include "studio/hover.h"
#include "studio/keys.h"
#include "studio/log.h"
#include "studio/menus.h"
#include "studio/perf_timer.h"
#include "studio/place.h"
#include "studio/prefs.h"
#include "studio/preview.h"
#include "studio/services/services_test_support.h"
#include "studio/shell/shell_test_support.h"
#include "studio/startup.h"
#include "studio/tabs.h"
#include "studio/view_handle.h"
#include "studio/win_state.h"
#include "studio/window.h"
#include "support/child_process.h"
#include "support/studio_recording_canvas.h"
#include "support/studio_update_poll.h"
#include "support/temp_folder.h"

namespace {

using namespace studio;

// What the commands told a window's view.
struct ViewCalls {
  bool spin = false, idle = true, held = false, particles = true;
  int resets = 0, playing = -1, stops = 0;
  std::vector<int> played, steps, seeks;
};

class CommandsView : public ViewHandleImpl {
 public:
  explicit CommandsView(ViewCalls& r) : r_(r) {}
  void set_model(VaskModel* m) override { vask_model_free(m); }
  void set_target_model(VaskModel* m) override { vask_model_free(m); }
  void set_arena_model(VaskModel* m) override { vask_model_free(m); }
  bool has_arena_model() const override { return false; }
  void set_move_effect(VaskWzx* user, VaskWzx* target, int, int, int) override {
    vask_wzx_free(user);
    vask_wzx_free(target);
  }
  void set_move_after(VaskWzx* after) override { vask_wzx_free(after); }
  void set_colours(const Colour&, const Colour&) override {}
  void set_paused(bool) override {}
  void set_plain_stage(bool) override {}
  void set_stage_camera(bool) override {}
  void set_arena(bool) override {}
  void set_frame_animation(int) override {}
  int animation_count() const override { return 4; }
  int animation_frames(int a) const override { return a >= 0 && a < 4 ? 30 : 0; }
  int slot_animation(int slot) const override { return slot >= 0 ? slot % 4 : -1; }
  int slot_own(int slot) const override { return slot >= 0 && slot < 4 ? slot : -2; }
  bool eye_animation(int) const override { return false; }
  int playing() const override { return r_.playing; }
  bool held() const override { return r_.held; }
  int once_frame() const override { return 0; }
  void seek(int, int frame) override { r_.seeks.push_back(frame); }
  void stop_once() override { ++r_.stops, r_.playing = -1; }
  void set_play_tail(int, int) override {}
  bool idle() const override { return r_.idle; }
  bool has_model() const override { return true; }
  bool has_idle() const override { return true; }
  bool view_moved() const override { return false; }
  void set_spin(bool on) override { r_.spin = on; }
  bool spin() const override { return r_.spin; }
  void set_idle(bool on) override { r_.idle = on; }
  void reset_view() override { ++r_.resets; }
  bool play_once(int a) override {
    r_.played.push_back(a);
    r_.playing = a, r_.held = false;
    return true;
  }
  void set_held(bool on) override { r_.held = on; }
  void step(int, int delta) override { r_.steps.push_back(delta); }
  void set_particles(bool on) override { r_.particles = on; }

 private:
  ViewCalls& r_;
};

// The menus' scripted answer and what the last menu offered.
std::vector<MenuEntry> g_menu_offered;
int g_menu_answer = 0;
int answer_menu(const std::vector<MenuEntry>& entries) {
  g_menu_offered = entries;
  return g_menu_answer;
}

class StudioCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    setenv("VASK_ROOT", dir_.path().c_str(), 1);
    pc_paths_reset();
    win_state_reset();
    log_open(dir_.path() + "/logs", false);
    g.settings_dir = dir_.path() + "/settings";
    window_added(3);
    for (int number : {1, 4, 7}) {
      Entry e;
      e.index = number;
      g.all.push_back(e);
      g.by_index[number] = int(g.all.size()) - 1;
    }
    g.shown = {2, 0};
  }
  void TearDown() override {
    win_state_reset();
    g_discs.confirm = g_discs.pick = g_discs.msg_row = -1;
    unsetenv("VASK_ROOT");
    pc_paths_reset();
  }
  std::string log() {
    log_flush();
    return studio_test::read_all(log_file_path().string());
  }
  vask_test::TempFolder dir_{"studio_commands"};
};

TEST_F(StudioCommands, TabsAndTheirNavigation) {
  click(HIT_ROW + 1);  // the second row of the list: the species at position 0
  EXPECT_EQ(g.page_tabs, std::vector<int>{0});
  click(HIT_ROW + 5);  // no such row
  click(HIT_ROW);
  EXPECT_EQ(g.tab_hist[0], (std::vector<int>{0, 2}));
  click(HIT_BACK);
  EXPECT_EQ(cur_page(), 0);
  click(HIT_FORWARD);
  EXPECT_EQ(cur_page(), 2);
  click(HIT_PTAB_ADD);
  EXPECT_EQ(g.page_tabs, (std::vector<int>{2, kHome}));
  click(HIT_SETTINGS);
  EXPECT_EQ(g.page_tabs, (std::vector<int>{2, kSettings}));
  click(HIT_SET_PANE + 2);
  EXPECT_EQ(g.settings_pane, 2);
  click(HIT_HOME);
  EXPECT_EQ(cur_page(), kHome);
  click(HIT_PTAB);
  EXPECT_EQ(g.cur_tab, 0);
  click(HIT_PTAB + 7);  // no such tab
  EXPECT_EQ(g.cur_tab, 0);
  // Closing the tab left of the current one keeps the same page shown.
  click(HIT_PTAB + 1);
  click(HIT_PTAB_CLOSE);
  EXPECT_EQ(g.page_tabs, std::vector<int>{kHome});
  EXPECT_EQ(g.cur_tab, 0);
}

// A window of 200 tabs: the tabs past the hundredth take their clicks through ids of their
// own, and the trail names them by their place in the strip.
TEST_F(StudioCommands, TabsPastTheHundredthAreShownAndClosedByTheirIds) {
  g.page_tabs.assign(160, kHome);
  g.page_tabs[150] = kSettings;
  g.tab_hist.assign(160, std::vector<int>{kHome});
  g.tab_hist[150] = {kSettings};
  g.tab_pos.assign(160, 0);
  g.tab_sel.assign(160, 0);
  g.cur_tab = 0;
  EXPECT_EQ(hit_words(tab_hit(150)), "page tab 150");
  EXPECT_EQ(hit_words(tab_close_hit(150)), "close page tab 150");
  click(tab_hit(150));
  EXPECT_EQ(g.cur_tab, 150);
  EXPECT_EQ(cur_page(), kSettings);
  click(tab_close_hit(150));
  EXPECT_EQ(g.page_tabs.size(), 159u);
  EXPECT_EQ(std::count(g.page_tabs.begin(), g.page_tabs.end(), kSettings), 0);
}

TEST_F(StudioCommands, EditorsGoBackToTheirLastPlace) {
  g.places[3] = {editor_page(3), 75};
  g.places[4] = {kHome, 20};  // not the editor's own page: no scroll
  click(HIT_RAIL + 3);
  EXPECT_EQ(cur_page(), editor_page(3));
  EXPECT_EQ(g.pscroll, 75);
  EXPECT_EQ(g.editor, 3);
  click(HIT_RAIL + 4);
  EXPECT_EQ(cur_page(), editor_page(4));
  EXPECT_EQ(g.pscroll, 0);
  click(HIT_RAIL + 4);  // already there: nothing opens
  EXPECT_EQ(g.tab_hist[0].size(), 2u);
  // The species editor needs a disc: Home and a message.
  click(HIT_RAIL);
  EXPECT_EQ(cur_page(), kHome);
  EXPECT_FALSE(g.toast.empty());
  EXPECT_NE(log().find("[disc] the Vexlorn editor needs a disc: Home's strip shown"), std::string::npos);
  click(HIT_ABILITY);
  EXPECT_EQ(cur_page(), editor_page(6));
  click(HIT_TYPE + 3);
  EXPECT_EQ(cur_page(), editor_page(5));
  click(HIT_USED + 4);
  EXPECT_EQ(cur_page(), editor_page(1));
}

TEST_F(StudioCommands, ThePreviewsChoices) {
  struct Case {
    int tab, id;
    bool plain, arena;
    int an_stage;
  };
  const Case cases[] = {
      {1, HIT_VIEW_ARENA, true, true, 0},   {1, HIT_VIEW_PLAIN, true, false, 0},  {1, HIT_VIEW_STUDIO, false, false, 0},
      {4, HIT_VIEW_ARENA, false, false, 2}, {4, HIT_VIEW_PLAIN, false, false, 1},
  };
  for (const Case& c : cases) {
    g.tab = c.tab;
    g.plain = g.arena = false;
    g.an_stage = 0;
    click(c.id);
    EXPECT_EQ(g.plain, c.plain) << c.id;
    EXPECT_EQ(g.arena, c.arena) << c.id;
    EXPECT_EQ(g.an_stage, c.an_stage) << c.id;
  }
  click(HIT_TURN1);
  EXPECT_EQ(g.turn, 1);
  click(HIT_PARTS_BOTH);
  EXPECT_EQ(g.parts, 2);
  click(HIT_TAB + 4);
  EXPECT_EQ(g.tab, 4);
  click(HIT_CHANGE_STYLE);
  EXPECT_EQ(g.tab, 2);
  const std::string text = log();
  EXPECT_NE(text.find("[viewer] moves preview: arena"), std::string::npos);
  EXPECT_NE(text.find("[viewer] animations preview: plain stage"), std::string::npos);
  EXPECT_NE(text.find("[viewer] moves preview: turn 1"), std::string::npos);
}

TEST_F(StudioCommands, TheLearnsetsGroupRowsAndTheMovesAnimationLink) {
  g.learn_group = 2;
  click(HIT_LGROUP + 1);
  EXPECT_EQ(g.learn_group, 1);
  LearnRow row;
  row.move = 33;
  g.learn = {row};
  click(HIT_LROW);
  EXPECT_EQ(g.learn_move, 33);
  click(HIT_LROW + 1);  // no such row
  EXPECT_EQ(g.learn_move, 33);
  g.used_scroll = 40;
  g.anim_sel = 5;
  click(HIT_SEE_ANIM);  // no animation to choose: the tab alone
  EXPECT_EQ(g.tab, 4);
  EXPECT_EQ(g.anim_sel, 5);
  EXPECT_EQ(g.used_scroll, 0);
}

TEST_F(StudioCommands, TheViewsControlsAndTheAnimationRows) {
  ViewCalls calls;
  g.viewer = ViewHandle(std::make_unique<CommandsView>(calls));
  click(HIT_SPIN);
  EXPECT_TRUE(calls.spin);
  click(HIT_RESET);
  EXPECT_EQ(calls.resets, 1);
  click(HIT_STANDING);
  EXPECT_FALSE(calls.idle);
  click(HIT_IDLE);
  EXPECT_TRUE(calls.idle);
  // The Animations tab of the species at position 0, its third animation chosen.
  g.selected = 0;
  g.tab = 4;
  g.anim_sel = 2;
  g.anim_for = 0;
  click(HIT_PLAY);
  EXPECT_EQ(calls.played, std::vector<int>{2});
  click(HIT_PLAY);  // playing it: held
  EXPECT_TRUE(calls.held);
  click(HIT_PLAY);
  EXPECT_FALSE(calls.held);
  click(HIT_STEP_BACK);
  click(HIT_STEP_FWD);
  EXPECT_EQ(calls.steps, (std::vector<int>{-1, 1}));
  click(HIT_AROW + 3);
  EXPECT_EQ(g.anim_sel, 3);
  EXPECT_EQ(calls.played.back(), 3);
  click(HIT_AROW + 3);  // the chosen one again: played again
  EXPECT_EQ(calls.played.size(), 3u);
  const int stops = calls.stops;
  click(HIT_AROW + 3);
  EXPECT_EQ(calls.stops, stops);  // the same animation is not stopped first
  // Another page tab while it plays: the playhead's timer follows the tab at once (the
  // Overview has none), and a scripted press on the timeline scrubs like the pointer's.
  window_timers().kill_all(g.window);
  playhead_timer();
  ASSERT_GE(window_timers().wait_ms(SDL_GetTicks()), 0) << "the Animations tab runs the playhead";
  click(HIT_TAB + 0);
  EXPECT_EQ(window_timers().wait_ms(SDL_GetTicks()), -1) << "the Overview has none";
  g.tab = 4;
  g.tl_x0 = 100, g.tl_x1 = 200, g.tl_frames = 30;
  g.mouse_x = 150;
  click(HIT_TIMELINE);
  EXPECT_EQ(calls.seeks, std::vector<int>{15});
  const std::string text = log();
  EXPECT_NE(text.find("[viewer] motion: standing pose"), std::string::npos);
  EXPECT_NE(text.find("[viewer] motion: idle"), std::string::npos);
}

TEST_F(StudioCommands, SpaceSpinsOnAPageAndPlaysOnTheAnimationsTab) {
  ViewCalls calls;
  g.viewer = ViewHandle(std::make_unique<CommandsView>(calls));
  static int token;
  g.disc = std::shared_ptr<VaskDisc>(reinterpret_cast<VaskDisc*>(&token), [](VaskDisc*) {});
  EXPECT_FALSE(key(SDLK_SPACE, SDL_KMOD_NONE));  // no page shown: Home
  g.page_tabs = {0};
  g.tab_hist = {{0}};
  g.tab_pos = {0};
  g.cur_tab = 0;
  g.selected = 0;
  g.tab = 0;
  EXPECT_TRUE(key(SDLK_SPACE, SDL_KMOD_NONE));
  EXPECT_TRUE(calls.spin);
  EXPECT_FALSE(key(SDLK_COMMA, SDL_KMOD_NONE));  // only the Moves and Animations tabs step
  g.tab = 4;
  g.anim_sel = 1;
  g.anim_for = 0;
  EXPECT_TRUE(key(SDLK_SPACE, SDL_KMOD_NONE));
  EXPECT_EQ(calls.played, std::vector<int>{1});
  EXPECT_TRUE(key(SDLK_PERIOD, SDL_KMOD_NONE));
  EXPECT_EQ(calls.steps, std::vector<int>{1});
  g.editor = 2;  // an editor's page takes no page keys
  EXPECT_FALSE(key(SDLK_SPACE, SDL_KMOD_NONE));
  g.disc.reset();
}

TEST_F(StudioCommands, ASharedViewOptionReachesEveryWindowAndStudioIni) {
  ViewCalls first, second;
  g.viewer = ViewHandle(std::make_unique<CommandsView>(first));
  window_added(12);
  g.viewer = ViewHandle(std::make_unique<CommandsView>(second));
  ASSERT_TRUE(activate(3));
  ASSERT_TRUE(g.prefs.particles_on);
  click(HIT_PARTICLES);
  EXPECT_FALSE(g.prefs.particles_on);
  EXPECT_FALSE(first.particles);
  EXPECT_FALSE(second.particles);
  EXPECT_EQ(g.window, 3u);
  EXPECT_NE(studio_test::read_all((g.settings_dir / "studio.ini").string()).find("particles"), std::string::npos);
  EXPECT_NE(log().find("[viewer] particles off"), std::string::npos);
  click(HIT_LIGHTING);
  EXPECT_NE(log().find("[viewer] lighting: Studio's even light"), std::string::npos);
}

TEST_F(StudioCommands, TheMenusOfferTheirItemsAndTakeTheChoice) {
  set_menu_runner(answer_menu);
  // The tab list: the current tab checked, a choice switches to it.
  g.page_tabs = {kHome, kSettings, -12};
  g.tab_hist = {{kHome}, {kSettings}, {-12}};
  g.tab_pos = {0, 0, 0};
  g.cur_tab = 1;
  g_menu_answer = 3;
  click(HIT_TAB_MENU);
  ASSERT_EQ(g_menu_offered.size(), 3u);
  EXPECT_TRUE(g_menu_offered[1].checked);
  EXPECT_FALSE(g_menu_offered[0].checked);
  EXPECT_EQ(g.cur_tab, 2);
  g_menu_answer = 0;  // dismissed
  click(HIT_TAB_MENU);
  EXPECT_EQ(g.cur_tab, 2);
  // The rate: the current one checked; the same rate again writes nothing.
  g_menu_answer = 3;
  click(HIT_RATE);
  ASSERT_EQ(g_menu_offered.size(), 6u);
  EXPECT_TRUE(g_menu_offered[0].checked);
  EXPECT_EQ(g.prefs.preview_rate, 120);
  EXPECT_NE(log().find("[viewer] preview rate: 120 (0 = the game's)"), std::string::npos);
  click(HIT_RATE);
  EXPECT_TRUE(g_menu_offered[2].checked);
  // The stage of the Overview.
  g_menu_answer = 3;
  click(HIT_OV_STAGE);
  EXPECT_EQ(g.ov_stage, 2);
  EXPECT_NE(log().find("[viewer] Overview stage: arena"), std::string::npos);
  // The target: the box, the recent species the list has (the separator only then), the
  // palette.
  g.prefs.target_recent = {99, 4};
  g.prefs.target_species = 4;
  g_menu_answer = 0;
  click(HIT_TARGET);
  ASSERT_EQ(g_menu_offered.size(), 5u);
  EXPECT_EQ(g_menu_offered[2].id, 104);
  EXPECT_TRUE(g_menu_offered[2].checked);
  EXPECT_EQ(g_menu_offered.back().id, 2);
  g.prefs.target_recent = {99};
  click(HIT_TARGET);
  EXPECT_EQ(g_menu_offered.size(), 3u);
  // Its last item opens the search palette to pick the species.
  g_menu_answer = 2;
  click(HIT_TARGET);
  EXPECT_TRUE(g.palette_open);
  EXPECT_TRUE(g.palette_target);
  set_menu_runner(nullptr);
}

TEST_F(StudioCommands, TheThemeAndTheUpdateSwitchesAreSaved) {
  click(HIT_THEME_OPT + 2);
  EXPECT_EQ(g.prefs.studio_theme, 2);
  EXPECT_NE(studio_test::read_all((g.settings_dir / "studio.ini").string()).find("theme = "), std::string::npos);
  EXPECT_NE(log().find("[settings] theme: dark"), std::string::npos);
  std::filesystem::create_directories(shared_settings_file().parent_path());
  const bool check_was = g.prefs.update_check;
  click(HIT_UPD_SW_CHECK);
  EXPECT_NE(g.prefs.update_check, check_was);
  const std::string shared = studio_test::read_all(shared_settings_file().string());
  EXPECT_NE(shared.find(std::string("update_check = ") + (check_was ? "0" : "1")), std::string::npos) << shared;
  EXPECT_NE(log().find(std::string("[settings] update_check: ") + (check_was ? "on -> off" : "off -> on")),
            std::string::npos);
}

// Look now shows the check as running at once and keeps that sign until the updater's
// status next changes, so that a check ended between two ticks is still seen; an updater
// that writes nothing lets it go after three quiet ticks.
TEST_F(StudioCommands, LookNowShowsTheCheckRunningUntilTheUpdaterAnswers) {
  PcUpdateStatus s{};
  s.state = PC_UPDATE_UP_TO_DATE;
  strcpy(s.current, "0.1.5");
  vask_test::take_update_status(s);
  g.prefs.update_check = true;
  const Palette pal = make_palette(1);
  HitList hits;
  const PageLook look{&pal, "/nowhere", HIT_NONE, &hits};
  vask_test::RecordingCanvas canvas;
  const auto shows = [&](const char* key) {
    canvas.calls.clear();
    hits.clear();
    draw_about(canvas, look, 300, 100, 600);
    const std::string text = "'" + narrow(tx(key)) + "'";
    return std::any_of(canvas.calls.begin(), canvas.calls.end(),
                       [&](const std::string& c) { return c.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(shows("update.up_to_date"));
  EXPECT_TRUE(shows("update.check_now"));
  click(HIT_UPD_CHECK);
  EXPECT_TRUE(shows("update.checking"));
  EXPECT_FALSE(shows("update.check_now"));
  // The updater has written nothing yet.
  const PerfSources quiet = studio_test::quiet_perf_sources([](const char*) { return 0; });
  set_perf_sources(&quiet);
  perf_timer();
  perf_timer();
  set_perf_sources(nullptr);
  EXPECT_TRUE(shows("update.checking"));
  set_perf_sources(&quiet);
  perf_timer();
  set_perf_sources(nullptr);
  EXPECT_TRUE(shows("update.check_now")) << "the sign outlived three quiet ticks";
  // Asked again, the updater's answer ends the sign at the tick that reads it.
  click(HIT_UPD_CHECK);
  EXPECT_TRUE(shows("update.checking"));
  vask_test::take_update_status(s);
  EXPECT_TRUE(shows("update.up_to_date"));
  EXPECT_TRUE(shows("update.check_now"));
  perf_reset();
}

// The home card's "What's new" unfolds the release notes and folds them again.
TEST_F(StudioCommands, TheUpdateCardsNotesLinkFoldsAndUnfolds) {
  ASSERT_FALSE(update_notes_open());
  click(HIT_UPD_NOTES);
  EXPECT_TRUE(update_notes_open());
  click(HIT_UPD_NOTES);
  EXPECT_FALSE(update_notes_open());
}

TEST_F(StudioCommands, TheDiscFoldersConfirmations) {
  click(HIT_DISC_REMOVE + 1);
  EXPECT_EQ(g_discs.confirm, 1);
  click(HIT_DISC_CANCEL);
  EXPECT_EQ(g_discs.confirm, -1);
  EXPECT_EQ(g_discs.pick, -1);
  // The confirmation's Remove removes the row it was asked for; without a question open it
  // does nothing. The image is not there, so nothing goes to the trash, which is the
  // test's own in any case.
  setenv("XDG_DATA_HOME", (dir_.path() + "/data").c_str(), 1);
  g_discs.path[1] = disc_folder(1) / "gone.iso";
  click(HIT_DISC_CONFIRM);
  EXPECT_EQ(g_discs.msg_row, -1);
  click(HIT_DISC_REMOVE + 1);
  click(HIT_DISC_CONFIRM);
  EXPECT_EQ(g_discs.confirm, -1);
  EXPECT_EQ(g_discs.msg_row, 1);
  EXPECT_TRUE(g_discs.msg_err);
  EXPECT_NE(log().find("Remove gone.iso: couldn't be moved to the trash"), std::string::npos) << log();
  g_discs.path[1].clear();
}

// The removed-disc bar's buttons put it away; the primary one also opens the disc folders.
TEST_F(StudioCommands, TheRemovedDiscBarsButtons) {
  struct Case {
    int id;
    int pane;
    std::vector<int> pages;
  } cases[] = {{HIT_DISC_GONE_OK, 0, {}}, {HIT_DISC_GONE_OPEN, 1, {kSettings}}};
  for (const Case& c : cases) {
    g_discs.gone_hidden = false;
    g_discs.bar_shown = true;
    g.settings_pane = 0;
    g.page_tabs.clear(), g.tab_hist.clear(), g.tab_pos.clear(), g.cur_tab = -1;
    click(c.id);
    EXPECT_TRUE(g_discs.gone_hidden) << c.id;
    EXPECT_FALSE(g_discs.bar_shown) << c.id;
    EXPECT_EQ(g.settings_pane, c.pane) << c.id;
    EXPECT_EQ(g.page_tabs, c.pages) << c.id;
  }
  g_discs.gone_hidden = g_discs.bar_shown = false;
}

// Choose disc (the message page's button and Home's Add disc): the chosen file is checked
// on the settings page's disc pane as the main disc; a file that is no disc says so there.
TEST_F(StudioCommands, ChooseDiscChecksThePickedFileOnTheDiscPane) {
  ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_EVENTS));
  window_added(9);
  const std::filesystem::path file = std::filesystem::path(dir_.path()) / "notes.iso";
  FILE* f = fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fputs("not a disc", f);
  fclose(f);
  for (const int id : {HIT_CHOOSE_DISC, HIT_HOME_ADD_DISC}) {
    SCOPED_TRACE(id);
    SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    g.settings_pane = 0;
    g.page_tabs = {kHome}, g.tab_hist = {{kHome}}, g.tab_pos = {0}, g.cur_tab = 0;
    g_discs.msg_row = -1;
    pick_disc_queue(file);
    click(id);
    EXPECT_EQ(g.settings_pane, 1);
    EXPECT_EQ(g.page_tabs, std::vector<int>{kSettings});
    // The check answers before the click returns.
    EXPECT_EQ(g_discs.msg_row, 0);
    EXPECT_TRUE(g_discs.msg_err);
  }
  EXPECT_EQ(modal(), nullptr);
}

// The scripted clicks after a model: ids run in order up to a pause, which waits on the
// window's timer; when it fires the rest runs.
TEST_F(StudioCommands, ScriptedClicksRunUpToEachPause) {
  window_added(10);
  g.page_tabs = {kHome}, g.tab_hist = {{kHome}}, g.tab_pos = {0}, g.cur_tab = 0;
  set_test_clicks_model({HIT_SETTINGS, -40, HIT_HOME, -1, -1});
  next_test_click();
  EXPECT_EQ(g.page_tabs, std::vector<int>{kSettings});
  ASSERT_TRUE(test_clicks_pending());
  const uint64_t now = SDL_GetTicks();
  bool armed = false;
  for (const auto& t : window_timers().due(now + 1000)) armed = armed || (t.window == 10 && t.id == kTestClickTimer);
  EXPECT_TRUE(armed);
  test_click_pause_over();
  EXPECT_EQ(g.page_tabs, std::vector<int>{kHome});
  test_click_pause_over();  // two pauses in a row, then the end
  EXPECT_TRUE(test_clicks_pending());
  test_click_pause_over();
  EXPECT_FALSE(test_clicks_pending());
  next_test_click();  // nothing queued: nothing happens
  EXPECT_EQ(g.page_tabs, std::vector<int>{kHome});
  window_timers().kill_all(10);
}

// The turn-flip self-test presses the other turn each tick and is done after 20 switches.
TEST_F(StudioCommands, TheTurnFlipsAlternateAndEndAfterTwenty) {
  g.turn = 1;
  int flips = 0;
  std::vector<int> turns;
  bool done = false;
  for (int i = 0; i < 30 && !done; ++i) {
    done = flip_turn_step(flips);
    if (!done) turns.push_back(g.turn);
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(flips, kFlipTurnsMax + 1);
  ASSERT_EQ(turns.size(), size_t(kFlipTurnsMax));
  for (size_t i = 0; i < turns.size(); ++i) EXPECT_EQ(turns[i], i % 2 == 0 ? 2 : 1) << i;
  EXPECT_NE(log().find("[test] flip-turns: 20 switches done"), std::string::npos);
}

TEST_F(StudioCommands, AnUpdateRestartClosesEveryWindowWithTheLaunchersCode) {
  ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_EVENTS));
  SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
  window_added(8);
  g_exit_code = 0;
  click(HIT_UPD_RESTART);  // no portable layout: no launcher to start the studio again
  EXPECT_EQ(g_exit_code, 0);
  g.root_dir = dir_.path();
  click(HIT_UPD_RESTART);
  EXPECT_EQ(g_exit_code, PC_UPDATE_EXIT_CODE);
  std::vector<uint32_t> closed;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_EVENT_WINDOW_CLOSE_REQUESTED) closed.push_back(e.window.windowID);
  }
  EXPECT_EQ(closed, (std::vector<uint32_t>{8, 3}));  // the last opened first
  EXPECT_NE(log().find("[update] restarting for the update (exit code for the launcher)"), std::string::npos);
  g_exit_code = 0;
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(StudioCommands, TheGameProgramOfAFolderWithoutItIsNotStarted) {
  perf_set_apps_root(dir_.path());
  click(HIT_OPEN_VELMARIS);
  EXPECT_FALSE(g.toast.empty());
  EXPECT_NE(log().find("[apps] Velmaris.exe isn't in this Velmaris folder: not started"), std::string::npos);
  click(HIT_UPD_CLOSE_OTHER);
  EXPECT_NE(log().find("[apps] Close Velmaris: it isn't open"), std::string::npos);
  perf_set_apps_root("");
}

// The game program known to be open (the one-second watch saw it, and the home page's
// button says so) is brought forward, not started again; here it has no window published.
TEST_F(StudioCommands, TheGameProgramKnownOpenIsBroughtForward) {
  const PerfSources sources = studio_test::quiet_perf_sources([](const char*) { return 1; });
  set_perf_sources(&sources);
  perf_set_apps_root(dir_.path());
  perf_timer();
  set_perf_sources(nullptr);
  ASSERT_TRUE(perf_hub_open());
  click(HIT_OPEN_VELMARIS);
  EXPECT_NE(log().find("[apps] Velmaris is open but its window isn't published yet"), std::string::npos) << log();
  EXPECT_EQ(log().find("[apps] Velmaris.exe isn't in this Velmaris folder"), std::string::npos) << log();
  EXPECT_TRUE(g.toast.empty());
  perf_reset();
  perf_set_apps_root("");
}

// A refused close means the game runs: the flag is up at once, not only at the next tick, so the
// pages stop offering a close. The game program's claims are held here and asked from a child,
// as another process sees them.
TEST_F(StudioCommands, ARefusedCloseMarksTheGameRunning) {
  const std::string runtime = dir_.path() + "/run";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  pc_single_instance_reset();
  const std::string root = dir_.path() + "/folder";
  ASSERT_EQ(pc_apps_claim(PC_APP_HUB, root.c_str()), 1);
  pc_apps_game_begin(root.c_str());
  vask_test::ChildResult r = vask_test::run_child(
      [&] {
        pc_single_instance_reset();
        perf_set_apps_root(root);
        if (perf_game_running()) return 2;  // no tick has looked yet
        click(HIT_UPD_CLOSE_OTHER);
        if (!perf_game_running()) return 3;
        return log().find("[apps] Close Velmaris: refused, its game is running") != std::string::npos ? 0 : 4;
      },
      vask_test::Capture::StandardError);
  EXPECT_TRUE(r.exited(0)) << r.status << r.out;
  // With the game's claims gone the answer is the closed one and the flag isn't raised.
  pc_single_instance_reset();
  r = vask_test::run_child(
      [&] {
        perf_set_apps_root(root);
        click(HIT_UPD_CLOSE_OTHER);
        if (perf_game_running()) return 3;
        return log().find("[apps] Close Velmaris: it isn't open") != std::string::npos ? 0 : 4;
      },
      vask_test::Capture::StandardError);
  EXPECT_TRUE(r.exited(0)) << r.status << r.out;
  unsetenv("XDG_RUNTIME_DIR");
  pc_single_instance_reset();
  perf_set_apps_root("");
}

TEST_F(StudioCommands, GoBackOpensOnlyWhenAVersionIsKept) {
  click(HIT_UPD_GOBACK);
  EXPECT_FALSE(g.goback_open);  // the updater keeps no version here
  g.goback_open = true;
  click(HIT_UPD_GOBACK_NO);
  EXPECT_FALSE(g.goback_open);
}

// An evolution member opens its species' page; one the list's filter hides clears the
// filter first, so that its row is there to show it.
TEST_F(StudioCommands, AnEvolutionMemberHiddenByTheFilterClearsIt) {
  g.all[0].s.evolutions[0] = VaskEvolution{4, 16, 4};  // species 1 becomes species 4 at level 16
  g.selected = 0;
  g.shown = {0, 2};  // the filter hides species 4, at position 1
  click(HIT_EVO + 1);
  EXPECT_EQ(g.selected, 1);
  EXPECT_EQ(g.shown, (std::vector<int>{0, 1, 2}));
}

TEST_F(StudioCommands, IdsOfThingsThatAreGoneOnlyRepaint) {
  for (int id : std::vector<int>{-1, 24, HIT_FORM + 3, HIT_STYLE + 1, HIT_EVO + 2, int(HIT_EVO_METHOD), HIT_LROW + 9,
                                 7350, 8312, 99999}) {
    click(id);
    EXPECT_TRUE(g.page_tabs.empty()) << id;
    EXPECT_EQ(g.form, 0) << id;
  }
}

}  // namespace
