// Writes the console processor's instructions (32-bit PowerPC, big-endian) for synthetic
// executables: the few forms the game's start code and table accessors use, encoded as
// the processor reads them, into a code section at a console address.
#pragma once

#include <stdint.h>

#include <vector>

namespace ppc_test {

class Code {
 public:
  explicit Code(uint32_t address) : address_(address) {}

  uint32_t address() const { return address_; }
  uint32_t here() const { return address_ + uint32_t(bytes_.size()); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

  void word(uint32_t w) {
    bytes_.push_back(uint8_t(w >> 24));
    bytes_.push_back(uint8_t(w >> 16));
    bytes_.push_back(uint8_t(w >> 8));
    bytes_.push_back(uint8_t(w));
  }
  // Pads with nops to a console address (an address behind `here` is left as it is).
  void align_to(uint32_t address) {
    while (here() < address) nop();
  }

  void d_form(uint32_t op, uint32_t rd, uint32_t ra, uint32_t imm) {
    word(op << 26 | (rd & 31) << 21 | (ra & 31) << 16 | (imm & 0xFFFF));
  }
  void addi(uint32_t rd, uint32_t ra, int16_t v) { d_form(14, rd, ra, uint16_t(v)); }
  void li(uint32_t rd, int16_t v) { addi(rd, 0, v); }
  void addis(uint32_t rd, uint32_t ra, uint16_t v) { d_form(15, rd, ra, v); }
  void lis(uint32_t rd, uint16_t v) { addis(rd, 0, v); }
  void ori(uint32_t ra, uint32_t rs, uint16_t v) { d_form(24, rs, ra, v); }
  void lwz(uint32_t rd, int16_t d, uint32_t ra) { d_form(32, rd, ra, uint16_t(d)); }
  void lhz(uint32_t rd, int16_t d, uint32_t ra) { d_form(40, rd, ra, uint16_t(d)); }
  void lbz(uint32_t rd, int16_t d, uint32_t ra) { d_form(34, rd, ra, uint16_t(d)); }
  void stw(uint32_t rs, int16_t d, uint32_t ra) { d_form(36, rs, ra, uint16_t(d)); }
  void lfs(uint32_t frd, int16_t d, uint32_t ra) { d_form(48, frd, ra, uint16_t(d)); }
  void stfs(uint32_t frs, int16_t d, uint32_t ra) { d_form(52, frs, ra, uint16_t(d)); }
  void stwu(uint32_t rs, int16_t d, uint32_t ra) { d_form(37, rs, ra, uint16_t(d)); }
  void x_form(uint32_t rd, uint32_t ra, uint32_t rb, uint32_t xo) {
    word(31u << 26 | (rd & 31) << 21 | (ra & 31) << 16 | (rb & 31) << 11 | xo << 1);
  }
  void lhzx(uint32_t rd, uint32_t ra, uint32_t rb) { x_form(rd, ra, rb, 279); }
  void add(uint32_t rd, uint32_t ra, uint32_t rb) { x_form(rd, ra, rb, 266); }
  void slwi(uint32_t ra, uint32_t rs, uint32_t n) {  // rlwinm ra, rs, n, 0, 31 - n
    word(21u << 26 | (rs & 31) << 21 | (ra & 31) << 16 | (n & 31) << 11 | ((31 - n) & 31) << 1);
  }
  void mr(uint32_t ra, uint32_t rs) {
    word(31u << 26 | (rs & 31) << 21 | (ra & 31) << 16 | (rs & 31) << 11 | 444u << 1);
  }
  void mflr(uint32_t rd) { word(0x7C0802A6 | (rd & 31) << 21); }
  void mtlr(uint32_t rs) { word(0x7C0803A6 | (rs & 31) << 21); }
  void cmplwi(uint32_t ra, uint16_t v) { d_form(10, 0, ra, v); }
  void cmpwi(uint32_t ra, int16_t v) { d_form(11, 0, ra, uint16_t(v)); }
  // A conditional branch on condition bit `bi` of cr0 (0 below, 1 above, 2 equal): taken
  // when the bit is set (`when` true) or clear.
  void bc(bool when, uint32_t bi, uint32_t target) {
    word(16u << 26 | (when ? 12u : 4u) << 21 | (bi & 31) << 16 | ((target - here()) & 0xFFFC));
  }
  void blt(uint32_t target) { bc(true, 0, target); }
  void bge(uint32_t target) { bc(false, 0, target); }
  void bgt(uint32_t target) { bc(true, 1, target); }
  void ble(uint32_t target) { bc(false, 1, target); }
  void nop() { word(0x60000000); }
  void blr() { word(0x4E800020); }
  void bl(uint32_t target) { word(18u << 26 | ((target - here()) & 0x03FFFFFC) | 1); }
  void b(uint32_t target) { word(18u << 26 | ((target - here()) & 0x03FFFFFC)); }
  void beq(uint32_t target) { word(16u << 26 | 12u << 21 | 2u << 16 | ((target - here()) & 0xFFFC)); }

  // An address's two halves into a register the way the console's compiler writes them:
  // the high half adjusted for the signed low half.
  void load_address(uint32_t rd, uint32_t address) {
    lis(rd, uint16_t((address + 0x8000) >> 16));
    addi(rd, rd, int16_t(address & 0xFFFF));
  }
  // A function's frame around its body, as the compiler opens and closes one.
  void prologue() {
    stwu(1, -16, 1);
    mflr(0);
    stw(0, 20, 1);
  }
  void epilogue() {
    lwz(0, 20, 1);
    mtlr(0);
    addi(1, 1, 16);
    blr();
  }

 private:
  uint32_t address_;
  std::vector<uint8_t> bytes_;
};

}  // namespace ppc_test
