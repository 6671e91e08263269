/*
 * Tests how a thread gets its name, priority and processor affinity, and how the processors
 * sharing a cache are found. The search tests write a small imitation of Linux's cpu cache tree
 * into a scratch folder and pass its root to find_cache_domain, so results don't depend on the
 * machine. Name and priority tests run on a throwaway thread because those settings stay with the
 * thread that takes them. Affinity tests run in a child process and report through its exit code,
 * since the search result is kept for the life of a process.
 */
#include "doredo/thread.hpp"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fs = std::filesystem;
using doredo::thread::Affinity;
using doredo::thread::CacheDomain;
using doredo::thread::Options;
using doredo::thread::Priority;
using doredo::thread::Processor;

namespace {

// The strings are borrowed. Callers may pass c_str() of a temporary because add_cpu writes the
// files before the full expression ends.
struct CacheEntry {
  unsigned index;
  const char* level;
  const char* type;
  const char* shared;
};

void write_text(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text << "\n";
}

// A cpuN/cache/indexK tree in the layout Linux's sysfs uses.
void add_cpu(const fs::path& root, unsigned cpu, const std::vector<CacheEntry>& caches) {
  fs::create_directories(root / ("cpu" + std::to_string(cpu)) / "cache");
  for (const CacheEntry& cache : caches) {
    const fs::path dir = root / ("cpu" + std::to_string(cpu)) / "cache" / ("index" + std::to_string(cache.index));
    write_text(dir / "level", cache.level);
    write_text(dir / "type", cache.type);
    write_text(dir / "shared_cpu_list", cache.shared);
  }
}

// Process id and counter keep folders apart, both between test processes running side by side and
// between tests in one process. A leftover from an earlier process with the same id is removed
// first.
fs::path fresh_dir(const char* name) {
  static std::atomic<int> counter{0};
  const fs::path dir = fs::temp_directory_path() /
                       (std::string(name) + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::vector<uint32_t> numbers(const std::optional<CacheDomain>& domain) {
  std::vector<uint32_t> out;
  for (const Processor& p : domain->processors) {
    EXPECT_EQ(p.group, 0);
    out.push_back(p.number);
  }
  return out;
}

// Pid 0 means the calling thread, not the whole process. The result is in ascending order, so two
// masks can be compared as vectors; a failed call gives an empty list.
std::vector<uint32_t> current_affinity() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) != 0) {
    return {};
  }
  std::vector<uint32_t> cpus;
  for (uint32_t cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &set)) {
      cpus.push_back(cpu);
    }
  }
  return cpus;
}

bool set_affinity(const std::vector<uint32_t>& cpus) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (uint32_t cpu : cpus) {
    CPU_SET(cpu, &set);
  }
  return sched_setaffinity(0, sizeof(set), &set) == 0;
}

std::string current_name() {
  char name[64] = {};
  pthread_getname_np(pthread_self(), name, sizeof(name));
  return name;
}

// ---- the cache search ------------------------------------------------------------------------

class CacheSearchTest : public testing::Test {
 protected:
  // Processor 0 sees its sharing widen with the level: 0, then 0-1, then 0-3. The level 4
  // instruction cache lists 0-7 and would win if the type were ignored.
  void SetUp() override {
    m_root = fresh_dir("doredo-cpu");
    add_cpu(m_root, 0,
            {{0, "1", "Data", "0"},
             {1, "1", "Instruction", "0-7"},
             {2, "2", "Unified", "0-1"},
             {3, "3", "Unified", "0-3"},
             {4, "4", "Instruction", "0-7"}});  // instruction caches never count
  }
  void TearDown() override { fs::remove_all(m_root); }

  fs::path m_root;
};

TEST_F(CacheSearchTest, LargestDataOrUnifiedCache) {
  const auto domain = doredo::thread::internal::find_cache_domain(m_root, 0, nullptr);
  ASSERT_TRUE(domain);
  EXPECT_EQ(domain->cacheLevel, 3);
  EXPECT_THAT(numbers(domain), testing::ElementsAre(0, 1, 2, 3));
}

