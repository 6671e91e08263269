// The battles of the weighing tests: both trainers of a double battle choose over every
// row of the handler table (value, hit and damage kinds, those that draw random numbers
// and those that change the move before simulating it), with creatures that differ where
// the rules look and, every third batch, creatures worth taking off with party members to
// try in their places, once keeping what the choice asks twice and once asking anew, from
// the same battle: the battle floor, the generator, the message values and the AI's log
// must come out the same. Shared by the AI's tests (the battle log on: what logs is asked
// anew) and the move rules' (the log off: everything quiet is kept).
#pragma once

#include <stdio.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ai_fixture.h"
#include "kpl/mtx.h"
#include "msg/msgctrl.h"

namespace aitest {

constexpr uint16_t kRows = 358;

struct Outcome {
  std::vector<uint8_t> floor;
  uint32_t rng = 0;
  std::vector<uint32_t> values;
  std::string log;
};

class WeighingBattle : public AiBattle {
 protected:
  void SetUp() override {
    doubles_ = true;
    AiBattle::SetUp();
    records(weighing_records());
    for (uint16_t selector = 31; selector <= 56; ++selector) ai(selector, 1);
    ai(31, 0), ai(48, 0), ai(49, 0), ai(37, 100), ai(38, 100), ai(39, 0), ai(44, 30), ai(46, 50), ai(53, 80);
    ai(55, 20), ai(56, 0);
    for (u32 side = 0; side < 2; ++side) {
      fightTrainerEnemyVexlornInitAry(trainer(side)->enemy, 12);
      fightTrainerSetStatus(trainer(side), 0, 87, 0, u32(u16(fightOutVexlornGetFightEntryId(out(1 - side)))));
    }
  }
  void TearDown() override {
    fightTrainerAiSetWeighingPC(1);
    AiBattle::TearDown();
  }

  // Both trainers choose (as the turn's selection step has them, one after the other
  // with the plain simulations held between them, when asked); what the battle and the
  // AI show afterwards.
  static Outcome choose(bool asTurn) {
    Outcome o;
    testing::internal::CaptureStdout();
    const u8 held = asTurn ? fightTrainerAiChoicesBegin() : 0;
    for (u32 side = 0; side < 2; ++side)
      fightTrainerAiSelectFightAction(trainer(side), fightFloorGetStatus(nullptr, 0, 20, 0));
    fightTrainerAiChoicesEnd(held);
    o.log = testing::internal::GetCapturedStdout();
    const auto* f = reinterpret_cast<const uint8_t*>(&lbl_8046DD90);
    o.floor.assign(f, f + sizeof lbl_8046DD90);
    o.rng = lbl_80478C94 != nullptr ? *lbl_80478C94 : 0;
    for (u32 slot = 0; slot < 100; ++slot) o.values.push_back(msgctrlGetValue(slot));
    return o;
  }

