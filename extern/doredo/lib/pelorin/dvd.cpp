// The console's disc interface over the player's disc image. Files, paths and
// directories come from the rebuilt file table (dvd_fst.cpp); reads and seeks go to the
// disc worker (dvd_worker.cpp); streaming, motor, cover and reset calls answer like an
// idle drive.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_iostream.h>

#include "doredo/byte_order.hpp"
#include "dvd_impl.hpp"

namespace doredo::dvd::impl {

// Opens a disc image, keeps its handles and ID, and turns the console's calls into table lookups,
// worker commands or ready answers. doredo_dvd_open brings up disc, data partition, ID and table,
// and starts the worker last; resetDisc takes all of it down, worker first. A file goes from path
// to entry number to table index, and DVDFastOpen leaves a handle in the caller's record, which
// reads and seeks pass to the worker with a command block. s_fstLock guards table changes and is
// not recursive, so functions that take it must be called without it.
NodHandle* s_partition = nullptr;
std::unique_ptr<CommandDataNod> s_disc;
// DVDGetCurrentDiskID hands out this object's address, so a change of disc rewrites it in place
// and the pointer a caller kept shows the new ID.
DVDDiskID s_diskID{};
bool s_initialized = false;
// A table index, not an entry number, so it may point elsewhere once the table is rebuilt;
// rebuildFST finds the directory again by its entry number. It is changed together with
// s_currentPath, under s_fstLock.
FstIndex s_currentDir = 0;
std::string s_currentPath = "/";

namespace {

BOOL s_autoInvalidation = TRUE;
BOOL s_autoFatalMessaging = FALSE;
DVDLowCallback s_resetCoverCallback = nullptr;
// The hooks are atomic, and each use loads the pointer once and tests that copy. Loading it a
// second time for the call could give null if the hook were cleared in between.
std::atomic<DoredoDvdCallbackDispatcher> s_callbackDispatcher{nullptr};
std::atomic<DoredoDvdPollHook> s_pollHook{nullptr};
std::atomic<DoredoDvdStatusHook> s_statusHook{nullptr};
std::atomic<const DoredoDvdReadTiming*> s_readTiming{nullptr};

// Why the last open failed, for the player; empty after one that succeeded.
std::string s_openError;

void poll() {
  if (DoredoDvdPollHook hook = s_pollHook.load()) hook();
}

// What stands at the path when it cannot hold a disc image at all; empty when it may.
// Asked before the image reader, whose messages are about images, not about paths.
std::string pathProblem(const char* path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  // Asked before ec, because a missing file may set the error code as well and would then get the
  // vaguer message. Symbolic links are followed, so a link to an image counts as a regular file.
  if (st.type() == fs::file_type::not_found) return "there is no such file";
  if (ec) return "it cannot be looked at (" + ec.message() + ")";
  if (st.type() == fs::file_type::directory) return "it is a folder, not a disc image file";
  if (st.type() != fs::file_type::regular) return "it is not a regular file";
  const std::uintmax_t size = fs::file_size(path, ec);
  // A size that cannot be read is not reported here; the open that follows gives its own reason.
  if (!ec && size == 0) return "the file is empty";
  return {};
}

// The image reader's own reason: it says whether the image is damaged or no disc image.
std::string readerProblem(NodResult result) {
  const char* message = nod_error_message();
  const std::string text = message != nullptr ? message : "the image reader gave no reason";
  return result == NOD_RESULT_ERR_IO ? "reading it failed: " + text : text;
}

// The file commands complete through these, so that the user callback of the file
// record (which takes the record, not the block) is reached the same way as any other.
void runFileCallback(s32 result, DVDCommandBlock* block) {
  // The cast works only while cb is the first member of DVDFileInfo, so that block and record
  // share one address. The dispatcher relies on the same thing: it is given the block pointer for
  // a callback that expects the record.
  auto* fileInfo = reinterpret_cast<DVDFileInfo*>(block);
  DVDCallback user = fileInfo->callback;
  // The synchronous calls clear the record's callback, so their commands end here without reaching
  // the user.
  if (user == nullptr) return;
  if (DoredoDvdCallbackDispatcher dispatcher = s_callbackDispatcher.load()) {
    dispatcher(reinterpret_cast<DoredoDvdCallback>(user), result, block);
  } else {
    user(result, fileInfo);
  }
}
void cbForReadAsync(s32 result, DVDCommandBlock* block) { runFileCallback(result, block); }
void cbForSeekAsync(s32 result, DVDCommandBlock* block) { runFileCallback(result, block); }
void cbForPrepareStreamAsync(s32 result, DVDCommandBlock* block) { runFileCallback(result, block); }

// Fills the whole block before it is queued. The state has to be BUSY before the enqueue call: set
// afterwards, it could overwrite the state of a command that had already finished.
void setUpCommand(DVDCommandBlock* block, u32 command, void* addr, s32 length, s32 offset, DVDCBCallback callback) {
  block->command = command;
  block->addr = addr;
  block->length = static_cast<u32>(length);
  block->offset = static_cast<u32>(offset);
  block->transferredSize = 0;
  block->callback = callback;
  block->state = DVD_STATE_BUSY;
}

// A null block counts as not free, so callers that test this need no null check of their own.
bool blockIsFree(const DVDCommandBlock* block) {
  return block != nullptr && block->state != DVD_STATE_BUSY && block->state != DVD_STATE_WAITING;
}

// Ends a command that has nothing to do: the callback runs on the caller's thread, before the call
// that started the command returns. The state is set first, so a callback that looks at the block
// finds it finished and may use it again.
void immediateCompletion(DVDCommandBlock* block, u32 command, DVDCBCallback callback) {
  block->command = command;
  block->addr = nullptr;
  block->offset = 0;
  block->length = 0;
  block->transferredSize = 0;
  block->callback = callback;
  block->state = DVD_STATE_IGNORED;
  if (callback != nullptr) callback(DVD_RESULT_IGNORED, block);
}

// Unlike immediateCompletion this reports success and accepts a null block, which is then passed
// on to the callback as null.
void idleCompletion(DVDCommandBlock* block, DVDCBCallback callback) {
  if (block != nullptr) {
    block->transferredSize = 0;
    block->state = DVD_STATE_END;
  }
  if (callback != nullptr) callback(DVD_RESULT_GOOD, block);
}

bool validIndex(FstIndex index) { return index >= 0 && static_cast<size_t>(index) < s_fstEntries.size(); }

// Does no range check; the index must have passed validIndex or come from the table itself.
const FSTEntry& at(FstIndex index) { return s_fstEntries[static_cast<size_t>(index)]; }

// The table index of an entry number, or -1. Holds s_fstLock.
FstIndex indexOfEntry(s32 entrynum) {
  // Entry numbers and table indices differ as soon as sorting or overlay files move a record. A
  // number that no record holds is stored as -1, which validIndex refuses.
  if (entrynum < 0 || static_cast<size_t>(entrynum) >= s_entryNumToFstIndex.size()) return -1;
  const FstIndex index = s_entryNumToFstIndex[static_cast<size_t>(entrynum)];
  return validIndex(index) ? index : -1;
}

// Holds s_fstLock.
s32 resolvePath(const char* path) {
  // Walks the path one component at a time and returns an entry number, not a table index. A
  // leading slash starts at the root, anything else at the current directory, and an empty path
  // means the current directory itself. Trailing and repeated slashes are skipped, so "/a//b/"
  // gives the same number as "/a/b".
  if (!s_initialized || path == nullptr || s_fstEntries.empty()) return -1;
  const char* p = path;
  FstIndex current = s_currentDir;
  if (*p == '/') {
    while (*p == '/') ++p;
    current = 0;
    if (*p == '\0') return at(0).origEntryNum;
  } else if (*p == '\0') {
    return validIndex(current) ? at(current).origEntryNum : -1;
  }
  for (;;) {
    // Reached only when another component follows, so a file in the middle of a path ends the
    // search here.
    if (!validIndex(current) || !at(current).isDir) return -1;
    const char* end = p;
    while (*end != '\0' && *end != '/') ++end;
    const std::string_view component(p, static_cast<size_t>(end - p));
    if (component == "..") {
      // The root is its own parent, so ".." at the root stays there.
      current = at(current).parent;
    } else if (component != ".") {
      // A directory's nextOrLength is the index just past its last descendant. With a directory at
      // 2 that ends at 9, records 3 to 8 are searched; a subdirectory at 4 that ends at 7 is
      // compared by name and, when it does not match, left by going straight to 7, so only direct
      // children are compared.
      const FstIndex stop = static_cast<FstIndex>(std::min<size_t>(at(current).nextOrLength, s_fstEntries.size()));
      FstIndex i = current + 1;
      FstIndex found = -1;
      while (i < stop) {
        const FSTEntry& entry = at(i);
        if (nameEqualsIgnoreCase(entry.name, component)) {
          found = i;
          break;
        }
        if (entry.isDir) {
          // Taking at least i + 1 makes the loop move forward whatever end the record holds.
          i = std::max<FstIndex>(static_cast<FstIndex>(entry.nextOrLength), i + 1);
        } else {
          ++i;
        }
      }
      if (found < 0) return -1;
      current = found;
    }
    p = end;
    while (*p == '/') ++p;
    if (*p == '\0') return at(current).origEntryNum;
  }
}

// Holds s_fstLock.
std::string buildPath(FstIndex index) {
  // Climbs from the record to the root collecting names, then joins them in reverse. A file
  // "b.bin" in "snd" gives "/snd/b.bin", and the directory itself gives "/snd/" with a closing
  // slash. The root's own name is never used; the root and an invalid index both give "/".
  if (index < 1 || !validIndex(index)) return "/";
  std::vector<const std::string*> names;
  FstIndex current = index;
  for (;;) {
    names.push_back(&at(current).name);
    const FstIndex parent = at(current).parent;
    // Parents always come before their children, which also ends any loop.
    if (parent == current || parent == 0 || !validIndex(parent) || parent > current) break;
    current = parent;
  }
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    path += '/';
    path += **it;
  }
  if (at(index).isDir) path += '/';
  return path;
}

// The worker is stopped before anything is freed, because queued commands may still refer to
// s_disc. The partition was opened from the disc and goes before it. With nothing open this does
// no harm, so doredo_dvd_open can call it both before it starts and after a failure.
void resetDisc() {
  s_worker.stop();
  if (s_partition != nullptr) {
    nod_free(s_partition);
    s_partition = nullptr;
  }
  s_disc.reset();
  clearFST();
  s_initialized = false;
  s_diskID = DVDDiskID{};
}

}  // namespace

