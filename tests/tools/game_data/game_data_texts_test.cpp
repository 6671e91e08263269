// Texts of the game's data that no row holds: a text record's pointers given the texts a
// function of known address forms (lis/addi, or from a small-data base) over a synthetic
// executable whose code is written as the console processor reads it, and a pointer word
// of the disc's data that points to a text; each text placed on its own and relocated, and
// refused with its line when the code forms two candidates, none, an address in a code
// section, a text without an end, or one over a row.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game_data_rules.h"
#include "support/dol_writer.h"
#include "support/ppc_code_writer.h"

namespace gamedata_texts_test {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr uint32_t kText = 0x80003100;
constexpr uint32_t kReader = 0x80003400;  // fn_80003400: the function that logs the lines
constexpr uint32_t kLog = 0x80003800;  // what it calls with each text
constexpr uint32_t kData = 0x80600000;
constexpr uint32_t kSmall = 0x80610000;
constexpr uint32_t kR13 = kSmall + 0x8000;

// A start code that sets r13 and calls the reader; the reader's body is the case's. The
// data holds two texts, "first %d\n" at +0x100 and "second\n" at +0x120, a pointer word
// at +0x40 to the second, and a row at +0x200.
struct Disc {
  ppc_test::Code reader{kReader};
  std::vector<uint8_t> data = std::vector<uint8_t>(0x400, 0x41);
  Disc() {
    put_text(0x100, "first %d\n");
    put_text(0x120, "second\n");
    dol_test::put32(data, 0x40, kData + 0x120);
  }
  void put_text(uint32_t at, const std::string& s) {
    std::copy(s.begin(), s.end(), data.begin() + at);
    data[at + s.size()] = 0;
  }
  // The reader hands each address to the log call, as the compiler writes it.
  void logs(std::initializer_list<uint32_t> addresses) {
    reader.prologue();
    for (const uint32_t a : addresses) {
      reader.load_address(3, a);
      reader.bl(kLog);
    }
    reader.epilogue();
  }
  std::vector<uint8_t> dol() const {
    ppc_test::Code all(kText);
    all.lis(13, uint16_t(kR13 >> 16));
    all.ori(13, 13, uint16_t(kR13 & 0xFFFF));
    all.bl(kReader);
    all.blr();
    all.align_to(kReader);
    for (size_t i = 0; i + 4 <= reader.bytes().size(); i += 4)
      all.word(uint32_t(reader.bytes()[i]) << 24 | uint32_t(reader.bytes()[i + 1]) << 16 |
               uint32_t(reader.bytes()[i + 2]) << 8 | reader.bytes()[i + 3]);
    all.align_to(kLog);
    all.blr();
    dol_test::Executable e;
    e.entry = kText;
    e.text.push_back({kText, all.bytes()});
    e.data.push_back({kData, data});
    e.bss = 0x80700000;
    e.bss_size = 0x1000;
    return dol_test::write(e);
  }
};

constexpr const char* kLines =
    "VASK_DATA_PLAIN(lbl_80600200, 0x80600200, 16);\n"
    "VASK_DATA_TEXTS(texts);\n"
    "VASK_DATA_TEXT(texts, 0, first, fn_80003400, 1);\n"
    "VASK_DATA_TEXT(texts, 8, second, fn_80003400, 2);\n";

gamedata::Result run(const Disc& disc, const std::string& lines = kLines) {
  gamedata::Declarations d;
  std::vector<std::string> errors;
  gamedata::parse_declarations(lines, "texts.cpp", d, errors);
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
  gamedata::parse_functions("fn_80003400\nfn_80003800\n", d);
  const std::vector<uint8_t> dol = disc.dol();
  return gamedata::generate(d, dol.data(), dol.size());
}

TEST(GameDataTexts, TheTextsAFunctionFormsArePlacedAndTheRecordsPointersRelocated) {
  Disc disc;
  // A zero-initialised global the reader also forms does not count among its texts.
  disc.logs({0x80700010, kData + 0x100, kData + 0x120});
  const gamedata::Result r = run(disc);
  EXPECT_TRUE(r.ok) << r.report;
  EXPECT_EQ(r.texts, 2u);
  EXPECT_EQ(r.rows, 3u);
  EXPECT_THAT(r.report, HasSubstr("texts placed on their own:\n  text_80600100 at 0x80600100, 10 bytes: texts+0x0, "
                                  "lis/addi at 0x8000341"));
  EXPECT_THAT(r.report, HasSubstr("  text_80600120 at 0x80600120, 8 bytes: texts+0x8, lis/addi at 0x"));
  EXPECT_THAT(r.source, HasSubstr("alignas(4) unsigned char vask_data_text_80600100[10];"));
  EXPECT_THAT(r.source, HasSubstr("{PC_DISC_FILL_PLAIN, vask_data_text_80600100, 0x80600100u, 10,"));
  // A native pointer: the low word in native order, the high one the zero it starts as.
  EXPECT_THAT(r.source, HasSubstr("{(uint64_t)(uintptr_t)(vask_data_texts + 8), "
                                  "(uint64_t)(uintptr_t)(vask_data_text_80600120 + 0), 0}"));

  // Two pointers to one text share it; a text formed twice counts once.
  Disc same;
  same.logs({kData + 0x100, kData + 0x100});
  const gamedata::Result shared = run(same,
                                      "VASK_DATA_TEXTS(texts);\n"
                                      "VASK_DATA_TEXT(texts, 0, first, fn_80003400, 0);\n"
                                      "VASK_DATA_TEXT(texts, 8, second, fn_80003400, 1);\n");
  EXPECT_TRUE(shared.ok) << shared.report;
  EXPECT_EQ(shared.texts, 1u);
  EXPECT_THAT(shared.source,
              HasSubstr("(vask_data_texts + 8), (uint64_t)(uintptr_t)(vask_data_text_80600100 + 0), 0}"));
  EXPECT_THAT(shared.report, Not(HasSubstr("text_80600120")));
}

TEST(GameDataTexts, ATextTheCodeDoesNotGiveIsRefusedWithItsLine) {
  struct Case {
    const char* what;
    std::initializer_list<uint32_t> formed;
    void (*change)(Disc&);
    const char* refusal;
  } cases[] = {
      {"none formed",
       {},
       nullptr,
       "texts+0x0: its text not found in the disc's code: no text address formed in fn_80003400 at 0x80003400 "
       "(fn_80003400 reads it; texts.cpp:3)"},
      {"a code address only", {kText + 0x10}, nullptr, "(the address it forms, 0x80003110, lies in a code section)"},
      {"fewer than the line counts",
       {kData + 0x100},
       nullptr,
       "texts+0x8: its text not found in the disc's code: fn_80003400 has 1 of them where the declaration takes the 2th "
       "text address formed"},
      {"a text without an end",
       {kData + 0x100, kData + 0x300},
       nullptr,
       "texts+0x8: its text not placed: the text at 0x80600300 runs to the end of its data section without an end "
       "(fn_80003400 reads it; texts.cpp:4)"},
      {"a text over a row",
       {kData + 0x100, kData + 0x1F8},
       [](Disc& d) { d.data[0x200] = 0; },
       "texts+0x8: its text not placed: the text at 0x806001F8 (9 bytes) overlaps lbl_80600200 (0x80600200, 16 bytes)"},
      {"a text longer than the bound",
       {kData + 0x100, kData + 0x600},
       [](Disc& d) {
         d.data.assign(0x1000, 0x41);
         d.put_text(0x100, "first %d\n");
       },
       "texts+0x8: its text not placed: the text at 0x80600600 has no end within 1024 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Disc disc;
    if (c.change != nullptr) c.change(disc);
    disc.logs(c.formed);
    const gamedata::Result r = run(disc);
    EXPECT_FALSE(r.ok);
    EXPECT_THAT(r.report, HasSubstr(c.refusal)) << r.report;
  }
  // Two texts where the line takes the only one.
  Disc two;
  two.logs({kData + 0x100, kData + 0x120});
  const gamedata::Result r = run(two, "VASK_DATA_TEXTS(texts);\nVASK_DATA_TEXT(texts, 0, first, fn_80003400, 0);\n");
  EXPECT_THAT(r.report, HasSubstr("texts+0x0: its text not found in the disc's code: two candidates: fn_80003400 has "
                                  "0x80600100 and 0x80600120 as a text address formed"));
}

TEST(GameDataTexts, APointerWordOfTheDiscsDataLeadsToItsText) {
  const std::string table =
      "VASK_DATA_RECORDS(name, 0x80600040, 4, 8, 1, \"\");\nVASK_DATA_SLOTS(name, 0, 0, \"0:string\");\n";
  Disc disc;
  disc.logs({});
  const gamedata::Result r = run(disc, table);
  EXPECT_TRUE(r.ok) << r.report;
  EXPECT_EQ(r.texts, 1u);
  EXPECT_THAT(r.report, HasSubstr("  text_80600120 at 0x80600120, 8 bytes: the text name+0x0 points to\n"));
  EXPECT_THAT(
      r.source,
      HasSubstr("{(uint64_t)(uintptr_t)(vask_data_name + 0), (uint64_t)(uintptr_t)(vask_data_text_80600120 + 0), 0}"));

  struct Case {
    uint32_t value;
    const char* refusal;
  } cases[] = {
      {kText + 0x20, "name+0x0: its text not placed: the text at 0x80003120 lies in a code section (texts.cpp:1)"},
      {0x80900000, "name+0x0: its text not placed: the text at 0x80900000 lies in no data section"},
      // The pointer word's own third byte is 0: a text of one byte inside the word.
      {kData + 0x42, "the text at 0x80600042 (1 bytes) overlaps name (0x80600040, 4 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    Disc bad;
    dol_test::put32(bad.data, 0x40, c.value);
    bad.logs({});
    const gamedata::Result refused = run(bad, table);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.texts, 0u);
    EXPECT_THAT(refused.report, HasSubstr(c.refusal)) << refused.report;
  }
  // A null word stays null.
  Disc null;
  dol_test::put32(null.data, 0x40, 0);
  null.logs({});
  EXPECT_TRUE(run(null, table).ok);
}

TEST(GameDataTexts, MalformedTextLinesNameTheirLine) {
  struct Case {
    const char* lines;
    const char* error;
  } cases[] = {
      {"VASK_DATA_TEXT(texts, 0, first, fn_80003400, 1);\n",
       "texts.cpp:1: VASK_DATA_TEXT: names no text record declared before it"},
      {"VASK_DATA_TEXTS(texts);\nVASK_DATA_TEXT(texts, x, first, fn_80003400, 1);\n",
       "texts.cpp:2: VASK_DATA_TEXT: malformed"},
      {"VASK_DATA_TEXTS(texts);\nVASK_DATA_TEXT(texts, 0, first, fn_80003400, 1);\nVASK_DATA_TEXT(texts, 0, other, fn_80003400, 2);\n",
       "texts.cpp:3: VASK_DATA_TEXT: the text pointer is given twice"},
      {"VASK_DATA_PLAIN(table, 0x80600000, 4);\nVASK_DATA_SLOTS(table, 0, 0, \"0:strings\");\n",
       "texts.cpp:2: VASK_DATA_SLOTS: malformed"},
  };
  for (const Case& c : cases) {
    gamedata::Declarations d;
    std::vector<std::string> errors;
    gamedata::parse_declarations(c.lines, "texts.cpp", d, errors);
    ASSERT_EQ(errors.size(), 1u) << c.lines;
    EXPECT_THAT(errors[0], HasSubstr(c.error)) << c.lines;
  }
}

}  // namespace gamedata_texts_test
