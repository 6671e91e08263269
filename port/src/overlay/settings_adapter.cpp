// The controller adapter's set-up as the Settings window follows it: started from the
// adapter row, its progress bar that only ever grows (the set-up reports its steps, and
// the two long ones are eased along by the clock so the bar never stands still), its
// outcome as a note, and the 30 s in which a controller on the newly driven adapter is
// given to Player 1. While the window is open the adapter is looked at every 2 s, so the
// row comes and goes as the adapter is plugged in.
#include <stdio.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "pc_controls.h"
#include "pc_desktop.h"
#include "pc_text.h"
#include "rml_tree.h"
#include "settings_window.h"
#include "ui_doc.h"

namespace settings_overlay {

namespace {

constexpr uint64_t kLookMs = 2000;
constexpr uint64_t kClaimMs = 30000;

struct AdapterMemory {
  std::string step;  // the set-up's step last reported, "" before the first
  uint64_t step_at = 0;  // when that step began
  float shown_pct = 0;
  uint64_t looked = 0;  // the last look at the adapter
  uint64_t claim_until = 0;
};
AdapterMemory s_ad;

vask::ui::UiElement* el(const char* id) { return s_win.doc != nullptr ? s_win.doc->element_by_id(id) : nullptr; }

void body_busy(bool on) {
  if (vask::ui::UiElement* body = el("body")) body->set_class("busy", on);
}

void failure_note(const std::string& text) { s_win.note = s_win.note_err = text; }

void progress(uint64_t now) {
  if (s_win.doc != nullptr) {
    int pct = 0;
    char step[32] = "start";
    if (pc_adapter_setup_progress(&pct, step, sizeof step) != 1) {
      pct = 0;
      snprintf(step, sizeof step, "%s", s_ad.step.empty() ? "start" : s_ad.step.c_str());
    }
    // The file is the set-up program's: a number out of range is read as its nearest end.
    pct = std::clamp(pct, 0, 100);
    if (s_ad.step != step) {
      s_ad.step = step;
      s_ad.step_at = now;
    }
    const double u = double(now - s_ad.step_at) / 1000.0;
    double target = pct;
    if (s_ad.step == "prepare") target = 15 + 23 * (1 - std::exp(-u / 4));
    else if (s_ad.step == "install") target = 40 + 55 * (1 - std::exp(-u / 18));
    if (target > s_ad.shown_pct) s_ad.shown_pct = static_cast<float>(target);
    char width[32];
    snprintf(width, sizeof width, "%.2f%%", double(s_ad.shown_pct));
    if (vask::ui::UiElement* bar = el("busybar")) bar->set_property("width", width);
    const char* key = s_ad.step == "install"   ? "settings.adapter.step.install"
                      : s_ad.step == "prepare" ? "settings.adapter.step.prepare"
                      : s_ad.step == "done"    ? "settings.adapter.step.done"
                                               : "settings.adapter.step.find";
    if (vask::ui::UiElement* text = el("busystep")) {
      text->set_inner_rml(
          vask::ui::rml_escape(tx(key, {{"percent", std::to_string(static_cast<int>(s_ad.shown_pct))}})));
    }
  }
  unsigned long code = 0;
  if (pc_adapter_setup_poll(&code) != 0) return;
  s_win.adapter_running = false;
  body_busy(false);
  s_win.note_err.clear();
  switch (code) {
    case 0:
      s_win.note = tx("settings.note.adapter_done_plug");
      s_win.adapter_claim = true;
      break;
    case 2: s_win.note = tx("settings.note.adapter_none"); break;
    case 6: s_win.note = tx("settings.note.adapter_declined"); break;
    default: failure_note(tx("settings.note.adapter_failed")); break;
  }
  s_win.note_big = s_win.note;
  rebuild();
}

}  // namespace

void adapter_start() {
  if (s_win.adapter_running) return;
  const int started = pc_adapter_setup_start();
  if (started == 0) {
    s_win.adapter_running = true;
    s_win.adapter_shown = true;
    s_win.note.clear();
    body_busy(true);
  } else if (started == -2) {
    s_win.note = tx("settings.note.adapter_declined");
  } else if (started == -1) {
    failure_note(tx("settings.note.adapter_missing"));
  } else {
    failure_note(tx("settings.note.adapter_failed"));
  }
  rebuild();
}

void adapter_frame(uint64_t now) {
  if (!s_win.open) {
    s_win.adapter_shown = false;
  } else if (!s_win.adapter_running && (s_ad.looked == 0 || now - s_ad.looked >= kLookMs)) {
    s_ad.looked = now != 0 ? now : 1;
    const int before = pc_adapter_needs_setup();
    if (pc_adapter_refresh() != before) rebuild();
  }
  if (s_win.adapter_claim) {
    if (s_ad.claim_until == 0) {
      s_ad.claim_until = now + kClaimMs;
    } else if (now >= s_ad.claim_until) {
      s_win.adapter_claim = false;
      s_ad.claim_until = 0;
    }
  }
  if (s_win.adapter_running) {
    progress(now);
  } else {
    s_ad.step.clear();
    s_ad.shown_pct = 0;
  }
  if (s_win.adapter_claim && pc_controls_claim_tessaron_pad() == 1) {
    s_win.adapter_claim = false;
    s_ad.claim_until = 0;
    s_win.note_big = s_win.note = tx("settings.note.adapter_done");
    s_win.note_err.clear();
    rebuild();
  }
}

void forget_adapter() { s_ad = AdapterMemory{}; }

}  // namespace settings_overlay
