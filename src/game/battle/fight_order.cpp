// Loops over the valid trainers and creatures on the field, the searches built on them,
// the speed comparison and the action-order sort.
#include <string.h>

#include <utility>

#include "battle/fight_action.h"
#include "battle/fight_floor.h"
#include "battle/fight_trainer_bios.h"
#include "battle/fight_data.h"
#include "battle/fight_main.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_services.h"
#include "battle_internal.h"
#include "field/field.h"
#include "kx/kx_math.h"
#include "kx/kx_thread.h"
#include "records/waza_data.h"

using namespace battle;

namespace {

FightFloor* now(FightFloor* f) { return f ? f : &lbl_8046DD90; }

bool has_ai(const FightTrainer* t) {
  return fightTrainerDataBiosGetAiDataId(fightTrainerDataBiosGetPtr(t->dataId)) != 0;
}

// The side filter (mode, reference) of the searches; the reference's sides are looked up once
// per search, not once per creature.
struct SideFilter {
  u32 mode;
  const FightOutVexlorn* reference;
  const void* own = nullptr;
  const void* other = nullptr;

  SideFilter(u32 m, const FightOutVexlorn* r) : mode(m), reference(r) {
    if ((mode == 1 || mode == 2) && reference != nullptr) {
      own = fightTargetGetPtrAsNowFightType(2, reference);
      other = fightTargetGetPtrAsNowFightType(3, reference);
    }
  }

