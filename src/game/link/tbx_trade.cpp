// The trade room: its step loop over the exchange states (menu/exchange.h), with the link
// step that receives the handheld player's hero, the room's own prompts, summaries, the
// show of the two creatures and the end that goes back where the player came from. Without
// a handheld the link step fails and the room ends without a word.
#include <string.h>

#include "field/camera.h"
#include "field/field_map_objects.h"
#include "field/floor.h"
#include "field/floor_read.h"
#include "kx/kx_log.h"
#include "kx/kx_model.h"
#include "kx/kx_res.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "link/link.h"
#include "link/mirto_transfer.h"
#include "menu/exchange.h"
#include "menu/menu.h"
#include "menu/menu_face.h"
#include "menu/menu_model.h"
#include "menu/menu_sub.h"
#include "menu/status_screen.h"
#include "menu/win_msg.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "effect/fade.h"
#include "msg/kx_msg_engine.h"
#include "records/card_task.h"
#include "records/mail_memo.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "kx/data_decl.h"
#include "game/kx_gamedata.h"

extern "C" {

TbxTradeState tbxTradeState = {-1, 0, 1, 0, 0, 0, {}};

}  // extern "C"

namespace {

constexpr u32 kRoom = 916;
constexpr u32 kRoomModel = 0x0FFE1000;
constexpr u32 kShowGroup = 892;
constexpr u32 kShowCamera = 0x0FFF1800;
constexpr u32 kMachineAnimation = 0x10B11000;

constexpr u32 kGridMenu = 217;
constexpr u32 kShowMenu = 222;
constexpr u32 kChoiceMenu = 227;
constexpr u8 kMessageKind = 2;
constexpr s16 kFirstChoiceItem = 4138, kSecondChoiceItem = 4137;
constexpr s16 kLeavePromptItem = 4274;
constexpr u8 kPartnerPortMask = 2;

constexpr u32 kTakeText = 17380, kViewText = 17381;
constexpr u32 kLeavePrompt = 17371, kStayText = 17364, kLeaveText = 17365;
constexpr u32 kShowFirst = 17366, kShowSecond = 17368;
constexpr u32 kTradeFinished = 17372;
constexpr u32 kTradeDone = 17370;
constexpr u32 kTradeAgain = 17374;
constexpr u32 kLinkLost = 17480;
constexpr u32 kEndUnsaved = 17616, kEndSaved = 17649;
constexpr u16 kTradedFriendship = 70;

Vexlorn* own_creature(s32 slot) {
  return heroBiosGetVexlornPtr(kx_ptr<void>(savedataGetStatus(nullptr, 2)), u32(slot));
}
Vexlorn* partner_creature(s32 slot) { return heroBiosGetVexlornPtr(tradePartnerHero, u32(slot)); }

// The address is 0 when the room model was not found, and then nothing happens.
void show_room_model(u8 on) {
  if (void* model = kx_ptr<void>(tradeWork.roomModel)) KXmodelSetVisibility(model, on);
}

void free_models() {
  while (tradeWork.modelsMade > 0) menuModelTerm(&tradeWork.models[--tradeWork.modelsMade]);
}

void make_models(Vexlorn* first, Vexlorn* second) {
  free_models();
  Vexlorn* creatures[2] = {first, second};
  for (Vexlorn* v : creatures) {
    MenuModel& m = tradeWork.models[tradeWork.modelsMade];
    // Stops at the first failure so that modelsMade counts an unbroken run from index 0.
    // free_models and the item that draws the models both rely on that count.
    if (menuModelInit(&m, 232, 284) == 0) break;
    ++tradeWork.modelsMade;
    menuVexlornModelRequest(&m, v);
  }
}

void say(u32 message) { winMsgOpen(kMessageKind, message, 1, 0); }

// The two-choice menu with its two texts: 0 the first, 1 the second, -1 cancelled.
s32 two_choice(u32 first, u32 second) {
  u32 cursor = 0;
  menuOpenCustom(kChoiceMenu, kGridMenu, &cursor, 0, 0, 0);
  WindowWork* w = windowSearchID(s32(kChoiceMenu));
  // The texts can be set only once the menu is open, because the items belong to its window; they
  // must be in place before the cursor loop runs.
  if (WinSprite* s = windowSearchItemID(w, kFirstChoiceItem)) s->drawArg = first;
  if (WinSprite* s = windowSearchItemID(w, kSecondChoiceItem)) s->drawArg = second;
  windowCheckCursor(s32(kChoiceMenu), 1);
  const s32 result = windowGetValue(s32(kChoiceMenu));
  // The cursor is read before the menu closes, since it is what tells the two choices apart.
  const s32 at = menuGetCursor(kChoiceMenu);
  menuCloseCustom(kChoiceMenu, 0, 1);
  return result == -1 || at < 0 || at > 1 ? -1 : at;
}

void set_show_values() {
  // Fills the value slots for the handheld player's name and the two nicknames, so it has to run
  // before the messages that print them.
  const TradeWork& t = tradeWork;
  msgctrlSetValue(77, kx_addr32(heroBiosGetNamePtr(tradePartnerHero), __FILE__, __LINE__));
  if (Vexlorn* v = own_creature(t.offeredSlot)) msgctrlSetValue(50, vexlornBiosGetNicknamePtr(v));
  if (Vexlorn* v = partner_creature(t.receivedSlot)) msgctrlSetValue(51, vexlornBiosGetNicknamePtr(v));
}

// The status screen of one creature between two fades, the room model and the grid hidden.
// The menu error of the summary (1: the link was lost while it showed).
s32 summary(Vexlorn* creature, bool partnerSide) {
  fadeSet(3, 0.3f);
  fadeCheck(1);
  show_room_model(0);
  fn_801021F8(kGridMenu, 0);
  // Only the partner's summary listens to the second port; the mask goes back to 0x01 before the
  // grid returns.
  if (partnerSide) menuSetEnablePort(kPartnerPortMask);
  if (creature != nullptr) fn_80097CD0(creature, nullptr, 0);
  // Read straight after the screen, before the ports and fades are touched. A null creature skips
  // only the screen, and both fades still run.
  const s32 error = menuGetLastError();
  if (partnerSide) menuSetEnablePort(0x01);
  show_room_model(1);
  fn_801021F8(kGridMenu, 1);
  fadeSet(2, 0.3f);
  fadeCheck(1);
  return error;
}

void reset_choices() {
  // -1 means nothing chosen; the window items look up no creature for a negative slot and hide
  // themselves.
  tradeWork.chosenSlot = tradeWork.offeredSlot = tradeWork.receivedSlot = -1;
  tbxTradeState.summarySlot = -1;
}

// One step of the loop; the exchange states move the step themselves.
void run_step(void* backup) {
  TradeWork& t = tradeWork;
  TbxTradeState& s = tbxTradeState;
  // A step of 0 ends the loop in tbxTradeRun. The usual path is 1 for the link, 2 to 12 for
  // choosing and checking, 13 and 14 for the show, and 16 to 19 for the aftermath and the question
  // of another trade.
  switch (t.nextState) {
    case 1: {
      void* inputs[4] = {tradePartnerHero, nullptr, nullptr, nullptr};
      if (mirtoTbxTransferRun(0, 1, inputs, nullptr) == 0) {
        t.nextState = 2;
      } else {
        // Tells tbxTradeRun to leave without the closing message.
        s.connected = 0;
        t.nextState = 0;
      }
      break;
    }
    case 2: fn_8002FC58(); break;
    case 3: {
      const s32 c = two_choice(kTakeText, kViewText);
      // Step 5 shows the creature by this copy, so the choice has to be saved before moving on.
      s.summarySlot = t.chosenSlot;
      // The first text leads to the export check in 6, the second to the summary in 5, and a
      // cancel back to the grid in 2.
      t.nextState = c == 0 ? 6 : c == 1 ? 5 : 2;
      break;
    }
    case 4: {
      WindowWork* w = windowSearchID(s32(kGridMenu));
      WinSprite* prompt = windowSearchItemID(w, kLeavePromptItem);
      if (prompt != nullptr) {
        prompt->drawArg = kLeavePrompt;
        winSpriteSetDisp(prompt, 1);
      }
      const s32 c = two_choice(kStayText, kLeaveText);
      if (prompt != nullptr) winSpriteSetDisp(prompt, 0);
      // Leaving takes the explicit second choice; a cancel gives -1 and stays, just like the
      // first.
      t.nextState = c == 1 ? 0 : 2;
      break;
    }
    case 5:
      summary(own_creature(s.summarySlot), false);
      t.nextState = 2;
      break;
    case 6: tbxTradeCheckExportItems(); break;
    case 7: fn_8002F284(); break;
    case 8:
      // Copied before the state function runs, so step 10 shows the slot as it was chosen on
      // entry.
      s.summarySlot = t.chosenSlot;
      fn_8002EE74();
      break;
    case 9:
      // Drops the offered creature and puts the cursor back before the player chooses again.
      t.resetCursor = 1;
      t.offeredSlot = -1;
      t.nextState = 2;
      break;
    case 10:
      // Only error 1 ends the trade; any other way out of the summary returns to the partner's
      // grid in step 7.
      if (summary(partner_creature(s.summarySlot), true) == 1) {
        say(kLinkLost);
        menuCloseCustom(kGridMenu, 0, 1);
        t.nextState = 0;
      } else {
        t.nextState = 7;
      }
      break;
    case 11: tbxTradeCheckImportItems(); break;
    case 12: fn_8002E460(backup); break;
    case 13:
      menuOpenCustom(kShowMenu, 0, nullptr, 0, 0, 0);
      // The models and name values are made while the screen is still dark, ahead of the fade and
      // the two messages that use the names.
      make_models(own_creature(t.offeredSlot), partner_creature(t.receivedSlot));
      t.modelsShown = 1;
      set_show_values();
      fadeSet(2, 0.3f);
      say(kShowFirst);
      say(kShowSecond);
      t.nextState = 14;
      break;
    case 14: stateFunctionExChangeMain(); break;
    case 15:
      say(kTradeFinished);
      menuCloseCustom(kShowMenu, 0, 1);
      free_models();
      t.nextState = 0;
      // This ending asks for no further trade, unlike step 19.
      break;
    case 16: {
      Vexlorn* mine = own_creature(t.offeredSlot);
      Vexlorn* theirs = partner_creature(t.receivedSlot);
      // Both creatures start again from the same friendship value, and each is skipped if its slot
      // gives none. Only the player's side is entered in the memo.
      if (mine != nullptr) vexlornBiosSetFriend(mine, kTradedFriendship);
      if (theirs != nullptr) vexlornBiosSetFriend(theirs, kTradedFriendship);
      if (mine != nullptr) memoDataSet(nullptr, mine);
      set_show_values();
      say(kTradeDone);
      t.nextState = 17;
      break;
    }
    case 17: stateFunctionEvolution(); break;
    case 18:
      stateFunctionSaveReport(backup);
      // The report moves to step 19 when it is through; with any other next step the trade still
      // counts as unsaved and the room closes with that message.
      if (t.nextState == 19) s.unsaved = 0;
      break;
    case 19: {
      winMsgOpen(kMessageKind, kTradeAgain, 0, 0);
      // The yes/no menu answers 0 for yes.
      const bool again = menuSubOpenYesNo(0, -1, -1, 0) == 0;
      winMsgClose(0);
      menuCloseCustom(kShowMenu, 0, 1);
      free_models();
      t.modelsShown = 0;
      if (again) {
        reset_choices();
        t.resetCursor = 1;
        // Goes back to 2 rather than 1, so the next trade uses the handheld player's data already
        // received instead of running the transfer again.
        t.nextState = 2;
      } else {
        t.nextState = 0;
      }
      break;
    }
    default:
      // An unknown step would otherwise repeat until the guard in tbxTradeRun stopped it.
      KXlogWrite("tbxTradeRun: step %d has no action; the trade ends\n", int(t.nextState));
      t.nextState = 0;
      break;
  }
}

}  // namespace

