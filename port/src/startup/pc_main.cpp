/*
 * Takes the program from its command line to its exit code in one straight sequence, with an early
 * return wherever a step ends the start-up. The disc, the platform and the hub come first; only
 * after the hub lets the game go on are its data relocated and the module linker, thunks and hooks
 * set, since the game relies on them from its first call. The small handlers run later, called
 * back through those hooks, and share the file's static state: the last room, the flag-dump switch
 * and the root folder. The flag dump reads game memory directly and can run from the frame hook,
 * at exit or from the crash report.
 */
#include "pc_main.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "doredo/byte_order.hpp"
#include "doredo/io.hpp"
#include "kaisyn/pc.h"
#include "pc_audio.h"
#include "pc_cms_natives.h"
#include "pc_controls.h"
#include "pc_crash.h"
#include "pc_data_relocate.h"
#include "pc_debug.h"
#include "pc_game_globals.h"
#include "pc_host_memory.h"
#include "pc_hub.h"
#include "pc_lang.h"
#include "pc_log.h"
#include "pc_options.h"
#include "pc_overlay.h"
#include "pc_window.h"
#include "pc_paths.h"
#include "pc_pelorin_host.h"
#include "pc_platform.h"
#include "pc_rel_link.h"
#include "pc_saves.h"
#include "pc_settings.h"
#include "pc_single_instance.h"
#include "pc_smooth.h"
#include "pc_stop.h"
#include "pc_vi.h"

namespace {

uint32_t s_last_room = 0xFFFFFFFFu;
// Set only when VASK_DUMP_FLAGS is in the environment; it lets crash_report write a last dump too.
int s_dump_flags = 0;
// Silences only the log line after the first successful dump; the file itself is rewritten each
// time.
bool s_flags_dumped_once = false;
char s_root[1300];

// The game's flag store: a table of these, addressed by a console-address global.
struct PcFlagState {
  uint32_t wordCount;
  uint32_t buffer;  // address of the words, below 4 GB
};

// Looks the folder up only while s_root is empty, so pc_main can call it on both of its paths.
void fill_root() {
  if (s_root[0] == '\0') pc_paths_dir(PC_PLACE_ROOT, s_root, sizeof s_root);
}

}  // namespace

extern "C" {

const char* pc_main_disc_argument(int argc, char** argv) {
  const char* disc = nullptr;
  if (argc <= 2) return nullptr;
  // The loop stops before the last argument, so argv[i + 1] is always a real argument. With
  // "--disc a --disc b" argc is 5, i = 1 gives a, i = 3 replaces it with b.
  for (int i = 1; i < argc - 1; ++i) {
    if (argv[i] != nullptr && strcmp(argv[i], "--disc") == 0) disc = argv[i + 1];
  }
  return disc;
}

// Scans the whole line before refusing anything: "--disk --version" remembers "--disk" but still
// prints the build and returns 1. Of several unknown options the first is named, and arguments
// without a leading "-" pass unremarked.
int pc_main_answer_alone(int argc, char** argv, FILE* out, FILE* err) {
  const char* unknown = nullptr;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (a == nullptr) continue;
    if (strcmp(a, "--disc") == 0) {
      // In the last place it is left to the start-up, which examines nothing there and
      // searches for a disc.
      ++i;
      continue;
    }
    if (strcmp(a, "--help") == 0 || strcmp(a, "-h") == 0) {
      fputs(
          "usage: vaskbrek [--disc PATH]\n"
          "  --disc PATH  the game's disc image (iso, gcm, ciso, rvz, gcz or wia); without it the\n"
          "               program looks in its ROM folder and the hub offers what it found\n"
          "  --help       this text\n"
          "  --version    the build\n",
          out);
      return 1;
    }
    if (strcmp(a, "--version") == 0) {
      fprintf(out, "%s\n", pc_build_stamp);
      return 1;
    }
    // A mistyped option ("--disk") would otherwise start the program as if it were not
    // there; the question asked later on the same line still gets its answer.
    if (a[0] == '-' && unknown == nullptr) unknown = a;
  }
  if (unknown != nullptr) {
    fprintf(err, "vaskbrek: unknown option %s\nusage: vaskbrek [--disc PATH] (--help tells more)\n", unknown);
    return 2;
  }
  return 0;
}

