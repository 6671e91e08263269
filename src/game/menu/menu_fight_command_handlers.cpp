// The battle command menus' handlers and checks: what each menu keeps of its record, what
// its result follows, which move rows may be chosen, and the refusals (a move that cannot
// be used, a creature that cannot come in) shown as battle messages.
#include "menu/menu_fight_command.h"
#include "kx/data_decl.h"

#include <string.h>

#include "battle/fight_floor.h"
#include "battle/fight_main.h"
#include "battle/fight_menu.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_services.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/menu_fight_secret.h"
#include "menu/win_msg.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "msg/kx_msg_print.h"
#include "pelorin/os_stubs.h"
#include "msg/kx_msg_text.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"

namespace {

// Item ids of the four move rows in slot order. They must stay consecutive from 196, since
// menuFightDrawWaza finds its row by subtracting 196 and menuFightWazaCtrl maps the same ids to
// results 0 to 3.
constexpr s16 kRowItems[4] = {196, 197, 198, 199};
constexpr u16 kPadA = 0x0010, kPadB = 0x0020;

// A null pointer becomes 0, so it can go into a message value or window parameter without being
// translated to an address.
u32 addr(const void* p) { return p != nullptr ? kx_addr32(p, __FILE__, __LINE__) : 0; }

// Packs the four colour bytes with the first one highest: 0x11, 0x22, 0x33, 0xFF gives 0x112233FF.
s32 colour_of(const WinSprite* s) {
  return s32((u32(s->color[0]) << 24) | (u32(s->color[1]) << 16) | (u32(s->color[2]) << 8) | s->color[3]);
}

// The sprite number goes into bytes 10 and 11 of the item record, high byte first whatever the
// host's byte order: 317 (0x013D) is stored as 0x01, 0x3D. An item without a record is skipped.
void set_item_sprite(s32 item, s16 sprite) {
  if (u8* r = menuItemBiosGetPtr(item)) {
    r[10] = u8(u16(sprite) >> 8);
    r[11] = u8(sprite);
  }
}

// A refusal stays until A or B is newly pressed on the first controller, or, in the
// secret layout, until the command's time is over or the battle is decided.
void wait_for_answer() {
  for (;;) {
    const MenuKeyInfo* k = windowGetPortKeyInfo(0x01);
    if (k != nullptr && (k->pressedKeys & (kPadA | kPadB)) != 0) return;
    if (menuFightSecretGivesUp() != 0) return;
    // Yields on each pass; without it this loop would hold the thread while waiting for the key.
    _threadSwitch();
  }
}

// Blocks until the player answers. Callers set the names the text uses with msgctrlSetValue before
// calling, because the message is opened straight away.
void refuse(u32 message) {
  winMsgOpen(1, message, 1, 0);
  wait_for_answer();
  winMsgClose(1);
}

u32 nickname_of(FightVexlorn* bc) { return vexlornBiosGetNicknamePtr(fightVexlornGetVexlornPtr(bc)); }
u32 nickname_of(FightOutVexlorn* fo) { return vexlornBiosGetNicknamePtr(fightOutVexlornGetVexlornPtr(fo)); }

// The window's own copy of the record, made by menuFightWazaCtrl. It is null before that and when
// the allocation failed, so the draw handlers test it first.
MenuFightWazaStatus* waza_copy(WindowWork* w) { return static_cast<MenuFightWazaStatus*>(windowGetAllocPtr(w)); }

// The move menu's work in the window's free work: mode, reserved, marked slot.
u8& waza_mode(WindowWork* w) { return w->freeWork[0]; }
// 255 means no row is marked; it can't equal a row number from 0 to 3.
u8& waza_marked(WindowWork* w) { return w->freeWork[2]; }

}  // namespace

