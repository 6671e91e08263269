// Version texts compared number by number.
#include "studio/goback.h"

#include <cstring>

#include "studio/lang.h"
#include "studio/perf_timer.h"

namespace studio {

namespace {

// The decimal number at `at` (0, not moving, where no digit stands); saturates.
uint64_t number_at(const std::string& s, size_t& at) {
  uint64_t n = 0;
  while (at < s.size() && s[at] >= '0' && s[at] <= '9') {
    // The limit leaves room for one more digit up to 9. Once saturated, n stays above it, so
    // further digits are consumed without wrapping.
    n = n > (UINT64_MAX - 9) / 10 ? UINT64_MAX : n * 10 + uint64_t(s[at] - '0');
    ++at;
  }
  return n;
}

}  // namespace

std::u16string goback_version() {
  const PcUpdateStatus& s = perf_update_status();
  // strnlen stops at the array's end even if no terminator is there.
  std::u16string v = widen(std::string(s.previous, strnlen(s.previous, sizeof s.previous)));
  while (!v.empty() && (v.back() == u'\n' || v.back() == u'\r' || v.back() == u' ')) v.pop_back();
  return v;
}

// True when p is older than c or equal. "1.9" against "1.10" compares 9 with 10, so it is older; a
// missing part counts as 0, making "2" equal to "2.0".
bool version_not_newer(const std::string& p, const std::string& c) {
  size_t i = 0, j = 0;
  while (i < p.size() || j < c.size()) {
    const uint64_t a = number_at(p, i), b = number_at(c, j);
    if (a != b) return b > a;
    if (i < p.size() && p[i] == '.') {
      ++i;
      if (j < c.size() && c[j] == '.') ++j;
    } else if (j < c.size() && c[j] == '.') {
      ++j;
    } else {
      // Neither text stands at a dot, so the rest is ignored and the two count as equal.
      break;
    }
  }
  return true;
}

bool goback_offered() {
  const PcUpdateStatus& s = perf_update_status();
  if (!perf_update_on() || s.previous[0] == 0) return false;
  return version_not_newer(narrow(goback_version()), std::string(s.current, strnlen(s.current, sizeof s.current)));
}

}  // namespace studio
