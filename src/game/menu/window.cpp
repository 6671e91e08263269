// The window slots and the per-window data the menu screens keep in them.
#include "menu/window.h"

#include <string.h>

#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "field/cursor_bios.h"
#include "menu/menu.h"
#include "menu_internal.h"
#include "pelorin/os_stubs.h"
#include "vask/bridge/hooks.h"

using namespace menu;

namespace {

u32 window_addr(const void* p) { return addr(p); }

// Handle and address are cleared together, so a second call does nothing and windowGetAllocPtr
// stops handing out the freed block.
void free_memory(WindowWork* w) {
  if (w->memoryHandle != 0) {
    fn_800E24B0(w->memoryHandle);
    KXmemFree(w->memoryHandle);
  }
  w->memoryHandle = 0;
  w->memory = 0;
}

// Walks the list from its head until `fn` returns false. The next link is read before `fn` runs,
// so `fn` may unlink the window it is given, and the slot count bounds the walk if the links form
// a loop.
template <typename F>
void for_each_window(F fn) {
  u32 a = winSysWork.windows;
  for (u32 n = 0; a != 0 && n < winSysWork.count; ++n) {
    WindowWork* w = window_at(a);
    a = w->next;
    if (!fn(w)) return;
  }
}

// Whether `w`'s parent chain reaches `ancestor` (a null ancestor is reached by every chain).
bool descends(const WindowWork* w, u32 ancestor) {
  if (ancestor == 0) return true;
  // The walk starts at the parent, so a window does not count as its own descendant. The counter
  // ends it if the parent links form a cycle.
  u32 a = w->parent;
  for (u32 n = 0; a != 0 && n <= winSysWork.count; ++n) {
    if (a == ancestor) return true;
    a = window_at(a)->parent;
  }
  return false;
}

// Moves the focus off a closing or unfocused window. It keeps the current one if that is still
// usable, then looks for another window below the same parent, then repeats the test on the parent
// itself, climbing until something fits.
void choose_active() {
  WindowWork* w = windowSearchID(winSysWork.activeID);
  for (u32 n = 0; n <= winSysWork.count; ++n) {
    if (w == nullptr) break;
    if (w->closeFlag == 0 && w->unfocused == 0) {
      winSysWork.activeID = w->id;
      return;
    }
    const u32 parent = w->parent;
    WindowWork* candidate = nullptr;
    // Later matches overwrite earlier ones. The list runs from low to high priority, so the
    // candidate left at the end is the topmost one. The parent is skipped here because the next
    // pass tests it by itself.
    for_each_window([&](WindowWork* x) {
      if (x->closeFlag == 0 && x->unfocused == 0 && addr(x) != parent && descends(x, parent)) candidate = x;
      return true;
    });
    if (candidate != nullptr) {
      winSysWork.activeID = candidate->id;
      return;
    }
    w = parent != 0 ? window_at(parent) : nullptr;
  }
  // Reached when no window can take the focus, or when the active id matches no listed window. An
  // id of 0 stands for none, and windowSearchID answers null for it.
  winSysWork.activeID = 0;
}

u8 count_selectable(const u8* r) {
  u32 n = 0;
  if (r != nullptr) {
    for_each_item(first_item(r), [&](s32 id, u8* item) {
      if (item_selectable(item)) ++n;
      // The walk ends at the first item that is neither selectable nor free of a loop; without
      // this stop a looping item list could be walked without end.
      return item_selectable(item) || !item_loops(id, item);
    });
  }
  // The count is held at 255 because it is stored in a byte: 300 items would otherwise wrap to 44.
  return u8(n > 255 ? 255 : n);
}

// Keeps the list in ascending priority. `link` points at the head or at some window's next field,
// so inserting at the front needs no separate case. The break needs a strictly greater priority,
// so a new window with priority 1 goes into 0, 1, 1, 100 just before the 100, behind its equals.
void insert_by_priority(WindowWork* w) {
  const u32 me = addr(w);
  u32* link = &winSysWork.windows;
  u32 prev = 0;
  for (u32 n = 0; *link != 0 && n < winSysWork.count; ++n) {
    WindowWork* x = window_at(*link);
    if (x->priority > w->priority) break;
    prev = *link;
    link = &x->next;
  }
  w->next = *link;
  w->prev = prev;
  if (w->next != 0) window_at(w->next)->prev = me;
  *link = me;
}

// The head moves only if it is this very window, so calling this for a window that is not linked
// leaves the list alone. The window's own links are cleared last because both neighbours are
// patched from them.
void unlink(WindowWork* w) {
  if (w->prev != 0) {
    window_at(w->prev)->next = w->next;
  } else if (winSysWork.windows == addr(w)) {
    winSysWork.windows = w->next;
  }
  if (w->next != 0) window_at(w->next)->prev = w->prev;
  w->next = 0;
  w->prev = 0;
}

// A window survives the close only if the caller set mode bit 0x04 and the first byte of its menu
// record carries 0x08.
bool spared_on_floor_close(const WindowWork* w, u32 mode) {
  if ((mode & 0x04) == 0) return false;
  const u8* r = record_of(w);
  return r != nullptr && (r[0] & 0x08) != 0;
}

}  // namespace