TEST_F(CacheSearchTest, LimitedToAllowedProcessors) {
  // The level 3 list 0-3 cut down to {0, 2, 5} leaves 0 and 2; processor 5 is allowed but does not
  // share the cache.
  const std::vector<uint32_t> allowed{0, 2, 5};
  auto domain = doredo::thread::internal::find_cache_domain(m_root, 0, &allowed);
  ASSERT_TRUE(domain);
  EXPECT_EQ(domain->cacheLevel, 3);
  EXPECT_THAT(numbers(domain), testing::ElementsAre(0, 2));

  // No cache lists an allowed processor: nothing found.
  const std::vector<uint32_t> elsewhere{5, 6};
  EXPECT_FALSE(doredo::thread::internal::find_cache_domain(m_root, 0, &elsewhere));
}

TEST_F(CacheSearchTest, SkipsCachesWithoutTheProcessorOrUnreadable) {
  // Each of the last three entries has a higher level than the one before, so accepting any of
  // them would change the result. Only levels 1 and 2 remain, and level 2 wins.
  add_cpu(m_root, 1,
          {{0, "1", "Data", "1"},
           {1, "2", "Unified", "0-1"},
           {2, "3", "Unified", "4-7"},  // does not hold processor 1
           {3, "4", "Unified", "0-x"},  // malformed list
           {4, "5", "Unified", "7-0"}});  // malformed range
  const auto domain = doredo::thread::internal::find_cache_domain(m_root, 1, nullptr);
  ASSERT_TRUE(domain);
  EXPECT_EQ(domain->cacheLevel, 2);
  EXPECT_THAT(numbers(domain), testing::ElementsAre(0, 1));
}

TEST_F(CacheSearchTest, EqualLevelsKeepTheFirstInIndexOrder) {
  // As text, index10 sorts before index2, so getting 2-3 shows that indexes are ordered as
  // numbers. This tree also has no index0, which must not end the search.
  add_cpu(m_root, 2, {{2, "2", "Unified", "2-3"}, {10, "2", "Data", "0-3,8,9-10"}});
  const auto domain = doredo::thread::internal::find_cache_domain(m_root, 2, nullptr);
  ASSERT_TRUE(domain);
  EXPECT_THAT(numbers(domain), testing::ElementsAre(2, 3));

  add_cpu(m_root, 3, {{0, "2", "Data", "0-3,8,9-10"}});
  EXPECT_THAT(numbers(doredo::thread::internal::find_cache_domain(m_root, 3, nullptr)),
              testing::ElementsAre(0, 1, 2, 3, 8, 9, 10));
}

TEST_F(CacheSearchTest, MissingRecordsFindNothing) {
  EXPECT_FALSE(doredo::thread::internal::find_cache_domain(m_root, 7, nullptr));
  EXPECT_FALSE(doredo::thread::internal::find_cache_domain(m_root / "nowhere", 0, nullptr));
}

// ---- naming and priority ---------------------------------------------------------------------

// Runs `body` on a fresh thread, so that names and priorities never stick to the test's.
template <typename F>
void on_new_thread(F body) {
  std::thread(body).join();
}

// Linux keeps 15 bytes of a thread name plus the terminator. In the third case 14 letters and a
// two-byte character make 16, and a cut at 15 would split that character, so all of it goes.
TEST(ThreadName, SetsAndCutsAtCharacterBoundary) {
  struct Case {
    std::string given;
    std::string shown;
  };
  const Case cases[] = {
      {"Main thread", "Main thread"},
      {"A very long worker name", "A very long wor"},  // cut at 15 bytes
      {"abcdefghijklmn\xc3\xa9", "abcdefghijklmn"},  // 16 bytes: é does not fit whole
      {"abcdefghijkl\xe2\x82\xac!", "abcdefghijkl\xe2\x82\xac"},  // € ends at byte 15
  };
  for (const Case& c : cases) {
    on_new_thread([&] {
      doredo::thread::set_current(Options{c.given, Priority::Normal, Affinity::None});
      EXPECT_EQ(current_name(), c.shown) << c.given;
    });
  }
}

TEST(ThreadName, EmptyOrInvalidNameLeavesTheName) {
  for (const std::string& name : {std::string(), std::string("bad\xff")}) {
    on_new_thread([&] {
      // A new thread inherits its creator's name, so a known one is set to make an unwanted change
      // visible.
      pthread_setname_np(pthread_self(), "before");
      doredo::thread::set_current(Options{name, Priority::Normal, Affinity::None});
      EXPECT_EQ(current_name(), "before");
    });
  }
}

