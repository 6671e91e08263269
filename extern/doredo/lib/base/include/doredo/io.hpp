// File access of the platform layer over SDL streams. Every function reports failure by
// its result (false, an empty stream or writer, or no value) and leaves the reason in
// SDL's error text for the calling thread (SDL_GetError). Nothing here logs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <SDL3/SDL_iostream.h>

namespace doredo::io {

struct StreamDeleter {
  void operator()(SDL_IOStream* stream) const noexcept;
};

// An owned SDL stream; closing happens when the owner lets go of it.
using Stream = std::unique_ptr<SDL_IOStream, StreamDeleter>;

// Read or write exactly `size` bytes, looping over short transfers. A transfer of 0
// bytes ends the loop with false.
bool read_exact(SDL_IOStream* stream, void* dst, uint64_t size);
bool write_exact(SDL_IOStream* stream, const void* src, uint64_t size);

// The same at an absolute offset from the start of the stream.
bool read_at(SDL_IOStream* stream, uint64_t offset, void* dst, uint64_t size);
bool write_at(SDL_IOStream* stream, uint64_t offset, const void* src, uint64_t size);

// Opens `path` with an fopen-style mode ("rb", "wb", ...). The path's conversion to UTF-8
// may raise the conversion error of fs_path_to_string.
Stream open_file(const std::filesystem::path& path, const char* mode);

// The whole file, or no value when it cannot be opened, sized or read.
std::optional<std::vector<uint8_t>> read_file(const std::filesystem::path& path);

// The same for a file of at most `max_bytes`: a larger one is refused from its size, before
// anything is allocated or read, and SDL's error text says so.
std::optional<std::vector<uint8_t>> read_file(const std::filesystem::path& path, uint64_t max_bytes);

// The whole file of at most `max_bytes` as text in `out`, bounded as read_file is; false, with
// `out` as it was, when it cannot be read or is larger.
bool read_text(const std::filesystem::path& path, uint64_t max_bytes, std::string* out);

// Creates the folder and any missing parents. An empty path is a success.
bool create_directories(const std::filesystem::path& path);

// Writes the file in place (not atomically), creating its parent folders first.
bool write_file(const std::filesystem::path& path, std::span<const uint8_t> data);

enum class AtomicFileMode : uint32_t {
  // The temporary file starts empty.
  Truncate = 0,
  // The temporary file starts as a copy of the target when the target exists.
  Preserve = 1,
  // The temporary file starts as a copy of the target, which must exist.
  UpdateExisting = 2,
};

class AtomicFileWriter;
AtomicFileWriter open_atomic_file(const std::filesystem::path& path, AtomicFileMode mode = AtomicFileMode::Truncate);

// Writes into a fresh temporary file beside the target; only commit() puts it in the
// target's place, so the target is always either the old file or the complete new one.
// A writer that is discarded, destroyed or fails to commit removes its temporary file.
class AtomicFileWriter {
 public:
  AtomicFileWriter() = default;
  ~AtomicFileWriter();
  AtomicFileWriter(AtomicFileWriter&& other) noexcept;
  AtomicFileWriter& operator=(AtomicFileWriter&& other) noexcept;
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // The temporary file's stream (null when not open). The caller writes, and may read
  // and seek, through it.
  [[nodiscard]] SDL_IOStream* get() const noexcept { return m_stream.get(); }
  explicit operator bool() const noexcept { return m_stream != nullptr; }

  // Flushes, closes and renames the temporary file over the target. Afterwards the
  // writer is empty, whether or not it succeeded.
  bool commit();
  // Closes and removes the temporary file; the target is left as it was.
  void discard() noexcept;

 private:
  friend AtomicFileWriter open_atomic_file(const std::filesystem::path& path, AtomicFileMode mode);
  AtomicFileWriter(Stream stream, std::string temporaryPath, std::string targetPath) noexcept;
  void fail_cleanup() noexcept;

  Stream m_stream;
  std::string m_temporaryPath;
  std::string m_targetPath;
};

bool write_file_atomic(const std::filesystem::path& path, std::span<const uint8_t> data);

// The file name of the target whose atomic writer names its temporary file `name` (the
// target's file name, ".tmp-" and a decimal number), or no value for any other name.
std::optional<std::string_view> atomic_temporary_target(std::string_view name);

// Removes, from `folder`, the temporary files of atomic writers that were stopped before
// they could commit or discard (the process was killed): every file named by
// atomic_temporary_target whose target `wanted` accepts. Returns how many were removed.
// Call it only where no other writer can be at work on those targets.
size_t remove_stale_temporaries(const std::filesystem::path& folder,
                                bool (*wanted)(std::string_view target, const void* context), const void* context);

// What rename_noreplace did.
enum class RenameOutcome : uint32_t {
  Renamed = 0,  // `from` now has the name `to`
  TargetExists = 1,  // something else already has the name `to`: nothing changed, no error
  Failed = 2,  // nothing changed; the reason is in SDL's error text
};

// Gives `from` (a file or a folder) the name `to` unless something already has that name.
// A taken name is an answer of its own, not an error worth a retry: two programs that race
// for one name never both get it and neither replaces the other's. The check and the
// rename are one step where the file system allows it; elsewhere a hard link (files) or an
// empty placeholder that the rename then replaces (folders, and files where hard links are
// refused) claims the name first. Both paths lie on one file system.
RenameOutcome rename_noreplace(const std::filesystem::path& from, const std::filesystem::path& to);

// Conversions between paths and UTF-8 text. Both raise std::filesystem::filesystem_error
// ("Cannot convert character sequence") when the text is not valid UTF-8.
std::string fs_path_to_string(const std::filesystem::path& path);
std::filesystem::path fs_path_from_string(std::string_view utf8);
// The same conversion for a caller that treats a text it cannot convert as no path: false
// and `out` untouched.
bool fs_path_of(std::string_view utf8, std::filesystem::path* out);

}  // namespace doredo::io
