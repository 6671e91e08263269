// The preview control with a recording 3D view: the newest model load wins, the move's
// scripts handed over for its row, the recent targets, and the playhead's scrubbing.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "studio/disc_load.h"
#include "studio/log.h"
#include "studio/preview.h"
#include "studio/services/services_test_support.h"
#include "studio/species_data.h"
#include "studio/win_state.h"
#include "support/disc_image_fixture.h"
#include "support/game_disc_writer.h"
#include "support/scoped_env.h"
#include "support/studio_recording_canvas.h"
#include "studio/shell/shell_test_support.h"
#include "support/temp_folder.h"

namespace {

using namespace studio;

struct Effect {
  bool user, target;
  int move, part, anim;
  bool after;
};

// What the view was told, and the model it pretends to hold.
struct Record {
  int models = 0, nulls = 0;
  int arenas = 0;  // rooms handed over; the view holds one from the first on
  std::vector<Effect> effects;
  std::vector<std::pair<int, int>> seeks;
  int animations = 4, frames = 30;
  int playing = -1, frame = 0;
  bool held = false;
  bool plain_stage = false, stage_camera = false;
};

class RecordingView : public ViewHandleImpl {
 public:
  explicit RecordingView(Record& r) : r_(r) {}
  void set_model(VaskModel* m) override {
    if (m && m->internal) ++r_.models;
    else ++r_.nulls;
    vask_model_free(m);
  }
  void set_target_model(VaskModel* m) override { vask_model_free(m); }
  void set_arena_model(VaskModel* m) override {
    if (m && m->internal) ++r_.arenas;
    vask_model_free(m);
  }
  bool has_arena_model() const override { return r_.arenas > 0; }
  void set_move_effect(VaskWzx* user, VaskWzx* target, int move, int part, int anim) override {
    r_.effects.push_back({user != nullptr, target != nullptr, move, part, anim, false});
    vask_wzx_free(user);
    vask_wzx_free(target);
  }
  void set_move_after(VaskWzx* after) override {
    if (!r_.effects.empty()) r_.effects.back().after = after != nullptr;
    vask_wzx_free(after);
  }
  void set_colours(const Colour&, const Colour&) override {}
  void set_paused(bool) override {}
  void set_plain_stage(bool on) override { r_.plain_stage = on; }
  void set_stage_camera(bool on) override { r_.stage_camera = on; }
  void set_arena(bool) override {}
  void set_frame_animation(int) override {}
  int animation_count() const override { return r_.animations; }
  int animation_frames(int a) const override { return a >= 0 && a < r_.animations ? r_.frames : 0; }
  int slot_animation(int slot) const override { return slot >= 0 ? slot % r_.animations : -1; }
  int slot_own(int slot) const override { return slot >= 0 && slot < r_.animations ? slot : -2; }
  bool eye_animation(int) const override { return false; }
  int playing() const override { return r_.playing; }
  bool held() const override { return r_.held; }
  int once_frame() const override { return r_.frame; }
  void seek(int a, int frame) override {
    r_.seeks.emplace_back(a, frame);
    r_.playing = a, r_.frame = frame, r_.held = true;
  }
  void stop_once() override {}
  void set_play_tail(int, int) override {}
  bool idle() const override { return true; }
  bool has_model() const override { return false; }
  bool has_idle() const override { return false; }
  bool view_moved() const override { return false; }

