// The title word's image toolkit: separable passes worked a row at a time, each call making
// its result (a growing reuses its blurs' pictures from step to step).
#include "pc_title_ink.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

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
  if (img.c <= 0) return out;
  for (size_t i = 0; i < out.p.size(); ++i) out.p[i] = img.p[i * size_t(img.c)];
  return out;
}

// The passes below take a line's taps in the outer loop and the line's places in the inner
// one, so that a whole row is worked at once, four values at a time; each value still gets
// its taps in the order a plain walk gives them (the first tap first), with the same float
// operations, so the sums are the plain walk's to the bit. Where every tap of a window is
// 0 the walk gives 0, and so do these passes, without walking: a row is worked only over
// the places within reach of its ink (its values other than 0).
typedef float Four __attribute__((vector_size(16)));
typedef int32_t FourBits __attribute__((vector_size(16)));

Four load4(const float* p) {
  Four v;
  memcpy(&v, p, sizeof v);
  return v;
}

void store4(float* p, Four v) { memcpy(p, &v, sizeof v); }

// to[x] += k * at[x] for the n places; the first tap (`first`) starts from 0 as a walk's
// sum does.
void add_scaled(float* to, const float* at, float k, size_t n, bool first) {
  const Four kk = {k, k, k, k};
  size_t x = 0;
  if (first) {
    const Four zero = {0.0f, 0.0f, 0.0f, 0.0f};
    for (; x + 4 <= n; x += 4) store4(to + x, zero + kk * load4(at + x));
    for (; x < n; ++x) to[x] = 0.0f + k * at[x];
    return;
  }
  for (; x + 4 <= n; x += 4) store4(to + x, load4(to + x) + kk * load4(at + x));
  for (; x < n; ++x) to[x] += k * at[x];
}

// to[x] = std::max(to[x], at[x]) for the n places (at[x] where to[x] < at[x], else
// to[x]), to[x] being 0 for the first tap (`first`).
void widen(float* to, const float* at, size_t n, bool first) {
  const Four zero = {0.0f, 0.0f, 0.0f, 0.0f};
  size_t x = 0;
  for (; x + 4 <= n; x += 4) {
    const Four a = first ? zero : load4(to + x), b = load4(at + x);
    const FourBits less = a < b;
    FourBits ai, bi;
    memcpy(&ai, &a, sizeof ai);
    memcpy(&bi, &b, sizeof bi);
    const FourBits pick = (bi & less) | (ai & ~less);
    Four m;
    memcpy(&m, &pick, sizeof m);
    store4(to + x, m);
  }
  for (; x < n; ++x) to[x] = std::max(first ? 0.0f : to[x], at[x]);
}

// to[x] = to[x] / by for the n places.
void divide(float* to, float by, size_t n) {
  const Four bb = {by, by, by, by};
  size_t x = 0;
  for (; x + 4 <= n; x += 4) store4(to + x, load4(to + x) / bb);
  for (; x < n; ++x) to[x] = to[x] / by;
}

// The places of a row from its first value other than 0 to its last; first > last when
// the row is all 0.
struct Span {
  int first = 0, last = -1;
};

Span ink_span(const float* row, int n) {
  Span s;
  while (s.first < n && row[s.first] == 0.0f) ++s.first;
  if (s.first == n) return {};
  s.last = n - 1;
  while (row[s.last] == 0.0f) --s.last;
  return s;
}

// Row `row` of width w set to 0 outside places x0 to x1 (all of it when x1 < x0).
void clear_outside(float* row, int w, int x0, int x1) {
  if (x1 < x0) {
    memset(row, 0, size_t(w) * sizeof(float));
    return;
  }
  memset(row, 0, size_t(x0) * sizeof(float));
  memset(row + x1 + 1, 0, size_t(w - 1 - x1) * sizeof(float));
}

