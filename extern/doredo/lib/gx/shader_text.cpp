#include "shader_text.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "doredo/log.hpp"

namespace doredo::gx::shader_text {
namespace {

constexpr Module Log("doredo::gfx::gx");

// The first '{' or '}' from p on, or end. Formats are mostly text between few braces, so
// sixteen bytes are looked at a time where the processor can; the last, shorter stretch
// of a format of 16 bytes or more is looked at through the format's last 16 bytes.
inline const char* next_brace(const char* base, const char* p, const char* end) {
#ifdef __SSE2__
  const __m128i open = _mm_set1_epi8('{'), close = _mm_set1_epi8('}');
  auto braces = [&](const char* at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close))));
  };
  while (end - p >= 16) {
    const unsigned hits = braces(p);
    if (hits != 0) return p + __builtin_ctz(hits);
    p += 16;
  }
  if (p < end && end - base >= 16) {
    const char* last = end - 16;
    const unsigned hits = braces(last) & (0xFFFFu << (p - last));
    return hits != 0 ? last + __builtin_ctz(hits) : end;
  }
#else
  (void)base;
#endif
  while (p < end && *p != '{' && *p != '}') ++p;
  return p;
}

}  // namespace

void Arg::write(std::string& out, bool hex) const {
  if (!isNumber_) {
    out.append(text_.data(), text_.size());
    return;
  }
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number_, hex ? 16 : 10).ptr;
  if (hex) std::transform(digits, end, digits, [](char c) { return c >= 'a' && c <= 'f' ? char(c - 32) : c; });
  out.append(digits, end);
}

size_t Arg::size_hint() const { return isNumber_ ? 20 : text_.size(); }

// One pass over the format: literal runs are appended whole, each brace is looked at once.
void vadd(std::string& out, std::string_view format, std::initializer_list<Arg> list) {
  const Arg* args = list.begin();
  size_t room = out.size() + format.size();
  for (const Arg& a : list) room += a.size_hint();
  out.reserve(room);
  const char* const base = format.data();
  const char* const end = base + format.size();
  const char* p = base;
  const char* run = base;
  size_t next = 0;
  for (;;) {
    p = next_brace(base, p, end);
    if (p == end) break;
    const char c = *p;
    out.append(run, size_t(p - run));
    if (p + 1 < end && p[1] == c) {  // "{{" or "}}"
      out += c;
      p += 2;
      run = p;
      continue;
    }
    if (c == '}') Log.fatal("shader text format: a lone '}}' in '{}'", format);
    const char* close = p + 1;
    while (close < end && *close != '}') ++close;
    if (close == end) Log.fatal("shader text format: an unclosed '{{' in '{}'", format);
    const std::string_view spec(p + 1, size_t(close - p - 1));
    bool hex = false;
    size_t index = next;
    if (spec.empty()) {
      ++next;
    } else if (spec == ":X") {
      hex = true;
      index = next++;
    } else if (std::from_chars(spec.data(), spec.data() + spec.size(), index).ptr != spec.data() + spec.size()) {
      Log.fatal("shader text format: '{{{}}}' in '{}'", spec, format);
    }
    if (index >= list.size()) Log.fatal("shader text format: argument {} missing for '{}'", index, format);
    args[index].write(out, hex);
    p = close + 1;
    run = p;
  }
  out.append(run, size_t(end - run));
}

}  // namespace doredo::gx::shader_text
