// PLACEHOLDER for the console time base. It only writes the bus clock into the boot
// information, which is all OSInit needs of it today; the time base (game epoch, OSGetTime
// and the alarms) replaces this file and deletes it.
#include <string.h>

#include "pelorin/os.h"

extern "C" void DoredoInitClock(void) {
  const u32 bus_clock = 162000000;
  if (MEM1Start == nullptr) return;
  if (static_cast<u8*>(MEM1End) - static_cast<u8*>(MEM1Start) < OS_BOOT_INFO_BUS_CLOCK + 4) return;
  memcpy(static_cast<u8*>(MEM1Start) + OS_BOOT_INFO_BUS_CLOCK, &bus_clock, sizeof bus_clock);
}
