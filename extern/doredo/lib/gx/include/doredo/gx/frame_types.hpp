// The frame core's value types as the GX state and the draw path use them.
#pragma once

#include "doredo/gfx/types.hpp"
#include "doredo/webgpu/viewport.hpp"
