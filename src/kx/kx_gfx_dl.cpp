// Vertex descriptions, display-list capture and the reader of GX display lists. Captured
// lists are written big-endian, as GX reads them; every write into a capture is checked
// against its buffer. The reader walks lists that come from the disc, so it never reads
// past the size it is given.
#include <string.h>

#include "kx/kx_gfx.h"
#include "kx/kx_gfx_tables.h"
#include "kx/kx_mem.h"
#include "kpl/archive.h"
#include "kx_gfx_internal.h"
#include "pelorin/gx.h"
#include "pelorin/os.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/os_stubs.h"
#include "vask/bridge/host.h"
#include "doredo/byte_order.hpp"

KXVtxDesc lbl_803147C8 = {1, 0, {{}, {1, 0, 1, 2, 0, nullptr, 0}, {}, {}, {1, 0, 6, 10, 0, nullptr, 0}}};

namespace {

KXVtxDesc* s_descs = nullptr;
u32 s_descCount = 0;
u32 s_nextFormat = 0;
KXgfxDLCapture* s_captures = nullptr;
u32 s_captureCount = 0;

// The largest vertex a capture can hold (position, normal, two colours, eight coordinate
// pairs, all floats) and what is kept free behind the last one.
constexpr u32 kMaxVertexBytes = 96;
// A full vertex is 12 + 12 + 8 + 64 = 96 bytes; this keeps 8 more.
constexpr u32 kCaptureReserve = 104;

template <typename T>
T* pool(u32 count) {
  // Memory that cannot be had gives null, on which the callers set their count to 0; cleared
  // memory marks each element inactive.
  const u16 handle = _toolentryAlloc(count * sizeof(T));
  void* p = handle != 0 ? KXmemLock(handle) : nullptr;
  if (p != nullptr) memset(p, 0, count * sizeof(T));
  return static_cast<T*>(p);
}

u32 remaining() {
  const KXgfxState* st = kxgfxState;
  const KXgfxDLCapture* c = st->captureDL;
  return u32(c->data + c->size - st->captureCursor);
}

void end_capture() {
  KXgfxState* st = kxgfxState;
  st->captureActive = 0;
  st->captureDL = nullptr;
  st->captureCursor = nullptr;
  st->capturePrimType = -1;
}

// Gives up the buffer and the slot. Clearing the handle keeps a second release from freeing again.
void release_capture(KXgfxDLCapture* c) {
  if (c->handle != 0) {
    fn_800E24B0(c->handle);
    KXmemFree(c->handle);
  }
  c->handle = 0;
  c->data = nullptr;
  c->size = 0;
  c->active = 0;
}

// Sends vertex `index` of an indexed description: every enabled slot takes the index.
void send_indices(const KXVtxDesc* d, u32 index, bool capture) {
  for (u32 slot = 0; slot < KXVTX_SLOTS; ++slot) {
    const KXVtxAttr& a = d->attr[slot];
    if (!a.enabled || slot == 3 || (capture && slot == 0)) continue;
    if (capture) {
      KXgfxState* st = kxgfxState;
      // In a description type 2 is a 16-bit index, high byte first (0x0123 becomes 01 23); another
      // type sends the low byte. KXgfxParseDisplayList reads GX's own numbering, in which 2 is the
      // one-byte index.
      if (a.type == 2) *st->captureCursor++ = u8(index >> 8);
      *st->captureCursor++ = u8(index);
    } else if (a.type == 2) {
      GXParam1u16(u16(index));
    } else {
      GXParam1u8(u8(index));
    }
  }
}

u32 be32(const u8* p) { return doredo::load_be32(p); }
u16 be16(const u8* p) { return doredo::load_be16(p); }

struct ParsedAttr {
  u32 attr, type, cnt, comp, stride, array;
  u32 flags;  // attribute, component and count bits
  u32 bytes;  // bytes of a direct value
};

u32 attribute_bit(u32 attr) {
  // The low half of the flags names the attribute: 1 to 8 share 0x40, and 13 to 20 run from 0x80
  // to 0x4000. 0 means unknown and makes describe fail.
  if (attr == 0) return 0x1;
  if (attr <= 8) return 0x40;
  if (attr == 9) return 0x2;
  if (attr == 10) return 0x4;
  if (attr == 25) return 0x8;
  if (attr == 11) return 0x10;
  if (attr == 12) return 0x20;
  if (attr >= 13 && attr <= 20) return 0x80u << (attr - 13);
  return 0;
}

// Fills flags and bytes from the other fields; false means the attribute or its component type
// cannot be sized. Position with three floats (attribute 9, count 1, component 4) gives 0x40100002
// and 12 bytes.
bool describe(ParsedAttr* a) {
  static const u32 kCompBytes[5] = {1, 1, 2, 2, 4};
  static const u32 kColourBytes[6] = {2, 3, 4, 2, 3, 4};
  a->flags = attribute_bit(a->attr);
  if (a->flags == 0) return false;
  if (a->attr <= 8) {
    a->flags |= 0x10000 | 0x10000000;
    a->bytes = 1;
  } else if (a->attr == 11 || a->attr == 12) {
    if (a->comp > 5) return false;
    a->flags |= (0x200000u << a->comp) | 0x10000000;
    a->bytes = kColourBytes[a->comp];
  } else {
    if (a->comp > 4) return false;
    u32 n;
    if (a->attr == 9) n = a->cnt == 0 ? 2 : 3;
    else if (a->attr == 10) n = 3;
    else if (a->attr == 25) n = a->cnt == 0 ? 3 : 9;
    else n = a->cnt == 0 ? 1 : 2;
    a->flags |= (0x10000u << a->comp) | (n == 1 ? 0x10000000u : n == 2 ? 0x20000000u : 0x40000000u);
    a->bytes = n * kCompBytes[a->comp];
  }
  return true;
}

u32 parse_kind(u8 op) {
  // The low three bits are the vertex format and are masked off, leaving the opcodes that
  // capture_begin writes. Its kind 7 shares 0x80 with 6 and so comes back as 6.
  switch (op & 0xF8) {
    case 0x80: return 6;
    case 0x90: return 3;
    case 0x98: return 4;
    case 0xA0: return 5;
    case 0xB0: return 2;
    case 0xB8: return 0;
    default: return 1;  // 0x88, 0xA8
  }
}

}  // namespace

