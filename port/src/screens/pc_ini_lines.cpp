// The bounded walk over a small ini file's lines.
#include "pc_ini_lines.h"

#include <stdio.h>

namespace pc_ini {

namespace {

bool in(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

std::string_view trim(std::string_view s, std::string_view front, std::string_view back) {
  while (!s.empty() && in(front, s.front())) s.remove_prefix(1);
  while (!s.empty() && in(back, s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string_view trim(std::string_view s) { return trim(s, " \t\r", " \t\r"); }

void walk(std::string_view text, Form form, const char* who, const std::function<void(const Line&)>& visit) {
  const bool trailing = form == Form::TrailingComments;
  // Every blank a line can lose at its end; the ones it loses at its start and around "=".
  const std::string_view ends = " \t\r";
  const std::string_view inner = trailing ? std::string_view(" \t") : ends;
  size_t at = 0, number = 0;
  while (at <= text.size()) {
    if (number == kMaxLines) {
      // Only an empty piece after the last line feed is no line left out.
      if (at < text.size()) fprintf(stderr, "%s: more than %d lines: the rest are left out\n", who, int(kMaxLines));
      return;
    }
    ++number;
    size_t nl = text.find('\n', at);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view line = text.substr(at, nl - at);
    at = nl + 1;
    if (line.size() > kMaxLineBytes) {
      fprintf(stderr, "%s: line %d is longer than %d bytes: left out\n", who, int(number), int(kMaxLineBytes));
      continue;
    }
    if (trailing) line = line.substr(0, line.find('#'));
    line = trim(line, inner, ends);
    if (line.empty() || (!trailing && line.front() == '#')) continue;
    Line out;
    out.number = number;
    if (line.front() == '[') {
      out.section = true;
      out.name = line.substr(1);
      out.name = out.name.substr(0, out.name.find(']'));
      visit(out);
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    out.key = trim(line.substr(0, eq), inner, inner);
    out.value = trim(line.substr(eq + 1), inner, inner);
    visit(out);
  }
}

}  // namespace pc_ini
