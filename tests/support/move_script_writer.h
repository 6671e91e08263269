// A writer of the battle's move scripts for tests, benchmarks and synthetic discs: opcodes
// by name, labels, and big-endian unaligned operands at the console address the script will
// lie at (branch targets and sub-scripts are console addresses). The product reads this
// bytecode; it never writes it.
#pragma once

#include <stdint.h>
#include <string.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace wstest {

// Opcode names of the move-script machine by byte.
inline constexpr const char* kOpNames[256] = {
    "WS_HITCHECK",
    "fightCheckAccuracy",
    "wsCmd02",
    "wsCmd03",
    "WS_CRITICAL_CHECK",
    "wsCmd05",
    "WS_TYPE_CHECK",
    "WS_DAMAGE_LOSS",
    "WS_DAMAGE_LOSS_ONLY",
    "wsCmd09",
    "wsCmd0A",
    "wsCmd0B",
    "wsCmd0C",
    "wsCmd0D",
    "wsCmd0E",
    "wsCmd0F",
    "wsCmd10",
    "wsCmd11",
    "wsCmd12",
    "wsCmd13",
    "wsCmd14",
    "wsCmd15",
    "WS_TSUIKA_DIRECT_ACT",
    "WS_TSUIKA_INDIRECT_ACT",
    "wsCmd18",
    "wsCmd19",
    "wsCmd1A",
    "wsCmd1B",
    "WS_CONDITION_CHECK",
    "wsCmd1D",
    "wsCmd1E",
    "WS_SIDECONDITION_CHECK",
    "wsCmd20",
    "WS_WAZAKOUKA_CHECK",
    "WS_CHECK_TYPE",
    "wsCmd23",
    "wsCmd24",
    "wsCmd25",
    "wsCmd26",
    "wsCmd27",
    "wsCmd28",
    "wsCmd29",
    "wsCmd2A",
    "wsCmd2B",
    "wsCmd2C",
    "wsCmd2D",
    "wsCmd2E",
    "wsCmd2F",
    "wsCmd30",
    "wsCmd31",
    "wsCmd32",
    "wsCmd33",
    "wsCmd34",
    "wsCmd35",
    "wsCmd36",
    "wsCmd37",
    "wsCmd38",
    "wsCmd39",
    "wsCmd3A",
    "wsCmd3B",
    "WS_SEQRET",
    "WS_WAZAEND",
    "WS_SEQEND",
    "WS_SPEABIEND",
    "wsCmd40",
    "wsCmd41",
    "wsCmd42",
    "wsCmd43",
    "WS_ALERTEND",
    "wsCmd45",
    "wsCmd46",
    "wsCmd47",
    "wsCmd48",
    "wsCmd49",
    "wsCmd4A",
    "wsCmd4B",
    "wsCmd4C",
    "wsCmd4D",
    "wsCmd4E",
    "wsCmd4F",
    "wsCmd50",
    "wsCmd51",
    "wsCmd52",
    "wsCmd53",
    "wsCmd54",
    "wsCmd55",
    "wsCmd56",
    "wsCmd57",
    "wsCmd58",
    "WS_WAZAOBOE_CHECK",
    "wsCmd5A",
    "wsCmd5B",
    "wsCmd5C",
    "wsCmd5D",
    "wsCmd5E",
    "WS_SWITCH_A_D",
    "wsCmd60",
    "wsCmd61",
    "wsCmd62",
    "wsCmd63",
    "wsCmd64",
    "wsCmd65",
    "wsCmd66",
    "wsCmd67",
    "WS_SCA_END_SET",
    "WS_KORAERU_CHECK",
    "wsCmd6A",
    "wsCmd6B",
    "wsCmd6C",
    "wsCmd6D",
    "wsCmd6E",
    "wsCmd6F",
    "wsCmd70",
    "wsCmd71",
    "wsCmd72",
    "wsCmd73",
    "wsCmd74",
    "wsCmd75",
    "wsCmd76",
    "wsCmd77",
    "wsCmd78",
    "wsCmd79",
    "wsCmd7A",
    "wsCmd7B",
    "wsCmd7C",
    "wsCmd7D",
    "wsCmd7E",
    "wsCmd7F",
    "wsCmd80",
    "wsCmd81",
    "WS_NEKODAMASHI",
    "wsCmd83",
    "wsCmd84",
    "wsCmd85",
    "wsCmd86",
    "wsCmd87",
    "wsCmd88",
    "wsCmd89",
    "WS_KUROIKIRI",
    "wsCmd8B",
    "WS_ABARERU",
    "wsCmd8D",
    "wsCmd8E",
    "wsCmd8F",
    "wsCmd90",
    "wsCmd91",
    "wsCmd92",
    "fightCheckOneHitKO",
    "wsCmd94",
    "WS_WEATHER_CHANGE",
    "wsCmd96",
    "wsCmd97",
    "wsCmd98",
    "wsCmd99",
    "wsCmd9A",
    "wsCmd9B",
    "wsCmd9C",
    "wsCmd9D",
    "wsCmd9E",
    "wsCmd9F",
    "wsCmdA0",
    "wsCmdA1",
    "wsCmdA2",
    "wsCmdA3",
    "wsCmdA4",
    "wsCmdA5",
    "wsCmdA6",
    "wsCmdA7",
    "wsCmdA8",
    "wsCmdA9",
    "WS_MICHIDURE",
    "wsCmdAB",
    "wsCmdAC",
    "wsCmdAD",
    "wsCmdAE",
    "wsCmdAF",
    "wsCmdB0",
    "WS_MIYABURU",
    "wsCmdB2",
    "wsCmdB3",
    "wsCmdB4",
    "wsCmdB5",
    "wsCmdB6",
    "wsCmdB7",
    "wsCmdB8",
    "wsCmdB9",
    "wsCmdBA",
    "wsCmdBB",
    "wsCmdBC",
    "WS_JIKOANJI",
    "wsCmdBE",
    "WS_MARUKUNARU",
    "wsCmdC0",
    "wsCmdC1",
    "wsCmdC2",
    "wsCmdC3",
    "wsCmdC4",
    "WS_KIERUTAME",
    "WS_KIERUTAME_AFTAR",
    "WS_CHIISAKUNARU",
    "wsCmdC8",
    "wsCmdC9",
    "wsCmdCA",
    "WS_JUUDEN",
    "wsCmdCC",
    "wsCmdCD",
    "WS_ICHAMON",
    "wsCmdCF",
    "WS_CHOUHATSU",
    "wsCmdD1",
    "wsCmdD2",
    "WS_NARIKIRI",
    "wsCmdD4",
    "WS_NEWOHARU",
    "wsCmdD6",
    "WS_AKUBI",
    "wsCmdD8",
    "wsCmdD9",
    "wsCmdDA",
    "wsCmdDB",
    "WS_ONNEN",
    "wsCmdDD",
    "wsCmdDE",
    "wsCmdDF",
    "wsCmdE0",
    "wsCmdE1",
    "wsCmdE2",
    "wsCmdE3",
    "WS_HIMITUNOTIKARA",
    "wsCmdE5",
    "wsCmdE6",
    "wsCmdE7",
    "wsCmdE8",
    "wsCmdE9",
    "wsCmdEA",
    "wsCmdEB",
    "wsCmdEC",
    "wsCmdED",
    "wsCmdEE",
    "wsCmdEF",
    "wsCmdF0",
    "wsCmdF1",
    "wsCmdF2",
    "wsCmdF3",
    "wsCmdF4",
    "wsCmdF5",
    "WS_ITEMEND",
    "WS_GETEND",
    "WS_STATUS_GET8",
    "WS_STATUS_GET16",
    "WS_STATUS_GET32",
    "WS_STATUS_SET8",
    "WS_STATUS_SET16",
    "WS_STATUS_SET32",
    "",
    "",
};


