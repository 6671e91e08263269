// When the view draws: timer 1 of the shell's table up to 64 frames a second, a pacer
// thread above that, frame requests that never pile up, the paused clock, and the copy of
// each frame into the page's texture.
#include <errno.h>
#include <time.h>

#include "doredo/webgpu/api.hpp"
#include "studio/log.h"
#include "studio/window.h"
#include "viewer_impl.hpp"

namespace studio {
namespace {

// Frame times of every view together; UI thread only.
int s_frames = 0;
double s_frame_ms_sum = 0, s_frame_ms_worst = 0;

// The pacer's longest single wait, whatever its period: it looks at its flag this often.
constexpr int64_t kPacerMaxWaitNs = 200'000'000;

}  // namespace

// Reading clears the totals, so each call covers the frames noted since the last one. Without
// frames the average is 0.
void viewer_frame_stats(int& frames, double& avg_ms, double& worst_ms) {
  frames = s_frames;
  avg_ms = s_frames > 0 ? s_frame_ms_sum / s_frames : 0;
  worst_ms = s_frame_ms_worst;
  s_frames = 0;
  s_frame_ms_sum = s_frame_ms_worst = 0;
}

// t0 is an earlier view_counter value. If the frequency is 0 the frame still counts, with a time
// of 0 ms.
void note_frame_time(uint64_t t0) {
  const uint64_t f = view_frequency();
  const double ms = f ? double(view_counter() - t0) * 1000.0 / double(f) : 0;
  ++s_frames;
  s_frame_ms_sum += ms;
  if (ms > s_frame_ms_worst) s_frame_ms_worst = ms;
}

void Viewer::Impl::post(int32_t code) {
  if (owner && owner->host_) post_app_message(owner->host_->view_window(), code, nullptr);
}

void Viewer::Impl::post_self(int32_t code) { post(code); }

void Viewer::Impl::request_frame() {
  // Leaving before the flag is touched matters: a flag set without a posted message would hold
  // back later requests.
  if (!owner || !owner->host_) return;
  if (!frame_posted.exchange(true)) post_self(kViewFrameRequest);
}

void Viewer::request_frame() {
  if (impl_) impl_->request_frame();
}

bool Viewer::animating() const {
  const Impl* m = impl_;
  if (!m) return spin_;
  if (m->once >= 0 && !m->held) return true;
  if (spin_) return true;
  return idle_ && has_idle();
}

// Keeps one tick source at a time, the host's timer or the pacer thread, and neither when nothing
// animates. Call it after a change to the rate or to anything animating() reads.
void Viewer::update_timer() {
  if (!host_) return;
  Impl* m = impl_;
  if (!m) {
    if (spin_) host_->view_set_timer(16);
    else host_->view_kill_timer();
    return;
  }
  if (!animating()) {
    host_->view_kill_timer();
    m->stop_pacer();
    return;
  }
  if (m->rate > kTimerMaxRate) {
    host_->view_kill_timer();
    // Window and rate are set before the thread starts, because it reads both. A pacer already
    // running picks up a new rate on its next round, without a restart.
    m->pacer_window = host_->view_window();
    m->pacer_hz = m->rate;
    if (!m->pacer_run) m->start_pacer();
    return;
  }
  m->stop_pacer();
  host_->view_set_timer(timer_period_ms(m->rate));
}

void Viewer::Impl::start_pacer() {
  // Assigning to a std::thread that is still joinable ends the program, so the old one is joined
  // first. pacer_run must be true before the new thread looks at it, or the loop would end at
  // once.
  stop_pacer();
  pacer_run = true;
  pacer = std::thread([this] { pacer_loop(); });
}

// The join waits out the pacer's current sleep, up to 200 ms. Pending is cleared after it, when
// the thread can no longer set it. Never call this from the pacer thread, which can't join itself.
void Viewer::Impl::stop_pacer() {
  pacer_run = false;
  if (pacer.joinable()) pacer.join();
  pacer_pending = false;
}

void Viewer::Impl::pacer_loop() {
  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  while (pacer_run) {
    // The period comes in units of 100 ns: 83,333 units are 8,333,300 ns. It is read again each
    // round, so rate changes take effect here.
    const int64_t period_ns = pacer_period_100ns(pacer_hz) * 100;
    const int64_t wait_ns = period_ns < kPacerMaxWaitNs ? period_ns : kPacerMaxWaitNs;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    int64_t at = int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec + wait_ns;
    const timespec until{time_t(at / 1'000'000'000), long(at % 1'000'000'000)};
    // The deadline is absolute, so a sleep broken by a signal resumes toward the same moment and
    // doesn't grow longer.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    if (!pacer_run) break;
    // A tick that waits is not sent twice.
    if (pacer_pending.exchange(true)) continue;
    SDL_Event e{};
    e.user.type = app_event_type();
    e.user.windowID = pacer_window;
    e.user.code = kViewPacerTick;
    // If the tick didn't get into the queue, nobody will handle it and clear the flag, so it is
    // cleared here; otherwise the pacer would stay silent.
    if (e.user.type == 0 || !SDL_PushEvent(&e)) pacer_pending = false;
  }
}

void Viewer::set_rate(int hz) {
  Impl* m = impl_;
  if (!m || hz == m->rate) return;
  m->anim_frame = -1;
  m->rate = hz < 0 ? 0 : hz;
  update_timer();
}

void Viewer::set_paused(bool on) {
  Impl* m = impl_;
  if (!m || on == m->paused) return;
  if (on) {
    m->paused_at = view_counter();
    m->paused = true;
    return;
  }
  // While cut is set, a resume is ignored and the view stays paused.
  if (m->cut) return;
  // Moves the start on by the length of the pause, so the animation goes on from where it stopped:
  // paused at 5000 and resumed at 8000, the start moves by 3000.
  m->anim_start += view_counter() - m->paused_at;
  m->paused = false;
}

void Viewer::set_page_mode(bool on) {
  Impl* m = impl_;
  if (!m || on == m->page) return;
  // Without a window of its own the view always draws for the page; the switch is kept
  // for the shell's sake and the frame still goes to the offscreen texture.
  m->page = on;
  m->offscreen = nullptr;
  m->configure(m->client_w, m->client_h);
  logf(Level::Info, "viewer", "page mode %s", on ? "on: frames go to the page" : "off: frames go to the view's window");
  m->request_frame();
}

bool Viewer::share_into(WGPUTexture texture, int width, int height) {
  Impl* m = impl_;
  if (!m) return false;
  // The earlier target is let go before the checks, so a null texture or an empty size also ends
  // sharing.
  m->share_tex = nullptr;
  m->share_init = false;
  m->share_w = m->share_h = m->share_fw = m->share_fh = 0;
  if (width <= 0 || height <= 0 || !texture || !m->device) return false;
  // Acquire takes over a reference without adding one. The extra reference is the one share_tex
  // will release, and the caller keeps its own.
  doredo::webgpu::api().wgpuTextureAddRef(texture);
  m->share_tex = wgpu::Texture::Acquire(texture);
  m->share_w = width;
  m->share_h = height;
  logf(Level::Info, "viewer", "sharing frames with the page at %dx%d", width, height);
  return true;
}

int Viewer::shared_frames() const { return impl_ ? impl_->share_frames : 0; }

void Viewer::shared_frame_size(int& width, int& height) const {
  width = impl_ ? impl_->share_fw : 0;
  height = impl_ ? impl_->share_fh : 0;
}

void Viewer::Impl::configure(int nw, int nh) {
  // WebGPU doesn't accept textures of size zero, so each side is at least 1. The size is kept even
  // when there is no device yet.
  w = std::max(1, nw);
  h = std::max(1, nh);
  if (!device) return;
  const auto& a = doredo::webgpu::api();
  WGPUTextureDescriptor d{};
  d.label = doredo::webgpu::string_view("3D view frame");
  d.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopySrc;
  d.dimension = WGPUTextureDimension_2D;
  d.size = {uint32_t(w), uint32_t(h), 1};
  d.format = format;
  d.mipLevelCount = 1;
  d.sampleCount = 1;
  offscreen = wgpu::Texture::Acquire(a.wgpuDeviceCreateTexture(device.Get(), &d));
  can_copy = true;
  // The descriptor is used again, so the depth texture has the frame's size and sample count, as
  // attachments of one pass must. Only label, usage and format change.
  d.label = doredo::webgpu::string_view("3D view depth");
  d.usage = WGPUTextureUsage_RenderAttachment;
  d.format = WGPUTextureFormat_Depth24Plus;
  depth = wgpu::Texture::Acquire(a.wgpuDeviceCreateTexture(device.Get(), &d));
  prev = nullptr;
  prev_frame = -1;
}

}  // namespace studio
