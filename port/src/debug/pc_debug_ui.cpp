// The F1 debug panel: a Dear ImGui window over the game picture whose controls queue the same
// text commands the command line takes, so that the panel and the interpreter never differ;
// only the status line reads the game directly.
#include "pc_debug_ui.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <cstdint>

#include "imgui.h"
#include "imgui_internal.h"
#include "pc_debug.h"
#include "pc_settings.h"

namespace pc_debug_ui {
namespace {

// Draws the panel afresh on each UI frame and turns its controls into command lines.
// pc_debug_ui_draw handles F1 and the pause notice, loads the saved look once, places the window
// and then draws the sections in order. What the user typed or chose lives in s_panel between
// draws, as Dear ImGui works directly on those variables. Game commands go to the queue and are
// carried out later by the toolkit's own step, while the chosen slot and the panel's look take
// effect directly.
constexpr int kSlots = 10;
constexpr size_t kCommandMax = 160;

struct Panel {
  bool open = false;
  uint32_t room = 1;
  int entry = 0, flag = 0, flag_value = 1, item = 1, item_count = 1, species = 1, level = 5;
  char team[32] = "test";
  int battle = 10, speed = 100, typed_speed = 100;
  bool skip_movies = false;
  uint32_t seed = 0;
  int slot = 0;
  char slot_label[64] = "";
  char spot_filter[32] = "";
  char command[kCommandMax] = "";
  bool panel_loaded = false;
  int dock = 2, alpha_percent = 80;
  char slot_text[kSlots][160] = {};
  bool slots_stale = true;
  bool open_all = false;
};

Panel s_panel;

// Formats into a buffer of 160 bytes, so a longer command is cut to 159 characters before it is
// queued.
__attribute__((format(printf, 1, 2))) void queue(const char* fmt, ...) {
  char line[kCommandMax];
  va_list args;
  va_start(args, fmt);
  vsnprintf(line, sizeof line, fmt, args);
  va_end(args);
  pc_debug_queue(line);
}

bool header(const char* label, bool starts_open) {
  // Applied before every header while the switch is on, so a section closed by hand opens again at
  // the next draw.
  if (s_panel.open_all) ImGui::SetNextItemOpen(true, ImGuiCond_Always);
  return ImGui::CollapsingHeader(label, starts_open ? ImGuiTreeNodeFlags_DefaultOpen : 0);
}

void hint(const char* text) { ImGui::TextDisabled("%s", text); }

void section_panel() {
  if (!header("Panel", false)) return;
  bool changed = ImGui::RadioButton("float", &s_panel.dock, 0);
  ImGui::SameLine();
  // The |= operator evaluates its right side even when changed is already true. With || the
  // remaining controls would not be drawn on the frame in which an earlier one was clicked.
  changed |= ImGui::RadioButton("dock left", &s_panel.dock, 1);
  ImGui::SameLine();
  changed |= ImGui::RadioButton("dock right", &s_panel.dock, 2);
  changed |= ImGui::SliderInt("opacity %", &s_panel.alpha_percent, 20, 100);
  if (changed) {
    pc_settings_set_int("debug_panel_dock", s_panel.dock);
    pc_settings_set_int("debug_panel_opacity", s_panel.alpha_percent);
    pc_settings_save();
  }
  hint("F5 save / F9 load the slot below, F12 screenshot, Pause / '.' frame step");
}

void section_status() {
  const PcDebugApi* api = pc_debug_api();
  if (api == nullptr) {
    ImGui::TextColored(ImVec4(1.0f, 0.6f, 0.2f, 1.0f), "game side not connected: game commands are unavailable");
    return;
  }
  ImGui::TextUnformatted(pc_debug_build_stamp());
  // The build stamp is shown even when the game side offers no room; the optional calls below are
  // each tested before use.
  if (api->current_room == nullptr) return;
  const PcDebugU32 room = api->current_room();
  const char* name = api->room_name != nullptr ? api->room_name(room) : nullptr;
  const PcDebugU32 battle = api->battle_number != nullptr ? api->battle_number() : 0;
  if (battle != 0) {
    ImGui::Text("room 0x%X %s | battle %u", room, name != nullptr ? name : "", battle);
  } else {
    ImGui::Text("room 0x%X %s", room, name != nullptr ? name : "");
  }
}

void section_warp() {
  if (!header("Warp", true)) return;
  const uint32_t one = 1, sixteen = 16;
  // The field shows and reads hexadecimal: typing 1A stores 26, and with entry 3 the button queues
  // "warp 0x1A 3".
  ImGui::InputScalar("room", ImGuiDataType_U32, &s_panel.room, &one, &sixteen, "%X",
                     ImGuiInputTextFlags_CharsHexadecimal);
  ImGui::InputInt("entry", &s_panel.entry, 1, 100);
  if (ImGui::Button("warp")) queue("warp 0x%X %d", s_panel.room, s_panel.entry);
}

void section_flags() {
  if (!header("Flags", false)) return;
  ImGui::InputInt("flag id", &s_panel.flag);
  ImGui::InputInt("value", &s_panel.flag_value);
  if (ImGui::Button("set")) queue("flag %d %d", s_panel.flag, s_panel.flag_value);
  ImGui::SameLine();
  if (ImGui::Button("read")) queue("flag %d", s_panel.flag);
}

void section_items() {
  if (!header("Items and Vexlorn", false)) return;
  ImGui::InputInt("item id", &s_panel.item);
  ImGui::InputInt("count", &s_panel.item_count);
  if (ImGui::Button("give item")) queue("item %d %d", s_panel.item, s_panel.item_count);
  ImGui::InputInt("species", &s_panel.species);
  ImGui::InputInt("level", &s_panel.level);
  if (ImGui::Button("give Vexlorn")) queue("vexlorn %d %d", s_panel.species, s_panel.level);
  ImGui::InputText("preset team", s_panel.team, sizeof s_panel.team);
  if (ImGui::Button("set team")) queue("team %s", s_panel.team);
}

void section_battle() {
  if (!header("Battle", false)) return;
  ImGui::InputInt("battle id", &s_panel.battle);
  if (ImGui::Button("start battle")) queue("fight %d", s_panel.battle);
  if (ImGui::Button("win")) queue("battle win");
  ImGui::SameLine();
  if (ImGui::Button("lose")) queue("battle lose");
}

void section_run() {
  if (!header("Run", true)) return;
  if (ImGui::SliderInt("speed %", &s_panel.speed, 10, 1000)) queue("speed %d", s_panel.speed);
  ImGui::InputInt("speed (type a value)", &s_panel.typed_speed, 10, 100);
  // The speed is queued only when editing ends through Enter. Half-typed numbers are not sent, nor
  // is a value left by clicking elsewhere; typing 250 does not pass through 2 and 25.
  if (ImGui::IsItemDeactivated() &&
      (ImGui::IsKeyPressed(ImGuiKey_Enter) || ImGui::IsKeyPressed(ImGuiKey_KeypadEnter))) {
    queue_typed_speed(s_panel.typed_speed);
  }
  for (int percent : {100, 200, 300}) {
    char label[16];
    snprintf(label, sizeof label, "%d%%", percent);
    if (percent != 100) ImGui::SameLine();
    if (ImGui::Button(label)) {
      // Moves the slider along with the button, so that it shows the speed just asked for.
      s_panel.speed = percent;
      queue("speed %d", percent);
    }
  }
  if (ImGui::Button(pc_debug_paused() ? "resume (Pause)" : "pause (Pause)")) queue("pause");
  ImGui::SameLine();
  if (ImGui::Button("one frame ('.')")) queue("step");
  if (ImGui::Button("screenshot (F12)")) queue("screenshot");
  if (ImGui::Button("where is it stuck? (5 stack samples to the log)")) queue("stack 5");
  if (ImGui::Checkbox("skip movies and cutscenes", &s_panel.skip_movies)) {
    queue("skipmovies %s", s_panel.skip_movies ? "on" : "off");
  }
  ImGui::InputScalar("RNG seed", ImGuiDataType_U32, &s_panel.seed, nullptr, nullptr, "%X",
                     ImGuiInputTextFlags_CharsHexadecimal);
  if (ImGui::Button("set seed")) queue("seed 0x%X", s_panel.seed);
  // InputInt has already written the raw number into the slot, so choose_slot must follow to bring
  // it back into range: stepping down from 0 gives -1, which becomes 0 again.
  if (ImGui::InputInt("checkpoint slot", &s_panel.slot)) choose_slot(s_panel.slot);
  ImGui::InputText("label", s_panel.slot_label, sizeof s_panel.slot_label);
  if (ImGui::Button("save checkpoint")) {
    queue("save %d %s", s_panel.slot, s_panel.slot_label);
    s_panel.slots_stale = true;
  }
  ImGui::SameLine();
  if (ImGui::Button("load checkpoint")) queue("load %d", s_panel.slot);
}

void section_slots() {
  if (!header("Checkpoint slots", false)) return;
  if (!s_panel.slots_stale && ImGui::Button("refresh")) s_panel.slots_stale = true;
  // The labels are kept in slot_text and fetched only when marked stale, instead of ten lookups on
  // every draw.
  if (s_panel.slots_stale) {
    for (int i = 0; i < kSlots; ++i) pc_debug_slot_label(i, s_panel.slot_text[i], sizeof s_panel.slot_text[i]);
    s_panel.slots_stale = false;
  }
  for (int i = 0; i < kSlots; ++i) {
    char row[200];
    snprintf(row, sizeof row, "%d: %s", i, s_panel.slot_text[i][0] != '\0' ? s_panel.slot_text[i] : "(empty)");
    // Each row starts with its slot number, which keeps the Dear ImGui IDs apart even when two
    // labels are equal. A slot from 10 to 99 is valid but highlights no row here.
    if (ImGui::Selectable(row, s_panel.slot == i)) choose_slot(i);
  }
}

void section_spots() {
  if (!header("Quick jumps", false)) return;
  ImGui::InputText("filter", s_panel.spot_filter, sizeof s_panel.spot_filter);
  if (ImGui::BeginChild("spots", ImVec2(0, 180), ImGuiChildFlags_Borders)) {
    const int count = pc_debug_spot_count();
    for (int i = 0; i < count; ++i) {
      const char* name = pc_debug_spot_name(i);
      if (name == nullptr || !spot_matches(name, s_panel.spot_filter)) continue;
      // Dear ImGui derives an item's ID from its label, so the index is pushed to tell apart two
      // spots of the same name.
      ImGui::PushID(i);
      if (ImGui::Selectable(name)) queue("jump %s", pc_debug_spot_id(i));
      ImGui::PopID();
    }
  }
  // EndChild has to be called whatever BeginChild returned, so it stands outside the if.
  ImGui::EndChild();
  hint("spots are likely right until each jump is checked in the game");
}

void section_command() {
  if (!header("Command", true)) return;
  if (ImGui::InputText("##command", s_panel.command, sizeof s_panel.command, ImGuiInputTextFlags_EnterReturnsTrue)) {
    pc_debug_queue(s_panel.command);
    s_panel.command[0] = '\0';
  }
  ImGui::SameLine();
  hint("(Enter; 'help')");
  if (ImGui::BeginChild("log", ImVec2(0, 160), ImGuiChildFlags_Borders)) {
    // Measured before the lines are added, so the log follows new answers only for a reader who
    // was already at its end; one who has scrolled up keeps their place.
    const bool at_bottom = ImGui::GetScrollY() >= ImGui::GetScrollMaxY();
    const int count = pc_debug_log_count();
    for (int i = 0; i < count; ++i) {
      const char* line = pc_debug_log_line(i);
      if (line != nullptr) ImGui::TextUnformatted(line);
    }
    if (at_bottom) ImGui::SetScrollHereY(1.0f);
  }
  ImGui::EndChild();
}

void place_window() {
  if (s_panel.dock == 0) {
    ImGui::SetNextWindowSize(ImVec2(400, 520), ImGuiCond_FirstUseEver);
  } else {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // The docked window is 400 wide. With a work area starting at 0 and 1280 wide, the right dock
    // begins at 880.
    const float x = s_panel.dock == 1 ? viewport->WorkPos.x : viewport->WorkPos.x + viewport->WorkSize.x - 400.0f;
    // Set on every draw, so a docked window follows the size of the main window and cannot be
    // dragged away.
    ImGui::SetNextWindowPos(ImVec2(x, viewport->WorkPos.y), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(400, viewport->WorkSize.y), ImGuiCond_Always);
  }
  ImGui::SetNextWindowBgAlpha(static_cast<float>(s_panel.alpha_percent) / 100.0f);
}

}  // namespace

void queue_typed_speed(int value) {
  // The field and the slider both take the clamped value, so typing 5 shows and queues 10, and
  // 5000 becomes 1000.
  s_panel.typed_speed = std::clamp(value, 10, 1000);
  s_panel.speed = s_panel.typed_speed;
  queue("speed %d", s_panel.typed_speed);
}

void choose_slot(int slot) {
  s_panel.slot = std::clamp(slot, 0, 99);
  // Passes the slot on to the F5 and F9 shortcuts, which would otherwise keep using the previous
  // one.
  pc_debug_set_hotkey_slot(s_panel.slot);
}

int slot() { return s_panel.slot; }

bool spot_matches(const char* name, const char* filter) {
  return filter == nullptr || filter[0] == '\0' || strstr(name, filter) != nullptr;
}

bool is_open() { return s_panel.open; }

void open_every_section(bool on) { s_panel.open_all = on; }

// Clears panel_loaded too, so the dock and opacity are read from the settings again when the panel
// is next drawn open.
void reset() { s_panel = Panel(); }

}  // namespace pc_debug_ui