// Finds the byte by its place in kOpNames, so the table's order is the encoding: "WS_DAMAGE_LOSS"
// is entry 7 and gives 0x07. The match is exact and case-sensitive, and an unknown name throws
// instead of putting a wrong byte in the script.
inline uint8_t opcode(const std::string& name) {
  for (int i = 0; i < 256; ++i) {
    if (name == kOpNames[i]) return uint8_t(i);
  }
  throw std::invalid_argument("no move-script opcode named " + name);
}

// Collects a script's bytes in order, with chained calls. Label operands are left as zeros and
// listed as fixups, then resolved in finish(), which is what lets a branch name a label further
// on. The base is fixed at construction because every label address is derived from it; the bytes
// are right only when the script lies at that base.
class Asm {
 public:
  explicit Asm(uint32_t base) : base_(base) {}

  uint32_t base() const { return base_; }
  // The console address of the next byte to be appended: with base 0x80001000 and 5 bytes written
  // it is 0x80001005.
  uint32_t here() const { return base_ + uint32_t(bytes_.size()); }
  // Emits the opcode byte alone; its operands must follow through u8, u16, u32 or to, and nothing
  // checks their number or widths. An unknown name throws before any byte is added.
  Asm& op(const std::string& name) { return u8(opcode(name)); }
  Asm& raw(uint8_t b) { return u8(b); }
  Asm& u8(uint8_t v) {
    bytes_.push_back(v);
    return *this;
  }
  // High byte first and no padding, so an operand may start at an odd offset: 0x1234 becomes 0x12,
  // 0x34.
  Asm& u16(uint16_t v) { return u8(uint8_t(v >> 8)).u8(uint8_t(v)); }
  Asm& u32(uint32_t v) { return u16(uint16_t(v >> 16)).u16(uint16_t(v)); }
  // A 32-bit address operand naming a label, defined before or after.
  Asm& to(const std::string& label) {
    // The offset has to be noted before the four placeholder bytes go in, since it marks where
    // finish() writes the address.
    fixups_.emplace_back(bytes_.size(), label);
    return u32(0);
  }
  Asm& label(const std::string& name) {
    // Binds the name to the next byte's address. Using a name again replaces the earlier address,
    // and that also holds for operands already emitted, since they are resolved only in finish().
    labels_[name] = here();
    return *this;
  }
  // Unlike to(), this needs the label to be defined already and throws std::out_of_range if it is
  // not. Its result can go into another script's u32() to point at a place in this one.
  uint32_t at(const std::string& name) const { return labels_.at(name); }

