// Autosaves: while the game runs in a room with the hero free, the port makes a save of
// the game as it stands, once a story flag has changed and the gap has passed since the
// last save, or once the timer has run out. The save is the slot's card file with the game
// now as its newest save (made by the game's own card save writer), kept in the slot's
// "Autosave/" folder beside autosave.ini (where it was made, the play time, when, and its
// digest); the "vask_autosave" thread writes both. An autosave newer than the slot's save
// is armed: PLAY then puts it in the slot in place of the save (which is kept as a
// version first), and the game continues where the autosave was made.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <condition_variable>
#include <new>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "doredo/io.hpp"
#include "doredo/sha1.hpp"
#include "doredo/thread.hpp"
#include "pc_autosave_file.h"
#include "pc_field_spot.h"
#include "pc_options.h"
#include "pc_platform.h"
#include "pc_saves_internal.h"
#include "vask/bridge/game_ui.h"
#include "vask/bridge/hooks.h"

using namespace pc_saves;

namespace {

// A positive whole number from the environment, else the fallback.
int positive_env(const char* name, int fallback) {
  const char* v = getenv(name);
  if (v == nullptr || v[0] == '\0') return fallback;
  char* end = nullptr;
  const long n = strtol(v, &end, 10);
  return end != v && *end == '\0' && n > 0 && n <= 86400 ? int(n) : fallback;
}

// What the writer is given: the files of one slot's autosave.
struct Job {
  std::string folder;  // "Slot N/Autosave/"
  std::string gci_name;
  std::vector<uint8_t> gci;
  std::string ini;
};

struct State {
  bool started = false;
  bool on = false;
  int gap_s = 300, timer_s = 900;
  PcSaveFileMaker maker = nullptr;
  bool played = false;  // a save was loaded or written this run: the live game is a save's
  bool card_task = false;  // a card task runs
  bool story = false;  // a story flag changed since the last save
  uint64_t last_ms = 0;  // the last save or autosave, on the store's clock
  int armed = -1;  // a slot armed by hand (VASK_AUTOSAVE_LOAD, the hub's test); -1 none
  int loaded = 0;  // the slot whose autosave this run started from
  VaskFieldSpot spot{};  // where it was made, given once at Continue
  bool spot_given = true;
  int flag_log = -1;
  int32_t (*previous_leave)(uint32_t, uint32_t, uint32_t, uint32_t) = nullptr;
  void (*previous_end)(s32, s32) = nullptr;
  void (*previous_start)(s32) = nullptr;
  s32 (*previous_spot)(VaskFieldSpot*) = nullptr;
  // The writer.
  std::mutex lock;
  std::condition_variable wake;
  std::optional<Job> job;
  bool writing = false;
  bool quit = false;
  std::thread writer;
};

State& st() {
  static State s;
  return s;
}

std::string autosave_folder(int slot) { return slot_folder(slot) + "Autosave/"; }

void write_job(const Job& j) {
  if (!make_dirs(j.folder)) {
    fprintf(stderr, "[autosave] %s cannot be made: the autosave is not kept\n", j.folder.c_str());
    return;
  }
  try {
    // The save first: autosave.ini names its digest, so a half-made autosave is none.
    if (!doredo::io::write_file_atomic(doredo::io::fs_path_from_string(j.folder + j.gci_name), j.gci) ||
        !doredo::io::write_file_atomic(doredo::io::fs_path_from_string(j.folder + kAutosaveIni),
                                       {reinterpret_cast<const uint8_t*>(j.ini.data()), j.ini.size()})) {
      fprintf(stderr, "[autosave] %s could not be written: the autosave is not kept\n", j.folder.c_str());
      return;
    }
  } catch (...) {
    fprintf(stderr, "[autosave] %s could not be written: the autosave is not kept\n", j.folder.c_str());
    return;
  }
  printf("[autosave] written to %s\n", j.folder.c_str());
}

void writer() {
  doredo::thread::set_current({"vask_autosave", doredo::thread::Priority::Low});
  State& s = st();
  std::unique_lock<std::mutex> hold(s.lock);
  for (;;) {
    s.wake.wait(hold, [&] { return s.job.has_value() || s.quit; });
    if (!s.job.has_value()) return;
    Job j = std::move(*s.job);
    s.job.reset();
    s.writing = true;
    hold.unlock();
    write_job(j);
    hold.lock();
    s.writing = false;
    s.wake.notify_all();
  }
}

// The newest job replaces one not yet taken: only the game as it stands counts.
void hand_over(Job j) {
  State& s = st();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.quit) return;
  if (!s.writer.joinable()) s.writer = std::thread(writer);
  s.job = std::move(j);
  s.wake.notify_all();
}

