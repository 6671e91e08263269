// Script images and the natives table: registration links an image into the script
// registry, relocates it and turns its globals native once, after checking everything its
// header names against the image's length; a damaged image is refused whole with a line.
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "kx/kx_mem.h"
#include "kx/kx_uses.h"
#include "kx_vm_internal.h"
#include "pelorin/os_stubs.h"
#include "vask/bridge/crash.h"
#include "vask/bridge/startup.h"

static_assert(offsetof(KXVMScript, funcOffsets) == 24, "the function table follows the 24-byte header");

namespace kxvm {

std::vector<Registered>& registry() {
  static std::vector<Registered> images;
  return images;
}

const Registered* registered(u32 base) {
  for (const Registered& r : registry()) {
    if (r.base == base) return &r;
  }
  return nullptr;
}

u16 image_id(const KXVMScript* image) { return doredo::load_be16(&image->id); }
u16 func_count(const KXVMScript* image) { return doredo::load_be16(&image->funcCount); }
u32 func_offset(const KXVMScript* image, u32 index) { return doredo::load_be32(&image->funcOffsets[index]); }

u32 lowest_function(const KXVMScript* image) {
  u32 lowest = 0;
  const u16 count = func_count(image);
  for (u32 i = 0; i < count; ++i) {
    const u32 offset = func_offset(image, i);
    if (offset != 0 && (lowest == 0 || offset < lowest)) lowest = offset;
  }
  return lowest;
}

}  // namespace kxvm

using namespace kxvm;

namespace {

constexpr u32 kHeaderBytes = offsetof(KXVMScript, funcOffsets);
constexpr u32 kNativeRowBytes = 12;

// The length of the engine heap block or game-data object that holds p; 0 when unknown.
u32 holding_extent(const void* p) {
  const u64 heap = KXmemPcBlockExtent(p);
  if (heap != UINT64_MAX) return heap > 0xFFFFFFFFu ? 0xFFFFFFFFu : u32(heap);
  return pc_data_extent(p);
}

// The source the game names for the check of an image's address as it joins the chain.
constexpr const char* kRegistrySource = "src/game/input/input_exact_800F76E4";

}  // namespace

