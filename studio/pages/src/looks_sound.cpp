// The Looks and Sound tabs.
#include "studio/looks_sound.h"

#include <math.h>

#include <algorithm>

#include "studio/cry.h"
#include "studio/disc_load.h"
#include "studio/lang.h"
#include "studio/preview.h"
#include "studio/overview_cards.h"
#include "studio/species_data.h"

namespace studio {
namespace {

// draw_styles picks the value text by position in this table (0 is the model, 2 and 3 are the
// pictures), so reordering the entries means changing those tests too.
constexpr const char* kParts[6] = {"studio.styles.part.model",     "studio.styles.part.shiny",
                                   "studio.styles.part.mug_shots", "studio.styles.part.pc_pictures",
                                   "studio.styles.part.cry",       "studio.styles.part.moves"};
// Each pair is the label on the left and the value on the right of one row in draw_sound, which
// loops over exactly five.
constexpr const char* kWhere[5][2] = {{"studio.sound.where.sent_out", "studio.sound.where.cry"},
                                      {"studio.sound.where.shadow", "studio.sound.where.cry"},
                                      {"studio.sound.where.evolution", "studio.sound.where.cry_both"},
                                      {"studio.sound.where.memo", "studio.sound.where.cry"},
                                      {"studio.sound.where.faint", "studio.sound.where.faint_val"}};

void play_mark(Canvas& c, const Palette& P, float cx, float cy, bool hovered) {
  c.round_fill(Rect{cx - 12, cy - 12, 24, 24}, 12, hovered ? P.accent : P.accent_bg);
  media_symbol(c, 0, cx + 1, cy, 9, hovered ? P.on_accent : P.text);
}

// Draws one titled card of picture tiles and returns its height, so that draw_looks can place what
// comes below. The pictures are taken by non-const reference because pic_bitmap works on the entry
// itself.
float section(Canvas& c, const PageLook& look, const char* title, std::vector<Pic>& v, float x0, float y0, float cw) {
  const Palette& P = *look.pal;
  // A tile is 96 wide with a gap of 14, hence the step of 110. The 14 is added back because the
  // last tile in a row needs no gap: cw 500 gives 482 / 110, so 4 tiles. picture_section_height
  // uses the same formula and must change together with this one, or the card won't fit its rows.
  const float per = std::max(1.0f, floorf((cw - 32 + 14) / 110));
  const float h = picture_section_height(cw, v.size());
  card(c, P, Rect{x0, y0, cw, h}, tx(title), tx("studio.looks.default"));
  const float scale = c.scale();
  for (size_t k = 0; k < v.size(); ++k) {
    // With 4 tiles per row, picture 5 lands in column 1 of row 1, at x0 + 126 and y0 + 182.
    const float tx0 = x0 + 16 + float(k % size_t(per)) * 110, ty = y0 + 40 + float(k / size_t(per)) * 142;
    c.round_fill(Rect{tx0, ty, 96, 96}, 12, P.card2);
    Pic& p = v[k];
    // The bitmap is made on the picture's first draw on this window's canvas.
    if (const Bitmap* bmp = pic_bitmap(c, p); bmp && p.w > 0 && p.h > 0) {
      // Picks a whole number of device pixels per picture pixel, so that the pixels stay even. A
      // 64 by 64 picture at scale 1.5 gives 1.25 * 1.5 = 1.875, cut to 1, so it covers 64 device
      // pixels. The minimum of 1 means a picture too large for the 80 box is not shrunk below its
      // own pixels.
      const float s = std::max(1.0f, floorf(std::min(80.0f / float(p.h), 80.0f / float(p.w)) * scale)) / scale;
      const float pw = float(p.w) * s, ph = float(p.h) * s;
      // The corner is rounded in device pixels and then turned back to layout units; centring
      // alone could leave it between two pixels.
      const float left = roundf((tx0 + (96 - pw) / 2) * scale) / scale,
                  top = roundf((ty + (96 - ph) / 2) * scale) / scale;
      c.draw_bitmap(*bmp, Rect{left, top, pw, ph}, Rect{0, 0, float(p.w), float(p.h)}, 1, true);
    }
    // The texts stay inside the tile's share of the row, centred under its picture, so that
    // a long label ends in its ellipsis before it reaches the next tile's.
    c.text(p.label, Rect{tx0 - 5, ty + 100, 106, 20}, 12, P.mute, Weight::Normal, Align::Centre, false);
    c.text(tx("studio.looks.size", {{"w", widen(std::to_string(p.w))}, {"h", widen(std::to_string(p.h))}}),
           Rect{tx0 - 5, ty + 118, 106, 16}, 10.5f, P.faint, Weight::Normal, Align::Centre, false);
  }
  return h;
}

// Returns null when the selection is negative or past the end of the list. The pointer goes into
// g.all, so it must not be kept across a change to that list.
const Entry* selected_entry() {
  return g.selected >= 0 && size_t(g.selected) < g.all.size() ? &g.all[size_t(g.selected)] : nullptr;
}

}  // namespace

// Only one species can have a second style, and only while the Japanese disc is present; all
// others have one.
int style_count(int species) { return species == kStyleVellik && japanese_disc() != nullptr ? 2 : 1; }

// Index of the style marked as the one in the game: 1 needs the species, the Japanese disc and the
// language "ja" together, and anything else gives 0. It is separate from style_now, which is the
// style being viewed.
int style_in_game(int species) {
  return species == kStyleVellik && japanese_disc() != nullptr && g.prefs.lang_code == "ja" ? 1 : 0;
}

// Returns the width drawn so the caller can set the next chip beside it; the gap between chips is
// the caller's to add.
float style_chip(Canvas& c, std::u16string_view s, float x, float y, Colour bg, Colour fg) {
  const float w = c.text_width(s, 11, Weight::Normal) + 12;
  c.round_fill(Rect{x, y, w, 18}, 5, bg);
  c.text(s, Rect{x, y, w, 18}, 11, fg, Weight::Normal, Align::Centre, false);
  return w;
}

// Draws one row 38 high. A play_id of -1 makes it plain: no play mark, no hover and no hit area.
// The later flag gives faint ink and, only without a play_id, a plus sign. An empty tag or right
// text takes up no room.
void cry_row(Canvas& c, const PageLook& look, float x, float y, float w, int play_id, std::u16string_view name,
             std::u16string_view tag, std::u16string_view right, bool later, bool in_use) {
  const Palette& P = *look.pal;
  const float cx = x + 22, cy = y + 19;
  // The test for -1 keeps a plain row from lighting up when look.hover is itself -1.
  const bool hovered = play_id != -1 && look.hover == play_id;
  c.round_line(Rect{x, y, w, 38}, 9, in_use ? P.accent_line : hovered ? P.line2 : P.line, 1);
  if (play_id != -1) {
    // Inset by 1 on each side because the outline is already drawn and would otherwise be painted
    // over.
    if (hovered) c.round_fill(Rect{x + 1, y + 1, w - 2, 36}, 8, P.hover);
    play_mark(c, P, cx, cy, hovered);
  } else if (later) {
    c.text(u"+", Rect{x + 12, y, 20, 38}, 15, P.faint, Weight::Normal, Align::Centre, false);
  }
  const Colour ink = later ? P.faint : P.text;
  const float rw = right.empty() ? 0 : c.text_width(right, 12, Weight::Normal) + 14;
  if (!tag.empty()) {
    const float tagw = c.text_width(tag, 11, Weight::Normal) + 12;
    // The name gets what the left margin, tag and right text leave. With w 300, rw 50 and tagw 40
    // that is 300 - 44 - 50 - 48 - 8 = 150, and it never falls under 10.
    const float nw = std::max(10.0f, w - 44 - rw - (tagw + 8) - 8);
    c.text(name, Rect{x + 44, y, nw, 38}, 13.5f, ink, Weight::Normal, Align::Leading, false);
    // The tag follows the end of a short name: a name 100 wide puts it at x + 152. A long name is
    // counted only up to nw, so it can't push the tag into the right text.
    const float tx0 = x + 44 + std::min(c.text_width(name, 13.5f, Weight::Normal), nw) + 8;
    c.round_fill(Rect{tx0, cy - 10, tagw, 20}, 5, in_use ? P.accent_bg : P.chip);
    c.text(tag, Rect{tx0, cy - 10, tagw, 20}, 11, in_use ? P.accent2 : P.text2, Weight::Normal, Align::Centre, false);
  } else {
    c.text(name, Rect{x + 44, y, std::max(10.0f, w - 44 - rw - 8), 38}, 13.5f, ink, Weight::Normal, Align::Leading,
           false);
  }
  if (rw > 0) c.text(right, Rect{x + w - rw - 8, y, rw, 38}, 12, P.mute, Weight::Normal, Align::Trailing, false);
  if (play_id != -1 && look.hits) hit(*look.hits, Rect{x, y, w, 38}, play_id);
}

// Height of the card that section draws for count pictures: 142 for each row, plus 40 above and 6
// below. With cw 500 and 9 pictures there are 4 per row and 3 rows, so 472. No pictures still
// counts as one row, which leaves an empty card of 188.
float picture_section_height(float cw, size_t count) {
  const float per = std::max(1.0f, floorf((cw - 32 + 14) / 110));
  const float rows = std::max(1.0f, ceilf(float(count) / per));
  return rows * 142 + 46;
}

// Lists the styles on the left and the parts of the viewed style on the right, then hands the
// space below to draw_looks. Draws nothing without a selected entry.
void draw_styles(Canvas& c, const PageLook& look, Rect ct) {
  const Entry* e = selected_entry();
  if (!e) return;
  const Palette& P = *look.pal;
  const int sp = e->index, n = style_count(sp), cur = style_now(sp), live = style_in_game(sp);
  // True only for the species that could have a second style but lacks the disc for it, so the
  // note about it doesn't appear for others.
  const bool missing = sp == kStyleVellik && n < 2;
  const float lw = std::min(floorf(0.36f * ct.w), 340.0f);
  const float rx = ct.x + lw + 14, rw = ct.w - lw - 14;
  // One style with the note gives 40 + 66 + 58 = 164; two styles give 40 + 132 + 6 = 178.
  const float lh = 40 + 66 * float(n) + (missing ? 58 : 6);
  card(c, P, Rect{ct.x, ct.y, lw, lh}, tx("studio.styles.title"), widen(std::to_string(n)));
  for (int i = 0; i < n; ++i) {
    const float x = ct.x + 12, y = ct.y + 40 + 66 * float(i), w = lw - 24;
    const Rect row{x, y, w, 60};
    if (i == cur) {
      c.round_fill(row, 8, P.accent_bg);
      c.round_line(row, 8, P.accent_line, 1);
    } else if (look.hover == HIT_STYLE + i) {
      c.round_fill(row, 8, P.hover);
    }
    if (!g.mugs.empty()) {
      // Every style row shows the same first mug shot; the picture doesn't tell the styles apart.
      if (const Bitmap* mug = pic_bitmap(c, g.mugs[0])) draw_mug(c, mug, x + 8, y + 8, 44);
    }
    c.text(tx(i == 0 ? "studio.styles.game" : "studio.styles.japanese"), Rect{x + 62, y + 6, w - 70, 24}, 13.5f, P.text,
           Weight::Medium, Align::Leading, false);
    float cx = x + 62;
    cx +=
        style_chip(c, tx(i == 0 ? "studio.styles.src_disc" : "studio.styles.src_jp"), cx, y + 34, P.card2, P.text2) + 6;
    if (i == cur) cx += style_chip(c, tx("studio.styles.viewing"), cx, y + 34, P.accent_bg, P.accent2) + 6;
    // With a single style there is nothing to compare, so this chip appears only when there are
    // two.
    if (i == live && n == 2) style_chip(c, tx("studio.styles.in_game"), cx, y + 34, alpha(P.accent, 0.25f), P.text);
    if (look.hits) hit(*look.hits, row, HIT_STYLE + i);
  }
  if (missing) {
    // The note starts at 106 = 40 + 66, just under the first row. That is free because missing
    // implies a single style.
    c.text(tx("studio.styles.no_jp"), Rect{ct.x + 16, ct.y + 106, lw - 32, 50}, 12, P.mute, Weight::Normal,
           Align::Leading, true);
  }
  card(c, P, Rect{rx, ct.y, rw, 284}, tx("studio.styles.parts_title"), u"");
  for (int k = 0; k < 6; ++k) {
    const float y = ct.y + 40 + 34 * float(k);
    if (k) c.fill(Rect{rx + 16, y, rw - 32, 1}, P.line);
    c.text(tx(kParts[k]), Rect{rx + 16, y, 130, 34}, 13, P.text2, Weight::Normal, Align::Leading, false);
    // Only the model's text depends on the style being viewed; the other parts read the same for
    // both.
    const char* value = k == 0             ? (cur == 1 ? "studio.styles.model_jp" : "studio.styles.model_game")
                        : k == 2 || k == 3 ? "studio.styles.pictures_below"
                                           : "studio.styles.game_part";
    c.text(tx(value), Rect{rx + 150, y, rw - 240, 34}, 13, P.text, Weight::Normal, Align::Leading, false);
    c.text(tx("studio.styles.from"), Rect{rx + rw - 86, y, 70, 34}, 12, P.faint, Weight::Normal, Align::Trailing,
           false);
  }
  c.text(tx("studio.styles.later_note"), Rect{rx + 16, ct.y + 250, rw - 32, 30}, 12, P.mute, Weight::Normal,
         Align::Leading, false);
  // Starts 14 below the taller of the two cards. The parts card is fixed at 284, so the style list
  // only matters if it grows past that.
  draw_looks(c, look, ct, ct.y + std::max(284.0f, lh) + 14);
}

// Draws the two picture sections and the model line. A negative top means there is nothing above,
// so drawing starts at the top of ct.
void draw_looks(Canvas& c, const PageLook& look, Rect ct, float top) {
  const Palette& P = *look.pal;
  float y = top < 0 ? ct.y : top;
  // Wide enough for two sections side by side: at 640 each gets floor(626 / 2) = 313. Below that
  // they are stacked with 14 between them.
  if (ct.w >= 640) {
    const float cw = floorf((ct.w - 14) / 2);
    const float a = section(c, look, "studio.inspector.mug_shots", g.mugs, ct.x, y, cw);
    const float b = section(c, look, "studio.inspector.pc_pictures", g.pcs, ct.x + cw + 14, y, cw);
    // The model line goes under the taller section, since the two can hold different numbers of
    // pictures.
    y += std::max(a, b);
  } else {
    const float a = section(c, look, "studio.inspector.mug_shots", g.mugs, ct.x, y, ct.w);
    const float b = section(c, look, "studio.inspector.pc_pictures", g.pcs, ct.x, y + a + 14, ct.w);
    y += a + 14 + b;
  }
  c.text(tx("studio.inspector.model"), Rect{ct.x, y + 18, ct.w, 22}, 10.5f, P.mute, Weight::SemiBold, Align::Leading,
         false);
  c.text(g.model_info, Rect{ct.x, y + 42, ct.w, 24}, 13.5f, P.text, Weight::Normal, Align::Leading, false);
}

// Draws the cries card and the card saying where they are heard, beside each other from a width of
// 760 and stacked below that. Without a cry the layout stays the same, but nothing in it can be
// played.
void draw_sound(Canvas& c, const PageLook& look, Rect ct, float top) {
  const Entry* e = selected_entry();
  if (!e) return;
  const Palette& P = *look.pal;
  const VaskSound* cry = cry_for(e->index);
  const bool side = ct.w >= 760;
  const float w = side ? floorf(0.58f * ct.w) : ct.w;
  const float rw = side ? ct.w - w - 14 : ct.w;
  card(c, P, Rect{ct.x, top, w, 356}, tx("studio.sound.cries_title"), u"");
  const float x = ct.x + 14, iw = w - 28;
  const std::u16string heading = tx("studio.cries.cry");
  c.text(heading, Rect{x + 2, top + 40, iw, 22}, 13.5f, P.text, Weight::SemiBold, Align::Leading, false);
  c.text(tx("studio.sound.cry_where"),
         Rect{x + 2 + c.text_width(heading, 13.5f, Weight::SemiBold) + 8, top + 40, iw, 22}, 12, P.mute, Weight::Normal,
         Align::Leading, false);
  const float y = top + 66;
  if (cry) {
    cry_row(c, look, x, y, iw, HIT_CRY, tx("studio.sound.game"), tx("studio.sound.in_use"), cry_length(*cry, false),
            false, true);
  } else {
    cry_row(c, look, x, y, iw, -1, tx("studio.cries.none"), u"", u"", true, false);
  }
  // Rows for adding a sound pass -1 and later, so they are shown faint and take no clicks.
  cry_row(c, look, x, y + kCryRow, iw, -1, tx("studio.sound.add_cry"), u"", u"", true, false);
  c.text(tx("studio.cries.faint"), Rect{x + 2, top + 168, iw, 22}, 13.5f, P.text, Weight::SemiBold, Align::Leading,
         false);
  const float y2 = top + 194;
  c.round_line(Rect{x, y2, iw, 56}, 9, P.accent_line, 1);
  // Needs a cry as well as the hover, matching the hit area, which is registered only when there
  // is one.
  const bool hovered = cry && look.hover == HIT_CRY_FAINT;
  if (cry) {
    if (hovered) c.round_fill(Rect{x + 1, y2 + 1, iw - 2, 54}, 8, P.hover);
    play_mark(c, P, x + 22, y2 + 28, hovered);
  }
  // The flag selects the faint version's length; the row above passes false for the ordinary cry.
  const std::u16string len = cry ? cry_length(*cry, true) : std::u16string();
  const float d = len.empty() ? 0 : c.text_width(len, 12, Weight::Normal) + 14;
  const float ew = std::max(10.0f, iw - 44 - d - 8);
  const std::u16string game = tx("studio.sound.game"), in_use = tx("studio.sound.in_use");
  c.text(game, Rect{x + 44, y2 + 7, ew, 22}, 13.5f, P.text, Weight::Normal, Align::Leading, false);
  const float tagw = c.text_width(in_use, 11, Weight::Normal) + 12;
  // The chip follows the text but is held back so that its right end stays within ew and clear of
  // the length.
  const Rect chip{x + 44 + std::min(c.text_width(game, 13.5f, Weight::Normal) + 8, ew - tagw), y2 + 8, tagw, 20};
  c.round_fill(chip, 5, P.accent_bg);
  c.text(in_use, chip, 11, P.accent2, Weight::Normal, Align::Centre, false);
  if (cry) {
    c.text(tx("studio.sound.made"), Rect{x + 44, y2 + 30, ew, 20}, 12, P.mute, Weight::Normal, Align::Leading, false);
    c.text(len, Rect{x + iw - d - 8, y2, d, 56}, 12, P.mute, Weight::Normal, Align::Trailing, false);
    if (look.hits) hit(*look.hits, Rect{x, y2, iw, 56}, HIT_CRY_FAINT);
  }
  cry_row(c, look, x, y2 + kFaintRowH, iw, -1, tx("studio.sound.add_faint"), u"", u"", true, false);
  c.text(tx("studio.sound.forms"), Rect{x + 2, y2 + 110, iw - 4, 44}, 12, P.mute, Weight::Normal, Align::Leading, true);
  // Stacked, the second card starts at 370, which is the first card's height of 356 plus a gap of
  // 14.
  const Rect where = side ? Rect{ct.x + w + 14, top, rw, 280} : Rect{ct.x, top + 370, ct.w, 280};
  card(c, P, where, tx("studio.sound.where_title"), u"");
  for (int r = 0; r < 5; ++r) {
    const float ry = where.y + 40 + 34 * float(r);
    if (r) c.fill(Rect{where.x + 16, ry, where.w - 32, 1}, P.line);
    c.text(tx(kWhere[r][0]), Rect{where.x + 16, ry, where.w / 2, 34}, 13, P.mute, Weight::Normal, Align::Leading,
           false);
    c.text(tx(kWhere[r][1]), Rect{where.x + where.w / 2, ry, where.w / 2 - 16, 34}, 13, P.text, Weight::Normal,
           Align::Trailing, false);
  }
  // The five rows end at 40 + 5 * 34 = 210, so the note begins 6 below them.
  c.text(tx("studio.sound.style_note"), Rect{where.x + 16, where.y + 216, where.w - 32, 60}, 12, P.mute, Weight::Normal,
         Align::Leading, true);
}

// A short form of the Sound tab's playback rows, using the same hit ids as draw_sound. The link at
// the bottom stays there whether or not the species has a cry.
void draw_cries_card(Canvas& c, const PageLook& look, Rect r, const Entry& e) {
  const Palette& P = *look.pal;
  card(c, P, r, tx("studio.cries.title"), u"");
  if (const VaskSound* cry = cry_for(e.index)) {
    cry_row(c, look, r.x + 14, r.y + 40, r.w - 28, HIT_CRY, tx("studio.cries.cry"), u"", cry_length(*cry, false), false,
            false);
    cry_row(c, look, r.x + 14, r.y + 86, r.w - 28, HIT_CRY_FAINT, tx("studio.cries.faint"), tx("studio.cries.preview"),
            cry_length(*cry, true), false, false);
  } else {
    c.text(tx("studio.cries.none"), Rect{r.x + 18, r.y + 40, r.w - 36, 84}, 13, P.faint, Weight::Normal, Align::Leading,
           true);
  }
  const std::u16string link = tx("studio.cries.in_sound");
  const float lw = c.text_width(link, 12.5f, Weight::Medium);
  const float y = r.y + r.h - 34;
  const bool hovered = look.hover == HIT_CRY_SOUND;
  c.text(link, Rect{r.x + 16, y, lw + 4, 30}, 12.5f, hovered ? P.text : P.accent2, Weight::Medium, Align::Leading,
         false);
  if (hovered) c.fill(Rect{r.x + 16, y + 23, lw, 1}, P.accent2);
  // The hit area reaches 6 past the text on both sides, so the link is easier to hit than its
  // letters.
  if (look.hits) hit(*look.hits, Rect{r.x + 10, y, lw + 12, 30}, HIT_CRY_SOUND);
}

}  // namespace studio
