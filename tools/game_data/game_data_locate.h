// Where the player's main executable keeps a table that no console address in the game's
// declarations places: the disc's own code says it, in the values its instructions put
// into registers. The generator reads just enough of the console processor's instruction
// set for that (immediate loads and adds, loads and stores, calls, branches) from the
// executable's code sections, so that a table is found where the code that reads it looks.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace gamedata {

// How a declaration says the code finds its object.
struct Locator {
  enum class How { Call, Code };
  How how = How::Call;
  std::string function;  // Call: the function called; Code: the function that reads the object
  // Call: the registers that hold the object's address and (when not 0) its record count
  // at the call; every call of the function must agree.
  uint32_t address_register = 3, count_register = 0;
  // Code: a load's or store's data address ("load"), or an address the function forms
  // into a register ("address"); the nth distinct one in code order, or the only one (0).
  bool load = false;
  // Code: the object lies where a word the function loads points ("pointer"): the nth
  // distinct loaded word whose value, in the executable's data, is a data address, or the
  // only one (0).
  bool pointer = false;
  // Code, "pointers": as "pointer", and the count too lies where a loaded word points (a
  // console global that holds the address of the count): the count_nth of those words.
  bool count_pointer = false;
  // Code, "indexed": the object is a word the function loads whose value is the base of an
  // indexed load (lhzx and its kin, or an add of an index then a load through the sum): a
  // list the code reaches through a pointer global. "byte": the data address the function
  // loads a single byte from (lbz), such as a one-byte count.
  bool indexed = false, byte = false;
  // Code, "address" of a text: only addresses in an initialised data section count, so
  // that the function's zero-initialised globals do not shift the texts it forms. "data":
  // the same for a table, whose reader also forms the addresses of its work records.
  bool text = false, initialised = false;
  // Code, "word": as "load", counting only whole words of the initialised data loaded into
  // a general register: a float's constant, a store and a zero-initialised global's word do
  // not count (a count the code reads beside its work and its timings).
  bool word = false;
  // Code, "float": as "load", counting only single floats of the initialised data loaded
  // into a float register (lfs) whose value is finite, above 0 and none of `literals`: a
  // constant of the game data among the compiler's own (a rate of 0.5, a frame less 1).
  bool single = false;
  std::vector<float> literals;
  // Code, "call-argument CALLEE": a table of 16-bit ids the function holds in its code, the
  // constant each of its calls of `callee` gets in r3 (li reaching the call in its block),
  // in code order, the first of equal ids kept; a call whose argument is no constant (a
  // sprite's own id) does not count.
  bool call_argument = false;
  std::string callee;
  uint32_t nth = 0;
  // Code, for a table of records: the word at the count_nth distinct data address the
  // function loads from is its record count (0: none).
  uint32_t count_nth = 0;
  std::string where;  // file:line of the declaration
};

struct Found {
  uint32_t address = 0;
  bool has_count = false;
  uint32_t count = 0;
  uint32_t count_address = 0;  // where the count word lies, when the code loads it
  uint32_t pointer_address = 0;  // where the word that points to it lies, when one does
  uint32_t count_pointer_address = 0;  // where the word that points to its count lies
  uint32_t element = 0;  // "indexed": the bytes of one entry the indexed load reads
  uint32_t candidates = 0;  // "float": how many such floats the function loads
  std::string how;  // for the report: where in the code the address was seen
};

// The main executable's code sections and the small-data bases its start code sets.
class Code {
 public:
  Code(const uint8_t* dol, size_t size);

  // The big-endian word at a console address of an initialised section; false outside.
  bool word(uint32_t address, uint32_t& out) const;
  bool in_text(uint32_t address) const;
  // The range lies whole inside one initialised data section.
  bool in_data(uint32_t address, uint32_t size) const;
  // The length, its NUL included, of the text at a console address: a NUL-terminated run of
  // bytes inside one initialised data section, at most `most` bytes long. False with `why`
  // otherwise.
  bool text_at(uint32_t address, uint32_t most, uint32_t& bytes, std::string& why) const;
  // The end of the initialised data section that holds the address; 0 when none does.
  uint32_t data_end(uint32_t address) const;
  // The initialised data sections, as their bytes lie in the executable.
  struct DataSection {
    uint32_t address, size;
    const uint8_t* bytes;
  };
  std::vector<DataSection> data_sections() const;
  // The small-data bases (r13, r2) the start code sets; 0 when it sets none.
  uint32_t r13() const { return r13_; }
  uint32_t r2() const { return r2_; }

