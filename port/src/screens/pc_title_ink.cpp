// The title word's image toolkit: plain separable passes, each call making its result.
#include "pc_title_ink.h"

#include <math.h>

#include <algorithm>
#include <utility>

#include "doredo/byte_order.hpp"

namespace pc_title::ink {

namespace {

constexpr uint32_t kFormatRgb5a3 = 0x90;
constexpr size_t kTexHeader = 128;
constexpr uint64_t kMaxPixels = 1u << 22;  // far above any word sheet of the game
constexpr float kPi = 3.1415927f;

// Channel 0 as a one-channel image.
Img channel0(const Img& img) {
  Img out = make(img.w, img.h, 1);
  for (int y = 0; y < img.h; ++y) {
    for (int x = 0; x < img.w; ++x) out.at(x, y, 0) = img.get(x, y, 0);
  }
  return out;
}

// One pass of a separable filter over channel 0 along an axis; `pick` makes a value of
// the line (`at`, its first value, with the line's end values repeated `pad` places
// beyond each end) and the position, from the values at most `reach` places away that lie
// on that line. The masks these filters run over are mostly long runs of one value, and
// a window inside one run gives what any window of that value gave (the filters sum or
// compare the same values in the same order), so such a window takes the value kept from
// the last one of its value instead of being walked again.
template <typename Pick>
Img pass(const Img& src, bool horizontal, int pad, int reach, Pick pick) {
  Img out = make(src.w, src.h, 1);
  const int len = horizontal ? src.w : src.h;
  const int lines = horizontal ? src.h : src.w;
  if (len <= 0 || src.c <= 0) return out;
  const size_t padded = size_t(len) + 2 * size_t(pad);
  std::vector<float> line(padded);
  std::vector<int> runEnd(padded);  // the last place of the run each place is in
  const float* at = line.data() + pad;
  // The distance between a line's places in the source and in the result (one channel).
  const size_t srcStep = horizontal ? size_t(src.c) : size_t(src.w) * size_t(src.c);
  const size_t outStep = horizontal ? 1 : size_t(src.w);
  for (int l = 0; l < lines; ++l) {
    // Channel 0 of the line's first place.
    const float* from = src.p.data() + (horizontal ? size_t(l) * size_t(src.w) * size_t(src.c) : size_t(l) * size_t(src.c));
    float* to = out.p.data() + (horizontal ? size_t(l) * size_t(src.w) : size_t(l));
    for (int i = -pad; i < len + pad; ++i) line[size_t(i + pad)] = from[size_t(std::clamp(i, 0, len - 1)) * srcStep];
    runEnd[padded - 1] = int(padded) - 1;
    for (size_t k = padded - 1; k-- > 0;) runEnd[k] = line[k] == line[k + 1] ? runEnd[k + 1] : int(k);
    bool kept = false;
    float keptOf = 0.0f, keptValue = 0.0f;
    for (int i = 0; i < len; ++i) {
      const int lo = std::max(-pad, i - reach) + pad, hi = std::min(len - 1 + pad, i + reach) + pad;
      float v;
      if (runEnd[size_t(lo)] >= hi && kept && line[size_t(lo)] == keptOf) {
        v = keptValue;
      } else {
        v = pick(at, len, i);
        if (runEnd[size_t(lo)] >= hi) kept = true, keptOf = line[size_t(lo)], keptValue = v;
      }
      to[size_t(i) * outStep] = v;
    }
  }
  return out;
}

}  // namespace

Img make(int w, int h, int c) {
  Img img;
  img.w = std::max(w, 0);
  img.h = std::max(h, 0);
  img.c = std::max(c, 0);
  img.p.assign(size_t(img.w) * size_t(img.h) * size_t(img.c), 0.0f);
  return img;
}

bool rgb5a3_header(const uint8_t* t, size_t n, int* w, int* h) {
  if (t == nullptr || n < 12) return false;
  const int tw = doredo::load_be16(t);
  const int th = doredo::load_be16(t + 2);
  if (tw == 0 || th == 0 || doredo::load_be32(t + 8) != kFormatRgb5a3) return false;
  if (w != nullptr) *w = tw;
  if (h != nullptr) *h = th;
  return true;
}

bool decode_rgb5a3_texture(const uint8_t* t, size_t n, Img& out) {
  int w = 0, h = 0;
  if (!rgb5a3_header(t, n, &w, &h) || uint64_t(w) * uint64_t(h) > kMaxPixels) return false;
  uint64_t offset = kTexHeader;
  if (n >= 44 && doredo::load_be32(t + 40) != 0) offset = doredo::load_be32(t + 40);
  Img img = make(w, h, 4);
  const int tilesX = (w + 3) / 4;
  const int tilesY = (h + 3) / 4;
  for (int ty = 0; ty < tilesY; ++ty) {
    for (int tx = 0; tx < tilesX; ++tx) {
      const uint64_t tile = offset + (uint64_t(ty) * uint64_t(tilesX) + uint64_t(tx)) * 32;
      for (int py = 0; py < 4; ++py) {
        for (int px = 0; px < 4; ++px) {
          const int x = tx * 4 + px, y = ty * 4 + py;
          const uint64_t at = tile + uint64_t(py * 4 + px) * 2;
          if (x >= w || y >= h || at + 2 > n) continue;  // outside: stays (0, 0, 0, 0)
          const uint16_t v = doredo::load_be16(t + at);
          float r, g, b, a;
          if ((v & 0x8000) != 0) {
            r = float(((v >> 10) & 31) * 255 / 31);
            g = float(((v >> 5) & 31) * 255 / 31);
            b = float((v & 31) * 255 / 31);
            a = 255.0f;
          } else {
            r = float(((v >> 8) & 15) * 17);
            g = float(((v >> 4) & 15) * 17);
            b = float((v & 15) * 17);
            a = float(((v >> 12) & 7) * 255 / 7);
          }
          img.at(x, y, 0) = r;
          img.at(x, y, 1) = g;
          img.at(x, y, 2) = b;
          img.at(x, y, 3) = a;
        }
      }
    }
  }
  out = std::move(img);
  return true;
}

float navyness(const Img& sheet, int x, int y) {
  if (sheet.get(x, y, 3) < 200.0f) return 0.0f;
  const float v = (sheet.get(x, y, 2) - (sheet.get(x, y, 0) + sheet.get(x, y, 1)) * 0.5f - 10.0f) * 4.0f;
  return std::clamp(truncf(v), 0.0f, 255.0f);
}

Img letter_shape(const Img& sheet, int y0, int y1, int a, int b) {
  Img out = make(b - a + 2, y1 - y0 + 2, 1);
  for (int y = y0 - 1; y <= y1; ++y) {
    for (int x = a - 1; x <= b; ++x) {
      if (x < a || x >= b || x < 0 || x >= sheet.w || y < 0 || y >= sheet.h) continue;
      const int ox = x - a + 1, oy = y - y0 + 1;
      if (ox < out.w && oy >= 0 && oy < out.h) out.at(ox, oy, 0) = navyness(sheet, x, y);
    }
  }
  return out;
}

Img threshold(const Img& img, float t) {
  Img out = img;
  for (float& v : out.p) v = v > t ? 255.0f : 0.0f;
  return out;
}

int holes(const Img& mask) {
  const int w = mask.w, h = mask.h;
  std::vector<uint8_t> seen(size_t(w) * size_t(h), 0);
  std::vector<std::pair<int, int>> stack;
  int count = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (seen[size_t(y) * size_t(w) + size_t(x)] != 0 || mask.get(x, y, 0) > 0) continue;
      bool border = false;
      stack.assign(1, {x, y});
      seen[size_t(y) * size_t(w) + size_t(x)] = 1;
      while (!stack.empty()) {
        const auto [cx, cy] = stack.back();
        stack.pop_back();
        if (cx == 0 || cy == 0 || cx == w - 1 || cy == h - 1) border = true;
        const int nx[4] = {cx + 1, cx - 1, cx, cx};
        const int ny[4] = {cy, cy, cy + 1, cy - 1};
        for (int k = 0; k < 4; ++k) {
          if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
          uint8_t& s = seen[size_t(ny[k]) * size_t(w) + size_t(nx[k])];
          if (s != 0 || mask.get(nx[k], ny[k], 0) > 0) continue;
          s = 1;
          stack.push_back({nx[k], ny[k]});
        }
      }
      if (!border) ++count;
    }
  }
  return count;
}

