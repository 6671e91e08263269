// The item-use handlers: the party-menu ones (the player picks a creature, the item is
// applied through itemUse2Vexlorn, and one message made from the effect log tells what
// happened) and those bound to the place, the battle or the item's kind. The bag takes the
// out count only when a handler answers 0, so every refusal keeps the item.
#include "menu/item_use_handlers.h"

#include <string.h>

#include "battle/fight_floor.h"
#include "battle/fight_trainer_bios.h"
#include "battle/fight_vexlorn.h"
#include "field/evolution.h"
#include "field/world_map.h"
#include "kx/data_decl.h"
#include "kx/kx_gfx.h"
#include "kx/kx_input.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "menu/bag_menu.h"
#include "menu/bag_panels.h"
#include "menu/bag_screen.h"
#include "menu/level_up_steps.h"
#include "menu/menu.h"
#include "menu/menu_picture.h"
#include "menu/menu_sub.h"
#include "menu/party_menu.h"
#include "menu/status_screen.h"
#include "menu/win_msg.h"
#include "effect/fade.h"
#include "records/evolution.h"
#include "records/item_data.h"
#include "records/item_use.h"
#include "records/pcbox.h"
#include "records/savedata.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_data.h"
#include "records/vexlorn_grow.h"
#include "vask/bridge/hooks.h"

extern "C" {

u16 itemUseSoundItems[5];
s32 itemBattleMessageList[7][2];

}  // extern "C"

