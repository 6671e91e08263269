// The presenter of the UI documents: it owns the loaded documents, keeps the shown ones in
// z-order, lays each one out from its style (the one layout of ui_layout.h) and runs the
// paint step its screen registers, and turns the window's input into document events: the
// hit test on the topmost drawn element, hover and active, a click as press and release on
// one element, focus and the keys and text for the focused text field, wheel scrolling of
// scroll regions, mouse capture while a button is down, and the touch fingers: each one's
// gesture as touch events to the element it came down on, the first one also as a pointer.
// The screens see only UiContext.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "doredo/config.h"
#include "doredo/input/event.hpp"
#include "rml_tree.h"
#include "ui_doc.h"
#include "ui_layout.h"

namespace vask::ui {

// How a document is drawn: each screen registers its own by document name. The boxes come
// from the layout; `layout`, when set, runs after it and may move them (tests, tools);
// `measure`, when set, replaces the fonts' measure of a text in an element.
struct UiPainter {
  std::function<void(RmlDocument&)> layout;
  std::function<void(RmlDocument&)> paint;
  RmlDocument::TextMeasure measure;
};

// Whether the UI used an event, and the element under a press.
struct UiInputResult {
  bool handled = false;
  UiElement* target = nullptr;
};

class UiPresenter final : public UiContext {
 public:
  static constexpr int kMaxFingers = 16;
  static constexpr float kWheelStep = 40.0f;  // context pixels per wheel unit

  UiPresenter(int width, int height);
  ~UiPresenter() override;

  UiDocument* load_document(std::string_view path) override;
  UiDocument* load_document_from_memory(std::string_view rml, std::string_view name) override;
  int width() const override { return m_width; }
  int height() const override { return m_height; }
  float dp_ratio() const override { return m_ratio; }
  UiElement* hovered_element() const override;
  void release_texture(std::string_view source) override;
  bool load_font_face(std::string_view path, bool fallback, int face, int weight) override;
  void drive_pointer(Pointer step, float x, float y) override;
  void after_typing(std::function<void()> action) override;

  void set_dimensions(int width, int height) { m_width = width, m_height = height; }
  void set_dp_ratio(float ratio) { m_ratio = ratio; }
  void set_painter(std::string_view document_name, UiPainter painter);
  // Where the texture and font calls go once the renderer side is there.
  void set_texture_release(std::function<void(std::string_view)> release) { m_release = std::move(release); }
  void set_font_loader(std::function<bool(std::string_view, bool, int, int)> loader) { m_fonts = std::move(loader); }
  // Where a focused field's keys and typed text go: the field that edits it (the canvas's).
  void set_field_input(std::function<void(const doredo::input::InputEvent&)> input) { m_fieldInput = std::move(input); }
  // Whether keys given to the field are still on their way in (typed faster than frames
  // pass): a click meanwhile waits for them, so it never acts on a half-typed value.
  void set_field_typing(std::function<bool()> typing) { m_fieldTyping = std::move(typing); }
  // Runs after each shown document's paint step, before the next one's (the focus ring).
  void set_after_paint(std::function<void(RmlDocument&)> step) { m_afterPaint = std::move(step); }
  // The fonts and pictures the layout measures with (the canvas's); null for the estimate.
  void set_text_measure(TextMeasure* measure) { m_measure = measure; }
  TextMeasure& text_measure() { return m_measure != nullptr ? *m_measure : m_plain; }
  // The layout of a document this presenter owns, laid out now if anything changed.
  const DocumentLayout* layout_of(RmlDocument& document);
  // The shape a pointer over an element asks for (its style's cursor).
  void set_cursor_hook(std::function<void(bool pointer)> hook) { m_cursor = std::move(hook); }

  // One frame: closed documents go, the shown ones are laid out and painted back to front.
  void frame();
  // Shown documents, back to front.
  std::vector<RmlDocument*> shown_documents() const;
  // The same in a list the presenter keeps, so that a frame's walk allocates nothing; valid
  // until the next call.
  const std::vector<RmlDocument*>& shown_now();

  // ---- Input in content pixels ----
  UiInputResult pointer_move(float x, float y);
  UiInputResult pointer_down(int button, float x, float y);  // Dear ImGui's button numbers
  UiInputResult pointer_up(int button, float x, float y);
  UiInputResult wheel(float delta_y, float x, float y);
  // The pointer left the picture: hover ends.
  void pointer_leave();
  // Every held button is let go without a click.
  void cancel_pointer();
  // The topmost drawn element under the point in the frontmost document that has one.
  RmlElement* hit(float x, float y);

