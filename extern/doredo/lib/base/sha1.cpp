/*
 * Computes SHA-1 digests, either piece by piece through an object or in one call, with the message
 * words read in big- or little-endian order. pick chooses a block function, portable or built on
 * the processor's SHA instructions, and both ways feed it whole 64-byte blocks. Both then share
 * pad_and_finish for the tail and output for the digest bytes. finish pads into the object's own
 * state, so an object yields one digest and cannot be continued afterwards.
 */
#include "doredo/sha1.hpp"

#include <cstring>

#include "doredo/byte_order.hpp"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define DOREDO_SHA1_X86 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace doredo {

namespace {

inline uint32_t rol(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

// Runs the 80 rounds for each 64-byte block and updates h in place. kLittle changes nothing but
// how the sixteen message words are loaded; the choice is made at compile time, so the loop
// carries no test for it.
template <bool kLittle>
void compress_portable(uint32_t* h, const uint8_t* p, size_t blocks) {
  for (; blocks > 0; --blocks, p += 64) {
    uint32_t w[80];
    for (int i = 0; i < 16; ++i) {
      if constexpr (kLittle) {
        w[i] = load_le32(p + 4 * i);
      } else {
        w[i] = load_be32(p + 4 * i);
      }
    }
    // Stretches 16 words to 80. Each new word needs those 3, 8, 14 and 16 places back, so the loop
    // has to run upwards from 16.
    for (int i = 16; i < 80; ++i) w[i] = rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int i = 0; i < 80; ++i) {
      uint32_t f, k;
      if (i < 20) {
        // Each bit of b selects the bit of c where it is set and the bit of d where it is clear.
        f = (b & c) | (~b & d);
        k = 0x5A827999u;
      } else if (i < 40) {
        f = b ^ c ^ d;
        k = 0x6ED9EBA1u;
      } else if (i < 60) {
        // Majority: a result bit is set when at least two of b, c and d have it set.
        f = (b & c) | (b & d) | (c & d);
        k = 0x8F1BBCDCu;
      } else {
        f = b ^ c ^ d;
        k = 0xCA62C1D6u;
      }
      const uint32_t t = rol(a, 5) + f + e + k + w[i];
      e = d;
      d = c;
      c = rol(b, 30);
      b = a;
      a = t;
    }
    // The block's result is added to the state it began with, not stored over it; h then chains
    // into the next block.
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
  }
}

#ifdef DOREDO_SHA1_X86

// Leaf 1 reports SSSE3 and SSE4.1, which the byte shuffle and the final lane extract need besides
// the SHA instructions. Leaf 7 holds the SHA bit and is read only after the processor says it
// reaches that far, as a leaf beyond the maximum gives no usable answer.
bool cpu_has_sha() {
  unsigned a, b, c, d;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
  const bool ssse3 = (c & bit_SSSE3) != 0, sse41 = (c & bit_SSE4_1) != 0;
  if (__get_cpuid_max(0, nullptr) < 7) return false;
  __cpuid_count(7, 0, a, b, c, d);
  return ssse3 && sse41 && (b & bit_SHA) != 0;
}

// Four rounds of one function group, the next group's message words made meanwhile: w
// holds the last four groups of words, g is the group whose rounds these are.
#define DOREDO_SHA1_GROUP(g, func)                                                                              \
  do {                                                                                                          \
    const __m128i before = abcd;                                                                                \
    abcd = _mm_sha1rnds4_epu32(abcd, e, func);                                                                  \
    if ((g) < 19) {                                                                                             \
      __m128i next;                                                                                             \
      if ((g) < 3) {                                                                                            \
        next = w[((g) + 1) & 3];                                                                                \
      } else {                                                                                                  \
        next = _mm_sha1msg2_epu32(                                                                              \
            _mm_xor_si128(_mm_sha1msg1_epu32(w[((g) + 1) & 3], w[((g) + 2) & 3]), w[((g) + 3) & 3]), w[(g)&3]); \
        w[((g) + 1) & 3] = next;                                                                                \
      }                                                                                                         \
      e = _mm_sha1nexte_epu32(before, next);                                                                    \
    } else {                                                                                                    \
      e = before;                                                                                               \
    }                                                                                                           \
  } while (0)

// Each 16-byte load gives four message words; the shuffle turns them into the order the
// instructions take (the first word in the top lane), swapping bytes for big-endian words.
template <bool kLittle>
__attribute__((target("sha,sse4.1,ssse3"))) void compress_cpu(uint32_t* h, const uint8_t* p, size_t blocks) {
  // For big-endian words, input bytes 0, 1, 2 and 3 go to register bytes 15, 14, 13 and 12, so
  // input 00 01 02 03 reads as 0x00010203 in the top lane.
  const __m128i order = kLittle ? _mm_set_epi64x(0x0302010007060504ll, 0x0B0A09080F0E0D0Cll)
                                : _mm_set_epi64x(0x0001020304050607ll, 0x08090A0B0C0D0E0Fll);
  // The instructions want A in the top lane, while h[0] loads into the lowest; 0x1B reverses the
  // four lanes, and the same shuffle turns them back before the store. E travels apart, in the top
  // lane of its own register.
  __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h)), 0x1B);
  __m128i e0 = _mm_set_epi32(int(h[4]), 0, 0, 0);
  for (; blocks > 0; --blocks, p += 64) {
    const __m128i abcd_start = abcd, e_start = e0;
    __m128i w[4];
    for (int i = 0; i < 4; ++i)
      w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i)), order);
    // The first group takes E as it stands plus its words. Later groups get theirs from sha1nexte,
    // which derives E from the A of four rounds before.
    __m128i e = _mm_add_epi32(e0, w[0]);
    // Twenty groups of four rounds make the 80. They are written out because the instruction takes
    // its function number as an immediate; that number moves on after every five groups, which is
    // every 20 rounds.
    DOREDO_SHA1_GROUP(0, 0);
    DOREDO_SHA1_GROUP(1, 0);
    DOREDO_SHA1_GROUP(2, 0);
    DOREDO_SHA1_GROUP(3, 0);
    DOREDO_SHA1_GROUP(4, 0);
    DOREDO_SHA1_GROUP(5, 1);
    DOREDO_SHA1_GROUP(6, 1);
    DOREDO_SHA1_GROUP(7, 1);
    DOREDO_SHA1_GROUP(8, 1);
    DOREDO_SHA1_GROUP(9, 1);
    DOREDO_SHA1_GROUP(10, 2);
    DOREDO_SHA1_GROUP(11, 2);
    DOREDO_SHA1_GROUP(12, 2);
    DOREDO_SHA1_GROUP(13, 2);
    DOREDO_SHA1_GROUP(14, 2);
    DOREDO_SHA1_GROUP(15, 3);
    DOREDO_SHA1_GROUP(16, 3);
    DOREDO_SHA1_GROUP(17, 3);
    DOREDO_SHA1_GROUP(18, 3);
    DOREDO_SHA1_GROUP(19, 3);
    // e holds the state four rounds before the end; its A, turned, is the final E.
    e0 = _mm_sha1nexte_epu32(e, e_start);
    abcd = _mm_add_epi32(abcd, abcd_start);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(h), _mm_shuffle_epi32(abcd, 0x1B));
  h[4] = uint32_t(_mm_extract_epi32(e0, 3));
}

