/*
 * Turns the command line, saved settings and a few values handed in by the caller into plain
 * records: the options, the folders, the disc to open and the first window's rectangle. One static
 * table ties each option's name to a function that writes into a StartOptions, and three walks
 * over the arguments share it: one fills the options, one answers help and version, one finds
 * words to refuse. Each walk passes a callback that fetches the option's value and steps over it,
 * so a value is not taken for an option. The folders come first in the later half: program_files
 * and choose_disc both build on what start_folders returns.
 */
#include "studio/start_options.h"

#include "studio/disc_folders.h"
#include "studio/text_util.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <functional>
#include <system_error>

namespace studio {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The comma list's items in order, empty ones included.
std::vector<std::string_view> split_commas(std::string_view text) {
  // The items are views into text, so the caller's string must outlive them. The loop runs while
  // at equals the size too, which gives a last empty item after a trailing comma: "a,,b," yields
  // "a", "", "b" and "", and an empty text yields one empty item.
  std::vector<std::string_view> items;
  size_t at = 0;
  while (at <= text.size()) {
    size_t comma = text.find(',', at);
    if (comma == std::string_view::npos) comma = text.size();
    items.push_back(text.substr(at, comma - at));
    at = comma + 1;
  }
  return items;
}

// The digits after optional white space and sign, with where they end; none without one.
std::optional<int> read_whole_prefix(std::string_view text, size_t* end) {
  size_t i = 0;
  while (i < text.size() && is_space(text[i])) ++i;
  // From " -12x3" this reads the sign at 1 and the digits at 2 and 3, and returns -12 with end at
  // 4, on the "x".
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  size_t first = i;
  long long value = 0;
  // At most one digit is added beyond INT_MAX + 1, so value stays within 21474836489 and long long
  // cannot overflow however many digits follow. The bound is one above INT_MAX because INT_MIN
  // reaches that far once the sign is applied.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Saturate: the digits go on being consumed but the value stays at the bound.
    if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (text[i] - '0');
  }
  // Set before the test for digits, so a caller gets the place after the blanks and sign even when
  // there is no number.
  if (end) *end = i;
  if (i == first) return std::nullopt;
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Gives 0 for text without a number, for one out of float's range and for infinity or NaN;
// whatever follows the number is ignored. The plus is skipped by hand because std::from_chars does
// not accept one.
float read_float(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && is_space(text[i])) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  float value = 0;
  auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
  (void)ptr;
  if (ec != std::errc() || !std::isfinite(value)) return 0;
  return value;
}

using Taker = std::function<std::string()>;
using OptionFn = std::function<void(StartOptions&, const Taker&)>;

// A row of the option table. apply must call its Taker exactly when the option has a value, and
// once: the walks find out how many words an option uses by running it, and refusal_alone reports
// a missing value from that same call.
struct Option {
  const char* name;
  OptionFn apply;
};

int num(const Taker& next) { return read_whole(next()); }