extern "C" {

void windowInit(u16 count) {
  memset(&winSysWork, 0, sizeof(winSysWork));
  const u32 bytes = u32(count) * sizeof(WindowWork);
  const u16 handle = count != 0 ? _toolentryAlloc(bytes) : 0;
  if (handle == 0) {
    KXlogWrite("[window] windowInit: no block for %d windows\n", count);
  } else {
    void* works = KXmemLock(handle);
    memset(works, 0, bytes);
    // The count and table address are stored only once the block exists. If the allocation fails
    // they stay 0, list walks end at once and windowOpen finds no slot.
    winSysWork.count = count;
    winSysWork.tableHandle = handle;
    winSysWork.works = window_addr(works);
  }
  winSpriteInit();
}

WindowWork* windowSearchID(s32 id) {
  if (id <= 0) return nullptr;
  // The list cannot hold more windows than there are slots; a damaged link ends the walk.
  u32 a = winSysWork.windows;
  for (u32 n = 0; a != 0 && n < winSysWork.count; ++n) {
    WindowWork* w = kx_ptr<WindowWork>(a);
    if (w->id == id) return w;
    a = w->next;
  }
  return nullptr;
}

// A window owns one block at a time. The old block is released before the size is looked at, so a
// size of 0 or less simply frees it, and a failed allocation also leaves the window with none.
// Pointers from an earlier call are dead afterwards.
void* windowAllocMemory(WindowWork* window, s32 size) {
  if (window == nullptr) return nullptr;
  free_memory(window);
  if (size <= 0) return nullptr;
  const u16 handle = _toolentryAlloc(u32(size));
  if (handle == 0) {
    OSReport("[window] windowAllocMemory: no handle for %d bytes (window %p)\n", int(size), static_cast<void*>(window));
    return nullptr;
  }
  void* p = KXmemLock(handle);
  window->memoryHandle = handle;
  window->memory = window_addr(p);
  return p;
}

void* windowGetAllocPtr(WindowWork* window) { return window != nullptr ? kx_ptr<void>(window->memory) : nullptr; }

void* windowGetFreeWork(WindowWork* window) { return window != nullptr ? window->freeWork : nullptr; }

void windowSetParam(WindowWork* window, u32 index, u32 value) {
  if (window != nullptr && index < WINDOW_PARAM_COUNT) window->params[index] = value;
}

// A null window or an index out of range reads as 0, which callers cannot tell from a stored 0.
u32 windowGetParam(WindowWork* window, u32 index) {
  return (window != nullptr && index < WINDOW_PARAM_COUNT) ? window->params[index] : 0;
}

// Opens menu `id`, or restarts it if it is already listed. A restarted window keeps its slot,
// parent, list position and any parameters that `args` does not replace; a new one is set up from
// the menu record. Returns null only when a new window finds no free slot.
WindowWork* windowOpen(u32* cursor, s32 id, s32 parentId, u8 flags, s32 argCount, const u64* args) {
  WindowWork* existing = windowSearchID(id);
  // Taken before the phase is reset below, so that the ready hook at the end fires only when the
  // window newly enters phase 2.
  const bool wasReady = existing != nullptr && existing->phase == 2;
  const u8* r = menuDataBiosGetPtr(id);
  WindowWork* w = existing;
  if (w != nullptr) {
    w->close = 0;
    w->back = 0;
    w->phase = 0;
    w->phaseFrame = 1;
  } else {
    s32 priority = 0;
    s32 parent = parentId;
    // These windows go to the top priority and keep the parent they were given; the fallback to
    // the active window applies only to the others.
    if ((r != nullptr && (r[0] & 0x10)) || (flags & 0x02)) {
      priority = 100;
    } else {
      if (parent == 0) parent = winSysWork.activeID;
      if (parent > 0) {
        const WindowWork* p = windowSearchID(parent);
        // A child sits one above its parent, capped at 100: a parent at 4 gives 5, and a parent at
        // 100 gives 100, where insert_by_priority still places the child behind it.
        priority = p != nullptr ? (p->priority + 1 > 100 ? 100 : p->priority + 1) : 0;
      }
    }
    WindowWork* works = kx_ptr<WindowWork>(winSysWork.works);
    for (u32 i = 0; works != nullptr && i < winSysWork.count; ++i) {
      if (works[i].state == 0) {
        w = &works[i];
        break;
      }
    }
    if (w == nullptr) {
      KXlogWrite("[window] windowOpen: no free window for menu %d\n", id);
      return nullptr;
    }
    // windowCloseMain resets only part of a slot, so leftovers such as parameters and cursor have
    // to be wiped here before reuse.
    memset(w, 0, sizeof(*w));
    w->state = 0x07;
    w->scaleX = 1.0f;
    w->scaleY = 1.0f;
    memset(w->color, 255, 4);
    w->id = id;
    w->priority = s8(priority);
    // The parent is kept as an address, not an id. An id that is not open gives 0, which makes the
    // window a root.
    WindowWork* p = windowSearchID(parent);
    w->parent = p != nullptr ? addr(p) : 0;
    if (r != nullptr) {
      w->cursorMode = cursor_mode(r);
      w->x = rec_x(r);
      w->y = rec_y(r);
    }
    w->itemCount = count_selectable(r);
    _windowCreateItemSprite(w);
    insert_by_priority(w);
    menuPlaySe(id, 4);
  }
  if (cursor != nullptr) {
    w->cursor.base = 0;
    w->cursor.offset = s8(*cursor & 0xFF);
  } else if (r != nullptr && r[3] != 0) {
    // The saved position holds the offset in its top byte and the base in the one below:
    // 0x03020000 restores base 2 and offset 3.
    const u32 saved = cursorBiosGetPos(r[3]);
    w->cursor.base = s8(saved >> 16);
    w->cursor.offset = s8(saved >> 24);
  }
  windowCreateCursorSprite(w);
  w->keyPort = menuGetEnablePort();
  w->openFlags = flags;
  for (s32 i = 0; args != nullptr && i < argCount && i < WINDOW_PARAM_COUNT; ++i) w->params[i] = u32(args[i]);
  if (r == nullptr || action_kind(r) == 0) {
    // A window without a record or an action has nothing to wait for, so it counts as closed at
    // once and windowCheckCursor answers 0 for it. It does not take the focus.
    w->close = 1;
    if (winSysWork.activeID != id) w->unfocused = 1;
  } else if ((flags & 0x04) == 0) {
    winSysWork.activeID = id;
  } else if (winSysWork.activeID != id) {
    w->unfocused = 1;
  }
  if (r != nullptr) call_window(tick_callback(r), w);
  // The callback has just run and may have changed phaseFrame. If it is still 1, a reopened window
  // goes straight to phase 2 and a pending close is cancelled.
  if (w->phaseFrame == 1 && existing != nullptr) {
    w->phase = 2;
    w->closeFlag = 0;
    w->phaseFrame = 0;
  }
  if (w->phase == 2 && !wasReady && VaskHook_WindowReady != nullptr) VaskHook_WindowReady(u32(id));
  return w;
}

// Only flags windows for closing; windowCloseMain does the release. Bit 0x01 keeps the window
// itself, 0x02 keeps its descendants. With A over B over C, closing B with mode 0 flags B and C,
// mode 1 only C, mode 2 only B. A null window makes every window a descendant.
void windowClose(WindowWork* window, u32 mode) {
  const u32 target = window != nullptr ? addr(window) : 0;
  if ((mode & 0x02) == 0) {
    for_each_window([&](WindowWork* x) {
      if (x != window && descends(x, target) && !spared_on_floor_close(x, mode)) x->closeFlag = 1;
      return true;
    });
  }
  if ((mode & 0x01) == 0 && window != nullptr) {
    if (!spared_on_floor_close(window, mode)) window->closeFlag = 1;
    if (mode & 0x02) {
      // The surviving children move up to the closed window's parent, so they do not go on
      // pointing at a slot that may be reused.
      for_each_window([&](WindowWork* x) {
        if (x->parent == target) x->parent = window->parent;
        return true;
      });
    }
  }
  // Must come last, since it reads the close flags and parents changed above.
  choose_active();
}

void windowCloseMain(WindowWork* window) {
  if (window == nullptr) return;
  // The callback sees phase 5 while the window is still linked and still owns its sprites and
  // memory. State goes to 0 only after all that is released, because that is what offers the slot
  // to windowOpen.
  window->phase = 5;
  if (const u8* r = record_of(window)) call_window(tick_callback(r), window);
  unlink(window);
  winSpriteRelease(&window->itemSprites);
  winSpriteRelease(&window->cursorSprites);
  free_memory(window);
  window->state = 0;
  window->id = 0;
}

u16 windowGetCursor(s32 id) {
  const WindowWork* w = windowSearchID(id);
  if (w == nullptr) return 0;
  // Offset in the high byte, base in the low one: base 2 and offset 3 give 0x0302. The u8 casts
  // keep a negative base from spilling into the offset. fn_801044D0 takes the same layout.
  return u16((u8(w->cursor.offset) << 8) | u8(w->cursor.base));
}

s32 fn_801044D0(s32 id, const u16* cursor) {
  WindowWork* w = windowSearchID(id);
  if (w == nullptr || cursor == nullptr) return 0;
  w->cursor.base = s8(*cursor & 0xFF);
  w->cursor.offset = s8(*cursor >> 8);
  return 1;
}

u8* windowGetCursorToItem(WindowWork* window) {
  if (window == nullptr) return nullptr;
  return selectable_at(record_of(window), window->cursor.offset, nullptr);
}

// Answers 1 while the window still waits for a choice and 0 once it is closed, backed out of or
// gone. With `wait` set it yields to other threads until the answer is 0, looking the window up
// again each round because it may have been closed meanwhile.
s32 windowCheckCursor(s32 id, u8 wait) {
  for (;;) {
    const WindowWork* w = windowSearchID(id);
    if (w == nullptr) {
      KXlogWrite("[window] windowCheckCursor: no window %d\n", id);
      return 0;
    }
    if (w->close != 0 || w->back != 0) return 0;
    if (wait == 0) return 1;
    // Outside a thread the loop could not yield, so it returns 1 instead of spinning.
    if (KXthreadGetCurrentThread() == 0) {
      KXlogWrite("[window] windowCheckCursor: wait for window %d outside a thread\n", id);
      return 1;
    }
    _threadSwitch();
  }
}

// Returns -1 for a missing window or one that was backed out of. Otherwise the record picks the
// source: kind 1 adds base and offset, so base 4 and offset 2 give 6.
s32 windowGetValue(s32 id) {
  const WindowWork* w = windowSearchID(id);
  if (w == nullptr || w->back != 0) return -1;
  const u8* r = record_of(w);
  switch (r != nullptr ? result_kind(r) : 0) {
    case 1: return w->cursor.base + w->cursor.offset;
    case 2: return s32(w->value);
    case 3: return menuGetCursorItemID(u32(id));
    default: return 0;
  }
}

WinSprite* windowSearchItemID(WindowWork* window, s16 itemId) {
  if (window == nullptr) return nullptr;
  u32 a = window->itemSprites;
  for (int n = 0; a != 0 && n < WIN_SPRITE_POOL_SIZE; ++n) {
    WinSprite* s = kx_ptr<WinSprite>(a);
    if (s->itemId == itemId) return s;
    a = s->next;
  }
  return nullptr;
}

}  // extern "C"
