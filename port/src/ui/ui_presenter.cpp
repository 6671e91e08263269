// The presenter's documents, frames and input.
#include "ui_presenter.h"

#include <SDL3/SDL_mouse.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "doredo/rmlui/file_interface.hpp"
#include "doredo/rmlui/ui_input.hpp"

namespace vask::ui {
namespace {

// A missing style counts as not scrolling, so callers can pass whatever style_of returns.
bool scrolls(const ComputedStyle* s) {
  return s != nullptr && (s->overflow_y == Overflow::Auto || s->overflow_y == Overflow::Scroll);
}

// How far the laid-out contents reach below the region's top, unscrolled.
float contents_bottom(const RmlElement& e, float scroll) {
  // Starting at 0 means the result is never negative, even for an empty region.
  float bottom = 0;
  for (const auto& node : e.nodes()) {
    // Skipping a node skips its whole subtree too, so nothing inside an element without a box adds
    // height.
    if (node->is_text() || !node->laid_out()) continue;
    // Boxes stand where the current scroll put them, so the offset is added back. A child seen at
    // top 40 with height 100 under a scroll of 60 ends at 200, the same answer as with no scroll.
    const UiRect r = node->box(UiBox::Border);
    bottom = std::max({bottom, r.top + r.height + scroll, contents_bottom(*node, scroll)});
  }
  return bottom;
}

// Decodes the code point that starts at `at`, which must be below s.size(). On failure `cp` may
// already hold partial bits and `length` is left alone, so both mean something only after true.
bool decode_one(std::string_view s, size_t at, uint32_t& cp, size_t& length) {
  const auto b = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  const uint8_t c = b(at);
  if (c < 0x80) {
    cp = c, length = 1;
    return true;
  }
  size_t n = 0;
  uint32_t min = 0;
  // The lead byte gives the sequence length and its first bits; `min` is the smallest value that
  // needs that length. The bytes C0 80 decode to 0, which is below 0x80, so the check after the
  // loop refuses them.
  if ((c & 0xE0) == 0xC0) n = 2, cp = c & 0x1F, min = 0x80;
  else if ((c & 0xF0) == 0xE0) n = 3, cp = c & 0x0F, min = 0x800;
  else if ((c & 0xF8) == 0xF0) n = 4, cp = c & 0x07, min = 0x10000;
  else return false;
  // Checked before the loop, which would otherwise read past the end when the text stops in the
  // middle of a sequence.
  if (at + n > s.size()) return false;
  for (size_t i = 1; i < n; ++i) {
    if ((b(at + i) & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b(at + i) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  length = n;
  return true;
}

}  // namespace

// Keeps the valid sequences and drops other bytes; a negative `max` means no limit, and 0 gives an
// empty string. For the bytes 61 C3 62 and a limit of 2 the result is "ab": C3 has no continuation
// byte, is dropped, and does not count as a letter.
std::string clean_utf8(std::string_view text, long max) {
  std::string out;
  long letters = 0;
  for (size_t at = 0; at < text.size() && (max < 0 || letters < max);) {
    uint32_t cp = 0;
    size_t length = 0;
    if (!decode_one(text, at, cp, length)) {
      // Only one byte is skipped, since the next may begin a valid sequence of its own.
      ++at;
      continue;
    }
    out.append(text.substr(at, length));
    at += length;
    ++letters;
  }
  return out;
}

// Returns -1 for a missing, empty or non-numeric attribute, which clean_utf8 reads as no limit
// when given it as `max`.
long max_letters(const RmlElement& e) {
  const std::optional<std::string> max = e.attribute("maxlength");
  // Six digits at most keep the value to 999999, so the sum below cannot overflow. A longer number
  // such as 1000000 counts as no limit.
  if (!max || max->empty() || max->size() > 6) return -1;
  long value = 0;
  for (const char c : *max) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Counts the bytes that are not continuation bytes, without validating: C3 A9 is one letter. The
// count agrees with that of clean_utf8 only for valid text.
size_t utf8_letters(std::string_view text) {
  size_t letters = 0;
  for (const char c : text) letters += (static_cast<uint8_t>(c) & 0xC0) != 0x80 ? 1 : 0;
  return letters;
}

UiPresenter::UiPresenter(int width, int height) : m_width(width), m_height(height) {}

UiPresenter::~UiPresenter() = default;

// Returns null when the file cannot be loaded. The path is passed where the in-memory variant
// passes its name. The presenter owns the document; the returned pointer lasts until a frame()
// finds the document closed.
UiDocument* UiPresenter::load_document(std::string_view path) {
  doredo::rmlui::FileInterface_SDL files;
  std::string text;
  if (!files.LoadFile(std::string(path), text)) return nullptr;
  return adopt(std::make_unique<RmlDocument>(text, std::string(path)));
}

UiDocument* UiPresenter::load_document_from_memory(std::string_view rml, std::string_view name) {
  return adopt(std::make_unique<RmlDocument>(rml, std::string(name)));
}

void UiPresenter::release_texture(std::string_view source) {
  if (m_release) m_release(source);
}

// False also when no font loader is set.
bool UiPresenter::load_font_face(std::string_view path, bool fallback, int face, int weight) {
  return m_fonts && m_fonts(path, fallback, face, weight);
}

// Keeps one painter per document name: a second call for the same name replaces the first, and it
// may come before the document is loaded.
void UiPresenter::set_painter(std::string_view document_name, UiPainter painter) {
  for (auto& [name, p] : m_painters) {
    if (name == document_name) {
      p = std::move(painter);
      return;
    }
  }
  m_painters.emplace_back(std::string(document_name), std::move(painter));
}

// Takes ownership and connects the document to its layout and to this presenter through hooks. The
// hooks hold raw pointers, which works because document and layout are heap objects that keep
// their address when their owners move into m_documents.
RmlDocument* UiPresenter::adopt(std::unique_ptr<RmlDocument> document) {
  RmlDocument* doc = document.get();
  auto layout = std::make_unique<DocumentLayout>(*doc);
  DocumentLayout* kept = layout.get();
  doc->set_change_hook([kept](const RmlElement* e, std::string_view call, std::string_view argument) {
    kept->changed(e, call, argument);
  });
  // The painter is looked up at each layout, so one registered later still applies.
  doc->set_layout_step([this](RmlDocument& d) {
    // The general layout goes first, so a painter's layout step finds the boxes in place and can
    // adjust them.
    lay_out(d);
    for (auto& [name, p] : m_painters) {
      if (name == d.name() && p.layout) p.layout(d);
    }
  });
  // A painter's own measure wins over the font-based one. The width is 0 when the document is not
  // owned here or the element has no style even after a layout.
  doc->set_text_measure([this](const RmlElement& e, std::string_view text) {
    for (auto& [name, p] : m_painters) {
      if (name == e.document()->name() && p.measure) return p.measure(e, text);
    }
    Owned* o = owned(*e.document());
    if (o == nullptr) return 0.0f;
    const ComputedStyle* s = o->layout->style_of(e);
    if (s == nullptr) {
      // An element that has not been through a layout may have no style yet, so one layout is run
      // and the style is asked for again.
      lay_out(*e.document());
      s = o->layout->style_of(e);
    }
    if (s == nullptr) return 0.0f;
    const FontSpec font{o->layout->style().text(s->family), s->font_weight, s->italic, s->font_size};
    return text_measure().width(text, font);
  });
  // Moves the document to the end of m_order, which is painted last and hit first, and keeps the
  // order of the rest: bringing A forward in A, B, C gives B, C, A.
  doc->set_front_hook([this](RmlDocument& d) {
    const auto it = std::find(m_order.begin(), m_order.end(), &d);
    if (it != m_order.end()) std::rotate(it, it + 1, m_order.end());
  });
  m_documents.push_back({std::move(document), std::move(layout)});
  // A new document starts in front of those already there.
  m_order.push_back(doc);
  return doc;
}

// Found by address. The result points into m_documents, so do not keep it across a call that adds
// or removes documents.
UiPresenter::Owned* UiPresenter::owned(const RmlDocument& document) {
  for (Owned& o : m_documents) {
    if (o.document.get() == &document) return &o;
  }
  return nullptr;
}

// Runs the general layout alone, without the painters' steps. A ratio that is not positive, as
// before one is known, is taken as 1.
void UiPresenter::lay_out(RmlDocument& d) {
  Owned* o = owned(d);
  if (o == nullptr) return;
  o->layout->lay_out(d, float(m_width), float(m_height), m_ratio > 0 ? m_ratio : 1.0f, text_measure());
}

// Lays the document out first, so the boxes read through the result match its present state. Null
// when the document is not owned here.
const DocumentLayout* UiPresenter::layout_of(RmlDocument& document) {
  Owned* o = owned(document);
  if (o == nullptr) return nullptr;
  lay_out(document);
  return o->layout.get();
}

// Clears the raw pointers to a document about to be destroyed. A finger on it keeps its slot until
// it lifts, but send_touch drops its events once the target is null.
void UiPresenter::forget(RmlDocument& document) {
  for (Finger& f : m_fingers) {
    if (f.document == &document) f.target = nullptr, f.document = nullptr;
  }
  if (m_hoverDoc == &document) m_hoverDoc = nullptr;
  // With the button bits gone, the release that still comes is ignored by pointer_up.
  if (m_pressDoc == &document) m_pressDoc = nullptr, m_buttons = 0;
  m_order.erase(std::remove(m_order.begin(), m_order.end(), &document), m_order.end());
}

// Closed documents are destroyed here and not at the moment they close, so a listener can close
// its own document while an event is being dispatched to it.
void UiPresenter::frame() {
  for (size_t i = 0; i < m_documents.size();) {
    if (m_documents[i].document->closed()) {
      // Must come before the erase, while the address still belongs to a living document.
      forget(*m_documents[i].document);
      m_documents.erase(m_documents.begin() + static_cast<ptrdiff_t>(i));
    } else {
      // The index moves on only when nothing was erased, since an erase shifts the next document
      // into this place.
      ++i;
    }
  }
  // What now lies under a pointer that stayed put is hovered, as the pages change under it.
  if (m_pointerKnown && m_buttons == 0) set_hover(hit(m_pointerX, m_pointerY));
  // Taken before the painters run, which may show, hide or reorder documents.
  m_painting.clear();
  for (RmlDocument* doc : m_order) {
    if (doc->shown() && !doc->closed()) m_painting.push_back(doc);
  }
  // Runs from back to front, so later documents cover earlier ones.
  for (RmlDocument* doc : m_painting) {
    // The painters need current boxes, and an earlier painter in this loop may have changed this
    // document.
    doc->layout_now();
    for (auto& [name, p] : m_painters) {
      if (name == doc->name() && p.paint) p.paint(*doc);
    }
    if (m_afterPaint) m_afterPaint(*doc);
  }
}

// Fills `out` from back to front, in the order of m_order, reusing the capacity it already has.
void UiPresenter::collect_shown(std::vector<RmlDocument*>& out) const {
  out.clear();
  for (RmlDocument* doc : m_order) {
    if (doc->shown() && !doc->closed()) out.push_back(doc);
  }
}

std::vector<RmlDocument*> UiPresenter::shown_documents() const {
  std::vector<RmlDocument*> out;
  collect_shown(out);
  return out;
}

// The list is shared and refilled by the next call; use shown_documents() for one that must
// outlast it.
const std::vector<RmlDocument*>& UiPresenter::shown_now() {
  collect_shown(m_shown);
  return m_shown;
}

// Takes content coordinates and acts as button 0. It goes straight to the pointer methods, past
// both the window mapping and the queue of held input.
void UiPresenter::drive_pointer(Pointer step, float x, float y) {
  if (step == Pointer::Move) pointer_move(x, y);
  if (step == Pointer::Down) pointer_down(0, x, y);
  if (step == Pointer::Up) pointer_up(0, x, y);
}

UiElement* UiPresenter::hovered_element() const { return m_hoverDoc ? m_hoverDoc->hovered_element() : nullptr; }

// Returns the element under a content point, asking the front document first; where a document has
// nothing at the point, the one behind it is asked. Null when none has.
RmlElement* UiPresenter::hit(float x, float y) {
  // take_input passes NaN for a release outside the content, which must hit nothing.
  if (std::isnan(x) || std::isnan(y)) return nullptr;
  // The documents as they stand when the test starts, in a list kept from one test to the
  // next: hover follows a still pointer every frame, which then allocates nothing. A test
  // started while one runs (from a layout step) takes a list of its own.
  std::vector<RmlDocument*> own;
  std::vector<RmlDocument*>& shown = m_hitting ? own : m_hitList;
  const bool outer = !m_hitting;
  m_hitting = true;
  // Clears the flag on every way out, but only for the outermost test; a nested one must leave it
  // set while the outer still walks m_hitList.
  struct Done {
    bool& hitting;
    bool outer;
    ~Done() {
      if (outer) hitting = false;
    }
  } done{m_hitting, outer};
  collect_shown(shown);
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    // The boxes of the document as it stands: a listener may have changed it since the frame.
    (*it)->layout_now();
    const Owned* o = owned(**it);
    if (o == nullptr) continue;
    if (RmlElement* found = o->layout->hit(x, y)) return found;
  }
  return nullptr;
}

// `target` must not be null. Listeners run inside this call and may remove elements, so callers
// check again before they use an element afterwards.
void UiPresenter::send(std::string_view type, RmlElement* target, float x, float y, float wheel, bool* stopped) {
  UiEvent event;
  event.type = std::string(type);
  event.target = target;
  event.mouse_x = x, event.mouse_y = y, event.wheel_delta_y = wheel;
  target->document()->dispatch(event);
  if (stopped) *stopped = event.propagation_stopped;
}

namespace {

// Whether `wanted` is still in the tree under `root`; found by its address alone, since an
// element that left may be gone.
bool holds(const RmlElement* root, const RmlElement* wanted) {
  // Bounds the walk. A tree with more than 65536 elements may report a present element as gone,
  // which ends that finger's gesture.
  constexpr size_t kMaxVisited = 1 << 16;
  if (root == nullptr) return false;
  std::vector<const UiElement*> stack{root};
  for (size_t visited = 0; !stack.empty() && visited < kMaxVisited; ++visited) {
    const UiElement* e = stack.back();
    stack.pop_back();
    if (e == wanted) return true;
    for (int i = e->child_count() - 1; i >= 0; --i) {
      if (const UiElement* c = e->child(i)) stack.push_back(c);
    }
  }
  return false;
}

}  // namespace

// Sends one touch event to the element the finger came down on, wherever the finger is now. A
// finger without a target is ignored.
void UiPresenter::send_touch(Finger& finger, std::string_view type, float x, float y, bool inside, float dx, float dy) {
  if (finger.target == nullptr || finger.document == nullptr) return;
  // The tree is searched only when the document's removal count has changed since the last look,
  // so an ordinary move costs one comparison.
  if (finger.document->removals() != finger.removals) {
    if (!holds(finger.document->root(), finger.target)) {
      // The slot stays active, so the finger still counts and its later events end at the check
      // above.
      finger.target = nullptr, finger.document = nullptr;
      return;
    }
    // Remembering the new count keeps the next event from searching again for the same removals.
    finger.removals = finger.document->removals();
  }
  UiEvent event;
  event.type = std::string(type);
  event.target = finger.target;
  event.mouse_x = x, event.mouse_y = y;
  event.finger_id = finger.id;
  event.dx = dx, event.dy = dy;
  event.start_x = finger.start_x, event.start_y = finger.start_y;
  event.inside = inside;
  finger.document->dispatch(event);
}

// The event goes out at the last known position. The slot is reset afterwards, because send_touch
// still reads the target and start point from it.
void UiPresenter::cancel_finger(Finger& finger) {
  send_touch(finger, "touchcancel", finger.x, finger.y, false, 0, 0);
  finger = {};
}

void UiPresenter::set_hover(RmlElement* element) {
  RmlDocument* before = m_hoverDoc;
  // Read before the next line can clear it, as the comparison below needs the old element.
  RmlElement* was = before != nullptr ? before->hovered_element() : nullptr;
  // Within one document set_hovered replaces the old element by itself; only a change of document
  // needs the old one cleared.
  if (m_hoverDoc && (!element || element->document() != m_hoverDoc)) m_hoverDoc->set_hovered(nullptr);
  m_hoverDoc = element ? element->document() : nullptr;
  if (element) m_hoverDoc->set_hovered(element);
  // A pointer resting on the same element stops here each frame, with no restyling and no cursor
  // lookup.
  if (was == element) return;
  // Styles that follow the pointer are read again.
  for (RmlDocument* d : {before, m_hoverDoc}) {
    if (Owned* o = d != nullptr ? owned(*d) : nullptr) o->layout->changed(nullptr, "hover", {});
  }
  bool pointer = false;
  if (element != nullptr) {
    if (const Owned* o = owned(*element->document())) {
      const ComputedStyle* s = o->layout->style_of(*element);
      pointer = s != nullptr && s->pointer_cursor;
    }
  }
  // The cursor callback hears only of changes, not of every new element.
  if (pointer != m_pointerCursor) {
    m_pointerCursor = pointer;
    if (m_cursor) m_cursor(pointer);
  }
}

// Forgetting the position matters as much as clearing the hover, or the next frame() would hover
// the old point again.
void UiPresenter::pointer_leave() {
  m_pointerKnown = false;
  set_hover(nullptr);
}

UiInputResult UiPresenter::pointer_move(float x, float y) {
  m_pointerKnown = true, m_pointerX = x, m_pointerY = y;
  RmlElement* e = hit(x, y);
  set_hover(e);
  if (!e) return {};
  send("mousemove", e, x, y, 0);
  return {true, nullptr};
}

// Returns the pressed element, or an empty result when nothing lies under the point. Buttons are
// limited to 0 to 4, each with a bit in m_buttons.
UiInputResult UiPresenter::pointer_down(int button, float x, float y) {
  if (button < 0 || button > 4) return {};
  m_pointerKnown = true, m_pointerX = x, m_pointerY = y;
  RmlElement* e = hit(x, y);
  set_hover(e);
  // Runs before the check for an empty hit, so a press on empty space takes the focus away too.
  for (RmlDocument* doc : shown_documents()) {
    // A press elsewhere takes the focus from a field.
    if (doc->focused_element() && (!e || !doc->focused_element()->contains(e))) doc->focused_element()->blur();
  }
  if (!e) return {};
  // Only the first button of a press picks the active element; further buttons join that press
  // wherever they land.
  if (m_buttons == 0) {
    m_pressDoc = e->document();
    m_pressDoc->set_active(e);
    if (Owned* o = owned(*m_pressDoc)) o->layout->changed(nullptr, "active", {});
  }
  m_buttons |= 1u << button;
  if (e->tag() == "input") e->focus();
  send("mousedown", e, x, y, 0);
  return {true, e};
}

// A release counts only if its press was recorded, so one that follows cancel_pointer() or a press
// on nothing is ignored.
UiInputResult UiPresenter::pointer_up(int button, float x, float y) {
  if (button < 0 || button > 4 || !(m_buttons & (1u << button))) return {};
  m_buttons &= ~(1u << button);
  RmlElement* e = hit(x, y);
  set_hover(e);
  // Read before the mouseup, whose listeners may change it; the click needs the element as it was
  // when the button came up.
  RmlElement* const pressed = m_pressDoc ? m_pressDoc->active_element() : nullptr;
  const bool same = pressed && pressed == e;
  if (e) send("mouseup", e, x, y, 0);
  if (m_buttons == 0 && m_pressDoc) {
    // The mouseup's listeners may have removed the pressed element.
    RmlElement* const still = m_pressDoc->active_element();
    // The press is fully ended before the click goes out, so a click listener finds no active
    // element or press document left over.
    m_pressDoc->set_active(nullptr);
    if (Owned* o = owned(*m_pressDoc)) o->layout->changed(nullptr, "active", {});
    m_pressDoc = nullptr;
    // A click needs button 0 to be the last one released, on the element it was pressed on. With 0
    // and 1 held, letting go of 0 first gives no click at all.
    if (same && still == pressed && button == 0) send("click", still, x, y, 0);
  }
  return {e != nullptr, nullptr};
}

// Ends the press without mouseup or click. The hover is left for the caller to clear.
void UiPresenter::cancel_pointer() {
  m_buttons = 0;
  if (m_pressDoc) m_pressDoc->set_active(nullptr);
  m_pressDoc = nullptr;
}

UiInputResult UiPresenter::wheel(float delta_y, float x, float y) {
  RmlElement* e = hit(x, y);
  set_hover(e);
  if (!e) return {};
  RmlDocument* doc = e->document();
  // Compared after the event to learn whether a listener removed something; `e` may then be gone
  // and must not be used for scrolling.
  const uint64_t removals = doc->removals();
  bool stopped = false;
  send("mousescroll", e, x, y, delta_y, &stopped);
  if (stopped || doc->removals() != removals) return {true, nullptr};
  Owned* o = owned(*doc);
  // Walks up from the hit element to the nearest scrolling region. That region takes the wheel
  // even when it is already at its end, so an outer one does not move.
  for (RmlElement* at = e; at && o != nullptr; at = at->parent_element()) {
    if (!scrolls(o->layout->style_of(*at))) continue;
    const UiRect view = at->box(UiBox::Padding);
    // How far the contents go beyond the view: a view from 100 to 300 with contents ending at 450
    // leaves 150, so the offset stays between 0 and 150. Contents that fit give 0.
    const float room = std::max(0.0f, contents_bottom(*at, at->scroll_top()) - (view.top + view.height));
    at->set_scroll_top(std::clamp(at->scroll_top() + delta_y * kWheelStep, 0.0f, room));
    // The rows are placed by the new offset, so the next wheel and hit see them there.
    o->layout->invalidate();
    doc->layout_now();
    break;
  }
  return {true, nullptr};
}

namespace {
// Searches from the front, so the foremost document with a focused input wins. A focused element
// with another tag is passed over.
RmlElement* focused_field(const std::vector<RmlDocument*>& shown) {
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    if (RmlElement* f = (*it)->focused_element(); f && f->tag() == "input") return f;
  }
  return nullptr;
}
}  // namespace

// Counts taken slots, including fingers that touched nothing or whose element has gone.
int UiPresenter::active_fingers() const {
  int n = 0;
  for (const Finger& f : m_fingers) n += f.active ? 1 : 0;
  return n;
}

UiInputResult UiPresenter::process_input(const doredo::input::InputEvent& event, const DoredoWindowSize& window) {
  // Typed letters reach the field a frame or more after they came; a click or a wheel that
  // follows them waits for them, and so does whatever comes after it for the field, so
  // that everything keeps the order the player gave it.
  const bool pointer = event.payload.get_if<doredo::input::PointerChanged>() != nullptr ||
                       event.payload.get_if<doredo::input::Scroll>() != nullptr;
  // Keys and text do not start a queue; they are held only behind something already waiting. With
  // a letter still on its way, a click is held, and a letter after the click is held behind it.
  const bool for_field = (event.payload.get_if<doredo::input::KeyChanged>() != nullptr ||
                          event.payload.get_if<doredo::input::TextInput>() != nullptr) &&
                         focused_field(shown_documents()) != nullptr;
  const bool typing = m_fieldTyping && m_fieldTyping();
  if (m_held.size() < kMaxHeld && ((pointer && (typing || !m_held.empty())) || (for_field && !m_held.empty()))) {
    m_held.push_back({event, window});
    // Held input is reported as taken at once, before it is known whether it will hit anything.
    return {true, nullptr};
  }
  release_held_input();
  return take_input(event, window);
}

// Runs the action at once when nothing is held and the field is not typing; otherwise it takes its
// turn among the held input.
void UiPresenter::after_typing(std::function<void()> action) {
  if (m_held.size() < kMaxHeld && (!m_held.empty() || (m_fieldTyping && m_fieldTyping()))) {
    m_held.push_back({{}, {}, std::move(action)});
    return;
  }
  release_held_input();
  action();
}

void UiPresenter::release_held_input() {
  while (!m_held.empty()) {
    const Held& next = m_held.front();
    // Actions, clicks and wheels wait for the field to finish; held keys and text go straight
    // through.
    const bool waits = next.action || next.event.payload.get_if<doredo::input::PointerChanged>() != nullptr ||
                       next.event.payload.get_if<doredo::input::Scroll>() != nullptr;
    // Asked again for every entry, as a key released just before may have set the field typing
    // again. At kMaxHeld entries the front one goes without waiting.
    if (waits && m_held.size() < kMaxHeld && m_fieldTyping && m_fieldTyping()) return;
    // Copied because `next` refers into the queue. It is removed before it runs, so a handler that
    // comes back into this method does not run it twice.
    const Held held = next;
    m_held.pop_front();
    if (held.action) {
      held.action();
    } else {
      take_input(held.event, held.window);
    }
  }
}

UiInputResult UiPresenter::take_input(const doredo::input::InputEvent& event, const DoredoWindowSize& window) {
  using doredo::input::InputSource;
  using doredo::input::PointerChanged;
  // Rounds down to whole content units for hit tests and pointer events. Touch events use an
  // unrounded point, so slow drags keep their fractions.
  const auto map = [&](SDL_FPoint p) {
    doredo::rmlui::MappedPoint m = doredo::rmlui::map_window_point_to_content(window, m_width, m_height, p.x, p.y);
    m.x = std::floor(m.x), m.y = std::floor(m.y);
    return m;
  };
  constexpr float kNowhere = std::numeric_limits<float>::quiet_NaN();
  if (event.payload.get_if<doredo::input::KeyChanged>()) {
    // The field takes its keys from the next frame on, copy, paste and select-all included;
    // it sees every release, so no key stays held when the focus went meanwhile.
    if (m_fieldInput) m_fieldInput(event);
    return {focused_field(shown_documents()) != nullptr, nullptr};
  }
  if (event.payload.get_if<doredo::input::TextInput>()) {
    // Unlike keys, text without a focused field is not passed on at all.
    if (!focused_field(shown_documents())) return {};
    if (m_fieldInput) m_fieldInput(event);
    return {true, nullptr};
  }
  if (const auto* s = event.payload.get_if<doredo::input::Scroll>()) {
    const auto m = map(s->position);
    if (!m.valid || !m.inside) {
      pointer_leave();
      return {};
    }
    return wheel(s->delta.y, m.x, m.y);
  }
  if (event.payload.get_if<doredo::input::Cancelled>()) {
    pointer_leave();
    // A cancel ends only the press of its own kind of source, though the hover goes for any of
    // them.
    if (event.source.kind == InputSource::Kind::Mouse && m_buttons != 0) {
      cancel_pointer();
      SDL_CaptureMouse(false);
    }
    if (event.source.kind == InputSource::Kind::Touch) {
      for (Finger& f : m_fingers) {
        if (f.active) cancel_finger(f);
      }
      // The press is dropped only if a finger made it; a mouse press stays.
      if (m_fingerDriving) cancel_pointer();
      m_fingerDriving = false;
    }
    return {};
  }
  const auto* p = event.payload.get_if<PointerChanged>();
  if (!p) return {};
  const auto m = map(p->position);
  if (event.source.kind == InputSource::Kind::Mouse) {
    switch (p->phase) {
      case PointerChanged::Phase::Move:
        if (m.valid && m.inside) return pointer_move(m.x, m.y);
        // Leaving the content clears the hover but keeps the press, which still waits for its
        // release.
        pointer_leave();
        return {};
      case PointerChanged::Phase::Down: {
        const std::optional<int> b = doredo::rmlui::imgui_mouse_button(p->button);
        if (!b) return {};
        if (!m.valid || !m.inside) {
          pointer_leave();
          return {};
        }
        const UiInputResult r = pointer_down(*b, m.x, m.y);
        // Capturing the mouse lets the release arrive even outside the window. A press that hit
        // nothing sets no button and captures nothing.
        if (m_buttons != 0) SDL_CaptureMouse(true);
        return r;
      }
      case PointerChanged::Phase::Up: {
        const std::optional<int> b = doredo::rmlui::imgui_mouse_button(p->button);
        if (!b || !(m_buttons & (1u << *b))) return {};
        const bool inside = m.valid && m.inside;
        if (!inside) pointer_leave();
        // Outside, the release hits no element: the press and its active state end, with no
        // mouseup and no click.
        const UiInputResult r = pointer_up(*b, inside ? m.x : kNowhere, inside ? m.y : kNowhere);
        // The capture lasts until the last held button is up.
        if (m_buttons == 0) SDL_CaptureMouse(false);
        return r;
      }
      case PointerChanged::Phase::Cancel: return {};
    }
    return {};
  }
  if (event.source.kind != InputSource::Kind::Touch) return {};
  // Each finger's gesture goes to the element it came down on, as touch events; the first
  // finger down also drives the pointer, the others are counted.
  auto slot =
      std::find_if(m_fingers.begin(), m_fingers.end(), [&](const Finger& f) { return f.active && f.id == p->pointer; });
  const doredo::rmlui::MappedPoint t =
      doredo::rmlui::map_window_point_to_content(window, m_width, m_height, p->position.x, p->position.y);
  switch (p->phase) {
    case PointerChanged::Phase::Down: {
      // A finger that comes down outside the content is never tracked, so its later moves and
      // release are ignored as well.
      if (slot != m_fingers.end() || !m.valid || !m.inside) return {};
      auto free = std::find_if(m_fingers.begin(), m_fingers.end(), [](const Finger& f) { return !f.active; });
      if (free == m_fingers.end()) return {};
      // May be null; the finger then still takes a slot and counts, but gets no touch events.
      RmlElement* under = hit(m.x, m.y);
      *free = {p->pointer,
               true,
               t.x,
               t.y,
               t.x,
               t.y,
               under,
               under != nullptr ? under->document() : nullptr,
               under != nullptr ? under->document()->removals() : 0};
      send_touch(*free, "touchstart", t.x, t.y, true, 0, 0);
      // Later fingers stop here. When the driving finger lifts, a finger still down does not take
      // over; the next one to come down does.
      if (m_fingerDriving) return {};
      m_fingerDriving = true;
      m_pointerFinger = p->pointer;
      // A finger has no hover before it lands, so the move comes first and the element sees a
      // mousemove before its mousedown.
      pointer_move(m.x, m.y);
      return pointer_down(0, m.x, m.y);
    }
    case PointerChanged::Phase::Move: {
      if (slot == m_fingers.end() || !m.valid) return {};
      // Taken from the last stored position, before the next line replaces it: from 10 to 14.5
      // gives 4.5.
      const float dx = t.x - slot->x, dy = t.y - slot->y;
      slot->x = t.x, slot->y = t.y;
      send_touch(*slot, "touchmove", t.x, t.y, m.inside, dx, dy);
      if (!m_fingerDriving || m_pointerFinger != p->pointer) return {};
      // Outside, the pointer stays where it was and the press goes on.
      return m.inside ? pointer_move(m.x, m.y) : UiInputResult{};
    }
    case PointerChanged::Phase::Up: {
      if (slot == m_fingers.end()) return {};
      if (m.valid) {
        send_touch(*slot, "touchend", t.x, t.y, m.inside, t.x - slot->x, t.y - slot->y);
      } else {
        // Without a valid mapping the gesture ends at the last known position, with no movement.
        send_touch(*slot, "touchend", slot->x, slot->y, false, 0, 0);
      }
      *slot = {};
      if (!m_fingerDriving || m_pointerFinger != p->pointer) return {};
      m_fingerDriving = false;
      const bool inside = m.valid && m.inside;
      const UiInputResult r = pointer_up(0, inside ? m.x : kNowhere, inside ? m.y : kNowhere);
      // A lifted finger points at nothing. Without this, frame() would go on hovering the place it
      // left.
      pointer_leave();
      return r;
    }
    case PointerChanged::Phase::Cancel:
      if (slot == m_fingers.end()) return {};
      cancel_finger(*slot);
      // Compares with the event's pointer, since the slot has just been reset and no longer holds
      // the id.
      if (m_fingerDriving && m_pointerFinger == p->pointer) {
        m_fingerDriving = false;
        cancel_pointer();
        pointer_leave();
      }
      return {};
  }
  return {};
}

}  // namespace vask::ui
