// Seeded random sequences of item moves, each driven through its screen by scripted keys:
// after every step each item's total over the bag, the partner's list, the PC box and the
// items the party holds changes only by what was bought, sold, tossed or thrown away, and
// the money only by the prices.
#include <deque>
#include <map>
#include <random>

#include "bag_fixture.h"
#include "menu/party_menu.h"
#include "menu/pc_menu.h"
#include "menu/pc_terminal.h"
#include "records/vexlorn_grow.h"

using namespace bagtest;

namespace {

using Keys = std::vector<uint16_t>;
using Script = std::map<int, std::deque<Keys>>;

class ItemFlows : public BagScreen {
 protected:
  void SetUp() override {
    BagScreen::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    g_fieldOptions3[0] = g_fieldOptions[0];
    g_fieldOptions3[1] = g_fieldOptions[1];
    g_fieldOptions3[2] = {503, menutest::fn_addr(reinterpret_cast<const void*>(&fn_800138B4)), 0, 0};
    lbl_80266918[kNormalPage].menus[0] = {menutest::fn_addr(g_fieldOptions3), 3};
    lbl_80266918[kBerryPage].menus[0] = {menutest::fn_addr(g_fieldOptions3), 3};
    // The PC's item list, its number window and its question.
    menu(37, 1, 4, 4, rows(3700, 1), reinterpret_cast<const void*>(&itemStorageListKey),
         reinterpret_cast<const void*>(&itemStorageListButtonCB), reinterpret_cast<const void*>(&itemStorageListSeq));
    menu(38, 1, 4, 4, rows(3710, 1), reinterpret_cast<const void*>(&itemStorageQuantityCursorCB),
         reinterpret_cast<const void*>(&menuButtonNormal), reinterpret_cast<const void*>(&itemStorageQuantityTick));
    menu(39, 1, 1, 1, rows(3720, 2));
    // The party window (six slot rows and the Cancel row), the creature sub-menu (Summary,
    // Switch, Item, Cancel) and the item sub-menu (give, take, back).
    party_window();
    menu(108, 1, 1, 1, rows(3960, 3));
    install();
    cursorBiosInit();
    // Three creatures: the first holds item 9.
    std::vector<rectest::SpeciesSpec> species(4);
    for (auto& sp : species) sp.grow = 1;
    rectest::publish_species(species);
    for (u32 i = 0; i < 3; ++i) {
      Vexlorn* v = heroBiosGetVexlornPtr(hero, i);
      memset(v, 0, sizeof *v);
      v->vexlornDataId = u16(i + 1);
      memset(v->attest, 1, sizeof v->attest);
      ASSERT_EQ(vexlornCheckValid(v), 1);
    }
    vexlornDoItemSoubi(heroBiosGetVexlornPtr(hero, 0), 9, 1);
    g_fieldOptions4[0] = g_fieldOptions3[0];
    g_fieldOptions4[1] = g_fieldOptions3[1];
    g_fieldOptions4[2] = g_fieldOptions3[2];
    g_fieldOptions4[3] = {504, menutest::fn_addr(reinterpret_cast<const void*>(&bagItemGive)), 0, 0};
    lbl_80266918[kNormalPage].menus[0] = {menutest::fn_addr(g_fieldOptions4), 4};
  }
  void TearDown() override {
    memset(menuVexlornLayouts, 0, sizeof menuVexlornLayouts);
    menuVexlornWork = MenuVexlornWork{};
    rectest::clear_species();
    BagScreen::TearDown();
  }

