// A move's effect scripts as the 3D view times them: the user's part, the target's part and
// the part after the earlier half, each scheduled into start ticks over its owner's time
// points, and the frames the rest of the view reads (the hit, each part's first frame and
// how long the preview runs on). Everything here takes plain inputs (scripts and models,
// no device), so that the tests and the fuzz target reach the timing without a GPU.
#pragma once

#include <stdint.h>

#include <map>
#include <vector>

#include "vask_core.h"

namespace studio {

// One loaded script and its playing state. Ticks: two to a frame.
struct MoveSeq {
  VaskWzx* wzx = nullptr;  // owned by the MoveSet that holds it
  int move = 0;
  int part = 1;
  int anim = -1;
  int slot = 0;
  float scale = 1;
  std::vector<int32_t> start, order;
  std::vector<int> state;  // 0 waiting, 1 started, 2 ended without a visible start
  std::vector<int> handle, joint;
  bool armed = false, running = false, box = false;
  int first_frame = 0;
};

// The time points of a box that stands in for a missing target.
extern const int32_t kBoxTimes[16];
// Moves whose hit waits for the user's whole script.
bool att_later(int move);
// The slot a script's header slot times on, for a model of `slot_count` slots.
int choose_slot(int header_slot, int slot_count);
// An animation's length in whole frames; 0 when the model has no such animation.
int anim_floor(const VaskModel* m, int anim);
// The same, at least 1 (1 without a model or such an animation).
int anim_len1(const VaskModel* m, int anim);
// A run of ticks as frames: (ticks + 1) / 2.
int run_frames(const VaskWzx* w, const int32_t* tp, int max_ticks);

// The three sequences of a move and the frames they give. `user` is the user's model (null
// when none is loaded) and `target` the target model with meshes (null: the box).
struct MoveSet {
  MoveSeq seq, tseq, aseq;
  int move_tail = 0;
  int tshot = 0;
  bool box_on = false, user_hidden = false, box_hidden = false;
  std::map<const VaskParticleBank*, int> move_banks;
  int user_delay = 1;

  MoveSet() = default;
  ~MoveSet();
  MoveSet(const MoveSet&) = delete;
  MoveSet& operator=(const MoveSet&) = delete;

  // Takes both scripts; the target's is dropped without the user's.
  void set_move_effect(VaskWzx* wzx, VaskWzx* target, int move, int part, int anim, const VaskModel* user,
                       const VaskModel* tmodel);
  // Takes the script (null clears the after part); dropped without a user script.
  void set_move_after(VaskWzx* after, const VaskModel* user, const VaskModel* tmodel);
  // Begins the armed user sequence for `anim`; false when nothing was armed.
  bool seq_begin(int anim, const VaskModel* user, const VaskModel* tmodel);
  // Frees every script and resets the sequences (a new model was loaded).
  void clear();

  // The side's model of a sequence (null: the box on the target side, or no user model).
  static const VaskModel* side_model(const MoveSeq& s, const VaskModel* user, const VaskModel* tmodel);
  // The sequence's slot from its script's header over its side.
  static int side_slot(const MoveSeq& s, const VaskModel* side);
  // The time points of a sequence's side at a slot.
  static const int32_t* side_points(const MoveSeq& s, const VaskModel* side, int slot);
  // The script's lead-in over its side, in frames (halved toward zero).
  static int half_lead(const MoveSeq& s, const VaskModel* user, const VaskModel* tmodel);
  // The hit tick of the first half-end entry in schedule order; false without one.
  static bool half_end(const MoveSeq& s, int& hit_tick);
  // The frames the target's part lasts.
  int target_half_frames(const VaskModel* tmodel) const;
  // The target model's reaction animation (-3 none, -2 a slot it has no entry for).
  int target_reaction(const VaskModel* tmodel, int* slot) const;
  // The extra frames the timeline of `anim` runs for the move: the tail and the lead-in.
  int timeline_extra(int anim, const VaskModel* user, const VaskModel* tmodel) const;

 private:
  void seq_load(MoveSeq& s, int anim, int& next_bank, const VaskModel* user, const VaskModel* tmodel);
  void aseq_load(int anim, int& next_bank, int first, const VaskModel* user, const VaskModel* tmodel);
  int hit_frame(int anim, const VaskModel* user) const;
};

// Fills a sequence's schedule: `count` zeros, then the script's own schedule over `tp`.
void schedule_seq(MoveSeq& s, const int32_t* tp);
// Resets a sequence and frees its script.
void reset_seq(MoveSeq& s, bool free_script);

}  // namespace studio
