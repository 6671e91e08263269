// The kanji tracer: the game's Japanese letters are 18- or 22-pixel cells of 16 grey
// levels where strokes touch at corners or run together, so the letter is read pixel by
// pixel (ink, real diagonal joins, light valleys kept open), painted 16 times larger from
// discs and stroke capsules, and checked to keep the pieces and holes it was read with.
#include "pc_kanji_trace.h"


#include <algorithm>
#include <cmath>


namespace pc_letters {

// Turns on both the valley gaps in trace16 and the whole review in trace_cjk; g_notoRare therefore
// has no effect without it.
bool g_kanjiReview = true;
bool g_notoRare = true;

namespace cjk {
namespace {

constexpr int KU = 16;
// Levels above 7 count as ink. A valley may start on a pixel up to kGapTop and grow onto one up to
// kGrowTop, for kGrowSteps pixels each way.
constexpr int kGapTop = 12;
constexpr int kGrowTop = 11;
constexpr int kGrowSteps = 2;
constexpr float kGapMin = 0.45f;
constexpr int kN8[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// What a trace of a cell size usually scores: the mean error against the game's picture on a scale
// of 0 to 255, and the stroke width in letter pixels. points_against judges by the ratio to these.
struct Typical {
  int cell;
  float roundTrip;
  float width;
};
constexpr Typical kTyp[2] = {{22, 7.603f, 1.886f}, {18, 9.34f, 2.13f}};

struct Step {
  float blur;
  float post;
  bool betweenOnly;
};
// Tried in order until one keeps the letter's pieces and holes: first with less softening, then
// with less blur, and last with strokes for all the paper and not just the paper between ink. Blur
// and softening are in letter pixels, so 0.3 is 4.8 pixels of the enlarged picture.
constexpr Step kSteps[5] = {
    {0.3f, 0.35f, true}, {0.3f, 0.2f, true}, {0.3f, 0.0f, true}, {0.15f, 0.0f, true}, {0.15f, 0.0f, false}};

size_t ix(int x, int y, int w) { return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x); }

bool inside(const Glyph& g, int x, int y) { return x >= 0 && y >= 0 && x < g.W && y < g.H; }

// Beyond the grid reads as blank paper, which lets side look two pixels away without checks.
int lv_at(const Glyph& g, int x, int y) { return inside(g, x, y) ? g.lvl[ix(x, y, g.W)] : 0; }

// The level beside a pixel. A neighbour that is ink of nearly the same level belongs to the same
// valley, so the look goes one further: from level 9, a 10 followed by a 15 gives 15. This finds
// valleys two pixels wide.
int side(const Glyph& g, int lv, int x, int y, int dx, int dy) {
  const int v = lv_at(g, x + dx, y + dy);
  if (v > 7 && std::abs(v - lv) <= 2) return lv_at(g, x + 2 * dx, y + 2 * dy);
  return v;
}

// True when both sides are darker by at least `depth`: level 9 between 13 and 15 passes at depth
// 4, since 13 > 12.
bool valley_at(const Glyph& g, int lv, int x, int y, int dx, int dy, int depth) {
  return std::min(side(g, lv, x, y, dx, dy), side(g, lv, x, y, -dx, -dy)) > lv + depth - 1;
}

// links of the diagonal decisions: same-ink neighbours whose pair is not cut yet.
int links(const Glyph& g, const std::vector<uint64_t>& cutList, int p, int* out) {
  const int x = p % g.W, y = p / g.W;
  int n = 0;
  for (const auto& d : kN8) {
    const int nx = x + d[0], ny = y + d[1];
    if (!inside(g, nx, ny)) continue;
    const int q = ny * g.W + nx;
    if (g.B[static_cast<size_t>(q)] != g.B[static_cast<size_t>(p)]) continue;
    // A linear search, because decide is still adding to the list; is_cut's binary search works
    // only once the list is sorted.
    if (std::find(cutList.begin(), cutList.end(), pair(p, q)) != cutList.end()) continue;
    out[n++] = q;
  }
  return n;
}

// The length of the line that runs through the diagonal a-b: 1 for the diagonal itself, plus the
// pixels reached from each end while there is exactly one way on. It stops at line ends and forks.
int curve(const Glyph& g, const std::vector<uint64_t>& cutList, int a, int b) {
  int result = 1;
  for (int walk = 0; walk < 2; ++walk) {
    std::vector<int> path = {a, b};
    int cur = walk == 0 ? a : b;
    int prev = walk == 0 ? b : a;
    int l[8];
    while (links(g, cutList, cur, l) == 2) {
      const int next = l[0] != prev ? l[0] : l[1];
      // Stops a closed loop, which would otherwise be walked for ever.
      if (std::find(path.begin(), path.end(), next) != path.end()) break;
      path.push_back(next);
      ++result;
      prev = cur;
      cur = next;
    }
  }
  return result;
}

// Whether two neighbours belong to one region. Side by side, the same ink is enough. A diagonal
// counts only where both other corners are of the other kind and decide has not cut it; with a
// like corner the two are joined through that corner anyway.
bool joined(const Glyph& g, int x, int y, int qx, int qy) {
  if (!inside(g, qx, qy)) return false;
  const uint8_t b = g.B[ix(x, y, g.W)];
  if (g.B[ix(qx, qy, g.W)] != b) return false;
  if (qx != x && qy != y) {
    if (g.B[ix(qx, y, g.W)] == b || g.B[ix(x, qy, g.W)] == b) return false;
    if (is_cut(g, static_cast<int>(ix(x, y, g.W)), static_cast<int>(ix(qx, qy, g.W)))) return false;
  }
  return true;
}

bool ink(const Glyph& g, int x, int y) { return inside(g, x, y) && g.B[ix(x, y, g.W)] != 0; }

// Whether a paper pixel needs a stroke to stay open: it lies in an enclosed hole, or has ink
// within two pixels on opposite sides. Reads the regions, so intended must have run.
bool between(const Glyph& g, int x, int y) {
  if (!g.outsideRegion[static_cast<size_t>(g.region[ix(x, y, g.W)])]) return true;
  const int dirs[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
  for (const auto& d : dirs) {
    const bool fwd = ink(g, x + d[0], y + d[1]) || ink(g, x + 2 * d[0], y + 2 * d[1]);
    const bool back = ink(g, x - d[0], y - d[1]) || ink(g, x - 2 * d[0], y - 2 * d[1]);
    if (fwd && back) return true;
  }
  return false;
}

// The radius of a pixel's disc in 1/16 letter pixel. Full ink gets 4, a stroke half a pixel wide,
// and the blurred field supplies the rest of its weight; blank paper gets 6.4.
float rad(const Glyph& g, int x, int y) {
  const size_t q = ix(x, y, g.W);
  if (!g.gapR.empty() && g.gapR[q] > 0.0f) return g.gapR[q];
  const float v = static_cast<float>(g.lvl[q]) / 15.0f;
  if (g.B[q]) return 4.0f * v;
  if (g.lvl[q] <= 7) return 6.4f * (1.0f - v);
  // Reached by pixels that valley_gaps turned from ink to paper, once trace16 has cleared gapR for
  // its second round.
  return 8.0f * std::max(kGapMin, 0.8f * (1.0f - v));
}

void centre(const Glyph& g, int x, int y, float& cx, float& cy) {
  cx = (static_cast<float>(x) + 0.5f) * KU;
  cy = (static_cast<float>(y) + 0.5f) * KU;
  if (!g.gapR.empty()) {
    cx += g.offX[ix(x, y, g.W)];
    cy += g.offY[ix(x, y, g.W)];
  }
}

void disc(std::vector<uint8_t>& m, int mw, int mh, float cx, float cy, float R) {
  const int x0 = std::max(0, static_cast<int>(std::floor(cx - R))),
            x1 = std::min(mw - 1, static_cast<int>(std::ceil(cx + R)));
  const int y0 = std::max(0, static_cast<int>(std::floor(cy - R))),
            y1 = std::min(mh - 1, static_cast<int>(std::ceil(cy + R)));
  for (int i = y0; i <= y1; ++i)
    for (int j = x0; j <= x1; ++j) {
      const float dx = static_cast<float>(j) + 0.5f - cx, dy = static_cast<float>(i) + 0.5f - cy;
      // A pixel is tested at its centre, hence the halves added above.
      if (dx * dx + dy * dy <= R * R) m[ix(j, i, mw)] = 1;
    }
}

void capsule(std::vector<uint8_t>& m, int mw, int mh, float ax, float ay, float bx, float by, float hw) {
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min(ax, bx) - hw)));
  const int x1 = std::min(mw - 1, static_cast<int>(std::ceil(std::max(ax, bx) + hw)));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min(ay, by) - hw)));
  const int y1 = std::min(mh - 1, static_cast<int>(std::ceil(std::max(ay, by) + hw)));
  const float vx = bx - ax, vy = by - ay, len2 = vx * vx + vy * vy;
  for (int i = y0; i <= y1; ++i)
    for (int j = x0; j <= x1; ++j) {
      const float px = static_cast<float>(j) + 0.5f - ax, py = static_cast<float>(i) + 0.5f - ay;
      // The nearest point of the segment, held to its ends, which rounds the caps. Two equal ends
      // make it a plain disc.
      const float t = len2 > 0.0f ? std::clamp((px * vx + py * vy) / len2, 0.0f, 1.0f) : 0.0f;
      const float dx = px - t * vx, dy = py - t * vy;
      if (dx * dx + dy * dy <= hw * hw) m[ix(j, i, mw)] = 1;
    }
}

