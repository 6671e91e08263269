// The disc worker: the console had one drive, and the game was written against reads
// that finish one after another in the order they were asked for.
#include <cstdio>

#include <SDL3/SDL_iostream.h>

#include "dvd_impl.hpp"

namespace doredo::dvd::impl {

// Takes disc reads and seeks from a queue and performs them on a worker thread, reporting each
// outcome through deliverCompletion. enqueue adds a block; run takes the front one, performs it,
// writes its size and state, delivers the result and then wakes waiters. Without a running worker
// the command is performed on the caller's thread instead. m_mutex guards the queue, the active
// block and the cancel mark, and is released around transfers and deliveries so that callbacks may
// call back into the worker.
DvdWorker s_worker;

namespace {

constexpr int kProblemLines = 20;
int s_logged = 0;
std::mutex s_loggedLock;

// Counts 0 to 19 print a problem, count 20 prints the closing notice, and the counter then rests
// at 21 until it is reset. The lock is needed because commands can run on callers' threads as well
// as on the worker.
void logReadProblem(const char* problem, CommandDataBase* handle, s32 length, s32 offset, s32 got) {
  std::lock_guard<std::mutex> lock(s_loggedLock);
  if (s_logged < kProblemLines) {
    const bool overlay = handle != nullptr && handle->overlayHandle() != nullptr;
    fprintf(stderr, "[dvd] disc read %s: %d bytes at offset %d of %s file (%d read)\n", problem, length, offset,
            overlay ? "an overlay" : "a disc", got);
  } else if (s_logged == kProblemLines) {
    fputs("[dvd] more disc reads failed; not logging the rest\n", stderr);
  }
  if (s_logged <= kProblemLines) ++s_logged;
}

}  // namespace

void resetReadProblemCount() {
  std::lock_guard<std::mutex> lock(s_loggedLock);
  s_logged = 0;
}

// ---- Data handles ------------------------------------------------------------------------

CommandDataOverlay::~CommandDataOverlay() {
  if (s_overlayCallbacks.close != nullptr) s_overlayCallbacks.close(handle);
}

s64 CommandDataOverlay::read(u8* buffer, size_t length) {
  if (s_overlayCallbacks.read == nullptr) return -1;
  return s_overlayCallbacks.read(handle, buffer, length);
}

s64 CommandDataOverlay::seek(s64 offset, s32 whence) {
  if (s_overlayCallbacks.seek == nullptr) return -1;
  return s_overlayCallbacks.seek(handle, offset, whence);
}

s32 readFromHandle(CommandDataBase* handle, void* buffer, s32 length, s32 offset, u32* transferred) {
  if (handle == nullptr || buffer == nullptr || length < 0 || offset < 0) {
    logReadProblem("refused (bad arguments)", handle, length, offset, 0);
    return -1;
  }
  // transferred stays unwritten here and on the -1 paths, so callers start their count at 0.
  if (length == 0) return 0;
  if (handle->seek(offset, 0) < 0) {
    logReadProblem("failed (seek)", handle, length, offset, 0);
    return -1;
  }
  u8* out = static_cast<u8*>(buffer);
  s32 got = 0;
  // A handle may answer in pieces: 60 and then 40 bytes fill a request for 100. If 64 are asked
  // and the data ends after 40, the next answer is 0, the missing 24 are too few to log, and 40 is
  // returned.
  while (got < length) {
    const s64 n = handle->read(out + got, static_cast<size_t>(length - got));
    if (n < 0) {
      logReadProblem("failed", handle, length, offset, got);
      return -1;
    }
    if (n == 0) {
      // Reads that overrun a file by less than a sector's tail are ordinary for the
      // game's archive loader; only longer ones point at a wrong size.
      if (length - got >= 32) logReadProblem("came back short (end of file)", handle, length, offset, got);
      break;
    }
    // A handle that answers more than asked must not push the count past the buffer.
    got += static_cast<s32>(n > length - got ? length - got : n);
  }
  if (transferred != nullptr) *transferred = static_cast<u32>(got);
  return got;
}

// ---- The image stream ----------------------------------------------------------------------

s64 sdlStreamReadAt(void* user, u64 offset, void* buffer, size_t length) {
  auto* io = static_cast<SDL_IOStream*>(user);
  if (io == nullptr || buffer == nullptr || static_cast<s64>(offset) < 0) return -1;
  if (SDL_SeekIO(io, static_cast<Sint64>(offset), SDL_IO_SEEK_SET) < 0) return -1;
  size_t got = 0;
  // SDL_ReadIO may give less than asked, so the loop goes on until it gives 0. That means the end
  // of the data or an error, and both come back as a short count.
  while (got < length) {
    const size_t n = SDL_ReadIO(io, static_cast<u8*>(buffer) + got, length - got);
    if (n == 0) break;
    got += n;
  }
  return static_cast<s64>(got);
}

s64 sdlStreamLen(void* user) {
  auto* io = static_cast<SDL_IOStream*>(user);
  if (io == nullptr) return -1;
  const Sint64 size = SDL_GetIOSize(io);
  return size < 0 ? -1 : size;
}

void sdlStreamClose(void* user) {
  if (user != nullptr) SDL_CloseIO(static_cast<SDL_IOStream*>(user));
}

// ---- The worker ------------------------------------------------------------------------------

s32 stateForResult(s32 result) {
  // The two special codes are negative too, so they are tested before the general check. Short
  // reads still count as DVD_STATE_END.
  if (result == DVD_RESULT_CANCELED) return DVD_STATE_CANCELED;
  if (result == DVD_RESULT_IGNORED) return DVD_STATE_IGNORED;
  if (result < 0) return DVD_STATE_FATAL_ERROR;
  return DVD_STATE_END;
}

DvdWorker::~DvdWorker() { stop(); }

bool DvdWorker::running() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_running;
}

