// The window icons are drawn at run time from small SVG files of the UI folder, at
// whatever sizes the desktop asks for. This is the drawing machinery: a reader for the
// small SVG subset the icon files use (filled rounded rectangles at the origin and paths
// of absolute M and L commands, "#rrggbb" fills), the shape list it gives, and a 16-sample
// anti-aliased rasteriser into RGBA surfaces. Everything is a pure function of its inputs.
// It also holds pc_run_together, which runs jobs on several threads and waits for them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct SDL_Surface;

namespace pc_icon {

// One filled shape in a 512 x 512 design space (origin top left, y down).
struct Shape {
  uint8_t r = 0, g = 0, b = 0;
  bool rect = false;  // a rounded rectangle at the origin, else a path
  float rx = 0, w = 0, h = 0;
  std::vector<std::vector<std::pair<float, float>>> rings;  // closed implicitly
};

// The whole file, read in chunks; false (out untouched) when it cannot be opened.
bool load_text(const char* path, std::string& out);
// The value of ` name="..."` inside one tag's text; empty when absent.
std::string attr(const std::string& tag, const char* name);
// The shapes of an SVG text in document order; shapes without a "#rrggbb" fill are dropped.
std::vector<Shape> parse(const std::string& svg);
// Reads a "#rrggbb" fill into the shape's colour.
bool colour(const std::string& fill, Shape& shape);
// Whether a point of the design space lies in the shape (even-odd over all rings).
bool inside(const Shape& shape, float x, float y);
// Rasterises rows y0 (inclusive) to y1 (exclusive) of a size x size ABGR8888 surface.
void draw_rows(const std::vector<Shape>& shapes, int size, SDL_Surface* surface, int y0, int y1);
// A new size x size surface (straight alpha, bytes R G B A) with the shapes painted in
// order; null when the surface cannot be made. Sizes above 95 draw in 8 row bands at once.
SDL_Surface* draw(const std::vector<Shape>& shapes, int size);

}  // namespace pc_icon

// Runs the jobs at once, the first on the calling thread and each other on a thread of its
// own, and returns when all have ended. Jobs may run pc_run_together themselves.
void pc_run_together(const std::vector<std::function<void()>>& jobs);
