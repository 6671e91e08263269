// Party-screen portraits: stand-ins from the face archive on a synthetic disc while the
// game's own faces load, hold mode and its retrace cap, the switches, and damaged archives.
#include <string.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_lowmem.h"
#include "pc_options.h"
#include "pc_party_ui.h"
#include "pc_screens.h"
#include "pc_vi.h"
#include "pelorin/dvd.h"
#include "support/disc_image_fixture.h"
#include "support/fsys_test_writer.h"
#include "support/game_ui_fake.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "vask/bridge/hooks.h"

namespace {

using fsys_test::Bytes;

// What the party and the game's face loader look like to the module.
struct PartyUiGame {
  std::vector<uint16_t> keys;  // party_face_key by slot (0: no face)
  std::map<uint16_t, uint32_t> ids;  // face_resource_id
  std::set<uint16_t> ready;  // face_ready
  std::map<uint32_t, u8*> own;  // resource_find: the game's own loaded faces
  int loads = 0;  // texture_load calls
};
// The lambdas put into pc_game_ui capture nothing, because they become plain function pointers, so
// they reach the running test's data through this global. SetUp points it at the fixture's game_
// and TearDown clears it.
PartyUiGame* g_party_ui = nullptr;

// A face file: its 128-byte header, then texels in a pattern of the seed.
Bytes party_ui_face(uint8_t seed, size_t texels = 28224) {
  Bytes b(128, 0);
  b[0] = 0x00;
  b[1] = 0x54;
  // The pattern steps by one every five bytes and wraps at 256: with seed 20, texel 0 is 20 and
  // texel 700 is 20 + 140 = 160. The first texel is therefore the seed itself, which tells one
  // face from another.
  for (size_t i = 0; i < texels; ++i) b.push_back(uint8_t(seed + i / 5));
  return b;
}

// The name uses the id in decimal, so 0x5101 becomes "face_20737". The packed flag picks how the
// archive writer stores the data, which lets one archive hold both kinds.
fsys_test::Entry party_ui_entry(uint32_t id, Bytes data, bool packed) {
  fsys_test::Entry e;
  e.id = id;
  e.data = std::move(data);
  e.packed = packed;
  e.name = "face_" + std::to_string(id);
  return e;
}

class PartyUi : public testing::Test {
 protected:
  void SetUp() override {
    // The hooks are global function pointers that outlive a test. They are kept here and put back
    // in TearDown, so a later test doesn't call into a module whose state was reset.
    saved_wait_ = VaskHook_PartyPortraitWait;
    saved_hold_ = VaskHook_FaceDrawHold;
    saved_stand_in_ = VaskHook_FaceStandIn;
    env_.set("VASK_PARTY_UI_LOG", nullptr);
    env_.set("VASK_PARTY_UI_HOLD_ONLY", nullptr);
    env_.set("VASK_VIRTUAL_CLOCK", "1");
    env_.set("VASK_REPLAY_SPEED", "max");
    pc_vi_reset();
    env_.set("VASK_PRESET", "normal");
    // The options are reset after VASK_PRESET is set, as the switches test also does whenever it
    // changes the preset.
    pc_options_reset();
    doredo_dvd_set_callback_dispatcher(nullptr);
    doredo_dvd_set_poll_hook(nullptr);
    doredo_dvd_set_status_hook(nullptr);
    doredo_dvd_set_read_timing(nullptr);
    pc_party_ui::reset();
    g_party_ui = &game_;
    pc_game_ui.party_face_key = [](s32 slot) -> u16 {
      // A negative slot turns into a huge size_t, so this one comparison sends it the same way as
      // a slot past the end: key 0, no face.
      return size_t(slot) < g_party_ui->keys.size() ? g_party_ui->keys[size_t(slot)] : 0;
    };
    pc_game_ui.face_resource_id = [](u16 key) -> u32 {
      const auto it = g_party_ui->ids.find(key);
      return it != g_party_ui->ids.end() ? it->second : 0;
    };
    pc_game_ui.face_ready = [](u16 key) -> s32 { return g_party_ui->ready.count(key) != 0 ? 1 : 0; };
    pc_game_ui.texture_load = [](u8* data, u32) -> void* { return ++g_party_ui->loads, data; };
    pc_game_ui.resource_find = [](u32 id) -> u8* {
      const auto it = g_party_ui->own.find(id);
      return it != g_party_ui->own.end() ? it->second : nullptr;
    };
  }
  void TearDown() override {
    VaskHook_PartyPortraitWait = saved_wait_;
    VaskHook_FaceDrawHold = saved_hold_;
    VaskHook_FaceStandIn = saved_stand_in_;
    pc_party_ui::reset();
    doredo_dvd_close();
    pc_options_reset();
    pc_vi_reset();
    g_party_ui = nullptr;
  }
  // Builds a disc whose one file is the face archive and opens it in place of the current one. A
  // failed ASSERT here leaves just this helper, not the calling test, though the test is still
  // marked as failed.
  void mount(const std::vector<fsys_test::Entry>& faces) {
    nodtest::ImageOptions o;
    o.files = {{"vexl_face.fsys", fsys_test::build_archive(0x51, faces)}};
    const nodtest::Image img = nodtest::build_image(o);
    doredo_dvd_close();
    ASSERT_TRUE(doredo_dvd_open(folder_.write("faces.iso", img.flat()).c_str()));
  }
  void mount_without_faces() {
    nodtest::ImageOptions o;
    o.files = {{"other.bin", Bytes(64, 1)}};
    const nodtest::Image img = nodtest::build_image(o);
    doredo_dvd_close();
    ASSERT_TRUE(doredo_dvd_open(folder_.write("bare.iso", img.flat()).c_str()));
  }
  // A party of faces 0x0101, 0x0102, ... with ids 0x5000 + key.
  void party(int n) {
    // Just the slots are emptied: ids and the ready set keep what earlier calls put there, so a
    // test that reuses a key must manage its readiness itself.
    game_.keys.clear();
    for (int i = 0; i < n; ++i) {
      const uint16_t key = uint16_t(0x0101 + i);
      game_.keys.push_back(key);
      game_.ids[key] = 0x5000u + key;
    }
  }
  static std::string open_screen(s32 from_battle = 0) {
    testing::internal::CaptureStderr();
    // Calls the wait hook as the game would, counting n up from 0 until the hook answers 0 and
    // lets the screen open. It captures stderr itself, and gtest allows one capture at a time, so
    // no capture may be running when this is called.
    for (s32 n = 0; VaskHook_PartyPortraitWait(from_battle, n) != 0; ++n) {
    }
    return testing::internal::GetCapturedStderr();
  }
  static void retraces(int n) {
    for (int i = 0; i < n; ++i) pc_vi_retrace_interrupt();
  }
  // The game's own loaded face: its file data in low memory.
  void load_own(uint16_t key, const Bytes& file) {
    u8* at = static_cast<u8*>(pc_lowmem_alloc(file.size()));
    memcpy(at, file.data(), file.size());
    // The id is looked up by key, so party() has to come first; for an unknown key the map would
    // add id 0 and the face would be filed under it.
    game_.own[game_.ids[key]] = at;
    game_.ready.insert(key);
  }

