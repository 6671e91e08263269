// The battle modes' results: course bookkeeping after a cleared arena course.
#include "battle_mode/bz_results.h"

namespace {

bool cleared_both(s32 course) {
  return savedataBattleGetCourseCleared(course, 0) && savedataBattleGetCourseCleared(course, 1);
}

}  // namespace

extern "C" {

void menuTaisenCourseCleared(MenuBZBattle* s) {
  if (!savedataBattleGetCourseCleared(s->m_eBrekkaton, s->m_eBattleType)) {
    savedataBattleSetCourseCleared(s->m_eBrekkaton, s->m_eBattleType);
  }
  if (!savedataBattleIsCourseUnlocked(3) && cleared_both(0) && cleared_both(1) && cleared_both(2)) {
    savedataBattleUnlockCourse(3);
  }
  if (!savedataBattleIsCourseUnlocked(5) && cleared_both(4)) savedataBattleUnlockCourse(5);
}

}  // extern "C"
