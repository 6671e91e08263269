// Sample data shaped like what the game's archives and disc hold, for benchmarks whose
// figures depend on the data's entropy and structure (LZSS, disc containers): tables of
// big-endian records, message banks of UTF-16 text drawn from a vocabulary of a few
// thousand words, and textures in the console's tiled formats. A vocabulary of a dozen
// words or pure noise would flatter or punish a decoder far beyond what it meets.
#pragma once

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace game_like {

using Bytes = std::vector<uint8_t>;

class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  uint32_t next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 7;
    s_ ^= s_ << 17;
    return static_cast<uint32_t>(s_ >> 32);
  }
  uint32_t below(uint32_t n) { return static_cast<uint32_t>((uint64_t{next()} * n) >> 32); }
  double unit() { return next() / 4294967296.0; }

 private:
  uint64_t s_;
};

inline void put16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}
inline void put32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}
inline uint32_t f32_bits(float f) {
  uint32_t u;
  memcpy(&u, &f, 4);
  return u;
}

// A data table: records of one size (chosen by the seed), each with an ascending id, a
// few flags, small stats, a pointer into a string pool (or none), tuning values from a
// handful of floats, references to other records and zeroed reserve bytes.
inline Bytes table(size_t n, uint64_t seed) {
  static const uint32_t kRecordSizes[] = {0x18, 0x2C, 0x40, 0x9C};
  static const float kFloats[] = {0.0f, 1.0f, 0.5f, 1.5f, 2.0f, 0.25f, 100.0f, 0.1f};
  Rng rng(seed);
  const uint32_t size = kRecordSizes[seed % 4];
  Bytes out(n, 0);
  uint32_t pool = 0x80410000u + rng.below(0x10000) * 4;
  for (size_t at = 0, id = 0; at + size <= n; at += size, ++id) {
    uint8_t* r = &out[at];
    put16(r, uint32_t(id));
    put16(r + 2, (rng.below(4) == 0 ? 0x0100u : 0u) | (1u << rng.below(6)));
    for (uint32_t k = 4; k < 10; ++k) r[k] = uint8_t(20 + rng.below(130));
    if (rng.below(5) != 0) {
      put32(r + 12, pool);
      pool += 4 * (2 + rng.below(12));
    }
    for (uint32_t k = 16; k + 4 <= size && k < 16 + 4 * 4; k += 4) {
      const float f = rng.below(3) == 0 ? float(rng.below(1000)) * 0.01f : kFloats[rng.below(8)];
      put32(r + k, f32_bits(f));
    }
    for (uint32_t k = 32; k + 2 <= size && k < 32 + 2 * 6; k += 2) {
      put16(r + k, rng.below(3) == 0 ? 0xFFFFu : rng.below(uint32_t(id) + 1));
    }
    // The rest is reserve: mostly zero, now and then a small value.
    for (uint32_t k = 44; k < size; ++k) {
      if (rng.below(24) == 0) r[k] = uint8_t(1 + rng.below(8));
    }
  }
  return out;
}

// Pseudo-words from syllables; the same vocabulary for every seed.
inline const std::vector<std::string>& vocabulary() {
  static const std::vector<std::string> words = [] {
    static const char* const kOnsets[] = {"b", "c", "d", "f", "g",  "h",  "k",  "l",  "m",  "n",  "p",  "r",
                                          "s", "t", "v", "w", "br", "st", "tr", "sh", "ch", "th", "gr", "pl"};
    static const char* const kVowels[] = {"a", "e", "i", "o", "u", "ai", "ea", "ou", "y"};
    static const char* const kCodas[] = {"", "", "", "n", "r", "s", "t", "l", "nd", "st", "ck"};
    Rng rng(7);
    std::vector<std::string> w;
    // Common short words first: they get the high frequencies.
    for (const char* s : {"the", "a",  "you",  "to", "of",  "and",  "is", "it",  "in",   "that", "I",    "we",   "this",
                          "for", "on", "with", "be", "can", "your", "my", "not", "have", "will", "here", "there"}) {
      w.emplace_back(s);
    }
    while (w.size() < 4000) {
      std::string s;
      const uint32_t syllables = 1 + rng.below(3) + (rng.below(4) == 0 ? 1 : 0);
      for (uint32_t k = 0; k < syllables; ++k) {
        s += kOnsets[rng.below(24)];
        s += kVowels[rng.below(9)];
        s += kCodas[rng.below(11)];
      }
      w.push_back(std::move(s));
    }
    return w;
  }();
  return words;
}

// Word ranks with a Zipf distribution (exponent 1), as natural text has.
inline uint32_t zipf_word(Rng& rng) {
  static const std::vector<double> cumulative = [] {
    std::vector<double> c(vocabulary().size());
    double sum = 0.0;
    for (size_t i = 0; i < c.size(); ++i) c[i] = sum += 1.0 / double(i + 1);
    for (double& v : c) v /= sum;
    return c;
  }();
  const double u = rng.unit();
  return uint32_t(std::lower_bound(cumulative.begin(), cumulative.end(), u) - cumulative.begin());
}