void deliverCompletion(DVDCommandBlock* block, s32 result) {
  const DVDCBCallback callback = block->callback;
  if (callback == nullptr) return;
  // These three pass through runFileCallback, which consults the dispatcher itself. Sending them
  // through it here as well would dispatch the same completion twice, and the first time with an
  // internal callback in place of the user's.
  if (callback == cbForReadAsync || callback == cbForSeekAsync || callback == cbForPrepareStreamAsync) {
    callback(result, block);
    return;
  }
  if (DoredoDvdCallbackDispatcher dispatcher = s_callbackDispatcher.load()) {
    dispatcher(callback, result, block);
  } else {
    callback(result, block);
  }
}

}  // namespace doredo::dvd::impl

using namespace doredo::dvd::impl;

extern "C" {

// ---- Platform side ---------------------------------------------------------------------

bool doredo_dvd_open(const char* disc_path) {
  s_openError.clear();
  if (disc_path == nullptr) {
    s_openError = "no path was given";
    return false;
  }
  // From here on the former disc is gone, even if the new one fails to open. A null path returns
  // earlier and leaves the former disc open.
  resetDisc();
  if (std::string why = pathProblem(disc_path); !why.empty()) {
    s_openError = std::move(why);
    return false;
  }
  SDL_IOStream* io = SDL_IOFromFile(disc_path, "rb");
  if (io == nullptr) {
    s_openError = std::string("it cannot be read (") + SDL_GetError() + ")";
    return false;
  }
  const NodDiscStream stream{io, sdlStreamReadAt, sdlStreamLen, sdlStreamClose};
  const NodDiscOptions options{NOD_PARTITION_ENCRYPTION_ORIGINAL, 1};
  NodHandle* disc = nullptr;
  if (const NodResult r = nod_disc_open_stream(&stream, &options, &disc); r != NOD_RESULT_OK || disc == nullptr) {
    s_openError = readerProblem(r);
    nod_free(disc);
    resetDisc();
    return false;
  }
  s_disc = std::make_unique<CommandDataNod>(disc);
  NodHandle* partition = nullptr;
  // The file table and the files come from the data partition, while s_disc covers the whole disc
  // and serves the absolute and low-level calls.
  if (const NodResult r = nod_disc_open_partition_kind(disc, NOD_PARTITION_KIND_DATA, nullptr, &partition);
      r != NOD_RESULT_OK || partition == nullptr) {
    s_openError = readerProblem(r);
    nod_free(partition);
    resetDisc();
    return false;
  }
  s_partition = partition;

  NodDiscHeader header;
  std::memset(&header, 0, sizeof header);
  if (nod_disc_header(disc, &header) == NOD_RESULT_OK) {
    // The ten bytes are laid out like the start of DVDDiskID: four for the game name, two for the
    // company, then disc number, version and the two streaming bytes. A game ID of "ABCD01"
    // becomes game name "ABCD" and company "01". If the header cannot be read, the ID stays zeroed
    // and the open goes on.
    u8 id[10];
    std::memcpy(id, header.game_id, 6);
    id[6] = header.disc_num;
    id[7] = header.disc_version;
    id[8] = header.audio_streaming;
    id[9] = header.audio_stream_buf_size;
    std::memcpy(&s_diskID, id, sizeof id);
    std::memcpy(doredo::g_gameName, header.game_id, 4);
  }
  if (!rebuildFST()) {
    s_openError = "its file table cannot be read";
    resetDisc();
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(s_fstLock);
    s_currentDir = 0;
    // Not `= "/"`: GCC 12 warns falsely (-Wrestrict) on that assignment here.
    s_currentPath.assign(1, '/');
  }
  // Set only now that handles, ID and table are in place, since path lookups and file opens refuse
  // to work until it is true.
  s_initialized = true;
  s_worker.start();
  return true;
}

void doredo_dvd_close(void) { resetDisc(); }

// The pointer belongs to s_openError and holds only until the next doredo_dvd_open, which clears
// the text.
const char* doredo_dvd_open_error(void) { return s_openError.c_str(); }

// No copy is made: the data pointer is the one the image reader gives for s_partition, which
// resetDisc frees. When the answer is false, neither output has been written.
bool doredo_dvd_main_dol(const u8** data, size_t* size) {
  if (data == nullptr || size == nullptr || !s_initialized || s_partition == nullptr) return false;
  NodPartitionMeta meta{};
  if (nod_partition_meta(s_partition, &meta) != NOD_RESULT_OK) return false;
  if (meta.raw_dol.data == nullptr || meta.raw_dol.size == 0) return false;
  *data = meta.raw_dol.data;
  *size = meta.raw_dol.size;
  return true;
}

// Reads the disc's own file even where an overlay replaces it, because it goes to the partition
// directly. Numbers from s_baseEntryCount on belong to added overlay paths, which the partition
// does not have, so they are refused.
s64 doredo_dvd_read_entry(s32 entrynum, size_t chunk, DoredoDvdConsume consume, void* user) {
  if (!s_initialized || s_partition == nullptr || consume == nullptr || chunk == 0 || entrynum < 0 ||
      entrynum >= s_baseEntryCount) {
    return -1;
  }
  NodHandle* file = nullptr;
  if (nod_partition_open_file(s_partition, static_cast<u32>(entrynum), &file) != NOD_RESULT_OK || file == nullptr) {
    nod_free(file);
    return -1;
  }
  std::unique_ptr<u8[]> buffer(new (std::nothrow) u8[chunk]);
  if (buffer == nullptr) {
    nod_free(file);
    return -1;
  }
  s64 total = 0;
  bool atEnd = false;
  // Each round fills the buffer as far as it can, since one nod_read may return less than was
  // asked for. A file of 10 bytes with a chunk of 4 reaches the consumer as 4, 4 and 2, and the
  // result is 10. An empty file gives 0 without a call. After a read error the result is -1,
  // although earlier chunks may have been consumed already.
  while (!atEnd) {
    size_t filled = 0;
    while (filled < chunk) {
      const s64 n = nod_read(file, buffer.get() + filled, chunk - filled);
      if (n < 0) {
        nod_free(file);
        return -1;
      }
      if (n == 0) {
        atEnd = true;
        break;
      }
      filled += static_cast<size_t>(n);
    }
    if (filled > 0) consume(user, buffer.get(), filled);
    total += static_cast<s64>(filled);
  }
  nod_free(file);
  return total;
}

void* doredo_dvd_overlay_handle(const DVDFileInfo* fileInfo) {
  if (fileInfo == nullptr || fileInfo->doredoHandle == nullptr) return nullptr;
  return handleOf(fileInfo)->overlayHandle();
}

void doredo_dvd_set_poll_hook(DoredoDvdPollHook hook) { s_pollHook.store(hook); }
void doredo_dvd_set_status_hook(DoredoDvdStatusHook hook) { s_statusHook.store(hook); }
void doredo_dvd_set_callback_dispatcher(DoredoDvdCallbackDispatcher dispatcher) {
  s_callbackDispatcher.store(dispatcher);
}
void doredo_dvd_set_read_timing(const DoredoDvdReadTiming* timing) { s_readTiming.store(timing); }

// ---- Disc and files --------------------------------------------------------------------

void DVDInit(void) {}

DVDDiskID* DVDGetCurrentDiskID(void) { return &s_diskID; }

BOOL DVDCheckDisk(void) { return s_initialized ? TRUE : FALSE; }

s32 DVDGetDriveStatus(void) {
  poll();
  return s_initialized ? DVD_DRIVE_STATUS_READY : DVD_DRIVE_STATUS_NO_DISK;
}

s32 DVDConvertPathToEntrynum(const char* pathPtr) {
  std::lock_guard<std::mutex> lock(s_fstLock);
  return resolvePath(pathPtr);
}

BOOL DVDConvertEntrynumToPath(s32 entrynum, char* path, u32 maxlen) {
  // There is no room even for the empty answer's terminator.
  if (path == nullptr || maxlen == 0) return FALSE;
  // The path is emptied first, so a caller that ignores a FALSE still has a terminated string.
  path[0] = '\0';
  std::lock_guard<std::mutex> lock(s_fstLock);
  if (!s_initialized) return FALSE;
  const FstIndex index = indexOfEntry(entrynum);
  if (index < 0) return FALSE;
  const std::string full = buildPath(index);
  // A path that does not fit is cut and reported as FALSE. "/a/b.bin" has 8 characters: with a
  // maxlen of 8 the caller gets "/a/b.bi" and FALSE, with 9 the whole path and TRUE.
  const size_t n = std::min<size_t>(full.size(), maxlen - 1);
  std::memcpy(path, full.data(), n);
  path[n] = '\0';
  return n == full.size() ? TRUE : FALSE;
}

// Overwrites the record without looking at what it held, so a record that is still open must go
// through DVDClose first or its handle is lost. Directories and unknown numbers give FALSE before
// the record is touched.
BOOL DVDFastOpen(s32 entrynum, DVDFileInfo* fileInfo) {
  std::lock_guard<std::mutex> lock(s_fstLock);
  if (!s_initialized || fileInfo == nullptr || s_partition == nullptr) return FALSE;
  const FstIndex index = indexOfEntry(entrynum);
  if (index < 0 || at(index).isDir) return FALSE;
  const FSTEntry& entry = at(index);

  fileInfo->startAddr = 0;
  // The disc address is looked up for the disc's own files and for those an overlay replaces; an
  // added file has no place on the disc and keeps 0.
  if (!entry.isOverlay || entry.origEntryNum < s_baseEntryCount) {
    NodPartitionMeta meta{};
    if (nod_partition_meta(s_partition, &meta) == NOD_RESULT_OK && meta.raw_fst.data != nullptr) {
      // Records in the raw table are 12 bytes long, with the address in the second big-endian
      // word. For entry 5 the record starts at 60 and the address at 64, and the table must hold
      // at least 72 bytes.
      const size_t record = 12 * static_cast<size_t>(entry.origEntryNum);
      if (meta.raw_fst.size >= record + 12) {
        const u8* p = meta.raw_fst.data + record + 4;
        fileInfo->startAddr = doredo::load_be32(p);
      }
    }
  }
  fileInfo->length = entry.nextOrLength;
  fileInfo->callback = nullptr;
  fileInfo->doredoHandle = nullptr;
  fileInfo->cb.transferredSize = 0;
  fileInfo->cb.state = DVD_STATE_END;

  if (entry.isOverlay) {
    if (s_overlayCallbacks.open == nullptr) return FALSE;
    // The overlay's open callback runs with s_fstLock held, so it must not call back into the
    // path, open or directory functions here, which would lock the same mutex again.
    void* handle = s_overlayCallbacks.open(entry.overlayData);
    if (handle == nullptr) return FALSE;
    // Converted to the common base before it is stored, so that overlay files and disc files are
    // later used and deleted in the same way through handleOf.
    fileInfo->doredoHandle = static_cast<CommandDataBase*>(new CommandDataOverlay(handle));
    return TRUE;
  }
  NodHandle* file = nullptr;
  if (nod_partition_open_file(s_partition, static_cast<u32>(entry.origEntryNum), &file) != NOD_RESULT_OK ||
      file == nullptr) {
    nod_free(file);
    return FALSE;
  }
  fileInfo->doredoHandle = static_cast<CommandDataBase*>(new CommandDataNod(file));
  return TRUE;
}

// The two steps take s_fstLock one after the other, not together. The entry number is what links
// them, as it survives a rebuild in between better than a table index would.
BOOL DVDOpen(const char* fileName, DVDFileInfo* fileInfo) {
  const s32 entrynum = DVDConvertPathToEntrynum(fileName);
  if (entrynum < 0) {
    kLog.warn("DVDOpen: no file '{}' on the disc", fileName != nullptr ? fileName : "(null)");
    return FALSE;
  }
  return DVDFastOpen(entrynum, fileInfo);
}

BOOL DVDClose(DVDFileInfo* fileInfo) {
  if (fileInfo == nullptr) return FALSE;
  // Comes before the delete, because a queued command was given this very handle and must be done
  // with it first.
  s_worker.drain_command(&fileInfo->cb);
  delete handleOf(fileInfo);
  fileInfo->doredoHandle = nullptr;
  fileInfo->cb.state = DVD_STATE_END;
  return TRUE;
}

// ---- Reads and seeks ---------------------------------------------------------------------

BOOL DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, DVDCallback callback, s32 /*prio*/) {
  if (fileInfo == nullptr) return FALSE;
  // The user's callback is kept in the record, while the block gets cbForReadAsync, which later
  // finds it there. Both must be in place before the command is queued.
  fileInfo->callback = callback;
  setUpCommand(&fileInfo->cb, DVD_COMMAND_READ, addr, length, offset, cbForReadAsync);
  s_worker.enqueue(&fileInfo->cb, handleOf(fileInfo));
  return TRUE;
}

