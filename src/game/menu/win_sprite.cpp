// The window sprite pool and the slide-sequence interpreter.
#include "menu/win_sprite.h"
#include "kx/data_decl.h"

#include <math.h>
#include <string.h>

#include <stdlib.h>

#include "kx/kx_gfx.h"
#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "kx/kx_uses.h"
#include "menu_internal.h"
#include "msg/kx_msg_print.h"
#include "pelorin/os_stubs.h"
#include "vask/bridge/hooks.h"

namespace {

// Keeps the sprites of menu windows in one fixed pool and animates them. A window holds two lists
// of pool nodes, items and cursor, linked by 32-bit addresses; bit 0x01 of a node's flags marks it
// taken. winSpriteInit has to run before the first list is built, since without a pool no node can
// be given. A sequence is a list of 12-byte commands: winSetSequence points a state at it, and
// _winSeqMoveSub advances the running tweens and then the commands by one tick. Windows and
// sprites share that interpreter by copying their fields into a WinSeqTarget and back.
WinSprite* pool = nullptr;
// No node below this index is free: a battle's message window takes its sprites after the
// panels' many, and the search for a free node starts here instead of at the pool's start.
// Only the release frees nodes, and it moves the mark back.
int first_free = 0;
// The nodes taken, so that a window whose items cannot all have one is known before any is.
int in_use = 0;

void pool_full() { KXlogWrite("[window] winSpriteAdd: all %d sprites in use\n", WIN_SPRITE_POOL_SIZE); }

// A body without a wait inside a loop would otherwise run for ever within one tick.
constexpr int kCommandsPerTick = 256;

// List links hold 32-bit addresses rather than pointers; kx_ptr turns them back when a list is
// walked.
u32 sprite_addr(const WinSprite* s) { return kx_addr32(s, "src/game/menu", __LINE__); }

// One decoded table entry: two bytes, a big-endian 16-bit duration and two big-endian 32-bit
// values whose meaning depends on the type.
struct Command {
  u8 flag;
  u8 type;
  s16 duration;
  s32 value0;
  s32 value1;
};

// A list that starts inside the sequence table ends with the table: running off its end
// stops the sequence.
bool past_table(const WinSeqState* s) {
  // Only a list that starts inside the table is bounded here; one stored elsewhere has to end with
  // its own end command.
  if (_menu_seq == 0 || s->commands < _menu_seq) return false;
  const u64 end = u64(_menu_seq) + u64(_menu_seq_number) * MENU_SEQ_SIZE;
  if (s->commands >= end) return false;
  // The end of the command is compared, not its start. In a table of 10 entries, a list starting
  // at entry 7 may run its indexes 0 to 2, and index 3 is past the end.
  return u64(s->commands) + u64(u16(s->commandIndex) + 1) * MENU_SEQ_SIZE > end;
}

Command command_at(const WinSeqState* s) {
  // The index is read as unsigned, here and in past_table, so it cannot step back before the
  // list's start. The bounds test has to come before this read.
  const u8* p = kx_ptr<const u8>(s->commands) + size_t(u16(s->commandIndex)) * 12;
  return Command{p[0], p[1], s16(kx_be16(p + 2)), s32(kx_be32(p + 4)), s32(kx_be32(p + 8))};
}

// Easing bits 6-5: 2 starts fast, 1 starts slow, 0 and 3 are linear.
u8 position_mode(u8 flag) {
  // For example, flag 0x40 gives 2 and so mode 3, the square root; flag 0x20 gives 1 and so mode
  // 2, the square. The result is never 0, which would mean that no move is running.
  switch ((flag >> 5) & 3) {
    case 2: return 3;
    case 1: return 2;
    default: return 1;
  }
}

f32 progress(u8 mode, s16 frame, s16 duration) {
  // A duration of zero or less counts as finished, which also keeps the divisions below from
  // dividing by zero.
  if (duration <= 0) return 1.0f;
  const f32 f = frame;
  const f32 d = duration;
  switch (mode) {
    // At frame 5 of 10 this gives 0.25, the square root below about 0.71 and the linear case 0.5.
    case 2: return f * f / d / d;
    case 3: return sqrtf(f) / sqrtf(d);
    default: return f / d;
  }
}

void step_tweens(WinSeqTarget* t, WinSeqState* s) {
  if (s->positionMode != 0) {
    // The frame is counted before it is used, so a move of 4 ticks shows 1/4, 2/4, 3/4 and 4/4 of
    // the way: its first step already moves and its last lands on the end.
    s->positionFrame += 1;
    const f32 p = progress(s->positionMode, s->positionFrame, s->positionDuration);
    // The sum is cut toward zero, not rounded: a linear move from 10 to 0 in 4 ticks passes 7, 5,
    // 2 and 0.
    t->x = s16(s32(f32(s->endX - s->startX) * p + f32(s->startX)));
    t->y = s16(s32(f32(s->endY - s->startY) * p + f32(s->startY)));
    if (s->positionFrame >= s->positionDuration) s->positionMode = 0;
  }
  if (s->colorMode != 0) {
    s->colorFrame += 1;
    // The test keeps the division from a zero duration. With a negative one the colour stays as it
    // is and the tween ends below.
    if (s->colorMode == 1 && s->colorDuration > 0) {
      for (int c = 0; c < 4; ++c)
        t->color[c] =
            u8(s32((s->endColor[c] - s->startColor[c]) * s->colorFrame / s->colorDuration) + s->startColor[c]);
    }
    if (s->colorFrame >= s->colorDuration) s->colorMode = 0;
  }
  if (s->scaleMode != 0) {
    s->scaleFrame += 1;
    const f32 p = progress(s->scaleMode, s->scaleFrame, s->scaleDuration);
    t->scaleX = (s->endScaleX - s->startScaleX) * p + s->startScaleX;
    t->scaleY = (s->endScaleY - s->startScaleY) * p + s->startScaleY;
    if (s->scaleFrame >= s->scaleDuration) s->scaleMode = 0;
  }
}

void stop(WinSeqState* s) {
  // A zero address is the mark of an idle state. Tweens stop with it, as _winSeqMoveSub returns at
  // once for such a state, so a list has to wait out its last tween before its end command or the
  // target stays partway.
  s->commands = 0;
  s->commandIndex = 0;
}

void start_move(WinSeqTarget* t, WinSeqState* s, const Command& c, s16 x, s16 y) {
  // Flags 0x08 and 0x10 hold x and y where they are, for a move to the base place as well as for
  // one to given coordinates.
  s->endX = (c.flag & 0x08) ? t->x : x;
  s->endY = (c.flag & 0x10) ? t->y : y;
  s->positionDuration = c.duration;
  // Without a duration the target is placed at once, so later commands of the same tick already
  // see the new position.
  if (c.duration == 0) {
    t->x = s->endX;
    t->y = s->endY;
    s->positionMode = 0;
    return;
  }
  s->startX = t->x;
  s->startY = t->y;
  s->positionFrame = 0;
  // The move takes its first step on the next tick, because tweens are stepped before commands are
  // run.
  s->positionMode = position_mode(c.flag);
}

// Runs one command; returns false when the sequence ended (the tick is over) and true
// when the command index is to move on (a loop's jump sets it itself and gives false too,
// through `jumped`).
bool run(WinSeqTarget* t, WinSeqState* s, const Command& c, bool* jumped) {
  *jumped = false;
  // Starting a tween does not hold up the list; only a wait does. A move, a scale and a colour
  // change followed by one wait therefore run side by side, each with its own frame counter.
  switch (c.type) {
    case 0: stop(s); return false;
    case 1: s->delay = c.duration; break;
    case 2: t->flags = u8(c.value0 != 0 ? (t->flags | 0x02) : (t->flags & ~0x02)); break;
    case 3: {
      s32 x = c.value0;
      s32 y = c.value1;
      // With flag 0x80 the values are offsets from the place the target has when the command runs,
      // not from its base.
      if (c.flag & 0x80) {
        x += t->x;
        y += t->y;
      }
      start_move(t, s, c, s16(x), s16(y));
      break;
    }
    // The base is the place in the item's row or in the window's record, so this brings a target
    // home from wherever earlier moves left it.
    case 9: start_move(t, s, c, t->baseX, t->baseY); break;
    case 6:
      s->startScaleX = t->scaleX;
      s->startScaleY = t->scaleY;
      // Scales are given in percent: 150 becomes 1.5. The start is the current scale, so a new
      // command takes over smoothly from one still running.
      s->endScaleX = f32(c.value0) / 100.0f;
      s->endScaleY = f32(c.value1) / 100.0f;
      s->scaleDuration = c.duration;
      s->scaleFrame = 0;
      if (c.duration == 0) {
        t->scaleX = s->endScaleX;
        t->scaleY = s->endScaleY;
        s->scaleMode = 0;
      } else {
        s->scaleMode = 1;
      }
      break;
    case 7:
      memcpy(s->startColor, t->color, 4);
      // The colour is packed with its first component in the top byte: 0xFF8000C0 becomes 255,
      // 128, 0, 192.
      s->endColor[0] = u8(u32(c.value0) >> 24);
      s->endColor[1] = u8(u32(c.value0) >> 16);
      s->endColor[2] = u8(u32(c.value0) >> 8);
      s->endColor[3] = u8(u32(c.value0));
      s->colorDuration = c.duration;
      s->colorFrame = 0;
      if (c.duration == 0) {
        memcpy(t->color, s->endColor, 4);
        s->colorMode = 0;
      } else {
        s->colorMode = 1;
      }
      break;
    case 10:
      // The duration is the number of jumps back, loaded on the first arrival only. With 2 the
      // count goes to 1 and jumps, to 0 and jumps, then to -1 and goes on, so the body runs three
      // times. A state has one counter, so loops cannot be nested with counts of their own.
      if (s->loopActive == 0) {
        s->loopActive = 1;
        s->loopCount = c.duration;
      }
      // Flag 0x80 leaves the count alone, so a loop whose count is not negative repeats until
      // another sequence is set or the state is stopped.
      if ((c.flag & 0x80) == 0) s->loopCount -= 1;
      if (s->loopCount < 0) {
        // Clearing both lets a later arrival at a loop load its count afresh.
        s->loopCount = 0;
        s->loopActive = 0;
        break;
      }
      // A loop only jumps back into its own list: a target past the loop itself (or
      // negative) would run off the table, so such a sequence ends.
      if (c.value0 < 0 || c.value0 > s->commandIndex) {
        KXlogWrite("[winseq] loop at %d jumps to %d: sequence stopped\n", s->commandIndex, c.value0);
        stop(s);
        return false;
      }
      s->commandIndex = s16(c.value0);
      *jumped = true;
      return false;
    // winSeqCheckMove and fn_80107170 do not count a sprite as moving while this is set, so an
    // endless idle animation need not hold up those who wait for a window to settle.
    case 11: s->enabled = u8(c.value0 != 0); break;
    case 8:
      // An unknown sprite record leaves the present picture in place.
      if (const u8* r = menuSpriteBiosGetPtr(c.value0)) {
        t->image = doredo::load_be32(r + 16);
        t->imageX = s16(doredo::load_be16(r + 8));
        t->imageY = s16(doredo::load_be16(r + 10));
        t->imageW = s16(doredo::load_be16(r + 12));
        t->imageH = s16(doredo::load_be16(r + 14));
      }
      break;
    default:  // 4, 5 and unknown types
      break;
  }
  return true;
}

using namespace menu;

// The sprite record's type (1 texture, 2 primitive) and picture applied to a node.
void apply_record(WinSprite* node, const u8* r) {
  // The first word packs several fields: bit 15 ends a cursor chain, bit 14 asks for the window's
  // size, bits 13-12 are the type and the low 12 bits the sequence. 0x5005 is a texture of window
  // size with sequence 5.
  const u16 head = doredo::load_be16(r);
  const u32 image = doredo::load_be32(r + 16);
  switch ((head >> 12) & 3) {
    case 1:
      node->drawFlags |= 0x01;
      node->textureId = image;
      break;
    case 2:
      node->drawFlags |= 0x02;
      node->primitive = image;
      break;
    default: break;
  }
  // For a primitive the drawing code reads these four as tint components or a triangle's corner,
  // not as a texture range.
  node->cropX = s16(doredo::load_be16(r + 8));
  node->cropY = s16(doredo::load_be16(r + 10));
  node->cropWidth = s16(doredo::load_be16(r + 12));
  node->cropHeight = s16(doredo::load_be16(r + 14));
}

u16 record_sequence(const u8* r) { return u16(doredo::load_be16(r) & 0x0FFF); }

template <typename F>
void for_each_sprite(u32 head, F fn) {
  u32 a = head;
  for (int n = 0; a != 0 && n < WIN_SPRITE_POOL_SIZE; ++n) {
    WinSprite* s = kx_ptr<WinSprite>(a);
    // The next link is read before the call, so the function may change the node. The count ends
    // the walk on a list that loops.
    a = s->next;
    fn(s);
  }
}

u32 ticks() {
  const u32 step = KXgetFrameStep();
  return step;
}

void sprite_target(const WinSprite* s, WinSeqTarget* t) {
  t->x = s->x;
  t->y = s->y;
  memcpy(t->color, s->color, 4);
  const u8* item = menuItemBiosGetPtr(s->itemId);
  // Without an item row the base is 0,0, and a move to the base goes there.
  t->baseX = item != nullptr ? item_x(item) : 0;
  t->baseY = item != nullptr ? item_y(item) : 0;
  t->scaleX = s->scaleX;
  t->scaleY = s->scaleY;
  t->image = s->textureId;
  t->imageX = s->cropX;
  t->imageY = s->cropY;
  t->imageW = s->cropWidth;
  t->imageH = s->cropHeight;
  t->flags = s->flags;
}

void sprite_back(WinSprite* s, const WinSeqTarget* t) {
  s->x = t->x;
  s->y = t->y;
  memcpy(s->color, t->color, 4);
  s->scaleX = t->scaleX;
  s->scaleY = t->scaleY;
  s->textureId = t->image;
  s->cropX = t->imageX;
  s->cropY = t->imageY;
  s->cropWidth = t->imageW;
  s->cropHeight = t->imageH;
  // The whole flags byte makes the round trip, so the taken bit survives; commands change bit 0x02
  // alone.
  s->flags = t->flags;
}

void step_sprite(WinSprite* s, u32 n) {
  // An idle sprite is left untouched, so values set on it from elsewhere stand.
  if (s->sequence.commands == 0) return;
  WinSeqTarget t{};
  sprite_target(s, &t);
  for (u32 i = 0; i < n; ++i) _winSeqMoveSub(&t, &s->sequence);
  sprite_back(s, &t);
}

void step_window(WindowWork* w, u32 n) {
  if (w->menuSequence.commands == 0) return;
  WinSeqTarget t{};
  t.x = w->x;
  t.y = w->y;
  memcpy(t.color, w->color, 4);
  const u8* r = record_of(w);
  t.baseX = r != nullptr ? rec_x(r) : 0;
  t.baseY = r != nullptr ? rec_y(r) : 0;
  t.scaleX = w->scaleX;
  t.scaleY = w->scaleY;
  // A window's state byte stands in for the sprite flags, so the display command sets or clears
  // bit 0x02 of that state.
  t.flags = w->state;
  for (u32 i = 0; i < n; ++i) _winSeqMoveSub(&t, &w->menuSequence);
  // Place, colour and state go back to the window; scale and picture commands change just the
  // temporary target.
  w->x = t.x;
  w->y = t.y;
  memcpy(w->color, t.color, 4);
  w->state = t.flags;
}

}  // namespace