// The discs and capsules of a step: ink strokes, and the paper's gaps kept open.
struct Strokes {
  std::vector<uint8_t> ink, gap;
};

Strokes paint(const Glyph& g, bool betweenOnly) {
  const int mw = KU * g.W, mh = KU * g.H;
  Strokes out;
  out.ink.assign(static_cast<size_t>(mw) * static_cast<size_t>(mh), 0);
  out.gap.assign(out.ink.size(), 0);
  // Half of the eight directions, so that each pair of neighbours is linked once.
  const int dirs[4][2] = {{1, 0}, {0, 1}, {1, 1}, {-1, 1}};
  for (int y = 0; y < g.H; ++y)
    for (int x = 0; x < g.W; ++x) {
      const bool paper = g.B[ix(x, y, g.W)] == 0;
      if (paper && betweenOnly && !between(g, x, y)) continue;
      std::vector<uint8_t>& m = paper ? out.gap : out.ink;
      const float r = rad(g, x, y);
      float cx, cy;
      centre(g, x, y, cx, cy);
      if (r >= 0.5f) disc(m, mw, mh, cx, cy, r + 0.5f);
      for (const auto& d : dirs) {
        const int qx = x + d[0], qy = y + d[1];
        if (!inside(g, qx, qy) || g.B[ix(qx, qy, g.W)] != g.B[ix(x, y, g.W)]) continue;
        // Of two crossing diagonals decide has cut one; drawing both would put ink and gap over
        // the same spot.
        if (d[0] != 0 && d[1] != 0 && is_cut(g, static_cast<int>(ix(x, y, g.W)), static_cast<int>(ix(qx, qy, g.W))))
          continue;
        if (paper && betweenOnly && !between(g, qx, qy)) continue;
        // A link is no wider than its thinner end. Two full ink pixels with radius 4 give a width
        // of 8.
        const long lw = std::lround(2.0f * std::min(rad(g, qx, qy), r));
        if (lw <= 0) continue;
        float qcx, qcy;
        centre(g, qx, qy, qcx, qcy);
        capsule(m, mw, mh, cx, cy, qcx, qcy, static_cast<float>(lw) / 2.0f);
      }
    }
  return out;
}

