// Module loggers of the platform layer. Lines below the configured level (g_config.logLevel)
// cost one comparison: they are dropped before any formatting. Finished lines go to the
// program's log callback, or to standard error when there is none.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "doredo/config.h"

namespace doredo {

// The one sink of every logger. The message need not end in a zero byte.
void log_internal(DoredoLogLevel level, const char* module, const char* message, uint32_t length);

namespace detail {
// "debug", "info", "warning", "error", "fatal", or "unknown" for any other value.
std::string_view log_level_name(DoredoLogLevel level) noexcept;
}  // namespace detail

struct Module {
  const char* name;

  explicit constexpr Module(const char* moduleName) noexcept : name(moduleName) {}

  template <typename... T>
  void report(DoredoLogLevel level, fmt::format_string<T...> format, T&&... args) const {
    if (g_config.logLevel > level) {
      return;
    }
    const std::string message = fmt::format(format, std::forward<T>(args)...);
    log_internal(level, name, message.data(), static_cast<uint32_t>(message.size()));
  }

  template <typename... T>
  void debug(fmt::format_string<T...> format, T&&... args) const {
    report(LOG_DEBUG, format, std::forward<T>(args)...);
  }
  template <typename... T>
  void info(fmt::format_string<T...> format, T&&... args) const {
    report(LOG_INFO, format, std::forward<T>(args)...);
  }
  template <typename... T>
  void warn(fmt::format_string<T...> format, T&&... args) const {
    report(LOG_WARNING, format, std::forward<T>(args)...);
  }
  template <typename... T>
  void error(fmt::format_string<T...> format, T&&... args) const {
    report(LOG_ERROR, format, std::forward<T>(args)...);
  }
  // Ends the process, also when the configured level filters the line out.
  template <typename... T>
  [[noreturn]] void fatal(fmt::format_string<T...> format, T&&... args) const {
    report(LOG_FATAL, format, std::forward<T>(args)...);
    std::abort();
  }
};

}  // namespace doredo

// A level formats as its name and takes the usual text format options (width, fill,
// alignment, precision).
template <>
struct fmt::formatter<DoredoLogLevel> : fmt::formatter<fmt::string_view> {
  template <typename FormatContext>
  auto format(DoredoLogLevel level, FormatContext& ctx) const -> decltype(ctx.out()) {
    const std::string_view name = doredo::detail::log_level_name(level);
    return fmt::formatter<fmt::string_view>::format(fmt::string_view(name.data(), name.size()), ctx);
  }
};
