// The document tree: elements, their attributes and inline properties, and events.
#include "rml_tree.h"

#include <algorithm>
#include <new>
#include <unordered_set>

#include "doredo/log.hpp"

namespace vask::ui {
namespace {

// Stores a screen's parsed markup as a tree of owned nodes and carries changes and events through
// it. Changes made through an element's setters update its fields and the matching attribute text,
// drop the kept source text of the elements above it, and end in the document's change hook. The
// document shares two counters with its elements: a generation, which tells the id index when it
// is stale, and a removal count, which tells a running event that nodes have left. Nodes must be
// reported through forget_below while they still exist, because that check walks their parent
// links. Boxes are only stored here; a layout step set from outside writes them.
constexpr doredo::Module Log{"vask::ui"};

// Up to this many names (a tag's attributes, an element's classes) are checked for repeats
// by comparing them; past it, through a set.
constexpr size_t kNamesSearchedInPlace = 16;

// A painter rewrites some inline values every frame (the hub's sway writes a transform's
// number), their length moving by a character or two; a value and the style text it is
// written into keep room for this many more, so that the rewrites keep their storage and a
// steady frame allocates nothing.
constexpr size_t kValueRoom = 16;

void assign_with_room(std::string& to, std::string_view value) {
  // Room is added only when the text must grow: a 40-character value that does not fit reserves
  // 56, so later values of up to 56 characters reuse the same storage.
  if (to.capacity() < value.size()) to.reserve(value.size() + kValueRoom);
  to.assign(value);
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// Searches depth first in document order and returns the first match. The starting element itself
// is not tested, and any kind other than '#' is taken as a class.
const RmlElement* find_below(const RmlElement& from, char kind, std::string_view name) {
  for (const std::unique_ptr<RmlElement>& node : from.nodes()) {
    if (node->is_text()) continue;
    if (kind == '#' ? node->id() == name : node->has_class(name)) return node.get();
    if (const RmlElement* found = find_below(*node, kind, name)) return found;
  }
  return nullptr;
}

// Kept blocks of one thread. Plain data, so it stays usable while the thread's objects
// are destroyed at exit; the reaper gives the blocks back then.
struct FreeBlock {
  FreeBlock* next;
};
// The pool belongs to the thread that deletes an element, so an element made on one thread and
// deleted on another leaves its block with the second.
struct BlockPool {
  FreeBlock* head = nullptr;
  size_t count = 0;
  bool closed = false;
};
// Bounds what an idle thread holds on to; blocks freed beyond this count go back to the allocator.
constexpr size_t kMaxKeptBlocks = 4096;
thread_local BlockPool t_pool;

struct PoolReaper {
  bool armed = false;
  ~PoolReaper() {
    // Closed before the list is emptied, so an element deleted later in the thread's exit goes to
    // the allocator instead of onto a list nobody will empty again.
    t_pool.closed = true;
    while (t_pool.head) {
      // The link lies inside the block itself, so it must be read before the block is freed.
      FreeBlock* next = t_pool.head->next;
      ::operator delete(t_pool.head);
      t_pool.head = next;
    }
    t_pool.count = 0;
  }
};
thread_local PoolReaper t_reaper;

// Address checking must see every element's memory come and go.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kKeepBlocks = false;
#else
constexpr bool kKeepBlocks = true;
#endif
#else
constexpr bool kKeepBlocks = true;
#endif

}  // namespace

void* RmlElement::operator new(size_t size) {
  // Only blocks of exactly this size are pooled, so any block on the list fits. After the reaper
  // has run the head is null and requests fall through to the allocator.
  if (kKeepBlocks && size == sizeof(RmlElement) && t_pool.head) {
    FreeBlock* block = t_pool.head;
    t_pool.head = block->next;
    --t_pool.count;
    return block;
  }
  return ::operator new(size);
}

void RmlElement::operator delete(void* block, size_t size) {
  if (kKeepBlocks && size == sizeof(RmlElement) && !t_pool.closed && t_pool.count < kMaxKeptBlocks) {
    t_reaper.armed = true;  // its first use registers the reaper for this thread
    // The dead element's memory now holds the list link, which costs no memory beyond the block.
    t_pool.head = new (block) FreeBlock{t_pool.head};
    ++t_pool.count;
    return;
  }
  ::operator delete(block);
}

RmlElement::RmlElement(RmlDocument* document, RmlElement* parent, std::string tag)
    : m_document(document), m_parent(parent), m_tag(std::move(tag)) {}

RmlElement::~RmlElement() = default;

void RmlElement::set_id(std::string_view id) {
  put_attribute("id", id);
  m_id = std::string(id);
  // The index is marked stale before the hook runs, so a lookup made from the hook already finds
  // the new id.
  if (m_document) m_document->touch();
  if (m_document) m_document->changed(this, "set_id", id);
}

int RmlElement::child_count() const {
  int count = 0;
  for (const std::unique_ptr<RmlElement>& node : m_nodes) count += node->is_text() ? 0 : 1;
  return count;
}

// Counts elements only. With the nodes text, a, text, b, index 1 steps over both texts and gives
// b; a negative index or one past the end gives null.
UiElement* RmlElement::child(int index) const {
  if (index < 0) return nullptr;
  for (const std::unique_ptr<RmlElement>& node : m_nodes) {
    if (node->is_text()) continue;
    if (index-- == 0) return node.get();
  }
  return nullptr;
}

// Takes a single '.class' or '#id' and nothing richer: the rest of the string is compared as one
// name, so ".a.b" looks for a class called "a.b". Anything else gives null.
UiElement* RmlElement::query(std::string_view selector) const {
  if (selector.size() < 2 || (selector[0] != '.' && selector[0] != '#')) return nullptr;
  return const_cast<RmlElement*>(find_below(*this, selector[0], selector.substr(1)));
}

bool RmlElement::has_class(std::string_view name) const {
  return std::find(m_classes.begin(), m_classes.end(), name) != m_classes.end();
}

void RmlElement::set_class(std::string_view name, bool on) {
  if (name.empty()) return;
  const auto it = std::find(m_classes.begin(), m_classes.end(), name);
  // Asking for the state the class already has returns here, so neither the attribute nor the
  // change hook is touched.
  if (on == (it != m_classes.end())) return;
  if (on) {
    m_classes.emplace_back(name);
  } else {
    m_classes.erase(it);
  }
  // The attribute is rebuilt from the list, so the two agree and the original spacing between
  // names becomes single spaces.
  put_attribute("class", class_names());
  if (m_document) m_document->changed(this, on ? "set_class" : "clear_class", name);
}

std::string RmlElement::class_names() const {
  std::string out;
  for (const std::string& name : m_classes) {
    if (!out.empty()) out += ' ';
    out += name;
  }
  return out;
}

std::string RmlElement::inner_rml() const {
  // While the source is kept, the contents come back exactly as they were written; otherwise they
  // are rebuilt from the nodes, where spacing and escapes may differ from what was parsed.
  if (m_source) return m_source->substr(m_sourceBegin, m_sourceEnd - m_sourceBegin);
  std::string out;
  for (const std::unique_ptr<RmlElement>& node : m_nodes) node->write_rml(out);
  return out;
}

void RmlElement::remove_nodes() {
  // Must come before the clear: the document finds out whether its focused, hovered or active
  // element lies below by following parent pointers, which needs the nodes alive.
  if (m_document) m_document->forget_below(*this, false);
  m_nodes.clear();
}

void RmlElement::set_inner_rml(std::string_view rml) {
  // The copy is made before the old nodes go, while their room is still taken, so the
  // allocator does not first sweep up what they leave.
  auto source = std::make_shared<const std::string>(rml);
  remove_nodes();
  RmlParseReport report;
  parse_rml(source, *this, report, false);
  // Only the ancestors' texts are stale now; this element's own source is replaced just below by
  // the text that was parsed.
  if (m_parent) m_parent->drop_inner_source();
  // Read before the call, because the order in which arguments are evaluated is not fixed and the
  // pointer may already have been moved from.
  const size_t size = source->size();
  set_inner_source(std::move(source), 0, size);
  if (m_document) m_document->changed(this, "set_inner_rml", rml);
}

void RmlElement::drop_inner_source() {
  // Clears upwards and stops at the first element without a source. This relies on a rule: once an
  // element has lost its source, no element above it still holds one that covers it.
  for (RmlElement* at = this; at && at->m_source; at = at->m_parent) at->m_source.reset();
}

// The pointer leads into the property list itself, so it is good only until the list next changes.
const std::string* RmlElement::find_property(std::string_view name) const {
  for (const auto& [key, value] : m_properties) {
    if (key == name) return &value;
  }
  return nullptr;
}

std::optional<std::string> RmlElement::property(std::string_view name) const {
  if (const std::string* value = find_property(name)) return *value;
  return std::nullopt;
}

// The name is trimmed but the value is stored as given. An existing property keeps its place in
// the list, and the style attribute is rewritten from the whole list afterwards.
void RmlElement::set_property(std::string_view name, std::string_view value) {
  name = trim(name);
  if (name.empty()) return;
  bool found = false;
  for (auto& [key, old] : m_properties) {
    if (key == name) assign_with_room(old, value), found = true;
  }
  // The value is added empty and then filled through the helper, so that a new property gets its
  // spare room from the start.
  if (!found) assign_with_room(m_properties.emplace_back(std::string(name), std::string()).second, value);
  write_style();
  if (m_document) m_document->changed(this, "set_property", name);
}

void RmlElement::remove_property(std::string_view name) {
  const auto it =
      std::remove_if(m_properties.begin(), m_properties.end(), [&](const auto& p) { return p.first == name; });
  // Nothing matched, so the style text stays as it was and no change is reported.
  if (it == m_properties.end()) return;
  m_properties.erase(it, m_properties.end());
  write_style();
  if (m_document) m_document->changed(this, "remove_property", name);
}

const std::string* RmlElement::find_attribute(std::string_view name) const {
  for (const auto& [key, value] : m_attributes) {
    if (key == name) return &value;
  }
  return nullptr;
}

std::optional<std::string> RmlElement::attribute(std::string_view name) const {
  if (const std::string* value = find_attribute(name)) return *value;
  return std::nullopt;
}

void RmlElement::put_attribute(std::string_view name, std::string_view value) {
  // Starts at the parent, not here: an element's attributes are part of its parent's contents,
  // while its own inner text does not include them.
  if (m_parent) m_parent->drop_inner_source();
  for (auto& [key, old] : m_attributes) {
    if (key == name) {
      old.assign(value);
      return;
    }
  }
  m_attributes.emplace_back(std::string(name), std::string(value));
}

void RmlElement::set_attribute(std::string_view name, std::string_view value) {
  if (name.empty()) return;
  apply_attribute(name, value);
  if (m_document) m_document->changed(this, "set_attribute", name);
}

void RmlElement::apply_attribute(std::string_view name, std::string_view value) {
  // Stored first, because the style case reads its text back from the attribute list and not from
  // the value passed on.
  put_attribute(name, value);
  take_meaning(name, value);
}

void RmlElement::adopt_attributes(std::vector<std::pair<std::string, std::string>>& list) {
  if (list.empty()) return;
  if (m_parent) m_parent->drop_inner_source();
  // More than a saving: the set below holds views into the stored names. Were the vector to grow
  // in the loop, its strings would move, and views of short names, kept inside the string objects,
  // would dangle.
  m_attributes.reserve(m_attributes.size() + list.size());
  // A tag may hold any number of attributes: past a handful the names already taken are
  // looked up in a set, so that a long tag costs its length and not its length squared. The
  // usual tag, a few attributes, is searched in place: comparing its names is cheaper than
  // hashing them into a set made for it.
  const bool hashed = m_attributes.size() + list.size() > kNamesSearchedInPlace;
  std::unordered_set<std::string_view> held;
  if (hashed) {
    held.reserve(m_attributes.size() + list.size());
    for (const auto& [key, value] : m_attributes) held.insert(key);
  }
  for (auto& [name, value] : list) {
    const std::string& wanted = name;
    const bool taken = hashed ? held.count(wanted) != 0
                              : std::any_of(m_attributes.begin(), m_attributes.end(),
                                            [&wanted](const auto& attribute) { return attribute.first == wanted; });
    // The first value wins, whether it came from an earlier call or from earlier in this list; the
    // repeat has no effect on the id, classes or style either.
    if (taken) continue;
    m_attributes.emplace_back(std::move(name), std::move(value));
    const auto& [key, kept] = m_attributes.back();
    // The stored key is inserted, not the list's name, which has just been moved from.
    if (hashed) held.insert(key);
    take_meaning(key, kept);
  }
}

// Updates the fields derived from an attribute and leaves the attribute list alone, so views into
// that list stay good during the call.
void RmlElement::take_meaning(std::string_view name, std::string_view value) {
  if (name == "id") {
    m_id = std::string(value);
    if (m_document) m_document->touch();
  } else if (name == "class") {
    m_classes.clear();
    size_t names = 0;
    // Counts the starts of names: a non-space at the beginning or after a space. " a  b" gives 2,
    // repeats included, which is an upper bound for the list.
    for (size_t at = 0; at < value.size(); ++at) names += !is_space(value[at]) && (at == 0 || is_space(value[at - 1]));
    m_classes.reserve(names);
    // As with the attributes: a set only for a long list of names.
    const bool hashed = names > kNamesSearchedInPlace;
    std::unordered_set<std::string_view> seen;
    if (hashed) seen.reserve(names);
    for (size_t at = 0; at < value.size();) {
      while (at < value.size() && is_space(value[at])) ++at;
      size_t end = at;
      while (end < value.size() && !is_space(value[end])) ++end;
      const std::string_view one = value.substr(at, end - at);
      // Trailing space leaves an empty piece, which is skipped. "a b a" becomes a, b: each name
      // stays at its first position.
      if (end > at &&
          (hashed ? seen.insert(one).second : std::find(m_classes.begin(), m_classes.end(), one) == m_classes.end())) {
        m_classes.emplace_back(one);
      }
      at = end;
    }
  } else if (name == "style") {
    parse_style();
  } else if (name == "value") {
    m_value = std::string(value);
  }
}

// Rebuilds the property list from the stored style attribute, so earlier properties are lost.
// "left: 1px; top: 0; left: 2px" gives left = 2px, then top = 0: the last value wins in the first
// one's place.
void RmlElement::parse_style() {
  m_properties.clear();
  std::string_view rest;
  for (const auto& [key, value] : m_attributes) {
    if (key == "style") {
      rest = value;
      break;
    }
  }
  while (!rest.empty()) {
    const size_t semi = rest.find(';');
    // Without a semicolon the position is npos and substr takes all that is left, so the last
    // declaration needs no closing ';'.
    const std::string_view item = rest.substr(0, semi);
    rest = semi == std::string_view::npos ? std::string_view{} : rest.substr(semi + 1);
    const size_t colon = item.find(':');
    // Pieces without a colon are dropped. Only the first colon splits, so a value may contain
    // further ones.
    if (colon == std::string_view::npos) continue;
    const std::string_view key = trim(item.substr(0, colon));
    if (key.empty()) continue;
    const std::string_view value = trim(item.substr(colon + 1));
    bool found = false;
    for (auto& [k, v] : m_properties) {
      if (k == key) v = std::string(value), found = true;
    }
    if (!found) m_properties.emplace_back(std::string(key), std::string(value));
  }
}

void RmlElement::write_style() {
  // Written over the attribute's own text: a style a painter changes each frame keeps its
  // storage.
  if (m_parent) m_parent->drop_inner_source();
  std::string* style = nullptr;
  for (auto& [key, value] : m_attributes) {
    if (key == "style") {
      style = &value;
      break;
    }
  }
  // Removing the last property leaves the attribute in place with empty text; the attribute is not
  // taken out again.
  if (style == nullptr) style = &m_attributes.emplace_back("style", std::string()).second;
  size_t length = 0;
  // The 4 covers ": ", ";" and the space between entries. For "left: 4px; top: 0;" the sum is 11 +
  // 8 = 19 against 18 characters, since the first entry has no space before it.
  for (const auto& [key, value] : m_properties) length += key.size() + value.size() + 4;
  if (style->capacity() < length) style->reserve(length + kValueRoom);
  style->clear();
  for (const auto& [key, value] : m_properties) {
    if (!style->empty()) *style += ' ';
    style->append(key).append(": ").append(value) += ';';
  }
}

void RmlElement::focus() {
  if (!m_document || is_text()) return;
  m_document->set_focused(this);
  m_document->changed(this, "focus", {});
}

void RmlElement::blur() {
  // Only the element that holds the focus can give it up, so a late call cannot take it from
  // another.
  if (!m_document || m_document->focused_element() != this) return;
  m_document->set_focused(nullptr);
  m_document->changed(this, "blur", {});
}

bool RmlElement::focused() const { return m_document && m_document->focused_element() == this; }

void RmlElement::scroll_into_view() {
  // The closest ancestor that scrolls moves by the least that brings the element in.
  for (RmlElement* at = m_parent; at; at = at->m_parent) {
    // Only the inline property counts. An ancestor that does not set it to auto or scroll is
    // passed over, and scrollers outside the nearest one do not move.
    const std::optional<std::string> overflow = at->property("overflow-y");
    if (!overflow || (*overflow != "auto" && *overflow != "scroll")) continue;
    const UiRect view = at->box(UiBox::Padding);
    const float top = m_border.top, bottom = m_border.top + m_border.height;
    float delta = 0;
    if (top < view.top) {
      delta = top - view.top;
    } else if (bottom > view.top + view.height) {
      // With a view from 100 to 300, an element from 280 to 330 moves it by min(30, 180) = 30. One
      // from 150 to 550, taller than the view, moves it by min(250, 50) = 50, so that its top
      // stays in sight.
      delta = std::min(bottom - (view.top + view.height), top - view.top);
    }
    // The offset is kept from going below zero; no upper limit is applied here.
    at->m_scrollTop = std::max(0.0f, at->m_scrollTop + delta);
    break;
  }
  if (m_document) m_document->changed(this, "scroll_into_view", {});
}

// Works inwards from the border box. A box 100 wide with borders of 2 and padding of 10 on each
// side gives 96 for the padding box and 76 for the content. Sizes stop at zero when the edges
// exceed them.
UiRect RmlElement::box(UiBox which) const {
  UiRect r = m_border;
  if (which == UiBox::Border) return r;
  const auto shrink = [&r](const UiEdges& e) {
    r.left += e.left, r.top += e.top;
    r.width = std::max(0.0f, r.width - e.left - e.right);
    r.height = std::max(0.0f, r.height - e.top - e.bottom);
  };
  shrink(m_borderWidths);
  if (which == UiBox::Content) shrink(m_padding);
  return r;
}

// Each ancestor up to the root needs a box too, so a layout step that skips a container hides
// everything inside it.
bool RmlElement::visible() const {
  for (const RmlElement* at = this; at; at = at->m_parent) {
    if (!at->m_laid_out) return false;
  }
  return true;
}

bool RmlElement::hovered() const {
  // An element counts as hovered when the pointer's element is itself or lies anywhere below it;
  // active works the same way.
  return m_document && m_document->hovered_element() && contains(m_document->hovered_element());
}

bool RmlElement::active() const {
  return m_document && m_document->active_element() && contains(m_document->active_element());
}

std::string RmlElement::value() const {
  if (m_tag == "input") return m_value;
  return attribute("value").value_or("");
}

void RmlElement::set_value(std::string_view value) {
  // An input's text lives apart from its value attribute. Setting it leaves the attribute, and
  // therefore the written RML, as it was; setting the attribute does replace the text.
  if (m_tag == "input") {
    m_value = std::string(value);
    if (m_document) m_document->changed(this, "set_value", value);
  } else {
    set_attribute("value", value);
  }
}

void RmlElement::select_all() {
  // Stays set until take_select_all clears it.
  m_selectAll = true;
  if (m_document) m_document->changed(this, "select_all", {});
}

float RmlElement::text_width(std::string_view text) const { return m_document ? m_document->measure(*this, text) : 0; }

void RmlElement::add_event_listener(std::string_view type, UiListener listener) {
  if (listener) m_listeners.emplace_back(std::string(type), std::move(listener));
}

// Takes ownership. The returned pointer stays good when the list grows, because only the owning
// pointers move. No change is reported and no kept source is dropped; that is left to the caller.
RmlElement* RmlElement::append(std::unique_ptr<RmlElement> node) {
  node->m_parent = this;
  if (m_document && !node->is_text()) m_document->touch();
  // Most elements hold a few nodes: room for them at once saves growing one by one.
  if (m_nodes.capacity() == 0) m_nodes.reserve(4);
  m_nodes.push_back(std::move(node));
  return m_nodes.back().get();
}

void RmlElement::set_layout(UiRect border, UiEdges border_widths, UiEdges padding, UiEdges margin) {
  m_border = border, m_borderWidths = border_widths, m_padding = padding, m_margin = margin;
  m_laid_out = true;
}

void RmlElement::clear_layout() {
  // Only the flags are cleared; the old boxes keep their numbers until the next set_layout.
  m_laid_out = false;
  for (const std::unique_ptr<RmlElement>& node : m_nodes) node->clear_layout();
}

bool RmlElement::run_listeners(UiEvent& event) {
  bool any = false;
  // A listener may add listeners: walk by index and call a copy. One that removed
  // elements may have removed this one: nothing of it is touched after that.
  RmlDocument* const document = m_document;
  const uint64_t removals = document ? document->removals() : 0;
  // The size is read again on each turn, so a listener of the same type added during the run is
  // still called in this pass.
  for (size_t i = 0; i < m_listeners.size(); ++i) {
    if (m_listeners[i].first != event.type) continue;
    any = true;
    const UiListener listener = m_listeners[i].second;
    listener(event);
    // Any removal in the document ends the run, even one elsewhere in the tree, since this object
    // may no longer exist. The document pointer and the count are locals for the same reason.
    if (document && document->removals() != removals) break;
  }
  return any;
}

// An element contains itself; null gives false.
bool RmlElement::contains(const RmlElement* other) const {
  for (const RmlElement* at = other; at; at = at->m_parent) {
    if (at == this) return true;
  }
  return false;
}

void RmlElement::write_rml(std::string& out) const {
  if (is_text()) {
    append_escaped(out, m_text);
    return;
  }
  out += '<';
  out += m_tag;
  for (const auto& [key, value] : m_attributes) {
    out += ' ';
    out += key;
    out += "=\"";
    append_escaped(out, value);
    out += '"';
  }
  // These tags are written without contents or an end tag.
  if (m_tag == "br" || m_tag == "img" || m_tag == "input") {
    out += "/>";
    return;
  }
  out += '>';
  for (const std::unique_ptr<RmlElement>& node : m_nodes) node->write_rml(out);
  out += "</";
  out += m_tag;
  out += '>';
}

// ---- The document ----

RmlDocument::RmlDocument(std::string_view rml, std::string name) : m_name(std::move(name)) {
  // The root's tag is not empty, because an empty one would make it a text node.
  m_root = std::make_unique<RmlElement>(this, nullptr, "#root");
  parse_rml(std::make_shared<const std::string>(rml), *m_root, m_report, true);
  // The body is the first body element, or the whole document when it has none.
  std::vector<RmlElement*> work{m_root.get()};
  // Goes level by level, so a body nearer the root is found before a deeper one that comes earlier
  // in the text.
  for (size_t i = 0; i < work.size() && !m_body; ++i) {
    for (const std::unique_ptr<RmlElement>& node : work[i]->nodes()) {
      if (node->tag() == "body") {
        m_body = node.get();
        break;
      }
      if (!node->is_text()) work.push_back(node.get());
    }
  }
  if (!m_body) m_body = m_root.get();
  if (m_report.problems > 0) {
    Log.warn("Document '{}': {} at byte {} ({} problems; kept as text or closed)", m_name, m_report.first,
             m_report.first_offset, m_report.problems);
  }
}

RmlDocument::~RmlDocument() { m_focused = m_hovered = m_active = nullptr; }

UiElement* RmlDocument::element_by_id(std::string_view id) const {
  if (id.empty()) return nullptr;
  // Rebuilding waits for a lookup, so a burst of changes costs one pass. The counters start at 1
  // and 0, which makes the first lookup build the index.
  if (m_idsGeneration != m_generation) {
    // The first element in document order holds an id that several carry.
    m_ids.clear();
    std::vector<RmlElement*> work{m_root.get()};
    while (!work.empty()) {
      RmlElement* e = work.back();
      work.pop_back();
      if (!e->id().empty()) m_ids.emplace(e->id(), e);
      // Children are pushed in reverse, so the stack hands them out in document order; emplace
      // then keeps the first holder of a repeated id.
      for (auto it = e->nodes().rbegin(); it != e->nodes().rend(); ++it) {
        if (!(*it)->is_text()) work.push_back(it->get());
      }
    }
    m_idsGeneration = m_generation;
  }
  const auto it = m_ids.find(id);
  return it == m_ids.end() ? nullptr : it->second;
}

void RmlDocument::show() {
  m_shown = true;
  changed(nullptr, "show", {});
}

void RmlDocument::hide() {
  m_shown = false;
  changed(nullptr, "hide", {});
}

void RmlDocument::pull_to_front() {
  if (m_front) m_front(*this);
  changed(nullptr, "pull_to_front", {});
}

void RmlDocument::close() {
  // The tree stays in memory after closing; only the flags change and the hook is told.
  m_closed = true;
  m_shown = false;
  changed(nullptr, "close", {});
}

void RmlDocument::layout_now() {
  // The step decides what to lay out again; without one nothing is laid out.
  if (m_layout) {
    m_layout(*this);
  } else {
    // With the flags cleared, visible() is false for the whole tree.
    m_root->clear_layout();
  }
}

void RmlDocument::add_event_listener(std::string_view type, UiListener listener) {
  if (listener) m_listeners.emplace_back(std::string(type), std::move(listener));
}

// Expects a target from this document's tree, because the check for its removal searches from this
// root. A null target goes straight to the document's listeners.
void RmlDocument::dispatch(UiEvent& event) {
  RmlElement* const target = static_cast<RmlElement*>(event.target);
  uint64_t removals = m_removals;
  // A listener may change the tree. While the target is still in it, so are all its
  // ancestors; once it is gone, no listener may see it.
  const auto target_gone = [&]() {
    // Usually a single comparison; the tree is walked only after something was removed. The target
    // is compared by address and not read, as it may already be destroyed.
    if (m_removals == removals) return false;
    removals = m_removals;
    std::vector<const RmlElement*> work{m_root.get()};
    for (size_t i = 0; i < work.size(); ++i) {
      if (work[i] == target) return false;
      for (const std::unique_ptr<RmlElement>& node : work[i]->nodes()) work.push_back(node.get());
    }
    return true;
  };
  // Stopping is looked at between elements, so the remaining listeners of the current element
  // still run.
  for (RmlElement* at = target; at && !event.propagation_stopped;) {
    // Taken before the listeners run, so that nothing needs to be read from this element
    // afterwards.
    RmlElement* const up = at->parent_element();
    event.current = at;
    at->run_listeners(event);
    if (target_gone()) return;
    at = up;
  }
  // A null current element marks the document's own turn.
  event.current = nullptr;
  for (size_t i = 0; i < m_listeners.size() && !event.propagation_stopped; ++i) {
    if (m_listeners[i].first != event.type) continue;
    const UiListener listener = m_listeners[i].second;
    listener(event);
    if (target_gone()) return;
  }
}

void RmlDocument::set_focused(RmlElement* element) { m_focused = element; }

float RmlDocument::measure(const RmlElement& element, std::string_view text) const {
  return m_measure ? m_measure(element, text) : 0.0f;
}

void RmlDocument::changed(const RmlElement* element, std::string_view call, std::string_view argument) {
  if (m_change) m_change(element, call, argument);
}

void RmlDocument::forget_below(const RmlElement& element, bool itself) {
  ++m_removals;
  touch();
  // When only the contents go, the element itself keeps its focus, hover or active state:
  // refilling a focused panel leaves it focused, while a focused child inside it is let go.
  const auto gone = [&](RmlElement* e) { return e && element.contains(e) && (itself || e != &element); };
  if (gone(m_focused)) m_focused = nullptr;
  if (gone(m_hovered)) m_hovered = nullptr;
  if (gone(m_active)) m_active = nullptr;
}

}  // namespace vask::ui
