// The presentation functions a move names through its function row: which creatures play
// which part of the move's effect, in which variant, and the table of the rows' pairs.
#include <stdlib.h>
#include "kx/data_decl.h"

#include "battle/fight_floor.h"
#include "battle/fight_grid.h"
#include "battle/fight_presentation.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/fight_data.h"
#include "battle_internal.h"
#include "kx/kx_thread.h"
#include "moves/move_scripts.h"
#include "moves/ws_machine.h"
#include "records/vexlorn.h"
#include "records/waza_data.h"
#include "sequence/waza_sequence.h"

using namespace battle;

extern "C" {

// The pursuit variation reads this battle byte; start-up clears it and nothing writes it.
u8 lbl_8047B600;

}  // extern "C"

namespace {

// Read from the floor at each use, because fightTargetGetPtr needs the current type to turn a
// target id into a creature.
u32 fight_type() { return fightFloorGetStatus(nullptr, 0, 20, 0); }
// The sequence field is a 32-bit address, not a pointer; change_owner stores it back with
// BATTLE_A32.
void* owner_of(const FightOutVexlorn* fo) { return fo ? at<void>(fo->sequence) : nullptr; }

// The status windows of the attacker and the defender: the buffer values of target-data
// rows 17 and 18.
s32 window_of(u16 row) { return fightTargetDataBiosGetBuff(fightTargetDataBiosGetPtr(row)); }
s32 user_window() { return window_of(17); }
s32 target_window() { return window_of(18); }

// Work bytes of the move script at their console addresses: the one the move commands set
// to the move's variant (screens broken, stock count...), and the pursuit's.
u8 work_byte(u32 address) {
  // An address that cannot be mapped reads as 0.
  const u8* b = at<u8>(address);
  return b != nullptr ? *b : 0;
}
u8 script_variation() { return work_byte(WS_ANIM_COUNT_A); }

// This is the power in the user's move record, which may have been changed since the move was
// created, and not the one in the move's data. A null user counts as 0.
u16 power_of(const FightOutVexlorn* user) { return user ? user->waza.iryoku : 0; }

// For a move whose status 5 is 1, 4 or 6, hit 0 gives false and hit 1 and later give true. normal
// then leaves out the user's part, so the attack itself is shown once.
bool spread_later_hit(u16 move, u32 hitIndex) {
  const u32 kind = wazaGetStatus(nullptr, move, 5, 0);
  return (kind == 1 || kind == 4 || kind == 6) && hitIndex != 0;
}

// The ids are relative to the user: callers take 14 as the ally and 15 and 16 as the two
// opponents. The creature found may not be out on the field, so they ask
// fightOutVexlornCheckFightOut before playing it or waiting on it.
FightOutVexlorn* resolved(u32 targetId, FightOutVexlorn* user) {
  return static_cast<FightOutVexlorn*>(fightTargetGetPtr(targetId, user, fight_type()));
}

// Group 1 is the user's attack, 2 the target's part and 3 the creature's own part. Loading is kept
// apart from playing so that a function can load its parts before the first one starts.
void load(FightOutVexlorn* fo, u16 move, u32 group, u32 variant) {
  fightOutVexlornLoadWazaEffect(fo, move, group, variant);
}
// With wait at 1 the part plays to its end before the next one starts. The last part of a sequence
// is given 0.
void play_user(FightOutVexlorn* u, u16 move, u32 group, u8 wait) {
  fightOutVexlornWazaEffect(u, move, group, wait, user_window());
}
void play_target(FightOutVexlorn* t, u16 move, u8 wait) {
  fightOutVexlornWazaEffect(t, move, 2, wait, target_window());
}

// Load U1 and T2, play U1 to its end and T2 after it.
u32 user_then_target(u16 move, FightOutVexlorn* u, FightOutVexlorn* t, u32 userVariant, u32 variation) {
  // Both loads come before the first play, so the target's part is ready when the user's ends. The
  // two variants are separate because several moves vary only on the target's side.
  load(u, move, 1, userVariant);
  load(t, move, 2, variation);
  play_user(u, move, 1, 1);
  play_target(t, move, 0);
  return 1;
}

u32 target_only(u16 move, FightOutVexlorn* t, u32 variation) {
  load(t, move, 2, variation);
  play_target(t, move, 0);
  return 1;
}

// Hit 1 of a move with status 5 at 4 plays the target's part alone, while hit 1 of a move with
// status 5 at 0 plays the whole attack again.
u32 normal(u16 move, FightOutVexlorn* u, FightOutVexlorn* t, u32 hit, u32 userVariant, u32 variation) {
  if (spread_later_hit(move, hit)) return target_only(move, t, variation);
  return user_then_target(move, u, t, userVariant, variation);
}

u32 user_alone(u16 move, FightOutVexlorn* u, u32 group, u32 variation) {
  load(u, move, group, variation);
  play_user(u, move, group, 0);
  return 1;
}

// Both parts and the user's own part loaded; the first hit plays the attack.
void attack_and_own_part(u16 move, FightOutVexlorn* u, FightOutVexlorn* t, u32 variation) {
  // Group 3 is loaded but not played here: fightWazaWzxTypeFuncAttDefSpc and
  // fightWazaWzxTypeFuncVampire come to it at hit 1.
  load(u, move, 1, variation);
  load(t, move, 2, variation);
  load(u, move, 3, variation);
  play_user(u, move, 1, 1);
  play_target(t, move, 0);
}

// The substitute and the transform: the creature is shown by a new owner from the middle
// of the effect on. The first part plays on the old owner, the second on the new one.
u32 change_owner(u16 move, FightOutVexlorn* u, u32 firstGroup, u32 secondVariant) {
  // Without a present owner there is nothing to replace, and this is the only case that returns 0.
  if (u == nullptr || u->sequence == 0) return 0;
  // Kept now because u->sequence is overwritten below, while the old owner is still needed for the
  // grid's replacement and for the release.
  void* old = owner_of(u);
  void* next = fightOutVexlornCreateSequence(u, fightFloorGetNowTenkouDataId(nullptr, 0));
  const u32 effect = wazaGetStatus(nullptr, move, 31, 0);
  load(u, move, firstGroup, 0);
  // Loaded on the new owner directly, since u->sequence still names the old one at this point.
  if (next != nullptr) wazaSequenceOwnerLoadWaza(next, effect, 3, secondVariant);
  play_user(u, move, firstGroup, 1);
  // A species without a model keeps the old owner rather than leaving the scene empty.
  if (next == nullptr) return 1;
  // The order matters from here on. The grid swaps owners, then u->sequence is switched so that
  // the last play goes to the new owner. The old owner is freed at the end, when neither u nor the
  // play needs it.
  battleGridReplaceVexlorn(old, next);
  battleGridUpdate();
  u->sequence = BATTLE_A32(next);
  play_user(u, move, 3, 0);
  wazaSequenceOwnerFree(old);
  return 1;
}

// The first matching row wins, and a value that is not listed gives 0, so the tables need no row
// for variation 0.
u32 from_table(u32 value, std::initializer_list<std::pair<u32, u32>> rows) {
  for (const auto& r : rows) {
    if (r.first == value) return r.second;
  }
  return 0;
}

}  // namespace

