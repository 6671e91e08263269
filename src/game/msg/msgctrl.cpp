// The control codes' handlers, their table, the value slots and the number formats. A
// handler reads its operands at the record's text cursor in every pass it runs in; a code
// that waits moves the cursor back to its escape ("holds") so that it runs again.
#include "msg/msgctrl.h"
#include "kx/data_decl.h"

#include <string.h>

#include "battle/fight_data.h"
#include "battle/fight_floor.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "doredo/byte_order.hpp"
#include "game/main.h"
#include "kx/kx_vm.h"
#include "kx/kx_sound.h"
#include "menu/menu.h"
#include "msg/kx_msg_print.h"
#include "msg/kx_msg_text.h"
#include "msg_internal.h"
#include "records/item_data.h"
#include "records/savedata.h"
#include "records/vexlorn_data.h"
#include "records/waza_data.h"

u16 msgctrl_digits[2][16];
u32 msgctrl_palette_count;
u8 msgctrl_palette[256][4];

namespace {

// Slots by code; 16-bit ones keep the low half.
u32 s_slots[KXMSG_CONTROL_COUNT];
// A number buffer per code, and the time's.
u16 s_numbers[KXMSG_CONTROL_COUNT][16];
u16 s_time[8];

constexpr bool has_slot(u32 code) {
  if (code >= 0x0D && code <= 0x2A) return true;
  switch (code) {
    // clang-format off
    case 0x2D: case 0x2E: case 0x2F: case 0x30: case 0x31: case 0x32: case 0x33: case 0x34: case 0x35:
    case 0x36: case 0x37: case 0x39: case 0x41: case 0x42: case 0x43: case 0x44: case 0x4B: case 0x4C:
    case 0x4D: case 0x4E: case 0x50: case 0x51: case 0x55: case 0x56: case 0x57: case 0x58: case 0x59:
    case 0x5D:
      return true;
    default:
      return false;
      // clang-format on
  }
}

constexpr bool narrow(u32 code) {
  switch (code) {
    case 0x2D:
    case 0x2E:
    case 0x39:
    case 0x4E:
    case 0x58:
    case 0x59:
    case 0x5D: return true;
    default: return false;
  }
}

// The bits a slot keeps of a value stored in it, 0 for a code without a slot: the battle
// stores a dozen values each time it names a creature, so a store is one look.
struct SlotKeeps {
  u32 keep[KXMSG_CONTROL_COUNT];
  constexpr SlotKeeps() : keep{} {
    for (u32 code = 0; code < KXMSG_CONTROL_COUNT; ++code) {
      keep[code] = !has_slot(code) ? 0 : narrow(code) ? 0xFFFFu : 0xFFFFFFFFu;
    }
  }
  constexpr u32 operator[](u32 code) const { return keep[code]; }
};
constexpr SlotKeeps kSlotKeeps;

// An operand past the end of its text's bank reads 0 and the cursor stays: the text is cut
// there.
u8 operand(MessageTask* t) {
  if (pc_msg_text_fits(t->textCursor, 1) == 0) return 0;
  const u8 v = *kx_ptr<const u8>(t->textCursor);
  t->textCursor += 1;
  return v;
}

u32 hold(MessageTask* t) {
  t->textCursor -= 3;
  return 1;
}

bool window10_open() { return menuIsCheck(10) != 0; }

// Name keys of the ids in the slots; only an item without one gets a stand-in text.
u32 item_name_key(u32 slot) {
  const u32 key = itemGetStatus(nullptr, u16(s_slots[slot]), 1, 0);
  return key != 0 ? key : 11118;
}
// A message's text as an insertion.
u32 message_text(u32 key) {
  const u16* text = KXmsgGetKXchar(key);
  return text != nullptr ? msg_addr(text) : 0;
}

bool handheld_battle() { return fightFloorGetStatus(nullptr, 0, 26, 0) == 16; }

// The creature on the field a battle message names: its nickname, or in a battle with the
// handheld the trainer's name and the nickname together.
u32 creature_name(u32 slot) {
  const auto* fo = kx_ptr<const FightOutVexlorn>(s_slots[slot]);
  if (fo == nullptr) return 0;
  Vexlorn* v = fightOutVexlornGetVexlornPtr(fo);
  const u32 nickname = v != nullptr ? vexlornGetStatus(v, 0, 119, 0) : 0;
  FightTrainer* owner = fightFloorGetFightOutVexlornPtrToFightTrainerPtr(nullptr, fo);
  if (handheld_battle() && owner != nullptr) {
    s_slots[0x4D] = fightTrainerGetNamePtr(owner);
    s_slots[0x57] = nickname;
    return message_text(30497);
  }
  return nickname;
}
// The side of a creature on the field followed by a particle (0 topic, 1 object,
// 2 possessive); the messages carry the wording.
u32 _msgctrlSideName(const FightOutVexlorn* fo, u32 particle) {
  if (fo == nullptr) return 0;
  const u32 type = fightFloorGetStatus(nullptr, 0, 20, 0);
  auto* side = static_cast<FightSide*>(fightTargetGetPtr(2, fo, type));
  FightTrainer* owner = fightFloorGetFightOutVexlornPtrToFightTrainerPtr(nullptr, fo);
  u32 fighting = 0;
  for (u32 slot = 0; side != nullptr && slot < 2; ++slot) {
    FightTrainer* trainer = fightSideGetValidFightTrainerPtr(side, slot);
    if (trainer == nullptr || !fightTrainerCheckDoFight(trainer)) continue;
    s_slots[fighting == 0 ? 0x4D : 0x57] = fightTrainerGetNamePtr(trainer);
    ++fighting;
  }
  if (handheld_battle() && owner != nullptr) {
    static const u32 kBoth[3] = {30500, 30502, 30504}, kOne[3] = {30498, 30501, 30503};
    if (fighting == 2) return message_text(kBoth[particle]);
    s_slots[0x4D] = fightTrainerGetNamePtr(owner);
    return message_text(kOne[particle]);
  }
  static const u32 kHost[3] = {30346, 30348, 30344}, kOther[3] = {30345, 30347, 30343};
  const bool host = side != nullptr && side == fightTargetGetPtr(4, nullptr, type);
  return message_text(host ? kHost[particle] : kOther[particle]);
}
u32 side_name(u32 slot, u32 particle) {
  return _msgctrlSideName(kx_ptr<const FightOutVexlorn>(s_slots[slot]), particle);
}
// A number into the code's own buffer, so that one message can show several.
u32 number(u32 code, u32 slot, s32 mode) {
  return msg_addr(_msgctrlMakeDigit(s_numbers[code], 16, s_slots[slot], mode));
}
void put_be(u16* at, u16 v) { doredo::store_be16(at, v); }

}  // namespace

