// A zip writer of the tests' own, which can also write what the product's writer never
// would: deflated entries, unsafe names, sizes that differ from the data, a central record
// that points outside the archive, an end record that claims more or fewer records than
// there are, encryption flags, local records that disagree with the central ones, a wrong
// checksum, a stub in front and a comment behind. The update tests, the zip reader's tests
// and the fuzz seeds build their archives with it.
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
  uint32_t flags = 0;  // general purpose flags of both records (bit 0: encrypted)
  int64_t crc = -1;  // the checksum both records state, when not the data's own
  std::string local_name = {};  // the local record's name, when not the central one's
  int64_t central_packed = -1;  // the packed size the central record states, when not the data's
  int64_t local_packed = -1;  // the packed size the local record states, when not the data's
};

// What surrounds the entries: bytes in front of the archive (whose offsets leave them out),
// the end record's comment, and the count it states, moved by `count_delta`.
struct Shape {
  std::string prefix = {};
  std::string comment = {};
  int count_delta = 0;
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

// The archive of `entries` in `shape`.
inline std::string zip_shaped(const std::vector<Entry>& entries, const Shape& shape) {
  std::string out, central;
  for (const Entry& e : entries) {
    const std::string body = e.deflate ? raw_deflate(e.data) : e.data;
    const uint32_t real_crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), uInt(e.data.size())));
    const uint32_t crc = e.crc >= 0 ? uint32_t(e.crc) : real_crc;
    const uint32_t offset = uint32_t(out.size());
    const uint32_t unpacked = e.claim >= 0 ? uint32_t(e.claim) : uint32_t(e.data.size());
    const uint32_t packed_local = e.local_packed >= 0 ? uint32_t(e.local_packed) : uint32_t(body.size());
    const uint32_t packed_central = e.central_packed >= 0 ? uint32_t(e.central_packed) : uint32_t(body.size());
    const std::string& local_name = e.local_name.empty() ? e.name : e.local_name;
    put32(out, 0x04034B50), put16(out, 20), put16(out, e.flags), put16(out, e.deflate ? 8 : 0), put32(out, 0);
    put32(out, crc), put32(out, packed_local), put32(out, unpacked);
    put16(out, uint32_t(local_name.size())), put16(out, 0);
    out += local_name + body;
    put32(central, 0x02014B50), put16(central, 20), put16(central, 20), put16(central, e.flags);
    put16(central, e.deflate ? 8 : 0), put32(central, 0), put32(central, crc), put32(central, packed_central);
    put32(central, unpacked), put16(central, uint32_t(e.name.size()));
    for (int i = 0; i < 4; ++i) put16(central, 0);
    put32(central, 0), put32(central, e.at >= 0 ? uint32_t(e.at) : offset);
    central += e.name;
  }
  const uint32_t cd = uint32_t(out.size());
  out += central;
  const uint32_t count = uint32_t(int(entries.size()) + shape.count_delta);
  put32(out, 0x06054B50), put32(out, 0);
  put16(out, count), put16(out, count);
  put32(out, uint32_t(central.size())), put32(out, cd), put16(out, uint32_t(shape.comment.size()));
  return shape.prefix + out + shape.comment;
}

// `extra_count` central records are claimed beyond those written.
inline std::string zip_of(const std::vector<Entry>& entries, int extra_count = 0) {
  return zip_shaped(entries, Shape{.count_delta = extra_count});
}

}  // namespace ziptest
