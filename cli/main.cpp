// vaskstudio-cli's entry: the disc from --disc (or VASK_DISC), the folder from --files,
// then one command through the dispatch tables of vaskstudio_cli.cpp.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "cli.h"

namespace {

// What the command printed must have reached its file: a full disk or a closed pipe ends
// the run as a failure, not as one that worked.
int with_output_written(int code) {
  if (fflush(stdout) == 0 && ferror(stdout) == 0) return code;
  const int error = errno;
  fprintf(stderr, "vaskstudio-cli: can't write the output: %s\n", strerror(error != 0 ? error : EIO));
  return cli::kFailed;
}

}  // namespace

int main(int argc, char** argv) {
  const char* image = getenv("VASK_DISC");
  const char* files = nullptr;
  int at = 1;
  if (argc >= 3 && strcmp(argv[1], "--disc") == 0) {
    image = argv[2];
    at = 3;
    if (argc >= 5 && strcmp(argv[3], "--files") == 0) {
      files = argv[4];
      at = 5;
    }
  } else if (argc >= 3 && strcmp(argv[1], "--files") == 0) {
    files = argv[2];
    at = 3;
  }
  if (at >= argc) {
    cli::print_usage(stderr);
    return cli::kUsage;
  }
  // Asked for by name, the usage and the build are answers, not errors, and need no disc.
  if (strcmp(argv[at], "--help") == 0 || strcmp(argv[at], "-h") == 0) {
    cli::print_usage(stdout, true);
    return with_output_written(cli::kOk);
  }
  if (strcmp(argv[at], "--version") == 0) {
    printf("%s\n", cli::kBuildStamp);
    return with_output_written(cli::kOk);
  }
  char err[512] = {};
  VaskDisc* disc = vask_disc_open(image, err, sizeof err);
  if (disc == nullptr) {
    fprintf(stderr, "vaskstudio-cli: %s\n", err);
    return cli::kFailed;
  }
  const std::vector<std::string> args(argv + at, argv + argc);
  int code = cli::dispatch(disc, files, args);
  if (code < 0) {
    cli::print_usage(stderr);
    code = cli::kUsage;
  }
  code = with_output_written(code);
  vask_disc_close(disc);
  return code;
}