extern "C" {


u32 msgctrlCR(MessageTask* t) {
  t->cursorX = t->startX;
  t->cursorY += f32(t->cellHeight + t->lineGap) * t->scaleY;
  return 0;
}

// Waits for a key, without arrow, sound or page break.
u32 msgctrlKeyEnd(MessageTask* t) {
  if (t->mode & 2) t->keyPressed = 1;
  if (window10_open()) {
    t->keyPressed = 0;
    return hold(t);
  }
  if (t->keyPressed) {
    t->keyPressed = 0;
    return 1;
  }
  return hold(t);
}

// The page wait: the next page begins after it, so the previous one disappears.
u32 msgctrlKeyWait(MessageTask* t) {
  if (t->mode & 2) t->keyPressed = 1;
  const bool blocked = window10_open();
  if (blocked) t->keyPressed = 0;
  if (t->layoutPass) {
    t->cursorX = t->startX;
    t->cursorY = t->startY;
    return 1;
  }
  if (!blocked && t->keyPressed) {
    t->keyPressed = 0;
    t->pageStart = t->textCursor;
    if ((t->mode & 2) == 0) soundStartSE(36);
    return 1;
  }
  t->arrowShown = 1;
  return hold(t);
}

u32 msgctrlRubyStart(MessageTask* t) {
  if (t->layoutPass) KXmsgInitRuby(t);
  t->rubyState = 1;
  return 0;
}
u32 msgctrlRubyTop(MessageTask* t) {
  t->rubyState = 2;
  return 0;
}
u32 msgctrlRubyEnd(MessageTask* t) {
  t->rubyState = 0;
  return 0;
}

u32 msgctrlFont(MessageTask* t) {
  t->fontId = operand(t);
  KXmsgSetFontInfo(t);
  return 0;
}

u32 msgctrlColor(MessageTask* t) {
  u32 c = 0;
  for (int i = 0; i < 4; ++i) c = c << 8 | operand(t);
  if (t->layoutPass) {
    t->color = c;
    KXmsgSetColor(t);
  }
  return 0;
}

// Holds for the operand + 1 reveal steps. A held step goes back over the operand it read
// as well, to the code's escape: the next step reads the code again, not its operand as a
// letter (which would end the wait after one step and show a letter that is none).
u32 msgctrlWait(MessageTask* t) {
  const u32 at = t->textCursor;
  const u8 frames = operand(t);
  if (t->layoutPass) return 0;
  if (t->waitCounter == 0) t->waitCounter = s16(frames + 1);
  --t->waitCounter;
  if (t->waitCounter > 0) {
    t->textCursor = at;
    return hold(t);
  }
  return 0;
}

// The codes that insert the text (or message key) stored in their own slot.
u32 msgctrlEvStrBuf0(MessageTask*) { return s_slots[0x0D]; }
u32 msgctrlEvStrBuf1(MessageTask*) { return s_slots[0x0E]; }
u32 msgctrlMyName(MessageTask*) { return s_slots[0x13]; }
u32 msgctrlMyMons(MessageTask*) { return s_slots[0x14]; }
u32 msgctrlMyMons2(MessageTask*) { return s_slots[0x15]; }
u32 msgctrlEnemyMons(MessageTask*) { return s_slots[0x16]; }
u32 msgctrlEnemyMons2(MessageTask*) { return s_slots[0x17]; }
u32 msgctrlEnemyTmons(MessageTask*) { return s_slots[0x18]; }
u32 msgctrlEnemyTmons2(MessageTask*) { return s_slots[0x19]; }
u32 msgctrlSpeabiNamea(MessageTask*) { return s_slots[0x1A]; }
u32 msgctrlSpeabiNamed(MessageTask*) { return s_slots[0x1B]; }
u32 msgctrlSpeabiNamec(MessageTask*) { return s_slots[0x1C]; }
u32 msgctrlSpeabiNamet(MessageTask*) { return s_slots[0x1D]; }
u32 msgctrlTrainerType(MessageTask*) { return s_slots[0x22]; }
u32 msgctrlTrainerName(MessageTask*) { return s_slots[0x23]; }
u32 msgctrlTrainerLose(MessageTask*) { return s_slots[0x24]; }
u32 msgctrlTrainerEnename(MessageTask*) { return s_slots[0x25]; }
u32 msgctrlTrainerEnename2(MessageTask*) { return s_slots[0x26]; }
u32 msgctrlTrainerClientno(MessageTask*) { return s_slots[0x27]; }
u32 msgctrlWazaName(MessageTask*) { return s_slots[0x28]; }
u32 msgctrlItemName(MessageTask*) { return s_slots[0x29]; }
u32 msgctrlPasoName(MessageTask*) { return s_slots[0x2A]; }
u32 msgctrlMsgID(MessageTask*) { return s_slots[0x31]; }
u32 msgctrlVexlorn(MessageTask*) { return s_slots[0x32]; }
u32 msgctrlVexlorn2(MessageTask*) { return s_slots[0x33]; }
u32 msgctrlMenuVexlorn(MessageTask*) { return s_slots[0x36]; }
u32 msgctrlMenuMsg(MessageTask*) { return s_slots[0x37]; }
u32 msgctrlEvStrBuf2(MessageTask*) { return s_slots[0x41]; }
u32 msgctrlString(MessageTask*) { return s_slots[0x4D]; }
u32 msgctrlMenuMsg2(MessageTask*) { return s_slots[0x51]; }
u32 msgctrlMenuMsgID(MessageTask*) { return s_slots[0x55]; }
u32 msgctrlMenuMsgID2(MessageTask*) { return s_slots[0x56]; }
u32 msgctrlString2(MessageTask*) { return s_slots[0x57]; }
u32 msgctrlNpc(MessageTask*) { return s_slots[0x59]; }

u32 msgctrlHero(MessageTask*) {
  const u16* name = heroBiosGetNamePtr(nullptr);
  return name != nullptr ? msg_addr(name) : 0;
}
u32 msgctrlQuenla(MessageTask*) {
  const u16* name = heroBiosGetQuenlaNamePtr(nullptr);
  return name != nullptr ? msg_addr(name) : 0;
}

u32 msgctrlItem(MessageTask*) { return item_name_key(0x2D); }
u32 msgctrlItem2(MessageTask*) { return item_name_key(0x2E); }
u32 msgctrlWaza(MessageTask*) { return wazaGetStatus(nullptr, u16(s_slots[0x39]), 1, 0); }
u32 msgctrlVexlornID(MessageTask*) {
  const void* record = vexlornDataBiosGetPtr(u16(s_slots[0x4E]));
  return record != nullptr ? vexlornDataBiosGetName(record) : 0;
}
u32 msgctrlTribe(MessageTask*) {
  const void* record = fightTrainerKindDataBiosGetPtr(u16(s_slots[0x58]));
  return record != nullptr ? fightTrainerKindDataBiosGetPrefixName(record) : 0;
}

u32 msgctrlAttackMons(MessageTask*) { return creature_name(0x0F); }
u32 msgctrlDeffenceMons(MessageTask*) { return creature_name(0x10); }
u32 msgctrlClientMos(MessageTask*) { return creature_name(0x11); }
u32 msgctrlTsuikaMons(MessageTask*) { return creature_name(0x12); }
u32 msgctrlClientnowork(MessageTask*) { return creature_name(0x1E); }

u32 msgctrlSideAttackNameha(MessageTask*) { return side_name(0x1F, 0); }
u32 msgctrlSideAttackNamewo(MessageTask*) { return side_name(0x20, 1); }
u32 msgctrlSideAttackNameno(MessageTask*) { return side_name(0x21, 2); }
u32 msgctrlSideDefenceNameha(MessageTask*) { return side_name(0x42, 0); }
u32 msgctrlSideDefenceNamewo(MessageTask*) { return side_name(0x43, 1); }
u32 msgctrlSideDefenceNameno(MessageTask*) { return side_name(0x44, 2); }

u32 msgctrlDigit(MessageTask*) { return number(0x2F, 0x2F, 0); }
u32 msgctrlDigit2(MessageTask*) { return number(0x30, 0x30, 0); }
u32 msgctrlMenuDigit(MessageTask*) { return number(0x34, 0x34, 0); }
u32 msgctrlMenuDigit2(MessageTask*) { return number(0x35, 0x35, 0); }
u32 msgctrlMenuUDigit(MessageTask*) { return number(0x45, 0x34, 1); }
u32 msgctrlMenuUDigit2(MessageTask*) { return number(0x46, 0x35, 1); }
// Both hexadecimal codes print slot 0x34.
u32 msgctrlMenuHex(MessageTask*) { return number(0x47, 0x34, 3); }
u32 msgctrlMenuHex2(MessageTask*) { return number(0x48, 0x34, 3); }
u32 msgctrlMenuZDigit(MessageTask*) { return number(0x49, 0x34, 2); }
u32 msgctrlMenuZDigit2(MessageTask*) { return number(0x4A, 0x35, 2); }
u32 msgctrlMoney(MessageTask*) { return number(0x4B, 0x4B, 4); }
u32 msgctrlMenuFullDigit(MessageTask*) { return number(0x4F, 0x34, 5); }
u32 msgctrlMenuMoney(MessageTask*) { return number(0x50, 0x50, 4); }

// Seconds as hours and minutes: two hour digits, three from 100 hours on.
u32 msgctrlTime(MessageTask*) {
  u32 s = s_slots[0x4C];
  u32 hours = s / 3600;
  const u32 minutes = (s % 3600) / 60;
  u16* out = s_time;
  if (s > 359999) {
    // The first character of hours / 100 written as a number: its leading digit.
    u32 lead = hours / 100;
    while (lead >= 10) lead /= 10;
    put_be(out++, msgctrl_digits[0][lead]);
    hours %= 100;
  }
  put_be(out++, msgctrl_digits[0][hours / 10]);
  put_be(out++, msgctrl_digits[0][hours % 10]);
  put_be(out++, 0x003A);
  put_be(out++, msgctrl_digits[0][minutes / 10]);
  put_be(out++, msgctrl_digits[0][minutes % 10]);
  put_be(out, 0);
  return msg_addr(s_time);
}

u32 msgctrlPalette(MessageTask* t) {
  const u8 index = operand(t);
  if (t->layoutPass) {
    const u8* e = msgctrl_palette[index < msgctrl_palette_count ? index : 0];
    t->color = doredo::load_be32(e);
    KXmsgSetColor(t);
  }
  return 0;
}

u32 msgctrlSeOff(MessageTask*) { return 0; }
u32 msgctrlSeOn(MessageTask*) { return 0; }

u32 msgctrlShadow(MessageTask* t) {
  const u8 v = operand(t);
  if (t->layoutPass) t->shadowMode = v;
  return 0;
}
u32 msgctrlAlign(MessageTask* t) {
  const u8 v = operand(t);
  if (t->layoutPass) {
    t->align = v;
    KXmsgAdjustAlign(t);
  }
  return 0;
}
u32 msgctrlTalkSE(MessageTask* t) {
  const u8 v = operand(t);
  if (!t->layoutPass) t->talkSound = s8(v);
  return 0;
}
u32 msgctrlIndentOff(MessageTask* t) {
  t->indentOff = 1;
  return 0;
}
u32 msgctrlLineSpace(MessageTask* t) {
  const u8 v = operand(t);
  if (t->layoutPass) t->lineGap = s8(v);
  return 0;
}
u32 msgctrlBaseLineBias(MessageTask* t) {
  const u8 v = operand(t);
  if (t->layoutPass) t->baselineBias = s8(v);
  return 0;
}
u32 msgctrlSndPlay(MessageTask*) {
  if (s_slots[0x5D] != 0) std104_soundSetBackgroundMusic(s_slots[0x5D], 0, 255);
  return 0;
}
u32 msgctrlSndWait(MessageTask* t) {
  if (s_slots[0x5D] == 0) return 0;
  if (KXsndGetStatus(s_slots[0x5D]) == 2) return hold(t);
  return 0;
}

}  // extern "C"

