// The UI font provider: loading faces and variable fonts' instances, families, fallbacks.
#include "ui_font_provider.h"

#include FT_MULTIPLE_MASTERS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "doredo/text.hpp"

namespace vask::ui_text {

namespace {

// A font file is read whole; anything larger is no UI font.
constexpr std::streamoff kMaxFontFile = 256ll << 20;

// Turns font files or the caller's bytes into families of faces and an ordered fallback list. Both
// load_font_face overloads end in load, which lists the named instances with face_variations,
// narrows them with choose_variations, opens one FreeType face per choice and passes it to
// add_face. The fallback list holds plain pointers to faces that the families own, so it must not
// outlive them. Requests for handles then go through the family map or, by position, through the
// fallback list.
int face_weight(FT_Face face) {
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // The OS/2 table's weight class comes first; a face without the table, or with zero there, is
  // judged by its bold flag alone.
  if (os2 != nullptr && os2->usWeightClass != 0) return os2->usWeightClass;
  return (face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ? 700 : 400;
}

// A variable font is one family at every weight, but a file cut down to a default instance
// names its family after that instance ("Saira Thin"), and the documents ask for "Saira":
// such a trailing weight word is dropped.
std::string variable_family(std::string name) {
  static constexpr const char* kWeights[] = {"Hairline",  "Thin",      "ExtraLight", "UltraLight", "Light",
                                             "Regular",   "Medium",    "SemiBold",   "DemiBold",   "Bold",
                                             "ExtraBold", "UltraBold", "Black",      "Heavy"};
  for (const char* w : kWeights) {
    const std::string tail = std::string(" ") + w;
    // The tail includes the space, so "Saira ExtraLight" does not match " Light" and loses the
    // whole word. A name that is nothing but the tail is kept, since the result must not be empty.
    if (name.size() > tail.size() && name.ends_with(tail)) {
      name.resize(name.size() - tail.size());
      break;
    }
  }
  return name;
}

}  // namespace

bool face_variations(FT_Library lib, const uint8_t* data, size_t size, int face_index,
                     std::vector<FaceVariation>& out) {
  out.clear();
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(lib, data, FT_Long(size), face_index, &face) != 0) return false;
  FT_MM_Var* mm = nullptr;
  // A static font skips this block and leaves the list empty, which still counts as success.
  if (FT_HAS_MULTIPLE_MASTERS(face) && FT_Get_MM_Var(face, &mm) == 0) {
    int wght = -1, wdth = -1;
    for (FT_UInt a = 0; a < mm->num_axis; ++a) {
      if (mm->axis[a].tag == FT_MAKE_TAG('w', 'g', 'h', 't')) wght = int(a);
      if (mm->axis[a].tag == FT_MAKE_TAG('w', 'd', 't', 'h')) wdth = int(a);
    }
    for (FT_UInt i = 0; i < mm->num_namedstyles; ++i) {
      FaceVariation v;
      // Axis coordinates are 16.16 fixed point: 45875200 >> 16 is 700. Without a weight axis the
      // weight stays 0, which load reads as "not given by the instance".
      v.weight = wght >= 0 ? int(mm->namedstyle[i].coords[wght] >> 16) : 0;
      v.width = wdth >= 0 ? int(mm->namedstyle[i].coords[wdth] >> 16) : 100;
      v.named_instance_index = int(i) + 1;
      out.push_back(v);
    }
    FT_Done_MM_Var(lib, mm);
  }
  FT_Done_Face(face);
  // choose_variations walks runs of equal weight, so it depends on this order. The stable sort
  // keeps the font's own order among instances equal in both values.
  std::stable_sort(out.begin(), out.end(), [](const FaceVariation& a, const FaceVariation& b) {
    return a.weight != b.weight ? a.weight < b.weight : a.width < b.width;
  });
  return true;
}

std::vector<FaceVariation> choose_variations(const std::vector<FaceVariation>& sorted, int weight) {
  std::vector<FaceVariation> chosen;
  for (size_t i = 0; i < sorted.size();) {
    size_t end = i;
    while (end < sorted.size() && sorted[end].weight == sorted[i].weight) ++end;
    if (weight == 0 || weight == sorted[i].weight) {
      // Of widths 75, 100 and 125 at one weight, 100 is taken. With just 75 and 125 the distances
      // tie, and the strict comparison keeps 75, which the sort put first.
      size_t best = i;
      for (size_t k = i; k < end; ++k)
        if (std::abs(sorted[k].width - 100) < std::abs(sorted[best].width - 100)) best = k;
      chosen.push_back(sorted[best]);
    }
    i = end;
  }
  return chosen;
}

FontProvider::FontProvider() {
  // ok() tests this pointer, so a failed start has to leave it null.
  if (FT_Init_FreeType(&m_lib) != 0) m_lib = nullptr;
}

FontProvider::~FontProvider() {
  // The order matters: the caches and the fallback pointers go while the faces they may refer to
  // still exist, and the faces go before the library they were opened from.
  m_caches.clear();
  m_fallbacks.clear();
  m_families.clear();
  if (m_lib != nullptr) FT_Done_FreeType(m_lib);
}

bool FontProvider::load_font_face(const std::string& file, int face_index, bool fallback, int weight) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  // The stream was opened at its end, so the position is the file's size.
  std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
  // A fallback face for a script this machine has no font package for is simply not
  // there: the caller says which one, and its letters come from the other faces.
  if (!in && fallback) {
    // A missing fallback file returns without a message; one that exists but can't be opened goes
    // on to the message below.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return false;
  }
  if (!in || size <= 0 || size > kMaxFontFile) {
    printf("Failed to load font face from %s, could not open file.\n", file.c_str());
    return false;
  }
  auto bytes = std::make_unique<std::vector<uint8_t>>(size_t(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes->data()), size)) {
    printf("Failed to load font face from %s, could not open file.\n", file.c_str());
    return false;
  }
  // Both are read before the call because its argument list moves `bytes` away, and the order in
  // which arguments are evaluated is not fixed. The buffer itself stays where it is; just its
  // owner changes.
  const uint8_t* data = bytes->data();
  size_t n = bytes->size();
  return load(data, n, face_index, fallback, std::move(bytes), file, "", FontStyle::Normal, weight);
}

