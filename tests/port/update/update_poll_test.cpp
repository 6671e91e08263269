// The status poll of the update client, in a process of its own (the client starts once
// per process): the reads of the status file it makes, counted through the link.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "pc_update.h"
#include "pc_zip.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace {

int g_state_opens = 0;

}  // namespace

extern "C" {
FILE* __real_pc_fopen_utf8(const char* path, const char* mode);
FILE* __wrap_pc_fopen_utf8(const char* path, const char* mode) {
  const size_t n = strlen(path);
  if (n >= 9 && strcmp(path + n - 9, "state.ini") == 0) ++g_state_opens;
  return __real_pc_fopen_utf8(path, mode);
}
}  // extern "C"

namespace {

// A status file that cannot be read (16 MiB, past what the client reads) is tried once,
// then again only after it changes; a readable one that follows is read and shown.
TEST(UpdatePoll, AnUnreadableStatusFileIsReadOnceNotAtEveryPoll) {
  vask_test::TempFolder root("vask_update_poll");
  const vask_test::ChildResult child = vask_test::run_child(
      [&] {
        pc_update_check(1);  // checks allowed; no client runs yet, so no check starts
        if (!pc_update_init(root.path().c_str(), "1.2.3", "en")) return 3;
        const std::string state = root.path() + "/data/system/update/state.ini";
        { std::ofstream f(state, std::ios::binary); }
        std::filesystem::resize_file(state, 16u << 20);
        PcUpdateStatus status{};
        for (int i = 0; i < 5; ++i) pc_update_poll(&status);
        printf("opens after five polls: %d\n", g_state_opens);
        // A new file (another size) is read again, and this one reads.
        std::ofstream(state, std::ios::binary | std::ios::trunc) << "state = 4\nlatest = 1.2.4\nsize = 9\ndone = 0\n";
        const int changed = pc_update_poll(&status);
        printf("changed %d state %d latest %s opens %d\n", changed, int(status.state), status.latest, g_state_opens);
        fflush(stdout);
        pc_update_shutdown();
        return 0;
      },
      vask_test::Capture::BothStreams);
  EXPECT_TRUE(child.exited(0)) << child.out;
  EXPECT_NE(child.out.find("opens after five polls: 1\n"), std::string::npos) << child.out;
  EXPECT_NE(child.out.find("changed 1 state 4 latest 1.2.4 opens 2\n"), std::string::npos) << child.out;
}

}  // namespace
