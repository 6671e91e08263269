// A bound on a whole test whose failure would otherwise be a wait that never returns (a
// console thread that is never woken, a join that never ends): a watchdog thread ends the
// process with a message naming the test when the test is still running after ten minutes,
// far beyond what any machine, however loaded, takes for it. A test that finishes stops
// the watchdog at once.
#pragma once

#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace vask_test {

class Deadline {
 public:
  explicit Deadline(std::string what, std::chrono::seconds bound = std::chrono::minutes(10))
      : what_(std::move(what)), watchdog_([this, bound] { watch(bound); }) {}
  ~Deadline() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    cv_.notify_all();
    watchdog_.join();
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

 private:
  void watch(std::chrono::seconds bound) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (cv_.wait_for(lock, bound, [this] { return done_; })) return;
    fprintf(stderr, "\n[deadline] %s is still waiting after %lld s: a wait that should have returned did not\n",
            what_.c_str(), static_cast<long long>(bound.count()));
    fflush(stderr);
    _Exit(1);
  }

  std::string what_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread watchdog_;  // last: starts once the rest is built
};

}  // namespace vask_test