// The pixel loops of the cut and its softening stand apart from the decisions around them,
// so that the fuzz build can leave them without its comparison hooks (pixel_kernels.ignore).

// The level of each pixel: 0 in a kept gap, 255 on a stroke, else the blurred field's.
void stroke_levels(const Strokes& st, const Img& smooth, std::vector<uint8_t>& value) {
  for (size_t i = 0; i < value.size(); ++i) {
    // A gap wins over a stroke where both were painted. Its 0 also stays below every cutting
    // level, which is at least 1.
    if (st.gap[i]) value[i] = 0;
    else if (st.ink[i]) value[i] = 255;
    else value[i] = static_cast<uint8_t>(std::clamp(std::lround(smooth.v[i]), 0L, 255L));
  }
}

// Adds the levels of one cell's row of KU pixels.
void count_levels(const uint8_t* row, long* hist) {
  for (int j = 0; j < KU; ++j) ++hist[row[j]];
}

void cut_levels(const std::vector<uint8_t>& value, int level, std::vector<uint8_t>& bin) {
  for (size_t i = 0; i < bin.size(); ++i) bin[i] = value[i] >= level ? 1 : 0;
}

void marks_to_field(const std::vector<uint8_t>& bin, Img& b) {
  for (size_t i = 0; i < bin.size(); ++i) b.v[i] = bin[i] ? 255.0f : 0.0f;
}

void cut_softened(const Strokes& st, const Img& blurred, std::vector<uint8_t>& bin) {
  // Gaps and strokes are put back as they were, so the blur moves only the edges in between.
  for (size_t i = 0; i < bin.size(); ++i)
    bin[i] = (!st.gap[i] && (st.ink[i] ? 255.0f : blurred.v[i]) >= 128.0f) ? 1 : 0;
}

// The strokes over `smooth` (the letter's field blurred for the step, see smoothed), cut at
// the level that keeps as much ink as the letter has.
std::vector<uint8_t> threshold(const Glyph& g, const Strokes& st, const Img& smooth) {
  const int mw = KU * g.W, mh = KU * g.H;
  std::vector<uint8_t> value(st.ink.size());
  stroke_levels(st, smooth, value);
  // Pixels in a kept valley are left out of both the wanted ink and the histogram, as their paint
  // no longer follows their grey level.
  const auto gapped = [&](int x, int y) { return !g.gapR.empty() && g.gapR[ix(x, y, g.W)] > 0.0f; };
  float K = 0.0f;
  for (int y = 0; y < g.H; ++y)
    for (int x = 0; x < g.W; ++x)
      if (!gapped(x, y)) K += static_cast<float>(g.lvl[ix(x, y, g.W)] * 17);
  // The wanted ink as a count of enlarged pixels: a letter pixel of level 15 adds 255, which comes
  // to 256 pixels, its whole 16 x 16 cell.
  K = K / 255.0f * 256.0f;
  long hist[256] = {};
  for (int i = 0; i < mh; ++i)
    for (int x = 0; x < g.W; ++x) {
      if (gapped(x, i / KU)) continue;
      count_levels(&value[ix(x * KU, i, mw)], hist);
    }
  int level = 128;
  long sum = 0;
  // Counts down from the strokes at 255 to the highest level that gives enough ink. If 2560 pixels
  // are wanted, 1800 are strokes and 760 more lie at 140 or above, the cut is at 140. Strokes pass
  // at whatever level is found; if the count never gets there, 128 stands.
  for (int t = 255; t >= 1; --t) {
    sum += hist[t];
    if (static_cast<float>(sum) >= K) {
      level = t;
      break;
    }
  }
  std::vector<uint8_t> bin(value.size());
  cut_levels(value, level, bin);
  return bin;
}

// The cut shape's edges softened by a blur of `postPx` pixels of the letter and cut again,
// the strokes kept as they are.
std::vector<uint8_t> soften(const Glyph& g, const Strokes& st, std::vector<uint8_t> bin, float postPx) {
  // Without softening the cut goes back untouched, which saves a blur on the later steps.
  if (postPx <= 0.0f) return bin;
  Img b;
  b.w = KU * g.W;
  b.h = KU * g.H;
  b.v.resize(bin.size());
  marks_to_field(bin, b);
  const Img blurred = pil_blur(b, KU * postPx);
  cut_softened(st, blurred, bin);
  return bin;
}

