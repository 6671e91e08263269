// Whether a move would work on a target as far as the trainer's AI data lets it see, by the
// move's AI kind: the shared check of every targeted move (rule set, protection, the
// bound-aim condition, vanished targets when the user acts first, sure hits), the
// type, stat-stage, side-condition and HP tests built on it, and the kinds with rules of
// their own (status moves, copying moves, party, item, terrain and partner moves).
#include <initializer_list>

#include "ai_internal.h"
#include "battle/fight_floor.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/joutai.h"
#include "moves/fight_accuracy.h"
#include "moves/fight_move_lists.h"
#include "records/game_tables.h"
#include "records/item_data.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"

using namespace trainer_ai;

namespace {

using Fo = FightOutVexlorn;

// The answer has three values: 0 for no, 1 for yes and -1 for a sure hit. Callers must compare
// with 0, since a test for 1 or for a positive number would turn sure hits into failures.
s32 check(FightTrainer* t, Fo* u, u16 m, Fo* d, u32 kind) { return _fightTrainerAiWazaHitCheck(t, u, m, d, kind); }
// Goes through the AI's view of a condition, not the true state. Asking may write a refusal line,
// so the order of the tests in the rules below, and where they stop early, is part of their
// behaviour.
bool sees(FightTrainer* t, Fo* c, u16 condition) { return fightTrainerAiIsVexlornJoutai(t, c, condition) != 0; }
// Compares with exactly 1, so any other answer from the AI's ability lookup counts as the ability
// not being there.
bool ability(FightTrainer* t, Fo* c, u16 id) { return fn_80237F74(t, c, id) == 1; }
bool type_seen(FightTrainer* t, Fo* c, u16 type) { return fightTrainerAiGetZokusei(t, c, type) == 1; }
// True when the AI sees no status problem on the fighter. Status rules use it to refuse a second
// status on a target that already has one.
bool normal(FightTrainer* t, Fo* c) { return fightTrainerAiIsJoutaiNormal(t, c) == 1; }
bool vanished(FightTrainer* t, Fo* c) { return fightTrainerAiIsJoutaiKie(t, c) == 1; }
// Whether asking for each of the conditions writes no line.
bool quiet(FightTrainer* t, Fo* c, std::initializer_list<u16> conditions) {
  for (u16 id : conditions) {
    // Stops at the first condition whose question would write a line. An empty list is quiet.
    if (fightTrainerAiIsVexlornJoutaiQuiet(t, c, id) == 0) return false;
  }
  return true;
}
// The stat stages live in fields 230 to 234 of the battle object. The rules here treat anything
// above 11 as the upper end and 0 as the lower end, where no further change is possible.
u8 stage(Fo* c, u32 field) { return u8(vexlornGetStatus(c, 0, field, 0)); }
// The HP helper takes a comparison mode and a ratio. Mode 0 with ratio 1.0 is the test for full
// HP; hp_at_most passes mode -1 with the caller's ratio.
bool hp_full(FightTrainer* t, Fo* c) { return fightTrainerAiGetHpPercent(t, c, 0, 1.0f) == 1; }
bool hp_at_most(FightTrainer* t, Fo* c, f32 ratio) { return fightTrainerAiGetHpPercent(t, c, -1, ratio) == 1; }
// Relation 2 leads from a fighter to its own side. The other relations used in this file are 3,
// for the opposing side, and 14, for the partner.
FightSide* side_of(Fo* c) { return static_cast<FightSide*>(fightTargetGetPtrAsNowFightType(2, c)); }
bool side_has(Fo* c, u16 condition) { return fightSideIsJoutaiDataId(side_of(c), condition) == 1; }
// Asks whether the side could still take the condition, without setting it. Just the answer 2
// means yes, which is not the same as side_has being false.
bool side_may(Fo* c, u16 condition) { return fightSideCheckWriteJoutaiDataId(side_of(c), condition) == 2; }
// All stat rules end here. The arguments p, k and f select direction, stat and flags: p is 16 or
// 32 for raising and 144 or 160 for lowering, as stat_rule splits them.
bool stat_test(FightTrainer* t, Fo* u, Fo* d, u16 m, u8 p, u32 k, u8 f) {
  return fightTrainerAiCheckAbiCnt(t, u, d, m, p, k, f) == 1;
}
// The matchup comes back as a letter, and 'C' alone fails. Weak or strong matchups both pass, so
// this asks whether the move does anything, not whether it is a good choice.
bool type_check_as(FightTrainer* t, Fo* d, u16 type, s32 power) {
  return fightTrainerAiGetAisyou(t, d, type, power) != 'C';
}
// Uses the type after the weather has had its say and the power as the AI knows it. Kinds that get
// their type in another way, 135 and 203, call type_check_as themselves.
bool type_check(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  return type_check_as(t, d, fightTrainerAiGetWazaTenkouValue(t, m, u), fightAiGetWazaIryoku(t, m));
}
// The rule of ordinary attacks. The shared check comes first, so the matchup isn't looked up for a
// move that is already refused; a sure hit of -1 still has to pass the type test.
s32 standard(FightTrainer* t, Fo* u, u16 m, Fo* d) { return check(t, u, m, d, 0) != 0 && type_check(t, u, m, d); }
// The shared check plus side condition 75, which shields the target's whole side.
// user_may_take<75> is the rule of the move that puts it up.
bool check0_no_75(FightTrainer* t, Fo* u, u16 m, Fo* d) { return check(t, u, m, d, 0) != 0 && !side_has(d, 75); }
// Reads the item from the underlying Vexlorn and not from the AI's view. A result of 0 means no
// item, which trick_177 relies on.
u16 held_item(Fo* c) { return u16(vexlornGetStatus(fightOutVexlornGetVexlornPtr(c), 0, 130, 0)); }

// One rule for moves that change a single stat. Raising moves depend on the stat test alone, as
// they need no hit; lowering moves must also get past condition 20 and the shared check.
template <u8 p, u32 k, u8 f>
s32 stat_rule(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  const bool lowering = p == 144 || p == 160;
  s32 shared = 1;
  if (lowering) {
    if (sees(t, d, 20)) return 0;
    // The check's answer is kept and not acted on yet, so the stat test below is still asked when
    // the check has refused. Returning here would skip that question.
    shared = check(t, u, m, d, 0);
  }
  if (!stat_test(t, u, d, m, p, k, f)) return 0;
  // Turns the check's answer into 0 or 1, so a sure hit of -1 counts as a plain yes.
  return lowering ? (shared != 0 ? 1 : 0) : 1;
}
// For moves whose type doesn't matter: passing the shared check is enough. The kind selects which
// parts of that check apply.
template <u32 kind>
s32 check_only(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  return check(t, u, m, d, kind) != 0;
}
// The constant answer for kinds that aren't judged here: 1 leaves the decision to others, 0 rules
// the move out.
template <s32 value>
s32 always(FightTrainer*, Fo*, u16, Fo*) {
  return value;
}
// A healing move works unless the user is at full HP. The target plays no part.
s32 unless_full(FightTrainer* t, Fo* u, u16, Fo*) { return !hp_full(t, u); }
// For moves that put a condition on the user's own side, refused when the side can't take it, for
// instance because it is already there.
template <u16 condition>
s32 user_may_take(FightTrainer*, Fo* u, u16, Fo*) {
  return side_may(u, condition);
}
// Reads the weather straight from the floor, while weather_ball_203 asks for it through the AI's
// view. A weather move is refused just while its own weather is already the current one.
template <u16 weather>
s32 unless_weather(FightTrainer*, Fo*, u16, Fo*) {
  return fightFloorGetNowTenkouDataId(nullptr, 0) != weather;
}
// For conditions the user puts on itself: pointless once the AI sees it there.
template <u16 condition>
s32 unless_user_condition(FightTrainer* t, Fo* u, u16, Fo*) {
  return !sees(t, u, condition);
}
// The shared check comes first, so the target's condition isn't asked about when the move is
// refused anyway.
template <u32 kind, u16 condition>
s32 check_without_condition(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  return check(t, u, m, d, kind) != 0 && !sees(t, d, condition);
}
// For moves that raise two stats. Each number k must be paired with the field of the same stat:
// the list uses 1 with 230, 2 with 231, 3 with 234, 4 with 232 and 5 with 233.
template <u32 k1, u32 k2, u32 f1, u32 f2>
s32 raise_either(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  // Refuses early just when both stages are at the top. With one at 12 and the other at 8 the move
  // still has a use, and either stat test is enough.
  if (stage(u, f1) > 11 && stage(u, f2) > 11) return 0;
  return stat_test(t, u, d, m, 16, k1, 65) || stat_test(t, u, d, m, 16, k2, 65);
}

// ---- Status and condition moves

s32 status_001(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  // Three reasons that need no further test: condition 20 blocks the move, condition 8 is the
  // state the move would cause, and the third call covers an uproar on the field.
  if (sees(t, d, 20) || sees(t, d, 8) || fightTrainerAiCheckSawagu(t, d)) return 0;
  if (!normal(t, d) || ability(t, d, 15) || ability(t, d, 72)) return 0;
  return check0_no_75(t, u, m, d);
}
s32 status_033(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  // Types 3 and 8 are listed by hand because this rule never calls type_check; without them the AI
  // would try the move on targets that can't take the condition.
  if (ability(t, d, 17) || sees(t, d, 20) || sees(t, d, 3) || sees(t, d, 4) || type_seen(t, d, 3) ||
      type_seen(t, d, 8) || !normal(t, d)) {
    return 0;
  }
  return check0_no_75(t, u, m, d);
}
s32 status_049(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  // Needs no normal() test: condition 9 can stand beside a status problem, so just the condition
  // itself, ability 20 and condition 20 are looked at.
  if (ability(t, d, 20) || sees(t, d, 20) || sees(t, d, 9)) return 0;
  return check0_no_75(t, u, m, d);
}
s32 status_067(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  if (ability(t, d, 7) || sees(t, d, 20)) return 0;
  // Unlike the other status rules this one respects the type matchup, so a target for which the
  // letter is 'C' is refused even if nothing else stands in the way.
  if (!type_check(t, u, m, d) || sees(t, d, 5) || !normal(t, d)) return 0;
  return check0_no_75(t, u, m, d);
}
s32 status_084(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  if (sees(t, d, 28) || type_seen(t, d, 12)) return 0;
  // Condition 20 is asked about after the shared check here, while the neighbouring rules ask
  // first. A refusal by the check therefore leaves that question unasked.
  return check(t, u, m, d, 0) != 0 && !sees(t, d, 20);
}
// Works just on a target that has condition 8, and the shared check is left out entirely.
s32 status_107(FightTrainer* t, Fo*, u16, Fo* d) { return !sees(t, d, 20) && !sees(t, d, 23) && sees(t, d, 8); }
s32 status_118(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  if (sees(t, d, 20)) return 0;
  // The move both raises a stat and causes condition 9, so it is refused here just when neither
  // part can do anything. With the stage at 12 but condition 9 absent it goes on, and with
  // condition 9 present but the stage lower it goes on too.
  if (stage(d, 230) >= 12 && sees(t, d, 9) && !stat_test(t, u, d, m, 32, 1, 1)) return 0;
  if (ability(t, d, 20)) return 0;
  return check0_no_75(t, u, m, d);
}
s32 status_120(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  const u32 a = fightOutVexlornGetSex(u), b = fightOutVexlornGetSex(d);
  // Equal values are refused at once, which already covers two fighters of value 2. The last line
  // catches the case where just one of them has it.
  if (a == b || ability(t, d, 12) || vanished(t, d)) return 0;
  return check(t, u, m, d, 0) != 0 && !sees(t, d, 10) && a != 2 && b != 2;
}
s32 status_166(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  if (stage(d, 234) > 11 && sees(t, d, 9) && !stat_test(t, u, d, m, 16, 4, 1)) return 0;
  if (ability(t, d, 20)) return 0;
  return check0_no_75(t, u, m, d);
}
s32 status_167(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  // Type 10 and ability 41 are named directly since no type test follows. The normal() test comes
  // last and refuses any target with a status problem.
  if (sees(t, d, 20) || sees(t, d, 6) || type_seen(t, d, 10) || ability(t, d, 41) || !normal(t, d)) return 0;
  return check0_no_75(t, u, m, d);
}
s32 status_187(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  if (ability(t, d, 72) || ability(t, d, 15) || sees(t, d, 20) || side_has(d, 75)) return 0;
  // Condition 38 means the effect is already on its way. Together with the tests above, this keeps
  // the move from being used where the later status couldn't take hold.
  if (fightTrainerAiCheckSawagu(t, d) || sees(t, d, 38) || !normal(t, d)) return 0;
  // Adds a battle rule on top of status_001: rule 8 must answer exactly 1 for this target.
  return check(t, u, m, d, 0) != 0 && fightAiCheckRule0E0F(8, a32(d)) == 1;
}

// ---- Moves that copy, repeat or lock the target's moves

bool user_has(Fo* u, u16 move) {
  // Compares against the four move slots of the underlying Vexlorn. An empty slot holds 0, so
  // asking for move 0 would find one; copy_082 rules that number out first.
  Vexlorn* v = fightOutVexlornGetVexlornPtr(u);
  for (u32 slot = 0; slot < 4; ++slot) {
    if (vexlornGetStatus(v, 0, 127, slot) == move) return true;
  }
  return false;
}
// The slot of `move` among the target's four, or -1.
s32 slot_of(Fo* d, u16 move) {
  // The same walk as user_has, but it gives the position, which pp_left needs. Callers have to
  // treat move 0 separately, as it would match an empty slot.
  Vexlorn* v = fightOutVexlornGetVexlornPtr(d);
  for (u32 slot = 0; slot < 4; ++slot) {
    if (vexlornGetStatus(v, 0, 127, slot) == move) return s32(slot);
  }
  return -1;
}
bool pp_left(FightTrainer* t, Fo* d, s32 slot) { return fn_802381C4(t, d, slot) != 0; }
s32 copy_082(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  // Field 240 of the battle object is the target's last move. Both 0 and 0xFFFF are treated below
  // as having no usable last move.
  const u16 last = u16(vexlornGetStatus(d, 0, 240, 0));
  if (sees(t, d, 20) || sees(t, u, 16)) return 0;
  if (last == 0 || last == 0xFFFF || last == 355 || last == 357 || fightSeqMonomaneNGCheck(last)) return 0;
  // Copying a move the user already knows gains nothing.
  if (user_has(u, last)) return 0;
  return check(t, u, m, d, 0xFFFF) != 0;
}
// One rule for two kinds that act on the target's last move: 086 with condition 41, and 090 with
// condition 42 plus the list of moves that can't be repeated.
template <u16 condition, bool encore>
s32 repeat_last(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  const u16 last = u16(vexlornGetStatus(d, 0, 240, 0));
  if (encore && fightSeqIsEncoreNgWazaDataId(last)) return 0;
  const s32 slot = slot_of(d, last);
  // Zero is tested before the PP are read, because the search above finds an empty slot for it and
  // its PP would mean nothing.
  if (last == 0 || !pp_left(t, d, slot)) return 0;
  return check(t, u, m, d, 0) != 0 && !sees(t, d, condition);
}
s32 sketch_095(FightTrainer* t, Fo* u, u16, Fo* d) {
  const u16 sketch = fightAiGetSketchWaza(t, d);
  // The move on offer is screened by its own list of exclusions, and neither the user nor the
  // target may have the condition that blocks copying. The shared check isn't part of this rule.
  if (sees(t, d, 20) || sees(t, u, 16) || fn_80219270(sketch)) return 0;
  return !user_has(u, sketch);
}
s32 sleep_talk_097(FightTrainer* t, Fo* u, u16, Fo*) {
  // The move works just while the user has condition 8, the reverse of what rest_037 demands.
  if (!sees(t, u, 8)) return 0;
  u16 moves[10];
  s16 slots[10];
  const u32 n = fightTrainerAiGetFightVexlornWazaAry(t, u, moves, slots, 1);
  for (u32 i = 0; i < n; ++i) {
    const u16 x = moves[i];
    // Skips the moves that can't be called in this way, by number and by two lists. One remaining
    // move is enough for a yes; if the array is empty or every entry is skipped, the answer is 0.
    if (x == 355 || x == 357 || x == 253 || x == 264 || fightSeqRendouWazaCheck(x) || fn_8021901C(x)) continue;
    return 1;
  }
  return 0;
}
s32 spite_100(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  const u16 last = u16(vexlornGetStatus(d, 0, 240, 0));
  if (last == 0 || last == 357 || last == 0xFFFF || vanished(t, d)) return 0;
  const s32 slot = slot_of(d, last);
  // The slot is tested first, so pp_left is never asked about -1. Kind 0xFFFF leaves the accuracy
  // rules out of the shared check.
  return slot >= 0 && check(t, u, m, d, 0xFFFF) != 0 && pp_left(t, d, slot);
}
s32 imprison_192(FightTrainer* t, Fo* u, u16, Fo*) {
  if (sees(t, u, 39)) return 0;
  FightOutVexlorn* others[8];
  // Collects the opposing fighters, at most eight. Just one shared move between the user and any
  // of them makes the move worthwhile.
  const u32 n = fightFloorGetFightOutVexlornPtrAry(nullptr, 1, 2, u, others);
  Vexlorn* mine = fightOutVexlornGetVexlornPtr(u);
  for (u32 slot = 0; slot < 4; ++slot) {
    const u32 move = vexlornGetStatus(mine, 0, 127, slot);
    // Empty slots must be skipped: slot_of would match a 0 with any opponent's empty slot and
    // answer yes for no shared move at all.
    if (move == 0) continue;
    for (u32 i = 0; i < n; ++i) {
      if (slot_of(others[i], u16(move)) >= 0) return 1;
    }
  }
  return 0;
}

// ---- Party, items, HP, terrain and partner

s32 explode_007(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  FightVexlorn* own[24];
  // Refuses when fewer than two party members are listed and the move is one that fn_8022967C
  // answers 1 for, so the trainer doesn't give up its last fighter.
  if (fightFloorGetFightTrainerFightVexlornPtrAry(nullptr, t, own, 1, 1) < 2 && fn_8022967C(m) == 1) return 0;
  // The dampening check covers the field and isn't tied to the target, so it comes before the type
  // and hit tests.
  if (fightTrainerAiCheckSimerike(t)) return 0;
  return type_check(t, u, m, d) && check(t, u, m, d, 0) != 0;
}
s32 mirror_009(FightTrainer* t, Fo* u, u16, Fo*) { return fightTrainerAiCheckOumu(t, u) != 0; }
s32 roar_028(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  if (ability(t, d, 21) || sees(t, d, 37)) return 0;
  FightVexlorn* candidates[6];
  // The replacements are looked up for the target's owner, not for the AI's trainer. Forcing a
  // switch is pointless when nobody is there to come in.
  FightTrainer* owner = fightFloorGetFightOutVexlornPtrToFightTrainerPtr(nullptr, d);
  return check(t, u, m, d, 0) != 0 && fightTrainerGetIrekaeFightVexlornAry(owner, candidates) != 0;
}
s32 texture_030(FightTrainer* t, Fo* u, u16, Fo*) { return fightTrainerAiCheckTextureZokusei(t, u) != 0; }
s32 rest_037(FightTrainer* t, Fo* u, u16, Fo*) {
  // Already having condition 8, an uproar or full HP each make the move fail, so the heal that the
  // damage rule reports for kind 037 is never weighed then.
  if (sees(t, u, 8) || fightTrainerAiCheckSawagu(t, u)) return 0;
  return !hp_full(t, u);
}
s32 ohko_038(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  // The user's level must be at least the target's: 50 against 50 passes, 49 against 50 doesn't.
  // Kind 0xFFFF is used, so the accuracy rules aren't asked here.
  return type_check(t, u, m, d) && check(t, u, m, d, 0xFFFF) != 0 && !ability(t, d, 5) &&
         fightAiGetLevel(t, u) >= fightAiGetLevel(t, d);
}
s32 substitute_079(FightTrainer* t, Fo* u, u16, Fo*) {
  if (sees(t, u, 20)) return 0;
  // The move costs HP, so it is refused when the user stands at a quarter or less. Condition 20 is
  // tested first, because a second one can't be put up.
  return !hp_at_most(t, u, 0.25f);
}
s32 heal_bell_102(FightTrainer* t, Fo* u, u16 m, Fo*) {
  FightVexlorn* own[24];
  // The party comes from the user's owner, not from the trainer passed in.
  const u16 n = fightFloorGetFightTrainerFightVexlornPtrAry(
      nullptr, fightFloorGetFightOutVexlornPtrToFightTrainerPtr(nullptr, u), own, 1, 1);
  for (u16 i = 0; i < n; ++i) {
    // For move 215 members with ability 43 are passed over, as the move doesn't reach them. Other
    // moves of this kind count every member.
    if (m == 215 && fightTrainerAiIsVexlornTokusei(t, own[i], 43)) continue;
    // One member with a status problem is enough for a yes; a healthy or empty party gives 0.
    if (!fightAiIsJoutaiNormal(t, own[i])) return 1;
  }
  return 0;
}
s32 spikes_112(FightTrainer*, Fo* u, u16, Fo*) {
  FightSide* other = static_cast<FightSide*>(fightTargetGetPtrAsNowFightType(3, u));
  // With no opposing side, or without the condition on it, the stack counts as 0. The flag is
  // asked about first so that the count is read just when it means something.
  s32 stack = other != nullptr && fightSideIsJoutaiDataId(other, 74) ? fightSideGetCountAsJoutaiDataId(other, 74) : 0;
  if (stack < 0) stack = 0;
  // Works while there is room for another layer: if the table's maximum were 3, a stack of 2
  // passes and 3 is refused. The mask keeps the low byte of the table's value.
  return stack < s32(joutaiDataBiosGetMaxCount(74) & 0xFF);
}
s32 perish_114(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  // Uses the accuracy rules directly and not the shared check, so protection and vanishing on the
  // target's side aren't considered for this move.
  return fightCheckAccuracyRules(m, a32(u), a32(d)) != 1 && fightTrainerAiCheckHorobinouta(t) != 0;
}
s32 baton_127(FightTrainer* t, Fo*, u16, Fo*) {
  FightVexlorn* candidates[6];
  // Works just if the AI's own trainer has somebody to send in. roar_028 asks the same of the
  // target's owner.
  return fightTrainerGetIrekaeFightVexlornAry(t, candidates) != 0;
}
s32 fake_out_158(FightTrainer*, Fo* u, u16, Fo*) { return vexlornGetStatus(u, 0, 237, 0) != 0; }
s32 stockpile_160(FightTrainer* t, Fo* u, u16, Fo*) {
  // An unseen condition counts as a stack of 0, while stack_seen in the damage rules uses 1: here
  // it is a count to compare with a limit, there a factor.
  const s32 stack = sees(t, u, 45) ? fightOutVexlornGetVexlornJoutaiStack(u, 45) : 0;
  return stack < s32(joutaiDataBiosGetMaxCount(45) & 0xFF);
}
// Needs something stored and something to heal. The order means HP isn't looked at when there is
// no stack.
s32 swallow_162(FightTrainer* t, Fo* u, u16, Fo*) { return sees(t, u, 45) && !hp_full(t, u); }

s32 helping_176(FightTrainer* t, Fo* u, u16, Fo*) {
  Fo* p = static_cast<Fo*>(fightTargetGetPtrAsNowFightType(14, u));
  // A missing partner must be caught before the tests below, which use the pointer.
  if (p == nullptr) return 0;
  // Needs a battle format of at least 2 and a partner who is out. Condition 50 on either of the
  // two refuses the move; it is the condition that adds half again in the damage rule for kind
  // 148.
  return fightFloorGetStatus(nullptr, 0, 25, 0) >= 2 && fightOutVexlornCheckFightOut(p) && !sees(t, u, 50) &&
         !sees(t, p, 50);
}
s32 trick_177(FightTrainer* t, Fo* u, u16, Fo* d) {
  const u16 i = held_item(u), j = held_item(d);
  // Item 175 on either side blocks the swap, and so do two empty hands. One empty hand is fine,
  // since the swap then still moves an item.
  if (!fightAiCanStealItem(u) || i == 175 || j == 175 || (i == 0 && j == 0)) return 0;
  // Each item that exists must be allowed to change hands; 0 is left out because there is no item
  // to look up.
  if ((i != 0 && !fn_80142984(i)) || (j != 0 && !fn_80142984(j))) return 0;
  return !ability(t, d, 60);
}
s32 assist_180(FightTrainer* t, Fo* u, u16, Fo*) {
  u16 list[24];
  // Counts the moves that could be called from the party, with the user passed along. The array's
  // length goes in as the limit, so the two must be changed together.
  return fightSeqGetTemotiVexlornNekonoteWazaDataAry(t, list, 24, u) != 0;
}
s32 recycle_184(FightTrainer*, Fo* u, u16, Fo*) { return vexlornGetStatus(u, 0, 250, 0) != 0; }
s32 skill_swap_191(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  // The accuracy rules are asked here because the check with kind 0xFFFF below leaves them out.
  // Ability 25 can't be swapped, from either side.
  if (fightCheckAccuracyRules(m, a32(u), a32(d)) == 1 || ability(t, u, 25)) return 0;
  return check(t, u, m, d, 0xFFFF) != 0 && !ability(t, d, 25);
}
s32 facade_193(FightTrainer* t, Fo* u, u16, Fo*) { return fightAiIsKaragenki(t, u) == 1; }
s32 camouflage_213(FightTrainer* t, Fo* u, u16, Fo*) {
  // Takes the type that belongs to the terrain. If the AI already sees the user with that type,
  // changing to it does nothing.
  return !type_seen(t, u, tikeiDataBiosGetZokuseiDataId(u16(fightFloorGetStatus(nullptr, 0, 15, 0))));
}

// ---- Kinds of the shared blocks with a twist

s32 dream_008(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  // The reverse of the status rules: the target must have condition 8, and condition 20 blocks the
  // move. The ordinary attack rule decides the rest.
  if (sees(t, d, 20) || !sees(t, d, 8)) return 0;
  return standard(t, u, m, d);
}
s32 snore_092(FightTrainer* t, Fo* u, u16 m, Fo* d) { return sees(t, u, 8) ? standard(t, u, m, d) : 0; }
// For this kind the accuracy rules alone decide. Neither protection nor the type matchup is looked
// at.
s32 rules_098(FightTrainer*, Fo* u, u16 m, Fo* d) { return fightCheckAccuracyRules(m, a32(u), a32(d)) != 1; }
s32 curse_109(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  // The user's type splits the move in two. With type 7 it acts on the target and needs one
  // without conditions 20 and 24 that hasn't vanished; otherwise it is a move that changes stats,
  // judged below.
  if (type_seen(t, u, 7)) return !sees(t, d, 20) && !sees(t, d, 24) && !vanished(t, d);
  if (stage(d, 234) == 0 && stage(d, 230) > 11 && stage(d, 231) > 11) return 0;
  // Any one of the three stat changes is enough, so the later tests are skipped once one succeeds.
  return stat_test(t, u, d, m, 144, 3, 65) || stat_test(t, u, d, m, 16, 1, 65) || stat_test(t, u, d, m, 16, 2, 65);
}
// The matchup alone counts; the shared check isn't made.
s32 type_only_128(FightTrainer* t, Fo* u, u16 m, Fo* d) { return type_check(t, u, m, d); }
s32 hidden_power_135(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  u16 power = 0, type = 9;
  if (Vexlorn* v = fightOutVexlornGetVexlornPtr(u)) vexlornGetMezamerupower(v, &power, &type);
  // The type belongs to the individual and not to the move, so type_check, which starts from the
  // move, can't be used. The values match those the pre-step for kind 135 writes before the damage
  // is simulated.
  return check(t, u, m, d, 0) != 0 && type_check_as(t, d, type, power);
}
// Refused with the stage already at the top, or with half the HP or less, since the move pays with
// HP.
s32 belly_142(FightTrainer* t, Fo* u, u16, Fo*) { return stage(u, 230) <= 11 && !hp_at_most(t, u, 0.5f); }
// Needs a visible stack. This is what makes the fallback factor of 1 in the damage rule for kind
// 161 harmless.
s32 spit_161(FightTrainer* t, Fo* u, u16 m, Fo* d) { return sees(t, u, 45) && standard(t, u, m, d); }
s32 endeavor_189(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  const Vexlorn* a = fightOutVexlornGetVexlornPtr(u);
  const Vexlorn* b = fightOutVexlornGetVexlornPtr(d);
  // Equal HP is refused too, in line with the damage rule for kind 189, which gives 0 unless the
  // user has less.
  if (vexlornGetStatus(const_cast<Vexlorn*>(a), 0, 131, 0) >= vexlornGetStatus(const_cast<Vexlorn*>(b), 0, 131, 0)) {
    return 0;
  }
  return standard(t, u, m, d);
}
s32 weather_ball_203(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  static const u16 kTypes[5] = {0, 10, 11, 5, 15};
  const u32 w = fightTrainerAiGetNowTenkou(t, nullptr, 1);
  // Weather numbers above 4 are brought back to index 0 so the read stays inside the five entries;
  // they then count as type 0, as weather_type does in the damage rules.
  return check(t, u, m, d, 0) != 0 && type_check_as(t, d, kTypes[w <= 4 ? w : 0], fightAiGetWazaIryoku(t, m));
}
s32 tickle_205(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  // Refused just when both stats are at the bottom; lowering one of them is still worth it.
  if (stage(d, 230) == 0 && stage(d, 231) == 0) return 0;
  return stat_test(t, u, d, m, 144, 1, 1) || stat_test(t, u, d, m, 144, 2, 1);
}
s32 memento_168(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  // The shared check isn't called in this rule, so protection has to be asked about separately.
  if (fightTrainerAiCheckGuard(t, d, m)) return 0;
  if (stage(d, 230) == 0 && stage(d, 232) == 0) return 0;
  // One of the two drops must be possible. Condition 20 is asked about last, after both stat
  // tests.
  if (!stat_test(t, u, d, m, 160, 1, 1) && !stat_test(t, u, d, m, 160, 4, 1)) return 0;
  return !sees(t, d, 20);
}
// Needs no shared check: the condition mustn't be there yet, and the target must be on the field.
s32 foresight_057(FightTrainer* t, Fo*, u16, Fo* d) { return !sees(t, d, 16) && !vanished(t, d); }

}  // namespace

