/*
 * Maps viewports and scissors from logical frame buffer coordinates to pixels of the render
 * target, keeps both forms in the shared GX state and passes the mapped ones to registered hooks.
 * A logical setter stores its rectangle, maps it with the current policy and sizes, then goes
 * through the matching render setter, which stores the result and calls the hook. The hooks are
 * atomics and may be null, so each use loads its pointer once and tests it. A policy change waits
 * in an atomic until update() moves it into the GX state; rectangles mapped earlier keep their
 * values until they are set again.
 */
#include "doredo/gx/viewport.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "doredo/gx/gx.hpp"
#include "doredo/window.hpp"

namespace doredo::gx {
namespace {

// -1: no change pending. Written from any thread, taken by update().
std::atomic<int32_t> sPendingViewportPolicy{-1};

// Registered at start-up, read on the FIFO processor thread.
std::atomic<bool (*)()> sIsOffscreen{nullptr};
std::atomic<FbSize (*)()> sRenderTargetSize{nullptr};
std::atomic<void (*)(const webgpu::Viewport&)> sSetViewport{nullptr};
std::atomic<void (*)(const gfx::ClipRect&)> sSetScissor{nullptr};
std::atomic<void (*)(uint32_t*, uint32_t*)> sConfiguredSize{nullptr};

constexpr FbSize kConsoleFbSize{640, 480};

// Without a hook, drawing counts as on-screen.
bool is_offscreen() {
  const auto hook = sIsOffscreen.load(std::memory_order_acquire);
  return hook != nullptr && hook();
}

bool any_zero(FbSize logical, FbSize target) {
  return logical.width == 0 || logical.height == 0 || target.width == 0 || target.height == 0;
}

// Rounds half away from zero, as the mapping is specified in double precision.
double scaled(double value, uint32_t to, uint32_t from) { return std::round(value * to / from); }

}  // namespace

// A null member switches its hook off, since the readers test for null before calling.
void set_render_target_hooks(const RenderTargetHooks& hooks) {
  sIsOffscreen.store(hooks.is_offscreen, std::memory_order_release);
  sRenderTargetSize.store(hooks.render_target_size, std::memory_order_release);
  sSetViewport.store(hooks.set_viewport, std::memory_order_release);
  sSetScissor.store(hooks.set_scissor, std::memory_order_release);
}

FbSize render_target_size() {
  const auto hook = sRenderTargetSize.load(std::memory_order_acquire);
  return hook != nullptr ? hook() : kConsoleFbSize;
}

void set_configured_fb_size_source(void (*source)(uint32_t* width, uint32_t* height)) {
  sConfiguredSize.store(source, std::memory_order_release);
}

// The size starts at 640x480, so a source that leaves one of the values unwritten yields the
// console's size for it.
FbSize configured_fb_size() {
  FbSize size = kConsoleFbSize;
  if (const auto source = sConfiguredSize.load(std::memory_order_acquire)) source(&size.width, &size.height);
  return size;
}

void set_viewport_policy(DoredoViewportPolicy policy) {
  sPendingViewportPolicy.store(static_cast<int32_t>(policy), std::memory_order_release);
}

void update() {
  // Reading and clearing in one exchange keeps a policy that is set at the same moment: it is
  // either taken here or left for the next call. Of several set in between, the last wins.
  const int32_t pending = sPendingViewportPolicy.exchange(-1, std::memory_order_acq_rel);
  if (pending == -1) {
    return;
  }
  g_gxState.viewportPolicy = static_cast<DoredoViewportPolicy>(pending);
  // Fit and stretch map alike; the difference is made when the picture is presented.
  window::set_frame_buffer_aspect_fit(pending == DOREDO_VIEWPORT_FIT);
}

// Off-screen, the logical size is the target's own size, so the scale is 1 and the mapping only
// rounds to whole pixels.
FbSize logical_fb_size() { return is_offscreen() ? render_target_size() : configured_fb_size(); }

// The edges are rounded, not the width, so that viewports sharing an edge still share it
// afterwards. With 640 mapped to 960, left 1 and width 1 give edges 1.5 and 2, rounded and scaled
// to 2 and 3, hence width 1; scaling the width alone would give 2 and overlap a neighbour that
// starts at 3.
webgpu::Viewport map_viewport(const webgpu::Viewport& vp, DoredoViewportPolicy policy, FbSize logical, FbSize target) {
  // A zero size would divide by zero or collapse the result, so the viewport then passes through
  // unrounded, as under the native policy.
  if (policy == DOREDO_VIEWPORT_NATIVE || any_zero(logical, target)) {
    return vp;
  }
  const float right = vp.left + vp.width;
  const float bottom = vp.top + vp.height;
  const auto left = static_cast<float>(scaled(vp.left, target.width, logical.width));
  const auto top = static_cast<float>(scaled(vp.top, target.height, logical.height));
  const auto r = static_cast<float>(scaled(right, target.width, logical.width));
  const auto b = static_cast<float>(scaled(bottom, target.height, logical.height));
  return {left, top, r - left, b - top, vp.znear, vp.zfar};
}

// Unlike the viewport, the scissor is confined to the target. With 640 mapped to 1280, x -10 and
// width 50 give edges -20 and 80, clamped to 0 and 80.
gfx::ClipRect map_scissor(const gfx::ClipRect& rect, DoredoViewportPolicy policy, FbSize logical, FbSize target) {
  if (policy == DOREDO_VIEWPORT_NATIVE || any_zero(logical, target)) {
    return rect;
  }
  const double tw = target.width;
  const double th = target.height;
  const double x0 = std::clamp(scaled(rect.x, target.width, logical.width), 0.0, tw);
  const double y0 = std::clamp(scaled(rect.y, target.height, logical.height), 0.0, th);
  // The sum is taken in double so that a large x plus width cannot overflow an integer. Holding
  // the edge at or above x0 keeps the width from going negative; a rectangle wholly outside ends
  // up with width 0.
  const double x1 =
      std::min(std::max(scaled(static_cast<double>(rect.x) + rect.width, target.width, logical.width), x0), tw);
  const double y1 =
      std::min(std::max(scaled(static_cast<double>(rect.y) + rect.height, target.height, logical.height), y0), th);
  return {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
          static_cast<int32_t>(y1 - y0)};
}

webgpu::Viewport map_logical_viewport(const webgpu::Viewport& vp) {
  return map_viewport(vp, g_gxState.viewportPolicy, logical_fb_size(), render_target_size());
}

gfx::ClipRect map_logical_scissor(const gfx::ClipRect& rect) {
  return map_scissor(rect, g_gxState.viewportPolicy, logical_fb_size(), render_target_size());
}

void set_render_viewport(const Viewport& viewport) {
  GXState& s = g_gxState;
  // This refers to the stored viewport itself, so the comparison has to come before the assignment
  // below.
  const Viewport& old = s.renderViewport;
  if (viewport.left != old.left || viewport.width != old.width || viewport.height != old.height) {
    s.dirty |= DirtyUniform;
  }
  s.renderViewport = viewport;
  // The hook runs on every call, even when the viewport is unchanged.
  if (const auto hook = sSetViewport.load(std::memory_order_acquire)) hook(viewport);
}

void set_logical_viewport(const Viewport& viewport) {
  GXState& s = g_gxState;
  // The uniform block depends on the sizes and, through the fog range centre, on the
  // horizontal position; top and depth range do not reach it.
  const Viewport& old = s.logicalViewport;
  if (viewport.left != old.left || viewport.width != old.width || viewport.height != old.height) {
    s.dirty |= DirtyUniform;
  }
  s.logicalViewport = viewport;
  set_render_viewport(map_logical_viewport(viewport));
}

void set_logical_scissor(const gfx::ClipRect& rect) {
  GXState& s = g_gxState;
  s.logicalScissor = rect;
  set_render_scissor(map_logical_scissor(rect));
}

void set_render_scissor(const gfx::ClipRect& rect) {
  g_gxState.renderScissor = rect;
  if (const auto hook = sSetScissor.load(std::memory_order_acquire)) hook(rect);
}

}  // namespace doredo::gx
