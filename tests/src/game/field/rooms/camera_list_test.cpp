/*
 * Checks how a room's camera points steer the field camera, how its screen shows channels, how the
 * debug copy of the points lives and ends, and how the face table answers. The helpers build room
 * data in memory in the layout the loaders read, enter makes a one-room table current, and the
 * tests then call the loaders and look at the globals they leave. Results come from return values,
 * those globals, the log and the call lists of the fakes. The fixtures clear this shared state
 * around each test, since it would otherwise carry over.
 */
#include "field/camera_list.h"

#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "camera_fakes.h"
#include "doredo/byte_order.hpp"
#include "field/camera.h"
#include "field/field.h"
#include "field/floor_read.h"
#include "floor_fixture.h"
#include "floor_read_fakes.h"
#include "kx/kx_gapp.h"
#include "kx/kx_log.h"
#include "kx/kx_res.h"

using floortest::Room;
using kxtest::addr32;
using kxtest::Bytes;

namespace {

// One camera point, written by camera_slot as six big-endian floats, 24 bytes in this order.
struct Pt {
  float x, y, z, distance, height, rotY;
};

// The room data behind a camera-list slot: the slot (native order) holds the list's
// address; the list holds the count's and the points' addresses (big-endian).
uint32_t camera_slot(const std::vector<Pt>& points) {
  Bytes pts;
  for (const Pt& p : points) pts.f32(p.x).f32(p.y).f32(p.z).f32(p.distance).f32(p.height).f32(p.rotY);
  // An empty list still gets one word, so the points' address refers to placed data while the
  // count says 0.
  if (pts.data.empty()) pts.u32(0);
  const uint8_t* ptsAt = pts.place();
  const uint8_t* count = Bytes{}.u32(uint32_t(points.size())).place();
  const uint8_t* list = Bytes{}.u32(addr32(count)).u32(addr32(ptsAt)).place();
  const uint32_t native = addr32(list);
  auto* slot = static_cast<uint8_t*>(Bytes{{0, 0, 0, 0}}.place());
  // Only the slot itself holds its address in native order, so it is copied in raw rather than
  // written through Bytes, which stores big-endian.
  memcpy(slot, &native, 4);
  return addr32(slot);
}

// One screen channel, written as two 16-bit and five 32-bit values, 24 bytes. The list order is
// free, because channels are looked up by id.
struct Channel {
  uint16_t width, height;
  uint32_t id, textureRes, modelRes, anim, cameraRes;
};
// Same two levels as camera_slot: a native slot leads to a big-endian pair of addresses, first the
// count's and then the entries'.
uint32_t screen_slot(const std::vector<Channel>& channels) {
  Bytes e;
  for (const Channel& c : channels) {
    e.u16(c.width).u16(c.height).u32(c.id).u32(c.textureRes).u32(c.modelRes).u32(c.anim).u32(c.cameraRes);
  }
  const uint8_t* entries = e.place();
  const uint8_t* count = Bytes{}.u32(uint32_t(channels.size())).place();
  const uint8_t* screen = Bytes{}.u32(addr32(count)).u32(addr32(entries)).place();
  const uint32_t native = addr32(screen);
  auto* slot = static_cast<uint8_t*>(Bytes{{0, 0, 0, 0}}.place());
  memcpy(slot, &native, 4);
  return addr32(slot);
}

class RoomCameraList : public kxtest::EngineHeap {
 protected:
  // The room and the screen's resources must share this group, or the channels' resource ids would
  // not be found.
  static constexpr u32 kGroup = 9;

