// Makes the grapheme cluster property table of port/src/text/pc_grapheme_table.h from
// Unicode's character data as Debian's unicode-data package ships it (tools/deps.sh puts
// the files in place): the cluster-break property, Extended_Pictographic and the Indic
// conjunct break property, merged into maximal runs of equal value. The precomposed Hangul
// syllables get no rows (the lookup computes them); the surrogates are Control.
//
//   vask_grapheme_table GraphemeBreakProperty.txt emoji-data.txt DerivedCoreProperties.txt OUT.cpp
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kCodeSpace = 0x110000;

std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// Calls f(first, last, fields) for each data line: the code point range and the
// semicolon-separated fields after it, trimmed, comments cut off. False when the file
// can't be read or a line is malformed.
template <typename F>
bool each_line(const char* path, F f) {
  std::ifstream in(path);
  if (!in) {
    fprintf(stderr, "vask_grapheme_table: can't read %s\n", path);
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    if (trim(line).empty()) continue;
    std::vector<std::string> fields;
    std::stringstream ss(line);
    for (std::string field; std::getline(ss, field, ';');) fields.push_back(trim(field));
    if (fields.size() < 2) {
      fprintf(stderr, "vask_grapheme_table: %s:%d: no property\n", path, number);
      return false;
    }
    const std::string range = fields[0];
    char* end = nullptr;
    const unsigned long first = strtoul(range.c_str(), &end, 16);
    unsigned long last = first;
    if (end != nullptr && end[0] == '.' && end[1] == '.') last = strtoul(end + 2, &end, 16);
    if (end == range.c_str() || *end != 0 || first > last || last >= kCodeSpace) {
      fprintf(stderr, "vask_grapheme_table: %s:%d: bad range \"%s\"\n", path, number, range.c_str());
      return false;
    }
    fields.erase(fields.begin());
    f(uint32_t(first), uint32_t(last), fields);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr,
            "usage: vask_grapheme_table GraphemeBreakProperty.txt emoji-data.txt DerivedCoreProperties.txt OUT.cpp\n");
    return 2;
  }
  // The values of pc_grapheme.cpp: bits 0-3 the break property, bit 4 Extended_Pictographic,
  // bits 5-6 the Indic conjunct break property.
  const std::map<std::string, uint8_t> gcb = {
      {"CR", 1},      {"LF", 2},          {"Control", 3}, {"Extend", 4}, {"ZWJ", 5}, {"Regional_Indicator", 6},
      {"Prepend", 7}, {"SpacingMark", 8}, {"L", 9},       {"V", 10},     {"T", 11},  {"LV", 12},
      {"LVT", 13}};
  const std::map<std::string, uint8_t> incb = {{"Linker", 1}, {"Consonant", 2}, {"Extend", 3}};
  std::vector<uint8_t> value(kCodeSpace, 0);
  bool ok = each_line(argv[1], [&](uint32_t a, uint32_t b, const std::vector<std::string>& f) {
    const auto it = gcb.find(f[0]);
    if (it == gcb.end()) {
      fprintf(stderr, "vask_grapheme_table: unknown break property \"%s\"\n", f[0].c_str());
      ok = false;
      return;
    }
    for (uint32_t c = a; c <= b; ++c) value[c] = uint8_t((value[c] & ~15) | it->second);
  });
  ok = ok && each_line(argv[2], [&](uint32_t a, uint32_t b, const std::vector<std::string>& f) {
         if (f[0] != "Extended_Pictographic") return;
         for (uint32_t c = a; c <= b; ++c) value[c] |= 16;
       });
  ok = ok && each_line(argv[3], [&](uint32_t a, uint32_t b, const std::vector<std::string>& f) {
         if (f[0] != "InCB" || f.size() < 2) return;
         const auto it = incb.find(f[1]);
         if (it == incb.end()) {
           fprintf(stderr, "vask_grapheme_table: unknown InCB value \"%s\"\n", f[1].c_str());
           ok = false;
           return;
         }
         for (uint32_t c = a; c <= b; ++c) value[c] = uint8_t((value[c] & 0x1F) | it->second << 5);
       });
  if (!ok) return 1;
  for (uint32_t c = 0xAC00; c <= 0xD7A3; ++c) value[c] = 0;
  for (uint32_t c = 0xD800; c <= 0xDFFF; ++c) value[c] = 3;

  std::ostringstream rows;
  int count = 0;
  for (uint32_t c = 0; c < kCodeSpace;) {
    if (value[c] == 0) {
      ++c;
      continue;
    }
    uint32_t last = c;
    while (last + 1 < kCodeSpace && value[last + 1] == value[c]) ++last;
    char row[64];
    snprintf(row, sizeof row, "    {0x%04X, 0x%04X, %u},\n", c, last, unsigned(value[c]));
    rows << row;
    ++count;
    c = last + 1;
  }
  std::ofstream out(argv[4], std::ios::binary);
  out << "// Made by the build from Unicode's character data (tools/vask_grapheme_table.cpp).\n"
         "#include \"pc_grapheme_table.h\"\n\n"
         "extern const PcGraphemeRange kGraphemeRanges[] = {\n"
      << rows.str() << "};\n\nextern const size_t kGraphemeRangeCount = " << count << ";\n";
  out.close();
  if (!out) {
    fprintf(stderr, "vask_grapheme_table: can't write %s\n", argv[4]);
    remove(argv[4]);
    return 1;
  }
  return 0;
}