// A message bank: a table of big-endian offsets, then messages of UTF-16BE text (one to
// four sentences each, with the control codes a message holds: a name to insert, a colour,
// a pause) ending in a zero character.
inline Bytes message_bank(size_t n, uint64_t seed) {
  Rng rng(seed);
  const auto& words = vocabulary();
  const uint32_t count = std::max<uint32_t>(1, uint32_t(n / 160));
  Bytes out(8 + 4 * size_t(count), 0);
  put32(&out[0], count);
  auto chr = [&out](uint32_t c) {
    out.push_back(uint8_t(c >> 8));
    out.push_back(uint8_t(c));
  };
  for (uint32_t m = 0; m < count && out.size() < n; ++m) {
    put32(&out[8 + 4 * m], uint32_t(out.size()));
    const uint32_t sentences = 1 + rng.below(4);
    for (uint32_t s = 0; s < sentences; ++s) {
      const uint32_t length = 3 + rng.below(12);
      for (uint32_t k = 0; k < length; ++k) {
        if (rng.below(30) == 0) {  // a control code with its argument
          chr(0xFFFF);
          chr(rng.below(4) == 0 ? 0x0008 : 0x0020 + rng.below(24));
        }
        const std::string& w = words[zipf_word(rng)];
        for (size_t i = 0; i < w.size(); ++i) {
          chr(k == 0 && i == 0 && w[i] >= 'a' && w[i] <= 'z' ? uint32_t(w[i] - 32) : uint32_t(uint8_t(w[i])));
        }
        chr(k + 1 < length ? (rng.below(12) == 0 ? ',' : ' ')
                           : (rng.below(5) == 0   ? '!'
                              : rng.below(5) == 0 ? '?'
                                                  : '.'));
      }
      chr(s + 1 < sentences ? (rng.below(3) == 0 ? '\n' : ' ') : 0);
    }
  }
  out.resize(n, 0);
  return out;
}

// A picture: smooth shapes from a few octaves of value noise mapped through a colour ramp,
// flat areas, and a little grain. Channels 0..255, RGBA.
inline std::vector<uint8_t> picture(uint32_t w, uint32_t h, uint64_t seed) {
  Rng rng(seed);
  constexpr uint32_t kLattice = 17;
  std::vector<float> lattice(kLattice * kLattice * 3);
  for (float& v : lattice) v = float(rng.unit());
  uint8_t ramp[4][3];
  for (auto& c : ramp) {
    for (uint8_t& v : c) v = uint8_t(rng.below(256));
  }
  auto noise = [&](float x, float y, uint32_t octave) {
    const uint32_t x0 = uint32_t(x), y0 = uint32_t(y);
    const float fx = x - float(x0), fy = y - float(y0);
    auto at = [&](uint32_t i, uint32_t j) {
      return lattice[((i % kLattice) * kLattice + (j % kLattice)) * 3 + octave];
    };
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return a + (b - a) * fy;
  };
  std::vector<uint8_t> px(size_t(w) * h * 4);
  const bool cutout = seed % 3 == 0;  // a sprite: transparent around a shape
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const float u = float(x) / float(w), v = float(y) / float(h);
      const float f = 0.55f * noise(u * 3, v * 3, 0) + 0.3f * noise(u * 7, v * 7, 1) + 0.15f * noise(u * 15, v * 15, 2);
      float t = std::clamp(f * 3.0f, 0.0f, 2.999f);
      const uint32_t i = uint32_t(t);
      t -= float(i);
      uint8_t* p = &px[(size_t(y) * w + x) * 4];
      const int grain = int(rng.below(5)) - 2;
      for (int c = 0; c < 3; ++c) {
        const float value = float(ramp[i][c]) + (float(ramp[i + 1][c]) - float(ramp[i][c])) * t;
        p[c] = uint8_t(std::clamp(int(value) + grain, 0, 255));
      }
      const float du = u - 0.5f, dv = v - 0.5f;
      p[3] = cutout && du * du + dv * dv > 0.2f + 0.05f * f ? 0 : 255;
    }
  }
  return px;
}

// The texture formats the game's pictures mostly use.
enum class TexFormat { CMPR, RGB5A3, CI8 };

inline uint32_t rgb565(const uint8_t* p) { return uint32_t(p[0] >> 3) << 11 | uint32_t(p[1] >> 2) << 5 | (p[2] >> 3); }

