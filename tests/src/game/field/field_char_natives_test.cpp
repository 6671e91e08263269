// Built-ins 100 and 101 write the current room's character record by index: the visibility
// bit (bit 7 of the flags byte) and the position as three big-endian floats. A record the
// room does not have is skipped and both still answer 1.
#include <gtest/gtest.h>

#include <string.h>

#include "field/floor.h"
#include "field/field_map_objects.h"

namespace {

u8* g_record = nullptr;
u32 g_index = 0xFFFFFFFFu;

}  // namespace

extern "C" {
const u8* __real_floorCharacterBiosGetByIndex(u32 index);
// The character table of a test room holds one record, at g_index; other tests see the
// real lookup.
const u8* __wrap_floorCharacterBiosGetByIndex(u32 index) {
  if (g_record == nullptr) return __real_floorCharacterBiosGetByIndex(index);
  return index == g_index ? g_record : nullptr;
}
}

namespace {

class CharacterRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(record, 0, sizeof record);
    record[0] = 0x45;  // other flag bits that the visibility must keep
    g_record = record;
    g_index = 3;
  }
  void TearDown() override { g_record = nullptr; }
  u8 record[0x40];
};

TEST_F(CharacterRecord, VisibilityChangesOnlyBitSeven) {
  EXPECT_EQ(scriptFloorCharSetDisp(3, 1), 1u);
  EXPECT_EQ(record[0], 0xC5);
  EXPECT_EQ(floorCharacterBiosGetVisibility(record), 1u);
  EXPECT_EQ(scriptFloorCharSetDisp(3, 0), 1u);
  EXPECT_EQ(record[0], 0x45);
}

TEST_F(CharacterRecord, PositionIsStoredAndReadBack) {
  EXPECT_EQ(floorCharacterSetPos(3, 1.5f, -20.0f, 300.25f), 1u);
  f32 position[3] = {};
  floorCharacterBiosGetPos(record, position);
  EXPECT_EQ(position[0], 1.5f);
  EXPECT_EQ(position[1], -20.0f);
  EXPECT_EQ(position[2], 300.25f);
  // Stored big-endian, as the room data is loaded.
  EXPECT_EQ(record[0x18], 0x3F);
  EXPECT_EQ(record[0x19], 0xC0);
}

TEST_F(CharacterRecord, AMissingRecordIsSkippedAndStillAnswersOne) {
  u8 before[sizeof record];
  memcpy(before, record, sizeof record);
  EXPECT_EQ(scriptFloorCharSetDisp(9, 1), 1u);
  EXPECT_EQ(floorCharacterSetPos(9, 1.0f, 2.0f, 3.0f), 1u);
  EXPECT_EQ(memcmp(before, record, sizeof record), 0);
}

}  // namespace