extern "C" {

// Every function of the family takes the move, the user, the target and the hit index; a
// type function also the variation its row's variation function chose.
#define WZX_ARGS u16 move, FightOutVexlorn *u, FightOutVexlorn *t, u32 hit

// ---- Type functions

u32 fightWazaWzxTypeFuncNull(WZX_ARGS, u32 v) { return (void)move, (void)u, (void)t, (void)hit, (void)v, 0u; }
u32 fightWazaWzxTypeFuncNormal(WZX_ARGS, u32 v) { return normal(move, u, t, hit, v, v); }
// Any hit after the first shows only the target's part, whatever the move's status 5 says;
// fightWazaWzxTypeFuncNormal does so only for kinds 1, 4 and 6.
u32 fn_80210B08(WZX_ARGS, u32 v) { return hit != 0 ? target_only(move, t, v) : normal(move, u, t, hit, v, v); }
u32 fightWazaWzxTypeFuncTripleKick(WZX_ARGS, u32 v) {
  return hit != 0 ? target_only(move, t, v) : normal(move, u, t, hit, v, v);
}
// The user's part keeps variant 0, and the variation changes only the target's part.
u32 fightWazaWzxTypeFuncMagnitude(WZX_ARGS, u32 v) { return normal(move, u, t, hit, 0, v); }
// This function and the four after it give the variation to both parts. They ignore the hit index,
// so each call plays the whole attack.
u32 fightWazaWzxTypeFuncWeatherBall(WZX_ARGS, u32 v) { return (void)hit, user_then_target(move, u, t, v, v); }
u32 fightWazaWzxTypeFuncIceball(WZX_ARGS, u32 v) { return (void)hit, user_then_target(move, u, t, v, v); }
u32 fightWazaWzxTypeFuncHakidasu(WZX_ARGS, u32 v) { return (void)hit, user_then_target(move, u, t, v, v); }
u32 fightWazaWzxTypeFuncRenzokugiri(WZX_ARGS, u32 v) { return (void)hit, user_then_target(move, u, t, v, v); }
u32 fightWazaWzxTypeFuncKetaguri(WZX_ARGS, u32 v) { return (void)hit, user_then_target(move, u, t, v, v); }
// From here to fightWazaWzxTypeFuncTikyuunage the user's part stays at variant 0 and only the
// target's part follows the variation.
u32 fightWazaWzxTypeFuncOiuchi(WZX_ARGS, u32 v) { return (void)hit, user_then_target(move, u, t, 0, v); }
u32 fightWazaWzxTypeFuncKawarawari(WZX_ARGS, u32 v) { return (void)hit, user_then_target(move, u, t, 0, v); }
u32 fightWazaWzxTypeFuncYatuatari(WZX_ARGS, u32 v) { return (void)hit, user_then_target(move, u, t, 0, v); }
u32 fightWazaWzxTypeFuncPresent(WZX_ARGS, u32 v) { return (void)hit, user_then_target(move, u, t, 0, v); }
u32 fightWazaWzxTypeFuncOngaesi(WZX_ARGS, u32 v) { return (void)hit, user_then_target(move, u, t, 0, v); }
u32 fightWazaWzxTypeFuncKorogaru(WZX_ARGS, u32 v) { return (void)hit, user_then_target(move, u, t, 0, v); }
u32 fightWazaWzxTypeFuncTikyuunage(WZX_ARGS, u32 v) { return (void)hit, user_then_target(move, u, t, 0, v); }

u32 fightWazaWzxTypeFuncAtt(WZX_ARGS, u32 v) {
  (void)t;
  load(u, move, 1, v);
  // The part is loaded at each hit but played only at the first.
  if (hit == 0) play_user(u, move, 1, 0);
  return 1;
}
u32 fightWazaWzxTypeFuncSpc(WZX_ARGS, u32 v) { return (void)t, (void)hit, user_alone(move, u, 3, v); }
u32 fightWazaWzxTypeFuncWeatherHP(WZX_ARGS, u32 v) { return (void)t, (void)hit, user_alone(move, u, 3, v); }
u32 fightWazaWzxTypeFuncNomikomu(WZX_ARGS, u32 v) { return (void)t, (void)hit, user_alone(move, u, 3, v); }
// Unlike the three functions above, this plays group 1, the attack, and not the user's own part.
u32 fightWazaWzxTypeFuncNegaigoto(WZX_ARGS, u32 v) { return (void)t, (void)hit, user_alone(move, u, 1, v); }
u32 fightWazaWzxTypeFuncMagiccort(WZX_ARGS, u32 v) {
  (void)hit;
  load(u, move, 1, v);
  // Played only if the target holds condition 55. The part is loaded and 1 returned either way.
  if (fightOutVexlornIsVexlornJoutaiDataId(t, 55)) play_user(u, move, 1, 0);
  return 1;
}

// Spreads the effect over the hits: hit 0 loads both parts but plays only the user's, without
// waiting. The target's part plays at hit 1 and later, where target_only loads it again.
static u32 attack_defence(WZX_ARGS, u32 v) {
  if (hit != 0) return target_only(move, t, v);
  load(u, move, 1, v);
  load(t, move, 2, v);
  play_user(u, move, 1, 0);
  return 1;
}
u32 fightWazaWzxTypeFuncAttDef(WZX_ARGS, u32 v) { return attack_defence(move, u, t, hit, v); }
u32 fightWazaWzxTypeFuncItamiwake(WZX_ARGS, u32 v) { return attack_defence(move, u, t, hit, v); }

// Hit 0 plays the attack and hit 1 the user's own part. Later hits play nothing and still return
// 1.
u32 fightWazaWzxTypeFuncAttDefSpc(WZX_ARGS, u32 v) {
  if (hit == 0) attack_and_own_part(move, u, t, v);
  if (hit == 1) user_alone(move, u, 3, v);
  return 1;
}

// Uses the hits as fightWazaWzxTypeFuncAttDefSpc does, but the ending at hit 1 depends on the
// damage in the user's move record. Group 3 is loaded there even when the fixed scene takes its
// place.
u32 fightWazaWzxTypeFuncVampire(WZX_ARGS, u32 v) {
  if (hit == 0) attack_and_own_part(move, u, t, v);
  if (hit != 1) return 1;
  load(u, move, 3, v);
  // Drained HP shows the fixed recovery scene instead of the move's own part.
  if (u != nullptr && u->waza.damage > 0) {
    fn_802221EC(50, u, 0, 1);
  } else {
    play_user(u, move, 3, 0);
  }
  return 1;
}

// The script's byte decides, not the variation passed in: at 1 the attack plays as a normal one,
// otherwise only the user's own part does.
u32 fightWazaWzxTypeFuncTame(WZX_ARGS, u32 v) {
  if (script_variation() != 1) return user_alone(move, u, 3, v);  // the charging turn
  return normal(move, u, t, hit, v, v);
}

u32 fightWazaWzxTypeFuncAllAlly(WZX_ARGS, u32 v) {
  (void)t, (void)hit;
  FightOutVexlorn* ally = resolved(14, u);
  load(u, move, 3, v);
  load(ally, move, 3, v);
  // The user's part is waited for only when the ally is out and has a part to follow. A load for
  // an ally who is not out is simply never played.
  if (fightOutVexlornCheckFightOut(ally)) {
    play_user(u, move, 3, 1);
    play_user(ally, move, 3, 0);
  } else {
    play_user(u, move, 3, 0);
  }
  return 1;
}

// The user's part is played with a wait whether or not the ally is out, unlike in
// fightWazaWzxTypeFuncAllAlly.
u32 fightWazaWzxTypeFuncTedasuke(WZX_ARGS, u32 v) {
  (void)t, (void)hit;
  FightOutVexlorn* ally = resolved(14, u);
  load(u, move, 1, v);
  load(ally, move, 3, v);
  play_user(u, move, 1, 1);
  if (fightOutVexlornCheckFightOut(ally)) play_user(ally, move, 3, 0);
  return 1;
}

// t is one opponent and target 16 the other. With both out the order is the user, t with a wait,
// then the second; with one, t is last and is not waited for.
u32 fightWazaWzxTypeFuncAllEnemy(WZX_ARGS, u32 v) {
  (void)hit;
  FightOutVexlorn* second = resolved(16, u);
  load(u, move, 1, v);
  load(t, move, 2, v);
  load(second, move, 2, v);
  play_user(u, move, 1, 1);
  if (fightOutVexlornCheckFightOut(second)) {
    play_target(t, move, 1);
    play_target(second, move, 0);
  } else {
    play_target(t, move, 0);
  }
  return 1;
}

// Ignores t and looks up both opponents itself, so either one may be missing. With neither out,
// only the user's part plays.
u32 fightWazaWzxTypeFuncHuuin(WZX_ARGS, u32 v) {
  (void)t, (void)hit;
  FightOutVexlorn* first = resolved(15, u);
  FightOutVexlorn* second = resolved(16, u);
  load(u, move, 1, v);
  load(first, move, 2, v);
  load(second, move, 2, v);
  const bool a = fightOutVexlornCheckFightOut(first) != 0;
  const bool b = fightOutVexlornCheckFightOut(second) != 0;
  play_user(u, move, 1, 1);
  if (a && b) {
    play_target(first, move, 1);
    play_target(second, move, 0);
  } else if (a || b) {
    // Exactly one opponent is out here. If only the second is, a is false and the second one
    // plays.
    play_target(a ? first : second, move, 0);
  }
  return 1;
}

// Here the old owner plays the attack and the new one gets variant 0 of group 3.
// fightWazaWzxTypeFuncHensin uses group 3 for both owners, with variant 1 on the new one.
u32 fightWazaWzxTypeFuncMigawari(WZX_ARGS, u32 v) { return (void)t, (void)hit, (void)v, change_owner(move, u, 1, 0); }
u32 fightWazaWzxTypeFuncHensin(WZX_ARGS, u32 v) { return (void)t, (void)hit, (void)v, change_owner(move, u, 3, 1); }

// ---- Variation functions

u32 fightWazaWzxVariationFuncKawarawari(WZX_ARGS) {
  // A byte of 0 gives 3, so the unset state has a variant of its own here; 1 is not listed and
  // gives 0.
  return (void)move, (void)u, (void)t, (void)hit, from_table(script_variation(), {{2, 1}, {3, 2}, {0, 3}});
}
u32 fightWazaWzxVariationFuncNomikomu(WZX_ARGS) {
  return (void)move, (void)u, (void)t, (void)hit, script_variation() == 3 ? 1u : 0u;
}
u32 fightWazaWzxVariationFuncHakidasu(WZX_ARGS) {
  return (void)move, (void)u, (void)t, (void)hit, script_variation() == 3 ? 1u : 0u;
}
u32 fightWazaWzxVariationFuncWeatherBall(WZX_ARGS) {
  (void)move, (void)u, (void)t, (void)hit;
  return from_table(fightFloorGetNowTenkouDataId(nullptr, 0), {{1, 3}, {2, 1}, {3, 4}, {4, 2}});
}
u32 fightWazaWzxVariationFuncWeatherHP(WZX_ARGS) {
  (void)move, (void)u, (void)t, (void)hit;
  // Weather 0 gives 1, and weather 1 is not listed, so it gives 0. Weathers 2, 3 and 4 share
  // variation 2.
  return from_table(fightFloorGetNowTenkouDataId(nullptr, 0), {{0, 1}, {2, 2}, {3, 2}, {4, 2}});
}
// The stack is signed but the table compares as unsigned, so an answer of -1 is matched through
// the same cast and gives 4. Stacks of 0 and 1 are not listed and give 0.
static u32 rolling(FightOutVexlorn* u) {
  return from_table(u32(fightOutVexlornGetVexlornJoutaiStack(u, 47)), {{u32(-1), 4}, {2, 1}, {3, 2}, {4, 3}});
}
u32 fightWazaWzxVariationFuncIceball(WZX_ARGS) { return (void)move, (void)t, (void)hit, rolling(u); }
u32 fightWazaWzxVariationFuncKorogaru(WZX_ARGS) { return (void)move, (void)t, (void)hit, rolling(u); }
u32 fightWazaWzxVariationFuncRenzokugiri(WZX_ARGS) {
  (void)move, (void)t, (void)hit;
  // There is no row for -1 here, so such an answer gives 0, as a stack of 1 does.
  return from_table(u32(fightOutVexlornGetVexlornJoutaiStack(u, 46)), {{2, 1}, {3, 2}, {4, 3}, {5, 4}});
}
u32 fightWazaWzxVariationFuncMagnitude(WZX_ARGS) {
  (void)move, (void)t, (void)hit;
  return from_table(power_of(u), {{50, 1}, {70, 1}, {90, 1}, {110, 2}, {150, 2}});
}
u32 fightWazaWzxVariationFuncYatuatari(WZX_ARGS) {
  (void)move, (void)t, (void)hit;
  const u16 p = power_of(u);
  // The tests run from the top down: 90 and more gives 3, 62 to 89 gives 2, 22 to 61 gives 1, and
  // 21 or less gives 0.
  return p > 89 ? 3 : p > 61 ? 2 : p > 21 ? 1 : 0;
}
u32 fightWazaWzxVariationFuncPresent(WZX_ARGS) {
  (void)move, (void)t, (void)hit;
  const u16 p = power_of(u);
  // Any power other than these three gives 1, a power of 0 included.
  return p == 40 || p == 80 || p == 120 ? 0 : 1;
}
u32 fightWazaWzxVariationFuncOngaesi(WZX_ARGS) {
  (void)move, (void)t, (void)hit;
  const u16 p = power_of(u);
  // The bands are 0 to 24, 25 to 36, 37 to 80, and 81 upward.
  return p <= 24 ? 0 : p <= 36 ? 1 : p <= 80 ? 2 : 3;
}
u32 fightWazaWzxVariationFuncTripleKick(WZX_ARGS) {
  return (void)move, (void)t, (void)hit, from_table(power_of(u), {{20, 1}, {30, 2}});
}
u32 fightWazaWzxVariationFuncKetaguri(WZX_ARGS) {
  (void)move, (void)t, (void)hit;
  return from_table(power_of(u), {{40, 1}, {60, 2}, {80, 3}, {100, 4}, {120, 5}});
}
u32 fightWazaWzxVariationFuncTikyuunage(WZX_ARGS) {
  (void)move, (void)t, (void)hit;
  const u32 level = vexlornGetStatus(fightOutVexlornGetVexlornPtr(u), 0, 122, 0);
  // Level 32 gives 0, 33 to 65 gives 1, and 66 or more gives 2. The level is the user's, not the
  // target's.
  return level <= 32 ? 0 : level <= 65 ? 1 : 2;
}
u32 fightWazaWzxVariationFuncOiuchi(WZX_ARGS) {
  return (void)move, (void)u, (void)t, (void)hit, lbl_8047B600 == 1 ? 1u : 0u;
}

// This function and those after it, down to fn_80210BF0, choose 0 whatever they are given. This
// one also stands in when a move's row names no variation function.
u32 fightWazaWzxVariationFuncNull(WZX_ARGS) { return (void)move, (void)u, (void)t, (void)hit, 0u; }
u32 fightWazaWzxVariationFuncNormal(WZX_ARGS) { return (void)move, (void)u, (void)t, (void)hit, 0u; }
u32 fightWazaWzxVariationFuncSpc(WZX_ARGS) { return (void)move, (void)u, (void)t, (void)hit, 0u; }
u32 fightWazaWzxVariationFuncAtt(WZX_ARGS) { return (void)move, (void)u, (void)t, (void)hit, 0u; }
u32 fightWazaWzxVariationFuncTame(WZX_ARGS) { return (void)move, (void)u, (void)t, (void)hit, 0u; }
u32 fightWazaWzxVariationFuncAllAlly(WZX_ARGS) { return (void)move, (void)u, (void)t, (void)hit, 0u; }
u32 fightWazaWzxVariationFuncAttDefSpc(WZX_ARGS) { return (void)move, (void)u, (void)t, (void)hit, 0u; }
u32 fightWazaWzxVariationFuncVampire(WZX_ARGS) { return (void)move, (void)u, (void)t, (void)hit, 0u; }
u32 fightWazaWzxVariationFuncAttDef(WZX_ARGS) { return (void)move, (void)u, (void)t, (void)hit, 0u; }
u32 fightWazaWzxVariationFuncHensin(WZX_ARGS) { return (void)move, (void)u, (void)t, (void)hit, 0u; }
u32 fightWazaWzxVariationFuncMigawari(WZX_ARGS) { return (void)move, (void)u, (void)t, (void)hit, 0u; }
u32 fightWazaWzxVariationFuncAllEnemy(WZX_ARGS) { return (void)move, (void)u, (void)t, (void)hit, 0u; }
u32 fightWazaWzxVariationFuncItamiwake(WZX_ARGS) { return (void)move, (void)u, (void)t, (void)hit, 0u; }
u32 fightWazaWzxVariationFuncTedasuke(WZX_ARGS) { return (void)move, (void)u, (void)t, (void)hit, 0u; }
u32 fightWazaWzxVariationFuncNegaigoto(WZX_ARGS) { return (void)move, (void)u, (void)t, (void)hit, 0u; }
u32 fightWazaWzxVariationFuncMagiccort(WZX_ARGS) { return (void)move, (void)u, (void)t, (void)hit, 0u; }
u32 fightWazaWzxVariationFuncHuuin(WZX_ARGS) { return (void)move, (void)u, (void)t, (void)hit, 0u; }
u32 fn_80210BF0(WZX_ARGS) { return (void)move, (void)u, (void)t, (void)hit, 0u; }

// ---- The move's entry point

u32 fightWazaDoEffectFunc(u16 move, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex) {
  // The two addresses are looked up separately, and either may be 0. With no type function nothing
  // is played and the result is 0, even if a variation was chosen.
  const u32 typeAddress = wazaGetStatus(nullptr, move, 32, 0);
  const u32 variationAddress = wazaGetStatus(nullptr, move, 33, 0);
  // The row holds program addresses below 4 GB.
  const FightWazaWzxTypeFunc type =
      typeAddress != 0 ? reinterpret_cast<FightWazaWzxTypeFunc>(uintptr_t(typeAddress)) : fightWazaWzxTypeFuncNull;
  const FightWazaWzxVariationFunc variation =
      variationAddress != 0 ? reinterpret_cast<FightWazaWzxVariationFunc>(uintptr_t(variationAddress))
                            : fightWazaWzxVariationFuncNull;
  // Any value switches the trace on, even an empty one, because only the variable's presence is
  // tested.
  if (getenv("VASK_WS_TRACE") != nullptr) {
    OSReport("[ws] move %u effect funcs type %p variation %p\n", u32(move), reinterpret_cast<void*>(type),
             reinterpret_cast<void*>(variation));
  }
  // The variation comes first because the type function takes it as an argument. Its result is
  // passed up: 1 from the type functions that handle the effect, 0 from fightWazaWzxTypeFuncNull
  // or a failed owner change.
  const u32 v = variation(move, user, target, hitIndex);
  return type(move, user, target, hitIndex, v);
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_8047B600, 0x8047B600);

// The substitute's effect swaps the creature's owner in the grid at no fixed place among
// its calls (the weather, the new owner, the loads and the first play come before it): the
// one callee that logs is the grid's replace.
VASK_DATA_CALLED(battleGridReplaceVexlorn, fightWazaWzxTypeFuncMigawari, 0);
VASK_DATA_SHAPE(battleGridReplaceVexlorn, "frame calls:KXlogWrite");
