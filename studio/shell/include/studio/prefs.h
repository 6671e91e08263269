// The studio's own preferences (studio.ini in its settings folder, holding only what
// differs from the defaults) and the four settings it shares with the game program
// through that program's settings.ini. Both files are replaced whole and atomically, so a
// full disc or a crash never leaves a cut file; a write that fails keeps the old file.
// UI thread only.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "studio/ini.h"

namespace studio {

struct Prefs {
  int studio_theme = -1;  // -1 follow the shared setting, 0 the desktop, 1 light, 2 dark
  bool particles_on = true;
  bool game_light = true;
  bool battle_cam = true;
  int preview_rate = 0;  // Hz; 0 the game's own rate
  int target_species = -1;  // -1 the box
  std::vector<int> target_recent;  // most recent first, each once, at most 5
  std::filesystem::path disc_pref;  // as studio.ini names it
  // From the shared settings.
  int theme_setting = 0;
  std::string lang_code;
  bool update_check = true;
  bool update_auto = false;
  // From the command line: 1 light or 2 dark for the run; -1 none.
  int theme_forced = -1;
};

// The rates the preview offers; studio.ini's `rate` is taken only when it is one of them.
inline constexpr int kRates[6] = {0, 60, 120, 144, 165, 240};

// The theme number in force: forced, else the studio's own, else the shared one.
int theme_in_force(const Prefs& prefs);
// Gives the current window the theme in force: the palette, the window's icons, the 3D
// stage's colours, SVG documents made again, a repaint; a change between dark and light is
// logged. The text fields take their colours from the palette when they are drawn.
void apply_theme();
// apply_theme in every window; the current window stays current.
void apply_theme_all();

// What studio.ini's `disc` line holds: the open disc relative to the root folder when it
// lies strictly inside it (compared byte for byte), else its full path; the remembered
// disc when none is open.
std::string prefs_disc_text(const Prefs& prefs, const std::filesystem::path& disc_path,
                            const std::filesystem::path& root_dir);
// studio.ini's text; a disc text holding CR or LF is left out (it would add keys).
std::string prefs_text(const Prefs& prefs, const std::string& disc_text);
// Takes studio.ini's keys into `prefs`; absent keys leave their fields. A screenshot run
// reads only the disc.
void prefs_read(const IniMap& ini, Prefs& prefs, bool screenshot_run);

// Where the studio's files and the shared ones lie, and the open disc.
struct PrefsPlace {
  std::filesystem::path settings_dir;  // studio.ini's folder
  std::filesystem::path root_dir;  // the root folder (relative disc lines)
  std::filesystem::path disc_path;  // the disc in use, or empty
  std::filesystem::path shared_file;  // the game program's settings.ini
};

// Logs what changed and replaces studio.ini; a file that can't be written keeps the old
// one, silently.
void save_prefs(const Prefs& prefs, const PrefsPlace& place);
// The shared keys read into `prefs` (the language only while it is empty).
void read_shared_settings(const std::filesystem::path& shared_file, Prefs& prefs);
// Sets one key of the shared file, every other byte kept; true when the file was replaced.
bool shared_setting_set(const std::filesystem::path& shared_file, std::string_view key, std::string_view value);
// The preference lines: the whole set at start (or before anything was logged), later the
// keys that changed since the last log.
void prefs_log(const Prefs& prefs, const PrefsPlace& place, bool at_start);
// Forgets what was logged (tests).
void prefs_log_reset();

// The game program's settings.ini, from its own folder layout.
std::filesystem::path shared_settings_file();

}  // namespace studio
