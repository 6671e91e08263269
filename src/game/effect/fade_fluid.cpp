/*
 * Simulates waves on a grid of heights and draws them as a translucent textured sheet. Two height
 * pages take turns: _fadeFluidSw picks the current one, and a step writes the new heights over the
 * older page, flips the switch, then derives normals from the new current page. Initialisation has
 * to succeed first, since shocks, steps and drawing do nothing until every block is present. All
 * functions share _fadeFluidWork, so there is one field at a time.
 */
#include "effect/fade_fluid.h"

#include <cmath>

#include "kx/kx_gfx.h"
#include "kx/kx_mem.h"
#include "kx/kx_sprite.h"
#include "pelorin/os_stubs.h"

extern "C" {
FadeFluidWork _fadeFluidWork;
u32 _fadeFluidSw;
}

namespace {

void* take_block(u32 size) {
  const u16 handle = KXmemAlloc(size, 32);
  return handle != 0 ? KXmemLock(handle) : nullptr;
}

// take_block returns just the pointer, so the handle is looked up again here. Null is accepted,
// which lets fadeFluidQuit clean up after an initialisation that got only some blocks.
void give_block(void* p) {
  if (p == nullptr) return;
  const u16 handle = KXmemGetHandleByPtr(p);
  if (handle == 0) return;
  fn_800E24B0(handle);
  KXmemFree(handle);
}

// A row has one more point than cells, and that is also the row stride: with 4 columns, point (1,
// 2) has index 1 + 2 * 5 = 11.
u32 points_across() { return _fadeFluidWork.columns + 1; }
u32 index_of(u32 x, u32 y) { return x + y * points_across(); }

}  // namespace