bool menu::cursor_log_on() {
  // The environment is read at the first call and the answer kept, so a later change of the
  // variable has no effect. Empty and "0" both mean off.
  static const int on = [] {
    const char* v = getenv("VASK_CURSOR_LOG");
    return (v != nullptr && v[0] != 0 && strcmp(v, "0") != 0) ? 1 : 0;
  }();
  return on != 0;
}

extern "C" {

void _winCalcWindowSize(const u8* firstItem, s16* width, s16* height) {
  // The box starts inside out, so the first item sets its edges: one at 100,50 of 200 by 30 gives
  // 200 by 30, or 240 by 30 if its text is 240 wide. With no first item the result is -640 by
  // -480.
  s32 left = 640, top = 480, right = 0, bottom = 0;
  if (firstItem != nullptr) {
    const u8* item = firstItem;
    for (int n = 0; item != nullptr && n < kMaxChain; ++n) {
      const s32 x = item_x(item), y = item_y(item);
      s32 mw = 0, mh = 0;
      if (const u32 key = item_message(item)) {
        // The text's size comes packed, width in the upper half and height in the lower. Text
        // larger than its item widens the box.
        const u32 rect = KXmsgGetRect(key);
        mw = s32(rect >> 16);
        mh = s32(rect & 0xFFFF);
      }
      if (x < left) left = x;
      if (y < top) top = y;
      if (x + item_w(item) > right) right = x + item_w(item);
      if (x + mw > right) right = x + mw;
      if (y + item_h(item) > bottom) bottom = y + item_h(item);
      if (y + mh > bottom) bottom = y + mh;
      if (item_last(item)) break;
      const u8* next = menuItemBiosGetPtr(item_next(item));
      // An item that is its own next adds nothing more to the box.
      if (next == item) break;
      item = next;
    }
  }
  if (width != nullptr) *width = s16(right - left);
  if (height != nullptr) *height = s16(bottom - top);
}

s32 _windowCreateItemSprite(WindowWork* window) {
  if (window == nullptr) return 0;
  // The old sprites go first, so their nodes count as free for the new ones. A result of 1 means
  // the pool could not serve the window, which is then left with an empty list.
  winSpriteRelease(&window->itemSprites);
  const u8* r = record_of(window);
  if (r == nullptr) return 0;
  s16 ww = 0, wh = 0;
  _winCalcWindowSize(menuItemBiosGetPtr(first_item(r)), &ww, &wh);
  // A window with more items than the pool has free nodes ends with none, as when the pool
  // runs out on its way through them; a chain that loops through an empty row to its bound
  // (a menu whose record is missing) would take and give back the whole pool every time.
  s32 items = 0;
  for_each_item(first_item(r), [&](s32 id, u8* item) {
    // An item that is its own next is visited to the chain's bound.
    if (item_loops(id, item)) items = kMaxChain;
    // Counting stops at the first item too many: with 3 nodes free and 5 items, the fourth visit
    // ends the pass and no node is taken.
    return ++items <= WIN_SPRITE_POOL_SIZE - in_use;
  });
  if (pool != nullptr && items > WIN_SPRITE_POOL_SIZE - in_use) {
    pool_full();
    return 1;
  }
  bool ranOut = false;
  // The list was emptied above: each node goes after the last one added, so appending does
  // not walk the whole list again for every item.
  u32* tail = &window->itemSprites;
  for_each_item(first_item(r), [&](s32 id, u8* item) {
    WinSprite* node = winSpriteAdd(tail);
    if (node == nullptr) {
      ranOut = true;
      return false;
    }
    // The tail is now the new node's own link, so winSpriteAdd finds the list's end at once.
    tail = &node->next;
    node->itemId = s16(id);
    node->x = item_x(item);
    node->y = item_y(item);
    node->width = item_w(item);
    node->height = item_h(item);
    node->color[3] = item[1];
    node->kind = u8((item[0] >> 4) & 3);
    const s16 spriteId = item_sprite(item);
    if (spriteId != 0) {
      if (const u8* sr = menuSpriteBiosGetPtr(spriteId)) {
        apply_record(node, sr);
        // The item's and the record's alpha multiply: 128 and 128 give 64.
        node->color[3] = u8(u32(node->color[3]) * sr[7] / 255);
        // A sprite with this bit covers the whole box measured above, and the hook is not asked
        // about it.
        if (doredo::load_be16(sr) & 0x4000) {
          node->width = ww;
          node->height = wh;
        } else if (VaskHook_ItemSpriteBox != nullptr) {
          VaskHook_ItemSpriteBox(id, spriteId, &node->x, &node->y, &node->width, &node->height);
        }
        if (const u16 seq = record_sequence(sr)) winSetSequence(&node->sequence, seq);
      }
    }
    node->drawArg = item_message(item);
    if (const u32 cb = item_draw(item)) {
      node->drawFlags |= 0x08;
      node->drawCallback = cb;
    }
    return true;
  });
  if (ranOut) {
    // The nodes taken so far go back, so a window never shows part of its items.
    winSpriteRelease(&window->itemSprites);
    return 1;
  }
  return 0;
}

void windowCreateCursorSprite(WindowWork* window) {
  if (window == nullptr) return;
  const u8* r = record_of(window);
  const u8* item = selectable_at(r, window->cursor.offset, nullptr);
  // With nothing selectable at the cursor the old sprites stay, as this comes before the release;
  // an item without a cursor sprite clears them below.
  if (item == nullptr) return;
  winSpriteRelease(&window->cursorSprites);
  s32 spriteId = item_cursor_sprite(item);
  if (cursor_log_on()) {
    OSReport("[cursor] window 0x%X cursor %d,%d item %p cursorSprite %d\n", unsigned(window->id),
             int(window->cursor.base), int(window->cursor.offset), static_cast<const void*>(item),
             spriteId != 0 ? int(spriteId) : -1);
  }
  if (spriteId == 0) return;
  s16 cx = item_x(item), cy = item_y(item);
  if (VaskHook_CursorSpriteAt != nullptr) VaskHook_CursorSpriteAt(item, &cx, &cy);
  // A chain that loops or names a missing record ends there.
  u32* tail = &window->cursorSprites;
  for (int n = 0; n < kMaxChain; ++n) {
    const u8* sr = menuSpriteBiosGetPtr(spriteId);
    if (sr == nullptr) break;
    WinSprite* node = winSpriteAdd(tail);
    if (node == nullptr) {
      winSpriteRelease(&window->cursorSprites);
      return;
    }
    tail = &node->next;
    apply_record(node, sr);
    // The sprite carries the window's first item, not the one pointed at, so sprite_target takes
    // its base from that first item.
    node->itemId = first_item(r);
    // The record's offsets are signed bytes: 0xFC moves the sprite 4 to the left.
    node->x = s16(cx + s8(sr[5]));
    node->y = s16(cy + s8(sr[6]));
    node->width = node->cropWidth;
    node->height = node->cropHeight;
    node->color[3] = sr[7];
    if (const u16 seq = record_sequence(sr)) winSetSequence(&node->sequence, seq);
    if (cursor_log_on()) {
      OSReport("[cursor]   sprite type %d seq %d off %d,%d unk_10 0x%08X last %d -> work %p\n",
               int((doredo::load_be16(sr) >> 12) & 3), int(record_sequence(sr)), int(s8(sr[5])), int(s8(sr[6])),
               unsigned(doredo::load_be32(sr + 16)), (doredo::load_be16(sr) & 0x8000) ? 1 : 0,
               static_cast<void*>(node));
    }
    if (doredo::load_be16(sr) & 0x8000) break;
    spriteId = s16(doredo::load_be16(sr + 20));
  }
}

void winSetSequence(WinSeqState* state, u16 sequenceId) {
  if (state == nullptr) return;
  if (sequenceId == 0) {
    // Id 0 only halts the list; the target keeps the look it had reached.
    stop(state);
    return;
  }
  // Delay, loop and tweens of the previous sequence are wiped, or they would run on into the new
  // one. An unknown id then leaves the state idle.
  memset(state, 0, sizeof(*state));
  const u8* first = menuSeqBiosGetPtr(sequenceId);
  state->commands = first != nullptr ? addr(first) : 0;
}

s32 winSeqSetMenu(s32 windowId, u16 sequenceId) {
  WindowWork* w = windowSearchID(windowId);
  if (w == nullptr) return 0;
  winSetSequence(&w->menuSequence, sequenceId);
  // Stepping here lets the opening commands act within this call instead of waiting for the next
  // winSeqMoveMenu. The result tells only that the window exists, not that the sequence does.
  step_window(w, ticks());
  return 1;
}

void fn_80107F38(s32 windowId, u16 sequenceId) {
  WindowWork* w = windowSearchID(windowId);
  if (w == nullptr) return;
  const u32 n = ticks();
  for_each_sprite(w->itemSprites, [&](WinSprite* s) {
    winSetSequence(&s->sequence, sequenceId);
    step_sprite(s, n);
  });
}

void fn_801081F8(WindowWork* window, s16 itemId, u16 sequenceId) {
  const u32 n = ticks();
  if (window != nullptr) {
    if (WinSprite* s = windowSearchItemID(window, itemId)) {
      winSetSequence(&s->sequence, sequenceId);
      step_sprite(s, n);
    }
    return;
  }
  // Without a window the item is looked for through the whole pool, so each taken node that
  // carries the id gets the sequence, cursor sprites included.
  if (pool == nullptr) return;
  for (int i = 0; i < WIN_SPRITE_POOL_SIZE; ++i) {
    WinSprite* s = &pool[i];
    if ((s->flags & 0x01) == 0 || s->itemId != itemId) continue;
    winSetSequence(&s->sequence, sequenceId);
    step_sprite(s, n);
  }
}

void winSeqMoveMenu(WindowWork* window) {
  if (window == nullptr) return;
  const u32 n = ticks();
  step_window(window, n);
  for_each_sprite(window->itemSprites, [&](WinSprite* s) { step_sprite(s, n); });
  for_each_sprite(window->cursorSprites, [&](WinSprite* s) { step_sprite(s, n); });
}

void fn_80106F98(s32 windowId) {
  WindowWork* w = windowSearchID(windowId);
  if (w == nullptr) return;
  for_each_sprite(w->cursorSprites, [](WinSprite* s) { winSetSequence(&s->sequence, 0); });
}

s32 winSeqCheckMove(s32 windowId) {
  WindowWork* w = windowSearchID(windowId);
  if (w == nullptr) return 0;
  // The window's own sequence counts whatever its enabled byte says, while cursor sprites are not
  // looked at.
  if (w->menuSequence.commands != 0) return 1;
  s32 moving = 0;
  for_each_sprite(w->itemSprites, [&](WinSprite* s) {
    if (s->sequence.commands != 0 && s->sequence.enabled == 0) moving = 1;
  });
  return moving;
}

s32 fn_80107170(s32 windowId, s16 itemId) {
  WinSprite* s = windowSearchItemID(windowSearchID(windowId), itemId);
  return (s != nullptr && s->sequence.commands != 0 && s->sequence.enabled == 0) ? 1 : 0;
}

s32 winSeqIsCheck(s32 windowId, u16 sequenceId) {
  const WindowWork* w = windowSearchID(windowId);
  const u8* first = menuSeqBiosGetPtr(sequenceId);
  // A running list is known by its start address, which neither waits nor loops change. Once it
  // ends the address is 0 and nothing matches.
  return (w != nullptr && first != nullptr && w->menuSequence.commands == addr(first)) ? 1 : 0;
}

s32 fn_80107E78(WindowWork* window, s16 itemId, u16 sequenceId) {
  const WinSprite* s = windowSearchItemID(window, itemId);
  const u8* first = menuSeqBiosGetPtr(sequenceId);
  return (s != nullptr && first != nullptr && s->sequence.commands == addr(first)) ? 1 : 0;
}

void winSpriteInit(void) {
  // Everything is reset before the allocation, so on failure the pool stays null and winSpriteAdd
  // gives no nodes. Lists built earlier are not emptied here.
  pool = nullptr;
  first_free = 0;
  in_use = 0;
  const u32 bytes = WIN_SPRITE_POOL_SIZE * sizeof(WinSprite);
  const u16 handle = _toolentryAlloc(bytes);
  if (handle == 0) {
    KXlogWrite("[window] winSpriteInit: no block for %d sprites\n", WIN_SPRITE_POOL_SIZE);
    return;
  }
  pool = static_cast<WinSprite*>(KXmemLock(handle));
  memset(pool, 0, bytes);
}

WinSprite* winSpriteAdd(u32* head) {
  if (head == nullptr || pool == nullptr) return nullptr;
  WinSprite* node = nullptr;
  for (int i = first_free; i < WIN_SPRITE_POOL_SIZE; ++i) {
    if ((pool[i].flags & 0x01) == 0) {
      node = &pool[i];
      // All nodes up to this one are now taken, which keeps the mark's rule.
      first_free = i + 1;
      break;
    }
  }
  if (node == nullptr) {
    // With the mark at the end, further calls fail without a search until a release moves it back.
    first_free = WIN_SPRITE_POOL_SIZE;
    pool_full();
    return nullptr;
  }
  ++in_use;
  memset(node, 0, sizeof(*node));
  // The new node is taken and displayed, opaque white and at full scale until its creator says
  // otherwise.
  node->flags = 0x07;
  memset(node->color, 255, 4);
  node->scaleX = 1.0f;
  node->scaleY = 1.0f;
  u32* link = head;
  while (*link != 0) link = &kx_ptr<WinSprite>(*link)->next;
  *link = sprite_addr(node);
  return node;
}

void winSpriteRelease(u32* head) {
  if (head == nullptr) return;
  for (u32 a = *head; a != 0;) {
    WinSprite* s = kx_ptr<WinSprite>(a);
    a = s->next;
    const bool pooled = pool != nullptr && s >= pool && s < pool + WIN_SPRITE_POOL_SIZE;
    // The taken bit is tested so that a node met twice in a looped list is counted once; its
    // cleared link then ends the walk.
    if (pooled && (s->flags & 0x01) != 0) --in_use;
    s->flags = 0;
    s->next = 0;
    // With the mark at 40, releasing node 12 moves it to 12; releasing node 50 leaves it.
    if (pooled && s - pool < first_free) first_free = int(s - pool);
  }
  *head = 0;
}

void winSpriteSetDisp(WinSprite* sprite, u8 on) {
  if (sprite == nullptr) return;
  sprite->flags = u8(on ? (sprite->flags | 0x02) : (sprite->flags & ~0x02));
}

u8 winSpriteGetDisp(const WinSprite* sprite) { return (sprite != nullptr && (sprite->flags & 0x02)) ? 1 : 0; }

void _winSeqMoveSub(WinSeqTarget* target, WinSeqState* state) {
  if (state->commands == 0) return;
  step_tweens(target, state);
  // Tweens go on during a wait; only the commands are held.
  if (state->delay > 0) {
    state->delay -= 1;
    return;
  }
  for (int n = 0; n < kCommandsPerTick && state->commands != 0; ++n) {
    if (past_table(state)) {
      KXlogWrite("[winseq] sequence runs past the table at %d: stopped\n", state->commandIndex);
      stop(state);
      return;
    }
    bool jumped = false;
    const Command c = command_at(state);
    if (!run(target, state, c, &jumped)) {
      if (!jumped) return;
      // A jump has set the index itself, so the loop goes on in the same tick without adding one.
      continue;
    }
    // The index moves on before the wait is looked at, or the wait command would run again when it
    // is over.
    state->commandIndex += 1;
    if (state->delay > 0) {
      // This tick counts as the first of the wait: after a wait of 3 the commands resume 3 ticks
      // later, just after a 3-tick tween started with it has taken its last step.
      state->delay -= 1;
      return;
    }
  }
}

}  // extern "C"

// Where the sequences' reader lies: the sequence check's second call.
VASK_DATA_CALLED(menuSeqBiosGetPtr, fn_80107E78, 2);
