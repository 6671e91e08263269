// The problem report's archive: the tester's note, the moment in the game, the PC, this
// run's and the unclean previous run's logs, the performance record's head and tail, the
// settings, the save files, the input recording and the screenshot, gathered in memory
// and written as one zip. Personal paths and the user's name are scrubbed from every text
// that could hold them. The archive gets its name only once it is whole, and never takes
// the name of one already there.
#include "pc_report.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "doredo/io.hpp"
#include "doredo/text.hpp"
#include "doredo/window.hpp"
#include "pc_debug.h"
#include "pc_desktop.h"
#include "pc_log.h"
#include "pc_options.h"
#include "pc_paths.h"
#include "pc_saves.h"
#include "pc_smooth.h"
#include "pc_zip.h"
#include "vask/bridge/video.h"

namespace {

// A record of exactly this size still goes in whole; one byte more and it is cut to its head and
// tail.
constexpr size_t kMax = 1048576;  // the performance record's tail kept, and the cut's threshold
// Only a name that is already taken uses up another try; any other failure ends the naming at
// once.
constexpr int kNameTries = 16;
constexpr size_t kMaxSaves = 512;  // save files taken from one folder, far more than a card holds

// Zero means "use the clock"; any other value stamps the report's name and its note instead.
time_t s_fixed_time = 0;

// The entries in the order they are added, kept until the archive is written.
struct Zip {
  // Parallel lists: index i in both is one entry, so they must grow together, as `add` makes them.
  std::vector<std::string> names, data;
  void add(std::string name, std::string bytes) {
    names.push_back(std::move(name));
    data.push_back(std::move(bytes));
  }
  // The list handed to the zip writer only points into `names` and `data`, so neither may change
  // until the call returns.
  bool write(const char* path) const {
    std::vector<PcZipFile> files(names.size());
    for (size_t i = 0; i < names.size(); ++i) files[i] = {names[i].c_str(), data[i].data(), data[i].size()};
    return pc_zip_write(path, files.data(), static_cast<int>(files.size())) != 0;
  }
};

// True means the file could be opened, even if it was empty. On false `out` keeps its former
// content, so a caller that reuses a string must check the result. Reading until nothing more
// comes, without asking for a size first, also suits /proc files, which report a size of 0.
bool load(const std::string& path, std::string& out) {
  FILE* f = pc_fopen_utf8(path.c_str(), "rb");
  if (f == nullptr) return false;
  out.clear();
  char buffer[65536];
  for (;;) {
    const size_t n = fread(buffer, 1, sizeof buffer, f);
    if (n == 0) break;
    out.append(buffer, n);
  }
  fclose(f);
  return true;
}

// Fails closed: when the scrubber returns null, a placeholder goes into the report, never the raw
// text.
std::string scrub(const std::string& text) {
  size_t length = 0;
  char* clean = pc_scrub(text.data(), text.size(), &length);
  if (clean == nullptr) return "(left out: no memory to remove personal details)\n";
  std::string out(clean, length);
  pc_scrub_free(clean);
  return out;
}

// Its head (its first two lines, however long) and its last MiB from a line start, read
// so that the middle of a long record is never held.
bool load_performance(const std::string& path, std::string& out) {
  FILE* f = pc_fopen_utf8(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::string head;
  int head_breaks = 0;  // line breaks in `head`: it stops growing at the second
  char buffer[65536];
  size_t total = 0;
  std::string tail;
  for (;;) {
    const size_t n = fread(buffer, 1, sizeof buffer, f);
    if (n == 0) break;
    total += n;
    size_t take = 0;
    // Runs across reads: the count of breaks persists, so a first line longer than one buffer is
    // still collected whole.
    while (head_breaks < 2 && take < n) {
      if (buffer[take++] == '\n') ++head_breaks;
    }
    head.append(buffer, take);
    tail.append(buffer, n);
    // The tail may grow to 2 MiB before it is cut back to 1 MiB, so the costly erase at the front
    // runs about once per MiB and not on each 64 KiB read. With full reads, a 3 MiB record is cut
    // at the 33rd read and ends with 1 MiB plus 15 reads in hand, which the cut after the loop
    // brings down to 1 MiB.
    if (tail.size() > 2 * kMax) tail.erase(0, tail.size() - kMax);
  }
  fclose(f);
  // Up to this size the tail was never cut, so it is the entire record and needs no head or "..."
  // mark.
  if (total <= kMax) {
    out = tail;
    return true;
  }
  if (tail.size() > kMax) tail.erase(0, tail.size() - kMax);
  out.clear();
  if (head_breaks == 2) out = head;  // fewer than two lines: no head
  out += "...\n";
  // The cut usually lands inside a line, so everything up to the first break is dropped. A tail
  // with no break at all is kept as it is.
  const size_t start = tail.find('\n');
  out += start == std::string::npos ? tail : tail.substr(start + 1);
  return true;
}

// A file that can't be opened leaves no entry and no error: a report with gaps is better than
// none.
void add_file(Zip& zip, const std::string& path, const std::string& name) {
  std::string bytes;
  if (load(path, bytes)) zip.add(name, std::move(bytes));
}

// Entries keep the order in which SDL lists the files. The names are copied before `SDL_free`,
// which releases the array together with its strings. A folder that can't be listed adds nothing.
void add_saves(Zip& zip, const std::string& folder, const std::string& prefix) {
  int count = 0;
  char** names = SDL_GlobDirectory(folder.c_str(), "*.gci", 0, &count);
  if (names == nullptr) return;
  std::vector<std::string> sorted;
  for (int i = 0; i < count && sorted.size() < kMaxSaves; ++i) sorted.emplace_back(names[i]);
  SDL_free(names);
  for (const std::string& name : sorted) add_file(zip, folder + "/" + name, prefix + doredo::text::file_name(name));
}

// Cuts its result at 511 characters, so text of unknown length, such as the graphics blocks, is
// appended without it.
__attribute__((format(printf, 1, 2))) std::string line(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// The value of the first row that starts with `key`, or "" when none does. The earliest ':' or '='
// splits the row, so later ones stay in the value: `PRETTY_NAME="Some OS: 5"` gives `Some OS: 5`.
// The match is on the prefix alone, so a short key would also catch longer ones.
std::string first_line_value(const std::string& text, const std::string& key) {
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string row = text.substr(at, end - at);
    if (row.rfind(key, 0) == 0) {
      const size_t colon = row.find_first_of(":=");
      std::string value = colon == std::string::npos ? "" : row.substr(colon + 1);
      value.erase(0, value.find_first_not_of(" \t\""));
      while (!value.empty() && (value.back() == '"' || value.back() == ' ' || value.back() == '\r')) value.pop_back();
      return value;
    }
    at = end + 1;
  }
  return "";
}

// Copies each log entry that mentions the marker, with its continuation lines: those after it that
// don't begin with '['. From "[a] doredo::gpu x", "  y", "[b] z" it takes the first two lines.
std::string graphics_blocks(const std::string& log) {
  std::string out;
  for (size_t at = log.find("doredo::gpu"); at != std::string::npos; at = log.find("doredo::gpu", at)) {
    const size_t begin = log.rfind('\n', at) == std::string::npos ? 0 : log.rfind('\n', at) + 1;
    size_t end = log.find('\n', at);
    while (end != std::string::npos && end + 1 < log.size() && log[end + 1] != '[') end = log.find('\n', end + 1);
    if (end == std::string::npos) end = log.size();
    out += log.substr(begin, end - begin) + "\n";
    // Resumes after the whole block, so a block that holds the marker several times is copied
    // once.
    at = end;
  }
  return out;
}

}  // namespace

// Sources that can't be read leave their fields blank, and the display and window lines are left
// out when unknown. The result is not scrubbed here; the report does that when it adds it.
std::string pc_specs(const std::string& log) {
  std::string out;
  std::string cpuinfo, release, os;
  load("/proc/cpuinfo", cpuinfo);
  load("/proc/sys/kernel/osrelease", release);
  load("/etc/os-release", os);
  while (!release.empty() && (release.back() == '\n' || release.back() == '\r')) release.pop_back();
  out += line("CPU: %s (%d logical cores)\n", first_line_value(cpuinfo, "model name").c_str(),
              SDL_GetNumLogicalCPUCores());
  out += line("Linux: %s (%s)\n", release.c_str(), first_line_value(os, "PRETTY_NAME").c_str());
  out += line("RAM: %d MB\n", SDL_GetSystemRAM());
  // Prefers the window that has the keyboard, then the game's own; with neither, the primary
  // display is described.
  SDL_Window* window = SDL_GetKeyboardFocus();
  if (window == nullptr) window = doredo::window::get_sdl_window();
  const SDL_DisplayID display = window != nullptr ? SDL_GetDisplayForWindow(window) : SDL_GetPrimaryDisplay();
  if (const SDL_DisplayMode* mode = display != 0 ? SDL_GetCurrentDisplayMode(display) : nullptr) {
    out += line("Display: %d x %d at %.2f Hz, scaling %.0f%%\n", mode->w, mode->h, double(mode->refresh_rate),
                double(SDL_GetDisplayContentScale(display)) * 100.0);
  }
  if (window != nullptr) {
    int pw = 0, ph = 0, lw = 0, lh = 0;
    SDL_GetWindowSizeInPixels(window, &pw, &ph);
    SDL_GetWindowSize(window, &lw, &lh);
    // Fullscreen is tested first because a window can carry both flags.
    const SDL_WindowFlags flags = SDL_GetWindowFlags(window);
    out += line("Game window: %d x %d pixels (%d x %d logical), %s\n", pw, ph, lw, lh,
                (flags & SDL_WINDOW_FULLSCREEN) != 0  ? "fullscreen"
                : (flags & SDL_WINDOW_MAXIMIZED) != 0 ? "maximized"
                                                      : "windowed");
  }
  int pads = 0;
  // Without the gamepad subsystem `ids` stays null and `pads` 0, which reads as none connected;
  // `SDL_free` accepts the null.
  SDL_JoystickID* ids = SDL_WasInit(SDL_INIT_GAMEPAD) != 0 ? SDL_GetGamepads(&pads) : nullptr;
  for (int i = 0; i < pads; ++i) {
    const char* name = SDL_GetGamepadNameForID(ids[i]);
    out += line("Controller %d: %s\n", i + 1, name != nullptr ? name : "(unnamed)");
  }
  if (pads <= 0) out += "Controllers: none connected\n";
  SDL_free(ids);
  out += "\nGraphics (from the log):\n" + graphics_blocks(log);
  return out;
}

std::string pc_report_moment(void) {
  // Read once, so that the number printed and the test for the hub agree even if the counter moves
  // on.
  const uint32_t frame = pc_vi_heartbeat;
  std::string out = "Moment: game frame " + std::to_string(frame);
  if (frame == 0) {
    out += ", in the hub (the game had not started)";
  } else if (const PcDebugApi* api = pc_debug_api()) {
    // Each entry of the debug table may be null and is checked by itself, so the line carries
    // whatever is available, down to the frame number alone.
    if (api->current_room != nullptr) {
      const PcDebugU32 room = api->current_room();
      char text[96];
      snprintf(text, sizeof text, ", room 0x%X", unsigned(room));
      out += text;
      const char* name = api->room_name != nullptr ? api->room_name(room) : nullptr;
      if (name != nullptr && name[0] != '\0') out += std::string(" (") + name + ")";
    }
    if (api->battle_number != nullptr) {
      const PcDebugU32 battle = api->battle_number();
      out += battle != 0 ? ", battle " + std::to_string(battle) : std::string(", not in a battle");
    }
  }
  return out + "\n";
}

// Passing 0 goes back to the clock.
void pc_report_set_time(time_t when) { s_fixed_time = when; }

extern "C" {

// Returns 1 with the archive's path in `out`, or 0 with `out` untouched. Optional parts that are
// missing are skipped; only failing to write or name the archive makes it fail.
int pc_report_write(const char* note, const char* screenshot, char* out, size_t size) {
  const time_t now = s_fixed_time != 0 ? s_fixed_time : time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  char stamp[32], saved[32];
  strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
  strftime(saved, sizeof saved, "%Y-%m-%d %H:%M:%S", &local);
  char folder_text[1300];
  const std::string folder = pc_paths_dir(PC_PLACE_REPORTS, folder_text, sizeof folder_text);
  SDL_CreateDirectory(folder.c_str());

  Zip zip;
  std::string log;
  const char* log_path = pc_log_path();
  if (log_path != nullptr) {
    // Pushes out buffered lines first, so that the log read next includes the latest ones.
    fflush(stdout);
    fflush(stderr);
    load(log_path, log);
  }
  zip.add("note.txt", scrub(std::string("What happened (the tester's note):\n") +
                            (note != nullptr && note[0] != '\0' ? note : "(no note)") + "\n\nSaved: " + saved + "\n"));
  char cheats[512] = "";
  pc_cheats_list(cheats, sizeof cheats);
  const char* build = pc_debug_build_stamp();
  zip.add("about.txt", scrub(pc_report_moment() + "Build: " + (build != nullptr ? build : "") +
                             "\nPreset: " + (pc_option_tessaron_accurate() ? "Tessaron-accurate" : "Normal") +
                             "\nCheats on: " + (cheats[0] != '\0' ? cheats : "none") + "\n\n" + pc_specs(log)));
  if (log_path != nullptr && !log.empty()) zip.add("log/" + doredo::text::file_name(log_path), scrub(log));
  const char* perf = pc_health_perf_path();
  std::string record;
  if (perf != nullptr && perf[0] != '\0' && load_performance(perf, record)) {
    zip.add("log/" + doredo::text::file_name(perf), std::move(record));
  }
  char settings[1400];
  std::string text;
  if (load(pc_paths_get(PC_PLACE_SETTINGS, "settings.ini", settings, sizeof settings), text)) {
    zip.add("settings.ini", scrub(text));
  }
  char slot[1400];
  // Until the save slots are ready, the card folder under the settings place stands in for the
  // current slot.
  if (pc_saves_ready()) {
    add_saves(zip, pc_saves_slot_dir(pc_saves_current(), slot, sizeof slot), "save/now/");
  } else {
    add_saves(zip, pc_paths_get(PC_PLACE_SETTINGS, "USA/Card A", slot, sizeof slot), "save/now/");
  }
  const char* backup = pc_card_launch_backup();
  if (backup != nullptr && backup[0] != '\0') add_saves(zip, backup, "save/start/");
  const char* recording = pc_pad_record_path();
  if (recording != nullptr && recording[0] != '\0') {
    const std::string path = recording;
    add_file(zip, path, "recording/" + doredo::text::file_name(path));
    // The recording's companion has the same name with another extension: "run.pad" goes with
    // "run.rolls".
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos) {
      const std::string rolls = path.substr(0, dot) + ".rolls";
      add_file(zip, rolls, "recording/" + doredo::text::file_name(rolls));
    }
  }
  if (screenshot != nullptr && screenshot[0] != '\0' && load(screenshot, text)) {
    zip.add("screenshot.png", std::move(text));
    // The picture is in memory by now. Its file is gone from here on, even if the archive then
    // fails, so callers must not count on it afterwards.
    SDL_RemovePath(screenshot);
  }
  const char* unclean = pc_log_previous_unclean();
  const bool with_unclean = unclean != nullptr && load(unclean, text);
  if (with_unclean) zip.add("log/previous/" + doredo::text::file_name(unclean), scrub(text));

  // Written whole under a name of its own first, then given its final name only where no
  // other report has it, so that no earlier report is ever replaced.
  char part[64];
  snprintf(part, sizeof part, "/.report_writing_%08x.part", unsigned(SDL_rand_bits()));
  // In the same folder as the final name, so giving it that name is a plain rename within one
  // directory.
  const std::string temporary = folder + part;
  std::string path;
  bool named = false;
  if (zip.write(temporary.c_str())) {
    for (int i = 0; i < kNameTries && !named; ++i) {
      char name[96];
      snprintf(name, sizeof name, "/Velmaris-report_%s_%04x.zip", stamp, unsigned(SDL_rand_bits() & 0xFFFFu));
      path = folder + name;
      // Starts as Failed so that an exception from the path conversion or the rename ends the
      // tries like any other failure. An outcome that is neither Renamed nor Failed draws a new
      // suffix.
      doredo::io::RenameOutcome outcome = doredo::io::RenameOutcome::Failed;
      try {
        outcome = doredo::io::rename_noreplace(doredo::io::fs_path_from_string(temporary),
                                               doredo::io::fs_path_from_string(path));
      } catch (const std::exception&) {
      }
      if (outcome == doredo::io::RenameOutcome::Renamed) named = true;
      if (outcome == doredo::io::RenameOutcome::Failed) break;
    }
  }
  // Reached both when the write failed, with `path` still empty, and when no name could be given;
  // the message names whichever file was being made.
  if (!named) {
    SDL_RemovePath(temporary.c_str());
    fprintf(stderr, "[report] writing %s failed\n", scrub(path.empty() ? temporary : path).c_str());
    return 0;
  }
  if (out != nullptr && size > 0) snprintf(out, size, "%s", path.c_str());
  printf("[report] saved %s%s\n", scrub(path).c_str(),
         with_unclean ? " (with the earlier run that ended unexpectedly)" : "");
  // Only after the archive has its name: a failed report leaves the earlier run's log to be picked
  // up by the next one.
  if (with_unclean) pc_log_previous_unclean_clear();
  return 1;
}

}  // extern "C"