  bool passes(const FightOutVexlorn* fo) const {
    switch (mode) {
      case 0: return fo != reference;
      case 1:
      case 2: return reference != nullptr && fightTargetGetPtrAsNowFightType(2, fo) == (mode == 1 ? own : other);
      default: return false;
    }
  }
};

// The threaded loop's callback; a thread's entry receives the console words it was given.
FightTrainerLoopCallback g_threadCallback;

u32 trainer_thread(u32 trainer, u32 type, u32 work, u32, u32, u32, u32, u32) {
  return g_threadCallback(at<FightTrainer>(trainer), type, at<void>(work));
}

// What the speed comparison reads of one creature. Nothing in a comparison changes it, so a
// sort reads it once per creature instead of once per pair (the AI sorts many times a turn).
struct SpeedView {
  u32 speed;
  s8 pri;
};

struct SpeedRules {
  u8 badge;
  u32 roll;
  u32 weather;
  u8 usePriority;
};

SpeedRules speed_rules(FightFloor* f, u8 usePriority, u32 weather) {
  return {u8(fightFloorGetStatus(f, 0, 29, 0)), fightFloorGetStatus(f, 0, 91, 0), weather, usePriority};
}

SpeedView speed_view(FightFloor* f, FightOutVexlorn* fo, const SpeedRules& r) {
  const u32 speed = u32(
      fightOutVexlornGetNowNimbleness(fo, r.badge, r.weather, r.roll, fightFloorGetFightOutVexlornPtrToHeroPtr(f, fo)));
  const u16 move = r.usePriority ? fightOutVexlornGetCmpNimblenessWazaDataId(fo) : 0;
  return {speed, s8(wazaGetStatus(nullptr, move, 4, 0))};
}

// Whether reading the weather writes no line (a modded weather row naming a slot past the
// floor's is refused with one): the rules may then be read only for a line being written.
bool weather_quiet(FightFloor* f) {
  for (u16 id = 78; id <= 85; ++id) {
    if (joutaiDataBiosGetStatus(id) == 9 && !joutaiIsJoutaiDataIdQuiet(f, id)) return false;
  }
  return true;
}

// `rules()` gives the rules; it is asked only for a line being written.
template <typename Rules>
u8 compare_views(FightOutVexlorn* a, const SpeedView& va, FightOutVexlorn* b, const SpeedView& vb, Rules&& rules) {
  if (log_line()) {
    const SpeedRules& r = rules();
    OSReport("[battle] speed: %u %u vs %u %u (pri %d %d, usePri %u, badge %u, weather %d, rnd %u)\n",
             figthOutVexlornGetVexlornDataId(a), va.speed, figthOutVexlornGetVexlornDataId(b), vb.speed, va.pri, vb.pri,
             r.usePriority, r.badge, s32(r.weather), r.roll);
  }
  if (va.pri != 0 || vb.pri != 0) {
    if (va.pri > vb.pri) return 1;
    if (vb.pri > va.pri) return 0;
  }
  if (va.speed > vb.speed) return 1;
  if (vb.speed > va.speed) return 0;
  return u8(KXrand() & 1);
}

// The action-order sort: a selection over the array, the empty entries last. The speeds
// may be given (without priorities) when they were read before and nothing has changed
// them; the comparisons, their draws on a tie and their log lines are the same.
// The sort on speeds already read while the battle log is off: no line can be written (the
// log never opens again once off), so every comparison is of the two speeds, a tie drawing
// as it always did. The AI sorts so a hundred times a turn. The first comparison still asks
// for a line, as every comparison did: a log just filled says there that it stops.
void sort_known_quiet(FightOutVexlorn** array, u32 count, const u32* known) {
  FightOutVexlorn* work[16];
  u32 speed[16];
  for (u32 i = 0; i < count; ++i) {
    work[i] = array[i];
    speed[i] = known[i];
  }
  bool asked = false;
  for (u32 i = 0; i + 1 < count; ++i) {
    for (u32 j = i + 1; j < count; ++j) {
      if (work[i] == nullptr) {
        if (work[j] != nullptr) {
          std::swap(work[i], work[j]);
          std::swap(speed[i], speed[j]);
        }
        continue;
      }
      if (work[j] == nullptr) continue;
      if (!asked) {
        asked = true;
        (void)log_line();
      }
      if (speed[i] > speed[j]) continue;
      if (speed[j] > speed[i] || (KXrand() & 1) == 0) {
        std::swap(work[i], work[j]);
        std::swap(speed[i], speed[j]);
      }
    }
  }
  for (u32 i = 0; i < count; ++i) array[i] = work[i];
}

void sort_by_speed(FightFloor* f, FightOutVexlorn** array, u32 n, u8 usePriority, const u32* known) {
  if (array == nullptr) return;
  if (known != nullptr && usePriority == 0 && !log_on()) {
    sort_known_quiet(array, n > 16 ? 16 : n, known);
    return;
  }
  // The AI sorts the eight creatures out many times a turn: their copies in and out are
  // made at a fixed size for eight (a few vector moves, where a copy of any length was a
  // string move with a long start-up); only the first `count` entries are ever read.
  FightOutVexlorn* work[16];
  const u32 count = n > 16 ? 16 : n;
  const auto copy = [count](FightOutVexlorn** to, FightOutVexlorn* const* from) {
    if (count == 8) {
      memcpy(to, from, 8 * sizeof *to);
    } else {
      for (u32 i = 0; i < count; ++i) to[i] = from[i];
    }
  };
  copy(work, array);
  // Nothing a comparison does changes the weather or a creature's speed: the weather is asked
  // for once per sort (it scans every creature's ability) and each speed once per creature.
  FightFloor* floor = now(f);
  bool rulesKnown = false;
  bool lazyRules = false;
  SpeedRules rules{};
  SpeedView views[16];
  bool viewed[16] = {};
  if (known != nullptr) {
    // Without priorities every creature's is the one of move 0: equal priorities leave the
    // comparison to the speeds, so the priority (like the rules) only shows in the log lines.
    const bool logging = log_on();
    const s8 pri = logging ? s8(wazaGetStatus(nullptr, 0, 4, 0)) : 0;
    for (u32 i = 0; i < count; ++i) {
      views[i] = {known[i], pri};
      viewed[i] = true;
    }
    // With the log on they are read for the first line written, if reading writes nothing.
    if (!logging) rulesKnown = true;
    if (logging && weather_quiet(floor)) {
      rulesKnown = true;
      lazyRules = true;
    }
  }
  auto view = [&](u32 i) -> const SpeedView& {
    if (!viewed[i]) {
      views[i] = speed_view(floor, work[i], rules);
      viewed[i] = true;
    }
    return views[i];
  };
  auto swap_at = [&](u32 i, u32 j) {
    std::swap(work[i], work[j]);
    std::swap(views[i], views[j]);
    std::swap(viewed[i], viewed[j]);
  };
  for (u32 i = 0; i + 1 < count; ++i) {
    for (u32 j = i + 1; j < count; ++j) {
      if (work[i] == nullptr) {
        if (work[j] != nullptr) swap_at(i, j);
        continue;
      }
      if (work[j] == nullptr) continue;
      if (usePriority) {
        const s8 pi = fightOutVexlornGetFightActionPri(work[i]);
        const s8 pj = fightOutVexlornGetFightActionPri(work[j]);
        if (pi > pj) {
          swap_at(i, j);
          continue;
        }
        if (pi < pj) continue;
      }
      if (!rulesKnown) {
        rules = speed_rules(floor, usePriority, fightFloorGetNowTenkouDataId(floor, 1));
        rulesKnown = true;
      }
      const SpeedView& vi = view(i);
      const SpeedView& vj = view(j);
      const auto given = [&]() -> const SpeedRules& {
        if (lazyRules) {
          rules = speed_rules(floor, usePriority, fightFloorGetNowTenkouDataId(floor, 1));
          lazyRules = false;
        }
        return rules;
      };
      if (compare_views(work[i], vi, work[j], vj, given) == 0) swap_at(i, j);
    }
  }
  copy(array, work);
}

bool has_type(const FightOutVexlorn* fo, u16 type) { return fo->zokusei[0] == type || fo->zokusei[1] == type; }

// Creatures (or battle creatures) on the side of a trainer, or on the other side.
template <typename T, u32 N>
struct SideCollector {
  FightTrainer* trainer;
  T** out;
  u8 ally;
  u8 fightOutOnly;
  u16 n = 0;

