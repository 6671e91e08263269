/*
 * Reads the PowerPC code of a main executable to find where game data lies: tables, counts,
 * constants and the functions that use them. Code splits the image into sections, gathers the
 * targets of direct calls and derives the small-data bases; the other functions query it.
 * function_end bounds a function, Simulation follows register values through it and collects
 * formed addresses, loads and calls, and locate and its fellow queries pick from those lists. A
 * pick that is ambiguous or absent returns false with the reason in `why`, so a caller must test
 * the result before it uses the output.
 */
#include "game_data_locate.h"
#include "game_data_text.h"

#include <stdio.h>

#include <string.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace gamedata {
namespace {

// Bounds of the generator's own: how far a function is read, how far back from a call
// its start is looked for, how many functions the start code is followed into.
constexpr uint32_t kMaxFunctionWords = 4096;
// In bytes, and the same span as kMaxFunctionWords: 4096 instructions of 4 bytes are 16384.
constexpr uint32_t kMaxReachBack = 16 * 1024;
// The list this caps keeps duplicates, so a function that the start code calls three times takes
// three places.
constexpr size_t kMaxStartFunctions = 32;

using text::be32;
using text::hex;

// The fields of one instruction word.
struct Insn {
  // The accessors slice the word by position, whatever the instruction means by it. The bits rd()
  // returns are the source register of a store or an ori, the BO field of a conditional branch and
  // the condition field of a compare; ra() is likewise the BI field of a conditional branch.
  uint32_t w;
  uint32_t op() const { return w >> 26; }
  uint32_t rd() const { return (w >> 21) & 31; }
  uint32_t ra() const { return (w >> 16) & 31; }
  uint32_t rb() const { return (w >> 11) & 31; }
  uint32_t xo() const { return (w >> 1) & 0x3FF; }
  // Sign-extended from 16 bits: 0xFFF0 gives -16. uimm() gives 65520 for the same bits.
  int32_t simm() const { return int16_t(w & 0xFFFF); }
  uint32_t uimm() const { return w & 0xFFFF; }
  bool link() const { return (w & 1) != 0; }
};

// Compared as whole words, so a conditional return such as beqlr does not match and the flow goes
// on past it.
constexpr uint32_t kBlr = 0x4E800020, kBctr = 0x4E800420;

// A branch's target; false for an instruction that is no relative or absolute branch.
bool branch_target(Insn i, uint32_t pc, uint32_t& target) {
  if (i.op() == 18) {
    // The offset is 26 bits wide with its low two bits zero, and its top bit is the sign. At
    // 0x80003100 the word 0x4BFFFFF0 has li 0x03FFFFF0, which becomes -16, so the target is
    // 0x800030F0. Bit 2 of the word marks an absolute target, for which pc is left out.
    int32_t li = int32_t(i.w & 0x03FFFFFC);
    if ((li & 0x02000000) != 0) li -= 0x04000000;
    target = (i.w & 2) != 0 ? uint32_t(li) : pc + uint32_t(li);
    return true;
  }
  if (i.op() == 16) {
    // The mask drops the absolute and link bits, which share the halfword with the offset. Without
    // it a call's target would come out one byte too far.
    const int32_t bd = int16_t(i.w & 0xFFFC);
    target = (i.w & 2) != 0 ? uint32_t(bd) : pc + uint32_t(bd);
    return true;
  }
  return false;
}

// After it the next instruction is reached only by a branch to it.
bool ends_flow(Insn i) {
  if (i.w == kBlr || i.w == kBctr) return true;
  if (i.op() == 18 && !i.link()) return true;
  // Both BO bits in 0x14 set means that neither the count register nor a condition is tested, so
  // the branch is always taken. With either bit clear the next instruction can still be reached.
  if (i.op() == 16 && !i.link() && (i.rd() & 0x14) == 0x14) return true;
  return i.op() == 19 && i.xo() == 50;  // rfi
}

// Counts conditional calls and calls through a register too. Their target may be unknown, but they
// destroy the same registers as a direct call.
bool is_call(Insn i) { return (i.op() == 18 && i.link()) || (i.op() == 16 && i.link()) || (i.op() == 19 && i.link()); }

// The form decides what a later use of the register counts as. An addi or ori on kHigh or kBase
// records a data address, and a load or store through either records a data reference; kValue and
// kAddress record neither, so an offset added to a finished address does not show up as a second
// object.
enum Form : uint8_t {
  kValue,  // a constant or a word loaded from the executable
  kHigh,  // the high half of an address (lis)
  kAddress,  // an address formed from a high half or a small-data base
  kBase,  // a small-data base (r13, r2)
};

// What is known of one register, and where it came from. The origin fields outlive an unknown
// value: a word loaded from outside the initialised data has known false but still keeps
// word_from. Zero in word_from, offset_from or immediate_at stands for none.
struct Reg {
  bool known = false;
  uint32_t v = 0;
  Form form = kValue;
  uint32_t at = 0;  // the instruction that last wrote it
  const char* op = "";  // how, for the report
  uint32_t word_from = 0;  // the data address a whole word was loaded from into it
  uint32_t word_at = 0;  // that load's instruction
  uint32_t offset_from = 0;  // such a word plus an index (add)
  uint32_t immediate_at = 0;  // the li whose immediate it holds
};

// One pass over a range of the code, register values followed instruction by instruction;
// what nothing but a branch reaches starts from nothing known but the small-data bases.
class Simulation {
 public:
  struct Candidate {
    uint32_t address, at;
    std::string how;
    bool word = false;  // a load of a whole word into a register
    uint32_t width = 0;  // an indexed load's entry: 1, 2 or 4 bytes
    bool single = false;  // a load of a single float (lfs, lfsu)
  };

  // Collects the targets of branches that land inside the range before anything is run, since a
  // backward branch makes an earlier instruction a target and run() must know that when it first
  // gets there. They are sorted for the binary search in run().
  Simulation(const Code& c, uint32_t start, uint32_t end) : code_(c), start_(start), end_(end) {
    for (uint32_t pc = start; pc < end; pc += 4) {
      uint32_t w = 0, t = 0;
      if (!c.word(pc, w)) break;
      if (branch_target(Insn{w}, pc, t) && t >= start && t < end) targets_.push_back(t);
    }
    std::sort(targets_.begin(), targets_.end());
  }

  // Runs to `end_`; the registers then hold what they hold at that instruction.
  void run() {
    reset();
    bool dead = false;
    for (uint32_t pc = start_; pc < end_; pc += 4) {
      uint32_t w = 0;
      if (!code_.word(pc, w)) break;
      // Register values are forgotten wherever control may arrive from elsewhere: after a flow
      // end, at a branch target and at an entry that a call uses. The values of the paths are not
      // merged, so a constant set ahead of a loop is unknown inside it. This loses some facts but
      // does not carry one path's value into another.
      if (dead || std::binary_search(targets_.begin(), targets_.end(), pc) || (pc != start_ && code_.called(pc)))
        reset();
      dead = false;
      step(Insn{w}, pc);
      dead = ends_flow(Insn{w});
    }
  }

