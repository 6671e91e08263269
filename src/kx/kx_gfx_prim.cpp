// Immediate-mode primitives and vertices. A vertex is assembled from its position call and
// the attribute calls after it, and is sent when the next position or the primitive's end
// arrives: to GX when the primitive's layer and draw group are the ones being drawn, or
// into the display list being captured. Rectangles given by two corners become quads here.
#include <string.h>

#include "kx/kx_gfx.h"
#include "kx/kx_gfx_tables.h"
#include "kx_gfx_internal.h"
#include "pelorin/gx.h"

namespace {

using Value = KXgfxVtxValue;

// The first corner of a rectangle pair, kept until the second arrives.
Value s_rectCorner[KXVTX_SLOTS];

// ---- Senders: each writes its value to GX, or big-endian into the capture.

bool capturing() { return kxgfxState->captureActive != 0; }

// Nothing here checks for the end of the capture. gfxFlushPendingVertex asks capture_room for
// whole vertices first, so the senders rely on that check having passed.
void put8(u8 v) {
  KXgfxState* st = kxgfxState;
  *st->captureCursor++ = v;
}
void put16(u16 v) {
  put8(u8(v >> 8));
  put8(u8(v));
}
// High half first, and put16 writes its high byte first, so 0x11223344 is stored as 11 22 33 44
// whatever the host's byte order.
void put32(u32 v) {
  put16(u16(v >> 16));
  put16(u16(v));
}
// The float's bits are copied, not converted: 1.0f goes out as 3F 80 00 00.
void putf(f32 v) {
  u32 w;
  memcpy(&w, &v, 4);
  put32(w);
}

// The senders share one signature so that they can be stored in the emit table beside the value
// they read. The number and width of the components a sender writes must match the descriptor, or
// the rest of the vertex stream is read out of step.
void emitPos3f32(const Value* v, u32) {
  if (capturing()) return putf(v->f[0]), putf(v->f[1]), putf(v->f[2]);
  GXPosition3f32(v->f[0], v->f[1], v->f[2]);
}
// Unsigned values live in the signed h members. The cast back to u16 restores them, so 40000
// stored as -25536 is sent as 40000.
void emitPos3u16(const Value* v, u32) {
  if (capturing()) return put16(u16(v->h[0])), put16(u16(v->h[1])), put16(u16(v->h[2]));
  GXPosition3u16(u16(v->h[0]), u16(v->h[1]), u16(v->h[2]));
}
void emitPos3s16(const Value* v, u32) {
  if (capturing()) return put16(u16(v->h[0])), put16(u16(v->h[1])), put16(u16(v->h[2]));
  GXPosition3s16(v->h[0], v->h[1], v->h[2]);
}
void emitPos3u8(const Value* v, u32) {
  if (capturing()) return put8(v->b[0]), put8(v->b[1]), put8(v->b[2]);
  GXPosition3u8(v->b[0], v->b[1], v->b[2]);
}
// The b members are unsigned bytes. The capture takes them as they are, while the GX call needs
// the sign back: 0xFB becomes -5.
void emitPos3s8(const Value* v, u32) {
  if (capturing()) return put8(v->b[0]), put8(v->b[1]), put8(v->b[2]);
  GXPosition3s8(s8(v->b[0]), s8(v->b[1]), s8(v->b[2]));
}
void emitPos2f32(const Value* v, u32) {
  if (capturing()) return putf(v->f[0]), putf(v->f[1]);
  GXPosition2f32(v->f[0], v->f[1]);
}
void emitPos2u16(const Value* v, u32) {
  if (capturing()) return put16(u16(v->h[0])), put16(u16(v->h[1]));
  GXPosition2u16(u16(v->h[0]), u16(v->h[1]));
}
void emitPos2s16(const Value* v, u32) {
  if (capturing()) return put16(u16(v->h[0])), put16(u16(v->h[1]));
  GXPosition2s16(v->h[0], v->h[1]);
}
void emitPos2u8(const Value* v, u32) {
  if (capturing()) return put8(v->b[0]), put8(v->b[1]);
  GXPosition2u8(v->b[0], v->b[1]);
}
void emitPos2s8(const Value* v, u32) {
  if (capturing()) return put8(v->b[0]), put8(v->b[1]);
  GXPosition2s8(s8(v->b[0]), s8(v->b[1]));
}
void emitPos1x16(const Value* v, u32) {
  if (capturing()) return put16(u16(v->h[0]));
  GXPosition1x16(u16(v->h[0]));
}
void emitPos1x8(const Value* v, u32) {
  if (capturing()) return put8(v->b[0]);
  GXPosition1x8(v->b[0]);
}
void emitNrm3f32(const Value* v, u32) {
  if (capturing()) return putf(v->f[0]), putf(v->f[1]), putf(v->f[2]);
  GXNormal3f32(v->f[0], v->f[1], v->f[2]);
}
void emitNrm3s16(const Value* v, u32) {
  if (capturing()) return put16(u16(v->h[0])), put16(u16(v->h[1])), put16(u16(v->h[2]));
  GXNormal3s16(v->h[0], v->h[1], v->h[2]);
}
void emitNrm3s8(const Value* v, u32) {
  if (capturing()) return put8(v->b[0]), put8(v->b[1]), put8(v->b[2]);
  GXNormal3s8(s8(v->b[0]), s8(v->b[1]), s8(v->b[2]));
}
void emitNrm1x16(const Value* v, u32) {
  if (capturing()) return put16(u16(v->h[0]));
  GXNormal1x16(u16(v->h[0]));
}
void emitNrm1x8(const Value* v, u32) {
  if (capturing()) return put8(v->b[0]);
  GXNormal1x8(v->b[0]);
}
void emitClr4u8(const Value* v, u32) {
  if (capturing()) return put8(v->b[0]), put8(v->b[1]), put8(v->b[2]), put8(v->b[3]);
  GXColor4u8(v->b[0], v->b[1], v->b[2], v->b[3]);
}
void emitClr3u8(const Value* v, u32) {
  if (capturing()) return put8(v->b[0]), put8(v->b[1]), put8(v->b[2]);
  GXColor3u8(v->b[0], v->b[1], v->b[2]);
}
void emitClr1u32(const Value* v, u32) {
  if (capturing()) return put32(v->word);
  GXColor1u32(v->word);
}
void emitClr1u16(const Value* v, u32) {
  if (capturing()) return put16(u16(v->h[0]));
  GXColor1u16(u16(v->h[0]));
}
void emitClr1x16(const Value* v, u32) {
  if (capturing()) return put16(u16(v->h[0]));
  GXColor1x16(u16(v->h[0]));
}
void emitClr1x8(const Value* v, u32) {
  if (capturing()) return put8(v->b[0]);
  GXColor1x8(v->b[0]);
}
void emitTex2f32(const Value* v, u32) {
  if (capturing()) return putf(v->f[0]), putf(v->f[1]);
  GXTexCoord2f32(v->f[0], v->f[1]);
}
void emitTex2u16(const Value* v, u32) {
  if (capturing()) return put16(u16(v->h[0])), put16(u16(v->h[1]));
  GXTexCoord2u16(u16(v->h[0]), u16(v->h[1]));
}
void emitTex2s16(const Value* v, u32) {
  if (capturing()) return put16(u16(v->h[0])), put16(u16(v->h[1]));
  GXTexCoord2s16(v->h[0], v->h[1]);
}
void emitTex2u8(const Value* v, u32) {
  if (capturing()) return put8(v->b[0]), put8(v->b[1]);
  GXTexCoord2u8(v->b[0], v->b[1]);
}
void emitTex1x16(const Value* v, u32) {
  if (capturing()) return put16(u16(v->h[0]));
  GXTexCoord1x16(u16(v->h[0]));
}
void emitTex1x8(const Value* v, u32) {
  if (capturing()) return put8(v->b[0]);
  GXTexCoord1x8(v->b[0]);
}
void emitMtxIdx(const Value* v, u32) {
  if (capturing()) return;  // display lists carry no matrix index
  GXParam1u8(v->b[0]);  // the matrix index is one byte of vertex data
}

// ---- Storing values

void store_f(u32 slot, KXgfxEmitter e, f32 x, f32 y, f32 z) {
  // The value and its sender are stored together because the sender decides which members are
  // read. A slot filled with floats but sent by an integer sender would give unrelated numbers.
  KXgfxState* st = kxgfxState;
  Value& v = st->value[slot];
  v.f[0] = x, v.f[1] = y, v.f[2] = z;
  st->emit[slot] = e;
}
void store_h(u32 slot, KXgfxEmitter e, s16 x, s16 y, s16 z) {
  KXgfxState* st = kxgfxState;
  Value& v = st->value[slot];
  v.h[0] = x, v.h[1] = y, v.h[2] = z;
  st->emit[slot] = e;
}
void store_b(u32 slot, KXgfxEmitter e, u8 x, u8 y, u8 z, u8 w) {
  KXgfxState* st = kxgfxState;
  Value& v = st->value[slot];
  v.b[0] = x, v.b[1] = y, v.b[2] = z, v.b[3] = w;
  st->emit[slot] = e;
}
void store_word(u32 slot, KXgfxEmitter e, u32 w) {
  KXgfxState* st = kxgfxState;
  st->value[slot].word = w;
  st->emit[slot] = e;
}

// A position call: the vertex before it is complete.
void begin_position() {
  // The flush must come before the new position is stored, since the old vertex's position still
  // sits in slot 1. Attribute calls don't come through here, so they change the pending vertex, or
  // the coming one if none is pending.
  KXgfxState* st = kxgfxState;
  if (st->vtxPending != 0) gfxFlushPendingVertex();
  kxgfxState->vtxPending = 1;
}

// A capture wins over recording: while one is active the vertex calls feed the display list and
// not the request buffer.
bool recording() { return kxgfxState->recordMode == 1 && kxgfxState->captureActive == 0; }

u32 colour_slot(u8 channel) { return channel == 0 ? 4 : 5; }
// The mask keeps the result within 6 to 13, so texture slot 9 lands on 7, the same as slot 1.
u32 tex_slot(u8 slot) { return 6 + (slot & 7); }

// Rectangle corners: components 0 and 1 are combined, the rest is the sent vertex's.
void combine(Value* out, const Value& x, const Value& y) {
  // The f, h and b forms are all combined because nothing here tells which one the slot's sender
  // will read. The caller must have filled the remaining components of out beforehand.
  out->f[0] = x.f[0], out->h[0] = x.h[0], out->b[0] = x.b[0];
  out->f[1] = y.f[1], out->h[1] = y.h[1], out->b[1] = y.b[1];
}

// Slots go out in ascending order, from matrix index and position to texture coordinates, because
// GX expects a vertex's data in that order. The position is sent even if the descriptor doesn't
// enable it; the others need both an enabled attribute and a sender. Nothing is cleared
// afterwards, so a colour set once also applies to the vertices that follow.
void send_slots(const KXVtxDesc* desc, const Value* values, const KXgfxEmitter* emit) {
  const bool cap = capturing();
  if (!cap && desc->attr[0].enabled && emit[0] != nullptr) emit[0](&values[0], 0);
  if (emit[1] != nullptr) emit[1](&values[1], 1);
  for (u32 slot = 2; slot < KXVTX_SLOTS; ++slot) {
    if (slot == 3 || !desc->attr[slot].enabled || emit[slot] == nullptr) continue;
    emit[slot](&values[slot], slot);
  }
}

}  // namespace

