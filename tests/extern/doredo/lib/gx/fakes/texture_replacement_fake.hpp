// A texture-pack service for the texture cache's tests, linked in place of the service's
// stand-ins: replacements registered by data address that load until the test publishes
// them at a frame end, as the service does.
#pragma once

#include <cstdint>

#include "doredo/gfx/texture_replacement.hpp"

namespace replacement_fake {

// Forgets every replacement; lookups find nothing again.
void reset();
// A replacement for the texture whose data lies at `data`, still loading.
void add(const void* data, uint64_t id);
// At the next process_streaming the replacement is published with `texture`.
void finish_loading(uint64_t id, doredo::gfx::TextureHandle texture);
// Lookups made so far.
uint64_t lookups();

}  // namespace replacement_fake
