// The archive loader as the room manager's tests see it: with the fake on, every file
// group is loaded at once and each request is noted; off, the real loader answers (the
// sound tests rely on it). The calls reach here through the linker's wrapping
// (tests/CMakeLists.txt).
#include <string>

#include "floor_fixture.h"

FakeArchives g_fake_archives;

extern "C" {
s32 __real_fn_8017B3E4(u32 archive);
s32 __real_fn_8017B2CC(u32 archive);
s32 __wrap_fn_8017B3E4(u32 archive);
s32 __wrap_fn_8017B2CC(u32 archive);

s32 __wrap_fn_8017B3E4(u32 archive) {
  if (!g_fake_archives.on) return __real_fn_8017B3E4(archive);
  g_fake_archives.calls.push_back("load " + std::to_string(archive));
  return 1;
}

s32 __wrap_fn_8017B2CC(u32 archive) {
  if (!g_fake_archives.on) return __real_fn_8017B2CC(archive);
  return 0;
}
}  // extern "C"