// One box pass over a line of n values `stride` apart, the line's ends repeated beyond it.
// The line is copied with those ends into `line` first, so that the running sum reads
// plain memory in order; the sums are the same, in the same order, as reading the ends in
// place would give.
void box_line(const float* in, float* out, int n, int stride, float r, std::vector<float>& line) {
  const int ri = static_cast<int>(r);
  // The part of r after the point weighs the two pixels just outside the window: r = 1.5 takes
  // three whole pixels and two halves, and divides by 4.
  const float f = r - static_cast<float>(ri);
  const float div = 2.0f * r + 1.0f;
  // The furthest read is ri + 1 beyond either end. n must be at least 1, which pil_blur sees to.
  const int pad = std::abs(ri) + 1;
  line.resize(static_cast<size_t>(n) + 2 * static_cast<size_t>(pad));
  float* const to = line.data() + pad;
  std::fill(line.data(), to, in[0]);
  for (int i = 0; i < n; ++i) to[i] = in[static_cast<ptrdiff_t>(i) * stride];
  std::fill(to + n, to + n + pad, in[static_cast<ptrdiff_t>(n - 1) * stride]);
  const float* at = to;
  float sum = 0.0f;
  for (int i = -ri; i <= ri; ++i) sum += at[i];
  for (int x = 0; x < n; ++x) {
    out[static_cast<ptrdiff_t>(x) * stride] = (sum + (at[x - ri - 1] + at[x + ri + 1]) * f) / div;
    sum += at[x + ri + 1] - at[x - ri];
  }
}

// The box of a shape's set pixels; bx1 < 0 when it has none. This and the area mean are
// pixel loops of their own for the same reason as the cut's.
void shape_box(const Shape16& s, int& bx0, int& bx1, int& by0, int& by1) {
  bx0 = s.mw, bx1 = -1, by0 = s.mh, by1 = -1;
  for (int y = 0; y < s.mh; ++y)
    for (int x = 0; x < s.mw; ++x)
      if (s.bin[ix(x, y, s.mw)]) {
        bx0 = std::min(bx0, x);
        bx1 = std::max(bx1, x);
        by0 = std::min(by0, y);
        by1 = std::max(by1, y);
      }
}

// The mean of a shape over the rectangle [rx0, rx1) x [ry0, ry1), each pixel weighted by
// the part of it inside; 0 where the rectangle lies outside the shape's picture.
double area_mean(const Shape16& s, double rx0, double rx1, double ry0, double ry1) {
  double area = 0.0, sum = 0.0;
  for (int by = static_cast<int>(std::floor(ry0)); by < static_cast<int>(std::ceil(ry1)); ++by) {
    if (by < 0 || by >= s.mh) continue;
    const double cy = std::min(ry1, by + 1.0) - std::max(ry0, static_cast<double>(by));
    for (int bx = static_cast<int>(std::floor(rx0)); bx < static_cast<int>(std::ceil(rx1)); ++bx) {
      if (bx < 0 || bx >= s.mw) continue;
      const double a = cy * (std::min(rx1, bx + 1.0) - std::max(rx0, static_cast<double>(bx)));
      area += a;
      sum += a * s.bin[ix(bx, by, s.mw)];
    }
  }
  return area > 0.0 ? sum / area : 0.0;
}

// Scores how badly a trace s fits the game's picture, from 0 to 7: up to 2 for its error against
// the grey levels, up to 3 for light valleys filled in, up to 2 for strokes that are too thick.
int points_against(const std::vector<uint8_t>& px4, int w, int h, const Shape16& s, const Typical& typ) {
  const std::vector<uint8_t> r4 = reduce(s, w, h, 4);
  const int rw = 4 * w, rh = 4 * h;
  std::vector<float> cover(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int sum = 0;
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) sum += r4[ix(4 * x + i, 4 * y + j, rw)];
      // The mean of the 4 x 4 samples, so that the trace can be set against the picture pixel by
      // pixel.
      cover[ix(x, y, w)] = static_cast<float>(sum) / 16.0f / 255.0f;
    }
  float rt = 0.0f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      rt += std::fabs(cover[ix(x, y, w)] * 255.0f - static_cast<float>(level4(px4, w, x, y) * 17));
  rt /= static_cast<float>(std::max(w * h, 1));
  const float rtr = rt / typ.roundTrip;
  // For the 22-pixel cell, with a usual error of 7.603, one point starts near 10.3 and two near
  // 12.9.
  int points = rtr >= 1.7f ? 2 : rtr >= 1.35f ? 1 : 0;
  const auto lv = [&](int x, int y) { return (x < 0 || y < 0 || x >= w || y >= h) ? 0 : level4(px4, w, x, y); };
  const int dirs[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
  int mushed = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int e = lv(x, y);
      // Looks for grey pixels that the trace covers by 80% or more although darker ink stands on
      // both sides: the picture shows a valley there and the trace has closed it. Each pixel
      // counts once, whatever the number of directions.
      if (e < 3 || e > 12 || cover[ix(x, y, w)] < 0.8f) continue;
      for (const auto& d : dirs) {
        const int mf = std::max(lv(x + d[0], y + d[1]), lv(x + 2 * d[0], y + 2 * d[1]));
        const int mb = std::max(lv(x - d[0], y - d[1]), lv(x - 2 * d[0], y - 2 * d[1]));
        if (mf > 9 && mb > 9 && std::min(mf, mb) > e + 3) {
          ++mushed;
          break;
        }
      }
    }
  points += mushed > 34 ? 3 : mushed > 21 ? 2 : mushed > 11 ? 1 : 0;
  long area = 0, edge = 0;
  const auto inkAt = [&](int x, int y) { return x >= 0 && y >= 0 && x < rw && y < rh && r4[ix(x, y, rw)] >= 128; };
  for (int y = 0; y < rh; ++y)
    for (int x = 0; x < rw; ++x) {
      if (!inkAt(x, y)) continue;
      ++area;
      edge += !inkAt(x + 1, y) + !inkAt(x - 1, y) + !inkAt(x, y + 1) + !inkAt(x, y - 1);
    }
  if (edge > 0) {
    // Twice the area over the outline's length is about the stroke width in samples, and 4 samples
    // make a letter pixel. A stroke of 8 x 80 samples has area 640 and outline 176, which gives
    // about 1.8.
    const float width = 2.0f * static_cast<float>(area) / static_cast<float>(edge) / 4.0f;
    const float ratio = width / typ.width;
    points += ratio >= 1.4f ? 2 : ratio >= 1.2f ? 1 : 0;
  }
  return points;
}

}  // namespace

