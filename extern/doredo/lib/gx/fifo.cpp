/*
 * Queues GX command bytes in one growing buffer and decodes them on a worker thread. Stream
 * positions are absolute 64-bit byte counts: sStreamBase is the position of the buffer's first
 * byte, sPublished the end handed to the worker, and sProcessed the end it has finished.
 * finish_draw() batches draws until publish() advances sPublished and wakes the worker; drain()
 * waits for the worker to catch up and then empties the buffer. While a display list is open,
 * publish() does nothing. init() allocates the buffer and starts the worker that drain() depends
 * on.
 */
#include "doredo/gx/fifo.hpp"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <stop_token>
#include <thread>

#include "doredo/gx/command_processor.hpp"
#include "doredo/gx/draw.hpp"
#include "doredo/log.hpp"
#include "doredo/thread.hpp"
#include "doredo/webgpu/render_worker_hooks.hpp"
#include "gx_internal.hpp"
#include "gx_log.hpp"

namespace doredo::gx::fifo {
namespace detail {
uint8_t* sBufferData = nullptr;
uint32_t sBufferSize = 0;
uint32_t sBufferCapacity = 0;
bool sInDisplayList = false;
uint8_t sNotInPlace = 0;
// Equals sBufferCapacity while sNotInPlace is 0, and 0 otherwise. It has to be recomputed through
// set_not_in_place() whenever either of the two changes.
uint32_t sInPlaceCapacity = 0;
uint8_t* sDlBuffer = nullptr;
uint32_t sDlSize = 0;
uint32_t sDlWritePos = 0;
// Changed only under sBufferMutex; the processor reads it under the same lock.
uint64_t sStreamBase = 0;

bool smoothing_keeps_steps() { return draw_backend().keep_steps(); }
}  // namespace detail

using namespace detail;

namespace {

void set_not_in_place(uint8_t reasons) {
  sNotInPlace = reasons;
  sInPlaceCapacity = reasons == 0 ? sBufferCapacity : 0;
}

bool sFrameActive = false;
uint32_t sPendingDraws = 0;
std::atomic<uint64_t> sPublished{0};
std::atomic<uint64_t> sProcessed{0};
std::mutex sBufferMutex;
// A change counter rather than a flag: the worker sleeps only while it still holds the value it
// read before checking for work.
std::atomic<uint32_t> sWorkerWake{0};
std::atomic<DrawDoneCallback> sDrawDoneCallback{nullptr};
std::jthread sWorkerThread;

uint64_t buffered_end() { return sStreamBase + buffer_size(); }

void wake_worker() {
  sWorkerWake.fetch_add(1, std::memory_order_acq_rel);
  sWorkerWake.notify_all();
}

void tripwire(const char* what) {
  if (smoothing_keeps_steps() && webgpu::render_worker::is_worker_thread()) {
    Log.fatal("frame smoothing tripwire: GX {} called on the render worker (an in-between picture ran game code)",
              what);
  }
}

void worker_main(std::stop_token stop) {
  thread::set_current({"Doredo FIFO processor", thread::Priority::Normal, thread::Affinity::SharedCache});
  // A stop request alone does not end an atomic wait, so this bumps the counter to get a sleeping
  // worker to look again.
  std::stop_callback wakeOnStop(stop, [] { wake_worker(); });
  for (;;) {
    // Must be read before the two positions. A publish that lands after they compare equal has
    // then changed the counter, and the wait below returns at once instead of missing it.
    const uint32_t wake = sWorkerWake.load(std::memory_order_acquire);
    uint64_t p = sProcessed.load(std::memory_order_acquire);
    const uint64_t q = sPublished.load(std::memory_order_acquire);
    if (p == q) {
      // Checked only when nothing is left, so bytes published before the stop request are still
      // decoded.
      if (stop.stop_requested()) {
        break;
      }
      sWorkerWake.wait(wake, std::memory_order_acquire);
      continue;
    }
    while (p < q) {
      ProcessResult result;
      {
        // Held for the whole decode call, because write_data_grow() may move the buffer; a grow on
        // the game thread waits here for the decoder.
        std::lock_guard lock(sBufferMutex);
        // The game thread's size is not read here (it is written without the lock); what
        // was handed over must lie within the buffer as it is now.
        if (p < sStreamBase || q - sStreamBase > sBufferCapacity) {
          Log.fatal("FIFO processing range [{}, {}) is outside buffered range [{}, {})", p, q, sStreamBase,
                    sStreamBase + sBufferCapacity);
        }
        // With sStreamBase 1000, p 1100 and q 1160, this decodes 60 bytes from buffer offset 100.
        result = process(sBufferData + (p - sStreamBase), static_cast<uint32_t>(q - p));
      }
      // Zero progress would repeat this loop forever, and too much would carry p past the
      // published end.
      if (result.bytesProcessed == 0 || result.bytesProcessed > q - p) {
        Log.fatal("FIFO processor made invalid progress: processed {} of {} remaining bytes", result.bytesProcessed,
                  q - p);
      }
      // Runs with sBufferMutex released but before sProcessed advances, so a drain() that covers
      // this command returns only after the callback has finished.
      if (result.drawDone) {
        if (DrawDoneCallback callback = sDrawDoneCallback.load(std::memory_order_acquire)) {
          callback();
        }
      }
      p += result.bytesProcessed;
      sProcessed.store(p, std::memory_order_release);
      sProcessed.notify_all();
    }
  }
}

void stop_worker() {
  if (sWorkerThread.joinable()) {
    sWorkerThread.request_stop();
    sWorkerThread.join();
  }
}

}  // namespace

void detail::write_data_grow(const void* data, uint32_t length) {
  const uint32_t size = buffer_size();
  const uint64_t needed = uint64_t{size} + length;
  if (needed > kMaxBufferSize) {
    Log.fatal("fifo::write_data: buffer size overflow");
  }
  // Doubles, or takes the exact need if that is larger, up to kMaxBufferSize: from a capacity of
  // 1000, a need of 1500 gives 2000 and a need of 2600 gives 2600.
  const uint64_t capacity =
      std::min<uint64_t>(std::max<uint64_t>(uint64_t{sBufferCapacity} * 2, needed), kMaxBufferSize);
  {
    // The processor reads the buffer only under this lock.
    std::lock_guard lock(sBufferMutex);
    auto* grown = static_cast<uint8_t*>(std::realloc(sBufferData, capacity));
    if (grown == nullptr) {
      Log.fatal("fifo::write_data: failed to allocate {} bytes", capacity);
    }
    sBufferData = grown;
    sBufferCapacity = static_cast<uint32_t>(capacity);
  }
  // The reasons stay the same; the call refreshes sInPlaceCapacity from the new capacity.
  set_not_in_place(sNotInPlace);
  if (length != 0) {
    std::memcpy(sBufferData + size, data, length);
  }
  set_buffer_size(static_cast<uint32_t>(needed));
}

void patch_u32(uint32_t offset, uint32_t value) {
  const uint32_t size = buffer_size();
  if (sInDisplayList || uint64_t{offset} + 4 > size) {
    Log.fatal("fifo::patch_u32: invalid patch offset {} (buffer size {})", offset, size);
  }
  // Published bytes may already be decoding, so only the part behind the watermark can still
  // change.
  if (sStreamBase + offset < sPublished.load(std::memory_order_acquire)) {
    Log.fatal("fifo::patch_u32: offset {} is below the published watermark", offset);
  }
  const uint8_t bytes[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                            static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  std::memcpy(sBufferData + offset, bytes, 4);
}

void set_writes_in_place_for_tests(bool inPlace) {
  set_not_in_place(inPlace ? uint8_t(sNotInPlace & ~kNotInPlaceForTests) : uint8_t(sNotInPlace | kNotInPlaceForTests));
}

void begin_display_list(void* buffer, uint32_t size) {
  sInDisplayList = true;
  set_not_in_place(uint8_t(sNotInPlace | kNotInPlaceDisplayList));
  sDlBuffer = static_cast<uint8_t*>(buffer);
  // A null buffer gets size 0, which also keeps end_display_list() from padding it.
  sDlSize = buffer != nullptr ? size : 0;
  sDlWritePos = 0;
}

uint32_t end_display_list() {
  sInDisplayList = false;
  set_not_in_place(uint8_t(sNotInPlace & ~kNotInPlaceDisplayList));
  const uint32_t pos = sDlWritePos;
  // Rounds up to 32 bytes: position 40 gives 64, so 24 zero bytes follow. In a 50-byte buffer the
  // end is 50, with 10 bytes of padding.
  const uint64_t rounded = (uint64_t{pos} + 31) & ~uint64_t{31};
  // Zero is the stream's no-operation; the padding stops at the buffer's end, and so
  // does the reported size: a later call of the list must not read past the buffer.
  const uint32_t end = static_cast<uint32_t>(std::min<uint64_t>(rounded, sDlSize));
  if (end > pos) {
    std::memset(sDlBuffer + pos, 0, end - pos);
  }
  sDlBuffer = nullptr;
  sDlSize = 0;
  sDlWritePos = 0;
  return end;
}

bool in_display_list() { return sInDisplayList; }

void finish_draw() {
  if (!sFrameActive || sInDisplayList) {
    return;
  }
  if (++sPendingDraws >= kDrawBatchSize) {
    publish();
  }
}

void publish() {
  if (!sFrameActive || sInDisplayList) {
    return;
  }
  tripwire("publish");
  const uint64_t target = buffered_end();
  // With nothing new since the last publish, the worker is left asleep and the pending count
  // stays.
  if (sPublished.load(std::memory_order_relaxed) < target) {
    sPendingDraws = 0;
    sPublished.store(target, std::memory_order_release);
    wake_worker();
  }
}

void drain() {
  if (buffer_size() == 0) {
    return;
  }
  tripwire("drain");
  const uint64_t target = buffered_end();
  // Unlike publish(), this hands the bytes over even outside an active frame; otherwise the wait
  // below could never end.
  sPublished.store(target, std::memory_order_release);
  wake_worker();
  for (uint64_t p = sProcessed.load(std::memory_order_acquire); p < target;
       p = sProcessed.load(std::memory_order_acquire)) {
    sProcessed.wait(p, std::memory_order_acquire);
  }
  {
    std::lock_guard lock(sBufferMutex);
    // The base takes over the length being dropped, so positions keep rising: base 1000 with 24
    // bytes becomes base 1024 with none, and buffered_end() stays 1024.
    sStreamBase = target;
    set_buffer_size(0);
  }
  sPendingDraws = 0;
}

void clear_buffer() {
  if (sProcessed.load(std::memory_order_acquire) != sPublished.load(std::memory_order_acquire)) {
    Log.fatal("fifo::clear_buffer: published commands are still pending");
  }
  std::lock_guard lock(sBufferMutex);
  // Bytes written but never published are discarded here, so the base returns to the published end
  // and does not count them.
  sStreamBase = sPublished.load(std::memory_order_relaxed);
  set_buffer_size(0);
  sPendingDraws = 0;
}

DrawDoneCallback set_draw_done_callback(DrawDoneCallback callback) {
  return sDrawDoneCallback.exchange(callback, std::memory_order_acq_rel);
}

void init() {
  // The old worker reads the buffer and the counters, so it has to be joined before either is
  // replaced.
  stop_worker();
  std::free(sBufferData);
  sBufferData = static_cast<uint8_t*>(std::malloc(kInitialCapacity));
  if (sBufferData == nullptr) {
    Log.fatal("fifo::init: failed to allocate {} bytes", kInitialCapacity);
  }
  sBufferCapacity = kInitialCapacity;
  set_buffer_size(0);
  sInDisplayList = false;
  set_not_in_place(uint8_t(sNotInPlace & ~kNotInPlaceDisplayList));
  sDlBuffer = nullptr;
  sDlSize = 0;
  sDlWritePos = 0;
  sFrameActive = false;
  sPendingDraws = 0;
  sStreamBase = 0;
  sPublished.store(0, std::memory_order_relaxed);
  sProcessed.store(0, std::memory_order_relaxed);
  sWorkerWake.store(0, std::memory_order_relaxed);
  // Started last: thread creation makes the relaxed stores above visible to the new worker.
  sWorkerThread = std::jthread(worker_main);
}

void shutdown() { stop_worker(); }

void begin_frame() { sFrameActive = true; }

void end_frame() {
  sFrameActive = false;
  clear_draw_cache();
}

ProcessingMode processing_mode() { return kProcessingMode; }

}  // namespace doredo::gx::fifo