extern "C" {

s32 _fightTrainerAiWazaHitCheck(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn* target, u32 kind) {
  const u32 effect = wazaGetStatus(nullptr, move, 9, 0);
  // Without a target there is nothing that could refuse the move.
  if (target == nullptr) return 1;
  FightOutVexlorn* order[8];
  speed_order(order);
  u32 userAt = 0, targetAt = 0;
  // Finds both places in the order of action. A fighter that isn't listed keeps 0, and user and
  // target being the same gives equal places, which counts as not acting first.
  for (u32 i = 0; i < 8; ++i) {
    if (order[i] == user) userAt = i;
    if (order[i] == target) targetAt = i;
  }
  const bool first = userAt < targetAt;
  // The user's target id (a walk of both sides) only matters to a target bound by condition 29.
  const bool bound = sees(t, target, 29) && fightOutVexlornGetJoutaiParam(target, 29) ==
                                                fightTargetGetTragetPtrToRelativeHostSideFightTargetId(
                                                    user, fightFloorGetStatus(nullptr, 0, 20, 0));
  // Ordinary kinds get the full check. 0xFFFE and 0xFFFF skip the accuracy rules, the
  // vanished-target test and the sure-hit moves, and continue below.
  if (kind != 0xFFFE && kind != 0xFFFF) {
    if (fightCheckAccuracyRules(move, a32(user), a32(target)) == 1 || fightTrainerAiCheckGuard(t, target, move)) {
      return 0;
    }
    // Stands ahead of the vanishing test, so an aimed target is a sure hit even while it is out of
    // reach. Protection and the accuracy rules have already had their say.
    if (bound) return -1;
    // Each vanishing condition has its own exceptions. Effect 146 reaches a target under condition
    // 31 but not one under 32, while 147 does the opposite. Conditions 31 and 32 go by effect,
    // condition 33 by move number. Effects 146, 149 and 147 are also those whose damage doubles
    // under the matching condition.
    const auto hidden = [&] {
      return (sees(t, target, 31) && effect != 146 && effect != 149 && effect != 152 && effect != 207) ||
             (sees(t, target, 32) && effect != 147) || (sees(t, target, 33) && move != 57 && move != 250);
    };
    // Vanishing matters when the user moves first, since the target is still away then. The
    // refusal is marked as resting on the order, because the answer would be different if the user
    // moved second.
    if (first) {
      if (hidden()) {
        speed_order_mattered();
        return 0;
      }
    } else if (!quiet(t, target, {31, 32, 33}) || hidden()) {
      // Acting second the answer is the same as acting first only while no vanishing
      // shows. Where asking could write a refusal line it is not asked, as before, and
      // the answer counts as hanging on the order.
      speed_order_mattered();
    }
    // Reached when nothing refused. -1 marks a move that can't miss, by the rain rule or by its
    // own nature, and 1 an ordinary yes.
    return fightIsWazaThunderInRain(move) == 1 || fn_80229BD8(move) == 1 ? -1 : 1;
  }
  // Just 0xFFFF honours the aim here; 0xFFFE goes on as if the condition weren't there.
  if (kind == 0xFFFF && bound) return -1;
  if (first) {
    if (vanished(t, user)) {
      speed_order_mattered();
      return 0;
    }
  } else if (fightTrainerAiIsJoutaiKieQuiet(t, user) == 0 || vanished(t, user)) {
    speed_order_mattered();
  }
  // Protection is still respected for these two kinds, though the accuracy rules aren't.
  return fightTrainerAiCheckGuard(t, target, move) ? 0 : 1;
}

// The neutral answer is 1: a kind without a rule isn't held back. The damage counterpart answers
// 0.
s32 fightTrainerAiWazaHitNull(FightTrainer*, FightOutVexlorn*, u16, FightOutVexlorn*) { return 1; }

// clang-format off
#define VASK_AI_HIT(name, body)                                            \
  s32 name(FightTrainer* t, FightOutVexlorn* a, u16 m, FightOutVexlorn* d) { \
    return body(t, a, m, d) != 0 ? 1 : 0;                                    \
  }

// Names just the kinds judged by `standard`. A kind that needs its own rule moves from here to the
// list below; being on both would define it twice.
#define VASK_AI_HIT_STANDARD(X)                                                                                       \
  X(fightTrainerAiWazaHit000) X(fightTrainerAiWazaHit002) X(fightTrainerAiWazaHit003) X(fightTrainerAiWazaHit004)     \
  X(fightTrainerAiWazaHit005) X(fightTrainerAiWazaHit006) X(fightTrainerAiWazaHit017) X(fightTrainerAiWazaHit026)     \
  X(fightTrainerAiWazaHit027) X(fightTrainerAiWazaHit029) X(fightTrainerAiWazaHit031) X(fightTrainerAiWazaHit034)     \
  X(fightTrainerAiWazaHit036) X(fightTrainerAiWazaHit039) X(fightTrainerAiWazaHit040) X(fightTrainerAiWazaHit041)     \
  X(fightTrainerAiWazaHit042) X(fightTrainerAiWazaHit043) X(fightTrainerAiWazaHit044) X(fightTrainerAiWazaHit045)     \
  X(fightTrainerAiWazaHit048) X(fightTrainerAiWazaHit068) X(fightTrainerAiWazaHit069) X(fightTrainerAiWazaHit070)     \
  X(fightTrainerAiWazaHit071) X(fightTrainerAiWazaHit072) X(fightTrainerAiWazaHit073) X(fightTrainerAiWazaHit075)     \
  X(fightTrainerAiWazaHit076) X(fightTrainerAiWazaHit077) X(fightTrainerAiWazaHit078) X(fightTrainerAiWazaHit080)     \
  X(fightTrainerAiWazaHit081) X(fightTrainerAiWazaHit087) X(fightTrainerAiWazaHit088) X(fightTrainerAiWazaHit089)     \
  X(fightTrainerAiWazaHit099) X(fightTrainerAiWazaHit101) X(fightTrainerAiWazaHit103) X(fightTrainerAiWazaHit104)     \
  X(fightTrainerAiWazaHit105) X(fightTrainerAiWazaHit117) X(fightTrainerAiWazaHit119) X(fightTrainerAiWazaHit121)     \
  X(fightTrainerAiWazaHit122) X(fightTrainerAiWazaHit123) X(fightTrainerAiWazaHit125) X(fightTrainerAiWazaHit126)     \
  X(fightTrainerAiWazaHit129) X(fightTrainerAiWazaHit130) X(fightTrainerAiWazaHit138) X(fightTrainerAiWazaHit139)     \
  X(fightTrainerAiWazaHit140) X(fightTrainerAiWazaHit144) X(fightTrainerAiWazaHit145) X(fightTrainerAiWazaHit146)     \
  X(fightTrainerAiWazaHit147) X(fightTrainerAiWazaHit149) X(fightTrainerAiWazaHit150) X(fightTrainerAiWazaHit151)     \
  X(fightTrainerAiWazaHit152) X(fightTrainerAiWazaHit155) X(fightTrainerAiWazaHit159) X(fightTrainerAiWazaHit169)     \
  X(fightTrainerAiWazaHit170) X(fightTrainerAiWazaHit171) X(fightTrainerAiWazaHit182) X(fightTrainerAiWazaHit185)     \
  X(fightTrainerAiWazaHit186) X(fightTrainerAiWazaHit188) X(fightTrainerAiWazaHit190) X(fightTrainerAiWazaHit196)     \
  X(fightTrainerAiWazaHit197) X(fightTrainerAiWazaHit198) X(fightTrainerAiWazaHit200) X(fightTrainerAiWazaHit202)     \
  X(fightTrainerAiWazaHit204) X(fightTrainerAiWazaHit207) X(fightTrainerAiWazaHit209)
// Adds the body the names lack, so the one-argument list can feed the two-argument macro.
// VASK_AI_HIT also folds the rule's answer into 0 or 1, so -1 doesn't leave these functions.
#define VASK_AI_HIT_STANDARD_ONE(name) VASK_AI_HIT(name, standard)
VASK_AI_HIT_STANDARD(VASK_AI_HIT_STANDARD_ONE)
#undef VASK_AI_HIT_STANDARD_ONE

#define VASK_AI_HIT_LIST(X)                                                                                           \
  X(fightTrainerAiWazaHit025, always<1>) X(fightTrainerAiWazaHit083, always<1>)                                       \
  X(fightTrainerAiWazaHit085, always<1>) X(fightTrainerAiWazaHit093, always<1>)                                       \
  X(fightTrainerAiWazaHit111, always<1>) X(fightTrainerAiWazaHit116, always<1>)                                       \
  X(fightTrainerAiWazaHit143, always<1>) X(fightTrainerAiWazaHit172, always<1>)                                       \
  X(fightTrainerAiWazaHit174, always<1>) X(fightTrainerAiWazaHit183, always<1>)                                       \
  X(fightTrainerAiWazaHit195, always<1>) X(fightTrainerAiWazaHit153, always<0>)                                       \
  X(fightTrainerAiWazaHit008, dream_008) X(fightTrainerAiWazaHit010, (stat_rule<16, 1, 65>))                          \
  X(fightTrainerAiWazaHit011, (stat_rule<16, 2, 65>)) X(fightTrainerAiWazaHit013, (stat_rule<16, 4, 65>))             \
  X(fightTrainerAiWazaHit016, (stat_rule<16, 7, 65>)) X(fightTrainerAiWazaHit108, (stat_rule<16, 7, 65>))             \
  X(fightTrainerAiWazaHit018, (stat_rule<144, 1, 1>)) X(fightTrainerAiWazaHit019, (stat_rule<144, 2, 1>))             \
  X(fightTrainerAiWazaHit020, (stat_rule<144, 3, 1>)) X(fightTrainerAiWazaHit023, (stat_rule<144, 6, 1>))             \
  X(fightTrainerAiWazaHit024, (stat_rule<144, 7, 1>)) X(fightTrainerAiWazaHit050, (stat_rule<32, 1, 65>))             \
  X(fightTrainerAiWazaHit051, (stat_rule<32, 2, 65>)) X(fightTrainerAiWazaHit052, (stat_rule<32, 3, 65>))             \
  X(fightTrainerAiWazaHit053, (stat_rule<32, 4, 65>)) X(fightTrainerAiWazaHit054, (stat_rule<32, 5, 65>))             \
  X(fightTrainerAiWazaHit058, (stat_rule<160, 1, 1>)) X(fightTrainerAiWazaHit059, (stat_rule<160, 2, 1>))             \
  X(fightTrainerAiWazaHit060, (stat_rule<160, 3, 1>)) X(fightTrainerAiWazaHit062, (stat_rule<160, 5, 1>))             \
  X(fightTrainerAiWazaHit032, unless_full) X(fightTrainerAiWazaHit132, unless_full)                                   \
  X(fightTrainerAiWazaHit133, unless_full) X(fightTrainerAiWazaHit134, unless_full)                                   \
  X(fightTrainerAiWazaHit157, unless_full) X(fightTrainerAiWazaHit035, user_may_take<73>)                             \
  X(fightTrainerAiWazaHit046, user_may_take<76>) X(fightTrainerAiWazaHit065, user_may_take<72>)                       \
  X(fightTrainerAiWazaHit124, user_may_take<75>) X(fightTrainerAiWazaHit047, unless_user_condition<15>)               \
  X(fightTrainerAiWazaHit057, foresight_057) X(fightTrainerAiWazaHit091, (check_without_condition<0xFFFF, 20>))       \
  X(fightTrainerAiWazaHit094, (check_without_condition<0xFFFF, 20>)) X(fightTrainerAiWazaHit092, snore_092)           \
  X(fightTrainerAiWazaHit098, rules_098) X(fightTrainerAiWazaHit106, (check_without_condition<0xFFFE, 22>))           \
  X(fightTrainerAiWazaHit109, curse_109) X(fightTrainerAiWazaHit113, check_only<0>)                                   \
  X(fightTrainerAiWazaHit154, check_only<0>) X(fightTrainerAiWazaHit115, unless_weather<3>)                           \
  X(fightTrainerAiWazaHit136, unless_weather<2>) X(fightTrainerAiWazaHit137, unless_weather<1>)                       \
  X(fightTrainerAiWazaHit164, unless_weather<4>) X(fightTrainerAiWazaHit128, type_only_128)                           \
  X(fightTrainerAiWazaHit135, hidden_power_135) X(fightTrainerAiWazaHit142, belly_142)                                \
  X(fightTrainerAiWazaHit148, unless_target_52) X(fightTrainerAiWazaHit156, raise_defence_156)                        \
  X(fightTrainerAiWazaHit161, spit_161) X(fightTrainerAiWazaHit165, (check_without_condition<0, 27>))                 \
  X(fightTrainerAiWazaHit168, memento_168) X(fightTrainerAiWazaHit175, (check_without_condition<0, 48>))              \
  X(fightTrainerAiWazaHit178, no_wonder_guard_178) X(fightTrainerAiWazaHit179, unless_user_condition<53>)             \
  X(fightTrainerAiWazaHit181, unless_user_condition<37>) X(fightTrainerAiWazaHit201, unless_user_condition<56>)       \
  X(fightTrainerAiWazaHit210, unless_user_condition<57>) X(fightTrainerAiWazaHit189, endeavor_189)                    \
  X(fightTrainerAiWazaHit194, unless_target_40) X(fightTrainerAiWazaHit203, weather_ball_203)                         \
  X(fightTrainerAiWazaHit205, tickle_205) X(fightTrainerAiWazaHit206, (raise_either<2, 5, 231, 233>))                 \
  X(fightTrainerAiWazaHit208, (raise_either<1, 2, 230, 231>))                                                         \
  X(fightTrainerAiWazaHit211, (raise_either<4, 5, 232, 233>))                                                         \
  X(fightTrainerAiWazaHit212, (raise_either<1, 3, 230, 234>)) X(fightTrainerAiWazaHit001, status_001)                 \
  X(fightTrainerAiWazaHit033, status_033) X(fightTrainerAiWazaHit066, status_033)                                     \
  X(fightTrainerAiWazaHit049, status_049) X(fightTrainerAiWazaHit199, status_049)                                     \
  X(fightTrainerAiWazaHit067, status_067) X(fightTrainerAiWazaHit084, status_084)                                     \
  X(fightTrainerAiWazaHit107, status_107) X(fightTrainerAiWazaHit118, status_118)                                     \
  X(fightTrainerAiWazaHit120, status_120) X(fightTrainerAiWazaHit166, status_166)                                     \
  X(fightTrainerAiWazaHit167, status_167) X(fightTrainerAiWazaHit187, status_187)                                     \
  X(fightTrainerAiWazaHit082, copy_082) X(fightTrainerAiWazaHit086, (repeat_last<41, false>))                         \
  X(fightTrainerAiWazaHit090, (repeat_last<42, true>)) X(fightTrainerAiWazaHit095, sketch_095)                        \
  X(fightTrainerAiWazaHit097, sleep_talk_097) X(fightTrainerAiWazaHit100, spite_100)                                  \
  X(fightTrainerAiWazaHit192, imprison_192) X(fightTrainerAiWazaHit007, explode_007)                                  \
  X(fightTrainerAiWazaHit009, mirror_009) X(fightTrainerAiWazaHit028, roar_028)                                       \
  X(fightTrainerAiWazaHit030, texture_030) X(fightTrainerAiWazaHit037, rest_037)                                      \
  X(fightTrainerAiWazaHit038, ohko_038) X(fightTrainerAiWazaHit079, substitute_079)                                   \
  X(fightTrainerAiWazaHit102, heal_bell_102) X(fightTrainerAiWazaHit112, spikes_112)                                  \
  X(fightTrainerAiWazaHit114, perish_114) X(fightTrainerAiWazaHit127, baton_127)                                      \
  X(fightTrainerAiWazaHit158, fake_out_158) X(fightTrainerAiWazaHit160, stockpile_160)                                \
  X(fightTrainerAiWazaHit162, swallow_162) X(fightTrainerAiWazaHit176, helping_176)                                   \
  X(fightTrainerAiWazaHit177, trick_177) X(fightTrainerAiWazaHit180, assist_180)                                      \
  X(fightTrainerAiWazaHit184, recycle_184) X(fightTrainerAiWazaHit191, skill_swap_191)                                \
  X(fightTrainerAiWazaHit193, facade_193) X(fightTrainerAiWazaHit213, camouflage_213)
// clang-format on

}  // extern "C"

