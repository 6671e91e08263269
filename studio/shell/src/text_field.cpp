// The text field over stb_textedit.
#include "studio/text_field.h"

#include <string.h>

#include <algorithm>
#include <cmath>

#include <SDL3/SDL_clipboard.h>
#include <SDL3/SDL_keyboard.h>

#include "studio/lang.h"

// stb_textedit works on a "string" object of our own: the field's code points and the
// rows its canvas laid them out in.
struct StudioTextString {
  // One element is one code point, so stb's positions index it directly and the cursor can't land
  // inside a surrogate pair.
  std::u32string text;
  // Empty means out of date: whatever changes the text, the font size or the box's size clears the
  // rows, and the next layout fills them.
  std::vector<studio::TextRow> rows;
};

#define STB_TEXTEDIT_CHARTYPE char32_t
#define STB_TEXTEDIT_POSITIONTYPE int
#define STB_TEXTEDIT_UNDOSTATECOUNT 99
// Deleting more characters than this at once can't be undone, and stb drops the earlier undo steps
// with it.
#define STB_TEXTEDIT_UNDOCHARCOUNT 999
#define STB_TEXTEDIT_STRING StudioTextString
#define STB_TEXTEDIT_IMPLEMENTATION
#define STB_TEXTEDIT_STRINGLEN(obj) int((obj)->text.size())
#define STB_TEXTEDIT_LAYOUTROW(r, obj, n) studio_text_layout_row((r), (obj), (n))
#define STB_TEXTEDIT_GETWIDTH(obj, n, i) studio_text_width((obj), (n), (i))
// Unicode ends at 0x10FFFF, so values below 0x200000 are typed characters and the key codes above
// them give -1, meaning no text.
#define STB_TEXTEDIT_KEYTOTEXT(k) ((k) < 0x200000 ? int(k) : -1)
#define STB_TEXTEDIT_GETCHAR(obj, i) ((obj)->text[size_t(i)])
#define STB_TEXTEDIT_NEWLINE U'\n'
#define STB_TEXTEDIT_DELETECHARS(obj, i, n) studio_text_delete((obj), (i), (n))
#define STB_TEXTEDIT_INSERTCHARS(obj, i, c, n) studio_text_insert((obj), (i), (c), (n))
// Shift is a bit of its own, so it can be added to a key: shift and left make 0x600001.
#define STB_TEXTEDIT_K_SHIFT 0x400000
#define STB_TEXTEDIT_K_LEFT 0x200001
#define STB_TEXTEDIT_K_RIGHT 0x200002
#define STB_TEXTEDIT_K_UP 0x200003
#define STB_TEXTEDIT_K_DOWN 0x200004
#define STB_TEXTEDIT_K_PGUP 0x200005
#define STB_TEXTEDIT_K_PGDOWN 0x200006
#define STB_TEXTEDIT_K_LINESTART 0x200007
#define STB_TEXTEDIT_K_LINEEND 0x200008
#define STB_TEXTEDIT_K_TEXTSTART 0x200009
#define STB_TEXTEDIT_K_TEXTEND 0x20000A
#define STB_TEXTEDIT_K_DELETE 0x20000B
#define STB_TEXTEDIT_K_BACKSPACE 0x20000C
#define STB_TEXTEDIT_K_UNDO 0x20000D
#define STB_TEXTEDIT_K_REDO 0x20000E
#define STB_TEXTEDIT_K_WORDLEFT 0x20000F
#define STB_TEXTEDIT_K_WORDRIGHT 0x200010

// The editor's callbacks come before its implementation, which calls them. The row is a
// template's parameter: its type is only named there.
static const studio::TextRow* studio_text_row_at(StudioTextString* s, int n) {
  // The match is exact: n has to be the first character of a row, which is how stb walks through
  // the text.
  for (const studio::TextRow& row : s->rows)
    if (int(row.start) == n) return &row;
  return nullptr;
}

