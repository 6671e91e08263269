// Right-stick walking over the services fake: the scaling, the reasons that keep the right
// stick's own use, the story battle's direct pick, and the pads it leaves alone.
#include <gtest/gtest.h>

#include <string>

#include "pc_cstick_walk.h"
#include "pc_options.h"
#include "support/game_ui_fake.h"
#include "support/scoped_env.h"

namespace {

using vask_test::GameUiFake;

// What the fake's callbacks answer about the game: 0 throughout means an ordinary field, where the
// right stick is copied. Tests change a value and then call read(), and SetUp clears them because
// statics outlive a test.
struct CstickGame {
  static inline s32 battleMode = 0, pda = 0, battle = 0;
  static inline u32 scene = 0;
};

class CstickWalk : public testing::Test {
 protected:
  void SetUp() override {
    env_.set("VASK_CSTICK_WALK", "1");
    env_.set("VASK_PRESET", nullptr);
    pc_options_reset();
    pc_cstick::reset();
    CstickGame::battleMode = CstickGame::pda = CstickGame::battle = 0;
    CstickGame::scene = 0;
    pc_game_ui.battle_mode = [] { return CstickGame::battleMode; };
    pc_game_ui.pda_model_page = [] { return CstickGame::pda; };
    pc_game_ui.scene_mode = [] { return CstickGame::scene; };
    pc_game_ui.battle_active = [] { return CstickGame::battle; };
    pc_game_ui.current_room = []() -> u32 { return 0x2A; };
  }
  void TearDown() override { pc_options_reset(); }

  struct Read {
    s8 x, y, rx, ry;
  };
  // in is a copy that pad_sticks() changes through the pointers, so the caller's literal stays the
  // input and the return value shows what a game read would get.
  static Read read(s32 pad, Read in) {
    pc_cstick::pad_sticks(pad, &in.x, &in.y, &in.rx, &in.ry);
    return in;
  }

  GameUiFake game_;
  vasktest::ScopedEnv env_;
};

TEST(CstickScale, RoundsHalfAwayFromZeroWithinTheMainRange) {
  // The results fit value * 127 / 100, then the percentage: 44 gives 55.88, so 56, and at 50%
  // 27.94, so 28. Both ends stop at 127, which is why -128 becomes -127 and not -128.
  struct Case {
    int value, percent, want;
  } const cases[] = {
      {127, 100, 127},   {44, 100, 56}, {-44, 100, -56}, {1, 100, 1},    {-1, 100, -1},
      {-128, 100, -127}, {0, 100, 0},   {44, 50, 28},    {-44, 50, -28}, {100, 100, 127},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " at " << c.percent << "%");
    EXPECT_EQ(pc_cstick::scale_raw(c.value, c.percent), c.want);
  }
}

TEST_F(CstickWalk, CopiesOnlyWhileTheMainStickRests) {
  testing::internal::CaptureStderr();
  Read r = read(1, {0, 0, 44, -44});
  EXPECT_EQ(r.x, 56);
  EXPECT_EQ(r.y, -56);
  EXPECT_EQ(r.rx, 44) << "outside a battle the right stick keeps its values";
  // One step on x also keeps y from being filled, so the two sticks are never mixed axis by axis.
  r = read(1, {1, 0, 44, 44});
  EXPECT_EQ(r.x, 1) << "a main stick moved by one step is never overwritten";
  EXPECT_EQ(r.y, 0);
  // With both sticks at rest the copying ends, which brings the "let go" line.
  read(1, {0, 0, 0, 0});
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("[cstick] the right stick works as the left one (room 0x2A; 44,-44 -> 56,-56)"), std::string::npos)
      << log;
  EXPECT_NE(log.find("[cstick] the right stick let go"), std::string::npos) << log;
}

TEST_F(CstickWalk, PadsTwoToFourAndTheOptionOffAreUntouched) {
  // Pads are numbered from 1 here, and 0 is left alone as well.
  for (s32 pad : {0, 2, 3, 4}) {
    const Read r = read(pad, {0, 0, 44, 44});
    EXPECT_EQ(r.x, 0) << pad;
    EXPECT_EQ(r.rx, 44) << pad;
  }
  env_.set("VASK_CSTICK_WALK", "0");
  pc_options_reset();
  const Read r = read(1, {0, 0, 44, 44});
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 0);
}

TEST_F(CstickWalk, AStoryBattleZeroesTheRightStick) {
  CstickGame::battle = 1;
  testing::internal::CaptureStderr();
  const Read r = read(1, {0, 0, -128, 127});
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.x, -127);
  EXPECT_EQ(r.y, 127);
  // The copy is taken before the right stick is cleared: the main stick carries the move while the
  // battle's direct pick sees nothing.
  EXPECT_EQ(r.rx, 0);
  EXPECT_EQ(r.ry, 0);
  EXPECT_NE(log.find("(room 0x2A, a story battle: its own direct pick off; -128,127 -> -127,127)"), std::string::npos)
      << log;
}

TEST_F(CstickWalk, OwnUsesKeepTheRightStickAndAreLoggedOncePerChange) {
  // The rows overlap on purpose of order: the first also sets a pda page and scene 5, so Battle
  // Mode must be named first, and the second sets scene 6, so the pda pages come before the
  // camera.
  struct Case {
    const char* what;
    s32 battleMode, pda;
    u32 scene;
    const char* reason;
  } const cases[] = {
      {"battle mode", 1, 1, 5, "Battle Mode"},
      {"pda", 0, 3, 6, "the P*DA's Vexlorn pages"},
      {"orbit camera", 0, 0, 5, "a debug camera"},
      {"free camera", 0, 0, 6, "a debug camera"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The last two rows share a reason. Without the reset the second would be no change and would
    // log nothing.
    pc_cstick::reset();
    CstickGame::battleMode = c.battleMode;
    CstickGame::pda = c.pda;
    CstickGame::scene = c.scene;
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
      const Read r = read(1, {0, 0, 30, 30});
      EXPECT_EQ(r.x, 0);
      EXPECT_EQ(r.rx, 30);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    // The line feed at the end makes the match cover the whole reason.
    const std::string line = std::string("[cstick] the right stick keeps its own use: ") + c.reason + "\n";
    const size_t at = log.find(line);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "logged once: " << log;
  }
  // Back in the field the copying starts again, and says so.
  CstickGame::battleMode = CstickGame::pda = 0;
  CstickGame::scene = 0;
  testing::internal::CaptureStderr();
  // No reset comes before this read, so it is the move from a kept stick to a copied one that gets
  // logged.
  EXPECT_EQ(read(1, {0, 0, 44, 0}).x, 56);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("works as the left one"), std::string::npos);
}

}  // namespace
