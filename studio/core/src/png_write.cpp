// Picture export: the core's records handed to the product's one PNG writer.
#include <filesystem>
#include <system_error>

#include "doredo/io.hpp"
#include "doredo/png.hpp"
#include "internal.hpp"

extern "C" int vask_png_write(const char* path, const VaskImage* img) {
  if (path == nullptr || img == nullptr || img->rgba == nullptr || img->width <= 0 || img->height <= 0) return 0;
  return vask::guarded(0, [&] {
    const std::filesystem::path target = doredo::io::fs_path_from_string(path);
    // The atomic writer would make missing folders; a picture export makes none.
    std::error_code ec;
    if (target.has_parent_path() && !std::filesystem::is_directory(target.parent_path(), ec)) return 0;
    // Exports are not compressed: stored blocks carry the pixels as they are.
    return doredo::png::write_rgba(target, img->rgba, uint32_t(img->width), uint32_t(img->height), 0) ? 1 : 0;
  });
}
