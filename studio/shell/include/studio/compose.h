// The window's picture on the studio's one WebGPU device: the page's base layer (drawn by
// the canvas into the page cache, uploaded on full paints), the 3D view's frame drawn from
// its texture on the same device (nearest at the stage's size, else linear, clipped to the
// page) and the top layer's drawn bounds, composed into the window's surface, or into
// pixels for a screenshot. Also the device itself: opened once, and opened anew after it
// was lost. Window thread only.
#pragma once

#include <stdint.h>

#include <memory>
#include <vector>

#include "studio/canvas.h"

struct SDL_Window;
typedef struct WGPUTextureImpl* WGPUTexture;

namespace studio {

// Opens the instance and the device when there is none (or the last one was lost); true
// when a device is ready. Logs a failure once per attempt.
bool gpu_open();
// The device's news that it was lost (a driver reset or removal): logged, and acted on at
// the next paint, which lets every device object go.
void gpu_device_lost(const char* reason, const char* message);
// A loss reported by the device and not yet acted on.
bool gpu_lost();
// Raised each time a device is opened: objects of an older device are made anew.
uint32_t gpu_generation();
// Lets the lost device go; the next gpu_open makes a new one.
void gpu_drop();

// A texture of the device for the 3D view's frames to be copied into and the page to draw
// from (BGRA, a copy destination that can be sampled); null without a device. Shared by
// whoever holds it; it goes with the last holder.
std::shared_ptr<struct WGPUTextureImpl> make_frame_texture(int width, int height);

// One layer of premultiplied BGRA pixels (cairo's ARGB32 on a little-endian machine).
struct LayerPixels {
  const uint8_t* data = nullptr;  // null: the layer is not drawn
  int stride = 0;  // bytes per row; a multiple of 256
  int width = 0, height = 0;  // the cache's size in pixels
};

// One composition, in DIPs at the window's scale.
struct Composition {
  float scale = 1;
  LayerPixels base;
  bool base_changed = true;  // a full paint: the base layer is uploaded
  LayerPixels top;
  Rect top_bounds;  // the part of the top layer that was drawn; empty: none
  // The 3D view's frame: its texture, the part of it the frame fills, where it goes and
  // what it is clipped to. No texture: no frame.
  WGPUTexture view = nullptr;
  int frame_w = 0, frame_h = 0;
  Rect stage, page;
};

class Composer {
 public:
  // A composer for the window (null: one that only draws into pixels).
  explicit Composer(SDL_Window* window);
  ~Composer();
  Composer(const Composer&) = delete;
  Composer& operator=(const Composer&) = delete;

  // Composes into the window's surface (width x height pixels) and presents; false when
  // there is no device or surface.
  bool present(const Composition& c, int width, int height);
  // The same picture as RGBA bytes, rows from the top; false when it cannot be read.
  bool read_back(const Composition& c, int width, int height, std::vector<uint8_t>& rgba);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The 3D view's frame as the page shows it.
struct ViewFrame {
  WGPUTexture texture = nullptr;
  int frame_w = 0, frame_h = 0;
  Rect stage, page;
};

// A rectangle of whole pixels in the window's client area.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};
// The part of the 3D view's rectangle that lies inside a width x height client.
PixelRect shot_part(PixelRect view, int width, int height);
// Writes the composition as a PNG file, or only the part of it that `view` (the 3D view's
// rectangle) keeps inside the client, with a warning when the view reaches outside; logs
// the outcome under "shot" with the client's size.
bool capture(Composer& composer, const Composition& c, int width, int height, const std::string& path,
             const PixelRect* view = nullptr);
// The picture as JPEG bytes, at most 1920 pixels on its longer side; empty on failure.
std::vector<uint8_t> shrink_to_jpeg(const uint8_t* rgba, int width, int height);

}  // namespace studio
