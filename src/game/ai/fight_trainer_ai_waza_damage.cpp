// The expected damage of a move against a target, by the move's AI kind: mostly the
// simulated damage of the real damage chain (no critical hit, no spread, the battle state
// restored), some with the power or type changed first or the result scaled, the rest HP-
// based, fixed, healing (negative) or nothing.
#include "ai_internal.h"
#include "kx/data_decl.h"
#include "battle/fight_floor.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/joutai.h"
#include "moves/fight_damage.h"
#include "moves/fight_formulas.h"
#include "records/game_tables.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"

using namespace trainer_ai;

namespace {

// Pre-step callbacks receive their objects as u32 addresses, so T and FO turn those back into
// typed pointers. D below goes the other way with a32 when it hands objects to the damage chain.
FightTrainer* T(u32 a) { return at<FightTrainer>(a); }
FightOutVexlorn* FO(u32 a) { return at<FightOutVexlorn>(a); }
// Field 217 of the attacker holds the address of its move record. set_power, set_type and
// power_now all reach the record through here, so what a pre-step writes is what a later read of
// the same attacker returns.
void* move_record(FightOutVexlorn* fo) { return at<void>(vexlornGetStatus(fo, 0, 217, 0)); }
// Field 47 of the move record is the power. It is cut to 16 bits on writing, so a formula that
// hands over a larger number loses its upper bits.
void set_power(u32 attacker, u32 power) { wazaSetStatus(move_record(FO(attacker)), 0, 47, 0, u16(power)); }
// Field 48 of the same record is the type. Changing the record and not the move number lets the
// move keep its other properties while the chain works with another type.
void set_type(u32 attacker, u32 type) { wazaSetStatus(move_record(FO(attacker)), 0, 48, 0, type); }
// Reads the power as it stands in the record now, not from the move table. A pre-step that
// multiplies this value builds on whatever was written before, so it must run once per fresh
// record.
u32 power_now(u32 attacker) { return wazaGetStatus(move_record(FO(attacker)), 0, 47, 0); }

// The single gateway to the simulation for the rules below: one call gives one simulated damage
// number. A pre-step, when given, runs inside that simulation and may rewrite the attacker's move
// record; with nullptr the move is taken as it is.
s32 D(FightTrainer* t, FightOutVexlorn* a, u16 move, FightOutVexlorn* d, FightSeqDamageCallback pre = nullptr) {
  return s32(fightSeqGetNromalWazaDamage(a32(t), move, a32(a), a32(d), 0, 0, pre, nullptr));
}

// The type the weather gives the weather-ball move as the AI sees the weather.
u32 weather_type(u32 weather) {
  // Weather 0 and numbers above 4 both fall to type 0. The kTypes table in weather_ball_203 of the
  // hit rules holds the same mapping, so a change here needs the same change there, or the AI
  // would judge type and damage differently.
  switch (weather) {
    case 1: return 10;
    case 2: return 11;
    case 3: return 5;
    case 4: return 15;
    default: return 0;
  }
}

// The stack of the attacker's condition 45 as the AI sees it, else 1.
s32 stack_seen(FightTrainer* t, FightOutVexlorn* a) {
  // The AI's view is asked first and the stack is read just when the condition shows. The fallback
  // is 1 and not 0 because kind 161 multiplies by it: an unseen stack then leaves the damage
  // unchanged instead of wiping it out.
  return fightTrainerAiIsVexlornJoutai(t, a, 45) ? fightOutVexlornGetVexlornJoutaiStack(a, 45) : 1;
}

// ---- Pre-steps: they change the attacker's fresh move record before the chain runs.
}  // namespace

