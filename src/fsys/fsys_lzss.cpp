// LZSS as the archives pack it: 4,096-byte window, writes from 0xFEE, references of 3 to
// 18 bytes. The window is not kept while decoding: every byte it would hold is also in
// the output, at a fixed distance behind the write position, so references copy from the
// output and only the first 4 KiB of a decode ever look at the starting window. The window
// is brought up to date once at the end, so consecutive decodes see exactly the state a
// byte-by-byte decoder would leave.
//
// Away from the ends of the stream and of the output, a group of eight tokens is decoded
// without bounds checks: a run of literals is one 8-byte move, a reference one or two
// fixed-size moves that may write past its end (the next token overwrites what it spilt).
#include <string.h>

#include "fsys/fsys_format.h"

namespace {

constexpr size_t kMask = FSYS_LZSS_WINDOW_SIZE - 1;

// Bytes of a reference before the output start come from the starting window.
inline uint8_t window_byte(const uint8_t* window, size_t position) {
  return window != nullptr ? window[position & kMask] : 0;
}

// Copies 0 to 18 bytes between buffers that do not overlap, with fixed-size moves that
// overlap each other instead of a call to a general copy.
inline void copy_short(uint8_t* dst, const uint8_t* src, size_t n) {
  if (n >= 8) {
    uint64_t a, b, c;
    memcpy(&a, src, 8);
    memcpy(&b, src + (n > 16 ? 8 : n - 8), 8);
    memcpy(&c, src + n - 8, 8);
    memcpy(dst, &a, 8);
    memcpy(dst + (n > 16 ? 8 : n - 8), &b, 8);
    memcpy(dst + n - 8, &c, 8);
  } else if (n >= 4) {
    uint32_t a, b;
    memcpy(&a, src, 4);
    memcpy(&b, src + n - 4, 4);
    memcpy(dst, &a, 4);
    memcpy(dst + n - 4, &b, 4);
  } else {
    for (size_t k = 0; k < n; ++k) dst[k] = src[k];
  }
}

// Input a group may read: its flag byte, 16 bytes of tokens and the 8 of a literal move
// that starts at its last token.
constexpr size_t kGroupInput = 1 + 16 + 8;
// Output a group may touch: eight 18-byte references and a move's spill past the last
// (a short pattern writes 24 bytes).
constexpr size_t kGroupOutput = 8 * 18 + 16;

inline void move8(uint8_t* dst, const uint8_t* src) {
  uint64_t v;
  memcpy(&v, src, 8);
  memcpy(dst, &v, 8);
}

inline void move2(uint8_t* dst, const uint8_t* src) {
  uint16_t v;
  memcpy(&v, src, 2);
  memcpy(dst, &v, 2);
}

// A reference that starts before the output: the bytes before it come from the starting
// window. Only the first 4 KiB of a decode meet these.
__attribute__((noinline)) void copy_through_window(uint8_t* out, size_t op, size_t distance, size_t length,
                                                   const uint8_t* window) {
  for (size_t k = 0; k < length; ++k) {
    const size_t at = op + k;
    out[at] = at >= distance ? out[at - distance]
                             : window_byte(window, FSYS_LZSS_WINDOW_START + FSYS_LZSS_WINDOW_SIZE + at - distance);
  }
}

// One group of eight tokens with room for all of them in the input and the output (the
// caller checks kGroupInput and kGroupOutput). Each move reads only bytes already final:
// a literal run's 8 come from the input, a reference's chunks lie at least their own
// size behind what they write.
inline void decode_group(const uint8_t* in, size_t& ip, uint8_t* out, size_t& op, const uint8_t* window) {
  // One bit per reference; the ninth marks the group's end.
  uint32_t refs = (~uint32_t(in[ip++]) & 0xFFu) | 0x100u;
  for (;;) {
    const unsigned literals = unsigned(__builtin_ctz(refs));
    move8(out + op, in + ip);
    ip += literals;
    op += literals;
    refs >>= literals;
    if (refs == 1) return;
    refs >>= 1;
    const unsigned lo = in[ip];
    const unsigned hi = in[ip + 1];
    ip += 2;
    const size_t position = lo | ((hi & 0xF0u) << 4);
    const size_t length = (hi & 0x0Fu) + 3;
    // 1 to 4,096 behind the write position: a distance of 0 means the whole window.
    const size_t distance = ((FSYS_LZSS_WINDOW_START + op - position - 1) & kMask) + 1;
    uint8_t* dst = out + op;
    if (__builtin_expect(distance > op, 0)) {
      copy_through_window(out, op, distance, length, window);
      op += length;
      continue;
    }
    const uint8_t* src = dst - distance;
    // Always 18 bytes, whatever the length: a branch on it would miss as often as not.
    // In 8-byte moves even where the reference lies 16 or more behind: its source was
    // mostly written a few tokens before by moves of 8, which a load of 8 is more often
    // served from than one of 16.
    if (distance >= 8) {
      move8(dst, src);
      move8(dst + 8, src + 8);
      move2(dst + 16, src + 16);
    } else if (distance == 1) {
      memset(dst, src[0], 18);
    } else {
      // A pattern of 2 to 7 bytes: its first 8 bytes one by one, the rest 8 at a time
      // from a whole number of periods back, at least 8 bytes behind.
      static constexpr uint8_t kPeriods[8] = {0, 0, 8, 9, 8, 10, 12, 14};
      for (size_t k = 0; k < 8; ++k) dst[k] = src[k];
      const size_t back = kPeriods[distance];
      move8(dst + 8, dst + 8 - back);
      move8(dst + 16, dst + 16 - back);
    }
    op += length;
  }
}

}  // namespace

