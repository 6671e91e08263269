// The effect pool: ids, lists, the state machine of an effect and its callbacks, and the
// update task's stop of an effect whose update reports it finished.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effect/kx_effect.h"
#include "kx/kx_gapp.h"
#include "src/kx/kx_test_support.h"

namespace {

// The callbacks' names in the order they ran. It is a global because the callbacks are plain
// functions, and their void* argument is not used to reach the test.
std::vector<std::string> g_calls;

// The comma operator records the call first and then yields the answer; the return value is what
// lets the start go ahead or refuses it.
BOOL trigger_yes(void*, u32) { return g_calls.push_back("trigger"), TRUE; }
BOOL trigger_no(void*, u32) { return g_calls.push_back("trigger"), FALSE; }
void on_stop(void*) { g_calls.push_back("stop"); }
void on_destroy(void*) { g_calls.push_back("destroy"); }
BOOL update_done(void*, u32) { return g_calls.push_back("update"), FALSE; }
void on_render(void*) { g_calls.push_back("render"); }

class EffectPool : public kxtest::EngineHeap {
 protected:
  // The 32 given to KXeffectInit is the pool size that the id test fills, so the two must change
  // together.
  void SetUp() override {
    EngineHeap::SetUp();
    KXgappInit(16, 4);
    KXeffectInit(32);
    g_calls.clear();
  }
  // Leaves the effect set up but not started: the caller starts it with KXeffect(id), so a test
  // can look at the trigger's answer itself.
  u16 make(KXEffectStartFunc trigger, KXEffectUpdateFunc update = nullptr) {
    const u32 init = 0x12345678;
    const u16 id = KXeffectCreate(&init, sizeof init);
    KXeffectSetCallbacks(id, nullptr, on_destroy, trigger, on_stop, nullptr, update, on_render);
    KXeffectSetup(id, 0);
    return id;
  }
};

TEST_F(EffectPool, IdsOneToThirtyTwoThenCreateFailsAndAFreedRecordComesBackFirst) {
  std::vector<u16> ids;
  const u32 init = 7;
  for (int i = 0; i < 32; ++i) ids.push_back(KXeffectCreate(&init, sizeof init));
  for (int i = 0; i < 32; ++i) EXPECT_EQ(ids[size_t(i)], i + 1);
  EXPECT_EQ(*static_cast<u32*>(KXeffectGetData(5)), 7u);
  // With all 32 records taken, create answers 0, which is why 0 can never be a valid id.
  EXPECT_EQ(KXeffectCreate(&init, sizeof init), 0);
  KXeffectFree(9);
  EXPECT_EQ(KXeffectGetData(9), nullptr);
  // Record 9 is the sole free one in a full pool, so the new effect must get its id.
  EXPECT_EQ(KXeffectCreate(&init, sizeof init), 9);
  // The values just below and just above the valid range, and the largest u16. Freeing them must
  // do nothing.
  for (u16 bad : {u16(0), u16(33), u16(0xFFFF)}) {
    EXPECT_EQ(KXeffectGetData(bad), nullptr);
    EXPECT_FALSE(KXeffect(bad));
    EXPECT_FALSE(KXeffectIsRunning(bad));
    KXeffectFree(bad);
  }
}

// The calls are compared once, after the free, so a case fixes their order and number but not
// which engine call ran the stop. A second "stop" from the repeated KXeffectStop or from the free
// would make the list too long.
TEST_F(EffectPool, CallbacksRunInTheirOrder) {
  struct Case {
    const char* name;
    KXEffectStartFunc trigger;
    bool stopFirst;
    BOOL started;
    std::vector<std::string> calls;  // after the start, then after the free
  } cases[] = {
      {"running, freed", trigger_yes, false, TRUE, {"trigger", "stop", "destroy"}},
      {"stopped, freed", trigger_yes, true, TRUE, {"trigger", "stop", "destroy"}},
      {"refused trigger", trigger_no, false, FALSE, {"trigger", "stop", "destroy"}},
  };
  for (const Case& c : cases) {
    g_calls.clear();
    const u16 id = make(c.trigger);
    EXPECT_EQ(KXeffect(id), c.started) << c.name;
    EXPECT_EQ(KXeffectIsRunning(id), c.started) << c.name;
    if (c.stopFirst) {
      KXeffectStop(id);
      KXeffectStop(id);  // a second stop calls nothing
      EXPECT_FALSE(KXeffectIsRunning(id)) << c.name;
    }
    KXeffectFree(id);
    EXPECT_EQ(g_calls, c.calls) << c.name;
  }
}

TEST_F(EffectPool, NeverSetUpIsRefusedWithALine) {
  const u32 init = 0;
  const u16 id = KXeffectCreate(&init, sizeof init);
  // Counted after the create, so the difference of one belongs to the refused start alone.
  const u32 before = KXlogGetLineCount();
  EXPECT_FALSE(KXeffect(id));
  EXPECT_EQ(KXlogGetLineCount(), before + 1);
  KXeffectFree(id);  // no callback for an effect never set up
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(EffectPool, AnUpdateReturningZeroStopsOnce) {
  const u16 id = make(trigger_yes, update_done);
  ASSERT_TRUE(KXeffect(id));
  // Drops the "trigger" of the start, leaving the list to the update pass.
  g_calls.clear();
  _KXeffectUpdateAll(0, nullptr);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"update", "stop"}));
  EXPECT_FALSE(KXeffectIsRunning(id));
  // The effect is stopped but not freed. An update, draw or stop that still reached it would push
  // the list past its two entries.
  _KXeffectUpdateAll(0, nullptr);
  _KXeffectDrawAll(0, nullptr);
  KXeffectStop(id);
  EXPECT_EQ(g_calls.size(), 2u);
  ASSERT_TRUE(KXeffect(id));  // started again without a new create
  // The restart has added "trigger", so "render" as the last entry shows that drawing works again.
  _KXeffectDrawAll(0, nullptr);
  EXPECT_EQ(g_calls.back(), "render");
}

}  // namespace
