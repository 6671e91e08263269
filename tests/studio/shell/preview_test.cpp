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
#include "studio/species_data.h"
#include "studio/win_state.h"
#include "support/disc_image_fixture.h"
#include "support/game_disc_writer.h"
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
  std::vector<Effect> effects;
  std::vector<std::pair<int, int>> seeks;
  int animations = 4, frames = 30;
  int playing = -1, frame = 0;
  bool held = false;
};

class RecordingView : public ViewHandleImpl {
 public:
  explicit RecordingView(Record& r) : r_(r) {}
  void set_model(VaskModel* m) override {
    if (m && m->internal) ++r_.models; else ++r_.nulls;
    vask_model_free(m);
  }
  void set_target_model(VaskModel* m) override { vask_model_free(m); }
  void set_arena_model(VaskModel* m) override { vask_model_free(m); }
  bool has_arena_model() const override { return false; }
  void set_move_effect(VaskWzx* user, VaskWzx* target, int move, int part, int anim) override {
    r_.effects.push_back({user != nullptr, target != nullptr, move, part, anim, false});
    vask_wzx_free(user);
    vask_wzx_free(target);
  }
  void set_move_after(VaskWzx* after) override {
    if (!r_.effects.empty()) r_.effects.back().after = after != nullptr;
    vask_wzx_free(after);
  }
  void set_plain_stage(bool) override {}
  void set_stage_camera(bool) override {}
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
    static const nodtest::Image image = nodtest::build_image(gamedisc::game_disc().options);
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
  show_form();
  g.selected = g.by_index.at(201);
  show_form();
  EXPECT_TRUE(g.model_loading);
  take_model();
  take_model();
  EXPECT_FALSE(g.model_loading);
  EXPECT_EQ(rec_.nulls, 2);   // each choice cleared the view first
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

TEST_F(StudioPreview, RecentTargetsFrontFirstAndAtMostFive) {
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
    scrub_to(c.x);
    ASSERT_EQ(rec_.seeks.size(), 1u) << c.x;
    EXPECT_EQ(rec_.seeks[0].second, c.frame) << c.x;
  }
  rec_.seeks.clear();
  scrub_to(900);  // held at that frame already: nothing
  EXPECT_TRUE(rec_.seeks.empty());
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

}  // namespace
