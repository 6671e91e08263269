// The secret layout's overlays while R is held: the four moves and one move in detail over
// the move choice, the six creatures and one creature in detail over the party choice. The
// move overlays read the move choice's own copy of its record; the party overlays read the
// trainer's battle creatures. An item without its record, trainer or creature draws nothing.
#include <string.h>
#include "kx/data_decl.h"
#include "menu/menu_data.h"

#include "battle/fight_floor.h"
#include "battle/fight_vexlorn.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_uses.h"
#include "menu/menu_fight_command.h"
#include "menu/menu_fight_secret.h"
#include "menu/menu_sub.h"
#include "menu/party_menu.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "msg/kx_msg_print.h"
#include "msg/kx_msg_text.h"
#include "msg/msgctrl.h"
#include "records/item_data.h"
#include "records/vexlorn.h"
#include "records/vexlorn_data.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"

namespace {

constexpr u32 kSeparator = 407, kNumber = 222, kName = 231;

s32 colour_of(const WinSprite* s) {
  return s32((u32(s->color[0]) << 24) | (u32(s->color[1]) << 16) | (u32(s->color[2]) << 8) | s->color[3]);
}

u32 text_addr(const u16* text) { return text != nullptr ? kx_addr32(text, __FILE__, __LINE__) : 0; }
s32 width_of(u32 key) { return s32(KXmsgGetRect(key) >> 16); }

// The move choice's copy of its record, named by the overlay's first parameter.
const MenuFightWazaStatus* move_record(WindowWork* w) {
  WindowWork* parent = windowSearchID(s32(windowGetParam(w, 0)));
  return parent != nullptr ? static_cast<const MenuFightWazaStatus*>(windowGetAllocPtr(parent)) : nullptr;
}

// The detail window's choice: its second parameter names the slot variable.
s32 chosen_slot(WindowWork* w) {
  const s32* slot = kx_ptr<const s32>(windowGetParam(w, 1));
  return slot != nullptr ? *slot : -1;
}

// A party slot's creature record under the overlay's trainer (0: the console player's).
Vexlorn* party_creature(WindowWork* w, s32 slot) {
  if (slot < 0 || slot > 5) return nullptr;
  const u32 t = windowGetParam(w, 0);
  FightTrainer* trainer = t != 0 ? kx_ptr<FightTrainer>(t) : fightFloorGetTsHeroFightTrainerPtr(nullptr);
  FightVexlorn* bc = trainer != nullptr ? fightTrainerGetValidFightVexlornPtr(trainer, u32(slot)) : nullptr;
  Vexlorn* v = bc != nullptr ? fightVexlornGetVexlornPtr(bc) : nullptr;
  return v != nullptr && vexlornCheckValid(v) != 0 ? v : nullptr;
}

u32 field(Vexlorn* v, u32 id, u32 index = 0) { return vexlornGetStatus(v, 0, id, index); }

// "current / max" around the separator, each right-aligned in its half.
void print_pair(const WinSprite* s, u32 current, u32 max, u32 key) {
  const s32 colour = colour_of(s);
  const s32 half = (s->width - width_of(kSeparator)) / 2;
  KXmsgPrintColor(half, 0, colour, kSeparator);
  msgctrlSetValue(52, current);
  KXmsgPrintRight(0, 0, s16(half), s->height, colour, key);
  msgctrlSetValue(52, max);
  KXmsgPrintRight(0, 0, s->width, s->height, colour, key);
}

void print_name(const WinSprite* s, u32 text, u32 key = kName, s32 x = 0) {
  msgctrlSetValue(55, text);
  KXmsgPrintColor(x, 0, colour_of(s), key);
}

// A label, then a number right after it.
void print_after_label(const WinSprite* s, u32 label, u32 value) {
  KXmsgPrintColor(0, 0, colour_of(s), label);
  msgctrlSetValue(52, value);
  KXmsgPrintColor(width_of(label), 0, colour_of(s), 210);
}

// A move's accuracy or power; 0 and 1 mean none.
void print_move_value(const WinSprite* s, u32 value) {
  if (value <= 1) {
    KXmsgPrintRight(0, 0, s->width, s->height, colour_of(s), 11234);
    return;
  }
  msgctrlSetValue(52, value);
  KXmsgPrintRight(0, 0, s->width, s->height, colour_of(s), 210);
}

void draw_type(WindowWork* w, u16 type) {
  const u16 sprite = fn_8010C46C(type);
  if (sprite != 0) windowDrawSprite(0, 0, w, sprite, 0);
}

u32 move_name_text(u32 move) { return text_addr(KXmsgGetKXchar(wazaGetStatus(nullptr, move, 1, 0))); }

bool has_move(u32 move) { return move != 0 && move != 355; }

}  // namespace

