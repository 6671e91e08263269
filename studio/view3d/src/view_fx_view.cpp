// A playing move's effect models in the view: made when their script entry comes due, posed
// for each timeline frame (clock, placement, their own root undone) into their instances'
// vertex buffers, and the carry queries that let a model move the creature it carries.
#include <math.h>
#include <string.h>

#include <algorithm>

#include "studio/log.h"
#include "viewer_impl.hpp"

namespace studio {

namespace {

const FxEnv& fx_env() {
  // Read once per process, so that a play can't change its switches half-way.
  static const FxEnv env = fx_env_from_process();
  return env;
}

}  // namespace

// The three lists run in parallel, index i meaning the same model in each, and fx_sources points
// into models that fx_insts owns. They have to be emptied together.
void Viewer::Impl::fx_clear() {
  fx_models.clear();
  fx_insts.clear();
  fx_sources.clear();
}

// Makes the model of one due entry. State 2 marks an entry that couldn't be read and state 1 one
// that was made; a null script or an index out of range changes nothing.
void Viewer::Impl::seq_model(MoveSeq& s, int i, int f) {
  if (s.wzx == nullptr || i < 0 || size_t(i) >= s.state.size()) return;
  VaskWzxEntry e{};
  auto inst = std::make_unique<Inst>();
  if (!vask_wzx_entry(s.wzx, i, &e) || !vask_wzx_model(s.wzx, i, &inst->model)) {
    s.state[size_t(i)] = 2;
    return;
  }
  inst_build(*inst);
  const VaskModel* owner = s.box ? target_side() : user_side();
  FxModel fm;
  // Whether this is the user's own sequence is told by address, so s must be the member of moves
  // itself; a copy would get the lag of another sequence.
  fx_model_setup(s, e, inst->model, owner, f, fx_env(), kUserX, kTargetX, kUserDelay, &s == &moves.seq, fm);
  s.state[size_t(i)] = 1;
  fx_models.push_back(fm);
  // The pointer goes to the model inside a heap-allocated Inst. Moving the unique_ptr, or growing
  // the list, leaves that Inst where it is, so the pointer stays good until fx_clear.
  fx_sources.push_back(&inst->model);
  fx_insts.push_back(std::move(inst));
}

void Viewer::Impl::move_entries(int anim, int f) {
  std::vector<int> due;
  for (MoveSeq* s : {&moves.seq, &moves.tseq, &moves.aseq}) {
    due_entries(*s, anim, f, due);
    for (int i : due) {
      VaskWzxEntry e{};
      if (!vask_wzx_entry(s->wzx, i, &e)) {
        s->state[size_t(i)] = 2;
        continue;
      }
      if (e.type == 2) {
        seq_model(*s, i, f);
      } else if (e.type == 6) {
        bool& hidden = s->box ? moves.box_hidden : moves.user_hidden;
        // Control 2 hides the side and 3 shows it again; any other value leaves the flag as it
        // was, and the entry still counts as done.
        if (e.control == 2) hidden = true;
        if (e.control == 3) hidden = false;
        s->state[size_t(i)] = 1;
      } else if (e.type == 3) {
        seq_particle(*s, i, anim, float(f));
      } else {
        s->state[size_t(i)] = 2;
      }
    }
  }
}

// A view over the lists, not a copy. Adding or clearing models can move the storage, so it is
// built afresh for each query.
FxList Viewer::Impl::fx_list() const { return FxList{fx_models.data(), fx_sources.data(), fx_models.size()}; }

bool Viewer::Impl::carry_offset(bool box, int f, float d[3]) const {
  // A once of zero or more means that an animation is playing once; below zero no model carries
  // anything.
  return studio::carry_offset(fx_list(), once >= 0, box, f, d);
}

bool Viewer::Impl::carry_user_xf(int f, float M[12]) const { return studio::carry_user_xf(fx_list(), once >= 0, f, M); }

// The result keeps pointers to the caller's d and M, so both must live as long as it does. They
// are set only when a carrier moves that side.
Sides Viewer::Impl::sides_at(int f, float d[3], float M[12]) const {
  Sides s;
  s.user = user_side();
  s.target = target_side();
  s.user_x = kUserX;
  s.target_x = kTargetX;
  s.phase = tgt_phase;
  if (carry_offset(true, f, d)) s.carry_d = d;
  if (carry_user_xf(f, M)) s.carry_m = M;
  return s;
}

void Viewer::Impl::fx_place(FxModel& fm, int f, float pos[3], float rot[3], float scl[3]) {
  float jp[3] = {}, jr[3] = {}, js[3] = {1, 1, 1};
  bool have = false;
  if (fm.sel != 0 && fm.joint != -1) {
    // A model that follows once keeps the first placement it found, so later moves of the joint no
    // longer shift it.
    if (fm.once && fm.snapped) {
      memcpy(jp, fm.snap_p, sizeof jp), memcpy(jr, fm.snap_r, sizeof jr), memcpy(js, fm.snap_s, sizeof js);
      have = true;
    } else {
      float d[3], M[12];
      // A frame before the model's start is looked up at the start, so a snapshot is never taken
      // from a time before the model was made.
      const int at = std::max(f, fm.start);
      const Sides sides = sides_at(at, d, M);
      Placement p;
      if (owner_joint(moves, sides, fm.box, fm.joint, at, fx_js, p)) {
        memcpy(jp, p.p, sizeof jp), memcpy(jr, p.r, sizeof jr), memcpy(js, p.s, sizeof js);
        have = true;
        // The snapshot is taken only after a lookup that worked; a failed one is tried again at
        // the next frame, with the model at its base offsets until then.
        if (fm.once) {
          memcpy(fm.snap_p, jp, sizeof jp), memcpy(fm.snap_r, jr, sizeof jr), memcpy(fm.snap_s, js, sizeof js);
          fm.snapped = true;
        }
      }
    }
  }
  if (have) {
    fx_follow(fm, jp, jr, js, pos, rot, scl);
  } else {
    for (int k = 0; k < 3; ++k) pos[k] = fm.off_pos[k], rot[k] = fm.off_rot[k], scl[k] = fm.off_scl[k];
  }
}

void Viewer::Impl::fx_models_at(int f) {
  const bool keep_root = fx_env().keep_root;
  for (size_t i = 0; i < fx_models.size(); ++i) {
    FxModel& fm = fx_models[i];
    Inst& in = *fx_insts[i];
    const FxClock c = fx_clock(fx_timing(fm), f);
    fm.done = c.done;
    // A finished model keeps its place in the lists and its last pose, and done is worked out anew
    // for each frame, so going back in time can bring it back.
    if (c.done) continue;
    float pos[3], rot[3], scl[3];
    fx_place(fm, f, pos, rot, scl);
    float X[12];
    fx_model_matrix(pos, rot, scl, kUserX, X);
    if (fm.sel != 0 && fm.joint != -1 && in.model.joint_count > 0) {
      std::vector<float> world(size_t(in.model.joint_count) * 12), js(size_t(in.model.joint_count) * 3);
      float inv[12];
      // The frame is the one the instance is posed with below. Undoing the root of another frame
      // would leave part of its motion in the picture.
      if (vask_model_joint_world(&in.model, fm.anim, float(c.anim_frame), world.data(), js.data()) &&
          root_inverse(fm, world.data(), keep_root, inv)) {
        float Y[12];
        for (int r = 0; r < 3; ++r) {
          for (int q = 0; q < 4; ++q) {
            // Y is X times the inverse, both with an implied last row of 0, 0, 0, 1. That row is
            // why X's translation enters only column 3. A separate array is needed because X is
            // read throughout.
            float v = q == 3 ? X[4 * r + 3] : 0.0f;
            for (int k = 0; k < 3; ++k) v += X[4 * r + k] * inv[4 * k + q];
            Y[4 * r + q] = v;
          }
        }
        memcpy(X, Y, sizeof X);
      }
    }
    // The instance's poser takes the 3x3 by rows, then the translation.
    float M[12];
    for (int r = 0; r < 3; ++r) {
      for (int q = 0; q < 3; ++q) M[3 * r + q] = X[4 * r + q];
      M[9 + r] = X[4 * r + 3];
    }
    // Without a texture animation of its own, the model's textures follow its main animation,
    // number and frame alike.
    const int ta = fm.tex_anim >= 0 ? fm.tex_anim : fm.anim;
    const float tf = fm.tex_anim >= 0 ? float(c.tex_frame) : float(c.anim_frame);
    inst_pose(in, fm.anim, float(c.anim_frame), M, true, ta, tf);
  }
}

}  // namespace studio
