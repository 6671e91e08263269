// The move viewer's and sweep's switch values. Every reader here stops at the value's end
// and at its own limits, since the values come from whoever starts the game.
#include "debug/waza_viewer_switches.h"

#include <errno.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "pelorin/os_stubs.h"

namespace {

// Joint numbers above this are no joint of any model; reading stops growing there so that a
// long run of digits cannot overflow.
constexpr int32_t kJointNumberMax = 999999;

bool is_blank(char c) { return c == ',' || c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A decimal number at p: its value (saturated) and the text after it; null when no digit.
const char* read_decimal(const char* p, int32_t* out) {
  if (!is_digit(*p)) return nullptr;
  int32_t v = 0;
  while (is_digit(*p)) {
    if (v <= kJointNumberMax) v = v * 10 + (*p - '0');
    ++p;
  }
  *out = v > kJointNumberMax ? kJointNumberMax + 1 : v;
  return p;
}

// A signed decimal number for the sweep's range, kept within 32 bits.
const char* read_range_number(const char* p, int32_t* out) {
  char* end = nullptr;
  errno = 0;
  const long v = strtol(p, &end, 10);
  if (end == p) return nullptr;
  *out = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
  return end;
}

}  // namespace

extern "C" {

int pc_waza_viewer_switch_on(const char* value) { return value != nullptr && value[0] != '\0' && value[0] != '0'; }

int pc_waza_viewer_species(const char* value, int32_t* species, int32_t* shiny) {
  if (value == nullptr) return 0;
  char* end = nullptr;
  errno = 0;
  const long long v = strtoll(value, &end, 0);
  if (end == value || errno == ERANGE || v <= 0 || v > INT32_MAX) return 0;
  if (species != nullptr) *species = int32_t(v);
  if (shiny != nullptr) *shiny = strstr(end, "shiny") != nullptr ? 1 : 0;
  return 1;
}

int pc_waza_viewer_number(const char* name, const char* value, float* out) {
  if (value == nullptr || value[0] == '\0') return 0;
  char* end = nullptr;
  const float v = strtof(value, &end);
  // Infinite or undefined values would carry into the camera and every later matrix.
  if (end == value || !isfinite(v)) {
    OSReport("[waza_viewer] %s=%s is not a number; ignored\n", name, value);
    return 0;
  }
  if (out != nullptr) *out = v;
  return 1;
}

int32_t pc_waza_viewer_frames(const char* name, const char* value) {
  float v = 0.0f;
  if (!pc_waza_viewer_number(name, value, &v) || !(v > 0.0f)) return 0;
  return v >= 2147483520.0f ? INT32_MAX : int32_t(v);
}

int32_t pc_waza_viewer_joint_list(const char* name, const char* value, int32_t out[PC_WAZA_JOINTS_MAX]) {
  if (value == nullptr) return 0;
  int32_t n = 0;
  const char* p = value;
  while (n < PC_WAZA_JOINTS_MAX) {
    while (is_blank(*p)) ++p;
    if (*p == '\0') break;
    int32_t first = 0;
    const char* after = read_decimal(p, &first);
    if (after == nullptr) {
      OSReport("[waza_viewer] %s: \"%s\" is not a list of joint numbers; rest ignored\n", name, p);
      break;
    }
    if (*after != '-') {
      out[n++] = first;
      p = after;
      continue;
    }
    int32_t last = 0;
    const char* end = read_decimal(after + 1, &last);
    if (end == nullptr || last < first) {
      OSReport("[waza_viewer] %s: bad range at \"%s\"; rest ignored\n", name, after);
      break;
    }
    for (int32_t j = first; j <= last && n < PC_WAZA_JOINTS_MAX; ++j) out[n++] = j;
    p = end;
  }
  return n;
}

PcSweepSpec pc_waza_sweep_spec(const char* value) {
  PcSweepSpec s{PC_SWEEP_MAIN, 1, 32767};
  if (value == nullptr) return s;
  if (strncmp(value, "status", 6) == 0) s.table = PC_SWEEP_STATUS;
  else if (strncmp(value, "variant", 7) == 0) s.table = PC_SWEEP_VARIANT;
  else if (strncmp(value, "vexlorn", 7) == 0) s.table = PC_SWEEP_VEXLORN;
  const char* colon = strchr(value, ':');
  if (colon == nullptr) return s;
  int32_t first = 0;
  const char* p = read_range_number(colon + 1, &first);
  if (p == nullptr) return s;
  s.first = first;
  int32_t last = 0;
  if (*p == '-' && read_range_number(p + 1, &last) != nullptr) s.last = last;
  return s;
}

const char* pc_waza_sweep_table_word(int32_t table) {
  switch (table) {
    case PC_SWEEP_STATUS: return "status";
    case PC_SWEEP_VARIANT: return "variant";
    case PC_SWEEP_VEXLORN: return "vexlorn";
    default: return "main";
  }
}

}  // extern "C"
