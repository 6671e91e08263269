// Shared pieces of the disc layer's tests: synthetic images on disc, in-memory overlay
// files (with a gate that holds a read on the worker), and a capture of log lines.
#pragma once

#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <SDL3/SDL_error.h>

#include "doredo/config.h"
#include "pelorin/dvd.h"
#include "dvd_impl.hpp"
#include "support/disc_image_fixture.h"
#include "support/wait_until.h"

namespace dvdtest {

using nodtest::Bytes;

// Built on the first call and kept for the life of the process. Other helpers hand out references
// into it, so it must not be changed or rebuilt.
inline const nodtest::Image& image() {
  static const nodtest::Image img = nodtest::build_image();
  return img;
}

inline const nodtest::Image& tiny_image() {
  static const nodtest::Image img = [] {
    nodtest::ImageOptions o;
    o.tiny = true;
    o.size = 0x40000;
    o.game_code = "TINE";
    return nodtest::build_image(o);
  }();
  return img;
}

inline const nodtest::Image::File& file(const std::string& path) {
  for (const auto& f : image().files) {
    if (f.path == path) return f;
  }
  // Throws instead of returning a fallback, so a mistyped path fails the test at once; GoogleTest
  // reports the exception.
  throw std::runtime_error("no such fixture file: " + path);
}

// Image files written once per process and removed at exit (by that process: a forked
// child that exits must not take them away from its parent).
class TempFiles {
 public:
  ~TempFiles() {
    if (getpid() != owner_) return;
    for (const auto& [key, path] : paths_) remove(path.c_str());
  }
  // The key alone decides: when it is known, suffix and make are ignored. The returned reference
  // stays valid as more files are added, because std::map does not move its elements.
  const std::string& get(const std::string& key, const std::string& suffix, Bytes (*make)()) {
    auto it = paths_.find(key);
    if (it == paths_.end()) it = paths_.emplace(key, nodtest::write_temp(make(), suffix)).first;
    return it->second;
  }

 private:
  std::map<std::string, std::string> paths_;
  pid_t owner_ = getpid();
};

inline TempFiles& temp_files() {
  static TempFiles files;
  return files;
}

inline const std::string& plain_path() {
  return temp_files().get("plain", ".iso", [] { return image().flat(); });
}
inline const std::string& tiny_path() {
  return temp_files().get("tiny", ".iso", [] { return tiny_image().flat(); });
}

// ---- Overlay files: each userData is an OverlayData --------------------------------

struct OverlayData {
  std::string bytes;
  bool refuse_open = false;
  bool gated = false;  // the read waits until the gate opens
};

// Lets a test hold a gated read midway. The read sets entered and blocks; the test returns from
// wait_entered(), makes its checks and calls release().
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  // Stays true until reset(), so gated reads that come after a release pass straight through.
  bool open = false;
  bool entered = false;
  void reset() {
    std::lock_guard<std::mutex> lock(m);
    open = false;
    entered = false;
  }
  void release() {
    std::lock_guard<std::mutex> lock(m);
    open = true;
    cv.notify_all();
  }
  // Has no time limit, so call it only when a gated read is sure to start.
  void wait_entered() {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return entered; });
  }
};

inline Gate& gate() {
  static Gate g;
  return g;
}

// One per open, so two opens of the same file keep separate positions. The data is borrowed and
// must outlive the cursor.
struct OverlayCursor {
  OverlayData* data;
  size_t pos = 0;
};

// Atomic because opens may happen on different threads. SetUp leaves this count and the one for
// closes alone, so they carry over between tests.
inline std::atomic<int>& overlay_opens() {
  static std::atomic<int> n{0};
  return n;
}
inline std::atomic<int>& overlay_closes() {
  static std::atomic<int> n{0};
  return n;
}

inline void* overlay_open(void* user) {
  auto* data = static_cast<OverlayData*>(user);
  // Returns before counting, so a refused open needs no matching close in the counts.
  if (data->refuse_open) return nullptr;
  ++overlay_opens();
  return new OverlayCursor{data};
}
inline void overlay_close(void* handle) {
  ++overlay_closes();
  delete static_cast<OverlayCursor*>(handle);
}
inline s64 overlay_read(void* handle, u8* buffer, size_t length) {
  auto* c = static_cast<OverlayCursor*>(handle);
  if (c->data->gated) {
    Gate& g = gate();
    std::unique_lock<std::mutex> lock(g.m);
    g.entered = true;
    g.cv.notify_all();
    g.cv.wait(lock, [&] { return g.open; });
  }
  const std::string& s = c->data->bytes;
  if (c->pos >= s.size()) return 0;
  // Cuts the read at the end of the data: with 10 bytes, position 8 and length 4, it copies 2.
  const size_t n = std::min(length, s.size() - c->pos);
  std::memcpy(buffer, s.data() + c->pos, n);
  c->pos += n;
  return static_cast<s64>(n);
}
inline s64 overlay_seek(void* handle, s64 offset, s32 whence) {
  auto* c = static_cast<OverlayCursor*>(handle);
  // Takes only absolute positions. One past the end is accepted, and the next read then returns 0.
  if (whence != 0 || offset < 0) return -1;
  c->pos = static_cast<size_t>(offset);
  return offset;
}