namespace {
s32 unless_target_52(FightTrainer* t, Fo*, u16, Fo* d) { return !sees(t, d, 52); }
s32 unless_target_40(FightTrainer* t, Fo*, u16, Fo* d) { return !sees(t, d, 40); }
// Gives the same result as stat_rule<16, 2, 65>, since raising moves skip the shared check there.
s32 raise_defence_156(FightTrainer* t, Fo* u, u16 m, Fo* d) { return stat_test(t, u, d, m, 16, 2, 65); }
// The same final test as skill_swap_191, without the accuracy rules and without a look at the
// user's own ability.
s32 no_wonder_guard_178(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  return check(t, u, m, d, 0xFFFF) != 0 && !ability(t, d, 25);
}
}  // namespace

extern "C" {

// Bodies with several template arguments stand in parentheses in the list, because the
// preprocessor would otherwise split them at their commas.
#define VASK_AI_HIT_EXPAND(name, body) VASK_AI_HIT(name, body)
// The list is expanded here and not where it is written, because it names the four rules defined
// just above. Moving this line ahead of them would leave those names undeclared.
VASK_AI_HIT_LIST(VASK_AI_HIT_EXPAND)
#undef VASK_AI_HIT_EXPAND

s32 fightTrainerAiWazaHit173(FightTrainer* t, FightOutVexlorn* a, u16 m, FightOutVexlorn* d) {
  // The same lookup as in the damage rule for kind 173, so both judge the same move for the
  // current terrain.
  const u16 terrain = tikeiDataBiosGetWazaId(u16(fightFloorGetStatus(nullptr, 0, 15, 0)));
  // Answers 1 where the damage rule answers 0. The move found is otherwise judged by its own kind,
  // and just an answer of exactly 1 counts as a hit.
  if (wazaGetStatus(nullptr, terrain, 9, 0) == wazaGetStatus(nullptr, m, 9, 0)) return 1;
  // Where the terrain's move takes the terrain's move in turn, it meets its own effect and
  // answers 1 there: the chain ends at its second step of itself.
  return fightTrainerAiGetWazaHitValue(t, a, terrain, d) == 1 ? 1 : 0;
}

}  // extern "C"
