// A creature's move choice keeps the hits and simulated damages it asks twice; with the
// battle log on, whatever logs a line is asked anew, so the log is the one it always was.
#include "weighing_battles.h"

namespace aitest {
namespace {

TEST_F(WeighingBattle, WithTheLogOnEveryRowChoosesAsIfAskedAnew) { weigh_every_row(); }

TEST_F(WeighingBattle, WithTheLogOnTheTurnsHeldDamagesChooseAsIfAskedAnew) { weigh_every_row(true); }

TEST_F(WeighingBattle, WithTheLogOnHitsOnATieInSpeedChooseAsIfAskedAnew) { weigh_a_tie(); }

// Acting second, a hit check asks whether the target has vanished (to know that its answer
// does not hang on the order) only where asking writes no line: a modded condition row
// naming a slot past the creature's is asked, and refused with its line, only by a user
// acting first, as before. The answer is the same either way.
TEST_F(WeighingBattle, ActingSecondAHitCheckWritesNoRefusalItDidNotWriteBefore) {
  publish({{10, 40}});
  give_moves(out(0), {10});
  Creature slow, fast;
  slow.speed = 40;
  fast.speed = 150;
  lbl_8035BBA8[33 * 20 + 1] = 60;  // the creature has 52 slots
  for (bool userFirst : {false, true}) {
    SCOPED_TRACE(userFirst);
    set_creature(out(0), userFirst ? fast : slow);
    set_creature(out(1), userFirst ? slow : fast);
    testing::internal::CaptureStdout();
    const s32 answer = _fightTrainerAiWazaHitCheck(trainer(0), out(0), 10, out(1), 0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(log.find("[battle] condition 33: slot 60 outside") != std::string::npos, userFirst) << log;
  }
}

}  // namespace
}  // namespace aitest
