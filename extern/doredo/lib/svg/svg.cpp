// SVG documents through librsvg, drawn with cairo.
#include "doredo/svg.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstring>

namespace doredo::svg {

std::shared_ptr<Document> Document::parse(std::string_view text) {
  if (text.empty()) return nullptr;
  GError* error = nullptr;
  RsvgHandle* h = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
  if (error) g_error_free(error);
  if (!h) return nullptr;
  return std::shared_ptr<Document>(new Document(h));
}

Document::~Document() { g_object_unref(handle_); }

void Document::draw(cairo_t* cr, double x, double y, double size) const {
  const RsvgRectangle viewport{x, y, size, size};
  GError* error = nullptr;
  cairo_save(cr);
  rsvg_handle_render_document(handle_, cr, &viewport, &error);
  cairo_restore(cr);
  if (error) g_error_free(error);
}

bool render_premultiplied(std::string_view text, int size, std::vector<uint8_t>& rgba) {
  if (size <= 0 || size > 4096) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  cairo_t* cr = cairo_create(surface);
  if (std::shared_ptr<Document> doc = Document::parse(text)) doc->draw(cr, 0, 0, size);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  rgba.assign(size_t(size) * size_t(size) * 4, 0);
  // cairo keeps native-endian 0xAARRGGBB words; the bytes out are R, G, B, A.
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      uint32_t v;
      memcpy(&v, data + size_t(y) * size_t(stride) + size_t(x) * 4, 4);
      uint8_t* o = rgba.data() + (size_t(y) * size_t(size) + size_t(x)) * 4;
      o[0] = uint8_t(v >> 16), o[1] = uint8_t(v >> 8), o[2] = uint8_t(v), o[3] = uint8_t(v >> 24);
    }
  }
  cairo_surface_destroy(surface);
  return true;
}

}  // namespace doredo::svg

