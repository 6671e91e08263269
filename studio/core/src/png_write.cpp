// Picture export: the core's records handed to the product's one PNG writer.
#include "doredo/io.hpp"
#include "doredo/png.hpp"
#include "internal.hpp"

extern "C" int vask_png_write(const char* path, const VaskImage* img) {
  if (path == nullptr || img == nullptr || img->rgba == nullptr || img->width <= 0 || img->height <= 0) return 0;
  return vask::guarded(0, [&] {
    return doredo::png::write_rgba(doredo::io::fs_path_from_string(path), img->rgba, uint32_t(img->width),
                                   uint32_t(img->height))
               ? 1
               : 0;
  });
}
