// The palettes, the system's light or dark choice, and the SVG text operations.
#include "studio/theme.h"

#include <stdio.h>
#include <string.h>

#include <math.h>

#include <SDL3/SDL_surface.h>
#include <SDL3/SDL_video.h>

#include "services_sys.h"
#include "studio/log.h"

namespace studio {
namespace {

// Supplies the colours for a theme and turns the icon files into a window's icons. make_palette
// asks the system only when the theme number doesn't fix light or dark. For icons the path runs
// from the file's text, through recolouring and removal of the fixed size, to pixels with plain
// alpha, and then into SDL surfaces handed to the window. A missing or unusable icon file leads to
// a missing picture, not to an error. The only shared state is the replaceable query for the
// system's choice.
DarkQueryFn g_dark_query = nullptr;

Colour tint(uint32_t v, float a) {
  Colour c = rgb(v);
  c.a = a;
  return c;
}

}  // namespace

Colour rgb(uint32_t v) {
  // Takes 0xRRGGBB and gives an opaque colour, each channel scaled from 0..255 to 0..1.
  return Colour{float((v >> 16) & 0xFF) / 255.0f, float((v >> 8) & 0xFF) / 255.0f, float(v & 0xFF) / 255.0f, 1.0f};
}

// A null query goes back to asking SDL.
void set_dark_query(DarkQueryFn query) { g_dark_query = query; }

bool system_uses_dark() {
  if (g_dark_query) return g_dark_query();
  return SDL_GetSystemTheme() == SDL_SYSTEM_THEME_DARK;
}

Palette make_palette(int theme) {
  // 2 is dark, 1 is light, and every other number follows the system.
  const bool dark = theme == 2 ? true : theme == 1 ? false : system_uses_dark();
  Palette p;
  p.dark = dark;
  // Both branches set the same members, so a new colour needs a value in each. The two tints
  // repeat the accent's number and have to change along with it.
  if (dark) {
    p.bg = rgb(0x181A18), p.panel = rgb(0x161816), p.panel2 = rgb(0x232723), p.line = rgb(0x2B302B);
    p.text = rgb(0xE4E8E1), p.mute = rgb(0x8E968A), p.accent = rgb(0x9DBB95), p.on_accent = rgb(0x13200F);
    p.stage_hi = rgb(0x262B26), p.stage_lo = rgb(0x1A1D1A), p.chip = rgb(0x232723), p.win = rgb(0x141614);
    p.card = rgb(0x1D201D), p.card2 = rgb(0x232723), p.hover = rgb(0x252925), p.line2 = rgb(0x363C36);
    p.text2 = rgb(0xBCC3B7), p.faint = rgb(0x5E655B), p.accent2 = rgb(0xB6D0AE);
    p.accent_bg = tint(0x9DBB95, 0.10f), p.accent_line = tint(0x9DBB95, 0.42f);
  } else {
    p.bg = rgb(0xF4F5F1), p.panel = rgb(0xECEEE9), p.panel2 = rgb(0xF0F2ED), p.line = rgb(0xDADFD6);
    p.text = rgb(0x1D221D), p.mute = rgb(0x646C61), p.accent = rgb(0x5E7A59), p.on_accent = rgb(0xFFFFFF);
    p.stage_hi = rgb(0xFFFFFF), p.stage_lo = rgb(0xE6E9E3), p.chip = rgb(0xEEF1EB), p.win = rgb(0xE5E8E2);
    p.card = rgb(0xFBFCFA), p.card2 = rgb(0xF0F2ED), p.hover = rgb(0xDCE0D7), p.line2 = rgb(0xCBD1C7);
    p.text2 = rgb(0x3E463D), p.faint = rgb(0x9AA196), p.accent2 = rgb(0x4A6446);
    p.accent_bg = tint(0x5E7A59, 0.12f), p.accent_line = tint(0x5E7A59, 0.45f);
  }
  return p;
}

void svg_fit(std::string& svg) {
  const size_t open = svg.find("<svg");
  if (open == std::string::npos) return;
  const size_t close = svg.find('>', open);
  if (close == std::string::npos) return;
  std::string tag = svg.substr(open, close - open);
  // The leading blank keeps "stroke-width" from matching. The name includes the opening quote, so
  // the next quote found is the closing one: `<svg width="64" viewBox="0 0 8 8"` becomes `<svg
  // viewBox="0 0 8 8"`. Only the root tag is changed, not the shapes inside it.
  for (const char* name : {" width=\"", " height=\""}) {
    const size_t at = tag.find(name);
    if (at == std::string::npos) continue;
    const size_t quote = tag.find('"', at + std::char_traits<char>::length(name));
    if (quote == std::string::npos) continue;
    tag.erase(at, quote + 1 - at);
  }
  svg.replace(open, close - open, tag);
}

void replace_all(std::string& text, const std::string& find, const std::string& replacement) {
  // An empty search text would match at every position and the loop would never end.
  if (find.empty()) return;
  for (size_t at = text.find(find); at != std::string::npos; at = text.find(find, at)) {
    text.replace(at, find.size(), replacement);
    // Goes on behind the inserted text, so a replacement that contains the search text is not
    // replaced again.
    at += replacement.size();
  }
}

std::string load_text_file(const std::filesystem::path& path) {
  std::string out;
  FILE* f = fopen(path.c_str(), "rb");
  // A file that can't be opened gives the same empty text as an empty one; callers such as
  // lang_load_shared and apply_window_icons test for that.
  if (!f) return out;
  char block[65536];
  for (size_t n; (n = fread(block, 1, sizeof block, f)) > 0;) out.append(block, n);
  fclose(f);
  return out;
}

std::string icon_svg_text(const std::filesystem::path& icons_dir, const char* name) {
  std::string text = load_text_file(icons_dir / name);
  // The comparison is exact, including the case of the hex digits, so an icon that writes its
  // colours in lower case keeps them.
  replace_all(text, "#C8452E", "#8FA98A");
  replace_all(text, "#642217", "#485445");
  svg_fit(text);
  return text;
}

const char* icon_file_big(bool dark) { return dark ? "velmaris-icon-rust.svg" : "velmaris-icon-rust-light-o.svg"; }

const char* icon_file_small(bool dark) {
  return dark ? "velmaris-icon-small-rust-glyph.svg" : "velmaris-icon-rust-light-o.svg";
}

void unpremultiply_rgba(uint8_t* rgba, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i) {
    uint8_t* p = rgba + 4 * i;
    const unsigned a = p[3];
    // Alpha 0 would divide by zero, and at 255 both forms are the same.
    if (a == 0 || a == 255) continue;
    for (int k = 0; k < 3; ++k) {
      // With alpha 128 a stored 64 becomes 64 * 255 / 128 = 127. The limit below catches a channel
      // larger than its alpha, which would not fit a byte.
      const unsigned v = unsigned(p[k]) * 255u / a;
      p[k] = uint8_t(v > 255 ? 255 : v);
    }
  }
}

