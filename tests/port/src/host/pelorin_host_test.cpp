/*
 * Installs the port's function table into the SDK, then reads it back as a flat array of pointers
 * to check it is full, correctly wired and unchanged by a second install.
 */
#include "pc_pelorin_host.h"

#include <string.h>

#include <gtest/gtest.h>

#include "pc_crash.h"
#include "pc_os_thread.h"
#include "pc_os_time.h"
#include "pc_vi.h"
#include "pelorin/host.h"

namespace {

using HostMember = void (*)(void);

TEST(PelorinHost, ThePortServesEveryCallOfTheSdk) {
  // Clears the host first, so a table left by an earlier install cannot pass the checks.
  pelorin_set_host(nullptr);
  pc_pelorin_host_install();
  const PelorinHost* const host = pelorin_host();
  ASSERT_NE(host, nullptr);

  // The table is nothing but function pointers: none may be left to the SDK's stop.
  static_assert(sizeof(PelorinHost) % sizeof(HostMember) == 0);
  HostMember members[sizeof(PelorinHost) / sizeof(HostMember)];
  memcpy(members, host, sizeof members);
  // A null entry does not end the loop, so one run lists every gap by index.
  for (size_t i = 0; i < sizeof members / sizeof members[0]; ++i) EXPECT_NE(members[i], nullptr) << "member " << i;
  // A non-null pointer could still sit in the wrong slot, so four are compared by address.
  EXPECT_EQ(host->thread_create, pc_os_thread_create);
  EXPECT_EQ(host->time_get, pc_os_time_get);
  EXPECT_EQ(host->vi_wait_for_retrace, pc_vi_wait_for_retrace);
  EXPECT_EQ(host->print_stack, pc_crash_print_stack);

  pc_pelorin_host_install();
  EXPECT_EQ(pelorin_host(), host);
}

}  // namespace
