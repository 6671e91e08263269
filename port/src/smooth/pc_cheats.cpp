// The cheats: four switches and an experience multiplier, each a game hook installed only
// while it is on, and put-in-PC requests that the settings window or the debug console may
// make at any time but that touch the save only inside the game frame. Every change and
// outcome goes to the cheats log, standard output and the running recording's cheats file,
// so that a shared recording or problem report says which rules were bent.
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "pc_debug.h"
#include "pc_paths.h"
#include "pc_smooth.h"
#include "pc_text.h"
#include "vask/bridge/hooks.h"

extern "C" {
// This routine and the next stay null until the game registers them, so pc_cheats_run_requests
// checks each one before calling it.
int (*pc_cheats_money_fill)(void) = nullptr;
int (*pc_cheats_pc_top_up)(int, int) = nullptr;

// The game's hook variables, null or 0 until the start function of the feature that uses
// one fills it; besides its own five, the cheats module only keeps them.
void (*VaskHook_AfterGappUpdate)(void) = nullptr;
void* (*VaskHook_ResourceMissing)(u32) = nullptr;
u32 VaskHook_FixedRngSeed = 0;
int VaskHook_FixedRngSeedSet = 0;

int VaskHook_SkipMovies = 0;
int (*VaskHook_FadeHold)(u16) = nullptr;
f32 (*VaskHook_FadeDuration)(u16, f32) = nullptr;

const u16* (*VaskHook_MessageText)(u32, const u16*) = nullptr;
const u16* (*VaskHook_MessageExtra)(u32, MessageGroup**) = nullptr;
const u16* (*VaskHook_MessageInsert)(u32, u32) = nullptr;
void (*VaskHook_MessageMeasured)(uint32_t, const uint16_t*, uint32_t) = nullptr;
int VaskHook_MessageForCopy = 0;
void (*VaskHook_MessageFit)(u32, MessageTask*) = nullptr;
u32 (*VaskHook_MessageFitRect)(u32, u32) = nullptr;
u32 VaskHook_PrintPlace = 0;
void (*VaskHook_BattleMessage)(uint32_t) = nullptr;
void (*VaskHook_BattlePreloadPortraits)(u32, u32, u32) = nullptr;
int (*VaskHook_BattleStatusEarly)(void) = nullptr;
void (*VaskHook_WazaViewerThread)(void*) = nullptr;
void (*VaskHook_WazaViewerDraw)(void*) = nullptr;
// One of the module's own hooks, like VaskHook_ItemUseKeeps, VaskHook_CatchCertain and
// VaskHook_MoneyTaken: install() sets and clears all four.
int32_t (*VaskHook_MoveDamage)(int, int, int32_t, uint16_t) = nullptr;
// The module's fifth hook. It belongs to the multiplier instead of a switch, so
// pc_cheat_set_exp_multiplier sets it and install() never touches it.
uint32_t (*VaskHook_ExpGained)(uint32_t) = nullptr;
int (*VaskHook_ItemUseKeeps)(uint16_t) = nullptr;
int (*VaskHook_CatchCertain)(void) = nullptr;

u32 (*VaskHook_FsysCacheRoom)(u32, u32, u32, u32) = nullptr;
void (*VaskHook_FsysCacheReserved)(u32, u32, u32) = nullptr;

void (*VaskHook_PadSticks)(s32, s8*, s8*, s8*, s8*) = nullptr;
void (*VaskHook_WindowReady)(uint32_t) = nullptr;

void (*VaskHook_FlagChanged)(int, uint32_t, uint32_t) = nullptr;
void (*VaskHook_TalkStarted)(uint32_t, uint32_t) = nullptr;
int32_t (*VaskHook_RoomLeave)(uint32_t, uint32_t, uint32_t, uint32_t) = nullptr;
void (*VaskHook_RoomEntryDone)(uint32_t, uint32_t) = nullptr;
uint32_t (*VaskHook_FirstRoom)(uint32_t) = nullptr;
void (*VaskHook_CharacterTalk)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) = nullptr;
int (*VaskHook_OldCryIndex)(void) = nullptr;
void (*VaskHook_WalkStick)(s8*, s8*, s8*, s8*) = nullptr;
void (*VaskHook_HeroEventScript)(uint32_t) = nullptr;
void* (*VaskHook_TalkTarget)(void) = nullptr;
s32 (*VaskHook_MoneyTaken)(s32) = nullptr;

