// The debug toolkit's switch, its command queue (filled from any thread), its answer log
// and the interpreter of its vocabulary. Every command runs on the game thread.
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <mutex>

#include "pc_crash.h"
#include "kaisyn/kaisyn.h"
#include "pc_debug_internal.h"
#include "pc_options.h"
#include "pc_platform.h"
#include "pc_settings.h"
#include "pc_smooth.h"
#include "pc_vi.h"

extern "C" {
// These hooks start out null and each use below tests for null first, so the toolkit still runs
// when nothing has been connected.
int (*pc_debug_game_command)(int count, char** words, int* ok) = nullptr;
int (*pc_debug_game_talk)(PcDebugU32 group, PcDebugU32 index) = nullptr;
void (*pc_debug_audio_pause)(int paused) = nullptr;
}

namespace pc_debug_detail {
namespace {

// The queue holds 32 waiting lines and the log keeps the latest 64 answers. A command line yields
// at most 16 words; run() ignores the rest.
constexpr int kQueueLines = 32;
constexpr int kLogLines = 64;
constexpr int kWordMax = 16;

// Guards the queue's lines, head and count. The log is outside this lock, so answer() belongs on
// the game thread.
std::mutex s_lock;
// Decided once; asked from any thread by the queue.
std::atomic<int> s_enabled{-1};
// A ring: head is the oldest line and the next free slot is (head + count) % 32. With head 30 and
// count 3, the new line goes into slot 1.
char s_queue[kQueueLines][kLineMax];
int s_queue_head = 0;
int s_queue_count = 0;
char s_log[kLogLines][kLineMax];
// Counts the answers since the last reset and is not capped at 64; both the slot to write and the
// slots to read are worked out from it.
long s_log_total = 0;

// A number with automatic base; false when the word does not begin with one.
bool number(const char* word, PcDebugU32* out) {
  if (word == nullptr) return false;
  char* end = nullptr;
  // Base 0 reads "0x10" as 16, "010" as 8 and "10" as 10. Just the start of the word has to be a
  // number, so "12abc" gives 12.
  const unsigned long long value = strtoull(word, &end, 0);
  if (end == word) return false;
  *out = static_cast<PcDebugU32>(value);
  return true;
}

const char* result(int done) { return done ? "ok" : "refused"; }

// The table when it has the member, else null after the "not available" answer.
const PcDebugApi* service(const char* command, bool present_in_table(const PcDebugApi&), const char* member) {
  // A null return means the answer has already been given, so callers simply stop. The two
  // messages tell a missing table from a table that lacks this one member.
  const PcDebugApi* api = pc_debug_api();
  if (api == nullptr) {
    answer("%s: not available (game side not connected)", command);
    return nullptr;
  }
  if (!present_in_table(*api)) {
    answer("%s: not available (this build's game side does not provide %s)", command, member);
    return nullptr;
  }
  return api;
}
// Builds the member test as a lambda without captures, which converts to the function pointer
// service() takes, and passes the member's name as text for the message.
#define VASK_DEBUG_SERVICE(command, member) \
  service(                                  \
      command, [](const PcDebugApi& a) { return a.member != nullptr; }, #member)

void set_volumes(unsigned volume, bool music) {
  sndMasterVolume(static_cast<u8>(volume), 0, music ? 1 : 0, music ? 0 : 1);
}

// Tries the exp, put and on/off forms in turn; a line that fits none of them, such as an unknown
// name or a put index out of range, ends at the usage text.
void command_cheat(int n, char** w) {
  PcDebugU32 value = 0;
  if (n >= 3 && strcmp(w[1], "exp") == 0 && number(w[2], &value)) {
    pc_cheat_set_exp_multiplier(static_cast<int>(value));
    // The multiplier is read back after setting it, so the answer shows the value in force beside
    // the one asked for.
    answer("cheat exp %u: now x%d", value, pc_cheat_exp_multiplier());
    return;
  }
  if (n >= 3 && strcmp(w[1], "put") == 0 && number(w[2], &value) &&
      value < static_cast<PcDebugU32>(pc_cheat_put_count())) {
    pc_cheat_put_in_pc(static_cast<int>(value));
    answer("cheat put %u: queued", value);
    return;
  }
  // The position in this list is the number handed to pc_cheat_set and pc_cheat_on, so the order
  // must match their numbering.
  static const char* const names[] = {"win", "catch", "money", "items"};
  if (n >= 3 && (strcmp(w[2], "on") == 0 || strcmp(w[2], "off") == 0)) {
    for (int which = 0; which < 4; ++which) {
      if (strcmp(w[1], names[which]) != 0) continue;
      pc_cheat_set(which, strcmp(w[2], "on") == 0 ? 1 : 0);
      answer("cheat %s %s: %s", w[1], w[2], pc_cheat_on(which) ? "on" : "off");
      return;
    }
  }
  answer("cheat: win|catch|money|items on|off, exp 1|2|5|10, put 0..5");
}

// Whether the current random state is one of the list's numbers (',' or '/' between).
bool state_in_list(PcDebugU32 current, const char* list) {
  const char* p = list;
  // Each pass reads one number and steps over one separator. For 0x20 in "0x10/0x20", the first
  // pass stops at '/', and the second finds the match. The guard bounds the passes by the longest
  // possible line.
  for (int guard = 0; guard < kLineMax; ++guard) {
    char* end = nullptr;
    const unsigned long long value = strtoull(p, &end, 0);
    if (end == p) return false;
    if (static_cast<PcDebugU32>(value) == current) return true;
    // Any other character, the end of the text included, closes the list without a match.
    if (*end != ',' && *end != '/') return false;
    p = end + 1;
  }
  return false;
}

void command_seed(int n, char** w) {
  PcDebugU32 seed = 0;
  // number() accepts null, so a missing word and a word that is no number get the same answer.
  if (!number(n >= 2 ? w[1] : nullptr, &seed)) {
    answer("seed: give a value");
    return;
  }
  const PcDebugApi* api = VASK_DEBUG_SERVICE("seed", set_rng_seed);
  if (api == nullptr) return;
  PcDebugU32 current = 0;
  // "seed N keep LIST" leaves the generator alone when its state is already in LIST. If the state
  // can't be read or isn't listed, the seed is set as usual.
  if (n >= 4 && strcmp(w[2], "keep") == 0 && api->get_rng_state != nullptr && api->get_rng_state(&current) &&
      state_in_list(current, w[3])) {
    answer("seed 0x%X: kept 0x%X (already one of the console's states)", seed, current);
    return;
  }
  answer("seed 0x%X: %s", seed, result(api->set_rng_seed(seed)));
}

void command_npc(int n, char** w) {
  PcDebugU32 slot = 0;
  // Either the slot with x y z (5 words) or the full line (12 words or more) is taken; the lengths
  // between are turned away because they would leave the later values half given.
  if (!(n == 5 || n >= 12) || !number(w[1], &slot)) {
    answer("npc: SLOT x y z [tx ty tz pause yaw state sub]");
    return;
  }
  // NAN marks a value that was not given: the 5-word form fills the first three and leaves the
  // other seven as NAN. That is why the finite check below is limited to the full form.
  float values[10];
  for (int i = 0; i < 10; ++i) {
    values[i] = NAN;
    if (2 + i < n) values[i] = strtof(w[2 + i], nullptr);
  }
  // The state and sub become integers in the game: a value that is no finite number
  // there would be undefined, so the line is refused before it reaches the game side.
  if (n >= 12) {
    for (int i = 0; i < 10; ++i) {
      if (!isfinite(values[i])) {
        answer("npc %u: refused (values must be finite numbers)", slot);
        return;
      }
    }
  }
  const PcDebugApi* api = VASK_DEBUG_SERVICE("npc", set_npc);
  if (api == nullptr) return;
  answer("npc %u: %s", slot, result(api->set_npc(static_cast<int>(slot), values)));
}

void command_jump(int n, char** w) {
  if (n < 2) {
    answer("jump: give a spot id (e.g. jump step-6 for Dornek's battle; the menu lists them)");
    return;
  }
  // The spots file is looked for on first need, so the list may still be unread when this command
  // arrives.
  ensure_spots();
  State& s = state();
  if (s.spots.empty()) {
    answer("jump: no spots loaded");
    return;
  }
  const Spot* spot = nullptr;
  for (const Spot& candidate : s.spots) {
    if (strcmp(candidate.id, w[1]) == 0) {
      spot = &candidate;
      break;
    }
  }
  if (spot == nullptr) {
    answer("jump: no spot '%s' (ids look like step-6)", w[1]);
    return;
  }
  // Both services are checked before the first flag changes; otherwise a missing warp would leave
  // the story flags altered and the player where they were.
  const PcDebugApi* api = VASK_DEBUG_SERVICE("jump", set_flag);
  if (api == nullptr || VASK_DEBUG_SERVICE("jump", warp) == nullptr) return;
  int refused = 0;
  // Flags go in before the warp, so they are in place when it is requested. Clearing comes second,
  // so a flag in both lists ends up cleared. A refusal is counted but stops neither the other
  // flags nor the warp.
  for (int i = 0; i < spot->nset; ++i) refused += api->set_flag(spot->set[i], 1) ? 0 : 1;
  for (int i = 0; i < spot->nclear; ++i) refused += api->set_flag(spot->clear[i], 0) ? 0 : 1;
  const int warped = api->warp(spot->room, spot->entry);
  // The two counts are what the spot asks for, not what succeeded; refusals show up in the added
  // note.
  answer("jump %s (%s): %d flags set, %d cleared%s; warp 0x%X %u: %s", spot->id, spot->name, spot->nset, spot->nclear,
         refused ? " (some refused)" : "", spot->room, spot->entry, result(warped));
}

// Loads at once when the title screen is ready, otherwise remembers the slot in the shared state.
// There is room for one waiting load, so a later request replaces an earlier one.
void command_load(PcDebugU32 slot) {
  State& s = state();
  const PcDebugApi* api = VASK_DEBUG_SERVICE("load", checkpoint_load);
  if (api == nullptr) return;
  if (title_ready()) {
    answer("load checkpoint %u: %s", slot, result(api->checkpoint_load(static_cast<int>(slot))));
    return;
  }
  s.pending_load = static_cast<int>(slot);
  answer("load checkpoint %u: waits for the title screen (its sound setup)", slot);
}

// Picks the command by its first word. The second and third words are tried as numbers up front,
// and has_a and has_b say whether that worked, so each branch can refuse bad arguments before it
// asks for a service.
void interpret(int n, char** w) {
  const char* c = w[0];
  PcDebugU32 a = 0, b = 0;
  const bool has_a = n >= 2 && number(w[1], &a);
  const bool has_b = n >= 3 && number(w[2], &b);
  const PcDebugApi* api = nullptr;
  if (strcmp(c, "help") == 0) {
    answer(
        "warp ROOM [ENTRY] | flag ID [VALUE] | item ID COUNT | vexlorn SPECIES LEVEL | talk GROUP INDEX | team NAME | "
        "battle win|lose | seed N | speed PERCENT | skipmovies on|off | save SLOT | load SLOT | fight ID | heaps");
  } else if (strcmp(c, "crash") == 0) {
    // The answer is printed first because nothing after the write can be relied on to run. The
    // volatile qualifiers keep the compiler from dropping the write or reasoning about the null
    // pointer.
    answer("crash: writing to address 0 on purpose");
    volatile int* volatile nowhere = nullptr;
    *nowhere = 0;
  } else if (strcmp(c, "stack") == 0) {
    // Without a number, five samples are requested.
    const int taken = pc_crash_request_samples(has_a ? a : 5);
    answer("stack: %s", taken ? "sampling (see the log)" : "no watchdog running");
  } else if (strcmp(c, "speed") == 0) {
    if (has_a && a >= 10 && a <= 1000) {
      pc_vi_set_speed_percent(a);
      answer("speed %u%%", a);
    } else {
      answer("speed: give a percent, 10..1000 (100 = normal)");
    }
  } else if (strcmp(c, "warp") == 0) {
    if (!has_a) {
      answer("warp: give a room id");
    } else if ((api = VASK_DEBUG_SERVICE(c, warp)) != nullptr) {
      const PcDebugU32 entry = has_b ? b : 0;
      answer("warp 0x%X entry %u: %s", a, entry, result(api->warp(a, entry)));
    }
  } else if (strcmp(c, "flag") == 0) {
    if (!has_a) {
      answer("flag: give a flag id");
    } else if (has_b) {
      // With a second number the flag is written, without one it is read, and each direction needs
      // its own member of the table.
      if ((api = VASK_DEBUG_SERVICE(c, set_flag)) != nullptr)
        answer("flag %u = %u: %s", a, b, result(api->set_flag(a, b)));
    } else if ((api = VASK_DEBUG_SERVICE(c, get_flag)) != nullptr) {
      PcDebugU32 value = 0;
      // The return value tells whether the read worked and the flag itself comes back through the
      // pointer, so a flag that is 0 is not mistaken for a refusal.
      if (api->get_flag(a, &value)) {
        answer("flag %u is %u", a, value);
      } else {
        answer("flag %u: refused", a);
      }
    }
  } else if (strcmp(c, "item") == 0) {
    if (!has_a || !has_b) {
      answer("item: give ID COUNT");
    } else if ((api = VASK_DEBUG_SERVICE(c, give_item)) != nullptr) {
      answer("item %u x%u: %s", a, b, result(api->give_item(a, b)));
    }
  } else if (strcmp(c, "vexlorn") == 0) {
    if (!has_a || !has_b) {
      answer("vexlorn: give SPECIES LEVEL");
    } else if ((api = VASK_DEBUG_SERVICE(c, give_vexlorn)) != nullptr) {
      answer("vexlorn %u level %u: %s", a, b, result(api->give_vexlorn(a, b)));
    }
  } else if (strcmp(c, "musicvol") == 0 || strcmp(c, "fxvol") == 0) {
    if (has_a && a <= 127) {
      // The two commands share this branch, and the first letter tells them apart: 'm' selects
      // music.
      set_volumes(a, c[0] == 'm');
      answer("%s %u: ok", c, a);
    } else {
      answer("%s: give a volume 0..127", c);
    }
  } else if (strcmp(c, "talk") == 0) {
    if (!has_a || !has_b) {
      answer("talk: give GROUP INDEX");
    } else if (pc_debug_game_talk == nullptr) {
      answer("talk: not available (game side not connected)");
    } else {
      answer("talk %u %u: %s", a, b, result(pc_debug_game_talk(a, b)));
    }
  } else if (strcmp(c, "cheat") == 0) {
    command_cheat(n, w);
  } else if (strcmp(c, "team") == 0) {
    if (n < 2) {
      answer("team: give a preset name");
    } else if ((api = VASK_DEBUG_SERVICE(c, set_team)) != nullptr) {
      answer("team %s: %s", w[1], result(api->set_team(w[1])));
    }
  } else if (strcmp(c, "battle") == 0) {
    if (n < 2 || (strcmp(w[1], "win") != 0 && strcmp(w[1], "lose") != 0)) {
      answer("battle: win or lose");
    } else if ((api = VASK_DEBUG_SERVICE(c, battle_result)) != nullptr) {
      answer("battle %s: %s", w[1], result(api->battle_result(strcmp(w[1], "win") == 0)));
    }
  } else if (strcmp(c, "seed") == 0) {
    command_seed(n, w);
  } else if (strcmp(c, "npc") == 0) {
    command_npc(n, w);
  } else if (strcmp(c, "skipmovies") == 0) {
    // Anything but "on" or "1" means off, including no word at all.
    const bool on = n >= 2 && (strcmp(w[1], "on") == 0 || strcmp(w[1], "1") == 0);
    if ((api = VASK_DEBUG_SERVICE(c, skip_movies)) != nullptr) {
      answer("skipmovies %s: %s", on ? "on" : "off", result(api->skip_movies(on ? 1 : 0)));
    }
  } else if (strcmp(c, "save") == 0) {
    if (!has_a) {
      answer("%s: give a slot number", c);
    } else if ((api = VASK_DEBUG_SERVICE(c, checkpoint_save)) != nullptr) {
      const int done = api->checkpoint_save(static_cast<int>(a));
      answer("save checkpoint %u: %s", a, result(done));
      // The label is written after a successful save, so a refused one leaves the slot's old label
      // in place. It takes the words after the slot: "save 3 before gym" has n = 4 and passes the
      // two words "before" and "gym".
      if (done) write_slot_label(static_cast<int>(a), n - 2, w + 2);
    }
  } else if (strcmp(c, "load") == 0) {
    if (!has_a) {
      answer("%s: give a slot number", c);
    } else {
      command_load(a);
    }
  } else if (strcmp(c, "screenshot") == 0) {
    pc_frame_dump_request_screenshot();
    answer("screenshot: saving the next frame");
  } else if (strcmp(c, "pause") == 0) {
    toggle_pause();
  } else if (strcmp(c, "step") == 0) {
    pc_debug_step();
  } else if (strcmp(c, "jump") == 0) {
    command_jump(n, w);
  } else if (strcmp(c, "fight") == 0) {
    if (!has_a) {
      answer("fight: give a battle id (e.g. fight 10 for Dornek)");
    } else if ((api = VASK_DEBUG_SERVICE(c, fight_start)) != nullptr) {
      answer("fight %u: %s", a, api->fight_start(a) ? "ok" : "refused (a battle running, or not in a field room)");
    }
  } else if (strcmp(c, "heaps") == 0) {
    pc_heap_report();
  } else {
    int ok = 0;
    // Words not known here are offered to the game's own hook. A nonzero return means it
    // recognised the command, and ok then says whether it worked; these are separate so that a
    // failed command isn't reported as unknown.
    if (pc_debug_game_command != nullptr && pc_debug_game_command(n, w, &ok)) {
      answer("%s: %s", c, result(ok));
    } else {
      answer("unknown command '%s' (try help)", c);
    }
  }
}

}  // namespace

// The state is built on the first call, so code that runs before main can use it whatever the
// order of static objects.
State& state() {
  static State s;
  return s;
}

// Formats one answer, prints it to stderr and keeps it in the log. Longer text is cut to fit
// kLineMax, terminator included.
void answer(const char* format, ...) {
  char line[kLineMax];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  fprintf(stderr, "[debug] %s\n", line);
  // Once 64 answers are stored, the new one overwrites the oldest.
  memcpy(s_log[s_log_total % kLogLines], line, sizeof line);
  ++s_log_total;
}

void run(const char* line) {
  if (line == nullptr) return;
  // strtok_r writes terminators into its input, so the line is split in a copy. The words point
  // into that copy and are valid only until run() returns; a command that needs one later must
  // copy it.
  char copy[256];
  snprintf(copy, sizeof copy, "%s", line);
  char* words[kWordMax];
  int n = 0;
  char* save = nullptr;
  for (char* word = strtok_r(copy, " \t", &save); word != nullptr && n < kWordMax;
       word = strtok_r(nullptr, " \t", &save)) {
    words[n++] = word;
  }
  // A line that is empty or all blanks has no first word and is skipped, which lets interpret()
  // read w[0] unchecked.
  if (n > 0) interpret(n, words);
}

void toggle_pause() {
  State& s = state();
  if (s.paused) {
    s.paused = false;
    if (pc_debug_audio_pause != nullptr) pc_debug_audio_pause(0);
    answer("running from game frame %u", s.frame);
  } else {
    s.paused = true;
    if (pc_debug_audio_pause != nullptr) pc_debug_audio_pause(1);
    answer("paused at game frame %u", s.frame);
  }
}

// Takes the oldest line, or returns false if there is none. The buffer must have room for kLineMax
// bytes, since the whole slot is copied. Copying lets the caller run the line after the lock is
// released.
bool take_queued(char* out) {
  std::lock_guard<std::mutex> hold(s_lock);
  if (s_queue_count == 0) return false;
  memcpy(out, s_queue[s_queue_head], kLineMax);
  s_queue_head = (s_queue_head + 1) % kQueueLines;
  --s_queue_count;
  return true;
}

void reset_queue_and_log() {
  {
    std::lock_guard<std::mutex> hold(s_lock);
    s_queue_head = 0;
    s_queue_count = 0;
  }
  // The stored text stays, but with a total of 0 no log line can be reached.
  s_log_total = 0;
  // Back to undecided, so the next pc_debug_enabled() reads the environment and settings again.
  s_enabled.store(-1, std::memory_order_release);
}

}  // namespace pc_debug_detail

using namespace pc_debug_detail;

extern "C" {

// A non-empty VASK_DEBUG decides alone: "0" is off and any other text is on. Without it the
// player's setting counts, except in automated runs, which stay off. The result is kept for later
// calls.
int pc_debug_enabled(void) {
  const int known = s_enabled.load(std::memory_order_acquire);
  if (known >= 0) return known;
  int on = 0;
  const char* env = getenv("VASK_DEBUG");
  if (env != nullptr && env[0] != '\0') {
    on = strcmp(env, "0") != 0 ? 1 : 0;
  } else if (!pc_platform_automated_run()) {
    on = pc_settings_int("debug_tools", 0) != 0 ? 1 : 0;
  }
  int expected = -1;
  // Two threads may get here together. The first to store wins, and both return the stored value,
  // so they can't disagree.
  s_enabled.compare_exchange_strong(expected, on, std::memory_order_acq_rel);
  return s_enabled.load(std::memory_order_acquire);
}

void pc_debug_queue(const char* line) {
  if (line == nullptr) return;
  if (!pc_debug_enabled()) {
    fprintf(stderr, "[debug] ignored (VASK_DEBUG is off): %s\n", line);
    return;
  }
  // Held for the whole line, so its pieces stay next to each other even when another thread queues
  // at the same time.
  std::lock_guard<std::mutex> hold(s_lock);
  const char* p = line;
  for (;;) {
    // Commands are split at ';', leading blanks are dropped and empty pieces skipped: "warp 3;
    // ;heaps" queues "warp 3" and "heaps".
    const char* end = strchr(p, ';');
    const size_t length = end != nullptr ? static_cast<size_t>(end - p) : strlen(p);
    size_t skip = 0;
    while (skip < length && (p[skip] == ' ' || p[skip] == '\t')) ++skip;
    const int piece = static_cast<int>(length - skip < kLineMax - 1 ? length - skip : kLineMax - 1);
    if (piece > 0) {
      // When the ring is full the new piece is dropped and reported; the waiting ones are kept.
      if (s_queue_count == kQueueLines) {
        fprintf(stderr, "[debug] queue full, dropped: %.*s\n", piece, p + skip);
      } else {
        char* slot = s_queue[(s_queue_head + s_queue_count) % kQueueLines];
        memcpy(slot, p + skip, static_cast<size_t>(piece));
        slot[piece] = '\0';
        ++s_queue_count;
      }
    }
    if (end == nullptr) break;
    p = end + 1;
  }
}

// Runs the line at once on the calling thread, so it must be called from the game thread. The line
// is one command: ';' does not split it here. The return of 1 means it was run, not that the
// command succeeded.
int pc_debug_run_now(const char* line) {
  if (!pc_debug_enabled() || line == nullptr) return 0;
  char cut[256];
  snprintf(cut, sizeof cut, "%s", line);
  run(cut);
  return 1;
}

int pc_debug_log_count(void) { return s_log_total < kLogLines ? static_cast<int>(s_log_total) : kLogLines; }

const char* pc_debug_log_line(int index) {
  const int count = pc_debug_log_count();
  if (index < 0 || index >= count) return nullptr;
  // Index 0 is the oldest answer kept. After 70 answers the count is 64, so index 0 reads slot 6
  // and index 63 reads slot 5, the newest.
  return s_log[(s_log_total - count + index) % kLogLines];
}

}  // extern "C"
