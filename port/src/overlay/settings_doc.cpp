// The Settings window's document rebuilt whole from the rows and the window's state: the
// body's classes, the tab column, the panel's header, the list with its cards, group
// headers and drop lists, the help line and the hint bar, then the menu bar, the dialogs,
// the toast and the note. Every rebuild writes everything; nothing is compared with what
// shows.
#include <string>
#include <vector>

#include "pc_controls.h"
#include "pc_options.h"
#include "pc_platform.h"
#include "pc_settings.h"
#include "pc_text.h"
#include "pc_window.h"
#include "settings_rows.h"
#include "settings_window.h"
#include "ui_doc.h"

namespace settings_overlay {

namespace {

using vask::ui::UiElement;

int s_applied = -1;  // the title bar's style last given, -1 before the first rebuild

// Without a document each lookup gives null, and set_inner and set_class then do nothing, so the
// builders needn't test for it themselves.
UiElement* el(const char* id) { return s_win.doc != nullptr ? s_win.doc->element_by_id(id) : nullptr; }

void set_inner(const char* id, const std::string& rml) {
  if (UiElement* e = el(id)) e->set_inner_rml(rml);
}

void set_class(UiElement* e, const char* name, bool on) {
  if (e != nullptr) e->set_class(name, on);
}

// Gives a pointer into s_rows itself, not a copy. Null means the item is no row or its index is
// out of range, so callers must test the result.
const RowDef* row_at(const Item& it) {
  if (it.kind != IT_ROW || it.index < 0 || static_cast<size_t>(it.index) >= s_rows.size()) return nullptr;
  return &s_rows[static_cast<size_t>(it.index)];
}

// Any position may be asked for, even -1 or one past the end, which lets callers look at the
// neighbours k - 1 and k + 1 without a test of their own.
bool row_is(const std::vector<Item>& list, int k, Live live) {
  if (k < 0 || static_cast<size_t>(k) >= list.size()) return false;
  const RowDef* r = row_at(list[static_cast<size_t>(k)]);
  return r != nullptr && r->live == live;
}

// A tab number out of range falls back to the first tab's name.
std::string tab_name(int tab) { return tx(tab >= 0 && tab < TAB_COUNT ? kTabNames[tab] : kTabNames[0]); }

// Writes each class in the table on or off at every rebuild, so none is left over from an earlier
// state. The classes quitting, covering, coveronly and dragging aren't in the table: the frame
// code sets those, and a rebuild leaves them as they are.
void body_classes(bool dark) {
  UiElement* body = el("body");
  if (body == nullptr) return;
  const bool panel = !s_win.in_hub && !s_win.full;
  const RowDef* pause = row_of(LIVE_PAUSE);
  const RowDef* solid = row_of(LIVE_MENUBG);
  const bool bar_always = pc_settings_int("menu_bar_always", 0) != 0;
  // Some names cover more than they say. The full window opened over a game gets both inhub and
  // ingame, because inhub stands for the wide layout there; fq is also on for the go-back
  // question, beside gb.
  const struct {
    const char* name;
    bool on;
  } classes[] = {
      {"dark", dark},
      {"light", !dark},
      {"pausing", pause != nullptr && pause->value != 0 && !s_win.test_no_pause && !s_win.in_hub},
      {"reporting", s_win.report},
      {"reportsaved", s_win.report && s_win.report_done},
      {"inhub", s_win.in_hub || s_win.full},
      {"ingame", !s_win.in_hub},
      {"panel", panel},
      {"lvl0", panel && s_win.level == 0},
      {"lvl1", panel && s_win.level == 1},
      {"tallhelp", panel && s_win.level == 1 && s_win.tab == 5},
      {"quitask", s_win.quit_ask},
      {"hasnote", !s_win.note.empty()},
      {"fullgame", s_win.full && !s_win.in_hub},
      {"fq", (s_win.fq && s_win.full && !s_win.in_hub) || s_win.gb},
      {"gb", s_win.gb},
      {"whatoff", s_win.what},
      {"toastonly", !s_win.open && s_win.toast_until != 0},
      {"fadeonly", s_win.fade_only},
      {"barup", s_win.open && !s_win.in_hub && !s_win.report && bar_always},
      {"barhover", s_win.open && !s_win.in_hub && !s_win.full && !s_win.report && s_win.bar && !bar_always},
      {"solid", solid != nullptr && solid->value == 1},
  };
  // This loop must come before the report's override below: the table also writes pausing and
  // would switch it off again if it ran later.
  for (const auto& c : classes) body->set_class(c.name, c.on);
  // The report panel holds the game whatever the pause row says.
  if (s_win.report && !s_win.in_hub) body->set_class("pausing", true);
}

// The focus class f goes to the column only while s_win.cats is set. The tabs give it up when the
// back or the quit entry holds it, and those two give it up while the full window's quit question
// shows.
void tab_column() {
  const bool column = s_win.in_hub || s_win.full;
  set_inner("resume", "&#8249; " + tx("settings.back"));
  for (int t = 0; t < TAB_COUNT; ++t) {
    UiElement* e = el(("tab-" + std::to_string(t)).c_str());
    set_class(e, "on", t == s_win.tab);
    set_class(e, "f", column && s_win.cats && !s_win.col_quit && !s_win.col_back && t == s_win.tab);
  }
  set_class(el("resume"), "f", column && s_win.cats && s_win.col_back && !s_win.fq);
  set_inner("fquit", tx("settings.quit"));
  set_class(el("fquit"), "f", s_win.full && !s_win.in_hub && s_win.cats && s_win.col_quit && !s_win.fq);
}

// Level 0 shows the logo for the theme and the menu's title; a deeper level shows the back arrow
// and the tab's name in its place.
void header(bool dark) {
  std::string head;
  if (s_win.level != 0) {
    head = "<span id='pback'>&#8249;</span><span id='ptitle'>" + tab_name(s_win.tab) + "</span>";
  } else {
    head = std::string("<img id='plogo' src='menuicon://o-") + (dark ? "dark" : "light") + "'/><span id='ptitle'>" +
           tx("settings.menu") + "</span>";
  }
  set_inner("phead", head + "<span id='pgame'><span class='d'></span>" + tx("hub.game.brekkaton.title") + "</span>");
}

// The console-accurate card that stands for the first two General rows outside the panel.
std::string accurate_card(const RowDef& r, int k, const std::vector<Item>& list, bool f, const std::string& id) {
  // Counts the entries that have the kind PC_ACCURATE_OFF; the number goes into the teaser line,
  // whose text is chosen by count.
  int count = 0;
  for (int i = 0; i < pc_accurate_list_count(); ++i) {
    const PcAccurateRow* a = pc_accurate_list_at(i);
    if (a != nullptr && a->kind == PC_ACCURATE_OFF) ++count;
  }
  std::string link;
  // The following item is drawn inside this card as a link, but keeps its own number in its id and
  // its own focus test. list_loop skips that item afterwards, so the two conditions must stay
  // alike or the row would show twice or not at all.
  if (row_is(list, k + 1, LIVE_ACC_WHAT)) {
    const RowDef& w = *row_at(list[static_cast<size_t>(k + 1)]);
    link = std::string("<span class='what") + (k + 1 == s_win.focus && !s_win.cats ? " f" : "") + "' id='item-" +
           std::to_string(k + 1) + "'>" + tx(w.name) + "<span class='chev'>&#8250;</span></span>";
  }
  // The switch carries the item's id and the focus ring, not the card around it, so refresh
  // scrolls to the switch when this item has the focus.
  const std::string toggle = switch_rml(r.value != 0, true, f, id.c_str());
  const std::string sub = r.locked && r.lock_reason != nullptr ? tx(r.lock_reason) : tx(r.sub);
  return std::string("<div class='acccard") + (r.locked ? " locked" : "") + "' id='acccard'><div class='l'>" +
         "<span class='n'>" + tx(r.name) + "</span><span class='s'>" + sub + "</span>" +
         "<span class='teaser' id='accteaser'>" + tx_count("settings.general.accurate_teaser", count) + "</span>" +
         link + "</div><div class='c c-tog'>" + toggle + "</div></div>";
}

// Gathers what one pass over the items writes. rml goes into the list and buttons into the
// separate button area. card_open means a card's div still waits for its closing tag, and
// next_first makes the next row count as the first of its block.
struct ListOut {
  std::string rml, buttons;
  bool card_open = false, next_first = false;
};

// Names the class of the cell that holds a row's control. The lock badge is tested first because
// it replaces the control whatever the row's kind, and the joined fast-forward cell comes before
// the kinds for the same reason.
std::string cell_of(const RowDef& r, bool panel, bool lock_badge, bool ff_row) {
  if (lock_badge) return panel ? "c-info c-lock" : "c-info";
  if (ff_row) return "c-ff2";
  const bool icon = r.live == LIVE_UPD_VERSION || r.live == LIVE_LOGS;
  if (panel && r.kind == SELECT) return r.live == LIVE_SPEED_BATTLE ? "c-sel c-wide" : icon ? "c-ib" : "c-sel";
  if (icon) return "c-ib";
  switch (r.kind) {
    case SELECT:
    case ACTION: return "c-sel";
    case TOGGLE: return "c-tog";
    case SLIDER: return "c-sl";
    default: return "c-info";
  }
}

// Writes one settings row, with the group header before it and the open drop list after it where
// they apply. The item at k must be a row with a valid index; list_loop has tested that, so it
// isn't tested again here.
void row_entry(ListOut& out, const std::vector<Item>& list, int k, bool f, bool panel, const std::string& id) {
  const int index = list[static_cast<size_t>(k)].index;
  const RowDef& r = s_rows[static_cast<size_t>(index)];
  std::string cls = "row";
  // The header is looked up in s_rows, not in the item list: it is written together with the row
  // that directly follows the GROUP row and shares its tab. Its second line is left out in the
  // panel.
  const RowDef* g = index > 0 ? &s_rows[static_cast<size_t>(index - 1)] : nullptr;
  if (g != nullptr && g->kind == GROUP && g->tab == r.tab) {
    const std::string gs = !panel && g->sub != nullptr ? "<span class='gs'>" + tx(g->sub) + "</span>" : std::string();
    out.rml += std::string("<div class='grp' id='") + g->name + "'><span class='gl'>" + tx(g->name) + "</span>" + gs +
               "</div>";
    cls += " first";
  } else if (k == 0 || out.next_first) {
    cls += " first";
  }
  if (f) cls += " f";
  // A locked row gets both classes, disabled and locked, while a row of the kind DISABLED gets
  // only the first.
  if (r.kind == DISABLED || r.locked) cls += " disabled";
  if (r.locked) cls += " locked";
  std::string control = control_rml(r);
  // The panel may have a tag of its own, and the ordinary one stands in if it has none. A locked
  // row without any tag keeps its normal control.
  const char* tag = panel && r.lock_tag_panel != nullptr ? r.lock_tag_panel : r.lock_tag;
  const bool lock_badge = r.locked && tag != nullptr;
  if (lock_badge) {
    control = "<div class='acclock'><span class='lki'><span class='lks'></span><span class='lkb'></span></span>" +
              tx(tag) + "</div>";
  }
  // A drop list belongs to the focused row alone, so s_win.drop needs no row number; it holds the
  // highlighted option, and a negative value means closed.
  const bool dropping = f && s_win.drop >= 0 && r.kind == SELECT;
  if (dropping) {
    // 11 is the length of class='sel', the text control_rml writes at the start of the box. If it
    // isn't found, the control stays unchanged.
    const size_t at = control.find("class='sel'");
    if (at != std::string::npos) control.replace(at, 11, "class='sel open'");
  }
  bool ff_row = false;
  // The link that follows the speed row is drawn in the same cell under its own item number, so it
  // can hold the focus by itself. list_loop leaves its separate row out.
  if (r.live == LIVE_FF_SPEED && row_is(list, k + 1, LIVE_FF_LINK)) {
    control += ff_link_rml(k + 1 == s_win.focus && (panel || !s_win.cats), k + 1);
    ff_row = true;
  }
  std::string name;
  if (r.live == LIVE_UPD_VERSION || r.live == LIVE_UPD_BACK) {
    name = about_name(r);
  } else {
    // On the panel's first level the master volume row stands without its tab around it, so it
    // gets another name there.
    name = tx(r.live == LIVE_VOL_MASTER && panel && s_win.level == 0 ? "settings.volume" : r.name);
  }
  const std::string sub = row_sub(index, false);
  const std::string s = sub.empty() ? std::string() : "<span class='s'>" + sub + "</span>";
  out.rml += "<div class='" + cls + "' id='" + id + "'><div class='l'><span class='n'>" + name + "</span>" + s +
             "</div><div class='c " + cell_of(r, panel, lock_badge, ff_row) + "'>" + control + "</div></div>";
  // The list is written after the row's closing tag, as a sibling and not a child. cur marks the
  // stored value and f the highlighted one, which differ while the player moves through the
  // options.
  if (dropping) {
    out.rml += "<div class='dd'>";
    for (size_t j = 0; j < r.options.size(); ++j) {
      const int jj = static_cast<int>(j);
      const std::string text = r.live == LIVE_FRAME_RATE ? frame_rate_option(r, jj) : word(r.options[j]);
      const std::string rec = jj == r.rec ? "<span class='rec'>" + tx("settings.recommended") + "</span>" : "";
      out.rml += std::string("<div class='opt") + (jj == r.value ? " cur" : "") + (jj == s_win.drop ? " f" : "") +
                 "' id='opt-" + std::to_string(j) + "'>" + text + rec + "</div>";
    }
    out.rml += "</div>";
  }
  // Only one row after the accurate card may count as first, so the mark is used up here.
  out.next_first = false;
}

// Writes the items that are no settings rows. Categories go into the list, while all the buttons
// go into out.buttons, which refresh puts into another element.
void other_entry(ListOut& out, const Item& it, bool f, const std::string& id) {
  const std::string ring = f ? "<span class='fring'></span>" : "";
  const std::string fc = f ? " f" : "";
  switch (it.kind) {
    case IT_CAT: {
      const int t = it.index >= 0 && it.index < TAB_COUNT ? it.index : 0;
      // The section heading is written with category 0, so it appears just above the first
      // category.
      if (t == 0) out.rml += "<div class='sec'>" + tx("settings.heading") + "</div>";
      out.rml += "<div class='cat" + fc + "' id='" + id + "'><img class='ic' src='menuicon://" + kTabIcons[t] +
                 "'/><div class='txt'><span class='cn'>" + tx(kTabNames[t]) + "</span><span class='cs'>" + summary(t) +
                 "</span></div><span class='go'>&#8250;</span></div>";
      break;
    }
    case IT_RESUME:
      out.buttons += "<span class='pbtn resume" + fc + "' id='" + id + "'>" + ring + "&#9654;&#160; " +
                     tx("settings.back_to_game") + " <span class='rk'>" +
                     pc_controls_menu_name(s_win.ctrl == CTRL_KEYBOARD ? 1 : 0) + "</span></span>";
      break;
    case IT_FULL:
      out.buttons += "<span class='pbtn wide" + fc + "' id='" + id + "'>" + ring + tx("settings.open_full") + "</span>";
      break;
    case IT_NOASK:
      out.buttons += "<div class='qask'><span class='qt'>" + tx("settings.quit.question") + "</span><span class='qbox" +
                     fc + "' id='" + id + "'>" + ring + "<span class='cb" + (s_win.quit_noask ? " on" : "") + "'>" +
                     (s_win.quit_noask ? "&#10003;" : "") + "</span>" + tx("settings.quit.dont_ask") + "</span></div>";
      break;
    case IT_REPORT:
    case IT_QUIT: {
      const bool quit = it.kind == IT_QUIT;
      // The same two items serve the quit question: while quit_ask is set, the report button reads
      // as cancel and the quit button turns into the dangerous one. That is why quit_request puts
      // the focus on IT_REPORT.
      const char* key = quit ? "settings.quit" : s_win.quit_ask ? "common.cancel" : "hub.link.report";
      const std::string cls = !quit ? "" : s_win.quit_ask ? " danger" : " quitb";
      out.buttons += "<span class='pbtn" + cls + fc + "' id='" + id + "'>" + ring + tx(key) + "</span>";
      break;
    }
    default: break;
  }
}

// Runs over the items in order and writes each one, apart from those already drawn inside a
// neighbour. Skipped items still count in k, so the number in an id remains the position in
// s_win.items, which is what s_win.focus refers to.
ListOut list_loop(const std::vector<Item>& list, bool panel) {
  ListOut out;
  const int n = static_cast<int>(list.size());
  for (int k = 0; k < n; ++k) {
    const Item& it = list[static_cast<size_t>(k)];
    const std::string id = "item-" + std::to_string(k);
    const bool f = k == s_win.focus && (panel || !s_win.cats);
    const RowDef* r = row_at(it);
    if (it.kind == IT_ROW && r == nullptr) continue;
    // The two skips match row_entry, which draws the fast-forward link, and accurate_card, which
    // draws the link to the explanation. The second applies outside the panel only, because the
    // panel shows no accurate card.
    if (r != nullptr && r->live == LIVE_FF_LINK && row_is(list, k - 1, LIVE_FF_SPEED)) continue;
    if (r != nullptr && !panel && r->live == LIVE_ACC_WHAT && row_is(list, k - 1, LIVE_ACC_DEFAULT)) continue;
    if (r != nullptr && !panel && r->live == LIVE_ACC_DEFAULT) {
      out.rml += accurate_card(*r, k, list, f, id);
      out.next_first = true;
      continue;
    }
    // In the panel each unbroken run of rows shares one card. The first row opens it and the next
    // item of another kind closes it; a run that reaches the end of the list is closed after the
    // loop.
    if (panel) {
      if (it.kind == IT_ROW && !out.card_open) {
        out.rml += "<div class='card'>";
        out.card_open = true;
      } else if (it.kind != IT_ROW && out.card_open) {
        out.rml += "</div>";
        out.card_open = false;
      }
    }
    if (it.kind == IT_ROW) {
      row_entry(out, list, k, f, panel, id);
    } else {
      other_entry(out, it, f, id);
    }
  }
  if (out.card_open) out.rml += "</div>";
  return out;
}

// The colours are bare pointers, so they must point at text that lasts, such as the literals in
// hint_bar. The label is a string of its own because some labels come from calls.
struct Chip {
  std::string label;
  const char* bg;
  const char* fg;
  bool sq;
};

}  // namespace

std::string key_rml(const std::string& label, const char* bg, const char* fg, bool sq) {
  const std::string inner = label.rfind("ps-", 0) == 0 ? "<img class='kimg' src='menuicon://" + label + "'/>" : label;
  return std::string("<span class='k") + (sq ? " sq" : "") + "' style='background-color: " + bg + "; color: " + fg +
         ";'>" + inner + "</span>";
}

// Builds the bar from the keys of the controller in s_win.ctrl. While a drop list is open, the
// first two hints change their words to cancel and pick, and the hint for the default is left out;
// it also needs a settings row under the focus.
std::string hint_bar(bool on_row) {
  const bool drop = s_win.drop >= 0;
  static const char* const kGrey = "#3A423E";
  static const char* const kLight = "#E9EDEA";
  const Chip close{pc_controls_menu_name(0), kGrey, kLight, true};
  Chip back{}, choose{}, def{}, end{};
  bool known = true;
  switch (s_win.ctrl) {
    case CTRL_KEYBOARD:
      back = {pc_text("settings.key.backspace"), kGrey, kLight, true};
      choose = {pc_text("settings.key.enter"), kGrey, kLight, true};
      def = {pc_text("settings.key.delete"), kGrey, kLight, true};
      end = {pc_controls_menu_name(1), kGrey, kLight, true};
      break;
    case CTRL_TESSARON:
      back = {"B", "#D3392F", "#FFFFFF", false};
      choose = {"A", "#1FA35A", "#FFFFFF", false};
      def = {"X", "#9AA39D", "#1B1F1D", false};
      end = close;
      break;
    case CTRL_XBOX:
      back = {"B", "#C8382E", "#FFFFFF", false};
      choose = {"A", "#3C9A3C", "#FFFFFF", false};
      def = {"X", "#2F6BD2", "#FFFFFF", false};
      end = close;
      break;
    case CTRL_PLAYSTATION:
      back = {"ps-circle", "#C8382E", "#FFFFFF", false};
      choose = {"ps-cross", "#2F6BD2", "#FFFFFF", false};
      def = {"ps-square", "#C9469B", "#FFFFFF", false};
      end = close;
      break;
    case CTRL_DECK:
      back = {"B", "#4A524E", "#FFFFFF", false};
      choose = {"A", "#4A524E", "#FFFFFF", false};
      def = {"X", "#4A524E", "#FFFFFF", false};
      end = close;
      break;
    // For a controller kind without a case the chips stay empty and must not be drawn, since their
    // colour pointers are null. The hints then show their words alone.
    default: known = false; break;
  }
  const auto chip = [known](const Chip& c) { return known ? key_rml(c.label, c.bg, c.fg, c.sq) : std::string(); };
  std::string out = "<span class='hi'>" + chip(back) + tx(drop ? "common.cancel" : "common.back") + "</span>" +
                    "<span class='hi'>" + chip(choose) + tx(drop ? "settings.hint.pick" : "settings.hint.choose") +
                    "</span>";
  if (!drop && on_row) out += "<span class='hi'>" + chip(def) + tx("settings.hint.default") + "</span>";
  out += "<span class='rt'>" + chip(end) + tx("settings.hint.close") + "</span>";
  return out;
}

// A theme compares as 0 or 1 and never equals -1, so the next refresh hands the title bar its
// style again.
void reset_document() {
  s_applied = -1;
  reset_bar_memory();
}

// Rebuilds the document in an order that matters: the row values and the theme first, then the
// items, then the focus brought into range, and only then the markup that depends on both. Without
// a document it does nothing.
void refresh() {
  if (s_win.doc == nullptr) return;
  // Fullscreen can change without this row being used, so its value is read from the platform
  // before anything is drawn.
  if (RowDef* window = row_of(LIVE_WINDOW)) window->value = pc_platform_is_fullscreen() != 0 ? 1 : 0;
  const bool dark = theme_is_dark();
  // The title bar is touched only when the theme differs from the last one given, not at every
  // rebuild.
  if ((dark ? 1 : 0) != s_applied) {
    s_applied = dark ? 1 : 0;
    pc_window_title_bar_style(s_applied);
  }
  body_classes(dark);
  tab_column();
  dialogs_rml();
  header(dark);
  // The list is made anew from the state, so that a row that a change hid or showed (the
  // debug row, the go-back row, the adapter row) is never drawn from an older list.
  s_win.items = items();
  const std::vector<Item>& list = s_win.items;
  const int n = static_cast<int>(list.size());
  // The new list can be shorter than the old one: focus 9 in a list of 8 moves to 7, and an empty
  // list gives 0. The lookups below rely on this.
  if (s_win.focus >= n) s_win.focus = n > 0 ? n - 1 : 0;
  const bool panel = !s_win.in_hub && !s_win.full;
  const ListOut out = list_loop(list, panel);
  set_inner("pbtns", out.buttons);
  // An empty list has no focused item; the pointer is then null, and the help line and the default
  // hint are left out.
  const Item* focused = n > 0 ? &list[static_cast<size_t>(s_win.focus)] : nullptr;
  const RowDef* focused_row = focused != nullptr ? row_at(*focused) : nullptr;
  std::string help;
  if (focused_row != nullptr) {
    const bool about = focused_row->live == LIVE_UPD_VERSION || focused_row->live == LIVE_UPD_BACK;
    help = "<span class='hn'>" + (about ? about_name(*focused_row) : tx(focused_row->name)) + "</span> \xC2\xB7 " +
           row_sub(focused->index, true);
  }
  set_inner("phelp", help);
  set_inner("list", out.rml);
  const std::string target =
      s_win.drop < 0 ? "item-" + std::to_string(s_win.focus) : "opt-" + std::to_string(s_win.drop);
  // Scrolling comes after the list was written, because set_inner has replaced the elements and
  // the target must be one of the new ones. With a drop list open, the highlighted option is
  // brought into view instead of its row.
  if (UiElement* e = el(target.c_str())) e->scroll_into_view();
  set_inner("phint", hint_bar(focused_row != nullptr));
  toast_rml(dark);
  bar_rml();
  note_rml();
  set_inner("mh", tab_name(s_win.tab));
}

}  // namespace settings_overlay