void (*VaskHook_GlyphCode)(uint16_t) = nullptr;
const uint8_t* (*VaskHook_GlyphMissing)(uint32_t, uint16_t, int, int, int, const uint8_t**) = nullptr;
int (*VaskHook_GlyphFetch)(uint32_t, uint16_t, int, int, int, int, const uint8_t**, int*, int*) = nullptr;

int (*VaskHook_CameraSet)(const void*, int, const float (*)[4], const float*) = nullptr;
void (*VaskHook_ModelDraw)(const void*, const void*) = nullptr;
void (*VaskHook_RngBeforeDraw)(uint32_t*) = nullptr;

void (*VaskHook_Ui2DDraw)(const VaskUi2DPiece*) = nullptr;
void (*VaskHook_2DPiece)(u32, u32, u32, u32) = nullptr;
s32 (*VaskHook_WindowCloseNow)(u32) = nullptr;
u32 (*VaskHook_MenuBackKeys)(u32) = nullptr;
s32 (*VaskHook_MenuWrap)(u32) = nullptr;
void* (*VaskHook_MenuDataExtra)(u32) = nullptr;
void* (*VaskHook_MenuExtra)(s32, u32) = nullptr;
void* (*VaskHook_MenuSprite)(u32, void*) = nullptr;
void (*VaskHook_ItemSpriteBox)(s32, s32, s16*, s16*, s16*, s16*) = nullptr;
void (*VaskHook_StadiumHeader)(s32, s32, s16*, s16*, s16*, s16*) = nullptr;
void (*VaskHook_CursorSpriteAt)(const void*, s16*, s16*) = nullptr;
void (*VaskHook_MessageBox)(u32, s32, s32) = nullptr;
s32 (*VaskHook_PcMenuCursor)(s8*, u16) = nullptr;
void (*VaskHook_PcMenuWheel)(s32, f32*, f32*, f32*) = nullptr;
void (*VaskHook_PcMenuRowPlace)(s32, f32*, f32*) = nullptr;
void (*VaskHook_PcMenuOpen)(void) = nullptr;
s32 (*VaskHook_PcMenuChoice)(s32) = nullptr;
void (*VaskHook_PcMenuExit)(void) = nullptr;
s32 (*VaskHook_PcMenuCloseTogether)(void) = nullptr;
void (*VaskHook_PcSaveStep)(s32) = nullptr;
int (*VaskHook_TmSkipAsk)(uint16_t) = nullptr;
int (*VaskHook_TmUsedCount)(uint16_t, int) = nullptr;
int (*VaskHook_RelivePickSlot)(void) = nullptr;
void (*VaskHook_CardTaskStart)(s32) = nullptr;
void (*VaskHook_CardTaskEnd)(s32, s32) = nullptr;
s32 (*VaskHook_CardMessageSkip)(s32, s32) = nullptr;
void (*VaskHook_MenuNameCopy)(void*, void*) = nullptr;
s32 (*VaskHook_FaceDrawHold)(u16) = nullptr;
void* (*VaskHook_FaceStandIn)(u16, u32) = nullptr;
s32 (*VaskHook_PortraitDeferRequest)(u16) = nullptr;
s32 (*VaskHook_PortraitRequestRefused)(u16) = nullptr;
s32 (*VaskHook_PortraitWaitRestart)(void) = nullptr;
void (*VaskHook_TopMenuOpen)(void) = nullptr;
s32 (*VaskHook_TopMenuChoice)(s32, s32*) = nullptr;
u32 (*VaskHook_TopMenuHelp)(s32) = nullptr;
void (*VaskHook_TopMenuHelpDrawn)(s32, u32, u8, void*) = nullptr;
u32 (*VaskHook_ContinueQuestion)(u32) = nullptr;
s32 (*VaskHook_ContinueInitialAnswer)(s32) = nullptr;
s32 (*VaskHook_ContinueSpot)(VaskFieldSpot*) = nullptr;
s32 (*VaskHook_NewGameInitialAnswer)(s32, s32) = nullptr;
u32 VaskHook_NameEntryCaller = 0;
void (*VaskHook_OptionsScreen)(s32) = nullptr;
s32 (*VaskHook_OptionsKeys)(void*, u32) = nullptr;
s32 (*VaskHook_OptionsCancelKeeps)(void) = nullptr;
s32 (*VaskHook_PauseMenuStep)(s32, u32*, u32*) = nullptr;
void (*VaskHook_FieldMenuOpen)(s32) = nullptr;
s32 (*VaskHook_FieldMenuChoice)(s32) = nullptr;
s32 (*VaskHook_FieldMenuItem)(s32) = nullptr;
void (*VaskHook_FieldMenuSpot)(VaskFieldSpot*) = nullptr;
s32 (*VaskHook_FieldMenuReopen)(void) = nullptr;
s32 (*VaskHook_FieldMenuUnduckMusic)(void) = nullptr;
s32 (*VaskHook_PartyCursorStart)(s32, u16) = nullptr;
s32 (*VaskHook_PartyPortraitWait)(s32, s32) = nullptr;
void (*VaskHook_PartySubmenuOpen)(s32, s32) = nullptr;
s32 (*VaskHook_PartySubmenuChoice)(s32, s32) = nullptr;
u32 (*VaskHook_TmLabel)(u32, void*, u16) = nullptr;
s32 (*VaskHook_BagOptions)(void*, s32, s32, s32, s32, u16) = nullptr;
s32 (*VaskHook_ItemUseAgain)(s32, u16, s32, s32, s32, s32*) = nullptr;
s32 (*VaskHook_PartyListHold)(s32, s32) = nullptr;
s32 (*VaskHook_ScentListOpen)(u16*, s32) = nullptr;
void (*VaskHook_ScentUsed)(u16, s32) = nullptr;
s32 (*VaskHook_NameEntryInput)(void*) = nullptr;
s32 (*VaskHook_NameEntryListBack)(s32, s32, u32) = nullptr;
s32 VaskHook_NameMenuCanLeave = 0;
void (*VaskHook_NameMenuLeft)(void) = nullptr;
void (*VaskHook_NameEntryCommit)(s32, s32, const u16*, void*) = nullptr;
s32 (*VaskHook_NameEntryDrawGrid)(void*) = nullptr;
s32 (*VaskHook_NameEntryCursorBox)(void*, s32*, s32*, f32*, f32*) = nullptr;
s32 (*VaskHook_NameEntryDrawName)(void*, void*, s32) = nullptr;
s32 (*VaskHook_NameEntryPreview)(void*, u16*) = nullptr;
s32 (*VaskHook_NameEntryPiece)(s32, s32, void*, void*) = nullptr;
s32 (*VaskHook_NameEntryDrawLabel)(s32, void*, void*) = nullptr;
void (*VaskHook_ParticleDraw)(void*, u32, u32) = nullptr;
}

