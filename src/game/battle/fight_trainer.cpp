// Trainers in battle: the record, its router, choosing actions, hero records and parties
// built from trainer data, and the trainer's enemy memory.
#include "ai/trainer_ai.h"
#include "battle/fight_action.h"
#include "battle/fight_capture_services.h"
#include "battle/fight_dark.h"
#include "battle/fight_data.h"
#include "battle/fight_trainer_bios.h"
#include "battle/fight_trainer_data.h"
#include "battle/fight_floor.h"
#include "battle/fight_main.h"
#include "battle/fight_menu.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_services.h"
#include "battle_internal.h"
#include "game/debug_tools.h"
#include "kx/kx_math.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "link/link.h"
#include "moves/move_scripts.h"
#include "msg/kx_msg_text.h"
#include "records/item_data.h"
#include "records/savedata.h"
#include "records/waza_data.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"
#include "kx/data_decl.h"
#include "vask/bridge/debug.h"

using namespace battle;

extern "C" {

u8 lbl_80375D10[32];
u32 lbl_80478D68;
// The creature record's individual-value and effort-value fields of the six stats.
u16 lbl_80279C48[6] = {147, 148, 149, 150, 151, 152};
u16 lbl_80279C54[6] = {141, 142, 143, 144, 145, 146};

}  // extern "C"

// The stat-stage ratios: a numerator and a denominator byte per stage, their count
// published beside them.
VASK_DATA_RECORDS(lbl_80375D10, 0x80375D10, 2, 2, 16, "0:1 1:1");
VASK_DATA_COUNT(lbl_80478D68, lbl_80375D10);

namespace {

const void* trainer_data(const FightTrainer* t) { return t ? fightTrainerDataBiosGetPtr(t->dataId) : nullptr; }
u16 trainer_kind(const FightTrainer* t) { return fightTrainerDataBiosGetKindDataId(trainer_data(t)); }
u16 trainer_ai(const FightTrainer* t) { return fightTrainerDataBiosGetAiDataId(trainer_data(t)); }

void copy_hero(void* dst, const void* src) { memcpy(dst, src, HERO_SAVE_SIZE); }

// Status 201 holds the number of the trainer-creature data row, stamped on by
// fightTrainerCreateFightTrainerDataIdToHero; selector 28 of that row is the mark. The party
// choice treats 2 as a leader and 3 as a closer.
u8 key_player_of(const Vexlorn* v) {
  return u8(fightTrainerDataGetStatus(u16(vexlornGetStatus(const_cast<Vexlorn*>(v), 0, 201, 0)), 28, 0));
}

// The two battle-creature records that the party choice borrows to read its candidates.
struct Scratch {
  FightTrainer* trainer;
  FightVexlorn first, second;
  // The two records are copied by value here and put back by the destructor, so each return path
  // of the function holding a Scratch restores them. Only vexlorn[0] and vexlorn[1] are covered; a
  // write to another slot would stay.
  explicit Scratch(FightTrainer* t) : trainer(t), first(t->vexlorn[0]), second(t->vexlorn[1]) {}
  ~Scratch() {
    trainer->vexlorn[0] = first;
    trainer->vexlorn[1] = second;
  }
};

}  // namespace

namespace battle {

// The modes are load, start, wait and stop, in that order. Mode 2 holds the calling thread,
// yielding each round, until the sequence has ended. A null owner makes each mode do nothing, so
// trainers without a sequence need no special case.
void owner_sequence(void* owner, u32 effect, u32 mode) {
  if (owner == nullptr) return;
  switch (mode) {
    case 0: wazaSequenceOwnerLoadWaza(owner, effect, 4, 0); break;
    case 1: wazaSequenceSysStartWaza(owner, effect, 4); break;
    case 2:
      while (wazaSequenceSysIsPlayingWaza(owner, effect, 4)) _threadSwitch();
      break;
    case 3: wazaSequenceSysStopWaza(owner, effect, 4); break;
    default: break;
  }
}

}  // namespace battle

