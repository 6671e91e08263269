// Room modules: the game's relocatable modules, whose code is already part of the
// program, linked for their data. Linking places the sections, patches the module's words
// with native addresses and interprets the few instructions of its start code, which only
// publish the module's tables in the main program's globals.
#pragma once

#include <stdint.h>

#include "pelorin/types.h"
#include "vask/bridge/startup.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int (*PcRelLinkFn)(uint32_t module_id);
typedef int (*PcRelUnlinkFn)(uint32_t module_id);
// Console address of the main program in, native address out; 0 = unknown.
typedef uint32_t (*PcRelResolveFn)(uint32_t console_address);

// One row of the resolver table: a console address of the main program and the native
// object (or the byte of one) that stands for it.
typedef struct PcRelMainRow {
  uint32_t console;
  const void* native;
} PcRelMainRow;

// Sorted by ascending console address, without repeats. The rows are the game's data;
// pc_rel_main_table_count says how many there are.
extern const PcRelMainRow pc_rel_main_table[];
extern const unsigned pc_rel_main_table_count;

// OSLink and OSUnlink, which the game calls, are in vask/bridge/startup.h.

void pc_rel_set_resolver(PcRelResolveFn resolver);
void pc_rel_set_module_linker(PcRelLinkFn link, PcRelUnlinkFn unlink);

uint32_t pc_rel_resolve_main(uint32_t console_address);
// The same search over any table (tests and tools).
uint32_t pc_rel_resolve_in(const PcRelMainRow* table, unsigned count, uint32_t console_address);

int pc_rel_link(uint32_t module_id);
int pc_rel_unlink(uint32_t module_id);

// The index-th data section of the linked modules (in the file, non-empty, not code),
// counted over the slots in order: 1 and its module, section number and range.
int pc_rel_linked_data_range(int index, uint32_t* module_id, uint32_t* section, uint32_t* lo, uint32_t* hi);
// 1 when value lies in one of those sections, with where.
int pc_rel_be_target(uint32_t value, uint32_t* module_id, uint32_t* section, uint32_t* offset);

void pc_rel_scan_main_pointers(uint32_t room);
void pc_rel_scan_main_pointers_in(const PcRelMainRow* table, unsigned count, uint32_t room);
void pc_rel_scan_globals(uint32_t room);


void pc_missing(const char* name, const char* note, const void* caller);

// Console functions the game's tables name but the program has no code for.
uint32_t OnReset_800AF628(void);
uint32_t kplForgetClassLibrary(void);
uint32_t kplObjIsDescendantOf(void);

// Forgets every linked module, every accepted prebuilt id and the prebuilt mode, which
// the next link decides again (tests).
void pc_rel_reset(void);

#ifdef __cplusplus
}  // extern "C"
#endif
