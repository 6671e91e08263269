// The port as the console SDK's host. The SDK (pelorin/host.h) declares what it needs of
// the program it runs in; the port's scheduler, sync records, time base, video interface,
// window, crash handler and log serve it. Every program and test that runs the SDK on
// the port registers this host before the game's first SDK call.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Registers the port's table with the SDK; calling it again changes nothing.
void pc_pelorin_host_install(void);

#ifdef __cplusplus
}  // extern "C"
#endif
