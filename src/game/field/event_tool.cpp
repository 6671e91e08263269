// The field's scripted services: renaming, the day-care counter, forgetting a move, the
// walking reward and the partner stepping aside. Each runs to its end on the calling
// script thread, yielding once a frame while menus, walks or waits go on.
#include "field/event_tool.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "doredo/byte_order.hpp"
#include "battle/fight_dark.h"
#include "field/colsys.h"
#include "field/field_events.h"
#include "field/floor.h"
#include "field/floor_read.h"
#include "field/hero_move.h"
#include "kx/data_decl.h"
#include "people/people.h"
#include "kx/kx_gfx.h"
#include "kx/kx_math.h"
#include "kx/kx_model.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "menu/menu.h"
#include "pelorin/os_stubs.h"
#include "menu/name_entry.h"
#include "menu/party_menu.h"
#include "menu/win_msg.h"
#include "records/flags.h"
#include "records/pcbox.h"
#include "records/savedata.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_data.h"
#include "records/vexlorn_grow.h"

extern "C" {
// Address of the copied big-endian block: 13 ball object ids of 4 bytes each, 12 bytes not read
// here, then the three floats of the scale. While it is 0, ball_object gives 0 and object_scale
// gives 1 on each axis.
u32 lbl_80279A00 = 0;
// Addresses of the reward table's row count and of its rows; a 0 in either means there is no table
// and the draw gives 0.
u32 lbl_80478EB0 = 0;
u32 lbl_80478EB4 = 0;
}

// The catch sequence's object ids and placement vectors, read big-endian at their console
// address.
VASK_DATA_COPY(0x80279A00, 100, 0);
VASK_DATA_ADDRESS(lbl_80279A00, 0x80279A00);

namespace {

constexpr u32 kPartySlots = 6;
constexpr u32 kValueNumber = 47;
constexpr u32 kValueItem = 45;
constexpr u32 kValueName = 50;
constexpr u32 kValueMove = 57;
constexpr u32 kValuePrice = 75;
constexpr u32 kKeeperGroup = 77;
constexpr u32 kKeeperId = 1;
constexpr u32 kDayCareDoor = 44;
constexpr KXvec kObjectPosition{-20.0f, 10.0f, 8.5f};
constexpr KXvec kDoorPosition{-15.0f, 0.0f, -12.1f};
constexpr KXvec kOutsidePosition{-15.0f, 0.0f, -33.1f};
constexpr f32 kPi = 3.1415927f;
// The most rows a reward table of the game data may have: its count comes with the data, and
// the draw walks the rows twice, so a count past what any item list needs is refused.
constexpr u32 kRewardRowsMax = 4096;

// Assembles the bits in host order first and copies them into the float, which avoids reading an
// integer through a float pointer.
f32 be_f32(const u8* p) {
  const u32 bits = doredo::load_be32(p);
  f32 v;
  memcpy(&v, &bits, 4);
  return v;
}

// Looked up from the current save at each call, so no hero pointer is held across a yield.
void* hero() { return savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()); }
Vexlorn* party(u32 slot) { return heroBiosGetVexlornPtr(hero(), slot); }

void message(u32 id, u8 sound) { winMsgOpenFieldWithSE(id, 1, 0, sound); }
// The menu answers 0 for yes; any other answer counts as no.
bool yes() { return std011_dialogDisplayYesNoMenu() == 0; }
// Must be called before the message that prints the name, and again when another creature is
// meant, since the value stays set.
void name_value(Vexlorn* r) { msgctrlSetValue(kValueName, vexlornBiosGetNicknamePtr(r)); }

// Divides each frame step by the frame rate, so the wait is the same length at 50 and 60 frames
// per second. A length of 0 or less returns without yielding.
void wait_seconds(f32 seconds) {
  f32 t = 0.0f;
  while (t < seconds) {
    _threadSwitch();
    t += f32(KXgetFrameStep()) / f32(fn_800D37CC());
  }
}

