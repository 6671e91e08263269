// The artwork's paths read from the text and painted by scanlines: 4 sample rows per pixel
// row, crossings kept in quarter pixels, so every pixel is judged at its 16 quarter-pixel
// centres.
#include "doredo/svg_raster.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace doredo::svg {

std::string_view attr(std::string_view tag, std::string_view name) {
  std::string key;
  key.reserve(name.size() + 3);
  key.append(" ").append(name).append("=\"");
  const size_t at = tag.find(key);
  if (at == std::string_view::npos) return {};
  const size_t from = at + key.size(), to = tag.find('"', from);
  return to == std::string_view::npos ? std::string_view() : tag.substr(from, to - from);
}

void add_edge(Shape& shape, float x0, float y0, float x1, float y1) {
  if (y0 != y1) shape.edges.push_back(Edge{x0, y0, x1, y1});
  shape.minx = std::min({shape.minx, x0, x1});
  shape.miny = std::min({shape.miny, y0, y1});
  shape.maxx = std::max({shape.maxx, x0, x1});
  shape.maxy = std::max({shape.maxy, y0, y1});
}

namespace {

// A float at p, as a C reader takes one (an optional sign, digits, a point, an exponent);
// false, p unmoved, when none stands there. A number too large for a float is not read
// either: an infinite point would leave no edge to cross or sort.
bool read_number(const char*& p, const char* end, float& out) {
  const char* at = p;
  if (at < end && *at == '+') {
    ++at;
    if (at < end && *at == '-') return false;
  }
  float v = 0;
  const auto [next, error] = std::from_chars(at, end, v, std::chars_format::general);
  if (error != std::errc() || next == at || !std::isfinite(v)) return false;
  out = v;
  p = next;
  return true;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// A float after optional white space, as the view box and fill-opacity give theirs.
bool read_spaced(const char*& p, const char* end, float& out) {
  const char* at = p;
  while (at < end && is_space(*at)) ++at;
  if (!read_number(at, end, out)) return false;
  p = at;
  return true;
}

bool is_separator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ','; }

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The outline of a path's "d": absolute M, L, H, V, Q (12 pieces) and Z. Any other letter,
// or a number that cannot be read, ends the outline where it stands, without closing it.
void read_outline(std::string_view d, Shape& shape) {
  const char* p = d.data();
  const char* const end = p + d.size();
  float cx = 0, cy = 0, sx = 0, sy = 0;
  char command = 0;
  // Every pass takes at least one character or ends the outline.
  for (size_t pass = 0; pass <= d.size(); ++pass) {
    while (p < end && is_separator(*p)) ++p;
    if (p == end) {
      if (cx != sx || cy != sy) add_edge(shape, cx, cy, sx, sy);
      return;
    }
    if (is_letter(*p)) {
      const char c = *p;
      if (c != 'M' && c != 'L' && c != 'H' && c != 'V' && c != 'Q' && c != 'Z' && c != 'z') return;
      ++p;
      command = c;
      if (c == 'Z' || c == 'z') {
        add_edge(shape, cx, cy, sx, sy);
        cx = sx, cy = sy;
      }
      continue;
    }
    // Numbers for the current command; after a close there is no command they could repeat.
    const int count = command == 'Q' ? 4 : (command == 'H' || command == 'V') ? 1 : 2;
    if (command == 0 || command == 'Z' || command == 'z') return;
    float n[4];
    for (int i = 0; i < count; ++i) {
      if (i > 0) {
        while (p < end && is_separator(*p)) ++p;
      }
      if (!read_number(p, end, n[i])) return;
    }
    switch (command) {
      case 'M':
        if (cx != sx || cy != sy) add_edge(shape, cx, cy, sx, sy);
        sx = cx = n[0], sy = cy = n[1];
        command = 'L';
        break;
      case 'L':
        add_edge(shape, cx, cy, n[0], n[1]);
        cx = n[0], cy = n[1];
        break;
      case 'H':
        add_edge(shape, cx, cy, n[0], cy);
        cx = n[0];
        break;
      case 'V':
        add_edge(shape, cx, cy, cx, n[0]);
        cy = n[0];
        break;
      default: {  // Q
        float px = cx, py = cy;
        for (int i = 1; i <= 12; ++i) {
          const float t = float(i) / 12.0f, u = 1.0f - t;
          const float x = u * u * cx + 2 * u * t * n[0] + t * t * n[2];
          const float y = u * u * cy + 2 * u * t * n[1] + t * t * n[3];
          add_edge(shape, px, py, x, y);
          px = x, py = y;
        }
        cx = n[2], cy = n[3];
        break;
      }
    }
  }
}

bool is_hex_colour(std::string_view fill, uint32_t& rgb) {
  if (fill.size() != 7 || fill[0] != '#') return false;
  for (size_t i = 1; i < 7; ++i) {
    const char c = fill[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  }
  std::from_chars(fill.data() + 1, fill.data() + 7, rgb, 16);
  return true;
}

// Every drawn path of the text in document order, tag by tag from its start.
std::vector<Shape> read_shapes(std::string_view text, const std::vector<std::string>& skip) {
  std::vector<Shape> shapes;
  size_t at = 0;
  // Every pass moves past at least one character or ends the walk.
  for (size_t pass = 0; pass <= text.size(); ++pass) {
    const size_t open = text.find('<', at);
    if (open == std::string_view::npos) break;
    const size_t close = text.find('>', open);
    if (close == std::string_view::npos) break;
    const std::string_view tag = text.substr(open, close - open + 1);
    // Every "<" starts a tag, even one inside another's text: a comment's paths are drawn.
    at = open + 1;
    if (tag.substr(0, 10) == "<metadata>") {
      const size_t stop = text.find("</metadata>", close + 1);
      if (stop == std::string_view::npos) break;
      at = stop + 11;
      continue;
    }
    if (tag.substr(0, 5) != "<path") continue;
    const std::string_view fill = attr(tag, "fill");
    uint32_t rgb = 0;
    if (!is_hex_colour(fill, rgb) || std::find(skip.begin(), skip.end(), fill) != skip.end()) continue;
    Shape shape;
    shape.r = float((rgb >> 16) & 255) / 255.0f;
    shape.g = float((rgb >> 8) & 255) / 255.0f;
    shape.b = float(rgb & 255) / 255.0f;
    const std::string_view opacity = attr(tag, "fill-opacity");
    if (!opacity.empty()) {
      float v = 0;
      const char* p = opacity.data();
      read_spaced(p, p + opacity.size(), v);
      shape.opacity = std::clamp(v, 0.0f, 1.0f);
    }
    shape.evenodd = attr(tag, "fill-rule") == "evenodd";
    read_outline(attr(tag, "d"), shape);
    if (!shape.edges.empty()) shapes.push_back(std::move(shape));
  }
  return shapes;
}

struct Frame {
  double vx, vy, scale;
  int width, height;
};

struct Crossing {
  double at;  // quarter pixels from the picture's left
  int dir;  // +1 for an edge going down
  bool operator<(const Crossing& o) const { return at != o.at ? at < o.at : dir < o.dir; }
};

// A pixel index of a position in pixels, limited to lo..hi in floating point first, so that
// a far-away point gives no overflow.
int limit(double v, int lo, int hi) { return int(std::clamp(v, double(lo), double(hi))); }

// Paints every shape, in order, into rows first..last of the accumulator. The coverage and
// crossings are this band's own and reused from shape to shape.
void paint_band(const std::vector<Shape>& shapes, const Frame& f, int first, int last, std::vector<float>& acc) {
  std::vector<float> coverage;
  std::vector<Crossing> crossings;
  for (const Shape& s : shapes) {
    const double left = std::floor((double(s.minx) - f.vx) * f.scale);
    const double right = std::ceil((double(s.maxx) - f.vx) * f.scale);
    const double top = std::floor((double(s.miny) - f.vy) * f.scale);
    const double bottom = std::ceil((double(s.maxy) - f.vy) * f.scale);
    if (right < 0 || left > f.width - 1 || bottom < first || top > last) continue;
    const int x0 = limit(left, 0, f.width - 1), x1 = limit(right, 0, f.width - 1);
    const int y0 = limit(top, first, last), y1 = limit(bottom, first, last);
    if (x0 > x1 || y0 > y1) continue;
    const size_t box_w = size_t(x1 - x0 + 1);
    coverage.assign(box_w * size_t(y1 - y0 + 1), 0.0f);
    const int q0 = 4 * x0, q1 = 4 * (x1 + 1);  // the box's quarter columns, q1 past the end
    for (int row = y0; row <= y1; ++row) {
      float* line = coverage.data() + size_t(row - y0) * box_w;
      for (int sample = 0; sample < 4; ++sample) {
        const double y = f.vy + (4.0 * row + sample + 0.5) / 4.0 / f.scale;
        crossings.clear();
        for (const Edge& e : s.edges) {
          if ((y >= e.y0) == (y >= e.y1)) continue;
          const double x = e.x0 + (y - e.y0) * (double(e.x1) - e.x0) / (double(e.y1) - e.y0);
          crossings.push_back(Crossing{(x - f.vx) * f.scale * 4, e.y0 < e.y1 ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end());
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
          winding += crossings[i].dir;
          if (s.evenodd ? (winding & 1) == 0 : winding == 0) continue;
          const int from = limit(std::ceil(crossings[i].at - 0.5), q0, q1);
          const int to = limit(std::ceil(crossings[i + 1].at - 0.5), q0, q1);
          for (int c = from; c < to; ++c) line[c / 4 - x0] += 1.0f / 16.0f;
        }
      }
    }
    for (int row = y0; row <= y1; ++row) {
      const float* line = coverage.data() + size_t(row - y0) * box_w;
      float* out = acc.data() + (size_t(row) * size_t(f.width) + size_t(x0)) * 4;
      for (size_t x = 0; x < box_w; ++x, out += 4) {
        const float k = std::min(line[x], 1.0f) * s.opacity;
        if (!(k > 0)) continue;
        out[0] = s.r * k + out[0] * (1 - k);
        out[1] = s.g * k + out[1] * (1 - k);
        out[2] = s.b * k + out[2] * (1 - k);
        out[3] = k + out[3] * (1 - k);
      }
    }
  }
}

}  // namespace

bool render_width(std::string_view text, int width, int& height, std::vector<uint8_t>& rgba,
                  const std::vector<std::string>& skip_fills, RunTogether run_together) {
  if (text.size() < 4) return false;
  const size_t root = text.find("<svg");
  if (root == std::string_view::npos || width < 1 || width > kMaxSide) return false;
  const size_t root_end = text.find('>', root);
  const std::string_view root_tag =
      text.substr(root, root_end == std::string_view::npos ? std::string_view::npos : root_end - root + 1);
  // Four numbers in a row; the first that cannot be read stops the reading, it and the rest
  // counting as 0 (so a comma between them stops it too).
  float box[4] = {0, 0, 0, 0};
  const std::string_view view = attr(root_tag, "viewBox");
  const char* p = view.data();
  for (int i = 0; i < 4; ++i) {
    if (!read_spaced(p, view.data() + view.size(), box[i])) break;
  }
  if (!(box[2] > 0 && box[3] > 0)) return false;
  const double scale = double(width) / box[2];
  const double tall = std::round(scale * box[3]);
  if (!(tall <= kMaxSide)) return false;
  const int h = std::max(1, int(tall));
  const std::vector<Shape> shapes = read_shapes(text, skip_fills);
  if (shapes.empty()) return false;

  const Frame frame{box[0], box[1], scale, width, h};
  std::vector<float> acc(size_t(width) * size_t(h) * 4, 0.0f);
  const int bands = h > 255 ? 8 : 1;
  std::vector<std::function<void()>> jobs;
  for (int k = 0; k < bands; ++k) {
    const int first = h * k / bands, last = h * (k + 1) / bands - 1;
    jobs.emplace_back([&shapes, &frame, &acc, first, last] { paint_band(shapes, frame, first, last, acc); });
  }
  if (run_together != nullptr) {
    run_together(jobs);
  } else {
    for (const auto& job : jobs) job();
  }

  rgba.resize(size_t(width) * size_t(h) * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    const float a = acc[i + 3];
    for (size_t c = 0; c < 3; ++c) {
      rgba[i + c] = a > 0 ? uint8_t(std::round(std::min(acc[i + c] / a, 1.0f) * 255.0f)) : 0;
    }
    rgba[i + 3] = uint8_t(std::round(a * 255.0f));
  }
  height = h;
  return true;
}

}  // namespace doredo::svg
