#include "doredo/xxh64.hpp"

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

// The four lanes of one register: a stripe's four words go through the round together,
// so a stripe costs one chain of add, rotate and multiply instead of four.
__attribute__((target("avx512f,avx512vl,avx512dq"))) uint64_t hash_vector(const uint8_t* p, size_t size, uint64_t seed) {
  const uint8_t* const end = p + size;
  uint64_t h;
  if (size >= 32) {
    __m256i acc = _mm256_set_epi64x(int64_t(seed - kP1), int64_t(seed), int64_t(seed + kP2),
                                    int64_t(seed + kP1 + kP2));
    const __m256i p1 = _mm256_set1_epi64x(int64_t(kP1));
    const __m256i p2 = _mm256_set1_epi64x(int64_t(kP2));
    const uint8_t* const last = end - 32;
    do {
      const __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
      acc = _mm256_add_epi64(acc, _mm256_mullo_epi64(in, p2));
      acc = _mm256_mullo_epi64(_mm256_rol_epi64(acc, 31), p1);
      p += 32;
    } while (p <= last);
    alignas(32) uint64_t v[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(v), acc);
    h = rotl(v[0], 1) + rotl(v[1], 7) + rotl(v[2], 12) + rotl(v[3], 18);
    for (uint64_t lane : v) h = merge(h, lane);
  } else {
    h = seed + kP5;
  }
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

bool vector_engine() {
  // libgcc's answer also asks the system whether it saves the 512-bit state.
  static const bool available = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                                __builtin_cpu_supports("avx512dq");
  return available;
}

}  // namespace

uint64_t xxh64(const void* data, size_t size, uint64_t seed, Xxh64Engine engine) {
  if (engine == Xxh64Engine::best && vector_engine() && data != nullptr) {
    return hash_vector(static_cast<const uint8_t*>(data), size, seed);
  }
  return XXH64(data, size, seed);
}

bool xxh64_vector_engine_available() { return vector_engine(); }

}  // namespace doredo
