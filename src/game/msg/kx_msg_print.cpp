// Measuring and one-shot printing over static work records, ruby letters, and the
// game-character string helpers.
#include "msg/kx_msg_print.h"

#include <string.h>

#include "link/sjis.h"
#include "msg/kx_font.h"
#include "msg_internal.h"

namespace {

// Measures message texts, prints them in one call, spaces ruby letters and copies or compares
// game-character strings. Each walk fills a static work record and steps it through msg_interpret
// until the end unit, so inserted texts and control codes are handled as they are when a message
// is laid out. Printing and each kind of measuring have a record of their own, so a rectangle can
// be measured while a print is under way; a second walk on the same record overwrites the first.
// Ruby works in two steps on the caller's record: KXmsgInitRuby scans the group ahead, then
// msgDrawRuby follows the base letters.
MessageTask s_printWork;
MessageTask s_rectWork;
MessageTask s_sizeWork;
MessageTask s_pcMeasureWork;

// Units past this count are left out of what the measured hook receives, but still count in the
// rectangle.
constexpr u32 kCollected = 400;
u16 s_collected[kCollected];

// The width a character takes when measured (no drawing).
f32 measure_char(MessageTask* t, u16 ch) {
  // A space is half a cell wide whatever the font says of it: a 25-wide cell gives 12, before
  // scaling.
  if (ch == 0x0020) return f32(t->cellWidth >> 1) * t->scaleX;
  const u8* g = _msgGetCodeInfo(t, ch, nullptr);
  return f32(g != nullptr ? g[2] : t->cellWidth) * t->scaleX;
}

s32 print(s32 x, s32 y, s16 width, s16 height, u32 colour, u32 key) {
  if (key == 0) return -1;
  MessageGroup* group = nullptr;
  const u8* text = _msgLookup(key, &group);
  if (text == nullptr) return -1;
  MessageTask* t = &s_printWork;
  msg_record_start(t, key, text, group);
  t->startX = t->cursorX = f32(x);
  t->startY = t->cursorY = f32(y);
  t->rectWidth = width;
  t->rectHeight = height;
  // Any mode but 0 lets reveal_step run on past each character, so one call can reveal the whole
  // text, and the talk sound stays off.
  t->mode = 3;
  t->color = colour;
  t->shadowMode = 1;
  // The hook comes after the place, rectangle and colour are set, so it sees the record as it will
  // be drawn.
  if (VaskHook_MessageFit != nullptr) VaskHook_MessageFit(key, t);
  return msgTaskDraw(t, 3, 0, 0);
}

// Units compared as big-endian values over the shorter length; with no difference the
// longer text is the greater.
s32 compare_units(const u8* pa, s32 la, const u8* pb, s32 lb) {
  // With 0041 0042 against 0041 the shared unit is equal, and the longer first text gives 1. A
  // length of -1, which a null text has, skips the loop and sorts below an empty text.
  const s32 n = la < lb ? la : lb;
  for (s32 i = 0; i < n; ++i) {
    const u16 ua = doredo::load_be16(pa + 2 * i);
    const u16 ub = doredo::load_be16(pb + 2 * i);
    if (ua != ub) return ua > ub ? 1 : -1;
  }
  if (la == lb) return 0;
  return la > lb ? 1 : -1;
}

// Units before the first 0 unit within a field of `units`.
s32 field_length(const u8* p, s32 units) {
  // Counts raw units without interpreting codes, and never reads past the field, so a full field
  // needs no terminator.
  s32 n = 0;
  while (n < units && doredo::load_be16(p + 2 * n) != 0) ++n;
  return n;
}

}  // namespace

