// The trade room's window items: the chosen creatures' models, the titles naming the
// handheld player, the chosen creatures' details, both parties' slots and the items of some
// trade steps. Each shows or hides its item, so a model not made yet or a creature that may
// not be shown leaves an empty box rather than a stale picture. Which item is which comes
// from the game's two item tables; an item in neither is hidden.
#include "battle_mode/bz_draw.h"
#include "battle_mode/bz_rules.h"
#include "kx/kx_uses.h"
#include "link/link.h"
#include "menu/exchange.h"
#include "menu/menu_face.h"
#include "menu/menu_model.h"
#include "menu/menu_sub.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "msg/kx_msg_engine.h"
#include "msg/kx_msg_print.h"
#include "msg/kx_msg_text.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"
#include "records/item_data.h"
#include "kx/data_decl.h"
#include "menu/menu_data.h"

extern "C" {

TbxTradeChosenItems tbxTradeChosenItems[TBX_TRADE_SIDES] = {};
TbxTradeSlotItems tbxTradeSlotItems[TBX_TRADE_SLOT_ROWS] = {};

}  // extern "C"

namespace {

constexpr u32 kTitleColourMask = 0xA1400000u;

// 0 or 1 for the model items, -1 for any other.
int model_of(s16 id) {
  if (id == 4300 || id == 4301) return 0;
  if (id == 4302 || id == 4303) return 1;
  return -1;
}

// 1 for the first title of a pair (the handheld player's name), 2 for the second, else 0.
int title_of(s16 id) {
  switch (id) {
    case 3946:
    case 4028:
    case 4298: return 1;
    case 3947:
    case 4029:
    case 4299: return 2;
    default: return 0;
  }
}

constexpr u32 kText = 231;  // a game text in value slot 55
constexpr u32 kLevelLine = 17428;  // value 47
constexpr u32 kSpeciesLabel = 11220;
constexpr u32 kMale = 3431, kFemale = 3432;
constexpr u32 kBadCreature = 1388;
constexpr u32 kNotice = 17378;
constexpr u16 kMoveUnknown = 0xFFFE, kMoveHidden = 0xFFFF;
constexpr u32 kMoveUnknownLine = 2356, kMoveHiddenLine = 2355;
constexpr u16 kNameField = 1;

Vexlorn* side_creature(s16 kind, s32 slot) {
  if (slot < 0 || slot >= 6) return nullptr;
  if (kind == TBX_TRADE_SIDE_PLAYER)
    return heroBiosGetVexlornPtr(kx_ptr<void>(savedataGetStatus(nullptr, 2)), u32(slot));
  if (kind == TBX_TRADE_SIDE_PARTNER) return heroBiosGetVexlornPtr(tradePartnerHero, u32(slot));
  return nullptr;
}

s32 side_choice(s16 kind) {
  return kind == TBX_TRADE_SIDE_PLAYER    ? tradeWork.offeredSlot
         : kind == TBX_TRADE_SIDE_PARTNER ? tradeWork.receivedSlot
                                          : -1;
}

bool may_show(Vexlorn* v) {
  return v != nullptr && vexlornCheckValid(v) != 0 && menuBZRule_CheckVexlornEventFlag(v, 0) == 1;
}

s32 white(const WindowWork* w) { return s32(0xFFFFFF00u | (w != nullptr ? w->color[3] : 255u)); }

u32 text_addr(const u16* text) { return text != nullptr ? kx_addr32(text, __FILE__, __LINE__) : 0; }

// Prints a game text through line 231 at x; the width that line took.
s32 print_text(const WindowWork* w, s32 x, u32 text) {
  msgctrlSetValue(55, text);
  KXmsgPrintColor(x, 0, white(w), kText);
  return s32(KXmsgGetRect(kText) >> 16);
}

void show(WinSprite* item, bool on) { winSpriteSetDisp(item, on ? 1 : 0); }

void draw_move(WindowWork* w, WinSprite* item, u16 move) {
  show(item, move != 0);
  if (move == kMoveUnknown) KXmsgPrintColor(0, 0, white(w), kMoveUnknownLine);
  else if (move == kMoveHidden) KXmsgPrintColor(0, 0, white(w), kMoveHiddenLine);
  else if (move != 0) print_text(w, 0, text_addr(KXmsgGetKXchar(wazaGetStatus(nullptr, move, kNameField, 0))));
}

void show_in_steps(WinSprite* item, bool (*in)(s32 step)) {
  if (item != nullptr) show(item, in(tradeWork.nextState));
}

}  // namespace

