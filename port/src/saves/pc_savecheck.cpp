// The save check of automated runs: a scripted play that saves is to leave a save that
// reads back, so each new save of the current slot is read again as the hub and Continue
// read it, and what it holds is logged for the script's checker. A slot with long names
// also gets the console copy's question logged, with the names that copy would lose.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "pc_names.h"
#include "pc_platform.h"
#include "pc_saves.h"
#include "vask/bridge/hooks.h"

namespace {

constexpr int kNamesMax = 16;

struct Check {
  bool started = false;
  uint32_t every = 60;  // room passes between two looks at the slot's save
  uint32_t passes = 0;
  bool haveBaseline = false;
  bool pending = false;
  char digest[41] = "";
  int32_t (*previousLook)(uint32_t, uint32_t, uint32_t, uint32_t) = nullptr;
  int32_t (*previousCheck)(uint32_t, uint32_t, uint32_t, uint32_t) = nullptr;
  s32 (*previousSpot)(VaskFieldSpot*) = nullptr;
};

Check& chk() {
  static Check c;
  return c;
}

// Whether the current slot's save differs from the one seen last; the first look only
// notes the save the run starts with.
void look(void) {
  Check& c = chk();
  if (c.passes++ % c.every != 0) return;
  if (!pc_saves_ready()) return;
  char digest[41] = "";
  pc_saves_save_digest(pc_saves_current(), digest);
  if (c.haveBaseline && strcmp(digest, c.digest) != 0 && digest[0] != '\0') c.pending = true;
  memcpy(c.digest, digest, sizeof digest);
  c.haveBaseline = true;
}

// The console copy's question for a slot with long names: the names it would lose.
void log_copy_question(int slot) {
  static PcLongName names[kNamesMax];
  const int n = pc_names_read_slot(slot, names, kNamesMax);
  std::string list;
  for (int i = 0; i < n && i < kNamesMax; ++i) {
    if (!list.empty()) list += ", ";
    list += std::string(names[i].id) + " \"" + names[i].full + "\" (becomes \"" + names[i].ts + "\")";
  }
  printf("[savecheck] the console copy of slot %d asks: %d long name(s) will be lost%s%s\n", slot, n, n > 0 ? ": " : "",
         list.c_str());
}

void check(void) {
  Check& c = chk();
  if (!c.pending) return;
  c.pending = false;
  const int slot = pc_saves_current();
  PcSaveInfo info{};
  PcSaveDetails details{};
  if (pc_saves_get(slot, &info) != 1 || !info.has_save) {
    printf("[savecheck] slot %d's new save is gone again\n", slot);
    return;
  }
  if (pc_saves_read_details(info.file, &details) != 1) {
    printf("[savecheck] slot %d's save file changed but holds no save the game reads (%s)\n", slot, info.file);
    return;
  }
  printf("[savecheck] slot %d's new save reads back: room 0x%X, card time %lld, play %u s, save %.12s\n", slot,
         unsigned(details.floor_id), static_cast<long long>(details.card_time), unsigned(info.play_seconds), c.digest);
  if (info.is_vasksave) log_copy_question(slot);
}

int32_t room_leave_look(uint32_t room, uint32_t depth, uint32_t running, uint32_t heroEvent) {
  Check& c = chk();
  const int32_t answer = c.previousLook != nullptr ? c.previousLook(room, depth, running, heroEvent) : 0;
  look();
  return answer;
}

int32_t room_leave_check(uint32_t room, uint32_t depth, uint32_t running, uint32_t heroEvent) {
  Check& c = chk();
  const int32_t answer = c.previousCheck != nullptr ? c.previousCheck(room, depth, running, heroEvent) : 0;
  check();
  return answer;
}

// Continue reads the slot's save: that one is not new, whatever the looks saw before.
s32 continue_spot(VaskFieldSpot* spot) {
  Check& c = chk();
  const s32 answer = c.previousSpot != nullptr ? c.previousSpot(spot) : 0;
  if (pc_saves_ready()) {
    pc_saves_save_digest(pc_saves_current(), c.digest);
    c.haveBaseline = true;
    c.pending = false;
    printf("[savecheck] Continue from slot %d (save %.12s)\n", pc_saves_current(), c.digest);
  }
  return answer;
}

}  // namespace

extern "C" {

void pc_savecheck_start(void) {
  Check& c = chk();
  if (c.started || !pc_platform_automated_run()) return;
  const char* on = getenv("VASK_SAVECHECK");
  if (on == nullptr || strcmp(on, "1") != 0) return;
  if (const char* every = getenv("VASK_SAVECHECK_EVERY")) {
    const long n = strtol(every, nullptr, 10);
    if (n > 0 && n <= 60 * 60) c.every = uint32_t(n);
  }
  c.started = true;
  c.previousLook = VaskHook_RoomLeave;
  VaskHook_RoomLeave = room_leave_look;
  c.previousCheck = VaskHook_RoomLeave;
  VaskHook_RoomLeave = room_leave_check;
  c.previousSpot = VaskHook_ContinueSpot;
  VaskHook_ContinueSpot = continue_spot;
  printf("[savecheck] on: the current slot's save is looked at every %u room pass(es)\n", unsigned(c.every));
}

void pc_savecheck_reset(void) {
  Check& c = chk();
  if (c.started) {
    if (VaskHook_RoomLeave == room_leave_check) VaskHook_RoomLeave = c.previousLook;
    if (VaskHook_ContinueSpot == continue_spot) VaskHook_ContinueSpot = c.previousSpot;
  }
  c = Check{};
}

}  // extern "C"
