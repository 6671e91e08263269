/*
 * Ties the running copies of the programs together through named holds, window records and short
 * text requests, all exchanged by the pc_single_instance_sys functions. Each name ends in a hash
 * of a folder, so copies working on different folders don't meet. A claim takes a hold;
 * pc_apps_set_window then records the window's process and begins serving requests, and
 * pc_apps_show and pc_apps_close look up that process before they ask it. Incoming requests end in
 * pc_single_instance_answer, which sets a flag for pc_single_instance_take_forward or queues a
 * quit event.
 */
#include "pc_single_instance.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <mutex>
#include <string>

#include <SDL3/SDL_events.h>

#include "doredo/text.hpp"
#include "pc_host_process.h"
#include "pc_paths.h"
#include "pc_single_instance_sys.h"

namespace {

constexpr uint64_t kFnvPrime = 0x100000001B3ull;
constexpr uint64_t kFnvStart = 0x14650FB0739D0383ull;

// These three tables are indexed by PcApp, so their order must follow its values. Both programs
// have to build the same strings, or neither finds the other's hold or record.
const char* const kOpen[2] = {"Hub", "Studio"};
const char* const kWindow[2] = {"HubWindow", "StudioWindow"};
const char* const kLauncher[2] = {"Velmaris", "Velmaris Studio"};

// The window record: the window (64-bit) at 0, the owning process id (32-bit) at 8, in
// the machine's byte order; the last 4 bytes stay zero.
constexpr size_t kWindowSlotSize = 16;

// The unsigned result matters to the hashes: a signed byte above 0x7F would be sign-extended in
// the 64-bit xor and change the upper bits too.
unsigned char lower(unsigned char c) {
  return static_cast<unsigned char>(doredo::text::lower_ascii(static_cast<char>(c)));
}

// Atomic because pc_single_instance_answer uses both flags without taking s_mutex.
std::atomic<bool> s_forward{false};
std::atomic<bool> s_has_window{false};

std::mutex s_mutex;  // guards the claims below
bool s_claimed[2] = {false, false};
bool s_game_held = false;
bool s_window_published[2] = {false, false};

bool is_valid(PcApp app) { return app == PC_APP_HUB || app == PC_APP_STUDIO; }

// Zero-padded to 16 digits, so 0x1F gives "000000000000001f"; the 17th byte is the terminator.
std::string hex(uint64_t h) {
  char buf[17];
  snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

std::string instance_name() {
  char root[1300];
  pc_paths_dir(PC_PLACE_ROOT, root, sizeof root);
  return "Velmaris-" + hex(pc_single_instance_hash(root));
}

std::string companion_name(const char* what, const char* root) {
  return std::string("Velmaris.") + what + "." + hex(pc_apps_hash(root));
}

// The published window of `app`: its process id, or 0 when none is recorded or its
// process is gone.
uint32_t window_owner(PcApp app, const char* root) {
  // Takes no lock itself; callers hold s_mutex. Checking that the process is alive keeps a record
  // left by an ended program from counting as a window.
  unsigned char slot[kWindowSlotSize] = {};
  if (!pc_single_instance_sys_record_read(companion_name(kWindow[app], root).c_str(), slot, sizeof slot)) return 0;
  uint64_t window;
  uint32_t pid;
  memcpy(&window, slot, 8);
  memcpy(&pid, slot + 8, 4);
  if (window == 0 || pid == 0) return 0;
  return pc_single_instance_sys_process_alive(pid) ? pid : 0;
}

}  // namespace

extern "C" {

uint64_t pc_single_instance_hash(const char* root) {
  uint64_t h = kFnvStart;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(root != nullptr ? root : ""); *p; ++p) {
    h = (h ^ lower(*p)) * kFnvPrime;
  }
  return h;
}

// Unlike pc_single_instance_hash, drops trailing separators and treats "/" as "\", so "C:/Games/"
// and "c:\games" give one hash. Null, "" and "/" all give the start value.
uint64_t pc_apps_hash(const char* root) {
  uint64_t h = kFnvStart;
  if (root == nullptr) return h;
  size_t n = strlen(root);
  while (n > 0 && (root[n - 1] == '/' || root[n - 1] == '\\')) --n;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(root[i]);
    if (c == '/') c = '\\';
    h = (h ^ lower(c)) * kFnvPrime;
  }
  return h;
}

// Returns 0 only when another copy holds the name and no handover is under way, whether or not
// that copy had a window to show.
int pc_single_instance_claim(void) {
  std::unique_lock<std::mutex> lock(s_mutex);
  const std::string name = instance_name();
  switch (pc_single_instance_sys_hold(name.c_str(), 0)) {
    case PC_HOLD_FAILED: return 1;  // no protection: the program runs
    case PC_HOLD_FIRST: pc_single_instance_sys_serve(name.c_str()); return 1;
    default: break;
  }
  // The request waits on another process, so the lock is released first.
  lock.unlock();
  const char* handover = getenv("VASK_HANDOVER");
  if (handover != nullptr && handover[0] == '1') {
    printf("[single_instance] handover: going on while the previous Velmaris shows its closing screen\n");
    return 1;
  }
  char root[1300];
  pc_paths_dir(PC_PLACE_ROOT, root, sizeof root);
  const bool found = pc_single_instance_sys_ask(name.c_str(), "forward", 0) == '1';
  printf("[single_instance] Velmaris is already running from %s: %s; this launch exits\n", root,
         found ? "its window brought to the front" : "its window wasn't found");
  return 0;
}

int pc_single_instance_held_elsewhere(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  return pc_single_instance_sys_held(instance_name().c_str()) ? 1 : 0;
}

