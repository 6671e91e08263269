// Stand-ins of the readback captures, which the readback work builds: the payload is
// consumed and the capture dropped.
#include "doredo/gx/readback.hpp"
#include "doredo/standin.h"

namespace doredo::gx::readback {

VASK_STANDIN void handle_capture_peeks(ByteReader& reader) {
  reader.skip(8 + 8);
  const uint32_t count = reader.read_u32();
  reader.skip(1 + size_t{count} * 13);
}

VASK_STANDIN void handle_capture_copies(ByteReader& reader) {
  reader.skip(8 + 8);
  const uint32_t count = reader.read_u32();
  reader.skip(size_t{count} * 16);
}

}  // namespace doredo::gx::readback
