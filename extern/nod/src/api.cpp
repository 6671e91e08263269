// The C interface: handles, positions and the thread's last error.
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "disc.h"
#include "nod.h"

using nod::Disc;
using nod::Partition;

// Puts the C interface over the C++ disc reader. Opening a disc wraps a stream in a container and
// a shared Disc; partition and file handles are then made from an existing handle and share its
// Disc. Reads and seeks use one window, base plus pos limited by size, so they need no code per
// handle kind. Exceptions from the reader are turned into result codes, with the message kept per
// thread.
struct NodHandle {
  enum class Kind { Disc, Partition, File };
  static constexpr uint32_t kAlive = 0x4E6F6448;  // "NodH"

  uint32_t alive = kAlive;
  Kind kind = Kind::Disc;
  std::mutex mutex;  // position; the disc's own reads are thread-safe
  std::shared_ptr<Disc> disc;
  // Null in a disc handle; a file handle shares the partition it was opened from.
  std::shared_ptr<Partition> part;
  uint64_t base = 0;  // disc offset of byte 0 of the handle
  uint64_t size = 0;
  // Relative to base. A seek may leave it beyond size, which nod_read treats as the end.
  uint64_t pos = 0;
};

namespace {

thread_local std::string t_error;
thread_local bool t_has_error = false;

void set_error(const std::string& message) {
  try {
    // Copying the text can itself run out of memory. The exception must not escape into C callers,
    // so the thread then reports no message rather than an older one.
    t_error = message;
    t_has_error = true;
  } catch (...) {
    t_has_error = false;
  }
}

void clear_error() { t_has_error = false; }

NodResult fail_with(NodResult code, const std::string& message) {
  set_error(message);
  return code;
}

// Runs body, turning exceptions into a result code and the thread's message.
template <typename F>
NodResult guarded(F&& body) {
  try {
    NodResult r = body();
    // A body that returns a failure code must have set the message itself; it is left as it is.
    if (r == NOD_RESULT_OK) clear_error();
    return r;
  } catch (const nod::Error& e) {
    // Handler order matters: bad_alloc is also a std::exception, so below the general handler it
    // would be reported as an I/O error.
    return fail_with(e.code(), e.what());
  } catch (const std::bad_alloc&) {
    return fail_with(NOD_RESULT_ERR_ALLOC, "out of memory");
  } catch (const std::exception& e) {
    return fail_with(NOD_RESULT_ERR_IO, e.what());
  } catch (...) {
    return fail_with(NOD_RESULT_ERR_IO, "unknown failure");
  }
}

bool valid(const NodHandle* h) { return h && h->alive == NodHandle::kAlive; }

NodResult check_options(const NodDiscOptions* o) {
  if (!o) return NOD_RESULT_OK;
  switch (o->partition_encryption) {
    case NOD_PARTITION_ENCRYPTION_ORIGINAL:
    case NOD_PARTITION_ENCRYPTION_FORCE_DECRYPTED: return NOD_RESULT_OK;
    case NOD_PARTITION_ENCRYPTION_FORCE_ENCRYPTED:
      return fail_with(NOD_RESULT_ERR_UNSUPPORTED, "the console's discs have no encrypted partitions");
    default: return fail_with(NOD_RESULT_ERR_INVALID_ARGUMENT, "unknown partition encryption option");
  }
}

NodResult finish_open(std::unique_ptr<nod::Stream> stream, NodHandle** out) {
  auto disc = std::make_shared<Disc>(nod::open_container(std::move(stream)));
  auto h = std::make_unique<NodHandle>();
  h->kind = NodHandle::Kind::Disc;
  // Must come before the move on the next line, which leaves the local pointer null.
  h->size = disc->container->disc_size();
  h->disc = std::move(disc);
  *out = h.release();
  return NOD_RESULT_OK;
}

}  // namespace