namespace {

constexpr u32 L = KXMSG_MEASURE;
constexpr u32 A = KXMSG_EXECUTE;
constexpr u32 S = KXMSG_STOP;
constexpr u32 K1 = 1u << 30;
constexpr u32 K2 = 2u << 30;

// The handler of each code, one line a row of the disc's table; the codes without one are
// null.
#define VASK_MSGCTRL_ROW(handler) handler
// clang-format off
constexpr MessageControlFunc kHandlers[KXMSG_CONTROL_COUNT] = {
    VASK_MSGCTRL_ROW(msgctrlCR),  // 0x00
    VASK_MSGCTRL_ROW(msgctrlCR),  // 0x01
    VASK_MSGCTRL_ROW(msgctrlKeyEnd),  // 0x02
    VASK_MSGCTRL_ROW(msgctrlKeyWait),  // 0x03
    VASK_MSGCTRL_ROW(msgctrlRubyStart),  // 0x04
    VASK_MSGCTRL_ROW(msgctrlRubyTop),  // 0x05
    VASK_MSGCTRL_ROW(msgctrlRubyEnd),  // 0x06
    VASK_MSGCTRL_ROW(msgctrlFont),  // 0x07
    VASK_MSGCTRL_ROW(msgctrlColor),  // 0x08
    VASK_MSGCTRL_ROW(msgctrlWait),  // 0x09
    VASK_MSGCTRL_ROW(nullptr),  // 0x0A
    VASK_MSGCTRL_ROW(nullptr),  // 0x0B
    VASK_MSGCTRL_ROW(nullptr),  // 0x0C
    VASK_MSGCTRL_ROW(msgctrlEvStrBuf0),  // 0x0D
    VASK_MSGCTRL_ROW(msgctrlEvStrBuf1),  // 0x0E
    VASK_MSGCTRL_ROW(msgctrlAttackMons),  // 0x0F
    VASK_MSGCTRL_ROW(msgctrlDeffenceMons),  // 0x10
    VASK_MSGCTRL_ROW(msgctrlClientMos),  // 0x11
    VASK_MSGCTRL_ROW(msgctrlTsuikaMons),  // 0x12
    VASK_MSGCTRL_ROW(msgctrlMyName),  // 0x13
    VASK_MSGCTRL_ROW(msgctrlMyMons),  // 0x14
    VASK_MSGCTRL_ROW(msgctrlMyMons2),  // 0x15
    VASK_MSGCTRL_ROW(msgctrlEnemyMons),  // 0x16
    VASK_MSGCTRL_ROW(msgctrlEnemyMons2),  // 0x17
    VASK_MSGCTRL_ROW(msgctrlEnemyTmons),  // 0x18
    VASK_MSGCTRL_ROW(msgctrlEnemyTmons2),  // 0x19
    VASK_MSGCTRL_ROW(msgctrlSpeabiNamea),  // 0x1A
    VASK_MSGCTRL_ROW(msgctrlSpeabiNamed),  // 0x1B
    VASK_MSGCTRL_ROW(msgctrlSpeabiNamec),  // 0x1C
    VASK_MSGCTRL_ROW(msgctrlSpeabiNamet),  // 0x1D
    VASK_MSGCTRL_ROW(msgctrlClientnowork),  // 0x1E
    VASK_MSGCTRL_ROW(msgctrlSideAttackNameha),  // 0x1F
    VASK_MSGCTRL_ROW(msgctrlSideAttackNamewo),  // 0x20
    VASK_MSGCTRL_ROW(msgctrlSideAttackNameno),  // 0x21
    VASK_MSGCTRL_ROW(msgctrlTrainerType),  // 0x22
    VASK_MSGCTRL_ROW(msgctrlTrainerName),  // 0x23
    VASK_MSGCTRL_ROW(msgctrlTrainerLose),  // 0x24
    VASK_MSGCTRL_ROW(msgctrlTrainerEnename),  // 0x25
    VASK_MSGCTRL_ROW(msgctrlTrainerEnename2),  // 0x26
    VASK_MSGCTRL_ROW(msgctrlTrainerClientno),  // 0x27
    VASK_MSGCTRL_ROW(msgctrlWazaName),  // 0x28
    VASK_MSGCTRL_ROW(msgctrlItemName),  // 0x29
    VASK_MSGCTRL_ROW(msgctrlPasoName),  // 0x2A
    VASK_MSGCTRL_ROW(msgctrlHero),  // 0x2B
    VASK_MSGCTRL_ROW(msgctrlQuenla),  // 0x2C
    VASK_MSGCTRL_ROW(msgctrlItem),  // 0x2D
    VASK_MSGCTRL_ROW(msgctrlItem2),  // 0x2E
    VASK_MSGCTRL_ROW(msgctrlDigit),  // 0x2F
    VASK_MSGCTRL_ROW(msgctrlDigit2),  // 0x30
    VASK_MSGCTRL_ROW(msgctrlMsgID),  // 0x31
    VASK_MSGCTRL_ROW(msgctrlVexlorn),  // 0x32
    VASK_MSGCTRL_ROW(msgctrlVexlorn2),  // 0x33
    VASK_MSGCTRL_ROW(msgctrlMenuDigit),  // 0x34
    VASK_MSGCTRL_ROW(msgctrlMenuDigit2),  // 0x35
    VASK_MSGCTRL_ROW(msgctrlMenuVexlorn),  // 0x36
    VASK_MSGCTRL_ROW(msgctrlMenuMsg),  // 0x37
    VASK_MSGCTRL_ROW(msgctrlPalette),  // 0x38
    VASK_MSGCTRL_ROW(msgctrlWaza),  // 0x39
    VASK_MSGCTRL_ROW(nullptr),  // 0x3A
    VASK_MSGCTRL_ROW(nullptr),  // 0x3B
    VASK_MSGCTRL_ROW(nullptr),  // 0x3C
    VASK_MSGCTRL_ROW(msgctrlSeOff),  // 0x3D
    VASK_MSGCTRL_ROW(msgctrlSeOn),  // 0x3E
    VASK_MSGCTRL_ROW(nullptr),  // 0x3F
    VASK_MSGCTRL_ROW(nullptr),  // 0x40
    VASK_MSGCTRL_ROW(msgctrlEvStrBuf2),  // 0x41
    VASK_MSGCTRL_ROW(msgctrlSideDefenceNameha),  // 0x42
    VASK_MSGCTRL_ROW(msgctrlSideDefenceNamewo),  // 0x43
    VASK_MSGCTRL_ROW(msgctrlSideDefenceNameno),  // 0x44
    VASK_MSGCTRL_ROW(msgctrlMenuUDigit),  // 0x45
    VASK_MSGCTRL_ROW(msgctrlMenuUDigit2),  // 0x46
    VASK_MSGCTRL_ROW(msgctrlMenuHex),  // 0x47
    VASK_MSGCTRL_ROW(msgctrlMenuHex2),  // 0x48
    VASK_MSGCTRL_ROW(msgctrlMenuZDigit),  // 0x49
    VASK_MSGCTRL_ROW(msgctrlMenuZDigit2),  // 0x4A
    VASK_MSGCTRL_ROW(msgctrlMoney),  // 0x4B
    VASK_MSGCTRL_ROW(msgctrlTime),  // 0x4C
    VASK_MSGCTRL_ROW(msgctrlString),  // 0x4D
    VASK_MSGCTRL_ROW(msgctrlVexlornID),  // 0x4E
    VASK_MSGCTRL_ROW(msgctrlMenuFullDigit),  // 0x4F
    VASK_MSGCTRL_ROW(msgctrlMenuMoney),  // 0x50
    VASK_MSGCTRL_ROW(msgctrlMenuMsg2),  // 0x51
    VASK_MSGCTRL_ROW(msgctrlShadow),  // 0x52
    VASK_MSGCTRL_ROW(msgctrlAlign),  // 0x53
    VASK_MSGCTRL_ROW(msgctrlTalkSE),  // 0x54
    VASK_MSGCTRL_ROW(msgctrlMenuMsgID),  // 0x55
    VASK_MSGCTRL_ROW(msgctrlMenuMsgID2),  // 0x56
    VASK_MSGCTRL_ROW(msgctrlString2),  // 0x57
    VASK_MSGCTRL_ROW(msgctrlTribe),  // 0x58
    VASK_MSGCTRL_ROW(msgctrlNpc),  // 0x59
    VASK_MSGCTRL_ROW(msgctrlIndentOff),  // 0x5A
    VASK_MSGCTRL_ROW(msgctrlLineSpace),  // 0x5B
    VASK_MSGCTRL_ROW(msgctrlBaseLineBias),  // 0x5C
    VASK_MSGCTRL_ROW(msgctrlSndPlay),  // 0x5D
    VASK_MSGCTRL_ROW(msgctrlSndWait),  // 0x5E
};
// clang-format on
#undef VASK_MSGCTRL_ROW
static_assert(kHandlers[0x5E] == msgctrlSndWait && kHandlers[0x3D] == msgctrlSeOff, "one handler per code, in order");

u32 flags_of(u32 code) {
  u32 runs;
  switch (code) {
    case 0x00:
    case 0x01: runs = L; break;
    case 0x3D:
    case 0x3E:
    case 0x5A:
    case 0x5D: runs = A; break;
    case 0x02:
    case 0x5E: runs = A | S; break;
    case 0x03:
    case 0x09: runs = L | A | S; break;
    case 0x0A:
    case 0x0B:
    case 0x0C: runs = 0; break;
    default: runs = L | A; break;
  }
  u32 kind = 0;
  if ((code >= 0x0D && code <= 0x2C) || code == 0x2F || code == 0x30 || (code >= 0x32 && code <= 0x37) ||
      code == 0x3C || (code >= 0x41 && code <= 0x4D) || (code >= 0x4F && code <= 0x51) || code == 0x57) {
    kind = K1;
  }
  switch (code) {
    case 0x2D:
    case 0x2E:
    case 0x31:
    case 0x39:
    case 0x3A:
    case 0x3B:
    case 0x4E:
    case 0x55:
    case 0x56:
    case 0x58:
    case 0x59: kind = K2; break;
    default: break;
  }
  return runs | kind;
}

}  // namespace