// The game as it stands now, as the slot's save file with it as the newest save.
bool make(int slot) {
  State& s = st();
  const PcGameUi& ui = pc_game_ui;
  if (s.maker == nullptr || ui.ready != 1 || ui.save_capture == nullptr || ui.field_spot == nullptr) return false;
  u32 ids[3] = {};
  VaskFieldSpot spot{};
  f32 xyz[3] = {};
  s32 facing = 0;
  if (ui.field_spot(ids, xyz, &facing) != 1 || ids[0] == 0) return false;
  spot = VaskFieldSpot{ids[0], ids[1], ids[2], xyz[0], xyz[1], xyz[2], facing};
  const std::string folder = slot_folder(slot);
  const std::string file = save_file_of(folder);
  std::vector<uint8_t> gci;
  // A game the slot has no save of yet has no card file to build on: its first save comes
  // from the game itself.
  if (file.empty() || !read_file(file, kGciMaxBytes, &gci) || gci.size() != 64 + PC_SAVE_FILE_SIZE) return false;
  std::vector<uint8_t> body(PC_SAVE_BODY_SIZE), made(64 + PC_SAVE_FILE_SIZE);
  if (ui.save_capture(body.data()) != PC_SAVE_BODY_SIZE) return false;
  if (s.maker(gci.data() + 64, PC_SAVE_FILE_SIZE, body.data(), made.data() + 64) != 1) return false;
  memcpy(made.data(), gci.data(), 64);
  // The card's clock: seconds since 2000 in the entry's time word.
  const int64_t unix_time = now_ms() / 1000;
  const int64_t card_time = unix_time - 946684800;
  if (card_time > 0 && card_time < int64_t(UINT32_MAX)) {
    made[40] = uint8_t(card_time >> 24), made[41] = uint8_t(card_time >> 16);
    made[42] = uint8_t(card_time >> 8), made[43] = uint8_t(card_time);
  }
  // What is written must read back as the save the card task would load.
  FileFacts facts;
  if (!bytes_facts(made, &facts) || facts.sound != 1) {
    fprintf(stderr, "[autosave] slot %d: the save made of the game does not read back: none is kept\n", slot);
    return false;
  }
  AutosaveFacts a;
  if (ui.place_text != nullptr) {
    char place[sizeof a.place] = {};
    ui.place_text(spot.room, place, sizeof place);
    snprintf(a.place, sizeof a.place, "%s", place);
  }
  a.play_seconds = facts.facts.play_seconds;
  a.unix_time = unix_time;
  a.spot = spot;
  pc_saves_sha1_hex(made.data(), made.size(), a.digest);
  snprintf(a.file, sizeof a.file, "%s", file.substr(folder.size()).c_str());
  printf("[autosave] slot %d: the game at %s (%u s of play) goes to its autosave\n", slot,
         a.place[0] != '\0' ? a.place : "an unnamed place", unsigned(a.play_seconds));
  hand_over(Job{autosave_folder(slot), a.file, std::move(made), autosave_ini_text(a)});
  return true;
}

bool due(uint64_t now) {
  const State& s = st();
  const uint64_t since = now - s.last_ms;
  return (s.story && since >= uint64_t(s.gap_s) * 1000) || since >= uint64_t(s.timer_s) * 1000;
}