namespace kxgfx {

// Writes the three-byte primitive header: opcode with the vertex format in its low bits, then the
// count. Kind 3 with format 2 and 5 vertices is 92 00 05. The vertices themselves follow from
// other calls.
void capture_begin(u16 vertexCount) {
  KXgfxState* st = kxgfxState;
  KXgfxDLCapture* c = st->captureDL;
  if (c == nullptr || c->overflow != 0) return;
  st->lineHalf = 0;
  st->vtxPending = 0;
  if (remaining() < 3) {
    // Sticky: from here on capture_begin and capture_room refuse, and KXgfxDLEnd throws the
    // capture away.
    c->overflow = 1;
    return;
  }
  static const u8 kOpcode[8] = {0xB8, 0xA8, 0xB0, 0x90, 0x98, 0xA0, 0x80, 0x80};
  const s32 kind = st->capturePrimType >= 0 ? st->capturePrimType : st->primType;
  // Kind 7 stores two vertices for each one asked for, so 10 give a count of 20.
  const u32 count = kind == 7 ? u32(vertexCount) * 2 : vertexCount;
  const u32 fmt = c->desc != nullptr ? c->desc->vtxFmt : 0;
  *st->captureCursor++ = u8(kOpcode[kind & 7] | (fmt & 7));
  *st->captureCursor++ = u8(count >> 8);
  *st->captureCursor++ = u8(count);
  c->totalPrims += 1;
  c->totalVerts += count;
}

bool capture_room(u32 vertices) {
  KXgfxDLCapture* c = kxgfxState->captureDL;
  if (c == nullptr || c->overflow != 0) return false;
  // Four vertices need 104 + 3 * 96 = 392 free bytes. The number asked for has to be at least 1.
  if (remaining() < kCaptureReserve + (vertices - 1) * kMaxVertexBytes) {
    c->overflow = 1;
    return false;
  }
  return true;
}

void capture_count_vertex(u32) {}

}  // namespace kxgfx