extern "C" {

MessageControl msgctrlcode[KXMSG_CONTROL_COUNT];

void msgctrlInitValue(void) {
  static const u32 kCleared[] = {0x32, 0x33, 0x36, 0x37, 0x4D, 0x51, 0x57};
  for (u32 slot : kCleared) s_slots[slot] = 0;
}

u32 msgctrlGetValue(u32 slot) { return slot < KXMSG_CONTROL_COUNT && has_slot(slot) ? s_slots[slot] : 0; }

void _msgctrlStoreValue(u32 slot, u32 value) {
  if (slot >= KXMSG_CONTROL_COUNT) return;
  const u32 keep = kSlotKeeps[slot];
  if (keep != 0) s_slots[slot] = value & keep;
}

u16* _msgctrlMakeDigit(u16* buffer, s32 length, u32 value, s32 mode) {
  if (buffer == nullptr || length < 2) return buffer;
  if (mode < 0 || mode > 5) mode = 1;
  const u16* table = msgctrl_digits[mode == 5 ? 1 : 0];
  const bool negative = (mode == 0 || mode == 5) && s32(value) < 0;
  u32 v = negative ? u32(-s64(s32(value))) : value;
  const u32 base = mode == 3 ? 16 : 10;
  const s32 minimum = mode == 2 ? 10 : mode == 3 ? 8 : 1;
  s32 at = length - 1;
  put_be(&buffer[at], 0);
  s32 digits = 0;
  while ((v != 0 || digits < minimum) && at > 0) {
    if (mode == 4 && digits != 0 && digits % 3 == 0) {
      put_be(&buffer[--at], 0x002C);
      if (at == 0) break;
    }
    put_be(&buffer[--at], table[v % base]);
    v /= base;
    ++digits;
  }
  if (negative && at > 0) put_be(&buffer[--at], 0x002D);
  return &buffer[at];
}

void pc_msgctrl_table_fill(void) {
  for (u32 code = 0; code < KXMSG_CONTROL_COUNT; ++code) {
    msgctrlcode[code].flags = flags_of(code);
    const MessageControlFunc h = kHandlers[code];
    msgctrlcode[code].handler =
        h != nullptr ? kx_addr32(reinterpret_cast<const void*>(h), "src/game/msg", __LINE__) : 0;
  }
}

}  // extern "C"