template <typename Row>
static void studio_text_layout_row(Row* r, StudioTextString* s, int n) {
  // Without a matching row the rest of the text counts as one row of no size, so stb's walk still
  // reaches the end.
  const studio::TextRow* row = studio_text_row_at(s, n);
  r->x0 = row && !row->x.empty() ? row->x.front() : 0;
  r->x1 = row && !row->x.empty() ? row->x.back() : 0;
  r->baseline_y_delta = row ? row->height : 0;
  r->ymin = 0;
  r->ymax = row ? row->height : 0;
  r->num_chars = row ? int(row->count) : int(s->text.size()) - n;
}

static float studio_text_width(StudioTextString* s, int n, int i) {
  const studio::TextRow* row = studio_text_row_at(s, n);
  // A row holds one more x than it has characters, the last being its right edge; a character's
  // width is the distance to the next x.
  if (!row || i < 0 || size_t(i) + 1 >= row->x.size()) return 0;
  return row->x[size_t(i) + 1] - row->x[size_t(i)];
}

static int studio_text_delete(StudioTextString* s, int i, int n) {
  // Returning 0 tells stb that nothing changed, so a range outside the text must not be cut down
  // to fit.
  if (i < 0 || n < 0 || size_t(i) + size_t(n) > s->text.size()) return 0;
  s->text.erase(size_t(i), size_t(n));
  s->rows.clear();
  return 1;
}

// A field holds at most this many code points, so that a paste of a whole file stays usable.
static constexpr size_t kStudioTextLimit = 1 << 20;

static int studio_text_insert(StudioTextString* s, int i, const char32_t* c, int n) {
  // An insertion that would pass the limit is refused whole rather than shortened.
  if (i < 0 || n < 0 || size_t(i) > s->text.size() || s->text.size() + size_t(n) > kStudioTextLimit) return 0;
  s->text.insert(size_t(i), c, size_t(n));
  s->rows.clear();
  return 1;
}

#include <stb/stb_textedit.h>

namespace studio {
namespace {

// The blank space beside the text, and above and below it in a multiline field.
constexpr float kPad = 8;

// A surrogate pair becomes one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
// Half a pair on its own becomes U+FFFD.
std::u32string to_u32(std::u16string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    out += c;
  }
  return out;
}

// The reverse of to_u32: 0x1F600 less 0x10000 is 0xF600, whose upper bits give D83D and whose
// lower ten give DE00.
std::u16string to_u16(std::u32string_view s) {
  std::u16string out;
  for (char32_t c : s) {
    if (c >= 0x10000) {
      out += char16_t(0xD800 + ((c - 0x10000) >> 10));
      out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += char16_t(c);
    }
  }
  return out;
}

}  // namespace

struct TextField::Impl {
  bool multiline = false;
  StudioTextString str;
  STB_TexteditState state{};
  std::u16string cue;
  float size = 13;
  Rect box;
  // Borrowed from focus(), so the window has to outlive the field's focus.
  SDL_Window* window = nullptr;
  bool has_focus = false;
  bool dragging = false;
  float scroll_x = 0, scroll_y = 0;

  // The text's own space: x from the text's left edge, y from its first row's top.
  float origin_x() const { return box.x + kPad - scroll_x; }
  // A single-line field needs no padding here, because layout puts its row in the middle of the
  // box.
  float origin_y() const { return multiline ? box.y + kPad - scroll_y : box.y; }

  // Does nothing while the rows are current, so it can be called before each use of them.
  void layout(Canvas& c) {
    if (!str.rows.empty()) return;
    // The least width of 1 keeps a box narrower than its padding from asking for a zero or
    // negative width.
    str.rows = c.text_rows(str.text, size, multiline ? std::max(1.0f, box.w - 2 * kPad) : 0);
    if (!multiline) {
      // One row in the middle of the box.
      for (TextRow& r : str.rows) r.y = (box.h - r.height) / 2;
    }
  }

  // Where the cursor is drawn, in the text's space.
  Rect caret(Canvas& c) {
    layout(c);
    const size_t at = size_t(state.cursor);
    for (size_t k = 0; k < str.rows.size(); ++k) {
      const TextRow& r = str.rows[k];
      const bool last = k + 1 == str.rows.size();
      // At a wrap the end of one row is also the start of the next, and the cursor belongs to the
      // next. Only the last row owns its end.
      const bool inside = at >= r.start && (at < r.start + r.count || (last && at == r.start + r.count));
      const bool ends_before_feed = at == r.start + r.count && r.count > 0 && str.text[at - 1] != U'\n' && last;
      if (inside || ends_before_feed) {
        const size_t i = std::min(at - r.start, r.x.size() - 1);
        return Rect{r.x[i], r.y, 1, r.height};
      }
    }
    return Rect{0, 0, 1, size * 1.2f};
  }

