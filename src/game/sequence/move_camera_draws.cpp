// The move camera's draws from the engine's random numbers, the ones a replay records.
#include "kx/kx_math.h"
#include "sequence/move_camera_shot.h"

namespace seq::camera {

namespace {

float engine_randf(void*) { return KXrandf(); }
uint32_t engine_below(void*, uint32_t n) { return _fadeEffectGetRandom(n); }

}  // namespace

Draws engine_draws() { return {engine_randf, engine_below, nullptr}; }

}  // namespace seq::camera
