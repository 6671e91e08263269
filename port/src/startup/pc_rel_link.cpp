#include "pc_rel_link.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "doredo/byte_order.hpp"
#include "pc_host_memory.h"

// The program's own data, from the start of its initialised data to the end of its
// zero-initialised data (the linker's names).
extern "C" char __data_start[];
extern "C" char _end[];

namespace {

constexpr int kMaxModules = 16;
constexpr uint32_t kMaxSections = 32;
constexpr uint64_t k4G = 0x100000000ull;
constexpr uint32_t kHeaderBytes = 0x40;  // the fields read here end at 0x3C

enum RelocationType : uint8_t {
  R_NONE = 0,
  R_ADDR32 = 1,
  R_ADDR16 = 3,
  R_ADDR16_LO = 4,
  R_ADDR16_HI = 5,
  R_ADDR16_HA = 6,
  R_REL24 = 10,
  R_NOP = 201,
  R_SECTION = 202,
  R_END = 203,
};

struct PcRelModule {
  uint8_t* base;  // null: a free slot
  uint32_t id;
  uint32_t numSections;
  uint32_t sectionAddr[kMaxSections];
  uint32_t sectionSize[kMaxSections];
  bool sectionCode[kMaxSections];
  bool sectionInFile[kMaxSections];
  uint32_t epilog;
  uint32_t epilogSection;
  uint64_t lo;  // the module's range, from its start to its furthest section's end
  uint64_t hi;
  uint32_t size;  // bytes of the module image
  uint8_t* bss;  // the zero-filled section's area, and its bytes
  uint32_t bssSize;
  // Native addresses the resolver gave for this module's imports of the main program,
  // sorted: the only places its start and end code may publish to.
  std::vector<uint32_t> imported;
};

// A word the relocations write, worked out before any is written.
struct Patch {
  uint32_t address;
  uint32_t width;  // 2 or 4
  uint32_t word;
};

// A publication of start or end code, made only once the whole code has been checked.
struct Store {
  uint32_t address;
  uint32_t value;
};

PcRelModule s_modules[kMaxModules];
uint32_t s_prebuilt[kMaxModules];
PcRelLinkFn s_module_link = nullptr;
PcRelUnlinkFn s_module_unlink = nullptr;
PcRelResolveFn s_resolve = nullptr;
int s_prebuilt_mode = -1;  // decided at the first link

uint8_t* at(uint32_t address) { return reinterpret_cast<uint8_t*>(uintptr_t(address)); }
uint32_t addr32(const void* p) { return uint32_t(reinterpret_cast<uintptr_t>(p)); }

// Whether [start, start + length) fits below 4 GB.
bool below_4g(uint64_t start, uint64_t length) { return start < k4G && length <= k4G - start; }

// Whether [offset, offset + length) lies inside `size` bytes, in 64 bits so that no sum
// of the file's numbers wraps round.
bool inside(uint64_t offset, uint64_t length, uint64_t size) { return offset <= size && length <= size - offset; }

// Whether [a, a + n) and [b, b + m) share a byte.
bool overlap(uint64_t a, uint64_t n, uint64_t b, uint64_t m) { return a < b + m && b < a + n; }

void free_slot(PcRelModule& m) {
  m.base = nullptr;
  m.imported.clear();
}

// 1 for the line "[pc_rel] VASK_REL_PREBUILT=0 ..." once, and the mode for the process.
bool prebuilt_mode() {
  if (s_prebuilt_mode < 0) {
    const char* v = getenv("VASK_REL_PREBUILT");
    s_prebuilt_mode = !(v != nullptr && strcmp(v, "0") == 0);
    if (!s_prebuilt_mode) fputs("[pc_rel] VASK_REL_PREBUILT=0: every module linked from its loaded bytes\n", stderr);
  }
  return s_prebuilt_mode != 0;
}

// A publication goes only to data of the main program that the module imports and that
// is writable memory: start code from the disc gets no other way to write.
bool may_publish(const PcRelModule& m, uint32_t address) {
  if (!std::binary_search(m.imported.begin(), m.imported.end(), address)) return false;
  PcOsRegion region;
  if (!pc_os_query(address, &region)) return false;
  return region.state == PC_OS_STATE_COMMITTED && (region.protect & PC_OS_PROT_WRITE) != 0 &&
         uint64_t(address) + 4 <= uint64_t(region.base) + region.size;
}

// Checks start or end code: only address arithmetic, register moves, the private stack and
// stores of addresses into the main program; anything else refuses the module. The
// publications are collected, not made: the code reads nothing back from the main
// program, so making them afterwards gives the same words, and a module refused at a
// later instruction leaves no pointer to itself behind.
bool interpret(const PcRelModule& m, uint32_t section, uint32_t code, const char* name, std::vector<Store>* stores) {
  uint32_t reg[32] = {};
  bool on_stack[32] = {};
  uint32_t stack[128] = {};
  bool stack_flag[128] = {};
  reg[1] = 448;
  on_stack[1] = true;
  const bool trace = getenv("PC_REL_TRACE") != nullptr;
  const uint64_t start = m.sectionAddr[section];
  const uint64_t end = start + m.sectionSize[section];

  uint32_t insn = 0;
  uint32_t offset = 0;
  auto outside_pattern = [&]() {
    fprintf(stderr, "[pc_rel] module %u %s: instruction 0x%08X at +0x%X is outside the publishing pattern\n", m.id,
            name, insn, offset);
    return false;
  };
  for (uint32_t n = 0;; ++n) {
    offset = n * 4;
    const uint64_t pc = uint64_t(code) + offset;
    const bool inside = start != 0 && pc >= start && pc + 4 <= end;
    insn = inside ? doredo::load_be32(at(uint32_t(pc))) : 0;
    if (n == 4096) return outside_pattern();  // no publishing code runs this long
    if (!inside) {
      fprintf(stderr, "[pc_rel] module %u %s: code at +0x%X runs outside its section %u\n", m.id, name, offset,
              section);
      return false;
    }
    if (trace) {
      fprintf(stderr, "  +%03X %08X r1=%X r9=%X r11=%X r31=%X\n", offset, insn, reg[1], reg[9], reg[11], reg[31]);
    }
    if (insn == 0x4E800020u) return true;  // blr

    const uint32_t op = insn >> 26;
    const uint32_t rd = (insn >> 21) & 31;  // rD or rS
    const uint32_t ra = (insn >> 16) & 31;
    const uint32_t rb = (insn >> 11) & 31;
    const uint32_t simm = uint32_t(int32_t(int16_t(insn & 0xFFFF)));
    switch (op) {
      case 14: {  // addi
        const bool flag = ra != 0 && on_stack[ra];
        reg[rd] = (ra != 0 ? reg[ra] : 0) + simm;
        on_stack[rd] = flag;
        break;
      }
      case 15:  // addis
        reg[rd] = ((insn & 0xFFFF) << 16) + (ra != 0 ? reg[ra] : 0);
        on_stack[rd] = false;
        break;
      case 31: {
        if (((insn >> 1) & 0x3FF) != 444) return outside_pattern();
        const bool flag = rd == rb && on_stack[rd];  // only "mr" keeps a stack address
        reg[ra] = reg[rd] | reg[rb];
        on_stack[ra] = flag;
        break;
      }
      case 32: {  // lwz
        if (ra == 0 || !on_stack[ra]) return outside_pattern();
        const uint32_t ea = reg[ra] + simm;
        if (ea > 508 || ea % 4 != 0) return outside_pattern();
        reg[rd] = stack[ea / 4];
        on_stack[rd] = stack_flag[ea / 4];
        break;
      }
      case 36:  // stw
      case 37: {  // stwu
        const bool update = op == 37;
        if (ra != 0 && on_stack[ra]) {
          const uint32_t ea = reg[ra] + simm;
          if (ea > 508 || ea % 4 != 0) return outside_pattern();
          stack[ea / 4] = reg[rd];
          stack_flag[ea / 4] = on_stack[rd];
          if (update) reg[ra] = ea;
          break;
        }
        if (update && ra == 0) return outside_pattern();
        const uint32_t ea = (ra != 0 ? reg[ra] : 0) + simm;
        if (uint64_t(ea) + 4 > m.lo && ea < m.hi) {
          fprintf(stderr, "[pc_rel] module %u %s: store into the module itself (0x%08X)\n", m.id, name, ea);
          return false;
        }
        if (!may_publish(m, ea)) {
          fprintf(stderr, "[pc_rel] module %u %s: store to 0x%08X, which is no data the module imports\n", m.id, name,
                  ea);
          return false;
        }
        stores->push_back({ea, reg[rd]});
        if (update) {
          reg[ra] = ea;
          on_stack[ra] = false;
        }
        break;
      }
      default: return outside_pattern();
    }
  }
}

// Checks the whole code first, then makes its publications.
bool run_code(const PcRelModule& m, uint32_t section, uint32_t code, const char* name) {
  std::vector<Store> stores;
  if (!interpret(m, section, code, name, &stores)) return false;
  for (const Store& s : stores) memcpy(at(s.address), &s.value, 4);
  return true;
}

// The code of a start or end section, checked to begin inside that section.
bool code_place(const PcRelModule& m, uint32_t section, uint32_t offset, uint32_t* address) {
  if (section >= m.numSections || m.sectionAddr[section] == 0 || offset >= m.sectionSize[section]) {
    fprintf(stderr, "[pc_rel] module %u: code at +0x%X of section %u lies outside it\n", m.id, offset, section);
    return false;
  }
  *address = m.sectionAddr[section] + offset;
  return true;
}

// Whether a patch of `width` bytes at `address` touches the header, the section table or
// the import table: the linker reads those, and the module's data never lies there.
bool patches_tables(const PcRelModule& m, uint64_t address, uint32_t width, uint32_t table, uint32_t import_table,
                    uint32_t import_size) {
  const uint64_t base = addr32(m.base);
  return overlap(address, width, base, kHeaderBytes) ||
         overlap(address, width, base + table, uint64_t(m.numSections) * 8) ||
         overlap(address, width, base + import_table, import_size);
}

// Works out every relocation without writing one: the lists and the import table are read
// as loaded, so no relocation can change them while they are walked.
bool plan_relocations(PcRelModule& m, uint32_t table, uint32_t import_table, uint32_t import_size,
                      std::vector<Patch>* patches) {
  const uint8_t* const M = m.base;
  if (!inside(import_table, import_size, m.size)) {
    fprintf(stderr, "[pc_rel] module %u: import table at +0x%X (0x%X bytes) runs past the module's 0x%X bytes\n", m.id,
            import_table, import_size, m.size);
    return false;
  }
  // Lists that do not overlap hold at most one record per 8 bytes of the module.
  uint64_t budget = m.size / 8;
  for (uint32_t e = 0; e + 8 <= import_size; e += 8) {
    const uint8_t* entry = M + import_table + e;
    const uint32_t from = doredo::load_be32(entry);
    uint64_t record = doredo::load_be32(entry + 4);
    uint32_t position = 0;
    int current = -1;  // section the position lies in
    for (;; record += 8) {
      if (!inside(record, 8, m.size)) {
        fprintf(stderr, "[pc_rel] module %u: relocations at +0x%llX run past the module's 0x%X bytes\n", m.id,
                static_cast<unsigned long long>(record), m.size);
        return false;
      }
      if (budget == 0) {
        fprintf(stderr, "[pc_rel] module %u: its relocation lists overlap\n", m.id);
        return false;
      }
      --budget;
      const uint8_t* r = M + record;
      const uint8_t type = r[2];
      const uint8_t section = r[3];
      const uint32_t addend = doredo::load_be32(r + 4);
      if (type == R_SECTION) {
        if (section >= m.numSections) {
          fprintf(stderr, "[pc_rel] module %u: relocations name section %u of %u\n", m.id, section, m.numSections);
          return false;
        }
        position = m.sectionAddr[section];
        current = section;
        continue;
      }
      position += doredo::load_be16(r);
      if (type == R_NONE || type == R_NOP) continue;
      if (type == R_END) break;

      uint32_t value;
      if (from == m.id) {
        if (section >= m.numSections || m.sectionAddr[section] == 0) return false;
        value = m.sectionAddr[section] + addend;
      } else if (from == 0) {
        value = s_resolve != nullptr ? s_resolve(addend) : 0;
        if (value == 0) {
          fprintf(stderr, "[pc_rel] module %u: no PC address for main.dol 0x%08X\n", m.id, addend);
          return false;
        }
        m.imported.push_back(value);
      } else {
        fprintf(stderr, "[pc_rel] module %u: import from module %u is not supported yet\n", m.id, from);
        return false;
      }

      uint32_t width;
      uint32_t word;
      switch (type) {
        case R_ADDR32: width = 4, word = value; break;
        case R_ADDR16:
        case R_ADDR16_LO: width = 2, word = value & 0xFFFF; break;
        case R_ADDR16_HI: width = 2, word = value >> 16; break;
        case R_ADDR16_HA: width = 2, word = (value + 0x8000) >> 16; break;
        case R_REL24: continue;  // module code never runs here, so its branches need no target
        default: fprintf(stderr, "[pc_rel] module %u: relocation type %u is not supported\n", m.id, type); return false;
      }
      // Patches land in the module's own section and nowhere else.
      const uint64_t lo = current >= 0 ? m.sectionAddr[current] : 0;
      const uint64_t hi = current >= 0 ? lo + m.sectionSize[current] : 0;
      if (lo == 0 || position < lo || uint64_t(position) + width > hi) {
        fprintf(stderr, "[pc_rel] module %u: relocation at 0x%08X lies outside its section\n", m.id, position);
        return false;
      }
      if (patches_tables(m, position, width, table, import_table, import_size)) {
        fprintf(stderr, "[pc_rel] module %u: relocation at 0x%08X patches the module's own tables\n", m.id, position);
        return false;
      }
      patches->push_back({position, width, word});
    }
  }
  std::sort(m.imported.begin(), m.imported.end());
  m.imported.erase(std::unique(m.imported.begin(), m.imported.end()), m.imported.end());
  return true;
}

// Every offset and size the module gives is checked against its own bytes (and the
// zero-filled section against the area the caller gave for it) before anything of it is
// written; then the zero-filled section is cleared, the words patched and the start code
// run.
bool link_from_bytes(PcRelModule& m) {
  uint8_t* const M = m.base;
  const uint32_t base = addr32(M);
  const uint32_t table = doredo::load_be32(M + 16);
  if (!inside(table, uint64_t(m.numSections) * 8, m.size)) {
    fprintf(stderr, "[pc_rel] module %u: section table at +0x%X runs past the module's 0x%X bytes\n", m.id, table,
            m.size);
    return false;
  }
  m.lo = base;
  m.hi = base;
  for (uint32_t i = 0; i < m.numSections; ++i) {
    const uint8_t* s = M + table + 8 * i;
    const uint32_t offset = doredo::load_be32(s) & ~1u;
    const uint32_t size = doredo::load_be32(s + 4);
    m.sectionCode[i] = (doredo::load_be32(s) & 1) != 0;
    m.sectionInFile[i] = offset != 0;
    m.sectionSize[i] = size;
    if (offset != 0) {
      if (!inside(offset, size, m.size)) {
        fprintf(stderr, "[pc_rel] module %u: section %u (+0x%X, 0x%X bytes) runs past the module's 0x%X bytes\n", m.id,
                i, offset, size, m.size);
        return false;
      }
      m.sectionAddr[i] = base + offset;
      if (uint64_t(m.sectionAddr[i]) + size > m.hi) m.hi = uint64_t(m.sectionAddr[i]) + size;
    } else if (size != 0) {
      m.sectionAddr[i] = addr32(m.bss);
      if (m.bss != nullptr) {
        if (size > m.bssSize) {
          fprintf(stderr,
                  "[pc_rel] module %u: zero-filled section %u of 0x%X bytes is larger than its area of 0x%X bytes\n",
                  m.id, i, size, m.bssSize);
          return false;
        }
        const uint64_t bss_end = uint64_t(m.sectionAddr[i]) + size;
        if (m.sectionAddr[i] >= m.lo && bss_end > m.hi) m.hi = bss_end;
      }
    }
  }

  std::vector<Patch> patches;
  if (!plan_relocations(m, table, doredo::load_be32(M + 40), doredo::load_be32(M + 44), &patches)) return false;

  for (uint32_t i = 0; i < m.numSections; ++i) {
    if (!m.sectionInFile[i] && m.sectionSize[i] != 0 && m.bss != nullptr) memset(m.bss, 0, m.sectionSize[i]);
  }
  for (const Patch& p : patches) {
    uint8_t* w = at(p.address);
    if (p.width == 4) {
      w[0] = uint8_t(p.word >> 24), w[1] = uint8_t(p.word >> 16), w[2] = uint8_t(p.word >> 8), w[3] = uint8_t(p.word);
    } else {
      w[0] = uint8_t(p.word >> 8), w[1] = uint8_t(p.word);
    }
  }

  const uint32_t prolog_section = M[48];
  const uint32_t epilog_section = M[49];
  if (prolog_section != 0) {
    uint32_t code;
    if (!code_place(m, prolog_section, doredo::load_be32(M + 52), &code)) return false;
    if (!run_code(m, prolog_section, code, "_prolog")) return false;
  }
  if (epilog_section != 0) {
    if (!code_place(m, epilog_section, doredo::load_be32(M + 56), &m.epilog)) return false;
    m.epilogSection = epilog_section;
  }
  return true;
}

void clear_code_offsets(uint8_t* M) { memset(M + 52, 0, 8); }

// The linked data sections in slot and section order.
template <typename Visit>
bool for_each_data_section(Visit&& visit) {
  for (const PcRelModule& m : s_modules) {
    if (m.base == nullptr) continue;
    for (uint32_t i = 0; i < m.numSections; ++i) {
      if (!m.sectionInFile[i] || m.sectionSize[i] == 0 || m.sectionCode[i]) continue;
      if (visit(m, i)) return true;
    }
  }
  return false;
}

struct Reported {
  uint32_t address;
  uint32_t module;
  uint32_t section;
};

}  // namespace

