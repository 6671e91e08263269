// The controls screen's life: loading its document once with the controller's picture
// layers, the "controlsart" pictures, the input layer above the Settings window's, opening,
// the frame step and closing, the notes, the fast-forward binding, and handing Player 1
// the console adapter's controller.
#include "pc_controls_ui_screen.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstring>

#include "doredo/input/router.hpp"
#include "doredo/rmlui/render_interface.hpp"
#include "doredo/text.hpp"
#include "pc_controls.h"
#include "pc_controls_ui_profiles.h"
#include "pc_controls_ui_rumble.h"
#include "pc_icon_draw.h"
#include "pc_paths.h"
#include "pc_text.h"
#include "pelorin/pad.h"
#include "ui_window.h"

namespace vask_controls_ui {

namespace {

// Runs the controls screen from one shared state: it loads the document on first need, opens it
// for the keyboard or a controller, steps it each frame and closes it. Opening resets the
// selection, picks the device's profile and only then draws and shows the document. Mouse events
// reach the handlers through document listeners, and other input through a registered layer that
// captures its sources while the screen is open. Pictures are rendered from SVG when the document
// first asks for them and then kept by name. The entry points at the end may be called at any
// time, as they call init() or check the open flag first.
ScreenState s_screen;
// -1 not tried, 0 failed, 1 loaded.
int s_tried = -1;
bool s_layer = false;

// Empty pixels mean the picture could not be read or rendered, and that result is remembered like
// any other.
struct Picture {
  uint32_t width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};
std::map<std::string, Picture> s_pictures;

// The width in pixels a picture is rendered at. The pieces that span the whole drawing,
// "piece-base" and "piece-lines-dark", get 1920, while a single part such as "piece-btn-A" gets
// 400.
int render_width(const std::string& name) {
  if (name.size() < 4) return 1920;
  if (name.rfind("gate", 0) == 0) return 400;
  if (name.rfind("piece-", 0) == 0) {
    if (name == "piece-base" || (name.size() > 10 && name.rfind("piece-lines", 0) == 0)) return 1920;
    return 400;
  }
  return 1920;
}

std::optional<doredo::rmlui::RuntimeTexture> art_texture(std::string_view source) {
  // The name alone, cut at either separator, so that no folder of the source reaches the
  // path the picture is read from.
  const std::string name = doredo::text::file_name(source);
  auto it = s_pictures.find(name);
  if (it == s_pictures.end()) {
    Picture pic;
    char path[1400];
    pc_paths_get(PC_PLACE_UI, ("controls/" + name + ".svg").c_str(), path, sizeof path);
    if (std::string svg; pc_icon::load_text(path, svg)) {
      const int width = render_width(name);
      int height = 0;
      if (pc_svg_render(svg, width, height, pic.rgba)) {
        pic.width = uint32_t(width);
        pic.height = height;
      } else {
        // A failed render may have left pixels behind, and the test further down takes any pixels
        // for a picture.
        pic.rgba.clear();
      }
    }
    // Kept also when missing, so the disk is asked once per name and run.
    it = s_pictures.emplace(name, std::move(pic)).first;
  }
  const Picture& pic = it->second;
  if (pic.rgba.empty() || pic.height <= 0) return std::nullopt;
  doredo::rmlui::RuntimeTexture t;
  t.width = pic.width;
  t.height = uint32_t(pic.height);
  t.rgba8 = pic.rgba;
  t.generateMipmaps = true;
  return t;
}

// The same name makes both the element's id and its picture's source, so the two can't drift
// apart.
std::string layer(const char* name, bool full) {
  return std::string("<img class='piece") + (full ? " full" : "") + "' id='piece-" + name +
         "' src='controlsart://piece-" + name + "'/>";
}

void build_layers() {
  vask::ui::UiDocument* doc = s_screen.doc;
  if (vask::ui::UiElement* e = doc->element_by_id("layers")) {
    // The order matters where pieces overlap, since later elements are drawn over earlier ones
    // unless the style says otherwise: triggers, body, buttons, the D-pad and finally the lines.
    std::string r = layer("trig-L", false) + layer("trig-R", false) + layer("base", true);
    for (const char* b : {"Z", "START", "A", "B", "X", "Y"}) r += layer((std::string("btn-") + b).c_str(), false);
    r += "<div id='dpadwrap'>" + layer("btn-DPAD", false);
    for (const char* d : {"UP", "DOWN", "LEFT", "RIGHT"})
      r += std::string("<div class='arm' id='arm-") + d + "'></div>";
    r += "</div>" + layer("lines-dark", true);
    e->set_inner_rml(r);
    // layer() derives the id from the picture's name; the lines get a neutral id here, while their
    // source still names the dark picture.
    if (vask::ui::UiElement* lines = doc->element_by_id("piece-lines-dark")) lines->set_id("piece-lines");
  }
  if (vask::ui::UiElement* e = doc->element_by_id("rings")) {
    e->set_inner_rml("<div class='follow' id='follow-STICK'></div><div class='follow' id='follow-C'></div>");
  }
  if (vask::ui::UiElement* e = doc->element_by_id("lits")) {
    std::string r;
    for (const char* k : {"L", "R", "Z", "STICK", "DPAD", "START", "A", "B", "X", "Y", "C"}) {
      r += std::string("<div class='lit' id='lit-") + k + "'></div><div class='litdot' id='litdot-" + k + "'></div>";
    }
    e->set_inner_rml(r);
  }
}

doredo::input::EventResult layer_event(const doredo::input::InputEvent& event, void*) {
  return on_event(event) ? doredo::input::EventResult::Consume : doredo::input::EventResult::Pass;
}
// Reads the open flag, so opening and closing set it before they call reconcile().
bool layer_captures(const doredo::input::InputSource&, void*) { return s_screen.open; }

// Every change of the edited device starts from its defaults and its own profile.
void device_changed() {
  ProfileState& p = profile_state();
  // Comes before the pick because load_profile falls back on these defaults. The caller must
  // already have set kb, which decides the family of files and settings used.
  p.defaults = read_defaults();
  pick_device_profile();
  // Needed even though load_profile does the same, because the pick may find nothing to load.
  p.before = take();
}

}  // namespace

ScreenState& screen() { return s_screen; }

// Makes the next init() load the document again. s_layer is kept, so the input layer is not
// registered twice.
void screen_reset() {
  rumble_stop();
  s_screen = ScreenState{};
  s_tried = -1;
  s_pictures.clear();
}

bool init() {
  if (s_tried >= 0) return s_tried == 1;
  // Marked as failed before anything is tried, so each early return below leaves it that way.
  // Later calls then return false at once, without another attempt, until screen_reset().
  s_tried = 0;
  vask::ui::UiContext* ui = vask::ui::window_context();
  if (ui == nullptr) return false;
  // Has to come before build_layers(), whose images name "controlsart" sources.
  doredo::rmlui::register_texture_provider("controlsart", art_texture);
  char path[1400];
  pc_paths_get(PC_PLACE_UI, "controls.rml", path, sizeof path);
  s_screen.doc = ui->load_document(path);
  if (s_screen.doc == nullptr) {
    printf("[controls_ui] could not load controls.rml\n");
    return false;
  }
  s_screen.doc->add_event_listener("click", [](vask::ui::UiEvent& e) { on_click(e); });
  for (const char* type : {"mousedown", "mousemove", "mouseup"}) {
    s_screen.doc->add_event_listener(type, [](vask::ui::UiEvent& e) { on_drag(e); });
  }
  build_layers();
  s_screen.doc->hide();
  // The layer outlives a test's document: it is registered once per run.
  if (!s_layer) {
    doredo::input::LayerDescriptor d;
    d.label = "Velmaris controller setup";
    d.priority = 105;
    d.onEvent = layer_event;
    d.capturesSource = layer_captures;
    doredo::input::register_layer(d);
    s_layer = true;
  }
  s_tried = 1;
  return true;
}

// Ends everything in progress, such as listening, dragging, calibration and the rumble pulse, so
// that nothing carries over to the next opening. It neither saves nor undoes changes to the
// mappings.
void close_screen() {
  ScreenState& s = s_screen;
  s.open = s.plisting = s.listing = s.asking = false;
  s.dialog = D_NONE;
  s.listen = -1;
  s.drag = -1;
  calibration().on = false;
  // The controller layer renews a running motor on every read.
  rumble_stop();
  if (s.doc != nullptr) s.doc->hide();
  doredo::input::reconcile();
  printf("[controls_ui] closed\n");
}

void note(const std::string& text, bool ok) {
  profile_state().note = text;
  profile_state().note_ok = ok;
}

// For edits to the live state that the profile's file doesn't have yet. The redraw comes last so
// that it sees the mark and the note.
void changed(const std::string& text, bool ok) {
  profile_state().dirty = true;
  note(text, ok);
  refresh();
}

// ts is the game button that the chosen member also works as, or 0 when there is none; if set, the
// note adds that this button is hidden from the game while held.
void ff_commit(const PcShortcutMember& m, uint32_t ts) {
  const bool kb = profile_state().kb;
  pc_ff_set(kb ? 1 : 0, &m);
  const std::string name = pc_ff_member_name(&m);
  printf("[controls_ui] fast-forward set to %s (%s)%s\n", name.c_str(), kb ? "key" : "controller button",
         ts != 0 ? ", also a game button: held back from the game while held" : "");
  std::string text = "&#10003; " + tx("controls.note.now", {{"name", tx("controls.slot.ff")}, {"what", bold(name)}});
  if (ts != 0) text += " " + tx("controls.note.ff_hidden", {{"what", bold(ts_name(ts))}});
  profile_state().dirty = true;
  note(text, true);
  refresh();
}

// Called when a button or key is given to something else: if fast-forward used it on the edited
// device, that binding is cleared. The returned sentence begins with a space so it can be added to
// the caller's note, and is empty when nothing was cleared.
std::string ff_release(int value) {
  const bool kb = profile_state().kb;
  PcShortcutMember m{};
  if (pc_ff_get(kb ? 1 : 0, &m) <= 0) return {};
  // The type is compared as well as the value, because a key and a controller button can share a
  // number.
  if (m.type != (kb ? PC_SC_KEY : PC_SC_NATIVE) || m.value != value) return {};
  pc_ff_set(kb ? 1 : 0, nullptr);
  printf("[controls_ui] fast-forward has no %s now (its button was given to something else)\n", kb ? "key" : "button");
  return " " + tx("controls.note.ff_cleared");
}

std::string shortcut_shown(const char* name) {
  // The null test must come first, as strcmp may not be given a null pointer.
  if (name == nullptr || std::strcmp(name, "None") == 0) return tx("common.none");
  return name;
}

}  // namespace vask_controls_ui

