// A move's timing in the 3D view without a device: slot choice, the target's part over a
// model or the box, the hit of the moves that wait for the whole script, the end of a user
// part without a hit, the target's reaction and the lead-in the timeline runs on.
#include <gtest/gtest.h>

#include "../../support/wzx_writer.h"
#include "view_moves.hpp"

using namespace studio;

namespace {

// An entry of type 1 (a value) starting `lead` ticks before tick 0 of the time line, or
// `later` ticks after it; kind 0 with `v` is the half-end entry that hits v ticks on.
wzxw::Entry value_entry(int32_t kind, int32_t v, int32_t lead = 0, int32_t later = 0) {
  wzxw::Entry e;
  e.type = 1;
  e.own_index = 1;
  e.timing[1] = lead - later;
  e.payload = wzxw::value(kind, v);
  return e;
}

VaskWzx* script(std::vector<wzxw::Entry> entries, int32_t slot = 0) {
  wzxw::File f;
  f.slot = slot;
  f.entries = std::move(entries);
  const wzxw::Bytes b = wzxw::write(f);
  VaskWzx* w = vask_wzx_read(b.data(), b.size());
  EXPECT_NE(w, nullptr);
  return w;
}

}  // namespace

TEST(ViewMoveTiming, HeaderSlotsChooseTheOwnersSlot) {
  struct Case {
    int slot, count, want;
  } cases[] = {{13, 10, 1}, {20, 10, 0}, {-4, 17, 0}, {3, 10, 3}, {12, 5, 1}, {16, 17, 16}};
  for (const Case& c : cases) EXPECT_EQ(choose_slot(c.slot, c.count), c.want) << c.slot << " on " << c.count;
  // Through a sequence's side: the box clamps the header slot instead.
  MoveSet mv;
  mv.tseq.wzx = script({value_entry(1, 0)}, 20);
  mv.tseq.box = true;
  EXPECT_EQ(MoveSet::side_slot(mv.tseq, nullptr), 16);
  VaskModel m{};
  m.slot_count = 10;
  EXPECT_EQ(MoveSet::side_slot(mv.tseq, &m), 0);
}

TEST(ViewMoveTiming, TheBoxsPartLastsAtLeastItsLeadInAndTwentyFour) {
  MoveSet mv;
  EXPECT_EQ(mv.target_half_frames(nullptr), 0);
  mv.tseq.wzx = script({value_entry(1, 0, 10), value_entry(1, 0)});
  // Lead-in 10 ticks is 5 frames; the run is 10 ticks, 5 frames.
  EXPECT_EQ(mv.target_half_frames(nullptr), 5 + 24);
  // A target model without a reaction animation takes the run alone.
  VaskModel t{};
  t.slot_count = 1;
  t.slot_animation[0] = -1;
  EXPECT_EQ(mv.target_half_frames(&t), 5);
}

TEST(ViewMoveTiming, MovesThatWaitHitAtTheEndOfTheUsersWholeScript) {
  struct Case {
    int move, tshot;
  } cases[] = {{214, 30}, {215, 2}};
  for (const Case& c : cases) {
    MoveSet mv;
    // The half-end entry hits 4 ticks on (frame 2); the script runs to tick 60.
    VaskWzx* user = script({value_entry(0, 4), value_entry(1, 0, 0, 60)});
    VaskWzx* target = script({value_entry(1, 0)});
    mv.set_move_effect(user, target, c.move, 1, 0, nullptr, nullptr);
    EXPECT_TRUE(mv.box_on);
    EXPECT_EQ(mv.tshot, 2) << "before a play the hit is the half-end entry's";
    mv.seq.armed = true;
    ASSERT_TRUE(mv.seq_begin(0, nullptr, nullptr));
    EXPECT_EQ(mv.tshot, c.tshot) << c.move;
    EXPECT_EQ(mv.tseq.first_frame, c.tshot + 2) << c.move;
    EXPECT_TRUE(mv.seq.running && mv.tseq.running);
    EXPECT_EQ(mv.move_tail, std::max(0, c.tshot + 2 + mv.target_half_frames(nullptr) - 1)) << c.move;
    // Only an armed sequence begins.
    EXPECT_FALSE(mv.seq_begin(0, nullptr, nullptr));
  }
}