bool DvdWorker::cancel_marked(const DVDCommandBlock* block) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_cancelActiveBlock == block;
}

// The new thread needs m_mutex before it can do anything, so it finds m_threadId and m_running
// already set. stop leaves m_thread joined or detached; assigning over a joinable thread would end
// the program.
void DvdWorker::start() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_running) return;
  m_shutdown = false;
  // If worker 1 lets itself go, stop raises the counter to 2 and this makes it 3. The old thread
  // still holds 1, so it ends even though m_shutdown is false again.
  const unsigned generation = ++m_generation;
  m_thread = std::thread([this, generation] { run(generation); });
  m_threadId = m_thread.get_id();
  m_running = true;
}

void DvdWorker::run(unsigned generation) {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    while (!m_shutdown && generation == m_generation && m_queue.empty()) m_cv.wait(lock);
    if (m_shutdown || generation != m_generation) return;
    const Command command = m_queue.front();
    m_queue.pop_front();
    m_activeBlock = command.block;
    command.block->state = DVD_STATE_BUSY;
    lock.unlock();

    u32 transferred = 0;
    s32 result = perform_command(command, &transferred);
    // A cancel does not interrupt the transfer; it is honoured here by replacing the result. A
    // mark set after this point no longer changes the outcome and is dropped below.
    if (consume_active_cancel(command.block)) {
      result = DVD_RESULT_CANCELED;
      transferred = 0;
    }
    command.block->transferredSize = transferred;
    command.block->state = stateForResult(result);
    deliver(command.block, result);

    lock.lock();
    // Cleared only after the delivery has returned, so wait and the cancel calls hold until then
    // as well.
    if (m_activeBlock == command.block) m_activeBlock = nullptr;
    if (m_cancelActiveBlock == command.block) m_cancelActiveBlock = nullptr;
    lock.unlock();
    m_doneCv.notify_all();
    lock.lock();
  }
}

s32 DvdWorker::perform_command(const Command& command, u32* transferred) {
  DVDCommandBlock* block = command.block;
  if (block->command == DVD_COMMAND_SEEK) {
    if (command.handle == nullptr) return -1;
    return command.handle->seek(static_cast<s32>(block->offset), 0) >= 0 ? 0 : -1;
  }
  // A length or offset above 0x7FFFFFFF turns negative in these casts and is refused by
  // readFromHandle.
  return readFromHandle(command.handle, block->addr, static_cast<s32>(block->length), static_cast<s32>(block->offset),
                        transferred);
}

bool DvdWorker::consume_active_cancel(DVDCommandBlock* block) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_cancelActiveBlock != block) return false;
  m_cancelActiveBlock = nullptr;
  return true;
}

// Does on the calling thread what run does for a queued command. enqueue sets trackActive so that
// other threads can find the block; wait does not, since the worker's outer command is still the
// active one.
void DvdWorker::process_command(const Command& command, bool trackActive) {
  if (trackActive) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Another thread may be mid-command while a stop is under way; its block stays the
    // active one so that its own cancel still finds it.
    if (m_activeBlock == nullptr) m_activeBlock = command.block;
    command.block->state = DVD_STATE_BUSY;
  }
  u32 transferred = 0;
  s32 result = perform_command(command, &transferred);
  if (consume_active_cancel(command.block)) {
    result = DVD_RESULT_CANCELED;
    transferred = 0;
  }
  command.block->transferredSize = transferred;
  command.block->state = stateForResult(result);
  deliver(command.block, result);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (trackActive && m_activeBlock == command.block) m_activeBlock = nullptr;
    if (m_cancelActiveBlock == command.block) m_cancelActiveBlock = nullptr;
  }
  m_doneCv.notify_all();
}

