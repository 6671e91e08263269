// The hub's language-discs page: the other regions' discs of the game kept in "ROM Other
// Regions/", opened from the "b-lang" link or the Settings window, and a dropped image of
// such a disc copied in on a thread of its own while the hub goes on. The page lives in
// the hub document's "langs" element and shows while the body has the class "langs".
#include <stdio.h>

#include <SDL3/SDL.h>

#include <atomic>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "doredo/thread.hpp"
#include "hub_internal.h"
#include "hub_labels.h"
#include "hub_pages.h"
#include "pc_hub.h"
#include "pc_lang.h"
#include "pc_paths.h"
#include "pc_text.h"
#include "rml_tree.h"

using doredo::input::ButtonChanged;
using doredo::input::EventResult;
using doredo::input::InputEvent;
using doredo::input::KeyChanged;

namespace {

constexpr int kListMax = 64;  // kept discs listed; the folder holds a handful
constexpr int kDepth = 64;  // ancestors looked at for a click
constexpr const char* kPrefix = "RQ4";

vask::ui::UiDocument* s_page = nullptr;
bool s_open = false;
int s_focus = -1;  // 0 the link, 1 the page's Back, 2 its Browse (with a disc); below 0 none
std::vector<PcLangDisc> s_discs;

// The copy: 0 none, 1 running, 2 done, 3 failed. The thread writes s_copy_written and
// then the state; the main thread reads them once the state is no longer 1.
std::atomic<int> s_copy_state{0};
// Joined when the program ends, so that a copy still running finishes its file.
struct CopyThread {
  std::thread thread;
  ~CopyThread() {
    if (thread.joinable()) thread.join();
  }
};
CopyThread s_copy_owner;
std::thread& s_copy = s_copy_owner.thread;
std::string s_copy_source;
std::string s_copy_written;
// The Browse dialog answers on a thread of its own: its path waits here for the next frame.
std::mutex s_pick_mutex;
std::string s_picked;

vask::ui::UiElement* page_element(const char* id) { return s_page != nullptr ? s_page->element_by_id(id) : nullptr; }

// Without the USA disc a chosen file is taken for that disc, as a dropped one is: the page
// has no Browse then.
bool has_browse() { return !hub::s_no_disc; }
constexpr int kCloseIndex = 1;
int browse_index() { return has_browse() ? 2 : -2; }

void show_focus() {
  if (vask::ui::UiElement* link = page_element("b-lang")) link->set_class("kfocus", s_focus == 0);
  if (vask::ui::UiElement* browse = page_element("lang-browse")) browse->set_class("kfocus", s_focus == browse_index());
  if (vask::ui::UiElement* close = page_element("lang-close")) close->set_class("kfocus", s_focus == kCloseIndex);
}

void fill() {
  vask::ui::UiElement* box = page_element("langs");
  if (box == nullptr) return;
  std::string rml =
      "<div class=\"ltitle\">" + vask::ui::rml_escape(tx("langs.page.title")) + "</div><div id=\"lrows\">";
  // Without the USA disc a dropped file is offered as that disc, so the page does not ask
  // for a drop then.
  if (s_discs.empty()) {
    rml += "<div class=\"lnone\">" +
           vask::ui::rml_escape(tx(hub::s_no_disc ? "langs.page.none.no_disc" : "langs.page.none")) + "</div>";
  }
  for (size_t i = 0; i < s_discs.size(); ++i) {
    rml += "<div class=\"lrow r" + std::to_string(s_discs[i].region) + "\" id=\"lrow-" + std::to_string(i) +
           "\"><span class=\"licon\"></span><span class=\"lname\">" + vask::ui::rml_escape(s_discs[i].name) +
           "</span> <span class=\"lid\">" + vask::ui::rml_escape(s_discs[i].id) + "</span></div>";
  }
  if (s_copy_state.load() == 1) {
    rml += "<div class=\"lcopy\">" +
           vask::ui::rml_escape(tx("langs.page.copying", {{"file", hub::file_name(s_copy_source)}})) + "</div>";
  }
  // Where the kept discs are, so that the player can put one there by hand or find it again.
  char folder[1100];
  rml += "</div><div class=\"lfolder\">" +
         vask::ui::rml_escape(
             tx("langs.page.folder", {{"folder", pc_paths_dir(PC_PLACE_ROM_OTHER, folder, sizeof folder)}})) +
         "</div><div class=\"lbtns\">";
  // The buttons in the keys' order: Back, then Browse.
  rml += "<span class=\"lb\" id=\"lang-close\">" + vask::ui::rml_escape(tx("common.back")) + "</span>";
  if (has_browse()) {
    rml += "<span class=\"lb\" id=\"lang-browse\">" + vask::ui::rml_escape(tx("hub.add.b_browse")) + "</span>";
  }
  rml += "</div>";
  box->set_inner_rml(rml);
  show_focus();
}

void refresh() {
  s_discs.assign(kListMax, PcLangDisc{});
  const int n = pc_lang_discs_list(kPrefix, s_discs.data(), kListMax);
  s_discs.resize(size_t(n < 0 ? 0 : n > kListMax ? kListMax : n));
  fill();
}

void copy_thread() {
  doredo::thread::set_current({.name = "hub language disc copy"});
  char written[1100] = "";
  const int ok = pc_lang_discs_add(s_copy_source.c_str(), 0, written, sizeof written);
  s_copy_written = written;
  s_copy_state.store(ok ? 2 : 3);
}

void join_copy() {
  if (s_copy.joinable()) s_copy.join();
}

void SDLCALL picked(void*, const char* const* list, int) {
  // No list at all: the system has no dialog to show (a cancelled one gives an empty list).
  if (list == nullptr) return hub::pick_system_failed(hub::Pick::LangDisc, SDL_GetError());
  if (list[0] == nullptr) return;
  std::lock_guard<std::mutex> lock(s_pick_mutex);
  s_picked = list[0];
}

void browse() {
  if (hub::s_no_disc || hub::s_play) return;
  printf("[hub] language discs: Browse...\n");
  hub::browse_disc_image(picked);
}

bool activate_press(const InputEvent& event) {
  if (const ButtonChanged* b = event.payload.get_if<ButtonChanged>()) {
    return b->pressed && b->button == SDL_GAMEPAD_BUTTON_SOUTH;
  }
  if (const KeyChanged* k = event.payload.get_if<KeyChanged>()) return k->pressed && !k->repeat && hub::is_enter(*k);
  return false;
}

bool back_press(const InputEvent& event) {
  if (const ButtonChanged* b = event.payload.get_if<ButtonChanged>()) {
    return b->pressed && b->button == SDL_GAMEPAD_BUTTON_EAST;
  }
  if (const KeyChanged* k = event.payload.get_if<KeyChanged>()) {
    return k->pressed && !k->repeat && k->keycode == SDLK_ESCAPE;
  }
  return false;
}

}  // namespace

