// The message engine's tasks: opening groups, starting a message, revealing it by frame
// step, laying out the revealed part again every frame, the talk sound and the page
// arrow. Everything runs on the game thread; there are no locks.
#include <math.h>
#include <string.h>

#include "doredo/byte_order.hpp"
#include "kx/kx_sound.h"
#include "kx/kx_sprite.h"
#include "kx/kx_texture.h"
#include "menu/menu.h"
#include "menu/win_sprite.h"
#include "msg/kx_font.h"
#include "msg_internal.h"
#include "vask/bridge/text.h"

namespace {

constexpr s8 kMaxDepth = 3;

// The readings in progress, one a record (the message tasks and the static work records of
// measuring and printing); a record seen anew takes the oldest place, whose reading ends.
struct Reading {
  const MessageTask* task;
  u32 key;
  u32 units;  // read so far, at every depth
  u32 tooDeep;  // insertions refused at the fourth level
  u8 deepCode;  // the first code refused
  bool cut;  // past kReadingUnits: no more insertions
  u8 scans;  // walks ahead within the reading (a ruby group's measure): their end is not its end
};
constexpr u32 kReadingUnits = 16384;
constexpr size_t kReadings = 16;
Reading s_readings[kReadings];
size_t s_readingNext;

// The reading is over: its refusals are told, and the record's next reading starts afresh.
void reading_end(Reading& r) {
  if (r.task != nullptr && r.tooDeep != 0) pc_msg_fault(r.key, PC_MSG_FAULT_DEEP, r.deepCode, r.tooDeep);
  r = Reading{r.task, r.key, 0, 0, 0, false, 0};
}

Reading& reading_of(const MessageTask* t) {
  for (Reading& r : s_readings) {
    if (r.task != t) continue;
    if (r.key != t->key) {
      reading_end(r);
      r.key = t->key;
    }
    return r;
  }
  Reading& r = s_readings[s_readingNext++ % kReadings];
  reading_end(r);
  r.task = t;
  r.key = t->key;
  return r;
}

MessageTask* tasks() { return kx_ptr<MessageTask>(_pMw->tasks); }

u16 be16(u32 address) {
  const u8* p = kx_ptr<const u8>(address);
  return doredo::load_be16(p);
}

// The arrow's bob counter, in retraces modulo 50.
u32 s_arrowCounter;

const u16 kTalkSounds[6] = {0, 87, 88, 89, 1175, 1176};

// The letters give each corner as two signed 16-bit screen units, a colour and one texture
// coordinate. The description selected before them is whatever the screen drew last (a
// menu's float corners, or the default made from the flags, with three floats), which GX
// would read as more bytes a vertex than the letters send; so they bring their own, made
// once when the first letters are drawn.
KXVtxDesc* s_letterDesc;
bool s_letterDescRefusalLogged;
bool s_letterDescSelected;  // from the letters' begin to their end
bool s_letterStageOn;  // the letters set their own stage at their begin

KXVtxDesc* letter_desc() {
  if (s_letterDesc != nullptr) return s_letterDesc;
  s_letterDesc = gfxVtxDescAlloc();
  if (s_letterDesc == nullptr) {
    // The letters draw under what is selected, as before; a later frame asks again.
    if (!s_letterDescRefusalLogged) KXlogWrite("[msg] no vertex description is free for the letters\n");
    s_letterDescRefusalLogged = true;
    return nullptr;
  }
  gfxVtxDescClear(s_letterDesc);
  gfxVtxDescSetAttr(s_letterDesc, 1, 0, 0, 3, 0, nullptr, 0);  // x, y as signed 16-bit
  gfxVtxDescSetAttr(s_letterDesc, 4, 0, 6, 10, 0, nullptr, 0);  // RGBA8
  gfxVtxDescSetAttr(s_letterDesc, 6, 0, 8, 4, 0, nullptr, 0);  // s, t as floats
  return s_letterDesc;
}

bool same_position(const MessageTask* t, u32 cursor, s8 depth, const u32* stack) {
  if (t->textCursor != cursor || t->textDepth != depth) return false;
  for (s8 i = 0; i < depth; ++i) {
    if (t->textStack[i] != stack[i]) return false;
  }
  return true;
}

// The layout pass: draws the page from its start up to the reveal position.
void layout(MessageTask* t) {
  const u32 cursor = t->textCursor;
  const s8 depth = t->textDepth;
  u32 stack[3];
  memcpy(stack, t->textStack, sizeof stack);
  t->layoutPass = 1;
  t->cursorX = t->startX;
  t->cursorY = t->startY;
  t->textCursor = t->pageStart;
  t->textDepth = 0;
  t->rubyState = 0;
  msg_reading_begin(t);
  bool bracket = false;
  while (!same_position(t, cursor, depth, stack)) {
    const MsgUnit u = msg_interpret(t);
    if (u.kind == MSG_UNIT_END) break;
    if (u.kind == MSG_UNIT_CODE) {
      if (bracket && t->cursorX == t->startX) t->cursorX += t->cellWidth;
      continue;
    }
    if (t->rubyState == 2) continue;
    msgSetChar(t, u.ch);
    t->cursorX += t->advance;
    if (!t->indentOff) {
      if (u.ch == 0x300C) bracket = true;
      if (u.ch == 0x300D) bracket = false;
    }
    if (t->rubyState == 1) msgDrawRuby(t);
  }
  t->textCursor = cursor;
  t->textDepth = depth;
  memcpy(t->textStack, stack, sizeof stack);
}

// One reveal step; true when it revealed a character.
bool reveal_step(MessageTask* t) {
  bool revealed = false;
  for (;;) {
    const MsgUnit u = msg_interpret(t);
    if (u.kind == MSG_UNIT_END) {
      t->state = 2;
      return revealed;
    }
    if (u.kind == MSG_UNIT_CODE) {
      if ((u.flags & KXMSG_EXECUTE) && (u.flags & KXMSG_STOP)) return revealed;
      continue;
    }
    if (t->rubyState == 2) continue;
    revealed = true;
    if (t->mode == 0) return true;
  }
}

MessageTask* task_of(u32 key) {
  MessageTask* all = tasks();
  for (u16 i = 0; all != nullptr && i < _pMw->taskCount; ++i) {
    if (all[i].state != 0 && all[i].key == key) return &all[i];
  }
  return nullptr;
}

}  // namespace

