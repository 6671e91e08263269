// The generator's rules over declarations written here and the synthetic main executable:
// what it refuses and how it says so, and what it places.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game_data_rules.h"
#include "support/dol_writer.h"
#include "support/fsys_test_writer.h"
#include "support/game_data_closure.h"
#include "support/player_disc_facts.h"
#include "support/game_data_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

gamedata::Declarations declare(const std::string& text, std::vector<std::string>* errors = nullptr) {
  gamedata::Declarations d;
  std::vector<std::string> e;
  gamedata::parse_declarations(text, "objects.cpp", d, e);
  if (errors != nullptr) *errors = e;
  else EXPECT_TRUE(e.empty()) << (e.empty() ? "" : e.front());
  return d;
}

TEST(GameDataRules, MalformedDeclarationsNameTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"VASK_DATA_PLAIN(a, 0x80000000);\n", "objects.cpp:1: VASK_DATA_PLAIN: unknown, or the wrong number"},
      {"\nVASK_DATA_SWAPPED(a, 0x80000000, 6, 4);\n", "objects.cpp:2: VASK_DATA_SWAPPED: malformed"},
      {"VASK_DATA_RECORDS(a, 0x80000000, 8, 8, 2, \"6:4\");\n", "a field lies outside its record"},
      {"VASK_DATA_SLOTS(b, 0, 0, \"0:fn\");\n", "names no object declared before it"},
      {"VASK_DATA_PLAIN(a, 0x80000000, 8);\nVASK_DATA_PLAIN(a, 0x80000010, 8);\n", "declared twice"},
      {"VASK_DATA_PLAIN(a, 0x80000000, 8);\nVASK_DATA_SLOTS(a, 0, 0, \"4:fn 4:data\");\n",
       "a slot's offset is claimed twice"},
      {"VASK_DATA_RECORDS(a, 0x80000000, 8, 8, 2, \"0:4\");\nVASK_DATA_SLOTS(a, 8, 8, \"2:data\");\n",
       "a slot's offset is claimed twice"},
      {"VASK_DATA_PLAIN(a, 0x8000000G, 8);\n", "malformed"},
      {"VASK_DATA_BUILT(a, fillsIt);\n", "the reason is a quoted text"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    declare(c.text, &errors);
    ASSERT_EQ(errors.size(), 1u) << c.text;
    EXPECT_THAT(errors[0], HasSubstr(c.error)) << c.text;
  }
  // Mentions in comments and the header's own definitions are no declarations.
  std::vector<std::string> errors;
  const gamedata::Declarations d = declare("// VASK_DATA_PLAIN(x)\n#define VASK_DATA_PLAIN(n, a, b) n\n", &errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(d.objects.empty());
  // A table the program builds keeps the reason that names its writer.
  const gamedata::Declarations built = declare("VASK_DATA_BUILT(work, \"fillWork clears and fills it\");\n", &errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(built.objects.size(), 1u);
  EXPECT_EQ(built.objects[0].reason, "fillWork clears and fills it");
}

TEST(GameDataRules, RefusesWhatItCannotPlaceAndReportsItByName) {
  const std::vector<uint8_t> dol = gamedatafixture::main_executable();
  gamedata::Declarations d = declare(
      "VASK_DATA_PLAIN(lbl_80600000, 0x80600000, 16);\n"
      "VASK_DATA_SLOTS(lbl_80600000, 0, 0, \"4:data 8:data\");\n"  // 8: 0x80600380, in no object
      "VASK_DATA_PLAIN(lbl_80600008, 0x80600008, 8);\n"  // starts inside the first
      "VASK_DATA_PLAIN(lbl_80600080, 0x80600080, 8);\n"
      "VASK_DATA_SLOTS(lbl_80600080, 8, 8, \"0:fn 4:fn\");\n"  // 0x80003140: code, but no function here
      "VASK_DATA_PLAIN(lbl_80700010, 0x80700010, 4);\n"
      "VASK_DATA_PLAIN(lbl_80900000, 0x80900000, 4);\n"
      "VASK_DATA_RECORDS_COUNTED(counted, 0x80600200, 8, 8, 0x80600300, 2, \"0:4 4:4\");\n"
      "VASK_DATA_HOLDER(holder, counted);\n"
      "VASK_DATA_BUILT(built_table);\n"
      "VASK_DATA_COPY(0x80900000, 16, 0);\n"  // not on this disc
      "VASK_DATA_ADDRESS(script, 0x80900004);\n");
  gamedata::parse_functions("fn_80003100\n", d);
  gamedata::parse_header("void fn_80003100(void);\n", "code/fixture.h", d);
  const gamedata::Result r = gamedata::generate(d, dol.data(), dol.size());
  EXPECT_FALSE(r.ok);  // it refused some
  EXPECT_EQ(r.rows, 2u);  // lbl_80600000 and lbl_80600080
  for (const char* line : {
           "lbl_80600008 (0x80600008, 8 bytes) overlaps lbl_80600000 (0x80600000, 16 bytes)",
           "lbl_80700010 at 0x80700010 lies in the zero-initialised area",
           "lbl_80900000: no data at 0x80900000 (+0x4) in the main executable",
           "counted: 3 records on the disc, room for 2 in the native object",
           "lbl_80600000+0x4: 0x80600110 lies in no object",
           "lbl_80600000+0x8: 0x80600380 lies in no object",
           "holder: holds counted, which the build could not place",
           "built at run time: built_table",
           "the copy of 16 bytes at 0x80900000 is not in the main executable",
           // A console address is only published where its region was copied.
           "script: holds 0x80900004, which lies in no region copied into console memory",
       }) {
    EXPECT_THAT(r.report, HasSubstr(line));
  }
  EXPECT_EQ(r.unplaced, 9u);
  // Every one of them stops the build: none of these tables is optional.
  EXPECT_EQ(r.stops.size(), 9u);
  // A code address that is no function of the program is no data left out: its slot gets
  // the stand-in that reports its first call, listed apart and counted on the last line.
  EXPECT_THAT(r.report, HasSubstr("console address), each bound to a stand-in that reports its first call:\n"
                                  "  lbl_80600080 row 0 slot +0x4: 0x80003140\n"));
  EXPECT_THAT(r.report, HasSubstr("\ndata left out: 9; handlers missing from the program: 1 slots, 1 addresses\n"));
  EXPECT_EQ(r.report.substr(r.report.rfind('\n', r.report.size() - 2) + 1),
            "data left out: 9; handlers missing from the program: 1 slots, 1 addresses\n");
  EXPECT_EQ(r.relocations, 2u);
  EXPECT_THAT(r.source, HasSubstr("(uint64_t)(uintptr_t)&fn_80003100"));
  EXPECT_THAT(r.source, HasSubstr("(uint64_t)(uintptr_t)&vask_missing_80003140"));
  EXPECT_THAT(r.source, HasSubstr("pc_missing(\"lbl_80600080 row 0 slot +0x4 at 0x80003140\", \"unknown return type\", "
                                  "__builtin_return_address(0))"));
  // The function comes with its own declaration, never one the generator makes up.
  EXPECT_THAT(r.source, HasSubstr("#include \"code/fixture.h\"\n"));
  EXPECT_THAT(r.source, Not(HasSubstr("void fn_80003100(void);")));
  EXPECT_THAT(r.source, Not(HasSubstr("vask_data_lbl_80600008")));
}

// A callback slot is read by its record's kind: where the record calls it, the function
// becomes the program's (a code address no function has gets the stand-in), and a word
// outside the code stops the build with its table, row and slot; where the record starts a
// script, a script's address is kept as stored and a code address is cleared and reported,
// so that no code is started as a script; a kind that reads it not keeps what it holds.
TEST(GameDataRules, ACallbackSlotIsReadByItsRecordsKind) {
  // Eight-byte records: the kind in the low three bits of byte 0, the callback at 4.
  struct Row {
    uint8_t kind;
    uint32_t word;
  };
  auto executable = [](const std::vector<Row>& rows) {
    dol_test::Executable e;
    e.text.push_back({0x80003100, std::vector<uint8_t>(0x100, 0)});
    std::vector<uint8_t> data(0x200, 0);
    for (size_t i = 0; i < rows.size(); ++i) {
      data[i * 8] = rows[i].kind;
      dol_test::put32(data, i * 8 + 4, rows[i].word);
    }
    e.data.push_back({0x80600000, data});
    e.bss = 0x80700000, e.bss_size = 0x100;
    return dol_test::write(e);
  };
  auto run = [&](const std::vector<Row>& rows, const std::string& more) {
    gamedata::Declarations d = declare("VASK_DATA_PLAIN(lbl_80600000, 0x80600000, " + std::to_string(rows.size() * 8) +
                                       ");\nVASK_DATA_SLOTS(lbl_80600000, 8, 8, \"4:callback\");\n" + more);
    gamedata::parse_functions("fn_80003100\nbound_one\n", d);
    gamedata::parse_header("void fn_80003100(void);\nvoid bound_one(void);\n", "code/fixture.h", d);
    const std::vector<uint8_t> dol = executable(rows);
    return gamedata::generate(d, dol.data(), dol.size());
  };
  const std::string kinds = "VASK_DATA_CALLBACK_KIND(lbl_80600000, 4, 0, 0, 7, 4, 3);\n";
  const gamedata::Result r = run({{4, 0x80003100},  // called: the program's function
                                  {4, 0x80003140},  // called: code no function has
                                  {3, 0x05960008},  // a script's address
                                  {3, 0x80003180},  // code where a script starts
                                  {0, 0x80600100},  // not read
                                  {4, 0}},  // none
                                 kinds);
  EXPECT_TRUE(r.stops.empty()) << r.report;
  EXPECT_THAT(r.source, HasSubstr("(vask_data_lbl_80600000 + 4), (uint64_t)(uintptr_t)&fn_80003100, 1}"));
  EXPECT_THAT(r.missing, ::testing::ElementsAre("lbl_80600000 row 1 slot +0x4: 0x80003140"));
  EXPECT_THAT(r.not_run, ::testing::ElementsAre("lbl_80600000 row 3 slot +0x4: 0x80003180, code where the record's "
                                                "kind 3 starts a script (objects.cpp:3)"));
  EXPECT_THAT(r.source, HasSubstr("(vask_data_lbl_80600000 + 28), 0u, 1}"));
  EXPECT_THAT(r.source, Not(HasSubstr("vask_data_lbl_80600000 + 20)")));  // the script's address, as stored
  EXPECT_THAT(r.source, Not(HasSubstr("vask_data_lbl_80600000 + 36)")));  // a word nothing reads
  EXPECT_THAT(r.report, HasSubstr("script slots that name code, cleared so that the game starts no script there"));

  // A word outside the code where the record calls it: the build stops on that slot.
  const gamedata::Result outside = run({{4, 0x80003100}, {4, 0x80300000}, {4, 0x90000000}}, kinds);
  EXPECT_THAT(outside.stops,
              ::testing::ElementsAre("lbl_80600000 row 1 slot +0x4: 0x80300000, which lies in no code section, where "
                                     "the record's kind 4 calls it as a function (objects.cpp:3)",
                                     "lbl_80600000 row 2 slot +0x4: 0x90000000, which lies in no code section, where "
                                     "the record's kind 4 calls it as a function (objects.cpp:3)"));
  EXPECT_THAT(outside.source, Not(HasSubstr("vask_data_lbl_80600000 + 12)")));

  // A handler bound where the record starts a script is no handler of it; a callback slot
  // no line reads the kind of is refused.
  const gamedata::Result bound =
      run({{3, 0x80003100}, {4, 0x80003140}}, kinds + "VASK_DATA_BIND(lbl_80600000, 8, 4, \"0\", bound_one);\n");
  EXPECT_THAT(bound.report, HasSubstr("lbl_80600000 row 0 (objects.cpp:4): binds bound_one, but the record's kind "
                                      "there (3) starts a script (objects.cpp:3)"));
  const gamedata::Result unread = run({{4, 0x80003100}}, "");
  EXPECT_THAT(unread.stops,
              ::testing::ElementsAre("lbl_80600000+0x4: a callback slot whose record's kind no line reads"));

  std::vector<std::string> errors;
  for (const char* bad : {"VASK_DATA_CALLBACK_KIND(lbl_80600000, 0, 0, 0, 7, 4, 3);\n",  // no callback slot there
                          "VASK_DATA_CALLBACK_KIND(lbl_80600000, 4, 0, 8, 7, 4, 3);\n",  // a shift past the byte
                          "VASK_DATA_CALLBACK_KIND(lbl_80600000, 4, 0, 0, 3, 4, 3);\n",  // a kind past the mask
                          "VASK_DATA_CALLBACK_KIND(lbl_80600000, 4, 8, 0, 7, 4, 3);\n"}) {  // past the record
    declare(std::string("VASK_DATA_PLAIN(lbl_80600000, 0x80600000, 8);\n"
                        "VASK_DATA_SLOTS(lbl_80600000, 8, 8, \"4:callback\");\n") +
                bad,
            &errors);
    EXPECT_EQ(errors.size(), 1u) << bad;
  }
  declare("VASK_DATA_PLAIN(a, 0x80000000, 8);\nVASK_DATA_SLOTS(a, 0, 0, \"4:call\");\n", &errors);
  EXPECT_EQ(errors.size(), 1u);
}

// A function slot's data address is no function: it never runs as one, and a code address
// no function of the program has gets the stand-in.
// A function slot's word outside every code section is refused with its table, row and
// slot (the game would jump into data); code the program has no function for gets the
// stand-in.
TEST(GameDataRules, AFunctionSlotOutsideTheCodeIsRefusedAndUnknownCodeGetsTheStandIn) {
  const std::vector<uint8_t> dol = gamedatafixture::main_executable();
  auto run = [&](const std::string& object, const char* kinds) {
    gamedata::Declarations d = declare("VASK_DATA_PLAIN(" + object + ", 0x" + object.substr(4) +
                                       ", 8);\nVASK_DATA_SLOTS(" + object + ", 8, 8, \"" + kinds + "\");\n");
    gamedata::parse_functions("fn_80003100\n", d);
    gamedata::parse_header("void fn_80003100(void);\n", "code/fixture.h", d);
    return gamedata::generate(d, dol.data(), dol.size());
  };
  const gamedata::Result data = run("lbl_80600000", "4:fn");
  EXPECT_TRUE(data.missing.empty());
  EXPECT_FALSE(data.ok);
  EXPECT_THAT(data.stops, ::testing::Contains("lbl_80600000 row 0 slot +0x4: 0x80600110, which lies in no code "
                                              "section, where the table holds a function"));
  EXPECT_THAT(data.source, Not(HasSubstr("vask_missing_80600110")));
  const gamedata::Result function = run("lbl_80600080", "0:fn 4:fn");
  EXPECT_THAT(function.missing, ::testing::ElementsAre("lbl_80600080 row 0 slot +0x4: 0x80003140"));
  EXPECT_TRUE(function.stops.empty());
}

// Which header declares a function: declarations count, mentions in comments, macros,
// calls in inline bodies and pointer types do not, and the first header keeps a name.
TEST(GameDataRules, TheHeaderThatDeclaresAFunctionIsFound) {
  gamedata::Declarations d;
  gamedata::parse_header(
      "// fn_in_comment(void) is no declaration\n"
      "/* nor block_comment(int) */\n"
      "#define MACRO_FN(x) \\\n  continued_macro(x)\n"
      "#include \"other.h\"\n"
      "typedef void (*Callback)(int);\n"
      "extern \"C\" {\n"
      "void plain(void);\n"
      "const char* pointer_result(int a,\n    int b);\n"
      "struct S { void (*member)(void); };\n"
      "static inline int wrapper(int x) { return helper(x) + other(x, \"quoted(1)\"); }\n"
      "}\n",
      "area/first.h", d);
  gamedata::parse_header("void plain(void);\nunsigned second_only(void);\n", "area/second.h", d);
  EXPECT_EQ(d.headers["plain"], "area/first.h");
  EXPECT_EQ(d.headers["pointer_result"], "area/first.h");
  EXPECT_EQ(d.headers["wrapper"], "area/first.h");
  EXPECT_EQ(d.headers["second_only"], "area/second.h");
  for (const char* none : {"fn_in_comment", "block_comment", "MACRO_FN", "continued_macro", "Callback", "member",
                           "helper", "other", "quoted"})
    EXPECT_EQ(d.headers.count(none), 0u) << none;
}

// Named handlers by slot: a list binding gives a natives table its natives by number, a
// row binding a record its handler, and a console value a binding named resolves to that
// handler in another slot; every binding the disc or the program contradicts is named.
TEST(GameDataRules, NamedHandlersAreBoundBySlot) {
  const std::vector<uint8_t> dol = gamedatafixture::main_executable();
  const std::string objects =
      "VASK_DATA_PLAIN(lbl_80600000, 0x80600000, 16);\n"
      "VASK_DATA_SLOTS(lbl_80600000, 0, 0, \"4:data\");\n"
      "VASK_DATA_PLAIN(lbl_80600080, 0x80600080, 8);\n"
      "VASK_DATA_SLOTS(lbl_80600080, 8, 8, \"0:fn 4:fn\");\n"
      "VASK_DATA_RECORDS(lbl_80600100, 0x80600100, 12, 16, 3, \"0:4 4:2 6:2\");\n"
      "VASK_DATA_PLAIN(lbl_80600140, 0x80600140, 24);\n"
      "VASK_DATA_SLOTS(lbl_80600140, 8, 8, \"0:fn\");\n"
      "VASK_DATA_RECORDS(lbl_80600160, 0x80600160, 8, 16, 2, \"0:4\");\n"
      "VASK_DATA_SLOTS(lbl_80600160, 8, 16, \"4>8:fn\");\n"
      "#define NATIVE(f) &f\n"
      "const void* natives[] = {\n"
      "    NATIVE(native_one),\n"
      "    NATIVE(native_two),\n"
      "};\n";
  auto run = [&](const std::string& bindings, const char* headers) {
    gamedata::Declarations d = declare(objects + bindings);
    gamedata::parse_functions("fn_80003100\nfn_80003140\nhandler\nnative_one\nnative_two\n", d);
    gamedata::parse_header("void fn_80003100(void);\nvoid fn_80003140(void);\n", "code/fns.h", d);
    gamedata::parse_header(headers, "code/handlers.h", d);
    return gamedata::generate(d, dol.data(), dol.size());
  };
  const char* all = "void native_one(void);\nvoid native_two(void);\nvoid handler(void);\n";
  const gamedata::Result good =
      run("VASK_DATA_BIND_LIST(lbl_80600140, 8, 0, 1, natives, NATIVE);\n"
          "VASK_DATA_BIND(lbl_80600160, 8, 4, \"0\", handler);\n",
          all);
  EXPECT_THAT(good.report, HasSubstr("not placed: none")) << good.report;
  EXPECT_EQ(good.relocations, 1u + 2u + 2u + 2u);  // the data slot, lbl_80600080's two, the natives, the records
  for (const char* line : {"{(uint64_t)(uintptr_t)(vask_data_lbl_80600140 + 8), (uint64_t)(uintptr_t)&native_one, 1}",
                           "{(uint64_t)(uintptr_t)(vask_data_lbl_80600140 + 16), (uint64_t)(uintptr_t)&native_two, 1}",
                           "{(uint64_t)(uintptr_t)(vask_data_lbl_80600160 + 8), (uint64_t)(uintptr_t)&handler, 0}",
                           // record 1 holds native 1's console address, which no binding of its own names
                           "{(uint64_t)(uintptr_t)(vask_data_lbl_80600160 + 24), (uint64_t)(uintptr_t)&native_one, 0}",
                           "#include \"code/handlers.h\"\n"})
    EXPECT_THAT(good.source, HasSubstr(line));

  // A row made with a variant of the list's macro is still the list's row: the rows after
  // it keep their numbers.
  {
    std::string variant = objects;
    const std::string plain_row = "    NATIVE(native_one),\n";
    variant.replace(variant.find(plain_row), plain_row.size(), "    NATIVE_QUIET(native_one),\n");
    gamedata::Declarations d = declare(variant + "VASK_DATA_BIND_LIST(lbl_80600140, 8, 0, 1, natives, NATIVE);\n");
    gamedata::parse_functions("fn_80003100\nfn_80003140\nhandler\nnative_one\nnative_two\n", d);
    gamedata::parse_header("void fn_80003100(void);\nvoid fn_80003140(void);\n", "code/fns.h", d);
    gamedata::parse_header(all, "code/handlers.h", d);
    const gamedata::Result r = gamedata::generate(d, dol.data(), dol.size());
    EXPECT_THAT(r.source,
                HasSubstr("{(uint64_t)(uintptr_t)(vask_data_lbl_80600140 + 8), (uint64_t)(uintptr_t)&native_one, 1}"));
    EXPECT_THAT(r.source,
                HasSubstr("{(uint64_t)(uintptr_t)(vask_data_lbl_80600140 + 16), (uint64_t)(uintptr_t)&native_two, 1}"));
  }

  struct Case {
    const char* bindings;
    const char* headers;
    const char* line;
  } cases[] = {
      {"VASK_DATA_BIND(lbl_80600140, 8, 0, \"1\", missing);\n", all,
       "lbl_80600140 row 1 (objects.cpp:15): binds missing, which is no function of the program"},
      {"VASK_DATA_BIND(lbl_80600000, 16, 4, \"0\", native_one);\n", all,
       "lbl_80600000 row 0 (objects.cpp:15): binds native_one where the object has no function slot"},
      {"VASK_DATA_BIND(lbl_80600140, 4, 0, \"1\", native_one);\n", all, "where the object has no function slot"},
      {"VASK_DATA_BIND(lbl_80600140, 8, 0, \"3\", native_one);\n", all,
       "binds native_one past the object's 24 bytes on this disc"},
      {"VASK_DATA_BIND(lbl_80600140, 8, 0, \"0\", native_one);\n", all,
       "lbl_80600140+0x0: null on the disc where native_one is bound"},
      {"VASK_DATA_BIND(lbl_80600080, 8, 0, \"0\", native_one);\n", all,
       "lbl_80600080+0x0: 0x80003100 is fn_80003100 of the program, not native_one"},
      {"VASK_DATA_BIND(lbl_80600140, 8, 0, \"1\", native_one);\nVASK_DATA_BIND(lbl_80600160, 8, 4, \"1\", handler);\n",
       all, "lbl_80600160+0xC: 0x80003180 is bound to both native_one and handler"},
      {"VASK_DATA_BIND(lbl_80600900, 8, 0, \"1\", native_one);\n", all,
       "binds native_one, but the build could not place lbl_80600900"},
      {"VASK_DATA_BIND_LIST(lbl_80600140, 8, 0, 1, natives, NATIVE);\n", "void native_one(void);\n",
       "lbl_80600140+0x10: native_two is declared in no header the build was given"},
      {"VASK_DATA_BIND_KEYED(lbl_80600160, 8, 4, 4, \"7\", native_one);\n", all,
       "lbl_80600160 row of key 7 (objects.cpp:15): binds native_one, but no row of lbl_80600160 on this disc holds 7 "
       "at +4"},
  };
  for (const Case& c : cases) {
    const gamedata::Result r = run(c.bindings, c.headers);
    EXPECT_THAT(r.report, HasSubstr(c.line)) << c.bindings;
    EXPECT_GE(r.unplaced, 1u) << c.bindings;
  }

  // A keyed binding takes the row whose word holds the key: record 1 holds native 1's
  // console address, 0x80003180.
  const gamedata::Result keyed = run("VASK_DATA_BIND_KEYED(lbl_80600160, 8, 4, 4, \"2147496320\", native_one);\n", all);
  EXPECT_THAT(keyed.source,
              HasSubstr("{(uint64_t)(uintptr_t)(vask_data_lbl_80600160 + 24), (uint64_t)(uintptr_t)&native_one, 0}"))
      << keyed.report;

  std::vector<std::string> errors;
  declare("VASK_DATA_BIND_KEYED(lbl_80600160, 8, 6, 0, \"1\", native_one);\n", &errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("VASK_DATA_BIND_KEYED: malformed"));
  declare("VASK_DATA_BIND_LIST(lbl_80600140, 8, 0, 1, natives, NOT_HERE);\n", &errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("no line of the list it names is in this file"));
  declare("VASK_DATA_BIND(lbl_80600140, 8, 6, \"1\", native_one);\n", &errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("VASK_DATA_BIND: malformed"));
  declare("VASK_DATA_BIND(lbl_80600140, 8, 0, \"3-1\", native_one);\n", &errors);
  ASSERT_EQ(errors.size(), 1u);
}

// A list whose lines name several handlers binds each to its slot of the row, from the
// offset on, four bytes apart; nullptr leaves a slot to its console value; a refusal names
// the line of the row, and a count holder of the rows' table gets their number.
TEST(GameDataRules, ListLinesBindEveryColumnOfTheirRow) {
  constexpr uint32_t kA = 0x80003200, kB = 0x80003240, kC = 0x80003280;
  auto run = [&](const std::string& lines) {
    std::vector<uint8_t> rows;
    for (uint32_t v : {kA, kB, 0x5A5A5A5Au, kC, kA, 0x5A5A5A5Au}) dol_test::put32(rows, rows.size(), v);
    dol_test::Executable e;
    e.entry = 0x80003100;
    e.text.push_back({0x80003100, std::vector<uint8_t>(0x400, 0)});
    e.data.push_back({0x80600000, rows});
    const std::vector<uint8_t> dol = dol_test::write(e);
    gamedata::Declarations d = declare(
        "VASK_DATA_SWAPPED(rows, 0x80600000, 24, 4);\n"
        "VASK_DATA_SLOTS(rows, 12, 12, \"0:fn 4:fn\");\n"
        "VASK_DATA_COUNT(row_count, rows);\n"
        "VASK_DATA_BIND_LIST(rows, 12, 0, 0, kRows, ROW);\n"
        "const Row kRows[] = {\n" +
        lines + "};\n");
    gamedata::parse_functions("fa\nfb\nfc\n", d);
    gamedata::parse_header("void fa(void);\nvoid fb(void);\nvoid fc(void);\n", "code/rows.h", d);
    return gamedata::generate(d, dol.data(), dol.size());
  };
  const gamedata::Result good = run("    ROW(fa, fb),\n    ROW(fc, nullptr),\n");
  EXPECT_TRUE(good.ok) << good.report;
  for (const char* reloc : {"{(uint64_t)(uintptr_t)(vask_data_rows + 0), (uint64_t)(uintptr_t)&fa, 0}",
                            "{(uint64_t)(uintptr_t)(vask_data_rows + 4), (uint64_t)(uintptr_t)&fb, 0}",
                            "{(uint64_t)(uintptr_t)(vask_data_rows + 12), (uint64_t)(uintptr_t)&fc, 0}",
                            // row 1's second slot: the console value row 0 bound to fa
                            "{(uint64_t)(uintptr_t)(vask_data_rows + 16), (uint64_t)(uintptr_t)&fa, 0}",
                            "{(uint64_t)(uintptr_t)(vask_data_row_count + 0), 2u, 0}"})
    EXPECT_THAT(good.source, HasSubstr(reloc));
  const gamedata::Result bad = run("    ROW(fa, fb),\n    ROW(fc, fb),\n");
  EXPECT_FALSE(bad.ok);
  EXPECT_THAT(bad.report, HasSubstr("rows+0x10: 0x80003200 is bound to both fa and fb"));
  const gamedata::Result past = run("    ROW(fa, fb),\n    ROW(fc, fa),\n    ROW(fb, fa),\n");
  EXPECT_THAT(past.report, HasSubstr("rows row 2 (objects.cpp:8): binds fb past the object's 24 bytes on this disc"));
}

TEST(GameDataRules, RowsStandInAscendingAddressWithTheirChecksums) {
  const std::vector<uint8_t> dol = gamedatafixture::main_executable();
  const gamedata::Declarations d = declare(
      "VASK_DATA_SWAPPED(lbl_80600060, 0x80600060, 16, 4);\n"
      "VASK_DATA_PLAIN(lbl_80600000, 0x80600000, 16);\n"
      "VASK_DATA_RECORDS(lbl_80600100, 0x80600100, 12, 16, 3, \"0:4 4:2 6:2\");\n");
  const gamedata::Result r = gamedata::generate(d, dol.data(), dol.size());
  const size_t a = r.source.find("0x80600000u"), b = r.source.find("0x80600060u"), c = r.source.find("0x80600100u");
  ASSERT_NE(a, std::string::npos);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_THAT(r.source,
              HasSubstr("static const PcDiscField pcff_lbl_80600100[] = {{0, 0, 4}, {4, 4, 2}, {6, 6, 2}, };"));
  EXPECT_THAT(r.report, HasSubstr("not placed: none"));
  EXPECT_EQ(r.bytes, 16u + 16u + 36u);
}

TEST(GameDataRules, RoomModuleImportsBecomeResolverRowsOrAreNamed) {
  const std::vector<uint8_t> dol = gamedatafixture::main_executable();
  const gamedata::Declarations d =
      declare("VASK_DATA_RECORDS(lbl_80600100, 0x80600100, 12, 16, 3, \"0:4 4:2 6:2\");\n");
  const std::vector<uint8_t> good = gamedatafixture::room_module();
  std::vector<uint8_t> stray = good;  // the import moved between two fields
  stray[0x15C] = 0x80, stray[0x15D] = 0x60, stray[0x15E] = 0x01, stray[0x15F] = 0x0E;
  std::vector<uint8_t> cut(good.begin(), good.begin() + 0x120);  // its relocation lists cut off
  std::vector<uint8_t> looped = good;  // the END record replaced: the list runs on
  for (size_t at = 0x160; at + 8 <= looped.size(); at += 8) looped[at + 2] = 202;
  const gamedata::Result r = gamedata::generate(d, dol.data(), dol.size(),
                                                {{"good.rel", good.data(), good.size()},
                                                 {"stray.rel", stray.data(), stray.size()},
                                                 {"cut.rel", cut.data(), cut.size()},
                                                 {"looped.rel", looped.data(), looped.size()}});
  EXPECT_EQ(r.resolver_rows, 1u);
  EXPECT_THAT(r.source, HasSubstr("{0x8060010Cu, vask_data_lbl_80600100 + 16}"));
  EXPECT_THAT(r.report, HasSubstr("the room module stray.rel: its import of 0x8060010E resolves to nothing"));
  EXPECT_THAT(r.report, HasSubstr("the room module cut.rel: a relocation list runs past its bytes"));
  EXPECT_THAT(r.report, HasSubstr("the room module looped.rel: "));
}

// The disc's archives: every entry that holds a module, unpacked; the rest passed over;
// a module entry that cannot be unpacked to its size named; a damaged archive holds none.
TEST(GameDataRules, RoomModulesAreTakenOutOfTheDiscsArchives) {
  const std::vector<uint8_t> module = gamedatafixture::room_module();
  std::vector<fsys_test::Entry> entries(6);
  entries[0].data = fsys_test::text_like(400, 3), entries[0].packed = true, entries[0].name = "talk";
  entries[1].data = module, entries[1].name = "plain_rel";
  entries[2].data = module, entries[2].packed = true, entries[2].name = "packed_rel";
  entries[3].data = module, entries[3].packed = true, entries[3].name = "short_rel";
  entries[4].data = module, entries[4].packed = true, entries[4].name = "huge_rel";
  entries[5].data.assign(module.begin(), module.begin() + 0x3C), entries[5].name = "cut_rel";
  fsys_test::Layout layout;
  std::vector<uint8_t> arc = fsys_test::build_archive(0x00120000, entries, false, &layout);
  fsys_test::put32(arc, layout.records[3] + 0x08, uint32_t(module.size() + 64));
  fsys_test::put32(arc, layout.records[4] + 0x08, 0x7FFFFFF0u);

  std::vector<std::string> refusals;
  const std::vector<gamedata::ArchiveModule> found =
      gamedata::archive_modules(arc.data(), arc.size(), "rooms/a.fsys", refusals);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].name, "rooms/a.fsys/plain_rel");
  EXPECT_EQ(found[1].name, "rooms/a.fsys/packed_rel");
  EXPECT_EQ(found[0].bytes, module);
  EXPECT_EQ(found[1].bytes, module);
  ASSERT_EQ(refusals.size(), 2u);
  EXPECT_EQ(refusals[0], "the room module rooms/a.fsys/short_rel: it unpacks to fewer bytes than it claims");
  EXPECT_EQ(refusals[1], "the room module rooms/a.fsys/huge_rel: it claims more bytes than it can unpack to");

  // What the reading refused stands in the report with the generation's own refusals.
  const std::vector<uint8_t> dol = gamedatafixture::main_executable();
  const gamedata::Declarations d =
      declare("VASK_DATA_RECORDS(lbl_80600100, 0x80600100, 12, 16, 3, \"0:4 4:2 6:2\");\n");
  std::vector<gamedata::Module> modules;
  for (const gamedata::ArchiveModule& m : found) modules.push_back({m.name, m.bytes.data(), m.bytes.size()});
  const gamedata::Result r = gamedata::generate(d, dol.data(), dol.size(), modules, refusals);
  EXPECT_EQ(r.resolver_rows, 1u);
  EXPECT_THAT(r.report, HasSubstr("\nroom modules: 2\n"));
  EXPECT_THAT(r.report, HasSubstr("  " + refusals[1] + "\n"));
  EXPECT_EQ(r.unplaced, 2u);

  for (size_t cut : {size_t(0), size_t(0x20), size_t(layout.region - 4)}) {
    std::vector<std::string> none;
    EXPECT_TRUE(gamedata::archive_modules(arc.data(), cut, "rooms/a.fsys", none).empty()) << cut;
    EXPECT_TRUE(none.empty()) << cut;
  }
}

