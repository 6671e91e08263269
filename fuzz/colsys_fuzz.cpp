// A room collision file from random bytes: the checked conversion, and on what it
// accepts the object table, a ground query, wall sweeps, the event and check queries and
// the sun test. The file lies in low memory (its offsets become 32-bit addresses), handed
// out block-exact so that AddressSanitizer sees a read one byte past it.
#include <stdint.h>
#include <string.h>

#include <initializer_list>

#include "field/colsys.h"
#include "fuzz_low_memory.h"

namespace {
vaskfuzz::LowMemory& memory() {
  static vaskfuzz::LowMemory m;
  return m;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  vaskfuzz::LowMemory& m = memory();
  m.reset();
  uint8_t* file = m.block(size, 32, data);
  memset(&KXcolsys2, 0, sizeof KXcolsys2);
  if (!pc_colsys_offset_ccd(reinterpret_cast<CCD_FILEHEAD*>(file), size)) return 0;
  KXcolsys2.wzxDataPtr = uint32_t(reinterpret_cast<uintptr_t>(file));
  fn_8010CD6C();
  // Ground queries where the file's own geometry is: the middle of each fixed walk grid's
  // first cell, and the first corner of each model's first triangle (read from what the
  // conversion accepted, as every query reads it).
  const auto* head = KXcolsys2GetCCDFileHead();
  const auto* records = reinterpret_cast<const CcdOffsetRecord*>(uintptr_t(head->records));
  for (u32 i = 0; i < head->count && i < 8; ++i) {
    for (int kind : {COL_WALK, COL_HIT}) {
      const auto* grid = reinterpret_cast<const ColGrid*>(uintptr_t(records[i].models[kind]));
      if (grid == nullptr) continue;
      ColWalkHit hits[8];
      if ((records[i].flags & 1) == 0) {
        const Vec cell = {grid->minX + grid->cellWidth * 0.5f, 1.0f, grid->minZ + grid->cellDepth * 0.5f};
        KXcolsys2WalkGetHeight(&cell, hits);
        Vec pushed;
        colsysWallSweep(&cell, &cell, 0.5f, &pushed);
      }
      const auto* tris = reinterpret_cast<const ColTri*>(uintptr_t(grid->tris));
      if (tris != nullptr && grid->triCount != 0) {
        const Vec corner = tris[0].verts[0];
        KXcolsys2WalkGetHeight(&corner, hits);
      }
    }
  }
  const Vec a = {0.5f, 2.0f, -1.0f}, b = {3.0f, 0.5f, 4.0f};
  ColWalkHit hits[8];
  KXcolsys2WalkGetHeight(&a, hits);
  u8 layer, sub;
  KXcolsys2WalkGetLayer(&b, &layer, &sub);
  Vec out;
  colsysWallSweep(&a, &b, 1.5f, &out);
  KXcolsys2HitNpcCollision(&b, &a, 0.75f, &out);
  KXfieldQueryTriangle events[4];
  KXcolsys2ThruGetEventID(&a, &b, 1.0f, events);
  colsysPassGetEventID(&a, &b, events);
  KXcolsys2CheckGetEventID(&a, &b, events);
  KXcolsys2Sun(&a, &b);
  KXcolsys2.wzxDataPtr = 0;
  return 0;
}
