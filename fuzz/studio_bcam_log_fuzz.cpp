// The battle-camera test's log reader: the input is a log file, replayed through the
// camera with every record kind, key and list form it reads.
#include <stdio.h>

#include "../cli/cli.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FILE* quiet = freopen("/dev/null", "w", stdout);
  (void)quiet;
  const std::filesystem::path log = vaskfuzz::scratch() / "camera.log";
  vaskfuzz::write_file(log, data, size);
  cli::Run run;
  run.words = {log.string(), "each"};
  cli::cmd_bcamtest(run);
  return 0;
}
