// The hub's own file chooser, for a computer where the system's file dialog does not open
// (no desktop portal, no zenity: many small desktops). A player must still be able to add
// a disc and a picture: the chooser shows a folder's listing under a path field, in the
// hub's page, and says in a line why a folder it was asked for cannot be opened.
#include <stdio.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include <SDL3/SDL.h>

#include "doredo/io.hpp"
#include "doredo/text.hpp"
#include "hub_internal.h"
#include "hub_labels.h"
#include "hub_pages.h"
#include "pc_text.h"
#include "rml_tree.h"
#include "ui_window.h"

namespace fs = std::filesystem;

namespace hub {

namespace {

// Entries read from one folder, and rows shown of them: a folder of a hundred thousand
// files is read no further than this, and the field reaches what is not shown.
constexpr size_t kMaxRead = 4000;
constexpr size_t kMaxRows = 300;

struct Row {
  std::string name;
  bool folder = false;
};

bool s_open = false;
Pick s_what = Pick::Disc;
std::string s_folder;  // the folder listed, without a final separator (except the root)
std::string s_last;  // the folder the chooser was left in, for its next opening
std::vector<Row> s_rows;
int s_focus = -1;  // the row the keys and the pad are on; -1 none yet
// The system's dialog said it could not open: set on the thread that answered.
std::mutex s_mutex;
bool s_failed[3] = {false, false, false};
std::string s_failed_why;

// Paths as the page shows them (UTF-8) and as the file system takes them; a name that
// does not convert reads as none.
fs::path to_path(const std::string& text) {
  try {
    return doredo::io::fs_path_from_string(text);
  } catch (const std::exception&) {
    return {};
  }
}

std::string to_text(const fs::path& path) {
  try {
    return doredo::io::fs_path_to_string(path);
  } catch (const std::exception&) {
    return {};
  }
}

vask::ui::UiElement* element(const char* id) { return s_doc != nullptr ? s_doc->element_by_id(id) : nullptr; }

std::vector<std::string> extensions(Pick what) {
  if (what == Pick::Picture) return disc_label::dialog_extensions();
  return {"iso", "gcm", "ciso", "rvz", "gcz", "wia"};
}

bool wanted(const std::string& name, Pick what) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string ext = doredo::text::lower(name.substr(dot + 1));
  for (const std::string& e : extensions(what)) {
    if (ext == e) return true;
  }
  return false;
}

std::string home_folder() {
  const char* home = SDL_GetUserFolder(SDL_FOLDER_HOME);
  std::string h = home != nullptr && home[0] != '\0' ? home : "/";
  while (h.size() > 1 && (h.back() == '/' || h.back() == '\\')) h.pop_back();
  return h;
}

void why(const std::string& text) {
  set_text("pickwhy", vask::ui::rml_escape(text));
  set_body_class("pickwhy", !text.empty());
}

void show_rows() {
  std::string rml;
  if (to_path(s_folder).has_relative_path()) {
    rml += "<div class=\"pkrow pkup\" id=\"pk-up\"><span class=\"pkicon\">&#8593;</span>" +
           vask::ui::rml_escape(tx("hub.pick.up")) + "</div>";
  }
  const size_t shown = std::min(s_rows.size(), kMaxRows);
  for (size_t i = 0; i < shown; ++i) {
    const Row& r = s_rows[i];
    rml += std::string("<div class=\"pkrow") + (r.folder ? " pkdir" : "") + (int(i) == s_focus ? " kfocus" : "") +
           "\" id=\"pk-" + std::to_string(i) + "\"><span class=\"pkicon\">" + (r.folder ? "&#9654;" : "&#8226;") +
           "</span><span class=\"pkname\">" + vask::ui::rml_escape(r.name) + "</span></div>";
  }
  if (s_rows.empty()) {
    rml += "<div class=\"pkempty\">" + vask::ui::rml_escape(tx("hub.pick.empty")) + "</div>";
  } else if (s_rows.size() > shown) {
    rml += "<div class=\"pkempty\">" +
           vask::ui::rml_escape(tx("hub.pick.more", {{"count", std::to_string(s_rows.size() - shown)}})) + "</div>";
  }
  set_text("picklist", rml);
}

// The folder's listing, or false with the reason on the chooser's line (the listing then
// stays as it was).
bool list(const std::string& folder) {
  std::error_code ec;
  fs::directory_iterator it(to_path(folder), fs::directory_options::skip_permission_denied, ec);
  if (ec) {
    why(tx("hub.pick.cannot_open", {{"folder", folder}, {"why", ec.message()}}));
    printf("[hub] chooser: %s cannot be opened (%s)\n", folder.c_str(), ec.message().c_str());
    return false;
  }
  std::vector<Row> rows;
  size_t read = 0;
  for (const fs::directory_iterator end; it != end && read < kMaxRead; it.increment(ec)) {
    if (ec) break;
    ++read;
    const std::string name = to_text(it->path().filename());
    if (name.empty() || name[0] == '.') continue;
    std::error_code type_ec;
    const bool folder_entry = it->is_directory(type_ec);
    if (folder_entry || wanted(name, s_what)) rows.push_back({name, folder_entry});
  }
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    if (a.folder != b.folder) return a.folder;
    return doredo::text::lower(a.name) < doredo::text::lower(b.name);
  });
  s_folder = folder;
  s_rows = std::move(rows);
  s_focus = -1;
  if (vask::ui::UiElement* field = element("pickpath")) field->set_value(s_folder);
  why("");
  show_rows();
  printf("[hub] chooser: %s, %zu entries shown\n", s_folder.c_str(), std::min(s_rows.size(), kMaxRows));
  return true;
}

