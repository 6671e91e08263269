// The hub's Saves page: the save slots as rows over the hub, the one PLAY continues marked;
// choosing a row makes it the current slot, a dropped save file becomes a new slot, the
// name field renames the focused slot, and a slot with long names can be copied for the
// console-accurate mode. The page lives in the hub document's "saves" element and shows
// while the body has the class "saves".
#include <stdio.h>

#include <SDL3/SDL.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hub_internal.h"
#include "hub_pages.h"
#include "hub_text.h"
#include "pc_options.h"
#include "pc_saves.h"
#include "pc_settings.h"
#include "pc_text.h"
#include "rml_tree.h"
#include "ui_window.h"

using doredo::input::ButtonChanged;
using doredo::input::EventResult;
using doredo::input::InputEvent;
using doredo::input::KeyChanged;

namespace {

// The buffer size given to pc_saves_list and the cap on its result, so s_rows never holds more
// entries than this.
constexpr int kRowsMax = 256;  // rows the page lists; far more slots than a player keeps
constexpr int kDepth = 64;  // ancestors looked at for a click, far more than the page nests

// Null until hub_saves_attach is given a document; while it is null the page can't open.
vask::ui::UiDocument* s_page = nullptr;
std::function<void()> s_changed;
bool s_open = false;
// The list as pc_saves_list last gave it. refresh() overwrites it, so no reference into it may be
// kept across that call.
std::vector<PcSaveInfo> s_rows;
// An index into s_rows, not a slot number. It is 0 for an empty list too, so test s_rows.empty()
// before indexing with it.
int s_focus = 0;  // the focused row
int s_offer = 0;  // the slot offered a console copy; 0 for none
// Set by hub_saves_name_press and used up by the next hub_saves_frame while the page is open.
bool s_press = false;  // a mouse press came while the name field had the focus
// The files imported loose at start, shown in a question until it is answered.
std::vector<std::pair<std::string, int>> s_loose;
constexpr int kLooseMax = 64;  // files named in the question; a start imports a handful

// Also null when the id isn't in the markup now shown: "sname", for one, is absent while a
// question is up, since fill() writes either the question or the rows.
vask::ui::UiElement* page_element(const char* id) { return s_page != nullptr ? s_page->element_by_id(id) : nullptr; }

std::string esc(const std::string& text) { return vask::ui::rml_escape(text); }

// Maps a slot number to its index in s_rows, or -1 when the slot isn't listed. Slot numbers and
// row indexes are separate: with slots 2 and 5 listed, slot 5 is row 1.
int row_of_slot(int slot) {
  for (size_t i = 0; i < s_rows.size(); ++i) {
    if (s_rows[i].slot == slot) return int(i);
  }
  return -1;
}

// The id carries the slot number, not the index, and hub_saves_click reads it back from there. The
// index only decides whether the row gets the focus class.
std::string row_rml(const PcSaveInfo& info, int index) {
  const std::string n = std::to_string(info.slot);
  std::string line = esc(tx("hub.save.none"));
  std::string classes = "srow";
  // Damage is tested before has_save, so a damaged slot shows the file and the reason, never a
  // save summary.
  if (info.damaged) {
    line = esc(tx("saves.row.damaged", {{"file", hub::file_name(info.file)}, {"why", info.damaged_why}}));
    classes += " sdamaged";
  } else if (info.has_save) {
    // Already RML with its values escaped, so it must not go through esc() again. The slot number
    // in "sregion-" keeps the badge ids of different rows apart.
    line = hub_save_line_rml(info, info.trainer, hub::play_time(info.play_seconds), hub::save_date(info.saved_time),
                             true, ("sregion-" + n).c_str());
  }
  if (index == s_focus) classes += " sfocus";
  if (info.slot == pc_saves_current()) classes += " scur";
  if (info.is_vasksave) classes += " svask";
  return "<div class=\"" + classes + "\" id=\"srow-" + n + "\"><div class=\"sicon\"></div><div class=\"stext\">" +
         "<div class=\"sname\">" + esc(info.name) + "</div><div class=\"sline\">" + line + "</div></div></div>";
}

// The rows, the name field and the buttons, or the copy question while one is asked.
void fill() {
  vask::ui::UiElement* box = page_element("saves");
  if (box == nullptr) return;
  std::string rml = "<div class=\"stitle\">" + esc(tx("saves.page.title")) + "</div>";
  // The loose-import question comes before the copy question, and both replace the rows and the
  // name field.
  if (!s_loose.empty()) {
    rml += "<div id=\"sloose\">" + esc(tx("saves.page.loose_ask")) + "</div><div id=\"slooserows\">";
    for (const auto& [file, slot] : s_loose) {
      rml += "<div class=\"slrow\">" + esc(tx("saves.page.imported", {{"file", file}, {"n", std::to_string(slot)}})) +
             "</div>";
    }
    rml += "</div><div class=\"sbtns\"><span class=\"sb\" id=\"sloose-ok\">" + esc(tx("common.ok")) +
           "</span><span class=\"sb\" id=\"sloose-never\">" + esc(tx("saves.page.loose_never")) + "</span></div>";
    box->set_inner_rml(rml);
    return;
  }
  if (s_offer > 0) {
    rml += "<div id=\"sask\">" + esc(tx("saves.page.copy_ask", {{"n", std::to_string(s_offer)}})) +
           "</div><div class=\"sbtns\"><span class=\"sb\" id=\"scopy-yes\">" + esc(tx("saves.page.copy_yes")) +
           "</span><span class=\"sb\" id=\"scopy-no\">" + esc(tx("common.back")) + "</span></div>";
    box->set_inner_rml(rml);
    return;
  }
  rml += "<div id=\"srows\">";
  for (size_t i = 0; i < s_rows.size(); ++i) rml += row_rml(s_rows[i], int(i));
  rml += "</div>";
  // The field starts with the focused slot's stored name. As each fill() rebuilds it, text typed
  // but not yet stored is lost on a redraw.
  const std::string name = s_rows.empty() ? std::string() : std::string(s_rows[size_t(s_focus)].name);
  rml += "<input id=\"sname\" type=\"text\" maxlength=\"159\" value=\"" + esc(name) + "\"/>";
  rml += "<div class=\"sbtns\"><span class=\"sb\" id=\"sclose\">" + esc(tx("common.back")) + "</span></div>";
  box->set_inner_rml(rml);
}

// Reads the slots again, brings the focus back into range and redraws. The focus is kept by index,
// so callers that want a certain slot focused call focus_slot afterwards, and then fill() to show
// it.
void refresh() {
  s_rows.assign(kRowsMax, PcSaveInfo{});
  const int n = pc_saves_list(s_rows.data(), kRowsMax);
  // Brings the result into 0 to 256 before resizing: -1 gives an empty list and 300 would give 256
  // rows.
  s_rows.resize(size_t(n < 0 ? 0 : n > kRowsMax ? kRowsMax : n));
  // With the focus on row 4 and three rows left, it moves to row 2. An empty list gives -1 here,
  // which the next line turns back into 0.
  if (s_focus >= int(s_rows.size())) s_focus = int(s_rows.size()) - 1;
  if (s_focus < 0) s_focus = 0;
  fill();
}

// Only moves the index; the caller redraws. A slot that isn't listed leaves the focus where it
// was.
void focus_slot(int slot) {
  const int row = row_of_slot(slot);
  if (row >= 0) s_focus = row;
}

// Accepts any index: the -1 that row_of_slot gives for an unknown slot, or row 0 of an empty list,
// does nothing.
void choose(int row) {
  if (row < 0 || row >= int(s_rows.size())) return;
  const int slot = s_rows[size_t(row)].slot;
  s_focus = row;
  if (!pc_card_switch(slot)) {
    hub::set_note(tx("saves.page.switch_failed", {{"n", std::to_string(slot)}}));
    return;
  }
  printf("[hub] saves: slot %d chosen\n", slot);
  // Called only after the switch has succeeded, so the listener finds the new slot current. The
  // refresh that follows moves the "scur" mark to it.
  if (s_changed) s_changed();
  refresh();
}

// The name field's text given to the focused slot; nothing when it is unchanged.
void rename_focused() {
  vask::ui::UiElement* field = page_element("sname");
  // No field is there while a question is shown, and an empty list has no focused slot to name.
  if (field == nullptr || s_rows.empty()) return;
  const PcSaveInfo& info = s_rows[size_t(s_focus)];
  const std::string name = field->value();
  // An emptied field is not stored: the slot keeps its old name.
  if (name.empty() || name == info.name) return;
  // Copied out because `info` refers into s_rows, which refresh() overwrites before the slot is
  // needed again below.
  const int slot = info.slot;
  if (!pc_saves_rename(slot, name.c_str())) {
    hub::set_note(tx("saves.page.rename_failed"));
    return;
  }
  printf("[hub] saves: slot %d renamed\n", slot);
  refresh();
  // The listener is told only when the current slot's name changed; renaming another slot affects
  // just this page.
  if (slot == pc_saves_current() && s_changed) s_changed();
}

void answer_copy(bool yes) {
  const int slot = s_offer;
  // Cleared before any redraw, or fill() would show the question again. The slot was saved above
  // for the copy.
  s_offer = 0;
  if (yes) {
    const int made = pc_saves_console_copy(slot);
    if (made > 0) {
      printf("[hub] saves: slot %d copied for the console as slot %d\n", slot, made);
      // The new slot gets its row here; without this focus_slot could not find it, and choose()
      // takes a row, not a slot.
      refresh();
      focus_slot(made);
      choose(s_focus);
      return;
    }
    hub::set_note(tx("saves.page.copy_failed"));
  }
  refresh();
}

// The question about loose imports answered; `never` stops it for later starts.
void answer_loose(bool never) {
  // Emptied first so that the refresh below draws the rows instead of the question.
  s_loose.clear();
  if (never) {
    // hub_saves_ask_loose reads this key at its start and asks nothing when it is 0.
    pc_settings_set_int("import_ask", 0);
    pc_settings_save();
    printf("[hub] saves: loose imports will not be asked about again\n");
  }
  refresh();
}

void ask_about(std::vector<std::pair<std::string, int>> imported) {
  if (imported.empty()) return;
  // Opening comes before the lists are set, since a page that opens clears s_offer. If it refuses
  // to open, the question is dropped, though the files are already imported.
  hub_saves_open();
  if (!s_open) return;
  // The page may have been open already with a copy question, which would otherwise come up once
  // this one is answered.
  s_offer = 0;
  s_loose = std::move(imported);
  focus_slot(s_loose.front().second);
  fill();
  printf("[hub] saves: asking about %zu save file(s) imported loose\n", s_loose.size());
}

// Moves without wrapping: from row 4 of five, a step of 1 gives 5 and is ignored. While a question
// is shown there are no rows to move through.
void move_focus(int step) {
  if (s_rows.empty() || s_offer > 0 || !s_loose.empty()) return;
  const int to = s_focus + step;
  if (to < 0 || to >= int(s_rows.size())) return;
  s_focus = to;
  fill();
}

}  // namespace