void msg_reading_begin(const MessageTask* t) { reading_end(reading_of(t)); }

bool msg_reading_cut(const MessageTask* t) { return reading_of(t).cut; }

void msg_reading_scan(const MessageTask* t, bool on) {
  Reading& r = reading_of(t);
  if (on) {
    ++r.scans;
  } else if (r.scans > 0) {
    --r.scans;
  }
}

MsgUnit msg_interpret(MessageTask* t) {
  Reading& r = reading_of(t);
  for (;;) {
    if (!r.cut && ++r.units > kReadingUnits) {
      r.cut = true;
      pc_msg_fault(t->key, PC_MSG_FAULT_LONG, 0, kReadingUnits);
      if (t->textDepth > 0) {
        t->textCursor = t->textStack[0];
        t->textDepth = 0;
      }
    }
    // A text cut by its bank's end ends there, as at its terminator.
    const bool room = pc_msg_text_fits(t->textCursor, 2) != 0;
    if (!room) pc_msg_text_cut(t->key);
    const u16 unit = room ? be16(t->textCursor) : 0;
    if (unit == 0) {
      if (t->textDepth > 0) {
        t->textCursor = t->textStack[--t->textDepth];
        continue;
      }
      // A walk ahead that meets the end leaves the reading's units spent: were they given
      // back, every ruby group of a text that inserts itself would read the rest of it
      // again, thousands of times within one reading.
      if (r.scans == 0) reading_end(r);
      return {MSG_UNIT_END, 0, 0, 0};
    }
    t->textCursor += 2;
    if (unit != 0xFFFF) return {MSG_UNIT_CHAR, unit, 0, 0};
    // No room for the code byte: the cursor is at the bank's end, where the next read
    // ends the text.
    if (!pc_msg_text_fits(t->textCursor, 1)) continue;
    const u8 code = *kx_ptr<const u8>(t->textCursor);
    t->textCursor += 1;
    const MessageControl* controls = kx_ptr<const MessageControl>(_pMw->controls);
    // Codes past the table have no meaning: skipped.
    if (controls == nullptr || code >= KXMSG_CONTROL_COUNT) return {MSG_UNIT_CODE, 0, code, 0};
    const MessageControl& row = controls[code];
    const u32 passBit = t->layoutPass ? KXMSG_MEASURE : KXMSG_EXECUTE;
    if ((row.flags & passBit) == 0 || row.handler == 0) return {MSG_UNIT_CODE, 0, code, row.flags};
    const u32 value = reinterpret_cast<MessageControlFunc>(uintptr_t(row.handler))(t);
    const u32 kind = KXMSG_MODE(row.flags);
    if (kind == 0 || value == 0) return {MSG_UNIT_CODE, 0, code, row.flags};
    const u8* insert = nullptr;
    if (kind == 1) {
      insert = kx_ptr<const u8>(value);
      if (VaskHook_MessageInsert != nullptr) {
        if (const u16* other = VaskHook_MessageInsert(code, value)) insert = reinterpret_cast<const u8*>(other);
      }
    } else if (kind == 2) {
      insert = _msgLookup(value, nullptr);
    }
    if (insert != nullptr && !r.cut) {
      if (t->textDepth < kMaxDepth) {
        t->textStack[t->textDepth++] = t->textCursor;
        t->textCursor = msg_addr(insert);
      } else if (r.tooDeep++ == 0) {
        r.deepCode = code;
      }
    }
    return {MSG_UNIT_CODE, 0, code, row.flags};
  }
}

