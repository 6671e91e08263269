// The controls screen on the product's ui/controls.rml through the recording fake, with
// SDL virtual gamepads through the platform's pump: opening, the rebuilt areas (cut and
// escaped names, the D-pad's highlight, the gates' geometry, the dialog area), listening
// (arming, the countdown, time-outs, triggers, stick directions, shortcuts, the walk
// input's refusal of a trigger), the live view's calibration, the rumble pulse on closing,
// and the mouse: slider drags and leaving with unsaved changes. No text has a translation
// here, so every text reads as its key.
#include <SDL3/SDL.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extern/doredo/lib/pelorin/pad_rig.hpp"
#include "doredo/rmlui/render_interface.hpp"
#include "doredo/rmlui/ui_target.hpp"
#include "pc_controls.h"
#include "pc_controls_ui_profiles.h"
#include "pc_controls_ui_rumble.h"
#include "pc_controls_ui_screen.h"
#include "pc_paths.h"
#include "pc_settings.h"
#include "pc_text.h"
#include "pelorin/pad.h"
#include "rml_tree.h"
#include "support/temp_folder.h"
#include "support/ui_doc_fake.h"
#include "ui_window.h"

namespace controls_ui_screen_test {
namespace {

using namespace vask_controls_ui;
using vask_test::PadRig;

// The screen reads its time through this, so moving PadRig::now_ms() on moves the countdown and
// the rumble pulse with no real waiting. It has to be a plain function because set_ui_clock()
// takes a function pointer.
uint64_t screen_test_clock() { return PadRig::now_ms(); }

// The style value of `name` in the first element of `rml` whose attributes hold `marker`.
float screen_test_style(const std::string& rml, const std::string& marker, const char* name) {
  // The search runs forward from the marker, so the marker has to stand before the style value in
  // the markup. A missing marker or style gives NAN, which fails each EXPECT_NEAR that uses it,
  // because no comparison with NAN holds.
  const size_t at = rml.find(marker);
  if (at == std::string::npos) return NAN;
  const size_t p = rml.find(std::string(name) + ": ", at);
  if (p == std::string::npos) return NAN;
  // The 2 skips the ": " after the name. strtof stops at the first character that is not part of a
  // number, so a unit behind the value does no harm.
  return std::strtof(rml.c_str() + p + std::strlen(name) + 2, nullptr);
}

// The screen, the profile state, the settings and the paths are globals that outlive a test. The
// fixture resets them on the way in and again on the way out, so no test sees another's bindings,
// dialogs or notes. Tests drive the screen either through virtual input and frame(), or by setting
// screen() fields and calling its functions directly.
class ControlsUiScreen : public testing::Test {
 protected:
  // The order matters. The program folder is filled before the paths point at it, the paths are
  // set before the texts and settings are looked up, and the window context comes last, when all
  // that opening needs is in place.
  void SetUp() override {
    ASSERT_TRUE(rig_.ready()) << SDL_GetError();
    namespace fs = std::filesystem;
    const fs::path program = fs::path(folder_.path()) / "program";
    fs::create_directories(program / "ui" / "lang");
    // These few texts have placeholders, so the tests can see what is put into them: a profile
    // "A&B" shows as "S:A&amp;B" in the save text, and a binding's note reads "A=<b>...". A key
    // that is not listed here reads as itself, such as "controls.note.no_change".
    std::ofstream(program / "ui" / "lang" / "en.txt", std::ios::binary) << "language.name = English\n"
                                                                        << "controls.profile = P:{name}\n"
                                                                        << "controls.save_to = S:{name}\n"
                                                                        << "controls.press_countdown = {n}\n"
                                                                        << "controls.note.now = {name}={what}\n";
    // The shipped document is used rather than a cut-down copy, so an element id renamed in it
    // shows up as a failure here.
    fs::copy_file(VASK_SOURCE_DIR "/ui/controls.rml", program / "ui" / "controls.rml");
    ::setenv("VASK_LANG", "en", 1);
    ::setenv("VASK_ROOT", (fs::path(folder_.path()) / "user").c_str(), 1);
    pc_paths_reset();
    pc_paths_setup((program.string() + "/").c_str());
    pc_text_init();
    char out[1400];
    // The settings path is under the temporary user folder set through VASK_ROOT. The folder is
    // created before the load, so later saves have somewhere to go.
    const std::string settings = pc_paths_get(PC_PLACE_SETTINGS, nullptr, out, sizeof out);
    fs::create_directories(settings);
    pc_settings_reset();
    pc_settings_load(settings.c_str());
    // Key bindings belong to the pad layer and are not covered by pc_settings_reset(). Without
    // this restore, the J bound to B in one test would still be bound in the next.
    PADSetKeyboardActive(0, 1);
    PADRestoreDefaultKeyBindings(0);
    profile_state() = ProfileState{};
    screen_reset();
    set_ui_clock(&screen_test_clock);
    vask::ui::set_window_context(&ui_);
  }
  // A screen still open is closed first, while its document, clock and window context are still
  // there. The context is a pointer to ui_, so it has to be cleared before the fixture's members
  // are destroyed.
  void TearDown() override {
    if (pc_controls_ui_is_open()) close_screen();
    screen_reset();
    set_ui_clock(nullptr);
    vask::ui::set_window_context(nullptr);
    profile_state() = ProfileState{};
    pc_settings_reset();
    pc_paths_reset();
    ::unsetenv("VASK_ROOT");
  }

