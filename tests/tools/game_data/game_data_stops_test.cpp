// The generator program as the build runs it, over a small disc's executable changed the
// ways a disc that is not the supported one differs: a table the code forms over another
// row, outside every section, in the zero-initialised area or in a copied region; a call
// that goes to another function; a room count one lower; a count word past its table's
// end; and a handler the program has no function for. Each data case stops the build with
// its line on standard error and writes no source, unless the source says the game does
// without that table; a table whose reader forms no data address is left at zero with the
// step that failed, and the build goes on; the handler case builds, with the slot bound to
// the missing-function stand-in and counted on the report's last line.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/dol_writer.h"
#include "support/ppc_code_writer.h"
#include "support/temp_folder.h"

namespace game_data_stops {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr uint32_t kText = 0x80003100;
constexpr uint32_t kData = 0x80600000;
constexpr uint32_t kReader = 0x80003400;  // fn_80003400: forms the table's address
constexpr uint32_t kOther = 0x80003500;  // fn_80003500: a function of the program
constexpr uint32_t kKnown = 0x80003600;  // fn_80003600: its first call enters learned_reader
constexpr uint32_t kLearnedReader = 0x80003700;  // forms learned_table's address
constexpr uint32_t kRoomCaller = 0x80003800;  // hands the rooms and their count to fn_80003900
constexpr uint32_t kRoomManager = 0x80003900;
constexpr uint32_t kRoomHandler = 0x80003A00;  // room 929's handler on the disc
constexpr uint32_t kNoFunction = 0x80003B00;  // code of the console the program has no function for
constexpr uint32_t kRooms = kData + 0x200;
constexpr uint32_t kCountWord = kData + 0x300;

// What the disc holds, as made and as each case changes it.
struct Disc {
  uint32_t formed = kData + 0x100;  // where fn_80003400 says `table` lies
  uint32_t first_call = kLearnedReader;
  uint32_t room_count = 2;
  uint32_t counted_rows = 4;  // 4 rows of 8 bytes reach the next table's start exactly
  uint32_t second_handler = kReader;