  // Runs the batches of rows; the choices kept and asked anew must agree.
  void weigh_every_row(bool asTurn = false) {
    std::vector<uint16_t> rows;
    for (uint16_t row = 1; row < kRows; ++row) rows.push_back(row);
    uint32_t differentMoves = 0, switched = 0;
    for (size_t first = 0; first < rows.size(); first += 8) {
      SCOPED_TRACE(first);
      // Eight moves of eight rows, of three powers and types and two ranges, four a side.
      std::vector<AiMove> moves;
      for (size_t k = 0; k < 8; ++k) {
        const uint16_t row = rows[(first + k) % rows.size()];
        moves.push_back(AiMove{uint16_t(10 + k), int16_t(20 + 30 * (k % 3)), uint8_t(k % 4), row,
                               uint8_t(k % 5 == 4 ? 0 : 1),
                               uint8_t(k == 2   ? 4
                                       : k == 5 ? 2
                                                : 0)});
      }
      publish(moves);
      for (FightOutVexlorn* fo : {out(1), out(1, 1)}) give_moves(fo, {10, 11, 12, 13});
      for (FightOutVexlorn* fo : {out(0), out(0, 1)}) give_moves(fo, {14, 15, 16, 17});
      // Targets that differ where the hit and damage rules look: speed, HP, a type that two
      // of the move types cannot touch, a vanishing and a protecting condition.
      Creature slow, frail, immune, flying;
      slow.speed = 40, slow.types[0] = 3;
      frail.hp = 30, frail.types[1] = 1;
      immune.types[0] = immune.types[1] = 5;
      flying.speed = 150, flying.conditions = {31};
      matchup(1, 5, 67), matchup(2, 5, 67), matchup(3, 1, 65);
      const Creature* looks[] = {&slow, &frail, &immune, &flying};
      const u32 pick = u32(first / 8);
      set_creature(out(0), *looks[pick % 4]);
      set_creature(out(0, 1), *looks[(pick + 1) % 4]);
      set_creature(out(1), *looks[(pick + 2) % 4]);
      set_creature(out(1, 1), pick % 3 == 0 ? Creature{} : *looks[(pick + 3) % 4]);
      for (FightOutVexlorn* fo : {out(0), out(0, 1), out(1), out(1, 1)}) fightOutVexlornInitFightActionBuff(fo);
      // Every third batch the creatures are worth taking off, with party members to send in,
      // so that the send-in choice tries them in their places between the weighings.
      const bool switching = pick % 3 == 1;
      std::map<uint16_t, int32_t> addsub = weighing_records();
      if (switching) {
        // Side 1's creatures fly, at a speed between the candidates', and fall to any hit.
        // (No two alike in speed: a tie in the speed order is drawn, and what drew is not kept.)
        flying.speed = 120, flying.hp = 30;
        Creature second;
        second.speed = 90;
        set_creature(out(0), Creature{});
        set_creature(out(0, 1), second);
        set_creature(out(1), flying);
        flying.speed = 130;
        set_creature(out(1, 1), flying);
        addsub[6] = 60, addsub[7] = 60, addsub[31] = -40, addsub[33] = 15, addsub[34] = 10, addsub[35] = -10;
        for (u32 side = 0; side < 2; ++side) {
          for (u32 slot = 2; slot < 4; ++slot) {
            // A copy of one of the creatures out (another species each) in a party slot.
            Vexlorn* v = rectest::low_record<Vexlorn>();
            memcpy(v, record(slot == 2 ? out(side) : out(1 - side, 1)), sizeof *v);
            v->hp = uint16_t(40 + 60 * slot);
            // One faster than the flying opponents (its moves then cannot reach them), one slower.
            v->status[VEXLORN_STAT_SPEED] = slot == 2 ? 250 : 10;
            v->status[VEXLORN_STAT_ATK] = slot == 2 ? 180 : 60;
            FightVexlorn* b = &trainer(side)->vexlorn[slot];
            fightVexlornCreate(b, v, s16(40 + side * 4 + slot));
            for (uint32_t m = 0; m < 4; ++m) {
              vexlornSetStatus(&b->buff, 0, 127, m, uint16_t(10 + (slot + m + side) % 8));
              vexlornSetStatus(&b->buff, 0, 128, m, 10);
            }
          }
        }
      }
      records(addsub);
      ai(33, switching ? 0 : 1);  // the send-in scored, each candidate tried in the place

      // The same battle twice: as it stands, and put back before the second choice.
      FightFloor before;
      memcpy(&before, &lbl_8046DD90, sizeof before);
      const uint32_t seed = *lbl_80478C94;
      std::vector<uint32_t> values;
      for (u32 slot = 0; slot < 100; ++slot) values.push_back(msgctrlGetValue(slot));

      fightTrainerAiSetWeighingPC(1);
      const Outcome kept = choose(asTurn);
      memcpy(&lbl_8046DD90, &before, sizeof before);
      *lbl_80478C94 = seed;
      for (u32 slot = 0; slot < 100; ++slot) msgctrlSetValue(slot, values[slot]);
      fightTrainerAiSetWeighingPC(0);
      const Outcome plain = choose(asTurn);

      ASSERT_EQ(kept.log, plain.log);
      ASSERT_EQ(kept.rng, plain.rng);
      ASSERT_EQ(kept.values, plain.values);
      ASSERT_TRUE(kept.floor == plain.floor);
      differentMoves += queued_move(out(1)) != queued_move(out(1, 1));
      for (u32 side = 0; side < 2; ++side) {
        for (FightOutVexlorn* fo : {out(side), out(side, 1)}) {
          switched += fightActionCheckValid(&fo->action) && fightActionGetKindDataId(&fo->action) == 9;
        }
      }
    }
    // The rows were weighed, not skipped: the two creatures did not always agree, and some
    // creatures were sent out for others.
    EXPECT_GT(differentMoves, 0u);
    EXPECT_GT(switched, 0u);
  }

  // All four creatures alike in speed, so that every speed sort of the hit checks draws its
  // ties, with opponents that have vanished: a hit acting first then misses, acting second
  // it lands, so its answer hangs on the draws and is asked anew; the other hits are kept
  // and their sorts made again. From many generator states, kept and asked anew agree.
  void weigh_a_tie() {
    publish({{10, 40}, {11, 60}, {12, 80, 3}, {13, 100, 10}, {14, 50}, {15, 70, 4}, {16, 90}, {17, 30, 11}});
    for (FightOutVexlorn* fo : {out(1), out(1, 1)}) give_moves(fo, {10, 11, 12, 13});
    for (FightOutVexlorn* fo : {out(0), out(0, 1)}) give_moves(fo, {14, 15, 16, 17});
    Creature gone;
    gone.conditions = {31};
    set_creature(out(0), gone);
    set_creature(out(0, 1), Creature{});
    set_creature(out(1), gone);
    set_creature(out(1, 1), Creature{});
    FightFloor before;
    memcpy(&before, &lbl_8046DD90, sizeof before);
    std::vector<uint32_t> values;
    for (u32 slot = 0; slot < 100; ++slot) values.push_back(msgctrlGetValue(slot));
    for (uint32_t seed = 1; seed <= 24; ++seed) {
      SCOPED_TRACE(seed);
      Outcome both[2];
      for (u8 weighing : {1, 0}) {
        memcpy(&lbl_8046DD90, &before, sizeof before);
        for (FightOutVexlorn* fo : {out(0), out(0, 1), out(1), out(1, 1)}) fightOutVexlornInitFightActionBuff(fo);
        *lbl_80478C94 = seed * 2654435761u;
        for (u32 slot = 0; slot < 100; ++slot) msgctrlSetValue(slot, values[slot]);
        fightTrainerAiSetWeighingPC(weighing);
        both[weighing] = choose(true);
      }
      ASSERT_EQ(both[1].log, both[0].log);
      ASSERT_EQ(both[1].rng, both[0].rng);
      ASSERT_EQ(both[1].values, both[0].values);
      ASSERT_TRUE(both[1].floor == both[0].floor);
    }
  }
};

}  // namespace aitest