// Built on the first call and shared afterwards. The names are compared whole and with their case,
// and the first match is used. A new row also means raising kStartOptionCount and the number in
// read_start_options' static_assert, which does not count the table itself.
const std::vector<Option>& option_table() {
  static const std::vector<Option> table = {
      {"--disc", [](StartOptions& o, const Taker& n) { o.disc = n(); }},
      {"--velmaris", [](StartOptions& o, const Taker& n) { o.velmaris = n(); }},
      {"--fonts", [](StartOptions& o, const Taker& n) { o.fonts = n(); }},
      {"--theme",
       [](StartOptions& o, const Taker& n) {
         // Any word but the two known ones gives 0, the same as no forced theme.
         std::string v = n();
         o.theme_forced = v == "light" ? 1 : v == "dark" ? 2 : 0;
       }},
      {"--lang", [](StartOptions& o, const Taker& n) { o.lang = n(); }},
      {"--select",
       [](StartOptions& o, const Taker& n) {
         o.select_at_start = num(n);
         // Marks that the start was told what to show; session_wanted then leaves the last session
         // alone. --no-session sets the same flag without choosing a species.
         o.select_given = true;
       }},
      {"--no-session", [](StartOptions& o, const Taker&) { o.select_given = true; }},
      {"--restore-session", [](StartOptions& o, const Taker&) { o.test_session = true; }},
      {"--region-disc", [](StartOptions& o, const Taker& n) { o.region_disc = n(); }},
      {"--style", [](StartOptions& o, const Taker& n) { o.style = num(n); }},
      {"--click-after-model",
       [](StartOptions& o, const Taker& n) {
         // Kept in a variable because split_commas returns views into it; a temporary would be
         // gone before the loop body reads them.
         std::string v = n();
         for (std::string_view item : split_commas(v)) {
           if (!item.empty() && item[0] == 'w') {
             // An item with a "w" goes into the same list as a negative number, at least 1 in
             // size, so it cannot be mixed up with a command, which is positive. "12,w3,w,0" gives
             // 12, -3, -1, and the 0 is dropped.
             o.clicks_model.push_back(-std::max(1, read_whole(item.substr(1))));
           } else if (int id = read_whole(item); id > 0) {
             o.clicks_model.push_back(id);
           }
         }
       }},
      {"--click",
       [](StartOptions& o, const Taker& n) {
         std::string v = n();
         for (std::string_view item : split_commas(v))
           if (int id = read_whole(item); id > 0) o.clicks.push_back(id);
       }},
      {"--form", [](StartOptions& o, const Taker& n) { o.form_at_start = num(n); }},
      {"--screenshot", [](StartOptions& o, const Taker& n) { o.screenshot = n(); }},
      {"--size", [](StartOptions& o, const Taker& n) { o.size_arg = n(); }},
      {"--log-detail", [](StartOptions& o, const Taker&) { o.detail = true; }},
      {"--no-3d", [](StartOptions& o, const Taker&) { o.no_3d = true; }},
      {"--shot-model", [](StartOptions& o, const Taker&) { o.shot_model = true; }},
      {"--hold-frame", [](StartOptions& o, const Taker& n) { o.hold_frame = num(n); }},
      {"--yaw",
       [](StartOptions& o, const Taker& n) {
         o.yaw = read_float(n());
         // An angle of 0 is a valid request, so a flag of its own tells it from no --yaw at all.
         o.has_yaw = true;
       }},
      {"--game-camera", [](StartOptions& o, const Taker& n) { o.game_camera = n(); }},
      {"--shot-camera", [](StartOptions& o, const Taker& n) { o.shot_camera = n(); }},
      {"--turn", [](StartOptions& o, const Taker& n) { o.turn = n() == "1" ? 1 : 2; }},
      {"--parts", [](StartOptions& o, const Taker& n) { o.parts = std::clamp(num(n), 0, 2); }},
      {"--flash-test", [](StartOptions& o, const Taker& n) { o.flash_test = num(n); }},
      {"--flash-watch",
       [](StartOptions& o, const Taker& n) {
         o.flash_watch = num(n);
         // Options are applied in the order given, so a --flash-test after this one overwrites the
         // 1.
         o.flash_test = 1;
       }},
      {"--search-query", [](StartOptions& o, const Taker& n) { o.test_query = n(); }},
      {"--list-query", [](StartOptions& o, const Taker& n) { o.list_query = n(); }},
      {"--palette", [](StartOptions& o, const Taker&) { o.test_palette = true; }},
      {"--second-window", [](StartOptions& o, const Taker& n) { o.second_window = num(n); }},
      {"--tabs", [](StartOptions& o, const Taker& n) { o.test_tabs = n(); }},
      {"--tab-select", [](StartOptions& o, const Taker& n) { o.test_tab_select = n(); }},
      {"--tab-move", [](StartOptions& o, const Taker& n) { o.test_tab_move = n(); }},
      {"--tab", [](StartOptions& o, const Taker& n) { o.tab = std::clamp(num(n), 0, 5); }},
      {"--learn-group", [](StartOptions& o, const Taker& n) { o.learn_group = std::clamp(num(n), 0, 3); }},
      {"--learn-move", [](StartOptions& o, const Taker& n) { o.learn_move = num(n); }},
      {"--plain", [](StartOptions& o, const Taker&) { o.plain = true; }},
      {"--arena",
       [](StartOptions& o, const Taker&) {
         // The arena implies plain, the same pairing restore_session makes for a saved stage.
         o.plain = true;
         o.arena = true;
       }},
      {"--ov-stage", [](StartOptions& o, const Taker& n) { o.ov_stage = std::clamp(num(n), 0, 2); }},
      {"--quiet-window", [](StartOptions& o, const Taker&) { o.quiet_window = true; }},
      {"--play", [](StartOptions& o, const Taker&) { o.test_play = true; }},
      {"--target", [](StartOptions& o, const Taker& n) { o.target_species = num(n); }},
      {"--any-move", [](StartOptions& o, const Taker& n) { o.any_move = num(n); }},
      {"--no-particles", [](StartOptions& o, const Taker&) { o.particles_on = false; }},
      {"--no-battle-camera", [](StartOptions& o, const Taker&) { o.battle_cam = false; }},
      {"--hang-test", [](StartOptions& o, const Taker&) { o.hang_test = true; }},
      {"--pick-disc", [](StartOptions& o, const Taker& n) { o.picks.emplace_back(n()); }},
      {"--hover", [](StartOptions& o, const Taker& n) { o.hover = num(n); }},
      {"--window-cycle", [](StartOptions& o, const Taker& n) { o.window_cycle = std::max(1, num(n)); }},
      {"--menu-test", [](StartOptions& o, const Taker& n) { o.menu_test = num(n); }},
      {"--drag-test", [](StartOptions& o, const Taker& n) { o.drag_test = std::max(0, num(n)); }},
      {"--flip-turns", [](StartOptions& o, const Taker& n) { o.flip_turns = std::max(1, num(n)); }},
      {"--crash-test", [](StartOptions& o, const Taker&) { o.crash_test = true; }},
      {"--shiny", [](StartOptions& o, const Taker&) { o.shiny = true; }},
      {"--rate", [](StartOptions& o, const Taker& n) { o.rate = std::max(0, num(n)); }},
      {"--game-lighting", [](StartOptions& o, const Taker&) { o.game_light = true; }},
      {"--studio-lighting", [](StartOptions& o, const Taker&) { o.game_light = false; }},
      {"--era", [](StartOptions& o, const Taker& n) { o.era = std::clamp(num(n), 0, 6); }},
  };
  return table;
}

