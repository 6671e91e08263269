// Shelf packing of glyph pictures into power-of-two textures.
#include "ui_glyph_layout.h"

#include <algorithm>
#include <cmath>

namespace vask::ui_text {

namespace {

// Anything up to 1 gives 1, and 100 gives 128; the cap at 2^30 keeps the shift from overflowing.
int power_of_two_at_least(int n) {
  int p = 1;
  while (p < n && p < (1 << 30)) p <<= 1;
  return p;
}

}  // namespace

void LayoutRectangle::allocate(uint8_t* buffer, int stride) {
  m_data = buffer + size_t(stride) * size_t(m_position.y) + size_t(m_position.x) * 4;
  m_stride = stride;
}

int LayoutRow::generate(TextureLayout& layout, int max_width, int y) {
  // x starts at 1 for the free pixel on the left, and the strict comparison below keeps one on the
  // right: a width of 64 takes at most 62. `from` never goes back, since x doesn't shrink and what
  // was too wide stays too wide.
  int x = 1, count = 0;
  size_t from = 0;
  while (x < max_width) {
    LayoutRectangle* found = nullptr;
    for (; from < layout.rectangle_count() && found == nullptr; ++from) {
      LayoutRectangle& r = layout.rectangle(from);
      if (!r.placed() && x + r.dimensions().x < max_width) found = &r;
    }
    if (found == nullptr) break;
    m_height = std::max(m_height, found->dimensions().y);
    // These point into the layout's rectangle list, so that list must not grow or be sorted once
    // packing has begun.
    m_rectangles.push_back(found);
    // The texture being filled joins the layout only when it is done, so the count is its index.
    found->place(int(layout.texture_count()), {x, y});
    if (found->dimensions().x > 0) x += found->dimensions().x + 1;
    ++count;
  }
  return count;
}

void LayoutRow::allocate(uint8_t* buffer, int stride) {
  for (LayoutRectangle* r : m_rectangles) r->allocate(buffer, stride);
}

void LayoutRow::unplace() {
  for (LayoutRectangle* r : m_rectangles) r->unplace();
}

int LayoutTexture::generate(TextureLayout& layout, int max) {
  if (max < 1) return 0;
  int64_t area = 0;
  int n = 0;
  for (size_t i = 0; i < layout.rectangle_count(); ++i) {
    const LayoutRectangle& r = layout.rectangle(i);
    if (r.placed()) continue;
    area += int64_t(r.dimensions().x + 1) * int64_t(r.dimensions().y + 1);
    ++n;
  }
  // The first try is half as wide as high: an area of 3000 has a root of 54, so 32 by 64 is tried,
  // then 64 by 64, then 64 by 128.
  const int side = power_of_two_at_least(int(std::sqrt(double(area))));
  m_dimensions = {std::min(side / 2, max), std::min(side, max)};
  while (true) {
    int y = 1, placed = 0;
    while (true) {
      LayoutRow row;
      const int count = row.generate(layout, m_dimensions.x, y);
      if (count == 0) break;
      y += row.height() + 1;
      if (y > m_dimensions.y) {
        row.unplace();
        break;
      }
      m_rows.push_back(std::move(row));
      placed += count;
      if (placed == n) return n;
    }
    if (m_dimensions.x < m_dimensions.y) {
      m_dimensions.x = m_dimensions.y;
    } else if (int64_t(m_dimensions.y) * 2 > max) {
      return placed;
    } else {
      m_dimensions.y *= 2;
    }
    // Rectangles still marked as placed would be passed over at the new size.
    for (LayoutRow& row : m_rows) row.unplace();
    m_rows.clear();
  }
}

std::vector<uint8_t> LayoutTexture::allocate() {
  std::vector<uint8_t> buffer;
  if (m_dimensions.x <= 0 || m_dimensions.y <= 0) return buffer;
  buffer.assign(size_t(m_dimensions.x) * size_t(m_dimensions.y) * 4, 0);
  for (LayoutRow& row : m_rows) row.allocate(buffer.data(), m_dimensions.x * 4);
  return buffer;
}

bool TextureLayout::generate(int max_texture_side) {
  if (m_rectangles.empty()) return true;
  std::stable_sort(m_rectangles.begin(), m_rectangles.end(), [](const LayoutRectangle& a, const LayoutRectangle& b) {
    return a.dimensions().y > b.dimensions().y;
  });
  size_t placed = 0;
  while (placed < m_rectangles.size()) {
    LayoutTexture texture;
    const int count = texture.generate(*this, max_texture_side);
    // Nothing fitted an empty texture of the largest size: with a side of 1024 a picture may be at
    // most 1022 each way.
    if (count == 0) return false;
    m_textures.push_back(std::move(texture));
    placed += size_t(count);
  }
  return true;
}

}  // namespace vask::ui_text
