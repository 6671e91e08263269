/*
 * Applies a name, a priority and, on request, a processor affinity to the calling thread. For the
 * affinity, the first request in the process searches the cache description under cpuRoot for the
 * processors that share the largest-level cache with the current one. The result is kept under
 * sDomainMutex and applied to later threads without another search. Settings that cannot be made
 * are passed over quietly.
 */
#include "doredo/thread.hpp"

#include "thread_sys.h"
#include "utf8.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string_view>
#include <system_error>

#include <SDL3/SDL_thread.h>

namespace doredo::thread {
namespace {

// Linux keeps at most 15 bytes of a thread name; a shorter cut serves every system.
constexpr size_t kMaxThreadNameBytes = 15;
// Far above any processor count Linux supports; guards against absurd ranges.
constexpr uint32_t kMaxProcessorNumber = 1u << 16;

// Guards the two variables below. sDomainConfigured with an empty sDomain means that the search
// was made and gave nothing usable, so later threads keep their affinity.
std::mutex sDomainMutex;
bool sDomainConfigured = false;
std::optional<CacheDomain> sDomain;

void set_name(const std::string& name) {
  // Text that is not UTF-8 has no name to show.
  if (name.empty() || !detail::valid_utf8(name)) {
    return;
  }
  size_t cut = std::min(name.size(), kMaxThreadNameBytes);
  // Bytes of the form 10xxxxxx continue a character, so the cut moves back to a character's start.
  // Example: 14 ASCII letters and a two-byte character make 16 bytes; the cut at 15 falls inside
  // the character and moves to 14.
  while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
    --cut;
  }
  if (cut == 0) {
    return;
  }
  sys::set_current_name(name.substr(0, cut).c_str());
}

void set_priority(Priority priority) {
  SDL_ThreadPriority sdlPriority = SDL_THREAD_PRIORITY_NORMAL;
  if (priority == Priority::Low) {
    sdlPriority = SDL_THREAD_PRIORITY_LOW;
  } else if (priority == Priority::High) {
    sdlPriority = SDL_THREAD_PRIORITY_HIGH;
  }
  // The result is ignored: a system that refuses the priority leaves the thread running as it was.
  SDL_SetCurrentThreadPriority(sdlPriority);
}

std::optional<std::string> read_text(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) {
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  // Trailing white space, such as a final newline, has to go because the callers compare the whole
  // text or parse it to its last character.
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
    s.pop_back();
  }
  return s;
}

// The whole text must be the number: empty text, a sign, trailing characters or a value past 32
// bits all give false.
bool parse_number(std::string_view text, uint32_t& value) {
  const auto* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end;
}

// A list such as "0-3,8,10-11". No value when it is malformed.
std::optional<std::vector<uint32_t>> parse_cpu_list(std::string_view text) {
  std::vector<uint32_t> cpus;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    const size_t dash = item.find('-');
    uint32_t first = 0;
    uint32_t last = 0;
    if (dash == std::string_view::npos) {
      if (!parse_number(item, first)) {
        return std::nullopt;
      }
      last = first;
    } else if (!parse_number(item.substr(0, dash), first) || !parse_number(item.substr(dash + 1), last) ||
               last < first) {
      return std::nullopt;
    }
    // Checked before the range is expanded, so a huge range cannot fill memory and ++cpu cannot
    // wrap past `last`.
    if (last >= kMaxProcessorNumber) {
      return std::nullopt;
    }
    for (uint32_t cpu = first; cpu <= last; ++cpu) {
      cpus.push_back(cpu);
    }
  }
  // find_cache_domain searches the list with binary_search, which needs it sorted; overlapping
  // ranges may also have produced duplicates.
  std::sort(cpus.begin(), cpus.end());
  cpus.erase(std::unique(cpus.begin(), cpus.end()), cpus.end());
  return cpus;
}