 private:
  Record& r_;
};

class StudioPreview : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_EVENTS));
    win_state_reset();
    preview_reset();
    log_open(dir_.path() + "/logs", false);
    window_added(1);
    g.viewer = ViewHandle(std::make_unique<RecordingView>(rec_));
    static const nodtest::Image image = nodtest::build_image(gamedisc::game_disc(386, 6, 0, 0, 0, true).options);
    std::string error;
    g.disc = open_shared_disc(dir_.write("game.iso", gamedisc::container(image, "iso")), error);
    ASSERT_TRUE(g.disc) << error;
    g.all = species_list(g.disc.get());
    for (size_t k = 0; k < g.all.size(); ++k) g.by_index[g.all[k].index] = int(k);
    g.jp_tried = true;
    place_.settings_dir = dir_.path() + "/settings";
  }
  void TearDown() override {
    win_state_reset();
    preview_reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  void take_model() {
    SDL_Event e;
    while (SDL_WaitEventTimeout(&e, 120000)) {
      std::unique_ptr<AppRecord> r = take_app_record(e);
      if (!r || e.user.code != kModelLoaded) continue;
      model_loaded(std::unique_ptr<ModelResult>(static_cast<ModelResult*>(r.release())));
      return;
    }
    FAIL() << "no model arrived";
  }
  vask_test::TempFolder dir_{"studio_preview"};
  Record rec_;
  PrefsPlace place_;
};

TEST_F(StudioPreview, TheLaterChoiceWinsOverALoadUnderWay) {
  g.selected = g.by_index.at(1);
  studio_test::repaints_asked(1);
  show_form();
  EXPECT_EQ(studio_test::repaints_asked(1), 1);  // the pictures show while the model loads
  g.selected = g.by_index.at(201);
  show_form();
  EXPECT_TRUE(g.model_loading);
  take_model();
  take_model();
  EXPECT_FALSE(g.model_loading);
  EXPECT_EQ(rec_.nulls, 2);  // each choice cleared the view first
  EXPECT_EQ(rec_.models, 1);  // only the second load's model reached the view
  EXPECT_EQ(g.model_generation, 2);
}

TEST_F(StudioPreview, TheRowsScriptsAreHandedOverOnceTheyChange) {
  g.page_tabs = {g.by_index.at(1)};
  g.cur_tab = 0;
  g.selected = g.by_index.at(1);
  g.tab = 1;
  sync_preview();
  ASSERT_FALSE(g.learn.empty());
  const size_t first = rec_.effects.size();
  ASSERT_GE(first, 1u);
  sync_preview();  // nothing changed: no new hand-over
  EXPECT_EQ(rec_.effects.size(), first);
  g.turn = 1;  // an input changed
  sync_preview();
  EXPECT_EQ(rec_.effects.size(), first + 1);
  // Leaving the page clears the effects once, and the next visit hands them over anew.
  g.tab = 0;
  sync_preview();
  EXPECT_EQ(rec_.effects.back().move, 0);
  const size_t left = rec_.effects.size();
  g.tab = 1;
  sync_preview();
  EXPECT_EQ(rec_.effects.size(), left + 2);  // the Overview's effects cleared, then the row's handed over
  EXPECT_EQ(rec_.effects[left].move, 0);
}

// Each kind of move hands the view the scripts the game plays for it: two-turn moves play
// their last part alone on turn 1, two-part moves play parts 1 and 3 when both parts are
// chosen, and follow-up moves play their third script after the hit only when the target's
// script exists. The row's slot 1 plays animation 1; move 1's script names slot 3.
TEST_F(StudioPreview, EachMoveKindHandsOverItsScripts) {
  g.page_tabs = {g.by_index.at(1)};
  g.cur_tab = 0;
  g.selected = g.by_index.at(1);
  g.tab = 1;
  struct Case {
    int move, turn, parts, target;
    Effect want;
  } cases[] = {
      {13, 0, 0, 4, {true, false, 13, 1, 1, false}},  // two-turn, first turn: no target part
      {13, 1, 0, 4, {true, false, 13, 3, 3, false}},  // second turn alone, its script's slot
      {164, 0, 0, 4, {true, true, 164, 1, 1, false}},  // two-part, first part only
      {164, 0, 1, 4, {true, false, 164, 3, 3, false}},  // the second part alone
      {164, 0, 2, 4, {true, true, 164, 1, 1, true}},  // both parts, one after the other
      {71, 0, 0, 4, {true, true, 71, 1, 1, true}},  // the follow-up after the hit
      {71, 0, 0, -1, {true, true, 71, 1, 1, true}},  // the box takes the general target part
      {72, 0, 0, 4, {true, false, 72, 1, 1, false}},  // no target part: no follow-up
      {2, 0, 0, 4, {true, false, 2, 3, 1, false}},  // no first part: the third one plays
      {13, 0, 0, 4, {false, false, 0, 1, 1, false}},  // a row without an effect plays none
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    LearnRow row;
    row.group = 0;
    row.move = c.move;
    row.has_effect = c.want.move != 0;
    row.slot = 1;
    g.learn = {row};
    g.learn_group = 0;
    g.learn_move = c.move;
    g.turn = c.turn;
    g.parts = c.parts;
    g.prefs.target_species = c.target;
    g.fx_dirty = true;
    rec_.effects.clear();
    sync_move_effects();
    ASSERT_EQ(rec_.effects.size(), 1u) << k;
    const Effect& e = rec_.effects[0];
    EXPECT_EQ(e.user, c.want.user) << k;
    EXPECT_EQ(e.target, c.want.target) << k;
    EXPECT_EQ(e.move, c.want.move) << k;
    EXPECT_EQ(e.part, c.want.part) << k;
    EXPECT_EQ(e.anim, c.want.anim) << k;
    EXPECT_EQ(e.after, c.want.after) << k;
  }
}

