// The modules the input library's sources log under, defined once for the sources that share
// them.
#pragma once

#include "doredo/log.hpp"

namespace doredo::gamepad {
inline constexpr Module Log("doredo::gamepad");
}  // namespace doredo::gamepad

namespace doredo::pad::detail {
inline constexpr Module Log("doredo::pad");
}  // namespace doredo::pad::detail
