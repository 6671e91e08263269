// Waiting for an archive. The console waited for ever on an archive in error; a missing or
// unreadable archive would hang the battle's thread, so the wait gives up after a few
// seconds of errors and the load fails like one whose resource is absent.
#include "sequence/sequence_archive.h"

#include "fsys/fsys_slot.h"
#include "kx/kx_log.h"
#include "kx/kx_thread.h"
#include "pelorin/os_time.h"

extern "C" {

u8 wazaSequenceLoadGroupAndWait(u32 group, u32 resource) {
  const s32 state = fn_8017B2CC(group);
  if (state < 0 || (state == 0 && resource != 0 && fsysIsEntryLoaded(group, resource) == 0)) fn_8017B3E4(group);
  const OSTime patience = OSTime(WAZA_SEQUENCE_ARCHIVE_PATIENCE) * OS_TIMER_CLOCK;
  bool failing = false;
  OSTime since = 0;
  for (;;) {
    const s32 now = fn_8017B2CC(group);
    if (now == 0) return 1;
    if (now < 0) {
      const OSTime t = OSGetTime();
      if (!failing) {
        failing = true;
        since = t;
        KXlogWrite("wazaSequenceLoadGroupAndWait: archive %d failed to load\n", s32(group));
      } else if (t - since >= patience) {
        // The engine's log knows %d, %x, %c, %s and %f only.
        KXlogWrite("wazaSequenceLoadGroupAndWait: archive %d still failing after %d seconds, giving up\n", s32(group),
                   WAZA_SEQUENCE_ARCHIVE_PATIENCE);
        return 0;
      }
    } else {
      failing = false;
    }
    _threadSwitch();
  }
}

}  // extern "C"
