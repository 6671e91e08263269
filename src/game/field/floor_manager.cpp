// The room manager: one KX thread that enters, runs, leaves, pushes and pops rooms, and
// the job list of every stacked room's entry, run and leave work.
#include <stdlib.h>
#include "kx/data_decl.h"
#include <string.h>

#include <vector>

#include "battle/battle.h"
#include "field/camera_list.h"
#include "field/field.h"
#include "field/floor.h"
#include "fsys/fsys_slot.h"
#include "kx/kx_gfx.h"
#include "kx/kx_model.h"
#include "effect/fade.h"
#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "kx/kx_res.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "kx/kx_vm.h"
#include "game/main.h"
#include "menu/menu.h"
#include "particle/particle.h"
#include "particle/ps_generator.h"
#include "pelorin/os_stubs.h"
#include "pelorin/vi.h"
#include "vask/bridge/hooks.h"

extern "C" {
// Base of the room stack: an array of lbl_8047ACA8 contexts, where lbl_8047ACC4 is the depth and
// lbl_8047ACC8 points at the entry of that depth. Pushes and pops change depth and pointer
// together.
KXFloorContext* lbl_8047ACA4 = nullptr;
u32 lbl_8047ACA8 = 0;
// The job slots, one block split into entry, run and leave ranges. A job in use also hangs on the
// list that starts at lbl_8047ACCC, sorted by priority across all three ranges.
KXFloorResource* lbl_8047ACB0 = nullptr;
s32 lbl_8047ACC4 = 0;
KXFloorContext* lbl_8047ACC8 = nullptr;
KXFloorResource* lbl_8047ACCC = nullptr;
// The room asked for by a change or a push, read later by enter_requested. 0xFFFFFFFF means none,
// and unloading with that value ends in the idle state.
u32 lbl_80478B18 = 0xFFFFFFFFu;
FloorManagerTexts floorManagerTexts;
}