  s32 (*saved_wait_)(s32, s32) = nullptr;
  s32 (*saved_hold_)(u16) = nullptr;
  void* (*saved_stand_in_)(u16, u32) = nullptr;
  vask_test::GameUiFake fake_;
  PartyUiGame game_;
  vasktest::ScopedEnv env_;
  vask_test::TempFolder folder_{"party_ui"};
};

TEST_F(PartyUi, AllCachedLeavesTheScreenAlone) {
  mount({party_ui_entry(0x5101, party_ui_face(1), false)});
  pc_party_ui_start();
  party(6);
  for (uint16_t k : game_.keys) game_.ready.insert(k);
  const std::string log = open_screen();
  EXPECT_NE(log.find("[party_ui] the party screen opens with all 6 portraits cached\n"), std::string::npos) << log;
  EXPECT_EQ(VaskHook_FaceDrawHold(0x0101), 0);
  EXPECT_EQ(VaskHook_FaceStandIn(0x0101, 0x5101), nullptr);
  EXPECT_EQ(game_.loads, 0);
}

TEST_F(PartyUi, MissingFacesAreDrawnFromTheArchiveUntilTheGameHasItsOwn) {
  // Face 2 is stored packed and face 3 plain, so both ways out of the archive are used. Different
  // seeds keep their texels apart.
  const Bytes face2 = party_ui_face(20), face3 = party_ui_face(30);
  mount({party_ui_entry(0x5101, party_ui_face(10), false), party_ui_entry(0x5102, face2, true),
         party_ui_entry(0x5103, face3, false)});
  testing::internal::CaptureStderr();
  pc_party_ui_start();
  const std::string read_log = testing::internal::GetCapturedStderr();
  EXPECT_NE(read_log.find("vexl_face.fsys read for the stand-in portraits: "), std::string::npos) << read_log;
  EXPECT_NE(read_log.find(", 3 portraits, "), std::string::npos) << read_log;

  party(3);
  game_.ready.insert(0x0101);
  env_.set("VASK_PARTY_UI_LOG", "1");
  std::string log = open_screen();
  EXPECT_NE(log.find("opens with 1 of 3 portraits ready: 2 stand-in(s) drawn"), std::string::npos) << log;
  EXPECT_EQ(game_.loads, 2);

  // The packed face comes out whole; another id for the same key draws nothing.
  testing::internal::CaptureStderr();
  const u8* s2 = static_cast<const u8*>(VaskHook_FaceStandIn(0x0102, 0x5102));
  ASSERT_NE(s2, nullptr);
  // The comparison covers the 128-byte header as well as the texels, so an unpacking that shifts
  // or cuts the data fails here.
  EXPECT_EQ(memcmp(s2, face2.data(), face2.size()), 0);
  EXPECT_NE(VaskHook_FaceStandIn(0x0103, 0x5103), nullptr);
  EXPECT_EQ(VaskHook_FaceStandIn(0x0103, 0x5102), nullptr);
  EXPECT_EQ(VaskHook_FaceStandIn(0x0999, 0x5102), nullptr);
  log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("key 0x0102 (id 0x00005102) asked at retrace "), std::string::npos) << log;
  EXPECT_NE(log.find(": stand-in drawn\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("0x0103 (id 0x00005102)"), std::string::npos) << log;  // each face logged once

  // The game's own faces arrive: one differing at a texel, then one equal to its stand-in.
  Bytes other3 = face3;
  // The XOR with 0xFF is certain to change the byte. Its offset counts from the start of the file:
  // 128 + 700 = 828, the +0x33C that the log reports, while the total of 28224 counts texels
  // without the header.
  other3[128 + 700] ^= 0xFF;
  // Face 3 arrives while face 2 is still missing, so the comparison happens face by face and the
  // closing line about all three must wait for the next arrival.
  load_own(0x0103, other3);
  testing::internal::CaptureStderr();
  EXPECT_EQ(VaskHook_FaceDrawHold(0x0103), 0);
  EXPECT_EQ(VaskHook_FaceDrawHold(0x0103), 0);  // compared once
  load_own(0x0102, face2);
  EXPECT_EQ(VaskHook_FaceDrawHold(0x0102), 0);
  log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("stand-in 0x0102 (id 0x00005102) matches the game's own portrait (28224 texel bytes;"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("stand-in 0x0103 (id 0x00005103) DIFFERS FROM the game's own portrait: 1 of 28224 texel "
                     "bytes, the first at +0x33C ("),
            std::string::npos)
      << log;
  // The second search starts one character past the first hit, so a repeated comparison of face 3,
  // or a false difference in face 2, would be found here.
  EXPECT_EQ(log.find("DIFFERS", log.find("DIFFERS") + 1), std::string::npos) << log;
  EXPECT_NE(log.find("[party_ui] all 3 portraits are the game's own now\n"), std::string::npos) << log;
  EXPECT_EQ(VaskHook_FaceStandIn(0x0102, 0x5102), nullptr);  // disarmed

  // The next opening makes nothing anew, even with the disc gone.
  doredo_dvd_close();
  // Taking the two faces out of the ready set makes them missing again, as if the game had dropped
  // them. The load count must stay at 2, since the textures of the first opening are used again.
  game_.ready.erase(0x0102);
  game_.ready.erase(0x0103);
  log = open_screen();
  EXPECT_NE(log.find("2 stand-in(s) drawn"), std::string::npos) << log;
  EXPECT_EQ(game_.loads, 2);
  EXPECT_NE(VaskHook_FaceStandIn(0x0102, 0x5102), nullptr);
}

TEST_F(PartyUi, HeldFacesAreShownTogetherOrAfterTheRetraceCap) {
  mount_without_faces();
  pc_party_ui_start();
  party(2);
  game_.ready.insert(0x0101);
  std::string log = open_screen();
  EXPECT_NE(log.find("opens with 1 of 2 portraits ready (a stand-in couldn't be made): the list opens now"),
            std::string::npos)
      << log;
  EXPECT_EQ(VaskHook_FaceStandIn(0x0102, 0x5102), nullptr);
  // The cap is inclusive: after 120 retraces a ready face is still held (1), and the 121st lets it
  // be drawn (0) even though the other never came.
  retraces(120);
  EXPECT_EQ(VaskHook_FaceDrawHold(0x0101), 1);
  retraces(1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(VaskHook_FaceDrawHold(0x0101), 0);
  // The second call after the release must stay quiet; the search below looks for a second copy of
  // the late line.
  EXPECT_EQ(VaskHook_FaceDrawHold(0x0101), 0);
  log = testing::internal::GetCapturedStderr();
  const std::string late = "[party_ui] a portrait didn't load in time: the ready ones are shown\n";
  ASSERT_NE(log.find(late), std::string::npos) << log;
  EXPECT_EQ(log.find(late, log.find(late) + 1), std::string::npos) << log;

  // All arrive within the cap: shown together.
  open_screen();
  // The second opening starts its own wait. No retrace has passed since, so the last face comes
  // within the cap and the line is the "shown together" one, not the late one.
  game_.ready.insert(0x0102);
  testing::internal::CaptureStderr();
  EXPECT_EQ(VaskHook_FaceDrawHold(0x0102), 0);
  log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("[party_ui] all 2 portraits shown together\n"), std::string::npos) << log;
}

TEST_F(PartyUi, SwitchesAndOpeningsThatLeaveTheHooksInactive) {
  mount({party_ui_entry(0x5101, party_ui_face(1), false), party_ui_entry(0x5102, party_ui_face(2), false)});
  pc_party_ui_start();
  party(2);
  struct Case {
    const char* what;
    s32 from_battle;
    const char* preset;
  };
  // The console-accurate preset turns the option off.
  for (const Case& c : {Case{"from a battle", 1, "normal"}, Case{"option off", 0, "accurate"}}) {
    SCOPED_TRACE(c.what);
    env_.set("VASK_PRESET", c.preset);
    pc_options_reset();
    // The log has to be wholly empty: for these openings the module neither waits, reports nor
    // arms its hooks, although both faces are missing and both are in the archive.
    EXPECT_EQ(open_screen(c.from_battle), "");
    EXPECT_EQ(VaskHook_FaceDrawHold(0x0101), 0);
    EXPECT_EQ(VaskHook_FaceStandIn(0x0101, 0x5101), nullptr);
  }
  env_.set("VASK_PRESET", "normal");
  pc_options_reset();
  // The archive could supply both faces, so this switch alone turns the opening into a held one:
  // the hold hook answers 1 and no texture is loaded.
  env_.set("VASK_PARTY_UI_HOLD_ONLY", "1");
  const std::string log = open_screen();
  EXPECT_NE(log.find("opens with 0 of 2 portraits ready (VASK_PARTY_UI_HOLD_ONLY)"), std::string::npos) << log;
  EXPECT_EQ(VaskHook_FaceDrawHold(0x0101), 1);
  EXPECT_EQ(VaskHook_FaceStandIn(0x0101, 0x5101), nullptr);
  EXPECT_EQ(game_.loads, 0);
}

TEST_F(PartyUi, DamagedEntriesGiveNoStandIn) {
  fsys_test::Layout layout;
  const Bytes good = fsys_test::build_archive(
      0x51,
      {party_ui_entry(0x5101, party_ui_face(1), false), party_ui_entry(0x5102, Bytes(127, 9), false),
       party_ui_entry(0x5103, party_ui_face(3, 40), false), party_ui_entry(0x5104, party_ui_face(4), true),
       party_ui_entry(0x5101, party_ui_face(7), false)},
      false, &layout);
  ASSERT_EQ(pc_party_ui::take_archive(good), 4u);
  const u8* later = static_cast<const u8*>(pc_party_ui::stand_in(0x5101));
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later[128], 7);  // the later entry of an id wins
  EXPECT_EQ(pc_party_ui::stand_in(0x5102), nullptr);  // shorter than its header
  EXPECT_NE(pc_party_ui::stand_in(0x5103), nullptr);  // short texels: the block is zero-filled
  EXPECT_EQ(pc_party_ui::stand_in(0x5999), nullptr);

  // An offset and a size that wrap past 4 GB add up to a place inside in 32 bits.
  Bytes wrap = good;
  // Record 3 belongs to 0x5104; its offset is at +4 and its stored size at +20. 0xFFFFFF00 + 0x140
  // is 0x100000040, which 32 bits would cut to 0x40, so a bounds check on the cut sum would let it
  // through.
  fsys_test::put32(wrap, layout.records[3] + 4, 0xFFFFFF00u);
  fsys_test::put32(wrap, layout.records[3] + 20, 0x140u);
  // Without this reset, a portrait taken from the good archive could answer for 0x5104 and hide
  // what the damaged one does.
  pc_party_ui::reset();
  EXPECT_EQ(pc_party_ui::take_archive(wrap), 3u);
  EXPECT_EQ(pc_party_ui::stand_in(0x5104), nullptr);
  // A stored size of 0, a record table far outside, no magic.
  Bytes empty = good;
  fsys_test::put32(empty, layout.records[0] + 20, 0);
  EXPECT_EQ(pc_party_ui::take_archive(empty), 4u);  // the later 0x5101 is still there
  Bytes magic = good;
  magic[0] = 'X';
  EXPECT_EQ(pc_party_ui::take_archive(magic), 0u);
  // The magic is intact in these 31 bytes, so it is the length alone that must stop the reading
  // before any field past the end is touched.
  EXPECT_EQ(pc_party_ui::take_archive(Bytes(good.begin(), good.begin() + 31)), 0u);
  // The game refusing the texture gives none, and it is asked again next time.
  pc_game_ui.texture_load = [](u8*, u32) -> void* { return nullptr; };
  EXPECT_EQ(pc_party_ui::take_archive(good), 4u);
  EXPECT_EQ(pc_party_ui::stand_in(0x5103), nullptr);
}

}  // namespace
