// The control codes' handlers, their table, the value slots and the number formats. A
// handler reads its operands at the record's text cursor in every pass it runs in; a code
// that waits moves the cursor back to its escape ("holds") so that it runs again.
#include "msg/msgctrl.h"

#include <string.h>

#include "battle/fight_data.h"
#include "battle/fight_floor.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "game/kx_sound.h"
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

bool has_slot(u32 code) {
  if (code >= 0x0D && code <= 0x2A) return true;
  switch (code) {
    case 0x2D: case 0x2E: case 0x2F: case 0x30: case 0x31: case 0x32: case 0x33: case 0x34: case 0x35:
    case 0x36: case 0x37: case 0x39: case 0x41: case 0x42: case 0x43: case 0x44: case 0x4B: case 0x4C:
    case 0x4D: case 0x4E: case 0x50: case 0x51: case 0x55: case 0x56: case 0x57: case 0x58: case 0x59:
    case 0x5D:
      return true;
    default:
      return false;
  }
}

bool narrow(u32 code) {
  switch (code) {
    case 0x2D: case 0x2E: case 0x39: case 0x4E: case 0x58: case 0x59: case 0x5D: return true;
    default: return false;
  }
}

u8 operand(MessageTask* t) {
  const u8 v = *kx_ptr<const u8>(t->textCursor);
  t->textCursor += 1;
  return v;
}

u32 hold(MessageTask* t) {
  t->textCursor -= 3;
  return 1;
}

// The code that is running: the byte before the cursor.
u8 this_code(const MessageTask* t) { return *kx_ptr<const u8>(t->textCursor - 1); }

bool window10_open() { return menuIsCheck(10) != 0; }

u32 cr(MessageTask* t) {
  t->cursorX = t->startX;
  t->cursorY += f32(t->cellHeight + t->lineGap) * t->scaleY;
  return 0;
}