  // Scrolls by the least amount that brings the caret into the box. The left and top edges are
  // tested last and win when the box is too small.
  void keep_caret_visible(Canvas& c) {
    const Rect k = caret(c);
    const float inner_w = box.w - 2 * kPad;
    if (k.x - scroll_x > inner_w) scroll_x = k.x - inner_w;
    if (k.x < scroll_x) scroll_x = k.x;
    if (multiline) {
      const float inner_h = box.h - 2 * kPad;
      if (k.y + k.h - scroll_y > inner_h) scroll_y = k.y + k.h - inner_h;
      if (k.y < scroll_y) scroll_y = k.y;
    }
    if (window && has_focus) {
      // Tells SDL where the caret is, so that an input method can open its window there. It comes
      // after the scrolling because the origin depends on it.
      const SDL_Rect area{int(origin_x() + k.x), int(origin_y() + k.y), int(box.w), int(k.h)};
      SDL_SetTextInputArea(window, &area, 0);
    }
  }

  // Up and down by the laid-out rows, keeping the cursor's x: stb takes the end of a text
  // that ends without a line break for a row of its own.
  void vertical(int step, bool extend, Canvas& c) {
    layout(c);
    const Rect k = caret(c);
    size_t row = 0;
    for (size_t i = 0; i < str.rows.size(); ++i)
      if (str.rows[i].y <= k.y + 0.5f) row = i;
    const long target = long(row) + step;
    int to = state.cursor;
    // Up from the first row goes to the start of the text, and down from the last row goes to its
    // end.
    if (target < 0) {
      to = 0;
    } else if (size_t(target) >= str.rows.size()) {
      to = int(str.text.size());
    } else {
      const TextRow& r = str.rows[size_t(target)];
      size_t best = 0;
      size_t n = r.count;
      while (n > 0 && str.text[r.start + n - 1] == U'\n') --n;
      // Picks the nearest character edge: with edges 0, 8 and 16 and the caret at 11, the
      // distances 11, 3 and 5 choose the second. Equal distances keep the left one.
      for (size_t i = 0; i <= n && i < r.x.size(); ++i)
        if (std::abs(r.x[i] - k.x) < std::abs(r.x[best] - k.x)) best = i;
      to = int(r.start + best);
    }
    if (extend) {
      // Without a selection the anchor is the old cursor, so it has to be stored before the cursor
      // moves.
      if (state.select_start == state.select_end) state.select_start = state.cursor;
      state.cursor = state.select_end = to;
    } else {
      state.cursor = state.select_start = state.select_end = to;
    }
    keep_caret_visible(c);
  }

  // Home and End of the row on screen (stb's go to the ends of the paragraph).
  void row_end(bool end, bool extend, Canvas& c) {
    layout(c);
    const Rect k = caret(c);
    const TextRow* row = nullptr;
    for (const TextRow& r : str.rows)
      if (r.y <= k.y + 0.5f) row = &r;
    if (!row) return;
    size_t n = row->count;
    while (n > 0 && str.text[row->start + n - 1] == U'\n') --n;
    // A wrapped row ends before the blank that moved the next word down.
    const bool wrapped = &*row != &str.rows.back() && n == row->count && n > 0 && str.text[row->start + n - 1] == U' ';
    // In a wrapped row starting at 10 with 6 characters, End goes to 15, before the blank.
    // Position 16 is the next row's start, and caret would draw it down there.
    const int to = int(row->start + (end ? n - (wrapped ? 1 : 0) : 0));
    if (extend) {
      if (state.select_start == state.select_end) state.select_start = state.cursor;
      state.cursor = state.select_end = to;
    } else {
      state.cursor = state.select_start = state.select_end = to;
    }
    keep_caret_visible(c);
  }