TEST(ThreadPriority, LowLowersTheThread) {
  on_new_thread([] {
    // Linux holds the nice value per thread, and PRIO_PROCESS with a thread id reads that one
    // thread. A larger value means a lower priority, hence the greater-than below.
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    errno = 0;
    const int before = getpriority(PRIO_PROCESS, tid);
    doredo::thread::set_current(Options{"", Priority::Low, Affinity::None});
    EXPECT_GT(getpriority(PRIO_PROCESS, tid), before);
  });
}

// ---- shared-cache affinity ---------------------------------------------------------------
// The search happens once per process, so each of these runs in a child process.

class SharedCacheDeathTest : public testing::Test {
 protected:
  void SetUp() override {
    // The threadsafe style runs the test binary anew for the child instead of only forking, so the
    // child starts without a search result from the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    m_root = fresh_dir("doredo-affinity");
  }
  void TearDown() override { fs::remove_all(m_root); }

  // Ends the child process; a re-executed child has its own folder to remove.
  [[noreturn]] void finish(int code) {
    fs::remove_all(m_root);
    std::exit(code);
  }

  fs::path m_root;
};

TEST_F(SharedCacheDeathTest, OneSearchServesEveryLaterThread) {
  const std::vector<uint32_t> allowed = current_affinity();
  if (allowed.size() < 2) {
    GTEST_SKIP() << "needs two processors";
  }
  // Tree A: every processor's largest cache is its own. Tree B: all share one.
  const fs::path own = m_root / "own";
  const fs::path all = m_root / "all";
  std::string list;
  for (uint32_t cpu : allowed) {
    list += (list.empty() ? "" : ",") + std::to_string(cpu);
  }
  for (uint32_t cpu : allowed) {
    add_cpu(own, cpu,
            {{0, "1", "Data", std::to_string(cpu).c_str()}, {1, "2", "Unified", std::to_string(cpu).c_str()}});
    add_cpu(all, cpu, {{0, "1", "Data", std::to_string(cpu).c_str()}, {1, "3", "Unified", list.c_str()}});
  }
  const Options options{"", Priority::Normal, Affinity::SharedCache};

  EXPECT_EXIT(
      {
        doredo::thread::internal::set_current(options, own);
        const std::vector<uint32_t> first = current_affinity();
        if (first.size() != 1) {
          finish(2);
        }
        std::vector<uint32_t> second;
        std::thread([&] {
          set_affinity(allowed);  // undo what the thread inherited
          // A second search would find the shared cache and leave all allowed processors, at least
          // two, rather than the single one in first.
          doredo::thread::internal::set_current(options, all);  // must not search again
          second = current_affinity();
        }).join();
        finish(second == first ? 0 : 3);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(SharedCacheDeathTest, FailedSearchIsNotRepeated) {
  const std::vector<uint32_t> allowed = current_affinity();
  if (allowed.size() < 2) {
    GTEST_SKIP() << "needs two processors";
  }
  for (uint32_t cpu : allowed) {
    add_cpu(m_root, cpu, {{0, "2", "Unified", std::to_string(cpu).c_str()}});
  }
  const Options options{"", Priority::Normal, Affinity::SharedCache};
  EXPECT_EXIT(
      {
        doredo::thread::internal::set_current(options, m_root / "nowhere");
        if (current_affinity() != allowed) {
          finish(2);
        }
        doredo::thread::internal::set_current(options, m_root);
        finish(current_affinity() == allowed ? 0 : 3);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(SharedCacheDeathTest, RealMachineKeepsASubsetOfTheAllowedProcessors) {
  const std::vector<uint32_t> allowed = current_affinity();
  // The machine's real caches are unknown here, so only limits are checked: the mask is not empty
  // (2), holds nothing outside the initial one (3), and the name was set in the same call (4).
  EXPECT_EXIT(
      {
        doredo::thread::set_current(Options{"Main thread", Priority::Normal, Affinity::SharedCache});
        const std::vector<uint32_t> after = current_affinity();
        if (after.empty()) {
          finish(2);
        }
        for (uint32_t cpu : after) {
          if (std::find(allowed.begin(), allowed.end(), cpu) == allowed.end()) {
            finish(3);
          }
        }
        finish(current_name() == "Main thread" ? 0 : 4);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
