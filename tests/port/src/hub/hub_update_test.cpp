// The hub's update panel: the download size's decimals, a status change that the note does
// not show leaving the page alone, and "Restart now", which ends the program with the code
// the launcher reads after the settings and the clean-exit line are written.
#include <cstring>

#include "hub_page_fixture.h"
#include "pc_settings.h"
#include "support/child_process.h"

namespace {

using namespace hubtest;
using vask_test::has;

PcUpdateStatus status(PcUpdateState state, uint64_t size = 0) {
  PcUpdateStatus s{};
  s.state = state;
  std::strcpy(s.current, "0.1.1");
  std::strcpy(s.latest, "0.2.0");
  s.size = size;
  return s;
}

TEST_F(HubPage, TheSizeHasOneDecimalBelowTenMegabytesAndNoneFromThere) {
  EXPECT_EQ(hub::update_size_text(10485759), text_of("update.size", "mb=10.0"));
  EXPECT_EQ(hub::update_size_text(10485760), text_of("update.size", "mb=10"));
  ASSERT_TRUE(hub::setup());
  hub::upd_apply(status(PC_UPDATE_AVAILABLE, 10485759));
  EXPECT_TRUE(body("upd"));
  EXPECT_EQ(element("updnote").inner_rml(), "&lt;&amp;&quot;&gt; update.available version=0.2.0");
  hub::upd_open();
  ASSERT_TRUE(body("updating"));
  EXPECT_EQ(element("uinfo").inner_rml(), "&lt;&amp;&quot;&gt; update.both  &lt;&amp;&quot;&gt; update.size mb=10.0");
  // Only the notes changed: nothing is written again.
  PcUpdateStatus same = status(PC_UPDATE_AVAILABLE, 10485759);
  std::strcpy(same.notes, "new notes");
  ui.calls.clear();
  hub::upd_apply(same);
  EXPECT_TRUE(ui.calls.empty());
  hub::upd_close("Esc");
  EXPECT_FALSE(body("updating"));
  hub::play();  // PLAY with the panel closed leaves it closed
  EXPECT_FALSE(hub::s_upd_panel);
}

TEST_F(HubPage, RestartNowEndsTheProgramWithTheLaunchersCodeAfterSavingTheSettings) {
  const std::string settings = (fs::path(temp.path()) / "settings").string();
  fs::create_directories(settings);
  const vask_test::ChildResult r = vask_test::run_child(
      [&] {
        pc_settings_load((settings + "/").c_str());
        pc_settings_set_int("update_check", 0);
        if (!hub::setup()) return 2;
        hub::upd_apply(status(PC_UPDATE_READY));
        hub::upd_open();
        hub::upd_go();
        return 3;  // not reached: the program has ended
      },
      vask_test::Capture::BothStreams);
  EXPECT_TRUE(r.exited(PC_UPDATE_EXIT_CODE & 0xFF)) << r.out;
  EXPECT_TRUE(has(r.out, "[hub] update: Restart now (0.2.0)\n")) << r.out;
  EXPECT_TRUE(has(r.out, "[exit] clean: restarting for the update (the hub's Restart now)\n")) << r.out;
  std::string written;
  for (const auto& e : fs::directory_iterator(settings)) written += read(e.path());
  EXPECT_TRUE(has(written, "update_check = 0")) << written;
}

}  // namespace
