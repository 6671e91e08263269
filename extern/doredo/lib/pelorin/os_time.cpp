// The console SDK's time base calls; the host keeps the time base (pelorin/host.h).
#include "pelorin/os_time.h"

#include "host_calls.hpp"
#include "pelorin/os.h"

using pelorin::host::need;

extern "C" {

OSTime OSGetTime(void) { return need(&PelorinHost::time_get, "OSGetTime")(); }

// Callers use the low 32 bits.
OSTick OSGetTick(void) { return static_cast<OSTick>(need(&PelorinHost::time_get, "OSGetTick")()); }

OSTime OSGetSystemTime(void) { return need(&PelorinHost::time_system, "OSGetSystemTime")(); }

OSTime OSGetNativeTime(void) { return need(&PelorinHost::time_native, "OSGetNativeTime")(); }

void DoredoSetTimeSource(DoredoTimeSource source) {
  need(&PelorinHost::time_set_source, "DoredoSetTimeSource")(source);
}

void DoredoInitClock(void) { need(&PelorinHost::time_init_clock, "DoredoInitClock")(); }

void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* td) {
  need(&PelorinHost::time_to_calendar, "OSTicksToCalendarTime")(ticks, td);
}

OSTime OSCalendarTimeToTicks(const OSCalendarTime* td) {
  return need(&PelorinHost::time_from_calendar, "OSCalendarTimeToTicks")(td);
}

}  // extern "C"