// The form with an error code does not throw for a file system error: a path that cannot be looked
// up counts as not there.
bool path_exists(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::exists(p, ec);
}

}  // namespace

// Gives 0 both for "0" and for text without digits, and reads "12px" as 12. Where that difference
// matters, the code here calls read_whole_prefix instead.
int read_whole(std::string_view text) { return read_whole_prefix(text, nullptr).value_or(0); }

StartOptions read_start_options(const std::vector<std::string>& args) {
  static_assert(kStartOptionCount == 58);
  StartOptions o;
  const auto& table = option_table();
  // The walk starts at 1 because the first argument is the program's own name. Words that are no
  // option are passed over in silence here; refusal_alone is the one that reports them.
  for (size_t i = 1; i < args.size(); ++i) {
    auto it = std::find_if(table.begin(), table.end(), [&](const Option& op) { return args[i] == op.name; });
    if (it == table.end()) continue;
    // i is captured by reference, so that taking a value moves this loop past it.
    Taker next = [&]() { return next_arg(i, args); };
    it->apply(o, next);
  }
  return o;
}

// For "1280x720" the first number ends at 4, on the "x", and the height is read from 5. The "x"
// must be a small one directly after the width; text after the height is ignored, and the range is
// not judged here.
std::optional<std::pair<int, int>> parse_size(std::string_view text) {
  size_t end = 0;
  auto w = read_whole_prefix(text, &end);
  if (!w || end >= text.size() || text[end] != 'x') return std::nullopt;
  auto h = read_whole_prefix(text.substr(end + 1), nullptr);
  if (!h) return std::nullopt;
  return std::make_pair(*w, *h);
}

// Seven finite numbers or nothing: unlike read_float, one bad item refuses the whole list instead
// of turning into 0. Items after the seventh are not looked at.
std::optional<std::vector<float>> parse_shot_camera(std::string_view text) {
  auto items = split_commas(text);
  if (items.size() < 7) return std::nullopt;
  std::vector<float> v;
  for (size_t k = 0; k < 7; ++k) {
    std::string_view item = items[k];
    size_t i = 0;
    while (i < item.size() && is_space(item[i])) ++i;
    if (i < item.size() && item[i] == '+') ++i;
    float f = 0;
    auto [ptr, ec] = std::from_chars(item.data() + i, item.data() + item.size(), f);
    (void)ptr;
    if (ec != std::errc() || !std::isfinite(f)) return std::nullopt;
    v.push_back(f);
  }
  return v;
}

// Splits at the first ">": "2,3>5" gives the list from "2,3" and the target 5. A target without
// digits becomes 0; only a missing ">" gives none.
std::optional<TabMove> read_tab_move(std::string_view text) {
  const size_t gt = text.find('>');
  if (gt == std::string_view::npos) return std::nullopt;
  TabMove m;
  m.tabs = number_list(text.substr(0, gt));
  m.target = read_whole(text.substr(gt + 1));
  return m;
}

