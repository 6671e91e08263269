// Each studio window's 3D view as the shell drives it: models, move effects and stages,
// animations and one-shot plays. The view library (studio::Viewer, above the shell) does the
// work through an implementation object its registered maker makes; a handle without
// one does nothing and answers 0, false or -1, which is how a run without a 3D view
// ("--no-3d") behaves. Scripts and models handed over belong to the view from then on.
// Window thread only.
#pragma once

#include <memory>
#include <string>

#include <SDL3/SDL_events.h>

#include "studio/theme.h"
#include "vask_core.h"

typedef struct WGPUTextureImpl* WGPUTexture;

namespace studio {

class ViewHandleImpl {
 public:
  virtual ~ViewHandleImpl() = default;
  virtual void set_model(VaskModel* model) = 0;
  virtual void set_target_model(VaskModel* model) = 0;
  virtual void set_arena_model(VaskModel* model) = 0;
  virtual bool has_arena_model() const = 0;
  virtual void set_move_effect(VaskWzx* user, VaskWzx* target, int move, int part, int animation) = 0;
  virtual void set_move_after(VaskWzx* after) = 0;
  // The stage's gradient, top and bottom, in the palette's colours.
  virtual void set_colours(const Colour& hi, const Colour& lo) = 0;
  // A tab drag pauses every view and plays them again at its end.
  virtual void set_paused(bool on) = 0;
  virtual void set_plain_stage(bool on) = 0;
  virtual void set_stage_camera(bool on) = 0;
  virtual void set_arena(bool on) = 0;
  virtual void set_frame_animation(int animation) = 0;
  virtual int animation_count() const = 0;
  virtual int animation_frames(int animation) const = 0;
  virtual int slot_animation(int slot) const = 0;
  virtual int slot_own(int slot) const = 0;
  virtual bool eye_animation(int animation) const = 0;
  virtual int playing() const = 0;
  virtual bool held() const = 0;
  virtual int once_frame() const = 0;
  virtual void seek(int animation, int frame) = 0;
  virtual void stop_once() = 0;
  virtual void set_play_tail(int animation, int frames) = 0;
  // What the cursor and the hover cards ask: idle play, the model and its idle animation,
  // and whether the camera was turned or zoomed away from its start.
  virtual bool idle() const = 0;
  virtual bool has_model() const = 0;
  virtual bool has_idle() const = 0;
  virtual bool view_moved() const = 0;
  // What the model card tells of the view: whether it works, why not (UTF-8; empty when it
  // works), and whether the model brings particles of its own.
  virtual bool works() const { return true; }
  virtual std::string failure() const { return {}; }
  virtual bool has_particles() const { return false; }
  // The window's events for the view: pointer input over the stage, in the view's own
  // pixels, and the view's own application messages; true when the view took one.
  virtual bool proc(const SDL_Event&) { return false; }
  // The view's pacing timer fired.
  virtual void timer_tick() {}
  // The view within its page: its size in pixels, whether it shows, its first frame, and
  // the page's texture its frames are copied into (null ends the sharing) with the frames
  // copied so far and the size of the last one.
  virtual void move(int, int, int, int) {}
  virtual void set_cut(bool) {}
  virtual bool cut() const { return false; }
  virtual bool framed() const { return false; }
  virtual bool share_into(WGPUTexture, int, int) { return false; }
  virtual int shared_frames() const { return 0; }
  virtual void shared_frame_size(int& w, int& h) const { w = h = 0; }
  virtual void set_page_mode(bool) {}
  // What the commands and keys ask of the view: the turntable, idle play, the camera's
  // start, a one-shot animation held or stepped, and the options every window shares. A
  // view that does not take one ignores it.
  virtual void set_spin(bool) {}
  virtual bool spin() const { return false; }
  virtual void set_idle(bool) {}
  virtual void reset_view() {}
  virtual bool play_once(int) { return false; }
  virtual void set_held(bool) {}
  virtual void step(int, int) {}
  virtual void set_particles(bool) {}
  virtual void set_game_lighting(bool) {}
  virtual void set_battle_camera(bool) {}
  virtual void set_rate(int) {}
  // The start options' camera and pose: a held frame (with the particles' warm-up before
  // it), the model's turn, and the fixed cameras of a screenshot run.
  virtual void hold_frame(int) {}
  // A screenshot's picture of the hold frame: the frames its screen blur blends (at most
  // `frames` before it), then the hold frame itself once.
  virtual void walk_into_hold(int) {}
  virtual void set_particle_warmup(int) {}
  virtual void set_yaw(float) {}
  virtual void set_game_camera(const float*, float, float, const float*, const float*) {}
  virtual void set_battle_camera_shot(const float*, const float*, float) {}
  // The Moves and Animations timeline: an animation's length with the loaded effect's
  // lead-in and tail, and the target's missing reaction (its slot).
  virtual int timeline_frames(int) const { return 0; }
  virtual int target_reaction(int*) const { return 0; }
};

// The view library sits above the shell, so it registers its maker here at start-up and
// the shell never names it. A maker answers null when its view can't draw.
using ViewHandleMaker = std::unique_ptr<ViewHandleImpl> (*)(uint32_t window);
void set_view_handle_maker(ViewHandleMaker maker);
// Why the last view could not be made (UTF-8; empty when none failed): a maker that answers
// null notes it, so a window without a view can still say why.
void note_view_failure(std::string reason);
const std::string& view_failure();

class ViewHandle {
 public:
  ViewHandle() = default;
  explicit ViewHandle(std::unique_ptr<ViewHandleImpl> impl) : impl_(std::move(impl)) {}
  ViewHandle(ViewHandle&&) = default;
  ViewHandle& operator=(ViewHandle&&) = default;
  bool has_impl() const { return impl_ != nullptr; }
  void destroy() { impl_.reset(); }

