// A writer of relocatable modules (the console SDK's REL format, version 3, big-endian) for
// tests and synthetic discs: sections of code and data, one zero-filled section, words
// that point into the module's own sections or at the main program's console addresses,
// and start code of the one pattern the game's modules use, which stores the address of
// a table of the module into a global of the main program (the end code clears it again).
// The product reads this format; it never writes it. Invented bytes only.
#pragma once

#include <stdint.h>

#include <algorithm>
#include <string>
#include <vector>

namespace relw {

using Bytes = std::vector<uint8_t>;

enum : uint8_t { R_ADDR32 = 1, R_ADDR16_LO = 4, R_ADDR16_HA = 6, R_REL24 = 10, R_SECTION = 202, R_END = 203 };

inline void put16(Bytes& b, size_t at, uint16_t v) {
  if (b.size() < at + 2) b.resize(at + 2, 0);
  b[at] = uint8_t(v >> 8);
  b[at + 1] = uint8_t(v);
}
inline void put32(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4, 0);
  b[at] = uint8_t(v >> 24);
  b[at + 1] = uint8_t(v >> 16);
  b[at + 2] = uint8_t(v >> 8);
  b[at + 3] = uint8_t(v);
}

class Module {
 public:
  // Section 0 is the null section; section 1 holds the start and end code.
  explicit Module(uint32_t id) : id_(id) {
    sections_.push_back({});
    sections_.push_back({{}, true, 0});
  }

  uint32_t id() const { return id_; }

  // A data section holding `bytes` (aligned to 32 in the file); returns its number.
  uint32_t data(const Bytes& bytes) {
    sections_.push_back({bytes, false, 0});
    return uint32_t(sections_.size() - 1);
  }
  // A code section of the module's own functions, `words` its instructions; returns its
  // number.
  uint32_t code(const std::vector<uint32_t>& words) {
    Bytes b;
    for (const uint32_t w : words) put32(b, b.size(), w);
    sections_.push_back({b, true, 0});
    return uint32_t(sections_.size() - 1);
  }
  // The branch at `offset` of a code section calls the main program's function at `console`.
  void call(uint32_t section, uint32_t offset, uint32_t console) {
    main_.push_back({section, offset, R_REL24, 0, console});
  }
  // The lis and addi at `offset` of a code section form the address of the main program's
  // `console` (as a module hands a function of the main program on).
  void address(uint32_t section, uint32_t offset, uint32_t console) {
    main_.push_back({section, offset + 2, R_ADDR16_HA, 0, console});
    main_.push_back({section, offset + 6, R_ADDR16_LO, 0, console});
  }
  // The one zero-filled section; returns its number.
  uint32_t bss(uint32_t size) {
    sections_.push_back({{}, false, size});
    bss_ = size;
    return uint32_t(sections_.size() - 1);
  }
  // Appends bytes to a data section (4-byte aligned first); returns their offset in it.
  uint32_t append(uint32_t section, const Bytes& bytes, uint32_t alignment = 4) {
    Bytes& b = sections_[section].bytes;
    while (b.size() % alignment != 0) b.push_back(0);
    const uint32_t at = uint32_t(b.size());
    b.insert(b.end(), bytes.begin(), bytes.end());
    return at;
  }
  Bytes& bytes(uint32_t section) { return sections_[section].bytes; }

  // The word at `offset` of `section` holds the address of `target_offset` in
  // `target_section` once linked.
  void pointer(uint32_t section, uint32_t offset, uint32_t target_section, uint32_t target_offset) {
    own_.push_back({section, offset, R_ADDR32, target_section, target_offset});
  }
  // The word at `offset` of `section` holds the main program's object at `console`.
  void import(uint32_t section, uint32_t offset, uint32_t console) {
    main_.push_back({section, offset, R_ADDR32, 0, console});
  }
  // The start code stores the address of `offset` in `section` into the main program's
  // 32-bit global at `console`; the end code clears that global.
  void publish(uint32_t console, uint32_t section, uint32_t offset) {
    published_.push_back({console, section, offset});
  }

  struct Publication {
    uint32_t console, section, offset;
  };
  const std::vector<Publication>& publications() const { return published_; }
  // Every main-program address the module names, in the order first named.
  std::vector<uint32_t> imports() const {
    std::vector<uint32_t> out;
    auto add = [&](uint32_t a) {
      for (uint32_t o : out)
        if (o == a) return;
      out.push_back(a);
    };
    for (const Reloc& r : main_) add(r.addend);
    for (const Publication& p : published_) add(p.console);
    return out;
  }