  // A gamepad on Player 1's port.
  SDL_JoystickID attach(const std::string& name = "Test Pad") {
    // Call this once per test, since it expects exactly one connected pad. Call it before
    // pc_controls_ui_open() to have the screen open on the controller; with nothing on port 0 it
    // opens on the keyboard.
    PadRig::PadShape shape;
    shape.name = name;
    const SDL_JoystickID id = rig_.attach(shape);
    rig_.pump();
    EXPECT_EQ(PADCount(), 1u);
    PADSetPortForIndex(0, 0);
    PADInit();
    return id;
  }
  // One frame: the pump (which routes events to the screen's layer), then the screen's step.
  void frame(uint64_t ms = 16) {
    // Time moves before the pump and the step, so input and time-outs in this frame are judged at
    // the new time. frame(0) runs a step with the clock standing still.
    PadRig::now_ms() += ms;
    rig_.pump();
    pc_controls_ui_frame();
  }
  void press(SDL_JoystickID id, int button) {
    rig_.button(id, button, true);
    frame();
    rig_.button(id, button, false);
    frame();
  }
  // A missing document or element gives a text with its id instead of a null access, so a failed
  // find() prints which element was absent.
  std::string inner(const char* id) {
    vask::ui::UiElement* e = screen().doc != nullptr ? screen().doc->element_by_id(id) : nullptr;
    return e != nullptr ? e->inner_rml() : std::string("(missing ") + id + ")";
  }
  // A missing element and a missing class both read as false, so a check for false does not show
  // that the element exists.
  bool has(const char* id, const char* cls) {
    vask::ui::UiElement* e = screen().doc != nullptr ? screen().doc->element_by_id(id) : nullptr;
    return e != nullptr && e->has_class(cls);
  }
  const std::string& note_text() { return profile_state().note; }

