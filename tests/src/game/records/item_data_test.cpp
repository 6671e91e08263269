// Item records, parameter records and the item router from synthetic tables.
#include "records/item_data.h"

#include <gtest/gtest.h>

#include "records/item_pocket.h"
#include "records_fixture.h"

namespace {

using rectest::ItemSpec;

class ItemData : public rectest::Tables {
 protected:
  void SetUp() override {
    rectest::Tables::SetUp();
    rectest::clear_items();
    std::vector<ItemSpec> items(200);
    items[0].name = 0;
    items[5].name = 0;  // an unnamed record: not valid
    items[7].friends[1] = -3;
    items[9].kind = 4;
    items[9].buff = 49;
    items[10].kind = 4;
    items[10].buff = 50;
    items[11].important = 1;
    rectest::publish_items(items);
  }
  void TearDown() override {
    rectest::clear_items();
    rectest::Tables::TearDown();
  }
};

TEST_F(ItemData, ValidityAndTheIndexTable) {
  EXPECT_EQ(fn_80142984(0), 0);
  EXPECT_EQ(fn_80142984(5), 0);
  EXPECT_EQ(fn_80142984(6), 1);
  EXPECT_EQ(fn_80142984(200), 0);
  EXPECT_EQ(itemGetStatus(nullptr, 7, 1, 0), 1u);
  // An index entry past the record count gives no record.
  reinterpret_cast<u16*>(uintptr_t(item_data_index))[8] = 500;
  EXPECT_EQ(itemDataBiosGetPtr(8), nullptr);
  EXPECT_EQ(itemGetStatus(nullptr, 8, 1, 0), 0u);
  EXPECT_EQ(fn_80142984(8), 0);
}

TEST_F(ItemData, RouterFields) {
  EXPECT_EQ(s32(itemGetStatus(nullptr, 7, 9, 1)), -3);
  itemSetStatus(nullptr, 7, 3, 0, 0x12345);
  EXPECT_EQ(itemGetStatus(nullptr, 7, 3, 0), 0x2345u);
  itemSetStatus(nullptr, 7, 10, 0, 0xDEADBEEF);
  EXPECT_EQ(itemGetStatus(nullptr, 7, 10, 0), 0xDEADBEEFu);
  EXPECT_EQ(itemGetStatus(nullptr, 7, 11, 0), 0u);
  EXPECT_EQ(itemGetStatus(nullptr, 7, 35, 0), 0u);
  ItemBiosData slot = {12, 34};
  EXPECT_EQ(itemGetStatus(&slot, 0, 27, 0), 12u);
  itemSetStatus(&slot, 0, 28, 0, 0x10009);
  EXPECT_EQ(slot.num, 9);
  EXPECT_EQ(itemDataBiosCheckExportable(itemDataBiosGetPtr(11)), 0);
  EXPECT_EQ(itemDataBiosCheckExportable(itemDataBiosGetPtr(12)), 1);
}

TEST_F(ItemData, Machines) {
  uint8_t table[64 * 8] = {};
  kxtest::Bytes b;
  for (uint8_t v : table) b.u8(v);
  uint8_t* placed = b.place();
  const uint16_t move = 77;
  memcpy(placed + 3 * 8 + 4, &move, 2);
  item_waza_machine_no = rectest::addr32(placed);
  item_waza_machine_no_number = 64;
  EXPECT_EQ(itemDataBiosGetWazaMachineNo(itemDataBiosGetPtr(9)), 49);
  EXPECT_EQ(itemDataBiosGetHidenMachineNo(itemDataBiosGetPtr(9)), 255);
  EXPECT_EQ(itemDataBiosGetHidenMachineNo(itemDataBiosGetPtr(10)), 0);
  EXPECT_EQ(itemDataBiosGetWazaMachineNo(itemDataBiosGetPtr(12)), 255);
  EXPECT_EQ(itemDataBiosGetWazaIDByWazaMachineNo(3), 77);
  EXPECT_EQ(itemDataBiosGetWazaIDByWazaMachineNo(64), 0);
}

TEST_F(ItemData, Berries) {
  EXPECT_EQ(itemDataBiosGetKinomiNo(133), 0);
  EXPECT_EQ(itemDataBiosGetKinomiNo(175), 42);
  EXPECT_EQ(itemDataBiosGetKinomiNo(132), 255);
  EXPECT_EQ(itemDataBiosGetKinomiNo(176), 255);
}

TEST_F(ItemData, RecoveryKind) {
  struct Case {
    uint8_t bytes[16];
    u32 kind;
  } const cases[] = {
      {{0, 0, 0, 0x30}, 10},  // sleep and poison
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20}, 11},  // HP only
      {{0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20}, 0},  // attack stage and HP
      {{0x40}, 1},  // whole-party revival
      {{0x80}, 9},  // infatuation alone
      {{0, 0, 0, 0x02}, 7},  // paralysis alone
      {{0, 0, 0, 0, 0x20}, 21},  // one chosen move's PP
      {{}, 22},
  };
  for (const Case& c : cases) EXPECT_EQ(itemParamGetRecoverType(c.bytes), c.kind);
  EXPECT_EQ(itemParamGetRecoverType(nullptr), 22u);
}

TEST_F(ItemData, PackedParameterRecord) {
  // Row 0: flag byte 0 bit 0 cures sleep; row 1: byte 1 bit 1 announces an HP value;
  // row 2: byte 1 bit 2 announces a signed friendship change; row 3: byte 0 bits 4-5
  // give the attack stage.
  ItemParamConvertTable[0] = {10, 0, 0x01, {}, 0};
  ItemParamConvertTable[1] = {20, 1, 0x02, {}, 2};
  ItemParamConvertTable[2] = {29, 1, 0x04, {}, 3};
  ItemParamConvertTable[3] = {3, 0, 0x30, {}, 1};
  for (int i = 4; i < 32; ++i) ItemParamConvertTable[i] = {32, 0, 0, {}, 1};
  const uint8_t packed[8] = {0x21, 0x06, 0, 0, 0, 0, 40, 0xFB};
  uint8_t out[16];
  memset(out, 0xEE, sizeof out);
  itemParamConvertOrigFormat(out, packed);
  EXPECT_EQ(itemParamGetSleepFlag(out), 1);
  EXPECT_EQ(itemParamGetHPUp(out), 40);
  EXPECT_EQ(itemParamGetFriend1Up(out), -5);
  EXPECT_EQ(itemParamGetAttackUp(out), 2);
  EXPECT_EQ(out[0] & 0x41, 0);  // bits no row names stay 0
}

}  // namespace
