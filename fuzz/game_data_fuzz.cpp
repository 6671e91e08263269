// Fuzz target: the game-data generator's reading of the player's main executable and room
// modules. The input is a 4-byte big-endian length, that many bytes of main executable,
// and a room module in the rest; the declarations are a fixed set of every kind, placed
// where the seed's sections lie, so that mutated headers, counts and pointers reach the
// lookup, the slot resolution, the chains reached through slots, the layouts matched over
// the data, the values a reader's table holds and the module's relocation lists, and mutated code reaches the locator's reading
// of the instructions, the texts it forms, a reader's compares and a learned function's shape.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game_data_rules.h"
#include "support/game_data_fixture.h"

namespace {

const gamedata::Declarations& declarations() {
  static const gamedata::Declarations d = [] {
    gamedata::Declarations out;
    std::vector<std::string> errors;
    gamedata::parse_declarations(
        "VASK_DATA_PLAIN(lbl_80600000, 0x80600000, 16);\n"
        "VASK_DATA_SLOTS(lbl_80600000, 0, 0, \"4:data 8:text\");\n"
        "VASK_DATA_SWAPPED(lbl_80600040, 0x80600040, 8, 2);\n"
        "VASK_DATA_PLAIN(lbl_80600044, 0x80600044, 8);\n"
        "VASK_DATA_OPTIONAL(lbl_80600044, \"the game does without it\");\n"
        "VASK_DATA_SWAPPED(lbl_80600060, 0x80600060, 16, 4);\n"
        "VASK_DATA_SLOTS(lbl_80600060, 4, 4, \"0:fn\");\n"
        "VASK_DATA_PLAIN(lbl_80600080, 0x80600080, 8);\n"
        "VASK_DATA_SLOTS(lbl_80600080, 8, 8, \"0:fn 4:callback\");\n"
        // The callback is called, started as a script or not read by the kind in byte 0.
        "VASK_DATA_CALLBACK_KIND(lbl_80600080, 4, 0, 0, 7, 4, 3);\n"
        "VASK_DATA_RECORDS(lbl_80600100, 0x80600100, 12, 16, 3, \"0:4 4:2 6:2\");\n"
        "VASK_DATA_SLOTS(lbl_80600100, 12, 16, \"8:data\");\n"
        "VASK_DATA_RECORDS_COUNTED(counted, 0x80600200, 8, 8, 0x80600300, 64, \"0:4 4:4\");\n"
        "VASK_DATA_SLOTS(counted, 8, 8, \"4:data\");\n"
        "VASK_DATA_PLAIN(lbl_80700000, 0x80700000, 16);\n"
        "VASK_DATA_HOLDER(holder, lbl_80600100);\n"
        "VASK_DATA_COUNT(count, counted);\n"
        "VASK_DATA_ADDRESS(script, 0x80600384);\n"
        "VASK_DATA_COPY(0x80600380, 32, 0);\n"
        "VASK_DATA_PLAIN(lbl_80600140, 0x80600140, 24);\n"
        "VASK_DATA_SLOTS(lbl_80600140, 8, 8, \"0:fn\");\n"
        "VASK_DATA_BIND(lbl_80600140, 8, 0, \"1-2\", named_one);\n"
        "VASK_DATA_BIND_NONE(lbl_80600140, 8, 0, \"0\");\n"
        // Items chained from the rows of another table, bound by their place along it.
        "VASK_DATA_CHAIN(lbl_80600140, lbl_80600000, 8, 0, 4, 6, 0x40);\n"
        "VASK_DATA_BIND_CHAIN(lbl_80600140, 8, 0, lbl_80600000, \"0-1\", 1, named_two);\n"
        "VASK_DATA_BIND_CHAIN(lbl_80600140, 8, 0, lbl_80600000, \"1\", 2, fn_80003100);\n"
        // and along the chain of the head row that holds a given item
        "VASK_DATA_BIND_CHAIN_HOLDING(lbl_80600140, 8, 0, lbl_80600000, 2, 3, named_one);\n"
        "VASK_DATA_NOT_PLACED(left_at_zero, \"no declaration yet says where the disc holds it\");\n"
        "VASK_DATA_RECORDS(lbl_80600160, 0x80600160, 8, 16, 2, \"0:4\");\n"
        "VASK_DATA_SLOTS(lbl_80600160, 8, 16, \"4>8:fn\");\n"
        "VASK_DATA_BIND(lbl_80600160, 8, 4, \"0\", named_two);\n"
        // Lists reached through a slot word, and through two.
        "VASK_DATA_REACH(lbl_80600000, 4, \"slot list\", 8);\n"
        "VASK_DATA_REACH(counted, 4, \"slot slot list\", 4);\n"
        // Entries counted by a word of their own record.
        "VASK_DATA_RECORDS(lbl_80600180, 0x80600180, 12, 12, 2, \"0:4 8:4\");\n"
        "VASK_DATA_SLOTS(lbl_80600180, 12, 12, \"4:data\");\n"
        "VASK_DATA_REACH(lbl_80600180, 4, \"counted:8\", 12);\n",
        "fuzz", out, errors);
    // Objects only the code places (a call's registers, a formed address, a load through
    // r13 in a native learned from its bound slot, a table of a task that a function
    // learned as the one caller of a known one registers, a table a loaded word points
    // to), a zero-initialised global.
    gamedata::parse_declarations(gamedatafixture::kLocatedDeclarations, "fuzz_located", out, errors);
    // A function learned by counting calls from a known caller's one call of another.
    gamedata::parse_declarations(
        "VASK_DATA_CALLED_AFTER(after_one, fn_80003140, fn_80003800, 1);\n"
        "VASK_DATA_SWAPPED(located_after, 0, 8, 4);\n"
        "VASK_DATA_AT_CODE(located_after, after_one, \"address\", 0);\n"
        // the values its rows must hold where the reader places it
        "VASK_DATA_VALUES(located_after, \"0:4=0..4096 0:2s=-5..5 0:4^\");\n"
        // a table and its count each behind a word the reader loads
        "VASK_DATA_PLAIN_COUNTED(located_pointers, 0, 4, 0, 4);\n"
        "VASK_DATA_AT_CODE_COUNTED(located_pointers, fn_80004000, \"pointers\", 1, 2);\n"
        "VASK_DATA_SWAPPED(located_pointers_count, 0, 4, 4);\n"
        "VASK_DATA_AT_CODE(located_pointers_count, fn_80004000, \"pointer\", 2);\n"
        // a list read by index through a pointer word, its length a byte
        "VASK_DATA_SWAPPED(located_list, 0, 4, 4);\n"
        "VASK_DATA_SLOTS(located_list, 0, 0, \"0:data\");\n"
        "VASK_DATA_AT_CODE(located_list, fn_80003900, \"indexed\", 0);\n"
        "VASK_DATA_PLAIN(located_list_num, 0, 1);\n"
        "VASK_DATA_AT_CODE(located_list_num, fn_80003900, \"byte\", 0);\n"
        // a zero-initialised global where a reader forms or loads it
        "VASK_DATA_ZERO(located_zero, 0);\n"
        "VASK_DATA_AT_CODE(located_zero, fn_80003900, \"address\", 0);\n"
        "VASK_DATA_ZERO(located_zero_load, 0);\n"
        "VASK_DATA_AT_CODE(located_zero_load, named_one, \"load\", 0);\n"
        // a count, the one word of the initialised data its reader loads
        "VASK_DATA_SWAPPED(located_word, 0, 4, 4);\n"
        "VASK_DATA_AT_CODE(located_word, fn_80004000, \"word\", 0);\n"
        // constants, the floats a reader loads beside its literals
        "VASK_DATA_SWAPPED(located_float, 0, 4, 4);\n"
        "VASK_DATA_AT_CODE(located_float, fn_80004000, \"float 0.5 1\", 1);\n"
        "VASK_DATA_SWAPPED(located_float_two, 0, 4, 4);\n"
        "VASK_DATA_AT_CODE(located_float_two, fn_80004000, \"float 0.5 1\", 2);\n"
        // ids, the constants a reader hands a callee of a counted table
        "VASK_DATA_SWAPPED(located_ids, 0, 8, 2);\n"
        "VASK_DATA_AT_CODE(located_ids, fn_80004000, \"call-argument named_one\", 0);\n",
        "fuzz_after", out, errors);
    // Extents read from the data (up to the next object, to an end row, by a reader's
    // compare), a shape a learned function must have, layouts matched over the data and the
    // slots a screen needs.
    gamedata::parse_declarations(
        "VASK_DATA_PLAIN(ladder_next, 0, 64);\n"
        "VASK_DATA_AT_CODE(ladder_next, fn_80003E00, \"address\", 0);\n"
        "VASK_DATA_EXTENT_NEXT(ladder_next);\n"
        "VASK_DATA_PLAIN_COUNTED(ladder_end, 0, 2, 0, 16);\n"
        "VASK_DATA_AT_CODE(ladder_end, fn_80003140, \"address\", 0);\n"
        "VASK_DATA_EXTENT_END(ladder_end, 0);\n"
        "VASK_DATA_RECORDS_COUNTED(ladder_bound, 0x80600240, 4, 4, 0, 8, \"0:4\");\n"
        "VASK_DATA_EXTENT_BOUND(ladder_bound, fn_80003900, 1);\n"
        "VASK_DATA_SHAPE(after_one, \"frame calls:fn_80003800\");\n"
        "VASK_DATA_SHAPE(learned_one, \"leaf calls=0 forms=1 loads=1\");\n"
        "VASK_DATA_PLAIN_COUNTED(ladder_match, 0, 4, 0, 8);\n"
        "VASK_DATA_MATCH(ladder_match, \"rows=2 0:2=1..400 0:2^ 2:2s=-5..5 2:2@lbl_80600100\");\n"
        "VASK_DATA_PLAIN_COUNTED(ladder_match_end, 0, 2, 0, 8);\n"
        "VASK_DATA_MATCH(ladder_match_end, \"rows=1..6 end=0 0:2=1..400 align=2\");\n"
        "VASK_DATA_SWAPPED(ladder_match_runs, 0, 8, 4);\n"
        "VASK_DATA_SLOTS(ladder_match_runs, 4, 4, \"0:data\");\n"
        "VASK_DATA_MATCH(ladder_match_runs, \"rows=2 record=4 0:4&\");\n"
        "VASK_DATA_OPTIONAL(ladder_match_runs, \"a fuzzed disc may hold none\");\n"
        "VASK_DATA_NEEDED(lbl_80600080, \"menu\", \"0:cursor 4:button\");\n",
        "fuzz_ladder", out, errors);
    // Texts no row holds: behind a pointer word of the data, and the ones a function forms.
    gamedata::parse_declarations(
        "VASK_DATA_RECORDS(lbl_80600180, 0x80600180, 4, 8, 1, \"\");\n"
        "VASK_DATA_SLOTS(lbl_80600180, 0, 0, \"0:string\");\n"
        "VASK_DATA_TEXTS(texts);\n"
        "VASK_DATA_TEXT(texts, 0, first, fn_80003140, 1);\n"
        "VASK_DATA_TEXT(texts, 8, second, fn_80004000, 0);\n",
        "fuzz_texts", out, errors);
    gamedata::parse_functions(
        "fn_80003100\nfn_80003140\nfn_80003800\nfn_80003900\nfn_80003E00\nfn_80004000\n"
        "named_one\nnamed_two\n"
        "learned_one\nformer_one\ntask_one\nafter_one\n",
        out);
    gamedata::parse_header(
        "void fn_80003100(void);\nvoid fn_80003140(void);\nvoid named_one(void);\n"
        "void named_two(void);\nvoid fn_80003800(void);\nvoid fn_80003900(void);\n",
        "fuzz.h", out);
    return out;
  }();
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const size_t claimed = size_t(data[0]) << 24 | size_t(data[1]) << 16 | size_t(data[2]) << 8 | data[3];
  const size_t dol_size = claimed < size - 4 ? claimed : size - 4;
  // Copies of exactly the given sizes, so that a read past either is reported.
  const std::vector<uint8_t> dol(data + 4, data + 4 + dol_size);
  const std::vector<uint8_t> rel(data + 4 + dol_size, data + size);
  std::vector<gamedata::Module> modules;
  if (!rel.empty()) modules.push_back({"room.rel", rel.data(), rel.size()});
  const gamedata::Result r = gamedata::generate(declarations(), dol.data(), dol.size(), modules);
  if (r.source.empty() || r.report.empty()) __builtin_trap();
  return 0;
}
