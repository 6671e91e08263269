// The studio's two palettes and the system's choice between them, and the text operations
// on the SVG files of the UI folder (whole-file read, replace-all, removal of the root
// element's fixed size) that the window icons and the page's pictures share.
#pragma once

#include <stdint.h>

#include <filesystem>
#include <string>
#include <vector>

struct SDL_Window;

namespace studio {

// Straight-alpha colour, channels from 0 to 1.
struct Colour {
  float r = 0, g = 0, b = 0, a = 1;
};
Colour rgb(uint32_t rrggbb);

struct Palette {
  bool dark = false;
  Colour bg, panel, panel2, line, text, mute, accent, on_accent, stage_hi, stage_lo, chip, win, card, card2, hover,
      line2, text2, faint, accent2, accent_bg, accent_line;
};

// 2 dark, 1 light, anything else follows the system.
Palette make_palette(int theme);
// The system's choice; tests register their own answer.
bool system_uses_dark();
using DarkQueryFn = bool (*)();
void set_dark_query(DarkQueryFn query);

void svg_fit(std::string& svg);
void replace_all(std::string& text, const std::string& find, const std::string& replacement);
std::string load_text_file(const std::filesystem::path& path);

// The window icons' SVG text: the named file of the icons folder with the artwork's reds
// turned into the studio's greens and its fixed size removed.
std::string icon_svg_text(const std::filesystem::path& icons_dir, const char* name);
// The icon files of a theme: big and small.
const char* icon_file_big(bool dark);
const char* icon_file_small(bool dark);
// Renders the theme's icons at the window's display scale and gives them to the window
// (the big one, with the small one as its other size). The window manager draws the frame
// and its title bar, so only the icons follow the theme.
void apply_window_icons(SDL_Window* window, const std::filesystem::path& icons_dir, bool dark);
// A square icon picture of an SVG text in straight RGBA bytes; false when none is made.
bool svg_icon(const std::string& svg, int size, std::vector<uint8_t>& rgba);
// Turns premultiplied RGBA bytes back into straight ones in place (alpha 0 and 255 kept).
void unpremultiply_rgba(uint8_t* rgba, size_t pixels);

}  // namespace studio