BOOL DVDSeekAsyncPrio(DVDFileInfo* fileInfo, s32 offset, DVDCallback callback, s32 /*prio*/) {
  if (fileInfo == nullptr) return FALSE;
  fileInfo->callback = callback;
  setUpCommand(&fileInfo->cb, DVD_COMMAND_SEEK, nullptr, 0, offset, cbForSeekAsync);
  s_worker.enqueue(&fileInfo->cb, handleOf(fileInfo));
  return TRUE;
}

namespace {
// Turns the block's final state into a return value, so it may be asked only after the wait has
// returned. Each state other than END and CANCELED counts as a fatal error.
s32 syncResult(const DVDCommandBlock& block, s32 good) {
  if (block.state == DVD_STATE_END) return good;
  if (block.state == DVD_STATE_CANCELED) return DVD_RESULT_CANCELED;
  return DVD_RESULT_FATAL_ERROR;
}
}  // namespace

s32 DVDReadPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, s32 /*prio*/) {
  if (fileInfo == nullptr) return DVD_RESULT_FATAL_ERROR;
  // Cleared so that a callback left over from an earlier asynchronous call is not run for this
  // read.
  fileInfo->callback = nullptr;
  setUpCommand(&fileInfo->cb, DVD_COMMAND_READ, addr, length, offset, cbForReadAsync);
  s_worker.enqueue(&fileInfo->cb, handleOf(fileInfo));
  s_worker.wait(&fileInfo->cb);
  return syncResult(fileInfo->cb, static_cast<s32>(fileInfo->cb.transferredSize));
}

