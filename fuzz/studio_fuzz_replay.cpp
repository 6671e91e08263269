// Runs a fuzz target over files and folders of inputs (its seeds and the crashes it found)
// without libFuzzer, so that every build tests them. Any crash or sanitizer report fails;
// so does a path that does not exist or a folder without inputs, so that seeds a writer
// stopped making are missed at once.
//
// A target that opts in also gets a fixed number of inputs mutated from those, from a
// seeded generator, so that a build without libFuzzer reaches past the seeds; the run is
// the same on every machine, and a crash names the mutated input, which
// --mutation-write=<index>:<file> saves for the fuzz build or a debugger.
//   --mutations=<count>      inputs to make after the replay (none by default)
//   --mutation-seed=<number> the generator's seed (1 by default)
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#include <sanitizer/common_interface_defs.h>
#define VASK_REPLAY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#include <sanitizer/common_interface_defs.h>
#define VASK_REPLAY_SANITIZED 1
#endif
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Set-up that some targets need once, as libFuzzer runs it; a declaration only, so that a
// target without one links too.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {

// Inputs larger than this are replayed but not mutated, and no mutation grows past it.
constexpr size_t kMaxMutatedSize = size_t{1} << 20;

struct Generator {
  uint64_t state;
  uint64_t next() {
    // splitmix64: small, and the same sequence everywhere.
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  size_t below(size_t n) { return n == 0 ? 0 : size_t(next() % n); }
};

void put_value(std::vector<uint8_t>& bytes, size_t at, uint64_t value, size_t width, bool bigEndian) {
  for (size_t i = 0; i < width && at + i < bytes.size(); ++i) {
    const size_t shift = 8 * (bigEndian ? width - 1 - i : i);
    bytes[at + i] = uint8_t(value >> shift);
  }
}

// One change of the kinds libFuzzer makes: bits, bytes, the edge values of counts and
// sizes, ranges removed, inserted, copied or cut, and a splice with another input.
void mutate_once(std::vector<uint8_t>& bytes, const std::vector<std::vector<uint8_t>>& pool, Generator& g) {
  static constexpr uint64_t kEdges[] = {0,          1,          2,          0x7F,   0x80,    0xFF,
                                        0x100,      0x7FFF,     0x8000,     0xFFFF, 0x10000, 0x7FFFFFFF,
                                        0x80000000, 0xFFFFFFFF, 0xFFFFFFFE, 40000,  16384,   16385};
  const size_t size = bytes.size();
  switch (g.below(10)) {
    case 0:
      if (size != 0) bytes[g.below(size)] ^= uint8_t(1u << g.below(8));
      break;
    case 1:
      if (size != 0) bytes[g.below(size)] = uint8_t(g.next());
      break;
    case 2:
      if (size != 0) bytes[g.below(size)] += uint8_t(int(g.below(33)) - 16);
      break;
    case 3: {
      if (size == 0) break;
      const size_t widths[] = {1, 2, 4, 8};
      put_value(bytes, g.below(size), kEdges[g.below(std::size(kEdges))], widths[g.below(4)], g.below(2) != 0);
      break;
    }
    case 4:
      if (size != 0) {
        const size_t at = g.below(size);
        bytes.erase(bytes.begin() + ptrdiff_t(at),
                    bytes.begin() + ptrdiff_t(at + 1 + g.below(std::min<size_t>(size - at, 64))));
      }
      break;
    case 5: {
      const size_t n = 1 + g.below(32);
      if (size + n > kMaxMutatedSize) break;
      std::vector<uint8_t> add(n);
      for (uint8_t& b : add) b = uint8_t(g.next());
      bytes.insert(bytes.begin() + ptrdiff_t(g.below(size + 1)), add.begin(), add.end());
      break;
    }
    case 6:
      if (size > 1) {
        const size_t from = g.below(size), to = g.below(size);
        const size_t n = 1 + g.below(std::min({size - from, size - to, size_t{64}}));
        std::memmove(bytes.data() + to, bytes.data() + from, n);
      }
      break;
    case 7:
      if (size != 0) bytes.resize(g.below(size));
      break;
    case 8: {
      const std::vector<uint8_t>& other = pool[g.below(pool.size())];
      const size_t keep = g.below(size + 1), from = g.below(other.size() + 1);
      if (keep + (other.size() - from) > kMaxMutatedSize) break;
      bytes.resize(keep);
      bytes.insert(bytes.end(), other.begin() + ptrdiff_t(from), other.end());
      break;
    }
    default:
      if (size != 0) {
        // A byte run as long as a small count, as a length field might claim.
        const size_t at = g.below(size);
        std::fill(bytes.begin() + ptrdiff_t(at),
                  bytes.begin() + ptrdiff_t(at + 1 + g.below(std::min<size_t>(size - at, 16))),
                  uint8_t(g.below(2) != 0 ? 0xFF : 0x00));
      }
      break;
  }
}

std::vector<uint8_t> mutated_input(const std::vector<std::vector<uint8_t>>& pool, uint64_t seed, uint64_t index) {
  // Each input has a generator of its own, so that one is made again without the others.
  Generator g{seed * 0x100000001B3ull ^ (index + 1) * 0xD6E8FEB86659FD93ull};
  std::vector<uint8_t> bytes = pool[g.below(pool.size())];
  const size_t changes = 1 + g.below(4);
  for (size_t i = 0; i < changes; ++i) mutate_once(bytes, pool, g);
  return bytes;
}

// What a crash prints, set before each mutated input; plain data for the signal handler.
char g_current[160];

void say_current() {
  if (g_current[0] != '\0') {
    const ssize_t ignored = write(2, g_current, strlen(g_current));
    (void)ignored;
  }
}

void on_fatal(int sig) {
  say_current();
  signal(sig, SIG_DFL);
  raise(sig);
}

bool parse_number(std::string_view text, uint64_t& out) {
  if (text.empty()) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || v > (UINT64_MAX - 9) / 10) return false;
    v = v * 10 + uint64_t(c - '0');
  }
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
  uint64_t mutations = 0, seed = 1, writeIndex = 0;
  std::string writePath;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    bool ok = true;
    if (arg.starts_with("--mutations=")) {
      ok = parse_number(arg.substr(12), mutations);
    } else if (arg.starts_with("--mutation-seed=")) {
      ok = parse_number(arg.substr(16), seed);
    } else if (arg.starts_with("--mutation-write=")) {
      const std::string_view v = arg.substr(17);
      const size_t colon = v.find(':');
      ok = colon != std::string_view::npos && parse_number(v.substr(0, colon), writeIndex) && colon + 1 < v.size();
      if (ok) writePath = std::string(v.substr(colon + 1));
    } else {
      paths.emplace_back(arg);
    }
    if (!ok) {
      fprintf(stderr, "bad option %s\n", argv[i]);
      return 1;
    }
  }
  int inputs = 0;
  std::vector<std::vector<uint8_t>> pool;
  for (const std::string& path : paths) {
    std::error_code ec;
    std::vector<fs::path> files;
    if (fs::is_directory(path, ec)) {
      for (const auto& e : fs::recursive_directory_iterator(path, ec))
        if (e.is_regular_file()) files.push_back(e.path());
      if (files.empty()) {
        fprintf(stderr, "no inputs in %s\n", path.c_str());
        return 1;
      }
      std::sort(files.begin(), files.end());
    } else if (fs::is_regular_file(path, ec)) {
      files.push_back(path);
    } else {
      fprintf(stderr, "no input %s\n", path.c_str());
      return 1;
    }
    for (const fs::path& p : files) {
      std::ifstream f(p, std::ios::binary);
      std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      if (writePath.empty()) LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
      ++inputs;
      if ((mutations != 0 || !writePath.empty()) && bytes.size() <= kMaxMutatedSize) pool.push_back(std::move(bytes));
    }
  }
  if (!writePath.empty()) {
    if (pool.empty()) return 1;
    const std::vector<uint8_t> bytes = mutated_input(pool, seed, writeIndex);
    std::ofstream out(writePath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return out ? 0 : 1;
  }
  uint64_t made = 0;
  if (mutations != 0 && !pool.empty()) {
    for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) signal(sig, on_fatal);
#ifdef VASK_REPLAY_SANITIZED
    // A sanitizer's report ends the program without a signal.
    __sanitizer_set_death_callback(say_current);
#endif
    for (uint64_t i = 0; i < mutations; ++i) {
      const std::vector<uint8_t> bytes = mutated_input(pool, seed, i);
      snprintf(g_current, sizeof g_current,
               "\nduring mutated input %llu (seed %llu); --mutation-write=%llu:<file> saves it\n",
               static_cast<unsigned long long>(i), static_cast<unsigned long long>(seed),
               static_cast<unsigned long long>(i));
      LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
      ++made;
    }
    g_current[0] = '\0';
  }
  printf("%d inputs, %llu mutated\n", inputs, static_cast<unsigned long long>(made));
  return inputs > 0 ? 0 : 1;
}
