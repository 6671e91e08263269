// The UI font provider on installed font files: a variable font's named instances become
// one face per weight at the width nearest 100, fallbacks are kept once in load order, and
// families are found by their lower-cased name.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ui_font_provider.h"

namespace vask_font_provider_test {

using namespace vask::ui_text;

const std::string kFpLatin = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
const std::string kFpBold = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf";
const std::string kFpEmoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
const std::string kFpInter = "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf";

#define FP_NEEDS(path) \
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed (tools/deps.sh installs it)"

// Runs the call with stdout captured and returns what was printed. GoogleTest allows one stdout
// capture at a time, so calls to this must not be nested.
std::string fp_quiet(const std::function<void()>& run) {
  ::testing::internal::CaptureStdout();
  run();
  fflush(stdout);
  return ::testing::internal::GetCapturedStdout();
}

TEST(FontProvider, VariationChoiceTakesTheWidthNearestHundredPerWeight) {
  // Each entry is weight, width and named instance, in order of weight and then width. The order
  // decides ties.
  const std::vector<FaceVariation> sorted = {{400, 75, 1}, {400, 100, 2}, {400, 125, 3}, {700, 90, 4}, {700, 110, 5}};
  // Weight 0 asks for every weight. For 400 the widths 75, 100 and 125 lie 25, 0 and 25 from 100,
  // so instance 2 is taken.
  std::vector<FaceVariation> all = choose_variations(sorted, 0);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].named_instance_index, 2);
  EXPECT_EQ(all[1].named_instance_index, 4);  // 90 and 110 tie: the first
  std::vector<FaceVariation> bold = choose_variations(sorted, 700);
  ASSERT_EQ(bold.size(), 1u);
  EXPECT_EQ(bold[0].named_instance_index, 4);
  // A weight that is not in the list gives nothing; the nearest is not put in its place.
  EXPECT_TRUE(choose_variations(sorted, 500).empty());
}

TEST(FontProvider, VariableFontGivesOneFacePerWeight) {
  FP_NEEDS(kFpInter);
  FontProvider p;
  ASSERT_TRUE(p.ok());
  // Weight 0 loads a face for each weight the file names, which is why both 400 and 700 can be
  // asked for from one load.
  std::string log = fp_quiet([&] { EXPECT_TRUE(p.load_font_face(kFpInter, 0, false, 0)); });
  EXPECT_NE(log.find("Loaded font face"), std::string::npos);
  FaceHandle* regular = p.font_face_handle("inter", FontStyle::Normal, 400, 16);
  FaceHandle* bold = p.font_face_handle("inter", FontStyle::Normal, 700, 16);
  ASSERT_NE(regular, nullptr);
  ASSERT_NE(bold, nullptr);
  EXPECT_NE(regular, bold);
  // A bold line is wider than the same line in the regular face.
  EXPECT_GT(bold->string_width("Wombat", ShapingContext{}), regular->string_width("Wombat", ShapingContext{}));
  EXPECT_EQ(p.font_face_handle("Inter", FontStyle::Normal, 400, 16), nullptr);  // names come lower-cased
  // At loading a weight must match exactly, unlike in font_face_handle(), where the nearest one
  // serves.
  log = fp_quiet([&] { EXPECT_FALSE(p.load_font_face(kFpInter, 0, false, 450)); });
  EXPECT_NE(log.find("Could not locate face with weight 450."), std::string::npos);
}

