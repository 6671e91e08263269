// The creature exchange with a player on the maker's handheld over the link cable: the
// state functions that the trade run loop (link/link.h, tbxTradeRun) calls once per pass by
// its state, and the state they share with it. The player offers a party creature on the
// grid, the handheld player picks one, both are checked, both players confirm, the records
// are swapped and animated, trade evolutions run, and the creature that left is sent while
// the card saves; when the transfer or the save fails the save body goes back to the copy
// taken at the confirmation, so a failed trade leaves the save as it was.
#pragma once

#include "field/field_events.h"
#include "menu/menu_model.h"
#include "pelorin/types.h"
#include "records/savedata.h"
#include "records/vexlorn.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  TRADE_GRID_ENTRIES = 12,
  TRADE_FACES = 13,  // both parties and the end of the list
  TRADE_BACKUP_SIZE = SAVEDATA_SIZE,
};

// The grid table (game data): the party slot behind each grid item of menu 217, the
// player's six items first, then the handheld player's six.
typedef struct TradeGridEntry {
  u8 slot;
  u8 pad;
  u16 itemId;
  u8 extra[14];
} TradeGridEntry;
extern TradeGridEntry tradeGridEntries[TRADE_GRID_ENTRIES];

typedef struct TradeWork {
  s32 nextState;  // the run loop dispatches on it
  s32 chosenSlot;  // picked in the last grid, -1 none
  s32 offeredSlot;  // the player's slot that goes to the handheld, -1 none
  s32 receivedSlot;  // the handheld player's slot that comes to the player, -1 none
  u16 evolvedSpecies;  // species before evolving of the creature that left, 0 when it did not
  u8 modelsShown;
  u8 resetCursor;  // the next grid starts on the first slot
  u8 running;  // set by the run loop, cleared when a failed trade is undone
  u8 evolving;  // while an evolution scene runs
  u8 modelsMade;  // menu models set up (0-2)
  u8 pad;
  u32 roomModel;  // console address of the trade machine's model, 0 none
  u32 roomObject;  // its room object id
  // The creatures whose faces load (console addresses, ended by 0) and the next one to hand
  // out: the face chain walks them with the game's queue callback.
  KXnpcEventQueue faces;
  MenuModel models[2];
} TradeWork;
extern TradeWork tradeWork;

// The handheld player's hero record, which the link fills before the grid opens.
extern u8 tradePartnerHero[HERO_SAVE_SIZE];

// The states: 2 the offer, 6 its check, 7 the handheld's pick, 8 its inspection, 11 its
// check, 12 the confirmation (the backup buffer holds one save body), 14 the exchange, 17
// trade evolutions, 18 the transfer and save with its report.
void fn_8002FC58(void);
void tbxTradeCheckExportItems(void);
void fn_8002F284(void);
void fn_8002EE74(void);
void tbxTradeCheckImportItems(void);
void fn_8002E460(void* backup);
void stateFunctionExChangeMain(void);
void stateFunctionEvolution(void);
void stateFunctionSaveReport(void* backup);

#ifdef __cplusplus
}  // extern "C"
#endif
