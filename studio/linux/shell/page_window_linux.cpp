// The page cache, the top layer and their composition.
#include "studio/linux/page_window.h"

#include <cairo.h>
#include <math.h>

#include <algorithm>

namespace studio {
namespace {

constexpr int kStep = 256;

// Cairo may hold back drawing, so the flush must come before the data pointer is read. The result
// borrows the surface's memory and is good only while that surface lives; a null surface gives a
// default LayerPixels.
LayerPixels pixels(cairo_surface_t* s) {
  LayerPixels p;
  if (!s) return p;
  cairo_surface_flush(s);
  p.data = cairo_image_surface_get_data(s);
  p.stride = cairo_image_surface_get_stride(s);
  p.width = cairo_image_surface_get_width(s);
  p.height = cairo_image_surface_get_height(s);
  return p;
}

}  // namespace

// Rounds up to a multiple of kStep, at least one step, and keeps a current size that is at most
// one step larger, so small resizes don't reallocate. For 700 pixels the rounded size is 768: a
// current 1024 stays, but a current 1280 shrinks to 768.
int layer_size(int pixels, int current) {
  const int rounded = std::max(kStep, (pixels + kStep - 1) / kStep * kStep);
  if (current >= pixels && current >= rounded && current - rounded <= kStep) return current;
  return rounded;
}

PageWindow::PageWindow(SDL_Window* window, Fonts& fonts) : window_(window), canvas_(fonts), composer_(window) {}

PageWindow::~PageWindow() {
  // Drawing ends before the surfaces it may target are destroyed.
  canvas_.end();
  if (base_) cairo_surface_destroy(base_);
  if (top_) cairo_surface_destroy(top_);
}

void PageWindow::ensure_layers(int width, int height) {
  const int w = layer_size(width, cache_w_), h = layer_size(height, cache_h_);
  // Both layers are replaced together, so they share one size, which can exceed the window's.
  if (base_ && w == cache_w_ && h == cache_h_) return;
  if (base_) cairo_surface_destroy(base_);
  if (top_) cairo_surface_destroy(top_);
  base_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  top_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cache_w_ = w, cache_h_ = h;
  // New surfaces start transparent, so compose, read_back and capture refuse until full_paint has
  // drawn the base again.
  have_base_ = false;
}

void PageWindow::draw_top(const DrawTop& top) {
  // Only what the previous top layer drew needs clearing.
  cairo_t* cr = cairo_create(top_);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  if (top_bounds_.w > 0 && top_bounds_.h > 0) {
    cairo_scale(cr, scale_, scale_);
    // The extra unit on each side takes in antialiased edges that spill past the bounds.
    cairo_rectangle(cr, top_bounds_.x - 1, top_bounds_.y - 1, top_bounds_.w + 2, top_bounds_.h + 2);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  top_bounds_ = Rect{};
  if (!top) return;
  canvas_.begin(top_, scale_);
  // The callback must return a rectangle covering all it drew; anything outside it would survive
  // the next clear.
  top_bounds_ = top(canvas_);
  canvas_.end();
}

Composition PageWindow::composition(const ViewFrame& view, bool base_changed) const {
  Composition c;
  c.scale = scale_;
  c.base = pixels(base_);
  c.base_changed = base_changed;
  c.top = pixels(top_);
  c.top_bounds = top_bounds_;
  c.view = view.texture;
  c.frame_w = view.frame_w;
  c.frame_h = view.frame_h;
  c.stage = view.stage;
  c.page = view.page;
  return c;
}

bool PageWindow::full_paint(int width, int height, float scale, const DrawBase& base, const DrawTop& top,
                            const ViewFrame& view) {
  // An empty size leaves the earlier layers and view untouched.
  if (width <= 0 || height <= 0) return false;
  width_ = width, height_ = height, scale_ = scale > 0 ? scale : 1;
  ensure_layers(width, height);
  canvas_.begin(base_, scale_);
  if (base) base(canvas_);
  canvas_.end();
  have_base_ = true;
  draw_top(top);
  // Kept for read_back and capture, which get no view of their own.
  last_view_ = view;
  // Without a window the layers are still painted, and that counts as success.
  if (!window_) return true;
  return composer_.present(composition(view, true), width_, height_);
}

// Redraws only the top layer over the base that the last full_paint left.
bool PageWindow::compose(const DrawTop& top, const ViewFrame& view) {
  if (!have_base_) return false;
  draw_top(top);
  last_view_ = view;
  if (!window_) return true;
  return composer_.present(composition(view, false), width_, height_);
}

bool PageWindow::read_back(std::vector<uint8_t>& rgba) {
  if (!have_base_) return false;
  return composer_.read_back(composition(last_view_, true), width_, height_, rgba);
}

bool PageWindow::capture(const std::string& path, const PixelRect* view) {
  if (!have_base_) return false;
  return studio::capture(composer_, composition(last_view_, true), width_, height_, path, view);
}

}  // namespace studio