  // Meaningful after run(). The instruction at the end address is not executed, so with a call
  // site as the end this gives the arguments as the call receives them.
  const Reg& reg(uint32_t r) const { return regs_[r & 31]; }
  // Each call (bl) with what r3 held at it.
  struct Call {
    uint32_t at, target;
    Reg r3;
  };
  // These lists are in code order and keep repeats; their users drop the duplicates. `loads` takes
  // stores as well, so a position counted in it counts both.
  std::vector<Call> calls;
  // `indexed`: the words whose values an indexed load takes as its base; `bytes`: the
  // data addresses a byte is loaded from.
  std::vector<Candidate> loads, addresses, indexed, bytes;

 private:
  const Code& code_;
  uint32_t start_, end_;
  std::vector<uint32_t> targets_;
  std::array<Reg, 32> regs_{};

  void reset() {
    // The bases are put back at each reset because the start code sets them once for the whole
    // program. A base of 0 means that find_bases found none, and the register then stays unknown.
    regs_ = {};
    if (code_.r13() != 0) regs_[13] = Reg{true, code_.r13(), kBase, 0, "r13"};
    if (code_.r2() != 0) regs_[2] = Reg{true, code_.r2(), kBase, 0, "r2"};
  }
  void clobber(uint32_t r) { regs_[r & 31] = Reg{}; }
  // Replaces the whole Reg, so the old origin fields go too. A caller that wants word_from or
  // immediate_at on the new value must set them after this call.
  void set(uint32_t r, uint32_t v, Form f, uint32_t at, const char* op) { regs_[r & 31] = Reg{true, v, f, at, op}; }

  std::string where(const char* what, uint32_t at) const { return std::string(what) + " at " + hex(at); }

  // An indexed load whose base (either operand) holds a word loaded from the data.
  void indexed_through(const Reg& r, uint32_t pc, uint32_t width) {
    // Zero means that the register holds no word loaded through a formed base, so there is no
    // pointer to name.
    if (r.word_from == 0) return;
    indexed.push_back({r.word_from, pc,
                       "the word loaded at " + hex(r.word_at) + " is the base of an indexed load at " + hex(pc), false,
                       width});
  }

  // The effective address of a D-form access; records it as a data reference.
  void access(Insn i, uint32_t pc, bool update, bool loads_gpr, bool word) {
    // A copy, since a load such as lwz r3, 0(r3) overwrites its own base further down. In these
    // instructions ra 0 means the number zero and not r0.
    const Reg base = i.ra() == 0 ? Reg{true, 0, kValue, 0, ""} : regs_[i.ra()];
    const uint32_t ea = base.v + uint32_t(i.simm());
    const bool known = base.known && (i.ra() != 0 || i.simm() != 0);
    // Holds when the address is completed by the instruction itself. After lis r3, 0x8045 the load
    // lwz r4, -0x10(r3) refers to 0x8044FFF0. A load through a register that lis/addi already
    // completed adds nothing here; that address is in `addresses`.
    const bool formed_base = known && (base.form == kHigh || base.form == kBase);
    if (formed_base) {
      // A float's load reads as a load in the report, though no general register takes it.
      const uint32_t op = i.op();
      const bool reads = loads_gpr || (op >= 48 && op <= 51) || op == 56 || op == 57;
      char how[64];
      if (base.form == kBase) snprintf(how, sizeof how, "%s%+d(r%u)", reads ? "load " : "store ", i.simm(), i.ra());
      else snprintf(how, sizeof how, "lis/%s", reads ? "load" : "store");
      loads.push_back({ea, pc, where(how, pc), loads_gpr && word, 0, op == 48 || op == 49});
      if (loads_gpr && (i.op() == 34 || i.op() == 35)) bytes.push_back({ea, pc, where(how, pc)});
    }
    if (loads_gpr && i.ra() != 0) {
      // A load with a displacement also counts as indexed when its base is a loaded word plus an
      // index. For lwz r3, X(r13), then add r4, r3, r5, then lhz r6, 2(r4), the word at X is
      // recorded as the base of entries 2 bytes wide.
      Reg through = base;
      through.word_from = base.offset_from;
      indexed_through(through, pc, word ? 4 : (i.op() == 34 || i.op() == 35) ? 1 : 2);
    }
    if (loads_gpr) {
      uint32_t v = 0;
      // The value is taken from the executable's image, so it is the initial one. The
      // zero-initialised area has no bytes there, and a word loaded from it stays unknown.
      if (known && word && code_.in_data(ea, 4) && code_.word(ea, v))
        set(i.rd(), v, kValue, pc, base.form == kBase ? "a word loaded through a small-data base" : "a loaded word");
      else clobber(i.rd());
      // Must follow the set or clobber above, as both wipe the origin fields. It applies to
      // unknown values too, so a pointer that is filled in at run time can still be traced to the
      // word that holds it.
      if (formed_base && word) {
        regs_[i.rd()].word_from = ea;
        regs_[i.rd()].word_at = pc;
      }
    }
    if (update) {
      // The update form leaves the effective address in the base register. It is kept as a plain
      // value, so that later accesses through it are not recorded as newly formed addresses.
      if (known) set(i.ra(), ea, kValue, pc, "");
      else clobber(i.ra());
    }
  }

  void formed(uint32_t r, uint32_t v, Form from, uint32_t pc, const char* op) {
    // Only the step that completes an address is recorded. lis r3, 0x8045 and addi r3, r3, 0x100
    // record 0x80450100; a following addi r4, r3, 8 starts from kAddress and yields a plain value.
    if (from == kHigh || from == kBase) {
      set(r, v, kAddress, pc, op);
      addresses.push_back({v, pc, where(op, pc)});
    } else {
      set(r, v, kValue, pc, op);
    }
  }

