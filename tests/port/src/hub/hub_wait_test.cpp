// The hub while it waits for a disc, through the recording fake: the page's texts go in
// escaped, another disc gives its reason, the supported one is offered, copied or moved
// into the ROM folder beside whatever is there and then found, and the folder is scanned
// only once it has settled. The clock is the tests' own; nothing waits on wall time.
#include <stdlib.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "doredo/time.hpp"
#include "hub_internal.h"
#include "pc_hub.h"
#include "pc_paths.h"
#include "pc_platform.h"
#include "pc_text.h"
#include "pelorin/dvd.h"
#include "support/child_process.h"
#include "support/disc_image_fixture.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/ui_doc_fake.h"
#include "support/wait_until.h"
#include "ui_window.h"

namespace fs = std::filesystem;
using vask_test::has;

namespace {

// Every text holds the four bytes that RML must escape, then its key and values.
constexpr const char* kTexts[] = {
    "hub.status.no_disc", "hub.sub.no_disc", "hub.status.checking", "hub.note.checking", "hub.add.drop",
    "hub.add.drop.which", "hub.add.drop.copy", "hub.add.found", "hub.add.found.file file size",
    "hub.add.found.choice size", "hub.add.size gb", "hub.add.copying", "hub.add.moving",
    "hub.add.copying.progress percent", "hub.add.moving.progress percent", "hub.add.copy_failed error",
    "hub.add.move_failed error", "hub.add.not_brekkaton", "disc.wrong.region game id languages",
    "disc.wrong game id", "disc.unreadable", "disc.missing.text folder", "disc.missing.other_line file game id"};

std::atomic<int64_t> s_now_ns{0};
std::atomic<int64_t> s_step_ns{0};  // added at every read: a clock that runs as it is read
doredo::time::native_clock::time_point test_now() {
  return doredo::time::native_clock::time_point(doredo::time::native_clock::duration(s_now_ns.fetch_add(s_step_ns)));
}

// The text of a key as kTexts gives it.
std::string text_of(const std::string& key, const std::string& values = "") {
  return "<&\"> " + key + (values.empty() ? "" : " " + values);
}

const nodtest::Bytes& disc(const std::string& code, size_t pad = 0) {
  static std::map<std::string, nodtest::Bytes>* made = new std::map<std::string, nodtest::Bytes>;
  const std::string key = code + std::to_string(pad);
  auto it = made->find(key);
  if (it != made->end()) return it->second;
  nodtest::ImageOptions opt;
  opt.game_code = code;
  nodtest::Bytes flat = nodtest::build_image(opt).flat();
  std::memcpy(flat.data() + 4, "01", 2);
  flat.resize(flat.size() + pad, 0);
  return (*made)[key] = flat;
}

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct HubWait : ::testing::Test {
  vask_test::TempFolder temp{"vask_hub_wait"};
  vask_test::FakeUiContext ui;
  vasktest::ScopedEnv env;
  fs::path root, rom, outside;

  void SetUp() override {
    root = temp.path();
    const fs::path program = root / "program";
    fs::create_directories(program / "ui" / "lang");
    fs::copy_file(VASK_SOURCE_DIR "/ui/hub.rml", program / "ui" / "hub.rml");
    std::ofstream en(program / "ui" / "lang" / "en.txt", std::ios::binary);
    for (const char* entry : kTexts) {
      const std::string line = entry;
      const size_t space = line.find(' ');
      std::string values;
      for (size_t at = space; at != std::string::npos;) {
        const size_t next = line.find(' ', at + 1);
        const std::string name = line.substr(at + 1, next == std::string::npos ? next : next - at - 1);
        values += (values.empty() ? "" : " ") + name + "={" + name + "}";
        at = next;
      }
      en << line.substr(0, space) << " = " << text_of(line.substr(0, space), values) << "\n";
    }
    en.close();
    env.set("VASK_LANG", "en");
    env.set("VASK_ROOT", (root / "user").c_str());
    env.set("VASK_HUB_TEST_ADD", nullptr);
    env.set("VASK_HUB_TEST_ADD_MOVE", nullptr);
    env.set("VASK_SKIP_HUB", nullptr);
    pc_paths_reset();
    pc_paths_setup((program.string() + "/").c_str());
    pc_text_init();
    char folder[1100];
    rom = pc_platform_rom_folder(folder, sizeof folder);
    fs::create_directories(rom);
    outside = root / "downloads";
    fs::create_directories(outside);
    pc_platform_reset();
    s_now_ns = 0;
    s_step_ns = 0;
    doredo::time::internal::set_now_function(test_now);
    hub::reset();
    vask::ui::set_window_context(&ui);
  }
  void TearDown() override {
    hub::reset();
    vask::ui::set_window_context(nullptr);
    doredo::time::internal::set_now_function(nullptr);
    doredo_dvd_close();
    pc_platform_reset();
    pc_paths_reset();
  }

  vask::ui::UiElement& element(const char* id) {
    vask::ui::UiElement* e = ui.document().element_by_id(id);
    EXPECT_NE(e, nullptr) << id;
    return *e;
  }
  bool body(const char* name) { return element("body").has_class(name); }
  std::string note() { return element("note").inner_rml(); }
  void start() {
    ASSERT_TRUE(hub::setup());
    hub::wait_start();
  }
  void advance(int64_t ms) { s_now_ns += ms * 1000000; }
  fs::path put(const fs::path& p, const nodtest::Bytes& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return p;
  }
  // Passes of the waiting loop until the disc is found.
  int run_until_found() {
    int r = -1;
    vask_test::wait_until([&] { return (r = hub::wait_pass()) >= 0; }, "the disc found");
    return r;
  }
};

TEST_F(HubWait, AnEmptyRomFolderShowsTheBlankDiscWithEveryTextEscaped) {
  testing::internal::CaptureStdout();
  start();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(body("nodisc"));
  EXPECT_EQ(element("status").inner_rml(), "<span class=\"dot\"></span> &lt;&amp;&quot;&gt; hub.status.no_disc");
  EXPECT_EQ(element("sub").inner_rml(), "&lt;&amp;&quot;&gt; hub.sub.no_disc");
  EXPECT_EQ(element("droptitle").inner_rml(), "&lt;&amp;&quot;&gt; hub.add.drop");
  EXPECT_EQ(element("dropsub2").inner_rml(), "&lt;&amp;&quot;&gt; hub.add.drop.copy");
  EXPECT_TRUE(has(out, "[hub] no disc yet: showing the blank disc (drop an image on the window, Browse..., or the "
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
            "&lt;&amp;&quot;&gt; hub.add.found.file file=usa.iso size=&lt;&amp;&quot;&gt; hub.add.size gb=0.0");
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

// The whole call: the test path is offered 2.5 s into the waiting form, copied and found.
TEST_F(HubWait, WaitingWithTheTestPathCopiesItAndReturnsOne) {
  const fs::path us = put(outside / "usa.iso", disc("RQ4E"));
  env.set("VASK_HUB_TEST_ADD", us.c_str());
  s_step_ns = 20 * 1000000;  // every read of the clock is 20 ms later
  testing::internal::CaptureStdout();
  EXPECT_EQ(pc_hub_wait_for_disc(), 1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(has(out, "[hub] copying " + us.string() + " into " + rom.string())) << out;
  EXPECT_TRUE(has(out, "[hub] disc found in the ROM folder\n")) << out;
  EXPECT_TRUE(fs::exists(rom / "usa.iso"));
  EXPECT_FALSE(fs::exists(rom / "usa.iso.part"));
}

TEST_F(HubWait, WithoutAUiContextTheWaitSaysSoAndReturnsZero) {
  vask::ui::set_window_context(nullptr);
  EXPECT_EQ(pc_hub_wait_for_disc(), 0);
  EXPECT_EQ(hub::s_doc, nullptr);
}

TEST(HubDiscNames, FileNamesAndSizes) {
  EXPECT_EQ(hub::file_name("/home/p/ROM/Game.iso"), "Game.iso");
  EXPECT_EQ(hub::file_name("C:\\ROM\\Game.iso"), "Game.iso");
  EXPECT_EQ(hub::file_name("Game.iso"), "Game.iso");
  EXPECT_EQ(hub::file_name("C:\\ROM\\"), "");
  EXPECT_EQ(hub::gigabytes(uint64_t(1) << 30), pc_text("hub.add.size") == std::string("hub.add.size")
                                                   ? "hub.add.size"
                                                   : tx("hub.add.size", {{"gb", "1.0"}}));
  EXPECT_EQ(hub::gigabytes(0), tx("hub.add.size", {{"gb", "0.0"}}));
}

}  // namespace
