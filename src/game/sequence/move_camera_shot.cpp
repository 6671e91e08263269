// The move camera's choices. The constants are the console's; the order of the draws is
// kept, since a replay records them.
#include "sequence/move_camera_shot.h"

#include <math.h>
#include <string.h>

namespace seq::camera {

namespace {

float clampf(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

// Codes -1 and -2 share one factor, and 0 or an unlisted code leaves the distances unscaled.
float distance_factor(int32_t c) {
  switch (c) {
    case 2: return 1.8f;
    case 3: return 3.0f;
    case 1: return 1.4f;
    case -1:
    case -2: return 0.875f;
    default: return 1.0f;
  }
}

// The low five flag bits choose the rotation range and 0x20 to 0x80 the distances, independently
// of each other. In each set the lowest bit present wins, because the tests are chained in
// ascending order.
Params _wazaSequenceCameraCalculateParams(const Bound& b, float yaw, int32_t c, uint32_t f) {
  Params p;
  float size_factor = 1.2f;
  switch (c) {
    case 2: size_factor = 1.3f; break;
    case 3: size_factor = 1.5f; break;
    case 1: size_factor = 1.25f; break;
    case -1:
    case -2: size_factor = 1.1f; break;
    default: break;
  }
  p.rotation_base = yaw;
  if (f & 0x1) {
    p.rotation_min = 0.0f;
    p.rotation_max = 0.5237035f;
  } else {
    // These two are the starting range; the branches below overwrite only the end that differs.
    // With 0x4 and c at 0 the minimum rises to 0.628 while the maximum stays 0.942.
    p.rotation_min = 0.31415927f;
    p.rotation_max = 0.9424779f;
    if (f & 0x2) {
      p.rotation_max = 0.62831855f;
    } else if (f & 0x4) {
      if (c <= 0) {
        p.rotation_min = 0.62831855f;
      } else {
        p.rotation_min = 0.31415927f;
        p.rotation_max = 0.62831855f;
      }
    } else if (f & 0x8) {
      if (c <= 0) {
        p.rotation_min = 0.9424779f;
        p.rotation_max = 1.2566371f;
      } else {
        p.rotation_min = 0.62831855f;
      }
    } else if (f & 0x10) {
      p.rotation_min = 1.2566371f;
      p.rotation_max = 1.5707964f;
    } else if (c <= 0) {
      p.rotation_max = 1.0995574f;
    }
  }
  float dmin = 20.0f, dmax = 60.0f, cap = 20.0f;
  if (f & 0x20) {
    dmin = 25.0f;
    dmax = 35.0f;
    cap = 8.0f;
  } else if (f & 0x40) {
    dmin = 35.0f;
    dmax = 50.0f;
    cap = 11.0f;
  } else if (f & 0x80) {
    dmin = 50.0f;
    dmax = 60.0f;
  }
  const float df = distance_factor(c);
  // The limits are scaled first and clamped after. With 0x20 and c at 3, 25 and 35 become 75 and
  // 105, then 48 and 60; with c at 0 they give 25 and 40. The minimum stays below the maximum for
  // each combination.
  p.distance_min = clampf(dmin * df, 20.0f, 48.0f);
  p.distance_max = clampf(dmax * df, 40.0f, 60.0f);
  const float* e = b.extent;
  // 0.57735026 is one over the square root of three, so a cube gives back its own extent: 10 on
  // each axis with factor 1.2 gives 12.
  p.size = float(sqrt(double(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]))) * 0.57735026f * size_factor;
  p.height = e[1] * size_factor;
  p.height_min = b.centre_start_y;
  p.height_max = b.centre_end_y;
  // A maximum that is also too low goes to 9, not 6, so the range keeps some width: 2 and 4 become
  // 6 and 9.
  if (p.height_min < 6.0f) {
    p.height_min = 6.0f;
    if (p.height_max < 6.0f) p.height_max = 9.0f;
  }
  // The cap is applied after the floor of 6 and can pull both ends down. With cap 8, heights 10
  // and 15 become 6.4 and 8; even this smallest cap leaves the minimum above 6.
  if (p.height_max > cap) {
    p.height_max = cap;
    if (p.height_min > cap) p.height_min = 0.8f * cap;
  }
  return p;
}

int32_t _wazaSequenceCameraSelectMotion(const Draws& d, uint32_t model_number, bool has_sequence, uint32_t sf,
                                        int32_t last) {
  // This model and the 0x1 sequence flag below are settled without a draw, so neither adds to what
  // a replay records.
  if (model_number == 314) return 4;
  static constexpr int32_t kOrder[4] = {3, 0, 1, 2};
  static constexpr uint32_t kFlag[4] = {0x8, 0x10, 0x20, 0x40};
  bool allowed[4] = {true, true, true, true};
  if (has_sequence) {
    if (sf & 0x1) return 5;
    int n = 0, only = 0;
    for (int k = 0; k < 4; ++k) {
      allowed[k] = (sf & kFlag[k]) != 0;
      if (allowed[k]) {
        ++n;
        only = kOrder[k];
      }
    }
    // A lone permitted motion is returned even when it equals the last one, again without a draw.
    // No permitted motion at all counts as all four.
    if (n == 1) return only;
    if (n == 0)
      for (bool& a : allowed) a = true;
  }
  int n = 0;
  for (bool a : allowed) n += a ? 1 : 0;
  const float interval = 1.0f / float(n);
  // A source that keeps answering in the last motion's interval with the last option last
  // in the order would never end; after many draws the first allowed option that is not the
  // last one is taken.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const float r = d.r();
    float limit = interval;
    // The limit grows past a refused option, so the last motion's share falls to the next allowed
    // one. With all four allowed, last at 3 and r at 0.1, option 3 is refused below 0.25 and
    // motion 0 is taken below 0.5. With last at 2, r at 0.9 matches nothing and a new draw
    // follows.
    for (int k = 0; k < 4; ++k) {
      if (!allowed[k]) continue;
      if (r < limit && kOrder[k] != last) return kOrder[k];
      limit += interval;
    }
  }
  for (int k = 0; k < 4; ++k)
    if (allowed[k] && kOrder[k] != last) return kOrder[k];
  return kOrder[0];
}

// The three flags name a fixed row and cost no draw. Otherwise weights must hold 8 floats for the
// short table or 13 for the long one.
int32_t pattern_row(const Draws& d, bool short_table, const float* weights, uint32_t f) {
  if (f & 0x20) return short_table ? 4 : 9;
  if (f & 0x40) return short_table ? 5 : 10;
  if (f & 0x80) return short_table ? 6 : 11;
  const int32_t rows = short_table ? 8 : 13;
  const float r = d.r();
  float sum = 0.0f;
  for (int32_t i = 0; i < rows; ++i) {
    sum += weights[i];
    // The weights are summed until they pass the draw: 0.5, 0.3, 0.2 with r at 0.6 stops at 0.8,
    // row 1. The strict comparison keeps a row of weight zero from being chosen here.
    if (sum > r) return i;
  }
  // Reached when the weights add up to no more than r; the even pick then costs a second draw.
  return int32_t(d.below(d.context, uint32_t(rows)));
}

int32_t _wazaSequenceCameraSelectDuration(const Draws& d, uint32_t mode, const float t[3], int32_t span) {
  if (mode == 0 || mode > 15) return span;
  static constexpr int32_t kTicks[3] = {12, 20, 45};
  int32_t choices[4];
  float limits[4];
  int n = 0;
  for (int k = 0; k < 3; ++k) {
    if ((mode & (1u << k)) == 0) continue;
    // Cutting a length to the span keeps the zoom inside its segment.
    choices[n] = kTicks[k] < span ? kTicks[k] : span;
    limits[n++] = t[k];
  }
  if (mode & 0x8) {
    choices[n] = span;
    limits[n++] = 2.0f;
  }
  if (n == 1) return choices[0];
  const float r = d.r();
  // Thresholds are cumulative limits, and the last choice takes whatever is left, its own limit
  // unread. Mode 0x5 with a span of 30 offers 12 and 30; with a first threshold of 0.3, r at 0.5
  // gives 30. A single choice has already returned without a draw.
  for (int k = 0; k + 1 < n; ++k)
    if (r < limits[k]) return choices[k];
  return choices[n - 1];
}

Band mix_band(uint32_t bits, bool first, Band previous) {
  switch (bits & 7) {
    // Zero means carry on with the band in use, which the opening key does not have yet, so it
    // gets the full range.
    case 0: return first ? Band{0.0f, 1.0f} : previous;
    case 1: return {0.0f, 0.2f};
    case 2: return {0.35f, 0.6f};
    case 3: return {0.0f, 0.6f};
    case 4:
    case 5: return {0.75f, 1.0f};
    case 6: return {0.35f, 1.0f};
    default: return {0.0f, 1.0f};
  }
}

float fov(const Params& p, float length, Band band, float r) {
  const float b = p.height > 0.75f * p.size ? p.height : 0.75f * p.size;
  constexpr float kDegrees = 57.29577951308232f;
  // The low angle is the one that b just fills at this length, and the high one shows four times
  // b. For b 20 and length 40 they are about 28 and 90 degrees, the latter cut to 85; a band
  // position of 0.1 then gives about 33.8.
  const float low = clampf(2.0f * kDegrees * atan2f(0.5f * b, length), 15.0f, 85.0f);
  const float high = clampf(2.0f * kDegrees * atan2f(2.0f * b, length), 15.0f, 85.0f);
  return low + (band.start + (band.end - band.start) * r) * (high - low);
}

Pattern read_pattern(const uint8_t* table, int32_t row) {
  // A row is 19 words of 4 bytes: the weight, then nine for each segment, starting at words 1 and
  // 10. They are copied out with memcpy, so the table needs no alignment.
  const uint8_t* r = table + 76 * size_t(row);
  auto word = [r](int k) {
    uint32_t v;
    memcpy(&v, r + 4 * k, 4);
    return v;
  };
  auto real = [r](int k) {
    float v;
    memcpy(&v, r + 4 * k, 4);
    return v;
  };
  Pattern p;
  p.weight = real(0);
  p.first_mix = word(7);
  for (int s = 0; s < 2; ++s) {
    const int b = 1 + 9 * s;
    Segment& g = p.segment[s];
    g.type = int32_t(word(b));
    g.mode = word(b + 1);
    for (int k = 0; k < 3; ++k) g.thresholds[k] = real(b + 2 + k);
    g.mix = word(b + 7);
    g.anchor = int32_t(word(b + 8));
  }
  return p;
}

namespace {

// Shifting as unsigned with a masked count keeps negative values and counts of 32 or more defined.
int32_t shifted(int32_t v, int32_t shift) { return int32_t(uint32_t(v) << (shift & 31)); }

}  // namespace

FovPlan _wazaSequenceCameraDoFOV(const Draws& d, const Params& p, const Lengths& l, int32_t motion,
                                 const vask::wzx::Motion& m, const Pattern& pattern, uint32_t f, int32_t shift) {
  FovPlan plan;
  const int32_t k0 = shifted(m.values[0], shift);
  Band band;
  if (motion >= 1 && motion <= 3) {
    band = mix_band(pattern.first_mix, true, band);
  } else {
    band = (f & 0x20) ? Band{0.0f, 0.2f} : (f & 0x80) ? Band{0.75f, 1.0f} : Band{0.35f, 0.6f};
  }
  float value = fov(p, l.near, band, d.r());
  // Both keys begin as a hold at the first frame, so the early return below already hands back a
  // complete plan.
  plan.key[0] = plan.key[1] = {value, value, k0, k0};
  plan.counter = k0;
  // Segments read values 0 to 2, hence the need for a count of at least three.
  if (motion < 1 || motion > 3 || m.count_a < 3) return plan;
  for (int s = 0; s < 2; ++s) {
    const Segment& g = pattern.segment[s];
    const int32_t from = m.values[s], to = m.values[s + 1];
    FovKey& key = plan.key[s];
    // A held segment makes no draw and leaves the band alone, so a later mix of 0 refers to the
    // last band really used.
    if (from == to || (g.type != 3 && g.type != 4)) {
      key = {value, value, shifted(from, shift), shifted(to, shift)};
      continue;
    }
    band = mix_band(g.mix, false, band);
    // This draw must come before the one inside the duration choice, to keep the recorded order.
    const float next = fov(p, s == 0 ? l.middle : l.far, band, d.r());
    const int32_t span = to - from;
    const int32_t length = _wazaSequenceCameraSelectDuration(d, g.mode, g.thresholds, span);
    // Anchor 2 puts the zoom at the segment's end: from 10 to 60 with length 20 it runs 40 to 60,
    // otherwise 10 to 30.
    const int32_t start = g.anchor == 2 ? to - length : from;
    key = {value, next, shifted(start, shift), shifted(start + length, shift)};
    value = next;
  }
  return plan;
}

float fov_at(const FovPlan& plan, int32_t c) {
  for (int k = 0; k < 2; ++k) {
    const FovKey& key = plan.key[k];
    // Between the two keys this returns the second key's start, which the plan sets equal to the
    // first key's end, so the view does not jump.
    if (c <= key.start_frame) return key.start;
    // Here c lies strictly between the two frames, so the divisor cannot be zero. A key from 30 to
    // 50 over frames 100 to 200 gives 40 at 150.
    if (c < key.end_frame)
      return key.start + (key.end - key.start) * float(c - key.start_frame) / float(key.end_frame - key.start_frame);
  }
  return plan.key[1].end;
}

int32_t motion_length(const vask::wzx::Motion& m, int32_t shift) {
  const int32_t a = m.count_a;
  // The second-to-last value is preferred and the last is used when that is zero: a count of 3
  // with 0, 40, 60 gives 40. An index of 16 or more is not read and counts as zero.
  int32_t l = a >= 2 && a - 2 < 16 ? m.values[a - 2] : 0;
  if (l == 0 && a >= 1 && a - 1 < 16) l = m.values[a - 1];
  return int32_t(uint32_t(l) << (shift & 31));
}

}  // namespace seq::camera
