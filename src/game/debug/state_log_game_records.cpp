// The game-state logs' readers over the live records: the random state, the party, the hero,
// the fade, the room characters, the move camera's shot parameters, the windows and the message window, the sound table and
// voices, the room manager, the move-effect owners and the pads. Records the port names by
// byte position are read by position within the record's own size (0 past it), and every
// walk is bounded by the record's count and the caller's cap.
#include <string.h>

#include "battle/fight_main.h"
#include "debug/state_log_game.h"
#include "field/floor.h"
#include "kaisyn/kaisyn.h"
#include "kpl/mtx.h"
#include "kx/kx_gfx.h"
#include "kx/kx_input.h"
#include "kx/kx_model.h"
#include "kx/kx_msg.h"
#include "kx/kx_sound.h"
#include "kx/kx_uses.h"
#include "menu/win_msg.h"
#include "menu/window.h"
#include "effect/fade.h"
#include "people/people.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "sequence/move_camera.h"
#include "sequence/waza_sequence.h"
#include "vask/bridge/msg_task.h"

namespace {

constexpr u32 kHeroGroup = 0;
constexpr u32 kHeroIndex = 100;
constexpr u32 kPartySlots = 6;
// The pairs fill bytes 2348 to 2603 of the save body: 128 values of two bytes.
constexpr u32 kPairsOffset = 2348;
constexpr u32 kPairWords = 128;
constexpr u32 kMessageEntries = 64;
constexpr u32 kEntryWords = 26;
// Word 7 is byte 28 of a message task, where the key of its message is compared.
constexpr u32 kEntryKeyWord = 7;

// Copies the bytes out instead of casting the pointer, so an offset need not be aligned for T. The
// whole value must fit: a u32 at offset 150 of a 152-byte record reads as 0, because it would end
// at 154.
template <typename T>
T at(const void* record, size_t size, size_t offset) {
  T v{};
  if (record != nullptr && offset + sizeof v <= size) memcpy(&v, static_cast<const u8*>(record) + offset, sizeof v);
  return v;
}

const WindowWork* window_in_list(u32 address) { return kx_ptr<const WindowWork>(address); }

}  // namespace

