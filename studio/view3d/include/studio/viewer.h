// The studio's 3D view: a creature's model drawn on the studio's one WebGPU device as the
// game lights and textures it, turned, zoomed and spun by the mouse, idling with blinks or
// playing one animation held, stepped and sought. On Linux the view has no window of its
// own: every frame goes into an offscreen texture and is copied into the page's texture,
// which the page composes. The shell owns the window, its timer table and its events, and
// reaches the view through the operations below; the view talks back through ViewHost and
// through application events to the shell's window. UI thread only, apart from the pacer.
#pragma once

#include <stdint.h>

#include <string>

#include <SDL3/SDL_events.h>

#include "studio/view_handle.h"
#include "vask_core.h"

typedef struct WGPUTextureImpl* WGPUTexture;

namespace studio {

// The view's messages to the shell (application events of the shell's window, except the
// drag's start, which is a direct call so that the spin stops before the first move) and
// to itself (the frame request and the pacer's tick come back through the shell's queue).
enum ViewMessage : int32_t {
  kViewApp = 0x8000,
  kViewDragStarted = kViewApp + 20,
  kViewFramed = kViewApp + 21,
  kViewPlayEnded = kViewApp + 22,
  kViewFrameShared = kViewApp + 30,
  kViewFrameRequest = kViewApp + 31,
  kViewPacerTick = kViewApp + 32,
  kViewMoved = kViewApp + 33,
};

// What the shell gives the view.
class ViewHost {
 public:
  virtual ~ViewHost() = default;
  // The shell window whose queue carries the view's application events.
  virtual SDL_WindowID view_window() = 0;
  // A drag on the view starts (the shell stops the spin).
  virtual void view_drag_started() = 0;
  // Timer 1 of the shell's timer table for the view: set to `ms`, or killed.
  virtual void view_set_timer(uint32_t ms) = 0;
  virtual void view_kill_timer() = 0;
  // The shell's window is minimised: the view's ticks draw nothing then.
  virtual bool view_minimised() = 0;
};

// A background colour, 0..1 each.
struct ViewColour {
  float r = 0, g = 0, b = 0, a = 1;
};

// The one clock of the view (animation clock, pauses and frame times): SDL's performance
// counter unless a test puts its own in. Null restores SDL's.
struct ViewClock {
  uint64_t (*counter)() = nullptr;
  uint64_t (*frequency)() = nullptr;
};
void set_view_clock(const ViewClock* clock);
uint64_t view_counter();
uint64_t view_frequency();

// Frames timed since the last call (all views together), their mean and worst times in
// milliseconds; clears them.
void viewer_frame_stats(int& frames, double& avg_ms, double& worst_ms);

class Viewer {
 public:
  struct Impl;

  Viewer() = default;
  ~Viewer();
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;
  Viewer(Viewer&& other) noexcept;
  Viewer& operator=(Viewer&& other) noexcept;

  // Builds the view on the studio's device; true when it can draw. The host outlives it.
  bool create(ViewHost* host);
  void destroy();
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  // One SDL event on the view's picture, in its own pixels: the left button, its moves
  // and the wheel, and the view's own application events. True when the view took it.
  bool proc(const SDL_Event& event);
  // Timer 1 of the view fired.
  void timer_tick();

  void render();
  void set_model(VaskModel* model);
  void set_target_model(VaskModel* model);
  void set_arena_model(VaskModel* model);
  void set_colours(const ViewColour& hi, const ViewColour& lo);
  // Places the view within the page: only the size matters to the view.
  void move(int x, int y, int w, int h);

  void set_spin(bool on);
  bool spin() const { return spin_; }
  void set_idle(bool on);
  bool idle() const { return idle_; }
  bool has_idle() const;
  bool has_model() const;
  // A new hold frame forgets the walk up to the last one.
  void hold_frame(int frame) {
    hold_ = frame;
    hold_walk_ = -1;
  }
  // Draws up to `frames` frames before the hold frame when its screen blur needs them.
  void walk_into_hold(int frames);
  void set_paused(bool on);
  bool paused() const;
  void set_cut(bool on);
  bool cut() const;
  bool framed() const;

  // The page's texture (same device, BGRA8, copy destination): frames are copied into its
  // top-left corner. Null or a size of 0 ends the sharing.
  bool share_into(WGPUTexture texture, int width, int height);
  int shared_frames() const;
  void shared_frame_size(int& width, int& height) const;
  void set_page_mode(bool on);
  void request_frame();

  void set_game_camera(const float* view, float fov, float aspect, const float* pos, const float* rot);
  void set_battle_camera_shot(const float* eye, const float* at, float fov);

  // A move's scripts, owned by the view from here on: the user's part (`part`, played by
  // `animation`) and the target's; the part after the earlier half (null clears it).
  void set_move_effect(VaskWzx* wzx, VaskWzx* target, int move, int part, int animation);
  void set_move_after(VaskWzx* after);
  // The target model's reaction animation to the loaded target script: -3 without a target
  // model or script, -2 when the script's slot has no entry; the slot goes to `slot`.
  int target_reaction(int* slot = nullptr) const;

  bool play_once(int animation);
  void stop_once();
  int playing() const;
  void set_held(bool on);
  bool held() const;
  void step(int animation, int delta);
  int once_frame() const;
  void seek(int animation, int frame);
  void set_frame_animation(int animation);
  void set_play_tail(int animation, int frames);

  int animation_frames(int animation) const;
  int timeline_frames(int animation) const;
  int slot_animation(int slot) const;
  int slot_own(int slot) const;
  int animation_count() const;
  bool eye_animation(int animation) const;

  void set_plain_stage(bool on);
  bool plain_stage() const;
  void set_stage_camera(bool studio);
  bool has_arena_model() const;
  void set_arena(bool on);
  void set_particles(bool on);
  bool particles() const;
  void set_game_lighting(bool on);
  bool game_lighting() const;
  void set_battle_camera(bool on);
  void set_rate(int hz);
  int rate() const;
  bool has_particles() const;
  void set_particle_warmup(int frames);
  void set_yaw(float yaw);
  void reset_view();
  bool view_moved() const;

  // Tests: the blink generator's seed, and the record behind the view.
  void set_blink_seed(uint32_t seed);
  Impl* impl() const { return impl_; }

 private:
  friend struct Impl;
  void take(Viewer& other);
  void update_timer();
  bool animating() const;
  bool advance_idle();
  bool advance_idle_loop();
  void show_standing();
  void frame_model();

  Impl* impl_ = nullptr;
  ViewHost* host_ = nullptr;
  bool ok_ = false;
  bool spin_ = false;
  bool idle_ = true;
  int hold_ = -1;
  int hold_walk_ = -1;
  std::string error_;
};

// The shell's view of window `window`: a Viewer behind the shell's handle, its timer on
// timer 1 of the shell's table for that window and a drag on it stopping its spin. Null,
// logged "3D view unavailable: %s", when the device can't draw.
inline constexpr int kViewTimer = 1;
std::unique_ptr<ViewHandleImpl> make_view_handle_impl(uint32_t window);
// Gives the shell make_view_handle_impl as its maker (once, at the program's start).
void register_view_handle_maker();

}  // namespace studio
