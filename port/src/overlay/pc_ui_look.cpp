// The screens' fonts and their light or dark look.
#include "pc_ui_look.h"

#include <cstdio>
#include <string>

#include <SDL3/SDL.h>

#include "pc_noto.h"
#include "pc_settings.h"
#include "pc_text.h"
#include "ui_window.h"

namespace {

int s_loaded = -1;  // -1 before the first load, then its answer

}  // namespace

extern "C" {

int pc_ui_load_fonts(void) {
  if (s_loaded >= 0) return s_loaded;
  vask::ui::UiContext* ui = vask::ui::window_context();
  if (ui == nullptr) return 0;  // no screens yet: the first one that starts loads them
  pc_text_hook_pages();
  char dir[1024];
  pc_font_dir(dir, sizeof dir);
  const std::string folder = dir;
  s_loaded = 0;
  if (ui->load_font_face(folder + "Inter-Variable.ttf", false, 0, 0)) {
    s_loaded = ui->load_font_face(folder + "Saira-Variable.ttf", false, 0, 0) ? 1 : 0;
  }
  const char* lang = pc_text_language();
  const int cjk = pc_noto_cjk_default(lang);
  int count = 0;
  for (int i = 0; i < pc_noto_count(); ++i) {
    const PcNotoFont* font = pc_noto_font(i);
    if (font == nullptr) continue;
    const int face = font->index < 0 ? cjk : font->index;
    const std::string path = folder + font->file;
    bool ok = font->wght > 0 && ui->load_font_face(path, true, face, static_cast<int>(font->wght));
    if (!ok) ok = ui->load_font_face(path, true, face, font->wght > 0 ? 400 : 0);
    if (ok) {
      ++count;
    } else {
      // Fonts of a few recent scripts are in no package this build installs from: the
      // letters only they hold are not drawn.
      printf("[ui] fallback font %s not found in %s\n", font->what, folder.c_str());
    }
  }
  printf("[ui] %d of %d Noto fallback fonts loaded for Velmaris's pages (CJK region face %d)\n", count, pc_noto_count(),
         cjk);
  fflush(stdout);
  return s_loaded;
}

int pc_ui_theme_is_dark(void) {
  const int appearance = pc_settings_int("ui_appearance", 0);
  if (appearance == 2) return 1;
  if (appearance == 1) return 0;
  return SDL_GetSystemTheme() != SDL_SYSTEM_THEME_LIGHT ? 1 : 0;
}

int pc_ui_animations_on(void) { return pc_settings_int("ui_animations", 1) != 0 ? 1 : 0; }

void pc_ui_fonts_reset(void) { s_loaded = -1; }

}  // extern "C"
