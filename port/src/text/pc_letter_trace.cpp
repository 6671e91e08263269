// The letter tracer (pc_letter_trace.h): magnify 8 times, try eleven pairs of blur and ink
// threshold, keep the shape whose strokes and holes match the console letter and whose
// reduction matches its picture best, and reduce that shape by area averaging.
#include "pc_letter_trace.h"

#include <algorithm>
#include <cmath>

namespace pc_letters {

namespace {

// Some literals below repeat these two constants: the 8.0f and 8 in trace are the magnification,
// and its 2 * S is the margin. Change them together.
constexpr int UP = 8;
constexpr int kPad = 2;
constexpr int kSettings = 11;
// An entry here and the same entry of kCut form one setting. The blur is in console pixels and
// runs from strongest to none, and trace takes the first acceptable setting, so the order is a
// preference. Equal blurs must stay next to each other for the blurred picture to be reused.
constexpr float kBlur[kSettings] = {0.70f, 0.55f, 0.45f, 0.35f, 0.25f, 0.25f, 0.15f, 0.0f, 0.0f, 0.0f, 0.0f};
constexpr float kCut[kSettings] = {128, 128, 128, 128, 128, 144, 144, 128, 144, 160, 176};
constexpr double kRoundTripSlack = 2.0;

// One setting's result: dist is the difference in piece count plus the difference in hole count,
// err the summed grey difference over the console pixels, and bin the 0/1 shape at 8 times size.
struct Cand {
  int dist;
  double err;
  std::vector<uint8_t> bin;
};

size_t idx(int x, int y, int w) { return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x); }

// One cubic pass along x (horizontal) or y, up times longer in that direction.
Img cubic_pass(const Img& s, int up, bool horizontal) {
  Img o;
  o.w = horizontal ? s.w * up : s.w;
  o.h = horizontal ? s.h : s.h * up;
  o.v.assign(static_cast<size_t>(o.w) * static_cast<size_t>(o.h), 0.0f);
  const int n = horizontal ? o.w : o.h;
  const int len = horizontal ? s.w : s.h;
  for (int p = 0; p < n; ++p) {
    // Pixel centres are mapped, not corners. With up = 8, p = 0 gives -0.4375, so p0 is -1 and the
    // taps -2, -1, 0, 1 clamp to 0, 0, 0, 1.
    const float sp = (static_cast<float>(p) + 0.5f) / static_cast<float>(up) - 0.5f;
    const int p0 = static_cast<int>(std::floor(sp));
    float wgt[4];
    int tap[4];
    float sum = 0.0f;
    for (int k = 0; k < 4; ++k) {
      const int t = p0 - 1 + k;
      // The weight comes from the unclamped position, so past the border the edge pixel is
      // repeated, each time with its own weight.
      wgt[k] = cubic(sp - static_cast<float>(t));
      tap[k] = std::clamp(t, 0, len - 1);
      sum += wgt[k];
    }
    const int other = horizontal ? o.h : o.w;
    for (int q = 0; q < other; ++q) {
      float acc = 0.0f;
      for (int k = 0; k < 4; ++k) acc += wgt[k] * (horizontal ? s.at(tap[k], q) : s.at(q, tap[k]));
      if (horizontal) o.at(p, q) = acc / sum;
      else o.at(q, p) = acc / sum;
    }
  }
  return o;
}

}  // namespace

// Catmull-Rom kernel: 1 at distance 0 and 0 at 1 and 2, so source samples keep their value. It is
// negative between 1 and 2 (-0.0625 at 1.5), so magnified values can leave 0..255.
float cubic(float t) {
  const float a = std::fabs(t);
  if (a < 1.0f) return 1.5f * a * a * a - 2.5f * a * a + 1.0f;
  if (a < 2.0f) return -0.5f * a * a * a + 2.5f * a * a - 4.0f * a + 2.0f;
  return 0.0f;
}

Img upsample(const Img& s, int up) { return cubic_pass(cubic_pass(s, up, true), up, false); }

