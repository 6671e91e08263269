// The module the texture sources of the renderer log under, defined once for the sources
// that share it.
#pragma once

#include "doredo/log.hpp"

namespace doredo::gfx {
inline constexpr Module Log("doredo::gfx");
}  // namespace doredo::gfx