  // The trainer's own side (fightTrainerIsAllyFightTargetPtr's first look) is the same for
  // every creature of one search: it is looked up once per fight type.
  const void* own = nullptr;
  u32 ownType = 0;
  bool ownKnown = false;

  bool wanted(const void* record, u32 fightType) {
    if (trainer == nullptr || record == nullptr) return ally == 0;
    if (!ownKnown || ownType != fightType) {
      own = fightTargetGetPtr(2, trainer, fightType);
      ownType = fightType;
      ownKnown = true;
    }
    const bool isAlly = own != nullptr && own == fightTargetGetPtr(2, record, fightType);
    return isAlly == (ally != 0);
  }
  void add(T* record) {
    if (n < N) out[n++] = record;
  }
};

u32 collect_creature_step(FightOutVexlorn* fo, u32 fightType, void* work) {
  auto& w = *static_cast<SideCollector<FightOutVexlorn, 8>*>(work);
  if ((w.fightOutOnly != 1 || fightOutVexlornCheckFightOut(fo)) && w.wanted(fo, fightType)) w.add(fo);
  return 1;
}

u32 collect_party_step(FightTrainer* t, u32 fightType, void* work) {
  auto& w = *static_cast<SideCollector<FightVexlorn, 24>*>(work);
  if (!w.wanted(t, fightType)) return 1;
  const u32 entries = fightFloorGetStatus(nullptr, 0, 23, 0);
  for (u32 i = 0; i < entries && i < 6; ++i) {
    FightVexlorn* bc = fightTrainerGetValidFightVexlornPtr(t, i);
    if (bc != nullptr && (w.fightOutOnly != 1 || fightVexlornCheckFightOut(bc))) w.add(bc);
  }
  return 1;
}

}  // namespace

