// studio.ini's lines and keys, and the shared settings.
#include "studio/prefs.h"

#include <algorithm>
#include <cstring>

#include "doredo/io.hpp"
#include "pc_paths.h"
#include "studio/log.h"
#include "studio/text_util.h"

namespace studio {

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// What the last prefs_log call saw. While it is empty, the next call logs the whole list instead
// of the changes.
Pairs s_logged;

// Null for any other number, which prefs_text takes as "write no theme line".
const char* theme_word(int theme) {
  switch (theme) {
    case 0: return "windows";
    case 1: return "light";
    case 2: return "dark";
    default: return nullptr;
  }
}

// The same keys come in the same order on every call; prefs_log compares two lists by position and
// depends on that.
Pairs current_pairs(const Prefs& p, const PrefsPlace& place) {
  // The open disc goes before the remembered one, and the log gets file_name's result instead of
  // the whole path.
  std::string disc = file_name(!place.disc_path.empty() ? place.disc_path.string() : p.disc_pref.string());
  if (disc.empty()) disc = "none";
  const char* theme = theme_word(p.studio_theme);
  return {
      {"disc", disc},
      {"theme", theme ? theme : "Velmaris's"},
      {"particles", p.particles_on ? "on" : "off"},
      {"lighting", p.game_light ? "the game's" : "studio"},
      {"battle_camera", p.battle_cam ? "on" : "off"},
      {"rate", p.preview_rate > 0 ? std::to_string(p.preview_rate) + " Hz" : "the game's"},
      {"target", p.target_species >= 0 ? std::to_string(p.target_species) : "the box"},
  };
}

// A break inside a value would end its line in studio.ini, and the rest would be read as a line of
// its own.
bool has_line_break(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// A missing key and a value that read_decimal refuses both give the fallback.
int int_or(const IniMap& ini, const char* key, int fallback) {
  const auto it = ini.find(key);
  if (it == ini.end()) return fallback;
  return read_decimal(it->second).value_or(fallback);
}

}  // namespace

// The first value that is not negative wins: the forced theme, then studio.ini's, then the shared
// setting.
int theme_in_force(const Prefs& prefs) {
  if (prefs.theme_forced >= 0) return prefs.theme_forced;
  if (prefs.studio_theme >= 0) return prefs.studio_theme;
  return prefs.theme_setting;
}

// With no disc open the remembered text is returned unchanged, so saving then doesn't lose it. A
// disc below root_dir is stored relative to it: with root "/games/vel", "/games/vel/a.iso" becomes
// "a.iso".
std::string prefs_disc_text(const Prefs& prefs, const std::filesystem::path& disc_path,
                            const std::filesystem::path& root_dir) {
  if (disc_path.empty()) return prefs.disc_pref.string();
  const std::string disc = disc_path.string();
  if (!root_dir.empty()) {
    std::string root = root_dir.string();
    // The closing slash makes the comparison stop at a folder's end; without it
    // "/games/vel2/a.iso" would match the root "/games/vel".
    if (root.back() != '/') root += '/';
    // Byte for byte: two folders whose names differ only in case are two folders here.
    if (disc.size() > root.size() && disc.compare(0, root.size(), root) == 0) return disc.substr(root.size());
  }
  return disc;
}

// Writes a line only for a choice that differs from the usual behaviour. prefs_read leaves a field
// alone when its key is missing, so a left-out line means the default.
std::string prefs_text(const Prefs& p, const std::string& disc_text) {
  std::string out = "# Velmaris Studio's preferences (the language is shared with Velmaris, in its settings.ini)\n";
  if (!disc_text.empty() && !has_line_break(disc_text)) out += "disc = " + disc_text + "\n";
  if (const char* theme = theme_word(p.studio_theme)) {
    out += "# theme: windows (follow Windows), light or dark; without this line, Velmaris's Theme setting\n";
    out += std::string("theme = ") + theme + "\n";
  }
  if (!p.particles_on) {
    out += "# the Vexlorn's own particle effects in the 3D view (on unless this says off)\nparticles = off\n";
  }
  if (!p.game_light) {
    out +=
        "# the 3D view's lighting: the game's arena lights (unless this says studio: Studio's even light)\n"
        "lighting = studio\n";
  }
  if (!p.battle_cam) {
    out +=
        "# moves filmed by the battle's camera in the Moves preview (on unless this says off)\nbattle_camera = off\n";
  }
  if (p.preview_rate > 0) {
    out += "# the 3D views' rate in Hz, smoothed between the game's frames (without this line: the game's own rate)\n";
    out += "rate = " + std::to_string(p.preview_rate) + "\n";
  }
  if (p.target_species >= 0 || !p.target_recent.empty()) {
    out += "# the Moves preview's target: a species number (without this line: the box), and the last few chosen\n";
    if (p.target_species >= 0) out += "target = " + std::to_string(p.target_species) + "\n";
    if (!p.target_recent.empty()) {
      out += "target_recent = ";
      // The comma goes before each number but the first, so 25, 6 and 150 become "25,6,150", the
      // form prefs_read splits.
      for (size_t i = 0; i < p.target_recent.size(); ++i) out += (i ? "," : "") + std::to_string(p.target_recent[i]);
      out += "\n";
    }
  }
  return out;
}

// Fields without a line keep the values `p` came with. A screenshot run takes the disc and nothing
// else, so the user's other choices don't change its pictures.
void prefs_read(const IniMap& ini, Prefs& p, bool screenshot_run) {
  if (const auto it = ini.find("disc"); it != ini.end()) p.disc_pref = it->second;
  if (screenshot_run) return;
  if (const auto it = ini.find("theme"); it != ini.end()) {
    // An unknown word gives -1, and theme_in_force then falls through to the shared setting.
    p.studio_theme = it->second == "windows" ? 0 : it->second == "light" ? 1 : it->second == "dark" ? 2 : -1;
  }
  // Only the exact word "off" turns this off; a mistyped value means on. The two switches below
  // work the same way with their own words.
  if (const auto it = ini.find("particles"); it != ini.end()) p.particles_on = it->second != "off";
  if (const auto it = ini.find("lighting"); it != ini.end()) p.game_light = it->second != "studio";
  if (const auto it = ini.find("battle_camera"); it != ini.end()) p.battle_cam = it->second != "off";
  p.target_species = int_or(ini, "target", p.target_species);
  if (const auto it = ini.find("target_recent"); it != ini.end()) {
    const std::string& v = it->second;
    size_t at = 0;
    // With no comma left, `end` is the text's length and `at` goes one past it, which ends the
    // loop. Empty and unreadable pieces are skipped without using up one of the five places:
    // "25,,x,6" gives 25 and 6.
    while (at <= v.size() && p.target_recent.size() < 5) {
      size_t end = v.find(',', at);
      if (end == std::string::npos) end = v.size();
      if (end > at) {
        if (const std::optional<int> n = read_decimal(std::string_view(v).substr(at, end - at))) {
          p.target_recent.push_back(*n);
        }
      }
      at = end + 1;
    }
  }
  if (ini.count("rate")) {
    const int rate = int_or(ini, "rate", -1);
    // A rate outside kRates is ignored and the earlier one stays, so a hand-edited file can't
    // bring in an odd rate.
    if (std::find(std::begin(kRates), std::end(kRates), rate) != std::end(kRates)) p.preview_rate = rate;
  }
}

// The changes are logged before the write, so the log shows them even when the file can't be
// written.
void save_prefs(const Prefs& prefs, const PrefsPlace& place) {
  prefs_log(prefs, place, false);
  const std::string disc = prefs_disc_text(prefs, place.disc_path, place.root_dir);
  // prefs_text leaves such a path out by itself; this test only adds the warning.
  if (has_line_break(disc)) {
    logf(Level::Warn, "settings",
         "the disc's path holds a line break: studio.ini keeps no disc (it stays for this run)");
  }
  const std::string text = prefs_text(prefs, disc);
  // A file that can't be written leaves the old one; the preferences stay in force for the
  // run, and nothing is said.
  doredo::io::write_file_atomic(place.settings_dir / "studio.ini",
                                std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void read_shared_settings(const std::filesystem::path& shared_file, Prefs& p) {
  const IniMap ini = read_ini(shared_file);
  p.theme_setting = int_or(ini, "ui_appearance", 0);
  // A language that is already set is kept; the file is asked only when there is none.
  if (p.lang_code.empty()) {
    const auto it = ini.find("language");
    p.lang_code = it != ini.end() ? it->second : "auto";
  }
  // Checking is on unless the file holds the number 0, while automatic download is off unless it
  // holds a number other than 0. Unreadable values count as missing in both.
  p.update_check = ini.count("update_check") ? int_or(ini, "update_check", 1) != 0 : true;
  p.update_auto = ini.count("update_auto_download") ? int_or(ini, "update_auto_download", 0) != 0 : false;
}

// The file is read, edited as text and written back whole, so shared_settings_edit gets the other
// settings too. The result tells whether the write succeeded.
bool shared_setting_set(const std::filesystem::path& shared_file, std::string_view key, std::string_view value) {
  const std::optional<std::vector<uint8_t>> bytes = doredo::io::read_file(shared_file);
  // A view into `bytes`, which must therefore stay alive until the edit below has made its own
  // string.
  const std::string_view old =
      bytes ? std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()) : std::string_view();
  const std::string text = shared_settings_edit(old, key, value);
  return doredo::io::write_file_atomic(shared_file,
                                       std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// Logs the full list at the start or when nothing was logged yet, and afterwards one "key: old ->
// new" line for each changed value. An unchanged save logs nothing.
void prefs_log(const Prefs& prefs, const PrefsPlace& place, bool at_start) {
  Pairs now = current_pairs(prefs, place);
  if (at_start || s_logged.empty()) {
    std::string all;
    for (const auto& [k, v] : now) all += (all.empty() ? "" : ", ") + k + " " + v;
    logf(Level::Info, "settings", "studio.ini at start: %s (shared with Velmaris: language %s, theme setting %d)",
         all.c_str(), prefs.lang_code.c_str(), prefs.theme_setting);
  } else {
    for (size_t i = 0; i < now.size() && i < s_logged.size(); ++i) {
      if (now[i].second != s_logged[i].second) {
        logf(Level::Info, "settings", "%s: %s -> %s", now[i].first.c_str(), s_logged[i].second.c_str(),
             now[i].second.c_str());
      }
    }
  }
  // Moved only after the comparison, which still needs the old list.
  s_logged = std::move(now);
}

void prefs_log_reset() { s_logged.clear(); }

std::filesystem::path shared_settings_file() {
  char path[4096];
  pc_paths_get(PC_PLACE_SETTINGS, "settings.ini", path, sizeof path);
  return path;
}

}  // namespace studio
