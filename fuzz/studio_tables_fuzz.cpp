// The table readers over arbitrary common-module and main-executable bytes. The module's
// tables lie more than a megabyte in, so the input is placed there: its first part
// becomes the table's count word and rows, the second the main executable.
#include <string.h>

#include "studio_fuzz.h"
#include "vask/formats.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const auto parts = studiofuzz::split(data + 1, size - 1, 2);
  const vask::Bytes& rows = parts[0];
  const vask::Bytes& dol = parts[1];
  struct Table {
    uint32_t off, count_off, size;
  };
  const Table tables[4] = {
      {0x121A04, 0x14A6E0, 284}, {0x11C7C4, 0x14A6D4, 56}, {68, 0x14A65C, 8}, {0x13FE08, 0x14A6EC, 12}};
  const Table& t = tables[data[0] % 4];
  // The module ends inside the rows when the input is short: cut tables are the point.
  // One module buffer for every run: a megabyte and more of fresh memory per input would
  // cost more than everything the readers do with it.
  static vask::Bytes rel;
  rel.reserve(0x14A6F0 + vask::kSec4 + 0x10000 + 4);
  rel.assign(t.off + vask::kSec4, 0);
  rel.insert(rel.end(), rows.begin(), rows.end());
  if (rel.size() < t.count_off + vask::kSec4 + 4) rel.resize(t.count_off + vask::kSec4 + 4, 0);
  if (rows.size() >= 4) memcpy(rel.data() + t.count_off + vask::kSec4, rows.data(), 4);
  size_t total = 0;
  int n = 0;
  for (const uint8_t* r : vask::species_rows(rel)) {
    VaskSpecies s;
    vask::species_from_row(r, n++, &s);
    total += s.name_msg;
  }
  n = 0;
  for (const uint8_t* r : vask::move_rows(rel)) {
    VaskMove m;
    vask::move_from_row(r, n++, &m);
    total += m.name_msg;
  }
  total += vask::table_rows(rel, t.off, t.count_off, t.size).size();
  for (int i = -1; i < 80; ++i) {
    uint32_t a = 0, d = 0;
    total += unsigned(vask::ability_messages(dol, i, &a, &d)) + a + d;
    total += unsigned(vask::type_effect(dol, i % 19, (i * 7) % 19) + vask::type_category(dol, i % 19));
    total += vask::item_name_msg(dol, i) + vask::machine_move(dol, i);
  }
  total += unsigned(vask::runiq_form_count(dol));
  vask::Bytes out;
  if (dol.size() >= 8)
    vask::dol_read(dol, uint32_t(dol[0]) << 24 | uint32_t(dol[1]) << 16 | dol[2] << 8 | dol[3], dol[4], out);
  return total == size_t(-1) ? 1 : 0;
}
