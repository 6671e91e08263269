// The Settings window's life: the set-up that loads its document with the menu icons, the
// speed badge, the rows, the pad filter and the input layer; opening and closing; the menu
// bar's showing; the tab switch; whether the game stands still; the UI scale; the hub's
// ways in; the fullscreen cover's start and the test switches of automated runs.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "doredo/input/clock.hpp"
#include "doredo/input/router.hpp"
#include "doredo/rmlui/ui_target.hpp"
#include "doredo/text.hpp"
#include "doredo/window.hpp"
#include "pc_controls.h"
#include "pc_icon_draw.h"
#include "pc_overlay.h"
#include "pc_paths.h"
#include "pc_platform.h"
#include "pc_settings.h"
#include "pc_ui_look.h"
#include "pc_window.h"
#include "pelorin/pad.h"
#include "settings_rows.h"
#include "settings_window.h"
#include "ui_doc.h"
#include "ui_window.h"

namespace settings_overlay {

namespace {

// The badge takes no pointer events. If it did, the pointer over it could be hovering something
// other than the body, which closed_event reads as being over the menu bar.
const char kBadgeRml[] =
    "<rml><head><style>body { position: absolute; left: 0px; top: 0px; right: 0px; bottom: 0px; font-family: Inter;"
    "        pointer-events: none; }#speed_badge { display: block; position: absolute; border-width: 1px; "
    "border-color: #2C322F;        background-color: rgba(17, 20, 19, 199); color: #E9EDEA; font-weight: bold; "
    "white-space: nowrap;        pointer-events: none; }#speed_badge .ar { color: #E8955A; }</style></head><body><div "
    "id='speed_badge'></div></body></rml>";

struct Icon {
  uint32_t width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};
// Every answer, the empty ones too, so a missing file is looked for once per run.
std::map<std::string, Icon> s_icons;
// Starting at -1, which matches neither 0 nor 1, makes the first title_bar_check set the style
// whatever the theme is.
int s_title_dark = -1;  // the title bar's style last given, -1 before the first

// Names outside the listed exceptions get the menu- prefix: "folder" gives icons/folder.svg, while
// "save" would give icons/menu-save.svg.
std::string icon_file(const std::string& name) {
  if (name == "o-dark") return "icons/velmaris-icon-rust.svg";
  if (name == "o-light") return "icons/velmaris-icon-rust-light-o.svg";
  if (name.rfind("tog-", 0) == 0 || name == "folder" || name == "download" || name == "restart") {
    return "icons/" + name + ".svg";
  }
  return "icons/menu-" + name + ".svg";
}

const Icon& icon_for(const std::string& name) {
  const auto found = s_icons.find(name);
  if (found != s_icons.end()) return found->second;
  // The entry is made before loading, so a failure leaves an empty icon that later calls find. A
  // std::map keeps its elements in place, so the reference handed out stays good until forget_life
  // clears the map.
  Icon& icon = s_icons[name];
  icon.width = name.rfind("tog-", 0) == 0 ? 256 : 64;
  char path[1400];
  pc_paths_get(PC_PLACE_UI, icon_file(name).c_str(), path, sizeof path);
  std::string svg;
  if (!pc_icon::load_text(path, svg)) return icon;
  // A failed render may leave part of a picture behind. Clearing the pixels turns it into the same
  // empty answer as a missing file.
  if (!pc_svg_render(svg, static_cast<int>(icon.width), icon.height, icon.rgba)) icon.rgba.clear();
  return icon;
}

std::optional<doredo::rmlui::RuntimeTexture> icon_texture(std::string_view source) {
  // The name alone, cut at either separator, so that no folder of the source reaches the
  // path the icon is read from.
  const Icon& icon = icon_for(doredo::text::file_name(source));
  // An empty icon gives no texture. The height is signed, so it is checked before the cast to an
  // unsigned number below.
  if (icon.rgba.empty() || icon.height < 1) return std::nullopt;
  doredo::rmlui::RuntimeTexture texture;
  texture.width = icon.width;
  texture.height = static_cast<uint32_t>(icon.height);
  texture.rgba8 = icon.rgba;
  texture.generateMipmaps = true;
  return texture;
}

doredo::input::EventResult on_event_cb(const doredo::input::InputEvent& event, void*) {
  return on_event(event) ? doredo::input::EventResult::Consume : doredo::input::EventResult::Pass;
}
bool captures_cb(const doredo::input::InputSource& source, void*) { return captures(source); }

// Acts on the focused row for automated runs: "open" drops its list, and a number picks that
// option. atoi gives 0 for text that isn't a number, so such text picks the first option.
void test_pick(const char* pick) {
  const int k = s_win.focus;
  if (k < 0 || static_cast<size_t>(k) >= s_win.items.size() || s_win.items[static_cast<size_t>(k)].kind != IT_ROW)
    return;
  const int index = s_win.items[static_cast<size_t>(k)].index;
  if (index < 0 || static_cast<size_t>(index) >= s_rows.size()) return;
  RowDef& row = s_rows[static_cast<size_t>(index)];
  if (strcmp(pick, "open") == 0) {
    if (row.kind == SELECT && !row.locked) {
      // The list opens with the row's current option marked.
      s_win.drop = row.value;
      refresh();
    }
    return;
  }
  const int n = atoi(pick);
  printf("[settings_overlay] VASK_SETTINGS_TEST_PICK=%d on %s%s\n", n, row.name,
         row.kind != SELECT ? " (not a choice row: nothing done)"
         : row.locked       ? " (locked)"
                            : "");
  // Locked rows, numbers outside the options and the option already set are left alone, so
  // apply_live runs only for a real change.
  if (row.kind == SELECT && !row.locked && n >= 0 && static_cast<size_t>(n) < row.options.size() && n != row.value) {
    row.value = n;
    apply_live(row);
  }
}

}  // namespace

// Calls the platform only when the theme has changed since the last call, so it can be called
// often at little cost.
void title_bar_check() {
  const int dark = theme_is_dark() ? 1 : 0;
  if (dark == s_title_dark) return;
  s_title_dark = dark;
  pc_window_title_bar_style(dark);
}

void init() {
  if (s_win.tried) return;
  // Set before anything can fail, so a failed set-up isn't tried again. Later calls return at
  // once, and doc stays null as the sign of the failure.
  s_win.tried = true;
  vask::ui::UiContext* ui = vask::ui::window_context();
  if (ui == nullptr) {
    printf("[settings_overlay] RmlUi is not initialized: no Settings window\n");
    return;
  }
  // The fonts are loaded before the document that uses them. A missing font doesn't stop the
  // set-up; it is only named in the log.
  const char* font = pc_ui_load_fonts() ? "ok" : "missing";
  char path[1400];
  pc_paths_get(PC_PLACE_UI, "settings.rml", path, sizeof path);
  s_win.doc = ui->load_document(path);
  if (s_win.doc == nullptr) {
    printf("[settings_overlay] could not load %s (font %s)\n", path, font);
    return;
  }
  doredo::rmlui::register_texture_provider("menuicon", icon_texture);
  s_win.doc->add_event_listener("click", [](vask::ui::UiEvent& e) { on_click(e); });
  for (const char* type : {"mousedown", "mousemove", "mouseup"}) {
    s_win.doc->add_event_listener(type, [](vask::ui::UiEvent& e) { on_drag(e); });
  }
  s_win.badge_doc = ui->load_document_from_memory(kBadgeRml, "speed_badge");
  if (s_win.badge_doc != nullptr) s_win.badge_doc->hide();
  setup_values();
  // Points at the value inside the row itself, so changes to the row show through it. It relies on
  // that row staying where it is, and on setup_values having filled the rows first.
  if (const RowDef* pause = row_of(LIVE_PAUSE)) s_pause_value = &pause->value;
  title_bar_check();
  s_win.doc->hide();
  // The hook and the input layer come last, when the document and rows are there. With the early
  // returns above, neither is installed and the game's input is untouched.
  PADSetFilterHook(pad_filter);
  doredo::input::LayerDescriptor layer;
  layer.label = "Velmaris Settings (RmlUi trial)";
  layer.priority = 100;
  layer.onEvent = on_event_cb;
  layer.capturesSource = captures_cb;
  doredo::input::register_layer(layer);
  printf("[settings_overlay] ready: %s (keyboard), %s (controller) or F2 opens Settings (tabs: %s; font %s)\n",
         pc_shortcut_name(1), pc_shortcut_name(0), "General Appearance Graphics Enhancements Audio Controls About",
         font);
  log_rows("at set-up");
}

// Opens or closes the window and puts the passing state back to its start, so no list, drag, held
// direction or question survives from last time. Asking for the state it is already in does
// nothing, so callers that want other values must set them afterwards.
void set_open(bool open, const char* why) {
  if (open == s_win.open) return;
  if (open) mode_values();
  s_win.open = open;
  s_win.note.clear();
  s_win.what = false;
  s_win.focus = 0;
  s_win.toast_until = 0;
  s_win.level = 0;
  s_win.cats = true;
  s_win.quit_ask = s_win.col_quit = s_win.col_back = s_win.fq = s_win.bar = s_win.about = false;
  s_win.bar_menu = -1;
  s_win.drop = -1;
  s_win.drag = -1;
  s_win.hold_dir = 0;
  if (open) {
    // The hub never gets the full-size window. This reads in_hub, so the hub's ways in set that
    // before they call, and it must be settled before fit_to_window, which scales by it.
    s_win.full = !s_win.in_hub && pc_settings_int("menu_full", 0) == 1;
    if (s_win.doc != nullptr) {
      if (!s_win.in_hub) fit_to_window();
      s_win.doc->show();
      s_win.doc->pull_to_front();
    }
  } else {
    s_win.fade_only = false;
    s_win.full = false;
    // After closing, the next opening counts as the hub's unless a game is running.
    s_win.in_hub = !s_win.game_running;
    if (s_win.doc != nullptr) s_win.doc->hide();
  }
  rebuild();
  // Comes after open has its new value, because captures answers the router from that flag.
  doredo::input::reconcile();
  printf("[settings_overlay] %s (%s)\n", open ? "opened" : "closed", why);
}

// Shows or hides the menu bar, which shares its document with the window. Nothing happens without
// a document or when the bar is already as asked.
void bar_show(bool on) {
  if (s_win.doc == nullptr || on == s_win.bar) return;
  s_win.bar = on;
  if (!on) {
    s_win.bar_menu = -1;
    s_win.about = false;
    // The document stays up while the window, a toast or the quit fade still needs it.
    if (!s_win.open && s_win.toast_until == 0 && s_win.quit_fade_since == 0) s_win.doc->hide();
  } else if (!s_win.open) {
    s_win.doc->show();
  }
  rebuild();
}

void set_tab(int tab) {
  s_win.col_quit = s_win.col_back = false;
  s_win.note.clear();
  s_win.focus = 0;
  s_win.drop = -1;
  // A number out of range, such as the -1 on_click passes for a bad id, falls back to tab 0.
  s_win.tab = tab >= 0 && tab < TAB_COUNT ? tab : 0;
  rebuild();
}

// Picks the UI scale so the layout fits the window. At 3840 by 2160 with a display scale of 2, the
// full window gets the least of 2.4, 2.25 and 1.6, so 1.6; the ordinary one gets the least of
// about 3.49, 2 and 3.375, so 2.
void fit_to_window() {
  vask::ui::UiContext* ui = vask::ui::window_context();
  if (ui == nullptr) return;
  const float w = static_cast<float>(ui->width()), h = static_cast<float>(ui->height());
  float display = 1;
  if (SDL_Window* window = doredo::window::get_sdl_window()) {
    const float d = SDL_GetWindowDisplayScale(window);
    if (d > 0) display = d;
  }
  float s = 0;
  if (s_win.full && s_win.open) {
    s = std::min({w / 1600.0f, h / 960.0f, std::max(1.0f, 0.8f * display)});
  } else {
    s = std::min({w / 1100.0f, display, h / 640.0f});
  }
  // A window without width or height gives 0, and the old scale is kept.
  if (!(s > 0)) return;
  // Differences up to 0.01 are let go, so rounding doesn't set the scale again and again.
  if (std::fabs(s - ui->dp_ratio()) > 0.01f) doredo::rmlui::set_ui_scale(s);
}

void test_focus() {
  const char* focus = getenv("VASK_SETTINGS_FOCUS");
  if (focus == nullptr || !s_win.open) return;
  s_win.cats = false;
  s_win.focus = atoi(focus);
  rebuild();
}

void run_open_tests() {
  const char* pause = getenv("VASK_SETTINGS_TEST_PAUSE");
  // Without the variable the count is -1 and test_no_pause is true; a value of 120 gives 120 and
  // false. Both are set before the window opens.
  s_win.test_pause_left = pause != nullptr ? atol(pause) : -1;
  s_win.test_no_pause = s_win.test_pause_left < 0;
  set_open(true, "VASK_SETTINGS_OPEN_AT");
  if (const char* tab = getenv("VASK_SETTINGS_TAB")) {
    const int t = atoi(tab);
    // The tab is chosen after set_open, which resets the level and the focus. test_focus comes
    // last for the same reason, as the focus is put to 0 just above it.
    s_win.tab = t >= 0 && t < TAB_COUNT ? t : 0;
    s_win.level = 1;
    s_win.focus = 0;
    rebuild();
    test_focus();
  }
  if (const char* ctrl = getenv("VASK_SETTINGS_TEST_CTRL")) {
    s_win.ctrl = strcmp(ctrl, "xbox") == 0          ? CTRL_XBOX
                 : strcmp(ctrl, "playstation") == 0 ? CTRL_PLAYSTATION
                 : strcmp(ctrl, "tessaron") == 0    ? CTRL_TESSARON
                                                    : CTRL_KEYBOARD;
    rebuild();
  }
  if (getenv("VASK_SETTINGS_TEST_FF_LINK") != nullptr) pc_controls_ui_open_ff(s_win.ctrl == CTRL_KEYBOARD ? 1 : 0);
  if (const char* pick = getenv("VASK_SETTINGS_TEST_PICK")) test_pick(pick);
  if (const char* report = getenv("VASK_SETTINGS_TEST_REPORT")) {
    open_report(false);
    if (s_win.doc != nullptr) {
      if (vask::ui::UiElement* note = s_win.doc->element_by_id("note")) {
        note->set_value("Automated test of Report a problem (VASK_SETTINGS_TEST_REPORT).");
      }
    }
    update_note_placeholder();
    // The value "show" leaves the panel on screen with the note filled in; any other value also
    // asks for the report to be saved.
    if (strcmp(report, "show") != 0) s_win.report_save = 1;
  }
}

// Safe to call before or after set-up, since init runs once. in_hub is set before set_open, which
// reads it.
void open_in_hub() {
  init();
  if (s_win.doc == nullptr || s_win.open) {
    printf("[settings_overlay] not opened from the hub: %s\n",
           s_win.doc == nullptr ? "the page didn't load" : "already open");
    return;
  }
  s_win.in_hub = true;
  set_open(true, "the hub's gear");
  test_focus();
  // The question about going back is shown only if there is a previous version to name.
  if (getenv("VASK_SETTINGS_TEST_GOBACK") != nullptr && update_status().previous[0] != 0) {
    s_win.gb = true;
    s_win.gb_focus = 0;
    rebuild();
  }
}

void open_in_hub_disc_art() {
  init();
  if (s_win.doc == nullptr || s_win.open) return;
  s_win.in_hub = true;
  set_open(true, "back from disc art");
  s_win.tab = 1;
  s_win.cats = false;
  const std::vector<int> rows = tab_rows();
  const int art = row_index(LIVE_DISCLABEL);
  const auto at = std::find(rows.begin(), rows.end(), art);
  // The focus is a place within the tab's rows, not an index into all rows: with rows 4, 9 and 12
  // and the art row at 9, it is 1. If the tab doesn't hold the row, the first one is focused.
  s_win.focus = at != rows.end() ? static_cast<int>(at - rows.begin()) : 0;
  rebuild();
}

void test_what(bool adds) {
  if (!s_win.open) return;
  s_win.tab = adds ? 6 : 0;
  s_win.cats = false;
  s_win.what = true;
  s_win.what_adds = adds;
  rebuild();
}

// Drops what this part keeps between calls: icons are read again when next asked for, the next
// title_bar_check sets the style anew, and the pointer into the rows is cleared so it can't
// outlive them.
void forget_life() {
  s_icons.clear();
  s_title_dark = -1;
  s_pause_value = nullptr;
}

}  // namespace settings_overlay

namespace {

// Filled by position, so the order must match the members of EntryPoints. The two lambdas are
// there because test_what takes an argument and the entries are called without one.
const settings_overlay::EntryPoints kEntryPoints = {
    settings_overlay::game_frame,
    settings_overlay::hub_frame,
    settings_overlay::open_in_hub,
    settings_overlay::open_in_hub_disc_art,
    [] { settings_overlay::test_what(false); },
    [] { settings_overlay::test_what(true); },
    settings_overlay::open_report_entry,
};

}  // namespace

// Hands over the address of a constant that lives as long as the program, so the pointer stays
// valid after this returns.
extern "C" void pc_settings_overlay_install(void) { settings_overlay::s_entry = &kEntryPoints; }
