// The window sprite pool and the slide-sequence interpreter.
#include "menu/win_sprite.h"

#include <math.h>
#include <string.h>

#include "game/kx_log.h"
#include "game/kx_mem.h"
#include "game/kx_uses.h"

namespace {

WinSprite* pool = nullptr;

// A body without a wait inside a loop would otherwise run for ever within one tick.
constexpr int kCommandsPerTick = 256;

u32 sprite_addr(const WinSprite* s) { return kx_addr32(s, "src/game/menu", __LINE__); }

struct Command {
  u8 flag;
  u8 type;
  s16 duration;
  s32 value0;
  s32 value1;
};

Command command_at(const WinSeqState* s) {
  const u8* p = kx_ptr<const u8>(s->commands) + size_t(u16(s->commandIndex)) * 12;
  return Command{p[0], p[1], s16(kx_be16(p + 2)), s32(kx_be32(p + 4)), s32(kx_be32(p + 8))};
}

// Easing bits 6-5: 2 starts fast, 1 starts slow, 0 and 3 are linear.
u8 position_mode(u8 flag) {
  switch ((flag >> 5) & 3) {
    case 2: return 3;
    case 1: return 2;
    default: return 1;
  }
}

f32 progress(u8 mode, s16 frame, s16 duration) {
  if (duration <= 0) return 1.0f;
  const f32 f = frame;
  const f32 d = duration;
  switch (mode) {
    case 2: return f * f / d / d;
    case 3: return sqrtf(f) / sqrtf(d);
    default: return f / d;
  }
}

void step_tweens(WinSeqTarget* t, WinSeqState* s) {
  if (s->positionMode != 0) {
    s->positionFrame += 1;
    const f32 p = progress(s->positionMode, s->positionFrame, s->positionDuration);
    t->x = s16(s32(f32(s->endX - s->startX) * p + f32(s->startX)));
    t->y = s16(s32(f32(s->endY - s->startY) * p + f32(s->startY)));
    if (s->positionFrame >= s->positionDuration) s->positionMode = 0;
  }
  if (s->colorMode != 0) {
    s->colorFrame += 1;
    if (s->colorMode == 1 && s->colorDuration > 0) {
      for (int c = 0; c < 4; ++c)
        t->color[c] = u8(s32((s->endColor[c] - s->startColor[c]) * s->colorFrame / s->colorDuration) + s->startColor[c]);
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
  s->commands = 0;
  s->commandIndex = 0;
}

void start_move(WinSeqTarget* t, WinSeqState* s, const Command& c, s16 x, s16 y) {
  s->endX = (c.flag & 0x08) ? t->x : x;
  s->endY = (c.flag & 0x10) ? t->y : y;
  s->positionDuration = c.duration;
  if (c.duration == 0) {
    t->x = s->endX;
    t->y = s->endY;
    s->positionMode = 0;
    return;
  }
  s->startX = t->x;
  s->startY = t->y;
  s->positionFrame = 0;
  s->positionMode = position_mode(c.flag);
}

// Runs one command; returns false when the sequence ended (the tick is over) and true
// when the command index is to move on (a loop's jump sets it itself and gives false too,
// through `jumped`).
bool run(WinSeqTarget* t, WinSeqState* s, const Command& c, bool* jumped) {
  *jumped = false;
  switch (c.type) {
    case 0:
      stop(s);
      return false;
    case 1:
      s->delay = c.duration;
      break;
    case 2:
      t->flags = u8(c.value0 != 0 ? (t->flags | 0x02) : (t->flags & ~0x02));
      break;
    case 3: {
      s32 x = c.value0;
      s32 y = c.value1;
      if (c.flag & 0x80) {
        x += t->x;
        y += t->y;
      }
      start_move(t, s, c, s16(x), s16(y));
      break;
    }
    case 9:
      start_move(t, s, c, t->baseX, t->baseY);
      break;
    case 6:
      s->startScaleX = t->scaleX;
      s->startScaleY = t->scaleY;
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
      if (s->loopActive == 0) {
        s->loopActive = 1;
        s->loopCount = c.duration;
      }
      if ((c.flag & 0x80) == 0) s->loopCount -= 1;
      if (s->loopCount < 0) {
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
    case 11:
      s->enabled = u8(c.value0 != 0);
      break;
    default:  // 4, 5, 8 (pictures come with the menu sprite records) and unknown types
      break;
  }
  return true;
}

}  // namespace

extern "C" {

void winSpriteInit(void) {
  pool = nullptr;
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
  for (int i = 0; i < WIN_SPRITE_POOL_SIZE; ++i) {
    if ((pool[i].flags & 0x01) == 0) {
      node = &pool[i];
      break;
    }
  }
  if (node == nullptr) {
    KXlogWrite("[window] winSpriteAdd: all %d sprites in use\n", WIN_SPRITE_POOL_SIZE);
    return nullptr;
  }
  memset(node, 0, sizeof(*node));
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
    s->flags = 0;
    s->next = 0;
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
  if (state->delay > 0) {
    state->delay -= 1;
    return;
  }
  for (int n = 0; n < kCommandsPerTick && state->commands != 0; ++n) {
    bool jumped = false;
    const Command c = command_at(state);
    if (!run(target, state, c, &jumped)) {
      if (!jumped) return;
      continue;
    }
    state->commandIndex += 1;
    if (state->delay > 0) {
      state->delay -= 1;
      return;
    }
  }
}

}  // extern "C"
