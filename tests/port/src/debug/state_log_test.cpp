// The game-state logs against records and switches of the test's own: the switches' levels,
// the archive slots' lines per frame and at read time, story-flag bits, the party lines the
// event log brings, and the slice line's checksum of the flag words.
#include <stdio.h>
#include <stdlib.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_state_log.h"
#include "support/temp_folder.h"
#include "vask/bridge/debug.h"

namespace {

// Runs the game-state logs over a set of global records and compares the text they write with the
// exact lines expected. A test fills the globals and the map of switches, then calls the fixture's
// Logs(), which builds the logs on first use over the callbacks below. Those callbacks read the
// globals at the moment of each call, so a record may change between two frames and the next frame
// sees it. Switches behave differently: they must be in the map before the logs are made, and a
// test that changes one drops the logs first. Output goes to a memory stream that lives for the
// whole test.
std::map<std::string, std::string> g_slog_env;
std::vector<PcStateSlot> g_slog_slots;
std::vector<uint32_t> g_slog_flags[4];
bool g_slog_event_on = false;
bool g_slog_save = false;
PcStateCreature g_slog_party[6];
uint16_t g_slog_pairs[128];
bool g_slog_hero = false;

// Null stands for an unset variable, which differs from one set to an empty text. The pointer
// leads into the map, so it holds only until that entry is changed or erased.
const char* SlogEnv(const char* name) {
  auto it = g_slog_env.find(name);
  return it != g_slog_env.end() ? it->second.c_str() : nullptr;
}
uint32_t SlogRetrace() { return 7; }
int SlogEventOn() { return g_slog_event_on ? 1 : 0; }
uint32_t SlogRoom() { return 0x2A; }
// Returns the number of slots copied, which stops at cap, not the number the test has set.
uint32_t SlogSlots(PcStateSlot* out, uint32_t cap) {
  uint32_t n = 0;
  for (; n < cap && n < g_slog_slots.size(); ++n) out[n] = g_slog_slots[n];
  return n;
}
// An empty class gives a null pointer with a count of 0. Otherwise the pointer leads into the
// vector itself, so assigning new words to a class can move them between frames. cls must be 0 to
// 3, as it is used as an index.
uint32_t SlogFlags(uint32_t cls, const uint32_t** words) {
  *words = g_slog_flags[cls].empty() ? nullptr : g_slog_flags[cls].data();
  return static_cast<uint32_t>(g_slog_flags[cls].size());
}
int SlogRng(uint32_t* state) {
  *state = 0xDEADBEEF;
  return 1;
}
// Without a save it returns 0 and leaves both arrays as they were, so the caller must look at the
// result before reading them.
int SlogParty(PcStateCreature out[6], uint16_t pairs[128]) {
  if (!g_slog_save) return 0;
  for (int i = 0; i < 6; ++i) out[i] = g_slog_party[i];
  for (int i = 0; i < 128; ++i) pairs[i] = g_slog_pairs[i];
  return 1;
}
int SlogHero(float out[3]) {
  if (!g_slog_hero) return 0;
  // Fractions a float holds exactly, so the five printed decimals carry no rounding.
  out[0] = 1.5f, out[1] = 0.0f, out[2] = -2.25f;
  return 1;
}

bool g_slog_fading = false;
uint32_t g_slog_fade_type = 2;
// The type is written even when no fade runs, so a caller that notices the end of a fade can still
// ask which type it was.
int SlogFade(uint32_t* type) {
  *type = g_slog_fade_type;
  return g_slog_fading ? 1 : 0;
}
std::vector<std::string> g_slog_anchors;
// Call, room and frame go into one text, so comparing a single vector checks the calls, their
// order and their arguments. Room 0x2A shows up as 42.
void SlogAppeared(uint32_t room, uint32_t frame) {
  g_slog_anchors.push_back("hero " + std::to_string(room) + " " + std::to_string(frame));
}
void SlogFadeDone(uint32_t room, uint32_t frame) {
  g_slog_anchors.push_back("fade-in " + std::to_string(room) + " " + std::to_string(frame));
}

bool g_slog_camera = false;
int SlogCamera(float eye[3], float interest[3], float* fov) {
  if (!g_slog_camera) return 0;
  eye[0] = 1.0f, eye[1] = 2.5f, eye[2] = -3.0f;
  interest[0] = 0.0f, interest[1] = 0.125f, interest[2] = 10.0f;
  *fov = 45.0f;
  return 1;
}

// Filled by position, so the entries must keep the order of the struct's fields. A test that needs
// one of the null steps changes a copy of this table.
const PcStateLogGame kSlogGame = {SlogRoom, SlogSlots, SlogFlags, SlogRng, SlogParty, SlogHero, SlogFade, SlogCamera,
                                  nullptr,  nullptr,   nullptr,   nullptr, nullptr,   nullptr,  nullptr,  nullptr,
                                  nullptr,  nullptr,   nullptr,   nullptr, nullptr,   nullptr};

// Bit by bit, as the checksum is defined (reflected 0xEDB88320, all ones in and out), to check
// the order the words are fed in.
uint32_t SlogCrcReference(const std::vector<uint8_t>& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t b : bytes) {
    crc ^= b;
    // The polynomial is applied when the bit shifted out is 1: a value of 1 becomes 0xEDB88320
    // after one step, a value of 2 becomes 1.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ ((crc & 1u) != 0 ? 0xEDB88320u : 0u);
  }
  return ~crc;
}

