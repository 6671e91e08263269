// The bag's item actions: the use handler of the mode, giving to the party menu, tossing
// with a count and a confirmation, and the partner's list in and out.
#include "menu/bag_actions.h"

#include "msg/kx_msg_engine.h"
#include "menu/bag_panels.h"
#include "menu/bag_screen.h"
#include "menu/menu.h"
#include "menu/party_menu.h"
#include "menu/win_msg.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "records/item_data.h"
#include "records/savedata.h"
#include "vask/bridge/hooks.h"

namespace {

void* hero() { return kx_ptr<void>(lbl_8047A2F8); }

// A missing slot yields item 0, which the two partner list functions test before moving anything.
u16 item_at(s32 page, s32 row) {
  const ItemBiosData* s = bagPageSlotAt(page, row);
  return s != nullptr ? itemBiosGetItemDataId(s) : 0;
}

void message(u32 key) {
  winMsgOpen(2, key, 1, 0);
  winMsgClose(1);
}

void set_out(s32* count, s32 v) {
  if (count != nullptr) *count = v;
}

}  // namespace

extern "C" {

// The mode picks the handler: lbl_8047A2E0 at 0 takes the field one, other values the battle one.
// An item with no handler shows message 16993 and returns 3. Handler results 1 and 2 become 3 and
// 4; others pass through, so 0 stays 0.
s32 bagItemUse(s32 page, s32 row, s32* count) {
  const u16 item = item_at(page, row);
  const void* r = itemDataBiosGetPtr(item);
  const u32 fn = lbl_8047A2E0 == 0 ? itemDataBiosGetFieldUseFunc(r) : itemDataBiosGetBattleUseFunc(r);
  if (fn == 0) {
    message(16993);
    set_out(count, 0);
    return 3;
  }
  using Handler = s32 (*)(u16, s32*);
  s32 out = 0;
  const s32 h = reinterpret_cast<Handler>(uintptr_t(fn))(item, &out);
  set_out(count, out);
  if (h == 1) return 3;
  if (h == 2) return 4;
  return h;
}

s32 bagItemGive(s32 page, s32 row, s32* count) {
  const u16 item = item_at(page, row);
  const void* r = itemDataBiosGetPtr(item);
  set_out(count, 0);
  // 255 marks an item without a hidden machine number, so a kind 4 item that has one is refused
  // here, before menu 89 is closed.
  if (itemDataBiosGetKind(r) == 4 && itemDataBiosGetHidenMachineNo(r) != 255) {
    msgctrlSetValue(45, item);
    message(16994);
    return 0;
  }
  menuCloseCustom(89, 0, 1);
  const s32 result = s32(menuVexlornOpenItemGive(itemDataBiosGetKind(r), u8(row), item, 0));
  // A hook that returns nonzero skips the close; with no hook, or on 0, the party menu is closed
  // here.
  if (VaskHook_PartyListHold == nullptr || VaskHook_PartyListHold(2, result) == 0) menuVexlornClose();
  return result < 0 ? 3 : 0;
}

// Nothing is taken out of the pocket here: count tells the caller how many were confirmed. The
// return is 0 on every path, so a count of 0 is what marks a toss that did not go through.
s32 bagItemToss(s32 page, s32 row, s32* count) {
  set_out(count, 0);
  if (page < 0 || page > 5) return 0;
  const SummaryPageEntry& p = lbl_80266918[page];
  const ItemBiosData* s = bagPageSlotAt(page, row);
  const u16 item = s != nullptr ? itemBiosGetItemDataId(s) : 0;
  lbl_8047A2DC = 11036;
  u16 cap = 0;
  bagPageSlots(page, nullptr, &cap);
  const u16 have = s != nullptr ? itemBiosGetNum(s) : 0;
  if (have == 0) return 0;
  // The pocket's limit, not the held amount, picks the menu: a limit of 99 gives menu 91 with
  // cursor 1, 999 gives 92 with cursor 2.
  const bool three = cap > 100;
  MenuVexlornQuantityArgs args{
      {p.displayColor[0], p.displayColor[1], p.displayColor[2]}, 0, three ? 92 : 91, have, 1, 0};
  // Starts the shared amount at 1 before the menu opens; it is read back as the chosen count once
  // the menu has closed.
  lbl_8047A2FC = 1;
  u32 cursor = three ? 2 : 1;
  const s32 r = s32(menuOpenCustom(u32(args.menuId), u32(winSysWork.activeID), &cursor, 0, 1, 1, menu::addr(&args)));
  menuCloseCustom(u32(args.menuId), 0, 1);
  if (r == -1 || lbl_8047A2FC < 1) return 0;
  const s32 n = lbl_8047A2FC;
  msgctrlSetValue(45, item);
  msgctrlSetValue(47, u32(n));
  lbl_8047A2DC = 11037;
  SummaryMenuItem rows[2] = {{102, 0, 0, 0}, {103, 0, 0, 0}};
  // Keeps only the address of rows, so that array must outlive the menu call.
  MenuActionArgs confirm{{p.displayColor[0], p.displayColor[1], p.displayColor[2]}, 0, menu::addr(rows), 2};
  const s32 answer = s32(menuOpenCustom(90, u32(winSysWork.activeID), nullptr, 0, 1, 1, menu::addr(&confirm)));
  menuClose(90);
  menuCloseSync(90, 1);
  if (answer != 0) return 0;
  msgctrlSetValue(45, item);
  msgctrlSetValue(47, u32(n));
  message(17001);
  set_out(count, n);
  return 0;
}

// Moves one item itself and leaves count at 0 even on success, unlike fn_800138B4, which reports
// 1.
s32 itemStorageWithdraw(s32 page, s32 row, s32* count) {
  const u16 item = item_at(page, row);
  set_out(count, 0);
  msgctrlSetValue(45, item);
  // Only an add that took the whole item (0 left over) lets it leave the partner's list; -1
  // is a refused request, not room.
  if (item != 0 && heroItemAddItemDataId(hero(), item, 1, -1) == 0) {
    fn_8012959C(hero(), item, 1, s16(row));
    message(17000);
  } else {
    message(16995);
  }
  return 0;
}

s32 fn_800138B4(s32 page, s32 row, s32* count) {
  const u16 item = item_at(page, row);
  msgctrlSetValue(45, item);
  if (item != 0 && fn_80129718(hero(), item) != 0 && fn_80129650(hero(), item, 1, -1) == 0) {
    message(16996);
    set_out(count, 1);
    return 0;
  }
  message(16991);
  set_out(count, 0);
  return 2;
}

}  // extern "C"
