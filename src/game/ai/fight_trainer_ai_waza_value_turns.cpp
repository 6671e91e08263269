// The starting values of moves that take more than one turn (vanishing, charging, rolling
// and rampaging moves), of the counter moves and the enduring move, and of the weather,
// curing and recovery moves: weighed on the conditions both sides show, on what the
// opponents could reach, and on the own party.
#include "ai_value_steps.h"
#include "records/vexlorn.h"

using namespace trainer_ai;
using namespace trainer_ai::steps;

namespace {

// Nine conditions for nine records per ladder. The vanishing rule steps over a ladder by adding 9,
// so a change of length here has to go with that step and with the record numbers.
const u16 kLadder[9] = {3, 4, 6, 5, 9, 10, 24, 30, 28};

// Some opposing creature has a move that reaches a creature vanished by condition V.
bool reachable(FightTrainer* t, u16 condition) {
  // Tries the four move slots of the opposing creatures in turn and stops at the first move that
  // gets the answer 1.
  for (Fo* c : Side(t, 0)) {
    for (s32 slot = 0; slot < 4; ++slot) {
      if (fightTrainerAiCheckJoutaiKieWazaHitWazaDataId(t, condition, fightAiGetWazaId(t, c, slot)) == 1) return true;
    }
  }
  return false;
}

// The vanishing moves: the target's ladder, speed, an optional plain record, the user's
// ladder, the reach of vanish condition V and the lock-on of the user.
s32 vanishing(FightTrainer* t, Fo* u, u16 m, Fo* d, u16 first, bool plain, u16 condition) {
  // Starting from 126 with the plain record, the target's ladder takes 126 to 134, speed 135,
  // plain 136, the user's ladder 137 to 145, reach 146 and lock-on 147. Starting from 105 without
  // it, the same walk ends at 125, directly below that block.
  s32 v = ladder(0, t, u, m, d, kLadder, first);
  u16 next = u16(first + 9);
  if (outspeeds(t, u, d)) v = add_record(v, t, u, m, next);
  // Stands outside the test so that later records keep their numbers when the user is not faster.
  ++next;
  // The number advances only when the plain record exists, since a block without it has no gap in
  // that place.
  if (plain) v = add_record(v, t, u, m, next++);
  v = ladder(v, t, u, m, u, kLadder, next);
  next = u16(next + 9);
  if (reachable(t, condition)) v = add_record(v, t, u, m, next);
  // Condition 29 is looked for on the user here, so this concerns a lock held on the creature
  // about to vanish.
  if (sees(t, u, 29)) v = add_record(v, t, u, m, u16(next + 1));
  return v;
}

// Compares handler addresses, so it covers whatever rows those two handlers have. A null handler
// matches neither.
bool is_quake_or_blast(FightTrainerAiWazaFunc f) {
  return f == fightTrainerAiWazaValueJibaku || f == fightTrainerAiWazaValueJisin;
}

// The counter moves: the first opponent whose base stats compare as wanted, then the
// category of the target's last move.
s32 counter(FightTrainer* t, Fo* u, u16 m, Fo* d, bool physical, u16 first) {
  s32 v = 0;
  for (Fo* c : Side(t, 0)) {
    const u16 attack = fightTrainerAiGetBasisPhyAtk(t, c), special = fightTrainerAiGetBasisSpeAtk(t, c);
    // Equal base stats satisfy neither direction. The first fitting opponent ends the loop, so the
    // record is added once for the whole side.
    if (physical ? attack > special : special > attack) {
      v = add_record(0, t, u, m, first);
      break;
    }
  }
  const u16 last = fightAiGetLastUseWaza(t, d);
  // The check for a real move comes first, so no type is looked up for a missing one. The
  // category, 1 for the physical counter and 2 for the other, is derived from the type of the
  // target's last move.
  if (real_move(last) &&
      zokuseiDataBiosGetCategory(fightTrainerAiGetWazaTenkouValue(t, last, d)) == (physical ? 1 : 2)) {
    v = add_record(v, t, u, m, u16(first + 1));
  }
  return v;
}

// The own party: the battle creatures of the user's side still able to fight.
struct Party {
  FightVexlorn* list[24];
  u16 count;
  // The call receives no capacity, so the array has to hold all it may write. The count then
  // bounds the iteration through begin and end.
  explicit Party(FightTrainer* t) { count = fightFloorGetFightTrainerFightVexlornPtrAry(nullptr, t, list, 1, 1); }
  FightVexlorn** begin() { return list; }
  FightVexlorn** end() { return list + count; }
};

// The test is a plain function pointer, so only lambdas without captures can be passed; that is
// why they receive the trainer as an argument.
bool party_any(FightTrainer* t, bool (*test)(FightTrainer*, FightVexlorn*)) {
  // The loop binds the temporary Party to its range and so keeps the array alive until the last
  // pass.
  for (FightVexlorn* c : Party(t)) {
    if (test(t, c)) return true;
  }
  return false;
}

bool party_has_species(FightTrainer* t, u16 species) {
  for (FightVexlorn* c : Party(t)) {
    if (fightTrainerAiGetVexlornDataId2(t, c) == species) return true;
  }
  return false;
}

bool opponent_on_field(FightTrainer* t, u16 species) {
  // Sees only the opponents on the field, while the species test above goes through the own party
  // list.
  for (Fo* c : Side(t, 0)) {
    if (fightTrainerAiGetVexlornDataId(t, c) == species) return true;
  }
  return false;
}

u32 weather(FightTrainer* t) { return fightTrainerAiGetNowTenkou(t, nullptr, 0); }

}  // namespace