namespace {

constexpr u32 kNoEffect = 16993;
constexpr u32 kDarkRefuses = 16972;
constexpr u32 kCannotTake = 16973;
constexpr u32 kPreparedText = 224;
constexpr u32 kCondition62 = 62;
constexpr u32 kColognEvent = 0x5960010;
constexpr u32 kNotHere = 17002;

// The prepared message text: value slot 77 names it by its console address.
alignas(4) u8 g_text[(ITEM_USE_TEXT_UNITS + 1) * 2];

// Callers put the names and numbers a text refers to into their msgctrlSetValue slots before
// calling this, because the text is opened at once and closed again before the return.
void message(u32 key) {
  winMsgOpen(2, key, 1, 0);
  winMsgClose(1);
}

// The value comes back unsigned, so callers that test for more than zero cast it to s32 first;
// otherwise a negative status would pass as a large positive one.
u32 field(Vexlorn* v, u32 id) { return vexlornGetStatus(v, 0, id, 0); }

// A message's text (at most 65 characters) shown through the prepared-text message.
void show_text(u32 key) {
  // Slot 77 receives just the 32-bit address of the text, so the buffer is static and stays in
  // place while the message reads it. It holds 66 two-byte units, 65 characters and the end mark,
  // and is cleared first so nothing of an earlier text remains.
  alignas(4) static u8 text[66 * 2];
  memset(text, 0, sizeof text);
  KXmsgGetText(text, 66, key);
  msgctrlSetValue(77, kx_addr32(text, __FILE__, __LINE__));
  message(kPreparedText);
}

// The message made from the log, shown through the prepared-text message.
void show_log(const ItemUseVexlornLog* log, s16 count, Vexlorn* v) {
  // The shared buffer is overwritten by each log message, so one text must be shown before the
  // next is formatted. A count of zero or less also comes through here: apply_to_chosen shows the
  // log's message before it looks at whether the use failed.
  itemUseFormatMessage(g_text, ITEM_USE_TEXT_UNITS, log, count, v);
  msgctrlSetValue(77, kx_addr32(g_text, __FILE__, __LINE__));
  message(kPreparedText);
}

void use_sound(u16 item) {
  bool listed = false;
  // Zero entries are passed over, so an unfilled list matches no item and the sound is 1125.
  for (u16 id : itemUseSoundItems) listed = listed || (id != 0 && id == item);
  soundStartSE(listed ? 1126 : 1125);
}

// Tested before the item is applied, so a creature under condition 62 stays unchanged. The refusal
// names it through slot 50. Closing the party menu is left to the caller, since the battle handler
// that also uses this has none open.
bool refuses_items(Vexlorn* v) {
  if (vexlornIsJoutaiDataId(v, kCondition62) == 0) return false;
  msgctrlSetValue(50, vexlornBiosGetNicknamePtr(v));
  message(kCannotTake);
  return true;
}

void set_out(s32* out, s32 v) {
  if (out != nullptr) *out = v;
}

// The parameter record of an item (null when it has none).
const void* params_of(u16 item) {
  // The record is decoded into a static buffer, so the returned pointer outlives the call; the
  // next call for item 175 writes the same buffer again.
  if (item == 175) {
    // Item 175 carries its own packed record.
    alignas(4) static u8 decoded[ITEM_PARAM_SIZE];
    itemParamConvertOrigFormat(decoded, lbl_item175Param);
    return decoded;
  }
  // Parameter index 0 stands for no record, and an item without a data record is given index 0
  // too, so both cases end as null.
  const void* r = itemDataBiosGetPtr(item);
  const u8 index = r != nullptr ? itemDataBiosGetItemEffectParam(r) : 0;
  return index != 0 ? itemParamGetPtr(index) : nullptr;
}

// The party slot chosen for the item and its creature; false when cancelled (the party
// menu is then closed) or the slot holds nothing.
bool choose(u16 item, s32& slot, Vexlorn*& v, FightVexlorn*& bc) {
  // A true answer leaves the party menu open and the caller has to close it on each way out. A
  // false answer has closed it already, so callers just return. The outputs are cleared before the
  // lookup, which makes an empty slot show up as a null creature.
  slot = itemUseOpenPartyMenu(item, 1);
  v = nullptr;
  bc = nullptr;
  if (slot >= 0) itemUseGetTargetVexlorn(slot, &v, &bc);
  if (slot < 0 || v == nullptr) {
    itemUseClosePartyMenu(slot);
    return false;
  }
  return true;
}

// The choice for an item a dark creature refuses (level and evolution items).
bool choose_not_dark(u16 item, s32& slot, Vexlorn*& v, FightVexlorn*& bc) {
  if (!choose(item, slot, v, bc)) return false;
  // The refusal is shown before the menu closes, so the party list is still open during the
  // message. As with choose, a false answer means the menu needs no further closing.
  if (vexlornIsDarkVexlorn(v) == 0) return true;
  message(kDarkRefuses);
  itemUseClosePartyMenu(slot);
  return false;
}

// The evolution after a use: the port may have kept the party menu open, which then
// closes; the screen fades around the scene with the menu picture hidden.
void evolve(Vexlorn* v, s32 slot, u32 species, u16 extra, const EvolutionResult& result) {
  // The species is narrowed to 16 bits for the scene, so callers must sort out 0xFFFFFFFF
  // beforehand; it would arrive as 65535. The picture is hidden only between the two fades and is
  // switched on again before the second one starts.
  if (VaskHook_PartyListHold != nullptr && VaskHook_PartyListHold(3, slot) != 0) menuVexlornClose();
  fadeSet(3, 0.5f);
  fadeCheck(1);
  menuOffScreenSetDisp(0);
  vexlornEvolutionAll(v, u16(species), extra, &result, kx_ptr<void>(lbl_8047A2F8), 1, 0, 0);
  menuOffScreenSetDisp(1);
  fadeSet(2, 0.5f);
  fadeCheck(1);
}

// The party-menu pattern with the move slot the item works on.
s32 apply_to_chosen(u16 item, s32* out, bool pickMove, bool alwaysPickMove) {
  // The loop comes round again only when the move choice is cancelled; all other paths return.
  // Slot and creature are declared inside it, so a second pick starts without anything from the
  // first.
  for (;;) {
    s32 slot = -1;
    Vexlorn* v = nullptr;
    FightVexlorn* bc = nullptr;
    if (!choose(item, slot, v, bc)) return 1;
    if (refuses_items(v)) {
      itemUseClosePartyMenu(slot);
      return 1;
    }
    u8 move = 0;
    const void* p = params_of(item);
    // A move is asked for when the handler insists on it or when the item's own record sets the
    // select flag. Otherwise move stays 0 and the item is applied without a question.
    if (pickMove && (alwaysPickMove || (p != nullptr && itemParamGetPPSelectFlag(p) != 0))) {
      const s32 chosen = menuVexlornOpenWazaLight(s8(slot));
      if (chosen < 0) continue;  // back to the choice of a creature
      move = u8(chosen);
    }
    ItemUseVexlornLog log[ITEM_USE_LOG_CAPACITY];
    const s16 count = itemUse2Vexlorn(log, v, bc, item, move);
    // A positive count means the item did something. The list is refreshed before the message so
    // that the new values are visible while the text is read.
    if (count > 0) {
      use_sound(item);
      menuVexlornRefresh();
    }
    show_log(log, count, v);
    itemUseClosePartyMenu(slot);
    if (count < 1) return 1;
    // Items 39 to 43 used without a move choice report 0 taken although the use succeeded: item 41
    // gives 0, item 38 gives 1. Handlers that pick a move report 1 for any item id.
    set_out(out, pickMove || (item < 39 || item > 43) ? 1 : 0);
    return 0;
  }
}

}  // namespace

