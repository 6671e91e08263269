/*
 * Works out how many bytes each indexed vertex array takes by walking a joint tree and decoding
 * its display lists. The scan fills one table keyed by an array's start address, and fn_800B84E0
 * looks the address up there when it hands the array to GXSetArray. A model therefore has to be
 * scanned before its arrays are set, or a default size is used. Records are never removed, and no
 * lock guards the table.
 */
#include "pc_host_routines.h"

#include <stdio.h>
#include <string.h>

#include "doredo/byte_order.hpp"

namespace {

ArraySize sArrays[PC_KPL_MAX_ARRAYS];
uint32_t sCount = 0;

constexpr uint32_t kMainMemoryStart = 0x80000000u;
constexpr uint32_t kMainMemoryEnd = 0x81800000u;
constexpr uint32_t kDefaultArrayBytes = 0x10000u;

constexpr size_t kVtxDescBytes = 24;
constexpr unsigned kMaxAttributes = 32;

// One decoded vertex descriptor; highest and used gather what the display list does with it.
struct VtxAttr {
  uint32_t attr;
  uint32_t type;
  uint32_t comp_cnt;
  uint32_t comp_type;
  uint16_t stride;
  uint32_t vertex;
  uint32_t highest;
  bool used;
};

// Bytes that an attribute stored inline takes: component count times component size. Attribute 9
// with comp_cnt 1 and comp_type 4 gives 3 * 4 = 12.
uint32_t direct_size(const VtxAttr& a) {
  if (a.attr <= 8) return 1;
  if (a.attr == 11 || a.attr == 12) {
    static const uint32_t kColour[6] = {2, 3, 4, 2, 3, 4};
    return a.comp_type < 6 ? kColour[a.comp_type] : 4;
  }
  static const uint32_t kComponent[5] = {1, 1, 2, 2, 4};
  const uint32_t component = a.comp_type < 5 ? kComponent[a.comp_type] : 4;
  uint32_t count;
  if (a.attr == 9) {
    count = a.comp_cnt != 0 ? 3 : 2;
  } else if (a.attr == 10 || a.attr == 25) {
    count = a.comp_cnt != 0 ? 9 : 3;
  } else {
    count = a.comp_cnt != 0 ? 2 : 1;
  }
  return count * component;
}

ArraySize* find_record(uint32_t address) {
  for (uint32_t i = 0; i < sCount; ++i) {
    if (sArrays[i].data == address) return &sArrays[i];
  }
  return nullptr;
}

// Sizes only grow, so an array shared by several polygons keeps the largest need. With the table
// full, a new address gets no record.
void record_size(uint32_t address, uint32_t size) {
  if (ArraySize* r = find_record(address)) {
    if (size > r->size) r->size = size;
    return;
  }
  if (sCount >= PC_KPL_MAX_ARRAYS) return;
  sArrays[sCount++] = ArraySize{address, size};
}

void scan_polygon(const KPL_PObj* p) {
  if (p->verts == nullptr || p->display == nullptr) return;
  VtxAttr attrs[kMaxAttributes];
  unsigned n = 0;
  for (const uint8_t* e = p->verts; n < kMaxAttributes; e += kVtxDescBytes) {
    const uint32_t attr = doredo::load_be32(e);
    if (attr == 255) break;
    attrs[n++] = VtxAttr{attr,
                         doredo::load_be32(e + 4),
                         doredo::load_be32(e + 8),
                         doredo::load_be32(e + 12),
                         doredo::load_be16(e + 18),
                         doredo::load_be32(e + 20),
                         0,
                         false};
  }

  const uint8_t* d = p->display;
  // n_display counts 32-byte units.
  const size_t len = size_t(p->n_display) * 32;
  size_t pos = 0;
  while (pos < len) {
    const uint8_t op = d[pos++];
    // Zero bytes between commands are skipped; any other byte outside 0x80 to 0xBF ends the scan.
    if (op == 0) continue;
    if (op < 0x80 || op > 0xBF) break;
    if (len - pos < 2) break;
    const uint16_t count = doredo::load_be16(d + pos);
    pos += 2;
    for (uint32_t v = 0; v < count && pos < len; ++v) {
      for (unsigned i = 0; i < n && pos < len; ++i) {
        VtxAttr& a = attrs[i];
        uint32_t index;
        if (a.type == 2) {
          index = d[pos];
          pos += 1;
        } else if (a.type == 3) {
          if (len - pos < 2) {
            pos = len;
            break;
          }
          index = doredo::load_be16(d + pos);
          pos += 2;
        } else {
          // Inline data can carry pos past len; each loop tests pos < len before the next read.
          if (a.type == 1) pos += direct_size(a);
          continue;
        }
        a.used = true;
        if (index > a.highest) a.highest = index;
      }
    }
  }

  for (unsigned i = 0; i < n; ++i) {
    const VtxAttr& a = attrs[i];
    // A highest index of 99 with stride 12 gives 100 * 12 = 1200 bytes. Indices are at most 65535,
    // so the product fits 32 bits.
    if (a.used && a.vertex != 0) record_size(a.vertex, (a.highest + 1) * a.stride);
  }
}

}  // namespace

extern "C" {

OSContext lbl_80465080;

void KPL_SaveContext(void) {
  memset(&lbl_80465080, 0, sizeof lbl_80465080);
  fprintf(stderr, "[kpl_debug_host] KPL_SaveContext (panic context) called from %p\n", __builtin_return_address(0));
  fflush(stderr);
}

void pc_kpl_scan_arrays(const KPL_JObj* root) {
  for (const KPL_JObj* j = root; j != nullptr; j = j->next) {
    // u.dobj is followed only when both of these flag bits are clear.
    if ((j->flags & (0x20u | 0x4000u)) == 0) {
      for (const KPL_DObj* d = j->u.dobj; d != nullptr; d = d->next) {
        for (const KPL_PObj* p = d->pobj; p != nullptr; p = p->next) scan_polygon(p);
      }
    }
    // Siblings are handled by the loop, children by recursion, so stack use follows the tree's
    // depth.
    if ((j->flags & 0x1000u) == 0) pc_kpl_scan_arrays(j->child);
  }
}

uint32_t pc_kpl_array_size(uint32_t address) {
  const ArraySize* r = find_record(address);
  return r != nullptr ? r->size : 0;
}

uint32_t pc_kpl_array_count(void) { return sCount; }

void fn_800B84E0(uint32_t attr, uint32_t address, uint8_t stride) {
  const void* data = reinterpret_cast<const void*>(static_cast<uintptr_t>(address));
  if (const ArraySize* r = find_record(address)) {
    GXSetArray(static_cast<GXAttr>(attr), data, r->size, stride, false);
    return;
  }
  uint32_t size = kDefaultArrayBytes;
  // The default must not run past the end of main memory: at 0x817FF000 only 0x1000 bytes remain,
  // so that is the size.
  if (address >= kMainMemoryStart && address < kMainMemoryEnd && kMainMemoryEnd - address < kDefaultArrayBytes) {
    size = kMainMemoryEnd - address;
  }
  GXSetArray(static_cast<GXAttr>(attr), data, size, stride, true);
}

}  // extern "C"