TEST(GameDataRules, AnUnusableExecutablePlacesNothing) {
  const gamedata::Declarations d = declare("VASK_DATA_PLAIN(lbl_80600000, 0x80600000, 16);\n");
  const std::vector<uint8_t> short_file(200, 0);
  for (const gamedata::Result& r : {gamedata::generate(d, nullptr, 0), gamedata::generate(d, short_file.data(), 200)}) {
    EXPECT_EQ(r.rows, 0u);
    EXPECT_THAT(r.report, HasSubstr("lbl_80600000: no data at 0x80600000"));
  }
}

// The game's own declarations over a main executable made from them: everything is placed
// (the room table where the code hands it over) and every slot resolves but one item record
// that its neighbour leaves no room for.
TEST(GameDataRules, TheGamesDeclarationsArePlacedWithTheRoomTableFoundInTheCode) {
  std::vector<std::string> errors;
  const gamedata::Declarations d = gamedataclosure::real_declarations(VASK_SOURCE_DIR, "", errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_FALSE(d.objects.empty());
  size_t fillable = 0;
  for (const gamedata::Object& o : d.objects)
    if (o.kind == gamedata::Kind::Plain || o.kind == gamedata::Kind::Swapped || o.kind == gamedata::Kind::Records)
      fillable += o.located && o.locator.call_argument ? o.bytes / 2 : 1;  // ids: a row for each, from its li

  const gamedataclosure::Closure c = gamedataclosure::make(d);
  ASSERT_FALSE(c.module.empty());
  const gamedata::Result r =
      gamedata::generate(d, c.dol.data(), c.dol.size(), {{"closure.rel", c.module.data(), c.module.size()}});
  // Every declared object has its row, and each chain the room table's slots lead to adds
  // its slot word, list, count and entries; a chain its rows count adds each row's entries
  // (the quantity menus' digits, a list a row).
  size_t counted = 0, counted_rows = 0;
  for (const gamedata::Reach& rc : d.reaches) counted += rc.counted ? 1 : 0;
  for (const playerdisc::CountedIds& t : playerdisc::counted_ids()) counted_rows += t.rows.size();
  EXPECT_EQ(r.reached, 4 * (d.reaches.size() - counted) + counted_rows);
  EXPECT_GE(d.reaches.size() - counted, 2u);
  EXPECT_EQ(counted, 1u);
  EXPECT_EQ(counted_rows, 4u);
  // The texts behind the disc identity's two pointer words, the graphics start-up's two
  // log lines, the sound layer's three, the ribbon cursor's format, the versus cards' id
  // format, the camera's wait off a KX thread, the face id's key out of range, the grid's
  // replace with a null owner, the menu model's set-up and tear-down out of turn, the room
  // manager's open of a room it lacks, the missing light, the collision view's list that
  // cannot be opened and the battle's set-up and tear-down each add a row of their own.
  EXPECT_EQ(r.texts, 19u) << r.report;
  // The lines whose functions are learned from their callers' calls or the functions they
  // register take the texts laid for them, and none of the texts the callers' other callees
  // form.
  for (const char* pointer :
       {"battleGridTexts+0", "menuFaceTexts+0", "menuModelTexts+0", "menuModelTexts+8", "floorManagerTexts+0",
        "colsysDrawTexts+0", "fightMainTexts+0", "fightMainTexts+8", "fieldMapObjectTexts+0"}) {
    SCOPED_TRACE(pointer);
    ASSERT_EQ(c.texts.count(pointer), 1u);
    char placed[64];
    snprintf(placed, sizeof placed, "  text_%08X at 0x%08X, ", c.texts.at(pointer), c.texts.at(pointer));
    const std::string record(pointer, strchr(pointer, '+'));
    const std::string slot = record + "+0x" + (strchr(pointer, '+') + 1) + ", lis/addi at 0x";
    const size_t at = r.report.find(placed);
    ASSERT_NE(at, std::string::npos) << r.report;
    EXPECT_NE(r.report.find(slot, at), std::string::npos);
    EXPECT_EQ(r.report.find(slot, at), r.report.find("bytes: ", at) + 7) << r.report.substr(at, 200);
  }
  EXPECT_GE(c.decoy_texts.size(), 9u);
  for (const auto& [function, text] : c.decoy_texts) {
    char decoy[32];
    snprintf(decoy, sizeof decoy, "text_%08X", text);
    EXPECT_THAT(r.report, Not(HasSubstr(decoy))) << function;
  }
  EXPECT_EQ(r.rows, fillable + r.reached + r.texts);
  EXPECT_THAT(r.report, HasSubstr("  kx_gamedata_room_table_x14_entries at 0x"));
  for (const char* line :
       {"bytes: the text lbl_80478C24+0x0 points to\n", "bytes: the text lbl_80478C28+0x0 points to\n",
        "bytes: kx_gamedata_gfx_texts+0x0, lis/addi at 0x", "bytes: kx_gamedata_gfx_texts+0x8, lis/addi at 0x",
        "bytes: kx_gamedata_sound_texts+0x8, lis/addi at 0x", "bytes: kx_gamedata_sound_texts+0x58, lis/addi at 0x",
        "bytes: kx_gamedata_sound_texts+0x60, lis/addi at 0x", "bytes: statusRibbonTexts+0x0, lis/addi at 0x",
        "bytes: cameraTexts+0x0, lis/addi at 0x", "bytes: menuFaceTexts+0x0, lis/addi at 0x"})
    EXPECT_THAT(r.report, HasSubstr(line));
  EXPECT_THAT(r.report, HasSubstr(" in KXgfxInit (at 0x"));
  // Everything is placed. The one binding the disc's geometry cannot hold (the ball records
  // begin 15,864 bytes after the item records, room for 396 of them, while the handler
  // table binds a handler to record 396) names a row the disc's count word does not give.
  EXPECT_EQ(r.unplaced, 0u) << r.report;
  EXPECT_TRUE(r.ok) << r.report;
  // Every object the code places is found (the room table, the listener, the event id).
  size_t located = 0;
  for (const gamedata::Object& o : d.objects) located += o.located ? 1 : 0;
  EXPECT_GE(located, 3u);
  EXPECT_EQ(r.located, located) << r.report;
  EXPECT_TRUE(r.startup_unplaced.empty()) << r.report;
  EXPECT_THAT(r.report, HasSubstr("lbl_80363CF8 row 396 ("));
  EXPECT_THAT(r.report, HasSubstr("): itemFieldUseReadEinFile, past the 396 records the disc holds\n"));
  EXPECT_EQ(r.resolver_rows, 1u);
  EXPECT_THAT(r.report, HasSubstr("  kx_gamedata_room_table at 0x"));
  EXPECT_THAT(r.report, Not(HasSubstr("kx_gamedata_room_entries")));
  // The natives by number, the item handlers by record and the pockets' drawing functions
  // are bound; the engine's opcode table is its own.
  EXPECT_THAT(r.source, HasSubstr("(uint64_t)(uintptr_t)&std001_messageFormatLookup"));
  EXPECT_THAT(r.source, HasSubstr("(uint64_t)(uintptr_t)&itemFieldUseBall"));
  EXPECT_THAT(r.source, HasSubstr("(uint64_t)(uintptr_t)&menuPocketDrawNameList"));
  EXPECT_THAT(r.source, HasSubstr("#include \"menu/item_use_handlers.h\""));
  EXPECT_THAT(r.report, HasSubstr("built at run time: "));
  EXPECT_THAT(r.report, HasSubstr(" kOpcodes"));
}

}  // namespace