class StateLogLines : public ::testing::Test {
 protected:
  // The globals outlive each fixture, so whatever one test set would reach the next one in the
  // same process without this reset.
  void SetUp() override {
    g_slog_env.clear();
    g_slog_slots.clear();
    for (auto& c : g_slog_flags) c.clear();
    g_slog_event_on = false;
    g_slog_save = false;
    g_slog_hero = false;
    g_slog_fading = false;
    g_slog_fade_type = 2;
    g_slog_anchors.clear();
    g_slog_camera = false;
    for (auto& c : g_slog_party) c = PcStateCreature{};
    for (auto& p : g_slog_pairs) p = 0;
    // The stream owns a buffer that can move as it grows; text_ and size_ are only brought up to
    // date by a flush or a close.
    out_ = open_memstream(&text_, &size_);
    ASSERT_NE(out_, nullptr);
  }
  void TearDown() override {
    // The logs write to out_, so they go before the stream is closed. The buffer is freed last
    // because closing may still write to it.
    logs_.reset();
    fclose(out_);
    free(text_);
  }
  // The logs are made after the test set its switches, as they are read once.
  pc_state_log::Logs& Logs() {
    if (!logs_) {
      logs_ = std::make_unique<pc_state_log::Logs>(pc_state_log::Sources{out_, SlogRetrace, SlogEnv, SlogEventOn,
                                                                         SlogAppeared, SlogFadeDone, nullptr, nullptr,
                                                                         nullptr, nullptr, nullptr});
      logs_->set_game(&kSlogGame);
    }
    return *logs_;
  }
  // Returns everything written since SetUp, including lines from logs that were already reset, as
  // a copy that later writes can't move.
  std::string Lines() {
    fflush(out_);
    return std::string(text_, size_);
  }

  FILE* out_ = nullptr;
  char* text_ = nullptr;
  size_t size_ = 0;
  std::unique_ptr<pc_state_log::Logs> logs_;
};

TEST(StateLogSwitches, LevelsFollowTheirValues) {
  struct Case {
    const char* value;
    // party_off and party_on are the levels expected for the same value with the event log off and
    // on.
    int fsys, party_off, party_on, event;
  };
  // Values above 2 are capped for the archive and event logs but kept for the party log, so "7"
  // gives 2, 7, 7, 2. "yes" counts as 1 and "05" as 0. The event log lifts a party level of 0 to 2
  // but leaves a level of 1 alone.
  const Case cases[] = {
      {nullptr, 0, 0, 2, 0}, {"", 0, 0, 2, 0},  {"0", 0, 0, 2, 0},   {"1", 1, 1, 1, 1},
      {"2", 2, 2, 2, 2},     {"7", 2, 7, 7, 2}, {"yes", 1, 1, 1, 1}, {"05", 0, 0, 2, 0},
  };
  for (const Case& c : cases) {
    const std::string name = c.value != nullptr ? c.value : "(unset)";
    EXPECT_EQ(pc_state_log::fsys_level(c.value), c.fsys) << name;
    EXPECT_EQ(pc_state_log::party_level(c.value, false), c.party_off) << name;
    EXPECT_EQ(pc_state_log::party_level(c.value, true), c.party_on) << name;
    EXPECT_EQ(pc_state_log::event_level(c.value), c.event) << name;
  }
}

