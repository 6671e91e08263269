/*
 * Decodes one stored block from the caller's input buffer into the caller's output buffer, through
 * zlib, bzip2, liblzma, Zstandard or the zero-run format. The bzip2, LZMA and Zstandard loops
 * share a pattern: when the output is full but the stream has not ended, a single spare byte
 * becomes the output. That lets the library go on to its end marker, and a byte landing there
 * proves the data too long. Failed allocations raise NOD_RESULT_ERR_ALLOC; other failures go
 * through bad() as a damaged image, possibly with the output partly written.
 */
#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <climits>
#include <cstring>

#include "internal.h"
#include "doredo/sha1.hpp"

namespace nod {

namespace {

[[noreturn]] void bad(const std::string& what, const char* why) { fail_format(what + ": " + why); }

// zlib and bzip2 count available bytes in an unsigned int, so the casts that follow would silently
// cut a longer size_t short. liblzma and Zstandard take full-width sizes and skip this check.
void check_lengths(const std::string& what, size_t in_len, size_t out_len) {
  if (in_len > UINT_MAX || out_len > UINT_MAX) bad(what, "stored or decoded size too large");
}

}  // namespace

void inflate_zlib(const uint8_t* in, size_t in_len, uint8_t* out, size_t out_len, const std::string& what) {
  check_lengths(what, in_len, out_len);
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) fail(NOD_RESULT_ERR_ALLOC, what + ": zlib could not start");
  zs.next_in = const_cast<Bytef*>(in);
  zs.avail_in = uInt(in_len);
  zs.next_out = out;
  zs.avail_out = uInt(out_len);
  // Input and output are both complete, so a single Z_FINISH call either reaches the end of the
  // stream or fails.
  int r = inflate(&zs, Z_FINISH);
  uLong produced = zs.total_out;
  uInt left_in = zs.avail_in;
  inflateEnd(&zs);
  if (r == Z_STREAM_END) {
    if (produced != out_len) bad(what, "zlib data decodes to fewer bytes than expected");
    if (left_in != 0) bad(what, "bytes follow the end of the zlib data");
    return;
  }
  if (r == Z_DATA_ERROR) bad(what, "zlib data is damaged");
  if (r == Z_MEM_ERROR) fail(NOD_RESULT_ERR_ALLOC, what + ": out of memory in zlib");
  if (zs.avail_out == 0 && produced == out_len && left_in != 0)
    bad(what, "zlib data decodes to more bytes than expected");
  bad(what, "zlib data is truncated");
}

void decompress_bzip2(const uint8_t* in, size_t in_len, uint8_t* out, size_t out_len, const std::string& what) {
  check_lengths(what, in_len, out_len);
  bz_stream bs{};
  if (BZ2_bzDecompressInit(&bs, 0, 0) != BZ_OK) fail(NOD_RESULT_ERR_ALLOC, what + ": bzip2 could not start");
  struct End {
    bz_stream* s;
    ~End() { BZ2_bzDecompressEnd(s); }
  } end{&bs};
  bs.next_in = reinterpret_cast<char*>(const_cast<uint8_t*>(in));
  bs.avail_in = unsigned(in_len);
  bs.next_out = reinterpret_cast<char*>(out);
  bs.avail_out = unsigned(out_len);
  char extra;
  bool spare = false;  // writing into the one-byte probe past the expected end
  for (;;) {
    unsigned in_before = bs.avail_in, out_before = bs.avail_out;
    int r = BZ2_bzDecompress(&bs);
    if (r == BZ_STREAM_END) break;
    if (r == BZ_MEM_ERROR) fail(NOD_RESULT_ERR_ALLOC, what + ": out of memory in bzip2");
    if (r != BZ_OK) bad(what, "bzip2 data is damaged");
    if (spare && bs.avail_out == 0) bad(what, "bzip2 data decodes to more bytes than expected");
    if (!spare && bs.avail_out == 0) {
      bs.next_out = &extra;
      bs.avail_out = 1;
      spare = true;
      // Skips the stall test below, because avail_out now describes the probe: with out_len 1,
      // out_before and the new avail_out would both be 1 although a byte was written.
      continue;
    }
    // BZ_OK also comes back when the input is used up, so a call that moves neither counter is the
    // sign of a cut-off stream. Without this test the loop would never end.
    if (bs.avail_in == in_before && bs.avail_out == out_before) bad(what, "bzip2 data is truncated");
  }
  // The last call can write the probe and end the stream at once, so the count is tested again
  // here.
  if (spare ? bs.avail_out == 0 : bs.avail_out != 0)
    bad(what,
        spare ? "bzip2 data decodes to more bytes than expected" : "bzip2 data decodes to fewer bytes than expected");
  if (bs.avail_in != 0) bad(what, "bytes follow the end of the bzip2 data");
}

