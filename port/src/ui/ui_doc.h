// The document interface the port's screens are written against. The hub, the Settings
// window and the controls screen call only this, never Dear ImGui: the product's tree
// and presenter answer in the program, the recording fake in the screens' tests, so a
// screen's behaviour can be checked without a device and its look changed without
// touching its logic.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vask::ui {

class UiElement;

// A pointer event on its way from the target up to the document.
struct UiEvent {
  std::string type;  // "click", "mousedown", "mousemove", "mouseup", "mousescroll", "touch..."
  UiElement* target = nullptr;
  UiElement* current = nullptr;  // the element whose listener runs now (null: the document)
  float mouse_x = 0;
  float mouse_y = 0;
  float wheel_delta_y = 0;
  // Touch events ("touchstart", "touchmove", "touchend", "touchcancel") go to the element
  // the finger came down on, wherever it is now: the finger, its move since the last event,
  // where it came down and whether it lies over the UI (mouse_x and mouse_y say where).
  uint64_t finger_id = 0;
  float dx = 0, dy = 0;
  float start_x = 0, start_y = 0;
  bool inside = false;
  bool propagation_stopped = false;
  void stop_propagation() { propagation_stopped = true; }
};

using UiListener = std::function<void(UiEvent&)>;

// A rectangle in context pixels.
struct UiRect {
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;
  bool operator==(const UiRect&) const = default;
};

// The three boxes of an element, outermost first; the margin lies outside the border box.
enum class UiBox { Border, Padding, Content };

struct UiEdges {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
  bool operator==(const UiEdges&) const = default;
};

class UiElement {
 public:
  virtual ~UiElement() = default;

  virtual const std::string& tag() const = 0;
  virtual const std::string& id() const = 0;
  virtual void set_id(std::string_view id) = 0;
  virtual UiElement* parent() const = 0;
  // Element children only; text between them is not counted.
  virtual int child_count() const = 0;
  virtual UiElement* child(int index) const = 0;
  // The first element of the subtree below this one (this one excluded) that matches a
  // ".class" or "#id" selector; null for any other selector.
  virtual UiElement* query(std::string_view selector) const = 0;

  virtual bool has_class(std::string_view name) const = 0;
  virtual void set_class(std::string_view name, bool on) = 0;
  virtual std::string class_names() const = 0;

  // Reading gives back the last string set, byte for byte; a parsed element gives its
  // contents as they stood in the document.
  virtual std::string inner_rml() const = 0;
  virtual void set_inner_rml(std::string_view rml) = 0;

  virtual std::optional<std::string> property(std::string_view name) const = 0;
  virtual void set_property(std::string_view name, std::string_view value) = 0;
  virtual void remove_property(std::string_view name) = 0;
  virtual std::optional<std::string> attribute(std::string_view name) const = 0;
  virtual void set_attribute(std::string_view name, std::string_view value) = 0;

  virtual void focus() = 0;
  virtual void blur() = 0;
  virtual bool focused() const = 0;
  // Nearest alignment, instant, in the closest scroll parent.
  virtual void scroll_into_view() = 0;

  virtual float absolute_left() const = 0;
  virtual float absolute_top() const = 0;
  virtual float client_width() const = 0;
  virtual float client_height() const = 0;
  virtual float offset_width() const = 0;
  virtual float offset_height() const = 0;
  virtual UiEdges margin() const = 0;
  virtual UiRect box(UiBox which) const = 0;
  // Laid out by its painter in the last layout, and so are all its ancestors.
  virtual bool visible() const = 0;
  virtual bool hovered() const = 0;
  virtual bool active() const = 0;

  // A text field's value; other elements give their "value" attribute.
  virtual std::string value() const = 0;
  virtual void set_value(std::string_view value) = 0;
  virtual void select_all() = 0;
  // The width of `text` in this element's font, in context pixels.
  virtual float text_width(std::string_view text) const = 0;

  virtual void add_event_listener(std::string_view type, UiListener listener) = 0;
};

class UiDocument {
 public:
  virtual ~UiDocument() = default;
  virtual UiElement* body() const = 0;
  virtual UiElement* element_by_id(std::string_view id) const = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual bool shown() const = 0;
  virtual void pull_to_front() = 0;
  // The document goes away at the end of the frame; its elements stay readable until then.
  virtual void close() = 0;
  // Runs the painter's layout step now, so geometry reads see the last changes.
  virtual void layout_now() = 0;
  // Events reach these after every listener of the target and its ancestors.
  virtual void add_event_listener(std::string_view type, UiListener listener) = 0;
};

class UiContext {
 public:
  virtual ~UiContext() = default;
  // Null, with the reason logged, when the file cannot be read.
  virtual UiDocument* load_document(std::string_view path) = 0;
  virtual UiDocument* load_document_from_memory(std::string_view rml, std::string_view name) = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual float dp_ratio() const = 0;
  virtual UiElement* hovered_element() const = 0;
  // Drops the picture made for `source`, so the next draw asks its provider again.
  virtual void release_texture(std::string_view source) = 0;
  // `face` is the face's index in a collection file; `weight` the weight of a variable
  // face, 0 for its own default.
  virtual bool load_font_face(std::string_view path, bool fallback, int face, int weight) = 0;
  // The left mouse button's pointer at a point in context pixels, as if the mouse were
  // there: the program's automated runs drive a screen with it.
  enum class Pointer { Move, Down, Up };
  virtual void drive_pointer(Pointer step, float x, float y) = 0;
  // Runs `action` once the focused field has taken every letter typed before it: a screen's
  // Enter that reads the field waits for them, as a click does. Without such a field, now.
  virtual void after_typing(std::function<void()> action) { action(); }
};

}  // namespace vask::ui