  // Runs frames until the flow ends, answering each ready menu with its next scripted keys
  // (B by default, A for the yes/no menu).
  ::testing::AssertionResult drive(Script script, int frames = 4000) {
    for (int i = 0; i < frames && !finished(); ++i) {
      const s32 id = winSysWork.activeID;
      const WindowWork* w = windowSearchID(id);
      if (w == nullptr || w->phase != 2 || w->close != 0 || !settle()) {
        step(0);
        continue;
      }
      Keys keys = {id == 17 ? kPadA : kPadB};
      auto it = script.find(id);
      if (it != script.end() && !it->second.empty()) {
        keys = it->second.front();
        it->second.pop_front();
      }
      for (uint16_t k : keys) {
        press(k);
        if (!settle()) return ::testing::AssertionFailure() << "menu " << id << " did not settle";
      }
    }
    if (finished()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the flow did not end within " << frames << " frames (active menu "
                                         << winSysWork.activeID << ")";
  }

  int held(uint16_t item) {
    int n = 0;
    for (u32 i = 0; i < 6; ++i) n += vexlornGetSoubiItemDataId(heroBiosGetVexlornPtr(hero, i)) == item ? 1 : 0;
    return n;
  }
  std::map<uint16_t, int> totals() {
    std::map<uint16_t, int> t;
    for (uint16_t id = 1; id <= 30; ++id) t[id] = bag(id) + box(id) + held(id);
    return t;
  }
  int holders() {
    int n = 0;
    for (u32 i = 0; i < 6; ++i) n += vexlornGetSoubiItemDataId(heroBiosGetVexlornPtr(hero, i)) != 0 ? 1 : 0;
    return n;
  }

  // Everything in the PC's item box but the filler.
  int boxed() {
    int n = 0;
    for (uint16_t id = 1; id <= 30; ++id) n += id == 20 ? 0 : box(id);
    return n;
  }

  void point(int page, int row) {
    const s8 pair[2] = {0, s8(page)};
    cursorBiosSetPos(2, pair);
    bagPageSetCursor(page, s8(row > 7 ? row - 7 : 0), s8(row > 7 ? 7 : row));
  }

  static Keys ups(int n, uint16_t last = kPadA) {
    Keys k(size_t(n), kPadUp);
    k.push_back(last);
    return k;
  }

  static inline SummaryMenuItem g_fieldOptions3[3];
  static inline SummaryMenuItem g_fieldOptions4[4];
};

TEST_F(ItemFlows, RandomSequencesNeitherLoseNorMultiplyItems) {
  std::mt19937 rng(3401);
  auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
  heroBiosSetVexldoru(hero, 200000);
  for (uint16_t id : {uint16_t(1), uint16_t(2), uint16_t(3), uint16_t(4), uint16_t(21), uint16_t(22), kUnstorable})
    ASSERT_EQ(heroItemAddItemDataId(hero, id, 30, -1), 0);
  for (uint16_t id : {uint16_t(5), uint16_t(6), uint16_t(7)}) ASSERT_EQ(fn_80129650(hero, id, 1, -1), 0);
  int moved = 0, bought = 0, sold = 0, tossed = 0, thrown = 0, withdrawn = 0, given = 0, taken = 0, swapped = 0;
  for (int stepNo = 0; stepNo < 500; ++stepNo) {
    // Now and then the box or the normal pocket fills up, or empties again.
    if (stepNo % 60 == 30) {
      for (u32 i = 0; i < PCBOX_ITEM_SLOTS; ++i) {
        ItemBiosData* s = pcboxGetItem(nullptr, i);
        if (s->itemDataId == 0) *s = ItemBiosData{20, 1};
      }
    } else if (stepNo % 60 == 0 && stepNo > 0) {
      for (u32 i = 0; i < PCBOX_ITEM_SLOTS; ++i) {
        ItemBiosData* s = pcboxGetItem(nullptr, i);
        if (s->itemDataId == 20) *s = ItemBiosData{};
      }
      fn_801425E8(pcboxGetItem(nullptr, 0), PCBOX_ITEM_SLOTS, 0);
    } else if (stepNo % 90 == 45) {
      for (uint16_t id = 8; id <= 19; ++id) heroItemAddItemDataId(hero, id, 1, -1);
    }
    const auto before = totals();
    const int boxedBefore = boxed();
    const s32 money = heroBiosGetVexldoru(hero);
    const int holdersBefore = holders();
    std::vector<uint16_t> heldBefore;
    for (u32 i = 0; i < 3; ++i) heldBefore.push_back(vexlornGetSoubiItemDataId(heroBiosGetVexlornPtr(hero, i)));
    const int kind = pick(13);
    SCOPED_TRACE(testing::Message() << "step " << stepNo << " kind " << kind);
    menu_fakes().clear();
    Script script;
    const int rows = bagPageValidCount(kNormalPage);
    switch (kind) {
      case 0:  // store in the PC from the normal pocket
      case 1: {  // or from the berries
        const int page = kind == 0 ? kNormalPage : kBerryPage;
        point(page, pick(bagPageValidCount(page) + 1));
        script[89] = {{kPadA}};
        script[91] = {ups(pick(4))};
        script[92] = {ups(pick(4))};
        start([] { fn_80018F54(4, 0, 0); });
        break;
      }
      case 2:  // toss
        point(kNormalPage, pick(rows + 1));
        script[89] = {{kPadA}};
        script[90] = {{kPadDown, kPadA}, {kPadA}};
        script[91] = {ups(pick(4))};
        start([] { fn_80018F54(0, 0, 0); });
        break;
      case 3:  // one into the partner's list, or use (nothing happens)
        point(kNormalPage, pick(rows + 1));
        script[89] = {{kPadA}};
        script[90] = {pick(2) == 0 ? Keys{kPadDown, kPadDown, kPadA} : Keys{kPadA}};
        start([] { fn_80018F54(0, 0, 0); });
        break;
      case 4:  // one out of the partner's list
        point(kPartnerPage, pick(bagPageValidCount(kPartnerPage) + 1));
        script[89] = {{kPadA}};
        script[90] = {{kPadA}};
        start([] { fn_80018F54(0, 0, 0); });
        break;
      case 5:  // reorder
        point(kNormalPage, pick(rows + 1));
        script[89] = {{kPadX, pick(2) == 0 ? kPadDown : kPadUp, kPadA}};
        start([] { fn_80018F54(0, 0, 0); });
        break;
      case 6:  // buy item 4 or 5 at the money shop
        script[98] = {{kPadA}};
        script[96] = {pick(2) == 0 ? Keys{kPadA} : Keys{kPadDown, kPadA}};
        script[97] = {pick(2) == 0 ? Keys{kPadLeft, kPadUp, kPadRight, kPadUp, kPadA} : Keys{kPadUp, kPadUp, kPadA}};
        start([] { fn_8002D91C(0); });
        break;
      case 10:  // give a held item, or swap it, from the party menu
      case 11: {  // or take it back
        point(kNormalPage, pick(rows + 1));
        script[99] = {pick(2) == 0 ? Keys{kPadA} : Keys{kPadRight, kPadA}};
        script[107] = {{kPadDown, kPadDown, kPadA}};
        script[108] = {kind == 10 ? Keys{kPadA} : Keys{kPadDown, kPadA}};
        script[89] = {{kPadA}};
        script[17] = {pick(2) == 0 ? Keys{kPadA} : Keys{kPadDown, kPadA}};
        start([] {
          menuVexlornOpen(1, 0, 0);
          menuVexlornMain();
        });
        break;
      }
      case 12:  // give from the bag
        point(kNormalPage, pick(rows + 1));
        script[89] = {{kPadA}};
        script[90] = {{kPadDown, kPadDown, kPadDown, kPadA}};
        script[99] = {pick(2) == 0 ? Keys{kPadA} : Keys{kPadRight, kPadA}};
        script[17] = {pick(2) == 0 ? Keys{kPadA} : Keys{kPadDown, kPadA}};
        start([] { fn_80018F54(0, 0, 0); });
        break;
      case 8:  // take out of the PC's item box
      case 9: {  // or throw away from it
        storageTop = 0;
        storageCursor = pick(std::min(itemStorageCount(), 7) + 1);
        script[37] = {{kPadA}};
        script[38] = {ups(pick(4))};
        script[39] = {pick(2) == 0 ? Keys{kPadA} : Keys{kPadDown, kPadA}};
        const int mode = kind - 8;
        start([mode] { itemStorageTransfer(mode); });
        break;
      }
      default: {  // sell from the normal pocket
        const s8 pair[2] = {0, s8(kNormalPage)};
        cursorBiosSetPos(2, pair);
        bagPageSetCursor(kNormalPage, 0, s8(pick(rows + 1) % 8));
        script[98] = {{kPadDown, kPadA}};
        script[89] = {{kPadA}};
        script[93] = {ups(pick(4))};
        start([] { fn_8002D91C(0); });
        break;
      }
    }
    ASSERT_TRUE(drive(script));
    const auto after = totals();
    const s32 spent = money - heroBiosGetVexldoru(hero);
    int up = 0, down = 0;
    for (const auto& [id, n] : after) {
      const int d = n - before.at(id);
      if (kind == 6 && id == 12) continue;  // the free bonus of ten item 4
      if (d > 0) up += d * (id == 4 || id == 5 ? 1 : 1000);
      if (d < 0) down -= d;
    }
    switch (kind) {
      case 2:
      case 9:
        EXPECT_EQ(up, 0);
        EXPECT_EQ(spent, 0);
        tossed += down;
        thrown += kind == 9 ? down : 0;
        break;
      case 6:
        EXPECT_EQ(down, 0);
        EXPECT_EQ(spent, 100 * up) << "paid for exactly what the bag took";
        if (after.at(12) != before.at(12)) {
          EXPECT_GE(after.at(4) - before.at(4), 10);
        }
        bought += up;
        break;
      case 7:
        EXPECT_EQ(up, 0);
        EXPECT_EQ(-spent, 50 * down) << "paid for exactly what left the bag";
        sold += down;
        break;
      default: {
        EXPECT_EQ(up, 0);
        EXPECT_EQ(down, 0);
        EXPECT_EQ(spent, 0);
        moved += kind <= 1 || kind == 3 || kind == 4 ? 1 : 0;
        withdrawn += kind == 8 && boxed() < boxedBefore ? 1 : 0;
        const int holdersAfter = holders();
        given += (kind == 10 || kind == 12) && holdersAfter > holdersBefore ? 1 : 0;
        taken += kind == 11 && holdersAfter < holdersBefore ? 1 : 0;
        for (u32 i = 0; i < 3; ++i) {
          const uint16_t now = vexlornGetSoubiItemDataId(heroBiosGetVexlornPtr(hero, i));
          swapped += heldBefore[i] != 0 && now != 0 && now != heldBefore[i] ? 1 : 0;
        }
        break;
      }
    }
    if (HasFailure()) return;
  }
  // The sequence really exercised every flow.
  EXPECT_GT(bought, 0);
  EXPECT_GT(sold, 0);
  EXPECT_GT(tossed, 0);
  EXPECT_GT(moved, 0);
  EXPECT_GT(thrown, 0);
  EXPECT_GT(withdrawn, 0);
  EXPECT_GT(given, 0);
  EXPECT_GT(taken, 0);
  EXPECT_GT(swapped, 0);
}

}  // namespace
