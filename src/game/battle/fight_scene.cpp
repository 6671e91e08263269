// The battle scene's push and pop, and the status windows opened and closed together.
#include "battle/fight_scene.h"

#include "battle/fight_floor.h"
#include "battle/fight_grid.h"
#include "battle/fight_main.h"
#include "battle/fight_menu.h"
#include "battle/fight_timer.h"
#include "battle/fight_vexlorn.h"
#include "battle_internal.h"
#include "kx/kx_model.h"
#include "kx/kx_thread.h"
#include "menu/menu.h"
#include "moves/move_scripts.h"

using namespace battle;

namespace {

// The saved grid keeps cell indices, not addresses: the heap block that holds the saved
// scene may move before the pop. Cell k is row k / 3, 0 the trainer, 1 and 2 the places;
// -1 is none.
struct ReplayHeader {
  u16 firstCount;
  u16 secondCount;
  BattleGridGroupTable grid;
};
// fightKXfloorGetPushDataSize adds up the literals 72, 120 and 124. These asserts tie them to the
// structs, so a changed struct needs its literal changed too.
static_assert(sizeof(ReplayHeader) == 72, "header");

// What is needed to rebuild one trainer's owner. The target is the address of the battle record
// itself, so unlike the saved block that record must stay where it is between push and pop.
struct ReplayFirst {
  u32 target;
  u16 modelId;
  u8 attr;
  u8 pad7;
  s32 cell;
  u8 state[108];
};
static_assert(sizeof(ReplayFirst) == 120, "trainer entry");

// Carries two values more than a trainer entry, variant and arg, because wazaSequenceVexlornCreate
// needs them along with the model number.
struct ReplaySecond {
  u32 target;
  u16 modelId;
  u8 attr;
  u8 variant;
  u32 arg;
  s32 cell;
  u8 state[108];
};
static_assert(sizeof(ReplaySecond) == 124, "creature entry");

// The reverse of find_cell. Cell 7 is row 7 / 3 = 2 with remainder 1, so it gives vexlorn[0] of
// row 2; cell 6 gives that row's slot. An index outside 0 to 11, including -1, gives null and the
// caller writes nothing.
u32* cell_at(BattleGridGroupTable& grid, s32 cell) {
  if (cell < 0 || cell >= 12) return nullptr;
  BattleGridGroupEntry& e = grid.entries[cell / 3];
  return cell % 3 == 0 ? &e.slot : &e.vexlorn[cell % 3 - 1];
}

s32 find_cell(const BattleGridGroupTable& grid, u32 owner, bool trainer) {
  for (s32 row = 0; row < 4; ++row) {
    const BattleGridGroupEntry& e = grid.entries[row];
    if (trainer) {
      if (e.slot == owner) return row * 3;
    } else {
      if (e.vexlorn[0] == owner) return row * 3 + 1;
      if (e.vexlorn[1] == owner) return row * 3 + 2;
    }
  }
  return -1;
}

// The state handed through the floor loops. The counting pass uses only the two counts; the push
// pass also needs the header and a cursor to the next free entry.
struct Walk {
  u32 trainers = 0;
  u32 creatures = 0;
  ReplayHeader* header = nullptr;
  u8* cursor = nullptr;
};

// Counts an owner under the same condition by which push_trainer saves one, and count_creature
// matches push_creature likewise. If the two differed, the buffer would be sized for another
// number of entries than gets written.
u32 count_trainer(FightTrainer* t, u32, void* work) {
  if (t->sequence != 0 && wazaSequenceOwnerGetId(at<void>(t->sequence)) != 0) ++static_cast<Walk*>(work)->trainers;
  return 1;
}

u32 count_creature(FightOutVexlorn* fo, u32, void* work) {
  if (fo->sequence != 0 && wazaSequenceOwnerGetId(at<void>(fo->sequence)) != 0) ++static_cast<Walk*>(work)->creatures;
  return 1;
}

u32 push_trainer(FightTrainer* t, u32, void* work) {
  Walk* w = static_cast<Walk*>(work);
  void* owner = at<void>(t->sequence);
  if (owner == nullptr || wazaSequenceOwnerGetId(owner) == 0) return 1;
  ReplayFirst* e = reinterpret_cast<ReplayFirst*>(w->cursor);
  *e = ReplayFirst{};
  e->target = BATTLE_A32(t);
  e->modelId = u16(wazaSequenceOwnerGetId(owner));
  e->attr = wazaSequenceOwnerGetFlags(owner);
  // Looked up in the copied grid by the owner's old address, before the owner is freed. The flags
  // and the model state are also read first, because they come from the owner.
  e->cell = find_cell(w->header->grid, t->sequence, true);
  KXmodelPushState(wazaSequenceOwnerGetModel(owner), e->state);
  // The trainer's sequence field keeps the old address after this. It must not be followed until
  // fightKXfloorPopData has written the new one.
  wazaSequenceOwnerFree(owner);
  w->cursor += sizeof *e;
  ++w->trainers;
  return 1;
}

u32 push_creature(FightOutVexlorn* fo, u32, void* work) {
  Walk* w = static_cast<Walk*>(work);
  void* owner = at<void>(fo->sequence);
  if (owner == nullptr || wazaSequenceOwnerGetId(owner) == 0) return 1;
  ReplaySecond* e = reinterpret_cast<ReplaySecond*>(w->cursor);
  *e = ReplaySecond{};
  e->target = BATTLE_A32(fo);
  e->modelId = u16(wazaSequenceOwnerGetId(owner));
  e->attr = wazaSequenceOwnerGetFlags(owner);
  e->variant = wazaSequenceOwnerGetFlag77(owner);
  e->arg = wazaSequenceOwnerGet78(owner);
  e->cell = find_cell(w->header->grid, fo->sequence, false);
  KXmodelPushState(wazaSequenceOwnerGetModel(owner), e->state);
  wazaSequenceOwnerFree(owner);
  w->cursor += sizeof *e;
  ++w->creatures;
  return 1;
}

u32 open_trainer(FightTrainer* t, u32 type, void*) {
  const u32 id = fightMenuGetFightTrainerPtrToStatusMenuId(t, type);
  // The menu is given the address of this array, so it can't live on the stack. It is filled again
  // for each trainer.
  static u16 balls[3];
  if (id == 0) return 1;
  fightTrainerToMenuBallStatus(t, balls);
  menuOpenCustom(id, 0, nullptr, 0, 0, 1, BATTLE_A32(balls));
  return 1;
}

u32 open_creature(FightOutVexlorn* fo, u32 type, void*) {
  fn_80265598(fo, type, 1);
  return 1;
}

}  // namespace