// The left pixel of each pair is in the byte's high half. Rows start on a whole byte, so an odd
// width leaves the last low half unused.
int level4(const std::vector<uint8_t>& px4, int w, int x, int y) {
  const uint8_t b = px4[ix(x / 2, y, (w + 1) / 2)];
  return (x & 1) ? (b & 0x0F) : (b >> 4);
}

// Faint pixels up to level 3 don't widen the box. Without darker ones it returns false, and the
// bounds are then no box to compute with.
bool ink_box(const std::vector<uint8_t>& px4, int w, int h, int& minx, int& maxx, int& miny, int& maxy) {
  minx = w;
  miny = h;
  maxx = maxy = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (level4(px4, w, x, y) > 3) {
        minx = std::min(minx, x);
        maxx = std::max(maxx, x);
        miny = std::min(miny, y);
        maxy = std::max(maxy, y);
      }
  return maxx >= 0;
}

// One key for a pair in either order: pair(7, 3) and pair(3, 7) both put 3 in the high half and 7
// in the low.
uint64_t pair(int a, int b) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(std::min(a, b))) << 32) |
         static_cast<uint64_t>(static_cast<uint32_t>(std::max(a, b)));
}

// g.cut must be sorted, as decide leaves it.
bool is_cut(const Glyph& g, int a, int b) { return std::binary_search(g.cut.begin(), g.cut.end(), pair(a, b)); }

Glyph grid(int w, int h, const std::vector<uint8_t>& px4) {
  Glyph g;
  // Two pixels of blank paper on each side join the letter's outer paper into one region around
  // it, so paper that doesn't touch the border is a hole. reduce takes the margin off again.
  g.W = w + 4;
  g.H = h + 4;
  const size_t n = static_cast<size_t>(g.W) * static_cast<size_t>(g.H);
  g.lvl.assign(n, 0);
  g.B.assign(n, 0);
  g.region.assign(n, -1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int v = level4(px4, w, x, y);
      g.lvl[ix(x + 2, y + 2, g.W)] = v;
      g.B[ix(x + 2, y + 2, g.W)] = v > 7 ? 1 : 0;
    }
  return g;
}

