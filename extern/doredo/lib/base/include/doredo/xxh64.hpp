// XXH64, the 64-bit hash the texture packs' source keys are made of: a pack names its
// pictures by it, so its value is fixed forever. The source key of every texture the game
// uploads is hashed on the render path. The four lanes' chains of rounds bound every
// engine alike; with the processor's 512-bit integer instructions the vector units take the
// work that lies off the chains (the inputs' first multiply, the bytes' bounds), so the
// scalar side runs the chains alone; without them four scalar chains of our own do it all.
// Both engines give the same value; the portable one is libxxhash itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace doredo {

// Which code hashes the 32-byte stripes. `best` takes the vector engine where the
// processor and the system allow it (asked once, at run time), else our scalar one;
// `portable` is libxxhash's, so that the two can be held to each other.
enum class Xxh64Engine : uint8_t { best, portable };

uint64_t xxh64(const void* data, size_t size, uint64_t seed, Xxh64Engine engine = Xxh64Engine::best);

// Whether `best` takes the vector engine on this machine.
bool xxh64_vector_engine_available();

// The bounds of the bytes hashed: the smallest and largest byte and the smallest and largest
// low nibble (the palette indices of a C8 or C4 texture); as given for no bytes.
struct Xxh64ByteBounds {
  uint8_t byteMin = 0xFF;
  uint8_t byteMax = 0;
  uint8_t nibbleMin = 0xFF;
  uint8_t nibbleMax = 0;
};

// XXH64 (the same value as xxh64) with the bytes' bounds gathered in the same pass: an
// indexed texture's key needs both, and one read of a large texture is cheaper than two.
// The scalar chains leave the vector units idle, and the bounds take them; `portable` takes
// the four scalar chains with 128-bit bounds, which every processor that runs this has.
uint64_t xxh64_with_bounds(const void* data, size_t size, uint64_t seed, Xxh64ByteBounds& bounds,
                           Xxh64Engine engine = Xxh64Engine::best);

}  // namespace doredo
