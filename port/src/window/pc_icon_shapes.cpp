// The SVG subset of the icon files and their rasteriser. The reader keeps the subset's
// quirks on purpose (attributes found only after a space and with double quotes, points
// only after an explicit M or L, numbers separated by blanks), so that the icon files mean
// the same to every build.
#include "pc_icon_shapes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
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
  while ((got = fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, got);
  fclose(f);
  out = std::move(text);
  return true;
}

std::string attr(const std::string& tag, const char* name) {
  // The leading space keeps a short name from matching the tail of a longer one: "d" does not stop
  // at id="...", nor "x" at rx="...".
  const std::string search = std::string(" ") + name + "=\"";
  const size_t at = tag.find(search);
  if (at == std::string::npos) return "";
  const size_t start = at + search.size();
  if (start >= tag.size()) return "";
  const size_t end = tag.find('"', start);
  if (end == std::string::npos) return "";
  return tag.substr(start, end - start);
}

bool colour(const std::string& fill, Shape& shape) {
  if (fill.size() != 7 || fill[0] != '#') return false;
  // The six digits become one number that is split by shifts: "#ff8000" gives r 255, g 128, b 0.
  const long v = strtol(fill.c_str() + 1, nullptr, 16);
  shape.r = uint8_t((v >> 16) & 255);
  shape.g = uint8_t((v >> 8) & 255);
  shape.b = uint8_t(v & 255);
  return true;
}

namespace {

// A missing attribute counts as 0, so a rectangle without rx gets square corners.
float number_of(const std::string& s, const char* what) {
  const std::string v = attr(s, what);
  return v.empty() ? 0.0f : strtof(v.c_str(), nullptr);
}

// Each M opens a new ring and each L extends the last one, so "M 10 20 L 30 40" gives one ring of
// two points; an L before the first M is read but dropped. When no number follows, strtof leaves
// end just past the letter, so the loop still advances.
void read_path(const std::string& d, Shape& shape) {
  const char* p = d.c_str();
  while (*p) {
    const char c = *p;
    if (c == 'M' || c == 'L') {
      char* end = nullptr;
      const float x = strtof(p + 1, &end);
      const char* after_x = end;
      const float y = strtof(after_x, &end);
      if (c == 'M') shape.rings.emplace_back();
      if (!shape.rings.empty()) shape.rings.back().emplace_back(x, y);
      p = end;
      continue;
    }
    ++p;  // spaces, digits, other commands: one character at a time
  }
}

}  // namespace

std::vector<Shape> parse(const std::string& svg) {
  std::vector<Shape> shapes;
  size_t from = 0;
  for (;;) {
    const size_t open = svg.find('<', from);
    if (open == std::string::npos) break;
    const size_t close = svg.find('>', open);
    if (close == std::string::npos) break;
    from = close;
    const std::string tag = svg.substr(open, close - open + 1);
    if (tag.size() <= 4) continue;
    const bool rect = tag.compare(0, 5, "<rect") == 0;
    const bool path = tag.compare(0, 5, "<path") == 0;
    if (!rect && !path) continue;
    Shape shape;
    // A missing fill arrives as an empty string, which colour refuses, so the shape is skipped
    // before its geometry is read.
    if (!colour(attr(tag, "fill"), shape)) continue;
    if (rect) {
      shape.rect = true;
      shape.w = number_of(tag, "width");
      shape.h = number_of(tag, "height");
      shape.rx = number_of(tag, "rx");
    } else {
      read_path(attr(tag, "d"), shape);
    }
    shapes.push_back(std::move(shape));
  }
  return shapes;
}

