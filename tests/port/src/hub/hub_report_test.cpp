// The hub's problem report, crash bar and studio link through the recording fake: the note
// is written once per opening with the hub's closing sentence, its name and size are shown
// escaped, 9.5 MiB is the last size that is not big, a writer that fails closes the panel
// with a note, and the bar and the link act and log as the player sees them.
#include <SDL3/SDL.h>

#include "hub_page_fixture.h"
#include "pc_log.h"
#include "rml_tree.h"
#include "support/child_process.h"

namespace hub_report_test {
namespace {

using namespace hubtest;
using doredo::input::ButtonChanged;
using doredo::input::EventResult;
using doredo::input::InputEvent;
using doredo::input::KeyChanged;
using vask_test::has;

InputEvent button(SDL_GamepadButton b, bool pressed) {
  InputEvent e;
  e.source.kind = doredo::input::InputSource::Kind::Controller;
  e.payload = ButtonChanged{b, pressed};
  return e;
}
InputEvent key(SDL_Keycode k, bool pressed) {
  InputEvent e;
  e.payload = KeyChanged{SDL_SCANCODE_UNKNOWN, k, 0, pressed, false};
  return e;
}

const std::string kBefore = "(saved from the hub, before the game started)";

struct HubReport : HubPage {
  fs::path reports;
  void SetUp() override {
    HubPage::SetUp();
    env.set("VASK_TEST_RUN", "1");
    char folder[1100];
    reports = pc_paths_dir(PC_PLACE_REPORTS, folder, sizeof folder);
    ASSERT_TRUE(hub::setup());
  }
  std::vector<fs::path> written() {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(reports, ec), end; !ec && it != end; it.increment(ec)) files.push_back(it->path());
    return files;
  }
};

TEST_F(HubReport, TheNoteIsWrittenOnceWithItsClosingSentenceAndItsNameAndSizeShowEscaped) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(hub::on_event(key(SDLK_F8, true)), EventResult::Consume);
  ASSERT_TRUE(hub::s_report);
  EXPECT_TRUE(body("reporting"));
  EXPECT_FALSE(body("hasnote"));
  element("rnote").set_value("it froze <here> & \"there\"");
  hub::frame();
  EXPECT_FALSE(element("rnote").focused());
  hub::frame();
  EXPECT_TRUE(element("rnote").focused());
  ASSERT_TRUE(ui.click("rsave"));
  ASSERT_TRUE(ui.click("rsave"));
  const auto files = written();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(read(files[0]), "it froze <here> & \"there\"\n\n" + kBefore);
  EXPECT_FALSE(element("rnote").focused());
  EXPECT_TRUE(body("reportsaved"));
  const std::string name = files[0].filename().string();
  EXPECT_EQ(element("rfilename").inner_rml(), vask::ui::rml_escape(name));
  EXPECT_EQ(element("rsavedmsg").inner_rml(), vask::ui::rml_escape(text_of("report.saved_not_copied")));
  // A small file reads in the unit that fits it, never "0.0 MB".
  const uint64_t bytes = std::filesystem::file_size(files[0]);
  ASSERT_LT(bytes, 1024u);
  EXPECT_EQ(element("rfilesize").inner_rml(),
            vask::ui::rml_escape(text_of("report.size", "size=" + std::to_string(bytes) + " bytes")));
  EXPECT_EQ(element("rbig").inner_rml(), "");
  // Saved: Y is the folder's key (a test run opens no window and says nothing more), A
  // closes with "Done"; the next opening empties the note.
  EXPECT_EQ(hub::on_event(button(SDL_GAMEPAD_BUTTON_NORTH, true)), EventResult::Consume);
  EXPECT_EQ(element("rbig").inner_rml(), "");
  EXPECT_EQ(hub::on_event(button(SDL_GAMEPAD_BUTTON_SOUTH, true)), EventResult::Consume);
  EXPECT_FALSE(hub::s_report);
  EXPECT_FALSE(body("reporting") || body("reportsaved"));
  EXPECT_EQ(element("rnote").value(), "it froze <here> & \"there\"");
  ASSERT_TRUE(ui.click("b-report"));
  EXPECT_EQ(element("rnote").value(), "");
  // Unsaved: B closes with "B", and an empty note writes the sentence alone.
  EXPECT_EQ(hub::on_event(button(SDL_GAMEPAD_BUTTON_EAST, true)), EventResult::Consume);
  hub::report();
  hub::save_report();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(has(log, "[hub] Report a problem opened\n"));
  EXPECT_TRUE(has(log, "[hub] report not copied (a test run, or no clipboard)\n"));
  EXPECT_TRUE(has(log, "[hub] report saved: 0.0 MB, not copied\n"));
  EXPECT_TRUE(has(log, "[hub] report: Open folder\n[hub] Report a problem closed (Done)\n")) << log;
  EXPECT_TRUE(has(log, "[hub] Report a problem closed (B)\n"));
  bool alone = false;
  for (const fs::path& f : written()) alone = alone || read(f) == kBefore;
  EXPECT_TRUE(alone);
  EXPECT_EQ(written().size(), 2u);
  // After PLAY the report does not open.
  hub::close_report("Done");
  hub::s_play = true;
  hub::report();
  EXPECT_FALSE(hub::s_report);
}

