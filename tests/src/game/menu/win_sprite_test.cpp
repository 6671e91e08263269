/*
 * Drives window-sprite command lists one tick at a time and checks the pool that hands out sprite
 * nodes. The sequence tests write a list into memory with start(), call tick() and compare the
 * state and target that _winSeqMoveSub changes between calls. A nonzero state.commands means the
 * sequence is still running, and the end command sets it back to 0. The pool tests need
 * winSpriteInit() first and then work on list heads held as 32-bit addresses, 0 being the empty
 * list.
 */
#include <string.h>

#include <vector>

#include <gtest/gtest.h>

#include "src/kx/kx_test_support.h"
#include "menu/win_sprite.h"

using kxtest::Bytes;

namespace {

// One 12-byte command: flag, type, duration, two values.
struct Cmd {
  uint8_t flag;
  uint8_t type;
  int16_t duration;
  int32_t value0;
  int32_t value1;
};

// Types 4, 5 and 12 have no name here because the tests expect them to be skipped without effect.
enum : uint8_t {
  kEnd = 0,
  kWait = 1,
  kShow = 2,
  kMove = 3,
  kScale = 6,
  kColour = 7,
  kHome = 9,
  kLoop = 10,
  kHold = 11
};

// The state and target persist between ticks, so a test that plays a second list calls SetUp()
// again first.
class WinSequences : public kxtest::EngineHeap {
 protected:
  // The target starts opaque white, at scale 1 and with flag 0x02 set, so that a show command with
  // value 0 has a bit to clear.
  void SetUp() override {
    EngineHeap::SetUp();
    memset(&state, 0, sizeof(state));
    memset(&target, 0, sizeof(target));
    memset(target.color, 255, 4);
    target.scaleX = target.scaleY = 1.0f;
    target.flags = 0x02;
  }
  // Each command is written field by field, 12 bytes apiece, and state.commands takes the 32-bit
  // address of the result. Nothing else in the state is reset: index, delay and loop fields must
  // already be zero.
  void start(const std::vector<Cmd>& cmds) {
    Bytes b;
    for (const Cmd& c : cmds)
      b.u8(c.flag).u8(c.type).u16(uint16_t(c.duration)).u32(uint32_t(c.value0)).u32(uint32_t(c.value1));
    state.commands = kxtest::addr32(b.place());
  }
  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) _winSeqMoveSub(&target, &state);
  }
  WinSeqState state;
  WinSeqTarget target;
};

// The wait is read on tick 0 and holds the list through ticks 1 and 2. The fourth call then runs
// both the move and the end command.
TEST_F(WinSequences, AMoveAfterAWaitOfThreeStartsOnTheThirdTickAfterIt) {
  start({{0, kWait, 3, 0, 0}, {0, kMove, 0, 50, 60}, {0, kEnd, 0, 0, 0}});
  for (int t = 0; t < 3; ++t) {
    tick();
    EXPECT_EQ(target.x, 0) << "tick " << t;
    EXPECT_NE(state.commands, 0u);
  }
  tick();
  EXPECT_EQ(target.x, 50);
  EXPECT_EQ(target.y, 60);
  EXPECT_EQ(state.commands, 0u) << "the end command runs in the same tick and stops the state";
  EXPECT_EQ(state.commandIndex, 0);
}