void hub_lang_attach(vask::ui::UiDocument* doc) {
  join_copy();
  s_page = doc;
  s_open = false;
  s_focus = -1;
  s_discs.clear();
  s_copy_state.store(0);
  s_copy_source.clear();
  s_copy_written.clear();
  std::lock_guard<std::mutex> lock(s_pick_mutex);
  s_picked.clear();
}

bool hub_lang_is_open() { return s_open; }

// No Part of the page says what a disc's look view shows, so it never opens.
bool hub_lang_look_is_open() { return false; }

void hub_lang_open(bool open) {
  if (s_page == nullptr) return;
  if (!open) {
    if (!s_open) return;
    s_open = false;
    if (s_focus > 0) s_focus = 0;
    hub::set_body_class("langs", false);
    show_focus();
    printf("[hub] language discs: page closed\n");
    return;
  }
  const bool was = s_open;
  s_open = true;
  refresh();
  hub::set_body_class("langs", true);
  if (!was) printf("[hub] language discs: page opened, %zu kept\n", s_discs.size());
}

void hub_lang_frame() {
  std::string pick;
  {
    std::lock_guard<std::mutex> lock(s_pick_mutex);
    pick.swap(s_picked);
  }
  if (!pick.empty()) hub_lang_chosen(pick);
  const int state = s_copy_state.load();
  if (state != 2 && state != 3) return;
  join_copy();
  s_copy_state.store(0);
  const std::string name = hub::file_name(s_copy_source);
  if (state == 2) {
    printf("[hub] language disc %s copied in as %s\n", name.c_str(), s_copy_written.c_str());
    hub::set_note(tx("langs.page.added", {{"file", hub::file_name(s_copy_written)}}));
  } else {
    hub::set_note(tx("langs.page.add_failed", {{"file", name}}));
  }
  if (s_open) refresh();
}

