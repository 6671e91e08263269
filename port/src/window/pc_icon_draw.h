// The window icons are drawn at run time from small SVG files of the UI folder, at
// whatever sizes the desktop asks for, through the product's one SVG drawing
// (doredo/svg.hpp). An icon file names its parts by id: "#tile" the rounded square behind
// the mark, "#mark" what the small icons show. This wraps the drawing into SDL surfaces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "doredo/svg.hpp"
#include "pc_svg.h"

struct SDL_Surface;

namespace pc_icon {

// The whole file, read in chunks; false (out untouched) when it cannot be opened or holds
// more than doredo::svg::kMaxTextBytes.
bool load_text(const char* path, std::string& out);
// A new size x size surface (straight alpha, bytes R G B A) with the layers painted in
// order; null when the surface cannot be made.
SDL_Surface* draw(const std::vector<doredo::svg::Layer>& layers, int size);

}  // namespace pc_icon
