// Play speed: once per game frame, the percent the retrace clock runs at (the game speed,
// the battles' own speed or fast-forward, never multiplied together) and whether the music
// follows it. Automated runs take test speeds from the environment instead of the settings.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "pc_settings.h"
#include "pc_smooth.h"
#include "pc_vi.h"

namespace {

// Percents by stored code; a code outside a table gives its fallback.
constexpr unsigned kFF[] = {200, 300, 500, 400};
// The index is the code the settings hold, so the order is fixed: 400 comes after 500 here, and
// sorting the table would change what a saved 4 means.
constexpr unsigned kGame[] = {100, 150, 200, 300, 500, 400};
constexpr unsigned kBattle[] = {0, 100, 150, 200, 300, 500, 400};
constexpr unsigned kFFFallback = 300, kGameFallback = 100, kBattleFallback = 0;

// Codes by display row (ascending percent).
constexpr int kFFRows[] = {0, 1, 3, 2};
constexpr int kGameRows[] = {0, 1, 2, 3, 5, 4};
// A row table must hold each code of its percent table once: row 5 here gives code 6, which is
// 400%, and row 6 gives code 5, which is 500%.
constexpr int kBattleRows[] = {0, 1, 2, 3, 4, 6, 5};

template <size_t N>
unsigned percent_of(const unsigned (&table)[N], int code, unsigned fallback) {
  return code >= 0 && static_cast<size_t>(code) < N ? table[code] : fallback;
}

struct Choices {
  int ff, ff_mode, badge, game, battle, sound;
};

struct Rows {
  const int* codes;
  int count;
};

bool rows_of(int list, Rows* out) {
  switch (list) {
    case PC_SPEED_LIST_FF: *out = {kFFRows, 4}; return true;
    case PC_SPEED_LIST_GAME: *out = {kGameRows, 6}; return true;
    case PC_SPEED_LIST_BATTLE: *out = {kBattleRows, 7}; return true;
    default: return false;
  }
}

Choices s_last{};
bool s_have_last = false;
// 0 until the first percent is applied; that one goes out without a log line.
unsigned s_applied_game = 0;
int s_applied_sound = -1;
bool s_ff_on = false;
bool s_ff_toggled = false;
bool s_ff_was = false;
unsigned s_badge_serial = 0;
unsigned s_badge_percent = 0;

void (*s_sound_output)(uint32_t, int) = nullptr;

// Test switches, read once.
int s_test_percent = -1;
bool s_test_follow = false;
// The first frame is -2 until the environment is read and -1 when it gave no usable range.
long s_ff_first = -2, s_ff_last = -1;

const char* mode_text(int mode) { return mode != 0 ? "Press to switch" : "Hold"; }
const char* shown_text(int badge) { return badge != 0 ? "shown" : "hidden"; }
const char* music_text(int sound) { return sound != 0 ? "Faster too" : "Normal tempo"; }

// Must run before s_last takes the new choices, because each line comes from a difference between
// the two. The first call has nothing to compare with and prints the whole set instead.
void log_settings(const Choices& c) {
  const unsigned ff = percent_of(kFF, c.ff, kFFFallback);
  const unsigned game = percent_of(kGame, c.game, kGameFallback);
  if (!s_have_last) {
    printf("[speed] settings: Fast-forward %u%% (%s, badge %s), Game speed %u%%, Battles %s, Music when faster: %s\n",
           ff, mode_text(c.ff_mode), shown_text(c.badge), game, c.battle != 0 ? "own speed" : "same as Game speed",
           music_text(c.sound));
    return;
  }
  if (c.ff != s_last.ff) printf("[speed] setting: Fast-forward %u%%\n", ff);
  if (c.ff_mode != s_last.ff_mode) printf("[speed] setting: Fast-forward works: %s\n", mode_text(c.ff_mode));
  if (c.badge != s_last.badge) printf("[speed] setting: Speed badge %s\n", shown_text(c.badge));
  if (c.game != s_last.game) printf("[speed] setting: Game speed %u%%\n", game);
  if (c.battle != s_last.battle) {
    const unsigned battle = percent_of(kBattle, c.battle, kBattleFallback);
    if (battle == 0) {
      printf("[speed] setting: Battles same as Game speed\n");
    } else {
      printf("[speed] setting: Battles %u%%\n", battle);
    }
  }
  if (c.sound != s_last.sound) printf("[speed] setting: Music when faster: %s\n", music_text(c.sound));
}

bool test_ff_covers(uint32_t game_frame) {
  if (s_ff_first == -2) {
    // Set before the parse, so that a missing or malformed value is settled as no range and the
    // environment is not read again.
    s_ff_first = -1;
    const char* range = getenv("VASK_TEST_FF");
    long first = 0, last = 0;
    if (range != nullptr && sscanf(range, "%ld-%ld", &first, &last) == 2 && first >= 0 && last >= first) {
      s_ff_first = first;
      s_ff_last = last;
      printf("[speed] test: fast-forward on from game frame %ld to %ld (VASK_TEST_FF)\n", first, last);
    }
  }
  if (s_ff_first < 0) return false;
  // Compared as signed 32-bit numbers, as the game frame counter is.
  const int32_t frame = static_cast<int32_t>(game_frame);
  return frame >= static_cast<int32_t>(s_ff_first) && frame <= static_cast<int32_t>(s_ff_last);
}

// Acts only when the state changes, so a held button logs one line rather than one per frame. When
// turning off, percent is the speed being returned to.
void ff_turns(bool on, unsigned percent, uint32_t game_frame, bool badge_rises) {
  if (on == s_ff_on) return;
  printf("[speed] fast-forward %s at game frame %u (%u%%)\n", on ? "on" : "off", game_frame, percent);
  if (on && badge_rises) {
    ++s_badge_serial;
    s_badge_percent = percent;
  }
  s_ff_on = on;
}

// Expects ff_turns() to have run for this frame: s_ff_on keeps a percent change that fast-forward
// caused from raising a second badge. The clock and the sound output are each called only when
// their value changes.
void apply(unsigned percent, bool music_follows, bool badge_shown) {
  if (percent != s_applied_game) {
    pc_vi_set_enhancement_speed(percent);
    if (s_applied_game != 0) printf("[speed] game speed %u%%\n", percent);
    if (percent > 100 && badge_shown && !s_ff_on) {
      ++s_badge_serial;
      s_badge_percent = percent;
    }
    s_applied_game = percent;
  }
  // The low bit is the music choice and the rest is the percent: 300% gives 601 with the music
  // following and 600 without, so a change in either one shows as a new key.
  const int key = static_cast<int>(percent * 2 + (music_follows ? 1 : 0));
  if (key != s_applied_sound) {
    if (s_sound_output != nullptr) s_sound_output(percent, music_follows ? 1 : 0);
    // -1 has its low bit set too, so the sign test is what keeps the first call from logging a
    // change.
    if (s_applied_sound >= 0 && (s_applied_sound & 1) != (key & 1)) {
      printf("[speed] music %s\n", music_follows ? "faster too" : "at its normal tempo");
    }
    s_applied_sound = key;
  }
}

void automated_frame(const PcSpeedFacts& facts) {
  if (s_test_percent == -1) {
    const char* speed = getenv("VASK_TEST_SPEED");
    const char* sound = getenv("VASK_TEST_SPEED_SOUND");
    s_test_percent = speed != nullptr ? atoi(speed) : 0;
    // A negative number becomes 0, since -1 would count as not read yet and be parsed again on the
    // next frame.
    if (s_test_percent < 0) s_test_percent = 0;
    s_test_follow = sound != nullptr && strcmp(sound, "follow") == 0;
    if (speed != nullptr && s_test_percent >= 100) {
      printf("[speed] test speed %d%%, music %s (VASK_TEST_SPEED)\n", s_test_percent,
             s_test_follow ? "faster too" : "at its normal tempo");
    }
  }
  const bool test = s_test_percent >= 100;
  unsigned percent = test ? static_cast<unsigned>(s_test_percent) : 100;
  const bool follow = test && s_test_follow;
  if (test_ff_covers(facts.game_frame)) {
    ff_turns(true, 300, facts.game_frame, false);
    percent = 300;
  } else {
    ff_turns(false, percent, facts.game_frame, false);
  }
  apply(percent, follow, false);
}

}  // namespace