extern "C" {

// Returns 0 when the move in this slot may be used, otherwise the message to show. It only
// prepares the message values; menuFightOpenWaza closes the menu, shows the text and opens the
// menu again. A null status counts as usable.
u32 _menuFightIsUse(MenuFightWazaStatus* status, s32 slot) {
  if (status == nullptr) return 0;
  FightOutVexlorn* fo = kx_ptr<FightOutVexlorn>(status->fightOut);
  u16 other = 0;
  // The check may name a second move through other, which is read only for code 5.
  const u32 code = fightOutVexlornCheckCanOutOkWazaBanme(fo, u32(slot), 1, &other);
  if (code == 0) return 0;
  Vexlorn* v = fightOutVexlornGetVexlornPtr(fo);
  const u16 move = u16(vexlornGetStatus(v, 0, 127, u32(slot)));
  msgctrlSetValue(17, addr(fo));
  msgctrlSetValue(40, addr(KXmsgGetKXchar(wazaGetStatus(nullptr, move, 1, 0))));
  fightFloorSetStatus(nullptr, 0, 86, 0, vexlornGetStatus(v, 0, 130, 0));
  switch (code) {
    case 1: return 30205;
    case 2: return 30206;
    case 3: return 30207;
    case 4: return 30208;
    // Here the text is about the other move, so value 40, set above to the chosen move's name, is
    // overwritten.
    case 5: msgctrlSetValue(40, addr(KXmsgGetKXchar(wazaGetStatus(nullptr, other, 1, 0)))); return 30395;
    case 6: return 30305;
    // An unlisted code is still a refusal, with the chosen move's own name text as the message.
    default: return wazaGetStatus(nullptr, move, 1, 0);
  }
}

// Returns 1 if the creature in this party slot may replace the one on the field, else 0. It first
// asks whether the field creature may leave, then whether the chosen one may come in. Refusals
// with a message are shown here and waited out, so menuFightOpenVexlorn can simply open the party
// again on 0.
u8 menuVexlornCheckVexlornChange(u32 fieldCreature, u32 trainerAddress, s32 slot) {
  FightOutVexlorn* fo = kx_ptr<FightOutVexlorn>(fieldCreature);
  FightTrainer* trainer = kx_ptr<FightTrainer>(trainerAddress);
  FightOutVexlorn* holder = nullptr;
  const u32 barred = fightFloorCheckFightActionFightOutVexlornIrekaeSelect(nullptr, fo, &holder);
  if (barred == 1) {
    msgctrlSetValue(13, nickname_of(fo));
    refuse(30459);
    return 0;
  }
  if (barred == 2) {
    // This refusal comes from another creature, the holder: the text gets its tokusei through
    // floor status 87 and its name as value 13, while the creature that has to stay is value 14.
    fightFloorSetStatus(nullptr, 0, 87, 0, fightOutVexlornGetTokuseiDataId(holder));
    msgctrlSetValue(13, nickname_of(holder));
    msgctrlSetValue(14, nickname_of(fo));
    refuse(30239);
    return 0;
  }
  // Without a trainer, the slot is looked up in the hero trainer's party.
  FightTrainer* t = trainer != nullptr ? trainer : fightFloorGetTsHeroFightTrainerPtr(nullptr);
  if (t == nullptr) return 0;
  FightVexlorn* bc = fightTrainerGetValidFightVexlornPtr(t, u32(slot));
  if (bc == nullptr) return 0;
  const u32 answer = fightTrainerCheckCanIrekaeFightVexlorn(t, bc);
  u32 message = 0;
  switch (answer) {
    case 0: return 1;
    case 1: message = 30462; break;
    case 2: message = 30460; break;
    case 3: message = 30461; break;
    // An unknown answer refuses the switch with a log line only, as there is no text to show for
    // it.
    default: KXlogWrite("[menuFight] switch check: answer %d\n", s32(answer)); return 0;
  }
  msgctrlSetValue(13, nickname_of(bc));
  refuse(message);
  return 0;
}

// Maps a field position to its target menu item, 0 for none. The order isn't numeric (69 gives
// 4699, 71 gives 4696), and menuFightTargetPosition holds the same pairs reversed, so change both
// together.
s16 menuFightTargetItem(s32 position) {
  switch (position) {
    case 69: return 4699;
    case 70: return 4698;
    case 71: return 4696;
    case 72: return 4697;
    default: return 0;
  }
}

s32 menuFightTargetPosition(s32 item) {
  switch (item) {
    case 4698: return 70;
    case 4699: return 69;
    case 4696: return 71;
    case 4697: return 72;
    default: return -1;
  }
}

// Entry i belongs to ids[i], even when others are empty. With ids 15, 16, 14 and nobody out at 16,
// entries 0 and 2 are filled and entry 1 keeps position 0, which has no menu item. The index
// returned after a choice therefore still points into the caller's id list.
void menuFightTargetSetEntries(MenuFightTarget* record, FightOutVexlorn* creature, u32 fightType, const u32* ids,
                               u32 count, u8 secret) {
  if (record == nullptr) return;
  memset(record, 0, sizeof *record);
  for (u32 i = 0; ids != nullptr && i < count && i < 4; ++i) {
    FightOutVexlorn* there = static_cast<FightOutVexlorn*>(fightTargetGetPtr(ids[i], creature, fightType));
    if (there != nullptr && fightOutVexlornCheckFightOut(there) != 0) {
      record->entries[i].position = s32(fightMenuGetFightOutVexlornPtrToStatusMenuId(there, fightType));
    }
  }
  // The number asked for, including entries left empty.
  record->count = u8(count);
  record->secret = secret;
}

// Reads the select flags, so it gives a useful answer only after menuFightOpenTarget has set them
// for the current record. 4698 is preferred over 4699; 0 means neither can be chosen.
s16 menuFightTargetStartItem(void) {
  if (menuItemBiosGetSelectFlag(4698) != 0) return 4698;
  if (menuItemBiosGetSelectFlag(4699) != 0) return 4699;
  return 0;
}

// Turns the chosen item back into an entry index: 4698 is position 70, so with 70 in entry 1 the
// result is 1. An item outside the target menu, or a position not in the record, gives -1.
s32 menuFightTargetIndex(const MenuFightTarget* record, s32 item) {
  const s32 position = menuFightTargetPosition(item);
  if (record == nullptr || position < 0) return -1;
  for (s32 i = 0; i < 4; ++i) {
    if (record->entries[i].position == position) return i;
  }
  return -1;
}

void menuFightMainCtrl(WindowWork* w) {
  if (w == nullptr) return;
  if (w->phase == 0) {
    const void* record = kx_ptr<const void>(windowGetParam(w, 0));
    // The record is copied when the window starts; later calls and the drawing handler read this
    // copy, not the caller's record.
    if (void* copy = windowAllocMemory(w, sizeof(MenuFightCommand))) {
      if (record != nullptr) memcpy(copy, record, sizeof(MenuFightCommand));
    }
  }
  const MenuFightCommand* c = static_cast<const MenuFightCommand*>(windowGetAllocPtr(w));
  const bool four = c != nullptr && c->fourCommands != 0;
  if (w->phase == 0) {
    // With fewer commands, item 182 takes over the last command's sprite and item 184 is blanked
    // and made unselectable. Both cases write every setting, because the item records are shared
    // and may still hold the other layout.
    set_item_sprite(182, four ? 317 : 319);
    set_item_sprite(184, four ? 320 : 0);
    menuItemBiosSetSelectFlag(184, four ? 1 : 0);
  }
  switch (menuGetCursorItemID(u32(w->id))) {
    case 181: w->value = 0; break;
    // Result 3 keeps one meaning in both layouts: it comes from item 184 with four commands and
    // from item 182 otherwise. fn_80011A1C relies on this when it asks for confirmation.
    case 182: w->value = four ? 1 : 3; break;
    case 183: w->value = 2; break;
    case 184: w->value = 3; break;
    default: w->value = u32(-1); break;
  }
}

// Shared by several windows whose allocated memory holds different records, so the window id must
// be tested before the memory is cast. The final cast to MenuFightCommand is reached only after
// the move and party windows have returned.
void menuFightDrawCmdMsg(WindowWork* w, WinSprite* sprite) {
  if (w == nullptr || sprite == nullptr) return;
  if (w->id == MENU_FIGHT_WAZA) {
    const MenuFightWazaStatus* s = waza_copy(w);
    if (s == nullptr) return;
    if (waza_mode(w) == 1) {
      KXmsgPrintColor(0, -2, colour_of(sprite), 409);
    } else {
      msgctrlSetValue(54, s->nickname);
      KXmsgPrintColor(0, -2, colour_of(sprite), 406);
    }
    return;
  }
  if (w->id == MENU_FIGHT_SECRET_WAZA) {
    const MenuFightWazaStatus* s = waza_copy(w);
    if (s == nullptr) return;
    msgctrlSetValue(54, s->nickname);
    KXmsgPrintColor(0, -2, colour_of(sprite), 406);
    return;
  }
  if (w->id == MENU_FIGHT_SECRET_PARTY) {
    // Parameters 1 and 2 are the creature and cancelAllowed as passed by menuFightOpenVexlorn.
    // When cancelling isn't allowed the prompt names nobody.
    if (windowGetParam(w, 2) == 0) {
      KXmsgPrintColor(0, -2, colour_of(sprite), 425);
      return;
    }
    msgctrlSetValue(54, nickname_of(kx_ptr<FightOutVexlorn>(windowGetParam(w, 1))));
    KXmsgPrintColor(0, -2, colour_of(sprite), 406);
    return;
  }
  const MenuFightCommand* c = static_cast<const MenuFightCommand*>(windowGetAllocPtr(w));
  if (c == nullptr) return;
  if (w->id == MENU_FIGHT_SECRET_TOP) {
    msgctrlSetValue(54, addr(c->nickname));
    KXmsgPrintColor(0, -2, colour_of(sprite), 406);
    return;
  }
  msgctrlSetValue(55, addr(c->nickname));
  KXmsgPrintColor(0, -2, colour_of(sprite), 207);
}

void menuFightWazaCtrl(WindowWork* w) {
  if (w == nullptr) return;
  // The null test keeps an existing copy, mode and mark if this runs again while the phase is
  // still 0.
  if (w->phase == 0 && waza_copy(w) == nullptr) {
    const void* record = kx_ptr<const void>(windowGetParam(w, 0));
    if (void* copy = windowAllocMemory(w, sizeof(MenuFightWazaStatus))) {
      if (record != nullptr) memcpy(copy, record, sizeof(MenuFightWazaStatus));
    }
    waza_mode(w) = 0;
    waza_marked(w) = 255;
  }
  const MenuFightWazaStatus* s = waza_copy(w);
  for (s32 row = 0; row < 4; ++row) {
    // The item records are shared: the closing call leaves them all selectable.
    const bool selectable = w->phase == 5 || (s != nullptr && s->rows[row].name != 0);
    menuItemBiosSetSelectFlag(kRowItems[row], selectable ? 1 : 0);
  }
  switch (menuGetCursorItemID(u32(w->id))) {
    case 196: w->value = 0; break;
    case 197: w->value = 1; break;
    case 198: w->value = 2; break;
    case 199: w->value = 3; break;
    default: w->value = u32(-1); break;
  }
}

void menuFightWazaButton(WindowWork* w) {
  if (w == nullptr) return;
  MenuFightWazaStatus* s = waza_copy(w);
  FightOutVexlorn* fo = s != nullptr ? kx_ptr<FightOutVexlorn>(s->fightOut) : nullptr;
  Vexlorn* v = fightOutVexlornGetVexlornPtr(fo);
  const u16 pressed = winSysWork.keyInfo.pressedKeys;
  const s32 slot = w->cursor.base + w->cursor.offset;
  // While swapping, keys are handled entirely here and menuButtonNormal is not reached, so A
  // completes the swap instead of choosing the move.
  if (waza_mode(w) == 1) {
    if ((pressed & (0x0010 | 0x0040 | 0x0080)) != 0) {
      // With no move marked the swap finds no slot and moves nothing.
      if (v != nullptr) {
        vexlornWazaReplace(v, waza_marked(w), u32(slot));
        u8 tail[8];
        // Rebuilding the rows writes through the plain MenuWazaStatus layout. The eight bytes from
        // offset 64 are saved and put back so the battle part of the record survives.
        memcpy(tail, reinterpret_cast<u8*>(s) + 64, sizeof tail);
        vexlornToMenuWazaStatus(v, reinterpret_cast<MenuWazaStatus*>(s));
        memcpy(reinterpret_cast<u8*>(s) + 64, tail, sizeof tail);
      }
      waza_mode(w) = 0;
      waza_marked(w) = 255;
    } else if ((pressed & 0x0020) != 0) {
      waza_mode(w) = 0;
      waza_marked(w) = 255;
    }
    return;
  }
  // Returning before menuButtonNormal is what keeps A from deciding this row.
  if (v != nullptr && vexlornGetStatus(v, 0, 127, u32(slot)) == VEXLORN_HIDDEN_MOVE) {
    // A hidden move cannot be decided; backing out still works.
    if ((pressed & 0x0020) != 0) w->close = w->back = 1;
    return;
  }
  menuButtonNormal(w);
}

void menuFightDrawWaza(WindowWork* w, WinSprite* sprite) {
  if (w == nullptr || sprite == nullptr) return;
  const MenuFightWazaStatus* s = waza_copy(w);
  const s32 row = sprite->itemId - 196;
  if (s == nullptr || row < 0 || row > 3) return;
  // The marker is drawn before the name, so the name lies on top of it.
  if (waza_marked(w) == row) {
    windowDrawSprite(0, 0, w, 73, 0);
    windowDrawSprite(0, 0, w, 74, 0);
  }
  if (s->rows[row].name != 0) {
    msgctrlSetValue(55, s->rows[row].name);
    KXmsgPrintColor(0, 0, colour_of(sprite), 231);
  }
}

// Draws current and maximum PP around a centred label. With a sprite 100 wide and a label 20 wide,
// half is 40: the label starts at 40, the current value is right-aligned to 40 and the maximum to
// 100.
void menuFightDrawPP(WindowWork* w, WinSprite* sprite) {
  if (w == nullptr || sprite == nullptr) return;
  const s32 colour = colour_of(sprite);
  const s32 half = (sprite->width - s32(KXmsgGetRect(407) >> 16)) / 2;
  KXmsgPrintColor(half, 0, colour, 407);
  const MenuFightWazaStatus* s = waza_copy(w);
  // The row comes from the cursor, not from the sprite. The cast to u8 turns a negative cursor
  // into a large number (-1 becomes 255), so the single test against 3 rejects it too.
  const u32 row = u8(w->cursor.base + w->cursor.offset);
  if (s == nullptr || row > 3 || s->rows[row].name == 0) return;
  Vexlorn* v = fightOutVexlornGetVexlornPtr(kx_ptr<FightOutVexlorn>(s->fightOut));
  const u32 move = v != nullptr ? vexlornGetStatus(v, 0, 127, row) : 0;
  // When set, this one text replaces both numbers. The hidden move is tested last and has its own
  // text; a missing creature or an empty slot gets 11233.
  u32 both = 0;
  if (v == nullptr || move == 0 || move == VEXLORN_DARK_MOVE) both = 11233;
  if (move == VEXLORN_HIDDEN_MOVE) both = 11117;
  if (both != 0) {
    KXmsgPrintRight(0, 0, s16(half), sprite->height, colour, both);
    KXmsgPrintRight(0, 0, sprite->width, sprite->height, colour, both);
    return;
  }
  // Value 52 is used for both numbers, so each must be printed before the next is set.
  msgctrlSetValue(52, s->rows[row].pp);
  KXmsgPrintRight(0, 0, s16(half), sprite->height, colour, 210);
  msgctrlSetValue(52, s->rows[row].maxPp);
  KXmsgPrintRight(0, 0, sprite->width, sprite->height, colour, 210);
}

void menuFightDrawType(WindowWork* w, WinSprite* sprite) {
  if (w == nullptr || sprite == nullptr) return;
  const MenuFightWazaStatus* s = waza_copy(w);
  if (s == nullptr) {
    // Drawing repeats while the window is open, so the report is made once per run.
    static bool logged = false;
    if (!logged) {
      logged = true;
      OSReport("[menuFight] DrawType: window %p has no work area (state %d, id %d, source +0x60 %08X)\n",
               static_cast<void*>(w), w->phase, w->id, windowGetParam(w, 0));
    }
    return;
  }
  const u32 row = u8(w->cursor.base + w->cursor.offset);
  if (row > 3 || s->rows[row].name == 0) return;
  Vexlorn* v = fightOutVexlornGetVexlornPtr(kx_ptr<FightOutVexlorn>(s->fightOut));
  const u32 move = v != nullptr ? vexlornGetStatus(v, 0, 127, row) : 0;
  if (move == 0 || move == VEXLORN_DARK_MOVE) return;
  // A hidden move shows sprite 93 in place of its real type.
  const u16 id = move == VEXLORN_HIDDEN_MOVE ? 93 : s->rows[row].typeSprite;
  if (id == 0) return;
  // A number beyond the sprite table is reported once, with a dump of the move record, and is not
  // drawn.
  if (id >= _menu_sprite_number) {
    static bool logged = false;
    if (!logged) {
      logged = true;
      OSReport("[menuFight] DrawType: type %u >= %u sprites (slot %d, status %u); move work:\n", unsigned(id),
               unsigned(_menu_sprite_number), s32(row), unsigned(move));
      const u8* bytes = reinterpret_cast<const u8*>(s);
      for (u32 at = 0; at < sizeof *s; at += 4) {
        u32 word;
        memcpy(&word, bytes + at, 4);
        OSReport("[menuFight]   +%02X %08X\n", unsigned(at), unsigned(word));
      }
    }
    return;
  }
  windowDrawSprite(0, 2, w, id, 0);
}

void menuFightButtonSecretKousan(WindowWork* w) {
  if (w == nullptr) return;
  menuButtonNormal(w);
  // Tested after the normal buttons, so that running out of time closes the question as a back-out
  // whatever was pressed in the same call.
  if (menuFightSecretGivesUp() != 0) w->close = w->back = 1;
}

// Nothing to do per call: menuFightOpenTarget sets the select flags and the starting cursor
// itself.
void menuFightCtrlTarget(WindowWork*) {}

// Shows the cursor sprite only on the item the cursor is at. The flag test also hides it there
// when that position can't be chosen, as when the cursor falls back to 0.
void menuFightDrawTargetCursor(WindowWork* w, WinSprite* sprite) {
  if (w == nullptr || sprite == nullptr) return;
  const bool on = menuItemBiosGetSelectFlag(sprite->itemId) != 0 && menuGetCursorItemID(u32(w->id)) == sprite->itemId;
  winSpriteSetDisp(sprite, on ? 1 : 0);
}

}  // extern "C"

// The top command menu's and the move menu's rows name their handlers.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "75", menuFightMainCtrl);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "76", menuFightWazaCtrl);
// The command windows' items name their handlers.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "180 193 4557 4568", menuFightDrawCmdMsg);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "194", menuFightDrawPP);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "195", menuFightDrawType);

// The move menu's buttons, its move rows, the give-up question's buttons and the target
// menu with its cursor items name their handlers.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "76", menuFightWazaButton);
// This range must match kRowItems, as the handler derives its row from the item id.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "196-199", menuFightDrawWaza);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "251", menuFightButtonSecretKousan);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "255", menuFightCtrlTarget);
// The same four items that menuFightTargetItem returns; a new target position needs an entry in
// both places.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "4696-4699", menuFightDrawTargetCursor);
