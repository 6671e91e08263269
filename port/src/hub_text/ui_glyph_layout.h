// Where each glyph picture of a UI face handle goes in its textures: the glyph layers draw
// every glyph of a handle from as few, as small textures as fit them, so the pictures are
// packed on shelves (tallest first, rows left to right, rows top to bottom, a free pixel
// around each), the texture grows in powers of two up to a largest side, and what doesn't
// fit starts another texture. Knows nothing of fonts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vask::ui_text {

struct Vec2i {
  int x = 0;
  int y = 0;
};

class TextureLayout;

// One picture to place, under the caller's id.
class LayoutRectangle {
 public:
  LayoutRectangle(uint64_t id, Vec2i dimensions) : m_id(id), m_dimensions(dimensions) {}
  uint64_t id() const { return m_id; }
  Vec2i dimensions() const { return m_dimensions; }
  Vec2i position() const { return m_position; }
  int texture_index() const { return m_texture; }
  bool placed() const { return m_texture >= 0; }
  void place(int texture, Vec2i position) { m_texture = texture, m_position = position; }
  void unplace() { m_texture = -1; }
  // Its first pixel inside its texture's buffer, and the buffer's bytes per row.
  void allocate(uint8_t* buffer, int stride);
  uint8_t* data() const { return m_data; }
  int stride() const { return m_stride; }

 private:
  uint64_t m_id;
  Vec2i m_dimensions;
  int m_texture = -1;
  Vec2i m_position;
  uint8_t* m_data = nullptr;
  int m_stride = 0;
};

// One shelf: the rectangles it holds, as tall as the tallest.
class LayoutRow {
 public:
  // Fills the row at height y with unplaced rectangles that fit max_width; how many.
  int generate(TextureLayout& layout, int max_width, int y);
  void allocate(uint8_t* buffer, int stride);
  void unplace();
  int height() const { return m_height; }

 private:
  int m_height = 0;
  std::vector<LayoutRectangle*> m_rectangles;
};

// One texture: its size and shelves.
class LayoutTexture {
 public:
  // Places as many of the unplaced rectangles as fit a texture of at most `max` a side;
  // how many.
  int generate(TextureLayout& layout, int max);
  Vec2i dimensions() const { return m_dimensions; }
  // The texture's zeroed RGBA pixels (4 bytes a pixel, rows without gaps); each of its
  // rectangles then points into them (moving the buffer keeps that true).
  std::vector<uint8_t> allocate();

 private:
  Vec2i m_dimensions;
  std::vector<LayoutRow> m_rows;
};

class TextureLayout {
 public:
  void add_rectangle(uint64_t id, Vec2i dimensions) { m_rectangles.emplace_back(id, dimensions); }
  // Places every rectangle (false when one can't be placed at all); call once, after
  // every rectangle was added.
  bool generate(int max_texture_side);
  LayoutRectangle& rectangle(size_t i) { return m_rectangles[i]; }
  size_t rectangle_count() const { return m_rectangles.size(); }
  LayoutTexture& texture(size_t i) { return m_textures[i]; }
  size_t texture_count() const { return m_textures.size(); }

 private:
  std::vector<LayoutTexture> m_textures;
  std::vector<LayoutRectangle> m_rectangles;
};

}  // namespace vask::ui_text
