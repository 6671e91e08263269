// An effect model of a playing move, apart from its GPU instance: how its script entry sets
// it up (its side, clock, follow mode and base placement), how a followed joint's placement
// is taken over, how its own root joint is undone and how its battle placement becomes the
// view's model matrix. Plain inputs, so that the tests and the fuzz target reach it without
// a device; the view keeps one of these beside each instance it draws.
#pragma once

#include <stdint.h>

#include "view_moves.hpp"
#include "view_targets.hpp"

namespace studio {

struct FxModel {
  bool box = false;  // the target's side
  int start = 0;  // the frame it was made at
  int anim = -1, len = 0;
  int sel = 0;  // follow mode 1..7, 0 none
  int joint = -1;  // the owner's joint code it follows, -1 none
  bool world = false, once = false, done = false, snapped = false, overlay = false;
  bool carry = false, held = false;
  int carry_joint = -1, carry_sel = 0;
  int tex_anim = -1, tex_len = 0;
  int key = 0;
  int rate = 1, lag = 0;
  int stop = INT32_MAX;
  float off_pos[3] = {}, off_rot[3] = {}, off_scl[3] = {1, 1, 1};
  float snap_p[3] = {}, snap_r[3] = {}, snap_s[3] = {1, 1, 1};
};

// The switches a view reads once from its environment.
struct FxEnv {
  bool no_half_end = false;  // VASK_NO_HALF_END
  int flag4_rate = 1;  // VASK_FLAG4_RATE
  bool keep_root = false;  // VASK_KEEP_FX_ROOT
};
FxEnv fx_env_from_process();

// Which parts of a joint's placement a follow (or carry) mode takes.
bool mode_has_position(int mode);
bool mode_has_rotation(int mode);
bool mode_has_scale(int mode);

// Sets up the model of entry `e` of sequence `s`, made at frame f. `fxm` is the model read
// from the script, `owner` the side's model (null: the box or no user model), `user_seq`
// whether s is the user's own sequence.
void fx_model_setup(const MoveSeq& s, const VaskWzxEntry& e, const VaskModel& fxm, const VaskModel* owner, int f,
                    const FxEnv& env, float user_x, float target_x, int user_delay, bool user_seq, FxModel& out);
// The model's own clock (visibility and frames) at frame f.
FxTiming fx_timing(const FxModel& fm);
// Takes the parts of a joint placement that the model's mode asks for over its base.
void fx_follow(const FxModel& fm, const float jp[3], const float jr[3], const float js[3], float pos[3], float rot[3],
               float scl[3]);
// Turns v by Euler angles r (about X, then Y, then Z).
void euler_turn(const float r[3], const float v[3], float out[3]);
// The view's model matrix (3x4 by rows) of a battle placement, for a user standing at user_x.
void fx_model_matrix(const float pos[3], const float rot[3], const float scl[3], float user_x, float out[12]);
// The inverse of a following model's root joint matrix J (3x4 by rows) in the same layout;
// false when the root stays (not following, kept by the switch, or a singular block).
bool root_inverse(const FxModel& fm, const float J[12], bool keep_root, float inv[12]);

}  // namespace studio

namespace studio {

// The effect models of a play in order of making, each with the model it draws (null when
// it has none); the carry queries walk them to find the one that carries a side.
struct FxList {
  const FxModel* fms = nullptr;
  const VaskModel* const* models = nullptr;
  size_t count = 0;
};
// The frame at which carrier fm shows its carried joint at f; false before it starts or
// after its animation ends (unless it keeps its last frame).
bool carry_frame(const FxModel& fm, int f, float& frame);
// The offset by which a carrying model moves the target (box) or the user at f; false while
// nothing plays once or no model carries that side.
bool carry_offset(const FxList& list, bool playing, bool box, int f, float d[3]);
// The transform (3x3 by rows, then the translation) by which a carrying model moves the
// user's model at f; the identity and false when none does.
bool carry_user_xf(const FxList& list, bool playing, int f, float M[12]);

}  // namespace studio

namespace studio {

// How many frames earlier an effect model's joints are looked up for the particles on them:
// the value of VASK_FXJOINT_SHIFT when it is set (a non-number counts as 0), else 2 on the
// target's side and 0 on the user's.
int fx_joint_shift(const FxModel& fm, const char* env_value);
// The model frame at which its joints are looked up at f.
int fx_joint_frame(const FxModel& fm, int f, int shift);
// A joint of an effect model in battle space at f, over the model's base placement at f
// (pos, rot, scl); false when it has no such joint or its joints can't be worked out.
bool fx_joint(const FxModel& fm, const VaskModel& model, int joint, int f, int shift, bool keep_root,
              const float pos[3], const float rot[3], const float scl[3], Placement& out);

}  // namespace studio
