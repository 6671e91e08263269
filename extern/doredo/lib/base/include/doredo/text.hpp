// Text and path helpers that the game's port, the studio and the tools share: UTF-8
// writing, ASCII case and a path's last component. Case here is ASCII only, whatever the
// user's locale says, since file names and keys must compare alike on every machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace doredo::text {

// The UTF-8 bytes of `cp` written to `out`, which has room for four; returns their count.
// A surrogate or a value past U+10FFFF has no UTF-8 form and is written as U+FFFD: what
// reads the text back would otherwise refuse all of it.
size_t encode_utf8(char32_t cp, char* out) noexcept;
// How many bytes encode_utf8 writes for `cp`.
size_t utf8_size(char32_t cp) noexcept;
void append_utf8(std::string& out, char32_t cp);

char lower_ascii(char c) noexcept;
std::string lower(std::string_view s);
// Whether `a` and `b` are the same text, ignoring ASCII case.
bool equals_nocase(std::string_view a, std::string_view b) noexcept;
// Whether `s` ends with `tail`, ignoring ASCII case (".GCI" is a ".gci").
bool ends_with_nocase(std::string_view s, std::string_view tail) noexcept;

// The last component of a path: the text after its last "/" or "\\" (the whole text when
// it has neither), so that a name written on either system reads alike.
std::string file_name(std::string_view path);

// A file's size in the unit that fits it: "1.4 GB", "4.0 MB" (binary units, one decimal),
// "24 KB" (whole, rounded up, so that a small file never reads 0), or "512 bytes".
std::string byte_size(uint64_t bytes);

}  // namespace doredo::text