extern "C" {
// These three pre-steps write a fixed power and ignore what the record held. Kind 104 runs one
// simulation with each of them and adds the results.
void _fightTrainerAiWazaDamage104SubPre1(u32, u32, u32 a, u32) { set_power(a, 10); }
void _fightTrainerAiWazaDamage104SubPre2(u32, u32, u32 a, u32) { set_power(a, 20); }
void _fightTrainerAiWazaDamage104SubPre3(u32, u32, u32 a, u32) { set_power(a, 30); }
// Kinds 122 and 126 work with a stand-alone power of 40 and 70, so whatever power the record came
// with has no effect on the estimate.
void _fightTrainerAiWazaDamage122SubPre(u32, u32, u32 a, u32) { set_power(a, 40); }
void _fightTrainerAiWazaDamage126SubPre(u32, u32, u32 a, u32) { set_power(a, 70); }
void _fightTrainerAiWazaDamage117SubPre(u32 t, u32, u32 a, u32) {
  // Doubles the power before the chain runs, unlike doubled_if, which doubles the finished damage.
  // The two can differ through the chain's rounding. A power of 60 becomes 120 when the AI sees
  // condition 26 on the attacker, else the record stays untouched.
  if (fightTrainerAiIsVexlornJoutai(T(t), FO(a), 26)) set_power(a, u16(power_now(a) * 2));
}
void _fightTrainerAiWazaDamage099SubPre(u32 t, u32, u32 a, u32) {
  // The power comes from the attacker's HP and maximum HP as the AI sees them, in that order. Both
  // reads come ahead of the formula call, which is what the data line for this pre-step near the
  // end of the file counts on.
  set_power(a, fightSeqGetJitabataIryoku(fn_802376EC(T(t), FO(a)), fn_80237664(T(t), FO(a))));
}
void _fightTrainerAiWazaDamage190SubPre(u32 t, u32, u32 a, u32) {
  const u32 maxHp = fn_80237664(T(t), FO(a));
  // Scales the power by the share of HP left, multiplying before dividing so the fraction isn't
  // lost: power 150 with 50 of 200 HP gives 7500 / 200 = 37. A maximum of 0 skips the division and
  // yields 0.
  u32 power = maxHp == 0 ? 0 : u16(power_now(a) * fn_802376EC(T(t), FO(a)) / maxHp);
  // Power never drops below 1 here. With power 150 and 1 of 400 HP the division gives 0, and this
  // lifts it to 1; the zero-maximum case ends up at 1 too.
  set_power(a, power < 1 ? 1 : power);
}
void _fightTrainerAiWazaDamage121SubPre(u32 t, u32, u32 a, u32) {
  // Kinds 121 and 123 start from the same value of the attacker and differ in the formula applied
  // to it.
  set_power(a, fightAiScale10Div25(fn_8023842C(T(t), FO(a))));
}
void _fightTrainerAiWazaDamage123SubPre(u32 t, u32, u32 a, u32) {
  set_power(a, u32(fightSeqGetOngaeshiIryoku(fn_8023842C(T(t), FO(a)))));
}
void _fightTrainerAiWazaDamage196SubPre(u32 t, u32, u32 a, u32) {
  const u16 species = fightTrainerAiGetVexlornDataId(T(t), FO(a));
  set_power(a, fightSeqGetKetaguriIryoku(u16(vexlornGetStatus(nullptr, species, 95, 0))));
}
void _fightTrainerAiWazaDamage135SubPre(u32, u32, u32 a, u32) {
  // The defaults, power 0 and type 9, stand when the attacker has no Vexlorn pointer. Both are
  // then still written to the record, so the simulation runs with power 0. The hit rule for kind
  // 135 starts from the same two defaults.
  u16 power = 0, type = 9;
  if (Vexlorn* v = fightOutVexlornGetVexlornPtr(FO(a))) vexlornGetMezamerupower(v, &power, &type);
  set_power(a, power);
  set_type(a, type);
}
void _fightTrainerAiWazaDamage203SubPre(u32 t, u32, u32 a, u32) {
  // Changes just the type. The doubling that goes with weather is applied to the finished damage
  // in fightTrainerAiWazaDamage203, so both places must keep asking for the weather in the same
  // way.
  set_type(a, weather_type(fightTrainerAiGetNowTenkou(T(t), nullptr, 1)));
}
}  // extern "C"

