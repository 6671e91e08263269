// The shell's handle on a Viewer: the view's own operations, and the shell's window, timer
// table and queue as the view's host.
#include <SDL3/SDL_timer.h>
#include <SDL3/SDL_video.h>

#include "studio/log.h"
#include "studio/viewer.h"
#include "studio/window.h"

namespace studio {

namespace {

// One object plays both parts: the shell's calls go down to view_, and the view's requests for a
// window or a timer come back up through ViewHost to window_. The calls are plain forwards except
// where a value is converted, a failure text is chosen or a render is added, so rules on arguments
// belong in Viewer.
class ShellView final : public ViewHandleImpl, public ViewHost {
 public:
  // Only remembers the window. The view can't be used until make_view_handle_impl has called
  // create with this object as its host.
  explicit ShellView(uint32_t window) : window_(window) {}
  // The view's timer goes with it (Viewer::destroy asks its host).
  ~ShellView() override { view_.destroy(); }
  // Lets the maker reach create and error, which the shell's interface doesn't offer.
  Viewer& view() { return view_; }

  // ViewHost: the shell's side.
  SDL_WindowID view_window() override { return window_; }
  // The spin would fight the hand: it stops before the drag's first move.
  void view_drag_started() override { view_.set_spin(false); }
  // The timer is known by the pair of window and kViewTimer, and view_kill_timer must name the
  // same pair to stop it. The current tick count gives the table the moment from which ms runs.
  void view_set_timer(uint32_t ms) override { window_timers().set(window_, kViewTimer, ms, SDL_GetTicks()); }
  void view_kill_timer() override { window_timers().kill(window_, kViewTimer); }
  bool view_minimised() override {
    SDL_Window* const w = SDL_GetWindowFromID(window_);
    // SDL returns null when no window has this id, for example after it was closed. That counts as
    // not minimised, and the test has to come before the flags are read.
    return w != nullptr && (SDL_GetWindowFlags(w) & SDL_WINDOW_MINIMIZED) != 0;
  }