extern "C" {

int pc_debug_ui_toggle(void) {
  if (pc_debug_enabled() == 0) return 0;
  pc_debug_ui::s_panel.open = !pc_debug_ui::s_panel.open;
  return 1;
}

void pc_debug_ui_draw(void) {
  using pc_debug_ui::s_panel;
  ImGuiContext* context = ImGui::GetCurrentContext();
  // Windows may only be built between NewFrame and EndFrame. WithinFrameScope, from Dear ImGui's
  // internal header, tells whether that is so, and a call at another time does nothing.
  if (pc_debug_enabled() == 0 || context == nullptr || !context->WithinFrameScope) return;
  // Cleared on every draw, so that gamepad input does not move the focus in the panel while it is
  // meant for the game.
  ImGui::GetIO().ConfigFlags &= ~ImGuiConfigFlags_NavEnableGamepad;
  // The false turns key repeat off: holding F1 toggles the panel once.
  if (ImGui::IsKeyPressed(ImGuiKey_F1, false)) s_panel.open = !s_panel.open;
  // Comes before the test for an open panel, so the notice also shows while the panel is closed.
  if (pc_debug_paused() != 0) {
    ImGui::GetForegroundDrawList()->AddText(ImVec2(12, 10), 0xFF00FFFF, "PAUSED (Pause: resume, '.': one frame)");
  }
  if (!s_panel.open) return;
  if (!s_panel.panel_loaded) {
    s_panel.panel_loaded = true;
    // Clamped because the settings may hold any number: a dock of 7 becomes 2, and an opacity of 0
    // becomes 20, which keeps the panel visible.
    s_panel.dock = std::clamp(pc_settings_int("debug_panel_dock", 2), 0, 2);
    s_panel.alpha_percent = std::clamp(pc_settings_int("debug_panel_opacity", 80), 20, 100);
  }
  pc_debug_ui::place_window();
  if (ImGui::Begin("Velmaris debug (F1)", &s_panel.open)) {
    pc_debug_ui::section_panel();
    pc_debug_ui::section_status();
    pc_debug_ui::section_warp();
    pc_debug_ui::section_flags();
    pc_debug_ui::section_items();
    pc_debug_ui::section_battle();
    pc_debug_ui::section_run();
    pc_debug_ui::section_slots();
    pc_debug_ui::section_spots();
    pc_debug_ui::section_command();
  }
  // End must match Begin even when Begin returns false for a collapsed window.
  ImGui::End();
}

}  // extern "C"