  // stb asks for rows while it handles the key, so they must be current beforehand; an edit clears
  // them, so they are laid out again before the caret is placed.
  void key(int k, Canvas& c) {
    layout(c);
    stb_textedit_key(&str, &state, k);
    layout(c);
    keep_caret_visible(c);
  }
};

TextField::TextField(bool multiline) : impl_(std::make_unique<Impl>()) {
  impl_->multiline = multiline;
  // The last argument is stb's single-line switch, which makes it ignore line breaks.
  stb_textedit_initialize_state(&impl_->state, multiline ? 0 : 1);
}

// Ends text input if the field still has the focus, so the window must still exist at this point.
TextField::~TextField() { blur(); }

// Starts afresh: the undo history is gone, nothing is selected and the cursor is at the end.
void TextField::set_text(std::u16string_view text) {
  Impl& m = *impl_;
  m.str.text = to_u32(text);
  // This path doesn't pass through studio_text_insert, so the limit is applied here too, this time
  // by cutting the text.
  if (m.str.text.size() > kStudioTextLimit) m.str.text.resize(kStudioTextLimit);
  if (!m.multiline) std::replace(m.str.text.begin(), m.str.text.end(), U'\n', U' ');
  m.str.rows.clear();
  // The reset puts the cursor at 0, so the cursor and selection are set after it.
  stb_textedit_initialize_state(&m.state, m.multiline ? 0 : 1);
  m.state.cursor = int(m.str.text.size());
  m.state.select_start = m.state.select_end = m.state.cursor;
  m.scroll_x = m.scroll_y = 0;
}

std::u16string TextField::text() const { return to_u16(impl_->str.text); }
void TextField::set_cue(std::u16string cue) { impl_->cue = std::move(cue); }

void TextField::set_font_size(float size) {
  impl_->size = size;
  impl_->str.rows.clear();
}

void TextField::set_box(Rect box) {
  // Moving the box alone keeps the rows, as their places are relative to the text's origin.
  if (box.w != impl_->box.w || box.h != impl_->box.h) impl_->str.rows.clear();
  impl_->box = box;
}

Rect TextField::box() const { return impl_->box; }

// SDL sends typed text only after text input is started for the window. Without a window the field
// still counts as focused.
void TextField::focus(SDL_Window* window) {
  impl_->window = window;
  impl_->has_focus = true;
  if (window) SDL_StartTextInput(window);
}

// Text input is stopped only if this field held the focus, so a second call can't end another
// field's input.
void TextField::blur() {
  if (impl_->has_focus && impl_->window) SDL_StopTextInput(impl_->window);
  impl_->has_focus = false;
  impl_->dragging = false;
}

bool TextField::focused() const { return impl_->has_focus; }

// Selecting backwards leaves select_start after select_end, so the two are put in order for the
// callers.
int TextField::selection_start() const { return std::min(impl_->state.select_start, impl_->state.select_end); }
int TextField::selection_end() const { return std::max(impl_->state.select_start, impl_->state.select_end); }
int TextField::cursor() const { return impl_->state.cursor; }

std::vector<TextRow> TextField::rows(Canvas& measure) const {
  impl_->layout(measure);
  return impl_->str.rows;
}

// With nothing selected the clipboard keeps its content. The piece is taken before the conversion,
// because the positions count code points.
bool TextField::copy() {
  const int a = selection_start(), b = selection_end();
  if (a == b) return false;
  const std::string utf8 = narrow(to_u16(std::u32string_view(impl_->str.text).substr(size_t(a), size_t(b - a))));
  return SDL_SetClipboardText(utf8.c_str());
}

bool TextField::cut(Canvas& measure) {
  // The text is removed only after the clipboard has taken it, so a failed copy loses nothing.
  if (!copy()) return false;
  impl_->layout(measure);
  stb_textedit_cut(&impl_->str, &impl_->state);
  impl_->keep_caret_visible(measure);
  return true;
}

