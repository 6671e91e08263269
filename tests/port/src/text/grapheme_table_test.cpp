// The grapheme cluster property table against the Unicode character data it was made from,
// read here line by line on its own, and clusters of scripts beyond the common ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pc_grapheme.h"
#include "pc_grapheme_table.h"

namespace {

// Binary search over the half-open row interval [lo, hi), with both ends of each row's range
// inclusive. It relies on rows that are sorted and do not overlap, which
// RowsAreSortedMergedAndCounted checks.
uint8_t table_value(uint32_t cp) {
  size_t lo = 0, hi = kGraphemeRangeCount;
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (cp < kGraphemeRanges[mid].first) hi = mid;
    else if (cp > kGraphemeRanges[mid].last) lo = mid + 1;
    else return kGraphemeRanges[mid].value;
  }
  // A code point in no row has no property. Hangul syllables end here too, since the table leaves
  // them out.
  return 0;
}

// Each data line of a file: its range and first two fields.
struct DataLine {
  uint32_t first, last;
  std::string field, second;
};

// Reads the semicolon-separated form the Unicode data files share, trimming blanks around each
// field. A file that cannot be opened is reported and gives an empty list; EXPECT is used because
// ASSERT cannot return from a function with a result.
std::vector<DataLine> data_lines(const std::string& path) {
  std::vector<DataLine> out;
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << path;
  std::string line;
  while (std::getline(in, line)) {
    // Without a '#', find gives npos and substr keeps the whole line.
    line = line.substr(0, line.find('#'));
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string x; std::getline(ss, x, ';');) {
      const size_t a = x.find_first_not_of(" \t"), b = x.find_last_not_of(" \t");
      f.push_back(a == std::string::npos ? "" : x.substr(a, b - a + 1));
    }
    // Drops blank lines and lines that held only a comment, which have no fields left.
    if (f.size() < 2 || f[0].empty()) continue;
    DataLine d{};
    const size_t dots = f[0].find("..");
    d.first = uint32_t(strtoul(f[0].c_str(), nullptr, 16));
    // strtoul stops at the first character that is not a hex digit, so "0600..0605" gives 0x600
    // above and 0x605 here, two characters past the dots. A single code point is a range of one.
    d.last = dots == std::string::npos ? d.first : uint32_t(strtoul(f[0].c_str() + dots + 2, nullptr, 16));
    d.field = f[1];
    d.second = f.size() > 2 ? f[2] : "";
    out.push_back(d);
  }
  return out;
}

TEST(GraphemeTable, RowsAreSortedMergedAndCounted) {
  ASSERT_EQ(kGraphemeRangeCount, 834u);
  std::map<int, int> by_value;
  for (size_t i = 0; i < kGraphemeRangeCount; ++i) {
    const PcGraphemeRange& r = kGraphemeRanges[i];
    ASSERT_LE(r.first, r.last);
    ASSERT_NE(r.value, 0);
    ASSERT_EQ(r.value & 0x80, 0);
    if (i > 0) {
      ASSERT_GT(r.first, kGraphemeRanges[i - 1].last);
      // Neighbouring ranges that touch must differ in value, or they should have been one row.
      if (r.first == kGraphemeRanges[i - 1].last + 1) ASSERT_NE(r.value, kGraphemeRanges[i - 1].value) << r.first;
    }
    ++by_value[r.value];
  }
  // Unicode 17.0's files: Control 19 rows and the surrogates, Prepend 15, V 4.
  const std::map<int, int> expected = {{1, 1},          {2, 1},  {3, 20},   {4 | 3 << 5, 376}, {4, 1},
                                       {5 | 3 << 5, 1}, {6, 1},  {7, 15},   {8, 158},          {9, 2},
                                       {10, 4},         {11, 2}, {16, 156}, {2 << 5, 76},      {4 | 1 << 5, 20}};
  // The low four bits hold the break class, 16 marks Extended_Pictographic and the two bits from 5
  // hold the conjunct class: 4 | 3 << 5 is 100, Extend in both. The counts add up to the 834 rows.
  EXPECT_EQ(by_value, expected);
  EXPECT_EQ(table_value(0xD800), 3);
  EXPECT_EQ(table_value(0xDFFF), 3);
  // The first and last Hangul syllables are absent from the table, because their class follows
  // from arithmetic.
  EXPECT_EQ(table_value(0xAC00), 0);
  EXPECT_EQ(table_value(0xD7A3), 0);
  EXPECT_EQ(kGraphemeRanges[kGraphemeRangeCount - 1].first, 0xE01F0u);
  EXPECT_EQ(kGraphemeRanges[kGraphemeRangeCount - 1].last, 0xE0FFFu);
}