// Finds light lines in what the threshold reads as solid ink and turns them to paper, with a
// radius for the gap of each. It must run before decide and intended, so that they see the strokes
// on either side as apart.
void valley_gaps(Glyph& g) {
  // Indexed by the mark: 1 is a valley crossed along x, 2 one crossed along y, 0 none. The valley
  // itself runs at right angles to that.
  const int dir[3][2] = {{0, 0}, {1, 0}, {0, 1}};
  const size_t n = g.lvl.size();
  std::vector<uint8_t> mark(n, 0);
  for (int y = 0; y < g.H; ++y)
    for (int x = 0; x < g.W; ++x) {
      const int lv = g.lvl[ix(x, y, g.W)];
      if (lv < 8 || lv > kGapTop) continue;
      for (int d = 1; d <= 2; ++d)
        if (valley_at(g, lv, x, y, dir[d][0], dir[d][1], 4)) mark[ix(x, y, g.W)] = static_cast<uint8_t>(d);
    }
  for (int pass = 0; pass < kGrowSteps; ++pass) {
    // Growth reads the old marks and writes to a copy, so a pass moves one pixel along the valley
    // and the scan order has no influence.
    std::vector<uint8_t> copy = mark;
    for (int y = 0; y < g.H; ++y)
      for (int x = 0; x < g.W; ++x) {
        const uint8_t m = mark[ix(x, y, g.W)];
        if (m == 0) continue;
        const int dx = dir[m][0], dy = dir[m][1];
        const int qs[2][2] = {{x + dy, y - dx}, {x - dy, y + dx}};
        for (const auto& q : qs) {
          if (!inside(g, q[0], q[1]) || mark[ix(q[0], q[1], g.W)] != 0) continue;
          const int lq = g.lvl[ix(q[0], q[1], g.W)];
          if (lq < 8 || lq > kGrowTop) continue;
          // A valley already begun may go on where it is shallower: 3 levels are enough here,
          // against 4 at its start.
          if (valley_at(g, lq, q[0], q[1], dx, dy, 3)) copy[ix(q[0], q[1], g.W)] = m;
        }
      }
    mark = std::move(copy);
  }
  std::vector<uint8_t> kept(n, 0);
  for (int y = 0; y < g.H; ++y)
    for (int x = 0; x < g.W; ++x) {
      const uint8_t m = mark[ix(x, y, g.W)];
      if (m == 0) continue;
      const int dx = dir[m][0], dy = dir[m][1];
      const bool a = inside(g, x + dy, y - dx) && mark[ix(x + dy, y - dx, g.W)] == m;
      const bool b = inside(g, x - dy, y + dx) && mark[ix(x - dy, y + dx, g.W)] == m;
      // A mark without a like neighbour along its valley is dropped: a single light pixel is no
      // gap between strokes.
      if (a || b) kept[ix(x, y, g.W)] = m;
    }
  // Filled even when nothing was kept, so trace16 looks for a radius above 0 and not just for an
  // empty list.
  g.gapR.assign(n, 0.0f);
  g.offX.assign(n, 0.0f);
  g.offY.assign(n, 0.0f);
  for (size_t i = 0; i < n; ++i)
    if (kept[i]) g.B[i] = 0;
  for (int y = 0; y < g.H; ++y)
    for (int x = 0; x < g.W; ++x) {
      const size_t p = ix(x, y, g.W);
      const uint8_t m = kept[p];
      if (m == 0) continue;
      const int dx = dir[m][0], dy = dir[m][1];
      const float t = 1.0f - static_cast<float>(g.lvl[p]) / 15.0f;
      // s points to the other half of a valley two pixels wide, or is 0 when the pixel is the
      // whole width.
      int s = 0;
      if (inside(g, x - dx, y - dy) && kept[ix(x - dx, y - dy, g.W)] == m) s = -1;
      if (inside(g, x + dx, y + dy) && kept[ix(x + dx, y + dy, g.W)] == m) s = 1;
      if (s == 0) {
        g.gapR[p] = 8.0f * std::max(kGapMin, t);
      } else {
        // The two halves share one gap, so the least radius is halved and each disc moves until it
        // touches their common edge. Level 9 gives t = 0.4, a radius of 3.2 and a shift of 4.8,
        // and 3.2 + 4.8 is the 8 from centre to edge. Alone, the same level takes the minimum,
        // 3.6.
        g.gapR[p] = 8.0f * std::max(kGapMin / 2.0f, t);
        g.offX[p] = static_cast<float>(s * dx) * (8.0f - g.gapR[p]);
        g.offY[p] = static_cast<float>(s * dy) * (8.0f - g.gapR[p]);
      }
    }
}

// Settles each 2 x 2 block whose ink and paper meet crosswise: one of the diagonals must be cut,
// or the ink and the paper would both pass through the same point. The scan order counts, because
// each cut changes the links and line lengths that later blocks see.
void decide(Glyph& g) {
  std::vector<uint64_t> cutList;
  int l[8];
  for (int y = 1; y < g.H; ++y)
    for (int x = 1; x < g.W; ++x) {
      const int tl = (y - 1) * g.W + (x - 1), tr = (y - 1) * g.W + x, bl = y * g.W + (x - 1), br = y * g.W + x;
      const auto B = [&](int p) { return g.B[static_cast<size_t>(p)]; };
      if (B(tl) != B(br) || B(tr) != B(bl) || B(tl) == B(tr)) continue;
      const bool tlPaper = B(tl) == 0;
      const int i1 = tlPaper ? tr : tl, i2 = tlPaper ? bl : br;
      const int p1 = tlPaper ? tl : tr, p2 = tlPaper ? br : bl;
      int inkN = 0, paperN = 0;
      // The 8 x 8 pixels around the block; whatever lies outside the grid counts as paper.
      for (int wy = y - 4; wy <= y + 3; ++wy)
        for (int wx = x - 4; wx <= x + 3; ++wx) {
          if (inside(g, wx, wy) && g.B[ix(wx, wy, g.W)]) ++inkN;
          else ++paperN;
        }
      // Above 0 speaks for joining the ink: its line is longer, or ink is the rarer kind nearby.
      // With 20 ink pixels and 44 paper ones the second part adds 3.
      double score = curve(g, cutList, i1, i2) - curve(g, cutList, p1, p2) + 0.125 * (paperN - inkN);
      // A pixel whose one link is this diagonal would be left alone by the cut, which weighs 5 for
      // its side.
      if (links(g, cutList, i1, l) == 1 || links(g, cutList, i2, l) == 1) score += 5;
      if (links(g, cutList, p1, l) == 1 || links(g, cutList, p2, l) == 1) score -= 5;
      // An even score cuts the ink.
      cutList.push_back(score > 0 ? pair(p1, p2) : pair(i1, i2));
    }
  std::sort(cutList.begin(), cutList.end());
  g.cut = std::move(cutList);
}