extern "C" {

void std198_menuEnterTradingMenu(void) {
  std098_mapWarpToMenuRoom(kRoom);
  _threadSwitch();
}

void tbxTradeInit(void) {
  TradeWork& t = tradeWork;
  TbxTradeState& s = tbxTradeState;
  floorSetMapVisibility(0);
  // A one-time flag: it clears itself and keeps the steps, choices and room model from before. The
  // map is hidden in either case.
  if (s.skip != 0) {
    s.skip = 0;
    return;
  }
  t.nextState = 1;
  reset_choices();
  t.resetCursor = 1;
  s.refresh = 1;
  s.connected = 1;
  s.ended = 0;
  t.roomObject = std112_modelGetResourceID(kRoomModel);
  // The model is kept as a 32-bit address, which show_room_model turns back into a pointer; the
  // object id is kept for tbxTradeExit.
  t.roomModel = kx_addr32(KXresGetResource(std093_getCurrentGroupID(), t.roomObject), __FILE__, __LINE__);
  cameraPlayAnime(kShowGroup, kShowCamera, 0, 1);
  KXscene_SetMode(4);
  std116_mapObjectStopAnimation(kMachineAnimation);
}

void tbxTradeRun(void) {
  TradeWork& t = tradeWork;
  TbxTradeState& s = tbxTradeState;
  s.unsaved = 1;
  // A finished trade does not run again until tbxTradeInit clears this flag.
  if (s.ended != 0) return;
  t.running = 1;
  // One buffer serves the whole run and is handed to steps 12 and 18. Every way out of the loop
  // passes the free below it.
  void* backup = memcardAllocBuffer();
  // Bounded so a state that never moves the step cannot hold the room for ever; a trade
  // takes a few dozen steps.
  for (u32 guard = 0; t.nextState > 0; ++guard) {
    if (guard == 1000000) {
      KXlogWrite("tbxTradeRun: step %d did not end; the trade ends\n", int(t.nextState));
      t.nextState = 0;
      break;
    }
    run_step(backup);
  }
  memcardFreeBuffer(backup);
  // After a failed link there is no message, only the flag set back for the next run.
  if (s.connected == 0) {
    s.connected = 1;
  } else {
    winMsgOpen(kMessageKind, s.unsaved != 0 ? kEndUnsaved : kEndSaved, 1, 0);
    winMsgClose(1);
  }
  fn_801024E8();
  // Two ways back: a nonzero answer finishes through the battle-end scripts, otherwise the
  // previous floor is loaded.
  if (fn_800FF52C() != 0) {
    floorBattleEndTerminateScripts();
  } else {
    floorLink(floorGetPrevFloorID(), 0);
  }
  s.ended = 1;
}

// Yields until fn_8010B560 answers 0, and only then hands over the room object that tbxTradeInit
// stored.
void tbxTradeExit(void) {
  while (fn_8010B560() != 0) _threadSwitch();
  std113_mapObjectUnk_8018db68(tradeWork.roomObject);
}

}  // extern "C"

// The trade screen's room record names its start, run and end hooks.
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 60, 12, "916", tbxTradeInit);
// The key is the same number as kRoom, where std198_menuEnterTradingMenu warps to; if one changes
// without the others, the room opens without these hooks.
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 64, 12, "916", tbxTradeRun);
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 68, 12, "916", tbxTradeExit);
