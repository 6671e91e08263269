// Stand-ins of the hub's pages (hub_pages.h): no page ever opens, no dropped file is taken,
// and no label page opens.
#include "doredo/standin.h"
#include "hub_pages.h"
#include "hub_text.h"
#include "pc_paths.h"
#include "pc_options.h"
#include "pc_text.h"

using doredo::input::EventResult;
using doredo::input::InputEvent;

VASK_STANDIN void hub_saves_attach(vask::ui::UiDocument*, std::function<void()>) {}
VASK_STANDIN bool hub_saves_is_open() { return false; }
VASK_STANDIN void hub_saves_open() {}
VASK_STANDIN void hub_saves_close() {}
VASK_STANDIN void hub_saves_frame() {}
VASK_STANDIN void hub_saves_click(vask::ui::UiElement*) {}
VASK_STANDIN EventResult hub_saves_event(const InputEvent&) { return EventResult::Pass; }
VASK_STANDIN void hub_saves_name_press() {}
VASK_STANDIN void hub_saves_ask_loose() {}
VASK_STANDIN bool hub_saves_is_save_file(const std::string&) { return false; }
VASK_STANDIN void hub_saves_drop(const std::string&) {}
VASK_STANDIN void hub_saves_offer_copy(int) {}

VASK_STANDIN void hub_lang_attach(vask::ui::UiDocument*) {}
VASK_STANDIN bool hub_lang_is_open() { return false; }
VASK_STANDIN bool hub_lang_look_is_open() { return false; }
VASK_STANDIN void hub_lang_open(bool) {}
VASK_STANDIN void hub_lang_frame() {}
VASK_STANDIN bool hub_lang_click(vask::ui::UiElement*) { return false; }
VASK_STANDIN bool hub_lang_drop(const std::string&) { return false; }
VASK_STANDIN bool hub_lang_event(const InputEvent&) { return false; }
VASK_STANDIN EventResult hub_lang_look_event(const InputEvent&) { return EventResult::Pass; }
VASK_STANDIN int hub_lang_focus() { return -1; }
VASK_STANDIN int hub_lang_buttons() { return 0; }
VASK_STANDIN void hub_lang_set_focus(int) {}

namespace hub {
VASK_STANDIN void open_labels() {}
}  // namespace hub

// The hub's own list is not built: the introduction, then each entry's text on a line.
VASK_STANDIN std::string hub_accurate_list_rml() {
  std::string out = "<div class='awi'>" + tx("accurate.what_off.intro") + "</div>";
  for (int i = 0; i < pc_accurate_list_count(); ++i) {
    if (const PcAccurateRow* row = pc_accurate_list_at(i)) out += "<div class='adr'>" + tx(row->key) + "</div>";
  }
  return out;
}
