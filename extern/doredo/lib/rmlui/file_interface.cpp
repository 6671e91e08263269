// The UI's file reader over SDL streams.
#include "doredo/rmlui/file_interface.hpp"

#include <SDL3/SDL.h>

#include "doredo/config.h"
#include "doredo/log.hpp"

namespace doredo::rmlui {
namespace {

// Opens, reads, seeks, measures and closes the UI's files, with the SDL stream's pointer itself as
// the handle and 0 for a file that did not open. Open passes its path through resolve_ui_path
// first; LoadFile chains Open, Length, Read and Close to bring a whole file into a string. Trouble
// in opening, reading, seeking or measuring is logged here, and the caller sees only 0, false or a
// short count.
constexpr Module FileLog{"doredo::rmlui::FileInterface"};

SDL_IOStream* stream(FileHandle file) { return reinterpret_cast<SDL_IOStream*>(file); }

bool is_absolute(std::string_view path) {
  if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return true;
  return path.size() > 2 && path[1] == ':' && (path[2] == '/' || path[2] == '\\');
}

}  // namespace

std::string resolve_ui_path(std::string_view path) {
  if (path.substr(0, 7) == "file://") path.remove_prefix(7);
  if (is_absolute(path)) return std::string(path);
  const char* resources = g_config.resourcesPath;
  // Nothing is put between the two parts: the configured path has to bring its own closing
  // separator.
  if (resources != nullptr && resources[0] != '\0') return std::string(resources) + std::string(path);
  return std::string(path);
}

FileHandle FileInterface_SDL::Open(const std::string& path) {
  const std::string tried = resolve_ui_path(path);
  SDL_IOStream* io = SDL_IOFromFile(tried.c_str(), "rb");
  if (io == nullptr) {
    FileLog.error("Failed to open file '{}': {}", tried, SDL_GetError());
    return 0;
  }
  return reinterpret_cast<FileHandle>(io);
}

void FileInterface_SDL::Close(FileHandle file) {
  if (file != 0) SDL_CloseIO(stream(file));
}

size_t FileInterface_SDL::Read(void* buffer, size_t size, FileHandle file) {
  if (file == 0) {
    FileLog.warn("Attempted to read with null file handle");
    return 0;
  }
  if (size == 0) return 0;
  if (buffer == nullptr) {
    FileLog.warn("Attempted to read {} bytes into null buffer", size);
    return 0;
  }
  size_t total = 0;
  // SDL may hand over fewer bytes than asked before the end is reached, so the loop goes on until
  // the buffer is full or a read gives nothing.
  while (total < size) {
    const size_t got = SDL_ReadIO(stream(file), static_cast<char*>(buffer) + total, size - total);
    if (got == 0) break;
    total += got;
  }
  // A short count at the end of the file is an ordinary result; with another stream status it is
  // logged. The bytes already read are returned either way.
  if (total < size && SDL_GetIOStatus(stream(file)) != SDL_IO_STATUS_EOF) {
    FileLog.error("Failed to read {} bytes after {} bytes: {}", size, total, SDL_GetError());
  }
  return total;
}

bool FileInterface_SDL::Seek(FileHandle file, long offset, int origin) {
  if (file == 0) {
    FileLog.warn("Attempted to seek null file handle");
    return false;
  }
  // 1 and 2 are the C library's usual SEEK_CUR and SEEK_END; other values seek from the start.
  const SDL_IOWhence whence = origin == 1 ? SDL_IO_SEEK_CUR : origin == 2 ? SDL_IO_SEEK_END : SDL_IO_SEEK_SET;
  if (SDL_SeekIO(stream(file), offset, whence) < 0) {
    FileLog.warn("Failed to seek to offset {} from origin {}: {}", offset, origin, SDL_GetError());
    return false;
  }
  return true;
}

size_t FileInterface_SDL::Tell(FileHandle file) {
  if (file == 0) {
    FileLog.warn("Attempted to tell with null file handle");
    return 0;
  }
  const Sint64 at = SDL_TellIO(stream(file));
  if (at < 0) {
    FileLog.warn("Failed to tell file position: {}", SDL_GetError());
    return 0;
  }
  return static_cast<size_t>(at);
}

size_t FileInterface_SDL::Length(FileHandle file) {
  if (file == 0) {
    FileLog.warn("Attempted to get length with null file handle");
    return 0;
  }
  const Sint64 size = SDL_GetIOSize(stream(file));
  if (size < 0) {
    FileLog.warn("Failed to get file length: {}", SDL_GetError());
    return 0;
  }
  return static_cast<size_t>(size);
}

bool FileInterface_SDL::LoadFile(const std::string& path, std::string& out) {
  out.clear();
  const FileHandle file = Open(path);
  if (file == 0) return false;
  const size_t length = Length(file);
  // Judged before the string grows, so an oversized file costs no memory.
  if (length > MaxUiFileBytes) {
    FileLog.error("UI file '{}' is {} bytes, more than a UI file takes ({}): left unread", resolve_ui_path(path),
                  length, MaxUiFileBytes);
    Close(file);
    return false;
  }
  out.resize(length);
  // The second resize cuts the string to the bytes that arrived, or a short read would leave zeros
  // at its end.
  out.resize(Read(out.data(), length, file));
  Close(file);
  return true;
}

}  // namespace doredo::rmlui
