// The archive wait: a request only when the archive is not there or lacks the resource,
// yields while it loads, and a give-up after five seconds of errors (an interrupted error
// starts the count again). Archive states come from a script, one per poll; every yield
// advances the installed clock by one frame.
#include <gtest/gtest.h>

#include <vector>

#include "pelorin/os_time.h"
#include "sequence/sequence_archive.h"

namespace sequence_archive_test {
namespace {

struct Script {
  std::vector<s32> states;  // one per poll; the last repeats
  size_t polls = 0;
  int requests = 0;
  int yields = 0;
  s32 has_resource = 1;
  OSTime now = 0;
};
Script g;

OSTime fake_time() { return g.now; }

}  // namespace

extern "C" {
s32 __wrap_fn_8017B2CC(u32) {
  // Without a script (the playback tests) every archive is loaded.
  if (g.states.empty()) return 0;
  const size_t i = g.polls < g.states.size() ? g.polls : g.states.size() - 1;
  ++g.polls;
  return g.states[i];
}
s32 __wrap_fn_8017B3E4(u32) {
  ++g.requests;
  return 0;
}
s32 __wrap_fsysIsEntryLoaded(u32, u32) { return g.has_resource; }
void __wrap__threadSwitch(void) {
  ++g.yields;
  g.now += OS_TIMER_CLOCK / 60;
}
}

namespace {

TEST(SequenceArchive, RequestsWaitsAndGivesUp) {
  std::vector<s32> errors_then_loading(200, -1);
  errors_then_loading.push_back(1);
  errors_then_loading.push_back(-1);
  struct Case {
    const char* what;
    std::vector<s32> states;
    u32 resource;
    s32 has_resource;
    u8 answer;
    int requests, yields;
  } cases[] = {
      {"loaded with its resource", {0}, 7, 1, 1, 0, 0},
      {"loaded, any resource", {0}, 0, 0, 1, 0, 0},
      {"loaded without the resource", {0, 1, 0}, 7, 0, 1, 1, 1},
      {"not requested, then loading", {-1, 1, 1, 0}, 7, 1, 1, 1, 2},
      {"failing for ever", {-1}, 7, 1, 0, 1, 300},
      // The first poll decides the request; the wait polls the other 199 errors.
      {"an interruption starts the count again", errors_then_loading, 7, 1, 0, 1, 199 + 1 + 300},
  };
  DoredoSetTimeSource(fake_time);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g = Script{};
    g.states = c.states;
    g.has_resource = c.has_resource;
    g.now = OSTime(1) << 40;
    EXPECT_EQ(wazaSequenceLoadGroupAndWait(1783, c.resource), c.answer);
    EXPECT_EQ(g.requests, c.requests);
    EXPECT_EQ(g.yields, c.yields);
  }
  g = Script{};
  DoredoSetTimeSource(nullptr);
}

}  // namespace
}  // namespace sequence_archive_test
