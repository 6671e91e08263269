// The zip lookup and the walk the update client's unpacker makes over an archive: every
// central record, its local record and (for deflated entries) an inflate into the size
// the record claims. The first byte chooses the name looked up.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <zlib.h>

#include "pc_zip.h"
#include "pc_zip_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kNames[] = {"app/version.txt", "a", "", "save/body.bin"};
  const char* name = kNames[size > 0 ? data[0] % 4 : 0];
  size_t found = 0;
  (void)pc_zip_find(data, size, name, &found);
  (void)pc_zip_is_zip(data, size);
  PcZipCursor cursor;
  if (!pc_zip_cursor_open(&cursor, data, size)) return 0;
  PcZipEntry entry{};
  while (pc_zip_cursor_next(&cursor, &entry) == 1) {
    if (!pc_zip_entry_locate(&cursor, &entry) || entry.method != 8) continue;
    if (entry.unpacked_size > (1u << 20)) continue;
    std::vector<uint8_t> out(entry.unpacked_size > 0 ? entry.unpacked_size : 1);
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) continue;
    z.next_in = const_cast<Bytef*>(entry.data);
    z.avail_in = entry.packed_size;
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    (void)inflate(&z, Z_FINISH);
    inflateEnd(&z);
  }
  return 0;
}
