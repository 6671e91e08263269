// The disc's own pictures: SVG art read from the UI folder and drawn to a width, the centre
// hole with its clear band punched into a drawn disc, the transparent margin that keeps a
// turned disc's edge off its texture's border, and the spinning disc's smear, its rows
// shared out among threads, or made from any label by averaging its rings.
#include <math.h>
#include <stdio.h>
#include <stdint.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "doredo/io.hpp"
#include "doredo/svg.hpp"
#include "hub_internal.h"
#include "hub_text.h"
#include "pc_icon_draw.h"
#include "pc_paths.h"

namespace hub {
namespace {

// The disc art spans 420 units with its centre at (210, 210).
constexpr float kDiscUnits = 420, kCentre = 210;
constexpr float kHoleRadius = 39.5f, kClearRadius = 79, kRingRadius = 49;

struct Ring {
  float r_in, r_out;
  uint32_t colour;  // 0: the gradient's colour under the pixel
  float opacity;
};
constexpr Ring kRings[] = {
    {204, 210, 0xD7D5DF, 1.0f},  // rim
    {39.5f, 204, 0, 1.0f},  // recorded surface
    {39.5f, 79, 0xD6E2E8, 0.3f},  // clear band
    {78, 79, 0xFFFFFF, 0.45f},  // stacking ring
    {39.5f, 43.5f, 0xE8F0F4, 0.3f},  // inner ring
};
struct Stop {
  float at;
  uint32_t colour;
};
constexpr Stop kStops[] = {{0.0f, 0x151817},  {0.44f, 0x151817}, {0.5f, 0x1C1E1D},  {0.55f, 0x2A2A28}, {0.6f, 0x30292A},
                           {0.65f, 0x2E2423}, {0.69f, 0x232122}, {0.74f, 0x181A19}, {1.0f, 0x151817}};

float channel(uint32_t rgb, int c) { return float((rgb >> (16 - 8 * c)) & 255) / 255.0f; }

void gradient(float t, float out[3]) {
  t = std::min(std::max(t, 0.0f), 1.0f);
  size_t i = 1;
  while (i + 1 < std::size(kStops) && kStops[i].at < t) ++i;
  const Stop& a = kStops[i - 1];
  const Stop& b = kStops[i];
  // Between stops of one colour the blend adds exactly zero: the division is left out.
  if (a.colour == b.colour) {
    for (int c = 0; c < 3; ++c) out[c] = channel(a.colour, c);
    return;
  }
  const float k = b.at > a.at ? (t - a.at) / (b.at - a.at) : 0.0f;
  for (int c = 0; c < 3; ++c) out[c] = channel(a.colour, c) + (channel(b.colour, c) - channel(a.colour, c)) * k;
}

// Rounds half away from zero, as std::lround, without its library call (a tenth of the
// smear's time): below 2^23 a float's fraction subtracts exactly.
uint8_t byte_of(float v) {
  const float x = std::min(v, 1.0f) * 255.0f;
  if (!(x > 0.0f)) return 0;
  const int whole = int(x);
  return uint8_t(whole + (x - float(whole) >= 0.5f ? 1 : 0));
}

void smear_rows(int size, int y0, int y1, int step, Picture& out) {
  const float unit = kDiscUnits / float(size);
  // A pixel's samples lie within 0.375 x sqrt(2) pixels of its centre; with a little to
  // spare, a ring that lies wholly off or wholly over that circle needs no sample counted.
  const float reach = 0.55f * unit;
  float r_in2[std::size(kRings)], r_out2[std::size(kRings)];
  for (size_t r = 0; r < std::size(kRings); ++r) {
    r_in2[r] = kRings[r].r_in * kRings[r].r_in;
    r_out2[r] = kRings[r].r_out * kRings[r].r_out;
  }
  // Well beyond the rim's reach (by a hundredth, far more than the roots' rounding) a pixel
  // is answered without its root.
  const float beyond = (210.0f + reach) * 1.01f, beyond2 = beyond * beyond;
  // Held apart from the picture, so that the pixels' stores do not make every pixel read
  // the buffer's address again.
  uint8_t* const px = out.px.data();
  for (int y = y0; y < y1; y += step) {
    for (int x = 0; x < size; ++x) {
      const float cx = (float(x) + 0.5f) * unit - kCentre, cy = (float(y) + 0.5f) * unit - kCentre;
      uint8_t* p = px + (size_t(y) * size_t(size) + size_t(x)) * 4;
      // Every byte of the row is written, so that the picture's buffer needs no clearing
      // before the rows are shared out.
      std::fill_n(p, 4, uint8_t{0});
      const float dc2 = cx * cx + cy * cy;
      if (dc2 > beyond2) continue;
      const float dc = std::sqrt(dc2);
      if (dc - reach > 210.0f || dc + reach < kHoleRadius) continue;
      float grad[3];
      gradient(dc / 204.0f, grad);
      // Wholly inside the recorded surface and off every other ring (most of the disc), the
      // rings' blend is that surface's colour at full cover, exactly: the loop below would
      // give 0 x 0 + colour x 1 and an alpha of 1.
      if (dc - reach > kClearRadius && dc + reach < 204.0f) {
        for (int c = 0; c < 3; ++c) p[c] = byte_of(grad[c]);
        p[3] = 255;
        continue;
      }
      float d2[16];
      bool sampled = false;
      float col[3] = {0, 0, 0}, alpha = 0;
      for (size_t r = 0; r < std::size(kRings); ++r) {
        const Ring& ring = kRings[r];
        int in = 0;
        if (dc + reach < ring.r_in || dc - reach > ring.r_out) {
          continue;
        } else if (dc - reach >= ring.r_in && dc + reach <= ring.r_out) {
          in = 16;
        } else {
          if (!sampled) {
            for (int j = 0; j < 4; ++j) {
              for (int i = 0; i < 4; ++i) {
                const float sx = (float(x) + (float(i) + 0.5f) / 4) * unit - kCentre;
                const float sy = (float(y) + (float(j) + 0.5f) / 4) * unit - kCentre;
                d2[j * 4 + i] = sx * sx + sy * sy;
              }
            }
            sampled = true;
          }
          for (float d : d2) in += d >= r_in2[r] && d <= r_out2[r] ? 1 : 0;
        }
        const float k = float(in) / 16.0f * ring.opacity;
        if (k <= 0) continue;
        for (int c = 0; c < 3; ++c)
          col[c] = col[c] * (1 - k) + (ring.colour != 0 ? channel(ring.colour, c) : grad[c]) * k;
        alpha = alpha * (1 - k) + k;
      }
      if (alpha <= 0) continue;
      // Where the rings' cover comes out at exactly 1 (the recorded surface wholly under a
      // ring's edge or a light band), a colour divided by it is itself: the divisions, the
      // dearest step of a pixel, are left out.
      if (alpha == 1.0f) {
        for (int c = 0; c < 3; ++c) p[c] = byte_of(col[c]);
      } else {
        for (int c = 0; c < 3; ++c) p[c] = byte_of(col[c] / alpha);
      }
      p[3] = byte_of(alpha);
    }
  }
}

bool render_svg(const std::string& text, int width, Picture& out, const std::vector<std::string>& skip) {
  int height = 0;
  if (width <= 0 || !pc_svg_render(text, width, height, out.px, skip)) return false;
  out.w = width;
  out.h = height;
  return true;
}

}  // namespace

const std::vector<std::string>& blank_skips() {
  static const std::vector<std::string> skips = {"#FFCB05", "#E3350D", "#141A33", "#0A0A0B",
                                                 "#F49AC8", "#E9EDEA", "#C3CAC6"};
  return skips;
}

const std::vector<std::string>& page_printing() {
  static const std::vector<std::string> printing = {"#3D4F8F", "#0C0C0D", "#FFCB05", "#E3350D", "#141A33",
                                                    "#0A0A0B", "#F49AC8", "#E9EDEA", "#C3CAC6"};
  return printing;
}

bool read_ui_file(const char* file, std::string& text) {
  const std::string path = pc_paths_str(PC_PLACE_UI, file);
  std::filesystem::path where;
  try {
    where = doredo::io::fs_path_from_string(path);
  } catch (const std::exception&) {
    return false;  // no file of ours has such a name
  }
  const auto data = doredo::io::read_file(where, doredo::svg::kMaxTextBytes);
  if (!data) {
    std::error_code missing;
    const uintmax_t size = std::filesystem::file_size(where, missing);
    if (!missing && size > doredo::svg::kMaxTextBytes) {
      printf("[hub] %s is %llu bytes, more than a picture of the program's takes: left unread\n", path.c_str(),
             static_cast<unsigned long long>(size));
    }
    return false;
  }
  text.assign(data->begin(), data->end());
  return true;
}

bool load_svg(const char* file, int width, Picture& out, const std::vector<std::string>& skip) {
  std::string text;
  if (!read_ui_file(file, text)) return false;
  return render_svg(text, width, out, skip);
}

std::string recolour_fill(const std::string& svg, std::string_view from, std::string_view to) {
  const std::string a = "fill=\"" + std::string(from) + "\"", b = "fill=\"" + std::string(to) + "\"";
  std::string out;
  out.reserve(svg.size());
  size_t at = 0;
  for (size_t hit; (hit = svg.find(a, at)) != std::string::npos; at = hit + a.size()) {
    out.append(svg, at, hit - at);
    out += b;
  }
  out.append(svg, at, std::string::npos);
  return out;
}

bool load_svg_recoloured(const char* file, std::string_view from, std::string_view to, int width, Picture& out,
                         const std::vector<std::string>& skip) {
  std::string text;
  if (!read_ui_file(file, text)) return false;
  return render_svg(recolour_fill(text, from, to), width, out, skip);
}

void tessaron_hole(Picture& p) {
  if (p.px.empty() || p.w <= 0 || p.h <= 0) return;
  const float unit = kDiscUnits / float(p.w);
  const int lo = std::max(0, int(std::floor(129.0f / unit)));
  const int hi_x = std::min(p.w - 1, int(std::floor(291.0f / unit)));
  const int hi_y = std::min(p.h - 1, int(std::floor(291.0f / unit)));
  constexpr float kBand[3] = {222 / 255.0f, 232 / 255.0f, 238 / 255.0f};
  constexpr float kRingColour[3] = {236 / 255.0f, 242 / 255.0f, 246 / 255.0f};
  for (int y = lo; y <= hi_y; ++y) {
    for (int x = lo; x <= hi_x; ++x) {
      int holes = 0;
      float band = 0, ring = 0, edge = 0;
      for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
          const float sx = (float(x) + (float(i) + 0.5f) / 4) * unit - kCentre;
          const float sy = (float(y) + (float(j) + 0.5f) / 4) * unit - kCentre;
          const float d = std::sqrt(sx * sx + sy * sy);
          if (d < kHoleRadius) {
            ++holes;
            continue;
          }
          if (d >= kClearRadius) continue;
          band += 0.3f;
          if (d >= kRingRadius) continue;
          if (d < 41.2f) {
            ring += 0.85f;
            if (d < 40.5f) edge += 0.65f;
          } else if (d < 45.6f) {
            ring += 0.85f - (d - 41.2f) * 0.1f / 4.4f;
          } else {
            ring += 0.75f - (d - 45.6f) * 0.2f / 3.4f;
          }
        }
      }
      if (holes == 0 && band == 0) continue;
      const float b = band / 16, g = ring / 16, e = edge / 16, h = float(holes) / 16;
      uint8_t* px = &p.px[(size_t(y) * size_t(p.w) + size_t(x)) * 4];
      const float base = float(px[3]) / 255.0f * (1 - h);
      const float a = ((base * (1 - b) + b) * (1 - g) + g) * (1 - e) + e;
      if (a <= 0) {
        px[0] = px[1] = px[2] = px[3] = 0;
        continue;
      }
      for (int c = 0; c < 3; ++c) {
        const float v =
            ((((float(px[c]) / 255.0f) * base * (1 - b) + kBand[c] * b) * (1 - g) + kRingColour[c] * g) * (1 - e) + e) /
            a;
        px[c] = byte_of(v);
      }
      px[3] = uint8_t(std::lround(255.0f * a));
    }
  }
}

