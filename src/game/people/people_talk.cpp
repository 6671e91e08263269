// Room characters talking and looking: the search for the character in front of the hero,
// the head that follows a target within its model's limits, the sight test; and a
// character carried by another model's joint, and handed to events and back.
#include <math.h>
#include <stdlib.h>

#include "field/colsys.h"
#include "field/field.h"
#include "field/field_events.h"
#include "field/floor.h"
#include "field/hero_move.h"
#include "people/people.h"
#include "kx/kx_gfx.h"
#include "kx/kx_log.h"
#include "kx/kx_model.h"
#include "kx/kx_res.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_thread.h"
#include "menu/menu.h"
#include "menu/win_msg.h"
#include "pelorin/os_stubs.h"
#include "records/flags.h"
#include "vask/bridge/hooks.h"

namespace {

constexpr f32 kTwoPi = 6.2831855f;
constexpr f32 kPi = 3.1415927f;
constexpr f32 kDegToRad = 0.017453292f;
constexpr double kTwoPiD = 6.283185307179586;
constexpr double kPiD = 3.141592653589793;

// (a + 2π) modulo 2π, then into [−π, π].
f32 signed_angle(f32 a) {
  // Adding 2π first makes inputs down to −2π non-negative. fmod keeps the sign of its dividend, so
  // lower inputs can still come out negative, which the second correction catches. For a = 4.0 the
  // sum 10.283 leaves 4.0, and that becomes −2.283.
  double v = fmod(double(a) + kTwoPiD, kTwoPiD);
  if (v > kPiD) v -= kTwoPiD;
  if (v < -kPiD) v += kTwoPiD;
  return f32(v);
}

bool npc_log_on() {
  // Read once, on the first call, so changing the variable later has no effect. An empty value
  // still turns the log on.
  static const bool on = getenv("VASK_NPC_LOG") != nullptr;
  return on;
}

KXvec* position(const PeopleEntry* e) { return KXmodelGetPositionPtr(e->modelHandle); }

f32 ground_distance(const KXvec& a, const KXvec& b) {
  KXvec d;
  KXvecSub(&d, &a, &b);
  return vecMag(&d);
}

// The world position of joint `part`, or the model's position when it has none.
KXvec joint_position(void* model, s32 part) {
  // Starting from the model's position gives a usable answer when the part number is negative or
  // the part lookup fails.
  KXvec out = *KXmodelGetPositionPtr(model);
  if (part < 0) return out;
  if (void* p = KXmodelGetPart(model, part)) {
    KXpartGetTransform(p, &out, nullptr, nullptr);
    KXpartFree(p);
  }
  return out;
}

// Registers the head rotation with the head joint; true when the look can act.
bool register_head(PeopleEntry* e) {
  if (e->modelHandle == nullptr) return false;
  const u8* r = peopleInfoBiosGetPtr(e->scriptRef);
  if (r == nullptr || charModelGetHeadPart(r) < 0) return false;
  if (void* p = KXmodelGetPart(e->modelHandle, charModelGetHeadPart(r))) {
    KXpartRegisterRotation(static_cast<KXpart*>(p), e->headRotation, 3);
    KXpartFree(p);
  }
  return true;
}

f32 toward(f32 value, f32 target, f32 limit) {
  if (value < target) return value + limit < target ? value + limit : target;
  return value - limit > target ? value - limit : target;
}

}  // namespace