extern "C" {

// Two trainers and two creatures with owners need 72 + 240 + 248 = 560 bytes. The result holds
// only as long as no owner is created or freed before the push.
u32 fightKXfloorGetPushDataSize(void) {
  Walk w;
  fightFloorLoopValidFightTrainer(nullptr, count_trainer, &w, 0);
  fightFloorLoopValidFightOutVexlorn(nullptr, count_creature, &w, 0);
  return 72 + 120 * w.trainers + 124 * w.creatures;
}

void fightKXfloorPushData(void* buffer) {
  if (buffer == nullptr) return;
  ReplayHeader* header = static_cast<ReplayHeader*>(buffer);
  // Copied before anything is torn down: the push callbacks search this copy, and battleGridReset
  // is called on the live grid further down.
  header->grid = gBattleGrid;
  Walk w;
  w.header = header;
  w.cursor = static_cast<u8*>(buffer) + sizeof(ReplayHeader);
  // Trainers first, then creatures, with no gap between them. The pop walks the entries in the
  // same order and finds the first creature only by stepping over firstCount trainer entries.
  fightFloorLoopValidFightTrainer(nullptr, push_trainer, &w, 0);
  fightFloorLoopValidFightOutVexlorn(nullptr, push_creature, &w, 0);
  header->firstCount = u16(w.trainers);
  header->secondCount = u16(w.creatures);
  battleCameraSelect(1);
  battleGridReset();
  // Comes last, after the callbacks have read and freed the owners they saved.
  wazaSequenceSysRelease();
}

void fightKXfloorPopData(void* buffer) {
  if (buffer == nullptr) return;
  ReplayHeader* header = static_cast<ReplayHeader*>(buffer);
  // The sequence system was released by the push, so it has to be set up again before any owner is
  // created.
  wazaSequenceSysInit(10);
  u8* cursor = static_cast<u8*>(buffer) + sizeof(ReplayHeader);
  for (u32 i = 0; i < header->firstCount; ++i, cursor += sizeof(ReplayFirst)) {
    ReplayFirst* e = reinterpret_cast<ReplayFirst*>(cursor);
    void* owner = wazaSequenceTrainerCreate(e->modelId);
    const u32 address = owner ? BATTLE_A32(owner) : 0;
    at<FightTrainer>(e->target)->sequence = address;
    // The new address goes into the saved grid, which still holds the old ones. An owner that
    // stood on no cell is skipped.
    if (u32* cell = cell_at(header->grid, e->cell)) *cell = address;
    KXmodelPopState(wazaSequenceOwnerGetModel(owner), e->state);
    wazaSequenceOwnerSetFlags(owner, e->attr);
  }
  for (u32 i = 0; i < header->secondCount; ++i, cursor += sizeof(ReplaySecond)) {
    ReplaySecond* e = reinterpret_cast<ReplaySecond*>(cursor);
    void* owner = wazaSequenceVexlornCreate(e->modelId, e->arg, e->variant);
    const u32 address = owner ? BATTLE_A32(owner) : 0;
    at<FightOutVexlorn>(e->target)->sequence = address;
    if (u32* cell = cell_at(header->grid, e->cell)) *cell = address;
    void* model = wazaSequenceOwnerGetModel(owner);
    KXmodelPopState(model, e->state);
    wazaSequenceOwnerSetFlags(owner, e->attr);
    // The owner's visibility follows the model's, so it can be read only after KXmodelPopState has
    // restored the model.
    wazaSequenceOwnerSetVisibility(owner, KXmodelGetVisibility(model));
  }
  // Only now do the saved cells hold the new owners. Copied before the loops, the live grid would
  // be left with addresses of freed ones.
  gBattleGrid = header->grid;
  battleCameraSelect(1);
  battleGridUpdate();
  fightFloorSetShadow();
}

void fightMenuOpenInfoMenu(u8 timerMode) {
  fightFloorLoopValidFightTrainer(nullptr, open_trainer, nullptr, 0);
  fightFloorLoopValidFightOutVexlorn(nullptr, open_creature, nullptr, 0);
  // The command countdown needs both bit 0x80 of timerMode and a fight that uses that timer. The
  // total timer ignores timerMode, so a value of 0 can still open it.
  if ((timerMode & 0x80) && fightFloorIsUseFightTimerCommand(nullptr)) menuFightOpenCountDown();
  if (fightFloorIsUseFightTimerAll(nullptr)) menuFightOpenTotalTimer();
}

void fightMenuCloseInfoMenu(u8 wait) {
  // Everything is told to close first without waiting, so that the windows go together. The second
  // pass, with 1, comes only when the caller asked to wait.
  fightMenuAllFightTrainerCloseStatusMenu(0);
  fightMenuAllFightOutVexlornCloseStatusMenu(0);
  // Each answer is kept, so that the loop at the end checks just those timers that were told to
  // close here.
  const bool command = fightFloorIsUseFightTimerCommand(nullptr);
  const bool all = fightFloorIsUseFightTimerAll(nullptr);
  if (command) menuFightCloseCountDown();
  if (all) menuFightCloseTotalTimer();
  if (wait != 1) return;
  fightMenuAllFightTrainerCloseStatusMenu(1);
  fightMenuAllFightOutVexlornCloseStatusMenu(1);
  while ((command && menuFightCloseCheckCountDown()) || (all && menuFightCloseCheckTotalTimer())) _threadSwitch();
}

}  // extern "C"
