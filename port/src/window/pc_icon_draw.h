// The window icons are drawn at run time from small SVG files of the UI folder, at
// whatever sizes the desktop asks for, through the product's one SVG drawing
// (doredo/svg.hpp). An icon file names its parts by id: "#tile" the rounded square behind
// the mark, "#mark" what the small icons show. This wraps the drawing into SDL surfaces.
// It also holds pc_run_together, which runs jobs on several threads and waits for them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "doredo/svg.hpp"

struct SDL_Surface;

namespace pc_icon {

// The whole file, read in chunks; false (out untouched) when it cannot be opened or holds
// more than doredo::svg::kMaxTextBytes.
bool load_text(const char* path, std::string& out);
// A new size x size surface (straight alpha, bytes R G B A) with the layers painted in
// order; null when the surface cannot be made.
SDL_Surface* draw(const std::vector<doredo::svg::Layer>& layers, int size);

}  // namespace pc_icon

// The port's pictures from SVG text, `width` pixels across, through the one SVG drawing
// (doredo::svg::render_width): straight-alpha RGBA, the height from the view box, paths of
// the fills in `skip_fills` left out; false, outputs untouched, for what it refuses.
bool pc_svg_render(const std::string& svg, int width, int& height, std::vector<uint8_t>& rgba,
                   const std::vector<std::string>& skip_fills = {});

// Runs the jobs at once on as many threads as there are jobs, up to the processors the
// process may use: the first job on the calling thread, the others taken in order by
// whichever thread is free. Returns when all have ended. Jobs may run pc_run_together
// themselves; a job must not wait for another job of the same call.
void pc_run_together(const std::vector<std::function<void()>>& jobs);
// The processors the process may run on (its affinity), at least 1.
int pc_usable_processors();
