// The disc's way in while the hub waits for one: a dropped or picked image is identified
// and offered, copied or moved into the ROM folder on the "hub disc copy" thread through a
// ".part" file, and the ROM folder is watched until it holds the supported disc. The full
// hub watches the folder too, only to say that the next start would pick another disc.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include <SDL3/SDL.h>

#include "doredo/io.hpp"
#include "doredo/text.hpp"
#include "doredo/thread.hpp"
#include "doredo/window.hpp"
#include "hub_internal.h"
#include "pc_desktop.h"
#include "pc_file_place.h"
#include "pc_hub.h"
#include "pc_lang.h"
#include "pc_overlay.h"
#include "pc_platform.h"
#include "pc_text.h"
#include "pc_zip.h"

namespace fs = std::filesystem;

namespace hub {
namespace {

constexpr size_t kCopyBlock = size_t(8) << 20;
constexpr uint64_t kLookMs = 1000;
constexpr uint64_t kTestAddMs = 2500;

// An offer is pending exactly while this is not empty.
std::string s_offer_path;
uint64_t s_offer_size = 0;
// accept_offer() sets 1, the copy thread ends with 2 or 3, and wait_disc_pass() answers those and
// goes back to 0. The strings below are written before the state that announces them, so whoever
// reads the state first may then read them without a lock.
std::atomic<int> s_copy_state{0};  // 0 idle, 1 copying, 2 finished, 3 failed
std::atomic<uint64_t> s_copy_done{0};
std::atomic<uint64_t> s_copy_total{0};
std::string s_copy_src, s_copy_dst;  // set before the thread starts, then only read
std::string s_copy_landed;  // the path the disc got; written before state 2
std::string s_copy_error;  // written before state 3
bool s_copy_move = false;

std::mutex s_pick_mutex;
std::string s_picked;  // guarded by s_pick_mutex
// The filter names must outlive browse_disc_image(): the dialog reads them after it returns.
std::string s_filter_discs, s_filter_all;
// Static like the names, because the dialog may still read the array after the call that opened it
// has returned.
SDL_DialogFileFilter s_filters[2];

// The first is the folder's signature at the last look, the second the one that was last scanned
// for a disc.
std::string s_watch_last, s_watch_scanned;
uint64_t s_watch_at = 0;
bool s_watch_looked = false;
bool s_test_add_taken = false;

// The same kind of watch for the full hub: `seen` is the last look's signature, `settled` the last
// one that was acted on.
struct OpenWatch {
  uint64_t at = 0;
  bool looked = false;
  std::string seen, settled;
} s_open_watch;

// Gives an empty path when the text cannot be converted, so callers get a file system error
// instead of an exception.
fs::path utf8_path(const std::string& text) {
  try {
    return doredo::io::fs_path_from_string(text);
  } catch (const std::exception&) {
    return {};
  }
}

std::string rom_folder() {
  char folder[1100];
  pc_platform_rom_folder(folder, sizeof folder);
  return folder;
}

// Called from progress(), so it runs on the copy thread and holds up the copy for as long as it
// takes.
std::function<void(uint64_t)> s_copy_gate;

bool progress(uint64_t done, uint64_t, void*) {
  s_copy_done.store(done);
  if (s_copy_gate) s_copy_gate(done);
  return true;
}

// The text goes in before the state, since the hub reads it as soon as it sees 3. Besides the copy
// thread, accept_offer() uses this when the thread cannot be started.
void fail(const std::string& why) {
  s_copy_error = why;
  s_copy_state.store(3);
}

void copy_thread() {
  doredo::thread::set_current({.name = "hub disc copy"});
  const std::string folder = rom_folder();
  const std::string name = file_name(s_copy_dst);
  std::string why;
  // The ROM folder may already hold a file of this name: the disc then takes the first
  // free "Name (n)" instead, so that nothing already there is replaced.
  if (s_copy_move) {
    // A move that fails is not the end: it falls through to the copy below, which then removes the
    // source.
    const std::string moved = pc_files::move_to_free_name(s_copy_src, folder, name, &why);
    if (!moved.empty()) {
      // A move reports no progress on its way, so the count jumps to the total at once.
      s_copy_done.store(s_copy_total.load());
      pc_file_touch_utf8(moved.c_str());
      s_copy_landed = moved;
      s_copy_state.store(2);
      return;
    }
  }
  const std::string copied =
      pc_files::copy_to_free_name(s_copy_src, folder, name, UINT64_MAX, &why, progress, nullptr, kCopyBlock);
  if (copied.empty()) {
    fail(why);
    return;
  }
  // Reached only once the copy has landed. The source goes only if its size matches the copy's,
  // and the result is not looked at: the disc is in place either way.
  if (s_copy_move) pc_files::remove_when_same_size(s_copy_src, copied);
  s_copy_landed = copied;
  s_copy_state.store(2);
}

// Noting the signature first keeps an unchanged folder from being scanned again at every look. A
// damaged disc's note comes before the one about another game, and only one of the two is shown.
void scan_rom_folder() {
  s_watch_scanned = s_watch_last;
  char message[3200];
  if (pc_platform_disc_scan(message, sizeof message)) {
    s_disc_found = true;
    printf("[hub] disc found in the ROM folder\n");
  } else if (!note_damaged_disc() && pc_platform_disc_scan_saw_other()) {
    set_note(tx("hub.add.not_brekkaton"));
  }
}

void watch_disc(uint64_t now) {
  // The first look after wait_disc_start() comes at once, later ones at least a second apart.
  if (s_watch_looked && now - s_watch_at < kLookMs) return;
  s_watch_looked = true;
  s_watch_at = now;
  const std::string signature = rom_signature();
  // The folder is scanned only when two looks in a row agree. A file still being written grows
  // between looks: sizes 100, 200, 200 hold the scan back until the third look.
  const bool settled = signature == s_watch_last;
  s_watch_last = signature;
  if (!settled || signature == s_watch_scanned) return;
  scan_rom_folder();
}

// Used only to compare paths: "C:\Roms\A.iso" and "c:/roms/a.ISO" both become "c:/roms/a.iso".
std::string normal_path(std::string path) {
  for (char& c : path) {
    c = c == '\\' ? '/' : doredo::text::lower_ascii(c);
  }
  return path;
}

// SDL may call this on another thread, so it only leaves the path under the lock; wait_disc_pass()
// fetches it on its next run.
void SDLCALL picked(void*, const char* const* list, int) {
  // No list at all: the system has no dialog to show (a cancelled one gives an empty list).
  if (list == nullptr) return pick_system_failed(Pick::Disc, SDL_GetError());
  if (list[0] == nullptr) return;
  std::lock_guard<std::mutex> lock(s_pick_mutex);
  s_picked = list[0];
}

}  // namespace

std::string gigabytes(uint64_t bytes) {
  // Under a gigabyte the number would read 0.0: the unit that fits says it.
  if (bytes < (uint64_t(1) << 30)) return doredo::text::byte_size(bytes);
  char gb[32];
  snprintf(gb, sizeof gb, "%.1f", double(bytes) / double(uint64_t(1) << 30));
  // A gigabyte here is 2^30 bytes, so 1610612736 bytes read as 1.5.
  return tx("hub.add.size", {{"gb", gb}});
}

// Joins each entry's name and size into one string, such as "a.iso:500;saves:0;", so that a file
// added, removed, renamed or resized changes it. A folder that is empty or cannot be read gives an
// empty string.
std::string rom_signature() {
  const std::string folder = rom_folder();
  std::string signature;
  std::error_code ec;
  fs::directory_iterator it(utf8_path(folder), ec), end;
  // A folder of more entries than any player keeps is cut: the watcher still sees changes
  // among the first ones, and a listing never grows without bound.
  for (int n = 0; !ec && it != end && n < 100000; it.increment(ec), ++n) {
    std::error_code info;
    const uint64_t size = it->is_directory(info) ? 0 : it->file_size(info);
    // An entry whose size cannot be had, for instance because it has just vanished, is left out
    // and does not end the listing.
    if (info) continue;
    std::string name;
    try {
      name = doredo::io::fs_path_to_string(it->path().filename());
    } catch (const std::exception&) {
      continue;  // a name the system cannot give as UTF-8 is no disc this program opens
    }
    signature += name + ":" + std::to_string(size) + ";";
  }
  return signature;
}

void consider(const std::string& path) {
  // Ignored unless the hub is waiting for a disc, and also during a copy or once a disc has been
  // found.
  if (!s_no_disc || s_copy_state.load() == 1 || s_disc_found) return;
  printf("[hub] disc offered: %s\n", path.c_str());
  char why[400] = "";
  if (!pc_platform_disc_identify(path.c_str(), why, sizeof why)) {
    // Withdraws an earlier offer too. It must come before set_note(), because it clears the note.
    cancel_offer();
    set_note(why);
    printf("[hub] not the USA disc: %s\n", why);
    return;
  }
  const std::string folder = rom_folder();
  // An image already in the ROM folder needs no copy. Forgetting the scanned signature makes the
  // watcher scan again at its next settled look.
  if (path.compare(0, folder.size(), folder) == 0) {
    s_watch_scanned.clear();
    return;
  }
  s_offer_path = path;
  std::error_code ec;
  const uintmax_t size = fs::file_size(utf8_path(path), ec);
  // An unreadable size counts as 0, which the progress display must allow for.
  s_offer_size = ec ? 0 : uint64_t(size);
  set_body_class("offer", true);
  const std::string size_text = gigabytes(s_offer_size);
  drop_texts(tx("hub.add.found"), tx("hub.add.found.file", {{"file", file_name(path)}, {"size", size_text}}),
             tx("hub.add.found.choice", {{"size", size_text}}));
  set_note("");
  const char* move = getenv("VASK_HUB_TEST_ADD_MOVE");
  if (move != nullptr) {
    // With the variable set to anything but 0 or 1, the offer stays open and waits for an answer.
    if (strcmp(move, "0") == 0 || strcmp(move, "1") == 0) accept_offer(strcmp(move, "1") == 0);
  } else if (getenv("VASK_HUB_TEST_ADD") != nullptr) {
    accept_offer(false);
  }
}

// True means a note has been set, so scan_rom_folder() does not put its own over it.
bool note_damaged_disc() {
  char name[1100], why[400];
  if (!pc_platform_disc_scan_damaged(name, sizeof name, why, sizeof why)) return false;
  set_note(tx("hub.add.damaged", {{"file", name}, {"why", why}}));
  printf("[hub] the ROM folder's %s could not be read: %s\n", name, why);
  return true;
}

bool offer_pending() { return !s_offer_path.empty(); }

void cancel_offer() {
  // Without an offer nothing is touched, so a note that stands for another reason stays.
  if (s_offer_path.empty()) return;
  s_offer_path.clear();
  set_body_class("offer", false);
  default_drop_texts();
  set_note("");
}

// Everything the thread reads is set before it starts. State 1 must also come first: stored
// afterwards, it could overwrite the 2 or 3 of a thread that had already finished. Clearing the
// offer makes a second call do nothing.
void accept_offer(bool move) {
  if (s_offer_path.empty() || s_copy_state.load() == 1) return;
  const std::string folder = rom_folder();
  s_copy_src = s_offer_path;
  s_copy_dst = folder + file_name(s_offer_path);
  s_copy_landed.clear();
  s_copy_total.store(s_offer_size);
  s_copy_done.store(0);
  s_copy_move = move;
  s_copy_state.store(1);
  s_offer_path.clear();
  set_body_class("offer", false);
  set_body_class("copying", true);
  drop_texts(tx(move ? "hub.add.moving" : "hub.add.copying"), file_name(s_copy_src), "");
  printf("[hub] %s %s into %s\n", move ? "moving" : "copying", s_copy_src.c_str(), folder.c_str());
  try {
    // Nobody joins the thread; its outcome comes back only through s_copy_state.
    std::thread(copy_thread).detach();
  } catch (const std::system_error& e) {
    fail(e.what());
  }
}

void browse() { browse_disc_image(picked); }

void browse_disc_image(SDL_DialogFileCallback answer) {
  s_filter_discs = tx("hub.add.filter.discs");
  s_filter_all = tx("hub.add.filter.all");
  s_filters[0] = {s_filter_discs.c_str(), "iso;gcm;ciso;rvz;gcz;wia"};
  s_filters[1] = {s_filter_all.c_str(), "*"};
  SDL_ShowOpenFileDialog(answer, nullptr, doredo::window::get_sdl_window(), s_filters, 2, nullptr, false);
}

void open_rom_folder() {
  const std::string folder = rom_folder();
  std::error_code ec;
  // An error here is passed over, since opening the folder then fails and tells the user.
  fs::create_directories(utf8_path(folder), ec);
  if (!pc_desktop_open_folder(folder.c_str())) set_note(tx("hub.add.folder_failed", {{"folder", folder}}));
}

void wait_disc_start() {
  // What the folder holds now counts as already scanned, so only a later change leads to a scan.
  s_watch_last = s_watch_scanned = rom_signature();
  s_watch_looked = false;
  s_test_add_taken = false;
}

void wait_disc_pass(uint64_t since_start_ms) {
  if (!s_test_add_taken && since_start_ms > kTestAddMs) {
    s_test_add_taken = true;
    if (const char* add = getenv("VASK_HUB_TEST_ADD")) consider(add);
    const char* saves = getenv("VASK_HUB_TEST_SAVES");
    if (saves != nullptr && strcmp(saves, "settings_discart") == 0) pc_settings_overlay_open_in_hub_disc_art();
  }
  std::string pick;
  {
    std::lock_guard<std::mutex> lock(s_pick_mutex);
    // Taking the path out by a swap keeps the lock short; consider() then opens the image without
    // holding up the dialog's callback.
    pick.swap(s_picked);
  }
  if (!pick.empty()) consider(pick);
  switch (s_copy_state.load()) {
    case 1: {
      const uint64_t total = s_copy_total.load();
      // A total of 0 shows 0 percent and avoids a division by zero; 3 of 4 gigabytes show 75.
      const uint64_t percent = total == 0 ? 0 : s_copy_done.load() * 100 / total;
      set_note(tx(s_copy_move ? "hub.add.moving.progress" : "hub.add.copying.progress",
                  {{"percent", std::to_string(percent)}}));
      break;
    }
    case 3:
      s_copy_state.store(0);
      set_body_class("copying", false);
      default_drop_texts();
      set_note(tx(s_copy_move ? "hub.add.move_failed" : "hub.add.copy_failed", {{"error", s_copy_error}}));
      break;
    case 2:
      s_copy_state.store(0);
      set_body_class("copying", false);
      if (s_copy_landed != s_copy_dst) {
        printf("[hub] %s was taken: the disc is now %s\n", s_copy_dst.c_str(), s_copy_landed.c_str());
      }
      // The copy is known to be complete, so the scan runs at once and does not wait for two equal
      // looks. The signature is refreshed first because scan_rom_folder() records it as scanned.
      s_watch_scanned.clear();
      s_watch_last = rom_signature();
      scan_rom_folder();
      break;
    // The watcher looks only while no copy is under way, so the growing ".part" file does not set
    // off scans.
    default: watch_disc(now_ms());
  }
}

void watch_open_disc() {
  if (s_no_disc || s_play) return;
  const uint64_t now = now_ms();
  OpenWatch& w = s_open_watch;
  if (w.looked && now - w.at < kLookMs) return;
  w.looked = true;
  w.at = now;
  const std::string signature = rom_signature();
  // The first look only records the folder as it stands; a note needs a change after that.
  if (w.seen.empty()) {
    w.seen = w.settled = signature;
    return;
  }
  const bool settled = signature == w.seen;
  w.seen = signature;
  if (!settled || signature == w.settled) return;
  w.settled = signature;
  char pick[1500] = "";
  pc_us_disc_pick(pick, sizeof pick);
  printf("[hub] ROM folder changed: the rule picks %s\n", pick[0] != '\0' ? pick : "(no US disc)");
  // The note appears only if the rule picks an image other than the open one; case and slash
  // direction do not count as a difference.
  if (pick[0] != '\0' && normal_path(pick) != normal_path(pc_platform_disc_image())) set_note(tx("hub.disc.newer"));
}

void set_copy_gate(std::function<void(uint64_t done)> gate) { s_copy_gate = std::move(gate); }

void disc_reset() {
  s_offer_path.clear();
  s_offer_size = 0;
  s_copy_state.store(0);
  s_copy_done.store(0);
  s_copy_total.store(0);
  s_copy_src.clear(), s_copy_dst.clear(), s_copy_landed.clear(), s_copy_error.clear();
  {
    std::lock_guard<std::mutex> lock(s_pick_mutex);
    s_picked.clear();
  }
  s_watch_last.clear(), s_watch_scanned.clear();
  s_watch_looked = false;
  s_test_add_taken = false;
  s_open_watch = {};
}

}  // namespace hub

// Returns 1 only when the hub's document exists, a disc is there and s_play is not set.
extern "C" int pc_hub_disc_ready(void) { return hub::s_doc != nullptr && !hub::s_no_disc && !hub::s_play ? 1 : 0; }
