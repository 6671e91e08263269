// Waits of the tests for something another thread or process brings about and that offers
// no event to block on (a child process ending, a counter of another thread moving). The
// condition is looked at again every millisecond, however long a loaded machine takes; the
// bound only keeps a condition that never comes from hanging the run, and reaching it fails
// the test with a message that names what was waited for.
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace vask_test {

inline constexpr std::chrono::minutes kWaitBound{10};

// True once `condition()` holds.
template <typename Condition>
bool wait_until(Condition condition, const std::string& what) {
  const auto end = std::chrono::steady_clock::now() + kWaitBound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) {
      ADD_FAILURE() << what << " did not happen within ten minutes";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace vask_test
