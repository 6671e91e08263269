// The F1 debug panel in a headless Dear ImGui context: F1 toggles it only while the toolkit
// is on, every section builds, a pause shows its line with the window hidden, the typed speed
// and the slot are clamped, and the spot filter.
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "imgui.h"
#include "imgui_internal.h"
#include "pc_debug.h"
#include "pc_debug_ui.h"
#include "support/scoped_env.h"

namespace {

class DebugPanel : public testing::Test {
 protected:
  void SetUp() override {
    env_.set("VASK_DEBUG", "1");
    env_.set("VASK_DEBUG_AT", nullptr);
    env_.set("VASK_DEBUG_CMD", nullptr);
    pc_debug_reset();
    pc_debug_ui::reset();
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset | ImGuiBackendFlags_RendererHasTextures;
    io.Fonts->AddFontDefault();
    io.DisplaySize = ImVec2(1280, 720);
    io.DeltaTime = 1.0f / 60.0f;
  }
  void TearDown() override {
    ImGui::DestroyContext(context_);
    pc_debug_ui::reset();
    pc_debug_reset();
  }
  // One frame with F1 down (or not) and the panel drawn; the draw's vertices.
  int frame(bool f1) {
    ImGui::GetIO().AddKeyEvent(ImGuiKey_F1, f1);
    ImGui::NewFrame();
    pc_debug_ui_draw();
    ImGui::Render();
    return ImGui::GetDrawData()->TotalVtxCount;
  }
  bool window_shown() {
    ImGuiWindow* w = ImGui::FindWindowByName("Velmaris debug (F1)");
    return w != nullptr && w->Active;
  }
  // Runs the queued commands, as the interpreter's frame step does; the newest answer.
  std::string run_queue() {
    pc_debug_frame(1);
    const int n = pc_debug_log_count();
    return n > 0 ? pc_debug_log_line(n - 1) : "";
  }
  vasktest::ScopedEnv env_;
  ImGuiContext* context_ = nullptr;
};

TEST_F(DebugPanel, F1TogglesTheWindowAndEverySectionBuilds) {
  frame(false);
  EXPECT_FALSE(window_shown());
  frame(true);  // pressed
  frame(false);
  EXPECT_TRUE(pc_debug_ui::is_open());
  EXPECT_TRUE(window_shown());
  const int default_sections = frame(false);  // Warp, Run and Command open
  pc_debug_ui::open_every_section(true);
  const int all_sections = frame(false);
  EXPECT_GT(all_sections, default_sections);
  for (const char* child : {"spots", "log"}) {
    bool found = false;
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) found |= strstr(w->Name, child) != nullptr && w->Active;
    EXPECT_TRUE(found) << child;
  }
  frame(true);
  frame(false);
  EXPECT_FALSE(pc_debug_ui::is_open());
  EXPECT_EQ(pc_debug_ui_toggle(), 1);
  EXPECT_TRUE(pc_debug_ui::is_open());
}

TEST_F(DebugPanel, OffTheToolkitF1DoesNothingAndAPauseShowsWithTheWindowHidden) {
  env_.set("VASK_DEBUG", "0");
  pc_debug_reset();
  frame(true);
  frame(false);
  EXPECT_FALSE(pc_debug_ui::is_open());
  EXPECT_EQ(pc_debug_ui_toggle(), 0);
  EXPECT_EQ(frame(false), 0);

  env_.set("VASK_DEBUG", "1");
  pc_debug_reset();
  EXPECT_EQ(frame(false), 0);
  pc_debug_run_now("pause");
  ASSERT_NE(pc_debug_paused(), 0);
  EXPECT_GT(frame(false), 0);  // the yellow line alone
  EXPECT_FALSE(window_shown());
}

TEST_F(DebugPanel, TypedSpeedsAndSlotsAreClampedAndSpotsFiltered) {
  struct Speed {
    int typed;
    const char* answer;
  };
  for (const Speed& s : {Speed{5000, "speed 1000%"}, Speed{3, "speed 10%"}, Speed{250, "speed 250%"}}) {
    pc_debug_ui::queue_typed_speed(s.typed);
    EXPECT_EQ(run_queue(), s.answer) << s.typed;
  }
  pc_debug_run_now("speed 100");
  for (int slot : {-4, 250, 7}) {
    pc_debug_ui::choose_slot(slot);
    EXPECT_EQ(pc_debug_ui::slot(), slot < 0 ? 0 : slot > 99 ? 99 : slot);
  }
  EXPECT_TRUE(pc_debug_ui::spot_matches("Rostwell harbour", ""));
  EXPECT_TRUE(pc_debug_ui::spot_matches("Rostwell harbour", "harb"));
  EXPECT_FALSE(pc_debug_ui::spot_matches("Rostwell harbour", "Harb"));
}

}  // namespace
