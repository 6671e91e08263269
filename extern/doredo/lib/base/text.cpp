/*
 * Encodes code points as UTF-8 and offers small text helpers for names, paths and sizes. Case
 * folding touches A to Z alone, without a locale, so the bytes of multi-byte UTF-8 characters pass
 * through unchanged.
 */
#include "doredo/text.hpp"

#include <cstdio>

namespace doredo::text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Surrogates and values past U+10FFFF have no UTF-8 form and become U+FFFD. Both utf8_size and
// encode_utf8 go through here, so they agree on the length: 3 for such input.
char32_t encodable(char32_t cp) noexcept { return (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF ? kReplacement : cp; }

}  // namespace

size_t utf8_size(char32_t cp) noexcept {
  cp = encodable(cp);
  return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

// `out` needs room for up to four bytes and gets no terminating zero. Example: U+20AC becomes E2
// 82 AC and returns 3.
size_t encode_utf8(char32_t cp, char* out) noexcept {
  cp = encodable(cp);
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

void append_utf8(std::string& out, char32_t cp) {
  char bytes[4];
  out.append(bytes, encode_utf8(cp, bytes));
}

char lower_ascii(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower_ascii(c);
  return out;
}

bool equals_nocase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
  }
  return true;
}

// The size test comes first because the subtraction would wrap for a tail longer than s.
bool ends_with_nocase(std::string_view s, std::string_view tail) noexcept {
  return s.size() >= tail.size() && equals_nocase(s.substr(s.size() - tail.size()), tail);
}

// Either slash separates, on every system; a path that ends in one gives an empty name.
std::string file_name(std::string_view path) {
  const size_t at = path.find_last_of("\\/");
  return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

// KB rounds up, so 1025 bytes show as "2 KB"; MB and GB show one decimal.
std::string byte_size(uint64_t bytes) {
  char out[48];
  if (bytes >= (uint64_t(1) << 30)) snprintf(out, sizeof out, "%.1f GB", double(bytes) / double(uint64_t(1) << 30));
  else if (bytes >= (uint64_t(1) << 20))
    snprintf(out, sizeof out, "%.1f MB", double(bytes) / double(uint64_t(1) << 20));
  else if (bytes >= 1024) snprintf(out, sizeof out, "%llu KB", static_cast<unsigned long long>((bytes + 1023) / 1024));
  else snprintf(out, sizeof out, "%llu bytes", static_cast<unsigned long long>(bytes));
  return out;
}

}  // namespace doredo::text
