// The studio's own text field, single or multi-line, drawn by the page through the canvas:
// editing and undo by stb_textedit over code points, rows and hit positions from the
// canvas's text layout, SDL's text input (with the input method's area), the clipboard,
// and a cue text while it is empty.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_video.h>

#include "studio/canvas.h"
#include "studio/theme.h"

namespace studio {

class TextField {
 public:
  explicit TextField(bool multiline);
  ~TextField();
  TextField(const TextField&) = delete;
  TextField& operator=(const TextField&) = delete;

  // Replaces the text; the cursor goes to its end and the undo history is emptied.
  void set_text(std::u16string_view text);
  std::u16string text() const;
  void set_cue(std::u16string cue);
  void set_font_size(float size);
  // Where the field lies in its window, in DIPs.
  void set_box(Rect box);
  Rect box() const;

  // Takes SDL's text input for the window and tells it where the input method may show.
  void focus(SDL_Window* window);
  void blur();
  bool focused() const;

  // One event: keys and text while focused, mouse presses and drags inside the box (their
  // positions in DIPs are the event's window position divided by `points_per_dip`). True
  // when the field changed and wants a repaint. `measure` lays out its text.
  bool handle(const SDL_Event& e, Canvas& measure, float points_per_dip = 1);

  // The selection and cursor in code points.
  int selection_start() const;
  int selection_end() const;
  int cursor() const;
  std::vector<TextRow> rows(Canvas& measure) const;
  bool copy();
  bool cut(Canvas& measure);
  bool paste(Canvas& measure);

  void draw(Canvas& c, const Palette& pal);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace studio