extern "C" {

NodResult nod_disc_open_stream(const NodDiscStream* stream, const NodDiscOptions* options, NodHandle** out_disc) {
  // Cleared before any check, so a caller sees null after every kind of failure.
  if (out_disc) *out_disc = nullptr;
  if (!stream) return fail_with(NOD_RESULT_ERR_INVALID_ARGUMENT, "no image stream was given");
  std::unique_ptr<nod::Stream> owned;
  // The stream is wrapped before the other arguments are checked, because nod owns it even when
  // the call fails. The early returns below then release it through owned.
  NodResult r = guarded([&] {
    owned = nod::make_callback_stream(*stream);
    return NOD_RESULT_OK;
  });
  if (r != NOD_RESULT_OK) return r;
  if (!out_disc) return fail_with(NOD_RESULT_ERR_INVALID_ARGUMENT, "no place for the disc handle was given");
  if ((r = check_options(options)) != NOD_RESULT_OK) return r;
  return guarded([&] { return finish_open(std::move(owned), out_disc); });
}

NodResult nod_disc_open(const char* path, const NodDiscOptions* options, NodHandle** out_disc) {
  if (out_disc) *out_disc = nullptr;
  if (!path || !out_disc) return fail_with(NOD_RESULT_ERR_INVALID_ARGUMENT, "no image path or no place for the handle");
  NodResult r = check_options(options);
  if (r != NOD_RESULT_OK) return r;
  return guarded([&] { return finish_open(nod::open_file_stream(path), out_disc); });
}

NodResult nod_disc_open_partition_kind(NodHandle* disc, uint32_t kind, const NodDiscOptions* options,
                                       NodHandle** out_partition) {
  if (out_partition) *out_partition = nullptr;
  if (!valid(disc) || !out_partition) return fail_with(NOD_RESULT_ERR_INVALID_ARGUMENT, "invalid disc handle");
  if (disc->kind != NodHandle::Kind::Disc) return fail_with(NOD_RESULT_ERR_INVALID_ARGUMENT, "not a disc handle");
  NodResult r = check_options(options);
  if (r != NOD_RESULT_OK) return r;
  if (kind != NOD_PARTITION_KIND_DATA)
    return fail_with(NOD_RESULT_ERR_NOT_FOUND, "the console's discs have only a data partition (kind 0)");
  // base stays 0 and size is the whole disc, so reading a partition handle gives disc bytes from
  // offset 0. The handle is released to the caller only once nothing more can throw.
  return guarded([&] {
    auto part = std::make_shared<Partition>(disc->disc);
    auto h = std::make_unique<NodHandle>();
    h->kind = NodHandle::Kind::Partition;
    h->disc = disc->disc;
    h->size = disc->disc->container->disc_size();
    h->part = std::move(part);
    *out_partition = h.release();
    return NOD_RESULT_OK;
  });
}

NodResult nod_disc_header(NodHandle* disc, NodDiscHeader* out) {
  static_assert(sizeof(NodDiscHeader) == 0x400, "the header record mirrors the disc's 1,024 bytes");
  if (!valid(disc) || !out || disc->kind == NodHandle::Kind::File)
    return fail_with(NOD_RESULT_ERR_INVALID_ARGUMENT, "invalid disc handle or no header record");
  std::memcpy(out, disc->disc->header, sizeof *out);
  clear_error();
  return NOD_RESULT_OK;
}

NodResult nod_partition_meta(NodHandle* partition, NodPartitionMeta* out) {
  if (!valid(partition) || !out || partition->kind != NodHandle::Kind::Partition)
    return fail_with(NOD_RESULT_ERR_INVALID_ARGUMENT, "invalid partition handle or no meta record");
  const Partition& p = *partition->part;
  // An empty vector may still return a non-null data pointer, so absence is written as null
  // explicitly. The blobs point into the Partition's own vectors and are not copies.
  auto blob = [](const std::vector<uint8_t>& v) { return NodBlob{v.empty() ? nullptr : v.data(), v.size()}; };
  *out = NodPartitionMeta{};
  out->raw_boot = blob(p.boot);
  out->raw_bi2 = blob(p.bi2);
  out->raw_apploader = blob(p.apploader);
  out->raw_dol = blob(p.dol);
  out->raw_fst = blob(p.fst);
  clear_error();
  return NOD_RESULT_OK;
}

NodResult nod_partition_iterate_fst(NodHandle* partition, NodFstCallback callback, void* user) {
  if (!valid(partition) || !callback || partition->kind != NodHandle::Kind::Partition)
    return fail_with(NOD_RESULT_ERR_INVALID_ARGUMENT, "invalid partition handle or no callback");
  // Keep the table alive even if the callback frees the handle.
  std::shared_ptr<Partition> p = partition->part;
  // Cleared before the loop, not after, so a message left by nod calls made inside the callback
  // survives the return.
  clear_error();
  for (uint32_t i = 1; i < p->count;) {
    const uint8_t* e = p->entry(i);
    const NodNodeKind kind = e[0] == 0 ? NOD_NODE_KIND_FILE : NOD_NODE_KIND_DIRECTORY;
    // The callback steers the walk. For a directory at index 3 with size 9, returning 4 descends
    // into it, while returning 9 skips entries 4 to 8.
    const uint32_t next = callback(i, kind, p->name(i), nod::load_be32(e + 8), user);
    if (next <= i) break;  // a callback that does not advance would never finish
    i = next;
  }
  return NOD_RESULT_OK;
}

NodResult nod_partition_open_file(NodHandle* partition, uint32_t index, NodHandle** out_file) {
  if (out_file) *out_file = nullptr;
  if (!valid(partition) || !out_file || partition->kind != NodHandle::Kind::Partition)
    return fail_with(NOD_RESULT_ERR_INVALID_ARGUMENT, "invalid partition handle");
  const Partition& p = *partition->part;
  // Entry 0 is the root directory, so it can never be opened as a file.
  if (index == 0 || index >= p.count)
    return fail_with(NOD_RESULT_ERR_NOT_FOUND, "file table entry " + std::to_string(index) + " does not exist");
  const uint8_t* e = p.entry(index);
  if (e[0] != 0)
    return fail_with(NOD_RESULT_ERR_NOT_FOUND, "file table entry " + std::to_string(index) + " is a directory");
  return guarded([&] {
    auto h = std::make_unique<NodHandle>();
    h->kind = NodHandle::Kind::File;
    h->disc = partition->disc;
    h->part = partition->part;
    // The entry's big-endian words at bytes 4 and 8 are the file's disc offset and length; they
    // become the handle's window.
    h->base = nod::load_be32(e + 4);
    h->size = nod::load_be32(e + 8);
    *out_file = h.release();
    return NOD_RESULT_OK;
  });
}

int64_t nod_read(NodHandle* handle, void* buf, size_t len) {
  // The comma expression drops the result code and returns -1. NodResult codes are positive, so
  // returning NOD_RESULT_ERR_INVALID_ARGUMENT (1) would look like one byte read.
  if (!valid(handle)) return fail_with(NOD_RESULT_ERR_INVALID_ARGUMENT, "invalid handle"), -1;
  if (!buf && len > 0) return fail_with(NOD_RESULT_ERR_INVALID_ARGUMENT, "no read buffer"), -1;
  // Held across both the read and the position update, so threads sharing a handle get successive
  // pieces, not the same one twice.
  std::lock_guard<std::mutex> lock(handle->mutex);
  // Also keeps the unsigned subtraction below from wrapping when pos lies beyond size.
  if (handle->pos >= handle->size) return 0;
  // With size 100, pos 90 and len 64, n is 10; with base 4096 the container is read at 4186.
  uint64_t n = std::min<uint64_t>(len, handle->size - handle->pos);
  n = std::min<uint64_t>(n, uint64_t(std::numeric_limits<int64_t>::max()));
  try {
    handle->disc->container->read(handle->base + handle->pos, static_cast<uint8_t*>(buf), size_t(n));
  } catch (const nod::Error& e) {
    return set_error(e.what()), -1;
  } catch (const std::bad_alloc&) {
    return set_error("out of memory"), -1;
  } catch (const std::exception& e) {
    return set_error(e.what()), -1;
  }
  // Reached only after a successful read, so a failed one leaves the position where it was and can
  // be repeated.
  handle->pos += n;
  return int64_t(n);
}

int64_t nod_seek(NodHandle* handle, int64_t offset, int32_t whence) {
  if (!valid(handle)) return fail_with(NOD_RESULT_ERR_INVALID_ARGUMENT, "invalid handle"), -1;
  std::lock_guard<std::mutex> lock(handle->mutex);
  int64_t origin;
  switch (whence) {
    case 0: origin = 0; break;
    case 1: origin = int64_t(handle->pos); break;
    case 2: origin = int64_t(handle->size); break;
    default: return fail_with(NOD_RESULT_ERR_INVALID_ARGUMENT, "unknown seek origin " + std::to_string(whence)), -1;
  }
  int64_t target;
  // With size 100, whence 2 and offset -10 the target is 90; offset -101 gives -1 and is refused
  // before pos changes. No upper limit is applied at size.
  if (__builtin_add_overflow(origin, offset, &target) || target < 0)
    return fail_with(NOD_RESULT_ERR_INVALID_ARGUMENT, "seek to a negative or unreachable position"), -1;
  handle->pos = uint64_t(target);
  return target;
}

// Deleting drops only this handle's shares; the Disc lives until the last handle using it is gone.
void nod_free(NodHandle* handle) {
  if (!valid(handle)) return;
  handle->alive = 0;
  delete handle;
}

// The pointer refers to the thread's own string, so a later failure on that thread may invalidate
// it; copy the text to keep it.
const char* nod_error_message(void) { return t_has_error ? t_error.c_str() : nullptr; }

}  // extern "C"