s32 DVDRead(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset) {
  // The timing table is loaded once, so the issue and the wait go to the same one even if it is
  // replaced during the read. Without a table, or with a null record, due stays 0 and timing is
  // not touched again. DVDReadPrio called directly goes without timing.
  const DoredoDvdReadTiming* const timing = fileInfo != nullptr ? s_readTiming.load() : nullptr;
  const u32 due = timing != nullptr ? timing->sync_issued(fileInfo, length, offset) : 0;
  const s32 result = DVDReadPrio(fileInfo, addr, length, offset, 2);
  if (due != 0) timing->sync_wait(due);
  return result;
}

BOOL DVDReadAsync(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, DVDCallback callback) {
  const DoredoDvdReadTiming* const timing = fileInfo != nullptr ? s_readTiming.load() : nullptr;
  // Told before the command is queued, so the timing code hears of the read before its completion
  // can arrive.
  if (timing != nullptr) timing->async_issued(fileInfo, length, offset, callback != nullptr ? TRUE : FALSE);
  return DVDReadAsyncPrio(fileInfo, addr, length, offset, callback, 2);
}

s32 DVDSeekPrio(DVDFileInfo* fileInfo, s32 offset, s32 /*prio*/) {
  if (fileInfo == nullptr) return DVD_RESULT_FATAL_ERROR;
  fileInfo->callback = nullptr;
  setUpCommand(&fileInfo->cb, DVD_COMMAND_SEEK, nullptr, 0, offset, cbForSeekAsync);
  s_worker.enqueue(&fileInfo->cb, handleOf(fileInfo));
  s_worker.wait(&fileInfo->cb);
  return syncResult(fileInfo->cb, 0);
}