extern "C" {

void itemUseGetTargetVexlorn(s32 slot, Vexlorn** creature, FightVexlorn** battle) {
  Vexlorn* v = nullptr;
  FightVexlorn* bc = nullptr;
  // The flag lbl_8047A2E0 decides where the party is read from. At 1 the slot belongs to the
  // battle trainer and both outputs can be filled; otherwise the hero's party is read and the
  // battle creature stays null. A slot outside 0 to 5 gives null for both, and either output
  // pointer may itself be null.
  if (slot >= 0 && slot < 6) {
    if (lbl_8047A2E0 == 1) {
      bc = fightTrainer_GetFightVexlornPtr(kx_ptr<FightTrainer>(u32(lbl_8047A2F4)), u32(slot));
      v = bc != nullptr ? fightVexlornGetVexlornPtr(bc) : nullptr;
    } else {
      v = kx_ptr<Vexlorn>(heroGetStatus(kx_ptr<void>(lbl_8047A2F8), 3, u32(slot)));
    }
  }
  if (creature != nullptr) *creature = v;
  if (battle != nullptr) *battle = bc;
}

s32 menuUseItemRecovery(u16 item, s32* out) { return apply_to_chosen(item, out, false, false); }

s32 menuUseItemPPRecovery(u16 item, s32* out) { return apply_to_chosen(item, out, true, false); }

s32 menuUseItemWPointUp(u16 item, s32* out) { return apply_to_chosen(item, out, true, true); }

// No creature is chosen here: the menu is opened with 0 where the choosing handlers pass 1, and
// the item is then applied to slot after slot, with a separate log, sound and message for each
// creature it worked on.
s32 menuUseItemAlldeathRcv(u16 item, s32* out) {
  itemUseOpenPartyMenu(item, 0);
  s32 total = 0;
  for (s32 slot = 0; slot < 6; ++slot) {
    Vexlorn* v = nullptr;
    FightVexlorn* bc = nullptr;
    itemUseGetTargetVexlorn(slot, &v, &bc);
    if (v == nullptr || vexlornCheckValid(v) == 0) continue;
    // Creatures whose status 131 is above zero are passed over. One under condition 62 is skipped
    // without the refusal message, so it does not hold up the rest of the party.
    if (s32(field(v, 131)) > 0 || vexlornIsJoutaiDataId(v, kCondition62) != 0) continue;
    ItemUseVexlornLog log[ITEM_USE_LOG_CAPACITY];
    const s16 count = itemUse2Vexlorn(log, v, bc, item, 0);
    if (count <= 0) continue;
    use_sound(item);
    menuVexlornRefresh();
    show_log(log, count, v);
    // The total adds up log entries, not creatures. It is used only to tell zero from more than
    // zero, and a successful use takes one item however many creatures it helped.
    total += count;
  }
  if (total == 0) message(kNoEffect);
  itemUseClosePartyMenu(-1);
  if (total == 0) return 1;
  set_out(out, 1);
  return 0;
}

s32 menuUseItemListLVUp(u16 item, s32* out) {
  s32 slot = -1;
  Vexlorn* v = nullptr;
  FightVexlorn* bc = nullptr;
  if (!choose_not_dark(item, slot, v, bc)) return 1;
  u16 before[6];
  // The six stats must be read before the item is applied, because levelUpShowStats subtracts them
  // from the current ones. A stat going from 20 to 23 shows 3 on the first panel and 23 on the
  // second.
  levelUpTakeStats(v, before);
  ItemUseVexlornLog log[ITEM_USE_LOG_CAPACITY];
  if (itemUse2Vexlorn(log, v, bc, item, 0) == 0) {
    message(kNoEffect);
    itemUseClosePartyMenu(slot);
    return 1;
  }
  menuVexlornRefresh();
  soundPlayFanfare(1226, 0, 255);
  // Read after the use, so this is the new level. It goes into the message and also decides which
  // moves levelUpOfferMoves looks up.
  const u8 level = u8(field(v, 122));
  msgctrlSetValue(50, vexlornBiosGetNicknamePtr(v));
  msgctrlSetValue(47, level);
  message(16958);
  levelUpShowStats(v, before, 1);
  levelUpOfferMoves(v, level, 1, &cbForgetWazaSelect);
  u16 extra = 0;
  EvolutionResult result{};
  const u32 species = vexlornEvolutionCheck(v, 0, 0, &extra, &result);
  itemUseClosePartyMenu(slot);
  // Both 0 and 0xFFFFFFFF mean that no evolution follows; the item is still counted as used, since
  // the level was gained. The check comes after the move offers, and the party menu is closed
  // before the scene begins.
  if (species != 0 && species != 0xFFFFFFFFu) evolve(v, slot, species, extra, result);
  set_out(out, 1);
  return 0;
}

s32 menuUseItemEvolution(u16 item, s32* out) {
  s32 slot = -1;
  Vexlorn* v = nullptr;
  FightVexlorn* bc = nullptr;
  if (!choose_not_dark(item, slot, v, bc)) return 1;
  ItemUseVexlornLog log[ITEM_USE_LOG_CAPACITY];
  if (itemUse2Vexlorn(log, v, bc, item, 0) == 0) {
    message(kNoEffect);
    itemUseClosePartyMenu(slot);
    return 1;
  }
  itemUseClosePartyMenu(slot);
  u16 extra = 0;
  EvolutionResult result{};
  const u32 species = vexlornEvolutionCheck(v, 1, item, &extra, &result);
  // Here the scene is started whatever the check answered, because the item has already taken
  // effect. A result of 0xFFFFFFFF is turned into 0 first, as evolve would otherwise cut it down
  // to 65535.
  evolve(v, slot, species == 0xFFFFFFFFu ? 0 : species, extra, result);
  set_out(out, 1);
  return 0;
}

// Nothing is applied to the creature here. A completed choice queues the item with kColognEvent
// and answers 2, which differs from both the refusal (1) and the finished use (0) of the other
// handlers. A cancelled choice queues nothing.
s32 menuUseItemCologn(u16 item, s32* out) {
  const s32 slot = itemUseOpenPartyMenu(item, 1);
  itemUseClosePartyMenu(slot);
  if (slot < 0) return 1;
  std017_menuQueueAdd(item, kColognEvent);
  set_out(out, 1);
  return 2;
}

// Handed to evolutionWazaLearn as the way to pick the move to give up. Only 0 to 3 name a move
// place; a cancel (-1) or a choice of 4 becomes 0xFFFFFFFF. The screen is faded out before the
// selection and in again after it.
u32 cbForgetWazaSelect(Vexlorn* creature, u16 move, u32) {
  fadeSet(3, 0.5f);
  fadeCheck(1);
  const s32 chosen = fn_80097B04(creature, move);
  fadeSet(2, 0.5f);
  fadeCheck(1);
  return chosen >= 4 || chosen < 0 ? 0xFFFFFFFFu : u32(chosen);
}

// ---- Field and battle handlers --------------------------------------------------------

s32 itemBattleUseApplyXItem(u16 item, s32* out) {
  Vexlorn* v = nullptr;
  FightVexlorn* bc = nullptr;
  // The target slot comes from fn_80014110 instead of a party menu, so the early returns have no
  // menu to close.
  itemUseGetTargetVexlorn(fn_80014110(), &v, &bc);
  if (v == nullptr) return 1;
  if (refuses_items(v)) return 1;
  ItemUseVexlornLog log[ITEM_USE_LOG_CAPACITY];
  const s16 count = itemUse2Vexlorn(log, v, bc, item, 0);
  if (count <= 0) {
    show_text(kNoEffect);
    return 1;
  }
  use_sound(item);
  menuVexlornRefresh();
  u32 key = kNoEffect;
  // The order of the rows, not that of the log, decides the message. With log types 7 then 3 and a
  // row for 3 standing before the row for 7, the message for 3 is shown. Within a row the earliest
  // matching log entry supplies the values.
  for (const auto& row : itemBattleMessageList) {
    const ItemUseVexlornLog* hit = nullptr;
    for (s16 k = 0; k < count && k < ITEM_USE_LOG_CAPACITY && hit == nullptr; ++k) {
      if (log[k].type == row[0]) hit = &log[k];
    }
    if (hit == nullptr) continue;
    msgctrlSetValue(50, vexlornBiosGetNicknamePtr(v));
    // The value passes through s16 and s32 so that its sign survives: a stored 0xFFFF reaches the
    // message slot as -1 and not as 65535.
    msgctrlSetValue(47, u32(s32(s16(hit->value))));
    msgctrlSetValue(48, u32(s32(s16(hit->extra))));
    key = u32(row[1]);
    break;
  }
  show_text(key);
  set_out(out, 1);
  return 0;
}

// Battle use of item 175, which takes its behaviour from the recovery kind in its decoded record.
// Kinds 8, 9 and 11 are accepted here but refused by the field handler below; kinds 1, 2, 19 and
// 20 are the reverse.
s32 itemFieldUseRecover(u16 item, s32* out) {
  u8 decoded[ITEM_PARAM_SIZE];
  itemParamConvertOrigFormat(decoded, lbl_item175Param);
  const u32 kind = itemParamGetRecoverType(decoded);
  if (kind == 0) return itemBattleUseApplyXItem(item, out);
  if (kind >= 3 && kind <= 11) return menuUseItemRecovery(item, out);
  if (kind == 21) return menuUseItemPPRecovery(item, out);
  message(kNotHere);
  return 1;
}

// Field use of item 175. Kinds 3 to 7 and 10 to 17 go to the plain recovery handler, so kinds 8,
// 9, 11 and 18 need care when the ranges are changed.
s32 itemFieldUseParamItem(u16 item, s32* out) {
  u8 decoded[ITEM_PARAM_SIZE];
  itemParamConvertOrigFormat(decoded, lbl_item175Param);
  const u32 kind = itemParamGetRecoverType(decoded);
  if (kind == 1) return menuUseItemAlldeathRcv(item, out);
  if (kind == 2) return menuUseItemListLVUp(item, out);
  if ((kind >= 3 && kind <= 7) || (kind >= 10 && kind <= 17)) return menuUseItemRecovery(item, out);
  if (kind == 19 || kind == 20) return menuUseItemWPointUp(item, out);
  if (kind == 21) return menuUseItemPPRecovery(item, out);
  message(kNotHere);
  return 1;
}

s32 itemFieldUseTM(u16 item, s32* out) {
  const void* r = itemDataBiosGetPtr(item);
  if (r == nullptr) return 1;
  const u8 machine = itemDataBiosGetWazaMachineNo(r);
  const u16 move = itemDataBiosGetWazaIDByWazaMachineNo(machine);
  const bool hidden = itemDataBiosGetHidenMachineNo(r) != 255;
  // Without the hook, or when it answers 0, the player is asked first. This happens before the
  // party menu opens, so declining needs no clean-up beyond the message window.
  if (VaskHook_TmSkipAsk == nullptr || VaskHook_TmSkipAsk(item) == 0) {
    soundStartSE(1227);
    msgctrlSetValue(57, move);
    message(hidden ? 16992 : 16997);
    // Opened without closing, unlike message(), so the question stays on screen behind the yes/no
    // choice. Any answer other than 0 ends the use.
    winMsgOpen(2, 17003, 1, 0);
    const s32 answer = menuSubOpenYesNo(0, -1, -1, 0);
    winMsgClose(1);
    if (answer != 0) return 1;
  }
  s32 slot = -1;
  Vexlorn* v = nullptr;
  FightVexlorn* bc = nullptr;
  if (!choose(item, slot, v, bc)) return 1;
  // The first reason that applies is the one shown: a dark creature that already knows the move
  // gets the dark refusal. The compatibility test comes last and goes by the creature's species
  // record and the machine number.
  u32 refusal = 0;
  if (vexlornIsDarkVexlorn(v) != 0) {
    refusal = kDarkRefuses;
  } else if (vexlornSearchWazaDataId(v, move) >= 0) {
    refusal = 16964;
  } else if (vexlornDataBiosGetWazaMcn(vexlornDataBiosGetPtr(u16(field(v, 110))), machine) == 0) {
    refusal = 16959;
  }
  if (refusal != 0) {
    msgctrlSetValue(50, vexlornBiosGetNicknamePtr(v));
    msgctrlSetValue(57, move);
    message(refusal);
    itemUseClosePartyMenu(slot);
    return 1;
  }
  u8 learned = 0;
  // Anything but 1 means the move was not learned, and the creature is left without the new move
  // and the item is kept. On 1, learned holds the place the move is then written to.
  if (evolutionWazaLearn(v, move, &learned, 1, &cbForgetWazaSelect, 0) != 1) {
    itemUseClosePartyMenu(slot);
    return 1;
  }
  vexlornWazaCreate(v, learned, move);
  vexlornGetFriendFormVexlornFriendFilterId(
      v, itemDataBiosGetItemSoubiDataId(itemDataBiosGetPtr(vexlornBiosGetItemDataId(v))), 4);
  itemUseClosePartyMenu(slot);
  // A hidden machine reports 0 taken and so is not used up. For the others the hook may set the
  // number; without it one is taken.
  if (hidden) {
    set_out(out, 0);
  } else {
    set_out(out, VaskHook_TmUsedCount != nullptr ? VaskHook_TmUsedCount(item, 1) : 1);
  }
  return 0;
}

// The item works only where the menu queue already has an entry for it. The answer is then 2 with
// a count of 0, and the effect is left to that entry.
s32 itemFieldUseCheckUsableList(u16 item, s32* out) {
  if (menuQueueHasItem(item) == 0) {
    message(kNotHere);
    return 1;
  }
  set_out(out, 0);
  return 2;
}

s32 itemFieldUsePlayTimeFlute(u16 item, s32* out) {
  if (menuQueueHasItem(item) == 0) {
    message(kNotHere);
    return 1;
  }
  // The same test serves twice: over the whole party, so the menu does not open when no creature
  // qualifies, and again on the chosen creature, since the player may pick one that does not.
  const auto lowers = [](Vexlorn* v) {
    return v != nullptr && vexlornCheckValid(v) != 0 && vexlornIsDarkVexlorn(v) != 0 && s32(field(v, 197)) > 0;
  };
  bool any = false;
  for (u32 slot = 0; slot < 6; ++slot) any = any || lowers(heroBiosGetVexlornPtr(kx_ptr<void>(lbl_8047A2F8), slot));
  if (!any) {
    message(kNoEffect);
    return 1;
  }
  s32 slot = -1;
  Vexlorn* v = nullptr;
  FightVexlorn* bc = nullptr;
  if (!choose(item, slot, v, bc)) return 1;
  if (!lowers(v)) {
    message(kNoEffect);
    itemUseClosePartyMenu(slot);
    return 1;
  }
  itemUseClosePartyMenu(slot);
  set_out(out, 1);
  return 2;
}

s32 itemFieldUseBall(u16, s32* out) {
  // One missing or invalid creature is enough to clear partyFull, and then the boxes no longer
  // matter. With six valid creatures at least one box must have an empty place, or the ball is
  // refused.
  bool partyFull = true;
  for (u32 slot = 0; slot < 6; ++slot) {
    Vexlorn* v = heroBiosGetVexlornPtr(kx_ptr<void>(lbl_8047A2F8), slot);
    partyFull = partyFull && v != nullptr && vexlornCheckValid(v) != 0;
  }
  bool boxRoom = false;
  for (u32 box = 0; box < pcboxGetNbVexlornBox(); ++box)
    boxRoom = boxRoom || pcboxGetVexlornBoxNbEmptySlot(nullptr, box) > 0;
  if (partyFull && !boxRoom) {
    message(17430);
    return 1;
  }
  s32 trainer = 0;
  fn_800140FC(nullptr, &trainer);
  // A second refusal covers a trainer who has already selected a ball. When both tests pass the
  // answer is 0 with a count of 0, so the use goes on without this handler having a ball removed.
  if (fightTrainerIsSelectedItemBall(kx_ptr<FightTrainer>(u32(trainer))) != 0) {
    message(17005);
    return 1;
  }
  set_out(out, 0);
  return 0;
}

s32 itemFieldUseReadEinFile(u16 item, s32* out) {
  // Pairs of item id and message. The ids lie 151 above the record indexes this handler is bound
  // to: 538 against 387, 547 against 396. An id without a row shows nothing and still answers 0.
  static const u16 kReadable[5][2] = {{538, 15156}, {541, 15158}, {540, 15160}, {539, 15152}, {547, 17605}};
  for (const auto& row : kReadable) {
    if (row[0] == item) message(row[1]);
  }
  set_out(out, 0);
  return 0;
}

s32 std163_useCologne(u16 item, s32 slot) {
  // Each row has the item id, the message at the start and the message for lowered points. For
  // item 544 the texts are 17013, then 15095, then 15097 if status 197 is above zero.
  static const u16 kColognes[3][3] = {{543, 15094, 15096}, {544, 17013, 15097}, {545, 17014, 15098}};
  const u16* row = nullptr;
  for (const auto& r : kColognes) row = r[0] == item ? r : row;
  Vexlorn* v = slot >= 0 && slot < 6 ? heroBiosGetVexlornPtr(nullptr, u32(slot)) : nullptr;
  if (row == nullptr || v == nullptr || vexlornCheckValid(v) == 0) return 1;
  msgctrlSetValue(50, vexlornBiosGetNicknamePtr(v));
  msgctrlSetValue(45, item);
  message(row[1]);
  if (gamedatasaveGetStatus(nullptr, 9) == 0) {
    static const u32 kPulses[3][2] = {{21, 60}, {21, 60}, {48, 96}};
    // The motor runs only when save status 9 is 0. The first number of a pulse goes to the motor,
    // the second is the wait in frames. The wait adds the frame step, so 60 frames at a step of 2
    // take 30 thread switches.
    for (const auto& pulse : kPulses) {
      KXinputMotorStart(1, 0, 255, pulse[0], 0);
      for (u32 frames = 0; frames < pulse[1];) {
        _threadSwitch();
        frames += KXgetFrameStep();
      }
    }
  }
  // The voice belongs to the creature's species. The loop below hands over the thread while the
  // sound's status is 2, which keeps the next message from opening over it.
  const u32 cry = vexlornDataBiosGetVoice(vexlornDataBiosGetPtr(u16(field(v, 110))));
  soundStartSE(cry);
  while (KXsndGetStatus(cry) == 2) _threadSwitch();
  msgctrlSetValue(50, vexlornBiosGetNicknamePtr(v));
  message(15095);
  // Condition 62 is removed, with its own message, before the points are touched. This does not
  // depend on status 197, so a creature can get one effect, both or neither.
  if (vexlornIsJoutaiDataId(v, kCondition62) != 0) {
    vexlornInitPersistentJoutai(v, kCondition62);
    message(17015);
  }
  if (s32(field(v, 197)) > 0) {
    vexlornAddDpFormVexlornDpFilterId(v, item, 4);
    msgctrlSetValue(50, vexlornBiosGetNicknamePtr(v));
    message(row[2]);
  }
  return 1;
}

}  // extern "C"

