/*
 * Runs the engine's task lists on a fresh heap for each test, with six slots shared by per-frame
 * and retrace tasks and three for background ones. Each task gets the same callback, which records
 * the task's name and then runs the action, if there is one, that the test tied to its id; this
 * lets a test change the list in the middle of a walk. Expectations compare names, either in the
 * order the tasks ran or in the order they are linked. The records are globals because the
 * callback is handed an id and not the fixture, so SetUp must empty them.
 */
#include "kx/kx_gapp.h"

#include <stdint.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kx_test_support.h"

namespace {

std::vector<std::string> g_ran;
std::map<uint32_t, std::function<void(uint32_t)>> g_actions;
std::map<uint32_t, std::string> g_names;

void named_task(uint32_t id, void*) {
  g_ran.push_back(g_names[id]);
  // The name is recorded before the action runs, so a task that terminates itself still shows up
  // in that walk.
  auto it = g_actions.find(id);
  if (it != g_actions.end()) it->second(id);
}

class KxGapp : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    EngineHeap::SetUp();
    KXgappInit(6, 3);
    ASSERT_NE(_gappStructList, nullptr);
    g_ran.clear();
    g_actions.clear();
    g_names.clear();
  }

  uint32_t task(const std::string& name, int32_t kind, uint8_t priority) {
    const uint32_t id = KXgappCreate(kind, priority, nullptr, named_task);
    // Id 0 means that no slot was free, so no name is stored for it.
    if (id != 0) g_names[id] = name;
    return id;
  }

  std::vector<std::string> run_frame() {
    g_ran.clear();
    KXgappUpdate();
    return g_ran;
  }

  // The run list's names, head first.
  std::vector<std::string> list() {
    std::vector<std::string> out;
    // Ids count from one: the task in slot 0 of the array has id 1.
    for (KXgappTask* t = _gappListTop; t != nullptr; t = t->next)
      out.push_back(g_names[uint32_t(t - _gappStructList) + 1]);
    return out;
  }
};

using V = std::vector<std::string>;

TEST_F(KxGapp, PriorityOrderWithTheNewestFirstAmongEquals) {
  task("A255", KXGAPP_FRAME, 255);
  task("B255", KXGAPP_FRAME, 255);
  task("C0", KXGAPP_FRAME, 0);
  task("D10", KXGAPP_FRAME, 10);
  task("E10", KXGAPP_FRAME, 10);
  EXPECT_EQ(run_frame(), (V{"C0", "E10", "D10", "B255", "A255"}));
}

TEST_F(KxGapp, EachDriverRunsItsOwnKind) {
  task("frame", KXGAPP_FRAME, 5);
  task("retrace", KXGAPP_RETRACE, 5);
  // The list already holds two tasks, so this one is set aside as pending and not linked yet.
  task("background", KXGAPP_BACKGROUND, 5);
  EXPECT_EQ(run_frame(), V{"frame"});
  g_ran.clear();
  gappVSyncCallback(1);
  EXPECT_EQ(g_ran, V{"retrace"});
  g_ran.clear();
  gappBackgroundStep();  // merges the pending task after its walk
  EXPECT_EQ(g_ran, V{});
  gappBackgroundStep();
  EXPECT_EQ(g_ran, V{"background"});
}

TEST_F(KxGapp, ABackgroundTaskOnAnEmptyListIsTheHeadAtOnce) {
  task("bg", KXGAPP_BACKGROUND, 50);
  EXPECT_EQ(list(), V{"bg"});
  gappBackgroundStep();
  EXPECT_EQ(g_ran, V{"bg"});
}

TEST_F(KxGapp, PendingBackgroundTasksMergeOldestFirstAheadOfTheirEquals) {
  task("old", KXGAPP_FRAME, 20);
  task("bg1", KXGAPP_BACKGROUND, 20);
  task("bg2", KXGAPP_BACKGROUND, 20);
  task("late", KXGAPP_FRAME, 30);
  EXPECT_EQ(list(), (V{"old", "late"}));
  gappBackgroundStep();
  // Both merged tasks land ahead of "old" at the same priority 20, yet bg1 stays before bg2. Two
  // per-frame tasks created in that order would stand the other way round.
  EXPECT_EQ(list(), (V{"bg1", "bg2", "old", "late"}));
}

TEST_F(KxGapp, SlotRangesAreSeparate) {
  for (int i = 0; i < 3; ++i) ASSERT_NE(task("bg", KXGAPP_BACKGROUND, 1), 0u);
  EXPECT_EQ(task("bg", KXGAPP_BACKGROUND, 1), 0u);
  for (int i = 0; i < 6; ++i) ASSERT_NE(task("f", i % 2 ? KXGAPP_FRAME : KXGAPP_RETRACE, 1), 0u);
  EXPECT_EQ(task("f", KXGAPP_FRAME, 1), 0u);
  EXPECT_EQ(task("r", KXGAPP_RETRACE, 1), 0u);
}

TEST_F(KxGapp, ABlockedTaskKeepsItsPlace) {
  task("a", KXGAPP_FRAME, 1);
  const uint32_t b = task("b", KXGAPP_FRAME, 2);
  task("c", KXGAPP_FRAME, 3);
  KXgappBlock(b);
  task("d", KXGAPP_FRAME, 2);
  // The blocked task is skipped but stays linked, so the newer "d" goes in front of it at priority
  // 2. Once unblocked, "b" runs from that same place.
  EXPECT_EQ(run_frame(), (V{"a", "d", "c"}));
  KXgappUnblock(b);
  EXPECT_EQ(run_frame(), (V{"a", "d", "b", "c"}));
}