extern "C" {

s32 cms_RegisterScript(KXVMScript* image) {
  const u32 length = image != nullptr ? holding_extent(image) : 0;
  if (length == 0) {
    OSReport("[script] image at %p lies in no block whose length is known; not registered\n",
             static_cast<void*>(image));
    return -1;
  }
  return cms_RegisterScriptSized(image, length);
}

s32 cms_RegisterScriptSized(KXVMScript* image, u32 length) {
  if (image != nullptr) {
    // The image is read only as far as the block holding it and the 32-bit space reach.
    const u32 block = holding_extent(image);
    if (block != 0 && block < length) length = block;
    const u64 room = 0x100000000ull - kx_addr32(image, kRegistrySource, __LINE__);
    if (length > room) length = u32(room);
  }
  if (image == nullptr || length < kHeaderBytes) {
    OSReport("[script] image at %p: %u bytes hold no image header; not registered\n", static_cast<void*>(image),
             unsigned(length));
    return -1;
  }
  OSReport("[script] register 0x%04X at %p (relocated %u)\n", image_id(image), static_cast<void*>(image),
           unsigned(image->relocated));
  const u32 base = kx_addr32(image, kRegistrySource, __LINE__);
  u8* bytes = reinterpret_cast<u8*>(image);

  if (const char* watch = getenv("VASK_WATCH_SCRIPT"); watch != nullptr && *watch != '\0') {
    char* end = nullptr;
    const u32 id = u32(strtoul(watch, &end, 16));
    u32 count = 0;
    if (end != nullptr && *end == '/') count = u32(strtoul(end + 1, &end, 10));
    if (id == image_id(image) && (count == 0 || count == func_count(image))) {
      while (end != nullptr && *end == ',') {
        const u32 offset = u32(strtoul(end + 1, &end, 16));
        pc_crash_watch_add(uintptr_t(base) + offset, 4);
      }
    }
  }

  for (const Registered& r : registry()) {
    if (r.base == base) {  // linking it again would close the chain into a loop
      OSReport("[script] image 0x%04X at %p is already registered\n", image_id(image), static_cast<void*>(image));
      return 0;
    }
  }

  // Everything the header names is checked before any word changes, so that a damaged
  // image is refused whole and stays as it was read.
  const u64 tableEnd = kHeaderBytes + 4 * u64(func_count(image));
  const char* fault = nullptr;
  u32 lowest = 0;
  if (tableEnd > length) {
    fault = "its function table runs past the image";
  } else {
    lowest = lowest_function(image);
    for (u32 i = 0, n = func_count(image); i < n && fault == nullptr; ++i) {
      if (func_offset(image, i) >= length) fault = "a function lies outside the image";
    }
  }
  const s32 globals = s32(doredo::load_be32(&image->globalsOffset));
  if (fault == nullptr && (globals < 0 || u32(globals) > length)) fault = "its globals lie outside the image";
  if (fault == nullptr && lowest > u32(globals) && u32(globals) < tableEnd) {
    fault = "its globals overlap its header";
  }
  if (fault == nullptr && image->relocated != 1) {
    const u32 table = doredo::load_be32(&image->relocOffset);
    const u32 count = doredo::load_be16(&image->relocCount);
    const u64 relocEnd = u64(table) + u64(count) * 4;
    if (count != 0 && relocEnd > length) fault = "its relocation table runs past the image";
    std::vector<u32> targets;
    targets.reserve(fault == nullptr ? count : 0);
    for (u32 i = 0; fault == nullptr && i < count; ++i) {
      const u32 at = doredo::load_be32(bytes + table + i * 4);
      const bool inTable = u64(at) + 4 > table && at < relocEnd;
      if (u64(at) + 4 > length || at < tableEnd || inTable) {
        fault = "a relocation names a word outside the image's data";
      } else if (u64(doredo::load_be32(bytes + at)) > length ||
                 u64(doredo::load_be32(bytes + at)) + base > 0xFFFFFFFFu) {
        fault = "a relocation's target lies outside the image";
      }
      targets.push_back(at);
    }
    if (fault == nullptr) {
      // A word relocated twice, or two that share bytes, would no longer hold an address.
      std::sort(targets.begin(), targets.end());
      for (size_t i = 1; i < targets.size() && fault == nullptr; ++i) {
        if (targets[i] - targets[i - 1] < 4) fault = "two relocations name the same bytes";
      }
    }
  }
  // The machine reads and writes the globals as whole cells.
  if (fault == nullptr && lowest > u32(globals) && (base + u32(globals)) % 4 != 0)
    fault = "its globals are not aligned";
  if (fault != nullptr) {
    OSReport("[script] image 0x%04X at %p (%u bytes): %s; not registered\n", image_id(image), static_cast<void*>(image),
             unsigned(length), fault);
    return -1;
  }

  registry().push_back({base, length});
  doredo::store_be32(&image->next, g_kxvm.scripts);
  g_kxvm.scripts = base;
  if (image->relocated == 1) return 0;

  // The relocations name no word of the header or the function table, so the globals'
  // end found above still holds after them.
  const u32 table = doredo::load_be32(&image->relocOffset);
  const u32 count = doredo::load_be16(&image->relocCount);
  for (u32 i = 0; i < count; ++i) {
    u8* word = bytes + doredo::load_be32(bytes + table + i * 4);
    doredo::store_be32(word, doredo::load_be32(word) + base);
  }
  if (lowest > u32(globals)) {
    for (u32 at = u32(globals); at + 4 <= lowest; at += 4) {
      const u32 value = doredo::load_be32(bytes + at);
      memcpy(bytes + at, &value, 4);
    }
  }
  image->relocated = 1;
  return 0;
}

s32 cms_UnregisterScript(KXVMScript* image) {
  KXVMScript* previous = nullptr;
  KXVMScript* linked = kx_ptr<KXVMScript>(g_kxvm.scripts);
  for (size_t steps = 0; linked != nullptr && linked != image; ++steps) {
    if (steps >= registry().size()) {
      linked = nullptr;
      break;
    }
    previous = linked;
    linked = kx_ptr<KXVMScript>(doredo::load_be32(&linked->next));
  }
  if (linked == nullptr || image == nullptr) {
    KXlogWritef("スクリプトのアンマップに失敗しました:[%d]\n", image != nullptr ? image_id(image) : 0);
    return -1;
  }
  const u32 base = kx_addr32(image, KXVM_SOURCE, __LINE__);
  registry().erase(
      std::remove_if(registry().begin(), registry().end(), [base](const Registered& r) { return r.base == base; }),
      registry().end());
  const u32 next = doredo::load_be32(&image->next);
  if (previous == nullptr) {
    g_kxvm.scripts = next;
  } else {
    doredo::store_be32(&previous->next, next);
  }
  const u16 id = image_id(image);
  KXVMCtx* all = kx_ptr<KXVMCtx>(g_kxvm.contexts);
  for (u32 i = 0; all != nullptr && i < g_kxvm.count; ++i) {
    if (all[i].status != KXVM_FREE && (all[i].scriptId >> 16) == id) all[i].status = KXVM_ENDING;
  }
  return 0;
}

// The table is the game's data: the object the start-up filled knows its length.
void fn_800F75FC(void* natives) {
  const u32 rows = natives != nullptr ? pc_data_extent(natives) / kNativeRowBytes : 0;
  if (rows == 0) {
    OSReport("[native] the natives table at %p is no game data of a known length; no native is called\n", natives);
  }
  cms_SetNativeTable(natives, rows);
}

void cms_SetNativeTable(void* natives, u32 rows) {
  g_kxvm.natives = kx_addr32(natives, KXVM_SOURCE, __LINE__);
  g_kxvm.nativeRows = natives != nullptr ? rows : 0;
}

}  // extern "C"