// A texture of about `n` bytes in the console's tiled layout.
inline Bytes texture(size_t n, uint64_t seed) {
  const TexFormat format = seed % 3 == 0 ? TexFormat::RGB5A3 : seed % 3 == 1 ? TexFormat::CMPR : TexFormat::CI8;
  const double bpp = format == TexFormat::CMPR ? 0.5 : format == TexFormat::RGB5A3 ? 2.0 : 1.0;
  uint32_t side = 8;
  while (double(side) * 2 * double(side) * 2 * bpp <= double(n)) side *= 2;
  const uint32_t w = side, h = std::max<uint32_t>(8, uint32_t(double(n) / bpp / side) & ~7u);
  const std::vector<uint8_t> px = picture(w, h, seed);
  auto at = [&](uint32_t x, uint32_t y) { return &px[(size_t(y) * w + x) * 4]; };
  Bytes out;
  out.reserve(n);
  switch (format) {
    case TexFormat::RGB5A3:  // 4 x 4 tiles of 16-bit texels
      for (uint32_t ty = 0; ty < h; ty += 4) {
        for (uint32_t tx = 0; tx < w; tx += 4) {
          for (uint32_t y = ty; y < ty + 4; ++y) {
            for (uint32_t x = tx; x < tx + 4; ++x) {
              const uint8_t* p = at(x, y);
              const uint32_t v =
                  p[3] == 255
                      ? 0x8000u | uint32_t(p[0] >> 3) << 10 | uint32_t(p[1] >> 3) << 5 | (p[2] >> 3)
                      : uint32_t(p[3] >> 5) << 12 | uint32_t(p[0] >> 4) << 8 | uint32_t(p[1] >> 4) << 4 | (p[2] >> 4);
              out.push_back(uint8_t(v >> 8));
              out.push_back(uint8_t(v));
            }
          }
        }
      }
      break;
    case TexFormat::CMPR:  // 8 x 8 tiles of four 4 x 4 blocks: two endpoints, 2-bit indices
      for (uint32_t ty = 0; ty < h; ty += 8) {
        for (uint32_t tx = 0; tx < w; tx += 8) {
          for (uint32_t b = 0; b < 4; ++b) {
            const uint32_t bx = tx + (b & 1) * 4, by = ty + (b >> 1) * 4;
            const uint8_t *lo = at(bx, by), *hi = at(bx, by);
            for (uint32_t y = by; y < by + 4; ++y) {
              for (uint32_t x = bx; x < bx + 4; ++x) {
                const uint8_t* p = at(x, y);
                if (p[0] + p[1] + p[2] < lo[0] + lo[1] + lo[2]) lo = p;
                if (p[0] + p[1] + p[2] > hi[0] + hi[1] + hi[2]) hi = p;
              }
            }
            const uint32_t c0 = rgb565(hi), c1 = rgb565(lo);
            out.push_back(uint8_t(c0 >> 8));
            out.push_back(uint8_t(c0));
            out.push_back(uint8_t(c1 >> 8));
            out.push_back(uint8_t(c1));
            const int span = std::max(1, (hi[0] + hi[1] + hi[2]) - (lo[0] + lo[1] + lo[2]));
            for (uint32_t y = by; y < by + 4; ++y) {
              uint8_t row = 0;
              for (uint32_t x = bx; x < bx + 4; ++x) {
                const uint8_t* p = at(x, y);
                const int level = ((hi[0] + hi[1] + hi[2]) - (p[0] + p[1] + p[2])) * 3 / span;
                static const uint8_t kIndex[] = {0, 2, 3, 1};
                row = uint8_t(row << 2 | kIndex[std::clamp(level, 0, 3)]);
              }
              out.push_back(row);
            }
          }
        }
      }
      break;
    case TexFormat::CI8:  // 8 x 4 tiles of palette indices (the picture's levels)
      for (uint32_t ty = 0; ty < h; ty += 4) {
        for (uint32_t tx = 0; tx < w; tx += 8) {
          for (uint32_t y = ty; y < ty + 4; ++y) {
            for (uint32_t x = tx; x < tx + 8; ++x) {
              const uint8_t* p = at(x, y);
              out.push_back(p[3] == 0 ? 0 : uint8_t(((p[0] >> 5) << 5) | ((p[1] >> 5) << 2) | (p[2] >> 6)));
            }
          }
        }
      }
      break;
  }
  out.resize(n, 0);
  return out;
}

enum class Kind { Table, Text, Texture };

inline Bytes make(Kind kind, size_t n, uint64_t seed) {
  switch (kind) {
    case Kind::Table: return table(n, seed);
    case Kind::Text: return message_bank(n, seed);
    case Kind::Texture: return texture(n, seed);
  }
  return {};
}

// Entry sizes as archives hold them: many of a few KiB, fewer large ones (log-uniform
// between 2 KiB and 512 KiB for textures, 1 KiB and 128 KiB otherwise).
inline size_t entry_size(Kind kind, Rng& rng) {
  const double lo = kind == Kind::Texture ? 11 : 10, hi = kind == Kind::Texture ? 19 : 17;
  return size_t(std::exp2(lo + (hi - lo) * rng.unit())) & ~size_t(31);
}

}  // namespace game_like