TEST(GraphemeTable, EveryCodePointAsTheUnicodeDataSays) {
  const std::string dir = VASK_UNICODE_DATA_DIR;
  const std::map<std::string, uint8_t> gcb = {
      {"CR", 1},      {"LF", 2},          {"Control", 3}, {"Extend", 4}, {"ZWJ", 5}, {"Regional_Indicator", 6},
      {"Prepend", 7}, {"SpacingMark", 8}, {"L", 9},       {"V", 10},     {"T", 11},  {"LV", 12},
      {"LVT", 13}};
  const std::map<std::string, uint8_t> incb = {{"Linker", 1}, {"Consonant", 2}, {"Extend", 3}};
  // One byte for each code point up to 0x10FFFF, built in the table's own encoding.
  std::vector<uint8_t> want(0x110000, 0);
  for (const DataLine& d : data_lines(dir + "/auxiliary/GraphemeBreakProperty.txt")) {
    ASSERT_EQ(gcb.count(d.field), 1u) << d.field;
    // This pass assigns while the two after it OR their bits in, so it has to run first or it
    // would wipe them.
    for (uint32_t c = d.first; c <= d.last; ++c) want[c] = gcb.at(d.field);
  }
  for (const DataLine& d : data_lines(dir + "/emoji/emoji-data.txt")) {
    if (d.field != "Extended_Pictographic") continue;
    for (uint32_t c = d.first; c <= d.last; ++c) want[c] |= 16;
  }
  for (const DataLine& d : data_lines(dir + "/DerivedCoreProperties.txt")) {
    // Only InCB lines carry the third field that is looked up below; other properties in this file
    // are passed over.
    if (d.field != "InCB") continue;
    for (uint32_t c = d.first; c <= d.last; ++c) want[c] |= uint8_t(incb.at(d.second) << 5);
  }
  // Surrogates are set to Control outright, whatever the files gave them.
  for (uint32_t c = 0xD800; c <= 0xDFFF; ++c) want[c] = 3;
  int wrong = 0;
  // Stops after ten mismatches, so a shifted table does not flood the log.
  for (uint32_t c = 0; c < 0x110000 && wrong < 10; ++c) {
    if (c >= 0xAC00 && c <= 0xD7A3) {
      // Each block of 28 syllables starts with the one that has no final consonant: 0xAC00 is LV
      // (12), 0xAC01 to 0xAC1B are LVT (13), and 0xAC1C is LV again.
      ASSERT_EQ(want[c], (c - 0xAC00) % 28 == 0 ? 12 : 13);  // the lookup computes these
      continue;
    }
    if (table_value(c) != want[c]) {
      ADD_FAILURE() << "U+" << std::hex << c << ": table " << int(table_value(c)) << ", data " << int(want[c]);
      ++wrong;
    }
  }
}

TEST(GraphemeTable, ClustersOfEveryScript) {
  struct Case {
    const char* what;
    std::vector<uint32_t> cps;
    int clusters;
  } cases[] = {
      {"Bengali conjunct", {0x0995, 0x09CD, 0x09B7}, 1},
      {"Tamil vowel sign", {0x0B95, 0x0BBF}, 1},
      {"Myanmar stacked consonant", {0x1000, 0x1039, 0x1001}, 1},
      {"Khmer subscript", {0x1780, 0x17D2, 0x1780}, 1},
      {"Balinese", {0x1B13, 0x1B44, 0x1B13}, 1},
      {"Vietnamese stacked marks", {0x61, 0x0302, 0x0301}, 1},
      {"Hangul extended jamo", {0xA960, 0xD7B0, 0xD7CB}, 1},
      {"Telugu conjunct", {0x0C15, 0x0C4D, 0x0C37}, 1},
      {"Malayalam dot reph before its consonant", {0x0D4E, 0x0D15}, 1},
      {"Tamil letters", {0x0B95, 0x0B99}, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(pc_grapheme_count(c.cps.data(), int(c.cps.size())), c.clusters) << c.what;
}

}  // namespace
