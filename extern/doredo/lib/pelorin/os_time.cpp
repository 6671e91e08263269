// The console SDK's time base calls; the port's pc_os_time keeps the time base.
#include "pelorin/os_time.h"

#include "pc_os_time.h"
#include "pelorin/os.h"

extern "C" {

OSTime OSGetTime(void) { return pc_os_time_get(); }

// Callers use the low 32 bits.
OSTick OSGetTick(void) { return static_cast<OSTick>(pc_os_time_get()); }

OSTime OSGetSystemTime(void) { return pc_os_time_system(); }

OSTime OSGetNativeTime(void) { return pc_os_time_native(); }

void DoredoSetTimeSource(DoredoTimeSource source) { pc_os_time_set_source(source); }

void DoredoInitClock(void) { pc_os_time_init_clock(); }

void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* td) { pc_os_time_to_calendar(ticks, td); }

OSTime OSCalendarTimeToTicks(const OSCalendarTime* td) { return pc_os_time_from_calendar(td); }

}  // extern "C"