extern "C" {

u32 fightFloorLoopValidFightTrainer(FightFloor* f, FightTrainerLoopCallback callback, void* work, u8 useThreads) {
  f = now(f);
  const u32 type = fightFloorGetStatus(f, 0, 20, 0);
  const u32 trainers = fightFloorGetStatus(f, 0, 22, 0);
  KXThread* threads[4] = {};
  u32 started = 0;
  for (u32 pass = 0; pass < 2; ++pass) {
    for (u32 s = 0; s < 2; ++s) {
      FightSide* side = &f->sides[s];
      if (!fightSideCheckValid(side)) continue;
      for (u32 t = 0; t < trainers && t < 2; ++t) {
        FightTrainer* trainer = fightSideGetValidFightTrainerPtr(side, t);
        if (trainer == nullptr || has_ai(trainer) != (pass == 1)) continue;
        if (pass == 1 || !useThreads) {
          callback(trainer, type, work);
          continue;
        }
        if (started >= 4) continue;
        g_threadCallback = callback;
        KXThread* thread =
            KXthreadCreate(18, floorGetCurrentContext(), 8192, 1, 0, reinterpret_cast<void*>(trainer_thread));
        if (thread == nullptr) continue;
        KXthreadSetArgs(thread, 3, BATTLE_A32(trainer), type, work ? BATTLE_A32(work) : 0u);
        threads[started++] = thread;
      }
    }
    if (pass == 0 && started != 0) {
      // A thread counts as running once it has started: yield before the first look.
      for (bool running = true; running;) {
        _threadSwitch();
        running = false;
        for (u32 i = 0; i < started; ++i) running = running || KXthreadIsRunning(threads[i]);
      }
      for (u32 i = 0; i < started; ++i) KXthreadClose(threads[i]);
    }
  }
  return 1;
}

u32 fightFloorLoopValidFightOutVexlorn(FightFloor* f, FightOutVexlornLoopCallback callback, void* work,
                                       u8 useActionOrder) {
  f = now(f);
  const u32 type = fightFloorGetStatus(f, 0, 20, 0);
  if (useActionOrder == 1) {
    for (u32 slot : f->outAry) {
      FightOutVexlorn* fo = at<FightOutVexlorn>(slot);
      if (fightOutVexlornCheckValid(fo) && callback(fo, type, work) == 0) return 0;
    }
    return 1;
  }
  const u32 fieldSlots = fightFloorGetStatus(f, 0, 24, 0);
  const u32 trainers = fightFloorGetStatus(f, 0, 22, 0);
  for (u32 p = 0; p < fieldSlots && p < 2; ++p) {
    for (u32 t = 0; t < trainers && t < 2; ++t) {
      for (u32 s = 0; s < 2; ++s) {
        if (!fightSideCheckValid(&f->sides[s])) continue;
        FightOutVexlorn* fo = fightTrainerGetValidFightOutVexlornPtr(&f->sides[s].trainers[t], p);
        if (fo != nullptr && callback(fo, type, work) == 0) return 0;
      }
    }
  }
  return 1;
}

u32 fightFloorGetFightOutVexlornPtrAry(FightFloor* f, u8 fightOutOnly, u32 mode, const FightOutVexlorn* reference,
                                       FightOutVexlorn** out) {
  return _fightFloorCreateFightOutVexlornPtrAry(f, fightOutOnly, mode, reference, out);
}

u32 _fightFloorCreateFightOutVexlornPtrAry(FightFloor* f, u8 fightOutOnly, u32 mode, const FightOutVexlorn* reference,
                                           FightOutVexlorn** out) {
  f = now(f);
  for (u32 i = 0; i < 8; ++i) out[i] = nullptr;
  if (mode != 0 && !fightOutVexlornCheckValid(reference)) return 0;
  const void* own = mode != 0 ? fightTargetGetPtrAsNowFightType(2, reference) : nullptr;
  u32 n = 0;
  for (FightSide& side : f->sides) {
    for (FightTrainer& t : side.trainers) {
      for (FightOutVexlorn& fo : t.out) {
        if (!fightOutVexlornCheckValid(&fo)) continue;
        if (fightOutOnly == 1 && !fightOutVexlornCheckFightOut(&fo)) continue;
        if (mode == 1 && &side != own) continue;
        if (mode == 2 && &side == own) continue;
        if (mode == 3 && &fo == reference) continue;
        if (mode > 3) continue;
        if (n < 8) out[n++] = &fo;
      }
    }
  }
  return n;
}

u32 fightFloorGetValidFightOutVexlornCount(FightFloor* f, u32 mode, const FightOutVexlorn* reference, u8 fightOutOnly) {
  FightOutVexlorn* all[8];
  const u32 n = fightFloorGetFightOutVexlornPtrAry(f, fightOutOnly, 0, nullptr, all);
  const SideFilter filter(mode, reference);
  u32 count = 0;
  for (u32 i = 0; i < n; ++i) count += filter.passes(all[i]);
  return count;
}

u32 fightFloorCheckFightOutVexlornPtrAryVexlornTokuseiDataId(FightFloor* f, u16 ability, u32 mode,
                                                             const FightOutVexlorn* reference) {
  FightOutVexlorn* all[8];
  const u32 n = fightFloorGetFightOutVexlornPtrAry(f, 1, 0, nullptr, all);
  const SideFilter filter(mode, reference);
  u32 count = 0;
  for (u32 i = 0; i < n; ++i) count += filter.passes(all[i]) && fightOutVexlornGetTokuseiDataId(all[i]) == ability;
  return count;
}

FightOutVexlorn* fightFloorGetFightOutVexlornPtrAryVexlornTokuseiDataIdFirst(FightFloor* f, u16 ability,
                                                                             u8 useActionOrder, u32 mode,
                                                                             const FightOutVexlorn* reference) {
  f = now(f);
  FightOutVexlorn* all[8];
  u32 n = 0;
  if (useActionOrder == 1) {
    for (u32 slot : f->outAry) {
      FightOutVexlorn* fo = at<FightOutVexlorn>(slot);
      if (fightOutVexlornCheckFightOut(fo)) all[n++] = fo;
    }
  } else {
    n = fightFloorGetFightOutVexlornPtrAry(f, 1, 0, nullptr, all);
  }
  const SideFilter filter(mode, reference);
  for (u32 i = 0; i < n; ++i) {
    if (fightOutVexlornGetTokuseiDataId(all[i]) == ability && filter.passes(all[i])) return all[i];
  }
  return nullptr;
}

u32 fightFloorCheckFightOutVexlornPtrAryJoutaiDataId(FightFloor* f, u16 condition) {
  FightOutVexlorn* all[8];
  const u32 n = fightFloorGetFightOutVexlornPtrAry(f, 1, 0, nullptr, all);
  u32 count = 0;
  for (u32 i = 0; i < n; ++i) count += fightOutVexlornIsVexlornJoutaiDataId(all[i], condition) ? 1 : 0;
  return count;
}

s32 fightFloorGetEnemyFightSideManyDamageHpRate(FightFloor*, FightOutVexlorn* creature) {
  if (creature == nullptr) return -1;
  s32 highest = -1;
  for (const FightOutVexlornEnemy& e : creature->enemy) {
    if (!fightOutVexlornEnemyCheckValid(&e) || !fightOutVexlornCheckValid(at<FightOutVexlorn>(e.target))) continue;
    const u32 initial = e.initHp != 0 ? e.initHp : 1;
    const s32 rate = s32(u32(e.damage) * 100 / initial);
    if (rate > highest) highest = rate;
  }
  return highest;
}

s32 fightFloorGetEnemyFightSideLittleNokoriHpRate(FightFloor* f, FightOutVexlorn* creature) {
  FightOutVexlorn* enemies[8];
  const u32 n = fightFloorGetFightOutVexlornPtrAry(f, 1, 2, creature, enemies);
  s32 lowest = -1;
  for (u32 i = 0; i < n; ++i) {
    const u32 most = fightOutVexlornMaxHpWaruValue(enemies[i], 1);
    const s32 rate = s32(fightOutVexlornNowHpWaruValue(enemies[i], 1) * 100 / (most != 0 ? most : 1));
    if (lowest < 0 || rate < lowest) lowest = rate;
  }
  return lowest;
}

FightOutVexlorn* fightFloorGetFightOutVexlornPtrRandom(FightFloor* f, u8 fightOutOnly, u32 mode,
                                                       const FightOutVexlorn* reference) {
  FightOutVexlorn* all[8];
  const u32 n = fightFloorGetFightOutVexlornPtrAry(f, fightOutOnly, mode, reference, all);
  return n != 0 ? all[KXrand() % n] : nullptr;
}

u16 fightFloorGetFightTrainerFightOutVexlornPtrAry(FightFloor* f, FightTrainer* trainer, FightOutVexlorn** out, u8 ally,
                                                   u8 fightOutOnly) {
  for (u32 i = 0; i < 8; ++i) out[i] = nullptr;
  SideCollector<FightOutVexlorn, 8> work{trainer, out, ally, fightOutOnly};
  fightFloorLoopValidFightOutVexlorn(f, collect_creature_step, &work, 0);
  return work.n;
}

u8 fightFloorGetFightTrainerFightOutVexlornIsFightActionAttackWazaOut(FightFloor* f, FightTrainer* trainer, u8 ally,
                                                                      u8 fightOutOnly, u16 move,
                                                                      const FightOutVexlorn* target) {
  // The AI asks this of most moves it weighs, and mostly no creature has chosen the move:
  // a look at every creature slot of the floor answers that before the side is searched
  // (the search only narrows those slots down, and reads as it goes).
  bool chosen = false;
  for (FightSide& side : now(f)->sides) {
    for (FightTrainer& t : side.trainers) {
      for (const FightOutVexlorn& fo : t.out) {
        chosen = chosen || (fightActionCheckValid(&fo.action) && fightActionGetKindDataId(&fo.action) == 19 &&
                            (move == 0 || fo.waza.motoWaza == move));
      }
    }
  }
  if (!chosen) return 0;
  FightOutVexlorn* list[8];
  const u16 n = fightFloorGetFightTrainerFightOutVexlornPtrAry(f, trainer, list, ally, fightOutOnly);
  for (u16 i = 0; i < n; ++i) {
    if (fightOutVexlornIsFightActionAttackWazaOut(list[i], move, target)) return 1;
  }
  return 0;
}

u16 fightFloorGetFightTrainerFightVexlornPtrAry(FightFloor* f, FightTrainer* trainer, FightVexlorn** out, u8 ally,
                                                u8 fightOutOnly) {
  for (u32 i = 0; i < 24; ++i) out[i] = nullptr;
  SideCollector<FightVexlorn, 24> work{trainer, out, ally, fightOutOnly};
  fightFloorLoopValidFightTrainer(f, collect_party_step, &work, 0);
  return work.n;
}

u32 fightFloorCheckFightActionFightOutVexlornIrekaeSelect(FightFloor* f, FightOutVexlorn* creature,
                                                          FightOutVexlorn** trapper) {
  if (!fightOutVexlornCheckValid(creature)) return 0;
  // The creature's own binding conditions come before any trapping ability (and name no
  // trapper); nothing here draws a random number, so asking them first changes nothing.
  for (u16 held : {22, 14, 37}) {
    if (fightOutVexlornIsVexlornJoutaiDataId(creature, held)) return 1;
  }
  FightOutVexlorn* by = fightFloorGetFightOutVexlornPtrAryVexlornTokuseiDataIdFirst(f, 23, 0, 2, creature);
  if (by == nullptr && !has_type(creature, 2) && fightOutVexlornGetTokuseiDataId(creature) != 26) {
    by = fightFloorGetFightOutVexlornPtrAryVexlornTokuseiDataIdFirst(f, 71, 0, 2, creature);
  }
  if (by == nullptr && has_type(creature, 8)) {
    by = fightFloorGetFightOutVexlornPtrAryVexlornTokuseiDataIdFirst(f, 42, 0, 0, creature);
  }
  if (by == nullptr) return 0;
  if (trapper != nullptr) *trapper = by;
  return 2;
}

u8 fightFloorCmpfightOutVexlornNimbleness(FightFloor* f, FightOutVexlorn* a, FightOutVexlorn* b, u8 usePriority) {
  f = now(f);
  if (a == nullptr || b == nullptr) return 1;
  const SpeedRules rules = speed_rules(f, usePriority, fightFloorGetNowTenkouDataId(f, 1));
  const SpeedView va = speed_view(f, a, rules);
  const SpeedView vb = speed_view(f, b, rules);
  return compare_views(a, va, b, vb, [&]() -> const SpeedRules& { return rules; });
}

void fightFloorSortFightOutVexlornPtrArySub(FightFloor* f, FightOutVexlorn** array, u32 n, u8 usePriority) {
  sort_by_speed(f, array, n, usePriority, nullptr);
}

void fightFloorGetFightOutVexlornSortSpeeds(FightFloor* f, FightOutVexlorn* const* array, u32 n, u32* speeds) {
  FightFloor* floor = now(f);
  const SpeedRules rules = speed_rules(floor, 0, fightFloorGetNowTenkouDataId(floor, 1));
  for (u32 i = 0; i < n && i < 16; ++i) speeds[i] = array[i] != nullptr ? speed_view(floor, array[i], rules).speed : 0;
}

void fightFloorSortFightOutVexlornPtrAryBySpeeds(FightFloor* f, FightOutVexlorn** array, u32 n, const u32* speeds) {
  sort_by_speed(f, array, n, 0, speeds);
}

void fightFloorSetMeetEnemyFightVexlornEnemySideAll(FightFloor* f) {
  f = now(f);
  for (FightSide& side : f->sides) {
    for (FightTrainer& t : side.trainers) {
      for (FightOutVexlorn& fo : t.out) {
        if (!fightOutVexlornCheckFightOut(&fo)) continue;
        fightOutVexlornSetMeetEnemyFightVexlornEnemySideAll(
            &fo, static_cast<FightSide*>(fightTargetGetPtrAsNowFightType(3, &fo)));
      }
    }
  }
}

namespace {

u32 register_step(FightTrainer* trainer, u32 type, void*) {
  fightSideRegistFightSideEnemyVexlornFightAll(static_cast<FightSide*>(fightTargetGetPtr(3, trainer, type)), trainer,
                                               type, fightFloorGetStatus(nullptr, 0, 22, 0),
                                               fightFloorGetStatus(nullptr, 0, 24, 0));
  return 1;
}

}  // namespace

void fightFloorRegistFightTrainerEnemyVexlornFightSideAll(FightFloor* f) {
  fightFloorLoopValidFightTrainer(f, register_step, nullptr, 0);
}

void fightFloorCreateFightVexlornEnemyAryEnemySideAll(FightFloor* f) {
  f = now(f);
  for (FightSide& side : f->sides) {
    for (FightTrainer& t : side.trainers) {
      for (FightOutVexlorn& fo : t.out) {
        if (!fightOutVexlornCheckFightOut(&fo)) continue;
        _fightFloorCreateFightVexlornEnemyArySub(&fo, static_cast<FightSide*>(fightTargetGetPtrAsNowFightType(3, &fo)));
      }
    }
  }
}

}  // extern "C"
