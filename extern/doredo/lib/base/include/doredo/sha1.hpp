// SHA-1 (FIPS 180-4): the one digest of the product, used by the disc-image reader for
// its containers' integrity hashes, by the disc identity and file checks and by the game's
// card save slots. Old PC saves were digested with the message words read little-endian;
// that reading is an option of each digest object (never a global switch: the disc layer
// hashes on its own threads), so reading such a save needs no second implementation.
// Blocks go through the processor's SHA instructions where it has them (asked once, at
// run time) and through portable code elsewhere; both give the same digests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace doredo {

using Sha1Digest = std::array<uint8_t, 20>;

// How each 64-byte block's sixteen message words are read. Padding, the length field and
// the output bytes are those of SHA-1 in both.
enum class Sha1Words : uint8_t {
  big_endian,  // SHA-1 as published
  little_endian,  // the legacy PC form of the game's card saves
};

// Which code compresses the blocks. `best` takes the processor's SHA instructions when
// it has them; `portable` never does, so that the two can be held to each other.
enum class Sha1Engine : uint8_t { best, portable };

class Sha1 {
 public:
  explicit Sha1(Sha1Words words = Sha1Words::big_endian, Sha1Engine engine = Sha1Engine::best);
  void update(const void* data, size_t len);
  // Pads and returns the digest; the object must be reset (assigned a fresh Sha1)
  // before it is fed again.
  Sha1Digest finish();

  static Sha1Digest of(const void* data, size_t len, Sha1Words words = Sha1Words::big_endian,
                       Sha1Engine engine = Sha1Engine::best);

  // True when this processor has the SHA instructions `best` uses.
  static bool cpu_engine_available();

 private:
  using Compress = void (*)(uint32_t* h, const uint8_t* p, size_t blocks);

  uint32_t h[5];
  uint64_t length = 0;  // bits fed so far
  uint8_t block[64];
  size_t used = 0;  // bytes waiting in block
  Compress compress_;
};

// 40 lowercase hexadecimal digits, two per byte.
std::string sha1_hex(const Sha1Digest& digest);

}  // namespace doredo