namespace {

// Zero-initialised globals: a module's import of one (or into one, up to the next known
// address) resolves to the program's own global; one where the executable holds bytes, or
// outside the zero-initialised range, is refused. A word table's named word gets a global.
TEST(GameDataRules, ZeroInitialisedGlobalsTakeImportsAndWordTablesNameThem) {
  const std::vector<uint8_t> dol = gamedatafixture::main_executable();
  gamedata::Declarations d = declare(
      "VASK_DATA_ZERO(lbl_80700100, 0x80700100);\n"
      "VASK_DATA_ZERO(lbl_80700200, 0x80700200);\n"
      "VASK_DATA_ZERO(lbl_80600010, 0x80600010);\n"  // the data section holds it
      "VASK_DATA_ZERO(lbl_80800000, 0x80800000);\n"  // past the zero-initialised range
      "VASK_DATA_WORDS(count_slots);\n"
      "VASK_DATA_NAMES(count_slots, 2, lbl_80700100);\n"
      "VASK_DATA_NAMES(count_slots, 3, nothing_declared);\n");
  const std::vector<uint8_t> first = fsys_test::room_module(0x80700100);
  const std::vector<uint8_t> inside = fsys_test::room_module(0x80700108);
  const std::vector<uint8_t> beyond = fsys_test::room_module(0x80700208 + 0x10000);
  const gamedata::Result r = gamedata::generate(d, dol.data(), dol.size(),
                                                {{"a.rel", first.data(), first.size()},
                                                 {"b.rel", inside.data(), inside.size()},
                                                 {"c.rel", beyond.data(), beyond.size()}});
  EXPECT_EQ(r.zero, 2u);
  EXPECT_EQ(r.resolver_rows, 2u) << r.report;
  EXPECT_THAT(r.source, HasSubstr("{0x80700100u, vask_data_lbl_80700100 + 0},"));
  EXPECT_THAT(r.source, HasSubstr("{0x80700108u, vask_data_lbl_80700100 + 8},"));
  EXPECT_THAT(r.source, HasSubstr("{(uint64_t)(uintptr_t)(vask_data_count_slots + 8), "
                                  "(uint64_t)(uintptr_t)(vask_data_lbl_80700100 + 0), 0},"));
  for (const char* line : {
           "lbl_80600010 at 0x80600010 is declared zero-initialised, but the main executable holds bytes there",
           "lbl_80800000 at 0x80800000 lies outside the zero-initialised range (0x80700000, 4096 bytes)",
           "the room module c.rel: its import of 0x80710208 resolves to nothing",
           "count_slots word 3 (objects.cpp:7): nothing_declared is no declared global",
       })
    EXPECT_THAT(r.report, HasSubstr(line));
  EXPECT_THAT(r.report, HasSubstr("zero-initialised globals: 2\n"));
}

// The output of a command, or empty when it cannot run.
std::string output_of(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buffer[65536];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  pclose(p);
  return out;
}

// How one instruction that names a global uses it: reads it, writes it, or takes its
// address (which may be written through).
enum class Use { Read, Write, Address };
Use use_of(const std::string& mnemonic, const std::string& operands, const std::string& relocation) {
  if (mnemonic.rfind("lea", 0) == 0) return Use::Address;
  // The operands, split at the commas outside parentheses.
  std::vector<std::string> parts;
  int depth = 0;
  std::string part;
  for (char c : operands.substr(0, operands.find('#'))) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ',' && depth == 0) {
      parts.push_back(part);
      part.clear();
    } else if (c != ' ') {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  // The memory operand the relocation fills: through the instruction pointer, or at an
  // absolute address (with an index) in the program below 4 GB.
  int memory = -1;
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool rip = parts[i].find("(%rip)") != std::string::npos;
    const bool absolute = parts[i].rfind("0x", 0) == 0 || parts[i].rfind("-0x", 0) == 0 || parts[i].rfind("(", 0) == 0;
    if ((relocation == "PC32" && rip) ||
        (relocation != "PC32" && absolute && parts[i].find('(') != std::string::npos) ||
        (relocation != "PC32" && absolute && parts[i].find('$') == std::string::npos &&
         parts[i].find('%') == std::string::npos))
      memory = int(i);
  }
  if (memory < 0) return Use::Address;  // an immediate: the global's address into a register
  static const char* const kReadOnly[] = {"cmp", "test", "ucomis", "comis", "bt", "push", "call", "jmp"};
  for (const char* r : kReadOnly)
    if (mnemonic.rfind(r, 0) == 0) return Use::Read;
  if (parts.size() == 1) {
    static const char* const kWritesOne[] = {"inc", "dec", "neg", "not", "set", "pop"};
    for (const char* w : kWritesOne)
      if (mnemonic.rfind(w, 0) == 0) return Use::Write;
    return Use::Read;
  }
  return size_t(memory) == parts.size() - 1 ? Use::Write : Use::Read;
}

