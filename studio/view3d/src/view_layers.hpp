// The looks of a move that a frame works out again from its frame number alone: the fades
// of the screen, the background, the user's model and the target, the user's after-images
// and the screen blur. Plain inputs (the move's sequences and the clock), no device, so
// that the tests and the fuzz target step them forward and back without a GPU.
#pragma once

#include <stdint.h>

#include <vector>

#include "view_moves.hpp"

namespace studio {

// The fades of one frame: 0 the screen, 1 the background and arena, 2 the user's model;
// the target or its box apart.
struct FadesNow {
  uint8_t fade[3][4] = {};
  bool fade_on[3] = {};
  uint8_t box_fade[4] = {};
  bool box_fade_on = false;
};
// One fade record of a frame: `key` orders the records of a layer (the later start wins),
// `ticks` is how far it has run; `latest` holds each layer's latest key, -1 at first.
void apply_fade(const VaskWzxFade& f, bool box_side, int64_t key, int64_t ticks, bool suppressed, int64_t (&latest)[4],
                FadesNow& out);
void fades_at(const MoveSet& mv, int box_frame, int once, FadesNow& out);

// One after-image: the animation time it is posed at and its alpha.
struct GhostAt {
  float time = 0, alpha = 0;
};
// At most this many after-images are drawn.
constexpr size_t kMaxGhosts = 64;
// The after-images at frame f with the animation clock at `now` frames, the first
// kMaxGhosts of them.
void after_images(const MoveSet& mv, int f, int once, double now, std::vector<GhostAt>& out);

// The screen-blur amount at timeline frame f, 0..1.
float screen_blur(const MoveSet& mv, int f, int once);

// A key-framed value walked for `frames` frames (two ticks each) from its start; false
// once its keys have run out.
bool walk_value_keys(const VaskWzxValueKey* key, int count, int64_t frames, float& value);

// The environment map playing at timeline frame f: the user's script's latest-starting
// record whose keys still run (none once the target's part has taken over the screen).
struct EnvNow {
  bool on = false;
  VaskWzxEnvMap em{};
  float value = 0;
};
void env_at(const MoveSet& mv, int f, int once, bool user_loaded, EnvNow& out);
// The flags of the stage the map adds: the coordinate source by the record's mode (1
// reflection for 0, 5 for 1, 6 otherwise) on the ext channel, modulating for type 0 and
// blending by the stage's factor otherwise.
uint32_t env_stage_flags(int mode, int type);

// Which pass the user's model and the target draw in at frame f: a sequence whose script's
// header asks for it (flag 0x2) puts its owner over everything, the user's only until the
// target's shot.
struct Overlays {
  bool user = false, target = false;
};
Overlays overlays_at(const MoveSet& mv, int f, int once);

// The leaves of one frame share a pool; an entry gets at most 32 of what is left.
constexpr int kLeafPool = 54;
constexpr int kLeavesPerEntry = 32;
int leaf_share(int asked, int& pool_left);

// One face of the box that stands in for a missing target: its outward normal and shade,
// in drawing order (top first).
struct BoxFace {
  float normal[3];
  float shade;
};
extern const BoxFace kBoxFaces[6];
// A face's colour under the hit's flash and the box's own fade (null: none), RGBA bytes.
void box_face_colour(float shade, float flash, const uint8_t* box_fade, uint8_t out[4]);

}  // namespace studio
