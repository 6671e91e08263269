// The strategy memo's cry page: the details' first page, where A plays the creature's cry
// and each play draws the cry's wave shape as a trail that grows, holds and fades, eight
// trails in a ring.
#include <math.h>
#include <stdlib.h>

#include <initializer_list>

#include "kx/kx_gfx.h"
#include "kx/kx_input.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "menu/menu.h"
#include "menu/menu_draw.h"
#include "pda/pda_memo.h"
#include "pelorin/os.h"
#include "records/vexlorn_data.h"
#include "kx/data_decl.h"

extern "C" {
// Alternates between two modes held in cryRunning: at 0 pdaMemoCryPage hands input to menu 162, at
// 1 it reads the pad itself until no cry sounds or a key ends the mode. pdaMemoPushCry starts a
// sound and puts its wave in the next slot of the ring. pdaMemoCryDraw both draws the trails and
// moves their animation on, so they advance per draw and not per pass of the page's loop. Leaving
// sets state 8 and the fade targets, which the memo's main loop then acts on.
PdaStatLine pdaStatLines[8];
// Slot of the newest trail; the one after it, modulo eight, is the next to be overwritten.
s32 pdaStatLineHead;
}

namespace {

constexpr s32 kTrails = 8;
constexpr f32 kWidth = 233.0f;
// The console pad's own bits, since this page reads the pad directly and not through pdaPad.
constexpr u16 kPadDown = 0x0004, kPadUp = 0x0008, kPadA = 0x0100, kPadB = 0x0200;
constexpr s32 kMaxPoints = 257;  // 255 samples and the two ends

PdaSceneWork& W() { return pdaSceneWork; }

// Also serves to clear a slot: with data 0 it is not drawn, and with voice 0 it does not count as
// playing.
void fresh(PdaStatLine& t, u32 data, u32 voice) {
  t.data = data;
  t.voice = voice;
  t.drawn = t.lifted = 0.0f;
  t.wait = 0;
  t.segments = 1;
  t.height = 255.0f;
  t.speed = 0.5f;
}

bool cry_log() {
  static const bool on = [] {
    const char* v = getenv("VASK_PDA_CRY_LOG");
    return v != nullptr && v[0] != 0;
  }();
  return on;
}

void log_trails() {
  // Keeps its count across calls, so the log stops for good after 200 lines.
  static s32 lines = 0;
  if (!cry_log()) return;
  for (s32 i = 0; i < kTrails && lines < 200; ++i) {
    const PdaStatLine& t = pdaStatLines[i];
    if (t.data == 0 && t.voice == 0) continue;
    ++lines;
    OSReport("[pdacry] trail %d data %p voice %u status %d\n", i, t.data != 0 ? kx_ptr<void>(t.data) : nullptr,
             unsigned(t.voice), s32(KXsndGetStatus(t.voice)));
  }
}

bool any_playing() {
  for (const PdaStatLine& t : pdaStatLines) {
    if (t.voice != 0 && KXsndGetStatus(t.voice) == 2) return true;
  }
  return false;
}

// The left stick pushed up or down (within 55 degrees of vertical).
bool stick_vertical() {
  const s8 x = KXinputGetLeftStickXData(1, 0), y = KXinputGetLeftStickYData(1, 0);
  if (abs(x) <= 32 && abs(y) <= 32) return false;
  const f32 a = fabsf(atan2f(f32(x), f32(y)));
  return a < 0.9599311f || a > 2.1816616f;
}

// Held now and changed, so a key counts when it goes down and not when it is released.
u16 newly_pressed() { return u16(fn_800F7BC4(1) & KXinputButtonsChanged(1)); }

// Grows, holds, then fades the trail by one frame.
void advance(PdaStatLine& t, f32 count) {
  // Each call does one stage: the line gains a point until all are shown, then wait runs up to
  // count as the hold. For 30 more calls only lifted moves, 15 points at speed 0.5; after that
  // drawn follows at the same pace, so a soft edge 15 points wide sweeps along the line.
  if (f32(t.segments) < count) {
    ++t.segments;
  } else if (f32(t.wait) < count) {
    ++t.wait;
  } else if (f32(t.wait) < count + 30.0f) {
    ++t.wait;
    if (t.lifted < count) t.lifted += t.speed;
  } else {
    if (t.drawn < count) t.drawn += t.speed;
    if (t.lifted < count) t.lifted += t.speed;
  }
}

u8 point_alpha(const PdaStatLine& t, s32 i) {
  const f32 at = f32(i);
  f32 a = t.height;
  if (at < t.drawn) {
    a = 0.0f;
  } else if (t.lifted > t.drawn && at < t.lifted) {
    // Rises from 0 at drawn to the full height at lifted: with drawn 10, lifted 25 and height 255,
    // point 15 gets 255 / 15 * 5 = 85.
    a = t.height / (t.lifted - t.drawn) * (at - t.drawn);
  }
  // A point with no fading span keeps the full height.
  if (!(a >= 0.0f)) a = 0.0f;
  if (a > 255.0f) a = 255.0f;
  return u8(a);
}

void draw_trail(PdaStatLine& t) {
  const u8* entry = kx_ptr<u8>(t.data);
  // The first byte is the number of samples, which follow as signed bytes. A byte holds at most
  // 255, so count cannot pass kMaxPoints.
  const s32 n = entry[0];
  const s32 count = n + 2;
  t.count = f32(count);
  advance(t, t.count);
  f32 xs[kMaxPoints], ys[kMaxPoints];
  u8 alphas[kMaxPoints];
  for (s32 i = 0; i < count; ++i) {
    // The last point is pinned to the full width because the even spacing stops one step short:
    // with 100 points, point 99 would fall at 230.67 and not 233.
    xs[i] = i == count - 1 ? kWidth : f32(i) * (kWidth / f32(count));
    ys[i] = i == 0 || i == count - 1 ? 0.0f : -f32(s8(entry[i]));
    alphas[i] = point_alpha(t, i);
  }
  s32 last = t.segments < count ? t.segments : count;
  if (last < 2) return;
  gfxSetVtxDesc(menuVtxDesc);
  gfxSetPrimitive(1);
  for (s32 i = 0; i + 1 < last; ++i) {
    gfxBegin(2);
    for (s32 k = i; k <= i + 1; ++k) {
      gfxVtxPos2f32(25.0f + xs[k], 0.2265625f * ys[k] + 50.0f);
      gfxVtxColor4u8(0, 54, 30, 5, alphas[k]);
      for (u8 c = 0; c < 3; ++c) gfxVtxTexCoord(c, 0.0f, 0.0f);
    }
    gfxEnd();
  }
}

}  // namespace

