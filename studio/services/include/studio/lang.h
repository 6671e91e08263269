// The studio's interface words by key, in the chosen language with English behind it, and
// the UTF-8 / UTF-16 conversions every module uses. Tables are filled once at start-up and
// only read afterwards, from any thread. Wide texts are UTF-16 (std::u16string).
#pragma once

#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace studio {

using TextTable = std::map<std::string, std::string>;
using TextArg = std::pair<const char*, std::u16string>;

void lang_load(const std::filesystem::path& dir, const std::string& wanted);
void lang_load_shared(const std::filesystem::path& velmaris_dir, const std::string& wanted);
std::u16string tx(const char* key, std::initializer_list<TextArg> args = {});
bool has_text(const char* key);

// Never fail: ill-formed input becomes U+FFFD.
std::string narrow(std::u16string_view text);
std::u16string widen(std::string_view text);

// Reads one language file's bytes into a table (later lines of a key win).
void lang_parse(std::string_view bytes, TextTable& out);
// The language code that "auto" or an empty code stands for, from the environment
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG); empty when none names a language.
std::string lang_from_environment();
// The pseudo-localised form of a text.
std::u16string lang_pseudo(std::u16string_view text);
// Fills placeholders "{name}" with their values, searching on after each inserted value.
void lang_fill(std::u16string& text, std::initializer_list<TextArg> args);

}  // namespace studio