namespace {

constexpr u32 kNoRoom = 0xFFFFFFFFu;
constexpr u32 kMaxHandlers = 24;
// These kinds double as a slot's active value, so 0 has to stay free to mark an unused slot.
constexpr s32 kEntry = 1, kRun = 3, kLeave = 5;

u32 g_entrySlots = 0, g_runSlots = 0, g_leaveSlots = 0, g_totalSlots = 0;
// The state the manager thread acts on. g_nextState is only taken over once a running room has
// finished its leave step, so a request can be noted while the room still has work to do.
s32 g_state = KXFLOOR_STATE_IDLE;  // lbl_8047ACD8
s32 g_nextState = KXFLOOR_STATE_IDLE;  // lbl_8047ACDC
KXFloorResHandler g_handlers[kMaxHandlers];  // lbl_80404918
u32 g_handlerCount = 0;  // lbl_8047ACE0
u8 g_shown = 0;
u32 g_entryWaitCalls = 0;
// States that a push could not place in the engine heap, by context: the pop restores
// them from here instead.
std::vector<u8> g_hostStates[8];

// Key shared by a room's jobs and its thread group: room 0x10 gives 0x5011. kNoRoom wraps round to
// 0x5000.
u32 owner_of(u32 roomId) { return roomId + 0x5001u; }

// With 10 entry, 20 run and 5 leave slots, entry starts at slot 0, run at 10 and leave at 30.
KXFloorResource* range_begin(s32 kind) {
  if (kind == kEntry) return lbl_8047ACB0;
  if (kind == kRun) return lbl_8047ACB0 + g_entrySlots;
  return lbl_8047ACB0 + g_entrySlots + g_runSlots;
}
u32 range_count(s32 kind) { return kind == kEntry ? g_entrySlots : kind == kRun ? g_runSlots : g_leaveSlots; }

bool floor_log_on() {
  static const bool on = getenv("VASK_FLOOR_LOG") != nullptr;
  return on;
}

// Keeps the list in ascending priority. A new job goes before the first one whose priority is
// equal or higher, so among equals the latest registered runs first: adding a 5 to 1, 5, 9 puts it
// between 1 and the old 5. The job's links must be null on entry, since the empty-list and append
// paths don't set both.
void list_insert(KXFloorResource* job) {
  if (lbl_8047ACCC == nullptr) {
    lbl_8047ACCC = job;
    return;
  }
  KXFloorResource* at = lbl_8047ACCC;
  KXFloorResource* last = nullptr;
  for (; at != nullptr; last = at, at = at->next) {
    if (at->priority >= job->priority) {
      job->next = at;
      job->prev = at->prev;
      if (at->prev != nullptr) at->prev->next = job;
      at->prev = job;
      if (at == lbl_8047ACCC) lbl_8047ACCC = job;
      return;
    }
  }
  last->next = job;
  job->prev = last;
}

// Moves the head on when the first job goes, and clears the job's own links. A walk that is
// standing on this job therefore can't follow them and relies on the successor it took beforehand.
void list_remove(KXFloorResource* job) {
  if (job->prev != nullptr) job->prev->next = job->next;
  if (job->next != nullptr) job->next->prev = job->prev;
  if (lbl_8047ACCC == job) lbl_8047ACCC = job->next;
  job->prev = job->next = nullptr;
}

void free_slot(KXFloorResource* job) {
  list_remove(job);
  job->active = 0;
}

// Takes the first free slot of the kind's range. Status 0 makes callback a function address,
// status 1 a script number. With no slot array, or with the range full, nothing is registered and
// the caller isn't told.
void register_job(s32 kind, s32 status, u8 priority, u32 owner, uintptr_t callback) {
  if (lbl_8047ACB0 == nullptr) return;
  KXFloorResource* slot = range_begin(kind);
  for (u32 i = 0; i < range_count(kind); ++i, ++slot) {
    if (slot->active != 0) continue;
    slot->prev = slot->next = nullptr;
    slot->active = kind;
    slot->status = status;
    slot->floorId = owner;
    slot->priority = priority;
    slot->pending = 0;
    slot->callback = callback;
    // For a script job modelHandle holds its thread and textureHandle the thread's key. Null means
    // not started yet, or already closed, and the hold and end functions test for it.
    slot->modelHandle = nullptr;
    slot->textureHandle = 0;
    list_insert(slot);
    return;
  }
}

// A script that was never started has no thread, so there is nothing to end.
void end_script(KXFloorResource* job) {
  if (job->modelHandle != nullptr) floorTerminateScriptThreads(job->textureHandle);
}

// Frees every job of the owner: function jobs of each range first, then script jobs.
void free_owner_jobs(u32 owner) {
  for (s32 kind : {kEntry, kRun, kLeave}) {
    KXFloorResource* slot = range_begin(kind);
    for (u32 i = 0; i < range_count(kind); ++i, ++slot) {
      if (slot->active != 0 && slot->status == 0 && slot->floorId == owner) free_slot(slot);
    }
  }
  for (s32 kind : {kEntry, kRun, kLeave}) {
    KXFloorResource* slot = range_begin(kind);
    for (u32 i = 0; i < range_count(kind); ++i, ++slot) {
      if (slot->active != 0 && slot->status == 1 && slot->floorId == owner) {
        end_script(slot);
        free_slot(slot);
      }
    }
  }
}

// Holds (pending 1, threads blocked) or releases the owner's jobs of the given ranges.
void set_pending(u32 owner, std::initializer_list<s32> kinds, u8 pending) {
  for (s32 kind : kinds) {
    KXFloorResource* slot = range_begin(kind);
    for (u32 i = 0; i < range_count(kind); ++i, ++slot) {
      if (slot->active != 0 && slot->status == 0 && slot->floorId == owner) slot->pending = pending;
    }
  }
  for (s32 kind : kinds) {
    KXFloorResource* slot = range_begin(kind);
    for (u32 i = 0; i < range_count(kind); ++i, ++slot) {
      if (slot->active != 0 && slot->status == 1 && slot->floorId == owner) {
        slot->pending = pending;
        if (slot->modelHandle != nullptr) {
          if (pending) {
            KXthreadBlock(slot->modelHandle);
          } else {
            KXthreadUnblock(slot->modelHandle);
          }
        }
      }
    }
  }
}

// Ends the threads of the current room's run scripts but leaves their slots in use. The slots are
// freed by free_owner_jobs when the room is unloaded or popped.
void end_run_scripts_now() {
  KXFloorResource* slot = range_begin(kRun);
  for (u32 i = 0; i < range_count(kRun); ++i, ++slot) {
    if (slot->active != 0 && slot->status == 1 && slot->floorId == lbl_8047ACC8->floorId) {
      floorTerminateScriptThreads(slot->textureHandle);
    }
  }
}

// The job's priority is also handed to the thread. The key is kept beside the handle because
// ending a script goes by key, while blocking, testing and closing go by handle.
void start_script(KXFloorResource* job, const FloorData* record) {
  const u16 key = _vmThreadCreate(job->priority, u32(job->callback), 0x4000, 0, nullptr, 4,
                                  floorDataBiosGetGroupID(record), 0u, 0u, 0u);
  job->textureHandle = key;
  job->modelHandle = fn_800F7108(key);
}

// The job receives its owner key, not the room number, as second argument.
void call_job(KXFloorResource* job, const FloorData* record) {
  reinterpret_cast<KXFloorJobFunc>(job->callback)(record, job->floorId);
}

// Walks the list. Each successor is taken before its job runs: a job that freed itself
// goes on from there, one that stays goes on from its link as it is now, so that jobs it
// registered behind itself run in the same walk. `visit` answers whether the walk goes on.
template <typename F>
void walk(F visit) {
  KXFloorResource* job = lbl_8047ACCC;
  while (job != nullptr) {
    KXFloorResource* next = job->next;
    if (!visit(job)) return;
    if (job->active != 0) next = job->next;
    job = next;
  }
}

// Any script slot of the range in use, not held, with a thread still running.
bool scripts_running(s32 kind) {
  KXFloorResource* slot = range_begin(kind);
  for (u32 i = 0; i < range_count(kind); ++i, ++slot) {
    if (slot->active != 0 && slot->status == 1 && slot->pending == 0 && slot->modelHandle != nullptr &&
        KXthreadIsRunning(slot->modelHandle)) {
      return true;
    }
  }
  return false;
}

// Called once scripts_running has answered false for the same kind. Clearing the handle keeps
// later holds, releases and ends from touching a closed thread; held scripts are passed over and
// keep theirs.
void close_scripts(s32 kind) {
  KXFloorResource* slot = range_begin(kind);
  for (u32 i = 0; i < range_count(kind); ++i, ++slot) {
    if (slot->active != 0 && slot->status == 1 && slot->pending == 0 && slot->modelHandle != nullptr) {
      KXthreadClose(slot->modelHandle);
      slot->modelHandle = nullptr;
    }
  }
}

// A group in state 1 is waited for, a frame at a time, and then released; one in state 0 is
// released at once. Any other state leaves the group alone.
void release_group(u32 group) {
  s32 state = fn_8017B2CC(group);
  if (state == 1) {
    while (fn_8017B2CC(group) == 1) _threadSwitch();
    state = 0;
  }
  if (state == 0) {
    fn_800F915C(group);
    KXresReleaseById(group);
  }
}

// Only state 0 ends the wait. A negative state is logged as a read error on each pass, and the
// waiting goes on.
void wait_loaded(u32 group) {
  for (;;) {
    const s32 state = fn_8017B2CC(group);
    if (state == 0) return;
    if (state < 0) KXlogWrite("読み出しエラー\n");
    _threadSwitch();
  }
}

// A group already in state 0 isn't requested again, so rooms that share it can follow one another
// without a reload.
void load_group(u32 group) {
  if (fn_8017B2CC(group) == 0) return;
  fn_8017B3E4(group);
  wait_loaded(group);
}

void load_room_files(const FloorData* record) {
  fn_8017B3E4(floorDataBiosGetFileGroupID(record));
  wait_loaded(floorDataBiosGetFileGroupID(record));
}

// Threads are ended before the room's resource group is released. A push passes endThreads false:
// its threads are blocked beforehand and must outlive the release, since the pop lets them go on.
// The context must still hold the old record here, which is why enter_requested comes after.
void release_room(const KXFloorContext* context, bool endThreads, bool keepWalkLists) {
  tvRelease();
  fn_8018DB04(keepWalkLists ? 0 : 1);
  if (endThreads) {
    fn_800F716C(context->floorId);
    KXthreadTerminateGroup(context->floorId);
  }
  menuCloseFloor();
  gfxSetFog(nullptr);
  const u32 group = floorDataBiosGetGroupID(context->floorDataEntry);
  KXresReleaseById(group);
  fn_800F915C(group);
}

void release_effects() {
  psRemoveParticle();
  psRemoveGenerator();
  psRemoveAppSRT();
  KXmodelFreeAllShadowTextures();
}

// Points the context at the requested room and tells the hook before any file is loaded. The
// record is null when no room is requested. The step is set to 1 later, by state_loading.
void enter_requested(KXFloorContext* context) {
  const FloorData* record = lbl_80478B18 == kNoRoom ? nullptr : floorDataBiosGetPtr(lbl_80478B18);
  context->floorDataEntry = record;
  context->floorId = owner_of(lbl_80478B18);
  if (pc_room_entered_hook != nullptr) pc_room_entered_hook(lbl_80478B18);
  g_state = KXFLOOR_STATE_LOADING;
}

// Loads the files of the room already placed in the current context, then starts it at step 1.
// Both flags are cleared only after loading, so fn_800FF554 answers 1 for as long as a pushed room
// is loading.
void state_loading() {
  KXFloorContext* context = lbl_8047ACC8;
  const FloorData* record = context->floorDataEntry;
  // Mode 0 is a pushed room, 1 a resumed one and 2 a plain entry. It picks the calls around the
  // load here; fn_801123D4 takes it but doesn't read it.
  const u32 mode = context->doFadeIn ? 0 : context->doFadeOut ? 1 : 2;
  fn_801123D4(record, mode);
  if (mode == 0) fn_8010D064();
  if (mode == 2) fn_8010CC54();
  load_room_files(record);
  if (mode != 1) fn_8010CD6C();
  _threadSwitch();
  _threadSwitch();
  g_state = KXFLOOR_STATE_RUNNING;
  context->doFadeIn = 0;
  context->doFadeOut = 0;
  context->isActive = 1;
}

// Runs before each step of a running room and lets the hook decide whether to leave. A positive
// result is the room to link to, a negative one starts a fade, and 0 changes nothing. Steps 5 and
// 6 are left out because the room is already leaving.
void room_leave_hook() {
  if (VaskHook_RoomLeave == nullptr || lbl_8047ACC8 == nullptr) return;
  const s32 step = lbl_8047ACC8->isActive;
  if (step < 1 || step > 4) return;
  // The field menu's running flag tells the port that the hero's pause menu is up.
  const u32 heroEvent = fn_8000DAA8() != 0 ? 1u : 0u;
  const s32 result = VaskHook_RoomLeave(std092_getCurrentRoomID(), u32(lbl_8047ACC4), step == 4 ? 1 : 0, heroEvent);
  if (result > 0) {
    // Clears every field from returnFloorId up to the first byte of pendingFlag, so the fields'
    // order in the struct matters: anything placed between the two is wiped as well.
    memset(&_floorChangeInfo.returnFloorId, 0,
           offsetof(FloorChangeInfo, pendingFlag) + 1 - offsetof(FloorChangeInfo, returnFloorId));
    fn_800056E4(0);
    floorLink(u32(result), 0);
  } else if (result < 0) {
    fadeSet(2, 0.25f);
    if (result == -2) soundUnduck(500, 1, 0);
  }
}

// Replaces the room at the same depth. Jobs are freed and resources released while the context
// still describes the old room; then the same context takes the requested one, or the manager goes
// idle when there is none.
void state_unloading() {
  KXFloorContext* context = lbl_8047ACC8;
  free_owner_jobs(context->floorId);
  if (!floorCheckFightKind(lbl_80478B18)) floorCheckFade();
  release_room(context, true, false);
  release_effects();
  context->doFadeIn = 0;
  context->doFadeOut = 0;
  if (lbl_80478B18 == kNoRoom) {
    g_state = KXFLOOR_STATE_IDLE;
    return;
  }
  enter_requested(context);
}

// Rounds up to a multiple of four: 10 becomes 12, 8 stays 8 and 0 stays 0.
u32 rounded(u32 size) { return (size + 3u) & ~3u; }

// Packs the state of each handler of the room's kind into one block, as a 4-byte size followed by
// that many bytes. Sizes 10 and 8 give 4 + 12 + 4 + 8 = 28 bytes. The sizes are asked for twice,
// once for the total and once while writing, so a size function must answer the same both times.
void save_state(KXFloorContext* context) {
  const u32 kind = floorDataBiosGetFloorKind(context->floorDataEntry);
  u64 total = 0;
  for (u32 i = 0; i < g_handlerCount; ++i) {
    if (g_handlers[i].typeId == kind) total += u64(rounded(g_handlers[i].sizeFunc())) + 4;
  }
  // The context's depth picks the host buffer. g_hostStates has 8 entries, so the stack must not
  // be deeper than that.
  const size_t index = size_t(context - lbl_8047ACA4);
  g_hostStates[index].clear();
  context->resMemHandle = 0;
  if (total == 0) return;
  u8* block = nullptr;
  // The total is summed in 64 bits, so a sum too large for the allocator's 32-bit size is noticed
  // here and goes to the host buffer instead of wrapping.
  const u16 handle = total <= 0xFFFFFFFFu ? _toolentryAlloc(u32(total)) : 0;
  if (handle != 0) block = static_cast<u8*>(KXmemLock(handle));
  const bool inHeap = block != nullptr;
  if (!inHeap) {
    if (handle != 0) KXmemFree(handle);
    OSReport("[room] no engine memory for the %llu bytes of room state; kept aside for the pop\n",
             static_cast<unsigned long long>(total));
    g_hostStates[index].assign(size_t(total), 0);
    block = g_hostStates[index].data();
  }
  u8* at = block;
  for (u32 i = 0; i < g_handlerCount; ++i) {
    if (g_handlers[i].typeId != kind) continue;
    const u32 size = rounded(g_handlers[i].sizeFunc());
    memcpy(at, &size, 4);
    // The function gets the rounded size, which can be up to three bytes more than it asked for.
    g_handlers[i].saveFunc(at + 4, size);
    at += 4 + size;
  }
  if (inHeap) {
    fn_800E24B0(handle);
    context->resMemHandle = handle;
  }
}

// Reads back what save_state wrote, from the engine block if there is one, otherwise from the host
// buffer; with neither, nothing is restored. Blocks carry no handler name, so the handlers of this
// kind must be the same, in the same order, as at the push. Both stores are emptied afterwards, so
// a state is used once.
void restore_state(KXFloorContext* context) {
  const size_t index = size_t(context - lbl_8047ACA4);
  const u16 handle = context->resMemHandle;
  u8* block = handle != 0 ? static_cast<u8*>(KXmemLock(handle)) : nullptr;
  const bool inHeap = block != nullptr;
  if (!inHeap && !g_hostStates[index].empty()) block = g_hostStates[index].data();
  if (block != nullptr) {
    const u32 kind = floorDataBiosGetFloorKind(context->floorDataEntry);
    u8* at = block;
    for (u32 i = 0; i < g_handlerCount; ++i) {
      if (g_handlers[i].typeId != kind) continue;
      u32 size;
      memcpy(&size, at, 4);
      // A restore function the game's data leaves empty restores nothing; its state is
      // stepped over like any other.
      if (g_handlers[i].loadFunc != nullptr) g_handlers[i].loadFunc(at + 4, size);
      at += 4 + size;
    }
  }
  if (inHeap) {
    fn_800E24B0(handle);
    KXmemFree(handle);
  }
  context->resMemHandle = 0;
  g_hostStates[index].clear();
}

// Pushes a room on top of the current one. State is saved before the resources go, and the room's
// jobs and threads are held rather than freed so that the pop can continue them. The depth isn't
// checked here: std098_mapWarpToMenuRoom does that before it asks for this state.
void state_transitioning() {
  KXFloorContext* context = lbl_8047ACC8;
  fn_80112780();
  // Set on the room being left as well as on the new one, so fn_800FF554 answers 1 on both sides
  // of the move to the next context.
  context->doFadeIn = 1;
  context->doFadeOut = 0;
  save_state(context);
  set_pending(context->floorId, {kEntry, kRun, kLeave}, 1);
  KXthreadBlockGroup(context->floorId);
  if (!floorCheckFightKind(lbl_80478B18)) floorCheckFade();
  release_room(context, false, true);
  release_effects();
  lbl_8047ACC4 += 1;
  lbl_8047ACC8 = &lbl_8047ACA4[lbl_8047ACC4];
  lbl_8047ACC8->doFadeIn = 1;
  lbl_8047ACC8->doFadeOut = 0;
  enter_requested(lbl_8047ACC8);
}

// Pops the top room and brings back the one below. Files are loaded before restore_state, so the
// restore functions run with the room's resources present. This path goes straight to running
// without passing through state_loading.
void state_finalizing() {
  KXFloorContext* context = lbl_8047ACC8;
  free_owner_jobs(context->floorId);
  if (!floorCheckFightKind(lbl_80478B18)) floorCheckFade();
  release_room(context, true, false);
  fn_8010D038();
  release_effects();
  lbl_8047ACC4 -= 1;
  lbl_8047ACC8 = &lbl_8047ACA4[lbl_8047ACC4];
  KXFloorContext* resumed = lbl_8047ACC8;
  resumed->doFadeIn = 0;
  // Marks the room as resumed: step 1 then starts no entry scripts, and step 2 skips step 3. The
  // flag stays set while the room runs, until it is unloaded or pushes another room.
  resumed->doFadeOut = 1;
  fn_801123D4(resumed->floorDataEntry, 1);
  load_room_files(resumed->floorDataEntry);
  _threadSwitch();
  _threadSwitch();
  restore_state(resumed);
  // Only entry jobs are released here. Run and leave jobs stay held until step 2 finds the entry
  // work done.
  set_pending(resumed->floorId, {kEntry}, 0);
  KXthreadUnblockGroup(resumed->floorId);
  g_state = KXFLOOR_STATE_RUNNING;
  resumed->isActive = 1;
}

void run_leave_jobs(const FloorData* record) {
  walk([&](KXFloorResource* job) {
    if (job->active == kLeave && job->pending == 0) {
      if (job->status == 0) {
        call_job(job, record);
      } else {
        start_script(job, record);
      }
    }
    return true;
  });
}

}  // namespace