  PadRig rig_;
  vask_test::TempFolder folder_{"vask_controls_ui_screen"};
  vask_test::FakeUiContext ui_;
};

// With no pad attached the screen takes the keyboard and puts the focus on A. The focus has to
// show in two places: class "f" on the label and class "on" on the lit picture.
TEST_F(ControlsUiScreen, OpensOnTheKeyboardWithTheARowAndItsLayers) {
  pc_controls_ui_open();
  ASSERT_EQ(pc_controls_ui_is_open(), 1);
  EXPECT_TRUE(profile_state().kb) << "no controller on Player 1's port";
  EXPECT_EQ(screen().focus, slot_of_key("A"));
  EXPECT_TRUE(screen().doc->shown());
  EXPECT_NE(screen().doc->element_by_id("piece-lines"), nullptr) << "the outline layer is renamed";
  EXPECT_EQ(screen().doc->element_by_id("piece-lines-dark"), nullptr);
  EXPECT_NE(screen().doc->element_by_id("litdot-C"), nullptr);
  EXPECT_NE(screen().doc->element_by_id("follow-C"), nullptr);
  EXPECT_NE(inner("labels").find("id='lab-A'"), std::string::npos);
  EXPECT_TRUE(has("lab-A", "f"));
  EXPECT_TRUE(has("lit-A", "on"));

  // The fake records the calls made on the document, so an unchanged count shows that a second
  // open neither reloads nor redraws, even when it asks for another row.
  const size_t loads = ui_.calls.size();
  pc_controls_ui_open();  // already open: nothing
  pc_controls_ui_open_ff(1);
  EXPECT_EQ(ui_.calls.size(), loads);
  close_screen();
  EXPECT_EQ(pc_controls_ui_is_open(), 0);
  EXPECT_FALSE(screen().doc->shown());

  // After a close, the same call does open the screen, with the focus on the S_FF row instead of
  // A.
  pc_controls_ui_open_ff(1);
  EXPECT_EQ(screen().focus, slot_of(S_FF));
  EXPECT_TRUE(has(elem_id(slot_of(S_FF)).c_str(), "f"));
}

TEST_F(ControlsUiScreen, PicturesComeFromTheArtFolderAndMissesAreRemembered) {
  namespace fs = std::filesystem;
  const fs::path art = fs::path(folder_.path()) / "program" / "ui" / "controls";
  fs::create_directories(art);
  // Counted so that an empty art folder fails the test instead of letting the loop below pass with
  // nothing checked.
  int shipped = 0;
  for (const auto& e : fs::directory_iterator(VASK_SOURCE_DIR "/ui/controls")) {
    fs::copy_file(e.path(), art / e.path().filename());
    ++shipped;
  }
  ASSERT_GT(shipped, 0);
  pc_controls_ui_open();
  // Opening the screen is what registers the provider, so the pictures can be loaded only from
  // here on.
  ASSERT_TRUE(doredo::rmlui::has_texture_provider("controlsart"));
  for (const auto& e : fs::directory_iterator(art)) {
    const std::string name = e.path().stem().string();
    const auto picture = doredo::rmlui::load_runtime_texture("controlsart://" + name);
    ASSERT_TRUE(picture.has_value()) << name << " does not render";
    // Two widths are expected: 1920 for "piece-base" and the names that start with "piece-lines-",
    // and 400 for the rest. A new picture meant to be full width has to be added to this
    // condition.
    const bool full = name == "piece-base" || name.rfind("piece-lines-", 0) == 0;
    EXPECT_EQ(picture->width, full ? 1920u : 400u) << name;
    EXPECT_GT(picture->height, 0u);
  }
  // The order is the point: the name is asked for while its file is absent, then the file is put
  // there, and the second request must still fail. Copying it in earlier would also make the loop
  // above load it and spoil the miss.
  EXPECT_FALSE(doredo::rmlui::load_runtime_texture("controlsart://piece-btn-W").has_value());
  fs::copy_file(art / "piece-btn-A.svg", art / "piece-btn-W.svg");
  EXPECT_FALSE(doredo::rmlui::load_runtime_texture("controlsart://piece-btn-W").has_value())
      << "a miss is not looked for again in this run";
}

TEST_F(ControlsUiScreen, NoDocumentMeansNoScreen) {
  // SetUp has already set a context, so it is taken away again here. Opening then has to leave the
  // screen closed without a crash, and TearDown skips close_screen().
  vask::ui::set_window_context(nullptr);
  pc_controls_ui_open();
  EXPECT_EQ(pc_controls_ui_is_open(), 0);
}

TEST_F(ControlsUiScreen, OutsideNamesAreCutThenEscaped) {
  // The pad's name comes from outside and holds markup characters. It has to appear as text,
  // "&lt;b&gt;&amp;", or it would open a tag in the rebuilt area.
  attach("<b>&");
  pc_controls_ui_open();
  ASSERT_FALSE(profile_state().kb);
  EXPECT_NE(inner("pick").find("id='dev'>&lt;b&gt;&amp;<span"), std::string::npos) << inner("pick");

  // 17 bytes, the cut falling inside the two-byte letter at bytes 14 and 15.
  profile_state().profile = "Abcdefghijklmn\xC3\xA9z";
  // Guards the literal above: a hex escape takes in every hex digit that follows, so the letter
  // after \xA9 must not be one of a to f. "z" ends the escape and gives 14 + 2 + 1 = 17 bytes.
  ASSERT_EQ(profile_state().profile.size(), 17u);
  // State written directly is not drawn until refresh(). The text must keep 14 bytes and drop the
  // two-byte letter whole, since half of it would not be valid UTF-8. Cutting before escaping also
  // keeps an entity such as "&amp;" from being split.
  refresh();
  EXPECT_NE(inner("pick").find("id='prof'>P:Abcdefghijklmn&#8230;<span"), std::string::npos) << inner("pick");
  profile_state().profile = "A&B";
  profile_state().dirty = true;
  refresh();
  EXPECT_NE(inner("bot").find("S:A&amp;B</span>"), std::string::npos) << inner("bot");
}

// The D-pad's four directions share one label group and one picture. Focus on a direction has to
// mark the group, the direction's own row and the shared picture, and the light on A from opening
// has to go out.
TEST_F(ControlsUiScreen, TheDpadsUpRowLightsTheGroup) {
  pc_controls_ui_open();
  screen().focus = 2;  // the D-pad's up
  refresh();
  EXPECT_NE(inner("labels").find("<div class='grp f' id='lab-DPAD'>"), std::string::npos);
  EXPECT_NE(inner("labels").find("<div class='dr f' id='slot-2'>"), std::string::npos);
  EXPECT_TRUE(has("lit-DPAD", "on"));
  EXPECT_TRUE(has("litdot-DPAD", "on"));
  EXPECT_FALSE(has("lit-A", "on"));
}

// The gate and the dead zone are centred on 56, so left is 56 minus half the width: 56 - 94.25 / 2
// = 8.875 and 56 - 6.30 / 2 = 52.85. The dead zone's width agrees with 8 / 127 of a circle 100
// across, which is 6.30.
TEST_F(ControlsUiScreen, TheGatesAreDrawnToScale) {
  attach();
  pc_controls_ui_open();
  const std::string side = inner("side");
  // The expected sizes below hold only for these defaults, so a changed default stops the test
  // here with a clear reason.
  ASSERT_EQ(pc_stick_range(0), 101);
  ASSERT_EQ(pc_stick_dead(0), 8);
  EXPECT_NEAR(screen_test_style(side, "src='controlsart://gate-", "width"), 94.25f, 0.01f);
  EXPECT_NEAR(screen_test_style(side, "src='controlsart://gate-", "left"), 8.87f, 0.01f);
  EXPECT_NEAR(screen_test_style(side, "class='dzc'", "width"), 6.30f, 0.01f);
  EXPECT_NEAR(screen_test_style(side, "class='dzc'", "left"), 52.85f, 0.01f);
  // Adding 1.5 to a dot's left and top gives its centre. Taken from the middle at 56, with y
  // turned to point up, all 32 dots must lie 50 away, whatever their angle.
  for (int b = 0; b < 32; ++b) {
    const std::string id = "id='rd-0-" + std::to_string(b) + "'";
    const float x = screen_test_style(side, id, "left") + 1.5f - 56, y = 56 - screen_test_style(side, id, "top") - 1.5f;
    EXPECT_NEAR(std::sqrt(x * x + y * y), 50.0f, 0.01f) << b;
  }
}

// The first size is limited by its width, 1000 / 1340 against 800 / 800. The second would fit at 2
// but may not pass the display's scale.
TEST_F(ControlsUiScreen, FitCapsAtTheDisplayScale) {
  pc_controls_ui_open();
  ui_.width_px = 1000;
  ui_.height_px = 800;
  fit();
  EXPECT_NEAR(doredo::rmlui::get_ui_scale(), 1000.0f / 1340.0f, 0.001f);
  ui_.width_px = 2680;
  ui_.height_px = 1600;
  // The fake now reports the first fit's scale as its ratio. The second fit must still come out
  // from the window's size, with the earlier scale not carried into it.
  ui_.ratio = 1000.0f / 1340.0f;
  fit();
  float display = 1;
  int count = 0;
  // SDL_GetWindows allocates the list, so it is freed here. A scale of 0 means SDL could not tell,
  // and 1 is kept.
  if (SDL_Window** w = SDL_GetWindows(&count)) {
    if (count > 0 && SDL_GetWindowDisplayScale(w[0]) > 0) display = SDL_GetWindowDisplayScale(w[0]);
    SDL_free(w);
  }
  EXPECT_NEAR(doredo::rmlui::get_ui_scale(), std::fmin(2.0f, display), 0.001f);
  // The scale is global to the UI library, so it is put back for the tests that follow.
  doredo::rmlui::set_ui_scale(0);
}

TEST(ControlsUiFit, TheDesignFitsTheWindowUpToTheDisplaysScale) {
  struct Case {
    float w, h, display, scale;
  };
  // The scale is the smallest of width / 1340, height / 800 and the display's scale. For 1340x400
  // that is min(1, 0.5, 1) = 0.5, so the height decides; for 4000x4000 the first two are about
  // 2.99 and 5, so the display's 1 decides.
  for (const Case c :
       {Case{2680, 1600, 2.0f, 2.0f}, Case{2680, 1600, 1.5f, 1.5f}, Case{1000, 800, 1.0f, 1000.0f / 1340},
        Case{1340, 400, 1.0f, 0.5f}, Case{4000, 4000, 1.0f, 1.0f}}) {
    EXPECT_NEAR(fit_scale(c.w, c.h, c.display), c.scale, 1e-5f) << c.w << "x" << c.h << " at " << c.display;
  }
}

TEST_F(ControlsUiScreen, TheAdaptersControllerIsGivenToPlayer1) {
  EXPECT_EQ(pc_controls_claim_tessaron_pad(), 0) << "none connected";
  PadRig::PadShape other, adapter;
  adapter.vendor = 0x057E;
  adapter.product = 0x0337;
  adapter.name = "Adapter pad";
  rig_.attach(other);
  rig_.attach(adapter);
  rig_.attach(adapter);
  rig_.pump();
  ASSERT_EQ(PADCount(), 3u);
  int first = -1, other_index = -1;
  // The order in which the pads are indexed is not assumed. The indices are found by vendor, with
  // the lowest adapter index kept as the one to expect.
  for (u32 i = 0; i < 3; ++i) {
    const bool is_adapter = SDL_GetGamepadVendor(PADGetSDLGamepadForIndex(i)) == 0x057E;
    if (is_adapter && first < 0) first = int(i);
    if (!is_adapter) other_index = int(i);
  }
  ASSERT_GE(first, 0);
  // Player 1's port is given to the other pad first, so the claim has to replace a controller that
  // is already there and not just fill an empty port.
  PADSetPortForIndex(u32(other_index), 0);
  ASSERT_EQ(pc_controls_claim_tessaron_pad(), 1);
  EXPECT_EQ(PADGetIndexForPort(0), first) << "the first adapter controller";
  EXPECT_FALSE(profile_state().kb) << "the next opening edits the controller";
  EXPECT_EQ(pc_controls_ui_is_open(), 0);
}

TEST_F(ControlsUiScreen, TheDialogAreaIsEmptiedOnce) {
  pc_controls_ui_open();
  screen().dialog = D_DELETE;
  screen().dialog_focus = 0;
  refresh();
  EXPECT_NE(inner("prompt").find("id='ask-1'"), std::string::npos);
  // rfind(text, 0) == 0 tests for a prefix. Counting the recorded writes shows whether the area
  // was rebuilt, which its contents alone cannot tell.
  auto prompt_writes = [this] {
    size_t n = 0;
    for (const std::string& c : ui_.calls) n += c.rfind("set_inner_rml #prompt", 0) == 0 ? 1 : 0;
    return n;
  };
  const size_t before = prompt_writes();
  refresh();
  EXPECT_EQ(prompt_writes(), before) << "an unchanged dialog is left alone";
  // Leaving the dialog costs one write that empties the area. The two refreshes after it must add
  // none, although the dialog is still "none" each time.
  back();
  EXPECT_EQ(inner("prompt"), "");
  EXPECT_EQ(prompt_writes(), before + 1);
  refresh();
  refresh();
  EXPECT_EQ(prompt_writes(), before + 1);
}

// Listening has two stages: it starts with the press that chooses the row, and it is armed once
// that press has ended. Without the second stage the south button would bind itself to A at once.
TEST_F(ControlsUiScreen, AButtonIsTakenAfterTheChoosingPressEnds) {
  const SDL_JoystickID id = attach();
  pc_controls_ui_open();
  ASSERT_EQ(screen().focus, slot_of_key("A"));
  rig_.button(id, 0, true);  // south chooses the A row
  frame();
  ASSERT_EQ(screen().listen, slot_of_key("A"));
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(screen().listen, slot_of_key("A")) << "still held: nothing taken";
  rig_.button(id, 0, false);
  frame();
  EXPECT_TRUE(screen().listen_armed);
  rig_.button(id, 3, true);
  frame();
  EXPECT_EQ(screen().listen, -1);
  EXPECT_EQ(vask_controls::native_for(0x0100), 3u);
  EXPECT_TRUE(profile_state().note_ok);
  EXPECT_EQ(note_text().rfind("&#10003; A=<b>", 0), 0u) << note_text();
  EXPECT_TRUE(profile_state().dirty);
  rig_.button(id, 3, false);
}

// The number shown is the remaining milliseconds / 1000, rounded down, plus 1. With 5000 left it
// is 6, with 4999 it is 5, with 1001 it is 2 and with 999 it is 1.
TEST_F(ControlsUiScreen, TheCountdownAndTheTimeOut) {
  attach();
  pc_controls_ui_open();
  screen().focus = slot_of_key("B");
  start_listen(screen().focus);
  EXPECT_EQ(listen_text(), "6");
  PadRig::now_ms() += 1;
  EXPECT_EQ(listen_text(), "5");
  PadRig::now_ms() += 3998;
  EXPECT_EQ(listen_text(), "2");
  PadRig::now_ms() += 2;  // 999 ms left
  EXPECT_EQ(listen_text(), "1");
  EXPECT_NE(inner("labels").find("<span class='on'>"), std::string::npos);
  frame(0);
  EXPECT_EQ(screen().listen, slot_of_key("B"));
  // This passes the end of the 5000 ms. Listening stops with a note, and the profile does not
  // count as changed because no binding was touched.
  frame(1000);
  EXPECT_EQ(screen().listen, -1);
  EXPECT_EQ(note_text(), "controls.note.nothing_pressed");
  EXPECT_FALSE(profile_state().dirty);
}

// A trigger pressed while listening, for the row of each case.
TEST_F(ControlsUiScreen, ATriggerBindsOnlyLAndR) {
  const SDL_JoystickID id = attach();
  pc_controls_ui_open();
  const uint32_t a_before = vask_controls::native_for(0x0100);
  const int walk_before = pc_stick_walk_button();
  struct Case {
    int slot;
    const char* note;
    bool stored;
  };
  const Case cases[] = {
      {slot_of_key("L"), "&#10003; L=<b>LT</b>", true},
      {slot_of_key("A"), "controls.note.triggers_only", false},
      // The walk input keeps its button; the note names the trigger "?".
      {slot_of(S_WALK), "&#10003; controls.slot.walk=<b>?</b>", true},
      {slot_of(S_FF), "controls.note.ff_trigger", false},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the flag checked below comes from this case and not from an
    // earlier one that stored something.
    profile_state().dirty = false;
    screen().focus = c.slot;
    start_listen(c.slot);
    frame();
    ASSERT_TRUE(screen().listen_armed) << c.slot;
    rig_.axis(id, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 32767);
    frame();
    EXPECT_EQ(screen().listen, -1) << c.slot;
    EXPECT_EQ(note_text().rfind(c.note, 0), 0u) << c.slot << ": " << note_text();
    EXPECT_EQ(profile_state().note_ok, c.stored) << c.slot;
    EXPECT_EQ(profile_state().dirty, c.stored) << c.slot;
    // A trigger axis rests at -32768 here, not at 0. It has to be back at rest before the next
    // case, or listening would not arm.
    rig_.axis(id, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, -32768);
    frame();
  }
  // Checked after all the cases, so this also shows that the later, refused presses did not undo
  // what the first one stored for L.
  EXPECT_EQ(vask_controls::native_for(0x0040), 0xFFFFFFFFu) << "L follows its analog trigger";
  EXPECT_EQ(vask_controls::native_for(0x0100), a_before);
  EXPECT_EQ(pc_stick_walk_button(), walk_before);
}

// An input already pushed when listening starts must not be taken. The left stick at 20000 holds
// off the arming until it returns to 0; then the right stick's push is the one that binds. SDL's Y
// axis grows downwards, so a push up is -30000 and gives the negative sign.
TEST_F(ControlsUiScreen, AStickPushedUpBindsTheNegativeSign) {
  const SDL_JoystickID id = attach();
  pc_controls_ui_open();
  const int up = slot_of_axis(2);
  rig_.axis(id, SDL_GAMEPAD_AXIS_LEFTX, 20000);  // pushed before listening
  start_listen(up);
  frame();
  EXPECT_FALSE(screen().listen_armed) << "the stick must rest first";
  rig_.axis(id, SDL_GAMEPAD_AXIS_LEFTX, 0);
  frame();
  ASSERT_TRUE(screen().listen_armed);
  rig_.axis(id, SDL_GAMEPAD_AXIS_RIGHTY, -30000);
  frame();
  EXPECT_EQ(screen().listen, -1);
  const PADAxisMapping m = axis_mapping(2);
  EXPECT_EQ(m.nativeAxis.nativeAxis, SDL_GAMEPAD_AXIS_RIGHTY);
  EXPECT_EQ(m.nativeAxis.sign, AXIS_SIGN_NEGATIVE);
  rig_.axis(id, SDL_GAMEPAD_AXIS_RIGHTY, 0);
}

// Builds a key press as the window would deliver it. Both codes are needed: the bindings are
// compared by scancode, while the event carries the keycode as well.
doredo::input::InputEvent screen_test_key(SDL_Scancode scancode, SDL_Keycode keycode) {
  doredo::input::InputEvent e;
  doredo::input::KeyChanged k;
  k.scancode = scancode;
  k.keycode = keycode;
  k.pressed = true;
  e.payload = k;
  return e;
}

// Keys delivered to the screen's layer while it listens on the keyboard.
TEST_F(ControlsUiScreen, KeysTakenRefusedAndCancelled) {
  pc_controls_ui_open();
  ASSERT_TRUE(profile_state().kb);
  const int b = slot_of_key("B");
  struct Case {
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    const char* note;
    bool stored;
  };
  // Escape ends listening and changes nothing, F8 is refused as reserved, and J is bound.
  // on_event() returns true for all three, so even a refused key goes no further than the screen.
  const Case cases[] = {
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, "controls.note.no_change", false},
      {SDL_SCANCODE_F8, SDLK_F8, "controls.note.reserved", false},
      {SDL_SCANCODE_J, SDLK_J, "&#10003; B=<b>", true},
  };
  for (const Case& c : cases) {
    profile_state().dirty = false;
    start_listen(b);
    frame();
    ASSERT_TRUE(screen().listen_armed);
    EXPECT_TRUE(on_event(screen_test_key(c.scancode, c.keycode)));
    frame();
    EXPECT_EQ(screen().listen, -1) << c.note;
    EXPECT_EQ(note_text().rfind(c.note, 0), 0u) << note_text();
    EXPECT_EQ(profile_state().dirty, c.stored) << c.note;
  }
  EXPECT_EQ(key_for(0x0200), SDL_SCANCODE_J);
  // A D-pad button is named on the screen by its UI text, not by the shortcuts' arrow.
  start_listen(slot_of(S_BUTTON) + 4);
  // The slot is found by counting on from the first button row, so this check fails if the rows of
  // kSlots are reordered.
  ASSERT_EQ(kSlots[screen().listen].pad, 0x0001u);
  frame();
  EXPECT_TRUE(on_event(screen_test_key(SDL_SCANCODE_Z, SDLK_Z)));
  frame();
  EXPECT_EQ(note_text().rfind("&#10003; controls.dpad.left=<b>Z</b>", 0), 0u) << note_text();
  EXPECT_EQ(key_for(0x0001), SDL_SCANCODE_Z);
  // Out of listening, Escape goes back, which closes a screen without changes.
  profile_state().dirty = false;
  // The same key means something else now: while listening it cancelled the binding, here it
  // leaves the screen. Once the screen is closed, on_event() returns false and the key is left to
  // others.
  EXPECT_TRUE(on_event(screen_test_key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)));
  EXPECT_EQ(pc_controls_ui_is_open(), 0);
  EXPECT_FALSE(on_event(screen_test_key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE))) << "closed: events pass";
}

