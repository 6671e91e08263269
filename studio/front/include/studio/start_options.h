// What the studio's command line asks for, read once before anything looks at a setting,
// and the start-up's folder and disc choices that follow from it. Kept apart from the
// program's start so that the UI tests that drive the options, and the fuzzer, read them
// through the same code as a real start. Every number is read with a checked parse that
// saturates instead of overflowing, and clamped where the option has a range.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace studio {

struct StartOptions {
  std::filesystem::path disc;  // --disc; empty when absent or given no value
  std::filesystem::path velmaris;  // --velmaris
  std::filesystem::path fonts;  // --fonts
  std::filesystem::path region_disc;  // --region-disc
  std::filesystem::path game_camera;  // --game-camera
  std::string screenshot;  // --screenshot: a test run
  int theme_forced = -1;  // 1 light, 2 dark, 0 any other word, -1 absent
  std::string lang;  // --lang
  int select_at_start = 1;
  bool select_given = false;  // --select or --no-session: a test run
  bool test_session = false;  // --restore-session
  std::optional<int> style;  // --style
  std::vector<int> clicks;  // --click: command ids, appended
  std::vector<int> clicks_model;  // --click-after-model: ids, pauses as negative ms
  int form_at_start = 0;
  std::string size_arg;  // --size, read by parse_size
  bool detail = false;  // --log-detail
  bool no_3d = false, shot_model = false;
  int hold_frame = -1;
  float yaw = 0;
  bool has_yaw = false;
  std::string shot_camera;  // --shot-camera, read by parse_shot_camera
  int turn = 2;
  int parts = 0;
  int flash_test = 0, flash_watch = 0;
  std::string test_query, list_query;
  bool test_palette = false;
  int second_window = 0;
  std::string test_tabs, test_tab_select, test_tab_move;
  int tab = 0;
  int learn_group = 0, learn_move = 0;
  bool plain = false, arena = false;
  int ov_stage = 0;
  bool quiet_window = false, test_play = false;
  std::optional<int> target_species;
  int any_move = 0;
  std::optional<bool> particles_on, battle_cam, game_light;
  bool hang_test = false;
  std::vector<std::filesystem::path> picks;  // --pick-disc, appended
  int hover = -1;
  int window_cycle = 0, menu_test = 0, drag_test = -1, flip_turns = 0;
  bool crash_test = false, shiny = false;
  std::optional<int> rate;
  int era = 0;

  // A run under a test's control: no one-copy claim, no session written, no updater or
  // crash bar unless the environment asks.
  bool test_run() const { return select_given || !screenshot.empty(); }
};

// The number of options the command line knows.
inline constexpr int kStartOptionCount = 58;

// Reads a whole number the way the option table does: optional white space and sign, then
// decimal digits; 0 when there are none; saturated at the int range instead of overflowing.
int read_whole(std::string_view text);
// Reads the options from the arguments after the program's name (args[0] is skipped).
// An argument that names no option is ignored; an option's value is the next argument
// when there is one, else empty.
StartOptions read_start_options(const std::vector<std::string>& args);
// --size's "WIDTHxHEIGHT", both numbers present; else none (the default size stays).
std::optional<std::pair<int, int>> parse_size(std::string_view text);
// --shot-camera's seven comma-separated finite numbers; else none (the shot is not used).
std::optional<std::vector<float>> parse_shot_camera(std::string_view text);

// --tab-move's "LIST>TARGET": the listed tab positions (a number list, as --tabs and
// --tab-select are read) and the target (0 when none); none without ">".
struct TabMove {
  std::vector<int> tabs;
  int target = 0;
};
std::optional<TabMove> read_tab_move(std::string_view text);

// The portable root: the parent of `exe_dir` when its last part is "app" in any case; else
// empty.
std::filesystem::path portable_root(const std::filesystem::path& exe_dir);

// The studio's folders from where the program lies and the command line. `env_root` (the
// VASK_ROOT value, null when unset) is a run's own folder for the user's data, as it is for
// the game program: the settings, the logs and the product folder move there, the layout
// and the program's own files stay.
struct StartFolders {
  std::filesystem::path exe_dir, root_dir, settings_dir, logs_dir, velmaris_dir, velmaris_root;
};
StartFolders start_folders(const std::filesystem::path& exe_dir, const StartOptions& opts,
                           const char* env_root = nullptr);

// What the studio answers without starting, for a person at a terminal: its usage for
// "--help" (or "-h") and its build (`stamp`) for "--version"; nothing for any other command
// line. An option's value ("--disc --help") is never taken for one of them.
std::optional<std::string> answer_alone(const std::vector<std::string>& args, const char* stamp);

// What the studio refuses before it starts, told to a person at a terminal: a word that
// begins with "-" and names no option, or an option that takes a value given as the last
// word without one. The text names the word; nothing for a command line it can read (a
// word without "-" is no option and is passed over, as a desktop may add a file).
std::optional<std::string> refusal_alone(const std::vector<std::string>& args);

// The files the studio finds beside itself, as the build and the product folder lay them
// out: the UI folder (its icons and symbols), the studio's own language files, the texts it
// shares with Velmaris (ui/lang) and the fonts. A folder that holds none of its probe file
// is empty.
struct ProgramFiles {
  std::filesystem::path ui_dir, lang_dir, shared_lang_dir, fonts_dir;
};
ProgramFiles program_files(const StartFolders& folders, const std::filesystem::path& fonts_option);

// The disc image to open before the disc folders are scanned: --disc, else the VASK_DISC
// value (`env_disc`, null when unset), else (without a product root) studio.ini's disc when
// that file exists. `forced` tells whether one of them named it.
struct DiscChoice {
  std::filesystem::path path;
  bool forced = false;
};
DiscChoice choose_disc(const StartOptions& opts, const char* env_disc, const StartFolders& folders,
                       const std::filesystem::path& disc_pref);

// The restored window rectangle (left, top, right, bottom) of a session that has a "tab0"
// and a "window" of four numbers in the int range, at least 200 wide and 150 high; else
// none (the computed place stands).
struct SessionRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool maximized = false;
};
std::optional<SessionRect> session_rect(const std::map<std::string, std::string>& session);
// Whether the session is read at start: not for a test run unless it asks, and only with a
// disc to restore the tabs on.
bool session_wanted(const StartOptions& opts, bool have_disc);
// Whether the pages offer the problem report for a previous run that did not end cleanly:
// always in an ordinary run, in a test run only when the environment asks for it.
bool crash_bar_wanted(const StartOptions& opts, bool previous_unclean, bool env_asks);

}  // namespace studio
