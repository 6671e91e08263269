// The console-pad hero's command menu over a fake top menu: the record it is opened with
// (nickname, run entry, layout), backing out between the creatures and of the first, and an
// item chosen this turn that cannot be given back.
#include <gtest/gtest.h>

#include "battle/fight_menu.h"
#include "menu/menu_fight_command.h"
#include "services_fixture.h"

namespace battletest {
namespace {

void kind_flag(u32 offset, u8 value) { reinterpret_cast<uint8_t*>(uintptr_t(fight_kind_data))[offset] = value; }

// Writes big-endian text units into a creature record's nickname, then an end mark unless
// the units fill it.
void set_nickname(Vexlorn* v, std::initializer_list<u16> units) {
  u8* n = v->nickname;
  memset(n, 0, sizeof v->nickname);
  size_t i = 0;
  for (u16 u : units) {
    n[i] = u8(u >> 8), n[i + 1] = u8(u);
    i += 2;
  }
}

using CommandRecord = BattleServices;

TEST_F(CommandRecord, TheTopMenuShowsTheNicknameAndWhetherTheBattleCanBeRunFrom) {
  FightOutVexlorn* fo = out(0);
  set_nickname(copy(fo), {0x41, 0x42});
  MenuFightCommand command;
  memset(&command, 0xEE, sizeof command);
  fightFloorSetMenuFightAction(nullptr, fo, &command);
  EXPECT_EQ(command.nickname[0], 0x4100) << "the text copied as it is stored";
  EXPECT_EQ(command.nickname[1], 0x4200);
  EXPECT_EQ(command.nickname[2], 0);
  EXPECT_EQ(command.fourCommands, 1) << "no running away in this fight kind";
  EXPECT_EQ(command.secret, 0xEE) << "the layout byte is the caller's";
  kind_flag(6, 1);
  fightFloorSetMenuFightAction(nullptr, fo, &command);
  EXPECT_EQ(command.fourCommands, 0);
  // A nickname without an end mark is cut to ten units and an end mark.
  Vexlorn* v = copy(fo);
  memset(v->nickname, 0, sizeof v->nickname);
  for (size_t i = 0; i < sizeof v->nickname; i += 2) v->nickname[i + 1] = 0x43;
  for (size_t i = 0; i < 8; i += 2) v->nicknameOrg[i + 1] = 0x44;
  memset(&command, 0xEE, sizeof command);
  fightFloorSetMenuFightAction(nullptr, fo, &command);
  for (u32 i = 0; i < 10; ++i) EXPECT_EQ(command.nickname[i], 0x4300) << i;
  EXPECT_EQ(command.nickname[10], 0);
  EXPECT_EQ(command.fourCommands, 0);
  EXPECT_EQ(command.secret, 0xEE);
  fightFloorSetMenuFightAction(nullptr, fo, nullptr);  // no record to fill
}

TEST_F(CommandRecord, TheMenuIsOpenedWithTheRecordOfTheCreatureThatChooses) {
  FightTrainer* hero = &lbl_8046DD90.sides[0].trainers[0];
  set_nickname(copy(out(0)), {0x48, 0x69});
  fakes().menuDelayFrames = 0;
  EXPECT_EQ(fightMenuFightTrainerTsHeroOpenMenu(hero, u16(fightFloorGetStatus(nullptr, 0, 20, 0)), 0), 1u);
  ASSERT_EQ(fakes().topRecords.size(), 1u);
  const std::vector<uint8_t>& r = fakes().topRecords[0];
  EXPECT_EQ(r[0], 0x00);
  EXPECT_EQ(r[1], 0x48);
  EXPECT_EQ(r[3], 0x69);
  EXPECT_EQ(r[22], 1);
  EXPECT_EQ(r[23], 0) << "not the fight-kind-16 layout";
  EXPECT_EQ(fightActionGetKindDataId(&out(0)->action), 19u);
}

TEST_F(CommandRecord, BackingOutOfTheFirstCreatureLeavesOnlyWhenTheCallerAllowsIt) {
  FightTrainer* hero = &lbl_8046DD90.sides[0].trainers[0];
  const u16 type = u16(fightFloorGetStatus(nullptr, 0, 20, 0));
  fakes().menuDelayFrames = 0;
  fakes().topAnswers = {-1, -1, 0};
  EXPECT_EQ(fightMenuFightTrainerTsHeroOpenMenu(hero, type, 0), 1u);
  EXPECT_EQ(fakes().menuCalls, 3u) << "the first creature's menu opened again twice";
  EXPECT_EQ(fightActionGetKindDataId(&out(0)->action), 19u);
  fakes().menuCalls = 0;
  fakes().topClosed = 0;
  fakes().topAnswers = {-1};
  EXPECT_EQ(fightMenuFightTrainerTsHeroOpenMenu(hero, type, 1), 0u);
  EXPECT_EQ(fakes().menuCalls, 1u);
  EXPECT_EQ(fakes().topClosed, 1u) << "the top menu is closed on the way out";
  EXPECT_FALSE(fightActionCheckValid(&out(0)->action));
}

class DoubleCommandMenu : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    open_double_battle();
    fakes().menuDelayFrames = 0;
    set_nickname(fightOutVexlornGetVexlornPtr(&hero()->out[0]), {0x31});
    set_nickname(fightOutVexlornGetVexlornPtr(&hero()->out[1]), {0x32});
  }
  static FightTrainer* hero() { return &lbl_8046DD90.sides[0].trainers[0]; }
  static u16 type() { return u16(fightFloorGetStatus(nullptr, 0, 20, 0)); }
  // The creature each menu was opened for, by the first unit of its nickname.
  static std::vector<u8> menus_for() {
    std::vector<u8> who;
    for (const std::vector<uint8_t>& r : fakes().topRecords) who.push_back(r[1]);
    return who;
  }
};

TEST_F(DoubleCommandMenu, BackingOutOfTheSecondCreatureReturnsToTheFirst) {
  fakes().topAnswers = {-1, 0, -1, 0, 0};
  EXPECT_EQ(fightMenuFightTrainerTsHeroOpenMenu(hero(), type(), 0), 1u);
  EXPECT_EQ(menus_for(), (std::vector<u8>{0x31, 0x31, 0x32, 0x31, 0x32}));
  EXPECT_EQ(fightActionGetKindDataId(&hero()->out[0].action), 19u);
  EXPECT_EQ(fightActionGetKindDataId(&hero()->out[1].action), 19u);
}

TEST_F(DoubleCommandMenu, AnItemChosenThisTurnKeepsTheNextCreatureFromBackingOut) {
  kind_flag(4, 1);  // items allowed
  fakes().bagAnswers = {{5, 3}};
  fakes().topAnswers = {1, -1, -1, 0};
  EXPECT_EQ(fightMenuFightTrainerTsHeroOpenMenu(hero(), type(), 0), 1u);
  EXPECT_EQ(menus_for(), (std::vector<u8>{0x31, 0x32, 0x32, 0x32}));
  EXPECT_EQ(fightActionGetKindDataId(&hero()->out[0].action), 18u) << "the item stays chosen";
  EXPECT_EQ(fightActionGetKindDataId(&hero()->out[1].action), 19u);
}

}  // namespace
}  // namespace battletest