// Counts the ink pieces and the enclosed holes of the letter as read, by flood fill. This is the
// pair trace16 holds its drawings to, and the region numbers it leaves behind are what between
// reads. Needs the cuts from decide, since joined asks for them.
std::pair<int, int> intended(Glyph& g) {
  std::fill(g.region.begin(), g.region.end(), -1);
  g.outsideRegion.clear();
  int pieces = 0, holes = 0;
  std::vector<int> stack;
  for (int y0 = 0; y0 < g.H; ++y0)
    for (int x0 = 0; x0 < g.W; ++x0) {
      if (g.region[ix(x0, y0, g.W)] != -1) continue;
      const int id = static_cast<int>(g.outsideRegion.size());
      bool border = false;
      g.region[ix(x0, y0, g.W)] = id;
      stack.assign(1, y0 * g.W + x0);
      while (!stack.empty()) {
        const int p = stack.back();
        stack.pop_back();
        const int x = p % g.W, y = p / g.W;
        if (x == 0 || y == 0 || x == g.W - 1 || y == g.H - 1) border = true;
        for (const auto& d : kN8) {
          const int qx = x + d[0], qy = y + d[1];
          if (!joined(g, x, y, qx, qy) || g.region[ix(qx, qy, g.W)] != -1) continue;
          g.region[ix(qx, qy, g.W)] = id;
          stack.push_back(qy * g.W + qx);
        }
      }
      // Pushed once per region in the order of the numbers, so a region's number is its index
      // here.
      g.outsideRegion.push_back(border ? 1 : 0);
      if (g.B[ix(x0, y0, g.W)]) ++pieces;
      else if (!border) ++holes;
    }
  return {pieces, holes};
}

// Comes close to a Gaussian blur with three box passes along each axis, each with a third of the
// variance.
Img pil_blur(const Img& s, float sigma) {
  if (sigma <= 0.0f || s.w <= 0 || s.h <= 0) return s;
  const float s2 = sigma * sigma / 3.0f;
  const float l = std::floor((std::sqrt(12.0f * s2 + 1.0f) - 1.0f) / 2.0f);
  // The box radius gets a fraction so that the variance comes out right and not rounded to whole
  // pixels: sigma 4.8 gives l = 4 and r of about 4.26.
  const float r = l + (2.0f * l + 1.0f) * (l * (l + 1.0f) - 3.0f * s2) / (6.0f * (s2 - (l + 1.0f) * (l + 1.0f)));
  Img a = s, b = s;
  std::vector<float> line;
  for (int y = 0; y < s.h; ++y) {
    // a and b take turns as source and target. Three passes leave the rows' result in b, where the
    // columns start, and three more bring the result back to a.
    float* ra = &a.v[ix(0, y, s.w)];
    float* rb = &b.v[ix(0, y, s.w)];
    box_line(ra, rb, s.w, 1, r, line);
    box_line(rb, ra, s.w, 1, r, line);
    box_line(ra, rb, s.w, 1, r, line);
  }
  for (int x = 0; x < s.w; ++x) {
    float* cb = &b.v[static_cast<size_t>(x)];
    float* ca = &a.v[static_cast<size_t>(x)];
    box_line(cb, ca, s.h, s.w, r, line);
    box_line(ca, cb, s.h, s.w, r, line);
    box_line(cb, ca, s.h, s.w, r, line);
  }
  return a;
}

// Reads the letter once, then draws it by the steps of kSteps until a drawing has the pieces and
// holes wanted. If none does in either round, the last drawing is returned with kept false.
Shape16 trace16(int w, int h, const std::vector<uint8_t>& px4) {
  Glyph g = grid(w, h, px4);
  if (g_kanjiReview) valley_gaps(g);
  decide(g);
  const std::pair<int, int> want = intended(g);
  Img src;
  src.w = g.W;
  src.h = g.H;
  src.v.resize(g.lvl.size());
  for (size_t i = 0; i < g.lvl.size(); ++i) src.v[i] = static_cast<float>(g.lvl[i] * 17);
  const Img field = upsample(src, KU);
  const int mw = KU * g.W, mh = KU * g.H;
  // The steps share two blurs of the field, in both rounds: each is made once, when a step
  // first needs it.
  std::vector<std::pair<float, Img>> blurs;
  const auto smoothed = [&](float blurPx) -> const Img& {
    if (blurPx <= 0.0f) return field;
    for (const auto& b : blurs)
      if (b.first == blurPx) return b.second;
    blurs.emplace_back(blurPx, pil_blur(field, KU * blurPx));
    return blurs.back().second;
  };
  // Room for one blur per step, so that adding one never moves an image that smoothed has handed
  // out by reference.
  blurs.reserve(sizeof kSteps / sizeof kSteps[0]);
  std::vector<uint8_t> bin;
  for (int round = 0; round < 2; ++round) {
    // Steps that paint alike share their strokes, and steps that also blur alike share the
    // cut before its softening: the steps differ mostly in the softening.
    Strokes strokes[2];
    bool painted[2] = {false, false};
    std::vector<uint8_t> cut;
    int cutOf = -1;
    for (int i = 0; i < 5; ++i) {
      const Step& step = kSteps[i];
      const int kind = step.betweenOnly ? 1 : 0;
      if (!painted[kind]) {
        strokes[kind] = paint(g, step.betweenOnly);
        painted[kind] = true;
      }
      // Steps 0 to 2 have the same blur and strokes and use one cut; step 3 changes the blur and
      // step 4 the strokes.
      if (cutOf < 0 || kSteps[cutOf].betweenOnly != step.betweenOnly || kSteps[cutOf].blur != step.blur) {
        cut = threshold(g, strokes[kind], smoothed(step.blur));
        cutOf = i;
      }
      bin = soften(g, strokes[kind], cut, step.post);
      int w4 = 0, h4 = 0;
      // Checked at 4 samples per letter pixel and not at the full 16, so specks and slits much
      // smaller than a sample don't count as pieces or holes.
      const std::vector<float> cov4 = shrink(bin, mw, mh, 4, w4, h4);
      std::vector<uint8_t> ink4(cov4.size());
      for (size_t k = 0; k < cov4.size(); ++k) ink4[k] = cov4[k] >= 0.5f ? 1 : 0;
      if (topology(ink4, w4, h4, 4) == want) return Shape16{std::move(bin), mw, mh, i, true};
    }
    // The second round paints without the valley gaps; where the letter kept none, it would
    // paint and cut what the first did, to the bit, and end the same.
    if (std::none_of(g.gapR.begin(), g.gapR.end(), [](float r) { return r > 0.0f; })) break;
    // Just the radii and shifts go. The valley pixels stay paper and the cuts, the regions and the
    // wanted counts stay as they are; rad and centre treat an empty gapR as no valleys.
    g.gapR.clear();
    g.offX.clear();
    g.offY.clear();
  }
  return Shape16{std::move(bin), mw, mh, 4, false};
}

