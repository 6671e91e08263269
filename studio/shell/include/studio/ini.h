// The one reader of the "key = value" files the studio reads (its own studio.ini and
// studio-session.ini, and the settings.ini it shares with the game program), the checked
// number reading of their values, and the key-by-key change of the shared file that keeps
// every byte the studio did not mean to change. The files come from users and other
// programs: every function takes any bytes.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace studio {

// Key to value, ordered by the key's bytes; a key occurs once (a later line wins).
using IniMap = std::map<std::string, std::string>;

// Lines split at LF (one CR before it dropped); empty lines, lines starting with '#' or
// ';' and lines without '=' skipped; key and value trimmed of spaces and tabs only.
IniMap parse_ini(std::string_view text);
// The file read whole and parsed; a file that cannot be read gives an empty map.
IniMap read_ini(const std::filesystem::path& path);

// A decimal int as the files write it: leading spaces and tabs, an optional sign, digits,
// and whatever follows ignored; no digits read as 0. No value when the number lies outside
// the int range, which the caller answers with its default. `end`, when given, receives
// where the digits stop, so that a caller reading several numbers can go on from there.
std::optional<int> read_decimal(std::string_view text, size_t* end = nullptr);

// The text of a shared settings file with `key` set to `value`: the first line whose key
// is exactly `key` becomes "key = value" (its CR LF or LF kept), every other byte stays;
// without such a line the new one is appended after a line end of its own.
std::string shared_settings_edit(std::string_view text, std::string_view key, std::string_view value);

}  // namespace studio