bool TextField::paste(Canvas& measure) {
  char* text = SDL_GetClipboardText();
  if (!text) return false;
  std::u32string pasted = to_u32(widen(text));
  SDL_free(text);
  // Line breaks in a single-line field become blanks; CR LF becomes LF elsewhere.
  std::u32string clean;
  for (size_t i = 0; i < pasted.size(); ++i) {
    if (pasted[i] == U'\r') {
      // The CR of a CR LF pair is dropped, while a lone CR becomes a line break. "a\r\nb\rc" ends
      // up as three lines, or as "a b c" in a single-line field.
      if (i + 1 < pasted.size() && pasted[i + 1] == U'\n') continue;
      pasted[i] = U'\n';
    }
    clean += (!impl_->multiline && pasted[i] == U'\n') ? U' ' : pasted[i];
  }
  // An empty clipboard changes nothing, not even the selection that a paste would replace.
  if (clean.empty()) return false;
  impl_->layout(measure);
  const int ok = stb_textedit_paste(&impl_->str, &impl_->state, clean.data(), int(clean.size()));
  impl_->keep_caret_visible(measure);
  return ok != 0;
}

// True means that the field used the event; false leaves it to the caller. Mouse positions are
// divided by points_per_dip to match the box's units.
bool TextField::handle(const SDL_Event& e, Canvas& measure, float points_per_dip) {
  Impl& m = *impl_;
  const float k = points_per_dip > 0 ? points_per_dip : 1;
  switch (e.type) {
    case SDL_EVENT_TEXT_INPUT: {
      if (!m.has_focus || !e.text.text) return false;
      for (char32_t c : to_u32(widen(e.text.text))) {
        // Control characters are skipped here; Return and Backspace take effect through their key
        // events.
        if (c < 0x20 || c == 0x7F) continue;
        m.key(int(c), measure);
      }
      return true;
    }
    case SDL_EVENT_KEY_DOWN: {
      if (!m.has_focus) return false;
      const bool shift = (e.key.mod & SDL_KMOD_SHIFT) != 0, ctrl = (e.key.mod & SDL_KMOD_CTRL) != 0;
      const int s = shift ? STB_TEXTEDIT_K_SHIFT : 0;
      int key = 0;
      switch (e.key.key) {
        case SDLK_LEFT: key = (ctrl ? STB_TEXTEDIT_K_WORDLEFT : STB_TEXTEDIT_K_LEFT) | s; break;
        case SDLK_RIGHT: key = (ctrl ? STB_TEXTEDIT_K_WORDRIGHT : STB_TEXTEDIT_K_RIGHT) | s; break;
        case SDLK_UP:
        case SDLK_DOWN:
          // A single-line field has no use for up and down, or for Return below, so the caller may
          // act on them.
          if (!m.multiline) return false;
          m.vertical(e.key.key == SDLK_UP ? -1 : 1, shift, measure);
          return true;
        case SDLK_PAGEUP: key = STB_TEXTEDIT_K_PGUP | s; break;
        case SDLK_PAGEDOWN: key = STB_TEXTEDIT_K_PGDOWN | s; break;
        case SDLK_HOME:
        case SDLK_END:
          // Without Ctrl, Home and End in a multiline field follow the wrapped rows; the other
          // cases are left to stb.
          if (m.multiline && !ctrl) {
            m.row_end(e.key.key == SDLK_END, shift, measure);
            return true;
          }
          key = (e.key.key == SDLK_HOME ? (ctrl ? STB_TEXTEDIT_K_TEXTSTART : STB_TEXTEDIT_K_LINESTART)
                                        : (ctrl ? STB_TEXTEDIT_K_TEXTEND : STB_TEXTEDIT_K_LINEEND)) |
                s;
          break;
        case SDLK_DELETE: key = STB_TEXTEDIT_K_DELETE | s; break;
        case SDLK_BACKSPACE: key = STB_TEXTEDIT_K_BACKSPACE | s; break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          if (!m.multiline) return false;
          key = int(U'\n');
          break;
        case SDLK_A:
          if (!ctrl) return false;
          m.state.select_start = 0;
          m.state.select_end = m.state.cursor = int(m.str.text.size());
          return true;
        // Copy, cut and paste report false when they did nothing, so the event then counts as
        // unused.
        case SDLK_C: return ctrl && copy();
        case SDLK_X: return ctrl && cut(measure);
        case SDLK_V: return ctrl && paste(measure);
        case SDLK_Z: key = ctrl ? (shift ? STB_TEXTEDIT_K_REDO : STB_TEXTEDIT_K_UNDO) : 0; break;
        case SDLK_Y: key = ctrl ? STB_TEXTEDIT_K_REDO : 0; break;
        default: return false;
      }
      // Z or Y without Ctrl ends here; the letter itself arrives as a text event.
      if (key == 0) return false;
      m.key(key, measure);
      return true;
    }
    case SDL_EVENT_MOUSE_BUTTON_DOWN: {
      if (e.button.button != SDL_BUTTON_LEFT) return false;
      const float x = e.button.x / k, y = e.button.y / k;
      const Rect& b = m.box;
      // A press outside the box is refused. One inside sets the cursor but does not take the
      // focus, which is the caller's to give.
      if (x < b.x || y < b.y || x >= b.x + b.w || y >= b.y + b.h) return false;
      m.layout(measure);
      stb_textedit_click(&m.str, &m.state, x - m.origin_x(), y - m.origin_y());
      m.dragging = true;
      m.keep_caret_visible(measure);
      return true;
    }
    case SDL_EVENT_MOUSE_MOTION: {
      // Only the drag is tested, not the box, so a selection can go on growing, and the text
      // scrolling, outside it.
      if (!m.dragging) return false;
      m.layout(measure);
      stb_textedit_drag(&m.str, &m.state, e.motion.x / k - m.origin_x(), e.motion.y / k - m.origin_y());
      m.keep_caret_visible(measure);
      return true;
    }
    case SDL_EVENT_MOUSE_BUTTON_UP:
      if (!m.dragging) return false;
      m.dragging = false;
      return true;
    default: return false;
  }
}