TEST(ViewMoveTiming, AUserPartWithoutAHitEndsAfterItsLeadInAndRun) {
  for (int delay : {1, 3}) {
    MoveSet mv;
    mv.user_delay = delay;
    // Lead-in 13 ticks (6 frames), run 13 ticks (7 frames).
    mv.set_move_effect(script({value_entry(1, 0, 13), value_entry(2, 5)}), nullptr, 7, 1, 0, nullptr, nullptr);
    EXPECT_FALSE(mv.box_on);
    mv.seq.armed = true;
    ASSERT_TRUE(mv.seq_begin(0, nullptr, nullptr));
    EXPECT_EQ(mv.seq.first_frame, delay);
    EXPECT_EQ(mv.move_tail, 6 + 7 + delay - 1) << delay;
  }
}

TEST(ViewMoveTiming, TargetReactionNeedsAModelAndASlotItHas) {
  MoveSet mv;
  VaskModel t{};
  t.slot_count = 17;
  t.slot_animation[5] = 9;
  EXPECT_EQ(mv.target_reaction(&t, nullptr), -3) << "no target script";
  mv.tseq.wzx = script({value_entry(1, 0)}, 17);
  EXPECT_EQ(mv.target_reaction(nullptr, nullptr), -3) << "no target model";
  int slot = 0;
  EXPECT_EQ(mv.target_reaction(&t, &slot), -2);
  EXPECT_EQ(slot, 17);
  vask_wzx_free(mv.tseq.wzx);
  mv.tseq.wzx = script({value_entry(1, 0)}, 5);
  EXPECT_EQ(mv.target_reaction(&t, &slot), 9);
  EXPECT_EQ(slot, 5);
}

TEST(ViewMoveTiming, TheTimelineRunsOnForTheLeadInOrTheTail) {
  MoveSet mv;
  mv.set_move_effect(script({value_entry(1, 0, 13), value_entry(1, 0)}), nullptr, 7, 1, 2, nullptr, nullptr);
  mv.move_tail = 4;
  EXPECT_EQ(mv.timeline_extra(2, nullptr, nullptr), 6);
  EXPECT_EQ(mv.timeline_extra(1, nullptr, nullptr), 0) << "another animation";
  mv.move_tail = 9;
  EXPECT_EQ(mv.timeline_extra(2, nullptr, nullptr), 9);
}

TEST(ViewMoveTiming, ScriptsAreOwnedAndTheAfterPartNeedsAUserPart) {
  MoveSet mv;
  // Without a user part the after script is dropped (freed: ASan sees a leak otherwise).
  mv.set_move_after(script({value_entry(1, 0)}), nullptr, nullptr);
  EXPECT_EQ(mv.aseq.wzx, nullptr);
  // A target script without a user script is dropped too.
  mv.set_move_effect(nullptr, script({value_entry(1, 0)}), 1, 1, 0, nullptr, nullptr);
  EXPECT_EQ(mv.tseq.wzx, nullptr);
  EXPECT_FALSE(mv.box_on);
  // The after part begins after the user's animation (3 frames without a model) and runs
  // its own lead-in and run on the tail.
  mv.set_move_effect(script({value_entry(1, 0)}), nullptr, 1, 1, 0, nullptr, nullptr);
  mv.set_move_after(script({value_entry(1, 0, 0, 20)}), nullptr, nullptr);
  ASSERT_NE(mv.aseq.wzx, nullptr);
  EXPECT_EQ(mv.aseq.part, 3);
  EXPECT_EQ(mv.move_tail, 3 + 10 - 1);
  mv.set_move_after(nullptr, nullptr, nullptr);
  EXPECT_EQ(mv.aseq.wzx, nullptr);
  // Playing with the after part: it starts two frames after the user's end.
  mv.set_move_after(script({value_entry(1, 0, 0, 20)}), nullptr, nullptr);
  mv.seq.armed = true;
  ASSERT_TRUE(mv.seq_begin(0, nullptr, nullptr));
  EXPECT_TRUE(mv.aseq.running);
  EXPECT_EQ(mv.aseq.first_frame, 0 + 1 + 2);
}