int pc_main_dump_path(const char* log_path, char* out, size_t size) {
  if (log_path == nullptr || out == nullptr) return 0;
  size_t n = strlen(log_path);
  // The result is as long as the input, so n + 1 bytes hold it with its terminator: "x.log" has n
  // = 5, keeps 1 character, then takes the 5 bytes of ".dmp" and its zero, 6 in all.
  if (n <= 4 || n > 1499 || strcmp(log_path + n - 4, ".log") != 0 || size < n + 1) return 0;
  memcpy(out, log_path, n - 4);
  memcpy(out + n - 4, ".dmp", 5);
  return 1;
}

uint32_t pc_main_last_room(void) { return s_last_room; }

void room_entered(uint32_t room) {
  // Stored before the handlers are called, so a crash inside one of them is already reported with
  // the new room.
  s_last_room = room;
  pc_event_log_room(room);
  pc_pad_script_room_entered(room);
  pc_frame_times_room_entered(room);
  pc_debug_room_entered(room);
  pc_slice_log_room(room, pc_vi_heartbeat);
  pc_smooth_room_entered(room);
  pc_ui_inventory_room_entered(room);
}

void flags_dump(void) {
  if (lbl_80478EEC == 0) return;
  const PcFlagState* table = reinterpret_cast<const PcFlagState*>(static_cast<uintptr_t>(lbl_80478EEC));
  unsigned counts[3] = {0, 0, 0};
  std::vector<uint8_t> bytes;
  // Entry 0 of the table is not dumped. The areas follow one another in the file without headers,
  // and one with no buffer adds nothing: counts of 2, 0 and 1 give 12 bytes.
  for (int area = 1; area <= 3; ++area) {
    const PcFlagState& st = table[area];
    if (st.buffer == 0) continue;
    const uint32_t* words = reinterpret_cast<const uint32_t*>(static_cast<uintptr_t>(st.buffer));
    for (uint32_t i = 0; i < st.wordCount; ++i) {
      bytes.resize(bytes.size() + 4);
      // Written most significant byte first, whatever the host's own order, so the file's layout
      // does not depend on the machine.
      doredo::store_be32(bytes.data() + bytes.size() - 4, words[i]);
    }
    counts[area - 1] = st.wordCount;
  }
  if (!doredo::io::write_file_atomic("flags_end.bin", bytes)) return;
  if (!s_flags_dumped_once) {
    s_flags_dumped_once = true;
    fprintf(stderr, "[flags] dumped %u+%u+%u words to flags_end.bin\n", counts[0], counts[1], counts[2]);
  }
}

void flags_frame(unsigned retrace) {
  // Retrace 0 also passes this test; flags_dump itself returns while the game has not set its
  // table.
  if (retrace % 600 == 0) flags_dump();
}

void crash_report(void) {
  fprintf(stderr, "[pc_crash] build: %s; last room 0x%X, game frame %u\n", pc_build_stamp, s_last_room,
          static_cast<unsigned>(pc_vi_heartbeat));
  // Dumps only when asked for by the environment, as this reads game memory in a process that has
  // just crashed. The drain comes last, after the lines written above.
  if (s_dump_flags) flags_dump();
  pc_log_drain();
}

unsigned settings_frame(void) { return static_cast<unsigned>(pc_vi_heartbeat); }

void audio_pause(int paused) { sndPCPauseAudio(paused != 0); }

int old_cry_index_on(void) { return 1; }

