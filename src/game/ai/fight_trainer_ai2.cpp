// The computer trainer's turn and the frame every choice rests on: the enemy assessment,
// the switch, item and combo rolls, the speed order of the creatures that still have to
// act, the clamped AI values, the best-entry choice, the dispatch of the per-move hit and
// damage handlers, the scoring of moves against a target, and the debug texts of each
// step. The move and target choice is in fight_trainer_ai2_choice.cpp.
#include <string.h>
#include "kx/data_decl.h"

#include "ai_internal.h"
#include "battle/fight_action.h"
#include "battle/fight_data.h"
#include "battle/fight_floor.h"
#include "battle/fight_menu.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_services.h"
#include "game/debug_tools.h"
#include "kx/kx_math.h"
#include "msg/kx_msg_engine.h"
#include "menu/menu.h"
#include "moves/fight_damage.h"
#include "msg/kx_msg_text.h"
#include "kpl/mtx.h"
#include "records/item_data.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"
#include "vask/bridge/debug.h"

using namespace trainer_ai;

extern "C" {
// These five tables have no values here. The VASK_DATA_SWAPPED lines at the end of the file name
// each of them with its address, its size in bytes and its element size.
u16 lbl_8027A408[11];
s16 lbl_8027A434[14];
u16 lbl_8027A420[10];
u16 lbl_8047E628[2];
u16 lbl_8047E62C[2];
}

namespace trainer_ai {

bool log_line() { return pc_battle_log_line() != 0; }

Vexlorn* record_of(FightOutVexlorn* fo) { return fo != nullptr ? fightOutVexlornGetVexlornPtr(fo) : nullptr; }

// A choice among none returns 0 and leaves the generator alone, and the test also keeps the modulo
// from dividing by 0. A choice among one is 0 too, but it still calls KXrand, so skipping the call
// for n = 1 would shift the later draws.
u32 draw(u32 n) { return n == 0 ? 0 : (KXrand() & 0xFFFF) % n; }

namespace {

// A kept answer is found by trainer, attacker, target and move alone. Nothing of the battle's
// state is in that key, so a step that changes the battle has to drop the entries itself.
struct KeptHit {
  FightTrainer* t;
  FightOutVexlorn* attacker;
  FightOutVexlorn* target;
  u16 move;
  u32 value;
  // The speed sorts it made: given again, it sorts as many times (a tie draws as before).
  u32 sorts;
};
// `depth` counts the nested weighings and `count` the entries in use; what lies past `count` is
// stale. When all 64 places are taken, further answers are worked out but not kept, and nothing is
// pushed out to make room.
struct KeptHits {
  static constexpr u32 kMax = 64;
  u32 depth = 0;
  u32 count = 0;
  KeptHit entries[kMax];
} g_hits;

// Two equal readings are taken to mean that nothing was drawn in between. Without a generator
// pointer it reads 0 each time.
u32 rng_state() { return lbl_80478C94 != nullptr ? *lbl_80478C94 : 0; }

// The creatures out and their speeds, and the order they sort to when no tie was drawn.
// What one hit's asking did with the speed order: how many sorts it made, whether its
// answer hung on who acts first, and whether anything else drew a random number (the
// generator as the last sort left it).
struct SortWatch {
  // Set while a hit is being worked out inside a weighing. While it is off, speed_order sorts
  // without counting.
  bool on = false;
  u32 sorts = 0;
  // Generator state after the last sort, or at the start of the watch. A different state at the
  // next look means something other than a sort drew.
  u32 last = 0;
  bool mattered = false;
  bool drewElsewhere = false;
} g_watch;

// Two levels are held. `speedsKnown` vouches for `out` and `speeds`, `known` for the finished
// `order`. With a tie only the first level holds, so the sort is repeated from the held speeds and
// draws again.
struct HeldOrder {
  u32 depth = 0;
  // A count rather than a flag, so nested suspensions end only with the outermost one.
  u32 suspended = 0;
  bool speedsKnown = false;
  bool known = false;
  FightOutVexlorn* out[8] = {};
  u32 speeds[8] = {};
  FightOutVexlorn* order[8] = {};
  // Drops only the two flags. The arrays keep old pointers that must not be read until a flag is
  // set again, and `depth` and `suspended` stay, so holding goes on with fresh data.
  void forget() { speedsKnown = known = false; }
} g_order;

bool g_weighing_on = true;

}  // namespace

// The answer has to reach weighing_end. If the switch changes while a weighing is open, it still
// tells whether this begin raised the depth, so begins and ends stay paired.
bool weighing_begin() {
  if (!g_weighing_on) return false;
  ++g_hits.depth;
  fightSeqDamageKeepBegin();
  return true;
}

void weighing_end(bool kept) {
  if (!kept) return;
  // Only the end of the outermost weighing drops the kept hits; an inner one leaves them for the
  // weighing around it.
  if (g_hits.depth > 0 && --g_hits.depth == 0) g_hits.count = 0;
  fightSeqDamageKeepEnd();
}

// The depths are left as they are, so an open weighing goes on keeping answers, starting from an
// empty table.
void weighing_forget() {
  g_hits.count = 0;
  g_order.forget();
  fightSeqDamageKeepForget();
}

// Unlike weighing_forget this leaves g_order alone, so the held speeds serve the next creature's
// choice.
void weighing_forget_choice() {
  g_hits.count = 0;
  fightSeqDamageKeepForgetChoice();
}

// The hit depth is saved before it is cleared. At depth 0 fightTrainerAiGetWazaHitValue works out
// every answer anew, and a weighing begun during the suspension counts up from 0 on its own.
WeighingDepth weighing_suspend() {
  const WeighingDepth depth{g_hits.depth, fightSeqDamageKeepSuspend()};
  g_hits.depth = 0;
  g_hits.count = 0;
  ++g_order.suspended;
  g_order.forget();
  return depth;
}

// Gives back the depths but not the answers: the hit table and the held order start empty, since
// they may describe the battle as it was during the suspension.
void weighing_resume(WeighingDepth depth) {
  g_hits.depth = depth.hits;
  g_hits.count = 0;
  if (g_order.suspended > 0) --g_order.suspended;
  g_order.forget();
  fightSeqDamageKeepResume(depth.damages);
}

// Outside a watch the mark has no effect, because each watch starts with it cleared.
void speed_order_mattered() { g_watch.mattered = true; }

namespace {

// Fills `order` in one of three ways: from the held order, by a full fetch and sort, or by sorting
// again from held speeds. Callers must give room for 8 pointers.
void sort_speeds(FightOutVexlorn** order) {
  const bool holding = g_order.depth > 0 && g_order.suspended == 0;
  // Reached only when the earlier sort drew nothing and wrote nothing, so copying the result
  // leaves the generator and the log just as sorting again would.
  if (holding && g_order.known) {
    for (u32 i = 0; i < 8; ++i) order[i] = g_order.order[i];
    return;
  }
  // Outside the turn's choices, or while suspended, nothing is read from g_order and nothing is
  // stored in it.
  if (!holding) {
    fightFloorGetFightOutVexlornPtrAry(nullptr, 1, 0, nullptr, order);
    fightFloorSortFightOutVexlornPtrArySub(nullptr, order, 8, 0);
    return;
  }
  if (!g_order.speedsKnown) {
    const u32 reports = OSReportCountPC();
    fightFloorGetFightOutVexlornPtrAry(nullptr, 1, 0, nullptr, g_order.out);
    fightFloorGetFightOutVexlornSortSpeeds(nullptr, g_order.out, 8, g_order.speeds);
    // Speeds count as known only if reading them wrote no report line. Otherwise a later call
    // would leave that line out, so the full sort is used now and the speeds are read again next
    // time.
    g_order.speedsKnown = OSReportCountPC() == reports;
    if (!g_order.speedsKnown) {
      for (u32 i = 0; i < 8; ++i) order[i] = g_order.out[i];
      fightFloorSortFightOutVexlornPtrArySub(nullptr, order, 8, 0);
      return;
    }
  }
  // The comparisons are made again: a tie draws, as it always did.
  const u32 seed = rng_state();
  // Taken after the speeds were read, so the comparison below covers the sort alone.
  const u32 reports = OSReportCountPC();
  for (u32 i = 0; i < 8; ++i) order[i] = g_order.out[i];
  fightFloorSortFightOutVexlornPtrAryBySpeeds(nullptr, order, 8, g_order.speeds);
  // An unchanged generator means no tie was drawn, so the order is the only one these speeds give.
  // After a draw it is one of several and must not be held.
  if (rng_state() == seed && OSReportCountPC() == reports) {
    for (u32 i = 0; i < 8; ++i) g_order.order[i] = order[i];
    g_order.known = true;
  }
}

}  // namespace

void speed_order(FightOutVexlorn** order) {
  if (!g_watch.on) {
    sort_speeds(order);
    return;
  }
  // This test has to come before the sort: afterwards a draw made by a tie could not be told from
  // one made by a move's handler.
  if (rng_state() != g_watch.last) g_watch.drewElsewhere = true;
  sort_speeds(order);
  ++g_watch.sorts;
  // Moves the mark past the sort's own draws, so they are not taken for draws made elsewhere.
  g_watch.last = rng_state();
}

u16 side_list(FightTrainer* t, FightOutVexlorn** out, u8 ally) {
  return fightFloorGetFightTrainerFightOutVexlornPtrAry(nullptr, t, out, ally, 1);
}

// The text shows the record's full value, not what the limit let through. At 190 a record of 20
// gives 200, and the text still says 20.
s32 add_record(s32 value, FightTrainer* t, FightOutVexlorn* attacker, u16 move, u16 id, u32 msg) {
  value = fn_80239984(value, t, id);
  fn_80239EE8(msg, t, record_of(attacker), nullptr, nullptr, move, 0, id);
  return value;
}

}  // namespace trainer_ai

