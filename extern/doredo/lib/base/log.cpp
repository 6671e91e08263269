#include "doredo/log.hpp"

#include <cerrno>
#include <cstdio>

#include <unistd.h>

namespace doredo {

std::string_view detail::log_level_name(DoredoLogLevel level) noexcept {
  switch (level) {
  case LOG_DEBUG:
    return "debug";
  case LOG_INFO:
    return "info";
  case LOG_WARNING:
    return "warning";
  case LOG_ERROR:
    return "error";
  case LOG_FATAL:
    return "fatal";
  }
  return "unknown";
}

void log_internal(DoredoLogLevel level, const char* module, const char* message, uint32_t length) {
  if (module == nullptr) {
    module = "";
  }
  if (g_config.logCallback != nullptr) {
    g_config.logCallback(level, module, message, length);
    return;
  }
  const fmt::string_view text(message != nullptr ? message : "", message != nullptr ? length : 0);
  const std::string line = fmt::format("[{}] [{}] {}\n", detail::log_level_name(level), module, text);
  // One write per line, so that lines of several threads never interleave within a line.
  const char* p = line.data();
  size_t left = line.size();
  while (left > 0) {
    const ssize_t put = ::write(STDERR_FILENO, p, left);
    if (put < 0) {
      if (errno == EINTR) {
        continue;
      }
      return;
    }
    p += put;
    left -= static_cast<size_t>(put);
  }
}

}  // namespace doredo