extern "C" {

// ---- The talk target

u32 peopleIsBetween(const KXvec* a, const KXvec* b, const KXvec* point, f32 width) {
  // The test area is a rectangle centred midway between a and b, running along the line joining
  // them. width counts to each side, the edges are inside, and the height of the point is not
  // used. With a = (0,0,0), b = (0,0,10) and width 4, the point (3,0,8) is 3 across and 3 along
  // from the middle, within 4 and 5, so the result is 1.
  KXvec m{(a->x + b->x) / 2.0f, (a->y + b->y) / 2.0f, (a->z + b->z) / 2.0f};
  const f32 theta = signed_angle(atan2f(b->x - a->x, b->z - a->z));
  const f32 ox = point->x - m.x, oz = point->z - m.z;
  const f32 c = cosf(-theta), s = sinf(-theta);
  // A turn about the vertical axis by −θ (yaw convention: (0, 0, 1) turns to (sin, 0, cos)).
  const f32 x = ox * c + oz * s;
  const f32 z = -ox * s + oz * c;
  const f32 half = ground_distance(*b, m);
  return width >= fabsf(x) && half >= fabsf(z) ? 1u : 0u;
}

// Each active entry passes through a series of rejections, and the survivor with the lowest score
// wins. The result is null when the talker has no model or nobody passes.
PeopleEntry* peopleFindTalkTarget(u32 group, u32 index, f32 range, f32 fov) {
  PeopleEntry* talker = peopleFind(group, index);
  if (talker == nullptr || talker->modelHandle == nullptr) return nullptr;
  const KXvec S = *position(talker);
  const u8* tr = peopleInfoBiosGetPtr(talker->scriptRef);
  const f32 rs = tr != nullptr ? fn_8018F5E4(tr) : 4.0f;
  bool havePartner = false;
  KXvec P{0.0f, 0.0f, 0.0f};
  if (heroMoveIsMember(1)) {
    u32 pg = 0, pi = 0;
    heroMoveGetResID(&pg, &pi, 1);
    if (PeopleEntry* partner = peopleFind(pg, pi); partner != nullptr && partner->modelHandle != nullptr) {
      P = *position(partner);
      havePartner = true;
    }
  }
  PeopleEntry* best = nullptr;
  // This is also a ceiling: a candidate scoring 10000 or more is never chosen.
  f32 bestScore = 10000.0f, bestAngle = 0.0f;
  for (s32 i = 0; i < peopleGetMaxCount(); ++i) {
    PeopleEntry* c = peopleGetEntry(i);
    if (!c->active || c == talker || !c->animId || (c->flags & PEOPLE_NO_TALK) || c->modelHandle == nullptr) continue;
    const u8* info = floorCharacterGetInfo(c->groupId, c->index);
    if (info != nullptr && floorCharacterBiosGetTalkStartType(info) == 3) continue;
    const u8* r = peopleInfoBiosGetPtr(c->scriptRef);
    if (r == nullptr) continue;
    KXvec H = joint_position(c->modelHandle, charModelGetHeadPart(r));
    // The head joint supplies only x and z. Taking the model's own height keeps the head's
    // elevation out of the distance and of the wall sweep.
    H.y = position(c)->y;
    const f32 dist = ground_distance(H, S);
    const f32 rc = fn_8018F5E4(r);
    // range is in tens of world units, and the sizes of both characters are added. Range 1 with
    // two sizes of 4 reaches 18.
    const f32 limit = rc + (range * 10.0f + rs);
    // Facing is taken from targetYaw here, while peopleCanSee uses the model's current rotation.
    const f32 angle = signed_angle(atan2f(H.x - S.x, H.z - S.z) - talker->targetYaw);
    if (npc_log_on() && dist < 30.0f) {
      OSReport("[talk] %u/%u: dist %.2f (max %.2f), angle %.3f (max %.3f), head (%.2f %.2f %.2f)\n",
               unsigned(c->groupId), unsigned(c->index), double(dist), double(limit), double(angle),
               double(fov * kDegToRad), double(H.x), double(H.y), double(H.z));
    }
    if (dist > limit) continue;
    // fov is the allowance to each side, so 60 accepts ±60 degrees. peopleCanSee halves its fov,
    // so the same number there means ±30.
    if (fabsf(angle) > fov * kDegToRad) continue;
    if (info == nullptr) {
      const u8* box = floorEventGetTresureList(c->index);
      if (box != nullptr && (box[0] >> 5) == 1) {
        // This is the reverse bearing, from the candidate to the talker and relative to the
        // candidate's facing. Such an entry can be picked only from within 60 degrees of its
        // front.
        const f32 a2 = signed_angle(atan2f(S.x - H.x, S.z - H.z) - KXmodelGetRotationPtr(c->modelHandle)->y);
        if (fabsf(a2) > 1.0471975803375244f) continue;
      }
    } else if (floorCharacterBiosGetTalkWallThrough(info) == 0) {
      // Only entries with floor information whose wall-through value is zero need a clear path.
      // The sweep uses the talker's size.
      Vec hit;
      if (colsysWallSweep(reinterpret_cast<const Vec*>(&S), reinterpret_cast<const Vec*>(&H), rs, &hit)) continue;
    }
    if (havePartner && peopleIsBetween(&S, &H, &P, rc)) continue;
    // This is the area of the circular sector spanned by distance and angle, so being near and
    // being straight ahead both lower it. Distance 10 at 0.2 rad scores 10, while distance 5 at
    // 0.6 rad scores 7.5 and wins. Dead ahead scores 0 at any distance.
    const f32 score = dist * dist * fabsf(angle) * 0.5f;
    KXlogWritef("talk ->  people(%d,%d)  len =%.2f  ang =%.2f  area =%.2f\n", s32(c->groupId), s32(c->index),
                double(dist), double(angle), double(score));
    // On equal non-zero scores the wider angle means the nearer character, so it is preferred, and
    // then the positive side. Two candidates dead ahead tie completely and the earlier entry
    // stays.
    const bool better =
        score < bestScore ||
        (score == bestScore && (fabsf(angle) > fabsf(bestAngle) || (fabsf(angle) == fabsf(bestAngle) && angle > 0.0f)));
    // The second test is needed because a score of exactly 10000 would tie with the starting value
    // and pass as better.
    if (better && score < 10000.0f) {
      best = c;
      bestScore = score;
      bestAngle = angle;
    }
  }
  return best;
}

// Switches whether the head look ignores its distance limit and clamps at its yaw limits; the talk
// search does not read this flag. The previous state is returned so that a caller can put it back,
// and 0 also stands for a missing character.
u32 peopleSetTalkable(u32 group, u32 index, u32 enable) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr) return 0;
  const u32 before = (e->flags & PEOPLE_LOOK_UNLIMITED) != 0 ? 1u : 0u;
  if (enable) {
    e->flags |= PEOPLE_LOOK_UNLIMITED;
  } else {
    e->flags &= ~PEOPLE_LOOK_UNLIMITED;
  }
  return before;
}