int32_t room_leave(uint32_t room, uint32_t depth, uint32_t settled, uint32_t pause_open) {
  State& s = st();
  const int32_t asked = s.previous_leave != nullptr ? s.previous_leave(room, depth, settled, pause_open) : 0;
  // Only in a running room, with no event nor menu holding the hero, and no card at work.
  if (asked != 0 || !s.on || !s.played || s.card_task || settled == 0 || depth != 0 || pause_open != 0) return asked;
  const uint64_t now = uint64_t(now_ms());
  if (!due(now) || pc_card_used_within(2500)) return asked;
  const PcGameUi& ui = pc_game_ui;
  if (ui.ready == 1 && ((ui.hero_event_locked != nullptr && ui.hero_event_locked() != 0) ||
                        (ui.battle_active != nullptr && ui.battle_active() != 0))) {
    return asked;
  }
  // Tried once per due time: a game that cannot be saved now waits for the next.
  s.last_ms = now;
  s.story = false;
  if (pc_saves_ready()) make(pc_saves_current());
  return asked;
}

void task_start(s32 kind) {
  State& s = st();
  if (s.previous_start != nullptr) s.previous_start(kind);
  s.card_task = true;
}

void task_end(s32 kind, s32 result) {
  State& s = st();
  if (s.previous_end != nullptr) s.previous_end(kind, result);
  s.card_task = false;
  // A save loaded (kind 1, result 3) or written (kinds 4, 9, 10, 11, result 4).
  const bool loaded = kind == 1 && result == 3;
  const bool saved = (kind == 4 || kind == 9 || kind == 10 || kind == 11) && result == 4;
  if (!loaded && !saved) return;
  s.played = true;
  s.story = false;
  s.last_ms = uint64_t(now_ms());
}

s32 continue_spot(VaskFieldSpot* spot) {
  State& s = st();
  if (!s.spot_given && spot != nullptr) {
    s.spot_given = true;
    *spot = s.spot;
    printf("[autosave] Continue: where the autosave was made (room 0x%X)\n", unsigned(s.spot.room));
    return 1;
  }
  return s.previous_spot != nullptr ? s.previous_spot(spot) : 0;
}

}  // namespace