// Takes over a document and forgets all state tied to the previous one, open questions included. A
// null document leaves the page unable to open.
void hub_saves_attach(vask::ui::UiDocument* doc, std::function<void()> changed) {
  s_page = doc;
  s_changed = std::move(changed);
  s_open = false;
  s_rows.clear();
  s_focus = 0;
  s_offer = 0;
  s_press = false;
  s_loose.clear();
}

bool hub_saves_is_open() { return s_open; }

// Does nothing without a document, before the saves are ready or once hub::s_play is set, so
// callers check s_open afterwards. On a page already open it only reads the list again, and the
// focus and any question stay.
void hub_saves_open() {
  if (s_page == nullptr || !pc_saves_ready() || hub::s_play) return;
  if (!s_open) {
    s_open = true;
    s_offer = 0;
    s_rows.clear();
    refresh();
    // The focus can go to the current slot only after refresh() has filled s_rows, and that call
    // has drawn the old focus, hence the second fill().
    focus_slot(pc_saves_current());
    fill();
    printf("[hub] saves: page opened\n");
  } else {
    refresh();
  }
  hub::set_body_class("saves", true);
}

// Drops both questions unanswered: no copy is made and "import_ask" is unchanged, so a later start
// may ask again.
void hub_saves_close() {
  if (!s_open) return;
  s_open = false;
  s_offer = 0;
  s_loose.clear();
  hub::set_body_class("saves", false);
  printf("[hub] saves: page closed\n");
}