// The control table is the game's data, handed to the message system by the start-up
// (its second call after the natives' set-up, right after the message system's own): its
// rows' flags come as the disc holds them, and each row's handler slot is the handler of
// its code.
VASK_DATA_SWAPPED(msgctrlcode, 0, 1520, 4);
VASK_DATA_SLOTS(msgctrlcode, 16, 16, "4:fn");
VASK_DATA_AT_CALL(msgctrlcode, KXmsgSetCtrlFunc, 3, 0);
VASK_DATA_CALLED_AFTER(KXmsgSetCtrlFunc, mainSystemStart, fn_800F75FC, 2);
VASK_DATA_BIND_LIST(msgctrlcode, 16, 4, 0, kHandlers, VASK_MSGCTRL_ROW);
VASK_DATA_BIND_NONE(msgctrlcode, 16, 4, "10-12 58-60 63-64");
// The two digit letter tables are the only data the number maker forms the address of; it
// is the first call of the plain number code's handler.
VASK_DATA_SWAPPED(msgctrl_digits, 0, 64, 2);
VASK_DATA_AT_CODE(msgctrl_digits, _msgctrlMakeDigit, "address", 0);
VASK_DATA_CALLED(_msgctrlMakeDigit, msgctrlDigit, 1);

// The message palette lies at the one data address the palette code's handler forms, its
// count the word it loads first (an index at or above it takes entry 0): 4-byte entries of
// red, green, blue and alpha, kept as stored.
VASK_DATA_PLAIN_COUNTED(msgctrl_palette, 0, 4, 0, 256);
VASK_DATA_AT_CODE_COUNTED(msgctrl_palette, msgctrlPalette, "address", 0, 1);
VASK_DATA_COUNT(msgctrl_palette_count, msgctrl_palette);
VASK_DATA_OPTIONAL(msgctrl_palette, "a message's palette colour is then entry 0 of no entries: transparent");
