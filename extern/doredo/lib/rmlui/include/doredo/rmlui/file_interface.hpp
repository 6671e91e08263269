// How the UI reads its documents, styles, pictures and fonts: relative paths and
// "file://" paths lie under the platform's resources folder, absolute ones stand as they
// are. Each failure is logged with SDL's reason, so a missing or unreadable UI file says
// which path was tried.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace doredo::rmlui {

// The path a UI file is opened at: "file://" is taken off; a path beginning with '/' or
// '\', or with a drive letter, ':' and a slash, is absolute; any other is put after the
// resources path, when one is set, without a separator.
std::string resolve_ui_path(std::string_view path);

// A document or style of the UI is tens of kilobytes; one past this is not read whole.
inline constexpr size_t MaxUiFileBytes = size_t{16} << 20;

// File handles are SDL stream pointers; 0 is no file.
using FileHandle = uintptr_t;

class FileInterface_SDL {
 public:
  FileHandle Open(const std::string& path);
  void Close(FileHandle file);
  size_t Read(void* buffer, size_t size, FileHandle file);
  bool Seek(FileHandle file, long offset, int origin);
  size_t Tell(FileHandle file);
  size_t Length(FileHandle file);
  // The whole file, through the calls above; false when it could not be opened or is larger
  // than MaxUiFileBytes.
  bool LoadFile(const std::string& path, std::string& out);
};

}  // namespace doredo::rmlui
