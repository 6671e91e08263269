// The secret layout's button handlers. Done, cancelled and the result are the window's
// close, back and value fields.
#include "menu/menu_fight_secret.h"
#include "kx/data_decl.h"
#include "menu/menu_data.h"

#include <string.h>

#include "battle/fight_floor.h"
#include "battle/fight_main.h"
#include "battle/fight_timer.h"
#include "battle/fight_vexlorn.h"
#include "kx/kx_input.h"
#include "kx/kx_uses.h"
#include "menu/menu.h"
#include "menu/menu_fight_command.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "records/vexlorn_grow.h"

extern "C" {
// The detail overlay receives this variable's address when it opens and reads the slot through it
// at each draw. Moving to another filled slot therefore changes the picture without reopening the
// window; -1 means no slot.
s32 menuFightSecretWazaSlot = -1;
s32 menuFightSecretVexlornSlot = -1;

// A waiting player never blocks the battle.
s32 menuFightSecretGivesUp(void) {
  // Neither the expired command timer nor battle result 1 counts while this call returns 0.
  if (fn_801F18DC(nullptr) == 0) return 0;
  return (fightFloorIsUseFightTimerCommand(nullptr) != 0 && fightTimerCommandIsOver() != 0) ||
                 std103_battleGetResult() == 1
             ? 1
             : 0;
}
}

namespace {

constexpr u16 kUp = 0x0001, kDown = 0x0002, kLeft = 0x0004, kRight = 0x0008;
constexpr u16 kA = 0x0010, kB = 0x0020, kX = 0x0040, kY = 0x0080, kL = 0x0200, kR = 0x0400, kStart = 0x0800;

// Closing and cancelling are separate: close ends the menu, and back is added only for a cancel,
// which the callers pair with value -1.
void decide(WindowWork* w, s32 value, bool cancel) {
  w->value = u32(value);
  w->close = 1;
  if (cancel) w->back = 1;
}

// Sets back without touching value, so a choice decided earlier in the same frame ends up marked
// as cancelled.
void end_rule(WindowWork* w) {
  if (menuFightSecretGivesUp() != 0) w->close = w->back = 1;
}

// The first controller's stick, raw.
s32 stick() { return menuFightStickDirection(KXinputGetRightStickXData(1, 0), KXinputGetRightStickYData(1, 0)); }

const MenuFightWazaStatus* waza_copy(WindowWork* w) {
  return static_cast<const MenuFightWazaStatus*>(windowGetAllocPtr(w));
}

// Copies once, in phase 0; the pointer test prevents a second allocation if that phase is seen
// again. size must be that of the type later read from the window's memory.
void copy_record(WindowWork* w, u32 size) {
  if (w->phase != 0 || windowGetAllocPtr(w) != nullptr) return;
  const void* record = kx_ptr<const void>(windowGetParam(w, 0));
  if (void* copy = windowAllocMemory(w, s32(size))) {
    if (record != nullptr) memcpy(copy, record, size);
  }
}

s32 open_overlay() {
  if (menuIsCheck(MENU_FIGHT_SECRET_WAZA_ONE) != 0) return MENU_FIGHT_SECRET_WAZA_ONE;
  if (menuIsCheck(MENU_FIGHT_SECRET_WAZA_ALL) != 0) return MENU_FIGHT_SECRET_WAZA_ALL;
  return 0;
}

s32 open_party_overlay() {
  if (menuIsCheck(MENU_FIGHT_SECRET_PARTY_ONE) != 0) return MENU_FIGHT_SECRET_PARTY_ONE;
  if (menuIsCheck(MENU_FIGHT_SECRET_PARTY_ALL) != 0) return MENU_FIGHT_SECRET_PARTY_ALL;
  return 0;
}

// The party choice's trainer: its first parameter, else the console player's.
FightTrainer* party_trainer(WindowWork* w) {
  const u32 t = windowGetParam(w, 0);
  return t != 0 ? kx_ptr<FightTrainer>(t) : fightFloorGetTsHeroFightTrainerPtr(nullptr);
}

// The range is checked before the cast to u32, so callers may pass -1 for "no direction" and get
// false.
bool party_slot_valid(FightTrainer* t, s32 slot) {
  if (t == nullptr || slot < 0 || slot > 5) return false;
  FightVexlorn* bc = fightTrainerGetValidFightVexlornPtr(t, u32(slot));
  return bc != nullptr && vexlornCheckValid(fightVexlornGetVexlornPtr(bc)) != 0;
}

// With R held: the detail window of a direction's slot when it holds something, else the
// overview; the slot variable names what the detail shows.
s32 held_overlay(bool filled, s32 slot, s32* shownSlot, s32 all, s32 one) {
  *shownSlot = filled ? slot : -1;
  return filled ? one : all;
}

// Closes the overlay that is open when another one (or none) is wanted, and opens the
// wanted one over its parent unless the parent has just been decided.
void switch_overlay(WindowWork* w, s32 active, s32 wanted, s32 all, s32 one, u32 first, u32 slot) {
  // Called every frame, so an unchanged choice must leave the open overlay alone. Otherwise the
  // old one is closed first: going from the overview to a filled slot closes all, then opens one
  // with the slot's address as its second parameter.
  if (wanted == active) return;
  if (active != 0) menuCloseCustom(u32(active), 0, 0);
  // A parent that is closing only loses its overlay and never gets a new one.
  if (w->close != 0 || wanted == 0) return;
  if (wanted == all) {
    menuOpenCustom(u32(all), u32(w->id), nullptr, 0, 0, 1, first);
  } else {
    menuOpenCustom(u32(one), u32(w->id), nullptr, 0, 0, 2, first, slot);
  }
  menuSetDisp(u32(wanted), 1);
  menuSetDisp(u32(wanted == all ? one : all), 0);
}

// The target position ids by direction code: 70 → 0, 69 → 1, 71 and 72 → 2.
s32 position_code(s32 position) {
  switch (position) {
    case 70: return 0;
    case 69: return 1;
    case 71:
    case 72: return 2;
    default: return -1;
  }
}

}  // namespace