  void step(Insn i, uint32_t pc) {
    const uint32_t op = i.op();
    const Reg a = regs_[i.ra()];
    switch (op) {
      case 14:  // addi (li)
        if (i.ra() == 0) {
          set(i.rd(), uint32_t(i.simm()), kValue, pc, "li");
          // Set after the register is written, because set() clears it. A later write to the
          // register removes the mark, while a register move carries it along; call_arguments
          // relies on this to tell a literal from other known values.
          regs_[i.rd()].immediate_at = pc;
        } else if (a.known)
          formed(i.rd(), a.v + uint32_t(i.simm()), a.form, pc,
                 a.form == kBase ? "addi from a small-data base" : "lis/addi");
        else clobber(i.rd());
        return;
      case 15:  // addis (lis)
        if (i.ra() == 0) set(i.rd(), i.uimm() << 16, kHigh, pc, "lis");
        else if (a.known) set(i.rd(), a.v + (i.uimm() << 16), kValue, pc, "addis");
        else clobber(i.rd());
        return;
      case 24: {  // ori: rA = rS | imm
        // ori has its source in the rd bits and its destination in ra, the reverse of addi.
        const Reg s = regs_[i.rd()];
        if (s.known) formed(i.ra(), s.v | i.uimm(), s.form, pc, s.form == kHigh ? "lis/ori" : "ori");
        else clobber(i.ra());
        return;
      }
      case 32:
      case 33: access(i, pc, op == 33, true, true); return;  // lwz, lwzu
      case 34:
      case 35:
      case 40:
      case 41:
      case 42:
      case 43:  // lbz, lhz, lha (u)
        access(i, pc, (op & 1) != 0, true, false);
        return;
      case 36:
      case 37:
      case 38:
      case 39:
      case 44:
      case 45:  // stw, stb, sth (u)
        access(i, pc, (op & 1) != 0, false, false);
        return;
      case 48:
      case 49:
      case 50:
      case 51:
      case 52:
      case 53:
      case 54:
      case 55:  // floating loads, stores
      case 56:
      case 57:
      case 60:
      case 61:  // paired singles
        access(i, pc, (op & 1) != 0, false, false);
        return;
      case 46:  // lmw
        // Loads registers from rd up to r31, so all of them become unknown.
        for (uint32_t r = i.rd(); r < 32; ++r) clobber(r);
        return;
      case 7:
      case 8:
      case 12:
      case 13:  // mulli, subfic, addic(.)
        clobber(i.rd());
        return;
      case 20:
      case 21:
      case 23:
      case 25:
      case 26:
      case 27:
      case 28:
      case 29:  // rotates, logical immediates
        clobber(i.ra());
        return;
      case 31: step31(i, pc); return;
      default: break;
    }
    uint32_t target = 0;
    // The call is recorded before the registers are cleared below, else r3 would always be
    // unknown. Only direct calls are listed, as a call through a register has no target in its
    // word.
    if (op == 18 && i.link() && branch_target(i, pc, target)) calls.push_back({pc, target, regs_[3]});
    if (is_call(i)) {
      // The calling convention: these may hold anything after a call.
      clobber(0);
      // r13 and r2 stay, as do r14 to r31, which a called function has to preserve. An address
      // kept in r31 across a call is thus still known after it.
      for (uint32_t r = 3; r <= 12; ++r) clobber(r);
    }
  }

  void step31(Insn i, uint32_t pc) {
    // These tables sort the extended opcodes by the general register they write. An opcode found
    // in none of them is taken to write rd, which is where arithmetic puts its result.
    static constexpr uint32_t kWritesA[] = {24, 26, 28, 60, 124, 284, 316, 412, 476, 536, 792, 824, 922, 954};
    static constexpr uint32_t kWritesNothing[] = {0,   4,   32,  54,  86,  144, 146, 150, 151, 210, 215, 246,
                                                  278, 407, 467, 598, 662, 663, 727, 854, 918, 982, 983, 1014};
    static constexpr uint32_t kUpdatesA[] = {183, 247, 439, 695, 759};
    static constexpr uint32_t kIndexedLoads[] = {23, 55, 87, 119, 279, 311, 343, 375};  // lwzx .. lhaux
    const uint32_t xo = i.xo();
    if (std::find(std::begin(kIndexedLoads), std::end(kIndexedLoads), xo) != std::end(kIndexedLoads)) {
      // Bit 32 marks the update form, so masking it pairs each load with its plain form: 55
      // becomes 23, a word, and 119 becomes 87, a byte. The remaining ones load halfwords.
      const uint32_t width = (xo & ~32u) == 23 ? 4 : (xo & ~32u) == 87 ? 1 : 2;
      if (i.ra() != 0) indexed_through(regs_[i.ra()], pc, width);
      // Either operand may hold the table's base, as the sum is the same both ways round, so both
      // are tried.
      indexed_through(regs_[i.rb()], pc, width);
      clobber(i.rd());
      if ((xo & 32) != 0) clobber(i.ra());  // the update forms
      return;
    }
    if (xo == 266) {  // add: a loaded word plus an index, a later load's base
      const Reg a = regs_[i.ra()], b = regs_[i.rb()];
      // The origin passes on when exactly one operand is a loaded word. With two there is no
      // telling which is the base and which the index, and with none there is nothing to trace.
      // The sum itself is left unknown even when both operands are known.
      const uint32_t from = (a.word_from != 0) != (b.word_from != 0) ? (a.word_from != 0 ? a : b).word_from : 0;
      const uint32_t at = a.word_from != 0 ? a.word_at : b.word_at;
      clobber(i.rd());
      regs_[i.rd()].offset_from = from;
      regs_[i.rd()].word_at = at;
      return;
    }
    if (xo == 444) {  // or; mr when both sources are one register
      const Reg& s = regs_[i.rd()];
      // An unknown value is still copied when it has an origin, so a pointer moved to another
      // register keeps its trail.
      if (i.rd() == i.rb() && (s.known || s.word_from != 0 || s.offset_from != 0)) {
        Reg r = regs_[i.rd()];
        // Only the last write moves to the mr. immediate_at and word_at still name the instruction
        // that produced the value.
        r.at = pc;
        regs_[i.ra()] = r;
      } else {
        clobber(i.ra());
      }
      return;
    }
    if (std::find(std::begin(kWritesNothing), std::end(kWritesNothing), xo) != std::end(kWritesNothing)) return;
    if (std::find(std::begin(kUpdatesA), std::end(kUpdatesA), xo) != std::end(kUpdatesA)) {
      clobber(i.ra());
      return;
    }
    if (std::find(std::begin(kWritesA), std::end(kWritesA), xo) != std::end(kWritesA)) clobber(i.ra());
    else clobber(i.rd());
  }
};

}  // namespace

// Reads the DOL header: 18 file offsets, 18 addresses and 18 sizes, of which the first seven
// sections are code. The sections keep pointers into `dol`, so the buffer must outlive this
// object. Null or too short input leaves no sections, and the queries then find nothing.
Code::Code(const uint8_t* dol, size_t size) {
  if (dol == nullptr || size < 0x100) return;
  for (uint32_t s = 0; s < 18; ++s) {
    const uint32_t off = be32(dol + 4 * s), address = be32(dol + 0x48 + 4 * s), n = be32(dol + 0x90 + 4 * s);
    // An empty section, one that runs past the file or one that wraps the address space is left
    // out and the others are still used. The sums are made in 64 bits so that they cannot overflow
    // before the test.
    if (n == 0 || uint64_t(off) + n > size || uint64_t(address) + n > 0x100000000ull) continue;
    // The size is rounded down to whole words: 0x1E becomes 0x1C, and the last two bytes belong to
    // no section.
    sections_.push_back({address, n & ~3u, dol + off, s < 7});
  }
  entry_ = be32(dol + 0xE0);
  for (const Section& s : sections_) {
    if (!s.text) continue;
    for (uint32_t o = 0; o + 4 <= s.size; o += 4) {
      const Insn i{be32(s.bytes + o)};
      uint32_t t = 0;
      // Targets of direct calls mark where functions start. A function reached only through a
      // pointer is absent from this list, which is why caller_of checks its answer again.
      if (i.op() == 18 && i.link() && branch_target(i, s.address + o, t)) entries_.push_back(t);
    }
  }
  // called() and entry_at_or_before() search by bisection, so the list must be sorted before
  // either is used.
  std::sort(entries_.begin(), entries_.end());
  entries_.erase(std::unique(entries_.begin(), entries_.end()), entries_.end());
  // Comes last because it reads through in_text() and word(), which need the sections and the
  // entry point.
  find_bases();
}