#undef DOREDO_SHA1_GROUP

#endif  // DOREDO_SHA1_X86

bool cpu_engine() {
#ifdef DOREDO_SHA1_X86
  // The processor is asked once, on first use; initialising a local static is thread-safe, so
  // objects may be made on several threads at the same time.
  static const bool available = cpu_has_sha();
  return available;
#else
  return false;
#endif
}

using Compress = void (*)(uint32_t* h, const uint8_t* p, size_t blocks);

// Asking for the best engine is no demand: without the SHA instructions the portable function is
// returned, and both give the same digest.
Compress pick(Sha1Words words, Sha1Engine engine) {
  const bool little = words == Sha1Words::little_endian;
#ifdef DOREDO_SHA1_X86
  if (engine == Sha1Engine::best && cpu_engine()) return little ? compress_cpu<true> : compress_cpu<false>;
#else
  (void)engine;
#endif
  return little ? compress_portable<true> : compress_portable<false>;
}

constexpr uint32_t kStart[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};

// The padding and length of a message whose last `tail` bytes (under 64) are at `p`:
// one or two blocks, built and compressed here.
void pad_and_finish(uint32_t* h, Compress compress, const uint8_t* p, size_t tail, uint64_t bits) {
  uint8_t last[128] = {};
  // The test lets an empty message come with a null pointer, which memcpy must not be given even
  // for zero bytes.
  if (tail > 0) std::memcpy(last, p, tail);
  last[tail] = 0x80;
  // The marker byte and the 8-byte length must fit behind the tail: 55 + 1 + 8 = 64 still fills
  // one block, while a tail of 56 needs 65 bytes and so a second block.
  const size_t blocks = tail < 56 ? 1 : 2;
  // Counts back from the last byte with the lowest byte first, so the length stands in big-endian
  // order.
  for (int i = 0; i < 8; ++i) last[64 * blocks - 1 - i] = uint8_t(bits >> (8 * i));
  compress(h, last, blocks);
}