// How often the code of the game's and the engine's archives reads, writes and takes the
// address of each of their zero-initialised C globals.
using Uses = std::array<int, 3>;
const std::map<std::string, Uses>& zeroed_global_uses() {
  static const std::map<std::string, Uses> uses = [] {
    const std::vector<std::string> archives = {VASK_GAME_ARCHIVE, VASK_KX_ARCHIVE};
    std::set<std::string> zeroed;
    for (const std::string& a : archives) {
      std::istringstream lines(output_of("nm --defined-only '" + a + "'"));
      for (std::string line; std::getline(lines, line);) {
        std::istringstream w(line);
        std::string address, type, name;
        if (w >> address >> type >> name && type == "B" && name.rfind("_Z", 0) != 0) zeroed.insert(name);
      }
    }
    std::map<std::string, Uses> out;
    static const std::regex relocation(R"(^\s*[0-9a-f]+:\s+R_X86_64_(\w+)\s+([A-Za-z_][\w.]*))");
    static const std::regex instruction(R"(^\s*[0-9a-f]+:\s+(\S+)\s*(.*)$)");
    for (const std::string& a : archives) {
      std::istringstream lines(output_of("objdump -dr --no-show-raw-insn '" + a + "'"));
      std::string mnemonic, operands;
      for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, relocation)) {
          if (zeroed.count(m[2].str()) != 0 && !mnemonic.empty())
            ++out[m[2].str()][int(use_of(mnemonic, operands, m[1].str()))];
        } else if (std::regex_search(line, m, instruction)) {
          mnemonic = m[1].str();
          operands = m[2].str();
        }
      }
    }
    return out;
  }();
  return uses;
}