void fsys_lzss_window_reset(uint8_t* window) {
  if (window != nullptr) memset(window, 0, FSYS_LZSS_WINDOW_START);
}

FsysLzssResult fsys_lzss_decode(const uint8_t* in, size_t in_size, uint8_t* out, size_t out_capacity, uint8_t* window) {
  FsysLzssStatus status = FSYS_LZSS_OK;
  size_t ip = 0;
  size_t op = 0;
  if (in == nullptr) in_size = 0;
  if (out == nullptr) out_capacity = 0;

  while (ip < in_size) {
    if (in_size - ip >= kGroupInput && out_capacity - op >= kGroupOutput) {
      decode_group(in, ip, out, op, window);
      continue;
    }
    unsigned flags = in[ip++];
    // A group of eight literals is common in noisy data and needs no token walk.
    if (flags == 0xFF && in_size - ip >= 8 && out_capacity - op >= 8) {
      memcpy(out + op, in + ip, 8);
      ip += 8;
      op += 8;
      continue;
    }
    for (int bit = 0; bit < 8; ++bit, flags >>= 1) {
      if (flags & 1) {
        if (ip >= in_size) goto done;
        if (op >= out_capacity) {
          status = FSYS_LZSS_OVERFLOW;
          goto done;
        }
        out[op++] = in[ip++];
        continue;
      }
      if (in_size - ip < 2) {  // a reference cut by the stream's end is dropped whole
        ip = in_size;
        goto done;
      }
      const unsigned lo = in[ip];
      const unsigned hi = in[ip + 1];
      ip += 2;
      const size_t position = lo | ((hi & 0xF0u) << 4);
      size_t length = (hi & 0x0Fu) + 3;
      // How far behind the write position the reference starts: 1 to 4,096.
      size_t distance = (FSYS_LZSS_WINDOW_START + op - position) & kMask;
      if (distance == 0) distance = FSYS_LZSS_WINDOW_SIZE;
      bool cut = false;
      if (length > out_capacity - op) {
        length = out_capacity - op;
        cut = true;
      }
      uint8_t* dst = out + op;
      if (distance <= op) {
        const uint8_t* src = dst - distance;
        if (distance >= length) {
          copy_short(dst, src, length);
        } else if (distance == 1) {
          // A run of one byte, the common way of packing zero-filled tables.
          memset(dst, src[0], length);
        } else {
          // Overlapping: the reference repeats what it has just written.
          for (size_t k = 0; k < length; ++k) dst[k] = src[k];
        }
      } else {
        for (size_t k = 0; k < length; ++k) {
          const size_t at = op + k;
          dst[k] = at >= distance ? out[at - distance]
                                  : window_byte(window, FSYS_LZSS_WINDOW_START + FSYS_LZSS_WINDOW_SIZE + at - distance);
        }
      }
      op += length;
      if (cut) {
        status = FSYS_LZSS_OVERFLOW;
        goto done;
      }
    }
  }

done:
  if (window != nullptr) {
    const size_t keep = op < FSYS_LZSS_WINDOW_SIZE ? op : FSYS_LZSS_WINDOW_SIZE;
    for (size_t j = op - keep; j < op; ++j) window[(FSYS_LZSS_WINDOW_START + j) & kMask] = out[j];
  }
  return {status, op, ip};
}

FsysLzssResult fsys_lzss_unpack(const uint8_t* packed, size_t packed_size, uint8_t* out, size_t out_capacity,
                                uint8_t* window) {
  if (packed == nullptr || packed_size < FSYS_LZSS_HEADER_SIZE) return {FSYS_LZSS_BAD_HEADER, 0, 0};
  const uint32_t comp = doredo::load_be32(packed + 8);
  if (comp < FSYS_LZSS_HEADER_SIZE) return {FSYS_LZSS_BAD_HEADER, 0, 0};
  size_t stream = comp - FSYS_LZSS_HEADER_SIZE;
  const size_t available = packed_size - FSYS_LZSS_HEADER_SIZE;
  const bool truncated = stream > available;
  if (truncated) stream = available;
  FsysLzssResult r = fsys_lzss_decode(packed + FSYS_LZSS_HEADER_SIZE, stream, out, out_capacity, window);
  if (r.status == FSYS_LZSS_OK && truncated) r.status = FSYS_LZSS_TRUNCATED;
  return r;
}

FsysLzssResult fsys_lzss_unpack_with(const uint8_t* packed, size_t packed_size, const FsysReadOptions* options,
                                     uint8_t* out, size_t out_capacity, uint8_t* window) {
  if (options == nullptr || !options->wholeStream)
    return fsys_lzss_unpack(packed, packed_size, out, out_capacity, window);
  if (packed == nullptr || packed_size <= FSYS_LZSS_HEADER_SIZE) return {FSYS_LZSS_OK, 0, 0};
  return fsys_lzss_decode(packed + FSYS_LZSS_HEADER_SIZE, packed_size - FSYS_LZSS_HEADER_SIZE, out, out_capacity,
                          window);
}
