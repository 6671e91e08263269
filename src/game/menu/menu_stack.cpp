// The battle-mode menu stack and common heap blocks.
#include "menu/menu_stack.h"

#include <string.h>

#include "doredo/byte_order.hpp"
#include "game/kx_mem.h"
#include "kpl/class.h"
#include "menu/menu.h"
#include "menu/window.h"

extern "C" {
MenuStack menuStack;
}

namespace {

constexpr const char* kFile = "menu_stack.cpp";
constexpr u32 kHelperWindow = 190;

void close_top() {
  const MenuStackEntry& top = menuStack.entries[menuStack.depth & 7];
  if (top.id != 0 && u32(top.id) == windowGetActiveID()) menuCloseCustom(u32(top.id), 0, 0);
  if (menuIsCheck(kHelperWindow)) menuCloseCustom(kHelperWindow, 0, 1);
  menuStack.entries[menuStack.depth & 7].cursor = 0;
}

}  // namespace

extern "C" {

void menuBZ_InitMenu(s32 rootId) {
  memset(&menuStack, 0, sizeof menuStack);
  menuStack.entries[0].id = rootId;
}

void _menuPush(s32 menuId) {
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
  if (menuStack.depth == 0) return -1;
  menuStack.depth -= 1;
  return menuBZ_CurrentMenuID();
}

s32 _menuPop_80071398(s32 targetId) {
  close_top();
  while (menuStack.depth != 0) {
    menuStack.depth -= 1;
    if (menuBZ_CurrentMenuID() == targetId) break;
  }
  return menuBZ_CurrentMenuID();
}

void* menuCommonAlloc(s32 size) {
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
  if (sprite == nullptr || record == nullptr) return;
  sprite->width = s16(doredo::load_be16(record + 12));
  sprite->height = s16(doredo::load_be16(record + 14));
  sprite->textureId = doredo::load_be32(record + 16);
  sprite->cropX = s16(doredo::load_be16(record + 8));
  sprite->cropY = s16(doredo::load_be16(record + 10));
}

}  // extern "C"
