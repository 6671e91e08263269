// Text, path, number and error-text helpers.
#include "studio/text_util.h"

#include <algorithm>
#include <climits>

#include "services_sys.h"
#include "studio/lang.h"

namespace studio {
namespace {

// Small helpers without shared state: reading numbers out of free text, stepping through
// arguments, ordering font families, trimming system messages and changing letter case. Case
// mapping and message texts come from the sys functions; the code here adds only the rules around
// them.
bool space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::vector<int> number_list(std::string_view text) {
  std::vector<int> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t p = pos;
    while (p < text.size() && space(text[p])) ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
    size_t digits = 0;
    long long value = 0;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
      // Clamped to the 32-bit range, as a 32-bit strtol clamps.
      if (value <= 1LL << 32) value = value * 10 + (text[p] - '0');
      ++p;
      ++digits;
    }
    if (digits == 0) {
      // Moves on by one character only, so a sign after other text still counts: "x-5" gives -5
      // and "3-5" gives 3 and -5.
      ++pos;
      continue;
    }
    if (negative) value = -value;
    out.push_back(int(std::clamp<long long>(value, INT_MIN, INT_MAX)));
    pos = p;
  }
  return out;
}

std::string next_arg(size_t& i, const std::vector<std::string>& args) {
  // Leaves i on the argument it took, so the caller's own loop step goes on to the one after. With
  // none left, i stays and the result is empty, just as for an empty argument.
  if (i + 1 < args.size()) return args[++i];
  return {};
}

int family_rank(std::u16string_view family) {
  if (family == u"Inter") return 0;
  if (family == u"Noto Sans") return 1;
  return 2;
}

void order_families(std::vector<std::u16string>& families) {
  // The stable sort keeps families of equal rank in the order they came in.
  std::stable_sort(families.begin(), families.end(),
                   [](const std::u16string& a, const std::u16string& b) { return family_rank(a) < family_rank(b); });
}

std::u16string system_error(int error) {
  std::u16string text = sys::error_text(error);
  while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r' || text.back() == u'.')) text.pop_back();
  return text;
}

char32_t upper_char(char32_t c) { return sys::to_upper(c); }
char32_t lower_char(char32_t c) { return sys::to_lower(c); }
bool is_alnum_char(char32_t c) { return sys::is_alnum(c); }

std::u16string title_case(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  bool start = true;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    size_t units = 1;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      units = 2;
    }
    const char32_t m = start ? upper_char(c) : lower_char(c);
    // Tests the mapped character, not the original, since the result decides whether a surrogate
    // pair is needed.
    if (m >= 0x10000) {
      out += char16_t(0xD800 + ((m - 0x10000) >> 10));
      out += char16_t(0xDC00 + ((m - 0x10000) & 0x3FF));
    } else {
      out += char16_t(m);
    }
    // Judged from the original character: "new-york st. x" becomes "New-York St. X".
    start = c == U' ' || c == U'-' || c == U'.';
    i += units - 1;
  }
  return out;
}

}  // namespace studio