namespace {

// Rule bodies that many kinds share.
s32 plain(FightTrainer* t, FightOutVexlorn* a, u16 m, FightOutVexlorn* d) { return D(t, a, m, d); }
// The shared shape of rules that double the result. The caller works out `twice` as an argument,
// so any question about a condition is asked before the simulation starts.
s32 doubled_if(FightTrainer* t, FightOutVexlorn* a, u16 m, FightOutVexlorn* d, bool twice) {
  const s32 v = D(t, a, m, d);
  return twice ? v * 2 : v;
}
// Behaves as plain for every move but 57. The move number is compared first, so condition 33 isn't
// even asked about for other moves; that matters because asking can have side effects of its own,
// as the quiet variants in the hit rules show.
s32 dig_57(FightTrainer* t, FightOutVexlorn* a, u16 m, FightOutVexlorn* d) {
  return doubled_if(t, a, m, d, m == 57 && fightTrainerAiIsVexlornJoutai(t, d, 33));
}
// The same rule for move 250, used by kind 042. The hit check names the same pair, 57 and 250, as
// the moves that reach a target under condition 33.
s32 dig_250(FightTrainer* t, FightOutVexlorn* a, u16 m, FightOutVexlorn* d) {
  return doubled_if(t, a, m, d, m == 250 && fightTrainerAiIsVexlornJoutai(t, d, 33));
}
// Doubles the finished damage while the AI sees the given condition on the target. The condition
// is a template argument so that each use is a separate function with the common signature, which
// the handler macro can name.
template <u16 condition>
s32 target_condition(FightTrainer* t, FightOutVexlorn* a, u16 m, FightOutVexlorn* d) {
  return doubled_if(t, a, m, d, fightTrainerAiIsVexlornJoutai(t, d, condition));
}
// Two or three times one simulated hit: the simulation isn't repeated per hit, so a multi-hit move
// is judged as equal hits. A result of 18 counts as 36 here and as 54 in times3.
s32 times2(FightTrainer* t, FightOutVexlorn* a, u16 m, FightOutVexlorn* d) { return D(t, a, m, d) * 2; }
s32 times3(FightTrainer* t, FightOutVexlorn* a, u16 m, FightOutVexlorn* d) { return D(t, a, m, d) * 3; }
// Binds a pre-step at compile time, giving a function with the same four parameters as the other
// rules. The pre-steps must therefore be declared above this point and match
// FightSeqDamageCallback.
template <FightSeqDamageCallback pre>
s32 with_pre(FightTrainer* t, FightOutVexlorn* a, u16 m, FightOutVexlorn* d) {
  return D(t, a, m, d, pre);
}
// Counts as exactly the HP the AI sees on the target, so the estimate equals a knock-out whatever
// the attacker's strength. No simulation runs.
s32 target_hp(FightTrainer* t, FightOutVexlorn*, u16, FightOutVexlorn* d) { return fn_802376EC(t, d); }
// The damage equals the user's level as the AI sees it, independent of the target, so a level 50
// user counts for 50.
s32 user_level(FightTrainer* t, FightOutVexlorn* a, u16, FightOutVexlorn*) { return fightAiGetLevel(t, a); }
// Healing is reported as negative damage. The halving rounds down before the sign is applied, so a
// maximum of 101 gives -50. The conversion to s32 must come before the minus, since negating an
// unsigned value would wrap.
s32 half_heal(FightTrainer* t, FightOutVexlorn* a, u16, FightOutVexlorn*) { return -s32(fn_80237664(t, a) / 2); }
s32 weather_heal(FightTrainer* t, FightOutVexlorn* a, u16, FightOutVexlorn*) {
  const u32 maxHp = fn_80237664(t, a);
  // With a maximum of 100 HP, weather 0 gives -50, weather 1 gives -66 (2000 / 30, rounded down)
  // and any other weather -25. As in half_heal, the heal is taken from the maximum and not limited
  // to the HP that is missing.
  switch (fightTrainerAiGetNowTenkou(t, nullptr, 1)) {
    case 0: return -s32(maxHp / 2);
    case 1: return -s32(maxHp * 20 / 30);
    default: return -s32(maxHp / 4);
  }
}
// Ignores all four arguments. Values such as 40, 20 and 5 aren't compared with the target's HP, so
// the estimate can be larger than what the target has left; 0 serves the kinds that deal no direct
// damage in the AI's eyes.
template <s32 value>
s32 fixed(FightTrainer*, FightOutVexlorn*, u16, FightOutVexlorn*) {
  return value;
}

}  // namespace

