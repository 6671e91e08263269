// UI text formatting: named values in braces, counts with the language's plural rule,
// clock times and dates. Everything here only reads the tables, so it runs on any thread.
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <string>

#include "pc_text.h"
#include "pc_text_clock_sys.h"
#include "pc_text_table.h"

namespace {

// -1 unknown, 0 a 12-hour clock, 1 a 24-hour clock. Threads may race to ask the system;
// only the one that stores the answer logs it.
std::atomic<int> s_clock{-1};

void fill_one(std::string& text, const char* name, const std::string& value) {
  const std::string holder = std::string("{") + name + "}";
  size_t at = 0;
  // The search goes on behind the inserted value, so a value that contains its own placeholder,
  // such as "{n}" for n, is not filled again without end.
  while ((at = text.find(holder, at)) != std::string::npos) {
    text.replace(at, holder.size(), value);
    at += value.size();
  }
}

// Pads but doesn't shorten: 7 gives "07", 123 gives "123".
std::string two_digits(int v) {
  char buf[8];
  snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

}  // namespace

std::string pc_text_internal::fill(std::string text, TextValues values) {
  // The pairs are filled one after another, so a placeholder inside a value is still filled if its
  // name comes later in the list.
  for (const auto& [name, value] : values) fill_one(text, name != nullptr ? name : "", value);
  return text;
}

const char* pc_text_plural_category(const char* rule, int count) {
  // Widened before the sign is changed, since the smallest int has no positive counterpart in int.
  const long long a = count < 0 ? -static_cast<long long>(count) : count;
  const long long d = a % 10;
  const long long h = a % 100;
  // A last digit of 2 to 4 except in 12 to 14: 3 and 23 are few, 13 and 112 are not.
  const bool few = d >= 2 && d <= 4 && !(h >= 12 && h <= 14);
  const std::string r = rule != nullptr ? rule : "";
  if (r == "none") return "other";
  if (r == "french") return a <= 1 ? "one" : "other";
  // Only exactly 1 is "one" here, so 21 is "many"; under the next rule 21 is "one" and 11 is
  // "many".
  if (r == "polish") return a == 1 ? "one" : few ? "few" : "many";
  if (r == "east-slavic") return d == 1 && h != 11 ? "one" : few ? "few" : "many";
  // Looks at the whole number, not its last digit: 3 is "few", 23 is "other".
  if (r == "czech") return a == 1 ? "one" : a >= 2 && a <= 4 ? "few" : "other";
  // Also serves a null or unknown rule name.
  return a == 1 ? "one" : "other";
}

std::string tx(const char* key, TextValues values) { return pc_text_internal::fill(pc_text(key), values); }

extern "C" char* pc_text_format(char* out, size_t size, const char* key, ...) {
  std::string text = pc_text(key);
  va_list args;
  va_start(args, key);
  // Each turn takes a name and its value together, so a null value must still be passed in its
  // place; it fills in as empty text.
  for (const char* name = va_arg(args, const char*); name != nullptr; name = va_arg(args, const char*)) {
    const char* value = va_arg(args, const char*);
    fill_one(text, name, value != nullptr ? value : "");
  }
  va_end(args);
  if (size != 0 && out != nullptr) {
    // Leaves room for the ending zero: with a size of 8, a 10-byte text keeps 7 bytes.
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(out, text.data(), n);
    out[n] = 0;
  }
  return out;
}

std::string tx_count(const char* key, int count, TextValues values) {
  using namespace pc_text_internal;
  const std::string base = key != nullptr ? key : "";
  const std::string exact = base + "." + pc_text_plural_category(plural_rule().c_str(), count);
  const std::string other = base + ".other";
  std::string text;
  // lookup is tried first because pc_text logs a missing key, and a language without this category
  // is no error; only when "<key>.other" is missing too does pc_text answer.
  if (const std::string* t = lookup(exact)) {
    text = *t;
  } else if (const std::string* o = lookup(other)) {
    text = *o;
  } else {
    text = pc_text(other.c_str());
  }
  // The count goes in before the caller's values, so a value also named "n" finds nothing left to
  // fill in the text itself.
  fill_one(text, "n", std::to_string(count));
  return pc_text_internal::fill(std::move(text), values);
}

bool pc_text_format_is_24h(const char* format) {
  if (format == nullptr) return false;
  for (const char* p = format; *p != 0; ++p) {
    if (*p != '%' || p[1] == 0) continue;
    // Steps over the percent sign, then any flags, so "%-H" and "%OH" count like "%H". In "%%H"
    // the second percent sign is used up here and the H is plain text.
    ++p;
    while (*p == 'E' || *p == 'O' || *p == '-' || *p == '_' || *p == '0' || *p == '^' || *p == '#') ++p;
    if (*p == 'H' || *p == 'k' || *p == 'R' || *p == 'T') return true;
    // The pattern ended within the flags; the loop's own step would otherwise go past the
    // terminator.
    if (*p == 0) break;
  }
  return false;
}

bool clock_24h() {
  const int known = s_clock.load(std::memory_order_acquire);
  if (known >= 0) return known == 1;
  char format[80] = "";
  // When the system gives no format, the answer is the 12-hour clock.
  const int answer = pc_text_clock_sys_format(format, sizeof format) && pc_text_format_is_24h(format) ? 1 : 0;
  int expected = -1;
  if (s_clock.compare_exchange_strong(expected, answer, std::memory_order_acq_rel)) {
    printf("[text] the clock shows %s (the computer's setting)\n", answer == 1 ? "24-hour" : "12-hour");
    return answer == 1;
  }
  // Another thread stored its answer first; the failed exchange has put it in `expected`, so all
  // callers agree.
  return expected == 1;
}

void pc_text_clock_force(int answer) { s_clock.store(answer < 0 ? -1 : answer > 0 ? 1 : 0, std::memory_order_release); }

std::string tx_time(int hour, int minute) {
  char h12[8];
  // Hours 0 and 12 both show as 12, and 13 shows as 1; below, 0 to 11 take the morning text and 12
  // onwards the other.
  snprintf(h12, sizeof h12, "%d", hour % 12 == 0 ? 12 : hour % 12);
  if (clock_24h()) return tx("time.24", {{"hh", two_digits(hour)}, {"mm", two_digits(minute)}});
  const std::string ampm = tx(hour < 12 ? "time.am" : "time.pm");
  return tx("time.12", {{"h", h12}, {"mm", two_digits(minute)}, {"ampm", ampm}});
}

std::string tx_date(int year, int month, int day, int hour, int minute, bool longMonth) {
  const std::string time = tx_time(hour, minute);
  if (month < 1 || month > 12) month = 1;
  const std::string m = std::to_string(month);
  // Every value is passed whichever pattern is used; those it doesn't name have no effect. pc_text
  // may return the key pointer itself, and the temporary key strings live until the end of this
  // statement, by which time their text has been copied.
  return tx(longMonth ? "date.time.long" : "date.time", {{"day", std::to_string(day)},
                                                         {"month", pc_text(("month." + m).c_str())},
                                                         {"monthlong", pc_text(("month.long." + m).c_str())},
                                                         {"year", std::to_string(year)},
                                                         {"time", time},
                                                         {"hh", two_digits(hour)},
                                                         {"mm", two_digits(minute)}});
}