// Runs the optional turn and look to their end before opening the window, yielding the thread
// meanwhile. Other threads may remove the character during a yield, so the entry is looked up
// again after each one. A character missing at the start still gets a window, but one that
// vanishes during a wait does not.
void std054_characterTalk(u32 group, u32 index, u32 messageId) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr) {
    winMsgOpenFieldWithSE(messageId, 1, 0, 0);
    return;
  }
  if (e->flags & PEOPLE_TALK_TURN) {
    // talkSaved keeps a repeated call, made before std055_characterEndSpeech, from overwriting the
    // original yaw with the one facing the hero.
    if (!e->talkSaved) {
      e->savedYaw = e->targetYaw;
      e->talkSaved = 1;
    }
    if (void* hero = KXresGetResource(0, 100); hero != nullptr && e->modelHandle != nullptr) {
      const KXvec H = *KXmodelGetPositionPtr(hero);
      peopleTurnToPoint(group, index, H.x, H.y, H.z, 1.0f);
      while ((e = peopleFind(group, index)) != nullptr && e->turning) _threadSwitch();
      if (e == nullptr) return;
    }
  }
  if (e->flags & PEOPLE_TALK_LOOK) {
    if (!e->talkSaved) {
      // nextLink holds the previous look target until the speech ends.
      e->nextLink = e->threadHandle;
      e->talkSaved = 1;
    }
    std065_characterLookAtPlayer(group, index);
    e->isTalkable = (e->flags & PEOPLE_LOOK_UNLIMITED) != 0 ? 1 : 0;
    e->flags |= PEOPLE_LOOK_UNLIMITED;
    // Waits for pitch and yaw only, which peopleHeadLookUpdate moves towards their targets.
    while ((e = peopleFind(group, index)) != nullptr &&
           (e->headRotation[0] != e->headTarget[0] || e->headRotation[1] != e->headTarget[1])) {
      _threadSwitch();
    }
    if (e == nullptr) return;
  }
  const u32 sound = characterModelGetTalkSE(peopleInfoBiosGetPtr(e->scriptRef));
  u32 nameId = 0xFFFFFFFFu, realName = 0;
  if (const u8* info = floorCharacterGetInfo(group, index)) {
    nameId = floorCharacterBiosGetNameID(info);
    const s32 name = charNameBiosSearchIndex(nameId);
    const u32 hear = charNameBiosGetHearFlag(name);
    realName = charNameBiosGetNameID(name);
    // Value 89 receives 4003 in place of the name while the character's hear flag is non-zero and
    // not yet set. A hear flag of 0 shows the name at once. The hook below gets realName in either
    // case.
    msgctrlSetValue(89, hear != 0 && !std081_flagCheckTrue(hear) ? 4003u : realName);
  } else {
    msgctrlSetValue(89, 4003);
  }
  if (VaskHook_CharacterTalk != nullptr) VaskHook_CharacterTalk(group, index, messageId, nameId, realName);
  winMsgOpenFieldWithSE(messageId, 1, 0, sound);
}