extern "C" {

BOOL fadeFluidReady(void) {
  const FadeFluidWork& w = _fadeFluidWork;
  return w.heightPage[0] != nullptr && w.heightPage[1] != nullptr && w.velocityX != nullptr && w.velocityY != nullptr &&
         w.texCoord != nullptr;
}

BOOL fadeFluidInit(u32 columns, u32 rows, f32 cellSize, f32 calcStep, f32 waveLimit, f32 timeStep) {
  FadeFluidWork& w = _fadeFluidWork;
  w.columns = columns;
  w.rows = rows;
  w.xScale = 640.0f / f32(columns);
  w.yScale = 480.0f / f32(rows);
  const u32 points = (columns + 1) * (rows + 1);
  w.heightPage[0] = static_cast<FadeFluidPoint*>(take_block(points * 12));
  w.heightPage[1] = static_cast<FadeFluidPoint*>(take_block(points * 12));
  w.velocityX = static_cast<FadeFluidPoint*>(take_block(points * 12));
  w.velocityY = static_cast<FadeFluidPoint*>(take_block(points * 12));
  w.texCoord = static_cast<f32(*)[2]>(take_block(points * 8));
  _fadeFluidSw = 0;
  // Stepping and drawing touch every block: without all five there is no field.
  if (!fadeFluidReady()) {
    OSReport("fadeFluidInit: no memory for a %ux%u field\n", unsigned(columns), unsigned(rows));
    fadeFluidQuit();
    return FALSE;
  }
  const f32 bound = cellSize / (2.0f * calcStep) * std::sqrt(timeStep + 2.0f);
  // Written as negated comparisons so that NaN fails too. With cellSize 1, calcStep 0.5 and
  // timeStep 2 the bound is 2, so a speed of 3, 0 or -1 is replaced by a value just under 2.
  if (!(waveLimit > 0.0f) || !(waveLimit < bound)) {
    OSReport("fadeFluidInit: wave speed %f out of range, lowered below %f\n", double(waveLimit), double(bound));
    waveLimit = bound - 0.000001f;
  }
  w.cellSize = cellSize;
  w.limit = waveLimit;
  w.timeStep = timeStep;
  fadeFluidCalcParms(calcStep);
  for (u32 y = 0; y <= rows; ++y) {
    for (u32 x = 0; x <= columns; ++x) {
      const u32 i = index_of(x, y);
      const FadeFluidPoint flat{f32(x) * cellSize, f32(y) * cellSize, 0.0f};
      // Equal pages mean a surface at rest. Stepping changes only z, so the x and y set here last
      // as long as the field.
      w.heightPage[0][i] = flat;
      w.heightPage[1][i] = flat;
      w.velocityX[i] = FadeFluidPoint{0.0f, 0.0f, 2.0f * cellSize};
      w.velocityY[i] = FadeFluidPoint{2.0f * cellSize, 0.0f, 0.0f};
      w.texCoord[i][0] = f32(x) / f32(columns);
      w.texCoord[i][1] = f32(y) / f32(rows);
    }
  }
  return TRUE;
}

void fadeFluidCalcParms(f32 t) {
  FadeFluidWork& w = _fadeFluidWork;
  // The weights satisfy 4 * neighbor + accel + damping = 1, so a level surface stays level. With
  // limit 1, t 1, cellSize 2 and timeStep 0, a is 0.25 and they are 0.25, 1 and -1.
  const f32 a = w.limit * w.limit * t * t / (w.cellSize * w.cellSize);
  const f32 m = w.timeStep * t;
  w.accel = (4.0f - 8.0f * a) / (m + 2.0f);
  w.damping = (m - 2.0f) / (m + 2.0f);
  w.neighbor = 2.0f * a / (m + 2.0f);
}

void fadeFluidSetShock(const FadeFluidPoint* position, f32 strength) {
  FadeFluidWork& w = _fadeFluidWork;
  if (!fadeFluidReady()) return;
  FadeFluidPoint* page = w.heightPage[_fadeFluidSw];
  const u32 column = u32(s32(position->x / w.cellSize));
  const u32 row = u32(s32(position->y / w.cellSize));
  for (s32 dy = -1; dy <= 1; ++dy) {
    for (s32 dx = -1; dx <= 1; ++dx) {
      // As unsigned numbers, a neighbour left of column 0 or above row 0 is far outside.
      const u32 x = column + u32(dx);
      const u32 y = row + u32(dy);
      if (x > w.columns || y > w.rows) continue;
      page[index_of(x, y)].z -= (dx == 0 && dy == 0) ? strength : strength * 0.5f;
    }
  }
}

void fadeFluidEvaluate(void) {
  FadeFluidWork& w = _fadeFluidWork;
  if (!fadeFluidReady()) return;
  if (w.rows >= 2) {
    const FadeFluidPoint* cur = w.heightPage[_fadeFluidSw];
    FadeFluidPoint* prev = w.heightPage[_fadeFluidSw ^ 1];
    for (u32 y = 1; y < w.rows; ++y) {
      for (u32 x = 1; x < w.columns; ++x) {
        const u32 i = index_of(x, y);
        const f32 around = cur[i - 1].z + cur[i + 1].z + cur[i + points_across()].z + cur[i - points_across()].z;
        // The old value of a point is needed only for its own update, so the older page can be
        // overwritten in place. Border points are never stepped.
        prev[i].z = w.neighbor * around + w.accel * cur[i].z + w.damping * prev[i].z;
      }
    }
  }
  _fadeFluidSw ^= 1;
  if (w.rows < 2) return;
  const FadeFluidPoint* cur = w.heightPage[_fadeFluidSw];
  for (u32 y = 1; y < w.rows; ++y) {
    for (u32 x = 1; x < w.columns; ++x) {
      const u32 i = index_of(x, y);
      // Central differences across two cells; the constant 2 * cellSize from fadeFluidInit
      // completes the vector. Left 3 and right 1 give x = 2, tilting the normal towards the lower
      // side.
      w.velocityX[i].x = cur[i - 1].z - cur[i + 1].z;
      w.velocityX[i].y = cur[i - points_across()].z - cur[i + points_across()].z;
      w.velocityY[i].z = cur[i + 1].z - cur[i - 1].z;
    }
  }
}

void fadeFluidQuit(void) {
  FadeFluidWork& w = _fadeFluidWork;
  give_block(w.heightPage[0]);
  give_block(w.heightPage[1]);
  give_block(w.velocityX);
  give_block(w.velocityY);
  give_block(w.texCoord);
  w.heightPage[0] = w.heightPage[1] = nullptr;
  w.velocityX = w.velocityY = nullptr;
  w.texCoord = nullptr;
}

void fadeFluidDraw(KXtextureHandle* texture, f32 p, f32 h) {
  FadeFluidWork& w = _fadeFluidWork;
  if (!fadeFluidReady()) return;
  // Both fades multiply, and the first is cut to a whole number before the second: h 0.5 gives
  // 127, then p 0.5 gives 63. Values in 0 to 1 keep the result within a byte.
  const u8 alpha = u8(f32(s32(255.0f * (1.0f - h))) * (1.0f - p));
  fn_800D9ED8(1);
  gfxSetFlags(3);
  gfxClearFlags(4);
  spriteSetEnv();
  gfxSetBlendMode(1, 6, 7);
  gfxSetUpdates(1, 1, 0);
  gfxSetZMode(0, 1, 1);
  gfxSetAlphaCompare(0, 7, 0, 1, 7, 0);
  gfxSetCullMode(0);
  gfxSetPrimitive(4);
  // The surface carries normals, which the flags' default description has no room for.
  KXVtxDesc* desc = gfxVtxDescAlloc();
  if (desc != nullptr) {
    gfxVtxDescSetAttr(desc, 1, 0, 1, 4, 0, nullptr, 0);  // position x, y, z as floats
    gfxVtxDescSetAttr(desc, 2, 0, 2, 4, 0, nullptr, 0);  // normal
    gfxVtxDescSetAttr(desc, 4, 0, 6, 10, 0, nullptr, 0);  // colour RGBA8
    gfxVtxDescSetAttr(desc, 6, 0, 8, 4, 0, nullptr, 0);  // texture coordinate
  }
  gfxSetVtxDesc(desc);
  gfxLoadTexture(0, texture);
  const FadeFluidPoint* cur = w.heightPage[_fadeFluidSw];
  for (u32 y = 0; y < w.rows; ++y) {
    for (u32 x = 0; x < w.columns; ++x) {
      gfxBegin(4);
      const u32 corners[4] = {index_of(x, y), index_of(x + 1, y), index_of(x, y + 1), index_of(x + 1, y + 1)};
      for (u32 i : corners) {
        gfxVtxPos(w.xScale * cur[i].x, w.yScale * cur[i].y, w.xScale * cur[i].z);
        gfxVtxColor4u8(0, 255, 255, 255, alpha);
        gfxVtxTexCoord(0, w.texCoord[i][0], w.texCoord[i][1]);
        // Sent only when the descriptor declares a normal, since the vertex data must match the
        // active layout.
        if (desc != nullptr) gfxVtxNormal3f32(w.velocityX[i].x, w.velocityX[i].y, w.velocityX[i].z);
      }
      gfxEnd();
    }
  }
  gfxVtxDescFree(desc);
  fn_800D9ED8(0);
}

}  // extern "C"
