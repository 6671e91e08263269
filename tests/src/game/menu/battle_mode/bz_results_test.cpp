// Course bookkeeping: cleared marks per battle type and the courses they open.
#include <gtest/gtest.h>

#include "battle_mode/bz_results.h"
#include "bz_fixture.h"

namespace {

class BzResults : public bztest::World {};

// The marks add up from step to step, so the order matters. Course 3 opens at the seventh step,
// once courses 0, 1 and 2 are cleared in both types. Course 5 opens at the eighth, when course 4
// has both marks too. Clearing course 3 in type 0 leaves type 1 unmarked and course 6 closed.
TEST_F(BzResults, ClearedCoursesOpenTheNextOnes) {
  struct Step {
    int course, type;
    bool three, five;
  };
  const Step steps[] = {
      {0, 0, false, false}, {1, 0, false, false}, {2, 0, false, false}, {0, 1, false, false},
      {1, 1, false, false}, {4, 1, false, false}, {2, 1, true, false},  {4, 0, true, true},
      {3, 0, true, true},
  };
  for (const Step& s : steps) {
    section_->m_eBrekkaton = s.course;
    section_->m_eBattleType = s.type;
    menuTaisenCourseCleared(section_);
    EXPECT_EQ(savedataBattleGetCourseCleared(s.course, s.type), 1) << s.course << "/" << s.type;
    EXPECT_EQ(savedataBattleIsCourseUnlocked(3), s.three ? 1 : 0) << s.course << "/" << s.type;
    EXPECT_EQ(savedataBattleIsCourseUnlocked(5), s.five ? 1 : 0) << s.course << "/" << s.type;
  }
  EXPECT_EQ(savedataBattleGetCourseCleared(3, 1), 0);
  EXPECT_EQ(savedataBattleIsCourseUnlocked(6), 0);
}

}  // namespace
