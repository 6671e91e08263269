// The locator over synthetic executables whose code is written as the console processor
// reads it: each kind of finding (a register at the one call of a function, an address a
// function forms with lis/addi, a lis/lwz load, loads from the small-data bases the start
// code sets) is found where the code says, and refused with its line when the code forms
// two candidates, none, an address in a code section, or one that overlaps a placed row;
// and a function's console address learned from the nth call of a function whose address
// is known, checked for a call that is not there, one that leaves the code, one name at
// two addresses and two names at one; one learned as the one caller of a known one; and
// one learned by counting calls from a caller's one call of a named function; and a
// zero-initialised global found where its reader loads it, refused where the executable
// holds bytes, outside the zero-initialised range, or where another global already is.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game_data_locate.h"
#include "game_data_rules.h"
#include "support/dol_writer.h"
#include "support/fsys_test_writer.h"
#include "support/game_data_fixture.h"
#include "support/ppc_code_writer.h"

namespace {

using ::testing::HasSubstr;

constexpr uint32_t kText = 0x80003100;
constexpr uint32_t kData = 0x80600000;
constexpr uint32_t kSmall = 0x80610000;  // the small-data section; r13 points 0x8000 into it
constexpr uint32_t kR13 = kSmall + 0x8000;
constexpr uint32_t kR2 = 0x80620000 + 0x8000;
constexpr uint32_t kCallee = 0x80003800;  // the function the call locator looks for (fn_80003800)

// A start code that sets both small-data bases, then the code of the case.
struct Program {
  ppc_test::Code code{kText};
  std::vector<uint8_t> data = std::vector<uint8_t>(0x400, 0x5A);
  std::vector<uint8_t> small = std::vector<uint8_t>(0x10000, 0);