BOOL DVDReadAbsAsyncPrio(DVDCommandBlock* block, void* addr, s32 length, s32 offset, DVDCBCallback callback,
                         s32 /*prio*/) {
  // The worker needs a block to report to.
  if (block == nullptr) return FALSE;
  // The caller's callback goes into the block directly: there is no file record here, so
  // deliverCompletion can call or dispatch it without a wrapper. The offset counts from the start
  // of the disc, as the handle is s_disc.
  setUpCommand(block, DVD_COMMAND_READ, addr, length, offset, callback);
  s_worker.enqueue(block, s_disc.get());
  return TRUE;
}

BOOL DVDSeekAbsAsyncPrio(DVDCommandBlock* block, s32 offset, DVDCBCallback callback, s32 /*prio*/) {
  if (block == nullptr) return FALSE;
  setUpCommand(block, DVD_COMMAND_SEEK, nullptr, 0, offset, callback);
  s_worker.enqueue(block, s_disc.get());
  return TRUE;
}

BOOL DVDReadAbsAsyncForBS(DVDCommandBlock* block, void* addr, s32 length, s32 offset, DVDCBCallback callback) {
  if (block == nullptr) return FALSE;
  setUpCommand(block, DVD_COMMAND_BSREAD, addr, length, offset, callback);
  s_worker.enqueue(block, s_disc.get());
  return TRUE;
}

s32 DVDGetTransferredSize(DVDFileInfo* fileInfo) {
  return fileInfo != nullptr ? static_cast<s32>(fileInfo->cb.transferredSize) : 0;
}

