// The texture workers and the frame end's publishes, without a device (textures are
// records): pool sizes, the upload budget, publish order, thumbnails before full
// pictures, failed and dropped loads, and removals that wait for a running read. Every
// wait is on the service's own completion events.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "doredo/gfx/texture.hpp"
#include "gfx_test_support.hpp"
#include "texture_pack_support.hpp"
#include "support/png_test_writer.h"
#include "texture_replacement_internal.hpp"

namespace texture_pack_streaming_test {
namespace {

using namespace doredo::texture;
namespace tr = doredo::gfx::texture_replacement;
using texture_pack_test::DdsSpec;
using texture_pack_test::write_dds;

constexpr uint32_t kWait = 60000;  // a bound for a broken service, not a timing guess

// An in-memory pack that serves the registry's read callback. The registration carries a plain
// pointer to this object and read casts it back, so the object has to live for as long as a
// registration can still be read. An unknown path answers false and leaves the output untouched,
// while an empty vector counts as a file that was read.
struct Files {
  std::map<std::string, std::vector<uint8_t>> files;
  static bool read(void* self, const char* path, std::vector<uint8_t>& out) {
    auto& f = static_cast<Files*>(self)->files;
    auto it = f.find(path);
    if (it == f.end()) return false;
    out = it->second;
    return true;
  }
};

// Builds an uncompressed DDS in which every texel byte of the whole mip chain holds the same
// value. With one level, 1024x2048 comes to 1024 * 2048 * 4 = 8388608 bytes, the 8 MiB the budget
// test counts on.
std::vector<uint8_t> rgba_dds(uint32_t w, uint32_t h, uint32_t mips = 1, uint8_t value = 1) {
  DdsSpec spec;
  spec.fourcc = nullptr;
  spec.width = w;
  spec.height = h;
  spec.mips = mips;
  return write_dds(spec, std::vector<uint8_t>(texture_pack_test::chain_bytes(w, h, mips, false), value));
}

std::vector<uint8_t> vask_png(uint32_t side) {
  return vask_test::write_rgba_png(side, side, std::vector<uint8_t>(size_t{side} * side * 4, 9));
}

// Ids in the order the invalidation hook received them, which is how the tests see the order of
// publishes. Read it with the mutex held.
std::vector<uint64_t> g_invalidated;
std::mutex g_invalidatedMutex;
void record(uint64_t id) {
  std::lock_guard lock(g_invalidatedMutex);
  g_invalidated.push_back(id);
}

class TexturePackStreaming : public texture_pack_test::TexturePackTest {
 protected:
  // The list is emptied before the hook goes in, so ids recorded by an earlier test cannot show up
  // in this one.
  void SetUp() override {
    TexturePackTest::SetUp();
    g_invalidated.clear();
    tr::CacheHooks hooks;
    hooks.invalidateReplacement = record;
    tr::set_cache_hooks(hooks);
  }
  // The bytes are stored before the registration because registering a DDS can start a thumbnail
  // job at once, and that job reads the file through the callback.
  ReplacementRegistration add(const std::string& name, std::vector<uint8_t> bytes) {
    m_files.files["p/" + name] = std::move(bytes);
    return register_virtual_replacement("p/" + name, {&Files::read, &m_files}, {});
  }
  // Looks up by the registration's key, so the answer may be another entry that outranks it under
  // the same key. No value means no entry matches; a value with a null handle means the entry is
  // there but has no texture to draw yet. The key has to be a source key: std::get throws for a
  // pointer key.
  std::optional<tr::ReplacementResult> look(const ReplacementRegistration& reg) {
    GXTexObj_ obj{};
    return tr::find_source_replacement(obj, std::get<1>(reg.key));
  }
  Files m_files;
};

TEST_F(TexturePackStreaming, PoolSizes) {
  // The expected size is half the thread count, rounded down and held between 1 and 4: 5 threads
  // give 2 workers, 0 still gives 1, and 16 stops at 4.
  const std::pair<uint32_t, uint32_t> sizes[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2},
                                                 {5, 2}, {6, 3}, {7, 3}, {8, 4}, {16, 4}};
  for (auto [threads, workers] : sizes) EXPECT_EQ(tr::testing::worker_count_for(threads), workers) << threads;
  for (uint32_t count : {1u, 3u, 4u}) {
    // The pool has to be down before the count is set, since a running pool ignores it. The
    // shutdown also clears the entries, so each round can register the same name again.
    tr::shutdown();
    tr::testing::set_worker_count(count);
    EXPECT_EQ(tr::testing::running_workers(), 0u);
    const auto reg = add("tex1_4x4_0000000000000001_6.png", {});
    // The lookup is what brings the workers up; the file's empty content does not matter here.
    look(reg);
    EXPECT_EQ(tr::testing::running_workers(), count);
    tr::testing::set_worker_count(count + 1);  // ignored while the pool runs
    EXPECT_EQ(tr::testing::running_workers(), count);
  }
  tr::shutdown();
  EXPECT_EQ(tr::testing::running_workers(), 0u);
}

TEST_F(TexturePackStreaming, TheBudgetSpreadsPublishesOverFrames) {
  // 1024x2048 RGBA8 is 8 MiB of upload; 2560x2048 is 20 MiB.
  const auto a = add("tex1_1024x2048_0000000000000001_6.dds", rgba_dds(1024, 2048));
  const auto b = add("tex1_1024x2048_0000000000000002_6.dds", rgba_dds(1024, 2048));
  const auto big = add("tex1_2560x2048_0000000000000003_6.dds", rgba_dds(2560, 2048));
  for (const auto* r : {&a, &b, &big}) {
    ASSERT_TRUE(tr::testing::wait_for_completions(r->id, 1, kWait));  // their thumbnail jobs (no tail)
  }
  tr::process_streaming();
  // These lookups find no thumbnail and queue the full loads. The waits below are therefore for a
  // second completion of each id, the first having been the thumbnail job.
  EXPECT_FALSE(look(a)->handle);
  EXPECT_FALSE(look(b)->handle);
  ASSERT_TRUE(tr::testing::wait_for_completions(a.id, 1, kWait));
  ASSERT_TRUE(tr::testing::wait_for_completions(b.id, 1, kWait));
  // Both loads are finished by now, yet one frame end publishes just one of them: two would be 16
  // MiB. The other still counts as pending and goes in the next frame.
  tr::StreamingStats s = tr::process_streaming();
  EXPECT_EQ(s.publishes, 1u);
  EXPECT_EQ(s.publishBytes, 8u << 20);
  EXPECT_EQ(s.pendingLoads, 1u);
  s = tr::process_streaming();
  EXPECT_EQ(s.publishes, 1u);
  EXPECT_EQ(s.pendingLoads, 0u);
  EXPECT_TRUE(look(a)->handle);
  EXPECT_TRUE(look(b)->handle);
  // One texture above the budget still goes in its frame.
  EXPECT_FALSE(look(big)->handle);
  ASSERT_TRUE(tr::testing::wait_for_completions(big.id, 1, kWait));
  s = tr::process_streaming();
  EXPECT_EQ(s.publishes, 1u);
  // 2560 * 2048 * 4 bytes is exactly 20 MiB. If the budget were a hard limit for a single texture,
  // this one would stay pending for good.
  EXPECT_EQ(s.publishBytes, 20u << 20);
  const auto handle = look(big)->handle;
  ASSERT_TRUE(handle);
  EXPECT_EQ(handle->size.width, 2560u);
  EXPECT_EQ(tr::process_streaming().publishes, 0u);
}

TEST_F(TexturePackStreaming, TheNewestRequestPublishesFirst) {
  tr::testing::set_worker_count(1);
  const auto a = add("tex1_4x4_0000000000000001_6.png", {});
  const auto b = add("tex1_4x4_0000000000000002_6.png", {});
  m_files.files["p/tex1_4x4_0000000000000001_6.png"] = vask_png(4);
  m_files.files["p/tex1_4x4_0000000000000002_6.png"] = vask_png(4);
  // Pausing keeps both requests in the queue until all three lookups are made, so the order rests
  // on the lookups and not on how fast a worker picks them up.
  tr::testing::set_workers_paused(true);
  look(a);
  look(b);
  look(a);  // refreshes a's request, queues nothing
  tr::StreamingStats s = tr::process_streaming();
  EXPECT_EQ(s.pendingLoads, 2u);
  EXPECT_EQ(s.publishes, 0u);
  tr::testing::set_workers_paused(false);
  ASSERT_TRUE(tr::testing::wait_for_completions(a.id, 1, kWait));
  ASSERT_TRUE(tr::testing::wait_for_completions(b.id, 1, kWait));
  s = tr::process_streaming();
  EXPECT_EQ(s.publishes, 2u);
  std::lock_guard lock(g_invalidatedMutex);
  // b was first asked for after a, but the third lookup made a the most recent again, so a's id
  // comes first.
  EXPECT_EQ(g_invalidated, (std::vector<uint64_t>{a.id, b.id}));
}

TEST_F(TexturePackStreaming, ThumbnailsStandInUntilTheFullPicture) {
  const auto reg = add("tex1_128x128_0000000000000001_6.dds", rgba_dds(128, 128, 8, 7));
  ASSERT_TRUE(tr::testing::wait_for_completions(reg.id, 1, kWait));
  // Paused after the thumbnail job is done, so the full load that the next lookup queues cannot
  // finish and replace the thumbnail before it is examined.
  tr::testing::set_workers_paused(true);
  tr::process_streaming();
  {
    std::lock_guard lock(g_invalidatedMutex);
    EXPECT_EQ(g_invalidated, std::vector<uint64_t>{reg.id});  // the thumbnail is there to find
  }
  auto first = look(reg);
  ASSERT_TRUE(first && first->handle);
  // The thumbnail is the chain without its base: 128x128 has 8 levels down to 1x1, and starting at
  // 64x64 leaves 7.
  EXPECT_EQ(first->handle->size.width, 64u);
  EXPECT_EQ(first->handle->mipCount, 7u);
  EXPECT_EQ(look(reg)->handle, first->handle);
  // Two lookups were made, but they share one pending load.
  EXPECT_EQ(tr::process_streaming().pendingLoads, 1u);
  tr::testing::set_workers_paused(false);
  ASSERT_TRUE(tr::testing::wait_for_completions(reg.id, 1, kWait));
  EXPECT_EQ(tr::process_streaming().publishes, 1u);
  const auto full = look(reg);
  ASSERT_TRUE(full->handle);
  EXPECT_EQ(full->handle->size.width, 128u);
  EXPECT_EQ(full->handle->mipCount, 8u);
  // A small chain's tail holds its base: the thumbnail is the whole picture.
  const auto small = add("tex1_32x32_0000000000000002_6.dds", rgba_dds(32, 32, 6));
  ASSERT_TRUE(tr::testing::wait_for_completions(small.id, 1, kWait));
  tr::process_streaming();
  const auto whole = look(small);
  ASSERT_TRUE(whole->handle);
  EXPECT_EQ(whole->handle->size.width, 32u);
  // All 6 levels from 32x32 to 1x1 came with the thumbnail, so the lookup had no full load to
  // queue.
  EXPECT_EQ(tr::process_streaming().pendingLoads, 0u);
}

TEST_F(TexturePackStreaming, FailedAndDroppedLoads) {
  gfx_test::LogCapture log;
  // Three bytes cannot hold a PNG signature, so the load completes as a failure. The entry stays
  // registered: later lookups still find it, with a null handle.
  const auto broken = add("tex1_4x4_0000000000000001_6.png", {1, 2, 3});
  look(broken);
  ASSERT_TRUE(tr::testing::wait_for_completions(broken.id, 1, kWait));
  tr::StreamingStats s = tr::process_streaming();
  EXPECT_EQ(s.publishes, 0u);
  EXPECT_EQ(s.pendingLoads, 0u);
  EXPECT_FALSE(look(broken)->handle);
  EXPECT_EQ(tr::process_streaming().pendingLoads, 0u);  // not requested again
  EXPECT_TRUE(log.has(LOG_WARNING, "texture_replacement: failed to load texture p/tex1_4x4_0000000000000001_6.png"));

  const auto gone = add("tex1_4x4_0000000000000002_6.png", vask_png(4));
  look(gone);
  ASSERT_TRUE(tr::testing::wait_for_completions(gone.id, 1, kWait));
  // Removed between the end of the load and the frame end that would publish it: the finished
  // picture is dropped and no longer counts as pending.
  unregister_replacement(gone);
  s = tr::process_streaming();
  EXPECT_EQ(s.publishes, 0u);
  EXPECT_EQ(s.pendingLoads, 0u);

  // Overridden by a higher priority while it loaded.
  const auto low = add("tex1_4x4_0000000000000003_6.png", vask_png(4));
  look(low);
  ASSERT_TRUE(tr::testing::wait_for_completions(low.id, 1, kWait));
  RawTextureReplacement raw;
  static const std::vector<uint8_t> texels(64, 1);
  raw.bytes = texels;
  raw.width = raw.height = 4;
  raw.mipCount = 1;
  raw.gxFormat = 0x46;
  // Same key, priority 9 against the default. The finished load of the lower entry is not
  // published, and the lookup by that key now answers with the higher entry's id.
  const auto high = register_replacement(low.key, raw, {9});
  EXPECT_EQ(tr::process_streaming().publishes, 0u);
  EXPECT_EQ(look(low)->id, high.id);
}

// A read callback that holds its worker until the test lets it go. entered and release are guarded
// by the mutex; done is atomic because the removing thread reads it without the lock.
struct Blocking {
  std::mutex mutex;
  std::condition_variable cv;
  bool entered = false;
  bool release = false;
  std::atomic<bool> done{false};
  static bool read(void* self, const char*, std::vector<uint8_t>& out) {
    auto* b = static_cast<Blocking*>(self);
    std::unique_lock lock(b->mutex);
    b->entered = true;
    b->cv.notify_all();
    b->cv.wait(lock, [b] { return b->release; });
    out = vask_png(4);
    b->done = true;
    return true;
  }
};

TEST_F(TexturePackStreaming, ARemovalReturnsAfterItsReadCallback) {
  Blocking blocking;
  const auto reg = register_virtual_replacement("p/tex1_4x4_0000000000000001_6.png", {&Blocking::read, &blocking}, {});
  look(reg);
  {
    std::unique_lock lock(blocking.mutex);
    // The removal must start while the callback is running, otherwise there would be no read for
    // it to wait on.
    blocking.cv.wait(lock, [&] { return blocking.entered; });
  }
  std::atomic<bool> doneWhenReturned{false};
  std::thread remover([&] {
    unregister_replacement(reg);
    // Sampled as soon as the removal returns. It stays false if the removal comes back while the
    // callback is still blocked.
    doneWhenReturned = blocking.done.load();
  });
  // Release the callback once the registry has let the entry go (the removal is then
  // waiting for the read).
  for (;;) {
    {
      // The lock is taken anew for each look and dropped before the yield, because the removal
      // needs the same mutex to take the entry out.
      std::lock_guard lock(detail::registry().mutex);
      if (detail::find_entry_locked(reg.key, reg.id) == nullptr) break;
    }
    std::this_thread::yield();
  }
  {
    // Set under the mutex so that the change cannot fall between the callback's check of release
    // and its sleep, where the notify would be lost.
    std::lock_guard lock(blocking.mutex);
    blocking.release = true;
  }
  blocking.cv.notify_all();
  remover.join();
  EXPECT_TRUE(doneWhenReturned.load());
  // The read still ends in a completion although its entry is gone; the frame end then discards
  // the result.
  ASSERT_TRUE(tr::testing::wait_for_completions(reg.id, 1, kWait));
  const tr::StreamingStats s = tr::process_streaming();
  EXPECT_EQ(s.publishes, 0u);
  EXPECT_EQ(s.pendingLoads, 0u);
}

TEST_F(TexturePackStreaming, ShutdownStopsThePoolAndANewRequestStartsOne) {
  const auto reg = add("tex1_4x4_0000000000000001_6.png", vask_png(4));
  look(reg);
  EXPECT_GT(tr::testing::running_workers(), 0u);
  tr::shutdown();
  EXPECT_EQ(tr::testing::running_workers(), 0u);
  EXPECT_FALSE(look(reg));  // everything was cleared
  const auto again = add("tex1_4x4_0000000000000002_6.png", vask_png(4));
  look(again);
  EXPECT_GT(tr::testing::running_workers(), 0u);
  ASSERT_TRUE(tr::testing::wait_for_completions(again.id, 1, kWait));
  EXPECT_EQ(tr::process_streaming().publishes, 1u);
}

// Registrations and removals on one thread, lookups on another, frame ends on this one:
// the picture every lookup ends with is the one of the last registration standing.
TEST_F(TexturePackStreaming, RegistrationsLookupsAndFrameEndsOnThreeThreads) {
  // Filled before the threads start and left unchanged after that, so the workers can read the map
  // without a lock. Each of the 4 keys has a PNG and a DDS, which makes 8 registrations a round.
  Files files;
  for (int i = 0; i < 4; ++i) {
    files.files[fmt::format("p/tex1_4x4_{:016x}_6.png", i + 1)] = vask_png(4);
    files.files[fmt::format("p/tex1_4x4_{:016x}_6.dds", i + 1)] = rgba_dds(4, 4, 3);
  }
  std::atomic<bool> stop{false};
  std::atomic<int> registered{0};
  std::thread registrar([&] {
    for (int round = 0; round < 200; ++round) {
      std::vector<ReplacementRegistration> regs;
      for (const auto& [path, bytes] : files.files) {
        regs.push_back(register_virtual_replacement(path, {&Files::read, &files}, {}));
      }
      registered += int(regs.size());
      // Removes the whole round in one call while lookups and loads of the same entries may be
      // under way.
      unregister_replacements(std::span<const ReplacementRegistration>(regs));
    }
    stop = true;
  });
  std::thread looker([&] {
    GXTexObj_ obj{};
    while (!stop) {
      for (int i = 0; i < 4; ++i) {
        // Hashes 1 to 4 with 4x4 and format 6 match the registered file names, so a lookup hits or
        // misses depending on where the registrar is in its round.
        TextureSourceKey k{uint64_t(i + 1), 0, 4, 4, 6, false};
        tr::find_source_replacement(obj, k);
        tr::should_build_source_key();
      }
    }
  });
  while (!stop) tr::process_streaming();
  registrar.join();
  looker.join();
  EXPECT_EQ(registered.load(), 200 * 8);
  // One more frame end after both threads are joined takes in what finished late. With each
  // registration removed again, no source entry is left to build keys for.
  tr::process_streaming();
  EXPECT_FALSE(tr::should_build_source_key());
}

}  // namespace
}  // namespace texture_pack_streaming_test
