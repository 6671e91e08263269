// The game-state logs' readers over the game's records: the room, the archive slots, the
// story-flag levels and the engine camera, each bounded by the record's own count and the caller's cap.
#include "debug/state_log_game.h"

#include "debug/bcam_log.h"

#include <stdint.h>
#include <string.h>

#include "field/floor.h"
#include "fsys/fsys_slot.h"
#include "kpl/cobj.h"
#include "kx/kx_camera.h"
#include "kx/kx_res.h"
#include "records/flags.h"

namespace {

constexpr uint32_t kFlagLevels = 4;

uint32_t state_log_room() { return lbl_8047ACC8 != nullptr ? std092_getCurrentRoomID() : 0; }

// The two sound globals and the archive cache's nodes have no record in this program, so their
// logs find nothing to print.
const PcStateLogGame kStateLogGame = {
    state_log_room,
    pc_state_log_game_slots,
    pc_state_log_game_flags,
    pc_state_log_game_rng,
    pc_state_log_game_party,
    pc_state_log_game_hero,
    pc_state_log_game_fade_pending,
    pc_state_log_game_camera,
    pc_state_log_game_characters,
    pc_state_log_game_msg_window,
    pc_state_log_game_frame_step,
    pc_state_log_game_camera_params,
    nullptr,  // cache_nodes
    pc_state_log_game_windows,
    pc_state_log_game_fade,
    nullptr,  // sound_slots
    pc_state_log_game_sfx,
    pc_state_log_game_floor,
    pc_state_log_game_owners,
    pc_state_log_game_vids,
    pc_state_log_game_pads,
    pc_state_log_game_msgwin,
    pc_bcam_log_frame,
};

}  // namespace

extern "C" {

uint32_t pc_state_log_game_slots(PcStateSlot* out, uint32_t cap) {
  if (out == nullptr || fsysSlots == nullptr) return 0;
  const uint32_t count = fsysManager.maxSlots < cap ? fsysManager.maxSlots : cap;
  for (uint32_t i = 0; i < count; ++i) {
    const FSYSSlot& slot = fsysSlots[i];
    out[i].handle = slot.fileHandle;
    out[i].status = slot.status;
    out[i].ref_count = slot.refCount;
    out[i].name = memchr(slot.filename, 0, sizeof slot.filename) != nullptr ? slot.filename : nullptr;
  }
  return count;
}

uint32_t pc_state_log_game_flags(uint32_t cls, const uint32_t** words) {
  if (words == nullptr) return 0;
  *words = nullptr;
  if (cls >= kFlagLevels || lbl_80478EEC == 0) return 0;
  const FlagStateEntry* levels = reinterpret_cast<const FlagStateEntry*>(static_cast<uintptr_t>(lbl_80478EEC));
  if (levels[cls].buffer == 0) return 0;
  *words = reinterpret_cast<const uint32_t*>(static_cast<uintptr_t>(levels[cls].buffer));
  return levels[cls].wordCount;
}

int pc_state_log_game_camera(float eye[3], float interest[3], float* fov) {
  const KXRenderCamera* camera = static_cast<const KXRenderCamera*>(KXresGetResource(0, 0));
  if (camera == nullptr) return 0;
  for (int i = 0; i < 3; ++i) {
    eye[i] = camera->eye[i];
    interest[i] = camera->interest[i];
  }
  *fov = -1.0f;
  if (camera->cobj != nullptr) {
    f32 aspect = 0.0f;
    KPL_CObjGetPerspective(camera->cobj, fov, &aspect);
  }
  return 1;
}

void pc_state_log_game_register(void) { pc_state_log_set_game(&kStateLogGame); }

}  // extern "C"

namespace {

// The readers reach into most of the game's records, so nothing of the game's start names
// them: a program that links the game's start without this file (the tests, whose fakes
// stand in for some of those records) would otherwise take the real records beside its
// fakes. The game program links the whole game, this file included, and registers here.
struct RegisterReaders {
  RegisterReaders() { pc_state_log_game_register(); }
};
const RegisterReaders s_register_readers;

}  // namespace