bool svg_icon(const std::string& svg, int size, std::vector<uint8_t>& rgba) {
  if (!sys::svg_pixels(svg, size, rgba)) return false;
  // Needs size * size pixels of four bytes each from svg_pixels; the product is formed in size_t
  // so that it doesn't overflow int.
  unpremultiply_rgba(rgba.data(), size_t(size) * size_t(size));
  return true;
}

void apply_window_icons(SDL_Window* window, const std::filesystem::path& icons_dir, bool dark) {
  if (!window) return;
  const std::string big_text = icon_svg_text(icons_dir, icon_file_big(dark));
  const std::string small_text = icon_svg_text(icons_dir, icon_file_small(dark));
  float scale = SDL_GetWindowDisplayScale(window);
  // Written as a negated test so that NaN is caught along with 0, which SDL returns on failure.
  if (!(scale > 0)) scale = 1;
  const int small = int(lroundf(16 * scale));
  const int big_metric = int(lroundf(32 * scale));
  // The big picture is never drawn below 48 pixels: scale 1.25 gives 40 and is raised to 48, scale
  // 2 gives 64 and stays.
  const int big = big_metric > 48 ? big_metric : 48;
  const auto surface = [](const std::string& text, int size) -> SDL_Surface* {
    std::vector<uint8_t> rgba;
    if (text.empty() || !svg_icon(text, size, rgba)) return nullptr;
    SDL_Surface* s = SDL_CreateSurface(size, size, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    // Copied row by row because a surface's pitch may be wider than its visible pixels.
    for (int y = 0; y < size; ++y)
      memcpy(static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch),
             rgba.data() + size_t(y) * size_t(size) * 4, size_t(size) * 4);
    return s;
  };
  SDL_Surface* big_icon = surface(big_text, big);
  SDL_Surface* small_icon = surface(small_text, small);
  // Has to come before the icon is set, since SDL copies the surface together with its alternates
  // at that moment. If the big picture is missing, the small one serves alone.
  if (big_icon && small_icon) SDL_AddSurfaceAlternateImage(big_icon, small_icon);
  // SDL copies the pictures: the window keeps its own, and ours go at once.
  if (big_icon) SDL_SetWindowIcon(window, big_icon);
  else if (small_icon) SDL_SetWindowIcon(window, small_icon);
  // SDL ignores a null surface here, so pictures that could not be made need no test.
  SDL_DestroySurface(small_icon);
  SDL_DestroySurface(big_icon);
  logf(Level::Detail, "theme", "icons %s (%d / %d px)", dark ? "dark" : "light", small, big_metric);
}

}  // namespace studio