u32 key_end(MessageTask* t) {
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

u32 key_wait(MessageTask* t) {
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

u32 ruby_start(MessageTask* t) {
  if (t->layoutPass) KXmsgInitRuby(t);
  t->rubyState = 1;
  return 0;
}
u32 ruby_top(MessageTask* t) {
  t->rubyState = 2;
  return 0;
}
u32 ruby_end(MessageTask* t) {
  t->rubyState = 0;
  return 0;
}

u32 font(MessageTask* t) {
  t->fontId = operand(t);
  KXmsgSetFontInfo(t);
  return 0;
}

u32 color(MessageTask* t) {
  u32 c = 0;
  for (int i = 0; i < 4; ++i) c = c << 8 | operand(t);
  if (t->layoutPass) {
    t->color = c;
    KXmsgSetColor(t);
  }
  return 0;
}

u32 wait(MessageTask* t) {
  const u8 frames = operand(t);
  if (t->layoutPass) return 0;
  if (t->waitCounter == 0) t->waitCounter = s16(frames + 1);
  --t->waitCounter;
  if (t->waitCounter > 0) return hold(t);
  return 0;
}

// The stored text of the running code's slot.
u32 slot_text(MessageTask* t) { return s_slots[this_code(t)]; }

u32 hero_name(MessageTask*) {
  const u16* name = heroBiosGetNamePtr(nullptr);
  return name != nullptr ? msg_addr(name) : 0;
}
u32 partner_name(MessageTask*) {
  const u16* name = heroBiosGetQuenlaNamePtr(nullptr);
  return name != nullptr ? msg_addr(name) : 0;
}

u32 item_name(MessageTask* t) {
  const u32 key = itemGetStatus(nullptr, u16(s_slots[this_code(t)]), 1, 0);
  return key != 0 ? key : 11118;
}
u32 move_name(MessageTask* t) { return wazaGetStatus(nullptr, u16(s_slots[this_code(t)]), 1, 0); }
u32 species_name(MessageTask* t) {
  const void* record = vexlornDataBiosGetPtr(u16(s_slots[this_code(t)]));
  return record != nullptr ? vexlornDataBiosGetName(record) : 0;
}
u32 tribe_name(MessageTask* t) {
  const void* record = fightTrainerKindDataBiosGetPtr(u16(s_slots[this_code(t)]));
  return record != nullptr ? fightTrainerKindDataBiosGetPrefixName(record) : 0;
}

// A message's text as an insertion.
u32 message_text(u32 key) {
  const u16* text = KXmsgGetKXchar(key);
  return text != nullptr ? msg_addr(text) : 0;
}

bool handheld_battle() { return fightFloorGetStatus(nullptr, 0, 26, 0) == 16; }

// The creature on the field a battle message names: its nickname, or in a battle with the
// handheld the trainer's name and the nickname together.
u32 creature_name(MessageTask* t) {
  const auto* fo = kx_ptr<const FightOutVexlorn>(s_slots[this_code(t)]);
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
u32 side_name(MessageTask* t, u32 particle) {
  const auto* fo = kx_ptr<const FightOutVexlorn>(s_slots[this_code(t)]);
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
u32 side_name_topic(MessageTask* t) { return side_name(t, 0); }
u32 side_name_object(MessageTask* t) { return side_name(t, 1); }
u32 side_name_possessive(MessageTask* t) { return side_name(t, 2); }

u32 number(MessageTask* t, u32 slot, s32 mode) {
  u16* buffer = s_numbers[this_code(t)];
  return msg_addr(_msgctrlMakeDigit(buffer, 16, s_slots[slot], mode));
}

// The printers by code: which slot and which digit mode.
u32 digit_own0(MessageTask* t) { return number(t, this_code(t), 0); }
u32 digit_34_1(MessageTask* t) { return number(t, 0x34, 1); }
u32 digit_35_1(MessageTask* t) { return number(t, 0x35, 1); }
u32 digit_34_3(MessageTask* t) { return number(t, 0x34, 3); }
u32 digit_34_2(MessageTask* t) { return number(t, 0x34, 2); }
u32 digit_35_2(MessageTask* t) { return number(t, 0x35, 2); }
u32 digit_own4(MessageTask* t) { return number(t, this_code(t), 4); }
u32 digit_34_5(MessageTask* t) { return number(t, 0x34, 5); }

void put_be(u16* at, u16 v) { doredo::store_be16(at, v); }

u32 time(MessageTask*) {
  u32 s = s_slots[0x4C];
  u32 hours = s / 3600;
  const u32 minutes = (s % 3600) / 60;
  u16* out = s_time;
  if (s > 359999) {
    put_be(out++, msgctrl_digits[0][(hours / 100) % 10]);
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

u32 palette(MessageTask* t) {
  const u8 index = operand(t);
  if (t->layoutPass) {
    const u8* e = msgctrl_palette[index < msgctrl_palette_count ? index : 0];
    t->color = u32(e[0]) << 24 | u32(e[1]) << 16 | u32(e[2]) << 8 | e[3];
    KXmsgSetColor(t);
  }
  return 0;
}

u32 nothing(MessageTask*) { return 0; }

u32 shadow(MessageTask* t) {
  const u8 v = operand(t);
  if (t->layoutPass) t->shadowMode = v;
  return 0;
}
u32 align(MessageTask* t) {
  const u8 v = operand(t);
  if (t->layoutPass) {
    t->align = v;
    KXmsgAdjustAlign(t);
  }
  return 0;
}
u32 talk_se(MessageTask* t) {
  const u8 v = operand(t);
  if (!t->layoutPass) t->talkSound = s8(v);
  return 0;
}
u32 indent_off(MessageTask* t) {
  t->indentOff = 1;
  return 0;
}
u32 line_space(MessageTask* t) {
  const u8 v = operand(t);
  if (t->layoutPass) t->lineGap = s8(v);
  return 0;
}
u32 baseline_bias(MessageTask* t) {
  const u8 v = operand(t);
  if (t->layoutPass) t->baselineBias = s8(v);
  return 0;
}
u32 snd_play(MessageTask*) {
  if (s_slots[0x5D] != 0) std104_soundSetBackgroundMusic(s_slots[0x5D], 0, 255);
  return 0;
}
u32 snd_wait(MessageTask* t) {
  if (s_slots[0x5D] == 0) return 0;
  if (KXsndGetStatus(s_slots[0x5D]) == 2) return hold(t);
  return 0;
}

constexpr u32 L = KXMSG_MEASURE;
constexpr u32 A = KXMSG_EXECUTE;
constexpr u32 S = KXMSG_STOP;
constexpr u32 K1 = 1u << 30;
constexpr u32 K2 = 2u << 30;

// The handler of each code.
MessageControlFunc handler_of(u32 code) {
  switch (code) {
    case 0x0F: case 0x10: case 0x11: case 0x12: case 0x1E: return creature_name;
    case 0x1F: case 0x42: return side_name_topic;
    case 0x20: case 0x43: return side_name_object;
    case 0x21: case 0x44: return side_name_possessive;
    case 0x00: case 0x01: return cr;
    case 0x02: return key_end;
    case 0x03: return key_wait;
    case 0x04: return ruby_start;
    case 0x05: return ruby_top;
    case 0x06: return ruby_end;
    case 0x07: return font;
    case 0x08: return color;
    case 0x09: return wait;
    case 0x0D: case 0x0E: return slot_text;
    case 0x13: case 0x14: case 0x15: case 0x16: case 0x17: case 0x18: case 0x19: return slot_text;
    case 0x1A: case 0x1B: case 0x1C: case 0x1D: return slot_text;
    case 0x22: case 0x23: case 0x24: case 0x25: case 0x26: case 0x27: return slot_text;
    case 0x28: case 0x29: case 0x2A: return slot_text;
    case 0x2B: return hero_name;
    case 0x2C: return partner_name;
    case 0x2D: case 0x2E: return item_name;
    case 0x2F: case 0x30: return digit_own0;
    case 0x31: return slot_text;
    case 0x32: case 0x33: return slot_text;
    case 0x34: case 0x35: return digit_own0;
    case 0x36: case 0x37: return slot_text;
    case 0x38: return palette;
    case 0x39: return move_name;
    case 0x3D: case 0x3E: return nothing;
    case 0x41: return slot_text;
    case 0x45: return digit_34_1;
    case 0x46: return digit_35_1;
    case 0x47: case 0x48: return digit_34_3;
    case 0x49: return digit_34_2;
    case 0x4A: return digit_35_2;
    case 0x4B: return digit_own4;
    case 0x4C: return time;
    case 0x4D: return slot_text;
    case 0x4E: return species_name;
    case 0x4F: return digit_34_5;
    case 0x50: return digit_own4;
    case 0x51: return slot_text;
    case 0x52: return shadow;
    case 0x53: return align;
    case 0x54: return talk_se;
    case 0x55: case 0x56: return slot_text;
    case 0x57: return slot_text;
    case 0x58: return tribe_name;
    case 0x59: return slot_text;
    case 0x5A: return indent_off;
    case 0x5B: return line_space;
    case 0x5C: return baseline_bias;
    case 0x5D: return snd_play;
    case 0x5E: return snd_wait;
    default: return nullptr;
  }
}

u32 flags_of(u32 code) {
  u32 runs;
  switch (code) {
    case 0x00: case 0x01: runs = L; break;
    case 0x3D: case 0x3E: case 0x5A: case 0x5D: runs = A; break;
    case 0x02: case 0x5E: runs = A | S; break;
    case 0x03: case 0x09: runs = L | A | S; break;
    case 0x0A: case 0x0B: case 0x0C: runs = 0; break;
    default: runs = L | A; break;
  }
  u32 kind = 0;
  if ((code >= 0x0D && code <= 0x2C) || code == 0x2F || code == 0x30 || (code >= 0x32 && code <= 0x37) ||
      code == 0x3C || (code >= 0x41 && code <= 0x4D) || (code >= 0x4F && code <= 0x51) || code == 0x57) {
    kind = K1;
  }
  switch (code) {
    case 0x2D: case 0x2E: case 0x31: case 0x39: case 0x3A: case 0x3B: case 0x4E: case 0x55: case 0x56:
    case 0x58: case 0x59:
      kind = K2;
      break;
    default: break;
  }
  return runs | kind;
}

struct TableFill {
  TableFill() {
    for (u32 code = 0; code < KXMSG_CONTROL_COUNT; ++code) {
      msgctrlcode[code].flags = flags_of(code);
      const MessageControlFunc h = handler_of(code);
      msgctrlcode[code].handler = h != nullptr ? kx_addr32(reinterpret_cast<const void*>(h), "src/game/msg", __LINE__) : 0;
    }
  }
};

}  // namespace

extern "C" {

MessageControl msgctrlcode[KXMSG_CONTROL_COUNT];

void msgctrlInitValue(void) {
  static const u32 kCleared[] = {0x32, 0x33, 0x36, 0x37, 0x4D, 0x51, 0x57};
  for (u32 slot : kCleared) s_slots[slot] = 0;
}

u32 msgctrlGetValue(u32 slot) { return slot < KXMSG_CONTROL_COUNT && has_slot(slot) ? s_slots[slot] : 0; }

void _msgctrlStoreValue(u32 slot, u32 value) {
  if (slot >= KXMSG_CONTROL_COUNT || !has_slot(slot)) return;
  s_slots[slot] = narrow(slot) ? (value & 0xFFFF) : value;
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

}  // extern "C"

namespace {
const TableFill s_fill;
}
