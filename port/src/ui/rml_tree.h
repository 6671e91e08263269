// The product's document tree behind the UiDoc interface: elements parsed from the small
// RML subset the screens write, with their classes, attributes and inline properties,
// events that bubble to the document, and the boxes a painter's layout step writes in.
// There is no cascade and no layout here: each screen's painter decides the look, so the
// tree stays a plain, fast store that the presenter and the tests share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ui_doc.h"

namespace vask::ui {

class RmlDocument;

// Deeper elements than this are kept as text.
inline constexpr int kMaxRmlDepth = 64;

class RmlElement final : public UiElement {
 public:
  // A text node has an empty tag.
  RmlElement(RmlDocument* document, RmlElement* parent, std::string tag);
  ~RmlElement() override;
  RmlElement(const RmlElement&) = delete;
  RmlElement& operator=(const RmlElement&) = delete;
  // Elements come and go by the hundred when a list is set anew: their blocks are kept on
  // the thread for the next ones instead of each going back to the allocator.
  static void* operator new(size_t size);
  static void operator delete(void* block, size_t size);

  const std::string& tag() const override { return m_tag; }
  const std::string& id() const override { return m_id; }
  void set_id(std::string_view id) override;
  UiElement* parent() const override { return m_parent; }
  int child_count() const override;
  UiElement* child(int index) const override;
  UiElement* query(std::string_view selector) const override;

  bool has_class(std::string_view name) const override;
  void set_class(std::string_view name, bool on) override;
  std::string class_names() const override;

  std::string inner_rml() const override;
  void set_inner_rml(std::string_view rml) override;

  std::optional<std::string> property(std::string_view name) const override;
  void set_property(std::string_view name, std::string_view value) override;
  void remove_property(std::string_view name) override;
  std::optional<std::string> attribute(std::string_view name) const override;
  void set_attribute(std::string_view name, std::string_view value) override;

  void focus() override;
  void blur() override;
  bool focused() const override;
  void scroll_into_view() override;

  float absolute_left() const override { return m_border.left; }
  float absolute_top() const override { return m_border.top; }
  float client_width() const override { return box(UiBox::Padding).width; }
  float client_height() const override { return box(UiBox::Padding).height; }
  float offset_width() const override { return m_border.width; }
  float offset_height() const override { return m_border.height; }
  UiEdges margin() const override { return m_margin; }
  UiRect box(UiBox which) const override;
  bool visible() const override;
  bool hovered() const override;
  bool active() const override;

  std::string value() const override;
  // A text field's value where it is kept, for what reads it every frame without a copy.
  const std::string& field_value() const { return m_value; }
  void set_value(std::string_view value) override;
  void select_all() override;
  float text_width(std::string_view text) const override;

  void add_event_listener(std::string_view type, UiListener listener) override;

  // ---- The tree's own side, for the parser, the presenter and the painters ----
  bool is_text() const { return m_tag.empty(); }
  const std::string& text() const { return m_text; }
  void set_text(std::string text) { m_text = std::move(text); }
  RmlElement* parent_element() const { return m_parent; }
  RmlDocument* document() const { return m_document; }
  // Every child, text nodes included, in document order.
  const std::vector<std::unique_ptr<RmlElement>>& nodes() const { return m_nodes; }
  RmlElement* append(std::unique_ptr<RmlElement> node);
  // An attribute as the parser sets it: no change is reported.
  void apply_attribute(std::string_view name, std::string_view value);
  // The parser's form: a tag's attributes in their order, taken out of `list`; a name the
  // element already holds keeps its first value.
  void adopt_attributes(std::vector<std::pair<std::string, std::string>>& list);
  const std::vector<std::pair<std::string, std::string>>& attributes() const { return m_attributes; }
  const std::vector<std::pair<std::string, std::string>>& properties() const { return m_properties; }
  // The value of an attribute or inline property in place (null for none): what a painter
  // reads each frame costs no copy.
  const std::string* find_attribute(std::string_view name) const;
  const std::string* find_property(std::string_view name) const;
  const std::vector<std::string>& classes() const { return m_classes; }

  // The painter's layout step writes these; `laid_out` is cleared for every element
  // before each layout.
  void set_layout(UiRect border, UiEdges border_widths, UiEdges padding, UiEdges margin);
  void clear_layout();
  bool laid_out() const { return m_laid_out; }
  UiEdges border_widths() const { return m_borderWidths; }
  // Where the document's style and layout keep this element's records; 0 for none yet.
  uint32_t look_slot() const { return m_lookSlot; }
  void set_look_slot(uint32_t slot) { m_lookSlot = slot; }
  UiEdges padding() const { return m_padding; }

  // A scroll region's offset, which scroll_into_view and the wheel move.
  float scroll_top() const { return m_scrollTop; }
  void set_scroll_top(float top) { m_scrollTop = top; }
  bool select_all_pending() const { return m_selectAll; }
  void take_select_all() { m_selectAll = false; }

  // Runs this element's listeners of the event's type; false when there are none.
  bool run_listeners(UiEvent& event);
  bool contains(const RmlElement* other) const;
  // The contents written back as RML.
  void write_rml(std::string& out) const;
  // Parsed contents remember their source; a change below drops it.
  void set_inner_source(std::shared_ptr<const std::string> source, size_t begin, size_t end) {
    m_source = std::move(source), m_sourceBegin = begin, m_sourceEnd = end;
  }
  void drop_inner_source();

