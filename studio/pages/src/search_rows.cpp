// The search results' rectangles, rows and keys.
#include "studio/search_rows.h"

#include <algorithm>

#include <SDL3/SDL_keycode.h>

#include "studio/lang.h"
#include "studio/search.h"
#include "studio/species_data.h"
#include "studio/win_state.h"

namespace studio {

// Sizes, paints and steers the search results, which appear either in a drop-down under the global
// field or in a centred palette. Both places share g.sres and the selected position g.ssel: the
// keys move the selection, and painting derives the visible rows from it, so no scroll position is
// kept. search_box_key turns a key press into an action for its caller to carry out, apart from
// the up and down keys, which it applies itself. Entry pictures are made when first painted and
// cached in g until the list changes.
Rect drop_rect(float layout_w, size_t results, bool note) {
  const float rows = kSResRow * float(std::clamp<size_t>(results, 1, kSResDropRows));
  // The global field's own width, whose left edge is at 72.
  const float field = std::max(120.0f, std::min(292.0f, layout_w - 86));
  return Rect{72, 38, std::max(360.0f, field), rows + 12 + (note ? kSNote : 0)};
}

// No results still count as one row, which leaves room for the line saying that nothing was found.
// A note adds 26 to the height.
Rect pal_rect(float layout_w, size_t results, bool note) {
  const float rows = kSResRow * float(std::clamp<size_t>(results, 1, kSResPalRows));
  const float w = std::min(layout_w - 40, 560.0f);
  return Rect{(layout_w - w) / 2, 64, w, rows + (note ? 78 : 52) + 12 + 30};
}

// Keeps the selection on the last visible row once it has moved past the first screenful. With 20
// results, 8 rows and selection 10, the first row is 3 and rows 3 to 10 show; selection 2 gives 0.
// The lower bound is applied last because n - rows is negative when all results fit.
int sres_first(int ssel, int n, int rows) {
  int first = ssel - rows + 1;
  first = std::min(first, n - rows);
  return std::max(first, 0);
}

void sres_step(int step) {
  // With no results the upper bound would be -1, below the lower one, which std::clamp does not
  // permit. Otherwise the selection stops at both ends and does not wrap.
  if (g.sres.empty()) return;
  g.ssel = std::clamp(g.ssel + step, 0, int(g.sres.size()) - 1);
}

BoxKey search_box_key(Box box, KeyPress k) {
  const bool digit = k.key >= SDLK_1 && k.key <= SDLK_9;
  const bool shortcut = k.ctrl && (k.key == SDLK_TAB || digit || k.key == SDLK_T || k.key == SDLK_W);
  // The list's filter box has no results of its own, so the arrow and page keys are passed on
  // instead of moving g.ssel.
  if (box == Box::List) {
    switch (k.key) {
      case SDLK_ESCAPE: return BoxKey::ClearFilter;
      case SDLK_RETURN:
      case SDLK_KP_ENTER: return BoxKey::FocusWindow;
      case SDLK_F8:
      case SDLK_UP:
      case SDLK_DOWN:
      case SDLK_PAGEUP:
      case SDLK_PAGEDOWN: return BoxKey::PassToKey;
      default: break;
    }
    if (shortcut || (k.ctrl && (k.key == SDLK_C || k.key == SDLK_COMMA)) || (k.ctrl && k.shift && k.key == SDLK_D)) {
      return BoxKey::PassToKey;
    }
    return BoxKey::Default;
  }
  switch (k.key) {
    // In the result boxes the arrows act at once and are swallowed, so the text field does not see
    // them as well.
    case SDLK_UP: sres_step(-1); return BoxKey::Swallow;
    case SDLK_DOWN: sres_step(1); return BoxKey::Swallow;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return BoxKey::Choose;
    case SDLK_ESCAPE: return box == Box::Global ? BoxKey::ClearAndClose : BoxKey::Close;
    case SDLK_F8: return BoxKey::PassToKey;
    default: break;
  }
  if (k.ctrl && k.key == SDLK_K) return BoxKey::OpenPalette;
  if (shortcut) return BoxKey::PassToKey;
  return BoxKey::Default;
}

// The cache is matched to the list before pos is checked, so a valid pos is also valid in
// g.entry_mugs. The returned pointer belongs to the cache: use it for the current paint and do not
// keep it past a change of list. Null means there is no picture to draw.
const Bitmap* entry_mug(Canvas& c, int pos) {
  if (g.entry_mugs_serial != g.disc_serial || g.entry_mugs.size() != g.all.size()) {
    g.entry_mugs.assign(g.all.size(), nullptr);
    g.entry_mugs_serial = g.disc_serial;
  }
  if (pos < 0 || size_t(pos) >= g.all.size()) return nullptr;
  std::shared_ptr<Bitmap>& bmp = g.entry_mugs[size_t(pos)];
  // Data must be exactly 42 * 42 * 4 = 7056 bytes, four per pixel; any other length, empty
  // included, never reaches make_bitmap.
  const std::vector<uint8_t>& mug = g.all[size_t(pos)].mug;
  // A picture that fails is tried again at the next paint.
  if (!bmp && mug.size() == size_t(42) * 42 * 4) bmp = c.make_bitmap(mug.data(), 42, 42);
  return bmp.get();
}

void text_marked(Canvas& c, std::u16string_view title, const std::vector<std::u16string>& marks, Rect box, float size,
                 Weight weight, Colour colour, Colour lit) {
  const std::vector<std::pair<size_t, size_t>> ranges = mark_ranges(title, marks);
  if (ranges.empty()) {
    c.text(title, box, size, colour, weight, Align::Leading, false);
    return;
  }
  // One flag per code unit lets overlapping or touching ranges merge, so no letter is drawn twice.
  std::vector<bool> on(title.size(), false);
  for (const auto& [from, to] : ranges) {
    for (size_t i = from; i < to && i < on.size(); ++i) on[i] = true;
  }
  // The title in runs of one colour, each placed after the width of what comes before it.
  c.push_clip(box);
  for (size_t start = 0; start < title.size();) {
    size_t end = start;
    while (end < title.size() && on[end] == on[start]) ++end;
    const std::u16string_view run = title.substr(start, end - start);
    // Measuring the whole text before the run, rather than adding up run widths, keeps small
    // measuring errors from piling up along the title.
    const float at = start ? c.text_width(title.substr(0, start), size, weight) : 0;
    c.text(run, Rect{box.x + at, box.y, c.text_width(run, size, weight) + 1, box.h}, size, on[start] ? lit : colour,
           weight, Align::Leading, false);
    start = end;
  }
  c.pop_clip();
}

void draw_sres_rows(Canvas& c, const PageLook& look, float x, float y, float w, int rows, std::u16string_view query) {
  const Palette& P = *look.pal;
  if (!g.snote.empty()) {
    c.text(g.snote, Rect{x + 14, y, w - 28, kSNote}, 12, P.mute, Weight::Normal, Align::Leading, false);
    y += kSNote;
  }
  if (g.sres.empty()) {
    c.text(tx("studio.search.none", {{"query", std::u16string(query.substr(0, kFilterMax))}}),
           Rect{x + 14, y, w - 28, 40}, 13, P.mute, Weight::Normal, Align::Leading, false);
    return;
  }
  const int n = int(g.sres.size());
  const int first = sres_first(g.ssel, n, rows);
  // k is the position in g.sres, not the row on screen, so the hover test and the click ids keep
  // pointing at the right result when the list has scrolled.
  for (int k = first; k < first + rows && k < n; ++k) {
    const float ry = y + float(k - first) * kSResRow;
    if (k == g.ssel) {
      c.round_fill(Rect{x + 4, ry + 2, w - 8, 36}, 7, P.accent_bg);
    } else if (look.hover == HIT_SRES + k) {
      c.round_fill(Rect{x + 4, ry + 2, w - 8, 36}, 7, P.hover);
    }
    const SRes& r = g.sres[size_t(k)];
    std::u16string title, second, kind;
    // The position is checked again here because the results may have been found in a list that
    // has since been replaced. A skipped result leaves its row blank, as the rows below take their
    // place from k.
    if (r.kind == 0 && r.idx >= 0 && size_t(r.idx) < g.all.size()) {
      const Entry& e = g.all[size_t(r.idx)];
      draw_mug(c, entry_mug(c, r.idx), x + 12, ry + 6, 28);
      title = e.name;
      second = tx("studio.list.number", {{"number", number3(e.s.national_kiv)}});
      kind = tx("studio.search.kind_vexlorn");
    } else if (r.kind != 0 && r.idx >= 0 && r.idx < kEditorCount) {
      draw_symbol(c, look, r.idx, x + 16, ry + 10, 20, P.text2);
      title = tx(("studio.editor." + std::string(kEditors[r.idx])).c_str());
      kind = tx("studio.search.kind_editor");
    } else {
      continue;  // a result of another list: nothing to show or choose
    }
    text_marked(c, title, r.marks, Rect{x + 52, ry, std::max(1.0f, w - 160), 40}, 13.5f, Weight::Medium, P.text,
                P.accent2);
    float sx = x + 52 + c.text_width(title, 13.5f, Weight::Medium) + 10;
    if (!second.empty()) {
      const TextStyle figures(true, 0);
      c.text(second, Rect{sx, ry, 80, 40}, 12, P.mute, Weight::Normal, Align::Leading, false);
      sx += c.text_width(second, 12, Weight::Normal) + 10;
    }
    // The reason gets what is left between the number and the kind label, ending 6 units before
    // that label; a long title can squeeze it to the minimum of 10.
    if (!r.via.empty()) {
      c.text(u"\u00B7 " + r.via, Rect{sx, ry, std::max(10.0f, x + w - 116 - sx), 40}, 12, P.faint, Weight::Normal,
             Align::Leading, false);
    }
    c.text(kind, Rect{x + w - 110, ry, 96, 40}, 11.5f, P.faint, Weight::Normal, Align::Trailing, false);
    // The keys still choose rows past the clickable ones.
    if (look.hits && k < kSResClickable) hit(*look.hits, Rect{x + 4, ry, w - 8, 40}, HIT_SRES + k);
  }
}

}  // namespace studio
