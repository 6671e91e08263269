// The debug menu tree over the provider's table: levels opened and left through the menu
// system, the cursor routine of their windows, and the enable and open state.
#include "debug/debug_menu.h"

#include "game/debug_tools.h"
#include "kx/kx_log.h"
#include "kx/kx_uses.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/window.h"
#include "kx/data_decl.h"

extern "C" {

u32 debugMenuDataGetNum;
u32 debugMenuDataGetPtr;
u32 dbgMenuCursorMemory;
u8 _dbgMenuEnable;
u8 dbgMenuStayOpen;

}  // extern "C"

namespace {

// Deeper than the window slots could ever show; a provider whose links loop stops here.
constexpr s32 kMaxDepth = 24;
constexpr s32 kRootFirst = 2;

const EffectUtilEntry* entry_at(s32 index) {
  if (debugMenuDataGetPtr == 0) return nullptr;
  return reinterpret_cast<EffectUtilEntryFunc>(uintptr_t(debugMenuDataGetPtr))(index);
}

bool valid_index(s32 index) { return index > 0 && index < debugMenuGetNum(); }

// Bit 7 of an entry's flags; a missing entry counts as set.
bool ends_menu(s32 index) {
  const EffectUtilEntry* e = entry_at(index);
  return e == nullptr || (e->flags & 0x80) != 0;
}

s32 count_ends_below(s32 limit) {
  s32 n = 0;
  for (s32 i = 0; i < limit; ++i) n += ends_menu(i) ? 1 : 0;
  return n;
}

s32 chosen_row(const WindowWork* w) { return w->cursor.base + w->cursor.offset; }

u32 root_id() { return _menu_data_number; }

void close_root() { menuCloseCustom(root_id(), 0, 1); }

// The window's chosen entry at its present cursor, 0 when it is not open.
s32 chosen_entry(const WindowWork* w) { return w != nullptr ? _dbgMenuGetItemNo(w, chosen_row(w)) : 0; }

s32 run_action(const EffectUtilEntry* e, s32 index, s32 row, s32 missing) {
  if (e == nullptr || e->callback == nullptr) return missing;
  return e->callback(index, row);
}

}  // namespace