bool hub_lang_click(vask::ui::UiElement* element) {
  for (int depth = 0; element != nullptr && depth < kDepth; ++depth, element = element->parent()) {
    const std::string& id = element->id();
    if (id == "b-lang") {
      hub_lang_open(!s_open);
      return true;
    }
    if (id == "lang-close") {
      hub_lang_open(false);
      return true;
    }
    if (id == "lang-browse") {
      browse();
      return true;
    }
    if (id == "langs") return true;  // inside the page, on nothing that acts
  }
  return false;
}

bool hub_lang_drop(const std::string& path) {
  if (s_page == nullptr || hub::s_play || hub::s_no_disc) return false;
  if (!pc_lang_disc_is_other_region(path.c_str())) return false;
  if (s_copy_state.load() != 0) {
    hub::set_note(tx("langs.page.busy"));
    return true;
  }
  join_copy();
  s_copy_source = path;
  s_copy_written.clear();
  s_copy_state.store(1);
  printf("[hub] language disc %s: copying it in\n", path.c_str());
  try {
    s_copy = std::thread(copy_thread);
  } catch (const std::system_error& e) {
    s_copy_state.store(0);
    fprintf(stderr, "[hub] language disc %s not copied: %s\n", path.c_str(), e.what());
    hub::set_note(tx("langs.page.add_failed", {{"file", hub::file_name(path)}}));
    return true;
  }
  hub_lang_open(true);
  return true;
}

bool hub_lang_event(const InputEvent& event) {
  if (s_open && back_press(event)) {
    hub_lang_open(false);
    return true;
  }
  if (!activate_press(event)) return false;
  if (s_focus == 0) {
    hub_lang_open(!s_open);
    return true;
  }
  if (s_focus == browse_index()) {
    browse();
    return true;
  }
  if (s_focus == kCloseIndex) {
    hub_lang_open(false);
    return true;
  }
  return false;
}

void hub_lang_chosen(const std::string& path) {
  printf("[hub] language discs: %s chosen\n", path.c_str());
  if (hub_lang_drop(path)) return;
  // Not another region's disc of the game: said, where a drop of it would go elsewhere.
  hub::set_note(tx("langs.page.not_lang_disc", {{"file", hub::file_name(path)}}));
}

EventResult hub_lang_look_event(const InputEvent&) { return EventResult::Pass; }

int hub_lang_focus() { return s_focus; }

int hub_lang_buttons() { return !s_open ? 1 : has_browse() ? 3 : 2; }

void hub_lang_set_focus(int index) {
  if (index < 0) {
    s_focus = -1;
  } else {
    s_focus = index < hub_lang_buttons() ? index : hub_lang_buttons() - 1;
  }
  show_focus();
}

extern "C" int pc_hub_open_langdiscs(void) {
  if (hub::s_doc == nullptr || hub::s_no_disc || hub::s_play) return 0;
  hub::labels::close_labels();
  if (hub_saves_is_open()) hub_saves_close();
  hub_lang_open(true);
  return 1;
}
