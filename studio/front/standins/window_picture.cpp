// Stand-in of the window's picture until the page's painting is built: the window's size
// in the palette's background colour, so that what takes pictures of windows can run now.
#include <SDL3/SDL_video.h>

#include "doredo/standin.h"
#include "studio/paint.h"
#include "studio/win_state.h"
#include "studio/window.h"

namespace studio {

VASK_STANDIN bool window_picture(std::vector<uint8_t>& rgba, int& width, int& height) {
  window_pixels(SDL_GetWindowFromID(g.window), width, height);
  if (width <= 0 || height <= 0) return false;
  rgba.assign(size_t(width) * size_t(height) * 4, 255);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = uint8_t(g.pal.bg.r * 255.0f);
    rgba[i + 1] = uint8_t(g.pal.bg.g * 255.0f);
    rgba[i + 2] = uint8_t(g.pal.bg.b * 255.0f);
  }
  return true;
}

}  // namespace studio