extern "C" {

// Returns the width less 1 in the high half and the height in the low half: 120 wide and 40 high
// gives 0x00770028. A key with no text gives 0.
u32 KXmsgGetRect(u32 key) {
  MessageGroup* group = nullptr;
  const u8* text = _msgLookup(key, &group);
  if (text == nullptr) return 0;
  MessageTask* t = &s_rectWork;
  msg_record_start(t, key, text, group);
  // Selects the handlers flagged for measuring instead of those that run during the reveal.
  t->layoutPass = 1;
  s32 widest = 0;
  s32 lowest = 0;
  u32 collected = 0;
  bool bracket = false;
  for (;;) {
    const u32 before = t->textCursor;
    const u16 unit = doredo::load_be16(kx_ptr<const u8>(before));
    if (unit == 0xFFFF && kx_ptr<const u8>(before)[2] == 0x03) {
      t->cursorX += t->cellWidth;  // room for the page arrow
      // Noted before the code is interpreted, since its handler may move the cursor and the
      // arrow's room would then be missed.
      if (s32(t->cursorX) > widest) widest = s32(t->cursorX);
    }
    const f32 y = t->cursorY;
    const MsgUnit u = msg_interpret(t);
    if (u.kind == MSG_UNIT_END) break;
    if (u.kind == MSG_UNIT_CODE) {
      // A code that changes the line is collected as a space, so the words on either side do not
      // run together.
      if (t->cursorY != y && collected < kCollected) s_collected[collected++] = 0x0020;
      // While a corner bracket is open, a line that starts again at startX is indented by one
      // cell, the same rule layout() follows.
      if (bracket && t->cursorX == t->startX) t->cursorX += t->cellWidth;
    } else if (t->rubyState != 2) {
      if (collected < kCollected) s_collected[collected++] = u.ch;
      t->cursorX += measure_char(t, u.ch);
      if (!t->indentOff) {
        if (u.ch == 0x300C) bracket = true;
        if (u.ch == 0x300D) bracket = false;
      }
    }
    if (s32(t->cursorX) > widest) widest = s32(t->cursorX);
    if (s32(t->cursorY) > lowest) lowest = s32(t->cursorY);
  }
  if (VaskHook_MessageMeasured != nullptr) VaskHook_MessageMeasured(key, s_collected, collected);
  // cursorY is the top of a line, so one cell height is added to the lowest: a 24-high cell at
  // scale 1 with its last line at 30 gives 55.
  const s32 height = s32(f32(t->cellHeight) * t->scaleY + 1.0f + f32(lowest));
  const u32 rect = u32(widest - 1) << 16 | (u32(height) & 0xFFFF);
  if (VaskHook_MessageFitRect != nullptr) return VaskHook_MessageFitRect(key, rect);
  return rect;
}

// Lists the units of the task's own text with their byte offsets and the x after each, working on
// a copy so that the task's reveal is untouched. Returns the count with the end unit included, so
// capacity must be one more than the text's units; too little room gives -1.
s32 pc_msg_measure_units(const MessageTask* task, PcMsgUnit* units, s32 capacity) {
  if (units == nullptr || capacity < 1 || task == nullptr || task->text == 0) return -1;
  MessageTask* t = &s_pcMeasureWork;
  memset(t, 0, sizeof *t);
  t->state = 1;
  t->scaleX = task->scaleX;
  t->scaleY = task->scaleY;
  t->startX = t->cursorX = task->startX;
  t->startY = t->cursorY = task->startY;
  t->fontId = task->fontId;
  t->key = task->key;
  t->color = 0xFFFFFFFFu;
  t->text = t->pageStart = t->textCursor = task->text;
  t->layoutPass = 1;
  msg_reading_begin(t);
  KXmsgSetFontInfo(t);
  s32 count = 0;
  bool bracket = false;
  for (;;) {
    // Finished inserted texts end before the next unit is noted.
    while (t->textDepth > 0 &&
           (pc_msg_text_fits(t->textCursor, 2) == 0 || doredo::load_be16(kx_ptr<const u8>(t->textCursor)) == 0)) {
      // msg_interpret would leave the inserted text and read the next unit in one call, and the
      // offset and depth taken below would then belong to the wrong place.
      t->textCursor = t->textStack[--t->textDepth];
    }
    const u32 offset = t->textCursor - t->text;
    const bool top = t->textDepth == 0;
    const MsgUnit u = msg_interpret(t);
    u32 kind;
    if (u.kind == MSG_UNIT_END) {
      if (count >= capacity) return -1;
      units[count++] = PcMsgUnit{offset, PC_MSG_END, t->cursorX};
      return count;
    }
    if (u.kind == MSG_UNIT_CODE) {
      kind = u.code <= 0x01 ? PC_MSG_CR : u.code == 0x02 ? PC_MSG_WAIT : u.code == 0x03 ? PC_MSG_PAGE : PC_MSG_CONTROL;
      if (bracket && t->cursorX == t->startX) t->cursorX += t->cellWidth;
    } else {
      // Ruby letters sit above the line: they take no width and get no entry.
      if (t->rubyState == 2) continue;
      kind = u.ch == 0x0020 ? PC_MSG_SPACE : PC_MSG_LETTER;
      t->cursorX += measure_char(t, u.ch);
      if (!t->indentOff) {
        if (u.ch == 0x300C) bracket = true;
        if (u.ch == 0x300D) bracket = false;
      }
    }
    if (top) {
      if (count >= capacity) return -1;
      units[count++] = PcMsgUnit{offset, kind, t->cursorX};
    } else if (count > 0) {
      // Inserted units have no offset in the task's text, so their width goes to the last
      // top-level unit. A code ending at x 60 that inserts two 20-wide letters ends up with
      // x_after 100.
      units[count - 1].x_after = t->cursorX;
    }
  }
}

void KXmsgAdjustAlign(MessageTask* t) {
  // No rectangle means nothing to align within, as with KXmsgPrintColor; cursorX stays as it is.
  if (t->rectWidth == 0) return;
  const MessageTask saved = *t;  // measuring may share no record with the caller
  const s32 w = s32(KXmsgGetRect(saved.key) >> 16);
  *t = saved;
  switch (t->align) {
    case 0: t->cursorX = t->startX; break;
    // With startX 10, a rectangle 300 wide and w 100, the line starts at 110 here and at 210 when
    // aligned right.
    case 1: t->cursorX = t->startX + f32((t->rectWidth - w) / 2); break;
    case 2: t->cursorX = t->startX + f32(t->rectWidth - w); break;
    default: break;
  }
}

s32 KXmsgPrintRight(s32 x, s32 y, s16 width, s16 height, s32 colour, u32 key) {
  // The text's right edge is put at x + width: x 10, width 200 and w 80 print from 130.
  const s32 w = s32(KXmsgGetRect(key) >> 16);
  return print(x + width - w, y, width, height, u32(colour), key);
}
s32 KXmsgPrintRect(s32 x, s32 y, s16 width, s16 height, s32 colour, u32 key) {
  return print(x, y, width, height, u32(colour), key);
}
s32 KXmsgPrintColor(s32 x, s32 y, s32 colour, u32 key) { return print(x, y, 0, 0, u32(colour), key); }
s32 std001_messageFormatLookup(s32 x, s32 y, u32 key) { return print(x, y, 0, 0, 0xFFFFFFFFu, key); }

}  // extern "C"