// A shadow creature whose purification flag (flag-14 story flag) is still clear.
bool unpurified(Vexlorn* r) {
  const u16 id = vexlornBiosGetDarkvexlornDataId(r);
  return id != 0 && !darkVexlornCheckFlag14(id);
}

// The trainer number is compared first and the name only when it matches. Both must agree for the
// creature to count as the hero's own.
bool caught_by_hero(Vexlorn* r) {
  void* h = hero();
  if (r->catchTrainerRnd != heroBiosGetRnd(h)) return false;
  const u16* name = heroBiosGetNamePtr(h);
  if (name == nullptr) return false;
  for (u32 i = 0; i < 11; ++i) {
    // The creature's copy of the name is stored as big-endian bytes, while the hero's is read
    // directly. The comparison stops at a shared terminator, so what lies behind it has no effect;
    // names of different length differ at the shorter one's 0.
    const u16 c = doredo::load_be16(r->catchTrainerName + 2 * i);
    if (c != name[i]) return false;
    if (c == 0) break;
  }
  return true;
}

u32 valid_moves(Vexlorn* r) {
  u32 n = 0;
  for (u32 s = 0; s < 4; ++s) n += vexlornWazaCheckValid(r, s) ? 1 : 0;
  return n;
}

// The sequence data: ball object id by catch ball, and the object scale.
u32 ball_object(u32 ball) {
  // The block holds ids for balls 0 to 12: ball 3 is read at byte 12. A number past 12 would run
  // on into the other data.
  if (lbl_80279A00 == 0 || ball > 12) return 0;
  return doredo::load_be32(reinterpret_cast<const u8*>(uintptr_t(lbl_80279A00)) + 4 * ball);
}
KXvec object_scale() {
  if (lbl_80279A00 == 0) return {1.0f, 1.0f, 1.0f};
  // The scale starts at byte 13 * 4 + 12 = 64, with y at 68 and z at 72.
  const u8* v = reinterpret_cast<const u8*>(uintptr_t(lbl_80279A00)) + 13 * 4 + 12;
  return {be_f32(v), be_f32(v + 4), be_f32(v + 8)};
}

// Opens the ball object of a creature at the object position, with its cry.
void* show_ball(Vexlorn* r) {
  void* model = floorOpenObject(ball_object(vexlornBiosGetCatchBallId(r)));
  // Only the cry depends on the creature being valid; the object is opened either way. The
  // returned model may be null, which hide_ball accepts.
  if (vexlornCheckValid(r)) etctoolSetVexlornNakigoe(vexlornBiosGetVexlornDataId(r));
  if (model != nullptr) {
    KXmodelSetPosition(model, &kObjectPosition);
    const KXvec scale = object_scale();
    KXmodelSetScale(model, &scale);
  }
  return model;
}
void hide_ball(void* model) {
  if (model == nullptr) return;
  KXmodelSetVisibility(model, 0);
  KXmodelFree(model);
}

void keeper_walk(const KXvec& to) {
  std061_characterMoveToPosition(kKeeperGroup, kKeeperId, 1, to.x, to.y, to.z);
  // With 1 as the last argument this is used to wait for the walk to end; partner_walk passes 0
  // and polls for itself.
  peopleMoveCheck(kKeeperGroup, kKeeperId, 1);
}

// ---- The stepping-aside search

struct Candidate {
  s32 direction;
  s32 blocked;
  KXvec position;
  f32 distance;
};

// Height is included in spite of the name, so points at different levels are further apart than
// they look from above.
f32 ground_distance(const KXvec& a, const KXvec& b) {
  const f32 dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return sqrtf(dx * dx + dy * dy + dz * dz);
}