extern "C" {

void pc_rel_set_resolver(PcRelResolveFn resolver) { s_resolve = resolver; }

void pc_rel_set_module_linker(PcRelLinkFn link, PcRelUnlinkFn unlink) {
  s_module_link = link;
  s_module_unlink = unlink;
}

BOOL OSLink(void* module, uint32_t size, void* bss, uint32_t bss_size) {
  uint8_t* M = static_cast<uint8_t*>(module);
  if (M != nullptr && size < kHeaderBytes) {
    fprintf(stderr, "[pc_rel] OSLink: module %p has %u bytes, fewer than its header\n", module, size);
    return FALSE;
  }
  if (prebuilt_mode() && s_module_link != nullptr && M != nullptr && s_module_link(doredo::load_be32(M)) != 0) {
    for (uint32_t& id : s_prebuilt) {
      if (id == 0) {
        id = doredo::load_be32(M);
        break;
      }
    }
    clear_code_offsets(M);
    return TRUE;
  }
  if (M == nullptr || !below_4g(reinterpret_cast<uintptr_t>(M), size)) {
    fprintf(stderr, "[pc_rel] OSLink: module %p is not below 4 GB\n", module);
    return FALSE;
  }
  if (bss != nullptr && !below_4g(reinterpret_cast<uintptr_t>(bss), bss_size)) {
    fprintf(stderr, "[pc_rel] OSLink: module %p is not below 4 GB\n", bss);
    return FALSE;
  }

  PcRelModule* slot = nullptr;
  for (PcRelModule& m : s_modules) {
    if (m.base == M) slot = &m;
  }
  for (PcRelModule& m : s_modules) {
    if (slot == nullptr && m.base == nullptr) slot = &m;
  }
  if (slot == nullptr) {
    fprintf(stderr, "[pc_rel] more than %d modules linked at once\n", kMaxModules);
    return FALSE;
  }
  PcRelModule& m = *slot;
  free_slot(m);
  memset(m.sectionAddr, 0, sizeof m.sectionAddr);
  memset(m.sectionSize, 0, sizeof m.sectionSize);
  memset(m.sectionCode, 0, sizeof m.sectionCode);
  memset(m.sectionInFile, 0, sizeof m.sectionInFile);
  m.epilog = 0;
  m.epilogSection = 0;
  m.base = M;
  m.size = size;
  m.bss = static_cast<uint8_t*>(bss);
  m.bssSize = bss != nullptr ? bss_size : 0;
  m.id = doredo::load_be32(M);
  m.numSections = doredo::load_be32(M + 12);
  if (m.numSections > kMaxSections) {
    fprintf(stderr, "[pc_rel] module %u: %u sections\n", m.id, m.numSections);
    free_slot(m);
    return FALSE;
  }
  if (!link_from_bytes(m)) {
    free_slot(m);
    return FALSE;
  }
  clear_code_offsets(M);
  return TRUE;
}

BOOL OSUnlink(void* module) {
  for (PcRelModule& m : s_modules) {
    if (m.base == nullptr || m.base != module) continue;
    const bool ok = m.epilog == 0 || run_code(m, m.epilogSection, m.epilog, "_epilog");
    free_slot(m);
    return ok ? TRUE : FALSE;
  }
  if (module == nullptr || s_module_unlink == nullptr) return FALSE;
  const uint32_t id = doredo::load_be32(static_cast<const uint8_t*>(module));
  for (uint32_t& p : s_prebuilt) {
    if (p != 0 && p == id) {
      p = 0;
      return s_module_unlink(id) != 0 ? TRUE : FALSE;
    }
  }
  return FALSE;
}

uint32_t pc_rel_resolve_in(const PcRelMainRow* table, unsigned count, uint32_t console_address) {
  unsigned lo = 0;
  unsigned hi = count;
  while (lo < hi) {
    const unsigned mid = (lo + hi) / 2;
    if (table[mid].console < console_address) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo < count && table[lo].console == console_address) return pc_rel_word(table[lo].native);
  return 0;
}

uint32_t pc_rel_resolve_main(uint32_t console_address) {
  return pc_rel_resolve_in(pc_rel_main_table, pc_rel_main_table_count, console_address);
}

// Every module is linked from its bytes: no module is prebuilt into the program.
int pc_rel_link(uint32_t) { return 0; }
int pc_rel_unlink(uint32_t) { return 0; }

int pc_rel_linked_data_range(int index, uint32_t* module_id, uint32_t* section, uint32_t* lo, uint32_t* hi) {
  int n = 0;
  return for_each_data_section([&](const PcRelModule& m, uint32_t i) {
    if (n++ != index) return false;
    if (module_id != nullptr) *module_id = m.id;
    if (section != nullptr) *section = i;
    if (lo != nullptr) *lo = m.sectionAddr[i];
    if (hi != nullptr) *hi = m.sectionAddr[i] + m.sectionSize[i];
    return true;
  });
}

int pc_rel_be_target(uint32_t value, uint32_t* module_id, uint32_t* section, uint32_t* offset) {
  return for_each_data_section([&](const PcRelModule& m, uint32_t i) {
    if (value < m.sectionAddr[i] || uint64_t(value) >= uint64_t(m.sectionAddr[i]) + m.sectionSize[i]) return false;
    if (module_id != nullptr) *module_id = m.id;
    if (section != nullptr) *section = i;
    if (offset != nullptr) *offset = value - m.sectionAddr[i];
    return true;
  });
}

void pc_rel_scan_main_pointers_in(const PcRelMainRow* table, unsigned count, uint32_t room) {
  static std::vector<Reported> reported;
  for (unsigned i = 0; i < count; ++i) {
    uint32_t word;
    memcpy(&word, table[i].native, 4);
    uint32_t module, section, offset;
    if (word == 0 || !pc_rel_be_target(word, &module, &section, &offset)) continue;
    bool seen = false;
    for (const Reported& r : reported) {
      seen = seen || (r.address == table[i].console && r.module == module && r.section == section);
    }
    if (seen) continue;
    if (reported.size() < 2048) reported.push_back({table[i].console, module, section});
    fprintf(stderr, "[relptr] room 0x%X: main 0x%08X -> module %u section %u +0x%X\n", room, table[i].console, module,
            section, offset);
  }
}

void pc_rel_scan_main_pointers(uint32_t room) {
  pc_rel_scan_main_pointers_in(pc_rel_main_table, pc_rel_main_table_count, room);
}

void pc_rel_scan_globals(uint32_t room) {
  static std::vector<uint32_t> reported;
  const uintptr_t first = (reinterpret_cast<uintptr_t>(__data_start) + 3) & ~uintptr_t(3);
  const uintptr_t end = reinterpret_cast<uintptr_t>(_end);
  for (uintptr_t a = first; a + 4 <= end; a += 4) {
    uint32_t word;
    memcpy(&word, reinterpret_cast<const void*>(a), 4);
    uint32_t module, section, offset;
    if (word <= 0xFFFF || !pc_rel_be_target(word, &module, &section, &offset)) continue;
    if (pc_rel_be_target(uint32_t(a), nullptr, nullptr, nullptr)) continue;
    bool seen = false;
    for (uint32_t r : reported) seen = seen || r == uint32_t(a);
    if (seen) continue;
    if (reported.size() < 8192) reported.push_back(uint32_t(a));
    fprintf(stderr, "[relglob] room 0x%X: pc 0x%08X -> module %u section %u +0x%X\n", room, uint32_t(a), module,
            section, offset);
  }
}

uint32_t pc_rel_word(const void* native) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(native);
  if (v > 0xFFFFFFFFu) {
    fprintf(stderr, "pc_rel: address above 4 GB (%p)\n", native);
    fflush(stderr);
    abort();
  }
  return uint32_t(v);
}

void pc_missing(const char* name, const char* note, const void* caller) {
  static int count = 0;
  ++count;
  const unsigned long long where = reinterpret_cast<uintptr_t>(caller);
  fprintf(stderr, "missing function #%d: %s called from 0x%llx (%s)\n", count, name, where, note);
  if (FILE* f = fopen("missing_functions.log", "a")) {
    fprintf(f, "missing function #%d: %s called from 0x%llx (%s)\n", count, name, where, note);
    fclose(f);
  }
}

#define PC_MISSING_FUNCTION(name)                                            \
  uint32_t name(void) {                                                      \
    static bool reported = false;                                            \
    if (!reported) {                                                         \
      reported = true;                                                       \
      pc_missing(#name, "unknown return type", __builtin_return_address(0)); \
    }                                                                        \
    return 0;                                                                \
  }

PC_MISSING_FUNCTION(OnReset_800AF628)
PC_MISSING_FUNCTION(kplForgetClassLibrary)
PC_MISSING_FUNCTION(kplObjIsDescendantOf)

void pc_rel_reset(void) {
  for (PcRelModule& m : s_modules) free_slot(m);
  memset(s_prebuilt, 0, sizeof s_prebuilt);
  s_prebuilt_mode = -1;
}

}  // extern "C"