void msg_record_start(MessageTask* t, u32 key, const u8* text, const MessageGroup* group) {
  memset(t, 0, sizeof *t);
  t->state = 1;
  t->scaleX = t->scaleY = 1.0f;
  t->color = 0xFFFFFFFFu;
  t->text = t->pageStart = t->textCursor = msg_addr(text);
  t->fontId = group != nullptr ? group->fontId : 0;
  t->key = key;
  msg_reading_begin(t);
  KXmsgSetFontInfo(t);
}

void msg_begin_letters(bool setTevStage) {
  spriteSetEnv();
  if (KXVtxDesc* desc = letter_desc()) {
    gfxSetVtxDesc(desc);
    s_letterDescSelected = true;
  }
  KXtextureHandle* atlas = kx_ptr<KXtextureHandle>(_pMw->textures[_pMw->textureIndex & 1]);
  if (setTevStage) {
    // The letters' own stage takes texture 0 and the vertex colours, unlit, whatever the
    // screen drew before them (a fade's quad leaves texturing off): without these the atlas
    // is never sampled and every letter is a solid cell.
    gfxSetFlags(0x80000003u);
    gfxClearFlags(4);
    s_letterStageOn = true;
    gfxSetTevStage(0, 4, 0, 0, 0);
    fn_800DBEB4(0, GXColor{255, 255, 255, 255});
    fn_800DBF78(0, 12);
    fn_800DC0D4(0, 15, 14, 10, 15);
    fn_800DBFD4(0, 7, 4, 5, 7);
    fn_800DC14C(0, 0, 0, 0, 1, 0);
    fn_800DC04C(0, 0, 0, 0, 1, 0);
    fn_800DC1D4(1);
  }
  if (atlas != nullptr) {
    gfxLoadTexture(0, atlas);
    _pMw->image = msg_addr(KXtextureLockImage(atlas, 0));
  }
}

void msg_end_letters(void) {
  KXtextureHandle* atlas = kx_ptr<KXtextureHandle>(_pMw->textures[_pMw->textureIndex & 1]);
  if (atlas != nullptr && _pMw->image != 0) KXtextureUnlockImage(atlas);
  _pMw->image = 0;
  // The stage is the letters' alone: what is drawn next builds its own from the flags.
  if (s_letterStageOn) gfxClearFlags(0x80000000u);
  s_letterStageOn = false;
  // What is drawn next finds the default description, not the letters' 16-bit one.
  if (s_letterDescSelected) gfxSetVtxDesc(nullptr);
  s_letterDescSelected = false;
}