bool FontProvider::load_font_face(const uint8_t* data, size_t size, int face_index, const std::string& family,
                                  FontStyle style, int weight, bool fallback) {
  return load(data, size, face_index, fallback, nullptr, "memory", family, style, weight);
}

bool FontProvider::load(const uint8_t* data, size_t size, int face_index, bool fallback,
                        std::unique_ptr<std::vector<uint8_t>> owned, const std::string& source, std::string family,
                        FontStyle style, int weight) {
  if (m_lib == nullptr) return false;
  std::vector<FaceVariation> all;
  if (!face_variations(m_lib, data, size, face_index, all)) {
    printf("Failed to load font face from '%s': Invalid or unsupported font face file format.\n", source.c_str());
    return false;
  }
  std::vector<FaceVariation> chosen;
  if (all.empty()) {
    // A static font gets one default variation, with instance index 0 and weight 0, so the loop
    // below runs once on the plain face.
    chosen.push_back(FaceVariation{});
  } else {
    // A weight other than 0 must match an instance exactly: asking for 450 from a font with 400
    // and 500 fails instead of taking a neighbour.
    chosen = choose_variations(all, weight);
    if (chosen.empty()) {
      printf("Failed to load font face from '%s': Could not locate face with weight %d.\n", source.c_str(), weight);
      return false;
    }
  }
  for (const FaceVariation& v : chosen) {
    FT_Face face = nullptr;
    // FreeType reads the named instance from the bits above the low 16: face 0 with the third
    // instance is 3 << 16, or 196608.
    FT_Long index = FT_Long(face_index) | (FT_Long(v.named_instance_index) << 16);
    if (FT_New_Memory_Face(m_lib, data, FT_Long(size), index, &face) != 0) {
      printf("Failed to load font face from '%s': Invalid or unsupported font face file format.\n", source.c_str());
      return false;
    }
    std::string fam = family;
    FontStyle st = style;
    if (fam.empty()) {
      fam = face->family_name != nullptr ? face->family_name : "";
      if (!all.empty()) fam = variable_family(fam);
      st = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0 ? FontStyle::Italic : FontStyle::Normal;
    }
    // The instance's own weight wins, then the weight asked for, and last what the face says about
    // itself.
    int w = weight == 0 ? face_weight(face) : weight;
    if (v.weight != 0) w = v.weight;
    std::string description = fam + " " + (face->style_name != nullptr ? face->style_name : "");
    // The first face added takes the bytes. Later passes move a pointer that is already null, and
    // their faces read the same buffer.
    if (!add_face(face, fam, st, w, fallback, std::move(owned))) {
      FT_Done_Face(face);
      printf("Failed to load font face %s from '%s'.\n", description.c_str(), source.c_str());
      return false;
    }
    m_last_family = doredo::text::lower(fam);
    printf("Loaded font face %s from '%s'.\n", description.c_str(), source.c_str());
  }
  return true;
}

bool FontProvider::add_face(FT_Face face, const std::string& family, FontStyle style, int weight, bool fallback,
                            std::unique_ptr<std::vector<uint8_t>> owned) {
  // FontFace stores the weight in 16 bits, so a larger value would wrap; a family needs a name to
  // be filed under.
  if (family.empty() || weight <= 0 || weight > 0xFFFF) return false;
  std::unique_ptr<FontFamily>& fam = m_families[doredo::text::lower(family)];
  if (!fam) fam = std::make_unique<FontFamily>(family);
  FontFace* added = fam->add_face(this, face, style, uint16_t(weight), std::move(owned));
  if (added != nullptr && fallback) {
    std::string key = doredo::text::lower(family);
    // A repeated fallback still joins its family as another face; just the fallback list is not
    // lengthened, so existing positions keep their meaning.
    bool known = std::any_of(m_fallbacks.begin(), m_fallbacks.end(), [&](const Fallback& f) {
      return f.family == key && f.face->style() == style && f.face->weight() == added->weight();
    });
    if (!known) {
      m_fallbacks.push_back(Fallback{key, added});
      m_caches.clear();
    }
  }
  return added != nullptr;
}

FaceHandle* FontProvider::font_face_handle(const std::string& family, FontStyle style, int weight, int size) {
  // The name is compared as given while the keys are lower-cased, so a name with capitals finds
  // nothing.
  auto it = m_families.find(family);
  if (it == m_families.end()) return nullptr;
  return it->second->face_handle(style, uint16_t(std::clamp(weight, 0, 0xFFFF)), size);
}

FaceHandle* FontProvider::fallback_face(int index, int size) {
  if (index < 0 || index >= int(m_fallbacks.size())) return nullptr;
  // Fallback handles are made without the default glyphs. The flag matters just for the first
  // request of a size, as later ones get the stored handle whatever they pass.
  return m_fallbacks[size_t(index)].face->handle(size, false);
}

void FontProvider::release_font_resources() {
  // The faces stay, so the pointers in the fallback list remain valid.
  for (auto& [name, family] : m_families) family->release_font_resources();
}

}  // namespace vask::ui_text
