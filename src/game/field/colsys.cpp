// The room's collision file: its checked in-place conversion, the layers of live tables,
// the object matrices, the shared geometry and the ground queries.
#include <math.h>
#include <string.h>

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "doredo/byte_order.hpp"
#include "colsys_internal.h"
#include "field/colsys.h"
#include "kx/data_decl.h"
#include "kx/kx_gfx.h"
#include "kx/kx_mem.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/os_stubs.h"

using doredo::load_be16;
using doredo::load_be32;

extern "C" {
// Everything below works through this one state: wzxDataPtr is the converted file in use, and
// activeLayer, from -1 (no layer) to 3, picks the table of live objects in floors. fn_8010D170
// sets layer 0, fn_8010CFE4 checks and converts a file and stores its address, and fn_8010CD6C
// then copies the file's object placements into the active layer. The ground queries read geometry
// from the file but take each object's enable bit from the layer, so they need both. There is one
// file pointer for all layers, not one per layer.
KXColSysState KXcolsys2;
}

namespace {

// ---- The conversion plan: every block the file names, read while the file is still
// big-endian, checked against the file's size, then swapped once from the plan (never
// from values that another block's swap could have changed).
enum BlockKind : u8 { kGridHeader, kListHeader, kTris52, kTrisCheck, kTris48, kCells, kIndices };

// One range of the file that convert_block will swap. The byte size is 64-bit so that a huge count
// from the file cannot wrap before it is checked.
struct Block {
  u32 offset;
  u64 bytes;
  BlockKind kind;
  u32 count;  // elements
};

// What make_plan gathers while base is still big-endian. The map holds indexes into blocks, not
// pointers, because the vector moves its elements as it grows. When a planning step returns false,
// fault says why, and nothing in the file has been written yet.
struct Plan {
  const u8* base;
  u64 size;
  std::vector<Block> blocks;
  std::unordered_map<u32, size_t> seen;  // offset -> block; every converted block, no limit
  std::vector<u32> empties;  // offsets of arrays of no elements
  const char* fault = nullptr;
};

// Compares by subtraction, so that a large offset plus a large size cannot wrap past the check:
// with size 100, offset 96 and 8 bytes, 8 > 4 fails. Offsets must be multiples of 4 because the
// converted blocks are read as 32-bit words.
bool fits(const Plan& p, u64 offset, u64 bytes) {
  return offset % 4 == 0 && offset <= p.size && bytes <= p.size - offset;
}

// Adds a block the first time its offset is named. An offset named again must name the
// same kind of block of the same size: a grid header read where a list header was
// converted (or the reverse) would hand the queries unconverted words as addresses. An
// array of no elements converts nothing and claims no offset: a file written block after
// block puts it where the next block begins, and that block is still converted.
bool add_block(Plan& p, u32 offset, BlockKind kind, u32 count, u64 stride) {
  // The product needs 64 bits: 0x20000000 elements of 8 bytes would come out as 0 in 32 bits and
  // pass for an empty array.
  const u64 bytes = u64(count) * stride;
  if (!fits(p, offset, bytes)) {
    p.fault = "a block runs past the end of the file";
    return false;
  }
  if (bytes == 0) {
    p.empties.push_back(offset);
    return true;
  }
  auto found = p.seen.find(offset);
  if (found == p.seen.end()) {
    p.seen.emplace(offset, p.blocks.size());
    p.blocks.push_back(Block{offset, bytes, kind, count});
    return true;
  }
  const Block& b = p.blocks[found->second];
  if (b.kind != kind) {
    p.fault = "one offset names two kinds of block";
    return false;
  }
  if (b.bytes != bytes) {
    p.fault = "one offset names blocks of two sizes";
    return false;
  }
  return true;
}

// Plans a grid's header, triangles, cells and index array, each checked to lie in the file before
// anything inside it is read. The queries follow cells to indices to triangles with no range
// checks of their own, so every link of that chain has to be proved here.
bool plan_grid(Plan& p, u32 offset) {
  if (!add_block(p, offset, kGridHeader, 1, 36)) return false;
  const u8* h = p.base + offset;
  const u32 tris = load_be32(h), triCount = load_be32(h + 4), cells = load_be32(h + 8), indices = load_be32(h + 12);
  const u32 cellCount = u32(load_be16(h + 16)) * load_be16(h + 18);
  if (tris != 0 && !add_block(p, tris, kTris52, triCount, 52)) return false;
  if (cells == 0) {
    // The index offset still becomes an address, so it has to lie in the file.
    if (indices != 0 && !add_block(p, indices, kIndices, 0, 4)) {
      p.fault = "an index array past the end of the file";
      return false;
    }
    return true;
  }
  if (!add_block(p, cells, kCells, cellCount, 8)) return false;
  // The file gives no length for the index array, so it is taken from the cell that reaches
  // furthest: cells with (first, count) of (0, 3) and (3, 5) need 8 indices. Cells of count 0 are
  // left out, as their first index is never followed.
  u64 indexCount = 0;
  const u8* c = p.base + cells;
  for (u32 i = 0; i < cellCount; ++i) {
    const u64 count = load_be32(c + 8 * i + 4);
    if (count != 0) indexCount = std::max(indexCount, u64(load_be32(c + 8 * i)) + count);
  }
  if (indexCount > 0xFFFFFFFFu) {
    p.fault = "a cell names too many indices";
    return false;
  }
  if (indices == 0) {
    if (indexCount != 0) p.fault = "cells without their index array";
    return indexCount == 0;
  }
  if (!add_block(p, indices, kIndices, u32(indexCount), 4)) return false;
  // Every index names a triangle of this grid's array.
  const u8* ix = p.base + indices;
  for (u64 i = 0; i < indexCount; ++i) {
    if (load_be32(ix + 4 * i) >= triCount) {
      p.fault = "an index names no triangle";
      return false;
    }
  }
  return true;
}

// Plans the simpler form used for the check and sun models: a header of two words, the triangle
// offset and the count, with no cells. An offset of 0 means no triangles and is accepted whatever
// the count says.
bool plan_list(Plan& p, u32 offset, BlockKind trisKind, u64 stride) {
  if (!add_block(p, offset, kListHeader, 1, 8)) return false;
  const u8* h = p.base + offset;
  const u32 tris = load_be32(h), count = load_be32(h + 4);
  return tris == 0 || add_block(p, tris, trisKind, count, stride);
}

bool make_plan(Plan& p) {
  if (p.size < 8) {
    p.fault = "shorter than its head";
    return false;
  }
  const u32 records = load_be32(p.base), count = load_be32(p.base + 4);
  // The functions that take an object index compare it only with head->count before they index the
  // layer's objs, so this limit is what keeps those indexes below 64.
  if (count > 64) {
    p.fault = "more than 64 object records";
    return false;
  }
  if (!fits(p, records, u64(count) * 64)) {
    p.fault = "the object records run past the end of the file";
    return false;
  }
  for (u32 i = 0; i < count; ++i) {
    const u8* r = p.base + records + 64 * i;
    for (int kind = 0; kind < 6; ++kind) {
      // Six offsets, one per model kind, start at byte 36 of each 64-byte record; 0 means that the
      // object has no model of that kind.
      const u32 offset = load_be32(r + 36 + 4 * kind);
      if (offset == 0) continue;
      bool ok;
      if (kind == COL_CHECK) {
        ok = plan_list(p, offset, kTrisCheck, 52);
      } else if (kind == COL_SUN) {
        ok = plan_list(p, offset, kTris48, 48);
      } else {
        ok = plan_grid(p, offset);
      }
      if (!ok) return false;
    }
  }
  // Distinct blocks may not share bytes with each other, the head or the records: a byte
  // swapped twice would turn a checked count into another.
  std::vector<std::pair<u64, u64>> spans{{0, 8}};
  // With no records their offset claims no bytes. A zero-length span there could fall inside a
  // real block and be reported as an overlap.
  if (count != 0) spans.emplace_back(records, records + u64(count) * 64);
  for (const Block& b : p.blocks) spans.emplace_back(b.offset, b.offset + b.bytes);
  // Once sorted by start, comparing neighbours is enough. A block over bytes 100 to 152 may be
  // followed by one at 152, while one at 148 is refused.
  std::sort(spans.begin(), spans.end());
  for (size_t i = 1; i < spans.size(); ++i) {
    if (spans[i].first < spans[i - 1].second) {
      p.fault = "two blocks overlap";
      return false;
    }
  }
  // An array of no elements may begin where a block begins or ends, never inside one: its
  // offset then names bytes that are something else.
  for (const u32 at : p.empties) {
    // Finds the first span starting at or after the offset, so the one before it is the only span
    // that could contain it. With a span over 100 to 152, an empty array at 100 or 152 passes and
    // one at 120 fails.
    auto next = std::lower_bound(spans.begin(), spans.end(), std::pair<u64, u64>{at, 0});
    if (next != spans.begin() && std::prev(next)->second > at) {
      p.fault = "an empty array inside another block";
      return false;
    }
  }
  return true;
}

void swap32(u8* p, u64 words) {
  for (u64 i = 0; i < words; ++i) {
    const u32 v = load_be32(p + 4 * i);
    memcpy(p + 4 * i, &v, 4);
  }
}
void swap16(u8* p) {
  const u16 v = load_be16(p);
  memcpy(p, &v, 2);
}

// Turns a file offset into the absolute address the converted file stores. Those fields are 32
// bits wide, so an address that does not fit goes to pc_ptr32_fail. The stored addresses hold only
// while the file stays where it is in memory.
u32 address_of(const u8* base, u32 offset) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(base) + offset;
  if (a > 0xFFFFFFFFu) pc_ptr32_fail(a, __FILE__, __LINE__);
  return u32(a);
}

