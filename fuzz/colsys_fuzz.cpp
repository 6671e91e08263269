// A room collision file from random bytes: the checked conversion, and on what it
// accepts the object table, a ground query, wall sweeps, the event and check queries and
// the sun test. The file lies in low memory (its offsets become 32-bit addresses), handed
// out block-exact so that AddressSanitizer sees a read one byte past it.
#include <stdint.h>
#include <string.h>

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