void add_margin(Picture& p, int pad) {
  if (pad <= 0 || p.px.empty()) return;
  Picture out;
  out.w = p.w + 2 * pad;
  out.h = p.h + 2 * pad;
  out.px.assign(size_t(out.w) * size_t(out.h) * 4, 0);
  for (int y = 0; y < p.h; ++y) {
    std::copy_n(&p.px[size_t(y) * size_t(p.w) * 4], size_t(p.w) * 4,
                &out.px[(size_t(y + pad) * size_t(out.w) + size_t(pad)) * 4]);
  }
  p = std::move(out);
}

void make_smear(int size, Picture& out, int bands) {
  if (size <= 0) {
    out = Picture{};
    return;
  }
  out.w = out.h = size;
  // A picture of the same size keeps its buffer: the rows overwrite every byte of it.
  out.px.resize(size_t(size) * size_t(size) * 4);
  bands = std::max(bands, 1);
  // The disc's rows differ in work (few pixels near its top and bottom, the rings' edges in
  // between) and a thread may start late or be held up, so no thread owns rows: each takes
  // the next row not yet taken until none is left. Of the bands' jobs, those that run at
  // once share the rows; a job that starts after them finds none left.
  std::atomic<int> next_row{0};
  std::vector<std::function<void()>> jobs;
  for (int j = 0; j < bands; ++j) {
    jobs.emplace_back([size, &next_row, &out] {
      for (int y; (y = next_row.fetch_add(1, std::memory_order_relaxed)) < size;) smear_rows(size, y, y + 1, 1, out);
    });
  }
  pc_run_together(jobs);
}

