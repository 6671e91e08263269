// The sharp text atlas's inner workings, for its tests: the scale and thread count the
// machine gets, the cache key, starting the copies at a chosen scale with a chosen number
// of tracing threads (0: the caller runs the jobs itself, in queue order), and the copy the
// GX layer reads. The game and the open-font drawing use pc_text_atlas.h only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc_sharp {

// S for a frame buffer of fbW × fbH (0 × 0 when there is no window); ≤ 1 means no copy.
int scale_for(uint32_t fbW, uint32_t fbH);
// Tracing threads for a machine of that many logical processors.
int threads_for(int cpus);
// The cache key of a console letter picture (w × h 4-bit pixels).
uint64_t hash_picture(int w, int h, const uint8_t* px);
bool is_japanese(uint16_t code);

// Starts the copies at scale S (2..8) with that many tracing threads; once a run.
void start(const void* image0, const void* image1, int S, int threads);
// Takes the next job in the workers' order and traces it on the calling thread; false
// when both queues are empty.
bool run_one();
// Jobs waiting: drawn letters, warm-up letters.
std::size_t queued_drawn();
std::size_t queued_warm();
uint64_t warm_done();
// Letters whose trace has finished this run, drawn and warm-up alike; and a wait until at
// least `count` have, for at most `limitMs` milliseconds (false when the limit came first),
// so that a test sees a tracing thread's work as it lands rather than guessing its time.
uint64_t traced();
bool wait_traced(uint64_t count, int limitMs);

// The registered copy of an atlas (what the GX layer uploads), its side, or null.
const uint8_t* registered_pixels(const void* image, int* size);
// The callback handed to the GX layer.
void take_dirty(const void* gameData, uint32_t* rect);

}  // namespace pc_sharp
