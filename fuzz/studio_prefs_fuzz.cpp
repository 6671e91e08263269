// The studio's key = value reader over any bytes, read as studio.ini (its key table) and as
// the shared settings, and the shared file's one-key change. Checks: studio.ini written
// from what was read reads back the same; a key change alters exactly one line (or adds
// one at the end) and keeps every other byte, and a second change is no change.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "studio/ini.h"
#include "studio/prefs.h"

namespace {

std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    if (end == std::string_view::npos) {
      out.push_back(text.substr(at));
      break;
    }
    out.push_back(text.substr(at, end - at + 1));
    at = end + 1;
  }
  return out;
}

bool same(const studio::Prefs& a, const studio::Prefs& b) {
  return a.studio_theme == b.studio_theme && a.particles_on == b.particles_on && a.game_light == b.game_light &&
         a.battle_cam == b.battle_cam && a.preview_rate == b.preview_rate && a.target_species == b.target_species &&
         a.target_recent == b.target_recent && a.disc_pref == b.disc_pref;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const studio::IniMap ini = studio::parse_ini(text);
  studio::Prefs read;
  studio::prefs_read(ini, read, false);
  // What studio.ini can hold: a disc text without line breaks or outer blanks.
  const std::string disc = read.disc_pref.string();
  if (disc.find_first_of("\r\n") != std::string::npos) read.disc_pref.clear();
  if (read.target_species < 0) read.target_species = -1;  // the box writes no line
  studio::Prefs again;
  studio::prefs_read(studio::parse_ini(studio::prefs_text(read, read.disc_pref.string())), again, false);
  if (!same(read, again)) __builtin_trap();
  studio::Prefs shared;
  for (const auto& [k, v] : ini) (void)studio::read_decimal(v);
  (void)studio::theme_in_force(shared);

  // The key to change: the first line's text when there is one, else a fixed key.
  const std::vector<std::string_view> before = lines(text);
  std::string key = "update_check";
  if (!before.empty()) {
    std::string_view first = before[0];
    // Keys as callers give them: no line ends and no blanks at either end.
    const auto outer = [](char c) { return c == '\n' || c == '\r' || c == ' ' || c == '\t'; };
    while (!first.empty() && outer(first.back())) first.remove_suffix(1);
    while (!first.empty() && outer(first.front())) first.remove_prefix(1);
    if (!first.empty() && first.size() < 40 && first.find('=') == std::string_view::npos) key = std::string(first);
  }
  const std::string out = studio::shared_settings_edit(text, key, "0");
  const std::vector<std::string_view> after = lines(out);
  if (after.size() != before.size() && after.size() != before.size() + 1) __builtin_trap();
  size_t differ = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    // Only the last line may differ by the line end added before an appended line.
    const bool ended = i + 1 == before.size() && after.size() == before.size() + 1 &&
                       std::string(before[i]) + "\n" == std::string(after[i]);
    if (!ended) ++differ;
  }
  if (differ > 1 || (differ == 1 && after.size() != before.size())) __builtin_trap();
  if (studio::shared_settings_edit(out, key, "0") != out) __builtin_trap();
  return 0;
}
