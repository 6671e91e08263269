#include "studio/paint.h"

#include <SDL3/SDL_timer.h>
#include <SDL3/SDL_video.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>

#include "studio/compose.h"
#include "studio/draw.h"
#include "studio/hit.h"
#include "studio/hover.h"
#include "studio/lang.h"
#include "studio/linux/fonts.h"
#include "studio/linux/page_window.h"
#include "studio/log.h"
#include "studio/place.h"
#include "studio/tab_bar.h"
#include "studio/tabs.h"
#include "studio/win_state.h"
#include "studio/window.h"

namespace studio {

namespace {

// Each window's page drawing, made on its first paint.
std::map<uint32_t, std::unique_ptr<PageWindow>> g_pages;

Colour label_dark() { return g.pal.dark ? Colour{15 / 255.0f, 17 / 255.0f, 15 / 255.0f, 1} : g.pal.card; }

void card_frame(Canvas& c, Rect r) {
  if (r.w <= 0 || r.h <= 0) return;
  c.round_fill(r, 12, g.pal.card);
  c.round_line(r, 12, g.pal.line, 1);
}

bool species_page_shown() { return g.editor == 0 && !on_app_page(); }

void draw_rail(Canvas& c, const PageLook& look) {
  const Palette& p = g.pal;
  const bool home = g.editor == 0 && cur_page() == kHome;
  const Rect hb{7, 44, 42, 42};
  if (home) c.round_fill(hb, 10, p.accent_bg);
  else if (g.hover == HIT_HOME) c.round_fill(hb, 10, p.hover);
  draw_o(c, look, 11, 48, 34);
  hit(g.hits, hb, HIT_HOME);
  for (int pos = 0; pos < 10; ++pos) {
    const float y = rail_item_y(pos);
    const int ed = kRailOrder[pos];
    if (ed < 0) {
      c.fill(Rect{14, y + 4, 28, 1}, p.line);
      continue;
    }
    const bool active = ed == g.editor && (ed != 0 || species_page_shown());
    const int id = HIT_RAIL + ed;
    Colour colour = pos >= kRailDimFrom ? p.faint : p.mute;
    if (active) {
      c.round_fill(Rect{7, y, 42, 42}, 10, p.accent_bg);
      c.round_fill(Rect{0, y + 10, 3, 22}, 1.5f, p.accent);
      colour = p.accent2;
    } else if (g.hover == id) {
      c.round_fill(Rect{7, y, 42, 42}, 10, p.hover);
      colour = p.text;
    }
    draw_symbol(c, look, ed, 17, y + 10, 22, colour);
    hit(g.hits, Rect{7, y, 42, 42}, id);
  }
}

// The page's cards as frames: what the species page's tab will fill.
void draw_empty_cards(Canvas& c, const Layout& L) {
  if (!species_page_shown() || !g.disc || g.selected < 0) return;
  c.push_clip(L.page);
  if (preview_tab(g.tab)) {
    card_frame(c, L.mv.learn);
    card_frame(c, L.mv.prev);
    card_frame(c, L.mv.used);
    stage_backdrop(c, g.pal, L.mv.stage, g.plain);
  } else if (g.tab == 0) {
    for (const Rect& r : {L.model, L.stats, L.train, L.abil, L.match, L.evo, L.forms}) card_frame(c, r);
    stage_backdrop(c, g.pal, L.stage, g.plain);
  } else {
    card_frame(c, Rect{L.content.x, L.body_y, L.content.w, L.bottom - L.body_y});
  }
  c.pop_clip();
  if (g.pscroll_max > 0) {
    const float ph = L.page.h, thumb = std::max(30.0f, ph * ph / (g.pscroll_max + ph));
    c.round_fill(Rect{L.page.x + L.page.w - 6, L.page.y + g.pscroll / g.pscroll_max * (ph - thumb), 3, thumb}, 1.5f,
                 alpha(g.pal.mute, 0.45f));
  }
}

void draw_rail_label(Canvas& c, Rect& bounds) {
  std::u16string label;
  float top = 0;
  if (g.hover == HIT_HOME) {
    label = tx("studio.home.tab"), top = 51;
  } else if (g.hover >= HIT_RAIL && g.hover < HIT_RAIL + kEditorCount) {
    const int ed = g.hover - HIT_RAIL;
    if (ed == 0) {
      label = tx("studio.editor.vexlorn");
    } else {
      const std::u16string name = tx((std::string("studio.editor.") + kEditors[ed]).c_str());
      label = tx("studio.rail.soon", {{"editor", name}});
    }
    int pos = 0;
    while (pos < 10 && kRailOrder[pos] != ed) ++pos;
    top = rail_item_y(pos) + 7;
  } else {
    return;
  }
  const Rect box{52, top, c.text_width(label, 12.5f, Weight::Normal) + 20, 28};
  c.round_fill(box, 7, label_dark());
  c.round_line(box, 7, g.pal.line2, 1);
  c.text(label, box, 12.5f, g.pal.text, Weight::Normal, Align::Centre, false);
  bounds = box;
}

void draw_search_field(Canvas& c, const Layout& L) {
  const Palette& p = g.pal;
  const float fw = std::max(120.0f, std::min(292.0f, L.w) - 72 - 14);
  const Rect field{72, 5, fw, 26};
  c.round_fill(field, 8, p.card);
  c.round_line(field, 8, g.hover == HIT_GSEARCH ? p.line2 : p.line, 1);
  magnifier(c, 81, 11, 14, p.mute);
  const Rect key{72 + fw - 50, 10, 42, 16};
  const bool hot = g.hover == HIT_GSEARCH_KEY;
  if (hot) c.round_fill(key, 4, p.hover);
  c.text(u"Ctrl K", key, 10.5f, hot ? p.text : p.faint, Weight::Normal, Align::Centre, false);
  c.round_line(key, 4, hot ? p.line2 : p.line, 1);
  hit(g.hits, field, HIT_GSEARCH);
  hit(g.hits, key, HIT_GSEARCH_KEY);
}

void draw_hover_card(Canvas& c, const Layout& L, Rect& bounds) {
  if (g.palette_open || g.report_open || g.goback_open) return;
  std::u16string title, body;
  hover_card_text(g.hover, title, body);
  if (title.empty() || g.mouse_x < 0 || g_drag.active) return;
  const float ch = c.para_height(body, 266, 12.5f) + 44;
  const float x = std::min(g.mouse_x + 14, L.w - 290 - 8);
  float y = g.mouse_y + 16;
  if (y + ch > L.h - 8) y = g.mouse_y - ch - 8;
  const Rect card{x, y, 290, ch};
  c.round_fill(card, 9, label_dark());
  c.round_line(card, 9, g.pal.line2, 1);
  c.text(title, Rect{x + 12, y + 10, 266, 20}, 13, g.pal.text, Weight::SemiBold, Align::Leading, false);
  c.para(body, x + 12, y + 32, 266, 12.5f, g.pal.text2);
  bounds = card;
}

void draw_toast(Canvas& c, const Layout& L, Rect& bounds) {
  if (g.toast.empty()) return;
  const float bw = c.text_width(g.toast, 13, Weight::Normal) + 28;
  const Rect box{L.page.x + (L.page.w - bw) * 0.5f, L.h - 54, bw, 34};
  c.round_fill(box, 9, label_dark());
  c.round_line(box, 9, g.pal.line2, 1);
  c.text(g.toast, box, 13, g.pal.text, Weight::Normal, Align::Centre, false);
  bounds = box;
}

Rect unite(Rect a, Rect b) {
  if (a.w <= 0 || a.h <= 0) return b;
  if (b.w <= 0 || b.h <= 0) return a;
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return Rect{x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

// Lets every picture made on the lost device go.
void release_pictures() {
  for (Entry& e : g.all) e.bmp.reset();
  for (WindowSlot& s : g_windows) {
    for (Pic& p : s.parked.mugs) p.bmp.reset();
    for (Pic& p : s.parked.pcs) p.bmp.reset();
  }
  for (Pic& p : g.mugs) p.bmp.reset();
  for (Pic& p : g.pcs) p.bmp.reset();
}

// The 3D view's newest frame as the page shows it, when it has one for this page.
ViewFrame view_frame(const Layout& L) {
  ViewFrame f;
  if (!page_mode() || !g.viewer.framed() || g.viewer.shared_frames() <= g.share_frames_at) return f;
  if (visible_stage(L).w <= 0) return f;
  int fw = 0, fh = 0;
  g.viewer.shared_frame_size(fw, fh);
  if (fw <= 0 || fh <= 0) return f;
  f.texture = g.share_tex.get();
  f.frame_w = fw, f.frame_h = fh;
  f.stage = L.stage;
  f.page = L.page;
  return f;
}

int g_stretched_logged = 0;

void note_stretch(PageWindow& page) {
  const int stretched = page.composer().stretched();
  if (stretched == 0 && g_stretched_logged > 0)
    logf(Level::Detail, "page view", "after a resize: %d paints showed the last frame stretched", g_stretched_logged);
  g_stretched_logged = stretched;
}

}  // namespace

float rail_item_y(int pos) {
  float y = 94;
  for (int k = 0; k < pos && k < 10; ++k) y += kRailOrder[k] < 0 ? 11 : 46;
  return y;
}

void paint_base(Canvas& c, const Layout& L) {
  const Palette& p = g.pal;
  const PageLook look{&g.pal, g.ui_dir, g.hover, &g.hits};
  c.fill(Rect{0, 0, L.w, L.h}, p.bg);
  draw_tab_bar(c, L);
  c.fill(Rect{0, 36, 56, L.h - 36}, p.panel);
  c.fill(Rect{55, 36, 1, L.h - 36}, p.line);
  draw_rail(c, look);
  if (g.editor != 0) return;
  if (g.disc && L.list.w > 0) c.fill(L.list, p.panel2);
  draw_empty_cards(c, L);
}

Rect paint_top(Canvas& c, const Layout& L) {
  Rect bounds;
  Rect part;
  draw_rail_label(c, part);
  bounds = unite(bounds, part);
  if (g.disc) {
    draw_search_field(c, L);
    bounds = unite(bounds, Rect{72, 5, std::max(120.0f, std::min(292.0f, L.w) - 86), 26});
  }
  if (g.palette_open) {
    c.fill(Rect{0, 0, L.w, L.h}, Colour{0, 0, 0, g.pal.dark ? 0.5f : 0.3f});
    hit(g.hits, Rect{0, 0, L.w, L.h}, HIT_PAL_BG);
    bounds = Rect{0, 0, L.w, L.h};
  }
  part = Rect{};
  draw_hover_card(c, L, part);
  bounds = unite(bounds, part);
  part = Rect{};
  draw_toast(c, L, part);
  return unite(bounds, part);
}

void paint() {
  SDL_Window* window = SDL_GetWindowFromID(g.window);
  if (!window) return;
  int w = 0, h = 0;
  window_pixels(window, w, h);
  if (w <= 0 || h <= 0 || !gpu_open()) return;
  std::unique_ptr<PageWindow>& page = g_pages[g.window];
  if (!page) page = std::make_unique<PageWindow>(window, Fonts::current());
  if (g.svgs_stale) {
    page->canvas().forget_svgs();
    g.svgs_stale = false;
  }
  set_measure_canvas(&page->canvas());
  const auto t0 = std::chrono::steady_clock::now();
  place_children();
  const Layout L = layout();
  g.hits.clear();
  const bool shown = page->full_paint(
      w, h, g.scale,
      [&](Canvas& c) {
        paint_base(c, L);
        g.base_hits = g.hits;
      },
      [&](Canvas& c) { return paint_top(c, L); }, view_frame(L));
  page_frame_drawn(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  note_stretch(*page);
  // The device said it was lost (and logged why): everything made on it goes, and the
  // next paint opens a new one.
  if (!shown && gpu_lost()) {
    release_pictures();
    g_pages.clear();
    set_measure_canvas(nullptr);
    gpu_drop();
    invalidate_window(g.window);
  }
}

void compose_view() {
  auto it = g_pages.find(g.window);
  const Layout L = layout();
  const ViewFrame frame = view_frame(L);
  if (it == g_pages.end() || !frame.texture) {
    invalidate_window(g.window);
    return;
  }
  const auto t0 = std::chrono::steady_clock::now();
  g.hits = g.base_hits;
  if (!it->second->compose([&](Canvas& c) { return paint_top(c, L); }, frame)) invalidate_window(g.window);
  page_frame_drawn(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  note_stretch(*it->second);
}

bool read_window_frame(std::vector<uint8_t>& rgba, int& width, int& height) {
  auto it = g_pages.find(g.window);
  if (it == g_pages.end() || !it->second->read_back(rgba)) return false;
  width = it->second->width(), height = it->second->height();
  return true;
}

bool capture_window(const std::string& path) {
  auto it = g_pages.find(g.window);
  if (it == g_pages.end()) {
    logf(Level::Warn, "shot", "no picture of this window to write to %s", path.c_str());
    return false;
  }
  return it->second->capture(path);
}

bool window_picture(std::vector<uint8_t>& rgba, int& width, int& height) {
  SDL_Window* window = SDL_GetWindowFromID(g.window);
  if (!window) return false;
  paint();
  if (read_window_frame(rgba, width, height)) return true;
  // Without a drawing device the two layers are drawn on the processor instead; only the
  // 3D view's frame, which lives on the device, is missing from such a picture.
  window_pixels(window, width, height);
  if (width <= 0 || height <= 0) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  {
    CairoCanvas canvas(Fonts::current());
    Canvas* const measured_with = measure_canvas();
    set_measure_canvas(&canvas);
    canvas.begin(surface, g.scale);
    place_children();
    const Layout L = layout();
    g.hits.clear();
    paint_base(canvas, L);
    g.base_hits = g.hits;
    paint_top(canvas, L);
    canvas.end();
    set_measure_canvas(measured_with);
  }
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  rgba.assign(size_t(width) * size_t(height) * 4, 0);
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
    for (int x = 0; x < width; ++x) {
      // cairo keeps premultiplied ARGB in native words.
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      uint8_t* out = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
      const auto un = [a](uint32_t c) { return uint8_t(a == 0 ? 0 : std::min<uint32_t>(255, (c * 255 + a / 2) / a)); };
      out[0] = un((p >> 16) & 255), out[1] = un((p >> 8) & 255), out[2] = un(p & 255), out[3] = uint8_t(a);
    }
  }
  cairo_surface_destroy(surface);
  return true;
}

void paint_window_closed() {
  auto it = g_pages.find(g.window);
  if (it == g_pages.end()) return;
  if (measure_canvas() == &it->second->canvas()) set_measure_canvas(nullptr);
  g_pages.erase(it);
}

}  // namespace studio
