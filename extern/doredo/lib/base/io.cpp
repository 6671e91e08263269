/*
 * Reads and writes files through SDL streams and converts between paths and UTF-8 text. The
 * whole-file calls build on the exact read and write loops, which go on until the full size has
 * moved. A safe replacement goes through a writer object: it fills a temporary file beside the
 * target, and commit flushes, syncs, closes and renames it, in that order. A writer dropped before
 * commit removes its temporary file and leaves the target alone. Failures are mostly reported as
 * false or an empty result with SDL's error text set, so clean-up code takes care to keep the
 * first error; the path conversions throw instead.
 */
#include "doredo/io.hpp"

#include "io_sys.h"
#include "utf8.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <system_error>
#include <type_traits>

#if defined(__unix__) || defined(__APPLE__)
#define DOREDO_IO_POSIX 1
#endif

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_properties.h>
#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_timer.h>

namespace doredo::io {
namespace {

// Drawn from by every temporary name of the process, so that two threads saving the
// same target at the same time never pick the same name.
std::atomic<uint64_t> s_temporaryFileCounter{0};

// A failed open uses up an attempt whatever its cause, so this also bounds the loop when the
// folder cannot be written at all.
constexpr int kTemporaryNameAttempts = 32;
// Shared by open_atomic_file, which builds the names, and atomic_temporary_target, which takes
// them apart; both must agree on it.
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr size_t kCopyBlockSize = 65536;

// SDL's transfer calls take size_t; keep each call within it on any platform.
constexpr uint64_t kMaxTransfer = std::min<uint64_t>(std::numeric_limits<size_t>::max(), uint64_t{1} << 30);

// Keeps the current SDL error text across clean-up calls that may overwrite it.
class ErrorKeeper {
 public:
  // SDL_GetError returns a pointer into storage that later SDL calls rewrite, hence the copy into
  // a string.
  ErrorKeeper() : m_text(SDL_GetError()) {}
  void restore() const {
    if (!m_text.empty()) {
      SDL_SetError("%s", m_text.c_str());
    }
  }

