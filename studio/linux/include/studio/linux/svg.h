// The studio's one SVG drawing, over librsvg into cairo: parsed documents that the page
// canvas draws at any place and size, and square pictures for the window icons. A text
// that librsvg refuses gives an empty document, which draws nothing.
#pragma once

#include <stdint.h>

#include <memory>
#include <string_view>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _RsvgHandle RsvgHandle;

namespace studio::svg {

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

}  // namespace studio::svg
