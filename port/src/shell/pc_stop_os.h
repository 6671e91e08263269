// The operating system's side of ending the program when asked: Ctrl-C and SIGTERM are
// handed to a thread of their own (a signal handler may do almost nothing), and the
// processes that show the program's dialogs end with the program instead of outliving
// it. The Linux implementation is linux/pc_stop_os_linux.cpp.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Runs on the watcher thread, never in a signal handler: the signal's name ("SIGINT",
// "SIGTERM") and what it usually means ("Ctrl-C", "a request to end"). It ends the
// process; the watcher does not take another signal after it.
typedef void (*PcStopHandler)(const char* name, const char* what);

// Takes Ctrl-C and SIGTERM over from their default (and from SDL, which leaves a
// handler that is already set alone). 1 when the watcher runs; later calls change nothing.
int pc_stop_os_install(PcStopHandler handler);

// 1 once a stop signal has arrived: set by the signal handler itself, so that it already
// holds when a dialog that the same Ctrl-C ended returns, before the watcher has run.
int pc_stop_os_requested(void);

// Between these two calls the processes the program forks are dialogs: they end when the
// program ends, however it ends, and carry none of its crash handling.
void pc_stop_os_dialog_begin(void);
void pc_stop_os_dialog_end(void);

// Ends the program's child processes now (the open dialog's, also one a dialog started
// with another program).
void pc_stop_os_end_dialogs(void);

#ifdef __cplusplus
}
#endif