using namespace vask_controls_ui;

extern "C" {

void pc_controls_ui_open(void) {
  if (!init() || s_screen.open) return;
  ScreenState& s = s_screen;
  ProfileState& p = profile_state();
  s.open = true;
  // The controller is edited when Player 1 has one, otherwise the keyboard. This has to be settled
  // before device_changed(), which works on that family.
  p.kb = vask_controls::p1_gamepad() == nullptr;
  s.focus = slot_of_key("A");
  s.stick = 0;
  s.listen = -1;
  s.plisting = s.listing = s.asking = false;
  calibration().on = false;
  p.dirty = false;
  s.dialog = D_NONE;
  s.drag = -1;
  // Cleared before device_changed(), because a profile loaded there leaves a note that should
  // still be seen.
  note("", false);
  device_changed();
  fit();
  refresh();
  s.doc->show();
  s.doc->pull_to_front();
  doredo::input::reconcile();
  printf("[controls_ui] opened (%s)\n", p.kb ? "the keyboard" : "Player 1's controller");
}

void pc_controls_ui_open_ff(int keyboard) {
  if (!init() || s_screen.open) return;
  pc_controls_ui_open();
  if (!s_screen.open) return;
  ProfileState& p = profile_state();
  // Without a controller the keyboard is edited whatever was asked for.
  const bool kb = keyboard != 0 || vask_controls::p1_gamepad() == nullptr;
  // pc_controls_ui_open() chose the device by itself. Asked for the keyboard while a controller is
  // connected, it opened with kb false, so the keyboard's defaults and profile are loaded here.
  if (kb != p.kb) {
    p.kb = kb;
    device_changed();
  }
  s_screen.focus = slot_of(S_FF);
  refresh();
  printf("[controls_ui] opened on Fast-forward (%s), from Settings \xE2\x80\xBA Speed\n",
         p.kb ? "the keyboard" : "the controller");
}

int pc_controls_ui_is_open(void) { return s_screen.open ? 1 : 0; }

void pc_controls_ui_frame(void) {
  ScreenState& s = s_screen;
  if (!s.open) return;
  fit();
  listen_frame();
  live_frame();
  // Acts once, in the frame where the count reaches 0: a count of 2 scrolls on the second frame,
  // and at 0 nothing more happens until it is set again.
  if (s.scroll_frames > 0 && --s.scroll_frames == 0 && s.doc != nullptr) {
    // A row waiting for input goes before the selected one.
    const int row = s.listen >= 0 ? s.listen : s.focus;
    if (row >= 0) {
      const std::string id = elem_id(row);
      if (id.rfind("slot-", 0) == 0) {
        if (vask::ui::UiElement* e = s.doc->element_by_id(id)) e->scroll_into_view();
      }
    }
  }
  if (s.name_focus_frames > 0 && --s.name_focus_frames == 0 && s.doc != nullptr) {
    if (vask::ui::UiElement* e = s.doc->element_by_id("pname")) {
      e->focus();
      e->select_all();
    }
  }
}

int pc_controls_claim_tessaron_pad(void) {
  const u32 n = PADCount();
  for (u32 i = 0; i < n; ++i) {
    SDL_Gamepad* gp = PADGetSDLGamepadForIndex(i);
    if (gp == nullptr || SDL_GetGamepadVendor(gp) != 0x057E || SDL_GetGamepadProduct(gp) != 0x0337) continue;
    // Port 0 is Player 1's. It is assigned before device_changed(), whose settings key and
    // built-in profile depend on Player 1's controller.
    if (PADGetIndexForPort(0) != s32(i)) PADSetPortForIndex(i, 0);
    // An open screen keeps the device and edits it has; only a closed one is switched to the
    // controller and its profile.
    if (init() && !s_screen.open) {
      profile_state().kb = false;
      device_changed();
    }
    doredo::input::reconcile();
    const char* name = PADGetNameForControllerIndex(i);
    // The name may be null, which must not be passed to %s.
    printf("[controls_ui] Player 1 now uses the Tessaron adapter's controller %u (%s), after the adapter setup\n", i,
           name != nullptr ? name : "");
    return 1;
  }
  // No connected controller has these ids, and nothing was changed.
  return 0;
}

}  // extern "C"
