// A whole battle without pictures: the encounter's tables, two trainers whose AI uses
// slot 0 against the first opponent, a move runner that takes a hand-computed damage off,
// and the battle log compared with a golden log.
#include <stdlib.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle_fixture.h"
#include "battle/fight_main.h"
#include "field/field.h"
#include "field/field_records.h"
#include "records/vexlorn_dark.h"
#include "vask/bridge/hooks.h"

namespace battletest {
namespace {

// The battle log is read once per process: switch it on before anything asks.
const bool kLogOn = (setenv("VASK_BATTLE_LOG", "1", 1), true);

std::vector<uint32_t> g_kinds;
// The story flags cleared while a test listens.
std::vector<uint32_t> g_cleared;
bool g_listen = false;
FightActionCallback g_flows[20];

u8 recording_flow(FightAction* a) {
  const uint16_t kind = fightActionGetKindDataId(a);
  g_kinds.push_back(kind);
  return g_flows[kind](a);
}

void record_kinds() {
  g_kinds.clear();
  for (uint32_t k = 0; k < 20; ++k) {
    if (fight_action_kind_data[k].flow != recording_flow) g_flows[k] = fight_action_kind_data[k].flow;
    fight_action_kind_data[k].flow = recording_flow;
  }
}

void restore_kinds() {
  for (uint32_t k = 0; k < 20; ++k) fight_action_kind_data[k].flow = g_flows[k];
}

// The [battle] lines of the output with addresses masked. The camera timer's lines are
// left out: that log reports changes since the process began, not since this battle.
std::string battle_lines(const std::string& out) {
  std::istringstream in(out);
  std::ostringstream kept;
  const std::regex address("at 0x[0-9a-fA-F]+");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("[battle] ", 0) != 0 || line.rfind("[battle] camera timer", 0) == 0) continue;
    kept << std::regex_replace(line, address, "at ADDR") << "\n";
  }
  return kept.str();
}

std::string golden(const char* name) {
  std::ifstream in(std::string(VASK_BATTLE_GOLDEN_DIR) + "/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class HeadlessBattle : public BattleFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kLogOn);
    BattleFixture::SetUp();
    VaskHook_FixedRngSeed = 0x1234ABCD;
    VaskHook_FixedRngSeedSet = 1;
    fn_800E0C78();
    record_kinds();
  }
  void TearDown() override {
    restore_kinds();
    VaskHook_FixedRngSeedSet = 0;
    BattleFixture::TearDown();
  }

  // Trainer 1 the console-pad hero (kind 1, with AI data), trainer 2 the opponent.
  void publish_default(const BattleSpec& spec = {}) {
    publish_battle(
        spec, {Trainer{}, Trainer{0, 1, 0, 1, 0, 11}, Trainer{1, 2, 1, 1, 0, 12}, Trainer{0, 1, 0, 0, 0, 13}},
        {TrainerCreature{0}, TrainerCreature{1}, TrainerCreature{0}, TrainerCreature{2}}, {spec.heroTrainer, 2});
    give_hero(3);
  }
};