extern "C" {

int pc_speed_code_for_row(int list, int row) {
  Rows rows{};
  if (!rows_of(list, &rows) || row < 0 || row >= rows.count) return -1;
  return rows.codes[row];
}

int pc_speed_row_for_code(int list, int code) {
  Rows rows{};
  if (!rows_of(list, &rows)) return -1;
  for (int row = 0; row < rows.count; ++row) {
    if (rows.codes[row] == code) return row;
  }
  return -1;
}

// A caller can tell a new badge by the serial having changed, which also works when the same
// percent comes up twice in a row.
unsigned pc_speed_badge_serial(unsigned* percent) {
  if (percent != nullptr) *percent = s_badge_percent;
  return s_badge_serial;
}

void pc_speed_set_sound_output(void (*set_speed)(uint32_t percent, int music_follows)) { s_sound_output = set_speed; }

void pc_speed_frame_with(const PcSpeedFacts* facts) {
  if (facts->automated) {
    automated_frame(*facts);
    return;
  }
  Choices c{};
  c.ff = pc_settings_int("speed_ff", 1);
  c.ff_mode = pc_settings_int("speed_ff_mode", 0);
  c.badge = pc_settings_int("speed_badge", 1);
  c.game = pc_settings_int("speed_game", 0);
  c.battle = pc_settings_int("speed_battle", 0);
  c.sound = pc_settings_int("speed_sound", 0);
  const unsigned game = percent_of(kGame, c.game, kGameFallback);
  const unsigned battle = percent_of(kBattle, c.battle, kBattleFallback);
  log_settings(c);
  s_last = c;
  s_have_last = true;

  const bool raw = facts->ff_held != 0;
  const bool menus = facts->menu_open != 0;
  // A press is the frame the button goes down with no menu open. s_ff_was follows the button even
  // under a menu, so one still held when the menu closes is not taken for a new press.
  const bool pressed = raw && !menus && !s_ff_was;
  s_ff_was = raw;
  bool requested = false;
  if (c.ff_mode == 0) {
    // Hold mode clears the switch, so that going back to the press mode starts with fast-forward
    // off.
    s_ff_toggled = false;
    requested = raw && !menus;
  } else {
    if (pressed) s_ff_toggled = !s_ff_toggled;
    requested = s_ff_toggled;
  }
  if (!requested) requested = test_ff_covers(facts->game_frame);

  unsigned percent = 0;
  if (requested) {
    percent = percent_of(kFF, c.ff, kFFFallback);
    ff_turns(true, percent, facts->game_frame, c.badge != 0);
  } else {
    // One speed replaces the other: with Game speed at 150 and Battles at 300, a battle runs at
    // 300, not 450.
    percent = battle != 0 && facts->battle ? battle : game;
    ff_turns(false, percent, facts->game_frame, false);
  }
  apply(percent, c.sound != 0, c.badge != 0);
}

// Also forgets the parsed environment, so that it is read anew at the next use, and the sound
// output, which must then be registered again.
void pc_speed_reset(void) {
  s_last = Choices{};
  s_have_last = false;
  s_applied_game = 0;
  s_applied_sound = -1;
  s_ff_on = s_ff_toggled = s_ff_was = false;
  s_badge_serial = s_badge_percent = 0;
  s_test_percent = -1;
  s_test_follow = false;
  s_ff_first = -2;
  s_ff_last = -1;
  s_sound_output = nullptr;
}

}  // extern "C"
