/*
 * Replays, records and counts the draws of a random generator. parse_seeds turns replay text into
 * lists of states per battle and kind, and a Replayer overwrites the generator's state from them
 * just before a draw. A Recorder writes the state before and after a draw instead. Both sort draws
 * with classify and keep one index per kind, which restarts when the battle serial changes.
 * Counter works apart from them and sums draws over windows of frames.
 */
#include "pc_rolls.h"

#include <string.h>

#include <new>
#include <utility>

namespace pc_rolls {
namespace {

// Both tables are indexed by Kind, so their order must follow that enum. These names are also the
// selecting words of the replay file.
const char* const kRecordNames[kKinds] = {"battle", "idle", "camera"};
const char* const kReplayNames[kKinds] = {"draw", "idle", "camera"};

// Reads up to nine digits so that a value past 32 bits shows up: "1FFFFFFFF" is refused. Text
// after the digits is ignored, and the string must be terminated.
bool hex_at(const char* p, uint32_t* out) {
  uint64_t value = 0;
  int digits = 0;
  for (; digits < 9; ++p, ++digits) {
    int d = -1;
    if (*p >= '0' && *p <= '9') d = *p - '0';
    else if (*p >= 'a' && *p <= 'f') d = *p - 'a' + 10;
    else if (*p >= 'A' && *p <= 'F') d = *p - 'A' + 10;
    if (d < 0) break;
    value = value * 16 + static_cast<uint64_t>(d);
  }
  if (digits == 0 || value > UINT32_MAX) return false;
  *out = static_cast<uint32_t>(value);
  return true;
}

// The battle number right after a selecting word; false without digits.
bool battle_at(const char* p, uint64_t* out) {
  if (*p < '0' || *p > '9') return false;
  uint64_t value = 0;
  for (int i = 0; *p >= '0' && *p <= '9' && i < 20; ++p, ++i) value = value * 10 + static_cast<uint64_t>(*p - '0');
  *out = value;
  return true;
}

int selecting_kind(const std::string& line, size_t* word) {
  for (int k = 0; k < kKinds; ++k) {
    const size_t n = strlen(kRecordNames[k]);
    if (line.compare(0, n, kRecordNames[k]) == 0) {
      *word = n;
      return k;
    }
  }
  return -1;
}

}  // namespace

// The tables are built locally and moved out only at the end, so a failed allocation leaves *out
// untouched. Null or empty text succeeds with empty tables.
bool parse_seeds(const char* text, size_t size, Tables* out) {
  Tables tables;
  int kind = -1;
  uint32_t battle = 0;
  try {
    for (size_t at = 0; text != nullptr && at < size;) {
      const char* begin = text + at;
      const void* nl = memchr(begin, '\n', size - at);
      const size_t len = nl != nullptr ? static_cast<size_t>(static_cast<const char*>(nl) - begin) : size - at;
      at += len + 1;
      // Only the copy is cut to 255 characters; the position has already moved by the full length,
      // so the tail is not taken for another line.
      const std::string line(begin, len < kLineMax ? len : kLineMax);
      size_t word = 0;
      // Selecting words are tried before states because they begin with hex digits: hex_at would
      // read "camera7" as state CA.
      const int selected = selecting_kind(line, &word);
      if (selected >= 0) {
        uint64_t number = 0;
        // The number must follow the word directly, as in "battle12"; "battle 12" selects nothing.
        // Clearing the kind keeps the states that follow out of the previous battle's list.
        if (!battle_at(line.c_str() + word, &number)) {
          kind = -1;
          continue;
        }
        if (number > kBattleMax) {
          fprintf(stderr, "[rollseed] %.40s: battle numbers above %u are refused; its states are skipped\n",
                  line.c_str(), kBattleMax);
          kind = -1;
          continue;
        }
        kind = selected;
        battle = static_cast<uint32_t>(number);
        // Numbers index the table directly, so "idle5" makes slots 0 to 5. Selecting the same
        // battle and kind again appends to its list.
        if (battle >= tables.battles.size()) tables.battles.resize(size_t{battle} + 1);
        continue;
      }
      uint32_t state = 0;
      if (kind < 0 || line.empty() || line[0] == '#' || !hex_at(line.c_str(), &state)) continue;
      tables.battles[battle][static_cast<size_t>(kind)].push_back(state);
      ++tables.states;
    }
  } catch (const std::bad_alloc&) {
    fprintf(stderr, "[rollseed] VASK_ROLL_SEEDS: no memory for the states' tables; the replay is off\n");
    return false;
  }
  *out = std::move(tables);
  return true;
}

// The order of the tests decides. Particle draws are left alone first. With an empty camera list,
// camera draws fall through to the battle or idle kind and use up that kind's index.
Kind classify(const PcRollContext& c, bool camera_list_empty) {
  if (c.battle_thread == 0 || c.particle_depth > 0) return kLeftAlone;
  const bool in_battle_thread = c.active_thread == c.battle_thread;
  if (c.camera_depth > 0 && !camera_list_empty) {
    return in_battle_thread || c.idle_camera_depth > 0 ? kCamera : kLeftAlone;
  }
  if (in_battle_thread) return kBattle;
  return c.idle_camera_depth > 0 ? kIdle : kLeftAlone;
}

void Replayer::track(const PcRollContext& c) {
  // Runs per frame and per draw; whichever first sees a new serial restarts the indexes, and later
  // calls change nothing.
  if (c.battle_serial != battle_) {
    battle_ = c.battle_serial;
    next_ = {};
    if (battle_ >= 0 && static_cast<size_t>(battle_) < tables_.battles.size()) {
      const auto& lists = tables_.battles[static_cast<size_t>(battle_)];
      if (!lists[0].empty() || !lists[1].empty() || !lists[2].empty()) {
        fprintf(stderr, "[rollseed] battle %d starts, %d + %d idle + %d camera states\n", battle_,
                static_cast<int>(lists[0].size()), static_cast<int>(lists[1].size()),
                static_cast<int>(lists[2].size()));
      }
    }
  }
  seen_ = c.battle_thread;
}

void Replayer::before_draw(uint32_t* state, const PcRollContext& c) {
  track(c);
  if (battle_ < 0 || static_cast<size_t>(battle_) >= tables_.battles.size()) return;
  const auto& lists = tables_.battles[static_cast<size_t>(battle_)];
  const Kind kind = classify(c, lists[kCamera].empty());
  if (kind == kLeftAlone) return;
  const std::vector<uint32_t>& list = lists[kind];
  const uint32_t i = next_[kind];
  // The index moves on past the list's end too, and stops at the maximum so that it cannot wrap to
  // 0 and replay the list again.
  if (i < UINT32_MAX) ++next_[kind];
  if (i < list.size()) {
    if (*state != list[i]) {
      fprintf(stderr, "[rollseed] battle %d %s %d: %08X -> %08X\n", battle_, kReplayNames[kind],
              static_cast<int>(i + 1), *state, list[i]);
    }
    *state = list[i];
  } else if (i == list.size() && !list.empty()) {
    // Reached once per battle and kind: with 12 states, draw 13 logs this and later ones are
    // silent. The state stays the game's own.
    fprintf(stderr, "[rollseed] battle %d %s draws past the console's %d\n", battle_, kReplayNames[kind],
            static_cast<int>(list.size()));
  }
}

Recorder::~Recorder() {
  if (file_ != nullptr) fclose(file_);
}

void Recorder::track(const PcRollContext& c) {
  if (c.battle_serial != tracked_) tracked_ = c.battle_serial;
}

void Recorder::before_draw(const uint32_t* state, const PcRollContext& c, uint32_t frame) {
  if (file_ == nullptr) return;
  const uint32_t before = *state;
  // Computed here because the hook runs before the draw; a state of 1 gives 0029E2C0.
  const uint32_t after = next_state(before);
  if (c.field_depth > 0) {
    fprintf(file_, "field 0 %d %08X %u %08X\n", static_cast<int>(field_++), before, frame, after);
  } else if (c.create_depth > 0) {
    // During a fight's set-up the serial is still one behind: serial 4 records as battle 5.
    // Outside set-up and without a battle thread, battle 0 is written.
    const int32_t battle = c.fight_initializing != 0 ? c.battle_serial + 1 : c.battle_thread != 0 ? c.battle_serial : 0;
    if (battle != create_battle_) {
      create_battle_ = battle;
      create_ = 0;
    }
    fprintf(file_, "create %d %d %08X %u %08X\n", battle, static_cast<int>(create_++), before, frame, after);
  } else {
    track(c);
    if (tracked_ != battle_) {
      battle_ = tracked_;
      next_ = {};
    }
    // Passing false keeps camera draws as a kind of their own, since a recording has no list to
    // fall back from.
    const Kind kind = classify(c, false);
    if (kind == kLeftAlone) return;
    fprintf(file_, "%s %d %d %08X %u %08X\n", kRecordNames[kind], battle_, static_cast<int>(next_[kind]++), before,
            frame, after);
  }
  fflush(file_);
}

void Counter::frame(uint32_t room, uint32_t game_frame, bool counting) {
  const uint32_t draws = draws_;
  // Cleared even when not counting, so that earlier draws do not land in a later window.
  draws_ = 0;
  if (!counting) return;
  // The old window closes before this frame is added: one opened at frame 100 is logged as 100-159
  // on the call for frame 160.
  if (!open_ || room != room_ || window_frames_ >= 60) {
    if (open_ && window_frames_ > 0) {
      fprintf(stderr, "[rngcount] room 0x%X frames %u-%u: %u draws (%u frames)\n", room_, first_, game_frame - 1,
              window_draws_, window_frames_);
    }
    open_ = true;
    room_ = room;
    first_ = game_frame;
    window_draws_ = 0;
    window_frames_ = 0;
  }
  window_draws_ += draws;
  ++window_frames_;
}

}  // namespace pc_rolls