void DvdWorker::enqueue(DVDCommandBlock* block, CommandDataBase* handle) {
  std::unique_lock<std::mutex> lock(m_mutex);
  // Once a shutdown has begun the queue is no longer served, so a command from a callback runs
  // inline too.
  if (m_running && !m_shutdown) {
    block->state = DVD_STATE_WAITING;
    m_queue.push_back({block, handle});
    lock.unlock();
    m_cv.notify_one();
    return;
  }
  lock.unlock();
  process_command({block, handle}, true);
}

void DvdWorker::wait(DVDCommandBlock* block) {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (m_running && on_worker_thread()) {
    // A synchronous read from a completion callback on the worker itself: the worker
    // cannot serve its own queue while it waits, so the command runs here and now.
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
      if (it->block != block) continue;
      const Command command = *it;
      m_queue.erase(it);
      lock.unlock();
      process_command(command, false);
      return;
    }
    // A block that is not queued is finished or is the very command being delivered, and waiting
    // for that one here would never end.
    return;
  }
  // The active block is tested besides the state, because the state is already final while the
  // delivery is still under way.
  m_doneCv.wait(lock, [&] {
    return !(m_running &&
             (m_activeBlock == block || block->state == DVD_STATE_BUSY || block->state == DVD_STATE_WAITING));
  });
}

std::vector<DVDCommandBlock*> DvdWorker::discard_pending_commands_locked() {
  std::vector<DVDCommandBlock*> taken;
  taken.reserve(m_queue.size());
  for (const Command& c : m_queue) taken.push_back(c.block);
  m_queue.clear();
  return taken;
}

void DvdWorker::complete_canceled(const std::vector<DVDCommandBlock*>& blocks) {
  for (DVDCommandBlock* block : blocks) {
    block->transferredSize = 0;
    block->state = DVD_STATE_CANCELED;
    deliver(block, DVD_RESULT_CANCELED);
  }
}

// A queued block is removed and delivered as canceled on this thread; an active one is marked and
// waited for. Otherwise, also when a callback on the worker cancels its own block, nothing is
// delivered, and markIdle decides whether the state becomes canceled.
void DvdWorker::cancel_one(DVDCommandBlock* block, bool markIdle) {
  if (block == nullptr) return;
  std::unique_lock<std::mutex> lock(m_mutex);
  for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
    if (it->block != block) continue;
    m_queue.erase(it);
    lock.unlock();
    complete_canceled({block});
    m_doneCv.notify_all();
    return;
  }
  if (m_activeBlock == block && !(m_running && on_worker_thread())) {
    m_cancelActiveBlock = block;
    m_doneCv.wait(lock, [&] { return !(m_running && m_activeBlock == block); });
    return;
  }
  if (markIdle) block->state = DVD_STATE_CANCELED;
  lock.unlock();
  m_doneCv.notify_all();
}

void DvdWorker::retire_command(DVDCommandBlock* block) { cancel_one(block, true); }

void DvdWorker::drain_command(DVDCommandBlock* block) { cancel_one(block, false); }

void DvdWorker::cancel_all() {
  std::unique_lock<std::mutex> lock(m_mutex);
  const std::vector<DVDCommandBlock*> taken = discard_pending_commands_locked();
  bool waitActive = false;
  // In a callback on the worker the active command is the caller's own, and waiting for it would
  // lock up.
  if (m_activeBlock != nullptr && !(m_running && on_worker_thread())) {
    m_cancelActiveBlock = m_activeBlock;
    waitActive = true;
  }
  lock.unlock();
  complete_canceled(taken);
  m_doneCv.notify_all();
  if (waitActive) {
    lock.lock();
    m_doneCv.wait(lock, [&] { return !(m_running && m_activeBlock != nullptr); });
  }
}

void DvdWorker::stop() {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (!m_running) return;
  if (m_shutdown) {
    // Someone else is stopping it already.
    if (on_worker_thread()) return;
    m_doneCv.wait(lock, [&] { return !m_running; });
    return;
  }
  m_shutdown = true;
  const std::vector<DVDCommandBlock*> taken = discard_pending_commands_locked();
  if (on_worker_thread()) {
    // A callback closing the disc: the thread cannot join itself; it ends after the
    // delivery it is in returns.
    m_running = false;
    ++m_generation;
    m_thread.detach();
    lock.unlock();
    complete_canceled(taken);
    m_doneCv.notify_all();
    return;
  }
  // A command whose transfer is not settled yet ends as canceled; the join below waits for its
  // delivery.
  if (m_activeBlock != nullptr) m_cancelActiveBlock = m_activeBlock;
  lock.unlock();
  complete_canceled(taken);
  m_doneCv.notify_all();
  // Wakes a worker asleep on an empty queue, without which the join would not return.
  m_cv.notify_all();
  if (m_thread.joinable()) m_thread.join();
  lock.lock();
  // Stays true until the join is over, so that a second caller of stop waits for the real end of
  // the thread.
  m_running = false;
  m_threadId = std::thread::id();
  lock.unlock();
  m_doneCv.notify_all();
}

}  // namespace doredo::dvd::impl
