// Fuzz target: LZSS as archives pack it. The input is packed data (its 16-byte header
// and the stream); the first header word after the magic picks the output's size, kept
// small. The decoder runs twice over one window, as consecutive decodes do, into buffers
// exactly as large as asked, so a write past the output or a read past the input is
// reported; the fast decoder is also compared with a byte-by-byte one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fsys/fsys_format.h"

namespace {

// The format's own statement of decoding, one token at a time.
size_t reference_decode(const uint8_t* in, size_t n, uint8_t* out, size_t cap, uint8_t* window) {
  size_t ip = 0, op = 0, r = FSYS_LZSS_WINDOW_START;
  unsigned flags = 0;
  for (;;) {
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      if (ip >= n) break;
      flags = in[ip++] | 0xFF00;
    }
    if (flags & 1) {
      if (ip >= n || op >= cap) break;
      out[op++] = window[r] = in[ip++];
      r = (r + 1) & 0xFFF;
    } else {
      if (n - ip < 2) break;
      const unsigned lo = in[ip], hi = in[ip + 1];
      ip += 2;
      const size_t pos = lo | ((hi & 0xF0u) << 4);
      const size_t len = (hi & 0x0Fu) + 3;
      for (size_t k = 0; k < len; ++k) {
        if (op >= cap) return op;
        const uint8_t b = window[(pos + k) & 0xFFF];
        out[op++] = window[r] = b;
        r = (r + 1) & 0xFFF;
      }
    }
  }
  return op;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> packed(data, data + size);
  const size_t want = size >= 8 ? doredo::load_be32(data + 4) % (1u << 16) : 0;
  std::vector<uint8_t> window(FSYS_LZSS_WINDOW_SIZE);
  std::vector<uint8_t> reference_window(FSYS_LZSS_WINDOW_SIZE);
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<uint8_t> out(want);
    fsys_lzss_window_reset(window.data());
    const FsysLzssResult r = fsys_lzss_unpack(packed.data(), packed.size(), out.data(), out.size(), window.data());
    if (r.status == FSYS_LZSS_BAD_HEADER || size < FSYS_LZSS_HEADER_SIZE) continue;
    // The same stream, decoded byte by byte.
    size_t stream = doredo::load_be32(data + 8) - FSYS_LZSS_HEADER_SIZE;
    if (stream > size - FSYS_LZSS_HEADER_SIZE) stream = size - FSYS_LZSS_HEADER_SIZE;
    std::vector<uint8_t> expected(want);
    std::memset(reference_window.data(), 0, FSYS_LZSS_WINDOW_START);
    const size_t n = reference_decode(data + FSYS_LZSS_HEADER_SIZE, stream, expected.data(), expected.size(),
                                      reference_window.data());
    if (n != r.written || (n != 0 && std::memcmp(out.data(), expected.data(), n) != 0)) std::abort();
  }
  return 0;
}
