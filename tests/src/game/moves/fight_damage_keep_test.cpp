// The simulated damages the AI keeps while it weighs a creature's move: with the battle
// log off nearly everything is kept (hits and simulations alike), and every choice must be
// the one the AI makes when it asks everything anew.
#include "weighing_battles.h"

namespace aitest {
namespace {

TEST_F(WeighingBattle, EveryRowChoosesAsIfAskedAnew) { weigh_every_row(); }

}  // namespace
}  // namespace aitest
