// The bag's and the shops' screens on the screen fixture: six pockets (page 0 extra items,
// 1 balls, 2 berries, 3 machines, 4 normal items, 5 the partner's list), their option
// lists, the bag, action, quantity, scent and shop menus with their real handlers, one
// money shop and two coupon counters, and item records 1-30 (1-20 normal, 21-25 berries,
// 26 an extra item, 27 a normal item that may not be stored).
#pragma once

#include <string.h>

#include <gtest/gtest.h>

#include "../records/records_fixture.h"
#include "field/cursor_bios.h"
#include "menu/bag_actions.h"
#include "menu/bag_menu.h"
#include "menu/bag_panels.h"
#include "menu/bag_screen.h"
#include "menu/menu.h"
#include "menu/shop_menu.h"
#include "menu/window.h"
#include "records/pcbox.h"
#include "records/savedata.h"
#include "screen_fixture.h"

namespace bagtest {

using namespace screentest;

constexpr uint16_t kUnstorable = 27;
constexpr int kNormalPage = 4, kBerryPage = 2, kPartnerPage = 5;

// Option lists of the field mode (use, toss) and the partner's page (take one).
inline SummaryMenuItem g_fieldOptions[2];
inline SummaryMenuItem g_partnerOptions[1];

// Shop 0: a money shop selling items 4 and 5; shop 1: coupon counter kind 2 selling item 6;
// shop 2: coupon counter kind 4; shop 3: the handheld's counter (kind 3) selling item 6.
// Message ids are 1000 + kind (money) and 2000 + kind (coupons).
inline uint8_t g_shopMap[16] = {0, 0, 0, 0, 0, 2, 0, 3, 0, 4, 0, 3, 0, 3, 0, 3};
inline uint8_t g_shopItems[10] = {0, 4, 0, 5, 0, 0, 0, 6, 0, 0};
inline uint8_t g_moneyMessages[60];
inline uint8_t g_couponMessages[76];
inline uint8_t g_shopColors[15];

// The quantity menus' layout rows as a disc may order them, menu 93's first: a reader that
// takes a row by its place and not by its menu id reads another menu's digits.
inline const MenuQuantityLayout kQuantityRows[4] = {{93, 0, 2}, {92, 0, 3}, {91, 0, 2}, {94, 0, 3}};

class BagScreen : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    menu(89, 1, 4, 4, rows(3000, 6), reinterpret_cast<const void*>(&fn_80017028),
         reinterpret_cast<const void*>(&fn_80017764), reinterpret_cast<const void*>(&fn_80017A0C));
    tables.menus[89].cursorSlot = 2;
    menu(90, 1, 4, 4, rows(3010, 5), reinterpret_cast<const void*>(&fn_80014E50),
         reinterpret_cast<const void*>(&menuButtonNormal), reinterpret_cast<const void*>(&fn_80014F48));
    for (int id : {91, 92, 93, 94}) {
      menu(id, 1, 4, 4, rows(3020 + 5 * (id - 91), 3), reinterpret_cast<const void*>(&fn_80014574),
           reinterpret_cast<const void*>(&menuButtonNormal), reinterpret_cast<const void*>(&menuPocket2NumCtrl));
    }
    scent_list();
    // The shops: buy/sell/leave, the list, the quantity window and the coupon counter menu.
    menu(98, 1, 1, 1, rows(3050, 3));
    menu(96, 1, 4, 4, rows(3060, 10), reinterpret_cast<const void*>(&fn_8002BE08),
         reinterpret_cast<const void*>(&fn_8002C014), reinterpret_cast<const void*>(&menuShopCtrl));
    menu(97, 1, 4, 4, rows(3080, 2), reinterpret_cast<const void*>(&fn_8002A618),
         reinterpret_cast<const void*>(&menuButtonNormal), reinterpret_cast<const void*>(&menuShopNumCtrl));
    menu(131, 1, 1, 1, rows(3090, 4));
    install();
    cursorBiosInit();
    std::vector<rectest::ItemSpec> items(31);
    for (int id = 1; id <= 30; ++id) items[id].doc = 700 + id;
    for (int id = 21; id <= 25; ++id) items[id].kind = 3;
    items[26].kind = 5;
    items[kUnstorable].storable = 0;
    items[0].name = 0;
    rectest::publish_items(items);
    const int32_t kinds[6] = {5, 1, 3, 4, 2, -1};
    g_fieldOptions[0] = {500, menutest::fn_addr(reinterpret_cast<const void*>(&bagItemUse)), 0, 0};
    g_fieldOptions[1] = {501, menutest::fn_addr(reinterpret_cast<const void*>(&bagItemToss)), 0, 0};
    g_partnerOptions[0] = {502, menutest::fn_addr(reinterpret_cast<const void*>(&itemStorageWithdraw)), 0, 0};
    for (int p = 0; p < 6; ++p) {
      SummaryPageEntry& e = lbl_80266918[p];
      e = SummaryPageEntry{};
      e.displayColor[0] = uint8_t(40 * p);
      e.dataSource = kinds[p];
      e.reorder = p >= 1 && p <= 4 ? 1 : 0;
      e.messageId = uint32_t(4 + p);
      e.menus[0] = {menutest::fn_addr(p == kPartnerPage ? g_partnerOptions : g_fieldOptions),
                    p == kPartnerPage ? 1 : 2};
    }
    for (int m = 0; m < 5; ++m) lbl_80266B88[m] = 11000 + uint32_t(m);
    lbl_8047A2F8 = 0;
    lbl_8047A2E8 = -1;
    for (int k = 0; k < 4; ++k) menuQuantityLayouts[k] = kQuantityRows[k];
    hero = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
    // Shop tables.
    for (int k = 0; k < 14; ++k) {
      g_moneyMessages[4 + 4 * k + 2] = uint8_t((1000 + k) >> 8);
      g_moneyMessages[4 + 4 * k + 3] = uint8_t((1000 + k) & 0xFF);
    }
    for (int k = 0; k < 18; ++k) {
      g_couponMessages[4 + 4 * k + 2] = uint8_t((2000 + k) >> 8);
      g_couponMessages[4 + 4 * k + 3] = uint8_t((2000 + k) & 0xFF);
    }
    shop_map_data = menutest::fn_addr(g_shopMap);
    shop_item_list = menutest::fn_addr(g_shopItems);
    shop_money_messages = menutest::fn_addr(g_moneyMessages);
    shop_coupon_messages = menutest::fn_addr(g_couponMessages);
    shop_colors = menutest::fn_addr(g_shopColors);
    shop_map_rows = sizeof g_shopMap / 4;
    shop_item_list_rows = sizeof g_shopItems / 2;
    shop_money_message_rows = sizeof g_moneyMessages / 60;
    shop_coupon_message_rows = sizeof g_couponMessages / 76;
  }
  void TearDown() override {
    shop_map_data = shop_item_list = shop_money_messages = shop_coupon_messages = shop_colors = 0;
    shop_map_rows = shop_item_list_rows = shop_money_message_rows = shop_coupon_message_rows = 0;
    for (SummaryPageEntry& e : lbl_80266918) e = SummaryPageEntry{};
    for (MenuVexlornPosEntry& e : menuActionLayout) e = MenuVexlornPosEntry{};
    for (MenuQuantityLayout& l : menuQuantityLayouts) l = MenuQuantityLayout{};
    menuActionLayoutPending = 1;
    rectest::clear_items();
    Screen::TearDown();
  }

  // The scent list (menu 95) with its handlers: the frame's items 620 and 624-628 (624 100
  // high), the tinted parts 621-623, the rows 632 down to 629 (629 the cancel row), then the
  // cursor frames (odd ids) and highlights (even ids) 633-640.
  void scent_list() {
    const void* layout = reinterpret_cast<const void*>(&fn_800194E4);
    const void* tint = reinterpret_cast<const void*>(&fn_800194D0);
    const void* text = reinterpret_cast<const void*>(&fn_800192A8);
    const void* frame = reinterpret_cast<const void*>(&fn_80019204);
    const void* glow = reinterpret_cast<const void*>(&fn_80019118);
    item(620, 0x00, 0, 621, layout);
    for (int id = 621; id <= 623; ++id) item(id, 0x00, 0, int16_t(id + 1), tint);
    for (int id = 624; id <= 628; ++id)
      item(id, 0x00, int16_t(10 * (id - 620)), int16_t(id == 628 ? 632 : id + 1), layout);
    tables.items[624].h = 100;
    for (int id = 632; id >= 629; --id)
      item(id, 0x80, int16_t(31 * (632 - id)), int16_t(id == 629 ? 633 : id - 1), text);
    for (int id = 633; id <= 640; ++id) {
      item(id, id == 640 ? 0x40 : 0x00, 0, int16_t(id == 640 ? 0 : id + 1), id % 2 != 0 ? frame : glow);
    }
    menu(95, 1, 4, 4, 620, reinterpret_cast<const void*>(&fn_800195E0),
         reinterpret_cast<const void*>(&menuButtonNormal), reinterpret_cast<const void*>(&fn_80019680));
  }
  // Opens the bag on a page: its saved cursor put on `row`.
  void open_on(int page, int row, int mode) {
    const s8 pair[2] = {0, s8(page)};
    cursorBiosSetPos(2, pair);
    bagPageSetCursor(page, 0, s8(row));
    start([mode] { fn_80018F54(mode, 0, 0); });
  }
  // Frames until the slide and the scroll have eased out; fails with its own message.
  ::testing::AssertionResult settle(int frames = 80) {
    for (int i = 0; i < frames; ++i) {
      if (lbl_8047A2D0 == 0.0f && lbl_8047A2D4 == 0.0f && shopScroll == 0.0f) return ::testing::AssertionSuccess();
      step(0);
    }
    return ::testing::AssertionFailure() << "the bag's slide or scroll had not eased out within " << frames
                                         << " frames";
  }
  // Presses a key and lets the move finish.
  void key(uint16_t pad) {
    press(pad);
    ASSERT_TRUE(settle());
  }
  int bag(uint16_t item) {
    int n = 0;
    for (int page = 0; page < 6; ++page) {
      u16 count = 0;
      ItemBiosData* s = bagPageSlots(page, &count, nullptr);
      for (u16 i = 0; s != nullptr && i < count; ++i) n += s[i].itemDataId == item ? s[i].num : 0;
    }
    return n;
  }
  int box(uint16_t item) {
    int n = 0;
    for (u32 i = 0; i < PCBOX_ITEM_SLOTS; ++i) {
      const ItemBiosData* s = pcboxGetItem(nullptr, i);
      n += s->itemDataId == item ? s->num : 0;
    }
    return n;
  }
  std::vector<uint16_t> page_items(int page) {
    std::vector<uint16_t> out;
    for (int i = 0; ItemBiosData* s = bagPageSlotAt(page, i); ++i) out.push_back(s->itemDataId);
    return out;
  }
  bool shown(uint32_t key) const {
    const std::string e = "exec " + std::to_string(key) + " ";
    for (const std::string& x : menu_fakes().events) {
      if (x.compare(0, e.size(), e) == 0) return true;
    }
    return menu_fakes().count("message 2 " + std::to_string(key)) > 0;
  }
  void* hero = nullptr;
};

}  // namespace bagtest
