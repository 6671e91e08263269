// The starting values of moves that raise the user's stats, lower the target's, reset or
// weigh every stage on the field, or guard against lowering: mostly weighed on the
// stages and species base stats the AI reads, and on what partners know.
#include "ai_value_steps.h"

using namespace trainer_ai;
using namespace trainer_ai::steps;

namespace {

using StageRead = u8 (*)(FightTrainer*, FightOutVexlorn*);

// Turns the numeric answer into a bool. Handlers test it once negated and once plain, so that one
// of two opposed records is added while the steps between them keep their place in the order.
bool at_limit(FightTrainer* t, Fo* c) { return fightTrainerAiIsAbicntOverMax(t, c) != 0; }

// Stops at the first partner that knows the move, so two partners knowing it count no more than
// one. With no partner on the field the answer is false.
bool partner_knows(FightTrainer* t, Fo* user, u16 move) {
  for (Fo* p : Partners(t, user)) {
    if (knows(t, p, move)) return true;
  }
  return false;
}

// The ten raising moves share one rule over their stat and four records.
s32 raising(FightTrainer* t, Fo* u, u16 m, StageRead stage, u16 first) {
  // The stage is read through the function the caller passes in, and first is the start of four
  // consecutive records: below the limit, partner knows move 266, at the limit, and the step per
  // stage. Callers therefore advance by four, 484 covering 484 to 487 and 488 starting the next
  // block.
  const s32 s = stage(t, u);
  s32 v = 0;
  if (!at_limit(t, u)) v = add_record(v, t, u, m, first);
  if (partner_knows(t, u, 266)) v = add_record(v, t, u, m, u16(first + 1));
  if (at_limit(t, u)) v = add_record(v, t, u, m, u16(first + 2));
  // Stage 6 is the unraised point. Stage 9 gives 3, while stage 4 gives 0 rather than -2, so a
  // lowered stat leaves this step at nothing instead of turning its sign around.
  const s32 above = s > 6 ? s - 6 : 0;
  // The fourth record is a weight per stage, not a fixed step: three stages above 6 with a record
  // of -5 make a delta of -15.
  return add_delta(v, t, u, m, u16(first + 3), above * record_value(u16(first + 3)));
}

}  // namespace

