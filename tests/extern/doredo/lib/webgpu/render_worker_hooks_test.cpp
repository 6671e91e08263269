// The device code's view of the render worker: the defaults while no frame core registered
// one, and the registered hooks, with idle pauses undone only when they were taken.
#include <gtest/gtest.h>

#include "doredo/webgpu/render_worker_hooks.hpp"
#include "gpu_test_support.hpp"

namespace {

namespace rw = doredo::webgpu::render_worker;

int g_syncs = 0;
int g_pauses = 0;
int g_resumes = 0;
bool g_grantPause = false;

class RenderWorkerHooks : public testing::Test {
 protected:
  void SetUp() override { g_syncs = g_pauses = g_resumes = 0; }
  void TearDown() override { gpu_test::register_render_worker_hooks(); }
};

TEST_F(RenderWorkerHooks, UnsetThereIsNoWorkerToWaitForOrPause) {
  rw::set_hooks({});
  rw::synchronize();  // returns at once
  EXPECT_FALSE(rw::is_worker_thread());
  { rw::IdleHookPause pause; }  // nothing to hold off
}

TEST_F(RenderWorkerHooks, RegisteredHooksAnswerAndAPauseIsResumedOnlyWhenTaken) {
  rw::set_hooks({.synchronize = [] { ++g_syncs; },
                 .is_worker_thread = [] { return true; },
                 .pause_idle = [] { return ++g_pauses, g_grantPause; },
                 .resume_idle = [] { ++g_resumes; }});
  rw::synchronize();
  EXPECT_EQ(g_syncs, 1);
  EXPECT_TRUE(rw::is_worker_thread());

  g_grantPause = true;
  {
    rw::IdleHookPause outer;
    rw::IdleHookPause inner;
    EXPECT_EQ(g_pauses, 2);
    EXPECT_EQ(g_resumes, 0);
  }
  EXPECT_EQ(g_resumes, 2);

  g_grantPause = false;  // pausing turned off: no resume may follow
  { rw::IdleHookPause pause; }
  EXPECT_EQ(g_pauses, 3);
  EXPECT_EQ(g_resumes, 2);
}

}  // namespace