TEST_F(HeadlessBattle, RunsToItsEndAndMatchesTheGoldenLog) {
  publish_default();
  fakes().damage = {22 * 4000 / 100 / 50 + 2};
  ASSERT_EQ(fakes().damage[0], 19u);
  const uint32_t context = floorGetCurrentContext();
  testing::internal::CaptureStdout();
  const uint16_t result = run_battle(1);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string log = battle_lines(out);

  // The kinds in their order: opening and entrances on the room's initialiser, the
  // introduction, entrances and start post (with the weather inside) on the main thread,
  // per turn selection, actions (a move per creature) and turn end, then the end kinds.
  std::vector<uint32_t> expected = {1, 3, 3, 2, 4, 4, 5, 6};
  const uint32_t turns = fakes().turnsCounted + 1;
  for (uint32_t t = 0; t < turns; ++t) {
    expected.insert(expected.end(), {7, 11, 19});
    if (t + 1 < turns) expected.insert(expected.end(), {19, 13});
  }
  // The last turn ends when the first mover's hit leaves the other side with nobody.
  expected.insert(expected.end(), {14, 15, 16, 17});
  EXPECT_EQ(g_kinds, expected) << log;

  // Both creatures have the same HP; the battle ends on the turn whose hits reach it.
  Vexlorn* hero = heroBiosGetVexlornPtr(savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()), 0);
  const uint32_t maxHp = vexlornGetStatus(hero, 0, 135, 0);
  ASSERT_GT(maxHp, 19u);
  EXPECT_EQ(turns, (maxHp + 18) / 19) << log;
  EXPECT_EQ(fakes().hits, size_t(2 * turns - 1));
  EXPECT_TRUE(result == 2 || result == 3) << result;
  EXPECT_EQ(std103_battleGetResult(), result);
  EXPECT_EQ(floorGetCurrentContext(), context) << "the field room is restored";
  EXPECT_EQ(fightIsBattleActive(), 0);
  EXPECT_EQ(fightGetFloorKind(), 0);

  // Each turn's random value is the generator's draw that left the state it prints.
  const std::regex turn("\\[battle\\] turn ([0-9]+) rng=([0-9A-F]{8}) random=([0-9]+)");
  uint32_t turnLines = 0;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), turn); it != std::sregex_iterator(); ++it) {
    const uint32_t state = uint32_t(std::stoul((*it)[2].str(), nullptr, 16));
    EXPECT_EQ(uint32_t(std::stoul((*it)[3].str())), state >> 16) << (*it)[0].str();
    EXPECT_EQ(uint32_t(std::stoul((*it)[1].str())), ++turnLines);
  }
  EXPECT_EQ(turnLines, turns);
  const std::string want = golden("headless_battle.log");
  if (log != want) {
    // The log as run, for comparing by hand, in the test's own temporary folder.
    const std::string path = testing::TempDir() + "headless_battle.actual.log";
    std::ofstream(path) << log;
    ADD_FAILURE() << "the battle log differs from the golden log; this run's log is " << path;
  }
}

// The battle's set-up and tear-down each write the engine log line the disc's code forms
// for them, with the encounter, or their own words where the disc gives none or one that
// would read the encounter as something else.
TEST_F(HeadlessBattle, TheSetUpAndTheTearDownLogTheDiscsLines) {
  struct Case {
    const char *initialise, *finalise, *initialised, *finalised;
  };
  const Case cases[] = {
      {"_fightInitialize : encount %d\n", "_fightFinalize : encount %d\n", "[KXlog] _fightInitialize : encount 1\n",
       "[KXlog] _fightFinalize : encount 1\n"},
      {nullptr, nullptr, "[KXlog] [battle] initialise encounter 1\n", "[KXlog] [battle] finalise encounter 1\n"},
      {"_fightInitialize : %s\n", "_fightFinalize : %f\n", "[KXlog] [battle] initialise encounter 1\n",
       "[KXlog] [battle] finalise encounter 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.initialised);
    publish_default();
    fakes().damage = {1000};
    fightMainTexts = FightMainTexts{c.initialise, c.finalise};
    testing::internal::CaptureStdout();
    const uint16_t result = run_battle(1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(result == 2 || result == 3) << result;
    const size_t initialised = out.find(c.initialised);
    ASSERT_NE(initialised, std::string::npos) << out;
    EXPECT_NE(out.find(c.finalised, initialised), std::string::npos) << out;
  }
  fightMainTexts = FightMainTexts{};
}

TEST_F(HeadlessBattle, AHeroOnThePadChoosesOnAThreadOfItsOwnWhileTheMainThreadWaits) {
  BattleSpec spec;
  spec.heroTrainer = 3;
  spec.heroDevice = 1;
  publish_default(spec);
  fakes().damage = {1000};
  fakes().menuDelayFrames = 2;
  testing::internal::CaptureStdout();
  const uint16_t result = run_battle(1);
  testing::internal::GetCapturedStdout();
  EXPECT_GE(fakes().menuCalls, 1u);
  EXPECT_EQ(fakes().menuThreadKey, 18);
  EXPECT_FALSE(fakes().menuOnMainThread);
  EXPECT_TRUE(result == 2 || result == 3) << result;
}

TEST_F(HeadlessBattle, AResultDuringTheOpeningSkipsStraightToTheEnd) {
  // The introduction's sequences load before kind 2; the loader's stop sets the result.
  BattleSpec spec;
  spec.floorIntro = 70;
  publish_default(spec);
  fakes().damage = {19};
  fakes().resultOnLoad = 2;
  testing::internal::CaptureStdout();
  const uint16_t result = run_battle(1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, 2);
  EXPECT_EQ(g_kinds, (std::vector<uint32_t>{1, 3, 3, 2, 14, 15, 16, 17}));
  EXPECT_EQ(fakes().hits, 0u);
}

uint32_t idle_thread(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
  for (;;) _threadSwitch();
}

TEST_F(HeadlessBattle, AMainThreadThatCannotBeMadeEndsTheBattleWithResultOneAndLeavesTheRoom) {
  publish_default();
  fakes().damage = {19};
  // Every thread taken but the field's battle thread and the battle room's own.
  std::vector<KXThread*> fillers;
  while (KXThread* t = KXthreadCreate(10, 0x7000, 0x400, 1, 1, reinterpret_cast<void*>(idle_thread))) {
    fillers.push_back(t);
  }
  ASSERT_GE(fillers.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    KXthreadTerminate(addr32(fillers.back()));
    fillers.pop_back();
  }
  const uint32_t context = floorGetCurrentContext();
  testing::internal::CaptureStdout();
  const uint16_t result = run_battle(1, 200);
  const std::string out = testing::internal::GetCapturedStdout();
  for (KXThread* t : fillers) KXthreadTerminate(addr32(t));
  EXPECT_EQ(result, 1);
  EXPECT_NE(out.find("the battle main thread could not be created"), std::string::npos) << out;
  EXPECT_EQ(floorGetCurrentContext(), context) << "the field room is restored";
  EXPECT_EQ(fakes().hits, 0u);
}

TEST_F(HeadlessBattle, ALostWipeOutBattleTakesHalfTheMoney) {
  BattleSpec spec;
  spec.zenmetu = 1;
  publish_default(spec);
  heroSetStatus(savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()), 12, 1001);
  // The hero's creature is weakened so that it falls to the first hit.
  Vexlorn* hero = heroBiosGetVexlornPtr(savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()), 0);
  vexlornSetStatus(hero, 0, 131, 0, 1);
  fakes().damage = {19};
  testing::internal::CaptureStdout();
  const uint16_t result = run_battle(1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, 3);
  EXPECT_EQ(heroGetStatus(savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()), 12, 0), 501u);
}

