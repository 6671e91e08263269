// The game-state logs of characters, windows, sounds, move-effect owners and their animations
// against records and switches of the test's own: the ranges of VASK_NPC_LOG and
// VASK_ANIM_LOG, lines only on change for the others, a refused value's line with the rest
// going on, the event lines' sticks and message-window errors, and the room-entry scans.
#include <stdio.h>
#include <stdlib.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_state_log.h"
#include "vask/bridge/debug.h"

namespace {

// The log's sources are plain function pointers, so what they answer lives in globals. Tests set
// these before or between frames.
std::map<std::string, std::string> g_srec_env;
// 0x1F4 is 500, the form in which the [camp] lines print it.
uint32_t g_srec_room = 0x1F4;
bool g_srec_open = true;
std::vector<PcStateNpc> g_srec_npcs;
std::vector<PcStateOwner> g_srec_owners;
std::vector<PcStateWindow> g_srec_windows;
bool g_srec_msg_window = false;
PcStateMsgWindow g_srec_msg;
int32_t g_srec_camp_first = 0;
float g_srec_camp[12];
std::vector<PcStateCacheNode> g_srec_cache;
PcStateFade g_srec_fade;
uint32_t g_srec_sound[2];
std::vector<PcStateSfx> g_srec_sfx;
int32_t g_srec_floor[2];
bool g_srec_fading = false;
std::vector<uint32_t> g_srec_vids;
PcStatePad g_srec_pads[4];
int32_t g_srec_msgwin = 0;
// The running test's stream, lent to SrecDialog so that its marker lands among the log's lines and
// shows the order of the steps.
FILE* g_srec_out = nullptr;
std::vector<std::string> g_srec_calls;

// The pointer refers to the string inside the map and holds only until that entry is changed or
// erased. A name not in the map gives null, as getenv does.
const char* SrecEnv(const char* name) {
  auto it = g_srec_env.find(name);
  return it != g_srec_env.end() ? it->second.c_str() : nullptr;
}
// A fixed value, which appears as the second column, 9, in most of the on-change lines.
uint32_t SrecRetrace() { return 9; }
uint32_t SrecRoom() { return g_srec_room; }
// Like the other list sources here, it copies at most cap records and returns how many it wrote.
// While the system is closed it returns 0 even if records are set.
uint32_t SrecNpcs(PcStateNpc* out, uint32_t cap) {
  if (!g_srec_open) return 0;
  uint32_t n = 0;
  for (; n < cap && n < g_srec_npcs.size(); ++n) out[n] = g_srec_npcs[n];
  return n;
}
uint32_t SrecOwners(PcStateOwner* out, uint32_t cap) {
  uint32_t n = 0;
  for (; n < cap && n < g_srec_owners.size(); ++n) out[n] = g_srec_owners[n];
  return n;
}
uint32_t SrecWindows(PcStateWindow* out, uint32_t cap) {
  uint32_t n = 0;
  for (; n < cap && n < g_srec_windows.size(); ++n) out[n] = g_srec_windows[n];
  return n;
}
// Only window 0x41 can exist, and only while the flag is set. A log watching 0x40 therefore gets 0
// and prints empty columns.
int SrecMsg(int32_t id, PcStateMsgWindow* out) {
  if (!g_srec_msg_window || id != 0x41) return 0;
  *out = g_srec_msg;
  return 1;
}
uint32_t SrecStep() { return 2; }
int SrecCamp(int32_t* first, float values[12]) {
  *first = g_srec_camp_first;
  for (int i = 0; i < 12; ++i) values[i] = g_srec_camp[i];
  return 1;
}
uint32_t SrecCache(PcStateCacheNode* out, uint32_t cap) {
  uint32_t n = 0;
  for (; n < cap && n < g_srec_cache.size(); ++n) out[n] = g_srec_cache[n];
  return n;
}
int SrecFade(PcStateFade* out) {
  *out = g_srec_fade;
  return 1;
}
// The type is written even when nothing is pending; only the return value changes, and it is the
// last column of the [floor] line.
int SrecFadePending(uint32_t* type) {
  *type = 2;
  return g_srec_fading ? 1 : 0;
}
int SrecSound(uint32_t out[2]) {
  out[0] = g_srec_sound[0], out[1] = g_srec_sound[1];
  return 1;
}
uint32_t SrecSfx(PcStateSfx* out, uint32_t cap) {
  uint32_t n = 0;
  for (; n < cap && n < g_srec_sfx.size(); ++n) out[n] = g_srec_sfx[n];
  return n;
}
int SrecFloor(int32_t* state, int32_t* step) {
  *state = g_srec_floor[0], *step = g_srec_floor[1];
  return 1;
}
uint32_t SrecVids(uint32_t* out, uint32_t cap) {
  uint32_t n = 0;
  for (; n < cap && n < g_srec_vids.size(); ++n) out[n] = g_srec_vids[n];
  return n;
}
// Pads that are not opened are handed over too, so leaving them out is up to the log.
uint32_t SrecPads(PcStatePad* out, uint32_t cap) {
  for (uint32_t i = 0; i < cap && i < 4; ++i) out[i] = g_srec_pads[i];
  return cap < 4 ? cap : 4;
}
// The error is 17 whatever the type is, so a message-window line can be traced back to this
// source.
int SrecMsgwin(int32_t* type, uint32_t* error) {
  *type = g_srec_msgwin;
  *error = 17;
  return 1;
}
// Writes straight to the shared stream. It has no switch here: the marker appears once per frame
// even in tests that leave VASK_MSG_LOG unset.
void SrecDialog() { fputs("(dialogue step)\n", g_srec_out); }
void SrecScanMain(uint32_t room) { g_srec_calls.push_back("main " + std::to_string(room)); }
void SrecScanGlobals(uint32_t room) { g_srec_calls.push_back("globals " + std::to_string(room)); }

// The "program" of the scan: a zero-initialised area whose values point into the initialised
// data (0x1000 to 0x1040) or just past it.
uint32_t g_srec_bss[8];
// The end is exclusive: 0x103C, the last word of the range, counts as a pointer into it and 0x1040
// does not.
int SrecProgram(const uint8_t** bss, size_t* size, uintptr_t* begin, uintptr_t* end) {
  *bss = reinterpret_cast<const uint8_t*>(g_srec_bss);
  *size = sizeof g_srec_bss;
  *begin = 0x1000, *end = 0x1040;
  return 1;
}

// The entries are matched by position, so their order must follow the fields of PcStateLogGame.
// The null ones are sources that these tests do not supply.
const PcStateLogGame kSrecGame = {
    SrecRoom, nullptr,   nullptr,    nullptr,  nullptr,   nullptr,     SrecFadePending, nullptr,
    SrecNpcs, SrecMsg,   SrecStep,   SrecCamp, SrecCache, SrecWindows, SrecFade,        SrecSound,
    SrecSfx,  SrecFloor, SrecOwners, SrecVids, SrecPads,  SrecMsgwin,
};

// The position is filled in even when placed is false. The three empty columns in such a row thus
// come from has_position and not from zeros in the record. The fractions are exact in binary,
// which keeps the printed numbers short.
PcStateNpc Npc(int32_t slot, uint32_t index, bool placed) {
  PcStateNpc n = {};
  n.slot = slot, n.active = 1, n.index = index, n.state = 2, n.sub_state = 1, n.group = 3;
  n.move_speed = 1.5f, n.target[0] = 10, n.target[1] = 0, n.target[2] = -4;
  n.home_x = 2, n.home_z = 3, n.radius = 50, n.pause = 0.25f, n.yaw = 90;
  n.has_position = placed ? 1 : 0, n.pos[0] = 1, n.pos[1] = 2, n.pos[2] = 3.5f;
  return n;
}

// An owner that is not playing has no sequence, but its seq_ fields keep their values. The -1 and
// 0 columns expected for it show that the log checks the sequence before using them; seq_time, for
// example, is 30 here and prints as 0.
PcStateOwner Owner(int32_t slot, bool playing, uint32_t move, int32_t part) {
  PcStateOwner o = {};
  o.slot = slot, o.index = 7, o.b22 = 1, o.b24 = 2, o.b25 = 3, o.u16_32 = 4, o.s28 = -5, o.b117 = 6;
  o.anim_a = 12, o.anim_b = -1, o.anim_frame = 3.5f, o.anim_end = 40.0f;
  o.playing = playing ? 1 : 0;
  o.sequence = playing ? 0x5000 : 0;
  o.seq_time = 30, o.seq_part = part, o.seq_shift = 1, o.seq_b20 = 8, o.seq_s21 = -1, o.seq_u46 = 9;
  o.seq_move = move;
  o.timing[0] = 11, o.timing[1] = 12, o.timing[2] = 13, o.timing[3] = 14;
  return o;
}

// Gives each test a fresh set of records and a stream in memory for the log. A test fills the
// records and switches, calls frame() or room_entered() on Logs(), then compares Lines() or
// Tagged().
class StateLogRecords : public ::testing::Test {
 protected:
  // The globals outlive a test, so each of them is put back here; a new one needs its reset here
  // too, or a test would depend on those run before it.
  void SetUp() override {
    g_srec_env.clear();
    g_srec_room = 0x1F4;
    g_srec_open = true;
    g_srec_npcs.clear();
    g_srec_owners.clear();
    g_srec_windows.clear();
    g_srec_msg_window = false;
    g_srec_msg = PcStateMsgWindow{};
    g_srec_camp_first = 0;
    for (float& v : g_srec_camp) v = 0;
    g_srec_cache.clear();
    g_srec_fade = PcStateFade{};
    g_srec_sound[0] = g_srec_sound[1] = 0;
    g_srec_sfx.clear();
    g_srec_floor[0] = g_srec_floor[1] = 0;
    g_srec_fading = false;
    g_srec_vids.clear();
    for (auto& p : g_srec_pads) p = PcStatePad{};
    g_srec_msgwin = 0;
    g_srec_calls.clear();
    for (auto& w : g_srec_bss) w = 0;
    // The stream allocates and grows the buffer itself. text_ and size_ are only up to date after
    // a flush or a close, and the buffer has to be freed by the caller.
    out_ = open_memstream(&text_, &size_);
    ASSERT_NE(out_, nullptr);
    g_srec_out = out_;
  }
  void TearDown() override {
    // The order matters: the logs hold the stream, so they go first. Closing may still move the
    // buffer, so text_ is freed last.
    logs_.reset();
    fclose(out_);
    free(text_);
  }
  // Built on first use, after the test has set its switches. To try other switches, a test resets
  // logs_ and the next call makes a new object on the same stream.
  pc_state_log::Logs& Logs() {
    if (!logs_) {
      // Matched by position as well; the stream, environment and scan functions have to stay in
      // the order of the fields of Sources.
      logs_ = std::make_unique<pc_state_log::Logs>(pc_state_log::Sources{out_, SrecRetrace, SrecEnv, nullptr, nullptr,
                                                                         nullptr, SrecDialog, SrecScanMain,
                                                                         SrecScanGlobals, SrecProgram, nullptr});
      logs_->set_game(&kSrecGame);
    }
    return *logs_;
  }
  std::string Lines() {
    // Without the flush text_ and size_ could be stale or, before any flush, not yet set.
    fflush(out_);
    return std::string(text_, size_);
  }
  // The lines that begin with a tag.
  std::string Tagged(const std::string& tag) {
    const std::string all = Lines();
    std::string kept;
    size_t at = 0;
    while (at < all.size()) {
      size_t end = all.find('\n', at);
      // A last line without a newline is still taken; it gets one below like the others.
      if (end == std::string::npos) end = all.size();
      const std::string line = all.substr(at, end - at);
      // A prefix match, so a longer tag such as "[npc] 8" narrows the result to certain rows.
      if (line.compare(0, tag.size(), tag) == 0) kept += line + "\n";
      at = end + 1;
    }
    return kept;
  }

