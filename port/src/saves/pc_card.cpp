// The card glue: the card layer's callbacks reach the game thread as posted calls, card
// slot A is the current save slot's folder, and the save found at launch is kept once the
// game first uses the card.
#include <stdio.h>
#include <string.h>

#include <atomic>
#include <string>
#include <vector>

#include "doredo/text.hpp"
#include "pc_file_place.h"
#include "pc_options.h"
#include "pc_os_thread.h"
#include "pc_paths.h"
#include "pc_platform.h"
#include "pc_saves_internal.h"
#include "pc_settings.h"
#include "pelorin/card.h"
#include "vask/bridge/hooks.h"

namespace {

using namespace pc_saves;

// A callback waiting for the game thread. The ring is reused; a block still waiting when
// its turn comes again (more than 64 outstanding, which the one card task never makes)
// gives way to a block of its own.
struct Posted {
  DoredoCardCallback callback;
  s32 chan;
  std::atomic<bool> waiting{false};
  bool owned = false;
};
constexpr unsigned kBlocks = 64;
Posted s_blocks[kBlocks];
std::atomic<unsigned> s_next{0};

bool s_card_open = false;
std::string s_launch_slot;
std::vector<uint8_t> s_launch_gci;
std::string s_launch_name;
bool s_launch_done = false;
std::string s_launch_folder;
void (*s_previous_task_start)(s32) = nullptr;
bool s_task_start_wrapped = false;

void run_posted(s32 result, void* block) {
  Posted* p = static_cast<Posted*>(block);
  const DoredoCardCallback callback = p->callback;
  const s32 chan = p->chan;
  if (p->owned) {
    delete p;
  } else {
    p->waiting.store(false, std::memory_order_release);
  }
  callback(chan, result);
}

void dispatch(DoredoCardCallback callback, s32 chan, s32 result) {
  if (callback == nullptr) return;
  Posted* p = &s_blocks[s_next.fetch_add(1) % kBlocks];
  if (p->waiting.exchange(true, std::memory_order_acq_rel)) {
    p = new Posted;
    p->owned = true;
  }
  p->callback = callback;
  p->chan = chan;
  pc_os_post_call(run_posted, result, p);
}

void task_start(s32 kind) {
  if (!s_launch_done) {
    s_launch_done = true;
    s_launch_folder = keep_launch_copy(s_launch_slot, s_launch_gci, s_launch_name);
    std::vector<uint8_t>().swap(s_launch_gci);
  }
  if (s_previous_task_start != nullptr) s_previous_task_start(kind);
}

// The older card folder's saves become slot 1's, once: only while slot 1 does not exist,
// and the old files stay where they are.
void copy_old_card() {
  char old_folder[PC_SAVES_PATH_MAX];
  pc_paths_get(PC_PLACE_SETTINGS, "USA/Card A/", old_folder, sizeof old_folder);
  const std::string old = old_folder;
  if (!is_dir(old)) return;
  const std::string staging = staging_folder();
  if (staging.empty()) return;
  int copied = 0;
  for (const std::string& name : folder_names(old)) {
    if (!doredo::text::ends_with_nocase(name, ".gci") || !is_file(old + name)) continue;
    std::string why;
    if (pc_files::copy_to_free_name(old + name, staging, name, kGciMaxBytes, &why).empty()) {
      fprintf(stderr, "[saves] %s%s is not copied into slot 1 (%s); it stays where it is\n", old.c_str(), name.c_str(),
              why.c_str());
      continue;
    }
    ++copied;
  }
  write_slot_ini(staging, new_slot_ini(default_slot_name(1), pc_option_accurate_new_saves()));
  if (!place_slot_at(staging, 1)) {
    remove_tree(staging);
    return;
  }
  printf("[saves] %d save file(s) of %s copied into slot 1; the old files stay\n", copied, old.c_str());
}

}  // namespace