// The zero-initialised globals the code reads but never writes nor takes the address of:
// nothing of the program can give them their content, so only the disc can. By name, with
// the use counts that show it.
std::map<std::string, std::string> read_only_globals() {
  std::map<std::string, std::string> out;
  for (const auto& [name, n] : zeroed_global_uses())
    if (n[int(Use::Read)] > 0 && n[int(Use::Write)] == 0 && n[int(Use::Address)] == 0)
      out[name] = std::to_string(n[int(Use::Read)]) + " reads";
  return out;
}

// The zero-initialised globals whose address the code takes (a table read through a
// pointer, or handed to a function) and that no instruction writes by name: either the disc
// gives their content, or the program fills them through that address. By name, with the
// use counts.
std::map<std::string, std::string> addressed_unwritten_globals() {
  std::map<std::string, std::string> out;
  for (const auto& [name, n] : zeroed_global_uses())
    if (n[int(Use::Address)] > 0 && n[int(Use::Write)] == 0)
      out[name] =
          std::to_string(n[int(Use::Read)]) + " reads, " + std::to_string(n[int(Use::Address)]) + " address takes";
  return out;
}

// The globals of `globals` that no declaration names: neither placed on the disc, nor a
// holder, count, word table or zero-initialised global of the console, nor read at zero
// with its reason.
std::string undeclared(const gamedata::Declarations& d, const std::map<std::string, std::string>& globals) {
  std::set<std::string> declared;
  for (const gamedata::Object& o : d.objects) declared.insert(o.name);
  for (const gamedata::Naming& n : d.namings) declared.insert(n.table);
  std::string out;
  for (const auto& [name, uses] : globals)
    if (declared.count(name) == 0) out += "  " + name + " (" + uses + ")\n";
  return out;
}