// All four bytes must lie in one section. The result is a native number, and `out` is left alone
// when the address is not in the file, as with the zero-initialised area.
bool Code::word(uint32_t address, uint32_t& out) const {
  for (const Section& s : sections_) {
    if (address < s.address || address - s.address + 4 > s.size) continue;
    out = be32(s.bytes + (address - s.address));
    return true;
  }
  return false;
}

// Returns the address just past the data section that holds `address`, or 0 when none does.
uint32_t Code::data_end(uint32_t address) const {
  for (const Section& s : sections_)
    if (!s.text && address >= s.address && address - s.address < s.size) return s.address + s.size;
  return 0;
}

std::vector<Code::DataSection> Code::data_sections() const {
  std::vector<DataSection> out;
  for (const Section& s : sections_)
    if (!s.text) out.push_back({s.address, s.size, s.bytes});
  return out;
}

bool Code::in_text(uint32_t address) const {
  for (const Section& s : sections_)
    if (s.text && address >= s.address && address - s.address < s.size) return true;
  return false;
}

// The whole range must fit in one data section. With size 1 it asks just whether the address is in
// initialised data.
bool Code::in_data(uint32_t address, uint32_t size) const {
  for (const Section& s : sections_)
    if (!s.text && address >= s.address && uint64_t(address - s.address) + size <= s.size) return true;
  return false;
}

// Looks for a zero byte within `most` bytes and within the section, whichever ends first. The
// address must be in a data section; the message says which of the limits was met.
bool Code::text_at(uint32_t address, uint32_t most, uint32_t& bytes, std::string& why) const {
  for (const Section& s : sections_) {
    if (address < s.address || address - s.address >= s.size) continue;
    if (s.text) {
      why = "the text at " + hex(address) + " lies in a code section";
      return false;
    }
    const uint32_t from = address - s.address;
    const uint32_t room = std::min(s.size - from, most);
    for (uint32_t n = 0; n < room; ++n)
      if (s.bytes[from + n] == 0) {
        // The length includes the terminator: a text of three characters gives 4.
        bytes = n + 1;
        return true;
      }
    why = room == most ? "the text at " + hex(address) + " has no end within " + std::to_string(most) + " bytes"
                       : "the text at " + hex(address) + " runs to the end of its data section without an end";
    return false;
  }
  why = "the text at " + hex(address) + " lies in no data section of the main executable";
  return false;
}

// Scans all code sections on each call. The sites come in section order and ascend within a
// section; calls through a register are not among them.
std::vector<uint32_t> Code::calls_of(uint32_t target) const {
  std::vector<uint32_t> sites;
  for (const Section& s : sections_) {
    if (!s.text) continue;
    for (uint32_t o = 0; o + 4 <= s.size; o += 4) {
      const Insn i{be32(s.bytes + o)};
      uint32_t t = 0;
      if (i.op() == 18 && i.link() && branch_target(i, s.address + o, t) && t == target) sites.push_back(s.address + o);
    }
  }
  return sites;
}

bool Code::called(uint32_t address) const { return std::binary_search(entries_.begin(), entries_.end(), address); }

uint32_t Code::entry_at_or_before(uint32_t address) const {
  // upper_bound finds the first entry after the address, so the one before it is the nearest at or
  // below. With entries 0x100 and 0x200, the address 0x1FC gives 0x100, and 0x80 gives 0 for none.
  const auto it = std::upper_bound(entries_.begin(), entries_.end(), address);
  return it == entries_.begin() ? 0 : *(it - 1);
}

// The start code sets the small-data bases as an address's two halves (lis, then ori or
// addi into the same register); it is read from the entry point and the functions it
// calls, breadth first.
void Code::find_bases() {
  std::vector<uint32_t> todo{entry_};
  // The list is walked by index because it grows during the walk, which would invalidate an
  // iterator. The search stops as soon as both bases are known.
  for (size_t n = 0; n < todo.size() && n < kMaxStartFunctions && (r13_ == 0 || r2_ == 0); ++n) {
    uint32_t high[32] = {};
    bool has_high[32] = {};
    for (uint32_t k = 0, pc = todo[n]; k < kMaxFunctionWords; ++k, pc += 4) {
      uint32_t w = 0;
      if (!in_text(pc) || !word(pc, w)) break;
      const Insn i{w};
      uint32_t t = 0;
      if (i.op() == 15 && i.ra() == 0) {
        high[i.rd()] = i.uimm() << 16;
        has_high[i.rd()] = true;
        continue;
      }
      uint32_t r = 32, v = 0;
      // ori fills the low half as it is, while addi adds a signed half. lis r13, 0x8045 with addi
      // r13, r13, -0x6000 gives 0x8044A000. Using one rule for both would be off by 0x10000 for a
      // low half of 0x8000 or more.
      if (i.op() == 24 && i.rd() == i.ra() && has_high[i.ra()]) r = i.ra(), v = high[r] | i.uimm();
      if (i.op() == 14 && i.rd() == i.ra() && i.ra() != 0 && has_high[i.ra()])
        r = i.ra(), v = high[r] + uint32_t(i.simm());
      // The first value found is kept, so a later function that forms an address in the same
      // register does not replace it.
      if (r == 13 && r13_ == 0) r13_ = v;
      if (r == 2 && r2_ == 0) r2_ = v;
      // The pair is complete, so a further addi on the register does not count as another low
      // half.
      if (r < 32) has_high[r] = false;
      if (i.op() == 18 && i.link() && branch_target(i, pc, t) && todo.size() < kMaxStartFunctions) todo.push_back(t);
      if (ends_flow(i)) break;
    }
  }
}

namespace {

// The end of a function: the first flow end past which no branch of it goes, the next
// function a call enters, or the bound.
uint32_t function_end(const Code& code, uint32_t start) {
  // The furthest forward branch target so far. A return before it is an early exit and not the
  // end. With a branch at 0x108 to 0x120, a blr at 0x110 is passed over, and a blr at 0x120 ends
  // the function at 0x124.
  uint32_t furthest = start;
  for (uint32_t k = 0, pc = start; k < kMaxFunctionWords; ++k, pc += 4) {
    uint32_t w = 0;
    if (!code.in_text(pc) || !code.word(pc, w)) return pc;
    if (pc != start && code.called(pc)) return pc;
    const Insn i{w};
    uint32_t t = 0;
    // Calls are left out, since they come back. A branch beyond the size bound is ignored too, as
    // it would stretch the function past what is read.
    if (!i.link() && branch_target(i, pc, t) && t > furthest && t - start < kMaxFunctionWords * 4) furthest = t;
    if (ends_flow(i) && furthest <= pc) return pc + 4;
  }
  return start + kMaxFunctionWords * 4;
}

// Where the reading of a call's arguments starts: the function the call lies in when a
// call enters it, else as far back as the bound allows (the pass forgets everything at
// each flow end, so what lies before the function tells nothing).
uint32_t reach_back(const Code& code, uint32_t site) {
  // Guards the subtraction, which would wrap round for a site at a low address.
  uint32_t start = site >= kMaxReachBack ? site - kMaxReachBack : 0;
  while (start < site && !code.in_text(start)) start += 4;
  // The nearest entry at or before the site wins. Stopping there keeps registers set in the
  // previous function out of the arguments.
  for (uint32_t pc = site; pc > start; pc -= 4)
    if (code.called(pc)) return pc;
  return start;
}

}  // namespace

