// The modules the UI library's sources log under, defined once for the sources that share
// them: the render interface's parts under one name, the rest of the library under another.
#pragma once

#include "doredo/log.hpp"

namespace doredo::rmlui {
inline constexpr Module Log("doredo::rmlui");
inline constexpr Module RenderLog("doredo::rmlui::RenderInterface");
}  // namespace doredo::rmlui