// A keyboard shortcut is collected from the held keys; the keys themselves cannot be held
// here, so each case stands in for what the held keys would have collected.
TEST_F(ControlsUiScreen, AReservedKeyAnywhereInAShortcutRefusesIt) {
  pc_controls_ui_open();
  ASSERT_TRUE(profile_state().kb);
  const PcShortcutMember shift{PC_SC_KEY, SDL_SCANCODE_LSHIFT}, f8{PC_SC_KEY, SDL_SCANCODE_F8},
      j{PC_SC_KEY, SDL_SCANCODE_J};
  struct Case {
    const char* what;
    std::vector<PcShortcutMember> combo;
    bool stored;
  };
  const Case cases[] = {
      {"F8 alone", {f8}, false},
      {"F8 second", {shift, f8}, false},
      {"F8 first", {f8, shift}, false},
      {"no reserved key", {shift, j}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Setting an empty shortcut brings back the default, a single Escape, so each case starts from
    // the same state. Index 1 is the keyboard's shortcut; the controller's is index 0.
    pc_shortcut_set(1, nullptr, 0);
    start_listen(slot_of(S_MENU));
    frame();
    ASSERT_TRUE(screen().listen_armed);
    // No key is really held, so the next frame sees a filled combo with everything released, which
    // is the moment a shortcut is judged. It has to be set after arming.
    screen().combo = c.combo;
    frame();
    EXPECT_EQ(screen().listen, -1);
    PcShortcutMember menu[2] = {};
    const int n = pc_shortcut_get(1, menu);
    if (c.stored) {
      ASSERT_EQ(n, 2);
      EXPECT_EQ(menu[0].value, SDL_SCANCODE_LSHIFT);
      EXPECT_EQ(menu[1].value, SDL_SCANCODE_J);
    } else {
      EXPECT_EQ(note_text().rfind("controls.note.reserved", 0), 0u) << note_text();
      ASSERT_EQ(n, 1) << "the default stays";
      EXPECT_EQ(menu[0].value, SDL_SCANCODE_ESCAPE);
    }
  }
}

TEST_F(ControlsUiScreen, SwitchingProfilesWithChangesAsksAndATypedNameSurvives) {
  pc_controls_ui_open();
  ProfileState& p = profile_state();
  p.profiles = {p.profile, "Work"};
  p.dirty = true;
  // The list holds the profiles first, then "new" at index size() and "rename" at size() + 1.
  // Index 1 is therefore "Work" here, and with unsaved changes choosing it opens a question
  // instead of switching.
  screen().plisting = true;
  screen().plist_focus = 1;
  plist_choose();
  EXPECT_EQ(screen().dialog, D_SWITCH);
  EXPECT_EQ(screen().pending, "Work");
  EXPECT_NE(inner("prompt").find("id='ask-2'"), std::string::npos) << "three buttons";
  screen().dialog_focus = 2;  // cancel
  dialog_choose();
  EXPECT_EQ(screen().dialog, D_NONE);
  EXPECT_TRUE(p.dirty);

  screen().plist_focus = int(p.profiles.size());  // "new"
  plist_choose();
  ASSERT_EQ(screen().dialog, D_NAME_NEW);
  vask::ui::UiElement* field = screen().doc->element_by_id("pname");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->value(), "Profile") << "a built-in profile proposes a free \"Profile\"";
  // Typed text lives in the field, not in the markup. Moving the focus rebuilds the area with a
  // new field, so the old pointer is dropped and the element is looked up again.
  field->set_value("Trip's");
  move(-1, 0);  // to cancel: the area is rebuilt with what was typed
  field = screen().doc->element_by_id("pname");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->value(), "Trip's");
  // The markup carries the name escaped as the documents' own reader takes it back.
  EXPECT_NE(inner("prompt").find("value='Trip&#39;s'"), std::string::npos) << inner("prompt");
  // Reading the markup back shows that the escaping and the reader agree: the attribute has to
  // come out as exactly the name that was typed.
  const vask::ui::RmlDocument prompt("<rml><body>" + inner("prompt") + "</body></rml>", "prompt");
  ASSERT_NE(prompt.element_by_id("pname"), nullptr);
  EXPECT_EQ(prompt.element_by_id("pname")->attribute("value").value_or(""), "Trip's");
  for (int i = 0; i < 2; ++i) frame();
  EXPECT_TRUE(field->focused()) << "the name field takes the keyboard two frames after it appears";

  // Renaming a profile whose file name holds what RML reads as markup proposes it whole.
  screen().dialog = D_NONE;
  refresh();  // the name field leaves with its dialog
  // The name contains a literal "&amp;". Its ampersand has to be escaped as well, or reading the
  // field back would turn "R&amp;D" into "R&D" and propose another name.
  p.profile = "R&amp;D <2> \"x\"";
  p.profiles = {builtin_profile(), p.profile};
  screen().plisting = true;
  screen().plist_focus = int(p.profiles.size()) + 1;  // "rename"
  plist_choose();
  ASSERT_EQ(screen().dialog, D_NAME_RENAME);
  refresh();
  const vask::ui::RmlDocument renamed("<rml><body>" + inner("prompt") + "</body></rml>", "prompt");
  ASSERT_NE(renamed.element_by_id("pname"), nullptr);
  EXPECT_EQ(renamed.element_by_id("pname")->attribute("value").value_or(""), p.profile) << inner("prompt");
}

