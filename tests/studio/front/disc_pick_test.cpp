// The studio's own disc dialog, for a desktop without any file dialog: the Open button of
// the disc rows finds no dialog (SDL's dialog driver named as one that does not exist), the
// studio's own opens, lists folders and disc images, takes a typed path and its keys, and
// hands the chosen image to the disc check as the desktop's dialog would.
#include <SDL3/SDL_events.h>
#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_init.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_paths.h"
#include "studio/disc_folders.h"
#include "studio/disc_pick.h"
#include "studio/lang.h"
#include "studio/log.h"
#include "studio/win_state.h"
#include "studio/window.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace studio;

void touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

std::vector<std::string> names(const std::vector<PickEntry>& rows) {
  std::vector<std::string> out;
  for (const PickEntry& e : rows) out.push_back(narrow(e.name) + (e.folder ? "/" : ""));
  return out;
}

int g_chosen = 0;
void note_chosen() { ++g_chosen; }

class StudioDiscPick : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_EVENTS));
    root_ = dir_.path();
    setenv("VASK_ROOT", (root_ / "root").c_str(), 1);
    setenv("HOME", (root_ / "home").c_str(), 1);
    fs::create_directories(root_ / "home");
    pc_paths_reset();
    win_state_reset();
    discs_reset();
    lang_load(VASK_SOURCE_DIR "/studio/lang", "en");
    log_open(root_ / "logs", false);
    window_added(1);
    set_disc_pick_fallback(open_disc_pick);
    g_chosen = 0;
  }
  void TearDown() override {
    set_disc_pick_fallback(nullptr);
    SDL_ResetHint(SDL_HINT_FILE_DIALOG_DRIVER);
    discs_reset();
    win_state_reset();
    unsetenv("VASK_ROOT");
    pc_paths_reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  // The next record the window's queue gets, handed to the disc folders as the loop does.
  int32_t take_posted() {
    SDL_Event e;
    while (SDL_WaitEventTimeout(&e, 120000)) {
      std::unique_ptr<AppRecord> r = take_app_record(e);
      if (!r) continue;
      const int32_t code = e.user.code;
      take_discs_message(code, std::move(r));
      return code;
    }
    return -1;
  }
  std::string log() {
    log_flush();
    std::ifstream in(log_file_path(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void type(const std::string& text) {
    SDL_Event e{};
    e.type = SDL_EVENT_TEXT_INPUT;
    e.text.windowID = 1;
    e.text.text = text.c_str();
    EXPECT_TRUE(disc_pick_event(e, 1));
  }
  void press(SDL_Keycode k, SDL_Keymod mod = SDL_KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_EVENT_KEY_DOWN;
    e.key.windowID = 1;
    e.key.key = k;
    e.key.mod = mod;
    e.key.down = true;
    EXPECT_TRUE(disc_pick_event(e, 1));
  }
  vask_test::TempFolder dir_{"studio_disc_pick"};
  fs::path root_;
};

TEST_F(StudioDiscPick, AFolderListsItsFoldersThenItsDiscImages) {
  const fs::path d = root_ / "list";
  for (const char* f : {"b.ISO", "a.rvz", "notes.txt", ".hidden.iso", "c.gcz", "game.iso.part"}) touch(d / f);
  for (const char* f : {"Zeta", "alpha", ".cache"}) fs::create_directories(d / f);
  std::vector<PickEntry> rows;
  std::string why;
  ASSERT_TRUE(pick_listing(d, rows, why));
  EXPECT_EQ(names(rows), (std::vector<std::string>{"alpha/", "Zeta/", "a.rvz", "b.ISO", "c.gcz"}));
  // A folder of many entries shows no more rows than the limit.
  ASSERT_TRUE(pick_listing(d, rows, why, 2));
  EXPECT_EQ(rows.size(), 2u);
  // A folder that isn't there (or can't be read) says why.
  EXPECT_FALSE(pick_listing(root_ / "nowhere", rows, why));
  EXPECT_FALSE(why.empty());
  EXPECT_TRUE(rows.empty());
}

// The desktop's dialog (here a zenity of the test's own, which notes how it was asked and
// answers with a file) carries the studio's title and disc filter, and its choice goes to
// the row's check.
TEST_F(StudioDiscPick, TheDesktopsDialogIsTitledAndItsChoiceChecked) {
  const fs::path bin = root_ / "bin", asked = root_ / "asked.txt", chosen = root_ / "home" / "Game.iso";
  touch(chosen);
  fs::create_directories(bin);
  {
    std::ofstream script(bin / "zenity");
    script << "#!/bin/sh\n"
              "if [ \"$1\" = --version ]; then echo 3.44.0; exit 0; fi\n"
              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
           << asked.string()
           << "'\n"
              "echo '"
           << chosen.string() << "'\n";
  }
  fs::permissions(bin / "zenity", fs::perms::owner_all);
  const char* was = getenv("PATH");
  const std::string path = was ? std::string(was) : std::string();
  setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
  SDL_SetHint(SDL_HINT_FILE_DIALOG_DRIVER, "zenity");
  pick_disc_file(0, note_chosen);
  const int32_t code = take_posted();
  setenv("PATH", path.c_str(), 1);
  ASSERT_EQ(code, kDiscPicked) << log();
  std::ifstream in(asked);
  const std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string title = narrow(tx("studio.disc.choose_title"));
  ASSERT_TRUE(has_text("studio.disc.choose_title"));
  EXPECT_TRUE(args.find("--title=" + title + "\n") != std::string::npos ||
              args.find("--title\n" + title + "\n") != std::string::npos)
      << args;
  EXPECT_NE(args.find("*.iso"), std::string::npos) << args;
  EXPECT_EQ(g_chosen, 1);
  EXPECT_NE(log().find("[disc] Add: Game.iso isn't a readable disc ("), std::string::npos) << log();
}

TEST_F(StudioDiscPick, WithoutADesktopDialogTheStudiosOwnChoosesTheDisc) {
  touch(root_ / "home" / "Discs" / "Game.iso");
  touch(root_ / "home" / "Discs" / "old" / "other.iso");
  // No dialog driver can be had: the press opens the studio's own at the home folder.
  SDL_SetHint(SDL_HINT_FILE_DIALOG_DRIVER, "no-such-dialog");
  pick_disc_file(0, note_chosen);
  EXPECT_EQ(take_posted(), kDiscPickOwn);
  ASSERT_TRUE(g.pick_open);
  EXPECT_NE(log().find("[disc] the desktop shows no file dialog ("), std::string::npos) << log();
  EXPECT_EQ(g.pick_dir, root_ / "home");
  EXPECT_EQ(names(g.pick_entries), std::vector<std::string>{"Discs/"});
  ASSERT_TRUE(g.pick_field);
  EXPECT_EQ(narrow(g.pick_field->text()), (root_ / "home").string());

  // A row's folder lists it; Up goes back.
  EXPECT_TRUE(disc_pick_click(HIT_PICK_ROW));
  EXPECT_EQ(g.pick_dir, root_ / "home" / "Discs");
  EXPECT_EQ(names(g.pick_entries), (std::vector<std::string>{"old/", "Game.iso"}));
  EXPECT_TRUE(disc_pick_click(HIT_PICK_UP));
  EXPECT_EQ(g.pick_dir, root_ / "home");

  // A typed path that leads nowhere says so and keeps the listing; a relative one is taken
  // from the listed folder, and Enter opens what it names.
  press(SDLK_A, SDL_KMOD_CTRL);
  type("Disks");
  press(SDLK_RETURN);
  EXPECT_TRUE(g.pick_open);
  EXPECT_EQ(narrow(g.pick_error), narrow(tx("studio.pick.missing")));
  EXPECT_EQ(g.pick_dir, root_ / "home");
  press(SDLK_A, SDL_KMOD_CTRL);
  type("Discs/old");
  press(SDLK_RETURN);
  EXPECT_TRUE(g.pick_error.empty());
  EXPECT_EQ(g.pick_dir, root_ / "home" / "Discs" / "old");
  press(SDLK_A, SDL_KMOD_CTRL);
  type("~/Discs/Game.iso");
  press(SDLK_RETURN);

  // The chosen image goes to the row's check, after what the press asked to run first.
  EXPECT_FALSE(g.pick_open);
  EXPECT_EQ(g_chosen, 1);
  EXPECT_NE(log().find("Studio's own disc dialog: Game.iso chosen"), std::string::npos) << log();
  EXPECT_NE(log().find("[disc] Add: Game.iso isn't a readable disc ("), std::string::npos) << log();

  // The next opening starts where that choice came from; Escape closes it, choosing nothing.
  pick_disc_file(1);
  EXPECT_EQ(take_posted(), kDiscPickOwn);
  ASSERT_TRUE(g.pick_open);
  EXPECT_EQ(g.pick_dir, root_ / "home" / "Discs");
  press(SDLK_ESCAPE);
  EXPECT_FALSE(g.pick_open);
  EXPECT_EQ(g_chosen, 1);
}

}  // namespace