namespace {

// Runs a configured liblzma decoder over the whole input into exactly out_len bytes.
void run_lzma(lzma_stream& s, const uint8_t* in, size_t in_len, uint8_t* out, size_t out_len, const std::string& what) {
  s.next_in = in;
  s.avail_in = in_len;
  s.next_out = out;
  s.avail_out = out_len;
  uint8_t extra;
  bool spare = false;
  for (;;) {
    lzma_ret r = lzma_code(&s, LZMA_FINISH);
    if (r == LZMA_STREAM_END) break;
    if (r == LZMA_MEM_ERROR) fail(NOD_RESULT_ERR_ALLOC, what + ": out of memory in LZMA");
    // liblzma reports a stall itself, whether it lacks room or input. A full output before the
    // probe is in use gets one more try; otherwise the input is short.
    if (r == LZMA_BUF_ERROR) {
      if (s.avail_out == 0 && !spare) {
        s.next_out = &extra;
        s.avail_out = 1;
        spare = true;
        continue;
      }
      bad(what, "LZMA data is truncated");
    }
    // With the length known, data that goes on where it should end reads as damaged.
    if (r == LZMA_DATA_ERROR && s.total_out == out_len) bad(what, "LZMA data does not end after the expected length");
    if (r != LZMA_OK) bad(what, "LZMA data is damaged");
    if (s.avail_out == 0) {
      if (spare) bad(what, "LZMA data decodes to more bytes than expected");
      s.next_out = &extra;
      s.avail_out = 1;
      spare = true;
    }
  }
  if (spare ? s.avail_out == 0 : s.avail_out != 0)
    bad(what,
        spare ? "LZMA data decodes to more bytes than expected" : "LZMA data decodes to fewer bytes than expected");
  if (s.avail_in != 0) bad(what, "bytes follow the end of the LZMA data");
}

// The dictionary never needs to exceed the output, and liblzma allocates all of it up
// front: bound it by what will be decoded rather than by what the file claims.
uint32_t bounded_dict(uint64_t claimed, size_t out_len) {
  // Rounds up to 4 KiB: an out_len of 0x1234 gives 0x2000, so a claimed 0x800000 becomes 0x2000.
  // Both callers claim at most 0xFFFFFFFF, so the result fits the return type.
  uint64_t need = (uint64_t(out_len) + 0xFFF) & ~uint64_t(0xFFF);
  uint64_t d = claimed < need ? claimed : need;
  if (d < LZMA_DICT_SIZE_MIN) d = LZMA_DICT_SIZE_MIN;
  return uint32_t(d);
}

// Declared before the setup result is checked, so that a failed start and a throw from run_lzma
// both release the decoder.
struct LzmaEnd {
  lzma_stream* s;
  ~LzmaEnd() { lzma_end(s); }
};

}  // namespace

void decompress_lzma(const uint8_t props[5], const uint8_t* in, size_t in_len, uint8_t* out, size_t out_len,
                     const std::string& what) {
  // The byte packs (pb * 5 + lp) * 9 + lc, so 224 is the largest value; 93, for example, gives lc
  // 3, lp 0 and pb 2. liblzma itself refuses lc + lp above 4, which ends in the second parameter
  // error below.
  if (props[0] >= 9 * 5 * 5) bad(what, "invalid LZMA parameters");
  lzma_options_lzma opt{};
  opt.lc = props[0] % 9;
  opt.lp = (props[0] / 9) % 5;
  opt.pb = (props[0] / 9) / 5;
  opt.dict_size = bounded_dict(load_le32(props + 1), out_len);
  // The expected size is known; the end marker that writers add is allowed, not needed.
  opt.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
  opt.ext_size_low = uint32_t(uint64_t(out_len));
  opt.ext_size_high = uint32_t(uint64_t(out_len) >> 32);
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_stream s = LZMA_STREAM_INIT;
  lzma_ret r = lzma_raw_decoder(&s, filters);
  LzmaEnd end{&s};
  if (r == LZMA_MEM_ERROR) fail(NOD_RESULT_ERR_ALLOC, what + ": out of memory in LZMA");
  if (r != LZMA_OK) bad(what, "invalid LZMA parameters");
  run_lzma(s, in, in_len, out, out_len, what);
}