void hub_saves_frame() {
  if (!s_open || !s_press) return;
  // A press elsewhere while the name field had the focus keeps what was typed.
  s_press = false;
  vask::ui::UiElement* field = page_element("sname");
  // A press on the field itself only moves the caret, so nothing is stored then.
  if (field != nullptr && !field->hovered()) rename_focused();
}

void hub_saves_click(vask::ui::UiElement* element) {
  if (!s_open) return;
  // A click may land on a child such as the row's icon or text, so the walk goes up until an id it
  // knows is found.
  for (int depth = 0; element != nullptr && depth < kDepth; ++depth, element = element->parent()) {
    const std::string& id = element->id();
    if (id == "sclose") return hub_saves_close();
    if (id == "sloose-ok" || id == "sloose-never") return answer_loose(id == "sloose-never");
    if (id == "scopy-yes") return answer_copy(true);
    if (id == "scopy-no") return answer_copy(false);
    if (id.rfind("srow-", 0) == 0) {
      // Skips the five characters of "srow-": "srow-12" gives 12. Read into a number before
      // choose(), whose refresh replaces the markup this element belongs to.
      const int slot = atoi(id.c_str() + 5);
      return choose(row_of_slot(slot));
    }
  }
}

// While the page is open every event is consumed, so nothing reaches the hub below. The name
// field, when focused, takes keys before the page's own shortcuts.
EventResult hub_saves_event(const InputEvent& event) {
  if (!s_open) return EventResult::Pass;
  vask::ui::UiElement* field = page_element("sname");
  const bool typing = field != nullptr && field->focused();
  if (const ButtonChanged* b = event.payload.get_if<ButtonChanged>()) {
    // Releases are swallowed too, as the hub would otherwise see the end of a press it never got.
    if (!b->pressed) return EventResult::Consume;
    switch (b->button) {
      case SDL_GAMEPAD_BUTTON_DPAD_UP: move_focus(-1); break;
      case SDL_GAMEPAD_BUTTON_DPAD_DOWN: move_focus(1); break;
      case SDL_GAMEPAD_BUTTON_SOUTH:
      case SDL_GAMEPAD_BUTTON_EAST:
        // Either button means OK for the loose-import question; "never" is left to its on-screen
        // button.
        if (!s_loose.empty()) {
          answer_loose(false);
          break;
        }
        // East goes back one step: it declines a copy question if there is one, else it closes the
        // page.
        if (b->button == SDL_GAMEPAD_BUTTON_EAST) {
          s_offer > 0 ? answer_copy(false) : hub_saves_close();
          break;
        }
        if (s_offer > 0) {
          answer_copy(true);
        } else {
          choose(s_focus);
        }
        break;
      default: break;
    }
    return EventResult::Consume;
  }
  if (const KeyChanged* k = event.payload.get_if<KeyChanged>()) {
    if (typing) {
      // The field keeps its keys; Enter stores the name and Esc leaves the field.
      if (k->pressed && (k->keycode == SDLK_RETURN || k->keycode == SDLK_KP_ENTER)) {
        // The name with every letter typed before Enter, once the field has them all.
        vask::ui::after_typing([] {
          // This runs later, when the page may have been closed in the meantime.
          if (s_open) rename_focused();
        });
        return EventResult::Consume;
      }
      if (k->pressed && k->keycode == SDLK_ESCAPE) {
        field->blur();
        // Rebuilds the field from the stored name, so Esc throws away what was typed.
        fill();
        return EventResult::Consume;
      }
      // The other keys are the field's.
      vask::ui::window_input(event);
      return EventResult::Consume;
    }
    if (!k->pressed) return EventResult::Consume;
    if (!s_loose.empty()) {
      // Key repeats are ignored, so an Enter or Esc still held from before doesn't answer a
      // question that has just come up.
      if (!k->repeat && (k->keycode == SDLK_ESCAPE || hub::is_enter(*k))) answer_loose(false);
      return EventResult::Consume;
    }
    if (k->keycode == SDLK_ESCAPE) {
      if (s_offer > 0) {
        answer_copy(false);
      } else {
        hub_saves_close();
      }
    } else if (k->keycode == SDLK_UP) {
      move_focus(-1);
    } else if (k->keycode == SDLK_DOWN) {
      move_focus(1);
    } else if (hub::is_enter(*k) && !k->repeat) {
      // Only the first press counts, while Up and Down above also act on repeats and keep moving
      // when held.
      if (s_offer > 0) {
        answer_copy(true);
      } else {
        choose(s_focus);
      }
    }
    return EventResult::Consume;
  }
  // The pointer, the wheel and typed text are the page's own: its rows, field and buttons.
  if (event.payload.get_if<doredo::input::AxisChanged>() != nullptr) return EventResult::Consume;
  vask::ui::window_input(event);
  return EventResult::Consume;
}

