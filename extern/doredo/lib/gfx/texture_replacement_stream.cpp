// The texture workers: full loads and DDS thumbnails decoded off the game's threads, and
// the frame end that publishes finished loads within the upload budget, the most recently
// requested first.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <stop_token>
#include <thread>

#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_thread.h>

#include "doredo/gfx/texture.hpp"
#include "doredo/gfx/texture_format.hpp"
#include "doredo/io.hpp"
#include "doredo/log.hpp"
#include "doredo/text.hpp"
#include "doredo/thread.hpp"
#include "texture_replacement_internal.hpp"

namespace doredo::texture::detail {
namespace {

constexpr uint32_t kMaxAutoWorkers = 4;

struct LoadJob {
  Tier tier = Tier::Full;
  EntryLoadSnapshot entry;
};

// A full load carries its picture, empty on failure, to stream_frame for upload. A thumbnail is
// stored in its entry by the worker, so its completion carries only the flag.
struct LoadCompletion {
  Tier tier = Tier::Full;
  EntryLoadSnapshot entry;
  std::optional<gfx::ConvertedTexture> texture;
  bool thumbnailStored = false;
};

// Shared by the workers and the game's threads under the one mutex. pendingFull maps an entry id
// to the number of its latest request and keeps it from queueing until the load is published or
// dropped, not just until it is decoded. The high queue is emptied before the low one. Workers and
// wait_for_completions sleep on the same variable, which is why the wake-ups use notify_all.
struct JobState {
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<LoadJob> high;
  std::deque<LoadJob> low;
  std::deque<LoadCompletion> completions;
  absl::flat_hash_map<uint64_t, uint64_t> pendingFull;
  absl::flat_hash_set<uint64_t> pendingThumbnails;
  std::vector<std::jthread> workers;
  uint64_t requestSequence = 0;
  bool paused = false;
  uint32_t workerOverride = 0;
};

JobState& jobs() {
  // Never deleted, so no destructor at program exit can take it from a worker that is still
  // running.
  static JobState* s = new JobState();
  return *s;
}

// Game thread only.
std::vector<LoadCompletion>& ready_publishes() {
  // Full loads collected from the workers stay here from frame to frame until the upload budget
  // admits them.
  static std::vector<LoadCompletion>* v = new std::vector<LoadCompletion>();
  return *v;
}

bool ends_with_dds(std::string_view text) { return doredo::text::ends_with_nocase(text, ".dds"); }

// Other kinds give nullopt: raw entries are uploaded by the lookup and have nothing to decode.
std::optional<gfx::ConvertedTexture> run_full_load(const EntryLoadSnapshot& entry) {
  const DeviceFormatSupport support = device_format_support();
  if (entry.kind == EntryKind::File) {
    FileTextureSource source(entry.path);
    return load_encoded_replacement(source, support);
  }
  if (entry.kind == EntryKind::Virtual) {
    VirtualTextureSource source(entry.virtualPath, entry.source, entry.virtualReadState);
    return load_encoded_replacement(source, support);
  }
  return std::nullopt;
}

// Decodes without the registry lock and takes it only to store the result. The entry is looked up
// again by id because it may have been removed during the decoding.
bool run_thumbnail_load(const EntryLoadSnapshot& entry) {
  std::optional<gfx::dds::MipTail> tail = load_thumbnail(entry);
  if (!tail) return false;
  const gfx::ConvertedTexture& t = tail->texture;
  if (is_unsupported_texture_format(t.format, device_format_support()) ||
      !validate_texture_size(t.format, t.width, t.height, entry.label)) {
    return false;
  }
  // t refers to the texture inside tail, so the checks above must come before this move.
  auto picture = std::make_shared<const gfx::ConvertedTexture>(std::move(tail->texture));
  std::lock_guard lock(registry().mutex);
  ReplacementEntry* target = find_entry_locked(entry.key, entry.id);
  if (target == nullptr) return false;
  target->thumbnail = std::move(picture);
  target->thumbnailIncludesBase = tail->includesBase;
  return true;
}

void worker_main(std::stop_token stop) {
  JobState& s = jobs();
  // The callback takes the mutex so that the notification cannot fall between a worker's test and
  // its sleep. It is registered before this thread locks, since a stop already requested runs it
  // right here and would deadlock. On return the lock is released first, so a callback still
  // running elsewhere can finish.
  std::stop_callback wake(stop, [&s] {
    std::lock_guard lock(s.mutex);
    s.cv.notify_all();
  });
  std::unique_lock lock(s.mutex);
  for (;;) {
    // A pause holds back queued jobs but not a stop.
    s.cv.wait(lock, [&] { return stop.stop_requested() || (!s.paused && (!s.high.empty() || !s.low.empty())); });
    if (stop.stop_requested()) return;
    LoadJob job;
    if (!s.high.empty()) {
      job = std::move(s.high.front());
      s.high.pop_front();
    } else {
      job = std::move(s.low.front());
      s.low.pop_front();
    }
    lock.unlock();
    LoadCompletion done;
    done.tier = job.tier;
    if (job.tier == Tier::Thumbnail) {
      done.thumbnailStored = run_thumbnail_load(job.entry);
    } else {
      done.texture = run_full_load(job.entry);
    }
    done.entry = std::move(job.entry);
    lock.lock();
    // The result of a job that was overtaken by a stop is dropped, and the next round returns.
    if (stop.stop_requested()) {
      s.cv.notify_all();
      continue;
    }
    // Only the thumbnail's mark goes here. A full load keeps its mark until stream_frame is done
    // with it, so draws in between do not queue it a second time.
    if (done.tier == Tier::Thumbnail) s.pendingThumbnails.erase(done.entry.id);
    s.completions.push_back(std::move(done));
    s.cv.notify_all();
  }
}

// With the job lock held.
void start_worker_pool_locked(JobState& s) {
  // The pool starts with the first queued job, and again with the first one after stop_streaming.
  if (!s.workers.empty()) return;
  // SDL makes its copy of the environment at the first hint read, and workers setting
  // their priorities at once would each make one (all but one then lost): make it here.
  SDL_GetEnvironment();
  const uint32_t count = s.workerOverride != 0
                             ? s.workerOverride
                             : gfx::texture_replacement::testing::worker_count_for(std::thread::hardware_concurrency());
  for (uint32_t i = 0; i < count; ++i) {
    s.workers.emplace_back([i](std::stop_token stop) {
      thread::set_current({fmt::format("Doredo texture worker {}", i), thread::Priority::Low, thread::Affinity::None});
      worker_main(stop);
      // SDL keeps per-thread records (its error text, set by failed file reads) that only
      // this call frees for a thread SDL did not start.
      SDL_CleanupTLS();
    });
  }
}

// After this the entry can be queued anew. stream_frame also calls it with the registry lock held,
// in line with the order of registry first, then jobs.
void finish_full_load(uint64_t id) {
  std::lock_guard lock(jobs().mutex);
  jobs().pendingFull.erase(id);
}

// Estimates the upload with each row of blocks padded to 256 bytes: a 100x50 RGBA8 level has rows
// of 400 bytes, padded to 512, and takes 25600. Partial blocks count as whole ones, and a sum that
// would overflow is held at the maximum.
uint64_t converted_upload_bytes(const gfx::ConvertedTexture& t) {
  const gfx::TextureFormatInfo info = gfx::format_info(t.format);
  uint64_t total = 0;
  // Stops at 32 levels because shifting a 32-bit side by 32 or more is undefined.
  for (uint32_t level = 0; level < t.mips && level < 32; ++level) {
    const uint64_t w = std::max(t.width >> level, 1u), h = std::max(t.height >> level, 1u);
    const uint64_t across = (w + info.blockWidth - 1) / info.blockWidth;
    const uint64_t rows = (h + info.blockHeight - 1) / info.blockHeight;
    const uint64_t rowBytes = (across * info.blockSize + 255) / 256 * 256;
    const uint64_t level_bytes = rows * rowBytes;
    if (level_bytes > UINT64_MAX - total) return UINT64_MAX;
    total += level_bytes;
  }
  return total;
}

// The first upload of a frame always passes, or a picture larger than the budget would wait
// forever. The test subtracts instead of adding, so a size at the 64-bit maximum cannot wrap round
// and fit.
bool publish_fits_budget(uint64_t size, uint64_t published, bool first) {
  constexpr uint64_t budget = gfx::texture_replacement::ReplacementPublishBudgetBytes;
  return first || (size <= budget && budget - size >= published);
}

}  // namespace

// Copies what a load needs, so a worker does not touch the entry itself. The read state stays
// shared, which lets a cancellation reach a load already under way.
EntryLoadSnapshot snapshot_entry(const ReplacementKey& key, const ReplacementEntry& entry) {
  return {key, entry.id, entry.kind, entry.label, entry.path, entry.virtualPath, entry.source, entry.virtualReadState};
}

void queue_full_load(EntryLoadSnapshot snapshot) {
  JobState& s = jobs();
  std::lock_guard lock(s.mutex);
  start_worker_pool_locked(s);
  const uint64_t sequence = ++s.requestSequence;
  // A repeated request only raises its number, which moves the load forward in stream_frame's
  // publish order. Its place in the decoding queue does not change.
  if (auto it = s.pendingFull.find(snapshot.id); it != s.pendingFull.end()) {
    it->second = sequence;
    return;
  }
  s.pendingFull.emplace(snapshot.id, sequence);
  s.high.push_back({Tier::Full, std::move(snapshot)});
  s.cv.notify_all();
}

// Entries that are not DDS are ignored, and an id already waiting or being decoded is not queued
// twice.
void queue_thumbnail_load(EntryLoadSnapshot snapshot) {
  if (!is_dds_entry(snapshot)) return;
  JobState& s = jobs();
  std::lock_guard lock(s.mutex);
  start_worker_pool_locked(s);
  if (!s.pendingThumbnails.insert(snapshot.id).second) return;
  s.low.push_back({Tier::Thumbnail, std::move(snapshot)});
  s.cv.notify_all();
}

// Removes jobs that no worker has taken yet. A mark is cleared only if its job was really dropped,
// because a running job still leads to a completion that clears it.
void cancel_queued_jobs(uint64_t id) {
  JobState& s = jobs();
  std::lock_guard lock(s.mutex);
  auto drop = [id](std::deque<LoadJob>& queue) {
    const auto before = queue.size();
    queue.erase(std::remove_if(queue.begin(), queue.end(), [id](const LoadJob& j) { return j.entry.id == id; }),
                queue.end());
    return queue.size() != before;
  };
  if (drop(s.high)) s.pendingFull.erase(id);
  if (drop(s.low)) s.pendingThumbnails.erase(id);
}

// Marks the state so that no new read starts, and collects it for wait_for_virtual_reads. The
// waiting is left to that call, as a callback may take long.
void cancel_virtual_entry_locked(const ReplacementEntry& entry,
                                 std::vector<std::shared_ptr<VirtualReadState>>& waitStates) {
  if (!entry.virtualReadState) return;
  {
    std::lock_guard lock(entry.virtualReadState->mutex);
    entry.virtualReadState->cancelled = true;
  }
  entry.virtualReadState->cv.notify_all();
  waitStates.push_back(entry.virtualReadState);
}

// For states already cancelled, no callback is running or can start once this returns, so what the
// callbacks use may then be released.
void wait_for_virtual_reads(const std::vector<std::shared_ptr<VirtualReadState>>& waitStates) {
  for (const auto& state : waitStates) {
    std::unique_lock lock(state->mutex);
    state->cv.wait(lock, [&] { return state->inFlight == 0; });
  }
}

bool is_dds_entry(const EntryLoadSnapshot& snapshot) {
  if (snapshot.kind == EntryKind::File) return ends_with_dds(snapshot.path.extension().string());
  if (snapshot.kind == EntryKind::Virtual) return ends_with_dds(snapshot.virtualPath);
  return false;
}

bool is_dds_entry(const ReplacementEntry& entry) {
  if (entry.kind == EntryKind::File) return ends_with_dds(entry.path.extension().string());
  if (entry.kind == EntryKind::Virtual) return ends_with_dds(entry.virtualPath);
  return false;
}

// Reads only the levels within the thumbnail limit from a file; a virtual source has to deliver
// all its bytes first.
std::optional<gfx::dds::MipTail> load_thumbnail(const EntryLoadSnapshot& snapshot) {
  if (!is_dds_entry(snapshot)) return std::nullopt;
  constexpr uint32_t limit = gfx::texture_replacement::ReplacementThumbnailDim;
  if (snapshot.kind == EntryKind::File) return gfx::dds::load_dds_mip_tail(snapshot.path, limit);
  std::vector<uint8_t> bytes;
  if (!guarded_virtual_read(snapshot.virtualReadState, snapshot.source, snapshot.virtualPath, bytes)) {
    return std::nullopt;
  }
  return gfx::dds::parse_dds_mip_tail(bytes, limit);
}

// Creates the GPU texture and writes all its levels. A null handle means that creation failed, and
// nothing is written.
gfx::TextureHandle create_converted_texture_handle(const EntryLoadSnapshot& snapshot,
                                                   const gfx::ConvertedTexture& texture) {
  const std::string label = snapshot.label.empty() ? fmt::format("TextureReplacement {}", snapshot.id) : snapshot.label;
  gfx::TextureHandle handle =
      gfx::new_texture_2d_in_format(texture.width, texture.height, texture.mips, texture.format, label.c_str());
  if (!handle) return handle;
  handle->isReplacement = true;
  gfx::write_texture(*handle, {texture.data.data(), texture.data.size()});
  return handle;
}

// Ends in the state before the first request, so streaming can start again later.
void stop_streaming() {
  JobState& s = jobs();
  std::vector<std::jthread> workers;
  {
    std::lock_guard lock(s.mutex);
    s.high.clear();
    s.low.clear();
    // The threads are moved out so that they can be joined without the mutex, which each worker
    // needs to leave its loop.
    workers.swap(s.workers);
  }
  // All are told to stop before the first join, so they finish their current jobs side by side.
  for (std::jthread& w : workers) w.request_stop();
  {
    std::lock_guard lock(s.mutex);
    s.cv.notify_all();
  }
  for (std::jthread& w : workers) w.join();
  {
    std::lock_guard lock(s.mutex);
    // Cleared after the joins, since a worker that finished just ahead of the stop may have added
    // a completion.
    s.completions.clear();
    s.pendingFull.clear();
    s.pendingThumbnails.clear();
    s.paused = false;
    s.requestSequence = 0;
  }
  ready_publishes().clear();
}

}  // namespace doredo::texture::detail