namespace {

// Indexed by the PC_CHEAT_ numbers, so the order here must follow that enum; a swapped pair would
// show and log one cheat under the other's name.
constexpr const char* kNameKeys[PC_CHEAT_SWITCH_COUNT] = {"cheats.instant_win", "cheats.instant_catch",
                                                          "cheats.infinite_money", "cheats.items_never_run_out"};

constexpr int PUT_COUNT = 6;
constexpr int PUT_TARGET = 99;
struct PutRow {
  int32_t item;
  const char* key;
};
// A row's position is the index that callers pass and that s_put_pending and s_put_mark share. The
// item number goes to the game's top-up routine, the key to pc_text.
constexpr PutRow kPut[PUT_COUNT] = {{1, "cheats.item.prime_orb"},     {68, "cheats.item.level_treat"},
                                    {25, "cheats.item.max_revive"},   {37, "cheats.item.max_elixir"},
                                    {19, "cheats.item.full_restore"}, {23, "cheats.item.full_heal"}};

// The largest signed 32-bit value, although the hook's result is unsigned: a multiplied gain never
// reaches the range that would read as negative in a signed variable.
constexpr int32_t kExpCeiling = 2147483647;

// Holds only 0 or 1, because pc_cheat_set normalises its argument; pc_cheats_on_count relies on
// that when it adds the entries up.
int s_on[PC_CHEAT_SWITCH_COUNT] = {};
int s_exp = 1;
// Requests waiting for the next game frame. pc_cheat_put_in_pc sets an entry and
// pc_cheats_run_requests clears it, so asking twice for a row within one frame tops it up once.
volatile int s_put_pending[PUT_COUNT] = {};
int s_put_mark[PUT_COUNT] = {};
volatile int s_put_changed = 0;
volatile int s_money_fill_pending = 0;
// Room for one notice only: a later failure overwrites one that nobody has taken yet.
char s_notice[512] = {};
volatile int s_notice_ready = 0;

// Raises a hit to at least the target's remaining HP when the attacker flag is non-zero and the
// defender flag is zero. With 180 HP left, 12 damage becomes 180 and 250 stays 250. A hit of 0
// stays 0, so a move that does no damage still does none, and hits in other directions pass
// unchanged.
int32_t hook_move_damage(int attacker_side0, int defender_side0, int32_t damage, uint16_t hp) {
  if (attacker_side0 != 0 && defender_side0 == 0 && damage > 0) return damage > hp ? damage : int32_t(hp);
  return damage;
}
int hook_catch_certain(void) { return 1; }
// Whatever amount is asked for, the answer is that nothing is taken.
s32 hook_money_taken(s32) { return 0; }
int hook_item_use_keeps(uint16_t) { return 1; }
// The product is formed in 64 bits before it is compared with the ceiling. A gain of 500,000,000
// times 10 would wrap to 705,032,704 in 32 bits; here it is seen as 5,000,000,000 and held at
// 2,147,483,647.
uint32_t hook_exp_gained(uint32_t gained) {
  const uint64_t times = uint64_t(gained) * uint64_t(s_exp);
  return times > uint64_t(kExpCeiling) ? uint32_t(kExpCeiling) : uint32_t(times);
}

// Only swaps a pointer, null meaning that the cheat is off, so repeating a call does no harm. The
// switch state and the log are left to the callers.
void install(int which, bool on) {
  switch (which) {
    case PC_CHEAT_INSTANT_WIN: VaskHook_MoveDamage = on ? hook_move_damage : nullptr; break;
    case PC_CHEAT_INSTANT_CATCH: VaskHook_CatchCertain = on ? hook_catch_certain : nullptr; break;
    case PC_CHEAT_INFINITE_MONEY: VaskHook_MoneyTaken = on ? hook_money_taken : nullptr; break;
    case PC_CHEAT_ITEMS_NEVER_RUN_OUT: VaskHook_ItemUseKeeps = on ? hook_item_use_keeps : nullptr; break;
    default: break;
  }
}

// Opens and closes the file for each line, so a finished line does not wait in this program's
// buffer. A file that cannot be opened loses the line without an error, and the cheat still takes
// effect.
void append_line(const char* path, const char* prefix, const char* line) {
  FILE* f = fopen(path, "a");
  if (f == nullptr) return;
  fprintf(f, "%s%s\n", prefix, line);
  fclose(f);
}

// Writes one line to up to three places. The recording's file gets it without a time stamp, and
// only while there is a recording path that is not empty.
void user_log(const std::string& line) {
  const char* recording = pc_pad_record_path();
  if (recording != nullptr && recording[0] != '\0') {
    append_line((std::string(recording) + ".cheats.txt").c_str(), "", line.c_str());
  }
  // Stays empty when the local time cannot be had; the line is then logged without a stamp.
  char stamp[64] = "";
  const time_t now = time(nullptr);
  struct tm local {};
  if (localtime_r(&now, &local) != nullptr) {
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
    snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d  ", local.tm_year + 1900, local.tm_mon + 1,
             local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  }
  printf("[cheats] %s\n", line.c_str());
  char path[1024];
  std::error_code ignored;
  // The error code version does not throw when the folder cannot be made; append_line then fails
  // to open the file and skips the line. The same buffer is filled again below with the file's
  // full path.
  std::filesystem::create_directories(pc_paths_dir(PC_PLACE_LOGS, path, sizeof path), ignored);
  pc_paths_get(PC_PLACE_LOGS, "Cheats log.txt", path, sizeof path);
  append_line(path, stamp, line.c_str());
}

// The multiplier's state in words, shared by the log and the report line: a text with the number
// above 1, and a fixed text without a number at 1.
std::string exp_state(int times) {
  return times > 1 ? tx("cheats.exp.times", {{"n", std::to_string(times)}}) : std::string(pc_text("cheats.exp.normal"));
}

// Appends as many bytes as fit and always ends the buffer with a zero. One byte is kept back for
// it: a size of 5 takes 4 characters. The caller must pass a size of at least 1 and a `used` below
// it.
void append_cut(char* out, unsigned size, size_t* used, const std::string& text) {
  for (char c : text) {
    if (*used + 1 >= size) break;
    out[(*used)++] = c;
  }
  out[*used] = '\0';
}

}  // namespace

