// The embedded resources' ids: the first is 1, they count up, and 0 never comes.
#include <gtest/gtest.h>

#include "sequence/sequence_ids.h"

namespace {

TEST(SequenceIds, CountUpAndSkipZero) {
  wazaSequenceResIdCounter = 0;
  EXPECT_EQ(wazaSequenceSysGetResID(), 1u);
  EXPECT_EQ(wazaSequenceSysGetResID(), 2u);
  wazaSequenceResIdCounter = 0xFFFFFFFEu;
  EXPECT_EQ(wazaSequenceSysGetResID(), 0xFFFFFFFFu);
  EXPECT_EQ(wazaSequenceSysGetResID(), 1u);
  EXPECT_EQ(wazaSequenceSysGetResID(), 2u);
}

}  // namespace