// Swaps one planned block in place and turns its offsets into addresses. It works from the plan's
// kind and count, so the order in which blocks are converted does not matter.
void convert_block(u8* base, const Block& b) {
  u8* p = base + b.offset;
  switch (b.kind) {
    case kGridHeader: {
      swap32(p, 4);
      swap16(p + 16);
      swap16(p + 18);
      swap32(p + 20, 4);
      u32* words = reinterpret_cast<u32*>(p);
      // Words 0, 2 and 3 are the triangle, cell and index offsets; word 1 is the triangle count
      // and must stay a number. An offset of 0 stays 0, which the queries test as "none".
      for (int w = 0; w < 4; ++w) {
        if (w != 1 && words[w] != 0) words[w] = address_of(base, words[w]);
      }
      break;
    }
    case kListHeader: {
      swap32(p, 2);
      u32* words = reinterpret_cast<u32*>(p);
      if (words[0] != 0) words[0] = address_of(base, words[0]);
      break;
    }
    case kTris52:
    case kTrisCheck:
      for (u32 i = 0; i < b.count; ++i) {
        // Twelve words cover the three corners and the normal. In grid triangles the bytes at 48
        // and 49 are separate attribute bytes and must not be swapped; only check triangles hold a
        // u16 there.
        swap32(p + 52 * i, 12);
        if (b.kind == kTrisCheck) swap16(p + 52 * i + 48);
        swap16(p + 52 * i + 50);
      }
      break;
    case kTris48: swap32(p, u64(b.count) * 12); break;
    case kCells: swap32(p, u64(b.count) * 2); break;
    case kIndices: swap32(p, b.count); break;
  }
}

