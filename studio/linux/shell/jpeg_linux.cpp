// Screenshots as JPEG for problem reports: scaled with cairo's good filter to at most 1920
// pixels on the longer side, encoded with libjpeg-turbo straight from the pixels.
#include <cairo.h>
#include <math.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "studio/compose.h"

namespace studio {
namespace {

// Shrinks an RGBA picture and returns it as a JPEG in memory, or an empty vector when anything
// fails. The pixels go into a cairo surface, are scaled into a second one and are then fed to
// libjpeg row by row. libjpeg's default error handler ends the process, so on_error() jumps back
// into shrink_to_jpeg() through this struct instead, and both outcomes meet in the same cleanup.
struct ErrorJump {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// libjpeg passes only its own manager; the cast back to ErrorJump holds because mgr is the first
// member and must stay so. An error_exit handler may not return, which the jump satisfies.
void on_error(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<ErrorJump*>(cinfo->err)->jump, 1); }

}  // namespace

std::vector<uint8_t> shrink_to_jpeg(const uint8_t* rgba, int width, int height) {
  std::vector<uint8_t> out;
  if (!rgba || width <= 0 || height <= 0 || width > 32767 || height > 32767) return out;
  // Pictures are never enlarged: 3840 by 2160 gives 0.5 and becomes 1920 by 1080, while 1280 by
  // 720 keeps its size. The lower bound of 1 matters for thin pictures: 5000 by 1 would otherwise
  // round to a height of 0.
  const double k = std::min(1.0, 1920.0 / double(std::max(width, height)));
  const int w = std::max(1, int(lround(width * k))), h = std::max(1, int(lround(height * k)));
  cairo_surface_t* src = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_surface_t* dst = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  if (cairo_surface_status(src) != CAIRO_STATUS_SUCCESS || cairo_surface_status(dst) != CAIRO_STATUS_SUCCESS) {
    // Cairo returns an error object rather than null, so both surfaces can be destroyed whichever
    // of them failed.
    cairo_surface_destroy(src);
    cairo_surface_destroy(dst);
    return out;
  }
  cairo_surface_flush(src);
  uint8_t* s = cairo_image_surface_get_data(src);
  const int ss = cairo_image_surface_get_stride(src);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = rgba + (size_t(y) * size_t(width) + size_t(x)) * 4;
      // RGB24 ignores the top byte, so the source's alpha is dropped and its colours are taken as
      // they are, without premultiplying.
      const uint32_t v = 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
      memcpy(s + size_t(y) * size_t(ss) + size_t(x) * 4, &v, 4);
    }
  cairo_surface_mark_dirty(src);
  cairo_t* cr = cairo_create(dst);
  cairo_scale(cr, double(w) / width, double(h) / height);
  cairo_set_source_surface(cr, src, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  // The filter reads beyond the border at the edges; repeating the edge pixels keeps transparent
  // black from darkening them.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(dst);

  // Built before setjmp(), because a longjmp() runs no destructors; objects that own memory should
  // not be created inside the guarded block.
  std::vector<uint8_t> row(size_t(w) * 3);
  const uint8_t* d = cairo_image_surface_get_data(dst);
  const int ds = cairo_image_surface_get_stride(dst);
  // Zeroed so that jpeg_destroy_compress() is harmless even when jpeg_create_compress() itself
  // fails: it skips a memory manager that is null.
  jpeg_compress_struct cinfo{};
  ErrorJump err{};
  unsigned char* mem = nullptr;
  unsigned long mem_size = 0;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = on_error;
  if (setjmp(err.jump) == 0) {
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &mem, &mem_size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Picks its settings from in_color_space, so that must be set before, and the quality after,
    // or the defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 85, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // next_scanline is advanced by jpeg_write_scanlines(), not here.
    while (cinfo.next_scanline < cinfo.image_height) {
      const uint8_t* line = d + size_t(cinfo.next_scanline) * size_t(ds);
      for (int x = 0; x < w; ++x) {
        uint32_t v;
        memcpy(&v, line + size_t(x) * 4, 4);
        // Undoes the packing into words: 0xFF102030 gives the bytes 0x10, 0x20, 0x30. Shifting the
        // value rather than picking bytes works in either byte order.
        row[size_t(x) * 3] = uint8_t(v >> 16), row[size_t(x) * 3 + 1] = uint8_t(v >> 8),
                        row[size_t(x) * 3 + 2] = uint8_t(v);
      }
      JSAMPROW r = row.data();
      jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The buffer and its size are final only after jpeg_finish_compress(). An error jumps past
    // this, leaving out empty rather than holding half a picture.
    out.assign(mem, mem + mem_size);
  }
  jpeg_destroy_compress(&cinfo);
  // jpeg_mem_dest() allocates the buffer with malloc and leaves it to the caller, so destroying
  // the compressor does not free it.
  free(mem);
  cairo_surface_destroy(src);
  cairo_surface_destroy(dst);
  return out;
}

}  // namespace studio