  void SetUp() override {
    EngineHeap::SetUp();
    ASSERT_EQ(KXthread(20), 1);
    KXresInit(64);
    KXgappInit(8, 2);
    fake_room_reset();
    // Cleared before cameraInit, so the camera made there is the first in the new list.
    g_fake_cameras = FakeCameras{};
    ASSERT_NE(fn_800FF828(4, 16, 16, 16), nullptr);
    cameraInit();
    tvRelease();
    // -1 stands for no channel shown, the same value a failed channel change leaves behind.
    lbl_80478B40 = -1;
  }
  void TearDown() override {
    // The screen and the camera list are let go while the room table and heap still exist; the
    // base class takes the heap down last.
    tvRelease();
    fn_80117154();
    fn_800FF81C(nullptr, 0);
    fake_room_reset();
    EngineHeap::TearDown();
  }

  void enter(Room room) {
    // Overwrites kind, id and group, so a test fills in only the slots it needs. The id 600 is the
    // one the debug copy test asks for.
    room.kind = 1, room.id = 600, room.group = kGroup;
    table_ = floortest::room_table({room}).place();
    fn_800FF81C(table_, 1);
    lbl_8047ACC8->floorDataEntry = pc_floor_room_at(0);
  }

  uint8_t* table_ = nullptr;
};

TEST_F(RoomCameraList, PointsBlendByInverseSquareDistanceAndANearPointWins) {
  struct Case {
    const char* name;
    std::vector<Pt> points;
    KXvec target;
    u32 result;
    float height, distance, rotY;
  };
  // From (0, 0, 3) both points at x = -4 and x = 4 are 5 away, so each weighs 1/25 and the result
  // is the plain mean: height 15, distance 45, rotation 1.5. In the near case the second point is
  // about 0.71 away, under 1, and is taken alone.
  const Case cases[] = {
      {"one point anywhere", {{50, 0, 50, 30, 10, 1}}, {0, 0, 0}, 1, 10, 30, 1},
      {"within distance 1", {{0, 0, 0, 30, 10, 1}, {10, 0, 0, 60, 20, 2}}, {9.5f, 0, 0.5f}, 1, 20, 60, 2},
      {"equal distances average", {{-4, 0, 0, 30, 10, 1}, {4, 0, 0, 60, 20, 2}}, {0, 0, 3}, 1, 15, 45, 1.5f},
      {"no points", {}, {0, 0, 0}, 0, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Room r;
    r.cameraSlot = camera_slot(c.points);
    enter(r);
    fieldCameraLoadList(floorDataBiosGetCurrentPtr());
    EXPECT_EQ(lbl_8047AD68, u32(c.points.size()));
    // The -1 values show whether the outputs were written: with no points the call answers 0 and
    // leaves them as they were.
    float h = -1, d = -1, y = -1;
    EXPECT_EQ(floorUpdateFieldCamera(&c.target, &h, &d, &y), c.result);
    EXPECT_FLOAT_EQ(h, c.height);
    EXPECT_FLOAT_EQ(d, c.distance);
    EXPECT_FLOAT_EQ(y, c.rotY);
  }
  EXPECT_TRUE(kxtest::logged("no camera point to blend"));

  // The line is the disc's text where the disc gives one that reads no argument and ends
  // inside its room.
  const struct {
    const char* disc;
    const char* line;
  } lines[] = {{"fieldCamera: nothing to blend\n", "fieldCamera: nothing to blend"},
               {"fieldCamera: %s points\n", "floorUpdateFieldCamera: no camera point to blend"}};
  for (const auto& l : lines) {
    SCOPED_TRACE(l.disc);
    // Cleared before each text so that no tail of a longer one remains, and again after the loop
    // so that later tests start without a disc text. The second text has a %s and would read an
    // argument, so the built-in line is expected instead.
    memset(lbl_80272770, 0, sizeof lbl_80272770);
    strcpy(lbl_80272770, l.disc);
    Room r;
    r.cameraSlot = camera_slot({});
    enter(r);
    fieldCameraLoadList(floorDataBiosGetCurrentPtr());
    const KXvec target{0, 0, 0};
    float h = -1, d = -1, y = -1;
    const u32 before = KXlogGetLineCount();
    EXPECT_EQ(floorUpdateFieldCamera(&target, &h, &d, &y), 0u);
    // Exactly one new line is expected, which also makes the index before valid for reading it.
    ASSERT_EQ(KXlogGetLineCount(), before + 1);
    EXPECT_EQ(std::string(KXlogGetLine(before)), std::string(l.line) + "\n");
  }
  memset(lbl_80272770, 0, sizeof lbl_80272770);
}

// A list whose count word runs past any room's few points loads no list: the blend never
// walks points the disc does not hold, and the debug copy copies none.
TEST_F(RoomCameraList, AListCountingMorePointsThanARoomHoldsIsRefused) {
  // 1024 is the last count accepted and 1025 the first refused; the largest 32-bit value covers
  // counts whose byte size would overflow. Just one point is really placed, so the test stops at
  // loading and does not blend.
  for (const u32 count : {1024u, 1025u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(count);
    Room r;
    r.cameraSlot = camera_slot({{0, 0, 0, 30, 10, 1}});
    // The list's count word, through the list's first big-endian address.
    uint32_t native;
    // Follows the slot's native address to the list, then the list's first big-endian word to the
    // count, and overwrites that count in place.
    memcpy(&native, reinterpret_cast<const void*>(uintptr_t(r.cameraSlot)), 4);
    const uint8_t* list = reinterpret_cast<const uint8_t*>(uintptr_t(native));
    uint8_t* word = reinterpret_cast<uint8_t*>(uintptr_t(doredo::load_be32(list)));
    doredo::store_be32(word, count);
    enter(r);
    fieldCameraLoadList(floorDataBiosGetCurrentPtr());
    EXPECT_EQ(fn_801174C4(), count <= 1024 ? 1u : 0u);
  }
}

TEST_F(RoomCameraList, TheFirstFrameJumpsAndLaterFramesMoveThreeQuarters) {
  Room r;
  r.cameraSlot = camera_slot({{-4, 0, 0, 30, 10, 1}, {4, 0, 0, 60, 20, 2}});
  enter(r);
  fieldCameraLoadList(floorDataBiosGetCurrentPtr());
  ASSERT_EQ(fn_801174C4(), 1u);
  ASSERT_EQ(fn_801174EC(), 1u);
  KXscene_SetMode(0);
  const KXvec middle{0, 0, 3};
  KXscene_SetCameraPositionVector(&middle);
  fn_801171C8();
  EXPECT_FLOAT_EQ(cameraGetHeight(), 15.0f);
  EXPECT_FLOAT_EQ(cameraGetDistance(), 45.0f);

  const KXvec nearB{4, 0, 0.5f};  // within 1 of the second point
  KXscene_SetCameraPositionVector(&nearB);
  fn_801171C8();
  // A later frame keeps a quarter of the old value: height 3.75 + 15 = 18.75 and distance 11.25 +
  // 45 = 56.25.
  EXPECT_FLOAT_EQ(cameraGetHeight(), 0.25f * 15.0f + 0.75f * 20.0f);
  EXPECT_FLOAT_EQ(cameraGetDistance(), 0.25f * 45.0f + 0.75f * 60.0f);

  // Following off, or any other scene mode: the list does nothing.
  const float kept = cameraGetHeight();
  std136_fieldClearFlag_8047ad71();
  fn_801171C8();
  EXPECT_EQ(cameraGetHeight(), kept);
  // Turns following on again, so that the next check fails only because of the scene mode.
  fn_80117500();
  KXscene_SetMode(3);
  fn_801171C8();
  EXPECT_EQ(cameraGetHeight(), kept);
  KXscene_SetMode(0);
  fn_801171C8();  // the smoothing started again: the blend is taken as it is
  // A smoothed step from 18.75 would give 19.6875; reaching 20 at once shows that the first-frame
  // jump applies again.
  EXPECT_FLOAT_EQ(cameraGetHeight(), 20.0f);

  fn_80117154();
  EXPECT_EQ(fn_801174C4(), 0u);
}

// A screen: channel 0 draws model 0x62 through camera 0x63 onto screen model 0x61;
// channel 5 another model 0x72 onto the same screen.
class RoomScreen : public RoomCameraList {
 protected:
  void SetUp() override {
    RoomCameraList::SetUp();
    g_fake_room.makeTextures = true;
    // The first word is the tag the fake model reports, in decimal, while the resource id has the
    // same digits in hex: tag 61 is resource 0x61. This model is loaded here because the tests
    // read its texture change through screen_.
    screen_ = static_cast<FakeRoomModel*>(KXmodelLoad(Bytes{}.u32(61).u32(0).place()));
    KXresRegisterResource(screen_, kGroup, 0x61, nullptr);
    KXresRegisterResource(Bytes{}.u32(62).u32(0).place(), kGroup, 0x62, nullptr);
    KXresRegisterResource(Bytes{}.u32(72).u32(0).place(), kGroup, 0x72, nullptr);
    KXresRegisterResource(KXcameraCreate(), kGroup, 0x63, nullptr);
  }
  FakeRoomModel* screen_ = nullptr;
};

TEST_F(RoomScreen, EnteringShowsChannelZeroAndTheFrameRendersItThroughItsOwnCamera) {
  Room r;
  // Channel 0 comes second in the list, so showing tag 62 proves the choice goes by id and not by
  // position.
  r.screenSlot = screen_slot({{64, 32, 5, 0x61, 0x72, 1, 0x63}, {64, 32, 0, 0x61, 0x62, 3, 0x63}});
  enter(r);
  tvInitFloor(floorDataBiosGetCurrentPtr());
  EXPECT_EQ(lbl_80478B40, 0);
  ASSERT_NE(lbl_8047AD90, nullptr);
  auto* shown = static_cast<FakeRoomModel*>(lbl_8047AD90);
  EXPECT_EQ(shown->tag, 62u);
  EXPECT_EQ(shown->visible, 0);
  EXPECT_EQ(shown->texLink, 1);
  EXPECT_EQ(shown->anim, 3);
  EXPECT_TRUE(shown->started);
  EXPECT_EQ(screen_->textureChange, lbl_8047AD8C);
  EXPECT_EQ(lbl_8047AD94, KXresGetResource(kGroup, 0x63));

  // Both lists are emptied so that the comparison sees the calls of this one frame, without those
  // made on entering.
  g_fake_room.calls.clear();
  g_fake_cameras.calls.clear();
  tvRender();
  // The 64 by 32 picture gives inclusive limits of 63 and 31. After the draw, another scissor,
  // viewport and record value follow, and the camera list ends on a null view: the frame must not
  // leave its own settings in place.
  const std::vector<std::string> expected = {"joints 62",          "record 2",      "format 1", "scissor 0 0 63 31",
                                             "viewport 0 0 63 31", "draw 62 12304", "format 1", "scissor 1 2 3 4",
                                             "viewport 5 6 7 8",   "record 1"};
  EXPECT_EQ(g_fake_room.calls, expected);
  const std::vector<std::string> camera = {"view", "matrices", "view none", "matrices"};
  EXPECT_EQ(g_fake_cameras.calls, camera);

  // The same channel changes nothing; another one replaces the picture; an unknown one
  // removes it.
  g_fake_room.calls.clear();
  EXPECT_NE(std171_mapSetTextureChange(0), 0u);
  EXPECT_TRUE(g_fake_room.calls.empty());
  EXPECT_EQ(std171_mapSetTextureChange(5), 1u);
  EXPECT_TRUE(shown->freed);
  EXPECT_EQ(static_cast<FakeRoomModel*>(lbl_8047AD90)->tag, 72u);
  EXPECT_EQ(lbl_80478B40, 5);
  // No entry has id 9, so the call answers 0, and the picture, the screen's texture change and the
  // channel number are all taken back.
  EXPECT_EQ(std171_mapSetTextureChange(9), 0u);
  EXPECT_EQ(lbl_8047AD88, nullptr);
  EXPECT_EQ(screen_->textureChange, nullptr);
  EXPECT_EQ(lbl_80478B40, -1);
  g_fake_room.calls.clear();
  tvRender();
  EXPECT_TRUE(g_fake_room.calls.empty());

  // A texture that cannot be made shows nothing.
  g_fake_room.textureFails = true;
  EXPECT_EQ(std171_mapSetTextureChange(0), 0u);
  EXPECT_EQ(lbl_8047AD88, nullptr);
}

TEST_F(RoomScreen, ARoomWithoutChannelZeroShowsNothingAndLeavingForgetsTheList) {
  Room r;
  // With only channel 5 listed, entering shows nothing, yet the list is loaded and 5 can be chosen
  // until tvRelease; after that the same request answers 0.
  r.screenSlot = screen_slot({{64, 32, 5, 0x61, 0x72, 1, 0x63}});
  enter(r);
  tvInitFloor(floorDataBiosGetCurrentPtr());
  EXPECT_EQ(lbl_8047AD88, nullptr);
  EXPECT_EQ(lbl_8047AD84, 1u);
  EXPECT_EQ(std171_mapSetTextureChange(5), 1u);
  tvRelease();
  EXPECT_EQ(lbl_8047AD88, nullptr);
  EXPECT_EQ(lbl_8047AD84, 0u);
  EXPECT_EQ(std171_mapSetTextureChange(5), 0u);
}

TEST_F(RoomCameraList, TheDebugCopyHoldsTheRoomsPointsUntilTheRoomChanges) {
  Room r;
  r.cameraSlot = camera_slot({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
  enter(r);
  fn_801176C8(600);
  ASSERT_EQ(fn_80117AD4(), 2u);
  ASSERT_NE(lbl_804083D0.work, nullptr);
  const auto* copy = reinterpret_cast<const uint8_t*>(uintptr_t(lbl_804083D0.work->cameras));
  // Compares the first point's 24 bytes, which shows that the copy keeps the big-endian floats as
  // they are.
  EXPECT_EQ(memcmp(copy, Bytes{}.f32(1).f32(2).f32(3).f32(4).f32(5).f32(6).data.data(), 24), 0);
  fn_8011791C(0, nullptr);  // still the copied room
  EXPECT_EQ(fn_80117AD4(), 2u);
  // The copy is checked against the current room, so clearing the room is enough for the next call
  // to drop both the points and the work block.
  lbl_8047ACC8->floorDataEntry = nullptr;  // the room changed
  fn_8011791C(0, nullptr);
  EXPECT_EQ(fn_80117AD4(), 0u);
  EXPECT_EQ(lbl_804083D0.work, nullptr);
  fn_801176C8(4242);  // no such room: no copy
  EXPECT_EQ(lbl_804083D0.floorId, 0u);
}

TEST_F(RoomCameraList, FacePortraitsAnswerBit7OfTheirEntry) {
  const uint32_t count = 2;
  // Two entries of 8 bytes each: the first starts with 0x80, bit 7 alone, and the second with
  // 0x7F, every bit but that one. Index 2 is past the count and answers 0 with a log line.
  const uint8_t entries[16] = {0x80, 0, 0, 0, 0, 0, 0, 0, 0x7F, 0, 0, 0, 0, 0, 0, 0};
  lbl_80478E70 = &count;
  lbl_80478E74 = entries;
  EXPECT_EQ(fn_8010C388(0), 1u);
  EXPECT_EQ(fn_8010C388(1), 0u);
  EXPECT_EQ(fn_8010C388(2), 0u);
  EXPECT_TRUE(kxtest::logged("fn_8010C388: face out of the table"));
  lbl_80478E74 = nullptr;
  EXPECT_EQ(fn_8010C388(0), 0u);
  // Both globals point at locals of this test, so they must be null again before it returns.
  lbl_80478E70 = nullptr;
}

}  // namespace
