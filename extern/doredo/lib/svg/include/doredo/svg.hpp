// SVG over librsvg into cairo, for what the port's own rasteriser (svg_raster.hpp) does not
// read: parsed documents that the studio's canvas draws at any place and size (its stroked
// symbols among them), and square pictures (the window icons of the studio and the game,
// which are made of whole documents and of elements picked by id). A text that
// librsvg refuses gives no document, which draws nothing. Pure functions of their inputs;
// a document is used by one thread at a time, and the free functions parse their own.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "doredo/svg_raster.hpp"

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
  // The same into a width x height box.
  void draw_box(cairo_t* cr, double x, double y, double width, double height) const;
  // Whether the document has an element of that id ("#mark").
  bool has(std::string_view id) const;
  // Draws only the element of that id (with its ancestors' transforms) as draw() places
  // the whole; false, drawing nothing, when there is no such element.
  bool draw_element(cairo_t* cr, std::string_view id, double x, double y, double size) const;
  // The element's box in a size x size square: x, y, width, height of its geometry without
  // strokes; false when there is no such element or it has no extent.
  bool element_box(std::string_view id, double size, double box[4]) const;

 private:
  explicit Document(RsvgHandle* handle) : handle_(handle) {}
  RsvgHandle* handle_;
};

// The document drawn into a size x size square of premultiplied RGBA bytes; false when the
// picture cannot be made (size outside 1..kMaxSide). A text that is not SVG gives a
// transparent square.
bool render_premultiplied(std::string_view text, int size, std::vector<uint8_t>& rgba);

// One layer of a composed picture: a document's text, whole or only its element `id`
// (a document without that element gives its whole), in its own colours or, with `fill`
// (0xRRGGBB) set, as one colour through its coverage.
struct Layer {
  std::string_view text;
  std::string_view id;
  int32_t fill = -1;
};

// The layers painted in order into a size x size square of straight-alpha bytes R, G, B,
// A; false when the picture cannot be made (size outside 1..kMaxSide). Texts that are not SVG
// add nothing.
bool render_layers(const std::vector<Layer>& layers, int size, std::vector<uint8_t>& rgba);

}  // namespace doredo::svg
