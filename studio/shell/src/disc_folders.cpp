// The disc rows, the watch, the check of a chosen image and the copy into a folder.
#include "studio/disc_folders.h"

#include <SDL3/SDL_dialog.h>
#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_properties.h>
#include <SDL3/SDL_timer.h>

#include <cstdio>
#include <deque>
#include <thread>

#include "doredo/text.hpp"
#include "pc_paths.h"
#include "studio/disc_load.h"
#include "studio/files_sys.h"
#include "studio/hover.h"
#include "studio/lang.h"
#include "studio/log.h"
#include "studio/perf_timer.h"
#include "studio/session.h"
#include "studio/place.h"
#include "studio/text_util.h"
#include "studio/trail.h"
#include "studio/win_state.h"

namespace studio {

// Keeps the disc rows in step with the images in two folders; the first row has its own folder and
// the other rows share the second. On a tick, discs_watch compares a signature of the files, has a
// worker thread read the images and gets the answer through take_discs_message, which passes it to
// discs_apply. That updates g_discs, may start loading a new main disc and settles the
// removed-disc bar. Adding an image goes from pick_disc_file through discs_check and discs_start
// to disc_copy on a worker, then to disc_op_done, which scans again directly. Workers get copies
// of their inputs and answer by message; the progress value g_discs.pct is shared.
DiscsUi g_discs;

namespace {

// Raised by each direct scan. A worker's read carries the number it started under: one started at
// 4 is dropped by discs_apply if discs_scan has made it 5 meanwhile, so older findings don't
// overwrite newer ones.
unsigned g_discs_gen = 0;
// Set while the worker of discs_watch is out, so later ticks don't start another. discs_apply
// clears it before it looks at the generation; if an outdated read left it set, the watch would
// stop for good.
bool g_discs_reading = false;
// The row folders' files at the previous tick, by folder and name: size and time.
std::map<std::string, std::pair<uint64_t, int64_t>> s_seen;
// False until being_written has stored its first figures. With nothing to compare against, that
// first call reports no change.
bool s_seen_valid = false;
// Files put here by pick_disc_queue are taken by pick_disc_file, oldest first, in place of showing
// a dialog.
std::deque<std::filesystem::path> s_picks;
// Opens the studio's own file picker when the desktop can't show a dialog. While it is null, such
// a request ends with the log line.
void (*s_pick_fallback)(int row, void (*chosen)()) = nullptr;
// Works on the current window, which is why place_all_children makes each window current before
// calling it.
void (*s_place_all)() = nullptr;

// Lowers only the ASCII letters A to Z, so "a.iso.PART" matches. A name of exactly five
// characters, ".part" itself, matches too.
bool ends_with_part(const std::string& name) {
  if (name.size() < 5) return false;
  std::string tail = name.substr(name.size() - 5);
  for (char& c : tail) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return tail == ".part";
}

// Goes by the ending of the name alone. discs_check asks it after an image failed to open, to
// choose the message about archives over the general one.
bool is_archive(const std::filesystem::path& p) {
  const std::string s = p.string();
  return doredo::text::ends_with_nocase(s, ".zip") || doredo::text::ends_with_nocase(s, ".rar") ||
         doredo::text::ends_with_nocase(s, ".7z");
}

// The whole id has to match. -1 means the disc belongs to no row, which discs_check turns into a
// refusal.
int id_row(const std::string& id) {
  for (int r = 0; r < kDiscRows; ++r) {
    if (id == kDiscIds[r]) return r;
  }
  return -1;
}

// The panel's message, shown at once in every window that draws the panel.
void discs_say(int row, std::u16string text, bool error) {
  g_discs.msg_row = row;
  g_discs.msg = std::move(text);
  g_discs.msg_err = error;
  repaint_all();
}

// The first four characters of the id choose the name: "RQ4E01" looks up "disc.name.RQ4E". The
// five listed prefixes share one text, and a key without a text gives the unknown-game name.
std::u16string game_name(const std::string& id) {
  const std::string p4 = id.substr(0, 4);
  for (const char* bonus : {"QZ4E", "QZ4J", "QZ4P", "QZSE", "QZSJ"}) {
    if (p4 == bonus) return tx("disc.name.bonus");
  }
  const std::string key = "disc.name." + p4;
  return has_text(key.c_str()) ? tx(key.c_str()) : tx("disc.name.unknown");
}

// Whether an image in the row folders is still being written: a file (not ".part") that
// is new or whose size or time changed since the previous tick. Linux has no sharing
// violation to ask, so a writer shows itself by what it changes.
bool being_written(const std::vector<std::filesystem::path>& folders) {
  // Keyed by the full path, so one file name in two folders makes two entries. Rows that share a
  // folder just write the same entries again.
  std::map<std::string, std::pair<uint64_t, int64_t>> now;
  for (const std::filesystem::path& f : folders) {
    std::vector<sys::FileEntry> files;
    // The files of a folder that can't be listed drop out of the figures, so they count as new
    // once it can be listed again.
    if (!sys::list_files(f, files)) continue;
    for (const sys::FileEntry& e : files) {
      if (ends_with_part(e.name)) continue;
      now[(f / e.name).string()] = {e.size, e.mtime_ns};
    }
  }
  bool changed = false;
  if (s_seen_valid) {
    // Looks only for new or changed files. A file that vanished doesn't count, so a removal is
    // read without waiting. An image of 700 bytes that has 900 at the next tick counts as
    // changing; if it still has 900 and the same time at the tick after, it has settled.
    for (const auto& [name, figures] : now) {
      const auto it = s_seen.find(name);
      if (it == s_seen.end() || it->second != figures) changed = true;
    }
  }
  // The figures are replaced whatever the answer is, so a second call within one tick would
  // compare the tick with itself. discs_watch therefore calls this at most once per tick.
  s_seen = std::move(now);
  s_seen_valid = true;
  return changed;
}

// Every window's children placed again, each window current in turn; the current window
// stays current.
void place_all_children() {
  if (!s_place_all) return;
  const uint32_t was = g.window;
  for (size_t k = 0; k < g_windows.size(); ++k) {
    if (activate(g_windows[k].window)) s_place_all();
  }
  activate(was);
}

// One entry per row, repeated folders included, because discs_read indexes the array by row and
// needs kDiscRows entries.
std::vector<std::filesystem::path> row_folders() {
  std::vector<std::filesystem::path> out;
  for (int r = 0; r < kDiscRows; ++r) out.push_back(disc_folder(r));
  return out;
}

}  // namespace

unsigned& discs_generation() { return g_discs_gen; }

std::filesystem::path disc_folder(int row) {
  char dir[4096];
  pc_paths_dir(row == 0 ? PC_PLACE_ROM : PC_PLACE_ROM_OTHER, dir, sizeof dir);
  return dir;
}

// Rows 0 and 1 cover both folders, since the further rows share row 1's. A first folder holding
// "a.iso" with 700 bytes and time 5, and an empty second one, give "a.iso|700:5|##". Each folder
// adds at least one mark, so the result is never empty, and discs_watch can take an empty stored
// signature to mean that nothing was read yet.
std::string discs_signature() {
  std::string sig;
  for (int row : {0, 1}) {
    std::vector<sys::FileEntry> files;
    if (!sys::list_files(disc_folder(row), files)) {
      // A folder that can't be listed gives another mark than an empty one, so its coming or going
      // also counts as a change.
      sig += "|none";
      continue;
    }
    for (const sys::FileEntry& e : files) {
      char figures[64];
      snprintf(figures, sizeof figures, "|%llu:%lld|", static_cast<unsigned long long>(e.size),
               static_cast<long long>(e.mtime_ns));
      sig += e.name + figures;
    }
    sig += "#";
  }
  return sig;
}

DiscsRead discs_read(const std::filesystem::path folders[kDiscRows]) {
  DiscsRead r;
  for (int row = 0; row < kDiscRows; ++row) {
    // The buffers start zeroed, so a row for which the search writes nothing ends up with empty
    // paths, which the callers take as no image.
    char ok[2048] = {}, bad[2048] = {};
    vask_disc_find_checked(folders[row].c_str(), kDiscIds[row], ok, sizeof ok, bad, sizeof bad);
    r.path[row] = ok;
    r.bad[row] = bad;
  }
  return r;
}

void discs_watch() {
  // Nothing is read while a copy or move runs, the main disc loads or an earlier read is still
  // out. The signature isn't stored on such a tick, so a change made meanwhile still shows at a
  // later one.
  if (g_discs.busy >= 0 || g.loading || g_discs_reading) return;
  // Taken before the images are read. A file that changes during the read gives another signature
  // at the next tick and so another read.
  const std::string sig = discs_signature();
  const std::vector<std::filesystem::path> folders = row_folders();
  if (sig == g_discs.sig) {
    being_written(folders);  // keeps the previous tick's figures
    return;
  }
  // The first read after a start or a reset goes ahead without waiting for files to settle. It
  // also carries act as false, so it fills the rows but starts no load and shows no bar.
  const bool first = g_discs.sig.empty();
  // being_written stands first because it must run on the first tick too: it stores the figures
  // the next tick compares with.
  if (being_written(folders) && !first) {
    if (!g_discs.wait_logged) {
      logf(Level::Info, "disc", "ROM folders: a disc image is still being copied in; read once it is done");
      g_discs.wait_logged = true;
    }
    // Leaves the stored signature as it was, so the next tick comes here again. An image new at
    // one tick and grown at the second is read at the third, if it has stopped changing by then.
    return;
  }
  g_discs.wait_logged = false;
  g_discs.sig = sig;
  g_discs_reading = true;
  // The folders, generation and window are copied into the thread, so it doesn't depend on g or
  // the rows while those change.
  std::thread([folders, gen = g_discs_gen, act = !first, window = g.window] {
    const WorkerThreadScope scope;
    auto r = std::make_unique<DiscsRead>(discs_read(folders.data()));
    r->gen = gen;
    r->act = act;
    post_app_message(window, kDiscsRead, std::move(r));
  }).detach();
}

// Takes over a finished read, from the worker or straight from discs_scan. The order is the rows,
// the main disc, the removed-disc bar and last the Japanese link; a read with act false stops
// after the rows.
void discs_apply(std::unique_ptr<DiscsRead> r) {
  g_discs_reading = false;
  if (r->gen != g_discs_gen) return;
  for (int row = 0; row < kDiscRows; ++row) {
    // An unchanged refusal was logged when it first came.
    if (!r->bad[row].empty() && r->bad[row] != g_discs.bad[row]) {
      logf(Level::Warn, "disc", "%s folder: %s is a %s whose program file isn't the original release's: not used",
           row == 0 ? "ROM" : "ROM Other Regions", file_name(r->bad[row].string()).c_str(), kDiscIds[row]);
    }
    g_discs.path[row] = r->path[row];
    g_discs.bad[row] = r->bad[row];
  }
  if (!r->act) return;

  const std::filesystem::path& us = r->path[0];
  // Whether there can be a removed-disc bar at all: it takes an open disc that wasn't forced.
  bool wanted = false;
  if (g.disc_forced) {
    wanted = false;
  } else if (g.loading) {
    // During a load a different image isn't acted on here, so no second load starts on top of the
    // running one.
    wanted = g.disc != nullptr;
  } else {
    // Exactly this file: on Linux two names that differ in case are two files.
    if (!us.empty() && us != g.disc_path) {
      logf(Level::Info, "disc", "ROM folder: the US disc is now %s; reading it", file_name(us.string()).c_str());
      // The session is saved while the old disc is still open. With no disc open, load_stays is
      // set instead, and list_loaded clears it.
      if (g.disc) {
        save_session();
      } else {
        g.load_stays = true;
      }
      // Has to be set before start_loading, which copies the path into its thread.
      g.disc_path = us;
      g.load_error.clear();
      start_loading();
    }
    if (!us.empty()) {
      // A US disc in the folder arms both flags again, so its next removal is logged and shows the
      // bar even if the bar was dismissed before.
      g_discs.gone_logged = g_discs.gone_hidden = false;
    } else if (!g.disc_path.empty() && g.disc && !g_discs.gone_logged) {
      logf(Level::Info, "disc", "ROM folder: %s; Studio keeps reading the one it has open until it closes",
           r->bad[0].empty() ? "the US disc was removed" : "the US disc there isn't the original");
      g_discs.gone_logged = true;
    }
    wanted = g.disc != nullptr;
  }
  // Becomes true only when the bar comes or goes, so a read that leaves it as it was doesn't place
  // the children of every window again.
  bool replace = false;
  if (wanted) {
    if (!us.empty()) {
      if (g_discs.bar_shown) {
        logf(Level::Info, "disc", "the removed-disc bar went: a US disc is back in the ROM folder");
        g_discs.bar_shown = false;
        replace = true;
      }
    } else if (g_discs.gone_hidden || g.report_open) {
      // Reads the old value before the next line clears it. The other way round, the space of a
      // bar that just went would stay in the layout.
      replace = g_discs.bar_shown;
      g_discs.bar_shown = false;
    } else if (!g_discs.bar_shown) {
      logf(Level::Info, "disc", "the removed-disc bar is shown: Studio keeps reading the disc it has open");
      g_discs.bar_shown = replace = true;
    }
  } else if (g_discs.bar_shown) {
    if (!us.empty()) logf(Level::Info, "disc", "the removed-disc bar went: a US disc is back in the ROM folder");
    g_discs.bar_shown = false;
    replace = true;
  }
  if (replace) place_all_children();

  // Another Japanese image in its folder, or none: the link goes and the next use searches
  // again. Names compare exactly (two names differing in case are two files here).
  const std::filesystem::path& jp = r->path[2];
  // Applies once japanese_disc has searched the folder; a disc named by region_disc_arg doesn't
  // depend on it. If that search found nothing and the folder still holds none, both paths are
  // empty and the link is left alone.
  if (g.region_disc_arg.empty() && g.jp_tried && jp != g.jp_path) {
    logf(Level::Info, "disc", "ROM Other Regions folder: the Japanese disc %s", jp.empty() ? "was removed" : "changed");
    g.jp_disc.reset();  // closes once no thread holds it
    g.jp_tried = false;
    g.jp_path.clear();
  }
  repaint_all();
}

// Reads on the calling thread, which waits. The generation goes up first, so a worker's read that
// is still out counts as outdated when it arrives, while this one matches.
void discs_scan(bool act) {
  const std::vector<std::filesystem::path> folders = row_folders();
  ++g_discs_gen;
  auto read = std::make_unique<DiscsRead>(discs_read(folders.data()));
  read->gen = g_discs_gen;
  read->act = act;
  discs_apply(std::move(read));
}

void discs_remove(int row) {
  g_discs.confirm = -1;
  if (row < 0 || row >= kDiscRows) return;
  // A row without an accepted image may still show a refused one; then that is the file removed.
  const std::filesystem::path file = !g_discs.path[row].empty() ? g_discs.path[row] : g_discs.bad[row];
  if (file.empty()) return;
  std::string why;
  const bool ok = sys::trash(file, why);
  const char* reason = "in the trash";
  const char* key = "discs.removed";
  // The message goes by whether the game or its hub is open, not by what the trash reported; that
  // text goes to the detail log.
  if (!ok && (perf_hub_open() || perf_game_running())) {
    reason = "couldn't be moved to the trash (Velmaris is open, likely holding it)";
    key = "studio.discs.remove_in_use";
  } else if (!ok) {
    reason = "couldn't be moved to the trash";
    key = "discs.remove_failed";
  }
  logf(ok ? Level::Info : Level::Warn, "disc", "Remove %s: %s", file_name(file.string()).c_str(), reason);
  if (!ok) logf(Level::Detail, "disc", "the trash said: %s", why.c_str());
  discs_say(row, tx(key, {{"disc", tx(kDiscNames[row])}}), !ok);
  // Stored before the scan, so the next tick finds no difference and doesn't read the same folders
  // again.
  g_discs.sig = discs_signature();
  discs_scan(true);
}

// Worked out from the current state, whereas bar_shown records what was last laid out. A condition
// added here also belongs in discs_apply, or the bar and the space left for it would disagree.
bool disc_gone_bar() {
  return g.disc && !g.disc_forced && g_discs.path[0].empty() && !g_discs.gone_hidden && !g.report_open;
}

void discs_gone_dismiss() {
  // Holds until discs_apply finds a US disc in the folder again or discs_reset runs.
  g_discs.gone_hidden = true;
  g_discs.bar_shown = false;
  place_all_children();
  repaint_all();
}

void discs_page_painted(bool showing) {
  if (showing) {
    g_discs.shown_in = g.window;
    return;
  }
  // Only the window that last showed the page can end it. With the page shown in window 3, a paint
  // of window 5 without it changes nothing, while a paint of window 3 without it drops the offer,
  // the question and the message. A running copy goes on, since busy isn't touched.
  if (g_discs.shown_in == 0 || g_discs.shown_in != g.window) return;
  g_discs.shown_in = 0;
  g_discs.pick = g_discs.confirm = g_discs.msg_row = -1;
  g_discs.msg.clear();
}

void set_discs_place_children(void (*place_all)()) { s_place_all = place_all; }

// Ends either in a message or in an offer stored in the pick fields. The disc's id decides the row
// it goes to: an image of row 2 chosen from row 1 is offered for row 2. Row 0 takes nothing but
// its own disc, and the other rows refuse that one.
void discs_check(int row, const std::filesystem::path& file) {
  g_discs.confirm = -1;
  // The window waits while the image is opened and its program file hashed.
  const std::string name = file_name(file.string());
  std::string error;
  std::string id;
  int original = -1;
  // The handle lives only as long as this if statement, so the image is closed again before the
  // panel can offer to move it.
  if (std::shared_ptr<VaskDisc> d = open_shared_disc(file, error)) {
    id = vask_disc_game_id(d.get());
    original = vask_disc_is_original(d.get());
  } else {
    logf(Level::Info, "disc", "Add: %s isn't a readable disc (%s)", name.c_str(), error.c_str());
    // Tested before the row, so an archive gets its own advice whichever row asked.
    if (is_archive(file)) return discs_say(row, tx("disc.archive"), true);
    if (row == 0) return discs_say(0, tx("disc.unreadable"), true);
    return discs_say(row, tx("hub.lang.unreadable"), true);
  }
  const bool is_original = original != 0;  // a release whose digest the build lacks is taken
  logf(Level::Info, "disc", "Add (%s row): %s is %s%s", kDiscLogNames[row < 0 || row > 2 ? 0 : row], name.c_str(),
       id.c_str(), is_original ? "" : ", its program file not the original release's");
  const int target = id_row(id);
  const std::u16string wid = widen(id);
  if (row == 0) {
    if (target == 1 || target == 2) {
      return discs_say(
          0,
          tx("disc.wrong.region",
             {{"game", game_name(id)}, {"id", wid}, {"languages", tx(("disc.languages." + id.substr(0, 4)).c_str())}}),
          true);
    }
    if (target < 0) return discs_say(0, tx("disc.wrong", {{"game", game_name(id)}, {"id", wid}}), true);
    if (!is_original) return discs_say(0, tx("check.dol.text") + u" " + tx("check.verify_hint"), true);
  } else {
    if (target == 0) return discs_say(row, tx("hub.lang.us_disc"), true);
    if (target < 0) return discs_say(row, tx("hub.lang.not_lang", {{"id", wid}}), true);
    // From here on the messages go to the row the disc belongs to; the refusals above go to the
    // row that asked.
    if (!is_original) {
      return discs_say(target,
                       tx("hub.lang.not_original", {{"disc", tx(kDiscNames[target])}}) + u" " + tx("check.verify_hint"),
                       true);
    }
  }
  // Exactly this file: two names that differ in case are two files here.
  if (g_discs.path[target] == file)
    return discs_say(target, tx("hub.lang.already", {{"disc", tx(kDiscNames[target])}}), false);
  SDL_PathInfo info;
  g_discs.pick = target;
  g_discs.pick_path = file;
  // disc_copy uses the size for its free-space test and passes it on to the copy along with the
  // progress value.
  g_discs.pick_bytes = SDL_GetPathInfo(file.c_str(), &info) ? info.size : 0;
  g_discs.msg_row = -1;
  // The panel now offers Copy and Move for the row.
  repaint_all();
}

// Runs on the worker of discs_start. The image first arrives under its final name plus ".part", by
// rename or by copy, and takes the final name only when it is whole, so a half-copied file never
// stands there as an image.
DiscOpResult disc_copy(const std::filesystem::path& source, const std::filesystem::path& folder,
                       const std::filesystem::path& old, uint64_t bytes, int row, bool move, std::atomic<int>& pct) {
  DiscOpResult r;
  r.row = row;
  r.move = move;
  r.file = file_name(source.string());
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path dest = folder / source.filename();
  const std::filesystem::path temp = dest.string() + ".part";
  const bool one_volume = sys::same_volume(source, folder);
  const uint64_t free = sys::free_bytes(folder);
  // A copy needs the image's size plus 64 MiB: an image of 1024 MiB passes with 1088 MiB free and
  // fails with less. A move within one volume is just a rename and skips the test.
  if (!(move && one_volume) && free < bytes + (uint64_t(64) << 20)) {
    r.error = narrow(tx("discs.no_space", {{"size", gb_text(bytes)}}));
    return r;
  }
  // Clears what an earlier, broken-off copy may have left under the same name.
  std::filesystem::remove(temp, ec);
  bool ok = false;
  if (move && one_volume) {
    ok = sys::rename_file(source, temp, r.error);
  } else {
    ok = sys::copy_file(source, temp, bytes, pct, r.error);
    // Between volumes a move is a copy and then a delete, so the source stays if the copy fails.
    if (ok && move) std::filesystem::remove(source, ec);
  }
  if (!ok) {
    std::filesystem::remove(temp, ec);
    return r;
  }
  // The new image takes its name first; only then does the old one go to the trash, so a
  // failed rename leaves the row its old image. When the names coincide the old image
  // steps aside (a ".part" name the readers ignore) and comes back if the rename fails.
  std::filesystem::path aside;
  if (!old.empty() && old == dest) {
    aside = dest.string() + ".old.part";
    std::filesystem::remove(aside, ec);
    if (!sys::rename_file(dest, aside, r.error)) return r;
  }
  if (!sys::rename_file(temp, dest, r.error)) {
    std::string ignored;
    // The error of this second rename goes to a throwaway string, so r.error keeps the reason of
    // the first failure.
    if (!aside.empty()) sys::rename_file(aside, dest, ignored);
    return r;
  }
  // A rename keeps the file's old time. Where several images match, the newest is the one used, so
  // the image just added has to become the newest.
  sys::touch_now(dest);
  // When the names coincided, old is now the path of the new image, so it is the file set aside
  // that must go to the trash.
  const std::filesystem::path to_trash = !aside.empty() ? aside : old;
  if (!to_trash.empty()) {
    std::string why;
    // The new image is already in place, so a failure here is only logged and the result still
    // counts as done.
    if (!sys::trash(to_trash, why))
      logf(Level::Warn, "disc", "%s couldn't go to the trash: %s", file_name(to_trash.string()).c_str(), why.c_str());
  }
  r.ok = true;
  return r;
}

void discs_start(bool move) {
  const int row = g_discs.pick;
  // Starting clears the offer, so a second request for the same offer ends here.
  if (row < 0) return;
  g_discs.pick = -1;
  // Keeps discs_watch from reading the folders until disc_op_done clears it.
  g_discs.busy = row;
  g_discs.busy_move = move;
  g_discs.pct = 0;
  g_discs.msg_row = -1;
  // The refused image counts as the old one too, so adding a proper disc also clears the refused
  // one from the row.
  const std::filesystem::path old = !g_discs.path[row].empty() ? g_discs.path[row] : g_discs.bad[row];
  logf(Level::Info, "disc", "%s %s into the %s folder", move ? "moving" : "copying",
       file_name(g_discs.pick_path.string()).c_str(), row == 0 ? "ROM" : "ROM Other Regions");
  window_timers().set(g.window, TIMER_DISC_PROGRESS, kDiscProgressMs, SDL_GetTicks());
  // The worker writes the progress straight into g_discs.pct, which is atomic and, being part of a
  // global, is still there for a detached thread.
  std::thread([source = g_discs.pick_path, folder = disc_folder(row), old, bytes = g_discs.pick_bytes, row, move,
               window = g.window] {
    const WorkerThreadScope scope;
    auto r = std::make_unique<DiscOpResult>(disc_copy(source, folder, old, bytes, row, move, g_discs.pct));
    post_app_message(window, kDiscOpDone, std::move(r));
  }).detach();
  // The row's progress bar shows at once, not at the timer's first tick.
  repaint_all();
}

void disc_op_done(std::unique_ptr<DiscOpResult> r) {
  window_timers().kill(g.window, TIMER_DISC_PROGRESS);
  g_discs.busy = -1;
  if (r->ok) {
    discs_say(r->row, tx("discs.added", {{"disc", tx(kDiscNames[r->row])}}), false);
    logf(Level::Info, "disc", "%s %s: done", r->move ? "moved" : "copied", r->file.c_str());
  } else {
    discs_say(r->row, tx(r->move ? "discs.move_failed" : "discs.copy_failed", {{"error", widen(r->error)}}), true);
    logf(Level::Warn, "disc", "%s %s failed: %s", r->move ? "moving" : "copying", r->file.c_str(), r->error.c_str());
  }
  // Done after a failure as well, since a move or copy that broke off may have changed the folder.
  g_discs.sig = discs_signature();
  discs_scan(true);
}

// A record is taken only if both its code and its actual type fit. It came in by value, so one
// that isn't taken is freed on return and can't be offered to another handler.
bool take_discs_message(int32_t code, std::unique_ptr<AppRecord> record) {
  AppRecord* p = record.get();
  if (code == kDiscsRead && dynamic_cast<DiscsRead*>(p)) {
    record.release();
    discs_apply(std::unique_ptr<DiscsRead>(static_cast<DiscsRead*>(p)));
    return true;
  }
  if (code == kDiscOpDone && dynamic_cast<DiscOpResult*>(p)) {
    record.release();
    disc_op_done(std::unique_ptr<DiscOpResult>(static_cast<DiscOpResult*>(p)));
    return true;
  }
  // The record stays owned here, so the file path passed by reference is valid for the whole
  // check. As in pick_disc_file, chosen runs before the check, so the check's message or offer
  // comes last.
  if (code == kDiscPicked && dynamic_cast<DiscCheckResult*>(p)) {
    if (void (*chosen)() = static_cast<DiscCheckResult*>(p)->chosen) chosen();
    discs_check(static_cast<DiscCheckResult*>(p)->row, static_cast<DiscCheckResult*>(p)->file);
    return true;
  }
  if (code == kDiscPickOwn && dynamic_cast<DiscCheckResult*>(p)) {
    const DiscCheckResult& r = *static_cast<DiscCheckResult*>(p);
    logf(Level::Info, "disc", "the desktop shows no file dialog (%s): Studio shows its own",
         r.error.empty() ? "no reason given" : r.error.c_str());
    if (s_pick_fallback) s_pick_fallback(r.row, r.chosen);
    return true;
  }
  return false;
}

void pick_disc_queue(const std::filesystem::path& file) { s_picks.push_back(file); }

namespace {

// Lives on the heap because the dialog may answer after pick_disc_file has returned; picked takes
// it over and frees it.
struct PickContext {
  int row;
  uint32_t window;
  void (*chosen)();
};

void SDLCALL picked(void* userdata, const char* const* files, int) {
  // Owned from the first line on, so each of the returns below frees it.
  std::unique_ptr<PickContext> ctx(static_cast<PickContext*>(userdata));
  set_modal(nullptr);
  if (files == nullptr) {
    // No dialog could be shown at all (a cancelled one gives an empty list): the window
    // opens the studio's own, with the reason SDL gave on this thread.
    auto r = std::make_unique<DiscCheckResult>();
    r->row = ctx->row;
    r->chosen = ctx->chosen;
    r->error = SDL_GetError();
    post_app_message(ctx->window, kDiscPickOwn, std::move(r));
    return;
  }
  if (files[0] == nullptr) return;
  // The dialog may answer on another thread: the check starts from the window's queue.
  auto r = std::make_unique<DiscCheckResult>();
  r->row = ctx->row;
  r->file = files[0];
  r->chosen = ctx->chosen;
  post_app_message(ctx->window, kDiscPicked, std::move(r));
}

}  // namespace

// A queued file goes through the same check as a chosen one but at once, within this call. With a
// dialog the call returns first and the answer comes later by message.
void pick_disc_file(int row, void (*chosen)()) {
  if (!s_picks.empty()) {
    const std::filesystem::path file = s_picks.front();
    s_picks.pop_front();
    if (chosen) chosen();
    discs_check(row, file);
    return;
  }
  // SDL reads the filters until the dialog answers, so they and the strings they point into have
  // to outlive this call. Being static, they are also built once and keep the language of the
  // first call.
  static const std::string images = narrow(tx("studio.disc.filter")), all = narrow(tx("studio.disc.filter_all"));
  static const std::string title = narrow(tx("studio.disc.choose_title"));
  static const SDL_DialogFileFilter filters[2] = {{images.c_str(), "iso;gcm;rvz;wia;ciso;gcz;nfs"}, {all.c_str(), "*"}};
  set_modal("the disc dialog open");
  const SDL_PropertiesID props = SDL_CreateProperties();
  SDL_SetPointerProperty(props, SDL_PROP_FILE_DIALOG_FILTERS_POINTER, const_cast<SDL_DialogFileFilter*>(filters));
  SDL_SetNumberProperty(props, SDL_PROP_FILE_DIALOG_NFILTERS_NUMBER, 2);
  SDL_SetPointerProperty(props, SDL_PROP_FILE_DIALOG_WINDOW_POINTER, SDL_GetWindowFromID(g.window));
  SDL_SetStringProperty(props, SDL_PROP_FILE_DIALOG_TITLE_STRING, title.c_str());
  SDL_SetBooleanProperty(props, SDL_PROP_FILE_DIALOG_MANY_BOOLEAN, false);
  SDL_ShowFileDialogWithProperties(SDL_FILEDIALOG_OPENFILE, picked, new PickContext{row, g.window, chosen}, props);
  SDL_DestroyProperties(props);
}

void set_disc_pick_fallback(void (*open)(int row, void (*chosen)())) { s_pick_fallback = open; }

// The first candidate that holds the probe wins, so the order of the list is the order of
// preference. Empty candidates are skipped because joining one with the probe would search the
// working directory.
std::filesystem::path find_folder(const std::vector<std::filesystem::path>& candidates, const std::string& probe) {
  for (const std::filesystem::path& c : candidates) {
    std::error_code ec;
    if (!c.empty() && std::filesystem::exists(c / probe, ec)) return c;
  }
  return {};
}

std::filesystem::path reports_dir() {
  char dir[4096];
  pc_paths_dir(PC_PLACE_REPORTS, dir, sizeof dir);
  return dir;
}

bool open_folder(const std::filesystem::path& dir, const std::filesystem::path& select_file) {
  std::error_code ec;
  // Created first, so a folder nothing was written to yet can be opened too.
  std::filesystem::create_directories(dir, ec);
  // The place comes before the note of what was done there, whether the folder showed or not.
  log_place();
  if (!sys::show_in_file_manager(dir, select_file)) {
    logf(Level::Warn, "folder", "no file browser showed %s: its path is shown instead", dir.string().c_str());
    // Long enough to read a path by.
    show_toast(tx("studio.folder.not_shown", {{"folder", widen(dir.string())}}), 8000);
    trail_note("folder", "folder not shown: no file browser");
    return false;
  }
  char logs[4096];
  pc_paths_dir(PC_PLACE_LOGS, logs, sizeof logs);
  const char* note = "folder opened";
  // The folder of the log file in use counts as the logs folder as well, even where it isn't the
  // standard one.
  if (dir == std::filesystem::path(logs) || dir == log_file_path().parent_path()) {
    note = "logs folder opened";
  } else if (dir == reports_dir()) {
    note = select_file.empty() ? "reports folder opened" : "reports folder opened on the report";
  }
  trail_note("folder", note);
  return true;
}

// A gigabyte here is 2^30 bytes: 1,610,612,736 bytes give "1.5", while 1,073,741,823 still go to
// byte_size.
std::u16string gb_text(uint64_t bytes) {
  // Under a gigabyte the number would read 0.0: the unit that fits says it.
  if (bytes < (uint64_t(1) << 30)) return widen(doredo::text::byte_size(bytes));
  char n[32];
  snprintf(n, sizeof n, "%.1f", double(bytes) / double(uint64_t(1) << 30));
  return tx("discs.size", {{"gb", widen(n)}});
}

// The emptied signature makes the next discs_watch a first read again. The two hooks,
// s_pick_fallback and s_place_all, stay set.
void discs_reset() {
  for (int r = 0; r < kDiscRows; ++r) g_discs.path[r].clear(), g_discs.bad[r].clear();
  g_discs.sig.clear();
  g_discs.busy = g_discs.pick = g_discs.confirm = g_discs.msg_row = -1;
  g_discs.pct = 0;
  g_discs.msg.clear();
  g_discs.msg_err = g_discs.wait_logged = false;
  g_discs.shown_in = 0;
  g_discs.gone_logged = g_discs.gone_hidden = g_discs.bar_shown = false;
  g_discs_gen = 0;
  g_discs_reading = false;
  s_seen.clear();
  s_seen_valid = false;
  s_picks.clear();
}

}  // namespace studio