void TextField::draw(Canvas& c, const Palette& pal) {
  Impl& m = *impl_;
  const Rect& b = m.box;
  c.round_fill(b, 6, pal.card);
  c.round_line(b, 6, m.has_focus ? pal.accent_line : pal.line2, 1);
  // The clip lies one unit inside the box, so scrolled text can't paint over the border.
  c.push_clip(Rect{b.x + 1, b.y + 1, b.w - 2, b.h - 2});
  m.layout(c);
  const float ox = m.origin_x(), oy = m.origin_y();
  if (m.str.text.empty()) {
    if (!m.cue.empty())
      c.text(m.cue, Rect{b.x + kPad, b.y + (m.multiline ? kPad : 0), b.w - 2 * kPad, m.multiline ? m.size * 1.2f : b.h},
             m.size, pal.faint, Weight::Normal, Align::Leading, false);
  } else {
    const size_t a = size_t(selection_start()), z = size_t(selection_end());
    for (const TextRow& r : m.str.rows) {
      // The selection behind the row's text.
      const size_t s0 = std::max(a, r.start), s1 = std::min(z, r.start + r.count);
      // The part of the selection in this row, which is empty for rows outside it. It is filled
      // before the text so the letters stay on top.
      if (s0 < s1 && r.x.size() > r.count) {
        const float x0 = r.x[s0 - r.start], x1 = r.x[s1 - r.start];
        c.fill(Rect{ox + x0, oy + r.y, x1 - x0, r.height}, pal.accent_bg);
      }
      size_t n = r.count;
      while (n > 0 && m.str.text[r.start + n - 1] == U'\n') --n;
      // The line break is left out, as it is not meant to be drawn.
      const std::u16string line = to_u16(std::u32string_view(m.str.text).substr(r.start, n));
      c.text(line,
             Rect{ox + (r.x.empty() ? 0 : r.x.front()), oy + r.y, std::max(1.0f, r.x.empty() ? 1 : r.x.back() + 4),
                  r.height},
             m.size, pal.text, Weight::Normal, Align::Leading, false);
    }
  }
  // Drawn last, over the text, and also in an empty field beside its cue.
  if (m.has_focus) {
    const Rect k = m.caret(c);
    c.fill(Rect{ox + k.x, oy + k.y, 1, k.h}, pal.text);
  }
  c.pop_clip();
}

}  // namespace studio