extern "C" {

// ---- Vertex descriptions

void gfxVtxDescPoolInit(u32 count) {
  s_descs = pool<KXVtxDesc>(count);
  s_descCount = s_descs != nullptr ? count : 0;
  s_nextFormat = 0;
}

KXVtxDesc* gfxVtxDescAlloc(void) {
  for (u32 i = 0; i < s_descCount; ++i) {
    KXVtxDesc& d = s_descs[i];
    if (d.active) continue;
    d.active = 1;
    // Formats are dealt out in turn, so a ninth description shares the first one's; that works
    // because gfxLoadVtxDesc sets the format again before a draw.
    d.vtxFmt = kx_gamedata_gfx_tables.vtxFmt[s_nextFormat];
    s_nextFormat = (s_nextFormat + 1) % 8;
    for (KXVtxAttr& a : d.attr) a.enabled = 0;
    return &d;
  }
  return nullptr;
}

void gfxVtxDescClear(KXVtxDesc* desc) {
  if (desc == nullptr) return;
  for (KXVtxAttr& a : desc->attr) a.enabled = 0;
  // Deselects the description, except the default, which stays current though its slots are now
  // off.
  if (kxgfxState->vtxDesc == desc && desc != kxgfxState->defaultVtxDesc) kxgfxState->vtxDesc = nullptr;
}

void gfxVtxDescFree(KXVtxDesc* desc) {
  if (desc == nullptr) return;
  gfxVtxDescClear(desc);
  // gfxVtxDescClear spares the default, so a freed default is deselected here.
  if (kxgfxState->vtxDesc == desc) kxgfxState->vtxDesc = nullptr;
  desc->active = 0;
}

void gfxVtxDescSetAttr(KXVtxDesc* desc, u32 slot, u32 type, u32 count, u32 compType, u8 frac, void* data, u8 stride) {
  if (desc == nullptr || slot >= KXVTX_SLOTS) return;
  KXVtxAttr& a = desc->attr[slot];
  a.enabled = 1;
  a.type = type;
  a.count = count;
  a.compType = compType;
  a.frac = frac;
  a.data = data;
  a.stride = stride;
}

void gfxLoadVtxDesc(KXVtxDesc* desc) {
  if (desc == nullptr) return;
  const KXgfxTables& t = kx_gamedata_gfx_tables;
  // Starts at 1: slot 0 gets a descriptor below but no format.
  for (u32 slot = 1; slot < KXVTX_SLOTS; ++slot) {
    const KXVtxAttr& a = desc->attr[slot];
    if (!a.enabled) continue;
    GXSetVtxAttrFmt(GXVtxFmt(desc->vtxFmt), GXAttr(t.slotAttr[slot]), GXCompCnt(t.compCount[a.count & 15]),
                    GXCompType(t.compType[a.compType & 15]), a.frac);
  }
  // Without this, attributes of the description loaded before would stay enabled.
  GXClearVtxDesc();
  for (u32 slot = 0; slot < KXVTX_SLOTS; ++slot) {
    const KXVtxAttr& a = desc->attr[slot];
    if (!a.enabled) continue;
    GXSetVtxDesc(GXAttr(t.slotAttr[slot]), GXAttrType(t.attrType[a.type & 3]));
    // Type 0 and a null pointer set no array. The address goes on as 32 bits, so a larger one is
    // reported.
    if (a.type != 0 && a.data != nullptr) {
      const uintptr_t address = reinterpret_cast<uintptr_t>(a.data);
      if (address > 0xFFFFFFFFu) pc_ptr32_fail(address, "src/game/kx_gfx_dl", __LINE__);
      fn_800B84E0(t.slotAttr[slot], u32(address), a.stride);
    }
  }
}

void gfxSetVtxDesc(KXVtxDesc* desc) {
  KXgfxState* st = kxgfxState;
  // Inside a capture the choice takes effect at once even in mode 1. A recorded command holds the
  // pointer, not the contents, so the description has to last until it is replayed.
  if (st->recordMode == 1 && st->captureActive == 0) {
    gfxRecordCommand(70, 1, u32(reinterpret_cast<uintptr_t>(desc)));
    return;
  }
  st->vtxDesc = desc;
}

// A running capture takes the vertices first, then recording in mode 1; otherwise they are drawn
// at once, each vertex number serving as its index.
void gfxSetVtxDescRaw(KXVtxDesc* desc, u32 vertexCount) {
  KXgfxState* st = kxgfxState;
  if (desc == nullptr) return;
  if (st->captureActive != 0) {
    KXgfxDLCapture* c = st->captureDL;
    KXVtxDesc* saved = c->desc;
    // capture_begin takes the vertex format from the capture's description, so this one stands in
    // for the length of the call.
    c->desc = desc;
    kxgfx::capture_begin(u16(vertexCount));
    const u32 bytes = 2 * KXVTX_SLOTS;
    for (u32 i = 0; i < vertexCount && c->overflow == 0; ++i) {
      if (remaining() < kCaptureReserve + bytes) {
        c->overflow = 1;
        break;
      }
      send_indices(desc, i, true);
    }
    c->desc = saved;
    return;
  }
  if (st->recordMode == 1) {
    gfxRecordCommand(71, 2, u32(reinterpret_cast<uintptr_t>(desc)), vertexCount);
    return;
  }
  if (!kxgfx::draw_test()) return;
  gfxLoadVtxDesc(desc);
  gfxSetupChannelsTev(desc);
  GXBegin(GXPrimitive(kx_gamedata_gfx_tables.primitive[st->primType & 7]), GXVtxFmt(desc->vtxFmt), u16(vertexCount));
  for (u32 i = 0; i < vertexCount; ++i) send_indices(desc, i, false);
  GXEnd();
}

// ---- Display-list capture

void fn_800DB890(u32 count) {
  s_captures = pool<KXgfxDLCapture>(count);
  s_captureCount = s_captures != nullptr ? count : 0;
}

u8 KXgfxDLBegin(KXVtxDesc* desc, u32 size) {
  KXgfxState* st = kxgfxState;
  if (st->captureActive != 0 || st->vtxPending != 0) return 0;
  for (u32 i = 0; i < s_captureCount; ++i) {
    KXgfxDLCapture& c = s_captures[i];
    if (c.active) continue;
    c.active = 1;
    c.totalVerts = 0;
    c.totalPrims = 0;
    c.overflow = 0;
    // GX needs display lists on 32-byte boundaries.
    c.handle = KXmemAlloc(size, 32);
    c.data = c.handle != 0 ? static_cast<u8*>(KXmemLock(c.handle)) : nullptr;
    if (c.data == nullptr) {
      if (c.handle != 0) KXmemFree(c.handle);
      c.handle = 0;
      c.active = 0;
      return 0;
    }
    c.size = size;
    c.desc = desc;
    st->captureDL = &c;
    st->captureCursor = c.data;
    st->captureActive = 1;
    st->capturePrimType = -1;
    st->lineHalf = 0;
    return 1;
  }
  return 0;
}

KXgfxDLCapture* KXgfxDLEnd(void) {
  KXgfxState* st = kxgfxState;
  if (st->captureActive == 0) return nullptr;
  KXgfxDLCapture* c = st->captureDL;
  // Comes before the length is taken, since it may still write to the capture.
  if (st->vtxPending != 0) gfxFlushPendingVertex();
  const u32 used = u32(st->captureCursor - c->data);
  // GX takes lists in multiples of 32 bytes: 100 used become 128, and the 28 zeros added are
  // no-operation commands.
  const u32 padded = (used + 31) & ~31u;
  end_capture();
  if (padded > c->size || c->overflow != 0) {
    release_capture(c);
    return nullptr;
  }
  memset(c->data + used, 0, padded - used);
  c->size = padded;
  // GX reads main memory, not the CPU cache, so the list must be written back before it is drawn.
  DCFlushRange(c->data, padded);
  return c;
}

void KXgfxDLDraw(KXgfxDLCapture* capture) {
  KXgfxState* st = kxgfxState;
  if (st->recordMode == 1 && st->captureActive == 0) {
    gfxRecordCommand(42, 1, u32(reinterpret_cast<uintptr_t>(capture)));
    return;
  }
  if (capture == nullptr || capture->size == 0 || !kxgfx::draw_test()) return;
  gfxLoadVtxDesc(capture->desc);
  gfxSetupChannelsTev(capture->desc);
  GXCallDisplayList(capture->data, capture->size);
}

void KXgfxDLFree(KXgfxDLCapture* capture) {
  // The capture in progress is not freed here; KXgfxDLEnd has to detach it first.
  if (capture == nullptr || capture == kxgfxState->captureDL) return;
  release_capture(capture);
}

// ---- Reading display lists

u32 KXgfxParseValueBytes(u32 flags) {
  static const u32 kColourBytes[6] = {2, 3, 4, 2, 3, 4};
  for (u32 c = 0; c < 6; ++c)
    if (flags & (0x200000u << c)) return kColourBytes[c];
  u32 comp;
  if (flags & 0x30000u) {
    comp = 1;
  } else if (flags & 0xC0000u) {
    comp = 2;
  } else if (flags & 0x100000u) {
    comp = 4;
  } else {
    return 0;
  }
  const u32 n = (flags & 0x40000000u) ? 3 : (flags & 0x20000000u) ? 2 : (flags & 0x10000000u) ? 1 : 0;
  return comp * n;
}

// First reads up to 32 descriptions of 24 bytes, ended by attribute 0xFF, then walks the commands.
// For each primitive the callbacks run begin, then for each vertex beginVertex, vertexAttr per
// attribute and endVertex, and last end; each may be null.
void KXgfxParseDisplayList(const KXgfxVtxDescList* descs, const void* data, u32 size,
                           const KXgfxParseCallbackList* callbacks, void* user) {
  if (descs == nullptr || data == nullptr) return;
  constexpr u32 kMaxAttrs = 32;
  ParsedAttr attrs[kMaxAttrs];
  u32 n = 0;
  u32 mask = 0;
  const u8* d = reinterpret_cast<const u8*>(descs);
  for (u32 i = 0; i < kMaxAttrs; ++i, d += 24) {
    // The descriptions come with the model: what lies past its archive is something else.
    if (KPL_ArchiveExtentPC(d) < 24) {
      OSReport("[gfx] display list: vertex description %u lies outside the model's archive; walk ended\n", i);
      return;
    }
    ParsedAttr a{};
    a.attr = be32(d);
    if (a.attr == 0xFF) break;
    a.type = be32(d + 4);
    a.cnt = be32(d + 8);
    a.comp = be32(d + 12);
    a.stride = be16(d + 18);
    a.array = be32(d + 20);
    if (a.type == 0) continue;  // not present in the vertices
    if (a.type > 3 || !describe(&a)) {
      OSReport("[gfx] display list: attribute %u of type %u cannot be read; walk ended\n", a.attr, a.type);
      return;
    }
    // Attributes 2 to 8 would set the same bit 0x40 as attribute 1 and are left out of the mask.
    if (a.attr == 0 || a.attr == 1 || a.attr >= 9) mask |= a.flags & 0xFFFF;
    attrs[n++] = a;
  }
  u32 vertexBytes = 0;
  // Bytes of one vertex in the list: with a matrix index, a 16-bit position index and an 8-bit
  // normal index, 1 + 2 + 1 = 4.
  for (u32 i = 0; i < n; ++i)
    vertexBytes += attrs[i].attr <= 8 ? 1 : attrs[i].type == 1 ? attrs[i].bytes : attrs[i].type == 2 ? 1 : 2;

  const u8* p = static_cast<const u8*>(data);
  u32 pos = 0;
  while (pos < size) {
    const u8 op = p[pos];
    // Zero padding, as KXgfxDLEnd adds, is skipped a byte at a time.
    if (op <= 7) {
      ++pos;
      continue;
    }
    if (op < 0x80 || op > 0xBF) break;
    if (size - pos < 3) {
      OSReport("[gfx] display list: primitive header at %u runs past %u bytes; walk ended\n", pos, size);
      break;
    }
    const u32 count = be16(p + pos + 1);
    pos += 3;
    // Vertices of no bytes never move the walk on; each header would stand for 65535.
    if (count != 0 && vertexBytes == 0) {
      OSReport("[gfx] display list: vertices of no bytes at %u; walk ended\n", pos);
      break;
    }
    // Checked once for the whole primitive, so the reads of p below need no test of their own.
    if (u64(count) * vertexBytes > size - pos) {
      OSReport("[gfx] display list: %u vertices at %u run past %u bytes; walk ended\n", count, pos, size);
      break;
    }
    const KXgfxParseCallbackList* cb = callbacks;
    if (cb != nullptr && cb->begin != nullptr) cb->begin(parse_kind(op), count, mask, user);
    for (u32 v = 0; v < count; ++v) {
      if (cb != nullptr && cb->beginVertex != nullptr) cb->beginVertex(user);
      for (u32 i = 0; i < n; ++i) {
        const ParsedAttr& a = attrs[i];
        const void* at;
        if (a.attr <= 8 || a.type == 1) {
          at = p + pos;
          pos += a.attr <= 8 ? 1 : a.bytes;
        } else {
          const u32 index = a.type == 2 ? p[pos] : be16(p + pos);
          pos += a.type == 2 ? 1 : 2;
          // Base plus index times stride: index 5 with stride 12 is 60 bytes in.
          at = reinterpret_cast<const void*>(uintptr_t(a.array) + uintptr_t(index) * a.stride);
          // An indexed value is read from the model's own arrays or not at all.
          if (KPL_ArchiveExtentPC(at) < a.bytes) {
            OSReport(
                "[gfx] display list: attribute %u, index %u: its value lies outside the model's archive; "
                "walk ended\n",
                a.attr, index);
            // begin has been called, so end follows even though the vertex is cut short and gets
            // no endVertex.
            if (cb != nullptr && cb->end != nullptr) cb->end(user);
            return;
          }
        }
        if (cb != nullptr && cb->vertexAttr != nullptr) cb->vertexAttr(a.flags, at, user);
      }
      if (cb != nullptr && cb->endVertex != nullptr) cb->endVertex(user);
    }
    if (cb != nullptr && cb->end != nullptr) cb->end(user);
  }
}

}  // extern "C"