std::string joined(const std::string& folder, const std::string& name) {
  return to_text(to_path(folder) / to_path(name));
}

void choose(const std::string& path) {
  const Pick what = s_what;
  s_last = s_folder;
  pick_close("chosen");
  printf("[hub] chooser: %s chosen\n", path.c_str());
  if (what == Pick::Disc) {
    consider(path);
  } else if (what == Pick::LangDisc) {
    hub_lang_chosen(path);
  } else {
    labels::add_picture(path);
  }
}

// What the field names: a folder is listed, a file is chosen, anything else is said.
void go(std::string path) {
  while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) path.pop_back();
  size_t lead = 0;
  while (lead < path.size() && (path[lead] == ' ' || path[lead] == '\t')) ++lead;
  path.erase(0, lead);
  if (path.empty()) return;
  if (path[0] == '~') path = home_folder() + path.substr(1);
  fs::path p = to_path(path);
  if (p.is_relative()) p = to_path(s_folder) / p;
  p = p.lexically_normal();
  std::string text = to_text(p);
  while (text.size() > 1 && (text.back() == '/' || text.back() == '\\')) text.pop_back();
  std::error_code ec;
  const fs::file_status st = fs::status(p, ec);
  if (fs::is_directory(st)) {
    list(text);
  } else if (fs::is_regular_file(st)) {
    choose(text);
  } else {
    why(tx("hub.pick.not_found", {{"path", text}}));
    printf("[hub] chooser: nothing at %s\n", text.c_str());
  }
}

void up_one() {
  const fs::path parent = to_path(s_folder).parent_path();
  list(parent.empty() ? std::string("/") : to_text(parent));
}

void activate(size_t index) {
  if (index >= s_rows.size() || index >= kMaxRows) return;
  const Row row = s_rows[index];
  if (row.folder) {
    list(joined(s_folder, row.name));
  } else {
    choose(joined(s_folder, row.name));
  }
}

// The keys' and the pad's focus moved by `step` rows, kept in view.
void move_focus(int step) {
  const int shown = int(std::min(s_rows.size(), kMaxRows));
  if (shown == 0) return;
  s_focus = s_focus < 0 ? 0 : std::clamp(s_focus + step, 0, shown - 1);
  show_rows();
  const std::string id = "pk-" + std::to_string(s_focus);
  if (vask::ui::UiElement* row = element(id.c_str())) row->scroll_into_view();
}

}  // namespace

void pick_open(Pick what) {
  if (s_doc == nullptr) return;
  s_what = what;
  s_open = true;
  const char* title = what == Pick::Disc       ? "hub.pick.title_disc"
                      : what == Pick::LangDisc ? "hub.pick.title_langdisc"
                                               : "hub.pick.title_picture";
  set_text("pickh", vask::ui::rml_escape(tx(title)));
  set_body_class("picking", true);
  printf("[hub] chooser opened (%s)\n", what == Pick::Disc       ? "a disc image"
                                        : what == Pick::LangDisc ? "a language disc"
                                                                 : "a picture");
  const std::string start = !s_last.empty() ? s_last : home_folder();
  if (!list(start) && start != "/") list("/");
  std::string failed;
  {
    std::lock_guard lock(s_mutex);
    failed = s_failed_why;
  }
  if (!failed.empty()) {
    set_text("picknote", vask::ui::rml_escape(tx("hub.pick.no_system")));
  }
}

