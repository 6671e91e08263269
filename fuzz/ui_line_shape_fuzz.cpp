// Fuzz target: a line of UI text through the line shaping as the screens' texts reach it
// (translations, names, file names): its bytes as UTF-8 over a chain of the installed Noto
// faces (Latin, Arabic, Hebrew, CJK, emoji), at a size, direction and kerning from its first
// byte. Every glyph must name a face of the chain, and the same line must shape the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui_line_shape.h"

namespace {

FT_Library s_lib = nullptr;
std::vector<FT_Face> s_faces;
vask::ui_text::ShapeCaches* s_caches = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (FT_Init_FreeType(&s_lib) != 0) return 0;
  const char* files[] = {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                         "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
                         "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf",
                         "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
                         "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"};
  for (const char* f : files) {
    FT_Face face = nullptr;
    if (FT_New_Face(s_lib, f, 0, &face) != 0) face = nullptr;
    s_faces.push_back(face);  // a missing face is a chain entry that can't be used
  }
  s_caches = new vask::ui_text::ShapeCaches();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 512 || s_caches == nullptr) return 0;
  const uint8_t how = data[0];
  const int px = 8 + (how & 15) * 3;
  vask::ui_text::ShapingContext ctx;
  ctx.text_direction = vask::ui_text::Direction((how >> 4) % 3);
  ctx.font_kerning = vask::ui_text::Kerning((how >> 6) % 3);
  const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);
  for (FT_Face f : s_faces) {
    if (f != nullptr && f->num_fixed_sizes == 0) FT_Set_Pixel_Sizes(f, 0, FT_UInt(px));
  }
  const int chain = int(s_faces.size());
  std::vector<vask::ui_text::LineGlyph> first;
  for (int pass = 0; pass < 2; ++pass) {
    vask::ui_text::Faces faces({s_faces[0]}, chain - 1,
                               [](int i) { return vask::ui_text::FaceRef{s_faces[size_t(i) + 1]}; });
    const auto glyphs = vask::ui_text::shape_line(line, faces, px, ctx, *s_caches);
    for (const auto& g : glyphs)
      if (g.face < 0 || g.face >= chain || s_faces[size_t(g.face)] == nullptr) __builtin_trap();
    if (pass == 0) first = glyphs;
    else if (glyphs.size() != first.size()) __builtin_trap();
  }
  return 0;
}
