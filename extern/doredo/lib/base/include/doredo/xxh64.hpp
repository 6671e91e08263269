// XXH64, the 64-bit hash the texture packs' source keys are made of: a pack names its
// pictures by it, so its value is fixed forever. The source key of every texture the game
// uploads is hashed on the render path, where libxxhash's scalar loop runs short of the
// frame's budget for large pictures; the processor's 512-bit integer instructions
// (256-bit lanes, 64-bit multiplies) take the same four accumulators in one register.
// Both engines give the same value; the portable one is libxxhash itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace doredo {

// Which code hashes the 32-byte stripes. `best` takes the vector engine where the
// processor and the system allow it (asked once, at run time); `portable` never does, so
// that the two can be held to each other.
enum class Xxh64Engine : uint8_t { best, portable };

uint64_t xxh64(const void* data, size_t size, uint64_t seed, Xxh64Engine engine = Xxh64Engine::best);

// Whether `best` takes the vector engine on this machine.
bool xxh64_vector_engine_available();

}  // namespace doredo
