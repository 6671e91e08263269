// A creature's move choice keeps the hits and simulated damages it asks twice; with the
// battle log on, whatever logs a line is asked anew, so the log is the one it always was.
#include "weighing_battles.h"

namespace aitest {
namespace {

TEST_F(WeighingBattle, WithTheLogOnEveryRowChoosesAsIfAskedAnew) { weigh_every_row(); }

TEST_F(WeighingBattle, WithTheLogOnTheTurnsHeldDamagesChooseAsIfAskedAnew) { weigh_every_row(true); }

TEST_F(WeighingBattle, WithTheLogOnHitsOnATieInSpeedChooseAsIfAskedAnew) { weigh_a_tie(); }

}  // namespace
}  // namespace aitest
