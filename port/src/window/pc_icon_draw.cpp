// The icon files' pictures as SDL surfaces, and the jobs that draw their sizes together.
#include "pc_icon_draw.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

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
  if (!doredo::svg::render_layers(layers, size, rgba)) return nullptr;
  SDL_Surface* surface = SDL_CreateSurface(size, size, SDL_PIXELFORMAT_ABGR8888);
  if (surface == nullptr) return nullptr;
  for (int y = 0; y < size; ++y) {
    memcpy(static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch),
           rgba.data() + size_t(y) * size_t(size) * 4, size_t(size) * 4);
  }
  return surface;
}

}  // namespace pc_icon

void pc_run_together(const std::vector<std::function<void()>>& jobs) {
  if (jobs.empty()) return;
  // More threads than processors only adds their starts and switches: the workers take the
  // next job not yet taken until none is left, so a worker that is held up does fewer.
  const size_t workers = std::min(jobs.size(), size_t(std::max(pc_usable_processors(), 1)));
  std::atomic<size_t> next{1};
  const auto work = [&jobs, &next] {
    for (size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < jobs.size();) jobs[i]();
  };
  std::vector<std::thread> threads;
  threads.reserve(workers - 1);
  for (size_t i = 1; i < workers; ++i) threads.emplace_back(work);
  jobs[0]();
  work();
  for (std::thread& t : threads) t.join();
}

bool pc_svg_render(const std::string& svg, int width, int& height, std::vector<uint8_t>& rgba,
                   const std::vector<std::string>& skip_fills) {
  return doredo::svg::render_width(svg, width, height, rgba, skip_fills);
}