namespace {

u32 text_of(u32 messageId) { return a32(KXmsgGetKXchar(messageId)); }

// The status word is read as signed, so a record can take away from a score as well as add to it.
s32 record_value(u16 id) { return s32(fightTrainerGetStatus(nullptr, id, 62, 0)); }

// The names a debug text shows of its trainers, creatures and move. A move's scoring writes
// a dozen texts about the same four and the same move, and nothing it asks in between
// renames them: it reads their names once.
struct Subjects {
  // Whether each subject was given is kept apart from its name. debug_text leaves the slot of a
  // missing subject untouched, so that slot still holds what an earlier text put there.
  bool t1, c1, t2, c2, move;
  u32 t1Name, c1Name, t2Name, c2Name, moveName;
};

Subjects subjects(FightTrainer* t1, Vexlorn* c1, FightTrainer* t2, Vexlorn* c2, u16 move) {
  Subjects s{t1 != nullptr, c1 != nullptr, t2 != nullptr, c2 != nullptr, move != 0, 0, 0, 0, 0, 0};
  if (s.t1) s.t1Name = fightTrainerGetNamePtr(t1);
  if (s.c1) s.c1Name = vexlornGetStatus(c1, 0, 119, 0);
  if (s.t2) s.t2Name = fightTrainerGetNamePtr(t2);
  if (s.c2) s.c2Name = vexlornGetStatus(c2, 0, 119, 0);
  if (s.move) s.moveName = text_of(wazaGetStatus(nullptr, move, 1, 0));
  return s;
}

// The message value slots of a debug text, then the message itself only under the AI
// flow display switch and while the key that hides it is up.
void debug_text(u32 msg, u32 text1, u32 text2, const Subjects& who, u16 item, u16 addsub, s32 value) {
  // The slots are filled before the display switch is looked at, so they change even when no
  // message is shown.
  if (text1 != 0) msgctrlSetValue(13, text_of(text1));
  if (text2 != 0) msgctrlSetValue(14, text_of(text2));
  if (who.t1) msgctrlSetValue(19, who.t1Name);
  if (who.c1) msgctrlSetValue(20, who.c1Name);
  if (who.t2) msgctrlSetValue(35, who.t2Name);
  if (who.c2) msgctrlSetValue(21, who.c2Name);
  if (who.move) msgctrlSetValue(40, who.moveName);
  if (item != 0) msgctrlSetValue(41, text_of(itemGetStatus(nullptr, item, 1, 0)));
  if (addsub != 0) msgctrlSetValue(65, text_of(fightTrainerGetStatus(nullptr, addsub, 63, 0)));
  // A negative value goes in as its 32-bit pattern.
  msgctrlSetValue(47, u32(value));
  if (dbgMenuFightGetFightTrainerAiFlowDispFlag() != 1) return;
  u32 keys[8] = {};
  menuGetKeyInfo(keys, 1);
  if (keys[0] & 0x0800) return;
  if (fightMenuOpenMsg(msg) == 1) fightMenuCloseMsg();
}

void debug_text(u32 msg, u32 text1, u32 text2, FightTrainer* t1, Vexlorn* c1, FightTrainer* t2, Vexlorn* c2, u16 move,
                u16 item, u16 addsub, s32 value) {
  debug_text(msg, text1, text2, subjects(t1, c1, t2, c2, move), item, addsub, value);
}

// The texts of an add/sub record step: its two names and the value given.
void record_text(u32 msg, const Subjects& who, u16 addsub, s32 value) {
  debug_text(msg, fightTrainerGetStatus(nullptr, addsub, 64, 0), fightTrainerGetStatus(nullptr, addsub, 65, 0), who, 0,
             addsub, value);
}

// The debug display of a turn stage: slots 13, 19 and 47, then 60519 (passed) or 60520.
void stage_display(FightTrainer* t, u32 msg, u32 percentage, bool passed) {
  msgctrlSetValue(13, text_of(msg));
  if (t != nullptr) msgctrlSetValue(19, fightTrainerGetNamePtr(t));
  msgctrlSetValue(47, percentage);
  if (dbgMenuFightGetFightTrainerAiFlowDispFlag() != 1) return;
  u32 keys[8] = {};
  menuGetKeyInfo(keys, 1);
  if (keys[0] & 0x0800) return;
  if (fightMenuOpenMsg(passed ? 60519 : 60520) == 1) fightMenuCloseMsg();
}

// draw(100) gives 0 to 99, so 30 passes on 0 to 29, 0 never passes and 100 always does. A number
// is drawn in all these cases, so a certain stage still moves the generator on.
bool roll(u32 percentage) { return draw(100) < percentage; }

// Columns 0, 1 and 2 are the move row's fields 28, 29 and 30: its value, hit and damage handlers.
// A field of 0 gives the matching Null handler, so the result can be called without a test.
FightTrainerAiWazaFunc handler_of(u16 move, u32 column) {
  const u32 address = wazaGetStatus(nullptr, move, u16(28 + column), 0);
  if (address != 0) return reinterpret_cast<FightTrainerAiWazaFunc>(uintptr_t(address));
  switch (column) {
    case 0: return fightTrainerAiWazaValueNull;
    case 1: return fightTrainerAiWazaHitNull;
    default: return fightTrainerAiWazaDamageNull;
  }
}

u32 hit_value(FightTrainer* t, FightOutVexlorn* attacker, u16 move, FightOutVexlorn* target) {
  // With the hit check switched off every move counts as hitting, and no handler is run.
  if (!flag(t, kHit)) return 1;
  const u8 range = fightAiGetWazaRangeId(t, move);
  if (range >= 8) return 0;
  FightTrainerAiWazaFunc hit = handler_of(move, 1);
  // For these three ranges the handler is asked about one opponent after another, and the first 1
  // ends the search, so later opponents are not asked. Without a 1 the last answer is returned, or
  // 0 when there are no opponents.
  if (range == 2 || range == 4 || range == 6) {
    FightOutVexlorn* opponents[8];
    const u16 n = side_list(t, opponents, 0);
    s32 last = 0;
    for (u16 i = 0; i < n; ++i) {
      last = aiWazaHitCheck(t, attacker, move, target) ? hit(t, attacker, move, opponents[i]) : 0;
      if (last == 1) return 1;
    }
    return u32(last);
  }
  return aiWazaHitCheck(t, attacker, move, target) ? u32(hit(t, attacker, move, target)) : 0;
}

FightVexlorn* battle_creature(FightOutVexlorn* fo) { return kx_ptr<FightVexlorn>(vexlornGetStatus(fo, 0, 214, 0)); }

bool damaging(u16 move) { return wazaIsWazaTypeId(move, 1) == 1; }

}  // namespace

