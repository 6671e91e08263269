// The recording reader, apart from the writer so that the fuzz target and the tools reach it
// without the controller interface, the clock or the folders behind the recorder.
#include <string.h>

#include <utility>

#include "pc_pad_record.h"

namespace pc_pad_record {
namespace {

const char kReaderMagic[8] = {'V', 'A', 'S', 'K', 'P', 'A', 'D', '2'};

uint32_t get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

PADStatus unpack_port(const uint8_t e[kPortBytes]) {
  PADStatus s = {};
  s.button = static_cast<uint16_t>(e[0] | e[1] << 8);
  s.stickX = static_cast<int8_t>(e[2]);
  s.stickY = static_cast<int8_t>(e[3]);
  s.substickX = static_cast<int8_t>(e[4]);
  s.substickY = static_cast<int8_t>(e[5]);
  s.triggerLeft = e[6];
  s.triggerRight = e[7];
  s.analogA = e[8];
  s.analogB = e[9];
  s.err = static_cast<int8_t>(e[10]);
  return s;
}

int parse_recording(const uint8_t* data, size_t size, Recording* out) {
  if (data == nullptr || out == nullptr || size < 24 || size > kFileMax || memcmp(data, kReaderMagic, 8) != 0) return 0;
  const uint32_t header = get32(data + 8);
  const uint32_t record = get32(data + 12);
  if (record != kRecordBytes || header < 25 || header > size || header - 24 > kStampMax) return 0;
  // The stamp fills the header exactly and ends at its one zero.
  const uint8_t* stamp = data + 24;
  const size_t stamp_len = header - 24 - 1;
  if (stamp[stamp_len] != 0 || memchr(stamp, 0, stamp_len) != nullptr) return 0;
  if ((size - header) % kRecordBytes != 0) return 0;
  Recording r;
  r.epoch =
      static_cast<int64_t>(static_cast<uint64_t>(get32(data + 16)) | static_cast<uint64_t>(get32(data + 20)) << 32);
  r.stamp.assign(reinterpret_cast<const char*>(stamp), stamp_len);
  const size_t count = (size - header) / kRecordBytes;
  r.records.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = data + header + i * kRecordBytes;
    r.records[i].read = get32(p);
    r.records[i].retrace = get32(p + 4);
    r.records[i].frame = get32(p + 8);
    memcpy(r.records[i].ports, p + kHeadBytes, sizeof r.records[i].ports);
    // Read numbers only grow: a file whose records go back was not written by a sitting.
    if (i > 0 && r.records[i].read <= r.records[i - 1].read) return 0;
  }
  *out = std::move(r);
  return 1;
}

}  // namespace pc_pad_record