namespace {

// The record count of a located table: the word at the count_nth distinct data address
// the function loads from, which may be neither the table nor the word that points to it.
bool count_word(const Locator& l, const Simulation& sim, Found& out, std::string& why) {
  // Zero means that the declaration asks for no count here.
  if (l.count_nth == 0) return true;
  std::vector<uint32_t> words;
  for (const Simulation::Candidate& c : sim.loads)
    if (std::find(words.begin(), words.end(), c.address) == words.end()) words.push_back(c.address);
  // Positions run from 1 over distinct addresses in code order. For accesses at A, B, A and C,
  // position 3 is C. By this point `out` already holds the table, so after a false return its
  // content must not be used.
  if (l.count_nth > words.size()) {
    why = l.function + " loads from " + std::to_string(words.size()) +
          " data addresses, where the declaration "
          "takes its count from the " +
          std::to_string(l.count_nth) + "th";
    return false;
  }
  const uint32_t w = words[l.count_nth - 1];
  if (w == out.address) {
    why = l.function + " reads its count word at the table's own address " + hex(w);
    return false;
  }
  if (out.pointer_address != 0 && w == out.pointer_address) {
    why = l.function + " reads its count word at " + hex(w) + ", the word that points to the table";
    return false;
  }
  out.count_address = w;
  out.how += ", its count the word at " + hex(w);
  return true;
}

// The table a loaded word points to. A candidate is a whole word the function loads from
// the executable's data whose value lies in a data section; a word that holds a count or
// a code address is no candidate, and is named when nothing else is found.
bool locate_through_word(const Code& code, const Locator& l, const Simulation& sim, Found& out, std::string& why) {
  struct Word {
    // The address of the loaded word and the value in it, which is the table's address. `c` points
    // into the simulation's list and is valid as long as that list is unchanged.
    uint32_t at, value;
    const Simulation::Candidate* c;
  };
  std::vector<Word> distinct;
  std::string passed;  // the first word that points nowhere a table may lie
  for (const Simulation::Candidate& c : sim.loads) {
    if (!c.word) continue;
    bool seen = false;
    for (const Word& d : distinct) seen = seen || d.at == c.address;
    uint32_t v = 0;
    // The word must lie in the initialised data, since its value is read from the file.
    if (seen || !code.in_data(c.address, 4) || !code.word(c.address, v)) continue;
    if (!code.in_data(v, 1)) {
      if (passed.empty())
        passed = " (the word at " + hex(c.address) + " holds " + hex(v) +
                 (code.in_text(v) ? ", in a code section)" : ", in no data section)");
      continue;
    }
    distinct.push_back({c.address, v, &c});
  }
  if (distinct.empty()) {
    why = "no word " + l.function + " loads from the executable's data points into a data section" + passed;
    return false;
  }
  const Word* pick = nullptr;
  // Position 0 demands that there is just one candidate. Picking the first of several would hide a
  // wrong declaration.
  if (l.nth == 0) {
    if (distinct.size() > 1) {
      why = "two candidates: " + l.function + " loads the words at " + hex(distinct[0].at) + " (" +
            hex(distinct[0].value) + ") and " + hex(distinct[1].at) + " (" + hex(distinct[1].value) + ")" +
            (distinct.size() > 2 ? " and more" : "") + ", each pointing into a data section";
      return false;
    }
    pick = &distinct[0];
  } else if (l.nth <= distinct.size()) {
    pick = &distinct[l.nth - 1];
  } else {
    why = l.function + " loads " + std::to_string(distinct.size()) +
          " words that point into a data section, where "
          "the declaration takes the " +
          std::to_string(l.nth) + "th";
    return false;
  }
  out = Found{};
  out.address = pick->value;
  out.pointer_address = pick->at;
  out.how = "the word at " + hex(pick->at) + " (" + pick->c->how + " in " + l.function + ") points to it";
  // Without count_pointer the count is itself at an address the function loads from. With it, the
  // count is reached through a second pointer word, and count_nth is a position among the pointer
  // words instead.
  if (!l.count_pointer) return count_word(l, sim, out, why);
  // The count behind another of those words.
  if (l.count_nth > distinct.size()) {
    why = l.function + " loads " + std::to_string(distinct.size()) +
          " words that point into a data section, where "
          "the declaration takes its count from where the " +
          std::to_string(l.count_nth) + "th points";
    return false;
  }
  const Word& count = distinct[l.count_nth - 1];
  if (count.at == pick->at) {
    why = l.function + " reads its count where the word that points to the table points, at " + hex(count.at);
    return false;
  }
  out.count_address = count.value;
  out.count_pointer_address = count.at;
  out.how += ", its count the word at " + hex(count.value) + " where the word at " + hex(count.at) + " points";
  return true;
}

// A float the code loads as a constant of the game data: a single float of the initialised
// data (lfs), finite, above 0 and none of the literals the declaration names, which a
// compiler keeps among the game's constants.
bool game_constant(const Code& code, const Locator& l, const Simulation::Candidate& c) {
  uint32_t bits = 0;
  if (!c.single || !code.in_data(c.address, 4) || !code.word(c.address, bits)) return false;
  float v = 0;
  // Copies the bits instead of converting the number: 0x3F800000 becomes 1.0.
  memcpy(&v, &bits, sizeof v);
  if (!std::isfinite(v) || !(v > 0.0f)) return false;
  // Literals are matched by exact equality, so the declaration must name the very float that is
  // stored.
  return std::find(l.literals.begin(), l.literals.end(), v) == l.literals.end();
}

}  // namespace

// Collects the distinct literals that a function passes in r3 to one callee, in code order, with
// the first call that passes each. `skipped` counts the calls whose r3 is something else or
// unknown, and these do not fail the query by themselves.
bool call_arguments(const Code& code, uint32_t function, uint32_t callee, size_t most, std::vector<CallArgument>& out,
                    uint32_t& skipped, std::string& why) {
  out.clear();
  skipped = 0;
  if (!code.in_text(function)) {
    why = "the function at " + hex(function) + " lies in no code section of the main executable";
    return false;
  }
  Simulation sim(code, function, function_end(code, function));
  sim.run();
  for (const Simulation::Call& c : sim.calls) {
    if (c.target != callee) continue;
    // immediate_at limits this to an li, or a copy of one. A word loaded from data is also a known
    // kValue, but it is no constant in the code.
    if (!c.r3.known || c.r3.form != kValue || c.r3.immediate_at == 0) {
      ++skipped;
      continue;
    }
    bool seen = false;
    for (const CallArgument& a : out) seen = seen || a.value == c.r3.v;
    if (seen) continue;
    // Reached for a new value alone, so repeats of known ones do not count against the limit.
    if (out.size() == most) {
      why = "the function at " + hex(function) + " hands " + hex(callee) + " more than " + std::to_string(most) +
            " distinct constants";
      return false;
    }
    out.push_back({c.r3.v, c.r3.immediate_at, c.at});
  }
  if (out.empty()) {
    why = "the function at " + hex(function) + " never calls " + hex(callee) + " with a constant in r3 (" +
          std::to_string(skipped) + " calls with none)";
    return false;
  }
  return true;
}

