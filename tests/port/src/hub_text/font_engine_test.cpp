// The UI font engine's install and users: VASK_UI_SHAPING decides once, the line says which
// HarfBuzz and FriBidi run, and the provider lives while a user does.
#include <gtest/gtest.h>

#include <fribidi.h>
#include <hb.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "pc_text.h"
#include "ui_font_engine.h"

namespace vask_font_engine_test {

using namespace vask::ui_text;

std::string fe_log(const std::function<void()>& run) {
  ::testing::internal::CaptureStdout();
  run();
  fflush(stdout);
  return ::testing::internal::GetCapturedStdout();
}

TEST(FontEngineInstall, ShapingIsOnUnlessTheSettingStartsWithZero) {
  const std::string on = std::string("[ui] text shaping on: HarfBuzz ") + hb_version_string() + ", FriBidi " +
                         fribidi_version() + ", the UI's HarfBuzz font engine\n";
  const std::string off = "[ui] VASK_UI_SHAPING=0: Dear ImGui's own font path (no shaping, no bidi)\n";
  struct Case {
    const char* value;
    bool shaped;
  };
  for (const Case& c : {Case{nullptr, true}, Case{"", true}, Case{"1", true}, Case{"no", true}, Case{"0", false},
                        Case{"00", false}, Case{"0 please", false}}) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "(unset)");
    FontEngineInstall install;
    EXPECT_EQ(fe_log([&] { install.install(c.value); }), c.shaped ? on : off);
    EXPECT_EQ(install.shaped(), c.shaped);
    EXPECT_EQ(install.engine() != nullptr, c.shaped);
    // Once decided, a second call neither changes it nor logs again.
    FontEngine* engine = install.engine();
    EXPECT_EQ(fe_log([&] { install.install(c.shaped ? "0" : nullptr); }), "");
    EXPECT_EQ(install.shaped(), c.shaped);
    EXPECT_EQ(install.engine(), engine);
  }
}

TEST(FontEngineInstall, TheVersionsAreTheLibrariesRunning) {
  // The versions come from the libraries at run time, not from a text of ours.
  EXPECT_EQ(fribidi_version(), FRIBIDI_VERSION);
  EXPECT_STREQ(hb_version_string(), HB_VERSION_STRING);
}

TEST(FontEngineInstall, TheProgramsInstallWithShapingOffStaysOff) {
  // Off is the only decision a test may make for the whole test program: a canvas made
  // later in the same run must not find an engine it did not ask for.
  setenv("VASK_UI_SHAPING", "0", 1);
  const std::string first = fe_log([] { pc_ui_font_engine_install(); });
  unsetenv("VASK_UI_SHAPING");
  const std::string second = fe_log([] { pc_ui_font_engine_install(); });
  if (first.empty()) GTEST_SKIP() << "the program's install ran before this test";
  EXPECT_EQ(first, "[ui] VASK_UI_SHAPING=0: Dear ImGui's own font path (no shaping, no bidi)\n");
  EXPECT_EQ(second, "");
  EXPECT_EQ(pc_ui_text_shaped(), 0);
  EXPECT_EQ(installed_font_engine(), nullptr);
}

TEST(FontEngine, TheProviderLivesWhileAUserDoes) {
  FontEngine engine;
  EXPECT_EQ(engine.provider(), nullptr);
  EXPECT_FALSE(engine.load_font_face("/nonexistent.ttf", 0, false, 0)) << "no provider, no load";
  EXPECT_EQ(engine.font_face_handle("noto sans", FontStyle::Normal, 400, 16), nullptr);
  ASSERT_TRUE(engine.initialize());
  FontProvider* provider = engine.provider();
  ASSERT_NE(provider, nullptr);
  ASSERT_TRUE(engine.initialize());
  EXPECT_EQ(engine.provider(), provider) << "the second user shares the first's";
  const uint64_t generation = engine.generation();
  engine.shutdown();
  EXPECT_EQ(engine.provider(), provider);
  EXPECT_EQ(engine.generation(), generation);
  engine.release_font_resources();
  EXPECT_GT(engine.generation(), generation) << "glyph pictures went";
  engine.shutdown();
  EXPECT_EQ(engine.provider(), nullptr);
  engine.shutdown();  // one too many does nothing
  EXPECT_EQ(engine.provider(), nullptr);
}

}  // namespace vask_font_engine_test
