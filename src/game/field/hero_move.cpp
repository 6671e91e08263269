// The party walking through a room: the leader steered by the stick, the follower along a
// trail of the leader's positions, the talk on an A press, the event rows the moves fill
// and the step callbacks every 7 units. All moving, turning and colliding goes through the
// room characters; this file decides where each member goes.
#include "field/hero_move.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "field/camera.h"
#include "field/colsys.h"
#include "field/field_events.h"
#include "field/floor.h"
#include "people/people.h"
#include "game/debug_tools.h"
#include "kx/data_decl.h"
#include "kx/kx_gfx.h"
#include "kx/kx_input.h"
#include "kx/kx_log.h"
#include "kx/kx_model.h"
#include "kx/kx_vm.h"
#include "menu/menu.h"
#include "menu/win_msg.h"
#include "effect/fade.h"
#include "records/flags.h"
#include "records/item_data.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sound.h"
#include "battle_mode/battle_mode.h"
#include "field/field.h"
#include "records/savedata.h"
#include "pelorin/os_stubs.h"
#include "vask/bridge/hooks.h"

extern "C" {
// Runs the party's walking from one shared record, HeroMove, which keeps the leader, member flags,
// trail, event rows, callbacks and counters between frames. fn_8013024C resets that record,
// heroMoveInit sets up the two models at a room start, and heroMoveMain then does one frame of
// work. A frame first gives way to locks and queued scripts, then moves the follower through
// partnerGetTarget, then the leader through heroReadStick, and last turns the distance walked into
// step callbacks. heroMoveInitEvent and heroMoveTermEvent bracket talks and events: while the
// leader carries the event control flag they set and clear, heroMoveMain does nothing.
HeroMoveWork HeroMove;
// Part numbers per member whose heights get_step samples; a negative entry is skipped.
s32 lbl_80272A38[2][4] = {{-1, -1, -1, -1}, {-1, -1, -1, -1}};
u32 lbl_802729C0[20] = {};
// Pairs searched by heroMoveGetKenObjID: the first word is a saved hero kind, the second the model
// id returned for it.
u32 lbl_80272A10[5][2] = {};
}

// The rooms and the hero models by saved kind.
VASK_DATA_SWAPPED(lbl_802729C0, 0x802729C0, 80, 4);
// The byte count has to agree with the array: 5 pairs of two 4-byte words make 40, as 20 words
// make the 80 above.
VASK_DATA_SWAPPED(lbl_80272A10, 0x80272A10, 40, 4);