extern "C" {

// Both axes must be within 32 for the stick to count as resting. The larger axis then decides:
// (40, -50) gives 0 and (50, -40) gives 1. The codes 0 to 3 are used directly as slot numbers and
// match those the held direction buttons give below.
s32 menuFightStickDirection(s32 x, s32 y) {
  const s32 ax = x < 0 ? -x : x;
  const s32 ay = y < 0 ? -y : y;
  if (ax <= 32 && ay <= 32) return -1;
  // The angle atan2(x, y) against the quarter turns, decided on the integers so that a
  // stick exactly on a diagonal names no direction.
  if (ax == ay) return -1;
  if (ax < ay) return y > 0 ? 2 : 0;
  return x > 0 ? 1 : 3;
}

void menuFightCtrlSecretMain(WindowWork* w) {
  if (w != nullptr) copy_record(w, sizeof(MenuFightCommand));
}

void menuFightButtonSecretMain(WindowWork* w) {
  if (w == nullptr) return;
  // The first match wins, so A beats B, Start and L when pressed together. Only L marks a cancel.
  const u16 pressed = winSysWork.keyInfo.pressedKeys;
  if (pressed & kA) {
    decide(w, 0, false);
  } else if (pressed & kB) {
    decide(w, 2, false);
  } else if (pressed & kStart) {
    decide(w, 3, false);
  } else if (pressed & kL) {
    decide(w, -1, true);
  }
  end_rule(w);
}

void menuFightCtrlSecretWazaTop(WindowWork* w) {
  if (w != nullptr) copy_record(w, sizeof(MenuFightWazaStatus));
}

void menuFightButtonSecretWazaTop(WindowWork* w) {
  if (w == nullptr) return;
  // Shown again every frame and hidden below only while R is held, so letting go of R brings the
  // choice back.
  menuSetDisp(u32(w->id), 1);
  const s32 active = open_overlay();
  const MenuFightWazaStatus* s = waza_copy(w);
  // Rejects -1 as well, which is what R without a direction passes in. Without the copied record
  // no slot has a move.
  const auto has_move = [&](s32 slot) { return s != nullptr && slot >= 0 && slot < 4 && s->rows[slot].name != 0; };
  s32 wanted = 0;
  const s32 direction = stick();
  // A tilted stick shuts out the buttons for this frame, even over an empty slot. As wanted stays
  // 0, it also closes an open overlay.
  if (direction >= 0) {
    if (has_move(direction)) decide(w, direction, false);
  } else {
    const u16 pressed = winSysWork.keyInfo.pressedKeys;
    const u16 held = winSysWork.keyInfo.keys;
    if (pressed & kL) {
      decide(w, -1, true);
    } else if (held & kR) {
      menuSetDisp(u32(w->id), 0);
      s32 slot = -1;
      if (held & kUp) {
        slot = 0;
      } else if (held & kRight) {
        slot = 1;
      } else if (held & kDown) {
        slot = 2;
      } else if (held & kLeft) {
        slot = 3;
      }
      wanted = held_overlay(has_move(slot), slot, &menuFightSecretWazaSlot, MENU_FIGHT_SECRET_WAZA_ALL,
                            MENU_FIGHT_SECRET_WAZA_ONE);
    }
  }
  // Must come before switch_overlay, which looks at close to decide whether a new overlay may
  // still open.
  end_rule(w);
  // The menu's id is passed on because the move overlays use it to find this window and read its
  // copy of the record.
  switch_overlay(w, active, wanted, MENU_FIGHT_SECRET_WAZA_ALL, MENU_FIGHT_SECRET_WAZA_ONE, u32(MENU_FIGHT_SECRET_WAZA),
                 kx_addr32(&menuFightSecretWazaSlot, __FILE__, __LINE__));
}

void menuFightCtrlSecretVexlornTop(WindowWork*) {
  // The party choice keeps no copy: its button handler reads the three parameters itself.
}

void menuFightButtonSecretVexlornTop(WindowWork* w) {
  if (w == nullptr) return;
  menuSetDisp(u32(w->id), 1);
  const s32 active = open_party_overlay();
  FightTrainer* t = party_trainer(w);
  const u16 pressed = winSysWork.keyInfo.pressedKeys;
  const u16 held = winSysWork.keyInfo.keys;
  s32 named = stick();
  // The stick reaches slots 0 to 3 only; Y and X name slots 4 and 5.
  if (named < 0) named = (pressed & kY) ? 4 : (pressed & kX) ? 5 : -1;
  s32 wanted = 0;
  // An empty slot falls through to L and R here, unlike in the move choice.
  if (party_slot_valid(t, named)) {
    decide(w, named, false);
  } else if (pressed & kL) {
    // With parameter 2 at zero the choice cannot be cancelled: L does nothing, and R is not looked
    // at in that frame either.
    if (windowGetParam(w, 2) != 0) decide(w, -1, true);
  } else if (held & kR) {
    menuSetDisp(u32(w->id), 0);
    s32 slot = -1;
    if (held & kUp) {
      // Up is tested first because the last two slots are its diagonals: Up with Right is 5, Up
      // with Left is 4, Up alone is 0.
      slot = (held & kRight) ? 5 : (held & kLeft) ? 4 : 0;
    } else if (held & kDown) {
      slot = 2;
    } else if (held & kRight) {
      slot = 1;
    } else if (held & kLeft) {
      slot = 3;
    }
    wanted = held_overlay(party_slot_valid(t, slot), slot, &menuFightSecretVexlornSlot, MENU_FIGHT_SECRET_PARTY_ALL,
                          MENU_FIGHT_SECRET_PARTY_ONE);
  }
  end_rule(w);
  // The trainer parameter is passed on unresolved; the overlays also take 0 as the console
  // player's trainer.
  switch_overlay(w, active, wanted, MENU_FIGHT_SECRET_PARTY_ALL, MENU_FIGHT_SECRET_PARTY_ONE, windowGetParam(w, 0),
                 kx_addr32(&menuFightSecretVexlornSlot, __FILE__, __LINE__));
}

void menuFightButtonTargetSecret(WindowWork* w) {
  if (w == nullptr) return;
  const MenuFightTarget* t = kx_ptr<const MenuFightTarget>(windowGetParam(w, 0));
  const u16 pressed = winSysWork.keyInfo.pressedKeys;
  s32 code = -1;
  if (pressed & kUp) {
    code = 0;
  } else if (pressed & kRight) {
    code = 1;
  } else if (pressed & kLeft) {
    code = 2;
  }
  // A direction counts only if one of the four entries lies there: Left is code 2 and needs
  // position 71 or 72. A direction without a target does nothing, and L is not tested in that
  // frame.
  if (code >= 0) {
    for (s32 i = 0; t != nullptr && i < 4; ++i) {
      if (position_code(t->entries[i].position) == code) {
        decide(w, code, false);
        return;
      }
    }
  } else if (pressed & kL) {
    decide(w, -1, true);
  }
  end_rule(w);
}

void menuFightDrawTargetSecret(WindowWork* w, WinSprite* sprite) {
  if (w == nullptr || sprite == nullptr) return;
  const MenuFightTarget* t = kx_ptr<const MenuFightTarget>(windowGetParam(w, 0));
  s32 position = 0;
  switch (sprite->itemId) {
    case 4700: position = 69; break;
    case 4702: position = 70; break;
    case 4798: position = 71; break;
    case 4701: position = 72; break;
    default: return;
  }
  bool on = false;
  // Positions 71 and 72 have separate items although one button chooses both. Without a target
  // record all four items are hidden.
  for (s32 i = 0; t != nullptr && i < 4; ++i) on = on || t->entries[i].position == position;
  winSpriteSetDisp(sprite, on ? 1 : 0);
}

void menuFightDrawSecretSelect(WindowWork* w, WinSprite* sprite) {
  if (w == nullptr || sprite == nullptr) return;
  switch (sprite->itemId) {
    case 4558:
    case 4564:
    // In window 248 these items depend on the same parameter that lets L cancel the party choice;
    // in other windows they are always shown.
    case 4567: winSpriteSetDisp(sprite, w->id != 248 || windowGetParam(w, 2) != 0 ? 1 : 0); break;
    case 4559:
    case 4563:
    case 4566: winSpriteSetDisp(sprite, 1); break;
    default: break;
  }
}

}  // extern "C"

// The secret layout's top commands, move choice, party choice and target choice take
// their buttons and per-frame steps from their menu records; its hint and target items
// name their drawing.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "246", menuFightButtonSecretMain);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "246", menuFightCtrlSecretMain);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "247", menuFightButtonSecretWazaTop);
// Without this step the move choice has no copy: has_move is false for every slot and the move
// overlays find no record.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "247", menuFightCtrlSecretWazaTop);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "248", menuFightButtonSecretVexlornTop);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "248", menuFightCtrlSecretVexlornTop);
// The target choice makes no copy. Its button handler and its drawing read the record through
// parameter 0 each time, so that record must stay valid while the window is open.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "260", menuFightButtonTargetSecret);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "4558-4567", menuFightDrawSecretSelect);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "4700-4702 4798", menuFightDrawTargetSecret);
