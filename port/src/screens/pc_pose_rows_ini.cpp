// game/pose_rows.ini.
#include "pc_pose_rows_ini.h"

#include "pc_ini_lines.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

namespace pc_pose_rows {

namespace {

// Turns the text of the pose file into rows and keeps the complete ones. In read_rows a section
// line closes the row before it and, when its name starts with "pose ", begins a new one. key_line
// fills the current Reading and marks it bad at a value it refuses; finish then stores the row or
// drops it. Numbers are read either leniently by number or strictly by the whole_ functions,
// depending on the key.
std::vector<std::string> words(std::string_view v) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < v.size()) {
    while (at < v.size() && (v[at] == ' ' || v[at] == '\t')) ++at;
    const size_t from = at;
    while (at < v.size() && v[at] != ' ' && v[at] != '\t') ++at;
    if (at > from) out.emplace_back(v.substr(from, at - from));
  }
  return out;
}

// Base 0 takes 39, 0x27 and octal 047 as the same number. Text without digits gives 0 and trailing
// text is ignored, so a room that isn't a number ends as room 0, which finish leaves out.
long long number(const std::string& s) { return strtoll(s.c_str(), nullptr, 0); }

// A number that ends where the text ends, compared unsigned against its limit.
bool whole_number(const std::string& s, unsigned long long limit, unsigned long long* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = strtoll(s.c_str(), &end, 0);
  if (end == s.c_str() || *end != 0 || errno != 0) return false;
  // A negative number turns into a huge one here and fails the limit: -1 becomes 2^64 - 1.
  // Overflow was already caught by errno.
  const unsigned long long u = static_cast<unsigned long long>(v);
  if (u > limit) return false;
  *out = u;
  return true;
}

bool whole_float(const std::string& s, float* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const float v = strtof(s.c_str(), &end);
  if (end == s.c_str() || *end != 0) return false;
  *out = v;
  return true;
}

// bad stays set until the next pose section starts a new Reading, so a later good line for the
// same key doesn't rescue the row.
struct Reading {
  Row row;
  bool bad = false;
};

void key_line(Reading& r, std::string_view key, std::string_view value) {
  const std::vector<std::string> w = words(value);
  const std::string v(value);
  Row& row = r.row;
  if (key == "room") {
    row.room = uint32_t(number(v));
  } else if (key == "when") {
    for (const std::string& word : w) {
      const size_t eq = word.find('=');
      unsigned long long flag = 0, val = 0;
      // "773=1" gives flag 773 and value 1; "773", "=1" and "773=" each spoil the row.
      if (eq == std::string::npos || eq == 0 || eq + 1 >= word.size() ||
          !whole_number(word.substr(0, eq), 0xFFFF, &flag) || !whole_number(word.substr(eq + 1), 0xFFFFFFFFull, &val)) {
        r.bad = true;
        continue;
      }
      if (row.when.size() < kMaxConds) row.when.push_back(Cond{int32_t(flag), uint32_t(val)});
    }
    // An empty value adds no condition and would leave a row that applies without any. Several
    // when lines add up to one list.
    if (row.when.empty()) r.bad = true;
  } else if (key == "person") {
    if (w.size() != 2) {
      r.bad = true;
      return;
    }
    row.group = uint32_t(number(w[0]));
    row.index = uint32_t(number(w[1]));
    row.havePerson = true;
  } else if (key == "position") {
    // The reading stops at the first bad number, so x may be set while y isn't; the bad mark keeps
    // such a row out.
    row.havePosition =
        w.size() == 3 && whole_float(w[0], &row.x) && whole_float(w[1], &row.y) && whole_float(w[2], &row.z);
    if (!row.havePosition) r.bad = true;
  } else if (key == "anim") {
    row.anim = int32_t(number(v));
  } else if (key == "loop") {
    // Any number but 0 becomes 1; a word such as "yes" reads as 0.
    row.loop = atoi(v.c_str()) != 0 ? 1 : 0;
  } else if (key == "facing") {
    if (v == "keep") {
      row.keepFacing = true;
    } else {
      row.keepFacing = false;
      if (!whole_float(v, &row.facing)) r.bad = true;
    }
  } else if (key == "look") {
    if (v == "keep") row.look = -1;
    else if (v == "off") row.look = 0;
    else if (v == "player") row.look = 1;
    else r.bad = true;
  }
}

void finish(Reading* r, std::vector<Row>& rows, bool* full) {
  if (r == nullptr) return;
  const Row& row = r->row;
  // Room, when, person and position are required. The other keys may be missing and then keep the
  // defaults of Row.
  if (r->bad || row.room == 0 || row.when.empty() || !row.havePerson || !row.havePosition) {
    fprintf(stderr, "[pose_rows] pose_rows.ini: row \"%s\" is incomplete or can't be read: left out\n", row.id.c_str());
    return;
  }
  if (rows.size() >= kMaxRows) {
    *full = true;
    return;
  }
  rows.push_back(row);
}

}  // namespace

std::vector<Row> read_rows(std::string_view text) {
  std::vector<Row> rows;
  Reading current;
  bool inPose = false, full = false;
  pc_ini::walk(text, pc_ini::Form::LineComments, "[pose_rows] pose_rows.ini", [&](const pc_ini::Line& line) {
    if (line.section) {
      // The row before must be stored first, as current is overwritten for the new section.
      if (inPose) finish(&current, rows, &full);
      const std::string_view name = pc_ini::trim(line.name);
      inPose = name.substr(0, 5) == "pose ";
      if (inPose) {
        current = Reading{};
        current.row.id = std::string(pc_ini::trim(name.substr(5)));
      }
      return;
    }
    if (inPose) key_line(current, line.key, line.value);
  });
  // The last section has no section line after it to close it.
  if (inPose) finish(&current, rows, &full);
  if (full) fprintf(stderr, "[pose_rows] pose_rows.ini: more than %d rows: the rest are left out\n", int(kMaxRows));
  fprintf(stderr, "[pose_rows] pose_rows.ini read: %d row(s)\n", int(rows.size()));
  return rows;
}

}  // namespace pc_pose_rows