TEST_F(KxGapp, ChangesDuringAWalk) {
  struct Case {
    const char* what;
    std::function<void(uint32_t self, uint32_t b)> action;  // run by task "a"
    V first;
    V second;
  };
  // While "a" runs, the walk has already saved "b" as its successor. A new task at priority 3 lies
  // behind "b" and is still reached; one at priority 1 goes in front of "a" and is missed until
  // the next frame. Terminating "b" costs "c" its turn in that frame, while blocking "b" does not.
  const Case cases[] = {
      {"a new task behind the saved successor runs in the same walk",
       [this](uint32_t, uint32_t) { task("new", KXGAPP_FRAME, 3); }, V{"a", "b", "new", "c"}, V{"a", "b", "new", "c"}},
      {"a new task in front of the saved successor waits for the next walk",
       [this](uint32_t, uint32_t) { task("new", KXGAPP_FRAME, 1); }, V{"a", "b", "c"}, V{"new", "a", "b", "c"}},
      {"terminating the running task", [](uint32_t self, uint32_t) { KXgappTerminate(self); }, V{"a", "b", "c"},
       V{"b", "c"}},
      {"terminating the next task ends the walk", [](uint32_t, uint32_t b) { KXgappTerminate(b); }, V{"a"},
       V{"a", "c"}},
      {"blocking the next task", [](uint32_t, uint32_t b) { KXgappBlock(b); }, V{"a", "c"}, V{"a", "c"}},
  };
  bool first = true;
  for (const Case& c : cases) {
    // The framework sets the fixture up once per test, so later cases rebuild the heap and the
    // task lists themselves.
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    const uint32_t a = task("a", KXGAPP_FRAME, 1);
    const uint32_t b = task("b", KXGAPP_FRAME, 2);
    task("c", KXGAPP_FRAME, 4);
    bool done = false;
    // The action happens in the first frame only, so the second frame shows its lasting effect.
    // The lambda refers to locals of this iteration and must not run after it; SetUp empties
    // g_actions before the next case.
    g_actions[a] = [&](uint32_t self) {
      if (!done) c.action(self, b);
      done = true;
    };
    EXPECT_EQ(run_frame(), c.first) << c.what;
    EXPECT_EQ(run_frame(), c.second) << c.what;
  }
}

TEST_F(KxGapp, TerminatingAPendingBackgroundTaskKeepsItOutOfTheList) {
  task("f", KXGAPP_FRAME, 1);
  const uint32_t bg = task("bg", KXGAPP_BACKGROUND, 9);
  task("bg2", KXGAPP_BACKGROUND, 9);
  KXgappTerminate(bg);
  gappBackgroundStep();
  EXPECT_EQ(list(), (V{"f", "bg2"}));
  // The freed slot is reused and linked once.
  EXPECT_EQ(task("bg3", KXGAPP_BACKGROUND, 5), bg);
  gappBackgroundStep();
  // Priority 5 puts "bg3" between "f" at 1 and "bg2" at 9.
  EXPECT_EQ(list(), (V{"f", "bg3", "bg2"}));
}

TEST_F(KxGapp, CurrentTaskNamesItsIdAndPriority) {
  task("x", KXGAPP_FRAME, 1);
  task("y", KXGAPP_RETRACE, 1);
  const uint32_t id = task("z", KXGAPP_FRAME, 10);
  ASSERT_EQ(id, 3u);
  uint32_t seen = 0;
  g_actions[id] = [&seen](uint32_t) { seen = pc_gapp_current_task(); };
  run_frame();
  // The id sits above the low byte, which holds the priority: 3 << 8 | 10 is 0x30A.
  EXPECT_EQ(seen, 0x30Au);
  EXPECT_EQ(pc_gapp_current_task(), 0u);
}

TEST_F(KxGapp, RunTaskRunsOnlyAnUnblockedPerFrameTask) {
  const uint32_t frame = task("frame", KXGAPP_FRAME, 1);
  const uint32_t retrace = task("retrace", KXGAPP_RETRACE, 1);
  const uint32_t background = task("background", KXGAPP_BACKGROUND, 1);
  const uint32_t blocked = task("blocked", KXGAPP_FRAME, 1);
  KXgappBlock(blocked);
  // Besides the two other kinds and the blocked task, 5 is a slot without a task, 0 is the id of a
  // failed creation, and 10 and 99 lie past the nine slots.
  for (uint32_t id : {retrace, background, blocked, 5u, 0u, 10u, 99u}) EXPECT_EQ(pc_gapp_run_task(id), 0) << id;
  EXPECT_TRUE(g_ran.empty());
  uint32_t seen = 0;
  g_actions[frame] = [&seen](uint32_t) { seen = pc_gapp_current_task(); };
  EXPECT_EQ(pc_gapp_run_task(frame), 1);
  EXPECT_EQ(g_ran, V{"frame"});
  EXPECT_EQ(seen, (frame << 8) | 1u);
  EXPECT_EQ(pc_gapp_current_task(), 0u);
}

}  // namespace
