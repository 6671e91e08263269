// The hub's state and the page operations: every text goes in escaped, every look is a
// class on "body", and both do nothing while no page is loaded.
#include <string>

#include "doredo/time.hpp"
#include "hub_internal.h"
#include "pc_controls.h"
#include "pc_lang.h"
#include "pc_text.h"
#include "pelorin/pad.h"
#include "rml_tree.h"

namespace hub {

vask::ui::UiContext* s_ui = nullptr;
vask::ui::UiDocument* s_doc = nullptr;
bool s_no_disc = false;
bool s_disc_found = false;
bool s_play = false;
uint64_t s_play_at = 0;
bool s_quit = false;

namespace {
int s_lang_kept = -1;  // kept language discs, asked once per run
std::string s_keys_shown;  // the keys line as last written

// The key Player 1's keyboard has for a console button (RML, as key names are), or the
// text for none.
std::string key_of(PADButton button) {
  u32 count = 0;
  const PADKeyButtonBinding* keys = PADGetKeyButtonBindings(0, &count);
  for (u32 i = 0; keys != nullptr && i < count && i < 64; ++i) {
    if (keys[i].padButton == button) return pc_controls_key_label(keys[i].scancode);
  }
  return pc_controls_key_label(-1);
}
}  // namespace

void keys_frame() {
  // The keys are read anew: the controls screen over the hub may just have changed them.
  // The key names are RML already, so they go into the escaped text after it is escaped.
  std::string rml = vask::ui::rml_escape(tx("hub.keys", {{"a", "\x01"}, {"b", "\x02"}, {"start", "\x03"}}));
  for (const auto& [mark, button] :
       {std::pair<const char*, PADButton>{"\x01", PAD_BUTTON_A}, {"\x02", PAD_BUTTON_B}, {"\x03", PAD_BUTTON_START}}) {
    const size_t at = rml.find(mark);
    if (at != std::string::npos) rml.replace(at, 1, "<span class=\"key\">" + key_of(button) + "</span>");
  }
  if (rml == s_keys_shown) return;
  s_keys_shown = rml;
  set_text("keys", rml);
}

uint64_t now_ms() {
  const auto since = doredo::time::native_clock::now().time_since_epoch();
  return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void set_body_class(std::string_view name, bool on) {
  if (s_doc == nullptr) return;
  vask::ui::UiElement* body = s_doc->element_by_id("body");
  if (body != nullptr) body->set_class(name, on);
}

void set_text(std::string_view id, std::string_view rml) {
  if (s_doc == nullptr) return;
  vask::ui::UiElement* e = s_doc->element_by_id(id);
  if (e != nullptr) e->set_inner_rml(rml);
}

void set_note(std::string_view text) { set_text("note", vask::ui::rml_escape(text)); }

void set_status(std::string_view text) {
  set_text("status", "<span class=\"dot\"></span> " + vask::ui::rml_escape(text));
}

void drop_texts(const std::string& title, const std::string& sub, const std::string& sub2) {
  set_text("droptitle", vask::ui::rml_escape(title));
  set_text("dropsub", vask::ui::rml_escape(sub));
  set_text("dropsub2", vask::ui::rml_escape(sub2));
}

void default_drop_texts() {
  if (s_lang_kept < 0) {
    PcLangDisc list[2];
    s_lang_kept = pc_lang_discs_list("RQ4", list, 2);
  }
  std::string third = tx("hub.add.drop.copy");
  if (s_lang_kept > 0) third += " " + tx("hub.add.lang_kept");
  drop_texts(tx("hub.add.drop"), tx("hub.add.drop.which"), third);
}

void page_reset() {
  s_lang_kept = -1;
  s_keys_shown.clear();
}

}  // namespace hub
