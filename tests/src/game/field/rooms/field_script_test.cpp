/*
 * Checks the script event id's exchange and the model counter's reset.
 */
#include "field/field_script.h"

#include <gtest/gtest.h>

namespace {

TEST(FieldScript, TheEventIdAnswersThePreviousOneAndTheRoomResetsTheModelCounter) {
  const s32 before = scriptSetEventColID(7);
  EXPECT_EQ(scriptSetEventColID(-1), 7);
  EXPECT_EQ(scriptGetEventColID(), -1);
  // Puts the shared id back for whatever runs next.
  scriptSetEventColID(before);
  fn_801CBA84();
  EXPECT_EQ(pc_script_model_counter(), 0);
}

}  // namespace