 private:
  friend class RmlDocument;
  void remove_nodes();
  void parse_style();
  void write_style();
  void put_attribute(std::string_view name, std::string_view value);
  // What an attribute means beyond its text: the id, classes, inline style and value.
  void take_meaning(std::string_view name, std::string_view value);

  RmlDocument* m_document;
  RmlElement* m_parent;
  std::string m_tag;
  std::string m_text;  // text nodes
  std::string m_id;
  std::vector<std::string> m_classes;
  std::vector<std::pair<std::string, std::string>> m_attributes;  // in document order
  std::vector<std::pair<std::string, std::string>> m_properties;  // from the inline style
  std::vector<std::unique_ptr<RmlElement>> m_nodes;
  std::vector<std::pair<std::string, UiListener>> m_listeners;
  // The parsed text this element's contents came from, shared by every element of one
  // parse; null once a change below made it stale.
  std::shared_ptr<const std::string> m_source;
  size_t m_sourceBegin = 0, m_sourceEnd = 0;
  std::string m_value;  // text fields
  bool m_selectAll = false;
  UiRect m_border;
  UiEdges m_borderWidths, m_padding, m_margin;
  bool m_laid_out = false;
  float m_scrollTop = 0;
  uint32_t m_lookSlot = 0;
};

// What a parse met that it could not take as written.
struct RmlParseReport {
  size_t problems = 0;
  std::string first;  // the first problem, for the one warning of a document
  size_t first_offset = 0;
  size_t elements = 0;
};

// Parses `rml` into children of `into`. Any bytes are taken: what is not the subset
// becomes text or is closed, and the report says what. `translate` runs text through
// the page translator, as document loading does.
void parse_rml(std::shared_ptr<const std::string> rml, RmlElement& into, RmlParseReport& report, bool translate);

// Writes `text` with &, <, > and " escaped.
void append_escaped(std::string& out, std::string_view text);
// `text` with &, <, > and " turned into entities, every other byte as it was: what the
// screens do to a text before it goes into a document as RML.
std::string rml_escape(std::string_view text);

class RmlDocument final : public UiDocument {
 public:
  // Parses the whole document, translating its texts, and logs one warning when the
  // source held anything the subset does not take.
  RmlDocument(std::string_view rml, std::string name);
  ~RmlDocument() override;

  UiElement* body() const override { return m_body; }
  UiElement* element_by_id(std::string_view id) const override;
  void show() override;
  void hide() override;
  bool shown() const override { return m_shown; }
  void pull_to_front() override;
  void close() override;
  void layout_now() override;
  void add_event_listener(std::string_view type, UiListener listener) override;

  const std::string& name() const { return m_name; }
  RmlElement* root() const { return m_root.get(); }
  RmlElement* body_element() const { return m_body; }
  bool closed() const { return m_closed; }
  const RmlParseReport& parse_report() const { return m_report; }

  // From the target up through its ancestors to the document's listeners, until one
  // stops it. A listener may change the tree; the walk goes on only through elements
  // still in it.
  void dispatch(UiEvent& event);

  RmlElement* focused_element() const { return m_focused; }
  void set_focused(RmlElement* element);
  RmlElement* hovered_element() const { return m_hovered; }
  void set_hovered(RmlElement* element) { m_hovered = element; }
  RmlElement* active_element() const { return m_active; }
  void set_active(RmlElement* element) { m_active = element; }

  // The presenter's hooks: the painter's layout step, the text measure of the painter's
  // fonts, and one call for each change a screen makes (the fake logs them; the
  // presenter lays out again).
  using LayoutStep = std::function<void(RmlDocument&)>;
  using TextMeasure = std::function<float(const RmlElement&, std::string_view)>;
  using ChangeHook = std::function<void(const RmlElement*, std::string_view call, std::string_view argument)>;
  void set_layout_step(LayoutStep step) { m_layout = std::move(step); }
  void set_text_measure(TextMeasure measure) { m_measure = std::move(measure); }
  void set_change_hook(ChangeHook hook) { m_change = std::move(hook); }
  void set_front_hook(std::function<void(RmlDocument&)> hook) { m_front = std::move(hook); }
  float measure(const RmlElement& element, std::string_view text) const;
  void changed(const RmlElement* element, std::string_view call, std::string_view argument);
  // Elements are about to leave the tree: focus, hover and active let go of them.
  void forget_below(const RmlElement& element, bool itself);
  uint64_t removals() const { return m_removals; }
  // Elements came or an id changed: the id index is made again at the next lookup.
  void touch() { ++m_generation; }

 private:
  std::string m_name;
  std::unique_ptr<RmlElement> m_root;
  RmlElement* m_body = nullptr;
  RmlParseReport m_report;
  std::vector<std::pair<std::string, UiListener>> m_listeners;
  RmlElement* m_focused = nullptr;
  RmlElement* m_hovered = nullptr;
  RmlElement* m_active = nullptr;
  LayoutStep m_layout;
  TextMeasure m_measure;
  ChangeHook m_change;
  std::function<void(RmlDocument&)> m_front;
  uint64_t m_removals = 0;
  struct IdHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  mutable std::unordered_map<std::string, RmlElement*, IdHash, std::equal_to<>> m_ids;
  uint64_t m_generation = 1;
  mutable uint64_t m_idsGeneration = 0;
  bool m_shown = false;
  bool m_closed = false;
};

}  // namespace vask::ui