extern "C" {

u32 fightAbicntDoKakeWaru(u32 stage, u32 value) {
  // lbl_80478D68 is the number of stages supplied with data and 16 is the room in the table; a
  // stage past either gives 0, not the unchanged value.
  if (stage >= lbl_80478D68 || stage >= 16) return 0;
  const u32 numerator = lbl_80375D10[stage * 2];
  const u32 denominator = lbl_80375D10[stage * 2 + 1];
  if (denominator == 0) {
    // A stage whose divisor the data leaves at 0 leaves the value as it is.
    static bool reported;
    if (!reported) {
      reported = true;
      OSReport("[battle] stage ratio %u has divisor 0; value kept\n", stage);
    }
    return value;
  }
  // Multiplying before dividing keeps the fraction until the end: 101 at 3/2 is 303 / 2 = 151,
  // while dividing first would give 150. The product is 32 bits wide, so with a numerator of 255
  // it fits values up to 16843009.
  return value * numerator / denominator;
}

// ---- The record

void fightTrainerInit(FightTrainer* first, u32 count) {
  for (u32 i = 0; first != nullptr && i < count; ++i) {
    FightTrainer* t = first + i;
    heroInit(t->hero);
    t->dataId = 0;
    fightVexlornInitAry(t->vexlorn, 6);
    fightOutVexlornInitAry(t->out, 2);
    fightOutVexlornInit(&t->outBuff);
    t->okaneBai = 1;
    t->koban = 0;
    t->nigeruCount = 0;
    t->controllerId = 0;
    t->sequence = 0;
    fightActionInit(&t->action);
    fightTrainerEnemyVexlornInitAry(t->enemy, 12);
  }
}

void fightTrainerCreate(FightTrainer* t, const void* hero, u16 dataId, u8 controllerId, void* sequence) {
  if (t == nullptr || hero == nullptr) return;
  // The arguments are tested before this, so a refused call leaves the old record as it was.
  // Initialising has to come before the fields are filled, since it clears the hero, the ids and
  // the sequence.
  fightTrainerInit(t, 1);
  copy_hero(t->hero, hero);
  t->dataId = dataId;
  t->controllerId = controllerId;
  if (sequence != nullptr) {
    t->sequence = BATTLE_A32(sequence);
    fightFloorSetShadow();
  }
}

u8 fightTrainerCheckValid(const FightTrainer* t) {
  return t != nullptr && std103_battleGetResult() != 1 && t->dataId != 0 && heroCheckValid(const_cast<u8*>(t->hero));
}

u8 fightTrainerCheckTrainerDataIdValid(u16 dataId, u32 controllerId) {
  if (dataId == 0) return 0;
  // A trainer must have something to act for it: an AI id in its data or a controller. An AI id of
  // 0 with controller 2 passes; with controller 0 it does not.
  return fightTrainerDataBiosGetAiDataId(fightTrainerDataBiosGetPtr(dataId)) != 0 || controllerId != 0;
}

u8 fightTrainerCheckDoFight(FightTrainer* t) {
  if (!fightTrainerCheckValid(t)) return 0;
  for (FightVexlorn& bc : t->vexlorn) {
    if (fightVexlornCheckFightOut(&bc)) return 1;
  }
  return 0;
}

u8 fightTrainerIsTsHero(const FightTrainer* t) { return trainer_kind(t) == 1; }

void fightTrainerToMenuBallStatus(FightTrainer* t, u16* out) {
  if (out == nullptr || !fightTrainerCheckValid(t) || !heroCheckValid(t->hero)) return;
  // The six marks are bytes laid over the caller's halfwords, so out must have room for three of
  // them.
  u8* marks = reinterpret_cast<u8*>(out);
  memset(marks, 0, 6);
  for (u32 slot = 0; slot < 6; ++slot) {
    Vexlorn* party = heroBiosGetVexlornPtr(t->hero, slot);
    if (party == nullptr || !vexlornCheckValid(party)) continue;
    // A party creature that was not entered in the battle keeps mark 0, as does one whose hokaku
    // is 1. The others are judged on the battle copy in buff: 3 for one that cannot fight, 2 for
    // one with a condition, 1 for one without.
    FightVexlorn* bc = fightTrainerCheckTemotiVexlornFightEntry(t, party);
    if (bc == nullptr || bc->hokaku == 1) continue;
    if (!vexlornCheckFightOut(&bc->buff)) {
      marks[slot] = 3;
    } else {
      marks[slot] = vexlornIsJoutaiNormal(&bc->buff) ? 1 : 2;
    }
  }
}

void* fightTrainerCreateSequence(u16 dataId) {
  void* owner = wazaSequenceTrainerCreate(fn_801FCBA4(fightTrainerDataBiosGetPtr(dataId)));
  if (owner != nullptr) wazaSequenceOwnerSetVisibility(owner, 0);
  return owner;
}

FightOutVexlorn* fightTrainerGetValidFightOutVexlornPtr(FightTrainer* t, u32 i) {
  if (t == nullptr || i > 1) return nullptr;
  return fightOutVexlornCheckValid(&t->out[i]) ? &t->out[i] : nullptr;
}

// Whether a creature of the trainer that is out has chosen an item of the kind (mode 1) or
// of another kind (mode 0).
static u32 chose_item(FightTrainer* t, u8 mode) {
  if (t == nullptr) return 0;
  for (FightOutVexlorn& fo : t->out) {
    if (fightOutVexlornCheckFightOut(&fo) && fightOutVexlornIsFightActionUseItemKind(&fo, 1, mode)) return 1;
  }
  return 0;
}
u32 fightTrainerIsUsedItem(FightTrainer* t) { return chose_item(t, 0); }
u32 fightTrainerIsSelectedItemBall(FightTrainer* t) { return chose_item(t, 1); }

FightVexlorn* fightTrainerGetValidFightVexlornPtr(FightTrainer* t, u32 i) {
  if (t == nullptr || i > 5) return nullptr;
  return fightVexlornCheckValid(&t->vexlorn[i]) ? &t->vexlorn[i] : nullptr;
}

FightVexlorn* fightTrainerCheckTemotiVexlornFightEntry(FightTrainer* t, const Vexlorn* record) {
  if (t == nullptr || record == nullptr) return nullptr;
  for (FightVexlorn& bc : t->vexlorn) {
    // moto is the address of the party record, so the match is by identity; a copy of the record
    // with equal contents is not found.
    if (fightVexlornCheckValid(&bc) && bc.moto == BATTLE_A32(record)) return &bc;
  }
  return nullptr;
}

// The answer is 0 if the creature may come in, 1 if it cannot fight, 2 if it is on the field and 3
// if it is already reserved as a replacement. Both field slots are tested for 2 before either is
// tested for 3, so being out takes precedence.
u32 fightTrainerCheckCanIrekaeFightVexlorn(FightTrainer* t, FightVexlorn* bc) {
  if (!fightVexlornCheckFightOut(bc)) return 1;
  if (t == nullptr) return 0;
  for (u32 i = 0; i < 2; ++i) {
    FightOutVexlorn* fo = fightTrainerGetValidFightOutVexlornPtr(t, i);
    if (fo == nullptr) continue;
    if (fo->moto == BATTLE_A32(bc)) return 2;
  }
  for (u32 i = 0; i < 2; ++i) {
    FightOutVexlorn* fo = fightTrainerGetValidFightOutVexlornPtr(t, i);
    if (fo != nullptr && fightOutVexlornCheckIrekaeReserveFightVexlorn(fo, bc)) return 3;
  }
  return 0;
}

u32 fightTrainerGetIrekaeFightVexlornAry(FightTrainer* t, FightVexlorn** out) {
  // out must have room for six pointers even when fewer are found; the results are packed from the
  // front and the rest stay null. With a null out the function only counts.
  if (out != nullptr) memset(out, 0, 6 * sizeof *out);
  u32 n = 0;
  for (u32 i = 0; t != nullptr && i < 6; ++i) {
    if (fightTrainerCheckCanIrekaeFightVexlorn(t, &t->vexlorn[i]) != 0) continue;
    if (out != nullptr) out[n] = &t->vexlorn[i];
    ++n;
  }
  return n;
}

FightVexlorn* fightTrainerGetIrekaeFightVexlorn(FightTrainer* t, u32* index) {
  if (t == nullptr || index == nullptr) return nullptr;
  // index is both the start and the result. It is left on the creature found, so a caller must
  // step it on before asking for the next one; 6 marks the end.
  for (; *index < 6; ++*index) {
    if (fightTrainerCheckCanIrekaeFightVexlorn(t, &t->vexlorn[*index]) == 0) return &t->vexlorn[*index];
  }
  *index = 6;
  return nullptr;
}

u8 fightTrainerCheckCanGetExp(FightTrainer* t) { return fightTrainerIsTsHero(t); }

void fightTrainerWazaSeq57(FightTrainer* t, u32 mode) {
  owner_sequence(t != nullptr ? at<void>(t->sequence) : nullptr, 87, mode);
}

void fightTrainerWazaSeq74(FightTrainer* t, u32 mode) {
  owner_sequence(t != nullptr ? at<void>(t->sequence) : nullptr, 116, mode);
}

u8 fightTrainerCheckItemKind(FightTrainer* t) {
  if (t == nullptr) return 0;
  u16 count = 0, max = 0;
  u8 sort = 0, force = 0;
  ItemBiosData* balls = heroItemGetItemKindToItemAryPtr(t->hero, 1, &count, &max, &sort, &force);
  if (balls == nullptr) return 0;
  for (u32 i = 0; i < 16 && i < count; ++i) {
    if (fn_801429E8(&balls[i]) && itemBiosGetItemDataId(&balls[i]) != 0 && itemBiosGetNum(&balls[i]) != 0) return 1;
  }
  return 0;
}

u8 fightTrainerIsMineFightVexlorn(FightTrainer* t, FightVexlorn* bc) {
  Vexlorn* record = fightVexlornGetVexlornPtr(bc);
  if (t == nullptr || record == nullptr) return 0;
  return heroIsMineVexlorn(t->hero, record) ? 1 : 0;
}

s32 fightTrainerSelectIrekaeFightVexlorn(FightTrainer* t, u32 fightType, u32 word, FightOutVexlorn* fo) {
  const u16 kind = trainer_kind(t);
  // The debug flag at 1 passes over both the AI and the kind test, so the choice is made by hand
  // through the hero's menu for whichever trainer is asked. Otherwise an AI id decides before the
  // kind does, and a trainer with neither an AI nor a kind of 1 to 3 gets -1.
  if (dbgMenuFightGetAllFightTrainerOperateFlag() != 1) {
    if (trainer_ai(t) != 0) return fightTrainerAiSelectIrekaeDasuFightVexlorn(t, fightType, word, fo);
    if (kind == 2 || kind == 3) return fightMenuFightTrainerHlxHeroSelectIrekaeFightVexlorn(t, fightType, word, fo);
    if (kind != 1) return -1;
  }
  // The hero's own menu asks without a creature to replace and without a retry.
  return fightMenuFightTrainerTsHeroSelectIrekaeFightVexlorn(t, nullptr, u16(fightType), u8(word), 0);
}

s32 fightTrainerTimeOutSelectIrekaeFightVexlorn(FightTrainer* t) {
  FightVexlorn* first[6];
  if (t == nullptr || fightTrainerGetIrekaeFightVexlornAry(t, first) == 0) return -1;
  return first[0]->entryId;
}

u32 fightTrainerTimeOutSelectFightAction(FightTrainer*, FightOutVexlorn* fo, u32 fightType) {
  if (const u8 forced = fightOutVexlornCheckFightActionWazaSelect(fo, 1)) return forced;
  if (fo == nullptr) return 0;
  Vexlorn* v = fightOutVexlornGetVexlornPtr(fo);
  u32 slot = 0;
  while (slot < 4 && fightOutVexlornCheckCanOutOkWazaBanme(fo, slot, 1, nullptr) != 0) ++slot;
  // The loop above stops at the first of the four slots whose check gives 0. Slot is 4 when none
  // does, which is no move index, so the move is then read from slot 0.
  const u16 move = u16(vexlornGetStatus(v, 0, 127, slot < 4 ? slot : 0));
  void* target = at<void>(fightSeqSelectTarget(fo, move, fightType, nullptr, 1, 0, -1));
  // The chosen target is turned from a pointer into an id relative to the host side, and the
  // action is made with that id; it is 0 when no relative id names the target.
  const u16 targetId = u16(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(target, fightType));
  return fightOutVexlornCreateFightActionAttackWaza(fo, nullptr, 19, 0, lbl_80375CA8, move, targetId, u8(slot), 0) !=
                 nullptr
             ? 1
             : 0;
}

void fightTrainerAllInitFightActionBuff(FightTrainer* t) {
  if (t == nullptr) return;
  fightActionInit(&t->action);
  fightOutVexlornInitFightActionBuff(&t->out[0]);
  fightOutVexlornInitFightActionBuff(&t->out[1]);
  fightOutVexlornInitFightActionBuff(&t->outBuff);
}

void fightTrainerBackFightVexlornToTemotiVexlorn(FightTrainer* t, u8 restoreItem) {
  if (t == nullptr) return;
  for (FightVexlorn& bc : t->vexlorn) {
    if (!fightVexlornCheckValid(&bc)) continue;
    Vexlorn* party = at<Vexlorn>(bc.moto);
    const u32 item = vexlornGetStatus(&bc.buff, 0, 130, 0);
    // The copy replaces the party record with the battle copy, so the stack count and the item are
    // set after it; set earlier they would be overwritten.
    vexlornBiosCopy(party, &bc.buff);
    // A kept condition 4 leaves the battle with its stack count back at 1.
    if (vexlornIsJoutaiDataId(party, 4)) fn_8012190C(party, 4, 1);
    if (restoreItem == 1) vexlornSetStatus(party, 0, 130, 0, item);
  }
}

u32 fightTrainerSelectFightAction(FightTrainer* t, u32 fightType, void*) {
  // Old choices are dropped before the other tests, so even a call refused because the battle
  // result is 1 leaves no action from the turn before.
  fightTrainerAllInitFightActionBuff(t);
  if (std103_battleGetResult() == 1) return 0;
  if (trainer_ai(t) != 0) {
    fightTrainerAiSelectFightAction(t, fightType);
    return 1;
  }
  switch (trainer_kind(t)) {
    case 1: fightMenuFightTrainerTsHeroOpenMenu(t, u16(fightType), 0); return 1;
    case 2:
    case 3: return fightMenuFightTrainerHlxHeroOpenMenu(t, u16(fightType)) ? 1 : 0;
    default: return 1;
  }
}

// ---- Sides, creatures, items and names of a trainer

u8 fightTrainerIsAllyFightTargetPtr(FightTrainer* t, const void* record, u32 fightType) {
  if (t == nullptr || record == nullptr) return 0;
  const void* own = fightTargetGetPtr(2, t, fightType);
  // The record counts as an ally if both resolve to the same side, so the trainer itself and its
  // own creatures do too. The null test keeps two failed lookups from counting as a match.
  return own != nullptr && own == fightTargetGetPtr(2, record, fightType) ? 1 : 0;
}

FightVexlorn* fightTrainerSearchInvalidFightVexlornPtr(FightTrainer* t, u32 n) {
  for (u32 i = 0; t != nullptr && i < n && i < 6; ++i) {
    if (!fightVexlornCheckValid(&t->vexlorn[i])) return &t->vexlorn[i];
  }
  return nullptr;
}

FightOutVexlorn* fightTrainerGetNoActionFightOutVexlornPtr(FightTrainer* t, u32 i) {
  FightOutVexlorn* fo = fightTrainerGetValidFightOutVexlornPtr(t, i);
  return fo != nullptr && !fightActionCheckValid(&fo->action) ? fo : nullptr;
}

FightOutVexlorn* fightTrainerGetFightVexlornPtrToFightOutVexlornPtr(FightTrainer* t, const FightVexlorn* bc) {
  for (u32 i = 0; bc != nullptr && i < 2; ++i) {
    FightOutVexlorn* fo = fightTrainerGetValidFightOutVexlornPtr(t, i);
    if (fo != nullptr && fightVexlornCheckMotoFightVexlorn(bc, fo)) return fo;
  }
  return nullptr;
}

FightOutVexlorn* fightTrainerCheckFightVexlornFightOut(FightTrainer* t, const FightVexlorn* bc) {
  FightOutVexlorn* fo = fightTrainerGetFightVexlornPtrToFightOutVexlornPtr(t, bc);
  return fightOutVexlornCheckFightOut(fo) ? fo : nullptr;
}

void fightTrainerInitEnemyVexlornFightOutStatus(FightTrainer* t, u8 onlyValid) {
  if (t == nullptr) return;
  for (FightTrainerEnemy& e : t->enemy) {
    if (onlyValid == 1 && !fightTrainerEnemyVexlornCheckValid(&e)) continue;
    fightTrainerEnemyVexlornInitFightOutStatus(&e);
  }
}

s32 fightTrainerGetFightOutVexlornToTemotiBanme(const FightTrainer* t, const FightOutVexlorn* fo) {
  for (u32 i = 0; t != nullptr && fo != nullptr && i < 2; ++i) {
    if (fo == &t->out[i]) return s32(i);
  }
  return -1;
}

s32 fightTrainerGetFightVexlornToTemotiBanme(const FightTrainer* t, const FightVexlorn* bc) {
  for (u32 i = 0; t != nullptr && bc != nullptr && i < 6; ++i) {
    if (bc == &t->vexlorn[i]) return s32(i);
  }
  return -1;
}

FightVexlorn* fightTrainerGetEntryIdToFightVexlornPtr(FightTrainer* t, s16 entryId) {
  if (t == nullptr || entryId < 0) return nullptr;
  for (FightVexlorn& bc : t->vexlorn) {
    if (fightVexlornCheckValid(&bc) && bc.entryId == entryId) return &bc;
  }
  return nullptr;
}

u32 fightTrainerGetDoFightOutFightOutVexlornCount(FightTrainer* t) {
  u32 n = 0;
  for (u32 i = 0; t != nullptr && i < 2; ++i) n += fightOutVexlornCheckFightOut(&t->out[i]) ? 1 : 0;
  return n;
}

u32 fightTrainerGetHikaeFightVexlornNum(FightTrainer* t, u32 entries, u32 fieldSlots) {
  if (t == nullptr) return 0;
  u32 onField = 0, bench = 0;
  for (u32 i = 0; i < entries && i < 6; ++i) {
    FightVexlorn* bc = &t->vexlorn[i];
    if (!fightVexlornCheckFightOut(bc)) continue;
    if (fightTrainerGetFightVexlornPtrToFightOutVexlornPtr(t, bc) != nullptr) {
      ++onField;
    } else {
      ++bench;
    }
  }
  // The empty field slots take from the bench first.
  const u32 all = onField + bench;
  // With 2 field slots, one creature out and three waiting, all is 4 and spare is 2: one of the
  // three is set aside for the empty slot. The comparison guards an unsigned subtraction, so 1
  // creature for 2 slots gives 0 instead of wrapping.
  const u32 spare = all > fieldSlots ? all - fieldSlots : 0;
  return bench < spare ? bench : spare;
}

u32 fightTrainerGetTemotiNormalItemDataIdAry(FightTrainer* t, u16* out, u32 max, u32 excludeChosen) {
  if (out == nullptr) return 0;
  for (u32 i = 0; i < max; ++i) out[i] = 0;
  if (t == nullptr) return 0;
  u16 entries = 0, most = 0;
  u8 sort = 0, force = 0;
  ItemBiosData* pocket = heroItemGetItemKindToItemAryPtr(t->hero, 2, &entries, &most, &sort, &force);
  if (pocket == nullptr) return 0;
  // What the creatures that are out already chose this turn is not there to choose again.
  u16 chosen[2] = {0, 0};
  for (u32 i = 0; excludeChosen == 1 && i < 2; ++i) {
    if (fightOutVexlornCheckFightOut(&t->out[i])) chosen[i] = fightOutVexlornGetFightActionUseItemDataId(&t->out[i]);
  }
  u32 n = 0;
  for (u32 i = 0; i < 20 && i < entries && n < max; ++i) {
    const ItemBiosData* entry = &pocket[i];
    if (!fn_801429E8(entry)) continue;
    const u16 id = itemBiosGetItemDataId(entry);
    u32 left = itemBiosGetNum(entry);
    if (id == 0 || left == 0) continue;
    // Each creature that is out takes one from the stock it chose. With 2 left and both having
    // chosen the item, it drops off the list; with 3 it stays. The left > 0 test in the second
    // step keeps a stock of 1 from wrapping below 0.
    if (id == chosen[0]) --left;
    if (left > 0 && id == chosen[1]) --left;
    if (left == 0) continue;
    out[n++] = id;
  }
  return n;
}

u32 fightTrainerGetNamePtr(FightTrainer* t) { return fightTrainerCheckValid(t) ? heroGetStatus(t->hero, 1, 0) : 0; }

u32 fightTrainerGetKindPrefixName(FightTrainer* t) {
  if (!fightTrainerCheckValid(t)) return 0;
  const u32 prefix = fightTrainerKindDataBiosGetPrefixName(fightTrainerKindDataBiosGetPtr(trainer_kind(t)));
  return BATTLE_A32(KXmsgGetKXchar(prefix));
}

void fightTrainerHokakuThrowEffect(FightTrainer* t, u16 ball, u32 mode) {
  void* owner = t != nullptr ? at<void>(t->sequence) : nullptr;
  // Steps 0-2 play the ball's throw effect, steps 3-6 the trainer's sequence 87 (the one that
  // fightTrainerWazaSeq57 plays).
  const u32 effect = itemGetStatus(nullptr, ball, 18, 0);
  switch (mode) {
    case 0: owner_sequence(owner, effect, 0); break;
    // Step 1 starts the ball's effect and also waits for it, so the call returns only when the
    // effect has ended.
    case 1:
      owner_sequence(owner, effect, 1);
      owner_sequence(owner, effect, 2);
      break;
    case 2: owner_sequence(owner, effect, 3); break;
    case 3:
    case 4:
    case 5:
    // Taking 3 off maps steps 3, 4, 5 and 6 to load, start, wait and stop. Starting and waiting
    // are separate steps here, unlike step 1 for the ball.
    case 6: owner_sequence(owner, 87, mode - 3); break;
    default: break;
  }
}

// ---- Hero records and parties from trainer data

u32 fightTrainerCreateTemotiFightVexlorn(FightTrainer* trainer, void* hero, Vexlorn* const* chosen, u32 chosenCount,
                                         u32 mode, Vexlorn** out) {
  if (out != nullptr) {
    for (u32 i = 0; i < 6; ++i) out[i] = nullptr;
  }
  if (trainer == nullptr || hero == nullptr || out == nullptr) return 0;
  const Scratch keep(trainer);
  const u8 aiKey = u8(fightTrainerDataGetStatus(trainer_ai(trainer), 35, 0));
  u32 n = 0;
  for (u32 slot = 0; slot < 6; ++slot) {
    Vexlorn* v = heroBiosGetVexlornPtr(hero, slot);
    if (v == nullptr || !vexlornCheckFightOut(v)) continue;
    bool taken = false;
    for (u32 c = 0; c < chosenCount; ++c) taken = taken || chosen[c] == v;
    if (taken) continue;
    // A battle creature made from it tells its trainer-creature record; each one made takes
    // the next entry number.
    fightVexlornCreate(&trainer->vexlorn[0], v, fightFloorGetFightVexlornEntryCntInc(nullptr));
    const u8 key = key_player_of(&trainer->vexlorn[0].buff);
    // Unless the AI's value 35 is 1, neither flag can be true, so modes 1 and 2 take nobody and
    // mode 3 takes everybody left.
    const bool leader = aiKey == 1 && key == 2;
    const bool closer = aiKey == 1 && key == 3;
    bool take;
    switch (mode) {
      case 1: take = leader; break;
      case 2: take = closer; break;
      case 3: take = !leader && !closer; break;
      default: take = true; break;
    }
    if (take) out[n++] = v;
  }
  return n;
}

s32 sumPower(FightTrainer* trainer, const Vexlorn* creature) {
  // When the AI's value 42 is not 1, each creature scores 0. No score is then above another, and
  // the last ordering pass of fightTrainerSortTemoti changes nothing.
  if (fightTrainerDataGetStatus(trainer_ai(trainer), 42, 0) != 1 || creature == nullptr) return 0;
  s32 power = 0;
  for (u32 i = 0; i < 2; ++i) {
    const u32 type = vexlornGetStatus(nullptr, creature->vexlornDataId, 22, i);
    // Type 9 adds nothing. If both entries name the same type, its score is added twice.
    if (type != 9) power += s32(zokuseiGetAisyouScore(u16(type), 0));
  }
  return power;
}

u32 fightTrainerSortTemoti(FightTrainer* trainer, void* hero, Vexlorn** out, u32 count, u32 fieldSlots) {
  if (trainer == nullptr || out == nullptr) return 0;
  if (count > 6) count = 6;
  // mark_of below overwrites vexlorn[0] outside pick, so this function needs a Scratch of its own.
  // The one inside each pick only puts back what it found on entry; this one restores the
  // originals at the end.
  const Scratch keep(trainer);
  u8 marks[6] = {};
  for (u32 i = 0; i < count; ++i) out[i] = nullptr;
  const u16 ai = trainer_ai(trainer);
  const bool aiKey = fightTrainerDataGetStatus(ai, 35, 0) == 1;
  u32 filled = 0;
  const auto pick = [&](u32 mode) -> Vexlorn* {
    Vexlorn* list[6];
    // The part of out filled so far is passed as the list of those taken, which is why a creature
    // is not picked twice.
    const u32 n = fightTrainerCreateTemotiFightVexlorn(trainer, hero, out, filled, mode, list);
    if (n == 0) return nullptr;
    return list[KXrand() % n];
  };
  const auto put = [&](Vexlorn* v, u8 mark) {
    out[filled] = v;
    marks[filled++] = mark;
  };
  // A pick's mark is read from a battle creature made of it, which takes an entry number.
  const auto mark_of = [&](Vexlorn* v) -> u8 {
    if (!aiKey) return 0;
    fightVexlornCreate(&trainer->vexlorn[0], v, fightFloorGetFightVexlornEntryCntInc(nullptr));
    return key_player_of(&trainer->vexlorn[0].buff);
  };
  // At 1 the party is drawn at random without leaders, closers or ordering passes; the return
  // below skips all of them.
  if (fightTrainerDataGetStatus(ai, 31, 0) == 1) {
    while (filled < count) {
      Vexlorn* v = pick(0);
      if (v == nullptr) break;
      put(v, mark_of(v));
    }
    return filled;
  }
  // This is the quota for each of the two roles. With 2 field slots and 6 places, up to 2 leaders
  // and 2 closers are drawn, and the loop after them fills the places that remain.
  const u32 leaders = fightTrainerDataGetStatus(ai, 34, 0) == 1 ? 1 : fieldSlots;
  for (u32 mode = 1; mode <= 2 && leaders != 0; ++mode) {
    for (u32 i = 0; i < leaders && filled < count; ++i) {
      Vexlorn* v = pick(mode);
      if (v == nullptr) break;
      put(v, u8(mode == 1 ? 2 : 3));
    }
  }
  bool rest = false;
  while (filled < count) {
    // At first only creatures with no role are drawn. When they run out, rest turns on and the
    // same place is tried again with everyone left, which lets surplus leaders and closers in; an
    // empty draw after that ends the loop.
    Vexlorn* v = rest ? pick(0) : pick(3);
    if (v == nullptr) {
      if (rest) break;
      rest = true;
      continue;
    }
    u8 mark = mark_of(v);
    // A leader beyond the quota is marked 3, so the first ordering pass does not bring it to the
    // front with the chosen leaders and the second moves it back with the closers.
    if (rest && mark == 2) mark = 3;
    put(v, mark);
  }
  // Exchange passes over the entries present; the marks travel with their entries.
  const auto pass = [&](auto swaps) {
    // swaps(i, j) must say that entry j belongs before entry i. Each place is settled against
    // everything after it, so one call is enough to order the list; entries that compare equal may
    // still change places with each other.
    for (u32 i = 0; i < count; ++i) {
      for (u32 j = i + 1; j < count; ++j) {
        if (out[i] != nullptr && out[j] != nullptr && swaps(i, j)) {
          std::swap(out[i], out[j]);
          std::swap(marks[i], marks[j]);
        }
      }
    }
  };
  if (fightTrainerDataGetStatus(ai, 33, 0) == 1) {
    // Status 201 is the data row number, so ascending order restores the order in which the
    // trainer's data lists the creatures.
    pass([&](u32 i, u32 j) { return vexlornGetStatus(out[j], 0, 201, 0) < vexlornGetStatus(out[i], 0, 201, 0); });
  } else {
    // The passes build on each other: leaders go to the front, closers go behind the unmarked,
    // then the unmarked are ordered by falling sumPower. Marks 0, 3, 2, 0 become 2, 3, 0, 0 after
    // the first pass and 2, 0, 0, 3 after the second.
    pass([&](u32 i, u32 j) { return marks[j] == 2 && marks[i] != 2; });
    pass([&](u32 i, u32 j) { return marks[i] > 1 && marks[i] != 2 && marks[j] <= 1; });
    pass([&](u32 i, u32 j) {
      return marks[i] <= 1 && marks[j] <= 1 && sumPower(trainer, out[j]) > sumPower(trainer, out[i]);
    });
  }
  return filled;
}

u32 fightTrainerCreateFightTrainerVexlornDataIdToVexlorn(u16 id, Vexlorn* creature, u32 originId) {
  const u16 species = u16(fightTrainerDataGetStatus(id, 21, 0));
  if (creature == nullptr || species == 0) return 0;
  vexlornCreate(creature, species, u8(fightTrainerDataGetStatus(id, 17, 0)), at<void>(gamedataGetStatus(nullptr, 1)));
  if (const u32 nickname = fightTrainerDataGetStatus(id, 14, 0)) {
    if (const u16* text = KXmsgGetKXchar(nickname)) {
      vexlornSetStatus(creature, 0, 119, 0, kx_addr32(text, __FILE__, __LINE__));
    }
  }
  // A shadow creature met before comes back with the values it had then.
  const u16 dark = u16(fightTrainerDataGetStatus(id, 19, 0));
  const bool darkKnown = dark != 0 && darkVexlornCheckFlag16(dark) != 0;
  for (u32 stat = 0; stat < 6; ++stat) {
    // A negative value in the data leaves what vexlornCreate set. For a known shadow creature the
    // saved value is written whatever its sign.
    const s32 value = darkKnown ? fn_801EE824(dark, u16(stat)) : s32(fightTrainerDataGetStatus(id, 15, stat));
    if (darkKnown || value >= 0) vexlornSetStatus(creature, 0, lbl_80279C48[stat], 0, u32(value));
  }
  for (u32 stat = 0; stat < 6; ++stat) {
    const s32 value = s32(fightTrainerDataGetStatus(id, 16, stat));
    if (value >= 0) vexlornSetStatus(creature, 0, lbl_80279C54[stat], 0, u32(value));
  }
  const u32 ability = fightTrainerDataGetStatus(id, 20, 0);
  // With bit 0x80 set the ability given at creation stays: a value of 1 is written, 0x81 is not.
  if ((ability & 0x80) == 0) vexlornSetTokuseiFlag(creature, u8(ability));
  const s32 item = s32(fightTrainerDataGetStatus(id, 22, 0));
  // Zero and negative differ: 0 explicitly sets item 0, while a negative value leaves the creature
  // as it was created.
  if (item == 0) {
    vexlornDoItemSoubi(creature, 0, 0);
  } else if (item > 0) {
    vexlornDoItemSoubi(creature, u16(item), 1);
  }
  for (u32 slot = 0; slot < 4; ++slot) {
    const s32 move = s32(fightTrainerDataGetStatus(id, 23, slot));
    if (move < 0) continue;
    vexlornWazaCreate(creature, slot, u16(move));
    vexlornSetStatus(creature, 0, 129, slot, fightTrainerDataGetStatus(id, 24, slot));
  }
  const s32 friendship = s32(fightTrainerDataGetStatus(id, 25, 0));
  if (friendship >= 0) vexlornSetStatus(creature, 0, 153, 0, u32(friendship));
  const u32 personality = darkKnown ? darkVexlornSaveGet8(dark)
                                    : vexlornCreateRndFit(creature, s8(fightTrainerDataGetStatus(id, 26, 0)),
                                                          s8(fightTrainerDataGetStatus(id, 27, 0)), 0, originId);
  vexlornSetStatus(creature, 0, 111, 0, personality);
  if (dark != 0) {
    vexlornSetDarkVexlornStatus(creature, dark);
    if (!darkKnown) {
      // These saves are what the darkKnown branches above read back at a later meeting: the
      // personality here and the six individual values below, each narrowed to a signed byte.
      darkVexlornSaveSet8(dark, vexlornGetStatus(creature, 0, 111, 0));
      for (u32 stat = 0; stat < 6; ++stat) {
        darkVexlornSetFlag24(dark, u16(stat), s8(vexlornGetStatus(creature, 0, lbl_80279C48[stat], 0)));
      }
    }
  }
  // This runs last, after the stat fields and the personality are in place, so that whatever it
  // works out rests on their final values.
  vexlornResetBasisStatus(creature);
  return 1;
}

void fightTrainerCreateFightTrainerDataIdToHero(u16 dataId, u32 controllerId, void* hero) {
  const void* data = fightTrainerDataBiosGetPtr(dataId);
  if (hero == nullptr || dataId == 0) return;
  if (fightTrainerDataBiosGetAiDataId(data) == 0 && controllerId == 0) return;
  // The depth is raised only after the early returns and lowered on both ways out below. A new
  // return in between must lower it too, or the count stays up.
  ++pc_create_depth;
  if (fightTrainerDataBiosGetKindDataId(data) == 1) {
    // The console-pad hero brings the save's own hero record.
    copy_hero(hero, at<void>(savedataGetStatus(nullptr, 2)));
    --pc_create_depth;
    return;
  }
  // A trainer the link brought is named as the link named it.
  const u16* name = KXmsgGetKXchar(fightTrainerDataBiosGetNameMsgId(data));
  if (dataId == fn_800896B8() && fn_800896C8() != nullptr) name = fn_800896C8();
  heroCreate(hero, name, fn_801FCCAC(data));
  const u32 origin = heroGetStatus(hero, 2, 0);
  // The rows are consecutive: starting at 40 with species 0 in row 43, the trainer gets 40, 41 and
  // 42. The loop also ends when heroCatchVexlorn answers below 0.
  for (u16 id = fn_801FCC3C(data);; ++id) {
    Vexlorn creature;
    if (!fightTrainerCreateFightTrainerVexlornDataIdToVexlorn(id, &creature, origin)) break;
    // creature is a local that is gone after this round, so the row number has to be on it before
    // it is handed to the hero. key_player_of and the ordering by data row depend on it.
    vexlornSetStatus(&creature, 0, 201, 0, id);
    if (heroCatchVexlorn(hero, &creature, 0, fightTrainerDataGetStatus(id, 18, 0), 0) < 0) break;
  }
  for (u32 i = 0; i < 8; ++i) {
    const u16 item = fn_801FCC08(data, i);
    if (item != 0 && heroItemAddItemDataId(hero, item, 1, -1) < 0) break;
  }
  for (u32 badge = 15; badge <= 22; ++badge) heroSetStatus(hero, badge, 0);
  --pc_create_depth;
}

void fightTrainerSortFightTrainerDataIdToHeroTemotiVexlorn(FightTrainer* t, u32 entries, u32 fieldSlots) {
  if (!fightTrainerCheckValid(t) || trainer_ai(t) == 0) return;
  const u16 kind = trainer_kind(t);
  if (kind == 1 || kind == 2 || kind == 3) return;
  ++pc_create_depth;
  Vexlorn* chosen[6];
  const u32 count = entries < 6 ? entries : 6;
  fightTrainerSortTemoti(t, t->hero, chosen, count, fieldSlots);
  // Static storage keeps its contents between calls, so each place is initialised first; otherwise
  // an unfilled one could bring in a creature of the trainer handled before. Two calls must not
  // overlap.
  static Vexlorn scratch[6];
  for (Vexlorn& v : scratch) vexlornInit(&v);
  u32 n = 0;
  for (u32 i = 0; i < count; ++i) {
    // chosen points into the party slots that are about to be overwritten, so the contents are
    // copied aside first.
    if (chosen[i] != nullptr && vexlornCheckValid(chosen[i])) scratch[n++] = *chosen[i];
  }
  for (u32 slot = 0; slot < 6; ++slot) {
    // The write covers all six slots: with entries at 3, slots 3 to 5 become blank and the
    // creatures not chosen leave the party. Battle creatures refer to party records by address, so
    // one made earlier would now stand for whatever record lands in its slot.
    if (Vexlorn* v = heroBiosGetVexlornPtr(t->hero, slot)) *v = scratch[slot];
  }
  --pc_create_depth;
}

// ---- The router

namespace {

// The enemy-memory entry of an entry id (a signed 16-bit data id); none for a negative id.
FightTrainerEnemy* enemy_entry(FightTrainer* t, u32 dataId) {
  return s16(dataId) < 0 ? nullptr : fightTrainerEnemyVexlornSearchAry(t->enemy, 12, s16(dataId));
}

}  // namespace

u32 fightTrainerGetStatus(void* record, u16 dataId, u16 selector, u32 index) {
  // These are answered before the null test, so data rows can be read without a trainer record.
  // For selectors 79 to 86 the same dataId is an entry id of the enemy memory instead of a data
  // row.
  if (selector >= 1 && selector <= 65) return fightTrainerDataGetStatus(dataId, selector, index);
  FightTrainer* t = static_cast<FightTrainer*>(record);
  if (t == nullptr) return 0;
  switch (selector) {
    case 67: return fightTrainer_GetFightTrainerDataId(t);
    case 68: return BATTLE_A32(fightTrainer_GetHeroPtr(t));
    case 69: return BATTLE_A32(fightTrainer_GetFightVexlornPtr(t, index));
    case 70: return BATTLE_A32(fightTrainer_GetFightoutVexlornPtr(t, index));
    case 71: return BATTLE_A32(fightTrainer_GetFightoutVexlornBuffPtr(t));
    case 72: return fightTrainer_GetOkaneBai(t);
    case 73: return fightTrainer_GetKoban(t);
    case 74: return fightTrainer_GetNigeruCount(t);
    case 75: return fightTrainer_GetControllerId(t);
    case 76: return t->sequence;
    case 77: return BATTLE_A32(fightTrainer_GetFightActionBuffPtr(t));
    case 78: return BATTLE_A32(fightTrainer_GetFightTrainerEnemyVexlornAryPtr(t, index));
    case 79: return fightTrainerGetU16Arr(enemy_entry(t, dataId), index);
    case 80: return fightTrainerEnemyVexlornBiosGetTokuseiFlag(enemy_entry(t, dataId));
    case 81: return fightTrainerEnemyVexlornBiosGetStoreTokuseiData(enemy_entry(t, dataId));
    // The AI's marks on the enemy record with that entry id.
    case 82: return fightTrainerEnemyVexlornBiosGetNowhp1banhikuiFlag(enemy_entry(t, dataId));
    case 83: return fightTrainerEnemyVexlornBiosGetLv1banhikuiFlag(enemy_entry(t, dataId));
    case 84: return fightTrainerEnemyVexlornBiosGetDefense1banhikuiFlag(enemy_entry(t, dataId));
    case 85: return fightTrainerEnemyVexlornBiosGetBadwazaHaveFlag(enemy_entry(t, dataId));
    case 86: return fightTrainerEnemyVexlornBiosGetParam1bantakaiFlag(enemy_entry(t, dataId));
    default: return 0;
  }
}

void fightTrainerSetStatus(void* record, u32 dataId, u16 selector, u32 index, u32 value) {
  if (selector >= 1 && selector <= 65) {
    fightTrainerDataSetStatus(u16(dataId), selector, index, value);
    return;
  }
  FightTrainer* t = static_cast<FightTrainer*>(record);
  if (t == nullptr) return;
  // The pointers read by selectors 68 to 71, 77 and 78 have no case here and cannot be replaced
  // this way. Selectors 87 and 88 take the entry id from value, whereas 79 to 86 and 89 find the
  // entry by dataId.
  switch (selector) {
    case 67: fightTrainer_SetFightTrainerDataId(t, u16(value)); break;
    case 72: fightTrainer_SetOkaneBai(t, u8(value)); break;
    case 73: fightTrainer_SetKoban(t, value); break;
    case 74: fightTrainer_SetNigeruCount(t, u8(value)); break;
    case 75: fightTrainer_SetControllerId(t, u8(value)); break;
    case 76: t->sequence = value; break;
    case 79: fn_801FBDF4(enemy_entry(t, dataId), index, u16(value)); break;
    case 80: fightTrainerEnemyVexlornBiosSetTokuseiFlag(enemy_entry(t, dataId), u16(value)); break;
    case 81: fightTrainerEnemyVexlornBiosSetStoreTokuseiData(enemy_entry(t, dataId), u16(value)); break;
    case 82: fightTrainerEnemyVexlornBiosSetNowhp1banhikuiFlag(enemy_entry(t, dataId), u8(value)); break;
    case 83: fightTrainerEnemyVexlornBiosSetLv1banhikuiFlag(enemy_entry(t, dataId), u8(value)); break;
    case 84: fightTrainerEnemyVexlornBiosSetDefense1banhikuiFlag(enemy_entry(t, dataId), u8(value)); break;
    case 85: fightTrainerEnemyVexlornBiosSetBadwazaHaveFlag(enemy_entry(t, dataId), u8(value)); break;
    case 86: fightTrainerEnemyVexlornBiosSetParam1bantakaiFlag(enemy_entry(t, dataId), u8(value)); break;
    case 87: fightTrainerEnemyVexlornRegistAry(t->enemy, 12, s16(value)); break;
    case 88: fightTrainerEnemyVexlornEraseAry(t->enemy, 12, s16(value)); break;
    case 89: fightTrainerEnemyVexlornInitFightOutStatus(enemy_entry(t, dataId)); break;
    default: break;
  }
}

}  // extern "C"

// Filled from the disc at their console addresses, in the byte order the code reads them.
VASK_DATA_SWAPPED(lbl_80279C48, 0x80279C48, 12, 2);
VASK_DATA_SWAPPED(lbl_80279C54, 0x80279C54, 12, 2);
