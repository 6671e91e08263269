// The cheats: the hooks they install and their answers, the experience multiplier's
// ceiling, the put-in-PC marks and notices, the report line, and the three places each
// change is written to.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "pc_paths.h"
#include "pc_smooth.h"
#include "support/key_texts.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "vask/bridge/hooks.h"

namespace {

// Both counters sit at file scope because the routine installed in PutInPcMarksAndNotices is a
// lambda without captures and has no other way to reach them. SetUp clears the call count alone;
// the answer is set anew for each case before it is read.
int g_top_up_answer = 0;
int g_top_up_calls = 0;

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class Cheats : public testing::Test {
 protected:
  void SetUp() override {
    // These texts show as their key followed by name=value pairs, so the expected lines below are
    // built from keys ("cheats.log.switch what=... state=...") and do not depend on the wording a
    // player sees. A key that a checked line needs has to be in this list.
    vask_test::load_key_texts({"cheats.instant_win", "cheats.instant_catch", "cheats.infinite_money",
                               "cheats.items_never_run_out", "cheats.exp", "cheats.exp.times n", "cheats.exp.normal",
                               "cheats.log.switch what state", "cheats.log.on", "cheats.log.off",
                               "cheats.item.level_treat", "cheats.log.put what count", "cheats.log.put_none what",
                               "cheats.log.put_no_game what", "cheats.log.put_full what"});
    // The root is set before pc_paths_reset, so that paths asked for after the reset lie in this
    // fixture's temporary folder and the log file starts out absent.
    env_.set("VASK_ROOT", folder_.path().c_str());
    pc_paths_reset();
    pc_cheats_reset();
    pc_cheats_money_fill = nullptr;
    pc_cheats_pc_top_up = nullptr;
    g_top_up_calls = 0;
  }
  // The reverse of SetUp: the routines are removed so that no later test calls one, and the
  // environment is restored before the paths are reset, so that none of them keeps pointing into
  // the temporary folder.
  void TearDown() override {
    pc_cheats_reset();
    pc_cheats_money_fill = nullptr;
    pc_cheats_pc_top_up = nullptr;
    env_.restore();
    pc_paths_reset();
  }
  std::string log_file() {
    char path[1024];
    return pc_paths_get(PC_PLACE_LOGS, "Cheats log.txt", path, sizeof path);
  }
  // Runs `what` and returns what it printed.
  template <typename F>
  std::string printed(F what) {
    // GoogleTest allows one stdout capture at a time, so calls of printed must not be nested.
    // Tests also use it with the result dropped, just to keep the cheats' lines out of the test
    // output.
    testing::internal::CaptureStdout();
    what();
    return testing::internal::GetCapturedStdout();
  }

  vask_test::TempFolder folder_{"vask_cheats"};
  vasktest::ScopedEnv env_;
};

TEST_F(Cheats, InstantWinAnswersOnlyThePlayersHits) {
  EXPECT_EQ(VaskHook_MoveDamage, nullptr);
  const std::string once = printed([] {
    pc_cheat_set(PC_CHEAT_INSTANT_WIN, 1);
    pc_cheat_set(PC_CHEAT_INSTANT_WIN, 1);
  });
  EXPECT_EQ(once, "[cheats] cheats.log.switch what=cheats.instant_win state=cheats.log.on\n")
      << once;  // one line for two calls
  ASSERT_NE(VaskHook_MoveDamage, nullptr);
  struct Hit {
    int attacker_side0, defender_side0;
    int32_t damage;
    uint16_t hp;
    int32_t answer;
  };
  // The rule behind the answers: when side 1 hits side 0 with damage above zero, the larger of
  // damage and HP is returned, so 10 against 200 HP gives 200 and 500 stays 500. Any other pairing
  // returns the damage as it came.
  const Hit hits[] = {
      {1, 0, 10, 200, 200},  // the player's hit: the target's HP
      {1, 0, 0, 200, 0},  // no damage stays none
      {0, 1, 10, 200, 10},  // the other side's hit is unchanged
      {1, 0, 500, 200, 500},  // a larger hit keeps its value
      {1, 1, 10, 200, 10},  // a hit on one's own side is unchanged
  };
  for (const Hit& h : hits) {
    EXPECT_EQ(VaskHook_MoveDamage(h.attacker_side0, h.defender_side0, h.damage, h.hp), h.answer)
        << h.attacker_side0 << h.defender_side0 << " " << h.damage;
  }
  printed([] { pc_cheat_set(PC_CHEAT_INSTANT_WIN, 0); });
  EXPECT_EQ(VaskHook_MoveDamage, nullptr);
}

TEST_F(Cheats, TheOtherHooksAndTheirAnswers) {
  printed([] {
    pc_cheat_set(PC_CHEAT_INSTANT_CATCH, 1);
    pc_cheat_set(PC_CHEAT_ITEMS_NEVER_RUN_OUT, 1);
    pc_cheat_set(PC_CHEAT_INFINITE_MONEY, 1);
    // 7 and -1 name no cheat. They must be ignored without touching the state, which is why the
    // count below is 3 after five calls.
    pc_cheat_set(7, 1);
    pc_cheat_set(-1, 1);
  });
  ASSERT_NE(VaskHook_CatchCertain, nullptr);
  ASSERT_NE(VaskHook_ItemUseKeeps, nullptr);
  ASSERT_NE(VaskHook_MoneyTaken, nullptr);
  EXPECT_EQ(VaskHook_CatchCertain(), 1);
  EXPECT_EQ(VaskHook_ItemUseKeeps(13), 1);
  EXPECT_EQ(VaskHook_MoneyTaken(5000), 0);
  EXPECT_EQ(pc_cheats_on_count(), 3);
  EXPECT_EQ(pc_cheat_on(7), 0);
  EXPECT_STREQ(pc_cheat_name_key(4), "");
  EXPECT_STREQ(pc_cheat_name_key(PC_CHEAT_INSTANT_CATCH), "cheats.instant_catch");

  // With no game loaded the money fill answers -2, once; the hook still keeps the money.
  pc_cheats_money_fill = [] { return -2; };
  // The request comes from switching the money cheat on above, before a fill routine was
  // installed; it is served here. A failed fill uses the request up as well, so the second run
  // prints nothing.
  EXPECT_EQ(printed([] { pc_cheats_run_requests(); }), "[cheats] money filled: -2\n");
  EXPECT_EQ(printed([] { pc_cheats_run_requests(); }), "");
  EXPECT_EQ(VaskHook_MoneyTaken(10), 0);
}

TEST_F(Cheats, ExperienceMultiplierIsClampedAndOnlyTakesItsValues) {
  EXPECT_EQ(printed([] { pc_cheat_set_exp_multiplier(3); }), "");  // 3 means 1, already 1
  EXPECT_EQ(VaskHook_ExpGained, nullptr);
  printed([] { pc_cheat_set_exp_multiplier(10); });
  ASSERT_NE(VaskHook_ExpGained, nullptr);
  // 400000000 times 10 is 4000000000, which fits an unsigned 32-bit value but not a signed one, so
  // the answer stops at 2147483647.
  EXPECT_EQ(VaskHook_ExpGained(400000000u), 2147483647u);
  EXPECT_EQ(VaskHook_ExpGained(12u), 120u);
  EXPECT_EQ(pc_cheat_exp_multiplier(), 10);
  EXPECT_EQ(pc_cheats_on_count(), 1);
  // 4 is not an accepted multiplier and falls back to 1 instead of keeping the 10 set before; at 1
  // the hook is removed.
  printed([] { pc_cheat_set_exp_multiplier(4); });
  EXPECT_EQ(pc_cheat_exp_multiplier(), 1);
  EXPECT_EQ(VaskHook_ExpGained, nullptr);
}

TEST_F(Cheats, ReportLineListsWhatIsOnCutToTheBuffer) {
  char line[128] = "x";
  pc_cheats_list(line, sizeof line);
  EXPECT_STREQ(line, "");
  printed([] {
    pc_cheat_set(PC_CHEAT_INSTANT_WIN, 1);
    pc_cheat_set(PC_CHEAT_ITEMS_NEVER_RUN_OUT, 1);
    pc_cheat_set_exp_multiplier(5);
  });
  pc_cheats_list(line, sizeof line);
  EXPECT_STREQ(line, "cheats.instant_win, cheats.items_never_run_out, cheats.exp cheats.exp.times n=5");
  char one[1] = {'x'};
  pc_cheats_list(one, 1);
  EXPECT_EQ(one[0], '\0');
  char eight[8];
  // Eight bytes hold seven characters and the terminator, hence "cheats." with its dot. A size of
  // 0 leaves no room even for the terminator, so the buffer below must stay as it was.
  pc_cheats_list(eight, sizeof eight);
  EXPECT_STREQ(eight, "cheats.");
  char untouched[2] = {'x', 'y'};
  pc_cheats_list(untouched, 0);
  EXPECT_EQ(untouched[0], 'x');
}

TEST_F(Cheats, PutInPcMarksAndNotices) {
  pc_cheat_put_in_pc(0);
  pc_cheats_run_requests();  // no routine: dropped without a mark
  EXPECT_EQ(pc_cheat_put_mark(0), 0);
  EXPECT_EQ(pc_cheat_put_take_changed(), 0);

  pc_cheats_pc_top_up = [](int item, int target) {
    ++g_top_up_calls;
    EXPECT_EQ(target, 99);
    return item == 68 ? g_top_up_answer : 99;
  };
  struct Case {
    int answer, mark;
    bool notice;
  };
  // Answers -3 and 42 give mark 1 without a notice; -2, -1 and the unlisted -9 give mark 2 with
  // one. The -9 row shows that an unknown negative answer counts as a failure.
  const Case cases[] = {{-3, 1, false}, {-2, 2, true}, {-1, 2, true}, {42, 1, false}, {-9, 2, true}};
  for (const Case& c : cases) {
    g_top_up_answer = c.answer;
    char notice[64];
    pc_cheats_take_notice(notice, sizeof notice);  // drop an older one
    pc_cheat_put_in_pc(1);  // the level treat, item 68
    pc_cheat_put_in_pc(9);  // ignored
    const std::string out = printed([] { pc_cheats_run_requests(); });
    EXPECT_EQ(pc_cheat_put_mark(1), c.mark) << c.answer;
    EXPECT_EQ(pc_cheat_put_take_changed(), 1) << c.answer;
    EXPECT_EQ(pc_cheat_put_take_changed(), 0);
    EXPECT_EQ(pc_cheats_take_notice(notice, sizeof notice), c.notice ? 1 : 0) << c.answer;
    EXPECT_EQ(out.rfind("[cheats] cheats.log.put", 0), 0u) << out;
  }
  // One call for each of the five cases: neither the ignored index 9 nor the request dropped at
  // the start, when no routine was installed, reached the routine.
  EXPECT_EQ(g_top_up_calls, 5);
  pc_cheat_put_clear_marks();
  EXPECT_EQ(pc_cheat_put_mark(1), 0);
  EXPECT_EQ(pc_cheat_put_count(), 6);
  EXPECT_STREQ(pc_cheat_put_key(5), "cheats.item.full_heal");
  EXPECT_STREQ(pc_cheat_put_key(6), "");
}

TEST_F(Cheats, EachLineReachesTheLogFileWithItsTime) {
  printed([] { pc_cheat_set(PC_CHEAT_INSTANT_CATCH, 1); });
  const std::string log = read_all(log_file());
  // "YYYY-MM-DD hh:mm:ss  line"
  ASSERT_GE(log.size(), 21u) << log;
  EXPECT_EQ(log[4], '-');
  // The time takes 19 characters and two spaces follow it, which is where the minimum of 21 comes
  // from. The size assertion has to come first, since substr throws when its start lies past the
  // end.
  EXPECT_EQ(log.substr(19), "  cheats.log.switch what=cheats.instant_catch state=cheats.log.on\n");
}

}  // namespace
