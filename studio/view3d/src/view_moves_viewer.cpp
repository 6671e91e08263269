// The view's operations that load a move's scripts; the timing itself is in view_moves.
#include "studio/log.h"
#include "viewer_impl.hpp"

namespace studio {

void Viewer::set_move_effect(VaskWzx* wzx, VaskWzx* target, int move, int part, int animation) {
  Impl* m = impl_;
  if (!m) {
    if (wzx) vask_wzx_free(wzx);
    if (target && target != wzx) vask_wzx_free(target);
    return;
  }
  m->moves.user_delay = m->kUserDelay;
  m->moves.set_move_effect(wzx, target, move, part, animation, m->user_side(), m->target_side());
  m->fx_clear();
  m->particles_model();
  m->box_frame = -1;
  m->cam_frame = -1;
  frame_model();
}

void Viewer::set_move_after(VaskWzx* after) {
  Impl* m = impl_;
  if (!m) {
    if (after) vask_wzx_free(after);
    return;
  }
  // Another after part's particles must not run on under the new one.
  const bool restart = m->ps != nullptr && m->moves.aseq.wzx != nullptr && m->moves.aseq.wzx != after;
  m->moves.set_move_after(after, m->user_side(), m->target_side());
  if (restart) m->particles_model();
  // A new script may sit where the old one's pictures were keyed.
  m->bolt_tex.clear();
  m->billboard_now.clear();
  m->billboard_inst.clear();
  m->leaves_now.clear();
  m->leaf_inst.clear();
  m->warps_now.clear();
  m->warp_pics.clear();
}

int Viewer::target_reaction(int* slot) const {
  const Impl* m = impl_;
  if (!m) return -3;
  return m->moves.target_reaction(m->target_side(), slot);
}

}  // namespace studio
