// The hub while it waits for a disc, through the recording fake: the page's texts go in
// escaped, another disc gives its reason, the supported one is offered, copied or moved
// into the ROM folder beside whatever is there and then found, and the folder is scanned
// only once it has settled. The clock is the tests' own; nothing waits on wall time.
#include <condition_variable>
#include <mutex>

#include "hub_page_fixture.h"
#include "pc_hub.h"
#include "pc_overlay.h"
#include "support/child_process.h"

namespace {

using namespace hubtest;
using vask_test::has;
using HubWait = HubPage;

TEST_F(HubWait, AnEmptyRomFolderShowsTheBlankDiscWithEveryTextEscaped) {
  testing::internal::CaptureStdout();
  start();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(body("nodisc"));
  EXPECT_EQ(element("status").inner_rml(), "<span class=\"dot\"></span> &lt;&amp;&quot;&gt; hub.status.no_disc");
  EXPECT_EQ(element("sub").inner_rml(), "&lt;&amp;&quot;&gt; hub.sub.no_disc");
  EXPECT_EQ(element("droptitle").inner_rml(), "&lt;&amp;&quot;&gt; hub.add.drop");
  EXPECT_EQ(element("dropsub2").inner_rml(), "&lt;&amp;&quot;&gt; hub.add.drop.copy");
  EXPECT_TRUE(has(out,
                  "[hub] no disc yet: showing the blank disc (drop an image on the window, Browse..., or the "
                  "ROM folder)\n"))
      << out;
  EXPECT_EQ(pc_hub_disc_ready(), 0);  // the waiting form
  for (int i = 0; i < 3; ++i) {
    advance(1000);
    EXPECT_EQ(hub::wait_pass(), -1);
  }
  EXPECT_FALSE(hub::s_disc_found);
}

TEST_F(HubWait, AnotherRegionsDiscPutsItsReasonInTheNoteAndWithdrawsTheOffer) {
  start();
  const fs::path us = put(outside / "usa.iso", disc("RQ4E"));
  const fs::path eu = put(outside / "europe.iso", disc("RQ4P"));
  hub::consider(us.string());
  EXPECT_TRUE(body("offer"));
  testing::internal::CaptureStdout();
  hub::consider(eu.string());
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(body("offer"));
  EXPECT_TRUE(has(note(), "&lt;&amp;&quot;&gt; disc.wrong.region")) << note();
  EXPECT_FALSE(has(note(), "<&")) << note();
  EXPECT_TRUE(has(out, "[hub] disc offered: " + eu.string() + "\n")) << out;
  EXPECT_TRUE(has(out, "[hub] not the USA disc: <&\"> disc.wrong.region")) << out;
  EXPECT_EQ(element("droptitle").inner_rml(), "&lt;&amp;&quot;&gt; hub.add.drop");  // the defaults again
}

// A copy held after its first block shows its progress; once let go it is byte for byte
// the source, no ".part" is left, and the scan finds it.
TEST_F(HubWait, TheSupportedDiscIsOfferedCopiedWithProgressAndFound) {
  start();
  const nodtest::Bytes& bytes = disc("RQ4E", 5u << 20);  // more than one 8 MiB block
  const fs::path us = put(outside / "usa.iso", bytes);
  std::mutex m;
  std::condition_variable cv;
  bool blocked = false, go = false;
  hub::set_copy_gate([&](uint64_t) {
    std::unique_lock<std::mutex> lock(m);
    blocked = true;
    cv.notify_all();
    cv.wait(lock, [&] { return go; });
  });
  hub::consider(us.string());
  EXPECT_TRUE(body("offer"));
  EXPECT_EQ(element("dropsub").inner_rml(),
            "&lt;&amp;&quot;&gt; hub.add.found.file file=usa.iso size=9.0 MB");  // never "0.0 GB"
  ASSERT_TRUE(ui.click("b-copy"));
  EXPECT_FALSE(body("offer"));
  EXPECT_TRUE(body("copying"));
  {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return blocked; });
  }
  EXPECT_EQ(hub::wait_pass(), -1);
  const uint64_t percent = (uint64_t(8) << 20) * 100 / bytes.size();
  EXPECT_EQ(note(), "&lt;&amp;&quot;&gt; hub.add.copying.progress percent=" + std::to_string(percent));
  {
    std::lock_guard<std::mutex> lock(m);
    go = true;
  }
  cv.notify_all();
  EXPECT_EQ(run_until_found(), 1);
  hub::set_copy_gate(nullptr);
  EXPECT_FALSE(body("copying"));
  EXPECT_TRUE(read(rom / "usa.iso") == std::string(bytes.begin(), bytes.end()));
  for (const auto& e : fs::directory_iterator(rom)) EXPECT_NE(e.path().extension(), ".part") << e.path();
  EXPECT_EQ(pc_platform_disc_image(), (rom / "usa.iso").string());
  EXPECT_TRUE(fs::exists(us));  // a copy keeps its source
}

