// The Settings window's input: the input layer that sees keys, pads and the pointer before
// the game does, the document's click and slider-drag listeners, the menu bar's actions
// and the filter on Player 1's pad that raises the requests to open or to quit.
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <filesystem>
#include <string.h>

#include <atomic>
#include <string>
#include <string_view>

#include <SDL3/SDL.h>

#include "doredo/input/clock.hpp"
#include "doredo/input/router.hpp"
#include "pc_controls.h"
#include "pc_debug.h"
#include "pc_desktop.h"
#include "pc_platform.h"
#include "pc_report.h"
#include "pc_settings.h"
#include "pc_smooth.h"
#include "pc_update.h"
#include "settings_rows.h"
#include "settings_window.h"
#include "ui_doc.h"
#include "ui_window.h"

namespace settings_overlay {

namespace {

using doredo::input::AxisChanged;
using doredo::input::ButtonChanged;
using doredo::input::InputEvent;
using doredo::input::KeyChanged;
using doredo::input::PointerChanged;

constexpr int kDepth = 64;  // ancestors looked at, far more than the document nests

// Each AxisChanged carries a single axis, so the last value of both stick axes is kept here for
// open_axis to work out a direction from. The two flags remember whether each trigger was past its
// threshold, so that one pull counts once.
float s_sx = 0, s_sy = 0;
bool s_l_down = false, s_r_down = false;

// A null text contains nothing, so the result of an SDL name lookup can be passed straight in.
// strncasecmp stops at the end of the string, so a try near the end of text reads no further.
bool contains_nocase(const char* text, const char* word) {
  if (text == nullptr) return false;
  const size_t n = strlen(word);
  for (const char* p = text; *p != 0; ++p) {
    if (strncasecmp(p, word, n) == 0) return true;
  }
  return false;
}

// Pad 0 answers false before a name is asked for. open_button uses the answer to swap two buttons
// and to ignore the right shoulder.
bool adapter_pad(SDL_JoystickID pad) { return pad != 0 && contains_nocase(SDL_GetGamepadNameForID(pad), "tessaron"); }

// A whole decimal number after `prefix`, below `limit`; -1 for anything else, so that an
// id a document or a modder wrote can never index past what it names.
int id_number(std::string_view id, std::string_view prefix, size_t limit) {
  if (id.substr(0, prefix.size()) != prefix) return -1;
  const std::string_view digits = id.substr(prefix.size());
  // At most six digits, so n stays within 999999 and can't overflow an int. With the prefix
  // "item-" and a limit of 20, "item-12" gives 12, while "item-20", "item-" and "item-1x" give -1.
  if (digits.empty() || digits.size() > 6) return -1;
  int n = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return static_cast<size_t>(n) < limit ? n : -1;
}

// True when e or one of its ancestors has the id. A null element is inside nothing, which the
// callers rely on when the pointer is over no element.
bool inside(vask::ui::UiElement* e, const char* id) {
  for (int depth = 0; e != nullptr && depth < kDepth; ++depth, e = e->parent()) {
    if (e->id() == id) return true;
  }
  return false;
}

// Dividing by the dp ratio keeps the bar's limits of 8 and 48 the same size on screen at each UI
// scale: at a ratio of 2, pixel row 15 gives 7.5 and so counts as the top edge.
float pointer_y(const PointerChanged& p) {
  const vask::ui::UiContext* ui = vask::ui::window_context();
  return ui != nullptr && ui->dp_ratio() > 0 ? p.position.y / ui->dp_ratio() : p.position.y;
}

// Both answers are needed: the shortcut is held, and this very event belongs to it. With the first
// alone, some other key pressed during the hold would open the window too. 1 asks for the
// keyboard's shortcut, 0 for the controller's.
bool shortcut_completed(int keyboard) { return pc_shortcut_held(keyboard) && pc_shortcut_by_event(keyboard); }

// A report already showing, the hub, or a quit fade under way each rule F8 out. The open and the
// closed window share this test.
bool f8_allowed() { return !s_win.report && !s_win.in_hub && s_win.quit_fade_since == 0; }

// Reads the hovered element, so report_event calls it after window_input has seen the same event.
// Hovering nothing counts as outside.
bool pointer_pressed_outside_report(const InputEvent& event) {
  const PointerChanged* p = event.payload.get_if<PointerChanged>();
  if (p == nullptr || p->phase != PointerChanged::Phase::Down) return false;
  const vask::ui::UiContext* ui = vask::ui::window_context();
  return !inside(ui != nullptr ? ui->hovered_element() : nullptr, "report");
}

void show_archive() {
  if (s_win.report_zip.empty()) return;
  printf("[settings_overlay] report: Open folder\n");
  // Opens the folder that holds the archive, not the archive itself.
  open_folder_or_say(std::filesystem::path(s_win.report_zip).parent_path().string().c_str());
}

// Everything while the report panel is up: its own buttons, and the rest to its text box.
void report_event(const InputEvent& event) {
  const KeyChanged* k = event.payload.get_if<KeyChanged>();
  const ButtonChanged* b = event.payload.get_if<ButtonChanged>();
  // Closing acts on the first press alone, so a key still held from before can't close the panel
  // through its repeats.
  const bool first_key = k != nullptr && k->pressed && !k->repeat;
  if (!s_win.report_done) {
    if (b != nullptr) {
      // Only raises a request, as the savebtn click does; nothing is saved inside the event.
      if (b->pressed && b->button == SDL_GAMEPAD_BUTTON_SOUTH) s_win.report_save = 1;
      if (b->pressed && (b->button == SDL_GAMEPAD_BUTTON_EAST || b->button == SDL_GAMEPAD_BUTTON_WEST)) {
        close_report("B");
      }
      return;
    }
    // Stick and trigger movement is dropped here, so it neither reaches the document nor moves the
    // rows behind the panel.
    if (event.payload.get_if<AxisChanged>() != nullptr) return;
    if (first_key && k->keycode == SDLK_ESCAPE) {
      close_report("Esc");
      return;
    }
    // The text box takes the event first. The placeholder is updated after that, since the event
    // may have changed the note, and the press outside is judged last, against the fresh hover.
    vask::ui::window_input(event);
    update_note_placeholder();
    if (pointer_pressed_outside_report(event)) close_report("a click outside");
    return;
  }
  if (b != nullptr) {
    if (b->pressed && (b->button == SDL_GAMEPAD_BUTTON_SOUTH || b->button == SDL_GAMEPAD_BUTTON_EAST)) {
      finish_report("Done");
    } else if (b->pressed && b->button == SDL_GAMEPAD_BUTTON_NORTH) {
      show_archive();
    }
    return;
  }
  // Once the report is done there is no more typing: keys stop here, and the pointer is what still
  // reaches the document.
  if (k != nullptr) {
    if (first_key && (k->keycode == SDLK_ESCAPE || k->keycode == SDLK_RETURN || k->keycode == SDLK_KP_ENTER)) {
      finish_report("Done");
    }
    return;
  }
  if (event.payload.get_if<AxisChanged>() != nullptr) return;
  vask::ui::window_input(event);
  if (pointer_pressed_outside_report(event)) finish_report("a click outside");
}

// Handles an event while the window is closed. True means it was used up here; false lets it go on
// to the game.
bool closed_event(const InputEvent& event) {
  const PointerChanged* pointer = event.payload.get_if<PointerChanged>();
  // The menu bar takes part only outside the hub, with a loaded document and with neither the quit
  // fade nor the cover running; their start times are 0 when idle.
  if (!s_win.in_hub && s_win.doc != nullptr && !pc_platform_automated_run() && s_win.quit_fade_since == 0 &&
      s_win.cover_since == 0) {
    const bool always = pc_settings_int("menu_bar_always", 0) != 0;
    if (pointer != nullptr) {
      const float y = pointer_y(*pointer);
      // The bar comes up above 8 and goes away below 48. In between it stays as it is, so at y =
      // 30 a shown bar stays and a hidden one isn't called up, and it can't flicker at a single
      // edge.
      if (!s_win.bar && (always || y < 8)) bar_show(true);
      if (!s_win.bar) return false;
      // The document sees the event before the hover is read, so that the hover belongs to this
      // position and not to the one before.
      vask::ui::window_input(event);
      const vask::ui::UiContext* ui = vask::ui::window_context();
      vask::ui::UiElement* hovered = ui != nullptr ? ui->hovered_element() : nullptr;
      const bool over_bar = hovered != nullptr && hovered->id() != "body";
      // A press beside the bar closes its menu or the About box, but over_bar is false then, so
      // the same press still passes on.
      if (!over_bar && pointer->phase == PointerChanged::Phase::Down && (s_win.bar_menu >= 0 || s_win.about)) {
        s_win.bar_menu = -1;
        s_win.about = false;
        rebuild();
      }
      if (!always && y > 48 && s_win.bar_menu < 0 && !s_win.about) bar_show(false);
      return over_bar;
    }
    if (const KeyChanged* k = event.payload.get_if<KeyChanged>()) {
      // Escape is used up only when there is something of the bar's to close; otherwise it goes on
      // to the key checks below.
      if (k->pressed && k->keycode == SDLK_ESCAPE && s_win.bar && (s_win.bar_menu >= 0 || s_win.about)) {
        s_win.bar_menu = -1;
        s_win.about = false;
        rebuild();
        return true;
      }
    }
  }
  if (const KeyChanged* k = event.payload.get_if<KeyChanged>()) {
    // Releases and repeats pass through, so holding F2 down can't open the window again after it
    // was closed by other means.
    if (!k->pressed || k->repeat) return false;
    if (k->keycode == SDLK_F8 && f8_allowed()) {
      bar_show(false);
      set_open(true, "F8");
      // True tells the report that the window was opened just for it, the same meaning bar_action
      // gives it with was_closed.
      open_report(true);
      return true;
    }
    if (k->keycode == SDLK_F2) {
      set_open(true, "F2");
      return true;
    }
    if (shortcut_completed(1)) {
      set_open(true, "the menu key");
      return true;
    }
    return false;
  }
  if (const ButtonChanged* b = event.payload.get_if<ButtonChanged>()) {
    if (b->pressed && shortcut_completed(0)) {
      set_open(true, "the menu button");
      return true;
    }
  }
  return false;
}

// Directions are 0 for none, 1 up, 2 down, 3 left and 4 right, from both the D-pad and the stick.
// An unchanged direction returns at once, since a stick sends many events while it is held over
// and each would otherwise step.
void held_direction(int dir) {
  if (dir == s_win.hold_dir) return;
  s_win.hold_dir = dir;
  if (dir == 0) return;
  // The first step is taken at once and the next falls due 400 ms later: a hold begun at 10000
  // sets 10400.
  s_win.hold_next = doredo::input::now_ms() + 400;
  step_direction(dir);
}

void open_key(const KeyChanged& k) {
  if (!k.pressed) return;
  // Repeats skip this block. The F2 press that opened the window goes on repeating while the key
  // is down, and would close it again straight away.
  if (!k.repeat) {
    if (k.keycode == SDLK_F8 && f8_allowed()) {
      bar_show(false);
      open_report(false);
      return;
    }
    if (k.keycode == SDLK_F2) {
      set_open(false, "F2");
      return;
    }
    if (pc_shortcut_held(1) || k.keycode == SDLK_ESCAPE) {
      // An open list is closed first, as lists close everywhere; the next press closes the
      // window behind it.
      if (s_win.drop >= 0) {
        s_win.drop = -1;
        rebuild();
        printf("[settings_overlay] the open list closed (the menu key)\n");
        return;
      }
      set_open(false, "the menu key");
      return;
    }
  }
  // Moving, adjusting and changing the category may repeat with a held key. Choosing, going back
  // and resetting act once per press.
  switch (k.keycode) {
    case SDLK_UP:
    case SDLK_KP_8: nav(-1); break;
    case SDLK_DOWN:
    case SDLK_KP_2: nav(1); break;
    case SDLK_LEFT:
    case SDLK_KP_4: adjust(-1); break;
    case SDLK_RIGHT:
    case SDLK_KP_6: adjust(1); break;
    case SDLK_PAGEUP:
    case SDLK_Q: category(-1); break;
    case SDLK_PAGEDOWN:
    case SDLK_E: category(1); break;
    case SDLK_RETURN:
    case SDLK_SPACE:
    case SDLK_KP_ENTER:
      if (!k.repeat) choose();
      break;
    case SDLK_BACKSPACE:
      if (!k.repeat) back();
      break;
    case SDLK_DELETE:
      if (!k.repeat) reset_default();
      break;
    default: break;
  }
}

void open_button(const ButtonChanged& b, SDL_JoystickID pad) {
  if (!b.pressed) {
    // A release ends the hold only if it is the direction being held. With Up held and then Right
    // pressed, hold_dir is 4, so letting go of Up (1) leaves Right running.
    if (b.button >= SDL_GAMEPAD_BUTTON_DPAD_UP && b.button <= SDL_GAMEPAD_BUTTON_DPAD_RIGHT &&
        static_cast<int>(b.button) - 10 == s_win.hold_dir) {
      s_win.hold_dir = 0;
    }
    return;
  }
  // The shortcut is tested before the buttons' own meanings, so the press that completes it
  // doesn't also choose or go back.
  if (pc_shortcut_held(0)) {
    set_open(false, "the menu button");
    return;
  }
  if (b.button >= SDL_GAMEPAD_BUTTON_DPAD_UP && b.button <= SDL_GAMEPAD_BUTTON_DPAD_RIGHT) {
    // SDL numbers the D-pad's up, down, left and right 11 to 14, so taking 10 away gives the 1 to
    // 4 that held_direction expects.
    const int dir = static_cast<int>(b.button) - 10;
    if (dir != s_win.hold_dir) held_direction(dir);
    return;
  }
  const bool adapter = adapter_pad(pad);
  switch (b.button) {
    case SDL_GAMEPAD_BUTTON_SOUTH: choose(); break;
    // On the adapter, East and West trade places: East resets and West goes back.
    case SDL_GAMEPAD_BUTTON_EAST: adapter ? reset_default() : back(); break;
    case SDL_GAMEPAD_BUTTON_WEST: adapter ? back() : reset_default(); break;
    case SDL_GAMEPAD_BUTTON_NORTH:
      if (!s_win.in_hub) open_report(false);
      break;
    case SDL_GAMEPAD_BUTTON_START: set_open(false, "START"); break;
    case SDL_GAMEPAD_BUTTON_LEFT_SHOULDER: category(-1); break;
    case SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER:
      if (!adapter) category(1);
      break;
    default: break;
  }
}

void open_axis(const AxisChanged& a) {
  if (a.axis == SDL_GAMEPAD_AXIS_LEFT_TRIGGER || a.axis == SDL_GAMEPAD_AXIS_RIGHT_TRIGGER) {
    const bool left = a.axis == SDL_GAMEPAD_AXIS_LEFT_TRIGGER;
    bool& down = left ? s_l_down : s_r_down;
    // A trigger counts as pressed on crossing 0.5. Going from 0.4 to 0.6 acts, 0.6 to 0.9 doesn't,
    // and it has to come back to 0.5 or lower before it can act again.
    const bool now = a.value > 0.5f;
    const bool pressed = now && !down;
    // Stored before the early return, so that releases are remembered too.
    down = now;
    if (!pressed) return;
    if (pc_shortcut_held(0)) {
      set_open(false, "the menu button");
    } else {
      category(left ? -1 : 1);
    }
    return;
  }
  if (a.axis == SDL_GAMEPAD_AXIS_LEFTX) s_sx = a.value;
  if (a.axis == SDL_GAMEPAD_AXIS_LEFTY) s_sy = a.value;
  if (a.axis != SDL_GAMEPAD_AXIS_LEFTX && a.axis != SDL_GAMEPAD_AXIS_LEFTY) return;
  // Up and down win over left and right: x = -0.8 with y = -0.7 gives 1, up. SDL's y axis is
  // negative upwards.
  const int dir = s_sy < -0.5f ? 1 : s_sy > 0.5f ? 2 : s_sx < -0.5f ? 3 : s_sx > 0.5f ? 4 : 0;
  held_direction(dir);
}

}  // namespace

// The names are tried before the type, because SDL's type alone doesn't single out these two. Pad
// 0 skips the names, and a type that isn't one of the three PlayStation ones gives CTRL_XBOX.
Ctrl ctrl_of_gamepad(SDL_JoystickID pad) {
  if (pad != 0) {
    const char* name = SDL_GetGamepadNameForID(pad);
    if (contains_nocase(name, "tessaron")) return CTRL_TESSARON;
    if (contains_nocase(name, "steam deck")) return CTRL_DECK;
  }
  switch (SDL_GetGamepadTypeForID(pad)) {
    case SDL_GAMEPAD_TYPE_PS3:
    case SDL_GAMEPAD_TYPE_PS4:
    case SDL_GAMEPAD_TYPE_PS5: return CTRL_PLAYSTATION;
    default: return CTRL_XBOX;
  }
}

// The source doesn't matter: an open window claims each one alike, and a closed window none.
bool captures(const doredo::input::InputSource&) { return s_win.open; }

// The way in for each event. The last device pressed is noted first, then the event goes to
// closed_event, the report panel or the handler of its kind. While the window is open every event
// is used up, so the game sees none.
bool on_event(const InputEvent& event) {
  const ButtonChanged* button = event.payload.get_if<ButtonChanged>();
  const KeyChanged* key = event.payload.get_if<KeyChanged>();
  const SDL_JoystickID pad = doredo::input::gamepad_for_source(event.source.id);
  const Ctrl before = s_win.ctrl;
  if (button != nullptr && button->pressed) s_win.ctrl = ctrl_of_gamepad(pad);
  if (key != nullptr && key->pressed) s_win.ctrl = CTRL_KEYBOARD;
  // Switching between keyboard and pad redraws an open window for the new device, before the event
  // itself acts.
  if (s_win.ctrl != before && s_win.open) rebuild();
  if (!s_win.open) return closed_event(event);
  if (s_win.report) {
    report_event(event);
    return true;
  }
  if (key != nullptr) {
    open_key(*key);
    return true;
  }
  if (button != nullptr) {
    open_button(*button, pad);
    return true;
  }
  if (const AxisChanged* axis = event.payload.get_if<AxisChanged>()) {
    open_axis(*axis);
    return true;
  }
  if (const PointerChanged* pointer = event.payload.get_if<PointerChanged>()) {
    // Calls the bar up and away at the same limits as closed_event, but only for the window that
    // isn't full size and when the bar isn't set to stay.
    if (!s_win.in_hub && !s_win.full && s_win.doc != nullptr && s_win.quit_fade_since == 0 && s_win.cover_since == 0 &&
        pc_settings_int("menu_bar_always", 0) == 0) {
      const float y = pointer_y(*pointer);
      if (y < 8) bar_show(true);
      if (y > 48 && s_win.bar_menu < 0) bar_show(false);
    }
  }
  // Pointer events and whatever kinds were not handled above reach the document here.
  vask::ui::window_input(event);
  return true;
}

// Looks at Player 1's pad while the window is closed. It only sets request flags and leaves the
// opening or quitting to whoever reads them.
void pad_filter(PADStatus* status) {
  // Worked out on the first call and kept, so changing the environment later has no effect.
  static const bool works = getenv("VASK_PAD_SCRIPT") == nullptr && !pc_platform_automated_run();
  if (!works || s_win.open) return;
  const int flags = pc_pad_filter_player1(status);
  // The result is a set of bits: 1 asks to open and 2 to quit, so 3 raises both requests.
  if ((flags & 1) != 0) s_open_request.store(true);
  if ((flags & 2) != 0) s_quit_request.store(true);
}

void on_click(vask::ui::UiEvent& event) {
  vask::ui::UiElement* target = event.target;
  // A click beside an open bar menu closes the menu and then goes on, so it still does what it was
  // aimed at.
  if (s_win.bar_menu >= 0 && s_win.open && !inside(target, "mbar") && !inside(target, "mdrop") &&
      !inside(target, "msub")) {
    s_win.bar_menu = -1;
    rebuild();
  }
  // While this question is up it swallows every click, and only its two buttons answer it.
  if (s_win.gb) {
    if (inside(target, "gb-go")) gb_answer(true);
    else if (inside(target, "gb-cancel")) gb_answer(false);
    return;
  }
  if (s_win.what) {
    // Clicks within the dialog do nothing except on its close button. A click anywhere else closes
    // it and is used up, so it doesn't also press what lies behind.
    if (inside(target, "whatdlg") && !inside(target, "what-close")) return;
    s_win.what = false;
    rebuild();
    return;
  }
  // Climbs from the clicked element to its ancestors, and the innermost id that is handled wins. A
  // continue hands the click to the parent, which is how a bad number falls through to the element
  // around it.
  for (int depth = 0; target != nullptr && depth < kDepth; ++depth, target = target->parent()) {
    const std::string& id = target->id();
    if (id.empty()) continue;
    if (id == "mb-0" || id == "mb-1" || id == "mb-2") {
      const int menu = id[3] - '0';
      s_win.about = false;
      // A second click on the same heading closes its menu.
      s_win.bar_menu = s_win.bar_menu == menu ? -1 : menu;
      rebuild();
      return;
    }
    if (id.rfind("mi-", 0) == 0) {
      bar_action(id);
      return;
    }
    if (id == "about-close") {
      s_win.about = false;
      rebuild();
      return;
    }
    if (id.rfind("tab-", 0) == 0) {
      s_win.cats = true;
      // An id without a valid number gives -1 here, and set_tab turns that into tab 0.
      set_tab(id_number(id, "tab-", TAB_COUNT));
      return;
    }
    if (id.rfind("opt-", 0) == 0) {
      // An option belongs to the list of the focused row, so it counts only with a list open and
      // the focus on an existing row. The checks on both indexes must come before s_rows is read.
      if (s_win.drop < 0 || s_win.focus < 0 || static_cast<size_t>(s_win.focus) >= s_win.items.size()) continue;
      const Item& it = s_win.items[static_cast<size_t>(s_win.focus)];
      if (it.kind != IT_ROW || it.index < 0 || static_cast<size_t>(it.index) >= s_rows.size()) continue;
      const int n = id_number(id, "opt-", s_rows[static_cast<size_t>(it.index)].options.size());
      if (n < 0) continue;
      // drop is the index of the marked option as well as the sign that a list is open, so it is
      // moved to the clicked option before choose acts.
      s_win.drop = n;
      choose();
      return;
    }
    if (id == "pback") {
      back();
      return;
    }
    if (id.rfind("item-", 0) == 0) {
      const int k = id_number(id, "item-", s_win.items.size());
      if (k < 0) continue;
      s_win.cats = false;
      // With a list open, a click on a row only closes the list and moves the focus; it takes
      // another click to choose.
      if (s_win.drop >= 0) {
        s_win.drop = -1;
        s_win.focus = k;
        rebuild();
        return;
      }
      s_win.focus = k;
      const Item& it = s_win.items[static_cast<size_t>(k)];
      const bool slider = it.kind == IT_ROW && it.index >= 0 && static_cast<size_t>(it.index) < s_rows.size() &&
                          s_rows[static_cast<size_t>(it.index)].kind == SLIDER;
      // A slider is only focused here, because its value is set by on_drag from the mouse-down.
      if (slider) rebuild();
      else choose();
      return;
    }
    if (id == "fquit" && s_win.full && !s_win.in_hub && !s_win.fq) {
      s_win.cats = true;
      s_win.col_quit = true;
      s_win.col_back = false;
      // The question is skipped when the player has turned it off; fq_noask starts unticked each
      // time it is asked.
      if (pc_settings_int("quit_hub_ask", 1) != 0) {
        s_win.fq = true;
        s_win.fq_focus = 0;
        s_win.fq_noask = false;
        rebuild();
      } else {
        quit_to_hub();
      }
      return;
    }
    if (id == "resume" && !s_win.fq && !s_win.quit_ask) {
      set_open(false, "Back");
      return;
    }
    if ((id == "fq-quit" || id == "fq-cancel") && s_win.fq) {
      full_quit_answer(id == "fq-quit");
      return;
    }
    if (id == "fq-noask" && s_win.fq) {
      s_win.fq_noask = !s_win.fq_noask;
      s_win.fq_focus = 2;
      rebuild();
      return;
    }
    if (id == "cancel") {
      close_report("Cancel");
      return;
    }
    if (id == "rdone") {
      s_win.report = s_win.report_alone = s_win.report_done = false;
      s_win.report_save = 0;
      printf("[settings_overlay] Report a problem closed (%s)\n", "Done");
      set_open(false, "Done");
      return;
    }
    if (id == "ropen") {
      if (s_win.report_done) show_archive();
      return;
    }
    if (id == "savebtn") {
      s_win.report_save = 1;
      return;
    }
    if (id == "hubgear") {
      set_open(false, "the gear");
      return;
    }
    // The walk goes on after this one, so a row around the button gets the click as well.
    if (id == "restartnow") {
      if (s_win.in_hub) renderer_restart();
      continue;
    }
    if (id == "checknow") {
      update_client().check(2);
      printf("[settings_overlay] About: Check now\n");
      rebuild();
      return;
    }
  }
  // Reached when no ancestor used the click up, so a click on empty space closes an open list.
  if (s_win.drop >= 0) {
    s_win.drop = -1;
    rebuild();
  }
}

// Follows the mouse over a slider: the press picks the row and measures its track, moves go to
// drag_to, and the release ends the drag.
void on_drag(vask::ui::UiEvent& event) {
  const float x = event.mouse_x;
  if (event.type == "mouseup") {
    s_win.drag = -1;
    return;
  }
  if (event.type == "mousemove") {
    drag_to(x);
    return;
  }
  if (event.type != "mousedown") return;
  vask::ui::UiElement* e = event.target;
  for (int depth = 0; e != nullptr && depth < kDepth; ++depth, e = e->parent()) {
    if (e->id().rfind("item-", 0) == 0) break;
  }
  if (e == nullptr) return;
  const int k = id_number(e->id(), "item-", s_win.items.size());
  if (k < 0) return;
  const Item& it = s_win.items[static_cast<size_t>(k)];
  if (it.kind != IT_ROW || it.index < 0 || static_cast<size_t>(it.index) >= s_rows.size() ||
      s_rows[static_cast<size_t>(it.index)].kind != SLIDER) {
    return;
  }
  vask::ui::UiElement* track = e->query(".track");
  // A press up to 12 left of the track still takes hold, so the lowest value is easy to reach:
  // with the track at 300, 288 starts a drag and 287 doesn't. Further left lies the row's label
  // side, which the click handles.
  if (track == nullptr || x < track->absolute_left() - 12) return;
  s_win.cats = false;
  s_win.focus = k;
  s_win.drop = -1;
  s_win.drag = k;
  // The track is measured before drag_to turns x into a value and before rebuild lays the page out
  // anew.
  s_win.drag_left = track->absolute_left();
  s_win.drag_width = track->client_width();
  drag_to(x);
  rebuild();
}

// Runs a menu entry by its id. The submenu entries come first and return by themselves; the rest
// close the menu before they act.
void bar_action(const std::string& id) {
  if (id == "mi-exp" || id == "mi-put") {
    const int sub = id == "mi-exp" ? 0 : 1;
    s_win.bar_sub = s_win.bar_sub == sub ? -1 : sub;
    rebuild();
    return;
  }
  if (id.rfind("mi-cheat-", 0) == 0) {
    const int n = id_number(id, "mi-cheat-", 64);
    // A bad number changes nothing, but the submenu closes all the same.
    if (n >= 0) pc_cheat_set(n, pc_cheat_on(n) ? 0 : 1);
    s_win.bar_sub = -1;
    rebuild();
    return;
  }
  if (id.rfind("mi-exp-", 0) == 0) {
    const int n = id_number(id, "mi-exp-", 100);
    if (n >= 0) pc_cheat_set_exp_multiplier(n);
    s_win.bar_sub = -1;
    rebuild();
    return;
  }
  // Unlike the two above, this leaves the submenu open, so several entries can be picked in a row.
  if (id.rfind("mi-put-", 0) == 0) {
    const int n = id_number(id, "mi-put-", 1000);
    if (n >= 0) pc_cheat_put_in_pc(n);
    return;
  }
  s_win.bar_menu = -1;
  if (id == "mi-full") {
    pc_platform_toggle_fullscreen();
  } else if (id == "mi-folder") {
    char path[1100];
    pc_platform_data_path("", path, sizeof path);
    open_folder_or_say(path);
  } else if (id == "mi-settings") {
    bar_show(false);
    set_open(true, "the menu bar");
    // Set after set_open, which would overwrite it from the menu_full setting. If the window was
    // already open, set_open does nothing and this still makes it full.
    s_win.full = true;
    s_win.cats = true;
    rebuild();
    return;
  } else if (id == "mi-quit") {
    bar_show(false);
    s_quit_request.store(true);
    return;
  } else if (id == "mi-report") {
    bar_show(false);
    // Noted before set_open changes it, so that open_report knows whether the window was opened
    // only for the report.
    const bool was_closed = !s_win.open;
    if (was_closed) set_open(true, "Help > Report a problem");
    open_report(was_closed);
    return;
  } else if (id == "mi-debug") {
    bar_show(false);
    if (s_win.open) set_open(false, "Help > Debug menu");
    pc_debug_ui_toggle();
    return;
  } else if (id == "mi-about") {
    if (s_win.open) {
      set_open(false, "About Velmaris");
      // set_open has just cleared the bar and hidden the document, and the About box needs both,
      // so they are brought back by hand.
      s_win.bar = true;
      if (s_win.doc != nullptr) s_win.doc->show();
    }
    s_win.about = true;
  }
  printf("[settings_overlay] menu bar: %s\n", id.c_str());
  rebuild();
}

// Puts the stick and triggers back to rest, so that no old position is taken for a held direction
// or a pulled trigger.
void forget_input() {
  s_sx = s_sy = 0;
  s_l_down = s_r_down = false;
}

}  // namespace settings_overlay