void pick_close(const char* reason) {
  if (!s_open) return;
  s_open = false;
  if (!s_folder.empty()) s_last = s_folder;
  if (vask::ui::UiElement* field = element("pickpath")) field->blur();
  set_body_class("picking", false);
  printf("[hub] chooser closed (%s)\n", reason);
}

bool pick_is_open() { return s_open; }

void pick_system_failed(Pick what, const char* why_text) {
  std::lock_guard lock(s_mutex);
  s_failed[int(what)] = true;
  s_failed_why = why_text != nullptr && why_text[0] != '\0' ? why_text : "no file dialog";
}

void pick_frame() {
  bool open[3] = {false, false, false};
  std::string why_text;
  {
    std::lock_guard lock(s_mutex);
    for (int i = 0; i < 3; ++i) {
      open[i] = s_failed[i];
      s_failed[i] = false;
    }
    why_text = s_failed_why;
  }
  for (int i = 0; i < 3; ++i) {
    if (!open[i]) continue;
    printf("[hub] the system's file dialog did not open (%s): the hub's own chooser instead\n", why_text.c_str());
    pick_open(Pick(i));
  }
}

bool pick_click(vask::ui::UiElement* target) {
  if (!s_open) return false;
  for (vask::ui::UiElement* e = target; e != nullptr; e = e->parent()) {
    const std::string& id = e->id();
    if (id.empty()) continue;
    if (id == "pickcancel") {
      pick_close("Cancel");
      return true;
    }
    if (id == "pickgo") {
      vask::ui::UiElement* field = element("pickpath");
      go(field != nullptr ? field->value() : s_folder);
      return true;
    }
    if (id == "pk-up") {
      up_one();
      return true;
    }
    if (id.rfind("pk-", 0) == 0) {
      const std::string digits = id.substr(3);
      if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos)
        return true;
      activate(size_t(std::stoul(digits)));
      return true;
    }
  }
  return true;  // the chooser covers the page: nothing under it takes the click
}

doredo::input::EventResult pick_event(const doredo::input::InputEvent& event) {
  using doredo::input::KeyChanged;
  vask::ui::UiElement* field = element("pickpath");
  const bool typing = field != nullptr && field->focused();
  if (const KeyChanged* k = event.payload.get_if<KeyChanged>(); k != nullptr && k->pressed) {
    if (k->keycode == SDLK_ESCAPE) {
      pick_close("Esc");
      return doredo::input::EventResult::Consume;
    }
    if (k->keycode == SDLK_RETURN || k->keycode == SDLK_KP_ENTER) {
      if (!typing && s_focus >= 0) {
        activate(size_t(s_focus));
      } else {
        // The path with every letter typed before Enter, once the field has them all.
        vask::ui::after_typing([] {
          if (!s_open) return;
          vask::ui::UiElement* now = element("pickpath");
          go(now != nullptr ? now->value() : s_folder);
        });
      }
      return doredo::input::EventResult::Consume;
    }
    // Without the field's caret to move, the arrows walk the listing.
    if (!typing && (k->keycode == SDLK_DOWN || k->keycode == SDLK_UP)) {
      move_focus(k->keycode == SDLK_DOWN ? 1 : -1);
      return doredo::input::EventResult::Consume;
    }
    if (!typing && (k->keycode == SDLK_LEFT || k->keycode == SDLK_BACKSPACE)) {
      up_one();
      return doredo::input::EventResult::Consume;
    }
  }
  if (const auto* b = event.payload.get_if<doredo::input::ButtonChanged>(); b != nullptr && b->pressed) {
    switch (b->button) {
      case SDL_GAMEPAD_BUTTON_EAST: pick_close("B"); break;
      case SDL_GAMEPAD_BUTTON_DPAD_DOWN: move_focus(1); break;
      case SDL_GAMEPAD_BUTTON_DPAD_UP: move_focus(-1); break;
      case SDL_GAMEPAD_BUTTON_DPAD_LEFT: up_one(); break;
      case SDL_GAMEPAD_BUTTON_SOUTH:
        if (s_focus >= 0) activate(size_t(s_focus));
        break;
      default: break;
    }
    return doredo::input::EventResult::Consume;
  }
  if (event.payload.get_if<doredo::input::AxisChanged>() != nullptr) return doredo::input::EventResult::Consume;
  vask::ui::window_input(event);
  return doredo::input::EventResult::Consume;
}

void pick_reset() {
  s_open = false;
  s_folder.clear();
  s_last.clear();
  s_rows.clear();
  s_focus = -1;
  std::lock_guard lock(s_mutex);
  s_failed[0] = s_failed[1] = false;
  s_failed_why.clear();
}

}  // namespace hub