TEST(FontProvider, FallbacksKeptOnceInLoadOrderAndUsedByHandles) {
  FP_NEEDS(kFpLatin);
  FP_NEEDS(kFpEmoji);
  FontProvider p;
  fp_quiet([&] {
    EXPECT_TRUE(p.load_font_face(kFpLatin, 0, false, 0));
    EXPECT_TRUE(p.load_font_face(kFpEmoji, 0, true, 0));
    // Loading the same fallback again counts as success but adds no second entry, so the count
    // below is 1.
    EXPECT_TRUE(p.load_font_face(kFpEmoji, 0, true, 0));
  });
  EXPECT_EQ(p.count_fallback_faces(), 1);
  // With one fallback kept, 0 is the only valid index; the first past the end and a negative one
  // both give null.
  EXPECT_EQ(p.fallback_face(1, 16), nullptr);
  EXPECT_EQ(p.fallback_face(-1, 16), nullptr);
  ASSERT_NE(p.fallback_face(0, 16), nullptr);
  FaceHandle* h = p.font_face_handle("noto sans", FontStyle::Normal, 400, 16);
  ASSERT_NE(h, nullptr);
  h->string_width("ok \xF0\x9F\x98\x80", ShapingContext{});
  EXPECT_EQ(h->fallback_cluster_lookup().size(), 1u);
  EXPECT_GT(p.shape_caches().font_count(), 0u);
  p.release_font_resources();
  FaceHandle* again = p.font_face_handle("noto sans", FontStyle::Normal, 400, 16);
  ASSERT_NE(again, nullptr);
  // The borrowed emoji went with the old handle. The new one starts empty and borrows again when a
  // text needs it.
  EXPECT_TRUE(again->fallback_cluster_lookup().empty());
}

// A fallback face whose file this machine lacks (a script no installed package covers) is
// left out without the error line a file that is there but unreadable gets.
TEST(FontProvider, AFallbackFileTheMachineLacksIsLeftOutQuietly) {
  FontProvider p;
  // The load still returns false, so a caller can tell; only the error line is withheld. The third
  // argument marks the face as a fallback, and the next test shows that an ordinary face missing
  // its file does get the line.
  const std::string log = fp_quiet([&] { EXPECT_FALSE(p.load_font_face("/nonexistent/NotoSansX.ttf", 0, true, 400)); });
  EXPECT_EQ(log.find("Failed to load font face"), std::string::npos) << log;
}

TEST(FontProvider, FailedLoadsSayWhy) {
  FontProvider p;
  std::string log = fp_quiet([&] { EXPECT_FALSE(p.load_font_face("/nonexistent/x.ttf", 0, false, 0)); });
  EXPECT_NE(log.find("Failed to load font face from /nonexistent/x.ttf, could not open file."), std::string::npos);
  const uint8_t junk[64] = {1, 2, 3};
  // Data from memory has no path, so the message names 'memory' as its source. The family, style
  // and weight are passed in by the caller.
  log = fp_quiet([&] { EXPECT_FALSE(p.load_font_face(junk, sizeof junk, 0, "Junk", FontStyle::Normal, 400, false)); });
  EXPECT_NE(log.find("Failed to load font face from 'memory': Invalid or unsupported font face file format."),
            std::string::npos);
}

TEST(FontProvider, SevenHundredAndNineHundredTieForEightHundred) {
  FP_NEEDS(kFpLatin);
  FP_NEEDS(kFpBold);
  FontProvider p;
  fp_quiet([&] {
    EXPECT_TRUE(p.load_font_face(kFpLatin, 0, false, 400));
    // The bold file is registered twice, under 900 and then 700. The order is the point of the
    // test: 800 lies 100 from both, and the face loaded first wins.
    EXPECT_TRUE(p.load_font_face(kFpBold, 0, false, 900));
    EXPECT_TRUE(p.load_font_face(kFpBold, 0, false, 700));
  });
  FaceHandle* h800 = p.font_face_handle("noto sans", FontStyle::Normal, 800, 16);
  FaceHandle* h850 = p.font_face_handle("noto sans", FontStyle::Normal, 850, 16);
  FaceHandle* h900 = p.font_face_handle("noto sans", FontStyle::Normal, 900, 16);
  FaceHandle* h700 = p.font_face_handle("noto sans", FontStyle::Normal, 700, 16);
  EXPECT_EQ(h800, h900);  // the 900 face came first
  // 850 is 50 from 900 and 150 from 700, so no tie arises here.
  EXPECT_EQ(h850, h900);
  // An exact match gets its own face, though both were read from the same file.
  EXPECT_NE(h700, h900);
}

}  // namespace vask_font_provider_test
