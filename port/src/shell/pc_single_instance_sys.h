// What a back end of the single-instance claim and the companion records provides to their
// front (pc_single_instance.cpp): named claims and small named records that vanish with
// the process holding them, a way to ask the holder of a name to do something, and the
// start of a companion program. The front decides the names, the record's layout and the
// answers; a back end only keeps the objects of its own system.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Results of pc_single_instance_sys_hold.
enum {
  PC_HOLD_FAILED = -1,  // the claim cannot be had (nothing is kept)
  PC_HOLD_ELSEWHERE = 0,  // it is held already (by another process, or by an earlier hold)
  PC_HOLD_FIRST = 1,  // this process is its first holder and keeps it
};

// ---- Provided by the back end ------------------------------------------------------------

// Claims `name` for this process until pc_single_instance_sys_reset or its end. A claim
// that another process holds is kept all the same when `keep_if_held` is non-zero.
int pc_single_instance_sys_hold(const char* name, int keep_if_held);

// Whether the claim `name` is held (by another process or by this one).
int pc_single_instance_sys_held(const char* name);

// Replaces the record `name` as a whole (a reader never sees half of it): 1 on success.
int pc_single_instance_sys_record_write(const char* name, const void* data, size_t size);
// Reads `size` bytes of the record `name`: 1, or 0 when there is none or it is shorter.
int pc_single_instance_sys_record_read(const char* name, void* data, size_t size);

// Whether the process `pid` (pc_host_process_id of that process) still runs.
int pc_single_instance_sys_process_alive(uint32_t pid);

// From now on, until pc_single_instance_sys_reset, this process answers the requests sent
// to `name`, each through pc_single_instance_answer (on a thread of the back end's).
void pc_single_instance_sys_serve(const char* name);

// Sends `request` to the process that serves `name`; with `pid` not 0 only that process
// counts. Its answer ('1' or '0'), or 0 when nobody answers.
char pc_single_instance_sys_ask(const char* name, const char* request, uint32_t pid);

// Starts the program file `program` with `folder` as its working folder: 1 when it
// started, 0 when `program` is no file or did not start.
int pc_single_instance_sys_start(const char* program, const char* folder);

// Lets go of every claim and stops serving (tests); the place is looked up again.
void pc_single_instance_sys_reset(void);

// ---- Provided by the front, for the back end ------------------------------------------------

// The answer to a request that another process sent to one of our names: '1' or '0'.
char pc_single_instance_answer(const char* request);

#ifdef __cplusplus
}  // extern "C"
#endif
