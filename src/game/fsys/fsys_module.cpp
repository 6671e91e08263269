// Room modules arrive as archive entries and are linked where the engine keeps them.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "fsys_internal.h"
#include "kx/data_decl.h"
#include "kx/kx_mem.h"
#include "kx/kx_res.h"
#include "vask/bridge/startup.h"

using namespace fsys;

extern "C" {

u32 pc_common_rel_count_slots[48];

}  // extern "C"

// Filled by the data relocation with the globals the game's declarations name.
VASK_DATA_WORDS(pc_common_rel_count_slots);

namespace {

// Header fields read here (big-endian, by file offset).
constexpr u32 kVersion = 0x1C;
constexpr u32 kBssSize = 0x20;
constexpr u32 kProlog = 0x34;
constexpr u32 kEpilog = 0x38;
constexpr u32 kFixedSize = 0x48;
constexpr u32 kHeaderBytes = 0x4C;

// Modules that linked: only these get their end code run and are unlinked.
std::vector<u32> s_linked;

u64 round32_64(u64 v) { return (v + 31u) & ~u64(31); }

bool is_linked(u32 module) { return std::find(s_linked.begin(), s_linked.end(), module) != s_linked.end(); }

void call_code(u32 address) {
  // Linking leaves a native address here, or 0 once the linker ran the code itself.
  reinterpret_cast<void (*)(void)>(uintptr_t(address))();
}

}  // namespace

extern "C" {

// The module's resource unlinks it when it goes, also when it was linked where it lies.
u32 fn_8017F3F8(u32 group, u32 id, u32 size) {
  return FSYS_A(KXresAllocResourceAlign(round32(size), 32, group, id, fn_8017F6B4));
}

u32 fn_8017F484(u32 group, u32 id, u32 size) {
  u8* module = static_cast<u8*>(KXresGetResource(group, id));
  if (module == nullptr) return 0;
  if (size < kHeaderBytes) {
    fprintf(stderr, "[fsys] room module (group %u, id 0x%X): %u bytes hold no module header\n", group, id, size);
    return 0;
  }
  // The size comes with the archive entry; the module is read only as far as the engine
  // heap block that holds it reaches.
  const u64 held = KXmemPcBlockExtent(module);
  if (held == 0 || held == UINT64_MAX || held < size) {
    fprintf(stderr,
            "[fsys] room module (group %u, id 0x%X): %u bytes claimed, its engine heap block holds %s; not linked\n",
            group, id, size, held == 0 || held == UINT64_MAX ? "an unknown number" : "fewer");
    return 0;
  }
  u32 temp = 0;
  u64 block = round32_64(size);  // the bytes the module's block holds
  BOOL linked;
  if (doredo::load_be32(module + kVersion) <= 2) {
    linked = OSLink(module, size, nullptr, 0);
  } else {
    // In 64 bits: a module near 4 GB or a huge zero-filled section must not wrap round
    // to a small block that the copy below would overrun.
    const u64 s = round32_64(size);
    const u32 bss = doredo::load_be32(module + kBssSize);
    block = bss != 0 ? s + round32_64(bss) : s;
    if (block > 0xFFFFFFFFull) {
      fprintf(stderr,
              "[fsys] room module (group %u, id 0x%X): %u bytes and a zero-filled section of %u do not fit in "
              "4 GB\n",
              group, id, size, bss);
      return 0;
    }
    temp = heap_alloc_high(u32(s));
    if (temp == 0) {
      fprintf(stderr, "[fsys] room module (group %u, id 0x%X): no memory to move it\n", group, id);
      return 0;
    }
    memcpy(P<void>(temp), module, size);
    fn_800F9210(group, id);
    const u8* copy = P<u8>(temp);
    u8* fresh = static_cast<u8*>(KXresAllocResourceAlign(u32(block), 32, group, id, fn_8017F6B4));
    if (fresh == nullptr) {
      fprintf(stderr, "[fsys] room module (group %u, id 0x%X): no memory for it and its BSS\n", group, id);
      heap_free(temp);
      return 0;
    }
    // The zero-filled section lies behind the module, or, without a size of its own,
    // behind the module's fixed part inside the module's own block.
    const u64 bss_at = bss != 0 ? s : round32_64(doredo::load_be32(copy + kFixedSize));
    const u32 bss_room = bss_at < block ? u32(block - bss_at) : 0;
    u8* bss_area = bss_room != 0 ? fresh + bss_at : nullptr;
    memcpy(fresh, copy, size);
    module = fresh;
    linked = OSLink(module, size, bss_area, bss_room);
  }
  const u32 address = FSYS_A(module);
  if (!linked) {
    // An unlinked module's start code would run with unrelocated addresses.
    fprintf(stderr, "[fsys] room module (group %u, id 0x%X) did not link; its start code is not run\n", group, id);
  } else {
    if (!is_linked(address)) s_linked.push_back(address);
    const u32 prolog = doredo::load_be32(module + kProlog);
    if (prolog != 0) call_code(prolog);
    // Counts the rest of the game reads natively, kept big-endian inside the module.
    // Only words inside the module's own block: a start code may publish any value.
    const u64 lo = address;
    const u64 hi = std::min<u64>(u64(address) + size + 32 - 4, u64(address) + block - 4);
    for (u32 global : pc_common_rel_count_slots) {
      if (global == 0) continue;
      const u32 at = *P<u32>(global);
      if (at < lo || at > hi) continue;
      if (at % 4 != 0) {  // the game reads a count as a whole word
        fprintf(stderr, "[fsys] room module (group %u, id 0x%X): a count at 0x%X is off the word; left as it is\n",
                group, id, at);
        continue;
      }
      *P<u32>(at) = doredo::load_be32(P<u8>(at));
    }
  }
  heap_free(temp);
  return address;
}

u8 fn_8017F6B4(void*, u32 group, u32 id) {
  u8* module = static_cast<u8*>(KXresGetResource(group, id));
  if (module == nullptr) return 1;
  const u32 address = FSYS_A(module);
  if (!is_linked(address)) return 1;
  const u32 epilog = doredo::load_be32(module + kEpilog);
  if (epilog != 0) call_code(epilog);
  OSUnlink(module);
  s_linked.erase(std::find(s_linked.begin(), s_linked.end(), address));
  return 1;
}

}  // extern "C"

namespace fsys {

void module_reset() { s_linked.clear(); }

}  // namespace fsys
