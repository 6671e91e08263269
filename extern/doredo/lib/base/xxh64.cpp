#include "doredo/xxh64.hpp"

#include <algorithm>
#include <cstring>

#include <immintrin.h>
#include <xxhash.h>

namespace doredo {
namespace {

constexpr uint64_t kP1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kP2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kP3 = 0x165667B19E3779F9ull;
constexpr uint64_t kP4 = 0x85EBCA77C2B2AE63ull;
constexpr uint64_t kP5 = 0x27D4EB2F165667C5ull;

inline uint64_t rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
inline uint64_t round_of(uint64_t acc, uint64_t input) { return rotl(acc + input * kP2, 31) * kP1; }
inline uint64_t merge(uint64_t h, uint64_t lane) { return (h ^ round_of(0, lane)) * kP1 + kP4; }

inline uint64_t read64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;  // XXH64 reads little-endian words, as the processors that run this do
}

// What follows the stripes, as XXH64 does it: the length, the remaining words, the last
// word's half and bytes, and the final mix.
inline uint64_t finish(uint64_t h, const uint8_t* p, const uint8_t* end, size_t size) {
  h += size;
  for (; end - p >= 8; p += 8) h = rotl(h ^ round_of(0, read64(p)), 27) * kP1 + kP4;
  if (end - p >= 4) {
    uint32_t k;
    std::memcpy(&k, p, 4);
    h = rotl(h ^ uint64_t{k} * kP1, 23) * kP2 + kP3;
    p += 4;
  }
  for (; p < end; ++p) h = rotl(h ^ *p * kP5, 11) * kP1;
  h ^= h >> 33;
  h *= kP2;
  h ^= h >> 29;
  h *= kP3;
  h ^= h >> 32;
  return h;
}

void note_bytes(const uint8_t* p, const uint8_t* end, Xxh64ByteBounds& b) {
  for (; p < end; ++p) {
    b.byteMin = std::min(b.byteMin, *p);
    b.byteMax = std::max(b.byteMax, *p);
    b.nibbleMin = std::min(b.nibbleMin, uint8_t(*p & 15));
    b.nibbleMax = std::max(b.nibbleMax, uint8_t(*p & 15));
  }
}

// The bounds gathered in the 64 byte lanes of the vector registers, into `b`.
__attribute__((target("avx512f,avx512vl,avx512dq,avx512bw"))) void gather_lanes(__m512i bmin, __m512i bmax,
                                                                                __m512i nmin, __m512i nmax,
                                                                                Xxh64ByteBounds& b) {
  alignas(64) uint8_t lanes[4][64];
  _mm512_store_si512(lanes[0], bmin);
  _mm512_store_si512(lanes[1], bmax);
  _mm512_store_si512(lanes[2], nmin);
  _mm512_store_si512(lanes[3], nmax);
  for (int k = 0; k < 64; ++k) {
    b.byteMin = std::min(b.byteMin, lanes[0][k]);
    b.byteMax = std::max(b.byteMax, lanes[1][k]);
    b.nibbleMin = std::min(b.nibbleMin, lanes[2][k]);
    b.nibbleMax = std::max(b.nibbleMax, lanes[3][k]);
  }
}

// Each lane's rounds form one chain of add, rotate and multiply that no engine can
// shorten, so the stripes cost that chain's latency at best, which libxxhash's loop already
// pays. The 64-bit vector multiplies have a longer latency than the scalar one, so the
// chains stay scalar: the vector units take what lies off them, the inputs' products with
// the second prime for eight stripes at a time (read back by the chains from a small
// buffer) and, with kBounds, the bytes' bounds, so that the scalar side does the chains'
// three operations and nothing else.
template <bool kBounds>
__attribute__((target("avx512f,avx512vl,avx512dq,avx512bw"))) uint64_t hash_vector(const uint8_t* p, size_t size,
                                                                                   uint64_t seed,
                                                                                   Xxh64ByteBounds* bounds) {
  const uint8_t* const end = p + size;
  uint64_t h;
  if (size >= 32) {
    uint64_t v1 = seed + kP1 + kP2, v2 = seed + kP2, v3 = seed, v4 = seed - kP1;
    const __m512i p2 = _mm512_set1_epi64(int64_t(kP2));
    const __m512i low = _mm512_set1_epi8(15);
    __m512i bmin = _mm512_set1_epi8(char(0xFF)), bmax = _mm512_setzero_si512();
    __m512i nmin = bmin, nmax = bmax;
    alignas(64) uint64_t products[32];
    for (; end - p >= 256; p += 256) {
      for (int k = 0; k < 4; ++k) {
        const __m512i in = _mm512_loadu_si512(p + 64 * k);
        _mm512_store_si512(products + 8 * k, _mm512_mullo_epi64(in, p2));
        if constexpr (kBounds) {
          bmin = _mm512_min_epu8(bmin, in);
          bmax = _mm512_max_epu8(bmax, in);
          const __m512i n = _mm512_and_si512(in, low);
          nmin = _mm512_min_epu8(nmin, n);
          nmax = _mm512_max_epu8(nmax, n);
        }
      }
      for (int s = 0; s < 32; s += 4) {
        v1 = rotl(v1 + products[s], 31) * kP1;
        v2 = rotl(v2 + products[s + 1], 31) * kP1;
        v3 = rotl(v3 + products[s + 2], 31) * kP1;
        v4 = rotl(v4 + products[s + 3], 31) * kP1;
      }
    }
    if constexpr (kBounds) {
      if (size >= 256) gather_lanes(bmin, bmax, nmin, nmax, *bounds);
      // The stripes and bytes past the last whole block.
      note_bytes(p, end, *bounds);
    }
    for (; end - p >= 32; p += 32) {
      v1 = round_of(v1, read64(p));
      v2 = round_of(v2, read64(p + 8));
      v3 = round_of(v3, read64(p + 16));
      v4 = round_of(v4, read64(p + 24));
    }
    h = rotl(v1, 1) + rotl(v2, 7) + rotl(v3, 12) + rotl(v4, 18);
    for (uint64_t lane : {v1, v2, v3, v4}) h = merge(h, lane);
  } else {
    if constexpr (kBounds) note_bytes(p, end, *bounds);
    h = seed + kP5;
  }
  return finish(h, p, end, size);
}

// Without the 512-bit instructions: the four lanes as four scalar chains; with kBounds, the
// 128-bit vector units gather the bytes' bounds beside them.
template <bool kBounds>
uint64_t hash_scalar(const uint8_t* p, size_t size, uint64_t seed, Xxh64ByteBounds* bounds) {
  const uint8_t* const end = p + size;
  uint64_t h;
  if (size >= 32) {
    uint64_t v1 = seed + kP1 + kP2, v2 = seed + kP2, v3 = seed, v4 = seed - kP1;
    __m128i bmin = _mm_set1_epi8(char(0xFF)), bmax = _mm_setzero_si128();
    __m128i nmin = bmin, nmax = bmax;
    const __m128i low = _mm_set1_epi8(15);
    const uint8_t* const last = end - 32;
    do {
      v1 = round_of(v1, read64(p));
      v2 = round_of(v2, read64(p + 8));
      v3 = round_of(v3, read64(p + 16));
      v4 = round_of(v4, read64(p + 24));
      if constexpr (kBounds) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        bmin = _mm_min_epu8(bmin, _mm_min_epu8(a, b));
        bmax = _mm_max_epu8(bmax, _mm_max_epu8(a, b));
        const __m128i la = _mm_and_si128(a, low), lb = _mm_and_si128(b, low);
        nmin = _mm_min_epu8(nmin, _mm_min_epu8(la, lb));
        nmax = _mm_max_epu8(nmax, _mm_max_epu8(la, lb));
      }
      p += 32;
    } while (p <= last);
    h = rotl(v1, 1) + rotl(v2, 7) + rotl(v3, 12) + rotl(v4, 18);
    for (uint64_t lane : {v1, v2, v3, v4}) h = merge(h, lane);
    if constexpr (kBounds) {
      alignas(16) uint8_t lanes[4][16];
      _mm_store_si128(reinterpret_cast<__m128i*>(lanes[0]), bmin);
      _mm_store_si128(reinterpret_cast<__m128i*>(lanes[1]), bmax);
      _mm_store_si128(reinterpret_cast<__m128i*>(lanes[2]), nmin);
      _mm_store_si128(reinterpret_cast<__m128i*>(lanes[3]), nmax);
      for (int k = 0; k < 16; ++k) {
        bounds->byteMin = std::min(bounds->byteMin, lanes[0][k]);
        bounds->byteMax = std::max(bounds->byteMax, lanes[1][k]);
        bounds->nibbleMin = std::min(bounds->nibbleMin, lanes[2][k]);
        bounds->nibbleMax = std::max(bounds->nibbleMax, lanes[3][k]);
      }
    }
  } else {
    h = seed + kP5;
  }
  if constexpr (kBounds) note_bytes(p, end, *bounds);
  return finish(h, p, end, size);
}

bool vector_engine() {
  // libgcc's answer also asks the system whether it saves the 512-bit state.
  static const bool available = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                                __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw");
  return available;
}

}  // namespace

uint64_t xxh64(const void* data, size_t size, uint64_t seed, Xxh64Engine engine) {
  if (engine == Xxh64Engine::best && data != nullptr) {
    const auto* p = static_cast<const uint8_t*>(data);
    return vector_engine() ? hash_vector<false>(p, size, seed, nullptr) : hash_scalar<false>(p, size, seed, nullptr);
  }
  return XXH64(data, size, seed);
}

bool xxh64_vector_engine_available() { return vector_engine(); }

uint64_t xxh64_with_bounds(const void* data, size_t size, uint64_t seed, Xxh64ByteBounds& bounds, Xxh64Engine engine) {
  if (data == nullptr) return XXH64(nullptr, 0, seed);
  const auto* p = static_cast<const uint8_t*>(data);
  if (engine == Xxh64Engine::best && vector_engine()) return hash_vector<true>(p, size, seed, &bounds);
  return hash_scalar<true>(p, size, seed, &bounds);
}

}  // namespace doredo
