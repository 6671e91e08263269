// The animation clock: the idle loop with its random blinks, one animation played once
// along a timeline (held, stepped and sought), and the user model posed into its vertex
// buffers whenever the shown frame changes.
#include <math.h>
#include <stdlib.h>

#include <algorithm>

#include "studio/log.h"
#include "view_layers.hpp"
#include "view_targets.hpp"
#include "viewer_impl.hpp"

namespace studio {
namespace {

// The blink walk handles at most this many frames per call, however long the gap.
constexpr int64_t kBlinkWalk = 300;

// The time since anim_start in frames at 30 a second: half a second gives 15.0. A paused view
// reads the time it was paused at, so the count stands still. The signed cast turns an anim_start
// later than now into a small negative count instead of a huge one.
double clock_frames(const Viewer::Impl& m) {
  if (m.freq == 0) return 0;
  const uint64_t now = m.paused ? m.paused_at : view_counter();
  const double secs = (double(int64_t(now - m.anim_start))) / double(m.freq);
  return 30.0 * secs;
}

// Whole frames only: a length of 40.7 gives 40. Without an idle it is 0, which advance_idle takes
// as nothing to play.
int idle_len(const VaskModel& model) {
  if (model.idle_animation < 0) return 0;
  return int(floorf(vask_model_animation_length(&model, model.idle_animation)));
}

// One canonical double in [0, 1) from two words of the generator, the first as the low part.
double draw(std::mt19937& rng) {
  // Two statements fix which word is drawn first; as two arguments of one call their order would
  // be open, and the same seed could give other blinks.
  const uint32_t a = rng();
  const uint32_t b = rng();
  return canonical_from(a, b);
}

// Runs the blink machine up to absolute frame a; the key shown, or -1.
float blink_key(Viewer::Impl& m, int64_t a) {
  // On the first call, or when the clock went back, the machine starts afresh at a with open eyes,
  // and the loop below has no frame to run. The generator keeps its state.
  if (m.blink_last < 0 || a < m.blink_last) {
    m.blink_last = a;
    m.blink_timer = 0;
    m.blinking = false;
  }
  const float len = vask_model_animation_length(&m.model, m.model.eye_texanim[2]);
  const double bl = std::max(1.0, double(len));
  int64_t from = m.blink_last + 1;
  // After a long gap only the last frames are walked: from frame 100 to 1000 the loop runs 701 to
  // 1000 and drops the rest.
  if (a - from + 1 > kBlinkWalk) from = a - kBlinkWalk + 1;
  for (int64_t f = from; f <= a; ++f) {
    if (!m.blinking) {
      m.blink_timer += 1;
      const int n = m.blink_timer;
      // The first nine counted frames draw nothing, which keeps blinks apart; from the tenth on
      // each open frame takes one draw.
      if (n >= 10) {
        const double u = draw(m.blink_rng);
        if (u < blink_chance(n)) {
          m.blink_start = f;
          m.blinking = true;
          m.blink_timer = 0;
        }
      }
    } else if (double(f - m.blink_start) * 0.5 >= bl) {
      m.blinking = false;
      // The next frame counts as one without a blink.
      m.blink_timer = 1;
      ++f;
    }
  }
  m.blink_last = a;
  // Blinks run at half the frame rate: 5 frames in, the key is 2.5, and a texture animation of
  // length 6 lasts 12 frames.
  return m.blinking ? float(double(a - m.blink_start) * 0.5) : -1.0f;
}

}  // namespace

// Where the target's idle stands now, for the callers that restart the clock or change mode. They
// must call it before they touch once or anim_start, which it reads. Out of a play, 50.6 elapsed
// frames with a phase of 10 and an idle of 40 give 60 mod 40 = 20.
double Viewer::Impl::target_phase_at(int tl) const {
  if (!has_target() || target->model.idle_animation < 0) return 0;
  const VaskModel& tm = target->model;
  const int tlen = std::max(1, int(floorf(vask_model_animation_length(&tm, tm.idle_animation))));
  if (once < 0) {
    const double elapsed = std::max(0.0, clock_frames(*this));
    return fmod(double(int64_t(elapsed)) + tgt_phase, double(tlen));
  }
  const AnimAt at = target_anim_at(moves, user_side(), &tm, tl, tgt_phase);
  // If the target shows something other than its idle at this frame, the idle later starts from 0.
  return at.anim >= 0 && at.anim == tm.idle_animation ? at.frame : 0.0;
}

// Picks the frame to show from the clock, the hold frame or the held position, then poses target
// and user and uploads the user's vertices. True means the picture changed; false means there is
// nothing new to draw, including while paused.
bool Viewer::advance_idle() {
  Impl* mp = impl_;
  if (!mp || mp->paused) return false;
  Impl& m = *mp;
  const VaskModel& model = m.model;
  const bool smooth = m.rate > 0;
  int anim = -1, whole = 0, timeline = 0;
  double t = 0, d = 0, pose_t = 0;
  // The timeline clock the target's idle follows: fractional in smooth mode.
  double clock = 0;
  float key = -1;
  if (m.once < 0) {
    if (!idle_ || !m.has_model || idle_len(model) <= 0) return false;
    const int L = std::max(1, idle_len(model));
    const double s = clock_frames(m);
    const double ft = fmod(s, double(L));
    timeline = int(floor(s));
    clock = smooth ? s : floor(s);
    t = smooth ? ft : 0;
    // A held idle frame leaves the blink key at -1, so random blinks can't change it. With a loop
    // of 40, hold frame 95 shows frame 15.
    if (hold_ >= 0) {
      timeline = hold_;
      clock = hold_;
      t = 0;
      whole = hold_ % L;
    } else {
      whole = int(floor(ft));
      // The blink machine gets the unwrapped frame count; the looped one would run backwards at
      // each wrap and restart it.
      if (model.eye_texanim[2] >= 0) key = blink_key(m, int64_t(floor(s)));
    }
    if (const char* debug = getenv("VASK_DEBUG_BLINK"); debug && model.eye_texanim[2] >= 0) key = float(atof(debug));
    anim = model.idle_animation;
    d = whole;
    pose_t = (!smooth || d > t) ? d : t;
  } else {
    m.blinking = false;
    const int D = std::max(1, timeline_frames(m.once));
    const int last = D - 1;
    if (hold_ >= 0) {
      // During walk_into_hold the walked frame stands in for the hold frame.
      timeline = std::min(hold_walk_ >= 0 ? hold_walk_ : hold_, last);
      t = 0;
    } else if (m.held) {
      timeline = m.once_at;
      t = 0;
    } else {
      const double cf = clock_frames(m);
      timeline = int(floor(cf));
      if (timeline >= D) {
        // The phase is read while once is still set, since target_phase_at would otherwise take
        // the idle branch. Clearing once before the call below also means that call can't end up
        // here again.
        m.tgt_phase = m.target_phase_at(last);
        m.once = -1;
        m.anim_last = -2;
        m.anim_start = view_counter();
        m.post(kViewPlayEnded);
        update_timer();
        if (idle_ && has_idle()) return advance_idle();
        show_standing();
        return true;
      }
      t = smooth ? std::min(double(last), cf) : 0;
      // Kept so that a later hold, step or stop starts from the frame last reached.
      m.once_at = timeline;
    }
    d = timeline;
    clock = timeline;
    const double tl_t = (!smooth || d > t) ? d : t;
    m.user_anim(m.once, timeline, anim, whole);
    // The fraction is added only while the played animation itself is shown, and stops at its last
    // frame: frame 12 at timeline 30.4 gives 12.4, or 12 if the animation has 13 frames.
    const double cap = std::max({double(whole), 0.0, double(animation_frames(m.once) - 1)});
    pose_t = anim == m.once ? std::min(double(whole) + (tl_t - d), cap) : double(whole);
  }
  const double tl_t = (!smooth || d > t) ? d : t;
  // The timeline is compared too, because the target and the effects can move on while the user's
  // pose stands still.
  if (whole == m.anim_frame && pose_t == m.anim_t && anim == m.anim_last && key == m.blink_shown && tl_t == m.anim_tl)
    return false;
  m.blink_shown = key;
  m.anim_tl = tl_t;
  m.box_frame = m.once < 0 ? -1 : timeline;
  if (m.once >= 0) {
    m.particle_clock(m.once, tl_t, std::max(timeline, 0), m.held || hold_ >= 0);
    if (timeline >= 0) m.cam_to(timeline);
    if (timeline >= 0) m.fx_models_at(timeline);
  } else if (anim >= 0) {
    m.particle_clock(anim, tl_t, whole, hold_ >= 0);
  }
  if (m.has_target()) {
    Impl::Inst& tg = *m.target;
    // Without an idle the target stands in its rest pose (and still plays its reaction).
    int ta = tg.model.idle_animation >= 0 ? tg.model.idle_animation : -1;
    float tf = 0;
    if (ta >= 0) {
      const int tlen = std::max(1, int(floorf(vask_model_animation_length(&tg.model, ta))));
      tf = float(fmod(m.tgt_phase + (clock < 0 ? d : clock), double(tlen)));
    }
    // While a move plays the target follows its part: idle through the lead-in, then the
    // reaction, then the idle again from where the reaction ends.
    if (m.once >= 0 && timeline >= 0) {
      const AnimAt at = target_anim_at(m.moves, m.user_side(), &tg.model, timeline, m.tgt_phase);
      ta = at.anim, tf = float(at.frame);
    }
    const float d0 = m.kTargetX - m.kUserX;
    // Nine numbers of rotation, then the offset: half a turn about the upright axis so that the
    // target faces the user, and d0 along z.
    float placement[12] = {-1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, d0};
    // A model that carries the target moves it by its joint (battle space into the view's).
    float carried[3];
    if (m.once >= 0 && timeline >= 0 && m.carry_offset(true, timeline, carried)) {
      // Battle space (x, y, z) is (-z, y, x) in the view: a carry of (2, 1, 3) shifts the target
      // by (-3, 1, 2).
      placement[9] -= carried[2];
      placement[10] += carried[1];
      placement[11] += carried[0];
    }
    m.inst_pose(tg, ta, tf, placement, true, -2, 0);
    logf(Level::Detail, "pose", "once %d tl %d | user anim %d frame %.2f | target anim %d frame %.2f", m.once, timeline,
         anim, pose_t, ta, double(tf));
  } else {
    logf(Level::Detail, "pose", "once %d tl %d | user anim %d frame %.2f", m.once, timeline, anim, pose_t);
  }
  m.anim_last = anim;
  m.anim_t = pose_t;
  m.anim_frame = whole;
  std::vector<VaskVertex*> out(m.posed.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = m.posed[i].data();
  if (!vask_model_pose_view(&model, anim, float(pose_t), m.has_billboards ? m.view : nullptr, out.data())) return false;
  vask_model_visibility(&model, anim, float(whole), m.shown.data());
  float M[12];
  if (m.once >= 0 && timeline >= 0 && m.carry_user_xf(timeline, M)) {
    // A model that carries the user moves its whole pose.
    for (std::vector<VaskVertex>& list : m.posed)
      for (VaskVertex& v : list) {
        // Copies, because the loop overwrites the vertex while it still needs the old values.
        // Normals are turned but take no offset.
        const float P[3] = {v.pos[0], v.pos[1], v.pos[2]}, N[3] = {v.nrm[0], v.nrm[1], v.nrm[2]};
        for (int r = 0; r < 3; ++r) {
          v.pos[r] = M[3 * r] * P[0] + M[3 * r + 1] * P[1] + M[3 * r + 2] * P[2] + M[9 + r];
          v.nrm[r] = M[3 * r] * N[0] + M[3 * r + 1] * N[1] + M[3 * r + 2] * N[2];
        }
      }
  }
  // A blink replaces the animation's own texture frames for as long as it lasts.
  if (key >= 0) m.apply_textures(model.eye_texanim[2], key);
  else m.apply_textures(anim, float(whole));
  // Comes after the carry, which changes the posed vertices in place.
  m.upload_posed();
  return true;
}

// Draws the model as stored, without an animation, by writing the meshes' own vertices straight
// into the buffers.
void Viewer::show_standing() {
  Impl* m = impl_;
  if (!m || m->model.mesh_count <= 0) return;
  for (Impl::Part& p : m->parts)
    m->write_buffer(p.vbuf, m->model.meshes[p.mesh].vertices, size_t(p.count) * sizeof(VaskVertex));
  vask_model_visibility(&m->model, -1, 0, m->shown.data());
  m->apply_textures(m->model.idle_animation, 0);
  // No frame advance_idle picks matches these values, so its next pose is not skipped as
  // unchanged.
  m->anim_frame = -1;
  m->anim_last = -2;
}

void Viewer::set_idle(bool on) {
  idle_ = on;
  Impl* m = impl_;
  if (m && m->once < 0) {
    m->tgt_phase = m->target_phase_at(0);
    m->anim_start = view_counter();
    // The pause point moves along with the start; left behind, it would make the paused clock
    // negative.
    if (m->paused) m->paused_at = m->anim_start;
    if (!on) show_standing();
  }
  if (m) frame_model();
  update_timer();
  if (m) {
    m->request_frame();
    if (m->cut) render();
  }
}

bool Viewer::play_once(int a) {
  Impl* m = impl_;
  if (!m || !m->has_model || a < 0 || a >= m->model.animation_count) return false;
  // An animation shorter than one frame is refused, and whatever was playing goes on.
  if (vask_model_animation_length(&m->model, a) < 1) return false;
  // The target's idle goes on where it stood; a hold frame of a screenshot starts it at 0.
  m->tgt_phase = hold_ < 0 ? m->target_phase_at(m->once_at) : 0.0;
  MoveSet& mv = m->moves;
  if (mv.seq.wzx != nullptr && a == mv.seq.anim) {
    logf(Level::Info, "viewer", "play: animation %d with the move's effects (move %d)", a, mv.seq.move);
    mv.seq.armed = true;
    ++m->plays;
    // Each play gets its own seed from its number, and replays within that play reuse it, so
    // seeking back shows the same shots.
    m->cam_seed = uint32_t(m->plays) * 0x9E3779B9u;
    m->fx_clear();
    // A new play of the move runs its effects from its first frame, wherever the last stood.
    m->particles_restart();
    mv.seq_begin(a, m->user_side(), m->target_side());
    m->particles_move_banks();
    m->box_frame = -1;
    // Nothing is stepped yet, so the camera starts over with the new seed.
    m->cam_frame = -1;
  } else {
    // Another animation must not run the loaded move's scripts; cam_follows also relies on this
    // flag.
    mv.seq.running = false;
    mv.aseq.running = false;
  }
  m->once = a;
  m->once_at = 0;
  m->held = false;
  m->anim_last = -2;
  m->freq = view_frequency();
  m->anim_start = view_counter();
  if (m->paused) m->paused_at = m->anim_start;
  update_timer();
  m->request_frame();
  return true;
}

void Viewer::stop_once() {
  Impl* m = impl_;
  if (!m || m->once < 0) return;
  // Must come before once is cleared, while the play's timeline can still say where the target
  // stands.
  m->tgt_phase = m->target_phase_at(m->once_at);
  m->once = -1;
  m->held = false;
  m->once_at = 0;
  m->anim_last = -2;
  m->anim_start = view_counter();
  if (m->paused) m->paused_at = m->anim_start;
  if (!idle_ || !has_idle()) show_standing();
  update_timer();
  m->request_frame();
  if (m->cut) render();
}

// Holds the play and moves it by delta frames. If the animation isn't playing yet, the first call
// only starts it and shows frame 0, whatever delta is.
void Viewer::step(int a, int delta) {
  Impl* m = impl_;
  if (!m) return;
  if (a != m->once || m->once < 0) {
    if (!play_once(a)) return;
    delta = 0;
  }
  m->held = true;
  const int n = timeline_frames(m->once);
  const int last = n >= 2 ? n - 1 : 0;
  // The position stops at both ends: in a timeline of 30 frames, 5 forward from 28 gives 29.
  m->once_at = std::clamp(m->once_at + delta, 0, last);
  update_timer();
  render();
}

// Unlike step, this goes to the given frame even when the call has to start the animation first.
void Viewer::seek(int a, int frame) {
  Impl* m = impl_;
  if (!m) return;
  if (a != m->once || m->once < 0) {
    if (!play_once(a)) return;
  }
  m->held = true;
  const int n = timeline_frames(m->once);
  const int last = n >= 2 ? n - 1 : 0;
  m->once_at = std::clamp(frame, 0, last);
  update_timer();
  render();
}

void Viewer::set_held(bool on) {
  Impl* m = impl_;
  if (!m || m->once < 0 || on == m->held) return;
  m->held = on;
  // Puts the start as far back as the held frame needs: at frame 45 it lies 1.5 seconds ago, so
  // the play goes on from 45 instead of jumping by the time it was held.
  if (!on) m->anim_start = view_counter() - uint64_t(double(m->once_at) / 30.0 * double(m->freq));
  update_timer();
  m->request_frame();
}

void Viewer::set_frame_animation(int a) {
  Impl* m = impl_;
  if (!m || a == m->frame_anim) return;
  m->frame_anim = a;
  frame_model();
  m->request_frame();
  if (m->cut) render();
}

void Viewer::set_play_tail(int a, int frames) {
  Impl* m = impl_;
  if (!m) return;
  m->tail_anim = a;
  m->tail = std::max(0, frames);
}

void Viewer::walk_into_hold(int frames) {
  Impl* m = impl_;
  if (!ok_ || !m || hold_ < 0 || m->once < 0) return;
  // Only a screen blur blends earlier frames; without one the hold frame stands alone.
  if (screen_blur(m->moves, hold_, m->once) <= 0) return;
  // Never walks to before frame 0: 4 frames into hold frame 10 draw 6, 7, 8 and 9, but into hold
  // frame 2 only 0 and 1.
  const int n = std::min(frames, hold_);
  for (int k = n; k >= 1; --k) {
    hold_walk_ = hold_ - k;
    render();
  }
  // The hold frame itself is left to the next render.
  hold_walk_ = hold_;
}

void Viewer::set_cut(bool on) {
  Impl* m = impl_;
  if (!m || !host_) return;
  if (on && !m->cut) {
    logf(Level::Info, "surface", "view %s", "cut (hidden, keeps its picture)");
    // A view that was already paused keeps its earlier pause time.
    if (!m->paused) {
      m->paused = true;
      m->paused_at = view_counter();
    }
    m->cut = true;
  } else if (!on && m->cut) {
    logf(Level::Info, "surface", "view %s", "shown again");
    m->cut = false;
    const uint64_t now = view_counter();
    if (m->paused) {
      // Moves the start by the length of the pause, so the animation goes on from the frame it
      // stopped at.
      m->anim_start += now - m->paused_at;
      m->paused = false;
    }
    // The unsigned difference is read as signed, so only a start later than now counts as ahead.
    if (m->freq != 0 && int64_t(m->anim_start - now) > 0)
      logf(Level::Warn, "viewer", "animation clock %.2f s ahead after the view was shown again",
           double(m->anim_start - now) / double(m->freq));
  }
}

}  // namespace studio
