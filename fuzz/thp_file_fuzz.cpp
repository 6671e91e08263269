// The movie player's file checks over any bytes taken as a whole movie file (in a block of
// exactly its size): header, component records, the frame offset table in pieces, then
// the frames one after another as the reader would take them (each next size from the
// frame before), each checked and its picture decoded into exact planes.
#include <cstddef>
#include <cstdint>

#include "fuzz_low_memory.h"
#include "pelorin/thp.h"
#include "thp_file.h"

namespace {

vaskfuzz::LowMemory& memory() {
  static vaskfuzz::LowMemory m;
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vaskfuzz::LowMemory& m = memory();
  m.reset();
  if (size > (4u << 20)) return 0;
  const uint32_t length = uint32_t(size);
  uint8_t* file = m.block(size, 32, size != 0 ? data : nullptr);
  if (file == nullptr) return 0;
  THPFileFacts facts{};
  if (thpCheckHeader(file, length, &facts) != nullptr) return 0;
  const uint32_t infoAt = facts.header.compInfoDataOffsets;
  const uint32_t infoSize = length - infoAt < 276 ? length - infoAt : 276;
  if (thpCheckComponents(file + infoAt, infoSize, &facts) != nullptr) return 0;
  if (facts.header.offsetDataOffsets != 0) {
    uint32_t previous = 0;
    for (uint32_t first = 0; first < facts.header.numFrames; first += 256) {
      const uint32_t count = facts.header.numFrames - first < 256 ? facts.header.numFrames - first : 256;
      if (thpCheckOffsetTable(file + facts.header.offsetDataOffsets + first * 4, first, count, &previous, &facts))
        return 0;
    }
  }
  const uint32_t w = facts.videoInfo.xSize, h = facts.videoInfo.ySize;
  uint8_t* y = m.block(thpPlaneBytes(w, h));
  uint8_t* u = m.block(thpPlaneBytes((w + 1) / 2, (h + 1) / 2));
  uint8_t* v = m.block(thpPlaneBytes((w + 1) / 2, (h + 1) / 2));
  if (y == nullptr || u == nullptr || v == nullptr) return 0;
  uint64_t offset = facts.header.movieDataOffsets;
  uint32_t frameSize = facts.header.firstFrameSize;
  for (uint32_t frame = 0; frame < facts.header.numFrames && frame < 64; ++frame) {
    if (offset + frameSize > uint64_t{facts.header.movieDataOffsets} + facts.header.movieDataSize) return 0;
    const uint8_t* p = file + offset;
    if (thpCheckFrame(p, frameSize, &facts) != nullptr) return 0;
    const uint8_t* comp = p + 8 + 4 * facts.compInfo.numComponents;
    for (uint32_t c = 0; c < facts.compInfo.numComponents; ++c) {
      const uint32_t compSize = thpRead32(p + 8 + 4 * c);
      if (int32_t(c) == facts.videoComponent) THPVideoDecode(comp, compSize, y, u, v, w, h);
      comp += compSize;
    }
    offset += frameSize;
    frameSize = thpRead32(p);
  }
  return 0;
}
