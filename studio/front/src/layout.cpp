/*
 * Works out where everything in the window goes, in scale-free units, and places the 3D view to
 * match. layout_of builds the frame from the window size, the open page, the bars and the scroll
 * offset, then lets overview_cards and moves_geo fill in the cards for the selected species.
 * place_children clamps the scroll first, takes a fresh layout, and moves, cuts or shares the view
 * according to visible_stage. The text measurements need the canvas given to set_measure_canvas;
 * until then fixed sizes stand in. Results depend on the global state `g`, so a layout is out of
 * date once that changes.
 */
#include "studio/layout.h"

#include <SDL3/SDL_video.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "studio/compose.h"
#include "studio/disc_folders.h"
#include "studio/log.h"
#include "studio/lang.h"
#include "studio/evo_plan.h"
#include "studio/model_card.h"
#include "studio/overview_cards.h"
#include "studio/page_cards.h"
#include "studio/species_data.h"
#include "studio/win_state.h"
#include "studio/window.h"

namespace studio {

namespace {

// Borrowed, not owned: whoever sets it must keep the canvas alive or replace it.
Canvas* g_measure = nullptr;
// Widths of the few texts the layout measures, by text: laying text out is what a layout
// would spend most of its time on, and it runs on every paint and wheel turn. Forgotten
// when another canvas measures.
std::map<std::u16string, float> g_widths;


// The width of a text at 12.5, normal weight: the size every measured layout text has.
float width_of(const char* key) {
  // The cache is keyed by the translated text, not by `key`, so a change of language finds or adds
  // its own entries.
  if (!g_measure) return 0;
  std::u16string text = tx(key);
  auto it = g_widths.find(text);
  if (it == g_widths.end()) {
    const float w = g_measure->text_width(text, 12.5f, Weight::Normal);
    it = g_widths.emplace(std::move(text), w).first;
  }
  return it->second;
}

// The matchup card's height for the species at a card width; its smallest without a canvas.
float match_card_h(const VaskSpecies& s, float width) {
  return g_measure ? match_height(*g_measure, match_lists(s), width) : 184;
}

bool first_window() { return g_windows.empty() || g_windows.front().window == g.window; }

// Places the overview cards in three columns from a width of 820, otherwise with the model on top
// and pairs below. 14 is the gap between cards throughout.
void overview_cards(Layout& L, const VaskSpecies& s, float client_w) {
  const float x0 = L.content.x, y0 = L.body_y, cw = L.content.w;
  float low = 0;
  if (cw >= 820) {
    L.three = true;
    // For a width of 1000: c1 = trunc(0.95 * 972 / 2.95) = 313, c2 = floor(659 / 2) = 329, and the
    // last column takes the remaining 330, so rounding leaves no gap at the right edge.
    const float c1 = std::trunc(0.95f * (cw - 28) / 2.95f);
    const float c2 = std::floor((cw - 28 - c1) * 0.5f);
    const float x2 = x0 + c1 + 14, x3 = x2 + c2 + 14, wt = x0 + cw - x3;
    const float mh = match_card_h(s, wt);
    L.model = {x0, y0, c1, 470};
    L.stats = {x2, y0, c2, 272};
    L.train = {x3, y0, wt, 272};
    // 286 is the 272 of the card above plus the gap, and 286 + 184 = 470 ends level with the model
    // card. Only the matchup card grows past that, and `low` follows it.
    L.abil = {x2, y0 + 286, c2, 184};
    L.match = {x3, y0 + 286, wt, std::max(184.0f, mh)};
    low = std::max(L.abil.y + L.match.h, y0 + 470);
  } else {
    L.three = false;
    const float c = std::floor((cw - 14) * 0.5f), wt = cw - c - 14;
    L.model = {x0, y0, cw, 380};
    L.stats = {x0, y0 + 394, c, 272};
    L.train = {x0 + c + 14, y0 + 394, wt, 272};
    // Both cards of this pair take the taller height. Their offset of 680 is 380 + 14 + 272 + 14.
    const float ha = std::max(184.0f, match_card_h(s, wt));
    L.abil = {x0, y0 + 680, c, ha};
    L.match = {x0 + c + 14, y0 + 680, wt, ha};
    low = std::max(L.abil.y + ha, y0 + 380);
  }
  const float evo_y = std::max(0.0f, low) + 14;
  L.evo = {x0, evo_y, cw, evo_height(s.index, cw)};
  L.forms = {x0, evo_y + L.evo.h + 14, cw, form_card_h(client_w)};
  const ModelBands mb = g_measure ? model_bands(*g_measure, L.model, g.viewer.has_impl()) : ModelBands{};
  // The stage is what the model card's head and foot leave over, one unit in from each side and at
  // least 60 high.
  L.stage = {L.model.x + 1, y0 + mb.head_h, L.model.w - 2, std::max(60.0f, L.model.h - mb.head_h - mb.foot_h)};
  switch (g.tab) {
    case 0: L.bottom = L.forms.h > 0 ? L.forms.y + L.forms.h : L.evo.y + L.evo.h; break;
    case 2: L.bottom = y0 + 860; break;
    case 3: L.bottom = y0 + 640; break;
    default: L.bottom = y0 + 420; break;
  }
}

}  // namespace

void set_measure_canvas(Canvas* canvas) {
  // Widths measured by one canvas may not hold for another.
  if (canvas != g_measure) g_widths.clear();
  g_measure = canvas;
}
Canvas* measure_canvas() { return g_measure; }

// Layout units to whole pixels, rounded to nearest: 10 at a scale of 1.25 gives 13. A scale not
// yet set counts as 1.
int px(float dip) { return int(std::lround(dip * (g.scale > 0 ? g.scale : 1.0f))); }

bool crash_bar_shown() { return g.crash_bar && !g.report_open && first_window(); }

float form_card_h(float client_w) {
  const int n = int(g.forms.size());
  if (n <= 1) return 0;
  const int per = forms_per_line(client_w);
  // Rounds the line count up: 13 forms at 5 to a line make 3 lines, so 3 * 74 + 46 = 268.
  return float((n + per - 1) / per) * 74 + 40 + 6;
}

float make_own_height(float w) {
  int rows = 1;
  float x = 0;
  for (const char* key : kMakeOwn) {
    const float bw = 24 + width_of(key);
    // The x > 0 test keeps a button wider than the whole row on its own row instead of opening an
    // empty one before it. Two rows give 60 + 8 + 55 = 123.
    if (x > 0 && x + bw > w) ++rows, x = 0;
    x += bw + 8;
  }
  return 30.0f * float(rows) + 8.0f * float(rows - 1) + 39 + 16;
}

float evo_height(int index, float width) {
  const std::vector<EvoStep> fam = evolution_family(index);
  if (fam.size() <= 1) return 80;
  if (!g_measure) return 80;
  return 46 + evo_plan(*g_measure, fam, -1, 0, 0, width - 32).h + 18;
}

std::vector<UsedChip> used_chips(float width, int* rows) {
  if (g_measure) return used_chips(*g_measure, width, rows);
  if (rows) *rows = 0;
  return {};
}

// Lays out the moves tabs: a list card and a preview card, side by side from a width of 900,
// otherwise with the preview on top. Heights come first, because the preview's place depends on
// both.
MovesGeo moves_geo(float x0, float y0, float cw, float page_top) {
  MovesGeo m;
  const bool two = cw >= 900;
  float lw = cw, pw = cw;
  // For a width of 1000 the list gets trunc(986 * 1.05 / 2.05) = 505 and the preview 481.
  if (two) lw = std::trunc((cw - 14) * 1.05f / 2.05f), pw = cw - lw - 14;
  float lh = 0;
  if (g.tab == 4) {
    lh = float(std::max(1, g.viewer.animation_count() + 1)) * kLRow + 74 + 16;
  } else if (g.learn.empty()) {
    lh = 162;
  } else {
    int n = 0;
    for (const LearnRow& r : g.learn) n += r.group == g.learn_group;
    lh = float(std::max(1, n)) * kLRow + 114 + 16;
  }
  const float inner = pw - 32;
  const float view = std::min(380.0f, std::max(240.0f, std::floor(0.64f * inner)));
  const int forms = int(g.forms.size());
  if (forms > 1) {
    // Each form takes 48 including a gap of 8 that the last doesn't need, hence the + 8: an inner
    // width of 449 fits floor(457 / 48) = 9.
    const int per = std::max(1, int(std::floor((inner + 8) / 48)));
    const int lines = (forms + per - 1) / per;
    m.forms_h = float(lines) * (forms <= 8 ? 66 : 48) + 6;
  }
  // Each offset is counted from the card's top and builds on the one before, so a change to one
  // band moves all below it.
  const float stage_off = 84 + m.forms_h, tl = stage_off + view + 10, ctl = tl + 44, opt = ctl + 36;
  const float info = opt + 44, note = info + 150, sub = note + 88;
  const float ph = sub + make_own_height(inner);
  float px0 = x0, py = y0;
  if (two) {
    m.learn = {x0, y0, lw, lh};
    px0 = x0 + lw + 14;
    // Keeps the preview in sight while a long list scrolls: 12 below the page's top, but never
    // above the list's start, nor past its end while the list is the taller. With y0 = -300, lh =
    // 1200, ph = 700 and page_top = 100 it sits at min(200, 112) = 112.
    py = std::max(y0, std::min(y0 + lh - ph, page_top + 12));
  } else {
    m.learn = {x0, y0 + ph + 14, cw, lh};
  }
  m.prev = {px0, py, pw, ph};
  m.stage = {px0 + 16, py + stage_off, inner, view};
  m.forms_y = py + 44;
  m.view_y = py + 44 + m.forms_h;
  m.tl_y = py + tl, m.ctl_y = py + ctl, m.opt_y = py + opt, m.info_y = py + info, m.note_y = py + note;
  m.sub_y = py + sub;
  if (g.tab == 4) {
    int rows = 0;
    used_chips(lw - 32, &rows);
    // Grows with the chips up to kUsedRows rows: three rows, if allowed, give 3 * 34 + 74 = 176.
    const float uh = rows < 1 ? 100 : float(std::min(kUsedRows, rows)) * 34 + 40 + 34;
    m.used = {x0, m.learn.y + m.learn.h + 14, lw, uh};
  }
  return m;
}

Layout layout_of(int width_px, int height_px) {
  Layout L;
  const float scale = g.scale > 0 ? g.scale : 1;
  L.w = float(width_px) / scale;
  L.h = float(height_px) / scale;
  L.tabbar = {0, 0, L.w, kTabBar};
  L.list = {kRail, kTabBar, kList, L.h - kTabBar};
  L.page = {kRail + kList, kTabBar, std::max(200.0f, L.w - kRail - kList), L.h - kTabBar};
  // Home and Settings never show the list, so without a disc too they take its column
  // rather than sit off centre beside an empty one.
  if (g.editor == 0 && on_app_page()) {
    L.list.w = 0;
    L.page.x = kRail;
    L.page.w = std::max(200.0f, L.w - kRail);
  }
  float top = kTabBar;
  if (crash_bar_shown() || disc_gone_bar()) {
    top = kTabBar + kCrashBand;
    L.page.y = top;
    L.page.h = L.h - top;
  }
  L.centre = L.page;
  L.insp = {L.w, 0, 0, 0};
  // The scroll offset enters here, and every position below is built on this one, so the whole
  // page moves together.
  L.hero_y = top + kHeroTop - g.pscroll;
  L.era_y = L.hero_y + kHeroH + kEraGap;
  L.tabs_y = L.era_y + kEraH + 12;
  L.body_y = L.tabs_y + kTabsH + kBodyGap;
  const float cw = L.page.w - 2 * kPad;
  L.content = {L.page.x + kPad, L.body_y, cw, std::max(100.0f, L.h - L.body_y - 18)};
  L.bottom = L.body_y + 200;
  // Without a disc or a valid selection the cards keep their defaults, and the index into g.all is
  // never used.
  if (g.selected < 0 || size_t(g.selected) >= g.all.size() || !g.disc) return L;
  overview_cards(L, g.all[size_t(g.selected)].s, L.w);
  if (preview_tab(g.tab)) {
    // Has to come before moves_geo, which counts the rows of g.learn for the list's height.
    ensure_learnset();
    L.mv = moves_geo(L.content.x, L.body_y, cw, top);
    // Replaces the stage overview_cards set, since these tabs show the 3D view in the preview
    // card.
    L.stage = L.mv.stage;
    const Rect& end = g.tab == 4 ? L.mv.used : L.mv.learn;
    L.bottom = std::max(L.body_y + L.mv.prev.h, end.y + end.h);
  }
  return L;
}

Layout layout() {
  int w = 0, h = 0;
  if (SDL_Window* window = SDL_GetWindowFromID(g.window)) window_pixels(window, w, h);
  return layout_of(w, h);
}

// The part of the stage inside the page, or an empty rectangle when a panel covers it, the tab has
// no stage, or a strip of 4 units or less is left.
Rect visible_stage(const Layout& L) {
  if (!g.viewer.has_impl() || g.palette_open || g.report_open || g.goback_open || g.pick_open) return Rect{};
  if (g.editor != 0 || on_app_page() || g.selected < 0 || !g.disc) return Rect{};
  if (g.tab != 0 && !preview_tab(g.tab)) return Rect{};
  const float x0 = std::max(L.page.x, L.stage.x), x1 = std::min(L.page.x + L.page.w, L.stage.x + L.stage.w);
  const float y0 = std::max(L.page.y, L.stage.y), y1 = std::min(L.page.y + L.page.h, L.stage.y + L.stage.h);
  if (x1 <= x0 + 4 || y1 <= y0 + 4) return Rect{};
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

namespace {

// Sharing failed once: the view's frames never reach a page again this run.
bool g_page_failed = false;

// Rounds up to a multiple of 256: 700 gives 768, and 256 stays 256.
int step_up(int n) { return (n + 255) / 256 * 256; }

void ensure_shared(int w, int h) {
  const int bw = step_up(w), bh = step_up(h);
  // Keeps the texture through small changes of size. One 768 wide serves widths from 257 to 768;
  // it is replaced when it is too small, more than one step too large, or from an earlier GPU
  // generation.
  if (g.share_tex && g.share_gen == gpu_generation() && g.share_w >= w && g.share_h >= h && g.share_w <= bw + 256 &&
      g.share_h <= bh + 256)
    return;
  // The viewer was given a bare pointer, so it lets go of the texture before the last owner here
  // may free it.
  g.viewer.share_into(nullptr, 0, 0);
  g.share_tex.reset();
  g.share_w = g.share_h = 0;
  g.share_frames_at = g.viewer.shared_frames();
  std::shared_ptr<WGPUTextureImpl> tex = make_frame_texture(bw, bh);
  if (!tex) {
    logf(Level::Error, "page view", "no shared texture (%u x %u): %s", unsigned(bw), unsigned(bh),
         "the device made none");
    return;
  }
  // Only this failure is remembered for the run; when no texture could be made, the next placement
  // tries again.
  if (!g.viewer.share_into(tex.get(), bw, bh)) {
    g.viewer.set_page_mode(false);
    g_page_failed = true;
    logf(Level::Warn, "page view", "sharing the 3D view's frames failed: the 3D view keeps its own window");
    return;
  }
  g.share_tex = std::move(tex);
  g.share_w = bw, g.share_h = bh;
  g.share_gen = gpu_generation();
  g.viewer.set_page_mode(true);
}

}  // namespace

bool page_mode() { return !g_page_failed && g.share_tex != nullptr; }

// Run this after anything that moves, covers or uncovers the stage. The scroll is clamped first
// because the layout is built from it.
void place_children() {
  clamp_page_scroll();
  if (!g.viewer.has_impl()) return;
  const Layout L = layout();
  const Rect vis = visible_stage(L);
  if (vis.w <= 0) {
    if (g.viewer.framed()) g.viewer.set_cut(true);
    return;
  }
  // The view gets the whole stage, not just its visible part, so scrolling doesn't change its
  // size.
  g.viewer.move(px(L.stage.x), px(L.stage.y), px(L.stage.w), px(L.stage.h));
  // Until its first frame the view keeps to itself; the frame's message places it again.
  if (!g.viewer.framed()) return;
  if (g.viewer.cut()) g.viewer.set_cut(false);
  if (!g_page_failed && px(L.stage.w) > 0 && px(L.stage.h) > 0) ensure_shared(px(L.stage.w), px(L.stage.h));
}

void clamp_page_scroll() {
  Layout L = layout();
  // L.bottom already has the scroll taken off, so it is added back to get the page's full length.
  // With a bottom of 900 at scroll 100 and the page ending at 700, the limit is 900 + 100 + 24 -
  // 700 = 324.
  const float limit = std::max(0.0f, L.bottom + g.pscroll + 24 - (L.page.y + L.page.h));
  g.pscroll = std::min(std::max(0.0f, g.pscroll), limit);
  g.pscroll_max = limit;
}

}  // namespace studio