// The folder above the program's own when that one is called "app" in any case, else an empty
// path. "/opt/studio/app/" loses its last slash and gives "/opt/studio"; "/app" gives nothing,
// since its parent is the root of the file system.
std::filesystem::path portable_root(const std::filesystem::path& exe_dir) {
  std::string s = exe_dir.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  size_t sep = s.find_last_of('/');
  if (sep == std::string::npos || sep == 0) return {};
  if (!doredo::text::equals_nocase(std::string_view(s).substr(sep + 1), "app")) return {};
  return s.substr(0, sep);
}

StartFolders start_folders(const std::filesystem::path& exe_dir, const StartOptions& opts, const char* env_root) {
  StartFolders f;
  f.exe_dir = exe_dir;
  f.root_dir = portable_root(exe_dir);
  // A variable that is set but empty counts as not set.
  const bool moved = env_root != nullptr && *env_root != '\0';
  const std::filesystem::path data = moved ? std::filesystem::path(env_root) : f.root_dir;
  if (!f.root_dir.empty()) {
    f.settings_dir = data / "data" / "settings";
    f.logs_dir = data / "data" / "system" / "logs";
  } else {
    // root_dir is empty in this branch, so data holds a path only when env_root gave one;
    // otherwise the folders go beside the program.
    const std::filesystem::path& beside = moved ? data : exe_dir;
    f.settings_dir = beside / "user";
    f.logs_dir = beside / "logs";
  }
  if (!opts.velmaris.empty()) f.velmaris_dir = opts.velmaris;
  else if (moved || !f.root_dir.empty()) f.velmaris_dir = data;
  else {
    // Normalising "/opt/bin/.." leaves "/opt/" with its slash, and parent_path then takes just the
    // slash off. The has_relative_path test leaves a bare "/" as it is.
    f.velmaris_dir = (exe_dir / "..").lexically_normal();
    if (!f.velmaris_dir.has_filename() && f.velmaris_dir.has_relative_path())
      f.velmaris_dir = f.velmaris_dir.parent_path();
  }
  // velmaris_root stays empty unless the program has a root folder of its own or velmaris_dir
  // shows one of two signs of an installation. choose_disc relies on that: an empty root is what
  // lets it use the saved disc.
  if (!f.root_dir.empty()) f.velmaris_root = data;
  else if (path_exists(f.velmaris_dir / "app") || path_exists(f.velmaris_dir / "data" / "settings" / "settings.ini"))
    f.velmaris_root = f.velmaris_dir;
  return f;
}

// The text to print when the arguments ask for help or the version, whichever comes first; none
// when the start should go on. Since values are stepped over, the "--help" in "--disc --help" is
// the disc's value and prints nothing.
std::optional<std::string> answer_alone(const std::vector<std::string>& args, const char* stamp) {
  const auto& table = option_table();
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h")
      return std::string(
          "usage: vaskstudio [options]\n"
          "  --disc PATH         the game's disc image (iso, gcm, ciso, rvz, gcz or wia); without it\n"
          "                      the studio opens the one in its ROM folder or the last one it had\n"
          "  --velmaris FOLDER   the Velmaris folder whose settings and ROM folders it uses\n"
          "  --region-disc PATH  the Japanese release's disc image, for its looks\n"
          "  --fonts FOLDER      where its fonts are\n"
          "  --theme light|dark  its colours\n"
          "  --lang CODE         the language of its texts (en, de, fr, ...)\n"
          "  --select N          opens species N once the list has loaded\n"
          "  --no-session        starts without the windows and tabs of the last time\n"
          "  --size WxH          the first window's size\n"
          "  --no-3d             no 3D view\n"
          "  --log-detail        the log keeps its detail lines too\n"
          "  --screenshot PATH   writes a picture of the window to PATH and ends\n"
          "  --help              this text\n"
          "  --version           the build\n");
    if (args[i] == "--version") return std::string(stamp != nullptr ? stamp : "") + "\n";
    auto it = std::find_if(table.begin(), table.end(), [&](const Option& op) { return args[i] == op.name; });
    if (it == table.end()) continue;
    // Applied to a record of its own only to step over the value the option takes.
    StartOptions unused;
    Taker next = [&]() { return next_arg(i, args); };
    it->apply(unused, next);
  }
  return std::nullopt;
}