// A desktop with no program to hand a folder to (no xdg-open on the PATH): "Open folder"
// says so in the log, and the panel's note line shows where the report's folder is.
TEST_F(HubReport, OpenFolderWithoutAFileBrowserShowsTheFoldersPath) {
  vask_test::TempFolder empty("hub_no_browser");
  env.set("VASK_TEST_RUN", nullptr);
  env.set("PATH", empty.path().c_str());
  hub::report();
  hub::save_report();
  ASSERT_TRUE(hub::s_report_saved);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(ui.click("ropen"));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(has(log, "[desktop] the folder " + reports.string() +
                           " was not opened: this desktop has no xdg-open to hand it to a file browser\n"))
      << log;
  EXPECT_EQ(element("rbig").inner_rml(),
            vask::ui::rml_escape(text_of("report.folder_failed", "folder=" + reports.string())));
}

TEST_F(HubReport, NineAndAHalfMebibytesIsTheLastSizeThatIsNotBig) {
  const size_t limit = 9961472;  // 9.5 MiB
  for (const size_t size : {limit, limit + 1}) {
    hub::report();
    element("rnote").set_value(std::string(size - 2 - kBefore.size(), 'n'));
    testing::internal::CaptureStdout();
    hub::save_report();
    const std::string log = testing::internal::GetCapturedStdout();
    const bool big = size > limit;
    EXPECT_EQ(element("rfilesize").has_class("big"), big) << size;
    EXPECT_EQ(element("rbig").inner_rml(),
              big ? vask::ui::rml_escape(text_of("report.too_big", "size=9.5 MB")) : std::string())
        << size;
    EXPECT_TRUE(has(log, big ? "[hub] report saved: 9.5 MB, not copied (over 9.5 MB)\n"
                             : "[hub] report saved: 9.5 MB, not copied\n"))
        << log;
    hub::close_report("Done");
  }
}

TEST_F(HubReport, AWriterThatFailsClosesThePanelWithANote) {
  fs::create_directories(reports.parent_path());
  std::ofstream(reports) << "not a folder";
  hub::report();
  testing::internal::CaptureStdout();
  ASSERT_TRUE(ui.click("rsave"));
  EXPECT_TRUE(has(testing::internal::GetCapturedStdout(), "[hub] Report a problem closed (saved, failed)\n"));
  EXPECT_FALSE(hub::s_report);
  EXPECT_FALSE(body("reporting"));
  EXPECT_EQ(note(), vask::ui::rml_escape(text_of("hub.note.report_failed")));
}

TEST_F(HubReport, TheCrashBarOpensTheReportOrIsDismissedAndTheStudioLinkSaysWhyItCannotStart) {
  hub::crash_bar_show(true);
  EXPECT_TRUE(body("crashed"));
  EXPECT_EQ(element("cbtext").inner_rml(), vask::ui::rml_escape(text_of("report.crash_bar", "program=Velmaris")));
  ASSERT_TRUE(ui.click("cb-report"));
  EXPECT_FALSE(body("crashed"));
  EXPECT_TRUE(hub::s_report);
  hub::close_report("Cancel");
  hub::crash_bar_show(true);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(ui.click("cb-dismiss"));
  EXPECT_FALSE(body("crashed"));
  EXPECT_EQ(pc_log_previous_unclean(), nullptr);

  // The label is written at the first look and again only when the studio's state changes;
  // without a launcher beside the program a click says so in the note.
  hub::studio_link_frame();
  const std::string label =
      vask::ui::rml_escape(text_of("hub.link.studio")) + " <span class=\"sym\">\xE2\x86\x97</span>";
  EXPECT_EQ(element("b-studio").inner_rml(), label);
  EXPECT_FALSE(element("b-studio").has_class("open"));
  element("b-studio").set_inner_rml("changed");
  advance(1000);
  hub::studio_link_frame();
  EXPECT_EQ(element("b-studio").inner_rml(), "changed");
  ASSERT_TRUE(ui.click("b-studio"));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(has(log, "[hub] closed-unexpectedly bar: Not now\n"));
  EXPECT_TRUE(has(log, "[hub] Open Studio: not started, no launcher here (")) << log;
  EXPECT_EQ(note(), vask::ui::rml_escape(text_of("hub.note.studio")));
}

}  // namespace
}  // namespace hub_report_test