// Separable Gaussian, with sigma in pixels of s and borders extended by the edge pixel. The kernel
// reaches 3 sigma: sigma 5.6 gives r = 17 and 35 taps. A sigma of zero or less returns the picture
// unchanged, which also avoids dividing by zero.
Img blur(const Img& s, float sigma) {
  if (sigma <= 0.0f) return s;
  const int r = static_cast<int>(std::ceil(3.0f * sigma));
  std::vector<float> k(static_cast<size_t>(2 * r + 1));
  float sum = 0.0f;
  for (int i = -r; i <= r; ++i) {
    k[static_cast<size_t>(i + r)] = std::exp(-static_cast<float>(i * i) / (2.0f * sigma * sigma));
    sum += k[static_cast<size_t>(i + r)];
  }
  for (float& x : k) x /= sum;
  // Each pixel sums its taps from -r to r in that order; the column pass walks whole rows
  // so that it reads the picture in memory order.
  Img a = s, b = s;
  std::vector<float> line(static_cast<size_t>(s.w + 2 * r));
  for (int y = 0; y < s.h; ++y) {
    for (int x = -r; x < s.w + r; ++x) line[static_cast<size_t>(x + r)] = s.at(std::clamp(x, 0, s.w - 1), y);
    for (int x = 0; x < s.w; ++x) {
      const float* p = &line[static_cast<size_t>(x)];
      float acc = 0.0f;
      for (int i = 0; i <= 2 * r; ++i) acc += k[static_cast<size_t>(i)] * p[i];
      a.at(x, y) = acc;
    }
  }
  std::vector<float> acc(static_cast<size_t>(s.w));
  for (int y = 0; y < s.h; ++y) {
    std::fill(acc.begin(), acc.end(), 0.0f);
    for (int i = -r; i <= r; ++i) {
      const float kw = k[static_cast<size_t>(i + r)];
      const float* src = &a.v[idx(0, std::clamp(y + i, 0, s.h - 1), s.w)];
      for (int x = 0; x < s.w; ++x) acc[static_cast<size_t>(x)] += kw * src[x];
    }
    std::copy(acc.begin(), acc.end(), b.v.begin() + static_cast<std::ptrdiff_t>(idx(0, y, s.w)));
  }
  return b;
}

// Each output value is the inked share of an f × f block, so bin must hold only 0 and 1. Columns
// and rows left over when f does not divide the size are dropped.
std::vector<float> shrink(const std::vector<uint8_t>& bin, int w, int h, int f, int& ow, int& oh) {
  ow = w / f;
  oh = h / f;
  std::vector<float> out(static_cast<size_t>(ow) * static_cast<size_t>(oh));
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x) {
      int sum = 0;
      for (int j = 0; j < f; ++j)
        for (int i = 0; i < f; ++i) sum += bin[idx(x * f + i, y * f + j, w)];
      out[idx(x, y, ow)] = static_cast<float>(sum) / static_cast<float>(f * f);
    }
  return out;
}

// Counts pieces of ink and enclosed holes by flood fill, ignoring areas under minSize pixels. Ink
// joins across diagonals but paper does not, so a diagonal stroke one pixel wide is one piece and
// still closes off a hole. Paper that reaches the border is background.
std::pair<int, int> topology(const std::vector<uint8_t>& ink, int w, int h, int minSize) {
  std::vector<uint8_t> seen(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  std::vector<int> stack;
  int pieces = 0, holes = 0;
  for (int y0 = 0; y0 < h; ++y0)
    for (int x0 = 0; x0 < w; ++x0) {
      if (seen[idx(x0, y0, w)]) continue;
      const uint8_t value = ink[idx(x0, y0, w)];
      const bool eight = value != 0;
      bool edge = false;
      int n = 0;
      // Marked when pushed, not when popped, so a pixel enters the stack only once.
      seen[idx(x0, y0, w)] = 1;
      stack.assign(1, y0 * w + x0);
      while (!stack.empty()) {
        const int p = stack.back();
        stack.pop_back();
        const int x = p % w, y = p / w;
        ++n;
        if (x == 0 || y == 0 || x == w - 1 || y == h - 1) edge = true;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            if ((dx == 0 && dy == 0) || (!eight && dx != 0 && dy != 0)) continue;
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            const size_t q = idx(nx, ny, w);
            if (seen[q] || ink[q] != value) continue;
            seen[q] = 1;
            stack.push_back(ny * w + nx);
          }
      }
      if (n < minSize) continue;
      if (eight) ++pieces;
      else if (!edge) ++holes;
    }
  return {pieces, holes};
}