extern "C" {

s32 dbgMenuGetRootMenu(void) { return kRootFirst; }

s32 debugMenuGetNum(void) {
  if (debugMenuDataGetNum == 0) return 0;
  return reinterpret_cast<EffectUtilCountFunc>(uintptr_t(debugMenuDataGetNum))();
}

u8 dbgMenuGetEnable(void) { return _dbgMenuEnable; }
void dbgMenuSetEnable(u8 on) { _dbgMenuEnable = on; }
u32 dbgMenuIsOpen(void) { return menuIsCheck(root_id()); }

void dbgMenuClose(void) {
  dbgMenuStayOpen = 0;
  menuCloseCustom(root_id(), 0, 0);
}

s32 dbgMenuGetLink(s32 index) {
  const EffectUtilEntry* e = entry_at(index);
  return e != nullptr ? e->link : 0;
}

s32 _dbgMenuGetLink(s32 index) {
  if (!valid_index(index)) return 0;
  const s32 link = dbgMenuGetLink(index);
  return valid_index(link) ? link : 0;
}

s32 _dbgMenuGetIndex(const WindowWork* window) {
  if (window == nullptr || u32(window->id) < root_id() || window->id < 0) return -1;
  return window->id - s32(root_id());
}

WindowWork* _dbgMenuGetWin(s32 depth) {
  if (depth < 0) return nullptr;
  return windowSearchID(s32(root_id()) + depth);
}

s32 _dbgMenuGetItemNo(const WindowWork* window, s32 row) {
  const s32 depth = _dbgMenuGetIndex(window);
  if (depth < 0 || depth > kMaxDepth) return 0;
  if (depth == 0) return row + dbgMenuGetRootMenu();
  const WindowWork* parent = _dbgMenuGetWin(depth - 1);
  const s32 p = parent != nullptr ? _dbgMenuGetItemNo(parent, chosen_row(parent)) : kRootFirst;
  return row + s16(_dbgMenuGetLink(p));
}

u8 _dbgMenuCheckTerminate(const WindowWork* window, s32 row) {
  return ends_menu(_dbgMenuGetItemNo(window, row)) ? 1 : 0;
}

u32 _dbgMenuGetMsgID(const WindowWork* window, s32 row) {
  const EffectUtilEntry* e = entry_at(_dbgMenuGetItemNo(window, row));
  return e != nullptr ? e->value : 0;
}

s32 _dbgMenuGetMenuNum(const WindowWork* window) {
  // A menu never has more rows than the table has entries; a missing entry ends it.
  const s32 count = debugMenuGetNum();
  s32 rows = 0;
  for (s32 row = 0; row <= count; ++row) {
    ++rows;
    if (_dbgMenuCheckTerminate(window, row)) break;
  }
  return rows;
}

s32 _dbgMenuGetMenuNo(s32 parentId) {
  const WindowWork* parent = windowSearchID(parentId);
  if (parent == nullptr) return count_ends_below(kRootFirst);
  const s32 e = chosen_entry(parent);
  if (!valid_index(e) || entry_at(e) == nullptr) return 0;
  const s32 n = dbgMenuGetLink(e);
  if (!valid_index(n)) return 0;
  return count_ends_below(n);
}

void dbgMenuCursor(WindowWork* window) {
  if (window == nullptr) return;
  const u16 keys = windowGetKeyInfo()->repeatKeys;
  const s32 n = s8(_dbgMenuGetMenuNum(window));
  const s32 type = s8(menuDataBiosGetType(window->id));
  const s32 shown = n < type ? n : type;
  if (shown <= 0) return;
  s32 page = window->cursor.base, row = window->cursor.offset;
  s32 next = row;
  if (keys & MENU_KEY_UP) {
    next = row - 1;
  } else if (keys & MENU_KEY_DOWN) {
    next = row + 1;
  }
  if (next < 0) {
    if (page > 0) {
      --page;
      row = 0;
    } else {
      page = n - shown;
      row = shown - 1;
    }
  } else if (next < shown) {
    row = next;
  } else {
    page += next - shown + 1;
    row = shown - 1;
    if (page + row >= n) page = row = 0;
  }
  window->cursor.base = s8(page);
  window->cursor.offset = s8(row);
}

s32 _dbgMenuSub(s32 depth) {
  if (depth > kMaxDepth) {
    KXlogWrite("[debug] the debug menu goes deeper than %d levels: its links loop\n", kMaxDepth);
    return 0;
  }
  const u32 id = root_id() + u32(depth);
  const u32 parentId = id - 1;
  // A level's window that takes no input answers its first row at once: the tree would run
  // that row's action at every level, and with the menu kept open for ever, without a frame.
  if (!menuTakesInput(id)) {
    KXlogWrite("[debug] the debug menu's window %d takes no input (its menu record has no action): left as cancelled\n",
               s32(id));
    return depth == 0 ? -1 : 0;
  }
  for (;;) {
    s32* slot = nullptr;
    if (dbgMenuCursorMemory != 0) slot = kx_ptr<s32>(dbgMenuCursorMemory) + _dbgMenuGetMenuNo(s32(parentId));
    u32 cursor = slot != nullptr ? u32(*slot) : 0;
    const s32 result = s32(menuOpenCustom(id, parentId, &cursor, 0, 1, 1, 0u));
    WindowWork* w = windowSearchID(s32(id));
    const s32 at = w != nullptr ? chosen_row(w) : 0;
    if (slot != nullptr) *slot = at;
    if (result == -1) {
      menuCloseCustom(id, 0, 1);
      return depth == 0 ? -1 : 0;
    }
    const s32 e = w != nullptr ? _dbgMenuGetItemNo(w, at) : 0;
    const EffectUtilEntry* entry = valid_index(e) ? entry_at(e) : nullptr;
    if (entry == nullptr || _dbgMenuGetLink(e) == 0) {
      close_root();
      run_action(entry, e, at, 0);
      return 1;
    }
    const s32 r = run_action(entry, e, at, 1);
    if (r == 0) {
      close_root();
      return 1;
    }
    if (entry->link == 1 || r == -1) continue;
    if (_dbgMenuSub(depth + 1) == 1) return 1;
  }
}

void dbgMenuMain(u32 stayOpen) {
  if (debugMenuGetNum() == 0 || _dbgMenuEnable == 0 || dbgMenuIsOpen()) return;
  dbgMenuStayOpen = u8(stayOpen);
  s32 result;
  do {
    result = _dbgMenuSub(0);
  } while (result >= 0 && dbgMenuStayOpen == 1);
}

}  // extern "C"

// Every debug window takes the looks of menu record 1, whose cursor routine is this menu's.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "1", dbgMenuCursor);
