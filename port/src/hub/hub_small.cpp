// The "disc labels" thread: small copies of the user's label pictures for the shelf's
// tiles, decoded away from the main thread, each file at most once per run. The main
// thread asks and collects; the two share only the lists below, under s_small_mutex.
#include <stdio.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <semaphore>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "doredo/thread.hpp"
#include "hub_internal.h"
#include "hub_pages.h"

namespace hub {
namespace {

std::mutex s_small_mutex;
std::deque<std::string> s_small_queue;
std::set<std::string> s_small_asked;  // never emptied: a file is decoded once a run
std::vector<std::pair<std::string, disc_label::Rgba>> s_small_done;
std::unique_ptr<std::counting_semaphore<>> s_small_wake;
std::thread s_small_thread;
std::atomic<bool> s_small_quit{false};
constexpr int kSmallSide = 512;

void small_worker() {
  doredo::thread::set_current({.name = "disc labels"});
  while (!s_small_quit.load()) {
    s_small_wake->acquire();
    for (;;) {
      std::string name;
      {
        std::lock_guard lock(s_small_mutex);
        if (s_small_queue.empty() || s_small_quit.load()) break;
        name = std::move(s_small_queue.front());
        s_small_queue.pop_front();
      }
      disc_label::Rgba full, small;
      std::string why;
      if (disc_label::decode(disc_label::folder() + name, full, why)) {
        disc_label::shrink(full, kSmallSide, small);
      } else {
        printf("[hub] disc label %s: %s\n", name.c_str(), why.c_str());
      }
      std::lock_guard lock(s_small_mutex);
      s_small_done.emplace_back(std::move(name), std::move(small));
    }
  }
}

}  // namespace

void request_small(const std::string& name) {
  std::lock_guard lock(s_small_mutex);
  if (!s_small_asked.insert(name).second) return;
  s_small_queue.push_back(name);
  if (!s_small_wake) s_small_wake = std::make_unique<std::counting_semaphore<>>(0);
  if (!s_small_thread.joinable()) {
    s_small_quit = false;
    s_small_thread = std::thread(small_worker);
  }
  s_small_wake->release();
}

std::vector<std::pair<std::string, disc_label::Rgba>> take_small_done() {
  std::lock_guard lock(s_small_mutex);
  return std::exchange(s_small_done, {});
}

void stop_small_worker() {
  if (!s_small_thread.joinable()) return;
  s_small_quit = true;
  s_small_wake->release();
  s_small_thread.join();
  s_small_thread = std::thread();
}

void small_reset() {
  stop_small_worker();
  std::lock_guard lock(s_small_mutex);
  s_small_queue.clear();
  s_small_asked.clear();
  s_small_done.clear();
  s_small_quit = false;
}

}  // namespace hub