  // A router event, mapped through the present viewport of `window`.
  UiInputResult process_input(const doredo::input::InputEvent& event, const DoredoWindowSize& window);
  // The input held back behind typed keys, handed on in its order once the field has
  // taken them (each frame, before it is painted).
  void release_held_input();
  bool captured() const { return m_buttons != 0; }
  int active_fingers() const;

 private:
  // The shown documents, back to front, into `out` (cleared first).
  void collect_shown(std::vector<RmlDocument*>& out) const;
  struct Finger {
    doredo::input::PointerId id = 0;
    bool active = false;
    float x = 0, y = 0;  // where it was last seen
    float start_x = 0, start_y = 0;  // where it came down
    // The element it came down on, which may have left its document since: looked for
    // there before it is used, never read through the pointer alone.
    RmlElement* target = nullptr;
    RmlDocument* document = nullptr;
    uint64_t removals = 0;
  };
  struct Owned {
    std::unique_ptr<RmlDocument> document;
    std::unique_ptr<DocumentLayout> layout;
  };
  Owned* owned(const RmlDocument& document);
  void lay_out(RmlDocument& document);
  RmlDocument* adopt(std::unique_ptr<RmlDocument> document);
  void send(std::string_view type, RmlElement* target, float x, float y, float wheel, bool* stopped = nullptr);
  void set_hover(RmlElement* element);
  void forget(RmlDocument& document);
  // A touch event to the element the finger came down on, while it is still there.
  void send_touch(Finger& finger, std::string_view type, float x, float y, bool inside, float dx, float dy);
  // "touchcancel" where the finger was last seen; the finger is let go.
  void cancel_finger(Finger& finger);

  int m_width;
  int m_height;
  float m_ratio = 1.0f;
  std::vector<Owned> m_documents;
  std::vector<RmlDocument*> m_order;  // z-order, back to front
  std::vector<RmlDocument*> m_painting;  // the documents frame() paints, in its order
  std::vector<RmlDocument*> m_shown;  // shown_now()'s
  std::vector<RmlDocument*> m_hitList;  // hit()'s, while m_hitting
  bool m_hitting = false;
  std::vector<std::pair<std::string, UiPainter>> m_painters;
  std::function<void(std::string_view)> m_release;
  std::function<bool(std::string_view, bool, int, int)> m_fonts;
  std::function<void(RmlDocument&)> m_afterPaint;
  std::function<void(const doredo::input::InputEvent&)> m_fieldInput;
  std::function<bool()> m_fieldTyping;
  // An input event, or a screen's step that waits for the typed letters (`action`).
  struct Held {
    doredo::input::InputEvent event;
    DoredoWindowSize window;
    std::function<void()> action;
  };
  static constexpr size_t kMaxHeld = 512;
  std::deque<Held> m_held;
  UiInputResult take_input(const doredo::input::InputEvent& event, const DoredoWindowSize& window);
  std::function<void(bool)> m_cursor;
  bool m_pointerCursor = false;
  // Where the pointer was last seen, so that hover follows what comes under it.
  bool m_pointerKnown = false;
  float m_pointerX = 0, m_pointerY = 0;
  TextMeasure* m_measure = nullptr;
  PlainMeasure m_plain;
  // Hover and the pressed element live in their documents, which let go of removed
  // elements; these name the documents.
  RmlDocument* m_hoverDoc = nullptr;
  RmlDocument* m_pressDoc = nullptr;
  uint32_t m_buttons = 0;  // Dear ImGui's five
  std::array<Finger, kMaxFingers> m_fingers{};
  doredo::input::PointerId m_pointerFinger = 0;  // the finger that drives the pointer
  bool m_fingerDriving = false;
};

// Valid UTF-8 of `text` cut to at most `max_letters` code points (negative: no bound);
// invalid bytes are dropped.
std::string clean_utf8(std::string_view text, long max_letters);
size_t utf8_letters(std::string_view text);
// A text field's maxlength in letters; negative when it has none or one that is no number.
long max_letters(const RmlElement& field);

}  // namespace vask::ui
