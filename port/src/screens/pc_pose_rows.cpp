// The poses of the first room after a Continue from a stored spot.
#include "pc_pose_rows.h"

#include <SDL3/SDL.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "doredo/io.hpp"
#include "pc_options.h"
#include "pc_paths.h"
#include "pc_platform.h"
#include "pc_pose_rows_ini.h"
#include "pc_screens.h"
#include "vask/bridge/game_ui.h"

namespace pc_pose_rows {

namespace {

// Gives characters their listed poses once, after the first room of a Continue has been entered.
// continue_spot arms the room that the previous handler reported; the next finished entry disarms
// it in entry_done, whichever room that is, and applies the matching rows if it is the armed one.
// The rows are read at the first entry that needs them and stay in s_rows until reset.
// pc_pose_rows_start comes before all this, as it keeps the previous handlers that both functions
// call.
constexpr uint64_t kPoseFileMax = 1u << 20;

std::vector<Row> s_rows;
bool s_read = false;
uint32_t s_armedRoom = 0;
s32 (*s_prevContinueSpot)(VaskFieldSpot*) = nullptr;
void (*s_prevEntryDone)(uint32_t, uint32_t) = nullptr;

// An automated run has poses only when VASK_FIELD_PC_MENU begins with '1': unset or empty means
// off.
bool on() {
  if (pc_game_ui.ready != 1 || pc_option_tessaron_accurate()) return false;
  if (!pc_platform_automated_run()) return true;
  const char* v = getenv("VASK_FIELD_PC_MENU");
  return v != nullptr && v[0] == '1';
}

void read_file() {
  // Set before the read, so a file that can't be read is tried and logged once, not at each
  // Continue.
  s_read = true;
  char path[1400];
  pc_paths_get(PC_PLACE_UI, "game/pose_rows.ini", path, sizeof path);
  // A few lines of rows: a larger file is refused from its size.
  const auto data = doredo::io::read_file(path, kPoseFileMax);
  if (!data) {
    fprintf(stderr, "[pose_rows] %s can't be read (%s): no pose rows\n", path, SDL_GetError());
    return;
  }
  s_rows = read_rows(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
}

const char* head_of(int32_t look) {
  return look < 0 ? "as the setup left it" : look == 0 ? "still" : "following the player";
}

}  // namespace

s32 continue_spot(VaskFieldSpot* out) {
  const s32 r = s_prevContinueSpot != nullptr ? s_prevContinueSpot(out) : 0;
  // Any other result, a null spot or room 0 disarms, so the room of an earlier Continue can't
  // linger.
  s_armedRoom = r == 1 && out != nullptr && out->room != 0 && on() ? out->room : 0;
  return r;
}

void entry_done(uint32_t room, uint32_t depth) {
  if (s_prevEntryDone != nullptr) s_prevEntryDone(room, depth);
  if (s_armedRoom == 0) return;
  const uint32_t armed = s_armedRoom;
  s_armedRoom = 0;  // the poses are tried for one room entry only
  if (room != armed) {
    fprintf(stderr, "[pose_rows] the Continue's room 0x%X wasn't the first room entered (0x%X): no pose\n",
            unsigned(armed), unsigned(room));
    return;
  }
  // The room is already disarmed here, so an entry at another depth uses up the Continue's one
  // try.
  if (depth != 0) return;
  const PcGameUi& g = pc_game_ui;
  if (!on() || g.flag_get == nullptr || g.person_pose == nullptr) return;
  if (!s_read) read_file();
  for (const Row& r : s_rows) {
    if (r.room != room) continue;
    bool holds = true;
    // Every condition must hold. Rows don't exclude each other: two that match the same person are
    // both applied, in file order.
    for (const Cond& c : r.when) holds = holds && g.flag_get(c.flag) == c.value;
    if (!holds) continue;
    s32 looked = 0;
    if (r.look >= 0 && g.person_look != nullptr) looked = g.person_look(r.group, r.index, r.look);
    if (g.person_pose(r.group, r.index, r.anim, r.loop, r.x, r.y, r.z, r.keepFacing ? 0 : 1, r.facing) == 0) {
      fprintf(stderr, "[pose_rows] %s: person %u %u isn't in room 0x%X: nothing done\n", r.id.c_str(),
              unsigned(r.group), unsigned(r.index), unsigned(room));
      continue;
    }
    fprintf(stderr, "[pose_rows] %s: person %u %u posed in room 0x%X (animation %d%s at %.1f, %.1f, %.1f; head %s%s)\n",
            r.id.c_str(), unsigned(r.group), unsigned(r.index), unsigned(room), int(r.anim),
            r.loop != 0 ? ", looping" : "", double(r.x), double(r.y), double(r.z), head_of(r.look),
            looked == 2   ? ", it had a look target"
            : looked == 1 ? ", it had no look target"
                          : "");
  }
}

uint32_t armed_room(void) { return s_armedRoom; }

void reset(void) {
  s_rows.clear();
  s_read = false;
  s_armedRoom = 0;
}

}  // namespace pc_pose_rows

extern "C" void pc_pose_rows_start(void) {
  // To be called once: a second call would store these handlers as their own predecessors, and
  // each would then call itself without end.
  pc_pose_rows::s_prevContinueSpot = VaskHook_ContinueSpot;
  VaskHook_ContinueSpot = pc_pose_rows::continue_spot;
  pc_pose_rows::s_prevEntryDone = VaskHook_RoomEntryDone;
  VaskHook_RoomEntryDone = pc_pose_rows::entry_done;
}
