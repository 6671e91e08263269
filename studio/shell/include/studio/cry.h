// The Sound page's cries: the shown species' cry and its slower, lower fainting variant,
// decoded by the disc core once per species and disc, wrapped in a WAV image in memory and
// played through SDL's audio. Window thread only.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "vask_core.h"

namespace studio {

// The species' cry from the open disc (owned by the one-entry cache), or null.
const VaskSound* cry_for(int species);
// "2.5 s" and the like: the cry's length, longer by 1 / 0.8 for the fainting variant;
// empty for a sound without a rate.
std::u16string cry_length(const VaskSound& sound, bool faint);
// The rate the cry plays at: the fainting variant at 0.8 times its own.
uint32_t cry_rate(const VaskSound& sound, bool faint);
// The 44-byte WAV header and the samples, little-endian.
void cry_wav(const VaskSound& sound, bool faint, std::vector<uint8_t>& out);
// Plays the shown species' cry (or its fainting variant); nothing without one.
void play_cry(bool faint);
// The WAV image of the cry last played.
const std::vector<uint8_t>& cry_last_wav();
// How many cries were decoded in the run (the cache's misses).
int cry_decodes();
// Stops the sound and empties the cache (tests, the end of the run).
void cry_reset();

}  // namespace studio
