// The exchange screen's trade: the swap of the two records with the trade machine's
// animation, trade evolutions on both sides, and the transfer to the handheld while the
// card saves, which puts the save body back to its copy when either fails.
#include <string.h>

#include "field/camera.h"
#include "field/field_map_objects.h"
#include "field/floor_read.h"
#include "kx/kx_math.h"
#include "kx/kx_model.h"
#include "kx/kx_res.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "link/link.h"
#include "menu/exchange.h"
#include "menu/menu.h"
#include "menu/menu_model.h"
#include "menu/menu_sub.h"
#include "menu/win_msg.h"
#include "effect/fade.h"
#include "exchange_internal.h"
#include "records/card_task.h"
#include "records/evolution.h"

using namespace exchange;

namespace {

constexpr u32 kMachineModel = 0x0FFE1000;
constexpr u32 kTradeCamera = 0x10B61800;
constexpr u32 kMachineAnimation = 0x10B11000;
constexpr u32 kShowGroup = 892;
constexpr u32 kShowCamera = 0x0FFF1800;
constexpr u32 kSoundTrade = 1224;

constexpr u32 kSaving = 17623;
constexpr u32 kSaved = 17621;
constexpr u32 kUndone = 17622;

constexpr s32 kTradeSaveTask = 8;
// The task result that counts as a finished save; any other nonzero result leads to the undo.
constexpr s32 kTaskSaved = 4;

// The swap goes through a record of the game's memory, cleared first.
Vexlorn s_swap;

// Both 0 and an answer whose low 16 bits are 0xFFFF mean no evolution, so 0x0001FFFF counts as
// none too.
bool evolves(u32 answer) { return answer != 0 && u16(answer) != 0xFFFF; }

void open_show() {
  make_models(232, 284, player_creature(tradeWork.offeredSlot), partner_creature(tradeWork.receivedSlot));
  cameraPlayAnime(kShowGroup, kShowCamera, 0, 1);
}

void report(u32 message) {
  winMsgOpen(kReportWindow, message, 1, 0);
  menuSubKeyWait();
  winMsgClose(1);
}

}  // namespace

namespace exchange {

void make_models(s32 w, s32 h, Vexlorn* first, Vexlorn* second) {
  // Frees the previous pair first, so the count starts from 0 and a second call cannot run past
  // the models array.
  free_models();
  Vexlorn* creatures[2] = {first, second};
  for (Vexlorn* v : creatures) {
    MenuModel& m = tradeWork.models[tradeWork.modelsMade];
    // A failed setup stops here without raising the count, so free_models ends only models that
    // were really set up.
    if (menuModelInit(&m, w, h) == 0) break;
    ++tradeWork.modelsMade;
    menuVexlornModelRequest(&m, v);
  }
}

void free_models() {
  while (tradeWork.modelsMade > 0) menuModelTerm(&tradeWork.models[--tradeWork.modelsMade]);
}

void show_room_model(u8 on) {
  // An address of 0 means there is no room model, and the call does nothing.
  if (void* model = kx_ptr<void>(tradeWork.roomModel)) KXmodelSetVisibility(model, on);
}

}  // namespace exchange

