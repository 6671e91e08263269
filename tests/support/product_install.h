// The product folder as a player gets it, made by the build's own install step
// (`cmake --install`, cmake/VaskInstall.cmake) into a test's temporary folder: the tests of
// the launchers and of the installed programs run from there, never from the build's
// scattered outputs.
#pragma once

#include <string>

#include "support/child_process.h"

namespace vask_test {

// Installs the build's product, or one component of it ("launchers", "programs"), under
// `prefix`. True when the install step ended well; its output goes to `log`.
inline bool install_product(const std::string& prefix, const char* component = nullptr, std::string* log = nullptr) {
  const ChildResult r = run_child(
      [&] {
        if (component != nullptr) {
          execl(VASK_CMAKE_COMMAND, VASK_CMAKE_COMMAND, "--install", VASK_BINARY_DIR, "--prefix", prefix.c_str(),
                "--component", component, static_cast<char*>(nullptr));
        } else {
          execl(VASK_CMAKE_COMMAND, VASK_CMAKE_COMMAND, "--install", VASK_BINARY_DIR, "--prefix", prefix.c_str(),
                static_cast<char*>(nullptr));
        }
        return 127;
      },
      Capture::BothStreams);
  if (log != nullptr) *log = r.out;
  return r.exited(0);
}

}  // namespace vask_test
