// The port's pictures from its SVG artwork (the disc art, the wordmark, the hub's, the
// settings window's and the controls screen's icons), and pc_run_together, which runs jobs
// on several threads and waits for them: the hub draws its pictures side by side with it,
// and a tall picture's row bands are painted with it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The SVG text drawn `width` pixels across by the port's own rasteriser
// (doredo::svg::render_width), its row bands run together: straight-alpha RGBA, the height
// from the view box, paths of the fills in `skip_fills` left out; false, outputs untouched,
// for what it refuses.
bool pc_svg_render(const std::string& svg, int width, int& height, std::vector<uint8_t>& rgba,
                   const std::vector<std::string>& skip_fills = {});

// Runs the jobs at once on as many threads as there are jobs, up to the processors the
// process may use: the first job on the calling thread, the others taken in order by
// whichever thread is free. Returns when all have ended. Jobs may run pc_run_together
// themselves; a job must not wait for another job of the same call.
void pc_run_together(const std::vector<std::function<void()>>& jobs);
// The processors the process may run on (its affinity), at least 1.
int pc_usable_processors();