// `img` as a w x h picture of one channel, its values left as they were: every pass writes
// each of them. Pictures are reused this way across the steps of a growing.
void reshape(Img& img, int w, int h) {
  img.w = std::max(w, 0), img.h = std::max(h, 0), img.c = 1;
  img.p.resize(size_t(img.w) * size_t(img.h));
}

// Each value 255 when above t, else 0, in place.
void to_mask(Img& img, float t) {
  for (float& v : img.p) v = v > t ? 255.0f : 0.0f;
}

// Channel 0 of row y of `src`, with `pad` places before and after it: the row's end values
// repeated (`repeat`) or 0.
void padded_row(const Img& src, int y, int pad, bool repeat, std::vector<float>& line) {
  const int w = src.w;
  line.resize(size_t(w) + 2 * size_t(pad));
  const float* from = src.p.data() + size_t(y) * size_t(w) * size_t(src.c);
  if (src.c == 1) {
    memcpy(line.data() + pad, from, size_t(w) * sizeof(float));
  } else {
    for (int x = 0; x < w; ++x) line[size_t(pad + x)] = from[size_t(x) * size_t(src.c)];
  }
  const float first = repeat ? from[0] : 0.0f, last = repeat ? from[size_t(w - 1) * size_t(src.c)] : 0.0f;
  for (int k = 0; k < pad; ++k) line[size_t(k)] = first, line[size_t(pad + w + k)] = last;
}

// The ink spans of the rows of a one-channel picture.
std::vector<Span> row_spans(const Img& img) {
  std::vector<Span> spans(size_t(img.h));
  for (int y = 0; y < img.h; ++y) spans[size_t(y)] = ink_span(img.p.data() + size_t(y) * size_t(img.w), img.w);
  return spans;
}

// The places of rows y0 to y1 (clamped to the picture) within reach of their ink.
Span spans_union(const std::vector<Span>& spans, int y0, int y1) {
  Span u{INT32_MAX, -1};
  for (int y = y0; y <= y1; ++y) {
    const Span& s = spans[size_t(std::clamp(y, 0, int(spans.size()) - 1))];
    if (s.first <= s.last) u.first = std::min(u.first, s.first), u.last = std::max(u.last, s.last);
  }
  return u.last < 0 ? Span{} : u;
}

// The horizontal pass of a Gaussian over channel 0 of `src`, the line's end values taken
// beyond its ends, into `out` (one channel).
void gauss_rows(const Img& src, const std::vector<float>& wt, int r, Img& out, std::vector<float>& line) {
  reshape(out, src.w, src.h);
  if (src.c <= 0) std::fill(out.p.begin(), out.p.end(), 0.0f);
  if (src.w <= 0 || src.h <= 0 || src.c <= 0) return;
  const int w = src.w;
  for (int y = 0; y < src.h; ++y) {
    padded_row(src, y, r, true, line);
    float* to = out.p.data() + size_t(y) * size_t(w);
    const Span s = ink_span(line.data() + r, w);
    const int x0 = std::max(0, s.first - r), x1 = s.first <= s.last ? std::min(w - 1, s.last + r) : -1;
    clear_outside(to, w, x0, x1);
    for (int j = 0; j <= 2 * r && x0 <= x1; ++j) {
      add_scaled(to + x0, line.data() + x0 + j, wt[size_t(j)], size_t(x1 - x0 + 1), j == 0);
    }
  }
}

// The vertical pass over a one-channel picture, the first and last rows taken beyond them.
void gauss_columns(const Img& src, const std::vector<float>& wt, int r, Img& out) {
  reshape(out, src.w, src.h);
  if (src.w <= 0 || src.h <= 0) return;
  const int w = src.w;
  const std::vector<Span> spans = row_spans(src);
  for (int y = 0; y < src.h; ++y) {
    float* to = out.p.data() + size_t(y) * size_t(w);
    const Span s = spans_union(spans, y - r, y + r);
    clear_outside(to, w, s.first, s.last);
    for (int j = -r; j <= r && s.first <= s.last; ++j) {
      const float* at = src.p.data() + size_t(std::clamp(y + j, 0, src.h - 1)) * size_t(w);
      add_scaled(to + s.first, at + s.first, wt[size_t(j + r)], size_t(s.last - s.first + 1), j == -r);
    }
  }
}

