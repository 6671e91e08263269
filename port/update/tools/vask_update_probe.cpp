// Runs the update client of a test build once, for the tests that need a process of its
// own (the client starts once per process) or one they can kill.
//   vask_update_probe ROOT VERSION check|now|download|rollback PASSES_FILE
// "check" asks for a check as the start-up does, "now" for a check now, "download" for
// the start-up's check and then, as the user's button does, the download. After each
// request the probe waits until the worker has written its pass to PASSES_FILE
// (VASK_UPDATE_TEST_PASSES), then prints the status as one line:
//   state=N latest=V error=KEY done=D size=S other=0|1
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "pc_update.h"

namespace {

int lines_of(const char* path) {
  FILE* f = fopen(path, "rb");
  if (f == nullptr) return 0;
  int n = 0;
  for (int c; (c = fgetc(f)) != EOF;) n += c == '\n';
  fclose(f);
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: vask_update_probe ROOT VERSION check|now|download|rollback PASSES_FILE\n");
    return 2;
  }
  setenv("VASK_UPDATE_TEST_PASSES", argv[4], 1);
  if (!pc_update_init(argv[1], argv[2], "en")) {
    fprintf(stderr, "the client did not start\n");
    return 1;
  }
  const std::string mode = argv[3];
  if (mode == "rollback") {
    printf("rollback=%d\n", pc_update_request_rollback());
    pc_update_shutdown();
    return 0;
  }
  // The worker's pass line is the event; the harness's own time-out bounds the wait.
  int before = lines_of(argv[4]);
  pc_update_check(mode == "now" ? 2 : 1);
  while (lines_of(argv[4]) == before) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (mode == "download") {
    before = lines_of(argv[4]);
    pc_update_download();
    while (lines_of(argv[4]) == before) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  PcUpdateStatus status{};
  pc_update_poll(&status);
  printf("state=%d latest=%s error=%s done=%llu size=%llu other=%d\n", int(status.state), status.latest,
         status.error_key, static_cast<unsigned long long>(status.done), static_cast<unsigned long long>(status.size),
         status.other_running);
  fflush(stdout);
  pc_update_shutdown();
  return 0;
}