// Every global the game's code reads that nothing of the program writes is declared: placed
// from the player's disc, published by a room module at its console address, or read at
// zero with the reason no declaration places it (which the build's report names). The
// globals come from the game's own compiled code, so a new table of that kind fails here
// until its source says where the disc holds it.
TEST(GameDataRules, EveryGlobalTheCodeOnlyReadsIsDeclared) {
  std::vector<std::string> errors;
  const gamedata::Declarations d = gamedataclosure::real_declarations(VASK_SOURCE_DIR, "", errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  const std::map<std::string, std::string> read_only = read_only_globals();
  ASSERT_GT(read_only.size(), 100u) << "the archives' code was not read";
  // Tables the fill places, one the code places, and their counts, among them.
  for (const char* name : {"JitabataTbl", "_menu_data_number", "pcWheelStartAngle", "vexlorn_nakigoe_data_number"})
    EXPECT_EQ(read_only.count(name), 1u) << name;
  const std::string missing = undeclared(d, read_only);
  EXPECT_EQ(missing, "") << "read by the code, written by nothing, declared nowhere:\n" << missing;

  // Without its declaration the wheel's start angle is named.
  gamedata::Declarations without = d;
  without.objects.erase(std::remove_if(without.objects.begin(), without.objects.end(),
                                       [](const gamedata::Object& o) { return o.name == "pcWheelStartAngle"; }),
                        without.objects.end());
  EXPECT_EQ(undeclared(without, read_only), "  pcWheelStartAngle (" + read_only.at("pcWheelStartAngle") + ")\n");

  // So is every table whose address the code takes and that no instruction writes by name:
  // placed from the disc, read at zero with the reason, or built by the program through that
  // address (a work buffer, its own state, a table it makes), with the function that writes
  // it. A table only read through a pointer is otherwise zero on every disc and nothing says so.
  const std::map<std::string, std::string> addressed = addressed_unwritten_globals();
  ASSERT_GT(addressed.size(), 50u) << "the archives' code was not read";
  // A table read through a pointer, one handed to a function, and a work buffer, among them.
  for (const char* name : {"pcBoxRoster", "statusRibbonTable", "fsysLZSSWindow"})
    EXPECT_EQ(addressed.count(name), 1u) << name;
  const std::string unnamed = undeclared(d, addressed);
  EXPECT_EQ(unnamed, "") << "its address taken by the code, written by no instruction, declared nowhere:\n" << unnamed;
  for (const gamedata::Object& o : d.objects)
    if (o.kind == gamedata::Kind::Built && addressed.count(o.name) != 0)
      EXPECT_NE(o.reason, "") << o.name << " is built by the program, but no reason says which function builds it";
  // Without its declaration the box roster is named.
  without = d;
  without.objects.erase(std::remove_if(without.objects.begin(), without.objects.end(),
                                       [](const gamedata::Object& o) { return o.name == "pcBoxRoster"; }),
                        without.objects.end());
  EXPECT_EQ(undeclared(without, addressed), "  pcBoxRoster (" + addressed.at("pcBoxRoster") + ")\n");
}

}  // namespace

