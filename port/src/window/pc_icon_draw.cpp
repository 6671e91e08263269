// The icon files' pictures as SDL surfaces.
#include "pc_icon_draw.h"

#include <cstdio>
#include <cstring>

#include <SDL3/SDL.h>

namespace pc_icon {

bool load_text(const char* path, std::string& out) {
  FILE* f = fopen(path, "rb");
  if (f == nullptr) return false;
  std::string text;
  char chunk[8192];
  size_t got;
  bool whole = true;
  while ((got = fread(chunk, 1, sizeof chunk, f)) > 0) {
    // The text never grows past the limit, so this subtraction cannot wrap; a file of exactly the
    // limit still passes.
    if (got > doredo::svg::kMaxTextBytes - text.size()) {
      whole = false;
      break;
    }
    text.append(chunk, got);
  }
  fclose(f);
  if (!whole) {
    printf("[window_icon] %s is more than %llu bytes, more than an icon of the program's takes: left unread\n", path,
           static_cast<unsigned long long>(doredo::svg::kMaxTextBytes));
    return false;
  }
  out = std::move(text);
  return true;
}

SDL_Surface* draw(const std::vector<doredo::svg::Layer>& layers, int size) {
  std::vector<uint8_t> rgba;
  // Rendering comes first, so a refusal returns before there is a surface to free.
  if (!doredo::svg::render_layers(layers, size, rgba)) return nullptr;
  SDL_Surface* surface = SDL_CreateSurface(size, size, SDL_PIXELFORMAT_ABGR8888);
  if (surface == nullptr) return nullptr;
  // Rows are copied singly because the surface's pitch may exceed the packed size * 4 bytes of
  // rgba: at size 20, row 3 starts at byte 240 of rgba but at 3 * pitch in the surface.
  for (int y = 0; y < size; ++y) {
    memcpy(static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch),
           rgba.data() + size_t(y) * size_t(size) * 4, size_t(size) * 4);
  }
  return surface;
}

}  // namespace pc_icon
