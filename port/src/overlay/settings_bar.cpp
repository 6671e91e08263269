// The parts of the Settings document around the list: the menu bar with its drop list,
// the cheats' sub-menu and the About card; the go-back and quit dialogs, the list dialog,
// the toast and the note line.
#include <cstdio>
#include <string>

#include "hub_pages.h"
#include "pc_controls.h"
#include "doredo/input/clock.hpp"
#include "pc_debug.h"
#include "pc_desktop.h"
#include "pc_paths.h"
#include "pc_platform.h"
#include "pc_single_instance.h"
#include "pc_smooth.h"
#include "pc_text.h"
#include "pc_update.h"
#include "pc_whatadds.h"
#include "rml_tree.h"
#include "settings_rows.h"
#include "settings_window.h"
#include "ui_doc.h"
#include "ui_window.h"

namespace settings_overlay {

namespace {

using vask::ui::rml_escape;
using vask::ui::UiElement;

// Places measured in the previous layout; a hidden element (laid out at 0) keeps its last.
float s_menu_left[3] = {0, 0, 0};
// Tops of the cheats drop's two opener rows, indexed like s_win.bar_sub: 0 for mi-exp, 1 for
// mi-put. 0 means not measured yet, and bar_rml keeps the sub-menu hidden until there is a real
// value.
float s_row_top[2] = {0, 0};
bool s_what_shown = false;  // the list dialog is written and not cleared since
std::string s_root;  // the program's root folder, kept after the first look

constexpr const char* kRing = "<span class='fring'></span>";

// Null without a document, so callers test the result before they use it; the rebuild functions
// can then run with no document at all.
UiElement* el(const char* id) { return s_win.doc != nullptr ? s_win.doc->element_by_id(id) : nullptr; }

std::string px(float v) {
  char text[64];
  snprintf(text, sizeof text, "%fpx", static_cast<double>(v));
  return text;
}

// Escapes after the values are filled in, so a value with an ampersand or an angle bracket is
// escaped along with the text around it.
std::string esc_tx(const char* key, TextValues values = {}) { return rml_escape(tx(key, values)); }

// An empty result means no sub-menu is open, and bar_rml takes it as the sign to hide the msub
// element.
std::string cheats_sub_rml() {
  std::string out;
  if (s_win.bar_menu == BAR_CHEATS && s_win.bar_sub == 1) {
    out = "<div class='mhd2'>" + esc_tx("cheats.put_in_pc.header") + "</div>";
    for (int i = 0; i < pc_cheat_put_count(); ++i) {
      out += bar_item("mi-put-" + std::to_string(i), esc_tx(pc_cheat_put_key(i)),
                      "<span class='msub'>" + esc_tx("cheats.to_99") + "</span>", pc_cheat_put_mark(i) == 1);
    }
  } else if (s_win.bar_menu == BAR_CHEATS && s_win.bar_sub == 0) {
    // The number in the id is the multiplier itself, not a position: the third entry is mi-exp-5.
    // The entry equal to the current multiplier gets the dot.
    for (int t : {1, 2, 5, 10}) {
      const std::string label = t == 1 ? tx("cheats.exp.normal") : tx("cheats.exp.times", {{"n", std::to_string(t)}});
      out += "<div class='mi' id='mi-exp-" + std::to_string(t) + "'><span class='mck'>" +
             (t == pc_cheat_exp_multiplier() ? "&#9679;" : "") + "</span>" + rml_escape(label) + "</div>";
    }
  }
  return out;
}

std::string drop_rml() {
  switch (s_win.bar_menu) {
    case BAR_FILE: {
      // The name "None" stands for no shortcut: the Quit row then has an empty right side instead
      // of a key label.
      const std::string name = pc_quit_shortcut_name();
      const std::string quit = name == "None" ? std::string() : "<span class='kk'>" + name + "</span>";
      return bar_item("mi-full", tx("menu.fullscreen"), "<span class='kk'>F11</span><span class='kk'>Alt+Enter</span>",
                      pc_platform_is_fullscreen() != 0) +
             bar_item("mi-folder", tx("menu.open_folder"), "", false) + "<div class='msep'></div>" +
             bar_item("mi-settings", tx("menu.settings"),
                      std::string("<span class='kk'>") + pc_controls_menu_name(1) + "</span>", false) +
             bar_item("mi-quit", tx("settings.quit"), quit, false);
    }
    case BAR_CHEATS: {
      std::string out = "<div class='mhd'>" + esc_tx("cheats.header") + "</div>";
      // Without permission for cheats the drop keeps its header but loses these rows. The debug
      // row below has its own test and can still appear.
      if (pc_cheats_allowed() != 0) {
        for (int w = 0; w < 4; ++w) {
          const std::string right =
              w == 0 ? "<span class='msub'>" + esc_tx("cheats.instant_win.sub") + "</span>" : std::string();
          out += bar_item("mi-cheat-" + std::to_string(w), esc_tx(pc_cheat_name_key(w)), right, pc_cheat_on(w) != 0);
        }
        // A multiplier under 2 reads as off and has no check mark; 5 gives the "times" text with n
        // = 5 and a check mark.
        const int x = pc_cheat_exp_multiplier();
        const std::string state =
            x < 2 ? esc_tx("cheats.exp.off") : esc_tx("cheats.exp.times", {{"n", std::to_string(x)}});
        out += bar_item("mi-exp", esc_tx("cheats.exp"),
                        "<span class='msub'>" + state + "</span><span class='marr'>&#8250;</span>", x > 1) +
               "<div class='msep'></div>" +
               bar_item(
                   "mi-put", esc_tx("cheats.put_in_pc"),
                   "<span class='msave'>" + esc_tx("cheats.changes_save") + "</span><span class='marr'>&#8250;</span>",
                   false);
      }
      if (pc_debug_enabled() != 0) {
        out += "<div class='msep'></div>" +
               bar_item("mi-debug", esc_tx("menu.debug"), "<span class='kk'>F1</span>", false);
      }
      return out;
    }
    case BAR_HELP:
      return bar_item("mi-report", tx("menu.report"), "<span class='kk'>F8</span>", false) +
             "<div class='msep'></div>" + bar_item("mi-about", tx("menu.about"), "", false);
    default: return std::string();
  }
}

}  // namespace

// Both text and right go in as RML without escaping, so that right can hold key labels and arrows.
// A caller with plain text has to escape it first, as esc_tx does.
std::string bar_item(const std::string& id, const std::string& text, const std::string& right, bool check) {
  return "<div class='mi' id='" + id + "'><span class='mck'>" + (check ? "&#10003;" : "") + "</span>" + text +
         "<span class='mr'>" + right + "</span></div>";
}

// Works in two halves: it first reads positions from the elements of the last layout, then
// replaces their RML. Measuring after the replacement would look at new elements that have not
// been laid out.
void bar_rml() {
  if (s_win.doc == nullptr) return;
  // Leaving the cheats menu forgets its sub-menu, so opening the menu again starts with the drop
  // alone.
  if (s_win.bar_menu != BAR_CHEATS) s_win.bar_sub = -1;
  if (UiElement* body = el("body")) {
    body->set_class("baronly", s_win.bar && !s_win.open);
    body->set_class("aboutopen", s_win.about && !s_win.open);
  }
  for (int i = 0; i < 3; ++i) {
    const UiElement* e = el(("mb-" + std::to_string(i)).c_str());
    if (e != nullptr && e->absolute_left() > 0.5f) s_menu_left[i] = e->absolute_left();
  }
  const char* const kOpeners[2] = {"mi-exp", "mi-put"};
  for (int i = 0; i < 2; ++i) {
    const UiElement* e = el(kOpeners[i]);
    if (e != nullptr && e->absolute_top() > 0.5f) s_row_top[i] = e->absolute_top();
  }
  // The range test guards the index into s_menu_left below: a bar_menu outside it, such as a
  // negative one, counts as no open menu. The drop starts at 10 px until its title has been
  // measured.
  const bool menu_open = s_win.bar_menu >= 0 && s_win.bar_menu < BAR_MENUS;
  float drop_left = 10;
  if (menu_open && s_menu_left[s_win.bar_menu] > 0) drop_left = s_menu_left[s_win.bar_menu];
  // Stays at -1 when no sub-menu is open or its opener row has no measured place; the sub-menu
  // then gets neither a position nor the show class.
  float sub_top = -1;
  if (s_win.bar_menu == BAR_CHEATS && s_win.bar_sub >= 0 && s_win.bar_sub < 2 && s_row_top[s_win.bar_sub] > 0) {
    sub_top = s_row_top[s_win.bar_sub];
  }
  if (UiElement* bar = el("mbar")) {
    // The order has to match the BAR_ values: the index is compared with bar_menu here and becomes
    // the mb- id that the measuring loop above looks up.
    static const char* const kTitles[3] = {"menu.file", "menu.cheats", "menu.help"};
    std::string titles;
    for (int i = 0; i < 3; ++i) {
      titles += std::string("<span class='mb") + (i == s_win.bar_menu ? " open" : "") + "' id='mb-" +
                std::to_string(i) + "'>" + esc_tx(kTitles[i]) + "</span>";
    }
    bar->set_inner_rml(titles);
  }
  const bool may_show = !s_win.open || !s_win.report;
  const std::string sub = cheats_sub_rml();
  // The marks on the put entries last only while that sub-menu is open; any rebuild without it
  // clears them, so it opens unmarked the next time.
  if (!(s_win.bar_menu == BAR_CHEATS && s_win.bar_sub == 1)) pc_cheat_put_clear_marks();
  if (UiElement* e = el("msub")) {
    e->set_inner_rml(sub);
    e->set_class("show", !sub.empty() && sub_top >= 0 && may_show);
    e->set_class("wide", s_win.bar_sub == 1);
    if (sub_top >= 0) {
      const vask::ui::UiContext* ui = vask::ui::window_context();
      const float ratio = ui != nullptr ? ui->dp_ratio() : 1.0f;
      // drop_left and sub_top are measured pixels, while 364 and 7 are scaled by the dp ratio. At
      // a ratio of 1.5, with the drop at 20 and the row at 200, the sub-menu goes to 20 + 546 =
      // 566 and 200 - 10.5 = 189.5.
      e->set_property("left", px(drop_left + 364 * ratio));
      e->set_property("top", px(sub_top - 7 * ratio));
    }
  }
  if (UiElement* e = el("mdrop")) {
    e->set_inner_rml(drop_rml());
    e->set_class("show", menu_open && may_show);
    e->set_class("cheats", s_win.bar_menu == BAR_CHEATS);
    e->set_property("left", px(drop_left));
  }
  UiElement* about = el("about");
  if (about != nullptr && s_win.about) {
    about->set_inner_rml("<span class='at'>Velmaris</span><span class='av'>" + std::string(pc_debug_build_stamp()) +
                         "</span><span class='ah'>" + tx("about.thanks") + "</span><span class='al'>" +
                         tx("about.pelorin") + "</span><span class='al'>" + tx("about.libraries") +
                         "</span><span class='al'>" + tx("about.freetype") + "</span><span class='al'>" +
                         tx("about.decomp") + "</span><span class='al'>" + tx("about.fonts") +
                         "</span><span class='an'>" + tx("about.rights") +
                         "</span><span class='btn' id='about-close'>" + tx("about.close") + "</span>");
  }
}

// The go-back question and the quit question share the element fqdlg, and the go-back question
// wins when both are set.
void dialogs_rml() {
  if (UiElement* e = el("fqdlg")) {
    std::string rml;
    const auto ring = [](bool on) { return on ? std::string(kRing) : std::string(); };
    if (s_win.gb) {
      PcUpdateStatus st{};
      st = update_status();
      // The same test as in gb_answer, so the button's label agrees with what it does: while
      // Studio runs, the answer closes Studio and leaves the question up. Outside the hub Studio
      // is not looked for, and the text is the "later" one, because gb_answer then only leaves a
      // note instead of exiting.
      const bool studio = s_win.in_hub && about_studio_open();
      const std::string label =
          studio ? esc_tx("update.close_button", {{"program", "Studio"}}) : tx("update.go_back_button");
      const char* cls = studio ? "" : " danger";
      const std::string ask = studio ? tx("update.go_back_close", {{"program", "Studio"}})
                                     : tx(s_win.in_hub ? "update.go_back_ask" : "update.go_back_ask_later",
                                          {{"version", st.previous}, {"program", "Velmaris"}});
      const std::string warn = tx("update.go_back_warn", {{"version", st.previous}, {"current", st.current}});
      const std::string title = tx("update.go_back_title", {{"version", st.previous}});
      // gb_focus 0 is Cancel and 1 is the go button; go_back_button sets 0, so the question opens
      // on Cancel.
      rml = "<span class='fqt'>" + rml_escape(title) + "</span><span class='fqs'>" + rml_escape(ask) +
            "</span><span class='fqs gbwarn'>" + rml_escape(warn) + "</span><span class='fqbtns'><span class='fqb" +
            (s_win.gb_focus == 0 ? " f" : "") + "' id='gb-cancel'>" + ring(s_win.gb_focus == 0) + tx("common.cancel") +
            "</span><span class='fqb" + cls + (s_win.gb_focus == 1 ? " f" : "") + "' id='gb-go'>" +
            ring(s_win.gb_focus == 1) + label + "</span></span>";
    } else if (s_win.fq && s_win.full && !s_win.in_hub) {
      // fq_focus counts 0 for Cancel, 1 for Quit and 2 for the "don't ask" box, which is not the
      // order on the screen.
      rml = "<span class='fqt'>" + tx("settings.quit.title") + "</span><span class='fqs'>" +
            tx("settings.quit.detail") + "</span><span class='fqchk" + (s_win.fq_focus == 2 ? " f" : "") +
            "' id='fq-noask'>" + ring(s_win.fq_focus == 2) + "<span class='cb" + (s_win.fq_noask ? " on" : "") + "'>" +
            (s_win.fq_noask ? "&#10003;" : "") + "</span>" + tx("settings.quit.dont_ask") +
            "</span><span class='fqbtns'><span class='fqb" + (s_win.fq_focus == 0 ? " f" : "") + "' id='fq-cancel'>" +
            ring(s_win.fq_focus == 0) + tx("common.cancel") + "</span><span class='fqb danger" +
            (s_win.fq_focus == 1 ? " f" : "") + "' id='fq-quit'>" + ring(s_win.fq_focus == 1) + tx("settings.quit") +
            "</span></span>";
    }
    // Runs with neither question up as well: rml is then empty and clears the old dialog.
    e->set_inner_rml(rml);
  }
  if (UiElement* e = el("whatdlg")) {
    // The list is built once per opening, so rebuilds while it is up don't read adds.txt again. A
    // change of what_adds shows only after a call with s_win.what false has cleared the dialog.
    if (s_win.what && !s_what_shown) {
      const std::string list = s_win.what_adds ? pc_whatadds_rml() : hub_accurate_list_rml();
      e->set_inner_rml("<span class='fqt'>" + tx(s_win.what_adds ? "adds.title" : "accurate.what_off.title") +
                       "</span><div id='whatlist'>" + list +
                       "</div><span class='fqbtns'><span class='fqb f' id='what-close'><span class='fring'></span>" +
                       tx("common.back") + "</span></span>");
      s_what_shown = true;
    } else if (!s_win.what && s_what_shown) {
      e->set_inner_rml("");
      s_what_shown = false;
    }
  }
}

void toast_rml(bool dark) {
  UiElement* e = el("toast");
  if (e == nullptr || s_win.toast_until == 0) return;
  const std::string press =
      tx("settings.toast.press",
         {{"button", std::string("<b>") + pc_controls_menu_name(s_win.ctrl == CTRL_KEYBOARD ? 1 : 0) + "</b>"}});
  // toast_msg goes in as RML in place of the usual button hint, so whoever sets it escapes its
  // plain text, as open_folder_or_say does.
  const std::string text =
      !s_win.toast_msg.empty() ? s_win.toast_msg : press + "<span id='tsub'>" + tx("settings.toast.sub") + "</span>";
  e->set_inner_rml(std::string("<img id='tlogo' src='menuicon://o-") + (dark ? "dark" : "light") +
                   "'/><span id='ttext'>" + text + "</span>");
}

void open_folder_or_say(const char* folder) {
  if (folder == nullptr || folder[0] == '\0') return;
  // An automated run opens nothing and goes on to the failure message, as a failed opening does;
  // only a successful opening returns here.
  if (!pc_platform_automated_run() && pc_desktop_open_folder(folder)) return;
  if (pc_platform_automated_run())
    printf("[settings_overlay] the folder %s was not opened (an automated run)\n", folder);
  // Escaped because the note and the toast are both inserted as RML, and a folder's name may hold
  // an ampersand.
  const std::string said = vask::ui::rml_escape(tx("settings.note.folder_failed", {{"folder", folder}}));
  if (s_win.open) {
    s_win.note = s_win.note_err = said;
  } else {
    s_win.toast_msg = "<b>" + said + "</b>";
    // Long enough to read a path by.
    s_win.toast_until = doredo::input::now_ms() + 10000;
  }
  rebuild();
}

void note_rml() {
  UiElement* e = el("live");
  if (e == nullptr) return;
  e->set_inner_rml(s_win.note);
  e->set_class("empty", s_win.note.empty());
  // A note counts as an error or as big by equality with the remembered text, so a different note
  // drops the look without note_err being cleared. Both can hold at once, as after a failed
  // adapter set-up.
  e->set_class("err", !s_win.note.empty() && s_win.note == s_win.note_err);
  e->set_class("big", !s_win.note.empty() && s_win.note == s_win.note_big);
}

bool about_studio_open() {
  // An empty root is looked up again on the next call; otherwise the kept path saves the lookup on
  // each rebuild of the go-back question.
  if (s_root.empty()) {
    char path[1300];
    s_root = pc_paths_dir(PC_PLACE_ROOT, path, sizeof path);
  }
  return pc_apps_running(PC_APP_STUDIO, s_root.c_str()) != 0;
}

// Places and flags here describe one document's elements. If s_what_shown stayed true for a new
// document, dialogs_rml would take its empty list dialog for one already written.
void reset_bar_memory() {
  s_root.clear();
  for (float& v : s_menu_left) v = 0;
  for (float& v : s_row_top) v = 0;
  s_what_shown = false;
}

}  // namespace settings_overlay
