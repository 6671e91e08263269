// The tab drag's chip window on Linux: a borderless, top-most window that takes no focus,
// its content drawn once by the cairo canvas into the window's own surface.
#include <SDL3/SDL_surface.h>
#include <SDL3/SDL_video.h>

#include <cairo.h>

#include "studio/linux/cairo_canvas.h"
#include "studio/linux/fonts.h"
#include "studio/log.h"
#include "studio/tear_off.h"

namespace studio {

SDL_Window* make_chip_window(int width, int height, float scale, const std::function<void(Canvas&)>& draw) {
  if (width <= 0 || height <= 0) return nullptr;
  const SDL_WindowFlags flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_UTILITY |
                                SDL_WINDOW_TRANSPARENT | SDL_WINDOW_NOT_FOCUSABLE | SDL_WINDOW_HIDDEN;
  SDL_Window* w = SDL_CreateWindow("", width, height, flags);
  if (!w) {
    logf(Level::Detail, "tabs", "no drag chip: %s", SDL_GetError());
    return nullptr;
  }
  SDL_Surface* target = SDL_GetWindowSurface(w);
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  bool shown = false;
  if (target && cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS) {
    {
      CairoCanvas canvas(Fonts::current());
      canvas.begin(picture, scale);
      draw(canvas);
      canvas.end();
    }
    cairo_surface_flush(picture);
    // Cairo's premultiplied ARGB32 words are SDL's ARGB8888 on every byte order.
    shown = SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_ARGB8888, cairo_image_surface_get_data(picture),
                              cairo_image_surface_get_stride(picture), target->format, target->pixels, target->pitch) &&
            SDL_UpdateWindowSurface(w);
  }
  cairo_surface_destroy(picture);
  if (!shown) {
    logf(Level::Detail, "tabs", "no drag chip: %s", SDL_GetError());
    SDL_DestroyWindow(w);
    return nullptr;
  }
  return w;
}

}  // namespace studio
