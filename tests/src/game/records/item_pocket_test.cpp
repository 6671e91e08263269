// Pocket operations: the cases of each rule, and seeded random sequences of add, remove,
// swap and compact against a multiset model for every pocket kind and the partner's list.
#include "records/item_pocket.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "records/pcbox.h"
#include "records_fixture.h"

namespace {

// Fixture with 40 item records, so ids 0 to 39 exist. Ids 0 and 5 have no name and therefore count
// as not valid; the other ids these tests put in pockets are valid.
class Pocket : public rectest::Tables {
 protected:
  void SetUp() override {
    rectest::Tables::SetUp();
    rectest::clear_items();
    std::vector<rectest::ItemSpec> items(40);
    items[0].name = 0;
    items[5].name = 0;  // not valid
    rectest::publish_items(items);
  }
  void TearDown() override {
    rectest::clear_items();
    rectest::Tables::TearDown();
  }
};

// The pocket holds one 9, and 150 of item 3 arrive with a stack limit of 99, so they split into 99
// + 51 and nothing is left over (result 0). Sort mode 1 then places both stacks before the higher
// id 9.
TEST_F(Pocket, AddSplitsIntoStacksAndSorts) {
  ItemBiosData p[4] = {{9, 1}, {0, 0}, {0, 0}, {0, 0}};
  EXPECT_EQ(fn_80141308(p, 4, 3, 150, -1, 99, 1, 1), 0);
  EXPECT_EQ(p[0].itemDataId, 3);
  EXPECT_EQ(p[0].num, 99);
  EXPECT_EQ(p[1].itemDataId, 3);
  EXPECT_EQ(p[1].num, 51);
  EXPECT_EQ(p[2].itemDataId, 9);
}

// With the last argument 0 a held item may not open a second stack. A stack at 99 hands back all 5
// although slot 1 is free; a stack at 97 takes 2 and hands back 3.
TEST_F(Pocket, AddWithoutExtraStacks) {
  ItemBiosData p[2] = {{3, 99}, {0, 0}};
  EXPECT_EQ(fn_80141308(p, 2, 3, 5, -1, 99, 0, 0), 5);
  EXPECT_EQ(p[0].num, 99);
  EXPECT_EQ(p[1].itemDataId, 0);
  p[0].num = 97;
  EXPECT_EQ(fn_80141308(p, 2, 3, 5, -1, 99, 0, 0), 3);
  EXPECT_EQ(p[0].num, 99);
}

// Two kinds of failure are kept apart: a valid request that finds no room or no stock returns the
// amount it could not handle, while a bad request (null pocket, item that is not valid, wrong
// slot) returns -1.
TEST_F(Pocket, FullPocketAndBadRequests) {
  ItemBiosData p[2] = {{3, 99}, {4, 99}};
  EXPECT_EQ(fn_80141308(p, 2, 6, 7, -1, 99, 0, 1), 7);
  EXPECT_EQ(fn_80141308(p, 2, 5, 7, -1, 99, 0, 1), -1);  // not a valid item
  EXPECT_EQ(fn_80141308(nullptr, 2, 3, 7, -1, 99, 0, 1), -1);
  EXPECT_EQ(fn_80140ACC(p, 2, 6, 7, -1, 0, 0), 7);  // not in the pocket: the amount, not -1
  EXPECT_EQ(fn_80140ACC(p, 2, 6, 7, 1, 0, 0), -1);  // the named slot holds another item
  EXPECT_EQ(fn_80140588(p, 2, 5, 99, 1), -1);
}

// Slot 0x8000 names no particular slot, so the removal may draw on every stack: 99 + 51 - 120
// leaves 30. What remains must sit in slot 0, with slot 1 free again.
TEST_F(Pocket, RemoveCarriesAcrossStacks) {
  ItemBiosData p[3] = {{3, 99}, {3, 51}, {0, 0}};
  EXPECT_EQ(fn_80140ACC(p, 3, 3, 120, s16(0x8000), 0, 0), 0);
  EXPECT_EQ(p[0].itemDataId, 3);
  EXPECT_EQ(p[0].num, 30);
  EXPECT_EQ(p[1].itemDataId, 0);
}

// Mode 0 closes gaps and keeps the order the items had (9, then 4); mode 1 also orders them by id
// (4, then 9).
TEST_F(Pocket, CompactAndSort) {
  ItemBiosData p[4] = {{0, 0}, {9, 1}, {5, 3}, {4, 2}};  // id 5 is invalid: free
  fn_801425E8(p, 4, 0);
  EXPECT_EQ(p[0].itemDataId, 9);
  EXPECT_EQ(p[1].itemDataId, 4);
  fn_801425E8(p, 4, 1);
  EXPECT_EQ(p[0].itemDataId, 4);
  EXPECT_EQ(p[1].itemDataId, 9);
  ItemBiosData q[2] = {{9, 1}, {4, 1}};
  fn_801425E8(q, 2, 2);  // modes above 1 do nothing
  EXPECT_EQ(q[0].itemDataId, 9);
}

// With a stack limit of 1, three units need three slots, which works only because the last
// argument allows several stacks of the same item.
TEST_F(Pocket, PartnerListTakesOnePerSlot) {
  ItemBiosData p[10] = {};
  EXPECT_EQ(fn_80141308(p, 10, 7, 3, -1, 1, 0, 1), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p[i].itemDataId, 7);
  EXPECT_EQ(p[3].itemDataId, 0);
}

// The fourth argument of fn_80142368 picks the search: 0 finds the first slot with the item, 1 a
// stack still below the given limit, 2 a free slot.
TEST_F(Pocket, FindAndRoom) {
  ItemBiosData p[3] = {{3, 99}, {3, 10}, {0, 0}};
  EXPECT_EQ(fn_80142368(p, 3, 3, 0, 0), &p[0]);
  EXPECT_EQ(fn_80142368(p, 3, 3, 1, 99), &p[1]);
  EXPECT_EQ(fn_80142368(p, 3, 3, 2, 0), &p[2]);
  EXPECT_EQ(fn_80142368(p, 3, 0, 2, 0), nullptr) << "an item that is not valid finds no slot, not even a free one";
  EXPECT_EQ(fn_80140588(p, 3, 3, 99, 1), 0 + 89 + 99);
  // Without extra stacks the full first stack decides: the second stack's room for 89 is not
  // counted, nor is the free slot. Item 4 is not held yet, so it may take the free slot with 99.
  EXPECT_EQ(fn_80140588(p, 3, 3, 99, 0), 0);
  EXPECT_EQ(fn_80140588(p, 3, 4, 99, 0), 99);
}

TEST_F(Pocket, TheItemBoxNamesReadFromTheBagsSide) {
  // The slots lie inside a larger save section, 4 bytes each, so the buffer must reach to the end
  // of the last slot.
  std::vector<uint8_t> section(PCBOX_ITEM_OFFSET + PCBOX_ITEM_SLOTS * 4);
  auto* box = reinterpret_cast<ItemBiosData*>(section.data() + PCBOX_ITEM_OFFSET);
  EXPECT_EQ(pcboxDelItem(section.data(), 7, 250), 0);  // "del" puts into the box
  EXPECT_EQ(box[0].itemDataId, 7);
  EXPECT_EQ(box[0].num, 250);
  EXPECT_EQ(pcboxGetItemCapacity(section.data(), 7), 749);
  EXPECT_EQ(pcboxAddItem(section.data(), 7, 50), 0);  // "add" takes out of it
  EXPECT_EQ(box[0].num, 200);
  EXPECT_EQ(pcboxAddItem(section.data(), 8, 5), 5);  // not in the box
  EXPECT_EQ(pcboxDelItem(section.data(), 7, 0), 0);
  EXPECT_EQ(pcboxGetItemCapacity(section.data(), 8), 999);
}

// The console answers 999 for an item the box does not hold, counting no free slot; the
// put that follows then stores nothing while its caller (the extra disc's reward) has
// already counted it as given. Here a box without a free slot has no room for a new item.
TEST_F(Pocket, AFullItemBoxHasNoRoomForANewItem) {
  std::vector<uint8_t> section(PCBOX_ITEM_OFFSET + PCBOX_ITEM_SLOTS * 4);
  auto* box = reinterpret_cast<ItemBiosData*>(section.data() + PCBOX_ITEM_OFFSET);
  // Every slot holds 5 of item 7, yet its capacity is 999 - 5 = 994: a single stack is counted,
  // not all of them.
  for (u32 i = 0; i < PCBOX_ITEM_SLOTS; ++i) box[i] = ItemBiosData{7, 5};
  EXPECT_EQ(pcboxGetItemCapacity(section.data(), 8), 0);
  EXPECT_EQ(pcboxGetItemCapacity(section.data(), 7), 994);  // its own stack still has room
  EXPECT_EQ(pcboxDelItem(section.data(), 8, 3), 3);  // and the box indeed takes none
  box[100] = ItemBiosData{};
  EXPECT_EQ(pcboxGetItemCapacity(section.data(), 8), 999);
}

// One pocket configuration for the random test: slot count, stack limit, sort mode (0 keeps the
// order, 1 sorts by id) and force (1 lets an item fill more than one stack).
struct PocketKind {
  const char* name;
  u16 slots;
  u16 cap;
  u8 sortMode;
  u8 force;
};

class PocketModel : public Pocket, public ::testing::WithParamInterface<PocketKind> {};

// Runs 1,000 random operations and tracks in held what each item should amount to. Return values
// are checked against that model, and the slots are then counted again from scratch.
TEST_P(PocketModel, RandomSequencesKeepTheBooks) {
  const PocketKind k = GetParam();
  std::vector<ItemBiosData> p(k.slots);
  std::map<u16, long> held;
  // The seed depends only on the slot count and the limit, so a failing step number can be
  // reproduced.
  std::mt19937 rng(20260 + k.slots * 31 + k.cap);
  const u16 ids[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  for (int step = 0; step < 1000; ++step) {
    const u16 id = ids[rng() % 12];
    const u16 amount = u16(1 + rng() % (k.cap > 1 ? 150 : 3));
    const bool valid = fn_80142984(id) != 0;
    const int op = int(rng() % 5);
    const std::string where = std::string(k.name) + " step " + std::to_string(step);
    if (op == 0 || op == 1) {
      // The room must be read before the add changes it. With room 89 and amount 150, 89 are added
      // and 61 come back.
      const s32 room = fn_80140588(p.data(), k.slots, id, k.cap, k.force);
      const s32 r = fn_80141308(p.data(), k.slots, id, amount, -1, k.cap, k.sortMode, k.force);
      if (!valid) {
        ASSERT_EQ(r, -1) << where;
        continue;
      }
      const s32 added = room < amount ? room : amount;
      ASSERT_EQ(r, amount - added) << where;
      held[id] += added;
    } else if (op == 2) {
      const s32 r = fn_80140ACC(p.data(), k.slots, id, amount, s16(0x8000), 0, k.sortMode);
      if (!valid) {
        ASSERT_EQ(r, -1) << where;
        continue;
      }
      const long removed = held[id] < amount ? held[id] : amount;
      ASSERT_EQ(r, amount - removed) << where;
      held[id] -= removed;
    } else if (op == 3) {
      const u16 slot = u16(rng() % k.slots);
      const bool holdsIt = p[slot].itemDataId == id && valid;
      // Both facts about the slot are taken before the call, because the removal may compact or
      // sort the pocket and move another item into this slot.
      const u16 before = p[slot].num;
      const s32 r = fn_80140ACC(p.data(), k.slots, id, amount, s16(slot), 0, k.sortMode);
      if (!holdsIt) {
        ASSERT_EQ(r, -1) << where;
        continue;
      }
      const long removed = before < amount ? before : amount;
      ASSERT_EQ(r, amount - removed) << where;
      held[id] -= removed;
    } else {
      // Either index may be drawn first, since C++ leaves the order of argument evaluation open; a
      // swap gives the same result both ways. It can leave a free slot between valid ones, so the
      // compaction has to follow before the checks.
      fn_80140A9C(&p[rng() % k.slots], &p[rng() % k.slots]);
      fn_801425E8(p.data(), k.slots, k.sortMode);
    }
    // The books: per item, in minus out equals what the slots hold.
    std::map<u16, long> counted;
    bool seenFree = false;
    u16 last = 0;
    for (const ItemBiosData& s : p) {
      const bool slotValid = fn_801429E8(&s) != 0;
      if (!slotValid) {
        seenFree = true;
        continue;
      }
      ASSERT_FALSE(seenFree) << where << ": a valid slot after a free one";
      ASSERT_LE(s.num, k.cap) << where;
      ASSERT_GT(s.num, 0) << where;
      if (k.sortMode == 1) {
        // Equal neighbours are allowed, since one item may fill several slots.
        ASSERT_LE(last, s.itemDataId) << where;
      }
      last = s.itemDataId;
      counted[s.itemDataId] += s.num;
    }
    // Indexing the maps creates missing ids with 0, so items that are absent, and id 5 which is
    // refused every time, are compared too.
    for (u16 i : ids) ASSERT_EQ(counted[i], held[i]) << where << " item " << i;
  }
}

// The last argument turns each kind's name into the test's suffix, so names must be unique and
// consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, PocketModel,
                         ::testing::Values(PocketKind{"balls", 16, 99, 0, 1}, PocketKind{"items", 20, 99, 0, 1},
                                           PocketKind{"berries", 46, 999, 1, 1}, PocketKind{"machines", 64, 99, 1, 0},
                                           PocketKind{"extra", 43, 99, 0, 0}, PocketKind{"colognes", 3, 99, 1, 0},
                                           PocketKind{"partner", 10, 1, 0, 1},
                                           PocketKind{"pc_item_box", 235, 999, 0, 0}),
                         [](const ::testing::TestParamInfo<PocketKind>& info) { return std::string(info.param.name); });

}  // namespace