// A save that fails, before switching profiles or on leaving, keeps the changes, the
// profile they belong to and the screen with its failure note.
TEST_F(ControlsUiScreen, AFailedSaveKeepsTheChangesAndTheScreen) {
  attach();
  pc_controls_ui_open();
  ProfileState& p = profile_state();
  p.profile = "Work";
  p.profiles = {builtin_profile(), "Trip", "Work"};
  // A folder with the profile file's own name makes opening that file for writing fail, which
  // gives a failed save without touching permissions.
  std::filesystem::create_directories(profiles_dir() + "Work.txt");  // the file cannot be written
  set_slider(slot_of_stick(S_DEAD, 0), 1.0f);
  // Taken after the slider moved, so the later comparison shows that the changed values survived,
  // not the ones from opening.
  const Snapshot changed_state = take();
  ASSERT_TRUE(p.dirty);
  screen().dialog = D_SWITCH;
  screen().pending = "Trip";
  screen().dialog_focus = 0;  // save, then switch
  // A switch after the failed save would replace the edited values with those of "Trip" and lose
  // them, so the profile must still be "Work" and still count as changed.
  dialog_choose();
  EXPECT_EQ(p.profile, "Work");
  EXPECT_TRUE(p.dirty);
  EXPECT_FALSE(p.note_ok);
  EXPECT_TRUE(take() == changed_state);

  // The second way out takes the leaving question instead of the switch dialog. Its save fails in
  // the same way, so the question closes and the screen stays open.
  back();
  ASSERT_TRUE(screen().asking);
  screen().prompt_focus = 0;  // save and leave
  choose();
  EXPECT_EQ(pc_controls_ui_is_open(), 1);
  EXPECT_FALSE(screen().asking);
  EXPECT_EQ(note_text().rfind("controls.note.save_failed", 0), 0u) << note_text();
  EXPECT_TRUE(p.dirty);
}