Img crop_ink(const Img& mask, int* top) {
  int x0 = mask.w, y0 = mask.h, x1 = -1, y1 = -1;
  for (int y = 0; y < mask.h; ++y) {
    for (int x = 0; x < mask.w; ++x) {
      if (mask.get(x, y, 0) <= 0) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x);
      y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  if (top != nullptr) *top = x1 < 0 ? 0 : y0;
  if (x1 < 0) return make(1, 1, 1);
  Img out = make(x1 - x0 + 1, y1 - y0 + 1, 1);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) out.at(x - x0, y - y0, 0) = mask.get(x, y, 0);
  }
  return out;
}

float cubic(float x) {
  const float ax = fabsf(x);
  if (ax < 1.0f) return 1.5f * ax * ax * ax - 2.5f * ax * ax + 1.0f;
  if (ax < 2.0f) return -0.5f * ax * ax * ax + 2.5f * ax * ax - 4.0f * ax + 2.0f;
  return 0.0f;
}

float lanczos(float x) {
  if (x == 0.0f) return 1.0f;
  if (fabsf(x) >= 3.0f) return 0.0f;
  const float px = kPi * x;
  return 3.0f * sinf(px) * sinf(px / 3.0f) / (px * px);
}

Img resample_1d(const Img& src, int n, bool horizontal, Kernel kernel, float support) {
  const int m = horizontal ? src.w : src.h;
  Img out = make(horizontal ? n : src.w, horizontal ? src.h : n, src.c);
  if (n <= 0 || m <= 0) return out;
  const float scale = float(m) / float(n);
  const float widen = std::max(scale, 1.0f);
  const float reach = support * widen;
  const int lines = horizontal ? src.h : src.w;
  std::vector<float> weights;
  for (int j = 0; j < n; ++j) {
    const float centre = (float(j) + 0.5f) * scale;
    const int from = std::max(0, int(floorf(centre - reach)));
    const int to = std::min(m, int(ceilf(centre + reach)));
    weights.clear();
    float sum = 0.0f;
    for (int i = from; i < to; ++i) {
      weights.push_back(kernel((float(i) + 0.5f - centre) / widen));
      sum += weights.back();
    }
    if (sum == 0.0f) sum = 1.0f;
    for (int l = 0; l < lines; ++l) {
      for (int k = 0; k < src.c; ++k) {
        float acc = 0.0f;
        for (int i = from; i < to; ++i) {
          acc += weights[size_t(i - from)] * (horizontal ? src.get(i, l, k) : src.get(l, i, k));
        }
        (horizontal ? out.at(j, l, k) : out.at(l, j, k)) = to > from ? acc / sum : 0.0f;
      }
    }
  }
  return out;
}

