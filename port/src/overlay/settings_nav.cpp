// How the focus moves in the Settings window: the list of focusable items, up and down,
// left and right, activating, going back and switching tabs. Keys, pads and clicks all end
// here, so each way of moving behaves the same whatever the device.
#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pc_controls.h"
#include "pc_hub.h"
#include "pc_settings.h"
#include "pc_text.h"
#include "settings_rows.h"
#include "settings_window.h"
#include "ui_doc.h"

namespace settings_overlay {

namespace {

// The side panel has no tab column, so cats counts here for the hub and the full window alone.
bool in_column() { return (s_win.in_hub || s_win.full) && s_win.cats; }
bool game_full() { return s_win.full && !s_win.in_hub; }

// Place of a tab in the shown order, which is not its number. A tab that isn't in kTabOrder gets
// place 0.
int order_pos(int tab) {
  for (int i = 0; i < TAB_COUNT; ++i) {
    if (kTabOrder[i] == tab) return i;
  }
  return 0;
}

// Adding TAB_COUNT before the remainder keeps a step back from the first place in range: with
// seven tabs, (0 - 1 + 7) % 7 is 6, the last place.
int tab_step(int tab, int d) { return kTabOrder[(order_pos(tab) + d + TAB_COUNT) % TAB_COUNT]; }

// Both indexes are checked, since the list may have shrunk since the focus was set. The pointer
// leads into s_rows and is no longer valid once reset_rows replaces that table.
RowDef* focused_row() {
  if (s_win.focus < 0 || static_cast<size_t>(s_win.focus) >= s_win.items.size()) return nullptr;
  const Item& it = s_win.items[static_cast<size_t>(s_win.focus)];
  if (it.kind != IT_ROW || it.index < 0 || static_cast<size_t>(it.index) >= s_rows.size()) return nullptr;
  return &s_rows[static_cast<size_t>(it.index)];
}

// A place past the end gives false, so a caller may ask about k + 1 without checking first.
bool item_is(size_t k, Live live) {
  if (k >= s_win.items.size()) return false;
  const Item& it = s_win.items[k];
  return it.kind == IT_ROW && it.index >= 0 && static_cast<size_t>(it.index) < s_rows.size() &&
         s_rows[static_cast<size_t>(it.index)].live == live;
}

int find_kind(ItemKind kind) {
  for (size_t i = 0; i < s_win.items.size(); ++i) {
    if (s_win.items[i].kind == kind) return static_cast<int>(i);
  }
  return -1;
}

// The disc-art and language-discs rows lead to the hub's own pages, which need the hub and a
// disc in it: the window closes for the page, or says why it can't.
void open_hub_page(const RowDef& row) {
  const bool art = row.live == LIVE_DISCLABEL;
  s_win.note_err.clear();
  if (!s_win.in_hub) {
    s_win.note = tx(art ? "settings.note.disc_art_in_hub" : "settings.note.lang_discs_in_hub");
  } else if (pc_hub_disc_ready() == 0) {
    s_win.note = s_win.note_err = tx(art ? "settings.note.disc_art_no_disc" : "settings.note.lang_discs_no_disc");
  } else {
    // The window closes before the page is asked for, and the return skips the rebuild. If the hub
    // refuses, the window stays closed and the log tells of it.
    set_open(false, art ? "Disc label" : "Language discs");
    if ((art ? pc_hub_open_labels() : pc_hub_open_langdiscs()) == 0) {
      printf("[settings_overlay] the hub refused its %s page\n", art ? "disc label" : "language discs");
    }
    return;
  }
  rebuild();
}

void choose_row(RowDef& row) {
  // Before the lock: over the hub without a disc the disc-art row is locked, and it is
  // exactly then that it has to say why its page can't open.
  if (row.live == LIVE_DISCLABEL || row.live == LIVE_LANGDISCS) return open_hub_page(row);
  // A locked row keeps its value. The rebuild draws the window again and nothing is stored.
  if (row.locked) {
    rebuild();
    return;
  }
  if (row.live == LIVE_FF_LINK) {
    pc_controls_ui_open_ff(s_win.ctrl == CTRL_KEYBOARD ? 1 : 0);
    rebuild();
    return;
  }
  if (row.live == LIVE_ACC_WHAT || row.live == LIVE_ADDS) {
    s_win.what = true;
    s_win.what_adds = row.live == LIVE_ADDS;
    rebuild();
    return;
  }
  if (row.kind == SELECT || row.kind == TOGGLE) {
    activate_value(row);
    // A changed value can change which rows are listed: switching the debug tools off drops their
    // own row unless debugging is enabled some other way. So the list is made again after the
    // value is applied.
    s_win.items = items();
    return;
  }
  // Sliders, info rows and disabled rows match no branch here, so choosing one does nothing.
  if (row.kind == ACTION) {
    about_action(row.live);
  } else if (row.kind == OPEN && row.live == LIVE_ADAPTER) {
    adapter_start();
  } else if (row.kind == OPEN && row.live != LIVE_DISCLABEL && row.live != LIVE_LANGDISCS) {
    // The controller row.
    pc_controls_ui_open();
  }
}

}  // namespace

// Builds the focus list from the window's state. The hub, the full window and an opened category
// hold just the rows of the current tab; the panel's front page mixes two rows, the tabs and the
// buttons. Since s_win.focus is an index into this list, a change of state can leave it pointing
// at another item.
std::vector<Item> items() {
  std::vector<Item> list;
  if (s_win.in_hub || s_win.full || s_win.level == 1) {
    for (const int r : tab_rows()) list.push_back({IT_ROW, r});
    return list;
  }
  // The outer loop sets the order: the volume comes before the window row, although the table
  // holds them the other way round.
  for (const Live live : {LIVE_VOL_MASTER, LIVE_WINDOW}) {
    for (size_t i = 0; i < s_rows.size(); ++i) {
      if (s_rows[i].live == live) list.push_back({IT_ROW, static_cast<int>(i)});
    }
  }
  for (const int tab : kTabOrder) list.push_back({IT_CAT, tab});
  // While the quit question is up, one tick box takes the place of two buttons, so Report and Quit
  // each move up by one. Both then serve as answers: choose() lets Report end the question and
  // Quit carry it out.
  if (s_win.quit_ask) {
    list.push_back({IT_NOASK, 0});
  } else {
    list.push_back({IT_FULL, 0});
    list.push_back({IT_RESUME, 0});
  }
  list.push_back({IT_REPORT, 0});
  list.push_back({IT_QUIT, 0});
  return list;
}

// For changes that may add or remove items. Where just the focus moves, refresh() is enough.
void rebuild() {
  s_win.items = items();
  refresh();
}

// The topmost layer takes the move: the explanation page, the questions, an open drop-down, the
// tab column and last the item list. adjust(), choose() and back() have to agree on what lies on
// top, or a press would reach something hidden underneath.
void nav(int d) {
  if (s_win.what) {
    if (s_win.doc != nullptr) {
      if (vask::ui::UiElement* list = s_win.doc->element_by_id("whatlist")) {
        // stof throws on text that starts without a number, so a 0 goes in front: "120px" becomes
        // "0120px" and reads as 120, and empty text reads as 0.
        const float top = list->property("scroll-top") ? std::stof("0" + *list->property("scroll-top")) : 0.0f;
        list->set_property("scroll-top", std::to_string(std::max(0.0f, top + 60.0f * static_cast<float>(d))));
      }
    }
    return;
  }
  if (s_win.gb) return;
  // Places 0 and 1 are the two answers side by side, 2 is the tick box above them. Up goes to the
  // box, down from the box goes to answer 0.
  if (s_win.fq) {
    if (d == -1) {
      s_win.fq_focus = 2;
    } else if (s_win.fq_focus == 2) {
      s_win.fq_focus = 0;
    }
    rebuild();
    return;
  }
  // The mark in an open drop-down stops at both ends instead of wrapping. The row keeps its old
  // value until activate_value takes the pick.
  if (s_win.drop >= 0) {
    const RowDef* row = focused_row();
    const int count = row != nullptr ? static_cast<int>(row->options.size()) : 1;
    s_win.drop = std::clamp(s_win.drop + d, 0, std::max(0, count - 1));
    rebuild();
    return;
  }
  // The column is a ring: the tabs in their order, then the quit entry in a running game's full
  // window, then Back, then the first tab again. col_quit and col_back mark the two entries that
  // are not tabs.
  if (in_column()) {
    if (s_win.col_back) {
      if (d == 1) {
        set_tab(0);
        return;
      }
      s_win.col_back = false;
      if (game_full()) {
        s_win.col_quit = true;
        rebuild();
      } else {
        set_tab(6);
      }
      return;
    }
    if (s_win.col_quit) {
      if (d == 1) {
        s_win.col_quit = false;
        s_win.col_back = true;
        rebuild();
      } else {
        set_tab(6);
      }
      return;
    }
    const int pos = order_pos(s_win.tab);
    if (d == 1 && pos == TAB_COUNT - 1) {
      (game_full() ? s_win.col_quit : s_win.col_back) = true;
      rebuild();
    } else if (d == -1 && pos == 0) {
      s_win.col_back = true;
      rebuild();
    } else {
      set_tab(tab_step(s_win.tab, d));
    }
    return;
  }
  s_win.items = items();
  const int count = static_cast<int>(s_win.items.size());
  if (count == 0) {
    refresh();
    return;
  }
  // The fresh list can be shorter than the one the focus was set for.
  s_win.focus = std::clamp(s_win.focus, 0, count - 1);
  // Report and Quit stand side by side, so up from Quit must leave both. With nine rows and tabs
  // ahead of the buttons, Quit is 12 and Report 11, and the focus goes to 10.
  if (d == -1 && s_win.items[static_cast<size_t>(s_win.focus)].kind == IT_QUIT) {
    const int report = find_kind(IT_REPORT);
    if (report > 0) s_win.focus = report - 1;
    refresh();
    return;
  }
  int start = s_win.focus;
  // The fast-forward link sits beside its speed row, so up and down treat the pair as one line.
  // With speed at 1 and the link at 2, moving from the link counts from 1: up gives 0, down meets
  // the link again and goes on to 3.
  if (item_is(static_cast<size_t>(start), LIVE_FF_LINK) && start > 0) start -= 1;
  // In C++ the remainder of a negative number is negative, hence the second step: from 0 up in a
  // list of 5, -1 becomes 4.
  int next = ((start + d) % count + count) % count;
  if (item_is(static_cast<size_t>(next), LIVE_FF_LINK)) next = ((next + d) % count + count) % count;
  s_win.focus = next;
  refresh();
}

void adjust(int d) {
  if (s_win.drop >= 0 || s_win.what) return;
  if (s_win.gb) {
    s_win.gb_focus = d == 1 ? 1 : 0;
    rebuild();
    return;
  }
  if (s_win.fq) {
    s_win.fq_focus = d == 1 ? 1 : 0;
    rebuild();
    return;
  }
  if (in_column()) {
    // Right enters the tab's rows, but does nothing on the quit and Back entries, so a sideways
    // press can't leave the game or close the window.
    if (d == 1 && !s_win.col_back && !s_win.col_quit) choose();
    return;
  }
  s_win.items = items();
  if (s_win.focus < 0 || static_cast<size_t>(s_win.focus) >= s_win.items.size()) return;
  const Item it = s_win.items[static_cast<size_t>(s_win.focus)];
  const size_t k = static_cast<size_t>(s_win.focus);
  if (it.kind == IT_CAT) {
    if (d == 1) choose();
  } else if (it.kind == IT_REPORT) {
    if (d == 1 && k + 1 < s_win.items.size()) {
      s_win.focus += 1;
      refresh();
    }
  } else if (it.kind == IT_QUIT) {
    if (d == -1 && k > 0) {
      s_win.focus -= 1;
      refresh();
    }
  } else if (RowDef* row = focused_row()) {
    // Right moves to the link beside the speed rather than raising the speed. Left still lowers
    // it, and the drop-down reaches every speed.
    if (row->live == LIVE_FF_SPEED && d == 1 && item_is(k + 1, LIVE_FF_LINK)) {
      s_win.focus += 1;
      refresh();
    } else if (row->live == LIVE_FF_LINK) {
      if (d == -1 && k > 0) {
        s_win.focus -= 1;
        refresh();
      }
    } else if (!row->locked) {
      step_value(*row, d);
    }
  }
}

void choose() {
  if (s_win.what) {
    s_win.what = false;
    rebuild();
    return;
  }
  if (s_win.gb) {
    gb_answer(s_win.gb_focus == 1);
    return;
  }
  if (s_win.fq) {
    if (s_win.fq_focus == 2) {
      s_win.fq_noask = !s_win.fq_noask;
      rebuild();
    } else {
      full_quit_answer(s_win.fq_focus == 1);
    }
    return;
  }
  if (in_column()) {
    if (s_win.col_quit) {
      if (pc_settings_int("quit_hub_ask", 1) == 0) {
        quit_to_hub();
      } else {
        s_win.fq = true;
        // The question opens on answer 0, which is no, so a second quick press doesn't quit.
        s_win.fq_focus = 0;
        s_win.fq_noask = false;
        rebuild();
      }
    } else if (s_win.col_back) {
      set_open(false, "Back");
    } else {
      s_win.cats = false;
      s_win.focus = 0;
      s_win.note.clear();
      rebuild();
    }
    return;
  }
  s_win.items = items();
  if (s_win.focus < 0 || static_cast<size_t>(s_win.focus) >= s_win.items.size()) return;
  // This is a copy because rebuild() replaces s_win.items while the item is still in use.
  const Item it = s_win.items[static_cast<size_t>(s_win.focus)];
  switch (it.kind) {
    case IT_CAT:
      s_win.level = 1;
      s_win.tab = it.index >= 0 && it.index < TAB_COUNT ? it.index : 0;
      s_win.note.clear();
      s_win.focus = 0;
      rebuild();
      break;
    case IT_FULL:
      s_win.note.clear();
      s_win.full = true;
      s_win.cats = true;
      s_win.focus = 0;
      printf("[settings_overlay] the full Settings window (from the panel's button)\n");
      rebuild();
      break;
    case IT_RESUME: set_open(false, "Back to the game"); break;
    case IT_NOASK:
      s_win.quit_noask = !s_win.quit_noask;
      rebuild();
      break;
    case IT_REPORT:
      if (s_win.quit_ask) quit_ask_end();
      else open_report(false);
      break;
    case IT_QUIT:
      if (!s_win.quit_ask) {
        if (pc_settings_int("quit_hub_ask", 1) != 0) {
          s_win.quit_ask = true;
          s_win.quit_noask = false;
          s_win.items = items();
          // The list is made again first, as the question shifts the places. The focus lands on
          // Report, which now means staying in the game.
          s_win.focus = std::max(0, find_kind(IT_REPORT));
          refresh();
        } else {
          quit_to_hub();
        }
      } else {
        if (s_win.quit_noask) stop_quit_question();
        quit_to_hub();
      }
      break;
    case IT_ROW:
      if (RowDef* row = focused_row()) choose_row(*row);
      break;
  }
}

// Undoes one layer per press, from the top down. Both questions take it as a no.
void back() {
  if (s_win.what) {
    s_win.what = false;
    rebuild();
  } else if (s_win.gb) {
    gb_answer(false);
  } else if (s_win.fq) {
    full_quit_answer(false);
  } else if (s_win.drop >= 0) {
    s_win.drop = -1;
    rebuild();
  } else if (s_win.quit_ask) {
    quit_ask_end();
  } else if (!s_win.in_hub && !s_win.full) {
    if (s_win.level == 0) {
      set_open(false, "B");
      return;
    }
    const int tab = s_win.tab;
    s_win.level = 0;
    s_win.note.clear();
    s_win.items = items();
    s_win.focus = 0;
    // The focus returns to the category the player came from, found by its tab number because rows
    // stand ahead of the tabs in the list.
    for (size_t i = 0; i < s_win.items.size(); ++i) {
      if (s_win.items[i].kind == IT_CAT && s_win.items[i].index == tab) s_win.focus = static_cast<int>(i);
    }
    refresh();
  } else if (s_win.cats) {
    set_open(false, "B");
  } else {
    s_win.cats = true;
    s_win.note.clear();
    rebuild();
  }
}

// Does nothing while a drop-down is open, whose pick belongs to the focused row, or on the panel's
// front page, where no tab is open.
void category(int d) {
  if (s_win.drop >= 0 || (!s_win.in_hub && !s_win.full && s_win.level == 0)) return;
  s_win.tab = tab_step(s_win.tab, d);
  s_win.note.clear();
  s_win.col_quit = s_win.col_back = false;
  s_win.focus = 0;
  s_win.drop = -1;
  rebuild();
}

// Directions are 1 up, 2 down, 3 left and 4 right; other numbers are ignored.
void step_direction(int dir) {
  switch (dir) {
    case 1: nav(-1); break;
    case 2: nav(1); break;
    case 3: adjust(-1); break;
    case 4: adjust(1); break;
    default: break;
  }
}

}  // namespace settings_overlay
