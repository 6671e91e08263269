// A host file that a card back end reads and changes. It keeps no stream open between
// calls: every transfer opens the file anew, and every change goes through the atomic
// writer, so a failed write leaves the old file whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace doredo::card {

class FileIO {
 public:
  FileIO() = default;
  // With `truncate` the file is created or emptied; without it, it must exist already.
  FileIO(std::filesystem::path path, bool truncate);
  FileIO(FileIO&& other) noexcept;
  FileIO& operator=(FileIO&& other) noexcept;
  FileIO(const FileIO&) = delete;
  FileIO& operator=(const FileIO&) = delete;

  explicit operator bool() const noexcept { return m_ready && !m_path.empty(); }

  // Exactly `length` bytes at `offset`, or false.
  bool fileRead(void* buf, size_t length, int64_t offset) const;
  // Writes `length` bytes at `offset` into a copy of the file and puts the copy in its
  // place; true only when that replacement happened.
  bool fileWrite(const void* buf, size_t length, int64_t offset) const;
  [[nodiscard]] size_t fileSize() const;
  bool deleteFile();

  [[nodiscard]] const std::filesystem::path& path() const noexcept { return m_path; }

 private:
  std::filesystem::path m_path;
  bool m_ready = false;
};

}  // namespace doredo::card