// Digest bytes are big-endian whichever order the message words were read in.
Sha1Digest output(const uint32_t* h) {
  Sha1Digest out;
  for (int i = 0; i < 5; ++i) store_be32(out.data() + 4 * i, h[i]);
  return out;
}

}  // namespace

Sha1::Sha1(Sha1Words words, Sha1Engine engine)
    : h{kStart[0], kStart[1], kStart[2], kStart[3], kStart[4]}, block{}, compress_(pick(words, engine)) {}

bool Sha1::cpu_engine_available() { return cpu_engine(); }

// Between calls `used` stays below 64, and `block` holds that many bytes not yet compressed.
// Example: with used = 60 and len = 10, four bytes complete the block, it is compressed, and the
// other six start the next one.
void Sha1::update(const void* data, size_t len) {
  if (len == 0) return;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  // Counted in bits, as the padding wants it, and before len is reduced below.
  length += uint64_t(len) * 8;
  if (used > 0) {
    size_t take = 64 - used;
    if (take > len) take = len;
    std::memcpy(block + used, p, take);
    used += take;
    p += take;
    len -= take;
    // Still short of a block means that all the input has been taken.
    if (used < 64) return;
    compress_(h, block, 1);
    used = 0;
  }
  // Whole blocks are compressed straight from the caller's memory; just the remainder is copied.
  if (len >= 64) {
    compress_(h, p, len / 64);
    p += len & ~size_t(63);
    len &= 63;
  }
  std::memcpy(block, p, len);
  used = len;
}

Sha1Digest Sha1::finish() {
  // The length field counts the message only, not the padding.
  pad_and_finish(h, compress_, block, used, length);
  return output(h);
}

// Without a digest object: whole blocks straight from the data, then the padded tail.
// The card save digests thousands of 20-byte pieces, where the object's set-up shows.
Sha1Digest Sha1::of(const void* data, size_t len, Sha1Words words, Sha1Engine engine) {
  const Compress compress = pick(words, engine);
  uint32_t h[5] = {kStart[0], kStart[1], kStart[2], kStart[3], kStart[4]};
  const uint8_t* p = static_cast<const uint8_t*>(data);
  if (len >= 64) compress(h, p, len / 64);
  // Masking with ~63 skips the blocks already done: a len of 150 leaves 22 bytes from offset 128.
  pad_and_finish(h, compress, p + (len & ~size_t(63)), len & 63, uint64_t(len) * 8);
  return output(h);
}

// The high half of each byte comes first, so 0xA9 gives "a9"; 20 bytes fill the 40 characters.
std::string sha1_hex(const Sha1Digest& digest) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out(40, '0');
  for (size_t i = 0; i < digest.size(); ++i) {
    out[2 * i] = kDigits[digest[i] >> 4];
    out[2 * i + 1] = kDigits[digest[i] & 15];
  }
  return out;
}

}  // namespace doredo