// A failed hold leaves s_claimed unset, so the next call tries again. After a successful one,
// later calls return 1 without asking.
int pc_apps_claim(PcApp self, const char* root) {
  std::lock_guard<std::mutex> lock(s_mutex);
  if (!is_valid(self) || s_claimed[self]) return 1;
  const int held = pc_single_instance_sys_hold(companion_name(kOpen[self], root).c_str(), 1);
  if (held == PC_HOLD_FAILED) return 1;
  s_claimed[self] = true;
  return held == PC_HOLD_FIRST ? 1 : 0;
}

// A window of 0 makes window_owner report none. If the write fails, s_has_window keeps its earlier
// value; serving begins once, after the first successful write.
void pc_apps_set_window(PcApp self, const char* root, uint32_t window) {
  std::lock_guard<std::mutex> lock(s_mutex);
  if (!is_valid(self)) return;
  const std::string name = companion_name(kWindow[self], root);
  unsigned char slot[kWindowSlotSize] = {};
  const uint64_t w = window;
  const uint32_t pid = pc_host_process_id();
  memcpy(slot, &w, 8);
  memcpy(slot + 8, &pid, 4);
  if (!pc_single_instance_sys_record_write(name.c_str(), slot, sizeof slot)) return;
  s_has_window.store(window != 0);
  if (!s_window_published[self]) {
    s_window_published[self] = true;
    pc_single_instance_sys_serve(name.c_str());
  }
}

int pc_apps_running(PcApp app, const char* root) {
  std::lock_guard<std::mutex> lock(s_mutex);
  if (!is_valid(app)) return 0;
  return pc_single_instance_sys_held(companion_name(kOpen[app], root).c_str()) ? 1 : 0;
}

int pc_apps_show(PcApp app, const char* root) {
  std::unique_lock<std::mutex> lock(s_mutex);
  if (!is_valid(app)) return 0;
  const uint32_t owner = window_owner(app, root);
  if (owner == 0) return 0;
  const std::string name = companion_name(kWindow[app], root);
  lock.unlock();
  return pc_single_instance_sys_ask(name.c_str(), "show", owner) == '1' ? 1 : 0;
}

int pc_apps_start(PcApp app, const char* root) {
  if (!is_valid(app) || root == nullptr || root[0] == '\0') return 0;
  // The launchers lie with the programs, in the product's folder, which VASK_ROOT (a test's
  // or a player's data folder elsewhere) does not move; the program started inherits the
  // same VASK_ROOT, so both programs meet under `root`.
  char product[1300];
  pc_paths_product_dir(product, sizeof product);
  std::string folder = product;
  // The check on root above guarantees that folder isn't empty when back() is called.
  if (folder.empty()) folder = root;
  if (folder.back() != '/') folder += '/';
  const std::string launcher = folder + kLauncher[app];
  return pc_single_instance_sys_start(launcher.c_str(), folder.c_str());
}

// Returns -1 while a game runs, 1 when the quit request was accepted, which doesn't mean that the
// program has ended, and otherwise 0.
int pc_apps_close(PcApp app, const char* root) {
  if (!pc_apps_running(app, root)) return 0;
  // A running game is never closed from outside: its progress would be lost.
  if (app == PC_APP_HUB && pc_apps_game_running(root)) return -1;
  // Locked only here because pc_apps_running and pc_apps_game_running each take s_mutex, which
  // isn't recursive; locking earlier would deadlock.
  std::unique_lock<std::mutex> lock(s_mutex);
  const uint32_t owner = window_owner(app, root);
  if (owner == 0) return 0;
  const std::string name = companion_name(kWindow[app], root);
  lock.unlock();
  return pc_single_instance_sys_ask(name.c_str(), "close", owner) == '1' ? 1 : 0;
}

void pc_apps_game_begin(const char* root) {
  std::lock_guard<std::mutex> lock(s_mutex);
  if (s_game_held) return;
  // A failed hold leaves the flag false, so the next call tries again.
  s_game_held = pc_single_instance_sys_hold(companion_name("Game", root).c_str(), 1) != PC_HOLD_FAILED;
}

int pc_apps_game_running(const char* root) {
  std::lock_guard<std::mutex> lock(s_mutex);
  return pc_single_instance_sys_held(companion_name("Game", root).c_str()) ? 1 : 0;
}

// Reads and clears in one step, so a request arriving meanwhile isn't lost; several requests
// before a call count as one.
int pc_single_instance_take_forward(void) { return s_forward.exchange(false) ? 1 : 0; }

void pc_single_instance_set_has_window(int has) { s_has_window.store(has != 0); }

// The asking side compares the reply with '1'. "forward" and "show" only raise s_forward; the
// window itself is left to whoever polls pc_single_instance_take_forward.
char pc_single_instance_answer(const char* request) {
  if (strcmp(request, "forward") == 0 || strcmp(request, "show") == 0) {
    if (!s_has_window.load()) return '0';
    s_forward.store(true);
    return '1';
  }
  if (strcmp(request, "close") == 0) {
    if (!s_has_window.load()) return '0';
    // Closing goes through the event queue, so the program leaves by its ordinary quit handling;
    // '0' also covers an event SDL didn't queue.
    SDL_Event ev{};
    ev.type = SDL_EVENT_QUIT;
    return SDL_PushEvent(&ev) ? '1' : '0';
  }
  return '0';
}

// Clearing the claim flags makes later claims ask for their holds again instead of returning
// early.
void pc_single_instance_reset(void) {
  pc_single_instance_sys_reset();
  std::lock_guard<std::mutex> lock(s_mutex);
  s_claimed[0] = s_claimed[1] = false;
  s_game_held = false;
  s_window_published[0] = s_window_published[1] = false;
  s_forward.store(false);
  s_has_window.store(false);
}

}  // extern "C"
