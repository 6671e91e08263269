/*
 * Hands a log message to the callback in g_config when one is set, and otherwise formats it as one
 * line for standard error.
 */
#include "doredo/log.hpp"

#include "log_sys.h"

namespace doredo {

std::string_view detail::log_level_name(DoredoLogLevel level) noexcept {
  switch (level) {
    case LOG_DEBUG: return "debug";
    case LOG_INFO: return "info";
    case LOG_WARNING: return "warning";
    case LOG_ERROR: return "error";
    case LOG_FATAL: return "fatal";
  }
  return "unknown";
}

// A null module becomes empty text for both ways out; a null message reaches the callback
// unchanged and prints as empty text here.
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
  log_sys::write_standard_error(line.data(), line.size());
}

}  // namespace doredo
