// The UI font engine's provider: the families by lower-cased name and the fallback faces
// in the order the UI's font loader added them, which every face handle walks when its own
// face lacks a letter. It loads font files whole (the bytes live as long as the first face
// made from them); a variable font gives one face per weight of its named instances, the
// one whose width is nearest 100. It owns the line shaping caches, cleared whenever a
// fallback face is added and when it goes, so that no dead face's font is met again.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui_font_family.h"

namespace vask::ui_text {

// One named instance of a variable font.
struct FaceVariation {
  int weight = 0;
  int width = 0;
  int named_instance_index = 0;  // 1-based, 0 for the default instance
};

// The named instances of the font in `bytes` at `face_index`, by weight then width;
// empty for a static font. False when the bytes are no font.
bool face_variations(FT_Library lib, const uint8_t* data, size_t size, int face_index, std::vector<FaceVariation>& out);
// The variations a load takes for `weight` (0: every weight), the width nearest 100 each.
std::vector<FaceVariation> choose_variations(const std::vector<FaceVariation>& sorted, int weight);

class FontProvider : public FallbackSource {
 public:
  FontProvider();
  ~FontProvider() override;
  FontProvider(const FontProvider&) = delete;
  FontProvider& operator=(const FontProvider&) = delete;
  bool ok() const { return m_lib != nullptr; }

  // A font file: family and style from the face; `weight` 0 takes every weight.
  bool load_font_face(const std::string& file, int face_index, bool fallback, int weight);
  // Font bytes that stay the caller's and outlive the faces.
  bool load_font_face(const uint8_t* data, size_t size, int face_index, const std::string& family, FontStyle style,
                      int weight, bool fallback);
  FaceHandle* font_face_handle(const std::string& family, FontStyle style, int weight, int size);
  void release_font_resources();
  // The lower-cased family of the last face a load added; empty before any.
  const std::string& last_family() const { return m_last_family; }

  int count_fallback_faces() override { return int(m_fallbacks.size()); }
  FaceHandle* fallback_face(int index, int size) override;
  ShapeCaches& shape_caches() override { return m_caches; }

 private:
  bool load(const uint8_t* data, size_t size, int face_index, bool fallback,
            std::unique_ptr<std::vector<uint8_t>> owned, const std::string& source, std::string family, FontStyle style,
            int weight);
  bool add_face(FT_Face face, const std::string& family, FontStyle style, int weight, bool fallback,
                std::unique_ptr<std::vector<uint8_t>> owned);

  FT_Library m_lib = nullptr;
  ShapeCaches m_caches;
  std::string m_last_family;
  std::map<std::string, std::unique_ptr<FontFamily>> m_families;
  // A face loaded twice as a fallback (same family, style and weight) is walked once.
  struct Fallback {
    std::string family;
    FontFace* face;
  };
  std::vector<Fallback> m_fallbacks;
};

}  // namespace vask::ui_text
