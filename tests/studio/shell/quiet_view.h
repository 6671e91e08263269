// A 3D view for the shell's tests that does nothing: models and scripts handed over are
// freed, queries answer as an empty view; a test overrides what it watches.
#pragma once

#include "studio/view_handle.h"

namespace studio_test {

// A 3D view that does nothing and holds nothing: tests override what they watch.
class QuietView : public studio::ViewHandleImpl {
 public:
  void set_colours(const studio::Colour&, const studio::Colour&) override {}
  void set_model(VaskModel* m) override { vask_model_free(m); }
  void set_target_model(VaskModel* m) override { vask_model_free(m); }
  void set_arena_model(VaskModel* m) override { vask_model_free(m); }
  bool has_arena_model() const override { return false; }
  void set_move_effect(VaskWzx* u, VaskWzx* t, int, int, int) override {
    vask_wzx_free(u);
    vask_wzx_free(t);
  }
  void set_move_after(VaskWzx* a) override { vask_wzx_free(a); }
  void set_paused(bool) override {}
  void set_plain_stage(bool) override {}
  void set_stage_camera(bool) override {}
  void set_arena(bool) override {}
  void set_frame_animation(int) override {}
  int animation_count() const override { return 0; }
  int animation_frames(int) const override { return 0; }
  int slot_animation(int) const override { return -1; }
  int slot_own(int) const override { return -2; }
  bool eye_animation(int) const override { return false; }
  int playing() const override { return -1; }
  bool held() const override { return false; }
  int once_frame() const override { return 0; }
  void seek(int, int) override {}
  void stop_once() override {}
  void set_play_tail(int, int) override {}
  bool idle() const override { return true; }
  bool has_model() const override { return false; }
  bool has_idle() const override { return false; }
  bool view_moved() const override { return false; }
};

}  // namespace studio_test
