// ui/adds.txt into the list's RML. The file is the modder's: any bytes are taken, a line
// that is not one of the three forms is logged and skipped, and the file is read up to a
// size of the program's own.
#include "pc_whatadds.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "pc_paths.h"
#include "pc_text.h"
#include "rml_tree.h"

namespace {

// Far more than a list of additions needs; the rest of a larger file is left out.
constexpr size_t kMaxFile = 1u << 20;

bool read_file(const char* path, std::string& out) {
  FILE* f = fopen(path, "rb");
  if (f == nullptr) return false;
  char buffer[16384];
  size_t n;
  while (out.size() < kMaxFile && (n = fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  fclose(f);
  if (out.size() > kMaxFile) {
    printf("[whatadds] ui/adds.txt is larger than %zu bytes: the rest is left out\n", kMaxFile);
    out.resize(kMaxFile);
  }
  return true;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The first five words of a line; missing ones stay empty.
void split(std::string_view line, std::string words[5]) {
  size_t at = 0;
  for (int w = 0; w < 5; ++w) {
    while (at < line.size() && blank(line[at])) ++at;
    const size_t begin = at;
    while (at < line.size() && !blank(line[at])) ++at;
    words[w] = std::string(line.substr(begin, at - begin));
  }
}

// A key's text goes in as written, markup and all; a key without text shows as itself,
// and then its bytes are the file's, so they go in escaped.
std::string text(const std::string& key) {
  const char* t = pc_text(key.c_str());
  return t == key.c_str() ? vask::ui::rml_escape(key) : std::string(t);
}

void add_row(std::string& out, const std::string words[5]) {
  const std::string k = "adds." + words[1];
  out += "<div class='adr'><span class='adt'>" + text(k) + "</span>";
  if (words[2] == "sub") out += "<span class='ads'>" + text(k + ".sub") + "</span>";
  std::string remark;
  if (words[3] == "always") {
    remark = text("adds.where.always");
  } else if (words[3] == "own") {
    remark = text(k + ".where");
  }
  std::string acc;
  if (words[4] == "same" || words[4] == "look" || words[4] == "off") {
    acc = text("adds.acc." + words[4]);
  } else if (words[4] == "own") {
    acc = text(k + ".acc");
  }
  if (!acc.empty()) {
    if (!remark.empty()) remark += " \xC2\xB7 ";
    remark += acc;
  }
  if (!remark.empty()) out += "<span class='adm'>" + remark + "</span>";
  out += "</div>";
}

}  // namespace

std::string pc_whatadds_rml() {
  std::string out = "<div class='awi'>" + text("adds.intro") + "</div>";
  char path[1400];
  pc_paths_get(PC_PLACE_UI, "adds.txt", path, sizeof path);
  std::string file;
  if (!read_file(path, file)) {
    printf("[whatadds] no ui/adds.txt: the list shows its introduction only\n");
    return out;
  }
  std::string_view rest = file;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.empty()) continue;
    if (line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    std::string words[5];
    split(line, words);
    if (words[0] == "section") {
      out += "<div class='awh k2'>" + text("adds.sec." + words[1]) + "</div>";
    } else if (words[0] == "note") {
      out += "<div class='adn'>" + text("adds." + words[1]) + "</div>";
    } else if (words[0] == "row") {
      add_row(out, words);
    } else {
      printf("[whatadds] ui/adds.txt: unknown line \"%.*s\"\n", static_cast<int>(line.size()), line.data());
    }
  }
  return out;
}