// Check triangles keep their event id as the u16 at 48: its swapped form overlays the
// two bytes that walls read as attribute bytes.
inline u16 check_id(const ColTri* t) {
  u16 id;
  memcpy(&id, &t->attr, 2);
  return id;
}

// Needs a converted file, since records must already be an address, and leaves the range check on
// i to the caller.
const CcdOffsetRecord* record_at(const CCD_FILEHEAD* head, s32 i) {
  return reinterpret_cast<const CcdOffsetRecord*>(uintptr_t(head->records)) + i;
}

// Truncation toward zero of a cell coordinate, saturated so that any float (infinities
// and NaN of a broken grid included) maps to a well-defined integer; NaN reads as -1.
s64 trunc_cell(f32 v) {
  if (!(v == v)) return -1;
  if (v >= 2147483647.0f) return 2147483647;
  if (v <= -2147483648.0f) return -2147483648LL;
  return s64(v);
}

}  // namespace

u16 colsys_check_id(const ColTri* t) { return check_id(t); }
s64 colsys_cell(f32 v) { return trunc_cell(v); }

namespace {

// Boxes by model address, built on first use. The address is the whole key, so the map has to be
// emptied when a file is converted or unloaded, or a new model at an old address would get the old
// box.
std::unordered_map<uintptr_t, ColBox> g_boxes;
// The last models asked for: every query of a character's move asks for the same few.
struct RecentBox {
  const ColGrid* model;
  const ColBox* box;
};
RecentBox g_recent_boxes[4] = {};
u32 g_recent_next = 0;

// Bounds the corners as stored in the file, without the object's matrix. A model with no triangles
// keeps the inverted infinite box, which rejects every point: any finite x is below a minimum of
// +infinity.
ColBox list_box(const ColGrid* model) {
  ColBox box{{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
  const auto* tris = reinterpret_cast<const ColTri*>(uintptr_t(model->tris));
  for (u32 i = 0; tris != nullptr && i < model->triCount; ++i) {
    for (const Vec& v : tris[i].verts) {
      box.min.x = std::min(box.min.x, v.x), box.max.x = std::max(box.max.x, v.x);
      box.min.y = std::min(box.min.y, v.y), box.max.y = std::max(box.max.y, v.y);
      box.min.z = std::min(box.min.z, v.z), box.max.z = std::max(box.max.z, v.z);
    }
  }
  return box;
}

}  // namespace

// Looks in the four recent entries, then in the map, then builds the box. Pointers to the map's
// elements survive its growth, so the recent entries and the returned reference stay good until
// colsys_forget_boxes.
const ColBox& colsys_list_box(const ColGrid* model) {
  for (const RecentBox& r : g_recent_boxes) {
    if (r.model == model && r.box != nullptr) return *r.box;
  }
  auto found = g_boxes.find(reinterpret_cast<uintptr_t>(model));
  if (found == g_boxes.end()) found = g_boxes.emplace(reinterpret_cast<uintptr_t>(model), list_box(model)).first;
  g_recent_boxes[g_recent_next++ % 4] = RecentBox{model, &found->second};
  return found->second;
}

// The recent entries point into g_boxes, so they are cleared together with it.
void colsys_forget_boxes(void) {
  g_boxes.clear();
  for (RecentBox& r : g_recent_boxes) r = RecentBox{};
  colsys_forget_sphere_records();
}

// True when the object's flag bit 0 is clear, the same test by which object_rotation leaves its
// matrix as the identity. Callers may then use the file's corners and the cached box directly.
bool colsys_identity(s32 index) {
  const KXColFloor* floor = KXcolsys2GetCurFloor();
  return floor != nullptr && index >= 0 && index < 64 && (floor->objs[index].flags & 1) == 0;
}

extern "C" {

Vec lbl_80272020[3];
u32 lbl_80272044[3];
// The rotation axes and the order they are taken in.
VASK_DATA_SWAPPED(lbl_80272020, 0x80272020, 36, 4);
VASK_DATA_SWAPPED(lbl_80272044, 0x80272044, 12, 4);

void fn_8010D170(void) {
  KXcolsys2.activeLayer = 0;
  KXcolsys2.displayList = 0;
  KXVtxDesc* desc = gfxVtxDescAlloc();
  KXcolsys2.gfxRenderHandle = u32(uintptr_t(desc));
  gfxVtxDescSetAttr(desc, 1, 0, 1, 4, 0, nullptr, 0);  // x, y, z as floats
  gfxVtxDescSetAttr(desc, 4, 0, 6, 10, 0, nullptr, 0);  // RGBA8
}

// Converts a whole file in place, or returns 0 with the file unchanged when the plan finds a
// fault. It must run once per loaded file: on a little-endian machine a second run would read a
// count of 2 as 0x02000000 and refuse the file.
u32 pc_colsys_offset_ccd(CCD_FILEHEAD* head, uint64_t size) {
  if (head == nullptr) return 0;
  colsys_forget_boxes();
  Plan plan;
  plan.base = reinterpret_cast<const u8*>(head);
  plan.size = size;
  if (!make_plan(plan)) {
    OSReport("[colsys] collision file refused: %s; the room has no collision\n", plan.fault);
    return 0;
  }
  u8* base = reinterpret_cast<u8*>(head);
  // The head and records are not blocks of the plan, so they are converted here. The head goes
  // first because the loop below uses its count in native form, while the local copy of records
  // keeps the offset from before it became an address.
  swap32(base, 2);
  const u32 records = head->records;
  head->records = address_of(base, records);
  for (u32 i = 0; i < head->count; ++i) {
    u8* r = base + records + 64 * i;
    // Nine words are the translation, rotation and scale. The six model offsets after them are
    // still big-endian and are read as such in the loop below, so this swap must not reach them.
    swap32(r, 9);
    swap16(r + 60);
    swap16(r + 62);
    for (int kind = 0; kind < 6; ++kind) {
      u8* field = r + 36 + 4 * kind;
      const u32 offset = load_be32(field);
      u32 stored = 0;
      if (offset != 0) stored = address_of(base, offset);
      memcpy(field, &stored, 4);
    }
  }
  for (const Block& b : plan.blocks) convert_block(base, b);
  return 1;
}

void _offsetCCD(CCD_FILEHEAD* head) {
  if (head == nullptr) return;
  const uint64_t extent = KXmemPcBlockExtent(head);
  if (extent == 0 || extent == UINT64_MAX) {
    OSReport("[colsys] collision file refused: not in a block of the engine heap\n");
    return;
  }
  pc_colsys_offset_ccd(head, extent);
}

// Makes a file the current one and returns 1; a null file simply clears the current one and also
// succeeds. With no active layer it returns 0 and leaves the state alone. The file is neither
// copied nor owned, so its memory must stay in place while it is in use.
u32 fn_8010CFE4(void* file) {
  if (KXcolsys2.activeLayer < 0) return 0;
  auto* head = static_cast<CCD_FILEHEAD*>(file);
  if (head == nullptr) {
    KXcolsys2.wzxDataPtr = 0;
    return 1;
  }
  // A refused file leaves the room without collision, and the load says it was refused.
  const uint64_t extent = KXmemPcBlockExtent(head);
  if (extent == 0 || extent == UINT64_MAX) {
    OSReport("[colsys] collision file refused: not in a block of the engine heap\n");
    KXcolsys2.wzxDataPtr = 0;
    return 0;
  }
  if (!pc_colsys_offset_ccd(head, extent)) {
    KXcolsys2.wzxDataPtr = 0;
    return 0;
  }
  KXcolsys2.wzxDataPtr = address_of(static_cast<u8*>(file), 0);
  return 1;
}

// Drops the file, its cached boxes and the captured display list. The display list is freed here,
// but the file's own memory is not.
u32 KXcolsys2UnloadCCD(void) {
  KXcolsys2.wzxDataPtr = 0;
  colsys_forget_boxes();
  if (KXcolsys2.displayList != 0) {
    KXgfxDLFree(reinterpret_cast<KXgfxDLCapture*>(uintptr_t(KXcolsys2.displayList)));
    KXcolsys2.displayList = 0;
  }
  return 1;
}

CCD_FILEHEAD* KXcolsys2GetCCDFileHead(void) { return reinterpret_cast<CCD_FILEHEAD*>(uintptr_t(KXcolsys2.wzxDataPtr)); }

KXColFloor* KXcolsys2GetCurFloor(void) {
  const s32 layer = KXcolsys2.activeLayer;
  return layer >= 0 && layer <= 3 ? &KXcolsys2.floors[layer] : nullptr;
}

void fn_8010CC54(void) {
  if (KXColFloor* floor = KXcolsys2GetCurFloor()) {
    for (KXColFloorEvent& e : floor->events) e.flags &= u16(~1u);
  }
  KXcolsys2.wzxDataPtr = 0;
}

// Enters the next layer, up to layer 3, with the event bits of its table cleared and no file. Its
// object table is not reset, so the objects keep what the layer last held until fn_8010CD6C fills
// them.
u32 fn_8010D064(void) {
  if (KXcolsys2.activeLayer >= 3) return 0;
  KXcolsys2.wzxDataPtr = 0;
  for (KXColFloorEvent& e : KXcolsys2.floors[KXcolsys2.activeLayer + 1].events) e.flags &= u16(~1u);
  KXcolsys2.activeLayer += 1;
  return 1;
}

// Steps back one layer and can go down to -1, where KXcolsys2GetCurFloor returns null. The current
// file is not changed.
u32 fn_8010D038(void) {
  if (KXcolsys2.activeLayer < 0) return 0;
  KXcolsys2.activeLayer -= 1;
  return 1;
}

// Resets the active layer's objects to the placements in the file and enables all of them by
// clearing their flags. It does nothing without a loaded file, so it has to follow fn_8010CFE4.
void fn_8010CD6C(void) {
  const CCD_FILEHEAD* head = KXcolsys2GetCCDFileHead();
  KXColFloor* floor = KXcolsys2GetCurFloor();
  if (head == nullptr || floor == nullptr) return;
  for (u32 i = 0; i < head->count && i < 64; ++i) {
    const CcdOffsetRecord* r = record_at(head, s32(i));
    KXColFloorObj& o = floor->objs[i];
    memcpy(o.trans, r->trans, sizeof o.trans);
    memcpy(o.rot, r->rot, sizeof o.rot);
    memcpy(o.scale, r->scale, sizeof o.scale);
    o.flags = 0;
  }
}

// Returns 0 on success, 1 with no file and 2 for a bad index or no active layer; on failure the
// output is not written. The stored bit means disabled, so the answer is its inverse.
u32 KXcolsys2GetObjEnable(s32 index, u32* enabled) {
  const CCD_FILEHEAD* head = KXcolsys2GetCCDFileHead();
  if (head == nullptr) return 1;
  KXColFloor* floor = KXcolsys2GetCurFloor();
  if (index < 0 || u32(index) >= head->count || floor == nullptr) return 2;
  *enabled = (floor->objs[index].flags & 1) == 0 ? 1 : 0;
  return 0;
}

u32 KXcolsys2SetObjEnable(s32 index, u32 enable) {
  const CCD_FILEHEAD* head = KXcolsys2GetCCDFileHead();
  if (head == nullptr) return 1;
  KXColFloor* floor = KXcolsys2GetCurFloor();
  if (index < 0 || u32(index) >= head->count || floor == nullptr) return 2;
  if (enable != 0) {
    floor->objs[index].flags &= u16(~1u);
  } else {
    floor->objs[index].flags |= 1;
  }
  return 0;
}

// Returns 0 when there is no such object, 1 when flag bit 0 is clear and the matrix stays the
// identity, and 2 when the three rotations were built. colsysMakeSRTMatrix uses the difference
// between 1 and 2 to skip scale and translation as well.
static u32 object_rotation(Mtx out, s32 index, const KXColFloorObj** obj) {
  const CCD_FILEHEAD* head = KXcolsys2GetCCDFileHead();
  KXColFloor* floor = KXcolsys2GetCurFloor();
  if (head == nullptr || index < 0 || u32(index) >= head->count || floor == nullptr) return 0;
  C_MTXIdentity(out);
  *obj = &floor->objs[index];
  if (((*obj)->flags & 1) == 0) return 1;
  for (int i = 0; i < 3; ++i) {
    // The remainder keeps a value from the order table inside the three axes and three angles.
    const u32 k = lbl_80272044[i] % 3;
    Mtx r;
    C_MTXRotAxisRad(r, &lbl_80272020[k], (*obj)->rot[k]);
    // Each new rotation is multiplied on the left, so the axis named first in the table turns a
    // corner first.
    C_MTXConcat(r, out, out);
  }
  return 2;
}

u32 colsysMakeRotMatrix(Mtx out, s32 index) {
  const KXColFloorObj* obj = nullptr;
  return object_rotation(out, index, &obj) != 0 ? 1 : 0;
}

u32 colsysMakeSRTMatrix(Mtx out, s32 index) {
  const KXColFloorObj* obj = nullptr;
  Mtx rot;
  const u32 built = object_rotation(rot, index, &obj);
  if (built == 0) return 0;
  if (built == 1) {
    C_MTXIdentity(out);
    return 1;
  }
  Mtx scale;
  C_MTXIdentity(scale);
  C_MTXScaleApply(scale, scale, obj->scale[0], obj->scale[1], obj->scale[2]);
  // With the scale on the left a corner is rotated first and scaled afterwards, and the
  // translation is added last, unscaled.
  C_MTXConcat(scale, rot, out);
  C_MTXTransApply(out, out, obj->trans[0], obj->trans[1], obj->trans[2]);
  return 1;
}

// Meets the infinite line through start and end with the plane. t is not clamped, so a caller that
// wants only the segment must check for 0 to 1 itself. From y 10 to y -10 against the plane y = 0
// with an upward normal, t is -10 / -20 = 0.5. A line parallel to the plane returns 0 and leaves
// both outputs unwritten.
u32 KXcolsys2UtilGetCpPlaneLine(Vec* out, f32* t, const Vec* normal, const Vec* planePoint, const Vec* start,
                                const Vec* end) {
  const Vec d = {end->x - start->x, end->y - start->y, end->z - start->z};
  const f32 den = normal->x * d.x + normal->y * d.y + normal->z * d.z;
  if (den == 0.0f) return 0;
  const Vec w = {planePoint->x - start->x, planePoint->y - start->y, planePoint->z - start->z};
  const f32 tt = (w.x * normal->x + w.y * normal->y + w.z * normal->z) / den;
  out->x = start->x + d.x * tt;
  out->y = start->y + d.y * tt;
  out->z = start->z + d.z * tt;
  *t = tt;
  return 1;
}

// Finds the nearest point on the infinite line, again with t unclamped: for a line from x 0 to x
// 10 and a point at x 15, t is 150 / 100 = 1.5. If both ends coincide, it gives start and 0
// instead of dividing by zero.
f32 KXcolsys2UtilGetCpLinePoint(Vec* out, const Vec* start, const Vec* end, const Vec* point) {
  const Vec d = {end->x - start->x, end->y - start->y, end->z - start->z};
  const f32 dd = d.x * d.x + d.y * d.y + d.z * d.z;
  if (dd == 0.0f) {
    *out = *start;
    return 0.0f;
  }
  const Vec w = {point->x - start->x, point->y - start->y, point->z - start->z};
  const f32 t = (w.x * d.x + w.y * d.y + w.z * d.z) / dd;
  out->x = start->x + d.x * t;
  out->y = start->y + d.y * t;
  out->z = start->z + d.z * t;
  return t;
}

void KXcolsy2UtilGetPointExtentionLine(Vec* out, const Vec* a, const Vec* b, f32 length) {
  const Vec d = {b->x - a->x, b->y - a->y, b->z - a->z};
  const f32 mag = sqrtf(d.x * d.x + d.y * d.y + d.z * d.z);
  const f32 s = length / mag;
  out->x = a->x + d.x * s;
  out->y = a->y + d.y * s;
  out->z = a->z + d.z * s;
}

// Tests in two dimensions by dropping the normal's largest axis, which keeps the projected
// triangle as wide as possible: a normal of (0.2, 0.9, 0.4) drops y and works in z and x. The
// point's distance from the plane is ignored, so it should already lie on it. Points on an edge
// count as inside.
u32 KXcolsy2UtilChkInTri(const Vec* point, const Vec* v0, const Vec* v1, const Vec* v2, const Vec* normal) {
  const f32 a = fabsf(normal->y), b = fabsf(normal->x), c = fabsf(normal->z);
  int iu, iv;  // 0 x, 1 y, 2 z
  f32 facing;
  if (a > b) {
    if (a < c) {
      iu = 0, iv = 1, facing = normal->z;
    } else {
      iu = 2, iv = 0, facing = normal->y;
    }
  } else if (b > c) {
    iu = 2, iv = 1, facing = -normal->x;
  } else {
    iu = 0, iv = 1, facing = normal->z;
  }
  auto comp = [](const Vec* v, int i) { return i == 0 ? v->x : i == 1 ? v->y : v->z; };
  const Vec* corners[3];
  // The edge test below expects one winding, so the corners are taken in reverse when the normal
  // faces the other way along the dropped axis. The x case negates its component because its z, y
  // axis pair is mirrored compared with the other two.
  if (facing < 0.0f) {
    corners[0] = v0, corners[1] = v1, corners[2] = v2;
  } else {
    corners[0] = v2, corners[1] = v1, corners[2] = v0;
  }
  const f32 pu = comp(point, iu), pv = comp(point, iv);
  f32 minU = 1000000.0f, minV = 1000000.0f, maxU = -1000000.0f, maxV = -1000000.0f;
  for (const Vec* v : corners) {
    const f32 u = comp(v, iu), w = comp(v, iv);
    if (u < minU) minU = u;
    if (u > maxU) maxU = u;
    if (w < minV) minV = w;
    if (w > maxV) maxV = w;
  }
  if (pu < minU || minV > pv || pu > maxU || pv > maxV) return 0;
  for (int i = 0; i < 3; ++i) {
    const Vec* t = corners[i];
    const Vec* n = corners[(i + 1) % 3];
    const f32 eu = comp(n, iu) - comp(t, iu), ev = comp(n, iv) - comp(t, iv);
    const f32 qu = pu - comp(t, iu), qv = pv - comp(t, iv);
    if (eu * qv - ev * qu > 0.0f) return 0;
  }
  return 1;
}

// Drops a perpendicular from the point to the plane through corners[0]. Dividing by the normal's
// squared length means it need not be a unit vector: for normal (0, 2, 0), plane y = 0 and a point
// at y 6, s is -12 / 4 = -3 and y becomes 6 - 6 = 0.
void KXcolsy2UtilGetCpPlanePoint(Vec* out, const Vec* normal, const Vec* corners, const Vec* point) {
  const Vec w = {corners[0].x - point->x, corners[0].y - point->y, corners[0].z - point->z};
  const f32 s = (w.x * normal->x + w.y * normal->y + w.z * normal->z) /
                (normal->x * normal->x + normal->y * normal->y + normal->z * normal->z);
  out->x = point->x + normal->x * s;
  out->y = point->y + normal->y * s;
  out->z = point->z + normal->z * s;
}

f32 KXcolsy2UtilGetSidePlanePoint(const Vec* normal, const Vec* planePoint, const Vec* point) {
  return colsys_side_of_plane(normal, planePoint, point);
}

}  // extern "C"

namespace {

// The ground test of one triangle; false when the point is not over it.
bool ground_of(const Vec* p, const Vec* v, const Vec* n, f32* height) {
  f32 minX = v[0].x, maxX = v[0].x, minZ = v[0].z, maxZ = v[0].z;
  for (int i = 1; i < 3; ++i) {
    minX = std::min(minX, v[i].x), maxX = std::max(maxX, v[i].x);
    minZ = std::min(minZ, v[i].z), maxZ = std::max(maxZ, v[i].z);
  }
  if (minX > p->x || minZ > p->z || maxX < p->x || p->z > maxZ) return false;
  for (int i = 0; i < 3; ++i) {
    const Vec& t = v[i];
    const Vec& nx = v[(i + 1) % 3];
    // Seen from above, the point must not be on the outer side of any edge; a point on an edge
    // passes. A point strictly inside a triangle wound to face down fails, so undersides do not
    // count as ground.
    if ((nx.x - t.x) * (p->z - t.z) - (nx.z - t.z) * (p->x - t.x) > 0.0f) return false;
  }
  // The height divides by n->y, which is 0 for an upright triangle. For a floor at y 2 with normal
  // (0, 1, 0) and a point at y 5, the result is 5 - 3 / 1 = 2. The point may be above or below the
  // surface.
  if (n->y == 0.0f) return false;
  *height = p->y - ((p->x - v[0].x) * n->x + (p->y - v[0].y) * n->y + (p->z - v[0].z) * n->z) / n->y;
  return true;
}

// Adds a hit unless the list already has exactly this height, as happens when a point on a shared
// edge of a flat floor touches two triangles; the first one keeps its attributes. The caller must
// make sure that a slot is free.
void add_ground(const ColTri* t, f32 height, ColWalkHit* list, u32* count) {
  for (u32 i = 0; i < *count; ++i) {
    if (list[i].height == height) return;
  }
  ColWalkHit& h = list[(*count)++];
  h.height = height;
  // Two 4-bit values share the byte, and 15 is widened to 0xFFFF: 0xF3 gives surface 0xFFFF and
  // attr 3.
  const u32 surface = t->attr >> 4, attr = t->attr & 15;
  h.surface = surface == 15 ? 0xFFFF : u16(surface);
  h.attr = attr == 15 ? 0xFFFF : u16(attr);
  h.layer = t->edges >> 4;
  h.subLayer = t->edges & 15;
  h.pad[0] = h.pad[1] = 0;
}

void transform_tri(const Mtx srt, const Mtx rot, const ColTri* t, Vec v[3], Vec* n) {
  for (int k = 0; k < 3; ++k) PSMTXMultVec(srt, &t->verts[k], &v[k]);
  // The normal goes through the rotation matrix only, since a direction must not pick up the
  // translation.
  PSMTXMultVec(rot, &t->normal, n);
}

}  // namespace

extern "C" {

// Collects up to eight ground heights at the point's x and z, over every enabled object with a
// walk model, and returns how many were written. Hits are in object and triangle order, not sorted
// by height or distance. Equal heights are merged within one object but not between objects.
u32 KXcolsys2WalkGetHeight(const Vec* point, ColWalkHit out[8]) {
  const CCD_FILEHEAD* head = KXcolsys2GetCCDFileHead();
  if (head == nullptr || head->count == 0) return 0;
  u32 total = 0;
  for (u32 i = 0; i < head->count && total <= 7; ++i) {
    u32 enabled = 0;
    if (KXcolsys2GetObjEnable(s32(i), &enabled) != 0 || !enabled) continue;
    const CcdOffsetRecord* r = record_at(head, s32(i));
    if (r->models[COL_WALK] == 0) continue;
    const auto* grid = reinterpret_cast<const ColGrid*>(uintptr_t(r->models[COL_WALK]));
    const auto* tris = reinterpret_cast<const ColTri*>(uintptr_t(grid->tris));
    if (tris == nullptr) continue;
    ColWalkHit local[8];
    u32 n = 0;
    f32 height;
    // Records with this flag have all their triangles searched; the others look only at the grid
    // cell under the point.
    if (r->flags & 1) {
      Mtx srt, rot;
      colsysMakeSRTMatrix(srt, s32(i));
      colsysMakeRotMatrix(rot, s32(i));
      const bool identity = colsys_identity(s32(i));
      if (identity) {
        const ColBox& box = colsys_list_box(grid);
        if (point->x < box.min.x || point->x > box.max.x || point->z < box.min.z || point->z > box.max.z) continue;
      }
      for (u32 k = 0; k < grid->triCount && n <= 7; ++k) {
        if (identity) {
          if (ground_of(point, tris[k].verts, &tris[k].normal, &height)) add_ground(&tris[k], height, local, &n);
          continue;
        }
        Vec v[3], nv;
        transform_tri(srt, rot, &tris[k], v, &nv);
        if (ground_of(point, v, &nv, &height)) add_ground(&tris[k], height, local, &n);
      }
    } else {
      // With minX 0 and cells 10 wide, x 25 falls in column 2. An x of -4 gives -0.4, which
      // truncates to column 0, and the triangle test then decides. A cell width of 0 gives an
      // infinity or NaN, which trunc_cell turns into a column that the next check rejects.
      const s64 x = trunc_cell((point->x - grid->minX) / grid->cellWidth);
      const s64 z = trunc_cell((point->z - grid->minZ) / grid->cellDepth);
      if (x < 0 || x >= grid->cellCountX || z < 0 || z >= grid->cellCountZ || grid->cells == 0) continue;
      const auto* cell = reinterpret_cast<const ColGridCell*>(uintptr_t(grid->cells)) + (x + z * grid->cellCountX);
      const auto* index = reinterpret_cast<const u32*>(uintptr_t(grid->indices));
      for (u32 k = 0; k < cell->count && n <= 7; ++k) {
        const ColTri* t = &tris[index[cell->first + k]];
        if (ground_of(point, t->verts, &t->normal, &height)) add_ground(t, height, local, &n);
      }
    }
    // The limit of eight covers all objects together: after 5 hits from one object, only the first
    // 3 of the next object's hits are kept.
    for (u32 k = 0; k < n && total < 8; ++k) out[total++] = local[k];
  }
  return total;
}

// Picks the ground nearest in height to the point, whether above or below it; on a tie the earlier
// hit stays. With no ground it returns 0 and leaves both outputs unwritten.
u32 KXcolsys2WalkGetLayer(const Vec* point, u8* layer, u8* subLayer) {
  ColWalkHit hits[8];
  const u32 n = KXcolsys2WalkGetHeight(point, hits);
  if (n == 0) return 0;
  u32 best = 0;
  for (u32 i = 1; i < n; ++i) {
    if (fabsf(point->y - hits[i].height) < fabsf(point->y - hits[best].height)) best = i;
  }
  *layer = hits[best].layer;
  *subLayer = hits[best].subLayer;
  return 1;
}

}  // extern "C"
