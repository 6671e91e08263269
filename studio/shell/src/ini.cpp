// The key = value reader and the shared file's one-key edit.
#include "studio/ini.h"

#include <climits>

#include "doredo/io.hpp"

namespace studio {

namespace {

// CR is not a blank, so parse_ini has to strip it before trimming.
bool blank(char c) { return c == ' ' || c == '\t'; }

// The result points into s and is valid only as long as that text.
std::string_view trim(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Calls `line` with every line (without its LF) and whether it had one.
template <typename F>
void each_line(std::string_view text, F&& line) {
  // "a\nb" gives "a" with a LF and "b" without. A LF at the very end adds no empty line, and empty
  // text makes no call.
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    if (end == std::string_view::npos) {
      line(text.substr(at), false);
      return;
    }
    line(text.substr(at, end - at), true);
    at = end + 1;
  }
}

}  // namespace

IniMap parse_ini(std::string_view text) {
  IniMap out;
  each_line(text, [&out](std::string_view line, bool) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#' || line.front() == ';') return;
    // Splits at the first `=`, so "a = b=c" stores "b=c" under "a". A line without one is ignored,
    // and a repeated key keeps its last value.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return;
    out[std::string(trim(line.substr(0, eq)))] = std::string(trim(line.substr(eq + 1)));
  });
  return out;
}

IniMap read_ini(const std::filesystem::path& path) {
  const std::optional<std::vector<uint8_t>> bytes = doredo::io::read_file(path);
  // A file that can't be read gives the same empty map as an empty one.
  if (!bytes) return {};
  return parse_ini(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

// Skips blanks and takes one sign: "12px" gives 12 with end at 2. Text without digits gives 0, not
// nullopt.
std::optional<int> read_decimal(std::string_view text, size_t* end) {
  size_t i = 0;
  while (i < text.size() && blank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  bool over = false;
  // The digits are all consumed even past the range, so that `end` names where they stop.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (!over) value = value * 10 + (text[i] - '0');
    // One past INT_MAX is let through because INT_MIN needs it once negated; the range check below
    // refuses it when positive. Accumulation stops after that, so value can't overflow.
    if (value > static_cast<long long>(INT_MAX) + 1) over = true;
  }
  if (end) *end = i;
  if (over) return std::nullopt;
  if (negative) value = -value;
  if (value > INT_MAX || value < INT_MIN) return std::nullopt;
  return static_cast<int>(value);
}

// Replaces the value of one key and copies the other lines byte for byte, comments and line ends
// included. Without the key, the line is appended.
std::string shared_settings_edit(std::string_view text, std::string_view key, std::string_view value) {
  const std::string fresh = std::string(key) + " = " + std::string(value);
  std::string out;
  // The extra 2 are the LF that may be missing before an appended line and the one after it.
  out.reserve(text.size() + fresh.size() + 2);
  bool done = false;
  each_line(text, [&](std::string_view line, bool had_lf) {
    std::string_view k = line;
    while (!k.empty() && blank(k.front())) k.remove_prefix(1);
    const size_t eq = k.find('=');
    k = eq == std::string_view::npos ? std::string_view() : k.substr(0, eq);
    while (!k.empty() && blank(k.back())) k.remove_suffix(1);
    // A line without `=` leaves k empty and so never matches, even for an empty key.
    if (!done && !k.empty() && k == key) {
      done = true;
      out += fresh;
      out += !line.empty() && line.back() == '\r' ? "\r\n" : "\n";
      return;
    }
    out += line;
    if (had_lf) out += '\n';
  });
  if (!done) {
    if (!out.empty() && out.back() != '\n') out += '\n';
    out += fresh;
    out += '\n';
  }
  return out;
}

}  // namespace studio