// The handlers each item record holds, by record index: the field use at 28, the battle
// use at 32. Records not named here hold none.
VASK_DATA_BIND(lbl_80363CF8, 40, 32, "1-12", itemFieldUseBall);
// The field and battle lists differ on purpose-built entries: records 63-67 and 70 have this
// handler in the field only, while 40-41 have it in battle only and get itemFieldUseNotNow in the
// field.
VASK_DATA_BIND(lbl_80363CF8, 40, 28, "13-33 37-39 44 133-137 139-142 63-67 70", menuUseItemRecovery);
VASK_DATA_BIND(lbl_80363CF8, 40, 32, "13-33 37-39 44 133-137 139-142 40-41", menuUseItemRecovery);
VASK_DATA_BIND(lbl_80363CF8, 40, 28, "34-36 138", menuUseItemPPRecovery);
VASK_DATA_BIND(lbl_80363CF8, 40, 32, "34-36 138", menuUseItemPPRecovery);
VASK_DATA_BIND(lbl_80363CF8, 40, 28, "40-41 73-79 103-104 106-110 143-147 168-174 179-225", itemFieldUseNotNow);
VASK_DATA_BIND(lbl_80363CF8, 40, 28, "42-43 46-51 80-81 83-86 111 148-167 254-258", itemFieldUseForbidden);
VASK_DATA_BIND(lbl_80363CF8, 40, 32, "42-43 46-51 80-81 83-86 111 148-167 254-258", itemFieldUseForbidden);
VASK_DATA_BIND(lbl_80363CF8, 40, 28, "45", menuUseItemAlldeathRcv);
VASK_DATA_BIND(lbl_80363CF8, 40, 28, "68", menuUseItemListLVUp);
VASK_DATA_BIND(lbl_80363CF8, 40, 28, "69 71", menuUseItemWPointUp);
// Records 73-79 apply their effect through the battle pointer alone; their field pointer is
// itemFieldUseNotNow, bound above.
VASK_DATA_BIND(lbl_80363CF8, 40, 32, "73-79", itemBattleUseApplyXItem);
VASK_DATA_BIND(lbl_80363CF8, 40, 28, "93-98", menuUseItemEvolution);
VASK_DATA_BIND(lbl_80363CF8, 40, 28, "121-132 259-266 268-288 391", itemFieldUseMeaningless);
// Record 175 has a separate handler for each pointer, and both choose the real handler by the
// recovery kind, so a new kind has to be considered in both.
VASK_DATA_BIND(lbl_80363CF8, 40, 28, "175", itemFieldUseParamItem);
VASK_DATA_BIND(lbl_80363CF8, 40, 32, "175", itemFieldUseRecover);
VASK_DATA_BIND(lbl_80363CF8, 40, 28, "289-346", itemFieldUseTM);
VASK_DATA_BIND(lbl_80363CF8, 40, 28, "349-385 395", itemFieldUseCheckUsableList);
VASK_DATA_BIND(lbl_80363CF8, 40, 28, "386", itemFieldUsePlayTimeFlute);
VASK_DATA_BIND(lbl_80363CF8, 40, 28, "387-390 396", itemFieldUseReadEinFile);
VASK_DATA_BIND(lbl_80363CF8, 40, 28, "392-394", menuUseItemCologn);

// The items whose use plays the other sound: the recovery handler forms the list's address
// first, after the creature took the item and before the message's text; five item ids
// in the machine's order.
VASK_DATA_SWAPPED(itemUseSoundItems, 0, 10, 2);
VASK_DATA_AT_CODE(itemUseSoundItems, menuUseItemRecovery, "address", 1);

// The cologne's action lowers the dark points through the one function it calls of the
// dark-point change's shape.
VASK_DATA_CALLED(vexlornAddDpFormVexlornDpFilterId, std163_useCologne, 0);

// The battle message list lies at the one address of the game data the battle stat items'
// handler forms (its use sound comes from the recovery's sound list through a call, its
// text buffer is its own): seven pairs of log type and message id, 32 bits each, in the
// machine's order.
VASK_DATA_SWAPPED(itemBattleMessageList, 0, 56, 4);
VASK_DATA_AT_CODE(itemBattleMessageList, itemBattleUseApplyXItem, "data", 0);
// Item 175's battle use decodes its packed parameters first: the converter is its first
// call.
VASK_DATA_CALLED(itemParamConvertOrigFormat, itemFieldUseRecover, 1);
