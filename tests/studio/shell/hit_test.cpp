/*
 * Checks how clickable areas are recorded and looked up: a point resolves to the latest recorded
 * area that contains it, or to HIT_NONE. The clip trims areas while they are being recorded, not
 * at lookup.
 */
#include "studio/hit.h"

#include <gtest/gtest.h>

using namespace studio;

TEST(StudioHits, TheAreaRecordedLastWinsAndEdgesFollowTheRule) {
  HitList hits;
  EXPECT_EQ(hit_at(hits, 5, 5), HIT_NONE);
  hit(hits, Rect{0, 0, 100, 50}, HIT_ROW);
  hit(hits, Rect{50, 10, 100, 50}, HIT_PLAY);
  EXPECT_EQ(hit_at(hits, 60, 20), HIT_PLAY);
  EXPECT_EQ(hit_at(hits, 10, 20), HIT_ROW);
  EXPECT_EQ(hit_at(hits, 0, 0), HIT_ROW) << "left and top edges are inside";
  EXPECT_EQ(hit_at(hits, 150, 30), HIT_NONE) << "the right edge is outside";
  EXPECT_EQ(hit_at(hits, 20, 50), HIT_NONE) << "the bottom edge is outside";
}

TEST(StudioHits, TheClipCutsAreasToItsHorizontalSpan) {
  HitList hits;
  hit_clip() = Rect{100, 0, 200, 30};
  hit(hits, Rect{250, 0, 100, 30}, HIT_PTAB);
  hit(hits, Rect{320, 0, 80, 30}, HIT_PTAB + 1);
  hit(hits, Rect{150, 40, 20, 60}, HIT_PTAB_CLOSE);
  // The clip spanned x 100 to 300, so 250 to 350 shrank to a width of 50 and 320 was dropped; with
  // an empty clip 320 records again.
  hit_clip() = Rect{};
  hit(hits, Rect{320, 0, 80, 30}, HIT_HOME);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].r.x, 250);
  EXPECT_EQ(hits[0].r.w, 50);
  EXPECT_EQ(hits[1].id, HIT_PTAB_CLOSE);
  EXPECT_EQ(hits[1].r.y, 40);
  EXPECT_EQ(hits[1].r.h, 60) << "the clip's vertical span is not applied";
  EXPECT_EQ(hits[2].id, HIT_HOME);
}