// A learnset row whose effect names no slot plays no animation, also on the turn that plays
// a two-turn move's third script alone.
TEST_F(StudioPreview, ARowWithoutASlotPlaysNoAnimation) {
  g.selected = g.by_index.at(1);
  g.tab = 1;
  struct Case {
    int turn, slot, want;
  } cases[] = {{2, 1, 1}, {1, 1, 3}, {2, -1, -1}, {1, -1, -1}};
  for (const Case& c : cases) {
    LearnRow row;
    row.group = 0;
    row.move = 13;  // a two-turn move; its third script names slot 3
    row.has_effect = true;
    row.slot = c.slot;
    g.learn = {row};
    g.learn_group = 0;
    g.learn_move = 13;
    g.turn = c.turn;
    EXPECT_EQ(chosen_animation(), c.want) << "turn " << c.turn << ", slot " << c.slot;
  }
}

TEST_F(StudioPreview, TheArenaRoomIsGivenOnceAndAFailedOneIsTriedAgain) {
  vasktest::ScopedEnv env;
  struct Case {
    const char* arena;
    int rooms;
    const char* logged;  // the refusal line, or null
  } cases[] = {
      {nullptr, 0, "[viewer] the arena's room (D2_valley_1_bf entry 2) couldn't be read"},
      {"pkx_bulba", 0, "[viewer] the arena's room (D2_valley_1_bf entry 2) couldn't be read"},  // no colon
      {"pkx_none:0", 0, "[viewer] the arena's room (pkx_none entry 0) couldn't be read"},
      {"pkx_bulba:1", 1, nullptr},
  };
  for (const Case& c : cases) {
    env.set("VASK_ARENA", c.arena);
    rec_.arenas = 0;
    ensure_arena_model();
    ensure_arena_model();  // a room the view holds is not read again; a failed one is
    EXPECT_EQ(rec_.arenas, c.rooms) << (c.arena ? c.arena : "unset");
    log_flush();
    if (c.logged) {
      const std::string log = studio_test::read_all(log_file_path().string());
      const size_t first = log.find(c.logged);
      ASSERT_NE(first, std::string::npos) << c.logged;
      EXPECT_NE(log.find(c.logged, first + 1), std::string::npos) << "tried once only: " << c.logged;
    }
  }
  std::shared_ptr<VaskDisc> none;
  g.disc.swap(none);
  rec_.arenas = 0;
  ensure_arena_model();  // no disc, no room
  EXPECT_EQ(rec_.arenas, 0);
  g.disc.swap(none);
}