TEST_F(StateLogLines, ArchiveSlotsZeroIsOffAndTwoAddsTheReadTimeLines) {
  // The slot with two zeros gets no entry in the lines. A path is cut to its last part, and a null
  // name leaves the entry ending in its colon.
  g_slog_slots = {{0x10, 1000, 1, "disc/field/room_a.fsys"}, {0x11, 0, 0, "free.fsys"}, {0x12, 3, 2, nullptr}};
  g_slog_env["VASK_FSYS_LOG"] = "0";
  Logs().frame(1);
  Logs().fsys_now("read");
  EXPECT_EQ(Lines(), "");

  // New logs are needed here, or the level 0 read by the first ones would stay in force.
  logs_.reset();
  g_slog_env["VASK_FSYS_LOG"] = "2";
  Logs().frame(1);
  Logs().frame(2);  // nothing changed
  // One changed status is enough to bring the whole line again, with the unchanged slot in it too.
  g_slog_slots[2].status = 1000;
  Logs().frame(3);
  Logs().fsys_now("handed over (polled)");
  // The line starts with frame, retrace and room: 1, 7 and 0x2A as 42. By the last call the slots
  // stand at 1000, 0 and 1000, and the read-time line has nothing after its colon.
  EXPECT_EQ(Lines(),
            "[fsys] 1,7,42,10:1000:1:room_a.fsys 12:3:2:\n"
            "[fsys] 3,7,42,10:1000:1:room_a.fsys 12:1000:2:\n"
            "[fsysnow] 7 handed over (polled): \n");

  // The stream still holds the earlier lines, so silence is checked by an unchanged size and not
  // by an empty text.
  const size_t before = Lines().size();
  logs_.reset();
  g_slog_env["VASK_FSYS_LOG"] = "1";
  g_slog_slots[0].status = 5;
  Logs().fsys_now("read");  // level 1 has no read-time lines
  EXPECT_EQ(Lines().size(), before);
}

std::vector<long> g_slog_rolls_at;
FILE* g_slog_rolls_out = nullptr;
void SlogRollsFrame(uint32_t) {
  // How much of the log was written when the random draws' step ran.
  fflush(g_slog_rolls_out);
  g_slog_rolls_at.push_back(ftell(g_slog_rolls_out));
}

TEST_F(StateLogLines, TheRandomDrawStepRunsAmongTheLogsAfterTheArchiveLinesAndBeforeTheEventLines) {
  g_slog_rolls_at.clear();
  g_slog_rolls_out = out_;
  g_slog_slots = {{0x10, 1000, 1, "a.fsys"}};
  g_slog_flags[0] = {0};
  g_slog_env["VASK_FSYS_LOG"] = "1";
  g_slog_env["VASK_EVENT_LOG"] = "1";
  // Built by hand because Logs() passes null for the last source. Later Logs() calls find logs_
  // set and use this one.
  logs_ = std::make_unique<pc_state_log::Logs>(pc_state_log::Sources{out_, SlogRetrace, SlogEnv, SlogEventOn,
                                                                     SlogAppeared, SlogFadeDone, nullptr, nullptr,
                                                                     nullptr, nullptr, SlogRollsFrame});
  logs_->set_game(&kSlogGame);
  Logs().frame(1);
  g_slog_flags[0] = {4};
  Logs().frame(2);
  const std::string lines = Lines();
  const size_t archive = lines.find("[fsys] 1,");
  const size_t flag = lines.find("[ev] frame=2 flag");
  ASSERT_NE(archive, std::string::npos) << lines;
  ASSERT_NE(flag, std::string::npos) << lines;
  ASSERT_EQ(g_slog_rolls_at.size(), 2u);
  // In frame 1 the step runs exactly behind the archive line's newline. In frame 2 the slots are
  // unchanged, so the position it saw is where the flag line then begins.
  EXPECT_EQ(size_t(g_slog_rolls_at[0]), lines.find('\n', archive) + 1);
  EXPECT_EQ(size_t(g_slog_rolls_at[1]), flag);
}

