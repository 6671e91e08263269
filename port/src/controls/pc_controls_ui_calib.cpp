// The controls screen's stick calibration: sampling, gap filling and the store.
#include "pc_controls_ui_calib.h"

#include <cmath>
#include <cstdio>

#include "pc_controls.h"

namespace vask_controls_ui {

namespace {

constexpr float kTwoPi = 6.2831855f;
// Below half deflection a reading says nothing about the stick's edge.
constexpr float kEdgeMin = 0.5f;
// Bins are 11.25 degrees wide, so two samples up to 90 degrees apart count as one sweep and at
// most 7 bins between them are filled. A longer jump leaves its gap open for the player to turn
// through.
constexpr int kFillMax = 8;

}  // namespace

Calibration& calibration() {
  static Calibration c;
  return c;
}

void calib_start(int stick) {
  Calibration& c = calibration();
  c = Calibration{};
  c.on = true;
  c.stick = stick == 1 ? 1 : 0;
}

bool calib_complete() {
  for (const float b : calibration().bins) {
    if (!(b > 0)) return false;
  }
  return true;
}

bool calib_sample(float x, float y) {
  Calibration& c = calibration();
  float a = std::atan2(y, x);
  float r = std::sqrt(x * x + y * y);
  // The negated test also turns away a NaN. Forgetting the last bin here keeps a push across the
  // centre from being filled in as if the stick had followed the edge.
  if (!(r > kEdgeMin)) {
    c.last_bin = -1;
    return false;
  }
  if (a < 0) a += kTwoPi;
  int b = int(std::floor(a / kTwoPi * 32.0f));
  // Adding kTwoPi to a tiny negative angle can round to a full turn, which would give bin 32, past
  // the end of the array.
  b = b < 0 ? 0 : b > 31 ? 31 : b;
  r = std::fmin(r, 1.5f);
  c.bins[b] = std::fmax(c.bins[b], r);
  const int last = c.last_bin;
  if (last >= 0 && last != b) {
    // The shorter way round is filled, across the seam if need be: from bin 30 to bin 2, d is 4
    // and bins 31, 0 and 1 are filled; from 2 to 30, d is 28, becomes 4 with step -1, and 1, 0 and
    // 31 are filled.
    int d = (b - last + 32) % 32;
    int step = 1;
    if (d > 16) {
      d = 32 - d;
      step = -1;
    }
    if (d <= kFillMax) {
      // The smaller of the two reaches is used, so a filled bin claims no more than was measured
      // on both sides, and fmax keeps a larger reach already seen there.
      const float fill = std::fmin(r, c.last_r);
      for (int n = 1; n < d; ++n) {
        const int j = ((last + step * n) % 32 + 32) % 32;
        c.bins[j] = std::fmax(c.bins[j], fill);
      }
    }
  }
  c.last_bin = b;
  c.last_r = r;
  const bool complete = calib_complete();
  if (complete == c.was_complete) return false;
  c.was_complete = complete;
  return true;
}

std::string calib_missing() {
  std::string missing;
  for (int i = 0; i < 32; ++i) {
    if (!(calibration().bins[i] > 0)) missing += " " + std::to_string(i);
  }
  return missing;
}

bool calib_finish(float rest_x, float rest_y) {
  Calibration& c = calibration();
  c.on = false;
  if (!calib_complete()) {
    int reached = 0;
    for (const float b : c.bins) reached += b > 0 ? 1 : 0;
    std::printf(
        "[controls_ui] calibration cancelled: %d of %d directions reached (missing:%s; direction 0 is right, "
        "counting anticlockwise)\n",
        reached, 32, calib_missing().c_str());
    return false;
  }
  float bins[32];
  for (int i = 0; i < 32; ++i) bins[i] = c.bins[i];
  // A stick still pushed gives no centre offset.
  const bool resting = std::sqrt(rest_x * rest_x + rest_y * rest_y) < 0.25f;
  const float cx = resting ? rest_x : 0.0f;
  const float cy = resting ? rest_y : 0.0f;
  pc_stick_set_calibration(c.stick, bins, cx, cy);
  std::printf("[controls_ui] %s calibrated (%d of %d directions reached; centre %.3f %.3f)\n",
              c.stick == 1 ? "C-Stick" : "Control stick", 32, 32, double(cx), double(cy));
  return true;
}

}  // namespace vask_controls_ui