namespace {

// The size of a text, read as the message `key` (0: a text of no message known here), so that
// what its reading says names it.
s32 size_of(const void* text, u32 key) {
  if (text == nullptr) {
    KXlogWrite("[msg] size of a null text\n");
    return 0;
  }
  MessageTask* t = &s_sizeWork;
  memset(t, 0, sizeof *t);
  t->key = key;
  t->state = 1;
  t->scaleX = t->scaleY = 1.0f;
  t->color = 0xFFFFFFFFu;
  t->layoutPass = 1;
  t->text = t->pageStart = t->textCursor = msg_addr(text);
  msg_reading_begin(t);
  while (msg_interpret(t).kind != MSG_UNIT_END) {
  }
  // The walk ends at depth 0, so the cursor is back in the text itself: inserted texts are not
  // counted, while codes and the operands their handlers consume are.
  const u32 bytes = t->textCursor - t->text;
  // A text cut at its bank's end has no terminator there: its size counts its whole units
  // and the terminator it lacks, which the copies below write instead of reading.
  if (pc_msg_text_fits(t->textCursor, 2) == 0) return s32(bytes & ~1u) + 2;
  return s32(bytes) + 2;
}

}  // namespace

extern "C" {

s32 _msgGetSize(const void* text) { return size_of(text, 0); }

// Three letters take 8 bytes with the terminator, and (9 >> 1) - 1 gives 3. A null text has size 0
// and so length -1.
s32 _msgGetLength(const void* text) { return ((_msgGetSize(text) + 1) >> 1) - 1; }

s32 KXmsgGetLength(u32 key) {
  if (key == 0) return 0;
  const u8* text = _msgLookup(key, nullptr);
  return text != nullptr ? ((size_of(text, key) + 1) >> 1) - 1 : -1;
}

void* KXcharCpy(void* destination, const void* source) {
  if (destination == nullptr) return nullptr;
  if (source == nullptr) {
    memset(destination, 0, 2);
    return destination;
  }
  // The terminator is left out of the copy and written separately, as a text cut at its bank's end
  // has none to read. The destination needs room for the whole size.
  const size_t bytes = size_t(_msgGetSize(source) - 2);
  memmove(destination, source, bytes);
  memset(static_cast<u8*>(destination) + bytes, 0, 2);
  return destination;
}

void* KXcharLenCpy(void* destination, const void* source, s32 max) {
  if (max <= 0 || destination == nullptr) return destination;
  u8* out = static_cast<u8*>(destination);
  // The text's units without its terminator; the rest of the field is zeroed after them.
  const s32 n = source != nullptr ? ((_msgGetSize(source) + 1) >> 1) - 1 : 0;
  // One unit is kept for the terminator: with max 4, a text of 6 units copies 3 and zeroes 1, and
  // a text of 2 copies 2 and zeroes 2.
  const s32 copied = n < max ? n : max - 1;
  if (copied > 0) memmove(out, source, size_t(copied) * 2);
  memset(out + copied * 2, 0, size_t(max - copied) * 2);
  return destination;
}

s32 KXcharCmp(const void* a, const void* b) {
  const s32 la = _msgGetLength(a);
  const s32 lb = _msgGetLength(b);
  return compare_units(static_cast<const u8*>(a), la, static_cast<const u8*>(b), lb);
}

s32 KXcharNCmp(const void* a, const void* b, s32 units) {
  // A null or an empty field size falls back to the whole-text comparison, which accepts null.
  if (a == nullptr || b == nullptr || units <= 0) return KXcharCmp(a, b);
  const u8* pa = static_cast<const u8*>(a);
  const u8* pb = static_cast<const u8*>(b);
  return compare_units(pa, field_length(pa, units), pb, field_length(pb, units));
}

void KXcharMakeFromSJIS(void* destination, const char* source) { SJIStoKXchar(destination, source); }

// Walks ahead through the ruby group to count and measure its base and ruby letters, then puts the
// reading position back so the group is read again normally.
void KXmsgInitRuby(MessageTask* t) {
  const u32 cursor = t->textCursor;
  const s8 depth = t->textDepth;
  u32 stack[3];
  memcpy(stack, t->textStack, sizeof stack);
  const u8 keyPressed = t->keyPressed;
  const u8 layoutPass = t->layoutPass;
  t->layoutPass = 0;
  t->keyPressed = 1;
  t->rubyState = 1;
  f32 baseWidth = 0, rubyWidth = 0;
  u8 baseCount = 0, rubyCount = 0;
  // Marks the walk as a look ahead, so meeting the text's end does not give the reading its units
  // back. It must be paired with the call that turns it off.
  msg_reading_scan(t, true);
  for (;;) {
    if (t->rubyState == 2) t->rubyText = t->rubyText == 0 ? t->textCursor : t->rubyText;
    const u32 before = t->textCursor;
    const s8 depthBefore = t->textDepth;
    const MsgUnit u = msg_interpret(t);
    // A reading past its units measures no further: each ruby group would scan the rest of
    // the text again.
    if (u.kind == MSG_UNIT_END || msg_reading_cut(t)) break;
    if (u.kind == MSG_UNIT_CODE) {
      // The code is already consumed, so the cursor stands at the first ruby letter; code 0x06
      // closes the group.
      if (u.code == 0x05) t->rubyText = t->textCursor;
      if (u.code == 0x06) break;
      // The scan runs as the reveal does, with one key press: a second wait in the group
      // holds its place, and the scan ends there instead of reading it for ever.
      if (t->textCursor == before && t->textDepth == depthBefore) break;
      continue;
    }
    const u8* g = _msgGetCodeInfo(t, u.ch, nullptr);
    const f32 w = f32(g != nullptr ? g[2] : t->cellWidth) * t->scaleX;
    if (t->rubyState == 2) {
      // Ruby is drawn at half scale, so its letters count half their width plus a gap of 2.
      rubyWidth += w * 0.5f + 2.0f;
      ++rubyCount;
    } else {
      baseWidth += w + 2.0f;
      ++baseCount;
    }
  }
  msg_reading_scan(t, false);
  t->textCursor = cursor;
  t->textDepth = depth;
  memcpy(t->textStack, stack, sizeof stack);
  t->keyPressed = keyPressed;
  t->layoutPass = layoutPass;
  t->rubyBaseCount = baseCount;
  t->rubyCount = rubyCount;
  // Centres the ruby over its base. Two 24-wide base letters make 52 and three 24-wide ruby
  // letters 42, so it starts 5 to the right; ruby wider than its base starts to the left.
  t->rubyX = t->cursorX + f32((s32(baseWidth) - s32(rubyWidth)) / 2);
  t->rubyY = t->cursorY - f32(t->cellHeight) * 0.4f;
  t->rubyBaseDrawn = t->rubyDrawn = 0;
  t->rubyState = 1;
}

// Called after each base letter is drawn, it adds the ruby letters now due, so the ruby appears in
// step with its base.
void msgDrawRuby(MessageTask* t) {
  ++t->rubyBaseDrawn;
  if (t->rubyBaseCount == 0 || t->rubyText == 0) return;
  // The share is rounded down but complete at the last base letter: 3 ruby over 2 base letters
  // gives 1 after the first and 3 after the second.
  const u32 due = u32(t->rubyCount) * t->rubyBaseDrawn / t->rubyBaseCount;
  const f32 x = t->cursorX, y = t->cursorY, sx = t->scaleX, sy = t->scaleY;
  t->cursorX = t->rubyX;
  t->cursorY = t->rubyY;
  t->scaleX = sx * 0.5f;
  t->scaleY = sy * 0.5f;
  while (t->rubyDrawn < due && pc_msg_text_fits(t->rubyText, 2) != 0) {
    const u8* p = kx_ptr<const u8>(t->rubyText);
    const u16 unit = doredo::load_be16(p);
    if (unit == 0) break;
    if (unit == 0xFFFF) {
      // Steps over the marker and its code byte without running the code.
      t->rubyText += 3;
      continue;
    }
    t->rubyText += 2;
    msgSetChar(t, unit);
    t->cursorX += t->advance;
    ++t->rubyDrawn;
  }
  // Keeps where the ruby stopped, so the next base letter's share continues from there, before the
  // base letters' cursor and scale return.
  t->rubyX = t->cursorX;
  t->rubyY = t->cursorY;
  t->cursorX = x;
  t->cursorY = y;
  t->scaleX = sx;
  t->scaleY = sy;
}

}  // extern "C"
