// The move camera's choices for a built shot: the parameters from the owner's bound and
// size class, the camera motion, the pattern row, the durations of the field-of-view keys,
// the fields of view of a framing band, and the motion length. Every random draw comes from
// the given source, so that the camera draws exactly as many numbers as the console did and
// tests can script them; placing and moving the camera is the caller's.
#pragma once

#include <stdint.h>

#include "vask/wzx_owner.hpp"

namespace seq::camera {

// KXrandf and _fadeEffectGetRandom, or a script.
struct Draws {
  float (*randf)(void* context) = nullptr;
  uint32_t (*below)(void* context, uint32_t n) = nullptr;
  void* context = nullptr;
  float r() const { return randf(context); }
};

// The engine's draws: KXrandf and _fadeEffectGetRandom.
Draws engine_draws();

struct Params {
  float size = 0, height = 0;
  float rotation_min = 0, rotation_max = 0, rotation_base = 0;
  float height_min = 0, height_max = 0;
  float distance_min = 0, distance_max = 0;
};

// The owner's bound: its extent and the heights of its start and end centres.
struct Bound {
  float extent[3] = {};
  float centre_start_y = 0, centre_end_y = 0;
};

float distance_factor(int32_t size_class);
Params _wazaSequenceCameraCalculateParams(const Bound& b, float yaw, int32_t size_class, uint32_t shot_flags);

// The motion 0 to 5: model 314 takes 4, a sequence with flag 0x1 takes 5, one option flag
// (0x8 motion 3, 0x10 motion 0, 0x20 motion 1, 0x40 motion 2) takes its motion, otherwise a
// draw among the options that avoids `last`. `has_sequence` false: all four are options.
int32_t _wazaSequenceCameraSelectMotion(const Draws& d, uint32_t model_number, bool has_sequence,
                                        uint32_t sequence_flags, int32_t last);

// A pattern row of a table of `rows` rows (8 short, 13 long) with their weights.
int32_t pattern_row(const Draws& d, bool short_table, const float* weights, uint32_t shot_flags);

// The duration of a field-of-view key: mode bits 12 ticks (t0), 20 (t1), 45 (t2), the span.
int32_t _wazaSequenceCameraSelectDuration(const Draws& d, uint32_t mode, const float thresholds[3], int32_t span);

// The field-of-view band of mix bits (0 with `first`: the whole range; 0 otherwise: the
// band before, passed in `previous`).
struct Band {
  float start = 0, end = 1;
};
Band mix_band(uint32_t bits, bool first, Band previous);
// A field of view in degrees for a camera-to-target length from a band and a draw.
float fov(const Params& p, float length, Band band, float r);

// A camera pattern row (19 words of game data): the weight, the first field of view's mix
// bits, and two segments (key times 0 to 1 and 1 to 2).
struct Segment {
  int32_t type = 0;  // 3 or 4: the field of view moves in this segment
  uint32_t mode = 0;  // duration mode
  float thresholds[3] = {};
  uint32_t mix = 0;
  int32_t anchor = 0;  // 2: the move ends at the segment's end
};
struct Pattern {
  float weight = 0;
  uint32_t first_mix = 0;
  Segment segment[2];
};
// Reads row `row` of a table of 76-byte rows in native order.
Pattern read_pattern(const uint8_t* table, int32_t row);

struct FovKey {
  float start = 0, end = 0;
  int32_t start_frame = 0, end_frame = 0;
};
struct FovPlan {
  FovKey key[2];
  int32_t counter = 0;  // ticks
};
// The camera-to-target lengths at the start, middle and end of the motion.
struct Lengths {
  float near = 0, middle = 0, far = 0;
};

// The field-of-view keys of a shot: for motions 1 to 3 from the pattern (one draw for the
// first value, then per moving segment one for its value and one for its duration when its
// mode has a choice), for motions 0, 4 and 5 one value from the shot flags' band.
FovPlan _wazaSequenceCameraDoFOV(const Draws& d, const Params& p, const Lengths& l, int32_t motion,
                                 const vask::wzx::Motion& m, const Pattern& pattern, uint32_t shot_flags,
                                 int32_t shift);
// The field of view at a counter: key 0's start value until it starts, its interpolation,
// key 1's start value until it starts, its interpolation, then key 1's end value.
float fov_at(const FovPlan& plan, int32_t counter);

// The motion length in ticks: key time countA - 2, or countA - 1 when that is 0 (an index
// before the record reads 0), shifted left by `shift`.
int32_t motion_length(const vask::wzx::Motion& m, int32_t shift);

}  // namespace seq::camera