// A battle against a named trainer clears the story flag of the character-name record that
// holds the opponent's name, and no other record's: the name search answers 0 for a name
// no record holds, as it does for the first record.
TEST_F(HeadlessBattle, ANamedOpponentClearsTheFlagOfTheNameRecordThatHoldsItsName) {
  const uint8_t names[] = {0x0B, 0xB9, 0, 0, 0, 0, 0x03, 0x84,  // flag 3001, name 900
                           0x0B, 0xBA, 0, 0, 0, 0, 0x03, 0x85};  // flag 3002, name 901
  struct Case {
    const char* what;
    uint32_t opponentName;
    std::vector<uint32_t> cleared;
  };
  const Case cases[] = {
      {"the second record's name", 901, {3002}},
      {"a name no record holds", 902, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BattleSpec spec;
    spec.namedTrainer = 1;
    Trainer opponent{1, 2, 1, 1, c.opponentName, 12};
    publish_battle(spec, {Trainer{}, Trainer{0, 1, 0, 1, 0, 11}, opponent, Trainer{0, 1, 0, 0, 0, 13}},
                   {TrainerCreature{0}, TrainerCreature{1}, TrainerCreature{0}, TrainerCreature{2}}, {1, 2});
    if (&c == cases) give_hero(3);
    vexlornAllKaihuku(heroBiosGetVexlornPtr(savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()), 0));
    char_name = names;
    char_name_number = 2;
    fakes().damage = {1000};
    g_cleared.clear();
    g_listen = true;
    testing::internal::CaptureStdout();
    run_battle(1);
    testing::internal::GetCapturedStdout();
    g_listen = false;
    char_name = nullptr;
    char_name_number = 0;
    std::vector<uint32_t> names_cleared;
    for (uint32_t id : g_cleared) {
      if (id == 3001 || id == 3002) names_cleared.push_back(id);
    }
    EXPECT_EQ(names_cleared, c.cleared);
    EXPECT_EQ(fakes().values[89], c.opponentName) << "the name goes into the message value";
  }
}

}  // namespace
}  // namespace battletest

extern "C" void __real_std079_flagSetTrue(u32 id);
extern "C" void __wrap_std079_flagSetTrue(u32 id) {
  if (battletest::g_listen) battletest::g_cleared.push_back(id);
  __real_std079_flagSetTrue(id);
}
