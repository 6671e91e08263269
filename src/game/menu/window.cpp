// The window slots and the per-window data the menu screens keep in them.
#include "menu/window.h"

#include <string.h>

#include "game/kx_log.h"
#include "game/kx_mem.h"
#include "game/kx_uses.h"

WindowSystemWork winSysWork;

namespace {

u32 window_addr(const void* p) { return kx_addr32(p, "src/game/menu", __LINE__); }

void free_memory(WindowWork* w) {
  if (w->memoryHandle != 0) {
    fn_800E24B0(w->memoryHandle);
    KXmemFree(w->memoryHandle);
  }
  w->memoryHandle = 0;
  w->memory = 0;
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

u32 windowGetActiveID(void) { return u32(winSysWork.activeID); }

void* windowAllocMemory(WindowWork* window, s32 size) {
  if (window == nullptr) return nullptr;
  free_memory(window);
  if (size <= 0) return nullptr;
  const u16 handle = _toolentryAlloc(u32(size));
  if (handle == 0) {
    KXlogWrite("[window] windowAllocMemory: no handle for %d bytes (window %x)\n", size, window_addr(window));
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

u32 windowGetParam(WindowWork* window, u32 index) {
  return (window != nullptr && index < WINDOW_PARAM_COUNT) ? window->params[index] : 0;
}

}  // extern "C"