  std::vector<uint8_t> dol() const {
    ppc_test::Code code(kText);
    code.blr();
    code.align_to(kReader);
    code.load_address(3, formed);
    code.blr();
    code.align_to(kOther);
    code.blr();
    code.align_to(kKnown);
    code.prologue();
    code.bl(first_call);
    code.epilogue();
    code.align_to(kLearnedReader);
    code.load_address(3, kData + 0x180);
    code.blr();
    code.align_to(kRoomCaller);
    code.prologue();
    code.load_address(3, kRooms);
    code.li(4, int16_t(room_count));
    code.bl(kRoomManager);
    code.epilogue();
    for (const uint32_t at : {kRoomManager, kRoomHandler, kNoFunction}) {
      code.align_to(at);
      code.blr();
    }
    std::vector<uint8_t> data(0x400, 0x5A);
    dol_test::put32(data, kRooms - kData + 4, 0);  // room 921: no handler
    dol_test::put32(data, kRooms - kData + 12, 921);
    dol_test::put32(data, kRooms - kData + 16 + 4, kRoomHandler);
    dol_test::put32(data, kRooms - kData + 16 + 12, 929);
    dol_test::put32(data, kCountWord - kData, counted_rows);
    dol_test::put32(data, 0x80, kOther);
    dol_test::put32(data, 0x84, second_handler);
    dol_test::Executable e;
    e.entry = kText;
    e.text.push_back({kText, code.bytes()});
    e.data.push_back({kData, data});
    e.bss = 0x80700000;
    e.bss_size = 0x1000;
    return dol_test::write(e);
  }
};

constexpr const char* kDeclarations =
    "VASK_DATA_PLAIN(lbl_80600000, 0x80600000, 16);\n"
    "VASK_DATA_PLAIN_COUNTED(counted, 0x80600040, 8, 0x80600300, 8);\n"
    "VASK_DATA_PLAIN(lbl_80600060, 0x80600060, 8);\n"
    "VASK_DATA_PLAIN(lbl_80600080, 0x80600080, 8);\n"
    "VASK_DATA_SLOTS(lbl_80600080, 0, 0, \"0:fn 4:fn\");\n"
    "VASK_DATA_PLAIN(table, 0, 16);\n"
    "VASK_DATA_AT_CODE(table, fn_80003400, \"address\", 0);\n"
    "VASK_DATA_CALLED(learned_reader, fn_80003600, 1);\n"
    "VASK_DATA_PLAIN(learned_table, 0, 16);\n"
    "VASK_DATA_AT_CODE(learned_table, learned_reader, \"address\", 0);\n"
    "VASK_DATA_PLAIN_COUNTED(rooms, 0, 16, 0, 8);\n"
    "VASK_DATA_SLOTS(rooms, 16, 16, \"4:fn\");\n"
    "VASK_DATA_AT_CALL(rooms, fn_80003900, 3, 4);\n"
    "VASK_DATA_BIND_KEYED(rooms, 16, 4, 12, \"929\", room_handler);\n"
    "VASK_DATA_COPY(0x80600380, 64, 0);\n";

struct Generated {
  int exit = -1;
  std::string err, report, source;
};

std::string text_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The generator over the disc's executable and the declarations (with `more` lines), as
// the build runs it: the function map and the header that declares the functions.
Generated generate(const Disc& disc, const std::string& more = "", const std::string& out_path = "") {
  const vask_test::TempFolder folder("vask_game_data_stops");
  EXPECT_FALSE(folder.path().empty());
  const std::string dol = folder.write("main.dol", disc.dol());
  auto write_text = [&](const std::string& name, const std::string& text) {
    return folder.write(name, std::vector<uint8_t>(text.begin(), text.end()));
  };
  const std::string source = write_text("stops.cpp", kDeclarations + more);
  const std::string functions =
      write_text("functions.txt", "fn_80003400\nfn_80003500\nfn_80003600\nfn_80003900\nlearned_reader\nroom_handler\n");
  std::error_code ec;
  std::filesystem::create_directory(folder.file("include"), ec);
  write_text("include/code.h",
             "void fn_80003400(void);\nvoid fn_80003500(void);\nvoid fn_80003600(void);\nvoid fn_80003900(void);\n"
             "void learned_reader(void);\nvoid room_handler(void);\n");
  const std::string out = out_path.empty() ? folder.file("pc_game_data.cpp") : out_path;
  const std::string report = folder.file("game_data_report.txt");
  const std::string include = folder.file("include");
  const char* argv[] = {
      VASK_GAME_DATA_PATH, "--out",           out.c_str(), "--report",      report.c_str(), "--dol", dol.c_str(),
      "--functions",       functions.c_str(), "--headers", include.c_str(), source.c_str(), nullptr};
  const vask_test::ChildResult child = vask_test::run_child(
      [&] {
        execv(argv[0], const_cast<char* const*>(argv));
        return 127;
      },
      vask_test::Capture::StandardError);
  Generated r;
  r.exit = WIFEXITED(child.status) ? WEXITSTATUS(child.status) : 128 + WTERMSIG(child.status);
  r.err = child.out;
  r.report = text_of(report);
  r.source = text_of(out);
  return r;
}

TEST(GameDataStops, TheDiscAsMadeBuildsWithNothingLeftOut) {
  const Generated r = generate(Disc{});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_THAT(r.err, Not(HasSubstr("left out"))) << r.err;
  EXPECT_THAT(r.report, HasSubstr("\nnot placed: none\n")) << r.report;
  EXPECT_EQ(r.report.substr(r.report.rfind('\n', r.report.size() - 2) + 1),
            "data left out: 0; handlers missing from the program: 0 slots, 0 addresses\n");
  EXPECT_THAT(r.source, HasSubstr("(uint64_t)(uintptr_t)&room_handler"));
  EXPECT_THAT(r.source, HasSubstr("vask_data_table, 0x80600100u, 16,"));
  EXPECT_THAT(r.source, HasSubstr("vask_data_learned_table, 0x80600180u, 16,"));
}

// Each change the build stops on, with the line that names the table and why.
TEST(GameDataStops, DataTheDiscLeavesOutStopsTheBuildWithItsLine) {
  struct Case {
    const char* what;
    Disc disc;
    const char* line;
  };
  Disc overlap, outside, in_zero, in_copy, other_call, fewer_rooms, past_end;
  overlap.formed = kData + 0x8;
  outside.formed = 0x80900000;
  in_zero.formed = 0x80700100;
  in_copy.formed = kData + 0x380;
  other_call.first_call = kOther;
  fewer_rooms.room_count = 1;
  past_end.counted_rows = 5;
  const Case cases[] = {
      {"a formed address over another row", overlap,
       "vask_game_data: left out: table: the code's 0x80600008 (16 bytes) overlaps lbl_80600000 (0x80600000, 16 "
       "bytes) (fn_80003400 reads it; "},
      {"a formed address outside every section", outside,
       "vask_game_data: left out: table: no data at 0x80900000 (+0x10) in the main executable (fn_80003400 reads it; "},
      {"a formed address in the zero-initialised area", in_zero,
       "vask_game_data: left out: table at 0x80700100 lies in the zero-initialised area (fn_80003400 reads it; "},
      {"a formed address in a copied region", in_copy,
       "vask_game_data: left out: table: the code's 0x80600380 (16 bytes) lies in the region copied into console "
       "memory at 0x80600380 (64 bytes) (fn_80003400 reads it; "},
      {"a call to another function", other_call,
       ": fn_80003600's call 1 at 0x8000360C goes to 0x80003500, which is fn_80003500's\n"},
      {"a room count one lower", fewer_rooms,
       "): binds room_handler, but no row of rooms on this disc holds 929 at +12\n"},
      {"a count word past its table's end", past_end,
       "vask_game_data: left out: counted: its count word at 0x80600300 says 5 records (40 bytes), past its end where "
       "lbl_80600060 starts (0x80600060)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Generated r = generate(c.disc);
    EXPECT_EQ(r.exit, 4) << r.err;
    EXPECT_THAT(r.err, HasSubstr(c.line)) << r.err;
    EXPECT_THAT(r.err, HasSubstr("this disc leaves out data the game reads (see ")) << r.err;
    EXPECT_THAT(r.report, HasSubstr("\ndata left out: ")) << r.report;
    EXPECT_THAT(r.report, Not(HasSubstr("\ndata left out: 0;"))) << r.report;
  }
  // The table whose rows a count word runs into is not the one refused.
  const Generated r = generate(past_end);
  EXPECT_THAT(r.report, HasSubstr("\n  lbl_80600060: step 1, 0x80600060, its console address\n"));
  EXPECT_THAT(r.report, Not(HasSubstr("\n  counted: step ")));
  // The learned function's table is left at zero with it: what it reads is not known.
  EXPECT_THAT(generate(other_call).report,
              HasSubstr("stops.cpp:9): step 3 failed: not found in the disc's code: the console address of "
                        "learned_reader is not known"));
  // No source is made from a refused disc, and one an earlier run left is taken away.
  const vask_test::TempFolder folder("vask_game_data_stops_kept");
  const std::string kept = folder.write("pc_game_data.cpp", std::vector<uint8_t>{'/', '/'});
  const Generated refused = generate(overlap, "", kept);
  EXPECT_EQ(refused.exit, 4);
  EXPECT_FALSE(std::filesystem::exists(kept));
  EXPECT_THAT(refused.err, HasSubstr(" not written: the disc's tables were refused\n")) << refused.err;
}

// A table the ladder finds no address for (here its reader forms only a code address) is
// left at zero: the report names the step that failed and why, and the build goes on.
TEST(GameDataStops, ATableTheLadderCannotPlaceIsLeftAtZeroWithItsStepAndTheBuildGoesOn) {
  Disc in_code;
  in_code.formed = kText + 0x100;
  const Generated r = generate(in_code);
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_THAT(r.err, Not(HasSubstr("left out"))) << r.err;
  EXPECT_THAT(r.report, HasSubstr("\ntables left at zero, by the step that failed (no candidate, or two):\n"
                                  "  table ("))
      << r.report;
  EXPECT_THAT(r.report, HasSubstr("stops.cpp:6): step 2 failed: not found in the disc's code: no data address formed "
                                  "in fn_80003400 at 0x80003400 (the address it forms, 0x80003200, lies in a code "
                                  "section) (fn_80003400 reads it; "))
      << r.report;
  EXPECT_THAT(r.report, HasSubstr("; tables the code reads left at zero: 1\n")) << r.report;
  EXPECT_THAT(r.source, Not(HasSubstr("vask_data_table,")));
  // The tables placed name their steps.
  EXPECT_THAT(r.report, HasSubstr("\n  lbl_80600000: step 1, 0x80600000, its console address\n"));
  EXPECT_THAT(r.report, HasSubstr("\n  learned_table: step 3, 0x80600180, lis/addi at 0x80003704 in learned_reader "
                                  "(at 0x80003700, learned from fn_80003600's call 1 at 0x8000360C)\n"))
      << r.report;
}

// A table the source says the game does without is reported, not stopped on.
TEST(GameDataStops, AnOptionalTableIsReportedWithItsReasonAndTheBuildGoesOn) {
  Disc overlap;
  overlap.formed = kData + 0x8;
  const Generated r = generate(overlap, "VASK_DATA_OPTIONAL(table, \"the game draws without it\");\n");
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_THAT(r.err, Not(HasSubstr("left out"))) << r.err;
  EXPECT_THAT(r.report, HasSubstr("\nleft out of optional tables:\n  table (the game draws without it): table: the "
                                  "code's 0x80600008 (16 bytes) overlaps lbl_80600000"))
      << r.report;
  EXPECT_THAT(r.report, HasSubstr("\ndata left out: 0; ")) << r.report;
  // Another table's fault still stops the build.
  Disc both = overlap;
  both.room_count = 1;
  const Generated stopped = generate(both, "VASK_DATA_OPTIONAL(table, \"the game draws without it\");\n");
  EXPECT_EQ(stopped.exit, 4) << stopped.err;
  EXPECT_THAT(stopped.err, HasSubstr("no row of rooms on this disc holds 929")) << stopped.err;
  EXPECT_THAT(stopped.err, Not(HasSubstr("left out: table:"))) << stopped.err;
  // The reason is a quoted text, and the table must be declared before it.
  EXPECT_EQ(generate(Disc{}, "VASK_DATA_OPTIONAL(table, none);\n").exit, 1);
  EXPECT_EQ(generate(Disc{}, "VASK_DATA_OPTIONAL(nothing, \"why\");\n").exit, 1);
}

// A handler slot whose console address is code the program has no function for builds:
// the slot gets the stand-in, listed under its heading and counted on the last line.
TEST(GameDataStops, AnUnknownCodeAddressIsBoundToTheStandInAndCounted) {
  Disc unknown;
  unknown.second_handler = kNoFunction;
  const Generated r = generate(unknown);
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_THAT(r.err, Not(HasSubstr("left out"))) << r.err;
  EXPECT_THAT(r.report, HasSubstr("\nhandler slots that hold no function of the program (table, row, slot: console "
                                  "address), each bound to a stand-in that reports its first call:\n"
                                  "  lbl_80600080 row 0 slot +0x4: 0x80003B00\n"))
      << r.report;
  EXPECT_EQ(r.report.substr(r.report.rfind('\n', r.report.size() - 2) + 1),
            "data left out: 0; handlers missing from the program: 1 slots, 1 addresses\n");
  EXPECT_THAT(r.source, HasSubstr("static uintptr_t vask_missing_80003B00(void) {"));
  EXPECT_THAT(r.source, HasSubstr("(uint64_t)(uintptr_t)&vask_missing_80003B00"));
  EXPECT_THAT(r.source, HasSubstr("(uint64_t)(uintptr_t)&fn_80003500"));
}

}  // namespace
}  // namespace game_data_stops
