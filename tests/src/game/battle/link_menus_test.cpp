// The command and switch menus of a handheld-linked player in a double battle: what each
// link reply makes, the target index counted over every trainer's field slots, the step
// back to the previous creature, and the wait of a handheld that never answers, which
// ends at the command limit with the time-out's choice, or without a limit when the
// handheld is unplugged.
#include <gtest/gtest.h>

#include <vector>

#include "battle/fight_menu.h"
#include "battle/fight_timer.h"
#include "battle/fight_vexlorn_services.h"
#include "battle_fixture.h"
#include "link/link.h"
#include "pelorin/os_stubs.h"

namespace battletest {
namespace {

struct Request {
  s32 port;
  void* trainer;
  s32 slot;
  s32 forcedSwitch;
};
// Answered in turn; once used up, the link as it is here. kLinkError stands for a link
// that fails while the player chooses: the battle's result becomes 1.
constexpr uint32_t kLinkError = 0xFFFFFFFFu;
std::vector<uint32_t> g_replies;
size_t g_answered = 0;
std::vector<Request> g_requests;

}  // namespace
}  // namespace battletest

using battletest::g_answered;
using battletest::g_replies;
using battletest::g_requests;

extern "C" {

u32 __real_tbxCommandRequestAction(s32 port, void* trainer, s32 slot, s32 forcedSwitch);
u32 __wrap_tbxCommandRequestAction(s32 port, void* trainer, s32 slot, s32 forcedSwitch) {
  g_requests.push_back({port, trainer, slot, forcedSwitch});
  if (g_answered < g_replies.size()) {
    const uint32_t reply = g_replies[g_answered++];
    if (reply != battletest::kLinkError) return reply;
    battleSetResult(1);
    return 0x50000;
  }
  return __real_tbxCommandRequestAction(port, trainer, slot, forcedSwitch);
}

}  // extern "C"

namespace battletest {
namespace {

constexpr uint32_t move_reply(uint32_t target, uint32_t slot) { return 0x10000 | target << 8 | slot; }
constexpr uint32_t kRun = 0x30000, kBack = 0, kLeave = 0x50000, kTimeOut = 0x40000;

class LinkMenus : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    BattleSpec spec;
    spec.entries = spec.out = 2;
    fightActionFifoInit();
    open_battle(spec);
    for (u32 side = 0; side < 2; ++side) {
      for (u32 slot = 0; slot < 2; ++slot) ASSERT_TRUE(fightOutVexlornCheckValid(out(side, slot)));
    }
    trainer(0)->controllerId = 2;
    script({});
  }
  void TearDown() override {
    fightTimerCommandTerminate();
    script({});
    BattleFixture::TearDown();
  }
  static void script(std::vector<uint32_t> replies) {
    g_replies = std::move(replies);
    g_answered = 0;
    g_requests.clear();
  }
  static FightTrainer* trainer(u32 side) { return &lbl_8046DD90.sides[side].trainers[0]; }
  static FightOutVexlorn* out(u32 side, u32 slot) { return &trainer(side)->out[slot]; }
  static u32 fight_type() { return fightFloorGetStatus(nullptr, 0, 20, 0); }
  static u16 id_of(FightOutVexlorn* fo) {
    return u16(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(fo, fight_type()));
  }
  static void kind_flag(u16 selector, u8 value) {
    reinterpret_cast<uint8_t*>(uintptr_t(fight_kind_data))[selector - 28] = value;
  }
  static std::vector<s32> slots_asked() {
    std::vector<s32> s;
    for (const Request& r : g_requests) s.push_back(r.slot);
    return s;
  }
};