  // The bytes with every label operand filled in.
  std::vector<uint8_t> finish() const {
    // Patches a copy, so the assembler keeps its placeholders: more code can be added and finish()
    // called again.
    std::vector<uint8_t> out = bytes_;
    for (const auto& [offset, name] : fixups_) {
      const auto it = labels_.find(name);
      if (it == labels_.end()) throw std::invalid_argument("move-script label " + name + " never defined");
      // Stores the address big-endian. With base 0x80001000, one opcode followed by to("end") and
      // then label("end") puts 80 00 10 05 at offsets 1 to 4.
      for (int i = 0; i < 4; ++i) out[offset + i] = uint8_t(it->second >> (24 - 8 * i));
    }
    return out;
  }
  // Writes the bytes at their console address (mapped console memory); returns the base.
  uint32_t place() const {
    // Resolving comes first, so an undefined label throws before console memory is touched.
    const std::vector<uint8_t> out = finish();
    // The console address is used directly as a host pointer, so the range from base_ for the
    // script's whole length must already be mapped and writable.
    memcpy(reinterpret_cast<void*>(uintptr_t(base_)), out.data(), out.size());
    return base_;
  }

 private:
  uint32_t base_;
  std::vector<uint8_t> bytes_;
  std::map<std::string, uint32_t> labels_;
  std::vector<std::pair<size_t, std::string>> fixups_;
};

}  // namespace wstest
