// The small builders that turn one Settings row into RML: switches, the control at a row's
// right end, the fast-forward link and the second lines. Texts from the language files go
// in as written, so a translation may carry markup; texts from elsewhere are escaped.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pc_controls.h"
#include "pc_settings.h"
#include "pc_text.h"
#include "pc_update.h"
#include "rml_tree.h"
#include "settings_rows.h"
#include "settings_window.h"

namespace settings_overlay {

namespace {

bool is_update_or_logs(Live live) { return live == LIVE_UPD_VERSION || live == LIVE_LOGS; }

PcUpdateStatus poll_update() {
  PcUpdateStatus u{};
  u = update_status();
  return u;
}

// A row without options gives an empty string, so options[0] is never read from an empty list.
std::string first_word(const RowDef& r) { return r.options.empty() ? std::string() : word(r.options[0]); }

// Picks the frame-rate row's second line from the row's value and the display's rates. Values of 0
// or less get the plain line. Value 1 gets the held-back line when the current rate is known and
// below the best one. Higher values test for an unknown rate first, then for a held-back display,
// and last for a chosen rate above the current one.
std::string frame_rate_sub(const RowDef& r) {
  const DisplayRates d = display_rates();
  const std::string plain = tx("settings.frame_rate.sub");
  const std::string held =
      tx("settings.frame_rate.held_back", {{"hz", std::to_string(d.now)}, {"best", std::to_string(d.best)}});
  if (r.value <= 0) return plain;
  if (r.value == 1) return d.now > 0 && d.best > d.now ? held : plain;
  if (d.now <= 0) return plain;
  if (d.now < d.best) return held;
  // The option's own text is read as a number: an option "120" on a display now at 60 gives cap
  // 120 and the "above" line. Text that doesn't start with a number reads as 0, which the cap > 0
  // test turns into the plain line.
  const int cap = static_cast<size_t>(r.value) < r.options.size()
                      ? static_cast<int>(strtol(r.options[static_cast<size_t>(r.value)].c_str(), nullptr, 10))
                      : 0;
  if (cap > 0 && cap > d.now) return tx("settings.frame_rate.above", {{"hz", std::to_string(d.now)}});
  return plain;
}

}  // namespace

// The id goes between single quotes as given, so it must not hold a quote itself; null leaves the
// attribute out. Ordinary rows pass null because the row's own div carries the id, while the
// accurate card passes the id and asks for the focus ring here.
std::string switch_rml(bool on, bool acc, bool ring, const char* id) {
  std::string out = "<div class='tog";
  if (on) out += " on";
  if (acc) out += " acc";
  out += "'";
  if (id != nullptr) out += std::string(" id='") + id + "'";
  out += "><img class='tf' src='menuicon://tog-fill'/><img class='te' src='menuicon://tog-edge'/>";
  if (ring) out += "<span class='tring'></span>";
  out += "<div class='knob'><img class='kf' src='menuicon://tog-knob'/><span class='ck'>&#10003;</span></div></div>";
  return out;
}

std::string control_rml(const RowDef& r) {
  switch (r.kind) {
    case SELECT: {
      std::string rec;
      // The mark appears only in the hub or the full window, and only while the chosen value is
      // the recommended one. The frame-rate row never gets it in its closed box, though row_entry
      // still marks the recommended choice in its drop list.
      if ((s_win.in_hub || s_win.full) && r.rec == r.value && r.live != LIVE_FRAME_RATE) {
        rec = "<span class='rec'>" + tx("settings.recommended") + "</span>";
      }
      // row_entry searches this markup for the exact text class='sel' to mark an open drop list,
      // so a change to the quotes or the class here must be made there too.
      return "<div class='sel'><span class='st'>" + select_box_text(r) + rec +
             "</span><span class='caret'>\xE2\x96\xBC</span></div>";
    }
    case TOGGLE: return switch_rml(r.value != 0, r.live == LIVE_ACC_DEFAULT, false, nullptr);
    case SLIDER: {
      const int n = static_cast<int>(r.options.size());
      // There are n - 1 steps between n options: with 5 options, value 2 gives 200 / 4 = 50
      // percent. A slider with a single option or none stays at 0, which also avoids dividing by
      // zero.
      const int pct = n > 1 ? r.value * 100 / (n - 1) : 0;
      const std::string val = r.value >= 0 && r.value < n ? r.options[static_cast<size_t>(r.value)] : std::string();
      return "<div class='sl'><span class='track'><span class='fillbar' style='width: " + std::to_string(pct) +
             "%;'></span><span class='thumb' style='left: " + std::to_string(pct) +
             "%;'><img class='tk' src='menuicon://tog-knob'/></span></span><span class='val'>" + val + "</span></div>";
    }
    case ACTION:
      if (is_update_or_logs(r.live)) {
        const char* icon = "folder";
        const char* cls = "";
        if (r.live == LIVE_UPD_VERSION) {
          const PcUpdateStatus u = poll_update();
          if (u.state == PC_UPDATE_READY) {
            icon = "restart";
            // The restart button is live under the same condition that gives about_sub's ready
            // line its accent: in the hub, with no other program running.
            cls = s_win.in_hub && u.other_running == 0 ? "" : " off";
          } else {
            icon = "download";
            // After a failure the button stays live if the status still names a latest version, so
            // the download can be offered again; about_sub colours its failure line by the same
            // test.
            const bool live = u.state == PC_UPDATE_AVAILABLE || (u.state == PC_UPDATE_FAILED && u.latest[0] != 0);
            cls = live ? "" : " off";
          }
        }
        return std::string("<div class='ibtn") + cls + "'><img src='menuicon://" + icon + "'/></div>";
      }
      return "<div class='sel'>" + (r.live == LIVE_UPD_BACK ? tx("update.go_back_button") : first_word(r)) +
             "<span class='caret'>\xE2\x80\xBA</span></div>";
    case INFO:
    case DISABLED:
    case OPEN: return "<div class='infotext'>" + first_word(r) + "</div>";
    default: return std::string();
  }
}

// Makes the link that row_entry puts beside the fast-forward speed. The item number must be the
// link's own place in the item list, one past the speed row, since the id is built from it. An
// empty binding name changes both the shown text and the action's word.
std::string ff_link_rml(bool focused, int item) {
  const std::string name = pc_ff_name(s_win.ctrl == CTRL_KEYBOARD ? 1 : 0);
  const std::string what = name.empty() ? tx("settings.speed_ff.not_set") : "<span class='kc'>" + name + "</span>";
  const std::string action = tx(name.empty() ? "settings.speed_ff.set" : "settings.speed_ff.change");
  return std::string("<span class='dlink") + (focused ? " f" : "") + "' id='item-" + std::to_string(item) + "'>" +
         what + "<span class='dot'>\xC2\xB7</span>" + action + "<span class='chev'>&#8250;</span></span>";
}

// The order of the tests decides which text wins: a lock reason hides everything else, then come
// the lines that depend on live state, then the row's fixed text. With for_help set, the result is
// for the help line, and a row without text of its own may borrow its group's. An index outside
// s_rows gives an empty string.
std::string row_sub(int index, bool for_help) {
  if (index < 0 || static_cast<size_t>(index) >= s_rows.size()) return std::string();
  const RowDef& r = s_rows[static_cast<size_t>(index)];
  if (r.locked && r.lock_reason != nullptr) return tx(r.lock_reason);
  // A negative s_backend_at_start skips this branch, so the row then falls through to its ordinary
  // line.
  if (r.live == LIVE_BACKEND && s_backend_at_start >= 0 && s_backend_at_start != r.value) {
#ifdef _WIN32
    const char* name = r.value == 1 ? "Direct3D 12" : r.value == 2 ? "Direct3D 11" : "Vulkan";
#else
    // The word is kept in a named string because name points into it until tx has used it; a
    // temporary would be gone by then.
    const std::string null_name = word("settings.renderer.null");
    const char* name = r.value == 1 ? null_name.c_str() : "Vulkan";
#endif
    std::string out = tx(r.sub) + "<br/>" + tx("settings.renderer.pending", {{"renderer", name}});
    // The help line leaves the link out, so the id restartnow isn't written a second time for the
    // same row.
    if (s_win.in_hub && !for_help) {
      out += " \xC2\xB7 <span class='checknow' id='restartnow'>" + tx("update.restart") + "</span>";
    }
    return out;
  }
  if (r.live == LIVE_UPD_VERSION || r.live == LIVE_UPD_BACK) return about_sub(r);
  if (r.live == LIVE_FRAME_RATE) {
    const std::string line = frame_rate_sub(r);
    return for_help ? tx("settings.frame_rate.help", {{"line", line}}) : line;
  }
  if (r.sub != nullptr) return tx(r.sub);
  if (!for_help) return std::string();
  // Walks upward to the nearest group header of the same tab and uses its text. With a header at 4
  // and plain rows at 5 and 6, index 6 passes 5 and stops at 4. An INFO row or another tab ends
  // the search with nothing.
  for (int i = index - 1; i >= 0; --i) {
    const RowDef& g = s_rows[static_cast<size_t>(i)];
    if (g.tab != r.tab || g.kind == INFO) break;
    if (g.kind == GROUP) return g.sub != nullptr ? tx(g.sub) : std::string();
  }
  return std::string();
}

// Builds the second line of the two update rows; other rows get an empty string. The status is
// read once into u, so the line, its colour and the check link all describe the same moment.
std::string about_sub(const RowDef& r) {
  if (r.live == LIVE_UPD_BACK) return tx("update.go_back_help", {{"version", poll_update().previous}});
  if (r.live != LIVE_UPD_VERSION) return std::string();
  const PcUpdateStatus u = poll_update();
  const bool checks = pc_settings_int("update_check", 1) != 0;
  std::string line;
  const char* cls = "ust";
  switch (u.state) {
    case PC_UPDATE_OFF: line = tx("update.off"); break;
    case PC_UPDATE_CHECKING: line = tx("update.checking"); break;
    case PC_UPDATE_UP_TO_DATE: line = tx("update.up_to_date"); break;
    case PC_UPDATE_AVAILABLE:
      line = tx("update.available", {{"version", u.latest}});
      cls = "ust acc";
      break;
    case PC_UPDATE_DOWNLOADING: {
      // The size is tested first because it can be zero, which would divide by zero; then 0
      // percent is shown. 50 bytes done of 200 give 5000 / 200 = 25.
      const uint64_t pct = u.size != 0 ? u.done * 100 / u.size : 0;
      line = tx("update.downloading", {{"version", u.latest}, {"percent", std::to_string(pct)}});
      break;
    }
    case PC_UPDATE_READY:
      if (!s_win.in_hub) {
        line = tx("update.note.ready");
      } else if (u.other_running == 0) {
        line = tx("update.ready", {{"version", u.latest}});
        cls = "ust acc";
      } else {
        line = tx("update.ready", {{"version", u.latest}}) + " " + tx("update.close_other", {{"program", "Studio"}});
      }
      break;
    case PC_UPDATE_FAILED:
      line = u.error_key[0] != 0 ? tx(u.error_key) : tx("update.failed");
      // The detail is itself a text key with the entry's name filled in. The finished reason is
      // escaped, since the entry doesn't come from the language files, while the failure line goes
      // in as written.
      if (u.error_key[0] != 0 && u.error_detail[0] != 0)
        line =
            tx("update.failed.because",
               {{"failure", line}, {"reason", vask::ui::rml_escape(tx(u.error_detail, {{"entry", u.error_entry}}))}});
      cls = u.latest[0] != 0 ? "ust acc" : "ust err";
      break;
    // States without a case of their own, PC_UPDATE_IDLE among them, land here, and the setting
    // for automatic checks picks the text.
    default: line = tx(checks ? "update.unavailable" : "update.off"); break;
  }
  std::string out = tx("update.shared_version") + "<br/><span class='" + cls + "'>" + line + "</span>";
  // The check link is offered only in states where no check or download is running and no update
  // waits, and only if checks are on and the current version is known.
  const bool idle_like = u.state == PC_UPDATE_IDLE || u.state == PC_UPDATE_UP_TO_DATE || u.state == PC_UPDATE_FAILED;
  if (idle_like && checks && u.current[0] != 0) {
    out += " \xC2\xB7 <span class='checknow' id='checknow'>" + tx("update.check_now") + "</span>";
  }
  return out;
}

}  // namespace settings_overlay