// Only notes the press. hub_saves_frame decides later, from whether the pointer is over the field,
// if the name is to be stored.
void hub_saves_name_press() {
  vask::ui::UiElement* field = page_element("sname");
  if (s_open && field != nullptr && field->focused()) s_press = true;
}

bool hub_saves_is_save_file(const std::string& path) {
  for (std::string_view tail : {".vasksave", ".gci", ".raw"}) {
    // The ending is matched in any letter case, so "a.GCI" counts, but a path that is nothing
    // except the ending doesn't.
    if (path.size() > tail.size() && doredo::text::ends_with_nocase(path, tail)) return true;
  }
  return false;
}

// Opens the page first, so that the result is seen there. A failed import leaves the list as it
// was and only sets a note.
void hub_saves_drop(const std::string& path) {
  if (s_page == nullptr || !pc_saves_ready() || hub::s_play) return;
  hub_saves_open();
  if (!s_open) return;
  const int slot = pc_saves_import(path.c_str());
  if (slot <= 0) {
    hub::set_note(tx("saves.page.import_failed", {{"file", hub::file_name(path)}}));
    return;
  }
  printf("[hub] saves: %s imported as slot %d\n", hub::file_name(path).c_str(), slot);
  hub::set_note(tx("saves.page.imported", {{"file", hub::file_name(path)}, {"n", std::to_string(slot)}}));
  refresh();
  // Possible only after the refresh, which gives the imported slot its row.
  focus_slot(slot);
  fill();
}