extern "C" {

// ---- Two-turn, charging and rampage moves

s32 fightTrainerAiWazaValueGoddobaado(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  if (outspeeds(t, u, d)) v = add_record(v, t, u, m, 187);
  return add_record(v, t, u, m, 188);
}

s32 fightTrainerAiWazaValueKorogaru(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  s32 v = 0;
  if (sees(t, u, 26)) v = add_record(v, t, u, m, 156);
  // A record of 0 would divide by 0: that step adds nothing.
  const s32 divisor = record_value(157);
  // The whole-number division drops the remainder: 75 percent HP with a record of 10 adds 7. The
  // cast keeps it signed, so a record of -10 gives -7.
  v = add_delta(v, t, u, m, 157, divisor != 0 ? s32(fightAiGetHpPercent(t, u)) / divisor : 0);
  return add_record(v, t, u, m, 158);
}

s32 fightTrainerAiWazaValueTobihaneru(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  return vanishing(t, u, m, d, 126, true, 31);
}

s32 fightTrainerAiWazaValueSorawotobu(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  // Each vanishing move has its own condition: 19 gives 31, 91 gives 32 and 291 gives 33. Another
  // move gets 0, which is then passed to the reach test.
  const u16 condition = (m == 19 || m == 340) ? 31 : m == 91 ? 32 : m == 291 ? 33 : 0;
  return vanishing(t, u, m, d, 105, false, condition);
}

s32 fightTrainerAiWazaValueAbareru(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  s32 v = 0;
  if (has_ability(t, u, {20})) v = add_record(v, t, u, m, 102);
  const u16 held = fightTrainerAiGetSoubiItem(t, u);
  if (held == 8 || held == 9) v = add_record(v, t, u, m, 103);
  return add_record(v, t, u, m, 104);
}

s32 fightTrainerAiWazaValueRokettoZutuki(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  // The inner call runs first and its result is the running value of the outer one, so record 97
  // is applied before 98.
  return add_record(add_record(0, t, u, m, 97), t, u, m, 98);
}

s32 fightTrainerAiWazaValueKamaitati(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  return add_record(add_record(0, t, u, m, 95), t, u, m, 96);
}

// ---- Counter moves and the enduring move

s32 fightTrainerAiWazaValueKauntaa(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  return counter(t, u, m, d, true, 354);
}

s32 fightTrainerAiWazaValueMiraakooto(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  return counter(t, u, m, d, false, 356);
}

s32 fightTrainerAiWazaValueKoraeru(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  const u32 w = fightTrainerAiGetNowTenkou(t, nullptr, 1);
  s32 v = 0;
  // Room for two types; the returned count drives the loop below and must not exceed it.
  u16 types[2];
  const u32 n = fightAiCheckAllyFlag2A(t, d, types);
  for (u32 i = 0; i < n; ++i) {
    // The matchup comes back as a letter, and only 'A' counts. One such type is enough for 362.
    if (fightTrainerAiGetAisyou(t, u, types[i], fightAiGetWazaIryoku(t, m)) == 'A') {
      v = add_record(v, t, u, m, 362);
      break;
    }
  }
  if (hp_at_most(t, u, 0.5f)) v = add_record(v, t, u, m, 363);
  bool found = false;
  for (Fo* p : Partners(t, u)) {
    for (u16 move : Moves(t, p)) {
      if (is_quake_or_blast(value_handler_of(move))) found = true;
      if (found) break;
    }
    if (found) break;
  }
  if (found) v = add_record(v, t, u, m, 364);
  const u32 count = move_count();
  // Walks all move numbers and asks whether an ally has chosen one with either handler. The
  // handler test goes first to keep the second question to few moves. Knowing such a move (364)
  // and having chosen it (365) are separate steps, and both may apply.
  for (u32 id = 0; id < count; ++id) {
    if (is_quake_or_blast(value_handler_of(u16(id))) && ally_chose(t, u16(id), nullptr)) {
      v = add_record(v, t, u, m, 365);
      break;
    }
  }
  // Six conditions share one record, so a user in two of them adds 366 once.
  for (u16 condition : {6, 3, 4, 5, 24, 28}) {
    if (sees(t, u, condition)) {
      v = add_record(v, t, u, m, 366);
      break;
    }
  }
  if (fightAiGetLastUseWaza(t, u) == 203 && on_field(u, 252) != 0) v = add_record(v, t, u, m, 367);
  const u16 held = fightTrainerAiGetSoubiItem(t, u);
  // Applies to any held item reading other than 15 and 17.
  if (held != 15 && held != 17) v = add_record(v, t, u, m, 368);
  if (fn_802376EC(t, u) == 1) v = add_record(v, t, u, m, 369);
  // Codes 3 and 4 are the ones that the handlers of moves 201 and 258 test as their own weather.
  if (w == 3 || w == 4) v = add_record(v, t, u, m, 370);
  return v;
}

// ---- Weather, curing and recovery moves

s32 fightTrainerAiWazaValueSunaarasi(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  const u32 w = weather(t);
  s32 v = 0;
  if (w != 3) v = add_record(v, t, u, m, 347);
  // One party creature meeting one of the four tests is enough, whether by type 5, 4 or 8 or by
  // ability 8, and more of them add nothing further.
  if (party_any(t, [](FightTrainer* tr, FightVexlorn* c) {
        return fightTrainerAiGetVexlornZokusei(tr, c, 5) || fightTrainerAiGetVexlornZokusei(tr, c, 4) ||
               fightTrainerAiGetVexlornZokusei(tr, c, 8) || fightTrainerAiIsVexlornTokusei(tr, c, 8);
      })) {
    v = add_record(v, t, u, m, 348);
  }
  if (opponent_on_field(t, 303)) v = add_record(v, t, u, m, 349);
  if (party_has_species(t, 385)) v = add_record(v, t, u, m, 350);
  if (w == 3) v = add_record(v, t, u, m, 351);
  return v;
}

s32 fightTrainerAiWazaValueArare(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  const u32 w = weather(t);
  s32 v = 0;
  if (w != 4) v = add_record(v, t, u, m, 342);
  if (party_any(t, [](FightTrainer* tr, FightVexlorn* c) { return fightTrainerAiGetVexlornZokusei(tr, c, 15) != 0; })) {
    v = add_record(v, t, u, m, 343);
  }
  if (opponent_on_field(t, 303)) v = add_record(v, t, u, m, 344);
  if (party_has_species(t, 385)) v = add_record(v, t, u, m, 345);
  // Opposed to the first test on the same reading, so exactly one of 342 and 346 is part of the
  // value.
  if (w == 4) v = add_record(v, t, u, m, 346);
  return v;
}

s32 fightTrainerAiWazaValueNihonbare(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  const u32 w = weather(t);
  s32 v = 0;
  if (w != 1) v = add_record(v, t, u, m, 338);
  if (party_any(t, [](FightTrainer* tr, FightVexlorn* c) {
        return fightTrainerAiGetVexlornZokusei(tr, c, 10) || fightTrainerAiGetVexlornZokusei(tr, c, 12) ||
               fightTrainerAiIsVexlornTokusei(tr, c, 34);
      })) {
    v = add_record(v, t, u, m, 339);
  }
  // Follows the pattern of the two weather handlers above but has no step for species 303 among
  // the opponents.
  if (party_has_species(t, 385)) v = add_record(v, t, u, m, 340);
  if (w == 1) v = add_record(v, t, u, m, 341);
  return v;
}

s32 fightTrainerAiWazaValueAroma(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  // Covers the own party list and not only the user, whereas the next handler looks at the user
  // alone. A result of 0 from the check means the creature is not in its normal state.
  const bool ailing = party_any(t, [](FightTrainer* tr, FightVexlorn* c) { return fightAiIsJoutaiNormal(tr, c) == 0; });
  return ailing ? add_record(0, t, u, m, 353) : 0;
}

s32 fightTrainerAiWazaValueRihuressyu(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  return fightTrainerAiIsJoutaiNormal(t, u) ? 0 : add_record(0, t, u, m, 352);
}

s32 fightTrainerAiWazaValueRisaikuru(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  // Without a used item on record for the user the move is worth 0.
  return fightAiGetUsedItem(t, u) == 0 ? 0 : add_record(0, t, u, m, 451);
}

s32 fightTrainerAiWazaValueKaihukuAddsub(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  s32 v = add_record(0, t, u, m, 81);
  if (helped(t, u)) v = add_record(v, t, u, m, 82);
  return v;
}

}  // extern "C"
