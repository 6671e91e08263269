// The update folder as the launcher changes it: one-line files, and the swap of whole
// program folders for an update or a rollback.
//
// Every swap is a few renames of whole folders, each of which either happens or does not.
// A launcher stopped between two of them (a power cut, a kill) leaves one of the
// transient folders behind, and which one, with what beside it, tells how far it got:
// the next start finishes the swap or undoes it before anything else, so that `app` and
// `previous/app` are always whole and a request is either done or still waiting.
//   update:   previous.new/ (version.txt, then the outgoing app) beside app
//   rollback: swap (the outgoing app) while previous/app moves into app
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include "doredo/io.hpp"
#include "launcher_sys.h"
#include "pc_paths.h"
#include "pc_update_folder.h"
#include "vask_launcher.h"

namespace launcher {

namespace launcher_swap_local {
namespace {

namespace fs = std::filesystem;

constexpr size_t kLineBytes = 63;

// A link is looked at itself: a link to a folder is no folder to swap.
LauncherPathLook stat_of(const std::string& path) { return launcher_sys_look(path.c_str(), false); }

bool exists(const std::string& path) { return stat_of(path).exists; }

bool move(const std::string& from, const std::string& to) {
  try {
    return doredo::io::rename_noreplace(doredo::io::fs_path_from_string(from), doredo::io::fs_path_from_string(to)) ==
           doredo::io::RenameOutcome::Renamed;
  } catch (const std::exception&) {
    return false;  // a path that is no UTF-8 text
  }
}

void remove_file(const std::string& path) { launcher_sys_remove_file(path.c_str()); }

void step(const SwapWatch* watch, const char* name) {
  if (watch != nullptr && watch->after_step != nullptr) watch->after_step(watch->user, name);
}

struct Folders {
  std::string root;
  std::string app;  // root/app
  std::string update;  // .../update/
  std::string previous;  // .../update/previous
  std::string pending;  // .../update/previous.new: the previous folder of an update underway
  std::string swap;  // .../update/swap: the outgoing app of a rollback underway
};

Folders folders_of(const std::string& root) {
  const Places p = places_of(root);
  return {root, p.app, p.update, p.update + "previous", p.update + "previous.new", p.update + "swap"};
}

// A prepared program folder is whole when it names its version and brings both programs.
bool whole(const std::string& folder, const std::string& version) {
  if (!stat_of(folder).folder || read_line(folder + "/version.txt") != version) return false;
  for (const char* program : kPrograms) {
    if (!stat_of(folder + "/" + program).program) return false;
  }
  return true;
}

// The rest of a rollback once previous/app is in app and the outgoing app is in swap.
bool finish_rollback(const Folders& f, const SwapWatch* watch, const std::string* previous_line) {
  // The request goes before the outgoing folder takes its place, so that a stop in between
  // can never leave a request that would swap the folders back.
  write_line(f.previous + "/version.txt", read_line(f.swap + "/version.txt"));
  step(watch, "previous version written");
  remove_file(f.update + "rollback");
  step(watch, "rollback request removed");
  if (move(f.swap, f.previous + "/app")) {
    step(watch, "swap to previous");
    return true;
  }
  if (previous_line == nullptr) return false;  // a later start tries again
  // Undone as far as it went: the folders, the previous version's name and the request.
  if (move(f.app, f.previous + "/app")) move(f.swap, f.app);
  write_line(f.previous + "/version.txt", *previous_line);
  write_line(f.update + "rollback", "1");
  return false;
}

// The rest of an update once the new version is in app and the outgoing one in
// previous.new/app: the request, the download's remains, the old previous folder.
void finish_update(const Folders& f, const std::string& version, const SwapWatch* watch) {
  if (pc_update_version_ok(version.c_str())) {
    if (read_line(f.update + "ready") == version) remove_file(f.update + "ready");
    step(watch, "ready removed");
    remove_tree(f.update + version);
    step(watch, "version folder removed");
  }
  remove_tree(f.previous);
  step(watch, "previous removed");
  if (move(f.pending, f.previous)) step(watch, "previous.new to previous");
}

// The one-line files a killed start or client was writing (version.txt of the previous
// folders, the requests) never took their place: their writers' temporaries go.
void remove_unfinished_lines(const Folders& f) {
  const auto ours = [](std::string_view target, const void*) {
    return target == "version.txt" || target == "ready" || target == "rollback";
  };
  for (const std::string& folder : {f.update, f.previous, f.pending}) {
    try {
      doredo::io::remove_stale_temporaries(doredo::io::fs_path_from_string(folder), ours, nullptr);
    } catch (const std::exception&) {
      // A path that is no UTF-8 holds nothing this launcher wrote.
    }
  }
}

// What an earlier start left half done.
void recover(const Folders& f, const SwapWatch* watch) {
  if (exists(f.swap)) {
    if (!exists(f.app)) {
      move(f.swap, f.app);  // before previous/app moved: undone, the request waits
    } else if (!exists(f.previous + "/app")) {
      finish_rollback(f, watch, nullptr);  // previous/app is in app already
    }
    // With all three there, nothing tells which folder is which: they are left alone.
  }
  if (exists(f.pending)) {
    if (!exists(f.pending + "/app")) {
      remove_tree(f.pending);  // before app moved: the request waits
    } else if (!exists(f.app)) {
      if (move(f.pending + "/app", f.app)) remove_tree(f.pending);
    } else {
      finish_update(f, read_line(f.app + "/version.txt"), watch);
    }
  }
}

Swap rollback(const Folders& f, const SwapWatch* watch) {
  if (app_in_use(f.root)) return Swap::Nothing;
  if (!move(f.app, f.swap)) return Swap::Nothing;
  step(watch, "app to swap");
  if (!move(f.previous + "/app", f.app)) {
    move(f.swap, f.app);
    return Swap::Nothing;
  }
  step(watch, "previous to app");
  const std::string previous_line = read_line(f.previous + "/version.txt");
  return finish_rollback(f, watch, &previous_line) ? Swap::RolledBack : Swap::Nothing;
}

Swap update(const Folders& f, const SwapWatch* watch) {
  const std::string version = read_line(f.update + "ready");
  if (version.empty()) return Swap::Nothing;
  // The version becomes part of paths that are renamed and removed: only the client's own
  // form of a version may ("../.." would reach outside the update folder).
  const std::string prepared = f.update + version + "/app";
  if (!pc_update_version_ok(version.c_str()) || !whole(prepared, version)) {
    remove_file(f.update + "ready");
    return Swap::Refused;
  }
  if (app_in_use(f.root)) return Swap::Nothing;
  const std::string outgoing = read_line(f.app + "/version.txt");
  // The previous folder is built beside the old one, which goes only once the new version
  // is in place: a failure or a stop on the way keeps the way back.
  remove_tree(f.pending);
  std::error_code ec;
  if (!fs::create_directory(f.pending, ec)) return Swap::Nothing;
  step(watch, "previous.new made");
  if (!write_line(f.pending + "/version.txt", outgoing.empty() ? "?" : outgoing)) {
    remove_tree(f.pending);
    return Swap::Nothing;
  }
  step(watch, "previous.new version written");
  if (!move(f.app, f.pending + "/app")) {
    remove_tree(f.pending);
    return Swap::Nothing;
  }
  step(watch, "app to previous.new");
  if (!move(prepared, f.app)) {
    if (move(f.pending + "/app", f.app)) remove_tree(f.pending);
    return Swap::Nothing;
  }
  step(watch, "version to app");
  finish_update(f, version, watch);
  return Swap::Updated;
}

}  // namespace
}  // namespace launcher_swap_local

Places places_of(const std::string& root) {
  // The launcher lies beside app/: the game's portable layout, whose places it shares.
  std::string program = root;
  if (program.empty() || program.back() != '/') program += '/';
  program += "app/";
  pc_paths_setup(program.c_str());
  char buf[2048];
  Places p;
  p.app = pc_paths_dir(PC_PLACE_PROGRAM, buf, sizeof buf);
  p.update = pc_paths_get(PC_PLACE_SYSTEM, "update/", buf, sizeof buf);
  p.settings = pc_paths_get(PC_PLACE_SETTINGS, "settings.ini", buf, sizeof buf);
  return p;
}

std::string first_line(std::string_view bytes) {
  using namespace launcher_swap_local;
  bytes = bytes.substr(0, kLineBytes);
  const size_t end = bytes.find_first_of("\r\n");
  return std::string(bytes.substr(0, end));
}

std::string read_line(const std::string& path) {
  using namespace launcher_swap_local;
  char bytes[kLineBytes];
  const size_t got = launcher_sys_read_plain_file(path.c_str(), bytes, sizeof bytes);
  return first_line(std::string_view(bytes, got));
}

bool write_line(const std::string& path, const std::string& text) {
  using namespace launcher_swap_local;
  std::string line = text.substr(0, kLineBytes);
  // Never half a character.
  if (text.size() > kLineBytes) {
    size_t end = kLineBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    line.resize(end);
  }
  line += '\n';
  try {
    return doredo::io::write_file_atomic(
        doredo::io::fs_path_from_string(path),
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(line.data()), line.size()));
  } catch (const std::exception&) {
    return false;
  }
}

void remove_tree(const std::string& path) {
  using namespace launcher_swap_local;
  std::error_code ec;
  fs::remove_all(path, ec);  // what cannot be removed stays; the swap goes on without it
}

bool app_in_use(const std::string& root) { return pc_update_sys_other_running((places_of(root).app + "/").c_str()); }

Swap try_swap(const std::string& root, const SwapWatch* watch) {
  using namespace launcher_swap_local;
  const Folders f = folders_of(root);
  // Only while no program of the folder runs: its update client may be writing a request.
  if (!app_in_use(root)) remove_unfinished_lines(f);
  recover(f, watch);
  // A rollback goes first; an update waits for a later start.
  if (exists(f.update + "rollback") && stat_of(f.previous + "/app").folder) return rollback(f, watch);
  return update(f, watch);
}

}  // namespace launcher
