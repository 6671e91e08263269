// The disc-label page: choosing what the hub's disc wears (the program's art, the classic
// art, the disc's banner, or one of the user's pictures), stepping through the choices
// with keys and the pad, the page's clicks, picking, removing and the template, and
// dressing the hub's disc from the choice. Every choice is written to the label store at
// once, so that a crash never loses what the user picked.
#include <stdio.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "doredo/window.hpp"
#include "hub_internal.h"
#include "hub_labels.h"
#include "hub_pages.h"
#include "pc_desktop.h"
#include "pc_hub.h"
#include "pc_icon_draw.h"
#include "pc_overlay.h"
#include "pc_text.h"
#include "rml_tree.h"
#include "ui_window.h"

using doredo::input::AxisChanged;
using doredo::input::ButtonChanged;
using doredo::input::EventResult;
using doredo::input::InputEvent;
using doredo::input::KeyChanged;

namespace hub {
namespace labels {

State s_page;
std::mutex s_pick_mutex;
std::string s_label_picked;

namespace {

constexpr int kDepth = 64;  // ancestors looked at, far more than the page nests
std::string s_pattern;  // the picture dialog's extensions, made once a run
// SDL reads the filters until the dialog's callback has run, after pick_picture has returned, so
// the array and the strings it points into have static storage.
std::string s_filter_pictures, s_filter_all;
SDL_DialogFileFilter s_filters[2];

// Keeps the first path for labels_frame to take up on the main thread and touches nothing of the
// page itself; a second pick before that frame replaces the first.
void picked(void*, const char* const* files, int) {
  // No list at all: the system has no dialog to show (a cancelled one gives an empty list).
  if (files == nullptr) return pick_system_failed(Pick::Picture, SDL_GetError());
  if (files[0] == nullptr) return;
  std::lock_guard lock(s_pick_mutex);
  s_label_picked = files[0];
}

// Sends a key or pad press down the same path as a pointer click; an id the document lacks does
// nothing.
void click_id(const char* id) {
  if (s_doc == nullptr) return;
  if (vask::ui::UiElement* e = s_doc->element_by_id(id)) label_click(e);
}

// The page's pictures, drawn the first time the page opens: the bare disc and the program's
// art with its hole, each at editor and tile size, all four at once.
void draw_page_pictures() {
  // This one picture stands for the set of four: as long as it is empty, each opening draws them
  // again.
  if (!s_page.frame_edit.px.empty()) return;
  Picture frame_edit, frame_thumb, own_edit, own_thumb;
  const char* art = "discs/brekkaton.svg";
  // The jobs run side by side, so each writes a local picture of its own, and the page's state is
  // filled only afterwards.
  pc_run_together({
      [&] { load_svg(art, s_edit_px, frame_edit, page_printing()); },
      [&] { load_svg(art, s_thumb_px, frame_thumb, page_printing()); },
      [&] {
        load_svg(art, s_edit_px, own_edit, {});
        tessaron_hole(own_edit);
      },
      [&] {
        load_svg(art, s_thumb_px, own_thumb, {});
        tessaron_hole(own_thumb);
      },
  });
  s_page.frame_edit = to_rgba(std::move(frame_edit));
  s_page.frame_thumb = to_rgba(std::move(frame_thumb));
  s_page.own_edit = to_rgba(std::move(own_edit));
  s_page.own_thumb = to_rgba(std::move(own_thumb));
}

bool ctrl_held(const KeyChanged& k) { return (k.modifiers & SDL_KMOD_CTRL) != 0; }
bool shift_held(const KeyChanged& k) { return (k.modifiers & SDL_KMOD_SHIFT) != 0; }
// A draft counts as unsaved even before it is moved, because the dirty flag is not used for it.
bool unsaved() { return s_wear == kDraft || s_page.dirty; }

bool naming_now() { return s_page.ask == ASK_NAME_NEW || s_page.ask == ASK_RENAME; }

// The name box's confirm, with every letter typed before it once the box has them all.
void name_confirmed_after_typing() {
  vask::ui::after_typing([] {
    // Asked again because the box may have closed between the key press and this call.
    if (naming_now()) name_confirmed();
  });
}

// The question boxes' share of the keys and buttons.
void ask_event(const InputEvent& event) {
  // When this is false the open box is the leave question: confirming saves, and cancelling closes
  // the box and forgets the action that waited for the answer.
  const bool naming = naming_now();
  if (const KeyChanged* k = event.payload.get_if<KeyChanged>()) {
    const bool enter = k->keycode == SDLK_RETURN || k->keycode == SDLK_KP_ENTER;
    // Only the first press confirms; the repeats of a held Enter do not.
    if (k->pressed && !k->repeat && enter) {
      naming ? name_confirmed_after_typing() : save_pressed();
      return;
    }
    if (k->pressed && !k->repeat && k->keycode == SDLK_ESCAPE) {
      naming ? name_cancelled() : (close_ask(), void(s_page.after_leave = nullptr));
      return;
    }
    if (naming) vask::ui::window_input(event);  // typing into the name box
    return;
  }
  if (const ButtonChanged* b = event.payload.get_if<ButtonChanged>()) {
    if (!b->pressed) return;
    if (b->button == SDL_GAMEPAD_BUTTON_SOUTH) naming ? name_confirmed_after_typing() : save_pressed();
    if (b->button == SDL_GAMEPAD_BUTTON_EAST) {
      if (naming) {
        name_cancelled();
      } else {
        close_ask();
        s_page.after_leave = nullptr;
      }
    }
    if (b->button == SDL_GAMEPAD_BUTTON_WEST && s_page.ask == ASK_LEAVE) {
      // The waiting action may wear another label or close the page, so the unsaved work is
      // dropped before it runs.
      close_ask();
      discard_unsaved();
      run_after_leave();
    }
    return;
  }
  // The pointer reaches the box's buttons, and typed text its field.
  if (event.payload.get_if<AxisChanged>() == nullptr) vask::ui::window_input(event);
}

}  // namespace

// The prefix is 8 characters long: "picture:cat.png" is a picture key whose file is "cat.png",
// while "draft" and the built-in looks are not.
bool is_picture_key(const std::string& key) { return key.size() >= 8 && key.compare(0, 8, "picture:") == 0; }

// Empty for the draft and the built-in looks; open_labels and wear pass that empty name to the
// store's lookup too.
std::string key_file(const std::string& key) { return is_picture_key(key) ? key.substr(8) : std::string(); }

bool is_editable(const std::string& key) { return is_picture_key(key) || key == kDraft; }

// Cuts at the last dot: "cat.v2.png" gives "cat.v2", and a name without a dot comes back whole.
std::string stem_of(const std::string& file) {
  const size_t dot = file.rfind('.');
  return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

// A built-in look has no file, so its name comes out empty.
std::string name_of(const std::string& key) { return key == kDraft ? s_page.draft_name : stem_of(key_file(key)); }

// Notes carry paths and error texts, in which a < or & would otherwise be read as markup.
void label_note(const std::string& text) { set_text("lnote", vask::ui::rml_escape(text)); }

}  // namespace labels

void open_labels() {
  using namespace labels;
  // A second call while the page is open must change nothing, since the lines below reset the
  // placing and the open question.
  if (s_doc == nullptr || s_no_disc || s_play || s_labels) return;
  draw_page_pictures();
  disc_label::load();
  s_wear = disc_label::wearing(kLabelGame);
  order_shelf();
  s_labels = true;
  s_page.all = false;
  turn_drag_end();
  ltop_set(0);
  set_body_class("labels", true);
  set_body_class("labelsall", false);
  label_note("");
  // Comes after the note line is cleared, so that the reason ensure_full writes there stays
  // readable. The fallback changes s_wear without calling set_wearing, and it must precede the
  // lookup below, which takes its place from the final key.
  if (is_picture_key(s_wear) && !ensure_full(key_file(s_wear))) s_wear = "velmaris";
  set_body_class("lpic", is_picture_key(s_wear));
  const disc_label::Entry* entry = disc_label::find(key_file(s_wear));
  s_page.work_place = entry != nullptr ? entry->place : disc_label::Place{};
  s_page.dirty = false;
  s_page.ask = ASK_NONE;
  set_body_class("lnaming", false);
  set_body_class("lleaving", false);
  save_state();
  set_text("lformats", vask::ui::rml_escape(disc_label::formats_text()));
  // Both flags are raised so that the first frames build the shelf and draw the editor afresh.
  s_page.shelf_dirty = s_page.edit_dirty = true;
  printf("[hub] disc label page opened: %zu pictures, wearing %s\n", disc_label::entries().size(), s_wear.c_str());
}

namespace labels {

void close_labels() {
  if (!s_labels) return;
  s_page.all = false;
  s_labels = false;
  // A drag cut short by the closing must not go on when the page opens again.
  s_page.zoom_drag = s_page.edit_drag = false;
  ltop_set(0);
  set_body_class("labels", false);
  set_body_class("labelsall", false);
  disc_label::save();
  // wear leaves the hub's disc as it is while the user steps through the choices; the disc is
  // dressed here, from the final one.
  apply_label_to_hub();
}

void back_to_settings() {
  close_labels();
  pc_settings_overlay_open_in_hub_disc_art();
}

// Goes back one level at a time: from the grid to the shelf row, and from there out of the page.
void labels_back() {
  if (s_page.all) return show_all(false);
  guarded(close_labels);
}

void show_all(bool on) {
  s_page.all = on;
  set_body_class("labelsall", on);
  // The worn picture may have been chosen in the grid and lie outside the short row.
  if (!on) ensure_visible();
  s_page.shelf_dirty = true;
}

// Holds one decoded picture at a time, known by its file name. On failure it returns false with
// the reason on the note line, and the picture held before stays, still matching its name.
bool ensure_full(const std::string& file) {
  if (s_page.full_file == file && !s_page.full.px.empty()) return true;
  disc_label::Rgba pic;
  std::string why;
  // The name is tested before it is joined to the folder, so a refused one is not opened.
  if (!disc_label::plain_name(file) || !disc_label::decode(disc_label::folder() + file, pic, why)) {
    label_note(why);
    return false;
  }
  s_page.full = std::move(pic);
  s_page.full_file = file;
  disc_label::shrink(s_page.full, 2 * s_edit_px, s_page.work);
  return true;
}

void wear(const std::string& key) {
  // Leaves before anything has changed, so a picture that cannot be decoded keeps the previous
  // label worn.
  if (is_picture_key(key) && !ensure_full(key_file(key))) return;
  s_wear = key;
  // The undo steps belong to the previous label's placing and must not be applied to this one.
  forget_history();
  s_page.work_place = {};
  if (disc_label::Entry* entry = disc_label::find(key_file(key))) {
    entry->used = disc_label::next_used();
    s_page.work_place = entry->place;
  }
  s_page.dirty = false;
  disc_label::set_wearing(kLabelGame, key);
  set_body_class("lpic", is_editable(key));
  save_state();
  label_note("");
  s_page.shelf_dirty = s_page.edit_dirty = true;
}

// Steps by one place and wraps round. Adding n keeps the sum from going negative: among 5 choices,
// left from the first gives (0 - 1 + 5) % 5 = 4, the last.
void step_label(int d) {
  const std::vector<std::string> list = s_page.all ? shelf_pictures() : shelf_visible();
  if (list.empty()) return;
  const int n = int(list.size());
  const auto at = std::find(list.begin(), list.end(), s_wear);
  std::string target;
  if (at == list.end()) {
    // What is worn may not be in the list, such as a built-in look while the grid shows; right
    // then starts at the first entry and left at the last.
    target = d > 0 ? list.front() : list.back();
  } else {
    target = list[size_t((int(at - list.begin()) + d + n) % n)];
  }
  // The target is copied into the action, which may run after this call has returned. A list with
  // a single entry leads back to itself and does nothing.
  if (target != s_wear) guarded([target] { wear(target); });
}

// Sets or clears the mark on both buttons each time, so 0 clears whichever had it.
void ltop_set(int v) {
  s_page.ltop = v;
  if (s_doc == nullptr) return;
  if (vask::ui::UiElement* e = s_doc->element_by_id("ldone")) e->set_class("kfocus", v == 1);
  if (vask::ui::UiElement* e = s_doc->element_by_id("gear")) e->set_class("kfocus", v == 2);
}

// Returns whether the top row took the input. From 0 only up enters it, at 1; right then moves to
// 2, and a press clicks "gear" and leaves the focus at 0. Once inside, any input is taken, even
// one that moves nothing.
bool ltop_event(int dx, int dy, bool press) {
  if (s_page.ltop == 0) {
    if (dy != -1) return false;
    ltop_set(1);
    return true;
  }
  if (dy == 1) {
    ltop_set(0);
  } else if (dx == 1) {
    ltop_set(2);
  } else if (dx == -1) {
    ltop_set(1);
  } else if (press) {
    // Remembered because the focus is cleared before the click, which may close the page or open a
    // question.
    const int had = s_page.ltop;
    ltop_set(0);
    click_id(had == 1 ? "ldone" : "gear");
  }
  return true;
}

// Consumes the event on every path, so nothing behind the page reacts to it. An open question
// comes first and keeps the page's own keys, buttons and axes from acting.
EventResult labels_event(const InputEvent& event) {
  if (s_page.ask != ASK_NONE) {
    ask_event(event);
    return EventResult::Consume;
  }
  // Only stores the stick and trigger positions; place_frame turns them into motion frame by
  // frame.
  if (const AxisChanged* a = event.payload.get_if<AxisChanged>()) {
    switch (a->axis) {
      case SDL_GAMEPAD_AXIS_LEFTX: s_page.ax = a->value; break;
      case SDL_GAMEPAD_AXIS_LEFTY: s_page.ay = a->value; break;
      case SDL_GAMEPAD_AXIS_RIGHTY: s_page.arz = a->value; break;
      case SDL_GAMEPAD_AXIS_LEFT_TRIGGER: s_page.alt = a->value; break;
      case SDL_GAMEPAD_AXIS_RIGHT_TRIGGER: s_page.art = a->value; break;
      default: break;
    }
    return EventResult::Consume;
  }
  if (const KeyChanged* k = event.payload.get_if<KeyChanged>()) {
    if (!k->pressed) return EventResult::Consume;
    // Tested before repeats are dropped, so holding the keys goes on undoing. Ctrl+Y and
    // Ctrl+Shift+Z both redo.
    if (ctrl_held(*k) && (k->keycode == SDLK_Z || k->keycode == SDLK_Y)) {
      undo_place(k->keycode == SDLK_Y || shift_held(*k));
      return EventResult::Consume;
    }
    if (k->repeat) return EventResult::Consume;
    switch (k->keycode) {
      case SDLK_UP: ltop_event(0, -1, false); break;
      case SDLK_DOWN: ltop_event(0, 1, false); break;
      case SDLK_LEFT:
        if (s_page.ltop == 0) step_label(-1);
        else ltop_event(-1, 0, false);
        break;
      case SDLK_RIGHT:
        if (s_page.ltop == 0) step_label(1);
        else ltop_event(1, 0, false);
        break;
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        // Unsaved work comes first here, even with the focus on the top row; the pad's south
        // button decides the other way round.
        if (unsaved()) {
          save_pressed();
        } else if (s_page.ltop != 0) {
          ltop_event(0, 0, true);
        }
        break;
      case SDLK_SPACE:
        if (s_page.ltop != 0) ltop_event(0, 0, true);
        break;
      case SDLK_ESCAPE: labels_back(); break;
      default: break;
    }
    return EventResult::Consume;
  }
  if (const ButtonChanged* b = event.payload.get_if<ButtonChanged>()) {
    if (!b->pressed) return EventResult::Consume;
    if (b->button == SDL_GAMEPAD_BUTTON_EAST) {
      labels_back();
      return EventResult::Consume;
    }
    // While the top row has the focus, the west, north and shoulder buttons do nothing, so the
    // picture cannot be turned or replaced from there.
    const bool top = s_page.ltop != 0;
    switch (b->button) {
      case SDL_GAMEPAD_BUTTON_DPAD_UP: ltop_event(0, -1, false); break;
      case SDL_GAMEPAD_BUTTON_DPAD_DOWN: ltop_event(0, 1, false); break;
      case SDL_GAMEPAD_BUTTON_DPAD_LEFT:
        if (top) ltop_event(-1, 0, false);
        else step_label(-1);
        break;
      case SDL_GAMEPAD_BUTTON_DPAD_RIGHT:
        if (top) ltop_event(1, 0, false);
        else step_label(1);
        break;
      case SDL_GAMEPAD_BUTTON_SOUTH:
        if (top) {
          ltop_event(0, 0, true);
        } else if (unsaved()) {
          save_pressed();
        }
        break;
      case SDL_GAMEPAD_BUTTON_WEST:
        if (!top) pick_picture();
        break;
      case SDL_GAMEPAD_BUTTON_NORTH:
        if (top) break;
        // The same button closes the grid. It opens only when there are more pictures than the
        // row's kShelfPictures: 4 do not open it, 5 do.
        if (s_page.all) {
          show_all(false);
        } else if (shelf_pictures().size() > size_t(kShelfPictures)) {
          show_all(true);
        }
        break;
      case SDL_GAMEPAD_BUTTON_LEFT_SHOULDER:
        if (!top) turn_by(-90);
        break;
      case SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER:
        if (!top) turn_by(90);
        break;
      default: break;
    }
    return EventResult::Consume;
  }
  // The pointer and the wheel go on to the page, whose listeners place and click.
  vask::ui::window_input(event);
  return EventResult::Consume;
}

// A click often lands on an inner element, so this climbs the parents until an id it knows turns
// up; unknown ids are passed over.
void label_click(vask::ui::UiElement* target) {
  int depth = 0;
  for (vask::ui::UiElement* e = target; e != nullptr && depth < kDepth; e = e->parent(), ++depth) {
    const std::string& id = e->id();
    if (id.empty()) continue;
    // The boxes' buttons are matched before the test for an open question below, or they would be
    // dead just while their box is shown.
    if (id == "ln-ok") return name_confirmed();
    if (id == "ln-cancel" || id == "lv-cancel") {
      close_ask();
      s_page.after_leave = nullptr;
      return;
    }
    if (id == "lv-save") return save_pressed();
    if (id == "lv-discard") {
      close_ask();
      discard_unsaved();
      return run_after_leave();
    }
    if (s_page.ask != ASK_NONE) continue;  // outside the open box nothing acts
    if (id.compare(0, 3, "lk-") == 0) {
      // "lk-3" stands for entry 3 of the shelf order. The range is tested because the order can
      // shrink after the tiles were built, as when a picture is removed.
      const int n = SDL_atoi(id.c_str() + 3);
      if (n >= 0 && size_t(n) < s_page.order.size() && s_page.order[size_t(n)] != s_wear) {
        const std::string key = s_page.order[size_t(n)];
        guarded([key] {
          wear(key);
          // Part of the guarded action, so the grid stays open if the user decides to keep the
          // unsaved work.
          if (s_page.all) show_all(false);
        });
      } else if (s_page.all) {
        show_all(false);
      }
      return;
    }
    if (id == "l-allback") return show_all(false);
    if (id == "l-all") return show_all(true);
    if (id == "l-add") return pick_picture();
    if (id == "l-zoomin") return zoom_step(10);
    if (id == "l-zoomout") return zoom_step(-10);
    if (id == "l-turnl") return turn_by(-90);
    if (id == "l-turnr") return turn_by(90);
    if (id == "l-fit") return fit_whole();
    if (id == "l-reset") {
      if (!is_editable(s_wear)) return;
      // One click is a whole change, so it is settled at once instead of being left open like a
      // drag.
      place_changed({});
      return place_settled();
    }
    if (id == "l-save") return save_pressed();
    if (id == "l-rename") {
      if (is_picture_key(s_wear)) open_name_box(ASK_RENAME);
      return;
    }
    if (id == "l-remove") {
      // A draft is not in the store yet, so there is nothing to remove there and it is discarded
      // instead.
      if (s_wear == kDraft) {
        discard_unsaved();
      } else if (is_picture_key(s_wear)) {
        remove_worn();
      }
      return;
    }
    if (id == "l-template") return get_template();
    if (id == "l-folder") {
      const std::string folder = disc_label::folder();
      // The folder may not exist yet, and the file browser needs one to show; an existing folder
      // is left as it is.
      SDL_CreateDirectory(folder.c_str());
      // Without a file browser to show it, the line says where the folder is.
      if (!pc_desktop_open_folder(folder.c_str())) label_note(tx("label.note.folder_failed", {{"folder", folder}}));
      return;
    }
    if (id == "ldone") return guarded(close_labels);
    if (id == "gear") return guarded(back_to_settings);
  }
}

void remove_worn() {
  const std::string key = s_wear, file = key_file(key);
  // The store goes first: if it cannot remove the file, the order, the tile and the copies stay as
  // they were.
  if (!disc_label::remove(file)) {
    label_note(tx("label.note.remove_failed"));
    return;
  }
  std::erase(s_page.order, key);
  drop_thumb(key);
  s_page.small.erase(file);
  // Forgetting the name makes ensure_full decode again if a picture with the same file name is
  // added later, instead of showing the removed one.
  if (s_page.full_file == file) s_page.full_file.clear();
  // wear clears the note line, so the removal note has to follow it.
  wear("velmaris");
  label_note(tx("label.note.removed"));
}

void get_template() {
  std::string path, why;
  if (disc_label::save_template(path, why)) {
    // The opened folder is the answer in itself; the path is written out only when no file browser
    // can show it.
    if (!pc_desktop_open_folder(disc_label::folder().c_str())) {
      label_note(tx("label.note.template_saved", {{"path", path}}));
    }
  } else {
    label_note(tx("label.note.template_failed", {{"error", why}}));
  }
}

void pick_picture() {
  if (s_pattern.empty()) {
    // SDL wants the extensions parted by semicolons: "png" and "jpg" become "png;jpg", with none
    // at the front.
    for (const std::string& ext : disc_label::dialog_extensions()) s_pattern += (s_pattern.empty() ? "" : ";") + ext;
  }
  s_filter_pictures = tx("label.filter.pictures");
  s_filter_all = tx("hub.add.filter.all");
  // The pointers are taken after the strings are assigned, since an assignment may move a string's
  // characters.
  s_filters[0] = {s_filter_pictures.c_str(), s_pattern.c_str()};
  s_filters[1] = {s_filter_all.c_str(), "*"};
  // Returns without waiting for the user; the answer comes to picked. The last argument allows one
  // file only.
  SDL_ShowOpenFileDialog(picked, nullptr, doredo::window::get_sdl_window(), s_filters, 2, nullptr, false);
}

void add_picture(const std::string& path) {
  guarded([path] { start_draft(path); });
}

// The built-in "velmaris" look copies pictures that are ready made; the others are composed at the
// hub disc's size, and label, smear and blank are replaced together.
void apply_label_to_hub() {
  if (is_picture_key(s_wear) && !ensure_full(key_file(s_wear))) s_wear = "velmaris";
  if (s_wear == "velmaris") {
    s_label = s_label_own;
    s_smear = s_smear_own;
    s_blank = s_blank_own;
  } else {
    // Stays empty for a look that is not a stored picture; label_at accepts that.
    disc_label::Rgba source;
    if (is_picture_key(s_wear)) {
      // Twice the disc's size, times 4 to the power of zoom / 100, so that a zoomed picture stays
      // sharp. For a 512 pixel disc, zoom 0 gives 1024, 50 gives 2048 and 100 gives 4096. The
      // limit is applied before the conversion to int.
      const double want = double(s_disc_px) * 2 * std::pow(4.0, double(place_of(s_wear).zoom) / 100);
      const int side = int(std::min(4096.0, want));
      disc_label::shrink(s_page.full, side, source);
    }
    // to_rgba takes its picture over, so copies are handed in; the hub's frame and own label are
    // needed again next time.
    const disc_label::Rgba frame = to_rgba(Picture(s_frame_hub));
    const disc_label::Rgba own = to_rgba(Picture(s_label_own));
    Picture label = to_picture(label_at(s_wear, frame, source, own));
    Picture smear, blank;
    const int px = s_disc_px;
    pc_run_together({
        [&] {
          smear_from(label, px / 2, smear);
          // The smear is made from half the blank's size, so its margin is half as wide too: 8
          // against 16 for a 512 pixel disc. The tests on px keep a margin from rounding down to
          // 0.
          if (!smear.px.empty() && px >= 64) add_margin(smear, px / 64);
        },
        [&] {
          smear_from(label, px, blank);
          if (!blank.px.empty() && px >= 32) add_margin(blank, px / 32);
        },
    });
    // The label gets its margin last, because both jobs above read it without one.
    if (!label.px.empty() && px >= 32) add_margin(label, px / 32);
    s_label = std::move(label);
    s_smear = std::move(smear);
    s_blank = std::move(blank);
  }
  if (s_ui != nullptr) {
    // The names stay the same while the pixels change, so the old textures must go or the document
    // would keep showing them.
    for (const char* source : {"disc://label", "disc://smear", "disc://blank"}) s_ui->release_texture(source);
  }
  printf("[hub] the disc wears %s\n", s_wear.c_str());
}

void labels_frame() {
  std::string path;
  {
    // The lock covers only the exchange, so the dialog's thread does not wait while a picture is
    // being loaded.
    std::lock_guard lock(s_pick_mutex);
    path = std::exchange(s_label_picked, {});
  }
  // A path that arrives after the page was closed is taken out and dropped, so it cannot turn up
  // at the next opening.
  if (!path.empty() && s_labels) add_picture(path);
  // Finished small copies are collected even while the page is closed, which is why the early
  // return comes after this loop.
  for (auto& [file, small] : take_small_done()) {
    s_page.small[file] = std::move(small);
    thumb_stale("picture:" + file);
    s_page.shelf_dirty = true;
  }
  if (!s_labels) return;
  place_frame();
  if (s_page.shelf_dirty) build_shelf();
}

void labels_reset() {
  // The four page pictures go as well, so the next opening draws them again.
  s_page = State{};
  s_labels = false;
  std::lock_guard lock(s_pick_mutex);
  s_label_picked.clear();
}

}  // namespace labels
}  // namespace hub

extern "C" int pc_hub_open_labels(void) {
  // open_labels reports nothing, so its conditions are tested here for the caller. The result is 1
  // also when the page was already open.
  if (hub::s_doc == nullptr || hub::s_no_disc || hub::s_play) return 0;
  hub::open_labels();
  return 1;
}