TEST_F(LinkMenus, EachReplyMakesItsActionAndBadRepliesAskAgain) {
  FightTrainer* t = trainer(0);
  FightOutVexlorn* first = out(0, 0);
  FightOutVexlorn* second = out(0, 1);
  const u32 entry1 = u32(t->vexlorn[1].entryId);
  struct Case {
    const char* what;
    std::vector<uint32_t> replies;
    u8 answer;
    u16 firstKind, secondKind;  // 0: no action
    u32 firstBuff, secondBuff;  // the move, or the switch's party index
    u16 firstTarget, secondTarget;  // the moves' target ids
  };
  const u16 move = u16(vexlornGetStatus(fightOutVexlornGetVexlornPtr(first), 0, 127, 0));
  const Case cases[] = {
      // Target index 2 is the opponent's first field slot, 9 is past the last (the
      // opponent's second); index 0 names the player's own first creature.
      {"moves", {move_reply(2, 0), move_reply(9, 0)}, 1, 19, 19, move, move, id_of(out(1, 0)), id_of(out(1, 1))},
      {"own slot", {move_reply(0, 0), kRun}, 1, 19, 8, move, 0, id_of(first), 0},
      {"no move, an empty slot, then run", {move_reply(2, 0x80), move_reply(2, 1), kRun, kRun}, 1, 8, 8, 0, 0, 0, 0},
      {"a switch, one to nobody", {0x20007, 0x20001, kRun}, 1, 9, 8, entry1, 0, 0, 0},
      {"the time-out's choice", {kTimeOut, 0x70000}, 1, 19, 19, move, move, id_of(out(1, 0)), id_of(out(1, 0))},
      {"leaving", {kRun, kLeave}, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    script(c.replies);
    EXPECT_EQ(fightMenuFightTrainerHlxHeroOpenMenu(t, u16(fight_type())), c.answer);
    EXPECT_EQ(g_answered, c.replies.size()) << "every reply was asked for";
    EXPECT_EQ(first->action.kind, c.firstKind);
    EXPECT_EQ(second->action.kind, c.secondKind);
    if (c.firstKind == 19 || c.firstKind == 9) EXPECT_EQ(first->action.buffDataId, c.firstBuff);
    if (c.secondKind == 19) EXPECT_EQ(second->action.buffDataId, c.secondBuff);
    if (c.firstKind == 19) EXPECT_EQ(first->waza.target, c.firstTarget);
    if (c.secondKind == 19) EXPECT_EQ(second->waza.target, c.secondTarget);
    for (const Request& r : g_requests) {
      EXPECT_EQ(r.port, 2) << "the trainer's link channel";
      EXPECT_EQ(r.trainer, t);
      EXPECT_EQ(r.forcedSwitch, 0);
    }
  }
  // A step back returns to the previous creature; at the first it asks the first again.
  script({kRun, kBack, kBack, kRun, kRun});
  EXPECT_EQ(fightMenuFightTrainerHlxHeroOpenMenu(t, u16(fight_type())), 1);
  EXPECT_EQ(slots_asked(), (std::vector<s32>{0, 1, 0, 0, 1}));
  // A link error while the second creature chooses takes back the first one's choice.
  script({kRun, kLinkError});
  EXPECT_EQ(fightMenuFightTrainerHlxHeroOpenMenu(t, u16(fight_type())), 0);
  EXPECT_FALSE(fightActionCheckValid(&first->action));
  EXPECT_FALSE(fightActionCheckValid(&second->action));
  battleSetResult(0);
}

TEST_F(LinkMenus, TheSwitchMenuAnswersThePartyIndexLeavesOrLetsTheTimeOutChoose) {
  FightTrainer* t = trainer(0);
  FightOutVexlorn* second = out(0, 1);
  const u32 type = fight_type();
  script({0x20001});
  EXPECT_EQ(fightMenuFightTrainerHlxHeroSelectIrekaeFightVexlorn(t, type, 0, second), t->vexlorn[1].entryId);
  ASSERT_EQ(g_requests.size(), 1u);
  EXPECT_EQ(g_requests[0].slot, 1) << "the creature's field slot";
  EXPECT_EQ(g_requests[0].forcedSwitch, 1);
  script({kLeave});
  EXPECT_EQ(fightMenuFightTrainerHlxHeroSelectIrekaeFightVexlorn(t, type, 0, second), -2);
  script({kTimeOut});
  EXPECT_EQ(fightMenuFightTrainerHlxHeroSelectIrekaeFightVexlorn(t, type, 0, second),
            fightTrainerTimeOutSelectIrekaeFightVexlorn(t));
  // A creature that is not the trainer's on the field: the AI's choice, the link not asked.
  script({0x20001});
  EXPECT_EQ(fightMenuFightTrainerHlxHeroSelectIrekaeFightVexlorn(t, type, 0, out(1, 0)), -1);
  EXPECT_TRUE(g_requests.empty());
  battleSetResult(1);
  EXPECT_EQ(fightMenuFightTrainerHlxHeroSelectIrekaeFightVexlorn(t, type, 0, second), -2);
  EXPECT_TRUE(g_requests.empty());
  battleSetResult(0);
}

bool g_menuDone = false;
u8 g_menuAnswer = 0xFF;
uint32_t menu_thread(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
  FightTrainer* t = &lbl_8046DD90.sides[0].trainers[0];
  g_menuAnswer = fightMenuFightTrainerHlxHeroOpenMenu(t, u16(fightFloorGetStatus(nullptr, 0, 20, 0)));
  g_menuDone = true;
  return 0;
}

// A handheld that is plugged in but never answers.
BOOL silent_there(s32) { return TRUE; }
s32 silent_status(s32, u8* status) {
  if (status != nullptr) *status = 0;
  return 0;
}
s32 silent_read(s32, u8*, u8*) { return 1; }
s32 silent_write(s32, const u8*, u8*) { return 0; }
constexpr TBXBackend kSilentHandheld{silent_there, silent_status, silent_status, silent_read, silent_write};

struct SilentLink {
  SilentLink() { TBXSetBackend(&kSilentHandheld); }
  ~SilentLink() { TBXSetBackend(nullptr); }
};

TEST_F(LinkMenus, ASilentHandheldIsWaitedForUntilTheCommandLimitRunsOut) {
  SilentLink silent;
  // A two-second command limit in a fight kind that uses it; no reply is scripted.
  fakes().commandLimit = 2;
  kind_flag(52, 1);
  ASSERT_EQ(fightFloorIsUseFightTimerCommand(nullptr), 1);
  fightTimerCommandInit();
  fightTimerCommandStart();
  g_menuDone = false;
  KXThread* thread = KXthreadCreate(18, floorGetCurrentContext(), 0x8000, 1, 1, reinterpret_cast<void*>(menu_thread));
  ASSERT_NE(thread, nullptr);
  uint32_t frames = 0;
  for (; frames < 1000 && !g_menuDone; ++frames) KXthreadExecuteAll();
  ASSERT_TRUE(g_menuDone) << "the linked player's menu did not end within 1000 frames";
  EXPECT_GE(frames, 120u) << "it waited for the two seconds of the limit";
  EXPECT_EQ(fightTimerCommandIsOver(), 1);
  EXPECT_EQ(g_requests.size(), 1u) << "the second creature's choice is the time-out's at once";
  // Both creatures take the time-out's choice: the first usable move.
  for (u32 slot = 0; slot < 2; ++slot) EXPECT_EQ(out(0, slot)->action.kind, 19u) << slot;
}

TEST_F(LinkMenus, WithoutACommandLimitASilentHandheldIsWaitedForUntilItIsUnplugged) {
  SilentLink silent;
  kind_flag(52, 0);
  ASSERT_EQ(fightFloorIsUseFightTimerCommand(nullptr), 0);
  g_menuDone = false;
  g_menuAnswer = 0xFF;
  KXThread* thread = KXthreadCreate(18, floorGetCurrentContext(), 0x8000, 1, 1, reinterpret_cast<void*>(menu_thread));
  ASSERT_NE(thread, nullptr);
  // The player takes as long as they like: nothing but the link ends the wait.
  for (int frame = 0; frame < 300; ++frame) KXthreadExecuteAll();
  EXPECT_FALSE(g_menuDone);
  EXPECT_EQ(g_requests.size(), 1u);
  TBXSetBackend(nullptr);
  for (int frame = 0; frame < 100 && !g_menuDone; ++frame) KXthreadExecuteAll();
  ASSERT_TRUE(g_menuDone) << "a lost handheld ends the wait";
  EXPECT_EQ(g_menuAnswer, 0) << "the failed poll leaves the menu";
  EXPECT_FALSE(fightActionCheckValid(&out(0, 0)->action));
}

}  // namespace
}  // namespace battletest