bool inside(const Shape& s, float x, float y) {
  if (s.rect) {
    if (x < 0 || y < 0 || x > s.w || y > s.h) return false;
    // The point is compared with the nearest point of the rectangle inset by rx. With w = h = 512
    // and rx = 100, (10, 10) is 90 off on both axes, and 16200 > 10000 puts it outside; (256, 10)
    // is off on y only, and 8100 keeps it inside.
    const float cx = x < s.rx ? s.rx : std::fmin(s.w - s.rx, x);
    const float cy = y < s.rx ? s.rx : std::fmin(s.h - s.rx, y);
    const float dx = x - cx, dy = y - cy;
    return s.rx * s.rx >= dx * dx + dy * dy;
  }
  bool in = false;
  for (const auto& ring : s.rings) {
    const size_t n = ring.size();
    // j starts at the last point, so the edge back to the first is tested too and closes the ring.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      const float xi = ring[i].first, yi = ring[i].second;
      const float xj = ring[j].first, yj = ring[j].second;
      // An edge counts only when its ends lie on different sides of y, which also rules out a
      // division by zero on horizontal edges. The flag carries over from ring to ring, so a ring
      // within another cuts a hole.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
  }
  return in;
}

void draw_rows(const std::vector<Shape>& shapes, int size, SDL_Surface* surface, int y0, int y1) {
  // Design units per pixel: at size 32 a pixel spans 16 units, and its first sample lies 2 units
  // in.
  const float scale = 512.0f / float(size);
  for (int py = y0; py < y1; ++py) {
    uint8_t* row = static_cast<uint8_t*>(surface->pixels) + size_t(py) * size_t(surface->pitch);
    for (int px = 0; px < size; ++px) {
      float R = 0, G = 0, B = 0, A = 0;
      for (const Shape& s : shapes) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy) {
          for (int sx = 0; sx < 4; ++sx) {
            const float x = (float(px) + (float(sx) + 0.5f) * 0.25f) * scale;
            const float y = (float(py) + (float(sy) + 0.5f) * 0.25f) * scale;
            hits += inside(s, x, y) ? 1 : 0;
          }
        }
        // Coverage serves as the shape's opacity, laid over what earlier shapes left. The colour
        // sums stay multiplied by alpha until the pixel is written.
        const float c = float(hits) / 16.0f;
        R = R * (1 - c) + float(s.r) / 255.0f * c;
        G = G * (1 - c) + float(s.g) / 255.0f * c;
        B = B * (1 - c) + float(s.b) / 255.0f * c;
        A = A * (1 - c) + c;
      }
      uint8_t* p = row + size_t(px) * 4;
      // Dividing by A turns the sums back into straight alpha: pure red covering 8 of 16 samples
      // has R = A = 0.5 and is stored as red 255, alpha 128. Untouched pixels skip the division by
      // zero.
      if (A > 0) {
        p[0] = uint8_t(lroundf(R / A * 255.0f));
        p[1] = uint8_t(lroundf(G / A * 255.0f));
        p[2] = uint8_t(lroundf(B / A * 255.0f));
        p[3] = uint8_t(lroundf(A * 255.0f));
      } else {
        p[0] = p[1] = p[2] = p[3] = 0;
      }
    }
  }
}

SDL_Surface* draw(const std::vector<Shape>& shapes, int size) {
  SDL_Surface* surface = SDL_CreateSurface(size, size, SDL_PIXELFORMAT_ABGR8888);
  if (surface == nullptr) return nullptr;
  const int bands = size > 95 ? 8 : 1;
  std::vector<std::function<void()>> jobs;
  for (int b = 0; b < bands; ++b) {
    // Each band starts at the row where the previous one ends, even when size is no multiple of 8:
    // size 100 gives 0-12, 12-25, 25-37 and so on. No row has two writers, so the bands need no
    // lock.
    const int y0 = size * b / bands, y1 = size * (b + 1) / bands;
    // Holding shapes by reference relies on pc_run_together returning only after all the jobs have
    // ended.
    jobs.emplace_back([&shapes, size, surface, y0, y1] { draw_rows(shapes, size, surface, y0, y1); });
  }
  pc_run_together(jobs);
  return surface;
}

}  // namespace pc_icon

void pc_run_together(const std::vector<std::function<void()>>& jobs) {
  if (jobs.empty()) return;
  if (jobs.size() == 1) {
    jobs[0]();
    return;
  }
  std::vector<std::thread> threads;
  threads.reserve(jobs.size() - 1);
  for (size_t i = 1; i < jobs.size(); ++i) threads.emplace_back(jobs[i]);
  jobs[0]();
  // Every thread must be joined before the vector goes away, since destroying a joinable
  // std::thread ends the program.
  for (std::thread& t : threads) t.join();
}