  // Without an implementation a model handed over is freed here.
  void set_model(VaskModel* m) { impl_ ? impl_->set_model(m) : drop(m); }
  void set_target_model(VaskModel* m) { impl_ ? impl_->set_target_model(m) : drop(m); }
  void set_arena_model(VaskModel* m) { impl_ ? impl_->set_arena_model(m) : drop(m); }
  bool has_arena_model() const { return impl_ && impl_->has_arena_model(); }
  void set_move_effect(VaskWzx* user, VaskWzx* target, int move, int part, int animation) {
    if (impl_) return impl_->set_move_effect(user, target, move, part, animation);
    vask_wzx_free(user);
    vask_wzx_free(target);
  }
  void set_move_after(VaskWzx* after) { impl_ ? impl_->set_move_after(after) : vask_wzx_free(after); }
  void set_colours(const Colour& hi, const Colour& lo) {
    if (impl_) impl_->set_colours(hi, lo);
  }
  void set_paused(bool on) {
    if (impl_) impl_->set_paused(on);
  }
  void set_plain_stage(bool on) {
    if (impl_) impl_->set_plain_stage(on);
  }
  void set_stage_camera(bool on) {
    if (impl_) impl_->set_stage_camera(on);
  }
  void set_arena(bool on) {
    if (impl_) impl_->set_arena(on);
  }
  void set_frame_animation(int a) {
    if (impl_) impl_->set_frame_animation(a);
  }
  int animation_count() const { return impl_ ? impl_->animation_count() : 0; }
  int animation_frames(int a) const { return impl_ ? impl_->animation_frames(a) : 0; }
  int slot_animation(int slot) const { return impl_ ? impl_->slot_animation(slot) : -1; }
  int slot_own(int slot) const { return impl_ ? impl_->slot_own(slot) : -2; }
  bool eye_animation(int a) const { return impl_ && impl_->eye_animation(a); }
  int playing() const { return impl_ ? impl_->playing() : -1; }
  bool held() const { return impl_ && impl_->held(); }
  int once_frame() const { return impl_ ? impl_->once_frame() : 0; }
  void seek(int a, int frame) {
    if (impl_) impl_->seek(a, frame);
  }
  void stop_once() {
    if (impl_) impl_->stop_once();
  }
  void set_play_tail(int a, int frames) {
    if (impl_) impl_->set_play_tail(a, frames);
  }
  // Without a view idle play counts as on, as a fresh view starts.
  bool idle() const { return !impl_ || impl_->idle(); }
  bool has_model() const { return impl_ && impl_->has_model(); }
  bool has_idle() const { return impl_ && impl_->has_idle(); }
  bool view_moved() const { return impl_ && impl_->view_moved(); }
  // A window without a view has none that works, and no reason of a view's own.
  bool works() const { return impl_ && impl_->works(); }
  std::string failure() const { return impl_ ? impl_->failure() : view_failure(); }
  bool has_particles() const { return impl_ && impl_->has_particles(); }
  bool proc(const SDL_Event& e) { return impl_ && impl_->proc(e); }
  void timer_tick() {
    if (impl_) impl_->timer_tick();
  }
  void move(int x, int y, int w, int h) {
    if (impl_) impl_->move(x, y, w, h);
  }
  void set_cut(bool on) {
    if (impl_) impl_->set_cut(on);
  }
  bool cut() const { return impl_ && impl_->cut(); }
  bool framed() const { return impl_ && impl_->framed(); }
  bool share_into(WGPUTexture t, int w, int h) { return impl_ && impl_->share_into(t, w, h); }
  int shared_frames() const { return impl_ ? impl_->shared_frames() : 0; }
  void shared_frame_size(int& w, int& h) const {
    w = h = 0;
    if (impl_) impl_->shared_frame_size(w, h);
  }
  void set_page_mode(bool on) {
    if (impl_) impl_->set_page_mode(on);
  }
  void set_spin(bool on) {
    if (impl_) impl_->set_spin(on);
  }
  bool spin() const { return impl_ && impl_->spin(); }
  void set_idle(bool on) {
    if (impl_) impl_->set_idle(on);
  }
  void reset_view() {
    if (impl_) impl_->reset_view();
  }
  bool play_once(int a) { return impl_ && impl_->play_once(a); }
  void set_held(bool on) {
    if (impl_) impl_->set_held(on);
  }
  void step(int a, int delta) {
    if (impl_) impl_->step(a, delta);
  }
  void set_particles(bool on) {
    if (impl_) impl_->set_particles(on);
  }
  void set_game_lighting(bool on) {
    if (impl_) impl_->set_game_lighting(on);
  }
  void set_battle_camera(bool on) {
    if (impl_) impl_->set_battle_camera(on);
  }
  void set_rate(int hz) {
    if (impl_) impl_->set_rate(hz);
  }
  void hold_frame(int frame) {
    if (impl_) impl_->hold_frame(frame);
  }
  void walk_into_hold(int frames) {
    if (impl_) impl_->walk_into_hold(frames);
  }
  void set_particle_warmup(int frames) {
    if (impl_) impl_->set_particle_warmup(frames);
  }
  void set_yaw(float yaw) {
    if (impl_) impl_->set_yaw(yaw);
  }
  void set_game_camera(const float* view, float fov, float aspect, const float* pos, const float* rot) {
    if (impl_) impl_->set_game_camera(view, fov, aspect, pos, rot);
  }
  void set_battle_camera_shot(const float* eye, const float* at, float fov) {
    if (impl_) impl_->set_battle_camera_shot(eye, at, fov);
  }
  int timeline_frames(int a) const { return impl_ ? impl_->timeline_frames(a) : 0; }
  int target_reaction(int* slot) const { return impl_ ? impl_->target_reaction(slot) : 0; }

 private:
  static void drop(VaskModel* m) {
    if (m) vask_model_free(m);
  }
  std::unique_ptr<ViewHandleImpl> impl_;
};

// Window `window`'s view from the registered maker; without a maker, or when the view can't
// draw, an empty handle (logged "3D view unavailable: …"), as a run with "--no-3d" has.
ViewHandle make_view_handle(uint32_t window);

}  // namespace studio
