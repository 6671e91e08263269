// The battle's trainer-creature and trainer records as the battle reads them: a trainer
// creature's nickname and shadow creature, and a trainer's kind.
#include <gtest/gtest.h>

#include <string.h>

#include "services_fixture.h"

namespace battletest {
namespace {

TEST_F(BattleServices, ATrainerCreatureRecordNamesItsNicknameAndShadowCreature) {
  u8* record = static_cast<u8*>(fightTrainerVexlornDataBiosGetPtr(1));
  ASSERT_NE(record, nullptr);
  record[3] = 9;
  const uint8_t nickname[4] = {0x00, 0x12, 0x34, 0x56};
  memcpy(record + 20, nickname, 4);
  EXPECT_EQ(fightTrainerVexlornDataBiosGetDarkVexlornFlag(record), 9u);
  EXPECT_EQ(fightTrainerVexlornDataBiosGetNickname(record), 0x123456u);
  EXPECT_EQ(fightTrainerGetStatus(nullptr, 1, 19, 0), 9u) << "the same fields as the trainer router's";
  EXPECT_EQ(fightTrainerGetStatus(nullptr, 1, 14, 0), 0x123456u);
  EXPECT_EQ(fightTrainerVexlornDataBiosGetDarkVexlornFlag(nullptr), 0u);
  EXPECT_EQ(fightTrainerVexlornDataBiosGetNickname(fightTrainerVexlornDataBiosGetPtr(4)), 0u) << "past the table";
  u8* data = static_cast<u8*>(fightTrainerDataBiosGetPtr(2));
  fightTrainerDataBiosSetKindDataId(data, 1);
  EXPECT_EQ(fightTrainerDataBiosGetKindDataId(data), 1u);
  fightTrainerDataBiosSetKindDataId(nullptr, 1);
}

}  // namespace
}  // namespace battletest