namespace doredo::gfx::texture_replacement {

using namespace doredo::texture;
using namespace doredo::texture::detail;

}  // namespace doredo::gfx::texture_replacement

namespace doredo::texture::detail {

// Collects finished work, announces useful thumbnails, then uploads full loads by latest request
// until the budget is spent. Loads that do not fit are kept for the next frame. The deferred calls
// run with neither lock held.
gfx::texture_replacement::StreamingStats stream_frame() {
  using gfx::TextureHandle;
  using gfx::texture_replacement::StreamingStats;
  JobState& s = jobs();
  std::vector<LoadCompletion>& ready = ready_publishes();
  std::vector<LoadCompletion> thumbnails;
  {
    std::lock_guard lock(s.mutex);
    while (!s.completions.empty()) {
      LoadCompletion c = std::move(s.completions.front());
      s.completions.pop_front();
      if (c.tier == Tier::Full) ready.push_back(std::move(c));
      else thumbnails.push_back(std::move(c));
    }
  }
  DeferredCalls calls;
  for (const LoadCompletion& c : thumbnails) {
    if (!c.thumbnailStored) continue;
    std::lock_guard lock(registry().mutex);
    if (find_entry_locked(c.entry.key, c.entry.id) == nullptr) continue;
    const ReplacementEntry* selected = find_selected_entry_locked(c.entry.key);
    auto cached = registry().cache.find(c.entry.key);
    const bool cachedFromThis = cached != registry().cache.end() && cached->second.id == c.entry.id;
    // A thumbnail matters only if its entry is still selected and nothing from that entry is
    // cached, for a full picture already there would be better.
    if (selected != nullptr && selected->id == c.entry.id && !cachedFromThis) calls.invalidated.push_back(c.entry.id);
  }
  calls.run();
  {
    std::lock_guard lock(s.mutex);
    auto priority = [&s](const LoadCompletion& c) {
      // Request numbers start at 1, so an id that is no longer pending sorts last with 0.
      auto it = s.pendingFull.find(c.entry.id);
      return it == s.pendingFull.end() ? uint64_t{0} : it->second;
    };
    // The job lock is held throughout because queue_full_load may change a number at any time, and
    // an order that shifts during the sort would break it. Requests 3, 7 and 5 are published as 7,
    // 5, 3.
    std::stable_sort(ready.begin(), ready.end(),
                     [&](const LoadCompletion& a, const LoadCompletion& b) { return priority(a) > priority(b); });
  }
  StreamingStats stats;
  std::vector<LoadCompletion> kept;
  for (LoadCompletion& c : ready) {
    {
      std::lock_guard lock(registry().mutex);
      const ReplacementEntry* selected = find_selected_entry_locked(c.entry.key);
      // The entry was removed or another was selected during the load. The picture is dropped and
      // the mark cleared, so a later selection can request it again.
      if (selected == nullptr || selected->id != c.entry.id) {
        finish_full_load(c.entry.id);
        continue;
      }
      if (!c.texture) {
        registry().failed.insert(c.entry.id);
        finish_full_load(c.entry.id);
        continue;
      }
    }
    const uint64_t size = converted_upload_bytes(*c.texture);
    if (!publish_fits_budget(size, stats.publishBytes, stats.publishes == 0)) {
      // Goes on instead of stopping, as a smaller load further down may still fit. The mark stays,
      // so new draws can still raise its rank.
      kept.push_back(std::move(c));
      continue;
    }
    // The texture is made without the registry lock, so lookups are not held up. The selection may
    // change meanwhile and is therefore tested again below.
    TextureHandle handle = create_converted_texture_handle(c.entry, *c.texture);
    bool published = false;
    {
      std::lock_guard lock(registry().mutex);
      const ReplacementEntry* selected = find_selected_entry_locked(c.entry.key);
      if (selected != nullptr && selected->id == c.entry.id && handle) {
        cache_replacement_locked(c.entry.key, c.entry.id, handle, Tier::Full, calls);
        registry().failed.erase(c.entry.id);
        published = true;
      } else if (!handle && selected != nullptr && selected->id == c.entry.id) {
        registry().failed.insert(c.entry.id);
      }
    }
    finish_full_load(c.entry.id);
    if (published) {
      calls.invalidated.push_back(c.entry.id);
      stats.publishes += 1;
      stats.publishBytes += size;
    }
  }
  ready = std::move(kept);
  calls.run();
  std::lock_guard lock(s.mutex);
  // Counts loads that are queued, being decoded, or kept back by the budget.
  stats.pendingLoads = s.pendingFull.size();
  return stats;
}

}  // namespace doredo::texture::detail