// The message for the first argument that cannot be accepted, or none. Only unknown words that
// begin with "-" are refused; other stray words are ignored, just as read_start_options does.
std::optional<std::string> refusal_alone(const std::vector<std::string>& args) {
  const auto& table = option_table();
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--help" || word == "-h" || word == "--version") continue;
    auto it = std::find_if(table.begin(), table.end(), [&](const Option& op) { return word == op.name; });
    if (it == table.end()) {
      if (!word.empty() && word[0] == '-')
        return "vaskstudio: unknown option \"" + word + "\" (--help lists the options)\n";
      continue;
    }
    bool missing = false;
    StartOptions unused;
    Taker next = [&]() {
      // Reached only by options that ask for a value, so a switch at the end of the line passes
      // while a final "--size" is reported.
      if (i + 1 >= args.size()) missing = true;
      return next_arg(i, args);
    };
    it->apply(unused, next);
    if (missing) return "vaskstudio: the option \"" + word + "\" needs a value (--help lists the options)\n";
  }
  return std::nullopt;
}

// Needs a finished StartFolders, as exe_dir and velmaris_dir are the bases of the candidates. Each
// list goes to find_folder with the name of an entry that belongs in the wanted folder.
ProgramFiles program_files(const StartFolders& f, const std::filesystem::path& fonts_option) {
  ProgramFiles out;
  const std::filesystem::path& exe = f.exe_dir;
  out.ui_dir = find_folder({exe / "ui" / "Studio", exe / "ui"}, "icons");
  out.lang_dir = find_folder({exe / "ui" / "lang" / "Studio", exe / "lang"}, "en.txt");
  out.shared_lang_dir = find_folder({exe / "ui" / "lang"}, "en.txt");
  out.fonts_dir = find_folder({fonts_option, exe / "Fonts", f.velmaris_dir / "Fonts", f.velmaris_dir / "app" / "Fonts"},
                              "Inter-Variable.ttf");
  return out;
}

// Tries the --disc option, then env_disc, then the saved preference. The first two are returned
// without looking whether the file exists, while a preference has to exist; with none of them the
// result is a default DiscChoice.
DiscChoice choose_disc(const StartOptions& opts, const char* env_disc, const StartFolders& folders,
                       const std::filesystem::path& disc_pref) {
  if (!opts.disc.empty()) return {opts.disc, true};
  // A value too long for the settings' path fields names no disc the player could mean.
  if (env_disc && *env_disc && std::string_view(env_disc).size() < 1024) return {std::filesystem::path(env_disc), true};
  if (folders.velmaris_root.empty() && !disc_pref.empty()) {
    std::string p = disc_pref.string();
    // A preference may be written with backslashes: "ROM\game.iso" becomes "ROM/game.iso" and,
    // being relative, is looked for under root_dir, or beside the program when there is none. p is
    // not empty here, so p[0] can be read.
    std::replace(p.begin(), p.end(), '\\', '/');
    std::filesystem::path full = p;
    if (p[0] != '/') full = (folders.root_dir.empty() ? folders.exe_dir : folders.root_dir) / p;
    if (path_exists(full)) return {full, true};
  }
  return {};
}

// Reads "left,top,right,bottom", and only from a session that also has a first tab.
// "100,80,1380,800" is a window of 1280 by 720; less than 200 by 150 gives none.
std::optional<SessionRect> session_rect(const std::map<std::string, std::string>& session) {
  const auto win = session.find("window");
  if (win == session.end() || !session.count("tab0")) return std::nullopt;
  std::string_view text = win->second;
  int v[4];
  for (int k = 0; k < 4; ++k) {
    size_t end = 0;
    auto n = read_whole_prefix(text, &end);
    // A number that does not fit is no rectangle: the saturated value would place the window
    // somewhere the player never had it.
    if (!n || *n == INT_MAX || *n == INT_MIN) return std::nullopt;
    v[k] = *n;
    if (k < 3) {
      if (end >= text.size() || text[end] != ',') return std::nullopt;
      text.remove_prefix(end + 1);
    }
  }
  SessionRect r{v[0], v[1], v[2], v[3], false};
  // Widened first, because the difference of two ints may not fit an int: 2000000000 less
  // -2000000000 is 4000000000.
  if (static_cast<long long>(r.right) - r.left < 200 || static_cast<long long>(r.bottom) - r.top < 150)
    return std::nullopt;
  const auto max = session.find("maximized");
  r.maximized = max != session.end() && max->second == "yes";
  return r;
}

// A test run shows no bar after an unclean end unless env_asks is set; without an unclean end
// there is none either way.
bool crash_bar_wanted(const StartOptions& opts, bool previous_unclean, bool env_asks) {
  return previous_unclean && (!opts.test_run() || env_asks);
}

// A screenshot run restores the session only with --restore-session, yet --select and --no-session
// rule it out even then, and so does having no disc.
bool session_wanted(const StartOptions& opts, bool have_disc) {
  return (opts.screenshot.empty() || opts.test_session) && !opts.select_given && have_disc;
}

}  // namespace studio