// Closes the window, undoes what std054_characterTalk saved, then yields until the field window
// reports −1. A turn back is only started here, not waited for.
void std055_characterEndSpeech(u32 group, u32 index) {
  winMsgClose(0);
  PeopleEntry* e = peopleFind(group, index);
  if (e != nullptr && e->talkSaved == 1) {
    e->talkSaved = 0;
    if (e->flags & PEOPLE_TALK_TURN) {
      if (e->flags & PEOPLE_TALK_TURN_BACK) peopleStartTurn(group, index, e->savedYaw, 1.0f);
    } else if (e->flags & PEOPLE_TALK_LOOK) {
      e->threadHandle = e->nextLink;
      if (e->isTalkable) {
        e->flags |= PEOPLE_LOOK_UNLIMITED;
      } else {
        e->flags &= ~PEOPLE_LOOK_UNLIMITED;
      }
    }
  }
  while (winMsgCheckField() != -1) _threadSwitch();
}

// ---- Looking

u32 std181_characterTurnHeadTowardsCharacter(u32 group, u32 index, u32 tg, u32 ti) {
  PeopleEntry* e = peopleFind(group, index);
  PeopleEntry* t = peopleFind(tg, ti);
  if (e == nullptr || t == nullptr) return 0;
  // The entry keeps a pointer to the target's position, not a copy, so the head follows a moving
  // target. It must not outlive that model.
  if (t->modelHandle != nullptr && register_head(e)) e->threadHandle = position(t);
  e->moveType = 1;
  e->walkPathId = tg;
  e->walkPathParam = ti;
  return 1;
}
u32 std065_characterLookAtPlayer(u32 group, u32 index) {
  return std181_characterTurnHeadTowardsCharacter(group, index, 0, 100);
}
u32 std066_characterLookAtPosition(u32 group, u32 index, s32 x, s32 y, s32 z) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr) return 0;
  // The point is stored in the entry because threadHandle goes on pointing at it after this call.
  // The cast below needs the three floats to lie next to each other in x, y, z order.
  e->targetX = f32(x), e->targetY = f32(y), e->targetZ = f32(z);
  if (register_head(e)) e->threadHandle = reinterpret_cast<KXvec*>(&e->targetX);
  e->moveType = 2;
  return 1;
}
u32 std067_characterStopLookAt(u32 group, u32 index) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr || e->modelHandle == nullptr) return 0;
  const u8* r = peopleInfoBiosGetPtr(e->scriptRef);
  if (r == nullptr || charModelGetHeadPart(r) < 0) return 0;
  if (void* p = KXmodelGetPart(e->modelHandle, charModelGetHeadPart(r))) {
    fn_800EE288(static_cast<KXpart*>(p));
    KXpartFree(p);
  }
  // headRotation is left alone, so with no target and a zero headTarget, peopleHeadLookUpdate
  // eases it back step by step.
  e->threadHandle = nullptr;
  e->headTarget[0] = e->headTarget[1] = e->headTarget[2] = 0.0f;
  e->moveType = 0;
  return 1;
}
// With wait zero this is a poll that returns 1 while the head is still moving. Otherwise it yields
// until the head has settled or the character is gone, and both give 0.
u32 std155_characterWaitForLookAt(u32 group, u32 index, u32 wait) {
  for (;;) {
    PeopleEntry* e = peopleFind(group, index);
    if (e == nullptr) return 0;
    if (e->headRotation[0] == e->headTarget[0] && e->headRotation[1] == e->headTarget[1]) return 0;
    if (!wait) return 1;
    _threadSwitch();
  }
}