// Polls first, so that a loop waiting on the status lets the hook do its work on each turn. The
// status hook may replace the state that is reported but is not used by DVDGetFileInfoStatus,
// which returns the stored one.
s32 DVDGetCommandBlockStatus(const DVDCommandBlock* block) {
  poll();
  if (block == nullptr) return 0;
  const s32 state = block->state;
  if (DoredoDvdStatusHook hook = s_statusHook.load()) return hook(const_cast<DVDCommandBlock*>(block), state);
  return state;
}

s32 DVDGetFileInfoStatus(const DVDFileInfo* fileInfo) {
  poll();
  return fileInfo != nullptr ? fileInfo->cb.state : 0;
}

s32 DVDCancel(DVDCommandBlock* block) {
  s_worker.retire_command(block);
  return 0;
}

BOOL DVDCancelAsync(DVDCommandBlock* block, DVDCBCallback callback) {
  s_worker.retire_command(block);
  // Runs on the caller's thread before the return and reports GOOD, since it is the cancelling
  // that succeeded.
  if (callback != nullptr) callback(DVD_RESULT_GOOD, block);
  return TRUE;
}

s32 DVDCancelAll(void) {
  s_worker.cancel_all();
  return 0;
}

BOOL DVDCancelAllAsync(DVDCBCallback callback) {
  s_worker.cancel_all();
  // There is no single block to name, so the callback must accept null.
  if (callback != nullptr) callback(DVD_RESULT_CANCELED, nullptr);
  return TRUE;
}

// ---- Directories -------------------------------------------------------------------------

BOOL DVDFastOpenDir(s32 entrynum, DVDDir* dir) {
  std::lock_guard<std::mutex> lock(s_fstLock);
  if (dir == nullptr) return FALSE;
  const FstIndex index = indexOfEntry(entrynum);
  if (index < 0 || !at(index).isDir) return FALSE;
  dir->entryNum = static_cast<u32>(entrynum);
  // The position and the end are table indices: a directory at index 4 that ends at 9 starts with
  // location 5 and next 9, and an empty one starts with both equal. They hold only for the table
  // they were taken from, unlike entryNum.
  dir->location = static_cast<u32>(index + 1);
  dir->next = at(index).nextOrLength;
  return TRUE;
}

BOOL DVDOpenDir(const char* dirName, DVDDir* dir) {
  const s32 entrynum = DVDConvertPathToEntrynum(dirName);
  if (entrynum < 0) return FALSE;
  return DVDFastOpenDir(entrynum, dir);
}

