// "Go back" in the update area, from the status the one-second timer copied.
#include <cstring>

#include <gtest/gtest.h>

#include "studio/goback.h"
#include "studio/log.h"
#include "studio/perf_timer.h"
#include "support/temp_folder.h"

namespace {

using namespace studio;

// The status that poll hands to the timer; each case refills it before calling perf_timer.
PcUpdateStatus g_next{};
int poll(PcUpdateStatus* out) {
  *out = g_next;
  return 1;
}
void no_watchdog(const volatile uint32_t*, unsigned) {}
void no_watch() {}

// Versions compare number by number, so 2.0 is older than 10.0 and 1.10 newer than 1.9. A missing
// part counts as 0, and an equal version is still offered.
TEST(StudioGoBack, OfferedUnlessTheKeptVersionIsNewer) {
  struct Case {
    const char* previous;
    const char* current;
    bool offered;
  } cases[] = {{"1.3.0", "1.3.1", true},      {"1.4", "1.3.9", false}, {"1.3", "1.3.0", true}, {"", "1.3.0", false},
               {"1.3.0\r\n ", "1.3.0", true}, {"2.0", "10.0", true},   {"1.10", "1.9", false}, {"1.3.1", "1.3", false}};
  vask_test::TempFolder dir("studio_goback");
  log_open(dir.path() + "/logs", false);
  PerfSources sources;
  sources.update_poll = poll;
  sources.start_watchdog = no_watchdog;
  sources.discs_watch = no_watch;
  set_perf_sources(&sources);
  perf_set_update_on(true);
  for (const Case& c : cases) {
    // Zeroing first leaves the final byte null, which strncpy alone wouldn't guarantee for a
    // full-length text.
    g_next = PcUpdateStatus{};
    g_next.state = PC_UPDATE_UP_TO_DATE;
    strncpy(g_next.previous, c.previous, sizeof g_next.previous - 1);
    strncpy(g_next.current, c.current, sizeof g_next.current - 1);
    perf_timer();
    EXPECT_EQ(goback_offered(), c.offered) << c.previous << " kept, " << c.current << " running";
  }
  // The version text is still the last case's, although that case offered nothing.
  EXPECT_EQ(goback_version(), u"1.3.1");
  perf_set_update_on(false);
  EXPECT_FALSE(goback_offered());  // the client is off
  // The sources are a local variable, so the pointer must be dropped before this function returns.
  set_perf_sources(nullptr);
  perf_reset();
}

}  // namespace