// Works out the wanted head angles from the current target, if there is one, then moves the real
// angles a limited step towards them. The step also runs without a target, which is how the head
// returns to rest.
void peopleHeadLookUpdate(PeopleEntry* e, f32 distanceLimit) {
  if (e->modelHandle == nullptr) return;
  if (e->threadHandle != nullptr) {
    const u8* r = peopleInfoBiosGetPtr(e->scriptRef);
    const s32 head = charModelGetHeadPart(r);
    if (head < 0) return;
    const KXvec Hp = joint_position(e->modelHandle, head);
    const KXvec target = *e->threadHandle;
    const f32 yawMin = charModelGetHeadYawMin(r), yawMax = charModelGetHeadYawMax(r);
    const f32 pitchMin = charModelGetHeadPitchMin(r), pitchMax = charModelGetHeadPitchMax(r);
    const bool unlimited = (e->flags & PEOPLE_LOOK_UNLIMITED) != 0;
    // A negative distanceLimit means no limit. Beyond the limit the head is sent back to straight
    // ahead.
    if (unlimited || distanceLimit < 0.0f || distanceLimit >= ground_distance(target, Hp)) {
      KXvec d;
      KXvecSub(&d, &target, &Hp);
      // Yaw is relative to the body, as are the model's limits.
      f32 yaw = signed_angle(atan2f(d.x, d.z) - KXmodelGetRotationPtr(e->modelHandle)->y);
      bool look = true;
      if (yaw < yawMin || yaw > yawMax) {
        // Outside the yaw limits, an unlimited look holds at the nearer limit, while an ordinary
        // one gives up and faces forward. With limits of ±1.0 and a yaw of 1.4, the first aims at
        // 1.0 and the second at 0.
        if (unlimited) {
          yaw = yaw < yawMin ? yawMin : yawMax;
        } else {
          e->headTarget[0] = e->headTarget[1] = 0.0f;
          look = false;
        }
      }
      if (look) {
        e->headTarget[1] = yaw;
        // Aims 13 units above the target's position.
        d.y += 13.0f;
        // Level gives 0 and upward is negative. With d = (0, 10, 10) after the lift, π/4 − π/2
        // gives about −0.785.
        f32 pitch = atan2f(fabsf(d.x) + fabsf(d.z), d.y) - kPi / 2.0f;
        if (pitch < pitchMin) pitch = pitchMin;
        if (pitch > pitchMax) pitch = pitchMax;
        e->headTarget[0] = pitch;
      }
    } else {
      e->headTarget[0] = e->headTarget[1] = 0.0f;
    }
  }
  // The turn speed is 0.04 rad per unit of frame step, so at a step of 1 a change of 0.8 rad takes
  // about 20 updates.
  const f32 t = f32(KXgetFrameStep()) * 0.04f;
  e->headRotation[0] = toward(e->headRotation[0], e->headTarget[0], t);
  e->headRotation[1] = toward(e->headRotation[1], e->headTarget[1], t);
}
void fn_801812C4(PeopleEntry* e) { peopleHeadLookUpdate(e, 75.0f); }

// ---- Sight

