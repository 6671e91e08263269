/*
 * Builds a spline in two locked blocks, a header and a data block cut into control points and key
 * values, and frees both through handles kept in the header. Creation first changes the requested
 * kind to one the point count can hold, then sizes the data block to match. Points are appended in
 * order by the add call, which decides from the kind whether a point also brings a key, and notes
 * the first and last key.
 */
#include "kx/kx_spline.h"

#include "kx/kx_log.h"
#include "kx/kx_mem.h"

static_assert(sizeof(KXspline) == 56, "spline header");

namespace {

bool cubic(s32 kind) { return kind == 1 || kind == 2; }

// For blocks that have been locked; a block whose lock failed goes straight to KXmemFree.
void release(u16 handle) {
  fn_800E24B0(handle);
  KXmemFree(handle);
}

}  // namespace

extern "C" {

KXspline* KXsplineCreate(s32 kind, s32 state, u8 capacity) {
  const u32 n = capacity;
  if (n < 2) {
    KXlogWrite("KXsplineCreate: %d control points are too few\n", n);
    return nullptr;
  }
  // Neighbouring cubic segments share an end point, so the count must be 3k + 1: 4 points make one
  // segment and 7 make two, while 6 fall back to kind 3.
  if (cubic(kind) && (n - 1) % 3 != 0) {
    if (n == 2) {
      KXlogWrite("KXsplineCreate: 2 control points make a linear spline\n");
      kind = 0;
    } else {
      KXlogWrite("KXsplineCreate: %d control points do not make cubic segments\n", n);
      kind = 3;
    }
  }
  if (n == 2 && kind != 0) {
    KXlogWrite("KXsplineCreate: 2 control points make a linear spline\n");
    kind = 0;
  }

  const u16 self = _toolentryAlloc(sizeof(KXspline));
  if (self == 0) return nullptr;
  KXspline* s = static_cast<KXspline*>(KXmemLock(self));
  if (s == nullptr) {
    KXmemFree(self);
    return nullptr;
  }
  s->selfHandle = self;
  s->kind = kind;
  s->state = state == 1 ? 1 : 0;
  s->capacity = capacity;
  s->valueCount = 0;
  s->keyCount = 0;

  const u32 point = s->state == 1 ? 12 : 4;
  // This is the number of keys, one for each segment end: 4 points give 2 keys (points 0 and 3), 7
  // give 3.
  const u32 segments = (n + 2) / 3;
  u32 bytes;
  if (kind == 0) bytes = point * n + 4 * n;
  else if (cubic(kind)) bytes = point * n + 4 * segments;
  else bytes = point * n + 8 * n;
  s->dataHandle = _toolentryAlloc(bytes);
  u8* data = s->dataHandle != 0 ? static_cast<u8*>(KXmemLock(s->dataHandle)) : nullptr;
  if (data == nullptr) {
    if (s->dataHandle != 0) KXmemFree(s->dataHandle);
    release(self);
    return nullptr;
  }
  s->vectors = reinterpret_cast<f32*>(data);
  if (kind == 0 || cubic(kind)) {
    s->secondaryVectors = nullptr;
    s->values = reinterpret_cast<f32*>(data + point * n);
  } else {
    s->secondaryVectors = reinterpret_cast<f32*>(data + point * n);
    s->values = reinterpret_cast<f32*>(data + point * n + 4 * n);
  }
  s->firstValue = 0.0f;
  s->lastValue = 0.0f;
  return s;
}

void KXsplineAddControlVectorValue(KXspline* spline, const KXvec* vector, f32 value) {
  if (spline == nullptr) return;
  if (spline->state != 1) {
    KXlogWrite("KXsplineAddControlVectorValue: not a vector spline\n");
    return;
  }
  if (spline->valueCount == spline->capacity) {
    KXlogWrite("KXsplineAddControlVectorValue: the spline is full\n");
    return;
  }
  const u32 index = spline->valueCount;
  f32* p = spline->vectors + index * 3;
  p[0] = vector->x;
  p[1] = vector->y;
  p[2] = vector->z;
  ++spline->valueCount;
  // Inner points of a cubic segment bring no key, so their value is dropped. The last point of a
  // full cubic spline has an index divisible by 3, so it still reaches the lastValue store below.
  if (cubic(spline->kind) && index % 3 != 0) return;
  if (spline->keyCount == 0) spline->firstValue = value;
  else if (value < spline->values[spline->keyCount - 1]) KXlogWrite("KXsplineAddControlVectorValue: keys decrease\n");
  spline->values[spline->keyCount] = value;
  if (spline->valueCount == spline->capacity) spline->lastValue = value;
  ++spline->keyCount;
}

void KXsplineFree(KXspline* spline) {
  if (spline == nullptr) return;
  // The header goes last because selfHandle is read out of it.
  release(spline->dataHandle);
  release(spline->selfHandle);
}

}  // extern "C"