// Buttons are gathered in the order they go down, and the shortcut is stored once all are
// released. Taking it on the first press would make a shortcut of two buttons impossible.
TEST_F(ControlsUiScreen, ShortcutsAreTakenOnRelease) {
  const SDL_JoystickID id = attach();
  pc_controls_ui_open();
  start_listen(slot_of(S_MENU));
  frame();
  rig_.button(id, 4, true);
  frame();
  rig_.button(id, 5, true);
  frame();
  EXPECT_EQ(screen().listen, slot_of(S_MENU)) << "still held";
  EXPECT_EQ(screen().combo.size(), 2u);
  rig_.button(id, 4, false);
  rig_.button(id, 5, false);
  frame();
  EXPECT_EQ(screen().listen, -1);
  PcShortcutMember menu[2] = {};
  ASSERT_EQ(pc_shortcut_get(0, menu), 2);
  EXPECT_EQ(menu[0].value, 4);
  EXPECT_EQ(menu[1].value, 5);

  // The same two buttons, the other way round, for quitting: refused.
  PcShortcutMember quit_before[2] = {};
  const int quit_n = pc_quit_shortcut_get(quit_before);
  // Menu and quit must not share a set of buttons, whatever the order: 5 with 4 clashes with the
  // stored 4 with 5. The quit shortcut keeps its former length.
  start_listen(slot_of(S_QUITSC));
  frame();
  rig_.button(id, 5, true);
  rig_.button(id, 4, true);
  frame();
  rig_.button(id, 4, false);
  rig_.button(id, 5, false);
  frame();
  EXPECT_EQ(note_text(), "controls.note.menu_taken");
  PcShortcutMember quit_after[2] = {};
  EXPECT_EQ(pc_quit_shortcut_get(quit_after), quit_n);
}