// A file of the disc's name in the ROM folder stays; the disc takes the next free name.
TEST_F(HubWait, ACopyOrMoveBesideASameNameFileLandsUnderAFreeName) {
  for (const bool move : {false, true}) {
    SCOPED_TRACE(move ? "move" : "copy");
    hub::reset();
    for (const auto& e : fs::directory_iterator(rom)) fs::remove_all(e.path());
    std::ofstream(rom / "Name.iso") << "someone else's file";
    start();
    const fs::path source = put(outside / "Name.iso", disc("RQ4E"));
    hub::consider(source.string());
    testing::internal::CaptureStdout();
    hub::accept_offer(move);
    EXPECT_EQ(run_until_found(), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(read(rom / "Name.iso"), "someone else's file");
    const nodtest::Bytes& b = disc("RQ4E");
    EXPECT_TRUE(read(rom / "Name (2).iso") == std::string(b.begin(), b.end()));
    EXPECT_EQ(fs::exists(source), !move);
    EXPECT_TRUE(has(out, "[hub] " + (rom / "Name.iso").string() + " was taken: the disc is now " +
                             (rom / "Name (2).iso").string() + "\n"))
        << out;
    doredo_dvd_close();
  }
}

// A copy whose source went away after the offer fails: the note says so with the error, the
// drop area is back to its defaults, nothing is left in the ROM folder, and the note is the
// only word of it.
TEST_F(HubWait, ACopyThatFailsSaysWhyInTheNoteAndLeavesNothing) {
  start();
  const fs::path us = put(outside / "usa.iso", disc("RQ4E"));
  hub::consider(us.string());
  ASSERT_TRUE(body("offer"));
  fs::remove(us);
  testing::internal::CaptureStdout();
  hub::accept_offer(false);
  vask_test::wait_until(
      [&] {
        hub::wait_pass();
        return !body("copying");
      },
      "the copy's end");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(has(note(), "&lt;&amp;&quot;&gt; hub.add.copy_failed error=")) << note();
  EXPECT_EQ(element("droptitle").inner_rml(), "&lt;&amp;&quot;&gt; hub.add.drop");
  EXPECT_TRUE(fs::is_empty(rom));
  EXPECT_FALSE(has(out, "was not copied")) << out;
  EXPECT_FALSE(hub::s_disc_found);
}

// Looks are a second apart: a file that grew between two looks is not scanned; the look
// after the one that saw it unchanged is.
TEST_F(HubWait, AChangingFolderIsScannedOnlyAtTheSecondLookAfterItStopsChanging) {
  start();
  EXPECT_EQ(hub::wait_pass(), -1);
  const nodtest::Bytes& b = disc("RQ4E");
  const nodtest::Bytes half(b.begin(), b.begin() + b.size() / 2);
  put(rom / "game.iso", half);
  advance(1000);
  EXPECT_EQ(hub::wait_pass(), -1);  // first look at it: changed
  put(rom / "game.iso", b);
  advance(999);
  EXPECT_EQ(hub::wait_pass(), -1);  // not a second yet: no look
  advance(1);
  EXPECT_EQ(hub::wait_pass(), -1);  // changed again
  EXPECT_FALSE(hub::s_disc_found);
  advance(1000);
  EXPECT_EQ(hub::wait_pass(), -1);  // unchanged: scanned now
  EXPECT_TRUE(hub::s_disc_found);
  EXPECT_EQ(hub::wait_pass(), 1);
  EXPECT_EQ(element("status").inner_rml(), "<span class=\"dot\"></span> &lt;&amp;&quot;&gt; hub.status.checking");
}

// A disc image in the ROM folder that cannot be read (cut short by a copy that never ended)
// is named in the note with the disc layer's reason: by the waiting form when the scan before
// it saw it, and by the watcher when it turns up. A readable disc found later takes its place.
// The scan itself tells it as any unreadable file: counted in its message, no line of its own.
TEST_F(HubWait, ADamagedDiscInTheRomFolderIsNamedWithWhyItCannotBeRead) {
  const nodtest::Bytes& b = disc("RQ4E");
  put(rom / "cut.iso", nodtest::Bytes(b.begin(), b.begin() + b.size() / 2));
  char message[3200];
  testing::internal::CaptureStderr();
  ASSERT_EQ(pc_platform_disc_scan(message, sizeof message), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(has(message, "disc.missing.unreadable n=1")) << message;
  EXPECT_FALSE(has(message, "cut.iso")) << message;
  char name[256], why[400];
  ASSERT_EQ(pc_platform_disc_scan_damaged(name, sizeof name, why, sizeof why), 1);
  EXPECT_STREQ(name, "cut.iso");
  EXPECT_TRUE(has(why, "lies past the end of the disc")) << why;
  EXPECT_EQ(err, "[velmaris] no RQ4E01 disc image in " + rom.string() + " (1 file(s); other discs: none)\n" +
                     "[velmaris] the window says:\n" + message + "\n");
  start();
  EXPECT_EQ(note(), "&lt;&amp;&quot;&gt; hub.add.damaged file=cut.iso why=" + std::string(why));
  // It goes; another damaged one comes and settles.
  fs::remove(rom / "cut.iso");
  hub::set_note("");
  put(rom / "half.gcm", nodtest::Bytes(b.begin(), b.begin() + 100));
  for (int look = 0; look < 3; ++look) {
    advance(1000);
    EXPECT_EQ(hub::wait_pass(), -1);
  }
  EXPECT_TRUE(has(note(), "hub.add.damaged file=half.gcm why=")) << note();
  put(rom / "game.iso", b);
  advance(1000);
  hub::wait_pass();
  advance(1000);
  hub::wait_pass();
  EXPECT_TRUE(hub::s_disc_found);
  EXPECT_EQ(pc_platform_disc_scan_damaged(name, sizeof name, why, sizeof why), 0);
}

// The whole call: the test path is offered 2.5 s into the waiting form, copied and found.
// Every read of the test clock is 20 ms later; should the disc never turn up (a copy that
// fails on a full disk), a hundred minutes of that clock count as the window closed.
doredo::time::native_clock::time_point running_clock() {
  const int64_t now = s_now_ns.fetch_add(20 * 1000000);
  if (now > int64_t(6000) * 1000000000) hub::s_quit = true;
  return doredo::time::native_clock::time_point(doredo::time::native_clock::duration(now));
}

TEST_F(HubWait, WaitingWithTheTestPathCopiesItAndReturnsOne) {
  const fs::path us = put(outside / "usa.iso", disc("RQ4E"));
  env.set("VASK_HUB_TEST_ADD", us.c_str());
  doredo::time::internal::set_now_function(running_clock);
  testing::internal::CaptureStdout();
  EXPECT_EQ(pc_hub_wait_for_disc(), 1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(has(out, "[hub] copying " + us.string() + " into " + rom.string())) << out;
  EXPECT_TRUE(has(out, "[hub] disc found in the ROM folder\n")) << out;
  EXPECT_TRUE(fs::exists(rom / "usa.iso"));
  EXPECT_FALSE(fs::exists(rom / "usa.iso.part"));
}

// In a child with no display, so that the missing-disc box cannot wait for a player.
TEST_F(HubWait, WithoutAUiContextTheWaitSaysSoAndReturnsZero) {
  const vask_test::ChildResult r = vask_test::run_child(
      [&] {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        vask::ui::set_window_context(nullptr);
        const int waited = pc_hub_wait_for_disc();
        return waited == 0 && hub::s_doc == nullptr ? 7 : 1;
      },
      vask_test::Capture::BothStreams);
  EXPECT_TRUE(r.exited(7)) << r.out;
  EXPECT_TRUE(has(r.out, "[dialog] disc.missing.title: open until the player answers")) << r.out;
}

TEST(HubDiscNames, FileNamesAndSizes) {
  EXPECT_EQ(hub::file_name("/home/p/ROM/Game.iso"), "Game.iso");
  EXPECT_EQ(hub::file_name("C:\\ROM\\Game.iso"), "Game.iso");
  EXPECT_EQ(hub::file_name("Game.iso"), "Game.iso");
  EXPECT_EQ(hub::file_name("C:\\ROM\\"), "");
  EXPECT_EQ(hub::gigabytes(uint64_t(1) << 30), pc_text("hub.add.size") == std::string("hub.add.size")
                                                   ? "hub.add.size"
                                                   : tx("hub.add.size", {{"gb", "1.0"}}));
  // Under a gigabyte, the unit that fits: never "0.0 GB".
  EXPECT_EQ(hub::gigabytes(4u << 20), "4.0 MB");
  EXPECT_EQ(hub::gigabytes(0), "0 bytes");
}

TEST_F(HubWait, TheDiscArtTestEntryOpensTheSettingsWindowOnceAfterItsWait) {
  env.set("VASK_HUB_TEST_SAVES", "settings_discart");
  start();
  hub::wait_disc_pass(2500);
  EXPECT_EQ(pc_settings_overlay_is_open(), 0);
  hub::wait_disc_pass(2501);
  EXPECT_EQ(pc_settings_overlay_is_open(), 1);
  pc_settings_overlay_hub_frame();  // the tests' stand-in closes it at the hub's next frame
  hub::wait_disc_pass(9000);
  EXPECT_EQ(pc_settings_overlay_is_open(), 0);
}

}  // namespace
