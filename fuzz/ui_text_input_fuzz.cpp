// Fuzz target: key, text, pointer, touch and wheel streams through the presenter's
// process_input into a focused text field with a maxlength, edited by Dear ImGui's field in
// the canvas's context, one frame after each event. Its value must stay valid UTF-8 within
// the bound, whatever arrives.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <iterator>
#include <string>

#include "ui_canvas.h"
#include "ui_presenter.h"

namespace {

// Boxes are set by hand, so pointer bytes map to known places: bytes 40 and 30 give (40, 20),
// inside the note's box.
void lay_out(vask::ui::RmlDocument& d) {
  d.root()->set_layout({}, {}, {}, {});
  static_cast<vask::ui::RmlElement*>(d.body())->set_layout({0, 0, 320, 240}, {}, {}, {});
  static_cast<vask::ui::RmlElement*>(d.body()->parent())->set_layout({}, {}, {}, {});
  static_cast<vask::ui::RmlElement*>(d.element_by_id("note"))->set_layout({10, 10, 200, 20}, {}, {}, {});
  static_cast<vask::ui::RmlElement*>(d.element_by_id("other"))->set_layout({10, 50, 200, 20}, {}, {}, {});
}

constexpr SDL_Keycode kKeys[] = {SDLK_BACKSPACE, SDLK_RETURN, SDLK_KP_ENTER, SDLK_ESCAPE, SDLK_A, SDLK_LEFT,
                                 SDLK_DELETE,    SDLK_V,      SDLK_C,        SDLK_X,      SDLK_Z, SDLK_HOME,
                                 SDLK_END,       SDLK_RIGHT,  SDLK_LSHIFT,   SDLK_LCTRL};
constexpr SDL_Keymod kMods[] = {SDL_KMOD_NONE, SDL_KMOD_LCTRL, SDL_KMOD_LSHIFT, SDL_KMOD_LCTRL | SDL_KMOD_LSHIFT};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One canvas for the run: a Dear ImGui context per input would make the run about contexts.
  static vask::ui::UiCanvas canvas;
  // Static like the canvas, which keeps the callbacks after an input ends; the lambdas need no
  // capture. Copied text carries over to the next input.
  static std::string clipboard;
  vask::ui::UiPresenter ui(320, 240);
  vask::ui::connect(ui, canvas);
  canvas.set_clipboard([] { return clipboard; }, [](std::string_view text) { clipboard = text; });
  // Registered under "f", the name the document is loaded with below.
  ui.set_painter("f", {lay_out, {}, {}});
  auto* doc = static_cast<vask::ui::RmlDocument*>(ui.load_document_from_memory(
      "<rml><body><input type='text' id='note' maxlength='8'/><div id='other'>x</div></body></rml>", "f"));
  doc->show();
  doc->element_by_id("note")->focus();
  (void)vask::ui::draw_frame(ui, canvas, {320, 240, 1}, nullptr);
  const DoredoWindowSize window{320, 240, 640, 480, 640, 480, 2};
  size_t at = 0;
  // Past the end this gives 0, so an event cut short is completed with zeros: a lone last byte 0
  // becomes a released Backspace without modifiers.
  const auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
  for (int step = 0; step < 256 && at < size; ++step) {
    doredo::input::InputEvent e;
    const uint8_t op = next() % 7;
    if (op == 0) {
      doredo::input::KeyChanged k;
      k.keycode = kKeys[next() % std::size(kKeys)];
      // Bit 0 is the press and the next two bits pick the modifiers. Bytes 0, 7, 3 are thus a
      // press of V with left Ctrl.
      const uint8_t how = next();
      k.pressed = how & 1;
      k.modifiers = kMods[(how >> 1) % std::size(kMods)];
      e.payload = k;
    } else if (op == 1) {
      const size_t n = next() % 32;
      std::string text;
      // Bytes go in raw, up to 31 of them, so the text can be broken UTF-8, hold NULs or exceed
      // the field's 8 letters.
      for (size_t i = 0; i < n && at < size; ++i) text += static_cast<char>(next());
      e.payload = doredo::input::TextInput{text};
    } else if (op == 2 || op == 3) {
      doredo::input::PointerChanged p;
      p.phase = static_cast<doredo::input::PointerChanged::Phase>(next() % 4);
      // Braces evaluate left to right, so x takes the first byte and y the second. The ranges, -20
      // to 362.5 and -10 to 245, pass every edge of the 320 x 240 body.
      p.position = {static_cast<float>(next()) * 1.5f - 20, static_cast<float>(next()) - 10};
      p.button = next() % 40;
      p.pointer = next() % 20;
      e.source.kind = op == 2 ? doredo::input::InputSource::Kind::Mouse : doredo::input::InputSource::Kind::Touch;
      e.payload = p;
    } else if (op == 4) {
      doredo::input::Scroll s;
      s.position = {static_cast<float>(next()), static_cast<float>(next())};
      // The signed cast lets the wheel turn both ways: byte 255 is -1.
      s.delta = {0, static_cast<float>(static_cast<int8_t>(next()))};
      e.payload = s;
    } else if (op == 5) {
      e.source.kind = (next() & 1) ? doredo::input::InputSource::Kind::Mouse : doredo::input::InputSource::Kind::Touch;
      e.payload = doredo::input::Cancelled{};
    } else {
      // These act on the field or clipboard directly, without an event. The value and clipboard
      // cases don't advance the read position, so the same bytes are read again as the next steps.
      const uint8_t what = next() % 4;
      if (what == 0) doc->element_by_id("note")->select_all();
      else if (what == 1) doc->element_by_id("note")->focus();
      else if (what == 2)
        doc->element_by_id("note")->set_value(vask::ui::clean_utf8(
            std::string_view(reinterpret_cast<const char*>(data + at), std::min<size_t>(size - at, 12)), 8));
      else clipboard.assign(reinterpret_cast<const char*>(data + at), std::min<size_t>(size - at, 24));
    }
    if (op != 6) (void)ui.process_input(e, window);
    (void)vask::ui::draw_frame(ui, canvas, {320, 240, 1}, nullptr);
    // Read after the frame, since the field's editing runs while it is drawn.
    const std::string value = doc->element_by_id("note")->value();
    if (vask::ui::clean_utf8(value, -1) != value) __builtin_trap();
    // Counts letters, not bytes: eight two-byte letters pass. The 8 must match the maxlength in
    // the markup and the bound given to set_value above.
    if (vask::ui::utf8_letters(value) > 8) __builtin_trap();
  }
  return 0;
}
