// The disc-check record's key and lines.
#include "pc_disc_record.h"

#include <stdio.h>

#include <SDL3/SDL_filesystem.h>

#include <span>
#include <string_view>
#include <vector>

#include "doredo/io.hpp"

// Builds a key from an image's size and modification time, and keeps it with an outcome word as
// two text lines, key first. pc_disc_read_record hands the two lines back in that order.
std::string pc_disc_image_key(const char* image_path, const char* manifest_id) {
  if (image_path == nullptr) return {};
  SDL_PathInfo info;
  if (!SDL_GetPathInfo(image_path, &info)) return {};
  char key[200];
  snprintf(key, sizeof key, "%s %llu %lld", manifest_id != nullptr ? manifest_id : "",
           static_cast<unsigned long long>(info.size), static_cast<long long>(info.modify_time));
  return key;
}

std::optional<std::pair<std::string, std::string>> pc_disc_read_record(const char* record_path) {
  std::optional<std::vector<uint8_t>> bytes = doredo::io::read_file(record_path);
  if (!bytes) return std::nullopt;
  std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  auto next_line = [&text]() {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // With no newline left the rest becomes empty, so a one-line file gives that line and an empty
    // word, and an empty file gives two empty strings, not nullopt.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return std::string(line);
  };
  std::string key = next_line();
  std::string word = next_line();
  return std::make_pair(key, word);
}

void pc_disc_write_record(const char* record_path, const std::string& key, const char* word) {
  char text[256];
  const int n = snprintf(text, sizeof text, "%s\n%s\n", key.c_str(), word);
  // snprintf returns the length it needed, so a record of 256 bytes or more is dropped here
  // instead of being written cut short.
  if (n <= 0 || size_t(n) >= sizeof text) return;
  doredo::io::write_file_atomic(record_path,
                                std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text), size_t(n)));
}