  Bytes build() const {
    // The code: per publication lis r3 / addi r3 (the table), lis r4 / stw r3 (the
    // global); the end code: li r0, 0, then lis r4 / stw r0 per global.
    Bytes code;
    std::vector<Reloc> own = own_, main = main_;
    auto word = [&](uint32_t w) { put32(code, code.size(), w); };
    for (const Publication& p : published_) {
      const uint32_t at = uint32_t(code.size());
      word(0x3C600000);  // lis r3, ha(table)
      word(0x38630000);  // addi r3, r3, lo(table)
      word(0x3C800000);  // lis r4, ha(global)
      word(0x90640000);  // stw r3, lo(global)(r4)
      own.push_back({1, at + 2, R_ADDR16_HA, p.section, p.offset});
      own.push_back({1, at + 6, R_ADDR16_LO, p.section, p.offset});
      main.push_back({1, at + 10, R_ADDR16_HA, 0, p.console});
      main.push_back({1, at + 14, R_ADDR16_LO, 0, p.console});
    }
    word(0x4E800020);  // blr
    const uint32_t epilog = uint32_t(code.size());
    word(0x38000000);  // li r0, 0
    for (const Publication& p : published_) {
      const uint32_t at = uint32_t(code.size());
      word(0x3C800000);  // lis r4, ha(global)
      word(0x90040000);  // stw r0, lo(global)(r4)
      main.push_back({1, at + 2, R_ADDR16_HA, 0, p.console});
      main.push_back({1, at + 6, R_ADDR16_LO, 0, p.console});
    }
    word(0x4E800020);

    const uint32_t count = uint32_t(sections_.size());
    Bytes m(0x4C, 0);
    put32(m, 0x00, id_);
    put32(m, 0x0C, count);
    put32(m, 0x10, 0x4C);
    put32(m, 0x1C, 3);
    put32(m, 0x20, bss_);
    m.resize(0x4C + 8 * count, 0);
    std::vector<uint32_t> at(count, 0);
    for (uint32_t i = 1; i < count; ++i) {
      const Section& s = sections_[i];
      const Bytes& b = i == 1 ? code : s.bytes;
      if (s.bss != 0) {
        put32(m, 0x4C + 8 * i + 4, s.bss);
        continue;
      }
      while (m.size() % 32 != 0) m.push_back(0);
      at[i] = uint32_t(m.size());
      put32(m, 0x4C + 8 * i, at[i] | (s.code ? 1u : 0u));
      put32(m, 0x4C + 8 * i + 4, uint32_t(b.size()));
      m.insert(m.end(), b.begin(), b.end());
    }
    // Imports: the module's own words, then the main program's, each list sorted by place.
    while (m.size() % 4 != 0) m.push_back(0);
    const uint32_t imports = uint32_t(m.size());
    m.resize(m.size() + 16, 0);
    auto list = [&](std::vector<Reloc> rs, uint32_t entry, uint32_t module) {
      std::stable_sort(rs.begin(), rs.end(), [](const Reloc& a, const Reloc& b) {
        return a.section != b.section ? a.section < b.section : a.offset < b.offset;
      });
      put32(m, entry, module);
      put32(m, entry + 4, uint32_t(m.size()));
      int section = -1;
      uint32_t position = 0;
      auto rec = [&](uint16_t offset, uint8_t type, uint8_t sec, uint32_t addend) {
        const size_t r = m.size();
        m.resize(r + 8, 0);
        put16(m, r, offset);
        m[r + 2] = type;
        m[r + 3] = sec;
        put32(m, r + 4, addend);
      };
      for (const Reloc& r : rs) {
        if (int(r.section) != section) {
          rec(0, R_SECTION, uint8_t(r.section), 0);
          section = int(r.section);
          position = 0;
        }
        uint32_t gap = r.offset - position;
        while (gap > 0xFFFF) {  // R_NOP moves on without patching
          rec(0xFFFF, 201, 0, 0);
          gap -= 0xFFFF;
        }
        rec(uint16_t(gap), r.type, uint8_t(r.target), r.addend);
        position = r.offset;
      }
      rec(0, R_END, 0, 0);
    };
    list(own, imports, id_);
    list(main, imports + 8, 0);
    put32(m, 0x28, imports);
    put32(m, 0x2C, 16);
    m[0x30] = 1;
    m[0x31] = 1;
    put32(m, 0x34, 0);
    put32(m, 0x38, epilog);
    put32(m, 0x40, 32);
    put32(m, 0x44, 32);
    put32(m, 0x48, uint32_t(m.size()));
    return m;
  }

 private:
  struct Section {
    Bytes bytes;
    bool code = false;
    uint32_t bss = 0;
  };
  struct Reloc {
    uint32_t section, offset;
    uint8_t type;
    uint32_t target;  // the section for the module's own words
    uint32_t addend;
  };
  uint32_t id_;
  uint32_t bss_ = 0;
  std::vector<Section> sections_;
  std::vector<Reloc> own_, main_;
  std::vector<Publication> published_;
};

}  // namespace relw
