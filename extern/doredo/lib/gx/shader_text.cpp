#include "shader_text.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "doredo/log.hpp"

namespace doredo::gx::shader_text {
namespace {

constexpr Module Log("doredo::gfx::gx");

}  // namespace

void Arg::write(std::string& out, bool hex) const {
  if (!isNumber_) {
    out += text_;
    return;
  }
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number_, hex ? 16 : 10).ptr;
  if (hex) std::transform(digits, end, digits, [](char c) { return c >= 'a' && c <= 'f' ? char(c - 32) : c; });
  out.append(digits, end);
}

void vadd(std::string& out, std::string_view format, std::initializer_list<Arg> list) {
  const Arg* args = list.begin();
  size_t next = 0;
  size_t at = 0;
  const char* base = format.data();
  const size_t size = format.size();
  // Where the next '{' and '}' are (size for none), each found once.
  auto find = [&](char c, size_t from) {
    const void* p = from < size ? std::memchr(base + from, c, size - from) : nullptr;
    return p != nullptr ? static_cast<size_t>(static_cast<const char*>(p) - base) : size;
  };
  size_t open = find('{', 0), close = find('}', 0);
  while (at < size) {
    const size_t brace = std::min(open, close);
    out.append(base + at, brace - at);
    if (brace == size) break;
    if (brace + 1 < size && format[brace + 1] == format[brace]) {  // "{{" or "}}"
      out += format[brace];
      at = brace + 2;
    } else {
      if (brace == close) Log.fatal("shader text format: a lone '}}' in '{}'", format);
      if (close == size) Log.fatal("shader text format: an unclosed '{{' in '{}'", format);
      const std::string_view spec = format.substr(brace + 1, close - brace - 1);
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
      at = close + 1;
    }
    if (open < at) open = find('{', at);
    if (close < at) close = find('}', at);
  }
}

}  // namespace doredo::gx::shader_text
