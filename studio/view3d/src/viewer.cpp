// The view object: creation on the studio's shared device, teardown, moves between owners,
// the mouse, and the plain queries and switches.
#include <math.h>
#include <stdlib.h>

#include <algorithm>

#include <SDL3/SDL_mouse.h>
#include <SDL3/SDL_timer.h>

#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "studio/compose.h"
#include "studio/log.h"
#include "studio/window.h"
#include "viewer_impl.hpp"

namespace studio {
namespace {

using doredo::webgpu::api;

// Creates and tears down a 3D view and turns mouse input, ticks and settings into camera state and
// redraws. The working state sits in an Impl owned through impl_: create makes it, destroy deletes
// it, and a move hands the pointer over, so methods test it for null. Idle and spin advance either
// in timer_tick or, above kTimerMaxRate, through pacer events in proc. The stage and camera
// switches store a value and request a frame. The clock and the device log flag are shared by all
// views in the process.
ViewClock g_clock;

// Indexed by the number of WebGPU's backend type, so the order must follow that enum; create
// checks against the count of 9 before using it.
const char* const kBackends[] = {"undefined", "null",   "WebGPU", "Direct3D 11", "Direct3D 12",
                                 "Metal",     "Vulkan", "OpenGL", "OpenGL ES"};

// The device's two lines are written once per process, by the first view that gets it.
bool g_device_logged = false;

// An unset variable gives 1, but text that isn't a number gives 0, because that is what atoi
// returns.
int user_delay() {
  const char* v = getenv("VASK_USER_DELAY");
  return v ? atoi(v) : 1;
}

}  // namespace

void set_view_clock(const ViewClock* clock) { g_clock = clock ? *clock : ViewClock{}; }
// The counter and the frequency fall back to SDL separately, so a custom clock should set both;
// otherwise its ticks would be divided by another clock's rate.
uint64_t view_counter() { return g_clock.counter ? g_clock.counter() : SDL_GetPerformanceCounter(); }
uint64_t view_frequency() { return g_clock.frequency ? g_clock.frequency() : SDL_GetPerformanceFrequency(); }

Viewer::Impl::Impl(Viewer* o) : owner(o), kUserDelay(user_delay()) {
  moves.user_delay = kUserDelay;
  std::random_device device_seed;
  // Blinking differs from run to run unless set_blink_seed replaces this seed afterwards.
  blink_rng.seed(device_seed());
}

Viewer::Impl::~Impl() {
  // The pacer stops before anything is freed, so that no new tick is raised for a view that is
  // half gone.
  stop_pacer();
  // The owner should have cleared the model; whatever it left is freed here.
  vask_model_free(&model);
  target.reset();
  arena.reset();
  fx_clear();
  if (ps) vask_particles_free(ps);
  vask_bcam_free(bcam);
}

Viewer::~Viewer() { destroy(); }

Viewer::Viewer(Viewer&& other) noexcept { take(other); }

Viewer& Viewer::operator=(Viewer&& other) noexcept {
  if (this != &other) {
    // A live view in the target would be lost with its device objects and model.
    destroy();
    take(other);
  }
  return *this;
}

// Overwrites impl_ without freeing it, so the caller must hold no live Impl. The move assignment
// calls destroy first for that reason.
void Viewer::take(Viewer& o) {
  impl_ = o.impl_;
  host_ = o.host_;
  ok_ = o.ok_;
  spin_ = o.spin_;
  idle_ = o.idle_;
  hold_ = o.hold_;
  hold_walk_ = o.hold_walk_;
  error_ = std::move(o.error_);
  // Emptying the source keeps its destructor from deleting the Impl that now belongs here.
  o.impl_ = nullptr;
  o.host_ = nullptr;
  o.ok_ = false;
  o.error_.clear();
  // The Impl points back at its Viewer, and that pointer would otherwise still name the moved-from
  // object.
  if (impl_) impl_->owner = this;
}

bool Viewer::create(ViewHost* host) {
  // A second create would otherwise lose the record it replaces.
  destroy();
  error_.clear();
  // Kept as a plain pointer and used up to destroy, so the host must outlive the view. Null is
  // allowed: the calls here test for it.
  host_ = host;
  impl_ = new Impl(this);
  Impl& m = *impl_;
  // A new view is hidden until the shell shows it.
  m.cut = true;
  if (!gpu_open()) {
    // Tests the stages in the order they depend on each other, so the message names the first one
    // that is absent.
    if (!doredo::webgpu::instance()) error_ = "WebGPU couldn't start";
    else if (!doredo::webgpu::adapter()) error_ = "no graphics adapter";
    else error_ = "no graphics device";
    // The Impl stays in place after a failure, with ok_ false, so the setters can still store
    // values and destroy frees it later.
    return false;
  }
  m.instance = doredo::webgpu::instance();
  m.adapter = doredo::webgpu::adapter();
  m.device = doredo::webgpu::device();
  m.queue = doredo::webgpu::queue();
  if (!g_device_logged) {
    g_device_logged = true;
    const doredo::webgpu::AdapterInfo& info = doredo::webgpu::adapter_info();
    const std::string dev = info.device.empty() ? "?" : info.device;
    const std::string desc = info.description.empty() ? "?" : info.description;
    const uint32_t b = uint32_t(info.backendType);
    // The strings are printed with explicit lengths. A backend number of 9 or more is past the
    // table and gets a fixed text.
    logf(Level::Info, "viewer", "adapter: %.*s, %s (driver: %.*s)", int(dev.size()), dev.data(),
         b < 9 ? kBackends[b] : "unknown backend", int(desc.size()), desc.data());
    // The page's texture lives on this same device: nothing to import.
    logf(Level::Info, "viewer", "texture sharing with the page: %s", "available");
  }
  m.make_base_objects();
  m.configure(m.client_w, m.client_h);
  // Set only after the base objects and the first configure, so ok_ is never true for a half-built
  // view.
  ok_ = true;
  return true;
}

void Viewer::destroy() {
  if (impl_) {
    // The host's timer goes first, so that it doesn't keep ticking for a deleted Impl. A second
    // destroy finds impl_ null and does nothing to it.
    if (host_) host_->view_kill_timer();
    delete impl_;
  }
  impl_ = nullptr;
  ok_ = false;
}

// Returns true when the event was used up here. The Impl may be null, and some mouse events are
// still consumed then.
bool Viewer::proc(const SDL_Event& e) {
  Impl* m = impl_;
  switch (e.type) {
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
      if (e.button.button != SDL_BUTTON_LEFT) return false;
      // The second press of a double click resets the camera and returns before a drag begins.
      if (e.button.clicks == 2) {
        if (m) {
          reset_view();
          m->request_frame();
          m->post(kViewMoved);
        }
        return true;
      }
      if (!m) return true;
      m->dragging = true;
      m->last_x = int(e.button.x);
      m->last_y = int(e.button.y);
      // Capture keeps motion and the release coming when the pointer leaves the window during a
      // drag.
      SDL_CaptureMouse(true);
      if (host_) host_->view_drag_started();
      return true;
    case SDL_EVENT_MOUSE_BUTTON_UP:
      if (e.button.button != SDL_BUTTON_LEFT) return false;
      if (m) m->dragging = false;
      // Released even without an Impl, so the mouse can't stay captured if the view was destroyed
      // in the middle of a drag.
      SDL_CaptureMouse(false);
      if (m) m->post(kViewMoved);
      return true;
    case SDL_EVENT_MOUSE_MOTION: {
      if (!m || !m->dragging) return false;
      const int x = int(e.motion.x), y = int(e.motion.y);
      const float dx = float(x - m->last_x), dy = float(y - m->last_y);
      // The plain stage has its own pair of angles unless the studio camera is on, so dragging
      // there leaves the orbit angles alone. 50 pixels turn the view by 0.5 radians in either
      // case.
      if (m->plain && !m->studio_cam) {
        m->plain_yaw -= 0.01f * dx;
        m->plain_pitch += 0.01f * dy;
      } else {
        m->yaw += 0.01f * dx;
        // The limit of 1.2 radians, about 69 degrees, stops the orbit short of straight up or
        // down.
        m->pitch = std::clamp(m->pitch + 0.01f * dy, -1.2f, 1.2f);
      }
      m->last_x = x;
      m->last_y = y;
      render();
      return true;
    }
    case SDL_EVENT_MOUSE_WHEEL: {
      if (!m) return false;
      // Unflipped, the wheel's y has the delta's sign: negative turns back, away from the model.
      const float y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      // Only the sign of y counts, not its size. From 1.0 a step back gives 1.1 and a step in then
      // gives 0.99; the range is 0.4 to 3.0.
      m->dist = std::clamp(m->dist * (y < 0 ? 1.1f : 0.9f), 0.4f, 3.0f);
      render();
      m->post(kViewMoved);
      return true;
    }
    default: break;
  }
  // The test against 0 keeps an event of type 0 from being taken for one of ours if
  // app_event_type() gives 0.
  if (e.type == app_event_type() && e.type != 0) {
    if (e.user.code == kViewFrameRequest) {
      // Cleared before drawing, so that a request raised during the draw isn't mistaken for one
      // already queued.
      if (m) m->frame_posted = false;
      render();
      return true;
    }
    if (e.user.code == kViewPacerTick) {
      if (!m) return true;
      // The two ranges cover key presses and text, then every mouse event from motion to removal.
      if (SDL_HasEvents(SDL_EVENT_KEY_DOWN, SDL_EVENT_TEXT_INPUT) ||
          SDL_HasEvents(SDL_EVENT_MOUSE_MOTION, SDL_EVENT_MOUSE_REMOVED)) {
        // Input goes first; the next tick draws.
        m->pacer_pending = false;
        return true;
      }
      // The exchange reads and clears the flag in one step, so one pending mark gives at most one
      // draw. A tick left over from before the rate dropped, or before the view was cut or
      // minimised, draws nothing.
      if (m->pacer_pending.exchange(false) && m->rate > kTimerMaxRate && !m->cut &&
          !(host_ != nullptr && host_->view_minimised())) {
        advance_idle();
        // Dividing by the rate keeps the spin at 0.36 radians a second: 0.0025 a frame at 144.
        if (spin_ && !m->dragging && !m->paused) m->yaw += 0.36f / float(m->rate);
        render();
      }
      return true;
    }
  }
  return false;
}

void Viewer::timer_tick() {
  Impl* m = impl_;
  if (!m || m->cut || (host_ != nullptr && host_->view_minimised())) return;
  // Called before the spin test so that the idle advances whether or not the view spins. Unlike a
  // pacer tick, a timer tick that changes nothing draws nothing.
  const bool changed = advance_idle();
  if (spin_ && !m->dragging && !m->paused) {
    // A fixed step, equal to the pacer's 0.36 radians a second when the timer ticks 60 times a
    // second.
    m->yaw += 0.006f;
    render();
  } else if (changed) {
    render();
  }
}

bool Viewer::has_idle() const {
  const Impl* m = impl_;
  // An idle of length 0 doesn't count, since it has nothing to play.
  return m && m->model.mesh_count > 0 && m->model.idle_animation >= 0 &&
         vask_model_animation_length(&m->model, m->model.idle_animation) > 0;
}

bool Viewer::has_model() const { return impl_ && impl_->has_model; }
bool Viewer::paused() const { return impl_ && impl_->paused; }
bool Viewer::cut() const { return impl_ && impl_->cut; }
bool Viewer::framed() const { return impl_ && impl_->framed; }
int Viewer::playing() const { return impl_ ? impl_->once : -1; }
bool Viewer::held() const { return impl_ && impl_->once >= 0 && impl_->held; }
int Viewer::once_frame() const { return impl_ && impl_->once >= 0 ? impl_->once_at : 0; }
bool Viewer::plain_stage() const { return impl_ && impl_->plain; }
bool Viewer::has_arena_model() const { return impl_ && impl_->arena; }
bool Viewer::particles() const { return impl_ && impl_->particles_on; }
bool Viewer::game_lighting() const { return impl_ && impl_->game_light; }
int Viewer::rate() const { return impl_ ? impl_->rate : 0; }

bool Viewer::has_particles() const {
  const Impl* m = impl_;
  if (!m || m->model.mesh_count <= 0) return false;
  if (m->model.particles) return true;
  // A glowing mesh is enough, even when the model has no particle data of its own.
  for (int i = 0; i < m->model.mesh_count; ++i)
    if (m->model.meshes[i].glow) return true;
  return false;
}

void Viewer::set_particle_warmup(int frames) {
  if (impl_) impl_->warm = frames < 0 ? 0 : frames;
}

bool Viewer::view_moved() const {
  const Impl* m = impl_;
  // A spinning view changes its yaw by itself, so it is never reported as moved by the user.
  if (!m || spin_) return false;
  // These resting values must stay equal to the ones reset_view sets, or a freshly reset view
  // would count as moved. The tolerance absorbs float rounding.
  return fabsf(m->yaw - 0.6f) > 0.001f || fabsf(m->pitch - 0.15f) > 0.001f || fabsf(m->dist - 1.0f) > 0.001f ||
         fabsf(m->plain_yaw) > 0.001f || fabsf(m->plain_pitch) > 0.001f;
}

void Viewer::set_blink_seed(uint32_t seed) {
  if (impl_) impl_->blink_rng.seed(seed);
}

void Viewer::set_colours(const ViewColour& hi, const ViewColour& lo) {
  Impl* m = impl_;
  if (!m) return;
  const float h[4] = {hi.r, hi.g, hi.b, 1}, l[4] = {lo.r, lo.g, lo.b, 1};
  // The user's colours are kept even on the plain stage, where they aren't shown yet;
  // set_plain_stage(false) copies them back.
  for (int i = 0; i < 4; ++i) m->user_hi[i] = h[i], m->user_lo[i] = l[i];
  if (!m->plain)
    for (int i = 0; i < 4; ++i) m->hi[i] = h[i], m->lo[i] = l[i];
  m->request_frame();
}

// ---- Stage and camera switches ----

namespace {

template <typename T>
bool change(T& member, T value) {
  // Returning false for an unchanged value lets each switch skip the redraw and its other side
  // effects.
  if (member == value) return false;
  member = value;
  return true;
}

}  // namespace

void Viewer::set_plain_stage(bool on) {
  Impl* m = impl_;
  if (!m || !change(m->plain, on)) return;
  for (int i = 0; i < 4; ++i) {
    // The plain stage uses one grey, 127 of 255, for both ends of the gradient, with alpha at 1.
    m->hi[i] = on ? (i < 3 ? 127.0f / 255.0f : 1.0f) : m->user_hi[i];
    m->lo[i] = on ? (i < 3 ? 127.0f / 255.0f : 1.0f) : m->user_lo[i];
  }
  m->request_frame();
  // Timer and pacer ticks skip a cut view, so the switch draws it here; the other stage switches
  // do the same.
  if (m->cut) render();
}

void Viewer::set_stage_camera(bool studio) {
  Impl* m = impl_;
  if (!m || !change(m->studio_cam, studio)) return;
  m->request_frame();
  if (m->cut) render();
}

void Viewer::set_arena(bool on) {
  Impl* m = impl_;
  if (!m || !change(m->arena_on, on)) return;
  m->arena_placed = 0;
  m->request_frame();
  if (m->cut) render();
}

void Viewer::set_battle_camera(bool on) {
  Impl* m = impl_;
  if (!m || !change(m->cam_on, on)) return;
  m->request_frame();
  if (m->cut) render();
}

void Viewer::set_game_lighting(bool on) {
  Impl* m = impl_;
  if (!m || !change(m->game_light, on)) return;
  m->request_frame();
  if (m->cut) render();
}

void Viewer::set_particles(bool on) {
  Impl* m = impl_;
  if (!m || !change(m->particles_on, on)) return;
  m->particles_model();
  // With both sequences stopped, due_entries returns no more entries for them, and the user's
  // animation follows the timeline frame without the idle lead-in.
  m->moves.seq.running = false;
  m->moves.aseq.running = false;
  m->request_frame();
  if (m->cut) render();
}

void Viewer::set_game_camera(const float* v, float fov, float aspect, const float* pos, const float* rot) {
  Impl* m = impl_;
  if (!m || !v || !pos || !rot) return;
  Mat4 view = mat_identity();
  // Turns three rows of four into column order: v[7], row 1 and column 3, goes to view[13]. The
  // bottom row stays as the identity left it.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) view[size_t(4 * c + r)] = v[4 * r + c];
  m->game_view = view;
  // The rotation about x applies first, then y, then z, and the position last; another order would
  // give a different pose for the same angles.
  m->game_model =
      mul(mul(mul(mat_translate(pos[0], pos[1], pos[2]), mat_rot_z(rot[2])), mat_rot_y(rot[1])), mat_rot_x(rot[0]));
  // The angle arrives in degrees and is kept in radians.
  m->game_fov = fov * float(M_PI) / 180.0f;
  m->game_aspect = aspect;
  m->game_cam = true;
  m->request_frame();
}

void Viewer::set_battle_camera_shot(const float* eye, const float* at, float fov) {
  Impl* m = impl_;
  if (!m || !eye || !at) return;
  for (int i = 0; i < 3; ++i) m->shot_eye[i] = eye[i], m->shot_at[i] = at[i];
  // Stored as given, while set_game_camera converts its angle from degrees.
  m->shot_fov = fov;
  m->shot_cam = true;
  m->request_frame();
}

void Viewer::set_yaw(float yaw) {
  if (!impl_) return;
  impl_->yaw = yaw;
  impl_->request_frame();
}

void Viewer::reset_view() {
  Impl* m = impl_;
  if (!m) return;
  m->dist = 1;
  // Both sets of angles are reset, so the result is the same whichever stage is showing. Spin and
  // the stage switches are left alone.
  m->plain_yaw = m->plain_pitch = 0;
  m->yaw = 0.6f;
  m->pitch = 0.15f;
  m->request_frame();
}

void Viewer::set_spin(bool on) {
  // spin_ belongs to the Viewer, not the Impl, so it can be set before create and survives
  // destroy.
  spin_ = on;
  update_timer();
}

void Viewer::move(int, int, int w, int h) {
  Impl* m = impl_;
  if (!m) return;
  // A minimised or collapsed pane can report size 0, which WebGPU doesn't accept for a texture, so
  // each side is at least 1.
  w = std::max(w, 1);
  h = std::max(h, 1);
  if (w == m->client_w && h == m->client_h) return;
  m->client_w = w;
  m->client_h = h;
  // A framed view draws at once at its new size; a cut one keeps that picture.
  if (m->framed) render();
}

}  // namespace studio
