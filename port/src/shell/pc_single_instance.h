// One game program per root folder, and the records through which the game program and
// the studio find each other.
//
// A folder is held by a named claim of the system's; its holder answers a later copy (or
// the companion program) that asks it to come forward or to close. Claims and records
// disappear with their process, so a crashed program leaves nothing that counts as
// running. How the system keeps them lies behind pc_single_instance_sys.h.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Which program claims a role for a root folder.
typedef enum PcApp { PC_APP_HUB = 0, PC_APP_STUDIO = 1 } PcApp;

// The single-instance hash of a root folder (ASCII letters lowercased, slashes as they are).
uint64_t pc_single_instance_hash(const char* root);
// The companion hash: final separators dropped, "/" hashed as "\", ASCII letters lowercased.
uint64_t pc_apps_hash(const char* root);

int pc_single_instance_claim(void);
// Whether another copy holds this root folder now (asked before the claim, so that the
// log does not judge the running copy's open log as a run that ended unexpectedly).
int pc_single_instance_held_elsewhere(void);

int pc_apps_claim(PcApp self, const char* root);
// `window` is the SDL window id of the program's main window.
void pc_apps_set_window(PcApp self, const char* root, uint32_t window);
int pc_apps_running(PcApp app, const char* root);
int pc_apps_show(PcApp app, const char* root);
int pc_apps_start(PcApp app, const char* root);
int pc_apps_close(PcApp app, const char* root);
void pc_apps_game_begin(const char* root);
int pc_apps_game_running(const char* root);

// Whether another program asked this one to come forward since the last call; the main
// thread raises its window when it is.
int pc_single_instance_take_forward(void);
// Whether this process has a window to bring forward (answers the asking copy).
void pc_single_instance_set_has_window(int has);

// Drops every claim and listener of this process (tests).
void pc_single_instance_reset(void);

#ifdef __cplusplus
}
#endif