// The Gaussian's weights for sigma (above 0), and its reach r.
std::vector<float> gauss_weights(float sigma, int* r) {
  *r = int(ceilf(3.0f * sigma));
  std::vector<float> wt(size_t(2 * *r + 1));
  float sum = 0.0f;
  for (int j = -*r; j <= *r; ++j) sum += wt[size_t(j + *r)] = expf(-float(j * j) / (2.0f * sigma * sigma));
  for (float& v : wt) v /= sum;
  return wt;
}

// The widest value within r places along the rows (never below 0: the line is taken as 0
// beyond its ends), then the columns, from channel 0 of `src` into `out`; `across` holds
// the rows' result.
void widest(const Img& src, int r, Img& across, Img& out, std::vector<float>& line) {
  reshape(across, src.w, src.h);
  reshape(out, src.w, src.h);
  if (src.c <= 0) std::fill(out.p.begin(), out.p.end(), 0.0f);
  if (src.w <= 0 || src.h <= 0 || src.c <= 0) return;
  const int w = src.w, h = src.h;
  for (int y = 0; y < h; ++y) {
    padded_row(src, y, r, false, line);
    float* to = across.p.data() + size_t(y) * size_t(w);
    const Span s = ink_span(line.data() + r, w);
    const int x0 = std::max(0, s.first - r), x1 = s.first <= s.last ? std::min(w - 1, s.last + r) : -1;
    clear_outside(to, w, x0, x1);
    for (int j = 0; j <= 2 * r && x0 <= x1; ++j) widen(to + x0, line.data() + x0 + j, size_t(x1 - x0 + 1), j == 0);
  }
  const std::vector<Span> spans = row_spans(across);
  for (int y = 0; y < h; ++y) {
    float* to = out.p.data() + size_t(y) * size_t(w);
    const int y0 = std::max(0, y - r), y1 = std::min(h - 1, y + r);
    const Span s = spans_union(spans, y0, y1);
    clear_outside(to, w, s.first, s.last);
    for (int j = y0; j <= y1 && s.first <= s.last; ++j) {
      widen(to + s.first, across.p.data() + size_t(j) * size_t(w) + s.first, size_t(s.last - s.first + 1), j == y0);
    }
  }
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
          float* to = &img.at(x, y, 0);
          to[0] = r, to[1] = g, to[2] = b, to[3] = a;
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
    if (to <= from) continue;  // no taps: the result stays 0
    // Each value gets its taps in order from the first, as a plain walk gives them.
    const size_t c = size_t(src.c), taps = size_t(to - from);
    if (!horizontal) {
      // Result row j is the weighted source rows, all lines and channels at once.
      const size_t len = size_t(src.w) * c;
      float* row = out.p.data() + size_t(j) * len;
      for (size_t t = 0; t < taps; ++t)
        add_scaled(row, src.p.data() + (size_t(from) + t) * len, weights[t], len, t == 0);
      divide(row, sum, len);
      continue;
    }
    for (int l = 0; l < lines; ++l) {
      const float* at = src.p.data() + (size_t(l) * size_t(m) + size_t(from)) * c;
      float* value = out.p.data() + (size_t(l) * size_t(n) + size_t(j)) * c;
      if (c == 4) {  // the four channels of a place at once
        Four acc = {0.0f, 0.0f, 0.0f, 0.0f};
        for (size_t t = 0; t < taps; ++t) {
          const float wt = weights[t];
          const Four ww = {wt, wt, wt, wt};
          acc += ww * load4(at + 4 * t);
        }
        const Four by = {sum, sum, sum, sum};
        store4(value, acc / by);
        continue;
      }
      for (size_t k = 0; k < c; ++k) {
        float acc = 0.0f;
        for (size_t t = 0; t < taps; ++t) acc += weights[t] * at[t * c + k];
        value[k] = acc / sum;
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
          const float* at =
              img.p.data() +
              ((size_t(y) * size_t(k) + size_t(dy)) * size_t(img.w) + size_t(x) * size_t(k)) * size_t(img.c) +
              size_t(ch);
          for (int dx = 0; dx < k; ++dx) sum += at[size_t(dx) * size_t(img.c)];
        }
        out.p[(size_t(y) * size_t(out.w) + size_t(x)) * size_t(out.c) + size_t(ch)] = sum * inv;
      }
    }
  }
  return out;
}