// Flags 0x08 and 0x10 keep x or y, 0x80 adds to the current position, and the bits 0x60 choose the
// easing. With 100 to cover in 4 ticks, the slow start follows the square of the elapsed share
// (1/4 gives 6.25, stored as 6) and the fast start its square root (2/4 gives 70.7, stored as 70).
TEST_F(WinSequences, MovesPlaceAtOnceKeepAnAxisAndEaseOverTheirDuration) {
  struct Case {
    const char* name;
    Cmd move;
    int16_t fromX, fromY;
    std::vector<std::pair<int16_t, int16_t>> after;  // position after each tick
  };
  const Case cases[] = {
      {"duration 0 keeping x", {0x08, kMove, 0, 99, 40}, 7, 3, {{7, 40}}},
      {"duration 0 keeping y", {0x10, kMove, 0, 99, 40}, 7, 3, {{99, 3}}},
      {"relative", {0x80, kMove, 0, 5, -2}, 7, 3, {{12, 1}}},
      // The tick that reads the move only sets it up; the position steps from the next.
      {"linear over 4", {0x00, kMove, 4, 100, 0}, 0, 0, {{0, 0}, {25, 0}, {50, 0}, {75, 0}, {100, 0}, {100, 0}}},
      {"slow start", {0x20, kMove, 4, 100, 0}, 0, 0, {{0, 0}, {6, 0}, {25, 0}, {56, 0}, {100, 0}}},
      {"fast start", {0x40, kMove, 4, 100, 0}, 0, 0, {{0, 0}, {50, 0}, {70, 0}, {86, 0}, {100, 0}}},
      {"easing 3 is linear", {0x60, kMove, 2, -10, 0}, 0, 0, {{0, 0}, {-5, 0}, {-10, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    target.x = c.fromX;
    target.y = c.fromY;
    // The long wait keeps the list running while the move eases. With an end command here the
    // state would go idle and the position would stop stepping.
    start({c.move, {0, kWait, 100, 0, 0}});
    for (size_t t = 0; t < c.after.size(); ++t) {
      tick();
      EXPECT_EQ(target.x, c.after[t].first) << "tick " << t;
      EXPECT_EQ(target.y, c.after[t].second) << "tick " << t;
    }
  }
}

// All eight commands run in one tick, since none of them waits. Flag 0x10 on the home command
// keeps y at 0 although baseY is 9, and scale values are percentages, so 150 becomes 1.5.
TEST_F(WinSequences, MoveHomeColourScaleShowAndTheIgnoredTypes) {
  target.x = 30;
  target.baseX = 4;
  target.baseY = 9;
  start({{0x10, kHome, 0, 0, 0},
         {0, 4, 0, 1, 1},
         {0, 5, 0, 1, 1},
         {0, 12, 0, 1, 1},
         {0, kShow, 0, 0, 0},
         {0, kScale, 0, 150, 50},
         {0, kColour, 2, 0x10204000, 0},
         {0, kEnd, 0, 0, 0}});
  tick();
  EXPECT_EQ(target.x, 4);
  EXPECT_EQ(target.y, 0) << "keep y";
  EXPECT_EQ(target.flags & 0x02, 0);
  EXPECT_FLOAT_EQ(target.scaleX, 1.5f);
  EXPECT_FLOAT_EQ(target.scaleY, 0.5f);
  EXPECT_EQ(state.commands, 0u);
  // The fade was set up before the end; it is not stepped once the state is idle.
  EXPECT_EQ(target.color[0], 255);
  state.commands = 1;  // keep the state running on an index that is never read
  // The delay outlasts the two ticks below, so only the fade advances and no command is fetched
  // from address 1.
  state.delay = 5;
  tick();
  // Halfway through a fade of 2 ticks, the integer division drops the fraction: (16 - 255) / 2 is
  // -119, which gives 136. The colour's highest byte goes to color[0] and its lowest to color[3].
  EXPECT_EQ(target.color[0], 255 + (0x10 - 255) / 2);
  EXPECT_EQ(target.color[2], 255 + (0x40 - 255) / 2);
  EXPECT_EQ(target.color[3], 255 + (0x00 - 255) / 2);
  tick();
  EXPECT_EQ(target.color[0], 0x10);
  EXPECT_EQ(target.color[1], 0x20);
  EXPECT_EQ(target.color[2], 0x40);
  EXPECT_EQ(target.color[3], 0x00);
  EXPECT_EQ(state.colorMode, 0);
}

// The loop's duration is the number of jumps back, so a count of 2 gives one first pass and two
// repeats, and x ends at 3.
TEST_F(WinSequences, ALoopOfTwoRunsItsBodyThreeTimesThenGoesOn) {
  start(
      {{0x80, kMove, 0, 1, 0}, {0, kWait, 1, 0, 0}, {0, kLoop, 2, 0, 0}, {0x80, kMove, 0, 0, 100}, {0, kEnd, 0, 0, 0}});
  int ticks = 0;
  // The limit of 100 turns a loop that never ends into a failed check instead of a hung test.
  while (state.commands != 0 && ticks < 100) {
    tick();
    ++ticks;
  }
  EXPECT_EQ(state.commands, 0u) << "the loop never ended";
  EXPECT_EQ(target.x, 3);
  EXPECT_EQ(target.y, 100);
  EXPECT_EQ(state.loopActive, 0);
}

// The loop jumps to index 1, so the hold command at index 0 runs once and the body is only the
// move and the wait.
TEST_F(WinSequences, AnEndlessLoopRunsOnAndTheHoldFlagMarksItIdle) {
  start({{0, kHold, 0, 1, 0}, {0x80, kMove, 0, 1, 0}, {0, kWait, 1, 0, 0}, {0x80, kLoop, 0, 1, 0}});
  tick(100);
  EXPECT_NE(state.commands, 0u);
  EXPECT_EQ(state.enabled, 1);
  EXPECT_EQ(target.x, 100) << "a wait of 1 lets the body run once a tick";
}

// A jump to index 7 in a list of two commands must stop the sequence and log it.
TEST_F(WinSequences, LoopsStayInsideTheirListAndNeverHangATick) {
  start({{0, kLoop, 1, 7, 0}, {0, kEnd, 0, 0, 0}});
  tick();
  EXPECT_EQ(state.commands, 0u);
  EXPECT_TRUE(kxtest::logged("[winseq] loop at 0 jumps to 7"));

  SetUp();
  start({{0x80, kMove, 0, 1, 0}, {0x80, kLoop, 0, 0, 0}});
  tick();  // a body without a wait: the tick ends after a bounded number of commands
  EXPECT_NE(state.commands, 0u);
  EXPECT_GT(target.x, 0);
}

// The first two nodes go to list a and the rest of the pool to list b. Once the pool is empty a
// further add returns null and logs. Releasing a clears its head and gives back exactly two nodes,
// so two adds succeed and the third fails.
TEST_F(WinSequences, ThePoolHands360NodesOutAndTakesAListBack) {
  winSpriteInit();
  EXPECT_EQ(winSpriteAdd(nullptr), nullptr);
  uint32_t a = 0, b = 0;
  WinSprite* first = winSpriteAdd(&a);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->flags, 0x07);
  EXPECT_EQ(first->color[3], 255);
  EXPECT_FLOAT_EQ(first->scaleX, 1.0f);
  EXPECT_EQ(a, kxtest::addr32(first));
  WinSprite* second = winSpriteAdd(&a);
  EXPECT_EQ(first->next, kxtest::addr32(second)) << "appended at the end";
  for (int i = 2; i < WIN_SPRITE_POOL_SIZE; ++i) ASSERT_NE(winSpriteAdd(&b), nullptr) << i;
  EXPECT_EQ(winSpriteAdd(&b), nullptr);
  EXPECT_TRUE(kxtest::logged("winSpriteAdd"));

  winSpriteSetDisp(second, 0);
  EXPECT_EQ(winSpriteGetDisp(second), 0);
  winSpriteSetDisp(second, 1);
  EXPECT_EQ(winSpriteGetDisp(second), 1);
  EXPECT_EQ(winSpriteGetDisp(nullptr), 0);

  winSpriteRelease(&a);
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(first->flags, 0);
  WinSprite* again = winSpriteAdd(&b);
  EXPECT_TRUE(again == first || again == second) << "a released node is reused";
  ASSERT_NE(winSpriteAdd(&b), nullptr);
  EXPECT_EQ(winSpriteAdd(&b), nullptr);
}

// Whatever was released, and in whatever order, a new node is the free one nearest the
// pool's start, so the windows' sprites sit where they always did.
TEST_F(WinSequences, ANewNodeIsTheFreeOneNearestThePoolsStart) {
  winSpriteInit();
  uint32_t a = 0, b = 0, c = 0, d = 0;
  std::vector<WinSprite*> made;
  // Nodes 0 to 2 go to a, 3 to 5 to b and 6 to 9 to c. The releases below open gaps in front of
  // node 10, the first one never handed out, and it may be used only after the gaps are filled.
  for (uint32_t* list : {&a, &a, &a, &b, &b, &b, &c, &c, &c, &c}) made.push_back(winSpriteAdd(list));
  for (size_t i = 1; i < made.size(); ++i) ASSERT_EQ(made[i], made[0] + i) << i;
  winSpriteRelease(&b);
  EXPECT_EQ(winSpriteAdd(&d), made[3]);
  winSpriteRelease(&a);
  for (int i : {0, 1, 2, 4, 5}) EXPECT_EQ(winSpriteAdd(&d), made[0] + i) << i;
  EXPECT_EQ(winSpriteAdd(&d), made[0] + 10);
  winSpriteRelease(&c);
  EXPECT_EQ(winSpriteAdd(&a), made[6]);
  // The list keeps the order the nodes were added in.
  const int order[] = {3, 0, 1, 2, 4, 5, 10};
  // Follows the next addresses from the head: position in the list depends on when a node was
  // added, not on where it lies in the pool.
  uint32_t at = d;
  for (int i : order) {
    ASSERT_EQ(at, kxtest::addr32(made[0] + i)) << i;
    at = (made[0] + i)->next;
  }
  EXPECT_EQ(at, 0u);
  // Taking the whole pool back starts again at its first node.
  winSpriteRelease(&a);
  // Lists b and c were released earlier, so with a and d gone too no node is in use.
  winSpriteRelease(&d);
  EXPECT_EQ(winSpriteAdd(&b), made[0]);
}

}  // namespace
