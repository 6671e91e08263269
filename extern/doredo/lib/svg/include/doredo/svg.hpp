// The product's one SVG drawing, over librsvg into cairo: parsed documents that a canvas
// draws at any place and size, and square pictures (the window icons). A text that
// librsvg refuses gives no document, which draws nothing. Pure functions of their inputs.
#pragma once

#include <stdint.h>

#include <memory>
#include <string_view>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _RsvgHandle RsvgHandle;

namespace doredo::svg {

class Document {
 public:
  // Null when the text is not an SVG document librsvg can read.
  static std::shared_ptr<Document> parse(std::string_view text);
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  // Draws the document into the size x size square at (x, y) of the context's space.
  void draw(cairo_t* cr, double x, double y, double size) const;

 private:
  explicit Document(RsvgHandle* handle) : handle_(handle) {}
  RsvgHandle* handle_;
};

// The document drawn into a size x size square of premultiplied RGBA bytes; false when the
// picture cannot be made. A text that is not SVG gives a transparent square.
bool render_premultiplied(std::string_view text, int size, std::vector<uint8_t>& rgba);

}  // namespace doredo::svg
