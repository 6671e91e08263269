// The model card's bands and the small shared controls.
#include "studio/model_card.h"

#include <math.h>

#include <algorithm>

#include "studio/lang.h"
#include "studio/overview_cards.h"
#include "studio/prefs.h"
#include "studio/species_data.h"
#include "studio/win_state.h"

namespace studio {
namespace {

// The shared measure for the controls here. Widths and drawing both rely on size 12.5, so a change
// of text size has to be made in both.
float label_w125(Canvas& c, std::u16string_view s) { return c.text_width(s, 12.5f, Weight::Normal); }

std::vector<SegOption> idle_options() {
  return {{tx("studio.viewer.motion_idle"), HIT_IDLE}, {tx("studio.viewer.motion_standing"), HIT_STANDING}};
}
std::vector<SegOption> shiny_options() {
  return {{tx("studio.pic.normal"), HIT_NORMAL}, {tx("studio.pic.shiny"), HIT_SHINY}};
}

// Clamping keeps an out-of-range stage from reading past the key table. The arrow is part of the
// label, so it is included when the width is measured.
std::u16string stage_label(int k) { return tx(kStageKeys[std::clamp(k, 0, 2)]) + u"  \u25BE"; }

// Places the shown items right to left in rows 40 apart; the last row used.
int flow_band(std::vector<BandItem*> items, float x_left, float x_right, float y0, float reserve0, float gap) {
  // Row 0 gives up reserve0 on its left for a title or link; later rows may use the full width. If
  // even the first shown item doesn't fit beside the reserve, row 0 stays empty.
  int row = 0;
  float cur = x_right;
  for (BandItem* it : items) {
    // Hidden items take no room, and their position is left as it was.
    if (!it->on) continue;
    float x = cur - it->w;
    // With x_left 16, x_right 400, reserve0 100 and gap 8, widths of 120 and 90 land at 280 and
    // 182. A third of 100 would land at 74, left of 116, so it moves to row 1 at x 300.
    if (x < (row == 0 ? x_left + reserve0 : x_left)) {
      ++row;
      x = x_right - it->w;
    }
    it->x = x;
    it->y = y0 + 40 * float(row);
    cur = x - gap;
  }
  return row;
}

void reset_icon(Canvas& c, float cx, float cy, Colour colour) {
  // The large arc, counter-clockwise on the screen (y grows downwards, so the angle falls):
  // from the lower left round by the bottom, the right and the top to the upper left, the
  // gap on the left.
  const float a0 = atan2f(4.6246f, -4.5676f), a1 = atan2f(-4.5787f, -4.6137f);
  // 33 points make 32 straight pieces over about three quarters of a circle, from near 135 degrees
  // down to near -135.
  Point pts[33];
  for (int k = 0; k <= 32; ++k) {
    const float a = a0 + (a1 - a0) * float(k) / 32;
    pts[k] = Point{cx + 6.5f * cosf(a), cy + 6.5f * sinf(a)};
  }
  c.stroke_polyline(pts, 33, false, colour, 1.7f);
  // The arc's last point: these offsets are 6.5 from the centre, the arc's own radius. Changing
  // the radius or end angle means changing them too, or the arrowhead comes loose.
  const Point e{cx - 4.6137f, cy - 4.5787f};
  // The tip lies ahead of the arc's end, down and to the left where the stroke is heading; the
  // other two points spread the base across the line.
  const Point head[3] = {{e.x - 2.0604f, e.y + 2.0761f},
                         {e.x + 1.3736f - 2.5375f, e.y - 1.3841f - 2.5183f},
                         {e.x + 1.3736f + 2.5375f, e.y - 1.3841f + 2.5183f}};
  c.fill_polygon(head, 3, colour);
}

}  // namespace

// Must agree with how segmented lays out its segments. Each takes its label plus 18 and a gap of
// 2; the 4 makes up margins of 3 at both ends, less the gap the last one doesn't need. Labels of
// 50 and 40 give 4 + 70 + 60 = 134.
float segmented_width(Canvas& c, const std::vector<SegOption>& options) {
  float w = 4;
  for (const SegOption& o : options) {
    const float lw = label_w125(c, o.first);
    // An empty label counts as 20 wide, here and in segmented, so its segment can still be seen
    // and clicked.
    w += (lw > 0 ? lw : 20) + 18 + 2;
  }
  return w;
}

// Takes the right edge and works leftwards from it. The active value is an option's hit id, not
// its index, and an id that no option has leaves every segment unmarked.
void segmented(Canvas& c, const PageLook& look, float x_right, float y, const std::vector<SegOption>& options,
               int active) {
  const Palette& P = *look.pal;
  const float w = segmented_width(c, options), x0 = x_right - w;
  c.round_fill(Rect{x0, y, w, 30}, 8, P.bg);
  c.round_line(Rect{x0, y, w, 30}, 8, P.line2, 1);
  float x = x0 + 3;
  for (const SegOption& o : options) {
    // Measured in the normal weight even for the active label, which is drawn semi-bold, so the
    // segments don't shift when the choice changes.
    const float lw = label_w125(c, o.first);
    const Rect seg{x, y + 3, (lw > 0 ? lw : 20) + 18, 24};
    const bool on = o.second == active;
    if (on) {
      c.round_fill(seg, 6, P.accent_bg);
      c.round_line(seg, 6, P.accent_line, 1);
    } else if (look.hover == o.second) {
      c.round_fill(seg, 6, P.hover);
    }
    c.text(o.first, seg, 12.5f, on ? P.accent2 : P.text2, on ? Weight::SemiBold : Weight::Normal, Align::Centre, false);
    if (look.hits) hit(*look.hits, seg, o.second);
    x += seg.w + 2;
  }
}

// Sized for the widest of the rates, so the button and its neighbours stay put when the rate
// changes.
float rate_button_width(Canvas& c) {
  float w = 0;
  for (int hz : kRates) w = std::max(w, label_w125(c, rate_label(hz) + u"  \u25BE"));
  return w + 24;
}

void rate_button(Canvas& c, const PageLook& look, float x, float y) {
  const Palette& P = *look.pal;
  const Rect r{x, y, rate_button_width(c), 30};
  const bool hovered = look.hover == HIT_RATE;
  c.round_fill(r, 7, hovered ? P.hover : P.card);
  c.round_line(r, 7, P.line2, 1);
  c.text(rate_label(g.prefs.preview_rate) + u"  \u25BE", r, 12.5f, hovered ? P.text : P.text2, Weight::Normal,
         Align::Centre, false);
  if (look.hits) hit(*look.hits, r, HIT_RATE);
}

// Without its word the button is a 30 by 30 square holding just the icon; model_bands sets that
// same 30 by hand when it drops the word.
float reset_button_width(Canvas& c, bool with_word) {
  return with_word ? label_w125(c, tx("studio.view.reset_short")) + 40 : 30;
}

void reset_button(Canvas& c, const PageLook& look, float x, float y, bool with_word) {
  const Palette& P = *look.pal;
  // With the view unmoved the button is dimmed and shows no hover, but its hit area is still
  // registered.
  const bool moved = g.viewer.view_moved(), hovered = look.hover == HIT_RESET;
  const Rect r{x, y, reset_button_width(c, with_word), 30};
  c.round_fill(r, 7, hovered && moved ? P.hover : P.card);
  c.round_line(r, 7, P.line2, 1);
  const Colour ink = moved ? (hovered ? P.text : P.text2) : alpha(P.faint, 0.6f);
  reset_icon(c, x + 15, y + 15, ink);
  if (with_word)
    c.text(tx("studio.view.reset_short"), Rect{x + 27, y, r.w - 30, 30}, 12.5f, ink, Weight::Normal, Align::Leading,
           false);
  if (look.hits) hit(*look.hits, r, HIT_RESET);
}

float toggle_width(Canvas& c, const char* key) { return label_w125(c, tx(key)) + 46; }

void toggle_switch(Canvas& c, const PageLook& look, float x_right, float y, std::u16string_view label, bool on,
                   int id) {
  const Palette& P = *look.pal;
  const float w = label_w125(c, label) + 46, x = x_right - w;
  const bool hovered = look.hover == id;
  c.round_fill(Rect{x + 4, y + 7, 30, 16}, 8, on ? P.accent : hovered ? P.line2 : alpha(P.line2, 0.8f));
  // The track runs from x + 4 to x + 34, so both knob positions sit 8 in from an end, which is the
  // track's corner radius.
  const float kx = on ? x + 26 : x + 12;
  c.round_fill(Rect{kx - 5.5f, y + 15 - 5.5f, 11, 11}, 5.5f, on ? P.on_accent : P.text2);
  c.text(label, Rect{x + 40, y, w - 40, 30}, 12.5f, hovered ? P.text : P.text2, Weight::Normal, Align::Leading, false);
  if (look.hits) hit(*look.hits, Rect{x, y, w, 30}, id);
}

// Looks disabled but still registers its hit area under the given id. Returns the width, which is
// the label plus 24, the same sum draw_learnset_card does beforehand to see whether it fits.
float faded_button(Canvas& c, const PageLook& look, std::u16string_view label, float x, float y, int id) {
  const Palette& P = *look.pal;
  const float w = label_w125(c, label) + 24;
  c.round_line(Rect{x, y, w, 30}, 7, alpha(P.line2, 0.6f), 1);
  c.text(label, Rect{x, y, w, 30}, 12.5f, P.faint, Weight::Normal, Align::Centre, false);
  if (look.hits) hit(*look.hits, Rect{x, y, w, 30}, id);
  return w;
}

// Works out the head and foot bands of the card without drawing. When ok is false, the rate,
// reset, stage, particle and lighting controls are switched off and the rest close up.
// draw_model_card relies on these positions for both drawing and hit areas.
ModelBands model_bands(Canvas& c, Rect m, bool ok) {
  ModelBands b;
  b.idle = BandItem{segmented_width(c, idle_options()), 0, 0, true};
  b.rate = BandItem{rate_button_width(c), 0, 0, ok};
  b.shiny = BandItem{segmented_width(c, shiny_options()), 0, 0, true};
  float stage_w = 0;
  for (int k = 0; k < 3; ++k) stage_w = std::max(stage_w, label_w125(c, stage_label(k)));
  b.stage = BandItem{stage_w + 24, 0, 0, ok};
  b.particles = BandItem{toggle_width(c, "studio.moves.particles"), 0, 0, ok};
  b.lighting = BandItem{toggle_width(c, "studio.view.lighting"), 0, 0, ok};
  b.link = BandItem{c.text_width(tx("studio.view.change_style"), 12.5f, Weight::Medium), 0, 0, true};
  float title_w;
  {
    // The title is measured with the same spacing it is drawn with; otherwise the reserve for it
    // would come out too small.
    const TextStyle spaced(false, 0.17f);
    title_w = c.text_width(tx("studio.stage.title"), 11, Weight::SemiBold);
  }
  b.reset_word = true;
  b.reset = BandItem{reset_button_width(c, true), 0, 0, ok};
  // The list order is right to left: the idle switch ends at the right edge, and the reset button
  // is the first to run out of room.
  int rows = flow_band({&b.idle, &b.rate, &b.reset}, m.x + 16, m.x + m.w - 12, m.y + 9, title_w + 16, 8);
  if (rows > 0) {
    // The reset button gives up its word before the head band takes a second row.
    b.reset_word = false;
    b.reset.w = 30;
    // The second pass overwrites every position from the first, since a narrower reset button can
    // bring the row count back to 0.
    rows = flow_band({&b.idle, &b.rate, &b.reset}, m.x + 16, m.x + m.w - 12, m.y + 9, title_w + 16, 8);
  }
  b.head_h = 48 + 40 * float(rows);
  // Laid out from 8, relative to the band's top, because the top isn't known until the number of
  // rows is. One extra row makes the band 86 high, and foot_y is then counted up from the card's
  // bottom.
  const int foot_rows =
      flow_band({&b.shiny, &b.stage, &b.lighting, &b.particles}, m.x + 16, m.x + m.w - 12, 8, b.link.w + 20, 10);
  b.foot_h = 46 + 40 * float(foot_rows);
  b.foot_y = m.y + m.h - b.foot_h;
  for (BandItem* it : {&b.shiny, &b.stage, &b.lighting, &b.particles}) {
    // Turns the relative rows into card positions; this must happen once, and before the hint's
    // comparison with foot_y below.
    if (it->on) it->y += b.foot_y;
  }
  b.link.x = m.x + 16;
  b.link.y = b.foot_y;
  b.hint_x = m.x + 16 + b.link.w + 20;
  float r = m.x + m.w - 12;
  for (const BandItem* it : {&b.shiny, &b.stage, &b.lighting, &b.particles}) {
    // Only controls in the first foot row limit the hint, which shares that row. The tolerance of
    // 1 absorbs float rounding.
    if (it->on && fabsf(it->y - (b.foot_y + 8)) <= 1) r = std::min(r, it->x);
  }
  b.hint_w = r - 12 - b.hint_x;
  // The hint is shown whole or not at all: a width of 0 tells draw_model_card to skip it.
  if (b.hint_w < c.text_width(tx("studio.viewer.hint"), 12, Weight::Normal)) b.hint_w = 0;
  return b;
}

void draw_model_card(Canvas& c, const PageLook& look, Rect m, Rect stage, const ViewFacts& view) {
  const Palette& P = *look.pal;
  const ModelBands b = model_bands(c, m, view.ok);
  card(c, P, m, u"", u"");
  // A loaded model without an idle motion is marked as standing even if idle is chosen. With no
  // model loaded, the choice itself is shown.
  const bool shown_idle = g.viewer.idle() && (!g.viewer.has_model() || g.viewer.has_idle());
  segmented(c, look, b.idle.x + b.idle.w, b.idle.y, idle_options(), shown_idle ? HIT_IDLE : HIT_STANDING);
  if (b.rate.on) rate_button(c, look, b.rate.x, b.rate.y);
  if (b.reset.on) reset_button(c, look, b.reset.x, b.reset.y, b.reset_word);
  {
    const TextStyle spaced(false, 0.17f);
    c.text(tx("studio.stage.title"), Rect{m.x + 16, m.y + 9, m.w - 32, 30}, 11, P.mute, Weight::SemiBold,
           Align::Leading, false);
  }
  // The dividing line is drawn only when the head controls needed a second row.
  if (b.head_h > 48) c.fill(Rect{m.x + 1, m.y + b.head_h - 1, m.w - 2, 1}, P.line);
  stage_backdrop(c, P, stage, false);
  // The reason takes the model's place on the stage, and drawing goes on, so the shiny switch and
  // the style link remain usable.
  if (!view.ok) {
    c.text(tx("studio.model.none", {{"reason", view.error}}), Rect{stage.x + 20, stage.y, stage.w - 40, stage.h}, 13,
           P.mute, Weight::Normal, Align::Centre, true);
  }
  c.fill(Rect{m.x + 1, b.foot_y, m.w - 2, 1}, P.line);
  // Relies on HIT_SHINY being HIT_NORMAL + 1; if the ids were separated, the shiny segment would
  // never be marked.
  segmented(c, look, b.shiny.x + b.shiny.w, b.shiny.y, shiny_options(), HIT_NORMAL + (g.shiny ? 1 : 0));
  if (b.stage.on) {
    const Rect r{b.stage.x, b.stage.y, b.stage.w, 30};
    const bool hovered = look.hover == HIT_OV_STAGE;
    c.round_fill(r, 7, hovered ? P.hover : P.card);
    c.round_line(r, 7, P.line2, 1);
    c.text(stage_label(g.ov_stage), r, 12.5f, hovered ? P.text : P.text2, Weight::Normal, Align::Centre, false);
    if (look.hits) hit(*look.hits, r, HIT_OV_STAGE);
  }
  if (b.particles.on) {
    const std::u16string label = tx("studio.moves.particles");
    // A model without particles gets a faded switch in the off position with no hit area, whatever
    // the preference says. The saved preference isn't touched.
    if (view.has_particles) {
      toggle_switch(c, look, b.particles.x + b.particles.w, b.particles.y, label, g.prefs.particles_on, HIT_PARTICLES);
    } else {
      const float x = b.particles.x, y = b.particles.y;
      c.round_fill(Rect{x + 4, y + 7, 30, 16}, 8, alpha(P.line2, 0.4f));
      c.round_fill(Rect{x + 12 - 5.5f, y + 15 - 5.5f, 11, 11}, 5.5f, alpha(P.faint, 0.6f));
      c.text(label, Rect{x + 40, y, b.particles.w - 40, 30}, 12.5f, alpha(P.faint, 0.8f), Weight::Normal,
             Align::Leading, false);
    }
  }
  if (b.lighting.on) {
    toggle_switch(c, look, b.lighting.x + b.lighting.w, b.lighting.y, tx("studio.view.lighting"), g.prefs.game_light,
                  HIT_LIGHTING);
  }
  const bool hovered = look.hover == HIT_CHANGE_STYLE;
  c.text(tx("studio.view.change_style"), Rect{b.link.x, b.foot_y, b.link.w + 4, 46}, 12.5f,
         hovered ? P.text : P.accent2, Weight::Medium, Align::Leading, false);
  if (hovered) c.fill(Rect{b.link.x, b.foot_y + 31, b.link.w, 1}, P.accent2);
  if (look.hits) hit(*look.hits, Rect{b.link.x - 6, b.foot_y + 8, b.link.w + 12, 30}, HIT_CHANGE_STYLE);
  if (b.hint_w > 0) {
    c.text(tx("studio.viewer.hint"), Rect{b.hint_x, b.foot_y, b.hint_w, 46}, 12, P.mute, Weight::Normal, Align::Leading,
           false);
  }
}

}  // namespace studio
