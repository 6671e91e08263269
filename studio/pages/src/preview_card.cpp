// The Moves and Animations preview card.
#include "studio/preview_card.h"

#include <math.h>

#include <algorithm>
#include <string>
#include <vector>

#include "studio/anim_cards.h"
#include "studio/lang.h"
#include "studio/learnset_card.h"
#include "studio/overview_cards.h"
#include "studio/preview.h"
#include "studio/species_data.h"
#include "studio/species_header.h"
#include "studio/timeline.h"

namespace studio {
namespace {

// Paints the preview card for the chosen move or animation, from the form strip and stage down to
// the play controls, facts and buttons. draw_preview_card fetches the chosen row and animation
// once, takes each block's vertical position from MovesGeo, and hands them to the helpers.
// Playback state comes from g.viewer and settings from g.prefs and g; nothing here changes them,
// since buttons only register areas in look.hits. An animation index below 0 means there is
// nothing to play and greys the controls, while anim_tab leaves out what belongs to moves alone.
float w125(Canvas& c, std::u16string_view s, Weight weight = Weight::Normal) { return c.text_width(s, 12.5f, weight); }

// A plain search over n entries, so n has to match the array it is called with.
bool listed(const int* list, size_t n, int move) { return std::find(list, list + n, move) != list + n; }

std::u16string dec(int v) { return widen(std::to_string(v)); }

// 7. The form strip: 40-DIP tiles, labelled while there are at most eight forms.
void form_strip(Canvas& c, const PageLook& look, float px, float xr, float y0) {
  const Palette& P = *look.pal;
  // From nine forms on the labels go, the line step shrinks from 66 to 48 and the click area from
  // 56 to 40.
  const bool named = g.forms.size() <= 8;
  const float step = named ? 66 : 48;
  float x = px, y = y0;
  for (size_t i = 0; i < g.forms.size(); ++i) {
    // The first tile of a line is placed even if it doesn't fit, which keeps the loop from
    // wrapping without end. With 200 of room, tiles start at 0, 48, 96 and 144; the fifth would
    // end at 232 and wraps.
    if (x > px && x + 40 > xr) x = px, y += step;
    const FormCard& f = g.forms[i];
    const int id = HIT_FORM + int(i);
    const bool shown = int(i) == g.form;
    if (look.hover == id && f.available && !shown) {
      c.round_fill(Rect{x, y, 40, 40}, 8, P.hover);
    } else if (shown) {
      // The outline's 1.5 stroke lies 0.75 inside the tile (the line itself sits half a DIP
      // inside the rectangle it is given), as the Overview's form tiles have it.
      c.round_line(Rect{x + 0.25f, y + 0.25f, 39.5f, 39.5f}, 8, P.accent, 1.5f);
    } else {
      c.round_line(Rect{x, y, 40, 40}, 8, P.line, 1);
    }
    // The bitmaps come from the same cache as the Overview's form card, so each picture is built
    // once for both.
    if (const Bitmap* bmp = form_mug_bitmap(c, int(i))) {
      if (f.available) draw_mug(c, bmp, x + 3, y + 3, 34);
      else fill_rounded_picture(c, bmp, x + 3, y + 3, 34, 6.8f, 0.3f);
    }
    if (named) {
      c.text(f.label, Rect{x - 14, y + 42, 68, 16}, 10.5f,
             shown         ? P.text
             : f.available ? P.mute
                           : P.faint,
             shown ? Weight::SemiBold : Weight::Normal, Align::Centre, false);
    }
    // The shown form and unavailable ones can't be clicked, and neither can ids past HIT_FORM_END.
    if (f.available && !shown && look.hits && id <= HIT_FORM_END)
      hit(*look.hits, Rect{x, y, 40, named ? 56.0f : 40.0f}, id);
    x += 48;
  }
}

// 8. The stage choices, normal or shiny, the test button, the rate and reset buttons.
void view_row(Canvas& c, const PageLook& look, float px, float xr, float y, bool anim_tab) {
  const std::vector<SegOption> stages = {
      {tx(kStageKeys[0]), HIT_VIEW_STUDIO}, {tx(kStageKeys[1]), HIT_VIEW_PLAIN}, {tx(kStageKeys[2]), HIT_VIEW_ARENA}};
  // The two tabs keep their stage separately: g.an_stage here, g.arena and g.plain for moves,
  // where arena wins if both are set. The sum at the end needs HIT_VIEW_PLAIN to follow directly
  // on HIT_VIEW_STUDIO.
  const int active = anim_tab ? (g.an_stage == 2   ? HIT_VIEW_ARENA
                                 : g.an_stage == 1 ? HIT_VIEW_PLAIN
                                                   : HIT_VIEW_STUDIO)
                              : (g.arena ? HIT_VIEW_ARENA : HIT_VIEW_STUDIO + (g.plain ? 1 : 0));
  const float sw = segmented_width(c, stages);
  // segmented takes its right edge, so a control that should start at px is given px + sw.
  segmented(c, look, px + sw, y, stages, active);
  float x = px + sw + 10;
  const std::vector<SegOption> looks = {{tx("studio.pic.normal"), HIT_NORMAL}, {tx("studio.pic.shiny"), HIT_SHINY}};
  const float lw = segmented_width(c, looks);
  // Whatever doesn't fit is left out whole, and x stays put so the next control can use the room.
  if (xr >= x + lw) {
    // Relies on HIT_SHINY being HIT_NORMAL + 1.
    segmented(c, look, x + lw, y, looks, HIT_NORMAL + (g.shiny ? 1 : 0));
    x += lw + 10;
  }
  const std::u16string test = tx("studio.moves.test");
  const float tw = w125(c, test) + 24;
  // The width already holds the gap of 8 to the rate button, and is 0 on the tab without a reset
  // button, so the sums below work for both.
  const float resw = anim_tab ? reset_button_width(c, false) + 8 : 0;
  const float rw = rate_button_width(c);
  // The test button is drawn only if the rate and reset buttons would still fit after it, so it
  // gives way before they do.
  if (xr >= x + tw + 8 + resw + rw) {
    faded_button(c, look, test, x, y, HIT_LATER + 1);
    x += tw + 8;
  }
  if (xr >= x + resw + rw) {
    // The rate button hangs from the right edge whatever stands on the left, and reset is placed
    // to its left.
    rate_button(c, look, xr - rw, y);
    if (anim_tab) reset_button(c, look, xr - rw - resw, y, false);
  }
}

// 11. The play controls: play or pause, the two steps, the frame text, the target chip,
// the turn or part chooser and the hint, dropped in that order as room runs out.
void controls(Canvas& c, const PageLook& look, float px, float pw, float y, int a, int frames, int len,
              const LearnRow* r, bool anim_tab) {
  const Palette& P = *look.pal;
  const float xr = px + pw;
  // Only the animation shown here counts as running; if the viewer plays another one, this card
  // offers Play.
  const bool running = a >= 0 && g.viewer.playing() == a;
  const bool held = running && g.viewer.held();
  const bool pause = running && !held;
  const std::u16string label = tx(pause ? "studio.moves.pause" : "studio.moves.play");
  // The 44 is 28 for the symbol in front of the label and 16 after it. The width follows the
  // label, so the step buttons shift when Play turns into Pause.
  const float bw = 44 + w125(c, label, Weight::SemiBold);
  const Rect play{px, y, bw, 30};
  // With no animation the same shapes are drawn in faint colours at the same places and no click
  // area is registered, so the line doesn't jump.
  if (a < 0) {
    c.round_line(play, 7, alpha(P.line2, 0.6f), 1);
    media_symbol(c, 0, px + 17, y + 15, 10, P.faint);
    c.text(label, Rect{px + 28, y, bw - 34, 30}, 12.5f, P.faint, Weight::SemiBold, Align::Leading, false);
  } else {
    c.round_fill(play, 7, look.hover == HIT_PLAY ? alpha(P.accent, 0.2f) : P.accent_bg);
    c.round_line(play, 7, P.accent_line, 1);
    media_symbol(c, pause ? 1 : 0, px + 17, y + 15, 10, P.accent2);
    c.text(label, Rect{px + 28, y, bw - 34, 30}, 12.5f, P.accent2, Weight::SemiBold, Align::Leading, false);
    if (look.hits) hit(*look.hits, play, HIT_PLAY);
  }
  float sx = px + bw + 8;
  // Each square is 30 wide with a gap of 4, and symbols 2 and 3 are the step back and forward.
  for (int k = 0; k < 2; ++k, sx += 34) {
    const int id = k == 0 ? HIT_STEP_BACK : HIT_STEP_FWD;
    const Rect sq{sx, y, 30, 30};
    if (a < 0) {
      c.round_fill(sq, 7, P.card);
      c.round_line(sq, 7, alpha(P.line2, 0.6f), 1);
      media_symbol(c, 2 + k, sx + 15, y + 15, 10, P.faint);
    } else {
      c.round_fill(sq, 7, look.hover == id ? P.hover : P.card);
      c.round_line(sq, 7, P.line2, 1);
      media_symbol(c, 2 + k, sx + 15, y + 15, 10, P.text2);
      if (look.hits) hit(*look.hits, sq, id);
    }
  }
  const float xs = sx - 4;  // the right edge of the second square
  std::u16string fr;
  // Frames count from 0 in the viewer and from 1 on screen, so held at frame 0 reads as 1. The
  // number appears only while held; otherwise the length is shown, and nothing at all if that is
  // 0.
  if (held) fr = tx("studio.moves.frame", {{"n", dec(g.viewer.once_frame() + 1)}, {"count", dec(frames)}});
  else if (len > 0) fr = tx("studio.moves.frames", {{"count", dec(len)}});
  const float fw = w125(c, fr) + 6;
  float right = xr;
  if (!anim_tab) {
    const float cw = target_chip_width(c, 0.4f * pw);
    // The target chip may take up to 40 percent of the width, and is drawn only if it leaves the
    // frame text its room and a gap of 8. The variable right then marks where the next item from
    // the right must end.
    if (xr - cw > xs + 6 + fw + 8) {
      const float x = xr - cw;
      c.round_fill(Rect{x, y + 3, cw, 24}, 6, look.hover == HIT_TARGET ? P.hover : alpha(P.line, 0.5f));
      const std::u16string lt = tx("studio.moves.target"), name = target_name(g.prefs.target_species);
      const float lw = w125(c, lt);
      // The same limits as in target_chip_width, so the name fills the chip exactly. With pw 500
      // and a label of 50, the name gets at most 200 - 50 - 40 = 110, and 50 + 10 + 8 + 110 + 22
      // is 200 again.
      const float vw = std::min(std::max(20.0f, 0.4f * pw - lw - 40), w125(c, name, Weight::Medium));
      c.text(lt, Rect{x + 10, y, lw + 2, 30}, 12.5f, P.mute, Weight::Normal, Align::Leading, false);
      c.text(name, Rect{x + 10 + lw + 8, y, vw, 30}, 12.5f, P.text, Weight::Medium, Align::Leading, false);
      c.text(u"\u25BE", Rect{x + cw - 18, y, 12, 30}, 11, P.text2, Weight::Normal, Align::Leading, false);
      if (look.hits) hit(*look.hits, Rect{x, y, cw, 30}, HIT_TARGET);
      right = xr - cw - 14;
    }
    // A turn or part chooser is offered only for rows of groups 0 to 2, and only for moves in one
    // of the two lists; kTame is asked first. For other moves the chooser stays empty and nothing
    // is drawn.
    if (r && r->group >= 0 && r->group <= 2) {
      std::vector<SegOption> chooser;
      int active = 0;
      if (listed(kTame, 9, r->move)) {
        chooser = {{tx("studio.moves.turn1"), HIT_TURN1}, {tx("studio.moves.turn2"), HIT_TURN2}};
        // Any turn other than 1 lights the second choice, and any part value other than 1 or 2
        // below lights the first.
        active = g.turn == 1 ? HIT_TURN1 : HIT_TURN2;
      } else if (listed(kEvent, 6, r->move)) {
        chooser = {{tx("studio.moves.parts_move"), HIT_PARTS_MOVE},
                   {tx("studio.moves.parts_follow"), HIT_PARTS_FOLLOW},
                   {tx("studio.moves.parts_both"), HIT_PARTS_BOTH}};
        active = g.parts == 1 ? HIT_PARTS_FOLLOW : g.parts == 2 ? HIT_PARTS_BOTH : HIT_PARTS_MOVE;
      }
      if (!chooser.empty()) {
        const float w = segmented_width(c, chooser);
        // The chooser is measured against what the target chip left over, and moves the limit
        // further left only if it is drawn.
        if (right - w > xs + 6 + fw + 8) {
          segmented(c, look, right, y, chooser, active);
          right -= w + 14;
        }
      }
    }
  }
  const std::u16string hint = tx("studio.viewer.hint");
  const float hw = c.text_width(hint, 12, Weight::Normal) + 4;
  // The hint comes last and needs a gap of 16, so it shows only in room the chip and chooser
  // didn't take.
  if (right - hw > fw + xs + 6 + 16)
    c.text(hint, Rect{right - hw, y, hw, 30}, 12, P.faint, Weight::Normal, Align::Leading, false);
  const TextStyle figures(true, 0);
  // The width never falls below 10, even where the controls have used up the line, so the
  // rectangle can't turn negative.
  c.text(fr, Rect{xs + 6, y, std::max(10.0f, right - xs - 12), 30}, 12.5f, P.mute, Weight::Normal, Align::Leading,
         false);
}

// 12. The option switches from the right: particles, lighting, the battle camera, and a
// note on the target's missing reaction.
void options(Canvas& c, const PageLook& look, float px, float xr, float y, const ViewFacts& view, bool anim_tab) {
  const Palette& P = *look.pal;
  std::u16string note;
  int slot = 0;
  if (!anim_tab && g.prefs.target_species >= 0) {
    // The viewer is asked only when a target is chosen. The call fills in slot, which the note
    // names, and the results -1 and -2 are the ones that bring up the note.
    const int reaction = g.viewer.target_reaction(&slot);
    if (reaction == -1 || reaction == -2)
      note = tx("studio.moves.target_no_hit", {{"name", target_name(g.prefs.target_species)}, {"slot", dec(slot)}});
  }
  const std::u16string pt = tx("studio.moves.particles");
  const float ptw = 44 + w125(c, pt);
  if (view.has_particles) {
    toggle_switch(c, look, xr, y, pt, g.prefs.particles_on, HIT_PARTICLES);
  } else {
    // Without particles a faint switch is drawn by hand in the place of the real one. It keeps a
    // click area under another id, so the particles setting isn't reached from here.
    c.round_fill(Rect{xr - ptw, y + 7, 30, 16}, 8, alpha(P.line2, 0.6f));
    c.round_fill(Rect{xr - ptw + 8 - 5.5f, y + 15 - 5.5f, 11, 11}, 5.5f, P.faint);
    c.text(pt, Rect{xr - ptw + 38, y, ptw - 38, 30}, 12.5f, P.faint, Weight::Normal, Align::Leading, false);
    if (look.hits) hit(*look.hits, Rect{xr - ptw, y, ptw, 30}, HIT_LATER + 3);
  }
  // The space for particles is taken in both cases, so the other switches don't move when a model
  // has none.
  float a = xr - ptw - 12;
  const float lw = toggle_width(c, "studio.view.lighting");
  // The limit a moves left only past a switch that was drawn, so if lighting doesn't fit, a
  // narrower battle camera switch may still take its place.
  if (px <= a - lw) {
    toggle_switch(c, look, a + 2, y, tx("studio.view.lighting"), g.prefs.game_light, HIT_LIGHTING);
    a -= lw + 12;
  }
  if (!anim_tab) {
    const float bw = toggle_width(c, "studio.view.battle_camera");
    if (px <= a - bw) {
      toggle_switch(c, look, a + 2, y, tx("studio.view.battle_camera"), g.prefs.battle_cam, HIT_BATTLECAM);
      a -= bw + 12;
    }
  }
  // The note gets what the switches leave and is dropped at 80 or less, where little of it could
  // be read.
  if (!note.empty() && a - px > 80)
    c.text(note, Rect{px, y, a - px - 8, 30}, 12, P.mute, Weight::Normal, Align::Leading, false);
}

// 13. The chosen row's facts: an animation's name and length, or a move's animation, type,
// numbers, how it is learned and its description.
void information(Canvas& c, const PageLook& look, float px, float pw, float yi, const LearnRow& r, int a, int len) {
  const Palette& P = *look.pal;
  const float xr = px + pw;
  const bool anim_row = r.group == 4;
  std::vector<const char*> labels;
  if (anim_row) labels = {"studio.anim.info_name", "studio.anim.info_len"};
  else
    labels = {"studio.moves.info_anim", "studio.moves.info_type", "studio.moves.info_numbers",
              "studio.moves.info_learned", "studio.moves.info_desc"};
  float lw = 0;
  // The label column is as wide as the longest label of this row's kind, plus 16; animation rows
  // have two labels and moves have five.
  for (const char* k : labels) lw = std::max(lw, c.text_width(tx(k), 13, Weight::Normal));
  lw += 16;
  const float xv = px + lw, wv = pw - lw;
  // Label k stands 24 * k below yi. The values further down use the same offsets written out, so a
  // new or moved label needs its value moved as well.
  for (size_t k = 0; k < labels.size(); ++k)
    c.text(tx(labels[k]), Rect{px, yi + 24 * float(k), lw, 22}, 13, P.mute, Weight::Normal, Align::Leading, false);
  if (anim_row) {
    c.text(anim_name(r.anim), Rect{xv, yi, wv, 22}, 13, P.text, Weight::SemiBold, Align::Leading, false);
    c.text(tx("studio.anim.frames", {{"n", dec(len)}}), Rect{xv, yi + 24, wv, 22}, 13, P.text, Weight::Normal,
           Align::Leading, false);
    // Animation rows end here, because everything below describes a move.
    return;
  }
  // Line 0: the animation, its length and the link to it.
  const int ma = move_anim(r);
  // Either index being negative is enough to show "none"; the length and the link would have
  // nothing to refer to.
  if (a < 0 || ma < 0) {
    c.text(tx("studio.moves.anim_none"), Rect{xv, yi, wv, 22}, 13, P.text, Weight::Normal, Align::Leading, false);
  } else {
    const std::u16string name = anim_name(ma);
    const float nw = c.text_width(name, 13, Weight::SemiBold);
    c.text(name, Rect{xv, yi, wv, 22}, 13, P.text, Weight::SemiBold, Align::Leading, false);
    // Name, length and link differ in weight or colour, so they are separate runs, each placed by
    // the measured width of those before it.
    const std::u16string mid = u" \u00B7 " + tx("studio.anim.frames", {{"n", dec(len)}}) + u" \u00B7 ";
    const float mw = c.text_width(mid, 13, Weight::Normal);
    c.text(mid, Rect{xv + nw, yi, std::max(4.0f, wv - nw), 22}, 13, P.text2, Weight::Normal, Align::Leading, false);
    const float x = xv + nw + mw;
    const std::u16string see = tx("studio.anim.see");
    const float sw = c.text_width(see, 13, Weight::Normal);
    // The link appears only if all of it fits before the right edge. Its click area goes with it,
    // so a hidden link can't be hit.
    if (x + sw <= xr) {
      const bool hot = look.hover == HIT_SEE_ANIM;
      c.text(see, Rect{x, yi, sw + 2, 22}, 13, hot ? P.text : P.accent2, Weight::Normal, Align::Leading, false);
      if (hot) c.fill(Rect{x, yi + 19, sw, 1}, P.accent2);
      if (look.hits) hit(*look.hits, Rect{x - 2, yi, sw + 4, 22}, HIT_SEE_ANIM);
    }
  }
  // Line 1: the type and the kind.
  const float y1 = yi + 24;
  const Colour dot = type_dot(r.mv.type);
  c.round_fill(Rect{xv, y1 + 11 - 4.5f, 9, 9}, 4.5f, dot);
  c.text(type_name(r.mv.type) + u" \u00B7 " + move_kind(r.mv), Rect{xv + 15, y1, wv - 15, 22}, 13, P.text,
         Weight::Normal, Align::Leading, false);
  // Line 2: power, accuracy, PP.
  {
    const TextStyle figures(true, 0);
    // An accuracy of 0 is written as a dash, not as a number, so 100 reads "100" and 0 reads as a
    // long dash.
    const std::u16string nums = move_number(r.mv.power, 2) + u" \u00B7 " +
                                (r.mv.accuracy != 0 ? dec(r.mv.accuracy) : std::u16string(u"\u2014")) + u" \u00B7 " +
                                dec(r.mv.pp);
    c.text(nums, Rect{xv, yi + 48, wv, 22}, 13, P.text, Weight::Normal, Align::Leading, false);
  }
  // Line 3: how it is learned.
  const std::u16string learned = r.group == 0   ? tx("studio.moves.learned_level", {{"n", dec(r.how)}})
                                 : r.group == 1 ? tx("studio.moves.learned_machine", {{"machine", learn_how(r)}})
                                                : tx("studio.moves.learned_egg");
  c.text(learned, Rect{xv, yi + 72, wv, 22}, 13, P.text, Weight::Normal, Align::Leading, false);
  // The description.
  if (g.disc) {
    // The text is looked up on the disc by message number. With no disc loaded or no text found,
    // the label stays with nothing beside it.
    if (const char* desc = vask_text(g.disc.get(), r.mv.desc_msg)) c.para(widen(desc), xv, yi + 98, wv, 13, P.text2);
  }
}

// 14. The note box under a move, with its link to the move editor.
void note_box(Canvas& c, const PageLook& look, float px, float pw, float yn, const LearnRow& r, const Entry& e) {
  const Palette& P = *look.pal;
  c.round_fill(Rect{px, yn, pw, 72}, 9, P.card2);
  c.round_line(Rect{px, yn, pw, 72}, 9, P.line, 1);
  // The wording depends on whether the row has r.own set; both texts are given the species and the
  // move, and wrap inside a fixed 38.
  c.text(tx(r.own ? "studio.moves.note_own" : "studio.moves.note_general", {{"name", e.name}, {"move", r.name}}),
         Rect{px + 12, yn + 8, pw - 24, 38}, 12.5f, P.text2, Weight::Normal, Align::Leading, true);
  const std::u16string link = tx("studio.moves.open_editor", {{"move", r.name}});
  // A long move name is held to the box's inner width, and the underline and click area follow
  // this same w.
  const float w = std::min(w125(c, link), pw - 24) + 2;
  c.text(link, Rect{px + 12, yn + 46, w, 18}, 12.5f, P.accent2, Weight::Normal, Align::Leading, false);
  c.fill(Rect{px + 12, yn + 63, w, 1}, look.hover == HIT_MOVE_EDITOR ? P.accent2 : P.accent_line);
  if (look.hits) hit(*look.hits, Rect{px + 10, yn + 44, w + 4, 22}, HIT_MOVE_EDITOR);
}

// 15. The "make your own" block: a line, its head and five buttons that flow into lines.
void make_own(Canvas& c, const PageLook& look, Rect pc, float px, float xr, float ys) {
  const Palette& P = *look.pal;
  // The rule runs across the whole card, one unit in from each side so as not to touch the
  // outline, unlike the buttons, which keep to px and xr.
  c.fill(Rect{pc.x + 1, ys, pc.w - 2, 1}, P.line);
  {
    const TextStyle spaced(false, 0.17f);
    c.text(tx("studio.moves.make_own"), Rect{px, ys + 12, xr - px, 20}, 11, P.mute, Weight::SemiBold, Align::Leading,
           false);
  }
  float x = px, y = ys + 38;
  for (int k = 0; k < 5; ++k) {
    const std::u16string label = tx(kMakeOwn[k]);
    // The width is worked out ahead of drawing to decide on the wrap. With 300 of room and buttons
    // 110 wide, they start at 0 and 118; the third would end at 346 and goes to the next line, 38
    // lower.
    const float bw = w125(c, label) + 24;
    // The same rule as the layout's height of the block.
    if (x > px && x - px + bw > xr - px) x = px, y += 38;
    // x moves on by the width faded_button reports, so the wrap above is right only while that
    // equals the label plus 24.
    x += faded_button(c, look, label, x, y, HIT_LATER + 4 + k) + 8;
  }
}

}  // namespace

// Label and name plus 40 for margins, gap and arrow. The name is cut to what max_w leaves but gets
// at least 20, so the result can exceed max_w: a label of 60 with a limit of 100 and a long name
// gives 120. controls() checks the real width before it draws the chip.
float target_chip_width(Canvas& c, float max_w) {
  const float lw = w125(c, tx("studio.moves.target"));
  const float vw =
      std::min(std::max(20.0f, max_w - lw - 40), w125(c, target_name(g.prefs.target_species), Weight::Medium));
  return lw + 10 + 8 + vw + 22;
}

void draw_preview_card(Canvas& c, const PageLook& look, const MovesGeo& m, const Entry& e, const ViewFacts& view,
                       bool anim_tab) {
  const Palette& P = *look.pal;
  const Rect pc = m.prev;
  const float px = pc.x + 16, pw = pc.w - 32, xr = px + pw;
  // 6. The card and its title.
  const LearnRow* r = chosen_row();
  card(c, P, pc, tx("studio.moves.preview"),
       r ? tx("studio.moves.preview_on", {{"move", r->name}, {"name", e.name}}) : std::u16string());
  // The strip needs both a height from the layout and forms to show; a height of 0 means no space
  // was kept for it.
  if (m.forms_h > 0 && !g.forms.empty()) form_strip(c, look, px, xr, m.forms_y);
  view_row(c, look, px, xr, m.view_y, anim_tab);
  // 9. The stage, and why the view shows nothing when it can't.
  const Rect st = m.stage;
  stage_backdrop(c, P, st, anim_tab ? g.an_stage != 0 : g.arena || g.plain);
  // The reason is written over the backdrop, which is painted in either case, so the stage area is
  // never left blank.
  if (!view.ok) {
    c.text(tx("studio.model.none", {{"reason", view.error}}), Rect{st.x + 20, st.y, st.w - 40, st.h}, 13, P.mute,
           Weight::Normal, Align::Centre, true);
  }
  // 10. The timeline.
  const int a = chosen_animation();
  // With no animation the viewer isn't asked; zero lengths and a playhead of -1 go to the timeline
  // and controls instead.
  const int frames = a >= 0 ? g.viewer.timeline_frames(a) : 0;
  const int len = a >= 0 ? g.viewer.animation_frames(a) : 0;
  // The playhead is set only if this very animation is the one playing, so another one's position
  // never shows on this timeline.
  const int playhead = a >= 0 && g.viewer.playing() == a ? g.viewer.once_frame() : -1;
  draw_timeline(c, look, px, m.tl_y, pw, frames, len, playhead);
  controls(c, look, px, pw, m.ctl_y, a, frames, len, r, anim_tab);
  options(c, look, px, xr, m.opt_y, view, anim_tab);
  if (r) information(c, look, px, pw, m.info_y, *r, a, len);
  // The note box talks about a move, so it needs a row that isn't an animation, and it stays off
  // the Animations tab.
  if (r && r->group != 4 && !anim_tab) note_box(c, look, px, pw, m.note_y, *r, e);
  // Unlike the note box, the block of buttons is also drawn when nothing is chosen; only an
  // animation row hides it.
  if (!r || r->group != 4) make_own(c, look, pc, px, xr, m.sub_y);
}

}  // namespace studio