// Uses the group of the first processor and leaves out those of other groups, since run_only_on
// takes bare numbers without a group.
bool apply_domain(const CacheDomain& domain) {
  if (domain.processors.empty()) {
    return false;
  }
  const uint16_t group = domain.processors.front().group;
  std::vector<uint32_t> numbers;
  for (const Processor& processor : domain.processors) {
    if (processor.group == group) {
      numbers.push_back(processor.number);
    }
  }
  return sys::run_only_on(numbers);
}

void set_shared_cache_affinity(const std::filesystem::path& cpuRoot) {
  // Held through the search as well, so threads that start together wait for its result and do not
  // search again.
  const std::lock_guard lock(sDomainMutex);
  if (sDomainConfigured) {
    if (sDomain) {
      apply_domain(*sDomain);
    }
    return;
  }
  // Whatever happens below, this was the process's one search.
  sDomainConfigured = true;
  const std::optional<uint32_t> cpu = sys::current_processor();
  if (!cpu) {
    return;
  }
  const std::optional<std::vector<uint32_t>> allowed = sys::allowed_processors();
  // When the allowed processors cannot be read, the null pointer turns the filter off.
  std::optional<CacheDomain> domain = internal::find_cache_domain(cpuRoot, *cpu, allowed ? &*allowed : nullptr);
  // The domain is kept for later threads only once it has worked on this one.
  if (domain && apply_domain(*domain)) {
    sDomain = std::move(domain);
  }
}

}  // namespace

// Picks the highest-level data or unified cache that lists `cpu`, cut down to the allowed
// processors. Example: with level 1 data, level 1 instruction, level 2 unified and level 3 unified
// caches, the level 3 one wins. Unreadable or malformed entries are skipped, so a lower level can
// still be chosen.
std::optional<CacheDomain> internal::find_cache_domain(const std::filesystem::path& cpuRoot, uint32_t cpu,
                                                       const std::vector<uint32_t>* allowed) {
  try {
    const std::filesystem::path cacheDir = cpuRoot / ("cpu" + std::to_string(cpu)) / "cache";
    std::vector<uint32_t> indexes;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(cacheDir, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      uint32_t index = 0;
      if (name.rfind("index", 0) == 0 && parse_number(std::string_view(name).substr(5), index)) {
        indexes.push_back(index);
      }
    }
    // Directory order is unspecified; sorting makes the lowest index win when two caches have the
    // same level.
    std::sort(indexes.begin(), indexes.end());

    std::optional<CacheDomain> best;
    for (const uint32_t index : indexes) {
      const std::filesystem::path dir = cacheDir / ("index" + std::to_string(index));
      const auto type = read_text(dir / "type");
      const auto levelText = read_text(dir / "level");
      uint32_t level = 0;
      // Instruction caches are passed over, and the limit of 255 keeps the cast to uint8_t below
      // exact.
      if (!type || (*type != "Data" && *type != "Unified") || !levelText || !parse_number(*levelText, level) ||
          level > 255) {
        continue;
      }
      if (best && level <= best->cacheLevel) {
        continue;
      }
      const auto listText = read_text(dir / "shared_cpu_list");
      const auto shared = listText ? parse_cpu_list(*listText) : std::nullopt;
      if (!shared || !std::binary_search(shared->begin(), shared->end(), cpu)) {
        continue;
      }
      CacheDomain domain;
      domain.cacheLevel = static_cast<uint8_t>(level);
      for (const uint32_t number : *shared) {
        if (allowed == nullptr || std::find(allowed->begin(), allowed->end(), number) != allowed->end()) {
          domain.processors.push_back(Processor{0, number});
        }
      }
      // A cache whose processors are all disallowed must not displace a usable lower level.
      if (!domain.processors.empty()) {
        best = std::move(domain);
      }
    }
    return best;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void internal::set_current(const Options& options, const std::filesystem::path& cpuRoot) {
  set_name(options.name);
  set_priority(options.priority);
  // Any other choice leaves the affinity untouched; it does not undo an earlier restriction.
  if (options.affinity != Affinity::SharedCache) {
    return;
  }
  set_shared_cache_affinity(cpuRoot);
}

void set_current(const Options& options) { internal::set_current(options, internal::kCpuRoot); }

}  // namespace doredo::thread
