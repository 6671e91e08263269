// The front's windows on the Linux canvas: each page a PageWindow of the shell's cairo
// layers, the measuring and processor canvases cairo canvases over the shipped fonts, the
// placed menus the shell's popup menu.
#include "studio/page_surface.h"

#include <SDL3/SDL_video.h>
#include <cairo.h>

#include <algorithm>

#include "studio/linux/cairo_canvas.h"
#include "studio/linux/fonts.h"
#include "studio/linux/page_window.h"
#include "studio/linux/popup_menu.h"
#include "studio/tab_bar.h"
#include "studio/window.h"

namespace studio {

namespace {

// Adapts the shell's PageWindow to the PageSurface interface. The layers, the size and the canvas
// all belong to page_, so compose draws over the base layer that an earlier full_paint left there.
class CairoPage final : public PageSurface {
 public:
  // The fonts are picked here, so a page made before load_start_fonts gets the machine's
  // sans-serif.
  explicit CairoPage(SDL_Window* window) : page_(window, Fonts::current()) {}

  bool full_paint(int width, int height, float scale, const DrawBase& base, const DrawTop& top,
                  const ViewFrame& view) override {
    return page_.full_paint(width, height, scale, base, top, view);
  }
  bool compose(const DrawTop& top, const ViewFrame& view) override { return page_.compose(top, view); }
  bool read_back(std::vector<uint8_t>& rgba) override { return page_.read_back(rgba); }
  bool capture(const std::string& path, const PixelRect* view) override { return page_.capture(path, view); }
  int width() const override { return page_.width(); }
  int height() const override { return page_.height(); }
  Canvas& canvas() override { return page_.canvas(); }

 private:
  PageWindow page_;
};

}  // namespace

std::unique_ptr<PageSurface> make_page_surface(SDL_Window* window) { return std::make_unique<CairoPage>(window); }

// No begin is needed before measuring: the canvas keeps a separate context for that.
std::unique_ptr<Canvas> make_measure_canvas() { return std::make_unique<CairoCanvas>(Fonts::current()); }

// Draws into an image in memory and unpacks it to tightly packed RGBA with straight alpha. On
// false, rgba is left as it was.
bool draw_on_processor(int width, int height, float scale, const std::function<void(Canvas&)>& draw,
                       std::vector<uint8_t>& rgba) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    // Cairo reports failure through an error surface, not a null pointer, so it is released like
    // any other.
    cairo_surface_destroy(surface);
    return false;
  }
  {
    // The scope ends the canvas before the pixels are read and the surface is destroyed.
    CairoCanvas canvas(Fonts::current());
    canvas.begin(surface, scale);
    draw(canvas);
    canvas.end();
  }
  // Cairo requires a flush before its pixel memory is read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  rgba.assign(size_t(width) * size_t(height) * 4, 0);
  for (int y = 0; y < height; ++y) {
    // Rows are stepped by cairo's stride, which may be wider than width * 4; the output has no
    // padding.
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
    for (int x = 0; x < width; ++x) {
      // cairo keeps premultiplied ARGB in native words.
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      uint8_t* out = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
      // Divides the alpha back out, rounding to nearest: c = 64 at a = 128 gives (16320 + 64) /
      // 128 = 128. Alpha 0 gives 0 instead of dividing by zero.
      const auto un = [a](uint32_t c) { return uint8_t(a == 0 ? 0 : std::min<uint32_t>(255, (c * 255 + a / 2) / a)); };
      out[0] = un((p >> 16) & 255), out[1] = un((p >> 8) & 255), out[2] = un(p & 255), out[3] = uint8_t(a);
    }
  }
  cairo_surface_destroy(surface);
  return true;
}

int popup_menu_at(float x, float y, const std::vector<TabMenuItem>& items) {
  std::vector<MenuItem> menu;
  // Ids pass through unchanged, so an item with id 0 becomes a separator.
  for (const TabMenuItem& i : items) menu.push_back(MenuItem{i.id, i.text, i.enabled});
  // Blocks in the menu's own event loop until an item is chosen or the menu is dismissed, which
  // gives 0. Here x and y are already DIPs, so they need no conversion.
  return popup_menu(SDL_GetWindowFromID(g.window), x, y, menu, Fonts::current(), g.pal);
}

}  // namespace studio
