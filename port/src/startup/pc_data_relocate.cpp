#include "pc_data_relocate.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "pc_data_fill.h"
#include "pc_data_holders.h"
#include "pc_disc_check.h"
#include "pc_mem.h"
#include "pc_rel_link.h"
#include "vask/bridge/startup.h"

namespace {

constexpr uint64_t kConsoleMemoryBase = 0x80000000u;
constexpr uint64_t kConsoleMemoryEnd = 0xC0000000u;  // end of the reserved gigabyte
// The first region copied into console memory.
constexpr uint32_t kFirstCopyAddress = 0x80375E24;
constexpr uint32_t kFirstCopySize = 147764;

const PcDataTables* s_tables = nullptr;

PcDataTables tables() {
  if (s_tables != nullptr) return *s_tables;
  return {pc_data_copies, pc_data_copy_count, pc_data_clears, pc_data_clear_count, pc_data_relocs, pc_data_reloc_count};
}

bool in_console_memory(uint64_t address, uint64_t size) {
  return address >= kConsoleMemoryBase && address - kConsoleMemoryBase + size <= pc_mem_committed();
}

[[noreturn]] void stop_outside(const char* what, uint64_t address, uint64_t size) {
  fprintf(stderr, "pc_data_relocate: %s 0x%llX (+0x%llX) lies outside console memory\n", what,
          static_cast<unsigned long long>(address), static_cast<unsigned long long>(size));
  fflush(stderr);
  abort();
}

}  // namespace

void pc_data_relocate_set_tables(const PcDataTables* t) { s_tables = t; }

extern "C" uint32_t pc_data_extent(const void* p) {
  if (const uint32_t filled = pc_disc_fill_extent(p); filled != 0) return filled;
  const PcDataTables t = tables();
  const uint64_t at = reinterpret_cast<uintptr_t>(p);
  for (uint32_t i = 0; i < t.copy_count; ++i) {
    const PcDataCopy& c = t.copies[i];
    if (at < c.address || at - c.address >= c.size) continue;
    return uint32_t(c.size - (at - c.address));
  }
  return 0;
}

extern "C" void pc_data_check_holders(const PcDataHolder* holders, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t value = 0;
    memcpy(&value, holders[i].holder, holders[i].size < sizeof value ? holders[i].size : sizeof value);
    if (value != 0) continue;
    fprintf(stderr, "pc_data_relocate: %s holds a table the build could not make from its disc: stopping\n",
            holders[i].name);
    const std::string what = std::string(holders[i].name) +
                             " holds a table this build could not make from its disc (its game_data_report.txt "
                             "says why)";
    pc_startup_stop(what.c_str());
  }
}

extern "C" void pc_data_relocate(void) {
  pc_disc_fill();
  const PcDataTables t = tables();
  if (t.copy_count == 0 && t.clear_count == 0 && t.reloc_count == 0) {
    // Without the tables the game would run on data whose pointers were never patched:
    // stop as for the first copy, which has no data here.
    fputs(
        "[disc] this build has no data relocation table (no USA disc image at build time); the game needs a "
        "build made with the USA release RQ4E01\n",
        stderr);
    pc_disc_dol_stop(kFirstCopyAddress, kFirstCopySize, 0);
  }

  // The copies come before the patches: two slots lie in what they write.
  for (uint32_t i = 0; i < t.copy_count; ++i) {
    const PcDataCopy& c = t.copies[i];
    if (c.element_size == 0) {
      pc_disc_dol_copy(c.address, c.size, c.crc);
    } else {
      pc_disc_dol_copy_swapped(c.address, c.size, c.element_size, c.crc);
    }
  }

  for (uint32_t i = 0; i < t.clear_count; ++i) {
    const PcDataClear& c = t.clears[i];
    const uint64_t size = uint64_t(c.last) - c.first + 1;
    if (c.last < c.first || !in_console_memory(c.first, size)) stop_outside("clear", c.first, size);
    memset(reinterpret_cast<void*>(uintptr_t(c.first)), 0, size_t(size));
  }

  for (uint32_t i = 0; i < t.reloc_count; ++i) {
    const PcDataReloc& r = t.relocs[i];
    if (r.slot == 0) continue;
    if (r.value > 0xFFFFFFFFu) {
      fprintf(stderr, "pc_data_relocate: target above 4 GB (%p)\n", reinterpret_cast<void*>(uintptr_t(r.value)));
      fflush(stderr);
      abort();
    }
    // Slots in the console's address range must lie in the part of it that is mapped;
    // anything else is a native object of the program.
    if (r.slot + 4 > kConsoleMemoryBase && r.slot < kConsoleMemoryEnd && !in_console_memory(r.slot, 4))
      stop_outside("slot", r.slot, 4);
    const uint32_t v = uint32_t(r.value);
    uint8_t bytes[4];
    if (r.big_endian != 0) {
      bytes[0] = uint8_t(v >> 24);
      bytes[1] = uint8_t(v >> 16);
      bytes[2] = uint8_t(v >> 8);
      bytes[3] = uint8_t(v);
    } else {
      memcpy(bytes, &v, 4);
    }
    memcpy(reinterpret_cast<void*>(uintptr_t(r.slot)), bytes, 4);
  }
  if (s_tables == nullptr) {
    // What the tables held goes to the log before a missing table stops the program, so
    // that the log of a stopped start-up still says how far the build's tables went.
    fprintf(stderr, "[data] game data: %u rows, %u relocations, %u holders, %u resolver rows, %u unplaced\n",
            pc_disc_fill_row_count, pc_data_reloc_count, pc_data_holder_count, pc_rel_main_table_count,
            pc_data_unplaced_count);
    pc_data_check_holders(pc_data_holders, pc_data_holder_count);
  }
}