// X in the corridor from A to B, split at the midpoint when they lie 20 or more apart.
bool in_corridor(const KXvec& a, const KXvec& b, const KXvec& x, f32 width) {
  // For example, ends 30 apart are tested as two stretches of 15, and X counts when it lies in
  // either.
  if (ground_distance(a, b) >= 20.0f) {
    const KXvec m{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
    return peopleIsBetween(&a, &m, &x, width) || peopleIsBetween(&m, &b, &x, width);
  }
  return peopleIsBetween(&a, &b, &x, width) != 0;
}

// Tells whether the way from one point to the other passes through the upright plane containing h
// and t, which would take the partner across their line.
bool crosses_plane(const KXvec& h, const KXvec& t, const KXvec& from, const KXvec& to) {
  KXvec u{h.x - t.x, h.y - t.y, h.z - t.z};
  KXvec w{h.x - t.x, h.y - 1.0f, h.z - t.z};
  vecNormalize(&u, &u, 1.0f);
  vecNormalize(&w, &w, 1.0f);
  // Cross product of two directions with the same x and z proportions, so its y part is 0 and the
  // plane stands upright.
  const Vec n{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
  const Vec p{h.x, h.y, h.z}, s{from.x, from.y, from.z}, e{to.x, to.y, to.z};
  Vec out;
  f32 k = -1.0f;
  if (!KXcolsys2UtilGetCpPlaneLine(&out, &k, &n, &p, &s, &e)) return false;
  // k is the place of the crossing along the way: 0 is the start and 1 the end. Outside that range
  // the plane is met only on the extended line.
  return k >= 0.0f && k <= 1.0f;
}

// Fills eight points 8 units from the centre at steps of 45 degrees: 0 is +x, 2 is +z, 4 is -x and
// 6 is -z, so odd directions are diagonals. They are then sorted, nearest to from first.
void ring(Candidate out[8], const KXvec& centre, const KXvec& from) {
  for (s32 k = 0; k < 8; ++k) {
    const f32 a = f32(k) * kPi / 4.0f;
    Candidate& c = out[k];
    c.direction = k;
    c.position = {centre.x + 8.0f * cosf(a), centre.y, centre.z + 8.0f * sinf(a)};
    const Vec s{centre.x, centre.y, centre.z}, e{c.position.x, c.position.y, c.position.z};
    Vec hit;
    // Sweeps from the centre out to the point with a radius of 4; a hit rules the point out for
    // the search.
    c.blocked = colsysWallSweep(&s, &e, 4.0f, &hit) ? 1 : 0;
    c.distance = ground_distance(c.position, from);
  }
  qsort(out, 8, sizeof(Candidate), _fnDistanceSortFunc);
}

// Walks the partner to the point under event control; false after 3 s without arrival
// (the partner is then released).
bool partner_walk(u32 g, u32 i, const KXvec& to) {
  // Takes the partner under event control. On success it stays so, because the caller may add a
  // second walk or a turn and releases it afterwards.
  std076_characterEventFlagsClear(g, i);
  peopleWalkTo(g, i, 1, &to);
  f32 t = 0.0f;
  while (peopleMoveCheck(g, i, 0)) {
    // Gives up after 3 s and hands the partner back, so a caller that gets false must not release
    // it again.
    if (t >= 3.0f) {
      std077_characterEventFlagsSet(g, i);
      return false;
    }
    _threadSwitch();
    t += f32(KXgetFrameStep()) / f32(fn_800D37CC());
  }
  return true;
}

void partner_turn_and_release(u32 g, u32 i) {
  KXvec head;
  if (peopleGetHeadGroundPos(g, i, &head)) peopleTurnToPoint(g, i, head.x, head.y, head.z, 1.0f);
  f32 t = 0.0f;
  // The entry is looked up again after each yield, so one that has gone ends the loop instead of
  // being read through an old pointer. After 3 s the partner is released even if still turning.
  for (PeopleEntry* e = peopleFind(g, i); e != nullptr && e->turning && t < 3.0f; e = peopleFind(g, i)) {
    _threadSwitch();
    t += f32(KXgetFrameStep()) / f32(fn_800D37CC());
  }
  std077_characterEventFlagsSet(g, i);
}

}  // namespace

extern "C" {

void etctoolSetVexlornNakigoe(u32 species) {
  const void* record = vexlornDataBiosGetPtr(u16(species));
  if (record != nullptr) soundStartSE(vexlornDataBiosGetVoice(record));
}

f32 etctoolStrippedUnitScale(void) { return 1.0f; }

s32 _fnDistanceSortFunc(const void* a, const void* b) {
  const f32 x = static_cast<const Candidate*>(a)->distance, y = static_cast<const Candidate*>(b)->distance;
  return x > y ? 1 : x < y ? -1 : 0;
}

// 100 for the stay, 100 for each level gained and a part for the lowered heart gauge. From level
// 20 to 23 is 400; a gauge gone from 3000 to 2750 gives d = 2 and adds 300, so 700 in all. A gauge
// drop below 100 adds nothing. The record must be occupied, as its noted level is used unchecked.
u32 pc_daycare_price(DayCareRecord* record) {
  Vexlorn* c = sodateyaGetVexlornPtr(record);
  const s32 v = s32(u8(vexlornBiosGetLevel(c) - u8(daycareGetValue1(record))));
  s32 h = 0;
  const s32 heart = daycareGetValue4(record);
  if (heart > 0) {
    const s32 d = (heart - vexlornBiosGetDp(c)) / 100;
    h = d == 0 ? 0 : 100 * (d + 1);
  }
  return u32(100 * (v + 1) + h);
}

// Later moves slide down so that no gap is left: forgetting slot 1 moves 2 to 1 and 3 to 2, then
// clears 3. Returns the removed move's id, or 0 with nothing changed for a null creature or a slot
// past 3.
u16 pc_etctool_forget_move(Vexlorn* r, u32 slot) {
  if (r == nullptr || slot > 3) return 0;
  const u16 forgotten = r->waza[slot].dataId;
  for (u32 s = slot; s < 3; ++s) r->waza[s] = r->waza[s + 1];
  memset(&r->waza[3], 0, sizeof r->waza[3]);
  return forgotten;
}

u16 pc_etctool_draw_reward(void) {
  // Drawn before the table is looked at, so each call uses up one random number even if it gives
  // nothing.
  const u32 drawn = KXrand() & 0xFFFFu;
  if (lbl_80478EB0 == 0 || lbl_80478EB4 == 0) return 0;
  const u32 count = doredo::load_be32(reinterpret_cast<const u8*>(uintptr_t(lbl_80478EB0)));
  const u8* entries = reinterpret_cast<const u8*>(uintptr_t(lbl_80478EB4));
  if (count > kRewardRowsMax) {
    OSReport("[etctool] a walking-reward table of %u rows is refused (at most %u)\n", count, kRewardRowsMax);
    return 0;
  }
  u32 total = 0;
  // Rows are 4 bytes, item id first and weight at byte 2. With at most 4096 rows of 16-bit
  // weights, the total fits in 32 bits.
  for (u32 i = 0; i < count; ++i) total += doredo::load_be16(entries + 4 * i + 2);
  // A table whose weights sum to 0 gives nothing rather than a division by zero.
  if (total == 0) return 0;
  // With weights 10, 30 and 60 the total is 100; a remainder of 35 passes the first sum of 10 and
  // stops at 40, giving the second row's item. A row of weight 0 is not chosen.
  const u32 r = drawn % total;
  u32 sum = 0;
  for (u32 i = 0; i < count; ++i) {
    sum += doredo::load_be16(entries + 4 * i + 2);
    if (sum > r) return doredo::load_be16(entries + 4 * i);
  }
  return 0;
}

void sendOutVexlornEvent(u32 slot) {
  void* model = show_ball(party(slot));
  wait_seconds(1.5f);
  hide_ball(model);
}

// The keeper goes out through the door and comes back with the creature's ball. The ball is taken
// from the record, so this has to run before daycareDeposit empties it.
void characterMoveEvent(u32) {
  const u32 room = std092_getCurrentRoomID();
  KXvec noted{};
  if (PeopleEntry* e = peopleFind(kKeeperGroup, kKeeperId); e != nullptr && e->modelHandle != nullptr) {
    // Noted before the first walk, so that the keeper can return to the same spot at the end.
    noted = *KXmodelGetPositionPtr(e->modelHandle);
  }
  std076_characterEventFlagsClear(kKeeperGroup, kKeeperId);
  keeper_walk(kDoorPosition);
  floorEventCtrlDoor(room, kDayCareDoor, 0);
  wait_seconds(0.6f);
  keeper_walk(kOutsidePosition);
  floorEventCtrlDoor(room, kDayCareDoor, 2);
  wait_seconds(2.0f);
  // A walk of one unit back towards the door, made before the door is worked for the return.
  keeper_walk({kOutsidePosition.x, kOutsidePosition.y, kOutsidePosition.z + 1.0f});
  floorEventCtrlDoor(room, kDayCareDoor, 0);
  keeper_walk(kDoorPosition);
  floorEventCtrlDoor(room, kDayCareDoor, 2);
  wait_seconds(0.5f);
  keeper_walk(noted);
  peopleStartTurn(kKeeperGroup, kKeeperId, 0.0f, 1.0f);
  wait_seconds(0.8f);
  void* model = show_ball(sodateyaGetVexlornPtr(nullptr));
  wait_seconds(1.5f);
  std077_characterEventFlagsSet(kKeeperGroup, kKeeperId);
  hide_ball(model);
}

// Renames a party creature as a chain of numbered states, each showing a message or deciding the
// next state. Declining or leaving the party menu leads to 1, the farewell.
void std084_sequenceJump84(void) {
  constexpr u8 kSound = 1;
  s32 slot = 0;
  s32 state = 0;
  for (bool done = false; !done;) {
    Vexlorn* r = party(u32(slot));
    // From state 5 on the messages can name the creature, so the value is set ahead of them.
    if (state >= 5) name_value(r);
    switch (state) {
      case 0:
        message(15137, kSound);
        state = yes() ? 2 : 1;
        break;
      case 1:
        message(15138, kSound);
        done = true;
        break;
      case 2:
        message(15139, kSound);
        slot = menuVexlornOpen(6, 0, 0);
        state = slot < 0 ? 1 : 3;
        // A cancelled menu gives a negative slot, which must not reach party() at the top of the
        // next pass.
        if (slot < 0) slot = 0;
        break;
      case 3: state = caught_by_hero(r) ? 4 : 5; break;
      // An invalid creature or a shadow whose flag 14 is clear is turned away through state 11,
      // the default branch.
      case 4: state = !vexlornCheckValid(r) || unpurified(r) ? 11 : 6; break;
      case 5:
        message(15140, kSound);
        done = true;
        break;
      case 6:
        message(15141, kSound);
        state = yes() ? 7 : 1;
        break;
      case 7:
        message(15142, kSound);
        // A nonzero answer from the name entry ends with 8; 0 leads to a question in 9, where no
        // opens the entry again.
        state = menuNameEntryOpen(2, s32(slot)) != 0 ? 8 : 9;
        break;
      case 8:
        message(15143, kSound);
        done = true;
        break;
      case 9:
        message(15135, kSound);
        state = yes() ? 10 : 7;
        break;
      case 10:
        message(15175, kSound);
        done = true;
        break;
      default:
        message(15136, kSound);
        done = true;
        break;
    }
  }
  winMsgCloseField(1);
}

// Runs the day care in both directions: an empty record goes through states 1 to 8 to take a
// creature in, an occupied one starts at 9 and gives it back for payment.
void std085_sequenceJump85(void) {
  constexpr u8 kSound = 2;
  DayCareRecord* d = reinterpret_cast<DayCareRecord*>(uintptr_t(savedataGetStatus(nullptr, 11)));
  Vexlorn* stored = sodateyaGetVexlornPtr(d);
  s32 slot = 0;
  s32 state = 0;
  for (bool done = false; !done;) {
    switch (state) {
      case 0: state = daycareGetState(d) != 0 ? 9 : 1; break;
      case 1:
        message(15121, kSound);
        state = yes() ? 2 : 8;
        break;
      case 2: {
        // Counts valid creatures whose status 123 is 0. With exactly one, the service is refused
        // in state 3, as handing it over could leave the hero without any.
        u32 standing = 0;
        for (u32 i = 0; i < kPartySlots; ++i) {
          Vexlorn* r = party(i);
          if (vexlornCheckValid(r) && vexlornGetStatus(r, 0, 123, 0) == 0) ++standing;
        }
        state = standing == 1 ? 3 : 5;
        break;
      }
      case 3:
        message(15123, kSound);
        done = true;
        break;
      case 4:
        message(15125, kSound);
        done = true;
        break;
      case 5:
        message(15127, kSound);
        state = 6;
        break;
      case 6:
        slot = menuVexlornOpen(6, 0, 0);
        state = slot < 0 ? 8 : 7;
        break;
      case 7: {
        sendOutVexlornEvent(u32(slot));
        Vexlorn* r = party(u32(slot));
        // The name is set while the creature is still in the party slot; daycareWithdraw empties
        // that slot.
        name_value(r);
        message(15129, kSound);
        if (daycareWithdraw(d, r) && slot <= 5) {
          u32 last = u32(slot);
          // Closes the gap in the party: with five creatures and slot 2 given away, 3 is copied to
          // 2 and 4 to 3, then slot 4 is emptied because its creature now stands in 3.
          for (u32 i = u32(slot) + 1; i < kPartySlots && vexlornCheckValid(party(i)); ++i) {
            vexlornBiosCopy(party(i - 1), party(i));
            last = i;
          }
          // When nothing followed the given creature, its slot has already been emptied by
          // daycareWithdraw.
          if (last != u32(slot)) vexlornInit(party(last));
        }
        done = true;
        break;
      }
      case 8:
        message(15131, kSound);
        done = true;
        break;
      case 9:
        message(15132, kSound);
        state = 10;
        break;
      case 10: {
        // Levels gained since the creature was taken in; with none, the message about growth is
        // left out.
        const u8 v = u8(vexlornBiosGetLevel(stored) - u8(daycareGetValue1(d)));
        if (v == 0) {
          state = 12;
        } else {
          msgctrlSetValue(kValueNumber, v);
          name_value(stored);
          message(15133, kSound);
          state = 12;
        }
        break;
      }
      case 12:
        message(15134, kSound);
        state = yes() ? 13 : 4;
        break;
      case 13: {
        u32 n = 0;
        for (u32 i = 0; i < kPartySlots; ++i) n += vexlornCheckValid(party(i)) ? 1 : 0;
        // Checked before the price is named, so that state 20 is sure to find a free slot after
        // payment.
        state = n == kPartySlots ? 14 : 15;
        break;
      }
      case 14:
        message(15122, kSound);
        state = 4;
        break;
      case 15:
        name_value(stored);
        msgctrlSetValue(kValuePrice, pc_daycare_price(d));
        message(15124, kSound);
        state = yes() ? 16 : 4;
        break;
      case 16: {
        // Worked out again from the same record, which has not changed since the price was shown.
        // The money is compared before any is taken.
        const s32 price = s32(pc_daycare_price(d));
        if (heroBiosGetVexldoru(hero()) < price) {
          state = 18;
        } else {
          heroDecVexldoru(hero(), price);
          soundStartSE(971);
          wait_seconds(0.7f);
          state = 17;
        }
        break;
      }
      case 17:
        // The message window is closed for the keeper's walk; the next message opens it again.
        winMsgCloseField(1);
        characterMoveEvent(0);
        state = 19;
        break;
      case 18:
        message(15126, kSound);
        state = 4;
        break;
      case 19:
        message(15128, kSound);
        state = 20;
        break;
      case 20: {
        // Must come before daycareDeposit, which clears the creature that stored points to.
        name_value(stored);
        message(15130, kSound);
        for (u32 i = 0; i < kPartySlots; ++i) {
          if (!vexlornCheckValid(party(i))) {
            daycareDeposit(d, party(i));
            // Without this the next free slot would receive the emptied record.
            break;
          }
        }
        // Event control is taken just long enough to drop the walking flag and start animation 5.
        std076_characterEventFlagsClear(kKeeperGroup, kKeeperId);
        peopleClearFlagsByIndex(kKeeperGroup, kKeeperId, PEOPLE_WALKING);
        std051_characterSetAnimation(kKeeperGroup, kKeeperId, 5, 0, 1);
        std077_characterEventFlagsSet(kKeeperGroup, kKeeperId);
        state = 8;
        break;
      }
      default: done = true; break;
    }
  }
  winMsgCloseField(1);
}

// Lets the player pick a creature and remove moves from it, several in a row if wanted. A creature
// is refused when it has only one valid move, so its last move cannot be forgotten here.
void std086_sequenceJump86(void) {
  constexpr u8 kSound = 1;
  s32 slot = 0;
  s32 move = 0;
  u16 forgotten = 0;
  s32 state = 0;
  for (bool done = false; !done;) {
    Vexlorn* r = party(u32(slot));
    switch (state) {
      case 0:
        message(15144, kSound);
        state = 1;
        break;
      case 1: state = yes() ? 2 : 12; break;
      case 2:
        message(15145, kSound);
        state = 3;
        break;
      case 3:
        slot = menuVexlornOpen(6, 0, 0);
        state = slot < 0 ? 12 : 4;
        if (slot < 0) slot = 0;
        break;
      case 4: state = !vexlornCheckValid(r) || unpurified(r) ? 13 : 5; break;
      case 5: state = valid_moves(r) == 1 ? 14 : 6; break;
      case 6:
        message(15146, kSound);
        state = 7;
        break;
      case 7:
        // Tested again because state 11 returns here after a move has been removed: a creature
        // that began with two now has one.
        if (valid_moves(r) == 1) {
          state = 14;
        } else {
          move = fn_80097BBC(u32(slot));
          // An answer outside 0 to 3 counts as cancelled and leads back to choosing a creature.
          state = move < 0 || move > 3 ? 2 : 8;
        }
        break;
      case 8:
        name_value(r);
        msgctrlSetValue(kValueMove, vexlornBiosGetVexlornWazaDataId(r, u32(move)));
        message(15147, kSound);
        state = 9;
        break;
      case 9: state = yes() ? 10 : 6; break;
      case 10:
        soundStartSE(72);
        state = 11;
        break;
      case 11:
        // The id is kept because the slot now holds the move that followed, and the message still
        // has to name the old one.
        forgotten = pc_etctool_forget_move(r, u32(move));
        name_value(r);
        msgctrlSetValue(kValueMove, forgotten);
        message(15148, kSound);
        state = yes() ? 7 : 12;
        break;
      case 12:
        message(15149, kSound);
        done = true;
        break;
      case 13:
        message(15150, kSound);
        state = yes() ? 2 : 12;
        break;
      default:
        name_value(r);
        message(17578, kSound);
        state = yes() ? 2 : 12;
        break;
    }
  }
}

void std087_sequenceUnk87(u32 group, u32 id) {
  // Drawn before it is known whether a reward is due, so a visit without one also uses up a random
  // number.
  const u16 item = pc_etctool_draw_reward();
  if (PeopleEntry* e = peopleFind(group, id); e != nullptr && e->modelHandle != nullptr) {
    KXvec h;
    heroMoveGetHeroPos(&h);
    const KXvec* own = KXmodelGetPositionPtr(e->modelHandle);
    // With x as the first argument and z as the second, an angle of 0 faces +z; a hero straight
    // along +x gives a quarter turn.
    peopleStartTurn(group, id, atan2f(h.x - own->x, h.z - own->z), 2.0f);
    for (e = peopleFind(group, id); e != nullptr && e->turning; e = peopleFind(group, id)) _threadSwitch();
  }
  // The first visit sets flag 208, which starts the counting in fn_801ED3B8, and is rewarded at
  // once. Later visits need 500 steps on flag 209, which then goes back to 0.
  if (!std081_flagCheckTrue(208)) {
    _flagSet(208, 1);
  } else if (std082_flagGetValue(209) >= 500) {
    _flagSet(209, 0);
  } else {
    // Flag 2814 selects a different message for a single visit, as it is cleared when used.
    if (std081_flagCheckTrue(2814)) {
      _flagSet(2814, 0);
      message(21875, 1);
    } else {
      message(21876, 1);
    }
    return;
  }
  message(21873, 1);
  soundPlayFanfare(970, 0, 255);
  msgctrlSetValue(kValueItem, item);
  winMsgOpenWithSE(3, 15544, 1, 0, 1);
  const s32 left = heroItemAddItemDataId(hero(), item, 1, -1);
  if (left > 0) pcboxDelItem(savedataBiosGetPcboxPtr(savedataBiosGetNowSavedataPtr()), item, u16(left));
}

// Moves the partner out of the way when it stands between the hero and the given character. Points
// around the hero are tried first, then points around the partner, and the first usable one is
// taken. The result is 0 on each path, whether or not the partner moved.
u32 std232_characterApproachPlayer(u32 group, u32 id) {
  u32 hg, hi, pg, pi;
  if (!heroMoveGetResID(&hg, &hi, 0) || !heroMoveGetResID(&pg, &pi, 1)) return 0;
  PeopleEntry* he = peopleFind(hg, hi);
  PeopleEntry* pe = peopleFind(pg, pi);
  PeopleEntry* te = peopleFind(group, id);
  if (he == nullptr || pe == nullptr || te == nullptr || he->modelHandle == nullptr || pe->modelHandle == nullptr ||
      te->modelHandle == nullptr) {
    return 0;
  }
  const u8* info = peopleInfoBiosGetPtr(te->scriptRef);
  if (info == nullptr) return 0;
  // Positions are copied, so the tests below keep using the places held before the partner began
  // to walk.
  const KXvec h = *KXmodelGetPositionPtr(he->modelHandle);
  const KXvec p = *KXmodelGetPositionPtr(pe->modelHandle);
  const KXvec t = *KXmodelGetPositionPtr(te->modelHandle);
  // Nothing is done unless the partner stands in the corridor, whose width grows with the value
  // read from the character's info.
  if (!in_corridor(h, t, p, fn_8018F5E4(info) + 2.0f)) return 0;
  Candidate around[8];
  // Sorted by distance from the partner, so the shortest way aside is tried first.
  ring(around, h, p);
  for (const Candidate& c : around) {
    // A point is passed over if a wall is in the way, if it lies between hero and character
    // itself, if the hero stands on the way to it, or if reaching it would cross their line.
    if (c.blocked || in_corridor(h, t, c.position, 4.0f) || in_corridor(p, c.position, h, 4.0f) ||
        crosses_plane(h, t, p, c.position)) {
      continue;
    }
    // No release is needed on failure, because partner_walk has already given the partner back.
    if (!partner_walk(pg, pi, c.position)) return 0;
    if (c.direction & 1) {
      // From a diagonal the partner goes on to a straight side: 3 and 5 lead to 4, while 1 and 7
      // lead to 0.
      const s32 next = c.direction == 3 || c.direction == 5 ? 4 : 0;
      for (const Candidate& n : around) {
        if (n.direction != next) continue;
        // If the side point is blocked or in the corridor, the partner stays on the diagonal and
        // is turned and released there.
        if (!n.blocked && !in_corridor(h, t, n.position, 4.0f) && !partner_walk(pg, pi, n.position)) return 0;
        break;
      }
    }
    partner_turn_and_release(pg, pi);
    return 0;
  }
  // Reached when no point around the hero would do. Centre and reference are the same here, so the
  // distances are all about 8 and the sorting expresses no real preference.
  ring(around, p, p);
  for (const Candidate& c : around) {
    if (c.blocked || in_corridor(p, c.position, h, 4.0f) || crosses_plane(h, t, p, c.position) ||
        in_corridor(h, t, c.position, 4.0f)) {
      continue;
    }
    if (!partner_walk(pg, pi, c.position)) return 0;
    partner_turn_and_release(pg, pi);
    return 0;
  }
  return 0;
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_80478EB0, 0x80478EB0);
VASK_DATA_ZERO(lbl_80478EB4, 0x80478EB4);