TEST_F(StudioPreview, ThePlayheadTimerRunsOnlyWhileAPlayMoves) {
  TimerTable& timers = window_timers();
  struct Case {
    int tab, playing;
    bool held, running;
  } cases[] = {
      {1, 0, false, true},   {4, 2, false, true},  {1, 0, true, false},
      {4, -1, false, false}, {0, 0, false, false}, {2, 1, false, false},
  };
  for (const Case& c : cases) {
    timers.kill_all(g.window);
    const size_t before = timers.size();
    g.tab = c.tab;
    rec_.playing = c.playing;
    rec_.held = c.held;
    playhead_timer();
    EXPECT_EQ(timers.size(), before + (c.running ? 1 : 0)) << c.tab << " " << c.playing << " " << c.held;
    playhead_timer();  // set again, not twice
    EXPECT_EQ(timers.size(), before + (c.running ? 1 : 0));
  }
  // A scrub holds the play, so the timer it started before stops.
  g.selected = g.by_index.at(1);
  g.tab = 4;
  g.tl_x0 = 0, g.tl_x1 = 100;
  g.tl_frames = 30;
  rec_.playing = 0, rec_.held = false;
  playhead_timer();
  const size_t running = timers.size();
  scrub_to(50);
  EXPECT_EQ(timers.size(), running - 1);
  timers.kill_all(g.window);
}

// Outside the Moves and Animations pages the stage follows the Overview's choice; a game
// camera file films the model itself, so the stage camera is off and --plain holds.
TEST_F(StudioPreview, OutsideThePreviewPagesTheStageFollowsTheOverviewAndTheGameCamera) {
  struct Case {
    const char* camera;
    bool plain;
    int ov_stage;
    bool plain_stage, stage_camera;
  } cases[] = {
      {"", false, 0, false, true},         {"", true, 0, false, true},        {"", false, 1, true, true},
      {"cam.txt", false, 0, false, false}, {"cam.txt", true, 0, true, false}, {"cam.txt", false, 2, true, false},
  };
  g.selected = g.by_index.at(1);
  g.page_tabs = {g.selected};
  g.cur_tab = 0;
  g.tab = 0;
  for (const Case& c : cases) {
    g.game_camera = c.camera;
    g.plain = c.plain;
    g.ov_stage = c.ov_stage;
    rec_.plain_stage = !c.plain_stage;
    rec_.stage_camera = !c.stage_camera;
    sync_preview();
    EXPECT_EQ(rec_.plain_stage, c.plain_stage) << c.camera << " plain " << c.plain << " stage " << c.ov_stage;
    EXPECT_EQ(rec_.stage_camera, c.stage_camera) << c.camera << " plain " << c.plain << " stage " << c.ov_stage;
  }
}

TEST_F(StudioPreview, PicturesGetTheirBitmapOnTheirFirstDraw) {
  g.selected = g.by_index.at(1);
  show_form();
  ASSERT_FALSE(g.mugs.empty());
  vask_test::RecordingCanvas canvas;
  Pic& first = g.mugs.front();
  const Bitmap* made = pic_bitmap(canvas, first);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->width(), first.w);
  EXPECT_EQ(made->height(), first.h);
  EXPECT_EQ(pic_bitmap(canvas, first), made);  // kept, not made again
  Pic empty;
  EXPECT_EQ(pic_bitmap(canvas, empty), nullptr);
  Pic short_pixels;  // fewer bytes than its size says: never read past them
  short_pixels.w = short_pixels.h = 4;
  short_pixels.rgba.assign(4 * 4 * 4 - 1, 0);
  EXPECT_EQ(pic_bitmap(canvas, short_pixels), nullptr);
  release_pics();
  EXPECT_TRUE(g.mugs.empty());
  EXPECT_TRUE(g.pcs.empty());
  take_model();
}

