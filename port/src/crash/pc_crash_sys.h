// What a crash back end provides to the crash front (pc_crash.cpp), and the two calls of
// the front that a back end's handlers make. The front decides what is reported and how
// it reads; a back end only catches the faults, walks stacks and reaches the registers,
// modules, threads and files of its own system.
//
// Calls marked "in a handler" run inside a fault or trap handler, possibly with a broken
// heap or a held stdio lock: they must not allocate, lock or buffer.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The most watches the front asks a back end to hold at once.
#define PC_CRASH_SYS_MAX_WATCHES 4

// The general registers of an interrupted x86-64 thread in the processor's own numbering
// (rax, rcx, rdx, rbx, rsp, rbp, rsi, rdi, r8 ... r15), and its instruction pointer.
typedef struct PcCrashRegs {
  uint64_t gpr[16];
  uint64_t ip;
} PcCrashRegs;

enum { PC_CRASH_REG_RAX = 0, PC_CRASH_REG_RDX = 2, PC_CRASH_REG_RSP = 4 };

// A fault as a back end hands it to the front.
typedef struct PcCrashFault {
  unsigned long code;  // the system's number of the fault (the first-chance line's code)
  char title[64];  // how the report names it, e.g. "signal 11 (SIGSEGV)"
  int divide;  // non-zero: an integer division by zero or overflow
  int has_address;  // non-zero: a memory access fault at `address`
  int writing;  // ... and the access was a write
  uintptr_t address;
  void* context;  // the back end's saved state of the interrupted thread
} PcCrashFault;

// The program's own image: its address range and how far the loader moved it from the
// addresses the linker gave it.
typedef struct PcCrashImage {
  uintptr_t lo;
  uintptr_t hi;
  uintptr_t bias;
} PcCrashImage;

// A system thread, as the back end numbers them.
typedef unsigned long PcCrashThread;

// Results of pc_crash_sys_write_file.
enum {
  PC_CRASH_FILE_WRITTEN = 0,
  PC_CRASH_FILE_NOT_CREATED = 1,
  PC_CRASH_FILE_NOT_WRITTEN = 2,
};

// ---- Provided by the back end ------------------------------------------------------------

// Installs the fault handlers on a stack of their own, each calling pc_crash_fault, and
// loads now whatever the stack walk would otherwise load in a handler.
void pc_crash_sys_install(void);

// The program's own image.
void pc_crash_sys_self_image(PcCrashImage* out);

// Whether a loaded module holds `address`: 1 with its load address and its file name
// without the folder (null when the system gives no name), else 0. In a handler.
int pc_crash_sys_module(uintptr_t address, const char** name, uintptr_t* base);

// Writes straight to the process's standard error, past any buffer. In a handler.
void pc_crash_sys_write_error(const char* text, size_t size);

// Writes out what standard output still holds in its buffer (the log's lines wait there
// until the frame's end), unless another thread holds the stream. In a handler.
void pc_crash_sys_flush_output(void);

// Creates or empties the file at `path` and writes `size` bytes into it. In a handler.
int pc_crash_sys_write_file(const char* path, const void* data, size_t size);

// Sleeps for `ms` milliseconds. In a handler.
void pc_crash_sys_pause_ms(unsigned ms);

// The registers saved in `context`: 1, or 0 when it holds none. In a handler.
int pc_crash_sys_regs(const void* context, PcCrashRegs* out);
// Replaces them, so that the thread resumes (or its stack is walked) from there.
void pc_crash_sys_set_regs(void* context, const PcCrashRegs* regs);

// The stack of the code that `context` interrupted: its instruction pointer, then up to
// max - 1 return addresses, each minus 1 (into the call). The count. In a handler.
int pc_crash_sys_capture(const void* context, uintptr_t* frames, int max);

// The calling thread's stack in the same form, leaving out `skip` callers: with 0 the
// first entry lies in the function that called this one.
int pc_crash_sys_capture_here(uintptr_t* frames, int max, int skip);

// Write watches on the calling thread, each reported through pc_crash_watch_hit.
// Prepares the delivery of watch hits; called once, before the first watch.
void pc_crash_sys_watch_prepare(void);
// Whether a watched write is reported at all here: null when a write under a watch of the
// back end's own was seen, else why watches are unavailable.
const char* pc_crash_sys_watch_probe(void);
// Arms watch `index` (below PC_CRASH_SYS_MAX_WATCHES) over `length` bytes (1, 2, 4 or 8,
// address aligned to it): null, or why the system refused it.
const char* pc_crash_sys_watch_arm(unsigned index, uintptr_t address, unsigned length);
// Disarms every armed watch. In a handler.
void pc_crash_sys_watches_off(void);

// The calling thread.
PcCrashThread pc_crash_sys_thread_id(void);
// Up to `max` threads of the process, in the system's order. The count.
int pc_crash_sys_threads(PcCrashThread* out, int max);
// The thread's name, "" when it has none.
void pc_crash_sys_thread_name(PcCrashThread thread, char* out, size_t size);
// Prepares stack samples of other threads; called once, before the first sample.
void pc_crash_sys_sampler_prepare(void);
// The stack of `thread` in the form of pc_crash_sys_capture, taken while it is
// interrupted; 0 frames when it does not answer within `timeout_ms`. One at a time.
int pc_crash_sys_sample(PcCrashThread thread, uintptr_t* frames, int max, long timeout_ms);

// ---- Provided by the front, for the back end's handlers ------------------------------------

// A fault caught by a handler. 1 when the thread is to go on (the fault was emulated and
// the context now holds the results), 0 when the fault takes the system's default course
// (the process ends). In a handler.
int pc_crash_fault(const PcCrashFault* fault);

// Watch `index` saw a write by the code that `context` interrupted. In a handler.
void pc_crash_watch_hit(unsigned index, const void* context);

#ifdef __cplusplus
}  // extern "C"
#endif
