/*
 * Draws the active window's page in two layers: the base with the tab bar, rail, list and page,
 * and the top with whatever floats over it. paint() draws both through the window's page surface,
 * while compose_view() draws only the top again over a new 3D frame and asks for a full paint when
 * it can't. Clickable areas are collected in g.hits during drawing, and a copy taken between the
 * layers lets a compose start from the base's areas alone. The same two layer functions also serve
 * pictures drawn without a device. Everything reads the shared state g, so the wanted window must
 * be the active one.
 */
#include "studio/paint.h"

#include <SDL3/SDL_timer.h>
#include <SDL3/SDL_video.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>

#include "studio/about_panel.h"
#include "studio/anim_cards.h"
#include "studio/app_pages.h"
#include "studio/compose.h"
#include "studio/disc_folders.h"
#include "studio/discs_page.h"
#include "studio/draw.h"
#include "studio/hit.h"
#include "studio/hover.h"
#include "studio/lang.h"
#include "studio/learnset_card.h"
#include "studio/looks_sound.h"
#include "studio/model_card.h"
#include "studio/overview_cards.h"
#include "studio/disc_pick.h"
#include "studio/disc_pick_panel.h"
#include "studio/page_surface.h"
#include "studio/report.h"
#include "studio/report_panel.h"
#include "studio/search.h"
#include "studio/search_boxes.h"
#include "studio/search_rows.h"
#include "studio/species_header.h"
#include "studio/species_list.h"
#include "studio/log.h"
#include "studio/place.h"
#include "studio/preview_card.h"
#include "studio/tab_bar.h"
#include "studio/tabs.h"
#include "studio/win_state.h"
#include "studio/watch.h"
#include "studio/window.h"