TEST_F(StudioPreview, RecentTargetsFrontFirstAndAtMostFive) {
  // Every window's Moves preview takes the target, and each window shows it.
  window_added(2);
  activate(1);
  studio_test::repaints();
  set_target(3, place_);
  EXPECT_EQ(studio_test::repaints(), (std::map<uint32_t, int>{{1, 1}, {2, 1}}));
  EXPECT_EQ(g.window, 1u);
  g.prefs.target_recent.clear();
  for (int s : {4, 5, 6, 4, 7, 8, 9}) set_target(s, place_);
  EXPECT_EQ(g.prefs.target_recent, (std::vector<int>{9, 8, 7, 4, 6}));
  EXPECT_EQ(g.prefs.target_species, 9);
  set_target(-1, place_);
  EXPECT_EQ(g.prefs.target_recent, (std::vector<int>{9, 8, 7, 4, 6}));
  EXPECT_EQ(g.prefs.target_species, -1);
  const IniMap saved = read_ini(place_.settings_dir / "studio.ini");
  EXPECT_EQ(saved.at("target_recent"), "9,8,7,4,6");
  EXPECT_EQ(saved.count("target"), 0u);
}

TEST_F(StudioPreview, ScrubbingClampsToTheTimeline) {
  g.selected = g.by_index.at(1);
  g.tab = 4;  // the Animations page: the chosen animation is the model's
  g.tl_x0 = 100, g.tl_x1 = 400;
  g.tl_frames = 31;
  struct Case {
    float x;
    int frame;
  } cases[] = {{50, 0}, {100, 0}, {250, 15}, {252, 15}, {400, 30}, {900, 30}};
  for (const Case& c : cases) {
    rec_.seeks.clear();
    rec_.held = false;
    studio_test::repaints_asked(1);
    scrub_to(c.x);
    ASSERT_EQ(rec_.seeks.size(), 1u) << c.x;
    EXPECT_EQ(rec_.seeks[0].second, c.frame) << c.x;
    EXPECT_GE(studio_test::repaints_asked(1), 1) << c.x;  // the playhead shows where it went
  }
  rec_.seeks.clear();
  scrub_to(900);  // held at that frame already: nothing
  EXPECT_TRUE(rec_.seeks.empty());
  EXPECT_EQ(studio_test::repaints_asked(1), 0);
  g.tl_frames = 1;
  scrub_to(200);
  EXPECT_TRUE(rec_.seeks.empty());
}

TEST(StudioViewer, WithoutAViewNothingHappensAndHandedThingsAreFreed) {
  ViewHandle none;
  EXPECT_EQ(none.animation_count(), 0);
  EXPECT_EQ(none.slot_animation(3), -1);
  EXPECT_EQ(none.slot_own(3), -2);
  EXPECT_EQ(none.playing(), -1);
  VaskModel empty{};
  none.set_model(&empty);
  none.set_move_effect(nullptr, nullptr, 1, 1, 0);
  EXPECT_FALSE(none.has_impl());
}

std::unique_ptr<ViewHandleImpl> preview_test_no_view(uint32_t) { return nullptr; }

Record preview_test_made_record;
uint32_t preview_test_made_for = 0;
std::unique_ptr<ViewHandleImpl> preview_test_recording_view(uint32_t window) {
  preview_test_made_for = window;
  return std::make_unique<RecordingView>(preview_test_made_record);
}

// Windows get their view from the maker the view library registers; without one, or when it
// makes none, the window runs without a view and says so.
TEST(StudioViewer, WindowsGetTheirViewFromTheRegisteredMaker) {
  vask_test::TempFolder dir{"studio_view_maker"};
  log_open(dir.path() + "/logs", false);
  set_view_handle_maker(nullptr);
  EXPECT_FALSE(make_view_handle(3).has_impl());
  log_flush();
  EXPECT_NE(studio_test::read_all(log_file_path().string()).find("[viewer] 3D view unavailable: this program has none"),
            std::string::npos);
  set_view_handle_maker(&preview_test_no_view);
  EXPECT_FALSE(make_view_handle(3).has_impl());
  set_view_handle_maker(&preview_test_recording_view);
  ViewHandle h = make_view_handle(4);
  EXPECT_TRUE(h.has_impl());
  EXPECT_EQ(preview_test_made_for, 4u);
  EXPECT_EQ(h.animation_count(), preview_test_made_record.animations);
  set_view_handle_maker(nullptr);
}

}  // namespace
