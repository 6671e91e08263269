// The product's one SVG drawing, over librsvg into cairo: parsed documents that a canvas
// draws at any place and size, and square pictures (the window icons of the studio and the
// game, which are made of whole documents and of elements picked by id). A text that
// librsvg refuses gives no document, which draws nothing. Pure functions of their inputs;
// a document is used by one thread at a time, and the free functions parse their own.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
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

// The longest side of any picture drawn here, asked for or following a view box: twice
// the largest the programs draw (the hub's disc at 2048), and a picture of at most 64 MiB.
// A side above it is refused rather than given gigabytes.
inline constexpr int kMaxSide = 4096;

// The most bytes of SVG text a program reads for one picture: its own pictures are a few
// kilobytes each, so a file far larger is no picture of theirs.
inline constexpr uint64_t kMaxTextBytes = uint64_t(4) << 20;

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

// The document drawn `width` pixels across into straight-alpha bytes R, G, B, A, rows top
// to bottom; its height follows the root's view box (round(width x h / w), at least 1). A
// <path> whose "fill" is one of `skip_fills` (exact text, "#FFCB05") is left out, the way a
// disc is drawn without its printed label. False, with height and pixels untouched, for a
// text without "<svg", a width below 1, a view box that is missing, not finite or not above
// 0, a side above kMaxSide, a text librsvg refuses, or when no path with a "#RRGGBB" fill
// is left to draw.
bool render_width(std::string_view text, int width, int& height, std::vector<uint8_t>& rgba,
                  const std::vector<std::string>& skip_fills);

}  // namespace doredo::svg
