// The shipped fonts through a private fontconfig set and pango.
#include "studio/linux/fonts.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <system_error>

#include "studio/lang.h"
#include "studio/log.h"
#include "studio/text_util.h"

namespace studio {
namespace {

// Holds the one Fonts object of the process and builds what it contains. load() registers font
// files in a fontconfig set of their own, lists their families and makes the Pango map and context
// that shape all text. current() hands the object out, creating one on the system's fonts if
// nothing has been loaded. Since load() destroys the object it replaces, a reference taken earlier
// must not be used afterwards, so load before making anything that keeps one.
std::unique_ptr<Fonts>& slot() {
  static std::unique_ptr<Fonts> fonts;
  return fonts;
}

// Works one character at a time on the original text, so the ampersands it inserts are not escaped
// again.
std::string xml_escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

// ext must be lower case and include the dot; the file's own extension may be in any case, so
// A.TTF matches ".ttf".
bool has_extension(const std::filesystem::path& p, const char* ext) {
  return doredo::text::lower(p.extension().string()) == ext;
}

// A shaping context with the drawing's settings: no hinting and no rounding of glyph
// positions, so that widths are the same at every scale and not whole pixels.
PangoContext* make_context(PangoFontMap* map) {
  // The caller owns the context returned.
  PangoContext* context = pango_font_map_create_context(map);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context, options);
  // Pango keeps its own copy of the options, so these can go at once.
  cairo_font_options_destroy(options);
  pango_cairo_context_set_resolution(context, 96);
  pango_context_set_round_glyph_positions(context, FALSE);
  return context;
}

// The families of the private set in the order their files were added.
std::vector<std::string> families_of(FcConfig* config) {
  std::vector<std::string> out;
  FcFontSet* set = FcConfigGetFonts(config, FcSetApplication);
  for (int i = 0; set && i < set->nfont; ++i) {
    FcChar8* name = nullptr;
    FcChar8* lang = nullptr;
    FcChar8* chosen = nullptr;
    // A font may carry its family name in several languages. The English one is taken if present,
    // otherwise the first. The strings belong to the pattern, hence the copy into family below.
    for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &name) == FcResultMatch; ++k) {
      if (!chosen) chosen = name;
      if (FcPatternGetString(set->fonts[i], FC_FAMILYLANG, k, &lang) == FcResultMatch &&
          FcStrCmpIgnoreCase(lang, reinterpret_cast<const FcChar8*>("en")) == 0) {
        chosen = name;
        break;
      }
    }
    if (!chosen) continue;
    const std::string family(reinterpret_cast<const char*>(chosen));
    // Regular and bold files of one family report the same name; only the first sighting is kept,
    // which preserves the order.
    if (std::find(out.begin(), out.end(), family) == out.end()) out.push_back(family);
  }
  return out;
}

}  // namespace

Fonts::~Fonts() {
  if (context_) g_object_unref(context_);
  if (map_) g_object_unref(map_);
}

Fonts& Fonts::current() {
  std::unique_ptr<Fonts>& f = slot();
  if (!f) {
    f.reset(new Fonts);
    f->map_ = pango_cairo_font_map_new();
    f->context_ = make_context(f->map_);
  }
  return *f;
}

// An empty cache_dir skips the cache setup, and an empty or unreadable fonts_dir leads to the
// system's fonts, so a usable object is returned either way. The new object is complete before it
// replaces the one in slot().
Fonts& Fonts::load(const std::filesystem::path& fonts_dir, const std::filesystem::path& cache_dir) {
  const auto start = std::chrono::steady_clock::now();
  std::unique_ptr<Fonts> f(new Fonts);
  // A newly created configuration has no system fonts in it, so only the files added below can be
  // chosen from it.
  FcConfig* config = FcConfigCreate();
  std::error_code ec;
  if (!cache_dir.empty()) {
    // A failure here is not fatal: ec is not examined, and the directory iterator below sets it
    // anew.
    std::filesystem::create_directories(cache_dir, ec);
    const std::string xml =
        "<?xml version=\"1.0\"?><fontconfig><cachedir>" + xml_escaped(cache_dir.string()) + "</cachedir></fontconfig>";
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()), FcFalse);
  }
  if (!fonts_dir.empty()) {
    // All .ttf files are added before the .otf files, each group sorted by path, so the order of
    // families does not depend on how the directory lists them: b.ttf comes before a.otf.
    for (const char* ext : {".ttf", ".otf"}) {
      std::vector<std::filesystem::path> files;
      std::filesystem::directory_iterator it(fonts_dir, ec), end;
      // The shipped folder holds about a hundred files; the bound keeps a crowded one cheap.
      for (size_t n = 0; !ec && it != end && n < 10000; it.increment(ec), ++n)
        if (it->is_regular_file(ec) && has_extension(it->path(), ext)) files.push_back(it->path());
      std::sort(files.begin(), files.end());
      for (const std::filesystem::path& p : files)
        if (FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(p.c_str()))) ++f->files_;
    }
  }
  // Only files that fontconfig accepted are counted, so a folder full of unreadable fonts also
  // takes the fallback.
  if (f->files_ > 0) {
    std::vector<std::u16string> wide;
    for (const std::string& name : families_of(config)) wide.push_back(widen(name));
    order_families(wide);
    // Builds a comma-separated list in the order set by order_families(), the form a Pango font
    // description takes, with earlier names preferred. Without shipped files the list keeps its
    // initial value.
    f->family_list_.clear();
    for (const std::u16string& name : wide) {
      f->families_.push_back(narrow(name));
      if (!f->family_list_.empty()) f->family_list_ += ',';
      f->family_list_ += f->families_.back();
    }
    // The FreeType kind is asked for by name because only a map based on fontconfig can be given a
    // configuration; the cast on the next line relies on it.
    f->map_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(f->map_), config);
  } else {
    f->map_ = pango_cairo_font_map_new();
  }
  // The font map holds its own reference to the configuration, so this gives up only the local
  // one. In the fallback branch it frees the unused set.
  FcConfigDestroy(config);
  f->context_ = make_context(f->map_);
  if (f->files_ == 0) {
    logf(Level::Warn, "fonts", "no shipped fonts found in Fonts/ (%d files); using the system's sans-serif font",
         f->files_);
  } else {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    logf(Level::Info, "fonts", "%d font files, %zu families from the shipped set in %.0f ms", f->files_,
         f->families_.size(), ms);
  }
  slot() = std::move(f);
  return *slot();
}

}  // namespace studio