extern "C" {

// Allocates the stack and the slots and resets the manager; any failed allocation or lock returns
// null. The slot pointer is cleared first, so registrations do nothing until the array exists. The
// thread is created last because it reads the state and the current context as soon as it runs.
KXThread* fn_800FF828(u32 contexts, u32 entrySlots, u32 runSlots, u32 leaveSlots) {
  lbl_8047ACA4 = nullptr;
  lbl_8047ACB0 = nullptr;
  fn_800FF81C(nullptr, 0);
  const u16 contextHandle = _toolentryAlloc(contexts * u32(sizeof(KXFloorContext)));
  if (contextHandle == 0) return nullptr;
  const u32 total = entrySlots + runSlots + leaveSlots;
  const u16 slotHandle = _toolentryAlloc(total * u32(sizeof(KXFloorResource)));
  if (slotHandle == 0) return nullptr;
  lbl_8047ACA4 = static_cast<KXFloorContext*>(KXmemLock(contextHandle));
  lbl_8047ACB0 = static_cast<KXFloorResource*>(KXmemLock(slotHandle));
  if (lbl_8047ACA4 == nullptr || lbl_8047ACB0 == nullptr) return nullptr;
  lbl_8047ACA8 = contexts;
  g_entrySlots = entrySlots;
  g_runSlots = runSlots;
  g_leaveSlots = leaveSlots;
  g_totalSlots = total;
  memset(lbl_8047ACA4, 0, contexts * sizeof(KXFloorContext));
  memset(lbl_8047ACB0, 0, total * sizeof(KXFloorResource));
  lbl_8047ACCC = nullptr;
  lbl_8047ACC4 = 0;
  lbl_8047ACC8 = &lbl_8047ACA4[0];
  g_state = KXFLOOR_STATE_IDLE;
  g_nextState = KXFLOOR_STATE_IDLE;
  g_handlerCount = 0;
  g_entryWaitCalls = 0;
  g_shown = 0;
  for (auto& state : g_hostStates) state.clear();
  lbl_80478B18 = kNoRoom;
  return KXthreadCreate(0, 2000, 0x4000, 1, 1, reinterpret_cast<void*>(_floorManagerThread));
}

// Opens the first room and does nothing unless the manager is idle. It only fills the current
// context and sets the state; the loading happens on the manager's thread.
void KXfloorOpen(u32 roomId) {
  if (g_state != KXFLOOR_STATE_IDLE) return;
  // The open scans the table itself: a miss is told by its own line alone, without the
  // record accessor's miss lines and call stack.
  FloorData* record = pc_floor_room_find(roomId);
  if (record == nullptr) {
    KXlogWrite(KXlogGameText(floorManagerTexts.openNoRoom, "KXfloorOpen: no room 0x%X\n"), roomId);
    return;
  }
  lbl_8047ACC8->floorDataEntry = record;
  lbl_8047ACC8->floorId = owner_of(roomId);
  lbl_8047ACC8->isActive = 1;
  // The first room is entered here, not through a change: the port's room-entered
  // listeners (the game-state log, the controller script's anchors) hear of it too.
  if (pc_room_entered_hook != nullptr) pc_room_entered_hook(roomId);
  g_state = KXFLOOR_STATE_LOADING;
}

void KXfloorStart(void) {}

// Asks for the current room to be replaced. A running room has its run scripts ended and goes to
// step 5, so its leave jobs run before it is unloaded. In any other state only the room and the
// next state are noted.
void floorRequestChange(u32 roomId) {
  OSReport("[room] request 0x%X\n", roomId);
  floorSetFadeScript(0x5960009u, 0x5960008u);
  if (g_state == KXFLOOR_STATE_RUNNING) {
    end_run_scripts_now();
    lbl_8047ACC8->isActive = 5;
  }
  g_nextState = KXFLOOR_STATE_UNLOADING;
  lbl_80478B18 = roomId;
}

void std098_mapWarpToMenuRoom(u32 roomId) {
  floorSetFadeScript(0x5960009u, 0x5960008u);
  // The next context must exist for the pushed room.
  if (u32(lbl_8047ACC4) + 1 < lbl_8047ACA8) {
    g_state = KXFLOOR_STATE_TRANSITIONING;
    lbl_80478B18 = roomId;
  }
}

// Leaves a pushed room for the one below it, after its leave jobs. At depth 0 there is nothing to
// return to, and only the fade scripts are set.
void floorBattleEndTerminateScripts(void) {
  floorSetFadeScript(0x5960009u, 0x5960008u);
  if (lbl_8047ACC4 == 0) return;
  if (g_state == KXFLOOR_STATE_RUNNING) {
    end_run_scripts_now();
    lbl_8047ACC8->isActive = 5;
    lbl_80478B18 = kNoRoom;
  }
  g_nextState = KXFLOOR_STATE_FINALIZING;
}

// The registering functions differ only in range and status: this one and the next two take a
// function, the three after them a script number. Lower priorities run first.
void fn_800FF3C0(u8 priority, u32 owner, KXFloorJobFunc func) {
  register_job(kEntry, 0, priority, owner, reinterpret_cast<uintptr_t>(func));
}
void fn_800FF2A0(u8 priority, u32 owner, KXFloorJobFunc func) {
  register_job(kRun, 0, priority, owner, reinterpret_cast<uintptr_t>(func));
}
void fn_800FF178(u8 priority, u32 owner, KXFloorJobFunc func) {
  register_job(kLeave, 0, priority, owner, reinterpret_cast<uintptr_t>(func));
}
void fn_800FEF8C(u8 priority, u32 owner, u32 script) { register_job(kEntry, 1, priority, owner, script); }
void fn_800FEE68(u8 priority, u32 owner, u32 script) { register_job(kRun, 1, priority, owner, script); }
void fn_800FED3C(u8 priority, u32 owner, u32 script) { register_job(kLeave, 1, priority, owner, script); }

// Removes the first run job with this callback, whichever room owns it. A job may remove itself
// from inside its own call, because the walk already holds its successor.
void floorTerminateTasks(KXFloorJobFunc func) {
  if (lbl_8047ACB0 == nullptr) return;
  KXFloorResource* slot = range_begin(kRun);
  for (u32 i = 0; i < g_runSlots; ++i, ++slot) {
    if (slot->active != 0 && slot->callback == reinterpret_cast<uintptr_t>(func)) {
      if (slot->status == 1) end_script(slot);
      free_slot(slot);
      return;
    }
  }
}

// Matches by script number and acts on the first hit only. Holding a script that hasn't started
// keeps step 3 from starting it; one already started has its thread blocked as well.
static void hold_run_script(u32 script, u8 pending) {
  if (lbl_8047ACB0 == nullptr) return;
  KXFloorResource* slot = range_begin(kRun);
  for (u32 i = 0; i < g_runSlots; ++i, ++slot) {
    if (slot->active != 0 && u32(slot->callback) == script) {
      slot->pending = pending;
      if (slot->modelHandle != nullptr) {
        if (pending) {
          KXthreadBlock(slot->modelHandle);
        } else {
          KXthreadUnblock(slot->modelHandle);
        }
      }
      return;
    }
  }
}
void fn_800FEC34(u32 script) { hold_run_script(script, 0); }
void fn_800FECB8(u32 script) { hold_run_script(script, 1); }

// Handlers are kept in the order they register, which is also the order of the saved blocks.
// Beyond kMaxHandlers a registration is ignored.
void fn_800FF4D4(KXFloorStateLoad load, KXFloorStateSave save, KXFloorStateSize size, u8 kind) {
  if (g_handlerCount >= kMaxHandlers) return;
  g_handlers[g_handlerCount++] = KXFloorResHandler{kind, load, save, size};
}

u32 std092_getCurrentRoomID(void) {
  if (lbl_8047ACC8 == nullptr || lbl_8047ACC8->floorDataEntry == nullptr) return 0;
  return floorDataBiosGetFloorID(lbl_8047ACC8->floorDataEntry);
}
// Returns the owner key, room number plus 0x5001, and not a depth; jobs are registered under this
// value.
u32 floorGetCurrentContext(void) { return lbl_8047ACC8 != nullptr ? lbl_8047ACC8->floorId : 0; }
s32 fn_800FF52C(void) { return lbl_8047ACC4 > 0 ? 1 : 0; }
s32 fn_800FF540(void) { return lbl_8047ACC4; }
// 1 while the current room is one that a pop has brought back, so that entry work can tell a
// return from a fresh entry.
u8 fn_800FF548(void) { return lbl_8047ACC8 != nullptr ? lbl_8047ACC8->doFadeOut : 0; }
u8 fn_800FF554(void) { return lbl_8047ACC8 != nullptr ? lbl_8047ACC8->doFadeIn : 0; }
s32 pc_floor_step(void) { return lbl_8047ACC8 != nullptr ? lbl_8047ACC8->isActive : -1; }
s32 pc_floor_manager_state(void) { return g_state; }

BOOL floorCheckFightKind(u32 roomId) {
  if (roomId == kNoRoom) return FALSE;
  const FloorData* record = floorDataBiosGetPtr(roomId);
  // The kind sits in the top three bits of the first byte: 0x47 >> 5 is 2 and matches, 0x67 >> 5
  // is 3 and doesn't.
  return record != nullptr && (record->raw[0] >> 5) == 2 ? TRUE : FALSE;
}

void floorSetFadeScript(u32 outScript, u32 inScript) {
  _floorChangeInfo.fadeOutScript = outScript;
  _floorChangeInfo.fadeInScript = inScript;
}

void fn_80112780(void) {
  if (_floorChangeInfo.fadeOutScript != 0) cmsRunSync(_floorChangeInfo.fadeOutScript, 0);
}

// A run job that works once: it plays the fade-in script to its end and then takes itself off the
// list.
void fn_80112844(const FloorData*, u32) {
  if (_floorChangeInfo.fadeInScript == 0) return;
  cmsRunSync(_floorChangeInfo.fadeInScript, 0);
  floorTerminateTasks(fn_80112844);
}

void flooSetFrameRate(void) {
  g_shown = 1;
  const u32 kind = floorDataBiosGetFloorKind(lbl_8047ACC8->floorDataEntry);
  fn_800D3074(kind == 5 || kind == 6 ? 1 : 2);
  // Priority 0 puts the job at the head of the list, ahead of every job registered before it. It
  // is added at the end of step 2, in time for the first run walk.
  if (_floorChangeInfo.fadeInScript != 0) fn_800FF2A0(0, floorGetCurrentContext(), fn_80112844);
}

void floorCheckFade(void) {
  fadeCheck(1);
  g_shown = 0;
  fn_800D3074(1);
}

// Swaps the resource groups that rooms of a kind share. Kind 1 drops 12 and needs 11, kind 2 the
// reverse, and kind 6 drops both along with 154. Other kinds leave the groups as they are.
void fn_801123D4(const FloorData* record, u32) {
  KXscene_SetMode(3);
  static const f32 kNoErase[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  fn_800D36B4(kNoErase);
  switch (floorDataBiosGetFloorKind(record)) {
    case 1: {
      release_group(12);
      const u32 vehicle = heroMoveGetKenObjID();
      // Group 154 is requested only when it isn't loaded yet, and never for the value 0xF70400.
      if (vehicle != 0xF70400u && fn_8017B2CC(154) != 0) {
        fsysRequestEntry(154, vehicle);
        wait_loaded(154);
      }
      load_group(11);
      break;
    }
    case 2:
      release_group(11);
      load_group(12);
      break;
    case 6:
      release_group(154);
      release_group(12);
      release_group(11);
      break;
    default: break;
  }
}

// Runs one step of the room and returns 1 while there is more to do, 0 once it has left. Steps 1
// and 2 start the entry work and wait for it, 3 is the first run pass, 4 repeats each frame, and 5
// and 6 do the same for leaving as 1 and 2 for entry.
s32 fn_80100B24(KXFloorContext* context) {
  const FloorData* record = context->floorDataEntry;
  switch (context->isActive) {
    case 1:
      walk([&](KXFloorResource* job) {
        if (job->active == kEntry && job->pending == 0) {
          if (job->status == 0) {
            // Entry functions run for a resumed room too, since its resources were released by the
            // push; its entry scripts aren't started again.
            call_job(job, record);
          } else if (!context->doFadeOut) {
            start_script(job, record);
          }
        }
        return true;
      });
      context->isActive = 2;
      return 1;
    case 2: {
      // Counts waiting passes over all rooms and serves only the log: every 300th pass names the
      // scripts that are still open.
      ++g_entryWaitCalls;
      KXFloorResource* slot = range_begin(kEntry);
      if (g_entryWaitCalls % 300 == 0) {
        for (u32 i = 0; i < g_entrySlots; ++i) {
          if (slot[i].active != 0 && slot[i].status == 1 && slot[i].modelHandle != nullptr) {
            OSReport("[floor] entry still waiting on script 0x%08X (pending %u)\n", u32(slot[i].callback),
                     u32(slot[i].pending));
          }
        }
      }
      if (scripts_running(kEntry)) return 1;
      close_scripts(kEntry);
      if (VaskHook_RoomEntryDone != nullptr) VaskHook_RoomEntryDone(std092_getCurrentRoomID(), u32(lbl_8047ACC4));
      context->isActive = 3;
      if (context->doFadeOut) {
        // A resumed room gets back the run and leave jobs held since its push, then skips step 3,
        // which would start its run scripts a second time.
        set_pending(context->floorId, {kRun, kLeave}, 0);
        context->isActive = 4;
      }
      flooSetFrameRate();
      return 1;
    }
    case 3:
      walk([&](KXFloorResource* job) {
        if (job->active == kRun && job->pending == 0) {
          if (job->status == 0) {
            call_job(job, record);
          } else {
            start_script(job, record);
          }
        }
        return true;
      });
      // A run job may have asked to leave already; its step stands.
      if (context->isActive == 3) context->isActive = 4;
      return 1;
    case 4:
      walk([&](KXFloorResource* job) {
        // Only functions are called here. Scripts are started in step 3 alone and go on in their
        // own threads, so a run script registered after that step isn't started by this walk.
        if (job->active == kRun && job->pending == 0 && job->status == 0) call_job(job, record);
        return true;
      });
      return 1;
    case 5:
      // Both branches do the same leave work. With the log on, and no script among the leave jobs,
      // each function is also timed in retraces.
      if (!floor_log_on()) {
        fn_80112780();
        run_leave_jobs(record);
      } else {
        OSReport("[floor_leave] start retrace %u\n", VIGetRetraceCount());
        fn_80112780();
        OSReport("[floor_leave] transition callback done retrace %u\n", VIGetRetraceCount());
        bool anyScript = false;
        walk([&](KXFloorResource* job) {
          if (job->active == kLeave && job->pending == 0 && job->status == 1) anyScript = true;
          return true;
        });
        if (anyScript) {
          run_leave_jobs(record);
        } else {
          walk([&](KXFloorResource* job) {
            if (job->active == kLeave && job->pending == 0) {
              const u32 start = VIGetRetraceCount();
              call_job(job, record);
              OSReport("[floor_leave] job %p took %u frames\n", reinterpret_cast<void*>(job->callback),
                       VIGetRetraceCount() - start);
            }
            return true;
          });
        }
        OSReport("[floor_leave] jobs started retrace %u\n", VIGetRetraceCount());
      }
      context->isActive = 6;
      return 1;
    case 6:
      // The room counts as left only when its leave scripts have ended; until then its resources
      // stay loaded.
      if (scripts_running(kLeave)) return 1;
      close_scripts(kLeave);
      return 0;
    default: return 1;
  }
}

// Drives the whole manager. A running room yields once per step, while the other states do their
// work in one go and yield inside their own waits.
void _floorManagerThread(void) {
  for (;;) {
    switch (g_state) {
      case KXFLOOR_STATE_LOADING: state_loading(); break;
      case KXFLOOR_STATE_RUNNING:
        room_leave_hook();
        if (fn_80100B24(lbl_8047ACC8) == 1) {
          _threadSwitch();
        } else {
          // No yield here: the loop goes straight on to unload or pop the room that has just
          // finished.
          g_state = g_nextState;
        }
        break;
      case KXFLOOR_STATE_UNLOADING: state_unloading(); break;
      case KXFLOOR_STATE_TRANSITIONING: state_transitioning(); break;
      case KXFLOOR_STATE_FINALIZING: state_finalizing(); break;
      default: _threadSwitch(); break;
    }
  }
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_8047ACA8, 0x8047ACA8);
VASK_DATA_ZERO(lbl_8047ACC4, 0x8047ACC4);

// Whatever value is loaded here, fn_800FF828 sets the variable to kNoRoom when the manager starts.
VASK_DATA_SWAPPED(lbl_80478B18, 0x80478B18, 4, 4);

// The room system's start ends by opening the first room, starting the manager and
// registering the screen texture's state: the open is the second call before that
// registration, and the one text it forms is its line for a room the table does not hold.
VASK_DATA_CALLED_BEFORE(KXfloorOpen, fn_801128A0, fn_80118020, 2);
VASK_DATA_SHAPE(KXfloorOpen, "frame calls:KXlogWrite");
VASK_DATA_TEXTS(floorManagerTexts);
VASK_DATA_TEXT(floorManagerTexts, 0, openNoRoom, KXfloorOpen, 0);
VASK_DATA_OPTIONAL(floorManagerTexts, "an open of a room the table does not hold logs its own line");