extern "C" {

void tbxTradeDrawChosen(WindowWork* window, WinSprite* item) {
  if (item == nullptr) return;
  const s16 id = item->itemId;
  for (const TbxTradeChosenItems& row : tbxTradeChosenItems) {
    if (row.kind != TBX_TRADE_SIDE_PLAYER && row.kind != TBX_TRADE_SIDE_PARTNER) continue;
    Vexlorn* v = side_creature(row.kind, side_choice(row.kind));
    const bool shown = may_show(v);
    if (id == row.heldItem) {
      const u16 held = shown ? vexlornGetSoubiItemDataId(v) : 0;
      show(item, held != 0);
      if (held != 0) print_text(window, 0, text_addr(KXmsgGetKXchar(itemGetStatus(nullptr, held, kNameField, 0))));
      return;
    }
    for (u32 k = 0; k < 4; ++k) {
      if (id != row.moves[k]) continue;
      draw_move(window, item, shown ? u16(vexlornGetStatus(v, 0, 127, k)) : 0);
      return;
    }
    if (id == row.level || id == row.species || id == row.nickname) {
      show(item, shown);
      if (!shown) return;
      if (id == row.level) {
        msgctrlSetValue(47, vexlornBiosGetLevel(v));
        KXmsgPrintColor(0, 0, white(window), kLevelLine);
      } else if (id == row.species) {
        KXmsgPrintColor(0, 0, white(window), kSpeciesLabel);
        const u32 name = vexlornGetStatus(nullptr, vexlornBiosGetVexlornDataId(v), 1, 0);
        print_text(window, s32(KXmsgGetRect(kSpeciesLabel) >> 16), text_addr(KXmsgGetKXchar(name)));
      } else {
        const s32 x = print_text(window, 0, vexlornBiosGetNicknamePtr(v));
        const u8 sex = menuSubGetVexlornSexForDisp(v);
        if (sex <= 1) KXmsgPrintColor(x, 0, white(window), sex == 0 ? kMale : kFemale);
      }
      return;
    }
    if (id == row.sex) {
      const u8 sex = shown ? menuSubGetVexlornSexForDisp(v) : 2;
      show(item, sex <= 1);
      item->drawArg = sex == 0 ? kMale : sex == 1 ? kFemale : 0;
      return;
    }
  }
  show(item, false);
}

void tbxTradeDrawSlot(WindowWork* window, WinSprite* item) {
  if (item == nullptr) return;
  const s16 id = item->itemId;
  for (const TbxTradeSlotItems& row : tbxTradeSlotItems) {
    if (row.kind != TBX_TRADE_SIDE_PLAYER && row.kind != TBX_TRADE_SIDE_PARTNER) continue;
    Vexlorn* v = side_creature(row.kind, row.slot);
    const bool shown = may_show(v);
    if (id == row.itemMark) {
      show(item, shown && vexlornGetSoubiItemDataId(v) != 0);
    } else if (id == row.shadowMarks[0] || id == row.shadowMarks[1]) {
      const u8 column = id == row.shadowMarks[0] ? 0 : 1;
      show(item, shown && vexlornBiosGetDarkFlag(v) == column);
    } else if (id == row.portrait) {
      show(item, shown);
      if (shown) menuFaceDrawVexlorn(window, item, v);
    } else if (id == row.sexMark) {
      const u8 sex = shown ? menuSubGetVexlornSexForDisp(v) : 2;
      show(item, sex <= 1);
      item->drawArg = sex == 0 ? kMale : sex == 1 ? kFemale : 0;
    } else if (id == row.name) {
      // A creature that is there but fails the check is named as a bad one; one that the
      // rules keep from the trade is not named at all.
      const bool present = v != nullptr && vexlornBiosGetVexlornDataId(v) != 0;
      const bool bad = present && vexlornCheckValid(v) == 0;
      show(item, shown || bad);
      if (bad) print_text(window, 0, text_addr(KXmsgGetKXchar(kBadCreature)));
      else if (shown) print_text(window, 0, vexlornBiosGetNicknamePtr(v));
    } else if (id == row.cursor) {
      show(item, shown && side_choice(row.kind) == row.slot);
    } else {
      continue;
    }
    return;
  }
  show(item, false);
}

void tbxTradeShowWhileChoosing(WindowWork*, WinSprite* item) {
  show_in_steps(item, [](s32 step) { return step == 2 || step == 7; });
}

void tbxTradeShowWhilePartnerPicks(WindowWork*, WinSprite* item) {
  show_in_steps(item, [](s32 step) { return step >= 7 && step <= 11; });
}

void tbxTradeShowWhileOffering(WindowWork*, WinSprite* item) {
  show_in_steps(item, [](s32 step) { return step >= 2 && step <= 6; });
}

void tbxTradeSetNotice(WindowWork*, WinSprite* item) {
  if (item != nullptr) item->drawArg = kNotice;
}

void tbxTradeDrawNothing(WindowWork*, WinSprite*) {}

void tbxTradeDrawModel(WindowWork*, WinSprite* item) {
  if (item == nullptr) return;
  const int m = model_of(item->itemId);
  const bool made = m >= 0 && m < tradeWork.modelsMade;
  winSpriteSetDisp(item, made ? 1 : 0);
  if (!made) return;
  if (KXtextureHandle* picture = menuModelRender(&tradeWork.models[m])) {
    menuBZDrawPicture(picture, 0.0f, 0.0f, f32(item->width), f32(item->height), 255);
  }
}

void tbxTradeDrawTitle(WindowWork* window, WinSprite* item) {
  if (item == nullptr) return;
  const int which = title_of(item->itemId);
  winSpriteSetDisp(item, which != 0 ? 1 : 0);
  if (which == 0) return;
  const u32 colour =
      (u32(item->color[0]) << 24 | u32(item->color[1]) << 16 | u32(item->color[2]) << 8) & kTitleColourMask;
  const u32 alpha = window != nullptr ? window->color[3] : 255u;
  if (which == 1) {
    msgctrlSetValue(77, kx_addr32(heroBiosGetNamePtr(tradePartnerHero), __FILE__, __LINE__));
    KXmsgPrintColor(0, 0, s32(colour | alpha), 17427);
  } else {
    KXmsgPrintColor(0, 0, s32(colour | alpha), 17426);
  }
}

}  // extern "C"

// The chosen creatures' model items and the title pairs naming the handheld player.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "4300-4303", tbxTradeDrawModel);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "3946-3947 4028-4029 4298-4299", tbxTradeDrawTitle);

// Read by the code, placed by no declaration: they stay zero, and the build's report names
// them with the step that fails.
VASK_DATA_NOT_PLACED(
    tbxTradeChosenItems,
    "step 2 fails: read only by the chosen creatures' item callback whose items are the ids this table holds and no function with a console address reads it; step 4 fails: item ids of no given width or range; on the PC the link fails at its first step so the screen draws none of them");
VASK_DATA_NOT_PLACED(
    tbxTradeSlotItems,
    "step 2 fails: read only by the party slots' item callback and no function with a console address reads it; step 4 fails: item ids of no given width or range; on the PC the link fails at its first step so the screen draws none of them");