BOOL DVDReadDir(DVDDir* dir, DVDDirEntry* dirent) {
  if (dir == nullptr || dirent == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(s_fstLock);
  if (dir->location >= dir->next || dir->location >= s_fstEntries.size()) return FALSE;
  const FstIndex index = static_cast<FstIndex>(dir->location);
  FSTEntry& entry = s_fstEntries[dir->location];
  dirent->entryNum = static_cast<u32>(entry.origEntryNum);
  dirent->isDir = entry.isDir ? TRUE : FALSE;
  // Points into the table's own string, so it is valid until the table is cleared or rebuilt; a
  // caller that needs the name longer must copy it.
  dirent->name = entry.name.empty() ? nullptr : entry.name.data();
  if (entry.isDir) {
    // Steps over everything below a subdirectory, so that only direct children are listed. With a
    // subdirectory at 5 that ends at 8, the next call returns record 8.
    dir->location = std::max<u32>(entry.nextOrLength, static_cast<u32>(index) + 1);
  } else {
    dir->location = static_cast<u32>(index) + 1;
  }
  return TRUE;
}

BOOL DVDCloseDir(DVDDir* /*dir*/) { return TRUE; }

void DVDRewindDir(DVDDir* dir) {
  if (dir == nullptr) return;
  std::lock_guard<std::mutex> lock(s_fstLock);
  // Larger values would turn negative in the cast to s32 below.
  if (dir->entryNum > 0x7FFFFFFFu) return;
  const FstIndex index = indexOfEntry(static_cast<s32>(dir->entryNum));
  if (index >= 0) dir->location = static_cast<u32>(index + 1);
}

BOOL DVDChangeDir(const char* dirName) {
  std::lock_guard<std::mutex> lock(s_fstLock);
  // A path that is not found comes back as -1, which indexOfEntry refuses in turn. The new current
  // path is built from the table, so a relative argument still gives an absolute path, spelled as
  // the table spells it.
  const FstIndex index = indexOfEntry(resolvePath(dirName));
  if (index < 0 || !at(index).isDir) return FALSE;
  s_currentDir = index;
  s_currentPath = buildPath(index);
  return TRUE;
}

BOOL DVDGetCurrentDir(char* path, u32 maxlen) {
  if (path == nullptr || maxlen == 0) return FALSE;
  const size_t n = std::min<size_t>(s_currentPath.size(), maxlen - 1);
  std::memcpy(path, s_currentPath.data(), n);
  path[n] = '\0';
  return TRUE;
}

void* DVDGetFSTLocation(void) { return s_fstEntries.empty() ? nullptr : s_fstEntries.data(); }

void* DVDGetDOLLocation(s32* size) {
  const u8* data = nullptr;
  size_t bytes = 0;
  if (!doredo_dvd_main_dol(&data, &bytes)) {
    if (size != nullptr) *size = 0;
    return nullptr;
  }
  if (size != nullptr) *size = static_cast<s32>(bytes);
  return const_cast<u8*>(data);
}

// A game name starting with 0, or a disk number or version of 0xFF, matches anything on either
// side. The company has no such wildcard: an empty one makes the answer FALSE. With all else
// equal, versions 1 and 0xFF match, and 1 and 2 do not.
BOOL DVDCompareDiskID(const DVDDiskID* id1, const DVDDiskID* id2) {
  if (id1 == nullptr || id2 == nullptr) return FALSE;
  if (id1->gameName[0] != 0 && id2->gameName[0] != 0 && std::memcmp(id1->gameName, id2->gameName, 4) != 0) {
    return FALSE;
  }
  if (id1->company[0] == 0 || id2->company[0] == 0 || std::memcmp(id1->company, id2->company, 2) != 0) {
    return FALSE;
  }
  if (id1->diskNumber != 0xFF && id2->diskNumber != 0xFF && id1->diskNumber != id2->diskNumber) return FALSE;
  return (id1->gameVersion == 0xFF || id2->gameVersion == 0xFF || id1->gameVersion == id2->gameVersion) ? TRUE : FALSE;
}

// A text that fills its field is stored without a terminator, so the fields have to be compared by
// length, as DVDCompareDiskID does.
DVDDiskID* DVDGenerateDiskID(DVDDiskID* id, const char* game, const char* company, u8 diskNum, u8 version) {
  if (id == nullptr) return nullptr;
  *id = DVDDiskID{};
  // Short texts are copied up to their terminator, never past it.
  if (game != nullptr) std::memcpy(id->gameName, game, strnlen(game, sizeof id->gameName));
  if (company != nullptr) std::memcpy(id->company, company, strnlen(company, sizeof id->company));
  id->diskNumber = diskNum;
  id->gameVersion = version;
  return id;
}

BOOL DVDSetAutoInvalidation(BOOL autoInval) {
  const BOOL previous = s_autoInvalidation;
  s_autoInvalidation = autoInval;
  return previous;
}

BOOL DVDSetAutoFatalMessaging(BOOL enable) {
  const BOOL previous = s_autoFatalMessaging;
  s_autoFatalMessaging = enable;
  return previous;
}

// ---- Streaming, drive and disc change ----------------------------------------------------

BOOL DVDPrepareStreamAsync(DVDFileInfo* fileInfo, u32 length, u32 offset, DVDCallback callback) {
  if (fileInfo == nullptr || fileInfo->doredoHandle == nullptr) return FALSE;
  // A length of 0 means up to the end of the file: for a file of 0x8000 bytes and offset 0x2000 it
  // becomes 0x6000.
  if (offset < fileInfo->length && length == 0) length = fileInfo->length - offset;
  // Added in 64 bits because the sum can wrap in 32: offset 0x10 with length 0xFFFFFFF8 would come
  // out as 8 and seem to fit.
  if (offset >= fileInfo->length || u64(offset) + length > fileInfo->length) {
    kLog.fatal("DVDPrepareStreamAsync(): The area specified (offset(0x{:x}), length(0x{:x})) is out of the file",
               offset, length);
  }
  fileInfo->callback = callback;
  if (!blockIsFree(&fileInfo->cb)) return FALSE;
  fileInfo->cb.command = DVD_COMMAND_INITSTREAM;
  fileInfo->cb.offset = offset;
  fileInfo->cb.length = length;
  fileInfo->cb.callback = cbForPrepareStreamAsync;
  fileInfo->cb.state = DVD_STATE_IGNORED;
  cbForPrepareStreamAsync(DVD_RESULT_IGNORED, &fileInfo->cb);
  return TRUE;
}

BOOL DVDPrepareStreamAbsAsync(DVDCommandBlock* block, u32 length, u32 offset, DVDCBCallback callback) {
  if (!blockIsFree(block)) return FALSE;
  block->command = DVD_COMMAND_INITSTREAM;
  block->length = length;
  block->offset = offset;
  block->state = DVD_STATE_IGNORED;
  if (callback != nullptr) callback(DVD_RESULT_IGNORED, block);
  return TRUE;
}

s32 DVDPrepareStream(DVDFileInfo* /*fileInfo*/, u32 /*length*/, u32 /*offset*/) { return DVD_RESULT_IGNORED; }

BOOL DVDCancelStreamAsync(DVDCommandBlock* block, DVDCBCallback callback) {
  if (block != nullptr) block->state = DVD_STATE_CANCELED;
  if (callback != nullptr) callback(DVD_RESULT_CANCELED, block);
  return TRUE;
}

s32 DVDCancelStream(DVDCommandBlock* block) {
  if (block != nullptr) block->state = DVD_STATE_CANCELED;
  return 0;
}

BOOL DVDStopStreamAtEndAsync(DVDCommandBlock* block, DVDCBCallback callback) {
  idleCompletion(block, callback);
  return TRUE;
}

s32 DVDStopStreamAtEnd(DVDCommandBlock* block) {
  idleCompletion(block, nullptr);
  return 0;
}

namespace {
// Shared by the stream and disc-change requests. FALSE means the block still belongs to a running
// command, and then neither block nor callback is touched; otherwise the callback has already run
// with IGNORED when this returns TRUE.
BOOL streamQuery(DVDCommandBlock* block, u32 command, DVDCBCallback callback) {
  if (!blockIsFree(block)) return FALSE;
  immediateCompletion(block, command, callback);
  return TRUE;
}
}  // namespace

BOOL DVDGetStreamErrorStatusAsync(DVDCommandBlock* block, DVDCBCallback callback) {
  return streamQuery(block, DVD_COMMAND_REQUEST_AUDIO_ERROR, callback);
}
s32 DVDGetStreamErrorStatus(DVDCommandBlock* /*block*/) { return DVD_RESULT_IGNORED; }
BOOL DVDGetStreamPlayAddrAsync(DVDCommandBlock* block, DVDCBCallback callback) {
  return streamQuery(block, DVD_COMMAND_REQUEST_PLAY_ADDR, callback);
}
s32 DVDGetStreamPlayAddr(DVDCommandBlock* /*block*/) { return 0; }
BOOL DVDGetStreamStartAddrAsync(DVDCommandBlock* block, DVDCBCallback callback) {
  return streamQuery(block, DVD_COMMAND_REQUEST_START_ADDR, callback);
}
s32 DVDGetStreamStartAddr(DVDCommandBlock* /*block*/) { return 0; }
BOOL DVDGetStreamLengthAsync(DVDCommandBlock* block, DVDCBCallback callback) {
  return streamQuery(block, DVD_COMMAND_REQUEST_LENGTH, callback);
}
s32 DVDGetStreamLength(DVDCommandBlock* /*block*/) { return 0; }

BOOL DVDChangeDiskAsync(DVDCommandBlock* block, DVDDiskID* /*id*/, DVDCBCallback callback) {
  return streamQuery(block, DVD_COMMAND_CHANGE_DISK, callback);
}
BOOL DVDChangeDiskAsyncForBS(DVDCommandBlock* block, DVDCBCallback callback) {
  return streamQuery(block, DVD_COMMAND_CHANGE_DISK, callback);
}
s32 DVDChangeDisk(DVDCommandBlock* /*block*/, DVDDiskID* /*id*/) { return DVD_RESULT_IGNORED; }

BOOL DVDStopMotorAsync(DVDCommandBlock* block, DVDCBCallback callback) {
  idleCompletion(block, callback);
  return TRUE;
}
s32 DVDStopMotor(DVDCommandBlock* /*block*/) { return 0; }

BOOL DVDInquiryAsync(DVDCommandBlock* block, DVDDriveInfo* info, DVDCBCallback callback) {
  // The caller's record is zeroed before the completion, so the callback already finds it filled
  // in.
  if (info != nullptr) *info = DVDDriveInfo{};
  idleCompletion(block, callback);
  return TRUE;
}

s32 DVDInquiry(DVDCommandBlock* block, DVDDriveInfo* info) {
  if (info != nullptr) *info = DVDDriveInfo{};
  idleCompletion(block, nullptr);
  return 0;
}

BOOL DVDReadDiskID(DVDCommandBlock* block, DVDDiskID* diskID, DVDCBCallback callback) {
  if (diskID != nullptr) *diskID = s_diskID;
  idleCompletion(block, callback);
  return TRUE;
}

void DVDReset(void) {}
void DVDPause(void) {}
void DVDResume(void) {}
void DVDDumpWaitingQueue(void) {}
BOOL DVDResetRequired(void) { return FALSE; }

// ---- Low-level calls -------------------------------------------------------------------

namespace {
// The low-level calls return TRUE even when they fail; the word given to the callback tells the
// outcome, 0 for success and this value for failure.
constexpr u32 kLowFailed = 0xFFFFFFFFu;
void lowDone(DVDLowCallback callback, u32 word) {
  if (callback != nullptr) callback(word);
}
}  // namespace

// Bypasses the worker: the read runs on the calling thread, and the callback is called before the
// return.
BOOL DVDLowRead(void* addr, u32 length, u32 offset, DVDLowCallback callback) {
  const s32 got = readFromHandle(s_disc.get(), addr, static_cast<s32>(length), static_cast<s32>(offset), nullptr);
  lowDone(callback, got < 0 ? kLowFailed : 0);
  return TRUE;
}

BOOL DVDLowSeek(u32 offset, DVDLowCallback callback) {
  // Without a disc this is reported as a failed seek rather than refused.
  const bool ok = s_disc != nullptr && s_disc->seek(static_cast<s64>(offset), 0) >= 0;
  lowDone(callback, ok ? 0 : kLowFailed);
  return TRUE;
}

BOOL DVDLowReadDiskID(DVDDiskID* diskID, DVDLowCallback callback) {
  if (diskID != nullptr) *diskID = s_diskID;
  lowDone(callback, 0);
  return TRUE;
}

BOOL DVDLowInquiry(DVDDriveInfo* info, DVDLowCallback callback) {
  if (info != nullptr) *info = DVDDriveInfo{};
  lowDone(callback, 0);
  return TRUE;
}

BOOL DVDLowStopMotor(DVDLowCallback callback) {
  lowDone(callback, 0);
  return TRUE;
}
BOOL DVDLowRequestError(DVDLowCallback callback) {
  lowDone(callback, 0);
  return TRUE;
}
BOOL DVDLowWaitCoverClose(DVDLowCallback callback) {
  lowDone(callback, 0);
  return TRUE;
}
BOOL DVDLowAudioStream(u32 /*subcmd*/, u32 /*length*/, u32 /*offset*/, DVDLowCallback callback) {
  lowDone(callback, 0);
  return TRUE;
}
BOOL DVDLowRequestAudioStatus(u32 /*subcmd*/, DVDLowCallback callback) {
  lowDone(callback, 0);
  return TRUE;
}
BOOL DVDLowAudioBufferConfig(BOOL /*enable*/, u32 /*size*/, DVDLowCallback callback) {
  lowDone(callback, 0);
  return TRUE;
}

// The registered callback stays in place, so each reset calls it again until it is replaced or
// cleared.
void DVDLowReset(void) { lowDone(s_resetCoverCallback, 0); }

DVDLowCallback DVDLowSetResetCoverCallback(DVDLowCallback callback) {
  const DVDLowCallback previous = s_resetCoverCallback;
  s_resetCoverCallback = callback;
  return previous;
}

DVDLowCallback DVDLowClearCallback(void) { return DVDLowSetResetCoverCallback(nullptr); }

BOOL DVDLowBreak(void) { return TRUE; }

u32 DVDLowGetCoverStatus(void) { return s_initialized ? 0 : 1; }

}  // extern "C"
