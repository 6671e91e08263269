// The controls screen's side panel (both sticks' gates with their rows, the triggers, the
// rumble row and the shortcuts) and its lists and dialogs, as RML for refresh to place.
#include <SDL3/SDL.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "pc_controls.h"
#include "pc_controls_ui_profiles.h"
#include "pc_controls_ui_rumble.h"
#include "pc_controls_ui_screen.h"
#include "pc_controls_ui_text.h"
#include "pc_text.h"
#include "pelorin/pad.h"
#include "rml_tree.h"

namespace vask_controls_ui {

namespace {

// Scale from stick units to dp: a full deflection of 127 becomes 50 dp, which fits around the
// centre of the gate drawing at 56 dp. Dots, dead zone and gate image all use it, so they stay in
// proportion.
constexpr float kDp = 50.0f / 127.0f;
constexpr float kTwoPi = 6.2831855f;

std::string f(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%f", double(v));
  return b;
}

// Wraps a row's content in its div, with the class and id taken from the slot number. `inner` goes
// in as markup, unescaped. An S_PRINTED slot or one out of range adds nothing.
void rowi(std::string& out, int i, const std::string& base, const std::string& inner) {
  if (i < 0 || i >= kSlotCount || kSlots[i].kind == S_PRINTED) return;
  out += "<div class='" + cls(i, base.c_str()) + "' id='" + elem_id(i) + "'>" + inner + "</div>";
}

// A shortcut member is a key, a console button or a native controller button; its type decides how
// its value is read, and any type other than the first two is taken as a native button.
std::string member_name(const PcShortcutMember& m, Kind kind) {
  if (m.type == PC_SC_KEY) return vask_controls::key_name(m.value);
  if (m.type == PC_SC_TS) return ts_name(uint32_t(m.value));
  return vask_controls::button_name(m.value, kind);
}

// Draws one stick from top to bottom: gate, calibrate button, four directions, walk rows or a gap,
// dead zone and range. Everything is read afresh from the stick services, and `g` is 0 for the
// control stick and 1 for the C-stick.
void stick_column(std::string& out, int g, bool dark, Kind kind, bool accurate, bool kb) {
  const ScreenState& s = screen();
  // With the keyboard chosen, the calibrate, dead zone and range rows get the "off" class, while
  // the direction and walk rows stay active because keys can be bound to them.
  const std::string off = kb ? " off" : "";
  const int range = pc_stick_range(g), def = pc_stick_range_default(g), dead = pc_stick_dead(g);
  const int lim = pc_stick_dead_limit();
  float reach[32];
  // Without a stored calibration each of the 32 reach values becomes 1, so the dots form an even
  // circle at full deflection.
  if (pc_stick_get_calibration(g, reach) == 0) {
    for (float& r : reach) r = 1.0f;
  }
  const std::string n = std::to_string(g);
  // Calibration runs for one stick at a time, so the other column keeps its normal drawing.
  const bool calibrating = calibration().on && s.stick == g;
  // Sizes the image so that 54/128 of its width equals the stick's range in dp. A range of 127
  // gives 50 * 128 / 54, about 118.5 dp.
  const float w = float(range) * kDp * 128.0f / 54.0f;
  // Half the width is taken from the centre at 56 dp, so the image stays centred at any range; the
  // 118.5 dp image starts at about -3.3 dp.
  const float o = 56.0f - w * 0.5f;
  out += "<div class='scol' id='scol-" + n + "'><span class='sct'>" +
         tx(g == 1 ? "controls.stick.c" : "controls.stick.control") + "</span><div class='gbox' id='gate-" + n + "'>";
  out += std::string("<img class='gimg' src='controlsart://") + (g == 1 ? "gatec-" : "gate-") +
         (dark ? "dark" : "light") + "' style='left: " + f(o) + "dp; top: " + f(o) + "dp; width: " + f(w) +
         "dp; height: " + f(w) + "dp;" + (calibrating ? " visibility: hidden;" : "") + "'/>";
  for (int b = 0; b < 32; ++b) {
    // Each dot is 1/32 of a turn from the last, starting at the right and going up. With a reach
    // of 1, dot 8 is straight up, at left 54.5 and top 4.5 dp; 1.5 dp is taken off to centre the
    // dot.
    const float a = float(b) * 0.03125f * 2.0f * float(M_PI);
    const float r = calibrating ? 0.0f : reach[b] * 127.0f * kDp;
    // The sine is subtracted because top grows downwards on the screen while the stick's up is
    // positive.
    const float left = std::cos(a) * r + 56.0f - 1.5f, top = 56.0f - std::sin(a) * r - 1.5f;
    // While calibrating, the dots start hidden at the centre under "cd-" ids. Those ids carry no
    // stick number and still do not clash, since only one column can be calibrating.
    out += std::string("<div class='") + (calibrating ? "cd' id='cd-" : "rd' id='rd-" + n + "-") + std::to_string(b) +
           "' style='left: " + f(left) + "dp; top: " + f(top) + "dp;" + (calibrating ? " visibility: hidden;" : "") +
           "'></div>";
  }
  // The dead zone becomes a circle around the centre, with the same scale as the dots: 20 units
  // give a radius of about 7.9 dp.
  const float z = float(dead) * kDp;
  out += "<div class='dzc' style='left: " + f(56 - z) + "dp; top: " + f(56 - z) + "dp; width: " + f(2 * z) +
         "dp; height: " + f(2 * z) + "dp; border-radius: " + f(z) + "dp;'></div><div class='rawc' id='raw-" + n +
         "'></div><div class='sentc' id='sent-" + n + "'></div></div><span class='gnum' id='num-" + n +
         "'>&#160;</span>";
  const bool complete = calib_complete();
  std::string label;
  // The same row starts, cancels or finishes a calibration: its label is cancel until
  // calib_complete is true and finish after that, when it is also drawn as the primary button.
  if (calibrating) {
    label = tx(complete ? "controls.calibrate.finish" : "controls.calibrate.cancel");
  } else {
    label = tx("controls.slot.calibrate");
    if (!kb && pc_stick_has_calibration(g)) label += " &#160;&#10003;";
  }
  rowi(out, slot_of_stick(S_CALIB, g), std::string(calibrating && complete ? "btn cb pri" : "btn cb") + off, label);
  // Axis numbers in the order up, down, left, right, the order of the table's rows. They are not
  // ascending, so counting from 0 to 3 would show right first.
  static constexpr int kCodes[2][4] = {{2, 3, 1, 0}, {6, 7, 5, 4}};
  for (const int d : kCodes[g]) {
    const int i = slot_of_axis(uint32_t(d));
    // The direction being listened to shows a prompt instead of its binding, worded for a key or
    // for a stick.
    const std::string text =
        i == s.listen ? tx(kb ? "controls.listen.key" : "controls.listen.stick") : dir_text(uint32_t(d), kind, kb);
    rowi(out, i, "drow",
         "<span class='dl'>" + slot_name(kSlots[i]) + "</span><span class='dchip' id='dc-" + std::to_string(d) + "'>" +
             text + "</span>");
  }
  // The walk button and walk speed exist once, not per stick, so they are shown under the control
  // stick only; the other column gets a gap in their place.
  if (g == 0) {
    const int wb = kb ? pc_stick_walk_key() : pc_stick_walk_button();
    const int walk = slot_of(S_WALK);
    const std::string text = walk == s.listen ? listen_text()
                             : wb < 0         ? tx("common.none")
                             : kb             ? vask_controls::key_name(wb)
                                              : vask_controls::button_name(wb, kind);
    rowi(out, walk, "drow",
         "<span class='dl'>" + tx("controls.slot.walk") + "</span><span class='dchip'>" + text + "</span>");
    // The slider maps 10 to 90 percent onto 0 to 100, in whole numbers: a speed of 50 sits at 50,
    // and 40 at 37.
    const int p = pc_stick_walk_pct();
    rowi(out, slot_of(S_WALKPCT), "crow",
         "<span class='cl'>" + tx("controls.speed") + "</span><span class='v'>" + std::to_string(p) + "%</span>" +
             slider(slot_of(S_WALKPCT), (p - 10) * 100 / 80, -1));
  } else {
    out += "<div class='cgap'></div>";
  }
  out += "<div class='csep'></div>";
  // The dead zone's slider is relative to its limit, and a limit of 0 puts it at 0 instead of
  // dividing by zero.
  rowi(out, slot_of_stick(S_DEAD, g), "crow" + off,
       "<span class='cl'>" + tx("controls.dead") + "</span><span class='v'>" + std::to_string(dead) + "</span>" +
           slider(slot_of_stick(S_DEAD, g), lim > 0 ? dead * 100 / lim : 0, -1));
  const std::string label_range = "<span class='cl'>" + tx("controls.slot.range") + "</span>";
  std::string inner;
  // In accurate mode the range is shown as locked text without a slider, so the row offers nothing
  // to drag.
  if (accurate) {
    inner = label_range + "<span class='v'>" + std::to_string(range) + "</span><span class='lock'>" +
            tx("controls.locked") + "</span>";
  } else {
    // Ranges from 60 to 127 map onto 0 to 100, so 100 gives 59. The default is passed on the same
    // scale, where the other sliders pass -1 for having none.
    inner = label_range + "<span class='v'>" + std::to_string(range) + "</span>" +
            slider(slot_of_stick(S_RANGE, g), (range - 60) * 100 / 67, (def - 60) * 100 / 67);
  }
  rowi(out, slot_of_stick(S_RANGE, g), "crow" + off, inner);
  out += "</div>";
}

// Appends a prompt's buttons with ids ask-0, ask-1 and so on, in the order of `names`. `focus` and
// `primary` are indexes into that order and may be the same button; the class "n" plus the count
// tells how many there are.
void buttons(std::string& p, std::initializer_list<const char*> names, int focus, int primary) {
  p += "<div class='pbtns n" + std::to_string(names.size()) + "'>";
  int j = 0;
  for (const char* name : names) {
    p += std::string("<span class='btn") + (j == primary ? " pri" : "") + (j == focus ? " f" : "") + "' id='ask-" +
         std::to_string(j) + "'>" + tx(name) + "</span>";
    ++j;
  }
  p += "</div>";
}

// The escaped form of a profile's name for use as text content; attribute_text is the one for
// attributes.
std::string shown(const std::string& name) { return vask::ui::rml_escape(profile_shown(name)); }

// A value in a single-quoted attribute. A profile's name may come from a file that the
// player named, so any quote or markup in it stays text.
std::string attribute_text(const std::string& value) {
  // Quotes are replaced after rml_escape has run, so the ampersand of the new entity is not itself
  // passed through the escaping.
  std::string out;
  for (const char c : vask::ui::rml_escape(value)) {
    if (c == '\'') out += "&#39;";
    else out += c;
  }
  return out;
}

}  // namespace

// Builds the whole panel from the current state on each call: sticks, snap, triggers, rumble,
// shortcuts. The trigger bars are created empty, at 0%, with ids by which they can be filled
// later.
std::string side_panel_rml(bool dark, Kind kind, bool accurate) {
  const ScreenState& s = screen();
  const bool kb = profile_state().kb;
  std::string out = "<span class='h first'>" + tx("controls.head.sticks") + "</span>";
  stick_column(out, 0, dark, kind, accurate, kb);
  stick_column(out, 1, dark, kind, accurate, kb);
  // Explains once, below both columns, why their range rows are locked.
  if (accurate) out += "<span class='acc'>" + tx("controls.accurate_note") + "</span>";
  rowi(out, slot_of(S_SNAP), kb ? "srow off" : "srow",
       tx("controls.slot.snap") + "<span class='tog" + (pc_stick_snap() ? " on" : "") +
           "'><span class='knob'></span></span>");
  out += "<span class='h'>" + tx("controls.head.triggers") + "</span>";
  for (const char* t : {"L", "R"}) {
    // The mark at 90% is drawn only for a controller trigger without a digital button; if L has a
    // button bound, or the keyboard is chosen, the bar has no mark.
    const bool mark = !kb && vask_controls::native_for(t[0] == 'L' ? 0x0040 : 0x0020) == 0xFFFFFFFFu;
    out += std::string("<div class='trig'>") + t + "<span class='tbar'><span class='tfill' id='tf-" + t + "'></span>" +
           (mark ? "<span class='tclick' style='left: 90%;'></span>" : "") + "</span><span class='tpc' id='tp-" + t +
           "'>0%</span><span class='tdig' id='td-" + t + "'></span></div>";
  }
  out += "<span class='h'>" + tx("controls.head.controller") + "</span>";
  const std::string rlabel = tx("controls.slot.rumble");
  // The rumble row has three forms: a note that is switched off for the keyboard, a note with a
  // test chip where the strength is fixed, and a slider otherwise. The keyboard must be tested
  // first for the row to be switched off.
  if (kb) {
    rowi(out, slot_of(S_RUMBLE), "srow two off",
         rlabel + "<span class='sm'>" + tx("controls.rumble.keyboard") + "</span>");
  } else if (rumble_fixed(kind, kb)) {
    rowi(out, slot_of(S_RUMBLE), "srow two",
         rlabel + "<span class='sm'>" + tx("controls.rumble.tessaron") + "</span><span class='chip'>" +
             tx("controls.rumble.test") + "</span>");
  } else {
    const int p = rumble_pct();
    rowi(out, slot_of(S_RUMBLE), "srow",
         rlabel + "<span class='v'>" + std::to_string(p) + "</span>" + slider(slot_of(S_RUMBLE), p, -1));
  }
  out += "<span class='h'>" + tx("controls.head.shortcuts") + "</span>";
  const int M = slot_of(S_MENU), Q = slot_of(S_QUITSC), F = slot_of(S_FF);
  std::string sc;
  // One text serves both the menu and the quit shortcut, since only one slot can be listening. It
  // shows the inputs gathered so far, joined by plus signs, and a countdown while there are none.
  if (s.listen == M || s.listen == Q) {
    for (const PcShortcutMember& m : s.combo) sc += (sc.empty() ? "" : " + ") + member_name(m, kind);
    if (sc.empty()) {
      const uint64_t left = s.listen_until - ui_now_ms();
      // Counts in started seconds, so 2500 ms left shows 3 and the last moments show 1 rather than
      // 0.
      sc = tx("controls.hold_countdown", {{"n", std::to_string(left / 1000 + 1)}});
    }
  }
  // Menu and fast-forward have one name for the controller and one for the keyboard, picked by the
  // index 0 or 1. Quit has a single name, so its row is switched off while the keyboard is chosen.
  rowi(out, M, "srow",
       tx("controls.slot.menu") + "<span class='chip'>" +
           (s.listen == M ? sc : shortcut_shown(pc_shortcut_name(kb ? 1 : 0))) + "</span>");
  const char* ff = pc_ff_name(kb ? 1 : 0);
  // Listening takes precedence over the stored name, and a name that is null or empty is shown as
  // none.
  rowi(out, F, "srow",
       tx("controls.slot.ff") + "<span class='chip'>" +
           (s.listen == F          ? listen_text()
            : ff != nullptr && *ff ? std::string(ff)
                                   : tx("common.none")) +
           "</span>");
  rowi(out, Q, kb ? "srow off" : "srow",
       tx("settings.quit") + "<span class='chip'>" + (s.listen == Q ? sc : shortcut_shown(pc_quit_shortcut_name())) +
           "</span>");
  // The instructions appear only while a shortcut is being recorded, and they sit after the rows
  // so that none of the rows move.
  if (s.listen == M || s.listen == Q) out += "<span class='warn'>" + tx("controls.shortcut_how") + "</span>";
  if (s.listen == F) out += "<span class='warn'>" + tx("controls.ff_how") + "</span>";
  return out;
}

// Lists the controllers in index order, with the keyboard last. When the list is closed the result
// is empty.
std::string device_list_rml() {
  const ScreenState& s = screen();
  if (!s.listing) return {};
  std::vector<std::string> entries;
  const u32 n = PADCount();
  const s32 p1 = PADGetIndexForPort(0);
  for (u32 j = 0; j < n; ++j) {
    const char* name = PADGetNameForControllerIndex(j);
    const std::string raw = name != nullptr ? name : "";
    std::string text;
    // Player 1's controller is cut to 20 characters instead of 30, which leaves room for the note
    // after its name. A controller without a name gets a general label.
    if (s32(j) == p1) {
      text = (name != nullptr ? short_raw(raw, 20) : short_text(tx("controls.controller"), 20)) + " &#183; " +
             tx("controls.player1");
    } else {
      text = name != nullptr ? short_raw(raw, 30) : short_text(tx("controls.controller"), 30);
    }
    entries.push_back(text);
  }
  // This notice is an entry of its own and takes index 0, so with no controller connected the
  // keyboard is opt-1. Code that acts on a chosen index has to allow for it.
  if (n == 0) entries.push_back(tx("controls.none_connected"));
  entries.push_back(tx("controls.keyboard"));
  std::string r;
  for (size_t j = 0; j < entries.size(); ++j) {
    r += std::string("<div class='opt") + (int(j) == s.list_focus ? " f" : "") + "' id='opt-" + std::to_string(j) +
         "'>" + entries[j] + "</div>";
  }
  return r;
}

// Counts the selectable entries: the profiles, "new", and rename and delete unless the current
// profile is built in. Three profiles with a custom one chosen give 6: 0 to 2 are profiles, 3 is
// new, 4 rename and 5 delete.
int plist_count() {
  const ProfileState& p = profile_state();
  return int(p.profiles.size()) + 1 + (is_builtin(p.profile) ? 0 : 2);
}

std::string profile_list_rml() {
  const ScreenState& s = screen();
  if (!s.plisting) return {};
  const ProfileState& p = profile_state();
  std::string r =
      "<span class='lh'>" + tx(p.kb ? "controls.profiles.keyboard" : "controls.profiles.controller") + "</span>";
  const int P = int(p.profiles.size());
  const std::string cur = short_raw(profile_shown(p.profile), 14);
  // Uses plist_count so that the ids drawn and the number of entries agree. The order is fixed by
  // comparing j with the number of profiles.
  for (int j = 0; j < plist_count(); ++j) {
    std::string text, tag, klass = "opt";
    if (j < P) {
      const std::string& name = p.profiles[size_t(j)];
      text = std::string("<span class='ck'>") + (name == p.profile ? "&#10003;" : "") + "</span>" +
             short_raw(profile_shown(name), j == 0 ? 14 : 22);
      if (j == 0) tag = "<span class='tag'>" + tx("controls.profiles.built_in") + "</span>";
    } else if (j == P) {
      // The separator goes straight into the markup without an id, so it does not shift the
      // numbering of the entries.
      r += "<div class='psep'></div>";
      text = "+ " + tx("controls.profiles.new");
      klass = "opt act";
    } else {
      text = tx(j == P + 1 ? "controls.profiles.rename" : "controls.profiles.delete", {{"name", cur}});
      klass = "opt act";
    }
    r += "<div class='" + klass + (j == s.plist_focus ? " f" : "") + "' id='popt-" + std::to_string(j) + "'>" + text +
         tag + "</div>";
  }
  return r;
}

// Returns the open prompt's markup, or an empty string if there is none, and sets `key` to a value
// that stands for its state. A pending save question takes precedence over any dialog.
std::string prompt_rml(std::string& key) {
  const ScreenState& s = screen();
  const ProfileState& pr = profile_state();
  std::string p;
  key.clear();
  // Leaves the text span open on purpose: each branch closes it before adding its buttons, and the
  // name dialog puts its input field in between.
  auto start = [&p](const std::string& q, const std::string& t) {
    p = "<span class='q'>" + q + "</span><span class='t'>" + t;
  };
  if (s.asking) {
    start(tx("controls.ask.save"), tx(pr.kb ? "controls.ask.save.keyboard" : "controls.ask.save.controller",
                                      {{"name", bold(shown(pr.profile))}}));
    p += "</span>";
    buttons(p, {"common.save", "controls.discard"}, s.prompt_focus, 0);
  } else if (s.dialog == D_FF) {
    start(tx("controls.ask.ff",
             {{"button", bold(pc_ff_member_name(&s.ff_pending))}, {"what", bold(ts_name(s.ff_pending_ts))}}),
          tx("controls.ask.ff.then"));
    p += "</span>";
    // The second button is the primary one here, so pressing another button is favoured over using
    // this one anyway.
    buttons(p, {"controls.ff.use_anyway", "controls.ff.press_another"}, s.dialog_focus, 1);
  } else if (s.dialog == D_SWITCH) {
    start(tx("controls.ask.switch", {{"name", shown(pr.profile)}}),
          tx("controls.ask.switch.then", {{"name", shown(s.pending)}}));
    p += "</span>";
    buttons(p, {"common.save", "common.dont_save", "common.cancel"}, s.dialog_focus, 0);
  } else if (s.dialog == D_NAME_NEW || s.dialog == D_NAME_RENAME) {
    const bool fresh = s.dialog == D_NAME_NEW;
    std::string value;
    vask::ui::UiElement* field = s.doc != nullptr ? s.doc->element_by_id("pname") : nullptr;
    // If the field already exists, its present text is used, so building the prompt again keeps
    // what the player has typed. Only a newly opened dialog starts from a suggested name or, for a
    // rename, from the current one.
    if (field != nullptr) {
      value = clean_name(field->value());
    } else if (fresh) {
      value = free_name(is_builtin(pr.profile) ? std::string("Profile") : pr.profile);
    } else {
      value = pr.profile;
    }
    start(tx(fresh ? "controls.name.new" : "controls.name.rename"),
          tx(fresh ? "controls.name.new.how" : "controls.name.rename.how"));
    p += "</span><input type='text' id='pname' maxlength='24' value='" + attribute_text(value) + "'/>";
    if (!pr.name_error.empty()) p += "<span class='perr'>" + pr.name_error + "</span>";
    buttons(p, {"common.cancel", fresh ? "controls.create" : "label.rename"}, s.dialog_focus, 1);
    // The key leaves out the typed text, so it stays the same while the player types and changes
    // with the dialog, the error or the focus. That lets a caller tell when the field really has
    // to be replaced.
    key = "name|" + std::to_string(int(s.dialog)) + "|" + pr.name_error + "|" + std::to_string(s.dialog_focus);
    return p;
  } else if (s.dialog == D_DELETE) {
    // The text names the built-in profile as well as the one to be deleted, and cancel comes first
    // although delete is the primary button.
    start(tx("controls.ask.delete", {{"name", shown(pr.profile)}}),
          tx(pr.kb ? "controls.ask.delete.keyboard" : "controls.ask.delete.controller",
             {{"name", shown(builtin_profile())}}));
    p += "</span>";
    buttons(p, {"common.cancel", "controls.delete"}, s.dialog_focus, 1);
  }
  // For the prompts without an input field the markup itself is the key, so any change in text or
  // focus changes it; with no prompt open both are empty.
  key = p;
  return p;
}

}  // namespace vask_controls_ui