Img gauss(const Img& img, float sigma) {
  if (sigma <= 0.0f) return img;
  int r = 0;
  const std::vector<float> wt = gauss_weights(sigma, &r);
  Img rows, out;
  std::vector<float> line;
  gauss_rows(img, wt, r, rows, line);
  gauss_columns(rows, wt, r, out);
  return out;
}

Img max_filter(const Img& img, int r) {
  if (r < 0) return make(img.w, img.h, 1);  // an empty window: nothing above 0
  Img across, out;
  std::vector<float> line;
  widest(img, r, across, out, line);
  return out;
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
  // The blurs of the steps work in the same two pictures, the mask ending each step in `cur`.
  Img part;
  std::vector<float> line;
  int taken = 0;
  for (int done = 0; done < r; ++taken) {
    const int s = std::min(step, r - done);
    const Img wide = max_filter(cur, s);
    int reach = 0;
    const std::vector<float> wt = gauss_weights(0.35f * float(s), &reach);
    gauss_rows(wide, wt, reach, part, line);
    gauss_columns(part, wt, reach, cur);
    to_mask(cur, 100.0f);
    done += s;
  }
  if (steps != nullptr) *steps = taken;
  return taken == 0 ? threshold(cur, 100.0f) : cur;
}

std::vector<uint8_t> outside_of(const Img& mask) {
  const int w = mask.w, h = mask.h;
  std::vector<uint8_t> mark(size_t(w) * size_t(h), 0);
  if (w <= 0 || h <= 0 || mask.c <= 0) return mark;
  // The places reached are those of any order of the walk, so it goes a run of a row at a
  // time: a place taken from the stack marks the background run it lies in, and the start
  // of each unmarked background run beside that run, above and below, goes on the stack.
  const float* v = mask.p.data();
  const size_t c = size_t(mask.c);
  uint8_t* m = mark.data();
  std::vector<std::pair<int, int>> stack;
  for (int x = 0; x < w; ++x) stack.push_back({x, 0}), stack.push_back({x, h - 1});
  for (int y = 0; y < h; ++y) stack.push_back({0, y}), stack.push_back({w - 1, y});
  while (!stack.empty()) {
    const auto [x, y] = stack.back();
    stack.pop_back();
    const size_t row = size_t(y) * size_t(w);
    if (m[row + size_t(x)] != 0 || v[(row + size_t(x)) * c] > 0) continue;
    int a = x, b = x;
    while (a > 0 && m[row + size_t(a - 1)] == 0 && !(v[(row + size_t(a - 1)) * c] > 0)) --a;
    while (b + 1 < w && m[row + size_t(b + 1)] == 0 && !(v[(row + size_t(b + 1)) * c] > 0)) ++b;
    for (int i = a; i <= b; ++i) m[row + size_t(i)] = 1;
    for (const int ny : {y - 1, y + 1}) {
      if (ny < 0 || ny >= h) continue;
      const size_t next = size_t(ny) * size_t(w);
      bool before = false;  // the place before was open background
      for (int i = a; i <= b; ++i) {
        const bool open = m[next + size_t(i)] == 0 && !(v[(next + size_t(i)) * c] > 0);
        if (open && !before) stack.push_back({i, ny});
        before = open;
      }
    }
  }
  return mark;
}

}  // namespace pc_title::ink