inline void install_overlay_callbacks() {
  const DoredoOverlayCallbacks callbacks{overlay_open, overlay_close, overlay_read, overlay_seek};
  doredo_dvd_overlay_callbacks(&callbacks);
}

// ---- Log lines -----------------------------------------------------------------------

inline std::vector<std::string>& log_lines() {
  static std::vector<std::string> lines;
  return lines;
}
inline std::mutex& log_mutex() {
  static std::mutex m;
  return m;
}
inline void capture_log(DoredoLogLevel, const char* module, const char* message, uint32_t length) {
  std::lock_guard<std::mutex> lock(log_mutex());
  // Builds the text from the given length instead of looking for a closing zero.
  log_lines().push_back(std::string(module) + ": " + std::string(message, length));
}

// A disc open for the test, no hooks, overlay callbacks installed and no overlay files,
// log lines captured; all put back afterwards.
class DiscTest : public testing::Test {
 protected:
  void SetUp() override {
    doredo_dvd_set_callback_dispatcher(nullptr);
    doredo_dvd_set_poll_hook(nullptr);
    doredo_dvd_set_status_hook(nullptr);
    doredo_dvd_set_read_timing(nullptr);
    install_overlay_callbacks();
    doredo_dvd_overlay_files(nullptr, 0, nullptr);
    // The previous TearDown left the gate open; unless it is shut again, gated reads would not
    // block.
    gate().reset();
    // Saved before they are replaced below, so that TearDown can restore what was there before the
    // test.
    old_callback_ = doredo::g_config.logCallback;
    old_level_ = doredo::g_config.logLevel;
    doredo::g_config.logCallback = capture_log;
    doredo::g_config.logLevel = LOG_DEBUG;
    log_lines().clear();
    // Comes last, so the open runs with the hooks cleared and the log captured. If it fails, the
    // test body is skipped but TearDown still runs.
    ASSERT_TRUE(doredo_dvd_open(plain_path().c_str())) << SDL_GetError();
  }
  void TearDown() override {
    // Comes first, so that a read still held at the gate can finish before the disc is closed.
    gate().release();
    doredo_dvd_close();
    doredo_dvd_overlay_files(nullptr, 0, nullptr);
    doredo_dvd_set_callback_dispatcher(nullptr);
    doredo_dvd_set_poll_hook(nullptr);
    doredo_dvd_set_status_hook(nullptr);
    doredo_dvd_set_read_timing(nullptr);
    // Restored after the close, so lines logged while closing still go to the capture.
    doredo::g_config.logCallback = old_callback_;
    doredo::g_config.logLevel = old_level_;
  }
  static std::vector<std::string> logged() {
    std::lock_guard<std::mutex> lock(log_mutex());
    return log_lines();
  }

 private:
  DoredoLogCallback old_callback_ = nullptr;
  DoredoLogLevel old_level_ = LOG_DEBUG;
};

// Completions recorded from any thread; wait() blocks until `n` have arrived.
struct Completions {
  struct Done {
    s32 result;
    // Holds either a command block or a file record; tests use it only to compare addresses.
    void* block;
    std::thread::id thread;
  };
  std::mutex m;
  std::condition_variable cv;
  std::vector<Done> done;
  void add(s32 result, void* block) {
    std::lock_guard<std::mutex> lock(m);
    done.push_back({result, block, std::this_thread::get_id()});
    // Notifies with the lock still held, so a waiter cannot return and destroy this object while
    // the notify is under way.
    cv.notify_all();
  }
  // Bounded only so that a completion that never comes fails the test instead of hanging it.
  std::vector<Done> wait(size_t n) {
    std::unique_lock<std::mutex> lock(m);
    // n counts completions since the list was last empty, not since this call, so ones that came
    // early count too: after wait(1), use wait(2) for the next.
    if (!cv.wait_for(lock, vask_test::kWaitBound, [&] { return done.size() >= n; })) {
      ADD_FAILURE() << n << " completions did not arrive within ten minutes (" << done.size() << " did)";
    }
    // A copy made under the lock, which the caller can read while other threads keep adding.
    return done;
  }
};

inline Bytes bytes_of(const void* p, size_t n) {
  const auto* b = static_cast<const u8*>(p);
  return Bytes(b, b + n);
}

}  // namespace dvdtest
