// SVG documents through librsvg, drawn with cairo, for the pictures the port's own rasteriser
// does not read: the studio's stroked symbols and the window icons picked by element id.
#include "doredo/svg.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace doredo::svg {

// Null for empty text and for text librsvg refuses; the error is freed unread, so the caller
// learns only that it failed. The Document takes over the one reference a new handle comes with,
// and its destructor gives that back.
std::shared_ptr<Document> Document::parse(std::string_view text) {
  if (text.empty()) return nullptr;
  GError* error = nullptr;
  RsvgHandle* h = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
  if (error) g_error_free(error);
  if (!h) return nullptr;
  return std::shared_ptr<Document>(new Document(h));
}

Document::~Document() { g_object_unref(handle_); }

void Document::draw(cairo_t* cr, double x, double y, double size) const { draw_box(cr, x, y, size, size); }

void Document::draw_box(cairo_t* cr, double x, double y, double width, double height) const {
  // librsvg fits the whole picture into this rectangle itself, so no scaling is set on the context
  // here.
  const RsvgRectangle viewport{x, y, width, height};
  GError* error = nullptr;
  // Saved and restored around the call so that the caller's transform, clip and source are as they
  // were for the next drawing. A failed rendering is not reported.
  cairo_save(cr);
  rsvg_handle_render_document(handle_, cr, &viewport, &error);
  cairo_restore(cr);
  if (error) g_error_free(error);
}

bool Document::has(std::string_view id) const {
  // Copied because a string_view need not end in a NUL, which the C call relies on. librsvg looks
  // elements up with a leading '#', and none is added here, so the id must come with it.
  const std::string name(id);
  return !name.empty() && rsvg_handle_has_sub(handle_, name.c_str());
}

bool Document::draw_element(cairo_t* cr, std::string_view id, double x, double y, double size) const {
  if (!has(id)) return false;
  const std::string name(id);
  const RsvgRectangle viewport{x, y, size, size};
  GError* error = nullptr;
  cairo_save(cr);
  // A layer is drawn where it stands within the whole picture, not enlarged to fill the square;
  // several elements drawn with the same x, y and size therefore line up.
  const bool ok = rsvg_handle_render_layer(handle_, cr, name.c_str(), &viewport, &error);
  cairo_restore(cr);
  if (error) g_error_free(error);
  return ok;
}

bool Document::element_box(std::string_view id, double size, double box[4]) const {
  if (!has(id)) return false;
  const std::string name(id);
  // The geometry comes in the document's user units; the square shows the view box (else
  // the intrinsic size) scaled to fit and centred, as draw() places it.
  gboolean has_w = false, has_h = false, has_vb = false;
  RsvgLength w{}, h{};
  RsvgRectangle vb{};
  rsvg_handle_get_intrinsic_dimensions(handle_, &has_w, &w, &has_h, &h, &has_vb, &vb);
  // Without a view box the size in pixels stands in for it, from origin 0, 0; a document that has
  // no such size either gives no box.
  if (!has_vb) {
    double pw = 0, ph = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle_, &pw, &ph) || !(pw > 0) || !(ph > 0)) return false;
    vb = RsvgRectangle{0, 0, pw, ph};
  }
  if (!(vb.width > 0) || !(vb.height > 0)) return false;
  // A viewport as large as the view box keeps the scale at 1, so the only scaling is the k below.
  const RsvgRectangle viewport{0, 0, vb.width, vb.height};
  RsvgRectangle ink{}, logical{};
  GError* error = nullptr;
  const bool ok = rsvg_handle_get_geometry_for_layer(handle_, name.c_str(), &viewport, &ink, &logical, &error);
  if (error) g_error_free(error);
  // The logical rectangle leaves stroke widths out, unlike the ink one.
  if (!ok || !(logical.width > 0) || !(logical.height > 0)) return false;
  // For a view box 0 0 200 100 and size 50, k is min(0.25, 0.5) = 0.25, ox is 0 and oy is (50 -
  // 25) / 2 = 12.5; an element at 40, 20 measuring 80 x 40 gets the box 10, 17.5, 20, 10.
  const double k = std::min(size / vb.width, size / vb.height);
  const double ox = (size - vb.width * k) / 2 - vb.x * k, oy = (size - vb.height * k) / 2 - vb.y * k;
  box[0] = ox + logical.x * k, box[1] = oy + logical.y * k, box[2] = logical.width * k, box[3] = logical.height * k;
  // One infinite or NaN term makes the sum non-finite, so a single test covers all four. The box
  // has been written by then, even when the answer is false.
  return std::isfinite(box[0] + box[1] + box[2] + box[3]);
}