Img resize(const Img& src, int nw, int nh, Kernel kernel, float support) {
  return resample_1d(resample_1d(src, nw, true, kernel, support), nh, false, kernel, support);
}

Img box_shrink(const Img& img, int k) {
  if (k <= 0) return img;
  Img out = make(img.w / k, img.h / k, img.c);
  const float inv = 1.0f / float(k * k);
  for (int y = 0; y < out.h; ++y) {
    for (int x = 0; x < out.w; ++x) {
      for (int ch = 0; ch < img.c; ++ch) {
        float sum = 0.0f;
        for (int dy = 0; dy < k; ++dy) {
          for (int dx = 0; dx < k; ++dx) sum += img.get(x * k + dx, y * k + dy, ch);
        }
        out.at(x, y, ch) = sum * inv;
      }
    }
  }
  return out;
}

Img gauss(const Img& img, float sigma) {
  if (sigma <= 0.0f) return img;
  const int r = int(ceilf(3.0f * sigma));
  std::vector<float> wt(size_t(2 * r + 1));
  float sum = 0.0f;
  for (int j = -r; j <= r; ++j) sum += wt[size_t(j + r)] = expf(-float(j * j) / (2.0f * sigma * sigma));
  for (float& v : wt) v /= sum;
  // The line's ends reach as far as the kernel, so no tap is clamped on its own.
  auto blur = [&](const float* line, int, int i) {
    float acc = 0.0f;
    for (int j = -r; j <= r; ++j) acc += wt[size_t(j + r)] * line[i + j];
    return acc;
  };
  return pass(pass(img, true, r, r, blur), false, r, r, blur);
}

