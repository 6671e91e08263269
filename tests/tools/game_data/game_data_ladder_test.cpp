// The generator's ladder over small executables written as the console's are: a table's
// extent read from the data (up to the next placed object, a copied region or its section's
// end, at most its room; its rows up to an end row; as many rows as its reader's compare lets
// through); a function learned from a call only where its own code has the shape its line
// gives; a table no address and no code places found where its layout and constraints match
// exactly once, with decoys of the same shape beside it; the slots a screen cannot do without
// that the program lacks, listed by row; and the forms a declaration of these may not take.
#include <string.h>

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game_data_ladder_fixture.h"
#include "game_data_rules.h"
#include "support/dol_writer.h"
#include "support/ppc_code_writer.h"

namespace game_data_ladder {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr uint32_t kText = 0x80003100;
constexpr uint32_t kData = 0x80600000;
constexpr uint32_t kDataBytes = 0x400;
constexpr uint32_t kSmall = 0x80610000;
constexpr uint32_t kR13 = kSmall + 0x8000;
constexpr uint32_t kReader = 0x80003200;  // fn_80003200: forms the table's address
constexpr uint32_t kBounder = 0x80003300;  // fn_80003300: compares an index with the row count
constexpr uint32_t kCaller = 0x80003400;  // fn_80003400: its second call enters the learned reader
constexpr uint32_t kFirst = 0x80003500;  // fn_80003500: a function of the program
constexpr uint32_t kLearned = 0x80003600;  // where the caller's second call goes
constexpr uint32_t kLacking = 0x80003700;  // code the program has no function for

// The ladder's small executable, its functions between the start code and kLacking.
struct Program : LadderProgram {
  Program() : LadderProgram(kText, kData, kDataBytes, kSmall, kLacking + 0x40) {}
};

// The reader forms `address` and returns; the bounding function compares r4 with `bound` and
// branches by `branch` ("bge", "bgt", "beq" or "" for none).
void reader_forms(Program& p, uint32_t address) {
  p.at(kReader);
  p.code.load_address(3, address);
  p.code.blr();
}
void bounder(Program& p, uint16_t bound, const std::string& branch) {
  p.at(kBounder);
  p.code.cmplwi(4, bound);
  const uint32_t out = kBounder + 0x10;
  if (branch == "bge") p.code.bge(out);
  if (branch == "bgt") p.code.bgt(out);
  if (branch == "beq") p.code.beq(out);
  p.code.slwi(0, 4, 2);
  p.code.blr();
  p.code.align_to(out);
  p.code.li(3, 0);
  p.code.blr();
}

gamedata::Result generate(const Program& p, const std::string& lines,
                          const char* functions =
                              "fn_80003200\n"
                              "fn_80003300\n"
                              "fn_80003400\n"
                              "fn_80003500\n"
                              "reader\n") {
  gamedata::Declarations d;
  std::vector<std::string> errors;
  gamedata::parse_declarations(lines, "l.cpp", d, errors);
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
  gamedata::parse_functions(functions, d);
  gamedata::parse_header(
      "void fn_80003200(void);\nvoid fn_80003300(void);\nvoid fn_80003400(void);\n"
      "void fn_80003500(void);\nvoid reader(void);\n",
      "code/ladder.h", d);
  const std::vector<uint8_t> dol = p.dol();
  return gamedata::generate(d, dol.data(), dol.size());
}

// A table whose extent no declaration gives runs up to the next placed object, a copied
// region or the end of its section, whichever comes first, at most as far as its native
// room; a counted one holds as many whole rows as fit.
TEST(GameDataLadder, AnExtentReachesTheNextPlacedObjectItsSectionsEndOrItsRoom) {
  const std::string table = "VASK_DATA_AT_CODE(list, fn_80003200, \"address\", 0);\nVASK_DATA_EXTENT_NEXT(list);\n";
  const std::string next = "VASK_DATA_PLAIN(lbl_80600100, 0x80600100, 16);\n";
  struct Case {
    const char* what;
    std::string lines;
    uint32_t bytes;
    const char* how;
  } cases[] = {
      {"the next object", "VASK_DATA_PLAIN(list, 0, 256);\n" + table + next, 0xC0,
       "its extent 192 bytes up to lbl_80600100 at 0x80600100 (l.cpp:3)"},
      {"its room first", "VASK_DATA_PLAIN(list, 0, 64);\n" + table + next, 64,
       "its extent 64 bytes, its native room, short of lbl_80600100 at 0x80600100 (l.cpp:3)"},
      {"a copied region first",
       "VASK_DATA_PLAIN(list, 0, 256);\n" + table + next + "VASK_DATA_COPY(0x80600080, 16, 0);\n", 0x40,
       "its extent 64 bytes up to the region copied into console memory at 0x80600080 (l.cpp:3)"},
      {"its section's end", "VASK_DATA_PLAIN(list, 0, 4096);\n" + table, kDataBytes - 0x40,
       "its extent 960 bytes up to the end of its data section (l.cpp:3)"},
      {"whole rows of a counted table", "VASK_DATA_PLAIN_COUNTED(list, 0, 40, 0, 64);\n" + table + next, 160,
       "its extent 160 bytes (4 rows) up to lbl_80600100 at 0x80600100 (l.cpp:3)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Program p;
    reader_forms(p, kData + 0x40);
    const gamedata::Result r = generate(p, k.lines);
    EXPECT_TRUE(r.ok) << r.report;
    EXPECT_THAT(placement(r, "list"), HasSubstr("step 2, 0x80600040, lis/addi at 0x80003204 in fn_80003200"));
    EXPECT_THAT(placement(r, "list"), HasSubstr(k.how)) << r.report;
    char row[80];
    snprintf(row, sizeof row, "vask_data_list, 0x80600040u, %u,", k.bytes);
    EXPECT_THAT(r.source, HasSubstr(row));
  }
}

// Rows up to and with the first whose leading field holds the end value; none within the
// native room leaves the table at zero with the step that failed.
TEST(GameDataLadder, RowsRunToTheirEndRowWithinTheRoom) {
  const std::string lines =
      "VASK_DATA_PLAIN_COUNTED(ids, 0, 2, 0, 8);\nVASK_DATA_AT_CODE(ids, fn_80003200, \"address\", 0);\n"
      "VASK_DATA_EXTENT_END(ids, 0);\nVASK_DATA_COUNT(ids_number, ids);\n";
  Program p;
  reader_forms(p, kData + 0x40);
  p.put16(kData + 0x40, 5), p.put16(kData + 0x42, 7), p.put16(kData + 0x44, 9), p.put16(kData + 0x46, 0);
  const gamedata::Result r = generate(p, lines);
  EXPECT_TRUE(r.ok) << r.report;
  EXPECT_THAT(r.source, HasSubstr("vask_data_ids, 0x80600040u, 8,"));
  EXPECT_THAT(r.source, HasSubstr("(uint64_t)(uintptr_t)(vask_data_ids_number + 0), 4u, 0}"));
  // No end row among the first eight: left at zero, the build goes on.
  Program endless;
  reader_forms(endless, kData + 0x40);
  const gamedata::Result none = generate(endless,
                                         "VASK_DATA_PLAIN_COUNTED(ids, 0, 2, 0, 8);\n"
                                         "VASK_DATA_AT_CODE(ids, fn_80003200, \"address\", 0);\n"
                                         "VASK_DATA_EXTENT_END(ids, 0);\n");
  EXPECT_TRUE(none.ok) << none.report;
  EXPECT_EQ(left(none, "ids"),
            "step 2 failed: its extent: no row of its first 8 (its native room) from 0x80600040 "
            "ends it with 0 (l.cpp:3)");
  EXPECT_THAT(none.report, HasSubstr("\n  ids (l.cpp:1): step 2 failed: its extent: no row of its first 8"));
  EXPECT_THAT(none.source, Not(HasSubstr("vask_data_ids,")));
}

// As many rows as the reader's compare of an index with an immediate lets through: the
// bound itself where the branch behind it tests below it, one more where above; a compare
// whose branch tests for equal, or no compare at all, bounds nothing and the table is left
// at zero. A table at its console address takes its rows from a reader's compare too.
TEST(GameDataLadder, RowsAsManyAsTheReadersCompareLetsThrough) {
  const std::string located =
      "VASK_DATA_RECORDS_COUNTED(recs, 0, 8, 8, 0, 16, \"0:4 4:4\");\n"
      "VASK_DATA_AT_CODE(recs, fn_80003200, \"address\", 0);\nVASK_DATA_EXTENT_BOUND(recs, fn_80003300, 1);\n";
  struct Case {
    const char* what;
    std::string branch;
    uint32_t nth;
    int bytes;  // -1: left at zero
    const char* line;
  } cases[] = {
      {"not below 5", "bge", 1, 40,
       "its 5 rows by fn_80003300's compare 1 at 0x80003300 with 5, the below test at 0x80003304"},
      {"above 5", "bgt", 1, 48, "its 6 rows by fn_80003300's compare 1 at 0x80003300 with 5, the above test at "},
      {"equal to 5", "beq", 1, -1,
       "step 2 failed: its rows: fn_80003300 at 0x80003300: the branch at 0x80003304 after its compare 1 at "
       "0x80003300 tests for equal, which bounds no rows (l.cpp:3)"},
      {"no branch", "", 1, -1,
       "step 2 failed: its rows: fn_80003300 at 0x80003300: no branch tests its compare 1 at 0x80003300 for below or "
       "above (l.cpp:3)"},
      {"no second compare", "bge", 2, -1,
       "step 2 failed: its rows: fn_80003300 at 0x80003300: the function at 0x80003300 makes 1 compares with an "
       "immediate up to 0x80003318, not 2 (l.cpp:3)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Program p;
    reader_forms(p, kData + 0x40);
    bounder(p, 5, k.branch);
    std::string lines = located;
    if (k.nth != 1) lines.replace(lines.find("fn_80003300, 1)"), 15, "fn_80003300, 2)");
    const gamedata::Result r = generate(p, lines);
    EXPECT_TRUE(r.ok) << r.report;
    if (k.bytes < 0) {
      EXPECT_EQ(left(r, "recs"), k.line);
      EXPECT_THAT(r.source, Not(HasSubstr("vask_data_recs,")));
      continue;
    }
    EXPECT_THAT(placement(r, "recs"), HasSubstr(k.line)) << r.report;
    char row[120];
    snprintf(row, sizeof row, "pcff_recs, 2, 8, %d,", k.bytes / 8);
    EXPECT_THAT(r.source, HasSubstr(row));
  }
  Program fixed;
  bounder(fixed, 3, "bge");
  const gamedata::Result at_address =
      generate(fixed,
               "VASK_DATA_RECORDS_COUNTED(lbl_80600100, 0x80600100, 8, 8, 0, 16, \"0:4\");\n"
               "VASK_DATA_EXTENT_BOUND(lbl_80600100, fn_80003300, 1);\n");
  EXPECT_TRUE(at_address.ok) << at_address.report;
  EXPECT_THAT(placement(at_address, "lbl_80600100"),
              HasSubstr("step 1, 0x80600100, its console address, its 3 rows by fn_80003300's compare 1"));
  EXPECT_THAT(at_address.source, HasSubstr("pcff_lbl_80600100, 1, 8, 3,"));
}

// The caller's second call goes to the reader only where that function's own code has the
// shape the line gives: a caller whose compiler inlined the first helper puts another
// function second, whose code lacks it, and nothing is learned from it; the table it would
// have placed is left at zero with why.
TEST(GameDataLadder, ACallIsTakenOnlyWhereTheCalleeHasItsShape) {
  const std::string lines =
      "VASK_DATA_CALLED(reader, fn_80003400, 2);\n"
      "VASK_DATA_SHAPE(reader, \"leaf calls=0 forms=1\");\n"
      "VASK_DATA_PLAIN(tab, 0, 16);\nVASK_DATA_AT_CODE(tab, reader, \"address\", 0);\n";
  // The reader: a leaf that forms the table's address. Another function of the console:
  // a frame, a call, two addresses.
  auto functions = [](Program& p, bool inlined) {
    p.at(kCaller);
    p.code.prologue();
    if (!inlined) p.code.bl(kFirst);
    p.code.bl(kLearned);
    p.code.bl(kLacking);
    p.code.epilogue();
    p.at(kFirst);
    p.code.blr();
    p.at(kLearned);
    p.code.load_address(3, kData + 0x40);
    p.code.blr();
    p.at(kLacking);
    p.code.prologue();
    p.code.load_address(3, kData + 0x80);
    p.code.load_address(4, kData + 0xC0);
    p.code.bl(kFirst);
    p.code.epilogue();
  };
  Program as_made;
  functions(as_made, false);
  const gamedata::Result r = generate(as_made, lines);
  EXPECT_TRUE(r.ok) << r.report;
  EXPECT_THAT(r.report, HasSubstr("\n  reader at 0x80003600: fn_80003400's call 2 at 0x80003410, its code of the shape "
                                  "\"leaf calls=0 forms=1\"\n"));
  EXPECT_THAT(placement(r, "tab"), HasSubstr("step 3, 0x80600040, lis/addi at 0x80003604 in reader (at 0x80003600, "
                                             "learned from fn_80003400's call 2 at 0x80003410, its code of the shape"));
  Program inlined;
  functions(inlined, true);
  const gamedata::Result shifted = generate(inlined, lines);
  EXPECT_TRUE(shifted.ok) << shifted.report;
  EXPECT_EQ(shifted.placements.count("tab"), 0u);
  EXPECT_THAT(shifted.report,
              HasSubstr("\nfunctions not learned from the disc's code (what they read is left at "
                        "zero):\n  reader (l.cpp:1): fn_80003400's call 2 at 0x80003410 goes to "
                        "0x80003700, which lacks its shape \"leaf calls=0 forms=1\" (l.cpp:2): its code "
                        "opens a frame (from 0x80003700 to 0x80003730)\n"));
  EXPECT_THAT(left(shifted, "tab"),
              HasSubstr("step 3 failed: its reader reader was not learned: fn_80003400's call 2"));
  // Each word of a shape is checked: the calls it makes, a callee it calls, what it forms.
  struct Case {
    const char* shape;
    const char* differs;
  } shapes[] = {
      {"calls=1", "its code makes 1 calls, not 0 (from 0x80003700"},  // checked on the shifted callee
      {"frame calls:fn_80003200", "its code never calls fn_80003200 (0x80003200) (from 0x80003700"},
      {"frame forms=1", "its code forms 2 data addresses, not 1 (from 0x80003700"},
      {"frame loads=1", "its code loads or stores at 0 data addresses, not 1 (from 0x80003700"},
  };
  for (const Case& k : shapes) {
    SCOPED_TRACE(k.shape);
    std::string with = lines;
    with.replace(with.find("leaf calls=0 forms=1"), 20, k.shape);
    const gamedata::Result other = generate(inlined, with);
    if (std::string(k.shape) == "calls=1") {
      // One call is what the shifted callee makes: a shape that says too little takes it,
      // and only its two formed addresses keep its table at zero.
      EXPECT_THAT(other.report, HasSubstr("\n  reader at 0x80003700: fn_80003400's call 2 at 0x80003410, its code of "
                                          "the shape \"calls=1\"\n"));
      EXPECT_THAT(left(other, "tab"), HasSubstr("step 3 failed: not found in the disc's code: two candidates"));
      continue;
    }
    EXPECT_EQ(other.placements.count("tab"), 0u) << other.report;
    EXPECT_THAT(other.report, HasSubstr(k.differs)) << other.report;
  }
}

// A line may take the one call whose callee has the function's shape, of all the caller's
// calls or of those after or before its one call of an anchor, or the nth function of that
// shape the caller calls; and count calls back from an anchor, the call just before it
// being the one whose result the anchor takes.
TEST(GameDataLadder, ACallNotCountedIsTheOneToAFunctionOfItsShape) {
  const std::string table = "VASK_DATA_PLAIN(tab, 0, 16);\nVASK_DATA_AT_CODE(tab, reader, \"address\", 0);\n";
  // The caller: a call of a bare function, the reader (a leaf forming the table's address),
  // the anchor, and a function of another shape; `twice` makes a second leaf of the
  // reader's shape its first call.
  auto functions = [](Program& p, bool twice) {
    reader_forms(p, kData + 0xC0);
    p.at(kCaller);
    p.code.prologue();
    if (twice) p.code.bl(kReader);
    p.code.bl(kLacking);
    p.code.bl(kLearned);
    p.code.bl(kFirst);
    p.code.bl(kLacking);
    p.code.epilogue();
    p.at(kFirst);
    p.code.blr();
    p.at(kLearned);
    p.code.load_address(3, kData + 0x40);
    p.code.blr();
    p.at(kLacking);
    p.code.prologue();
    p.code.load_address(3, kData + 0x80);
    p.code.bl(kFirst);
    p.code.epilogue();
  };
  Program once, twice;
  functions(once, false);
  functions(twice, true);
  const std::string shape = "VASK_DATA_SHAPE(reader, \"leaf forms=1\");\n";
  struct Case {
    const char* line;
    bool twice;
    const char* learned;  // the report's line, or empty where nothing is learned
    const char* not_learned;
  } cases[] = {
      {"VASK_DATA_CALLED(reader, fn_80003400, 0);\n", false,
       "\n  reader at 0x80003600: fn_80003400's call at 0x80003410, the one to a function of its shape, its code of "
       "the shape \"leaf forms=1\"\n",
       ""},
      {"VASK_DATA_CALLED(reader, fn_80003400, 0);\n", true, "",
       "reader (l.cpp:1): not learned from the calls of fn_80003400 at 0x80003400: two candidates: its calls at "
       "0x8000340C and 0x80003414 go to 0x80003200 and 0x80003600, each of the shape \"leaf forms=1\"\n"},
      {"VASK_DATA_CALLED_AFTER(reader, fn_80003400, fn_80003500, 0);\n", true, "",
       "reader (l.cpp:1): not learned from the calls of fn_80003400 at 0x80003400 after its call of fn_80003500: "
       "none of its 1 calls after its call of 0x80003500 at 0x80003418 goes to a function of the shape \"leaf "
       "forms=1\" (l.cpp:2)\n"},
      {"VASK_DATA_CALLED_BEFORE(reader, fn_80003400, fn_80003500, 0);\n", false,
       "\n  reader at 0x80003600: fn_80003400's call at 0x80003410 before its call of fn_80003500 (0x80003500) at "
       "0x80003414, the one to a function of its shape, its code of the shape \"leaf forms=1\"\n",
       ""},
      {"VASK_DATA_CALLED_BEFORE(reader, fn_80003400, fn_80003500, 1);\n", true,
       "\n  reader at 0x80003600: fn_80003400's call 1 before its call of fn_80003500 (0x80003500) at 0x80003418, "
       "at 0x80003414, its code of the shape \"leaf forms=1\"\n",
       ""},
      {"VASK_DATA_CALLED_SHAPED(reader, fn_80003400, 2);\n", true,
       "\n  reader at 0x80003600: fn_80003400's function 2 of its shape it calls, at 0x80003414, its code of the "
       "shape \"leaf forms=1\"\n",
       ""},
      {"VASK_DATA_CALLED_SHAPED(reader, fn_80003400, 3);\n", true, "",
       "reader (l.cpp:1): not learned from the calls of fn_80003400 at 0x80003400: its 5 calls go to 2 functions of "
       "the shape \"leaf forms=1\" (l.cpp:2), not 3\n"},
      {"VASK_DATA_CALLED_BEFORE(reader, fn_80003400, fn_80003500, 4);\n", true, "",
       "reader (l.cpp:1): not learned from the calls of fn_80003400 at 0x80003400 before its call of fn_80003500: the "
       "function at 0x80003400 makes 3 calls before its call of 0x80003500 at 0x80003418, not 4\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    const gamedata::Result r = generate(k.twice ? twice : once, std::string(k.line) + shape + table);
    EXPECT_TRUE(r.ok) << r.report;
    if (k.learned[0] != '\0') {
      EXPECT_THAT(r.report, HasSubstr(k.learned));
      EXPECT_THAT(placement(r, "tab"), HasSubstr("step 3, 0x80600040, lis/addi at 0x80003604 in reader"));
    } else {
      EXPECT_THAT(r.report, HasSubstr(k.not_learned));
      EXPECT_THAT(left(r, "tab"), HasSubstr("step 3 failed: its reader reader was not learned: "));
    }
  }
  // Without a shape line nothing tells the one call apart.
  const gamedata::Result unshaped = generate(once, "VASK_DATA_CALLED(reader, fn_80003400, 0);\n" + table);
  EXPECT_THAT(unshaped.report,
              HasSubstr("reader (l.cpp:1): not learned from the calls of fn_80003400 at 0x80003400: it takes the "
                        "call whose target has the function's shape, and no line gives the shape\n"));
  // A shape that names a callee learned by a later line waits for it, and is then checked.
  const gamedata::Result waits =
      generate(once,
               "VASK_DATA_CALLED(reader, fn_80003400, 0);\nVASK_DATA_SHAPE(reader, \"frame calls:other\");\n" + table +
                   "VASK_DATA_CALLED(other, fn_80003400, 3);\n",
               "fn_80003200\nfn_80003300\nfn_80003400\nreader\nother\n");
  EXPECT_THAT(waits.report, HasSubstr("\n  reader at 0x80003700: fn_80003400's call at 0x8000340C, the one to a "
                                      "function of its shape, its code of the shape \"frame calls:other\"\n"))
      << waits.report;
}

// "data" counts only the addresses of the initialised data a reader forms: the work records
// it also forms, zero-initialised, do not shift the table.
TEST(GameDataLadder, ATableAmongWorkRecordsIsTheOneInitialisedAddress) {
  Program p;
  p.at(kReader);
  p.code.prologue();
  p.code.load_address(3, kSmall + 0x200);  // a work record of the zero-initialised data
  p.code.load_address(4, kData + 0x40);
  p.code.load_address(5, kSmall + 0x400);
  p.code.epilogue();
  const gamedata::Result data =
      generate(p, "VASK_DATA_PLAIN(tab, 0, 16);\nVASK_DATA_AT_CODE(tab, fn_80003200, \"data\", 0);\n");
  EXPECT_THAT(placement(data, "tab"), HasSubstr("step 2, 0x80600040, lis/addi at 0x80003218 in fn_80003200"));
  const gamedata::Result any =
      generate(p, "VASK_DATA_PLAIN(tab, 0, 16);\nVASK_DATA_AT_CODE(tab, fn_80003200, \"address\", 0);\n");
  EXPECT_THAT(left(any, "tab"), HasSubstr("step 2 failed: not found in the disc's code: two candidates"));
}

// Where its reader places a table whose declaration names the values of its rows, every row
// there must hold them; the first one that misses a range, or does not rise, leaves the table
// at zero at its step, named with its value.
TEST(GameDataLadder, AReadersTableIsPlacedOnlyWhereItsRowsHoldTheirValues) {
  const std::string lines =
      "VASK_DATA_RECORDS(rows, 0, 12, 12, 4, \"0:4 8:4\");\n"
      "VASK_DATA_AT_CODE(rows, fn_80003200, \"address\", 0);\n"
      "VASK_DATA_VALUES(rows, \"0:4=91..94 4:2s=-3..3 8:4=2..3\");\n";
  struct Case {
    const char* what;
    uint32_t row, at, value;  // the row and byte that differ from a good table, and what they hold
    const char* left;  // null: placed
  } cases[] = {
      {"every row holds its values", 0, 0, 93, nullptr},
      {"the signed field at its low end", 1, 4, 0xFFFD0000u, nullptr},
      {"a menu below the range", 2, 0, 90,
       "step 2 failed: at 0x80600040, row 2 holds 90 at byte 0, outside 91..94 of \"0:4=91..94 4:2s=-3..3 "
       "8:4=2..3\" (l.cpp:3) (fn_80003200 reads it; l.cpp:2)"},
      {"a count above it", 3, 8, 4,
       "step 2 failed: at 0x80600040, row 3 holds 4 at byte 8, outside 2..3 of \"0:4=91..94 4:2s=-3..3 8:4=2..3\" "
       "(l.cpp:3) (fn_80003200 reads it; l.cpp:2)"},
      {"a signed field below its range", 0, 4, 0xFFFC0000u,
       "step 2 failed: at 0x80600040, row 0 holds -4 at byte 4, outside -3..3 of \"0:4=91..94 4:2s=-3..3 8:4=2..3\" "
       "(l.cpp:3) (fn_80003200 reads it; l.cpp:2)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Program p;
    reader_forms(p, kData + 0x40);
    const uint32_t good[4][2] = {{93, 2}, {91, 2}, {94, 3}, {92, 3}};
    for (uint32_t n = 0; n < 4; ++n) {
      p.put32(kData + 0x40 + 12 * n, good[n][0]);
      p.put32(kData + 0x40 + 12 * n + 4, 0);
      p.put32(kData + 0x40 + 12 * n + 8, good[n][1]);
    }
    p.put32(kData + 0x40 + 12 * k.row + k.at, k.value);
    const gamedata::Result r = generate(p, lines);
    if (k.left == nullptr) {
      EXPECT_EQ(placement(r, "rows"), "step 2, 0x80600040, lis/addi at 0x80003204 in fn_80003200") << r.report;
      EXPECT_THAT(r.source, HasSubstr("vask_data_rows,"));
      continue;
    }
    EXPECT_EQ(left(r, "rows"), k.left) << r.report;
    EXPECT_THAT(r.source, Not(HasSubstr("vask_data_rows,")));
  }
  // Rising values: a row not above the one before it.
  Program p;
  reader_forms(p, kData + 0x40);
  for (uint32_t n = 0; n < 4; ++n) p.put16(kData + 0x40 + 2 * n, uint16_t(n == 2 ? 5 : 10 * (n + 1)));
  const gamedata::Result r = generate(p,
                                      "VASK_DATA_SWAPPED(ids, 0, 8, 2);\n"
                                      "VASK_DATA_AT_CODE(ids, fn_80003200, \"address\", 0);\n"
                                      "VASK_DATA_VALUES(ids, \"0:2^\");\n");
  EXPECT_EQ(left(r, "ids"),
            "step 2 failed: at 0x80600040, row 2 holds 5 at byte 0, not above the row before it, of \"0:2^\" (l.cpp:3) "
            "(fn_80003200 reads it; l.cpp:2)");
}

// A count its reader loads beside its timings' float constants, a store and a word of its
// zero-initialised work: the one whole word of the initialised data it loads into a general
// register; counted among every load, there are four.
TEST(GameDataLadder, ACountAmongTimingsAndWorkIsTheOneWordOfTheDataLoaded) {
  Program p;
  p.at(kReader);
  p.code.prologue();
  p.code.lfs(1, -0x8000, 13);  // a float's constant of the small data
  p.code.stw(0, -0x7FFC, 13);  // a store into the small data
  p.code.lis(5, uint16_t((kSmall + 0x200 + 0x8000) >> 16));
  p.code.lwz(5, int16_t((kSmall + 0x200) & 0xFFFF), 5);  // a word of the zero-initialised work
  p.code.lwz(4, -0x7FF8, 13);  // the count
  p.code.load_address(3, kData + 0x40);
  p.code.epilogue();
  const gamedata::Result word =
      generate(p, "VASK_DATA_SWAPPED(n, 0, 4, 4);\nVASK_DATA_AT_CODE(n, fn_80003200, \"word\", 0);\n");
  EXPECT_THAT(placement(word, "n"), HasSubstr("step 2, 0x80610008, load -32760(r13) at 0x8000321C in fn_80003200"))
      << word.report;
  const gamedata::Result any =
      generate(p, "VASK_DATA_SWAPPED(n, 0, 4, 4);\nVASK_DATA_AT_CODE(n, fn_80003200, \"load\", 0);\n");
  EXPECT_THAT(left(any, "n"), HasSubstr("step 2 failed: not found in the disc's code: two candidates"));
  Program none;
  none.at(kReader);
  none.code.lfs(1, -0x8000, 13);
  none.code.blr();
  const gamedata::Result missing =
      generate(none, "VASK_DATA_SWAPPED(n, 0, 4, 4);\nVASK_DATA_AT_CODE(n, fn_80003200, \"word\", 0);\n");
  EXPECT_THAT(left(missing, "n"), HasSubstr("no word of the initialised data loaded in fn_80003200"));
}

// The game data's constants a function loads as single floats: the nth of those that are
// finite, above 0 and none of the literals its lines name, in code order, where the
// function loads exactly as many as its lines take; a whole word, a double, a negative or
// a repeated load is none, a word two functions load is each one's, and a literal the
// lines do not name, or a constant more, leaves them all at zero.
TEST(GameDataLadder, AFunctionsConstantsAreTheFloatsItLoadsBesideItsLiterals) {
  auto put_float = [](Program& p, uint32_t k, float v) {
    uint32_t bits = 0;
    memcpy(&bits, &v, 4);
    dol_test::put32(p.small, 4 * k, bits);
  };
  auto write = [&](Program& p, bool extra) {
    const float words[] = {0.5f, 30.0f, 1.0f, 0.0f, -30.0f, 12.0f, 7.0f, 3.0f};
    for (uint32_t k = 0; k < 8; ++k) put_float(p, k, words[k]);
    p.at(kReader);
    p.code.prologue();
    p.code.lfs(1, -0x8000, 13);  // the rate 0.5
    p.code.lfs(2, -0x7FFC, 13);  // the first constant
    p.code.lfs(3, -0x7FF8, 13);  // a frame less 1
    p.code.lfs(4, -0x7FF4, 13);  // 0
    p.code.lfs(5, -0x7FF0, 13);  // a negative, the constant mirrored
    p.code.lfs(2, -0x7FFC, 13);  // the first constant again
    p.code.lwz(6, -0x7FE8, 13);  // a whole word holding a float's bits
    p.code.d_form(50, 7, 13, uint16_t(int16_t(-0x7FE8)));  // a double (lfd)
    p.code.lfs(8, -0x7FEC, 13);  // the second constant
    if (extra) p.code.lfs(9, -0x7FE4, 13);  // a literal of the compiler's own
    p.code.epilogue();
    p.at(kFirst);
    p.code.lfs(1, -0x7FFC, 13);  // another function's constant of the same value
    p.code.blr();
  };
  const std::string lines =
      "VASK_DATA_SWAPPED(a, 0, 4, 4);\nVASK_DATA_AT_CODE(a, fn_80003200, \"float 0.5 1\", 1);\n"
      "VASK_DATA_SWAPPED(b, 0, 4, 4);\nVASK_DATA_AT_CODE(b, fn_80003200, \"float 0.5 1\", 2);\n"
      "VASK_DATA_SWAPPED(c, 0, 4, 4);\nVASK_DATA_AT_CODE(c, fn_80003500, \"float\", 0);\n";
  Program p;
  write(p, false);
  const gamedata::Result r = generate(p, lines);
  EXPECT_TRUE(r.ok) << r.report;
  EXPECT_THAT(placement(r, "a"), HasSubstr("step 2, 0x80610004, load -32764(r13) at 0x80003210 in fn_80003200"));
  EXPECT_THAT(placement(r, "b"), HasSubstr("step 2, 0x80610014, load -32748(r13) at 0x8000322C in fn_80003200"));
  EXPECT_THAT(placement(r, "b"),
              HasSubstr(", float 2 of 2 finite, above 0 and none of its literals (0.5 1) in code order"));
  EXPECT_THAT(placement(r, "c"), HasSubstr("step 2, 0x80610004, "));
  EXPECT_THAT(placement(r, "c"),
              HasSubstr(", its one float of 1 finite, above 0 and none of its literals (none named)"));
  EXPECT_THAT(r.source, HasSubstr("{PC_DISC_FILL_SWAPPED, vask_data_a, 0x80610004u, 4, 4,"));
  EXPECT_THAT(r.source, HasSubstr("{PC_DISC_FILL_SWAPPED, vask_data_b, 0x80610014u, 4, 4,"));
  EXPECT_THAT(r.source, HasSubstr("{PC_DISC_FILL_SWAPPED, vask_data_c, 0x80610004u, 4, 4,"));

  std::string unnamed = lines;
  unnamed.replace(unnamed.find("\"float 0.5 1\""), 13, "\"float 0.5\"");
  unnamed.replace(unnamed.find("\"float 0.5 1\""), 13, "\"float 0.5\"");
  const gamedata::Result literal = generate(p, unnamed);
  EXPECT_THAT(left(literal, "a"), HasSubstr("step 2 failed: not found in the disc's code: fn_80003200 loads 3 floats "
                                            "of the initialised data that are finite, above 0 and no literal, where "
                                            "the lines take 2"));
  EXPECT_THAT(left(literal, "b"), HasSubstr("loads 3 floats"));
  EXPECT_THAT(placement(literal, "c"), HasSubstr("step 2, 0x80610004, "));
  EXPECT_THAT(literal.source, Not(HasSubstr("vask_data_a, ")));

  Program more;
  write(more, true);
  const gamedata::Result extra = generate(more, lines);
  EXPECT_THAT(left(extra, "a"), HasSubstr("fn_80003200 loads 3 floats"));
  EXPECT_THAT(left(extra, "b"), HasSubstr("fn_80003200 loads 3 floats"));
}

// A table of ids a function holds in its code: the constant each of its calls of the callee
// gets in r3, in code order, the first of equal ids kept; the callee's own lookup of a
// sprite's id, a constant handed to another callee, a constant a branch target cuts from its
// call and another function's calls do not count. It stands only with as many ids as rows,
// each a record of the table the callee reads, and is filled from the instructions' halves.
TEST(GameDataLadder, AFunctionsIdsAreTheConstantsItHandsItsCallee) {
  auto write = [](Program& p, uint32_t rows) {
    dol_test::put32(p.small, 0, rows);  // the callee's table's count
    p.at(kReader);
    p.code.prologue();
    p.code.li(3, 12);
    p.code.bl(kFirst);  // the first id
    p.code.lhz(3, 0, 31);
    p.code.bl(kFirst);  // the sprite's own
    p.code.li(3, 99);
    p.code.bl(kLacking);  // a constant for another callee
    p.code.li(31, 14);
    p.code.mr(3, 31);
    p.code.bl(kFirst);  // the second, moved into r3
    p.code.li(3, 12);
    p.code.bl(kFirst);  // the first again
    p.code.cmpwi(30, 0);
    const uint32_t known = p.code.here() + 5 * 4, done = known + 2 * 4;
    p.code.beq(known);
    p.code.li(3, 15);
    p.code.bl(kFirst);  // the third, in one branch
    p.code.b(done);
    p.code.nop();
    p.code.li(3, 15);
    p.code.bl(kFirst);  // and in the other
    p.code.li(3, 16);
    p.code.bl(kFirst);  // the fourth
    p.code.li(3, 33);
    const uint32_t cut = p.code.here() + 4;
    p.code.b(cut);
    p.code.bl(kFirst);  // a constant a branch target cuts from its call
    p.code.epilogue();
    p.at(kCaller);
    p.code.li(3, 20);
    p.code.bl(kFirst);  // another function's
    p.code.blr();
    p.at(kFirst);  // the callee: the table's address, its count
    p.code.load_address(5, kData);
    p.code.lwz(4, -0x8000, 13);
    p.code.blr();
  };
  const std::string lines =
      "VASK_DATA_PLAIN_COUNTED(items, 0, 4, 0, 64);\n"
      "VASK_DATA_AT_CODE_COUNTED(items, fn_80003500, \"address\", 0, 1);\n"
      "VASK_DATA_SWAPPED(pieces, 0, 8, 2);\n"
      "VASK_DATA_AT_CODE(pieces, fn_80003200, \"call-argument fn_80003500\", 0);\n";
  Program p;
  write(p, 40);
  const gamedata::Result r = generate(p, lines);
  EXPECT_TRUE(r.ok) << r.report;
  EXPECT_THAT(placement(r, "pieces"),
              HasSubstr("step 3, 0x8000320E, the constants fn_80003200 hands fn_80003500 in r3, in code order"));
  EXPECT_THAT(placement(r, "pieces"),
              HasSubstr(": 12 14 15 16, each a record of items, 2 calls with no constant not counted"));
  // Each id read from the half of its li that holds it.
  const uint32_t at[] = {0x8000320E, 0x80003226, 0x80003242, 0x8000325A};
  for (uint32_t k = 0; k < 4; ++k) {
    char row[96];
    snprintf(row, sizeof row, "{PC_DISC_FILL_SWAPPED, vask_data_pieces + %u, 0x%08Xu, 2, 2,", 2 * k, at[k]);
    EXPECT_THAT(r.source, HasSubstr(row));
  }

  std::string more = lines;
  more.replace(more.find("pieces, 0, 8, 2"), 15, "pieces, 0, 10, 2");
  const gamedata::Result rows = generate(p, more);
  EXPECT_THAT(left(rows, "pieces"), HasSubstr("step 3 failed: not found in the disc's code: fn_80003200 hands "
                                              "fn_80003500 4 distinct constants (12 14 15 16), where the table "
                                              "holds 5"));
  EXPECT_THAT(rows.source, Not(HasSubstr("vask_data_pieces")));

  Program fewer;
  write(fewer, 16);
  const gamedata::Result named = generate(fewer, lines);
  EXPECT_THAT(left(named, "pieces"),
              HasSubstr("its ids: fn_80003200 hands fn_80003500 16 (at 0x80003258), which names none of the 16 "
                        "records of items"));
  EXPECT_THAT(named.source, Not(HasSubstr("vask_data_pieces")));
}

// Where the layout names no reader: the one run of rows in the data that meets every
// constraint, outside every placed object; a decoy of the same shape beside it whose values
// lie outside the ranges is no candidate, a decoy that meets them makes two, and a copy
// inside a placed table is none.
TEST(GameDataLadder, ALayoutMatchedExactlyOncePlacesItsTable) {
  const std::string lines =
      "VASK_DATA_RECORDS(kinds, 0x80600000, 4, 4, 6, \"0:4\");\n"
      "VASK_DATA_PLAIN(lbl_80600300, 0x80600300, 32);\n"
      "VASK_DATA_PLAIN_COUNTED(rates, 0, 4, 0, 8);\n"
      "VASK_DATA_MATCH(rates, \"rows=4 0:2=1..100 0:2^ 2:2@kinds\");\n"
      "VASK_DATA_COUNT(rates_number, rates);\n";
  // (rate, kind) rows: the table, and its decoy with one rate out of range.
  auto rows = [](Program& p, uint32_t at, std::vector<std::pair<uint16_t, uint16_t>> r) {
    for (size_t i = 0; i < r.size(); ++i) {
      p.put16(at + 4 * uint32_t(i), r[i].first);
      p.put16(at + 4 * uint32_t(i) + 2, r[i].second);
    }
  };
  const std::vector<std::pair<uint16_t, uint16_t>> table = {{10, 1}, {20, 2}, {30, 3}, {40, 5}};
  struct Case {
    const char* what;
    std::vector<std::pair<uint16_t, uint16_t>> decoy;
    bool placed;
    const char* line;
  } cases[] = {
      {"a decoy with a rate out of range", {{10, 1}, {200, 2}, {30, 3}, {40, 4}}, true, nullptr},
      {"a decoy whose kind names no row", {{10, 1}, {20, 6}, {30, 3}, {40, 4}}, true, nullptr},
      {"a decoy whose rates fall", {{10, 1}, {20, 2}, {15, 3}, {40, 4}}, true, nullptr},
      {"a decoy that meets every constraint",
       {{11, 1}, {21, 2}, {31, 3}, {41, 4}},
       false,
       "step 4 failed: two candidates: \"rows=4 0:2=1..100 0:2^ 2:2@kinds\" matches at 0x80600100 and 0x80600180 "
       "(l.cpp:4)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Program p;
    rows(p, kData + 0x100, table);
    rows(p, kData + 0x180, k.decoy);
    rows(p, kData + 0x300, table);  // inside a placed table: no candidate
    const gamedata::Result r = generate(p, lines);
    EXPECT_EQ(r.ok, k.placed) << r.report;  // start-up needs the count of a table it lacks
    if (!k.placed) {
      EXPECT_EQ(left(r, "rates"), k.line);
      EXPECT_THAT(r.source, Not(HasSubstr("vask_data_rates,")));
      continue;
    }
    EXPECT_EQ(placement(r, "rates"),
              "step 4, 0x80600100, 4 rows, the one run of the data that matches \"rows=4 0:2=1..100 0:2^ 2:2@kinds\"");
    EXPECT_THAT(r.report, HasSubstr("\n  rates: step 4, 0x80600100, 4 rows, the one run"));
    EXPECT_THAT(r.source, HasSubstr("vask_data_rates, 0x80600100u, 16,"));
    EXPECT_THAT(r.source, HasSubstr("(uint64_t)(uintptr_t)(vask_data_rates_number + 0), 4u, 0}"));
  }
  // No run at all, and a table whose ids name rows of a table not placed.
  Program none;
  const gamedata::Result absent = generate(none, lines);
  EXPECT_EQ(left(absent, "rates"),
            "step 4 failed: no rows of the initialised data match \"rows=4 0:2=1..100 0:2^ "
            "2:2@kinds\" (l.cpp:4)");
  const gamedata::Result unplaced =
      generate(none, "VASK_DATA_PLAIN_COUNTED(rates, 0, 4, 0, 8);\nVASK_DATA_MATCH(rates, \"rows=2 2:2@kinds\");\n");
  EXPECT_EQ(left(unplaced, "rates"), "step 4 failed: its ids name rows of kinds, which is not placed (l.cpp:2)");
}

// Words that are each the console address of a counted run of bytes (a count, then that
// many): the one run of them, each run inside an object placed as stored, relocated to the
// program's copy; a decoy whose run reaches past its object, or points into converted data,
// the code or nowhere, is no candidate.
TEST(GameDataLadder, AddressesOfCountedBytesMatchOnlyWhereEachRunLiesInAnObjectPlacedAsStored) {
  const std::string lines =
      "VASK_DATA_PLAIN(lbl_80600300, 0x80600300, 32);\n"
      "VASK_DATA_SWAPPED(lbl_80600340, 0x80600340, 16, 4);\n"
      "VASK_DATA_SWAPPED(waves, 0, 12, 4);\n"
      "VASK_DATA_SLOTS(waves, 4, 4, \"0:data\");\n"
      "VASK_DATA_MATCH(waves, \"rows=3 record=4 0:4&\");\n"
      "VASK_DATA_COUNT(waves_number, waves);\n";
  auto words = [](Program& p, uint32_t at, const std::vector<uint32_t>& w) {
    for (size_t i = 0; i < w.size(); ++i) p.put32(at + 4 * uint32_t(i), w[i]);
  };
  auto runs = [](Program& p) {
    const uint8_t bytes[] = {3, 1, 0xFE, 7, 0x5A, 0x5A, 0x5A, 0x5A, 2, 0x10, 0x20};
    for (size_t i = 0; i < sizeof bytes; ++i) p.data[0x300 + i] = bytes[i];
    p.data[0x310] = 0;  // a run of no bytes
  };
  const std::vector<uint32_t> table = {0x80600300, 0x80600308, 0x80600310};
  struct Case {
    const char* what;
    std::vector<uint32_t> decoy;
    bool placed;
  } cases[] = {
      {"a decoy whose run reaches past its object", {0x80600300, 0x80600318, 0x80600310}, true},
      {"a decoy into converted data", {0x80600300, 0x80600340, 0x80600310}, true},
      {"a decoy into the code", {0x80600300, 0x80003200, 0x80600310}, true},
      {"a decoy with a null word", {0x80600300, 0, 0x80600310}, true},
      {"a decoy that meets every constraint", {0x80600308, 0x80600300, 0x80600310}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Program p;
    runs(p);
    words(p, kData + 0x100, table);
    words(p, kData + 0x180, k.decoy);
    const gamedata::Result r = generate(p, lines);
    EXPECT_EQ(r.ok, k.placed) << r.report;
    if (!k.placed) {
      EXPECT_THAT(left(r, "waves"), HasSubstr("step 4 failed: two candidates: \"rows=3 record=4 0:4&\" matches at "
                                              "0x80600100 and 0x80600180"));
      continue;
    }
    EXPECT_EQ(placement(r, "waves"),
              "step 4, 0x80600100, 3 rows, the one run of the data that matches \"rows=3 record=4 0:4&\"");
    EXPECT_THAT(r.source, HasSubstr("vask_data_waves, 0x80600100u, 12,"));
    EXPECT_THAT(r.source, HasSubstr("(vask_data_lbl_80600300 + 8)"));
    EXPECT_THAT(r.source, HasSubstr("(vask_data_lbl_80600300 + 16)"));
  }
}

// Where the game keeps the address of a table's count, a holder of the count global the
// generator fills holds that word's address, placed with the table and left at zero with it.
TEST(GameDataLadder, AHolderOfACountHoldsTheCountsAddress) {
  const std::string lines =
      "VASK_DATA_PLAIN_COUNTED(rates, 0, 4, 0, 8);\n"
      "VASK_DATA_MATCH(rates, \"rows=4 0:2=1..100\");\n"
      "VASK_DATA_COUNT(rates_number, rates);\n"
      "VASK_DATA_HOLDER(rates_count_at, rates_number);\n"
      "VASK_DATA_OPTIONAL(rates, \"no rates\");\n";
  Program p;
  for (uint32_t k = 0; k < 4; ++k) p.put16(kData + 0x100 + 4 * k, uint16_t(10 * (k + 1)));
  const gamedata::Result r = generate(p, lines);
  EXPECT_TRUE(r.ok) << r.report;
  EXPECT_THAT(r.source, HasSubstr("{(uint64_t)(uintptr_t)(vask_data_rates_count_at + 0), "
                                  "(uint64_t)(uintptr_t)(vask_data_rates_number + 0), 0}"));
  const gamedata::Result none = generate(Program{}, lines);
  EXPECT_TRUE(none.ok) << none.report;
  EXPECT_THAT(none.report, HasSubstr("\n  rates_count_at: holds the count of rates, left at zero (no rates)\n"));
  EXPECT_THAT(none.source, Not(HasSubstr("vask_data_rates_count_at + 0), (uint64_t)")));
}

// Rows up to an end row: a later start into the same run is no second table.
TEST(GameDataLadder, ALayoutWithAnEndRowMatchesItsRunFromItsStart) {
  Program p;
  uint32_t at = kData + 0x100;
  for (const uint16_t id : {3, 5, 9, 0xFFFF}) p.put16(at, id), at += 2;
  const gamedata::Result r = generate(p,
                                      "VASK_DATA_PLAIN_COUNTED(list, 0, 2, 0, 16);\n"
                                      "VASK_DATA_MATCH(list, \"rows=2..8 end=0xFFFF 0:2=1..400 align=2\");\n");
  EXPECT_TRUE(r.ok) << r.report;
  EXPECT_EQ(placement(r, "list"),
            "step 4, 0x80600100, 3 rows, the one run of the data that matches \"rows=2..8 "
            "end=0xFFFF 0:2=1..400 align=2\"");
  EXPECT_THAT(r.source, HasSubstr("vask_data_list, 0x80600100u, 8,"));
}

// The slots of a menu a player cannot do without: each the disc names that no function of
// the program covers is listed by menu, and counted on the report's last line.
TEST(GameDataLadder, TheSlotsAScreenNeedsThatTheProgramLacksAreListedByRow) {
  Program p;
  p.put32(kData + 0x00, kReader), p.put32(kData + 0x04, kLacking);  // menu 0: cursor known, button lacking
  p.put32(kData + 0x08, 0), p.put32(kData + 0x0C, 0);  // menu 1: none
  p.put32(kData + 0x10, kLacking + 0x20), p.put32(kData + 0x14, kLacking);  // menu 2: both lacking
  p.put32(kData + 0x18, 0), p.put32(kData + 0x1C, kFirst);  // menu 3: a bound button
  p.at(kLacking);
  p.code.blr();
  p.at(kLacking + 0x20);
  p.code.blr();
  const gamedata::Result r = generate(p,
                                      "VASK_DATA_PLAIN(lbl_80600000, 0x80600000, 32);\n"
                                      "VASK_DATA_SLOTS(lbl_80600000, 8, 8, \"0:fn 4:fn\");\n"
                                      "VASK_DATA_NEEDED(lbl_80600000, \"menu\", \"0:cursor 4:button\");\n");
  EXPECT_TRUE(r.ok) << r.report;
  EXPECT_THAT(r.needed_missing, ::testing::ElementsAre("lbl_80600000 menu 0: button 0x80003700",
                                                       "lbl_80600000 menu 2: cursor 0x80003720, button 0x80003700"));
  EXPECT_THAT(r.report, HasSubstr("\nslots a screen cannot do without that the disc names and no function of the "
                                  "program covers (table, row: slot and console address):\n"
                                  "  lbl_80600000 menu 0: button 0x80003700\n"));
  EXPECT_THAT(r.report, HasSubstr("; screen slots the program lacks: 2\n"));
}

// The forms each line may not take, named with their file and line.
TEST(GameDataLadder, MalformedLadderLinesNameTheirLine) {
  struct Case {
    const char* lines;
    const char* error;
  } cases[] = {
      {"VASK_DATA_EXTENT_NEXT(nothing);\n", "l.cpp:1: VASK_DATA_EXTENT_NEXT: names no table declared before it"},
      {"VASK_DATA_RECORDS(r, 0, 4, 4, 3, \"0:4\");\nVASK_DATA_EXTENT_NEXT(r);\n",
       "l.cpp:2: VASK_DATA_EXTENT_NEXT: the object's declaration already gives its extent"},
      {"VASK_DATA_PLAIN(p, 0, 16);\nVASK_DATA_EXTENT_END(p, 0);\n",
       "l.cpp:2: VASK_DATA_EXTENT_END: the object's declaration already gives its extent"},
      {"VASK_DATA_PLAIN_COUNTED(c, 0, 4, 0, 8);\nVASK_DATA_AT_CODE_COUNTED(c, f, \"address\", 0, 1);\n"
       "VASK_DATA_EXTENT_BOUND(c, g, 1);\n",
       "l.cpp:3: VASK_DATA_EXTENT_BOUND: the code already counts the object"},
      {"VASK_DATA_PLAIN_COUNTED(c, 0, 4, 0, 8);\nVASK_DATA_EXTENT_BOUND(c, g, 0);\n",
       "l.cpp:2: VASK_DATA_EXTENT_BOUND: malformed"},
      {"VASK_DATA_PLAIN(p, 0, 16);\nVASK_DATA_EXTENT_NEXT(p);\nVASK_DATA_EXTENT_NEXT(p);\n",
       "l.cpp:3: VASK_DATA_EXTENT_NEXT: the object's extent is given twice"},
      {"VASK_DATA_PLAIN(p, 0, 16);\nVASK_DATA_EXTENT_NEXT(p);\nVASK_DATA_SLOTS(p, 4, 4, \"0:fn\");\n",
       "l.cpp:3: VASK_DATA_SLOTS: a table whose extent reaches the next object has no slots"},
      {"VASK_DATA_PLAIN(p, 0x80600000, 16);\nVASK_DATA_MATCH(p, \"rows=1\");\n",
       "l.cpp:2: VASK_DATA_MATCH: the table is placed otherwise already"},
      {"VASK_DATA_PLAIN_COUNTED(c, 0, 4, 0, 8);\nVASK_DATA_MATCH(c, \"0:2=1..5\");\n",
       "l.cpp:2: VASK_DATA_MATCH: the constraints give no rows="},
      {"VASK_DATA_PLAIN_COUNTED(c, 0, 4, 0, 8);\nVASK_DATA_MATCH(c, \"rows=9\");\n",
       "l.cpp:2: VASK_DATA_MATCH: the layout does not fit the table's rows"},
      {"VASK_DATA_PLAIN_COUNTED(c, 0, 4, 0, 8);\nVASK_DATA_MATCH(c, \"rows=2 3:2=0..1\");\n",
       "l.cpp:2: VASK_DATA_MATCH: the layout does not fit the table's rows"},
      {"VASK_DATA_PLAIN_COUNTED(c, 0, 4, 0, 8);\nVASK_DATA_MATCH(c, \"rows=2..4\");\n",
       "l.cpp:2: VASK_DATA_MATCH: a range of rows= needs end=, and end= a range of rows="},
      {"VASK_DATA_PLAIN_COUNTED(c, 0, 4, 0, 8);\nVASK_DATA_MATCH(c, \"rows=2 0:3=1..2\");\n",
       "l.cpp:2: VASK_DATA_MATCH: a field constraint is OFFSET:WIDTH then"},
      {"VASK_DATA_PLAIN_COUNTED(c, 0, 4, 0, 8);\nVASK_DATA_MATCH(c, \"rows=2 0:2&\");\n",
       "l.cpp:2: VASK_DATA_MATCH: a field constraint is OFFSET:WIDTH then"},
      {"VASK_DATA_PLAIN_COUNTED(c, 0, 4, 0, 8);\nVASK_DATA_MATCH(c, \"rows=2\");\n"
       "VASK_DATA_AT_CODE(c, f, \"address\", 0);\n",
       "l.cpp:3: VASK_DATA_AT_CODE: the object is placed by its layout: the code does not place it too"},
      {"VASK_DATA_RECORDS(r, 0x80600000, 12, 12, 4, \"0:4\");\nVASK_DATA_VALUES(r, \"0:4=1..2\");\n",
       "l.cpp:2: VASK_DATA_VALUES: names no table declared before it that a reader places"},
      {"VASK_DATA_RECORDS(r, 0, 12, 12, 4, \"0:4\");\nVASK_DATA_AT_CODE(r, f, \"address\", 0);\n"
       "VASK_DATA_VALUES(r, \"0:4@t\");\n",
       "l.cpp:3: VASK_DATA_VALUES: the values are fields of a row"},
      {"VASK_DATA_RECORDS(r, 0, 12, 12, 4, \"0:4\");\nVASK_DATA_AT_CODE(r, f, \"address\", 0);\n"
       "VASK_DATA_VALUES(r, \"10:4=0..1\");\n",
       "l.cpp:3: VASK_DATA_VALUES: the values are fields of a row"},
      {"VASK_DATA_RECORDS(r, 0, 12, 12, 4, \"0:4\");\nVASK_DATA_AT_CODE(r, f, \"address\", 0);\n"
       "VASK_DATA_VALUES(r, \"0:4=0..1\");\nVASK_DATA_VALUES(r, \"8:4=0..1\");\n",
       "l.cpp:4: VASK_DATA_VALUES: the table's values are given twice"},
      {"VASK_DATA_SHAPE(f, \"frame leaf\");\n", "l.cpp:1: VASK_DATA_SHAPE: malformed"},
      {"VASK_DATA_FORMED(f, g, 0);\n", "l.cpp:1: VASK_DATA_FORMED: malformed"},
      {"VASK_DATA_CALLED_SHAPED(f, g, 0);\n", "l.cpp:1: VASK_DATA_CALLED_SHAPED: malformed"},
      {"VASK_DATA_CALLED_BEFORE(f, g, f, 1);\n", "l.cpp:1: VASK_DATA_CALLED_BEFORE: malformed"},
      {"VASK_DATA_ZERO(z, 0);\nVASK_DATA_AT_CODE(z, f, \"data\", 0);\n", "l.cpp:2: VASK_DATA_AT_CODE: malformed"},
      {"VASK_DATA_ZERO(z, 0);\nVASK_DATA_AT_CODE(z, f, \"word\", 0);\n", "l.cpp:2: VASK_DATA_AT_CODE: malformed"},
      {"VASK_DATA_PLAIN(p, 0, 4);\nVASK_DATA_AT_CODE(p, f, \"float\", 0);\n", "l.cpp:2: VASK_DATA_AT_CODE: malformed"},
      {"VASK_DATA_SWAPPED(s, 0, 4, 4);\nVASK_DATA_AT_CODE(s, f, \"float 0.5x\", 0);\n",
       "l.cpp:2: VASK_DATA_AT_CODE: malformed"},
      {"VASK_DATA_SWAPPED(s, 0, 8, 4);\nVASK_DATA_AT_CODE(s, f, \"float\", 0);\n",
       "l.cpp:2: VASK_DATA_AT_CODE: malformed"},
      {"VASK_DATA_SWAPPED(s, 0, 8, 4);\nVASK_DATA_AT_CODE(s, f, \"call-argument g\", 0);\n",
       "l.cpp:2: VASK_DATA_AT_CODE: malformed"},
      {"VASK_DATA_SWAPPED(s, 0, 8, 2);\nVASK_DATA_AT_CODE(s, f, \"call-argument g\", 1);\n",
       "l.cpp:2: VASK_DATA_AT_CODE: malformed"},
      {"VASK_DATA_SWAPPED(s, 0, 8, 2);\nVASK_DATA_AT_CODE(s, f, \"call-argument\", 0);\n",
       "l.cpp:2: VASK_DATA_AT_CODE: malformed"},
      {"VASK_DATA_SWAPPED(s, 0, 8, 2);\nVASK_DATA_AT_CODE(s, f, \"call-argument f\", 0);\n",
       "l.cpp:2: VASK_DATA_AT_CODE: malformed"},
      {"VASK_DATA_SWAPPED(s, 0, 8, 2);\nVASK_DATA_AT_CODE_COUNTED(s, f, \"call-argument g\", 0, 1);\n",
       "l.cpp:2: VASK_DATA_AT_CODE_COUNTED: malformed"},
      {"VASK_DATA_SWAPPED(s, 0, 4, 4);\nVASK_DATA_AT_CODE_COUNTED(s, f, \"float\", 0, 1);\n",
       "l.cpp:2: VASK_DATA_AT_CODE_COUNTED: malformed"},
      {"VASK_DATA_PLAIN_COUNTED(c, 0, 4, 0, 8);\nVASK_DATA_AT_CODE_COUNTED(c, f, \"word\", 0, 1);\n",
       "l.cpp:2: VASK_DATA_AT_CODE_COUNTED: malformed"},
      {"VASK_DATA_SHAPE(f, \"calls=1\");\nVASK_DATA_SHAPE(f, \"leaf\");\n",
       "l.cpp:2: VASK_DATA_SHAPE: the function's shape is given twice"},
      {"VASK_DATA_PLAIN(p, 0, 16);\nVASK_DATA_SLOTS(p, 8, 8, \"0:fn 4:data\");\n"
       "VASK_DATA_NEEDED(p, \"menu\", \"4:button\");\n",
       "l.cpp:3: VASK_DATA_NEEDED: a needed slot is no function or callback slot of the object"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.lines);
    gamedata::Declarations d;
    std::vector<std::string> errors;
    gamedata::parse_declarations(k.lines, "l.cpp", d, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr(k.error));
  }
}

}  // namespace
}  // namespace game_data_ladder