// Finds the target of the nth direct call of a function, counted from 1. On success `why` tells
// how it was found instead of why it failed.
bool call_target(const Code& code, uint32_t caller, uint32_t nth, uint32_t& target, std::string& why) {
  if (!code.in_text(caller)) {
    why = "the caller at " + hex(caller) + " lies in no code section of the main executable";
    return false;
  }
  const uint32_t end = function_end(code, caller);
  uint32_t seen = 0;
  for (uint32_t pc = caller; pc < end; pc += 4) {
    uint32_t w = 0, t = 0;
    if (!code.word(pc, w)) break;
    const Insn i{w};
    if (i.op() != 18 || !i.link() || !branch_target(i, pc, t)) continue;
    if (++seen != nth) continue;
    // A chosen call that leaves the code sections fails the query. Moving on to the next call
    // would silently shift the count.
    if (!code.in_text(t)) {
      why = "its call at " + hex(pc) + " goes to " + hex(t) + ", which lies in no code section";
      return false;
    }
    target = t;
    why = "call " + std::to_string(nth) + " at " + hex(pc);
    return true;
  }
  why = "the function at " + hex(caller) + " makes " + std::to_string(seen) + " calls up to " + hex(end) + ", not " +
        std::to_string(nth);
  return false;
}

// Picks the nth direct call after the one call of `anchor`. For calls X, anchor, B, C the second
// is C. Counting from an anchor is unaffected by calls added or removed ahead of it.
bool call_after(const Code& code, uint32_t caller, uint32_t anchor, uint32_t nth, uint32_t& target, std::string& why) {
  if (!code.in_text(caller)) {
    why = "the caller at " + hex(caller) + " lies in no code section of the main executable";
    return false;
  }
  const uint32_t end = function_end(code, caller);
  std::vector<uint32_t> anchors;
  uint32_t pick = 0, picked_at = 0, after = 0;
  for (uint32_t pc = caller; pc < end; pc += 4) {
    uint32_t w = 0, t = 0;
    if (!code.word(pc, w)) break;
    const Insn i{w};
    if (i.op() != 18 || !i.link() || !branch_target(i, pc, t)) continue;
    if (t == anchor) {
      anchors.push_back(pc);
      continue;
    }
    // The loop runs on after the pick, because a second call of the anchor further down makes the
    // position ambiguous and must be seen.
    if (anchors.size() == 1 && ++after == nth) pick = t, picked_at = pc;
  }
  if (anchors.size() != 1) {
    why = anchors.empty() ? "the function at " + hex(caller) + " never calls " + hex(anchor) + " up to " + hex(end)
                          : "two candidates: the function at " + hex(caller) + " calls " + hex(anchor) + " at " +
                                hex(anchors[0]) + " and " + hex(anchors[1]) + (anchors.size() > 2 ? " and more" : "");
    return false;
  }
  if (picked_at == 0) {
    why = "the function at " + hex(caller) + " makes " + std::to_string(after) + " calls after its call of " +
          hex(anchor) + " at " + hex(anchors[0]) + ", not " + std::to_string(nth);
    return false;
  }
  if (!code.in_text(pick)) {
    why = "its call at " + hex(picked_at) + " goes to " + hex(pick) + ", which lies in no code section";
    return false;
  }
  target = pick;
  why = "call " + std::to_string(nth) + " after its call of " + hex(anchor) + " at " + hex(anchors[0]) + ", at " +
        hex(picked_at);
  return true;
}

// Lists the direct calls on one side of the anchor's only call, or all of them in code order when
// `anchor` is 0, in which case anchor_at stays 0.
bool calls_around(const Code& code, uint32_t caller, uint32_t anchor, bool after, std::vector<CallSite>& out,
                  uint32_t& anchor_at, std::string& why) {
  out.clear();
  anchor_at = 0;
  if (!code.in_text(caller)) {
    why = "the caller at " + hex(caller) + " lies in no code section of the main executable";
    return false;
  }
  const uint32_t end = function_end(code, caller);
  std::vector<CallSite> all;
  std::vector<size_t> anchors;
  for (uint32_t pc = caller; pc < end; pc += 4) {
    uint32_t w = 0, t = 0;
    if (!code.word(pc, w)) break;
    const Insn i{w};
    if (i.op() != 18 || !i.link() || !branch_target(i, pc, t)) continue;
    // Stores an index and not a pointer, since `all` may move while it grows.
    if (anchor != 0 && t == anchor) anchors.push_back(all.size());
    all.push_back({pc, t});
  }
  if (anchor == 0) {
    out = std::move(all);
    return true;
  }
  if (anchors.size() != 1) {
    why = anchors.empty() ? "the function at " + hex(caller) + " never calls " + hex(anchor) + " up to " + hex(end)
                          : "two candidates: the function at " + hex(caller) + " calls " + hex(anchor) + " at " +
                                hex(all[anchors[0]].at) + " and " + hex(all[anchors[1]].at) +
                                (anchors.size() > 2 ? " and more" : "");
    return false;
  }
  anchor_at = all[anchors[0]].at;
  // Calls before the anchor are given nearest first. With A, B, anchor, C the index is 2, and the
  // reversed range yields B, then A.
  if (after) out.assign(all.begin() + long(anchors[0]) + 1, all.end());
  else out.assign(all.rend() - long(anchors[0]), all.rend());
  return true;
}

// Here position 1 is the call right before the anchor and higher numbers go further back,
// following the order calls_around gives.
bool call_before(const Code& code, uint32_t caller, uint32_t anchor, uint32_t nth, uint32_t& target, std::string& why) {
  std::vector<CallSite> before;
  uint32_t anchor_at = 0;
  if (!calls_around(code, caller, anchor, false, before, anchor_at, why)) return false;
  if (nth == 0 || nth > before.size()) {
    why = "the function at " + hex(caller) + " makes " + std::to_string(before.size()) + " calls before its call of " +
          hex(anchor) + " at " + hex(anchor_at) + ", not " + std::to_string(nth);
    return false;
  }
  const CallSite& pick = before[nth - 1];
  if (!code.in_text(pick.target)) {
    why = "its call at " + hex(pick.at) + " goes to " + hex(pick.target) + ", which lies in no code section";
    return false;
  }
  target = pick.target;
  why = "call " + std::to_string(nth) + " before its call of " + hex(anchor) + " at " + hex(anchor_at) + ", at " +
        hex(pick.at);
  return true;
}

// Picks the nth function address that a function builds, as it would to register a callback.
// Addresses of data are passed over and do not count.
bool formed_target(const Code& code, uint32_t former, uint32_t nth, uint32_t& target, std::string& why) {
  if (!code.in_text(former)) {
    why = "the function at " + hex(former) + " lies in no code section of the main executable";
    return false;
  }
  Simulation sim(code, former, function_end(code, former));
  sim.run();
  // A function handed on twice is counted once, so that a second registration of one
  // callback does not move the ones after it.
  std::vector<const Simulation::Candidate*> distinct;
  for (const Simulation::Candidate& c : sim.addresses) {
    if (!code.in_text(c.address)) continue;
    bool seen = false;
    for (const Simulation::Candidate* d : distinct) seen = seen || d->address == c.address;
    if (!seen) distinct.push_back(&c);
  }
  if (nth == 0 || nth > distinct.size()) {
    why = "the function at " + hex(former) + " forms " + std::to_string(distinct.size()) + " function addresses, not " +
          std::to_string(nth);
    return false;
  }
  target = distinct[nth - 1]->address;
  why = "function address " + std::to_string(nth) + " (" + distinct[nth - 1]->how + ")";
  return true;
}

