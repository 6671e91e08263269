// Fuzz target: the message re-wrap's plan and copy over measurements that need not match
// their text. The input is a unit count, that many measured units (offset, kind, pen x),
// the box's width and height, and the text's bytes. The copy must stay inside the text and
// its buffer, and every edit it makes must show in the result.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pc_msg_rewrap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  size_t at = 0;
  const int want = data[at++] * 4;
  std::vector<PcMsgUnit> units;
  while (int(units.size()) < want && at + 5 <= size && int(units.size()) < pc_rewrap::kUnits) {
    PcMsgUnit u;
    u.offset = uint32_t(data[at] | data[at + 1] << 8);
    u.kind = data[at + 2] % 8;
    u.x_after = float(int16_t(data[at + 3] | data[at + 4] << 8)) * 0.5f;
    units.push_back(u);
    at += 5;
  }
  if (at + 3 > size) return 0;
  const float width = float(data[at] * 2);
  const float height = float(data[at + 1]);
  const float line = float(data[at + 2] % 32);
  at += 3;
  const std::vector<uint8_t> text(data + at, data + size);
  const int n = int(units.size());
  const int cap = pc_rewrap::capacity(units.data(), n, height, line);
  if (cap < 1) std::abort();
  const pc_rewrap::Plan plan = pc_rewrap::plan(units.data(), n, 0.0f, width, cap);
  if (plan.newBoxes > int(plan.edits.size())) std::abort();
  static uint8_t out[pc_rewrap::kBufBytes];
  const size_t len = pc_rewrap::copy(text.data(), text.size(), plan.edits, out, sizeof out);
  if (len > sizeof out) std::abort();
  if (len != 0) {
    size_t grown = text.size();
    for (const pc_rewrap::Edit& e : plan.edits) grown += 3 - e.oldLen;
    if (grown != len) std::abort();
  }
  return 0;
}
