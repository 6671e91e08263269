// The disc layer's internals, shared by its own files (dvd.cpp, dvd_worker.cpp,
// dvd_fst.cpp) and its tests. Nothing else should include this.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "doredo/log.hpp"
#include "nod.h"
#include "pelorin/dvd.h"

namespace doredo::dvd::impl {

inline constexpr Module kLog{"doredo::dvd"};

// The data behind one open file, or behind the whole disc.
class CommandDataBase {
 public:
  virtual ~CommandDataBase() = default;
  // Bytes read, 0 at the end of the data, negative on error.
  virtual s64 read(u8* buffer, size_t length) = 0;
  // The new position, negative on error; whence 0 is from the start.
  virtual s64 seek(s64 offset, s32 whence) = 0;
  virtual void* overlayHandle() const { return nullptr; }
};

class CommandDataNod final : public CommandDataBase {
 public:
  explicit CommandDataNod(NodHandle* h) : handle(h) {}
  ~CommandDataNod() override { nod_free(handle); }
  CommandDataNod(const CommandDataNod&) = delete;
  CommandDataNod& operator=(const CommandDataNod&) = delete;
  s64 read(u8* buffer, size_t length) override { return nod_read(handle, buffer, length); }
  s64 seek(s64 offset, s32 whence) override { return nod_seek(handle, offset, whence); }

  NodHandle* handle;
};

class CommandDataOverlay final : public CommandDataBase {
 public:
  explicit CommandDataOverlay(void* h) : handle(h) {}
  ~CommandDataOverlay() override;
  CommandDataOverlay(const CommandDataOverlay&) = delete;
  CommandDataOverlay& operator=(const CommandDataOverlay&) = delete;
  s64 read(u8* buffer, size_t length) override;
  s64 seek(s64 offset, s32 whence) override;
  void* overlayHandle() const override { return handle; }

  void* handle;
};

// The data handle stored in a DVDFileInfo.
inline CommandDataBase* handleOf(const DVDFileInfo* fileInfo) {
  return static_cast<CommandDataBase*>(fileInfo->doredoHandle);
}

// ---- Disc state ------------------------------------------------------------------------

extern NodHandle* s_partition;
extern std::unique_ptr<CommandDataNod> s_disc;
extern DVDDiskID s_diskID;
extern bool s_initialized;

// ---- File table --------------------------------------------------------------------------

using FstIndex = s32;

struct FSTEntry {
  std::string name;
  bool isDir = false;
  FstIndex parent = 0;
  u32 nextOrLength = 0;  // a directory's end index, or a file's length
  void* overlayData = nullptr;
  bool isOverlay = false;
  s32 origEntryNum = -1;
};

struct OverlayFileEntry {
  std::string fileName;
  void* userData = nullptr;
  u32 size = 0;
  s32 entryNum = -1;
  size_t sourceIndex = 0;
};

extern std::mutex s_fstLock;
extern std::vector<FSTEntry> s_fstEntries;
extern std::vector<s32> s_entryNumToFstIndex;
extern s32 s_baseEntryCount;
extern FstIndex s_currentDir;
extern std::string s_currentPath;
extern DoredoOverlayCallbacks s_overlayCallbacks;
extern bool s_overlayCallbacksSet;
extern std::vector<OverlayFileEntry> s_overlayFiles;

bool nameEqualsIgnoreCase(std::string_view a, std::string_view b);
// False only when no data partition is open.
bool rebuildFST();
// Empties the table and the entry-number map; the disc's entry count becomes 0. The
// overlay set and its numbering stay.
void clearFST();
// Lower case, runs of "/" and "\" as one "/", no final "/" (unless that is all).
std::string normalizeOverlayPath(std::string_view path);

// ---- Reads and the worker --------------------------------------------------------------

// Reads `length` bytes at `offset` of the handle into `buffer`: the byte count (short
// only at the end of the data) or -1. `transferred` (may be null) gets the count.
s32 readFromHandle(CommandDataBase* handle, void* buffer, s32 length, s32 offset, u32* transferred);

s64 sdlStreamReadAt(void* user, u64 offset, void* buffer, size_t length);
s64 sdlStreamLen(void* user);
void sdlStreamClose(void* user);

// Routes a finished command to its callback (trampolines, the dispatcher).
void deliverCompletion(DVDCommandBlock* block, s32 result);
s32 stateForResult(s32 result);

// One thread performs every read and seek, in arrival order.
class DvdWorker {
 public:
  struct Command {
    DVDCommandBlock* block;
    CommandDataBase* handle;
  };

  DvdWorker() = default;
  ~DvdWorker();
  DvdWorker(const DvdWorker&) = delete;
  DvdWorker& operator=(const DvdWorker&) = delete;

  void start();
  void stop();
  void enqueue(DVDCommandBlock* block, CommandDataBase* handle);
  void wait(DVDCommandBlock* block);
  void retire_command(DVDCommandBlock* block);
  void drain_command(DVDCommandBlock* block);
  void cancel_all();
  static void deliver(DVDCommandBlock* block, s32 result) { deliverCompletion(block, result); }
  bool running();
  // Tests: whether a cancel waits for this running block's outcome.
  bool cancel_marked(const DVDCommandBlock* block);

 private:
  void run(unsigned generation);
  // Performs, settles and delivers one command on the calling thread.
  void process_command(const Command& command, bool trackActive);
  static s32 perform_command(const Command& command, u32* transferred);
  bool consume_active_cancel(DVDCommandBlock* block);
  bool on_worker_thread() const { return std::this_thread::get_id() == m_threadId; }
  void cancel_one(DVDCommandBlock* block, bool markIdle);
  static void complete_canceled(const std::vector<DVDCommandBlock*>& blocks);
  std::vector<DVDCommandBlock*> discard_pending_commands_locked();

  std::thread m_thread;
  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::condition_variable m_doneCv;
  std::deque<Command> m_queue;
  DVDCommandBlock* m_activeBlock = nullptr;
  DVDCommandBlock* m_cancelActiveBlock = nullptr;
  bool m_running = false;
  bool m_shutdown = false;
  // A worker that was let go from its own callback may still be finishing its last
  // delivery when the next one starts; the generation tells it to end.
  unsigned m_generation = 0;
  std::thread::id m_threadId;
};

extern DvdWorker s_worker;

// Tests: read problems logged so far (problem lines stop after 20).
void resetReadProblemCount();

}  // namespace doredo::dvd::impl
