// Autosaves over a slot folder of the test's own, the game's services faked and its card
// save writer real: the hooks are called as the game calls them (a loaded save, a story
// flag, a settled room each frame), the store's clock is stepped, and what the writer
// thread puts in "Autosave/" is read back as the card task would read it. PLAY then puts
// an armed autosave in the slot, keeping the save it replaces, and Continue goes where the
// autosave was made.
#include <string.h>
#include <sys/stat.h>

#include <tuple>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_autosave_file.h"
#include "pc_options.h"
#include "records/card_save.h"
#include "saves_fixture.h"
#include "support/game_ui_fake.h"
#include "vask/bridge/hooks.h"

namespace {

using namespace savestest;

// What the faked game holds. capture and spot are handed over as plain function pointers with no
// context argument, so the state they read has to be static. It outlives each test, which is why
// SetUp sets save and room anew.
struct Game {
  static inline cardsavew::Save save;
  static inline u32 room = 0x0207;
  static inline int locked = 0;
};

// Clears the whole body before filling it, so bytes that fill_body does not write are zero and not
// whatever the caller's buffer held. The buffer must have room for PC_SAVE_BODY_SIZE bytes.
u32 capture(u8* out) {
  memset(out, 0, PC_SAVE_BODY_SIZE);
  cardsavew::fill_body(out, Game::save);
  return PC_SAVE_BODY_SIZE;
}

// Answers 0 and leaves the outputs untouched when the room is 0; otherwise it gives fixed values.
// The PLAY test looks for these same numbers in the Continue spot (0x0106, -40.25, 90), so change
// both together.
s32 spot(u32 ids[3], f32 xyz[3], s32* facing) {
  if (Game::room == 0) return 0;
  ids[0] = Game::room, ids[1] = 0x0106, ids[2] = 3;
  xyz[0] = 12.5f, xyz[1] = 0.0f, xyz[2] = -40.25f;
  *facing = 90;
  return 1;
}

// The room is written in upper-case hex without leading zeros: 0x0207 becomes "Room 207", the text
// that the log and place checks look for.
void room_name(u32 room, char* out, size_t cap) { snprintf(out, cap, "Room %X", unsigned(room)); }

// Each test sets its switches, calls start(), reports a loaded save through VaskHook_CardTaskEnd,
// steps g_now_ms and then calls frame(). Time passes only when a test moves that clock, so a gap
// or timer can be checked to the second without sleeping.
class Autosave : public SavesRoot {
 protected:
  void SetUp() override {
    SavesRoot::SetUp();
    // Cleared first, so that values in the shell running the tests do not decide a result; a test
    // that wants one sets it before start().
    for (const char* v : {"VASK_AUTOSAVE_GAP", "VASK_AUTOSAVE_TIMER", "VASK_AUTOSAVE_LOAD", "VASK_AUTOSAVE_LOG"}) {
      env_.set(v, nullptr);
    }
    pc_options_reset();
    pc_autosave_reset();
    // A hook left over from an earlier test must not answer in place of one that this test's start
    // is expected to put there.
    VaskHook_RoomLeave = nullptr;
    VaskHook_CardTaskEnd = nullptr;
    VaskHook_CardTaskStart = nullptr;
    VaskHook_ContinueSpot = nullptr;
    pc_game_ui.save_capture = capture;
    pc_game_ui.field_spot = spot;
    pc_game_ui.place_text = room_name;
    Game::save = cardsavew::Save{};
    // Differs from the default save in the slot, which lists 3725 s of play: 7200 s and floor
    // 0x0999 tell the captured game from the save on the card.
    Game::save.play_seconds = 7200.0f;
    Game::save.floor_id = 0x0999;
    Game::room = 0x0207;
    ready();
    // The store's clock a little past the save file's own time, as when the game goes on.
    save_in(1, cardsavew::Save{}, "First");
    struct stat st {};
    ASSERT_EQ(stat((slot(1) + cardsavew::gci_name()).c_str(), &st), 0);
    // The file time is in seconds and the clock in milliseconds: a save written at second 1000
    // puts the clock at 1010000. An autosave counts as armed by being newer than the slot's save,
    // so a clock behind the file would break the tests that expect one.
    g_now_ms = (int64_t(st.st_mtime) + 10) * 1000;
    pc_autosave_set_file_maker(cardSaveMakeFile);
  }
  void TearDown() override {
    pc_autosave_reset();
    pc_options_reset();
    SavesRoot::TearDown();
  }
  std::string start() {
    testing::internal::CaptureStdout();
    pc_autosave_start();
    return testing::internal::GetCapturedStdout();
  }
  // One frame of the room: settled, no event, no menu; the log it made.
  std::string frame(uint32_t depth = 0, uint32_t settled = 1, uint32_t pause = 0) {
    // Google Test allows one capture of a stream at a time, so a test must end its own capture
    // before it calls this or start().
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    VaskHook_RoomLeave(Game::room, depth, settled, pause);
    // The writer works on its own thread. Waiting here puts its lines in the captured log, and
    // lets made() look at a folder that is no longer being written.
    pc_autosave_wait();
    return testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  }
  std::string autosave_dir() const { return slot(1) + "Autosave/"; }
  // Tells only that the ini exists; whether it and its card file are accepted is for
  // pc_autosave_info to say.
  bool made() const { return fs::exists(autosave_dir() + "autosave.ini"); }
  vask_test::GameUiFake game_;
};

// One clock is walked through the rules. Counted from the load, the frames fall at 59 s (inside
// the gap), 60 s (blocked by the room, then by the card), 120 s (gap over, no new step) and 660 s.
// The last is 600 s after the player's save, so the timer alone makes the autosave.
TEST_F(Autosave, AStoryStepMakesOneOnceTheGapPassedAndTheTimerWithoutOne) {
  env_.set("VASK_AUTOSAVE_GAP", "60");
  env_.set("VASK_AUTOSAVE_TIMER", "600");
  EXPECT_NE(start().find("[autosave] ready (autosaves on; once every 60 s at most, timer 600 s)"), std::string::npos);
  // An hour is past both the gap and the timer, so only the lack of a loaded or written save can
  // hold the autosave back.
  g_now_ms += 3600 * 1000;
  frame();
  EXPECT_FALSE(made()) << "no save was loaded or written this run: the game is none of the slot's";
  VaskHook_CardTaskStart(1);
  VaskHook_CardTaskEnd(1, 3);  // the slot's save loaded
  // A flag going from 0 to 1 is the story step that waits for the gap to pass.
  pc_autosave_flag_changed(12, 0, 1);
  g_now_ms += 59 * 1000;
  frame();
  EXPECT_FALSE(made()) << "within the gap";
  g_now_ms += 1000;
  // The gap is over and a step is waiting, so each refusal comes from the one value that differs
  // from a quiet frame (0, 1, 0). The first element names std::tuple because the type cannot be
  // deduced from bare braces.
  for (const auto& [depth, settled, pause] : {std::tuple{1u, 1u, 0u}, {0u, 0u, 0u}, {0u, 1u, 1u}}) {
    frame(depth, settled, pause);
    EXPECT_FALSE(made()) << "an event, a room on its way or a menu: not now";
  }
  // A task that has started and not ended blocks the autosave, even in a frame that is otherwise
  // quiet.
  VaskHook_CardTaskStart(4);
  frame();
  EXPECT_FALSE(made()) << "the card at work";
  VaskHook_CardTaskEnd(4, 4);  // the player saved: the gap begins again
  g_now_ms += 60 * 1000;
  frame();
  EXPECT_FALSE(made()) << "no story step since that save";
  // 60 s and 540 s make the 600 s of the timer, counted from the player's save and not from the
  // load.
  g_now_ms += 540 * 1000;
  const std::string log = frame();
  ASSERT_TRUE(made()) << log << "the timer ran out";
  EXPECT_NE(log.find("[autosave] slot 1: the game at Room 207 (7200 s of play) goes to its autosave"),
            std::string::npos)
      << log;
  PcAutosaveInfo info;
  ASSERT_EQ(pc_autosave_info(1, &info), 1);
  EXPECT_STREQ(info.place, "Room 207");
  EXPECT_EQ(info.play_seconds, 7200u);
  EXPECT_EQ(info.unix_time, g_now_ms / 1000);
  // The file is the slot's card file with the game as its newest save, as the card task
  // would load it.
  PcSaveDetails details;
  ASSERT_EQ(pc_saves_read_details((autosave_dir() + cardsavew::gci_name()).c_str(), &details), 1);
  EXPECT_EQ(details.floor_id, 0x0999u) << "the game as it stood";
  PcSaveInfo listed;
  ASSERT_EQ(pc_saves_get(1, &listed), 1);
  EXPECT_EQ(listed.play_seconds, 3725u) << "the slot's own save is untouched";
  // The result is a slot number, not a yes or no: 1 means slot 1, and 0 means none.
  EXPECT_EQ(pc_autosave_armed(), 1) << "newer than the slot's save";
}

TEST_F(Autosave, PlayPutsTheArmedAutosaveInTheSlotKeepsTheSaveAndContinuesWhereItWasMade) {
  // With a timer of one second, the 2000 ms step below is enough and no story flag is needed.
  env_.set("VASK_AUTOSAVE_TIMER", "1");
  start();
  VaskHook_CardTaskEnd(1, 3);
  g_now_ms += 2000;
  ASSERT_NE(frame().find("goes to its autosave"), std::string::npos);
  // Both files are read before the take, because it overwrites the slot's file and the old bytes
  // could not be compared afterwards.
  const std::vector<uint8_t> before = bytes(slot(1) + cardsavew::gci_name());
  const std::vector<uint8_t> autosave = bytes(autosave_dir() + cardsavew::gci_name());
  ASSERT_EQ(pc_autosave_armed(), 1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(pc_autosave_take(), 1);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("slot 1: PLAY starts from its autosave at Room 207; the save it replaces is kept in Backups/"),
            std::string::npos)
      << log;
  EXPECT_EQ(bytes(slot(1) + cardsavew::gci_name()), autosave);
  bool kept = false;
  // The slot may hold versions made for other reasons, so only a folder marked " before_autosave"
  // is compared with the replaced save.
  for (const std::string& name : names(slot(1) + "Backups/")) {
    if (name.find(" before_autosave") == std::string::npos) continue;
    kept = bytes(slot(1) + "Backups/" + name + "/" + cardsavew::gci_name()) == before;
  }
  EXPECT_TRUE(kept) << "the save that was replaced is a version of the slot";
  EXPECT_EQ(pc_autosave_armed(), 0) << "taken once";
  VaskFieldSpot s{};
  ASSERT_EQ(VaskHook_ContinueSpot(&s), 1);
  EXPECT_EQ(s.room, 0x0207u);
  EXPECT_EQ(s.previousRoom, 0x0106u);
  EXPECT_FLOAT_EQ(s.z, -40.25f);
  EXPECT_EQ(s.facingDegrees, 90);
  EXPECT_EQ(VaskHook_ContinueSpot(&s), 0) << "only the first Continue";
}

TEST_F(Autosave, AnAutosaveChangedOutsideOrNamingAnotherFileDoesNotCount) {
  env_.set("VASK_AUTOSAVE_TIMER", "1");
  start();
  VaskHook_CardTaskEnd(1, 3);
  g_now_ms += 2000;
  frame();
  ASSERT_EQ(pc_autosave_info(1, nullptr), 1);
  const std::string ini = text(autosave_dir() + "autosave.ini");
  std::vector<uint8_t> gci = bytes(autosave_dir() + cardsavew::gci_name());
  // Flipping one bit of the save's data leaves the size and the ini as they were, so only the
  // digest can tell. Flipping it back below makes the autosave count again, which shows that a
  // refusal is not remembered.
  gci[100] ^= 1;
  put(autosave_dir() + cardsavew::gci_name(), gci);
  EXPECT_EQ(pc_autosave_info(1, nullptr), 0) << "its digest no longer holds";
  EXPECT_EQ(pc_autosave_armed(), 0);
  EXPECT_EQ(pc_autosave_take(), 0);
  gci[100] ^= 1;
  put(autosave_dir() + cardsavew::gci_name(), gci);
  ASSERT_EQ(pc_autosave_info(1, nullptr), 1);

  // Each case spoils one line of an ini that was just accepted, with the card file intact, so the
  // refusal can only come from that line. 4294967296 is 2^32, one more than 32 bits hold.
  struct Case {
    const char* what;
    std::string from, to;
  } cases[] = {
      {"a path for a file", "file = " + cardsavew::gci_name(), "file = ../Slot 2/" + cardsavew::gci_name()},
      {"no .gci", "file = " + cardsavew::gci_name(), "file = save.bin"},
      {"a play time past 32 bits", "play_seconds = 7200", "play_seconds = 4294967296"},
      {"a spot without its room", "spot = ", "spot = x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string changed = ini;
    const size_t at = changed.find(c.from);
    ASSERT_NE(at, std::string::npos) << ini;
    changed.replace(at, c.from.size(), c.to);
    put_text(autosave_dir() + "autosave.ini", changed);
    EXPECT_EQ(pc_autosave_info(1, nullptr), 0);
  }
  put_text(autosave_dir() + "autosave.ini", std::string(5000, 'x'));
  EXPECT_EQ(pc_autosave_info(1, nullptr), 0) << "too long to be one";
}

// Three starts in one test, with a reset between them. The options are reset as well after
// VASK_PRESET changes, so that the new value is read.
TEST_F(Autosave, NoneUnderTheAccuratePresetOrInAScriptedRunWithoutItsSwitches) {
  env_.set("VASK_PRESET", "accurate");
  pc_options_reset();
  EXPECT_NE(start().find("ready (off under the Tessaron-accurate preset;"), std::string::npos);
  VaskHook_CardTaskEnd(1, 3);
  // A save is loaded and an hour has passed, so without the preset the timer would have been due.
  g_now_ms += 3600 * 1000;
  frame();
  EXPECT_FALSE(made());
  pc_autosave_reset();
  env_.set("VASK_PRESET", nullptr);
  pc_options_reset();
  env_.set("VASK_WINDOW", "minimized");
  EXPECT_NE(start().find("ready (off in a scripted run;"), std::string::npos);
  pc_autosave_reset();
  // A scripted run asks for an autosave's load by the slot.
  env_.set("VASK_AUTOSAVE_LOAD", "2");
  start();
  // SetUp made only slot 1, so being armed here follows from the switch and not from an autosave
  // found in slot 2.
  EXPECT_EQ(pc_autosave_armed(), 2);
  pc_autosave_arm(0);
  EXPECT_EQ(pc_autosave_armed(), 0);
}

TEST(AutosaveIni, WhatIsWrittenReadsBackAndNothingElseDoes) {
  pc_saves::AutosaveFacts a;
  // C3 A9 is one letter in UTF-8 and must survive, while the byte 01 must go. The space after \x01
  // also ends the escape: a hex digit there would be read as part of it.
  snprintf(a.place, sizeof a.place, "Crater \xC3\xA9\x01 Town");
  a.play_seconds = 123;
  a.unix_time = 1800000000;
  snprintf(a.file, sizeof a.file, "01-RQ4E-vexlorn_brekkaton.gci");
  snprintf(a.digest, sizeof a.digest, "%s", std::string(40, 'c').c_str());
  a.spot = VaskFieldSpot{0x207, 0x106, 3, 1.5f, 2, 3, -90};
  const std::string text = pc_saves::autosave_ini_text(a);
  pc_saves::AutosaveFacts b;
  ASSERT_TRUE(pc_saves::autosave_ini_parse(text.data(), text.size(), &b)) << text;
  EXPECT_STREQ(b.place, "Crater \xC3\xA9 Town") << "control letters dropped";
  EXPECT_EQ(b.play_seconds, 123u);
  EXPECT_EQ(b.unix_time, 1800000000);
  EXPECT_STREQ(b.file, a.file);
  EXPECT_STREQ(b.digest, a.digest);
  EXPECT_EQ(b.spot.facingDegrees, -90);
  for (const char* missing : {"place", "play_seconds", "unix_time", "file", "spot"}) {
    std::string cut;
    // Copies the text line by line, leaving out the one key. The text must end in a newline:
    // otherwise find gives npos, end + 1 wraps to 0 and the loop starts over.
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find('\n', at);
      const std::string line = text.substr(at, end - at + 1);
      if (line.rfind(std::string(missing) + " =", 0) != 0) cut += line;
      at = end + 1;
    }
    EXPECT_FALSE(pc_saves::autosave_ini_parse(cut.data(), cut.size(), &b)) << missing;
  }
  // The NUL is counted in the size passed, so the parser has to look at the full length and not
  // stop where a C string would.
  const std::string nul = text + std::string(1, '\0');
  EXPECT_FALSE(pc_saves::autosave_ini_parse(nul.data(), nul.size(), &b));
}

}  // namespace
