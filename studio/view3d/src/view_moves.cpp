// Loading a move's scripts into the view and timing them: slots, schedules, the hit and
// how long each part and the whole preview run.
#include "view_moves.hpp"

#include <math.h>

#include <algorithm>

#include "studio/log.h"

namespace studio {

// Turns a move's scripts into a start tick for each entry and into the frames that playback reads.
// set_move_effect and set_move_after take the scripts over and give a first estimate of move_tail,
// the frames the preview runs past the user's animation. Once seq.armed is set, seq_begin
// schedules the parts in a chain and works the tail out again: the user's part gives the hit, the
// target's part starts two frames after it, and the after part two frames after the earlier half
// ends. Scripts count two ticks to a frame, so hits and runs are halved rounding up, lead-ins
// rounding toward zero.
const int32_t kBoxTimes[16] = {0, 16, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

bool att_later(int move) {
  static const int kMoves[] = {184, 201, 214, 248, 258, 353};
  for (int m : kMoves)
    if (m == move) return true;
  return false;
}

// A slot the model has is only clamped, so a negative one becomes 0. Among the slots it lacks, 12
// to 15 fall back to 1 and the others to 0: with 10 slots, 13 gives 1 and 11 gives 0.
int choose_slot(int s, int slot_count) {
  if (s < slot_count) return std::clamp(s, 0, 16);
  return s >= 12 && s <= 15 ? 1 : 0;
}

int anim_floor(const VaskModel* m, int a) {
  if (m == nullptr || a < 0 || a >= m->animation_count) return 0;
  const float n = floorf(vask_model_animation_length(m, a));
  // A damaged length must not steer the timing out of int range.
  return n > 0 && n < 1e6f ? int(n) : 0;
}

int anim_len1(const VaskModel* m, int a) { return std::max(anim_floor(m, a), 1); }

int run_frames(const VaskWzx* w, const int32_t* tp, int max_ticks) {
  if (w == nullptr) return 0;
  // A negative result counts as no ticks, and an odd tick takes a whole frame: 5 ticks are 3
  // frames.
  const int t = std::max(vask_wzx_run_ticks(w, tp, max_ticks), 0);
  return (t + 1) / 2;
}

// With free_script false the pointer is just dropped, for callers that have freed the script
// already or keep it in use. Either way the schedule empties and armed and running go back to
// false.
void reset_seq(MoveSeq& s, bool free_script) {
  if (free_script && s.wzx != nullptr) vask_wzx_free(s.wzx);
  s = MoveSeq{};
}

// The arrays are indexed by entry and share the header's count, so they must be sized before
// vask_wzx_schedule writes into start and order. An unreadable header leaves them all empty, and
// every new schedule puts the entries back to waiting.
void schedule_seq(MoveSeq& s, const int32_t* tp) {
  VaskWzxHeader h{};
  if (s.wzx == nullptr || !vask_wzx_header(s.wzx, &h)) h = VaskWzxHeader{};
  const size_t n = size_t(std::max(h.count, 0));
  s.start.assign(n, 0);
  s.order.assign(n, 0);
  s.state.assign(n, 0);
  s.handle.assign(n, 0);
  s.joint.assign(n, -1);
  if (n > 0) vask_wzx_schedule(s.wzx, tp, s.start.data(), s.order.data());
}

MoveSet::~MoveSet() { clear(); }

void MoveSet::clear() {
  reset_seq(seq, true);
  reset_seq(tseq, true);
  reset_seq(aseq, true);
  move_tail = 0;
  tshot = 0;
  box_on = user_hidden = box_hidden = false;
  move_banks.clear();
}

const VaskModel* MoveSet::side_model(const MoveSeq& s, const VaskModel* user, const VaskModel* tmodel) {
  return s.box ? tmodel : user;
}

// The box has no slot count to fall back on, so its header slot is only clamped. A missing user
// model counts as one with 0 slots, which leaves slot 1 for 12 to 15 and slot 0 for the rest.
int MoveSet::side_slot(const MoveSeq& s, const VaskModel* side) {
  VaskWzxHeader h{};
  if (s.wzx == nullptr || !vask_wzx_header(s.wzx, &h)) h = VaskWzxHeader{};
  if (side == nullptr && s.box) return std::clamp(h.slot, 0, 16);
  return choose_slot(h.slot, side != nullptr ? side->slot_count : 0);
}

const int32_t* MoveSet::side_points(const MoveSeq& s, const VaskModel* side, int slot) {
  if (side != nullptr) return side->slot_times[std::clamp(slot, 0, 16)];
  return s.box ? kBoxTimes : nullptr;
}

int MoveSet::half_lead(const MoveSeq& s, const VaskModel* user, const VaskModel* tmodel) {
  if (s.wzx == nullptr) return 0;
  const VaskModel* side = side_model(s, user, tmodel);
  return vask_wzx_lead_in(s.wzx, side_points(s, side, side_slot(s, side))) / 2;
}

// Walks s.order, so schedule_seq must have run first; on an empty schedule it returns false.
// hit_tick is written only when an entry is found.
bool MoveSet::half_end(const MoveSeq& s, int& hit_tick) {
  if (s.wzx == nullptr) return false;
  for (int32_t i : s.order) {
    if (i < 0 || size_t(i) >= s.start.size()) continue;
    VaskWzxEntry e{};
    if (!vask_wzx_entry(s.wzx, i, &e)) continue;
    if (e.type == 1 && e.value_kind == 0) {
      // The sum is made in 64 bits and clamped to 2^28 either way, so callers can add 1 and halve
      // it without overflow. A value of 10 on an entry starting at tick 31 gives tick 41, which is
      // frame 21.
      hit_tick = int(std::clamp<int64_t>(int64_t(e.value) + s.start[size_t(i)], -(1 << 28), 1 << 28));
      return true;
    }
  }
  return false;
}

int MoveSet::target_half_frames(const VaskModel* tmodel) const {
  if (tseq.wzx == nullptr) return 0;
  // A scratch sequence carries just the script and the side, so this also works before tseq has
  // been scheduled. It doesn't own the script and must not be reset with free_script set.
  MoveSeq side_of = MoveSeq{};
  side_of.wzx = tseq.wzx;
  side_of.box = true;
  const int slot = side_slot(side_of, tmodel);
  const int32_t* tp = side_points(side_of, tmodel, slot);
  const int frames = run_frames(tseq.wzx, tp, 1200);
  const int lead = vask_wzx_lead_in(tseq.wzx, tp) / 2;
  // The box has no reaction animation to wait for, so it gets at least 24 frames after the
  // lead-in.
  if (tmodel == nullptr) return std::max(frames, lead + 24);
  const int reaction = vask_model_slot_animation(tmodel, slot);
  if (reaction < 0) return frames;
  return std::max(frames, lead + anim_floor(tmodel, reaction) + 1);
}

int MoveSet::target_reaction(const VaskModel* tmodel, int* slot) const {
  if (tmodel == nullptr || tseq.wzx == nullptr) return -3;
  VaskWzxHeader h{};
  if (!vask_wzx_header(tseq.wzx, &h)) h = VaskWzxHeader{};
  // The raw header slot is reported before the range check, so the caller gets it with -2 as well;
  // with -3 it is left untouched. Unlike side_slot, no other slot is tried here.
  if (slot != nullptr) *slot = h.slot;
  if (h.slot < 0 || h.slot > 16 || h.slot >= tmodel->slot_count) return -2;
  return tmodel->slot_animation[h.slot];
}

// Needs seq scheduled. Without a half-end entry, or with one before tick 0, the hit falls at the
// end of the user's animation, at least frame 1.
int MoveSet::hit_frame(int anim, const VaskModel* user) const {
  int v = 0;
  if (half_end(seq, v) && v >= 0) return (v + 1) >> 1;
  return anim_len1(user, anim);
}

void MoveSet::set_move_effect(VaskWzx* wzx, VaskWzx* target, int move, int part, int anim, const VaskModel* user,
                              const VaskModel* tmodel) {
  if (seq.wzx != nullptr && seq.wzx != wzx) vask_wzx_free(seq.wzx);
  if (tseq.wzx != nullptr && tseq.wzx != target) vask_wzx_free(tseq.wzx);
  if (aseq.wzx != nullptr && aseq.wzx != wzx && aseq.wzx != target) vask_wzx_free(aseq.wzx);
  reset_seq(seq, false);
  reset_seq(tseq, false);
  reset_seq(aseq, false);
  move_banks.clear();
  box_hidden = false;
  seq.wzx = wzx;
  seq.move = move;
  seq.part = part;
  seq.anim = anim;
  move_tail = 0;
  box_on = user_hidden = false;
  // The user's script is scheduled here only when there is a target, because the hit is read from
  // that schedule. With a user script alone the tail stays 0 until seq_begin.
  if (wzx != nullptr && target != nullptr) {
    tseq.wzx = target;
    tseq.move = move;
    tseq.part = 2;
    tseq.box = true;
    tseq.anim = anim;
    seq.slot = side_slot(seq, user);
    schedule_seq(seq, side_points(seq, user, seq.slot));
    const int hit = hit_frame(anim, user);
    const int user_len = user != nullptr && anim >= 0 && anim < user->animation_count ? anim_len1(user, anim) : 1;
    tshot = hit;
    tseq.first_frame = hit + 2;
    box_on = true;
    // With the hit at 20, a target part of 40 frames and a user animation of 45, the tail is 40 +
    // 20 - 45 + 2 = 17.
    move_tail = std::max(0, target_half_frames(tmodel) + hit - user_len + 2);
  } else if (target != nullptr && target != wzx) {
    vask_wzx_free(target);
  }
}

void MoveSet::set_move_after(VaskWzx* after, const VaskModel* user, const VaskModel* tmodel) {
  if (aseq.wzx != nullptr && aseq.wzx != after) vask_wzx_free(aseq.wzx);
  reset_seq(aseq, false);
  if (after == nullptr) return;
  if (seq.wzx == nullptr || after == seq.wzx || after == tseq.wzx) {
    // A script that seq or tseq already holds stays theirs; any other is freed here, since
    // ownership was passed in.
    if (after != seq.wzx && after != tseq.wzx) vask_wzx_free(after);
    return;
  }
  aseq.wzx = after;
  aseq.move = seq.move;
  aseq.part = 3;
  aseq.anim = seq.anim;
  aseq.slot = side_slot(aseq, user);
  // The after part's estimated start: past the target's part if there is one, else two frames past
  // the user's animation (30 frames give 32), else 3.
  int begin = 3;
  if (tseq.wzx != nullptr) {
    begin = tseq.first_frame + target_half_frames(tmodel) + 2;
  } else if (user != nullptr && seq.anim >= 0 && seq.anim < user->animation_count && anim_floor(user, seq.anim) >= 1) {
    begin = anim_floor(user, seq.anim) + 2;
  }
  const int32_t* tp = side_points(aseq, user, aseq.slot);
  const int lead = vask_wzx_lead_in(after, tp) / 2;
  const int run = run_frames(after, tp, 600) + lead;
  const int own = (user != nullptr ? anim_floor(user, vask_model_slot_animation(user, aseq.slot)) : 0) + lead;
  const int user_len = user != nullptr ? anim_len1(user, seq.anim) : 1;
  move_tail = std::max(move_tail, begin + std::max(run, own) - user_len);
}

// next_bank runs on through the sequences of one move, and a bank they share keeps its first
// number. s.box must be set before the call, because it decides the side and with it the slot, the
// time points and the scale.
void MoveSet::seq_load(MoveSeq& s, int anim, int& next_bank, const VaskModel* user, const VaskModel* tmodel) {
  const VaskModel* side = side_model(s, user, tmodel);
  s.slot = side_slot(s, side);
  schedule_seq(s, side_points(s, side, s.slot));
  s.scale = vask_wzx_effect_scale(side != nullptr ? side->size_class : 0, s.move, s.part);
  for (size_t i = 0; i < s.start.size(); ++i) {
    const VaskParticleBank* b = vask_wzx_bank(s.wzx, int(i));
    if (b == nullptr || move_banks.count(b) != 0) continue;
    // Slot 0 stays the model's own bank; a bank past the last slot is left out and
    // its entries end unstarted.
    if (next_bank > 63) continue;
    move_banks[b] = next_bank++;
  }
  s.running = true;
  s.anim = anim;
}

void MoveSet::aseq_load(int anim, int& next_bank, int first, const VaskModel* user, const VaskModel* tmodel) {
  aseq.box = false;
  seq_load(aseq, anim, next_bank, user, tmodel);
  aseq.first_frame = first;
  int v = 0;
  int run = 0;
  const int32_t* tp = side_points(aseq, user, aseq.slot);
  const int lead = vask_wzx_lead_in(aseq.wzx, tp) / 2;
  if (half_end(aseq, v)) {
    run = (v + 1) / 2;
  } else {
    run = run_frames(aseq.wzx, tp, 600) + lead;
  }
  const int own = (user != nullptr ? anim_floor(user, vask_model_slot_animation(user, aseq.slot)) : 0) + lead;
  // From here first is a tail, no longer a start frame, so aseq.first_frame has to be stored
  // before this. A start at 60 with a run of 40 and a user animation of 45 gives 55.
  first += std::max(run, own) - anim_len1(user, anim);
  move_tail = std::max(move_tail, first);
  logf(Level::Detail, "move", "move %d part 3 after the earlier half: %zu entries, from frame %d", aseq.move,
       aseq.start.size(), aseq.first_frame);
}

// Arming lasts for one call. A call that finds nothing armed still stops all three sequences and
// clears the tail.
bool MoveSet::seq_begin(int anim, const VaskModel* user, const VaskModel* tmodel) {
  box_on = user_hidden = false;
  seq.running = tseq.running = aseq.running = false;
  box_hidden = false;
  move_tail = 0;
  if (seq.wzx == nullptr || !seq.armed) return false;
  seq.armed = false;
  move_banks.clear();
  int next = 1;
  seq_load(seq, anim, next, user, tmodel);
  seq.first_frame = user_delay;
  const int lead = half_lead(seq, user, tmodel);
  logf(Level::Detail, "move", "move %d part %d: %zu entries, %d banks, animation %d, slot %d, lead-in %d frames",
       seq.move, seq.part, seq.start.size(), int(move_banks.size()), anim, seq.slot, lead);
  const int user_len = anim_len1(user, anim);
  if (tseq.wzx != nullptr) {
    tseq.box = true;
    seq_load(tseq, anim, next, user, tmodel);
    int hit = hit_frame(anim, user);
    // For these moves the hit can't come before the user's whole script has run.
    if (att_later(seq.move)) hit = std::max(hit, run_frames(seq.wzx, side_points(seq, user, seq.slot), 600));
    tshot = hit;
    box_on = true;
    tseq.first_frame = hit + 2;
    const int half = target_half_frames(tmodel);
    move_tail = std::max(0, tseq.first_frame + half - user_len);
    if (aseq.wzx != nullptr) {
      int end = half;
      int v = 0;
      if (half_end(tseq, v)) {
        const VaskModel* side = side_model(tseq, user, tmodel);
        // A half-end entry in the target's script replaces the reaction-based length, but the
        // script's own run still counts.
        end = std::max((v + 1) / 2, run_frames(tseq.wzx, side_points(tseq, side, tseq.slot), 1200));
      }
      aseq_load(anim, next, tseq.first_frame + end + 2, user, tmodel);
    }
  } else {
    int v = 0;
    int c = 0;
    if (!half_end(seq, v)) {
      c = lead + run_frames(seq.wzx, side_points(seq, user, seq.slot), 600);
    } else {
      c = v >= 0 ? (v + 1) >> 1 : user_len;
    }
    // The user's part starts user_delay frames in, so its end moves by as much. A hit tick of 41
    // with a delay of 1 ends at 22; the after part then starts at 24, and an 18-frame animation
    // leaves a tail of 4.
    c += user_delay;
    move_tail = std::max(0, c - user_len);
    if (aseq.wzx != nullptr) aseq_load(anim, next, c + 2, user, tmodel);
  }
  move_tail = std::max(move_tail, user_delay + lead);
  return true;
}

int MoveSet::timeline_extra(int anim, const VaskModel* user, const VaskModel* tmodel) const {
  // Other animations get no extra frames. The lead-in is worked out afresh, so the answer holds
  // before seq_begin too.
  if (seq.wzx == nullptr || anim != seq.anim) return 0;
  const VaskModel* side = side_model(seq, user, tmodel);
  const int c = vask_wzx_lead_in(seq.wzx, side_points(seq, side, side_slot(seq, side)));
  return std::max(move_tail, c / 2);
}

}  // namespace studio
