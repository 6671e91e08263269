// A zip writer of the tests' own, which can also write what the product's writer never
// would: deflated entries, unsafe names, sizes that differ from the data, a central record
// that points outside the archive, and an end record that claims more records than there are. The update tests and the fuzz seeds
// build their archives with it.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include <zlib.h>

namespace ziptest {

struct Entry {
  std::string name;
  std::string data;
  bool deflate = false;
  int64_t claim = -1;  // the unpacked size the records state, when not the data's own
  int64_t at = -1;  // the local record's offset the central record states, when not its own
};

inline void put16(std::string& s, uint32_t v) { s += char(v & 255), s += char(v >> 8 & 255); }
inline void put32(std::string& s, uint32_t v) { put16(s, v & 0xFFFF), put16(s, v >> 16); }

inline std::string raw_deflate(const std::string& in) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, uLong(in.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = uInt(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// `extra_count` central records are claimed beyond those written.
inline std::string zip_of(const std::vector<Entry>& entries, int extra_count = 0) {
  std::string out, central;
  for (const Entry& e : entries) {
    const std::string body = e.deflate ? raw_deflate(e.data) : e.data;
    const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), uInt(e.data.size())));
    const uint32_t offset = uint32_t(out.size());
    const uint32_t unpacked = e.claim >= 0 ? uint32_t(e.claim) : uint32_t(e.data.size());
    put32(out, 0x04034B50), put16(out, 20), put16(out, 0), put16(out, e.deflate ? 8 : 0), put32(out, 0);
    put32(out, crc), put32(out, uint32_t(body.size())), put32(out, unpacked);
    put16(out, uint32_t(e.name.size())), put16(out, 0);
    out += e.name + body;
    put32(central, 0x02014B50), put16(central, 20), put16(central, 20), put16(central, 0);
    put16(central, e.deflate ? 8 : 0), put32(central, 0), put32(central, crc), put32(central, uint32_t(body.size()));
    put32(central, unpacked), put16(central, uint32_t(e.name.size()));
    for (int i = 0; i < 4; ++i) put16(central, 0);
    put32(central, 0), put32(central, e.at >= 0 ? uint32_t(e.at) : offset);
    central += e.name;
  }
  const uint32_t cd = uint32_t(out.size());
  out += central;
  put32(out, 0x06054B50), put32(out, 0);
  put16(out, uint32_t(entries.size() + extra_count)), put16(out, uint32_t(entries.size() + extra_count));
  put32(out, uint32_t(central.size())), put32(out, cd), put16(out, 0);
  return out;
}

}  // namespace ziptest
