// A placed label picture, or the disc's banner, drawn under the bare disc's frame: the
// label circle anti-aliased over one output pixel, a picture sampled with alpha-weighted
// bilinear taps and up to 4 x 4 samples a pixel when it is shrunk, in eight row bands.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "disc_label.h"
#include "pc_icon_draw.h"

namespace disc_label {
namespace {

constexpr double kBlack = 12.0 / 255.0;
constexpr double kBlackB = 13.0 / 255.0;
constexpr int kBands = 8;
constexpr int kMaxSamples = 4;  // a side of the samples a pixel
// Two doubles side by side, worked on at once where the machine has the instructions.
typedef double Lanes __attribute__((vector_size(16)));
constexpr double kPi = 3.1415927;

double circle_cover(double d, double unit) { return std::clamp((205.0 - d) / unit + 0.5, 0.0, 1.0); }

double limit01(double v) { return std::clamp(v, 0.0, 1.0); }

// std::round for a value from 0 to 255, halves away from zero, without the library call
// four times a pixel: the fraction is exact, so the result is the same.
uint8_t round_byte(double v) {
  const int whole = int(v);
  return uint8_t(v - whole >= 0.5 ? whole + 1 : whole);
}

void put(Rgba& out, const Rgba& frame, size_t i, double r, double g, double b, double cov) {
  const uint8_t* f = &frame.px[i * 4];
  uint8_t* o = &out.px[i * 4];
  const double fa = f[3] / 255.0;
  const double k = (1 - fa) * cov;
  const double a = k + fa;
  if (a <= 0) {
    o[0] = o[1] = o[2] = o[3] = 0;
    return;
  }
  const double label[3] = {r, g, b};
  for (int c = 0; c < 3; ++c) o[c] = round_byte(limit01((label[c] * k + f[c] / 255.0 * fa) / a) * 255);
  o[3] = round_byte(a * 255);
}

// Each byte's value as a double, looked up rather than converted in the inner loop.
struct ByteValues {
  double v[256];
  constexpr ByteValues() : v() {
    for (int i = 0; i < 256; ++i) v[i] = i;
  }
};
constexpr ByteValues kByte;

// Alpha-weighted bilinear: colour (0 to 1) into c, alpha as the result. Red and green go
// through one pair of lanes: each lane does the very operations a channel of its own would,
// so the colour is the same to the last bit, in about half the instructions.
double sample(const Rgba& pic, double fx, double fy, Lanes& crg, double& cb) {
  auto axis = [](double f, int n, int& i0, int& i1, double& t) {
    if (f < 0) {
      i0 = 0;
      t = 0;
    } else {
      f = std::min(f, double(n - 1));
      i0 = int(f);
      t = f - i0;
    }
    i1 = std::min(i0 + 1, n - 1);
  };
  int x0, x1, y0, y1;
  double tx, ty;
  axis(fx, pic.w, x0, x1, tx);
  axis(fy, pic.h, y0, y1, ty);
  const double w[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
  const uint8_t* p[4] = {&pic.px[(size_t(y0) * pic.w + x0) * 4], &pic.px[(size_t(y0) * pic.w + x1) * 4],
                         &pic.px[(size_t(y1) * pic.w + x0) * 4], &pic.px[(size_t(y1) * pic.w + x1) * 4]};
  double a = 0, sb = 0;
  Lanes srg = {0, 0};
  for (int j = 0; j < 4; ++j) {
    const double pa = kByte.v[p[j][3]];
    a += w[j] * pa / 255.0;
    const Lanes rg = {kByte.v[p[j][0]], kByte.v[p[j][1]]};
    srg += w[j] * rg * pa;
    sb += w[j] * kByte.v[p[j][2]] * pa;
  }
  const double inv = a > 0 ? 1.0 / (65025.0 * a) : 0;
  crg = srg * inv;
  cb = sb * inv;
  return a;
}

}  // namespace

void compose_rows(const Rgba& pic, const Rgba& frame, Rgba& out, double unit, double s, double cx, double cy, double ct,
                  double st, int k, int y0, int y1) {
  const double bg[3] = {kBlack, kBlack, kBlackB};
  const Lanes bg_rg = {bg[0], bg[1]};
  const double cs = ct / s, ss = st / s;
  const double hw = pic.w / 2.0 - 0.5, hh = pic.h / 2.0 - 0.5;
  k = std::clamp(k, 1, kMaxSamples);
  // A drag step redraws the whole editor, so whatever does not depend on the pixel is
  // worked out once: the samples' offsets and each column's label x. The values are the
  // ones the sum below always used, so the picture comes out the same to the byte.
  double offs[kMaxSamples];
  for (int i = 0; i < k; ++i) offs[i] = (i + 0.5) / k;
  thread_local std::vector<double> column_lx;
  column_lx.resize(size_t(frame.w) * size_t(k));
  for (int px = 0; px < frame.w; ++px) {
    for (int sx = 0; sx < k; ++sx) column_lx[size_t(px) * size_t(k) + size_t(sx)] = (offs[sx] + px) * unit - cx;
  }
  for (int py = y0; py < y1; ++py) {
    double row_cs[kMaxSamples], row_ss[kMaxSamples];
    for (int sy = 0; sy < k; ++sy) {
      const double ly = (offs[sy] + py) * unit - cy;
      row_cs[sy] = cs * ly;
      row_ss[sy] = ss * ly;
    }
    for (int px = 0; px < frame.w; ++px) {
      const size_t i = size_t(py) * size_t(frame.w) + size_t(px);
      const double X = (px + 0.5) * unit - 210, Y = (py + 0.5) * unit - 210;
      const double cov = circle_cover(std::sqrt(X * X + Y * Y), unit);
      // Under an opaque frame pixel the label does not show: the frame's own bytes are
      // the ones put() would make of them. Outside the label under a clear frame the
      // pixel stays clear, as out starts.
      const uint8_t frame_alpha = frame.px[i * 4 + 3];
      if (frame_alpha == 255) {
        std::copy_n(&frame.px[i * 4], 4, &out.px[i * 4]);
        continue;
      }
      if (cov == 0) {
        if (frame_alpha != 0) put(out, frame, i, 0, 0, 0, cov);
        continue;
      }
      const double* lxs = &column_lx[size_t(px) * size_t(k)];
      Lanes sum_rg = {0, 0};
      double sum_b = 0;
      for (int sy = 0; sy < k; ++sy) {
        for (int sx = 0; sx < k; ++sx) {
          const double lx = lxs[sx];
          const double fx = cs * lx + row_ss[sy] + hw;
          const double fy = row_cs[sy] - ss * lx + hh;
          const double ex = std::min(fx + 0.5, pic.w - 0.5 - fx) + 0.5;
          const double ey = std::min(fy + 0.5, pic.h - 0.5 - fy) + 0.5;
          if (ex <= 0 || ey <= 0) {
            sum_rg += bg_rg;
            sum_b += bg[2];
            continue;
          }
          Lanes c_rg;
          double c_b;
          const double a = sample(pic, fx, fy, c_rg, c_b);
          const double B = std::min(1.0, ex) * a * std::min(1.0, ey);
          sum_rg += c_rg * B + bg_rg * (1 - B);
          sum_b += c_b * B + bg[2] * (1 - B);
        }
      }
      const double n = double(k) * k;
      const Lanes mean_rg = sum_rg / n;
      put(out, frame, i, mean_rg[0], mean_rg[1], sum_b / n, cov);
    }
  }
}

void compose_picture(const Rgba& pic, const Place& place, const Rgba& frame, Rgba& out) {
  out.w = frame.w;
  out.h = frame.h;
  out.px.assign(frame.px.size(), 0);
  if (pic.px.empty() || pic.px.size() < size_t(pic.w) * size_t(pic.h) * 4 || frame.w < 1 ||
      frame.px.size() < size_t(frame.w) * size_t(frame.h) * 4) {
    return;
  }
  Place p = place;
  clamp(pic, p);
  const double unit = 420.0 / frame.w;
  const double s = double(fill_scale(pic)) * std::pow(4.0, double(p.zoom) / 100.0);
  const double cx = p.x + 210.0, cy = p.y + 210.0;
  const double rad = p.rot * kPi / 180.0;
  const double ct = std::cos(rad), st = std::sin(rad);
  const int k = std::clamp(int(std::ceil(unit / s - 0.01)), 1, 4);
  std::vector<std::function<void()>> jobs;
  for (int b = 0; b < kBands; ++b) {
    const int y0 = b * frame.h / kBands, y1 = (b + 1) * frame.h / kBands;
    jobs.push_back([&, y0, y1] { compose_rows(pic, frame, out, unit, s, cx, cy, ct, st, k, y0, y1); });
  }
  pc_run_together(jobs);
}

void compose_banner(const uint8_t* banner, const Rgba& frame, Rgba& out) {
  out.w = frame.w;
  out.h = frame.h;
  out.px.assign(frame.px.size(), 0);
  if (frame.w < 1 || frame.px.size() < size_t(frame.w) * size_t(frame.h) * 4) return;
  const double unit = 420.0 / frame.w;
  const double bg[3] = {kBlack, kBlack, kBlackB};
  for (int py = 0; py < frame.h; ++py) {
    for (int px = 0; px < frame.w; ++px) {
      const double X = (px + 0.5) * unit, Y = (py + 0.5) * unit;
      const double cov = circle_cover(std::hypot(X - 210, Y - 210), unit);
      const double bx = std::floor((X - 114) * 0.5), by = std::floor((Y - 63) * 0.5);
      double c[3] = {bg[0], bg[1], bg[2]};
      if (banner != nullptr && bx >= 0 && bx <= 95 && by >= 0 && by <= 31) {
        const uint8_t* b = &banner[(size_t(by) * 96 + size_t(bx)) * 4];
        const double ba = b[3] / 255.0;
        for (int ch = 0; ch < 3; ++ch) c[ch] = b[ch] / 255.0 * ba + bg[ch] * (1 - ba);
      }
      put(out, frame, size_t(py) * size_t(frame.w) + size_t(px), c[0], c[1], c[2], cov);
    }
  }
}

}  // namespace disc_label