// Names the one function that holds all direct calls of `callee`. The guess from the nearest entry
// below is checked against where that function really ends.
bool caller_of(const Code& code, uint32_t callee, uint32_t& caller, std::string& why) {
  if (!code.in_text(callee)) {
    why = "the function at " + hex(callee) + " lies in no code section of the main executable";
    return false;
  }
  const std::vector<uint32_t> sites = code.calls_of(callee);
  if (sites.empty()) {
    why = "the code never calls the function at " + hex(callee);
    return false;
  }
  // Every call must lie in the flow of one function that a call enters: code no call
  // enters (a function reached only through its address) would give the wrong start, and
  // calls from two functions name no one caller.
  const uint32_t start = code.entry_at_or_before(sites[0]);
  for (const uint32_t site : sites)
    if (code.entry_at_or_before(site) != start) {
      why = "the code calls the function at " + hex(callee) + " " + std::to_string(sites.size()) + " times (at " +
            hex(sites[0]) + " and " + hex(site) + (sites.size() > 2 ? " and more" : "") +
            "), from more than one function";
      return false;
    }
  // `end` stays 0 when no entry precedes the calls or the last one is too far from it, and the
  // loop below then refuses. A call past `end` lies in code that follows the function and that no
  // direct call enters.
  const uint32_t end = start != 0 && sites.back() - start < kMaxFunctionWords * 4 ? function_end(code, start) : 0;
  for (const uint32_t site : sites)
    if (start == 0 || site - start >= kMaxFunctionWords * 4 || end <= site) {
      why = "no function a call enters holds its call at " + hex(site);
      return false;
    }
  caller = start;
  why = sites.size() == 1 ? "the one call of it, at " + hex(sites[0])
                          : "its " + std::to_string(sites.size()) + " calls, at " + hex(sites[0]) + " and " +
                                hex(sites[1]) + (sites.size() > 2 ? " and more" : "");
  return true;
}

// Derives a table's row count from the nth compare with an immediate and the branch that tests it.
bool compare_bound(const Code& code, uint32_t function, uint32_t nth, uint32_t& rows, std::string& why) {
  if (!code.in_text(function)) {
    why = "the function at " + hex(function) + " lies in no code section of the main executable";
    return false;
  }
  // How far past a compare its branch is looked for: a compiler puts it right behind.
  constexpr uint32_t kBranchReach = 8;
  const uint32_t end = function_end(code, function);
  uint32_t seen = 0;
  for (uint32_t pc = function; pc < end; pc += 4) {
    uint32_t w = 0;
    if (!code.word(pc, w)) break;
    const Insn i{w};
    if (i.op() != 10 && i.op() != 11) continue;  // cmpli, cmpi
    if (++seen != nth) continue;
    // cmpli compares unsigned and cmpi signed, so 0xFFFF is 65535 for the first and -1 for the
    // second. A negative bound cannot be a row count.
    const int64_t bound = i.op() == 10 ? int64_t(i.uimm()) : int64_t(i.simm());
    if (bound < 0) {
      why = "its compare " + std::to_string(nth) + " at " + hex(pc) + " is with " + std::to_string(bound);
      return false;
    }
    // The compare's target field is the top three of the five rd bits. A branch names a single bit
    // by field * 4 + bit, so ra >> 2 and ra & 3 split it the same way.
    const uint32_t field = i.rd() >> 2;
    for (uint32_t k = 1, at = pc + 4; k <= kBranchReach && at < end; ++k, at += 4) {
      uint32_t b = 0;
      if (!code.word(at, b)) break;
      const Insn j{b};
      const bool conditional = j.op() == 16 || (j.op() == 19 && (j.xo() == 16 || j.xo() == 528));
      // A branch that tests a condition bit (BO without its "always" bit) of the field.
      if (conditional && (j.rd() & 0x10) == 0 && (j.ra() >> 2) == field) {
        const uint32_t bit = j.ra() & 3;
        if (bit == 2) {
          why = "the branch at " + hex(at) + " after its compare " + std::to_string(nth) + " at " + hex(pc) +
                " tests for equal, which bounds no rows";
          return false;
        }
        if (bit == 3) break;
        // Bit 0 is below and bit 1 is above. A check against 8 with bge leaves rows 0 to 7, so 8
        // rows; a check against 7 with bgt also lets 7 through, so 7 + 1 gives the same 8.
        rows = uint32_t(bound) + (bit == 1 ? 1 : 0);
        why = "compare " + std::to_string(nth) + " at " + hex(pc) + " with " + std::to_string(bound) + ", the " +
              (bit == 1 ? "above" : "below") + " test at " + hex(at);
        return true;
      }
      // Another compare into the field, or the flow leaving, ends the search.
      if (((j.op() == 10 || j.op() == 11) && (j.rd() >> 2) == field) || ends_flow(j)) break;
    }
    why = "no branch tests its compare " + std::to_string(nth) + " at " + hex(pc) + " for below or above";
    return false;
  }
  why = "the function at " + hex(function) + " makes " + std::to_string(seen) + " compares with an immediate up to " +
        hex(end) + ", not " + std::to_string(nth);
  return false;
}

// Checks that the code at an address looks as the declaration describes it. Fields below zero for
// calls, forms and loads are not checked, and the first difference found is reported.
bool has_shape(const Code& code, uint32_t address, const CodeShape& shape, std::string& why) {
  if (!code.in_text(address)) {
    why = "it lies in no code section";
    return false;
  }
  const uint32_t end = function_end(code, address);
  // A frame is the stack pointer's store with update among the first instructions.
  bool frame = false;
  int64_t calls = 0;
  std::vector<uint32_t> targets;
  for (uint32_t pc = address, k = 0; pc < end; pc += 4, ++k) {
    uint32_t w = 0, t = 0;
    if (!code.word(pc, w)) break;
    const Insn i{w};
    // Matches stwu r1, -N(r1), which moves the stack pointer down. It is accepted in any of the
    // first four places, since other instructions may come ahead of it.
    if (k < 4 && i.op() == 37 && i.rd() == 1 && i.ra() == 1 && i.simm() < 0) frame = true;
    if (i.op() == 18 && i.link() && branch_target(i, pc, t)) {
      ++calls;
      targets.push_back(t);
    }
  }
  // Sets the reason and returns false, so that a check can report and leave in one statement.
  auto differs = [&](const std::string& what) {
    why = "its code " + what + " (from " + hex(address) + " to " + hex(end) + ")";
    return false;
  };
  if (shape.frame == 1 && !frame) return differs("opens no frame");
  if (shape.frame == 0 && frame) return differs("opens a frame");
  if (shape.calls >= 0 && calls != shape.calls)
    return differs("makes " + std::to_string(calls) + " calls, not " + std::to_string(shape.calls));
  for (const auto& [name, at] : shape.callees)
    if (std::find(targets.begin(), targets.end(), at) == targets.end())
      return differs("never calls " + name + " (" + hex(at) + ")");
  // The simulation is run just when one of its counts is wanted; the checks above need only the
  // instruction words.
  if (shape.forms >= 0 || shape.loads >= 0) {
    Simulation sim(code, address, end);
    sim.run();
    auto distinct = [&](const std::vector<Simulation::Candidate>& all, bool data_only) {
      std::vector<uint32_t> seen;
      for (const Simulation::Candidate& c : all)
        if ((!data_only || !code.in_text(c.address)) && std::find(seen.begin(), seen.end(), c.address) == seen.end())
          seen.push_back(c.address);
      return int64_t(seen.size());
    };
    const int64_t forms = distinct(sim.addresses, true), loads = distinct(sim.loads, false);
    if (shape.forms >= 0 && forms != shape.forms)
      return differs("forms " + std::to_string(forms) + " data addresses, not " + std::to_string(shape.forms));
    if (shape.loads >= 0 && loads != shape.loads)
      return differs("loads or stores at " + std::to_string(loads) + " data addresses, not " +
                     std::to_string(shape.loads));
  }
  return true;
}

