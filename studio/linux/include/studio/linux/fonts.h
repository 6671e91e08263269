// The studio's text over pango: a private fontconfig set made of the shipped Fonts folder
// only (never the machine's fonts), the family list in the order of preference that pango
// falls back along, and the shaping context every cairo canvas lays out text with.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoContext PangoContext;

namespace studio {

class Fonts {
 public:
  // The shipped fonts of `fonts_dir` (its .ttf and .otf files, no subfolders; files
  // fontconfig cannot read are skipped), with fontconfig's cache in `cache_dir`. Logs the
  // count and families, or a warning and the machine's sans-serif when none is usable.
  static Fonts& load(const std::filesystem::path& fonts_dir, const std::filesystem::path& cache_dir);
  // The fonts loaded last (the machine's sans-serif before any load).
  static Fonts& current();

  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  int files() const { return files_; }
  // In order of preference: "Inter", "Noto Sans", then the others.
  const std::vector<std::string>& families() const { return families_; }
  // The family list a font description names (comma-joined).
  const std::string& family_list() const { return family_list_; }
  PangoContext* context() const { return context_; }

 private:
  Fonts() = default;
  PangoFontMap* map_ = nullptr;
  PangoContext* context_ = nullptr;
  int files_ = 0;
  std::vector<std::string> families_;
  std::string family_list_ = "sans-serif";
};

}  // namespace studio