// Shrinks a shape to S pixels per letter pixel as coverage from 0 to 255, without the margin.
std::vector<uint8_t> reduce(const Shape16& s, int w, int h, int S) {
  const int ow = w * S, oh = h * S;
  std::vector<uint8_t> out(static_cast<size_t>(ow) * static_cast<size_t>(oh), 0);
  // Need not be whole: S = 3 gives squares of 5.33 pixels, and area_mean weighs the pixels they
  // cut through.
  const double step = static_cast<double>(KU) / static_cast<double>(S);
  for (int oy = 0; oy < oh; ++oy) {
    const double y0 = 2.0 * KU + oy * step, y1 = y0 + step;
    for (int ox = 0; ox < ow; ++ox) {
      const double x0 = 2.0 * KU + ox * step, x1 = x0 + step;
      out[ix(ox, oy, ow)] = static_cast<uint8_t>(std::lround(area_mean(s, x0, x1, y0, y1) * 255.0));
    }
  }
  return out;
}

// Measures against the 18-pixel figures whatever the letter's cell, unlike disc_points.
int mush_points(const std::vector<uint8_t>& px4, int w, int h, const Shape16& s) {
  return points_against(px4, w, h, s, kTyp[1]);
}

int disc_points(const std::vector<uint8_t>& px4, int w, int h, const Shape16& s, int cell) {
  return points_against(px4, w, h, s, cell == 22 ? kTyp[0] : kTyp[1]);
}

// Redraws the larger font's shape within the ink box of the small letter, stretched separately
// along x and y. If either has no ink, the result is a blank shape that still carries big's step
// and kept.
Shape16 fit_larger(const std::vector<uint8_t>& px4, int w, int h, const Shape16& big) {
  Shape16 out;
  out.mw = KU * (w + 4);
  out.mh = KU * (h + 4);
  out.bin.assign(static_cast<size_t>(out.mw) * static_cast<size_t>(out.mh), 0);
  out.step = big.step;
  out.kept = big.kept;
  int minx, maxx, miny, maxy;
  if (!ink_box(px4, w, h, minx, maxx, miny, maxy)) return out;
  int bx0, bx1, by0, by1;
  shape_box(big, bx0, bx1, by0, by1);
  if (bx1 < 0) return out;
  const double tx0 = (minx + 2 + 0.25) * KU, tx1 = (maxx + 3 - 0.25) * KU;
  const double ty0 = (miny + 2 + 0.25) * KU, ty1 = (maxy + 3 - 0.25) * KU;
  // Pixels of the larger shape per pixel of the result: a box 310 wide laid over 248 gives 1.25.
  const double sx = (bx1 - bx0 + 1) / (tx1 - tx0), sy = (by1 - by0 + 1) / (ty1 - ty0);
  for (int Y = static_cast<int>(std::floor(ty0)); Y < static_cast<int>(std::ceil(ty1)); ++Y)
    for (int X = static_cast<int>(std::floor(tx0)); X < static_cast<int>(std::ceil(tx1)); ++X) {
      if (X < 0 || Y < 0 || X >= out.mw || Y >= out.mh) continue;
      // The target box may end inside a pixel; only the part within it is mapped back.
      const double ex0 = std::max(tx0, static_cast<double>(X)), ex1 = std::min(tx1, X + 1.0);
      const double ey0 = std::max(ty0, static_cast<double>(Y)), ey1 = std::min(ty1, Y + 1.0);
      const double rx0 = bx0 + (ex0 - tx0) * sx, rx1 = bx0 + (ex1 - tx0) * sx;
      const double ry0 = by0 + (ey0 - ty0) * sy, ry1 = by0 + (ey1 - ty0) * sy;
      const double mean = area_mean(big, rx0, rx1, ry0, ry1);
      // Set when ink fills at least half of the whole pixel, so one that lies just 0.4 inside the
      // box stays paper even under full ink.
      if ((ex1 - ex0) * (ey1 - ey0) * mean >= 0.5) out.bin[ix(X, Y, out.mw)] = 1;
    }
  return out;
}

}  // namespace cjk

}  // namespace pc_letters
