// Stand-ins of the hub's pages (hub_pages.h): no language page opens, no dropped disc is
// taken, no label page opens, and the loose saves imported at start are not asked about.
#include "doredo/standin.h"
#include "hub_pages.h"

using doredo::input::EventResult;
using doredo::input::InputEvent;

VASK_STANDIN void hub_saves_ask_loose() {}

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