extern "C" {

// clang-format off
#define VASK_AI_DAMAGE(name, body)                                         \
  s32 name(FightTrainer* t, FightOutVexlorn* a, u16 m, FightOutVexlorn* d) { \
    return body(t, a, m, d);                                                 \
  }

// Pairs each handler name with its rule body; expanding the list with VASK_AI_DAMAGE defines one
// function per entry. The number in a name is the move's AI kind. Kinds with a body of their own,
// such as 037, 091 or 101, are written out below and must stay off this list, or they would be
// defined twice. To change how a kind is judged, swap its body here. Every line but the last needs
// its trailing backslash, and no comment may be put after one.
#define VASK_AI_DAMAGE_LIST(X)                                                                                        \
  X(fightTrainerAiWazaDamage000, dig_57) X(fightTrainerAiWazaDamage002, dig_57)                                       \
  X(fightTrainerAiWazaDamage004, dig_57) X(fightTrainerAiWazaDamage005, dig_57)                                       \
  X(fightTrainerAiWazaDamage006, dig_57) X(fightTrainerAiWazaDamage017, dig_57)                                       \
  X(fightTrainerAiWazaDamage031, dig_57) X(fightTrainerAiWazaDamage034, dig_57)                                       \
  X(fightTrainerAiWazaDamage036, dig_57) X(fightTrainerAiWazaDamage043, dig_57)                                       \
  X(fightTrainerAiWazaDamage045, dig_57) X(fightTrainerAiWazaDamage048, dig_57)                                       \
  X(fightTrainerAiWazaDamage068, dig_57) X(fightTrainerAiWazaDamage069, dig_57)                                       \
  X(fightTrainerAiWazaDamage070, dig_57) X(fightTrainerAiWazaDamage071, dig_57)                                       \
  X(fightTrainerAiWazaDamage072, dig_57) X(fightTrainerAiWazaDamage073, dig_57)                                       \
  X(fightTrainerAiWazaDamage076, dig_57) X(fightTrainerAiWazaDamage078, dig_57)                                       \
  X(fightTrainerAiWazaDamage080, dig_57) X(fightTrainerAiWazaDamage103, dig_57)                                       \
  X(fightTrainerAiWazaDamage105, dig_57) X(fightTrainerAiWazaDamage125, dig_57)                                       \
  X(fightTrainerAiWazaDamage129, dig_57) X(fightTrainerAiWazaDamage138, dig_57)                                       \
  X(fightTrainerAiWazaDamage139, dig_57) X(fightTrainerAiWazaDamage140, dig_57)                                       \
  X(fightTrainerAiWazaDamage152, dig_57) X(fightTrainerAiWazaDamage170, dig_57)                                       \
  X(fightTrainerAiWazaDamage182, dig_57) X(fightTrainerAiWazaDamage188, dig_57)                                       \
  X(fightTrainerAiWazaDamage197, dig_57) X(fightTrainerAiWazaDamage198, dig_57)                                       \
  X(fightTrainerAiWazaDamage200, dig_57) X(fightTrainerAiWazaDamage202, dig_57)                                       \
  X(fightTrainerAiWazaDamage204, dig_57) X(fightTrainerAiWazaDamage207, dig_57)                                       \
  X(fightTrainerAiWazaDamage209, dig_57) X(fightTrainerAiWazaDamage042, dig_250)                                      \
  X(fightTrainerAiWazaDamage003, plain) X(fightTrainerAiWazaDamage007, plain) X(fightTrainerAiWazaDamage008, plain)   \
  X(fightTrainerAiWazaDamage027, plain) X(fightTrainerAiWazaDamage039, plain) X(fightTrainerAiWazaDamage040, plain)   \
  X(fightTrainerAiWazaDamage075, plain) X(fightTrainerAiWazaDamage092, plain) X(fightTrainerAiWazaDamage119, plain)   \
  X(fightTrainerAiWazaDamage145, plain) X(fightTrainerAiWazaDamage151, plain) X(fightTrainerAiWazaDamage155, plain)   \
  X(fightTrainerAiWazaDamage159, plain) X(fightTrainerAiWazaDamage185, plain) X(fightTrainerAiWazaDamage186, plain)   \
  X(fightTrainerAiWazaDamage146, target_condition<31>) X(fightTrainerAiWazaDamage149, target_condition<31>)           \
  X(fightTrainerAiWazaDamage147, target_condition<32>) X(fightTrainerAiWazaDamage150, target_condition<35>)           \
  X(fightTrainerAiWazaDamage171, target_condition<5>) X(fightTrainerAiWazaDamage044, times2)                          \
  X(fightTrainerAiWazaDamage077, times2) X(fightTrainerAiWazaDamage128, times2)                                       \
  X(fightTrainerAiWazaDamage029, times3)                                                                              \
  X(fightTrainerAiWazaDamage122, with_pre<_fightTrainerAiWazaDamage122SubPre>)                                        \
  X(fightTrainerAiWazaDamage126, with_pre<_fightTrainerAiWazaDamage126SubPre>)                                        \
  X(fightTrainerAiWazaDamage117, with_pre<_fightTrainerAiWazaDamage117SubPre>)                                        \
  X(fightTrainerAiWazaDamage099, with_pre<_fightTrainerAiWazaDamage099SubPre>)                                        \
  X(fightTrainerAiWazaDamage190, with_pre<_fightTrainerAiWazaDamage190SubPre>)                                        \
  X(fightTrainerAiWazaDamage121, with_pre<_fightTrainerAiWazaDamage121SubPre>)                                        \
  X(fightTrainerAiWazaDamage123, with_pre<_fightTrainerAiWazaDamage123SubPre>)                                        \
  X(fightTrainerAiWazaDamage196, with_pre<_fightTrainerAiWazaDamage196SubPre>)                                        \
  X(fightTrainerAiWazaDamage135, with_pre<_fightTrainerAiWazaDamage135SubPre>)                                        \
  X(fightTrainerAiWazaDamage038, target_hp) X(fightTrainerAiWazaDamage098, target_hp)                                 \
  X(fightTrainerAiWazaDamage087, user_level) X(fightTrainerAiWazaDamage088, user_level)                               \
  X(fightTrainerAiWazaDamage041, fixed<40>) X(fightTrainerAiWazaDamage130, fixed<20>)                                 \
  X(fightTrainerAiWazaDamage100, fixed<5>) X(fightTrainerAiWazaDamage032, half_heal)                                  \
  X(fightTrainerAiWazaDamage157, half_heal) X(fightTrainerAiWazaDamage132, weather_heal)                              \
  X(fightTrainerAiWazaDamage133, weather_heal) X(fightTrainerAiWazaDamage134, weather_heal)                           \
  X(fightTrainerAiWazaDamage001, fixed<0>) X(fightTrainerAiWazaDamage009, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage010, fixed<0>) X(fightTrainerAiWazaDamage011, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage013, fixed<0>) X(fightTrainerAiWazaDamage016, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage018, fixed<0>) X(fightTrainerAiWazaDamage019, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage020, fixed<0>) X(fightTrainerAiWazaDamage023, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage024, fixed<0>) X(fightTrainerAiWazaDamage025, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage026, fixed<0>) X(fightTrainerAiWazaDamage028, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage030, fixed<0>) X(fightTrainerAiWazaDamage033, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage035, fixed<0>) X(fightTrainerAiWazaDamage046, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage047, fixed<0>) X(fightTrainerAiWazaDamage049, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage050, fixed<0>) X(fightTrainerAiWazaDamage051, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage052, fixed<0>) X(fightTrainerAiWazaDamage053, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage054, fixed<0>) X(fightTrainerAiWazaDamage057, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage058, fixed<0>) X(fightTrainerAiWazaDamage059, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage060, fixed<0>) X(fightTrainerAiWazaDamage062, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage065, fixed<0>) X(fightTrainerAiWazaDamage066, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage067, fixed<0>) X(fightTrainerAiWazaDamage079, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage081, fixed<0>) X(fightTrainerAiWazaDamage082, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage083, fixed<0>) X(fightTrainerAiWazaDamage084, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage085, fixed<0>) X(fightTrainerAiWazaDamage086, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage089, fixed<0>) X(fightTrainerAiWazaDamage090, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage093, fixed<0>) X(fightTrainerAiWazaDamage094, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage095, fixed<0>) X(fightTrainerAiWazaDamage097, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage102, fixed<0>) X(fightTrainerAiWazaDamage106, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage107, fixed<0>) X(fightTrainerAiWazaDamage108, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage109, fixed<0>) X(fightTrainerAiWazaDamage111, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage112, fixed<0>) X(fightTrainerAiWazaDamage113, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage114, fixed<0>) X(fightTrainerAiWazaDamage115, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage116, fixed<0>) X(fightTrainerAiWazaDamage118, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage120, fixed<0>) X(fightTrainerAiWazaDamage124, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage127, fixed<0>) X(fightTrainerAiWazaDamage136, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage137, fixed<0>) X(fightTrainerAiWazaDamage142, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage143, fixed<0>) X(fightTrainerAiWazaDamage144, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage153, fixed<0>) X(fightTrainerAiWazaDamage156, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage158, fixed<0>) X(fightTrainerAiWazaDamage160, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage164, fixed<0>) X(fightTrainerAiWazaDamage165, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage166, fixed<0>) X(fightTrainerAiWazaDamage167, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage168, fixed<0>) X(fightTrainerAiWazaDamage172, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage174, fixed<0>) X(fightTrainerAiWazaDamage175, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage176, fixed<0>) X(fightTrainerAiWazaDamage177, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage178, fixed<0>) X(fightTrainerAiWazaDamage179, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage180, fixed<0>) X(fightTrainerAiWazaDamage181, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage183, fixed<0>) X(fightTrainerAiWazaDamage184, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage187, fixed<0>) X(fightTrainerAiWazaDamage191, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage192, fixed<0>) X(fightTrainerAiWazaDamage193, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage194, fixed<0>) X(fightTrainerAiWazaDamage195, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage199, fixed<0>) X(fightTrainerAiWazaDamage201, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage205, fixed<0>) X(fightTrainerAiWazaDamage206, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage208, fixed<0>) X(fightTrainerAiWazaDamage210, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage211, fixed<0>) X(fightTrainerAiWazaDamage212, fixed<0>)                                   \
  X(fightTrainerAiWazaDamage213, fixed<0>)
// clang-format on

VASK_AI_DAMAGE_LIST(VASK_AI_DAMAGE)
#undef VASK_AI_DAMAGE

s32 fightTrainerAiWazaDamageNull(FightTrainer*, FightOutVexlorn*, u16, FightOutVexlorn*) { return 0; }

s32 fightTrainerAiWazaDamage169(FightTrainer* t, FightOutVexlorn* a, u16 m, FightOutVexlorn* d) {
  // The test is for exactly 1. The hit rule facade_193 asks the same question of the user, but
  // there it decides whether the move works at all, while here it just doubles the damage.
  return doubled_if(t, a, m, d, fightAiIsKaragenki(t, a) == 1);
}

s32 fightTrainerAiWazaDamage161(FightTrainer* t, FightOutVexlorn* a, u16 m, FightOutVexlorn* d) {
  // Damage grows in proportion to the stack: a simulated 30 with a stack of 3 counts as 90.
  // Without a visible stack the factor is 1; the hit rule spit_161 is what refuses the move then.
  return D(t, a, m, d) * stack_seen(t, a);
}

s32 fightTrainerAiWazaDamage104(FightTrainer* t, FightOutVexlorn* a, u16 m, FightOutVexlorn* d) {
  // Three separate simulations with power 10, 20 and 30, added up. Each pre-step overwrites the
  // power outright, so the order in which the compiler evaluates the three calls doesn't change
  // the sum.
  return D(t, a, m, d, _fightTrainerAiWazaDamage104SubPre1) + D(t, a, m, d, _fightTrainerAiWazaDamage104SubPre2) +
         D(t, a, m, d, _fightTrainerAiWazaDamage104SubPre3);
}

s32 fightTrainerAiWazaDamage203(FightTrainer* t, FightOutVexlorn* a, u16 m, FightOutVexlorn* d) {
  // The type is changed before the chain, the factor of 2 applied after it. Any weather other than
  // 0 doubles, including numbers that weather_type maps to type 0.
  const s32 v = D(t, a, m, d, _fightTrainerAiWazaDamage203SubPre);
  return fightTrainerAiGetNowTenkou(t, nullptr, 1) != 0 ? v * 2 : v;
}

s32 fightTrainerAiWazaDamage148(FightTrainer*, FightOutVexlorn* a, u16 m, FightOutVexlorn* d) {
  // Calls the damage calculation directly instead of going through D, so no pre-step or sequence
  // runs. It is given the side of the target and the move's own fields 7 and 3 from the move
  // table, not from the attacker's record.
  s32 v = fightSeqCalcDamage(a32(a), a32(d), a32(fightTargetGetPtrAsNowFightType(2, d)), m,
                             wazaGetStatus(nullptr, m, 7, 0), s32(wazaGetStatus(nullptr, m, 3, 0)));
  // Condition 50 adds half again, in whole numbers: 41 becomes 615 / 10 = 61. It is asked of the
  // attacker itself and not through the AI's view. helping_176 in the hit rules is the kind that
  // looks for the same condition.
  if (fightOutVexlornIsVexlornJoutaiDataId(a, 50)) v = v * 15 / 10;
  return v;
}

s32 fightTrainerAiWazaDamage154(FightTrainer* t, FightOutVexlorn*, u16 m, FightOutVexlorn* d) {
  FightVexlorn* members[24];
  // Collects the members of this trainer's party into the array and returns how many were written;
  // the loop must stay within that count, as the entries beyond it are uninitialised. With no
  // members the sum is 0.
  const u16 n = fightFloorGetFightTrainerFightVexlornPtrAry(nullptr, t, members, 1, 1);
  const u16 defender = fightTrainerAiGetVexlornDataId(t, d);
  s32 sum = 0;
  for (u16 i = 0; i < n; ++i) {
    // One hit per member, computed from that member's own species and level against the target's
    // species. The attacker on the field plays no special part, which is why its parameter is
    // unnamed.
    sum +=
        s32(fn_80216CF8(m, fightTrainerAiGetVexlornDataId2(t, members[i]), fightAiGetLevel2(t, members[i]), defender));
  }
  return sum;
}

s32 fightTrainerAiWazaDamage173(FightTrainer* t, FightOutVexlorn* a, u16 m, FightOutVexlorn* d) {
  // The terrain decides which move is really used. The floor status is the first call and the
  // table lookup the second, which is the position the last data line of this file gives.
  const u16 terrain = tikeiDataBiosGetWazaId(u16(fightFloorGetStatus(nullptr, 0, 15, 0)));
  // Field 9 is the move's effect. Comparing effects and not move numbers also stops a different
  // move that shares this effect.
  if (wazaGetStatus(nullptr, terrain, 9, 0) == wazaGetStatus(nullptr, m, 9, 0)) return 0;
  // Where the terrain's move takes the terrain's move in turn, it meets its own effect and
  // answers 0 there: the chain ends at its second step of itself.
  return fightTrainerAiGetWazaDamageValue(t, a, terrain, d, 1);
}

s32 fightTrainerAiWazaDamage101(FightTrainer* t, FightOutVexlorn* a, u16 m, FightOutVexlorn* d) {
  const s32 v = D(t, a, m, d);
  // Leaves the target at least 1 HP: damage 80 against 50 HP counts as 49, and against 1 HP as 0.
  // The conversion to s32 comes before the subtraction so that it stays signed.
  const s32 cap = s32(fn_802376EC(t, d)) - 1;
  return v < cap ? v : cap;
}

s32 fightTrainerAiWazaDamage091(FightTrainer* t, FightOutVexlorn* a, u16, FightOutVexlorn* d) {
  const s32 target = fn_802376EC(t, d);
  // The change in the target's HP when both end at their average. User 50 and target 150 meet at
  // 100, so the damage is 50. If the user has more HP the result is negative: user 150, target 50
  // gives -50.
  return target - (s32(fn_802376EC(t, a)) + target) / 2;
}

s32 fightTrainerAiWazaDamage189(FightTrainer* t, FightOutVexlorn* a, u16, FightOutVexlorn* d) {
  const s32 user = fn_802376EC(t, a), target = fn_802376EC(t, d);
  // Brings the target down to the user's HP: 30 against 100 counts as 70. With equal or higher HP
  // on the user's side there is nothing to gain, and the result is held at 0 instead of turning
  // negative.
  return user < target ? target - user : 0;
}

s32 fightTrainerAiWazaDamage037(FightTrainer* t, FightOutVexlorn* a, u16, FightOutVexlorn*) {
  // The whole maximum as healing, even when the user is hardly hurt. Whether the heal is worth
  // anything is left to rest_037 in the hit rules, which refuses at full HP.
  return -s32(fn_80237664(t, a));
}

s32 fightTrainerAiWazaDamage162(FightTrainer* t, FightOutVexlorn* a, u16, FightOutVexlorn*) {
  // The number of steps the stack is short of its maximum. Since stack_seen gives 1 when nothing
  // shows, an empty stack is counted like a stack of one. A stack above the table's maximum is
  // treated as full.
  s32 k = s32(joutaiDataBiosGetMaxCount(45)) - stack_seen(t, a);
  if (k < 0) k = 0;
  // Each missing step halves the heal. If the maximum were 3, 200 HP would give -200 at stack 3,
  // -100 at 2 and -50 at 1. The shift is limited to 31 because shifting a 32-bit value by 32 or
  // more is undefined.
  return -s32(fn_80237664(t, a) >> (k > 31 ? 31 : k));
}

}  // extern "C"

// The low-HP and weight power formulas are reached from the handlers that the moves' table
// binds: each hands its pre-step over, whose third call is the formula.
VASK_DATA_FORMED(_fightTrainerAiWazaDamage099SubPre, fightTrainerAiWazaDamage099, 1);
// The 3 follows the order of calls in the pre-step: two HP reads, then the formula. A call added
// ahead of the formula there has to be matched by this number.
VASK_DATA_CALLED(fightSeqGetJitabataIryoku, _fightTrainerAiWazaDamage099SubPre, 3);
// The handler for kind 196 comes from with_pre in the list above, so the address of its pre-step
// is formed there and not in a function written out by hand.
VASK_DATA_FORMED(_fightTrainerAiWazaDamage196SubPre, fightTrainerAiWazaDamage196, 1);
// Here the two calls ahead of the formula are the species lookup and the read of field 95, so the
// same position applies.
VASK_DATA_CALLED(fightSeqGetKetaguriIryoku, _fightTrainerAiWazaDamage196SubPre, 3);
// The terrain's move, after the floor's terrain is read.
VASK_DATA_CALLED(tikeiDataBiosGetWazaId, fightTrainerAiWazaDamage173, 2);