extern "C" {

int pc_state_log_game_rng(uint32_t* state) {
  if (state == nullptr || lbl_80478C94 == nullptr) return 0;
  *state = *lbl_80478C94;
  return 1;
}

// The caller's arrays must hold the full 6 creatures and 128 pairs, since the sizes in the
// parameter list are not enforced. Without a save nothing is written and the answer is 0. With a
// save but no hero record, the answer is still 1: the slots are all cleared and the pairs are
// copied.
int pc_state_log_game_party(PcStateCreature out[6], uint16_t pairs[128]) {
  const u8* body = static_cast<const u8*>(savedataBiosGetNowSavedataPtr());
  if (body == nullptr || out == nullptr || pairs == nullptr) return 0;
  void* hero = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
  for (u32 slot = 0; slot < kPartySlots; ++slot) {
    out[slot] = PcStateCreature{};
    Vexlorn* v = hero != nullptr ? heroBiosGetVexlornPtr(hero, slot) : nullptr;
    // The slot was cleared above, so an empty one reads as zeros and not as what the caller's
    // array held before.
    if (v == nullptr) continue;
    out[slot].species = vexlornGetStatus(v, 0, 110, 0);
    out[slot].shown = vexlornGetStatus(v, 0, 194, 0);
    out[slot].field197 = static_cast<int32_t>(vexlornGetStatus(v, 0, 197, 0));
  }
  static_assert(kPairsOffset + kPairWords * 2 <= SAVEDATA_SIZE, "the pairs lie within the save body");
  // A plain byte copy: the pairs keep the byte order they have in the save.
  memcpy(pairs, body + kPairsOffset, kPairWords * sizeof(uint16_t));
  return 1;
}

// Answers 0 during a battle, and also while the people pointer, the hero's entry, its model or its
// position is absent. In each case the caller's three floats keep their old values.
int pc_state_log_game_hero(float out[3]) {
  if (out == nullptr || fightIsBattleActive() != 0 || lbl_8047B200 == nullptr) return 0;
  PeopleEntry* hero = peopleFind(kHeroGroup, kHeroIndex);
  if (hero == nullptr || hero->modelHandle == nullptr) return 0;
  const KXvec* p = KXmodelGetPositionPtr(hero->modelHandle);
  if (p == nullptr) return 0;
  out[0] = p->x, out[1] = p->y, out[2] = p->z;
  return 1;
}

int pc_state_log_game_fade_pending(uint32_t* type) {
  // The type is written whether or not a fade is running, so the returned value has to be read
  // with it. A null pointer asks for the check alone.
  if (type != nullptr) *type = _fadeWork.type;
  return fadeCheck(0) != 0 ? 1 : 0;
}

int pc_state_log_game_fade(PcStateFade* out) {
  if (out == nullptr) return 0;
  *out = PcStateFade{_fadeWork.mode, _fadeWork.pending, _fadeWork.type, _fadeWork.duration, _fadeWork.elapsed};
  return 1;
}

uint32_t pc_state_log_game_characters(PcStateNpc* out, uint32_t cap) {
  if (out == nullptr || lbl_8047ACC8 == nullptr || lbl_8047B200 == nullptr) return 0;
  const s32 max = peopleGetMaxCount();
  // The sign is tested before the cast, because a negative maximum would turn into a huge unsigned
  // count. With a maximum of 60 and a cap of 32, 32 rows are filled.
  const uint32_t count = max > 0 ? (static_cast<uint32_t>(max) < cap ? static_cast<uint32_t>(max) : cap) : 0;
  for (uint32_t i = 0; i < count; ++i) {
    const PeopleEntry* e = peopleGetEntry(static_cast<s32>(i));
    PcStateNpc& n = out[i];
    n = PcStateNpc{};
    n.slot = static_cast<int32_t>(i);
    // Rows stay in step with the slots: a slot without an entry still takes its row, with only the
    // slot number set, and is counted in the result.
    if (e == nullptr) continue;
    n.active = e->active, n.index = e->index, n.state = e->state, n.sub_state = e->subState, n.group = e->groupId;
    n.move_speed = e->moveSpeed;
    n.target[0] = e->moveTarget.x, n.target[1] = e->moveTarget.y, n.target[2] = e->moveTarget.z;
    n.home_x = e->collisionX, n.home_z = e->collisionZ, n.radius = e->wanderRadius;
    n.pause = e->animBlendFactor, n.yaw = e->targetYaw;
    const KXvec* p = e->modelHandle != nullptr ? KXmodelGetPositionPtr(e->modelHandle) : nullptr;
    // has_position tells a character standing at the origin from one whose position could not be
    // read.
    if (p != nullptr) n.has_position = 1, n.pos[0] = p->x, n.pos[1] = p->y, n.pos[2] = p->z;
  }
  return count;
}

uint32_t pc_state_log_game_frame_step(void) { return KXgetFrameStep(); }

// Finds the window by id, takes the message key from the start of its free work, then looks for
// the message task that carries the same key. A window without such a task still answers 1, with
// entry_found left at 0.
int pc_state_log_game_msg_window(int32_t id, PcStateMsgWindow* out) {
  const WindowWork* w = windowSearchID(id);
  if (w == nullptr || out == nullptr) return 0;
  *out = PcStateMsgWindow{};
  const size_t size = sizeof *w;
  out->flags = at<u8>(w, size, 0);
  out->phase = at<s8>(w, size, 1);
  out->finished = at<u8>(w, size, 152);
  out->b153 = at<u8>(w, size, 153);
  memcpy(&out->key, w->freeWork, sizeof out->key);
  // This is the live window's address and not a copy, so it holds only as long as the window does.
  out->address = w;
  const MessageTask* tasks = _pMw != nullptr ? kx_ptr<const MessageTask>(_pMw->tasks) : nullptr;
  // Without the message work the count is 0 and the search is skipped; otherwise at most 64 tasks
  // are looked at.
  const u32 count = tasks != nullptr ? (_pMw->taskCount < kMessageEntries ? _pMw->taskCount : kMessageEntries) : 0;
  for (u32 i = 0; i < count; ++i) {
    const MessageTask& t = tasks[i];
    // A task in state 0 is passed over even when its key matches, and the first match ends the
    // search.
    if (t.state == 0 || at<u32>(&t, sizeof t, kEntryKeyWord * 4) != out->key) continue;
    out->entry_found = 1;
    for (u32 k = 0; k < kEntryWords; ++k) out->entry[k] = at<u32>(&t, sizeof t, k * 4);
    break;
  }
  return 1;
}

int pc_state_log_game_camera_params(int32_t* first, float values[12]) {
  if (first == nullptr || values == nullptr) return 0;
  const WazaSequenceCameraParams& p = wazaSequenceCameraParams;
  *first = p.motion;
  // The order of this list is the order of the caller's 12 values, so moving a name here changes
  // what each index means. The motion number goes out separately through first.
  const float all[12] = {p.size,      p.height,      p.rotationMin, p.rotationMax, p.rotationBase, p.heightMin,
                         p.heightMax, p.distanceMin, p.distanceMax, p.nearLength,  p.middleLength, p.farLength};
  memcpy(values, all, sizeof all);
  return 1;
}

// Follows the linked list from its head, so the rows come in list order and not by window id or
// slot.
uint32_t pc_state_log_game_windows(PcStateWindow* out, uint32_t cap) {
  if (out == nullptr) return 0;
  uint32_t n = 0;
  // The list cannot hold more windows than there are slots; a damaged link ends the walk.
  u32 a = winSysWork.windows;
  for (u32 k = 0; a != 0 && k < winSysWork.count && n < cap; ++k) {
    const WindowWork* w = window_in_list(a);
    const size_t size = sizeof *w;
    PcStateWindow& o = out[n++];
    o.id = static_cast<uint32_t>(w->id);
    o.b1 = at<s8>(w, size, 1);
    o.b25 = at<s8>(w, size, 25);
    o.b26 = at<u8>(w, size, 26);
    o.b27 = at<u8>(w, size, 27);
    o.b148 = at<s8>(w, size, 148);
    o.b149 = at<s8>(w, size, 149);
    o.word156 = at<u32>(w, size, 156);
    // The link is an address, as the head is, and 0 ends the list.
    a = w->next;
  }
  return n;
}

uint32_t pc_state_log_game_sfx(PcStateSfx* out, uint32_t cap) {
  if (out == nullptr || snd_data == nullptr) return 0;
  const uint32_t count = snd_data_number < cap ? snd_data_number : cap;
  for (uint32_t i = 0; i < count; ++i) {
    // The sound table is the disc's and keeps its work addresses big-endian.
    const KXsndWork* work = kx_ptr<const KXsndWork>(kx_be32(&snd_data[i].work));
    // A sound with no work gives handle 0, so live has to be read before the handle.
    out[i].live = work != nullptr ? 1 : 0;
    out[i].handle = work != nullptr ? static_cast<uint32_t>(work->handle) : 0;
  }
  return count;
}

int pc_state_log_game_floor(int32_t* state, int32_t* step) {
  if (state == nullptr || step == nullptr) return 0;
  *state = pc_floor_manager_state();
  *step = pc_floor_step();
  return 1;
}

// The first call to pc_waza_owner serves only to learn the pool's size. Free places are left out
// and the rows are packed: owners at places 2 and 5 fill rows 0 and 1, and slot keeps the 2 and
// the 5.
uint32_t pc_state_log_game_owners(PcStateOwner* out, uint32_t cap) {
  if (out == nullptr) return 0;
  s32 pool = 0;
  (void)pc_waza_owner(0, &pool);
  uint32_t n = 0;
  for (s32 i = 0; i < pool && n < cap; ++i) {
    WazaEffect* owner = pc_waza_owner(i, nullptr);
    if (owner == nullptr) continue;
    PcStateOwner& o = out[n++];
    o = PcStateOwner{};
    const size_t size = sizeof *owner;
    o.slot = i;
    o.index = at<u16>(owner, size, 50);
    o.b22 = at<u8>(owner, size, 22), o.b24 = at<u8>(owner, size, 24), o.b25 = at<u8>(owner, size, 25);
    o.u16_32 = at<u16>(owner, size, 32);
    o.s28 = at<s16>(owner, size, 28);
    o.b117 = at<u8>(owner, size, 117);
    // Index 0 can be a real animation, so -1 marks an owner without a model.
    o.anim_a = o.anim_b = -1;
    void* model = kx_ptr<void>(owner->model);
    if (model != nullptr) {
      s32 a = -1, b = -1;
      KXmodelGetAnimIndex(model, &a, &b);
      // The call fills two frame counts; only the first is kept, as the animation's end.
      f32 end = 0.0f, second = 0.0f;
      KXmodelGetFrameCount(model, &end, &second);
      o.anim_a = a, o.anim_b = b, o.anim_frame = KXmodelGetAnimFrame(model), o.anim_end = end;
    }
    WazaSequence* seq = pc_waza_owner_seq(owner);
    // An owner with no sequence is still counted; playing and all the sequence fields stay 0 from
    // the clearing above.
    if (seq == nullptr) continue;
    const size_t ssize = sizeof *seq;
    o.playing = 1;
    o.sequence = reinterpret_cast<uintptr_t>(seq);
    o.seq_time = at<s32>(seq, ssize, 0), o.seq_part = at<s32>(seq, ssize, 12), o.seq_shift = at<s32>(seq, ssize, 16);
    o.seq_b20 = at<u8>(seq, ssize, 20), o.seq_s21 = at<s8>(seq, ssize, 21);
    o.seq_u46 = at<u16>(seq, ssize, 46), o.seq_move = at<u16>(seq, ssize, 44);
    // The timing record is a motion record of the owner's table (212 bytes).
    const u8* timing = pc_waza_seq_timing(seq);
    // Reads four words at bytes 12, 16, 20 and 24. A sequence without a timing record leaves them
    // 0.
    for (int k = 0; timing != nullptr && k < 4; ++k)
      o.timing[k] = at<s32>(timing, 212, 12 + 4 * static_cast<size_t>(k));
  }
  return n;
}

uint32_t pc_state_log_game_vids(uint32_t* out, uint32_t cap) {
  if (out == nullptr || cap == 0) return 0;
  // The callee takes a signed size, so a cap above 0x7FFFFFFF is lowered first; cast directly, it
  // would turn negative.
  const s32 n = pc_kaisyn_live_vids(out, cap > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<s32>(cap));
  // A negative count becomes 0, and one above the cap is cut to it, so the caller can walk the
  // result within its own array.
  return n > 0 ? (static_cast<uint32_t>(n) < cap ? static_cast<uint32_t>(n) : cap) : 0;
}

uint32_t pc_state_log_game_pads(PcStatePad* out, uint32_t cap) {
  if (out == nullptr) return 0;
  // At most four pads are read, however large the caller's array is.
  const uint32_t count = cap < 4 ? cap : 4;
  for (uint32_t i = 0; i < count; ++i) {
    const InputPad& p = _inputPads[i];
    // The values are matched to PcStatePad's fields by position, so their order here must follow
    // that record's.
    out[i] = PcStatePad{p.id,
                        {p.latched.stickX, p.latched.stickY},
                        {p.current.stickX, p.current.stickY},
                        {p.stickX, p.stickY},
                        {p.outStickX, p.outStickY},
                        p.smoothCount,
                        p.smoothFrames,
                        p.outputMode};
  }
  return count;
}

int pc_state_log_game_msgwin(int32_t* type, uint32_t* error) {
  if (type == nullptr || error == nullptr) return 0;
  *type = _winMsgOpenErrWin;
  *error = 0;  // the game keeps no error value beside the window's type
  return 1;
}

}  // extern "C"
