// Stands in front of the C library's rename for the whole test program, so that a test
// can make the atomic writer's last step fail while everything before it succeeds.
#include <dlfcn.h>

#include <atomic>
#include <cerrno>

namespace cardtest {
std::atomic<int> g_renameFailures{0};
}

extern "C" int rename(const char* from, const char* to) {
  int left = cardtest::g_renameFailures.load();
  while (left > 0) {
    if (cardtest::g_renameFailures.compare_exchange_weak(left, left - 1)) {
      errno = EIO;
      return -1;
    }
  }
  using RenameFn = int (*)(const char*, const char*);
  static const auto real = reinterpret_cast<RenameFn>(dlsym(RTLD_NEXT, "rename"));
  return real(from, to);
}