  // ViewHandleImpl: what the shell asks of the view.
  void set_model(VaskModel* m) override { view_.set_model(m); }
  void set_target_model(VaskModel* m) override { view_.set_target_model(m); }
  void set_arena_model(VaskModel* m) override { view_.set_arena_model(m); }
  bool has_arena_model() const override { return view_.has_arena_model(); }
  void set_move_effect(VaskWzx* user, VaskWzx* target, int move, int part, int animation) override {
    view_.set_move_effect(user, target, move, part, animation);
  }
  void set_move_after(VaskWzx* after) override { view_.set_move_after(after); }
  void set_colours(const Colour& hi, const Colour& lo) override {
    // The shell and the view each have a colour type of their own, so the channels are copied by
    // name, alpha included. A channel added to either type must be added here too.
    view_.set_colours(ViewColour{hi.r, hi.g, hi.b, hi.a}, ViewColour{lo.r, lo.g, lo.b, lo.a});
  }
  void set_paused(bool on) override { view_.set_paused(on); }
  void set_plain_stage(bool on) override { view_.set_plain_stage(on); }
  void set_stage_camera(bool on) override { view_.set_stage_camera(on); }
  void set_arena(bool on) override { view_.set_arena(on); }
  void set_frame_animation(int a) override { view_.set_frame_animation(a); }
  int animation_count() const override { return view_.animation_count(); }
  int animation_frames(int a) const override { return view_.animation_frames(a); }
  int slot_animation(int slot) const override { return view_.slot_animation(slot); }
  int slot_own(int slot) const override { return view_.slot_own(slot); }
  bool eye_animation(int a) const override { return view_.eye_animation(a); }
  int playing() const override { return view_.playing(); }
  bool held() const override { return view_.held(); }
  int once_frame() const override { return view_.once_frame(); }
  void seek(int a, int frame) override { view_.seek(a, frame); }
  void stop_once() override { view_.stop_once(); }
  void set_play_tail(int a, int frames) override { view_.set_play_tail(a, frames); }
  bool idle() const override { return view_.idle(); }
  bool has_model() const override { return view_.has_model(); }
  bool has_idle() const override { return view_.has_idle(); }
  bool works() const override { return view_.ok(); }
  // An empty text means that the view works, in step with works(). The error is handed out only
  // while ok() is false.
  std::string failure() const override { return view_.ok() ? std::string() : view_.error(); }
  bool has_particles() const override { return view_.has_particles(); }
  bool view_moved() const override { return view_.view_moved(); }
  bool proc(const SDL_Event& e) override { return view_.proc(e); }
  void timer_tick() override { view_.timer_tick(); }
  void move(int x, int y, int w, int h) override { view_.move(x, y, w, h); }
  void set_cut(bool on) override { view_.set_cut(on); }
  bool cut() const override { return view_.cut(); }
  bool framed() const override { return view_.framed(); }
  bool share_into(WGPUTexture t, int w, int h) override { return view_.share_into(t, w, h); }
  int shared_frames() const override { return view_.shared_frames(); }
  void shared_frame_size(int& w, int& h) const override { view_.shared_frame_size(w, h); }
  void set_page_mode(bool on) override { view_.set_page_mode(on); }
  void set_spin(bool on) override { view_.set_spin(on); }
  bool spin() const override { return view_.spin(); }
  void set_idle(bool on) override { view_.set_idle(on); }
  void reset_view() override { view_.reset_view(); }
  bool play_once(int a) override { return view_.play_once(a); }
  void set_held(bool on) override { view_.set_held(on); }
  void step(int a, int delta) override { view_.step(a, delta); }
  void set_particles(bool on) override { view_.set_particles(on); }
  void set_game_lighting(bool on) override { view_.set_game_lighting(on); }
  void set_battle_camera(bool on) override { view_.set_battle_camera(on); }
  void set_rate(int hz) override { view_.set_rate(hz); }
  void hold_frame(int frame) override { view_.hold_frame(frame); }
  void walk_into_hold(int frames) override {
    // The walk must come before the render, so that the picture shows the held frame it ended on.
    // This is the one forward that draws at once; hold_frame leaves drawing to the view.
    view_.walk_into_hold(frames);
    view_.render();
  }
  void set_particle_warmup(int frames) override { view_.set_particle_warmup(frames); }
  void set_yaw(float yaw) override { view_.set_yaw(yaw); }
  // The arrays go on as bare pointers with no lengths, so the caller has to keep to the sizes that
  // the view reads.
  void set_game_camera(const float* v, float fov, float aspect, const float* pos, const float* rot) override {
    view_.set_game_camera(v, fov, aspect, pos, rot);
  }
  void set_battle_camera_shot(const float* eye, const float* at, float fov) override {
    view_.set_battle_camera_shot(eye, at, fov);
  }
  int timeline_frames(int a) const override { return view_.timeline_frames(a); }
  int target_reaction(int* slot) const override { return view_.target_reaction(slot); }

 private:
  // Declared before view_, so it is set before the view is built and still there when the view is
  // destroyed, as members go in reverse order. The host calls need it at both ends.
  uint32_t window_;
  // Held by value, so the view lives and dies with its handle. The destructor's body shuts it down
  // while this object can still answer as its host; by the time the member itself is destroyed,
  // that body has finished.
  Viewer view_;
};

}  // namespace

// Returns either a handle whose view was created or null, never a half-made one. The object is
// made on the heap first because the view is given its address as host, and that address must not
// change when the handle is passed on.
std::unique_ptr<ViewHandleImpl> make_view_handle_impl(uint32_t window) {
  auto v = std::make_unique<ShellView>(window);
  if (!v->view().create(v.get())) {
    logf(Level::Warn, "viewer", "3D view unavailable: %s", v->view().error().c_str());
    // The error text lives in the view, so it is logged and noted before the return destroys both.
    // The caller sees only null and has to get the reason from what was noted here.
    note_view_failure(v->view().error());
    return nullptr;
  }
  return v;
}

// Passes on the maker's address and creates no view itself, so a handle can be made this way only
// after this has run.
void register_view_handle_maker() { set_view_handle_maker(&make_view_handle_impl); }

}  // namespace studio
