// The event log's entries: the switch decided once from the environment and settings.ini,
// the game's hooks filled when it is on, and the shared log bound to the run's log and the
// retrace heartbeat.
#include <stdio.h>
#include <stdlib.h>

#include "pc_debug.h"
#include "pc_event_log.h"
#include "pc_settings.h"
#include "vask/bridge/debug.h"
#include "vask/bridge/hooks.h"
#include "vask/bridge/video.h"

namespace {

pc_event_log::Log& shared_log() {
  static pc_event_log::Log log(pc_event_log::Sources{stdout, &pc_vi_heartbeat});
  return log;
}

int s_switch = -1;
void (*s_previous_flag)(int, uint32_t, uint32_t) = nullptr;

int decided() {
  if (s_switch < 0) {
    s_switch = pc_event_log::decide(getenv("VASK_EVENT_LOG"), pc_settings_int("event_log", 1)) ? 1 : 0;
    printf("[events] %s (battle text, battle actions, story-flag changes; settings.ini event_log)\n",
           s_switch != 0 ? "logging" : "off");
  }
  return s_switch;
}

void on_battle_message(uint32_t key) { shared_log().battle_message(key); }
void on_message_measured(uint32_t key, const uint16_t* chars, uint32_t count) {
  shared_log().message_measured(key, chars, count);
}
void on_flag_changed(int flag, uint32_t old_value, uint32_t new_value) {
  // The autosave's handler sees the change first, as it did before the log was there.
  if (s_previous_flag != nullptr) s_previous_flag(flag, old_value, new_value);
  shared_log().flag_changed(flag, old_value, new_value);
}
void on_talk_started(uint32_t group, uint32_t index) { shared_log().talk_started(group, index); }
void on_character_talk(uint32_t group, uint32_t index, uint32_t key, uint32_t record, uint32_t name_key) {
  shared_log().character_talk(group, index, key, record, name_key);
}

}  // namespace

extern "C" {

int pc_event_log_on(void) { return decided(); }

// The battle's lines: asked for by VASK_BATTLE_LOG, or turned on with the event log; each of
// them is written, as every line of the event log is, however long the run.
int pc_battle_log_on(void) {
  static const bool asked = getenv("VASK_BATTLE_LOG") != nullptr;
  return asked || decided() != 0 ? 1 : 0;
}

int pc_battle_log_line(void) { return pc_battle_log_on(); }

void pc_event_log_set_text(const PcEventLogText* text) { shared_log().set_text(text); }

void pc_event_log_room(uint32_t room) { shared_log().room(room); }

void pc_msg_text_utf8(uint32_t key, char* out, uint32_t cap) {
  pc_event_log::bank_text(shared_log().text(), key, out, cap);
}

const char* pc_event_log_move_name(uint32_t move) { return shared_log().move_name(move); }

void pc_event_log_dialog_frame(void) {
  if (decided() == 1) shared_log().dialog_frame();
}

void pc_event_log_install(void) {
  if (decided() != 1) return;
  VaskHook_BattleMessage = on_battle_message;
  VaskHook_MessageMeasured = on_message_measured;
  if (VaskHook_FlagChanged != on_flag_changed) {
    s_previous_flag = VaskHook_FlagChanged;
    VaskHook_FlagChanged = on_flag_changed;
  }
  VaskHook_TalkStarted = on_talk_started;
  VaskHook_CharacterTalk = on_character_talk;
}

}  // extern "C"