namespace doredo::gfx::texture_replacement {

using namespace doredo::texture;
using namespace doredo::texture::detail;

void shutdown() {
  clear_replacements();
  // Joins the workers, so none of them is running when shutdown returns.
  stop_streaming();
}

namespace testing {

// Jobs already taken run to their end; only the taking of new ones stops. The notification is what
// gets sleeping workers going on resume.
void set_workers_paused(bool paused) {
  JobState& s = jobs();
  {
    std::lock_guard lock(s.mutex);
    s.paused = paused;
  }
  s.cv.notify_all();
}

// Has no effect once the pool runs. A count of 0 returns to the automatic choice.
void set_worker_count(uint32_t count) {
  JobState& s = jobs();
  std::lock_guard lock(s.mutex);
  if (s.workers.empty()) s.workerOverride = count;
}

// Counts only completions that stream_frame has not yet collected, so a frame end in between takes
// them out of the count. Returns false if the time runs out first.
bool wait_for_completions(uint64_t id, uint32_t count, uint32_t timeoutMs) {
  JobState& s = jobs();
  std::unique_lock lock(s.mutex);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  auto reached = [&] {
    uint32_t n = 0;
    for (const LoadCompletion& c : s.completions) n += c.entry.id == id ? 1 : 0;
    return n >= count;
  };
  return s.cv.wait_until(lock, deadline, reached);
}

// Half the hardware threads, from 1 to 4: 2 gives 1, 6 gives 3 and 16 gives 4. An unknown count is
// passed as 0 and gives 1.
uint32_t worker_count_for(uint32_t hardwareThreads) {
  if (hardwareThreads <= 1) return 1;
  return std::min(hardwareThreads / 2, kMaxAutoWorkers);
}

uint32_t running_workers() {
  std::lock_guard lock(jobs().mutex);
  return static_cast<uint32_t>(jobs().workers.size());
}

}  // namespace testing

}  // namespace doredo::gfx::texture_replacement
