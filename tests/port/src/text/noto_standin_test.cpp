// The fallback font table, the CJK regional faces and the standin letters.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "pc_noto.h"
#include "pc_text_standin.h"
#include "support/scoped_env.h"

namespace {

// Rows run from 0 to 80, and an index outside them gives null rather than a neighbouring row. The
// Arabic row is probed in three separate blocks, the last above 0xFFFF, and once just past its
// main block.
TEST(NotoTable, RowsAndRanges) {
  EXPECT_EQ(pc_noto_count(), 81);
  EXPECT_EQ(pc_noto_font(81), nullptr);
  EXPECT_EQ(pc_noto_font(-1), nullptr);
  const PcNotoFont* arabic = pc_noto_font(8);
  ASSERT_NE(arabic, nullptr);
  EXPECT_STREQ(arabic->what, "Noto Sans Arabic");
  for (uint32_t cp : {0x0627u, 0xFEFBu, 0x10EC5u}) EXPECT_EQ(pc_noto_covers(arabic, cp), 1) << cp;
  EXPECT_EQ(pc_noto_covers(arabic, 0x0700), 0);
  // These rows also cover the plain letter A, so coverage alone does not tell which font should
  // draw it.
  for (int row : {0, 1, 2, 3, 80}) EXPECT_EQ(pc_noto_covers(pc_noto_font(row), 0x41), 1) << row;
  EXPECT_EQ(pc_noto_covers(nullptr, 0x41), 0);
  struct Row {
    int row;
    int32_t index;
    float wght;
    int32_t bold;
    int32_t color;
    const char* what;
  };
  // A sample of the table. None of these rows has both a weight and a bold value: where wght is
  // 500 bold is 0, and where bold is 16 wght is 0.
  const Row rows[] = {
      {0, 0, 500.0f, 0, 0, "Noto Sans"},          {1, -1, 0.0f, 0, 0, "Noto Sans CJK"},
      {3, 0, 0.0f, 16, 0, "Noto Sans Symbols 2"}, {24, 0, 500.0f, 0, 0, "Noto Sans Canadian Aboriginal"},
      {54, 0, 0.0f, 16, 0, "Noto Sans NKo"},      {73, 0, 500.0f, 0, 0, "Noto Serif Nyiakeng Puachue Hmong"},
      {79, 0, 0.0f, 16, 0, "Noto Sans Math"},     {80, 0, 0.0f, 0, 1, "Noto Color Emoji"}};
  for (const Row& r : rows) {
    const PcNotoFont* f = pc_noto_font(r.row);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->index, r.index) << r.row;
    EXPECT_EQ(f->wght, r.wght) << r.row;
    EXPECT_EQ(f->bold, r.bold) << r.row;
    EXPECT_EQ(f->color, r.color) << r.row;
    EXPECT_STREQ(f->what, r.what) << r.row;
  }
  EXPECT_EQ(pc_noto_is_cjk(0x4E00), 1);
  EXPECT_EQ(pc_noto_is_cjk(0x20000), 1);
  EXPECT_EQ(pc_noto_is_cjk(0x41), 0);
}

// SDL keeps its own copy of the environment, which later changes to the process variables do not
// reach, so both are set. All four variables are changed, or one left over from the machine could
// decide the language.
TEST(NotoCjk, RegionalFaces) {
  vasktest::ScopedEnv env;
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    env.set(name, "de_DE");
    SDL_SetEnvironmentVariable(SDL_GetEnvironment(), name, "de_DE", true);
  }
  // Needed after each change of the variables, so the system's face is worked out anew.
  pc_noto_system_face_reset();
  EXPECT_EQ(pc_noto_cjk_face(0x4E00, "zh-Hant"), PC_NOTO_CJK_TC);
  EXPECT_EQ(pc_noto_cjk_face(0x4E00, "zh-HK"), PC_NOTO_CJK_HK);
  EXPECT_EQ(pc_noto_cjk_face(0x4E00, "zh_MO"), PC_NOTO_CJK_HK);
  EXPECT_EQ(pc_noto_cjk_face(0x4E00, "zh"), PC_NOTO_CJK_SC);
  EXPECT_EQ(pc_noto_cjk_face(0x4E00, "ja"), PC_NOTO_CJK_JP);
  EXPECT_EQ(pc_noto_cjk_face(0x4E00, "en"), PC_NOTO_CJK_JP);  // no CJK locale
  // Hangul, kana and bopomofo settle the face by themselves, against the language that is passed.
  EXPECT_EQ(pc_noto_cjk_face(0xAC00, "ja"), PC_NOTO_CJK_KR);
  EXPECT_EQ(pc_noto_cjk_face(0x3042, "zh"), PC_NOTO_CJK_JP);
  EXPECT_EQ(pc_noto_cjk_face(0x3105, "ja"), PC_NOTO_CJK_TC);
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    // Only SDL's copy becomes Korean, while the process variables stay German. English names no
    // CJK face, so the lookup below falls back on the system's.
    SDL_SetEnvironmentVariable(SDL_GetEnvironment(), name, "ko_KR", true);
  }
  pc_noto_system_face_reset();
  EXPECT_EQ(pc_noto_cjk_face(0x4E00, "en"), PC_NOTO_CJK_KR);
  // Must come before the loop, which reads the restored values with getenv and copies them into
  // SDL's environment.
  env.restore();
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* now = getenv(name);
    if (now != nullptr) {
      SDL_SetEnvironmentVariable(SDL_GetEnvironment(), name, now, true);
    } else {
      SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), name);
    }
  }
  pc_noto_system_face_reset();
}