void smear_from(const Picture& label, int size, Picture& out) {
  out = Picture{};
  if (size <= 0 || label.px.empty() || label.w <= 0 || label.h <= 0) return;
  const int bins = size / 2;
  if (bins <= 0) return;
  // Each ring of the label averaged to one premultiplied colour and alpha.
  std::vector<float> bin(size_t(bins) * 4, 0.0f);
  const float centre = float(label.w) / 2;
  for (int b = 0; b < bins; ++b) {
    const float rho = (float(b) + 0.5f) / float(bins) * (float(label.w) / 2);
    const int n = std::max(24, int(rho * 6.2832f * 0.5f));
    float sum[4] = {0, 0, 0, 0};
    for (int k = 0; k < n; ++k) {
      const float angle = float(k) * 6.2832f / float(n);
      const int x = std::clamp(int(centre + std::cos(angle) * rho), 0, label.w - 1);
      const int y = std::clamp(int(centre + std::sin(angle) * rho), 0, label.h - 1);
      const uint8_t* p = &label.px[(size_t(y) * size_t(label.w) + size_t(x)) * 4];
      const float a = float(p[3]) / 255.0f;
      for (int c = 0; c < 3; ++c) sum[c] += float(p[c]) / 255.0f * a;
      sum[3] += a;
    }
    for (int c = 0; c < 4; ++c) bin[size_t(b) * 4 + size_t(c)] = sum[c] / float(n);
  }
  out.w = out.h = size;
  out.px.assign(size_t(size) * size_t(size) * 4, 0);
  const float mid = float(size) / 2;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = float(x) + 0.5f - mid, dy = float(y) + 0.5f - mid;
      const float l = std::sqrt(dx * dx + dy * dy) - 0.5f;
      if (l >= float(bins - 1)) continue;
      const int b0 = std::max(int(l), 0);
      const float t = std::clamp(l - float(b0), 0.0f, 1.0f);
      const int b1 = std::min(b0 + 1, bins - 1);
      float v[4];
      for (int c = 0; c < 4; ++c)
        v[c] = bin[size_t(b0) * 4 + size_t(c)] * (1 - t) + bin[size_t(b1) * 4 + size_t(c)] * t;
      uint8_t* p = &out.px[(size_t(y) * size_t(size) + size_t(x)) * 4];
      p[3] = uint8_t(std::lround(255.0f * v[3]));
      for (int c = 0; c < 3; ++c) p[c] = v[3] > 0 ? byte_of(v[c] / v[3]) : 0;
    }
  }
}

}  // namespace hub