extern "C" {

void pdaMemoClearTrails(void) {
  for (s32 k = 1; k <= kTrails; ++k) fresh(pdaStatLines[(pdaStatLineHead + k) % kTrails], 0, 0);
}

void pdaMemoPushCry(void) {
  const u16 id = pdaMemoIdAt(W().currentIndex);
  const void* creature = pdaMemoLookUp(id);
  // An entry that cannot be looked up still takes a slot, empty and silent.
  u32 voice = 0, data = 0;
  if (creature != nullptr) {
    const void* r = vexlornDataBiosGetPtr(u16(id & PDA_MEMO_SPECIES_MASK));
    voice = vexlornDataBiosGetVoice(r);
    data = vexlornNakigoeDataBiosGetDataAddress(r);
    if (voice != 0) soundStart(voice, 0, 255, 0);
  }
  pdaStatLineHead = (pdaStatLineHead + 1) % kTrails;
  for (s32 i = 0; i < kTrails; ++i) {
    if (i == pdaStatLineHead) continue;
    PdaStatLine& older = pdaStatLines[i];
    // Adding a whole count cuts an older trail's hold short, and the extra speed, 0.5 to 0.7 after
    // one push, hurries its fade.
    older.wait += s32(older.count);
    older.speed += 0.2f;
  }
  fresh(pdaStatLines[pdaStatLineHead], data, voice);
}

void pdaMemoCryPage(void) {
  PdaSceneWork& w = W();
  pdaMemoClearTrails();
  w.cryRunning = 0;
  for (;;) {
    if (!w.cryRunning) {
      for (u32 id : {60u, 63u, 61u, 159u, 150u}) menuOpen(id, 0);
      u32 cursor = 0;
      const s32 answer = s32(menuOpenCustom(162, u32(windowGetActiveID()), &cursor, 0, 1, 0));
      if (answer < 0) {
        // A handler may have moved the state on while the menu was open, and then that choice
        // stands; only an unchanged 2 becomes 8.
        if (w.state == 2) {
          w.state = 8;
          w.listAlphaTarget = 0.0f;
          w.infoAlphaTarget = 1.0f;
        }
        w.inDetails = 0;
        return;
      }
      if (pdaMemoIdAt(w.currentIndex) & PDA_MEMO_UNKNOWN) continue;
      menuOpen(62, 0);
      pdaMemoPushCry();
      w.cryRunning = 1;
      continue;
    }
    log_trails();
    const u16 pressed = newly_pressed();
    // Tested before A, so A replays the cry here only while one still sounds. Up or down ends the
    // mode and gives input back to menu 162; the stick counts for as long as it is held.
    if (!any_playing() || (pressed & (kPadUp | kPadDown)) || stick_vertical()) {
      menuClose(62);
      w.cryRunning = 0;
    } else if (pressed & kPadA) {
      pdaMemoPushCry();
    } else if ((pressed & kPadB) && w.state == 2) {
      w.state = 8;
      menuClose(62);
      menuClose(60);
      w.listAlphaTarget = 0.0f;
      w.infoAlphaTarget = 1.0f;
      w.cryRunning = 0;
      return;
    }
    _threadSwitch();
  }
}

void pdaMemoCryDraw(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  window->color[3] = u8(W().listAlpha * 255.0f);
  gfxSetLineWidth(2.0f);
  for (PdaStatLine& t : pdaStatLines) {
    if (t.data != 0) draw_trail(t);
  }
  gfxSetLineWidth(1.0f);
  for (s32 i = 0; i < kTrails; ++i) {
    if (i == pdaStatLineHead) continue;
    PdaStatLine& t = pdaStatLines[i];
    // The newest trail is spared; the others lose 10 a draw, so one starting from 255 is gone
    // after 26.
    t.height = t.height > 10.0f ? t.height - 10.0f : 0.0f;
  }
}

}  // extern "C"

// Filled by the program through its address; the fill never touches it.
VASK_DATA_BUILT(pdaStatLines, "pdaMemoClearTrails and pdaMemoPushCry write its lines");
