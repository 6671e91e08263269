// UI font faces, their handles per size, and the weight choice of families.
#include "ui_font_family.h"

#include <cstdio>
#include <cstdlib>

namespace vask::ui_text {

// Keeps FreeType faces with their handles per size, and answers a family's requests by style and
// weight. FontFamily::face_handle picks a face, and FontFace::handle returns that face's stored
// handle or builds and stores it. Callers get plain pointers, which die when the resources are
// released or the face goes.
FontFace::~FontFace() {
  if (m_face != nullptr) FT_Done_Face(m_face);
  m_face = nullptr;
  m_handles.clear();
}

FaceHandle* FontFace::handle(int size, bool load_default_glyphs) {
  auto it = m_handles.find(size);
  if (it != m_handles.end()) return it->second.get();
  if (m_face == nullptr) {
    printf("Font face has been released, unable to generate new handle.\n");
    return nullptr;
  }
  auto h = std::make_unique<FaceHandle>(m_provider);
  if (!h->initialize(m_face, size, load_default_glyphs)) {
    // The null entry is found by the next request for this size, which then returns null without
    // trying the setup again.
    m_handles.emplace(size, nullptr);
    return nullptr;
  }
  return m_handles.emplace(size, std::move(h)).first->second.get();
}

void FontFace::release_font_resources() {
  std::unordered_map<int, std::unique_ptr<FaceHandle>> old;
  // The map is already empty while the old handles are destroyed at the end of the scope. Sizes
  // marked as failed are forgotten too, so they get another try.
  old.swap(m_handles);
}

FontFamily::~FontFamily() {
  // Every face is done before any bytes go: one entry's bytes may feed another's face.
  for (Entry& e : m_faces) e.face.reset();
  m_faces.clear();
}

FontFace* FontFamily::add_face(FallbackSource* provider, FT_Face face, FontStyle style, uint16_t weight,
                               std::unique_ptr<std::vector<uint8_t>> memory) {
  m_faces.push_back(Entry{std::make_unique<FontFace>(provider, face, style, weight), std::move(memory)});
  return m_faces.back().face.get();
}

FaceHandle* FontFamily::face_handle(FontStyle style, uint16_t weight, int size) {
  FontFace* best = nullptr;
  int best_distance = 0;
  for (Entry& e : m_faces) {
    if (e.face->style() != style) continue;
    int d = std::abs(int(e.face->weight()) - int(weight));
    if (d == 0) return e.face->handle(size, true);
    // The strict comparison keeps the earlier face on a tie: with faces of 400 and 700, a request
    // for 550 is 150 from both and gets the one added first.
    if (best == nullptr || d < best_distance) best = e.face.get(), best_distance = d;
  }
  return best == nullptr ? nullptr : best->handle(size, true);
}

void FontFamily::release_font_resources() {
  for (Entry& e : m_faces) e.face->release_font_resources();
}

}  // namespace vask::ui_text