std::vector<uint8_t> trace(int w, int h, const std::vector<uint8_t>& px4, int S) {
  const int pw = w + 2 * kPad, ph = h + 2 * kPad;
  // Rows are padded to whole bytes, the left pixel in the high nibble: w = 5 takes 3 bytes.
  const int row = (w + 1) / 2;
  Img src;
  src.w = pw;
  src.h = ph;
  src.v.assign(static_cast<size_t>(pw) * static_cast<size_t>(ph), 0.0f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t b = px4[static_cast<size_t>(y) * static_cast<size_t>(row) + static_cast<size_t>(x / 2)];
      const int nib = (x & 1) ? (b & 0x0F) : (b >> 4);
      src.at(x + kPad, y + kPad) = static_cast<float>(nib * 17);
    }
  std::vector<uint8_t> want(src.v.size());
  // Levels 0..15 became 0..255 by the factor 17, so level 8 (136) is ink and level 7 (119) is
  // paper.
  for (size_t i = 0; i < want.size(); ++i) want[i] = src.v[i] >= 128.0f ? 1 : 0;
  const std::pair<int, int> wantTopo = topology(want, pw, ph, 1);

  const Img up = upsample(src, UP);
  const int W = up.w, H = up.h;
  std::vector<Cand> cands;
  cands.reserve(kSettings);
  Img blurred;
  for (int s = 0; s < kSettings; ++s) {
    if (s == 0 || kBlur[s] != kBlur[s - 1]) blurred = blur(up, 8.0f * kBlur[s]);
    std::vector<uint8_t> bin(blurred.v.size());
    for (size_t i = 0; i < bin.size(); ++i) bin[i] = blurred.v[i] >= kCut[s] ? 1 : 0;
    int w4 = 0, h4 = 0;
    // Halving leaves 4 × 4 cells per console pixel. A cell is ink when at least 2 of its 4 samples
    // are, and the minimum size of 4 ignores specks under a quarter of a console pixel.
    const std::vector<float> cov4 = shrink(bin, W, H, 2, w4, h4);
    std::vector<uint8_t> ink4(cov4.size());
    for (size_t i = 0; i < ink4.size(); ++i) ink4[i] = cov4[i] >= 0.5f ? 1 : 0;
    const std::pair<int, int> topo = topology(ink4, w4, h4, 4);
    const int dist = std::abs(topo.first - wantTopo.first) + std::abs(topo.second - wantTopo.second);
    int w1 = 0, h1 = 0;
    const std::vector<float> cov1 = shrink(bin, W, H, 8, w1, h1);
    double err = 0.0;
    // Reducing by 8 restores the padded size of src, so one index serves both.
    for (size_t i = 0; i < cov1.size(); ++i) err += static_cast<double>(std::fabs(cov1[i] * 255.0f - src.v[i]));
    cands.push_back(Cand{dist, err, std::move(bin)});
  }
  int closest = cands[0].dist;
  for (const Cand& c : cands) closest = std::min(closest, c.dist);
  double least = -1.0;
  for (const Cand& c : cands)
    if (c.dist == closest && (least < 0.0 || c.err < least)) least = c.err;
  const Cand* pick = &cands[0];
  // Among the shapes closest in topology, the first with an error up to twice the least plus 1
  // wins: a least of 100 admits 201. A smoother shape thus beats a slightly more exact one. The
  // least-error shape itself passes, so a match is certain.
  for (const Cand& c : cands)
    if (c.dist == closest && c.err <= least * kRoundTripSlack + 1.0) {
      pick = &c;
      break;
    }

  const int ow = w * S, oh = h * S;
  // Width of an output pixel in magnified cells; it need not be whole. With S = 3 it is 2.667, and
  // x = 1 spans 18.67 to 21.33: a third of cell 18, all of 19 and 20, a third of 21.
  const float f = 8.0f / static_cast<float>(S);
  std::vector<uint8_t> out(static_cast<size_t>(ow) * static_cast<size_t>(oh), 0);
  for (int y = 0; y < oh; ++y) {
    // Adding 2 * S output pixels skips the margin, so y = 0 starts at magnified row 16.
    const float Y0 = static_cast<float>(y + 2 * S) * f;
    for (int x = 0; x < ow; ++x) {
      const float X0 = static_cast<float>(x + 2 * S) * f;
      float acc = 0.0f, area = 0.0f;
      const int j1 = std::min(static_cast<int>(std::ceil(Y0 + f)), H);
      const int i1 = std::min(static_cast<int>(std::ceil(X0 + f)), W);
      for (int j = static_cast<int>(std::floor(Y0)); j < j1; ++j) {
        const float oy = std::min(static_cast<float>(j + 1), Y0 + f) - std::max(static_cast<float>(j), Y0);
        for (int i = static_cast<int>(std::floor(X0)); i < i1; ++i) {
          const float ox = std::min(static_cast<float>(i + 1), X0 + f) - std::max(static_cast<float>(i), X0);
          acc += static_cast<float>(pick->bin[idx(i, j, W)]) * ox * oy;
          area += ox * oy;
        }
      }
      out[idx(x, y, ow)] = area > 0.0f ? static_cast<uint8_t>(std::lround(acc * 255.0f / area)) : 0;
    }
  }
  return out;
}

}  // namespace pc_letters