int pc_main(int argc, char** argv, PcGameMain game_main, const PcNativeThunk* thunks, unsigned thunk_count) {
  // A question about the program is answered without starting any of it.
  if (const int answered = pc_main_answer_alone(argc, argv, stdout, stderr)) return answered == 1 ? 0 : 1;
  // Before any thread of the program's starts allocating.
  pc_os_heap_setup();
  // Before anything starts SDL, which would take Ctrl-C and SIGTERM for itself.
  pc_stop_install();
  // The console SDK runs on the port from its first call.
  pc_pelorin_host_install();
  pc_log_start(pc_build_stamp);
  pc_crash_report_hook = crash_report;

  {
    char dump[1500];
    if (pc_main_dump_path(pc_log_path(), dump, sizeof dump)) pc_crash_set_dump_path(dump);
  }

  // A second copy leaves here, before it claims the hub or starts the platform, and counts as
  // success with exit code 0.
  if (pc_single_instance_claim() == 0) {
    pc_log_exit_second_copy("another Velmaris is open from this folder: it was brought forward");
    return 0;
  }

  if (!pc_platform_automated_run()) {
    fill_root();
    pc_apps_claim(PC_APP_HUB, s_root);
  }

  const char* disc = pc_main_disc_argument(argc, argv);
  if (disc == nullptr) pc_platform_search_disc();

  // The step that ended the start-up has said why in a line of its own.
  if (pc_platform_start(argc, argv, disc) == 0) {
    pc_log_exit_clean("the start-up ended (the no-disc hub was closed, or the disc was refused)");
    return 1;
  }
  pc_stop_set_started();

  pc_debug_set_build_stamp(pc_build_stamp);
  pc_controls_init();
  pc_settings_set_frame_source(settings_frame);
  pc_settings_log_snapshot("at start");

  if (pc_hub_run() == 0) {
    pc_region_text_finish();
    pc_platform_stop();
    pc_log_exit_clean("the hub's window was closed");
    return 0;
  }

  pc_window_cloak(0);
  // An automated run skipped the earlier call, so s_root may still be empty here.
  fill_root();
  pc_apps_game_begin(s_root);
  pc_card_open();
  pc_option_accurate_lock();
  pc_pad_record_start(pc_build_stamp);
  pc_data_relocate();
  (void)pc_audio_init();
  // OSLink asks this linker first; pc_rel_link answers 0 for every module, so each is linked from
  // its bytes. That needs the resolver set below: without it, an import from the main program
  // resolves to 0 and the module is refused.
  pc_rel_set_module_linker(pc_rel_link, pc_rel_unlink);
  pc_rel_set_resolver(pc_rel_resolve_main);
  pc_cms_set_thunks(thunks, thunk_count);

  pc_room_entered_hook = room_entered;
  VaskHook_WindowReady = pc_pad_script_window_ready;
  VaskHook_FlagChanged = pc_autosave_flag_changed;
  pc_event_log_install();
  pc_ui_inventory_init();

  const char* compat = getenv("VASK_REPLAY_COMPAT");
  // A substring test, so cry60 may stand among other words in the variable. Without it the hook
  // stays null.
  if (compat != nullptr && strstr(compat, "cry60") != nullptr) {
    VaskHook_OldCryIndex = old_cry_index_on;
    fputs("[replay_compat] cry60: the cry screen as before port-gaps 60 (replays of older recordings)\n", stdout);
  }

  pc_frame_times_init();
  pc_kaisyn_push_listener = pc_debug_sound_group_pushed;
  pc_debug_audio_pause = audio_pause;
  pc_vi_set_close_ends_program(1);
  pc_vi_virtual_clock();

  // Being set is enough: an empty value or "0" turns the dumps on as well.
  if (getenv("VASK_DUMP_FLAGS") != nullptr) {
    s_dump_flags = 1;
    pc_vi_frame_hook = flags_frame;
    // Covers the frames since the last periodic dump, also when the game ends through exit() and
    // never returns from game_main.
    atexit(flags_dump);
  }
  atexit(pc_log_drain);

  int result = game_main(argc, argv);
  pc_audio_stop();
  pc_platform_stop();
  return result;
}

}  // extern "C"
