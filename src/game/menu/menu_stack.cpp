// The battle-mode menu stack and common heap blocks.
#include "menu/menu_stack.h"

#include <string.h>

#include "battle_mode/bz_section.h"
#include "doredo/byte_order.hpp"
#include "field/floor.h"
#include "kx/kx_input.h"
#include "kx/kx_mem.h"
#include "kpl/class.h"
#include "link/link.h"
#include "menu/menu.h"
#include "menu/window.h"

extern "C" {
// The depth is the index of the top entry, not a count: 0 means that only the root is on the
// stack.
MenuStack menuStack;
}

namespace {

constexpr const char* kFile = "menu_stack.cpp";
constexpr u32 kHelperWindow = 190;

void close_top() {
  const MenuStackEntry& top = menuStack.entries[menuStack.depth & 7];
  // The top menu is closed only if its window is the active one. The entry's cursor is reset
  // either way.
  if (top.id != 0 && u32(top.id) == windowGetActiveID()) menuCloseCustom(u32(top.id), 0, 0);
  if (menuIsCheck(kHelperWindow)) menuCloseCustom(kHelperWindow, 0, 1);
  menuStack.entries[menuStack.depth & 7].cursor = 0;
}

// The handheld's keys as the console pad's buttons, in the handheld's key order (A, B,
// SELECT, START, right, left, up, down, R, L); SELECT has no pad button here.
u32 handheld_buttons(u16 keys) {
  static const u16 kPad[10] = {0x0100, 0x0200, 0, 0x1000, 0x0002, 0x0001, 0x0008, 0x0004, 0x0020, 0x0040};
  // Each set bit adds its pad button: keys 0x0009 (A and START) give 0x0100 | 0x1000 = 0x1100.
  // Bits above 9 are ignored.
  u32 pad = 0;
  for (u32 bit = 0; bit < 10; ++bit) {
    if (keys & (1u << bit)) pad |= kPad[bit];
  }
  return pad;
}

}  // namespace

extern "C" {

void menuBZ_InitMenu(s32 rootId) {
  memset(&menuStack, 0, sizeof menuStack);
  menuStack.entries[0].id = rootId;
}

void _menuPush(s32 menuId) {
  // Depth 7 is the last slot, so the root and seven pushed menus fit.
  if (menuStack.depth >= 7) KPL_Assert(kFile, 65, "menuStack.depth < 7");
  menuStack.depth += 1;
  menuStack.entries[menuStack.depth] = {menuId, 0};
}

s32 menuBZ_CurrentMenuID(void) { return menuStack.entries[menuStack.depth & 7].id; }

s32 fn_80071344(void) {
  MenuStackEntry& top = menuStack.entries[menuStack.depth & 7];
  return s32(menuOpenCustom(u32(top.id), 0, &top.cursor, 0x10, 1, 0));
}

s32 _menuPop(void) {
  close_top();
  // The root entry is never removed. Popping it still runs close_top, then reports -1.
  if (menuStack.depth == 0) return -1;
  menuStack.depth -= 1;
  return menuBZ_CurrentMenuID();
}

s32 _menuPop_80071398(s32 targetId) {
  close_top();
  // One level is dropped before the first comparison, so the current top never matches itself.
  // With ids 10, 20, 30 and target 10, depth goes 2, 1, 0. An absent target ends at the root,
  // whose id is returned.
  while (menuStack.depth != 0) {
    menuStack.depth -= 1;
    if (menuBZ_CurrentMenuID() == targetId) break;
  }
  return menuBZ_CurrentMenuID();
}

s32 fn_80071160(void) {
  const MenuBZBattle* s = fn_8006B5A8();
  if (s == nullptr) return 0;
  for (const MenuBZPlayer& p : s->players) {
    if (p.inputDevice != 0 && p.homePlace != 0 && !fn_8008ABA0(p.inputDevice)) return p.inputDevice;
  }
  return 0;
}

u32 fn_80071208(s32 controller) {
  // Masking the changed buttons with those held leaves new presses and drops releases. The
  // handheld's keys are consulted only when this is 0.
  const u32 pressed = u32(fn_800F7BC4(controller)) & KXinputButtonsChanged(controller);
  if (pressed != 0 || !fn_8008ABA0(controller)) return pressed;
  u16 keys = 0;
  return fn_80073A44(controller, &keys) == 0 ? handheld_buttons(keys) : 0;
}

void* menuCommonAlloc(s32 size) {
  // Sizes round up to a multiple of 32: 33 becomes 64, 32 stays, and a negative size counts as 0.
  const u32 rounded = (u32(size > 0 ? size : 0) + 31u) & ~31u;
  const u16 handle = KXmemAlloc(rounded, 32);
  if (handle == 0) KPL_Assert(kFile, 213, "handle");
  return KXmemLock(handle);
}

void menuCommonFree(void* block) {
  const u16 handle = block != nullptr ? KXmemGetHandleByPtr(block) : 0;
  if (handle == 0) KPL_Assert(kFile, 222, "handle");
  fn_800E24B0(handle);
  KXmemFree(handle);
}

void fn_80071318(WinSprite* sprite, const u8* record) {
  // The record is big-endian. Sizes and crops are cast to s16, so negative values keep their sign.
  if (sprite == nullptr || record == nullptr) return;
  sprite->width = s16(doredo::load_be16(record + 12));
  sprite->height = s16(doredo::load_be16(record + 14));
  sprite->textureId = doredo::load_be32(record + 16);
  sprite->cropX = s16(doredo::load_be16(record + 8));
  sprite->cropY = s16(doredo::load_be16(record + 10));
}

s32 fn_8007169C(void) {
  floorLink(901, 0);
  return 0;
}

}  // extern "C"