Img max_filter(const Img& img, int r) {
  auto widest = [r](const float* line, int len, int i) {
    float m = 0.0f;
    for (int j = std::max(0, i - r); j <= std::min(len - 1, i + r); ++j) m = std::max(m, line[j]);
    return m;
  };
  return pass(pass(img, true, 0, r, widest), false, 0, r, widest);
}

Img trace(const Img& shape, float* blur) {
  const Img big = resize(shape, K * shape.w, K * shape.h, cubic, 2.0f);
  const int want = holes(threshold(shape, 110.0f));
  for (const float s : {2.2f, 1.6f, 1.0f, 0.5f, 0.0f}) {
    Img cand = threshold(s > 0.0f ? gauss(big, s * float(K) * 0.25f) : big, 118.0f);
    if (holes(threshold(box_shrink(cand, K), 110.0f)) == want) {
      if (blur != nullptr) *blur = s;
      return cand;
    }
  }
  if (blur != nullptr) *blur = -1.0f;
  return threshold(big, 118.0f);
}

Img grow(const Img& mask, int r, int* steps) {
  // A third of the radius, but never a step of nothing: below 3 that would never end.
  const int step = std::max(1, r / 3);
  Img cur = channel0(mask);
  int taken = 0;
  for (int done = 0; done < r; ++taken) {
    const int s = std::min(step, r - done);
    cur = threshold(gauss(max_filter(cur, s), 0.35f * float(s)), 100.0f);
    done += s;
  }
  if (steps != nullptr) *steps = taken;
  return taken == 0 ? threshold(cur, 100.0f) : cur;
}

std::vector<uint8_t> outside_of(const Img& mask) {
  const int w = mask.w, h = mask.h;
  std::vector<uint8_t> mark(size_t(w) * size_t(h), 0);
  std::vector<std::pair<int, int>> stack;
  for (int x = 0; x < w; ++x) stack.push_back({x, 0}), stack.push_back({x, h - 1});
  for (int y = 0; y < h; ++y) stack.push_back({0, y}), stack.push_back({w - 1, y});
  while (!stack.empty()) {
    const auto [x, y] = stack.back();
    stack.pop_back();
    if (x < 0 || y < 0 || x >= w || y >= h) continue;
    uint8_t& m = mark[size_t(y) * size_t(w) + size_t(x)];
    if (m != 0 || mask.get(x, y, 0) > 0) continue;
    m = 1;
    stack.push_back({x + 1, y});
    stack.push_back({x - 1, y});
    stack.push_back({x, y + 1});
    stack.push_back({x, y - 1});
  }
  return mark;
}

}  // namespace pc_title::ink
