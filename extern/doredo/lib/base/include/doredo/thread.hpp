// Settings a thread of the platform layer gives itself when it starts: a name for
// debuggers and profilers, a scheduling priority and, on request, an affinity to the
// processors that share the largest cache with the one it runs on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace doredo::thread {

enum class Priority : uint32_t {
  Low = 0,
  Normal = 1,
  High = 2,
};

enum class Affinity : uint32_t {
  None = 0,
  SharedCache = 1,
};

struct Options {
  std::string name;  // UTF-8; empty leaves the thread's name as it is
  Priority priority = Priority::Normal;
  Affinity affinity = Affinity::None;
};

struct Processor {
  uint16_t group = 0;  // Linux has no processor groups: always 0
  uint32_t number = 0;

  friend bool operator==(const Processor&, const Processor&) = default;
};

struct CacheDomain {
  std::vector<Processor> processors;
  uint8_t cacheLevel = 0;  // 1 for L1 and so on
};

// Names the calling thread, sets its priority and, for SharedCache, its affinity. Every
// part fails silently. The cache domain is searched for once per process, by the first
// thread that asks; every later thread is given that thread's result.
void set_current(const Options& options);

namespace internal {

// Where Linux describes the processors and their caches.
inline constexpr const char* kCpuRoot = "/sys/devices/system/cpu";

// The processors sharing the highest-level data or unified cache of processor `cpu`, as
// described below `cpuRoot` (cpuN/cache/indexK/{level,type,shared_cpu_list}), limited to
// `allowed` when given. No value when no such cache lists any allowed processor.
std::optional<CacheDomain> find_cache_domain(const std::filesystem::path& cpuRoot, uint32_t cpu,
                                             const std::vector<uint32_t>* allowed);

// set_current with the cache description read from `cpuRoot`.
void set_current(const Options& options, const std::filesystem::path& cpuRoot);

}  // namespace internal
}  // namespace doredo::thread