namespace keyed_rows {

// A disc holds every room its declarations bind by number: the closure's writer gives a
// key its rows would not hold (below the rooms it numbers from 921, or not among a
// test's own rows) a row of its own behind them, whose handler the generator binds.
TEST(GameDataClosureWriter, EveryKeyABindingNamesHasItsRowOnTheDisc) {
  gamedata::Declarations d = declare(
      "VASK_DATA_PLAIN(lbl_80300000, 0x80300000, 16);\n"
      "VASK_DATA_PLAIN_COUNTED(rooms, 0, 16, 0, 64);\n"
      "VASK_DATA_SLOTS(rooms, 16, 16, \"4:fn\");\n"
      "VASK_DATA_AT_CALL(rooms, fn_80010000, 3, 4);\n"
      "VASK_DATA_BIND_KEYED(rooms, 16, 4, 12, \"921\", first_room);\n"
      "VASK_DATA_BIND_KEYED(rooms, 16, 4, 12, \"800 930\", other_room);\n");
  gamedata::parse_functions("fn_80010000\nfirst_room\nother_room\n", d);
  gamedata::parse_header("void fn_80010000(void);\nvoid first_room(void);\nvoid other_room(void);\n", "rooms.h", d);
  const gamedataclosure::Closure unfilled = gamedataclosure::make(d);
  EXPECT_EQ(unfilled.rows.at("rooms"), 11u);  // 921 to 930, then 800
  const gamedata::Result r = gamedata::generate(d, unfilled.dol.data(), unfilled.dol.size());
  EXPECT_TRUE(r.stops.empty()) << r.report;
  EXPECT_THAT(r.source, HasSubstr("(uint64_t)(uintptr_t)&first_room"));
  EXPECT_THAT(r.source, HasSubstr("(uint64_t)(uintptr_t)&other_room"));

  // A test's own rows: room 921 with its handler where the writer puts it, and room 5;
  // 800 and 930 follow them.
  gamedataclosure::Fill fill;
  fill.rows = 2;
  fill.bytes.assign(32, 0);
  fsys_test::put32(fill.bytes, 4, unfilled.named.at("first_room"));
  fsys_test::put32(fill.bytes, 12, 921);
  fsys_test::put32(fill.bytes, 16 + 12, 5);
  const gamedataclosure::Closure filled = gamedataclosure::make(d, {{"rooms", fill}});
  EXPECT_EQ(filled.rows.at("rooms"), 4u);
  const gamedata::Result f = gamedata::generate(d, filled.dol.data(), filled.dol.size());
  EXPECT_TRUE(f.stops.empty()) << f.report;
  EXPECT_THAT(f.report, HasSubstr("  rooms at 0x")) << f.report;
  EXPECT_THAT(f.report, HasSubstr(", 64 bytes, 4 records: r3 at the call of fn_80010000")) << f.report;
  EXPECT_THAT(f.source, HasSubstr("(uint64_t)(uintptr_t)&other_room"));
}

}  // namespace keyed_rows
