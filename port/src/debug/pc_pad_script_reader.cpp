// The controller scripts' text reader: steps and route checkpoints from text that players
// and test harnesses write, so every number is checked for its end and its range and every
// loop is bounded by the text's length.
#include <stdio.h>
#include <string.h>

#include "pc_pad_script.h"

namespace pc_pad_script {
namespace {

struct Button {
  const char* name;
  uint16_t bit;
};

// Names match whole and in this case only, so "a" or "STAR" is reported as an unknown button.
constexpr Button kButtons[] = {
    {"A", 0x0100}, {"B", 0x0200},     {"X", 0x0400},  {"Y", 0x0800},    {"Z", 0x0010},    {"L", 0x0040},
    {"R", 0x0020}, {"START", 0x1000}, {"UP", 0x0008}, {"DOWN", 0x0004}, {"LEFT", 0x0001}, {"RIGHT", 0x0002},
};

// One line a problem for the first few; a file of junk is then summed up in one more line,
// not told byte by byte.
constexpr int kComplaintMax = 20;

// The count keeps rising after the limit, which lets parse_script sum up the rest: 23 problems
// print 20 lines and then "3 more".
struct Complaints {
  int count = 0;
  bool tell() { return ++count <= kComplaintMax; }
};

// The length is compared first because the item is a slice of the token without a terminator;
// memcmp then stays inside both.
bool same(const char* a, size_t n, const char* word) { return strlen(word) == n && memcmp(a, word, n) == 0; }

// 99 is above every base in use, so one test, digit_of(c) < base, ends a number at a non-digit as
// well as at a digit too large for the base.
int digit_of(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// Reads an unsigned number at p (base 10, or from its prefix when `prefixed`); at least
// one digit, no overflow past `limit` (values past it saturate when `saturate`).
bool read_number(const char*& p, const char* end, bool prefixed, uint64_t limit, bool saturate, uint64_t* out) {
  int base = 10;
  if (prefixed && p < end && *p == '0') {
    // The prefix counts only with a hex digit behind it: "0x1F" is 31, while "0xg" reads as octal
    // 0 and leaves p on the x for the caller to judge.
    if (p + 1 < end && (p[1] == 'x' || p[1] == 'X') && p + 2 < end && digit_of(p[2]) < 16) {
      base = 16;
      p += 2;
    } else {
      // The leading 0 stays in place as the first digit, so a lone "0" still has its one digit;
      // "010" gives 8.
      base = 8;
    }
  }
  const char* first = p;
  uint64_t value = 0;
  bool over = false;
  while (p < end && digit_of(*p) < base) {
    // Once past the limit the digits are still consumed but no longer added, so the value cannot
    // wrap and p ends behind the whole number.
    if (!over) {
      value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit_of(*p));
      if (value > limit) over = true;
    }
    ++p;
  }
  if (p == first) return false;
  if (over) {
    if (!saturate) return false;
    value = limit;
  }
  *out = value;
  return true;
}

bool read_u32(const char*& p, const char* end, bool prefixed, uint32_t* out) {
  uint64_t v = 0;
  if (!read_number(p, end, prefixed, 0xFFFFFFFFull, false, &v)) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

// WHEN, up to the colon at `colon`.
bool read_when(const char* p, const char* colon, Step* step) {
  // "+30" sets frames to 30. The test against the colon refuses leftovers such as "+30x".
  if (p < colon && *p == '+') {
    ++p;
    step->when = kWhenAfterPrev;
    return read_u32(p, colon, false, &step->frames) && p == colon;
  }
  // "@0x12+30~600" gives room 18, frames 30 and fallback 600. The room may carry a prefix, but the
  // frame counts are decimal, so "+010" means 10. A fallback is accepted only after a "+" part.
  if (p < colon && *p == '@') {
    ++p;
    step->when = kWhenAfterRoom;
    if (!read_u32(p, colon, true, &step->room)) return false;
    if (p < colon && *p == '+') {
      ++p;
      if (!read_u32(p, colon, false, &step->frames)) return false;
      if (p < colon && *p == '~') {
        ++p;
        if (!read_u32(p, colon, false, &step->fallback)) return false;
      }
    }
    return p == colon;
  }
  step->when = kWhenFrame;
  return read_u32(p, colon, false, &step->frames) && p == colon;
}

void read_item(const char* item, size_t n, PADStatus* pad, Complaints* complaints) {
  // A "-" leaves the pad as it is, so a step with nothing else has a neutral pad; an empty item
  // comes from a doubled or trailing plus.
  if (n == 0 || same(item, n, "-")) return;
  const char* eq = static_cast<const char*>(memchr(item, '=', n));
  if (eq == nullptr) {
    for (const Button& b : kButtons) {
      if (same(item, n, b.name)) {
        // Buttons are merged into one mask, so naming one twice changes nothing; for sticks and
        // triggers the last value wins.
        pad->button = static_cast<uint16_t>(pad->button | b.bit);
        return;
      }
    }
    if (complaints->tell()) fprintf(stderr, "[pad_script] unknown button '%.*s'\n", static_cast<int>(n), item);
    return;
  }
  const size_t name_n = static_cast<size_t>(eq - item);
  const char* p = eq + 1;
  const char* end = item + n;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  uint64_t raw = 0;
  // An unreadable value counts as 0, as a C reader of the number would take it.
  if (!read_number(p, end, true, 255, true, &raw)) raw = 0;
  // Negative input becomes 0 instead of wrapping. Sticks are written as 0 to 255 with the centre
  // at 128: "SX=128" stores 0, "SX=-5" stores -128, and "SX=300", saturated to 255, stores 127.
  const int value = negative ? 0 : static_cast<int>(raw);
  if (same(item, name_n, "SX")) pad->stickX = static_cast<int8_t>(value - 128);
  else if (same(item, name_n, "SY")) pad->stickY = static_cast<int8_t>(value - 128);
  else if (same(item, name_n, "CX")) pad->substickX = static_cast<int8_t>(value - 128);
  else if (same(item, name_n, "CY")) pad->substickY = static_cast<int8_t>(value - 128);
  else if (same(item, name_n, "LT")) pad->triggerLeft = static_cast<uint8_t>(value);
  else if (same(item, name_n, "RT")) pad->triggerRight = static_cast<uint8_t>(value);
  else if (complaints->tell()) fprintf(stderr, "[pad_script] unknown value '%.*s'\n", static_cast<int>(name_n), item);
}

// Splits the token at its first colon and appends at most one step; a token without a readable
// time adds none. A bad item after the colon is only skipped, and the step is kept with its other
// items.
void read_step(const std::string& token, std::vector<Step>* steps, Complaints* complaints) {
  const char* text = token.data();
  const int n = static_cast<int>(token.size());
  const char* colon = static_cast<const char*>(memchr(text, ':', token.size()));
  if (colon == nullptr) {
    if (complaints->tell()) fprintf(stderr, "[pad_script] cannot read '%.*s' (WHEN:WHAT)\n", n, text);
    return;
  }
  Step step;
  if (!read_when(text, colon, &step)) {
    if (complaints->tell()) fprintf(stderr, "[pad_script] cannot read the time in '%.*s'\n", n, text);
    return;
  }
  const char* what = colon + 1;
  const char* end = text + token.size();
  const size_t what_n = static_cast<size_t>(end - what);
  // A command is tested for before the plus signs are split, so its text keeps them: "120:!a+b"
  // stores "a+b".
  if (what_n > 0 && *what == '!') {
    step.has_command = true;
    step.command.assign(what + 1, end);
  } else if (same(what, what_n, "MASH")) {
    step.mash = true;
  } else {
    const char* item = what;
    // The end itself is included: after a trailing plus the item is empty, read_item ignores it,
    // and the missing next plus ends the loop.
    while (item <= end) {
      const char* plus = static_cast<const char*>(memchr(item, '+', static_cast<size_t>(end - item)));
      const char* stop = plus != nullptr ? plus : end;
      read_item(item, static_cast<size_t>(stop - item), &step.pad, complaints);
      if (plus == nullptr) break;
      item = plus + 1;
    }
  }
  // Past the limit each further step is dropped, but reading goes on, so the problems behind it
  // are still counted.
  if (steps->size() >= kStepMax) {
    if (complaints->tell()) fprintf(stderr, "[pad_script] out of memory\n");
    return;
  }
  if (steps->size() == steps->capacity()) steps->reserve(steps->empty() ? 64 : steps->size() * 2);
  steps->push_back(std::move(step));
}

// Blanks are dropped until the token holds both a colon and an exclamation mark, so "10 : A + B"
// reads as "10:A+B" while the blanks inside a command survive.
bool keeps_blanks(const std::string& token) {
  return token.size() > 1 && token.find(':') != std::string::npos && token.find('!') != std::string::npos;
}

}  // namespace

std::vector<Step> parse_script(const char* text, size_t size) {
  std::vector<Step> steps;
  std::string token;
  token.reserve(kTokenMax);
  bool comment = false;
  Complaints complaints;
  // The extra pass at i == size supplies a line end, which flushes a last token that has no
  // newline after it.
  for (size_t i = 0; i <= size; ++i) {
    const char c = i < size ? text[i] : '\n';
    const bool line_end = c == '\n' || c == '\r';
    if (comment && !line_end) continue;
    // Commas and "#" end a token even inside a command, so command text cannot contain either. A
    // comment runs to the line end, its commas included.
    if (line_end || c == ',' || c == '#') {
      if (c == '#') comment = true;
      if (line_end) comment = false;
      if (!token.empty()) read_step(token, &steps, &complaints);
      token.clear();
      continue;
    }
    if ((c == ' ' || c == '\t') && !keeps_blanks(token)) continue;
    // Characters past 255 are dropped and the shortened token is still read.
    if (token.size() < kTokenMax) token.push_back(c);
  }
  if (complaints.count > kComplaintMax) {
    fprintf(stderr, "[pad_script] %d more problems in the script are not shown\n", complaints.count - kComplaintMax);
  }
  return steps;
}

std::vector<Checkpoint> parse_route(const char* text) {
  std::vector<Checkpoint> route;
  if (text == nullptr) return route;
  const char* p = text;
  const char* end = text + strlen(text);
  // Once 16 checkpoints are read the loop ends without a message, whatever follows.
  while (p < end && static_cast<int>(route.size()) < kCheckpointMax) {
    const char* item = p;
    Checkpoint c;
    // The order matters, as each part moves p for the next one. "0x10@600,17@900" gives room 16
    // with deadline 600, then room 17 with deadline 900.
    const bool ok = read_u32(p, end, true, &c.room) && p < end && *p++ == '@' && read_u32(p, end, true, &c.deadline) &&
                    (p == end || *p == ',');
    if (!ok) {
      fprintf(stderr, "[route_check] cannot read '%s' (ROOM@FRAME)\n", item);
      break;
    }
    route.push_back(c);
    // With a trailing comma p now equals the end, so the loop stops without a complaint.
    if (p < end) ++p;  // the comma
  }
  if (!route.empty()) fprintf(stderr, "[route_check] %d checkpoint(s)\n", static_cast<int>(route.size()));
  return route;
}

}  // namespace pc_pad_script