extern "C" {

int pc_cheats_allowed(void) { return 1; }

int pc_cheat_on(int which) { return which >= 0 && which < PC_CHEAT_SWITCH_COUNT ? s_on[which] : 0; }

const char* pc_cheat_name_key(int which) { return which >= 0 && which < PC_CHEAT_SWITCH_COUNT ? kNameKeys[which] : ""; }

// A number outside the switches is ignored, and any non-zero `on` counts as 1. Setting the state a
// switch already has returns early, so it adds no log line and asks for no second money fill.
void pc_cheat_set(int which, int on) {
  if (which < 0 || which >= PC_CHEAT_SWITCH_COUNT) return;
  const int state = on != 0 ? 1 : 0;
  if (s_on[which] == state) return;
  s_on[which] = state;
  install(which, state != 0);
  // The hook only stops money from being taken; filling it changes the save, so that is left as a
  // request for pc_cheats_run_requests.
  if (which == PC_CHEAT_INFINITE_MONEY && state != 0) s_money_fill_pending = 1;
  user_log(tx("cheats.log.switch",
              {{"what", pc_text(kNameKeys[which])}, {"state", pc_text(state ? "cheats.log.on" : "cheats.log.off")}}));
}

int pc_cheat_exp_multiplier(void) { return s_exp; }

// An unlisted value such as 3 turns the multiplier off instead of being rounded to a neighbour.
// The comparison uses the corrected value, so asking for 3 while it is 1 changes and logs nothing.
void pc_cheat_set_exp_multiplier(int times) {
  const int value = times == 2 || times == 5 || times == 10 ? times : 1;
  if (value == s_exp) return;
  // Stored before the hook is installed, because hook_exp_gained reads it at each call. Going from
  // 2 to 5 therefore keeps the same hook and changes only this number.
  s_exp = value;
  VaskHook_ExpGained = value > 1 ? hook_exp_gained : nullptr;
  user_log(tx("cheats.log.switch", {{"what", pc_text("cheats.exp")}, {"state", exp_state(value)}}));
}

// Two switches on with a multiplier of 5 give 3; the multiplier adds one whatever its size.
int pc_cheats_on_count(void) {
  int count = s_exp > 1 ? 1 : 0;
  for (int on : s_on) count += on;
  return count;
}

// Joins the names in enum order with commas, the multiplier last with its state. With nothing
// active the result is an empty string, and a null or zero-sized buffer is left alone.
void pc_cheats_list(char* out, unsigned size) {
  if (out == nullptr || size == 0) return;
  out[0] = '\0';
  std::string line;
  for (int i = 0; i < PC_CHEAT_SWITCH_COUNT; ++i) {
    if (s_on[i] == 0) continue;
    if (!line.empty()) line += ", ";
    line += pc_text(kNameKeys[i]);
  }
  if (s_exp > 1) {
    if (!line.empty()) line += ", ";
    line += pc_text("cheats.exp");
    line += ' ';
    line += exp_state(s_exp);
  }
  size_t used = 0;
  append_cut(out, size, &used, line);
}

int pc_cheat_put_count(void) { return PUT_COUNT; }

const char* pc_cheat_put_key(int index) { return index >= 0 && index < PUT_COUNT ? kPut[index].key : ""; }

// Only notes the request, and an index outside the rows is ignored. The row's earlier mark stays
// until the request has run or the marks are cleared.
void pc_cheat_put_in_pc(int index) {
  if (index >= 0 && index < PUT_COUNT) s_put_pending[index] = 1;
}

int pc_cheat_put_mark(int index) { return index >= 0 && index < PUT_COUNT ? s_put_mark[index] : 0; }

void pc_cheat_put_clear_marks(void) {
  for (int& mark : s_put_mark) mark = 0;
}

// Reading clears the flag, so several rows finished since the last call are reported as one
// change; the caller has to look at all the marks.
int pc_cheat_put_take_changed(void) {
  const int changed = s_put_changed;
  s_put_changed = 0;
  return changed;
}

// A null or zero-sized buffer leaves the notice waiting for a later call. A text longer than the
// buffer is cut, and counts as taken.
int pc_cheats_take_notice(char* out, unsigned size) {
  if (s_notice_ready == 0 || out == nullptr || size == 0) return 0;
  snprintf(out, size, "%s", s_notice);
  s_notice_ready = 0;
  return 1;
}

// Must run on the game thread inside the frame, since the two game routines it calls change the
// save. The money fill comes first, then the rows in table order.
void pc_cheats_run_requests(void) {
  if (s_money_fill_pending != 0) {
    s_money_fill_pending = 0;
    if (pc_cheats_money_fill != nullptr) printf("[cheats] money filled: %d\n", pc_cheats_money_fill());
  }
  for (int row = 0; row < PUT_COUNT; ++row) {
    if (s_put_pending[row] == 0) continue;
    // Cleared before the work, so that a request made while the row is being topped up stays for
    // the next frame. It is also used up when the game has not registered its routine; the row
    // then gets no mark and no log line.
    s_put_pending[row] = 0;
    if (pc_cheats_pc_top_up == nullptr) continue;
    const std::string name = pc_text(kPut[row].key);
    const int result = pc_cheats_pc_top_up(kPut[row].item, PUT_TARGET);
    std::string line;
    // Success is assumed, and the branches below change it. The result -3 keeps it at 1: it has a
    // log text of its own but counts as done and raises no notice.
    int mark = 1;
    if (result == -3) {
      line = tx("cheats.log.put_none", {{"what", name}});
    } else if (result == -2) {
      line = tx("cheats.log.put_no_game", {{"what", name}});
      mark = 2;
    } else if (result == -1) {
      line = tx("cheats.log.put_full", {{"what", name}});
      mark = 2;
    } else {
      // Any other result is put into the text as the count: 40 logs 40 and marks the row done. A
      // negative one that has no branch of its own is still marked as failed.
      line = tx("cheats.log.put", {{"what", name}, {"count", std::to_string(result)}});
      if (result < 0) mark = 2;
    }
    user_log(line);
    s_put_mark[row] = mark;
    // Set after the mark is stored, since it tells the reader to fetch the marks again.
    s_put_changed = 1;
    // Only a failure also leaves a notice; a row that is done shows in its mark and in the log.
    if (mark == 2) {
      snprintf(s_notice, sizeof s_notice, "%s", line.c_str());
      s_notice_ready = 1;
    }
  }
}

// Clears the hooks directly instead of through pc_cheat_set, so nothing is logged, and does so for
// every switch whatever its state. The routines the game registered stay in place.
void pc_cheats_reset(void) {
  for (int which = 0; which < PC_CHEAT_SWITCH_COUNT; ++which) {
    s_on[which] = 0;
    install(which, false);
  }
  s_exp = 1;
  VaskHook_ExpGained = nullptr;
  for (int row = 0; row < PUT_COUNT; ++row) {
    s_put_pending[row] = 0;
    s_put_mark[row] = 0;
  }
  s_put_changed = 0;
  s_money_fill_pending = 0;
  s_notice_ready = 0;
  s_notice[0] = '\0';
}

}  // extern "C"
