/*
 * Reads and writes a host file by path, holding no stream between calls. The constructor opens the
 * file once to prove it usable, and that result gates every later read and write. Writes go
 * through an atomic writer, and moving or deleting leaves the object without a path and not ready.
 */
#include "doredo/card/FileIO.hpp"

#include <exception>
#include <utility>

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_filesystem.h>

#include "doredo/io.hpp"

namespace doredo::card {
namespace {

// Opening may raise the path conversion error (a name that is not UTF-8); for a card
// that is simply a file that does not open.
io::Stream open_quietly(const std::filesystem::path& path, const char* mode) {
  try {
    return io::open_file(path, mode);
  } catch (const std::exception& e) {
    // Kept as SDL's error text, so callers find the reason where other failed opens leave theirs.
    SDL_SetError("%s", e.what());
    return {};
  }
}

}  // namespace

FileIO::FileIO(std::filesystem::path path, bool truncate) : m_path(std::move(path)) {
  if (m_path.empty()) {
    return;
  }
  // "w+b" creates the file or empties an existing one; "r+b" needs a file that exists and can be
  // written.
  io::Stream stream = open_quietly(m_path, truncate ? "w+b" : "r+b");
  // release() hands the stream to SDL_CloseIO, and a failed close also leaves the object not
  // ready.
  m_ready = stream && SDL_CloseIO(stream.release());
}

FileIO::FileIO(FileIO&& other) noexcept
    : m_path(std::move(other.m_path)), m_ready(std::exchange(other.m_ready, false)) {
  // A moved-from path has an unspecified value, so it is cleared explicitly.
  other.m_path.clear();
}

FileIO& FileIO::operator=(FileIO&& other) noexcept {
  if (this != &other) {
    m_path = std::move(other.m_path);
    m_ready = std::exchange(other.m_ready, false);
    other.m_path.clear();
  }
  return *this;
}

bool FileIO::fileRead(void* buf, size_t length, int64_t offset) const {
  // A negative offset would turn into a huge one in the unsigned cast below.
  if (!m_ready || m_path.empty() || offset < 0) {
    return false;
  }
  io::Stream stream = open_quietly(m_path, "rb");
  if (!stream) {
    return false;
  }
  return io::read_at(stream.get(), static_cast<uint64_t>(offset), buf, length);
}

bool FileIO::fileWrite(const void* buf, size_t length, int64_t offset) const {
  if (!m_ready || m_path.empty() || offset < 0) {
    return false;
  }
  io::AtomicFileWriter writer = io::open_atomic_file(m_path, io::AtomicFileMode::UpdateExisting);
  if (!writer) {
    return false;
  }
  if (!io::write_at(writer.get(), static_cast<uint64_t>(offset), buf, length)) {
    return false;
  }
  // Only the commit puts the new bytes in place; the returns above leave without it.
  return writer.commit();
}

// Asks the file system without looking at m_ready. A failure gives 0, the same as an empty file.
size_t FileIO::fileSize() const {
  try {
    const std::string text = io::fs_path_to_string(m_path);
    SDL_PathInfo info{};
    if (!SDL_GetPathInfo(text.c_str(), &info)) {
      return 0;
    }
    return static_cast<size_t>(info.size);
  } catch (const std::exception&) {
    return 0;
  }
}

bool FileIO::deleteFile() {
  try {
    const std::string text = io::fs_path_to_string(m_path);
    if (!SDL_RemovePath(text.c_str())) {
      return false;
    }
  } catch (const std::exception&) {
    return false;
  }
  // Reached only after a successful removal, so a failed one keeps the object usable.
  m_path.clear();
  m_ready = false;
  return true;
}

}  // namespace doredo::card
