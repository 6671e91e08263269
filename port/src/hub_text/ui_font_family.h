// The UI font engine's faces and families: a family holds the faces loaded under its name,
// each with its style and weight, and picks for a request the face of the same style whose
// weight is nearest (the first on ties; no other style stands in). A face owns its FreeType
// face and makes one handle per pixel size when first asked; a size that failed stays
// failed until the face's resources are released.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui_face_handle.h"

namespace vask::ui_text {

enum class FontStyle : uint8_t { Normal = 0, Italic = 1 };

class FontFace {
 public:
  FontFace(FallbackSource* provider, FT_Face face, FontStyle style, uint16_t weight)
      : m_provider(provider), m_style(style), m_weight(weight), m_face(face) {}
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;
  FontStyle style() const { return m_style; }
  uint16_t weight() const { return m_weight; }
  FT_Face face() const { return m_face; }
  // Null when the face is gone or the size can't be set up.
  FaceHandle* handle(int size, bool load_default_glyphs);
  void release_font_resources();

 private:
  FallbackSource* m_provider;
  FontStyle m_style;
  uint16_t m_weight;
  std::unordered_map<int, std::unique_ptr<FaceHandle>> m_handles;
  FT_Face m_face;
};

class FontFamily {
 public:
  explicit FontFamily(std::string name) : m_name(std::move(name)) {}
  ~FontFamily();
  FontFamily(const FontFamily&) = delete;
  FontFamily& operator=(const FontFamily&) = delete;
  const std::string& name() const { return m_name; }
  // Takes the face and the bytes it reads from (empty when another face owns them).
  FontFace* add_face(FallbackSource* provider, FT_Face face, FontStyle style, uint16_t weight,
                     std::unique_ptr<std::vector<uint8_t>> memory);
  FaceHandle* face_handle(FontStyle style, uint16_t weight, int size);
  void release_font_resources();

 private:
  struct Entry {
    std::unique_ptr<FontFace> face;
    std::unique_ptr<std::vector<uint8_t>> memory;
  };
  std::string m_name;
  std::vector<Entry> m_faces;
};

}  // namespace vask::ui_text