// The registry lives for the process; this test needs it fresh and makes every case in turn.
TEST(TextStandin, CodesInOrderOfFirstRequestUntilFull) {
  // 0xE000 is the first code handed out, so it being taken means the registry is no longer empty.
  if (pc_text_is_standin(0xE000) != 0) GTEST_SKIP() << "the registry was used before in this process";
  EXPECT_EQ(pc_text_real(0xE123), 0xE123u);
  EXPECT_EQ(pc_text_standin(0x41), 0x41);
  // A private use code passed in comes back as it is and takes no place in the registry, as the
  // next line confirms.
  EXPECT_EQ(pc_text_standin(0xE000), 0xE000);
  EXPECT_EQ(pc_text_is_standin(0xE000), 0);
  EXPECT_EQ(pc_text_standin(0x1F600), 0xE000);
  EXPECT_EQ(pc_text_standin(0x1F600), 0xE000);
  EXPECT_EQ(pc_text_real(0xE000), 0x1F600u);
  EXPECT_EQ(pc_text_is_standin(0xE000), 1);
  const char key[] = "cluster-key";
  EXPECT_EQ(pc_text_standin_cluster(key, sizeof key, 0x915), 0xE001);
  // The key alone identifies a cluster. The second request gets the same code, and the code point
  // from the first one stays, as the 0x915 below shows.
  EXPECT_EQ(pc_text_standin_cluster(key, sizeof key, 0x999), 0xE001);
  EXPECT_EQ(pc_text_standin_cluster(nullptr, 3, 1), 0);
  EXPECT_EQ(pc_text_standin_cluster(key, 0, 1), 0);
  // The refused requests above used up no code, so the next one is 0xE002.
  EXPECT_EQ(pc_text_standin(0x1F601), 0xE002);
  EXPECT_EQ(pc_text_real(0xE001), 0x915u);
  char out[sizeof key] = {};
  // This code stands for a single code point, not a cluster, so it has no key.
  EXPECT_EQ(pc_text_cluster_key(0xE000, out, sizeof out), 0u);
  char small[sizeof key - 1];
  memset(small, 'z', sizeof small);
  // One byte too small: nothing is copied, not even a part. The key's length includes its closing
  // zero, which the string comparison below needs.
  EXPECT_EQ(pc_text_cluster_key(0xE001, small, sizeof small), 0u);
  EXPECT_EQ(small[0], 'z');
  EXPECT_EQ(pc_text_cluster_key(0xE001, out, sizeof out), sizeof key);
  EXPECT_EQ(std::string(out), key);
  // Three of the 6400 codes from 0xE000 to 0xF8FF are taken, so 6397 new code points, up to
  // 0x218FC, use up the rest. The bound ends the loop if the last code never comes.
  for (uint32_t cp = 0x20000; pc_text_standin(cp) != 0xF8FF; ++cp) ASSERT_LT(cp, 0x30000u);
  // A code point not asked for before, so it would need a new code; 0 means none is left. Codes
  // given out earlier keep their meaning.
  EXPECT_EQ(pc_text_standin(0x30001), 0);
  EXPECT_EQ(pc_text_standin_cluster("other", 5, 1), 0);
  EXPECT_EQ(pc_text_real(0xE000), 0x1F600u);
  EXPECT_EQ(pc_text_is_modifier(0x200D), 1);
  EXPECT_EQ(pc_text_is_modifier(0x1F3FB), 1);
  EXPECT_EQ(pc_text_is_modifier(0xE0100), 1);
  EXPECT_EQ(pc_text_is_modifier(0x41), 0);
}

}  // namespace
