// The game side's debug services as the port's toolkit sees them: the table it registers,
// the bounds each member checks before it touches the game, the shared generator's state set
// and read back, the movie skip, the start-up seed's number, and the draws' context.
#include <gtest/gtest.h>

#include "debug/debug_services.h"
#include "debug/roll_context.h"
#include "kpl/mtx.h"
#include "support/scoped_env.h"
#include "vask/bridge/hooks.h"

namespace {

TEST(DebugServices, TheTableOffersWhatTheGameHasAndNothingElse) {
  vasktest::ScopedEnv env;
  env.set("VASK_SKIP_MOVIES", nullptr);
  env.set("VASK_RNG_SEED", nullptr);
  pc_debug_game_register();
  const PcDebugApi* api = pc_debug_api();
  ASSERT_EQ(api, pc_debug_game_table());
  EXPECT_NE(api->warp, nullptr);
  EXPECT_NE(api->set_flag, nullptr);
  EXPECT_NE(api->get_flag, nullptr);
  EXPECT_NE(api->give_item, nullptr);
  EXPECT_EQ(api->set_team, nullptr);  // not provided: the toolkit answers "not available"
  EXPECT_EQ(api->battle_result, nullptr);
  EXPECT_EQ(api->room_name(0x12), nullptr);
  EXPECT_EQ(api->battle_number(), 0u);  // no battle runs
  pc_debug_register(nullptr);
}

TEST(DebugServices, MembersRefuseOutOfRangeValuesBeforeTouchingTheGame) {
  const PcDebugApi* api = pc_debug_game_table();
  PcDebugU32 value = 77;
  EXPECT_EQ(api->set_flag(PC_DEBUG_FLAG_MAX + 1, 1), 0);
  EXPECT_EQ(api->get_flag(PC_DEBUG_FLAG_MAX + 1, &value), 0);
  EXPECT_EQ(value, 77u);
  EXPECT_EQ(api->get_flag(5, nullptr), 0);
  EXPECT_EQ(api->give_item(0, 1), 0);
  EXPECT_EQ(api->give_item(1, 1000), 0);
  EXPECT_EQ(api->give_item(65536, 1), 0);
  EXPECT_EQ(api->give_item(1, 0), 0);
  EXPECT_EQ(api->give_item(1, 1), 0);  // no save is loaded here: the bag refuses
}

TEST(DebugServices, TheGeneratorsStateAndTheMovieSkip) {
  const PcDebugApi* api = pc_debug_game_table();
  const uint32_t kept = *lbl_80478C94;
  ASSERT_EQ(api->set_rng_seed(0x1234ABCD), 1);
  PcDebugU32 state = 0;
  ASSERT_EQ(api->get_rng_state(&state), 1);
  EXPECT_EQ(state, 0x1234ABCDu);
  EXPECT_EQ(api->get_rng_state(nullptr), 0);
  *lbl_80478C94 = kept;
  EXPECT_EQ(api->skip_movies(5), 1);
  EXPECT_EQ(VaskHook_SkipMovies, 1);
  EXPECT_EQ(api->skip_movies(0), 1);
  EXPECT_EQ(VaskHook_SkipMovies, 0);
}

TEST(DebugServices, StartUpSwitchesSeedAndSkip) {
  struct Case {
    const char* text;
    uint32_t seed;
  };
  const Case cases[] = {{"0x", 0},  {"0x1fz", 0x1F}, {"0XABCDEF12", 0xABCDEF12}, {"12ab", 12}, {"4242", 4242},
                        {"x12", 0}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(pc_debug_game_seed_of(c.text), c.seed) << c.text;

  vasktest::ScopedEnv env;
  env.set("VASK_SKIP_MOVIES", "");
  env.set("VASK_RNG_SEED", "0x10");
  VaskHook_SkipMovies = 0;
  VaskHook_FixedRngSeedSet = 0;
  pc_debug_game_register();
  EXPECT_EQ(VaskHook_SkipMovies, 1);  // set at all is enough
  EXPECT_EQ(VaskHook_FixedRngSeedSet, 1);
  EXPECT_EQ(VaskHook_FixedRngSeed, 0x10u);
  VaskHook_SkipMovies = 0;
  VaskHook_FixedRngSeedSet = 0;
  VaskHook_FixedRngSeed = 0;
  pc_debug_register(nullptr);
}

TEST(DebugServices, TheDrawsContextWithoutABattle) {
  PcRollContext c = {};
  pc_rolls_game_context(&c);
  EXPECT_EQ(c.battle_thread, 0u);
  EXPECT_EQ(c.room, 0xFFFFFFFFu);  // no room is open
}

}  // namespace
