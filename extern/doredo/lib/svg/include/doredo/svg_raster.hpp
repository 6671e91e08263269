// The port's own small SVG rasteriser: the pictures its artwork files make (the disc art,
// the wordmark, the hub's, the settings window's and the controls screen's icons), which
// are filled paths of straight lines and quadratic curves in flat colours. It reads only
// that: <path> tags with a "#rrggbb" fill, their fill-opacity and fill-rule, and absolute
// M, L, H, V, Q and Z; everything else in the text is passed over, nothing is inherited,
// and 4 x 4 samples per pixel give straight-alpha RGBA bytes. Pure function of its inputs,
// safe to call from several threads at once.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace doredo::svg {

// The longest side of any picture drawn here, asked for or following a view box: twice
// the largest the programs draw (the hub's disc at 2048), and a picture of at most 64 MiB.
// A side above it is refused rather than given gigabytes.
inline constexpr int kMaxSide = 4096;

// The most bytes of SVG text a program reads for one picture: its own pictures are a few
// kilobytes each, so a file far larger is no picture of theirs.
inline constexpr uint64_t kMaxTextBytes = uint64_t(4) << 20;

// One straight, non-horizontal piece of an outline, in the file's user units.
struct Edge {
  float x0, y0, x1, y1;
};

// One path to paint: its colour (0..1), opacity, winding rule, outline and the bounds of
// every point its outline was given, horizontal pieces included.
struct Shape {
  float r = 0, g = 0, b = 0;
  float opacity = 1;
  bool evenodd = false;
  std::vector<Edge> edges;
  float minx = 1e9f, miny = 1e9f, maxx = -1e9f, maxy = -1e9f;
};

// The value of a tag's attribute: a blank, the name, '=' and a double quote, up to the next
// double quote. "" for a single-quoted value, one without a blank before its name, or one
// whose closing quote is missing.
std::string_view attr(std::string_view tag, std::string_view name);

// Stores the piece unless it is horizontal; the bounds take both points either way.
void add_edge(Shape& shape, float x0, float y0, float x1, float y1);

// How the row bands of a tall picture are run: all at once, returning when every job has
// ended. Null runs them one after another.
using RunTogether = void (*)(const std::vector<std::function<void()>>& jobs);

// The text drawn `width` pixels across into bytes R, G, B, A (alpha not premultiplied),
// rows top to bottom, the height round(width x h / w) of the root's view box, at least 1.
// Paths whose fill is one of `skip_fills` (exact text, "#FFCB05") are left out. False,
// with height and pixels untouched, for a text without "<svg", a width below 1, a view
// box whose width or height is not above 0, or when no path is left to draw; and, as a
// file's numbers must not ask for gigabytes, for a side above kMaxSide or a view box that
// is not finite.
bool render_width(std::string_view text, int width, int& height, std::vector<uint8_t>& rgba,
                  const std::vector<std::string>& skip_fills, RunTogether run_together = nullptr);

}  // namespace doredo::svg
