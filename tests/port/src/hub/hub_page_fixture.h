// The hub's page through the recording fake for the screen's tests: a temporary root with
// the program's folder (the product's hub.rml and a text table whose every text holds the
// four bytes RML escapes), the tests' clock and the window's context set to the fake.
#pragma once

#include <stdlib.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "doredo/time.hpp"
#include "hub_internal.h"
#include "pc_paths.h"
#include "pc_platform.h"
#include "pc_text.h"
#include "pelorin/dvd.h"
#include "support/disc_image_fixture.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/ui_doc_fake.h"
#include "support/wait_until.h"
#include "ui_window.h"

namespace hubtest {

namespace fs = std::filesystem;


// Every text holds the four bytes that RML must escape, then its key and values.
inline constexpr const char* kTexts[] = {"hub.status.no_disc",
                                         "hub.sub.no_disc",
                                         "hub.status.checking",
                                         "hub.note.checking",
                                         "hub.add.drop",
                                         "hub.add.drop.which",
                                         "hub.add.drop.copy",
                                         "hub.add.found",
                                         "hub.add.found.file file size",
                                         "hub.add.found.choice size",
                                         "hub.add.size gb",
                                         "hub.add.copying",
                                         "hub.add.moving",
                                         "hub.add.copying.progress percent",
                                         "hub.add.moving.progress percent",
                                         "hub.add.copy_failed error",
                                         "hub.add.move_failed error",
                                         "hub.add.not_brekkaton",
                                         "hub.add.damaged file why",
                                         "disc.wrong.region game id languages",
                                         "disc.wrong game id",
                                         "disc.unreadable",
                                         "disc.missing.text folder",
                                         "disc.missing.other_line file game id",
                                         "disc.missing.unreadable n",
                                         "hub.status.ready",
                                         "hub.save.none",
                                         "hub.save.line file date",
                                         "hub.save.slot n",
                                         "hub.save.play_autosave name",
                                         "saves.row trainer time date",
                                         "update.size mb",
                                         "update.both",
                                         "update.available version",
                                         "update.ready version",
                                         "update.restart",
                                         "update.note.ready",
                                         "report.saved_body",
                                         "report.saved_not_copied",
                                         "report.size size",
                                         "report.too_big size",
                                         "report.folder_failed folder",
                                         "hub.note.report_failed",
                                         "report.crash_bar program",
                                         "hub.link.studio",
                                         "hub.link.studio_open",
                                         "hub.note.studio"};

// The tests' time as a raw count, atomic together with the step so that a reading from another
// thread stays whole. Both are globals that outlive a test, which is why SetUp puts them back to
// zero.
inline std::atomic<int64_t> s_now_ns{0};
inline std::atomic<int64_t> s_step_ns{0};  // added at every read: a clock that runs as it is read
inline doredo::time::native_clock::time_point test_now() {
  // fetch_add hands back the value from before the addition, so the step shows only in the next
  // reading: at 1000 with a step of 5, the calls give 1000, then 1005. With a step of 0 time
  // stands still until advance() moves it.
  return doredo::time::native_clock::time_point(doredo::time::native_clock::duration(s_now_ns.fetch_add(s_step_ns)));
}

// The text of a key as kTexts gives it.
inline std::string text_of(const std::string& key, const std::string& values = "") {
  return "<&\"> " + key + (values.empty() ? "" : " " + values);
}

// Each image is built once per code and pad, then shared by later calls. The map is never freed
// and its nodes do not move, so a returned reference stays good for the whole run. There is no
// lock around the map: call this from one thread at a time.
inline const nodtest::Bytes& disc(const std::string& code, size_t pad = 0) {
  static std::map<std::string, nodtest::Bytes>* made = new std::map<std::string, nodtest::Bytes>;
  const std::string key = code + std::to_string(pad);
  auto it = made->find(key);
  if (it != made->end()) return it->second;
  nodtest::ImageOptions opt;
  opt.game_code = code;
  nodtest::Bytes flat = nodtest::build_image(opt).flat();
  // These two bytes follow the four-character game code, so "RQ4P" becomes the six-character id
  // RQ4P01 that a test reads back.
  std::memcpy(flat.data() + 4, "01", 2);
  // The padding goes on the end as zeros, making a longer file with the same header and content.
  flat.resize(flat.size() + pad, 0);
  return (*made)[key] = flat;
}

// A file that cannot be opened reads as an empty string, just like an empty file.
inline std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct HubPage : ::testing::Test {
  vask_test::TempFolder temp{"vask_hub_wait"};
  vask_test::FakeUiContext ui;
  vasktest::ScopedEnv env;
  // The program's folder, the user's folder and the downloads all lie under root. rom is the
  // folder the platform code names, and outside holds files that are not in it yet.
  fs::path root, rom, outside;

  void SetUp() override {
    root = temp.path();
    const fs::path program = root / "program";
    fs::create_directories(program / "ui" / "lang");
    fs::copy_file(VASK_SOURCE_DIR "/ui/hub.rml", program / "ui" / "hub.rml");
    std::ofstream en(program / "ui" / "lang" / "en.txt", std::ios::binary);
    // An entry is a key followed by the names of its values, parted by single spaces.
    // "hub.add.size gb" gives the key hub.add.size and the values text "gb={gb}"; an entry with no
    // space skips the inner loop and is all key.
    for (const char* entry : kTexts) {
      const std::string line = entry;
      const size_t space = line.find(' ');
      std::string values;
      for (size_t at = space; at != std::string::npos;) {
        const size_t next = line.find(' ', at + 1);
        // For "saves.row trainer time date" the first space is at 9 and the next at 17, so the
        // length is 17 - 9 - 1 = 7, "trainer". The last name has no space after it, and npos as
        // the length takes the rest of the line.
        const std::string name = line.substr(at + 1, next == std::string::npos ? next : next - at - 1);
        values += (values.empty() ? "" : " ") + name + "={" + name + "}";
        at = next;
      }
      en << line.substr(0, space) << " = " << text_of(line.substr(0, space), values) << "\n";
    }
    // The stream lives until SetUp returns, so without this close the table could still sit in its
    // buffer when pc_text_init runs below.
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
    // Asked for only after the paths point at this test's root.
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
    // The context is a member of this fixture, so the global pointer to it must be gone before the
    // fixture is destroyed.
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
  // A failed ASSERT leaves only this helper: wait_start is skipped, but the calling test runs on.
  void start() {
    ASSERT_TRUE(hub::setup());
    hub::wait_start();
  }
  // Moves the clock alone; the hub sees the new time when the test next calls frame() or
  // wait_pass().
  void advance(int64_t ms) { s_now_ns += ms * 1000000; }
  // Replaces a file already there; the folder must exist. The temporary stream closes at the end
  // of its statement, so the file is complete on return.
  fs::path put(const fs::path& p, const nodtest::Bytes& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return p;
  }
  // Passes of the waiting loop until the disc is found.
  int run_until_found() {
    // A negative result means the hub is still waiting. The first result of 0 or more ends the
    // loop and is what the caller gets.
    int r = -1;
    vask_test::wait_until([&] { return (r = hub::wait_pass()) >= 0; }, "the disc found");
    return r;
  }
};

}  // namespace hubtest