extern "C" {

void pc_autosave_set_file_maker(PcSaveFileMaker maker) { st().maker = maker; }

void pc_autosave_start(void) {
  State& s = st();
  s.gap_s = positive_env("VASK_AUTOSAVE_GAP", 300);
  s.timer_s = positive_env("VASK_AUTOSAVE_TIMER", 900);
  const bool asked = getenv("VASK_AUTOSAVE_GAP") != nullptr || getenv("VASK_AUTOSAVE_TIMER") != nullptr;
  const char* why = "autosaves on";
  if (pc_option_tessaron_accurate()) {
    why = "off under the Tessaron-accurate preset";
  } else if (pc_platform_automated_run() && !asked) {
    why = "off in a scripted run";
  }
  s.on = strcmp(why, "autosaves on") == 0;
  s.last_ms = uint64_t(now_ms());
  if (!s.started) {
    s.started = true;
    s.previous_leave = VaskHook_RoomLeave;
    VaskHook_RoomLeave = room_leave;
    s.previous_end = VaskHook_CardTaskEnd;
    VaskHook_CardTaskEnd = task_end;
    s.previous_start = VaskHook_CardTaskStart;
    VaskHook_CardTaskStart = task_start;
    s.previous_spot = VaskHook_ContinueSpot;
    VaskHook_ContinueSpot = continue_spot;
    // However the program ends, an autosave being written is finished first.
    static bool at_exit = false;
    if (!at_exit) atexit(pc_autosave_stop), at_exit = true;
  }
  if (pc_platform_automated_run()) {
    const int load = positive_env("VASK_AUTOSAVE_LOAD", 0);
    if (load > 0 && load <= PC_SAVES_SLOT_MAX) pc_autosave_arm(load);
  }
  printf("[autosave] ready (%s; once every %d s at most, timer %d s)\n", why, s.gap_s, s.timer_s);
}

void pc_autosave_flag_changed(int flag_id, uint32_t old_value, uint32_t new_value) {
  State& s = st();
  if (old_value != new_value) s.story = true;
  if (s.flag_log < 0) {
    const char* v = getenv("VASK_AUTOSAVE_LOG");
    s.flag_log = v != nullptr && strcmp(v, "1") == 0 ? 1 : 0;
  }
  if (s.flag_log == 0) return;
  printf("[autosave] flag %d: %u -> %u\n", flag_id, unsigned(old_value), unsigned(new_value));
}

int pc_autosave_info(int slot, PcAutosaveInfo* out) {
  if (out != nullptr) memset(out, 0, sizeof *out);
  AutosaveFacts a;
  if (!autosave_read(slot, &a)) return 0;
  if (out != nullptr) {
    snprintf(out->place, sizeof out->place, "%s", a.place);
    out->play_seconds = a.play_seconds;
    out->unix_time = a.unix_time;
  }
  return 1;
}

void pc_autosave_arm(int slot) {
  st().armed = slot >= 0 && slot <= PC_SAVES_SLOT_MAX ? slot : -1;
  printf("[autosave] PLAY will start from slot %d's autosave%s\n", slot, slot == 0 ? " (none)" : "");
}

int pc_autosave_armed(void) {
  const State& s = st();
  if (s.loaded != 0 || !pc_saves_ready()) return 0;
  if (s.armed >= 0) return s.armed;
  // Of its own an autosave counts when the game got further than the slot's save: it is
  // newer than the save file.
  const int slot = pc_saves_current();
  AutosaveFacts a;
  PcSaveInfo info;
  if (!autosave_read(slot, &a) || pc_saves_get(slot, &info) == 0 || info.has_save == 0) return 0;
  return a.unix_time > info.saved_time ? slot : 0;
}

int pc_autosave_take(void) {
  State& s = st();
  const int slot = pc_autosave_armed();
  if (slot == 0 || slot != pc_saves_current()) return 0;
  AutosaveFacts a;
  std::vector<uint8_t> gci;
  const std::string folder = slot_folder(slot);
  if (!autosave_read(slot, &a) || !read_file(autosave_folder(slot) + a.file, kGciMaxBytes, &gci)) return 0;
  // It takes the place of the slot's own save file, and of no other file.
  const std::string own = save_file_of(folder);
  if (!own.empty() && own != folder + a.file) {
    fprintf(stderr,
            "[autosave] slot %d: its autosave is of another save file than the slot's: PLAY starts from the save\n",
            slot);
    return 0;
  }
  const std::string file = folder + a.file;
  std::vector<uint8_t> old;
  if (read_file(file, kGciMaxBytes, &old)) {
    if (keep_version(folder, old, a.file, "before_autosave").empty()) {
      fprintf(stderr, "[autosave] slot %d: its save could not be kept: PLAY starts from the save, not the autosave\n",
              slot);
      return 0;
    }
    prune_versions(folder, "before_autosave");
  }
  bool placed = false;
  try {
    placed = doredo::io::write_file_atomic(doredo::io::fs_path_from_string(file), gci);
  } catch (...) {
  }
  if (!placed) {
    fprintf(stderr, "[autosave] slot %d: the autosave could not be put in place: PLAY starts from the save\n", slot);
    return 0;
  }
  s.loaded = slot;
  s.spot = a.spot;
  s.spot_given = false;
  s.armed = -1;
  printf("[autosave] slot %d: PLAY starts from its autosave at %s; the save it replaces is kept in Backups/\n", slot,
         a.place[0] != '\0' ? a.place : "an unnamed place");
  return slot;
}

void pc_autosave_stop(void) {
  State& s = st();
  std::thread writer;
  {
    std::unique_lock<std::mutex> hold(s.lock);
    s.quit = true;
    s.wake.notify_all();
    writer.swap(s.writer);
  }
  if (writer.joinable()) writer.join();
}

void pc_autosave_wait(void) {
  State& s = st();
  std::unique_lock<std::mutex> hold(s.lock);
  s.wake.wait(hold, [&] { return !s.job.has_value() && !s.writing; });
}

void pc_autosave_reset(void) {
  pc_autosave_stop();
  State& s = st();
  if (s.started) {
    if (VaskHook_RoomLeave == room_leave) VaskHook_RoomLeave = s.previous_leave;
    if (VaskHook_CardTaskEnd == task_end) VaskHook_CardTaskEnd = s.previous_end;
    if (VaskHook_CardTaskStart == task_start) VaskHook_CardTaskStart = s.previous_start;
    if (VaskHook_ContinueSpot == continue_spot) VaskHook_ContinueSpot = s.previous_spot;
  }
  s.~State();
  new (&s) State();
}

}  // extern "C"