namespace kxgfx {

// The blend calls set drawEnable to 0x10 with blending off and 0x2000 with it on, so a drawMask of
// 0x10 lets unblended primitives through and holds back blended ones. The test is repeated in
// gfxBegin, for each vertex and in gfxEnd, so layer and blend mode must not change in between, or
// GX gets a primitive that doesn't match its announced count.
bool draw_test() {
  const KXgfxState* st = kxgfxState;
  return st->layerCur == st->layerDraw && (st->drawMask & st->drawEnable) != 0;
}

// The descriptor of the list being captured comes first, then the one in vtxDesc, then the
// default. The result can be null, and gfxFlushPendingVertex then sends nothing.
const KXVtxDesc* current_desc() {
  KXgfxState* st = kxgfxState;
  if (st->captureActive != 0 && st->captureDL != nullptr && st->captureDL->desc != nullptr) return st->captureDL->desc;
  return st->vtxDesc != nullptr ? st->vtxDesc : st->defaultVtxDesc;
}

}  // namespace kxgfx

extern "C" {

void gfxSetPrimitive(u8 kind) {
  KXgfxState* st = kxgfxState;
  // The capture is tested before the recording, here and in gfxBegin, so a list captured while the
  // layer records keeps its own primitive type and leaves primType as it was.
  if (st->captureActive != 0) {
    st->capturePrimType = kind;
    return;
  }
  if (st->recordMode == 1) {
    gfxRecordCommand(1, 1, u32(kind));
    return;
  }
  st->primType = kind;
}

void gfxBegin(u16 vertexCount) {
  KXgfxState* st = kxgfxState;
  if (st->captureActive != 0) {
    kxgfx::capture_begin(vertexCount);
    return;
  }
  if (st->recordMode == 1) {
    gfxRecordCommand(2, 1, u32(vertexCount));
    return;
  }
  // Both are cleared ahead of the draw test, so that a vertex or first corner left from an earlier
  // primitive can't leak into this one.
  st->lineHalf = 0;
  st->vtxPending = 0;
  if (!kxgfx::draw_test()) return;
  // With no descriptor set, the default is rebuilt from the flags: position is put in, and bits 4,
  // 1 and 2 add the normal, the first colour and the first texture coordinate. Flags of 5 thus
  // give position, normal and colour.
  if (st->vtxDesc == nullptr && st->defaultVtxDesc != nullptr) {
    KXVtxDesc* d = st->defaultVtxDesc;
    gfxVtxDescClear(d);
    gfxVtxDescSetAttr(d, 1, 0, 1, 4, 0, nullptr, 0);
    if (st->flags & 4) gfxVtxDescSetAttr(d, 2, 0, 2, 4, 0, nullptr, 0);
    if (st->flags & 1) gfxVtxDescSetAttr(d, 4, 0, 6, 10, 0, nullptr, 0);
    if (st->flags & 2) gfxVtxDescSetAttr(d, 6, 0, 8, 4, 0, nullptr, 0);
    st->vtxDesc = d;
  }
  if (st->vtxDesc == nullptr) return;
  u32 count = vertexCount;
  // A rectangle arrives as two corners but is sent as four vertices, so 6 corners announce 12. The
  // doubled count must still fit a u16, which limits such a primitive to 32767 corners.
  if (st->primType == 7) count *= 2;
  // Format and stage setup must be finished before GXBegin, because between GXBegin and GXEnd GX
  // takes vertex data and nothing else.
  gfxLoadVtxDesc(st->vtxDesc);
  gfxSetupChannelsTev(st->vtxDesc);
  const KXgfxTables& t = kx_gamedata_gfx_tables;
  GXBegin(GXPrimitive(t.primitive[st->primType & 7]), GXVtxFmt(st->vtxDesc->vtxFmt), u16(count));
}

void gfxEnd(void) {
  KXgfxState* st = kxgfxState;
  if (st->captureActive == 0 && st->recordMode == 1) {
    gfxRecordCommand(3, 0);
    return;
  }
  // No further position call will push out the last vertex, so it is sent here, before GXEnd
  // closes the primitive.
  if (st->vtxPending != 0) gfxFlushPendingVertex();
  st = kxgfxState;
  st->vtxPending = 0;
  st->lineHalf = 0;
  if (st->captureActive != 0) return;
  if (kxgfx::draw_test()) GXEnd();
  // The default descriptor is let go, so that the next gfxBegin finds none and rebuilds it from
  // the flags of that moment. A descriptor set by the game stays.
  if (st->vtxDesc != nullptr && st->vtxDesc == st->defaultVtxDesc) st->vtxDesc = nullptr;
}

void fn_800D30AC(void) {
  if (kxgfxState->recordMode == 1) {
    gfxRecordCommand(4, 0);
    return;
  }
  GXFlush();
}

void gfxFlushPendingVertex(void) {
  KXgfxState* st = kxgfxState;
  // Cleared ahead of the early returns, so a vertex that isn't drawn or finds no room is dropped
  // and not tried again.
  st->vtxPending = 0;
  const bool cap = st->captureActive != 0;
  if (!cap && !kxgfx::draw_test()) return;
  const KXVtxDesc* desc = kxgfx::current_desc();
  if (desc == nullptr) return;
  const s32 prim = cap ? st->capturePrimType : st->primType;
  // Room is asked for before the first byte is written. A rectangle's second corner writes three
  // vertices in one go.
  if (cap && !kxgfx::capture_room(prim == 7 ? 3 : 1)) return;
  if (prim != 7) {
    send_slots(desc, st->value, st->emit);
    if (cap) kxgfx::capture_count_vertex(1);
    return;
  }
  if (st->lineHalf == 0) {
    // The first corner is copied because the second corner's calls write over st->value. It is
    // sent at once as the first of the four vertices, and lineHalf notes that its partner is
    // awaited.
    memcpy(s_rectCorner, st->value, sizeof s_rectCorner);
    send_slots(desc, st->value, st->emit);
    st->lineHalf = 1;
    if (cap) kxgfx::capture_count_vertex(1);
    return;
  }
  // The pair is complete: (x of A, y of B), B, (x of B, y of A).
  const Value* a = s_rectCorner;
  const Value* b = st->value;
  Value v[KXVTX_SLOTS];
  memcpy(v, b, sizeof v);
  // With A at (10, 20) and B at (50, 60) the four vertices are (10, 20), (10, 60), (50, 60) and
  // (50, 20), which runs round the edge without crossing. Texture coordinates are combined the
  // same way. A's values go out through the senders B left behind, so both corners must be given
  // with the same kinds of calls.
  combine(&v[1], a[1], b[1]);
  // Colours aren't combined by component: this vertex takes A's and the last two take B's, so two
  // corner colours shade from A's x to B's x.
  v[4] = a[4];
  v[5] = a[5];
  for (u32 s = 6; s < KXVTX_SLOTS; ++s) combine(&v[s], a[s], b[s]);
  send_slots(desc, v, st->emit);
  send_slots(desc, b, st->emit);
  memcpy(v, b, sizeof v);
  combine(&v[1], b[1], a[1]);
  for (u32 s = 6; s < KXVTX_SLOTS; ++s) combine(&v[s], b[s], a[s]);
  send_slots(desc, v, st->emit);
  st->lineHalf = 0;
  if (cap) kxgfx::capture_count_vertex(3);
}

// ---- Positions
void gfxVtxPos(f32 x, f32 y, f32 z) {
  // Floats are passed as double because variadic arguments are promoted to that; gfxRecordCommand
  // reads them as double and narrows them again.
  if (recording()) {
    gfxRecordCommand(5, 13, double(x), double(y), double(z));
    return;
  }
  begin_position();
  store_f(1, emitPos3f32, x, y, z);
}
void gfxVtxPos3u16(u16 x, u16 y, u16 z) {
  if (recording()) {
    gfxRecordCommand(6, 3, u32(x), u32(y), u32(z));
    return;
  }
  begin_position();
  store_h(1, emitPos3u16, s16(x), s16(y), s16(z));
}
void gfxVtxPos3s16(s16 x, s16 y, s16 z) {
  if (recording()) {
    // Sign extension here and the cut back to s16 on replay preserve negative values: -5 is
    // recorded as 0xFFFFFFFB and comes back as -5.
    gfxRecordCommand(7, 3, u32(s32(x)), u32(s32(y)), u32(s32(z)));
    return;
  }
  begin_position();
  store_h(1, emitPos3s16, x, y, z);
}
void gfxVtxPos3u8(u8 x, u8 y, u8 z) {
  if (recording()) {
    gfxRecordCommand(8, 3, u32(x), u32(y), u32(z));
    return;
  }
  begin_position();
  store_b(1, emitPos3u8, x, y, z, 0);
}
void gfxVtxPos3s8(s8 x, s8 y, s8 z) {
  if (recording()) {
    gfxRecordCommand(9, 3, u32(s32(x)), u32(s32(y)), u32(s32(z)));
    return;
  }
  begin_position();
  store_b(1, emitPos3s8, u8(x), u8(y), u8(z), 0);
}
void gfxVtxPos2f32(f32 x, f32 y) {
  if (recording()) {
    gfxRecordCommand(10, 12, double(x), double(y));
    return;
  }
  begin_position();
  // The zero just fills the shared store's third argument; emitPos2f32 sends two components.
  store_f(1, emitPos2f32, x, y, 0.0f);
}
void gfxVtxPos2u16(u16 x, u16 y) {
  if (recording()) {
    gfxRecordCommand(11, 2, u32(x), u32(y));
    return;
  }
  begin_position();
  store_h(1, emitPos2u16, s16(x), s16(y), 0);
}
void gfxVtxPos2s16(s16 x, s16 y) {
  if (recording()) {
    gfxRecordCommand(12, 2, u32(s32(x)), u32(s32(y)));
    return;
  }
  begin_position();
  store_h(1, emitPos2s16, x, y, 0);
}
void gfxVtxPos2u8(u8 x, u8 y) {
  if (recording()) {
    gfxRecordCommand(13, 2, u32(x), u32(y));
    return;
  }
  begin_position();
  store_b(1, emitPos2u8, x, y, 0, 0);
}
void gfxVtxPos2s8(s8 x, s8 y) {
  if (recording()) {
    gfxRecordCommand(14, 2, u32(s32(x)), u32(s32(y)));
    return;
  }
  begin_position();
  store_b(1, emitPos2s8, u8(x), u8(y), 0, 0);
}
void gfxVtxPos1x16(u16 index) {
  if (recording()) {
    gfxRecordCommand(15, 1, u32(index));
    return;
  }
  begin_position();
  store_h(1, emitPos1x16, s16(index), 0, 0);
}
void gfxVtxPos1x8(u8 index) {
  if (recording()) {
    gfxRecordCommand(16, 1, u32(index));
    return;
  }
  begin_position();
  store_b(1, emitPos1x8, index, 0, 0, 0);
}

// ---- Normals
void gfxVtxNormal3f32(f32 x, f32 y, f32 z) {
  if (recording()) {
    gfxRecordCommand(17, 13, double(x), double(y), double(z));
    return;
  }
  store_f(2, emitNrm3f32, x, y, z);
}
void gfxVtxNormal3s16(s16 x, s16 y, s16 z) {
  if (recording()) {
    gfxRecordCommand(18, 3, u32(s32(x)), u32(s32(y)), u32(s32(z)));
    return;
  }
  store_h(2, emitNrm3s16, x, y, z);
}
void gfxVtxNormal3s8(s8 x, s8 y, s8 z) {
  if (recording()) {
    gfxRecordCommand(19, 3, u32(s32(x)), u32(s32(y)), u32(s32(z)));
    return;
  }
  store_b(2, emitNrm3s8, u8(x), u8(y), u8(z), 0);
}
void gfxVtxNormal1x16(u16 index) {
  if (recording()) {
    gfxRecordCommand(20, 1, u32(index));
    return;
  }
  store_h(2, emitNrm1x16, s16(index), 0, 0);
}
void gfxVtxNormal1x8(u8 index) {
  if (recording()) {
    gfxRecordCommand(21, 1, u32(index));
    return;
  }
  store_b(2, emitNrm1x8, index, 0, 0, 0);
}

// ---- Colours
void gfxVtxColor4u8(u8 channel, u8 r, u8 g, u8 b, u8 a) {
  if (recording()) {
    gfxRecordCommand(22, 5, u32(channel), u32(r), u32(g), u32(b), u32(a));
    return;
  }
  store_b(colour_slot(channel), emitClr4u8, r, g, b, a);
}
void gfxVtxColor(u8 channel, u8 r, u8 g, u8 b) {
  if (recording()) {
    gfxRecordCommand(23, 4, u32(channel), u32(r), u32(g), u32(b));
    return;
  }
  // The 255 stays in the slot unsent, because emitClr3u8 writes three bytes.
  store_b(colour_slot(channel), emitClr3u8, r, g, b, 255);
}
void gfxVtxColor1u32(u8 channel, u32 rgba) {
  if (recording()) {
    gfxRecordCommand(24, 2, u32(channel), rgba);
    return;
  }
  store_word(colour_slot(channel), emitClr1u32, rgba);
}
void gfxVtxColor1u16(u8 channel, u16 packed) {
  if (recording()) {
    gfxRecordCommand(25, 2, u32(channel), u32(packed));
    return;
  }
  store_h(colour_slot(channel), emitClr1u16, s16(packed), 0, 0);
}
void gfxVtxColor1x16(u8 channel, u16 index) {
  if (recording()) {
    gfxRecordCommand(26, 2, u32(channel), u32(index));
    return;
  }
  store_h(colour_slot(channel), emitClr1x16, s16(index), 0, 0);
}
void gfxVtxColor1x8(u8 channel, u8 index) {
  if (recording()) {
    gfxRecordCommand(27, 2, u32(channel), u32(index));
    return;
  }
  store_b(colour_slot(channel), emitClr1x8, index, 0, 0, 0);
}

// ---- Texture coordinates
void gfxVtxTexCoord(u8 slot, f32 s, f32 t) {
  if (recording()) {
    // Format 15 is one integer followed by two floats. The slot number is recorded as given, and
    // tex_slot masks it on replay.
    gfxRecordCommand(28, 15, u32(slot), double(s), double(t));
    return;
  }
  store_f(tex_slot(slot), emitTex2f32, s, t, 0.0f);
}
void gfxVtxTexCoord2u16(u8 slot, u16 s, u16 t) {
  if (recording()) {
    gfxRecordCommand(29, 3, u32(slot), u32(s), u32(t));
    return;
  }
  store_h(tex_slot(slot), emitTex2u16, s16(s), s16(t), 0);
}
void gfxVtxTexCoord2s16(u8 slot, s16 s, s16 t) {
  if (recording()) {
    gfxRecordCommand(30, 3, u32(slot), u32(s32(s)), u32(s32(t)));
    return;
  }
  store_h(tex_slot(slot), emitTex2s16, s, t, 0);
}
void gfxVtxTexCoord2u8(u8 slot, u8 s, u8 t) {
  if (recording()) {
    gfxRecordCommand(31, 3, u32(slot), u32(s), u32(t));
    return;
  }
  store_b(tex_slot(slot), emitTex2u8, s, t, 0, 0);
}
void gfxVtxTexCoord1x16(u8 slot, u16 index) {
  if (recording()) {
    gfxRecordCommand(33, 2, u32(slot), u32(index));
    return;
  }
  store_h(tex_slot(slot), emitTex1x16, s16(index), 0, 0);
}
void gfxVtxTexCoord1x8(u8 slot, u8 index) {
  if (recording()) {
    gfxRecordCommand(34, 2, u32(slot), u32(index));
    return;
  }
  store_b(tex_slot(slot), emitTex1x8, index, 0, 0, 0);
}
void gfxVtxMtxIdx(u8 index) {
  if (recording()) {
    gfxRecordCommand(35, 1, u32(index));
    return;
  }
  // Slot 0 goes out ahead of the position even if this call comes after it. Holding the vertex
  // back until the next position makes that order possible.
  store_b(0, emitMtxIdx, index, 0, 0, 0);
}

}  // extern "C"