namespace {

// Asked before anything is allocated or rgba is touched, so a refused size leaves the caller's
// bytes alone.
bool side_ok(double side) { return side >= 1 && side <= kMaxSide; }

// A width x height ARGB32 surface with its context; null parts when cairo cannot make it.
struct Canvas {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  int width, height;
  Canvas(int w, int h) : width(w), height(h) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // cairo hands back an error surface rather than null, so the destructor can destroy it either
    // way; a null cr is what tells the callers of the failure.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return;
    cr = cairo_create(surface);
  }
  ~Canvas() {
    if (cr) cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  // A copy would destroy the same surface and context a second time.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // The drawn pixels as bytes R, G, B, A, rows top to bottom; cairo keeps native-endian
  // 0xAARRGGBB words of premultiplied colour, which `straight` divides back by their alpha.
  std::vector<uint8_t> bytes(bool straight) {
    // Drawing still pending must reach the memory before it is read directly.
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const size_t stride = size_t(cairo_image_surface_get_stride(surface));
    std::vector<uint8_t> out(size_t(width) * size_t(height) * 4, 0);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        uint32_t v;
        // Rows are stepped by the stride, which may be wider than the pixels. Taking the word as a
        // value lets the shifts below pick the channels whatever the machine's byte order.
        memcpy(&v, data + size_t(y) * stride + size_t(x) * 4, 4);
        const uint32_t a = v >> 24;
        // The output starts as zeros, so a transparent pixel stays 0, 0, 0, 0 and the division by
        // a never meets zero.
        if (a == 0) continue;
        uint8_t* o = out.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
        const auto channel = [a, straight](uint32_t c) {
          // Rounded to nearest: c = 64 with a = 128 gives (16320 + 64) / 128 = 128. The minimum
          // keeps a channel above its alpha from wrapping in the byte.
          return straight ? uint8_t(std::min<uint32_t>(255, (c * 255 + a / 2) / a)) : uint8_t(c);
        };
        o[0] = channel((v >> 16) & 255), o[1] = channel((v >> 8) & 255), o[2] = channel(v & 255), o[3] = uint8_t(a);
      }
    }
    return out;
  }
};

}  // namespace

// Layers are painted in order, later ones over earlier ones. One whose text does not parse is
// passed over, so true says that a picture was made, not that every layer is in it.
bool render_layers(const std::vector<Layer>& layers, int size, std::vector<uint8_t>& rgba) {
  if (!side_ok(size)) return false;
  Canvas canvas(size, size);
  if (!canvas.cr) return false;
  cairo_t* cr = canvas.cr;
  for (const Layer& layer : layers) {
    const std::shared_ptr<Document> doc = Document::parse(layer.text);
    if (!doc) continue;
    const bool one = doc->has(layer.id);
    if (layer.fill < 0) {
      // The whole document is drawn when the id is empty or absent, or when drawing the element
      // fails.
      if (!one || !doc->draw_element(cr, layer.id, 0, 0, size)) doc->draw(cr, 0, 0, size);
      continue;
    }
    // The group gathers the layer on a transparent surface of its own; only its alpha is used
    // afterwards, as the mask for one flat colour. A fill of 0xFF8000 paints red 1.0, green 128 /
    // 255 and blue 0 wherever the layer has coverage, and the layer's own colours are dropped.
    cairo_push_group(cr);
    if (!one || !doc->draw_element(cr, layer.id, 0, 0, size)) doc->draw(cr, 0, 0, size);
    cairo_pattern_t* coverage = cairo_pop_group(cr);
    cairo_set_source_rgb(cr, double((layer.fill >> 16) & 255) / 255.0, double((layer.fill >> 8) & 255) / 255.0,
                         double(layer.fill & 255) / 255.0);
    cairo_mask(cr, coverage);
    cairo_pattern_destroy(coverage);
  }
  rgba = canvas.bytes(true);
  return true;
}

bool render_premultiplied(std::string_view text, int size, std::vector<uint8_t>& rgba) {
  if (!side_ok(size)) return false;
  Canvas canvas(size, size);
  if (!canvas.cr) return false;
  // Text that does not parse leaves the canvas transparent, and the result is still true.
  if (std::shared_ptr<Document> doc = Document::parse(text)) doc->draw(canvas.cr, 0, 0, size);
  rgba = canvas.bytes(false);
  return true;
}

}  // namespace doredo::svg