extern "C" {

void menuFightDrawSecretWazaSelect(WindowWork* w, WinSprite* sprite) {
  if (w == nullptr || sprite == nullptr) return;
  const s32 item = sprite->itemId;
  if (item < 4569 || item > 4589) return;
  static const s32 kRowOrder[4] = {2, 3, 0, 1};
  const s32 row = item == 4569 ? 1 : kRowOrder[(item - 4570) % 4];
  const MenuFightWazaStatus* s = move_record(w);
  if (s == nullptr) return;
  const MenuFightWazaRow& r = s->rows[row];
  winSpriteSetDisp(sprite, r.name != 0 ? 1 : 0);
  if (r.name == 0) return;
  if (item >= 4578 && item <= 4581) {
    if (r.typeSprite != 0) windowDrawSprite(0, 0, w, r.typeSprite, 0);
  } else if (item >= 4582 && item <= 4585) {
    print_pair(sprite, r.pp, r.maxPp, kNumber);
  } else if (item >= 4586) {
    print_name(sprite, r.name);
  }
}

void menuFightDrawSecretWazaDoc(WindowWork* w, WinSprite* sprite) {
  if (w == nullptr || sprite == nullptr) return;
  const s32 row = chosen_slot(w);
  const MenuFightWazaStatus* s = move_record(w);
  if (row < 0 || row > 3 || s == nullptr) return;
  Vexlorn* v = fightOutVexlornGetVexlornPtr(kx_ptr<FightOutVexlorn>(s->fightOut));
  const u32 move = v != nullptr ? field(v, 127, u32(row)) : 0;
  const MenuFightWazaRow& r = s->rows[row];
  switch (sprite->itemId) {
    case 4596: winSpriteSetDisp(sprite, row == 1 ? 1 : 0); return;
    case 4597: winSpriteSetDisp(sprite, row == 3 ? 1 : 0); return;
    case 4598: winSpriteSetDisp(sprite, row == 2 ? 1 : 0); return;
    case 4599: winSpriteSetDisp(sprite, row == 0 ? 1 : 0); return;
    case 4600:
      if (r.typeSprite != 0) windowDrawSprite(0, 0, w, r.typeSprite, 0);
      return;
    case 4601:
      if (move != 0) {
        KXmsgPrintRect(0, 0, sprite->width, sprite->height, colour_of(sprite), wazaGetStatus(nullptr, move, 34, 0));
      }
      return;
    case 4602:
      if (move != 0) print_move_value(sprite, wazaGetStatus(nullptr, move, 6, 0));
      return;
    case 4604:
      if (move != 0) print_move_value(sprite, wazaGetStatus(nullptr, move, 7, 0));
      return;
    case 4606:
      KXmsgPrintColor(0, 0, colour_of(sprite), 420);
      print_pair(sprite, r.pp, r.maxPp, kNumber);
      return;
    case 4607:
      if (r.name != 0) print_name(sprite, r.name, 207);
      return;
    default: return;
  }
}

void menuFightDrawSecretVexlorn(WindowWork* w, WinSprite* sprite) {
  if (w == nullptr || sprite == nullptr) return;
  const s32 item = sprite->itemId;
  if (item < 4629 || item > 4652) return;
  Vexlorn* v = party_creature(w, 5 - (item - 4629) % 6);
  if (v == nullptr) return;
  switch ((item - 4629) / 6) {
    case 0: windowDrawSprite(0, 0, w, menuVexlornGetStatusSprite(v, 1), 0); return;
    case 1:
      KXmsgPrintColor(0, 0, colour_of(sprite), 424);
      print_pair(sprite, field(v, 131), field(v, 135), kNumber);
      return;
    case 2: print_after_label(sprite, 423, field(v, 122)); return;
    default: print_name(sprite, field(v, 119)); return;
  }
}

void menuFightDrawSecretVexlornStatus(WindowWork* w, WinSprite* sprite) {
  if (w == nullptr || sprite == nullptr) return;
  const s32 slot = chosen_slot(w);
  const s32 item = sprite->itemId;
  if (item >= 4661 && item <= 4666) {
    static const s32 kShownFor[6] = {1, 3, 2, 0, 5, 4};
    winSpriteSetDisp(sprite, slot == kShownFor[item - 4661] ? 1 : 0);
    return;
  }
  Vexlorn* v = party_creature(w, slot);
  if (v == nullptr) return;
  const void* species = vexlornDataBiosGetPtr(u16(field(v, 110)));
  if (item >= 4670 && item <= 4681) {
    const u32 moveSlot = u32(3 - (item - 4670) % 4);
    const u32 move = field(v, 127, moveSlot);
    if (!has_move(move)) return;
    if (item <= 4673) {
      draw_type(w, u16(wazaGetStatus(nullptr, move, 3, 0)));
    } else if (item <= 4677) {
      print_pair(sprite, field(v, 128, moveSlot), u32(vexlornWazaGetMaxPP(v, moveSlot)), kNumber);
    } else {
      print_name(sprite, move_name_text(move));
    }
    return;
  }
  switch (item) {
    case 4667: windowDrawSprite(0, 0, w, menuVexlornGetStatusSprite(v, 1), 0); return;
    case 4668: {
      const u8 first = vexlornDataBiosGetZokuseiDataId(species, 0),
               second = vexlornDataBiosGetZokuseiDataId(species, 1);
      if (second != first) draw_type(w, second);
      return;
    }
    case 4669: draw_type(w, vexlornDataBiosGetZokuseiDataId(species, 0)); return;
    case 4682: {
      const u16 held = vexlornBiosGetItemDataId(v);
      if (held != 0) print_name(sprite, text_addr(KXmsgGetKXchar(itemDataBiosGetName(itemDataBiosGetPtr(held)))));
      return;
    }
    case 4683:
      KXmsgPrintColor(0, 0, colour_of(sprite), 424);
      print_pair(sprite, field(v, 131), field(v, 135), kNumber);
      return;
    case 4684: print_after_label(sprite, 423, field(v, 122)); return;
    case 4685: {
      const u32 name = text_addr(KXmsgGetKXchar(vexlornDataBiosGetName(species)));
      print_name(sprite, name);
      const u8 sex = menuSubGetVexlornSexForDisp(v);
      if (sex > 1) return;
      msgctrlSetValue(55, name);
      const s32 after = width_of(kName);
      print_name(sprite, text_addr(KXmsgGetKXchar(sex == 0 ? 3431 : 3432)), 207, after);
      return;
    }
    case 4686: print_name(sprite, field(v, 119)); return;
    default: return;
  }
}

}  // extern "C"

// The move and party overviews and their detail windows name their items' drawing.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "4569-4589", menuFightDrawSecretWazaSelect);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "4596-4607", menuFightDrawSecretWazaDoc);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "4629-4652", menuFightDrawSecretVexlorn);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "4661-4686", menuFightDrawSecretVexlornStatus);
// The party overview's status sprites come from the one call it makes to a function that
// reads the creature's fainted field and its condition's sprite id and forms one address of
// the game data: the pair of status sprite tables it indexes.
VASK_DATA_CALLED(menuVexlornGetStatusSprite, menuFightDrawSecretVexlorn, 0);
VASK_DATA_SHAPE(menuVexlornGetStatusSprite, "frame calls=2 forms=1");
