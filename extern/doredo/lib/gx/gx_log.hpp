// The modules the command stream's sources log under, defined once for the sources that
// share them.
#pragma once

#include "doredo/log.hpp"

namespace doredo::gx {
inline constexpr Module Log{"doredo::gx"};
}  // namespace doredo::gx

namespace doredo::gx::fifo {
inline constexpr Module Log{"doredo::gx::fifo"};
}  // namespace doredo::gx::fifo