void decompress_lzma2(uint8_t prop, const uint8_t* in, size_t in_len, uint8_t* out, size_t out_len,
                      const std::string& what) {
  if (prop > 40) bad(what, "invalid LZMA2 dictionary size");
  // Even values give a power of two, odd ones half as much again: 24 gives 2 << 23 = 16 MiB, 25
  // gives 3 << 23 = 24 MiB. 40 stands for 4 GiB less one byte.
  uint64_t dict = prop == 40 ? 0xFFFFFFFFull : (2ull + (prop & 1)) << (prop / 2 + 11);
  lzma_options_lzma opt{};
  opt.lc = 0;  // carried in the stream itself
  opt.lp = 0;
  opt.pb = 0;
  opt.dict_size = bounded_dict(dict, out_len);
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA2, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_stream s = LZMA_STREAM_INIT;
  lzma_ret r = lzma_raw_decoder(&s, filters);
  LzmaEnd end{&s};
  if (r == LZMA_MEM_ERROR) fail(NOD_RESULT_ERR_ALLOC, what + ": out of memory in LZMA2");
  if (r != LZMA_OK) bad(what, "invalid LZMA2 parameters");
  run_lzma(s, in, in_len, out, out_len, what);
}

void decompress_zstd(const uint8_t* in, size_t in_len, uint8_t* out, size_t out_len, const std::string& what) {
  struct Ctx {
    ZSTD_DCtx* d = ZSTD_createDCtx();
    ~Ctx() { ZSTD_freeDCtx(d); }
  };
  thread_local Ctx ctx;  // reused: creating one per block costs more than small blocks
  if (!ctx.d) fail(NOD_RESULT_ERR_ALLOC, what + ": Zstandard could not start");
  // An earlier call on this thread may have thrown in mid-frame; the reset drops that unfinished
  // session.
  ZSTD_DCtx_reset(ctx.d, ZSTD_reset_session_only);
  ZSTD_inBuffer ib{in, in_len, 0};
  ZSTD_outBuffer ob{out, out_len, 0};
  uint8_t extra;
  bool spare = false;
  for (;;) {
    size_t in_before = ib.pos, out_before = ob.pos;
    size_t r = ZSTD_decompressStream(ctx.d, &ob, &ib);
    if (ZSTD_isError(r)) {
      if (ZSTD_getErrorCode(r) == ZSTD_error_memory_allocation)
        fail(NOD_RESULT_ERR_ALLOC, what + ": out of memory in Zstandard");
      bad(what, "Zstandard data is damaged");
    }
    if (r == 0) break;  // the frame is complete
    if (ob.pos == ob.size) {
      if (spare) bad(what, "Zstandard data decodes to more bytes than expected");
      ob = ZSTD_outBuffer{&extra, 1, 0};
      spare = true;
      continue;
    }
    if (ib.pos == in_before && ob.pos == out_before) bad(what, "Zstandard data is truncated");
  }
  if (spare ? ob.pos != 0 : ob.pos != out_len)
    bad(what, spare ? "Zstandard data decodes to more bytes than expected"
                    : "Zstandard data decodes to fewer bytes than expected");
  if (ib.pos != in_len) bad(what, "bytes follow the end of the Zstandard frame");
}

// The input is a run of segments, each a big-endian offset, a big-endian size and that many bytes,
// followed by a 20-byte SHA-1 of everything before it. Bytes that no segment covers stay zero, so
// an empty body gives an all-zero block.
void decode_purge(const uint8_t* in, size_t in_len, uint8_t* out, size_t out_len, const std::string& what) {
  if (in_len < 20) bad(what, "purge data is shorter than its hash");
  size_t body = in_len - 20;
  if (!kIgnoreChecksums && std::memcmp(doredo::Sha1::of(in, body).data(), in + body, 20) != 0)
    bad(what, "purge data's SHA-1 does not match");
  if (out_len > 0) std::memset(out, 0, out_len);  // an empty table has no buffer
  size_t pos = 0;
  uint64_t covered = 0;  // end of the previous segment
  while (pos < body) {
    if (body - pos < 8) bad(what, "truncated purge segment header");
    uint32_t off = load_be32(in + pos), size = load_be32(in + pos + 4);
    pos += 8;
    if (size > body - pos) bad(what, "purge segment runs past the stored data");
    if (off < covered) bad(what, "purge segments overlap or are out of order");
    if (!range_inside(off, size, out_len)) bad(what, "purge segment runs past the decoded data");
    if (size > 0) std::memcpy(out + off, in + pos, size);
    pos += size;
    // After a segment at 0x10 of size 4, covered is 0x14 and the next offset must be at least
    // that. The sum is 64-bit so that it cannot wrap.
    covered = uint64_t(off) + size;
  }
}

}  // namespace nod
