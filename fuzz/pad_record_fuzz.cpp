// Fuzz target: the input recordings' reader. A recording it takes must hold whole records
// whose read numbers grow, and its stamp must fit the bound.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>

#include "pc_pad_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pc_pad_record::Recording rec;
  if (pc_pad_record::parse_recording(data, size, &rec) != 1) return 0;
  if (rec.stamp.size() >= pc_pad_record::kStampMax) abort();
  for (size_t i = 1; i < rec.records.size(); ++i) {
    if (rec.records[i].read <= rec.records[i - 1].read) abort();
  }
  for (const pc_pad_record::Record& r : rec.records) {
    const PADStatus p = pc_pad_record::unpack_port(r.ports + 3 * pc_pad_record::kPortBytes);
    if (p._padding != 0) abort();
  }
  return 0;
}