// Finds a table in one of two ways: from the arguments at the calls of a function, or from what
// the function's own code forms or loads. `out` is valid only when the result is true.
bool locate(const Code& code, const Locator& l, uint32_t function_address, Found& out, std::string& why) {
  if (function_address == 0) {
    why = "the console address of " + l.function + " is not known: no name or bound slot gives it";
    return false;
  }
  if (!code.in_text(function_address)) {
    why = l.function + " at " + hex(function_address) + " lies in no code section of the main executable";
    return false;
  }
  if (l.how == Locator::How::Call) {
    const std::vector<uint32_t> sites = code.calls_of(function_address);
    if (sites.empty()) {
      why = "the code never calls " + l.function + " (" + hex(function_address) + ")";
      return false;
    }
    bool first = true;
    for (uint32_t site : sites) {
      // The run ends at the call itself, so the registers are read before the call clears them.
      Simulation sim(code, reach_back(code, site), site);
      sim.run();
      const Reg& a = sim.reg(l.address_register);
      const Reg& c = sim.reg(l.count_register);
      char at[128];
      snprintf(at, sizeof at, "r%u at the call of %s at %s", l.address_register, l.function.c_str(), hex(site).c_str());
      // One call whose argument cannot be read fails the search, even if others are clear, because
      // it might hand over a different table.
      if (!a.known || (l.count_register != 0 && !c.known)) {
        why = std::string("the code does not say what ") + (a.known ? "count" : "address") + " it hands over in " +
              (a.known ? "r" + std::to_string(l.count_register) : "r" + std::to_string(l.address_register)) +
              " at the call of " + l.function + " at " + hex(site);
        return false;
      }
      Found f;
      f.address = a.v;
      f.has_count = l.count_register != 0;
      f.count = c.v;
      f.how = std::string(at) + " (" + a.op + " at " + hex(a.at) + ")";
      if (f.has_count)
        f.how += ", the count in r" + std::to_string(l.count_register) + " (" + c.op + " at " + hex(c.at) + ")";
      // Calls are compared with the first one; a different address means that the function serves
      // several tables and cannot identify one.
      if (!first && (f.address != out.address || f.count != out.count)) {
        why = "two candidates: the calls of " + l.function + " hand over " + hex(out.address) + " and " +
              hex(f.address) +
              (f.has_count ? " (counts " + std::to_string(out.count) + " and " + std::to_string(f.count) + ")" : "");
        return false;
      }
      if (first) out = f;
      first = false;
    }
    if (sites.size() > 1) out.how += " and " + std::to_string(sites.size() - 1) + " more calls that agree";
    return true;
  }

  Simulation sim(code, function_address, function_end(code, function_address));
  sim.run();
  if (l.pointer) return locate_through_word(code, l, sim, out, why);
  // Formed addresses are what is searched when no kind of load is asked for. Addresses of code are
  // skipped in this case alone.
  const bool formed = !l.load && !l.indexed && !l.byte;
  const std::vector<Simulation::Candidate>& all = l.indexed ? sim.indexed
                                                  : l.byte  ? sim.bytes
                                                  : l.load  ? sim.loads
                                                            : sim.addresses;
  // A function's address it forms (a callback it hands on) is no table of its own.
  std::vector<const Simulation::Candidate*> distinct;
  uint32_t function_formed = 0;
  for (const Simulation::Candidate& c : all) {
    if (formed && code.in_text(c.address)) {
      // Remembered for the message below, so that a declaration aimed at a callback says so
      // instead of just finding nothing.
      if (function_formed == 0) function_formed = c.address;
      continue;
    }
    if ((l.text || l.initialised) && !code.in_data(c.address, 1)) continue;  // a zero-initialised global
    // Needs a whole word load from bytes that are in the file. The filters run before the
    // duplicates are dropped and before counting, so `nth` is a position among the candidates that
    // pass.
    if (l.word && (!c.word || !code.in_data(c.address, 4))) continue;
    if (l.single && !game_constant(code, l, c)) continue;
    bool seen = false;
    for (const Simulation::Candidate* d : distinct) seen = seen || d->address == c.address;
    if (!seen) distinct.push_back(&c);
  }
  // The order of these tests matters: word and single narrow a load, so they come before the plain
  // load.
  const char* form = l.indexed       ? "word whose value an indexed load takes as its base"
                     : l.byte        ? "data address a byte is loaded from"
                     : l.word        ? "word of the initialised data loaded"
                     : l.single      ? "float of the initialised data loaded, finite, above 0 and no literal"
                     : l.load        ? "data address loaded or stored"
                     : l.text        ? "text address formed"
                     : l.initialised ? "address of the initialised data formed"
                                     : "data address formed";
  if (distinct.empty()) {
    why = std::string("no ") + form + " in " + l.function + " at " + hex(function_address);
    if (function_formed != 0) why += " (the address it forms, " + hex(function_formed) + ", lies in a code section)";
    return false;
  }
  const Simulation::Candidate* pick = nullptr;
  // Without a position the candidate must be the only one.
  if (l.nth == 0) {
    if (distinct.size() > 1) {
      why = std::string("two candidates: ") + l.function + " has " + hex(distinct[0]->address) + " and " +
            hex(distinct[1]->address) + (distinct.size() > 2 ? " and more" : "") + " as a " + form;
      return false;
    }
    pick = distinct[0];
  } else if (l.nth <= distinct.size()) {
    pick = distinct[l.nth - 1];
  } else {
    why = l.function + " has " + std::to_string(distinct.size()) + " of them where the declaration takes the " +
          std::to_string(l.nth) + "th " + form;
    return false;
  }
  out = Found{};
  out.address = pick->address;
  // The entry width of an indexed load, 1, 2 or 4 bytes; it is 0 for the other kinds.
  out.element = pick->width;
  out.candidates = uint32_t(distinct.size());
  out.how = pick->how + " in " + l.function;
  return count_word(l, sim, out, why);
}

}  // namespace gamedata