  // `enter`: a function the start code calls (0: none).
  explicit Program(uint32_t enter = 0) {
    code.lis(13, uint16_t(kR13 >> 16));
    code.ori(13, 13, uint16_t(kR13 & 0xFFFF));
    code.lis(2, uint16_t(kR2 >> 16));
    code.ori(2, 2, uint16_t(kR2 & 0xFFFF));
    if (enter != 0) code.bl(enter);
    code.blr();
  }
  // The executable with the callee (a bare return) at its address.
  std::vector<uint8_t> dol() {
    ppc_test::Code all = code;
    all.align_to(kCallee);
    all.blr();
    dol_test::Executable e;
    e.entry = kText;
    e.text.push_back({kText, all.bytes()});
    e.data.push_back({kData, data});
    e.data.push_back({kSmall, small});
    e.bss = kSmall + 0x10000;
    e.bss_size = 0x1000;
    return dol_test::write(e);
  }
};

// A call locator of fn_80003800's registers, or a code locator of the function "reader".
gamedata::Locator call(uint32_t address_register, uint32_t count_register) {
  gamedata::Locator l;
  l.function = "fn_80003800";
  l.address_register = address_register;
  l.count_register = count_register;
  return l;
}
gamedata::Locator in_code(bool load, uint32_t nth) {
  gamedata::Locator l;
  l.how = gamedata::Locator::How::Code;
  l.function = "reader";
  l.load = load;
  l.nth = nth;
  return l;
}

TEST(GameDataLocate, TheStartCodeSetsTheSmallDataBases) {
  Program p;
  const std::vector<uint8_t> dol = p.dol();
  const gamedata::Code code(dol.data(), dol.size());
  EXPECT_EQ(code.r13(), kR13);
  EXPECT_EQ(code.r2(), kR2);
  EXPECT_TRUE(code.in_text(kCallee));
  EXPECT_TRUE(code.in_data(kData, 0x400));
  EXPECT_FALSE(code.in_data(kData + 0x3FE, 4));
}

// The table and its count at the one call, however the code puts them there: the two
// halves of an address, a word loaded through r13 (a pointer global, then a count global
// that the pointer's neighbour holds), a copy between registers.
TEST(GameDataLocate, ARegisterAtTheOneCallOfAFunction) {
  struct Case {
    const char* name;
    void (*write)(ppc_test::Code&);
    uint32_t address, count;
  } cases[] = {
      {"lis/addi and li",
       [](ppc_test::Code& c) {
         c.prologue();
         c.load_address(3, kData + 0x1F0);
         c.li(4, 12);
         c.bl(kCallee);
         c.epilogue();
       },
       kData + 0x1F0, 12},
      {"small-data words",
       [](ppc_test::Code& c) {
         c.prologue();
         c.lwz(3, -0x8000 + 0x10, 13);
         c.lwz(4, -0x8000 + 0x14, 13);
         c.lwz(4, 0, 4);
         c.bl(kCallee);
         c.epilogue();
       },
       kData + 0x80, 7},
      {"a copy, and a call before that leaves r31 alone",
       [](ppc_test::Code& c) {
         c.prologue();
         c.lis(31, uint16_t((kData + 0x200) >> 16));
         c.ori(31, 31, uint16_t((kData + 0x200) & 0xFFFF));
         c.bl(kText + 0x10);  // any call: it may change r3 to r12, not r31
         c.mr(3, 31);
         c.li(4, 3);
         c.bl(kCallee);
         c.epilogue();
       },
       kData + 0x200, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Program p;
    dol_test::put32(p.small, 0x10, kData + 0x80);  // the pointer global
    dol_test::put32(p.small, 0x14, kSmall + 0x20);  // the count's address
    dol_test::put32(p.small, 0x20, 7);
    k.write(p.code);
    const std::vector<uint8_t> dol = p.dol();
    const gamedata::Code code(dol.data(), dol.size());
    gamedata::Found f;
    std::string why;
    ASSERT_TRUE(gamedata::locate(code, call(3, 4), kCallee, f, why)) << why;
    EXPECT_EQ(f.address, k.address);
    EXPECT_TRUE(f.has_count);
    EXPECT_EQ(f.count, k.count);
    EXPECT_THAT(f.how, HasSubstr("r3 at the call of fn_80003800 at 0x8000"));
  }
}

TEST(GameDataLocate, ACallThatSaysTooLittleOrTooMuchIsRefusedWithItsLine) {
  struct Case {
    const char* name;
    void (*write)(ppc_test::Code&);
    const char* why;
  } cases[] = {
      {"no call", [](ppc_test::Code& c) { c.blr(); }, "the code never calls fn_80003800 (0x80003800)"},
      {"two calls, two tables",
       [](ppc_test::Code& c) {
         c.load_address(3, kData + 0x100);
         c.li(4, 1);
         c.bl(kCallee);
         c.load_address(3, kData + 0x180);
         c.li(4, 1);
         c.bl(kCallee);
         c.blr();
       },
       "two candidates: the calls of fn_80003800 hand over 0x80600100 and 0x80600180"},
      {"r3 lost to an earlier call",
       [](ppc_test::Code& c) {
         c.load_address(3, kData + 0x100);
         c.bl(kText + 0x10);
         c.li(4, 1);
         c.bl(kCallee);
         c.blr();
       },
       "the code does not say what address it hands over in r3 at the call of fn_80003800"},
      {"a branch lands between the address and the call",
       [](ppc_test::Code& c) {
         const uint32_t join = c.here() + 12;
         c.beq(join);
         c.load_address(3, kData + 0x100);
         c.li(4, 1);  // the branch lands here: r3 may be anything
         c.bl(kCallee);
         c.blr();
       },
       "the code does not say what address it hands over in r3"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Program p;
    k.write(p.code);
    const std::vector<uint8_t> dol = p.dol();
    const gamedata::Code code(dol.data(), dol.size());
    gamedata::Found f;
    std::string why;
    EXPECT_FALSE(gamedata::locate(code, call(3, 4), kCallee, f, why));
    EXPECT_THAT(why, HasSubstr(k.why));
  }
  Program p;
  const std::vector<uint8_t> dol = p.dol();
  const gamedata::Code code(dol.data(), dol.size());
  gamedata::Found f;
  std::string why;
  EXPECT_FALSE(gamedata::locate(code, call(3, 4), 0, f, why));
  EXPECT_THAT(why, HasSubstr("the console address of fn_80003800 is not known"));
  EXPECT_FALSE(gamedata::locate(code, call(3, 4), kData, f, why));
  EXPECT_THAT(why, HasSubstr("lies in no code section"));
}

// An accessor's table: the address it forms (lis/addi, addi from r2) or the word it loads
// (lis/lwz, a load through r13), the only one or the nth; two, or none, are refused.
TEST(GameDataLocate, TheDataAddressAFunctionForms) {
  constexpr uint32_t kReader = kText + 0x100;
  struct Case {
    const char* name;
    void (*write)(ppc_test::Code&);
    bool load;
    uint32_t nth;
    uint32_t address;  // 0: refused
    const char* how_or_why;
  } cases[] = {
      {"lis/addi, then a load through it",
       [](ppc_test::Code& c) {
         c.load_address(4, kData + 0x40);
         c.lhz(3, 6, 4);
         c.blr();
       },
       false, 0, kData + 0x40, "lis/addi at 0x80003204 in reader"},
      {"lis/lwz",
       [](ppc_test::Code& c) {
         c.lis(5, uint16_t((kData + 0x8010 + 0x8000) >> 16));
         c.lwz(3, int16_t((kData + 0x8010) & 0xFFFF), 5);
         c.blr();
       },
       true, 0, kData + 0x8010, "lis/load at 0x80003204"},
      {"an icon's angle: a float loaded through lis, then handed on by a call",
       [](ppc_test::Code& c) {
         c.prologue();
         c.mr(3, 4);
         c.lis(5, uint16_t((kData + 0x20 + 0x8000) >> 16));
         c.lfs(1, int16_t((kData + 0x20) & 0xFFFF), 5);
         c.li(4, 0);
         c.bl(kCallee);
         c.epilogue();
       },
       true, 0, kData + 0x20, "lis/load at 0x80003214"},
      {"a float stored through r13 reads as a store",
       [](ppc_test::Code& c) {
         c.stfs(1, -0x7FF0, 13);
         c.blr();
       },
       true, 0, kR13 - 0x7FF0, "store -32752(r13) at 0x80003200"},
      {"a float loaded through an address formed whole is no load the locator takes",
       [](ppc_test::Code& c) {
         c.load_address(5, kData + 0x20);
         c.lfs(1, 0, 5);
         c.blr();
       },
       true, 0, 0, "no data address loaded or stored in reader at 0x80003200"},
      {"a count through r13 beside a table through r2",
       [](ppc_test::Code& c) {
         c.lwz(0, -0x7FF0, 13);
         c.addi(4, 2, -0x7F00);
         c.cmplwi(3, 0);
         c.blr();
       },
       true, 0, kR13 - 0x7FF0, "load -32752(r13) at 0x80003200"},
      {"the second address formed",
       [](ppc_test::Code& c) {
         c.load_address(4, kData + 0x40);
         c.addi(5, 2, -0x7F00);
         c.blr();
       },
       false, 2, kR2 - 0x7F00, "addi from a small-data base at 0x80003208"},
      {"two addresses formed, neither chosen",
       [](ppc_test::Code& c) {
         c.load_address(4, kData + 0x40);
         c.load_address(5, kData + 0x80);
         c.blr();
       },
       false, 0, 0, "two candidates: reader has 0x80600040 and 0x80600080 as a data address formed"},
      {"none",
       [](ppc_test::Code& c) {
         c.li(3, 1);
         c.blr();
       },
       false, 0, 0, "no data address formed in reader at 0x80003200"},
      {"the code after the function's return is another's",
       [](ppc_test::Code& c) {
         c.li(3, 1);
         c.blr();
         c.load_address(4, kData + 0x40);
         c.blr();
       },
       false, 0, 0, "no data address formed in reader"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Program p;
    p.code.align_to(kReader);
    k.write(p.code);
    const std::vector<uint8_t> dol = p.dol();
    const gamedata::Code code(dol.data(), dol.size());
    gamedata::Found f;
    std::string why;
    const bool found = gamedata::locate(code, in_code(k.load, k.nth), kReader, f, why);
    EXPECT_EQ(found, k.address != 0) << why;
    if (found) {
      EXPECT_EQ(f.address, k.address);
      EXPECT_THAT(f.how, HasSubstr(k.how_or_why));
    } else {
      EXPECT_THAT(why, HasSubstr(k.how_or_why));
    }
  }
}

// Through the generator: a located object gets its row where the code says, with its
// count from the call, and its report line; one the code puts in a code section, on a
// row already placed, or that nothing finds is refused, naming the function that reads it.
TEST(GameDataLocate, TheGeneratorPlacesWhatTheCodeSaysAndChecksIt) {
  auto generate = [](uint32_t table, uint32_t count) {
    Program p;
    p.code.prologue();
    p.code.load_address(3, table);
    p.code.li(4, int16_t(count));
    p.code.bl(kCallee);
    p.code.epilogue();
    const std::vector<uint8_t> dol = p.dol();
    gamedata::Declarations d;
    std::vector<std::string> errors;
    gamedata::parse_declarations(
        "VASK_DATA_PLAIN(lbl_80600000, 0x80600000, 16);\n"
        "VASK_DATA_PLAIN_COUNTED(rooms, 0, 16, 0, 8);\n"
        "VASK_DATA_AT_CALL(rooms, fn_80003800, 3, 4);\n"
        "VASK_DATA_HOLDER(room_entries, rooms);\n"
        "VASK_DATA_COUNT(room_count, rooms);\n",
        "rooms.cpp", d, errors);
    EXPECT_TRUE(errors.empty());
    gamedata::parse_functions("fn_80003800\n", d);
    return gamedata::generate(d, dol.data(), dol.size());
  };
  const gamedata::Result r = generate(kData + 0x40, 5);
  EXPECT_TRUE(r.ok) << r.report;
  EXPECT_EQ(r.rows, 2u);
  EXPECT_EQ(r.located, 1u);
  EXPECT_TRUE(r.startup_unplaced.empty());
  EXPECT_THAT(r.report,
              HasSubstr("found in the disc's code:\n  rooms at 0x80600040, 80 bytes, 5 records: r3 at the call "
                        "of fn_80003800 at 0x800031"));
  EXPECT_THAT(r.source, HasSubstr("vask_data_rooms, 0x80600040u, 80,"));
  EXPECT_THAT(r.source, HasSubstr("(uint64_t)(uintptr_t)(vask_data_room_count + 0), 5u, 0}"));

  struct Refused {
    uint32_t table, count;
    const char* line;
  } refused[] = {
      {kText + 0x40, 2, "rooms: the code's 0x80003140 lies in a code section (fn_80003800 reads it; rooms.cpp:3)"},
      {kData + 0x8, 2, "rooms: the code's 0x80600008 (32 bytes) overlaps lbl_80600000 (0x80600000, 16 bytes)"},
      {kData + 0x3F0, 2, "rooms: no data at 0x806003F0 (+0x20) in the main executable (fn_80003800 reads it"},
      {kData + 0x40, 9, "rooms: 9 records on the disc, room for 8 in the native object"},
  };
  for (const Refused& k : refused) {
    SCOPED_TRACE(k.line);
    const gamedata::Result bad = generate(k.table, k.count);
    EXPECT_FALSE(bad.ok && bad.left_at_zero.empty()) << bad.report;
    EXPECT_THAT(bad.report, HasSubstr(k.line));
    // The holders of a table start-up needs are what stops the build.
    ASSERT_EQ(bad.startup_unplaced.size(), 2u);
    EXPECT_THAT(bad.startup_unplaced[0], HasSubstr("room_entries: holds rooms, which the build could not place"));
  }
}

// Every kind at once over the fixture's executable, one of them through a named function
// whose console address only its bound slot gives, and one through the function that the
// bound one calls.
// The fixture's declarations with the functions they name, and `header` declaring some.
gamedata::Declarations fixture_declarations(const std::string& header) {
  gamedata::Declarations d;
  std::vector<std::string> errors;
  gamedata::parse_declarations(std::string("VASK_DATA_PLAIN(lbl_80600000, 0x80600000, 16);\n"
                                           "VASK_DATA_PLAIN(lbl_80600140, 0x80600140, 24);\n"
                                           "VASK_DATA_SLOTS(lbl_80600140, 8, 8, \"0:fn\");\n"
                                           "VASK_DATA_BIND(lbl_80600140, 8, 0, \"1-2\", named_one);\n") +
                                   gamedatafixture::kLocatedDeclarations,
                               "fixture.cpp", d, errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  gamedata::parse_functions(
      "fn_80003800\nfn_80003900\nfn_80003E00\nfn_80004000\nnamed_one\nlearned_one\nformer_one\ntask_one\n", d);
  gamedata::parse_header(header, "f.h", d);
  return d;
}

TEST(GameDataLocate, TheFixturesCodePlacesItsTablesAndLearnsTheBoundNative) {
  const gamedata::Declarations d =
      fixture_declarations("void fn_80003800(void);\nvoid fn_80003900(void);\nvoid named_one(void);\n");
  const std::vector<uint8_t> dol = gamedatafixture::main_executable_with_code();
  const gamedata::Result r = gamedata::generate(d, dol.data(), dol.size());
  EXPECT_TRUE(r.ok) << r.report;
  EXPECT_EQ(r.located, 6u);
  EXPECT_EQ(r.learned, 3u);
  EXPECT_EQ(r.zero, 1u);
  for (const char* line :
       {"  located_table at 0x80600228, 16 bytes, 2 records: r3 at the call of fn_80003800",
        "  located_words at 0x80600240, 8 bytes: lis/addi at 0x80003904 in fn_80003900\n",
        "  located_word at 0x80600250, 4 bytes: load -32176(r13) at 0x80003180 in named_one (at "
        "0x80003180, the console address a slot bound to it holds)\n",
        "  learned_one at 0x80003B00: named_one's call 1 at 0x80003184\n",
        "  located_counted at 0x80600260, 12 bytes, 3 records: lis/addi at 0x80003B08 in learned_one, "
        "its count the word at 0x80600270 (at 0x80003B00, learned from named_one's call 1 at "
        "0x80003184)\n",
        "  former_one at 0x80003D00: the caller of fn_80003E00 (the one call of it, at 0x80003D0C)\n",
        "  task_one at 0x80003F00: former_one's function address 1 (lis/addi at 0x80003D14)\n",
        "  located_task_words at 0x80600280, 8 bytes: lis/addi at 0x80003F04 in task_one (at "
        "0x80003F00, learned from former_one's function address 1 (lis/addi at 0x80003D14))\n",
        "  located_pointed at 0x806002A0, 8 bytes, 2 records: the word at 0x80600290 (load -32112(r13) "
        "at 0x80004000 in fn_80004000) points to it, its count the word at 0x80600294\n"})
    EXPECT_THAT(r.report, HasSubstr(line));
  // The located table's data slot is relocated, its holder published.
  EXPECT_THAT(r.source, HasSubstr("{(uint64_t)(uintptr_t)(vask_data_located_table + 0), "
                                  "(uint64_t)(uintptr_t)(vask_data_lbl_80600000 + 0), 1},"));
  EXPECT_THAT(r.source, HasSubstr("{(uint64_t)(uintptr_t)(vask_data_located_holder + 0), "
                                  "(uint64_t)(uintptr_t)(vask_data_located_table + 0), 0},"));
}

// A room module imports functions whose console addresses only the code gives, as it
// imports bound ones: the resolver takes the learned function's and the registered task's
// addresses to those functions, and code no function has to the missing-function stand-in.
TEST(GameDataLocate, RoomModulesImportLearnedFunctionsAndCodeTheProgramLacks) {
  const gamedata::Declarations d = fixture_declarations(
      "void fn_80003800(void);\nvoid fn_80003900(void);\nvoid named_one(void);\nvoid learned_one(void);\n"
      "void task_one(void);\n");
  const std::vector<uint8_t> dol = gamedatafixture::main_executable_with_code();
  const std::vector<uint8_t> learned = fsys_test::room_module(gamedatafixture::kLearned);
  const std::vector<uint8_t> task = fsys_test::room_module(gamedatafixture::kTask);
  const std::vector<uint8_t> lacking = fsys_test::room_module(gamedatafixture::kCode + 0x600);
  const gamedata::Result r = gamedata::generate(d, dol.data(), dol.size(),
                                                {{"learned.rel", learned.data(), learned.size()},
                                                 {"task.rel", task.data(), task.size()},
                                                 {"lacking.rel", lacking.data(), lacking.size()}});
  EXPECT_TRUE(r.ok) << r.report;
  EXPECT_TRUE(r.stops.empty()) << r.report;
  EXPECT_EQ(r.resolver_rows, 3u);
  EXPECT_THAT(r.source, HasSubstr("{0x80003B00u, (const void*)&learned_one},"));
  EXPECT_THAT(r.source, HasSubstr("{0x80003F00u, (const void*)&task_one},"));
  EXPECT_THAT(r.source, HasSubstr("{0x80003700u, (const void*)&vask_missing_80003700},"));
  EXPECT_THAT(r.missing, ::testing::ElementsAre("the room module lacking.rel import: 0x80003700"));
}

// A chain of calls from a function at a known address (fn_80003A00) to the reader of a
// counted table: the known function's second call enters "middle", whose first call enters
// "reader", which loads the table's count word through r13 and forms its address.
struct Chain {
  static constexpr uint32_t kKnown = 0x80003A00, kFiller = 0x80003B00, kMiddle = 0x80003C00, kReader = 0x80003D00;
  static constexpr uint32_t kTable = kData + 0x40, kCount = kSmall + 0x10;
  // Where the known function's first call goes (a bare return, or somewhere else).
  uint32_t first_call = kFiller;
  // The reader calls the bare return too, after it forms the table's address.
  bool reader_calls_filler = false;

  std::vector<uint8_t> dol() const {
    Program p;
    p.code.align_to(kKnown);
    p.code.prologue();
    p.code.bl(first_call);
    p.code.bl(kMiddle);
    p.code.epilogue();
    p.code.align_to(kFiller);
    p.code.blr();
    p.code.align_to(kMiddle);
    p.code.prologue();
    p.code.bl(kReader);
    p.code.epilogue();
    p.code.align_to(kReader);
    p.code.lwz(4, int16_t(int32_t(kCount) - int32_t(kR13)), 13);
    p.code.load_address(3, kTable);
    if (reader_calls_filler) p.code.bl(kFiller);
    p.code.blr();
    dol_test::put32(p.small, kCount - kSmall, 3);
    return p.dol();
  }
};

// The generator's result over a synthetic executable and the declaration lines of one file,
// with the program's function names.
gamedata::Result generate_lines(const std::vector<uint8_t>& dol, const std::string& lines, const char* file,
                                const char* functions) {
  gamedata::Declarations d;
  std::vector<std::string> errors;
  gamedata::parse_declarations(lines, file, d, errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  gamedata::parse_functions(functions, d);
  return gamedata::generate(d, dol.data(), dol.size());
}

gamedata::Result generate_chain(const Chain& chain, const std::string& calls, const char* count_nth = "1") {
  return generate_lines(chain.dol(),
                        calls +
                            "VASK_DATA_PLAIN(lbl_80600000, 0x80600000, 16);\n"
                            "VASK_DATA_PLAIN_COUNTED(table, 0, 16, 0, 8);\n"
                            "VASK_DATA_AT_CODE_COUNTED(table, reader, \"address\", 0, " +
                            count_nth +
                            ");\n"
                            "VASK_DATA_HOLDER(holder, table);\n"
                            "VASK_DATA_COUNT(count, table);\n",
                        "chain.cpp", "fn_80003A00\nfn_80003B00\nmiddle\nreader\nother\n");
}

TEST(GameDataLocate, AFunctionLearnedFromTheCallsOfAKnownOneLeadsToItsTable) {
  // The lines in any order: the reader's waits until its caller is learned.
  const gamedata::Result r = generate_chain(Chain{},
                                            "VASK_DATA_CALLED(reader, middle, 1);\n"
                                            "VASK_DATA_CALLED(middle, fn_80003A00, 2);\n");
  EXPECT_TRUE(r.ok) << r.report;
  EXPECT_EQ(r.learned, 2u);
  EXPECT_EQ(r.located, 1u);
  for (const char* line :
       {"functions learned from the disc's code:\n  middle at 0x80003C00: fn_80003A00's call 2 at "
        "0x80003A10\n  reader at 0x80003D00: middle's call 1 at 0x80003C0C\n",
        "  table at 0x80600040, 48 bytes, 3 records: lis/addi at 0x80003D08 in reader, its count the "
        "word at 0x80610010 (at 0x80003D00, learned from middle's call 1 at 0x80003C0C)\n"})
    EXPECT_THAT(r.report, HasSubstr(line));
  EXPECT_THAT(r.source, HasSubstr("vask_data_table, 0x80600040u, 48,"));
  EXPECT_THAT(r.source, HasSubstr("(uint64_t)(uintptr_t)(vask_data_count + 0), 3u, 0}"));
}

TEST(GameDataLocate, ACallThatIsNotThereOrNamesTwiceIsRefusedWithItsLine) {
  Chain into_data;
  into_data.first_call = kData + 0x100;
  struct Case {
    const char* what;
    Chain chain;
    std::string calls;
    const char* count_nth;
    const char* line;
  } cases[] = {
      {"no third call", Chain{}, "VASK_DATA_CALLED(middle, fn_80003A00, 3);\n", "1",
       "middle (chain.cpp:1): not learned from the calls of fn_80003A00 at 0x80003A00: the function at 0x80003A00 "
       "makes 2 calls up to 0x80003A24, not 3"},
      {"a call into data", into_data, "VASK_DATA_CALLED(middle, fn_80003A00, 1);\n", "1",
       "its call at 0x80003A0C goes to 0x80600100, which lies in no code section"},
      {"one name, two addresses", Chain{},
       "VASK_DATA_CALLED(middle, fn_80003A00, 2);\nVASK_DATA_CALLED(middle, fn_80003A00, 1);\n", "1",
       "middle (chain.cpp:2): fn_80003A00's call 1 at 0x80003A0C goes to 0x80003B00, but middle is at 0x80003C00"},
      {"two names, one address", Chain{},
       "VASK_DATA_CALLED(middle, fn_80003A00, 2);\nVASK_DATA_CALLED(other, fn_80003A00, 2);\n", "1",
       "other (chain.cpp:2): fn_80003A00's call 2 at 0x80003A10 goes to 0x80003C00, which is middle's"},
      {"a function of the program by its address", Chain{}, "VASK_DATA_CALLED(other, fn_80003A00, 1);\n", "1",
       "goes to 0x80003B00, which is fn_80003B00's"},
      {"a caller nothing places", Chain{}, "VASK_DATA_CALLED(reader, nobody, 1);\n", "1",
       "reader (chain.cpp:1): not learned: the console address of nobody is not known"},
      {"no second load for the count", Chain{},
       "VASK_DATA_CALLED(middle, fn_80003A00, 2);\nVASK_DATA_CALLED(reader, middle, 1);\n", "2",
       "reader loads from 1 data addresses, where the declaration takes its count from the 2th"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const gamedata::Result bad = generate_chain(k.chain, k.calls, k.count_nth);
    EXPECT_FALSE(bad.ok && bad.left_at_zero.empty()) << bad.report;
    EXPECT_THAT(bad.report, HasSubstr(k.line));
  }
}

// A reader no call of a known function names, learned as the one caller of a known one:
// found where that call lies, and refused when the known function has two callers, none,
// or one whose start no call enters. (A caller that calls it twice is the one caller.)
TEST(GameDataLocate, TheOneCallerOfAKnownFunctionLeadsToItsTable) {
  Chain reader_only;
  reader_only.first_call = Chain::kMiddle;
  reader_only.reader_calls_filler = true;
  const gamedata::Result r = generate_chain(reader_only, "VASK_DATA_CALLER(reader, fn_80003B00);\n");
  EXPECT_TRUE(r.ok) << r.report;
  EXPECT_EQ(r.learned, 1u);
  EXPECT_EQ(r.located, 1u);
  EXPECT_THAT(r.report,
              HasSubstr("  reader at 0x80003D00: the caller of fn_80003B00 (the one call of it, at 0x80003D0C)\n"));
  EXPECT_THAT(r.source, HasSubstr("vask_data_table, 0x80600040u, 48,"));

  Chain both;
  both.reader_calls_filler = true;
  Chain nobody;
  nobody.first_call = Chain::kMiddle;
  struct Case {
    const char* what;
    Chain chain;
    const char* line;
  } cases[] = {
      {"two callers", both,
       "reader (chain.cpp:1): not learned as the caller of fn_80003B00 at 0x80003B00: the code calls the function at "
       "0x80003B00 2 times (at 0x80003A0C and 0x80003D0C), from more than one function"},
      {"no caller", nobody, "the code never calls the function at 0x80003B00"},
      {"a caller no call enters", Chain{}, "no function a call enters holds its call at 0x80003A0C"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const gamedata::Result bad = generate_chain(k.chain, "VASK_DATA_CALLER(reader, fn_80003B00);\n");
    EXPECT_FALSE(bad.ok && bad.left_at_zero.empty()) << bad.report;
    EXPECT_THAT(bad.report, HasSubstr(k.line));
  }
}

// A caller at a known address that makes some calls of a helper, then its one call of a
// named function (the anchor), then calls the reader two calls later: the reader's address
// is learned by counting from the anchor, whatever the calls before it.
struct Anchored {
  static constexpr uint32_t kCaller = 0x80003A00, kHelper = 0x80003B00, kAnchor = 0x80003C00, kOther = 0x80003D00;
  static constexpr uint32_t kReader = 0x80003E00, kTable = kData + 0x40;
  int before = 1;  // helper calls before the anchor
  int anchors = 1;  // calls of the anchor
  uint32_t second = kReader;  // where the second call after the anchor goes

  std::vector<uint8_t> dol() const {
    Program p(kCaller);
    p.code.align_to(kCaller);
    p.code.prologue();
    for (int n = 0; n < before; ++n) p.code.bl(kHelper);
    for (int n = 0; n < anchors; ++n) p.code.bl(kAnchor);
    p.code.bl(kOther);
    p.code.bl(second);
    p.code.epilogue();
    for (const uint32_t f : {kHelper, kAnchor, kOther}) {
      p.code.align_to(f);
      p.code.blr();
    }
    p.code.align_to(kReader);
    p.code.load_address(3, kTable);
    p.code.blr();
    return p.dol();
  }
};

gamedata::Result generate_anchored(const Anchored& a, const char* line) {
  return generate_lines(a.dol(),
                        std::string(line) +
                            "VASK_DATA_SWAPPED(table, 0, 8, 4);\n"
                            "VASK_DATA_AT_CODE(table, reader, \"address\", 0);\n",
                        "anchored.cpp", "fn_80003A00\nfn_80003C00\nreader\n");
}

TEST(GameDataLocate, ACallCountedFromTheOneCallOfANamedFunctionLeadsToItsTable) {
  constexpr const char* kLine = "VASK_DATA_CALLED_AFTER(reader, fn_80003A00, fn_80003C00, 2);\n";
  // One call of the helper before the anchor, or three: the same reader.
  for (const int before : {1, 3}) {
    SCOPED_TRACE(before);
    Anchored a;
    a.before = before;
    const gamedata::Result r = generate_anchored(a, kLine);
    EXPECT_TRUE(r.ok) << r.report;
    EXPECT_EQ(r.learned, 1u);
    EXPECT_EQ(r.located, 1u);
    const uint32_t anchor_call = Anchored::kCaller + 12 + 4 * uint32_t(before);
    char line[200];
    snprintf(line, sizeof line,
             "  reader at 0x80003E00: fn_80003A00's call 2 after its call of fn_80003C00 (0x80003C00) at 0x%08X, at "
             "0x%08X\n",
             anchor_call, anchor_call + 8);
    EXPECT_THAT(r.report, HasSubstr(line));
    EXPECT_THAT(r.source, HasSubstr("vask_data_table, 0x80600040u, 8,"));
  }

  Anchored twice, never, into_data;
  twice.anchors = 2;
  never.anchors = 0;
  into_data.second = kData + 0x100;
  struct Case {
    const char* what;
    Anchored code;
    const char* line;
    const char* refusal;
  } cases[] = {
      {"two calls of the anchor", twice, kLine,
       "reader (anchored.cpp:1): not learned from the calls of fn_80003A00 at 0x80003A00 after its call of "
       "fn_80003C00: two candidates: the function at 0x80003A00 calls 0x80003C00 at 0x80003A10 and 0x80003A14"},
      {"no call of the anchor", never, kLine, "the function at 0x80003A00 never calls 0x80003C00 up to 0x80003A"},
      {"too few calls after it", Anchored{}, "VASK_DATA_CALLED_AFTER(reader, fn_80003A00, fn_80003C00, 3);\n",
       "the function at 0x80003A00 makes 2 calls after its call of 0x80003C00 at 0x80003A10, not 3"},
      {"a call into data", into_data, kLine,
       "its call at 0x80003A18 goes to 0x80600100, which lies in no code section"},
      {"an anchor nothing places", Anchored{}, "VASK_DATA_CALLED_AFTER(reader, fn_80003A00, nobody, 2);\n",
       "reader (anchored.cpp:1): not learned: the console address of nobody is not known"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const gamedata::Result bad = generate_anchored(k.code, k.line);
    EXPECT_FALSE(bad.ok && bad.left_at_zero.empty()) << bad.report;
    EXPECT_THAT(bad.report, HasSubstr(k.refusal));
    EXPECT_THAT(bad.report, HasSubstr("table"));  // its table is named unplaced with its reader
  }
}

}  // namespace

// Functions the code only hands on: a start-up function at a known address registers two
// tasks (their addresses formed into the argument register before each registering call),
// the second of which forms its table's address; and a function whose address nothing but
// its one call of a known function gives.
struct Tasks {
  static constexpr uint32_t kStart = 0x80003A00, kRegister = 0x80003B00, kTaskA = 0x80003C00, kTaskB = 0x80003D00;
  static constexpr uint32_t kOnce = 0x80003E00, kTable = kData + 0x40;
  // Where the start-up function's second registration points (task B, or into data).
  uint32_t second = kTaskB;
  // How often the code calls kOnce (the start-up function's first call is one of them).
  int once_calls = 1;

  std::vector<uint8_t> dol() const {
    Program p(kStart);  // the start code enters the start-up function by a call
    p.code.align_to(kStart);
    p.code.prologue();
    p.code.bl(kOnce);
    p.code.load_address(5, kTaskA);
    p.code.bl(kRegister);
    p.code.load_address(4, kData + 0x80);  // a data address between them is no task
    p.code.load_address(5, second);
    p.code.bl(kRegister);
    p.code.load_address(5, kTaskA);  // a task registered again keeps the count
    p.code.bl(kRegister);
    for (int n = 1; n < once_calls; ++n) p.code.bl(kOnce);
    p.code.epilogue();
    p.code.align_to(kRegister);
    p.code.blr();
    p.code.align_to(kTaskA);
    p.code.blr();
    p.code.align_to(kTaskB);
    p.code.load_address(3, kTable);
    p.code.blr();
    p.code.align_to(kOnce);
    p.code.blr();
    return p.dol();
  }
};

gamedata::Result generate_tasks(const Tasks& tasks, const std::string& lines) {
  return generate_lines(tasks.dol(),
                        lines +
                            "VASK_DATA_SWAPPED(table, 0, 8, 4);\n"
                            "VASK_DATA_AT_CODE(table, task_b, \"address\", 0);\n",
                        "tasks.cpp", "fn_80003E00\nfn_80003B00\nstart_up\ntask_a\ntask_b\nother\n");
}

// The one function that calls a known function twice is its caller all the same.
TEST(GameDataLocate, AFunctionThatMakesEveryCallOfAKnownOneIsItsCaller) {
  Tasks twice;
  twice.once_calls = 2;
  const gamedata::Result r = generate_tasks(twice,
                                            "VASK_DATA_FORMED(task_b, start_up, 2);\n"
                                            "VASK_DATA_CALLER(start_up, fn_80003E00);\n");
  EXPECT_TRUE(r.ok) << r.report;
  EXPECT_EQ(r.located, 1u);
  EXPECT_THAT(
      r.report,
      HasSubstr("  start_up at 0x80003A00: the caller of fn_80003E00 (its 2 calls, at 0x80003A0C and 0x80003A3C)\n"));
}

TEST(GameDataLocate, ATaskAFunctionOfKnownAddressRegistersLeadsToItsTable) {
  const gamedata::Result r = generate_tasks(Tasks{},
                                            "VASK_DATA_FORMED(task_b, start_up, 2);\n"
                                            "VASK_DATA_FORMED(task_a, start_up, 1);\n"
                                            "VASK_DATA_CALLER(start_up, fn_80003E00);\n");
  EXPECT_TRUE(r.ok) << r.report;
  EXPECT_EQ(r.learned, 3u);
  EXPECT_EQ(r.located, 1u);
  for (const char* line :
       {"  start_up at 0x80003A00: the caller of fn_80003E00 (the one call of it, at 0x80003A0C)\n",
        "  task_b at 0x80003D00: start_up's function address 2 (lis/addi at 0x80003A28)\n",
        "  task_a at 0x80003C00: start_up's function address 1 (lis/addi at 0x80003A14)\n",
        "  table at 0x80600040, 8 bytes: lis/addi at 0x80003D04 in task_b (at 0x80003D00, learned from start_up's "
        "function address 2 (lis/addi at 0x80003A28))\n"})
    EXPECT_THAT(r.report, HasSubstr(line));
}

TEST(GameDataLocate, ATaskOrCallerTheCodeDoesNotGiveIsRefusedWithItsLine) {
  Tasks into_data;
  into_data.second = kData + 0x100;
  const std::string caller = "VASK_DATA_CALLER(start_up, fn_80003E00);\n";
  struct Case {
    const char* what;
    Tasks tasks;
    std::string lines;
    const char* line;
  } cases[] = {
      {"no third task", Tasks{}, caller + "VASK_DATA_FORMED(task_b, start_up, 3);\n",
       "task_b (tasks.cpp:2): not learned from the function addresses start_up at 0x80003A00 forms: the function at "
       "0x80003A00 forms 2 function addresses, not 3"},
      {"a second registration into data", into_data, caller + "VASK_DATA_FORMED(task_b, start_up, 2);\n",
       "forms 1 function addresses, not 2"},
      {"one name, two addresses", Tasks{},
       caller + "VASK_DATA_FORMED(task_b, start_up, 2);\n"
                "VASK_DATA_FORMED(task_b, start_up, 1);\n",
       "task_b (tasks.cpp:3): start_up's function address 1 (lis/addi at 0x80003A14) is 0x80003C00, but task_b is at "
       "0x80003D00"},
      {"a function of the program by its address", Tasks{},
       caller + "VASK_DATA_FORMED(other, start_up, 1);\n"
                "VASK_DATA_FORMED(task_a, fn_80003B00, 1);\n",
       "task_a (tasks.cpp:3): not learned from the function addresses fn_80003B00 at 0x80003B00 forms: the function "
       "at 0x80003B00 forms 0 function addresses, not 1"},
      {"the caller is another's", Tasks{},
       "VASK_DATA_CALLER(task_a, fn_80003E00);\nVASK_DATA_CALLER(other, fn_80003E00);\n",
       "other (tasks.cpp:2): the caller of fn_80003E00 (the one call of it, at 0x80003A0C) starts at 0x80003A00, which "
       "is task_a's"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const gamedata::Result bad = generate_tasks(k.tasks, k.lines);
    EXPECT_FALSE(bad.ok && bad.left_at_zero.empty()) << bad.report;
    EXPECT_THAT(bad.report, HasSubstr(k.line));
  }
}

// A table the code reaches through a word it loads: found where the word points, its
// count from the next word loaded; refused, with the table's name and why, when two loaded
// words point into the data, none does, one points into the code, the table overlaps a row
// or holds its own word, or one word is read as a pointer and as a count.
namespace {

// The small-data words the readers below load, as offsets from r13.
constexpr int16_t kWord = -0x7FF0, kCount = -0x7FEC, kSecond = -0x7FE8;
void small_word(Program& p, int16_t off, uint32_t v) {
  dol_test::put32(p.small, uint32_t(int32_t(kR13) + off) - kSmall, v);
}
// The one error a declaration text "d.cpp" makes, or what went otherwise.
std::string the_one_error(const char* text) {
  gamedata::Declarations d;
  std::vector<std::string> errors;
  gamedata::parse_declarations(text, "d.cpp", d, errors);
  return errors.size() == 1 ? errors[0] : std::to_string(errors.size()) + " errors for " + text;
}
void small_byte(Program& p, int16_t off, uint8_t v) { p.small[uint32_t(int32_t(kR13) + off) - kSmall] = v; }
// A reader that loads its pointer word, then its count word, through r13.
void reader(ppc_test::Code& c, int16_t word, int16_t count) {
  c.lwz(3, word, 13);
  c.lwz(4, count, 13);
  c.blr();
}

// A reader that loads, through lis/lwz, the word at `offset` of the data section, which
// holds `value`, then a count word of 2 through r13.
void data_word_reader(Program& p, uint32_t offset, uint32_t value) {
  constexpr int16_t kCountWord = -0x7FEC;
  dol_test::put32(p.data, offset, value);
  small_word(p, kCountWord, 2);
  p.code.lis(5, uint16_t((kData + offset + 0x8000) >> 16));
  p.code.lwz(3, int16_t((kData + offset) & 0xFFFF), 5);
  p.code.lwz(4, kCountWord, 13);
  p.code.blr();
}

}  // namespace

TEST(GameDataLocate, ATableAWordTheFunctionLoadsPointsTo) {
  constexpr uint32_t kReader = kText + 0x100, kOther = kText + 0x180;
  const std::string table =
      "VASK_DATA_PLAIN(lbl_80600000, 0x80600000, 16);\n"
      "VASK_DATA_PLAIN_COUNTED(tab, 0, 16, 0, 8);\n"
      "VASK_DATA_AT_CODE_COUNTED(tab, fn_80003200, \"pointer\", 0, 2);\n"
      "VASK_DATA_HOLDER(tab_data, tab);\n"
      "VASK_DATA_COUNT(tab_number, tab);\n";
  struct Case {
    const char* name;
    void (*write)(Program&);
    std::string decl;
    uint32_t address;  // 0: refused
    const char* line;  // the report's line
  } cases[] = {
      {"through a small-data word",
       [](Program& p) {
         small_word(p, kWord, kData + 0x40);
         small_word(p, kCount, 3);
         p.code.align_to(kReader);
         reader(p.code, kWord, kCount);
       },
       table, kData + 0x40,
       "  tab at 0x80600040, 48 bytes, 3 records: the word at 0x80610010 (load -32752(r13) at 0x80003200 in "
       "fn_80003200) points to it, its count the word at 0x80610014\n"},
      {"through a word of a formed address, beside a count word",
       [](Program& p) {
         p.code.align_to(kReader);
         data_word_reader(p, 0x100, kData + 0x200);
       },
       table, kData + 0x200, "the word at 0x80600100 (lis/load at 0x80003204 in fn_80003200) points to it"},
      {"two words that point into the data",
       [](Program& p) {
         small_word(p, kWord, kData + 0x40);
         small_word(p, kSecond, kData + 0x80);
         p.code.align_to(kReader);
         p.code.lwz(3, kWord, 13);
         p.code.lwz(5, kSecond, 13);
         p.code.blr();
       },
       table, 0,
       "tab (t.cpp:2): step 2 failed: not found in the disc's code: two candidates: fn_80003200 loads the words at 0x80610010 (0x80600040) "
       "and 0x80610018 (0x80600080), each pointing into a data section (fn_80003200 reads it; t.cpp:3)"},
      {"a word the start code never set",
       [](Program& p) {
         p.code.align_to(kReader);
         reader(p.code, kWord, kCount);
       },
       table, 0,
       "tab (t.cpp:2): step 2 failed: not found in the disc's code: no word fn_80003200 loads from the executable's data points into a data "
       "section (the word at 0x80610010 holds 0x00000000, in no data section)"},
      {"a word that points into the code",
       [](Program& p) {
         small_word(p, kWord, kText + 0x40);
         p.code.align_to(kReader);
         reader(p.code, kWord, kCount);
       },
       table, 0, "(the word at 0x80610010 holds 0x80003140, in a code section)"},
      {"a table over a placed row",
       [](Program& p) {
         small_word(p, kWord, kData + 0x8);
         small_word(p, kCount, 2);
         p.code.align_to(kReader);
         reader(p.code, kWord, kCount);
       },
       table, 0, "tab: the code's 0x80600008 (32 bytes) overlaps lbl_80600000 (0x80600000, 16 bytes)"},
      {"a table that holds the word pointing to it",
       [](Program& p) {
         p.code.align_to(kReader);
         data_word_reader(p, 0x108, kData + 0x100);
       },
       table, 0, "tab: the word at 0x80600108 that points to it lies inside it (0x80600100, 32 bytes)"},
      {"its count taken from the word that points to it",
       [](Program& p) {
         small_word(p, kWord, kData + 0x40);
         p.code.align_to(kReader);
         reader(p.code, kWord, kCount);
       },
       "VASK_DATA_PLAIN_COUNTED(tab, 0, 16, 0, 8);\n"
       "VASK_DATA_AT_CODE_COUNTED(tab, fn_80003200, \"pointer\", 0, 1);\n",
       0, "fn_80003200 reads its count word at 0x80610010, the word that points to the table"},
      {"one word read as one table's pointer and another's count",
       [](Program& p) {
         small_word(p, kWord, kData + 0x40);
         small_word(p, kCount, 2);
         small_word(p, kSecond, kData + 0x200);
         p.code.align_to(kReader);
         reader(p.code, kWord, kCount);
         p.code.align_to(kOther);
         reader(p.code, kSecond, kWord);
       },
       table + "VASK_DATA_PLAIN_COUNTED(next, 0, 16, 0, 8);\n"
               "VASK_DATA_AT_CODE_COUNTED(next, fn_80003280, \"pointer\", 1, 2);\n",
       0, "next: the word at 0x80610010 is read as its count and as the pointer of tab (fn_80003280 reads it"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Program p;
    k.write(p);
    const std::vector<uint8_t> dol = p.dol();
    gamedata::Declarations d;
    std::vector<std::string> errors;
    gamedata::parse_declarations(k.decl, "t.cpp", d, errors);
    EXPECT_TRUE(errors.empty());
    gamedata::parse_functions("fn_80003200\nfn_80003280\n", d);
    const gamedata::Result r = gamedata::generate(d, dol.data(), dol.size());
    EXPECT_EQ(r.ok && r.left_at_zero.empty(), k.address != 0) << r.report;
    EXPECT_THAT(r.report, HasSubstr(k.line));
    if (k.address != 0) {
      EXPECT_EQ(r.located, 1u);
      char row[64];
      snprintf(row, sizeof row, "vask_data_tab, 0x%08Xu,", k.address);
      EXPECT_THAT(r.source, HasSubstr(row));
    }
  }
}

// A table whose count the console keeps behind a word too ("pointers"): the table where
// the first data-pointing word its reader loads points, the count where the second points,
// which a count object of the program's is filled from; refused when the count is taken
// from the table's own word, the reader loads too few such words, or the count lies
// inside the table.
TEST(GameDataLocate, ATableAndItsCountEachWhereAWordTheFunctionLoadsPoints) {
  constexpr uint32_t kReader = kText + 0x100;
  auto decl = [](const char* count_nth) {
    return std::string(
               "VASK_DATA_PLAIN(lbl_80600000, 0x80600000, 16);\n"
               "VASK_DATA_PLAIN_COUNTED(tab, 0, 16, 0, 8);\n"
               "VASK_DATA_AT_CODE_COUNTED(tab, fn_80003200, \"pointers\", 1, ") +
           count_nth + ");\nVASK_DATA_HOLDER(tab_data, tab);\n";
  };
  const std::string with_count = decl("2") +
                                 "VASK_DATA_SWAPPED(tab_count, 0, 4, 4);\n"
                                 "VASK_DATA_AT_CODE(tab_count, fn_80003200, \"pointer\", 2);\n"
                                 "VASK_DATA_HOLDER(tab_number, tab_count);\n";
  struct Case {
    const char* name;
    uint32_t count_word;  // where the second word points (0: it holds 3 itself)
    uint32_t count_at;  // the data offset the count 2 or 3 is written at
    std::string decl;
    bool ok;
    const char* line;
  } cases[] = {
      {"the count behind the second word", kData + 0x100, 0x100, with_count, true,
       "  tab at 0x80600040, 48 bytes, 3 records: the word at 0x80610010 (load -32752(r13) at 0x80003200 in "
       "fn_80003200) points to it, its count the word at 0x80600100 where the word at 0x80610014 points\n"},
      {"the count taken from the table's own word", kData + 0x100, 0x100, decl("1"), false,
       "tab (t.cpp:2): step 2 failed: not found in the disc's code: fn_80003200 reads its count where the word that points to the table "
       "points, at 0x80610010"},
      {"a second word that holds the count itself", 0, 0, decl("2"), false,
       "fn_80003200 loads 1 words that point into a data section, where the declaration takes its count from where "
       "the 2th points"},
      {"a count inside the table", kData + 0x48, 0x48, decl("2"), false,
       "tab: its count word at 0x80600048 lies inside it (0x80600040, 32 bytes)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Program p;
    small_word(p, kWord, kData + 0x40);
    small_word(p, kCount, k.count_word != 0 ? k.count_word : 3);
    if (k.count_at != 0) dol_test::put32(p.data, k.count_at, k.count_at == 0x48 ? 2 : 3);
    p.code.align_to(kReader);
    reader(p.code, kWord, kCount);
    const std::vector<uint8_t> dol = p.dol();
    gamedata::Declarations d;
    std::vector<std::string> errors;
    gamedata::parse_declarations(k.decl, "t.cpp", d, errors);
    EXPECT_TRUE(errors.empty());
    gamedata::parse_functions("fn_80003200\n", d);
    const gamedata::Result r = gamedata::generate(d, dol.data(), dol.size());
    EXPECT_EQ(r.ok && r.left_at_zero.empty(), k.ok) << r.report;
    EXPECT_THAT(r.report, HasSubstr(k.line));
    if (k.ok) {
      EXPECT_EQ(r.located, 2u);
      EXPECT_THAT(r.report, HasSubstr("  tab_count at 0x80600100, 4 bytes: the word at 0x80610014"));
      EXPECT_THAT(r.source, HasSubstr("vask_data_tab, 0x80600040u, 48,"));
      EXPECT_THAT(r.source, HasSubstr("vask_data_tab_count, 0x80600100u, 4,"));
      EXPECT_THAT(
          r.source,
          HasSubstr(
              "{(uint64_t)(uintptr_t)(vask_data_tab_number + 0), (uint64_t)(uintptr_t)(vask_data_tab_count + 0), 0}"));
    }
  }
}

namespace {

// A list the code reads through a pointer word, by index, with its length in one byte:
// the word whose loaded value is the base of an indexed load (lhzx, or an add and a load
// through the sum), the byte the same reader loads; refused when two words or two bytes
// are read so, none is, the byte lies in the code, or the word on a placed row.
TEST(GameDataLocate, AListReadByIndexThroughAPointerWordAndItsOneByteCount) {
  constexpr uint32_t kReader = kText + 0x100;
  const std::string decl =
      "VASK_DATA_PLAIN(lbl_80600000, 0x80600000, 16);\n"
      "VASK_DATA_SWAPPED(ids, 0, 4, 4);\n"
      "VASK_DATA_SLOTS(ids, 0, 0, \"0:data\");\n"
      "VASK_DATA_AT_CODE(ids, fn_80003200, \"indexed\", 0);\n"
      "VASK_DATA_PLAIN(ids_num, 0, 1);\n"
      "VASK_DATA_AT_CODE(ids_num, fn_80003200, \"byte\", 0);\n";
  // The count byte, then the word, then an element by the index the count bounds.
  static void (*const lhzx_reader)(ppc_test::Code&) = [](ppc_test::Code& c) {
    c.lbz(5, kCount, 13);
    c.lwz(3, kWord, 13);
    c.slwi(4, 5, 1);
    c.lhzx(0, 3, 4);
    c.blr();
  };
  // Every case's word points 4 bytes into the placed row, its length byte `count`.
  struct Case {
    const char* name;
    uint8_t count;
    void (*write)(ppc_test::Code&);
    bool ok;
    std::vector<const char*> lines;  // the report's lines
  } cases[] = {
      {"lhzx through the loaded word, six entries to the end of the row",
       6,
       lhzx_reader,
       true,
       {"  ids at 0x80610010, 4 bytes: the word loaded at 0x80003204 is the base of an indexed load at 0x8000320C "
        "in fn_80003200\n",
        "  ids_num at 0x80610014, 1 bytes: load -32748(r13) at 0x80003200 in fn_80003200\n"}},
      {"a copy of the word, an add of the index, then a load through the sum",
       2,
       [](ppc_test::Code& c) {
         c.lwz(3, kWord, 13);
         c.lbz(5, kCount, 13);
         c.slwi(4, 5, 1);
         c.mr(7, 3);
         c.add(6, 4, 7);
         c.lhz(0, 0, 6);
         c.blr();
       },
       true,
       {"ids at 0x80610010, 4 bytes: the word loaded at 0x80003200 is the base of an indexed load at 0x80003214"}},
      {"a length past the end of the row the word points into",
       7,
       lhzx_reader,
       false,
       {"ids: its list at 0x80600004 holds 7 entries of 2 bytes (ids_num), past the end of lbl_80600000 (0x80600000, "
        "16 bytes) (t.cpp:4)"}},
      {"two words read by index",
       1,
       [](ppc_test::Code& c) {
         c.lwz(6, kSecond, 13);
         c.lhzx(0, 6, 4);
         lhzx_reader(c);
       },
       false,
       {"ids (t.cpp:2): step 2 failed: not found in the disc's code: two candidates: fn_80003200 has 0x80610018 and 0x80610010 as a word "
        "whose value an indexed load takes as its base (fn_80003200 reads it; t.cpp:4)"}},
      {"an element at a fixed offset only, and two bytes",
       1,
       [](ppc_test::Code& c) {
         c.lwz(3, kWord, 13);
         c.lhz(0, 4, 3);
         c.lbz(5, kCount, 13);
         c.lbz(6, kSecond, 13);
         c.blr();
       },
       false,
       {"ids (t.cpp:2): step 2 failed: not found in the disc's code: no word whose value an indexed load takes as its base in fn_80003200",
        "ids_num (t.cpp:5): step 2 failed: not found in the disc's code: two candidates: fn_80003200 has 0x80610014 and 0x80610018 as a data "
        "address a byte is loaded from"}},
      {"a byte in the code, a word on a placed row",
       1,
       [](ppc_test::Code& c) {
         c.lis(5, uint16_t((kText + 0x40 + 0x8000) >> 16));
         c.lbz(5, int16_t((kText + 0x40) & 0xFFFF), 5);
         c.lis(3, uint16_t((kData + 8 + 0x8000) >> 16));
         c.lwz(3, int16_t((kData + 8) & 0xFFFF), 3);
         c.lhzx(0, 3, 4);
         c.blr();
       },
       false,
       {"ids_num: the code's 0x80003140 lies in a code section (fn_80003200 reads it; t.cpp:6)",
        "ids: the code's 0x80600008 (4 bytes) overlaps lbl_80600000 (0x80600000, 16 bytes)"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Program p;
    small_word(p, kWord, kData + 4);
    small_byte(p, kCount, k.count);
    p.code.align_to(kReader);
    k.write(p.code);
    const std::vector<uint8_t> dol = p.dol();
    gamedata::Declarations d;
    std::vector<std::string> errors;
    gamedata::parse_declarations(decl, "t.cpp", d, errors);
    EXPECT_TRUE(errors.empty());
    gamedata::parse_functions("fn_80003200\n", d);
    const gamedata::Result r = gamedata::generate(d, dol.data(), dol.size());
    EXPECT_EQ(r.ok && r.left_at_zero.empty(), k.ok) << r.report;
    for (const char* line : k.lines) EXPECT_THAT(r.report, HasSubstr(line));
    if (k.ok) {
      EXPECT_EQ(r.located, 2u);
      // The word is relocated to the program's copy of the row it points into.
      EXPECT_THAT(r.source, HasSubstr("vask_data_ids, 0x80610010u, 4, 4,"));
      EXPECT_THAT(r.source, HasSubstr("(uint64_t)(uintptr_t)(vask_data_lbl_80600000 + 4), 0}"));
    }
  }
  // The forms a declaration may not take: an indexed word that is no pointer, a byte of
  // two bytes, a byte of a zero-initialised global.
  for (const char* bad : {"VASK_DATA_SWAPPED(w, 0, 4, 4);\nVASK_DATA_AT_CODE(w, f, \"indexed\", 0);\n",
                          "VASK_DATA_PLAIN(b, 0, 2);\nVASK_DATA_AT_CODE(b, f, \"byte\", 0);\n",
                          "VASK_DATA_ZERO(z, 0);\nVASK_DATA_AT_CODE(z, f, \"byte\", 0);\n"}) {
    EXPECT_THAT(the_one_error(bad), HasSubstr("d.cpp:2:"));
  }
}

// A reader at fn_80003400 that loads two words, each through its address's two halves
// (lis/lwz) or, for the start of the zero-initialised range, from the r2 base.
struct ZeroCase {
  uint32_t first, second;
  std::string extra;  // more declaration lines
};
gamedata::Result zero_globals(const ZeroCase& k, const std::vector<uint8_t>& module = {}) {
  Program p;
  p.code.align_to(0x80003400);
  for (const uint32_t a : {k.first, k.second}) {
    if (a == kR2 - 0x8000) {
      p.code.lwz(4, int16_t(-0x8000), 2);
    } else {
      p.code.lis(4, uint16_t((a + 0x8000) >> 16));
      p.code.lwz(4, int16_t(a & 0xFFFF), 4);
    }
  }
  p.code.blr();
  const std::vector<uint8_t> dol = p.dol();
  gamedata::Declarations d;
  std::vector<std::string> errors;
  gamedata::parse_declarations(
      "VASK_DATA_PLAIN(lbl_80600000, 0x80600000, 16);\n"
      "VASK_DATA_ZERO(moves_count, 0);\n"
      "VASK_DATA_AT_CODE(moves_count, fn_80003400, \"load\", 1);\n"
      "VASK_DATA_ZERO(moves, 0);\n"
      "VASK_DATA_AT_CODE(moves, fn_80003400, \"load\", 2);\n" +
          k.extra,
      "moves.cpp", d, errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  gamedata::parse_functions("fn_80003400\n", d);
  if (module.empty()) return gamedata::generate(d, dol.data(), dol.size());
  return gamedata::generate(d, dol.data(), dol.size(), {{"common.rel", module.data(), module.size()}});
}

}  // namespace

// A global the console program leaves zero, which a room module imports and publishes
// into, lies where the function that reads it loads it: found there, it takes the module's
// import like a global declared at its address.
TEST(GameDataLocate, AZeroInitialisedGlobalLiesWhereItsReaderLoadsIt) {
  const uint32_t bss = kSmall + 0x10000;
  const std::vector<uint8_t> module = fsys_test::room_module(bss + 0x8);
  const gamedata::Result r = zero_globals({bss, bss + 0x8, ""}, module);
  EXPECT_TRUE(r.ok) << r.report;
  EXPECT_EQ(r.zero, 2u);
  EXPECT_EQ(r.located, 2u);
  EXPECT_EQ(r.resolver_rows, 1u) << r.report;
  EXPECT_THAT(r.source, HasSubstr("{0x80620008u, vask_data_moves + 0},"));
  EXPECT_THAT(r.report, HasSubstr("  moves_count at 0x80620000, zero-initialised: load -32768(r2) at 0x80003400 in "
                                  "fn_80003400\n"));
  EXPECT_THAT(r.report, HasSubstr("  moves at 0x80620008, zero-initialised: lis/load at 0x80003408 in fn_80003400\n"));
  EXPECT_THAT(r.report, HasSubstr("zero-initialised globals: 2\n"));

  struct Refused {
    ZeroCase k;
    const char* line;
  } refused[] = {
      {{bss, kData + 0x8, ""},
       "moves: the code's 0x80600008 lies in the filled lbl_80600000 (lis/load at 0x80003408 in "
       "fn_80003400; moves.cpp:4)"},
      {{bss, kData + 0x100, ""},
       "moves at 0x80600100 is declared zero-initialised, but the main executable holds bytes there"},
      {{bss, 0x80700000, ""}, "moves at 0x80700000 lies outside the zero-initialised range (0x80620000, 4096 bytes)"},
      {{bss, kText + 0x40, ""},
       "moves: the code's 0x80003140 lies in a code section (fn_80003400 reads it; moves.cpp:5)"},
      {{bss, bss, ""},
       "moves: not found in the disc's code: fn_80003400 has 1 of them where the declaration takes the 2th "
       "data address loaded or stored (fn_80003400 reads it; moves.cpp:5)"},
      {{bss, bss + 0x8, "VASK_DATA_ZERO(lbl_80620000, 0x80620000);\n"},
       "moves_count at 0x80620000 is also lbl_80620000"},
      {{bss, bss + 0x8, "VASK_DATA_ZERO(lost, 0);\n"},
       "lost (moves.cpp:6): declared zero-initialised at no address, and no line says where the code finds it"},
      {{bss, bss + 0x8, "VASK_DATA_ZERO(elsewhere, 0);\nVASK_DATA_AT_CODE(elsewhere, unknown_reader, \"load\", 0);\n"},
       "elsewhere: not found in the disc's code: the console address of unknown_reader is not known"},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.line);
    const gamedata::Result bad = zero_globals(c.k);
    EXPECT_FALSE(bad.ok && bad.left_at_zero.empty()) << bad.report;
    EXPECT_THAT(bad.report, HasSubstr(c.line));
  }

  // A zero-initialised global holds no word a "pointer" line could read through, and no
  // call hands it over.
  for (const char* line : {"VASK_DATA_ZERO(z, 0);\nVASK_DATA_AT_CODE(z, fn_80003400, \"pointer\", 0);\n",
                           "VASK_DATA_ZERO(z, 0);\nVASK_DATA_AT_CALL(z, fn_80003400, 3, 0);\n",
                           "VASK_DATA_ZERO(z, 0);\nVASK_DATA_AT_CODE_COUNTED(z, fn_80003400, \"load\", 0, 1);\n"}) {
    EXPECT_THAT(the_one_error(line), HasSubstr("d.cpp:2:"));
  }
}