namespace {

constexpr f32 kPi = 3.1415927f;
constexpr f32 kTwoPi = 6.2831855f;
// Indexed by member number without a bounds check, so m must be 0 or 1. The ids 100 and 101 are
// also written out directly in heroMoveInit and update_chat, so a change here has to be made there
// too.
constexpr u32 kResId[2] = {100, 101};
constexpr u32 kHeroModel = 0xF70400u;
constexpr u32 kPartnerModel = 0xF30400u;

// Unset, empty or starting with '0' means off, so "0" and "01" are off and "1" or "yes" is on.
bool talk_log_on() {
  const char* v = getenv("VASK_TALK_LOG");
  return v != nullptr && v[0] != '\0' && v[0] != '0';
}

// An entry without a model counts as no entry, so callers may use modelHandle as soon as the
// result is not null.
PeopleEntry* member_entry(u32 m) {
  PeopleEntry* e = peopleFind(0, kResId[m]);
  return e != nullptr && e->modelHandle != nullptr ? e : nullptr;
}

// A missing member yields the origin, which looks like a real place; code that must tell the two
// apart asks member_entry first.
KXvec member_pos(u32 m) {
  PeopleEntry* e = member_entry(m);
  return e != nullptr ? *KXmodelGetPositionPtr(e->modelHandle) : KXvec{0.0f, 0.0f, 0.0f};
}

f32 ground_length(const KXvec& v) { return sqrtf(v.x * v.x + v.z * v.z); }

f32 wrap_pi(f32 a) {
  while (a > kPi) a -= kTwoPi;
  while (a < -kPi) a += kTwoPi;
  return a;
}

// Has to follow each change of leader or membership, because partnerGetTarget reads the stored
// spacing. With member 0 leading, member 1 keeps 12 units away; with member 1 leading, member 0
// does. A member outside the group keeps its old value.
void recompute_spacing() {
  HeroMoveWork& h = HeroMove;
  h.member[h.leader].spacing = 0.0f;
  f32 next = 12.0f;
  if ((h.member[0].flags & 1) && h.leader != 0) {
    h.member[0].spacing = 12.0f;
    next = 24.0f;
  }
  if ((h.member[1].flags & 1) && h.leader != 1) h.member[1].spacing = next;
}

// The old positions stay in the array, but with a count of 0 partnerGetTarget and partnerMove
// ignore them and moveLeader stores a new point on its next move.
void empty_trail() {
  HeroMove.historyHead = 0;
  HeroMove.historyCount = 0;
}

void event_script_hook(u32 on) {
  if (VaskHook_HeroEventScript != nullptr) VaskHook_HeroEventScript(on);
}

// The follower moved by M (facing F) through collision, its body turned, its animation set.
void partner_apply_move(u32 m, const KXvec& M, const KXvec& F) {
  PeopleEntry* e = member_entry(m);
  if (e == nullptr) return;
  const f32 step = f32(KXgetFrameStep());
  const f32 len = vecMag(&M);
  f32 amount = 0.0f;
  if (len > 0.0f) {
    // Copied by value, since the pointer leads into the model that the next call moves. Collision
    // may shorten or bend the move, so the animation is driven by the difference between the two
    // copies and not by M.
    const KXvec before = *KXmodelGetPositionPtr(e->modelHandle);
    peopleMoveByVector(0, kResId[m], &M, 0);
    const KXvec after = *KXmodelGetPositionPtr(e->modelHandle);
    // The share of a full frame's move that was asked for: a length of 1 in a step of 2 gives 0.5,
    // which also slows the turn.
    const f32 rate = step > 0.0f ? fminf(1.0f, len / step) : 1.0f;
    if (ground_length(F) > 0.01f) peopleStartTurn(0, kResId[m], atan2f(F.x, F.z), rate);
    KXvec moved;
    KXvecSub(&moved, &after, &before);
    KXvec scaled;
    // Turns the distance covered into a speed per unit of frame step. With step 2 and length 1,
    // rate is 0.5 and the factor 0.5, so a real move of 1 becomes 0.5.
    vecScale(&scaled, &moved, rate / len);
    amount = peopleAmountFromMove(0, kResId[m], &scaled);
    // Moving against the facing, as when the follower backs away from the leader, makes the amount
    // negative, and updateAnimation then picks the backward clip.
    if (KXvecDot(&moved, &F) < 0.0f) amount = -amount;
  } else if ((HeroMove.member[m].flags & 1) && HeroMove.member[m].neckMode == HERO_MOVE_NECK_ON) {
    // A standing follower whose neck tracks the leader turns its body just far enough for the head
    // to do the rest.
    KXvec* rot = KXmodelGetRotationPtr(e->modelHandle);
    f32 yaw = rot->y;
    while (yaw >= kTwoPi) yaw -= kTwoPi;
    while (yaw <= -kTwoPi) yaw += kTwoPi;
    const KXvec L = member_pos(u32(HeroMove.leader));
    const KXvec P = *KXmodelGetPositionPtr(e->modelHandle);
    const f32 heading = atan2f(L.x - P.x, L.z - P.z);
    const f32 diff = wrap_pi(heading - yaw);
    const u8* r = peopleInfoBiosGetPtr(e->scriptRef);
    // The two sides have separate head limits, chosen by the sign of diff; fabsf makes the stored
    // sign irrelevant.
    const f32 limit = fabsf(diff > 0.0f ? charModelGetHeadYawMin(r) : charModelGetHeadYawMax(r));
    if (fabsf(diff) <= limit) {
      peopleStopTurn(0, kResId[m]);
    } else {
      f32 target;
      if (diff > 0.0f) {
        // The yaw from which the leader sits exactly at the head's limit. With yaw 0, heading 1.5
        // and limit 1.0 the body turns to 0.5 and the head covers the remaining 1.0.
        target = wrap_pi(heading - limit);
      } else {
        target = heading + limit;
        if (target >= kTwoPi) target -= kTwoPi;
      }
      // Within about 0.1 degree the turn counts as done; without this tolerance tiny remainders
      // would keep restarting it.
      if (fabsf(wrap_pi(target - yaw)) <= 0.0017453289f) {
        peopleStopTurn(0, kResId[m]);
      } else {
        peopleStartTurn(0, kResId[m], target, 1.0f);
        // Turning on the spot covers no ground, so the amount is set by hand to keep the legs
        // moving.
        amount = 1.0f;
      }
    }
  } else {
    peopleStopTurn(0, kResId[m]);
  }
  updateAnimation(m, amount);
}

// The talk on an A press: 1 when it took the frame.
u32 update_chat(u32 m) {
  PeopleEntry* target = nullptr;
  if (VaskHook_TalkTarget != nullptr) target = static_cast<PeopleEntry*>(VaskHook_TalkTarget());
  if (target == nullptr) target = peopleFindTalkTarget(0, kResId[m], 1.2f, 40.0f);
  if (target == nullptr) {
    if (talk_log_on()) OSReport("[talk] A pressed: talk target %p\n", static_cast<void*>(nullptr));
    // With nobody to talk to, the press looks for events in front of the leader. They land in row
    // 0, which heroMoveMain dispatches as kind 3 on a later frame, because this frame's dispatch
    // is already over.
    const u32 n = heroMoveCheckEvent(HeroMove.eventList[0]);
    HeroMove.eventValue[0] = s32(n);
    if (n == 0) return 0;
    peopleStopTurn(0, 100);
    return 1;
  }
  // Group and id are copied out here, and everything after the log line works from them, so target
  // is not read again once the script has run.
  const u32 group = target->groupId, id = target->index;
  if (VaskHook_TalkStarted != nullptr) VaskHook_TalkStarted(group, id);
  if (talk_log_on()) OSReport("[talk] A pressed: talk target %p\n", static_cast<void*>(target));
  KXinputResetLeftSmoothing(1, 0, 0);
  KXinputResetRightSmoothing(1, 0, 0);
  // No return may be added between this call and heroMoveTermEvent below: the leader would keep
  // its event control flag and heroMoveMain would stop moving the party.
  heroMoveInitEvent();
  KXvec head;
  if (peopleGetHeadGroundPos(group, id, &head)) peopleTurnToPoint(0, kResId[m], head.x, head.y, head.z, 1.0f);
  if (peopleIsTreasure(group, id)) {
    floorEventCtrlTresure(group, id, 2);
  } else {
    void* handle = peopleIsInGroup(s32(group), s32(id));
    fn_80183730(handle);
    const u32 script = peopleGetTalkScript(group, id);
    if (talk_log_on()) {
      const u8* info = floorCharacterGetInfo(group, id);
      OSReport("[talk] target group %u index %u room %u char info %08X talk script %08X\n", unsigned(group),
               unsigned(id), unsigned(std092_getCurrentRoomID()),
               unsigned(info != nullptr ? floorCharacterBiosGetPeopleInfoIndex(info) : 0u), unsigned(script));
    }
    if (script != 0) {
      // The pause and the hook are switched on right before the script and off right after it, so
      // both states last exactly as long as cmsRunSync. The 4 is the number of script arguments
      // that follow it.
      peopleTalkPause(group, id, 1);
      event_script_hook(1);
      cmsRunSync(script, 4, group, id, 0u, 0u);
      event_script_hook(0);
      peopleTalkPause(group, id, 0);
      std055_characterEndSpeech(group, id);
    }
    fn_80183688(handle);
  }
  heroMoveTermEvent();
  KXinputResetLeftSmoothing(1, 0, 0);
  KXinputResetRightSmoothing(1, 0, 0);
  return 1;
}

void get_step(u32 m) {
  PeopleEntry* e = member_entry(m);
  if (e == nullptr) return;
  const f32 base = KXmodelGetPositionPtr(e->modelHandle)->y;
  for (int i = 0; i < 4; ++i) {
    if (lbl_80272A38[m][i] < 0) continue;
    void* part = KXmodelGetPart(e->modelHandle, lbl_80272A38[m][i]);
    if (part == nullptr) continue;
    KXvec p;
    KXpartGetTransform(part, &p, nullptr, nullptr);
    // The part is released once its position has been copied into p. What is stored is the height
    // above the model's base: a part at 12.5 on a base of 10 gives 2.5.
    KXpartFree(part);
    HeroMove.member[m].footwork.height[i] = p.y - base;
  }
}

// The member's ground heights under (x, z): one hit its height, several the highest less
// than 10 above `reference`, else the highest; none: `reference`.
f32 ground_under(const KXvec& at, f32 reference) {
  ColWalkHit hits[8];
  const u32 n = KXcolsys2WalkGetHeight(reinterpret_cast<const Vec*>(&at), hits);
  if (n == 0) return reference;
  if (n == 1) return hits[0].height;
  bool found = false;
  f32 best = 0.0f, highest = hits[0].height;
  // The second bound keeps the loop inside hits even if more than 8 are reported. With reference
  // 0, heights 3, 8 and 25 give 8, while 12 and 25 leave nothing below 10 and give 25.
  for (u32 i = 0; i < n && i < 8; ++i) {
    if (hits[i].height > highest) highest = hits[i].height;
    if (hits[i].height - reference < 10.0f && (!found || hits[i].height > best)) {
      best = hits[i].height;
      found = true;
    }
  }
  return found ? best : highest;
}

// Answers 1 when member m could walk from one point to the other, testing walls first and then
// other characters. `radius` is the width of the wall sweep, and `reach` is how near to the target
// counts as arrived.
u32 path_clear(u32 m, const KXvec& from, const KXvec& to, f32 radius, f32 reach) {
  PeopleEntry* e = member_entry(m);
  if (e == nullptr) return 0;
  const KXvec a{from.x, from.y + 8.5f, from.z}, b{to.x, to.y + 8.5f, to.z};
  Vec hit;
  if (colsysWallSweep(reinterpret_cast<const Vec*>(&a), reinterpret_cast<const Vec*>(&b), radius, &hit)) return 0;
  KXvec d{to.x - from.x, 0.0f, to.z - from.z};
  const f32 dist = ground_length(d);
  if (dist == 0.0f || dist <= reach) return 1;
  KXvec end;
  // The character test ends just short of the target, so that whoever stands there does not block
  // the path to themselves. A distance of 20 with a reach of 4 gives a factor of 0.7995, an end
  // point 15.99 units along.
  vecScale(&end, &d, (dist - (reach + 0.01f)) / dist);
  KXvecAdd(&end, &end, &from);
  Vec out;
  // A member with no collision id cannot be tested against other characters, so the wall sweep
  // alone decides.
  if (e->shadowId < 0) return 1;
  return KXcolsys2HumanCollision(u32(e->shadowId), reinterpret_cast<const Vec*>(&from),
                                 reinterpret_cast<const Vec*>(&end), &out) == 6
             ? 0u
             : 1u;
}

}  // namespace