  // The console addresses of every call (bl) of `target` in the code sections.
  std::vector<uint32_t> calls_of(uint32_t target) const;
  // Whether some call in the code enters at the address (a function's start).
  bool called(uint32_t address) const;
  // The nearest address at or before `address` that a call enters; 0 when none does.
  uint32_t entry_at_or_before(uint32_t address) const;

 private:
  struct Section {
    uint32_t address, size;
    const uint8_t* bytes;
    bool text;
  };
  std::vector<Section> sections_;
  std::vector<uint32_t> entries_;  // sorted bl targets
  uint32_t entry_ = 0, r13_ = 0, r2_ = 0;
  void find_bases();
};

// The console address a function calls at its nth call (bl, counted from 1 in code order
// over the function's extent); false with `why` when it makes fewer calls, or the target
// lies in no code section.
bool call_target(const Code& code, uint32_t caller, uint32_t nth, uint32_t& target, std::string& why);

// The console address the function at `caller` calls at the nth call (bl, in code order
// from 1) after its one call of `anchor`: a count that calls before the anchor cannot
// shift. False with `why` when it calls `anchor` never or more than once, makes fewer
// calls after it, or the target lies in no code section.
bool call_after(const Code& code, uint32_t caller, uint32_t anchor, uint32_t nth, uint32_t& target, std::string& why);

// The console address the function at `caller` calls at the nth call (bl) before its one
// call of `anchor`, counted back from it (1: the call just before it). False with `why` as
// call_after.
bool call_before(const Code& code, uint32_t caller, uint32_t anchor, uint32_t nth, uint32_t& target, std::string& why);

// The calls (bl) the function at `caller` makes, in code order: every one (`anchor` 0), or
// those after (`after`) or before its one call of `anchor` (at `anchor_at`), the nearest to
// it first. False with `why` when it calls `anchor` never or more than once.
struct CallSite {
  uint32_t at, target;
};
bool calls_around(const Code& code, uint32_t caller, uint32_t anchor, bool after, std::vector<CallSite>& out,
                  uint32_t& anchor_at, std::string& why);

// The console address of the nth distinct function address (one inside a code section,
// formed into a register with lis/addi or lis/ori) that the function at `former` forms,
// counted from 1 in code order over its extent: a task or callback it hands on without
// calling it. False with `why` when it forms fewer.
bool formed_target(const Code& code, uint32_t former, uint32_t nth, uint32_t& target, std::string& why);

// The start of the function that makes the calls of `callee`: the nearest entry a call
// enters at or before each call, whose flow reaches it, the same for every call. False with
// `why` when the code never calls `callee`, calls it from two functions, or no entered
// function holds a call.
bool caller_of(const Code& code, uint32_t callee, uint32_t& caller, std::string& why);

// The rows a function's nth compare of a register with an immediate (cmplwi, cmpwi, in code
// order from 1) lets through, read with the conditional branch that follows it on the same
// condition field: N where it tests below N (blt, bge), N + 1 where above N (bgt, ble).
// False with `why` when the function makes fewer such compares, compares with a negative
// bound, or no branch of it tests the compare for below or above.
bool compare_bound(const Code& code, uint32_t function, uint32_t nth, uint32_t& rows, std::string& why);

// What a function's own code must show (the build's shape lines): a frame opened or not
// (-1 either), exactly so many calls, distinct data addresses formed and data addresses
// loaded or stored (-1 any), and a call of each callee.
struct CodeShape {
  int frame = -1;
  int64_t calls = -1, forms = -1, loads = -1;
  std::vector<std::pair<std::string, uint32_t>> callees;  // name, console address
};
// Whether the function at `address` has the shape; false with `why` naming what differs.
bool has_shape(const Code& code, uint32_t address, const CodeShape& shape, std::string& why);

// The constants the function at `function` hands `callee` in r3, one for each of its calls
// of it where r3 holds an immediate (li, or addi from 0, reaching the call in its block, a
// move of it too): the value and the instruction that holds it, in code order, an id equal
// to an earlier one left out, at most `most`; `skipped` counts the calls whose argument is
// no constant. False with `why` when the function lies in no code section or never calls
// `callee` with a constant.
struct CallArgument {
  uint32_t value, immediate_at, call_at;
};
bool call_arguments(const Code& code, uint32_t function, uint32_t callee, size_t most, std::vector<CallArgument>& out,
                    uint32_t& skipped, std::string& why);

// Finds the object by its locator; `function_address` is the console address of the
// locator's function (0 when unknown). False with `why` when the code does not say it
// exactly once.
bool locate(const Code& code, const Locator& l, uint32_t function_address, Found& out, std::string& why);

}  // namespace gamedata
