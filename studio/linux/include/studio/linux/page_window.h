// One window's page drawing: the page cache (the base layer) and the top layer as cairo
// surfaces in 256-pixel steps, the cairo canvas that draws them, and the composer that puts
// them and the 3D view's frame on screen. A full paint draws and uploads the base layer;
// a composition over the cached base redraws only the top layer and takes a new 3D frame.
#pragma once

#include <functional>
#include <memory>

#include "studio/compose.h"
#include "studio/linux/cairo_canvas.h"

typedef struct _cairo_surface cairo_surface_t;
struct SDL_Window;

namespace studio {

class Fonts;

// A layer size: the pixels rounded up to whole 256-pixel steps; an existing size is kept
// while the pixels fit in it and it is at most one step larger.
int layer_size(int pixels, int current);

class PageWindow {
 public:
  using DrawBase = std::function<void(Canvas&)>;
  // Draws the top layer and gives the bounds it drew (empty: nothing).
  using DrawTop = std::function<Rect(Canvas&)>;

  PageWindow(SDL_Window* window, Fonts& fonts);
  ~PageWindow();
  PageWindow(const PageWindow&) = delete;
  PageWindow& operator=(const PageWindow&) = delete;

  // Draws both layers for a width x height pixel window at the scale and presents.
  bool full_paint(int width, int height, float scale, const DrawBase& base, const DrawTop& top, const ViewFrame& view);
  // Presents a new 3D frame (and top layer) over the cached base layer.
  bool compose(const DrawTop& top, const ViewFrame& view);
  // The last composition as the screen shows it, as RGBA; false when it cannot be read.
  bool read_back(std::vector<uint8_t>& rgba);
  // The last composition as a PNG file; with `view`, only that part of it (the 3D view's).
  bool capture(const std::string& path, const PixelRect* view = nullptr);
  int width() const { return width_; }
  int height() const { return height_; }
  CairoCanvas& canvas() { return canvas_; }
  Composer& composer() { return composer_; }
  cairo_surface_t* base_surface() const { return base_; }

 private:
  Composition composition(const ViewFrame& view, bool base_changed) const;
  void ensure_layers(int width, int height);
  void draw_top(const DrawTop& top);

  SDL_Window* window_;
  CairoCanvas canvas_;
  Composer composer_;
  cairo_surface_t* base_ = nullptr;
  cairo_surface_t* top_ = nullptr;
  int cache_w_ = 0, cache_h_ = 0;
  int width_ = 0, height_ = 0;
  float scale_ = 1;
  Rect top_bounds_;
  ViewFrame last_view_;
  bool have_base_ = false;
};

}  // namespace studio