u32 peopleCanSee(u32 group, u32 index, f32 range, u32 tg, u32 ti, f32 fov) {
  PeopleEntry* v = peopleFind(group, index);
  PeopleEntry* t = peopleFind(tg, ti);
  if (v == nullptr || t == nullptr || v->modelHandle == nullptr || t->modelHandle == nullptr) return 0;
  const KXvec T = *position(t), V = *position(v);
  // Unlike the reach in peopleFindTalkTarget, no character sizes are added.
  const f32 reach = range * 10.0f;
  const f32 dist = ground_distance(V, T);
  const f32 yaw = KXmodelGetRotationPtr(v->modelHandle)->y;
  const f32 angle = signed_angle(atan2f(T.x - V.x, T.z - V.z) - yaw);
  if (npc_log_on() && dist <= 2.0f * reach) {
    OSReport("[sight] %u/%u sees %u/%u? dist %.2f of %.2f, yaw %.3f, angle %.3f\n", unsigned(group), unsigned(index),
             unsigned(tg), unsigned(ti), double(dist), double(reach), double(yaw), double(angle));
  }
  if (dist > reach) return 0;
  if (fabsf(angle) > fov * kDegToRad * 0.5f) return 0;
  const u8* r = peopleInfoBiosGetPtr(v->scriptRef);
  const f32 radius = r != nullptr ? fn_8018F5E4(r) : 4.0f;
  // The target is seen only when the collision query between the two positions returns 0.
  return KXcolsys2HitNpcCollision(reinterpret_cast<const Vec*>(&V), reinterpret_cast<const Vec*>(&T), radius,
                                  nullptr) == 0
             ? 1u
             : 0u;
}
// Amounts to 30 world units and 15 degrees to each side.
u32 peopleGazeHeroCheck(u32 group, u32 index) { return peopleCanSee(group, index, 3.0f, 0, 100, 30.0f); }

// ---- Attachment and event control

void peopleAttachPart(void* model, u32 carrierGroup, u32 carrierId, s32 part) {
  void* carrier = KXresGetResource(carrierGroup, carrierId);
  if (carrier == nullptr || model == nullptr) return;
  if (void* p = KXmodelGetPart(carrier, part)) {
    KXmodelAttachToKXpart(model, p, 7, 0, 1);
    KXpartFree(p);
  }
}

u32 std070_characterAttachToCharacter(u32 group, u32 index, u32 carrierGroup, u32 carrierId, s32 part) {
  PeopleEntry* e = peopleFind(group, index);
  void* model = KXresGetResource(group, index);
  // The resource is the character's model only when it is the one the character opened: a
  // script may name a character by another group, and another resource may hold its
  // number; neither is read as a model.
  if (e == nullptr || model == nullptr || model != e->modelHandle) return 0;
  // A walkNodeC of zero or more marks an existing attachment, which is released before the new one
  // is made.
  if (e->walkNodeC >= 0) {
    e->walkNodeA = e->walkNodeB = e->walkNodeC = -1;
    KXmodelDetachFromKXpart(model, 1);
  }
  // These fields record the carrier's group, number and joint. They are set whether or not
  // peopleAttachPart then finds the carrier.
  e->walkNodeA = s32(carrierGroup);
  e->walkNodeB = s32(carrierId);
  e->walkNodeC = part;
  if (KXmodelIsBlending(model)) {
    // A blend in progress is cut short to its second animation, if it has one, before the model is
    // attached.
    s32 first = -1, second = -1;
    KXmodelGetAnimIndex(model, &first, &second);
    if (second >= 0) KXmodelSetAnimIndex(model, second);
  }
  peopleAttachPart(model, carrierGroup, carrierId, part);
  return 1;
}

u32 std168_characterDetachFromCharacter(u32 group, u32 index) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr || e->modelHandle == nullptr || e->walkNodeC < 0) return 0;
  e->walkNodeA = e->walkNodeB = e->walkNodeC = -1;
  KXmodelDetachFromKXpart(e->modelHandle, 1);
  return 1;
}

u32 std076_characterEventFlagsClear(u32 group, u32 index) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr) return 0;
  // Event control replaces the wall and human flags, and std077_characterEventFlagsSet does the
  // opposite. That call turns both flags on whatever they were before, so the pair does not
  // preserve an earlier mix.
  e->flags = (e->flags & ~(PEOPLE_WALLS | PEOPLE_HUMANS)) | PEOPLE_EVENT_CONTROL;
  return 1;
}
u32 std077_characterEventFlagsSet(u32 group, u32 index) {
  PeopleEntry* e = peopleFind(group, index);
  if (e == nullptr) return 0;
  e->flags = (e->flags | PEOPLE_WALLS | PEOPLE_HUMANS) & ~PEOPLE_EVENT_CONTROL;
  return 1;
}

void std071_threadYield(void) { _threadSwitch(); }

}  // extern "C"