  FILE* out_ = nullptr;
  char* text_ = nullptr;
  size_t size_ = 0;
  std::unique_ptr<pc_state_log::Logs> logs_;
};

TEST(StateLogSwitches, RangesAndListsReadOrAreRefused) {
  struct RangeCase {
    const char* text;
    bool ok;
    uint32_t from, to;
  };
  // A lone number is a start with an open end: "100" runs to UINT32_MAX, while one frame needs
  // "5-5". A missing start means 0. 4294967295 is the largest number that fits, and one more is
  // refused instead of wrapping. The long row of zeros is refused although its value would be 1.
  const RangeCase ranges[] = {
      {"50-60", true, 50, 60},
      {"100", true, 100, UINT32_MAX},
      {"7-", true, 7, UINT32_MAX},
      {"-9", true, 0, 9},
      {"5-5", true, 5, 5},
      {"60-50", false, 0, 0},
      {"", false, 0, 0},
      {"a-3", false, 0, 0},
      {"3-b", false, 0, 0},
      {"1-2-3", false, 0, 0},
      {"4294967295", true, 4294967295u, UINT32_MAX},
      {"4294967296", false, 0, 0},
      {"00000000000000000000000000000000000000000001", false, 0, 0},
  };
  for (const RangeCase& c : ranges) {
    pc_state_log::FrameRange r;
    EXPECT_EQ(pc_state_log::parse_range(c.text, &r), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(r.from, c.from) << c.text;
      EXPECT_EQ(r.to, c.to) << c.text;
    }
  }

  struct NpcCase {
    const char* text;
    bool ok, any;
    uint32_t room, from, to;
  };
  // The room is hexadecimal with or without 0x, so "1f4" and "0x1F4" both give 500. Leaving out
  // the comma means all frames, but a comma with nothing after it is refused. Frames follow the
  // same rules as above, so the reversed 9-3 fails.
  const NpcCase npcs[] = {
      {"*,100-200", true, true, 0, 100, 200},
      {"*", true, true, 0, 0, UINT32_MAX},
      {"1f4", true, false, 0x1F4, 0, UINT32_MAX},
      {"0x1F4,5", true, false, 0x1F4, 5, UINT32_MAX},
      {"*,", false, false, 0, 0, 0},
      {"room", false, false, 0, 0, 0},
      {"*;1-2", false, false, 0, 0, 0},
      {"1f4,9-3", false, false, 0, 0, 0},
  };
  for (const NpcCase& c : npcs) {
    pc_state_log::NpcFilter f;
    EXPECT_EQ(pc_state_log::parse_npc(c.text, &f), c.ok) << c.text;
    // A refused text has no defined result, so the zeros in its row are not compared.
    if (!c.ok) continue;
    EXPECT_EQ(f.any_room, c.any) << c.text;
    EXPECT_EQ(f.room, c.room) << c.text;
    EXPECT_EQ(f.frames.from, c.from) << c.text;
    EXPECT_EQ(f.frames.to, c.to) << c.text;
  }

  pc_state_log::FrameRange r;
  // Three answers: 0 for off, 1 for on with a range, -1 for a refused text.
  EXPECT_EQ(pc_state_log::parse_anim(nullptr, &r), 0);
  EXPECT_EQ(pc_state_log::parse_anim("", &r), 0);
  EXPECT_EQ(pc_state_log::parse_anim("0", &r), 0);
  // "1" is the plain switch for all frames, not a range from frame 1; the heading of the animation
  // test prints it as 0-4294967295.
  EXPECT_EQ(pc_state_log::parse_anim("1", &r), 1);
  EXPECT_EQ(r.to, UINT32_MAX);
  EXPECT_EQ(pc_state_log::parse_anim("0-10", &r), 1);  // from frame 0, not "off"
  EXPECT_EQ(r.to, 10u);
  EXPECT_EQ(pc_state_log::parse_anim("x-1", &r), -1);
  EXPECT_EQ(pc_state_log::parse_owners("", &r), 0);
  EXPECT_EQ(pc_state_log::parse_owners("3-4", &r), 1);
  EXPECT_EQ(pc_state_log::parse_owners("on", &r), -1);

  uint32_t id = 0;
  // An unset window falls back to 0x40.
  EXPECT_TRUE(pc_state_log::parse_msg_window(nullptr, &id));
  EXPECT_EQ(id, 0x40u);
  EXPECT_TRUE(pc_state_log::parse_msg_window("0x41", &id));
  EXPECT_EQ(id, 0x41u);
  // Decimal without a prefix: 80 is window 0x50.
  EXPECT_TRUE(pc_state_log::parse_msg_window("80", &id));
  EXPECT_EQ(id, 80u);
  // A leading 0 reads the id in octal, as any base of C's does.
  EXPECT_TRUE(pc_state_log::parse_msg_window("0100", &id));
  EXPECT_EQ(id, 0x40u);
  EXPECT_TRUE(pc_state_log::parse_msg_window("0", &id));
  EXPECT_EQ(id, 0u);
  // The leading 0 selects octal, where 9 is no digit.
  EXPECT_FALSE(pc_state_log::parse_msg_window("09", &id));
  EXPECT_FALSE(pc_state_log::parse_msg_window("window", &id));
  // Refused although it fits in 32 bits.
  EXPECT_FALSE(pc_state_log::parse_msg_window("0xFFFFFFFF", &id));
  EXPECT_EQ(pc_state_log::number_level("2", 2), 2);
  // The second argument is the highest level and larger numbers are cut to it. A word counts as
  // level 1, and only a number can give 0.
  EXPECT_EQ(pc_state_log::number_level("9", 3), 3);
  EXPECT_EQ(pc_state_log::number_level("yes", 3), 1);
  EXPECT_EQ(pc_state_log::number_level("0", 3), 0);
}

TEST_F(StateLogRecords, CharactersOfEveryRoomFromFrame100To200) {
  g_srec_env["VASK_NPC_LOG"] = "*,100-200";
  g_srec_npcs = {Npc(0, 100, true), Npc(1, 5, false)};
  Logs().frame(99);
  Logs().frame(100);
  g_srec_room = 0x20;  // any room
  // Drops slot 1, so the rows from here on show slot 0 alone.
  g_srec_npcs.resize(1);
  Logs().frame(150);
  g_srec_open = false;  // a closed character system prints nothing
  Logs().frame(151);
  g_srec_open = true;
  // Both ends of the range are included: 200 still prints and 201 does not.
  Logs().frame(200);
  Logs().frame(201);
  // The second column counts from the first frame logged, here 100, so frame 150 gives 50. With
  // "*" the change of room at 150 does not restart it.
  EXPECT_EQ(Tagged("[npc]"),
            "[npc] frame,room_frame,slot,active,index,state,sub,move,tx,ty,tz,hx,hz,radius,pause,yaw,x,y,z,group\n"
            "[npc] 100,0,0,1,100,2,1,1.5,10,0,-4,2,3,50,0.25,90,1,2,3.5,3\n"
            "[npc] 100,0,1,1,5,2,1,1.5,10,0,-4,2,3,50,0.25,90,,,,3\n"
            "[npc] 150,50,0,1,100,2,1,1.5,10,0,-4,2,3,50,0.25,90,1,2,3.5,3\n"
            "[npc] 200,100,0,1,100,2,1,1.5,10,0,-4,2,3,50,0.25,90,1,2,3.5,3\n");
}

TEST_F(StateLogRecords, CharactersOfOneRoomOnlyWhileInIt) {
  g_srec_env["VASK_NPC_LOG"] = "1f4";
  g_srec_npcs = {Npc(4, 9, false)};
  g_srec_room = 0x20;
  Logs().frame(3);
  g_srec_room = 0x1F4;
  Logs().frame(8);
  // The tag with the frame number leaves out the heading. The second column is 0 since frame 3,
  // spent in another room, does not start the count.
  EXPECT_EQ(Tagged("[npc] 8"), "[npc] 8,0,4,1,9,2,1,1.5,10,0,-4,2,3,50,0.25,90,,,,3\n");
}

TEST_F(StateLogRecords, AnimationsEveryFrameWithOne) {
  g_srec_env["VASK_ANIM_LOG"] = "1";
  // Owner 0 never plays, so it gets its row per frame but no "start" line. Owner 2 gets one on the
  // first frame.
  g_srec_owners = {Owner(0, false, 0, 0), Owner(2, true, 88, 1)};
  Logs().frame(1);
  Logs().frame(2);  // nothing changed: no "start" line
  // The part alone changes while the move stays 88, and that is enough for a new "start" line
  // ahead of the row.
  g_srec_owners[1].seq_part = 2;
  Logs().frame(3);
  // Stopping counts as a change too: the "start" line then shows -1 for move and part and 0 for
  // the shift.
  g_srec_owners[1] = Owner(2, false, 0, 0);
  Logs().frame(4);
  EXPECT_EQ(Tagged("[anim]"),
            "[anim] logging 0-4294967295: frame,owner,index,animA,animB,animFrame,animEnd,playing,move,part,shift,"
            "seqTime (pc_debug_game)\n"
            "[anim] 1,0,7,12,-1,3.50,40.00,0,-1,-1,0,0\n"
            "[anim] start 1,2,88,1,1,12,3.50,40.00\n"
            "[anim] 1,2,7,12,-1,3.50,40.00,1,88,1,1,30\n"
            "[anim] 2,0,7,12,-1,3.50,40.00,0,-1,-1,0,0\n"
            "[anim] 2,2,7,12,-1,3.50,40.00,1,88,1,1,30\n"
            "[anim] 3,0,7,12,-1,3.50,40.00,0,-1,-1,0,0\n"
            "[anim] start 3,2,88,2,1,12,3.50,40.00\n"
            "[anim] 3,2,7,12,-1,3.50,40.00,1,88,2,1,30\n"
            "[anim] 4,0,7,12,-1,3.50,40.00,0,-1,-1,0,0\n"
            "[anim] start 4,2,-1,-1,0,12,3.50,40.00\n"
            "[anim] 4,2,7,12,-1,3.50,40.00,0,-1,-1,0,0\n");
}

TEST_F(StateLogRecords, AnimationsAndOwnersOnlyWithinTheirFrames) {
  g_srec_env["VASK_ANIM_LOG"] = "50-60";
  g_srec_env["VASK_OWNERS_LOG"] = "60-61";
  g_srec_owners = {Owner(1, true, 3, 1)};
  // 49 lies outside both ranges, 50 is for animations only, 60 is in both and 61 is for owners
  // only. The sequence already played at 49, yet its "start" line appears at 50, the first frame
  // logged.
  for (uint32_t frame : {49u, 50u, 60u, 61u}) Logs().frame(frame);
  EXPECT_EQ(Tagged("[anim]"),
            "[anim] logging 50-60: frame,owner,index,animA,animB,animFrame,animEnd,playing,move,part,shift,seqTime "
            "(pc_debug_game)\n"
            "[anim] start 50,1,3,1,1,12,3.50,40.00\n"
            "[anim] 50,1,7,12,-1,3.50,40.00,1,3,1,1,30\n"
            "[anim] 60,1,7,12,-1,3.50,40.00,1,3,1,1,30\n");
  g_srec_owners = {Owner(1, false, 3, 1)};  // a missing sequence gives 0 for its columns
  // The same frame number is passed a second time. Owner rows are not held back for being
  // unchanged or repeated, so 61 has two rows, the second with zeros from the playing column on.
  Logs().frame(61);
  EXPECT_EQ(Tagged("[owners]"),
            "[owners] 60,9,1,7,1,2,3,4,-5,6,1,30,8,-1,1,1,9,11,12,13,14\n"
            "[owners] 61,9,1,7,1,2,3,4,-5,6,1,30,8,-1,1,1,9,11,12,13,14\n"
            "[owners] 61,9,1,7,1,2,3,4,-5,6,0,0,0,0,0,0,0,0,0,0,0\n");
}

TEST_F(StateLogRecords, ABadValueGivesItsLineAndTheOtherLogsGoOn) {
  // The first three values are refused and switch their logs off. The bad window id only falls
  // back to 0x40, so the message log itself stays on.
  g_srec_env["VASK_NPC_LOG"] = "*,200-100";
  g_srec_env["VASK_ANIM_LOG"] = "5-x";
  g_srec_env["VASK_OWNERS_LOG"] = "all";
  g_srec_env["VASK_MSG_LOG"] = "1";
  g_srec_env["VASK_MSG_WINDOW"] = "window";
  g_srec_env["VASK_FADE_LOG"] = "1";
  // Records are there for the refused logs, so the absence of their rows is due to the switches
  // and not to empty lists.
  g_srec_npcs = {Npc(0, 1, true)};
  g_srec_owners = {Owner(0, true, 1, 1)};
  Logs().frame(150);
  Logs().frame(151);
  // The whole output is compared, which also fixes the order: refusals first and once only, then
  // the frame's lines. Window 0x40 is not found, hence the empty columns. Frame 151 changes
  // nothing and leaves only the dialogue marker.
  EXPECT_EQ(Lines(),
            "[npc] VASK_NPC_LOG \"*,200-100\" is not ROOM[,FROM[-TO]]; the log is off\n"
            "[msg] VASK_MSG_WINDOW \"window\" is not a window id; watching 0x40\n"
            "[owners] VASK_OWNERS_LOG \"all\" is not FROM-TO; the log is off\n"
            "[anim] VASK_ANIM_LOG \"5-x\" is not FROM-TO; the log is off\n"
            "[msg] frame,phase,finished,b99,key,entry (window 0x40)\n"
            "[msg] 150,,,,,\n"
            "(dialogue step)\n"
            "[fade_state] 150,9,0,0,0,0,0\n"
            "(dialogue step)\n");
}

TEST_F(StateLogRecords, WindowsAndTheMessageWindowOnChange) {
  g_srec_env["VASK_MSG_LOG"] = "2";
  g_srec_env["VASK_MSG_WINDOW"] = "0x41";
  g_srec_env["VASK_MENU_LOG"] = "1";
  g_srec_env["VASK_WIN_LOG"] = "1";
  g_srec_msg_window = true;
  g_srec_msg.phase = 2, g_srec_msg.finished = 1, g_srec_msg.b153 = 0, g_srec_msg.key = 0xBEEF;
  g_srec_msg.flags = 3, g_srec_msg.address = nullptr;
  g_srec_msg.entry_found = 1;
  for (uint32_t i = 0; i < 26; ++i) g_srec_msg.entry[i] = i;
  // The ids are printed differently by log: 0x41 is 65 in [menu] and 41 in [win], and 80 is 50
  // there. The last field shows only in [bmsg], which takes it from window 80.
  g_srec_windows = {{0x41, 2, -1, 3, 4, 5, 6, 0}, {80, 1, 0, 0, 0, 0, 0, 77}};
  Logs().frame(1);
  Logs().frame(2);  // nothing changed
  // The two changes reach different logs: word156 brings a new [bmsg] line, b1 new [menu] and
  // [win] lines. The message record stays as it was, so [msg] has no second row.
  g_srec_windows[1].word156 = 78;
  g_srec_windows[0].b1 = 3;
  Logs().frame(3);
  char words[400] = {};
  // Appends at the end of the text so far, with a space before each word but the first. 26 words
  // of 8 digits and 25 spaces make 233 characters, well within the 400.
  for (int i = 0; i < 26; ++i) snprintf(words + strlen(words), sizeof words - strlen(words), i ? " %08x" : "%08x", i);
  char at[32];
  // How %p shows a null pointer depends on the C library, so the expected text is made with the
  // same format.
  snprintf(at, sizeof at, "%p", static_cast<const void*>(nullptr));
  EXPECT_EQ(Tagged("[msg]"), std::string("[msg] frame,phase,finished,b99,key,entry (window 0x41)\n") +
                                 "[msg] 1,2,1,0,0xbeef," + words + " flags=0x03 step=2 at=" + at + "\n");
  EXPECT_EQ(Tagged("[bmsg]"), "[bmsg] 1,9,77\n[bmsg] 3,9,78\n");
  EXPECT_EQ(Tagged("[menu]"), "[menu] 1,9,65:2:-1:3:4:5:6 80:1:0:0:0:0:0\n[menu] 3,9,65:3:-1:3:4:5:6 80:1:0:0:0:0:0\n");
  EXPECT_EQ(Tagged("[win]"), "[win] 1,9,41:2 50:1\n[win] 3,9,41:3 50:1\n");
}

TEST_F(StateLogRecords, CameraParametersCacheFadeSoundsFloorAndVoicesOnChange) {
  for (const char* name : {"VASK_CAMPARAMS_LOG", "VASK_CACHE_LOG", "VASK_FADE_LOG", "VASK_SOUND_LOG", "VASK_SFX_LOG",
                           "VASK_FLOOR_LOG", "VASK_VID_LOG"})
    g_srec_env[name] = "1";
  g_srec_camp_first = 4;
  // A value in the last of the twelve places shows that the line goes through to the end of the
  // array.
  g_srec_camp[11] = 0.5f;
  g_srec_cache = {{3, 0x10, 1, 2, 0x800, 0xABC}};
  g_srec_fade = PcStateFade{1, 1, 2, 0.5f, 0.25f};
  // The position in the list is the slot and the second number the handle. On the first frame the
  // slots in use, 0 and 2, are listed as started.
  g_srec_sfx = {{1, 7}, {0, 0}, {1, 9}};
  g_srec_floor[0] = 3, g_srec_floor[1] = 2;
  g_srec_vids = {0x100, 0x200};
  Logs().frame(1);
  Logs().frame(2);  // nothing changed: no line at all
  g_srec_camp[0] = 1.0f;
  g_srec_cache.clear();
  g_srec_fade.pending = 0;
  g_srec_sound[1] = 5;
  g_srec_sfx = {{1, 8}, {1, 1}};  // 0 took another handle, 1 started, 2 went away
  // State and step of the floor stay the same; the pending fade alone brings its new line, with 1
  // in the last column.
  g_srec_fading = true;
  // The line lists what is new and then what is gone: 300 and 100. 200 is in both lists and is not
  // mentioned.
  g_srec_vids = {0x200, 0x300};
  Logs().frame(3);
  // Comparing everything also proves frame 2 silent: between the lines of frames 1 and 3 stand
  // just the markers of frames 2 and 3. In [sfx] slot 0 appears as started only, though its old
  // handle ended.
  EXPECT_EQ(Lines(),
            "(dialogue step)\n"
            "[camp] 1,500,4,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.5000\n"
            "[cache] 1,9,3:10:1:2:800:abc\n"
            "[fade_state] 1,9,1,1,2,0.5,0.25\n"
            "[sound_slots] 1,9,0,0\n"
            "[sfx] 1,9,0 2,\n"
            "[floor] 1,9,3,2,0\n"
            "[vids] 1,9,100 200,\n"
            "(dialogue step)\n"
            "(dialogue step)\n"
            "[camp] 3,500,4,1.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.5000\n"
            "[cache] 3,9,\n"
            "[fade_state] 3,9,1,0,2,0.5,0.25\n"
            "[sound_slots] 3,9,0,5\n"
            "[sfx] 3,9,0 1,2\n"
            "[floor] 3,9,3,2,1\n"
            "[vids] 3,9,300,100\n");
}

TEST_F(StateLogRecords, TheEventLinesShowTheFirstPadsSticksAndMessageWindowErrors) {
  g_srec_env["VASK_EVENT_LOG"] = "2";
  // The stick line shows the fields in this order after the first, which marks the pad as opened;
  // its closing "step 2" comes from SrecStep.
  g_srec_pads[0] = PcStatePad{1, {10, -20}, {11, -21}, {0.5f, -0.25f}, {12, -22}, 2, 4, 1};
  g_srec_pads[1] = PcStatePad{0, {1, 1}, {1, 1}, {1, 1}, {1, 1}, 1, 1, 1};  // not opened
  g_srec_msgwin = 1;  // the first frame is the starting point
  Logs().frame(5);
  // The change from 1 to 0 gives the one msgwin line at frame 6; frame 7 has the same type and
  // adds only its stick line.
  g_srec_msgwin = 0;
  Logs().frame(6);
  Logs().frame(7);
  EXPECT_EQ(
      Tagged("[ev]"),
      "[ev] frame=5 stick latched 10 -20 current 11 -21 filtered 0.5000 -0.2500 out 12 -22 smooth 2/4 mode 1 step 2\n"
      "[ev] frame=6 stick latched 10 -20 current 11 -21 filtered 0.5000 -0.2500 out 12 -22 smooth 2/4 mode 1 step 2\n"
      "[ev] frame=6 msgwin type=0 error=17\n"
      "[ev] frame=7 stick latched 10 -20 current 11 -21 filtered 0.5000 -0.2500 out 12 -22 smooth 2/4 mode 1 step 2\n");

  logs_.reset();  // level 1 has no stick lines
  g_srec_env["VASK_EVENT_LOG"] = "1";
  // The stream outlives the reset, so earlier lines are still in it. Equal text before and after
  // means that frame 8 added no [ev] line.
  const std::string before = Tagged("[ev]");
  Logs().frame(8);
  EXPECT_EQ(Tagged("[ev]"), before);
}

TEST_F(StateLogRecords, RoomEntryScansFollowTheLevelAndEachPointerPairIsLoggedOnce) {
  // Level 3 runs both room scans and the pointer scan on each entry, without any call to frame().
  g_srec_env["VASK_RELPTR_LOG"] = "3";
  g_srec_bss[1] = 0x1000;  // points into the initialised data
  g_srec_bss[3] = 0x103C;
  g_srec_bss[5] = 0x1040;  // just past it
  Logs().room_entered(7, 1);
  Logs().room_entered(8, 2);  // the same pairs again: nothing new
  // The same word now holds a value inside the range, which makes a new pair, logged on the third
  // entry.
  g_srec_bss[5] = 0x1020;
  Logs().room_entered(9, 3);
  const std::vector<std::string> calls = {"main 7", "globals 7", "main 8", "globals 8", "main 9", "globals 9"};
  EXPECT_EQ(g_srec_calls, calls);
  char want[160];
  // The log prints addresses as eight hex digits, so the test's own address is cut to its low 32
  // bits. Words 1, 3 and 5 lie 4, 12 and 20 bytes from the start.
  const uint32_t base = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(g_srec_bss));
  snprintf(want, sizeof want, "[bssptr] %08X,00001000\n[bssptr] %08X,0000103C\n[bssptr] %08X,00001020\n", base + 4,
           base + 12, base + 20);
  EXPECT_EQ(Lines(), want);

  logs_.reset();
  g_srec_calls.clear();
  // At level 1 the main scan runs alone.
  g_srec_env["VASK_RELPTR_LOG"] = "1";
  Logs().room_entered(4, 1);
  EXPECT_EQ(g_srec_calls, std::vector<std::string>{"main 4"});
}

}  // namespace