extern "C" {

// Takes effect for weighings and choices begun afterwards; those already open keep going until
// their own end.
void fightTrainerAiSetWeighingPC(u8 on) { g_weighing_on = on != 0; }

// Opens the stretch in which sort_speeds may hold speeds and order. The answer must be handed to
// fightTrainerAiChoicesEnd, which does nothing for 0, so the two stay paired even if the switch
// changes in between.
u8 fightTrainerAiChoicesBegin(void) {
  if (!g_weighing_on) return 0;
  // Only the outermost begin clears the held order; a nested one goes on using it.
  if (g_order.depth++ == 0) g_order.forget();
  fightSeqDamageHoldBegin();
  return 1;
}

void fightTrainerAiChoicesEnd(u8 begun) {
  if (begun == 0) return;
  if (g_order.depth > 0 && --g_order.depth == 0) g_order.forget();
  fightSeqDamageHoldEnd();
}

// ---- AI values

s32 fightTrainerAiAddValue(s32 value, s32 delta) {
  // The limit works only in the direction of the step: 190 + 20 gives 200 and -190 - 20 gives
  // -200. A step of 0 returns the value as it came, even one outside the limits.
  if (delta > 0) return value + delta > 200 ? 200 : value + delta;
  if (delta < 0) return value + delta < -200 ? -200 : value + delta;
  return value;
}

s32 fn_80239984(s32 value, FightTrainer*, u16 addsubId) {
  return fightTrainerAiAddValue(value, record_value(addsubId));
}

namespace {
// Turns a factor of 0 to 255 into -50 to 50 and takes that many fiftieths of the record. With a
// record of 20, factor 255 gives 20, factor 0 gives -20, and factor 191 gives 74 - 50 = 24, so 480
// / 50 = 9. Factors 128 to 130 give 0. Both divisions drop the fraction.
s32 scaled_delta(u8 factor, u16 addsubId) {
  const s32 t = s32(u32(factor) * 100 / 255) - 50;
  return s16(t * record_value(addsubId) / 50);
}
// The scaled step as its debug text shows it.
s32 shown_delta(u8 factor, u16 addsubId) {
  // Limits the step alone. The score it is added to may reach its own limit sooner, so the text
  // can show more than was gained.
  const s32 delta = scaled_delta(factor, addsubId);
  return delta > 200 ? 200 : (delta < -200 ? -200 : delta);
}
}  // namespace

s32 fightTrainerAiAddValueScaled(s32 value, u8 factor, FightTrainer*, u16 addsubId) {
  return fightTrainerAiAddValue(value, scaled_delta(factor, addsubId));
}

// Answers a position in `values`, not a value, or -1 when there is nothing to choose. For 10, 40,
// 40 the best is 40, positions 1 and 2 tie, and draw(2) picks one of them.
s32 fightTrainerAiGetValueAryMaxBanme(const s32* values, u16 count, u8 useRandom) {
  if (count == 0) return -1;
  // The search starts at the lowest score fightTrainerAiAddValue lets a step reach. If every value
  // lies below it, no position is found and the answer is -1.
  s32 best = -200;
  for (u16 i = 0; i < count; ++i) best = values[i] > best ? values[i] : best;
  s32 found[16];
  u32 n = 0;
  // Ties past the sixteenth are left out, which keeps `found` within its bounds.
  for (u16 i = 0; i < count && n < 16; ++i) {
    if (values[i] >= best) found[n++] = i;
  }
  if (n == 0) return -1;
  // A number is drawn only for a real tie. A clear winner leaves the generator where it was.
  if (useRandom == 1 && n > 1) return found[draw(n)];
  return found[0];
}

// ---- Debug texts

s32 fightTrainerAiLogText(u32 msg, u32 text1, u32 text2, FightTrainer* t1, Vexlorn* c1, FightTrainer* t2, Vexlorn* c2,
                          u16 move, u16 item, u16 addsubId, s32 value) {
  debug_text(msg, text1, text2, t1, c1, t2, c2, move, item, addsubId, value);
  return 0;
}

// For scaled steps: shows the amount worked out from the factor instead of the record's own value.
s32 fightTrainerAiAddValueLog(u32 msg, FightTrainer* t1, Vexlorn* c1, FightTrainer* t2, Vexlorn* c2, u16 move, u16 item,
                              u16 addsubId, u8 factor) {
  const s32 delta = shown_delta(factor, addsubId);
  debug_text(msg, fightTrainerGetStatus(nullptr, addsubId, 64, 0), fightTrainerGetStatus(nullptr, addsubId, 65, 0), t1,
             c1, t2, c2, move, item, addsubId, delta);
  return 0;
}

// For plain record steps: the amount shown is the record's value.
s32 fn_80239EE8(u32 msg, FightTrainer* t1, Vexlorn* c1, FightTrainer* t2, Vexlorn* c2, u16 move, u16 item,
                u16 addsubId) {
  debug_text(msg, fightTrainerGetStatus(nullptr, addsubId, 64, 0), fightTrainerGetStatus(nullptr, addsubId, 65, 0), t1,
             c1, t2, c2, move, item, addsubId, record_value(addsubId));
  return 0;
}

// For steps whose amount the caller worked out itself; the record gives only the names.
s32 fn_80239CCC(u32 msg, FightTrainer* t1, Vexlorn* c1, FightTrainer* t2, Vexlorn* c2, u16 move, u16 item, u16 addsubId,
                s32 value) {
  debug_text(msg, fightTrainerGetStatus(nullptr, addsubId, 64, 0), fightTrainerGetStatus(nullptr, addsubId, 65, 0), t1,
             c1, t2, c2, move, item, addsubId, value);
  return 0;
}

// ---- Dispatch

u8 aiWazaHitCheck(FightTrainer* t, FightOutVexlorn* attacker, u16 move, FightOutVexlorn* target) {
  // A target that is no longer out fails before anything else is asked, even for move 0 or 357.
  if (!fightOutVexlornCheckFightOut(target)) return 0;
  if (move == 0 || move == 357) return 1;
  const s16 power = fightAiGetWazaIryoku(t, move);
  const u16 type = fightTrainerAiGetWazaTenkouValue(t, move, attacker);
  u8 result = 1;
  // These two pairs of ability and type count only for a move with power; one with power 0 passes
  // here.
  if (power != 0 && ((fn_80237F74(t, target, 11) && type == 11) || (fn_80237F74(t, target, 10) && type == 13))) {
    result = 0;
  }
  // Here the power is not looked at, so a move of type 10 without power is stopped as well, unless
  // the target has condition 7.
  if (fn_80237F74(t, target, 18) && type == 10 && !fightOutVexlornIsVexlornJoutaiDataId(target, 7)) result = 0;
  if (fn_80237F74(t, target, 43) && wazaGetStatus(nullptr, move, 23, 0) == 1) result = 0;
  return result;
}

// Inside a weighing, looks for a kept answer first. Otherwise it works the hit out under a watch
// of its own, which decides whether the answer may be kept, and then passes on what happened to
// the watch around it.
u32 fightTrainerAiGetWazaHitValue(FightTrainer* t, FightOutVexlorn* attacker, u16 move, FightOutVexlorn* target) {
  if (g_hits.depth == 0) return hit_value(t, attacker, move, target);
  for (u32 i = 0; i < g_hits.count; ++i) {
    const KeptHit& k = g_hits.entries[i];
    if (k.t == t && k.attacker == attacker && k.target == target && k.move == move) {
      // Its sorts are made again, so that a tie draws just as asking anew would.
      FightOutVexlorn* order[8];
      // The repeated sorts go through speed_order, so a watch around this call counts them as
      // well. The order itself is thrown away.
      for (u32 n = 0; n < k.sorts; ++n) speed_order(order);
      return k.value;
    }
  }
  // A handler may ask for another hit while its own is being worked out. The outer watch is set
  // aside here and put back after the answer.
  SortWatch outer = g_watch;
  const u32 seed = rng_state();
  // Numbers drawn before this question belong to the outer hit. They have to be noted now, since
  // its `last` may be moved on below.
  if (outer.on && seed != outer.last) outer.drewElsewhere = true;
  g_watch = SortWatch{true, 0, seed, false, false};
  const u32 reports = OSReportCountPC();
  const u32 value = hit_value(t, attacker, move, target);
  const SortWatch mine = g_watch;
  // What drew a random number but in a sort whose order the answer did not hang on, or
  // wrote a line, is asked again each time.
  const bool drew = mine.drewElsewhere || rng_state() != mine.last;
  g_watch = outer;
  if (outer.on) {
    // The outer hit takes over the inner sorts, so when its own kept answer is given again, all of
    // them are repeated.
    g_watch.sorts += mine.sorts;
    g_watch.mattered = g_watch.mattered || mine.mattered;
    if (rng_state() != seed) {
      // Draws made by the inner sorts are not held against the outer hit, because repeating the
      // sorts repeats them. Draws from anything else are.
      if (mine.sorts == 0 || drew) g_watch.drewElsewhere = true;
      // Without this the outer watch would take the inner draws for its own draws outside a sort.
      g_watch.last = rng_state();
    }
  }
  // An answer that is not kept is still returned as usual; it is only worked out again next time.
  if (!drew && !mine.mattered && OSReportCountPC() == reports && g_hits.count < KeptHits::kMax) {
    g_hits.entries[g_hits.count++] = {t, attacker, target, move, value, mine.sorts};
  }
  return value;
}

}  // extern "C"

