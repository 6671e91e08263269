// The restoring ceremony's experience payout: what a creature pooled while dark is paid out
// level by level, with one level-up message, window pair and move offer per level; at level
// 100 nothing is paid and the pool stays. Messages, windows, fanfares and the learning
// dialogue are recorded through wraps.
#include "records/relive.h"

#include <string.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field/evolution.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"
#include "records_fixture.h"

namespace {

using rectest::MoveSpec;
using rectest::SpeciesSpec;

struct ReliveFakes {
  bool on = false;
  std::vector<std::string> calls;
  std::vector<std::vector<s16>> windows;
};
ReliveFakes g_relive;

}  // namespace

extern "C" {
u32 __real_winMsgOpenField(u32 key, u8 wait, u8 pause);
u32 __wrap_winMsgOpenField(u32 key, u8 wait, u8 pause) {
  if (!g_relive.on) return __real_winMsgOpenField(key, wait, pause);
  g_relive.calls.push_back("message " + std::to_string(key));
  return 1;
}
void __real_winMsgOpenLevelUpStatus(void* record, u32 wait);
void __wrap_winMsgOpenLevelUpStatus(void* record, u32 wait) {
  if (!g_relive.on) return __real_winMsgOpenLevelUpStatus(record, wait);
  const u8* r = static_cast<const u8*>(record);
  std::vector<s16> w{s16(r[0])};
  for (int i = 0; i < 6; ++i) {
    s16 v = 0;
    memcpy(&v, r + 2 + 2 * i, 2);
    w.push_back(v);
  }
  g_relive.windows.push_back(w);
  g_relive.calls.push_back("window");
}
void __real_winMsgCloseLevelUpStatus(u32 wait);
void __wrap_winMsgCloseLevelUpStatus(u32 wait) {
  if (!g_relive.on) return __real_winMsgCloseLevelUpStatus(wait);
  g_relive.calls.push_back("close");
}
u32 __real_soundPlayFanfare(u32 id, u32 start, u32 volume);
u32 __wrap_soundPlayFanfare(u32 id, u32 start, u32 volume) {
  if (!g_relive.on) return __real_soundPlayFanfare(id, start, volume);
  g_relive.calls.push_back("fanfare " + std::to_string(id));
  return 1;
}
u32 __real_evolutionWazaLearn(Vexlorn* creature, u16 move, u8* slot, s32 battleWindow, EvoForgetFunc forget,
                              u32 argument);
u32 __wrap_evolutionWazaLearn(Vexlorn* creature, u16 move, u8* slot, s32 battleWindow, EvoForgetFunc forget,
                              u32 argument) {
  if (!g_relive.on) return __real_evolutionWazaLearn(creature, move, slot, battleWindow, forget, argument);
  g_relive.calls.push_back("learn " + std::to_string(move) + " window " + std::to_string(battleWindow));
  *slot = 1;
  return 1;
}
}  // extern "C"

namespace {

class Relive : public rectest::Tables {
 protected:
  void SetUp() override {
    rectest::Tables::SetUp();
    rectest::clear_species();
    SpeciesSpec empty;
    empty.name = 0;
    SpeciesSpec s;
    s.name = 700;
    s.learn[0] = {1, 1};
    s.learn[1] = {6, 2};
    s.learn[2] = {7, 3};
    rectest::publish_species({empty, s});
    rectest::publish_cubic_growth(0);
    std::vector<MoveSpec> moves(8);
    rectest::publish_moves(moves);
    r_ = rectest::low_record<Vexlorn>();
    stamp_ = rectest::low_record<uint32_t>();
    memcpy(stamp_, "\x0B\x03\x02\x02", 4);
    g_relive = ReliveFakes{};
    g_relive.on = true;
  }
  void TearDown() override {
    g_relive = ReliveFakes{};
    rectest::clear_species();
    rectest::Tables::TearDown();
  }
  u32 get(u32 id) { return vexlornGetStatus(r_, 0, id, 0); }
  void set(u32 id, u32 value) { vexlornSetStatus(r_, 0, id, 0, value); }
  Vexlorn* r_ = nullptr;
  uint32_t* stamp_ = nullptr;
};

TEST_F(Relive, APoolThatCarriesOverSeveralLevelsGivesOneLevelUpPerLevel) {
  vexlornCreate(r_, 1, 5, stamp_);
  ASSERT_EQ(get(121), 125u);
  const u32 pool = 512 - 125 + 10;  // to level 8 and 10 beyond
  set(198, pool);
  EXPECT_EQ(_expRecover(r_, pool), 1u);
  EXPECT_EQ(get(122), 8u);
  EXPECT_EQ(get(121), 522u);
  EXPECT_EQ(get(198), 0u);
  const std::vector<std::string> level = {"fanfare 1226", "message 17614", "window", "window", "close"};
  std::vector<std::string> want;
  want.insert(want.end(), level.begin(), level.end());
  want.push_back("learn 2 window 0");
  want.insert(want.end(), level.begin(), level.end());
  want.push_back("learn 3 window 0");
  want.insert(want.end(), level.begin(), level.end());
  EXPECT_EQ(g_relive.calls, want);
  ASSERT_EQ(g_relive.windows.size(), 6u);
  // The first window of a pair shows the gains, the second the new values (flag clear).
  EXPECT_EQ(g_relive.windows[0][0], 1);
  EXPECT_EQ(g_relive.windows[1][0], 0);
  EXPECT_EQ(g_relive.windows[5][1], s16(get(135)));
  // Each level's gains lead from the previous level's values to its own.
  EXPECT_EQ(g_relive.windows[3][1] + g_relive.windows[4][1], g_relive.windows[5][1]);
  EXPECT_EQ(g_relive.windows[1][1] + g_relive.windows[2][1], g_relive.windows[3][1]);
  EXPECT_EQ(r_->waza[1].dataId, 3u);  // the fake put each offered move in slot 1
}

TEST_F(Relive, ThePoolIsClearedBelowLevel100AndKeptAtIt) {
  struct Case {
    u8 level;
    u32 pool;
    u32 gained;
    u32 poolAfter;
  };
  for (const Case& c : {Case{5, 10, 0, 0}, Case{5, 0, 0, 0}, Case{100, 50, 0, 50}}) {
    SCOPED_TRACE(int(c.level));
    g_relive.calls.clear();
    vexlornCreate(r_, 1, c.level, stamp_);
    const u32 exp = get(121);
    set(198, c.pool);
    EXPECT_EQ(_expRecover(r_, c.pool), c.gained);
    EXPECT_EQ(get(198), c.pool == 0 ? c.pool : c.poolAfter);
    EXPECT_EQ(get(121), c.level < 100 ? exp + c.pool : exp);
    EXPECT_EQ(get(122), u32(c.level));
    EXPECT_TRUE(g_relive.calls.empty());
  }
}

}  // namespace