extern "C" {

// ---- Raising the user's stats

s32 fightTrainerAiWazaValueKougekiAppu(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  // The target is left unnamed here and in the other raising handlers because the value rests on
  // the user and its partners alone. The parameter stays so that the function fits the handler
  // type of the table.
  return raising(t, u, m, fightTrainerAiGetAbicntPhyAtk, 484);
}
s32 fightTrainerAiWazaValueBougyoAppu(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  return raising(t, u, m, fightTrainerAiGetAbicntPhyDef, 488);
}
s32 fightTrainerAiWazaValueKousokuidou(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  return raising(t, u, m, fightTrainerAiGetAbicntNimbleness, 492);
}
s32 fightTrainerAiWazaValueTokukouAppu(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  return raising(t, u, m, fightTrainerAiGetAbicntSpeAtk, 496);
}
s32 fightTrainerAiWazaValueDowasure(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  return raising(t, u, m, fightTrainerAiGetAbicntSpeDef, 500);
}
s32 fightTrainerAiWazaValueKaihirituAppu(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  return raising(t, u, m, fightTrainerAiGetAbicntAvoid, 504);
}
s32 fightTrainerAiWazaValueKosumopawaa(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  // Reads the same stage as the handler of row 133 but has records 508 to 511 to itself, so the
  // two can be tuned apart.
  return raising(t, u, m, fightTrainerAiGetAbicntSpeDef, 508);
}
s32 fightTrainerAiWazaValueBirudoAppu(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  return raising(t, u, m, fightTrainerAiGetAbicntPhyAtk, 512);
}
s32 fightTrainerAiWazaValueRyuunomai(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  // Only the stage passed here drives the step per stage; a raise in another stat does not enter
  // that product.
  return raising(t, u, m, fightTrainerAiGetAbicntNimbleness, 516);
}
s32 fightTrainerAiWazaValueMeisou(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  return raising(t, u, m, fightTrainerAiGetAbicntSpeDef, 520);
}

// Follows the raising rule for records 524, 526 and 527 but cannot call the shared function,
// because 525 depends on the user's own moves instead of a partner's and is added last.
s32 fightTrainerAiWazaValueMarukunaru(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  s32 v = 0;
  if (!at_limit(t, u)) v = add_record(v, t, u, m, 524);
  if (at_limit(t, u)) v = add_record(v, t, u, m, 526);
  const s32 s = fightTrainerAiGetAbicntPhyDef(t, u);
  v = add_delta(v, t, u, m, 527, (s > 6 ? s - 6 : 0) * record_value(527));
  const Moves own(t, u);
  // Moves 205 and 301 are the two rows of fightTrainerAiWazaValueKorogaru. Knowing both still adds
  // the record once.
  if (own.has(205) || own.has(301)) v = add_record(v, t, u, m, 525);
  return v;
}

// Has no step per stage. One of 528 and 530 is added according to the limit, and 529 and 531 come
// on top independently, so a user below the limit, at 40 percent HP and with a partner knowing 266
// collects 528, 529 and 531.
s32 fightTrainerAiWazaValueHaradaiko(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  s32 v = 0;
  if (!at_limit(t, u)) v = add_record(v, t, u, m, 528);
  if (partner_knows(t, u, 266)) v = add_record(v, t, u, m, 529);
  if (at_limit(t, u)) v = add_record(v, t, u, m, 530);
  if (hp_at_most(t, u, 0.5f)) v = add_record(v, t, u, m, 531);
  return v;
}

s32 fightTrainerAiWazaValueBatontatti(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  // The move has a value only once the user's stages count as over the limit; before that the
  // result is a plain 0.
  return at_limit(t, u) ? add_record(0, t, u, m, 532) : 0;
}

s32 fightTrainerAiWazaValueTakuwaeru(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  // The condition has to be visible to the AI before its stack is read. An unseen condition is
  // weighed like an empty stack, with record 468.
  if (!sees(t, u, 45)) return add_record(0, t, u, m, 468);
  // Stacks 0, 1 and 2 lead to 468, 469 and 470. A higher count falls to the default and gives 0.
  switch (fightOutVexlornGetVexlornJoutaiStack(u, 45)) {
    case 0: return add_record(0, t, u, m, 468);
    case 1: return add_record(0, t, u, m, 469);
    case 2: return add_record(0, t, u, m, 470);
    default: return 0;
  }
}

s32 fightTrainerAiWazaValueJyuuden(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  s32 v = 0;
  for (u16 other : Moves(t, u)) {
    // Move 268 is passed over so that it cannot meet its own condition. The break keeps the step
    // single however many moves of type 13 the user has.
    if (other != 268 && fightTrainerAiGetWazaTenkouValue(t, other, u) == 13) {
      v = add_record(v, t, u, m, 466);
      break;
    }
  }
  if (sees(t, u, 36)) v = add_record(v, t, u, m, 467);
  return v;
}

s32 fightTrainerAiWazaValueNoroi(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  s32 v = 0;
  // A user seen with type 7 is weighed on HP instead of stages and returns early, so 374 and 376
  // are out of reach for it.
  if (type_seen(t, u, 7)) {
    if (hp_at_least(t, u, 0.5f)) {
      v = add_record(v, t, u, m, 372);
    } else if (hp_at_most(t, u, 0.25f)) {
      // The two HP tests leave a gap on purpose of their bounds: at 60 percent the sum is 372 and
      // 375, at 20 percent 373 and 375, and at 40 percent 375 alone.
      v = add_record(v, t, u, m, 373);
    }
    return add_record(v, t, u, m, 375);
  }
  if (!at_limit(t, u)) v = add_record(v, t, u, m, 374);
  if (at_limit(t, u)) v = add_record(v, t, u, m, 376);
  return v;
}

s32 fightTrainerAiWazaValueZennouryokuappu(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  s32 v = add_record(0, t, u, m, 307);
  if (helped(t, u)) v = add_record(v, t, u, m, 308);
  return v;
}

s32 fightTrainerAiWazaValueTuikaKougekiAppu(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  s32 v = add_chance(0, t, u, m, 305);
  // The stages scanned in this file run from 0 to 12, so above 11 means the top stage. Both
  // records here go through add_chance, unlike those of the next handler, which are added whole.
  if (fightTrainerAiGetAbicntPhyAtk(t, u) > 11) v = add_chance(v, t, u, m, 306);
  return v;
}

s32 fightTrainerAiWazaValueHaganenotubasa(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  s32 v = add_record(0, t, u, m, 303);
  if (fightTrainerAiGetAbicntPhyDef(t, u) > 11) v = add_record(v, t, u, m, 304);
  return v;
}

// ---- Lowering the target's stats

s32 fightTrainerAiWazaValueKougekiDaun(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  // The comparison is strict, so a target whose two base stats are equal adds nothing. A physical
  // base of 100 against a special base of 80 adds 387.
  if (fightTrainerAiGetBasisSpeAtk(t, d) < fightTrainerAiGetBasisPhyAtk(t, d)) v = add_record(v, t, u, m, 387);
  // Stage 4 is two below the unraised 6. A target lowered by a single stage, at 5, does not count
  // yet.
  if (fightTrainerAiGetAbicntPhyAtk(t, d) <= 4) v = add_record(v, t, u, m, 388);
  return v;
}

s32 fightTrainerAiWazaValueBougyoDaun(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  if (fightTrainerAiGetBasisSpeDef(t, d) < fightTrainerAiGetBasisPhyDef(t, d)) v = add_record(v, t, u, m, 389);
  if (fightTrainerAiGetAbicntPhyDef(t, d) <= 4) v = add_record(v, t, u, m, 390);
  return v;
}

s32 fightTrainerAiWazaValueTokubouDaun(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  // Mirrors the comparison in the handler above, so one target can meet the base stat test of at
  // most one of the two handlers, and of neither when its defences are equal.
  if (fightTrainerAiGetBasisPhyDef(t, d) < fightTrainerAiGetBasisSpeDef(t, d)) v = add_record(v, t, u, m, 391);
  if (fightTrainerAiGetAbicntSpeDef(t, d) <= 4) v = add_record(v, t, u, m, 392);
  return v;
}

s32 fightTrainerAiWazaValueSubayasaDaun(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  // Looks for an ally slower than the target and returns at the first one found, so exactly one of
  // 385 and 386 is added. An empty side ends in 386.
  for (Fo* ally : Side(t, 1)) {
    if (outspeeds(t, d, ally)) return add_record(0, t, u, m, 385);
  }
  return add_record(0, t, u, m, 386);
}

s32 fightTrainerAiWazaValueKanarazuSubayasaDaun(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  Side allies(t, 1);
  // The speed test covers every pairing of opponent and ally, not just the target. The flag
  // carries the first hit out of both loops, so 204 is added once at most; 205 and 206 then look
  // at the target alone.
  bool found = false;
  for (Fo* opponent : Side(t, 0)) {
    for (Fo* ally : allies) {
      if (outspeeds(t, opponent, ally)) found = true;
      if (found) break;
    }
    if (found) break;
  }
  if (found) v = add_record(v, t, u, m, 204);
  if (fightTrainerAiGetAbicntNimbleness(t, d) == 0) v = add_record(v, t, u, m, 205);
  if (has_ability(t, d, {29, 19, 73})) v = add_record(v, t, u, m, 206);
  return v;
}

s32 fightTrainerAiWazaValueKogoerukaze(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  Side allies(t, 1);
  Side opponents(t, 0);
  for (Fo* opponent : opponents) {
    for (Fo* ally : allies) {
      // The break ends only the loop over allies, so 207 is added once per opponent that outspeeds
      // somebody: two fast opponents add it twice. This differs from the handler above, which
      // stops after the first pairing.
      if (outspeeds(t, opponent, ally)) {
        v = add_record(v, t, u, m, 207);
        break;
      }
    }
  }
  if (opponents.count >= 2) v = add_record(v, t, u, m, 208);
  for (Fo* ally : allies) {
    // Only a negative result counts; 0 adds nothing. The break keeps 209 single even if several
    // allies give a negative result against the target.
    if (fightTrainerAiIsFasterBasis(t, d, ally) < 0) {
      v = add_record(v, t, u, m, 209);
      break;
    }
  }
  if (has_ability(t, d, {29, 19, 73})) v = add_record(v, t, u, m, 210);
  return v;
}

s32 fightTrainerAiWazaValueMeityuuDaun(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  return fightTrainerAiGetAbicntAverage(t, d) <= 4 ? add_record(0, t, u, m, 393) : 0;
}

s32 fightTrainerAiWazaValueKaihiDaun(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  // The two tests cannot both hold. A target at stage 5 or 6 meets neither and leaves the value at
  // 0.
  if (fightTrainerAiGetAbicntAvoid(t, d) > 6) v = add_record(v, t, u, m, 394);
  if (fightTrainerAiGetAbicntAvoid(t, d) <= 4) v = add_record(v, t, u, m, 395);
  return v;
}

s32 fightTrainerAiWazaValueKusuguruDaun(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  if (fightTrainerAiGetBasisSpeAtk(t, d) < fightTrainerAiGetBasisPhyAtk(t, d)) v = add_record(v, t, u, m, 396);
  if (fightTrainerAiGetBasisSpeDef(t, d) < fightTrainerAiGetBasisPhyDef(t, d)) v = add_record(v, t, u, m, 397);
  // Both stages have to be at 4 or below. One of them lowered alone adds nothing here, whatever
  // the base stat steps gave.
  if (fightTrainerAiGetAbicntPhyAtk(t, d) <= 4 && fightTrainerAiGetAbicntPhyDef(t, d) <= 4) {
    v = add_record(v, t, u, m, 398);
  }
  return v;
}

s32 fightTrainerAiWazaValueDorokake(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = add_record(0, t, u, m, 223);
  // Stage 0 also passes the test for 4 or below further down, so the steps add up: stage 0
  // collects 223, 224 and 226, stage 3 only 223 and 226, before the abilities are looked at.
  if (fightTrainerAiGetAbicntAverage(t, d) == 0) v = add_record(v, t, u, m, 224);
  if (has_ability(t, d, {29, 19, 73, 51})) v = add_record(v, t, u, m, 225);
  if (fightTrainerAiGetAbicntAverage(t, d) <= 4) v = add_record(v, t, u, m, 226);
  return v;
}

s32 fightTrainerAiWazaValueOobaahiito(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  if (fightTrainerAiGetSoubiItem(t, u) == 23) v = add_record(v, t, u, m, 296);
  if (helped(t, u)) v = add_record(v, t, u, m, 297);
  // This record is added without a condition, so the value moves by it even for a user with
  // another item, no help and a target not in condition 7.
  v = add_record(v, t, u, m, 298);
  if (sees(t, d, 7)) v = add_record(v, t, u, m, 299);
  return v;
}

// Runs the item, help and fixed steps of the handler above on records 300 to 302 and leaves the
// target out of it.
s32 fightAiValueSoubiItem17(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  s32 v = 0;
  if (fightTrainerAiGetSoubiItem(t, u) == 23) v = add_record(v, t, u, m, 300);
  if (helped(t, u)) v = add_record(v, t, u, m, 301);
  return add_record(v, t, u, m, 302);
}

s32 fightTrainerAiWazaValueKuroikiri(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  Side allies(t, 1);
  Side opponents(t, 0);
  // The scans stand in the order of their records, 438 to 445, which does not alternate evenly
  // between the sides; the table keeps that order in one loop. Stages 5 to 7 lie in none of the
  // bands, so a stat one step away from 6 does not matter.
  static const struct {
    bool opponents;
    u8 low, high;
    u16 record;
  } kScans[] = {{true, 8, 9, 438},  {false, 3, 4, 439}, {true, 10, 12, 440},  {false, 0, 2, 441},
                {false, 8, 9, 442}, {true, 3, 4, 443},  {false, 10, 12, 444}, {true, 0, 2, 445}};
  s32 v = 0;
  for (const auto& scan : kScans) {
    // Both branches name existing lists, so the lists built at the top serve all eight scans
    // without being gathered again.
    for (Fo* c : scan.opponents ? opponents : allies) {
      // The first creature with a stage in the band settles the scan, but later scans may count
      // the same creature again: one opponent with stages 9 and 11 adds both 438 and 440.
      if (any_stage_in(t, c, scan.low, scan.high)) {
        v = add_record(v, t, u, m, scan.record);
        break;
      }
    }
  }
  return v;
}

// ---- Guarding against lowering, weighing the target's stages

s32 fightTrainerAiWazaValueSiroikiri(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  const u16 last = fightAiGetLastUseWaza(t, d);
  // Without a real last move there is nothing to look up, so the handler table is not consulted
  // and the value is 0.
  if (!real_move(last)) return 0;
  // A lowering move is recognised by its value handler, not by a list of move numbers, so a row
  // added to one of the seven handlers is covered at once. A last move of 45 maps to
  // fightTrainerAiWazaValueKougekiDaun and adds 450, while 196 has a handler outside the list and
  // gives 0.
  const FightTrainerAiWazaFunc f = value_handler_of(last);
  for (FightTrainerAiWazaFunc lowering :
       {fightTrainerAiWazaValueKougekiDaun, fightTrainerAiWazaValueSubayasaDaun, fightTrainerAiWazaValueBougyoDaun,
        fightTrainerAiWazaValueTokubouDaun, fightTrainerAiWazaValueMeityuuDaun, fightTrainerAiWazaValueKaihiDaun,
        fightTrainerAiWazaValueKusuguruDaun}) {
    if (f == lowering) return add_record(0, t, u, m, 450);
  }
  return 0;
}

s32 fightTrainerAiWazaValueJikoanji(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  // Uses the same four bands as the field-wide handler, on the target alone. They test different
  // stats freely, so a target with one stage at 9 and another at 2 adds 446 and 449.
  if (any_stage_in(t, d, 8, 9)) v = add_record(v, t, u, m, 446);
  if (any_stage_in(t, d, 10, 12)) v = add_record(v, t, u, m, 447);
  if (any_stage_in(t, d, 3, 4)) v = add_record(v, t, u, m, 448);
  if (any_stage_in(t, d, 0, 2)) v = add_record(v, t, u, m, 449);
  return v;
}

}  // extern "C"
