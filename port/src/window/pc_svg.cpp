// The artwork's pictures through the port's own rasteriser, and the jobs run side by side.
#include "pc_svg.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "doredo/svg_raster.hpp"

void pc_run_together(const std::vector<std::function<void()>>& jobs) {
  if (jobs.empty()) return;
  // More threads than processors only adds their starts and switches: the workers take the
  // next job not yet taken until none is left, so a worker that is held up does fewer.
  const size_t workers = std::min(jobs.size(), size_t(std::max(pc_usable_processors(), 1)));
  std::atomic<size_t> next{1};
  const auto work = [&jobs, &next] {
    for (size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < jobs.size();) jobs[i]();
  };
  std::vector<std::thread> threads;
  threads.reserve(workers - 1);
  for (size_t i = 1; i < workers; ++i) threads.emplace_back(work);
  jobs[0]();
  work();
  for (std::thread& t : threads) t.join();
}

bool pc_svg_render(const std::string& svg, int width, int& height, std::vector<uint8_t>& rgba,
                   const std::vector<std::string>& skip_fills) {
  return doredo::svg::render_width(svg, width, height, rgba, skip_fills, pc_run_together);
}
