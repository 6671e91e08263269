// The action kinds, their matching against lists, and the ring every action runs through.
#include "battle/fight_action.h"
#include "kx/data_decl.h"

#include "battle/fight_flow.h"
#include "battle_internal.h"

using namespace battle;

extern "C" {

// The display functions: the display pass only walks the ring, none of them draws anything.
u8 fightActionDispNullFunc(FightAction*) { return 1; }
// The 1 these functions return is what keeps fightActionDispFifoAll going; any other value would
// end its walk at that action.
u8 fightActionDispKaijou(FightAction*) { return 1; }
u8 fightActionDispKaisiPre(FightAction*) { return 1; }
u8 fightActionDispKaisiNyuujouTrainer(FightAction*) { return 1; }
u8 fightActionDispKaisiNyuujouVexlorn(FightAction*) { return 1; }
u8 fightActionDispKaisiPost(FightAction*) { return 1; }
u8 fightActionDispTenkouInit(FightAction*) { return 1; }
u8 fightActionDispAllFightTrainerSelectFightAction(FightAction*) { return 1; }
u8 fightActionDispFightNigeru(FightAction*) { return 1; }
u8 fightActionDispFightOutVexlornIrekae(FightAction*) { return 1; }
u8 fightActionDispFightTrainerCall(FightAction*) { return 1; }
u8 fightActionDispAllFightOutVexlornDoFightAction(FightAction*) { return 1; }
u8 fightActionDispWazaKiaipantiPre(FightAction*) { return 1; }
u8 fightActionDispOneTurnPost(FightAction*) { return 1; }
u8 fightActionDispSyuuryouPre(FightAction*) { return 1; }
u8 fightActionDispSyuuryou(FightAction*) { return 1; }
u8 fightActionDispSyuuryouPost(FightAction*) { return 1; }
u8 fightActionDispHeijou(FightAction*) { return 1; }
u8 fightActionDispFightTrainerUseItem(FightAction*) { return 1; }
u8 fightActionDispFightOutVexlornOutWaza(FightAction*) { return 1; }

// The position of a row is its kind number, so rows cannot be reordered or inserted without
// changing what the disc's lists refer to. For example, kind 19 is the last row, with priority 4.
// The first value is read as signed, which makes 0xFF a priority of -1.
FightActionKindData fight_action_kind_data[20] = {
    {0xFF, {}, fightActionFlowNullFunc, fightActionDispNullFunc},
    {0xFF, {}, fightActionFlowKaijou, fightActionDispKaijou},
    {0xFF, {}, fightActionFlowKaisiPre, fightActionDispKaisiPre},
    {0xFF, {}, fightActionFlowKaisiNyuujouTrainer, fightActionDispKaisiNyuujouTrainer},
    {0xFF, {}, fightActionFlowKaisiNyuujouVexlorn, fightActionDispKaisiNyuujouVexlorn},
    {0xFF, {}, fightActionFlowKaisiPost, fightActionDispKaisiPost},
    {0xFF, {}, fightActionFlowTenkouInit, fightActionDispTenkouInit},
    {0xFF, {}, fightActionFlowAllFightTrainerSelectFightAction, fightActionDispAllFightTrainerSelectFightAction},
    {0, {}, fightActionFlowFightNigeru, fightActionDispFightNigeru},
    {3, {}, fightActionFlowFightOutVexlornIrekae, fightActionDispFightOutVexlornIrekae},
    {2, {}, fightActionFlowFightTrainerCall, fightActionDispFightTrainerCall},
    {0xFF, {}, fightActionFlowAllFightOutVexlornDoFightAction, fightActionDispAllFightOutVexlornDoFightAction},
    {0xFF, {}, fightActionFlowWazaKiaipantiPre, fightActionDispWazaKiaipantiPre},
    {0xFF, {}, fightActionFlowOneTurnPost, fightActionDispOneTurnPost},
    {0xFF, {}, fightActionFlowSyuuryouPre, fightActionDispSyuuryouPre},
    {0xFF, {}, fightActionFlowSyuuryou, fightActionDispSyuuryou},
    {0xFF, {}, fightActionFlowSyuuryouPost, fightActionDispSyuuryouPost},
    {0xFF, {}, fightActionFlowHeijou, fightActionDispHeijou},
    {1, {}, fightActionFlowFightTrainerUseItem, fightActionDispFightTrainerUseItem},
    {4, {}, fightActionFlowFightOutVexlornOutWaza, fightActionDispFightOutVexlornOutWaza},
};
// Stays zero until the disc's value is loaded, and until then fightActionKindDataBiosGetPtr finds
// no row at all.
u32 fight_action_kind_data_number;
u32 lbl_80375CC8, lbl_80375D30, lbl_80375D80;
// The phase lists as the disc holds them, swapped to host order. The end list fills its
// ten rows to the next table on the disc with no ending entry, so each list keeps a
// zeroed row of its own past the disc's rows: the scans over them stop there.
FightActionData kx_gamedata_phases_start[9 + 1];
FightActionData kx_gamedata_phases_turn[8 + 1];
FightActionData kx_gamedata_phases_end[10 + 1];
// A list of a single row, kind 19 with buffer 0, closed by a row of kind 0 like the phase lists.
// The list below does the same for kind 18.
FightActionData lbl_80375CA8[2] = {{19, {}, 0}, {0, {}, 0}};
FightActionData lbl_80375D70[2] = {{18, {}, 0}, {0, {}, 0}};
FightAction lbl_8046D790[32];
// The first word is the ring's write index and the second its read index. Equal indices mean an
// empty ring, so one of the 32 slots has to stay free and at most 31 actions are held.
u32 lbl_8047B5E8, lbl_8047B5EC;
FightAction lbl_8046D730, lbl_8046D760;

void fightActionInit(FightAction* a) {
  if (a == nullptr) return;
  memset(a, 0, sizeof *a);
  // Slot 0 is a real place in the ring, so -1 marks an action that was never queued.
  a->fifoIndex = -1;
}

void fightActionFifoInit(void) {
  lbl_8047B5E8 = lbl_8047B5EC = 0;
  for (FightAction& a : lbl_8046D790) fightActionInit(&a);
}

// Builds an action from the list row that matches both kind and buffer, and returns 1. With
// lbl_80375CA8, kind 19 and buffer 0 match the first row, while kind 19 and buffer 5 reach the end
// and return 4. On failure the action is left cleared, so fightActionCheckValid rejects it.
u32 fightActionCreate(FightAction* a, const FightActionData* parent, void* actor, u16 kind, u32 buff,
                      const FightActionData* list) {
  if (a == nullptr) return 4;
  fightActionInit(a);
  a->kind = kind;
  a->buff = buff;
  a->data = list ? BATTLE_A32(list) : 0;
  a->actorTarget = actor ? BATTLE_A32(actor) : 0;
  // Kind 0 closes a list and can never match a row, so it is refused before the scan.
  if (kind == 0 || list == nullptr) {
    fightActionInit(a);
    return 4;
  }
  for (const FightActionData* e = list; e->kind != 0; ++e) {
    if (e->kind == kind && e->buff == buff) {
      // From here the action points at the matching row rather than the head of the list; later
      // kind lookups read through this address.
      a->data = BATTLE_A32(e);
      a->buffDataId = buff;
      a->motoActionData = parent ? BATTLE_A32(parent) : 0;
      return 1;
    }
  }
  fightActionInit(a);
  return 4;
}

// Queues a copy of the action, then runs its kind's flow function at once. The copy stays for the
// display pass if the function returns 1. Any other result goes back to the caller after the read
// index has moved on. The function itself returns 0 for a null or invalid action and 2 for a full
// ring.
u32 fightActionFlowFifo(FightAction* a) {
  if (a == nullptr) return 0;
  // Full means that the next write index would meet the read index: with write 31 and read 0, (31
  // + 1) & 0x1F is 0. Writing then would make a full ring look empty.
  if (((lbl_8047B5E8 + 1) & 0x1F) == lbl_8047B5EC) return 2;
  const u32 slot = lbl_8047B5E8;
  a->fifoIndex = s32(slot);
  lbl_8046D790[slot] = *a;
  // Moved before the flow function runs, so an action queued from inside that function lands in
  // the next slot instead of overwriting this one.
  lbl_8047B5E8 = (lbl_8047B5E8 + 1) & 0x1F;
  const auto drop_head = [] {
    // Moves the read index on by one entry. The test keeps it from passing the write index when
    // the ring is already empty.
    if (lbl_8047B5EC != lbl_8047B5E8) lbl_8047B5EC = (lbl_8047B5EC + 1) & 0x1F;
  };
  if (a->kind == 0 || a->data == 0) {
    drop_head();
    return 0;
  }
  // The kind comes from the list row the action points at, not from the action's own kind field.
  const FightActionKindData* row = fightActionKindDataBiosGetPtr(at<FightActionData>(a->data)->kind);
  if (row == nullptr || row->flow == nullptr) {
    // A kind with no row or no flow function counts as done, and its action still stays queued for
    // display.
    lbl_8046D790[slot] = *a;
    return 1;
  }
  const u8 result = row->flow(a);
  if (result == 1) {
    // The flow function worked on the caller's action, so the slot is written again to give the
    // display pass any changes it made.
    lbl_8046D790[slot] = *a;
    return 1;
  }
  drop_head();
  return result;
}

// Returns 4 without touching the ring when no list row matches; otherwise the result is that of
// fightActionFlowFifo.
u32 fightActionCreateAndFlowFifo(FightAction* a, const FightActionData* parent, void* actor, u16 kind, u32 buff,
                                 const FightActionData* list) {
  if (fightActionCreate(a, parent, actor, kind, buff, list) != 1) return 4;
  return fightActionFlowFifo(a);
}

void fightActionDispFifoAll(void) {
  while (lbl_8047B5EC != lbl_8047B5E8) {
    FightAction local = lbl_8046D790[lbl_8047B5EC];
    // The entry is taken off before its display function runs, and that function gets a local
    // copy. An early break therefore uses up the current entry but leaves the later ones queued
    // for the next call.
    lbl_8047B5EC = (lbl_8047B5EC + 1) & 0x1F;
    if (local.kind == 0 || local.data == 0) break;
    const FightActionKindData* row = fightActionKindDataBiosGetPtr(at<FightActionData>(local.data)->kind);
    // Entries whose kind has no row or display function are passed over without ending the walk.
    if (row != nullptr && row->display != nullptr && row->display(&local) != 1) break;
  }
}

u8 fightActionCheckValid(const FightAction* a) { return a != nullptr && a->kind != 0 && a->data != 0; }

// Reads the kind through the list row, so it can differ from fightActionBiosGetKind if a setter
// has changed the action's own field.
u16 fightActionGetKindDataId(const FightAction* a) {
  return fightActionCheckValid(a) ? at<FightActionData>(a->data)->kind : 0;
}

// An invalid action, or one whose kind has no row, gets -128, which is below the -1 that 0xFF rows
// give and so ranks under every row of the table.
s8 fightActionGetPri(const FightAction* a) {
  if (!fightActionCheckValid(a)) return -128;
  const FightActionKindData* row = fightActionKindDataBiosGetPtr(at<FightActionData>(a->data)->kind);
  return row ? s8(row->rawPriority) : -128;
}

FightActionKindData* fightActionKindDataBiosGetPtr(u16 kind) {
  // Two limits apply: the loaded count decides how many kinds exist, and 20 keeps the index inside
  // the array even if that count is larger.
  if (kind >= fight_action_kind_data_number || kind >= 20) return nullptr;
  return &fight_action_kind_data[kind];
}
s8 fightActionKindDataBiosGetPri(const FightActionKindData* r) { return r ? s8(r->rawPriority) : -128; }
FightActionCallback fightActionKindDataBiosGetFlowFuncPtr(const FightActionKindData* r) {
  return r ? r->flow : nullptr;
}
FightActionCallback fightActionKindDataBiosGetDispFuncPtr(const FightActionKindData* r) {
  return r ? r->display : nullptr;
}
u16 fightActionDataBiosGetKind(const FightActionData* e) { return e ? e->kind : 0; }
u32 fightActionDataBiosGetBuff(const FightActionData* e) { return e ? e->buff : 0; }

// The plain accessors from here on read or write a single field without checking that the action
// is valid. For a null action the getters give zero or null and the setters do nothing.
u16 fightActionBiosGetKind(const FightAction* a) { return a ? a->kind : 0; }
u32 fightActionBiosGetBuff(const FightAction* a) { return a ? a->buff : 0; }
FightActionData* fightActionBiosGetFightActionDataPtr(const FightAction* a) {
  return a ? at<FightActionData>(a->data) : nullptr;
}
u32 fightActionBiosGetBuffDataPtr(const FightAction* a) { return a ? a->buffData : 0; }
u32 fightActionBiosGetBuffDataId(const FightAction* a) { return a ? a->buffDataId : 0; }
void* fightActionBiosGetActorFightTargetPtr(const FightAction* a) { return a ? at<void>(a->actorTarget) : nullptr; }
void fightActionBiosSetKind(FightAction* a, u16 v) {
  if (a) a->kind = v;
}
void fightActionBiosSetBuff(FightAction* a, u32 v) {
  if (a) a->buff = v;
}
// Pointers are stored as 32-bit addresses, with null kept as 0. Setting this one leaves kind and
// buffer alone, so a caller that swaps the row must keep them in step.
void fightActionBiosSetFightActionDataPtr(FightAction* a, const FightActionData* v) {
  if (a) a->data = v ? BATTLE_A32(v) : 0;
}
void fightActionBiosSetBuffDataPtr(FightAction* a, const void* v) {
  if (a) a->buffData = v ? BATTLE_A32(v) : 0;
}
void fightActionBiosSetBuffDataId(FightAction* a, u32 v) {
  if (a) a->buffDataId = v;
}
void fightActionBiosSetActorFightTargetPtr(FightAction* a, const void* v) {
  if (a) a->actorTarget = v ? BATTLE_A32(v) : 0;
}
void fightActionBiosSetMotoFightActionDataPtr(FightAction* a, const FightActionData* v) {
  if (a) a->motoActionData = v ? BATTLE_A32(v) : 0;
}
void fightActionBiosSetFifoBanme(FightAction* a, s32 v) {
  if (a) a->fifoIndex = v;
}
void fightActionBiosSetDispBuff(FightAction* a, u32 i, u32 v) {
  // There are four display buffers; a higher index is ignored.
  if (a && i < 4) a->displayBuff[i] = v;
}
void fightActionBiosCopy(FightAction* dst, const FightAction* src) {
  // Copies all fields, including the ring index and the stored addresses, so both actions then
  // refer to the same list row and actor.
  if (dst && src) *dst = *src;
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_8046D730, 0x8046D730);
VASK_DATA_ZERO(lbl_8046D760, 0x8046D760);
VASK_DATA_ZERO(lbl_8046D790, 0x8046D790);
VASK_DATA_ZERO(lbl_8047B5E8, 0x8047B5E8);
VASK_DATA_ZERO(lbl_8047B5EC, 0x8047B5EC);

// The battle's phase lists: (kind, buffer) rows from the disc, each published as the
// address of its host-order copy.
VASK_DATA_RECORDS(kx_gamedata_phases_start, 0x80375CC8, 8, 8, 9, "0:2 4:4");
VASK_DATA_HOLDER(lbl_80375CC8, kx_gamedata_phases_start);
// Rows are 8 bytes, with a 2-byte kind at byte 0 and a 4-byte buffer at byte 4. The count of 8
// must stay one below the array's 9 rows, or the closing zero row is overwritten and the scan in
// fightActionCreate runs past the list.
VASK_DATA_RECORDS(kx_gamedata_phases_turn, 0x80375D30, 8, 8, 8, "0:2 4:4");
VASK_DATA_HOLDER(lbl_80375D30, kx_gamedata_phases_turn);
VASK_DATA_RECORDS(kx_gamedata_phases_end, 0x80375D80, 8, 8, 10, "0:2 4:4");
VASK_DATA_HOLDER(lbl_80375D80, kx_gamedata_phases_end);

// The action kinds' row count: the one word their row reader loads. The reader is the
// first call of the ring's flow, the second call of the create-and-flow, which the
// battle's set-up calls tenth (its log line is the port's); the set-up is the fifth
// function the room's entry forms (after the map models' callback and the field's three),
// and the entry the room system's start forms first.
VASK_DATA_SWAPPED(fight_action_kind_data_number, 0, 4, 4);
VASK_DATA_AT_CODE(fight_action_kind_data_number, fightActionKindDataBiosGetPtr, "load", 0);
VASK_DATA_CALLED(fightActionKindDataBiosGetPtr, fightActionFlowFifo, 1);
VASK_DATA_CALLED(fightActionFlowFifo, fightActionCreateAndFlowFifo, 2);