extern "C" {

void stateFunctionExChangeMain(void) {
  TradeWork& t = tradeWork;
  Vexlorn* mine = player_creature(t.offeredSlot);
  Vexlorn* theirs = partner_creature(t.receivedSlot);
  if (mine != nullptr && theirs != nullptr) {
    vexlornInit(&s_swap);
    // After these three copies offeredSlot holds the received creature and receivedSlot, in the
    // handheld's record, holds the player's. Later states rely on this.
    vexlornBiosCopy(&s_swap, mine);
    vexlornBiosCopy(mine, theirs);
    vexlornBiosCopy(theirs, &s_swap);
  }
  menuCloseCustom(kShowMenu, 0, 1);
  free_models();
  t.modelsShown = 0;
  show_room_model(0);
  fade_and_wait(3, 0.3f);
  fn_801024E8();
  cameraPlayAnime(std093_getCurrentGroupID(), kTradeCamera, 0, 0);
  _threadSwitch();
  sound(kSoundTrade);
  floorSetMapVisibility(1);
  std115_mapObjectPlayAnimation(kMachineAnimation, 0, 0, 0);
  fadeSet(2, 0.3f);
  // The fade in runs alongside the animation; this wait keeps the map visible until the camera has
  // finished.
  cameraWaitSyncAnime(1);
  fadeSet(3, 0.15f);
  floorSetMapVisibility(0);
  open_show();
  show_room_model(1);
  menuOpenCustom(kShowMenu, 0, nullptr, 0, 1, 0);
  t.modelsShown = 1;
  fadeSet(2, 0.15f);
  t.nextState = 16;
}

// Checks both creatures before evolving either, so the show is torn down only when there is
// something to play.
void stateFunctionEvolution(void) {
  TradeWork& t = tradeWork;
  t.evolvedSpecies = 0;
  Vexlorn* creatures[2] = {player_creature(t.offeredSlot), partner_creature(t.receivedSlot)};
  u32 into[2];
  EvolutionResult results[2] = {};
  for (int i = 0; i < 2; ++i) {
    u16 extra = 0;
    into[i] = vexlornEvolutionCheck(creatures[i], EVOLUTION_TRADE, 0, &extra, &results[i]);
  }
  // Read before the evolution changes the record: this is the species from before it, which goes
  // out with the transfer later.
  if (evolves(into[1])) t.evolvedSpecies = vexlornBiosGetVexlornDataId(creatures[1]);
  if (!evolves(into[0]) && !evolves(into[1])) {
    t.nextState = 18;
    return;
  }
  t.modelsShown = 0;
  fade_and_wait(3, 0.3f);
  menuCloseCustom(kShowMenu, 0, 1);
  free_models();
  std113_mapObjectUnk_8018db68(t.roomObject);
  floorSetMapVisibility(0);
  _threadSwitch();
  fadeSet(2, 0.0f);
  for (int i = 0; i < 2; ++i) {
    // Runs the player's new creature first, then the handheld's. Only the player's passes 1 in the
    // sixth argument.
    if (!evolves(into[i])) continue;
    t.evolving = 1;
    vexlornEvolutionAll(creatures[i], u16(into[i]), 0, &results[i], nullptr, i == 0 ? 1 : 0, 0, 1);
    t.evolving = 0;
  }
  fadeSet(3, 0.0f);
  open_show();
  t.roomObject = std112_modelGetResourceID(kMachineModel);
  // The room object is fetched again after the evolutions, and the address must be renewed before
  // show_room_model uses it.
  t.roomModel = kx_addr32(KXresGetResource(std093_getCurrentGroupID(), t.roomObject), __FILE__, __LINE__);
  cameraPlayAnime(kShowGroup, kShowCamera, 0, 1);
  KXscene_SetMode(4);
  show_room_model(1);
  floorSetMapVisibility(0);
  menuOpenCustom(kShowMenu, 0, nullptr, 0, 1, 0);
  fadeSet(2, 0.3f);
  t.modelsShown = 1;
  t.nextState = 18;
}

void stateFunctionSaveReport(void* backup) {
  TradeWork& t = tradeWork;
  winMsgOpen(kReportWindow, kSaving, 1, 1);
  bool sent = false;
  s32 result = 0;
  // Because of the swap, this record is the creature the player gave away, already evolved if it
  // did. A nonzero answer skips the save and goes to the undo.
  if (tbxCommandChangeVexlorn(kPartnerPort, partner_creature(t.receivedSlot), u32(t.receivedSlot), t.evolvedSpecies) ==
      0) {
    memcardStartTask(kTradeSaveTask, kReportWindow, 0);
    while ((result = memcardGetTaskResult()) == 0) {
      // The handheld is asked only while the card task reports retrying, and only until it gives
      // an answer. A negative one means not yet, so the next pass asks again.
      if (!sent && memcardIsRetrying()) {
        const s32 r = tbxCommandChangeVexlornIsPrepared(kPartnerPort);
        if (r >= 0) {
          // Passes TRUE only for an answer of 0. Any other finished answer passes FALSE, and the
          // task's own result then decides the outcome.
          fn_801D046C(r == 0 ? TRUE : FALSE);
          sent = true;
        }
      }
      _threadSwitch();
    }
    tbxCommandSetKeyState(kPartnerPort, 1);
    memcardEndTask();
  }
  // Both halves are needed: an answer from the handheld and a finished save.
  if (sent && result == kTaskSaved) {
    // Waits a random number of thread switches, drawn with 60, before the success message.
    for (u32 n = _fadeEffectGetRandom(60); n > 0; --n) _threadSwitch();
    report(kSaved);
    t.nextState = 19;
    return;
  }
  // Puts the whole save body back, which undoes the swap and any evolution in the player's party
  // together.
  if (backup != nullptr) memcpy(savedataBiosGetNowSavedataPtr(), backup, TRADE_BACKUP_SIZE);
  report(kUndone);
  free_models();
  // Only the failed path frees the models and stops the exchange here; success leaves them for
  // state 19.
  t.running = 0;
  t.nextState = 0;
}

}  // extern "C"