TEST_F(ControlsUiScreen, CalibratingAroundTheEdgeStoresEveryDirection) {
  const SDL_JoystickID id = attach();
  pc_controls_ui_open();
  screen().focus = slot_of_stick(S_CALIB, 0);
  choose();
  ASSERT_TRUE(calibration().on);
  EXPECT_NE(inner("side").find("id='cd-31'"), std::string::npos);
  // One turn in 64 steps gives two samples for each of the 32 directions, and step 64 closes the
  // circle at the starting angle. The sine is negated because SDL's Y axis points down.
  for (int step = 0; step <= 64; ++step) {
    const double a = step * 2 * M_PI / 64;
    rig_.axis(id, SDL_GAMEPAD_AXIS_LEFTX, int16_t(std::lround(0.9 * std::cos(a) * 32767)));
    rig_.axis(id, SDL_GAMEPAD_AXIS_LEFTY, int16_t(std::lround(-0.9 * std::sin(a) * 32767)));
    frame();
  }
  EXPECT_TRUE(calib_complete());
  EXPECT_NE(inner("bot").find("controls.bot.finish"), std::string::npos);
  // Where the stick rests when calibration is finished becomes its centre, in thousandths with y
  // pointing up: 3277 / 32767 gives 100, and 1639 / 32767 gives 50, stored as -50.
  rig_.axis(id, SDL_GAMEPAD_AXIS_LEFTX, 3277);
  rig_.axis(id, SDL_GAMEPAD_AXIS_LEFTY, 1639);
  frame();
  choose();
  EXPECT_FALSE(calibration().on);
  EXPECT_EQ(note_text(), "controls.note.calibrated.control");
  EXPECT_EQ(pc_stick_has_calibration(0), 1);
  EXPECT_EQ(pc_settings_int("stick0_cx", 0), 100);
  EXPECT_EQ(pc_settings_int("stick0_cy", 0), -50);
  // Each direction was pushed to 0.9 of the full travel, so each is stored as 900. The centre of
  // 100, -50 is kept apart and does not shift these values.
  std::string nines;
  for (int b = 0; b < 32; ++b) nines += b == 0 ? "900" : ",900";
  EXPECT_EQ(pc_settings_string("stick0_cal", ""), nines);
  rig_.axis(id, SDL_GAMEPAD_AXIS_LEFTX, 0);
  rig_.axis(id, SDL_GAMEPAD_AXIS_LEFTY, 0);
}

