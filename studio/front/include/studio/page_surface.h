// What the front paints its windows through, on the platform's canvas: each window's page
// (its cached base layer and top layer, composed on the device with the 3D view's frame),
// a canvas of its own for measuring before any page has one, the processor's drawing of
// a window where no device draws, and the popup menus the front places itself. The
// platform's half is studio/linux/front/page_surface_linux.cpp.
#pragma once

#include <stdint.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "studio/canvas.h"
#include "studio/compose.h"

struct SDL_Window;

namespace studio {

struct TabMenuItem;

class PageSurface {
 public:
  using DrawBase = std::function<void(Canvas&)>;
  using DrawTop = std::function<Rect(Canvas&)>;

  virtual ~PageSurface() = default;
  // Draws both layers at width x height pixels and shows them with the view's frame;
  // false when nothing reached the screen.
  virtual bool full_paint(int width, int height, float scale, const DrawBase& base, const DrawTop& top,
                          const ViewFrame& view) = 0;
  // Redraws the top layer over the cached base with a new view frame.
  virtual bool compose(const DrawTop& top, const ViewFrame& view) = 0;
  // The last shown picture as straight RGBA.
  virtual bool read_back(std::vector<uint8_t>& rgba) = 0;
  virtual bool capture(const std::string& path, const PixelRect* view) = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual Canvas& canvas() = 0;
};

std::unique_ptr<PageSurface> make_page_surface(SDL_Window* window);
std::unique_ptr<Canvas> make_measure_canvas();
// Draws what `draw` paints at `scale` into a width x height picture on the processor, as
// straight RGBA; false when no picture could be made.
bool draw_on_processor(int width, int height, float scale, const std::function<void(Canvas&)>& draw,
                       std::vector<uint8_t>& rgba);
// The popup menu with its top-left corner at (x, y) DIPs of the current window: the chosen
// id, or 0 when it was dismissed.
int popup_menu_at(float x, float y, const std::vector<TabMenuItem>& items);

}  // namespace studio