extern "C" {

void pc_card_init(void) {
  doredo_card_set_callback_dispatcher(dispatch);
  pc_card_timing_init();
  CARDSetLoadType(CARD_GCIFOLDER);
  char saves[PC_SAVES_PATH_MAX];
  pc_paths_get(PC_PLACE_SAVES, nullptr, saves, sizeof saves);
  if (!pc_saves_init(saves)) return;
  if (!pc_paths_is_portable() && !is_dir(slot_folder(1))) copy_old_card();
  char current[PC_SAVES_PATH_MAX];
  pc_saves_open_current(current, sizeof current);
  const int imported = pc_saves_import_loose();
  printf("[saves] save slots in %s: %zu slot(s), slot %d is current%s\n", saves, slot_numbers().size(),
         pc_saves_current(), imported > 0 ? " (loose save files imported)" : "");
}

void pc_card_open(void) {
  // An armed autosave is in the slot before the card reads it.
  if (pc_saves_ready()) pc_autosave_take();
  if (pc_saves_ready()) {
    char folder[PC_SAVES_PATH_MAX];
    pc_saves_open_current(folder, sizeof folder);
    if (folder[0] != '\0') {
      // The card layer takes its folders before it starts; once started it moves.
      if (doredo_card_get_type(0) == DOREDO_CARD_UNAVAILABLE) {
        CARDSetFolderPath(folder, 0);
      } else if (!doredo_card_switch_folder(folder, 0)) {
        fprintf(stderr, "[card] the card did not move to %s\n", folder);
      }
      s_launch_slot = folder;
      s_launch_done = false;
      s_launch_name.clear();
      std::vector<uint8_t>().swap(s_launch_gci);
      // The game's own save, not whichever GCI file sorts first: another game's save or a
      // stray file beside it must not stand in for it in the launch copy.
      const std::string save = save_file_of(s_launch_slot);
      if (!save.empty() && read_file(save, kGciMaxBytes, &s_launch_gci)) {
        s_launch_name = save.substr(s_launch_slot.size());
      }
      if (!s_task_start_wrapped) {
        s_previous_task_start = VaskHook_CardTaskStart;
        VaskHook_CardTaskStart = task_start;
        s_task_start_wrapped = true;
      }
    }
  }
  CARDInit("RQ4E", "01");
  s_card_open = true;
}

int pc_card_remount_current(void) { return s_card_open && doredo_card_remount(0) ? 1 : 0; }

int pc_card_switch(int slot) {
  if (!pc_saves_ready() || slot < 1 || slot > PC_SAVES_SLOT_MAX) return 0;
  const int previous = pc_saves_current();
  const std::string folder = slot_folder(slot);
  if (!is_dir(folder)) {
    if (!make_dirs(folder)) {
      fprintf(stderr, "[card] could not switch to slot %d (its folder cannot be made): staying on slot %d\n", slot,
              previous);
      return 0;
    }
    write_slot_ini(folder, new_slot_ini(default_slot_name(slot), pc_option_accurate_new_saves()));
  }
  if (s_card_open && !doredo_card_switch_folder(folder.c_str(), 0)) {
    fprintf(stderr, "[card] could not switch to slot %d (%s): staying on slot %d\n", slot,
            "the card layer refused its folder, or a save is open", previous);
    return 0;
  }
  pc_settings_set_int("save_slot", slot);
  if (!pc_platform_automated_run()) pc_settings_save();
  const std::string save = save_file_of(folder);
  printf("[card] switched to slot %d: %s; the save it starts from: %s\n", slot, folder.c_str(),
         save.empty() ? "none yet" : save.c_str());
  return 1;
}

const char* pc_card_launch_backup(void) { return s_launch_folder.c_str(); }

void pc_saves_reset(void) {
  reset_store();
  doredo_card_set_callback_dispatcher(nullptr);
  doredo_card_set_timing_hooks(nullptr, nullptr);
  pc_card_timing_set_sources(nullptr, nullptr);
  if (s_task_start_wrapped) VaskHook_CardTaskStart = s_previous_task_start;
  s_task_start_wrapped = false;
  s_previous_task_start = nullptr;
  s_card_open = false;
  s_launch_slot.clear();
  std::vector<uint8_t>().swap(s_launch_gci);
  s_launch_name.clear();
  s_launch_done = false;
  s_launch_folder.clear();
}

}  // extern "C"