TEST_F(ControlsUiScreen, ClosingDuringTheRumblePulseStopsIt) {
  attach();
  pc_controls_ui_open();
  rumble_test(false);
  // 100 ms is well inside the 250 ms pulse, so closing is what has to end it and not the pulse
  // running out.
  frame(100);
  ASSERT_TRUE(rumble_running());
  close_screen();
  EXPECT_FALSE(rumble_running());
  ASSERT_FALSE(PadRig::rumbles().empty());
  EXPECT_EQ(PadRig::rumbles().back().low, 0);
  const size_t n = PadRig::rumbles().size();
  // Two seconds of reads follow with no step of the screen. A pulse cleared only on the screen's
  // side would be sent again by the controller layer, and the count would grow.
  for (int i = 0; i < 10; ++i) {
    PadRig::now_ms() += 200;
    PADStatus s[4] = {};
    PADRead(s);
  }
  EXPECT_EQ(PadRig::rumbles().size(), n) << "nothing left to renew";
}

TEST_F(ControlsUiScreen, ARangeDragSpansItsTrack) {
  attach();
  pc_controls_ui_open();
  const int range = slot_of_stick(S_RANGE, 0);
  const std::string track = "track-" + std::to_string(range);
  // The fake has no real layout, so the box is given by hand as x, y, width and height. It takes
  // effect at layout_now(), which has to run before the mouse events.
  ui_.geometry[track] = {100, 200, 300, 8};
  screen().doc->layout_now();
  auto* t = static_cast<vask::ui::RmlElement*>(screen().doc->element_by_id(track));
  ASSERT_NE(t, nullptr);
  // The track runs from x 100 to 400 and the range from 60 to 127, so pressing on the left end
  // gives 60 and dragging to the right end gives 127. The move and the release go to the body, as
  // a drag may leave the track.
  ui_.inject("mousedown", *t, 100, 204);
  EXPECT_EQ(screen().drag, range);
  EXPECT_EQ(pc_stick_range(0), 60);
  auto* body = static_cast<vask::ui::RmlElement*>(screen().doc->element_by_id("body"));
  ui_.inject("mousemove", *body, 400, 204);
  EXPECT_EQ(pc_stick_range(0), 127);
  ui_.inject("mouseup", *body, 400, 204);
  EXPECT_EQ(screen().drag, -1);

  // 12 px left of the track still grabs it; 13 does not.
  screen().doc->layout_now();
  // Looked up again because changing the value redraws the area, and the earlier pointer may
  // belong to an element that has been replaced.
  t = static_cast<vask::ui::RmlElement*>(screen().doc->element_by_id(track));
  ui_.inject("mousedown", *t, 88, 204);
  EXPECT_EQ(screen().drag, range);
  ui_.inject("mouseup", *body, 88, 204);
  screen().doc->layout_now();
  t = static_cast<vask::ui::RmlElement*>(screen().doc->element_by_id(track));
  ui_.inject("mousedown", *t, 87, 204);
  EXPECT_EQ(screen().drag, -1);
}

TEST_F(ControlsUiScreen, MovesGoToTheNearestBoxThatWay) {
  pc_controls_ui_open();
  // The boxes' centres are A (110,110), B (70,140), X (150,100) and Y (110,70). B lies both to the
  // left of A and below it, so it is the answer for two directions although it is in line with
  // neither.
  ui_.geometry["lab-A"] = {100, 100, 20, 20};
  ui_.geometry["lab-B"] = {60, 130, 20, 20};
  ui_.geometry["lab-X"] = {140, 90, 20, 20};
  ui_.geometry["lab-Y"] = {100, 60, 20, 20};
  screen().doc->layout_now();
  struct Case {
    int dx, dy;
    const char* to;
  };
  for (const Case c : {Case{1, 0, "X"}, Case{0, -1, "Y"}, Case{-1, 0, "B"}, Case{0, 1, "B"}}) {
    screen().focus = slot_of_key("A");
    move(c.dx, c.dy);
    // A move redraws the labels, so the boxes are laid out again before the next case measures
    // them.
    screen().doc->layout_now();
    EXPECT_EQ(screen().focus, slot_of_key(c.to)) << c.dx << "," << c.dy;
  }
  screen().focus = -1;
  move(1, 0);
  EXPECT_EQ(screen().focus, slot_of_key("A")) << "no focus starts on A";
}

TEST_F(ControlsUiScreen, LeavingWithChangesAsksAndDiscardRestores) {
  attach();
  pc_controls_ui_open();
  // Taken before any change; discarding must bring back exactly this state.
  const Snapshot opening = take();
  set_slider(slot_of_stick(S_DEAD, 0), 1.0f);
  ASSERT_TRUE(profile_state().dirty);
  back();
  EXPECT_TRUE(screen().asking);
  EXPECT_EQ(screen().prompt_focus, 0) << "save first";
  EXPECT_NE(inner("prompt").find("controls.ask.save"), std::string::npos);
  // Going back from the question withdraws it and keeps the screen open with its changes, so
  // leaving has to be asked for again below.
  back();
  EXPECT_FALSE(screen().asking);
  EXPECT_EQ(pc_controls_ui_is_open(), 1);
  back();
  // One step right goes from saving to discarding. Choosing that closes the screen, restores the
  // opening values and clears the changed flag.
  move(1, 0);
  EXPECT_EQ(screen().prompt_focus, 1);
  choose();
  EXPECT_EQ(pc_controls_ui_is_open(), 0);
  EXPECT_TRUE(take() == opening);
  EXPECT_FALSE(profile_state().dirty);
}

}  // namespace
}  // namespace controls_ui_screen_test