extern "C" {

s32 KXmsgInit(u16 taskCount, u16 fontCount) {
  memset(_pMw, 0, sizeof *_pMw);
  const u16 taskHandle = KXmemAlloc(u32(taskCount) * sizeof(MessageTask), 32);
  const u16 fontHandle = KXmemAlloc(u32(fontCount) * sizeof(FontSlot), 32);
  if (taskHandle == 0 || fontHandle == 0) {
    KXlogWrite("[msg] no heap for %d tasks and %d fonts\n", int(taskCount), int(fontCount));
    if (taskHandle != 0) KXmemFree(taskHandle);
    if (fontHandle != 0) KXmemFree(fontHandle);
    return -1;
  }
  _pMw->taskCount = taskCount;
  _pMw->taskHandle = taskHandle;
  _pMw->fontCount = fontCount;
  _pMw->fontHandle = fontHandle;
  MessageTask* all = static_cast<MessageTask*>(KXmemLock(taskHandle));
  FontSlot* slots = static_cast<FontSlot*>(KXmemLock(fontHandle));
  _pMw->tasks = msg_addr(all);
  _pMw->fonts = msg_addr(slots);
  for (u16 i = 0; i < taskCount; ++i) {
    memset(&all[i], 0, sizeof all[i]);
    all[i].scaleX = all[i].scaleY = 1.0f;
  }
  for (u16 i = 0; i < fontCount; ++i) {
    slots[i].id = 0xFFFF;
    slots[i].width = slots[i].height = 0;
    slots[i].bank = nullptr;
  }
  const void* images[2] = {nullptr, nullptr};
  for (int i = 0; i < 2; ++i) {
    KXtextureHandle* atlas = KXtextureCreate(512, 512, 64, 0, 0);
    _pMw->textures[i] = msg_addr(atlas);
    if (atlas != nullptr) {
      images[i] = KXtextureLockImage(atlas, 0);
      KXtextureUnlockImage(atlas);
    }
  }
  _pMw->atlasX = 2;
  _pMw->atlasY = 1;
  pc_text_atlas_init(images[0], images[1]);
  return 0;
}

s32 KXmsgSetCtrlFunc(MessageControl* controls) {
  _pMw->controls = msg_addr(controls);
  return 0;
}

MessageGroup* KXmsgOpen(MessageGroup* group) {
  if (group == nullptr) return nullptr;
  MessageGroup* last = nullptr;
  for (MessageGroup* g = kx_ptr<MessageGroup>(_pMw->groups); g != nullptr;
       g = kx_ptr<MessageGroup>(doredo::load_be32(&g->next))) {
    if (g == group) return nullptr;
    last = g;
  }
  if (pc_msg_bank_enter(group) == 0) return nullptr;
  doredo::store_be32(&group->next, 0);
  if (last == nullptr) {
    doredo::store_be32(&group->previous, 0);
    _pMw->groups = msg_addr(group);
  } else {
    doredo::store_be32(&group->previous, msg_addr(last));
    doredo::store_be32(&last->next, msg_addr(group));
  }
  return group;
}

s32 KXmsgClose(MessageGroup* group) {
  if (_pMw->groups == 0) return -1;
  for (MessageGroup* g = kx_ptr<MessageGroup>(_pMw->groups); g != nullptr;
       g = kx_ptr<MessageGroup>(doredo::load_be32(&g->next))) {
    if (g != group) continue;
    const u32 next = doredo::load_be32(&g->next);
    const u32 previous = doredo::load_be32(&g->previous);
    if (previous == 0) {
      _pMw->groups = next;
    } else {
      doredo::store_be32(&kx_ptr<MessageGroup>(previous)->next, next);
    }
    if (next != 0) doredo::store_be32(&kx_ptr<MessageGroup>(next)->previous, previous);
    doredo::store_be32(&g->next, 0);
    doredo::store_be32(&g->previous, 0);
    pc_msg_bank_leave(g);
    break;
  }
  return 0;
}

MessageGroup* pc_msg_group_of(u32 key) {
  MessageGroup* group = nullptr;
  if (_msgLookup(key, &group) == nullptr) return nullptr;
  return group;
}

s32 KXmsgExec(u32 key, s8 mode, s8 talkSound) {
  MessageTask* all = tasks();
  MessageTask* t = nullptr;
  for (u16 i = 0; all != nullptr && i < _pMw->taskCount; ++i) {
    if (all[i].state == 0) {
      t = &all[i];
      break;
    }
  }
  if (t == nullptr) {
    KXlogWrite("[msg] no free task for message %08x\n", key);
    return -1;
  }
  MessageGroup* group = nullptr;
  const u8* text = _msgLookup(key, &group);
  if (text == nullptr) {
    KXlogWrite("[msg] message %08x not found\n", key);
    return -1;
  }
  msg_record_start(t, key, text, group);
  t->mode = u8(mode);
  t->talkSound = talkSound;
  if (VaskHook_MessageFit != nullptr) VaskHook_MessageFit(key, t);
  return 0;
}

s32 winMsgDrawMessage(u32 key, u32 keyBits, u32 noAdvance) {
  MessageTask* t = task_of(key);
  if (t == nullptr) return -1;
  return msgTaskDraw(t, t->mode, keyBits, noAdvance);
}

s32 msgTaskDraw(MessageTask* t, u32 mode, u32 keyBits, u32 noAdvance) {
  if (t == nullptr || t->state == 0) return -1;
  msg_begin_letters(true);
  t->keyPressed = (keyBits & 0x30) != 0 ? 1 : 0;
  t->layoutPass = 0;
  t->rubyState = 0;
  t->arrowShown = 0;
  const u32 step = KXgetFrameStep();
  bool revealed = false;
  if ((noAdvance & 0xFF) == 0) {
    t->mode = u8(mode);
    for (u32 i = 0; i < step; ++i) {
      if (t->state == 2) break;
      if (reveal_step(t)) revealed = true;
    }
  }
  layout(t);
  const u8 talking = (t->mode == 0 && revealed) ? 1 : 0;
  if (talking != t->talkSoundOn) {
    const u16 sound = t->talkSound >= 1 && t->talkSound <= 5 ? kTalkSounds[t->talkSound] : 0;
    if (sound != 0) {
      if (talking) {
        soundStartSE(sound);
      } else {
        soundStopSE(sound);
      }
    }
    t->talkSoundOn = talking;
  }
  if (t->arrowShown) {
    const s32 bob = s32(cosf(f32(s_arrowCounter) * 3.14159265f / 25.0f) * 4.0f);
    windowDrawSprite(s32(t->cursorX + 2.0f), s32(t->cursorY + 8.0f) + bob, nullptr, 185, 0);
    s_arrowCounter = (s_arrowCounter + step) % 50;
  }
  t->layoutPass = 0;
  msg_end_letters();
  return 0;
}

u32 KXmsgIsCheck(u32 key) {
  const MessageTask* t = task_of(key);
  return t != nullptr && t->state == 1 ? 1 : 0;
}

void KXmsgFree(u32 key) {
  MessageTask* t = task_of(key);
  if (t == nullptr) return;
  if (t->talkSoundOn && t->talkSound >= 1 && t->talkSound <= 5) soundStopSE(kTalkSounds[t->talkSound]);
  memset(t, 0, sizeof *t);
  t->scaleX = t->scaleY = 1.0f;
}

MessageTask* pc_msg_task_of(u32 key) { return task_of(key); }

void KXmsgDaemon(void) {
  msg_end_letters();
  _pMw->atlasX = 2;
  _pMw->atlasY = 1;
  _pMw->textureIndex = s8(_pMw->textureIndex ^ 1);
}

void KXmsgSetFontInfo(MessageTask* t) {
  const FontSlot* slots = kx_ptr<const FontSlot>(_pMw->fonts);
  for (u16 i = 0; slots != nullptr && i < _pMw->fontCount; ++i) {
    if (slots[i].bank == nullptr || slots[i].id != t->fontId) continue;
    t->cellWidth = slots[i].width;
    t->cellHeight = slots[i].height;
    if (t->fontId == 0) {
      t->lineGap = 11;
    } else if (t->fontId == 1) {
      t->lineGap = 6;
    } else {
      t->lineGap = s8(s32(f32(t->cellHeight) * 0.5f + 1.0f));
    }
    return;
  }
}

void KXmsgSetColor(MessageTask* t) {
  const u32 c = t->color;
  fn_800DBEB4(0, GXColor{u8(c >> 24), u8(c >> 16), u8(c >> 8), u8(c)});
}

}  // extern "C"
