// Fight set-up: the encounter record of arena and mountain fights, the opponent and its
// raised team, the random teams of the computer mode drawn in their order, the rotating
// music, the multi pairing, and the mountain's way back into the battle rooms.
#include <string.h>

#include <set>

#include <gtest/gtest.h>

#include "battle/fight_data.h"
#include "bz_fixture.h"

namespace {

class BzFight : public bztest::World {
 protected:
  void SetUp() override {
    bztest::World::SetUp();
    // The story hero registered: party levels 40, 45 and 12.
    heroCreate(hero_, nullptr, 0);
    creature(hero_, 0, 30, 40);
    creature(hero_, 1, 31, 45);
    creature(hero_, 2, 32, 12);
    MenuBZPlayer record;
    menuBZBios_InitTrainer(&record, 0);
    menuBZBiosInitHero(&record, hero_);
    savedataBattleSetSavedHero(section_, &record);
  }
  void* encounter(int type) { return fightEncountDataBiosGetPtr(uint16_t(522 + type)); }
};

TEST_F(BzFight, AnArenaCourseOfEightFights) {
  section_->m_eBattleMode = 0;
  section_->m_eBattleType = 0;
  section_->m_eBrekkaton = 0;
  section_->ruleType = 1;
  const uint32_t intro[8] = {149, 150, 151, 152, 153, 154, 156, 155};
  for (int count = 0; count < 8; ++count) {
    section_->m_nBattleCount = count;
    section_->ready = 0;
    EXPECT_EQ(menuBZBattleSetupFight(section_), 0);
    void* r = encounter(0);
    EXPECT_EQ(fightEncountDataBiosGetBgmSndId(r), count < 7 ? 31u : 32u) << count;
    EXPECT_EQ(fightEncountDataBiosGetFightKind(r), count < 7 ? 13 : 14) << count;
    EXPECT_EQ(fightEncountDataBiosGetSyoukaiWzxDataId(r), intro[count]) << count;
    EXPECT_EQ(fightEncountDataBiosGetFightFloorDataId(r), 43);
    EXPECT_EQ(fightEncountDataBiosGetTrainer(r), 4);
    EXPECT_EQ(fightEncountDataBiosGetFightTrainerDataId(r, 0), 1) << "the story hero";
    EXPECT_EQ(fightEncountDataBiosGetFightTrainerDataId(r, 1), 100 + count) << "table entry course x 16 + count";
    EXPECT_EQ(fightEncountDataBiosGetKXInputDevice(r, 0), 1u);
    EXPECT_EQ(fightEncountDataBiosGetKXInputDevice(r, 1), 0u);
    EXPECT_EQ(section_->ready, 1);
    EXPECT_EQ(section_->trainers[0].homePlace, 0);
    EXPECT_EQ(section_->trainers[1].playerId, 1);
    EXPECT_EQ(section_->players[1].playerId, 1);
  }
  // The last fight's music by course; a double battle's layout and table row.
  struct Case {
    int course, type;
    uint32_t music;
    uint16_t floor, opponent;
    uint8_t layout;
  };
  for (const Case c : {Case{3, 0, 33, 48, 100 + 48 + 7, 4}, Case{4, 1, 32, 47, 100 + 64 + 8 + 7, 5},
                       Case{5, 0, 33, 48, 100 + 80 + 7, 4}}) {
    section_->m_eBrekkaton = c.course;
    section_->m_eBattleType = c.type;
    section_->m_nBattleCount = 7;
    menuBZBattleSetupFight(section_);
    void* r = encounter(c.type);
    EXPECT_EQ(fightEncountDataBiosGetBgmSndId(r), c.music) << c.course;
    EXPECT_EQ(fightEncountDataBiosGetFightFloorDataId(r), c.floor) << c.course;
    EXPECT_EQ(fightEncountDataBiosGetFightTrainerDataId(r, 1), c.opponent) << c.course;
    EXPECT_EQ(fightEncountDataBiosGetTrainer(r), c.layout) << c.course;
  }
  section_->m_nBattleCount = 8;
  EXPECT_DEATH(menuBZBattleSetupFight(section_), "");
}

// A trainer table the start-up fill has not written holds no rows, so a course's or the
// mountain's opponent, and a computer team, is an index past its count: the fight stops at that
// check, before any trainer is built.
TEST_F(BzFight, AnUnfilledTrainerTableStopsTheFightAtItsIndexCheck) {
  section_->m_eBattleMode = 0;
  section_->m_eBattleType = 0;
  section_->m_eBrekkaton = 0;
  section_->m_nBattleCount = 0;
  section_->ruleType = 1;
  menu_bz_trainer_data = menu_bz_trainer_data_number = 0;
  // The index check's stop ("index < BZ_TRAINER_DATA_NUM"), not a later one.
  const char* const kIndexCheck = "panic: menu_bz_battle.cpp, line 412:";
  EXPECT_DEATH(menuBZBattleSetupFight(section_), kIndexCheck);
  section_->m_eBattleMode = 1;
  section_->m_eBrekkaton = 6;
  EXPECT_DEATH(menuBZBattleSetupFight(section_), kIndexCheck);
  section_->m_eBattleMode = 3;
  section_->cpuRank = 0;
  EXPECT_DEATH(menuBZBattleSetupFight(section_), kIndexCheck);
  // A table whose holder is set but whose count is 0 is as empty.
  publish_bz_trainers();
  menu_bz_trainer_data_number = 0;
  section_->m_eBattleMode = 0;
  section_->m_eBrekkaton = 0;
  EXPECT_DEATH(menuBZBattleSetupFight(section_), kIndexCheck);
}

TEST_F(BzFight, TheMountainRaisesItsOpponentsToThePlayersBestLevel) {
  section_->m_eBattleMode = 1;
  section_->m_eBattleType = 0;
  section_->m_eBrekkaton = 6;
  section_->ruleType = 2;
  struct Case {
    int count;
    uint32_t music;
    uint16_t floor;
    uint8_t kind;
  };
  for (const Case c : {Case{0, 26, 40, 15}, Case{29, 26, 40, 15}, Case{30, 23, 41, 15}, Case{59, 23, 41, 15},
                       Case{60, 24, 42, 15}, Case{98, 24, 42, 15}, Case{99, 981, 46, 18}}) {
    section_->m_nBattleCount = c.count;
    menuBZBattleSetupFight(section_);
    void* r = encounter(0);
    EXPECT_EQ(fightEncountDataBiosGetBgmSndId(r), c.music) << c.count;
    EXPECT_EQ(fightEncountDataBiosGetFightFloorDataId(r), c.floor) << c.count;
    EXPECT_EQ(fightEncountDataBiosGetFightKind(r), c.kind) << c.count;
    EXPECT_EQ(fightEncountDataBiosGetSyoukaiWzxDataId(r), 0u) << c.count;
    EXPECT_EQ(fightEncountDataBiosGetFightTrainerDataId(r, 1), 100 + 96 + c.count) << c.count;
  }
  // Opponent 100 + 96 + 10 fields levels 30, 50 and 44 against the player's best of 45.
  bztest::fakes().trainers.push_back({206, {30, 50, 44}});
  section_->m_nBattleCount = 10;
  menuBZBattleSetupFight(section_);
  const uint8_t expected[3] = {45, 50, 45};
  for (uint32_t slot = 0; slot < 3; ++slot) {
    Vexlorn* v = heroBiosGetVexlornPtr(section_->trainers[1].rental, slot);
    EXPECT_EQ(vexlornBiosGetLevel(v), expected[slot]) << slot;
    EXPECT_EQ(vexlornBiosGetExp(v), uint32_t(expected[slot]) * expected[slot] * expected[slot]) << slot;
  }
  EXPECT_EQ(memcmp(section_->players[1].hero, section_->players[1].rental, HERO_SAVE_SIZE), 0);
  EXPECT_EQ(memcmp(section_->trainers[0].rental, section_->backupSlot.rental, HERO_SAVE_SIZE), 0);
}

TEST_F(BzFight, ComputerTeamsAreDrawnInOrderAndNeverAlike) {
  section_->m_eBattleMode = 3;
  const uint8_t picks[2][4][8] = {
      {{88, 91, 92, 93, 94, 96, 97, 99},
       {62, 64, 65, 66, 67, 68, 69, 70},
       {39, 40, 42, 45, 47, 49, 50, 55},
       {3, 4, 6, 7, 8, 9, 12, 15}},
      {{84, 85, 86, 88, 90, 92, 95, 97},
       {48, 46, 49, 53, 54, 59, 66, 72},
       {13, 14, 15, 18, 19, 22, 23, 25},
       {1, 2, 4, 5, 6, 7, 8, 9}},
  };
  std::set<uint16_t> names;
  for (int n = 0; n < 1000; ++n) {
    const int type = n % 2, rank = (n / 2) % 4;
    section_->m_eBattleType = type;
    section_->cpuRank = rank;
    bztest::fakes().built.clear();
    bztest::fakes().events.clear();
    menuBZBattleSetupFight(section_);
    // The draws before the first build are the picks: the first, then the second until it
    // differs; the opponent is built from the first, the player's team from the second, and
    // the last draw of all names the team.
    const std::vector<int64_t>& e = bztest::fakes().events;
    size_t k = 0;
    ASSERT_FALSE(e.empty());
    const uint8_t first = picks[type][rank][e[k++] & 7];
    ASSERT_LT(k, e.size());
    uint8_t second = picks[type][rank][e[k++] & 7];
    while (second == first) {
      ASSERT_LT(k, e.size()) << n;
      ASSERT_GE(e[k], 0) << n << ": a build before the picks differ";
      second = picks[type][rank][e[k++] & 7];
    }
    ASSERT_LT(k, e.size());
    EXPECT_EQ(e[k], -1 - int64_t(100 + first - 1 + type * 100 + 96)) << n << ": the opponent from the first pick";
    ASSERT_EQ(bztest::fakes().built.size(), 2u) << n;
    EXPECT_EQ(bztest::fakes().built[1], 100 + second - 1 + type * 100 + 96) << n;
    EXPECT_NE(bztest::fakes().built[0], bztest::fakes().built[1]) << n;
    ASSERT_GE(e.back(), 0);
    const uint32_t name = 12030 + uint32_t(e.back() & 0xFFFF) % 3;
    EXPECT_EQ(heroBiosGetNamePtr(section_->trainers[0].hero)[0], uint16_t(0x8000 | name)) << n;
    names.insert(heroBiosGetNamePtr(section_->trainers[0].hero)[0]);
    EXPECT_EQ(section_->trainers[0].trainerId, 1);
    EXPECT_EQ(section_->trainers[0].inputDevice, 1);
    EXPECT_EQ(section_->trainers[1].inputDevice, 0);
    for (uint32_t slot = 0; slot < 3; ++slot) {
      EXPECT_EQ(vexlornBiosGetItemDataId(heroBiosGetVexlornPtr(section_->trainers[0].rental, slot)), 0);
      EXPECT_EQ(vexlornBiosGetItemDataId(heroBiosGetVexlornPtr(section_->trainers[1].hero, slot)), 0);
      EXPECT_EQ(vexlornBiosGetItemDataId(heroBiosGetVexlornPtr(section_->trainers[1].rental, slot)), 0);
    }
    EXPECT_EQ(fightEncountDataBiosGetFightKind(encounter(type)), 12);
  }
  EXPECT_EQ(names.size(), 3u);
  // A rank from the card past the four rows of picks stops the program.
  section_->cpuRank = 4;
  EXPECT_DEATH(menuBZBattleSetupFight(section_), "");
}

TEST_F(BzFight, VersusMusicRotatesAndMultiPairsBySlot) {
  section_->m_eBattleMode = 2;
  section_->m_eBattleType = 0;
  section_->ruleType = 0;
  std::vector<uint32_t> music;
  for (int i = 0; i < 4; ++i) {
    menuBZBattleSetupFight(section_);
    music.push_back(fightEncountDataBiosGetBgmSndId(encounter(0)));
  }
  // The counter lives for the program's run: the sequence may start anywhere in the turn.
  const uint32_t turn[3] = {31, 32, 33};
  int start = -1;
  for (int k = 0; k < 3; ++k) {
    if (turn[k] == music[0]) start = k;
  }
  ASSERT_GE(start, 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(music[i], turn[(start + i) % 3]) << i;
  // The computer's teams of mode 3 take their turn from the same counter.
  for (int i = 4; i < 8; ++i) {
    section_->m_eBattleMode = i % 2 == 0 ? 3 : 2;
    section_->cpuRank = 0;
    menuBZBattleSetupFight(section_);
    EXPECT_EQ(fightEncountDataBiosGetBgmSndId(encounter(0)), turn[(start + i) % 3]) << i;
  }
  section_->m_eBattleMode = 2;
  EXPECT_EQ(fightEncountDataBiosGetFightKind(encounter(0)), 16);
  EXPECT_EQ(fightEncountDataBiosGetTrainer(encounter(0)), 0) << "six creatures under rule 0";

  section_->m_eBattleType = 2;
  const int pairing[4] = {0, 2, 1, 3};
  for (int i = 0; i < 4; ++i) {
    section_->players[i].trainerId = uint16_t(40 + i);
    section_->players[i].inputDevice = i + 1;
    section_->players[i].slot = pairing[i];
  }
  menuBZBattleSetupFight(section_);
  EXPECT_EQ(section_->trainers[1].trainerId, 42);
  EXPECT_EQ(section_->trainers[2].trainerId, 41);
  void* r = encounter(2);
  EXPECT_EQ(fightEncountDataBiosGetTrainer(r), 2);
  for (int side = 0; side < 4; ++side) {
    EXPECT_EQ(fightEncountDataBiosGetFightTrainerDataId(r, uint8_t(side)), 40 + pairing[side]) << side;
    EXPECT_EQ(fightEncountDataBiosGetKXInputDevice(r, uint8_t(side)), uint32_t(pairing[side] + 1)) << side;
  }
  // A pairing slot from the card past the four players keeps the player on its own record.
  const int damaged[4] = {0, 1, 7, 3};
  for (int i = 0; i < 4; ++i) section_->players[i].slot = damaged[i];
  menuBZBattleSetupFight(section_);
  EXPECT_EQ(section_->trainers[1].trainerId, 41);
  EXPECT_EQ(section_->trainers[2].trainerId, 42) << "its own record";
  EXPECT_EQ(fightEncountDataBiosGetKXInputDevice(r, 2), 3u);
}

TEST_F(BzFight, TheMountainsFieldChallengeComesBackWithTheResult) {
  _flagSet(BZ_FLAG_MOUNTAIN_WINS, 57);
  _flagSet(2813, 1);
  section_->m_eBattleMode = 0;
  section_->m_eBattleType = 1;
  section_->battleResult = 0x30005;
  EXPECT_EQ(menuBZBattleReturnToMenuRoom(), 5);
  EXPECT_EQ(section_->m_nBattleCount, 57);
  EXPECT_EQ(section_->m_eBrekkaton, 6);
  EXPECT_EQ(section_->m_eBattleMode, 1);
  EXPECT_EQ(section_->ready, 1);
  EXPECT_EQ(bztest::fakes().stoppedSounds, std::vector<uint32_t>{1000});
  EXPECT_EQ(bztest::fakes().warps, std::vector<uint32_t>{919});
  EXPECT_EQ(bztest::fakes().yields, 1);
  const TbxConvPlayerMemo& m = section_->positionMemo;
  EXPECT_EQ(m.valid, 1);
  EXPECT_EQ(m.roomId, 76);
  EXPECT_EQ(m.prevFloorId, 75);
  EXPECT_FLOAT_EQ(m.posZ, -3.0f);
  EXPECT_FLOAT_EQ(m.rotY, 1.25f);
  EXPECT_EQ(m.flagAfd, 1);
  EXPECT_EQ(m.flagAfc, 0);
  EXPECT_EQ(fightEncountDataBiosGetBgmSndId(encounter(1)), 23u);
  EXPECT_EQ(fightEncountDataBiosGetFightTrainerDataId(encounter(1), 1), 100 + 96 + 100 + 57);
}

}  // namespace