std::vector<std::string> g_slog_bcam;
FILE* g_slog_bcam_out = nullptr;
void SlogBcamFrame(uint32_t frame) {
  // What the log had written when the battle-camera step ran.
  fflush(g_slog_bcam_out);
  g_slog_bcam.push_back(std::to_string(frame) + "@" + std::to_string(ftell(g_slog_bcam_out)));
}

TEST_F(StateLogLines, TheBattleCameraStepRunsBeforeTheArchiveLinesEveryFrameWithTheFrame) {
  // The changed table is a local copy, and the logs live on until TearDown. That is why the static
  // table is put back at the end, before the copy goes out of scope.
  PcStateLogGame game = kSlogGame;
  game.bcam_frame = SlogBcamFrame;
  g_slog_bcam.clear();
  g_slog_bcam_out = out_;
  g_slog_slots = {{0x10, 1000, 1, "a.fsys"}};
  g_slog_env["VASK_FSYS_LOG"] = "1";
  Logs().set_game(&game);
  Logs().frame(4);
  const size_t first = Lines().size();
  Logs().frame(5);
  EXPECT_GT(first, 0u);
  // "4@0" means that nothing was written yet when the step ran in frame 4. In frame 5 it saw just
  // the bytes of the frame before.
  EXPECT_EQ(g_slog_bcam, (std::vector<std::string>{"4@0", "5@" + std::to_string(first)}));
  Logs().set_game(&kSlogGame);
}

TEST_F(StateLogLines, FlagBitsThatChangedAreListedButOneSetAndClearedInAFrameIsNot) {
  g_slog_env["VASK_EVENT_LOG"] = "1";
  g_slog_flags[0] = {0, 0};
  g_slog_flags[2] = std::vector<uint32_t>(4097, 0);  // too long: never compared
  Logs().frame(1);  // the copies are taken
  // Sets bits 0 and 31 at once, which gives two lines in rising bit order.
  g_slog_flags[0][1] = 0x80000001u;
  g_slog_flags[2][0] = 1;
  Logs().frame(2);
  g_slog_flags[0][0] |= 4;  // set ...
  g_slog_flags[0][0] &= ~4u;  // ... and cleared before the frame ends
  // Bit 31 goes and bit 0 stays, so frame 3 has a single line with now=0.
  g_slog_flags[0][1] = 1;
  Logs().frame(3);
  g_slog_flags[1] = {0xFF};  // a class that appeared gives nothing its first frame
  g_slog_hero = true;
  Logs().frame(10);  // level 1: the hero's position every tenth frame
  Logs().frame(11);
  EXPECT_EQ(Lines(),
            "[ev] frame=2 flag cls=0 word=1 bit=0 now=1\n"
            "[ev] frame=2 flag cls=0 word=1 bit=31 now=1\n"
            "[ev] frame=3 flag cls=0 word=1 bit=31 now=0\n"
            "[ev] frame=10 pos 1.50000 0.00000 -2.25000\n");
}

TEST_F(StateLogLines, TheEventLogBringsThePartyLinesEachOnItsOwnChange) {
  // No party switch is set, so the party lines come from the event log alone.
  g_slog_event_on = true;
  g_slog_party[0] = {25, 1, 3};
  // Its second field is 0, and it has no entry in the [dp] line, while its species still shows in
  // the [party] line.
  g_slog_party[1] = {133, 0, 9};
  // Entries 4 and 5 form one pair, printed as 12:2; the pairs left at zero are not listed.
  g_slog_pairs[4] = 12, g_slog_pairs[5] = 2;
  Logs().frame(5);  // no save loaded yet
  g_slog_save = true;
  Logs().frame(6);
  Logs().frame(7);
  // The species appears only in the [party] line, so the other two are not repeated in frame 8.
  g_slog_party[1].species = 134;
  Logs().frame(8);
  EXPECT_EQ(Lines(),
            "[tms] 6,7,12:2\n"
            "[dp] 6,7,25:3\n"
            "[party] 6,7,25 133 0 0 0 0\n"
            "[party] 8,7,25 134 0 0 0 0\n");
}