 private:
  std::string m_text;
};

[[noreturn]] void throw_conversion_error() {
  throw std::filesystem::filesystem_error("Cannot convert character sequence",
                                          std::make_error_code(std::errc::illegal_byte_sequence));
}

}  // namespace

// The result of the close is lost here. Code that must know whether buffered bytes were written
// releases the stream and checks SDL_CloseIO itself.
void StreamDeleter::operator()(SDL_IOStream* stream) const noexcept {
  if (stream != nullptr) {
    SDL_CloseIO(stream);
  }
}

// A single SDL read may return fewer bytes than asked, so the loop goes on from where the last one
// stopped. Returns false when the data ends early or a read fails; dst may then already hold the
// first part.
bool read_exact(SDL_IOStream* stream, void* dst, uint64_t size) {
  if (stream == nullptr) {
    return SDL_InvalidParamError("stream");
  }
  // Tested before dst, because an empty vector may hand over a null data pointer and reading
  // nothing into it must succeed.
  if (size == 0) {
    return true;
  }
  if (dst == nullptr) {
    return SDL_InvalidParamError("dst");
  }
  auto* out = static_cast<uint8_t*>(dst);
  while (size > 0) {
    // A request for 3 GiB becomes at least three calls, since kMaxTransfer holds each one to 1
    // GiB.
    const size_t got = SDL_ReadIO(stream, out, static_cast<size_t>(std::min(size, kMaxTransfer)));
    if (got == 0) {
      return false;
    }
    out += got;
    size -= got;
  }
  return true;
}

bool write_exact(SDL_IOStream* stream, const void* src, uint64_t size) {
  if (stream == nullptr) {
    return SDL_InvalidParamError("stream");
  }
  if (size == 0) {
    return true;
  }
  if (src == nullptr) {
    return SDL_InvalidParamError("src");
  }
  const auto* in = static_cast<const uint8_t*>(src);
  while (size > 0) {
    const size_t put = SDL_WriteIO(stream, in, static_cast<size_t>(std::min(size, kMaxTransfer)));
    if (put == 0) {
      return false;
    }
    in += put;
    size -= put;
  }
  return true;
}

bool read_at(SDL_IOStream* stream, uint64_t offset, void* dst, uint64_t size) {
  // SDL takes a signed offset; a larger value would turn negative in the cast below.
  if (offset > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    return SDL_SetError("Read offset is too large");
  }
  if (SDL_SeekIO(stream, static_cast<Sint64>(offset), SDL_IO_SEEK_SET) != static_cast<Sint64>(offset)) {
    return false;
  }
  return read_exact(stream, dst, size);
}

bool write_at(SDL_IOStream* stream, uint64_t offset, const void* src, uint64_t size) {
  if (offset > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    return SDL_SetError("Write offset is too large");
  }
  if (SDL_SeekIO(stream, static_cast<Sint64>(offset), SDL_IO_SEEK_SET) != static_cast<Sint64>(offset)) {
    return false;
  }
  return write_exact(stream, src, size);
}

Stream open_file(const std::filesystem::path& path, const char* mode) {
  // Throws for a path that has no valid UTF-8 form. The callers in this namespace that promise a
  // plain failure therefore call it inside a try block.
  const std::string text = fs_path_to_string(path);
  return Stream(SDL_IOFromFile(text.c_str(), mode));
}

std::optional<std::vector<uint8_t>> read_file(const std::filesystem::path& path) {
  return read_file(path, std::numeric_limits<uint64_t>::max());
}

// On failure out keeps its former contents, as it is assigned only after the whole file has been
// read.
bool read_text(const std::filesystem::path& path, uint64_t max_bytes, std::string* out) {
  const std::optional<std::vector<uint8_t>> data = read_file(path, max_bytes);
  if (!data) return false;
  out->assign(reinterpret_cast<const char*>(data->data()), data->size());
  return true;
}

std::optional<std::vector<uint8_t>> read_file(const std::filesystem::path& path, uint64_t max_bytes) {
  try {
    Stream stream = open_file(path, "rb");
    if (!stream) {
      return std::nullopt;
    }
    const Sint64 size = SDL_GetIOSize(stream.get());
    if (size < 0) {
      return std::nullopt;
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (static_cast<uint64_t>(size) > max_bytes) {
      SDL_SetError("the file holds %llu bytes, more than the %llu it may", static_cast<unsigned long long>(size),
                   static_cast<unsigned long long>(max_bytes));
      return std::nullopt;
    }
    std::vector<uint8_t> data(static_cast<size_t>(size));
    // A file that shrank after its size was taken fails here; one that grew yields only its first
    // size bytes.
    if (!read_exact(stream.get(), data.data(), data.size())) {
      return std::nullopt;
    }
    // release() gives up ownership first, so the deleter does not close the same stream again.
    if (!SDL_CloseIO(stream.release())) {
      return std::nullopt;
    }
    return data;
  } catch (const std::exception& e) {
    SDL_SetError("Failed to read file: %s", e.what());
    return std::nullopt;
  }
}

bool create_directories(const std::filesystem::path& path) {
  // A bare name such as "save.dat" has an empty parent path: it lies in the current folder and
  // there is nothing to create.
  if (path.empty()) {
    return true;
  }
  try {
    const std::string text = fs_path_to_string(path);
    return SDL_CreateDirectory(text.c_str());
  } catch (const std::exception& e) {
    return SDL_SetError("Failed to encode directory path: %s", e.what());
  }
}

// Truncates the target in place, so a failure part way leaves it incomplete. write_file_atomic
// keeps the old contents until the new ones are whole.
bool write_file(const std::filesystem::path& path, std::span<const uint8_t> data) {
  try {
    if (!io::create_directories(path.parent_path())) {
      return false;
    }
    Stream stream = open_file(path, "wb");
    if (!stream) {
      return false;
    }
    if (!write_exact(stream.get(), data.data(), data.size())) {
      const ErrorKeeper error;
      stream.reset();
      error.restore();
      return false;
    }
    // Buffered bytes may reach the file only at the close, so its result decides whether the write
    // succeeded.
    return SDL_CloseIO(stream.release());
  } catch (const std::exception& e) {
    return SDL_SetError("Failed to write file: %s", e.what());
  }
}

AtomicFileWriter::AtomicFileWriter(Stream stream, std::string temporaryPath, std::string targetPath) noexcept
    : m_stream(std::move(stream)), m_temporaryPath(std::move(temporaryPath)), m_targetPath(std::move(targetPath)) {}

// After a successful commit or a move the paths and the stream are empty, and this does nothing.
AtomicFileWriter::~AtomicFileWriter() { discard(); }

AtomicFileWriter::AtomicFileWriter(AtomicFileWriter&& other) noexcept
    : m_stream(std::move(other.m_stream)),
      m_temporaryPath(std::move(other.m_temporaryPath)),
      m_targetPath(std::move(other.m_targetPath)) {
  // A moved-from string has unspecified contents. Without the clearing, the old writer's
  // destructor could delete the file that now belongs to this one.
  other.m_temporaryPath.clear();
  other.m_targetPath.clear();
}

AtomicFileWriter& AtomicFileWriter::operator=(AtomicFileWriter&& other) noexcept {
  if (this != &other) {
    // The file this writer was still filling is given up before the other's is taken over.
    discard();
    m_stream = std::move(other.m_stream);
    m_temporaryPath = std::move(other.m_temporaryPath);
    m_targetPath = std::move(other.m_targetPath);
    other.m_temporaryPath.clear();
    other.m_targetPath.clear();
  }
  return *this;
}

// Closes before removing, since Windows does not normally delete a file that is still open.
// Clearing the paths makes a second call harmless.
void AtomicFileWriter::discard() noexcept {
  m_stream.reset();
  if (!m_temporaryPath.empty()) {
    SDL_RemovePath(m_temporaryPath.c_str());
  }
  m_temporaryPath.clear();
  m_targetPath.clear();
}

namespace {

// Saves must survive a power cut: the new contents reach the disk before they replace
// the target, and the rename itself is pushed out after it.
bool sync_to_disk(SDL_IOStream* stream) {
#ifdef DOREDO_IO_POSIX
  // SDL exposes the file either as a descriptor or as a stdio FILE, depending on how the stream
  // was made, so both properties are tried.
  SDL_PropertiesID props = SDL_GetIOProperties(stream);
  int fd = static_cast<int>(SDL_GetNumberProperty(props, SDL_PROP_IOSTREAM_FILE_DESCRIPTOR_NUMBER, -1));
  if (fd < 0) {
    auto* fp = static_cast<FILE*>(SDL_GetPointerProperty(props, SDL_PROP_IOSTREAM_STDIO_FILE_POINTER, nullptr));
    if (fp != nullptr) fd = fileno(fp);
  }
  if (fd >= 0) {
    // The error comes back as an errno value, with 0 for success.
    if (const int error = sys::sync_descriptor(fd); error != 0) {
      return SDL_SetError("Failed to sync file: %s", std::strerror(error));
    }
  }
#else
  (void)stream;
#endif
  return true;
}

void sync_folder_of(const std::string& path) {
#ifdef DOREDO_IO_POSIX
  // The slash stays in the folder: "/save.dat" gives "/" where cutting it off would give an empty
  // path. A name without a slash syncs ".".
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  sys::sync_folder(folder.c_str());
#else
  (void)path;
#endif
}

// A test's hold inside a replacement, so that it can end the program at a point it chose:
// VASK_TEST_WRITE_HOLD=POINT:N:TEXT stops the Nth replacement whose target's path holds TEXT
// at POINT ("opened": the temporary file made, nothing of the new bytes in it yet;
// "written": the new bytes whole in the temporary file, the target still the old file;
// "replaced": the target the new file, its folder not yet synced), after a line that says
// so. The thread waits there until the program is ended.
void test_hold(const char* point, const std::string& target) {
  struct Hold {
    std::string point, text;
    uint64_t nth = 0;
    std::atomic<uint64_t> seen{0};
  };
  // Parsed once, by the first call, so later changes to the variable have no effect. The object is
  // never freed and stays valid for every thread.
  static Hold* const hold = [] {
    const char* value = std::getenv("VASK_TEST_WRITE_HOLD");
    if (value == nullptr || value[0] == '\0') return static_cast<Hold*>(nullptr);
    const std::string text = value;
    const size_t a = text.find(':');
    // With "written:2:save" the colons are at 7 and 9, giving point "written", nth 2 and text
    // "save". Only the first two colons separate, so the text may hold more.
    const size_t b = a == std::string::npos ? a : text.find(':', a + 1);
    if (b == std::string::npos) return static_cast<Hold*>(nullptr);
    Hold* h = new Hold;
    h->point = text.substr(0, a);
    h->nth = std::strtoull(text.c_str() + a + 1, nullptr, 10);
    h->text = text.substr(b + 1);
    return h;
  }();
  // Replacements that don't match leave here before the count, so N counts matching ones only.
  if (hold == nullptr || hold->point != point || target.find(hold->text) == std::string::npos) return;
  // The atomic count starts at 1, so exactly one thread meets a given N, and an N of 0 holds
  // nothing.
  if (hold->seen.fetch_add(1) + 1 != hold->nth) return;
  std::fprintf(stderr, "[io] held at \"%s\" of replacement %llu of %s (VASK_TEST_WRITE_HOLD)\n", point,
               static_cast<unsigned long long>(hold->nth), target.c_str());
  std::fflush(stderr);
  for (;;) SDL_Delay(1000);
}

}  // namespace

// Discards the temporary file after a failed commit step, then puts back the error text of that
// step, which closing or removing may have replaced.
void AtomicFileWriter::fail_cleanup() noexcept {
  // Keeping the text may itself run out of memory; the clean-up must happen regardless.
  std::optional<ErrorKeeper> error;
  try {
    error.emplace();
  } catch (...) {
  }
  discard();
  if (error) {
    error->restore();
  }
}

// The order is the guarantee: were the rename to reach the disk before the contents, a power cut
// could leave the target's name on an incomplete file. Any failure up to the rename removes the
// temporary file, and the writer cannot be committed again.
bool AtomicFileWriter::commit() {
  if (!m_stream) {
    return SDL_SetError("Atomic file writer is not open");
  }
  // The flush hands buffered bytes to the system first; the sync can only push out what the system
  // already has.
  if (!SDL_FlushIO(m_stream.get()) || !sync_to_disk(m_stream.get())) {
    fail_cleanup();
    return false;
  }
  test_hold("written", m_targetPath);
  // The stream is released even if closing fails, so the clean-up that follows only has the file
  // to remove.
  if (!SDL_CloseIO(m_stream.release())) {
    fail_cleanup();
    return false;
  }
  if (!SDL_RenamePath(m_temporaryPath.c_str(), m_targetPath.c_str())) {
    fail_cleanup();
    return false;
  }
  test_hold("replaced", m_targetPath);
  sync_folder_of(m_targetPath);
  m_temporaryPath.clear();
  m_targetPath.clear();
  return true;
}

// Returns an empty writer on failure. Truncate starts from nothing; other modes start from a copy
// of the target, and only Preserve accepts that the target is missing.
AtomicFileWriter open_atomic_file(const std::filesystem::path& path, AtomicFileMode mode) {
  try {
    if (!io::create_directories(path.parent_path())) {
      return {};
    }
    // The temporary name extends the target's own, which keeps both in one folder and the final
    // rename within one file system.
    std::string target = fs_path_to_string(path);

    std::string temporary;
    Stream stream;
    for (int attempt = 0; attempt < kTemporaryNameAttempts && !stream; ++attempt) {
      // Random bits fill the upper half and the counter is mixed in from below: random 1 and
      // counter 5 give 4294967301, hence "save.dat.tmp-4294967301".
      const uint64_t value = (static_cast<uint64_t>(SDL_rand_bits()) << 32) ^
                             s_temporaryFileCounter.fetch_add(1, std::memory_order_relaxed);
      temporary = target + std::string(kTemporaryMark) + std::to_string(value);
      // "x": created new, so an existing file (another writer's) is never taken over.
      stream.reset(SDL_IOFromFile(temporary.c_str(), "wb+x"));
    }
    if (!stream) {
      return {};
    }
    // From here on the writer owns the temporary file and removes it on every way out.
    AtomicFileWriter writer(std::move(stream), std::move(temporary), std::move(target));
    if (mode == AtomicFileMode::Truncate) {
      test_hold("opened", writer.m_targetPath);
      return writer;
    }

    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    // A missing target is an answer, not an error, although some libraries also set ec.
    if (!std::filesystem::status_known(status)) {
      // Discarded before the message is set, so that closing and removing cannot replace it.
      writer.discard();
      SDL_SetError("Failed to inspect destination: %s", ec.message().c_str());
      return {};
    }
    // There is nothing to copy, so the new file simply starts empty.
    if (mode == AtomicFileMode::Preserve && status.type() == std::filesystem::file_type::not_found) {
      test_hold("opened", writer.m_targetPath);
      return writer;
    }

    Stream source(SDL_IOFromFile(writer.m_targetPath.c_str(), "rb"));
    bool copied = false;
    if (source) {
      std::vector<uint8_t> buffer(kCopyBlockSize);
      bool written = true;
      for (;;) {
        const size_t got = SDL_ReadIO(source.get(), buffer.data(), buffer.size());
        if (got == 0) {
          break;
        }
        if (!write_exact(writer.get(), buffer.data(), got)) {
          written = false;
          break;
        }
      }
      // A read of 0 bytes means either the end or an error, and only the stream's status tells
      // which. The rewind lets the caller write from the start over the copied contents.
      copied = written && SDL_GetIOStatus(source.get()) == SDL_IO_STATUS_EOF &&
               SDL_SeekIO(writer.get(), 0, SDL_IO_SEEK_SET) == 0;
    }
    if (!copied) {
      // Also reached when the source could not be opened; the text kept is then that of the failed
      // open.
      const ErrorKeeper error;
      source.reset();
      writer.discard();
      error.restore();
      return {};
    }
    test_hold("opened", writer.m_targetPath);
    return writer;
  } catch (const std::exception& e) {
    SDL_SetError("Failed to open atomic file: %s", e.what());
    return {};
  }
}

// Empty data is valid and replaces the target with an empty file.
bool write_file_atomic(const std::filesystem::path& path, std::span<const uint8_t> data) {
  AtomicFileWriter writer = open_atomic_file(path, AtomicFileMode::Truncate);
  if (!writer) {
    return false;
  }
  if (!write_exact(writer.get(), data.data(), data.size())) {
    const ErrorKeeper error;
    writer.discard();
    error.restore();
    return false;
  }
  return writer.commit();
}

std::optional<std::string_view> atomic_temporary_target(std::string_view name) {
  // The last mark counts, because a target's own name may contain one: "a.tmp-1.tmp-2" belongs to
  // "a.tmp-1". A mark at position 0 leaves no target name and is refused.
  const size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string_view::npos || mark == 0) {
    return std::nullopt;
  }
  const std::string_view number = name.substr(mark + kTemporaryMark.size());
  // A 64-bit number in decimal, as the writer spells it.
  if (number.empty() || number.size() > 20 ||
      !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  // A view into name, valid only as long as the caller's text is.
  return name.substr(0, mark);
}

// Looks at the folder itself, not at its subfolders. A folder that cannot be opened gives 0, and
// an error while walking ends the loop with the count so far.
size_t remove_stale_temporaries(const std::filesystem::path& folder,
                                bool (*wanted)(std::string_view target, const void* context), const void* context) {
  size_t removed = 0;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::string name;
    try {
      name = fs_path_to_string(it->path().filename());
    } catch (const std::exception&) {
      continue;  // not a name this program writes
    }
    const std::optional<std::string_view> target = atomic_temporary_target(name);
    // Separate from ec, which controls the loop: an entry that cannot be examined or removed is
    // passed over and the walk continues.
    std::error_code typeError;
    // wanted is asked last, so it sees only the targets of regular files whose names have the
    // temporary form.
    if (!target || !it->is_regular_file(typeError) || !wanted(*target, context)) {
      continue;
    }
    std::error_code removeError;
    if (std::filesystem::remove(it->path(), removeError)) {
      ++removed;
    }
  }
  return removed;
}

// Sets an SDL error only for Failed; any other outcome is handed on as the system layer reported
// it.
RenameOutcome rename_noreplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::string source, target;
  try {
    source = fs_path_to_string(from);
    target = fs_path_to_string(to);
  } catch (const std::exception& e) {
    SDL_SetError("Failed to encode rename path: %s", e.what());
    return RenameOutcome::Failed;
  }
  int error = 0;
  const RenameOutcome outcome = sys::rename_noreplace(source.c_str(), target.c_str(), &error);
  if (outcome == RenameOutcome::Failed) {
    SDL_SetError("Failed to rename %s to %s: %s", source.c_str(), target.c_str(), std::strerror(error));
  }
  return outcome;
}

std::string fs_path_to_string(const std::filesystem::path& path) {
  // Where paths are stored as char, the bytes are checked and returned unchanged; where they are
  // wide, the library converts them to UTF-8.
  if constexpr (std::is_same_v<std::filesystem::path::value_type, char>) {
    if (!detail::valid_utf8(path.native())) {
      throw_conversion_error();
    }
    return path.native();
  } else {
    const std::u8string text = path.u8string();
    // u8string yields char8_t, a type of its own in C++20, so the bytes are copied over one by
    // one.
    return std::string(text.begin(), text.end());
  }
}

std::filesystem::path fs_path_from_string(std::string_view utf8) {
  if (!detail::valid_utf8(utf8)) {
    throw_conversion_error();
  }
  if constexpr (std::is_same_v<std::filesystem::path::value_type, char>) {
    return std::filesystem::path(std::string(utf8));
  } else {
    // The char8_t string tells the path that the text is UTF-8; plain char would be read in the
    // system's code page on Windows.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
  }
}

// The form of fs_path_from_string for callers that want no exception; text that is not UTF-8
// leaves out as it was.
bool fs_path_of(std::string_view utf8, std::filesystem::path* out) {
  try {
    *out = fs_path_from_string(utf8);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace doredo::io