extern "C" {

s32 fightTrainerAiGetWazaDamageValue(FightTrainer* t, FightOutVexlorn* attacker, u16 move, FightOutVexlorn* target,
                                     u8 dispatch) {
  if (!flag(t, kDamage)) return 0;
  FightTrainerAiWazaFunc damage = handler_of(move, 2);
  // Any `dispatch` but 1 asks about `target` alone, whatever the move's range.
  if (dispatch != 1) return damage(t, attacker, move, target);
  const u8 range = fightAiGetWazaRangeId(t, move);
  if (range >= 8) return 0;
  if (range == 2 || range == 4 || range == 6) {
    FightOutVexlorn* opponents[8];
    const u16 n = side_list(t, opponents, 0);
    if (n == 0) return 0;
    // The handler runs once, for `target`, and its answer counts once per opponent: 30 against two
    // opponents gives 60. Calling it in the loop would repeat any random numbers it draws.
    const s32 one = damage(t, attacker, move, target);
    s32 sum = 0;
    for (u16 i = 0; i < n; ++i) sum += one;
    return sum;
  }
  return damage(t, attacker, move, target);
}

// Gives both readings of fightTrainerAiGetWazaDamageValue from at most one handler call: `single`
// receives what dispatch 0 gives, and the return value is what dispatch 1 gives. `single` may be
// null.
s32 fightTrainerAiGetWazaDamageValues(FightTrainer* t, FightOutVexlorn* attacker, u16 move, FightOutVexlorn* target,
                                      s32* single) {
  if (!flag(t, kDamage)) {
    if (single != nullptr) *single = 0;
    return 0;
  }
  FightTrainerAiWazaFunc damage = handler_of(move, 2);
  const u8 range = fightAiGetWazaRangeId(t, move);
  if (range < 8 && (range == 2 || range == 4 || range == 6)) {
    FightOutVexlorn* opponents[8];
    const u16 n = side_list(t, opponents, 0);
    if (n != 0) {
      const s32 one = damage(t, attacker, move, target);
      if (single != nullptr) *single = one;
      s32 sum = 0;
      for (u16 i = 0; i < n; ++i) sum += one;
      return sum;
    }
    // With no opponents the total is 0 without a handler call, so the handler runs only when the
    // single figure is wanted.
    if (single != nullptr) *single = damage(t, attacker, move, target);
    return 0;
  }
  if (range >= 8) {
    if (single != nullptr) *single = damage(t, attacker, move, target);
    return 0;
  }
  const s32 one = damage(t, attacker, move, target);
  if (single != nullptr) *single = one;
  return one;
}

// ---- Scoring the moves against one target

s32 fightTrainerAiScoreWazaToTarget(FightTrainer* t, FightOutVexlorn* attacker, u16 moveCount, const u16* moves,
                                    const s16* slots, FightOutVexlorn* target, u32) {
  s32 value[10] = {}, damage[10] = {}, margin[10] = {}, accuracy[10] = {};
  // The four arrays hold ten moves; anything beyond is ignored.
  if (moveCount > 10) moveCount = 10;
  const u16 aiId = u16(fightTrainerGetStatus(nullptr, u16(fightTrainerGetStatus(t, 0, 67, 0)), 2, 0));
  const u32 s = fightTrainerAiGetAiData(t, kSpread, 0);
  FightTrainer* own = fightFloorGetFightOutVexlornPtrToFightTrainerPtr(nullptr, attacker);
  FightTrainer* other = fightFloorGetFightOutVexlornPtrToFightTrainerPtr(nullptr, target);
  const u8 part = fightTrainerAiGetPartDataId(t, attacker);
  const s32 hp = fn_802376EC(t, target);
  Vexlorn* me = record_of(attacker);
  Vexlorn* them = record_of(target);

  // A first pass over all moves is needed because records 68 and 71 compare a move with the best
  // of the others. The start value is so low that the first damaging move replaces it.
  s32 highestDamage = -65535;
  s32 highestAccuracy = 0;
  for (u16 i = 0; i < moveCount; ++i) {
    const u16 m = moves[i];
    if (m == 0 || m == 357) continue;
    damage[i] = flag(t, kDamage) ? handler_of(m, 2)(t, attacker, m, target) : 0;
    // What the target would have left: 0 or less means the simulated damage is enough to bring it
    // down.
    margin[i] = hp - damage[i];
    if (fightTrainerAiIsWazaTypeId(t, m, 1)) {
      highestDamage = damage[i] > highestDamage ? damage[i] : highestDamage;
      // Accuracy is compared only among moves that bring the target down. With 50 HP and damages
      // of 60, 55 and 30, the first two compete and the third keeps accuracy 0.
      if (margin[i] <= 0) {
        accuracy[i] = fightTrainerAiGetWazaAvg(t, m);
        highestAccuracy = accuracy[i] > highestAccuracy ? accuracy[i] : highestAccuracy;
      }
    }
  }

  const bool spread = dbgMenuFightGetFightVexlStMenuOpenFlag() == 1;
  for (u16 i = 0; i < moveCount; ++i) {
    const u16 m = moves[i];
    if (m == 0 || slots[i] < 0) continue;
    // Both lambdas below hold this by reference, so it must be filled before the first of them is
    // called; until then their texts would name nobody.
    Subjects who{};
    auto add = [&](s32 v, u16 id) {
      v = fn_80239984(v, t, id);
      record_text(60516, who, id, record_value(id));
      return v;
    };
    auto add_scaled = [&](s32 v, u8 factor, u16 id) {
      v = fightTrainerAiAddValueScaled(v, factor, t, id);
      record_text(60516, who, id, shown_delta(factor, id));
      return v;
    };
    const u16 type = fightTrainerAiGetWazaTenkouValue(t, m, attacker);
    const u8 range = fightAiGetWazaRangeId(t, m);
    const bool hurts = fightTrainerAiIsWazaTypeId(t, m, 1) == 1;
    // The move's own handler gives the starting score, and all later steps add to it. With the
    // handlers switched off it starts from 0.
    s32 v = flag(t, kValueHandlers) ? handler_of(m, 0)(t, attacker, m, target) : 0;
    who = subjects(own, me, other, them, m);
    record_text(60516, who, 551, v);
    if (fightTrainerAiGetWazaHitValue(t, attacker, m, target) != 1) {
      v = add(v, 61);
    } else {
      const u32 valueHandler = wazaGetStatus(nullptr, m, 28, 0);
      // Compares the address in the move's row, not the handler that would run. A row of 0 runs
      // the Null handler and so takes record 60.
      const bool plain = valueHandler == u32(uintptr_t(&fightTrainerAiWazaValueToriaezutukae));
      v = add(v, plain ? 62 : 60);
    }
    if (type != 9 && hurts) {
      const s32 power = fightAiGetWazaIryoku(t, m);
      // Only the answers 'B' and 'C' have a record; any other leaves the score as it is.
      if (fightTrainerAiGetAisyou(t, target, type, power) == 'B') v = add(v, 63);
      if (fightTrainerAiGetAisyou(t, target, type, power) == 'C') v = add(v, 64);
    }
    for (u32 k = 0; k < 3; ++k) {
      const u8 kind = fightAiGetWazaTypeId(t, m, k);
      // Each of the move's up to three kinds is scaled by the factor the creature's part data
      // gives for that kind, so a factor below 128 takes away from the score.
      if (kind != 0) v = add_scaled(v, u8(fightTrainerGetStatus(nullptr, part, 12, kind)), 65);
    }
    if (type != 9) {
      for (u32 n = 0; n < 2; ++n) {
        // Selectors 57 and 58 are read as pairs: the type at index n goes with the factor at index
        // n. A type named in both pairs is counted twice.
        const u32 reviseType = fightTrainerAiGetAiData(t, 57, n);
        if (reviseType != 9 && reviseType == type) v = add_scaled(v, u8(fightTrainerAiGetAiData(t, 58, n)), 66);
      }
    }
    for (u32 k = 0; k < 3; ++k) {
      const u8 kind = fightAiGetWazaTypeId(t, m, k);
      if (kind == 0) continue;
      for (u32 n = 0; n < 2; ++n) {
        // The same pairing for kinds, with selectors 59 and 60. Here 0 marks an entry to pass
        // over, where the types use 9.
        const u32 reviseKind = fightTrainerAiGetAiData(t, 59, n);
        if (reviseKind != 0 && reviseKind == kind) v = add_scaled(v, u8(fightTrainerAiGetAiData(t, 60, n)), 67);
      }
    }
    if (hurts) {
      // Moves that tie for the highest damage all get the record.
      if (damage[i] >= highestDamage) v = add(v, 68);
      if (margin[i] <= 0) {
        // Damage of exactly the remaining HP earns record 70 alone; any more earns 69 and 70.
        // Against 50 HP that is 50 compared with 60.
        if (margin[i] < 0) v = add(v, 69);
        v = add(v, 70);
        if (accuracy[i] >= highestAccuracy) v = add(v, 71);
      }
    }
    if (fightTrainerAiIsWazaTypeId(t, m, 2) && fightTrainerAiGetHpRatio(t, attacker) == 1) v = add(v, 72);
    if (fightTrainerAiGetWazaAvgAdjusted(t, m) == 1) v = add(v, 73);
    if (range == 4 && fightFloorGetValidFightOutVexlornCount(nullptr, 1, target, 1) >= 2) v = add(v, 74);
    if (fightTrainerAiGetWazaPpRatio(t, attacker, slots[i]) == 1) v = add(v, 75);
    if (fightTrainerAiGetWazaRiskFlag(t, m) == 1) v = add(v, 76);
    if (spread) {
      // The shift lies evenly around 0: for s = 5, draw(11) gives 0 to 10 and the shift is -5 to
      // 5. For s = 0 it is 0, but a number is still drawn.
      const s32 delta = s32(draw(2 * s + 1)) - s32(s);
      v = fightTrainerAiAddValue(v, delta);
      record_text(60516, who, 549, delta);
    }
    record_text(60516, who, 550, v);
    value[i] = v;
  }

  if (log_line()) {
    // The first four entries are printed whatever the count; entries without a move show the zeros
    // the arrays started with.
    OSReport("[battle] ai scores: mon %08X target %08X moves %u [%d %d %d %d] dmg [%d %d %d %d] spread %u base %u\n",
             a32(attacker), a32(target), moveCount, value[0], value[1], value[2], value[3], damage[0], damage[1],
             damage[2], damage[3], spread ? 1u : 0u, s);
  }
  (void)aiId;
  // The answer is a position in `moves`. Equal best scores are settled by a random draw, and no
  // moves at all gives -1, which the next line must not use as an index.
  const s32 chosen = fightTrainerAiGetValueAryMaxBanme(value, moveCount, 1);
  if (chosen >= 0) fn_80239CCC(60516, own, me, other, them, moves[chosen], 0, 552, value[chosen]);
  return chosen;
}

// ---- The turn

s32 fn_8024E534(FightTrainer* t) {
  (void)fightTrainerAiGetAiData(t, kCombo, 0);
  return 0;
}

// Marks the opponents that stand out: lowest HP share, level and defence, and highest danger and
// stats. It works in two passes, since an extreme is known only once every opponent has been
// measured.
void fn_80234A0C(FightTrainer* t) {
  fightTrainerInitEnemyVexlornFightOutStatus(t, 1);
  FightOutVexlorn* opponents[8];
  FightOutVexlorn* own[8];
  const u16 n = side_list(t, opponents, 0);
  const u16 ownCount = side_list(t, own, 1);
  if (n == 0) return;
  struct Seen {
    u32 hp, level, defence;
    s32 stats, danger;
  } seen[8] = {};
  // The start values lie beyond what is expected, so the first opponent measured sets every
  // extreme.
  u32 lowestHp = 65535, lowestLevel = 255, lowestDefence = 65535;
  s32 highestStats = -65535, highestDanger = -65535;
  // Both passes must leave out the same opponents, because a skipped one keeps zeros in `seen`
  // that would otherwise count as the lowest.
  auto skipped = [](FightOutVexlorn* q) { return q == nullptr || (u16(fightOutVexlornGetFightEntryId(q)) & 0x8000); };
  for (u16 i = 0; i < n; ++i) {
    FightOutVexlorn* q = opponents[i];
    if (skipped(q)) continue;
    Seen& e = seen[i];
    e.hp = fightOutVexlornGetNowHpPercentage(q);
    e.level = figthVexlornGetLevel(battle_creature(q));
    const u16 species = u16(vexlornGetStatus(record_of(q), 0, 110, 0));
    e.defence = u16(vexlornGetStatus(nullptr, species, 5, 0) + vexlornGetStatus(nullptr, species, 7, 0));
    s32 base = 0;
    for (u32 f = 3; f <= 8; ++f) base += s32(vexlornGetStatus(nullptr, species, f, 0));
    // The sum of species fields 3 to 8 times the level: a sum of 300 at level 50 gives 15000.
    e.stats = base * s32(e.level);
    // Danger adds up the simulated damage of the opponent's four moves against each creature on
    // the trainer's side, so it grows with the number of creatures out.
    e.danger = 0;
    for (u16 o = 0; o < ownCount; ++o) {
      for (u32 slot = 0; slot < 4; ++slot) {
        const u16 m = u16(vexlornGetStatus(record_of(q), 0, 127, slot));
        // When the trainer does not see types no move is counted. Every danger is then 0, all
        // opponents tie, and each gets mark 85.
        if (m == 0 || m == 357 || !flag(t, kSeeTypes)) continue;
        if (m == 165 || m == 248 || m == 353 || m == 356) continue;
        if (m == 237) {
          // This move's type comes from the creature's own record instead of the move data.
          // Starting at 9 means it is passed over if no type is filled in.
          u16 power = 0, type = 9;
          vexlornGetMezamerupower(record_of(q), &power, &type);
          if (type == 9) continue;
        } else if (m != 311 && wazaGetStatus(nullptr, m, 3, 0) == 9) {
          continue;
        }
        if (!damaging(m)) continue;
        e.danger += fightTrainerAiGetWazaDamageValue(t, q, m, own[o], 0);
      }
    }
    lowestHp = e.hp < lowestHp ? e.hp : lowestHp;
    lowestLevel = e.level < lowestLevel ? e.level : lowestLevel;
    lowestDefence = e.defence < lowestDefence ? e.defence : lowestDefence;
    highestStats = e.stats > highestStats ? e.stats : highestStats;
    highestDanger = e.danger > highestDanger ? e.danger : highestDanger;
  }
  for (u16 i = 0; i < n; ++i) {
    FightOutVexlorn* q = opponents[i];
    if (skipped(q)) continue;
    const u32 id = u32(u16(fightOutVexlornGetFightEntryId(q)));
    const Seen& e = seen[i];
    // The comparisons include equality, so opponents that tie share a mark, and a lone opponent
    // gets all five.
    if (e.hp <= lowestHp) fightTrainerSetStatus(t, id, 82, 0, 1);
    if (e.level <= lowestLevel) fightTrainerSetStatus(t, id, 83, 0, 1);
    if (e.defence <= lowestDefence) fightTrainerSetStatus(t, id, 84, 0, 1);
    if (e.danger >= highestDanger) fightTrainerSetStatus(t, id, 85, 0, 1);
    if (e.stats >= highestStats) fightTrainerSetStatus(t, id, 86, 0, 1);
  }
}

void fightTrainerAiSelectFightAction(FightTrainer* t, u32 fightType) {
  fightTrainerAiWazaFuncDataFill();  // a program without the disc's data takes the rows' own handlers
  const u32 n = fightTypeDataBiosGetFightoutVexlornNum(fightTypeDataBiosGetPtr(u16(fightType)));
  // Has to come before the weighing below: it sets marks on the trainer, and answers kept from
  // before that could be out of date.
  fn_80234A0C(t);
  for (u32 i = 0; i < n; ++i) {
    FightOutVexlorn* fo = fightTrainerGetValidFightOutVexlornPtr(t, i);
    if (fo != nullptr && fightOutVexlornCheckFightActionSelect(fo, 1) == 1) fightOutVexlornInitFightActionBuff(fo);
  }
  // From the marks and the cleared actions on, the turn only weighs until a step queues.
  Weighing weighing;
  const u32 switchPct = fightTrainerAiGetAiData(t, kSwitch, 0);
  // The roll is made whatever the percentage, so the switch stage uses up one random number each
  // turn.
  const bool switchPassed = roll(switchPct);
  stage_display(t, 60420, switchPct, switchPassed);
  if (switchPassed) {
    for (u32 i = 0; i < n; ++i) {
      FightOutVexlorn* fo = fightTrainerGetNoActionFightOutVexlornPtr(t, i);
      if (fo != nullptr && fightFloorCheckFightActionFightOutVexlornIrekaeSelect(nullptr, fo, nullptr) == 0) {
        fightTrainerAiSelectFightActionIrekae(t, fo, fightType, 0);
      }
    }
  }
  // When this status is not 1 the item stage is passed over completely, and its roll is not drawn
  // either.
  if (fightFloorGetStatus(nullptr, 0, 32, 0) == 1) {
    const u32 itemPct = fightTrainerAiGetAiData(t, kItem, 0);
    const bool itemPassed = roll(itemPct);
    stage_display(t, 60486, itemPct, itemPassed);
    if (itemPassed) {
      for (u32 i = 0; i < n; ++i) {
        if (FightOutVexlorn* fo = fightTrainerGetNoActionFightOutVexlornPtr(t, i)) {
          fightTrainerAiSelectFightActionItem(t, fo, fightType);
          // Done after each creature's item step whether or not an item was queued, so the next
          // creature is weighed without older answers.
          weighing_forget();
        }
      }
    }
  }
  const u32 comboPct = fightTrainerAiGetAiData(t, kCombo, 0);
  const bool comboPassed = roll(comboPct);
  stage_display(t, 60487, comboPct, comboPassed);
  if (comboPassed) {
    for (u32 i = 0; i < n; ++i) {
      if (fightTrainerGetNoActionFightOutVexlornPtr(t, i) != nullptr) fn_8024E534(t);
    }
  }
  if (log_line()) {
    const u16 aiId = u16(fightTrainerGetStatus(nullptr, u16(fightTrainerGetStatus(t, 0, 67, 0)), 2, 0));
    OSReport("[battle] ai checks: ai data %u switch %u item %u combo %u (combo ran %u) out %u\n", aiId, switchPct,
             fightTrainerAiGetAiData(t, kItem, 0), comboPct, comboPassed ? 1u : 0u, n);
  }
  stage_display(t, 60460, 100, true);
  // The sort below is given all eight places, so the unused ones have to be null.
  FightOutVexlorn* order[8] = {};
  u32 count = 0;
  for (u32 i = 0; i < n && count < 8; ++i) {
    FightOutVexlorn* fo = fightTrainerGetNoActionFightOutVexlornPtr(t, i);
    // Leaves out creatures that already have a move selected, so the list can be shorter than n.
    if (fo != nullptr && fightOutVexlornCheckFightActionWazaSelect(fo, 1) == 0) order[count++] = fo;
  }
  if (count == 0) return;
  // Move choices follow this order, so a later creature can take into account what an ally has
  // already queued. A tie in speed may draw a random number.
  fightFloorSortFightOutVexlornPtrArySub(nullptr, order, 8, 0);
  if (log_line()) {
    OSReport("[battle] ai order: %u [%08X %08X %08X %08X]\n", count, a32(order[0]), a32(order[1]), a32(order[2]),
             a32(order[3]));
  }
  for (u32 i = 0; i < count; ++i) fightTrainerAiSelectWaza(t, order[i], fightType);
}

}  // extern "C"

// Filled from the disc at their console addresses, in the byte order the code reads them.
VASK_DATA_SWAPPED(lbl_8027A408, 0x8027A408, 22, 2);
// The byte counts must match the arrays declared at the top: ten 2-byte values make 20 here, and
// fourteen make 28 on the next line.
VASK_DATA_SWAPPED(lbl_8027A420, 0x8027A420, 20, 2);
VASK_DATA_SWAPPED(lbl_8027A434, 0x8027A434, 28, 2);
// The status moves the partner tactics look for, two to a word of the small data.
VASK_DATA_SWAPPED(lbl_8047E628, 0x8047E628, 4, 2);
// Two 2-byte values, as in the table before it. The last argument is the width of one value, which
// is also the unit whose bytes are swapped.
VASK_DATA_SWAPPED(lbl_8047E62C, 0x8047E62C, 4, 2);