TEST_F(StateLogLines, TheSliceLineChecksTheFlagWordsMostSignificantByteFirst) {
  g_slog_env["VASK_SLICE_LOG"] = "1";
  g_slog_flags[0] = {0x01020304u};
  g_slog_flags[3] = {0xA0B0C0D0u, 5};
  // The classes follow each other from 0 to 3, the empty ones adding nothing, and the word 5 is
  // fed as 0, 0, 0, 5.
  const uint32_t want = SlogCrcReference({1, 2, 3, 4, 0xA0, 0xB0, 0xC0, 0xD0, 0, 0, 0, 5});
  EXPECT_EQ(pc_state_log::flags_crc(&kSlogGame), want);
  // The line shows the room passed in, 0x1F4, and not the 0x2A the game's callback gives.
  Logs().room_entered(0x1F4, 12);
  char line[128];
  snprintf(line, sizeof line, "[slice] entered 0x1F4 frame=12 rng=0xDEADBEEF flags=0x%08X\n", want);
  EXPECT_EQ(Lines(), line);
  // Without words the checksum is 0, the same as for no game table at all.
  for (auto& c : g_slog_flags) c.clear();
  EXPECT_EQ(pc_state_log::flags_crc(&kSlogGame), 0u);
  EXPECT_EQ(pc_state_log::flags_crc(nullptr), 0u);
}

TEST_F(StateLogLines, TheHeroWatchTellsTheScriptTheHerosFirstFrameAndTheEndOfAFadeIn) {
  g_slog_hero = true;
  g_slog_fading = true;
  Logs().hero_watch(1);  // no script: nothing
  g_slog_fading = false;
  Logs().hero_watch(2);
  EXPECT_TRUE(g_slog_anchors.empty());

  // The script switch is read when the logs are made, so they are made anew. The hero starts
  // absent, as its first frame is the change from absent to present.
  logs_.reset();
  g_slog_env["VASK_PAD_SCRIPT"] = "script.txt";
  g_slog_hero = false;
  Logs().hero_watch(3);
  g_slog_hero = true;
  g_slog_fading = true;
  Logs().hero_watch(4);
  Logs().hero_watch(5);  // seen once
  g_slog_fading = false;
  Logs().hero_watch(6);
  g_slog_fade_type = 1;  // another fade type is no fade-in
  g_slog_fading = true;
  Logs().hero_watch(7);
  g_slog_fading = false;
  Logs().hero_watch(8);
  // The fade seen in frames 4 and 5 is gone in frame 6, which is the frame reported; the type 1
  // fade that ends in frame 8 adds nothing.
  const std::vector<std::string> want = {"hero 42 4", "fade-in 42 6"};
  EXPECT_EQ(g_slog_anchors, want);
}

TEST_F(StateLogLines, TheCameraFileHasItsHeaderAndALineAFrameWithOrWithoutTheCamera) {
  vask_test::TempFolder folder("vask_slog_camera");
  const std::string path = folder.file("camera.csv");
  g_slog_env["VASK_CAMERA_LOG"] = path;
  g_slog_camera = true;
  Logs().camera_frame(63);
  g_slog_camera = false;
  Logs().camera_frame(64);
  logs_.reset();  // closes the file
  FILE* f = fopen(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char buf[512] = {};
  const size_t n = fread(buf, 1, sizeof buf - 1, f);
  fclose(f);
  // Without a camera its seven fields stay empty but their commas remain, so room and retrace keep
  // their columns.
  EXPECT_EQ(std::string(buf, n),
            "frame,eye_x,eye_y,eye_z,int_x,int_y,int_z,fov,room,retrace\n"
            "63,1.000,2.500,-3.000,0.000,0.125,10.000,45.000,42,7\n"
            "64,,,,,,,,42,7\n");

  // The logs were reset above, so the next call reads this path. The folder does not exist, and
  // two frames give only one message.
  g_slog_env["VASK_CAMERA_LOG"] = folder.file("no/such/folder/camera.csv");
  Logs().camera_frame(1);
  Logs().camera_frame(2);
  EXPECT_EQ(Lines(), "[camera] cannot write " + folder.file("no/such/folder/camera.csv") + "; the camera log is off\n");
}

}  // namespace