namespace studio {

namespace {

// Each window's page drawing, made on its first paint.
std::map<uint32_t, std::unique_ptr<PageSurface>> g_pages;

// Ground for the rail label, the hover card and the toast. Only the dark palette gets the fixed
// near-black; the light one uses its card colour.
Colour label_dark() { return g.pal.dark ? Colour{15 / 255.0f, 17 / 255.0f, 15 / 255.0f, 1} : g.pal.card; }


// What the page's cards know of the 3D view: whether it works, why not, and whether the
// model has particles (the particles switch shows only then).
ViewFacts view_facts() {
  // The viewer is asked about particles only when it works, so has_particles is never true beside
  // a false ok, and the error text is filled only on failure.
  ViewFacts f;
  f.ok = g.viewer.works();
  f.has_particles = f.ok && g.viewer.has_particles();
  if (!f.ok) f.error = widen(g.viewer.failure());
  return f;
}

// The cries and forms cards are optional: a rectangle without height in the layout means the card
// is left out.
void draw_overview(Canvas& c, const PageLook& look, const Layout& L, const Entry& e) {
  draw_model_card(c, look, L.model, L.stage, view_facts());
  draw_stats_card(c, look, L.stats, e);
  draw_train_card(c, look, L.train, e);
  draw_abil_card(c, look, L.abil, e);
  if (L.cries.h > 0) draw_cries_card(c, look, L.cries, e);
  draw_match_card(c, look, L.match, e, match_lists(e.s));
  draw_evo_card(c, look, L.evo, e);
  if (L.forms.h > 0) draw_forms_card(c, look, L.forms, e, L.w);
}

void draw_species_page(Canvas& c, const PageLook& look, const Layout& L, const Entry& e) {
  draw_header(c, look, L.page, L.hero_y, L.era_y, L.tabs_y, e);
  // Tabs 1 and 4 share the L.mv rectangles and the preview card, whose last argument tells it
  // which of the two it serves. The numbers are identities and the cases needn't be in order; an
  // unlisted tab gets the planned page.
  switch (g.tab) {
    case 0: draw_overview(c, look, L, e); break;
    case 1:
      draw_learnset_card(c, look, L.mv.learn, e);
      draw_preview_card(c, look, L.mv, e, view_facts(), false);
      break;
    case 4:
      draw_anim_cards(c, look, L.mv.learn, L.mv.used, e);
      draw_preview_card(c, look, L.mv, e, view_facts(), true);
      break;
    case 2: draw_styles(c, look, L.content); break;
    case 3: draw_sound(c, look, L.content, L.content.y); break;
    default: draw_planned(c, look, L.content, g.tab); break;
  }
}

// The page area of the species editor: settings, home, or the selected species' page.
void draw_centre(Canvas& c, const PageLook& look, const Layout& L) {
  // Cuts everything up to pop_clip() to the page area, so scrolled content can't run over the rail
  // or the tab bar.
  c.push_clip(L.page);
  const int page = cur_page();
  if (page == kSettings) {
    draw_settings(c, look, L.page, draw_about);
  } else if (g.cur_tab < 0 || size_t(g.cur_tab) >= g.page_tabs.size() || g.selected < 0 ||
             size_t(g.selected) >= g.all.size() || page < 0) {
    draw_home(c, look, L.page);
  } else {
    // The conditions above have checked g.selected against g.all, so this index is in range; a
    // missing tab or selection has already gone to the home page.
    draw_species_page(c, look, L, g.all[size_t(g.selected)]);
  }
  c.pop_clip();
  // Each way through paint_base() that doesn't end on the settings page reports false, here or
  // just before an early return. A new early return needs the same call.
  if (page != kSettings) discs_page_painted(false);
  if (g.pscroll_max > 0) {
    // pscroll_max is the part that doesn't fit, so pscroll_max + ph is the full content height.
    // With ph 600 and pscroll_max 600 the thumb is 360000 / 1200 = 300 high, and at pscroll 300 it
    // starts 150 down. Very long pages stop at 30. The test above also keeps the division by
    // pscroll_max from dividing by zero.
    const float ph = L.page.h, thumb = std::max(30.0f, ph * ph / (g.pscroll_max + ph));
    c.round_fill(Rect{L.page.x + L.page.w - 6, L.page.y + g.pscroll / g.pscroll_max * (ph - thumb), 3, thumb}, 1.5f,
                 alpha(g.pal.mute, 0.45f));
  }
}

// Leaves bounds untouched when the pointer is on no rail item, so the caller has to pass an empty
// rectangle.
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
    // The hover number names the editor, not its row, so the row is looked up. If kRailOrder[3] is
    // 5, hovering HIT_RAIL + 5 stops at pos 3 and the label sits 7 below the top of that row.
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
  // The field takes at most 292 - 86 = 206 and at least 120, even in a window too narrow for it: a
  // width of 250 gives 164, a width of 150 gives 120.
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
  TextField& box = search_box(Box::Global);
  // Leaves 28 for the magnifier and 54 for the key badge. With fw 206 the text runs from 100 to
  // 224 and the badge starts at 228.
  box.set_box(Rect{field.x + 28, field.y + 1, std::max(1.0f, fw - 28 - 54), field.h - 2});
  box.draw(c, p);
  if (box.focused()) c.round_line(field, 8, p.accent, 1);
}

// The drop-down under the global field while it holds text and the focus.
void draw_drop(Canvas& c, const PageLook& look, const Layout& L) {
  const Rect d = drop_rect(L.w, g.sres.size(), !g.snote.empty());
  c.round_fill(d, 10, g.pal.card);
  c.round_line(d, 10, g.pal.line2, 1);
  draw_sres_rows(c, look, d.x, d.y + 6, d.w, kSResDropRows, search_box(Box::Global).text());
}

void draw_palette(Canvas& c, const PageLook& look, const Layout& L) {
  const Palette& pl = g.pal;
  const Rect p = pal_rect(L.w, g.sres.size(), !g.snote.empty());
  c.round_fill(p, 12, pl.card);
  c.round_line(p, 12, pl.line2, 1);
  magnifier(c, p.x + 16, p.y + 16, 20, pl.mute);
  c.text(u"Esc", Rect{p.x + p.w - 50, p.y + 14, 36, 24}, 11, pl.faint, Weight::Normal, Align::Centre, false);
  TextField& box = search_box(Box::Palette);
  box.set_box(Rect{p.x + 46, p.y + 10, std::max(1.0f, p.w - 46 - 60), 32});
  box.draw(c, pl);
  c.fill(Rect{p.x, p.y + 52, p.w, 1}, pl.line);
  draw_sres_rows(c, look, p.x, p.y + 58, p.w, kSResPalRows, box.text());
  c.fill(Rect{p.x, p.y + p.h - 30, p.w, 1}, pl.line);
  c.text(tx(g.palette_target ? "studio.moves.target_pick_hint" : "studio.search.hint"),
         Rect{p.x + 14, p.y + p.h - 30, p.w - 28, 30}, 11.5f, pl.faint, Weight::Normal, Align::Leading, false);
}

void draw_hover_card(Canvas& c, const Layout& L, Rect& bounds) {
  // Nothing is shown while the palette, a dialog or the disc picker is open, as the card would
  // describe something underneath.
  if (g.palette_open || g.report_open || g.goback_open || g.pick_open) return;
  std::u16string title, body;
  hover_card_text(g.hover, title, body);
  if (title.empty() || g.mouse_x < 0 || g_drag.active) return;
  // The 44 is the 32 above the body, where the title sits, and 12 below it. The height must be
  // known before the card can be placed.
  const float ch = c.para_height(body, 266, 12.5f) + 44;
  const float x = std::min(g.mouse_x + 14, L.w - 290 - 8);
  float y = g.mouse_y + 16;
  // A card that would cross the bottom edge flips above the pointer. In a window 800 high, a card
  // of 120 at mouse_y 700 would end at 836, past 792, so it starts at 572.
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
  // A toast wider than the page (a folder's path, given to be read) wraps onto more lines
  // in a box that keeps the page's edges, its bottom where a one-line toast's is.
  const float most = std::max(60.0f, L.page.w - 48);
  const float tw = c.text_width(g.toast, 13, Weight::Normal);
  // On a page 400 wide, most is 352: a text of 500 gets a box of 352 and wraps at 324, while a
  // text of 200 gets a box of 228 on one line.
  const float bw = std::min(tw + 28, most);
  const bool wrap = tw + 28 > most;
  const float bh = wrap ? std::max(34.0f, c.para_height(g.toast, bw - 28, 13) + 16) : 34;
  const Rect box{L.page.x + (L.page.w - bw) * 0.5f, L.h - 20 - bh, bw, bh};
  c.round_fill(box, 9, label_dark());
  c.round_line(box, 9, g.pal.line2, 1);
  if (wrap) {
    c.text(g.toast, Rect{box.x + 14, box.y, bw - 28, bh}, 13, g.pal.text, Weight::Normal, Align::Centre, true);
  } else {
    c.text(g.toast, box, 13, g.pal.text, Weight::Normal, Align::Centre, false);
  }
  bounds = box;
}

// The developer view: the resource watch's figures and its warnings, over the page's
// bottom right corner.
void draw_dev_view(Canvas& c, const Layout& L, Rect& bounds) {
  if (!g.dev_view) return;
  const std::vector<std::u16string> lines = watch_lines();
  const float bh = float(lines.size()) * 20 + 30;
  const Rect box{L.w - 460 - 16, L.h - bh - 16, 460, bh};
  c.round_fill(box, 10, alpha(g.pal.panel2, 0.97f));
  c.round_line(box, 10, g.pal.accent, 1);
  for (size_t i = 0; i < lines.size(); ++i)
    c.text(lines[i], Rect{box.x + 14, box.y + 14 + 20 * float(i), 432, 20}, 12, g.pal.text, Weight::Normal,
           Align::Leading, false);
  bounds = box;
}

// The smallest rectangle around both. An empty one counts as nothing; otherwise an unused part at
// 0,0 would stretch the result to the window's corner. {10, 10, 20, 20} and {50, 5, 10, 10} give
// {10, 5, 50, 25}.
Rect unite(Rect a, Rect b) {
  if (a.w <= 0 || a.h <= 0) return b;
  if (b.w <= 0 || b.h <= 0) return a;
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return Rect{x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

// Lets every picture made on the lost device go.
void release_pictures() {
  for (Entry& e : g.all) e.bmp.reset();
  // Pictures live in two places: in the parked state of the window slots and in g itself for the
  // active window. Both are emptied, since a bitmap kept from the lost device can't be drawn on
  // the next one. The lists keep their entries.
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
  // Only a frame counted after the share_frames_at mark is shown. Each early return leaves texture
  // null, which is how compose_view() learns there is nothing to compose.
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

}  // namespace

void paint_base(Canvas& c, const Layout& L) {
  const PageLook look{&g.pal, g.ui_dir, g.hover, &g.hits};
  c.fill(Rect{0, 0, L.w, L.h}, g.pal.bg);
  draw_tab_bar(c, L);
  draw_rail(c, look, L.h);
  // Tested before the disc, so the other editors' pages are drawn with or without one.
  if (g.editor != 0) {
    discs_page_painted(false);
    draw_editor_page(c, look, L.w, L.h, g.editor);
    return;
  }
  const int page = cur_page();
  const bool app_page = page == kHome || page == kSettings;
  if (!g.disc && !app_page) {
    discs_page_painted(false);
    draw_disc_waiting(c, look, L.w, L.h);
    return;
  }
  // A newly loaded list is filtered by what its box holds: whole on the first load, and a
  // disc read again keeps the text the box still shows.
  if (g.disc_serial != 0 && g.shown_for != g.disc_serial) {
    filter(search_box(Box::List).text());
    // Noting the serial keeps later paints from filtering the same list again.
    g.shown_for = g.disc_serial;
  }
  if (g.disc && !app_page && L.list.w > 0) {
    TextField& box = search_box(Box::List);
    draw_list(c, look, L.list.x, L.list.w, L.h, ListBox{true, box.focused(), box.text()});
    // The clear button keeps the box's right end.
    box.set_box(Rect{L.list.x + 20, 83, std::max(1.0f, L.list.w - 20 - 50), 32});
    box.draw(c, g.pal);
  }
  draw_centre(c, look, L);
}

// Returns the rectangle around everything it drew, so a new floating part has to be joined into
// bounds too. The order of the calls is the stacking order: the developer view lies over the
// dialogs, and the disc picker over everything.
Rect paint_top(Canvas& c, const Layout& L) {
  Rect bounds;
  Rect part;
  draw_rail_label(c, part);
  bounds = unite(bounds, part);
  if (g.disc) {
    draw_search_field(c, L);
    // Repeats the field rectangle of draw_search_field(), with 72 + 14 written as 86; change both
    // together.
    bounds = unite(bounds, Rect{72, 5, std::max(120.0f, std::min(292.0f, L.w) - 86), 26});
  }
  const PageLook top_look{&g.pal, g.ui_dir, g.hover, &g.hits};
  if (g.disc && g.drop_open && !g.palette_open) {
    draw_drop(c, top_look, L);
    bounds = unite(bounds, drop_rect(L.w, g.sres.size(), !g.snote.empty()));
  }
  if (g.palette_open) {
    c.fill(Rect{0, 0, L.w, L.h}, Colour{0, 0, 0, g.pal.dark ? 0.5f : 0.3f});
    hit(g.hits, Rect{0, 0, L.w, L.h}, HIT_PAL_BG);
    draw_palette(c, top_look, L);
    bounds = Rect{0, 0, L.w, L.h};
  }
  // Emptied before each call, because these functions leave it alone when they draw nothing and
  // the previous part's rectangle would pass for theirs.
  part = Rect{};
  draw_hover_card(c, L, part);
  bounds = unite(bounds, part);
  part = Rect{};
  draw_toast(c, L, part);
  bounds = unite(bounds, part);
  // The bars lie in the band the layout keeps free above the page; only one shows at a time.
  const PageLook look{&g.pal, g.ui_dir, g.hover, &g.hits};
  const Rect bar{L.page.x + 16, 46, L.page.w - 32, 44};
  if (crash_bar_shown()) {
    draw_crash_bar(c, look, L.page);
    bounds = unite(bounds, bar);
  } else if (disc_gone_bar()) {
    draw_disc_gone_bar(c, look, L.page);
    bounds = unite(bounds, bar);
  }
  if (g.goback_open || g.report_open) {
    draw_goback(c, look, L.w, L.h);
    draw_report(c, look, L.w, L.h);
    // Checks for itself that the report is open at its note stage, so it draws nothing when only
    // the go-back dialog is up.
    draw_report_note(c, L.w, L.h);
    bounds = Rect{0, 0, L.w, L.h};
  }
  part = Rect{};
  draw_dev_view(c, L, part);
  bounds = unite(bounds, part);
  if (g.pick_open) {
    draw_disc_pick(c, look, L.w, L.h);
    draw_disc_pick_field(c, L.w, L.h);
    bounds = Rect{0, 0, L.w, L.h};
  }
  return bounds;
}

void paint() {
  SDL_Window* window = SDL_GetWindowFromID(g.window);
  if (!window) return;
  int w = 0, h = 0;
  window_pixels(window, w, h);
  if (w <= 0 || h <= 0 || !gpu_open()) return;
  note_place();
  // Makes an empty entry for a new window, which the next line fills. The reference holds while
  // other windows are added, but not past g_pages.clear() below.
  std::unique_ptr<PageSurface>& page = g_pages[g.window];
  if (!page) page = make_page_surface(window);
  if (g.svgs_stale) {
    page->canvas().forget_svgs();
    g.svgs_stale = false;
  }
  // From here on text is measured with this window's canvas; the search boxes and the report note
  // fetch it through measure_canvas(). It has to be replaced or cleared before this surface goes
  // away.
  set_measure_canvas(&page->canvas());
  const auto t0 = std::chrono::steady_clock::now();
  place_children();
  const Layout L = layout();
  g.hits.clear();
  const bool shown = page->full_paint(
      w, h, g.scale,
      [&](Canvas& c) {
        paint_base(c, L);
        // Copied between the layers: base_hits holds the base's areas only, while g.hits goes on
        // to gather those of the top.
        g.base_hits = g.hits;
      },
      [&](Canvas& c) { return paint_top(c, L); }, view_frame(L));
  page_frame_drawn(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  if (shown) {
    // Shared by all windows, so each check runs once in the program's life. The second waits for
    // the first shown paint with a species selected.
    static bool first_paint = true, first_page = true;
    if (first_paint) watch_check("first window paint");
    if (first_page && g.selected >= 0) watch_check("first page drawn");
    first_paint = false;
    if (g.selected >= 0) first_page = false;
  }
  // The device said it was lost (and logged why): everything made on it goes, and the
  // next paint opens a new one.
  if (!shown && gpu_lost()) {
    // Pictures and surfaces go before the device they were made on, and the measuring pointer is
    // cleared because its canvas went with the surfaces.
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
  // Composing needs a surface from an earlier paint and a frame to show; lacking either, a full
  // paint is requested instead.
  if (it == g_pages.end() || !frame.texture) {
    invalidate_window(g.window);
    return;
  }
  const auto t0 = std::chrono::steady_clock::now();
  // The top layer adds its areas again on each compose, so without this reset they would pile up,
  // and those of a closed drop-down would stay clickable.
  g.hits = g.base_hits;
  if (!it->second->compose([&](Canvas& c) { return paint_top(c, L); }, frame)) invalidate_window(g.window);
  page_frame_drawn(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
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
  // A screenshot of the model alone keeps the 3D view's rectangle, where the page shows it.
  if (g.shot_model && g.viewer.has_impl()) {
    const Layout L = layout();
    if (visible_stage(L).w > 0) {
      // Layout units become pixels here, each value rounded by itself: at scale 1.25 an x of 101
      // becomes 126 and a width of 300 becomes 375.
      const float s = g.scale > 0 ? g.scale : 1;
      const PixelRect view{int(std::lround(L.stage.x * s)), int(std::lround(L.stage.y * s)),
                           int(std::lround(L.stage.w * s)), int(std::lround(L.stage.h * s))};
      return it->second->capture(path, &view);
    }
  }
  return it->second->capture(path, nullptr);
}

bool window_picture(std::vector<uint8_t>& rgba, int& width, int& height) {
  SDL_Window* window = SDL_GetWindowFromID(g.window);
  if (!window) return false;
  // Painting first makes the picture show the present state; add_pictures() counts on this, having
  // just hidden the report panel.
  paint();
  if (read_window_frame(rgba, width, height)) return true;
  // Without a drawing device the two layers are drawn on the processor instead; only the
  // 3D view's frame, which lives on the device, is missing from such a picture.
  window_pixels(window, width, height);
  if (width <= 0 || height <= 0) return false;
  // The processor's canvas is only lent to the callback, so the former measuring canvas is put
  // back afterwards, also when drawing fails.
  Canvas* const measured_with = measure_canvas();
  const bool drawn = draw_on_processor(
      width, height, g.scale,
      [&](Canvas& canvas) {
        set_measure_canvas(&canvas);
        place_children();
        const Layout L = layout();
        g.hits.clear();
        paint_base(canvas, L);
        g.base_hits = g.hits;
        paint_top(canvas, L);
      },
      rgba);
  set_measure_canvas(measured_with);
  return drawn;
}

void paint_window_closed() {
  auto it = g_pages.find(g.window);
  if (it == g_pages.end()) return;
  // Cleared before the erase, or text would be measured with a destroyed canvas. Another window's
  // canvas is left in place.
  if (measure_canvas() == &it->second->canvas()) set_measure_canvas(nullptr);
  g_pages.erase(it);
}

}  // namespace studio
