// The registered clock of the input layer.
#include "doredo/input/clock.hpp"

#include <SDL3/SDL_timer.h>

namespace doredo::input {
namespace {

Clock g_clock = nullptr;

}  // namespace

uint64_t now_ns() { return g_clock != nullptr ? g_clock() : SDL_GetTicksNS(); }

uint64_t now_ms() { return now_ns() / 1000000u; }

void set_clock(Clock clock) { g_clock = clock; }

}  // namespace doredo::input
