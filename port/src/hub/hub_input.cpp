// The hub's input: the router layer's handler, which acts on keys, pad buttons and the
// left stick or hands the event to the page, the focus that moves between the gear, PLAY,
// the save card, the bottom links and the label pencil, and the page's two listeners for
// mouse presses and clicks, which find what was hit by walking up from the target by id.
#include <stdio.h>

#include <SDL3/SDL.h>

#include "hub_internal.h"
#include "hub_labels.h"
#include "hub_pages.h"
#include "pc_controls.h"
#include "pc_overlay.h"
#include "pc_text.h"
#include "ui_window.h"

using doredo::input::AxisChanged;
using doredo::input::ButtonChanged;
using doredo::input::EventResult;
using doredo::input::InputEvent;
using doredo::input::KeyChanged;

namespace hub {

// Zero stands for no layer: input_attach stores the router's id here, and input_detach unregisters
// only a non-zero one.
doredo::input::LayerId s_layer = 0;
int s_nav = kNavPlay;
// An index into kLinks that set_nav keeps within 0 to 2. It is kept while the focus is elsewhere,
// so going down from the save card returns to the link left last.
int s_link = 0;
bool s_hitch = false;
// Tells the two kinds of hold apart: a pad or key release plays only when this is false, and a
// mouse release outside PLAY lets go only when it is true.
bool s_hitch_mouse = false;

namespace {

// The order is relied on elsewhere: set_nav marks 0 and 2 by their ids, and 1 is the language
// link, whose focus and activation go through the hub_lang functions.
constexpr const char* kLinks[3] = {"b-studio", "b-lang", "b-report"};
constexpr int kDepth = 64;  // ancestors looked at, far more than the page nests
// The focus the pencil was reached from; a step to the right goes back there.
int s_nav_before = kNavPlay;
float s_stick_x = 0, s_stick_y = 0;

// The stick as a direction pad: one step when it crosses ±0.5 outwards.
int stick_edge(float before, float now) {
  // Going from 0.4 to 0.6 gives 1, and on from 0.6 to 0.9 gives 0, so a held stick steps once. A
  // jump from -0.8 to 0.8 in one event still gives 1.
  if (now > 0.5f && before <= 0.5f) return 1;
  if (now < -0.5f && before >= -0.5f) return -1;
  return 0;
}

bool to_ui(const InputEvent& event) {
  vask::ui::window_input(event);
  return true;
}

// Moves among the shown links from s_link in `step`; false at the end.
bool link_step(int step) {
  // Hidden links are passed over: from link 0 with step 1 and link 1 hidden, link 2 takes the
  // focus. The step must be -1 or 1, since 0 would never leave a hidden link.
  for (int i = s_link + step; i >= 0 && i <= 2; i += step) {
    if (link_shown(i)) {
      set_nav(kNavLinks, i);
      return true;
    }
  }
  return false;
}

void to_pencil() {
  // Has to be read before set_nav overwrites s_nav.
  s_nav_before = s_nav;
  set_nav(kNavPencil, s_link);
}

// Goes through on_click, so a link activated by key or pad takes the same path as one clicked with
// the mouse.
void click_id(const std::string& id) {
  if (s_doc == nullptr) return;
  if (vask::ui::UiElement* e = s_doc->element_by_id(id)) on_click(e);
}

// A direction (across or down, -1 or +1) from the focus.
void navigate(int across, int down) {
  // Above 0 the focus is on a button of the language page. Up from button 1 goes back to the
  // language link, other steps move by one button, and left and right do nothing.
  if (hub_lang_focus() > 0) {
    if (down < 0) {
      if (hub_lang_focus() == 1) {
        set_nav(kNavLinks, 1);
      } else {
        hub_lang_set_focus(hub_lang_focus() - 1);
      }
    } else if (down > 0) {
      hub_lang_set_focus(hub_lang_focus() + 1);
    }
    return;
  }
  switch (s_nav) {
    case kNavGear:
      if (down > 0) set_nav(kNavPlay, s_link);
      if (across < 0) to_pencil();
      break;
    case kNavPlay:
      if (down < 0) set_nav(kNavGear, s_link);
      if (down > 0) set_nav(kNavCard, s_link);
      if (across < 0) to_pencil();
      break;
    case kNavCard:
      if (down < 0) set_nav(kNavPlay, s_link);
      // The remembered link may have been hidden since, in which case the focus goes to link 0.
      if (down > 0) set_nav(kNavLinks, link_shown(s_link) ? s_link : 0);
      if (across < 0) to_pencil();
      break;
    case kNavLinks:
      if (down < 0) set_nav(kNavCard, s_link);
      if (down > 0 && hub_lang_is_open() && hub_lang_buttons() > 1) {
        // The order matters: set_nav resets the language focus to 0 for link 1, so the first
        // button can be focused only afterwards.
        set_nav(kNavLinks, 1);
        hub_lang_set_focus(1);
      }
      // The pencil is reached only by a press that starts on link 0. From link 1, link_step(-1)
      // makes s_link 0 but returns true, which ends the condition, so one press does not go
      // through link 0 to the pencil.
      if (across < 0 && (s_link == 0 || !link_step(-1)) && s_link == 0) to_pencil();
      if (across > 0) link_step(1);
      break;
    case kNavPencil:
      if (across > 0) set_nav(s_nav_before, s_link);
      break;
  }
}

// PLAY has no case because it acts on release; navigation leaves its A and Enter to on_event.
void activate() {
  if (hub_lang_focus() > 0) return;  // the language page's own
  switch (s_nav) {
    case kNavGear: pc_settings_overlay_open_in_hub(); break;
    case kNavCard: hub_saves_open(); break;
    case kNavLinks:
      if (s_link != 1) click_id(kLinks[s_link]);
      break;
    case kNavPencil: open_labels(); break;
  }
}

// The focus navigation: true when it took the event.
bool navigation(const InputEvent& event) {
  if (const ButtonChanged* b = event.payload.get_if<ButtonChanged>()) {
    // A release is handed on, since on_event needs A's release to start PLAY.
    if (!b->pressed) return false;
    switch (b->button) {
      case SDL_GAMEPAD_BUTTON_DPAD_UP: navigate(0, -1); return true;
      case SDL_GAMEPAD_BUTTON_DPAD_DOWN: navigate(0, 1); return true;
      case SDL_GAMEPAD_BUTTON_DPAD_LEFT: navigate(-1, 0); return true;
      case SDL_GAMEPAD_BUTTON_DPAD_RIGHT: navigate(1, 0); return true;
      case SDL_GAMEPAD_BUTTON_SOUTH:
        // On the language link or its page's buttons, A is the page's own.
        if (hub_lang_focus() >= 0 || s_nav == kNavPlay) return false;
        activate();
        return true;
      default: return false;
    }
  }
  if (const KeyChanged* k = event.payload.get_if<KeyChanged>()) {
    // Key repeats do not move the focus: each step takes a new press.
    if (!k->pressed || k->repeat) return false;
    switch (k->keycode) {
      case SDLK_UP: navigate(0, -1); return true;
      case SDLK_DOWN: navigate(0, 1); return true;
      case SDLK_LEFT: navigate(-1, 0); return true;
      case SDLK_RIGHT: navigate(1, 0); return true;
      default: break;
    }
    if (is_enter(*k) && s_nav != kNavPlay && hub_lang_focus() < 0) {
      activate();
      return true;
    }
    return false;
  }
  if (const AxisChanged* a = event.payload.get_if<AxisChanged>()) {
    if (a->axis == SDL_GAMEPAD_AXIS_LEFTX) {
      const int step = stick_edge(s_stick_x, a->value);
      // Stored even when no step results, because the next event is compared with it. An event
      // without a step returns false and goes on to the later handlers.
      s_stick_x = a->value;
      if (step != 0) navigate(step, 0);
      return step != 0;
    }
    if (a->axis == SDL_GAMEPAD_AXIS_LEFTY) {
      const int step = stick_edge(s_stick_y, a->value);
      s_stick_y = a->value;
      // The stick's y grows downwards, as navigate's `down` does, so the sign stays as it is.
      if (step != 0) navigate(0, step);
      return step != 0;
    }
  }
  return false;
}

// A waiting offer comes before the missing disc: A or Enter then copies the offered image instead
// of opening the file dialog. Moving it takes the pad's West button or a click.
void confirm() {
  if (offer_pending()) {
    accept_offer(false);
  } else if (s_no_disc) {
    browse();
  } else if (!s_play) {
    play();
  }
}

EventResult on_event_cb(const InputEvent& event, void*) { return on_event(event); }
bool captures_cb(const doredo::input::InputSource& source, void*) { return captures(source); }

}  // namespace

bool link_shown(int index) {
  if (s_doc == nullptr || index < 0 || index > 2) return false;
  vask::ui::UiElement* e = s_doc->element_by_id(kLinks[index]);
  return e != nullptr && e->visible();
}

// A null element is inside nothing, and the element itself counts as well as its ancestors.
bool inside(vask::ui::UiElement* element, std::string_view id) {
  for (int depth = 0; element != nullptr && depth < kDepth; element = element->parent(), ++depth) {
    if (element->id() == id) return true;
  }
  return false;
}

// The focus changes through here so that the variables, the "kfocus" classes and the language
// focus agree. A link outside the range is clamped: -1 becomes 0 and 5 becomes 2. Without a page
// the variables are still set.
void set_nav(int nav, int link) {
  s_nav = nav;
  s_link = link < 0 ? 0 : link > 2 ? 2 : link;
  if (s_doc != nullptr) {
    const auto mark = [](const char* id, bool on) {
      if (vask::ui::UiElement* e = s_doc->element_by_id(id)) e->set_class("kfocus", on);
    };
    mark("b-studio", s_nav == kNavLinks && s_link == 0);
    mark("b-report", s_nav == kNavLinks && s_link == 2);
    mark("gear", s_nav == kNavGear);
    mark("b-label", s_nav == kNavPencil);
  }
  // 0 puts the language focus on its link and -1 takes it away. Any call therefore also leaves the
  // language page's buttons.
  hub_lang_set_focus(s_nav == kNavLinks && s_link == 1 ? 0 : -1);
}

bool captures(const doredo::input::InputSource&) { return !pc_settings_overlay_is_open(); }

// The first open page in this order gets the event, and the hub behind it does not act on it.
// After an accepted PLAY everything is swallowed, so nothing can open while the disc lifts.
EventResult on_event(const InputEvent& event) {
  if (s_play) return EventResult::Consume;
  if (pc_settings_overlay_is_open()) return EventResult::Pass;
  if (pick_is_open()) return pick_event(event);
  // A picture dropped while the Saves page is open opens the label page over it, which
  // then takes the input; a report opened before the label page keeps its own.
  if (s_labels && !s_report) return labels::labels_event(event);
  if (hub_saves_is_open() && !s_report) return hub_saves_event(event);
  if (hub_lang_look_is_open() && !s_report) return hub_lang_look_event(event);
  if (s_upd_panel) {
    if (const KeyChanged* k = event.payload.get_if<KeyChanged>()) {
      // Space does not count here, unlike in is_enter.
      if (k->pressed && (k->keycode == SDLK_RETURN || k->keycode == SDLK_KP_ENTER)) upd_go();
      if (k->pressed && k->keycode == SDLK_ESCAPE) upd_close("Esc");
      return EventResult::Consume;
    }
    if (const ButtonChanged* b = event.payload.get_if<ButtonChanged>()) {
      if (b->pressed && b->button == SDL_GAMEPAD_BUTTON_SOUTH) upd_go();
      if (b->pressed && (b->button == SDL_GAMEPAD_BUTTON_EAST || b->button == SDL_GAMEPAD_BUTTON_BACK)) upd_close("B");
      return EventResult::Consume;
    }
    // Swallowed so that the stick does not move the focus behind the panel; what remains, such as
    // the mouse, goes to the page so that the panel's buttons work.
    if (event.payload.get_if<AxisChanged>() != nullptr) return EventResult::Consume;
    to_ui(event);
    return EventResult::Consume;
  }
  if (s_report) return report_event(event);
  const bool proper = !s_no_disc && !offer_pending();
  // While PLAY is held the focus stays put: the release plays only if s_nav is still kNavPlay.
  if (proper && !s_hitch) {
    if (navigation(event)) return EventResult::Consume;
    if (hub_lang_event(event)) return EventResult::Consume;
  }
  if (const ButtonChanged* b = event.payload.get_if<ButtonChanged>()) {
    // Tested before the single buttons, so the press that completes the shortcut does not also do
    // its own action.
    if (b->pressed && pc_shortcut_held(0)) {
      pc_settings_overlay_open_in_hub();
      return EventResult::Consume;
    }
    if (b->pressed) {
      switch (b->button) {
        case SDL_GAMEPAD_BUTTON_SOUTH:
          if (!proper) {
            confirm();
          } else if (s_nav == kNavPlay) {
            // The press only holds the disc; play() follows on release.
            hitch(false);
          }
          break;
        case SDL_GAMEPAD_BUTTON_EAST: cancel_offer(); break;
        case SDL_GAMEPAD_BUTTON_WEST:
          if (offer_pending()) {
            accept_offer(true);
          } else if (proper) {
            open_labels();
          }
          break;
        case SDL_GAMEPAD_BUTTON_NORTH:
          if (proper) hub_saves_open();
          break;
        case SDL_GAMEPAD_BUTTON_BACK: upd_open(); break;
        case SDL_GAMEPAD_BUTTON_START: pc_settings_overlay_open_in_hub(); break;
        default: break;
      }
    } else if (b->button == SDL_GAMEPAD_BUTTON_SOUTH && proper && s_nav == kNavPlay && s_hitch && !s_hitch_mouse) {
      // Needs a hold begun here: the release of an A that was pressed on another page does not
      // start the game.
      play();
    }
    return EventResult::Consume;
  }
  if (const KeyChanged* k = event.payload.get_if<KeyChanged>()) {
    if (is_enter(*k)) {
      if (proper && s_nav == kNavPlay) {
        if (k->pressed && !k->repeat) hitch(false);
        // The same rule as for the pad: the key's release plays only after its own press held the
        // disc.
        if (!k->pressed && s_hitch && !s_hitch_mouse) play();
      } else if (!proper && k->pressed && !k->repeat) {
        confirm();
      }
      return EventResult::Consume;
    }
    // Releases and repeats of other keys end here without reaching the page.
    if (!k->pressed || k->repeat) return EventResult::Consume;
    if (k->keycode == SDLK_ESCAPE) {
      if (offer_pending()) {
        cancel_offer();
      } else {
        pc_settings_overlay_open_in_hub();
      }
    } else if (pc_shortcut_held(1) || k->keycode == SDLK_F2) {
      pc_settings_overlay_open_in_hub();
    } else if (k->keycode == SDLK_F8) {
      report();
    }
    return EventResult::Consume;
  }
  // Neither button nor key: the mouse, for instance, or a stick movement that made no step.
  to_ui(event);
  return EventResult::Consume;
}

void on_press(const vask::ui::UiEvent& event) {
  // The label page has the pointer to itself: PLAY behind it neither lifts nor plays.
  if (s_labels) return;
  if (event.type == "mousedown" && hub_saves_is_open()) hub_saves_name_press();
  // A mouseup over PLAY does nothing here, because the click listener then calls play(); one
  // elsewhere lets the disc go without playing.
  if (event.type == "mousedown" && inside(event.target, "play")) {
    hitch(true);
  } else if (event.type == "mouseup" && s_hitch && s_hitch_mouse && !inside(event.target, "play")) {
    unhitch();
  }
}

// The order decides who owns a click: the file chooser first, then the gear, which goes back to
// the settings while the label page is open, then the open pages, and last the hub's own ids.
void on_click(vask::ui::UiElement* target) {
  if (pick_click(target)) return;
  if (inside(target, "gear")) {
    if (s_labels) return labels::guarded(labels::back_to_settings);
    pc_settings_overlay_open_in_hub();
    return;
  }
  if (s_labels) return labels::label_click(target);
  if (hub_saves_is_open()) {
    hub_saves_click(target);
    return;
  }
  if (hub_lang_click(target)) return;
  // Elements without an id or with an unknown one are passed over, so a click on text inside
  // "b-report" still opens the report.
  for (vask::ui::UiElement* e = target; e != nullptr; e = e->parent()) {
    const std::string& id = e->id();
    if (id.empty()) continue;
    if (id == "b-label") return open_labels();
    if (id == "play") return play();
    if (id == "b-browse") return browse();
    if (id == "b-copy" || id == "b-move") return accept_offer(id == "b-move");
    if (id == "b-cancel") return cancel_offer();
    if (id == "b-folder") return open_rom_folder();
    if (id == "cur") return hub_saves_open();
    if (id == "updnote") return upd_open();
    if (id == "ugo") return upd_go();
    if (id == "b-report" || id == "b-report2") return report();
    if (id == "cb-report") {
      crash_bar_show(false);
      return report();
    }
    if (id == "cb-dismiss") return crash_bar_dismiss();
    if (id == "rsave") return save_report();
    if (id == "rcancel") return close_report("Cancel");
    if (id == "rdone") return close_report("Done");
    if (id == "ropen") return report_open_folder();
    if (id == "b-yw") return set_note(tx("hub.note.yw"));
    if (id == "b-studio") return studio_link();
    if (id == "ulater") {
      if (s_upd_panel) upd_close("Not now");
      return;
    }
  }
}

// The page must be loaded, as s_doc is used unchecked. Call input_detach before attaching again,
// or the first layer's id is overwritten and can no longer be unregistered.
void input_attach() {
  s_doc->add_event_listener("mousedown", [](vask::ui::UiEvent& e) { on_press(e); });
  s_doc->add_event_listener("mouseup", [](vask::ui::UiEvent& e) { on_press(e); });
  s_doc->add_event_listener("click", [](vask::ui::UiEvent& e) { on_click(e.target); });
  for (const char* type : {"mousedown", "mousemove", "mouseup"}) {
    s_doc->add_event_listener(type, [](vask::ui::UiEvent& e) { on_turn(e); });
  }
  for (const char* type : {"mousedown", "mousemove", "mouseup", "mousescroll"}) {
    s_doc->add_event_listener(type, [](vask::ui::UiEvent& e) { labels::label_mouse(e); });
  }
  doredo::input::LayerDescriptor layer;
  layer.label = "Velmaris hub";
  layer.priority = 101;
  layer.onEvent = on_event_cb;
  layer.capturesSource = captures_cb;
  layer.enabled = true;
  s_layer = doredo::input::register_layer(layer);
}

// Can be called repeatedly, since the id is cleared after the first time. It ends only the router
// layer; the page's listeners are not removed here.
void input_detach() {
  if (s_layer != 0) doredo::input::unregister_layer(s_layer);
  s_layer = 0;
}

void input_reset() {
  input_detach();
  // Set directly and not through set_nav, so no page is needed and no classes change.
  s_nav = s_nav_before = kNavPlay;
  s_link = 0;
  s_hitch = s_hitch_mouse = false;
  s_stick_x = s_stick_y = 0;
}

bool is_enter(const KeyChanged& k) {
  return k.keycode == SDLK_RETURN || k.keycode == SDLK_KP_ENTER || k.keycode == SDLK_SPACE;
}

}  // namespace hub