void hub_saves_offer_copy(int slot) {
  hub_saves_open();
  if (!s_open) return;
  focus_slot(slot);
  // Set after opening, which resets it. fill() asks only for values above 0, so slot 0 just shows
  // the rows.
  s_offer = slot;
  fill();
}

std::string hub_accurate_list_rml() {
  std::string out = "<div class=\"awi\">" + esc(tx("accurate.what_off.intro")) + "</div>";
  for (int i = 0; i < pc_accurate_list_count(); ++i) {
    // Each row holds a text key, translated and escaped here; an index without a row is skipped.
    if (const PcAccurateRow* row = pc_accurate_list_at(i)) out += "<div class=\"adr\">" + esc(tx(row->key)) + "</div>";
  }
  return out;
}

void hub_saves_ask_loose() {
  // Defaults to 1: a player who never answered "never" is asked.
  if (pc_settings_int("import_ask", 1) == 0) return;
  // Static to keep 64 path buffers off the stack. Their contents are copied into strings below.
  static char names[kLooseMax][PC_SAVES_PATH_MAX];
  int slots[kLooseMax];
  const int n = pc_saves_loose_imported(names, slots, kLooseMax);
  std::vector<std::pair<std::string, int>> imported;
  // Bounded by both the count and the buffers, so a count above 64 reads no further than the
  // arrays go. A count of 0 leaves the list empty and ask_about does nothing.
  for (int i = 0; i < n && i < kLooseMax; ++i) imported.emplace_back(names[i], slots[i]);
  ask_about(std::move(imported));
}

// Imports the file itself, then goes through the same question as a start with loose files; a
// failed import, slot 0 or less, asks nothing.
void hub_saves_test_import_ask(const std::string& path) {
  const int slot = pc_saves_ready() ? pc_saves_import(path.c_str()) : 0;
  printf("[hub] test saves: %s imported as slot %d, then asked about\n", path.c_str(), slot);
  if (slot > 0) ask_about({{hub::file_name(path), slot}});
}

// Lists into its own buffer, so the page's rows and focus stay untouched and the page need not be
// open.
void hub_saves_test_versions() {
  std::vector<PcSaveInfo> rows(kRowsMax);
  const int n = pc_saves_list(rows.data(), kRowsMax);
  printf("[hub] test saves: %d slot(s)\n", n);
  for (int i = 0; i < n && i < kRowsMax; ++i) {
    const PcSaveInfo& r = rows[size_t(i)];
    printf("[hub] test saves: slot %d \"%s\": %s, %s\n", r.slot, r.name, r.has_save ? "a save" : "no save",
           r.is_vasksave ? "long names (.vasksave)" : "as on the console");
  }
}

void hub_saves_test_accurate(int slot) {
  printf("[hub] test saves: the console copy of slot %d offered\n", slot);
  hub_saves_offer_copy(slot);
}

// With a path, that file is dropped on the page first; the copy is then made of `slot`, not of the
// slot the file went into. The copy is made directly, without the question.
void hub_saves_test_gcopy(int slot, const char* path) {
  if (path != nullptr) hub_saves_drop(path);
  const int made = pc_saves_ready() ? pc_saves_console_copy(slot) : 0;
  printf("[hub] test saves: console copy of slot %d: %s%d\n", slot, made > 0 ? "slot " : "failed, ", made);
}

void hub_saves_test_play_autosave(int slot) {
  printf("[hub] test saves: PLAY is to start from slot %d's autosave\n", slot);
  pc_autosave_arm(slot);
  // Tells the listener, as after a slot change, that what it shows may be out of date.
  if (s_changed) s_changed();
}

void hub_saves_test_whatoff() {
  printf("[hub] test saves: the accurate mode's list: %d entries\n%s\n", pc_accurate_list_count(),
         hub_accurate_list_rml().c_str());
}