extern "C" {

// ---- The group

u32 heroMoveIsMember(u32 m) { return m <= 1 && (HeroMove.member[m].flags & 1) ? 1u : 0u; }

// Refuses anyone outside the group, so a joining member needs its flag first. A running look-at is
// stopped before the new mode starts, which makes asking for ON twice a restart.
u32 heroMoveSetNeckMode(u32 m, u32 mode) {
  if (m > 1 || mode > 1 || !heroMoveIsMember(m)) return 0;
  if (HeroMove.member[m].neckMode == HERO_MOVE_NECK_ON) std067_characterStopLookAt(0, kResId[m]);
  if (mode == HERO_MOVE_NECK_ON) std065_characterLookAtPlayer(0, kResId[m]);
  HeroMove.member[m].neckMode = HeroMoveNeckMode(mode);
  return 1;
}

u32 fn_8012F1FC(u32 m) {
  if (m > 1) return 0;
  if (heroMoveIsMember(m)) return 1;
  // The flag comes first because heroMoveSetNeckMode and recompute_spacing both test it. An
  // existing member returned above with nothing changed.
  HeroMove.member[m].flags |= 1;
  heroMoveSetNeckMode(m, HERO_MOVE_NECK_ON);
  recompute_spacing();
  peopleSetVisible(0, kResId[m], 1);
  return 1;
}

// The leader cannot be dismissed. Visibility is not touched here; heroMoveInit applies it from the
// flag at the next room start. Dismissing someone who is not a member still returns 1.
u32 heroMoveDismissMember(u32 m) {
  if (m > 1 || s32(m) == HeroMove.leader) return 0;
  HeroMove.member[m].flags &= u16(~1u);
  recompute_spacing();
  return 1;
}

// The new leader stops its look-at, since the target would be itself, and the trail is emptied
// because its points belong to the old leader.
u32 fn_8012F40C(u32 m) {
  if (m > 1 || !heroMoveIsMember(m)) return 0;
  HeroMove.leader = s32(m);
  if (HeroMove.member[m].neckMode == HERO_MOVE_NECK_ON) heroMoveSetNeckMode(m, HERO_MOVE_NECK_OFF);
  recompute_spacing();
  empty_trail();
  return 1;
}

void heroMoveSyncWithHero(void) {
  void* hero = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
  if (hero != nullptr && heroGetStatus(hero, 24, 0) != 0 && !std081_flagCheckTrue(2222)) {
    fn_8012F1FC(1);
  } else {
    heroMoveDismissMember(1);
  }
}

u32 std035_setPartnerFollowing(u32 follow) {
  void* hero = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
  // Only the low byte counts, so 0x100 is taken as 0. The choice is also written to the saved
  // hero's status 24, which heroMoveSyncWithHero reads to restore the follower.
  if (follow & 0xFFu) {
    if (hero != nullptr) heroSetStatus(hero, 24, 1);
    return fn_8012F1FC(1);
  }
  if (hero != nullptr) heroSetStatus(hero, 24, 0);
  return heroMoveDismissMember(1);
}

u32 heroMoveGetResID(u32* group, u32* id, u32 m) {
  if (m > 1) return 0;
  *group = 0;
  *id = kResId[m];
  return 1;
}

void heroMoveGetHeroPos(KXvec* out) { *out = member_pos(u32(HeroMove.leader)); }
void heroMoveGetHeroRot(KXvec* out) {
  PeopleEntry* e = member_entry(u32(HeroMove.leader));
  *out = e != nullptr ? *KXmodelGetRotationPtr(e->modelHandle) : KXvec{0.0f, 0.0f, 0.0f};
}

// Another model is returned only when flag 2222 is set, the next room is in the list and the saved
// kind has a pair; each failed test falls back to kHeroModel.
u32 heroMoveGetKenObjID(void) {
  if (!std081_flagCheckTrue(2222)) return kHeroModel;
  const u32 next = _floorChangeInfo.nextFloorId;
  bool listed = false;
  for (u32 room : lbl_802729C0) listed = listed || room == next;
  if (!listed) return kHeroModel;
  const u32 kind = savedataBattleGetSavedHeroKind();
  for (const auto& pair : lbl_80272A10) {
    if (pair[0] == kind) return pair[1];
  }
  // A saved kind the table does not name keeps the usual hero.
  return kHeroModel;
}

// Counted down by one per heroMoveMain call, whatever the frame step. Zero lifts the lock and a
// negative value is ignored.
void heroMoveSetLockFrame(s32 frames) {
  if (frames >= 0) HeroMove.lockFrame = frames;
}

// Takes the first free of 8 slots and returns its number, or -1 when they are full. Slot order is
// calling order, and the same function may be registered twice and then runs twice.
s32 heroMoveAddStepCallback(HeroMoveStepFunc function, u32 argument) {
  for (s32 i = 0; i < 8; ++i) {
    if (HeroMove.stepCallback[i].function != nullptr) continue;
    HeroMove.stepCallback[i].function = function;
    HeroMove.stepCallback[i].argument = argument;
    return i;
  }
  return -1;
}

void heroMoveSetEventList(u32 type, const HeroMoveEvent* entries, u32 count) {
  int row;
  switch (type) {
    case 3: row = 0; break;
    case 1: row = 1; break;
    case 2: row = 2; break;
    default: return;
  }
  // Copies the whole row whatever the count, so the caller must supply a full row even for one
  // event.
  memcpy(HeroMove.eventList[row], entries, sizeof(HeroMove.eventList[row]));
  HeroMove.eventValue[row] = s32(count);
}

u32 heroMoveCheckEvent(HeroMoveEvent out[4]) {
  static const bool log = talk_log_on();
  const u32 m = u32(HeroMove.leader);
  PeopleEntry* e = member_entry(m);
  if (e == nullptr) return 0;
  const KXvec p = *KXmodelGetPositionPtr(e->modelHandle);
  const f32 yaw = KXmodelGetRotationPtr(e->modelHandle)->y;
  const KXvec start{p.x, p.y + 5.0f, p.z};
  // Probes 10 units ahead at 5 units above the feet. Yaw 0 faces +z, so a leader at the origin is
  // checked from (0, 5, 0) to (0, 5, 10).
  const KXvec end{start.x + 10.0f * sinf(yaw), start.y, start.z + 10.0f * cosf(yaw)};
  const u32 n = KXcolsys2CheckGetEventID(reinterpret_cast<const Vec*>(&start), reinterpret_cast<const Vec*>(&end), out);
  if (log) {
    OSReport("[talk] check event %d: from %g,%g,%g yaw %g to %g,%g,%g\n", s32(n), double(p.x), double(p.y), double(p.z),
             double(yaw), double(end.x), double(end.y), double(end.z));
  }
  return n;
}

u32 heroMoveChkHinderClear(u32 m) {
  if (m > 1 || !heroMoveIsMember(m)) return 0;
  PeopleEntry* e = member_entry(m);
  PeopleEntry* l = member_entry(u32(HeroMove.leader));
  if (e == nullptr || l == nullptr) return 0;
  const u8* re = peopleInfoBiosGetPtr(e->scriptRef);
  const u8* rl = peopleInfoBiosGetPtr(l->scriptRef);
  if (re == nullptr || rl == nullptr) return 0;
  return path_clear(m, member_pos(m), member_pos(u32(HeroMove.leader)), fn_8018F5E4(re),
                    fn_8018F5E4(re) + fn_8018F5E4(rl));
}

u32 fn_8012B19C(u32 m, const KXvec* start, const KXvec* target, f32 extra) {
  if (m > 1 || !heroMoveIsMember(m)) return 0;
  PeopleEntry* e = member_entry(m);
  if (e == nullptr) return 0;
  const u8* r = peopleInfoBiosGetPtr(e->scriptRef);
  if (r == nullptr) return 0;
  // Half the size used by heroMoveChkHinderClear, so this check accepts narrower gaps. A null
  // start means the member's own position, but target must not be null.
  const f32 half = fn_8018F5E4(r) * 0.5f;
  return path_clear(m, start != nullptr ? *start : member_pos(m), *target, half, half + extra);
}

// ---- Event control

void heroMoveInitEvent(void) {
  for (u32 m = 0; m < 2; ++m) {
    if (!heroMoveIsMember(m)) continue;
    updateAnimation(m, 0.0f);
    // The flag on the leader makes heroMoveMain return early. Calls are not counted, so in a
    // nested pair the first heroMoveTermEvent already ends the control.
    peopleSetFlagsByIndex(0, kResId[m], PEOPLE_EVENT_CONTROL | PEOPLE_WALKING);
    peopleClearFlagsByIndex(0, kResId[m], PEOPLE_WALLS | PEOPLE_HUMANS);
    std151_characterFaceDirection(0, kResId[m], 0);
  }
}

void heroMoveTermEvent(void) {
  for (u32 m = 0; m < 2; ++m) {
    if (!heroMoveIsMember(m)) continue;
    std151_characterFaceDirection(0, kResId[m], 1);
    peopleSetFlagsByIndex(0, kResId[m], PEOPLE_WALLS | PEOPLE_GROUND | PEOPLE_HUMANS);
    peopleClearFlagsByIndex(0, kResId[m], PEOPLE_EVENT_CONTROL | PEOPLE_WALKING);
  }
}

// There is one slot: a second call before heroMoveMain takes the script replaces the first, and
// script 0 means nothing is waiting.
void heroMoveAddAutoEvent(u32 script, u32 a, u32 b, u32 c, u32 d) {
  HeroMove.autoEvent[0] = script;
  HeroMove.autoEvent[1] = a;
  HeroMove.autoEvent[2] = b;
  HeroMove.autoEvent[3] = c;
  HeroMove.autoEvent[4] = d;
}

// ---- Room start and the game start

u32 heroMoveInit(const KXvec* position, const KXvec* rotation) {
  // A nonzero answer keeps the characters already open: they are not opened, flagged or placed
  // again, while collision, animation, visibility and the counters are still set up below.
  const bool fresh = fn_800FF548() == 0;
  if (fresh) {
    peopleOpen(0, 100, heroMoveGetKenObjID());
    peopleOpen(0, 101, kPartnerModel);
  }
  for (u32 m = 0; m < 2; ++m) {
    if (PeopleEntry* e = member_entry(m)) KXmodelEnableAnimBlend(static_cast<KXmodel*>(e->modelHandle));
    peopleRegisterHumanCollision(0, kResId[m]);
  }
  if (fresh) {
    peopleWriteFlagsByID(0, 100, 0x40000F00u);
    peopleWriteFlagsByID(0, 101, 0x701u);
  }
  peopleSetTalkable(0, 101, 1);
  if (fresh) {
    peopleSetPositionByIndex(0, 100, position);
    peopleSetRotation(0, 100, rotation);
  }
  updateAnimation(0, 0.0f);
  updateAnimation(1, 0.0f);

  const u32 leader = u32(HeroMove.leader);
  if (fresh) {
    // The follower starts 9 units behind the leader's back: for a leader at the origin with yaw 0,
    // at z = -9. That lies in the 9 to 12 band in which partnerGetTarget asks for no move, so it
    // does not walk at once.
    f32 behind = 9.0f;
    const KXvec L = member_pos(leader);
    KXvec rot{0.0f, 0.0f, 0.0f};
    if (PeopleEntry* l = member_entry(leader)) rot = *KXmodelGetRotationPtr(l->modelHandle);
    for (u32 m = 0; m < 2; ++m) {
      if (!heroMoveIsMember(m) || m == leader) continue;
      KXvec p{L.x - behind * sinf(rot.y), L.y, L.z - behind * cosf(rot.y)};
      p.y = ground_under(p, L.y);
      peopleSetPositionByIndex(0, kResId[m], &p);
      peopleSetRotation(0, kResId[m], &rot);
      behind += 9.0f;
    }
  }
  for (u32 m = 0; m < 2; ++m) {
    HeroMoveMember& mm = HeroMove.member[m];
    peopleSetVisible(0, kResId[m], mm.flags & 1u);
    mm.footwork = FOOTWORK{};
    if (mm.flags & 1) {
      const HeroMoveNeckMode mode = mm.neckMode;
      // Set to OFF so that heroMoveSetNeckMode starts the look-at on this room's model without
      // first stopping an old one; the remembered mode is put back afterwards.
      mm.neckMode = HERO_MOVE_NECK_OFF;
      if (mode == HERO_MOVE_NECK_ON) heroMoveSetNeckMode(m, mode);
      mm.neckMode = mode;
    }
    mm.timer = 300;
  }
  HeroMove.stepAccum = 0.0f;
  empty_trail();
  HeroMove.eventValue[0] = HeroMove.eventValue[1] = HeroMove.eventValue[2] = 0;
  HeroMove.lockFrame = 0;
  return 0;
}

void fn_8013024C(void) {
  HeroMove.member[0].flags = 0;
  HeroMove.member[1].flags = 0;
  HeroMove.leader = 0;
  HeroMove.lockFrame = 0;
  fn_8012F1FC(0);
  // Joining has just switched on member 0's neck mode; making it leader switches it off again and
  // clears the trail.
  fn_8012F40C(0);
  memset(HeroMove.autoEvent, 0, sizeof(HeroMove.autoEvent));
  HeroMove.stepAccum = 0.0f;
  // The table is cleared before the two registrations. Otherwise each reset would add another
  // pair, and poison and friendship would count double.
  memset(HeroMove.stepCallback, 0, sizeof(HeroMove.stepCallback));
  HeroMove.poisonSteps = 0;
  heroMoveAddStepCallback(cbPoison, 0);
  HeroMove.friendSteps = 0;
  heroMoveAddStepCallback(cbTsureFriend, 0);
}

// ---- The frame

void heroReadWalkStick(s8* x, s8* y, s8* rx, s8* ry) {
  *x = KXinputGetLeftStickXData(1, 1);
  *y = KXinputGetLeftStickYData(1, 1);
  *rx = KXinputGetLeftStickXData(1, 0);
  *ry = KXinputGetLeftStickYData(1, 0);
  if (VaskHook_WalkStick != nullptr) VaskHook_WalkStick(x, y, rx, ry);
  // The buttons stand in only for a centred stick. They give the full deflection of 56 and also
  // fill the second pair, so heroReadStick accepts them as a turn.
  if (*x == 0 && *y == 0) {
    const u16 held = fn_800F7BC4(1);
    if (held & 0x8) *y = -56;
    if (held & 0x4) *y = 56;
    if (held & 0x1) *x = -56;
    if (held & 0x2) *x = 56;
    *rx = *x;
    *ry = *y;
  }
}

f32 heroReadStick(u32 m) {
  s8 x, y, rx, ry;
  heroReadWalkStick(&x, &y, &rx, &ry);
  if (x == 0 && y == 0) {
    peopleStopTurn(0, kResId[m]);
    return 0.0f;
  }
  // Limits each axis to 56, so dividing by 28 gives 0 to 2. A full diagonal would give about 2.83
  // and is cut to 2 below, so it is no faster than a straight push.
  const s32 cx = x < -56 ? -56 : x > 56 ? 56 : x;
  const s32 cy = y < -56 ? -56 : y > 56 ? 56 : y;
  const f32 fx = f32(abs(cx)) / 28.0f, fy = f32(abs(cy)) / 28.0f;
  f32 amount = sqrtf(fx * fx + fy * fy);
  if (amount > 2.0f) amount = 2.0f;
  // A deflection of at most 1 on both axes of this second pair starts no new turn, though the
  // speed is still set.
  if (rx < -1 || rx > 1 || ry < -1 || ry > 1) {
    // Maps the ratio of the axes to an angle within one quarter. A ratio of 5 or more gives
    // sinf(pi/2) and so a full pi/2, a ratio of 0 gives 0; the signs then choose the quarter. The
    // first case avoids dividing by zero.
    const f32 a = fy < 0.001f ? kPi / 2.0f : sinf(fminf(fx / fy, 5.0f) / 3.1830988f) * (kPi / 2.0f);
    f32 heading;
    if (cx >= 0) {
      heading = cy >= 0 ? a : kPi - a;
    } else {
      heading = cy < 0 ? kPi + a : kTwoPi - a;
    }
    peopleStartTurn(0, kResId[m], cameraGetRotY() + heading, amount);
  }
  peopleSetSpeedFromAmount(0, kResId[m], amount);
  if (PeopleEntry* e = member_entry(m)) soundSetListener(&KXmodelGetPositionPtr(e->modelHandle)->x);
  return amount;
}

f32 moveLeader(void) {
  const u32 m = u32(HeroMove.leader);
  // Held and changed together mean pressed this frame, so holding the button does not start talk
  // after talk.
  const u32 pressed = fn_800F7BC4(1) & KXinputButtonsChanged(1);
  if ((pressed & 0x0100u) && update_chat(m)) return 0.0f;
  PeopleEntry* e = member_entry(m);
  if (e == nullptr) return 0.0f;
  const KXvec before = *KXmodelGetPositionPtr(e->modelHandle);
  const f32 stick = heroReadStick(m);
  const KXvec after = *KXmodelGetPositionPtr(e->modelHandle);
  KXvec moved;
  KXvecSub(&moved, &after, &before);
  const u32 step = KXgetFrameStep();
  KXvec velocity{0.0f, 0.0f, 0.0f};
  if (step != 0) vecScale(&velocity, &moved, 1.0f / f32(step));
  f32 amount = peopleAmountFromMove(0, kResId[m], &velocity);
  // The amount comes from the ground really covered, so a leader stopped by a wall would seem
  // idle. A pushed stick still gives up to 0.2, and a centred one gives 0.
  if (amount < 0.2f) amount = fminf(stick, 0.2f);
  updateAnimation(m, amount);
  HeroMoveWork& h = HeroMove;
  bool store = h.historyCount == 0;
  if (!store) {
    // historyHead is the next slot to write, so the newest point lies one behind it; adding 19
    // steps back without going below zero, from head 0 to slot 19. Points are stored more than 12
    // units apart, and after 20 the oldest is overwritten.
    const HeroMoveVec& newest = h.history[(h.historyHead + 19u) % 20u];
    const KXvec d{after.x - newest.x, 0.0f, after.z - newest.z};
    store = ground_length(d) > 12.0f;
  }
  if (store) {
    h.history[h.historyHead] = HeroMoveVec{after.x, after.y, after.z};
    h.historyHead = (h.historyHead + 1u) % 20u;
    if (h.historyCount < 20) ++h.historyCount;
  }
  return vecMag(&moved);
}

void updateAnimation(u32 m, f32 amount) {
  PeopleEntry* e = member_entry(m);
  if (e == nullptr) return;
  void* model = e->modelHandle;
  const u8* r = peopleInfoBiosGetPtr(e->scriptRef);
  s32 anim[5] = {-1, -1, -1, -1, -1};
  u32 loop = 0;
  for (u32 k = 1; k <= 4; ++k) fn_8018F4C8(r, k, &anim[k], &loop);
  if (amount > 2.0f) amount = 2.0f;
  s32 first, second = -1;
  f32 factor = 0.0f, rate = 0.5f;
  if (amount < -0.4f) {
    first = anim[4];
    rate = 1.0f;
  } else if (amount < 0.0f) {
    first = anim[4], second = anim[1], factor = (amount + 0.4f) / 0.4f;
  } else if (amount < 0.4f) {
    first = anim[2], second = anim[1], factor = 1.0f - amount * 2.5f;
  } else if (amount < 1.0f) {
    first = anim[2];
  } else {
    first = anim[2], second = anim[3], factor = amount - 1.0f;
  }
  if (first < 0) return;
  s32 cur = -1, sec = -1;
  KXmodelGetAnimIndex(model, &cur, &sec);
  if (second >= 0) {
    // The blend restarts only when the pair changes; otherwise just the factor is updated and the
    // cycle runs on.
    if (cur != first || sec != second) {
      f32 frame = 0.0f;
      const bool wasSingle = sec == -1;
      const f32 shown = KXmodelGetAnimFrame(model);
      KXmodelSetAnimBlend(static_cast<KXmodel*>(model), u32(first), u32(second));
      if (wasSingle) {
        f32 c1 = 0.0f, c2 = 0.0f;
        KXmodelGetFrameCount(model, &c1, &c2);
        // Carries the place in the cycle over from a single clip: with counts of 40 and 20, frame
        // 10 becomes 5. The frame was read before the blend was set, the counts after it.
        frame = c1 != 0.0f ? shown * (c2 / c1) : 0.0f;
      }
      KXmodelSetAnimFrame(model, frame);
      KXmodelSetAnimType(model, 1);
      KXmodelStartAnimation(model);
    }
    KXmodelSetBlendFactor(static_cast<KXmodel*>(model), factor);
  } else if (sec != -1) {
    f32 c1 = 0.0f, c2 = 0.0f;
    KXmodelGetFrameCount(model, &c1, &c2);
    // The reverse scaling on leaving a blend; the counts must be read before KXmodelSetAnimIndex
    // drops the second clip.
    const f32 frame = c2 != 0.0f ? KXmodelGetAnimFrame(model) * (c1 / c2) : 0.0f;
    KXmodelSetAnimIndex(model, first);
    KXmodelSetAnimFrame(model, frame);
    KXmodelSetAnimType(model, 1);
    KXmodelStartAnimation(model);
  } else if (cur != first) {
    KXmodelSetAnimIndex(model, first);
    KXmodelSetAnimFrame(model, 0.0f);
    KXmodelSetAnimType(model, 1);
    KXmodelStartAnimation(model);
  }
  KXmodelSetAnimRate(model, rate);
}

// Works on the ground plane with the endless line through both points, so a caller that wants the
// segment must check the position itself. Returns -1 for points too close together, 0 for no
// meeting, otherwise 1 or 2; result is written only for 1 and 2, and of two points the one nearer
// to reference is taken.
s32 circleLineIntersect(const KXvec* start, const KXvec* end, const KXvec* centre, const KXvec* reference,
                        KXvec* result, f32 radius) {
  const f32 dx = end->x - start->x, dz = end->z - start->z;
  const f32 len2 = dx * dx + dz * dz;
  if (len2 < 1e-7f) return -1;
  // The foot of the perpendicular from the centre, and the half chord around it.
  const f32 t = ((centre->x - start->x) * dx + (centre->z - start->z) * dz) / len2;
  const f32 fx = start->x + dx * t, fz = start->z + dz * t;
  const f32 ox = centre->x - fx, oz = centre->z - fz;
  const f32 disc = radius * radius - (ox * ox + oz * oz);
  if (disc < -1e-7f) return 0;
  if (disc <= 1e-7f) {
    *result = KXvec{fx, 0.0f, fz};
    return 1;
  }
  // The half chord as a fraction of the segment. For a line from z 0 to z 10 at x 0, with centre
  // (3, 5) and radius 5, disc is 16 and h is 0.4, which gives z 9 and z 1.
  const f32 h = sqrtf(disc / len2);
  const KXvec a{fx + dx * h, 0.0f, fz + dz * h}, b{fx - dx * h, 0.0f, fz - dz * h};
  const f32 da = (a.x - reference->x) * (a.x - reference->x) + (a.z - reference->z) * (a.z - reference->z);
  const f32 db = (b.x - reference->x) * (b.x - reference->x) + (b.z - reference->z) * (b.z - reference->z);
  *result = da <= db ? a : b;
  return 2;
}

// Picks this frame's move and facing. The follower heads for the newest trail point while that is
// nearer than the leader, and otherwise deals with the leader directly; no move is longer than the
// frame step.
void partnerGetTarget(u32 m, KXvec* move, KXvec* facing) {
  const HeroMoveWork& h = HeroMove;
  const f32 s = h.member[m].spacing;
  const f32 f = f32(KXgetFrameStep());
  const KXvec L = member_pos(u32(h.leader));
  const KXvec P = member_pos(m);
  const KXvec D{L.x - P.x, 0.0f, L.z - P.z};
  const f32 dL = ground_length(D);
  bool direct = h.historyCount == 0 || dL <= s + 0.01f;
  KXvec N{};
  if (!direct) {
    const HeroMoveVec& n = h.history[(h.historyHead + 19u) % 20u];
    N = KXvec{n.x, n.y, n.z};
    const KXvec toN{N.x - P.x, 0.0f, N.z - P.z};
    direct = ground_length(toN) >= dL;
  }
  if (!direct) {
    KXvec S{N.x - P.x, 0.0f, N.z - P.z};
    const f32 v = ground_length(S);
    if (v > f) vecScale(&S, &S, f / v);
    const KXvec end{P.x + S.x, P.y, P.z + S.z};
    // A step of no length meets the circle nowhere and writes no point: the point taken is
    // the member's own, so it stays where it stands.
    KXvec R = P;
    const s32 hit = circleLineIntersect(&P, &end, &L, &P, &R, s);
    if (hit == -1) {
      S = KXvec{R.x - P.x, 0.0f, R.z - P.z};
    } else if (hit > 0) {
      // Cuts the step where it enters the spacing circle around the leader. With spacing 12, a
      // leader 13 units straight ahead and a step of 2, the circle is met at 1, so t is 0.5 and
      // the move is 1. A meeting outside 0 to 1 leaves the step whole.
      const f32 len2 = S.x * S.x + S.z * S.z;
      const f32 t = ((R.x - P.x) * S.x + (R.z - P.z) * S.z) / len2;
      if (t >= 0.0f && t <= 1.0f) S = KXvec{R.x - P.x, 0.0f, R.z - P.z};
    }
    *move = S;
    *facing = S;
    return;
  }
  if (dL > s + 0.01f) {
    vecScale(move, &D, fminf(f, dL - s) / dL);
  } else if (dL < 9.0f && dL > 0.0f) {
    // Too close, so the minus sign moves the follower away while it keeps facing the leader. A
    // distance of exactly 0 has no direction and gives no move.
    vecScale(move, &D, -fminf(f, 9.0f - dL) / 9.0f);
  } else {
    *move = KXvec{0.0f, 0.0f, 0.0f};
  }
  *facing = D;
}

void partnerMove(u32 m) {
  HeroMoveWork& h = HeroMove;
  const KXvec L = member_pos(u32(h.leader));
  KXvec M, F;
  partnerGetTarget(m, &M, &F);
  partner_apply_move(m, M, F);
  const KXvec P = member_pos(m);
  const KXvec d{L.x - P.x, 0.0f, L.z - P.z};
  HeroMoveMember& mm = h.member[m];
  if (ground_length(d) < 100.0f) {
    mm.timer = 300;
    return;
  }
  // Counts frame steps while the follower is 100 units or more away; coming nearer sets it back to
  // 300. At 0 or below the follower may be moved to a trail point, but not while its own place is
  // in view.
  mm.timer -= s32(KXgetFrameStep());
  if (mm.timer > 0) return;
  PeopleEntry* e = member_entry(m);
  if (e == nullptr || fn_800E3C64(e->modelHandle)) return;
  const u32 n = h.historyCount < 20 ? h.historyCount : 20;
  // Tries trail points from newest to oldest by putting the model there for the view test and
  // straight back to P. If each one is in view the timer stays run out, and the search repeats
  // next frame.
  for (u32 k = 0; k < n; ++k) {
    const HeroMoveVec& t = h.history[(h.historyHead + 19u - k) % 20u];
    const KXvec at{t.x, t.y, t.z};
    KXmodelSetPosition(e->modelHandle, &at);
    const bool inView = fn_800E3C64(e->modelHandle) != 0;
    KXmodelSetPosition(e->modelHandle, &P);
    if (inView) continue;
    // Takes the point one older than the first hidden one, to stay clear of the edge of the view;
    // the oldest point has no older neighbour and is used itself.
    const u32 use = k + 1 < n ? k + 1 : k;
    const HeroMoveVec& u = h.history[(h.historyHead + 19u - use) % 20u];
    const KXvec place{u.x, u.y, u.z};
    peopleSetPositionByIndex(0, kResId[m], &place);
    mm.timer = 300;
    return;
  }
}

u32 heroMoveMain(void) {
  HeroMoveWork& h = HeroMove;
  if (dbgMenuIsOpen() || menuIsCheck(202) || KXscene_GetMode() == 6) return 0;
  if (h.lockFrame > 0) {
    --h.lockFrame;
    return 0;
  }
  if (peopleTestFlagsByID(0, kResId[h.leader], PEOPLE_EVENT_CONTROL)) return 0;
  if (h.autoEvent[0] != 0) {
    const u32 script = h.autoEvent[0];
    // Cleared before the script runs, so a script that queues another auto event does not have it
    // wiped here.
    h.autoEvent[0] = 0;
    event_script_hook(1);
    cmsRunSync(script, 4, h.autoEvent[1], h.autoEvent[2], h.autoEvent[3], h.autoEvent[4]);
    event_script_hook(0);
    return 0;
  }
  event_script_hook(1);
  static const struct {
    int row;
    u32 kind;
  } kOrder[3] = {{0, 3}, {2, 2}, {1, 1}};
  // Rows go out as kinds 3, 2, 1, the same pairing heroMoveSetEventList uses. The limit of 4 keeps
  // a larger count inside the row.
  for (const auto& o : kOrder) {
    for (s32 i = 0; i < h.eventValue[o.row] && i < 4; ++i) heroDispatchEvent(o.kind, h.eventList[o.row][i].id);
  }
  event_script_hook(0);
  // Each filled row is dispatched for one frame only and must be filled again. If an event queued
  // an auto event, the walking is skipped so that the script runs on the next frame.
  h.eventValue[0] = h.eventValue[1] = h.eventValue[2] = 0;
  if (h.autoEvent[0] != 0) return 0;
  const u32 pressed = fn_800F7BC4(1) & KXinputButtonsChanged(1);
  if (pressed & 0x1C00u) {
    heroMoveRunEvent(0);
    return 0;
  }
  // The follower goes first and so chases the place the leader reached on the previous frame.
  for (u32 m = 0; m < 2; ++m) {
    if (heroMoveIsMember(m) && s32(m) != h.leader) partnerMove(m);
  }
  const f32 moved = moveLeader();
  if (member_entry(u32(h.leader)) != nullptr) get_step(u32(h.leader));
  if (std081_flagCheckTrue(2222)) return 0;
  h.stepAccum += moved;
  // A loop, so a long move loses no steps: a sum of 15 runs the callbacks twice and leaves 1.
  while (h.stepAccum >= 7.0f) {
    for (const HeroMoveStepCallback& cb : h.stepCallback) {
      if (cb.function != nullptr) cb.function(cb.argument);
    }
    h.stepAccum -= 7.0f;
  }
  return 0;
}

// ---- Step callbacks

void cbPoison(u32) {
  // Acts on every fourth call, that is every 28 units walked.
  HeroMove.poisonSteps = (HeroMove.poisonSteps + 1) % 4;
  if (HeroMove.poisonSteps != 0) return;
  void* hero = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
  if (hero == nullptr) return;
  bool fainted[6] = {};
  bool anyFainted = false, anyStanding = false, anyTaken = false;
  for (u32 slot = 0; slot < 6; ++slot) {
    Vexlorn* v = heroBiosGetVexlornPtr(hero, slot);
    if (v == nullptr || !vexlornCheckValid(v)) continue;
    u32 hp = vexlornGetStatus(v, 0, 131, 0);
    // Members already at 0 are skipped, so they are neither announced again nor counted as
    // standing, and the unsigned value cannot drop below 0.
    if (hp == 0) continue;
    if (vexlornIsJoutaiDataId(v, 3) || vexlornIsJoutaiDataId(v, 4)) {
      vexlornSetStatus(v, 0, 131, 0, --hp);
      anyTaken = true;
      if (hp == 0) fainted[slot] = anyFainted = true;
    }
    anyStanding = anyStanding || hp > 0;
  }
  if (anyTaken) fadeEffectDokuStart();
  if (!anyFainted) return;
  heroMoveInitEvent();
  for (u32 slot = 0; slot < 6; ++slot) {
    if (!fainted[slot]) continue;
    Vexlorn* v = heroBiosGetVexlornPtr(hero, slot);
    msgctrlSetValue(50, vexlornGetStatus(v, 0, 119, 0));
    winMsgOpenField(17486, 1, 0);
    winMsgCloseField(1);
    vexlornGetFriendFormVexlornFriendFilterId(
        v, itemDataBiosGetItemSoubiDataId(itemDataBiosGetPtr(vexlornBiosGetItemDataId(v))), 7);
  }
  // Reached only when someone fainted on this very step and nobody is left standing. Half the
  // money is taken, rounded down: 1001 loses 500.
  if (!anyStanding) {
    winMsgOpenField(17487, 1, 0);
    winMsgCloseField(1);
    heroDecVexldoru(hero, heroBiosGetVexldoru(hero) / 2);
    fn_801D0AFC(0);
    for (u32 slot = 0; slot < 6; ++slot) {
      Vexlorn* v = heroBiosGetVexlornPtr(hero, slot);
      if (v != nullptr && vexlornCheckValid(v) && vexlornIsJoutaiDataId(v, 62)) vexlornInitPersistentJoutai(v, 62);
    }
    floorReturnToSavedRoom();
  }
  heroMoveTermEvent();
}

// Acts once in 256 calls, which is 1792 units of walking, and covers each valid party member,
// fainted ones included.
void cbTsureFriend(u32) {
  HeroMove.friendSteps = (HeroMove.friendSteps + 1) % 256;
  if (HeroMove.friendSteps != 0) return;
  void* hero = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
  if (hero == nullptr) return;
  for (u32 slot = 0; slot < 6; ++slot) {
    Vexlorn* v = heroBiosGetVexlornPtr(hero, slot);
    if (v == nullptr || !vexlornCheckValid(v)) continue;
    vexlornGetFriendFormVexlornFriendFilterId(
        v, itemDataBiosGetItemSoubiDataId(itemDataBiosGetPtr(vexlornBiosGetItemDataId(v))), 5);
  }
}

}  // extern "C"

// Filled from the disc at their console addresses, in the byte order the code reads them.
VASK_DATA_SWAPPED(lbl_80272A38, 0x80272A38, 32, 4);

// The readers of the character models and the hero events, learned from the calls of
// known functions: the follower's path check asks for the models second (its member
// lookup is inlined), the hero's step (a native) dispatches its events at its sixth call,
// after its checks and the auto event's script.
VASK_DATA_CALLED(peopleInfoBiosGetPtr, fn_8012B19C, 2);
// The hero's move reset registers the poison and the friendship step callbacks, in that
// order; the friendship one changes each party member's friendship at its seventh call,
// after the hero, the member, its check and its held item's record and hold effect.
VASK_DATA_FORMED(cbTsureFriend, fn_8013024C, 2);
VASK_DATA_CALLED(vexlornGetFriendFormVexlornFriendFilterId, cbTsureFriend, 7);
VASK_DATA_CALLED(heroDispatchEvent, heroMoveMain, 6);
