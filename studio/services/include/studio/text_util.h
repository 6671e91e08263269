// Small text, path and number helpers the studio's modules share: file names, number lists
// and arguments, the shipped font families' order, error texts and title case. Case and
// letter classes come from a fixed C.UTF-8 locale, whatever the user's locale is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "doredo/text.hpp"

namespace studio {

// Texts shown or stored by name, such as a report's entries and the disc images' names in
// log lines, are named with the one path helper every layer shares.
using doredo::text::file_name;
// The whole numbers of a free-form text, read one after the other as strtol reads them
// (leading white space and one sign; values beyond 32 bits clamped); a character that
// starts no number is skipped.
std::vector<int> number_list(std::string_view text);
// The argument after index i, advancing i; empty (i unchanged) at the end.
std::string next_arg(size_t& i, const std::vector<std::string>& args);
int family_rank(std::u16string_view family);
// Sorts family names stably: "Inter", then "Noto Sans", then the others as given.
void order_families(std::vector<std::u16string>& families);
// The system's message for an errno value, without trailing line breaks and full stops.
std::u16string system_error(int error);
std::u16string title_case(std::u16string_view text);
char32_t upper_char(char32_t c);
char32_t lower_char(char32_t c);
bool is_alnum_char(char32_t c);

}  // namespace studio
