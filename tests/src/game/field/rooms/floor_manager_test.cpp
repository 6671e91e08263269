#include "field/floor.h"

#include <string.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "people/people.h"

#include "camera_fakes.h"
#include "field/camera_list.h"
#include "field/field.h"
#include "floor_fixture.h"
#include "floor_read_fakes.h"
#include "kx/kx_log.h"
#include "kx/kx_res.h"
#include "kx/kx_mem.h"
#include "menu/field_menu.h"
#include "vask/bridge/hooks.h"

using floortest::fn_addr;
using floortest::Room;
using floortest::script_id;
using kxtest::addr32;
using kxtest::Bytes;

namespace {

std::vector<std::string> g_calls;
std::vector<uint8_t> g_restored;

void entry_fn(const FloorData*, u32 owner) { g_calls.push_back("entry " + std::to_string(owner)); }
void leave_fn(const FloorData*, u32) { g_calls.push_back("leave"); }
void run_once(const FloorData*, u32) {
  g_calls.push_back("run_once");
  floorTerminateTasks(run_once);
}
void run_a(const FloorData*, u32) { g_calls.push_back("run_a"); }
void run_b(const FloorData*, u32) { g_calls.push_back("run_b"); }
void pushed_entry(const FloorData*, u32) { g_calls.push_back("pushed entry"); }

u32 state_size() { return 10; }
void state_save(void* buffer, u32 size) {
  EXPECT_EQ(size, 12u);
  memcpy(buffer, "fieldstate\0\0", 12);
}
void state_load(void* data, u32 size) {
  const auto* p = static_cast<const uint8_t*>(data);
  g_restored.assign(p, p + size);
}

class FloorManager : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    EngineHeap::SetUp();
    pc_kxvm_reset();
    ASSERT_EQ(cms_InitThreadPool(16), 0);
    ASSERT_EQ(KXthread(20), 1);
    g_kxtest_frame_step = 1;
    g_fake_archives = FakeArchives{};
    g_fake_archives.on = true;
    g_calls.clear();
    g_restored.clear();
    memset(&_floorChangeInfo, 0, sizeof _floorChangeInfo);
    VaskHook_FirstRoom = nullptr;
    VaskHook_RoomEntryDone = nullptr;
    ASSERT_NE(fn_800FF828(4, 16, 16, 16), nullptr);
    // A field room's own jobs place the party and follow it with the field camera.
    KXresInit(64);
    fake_room_reset();
    g_fake_cameras = FakeCameras{};
    cameraInit();
    ASSERT_NE(peopleInit(48), nullptr);
    memset(&HeroMove, 0, sizeof HeroMove);
  }
  void TearDown() override {
    g_fake_archives.on = false;
    VaskHook_FirstRoom = nullptr;
    pc_room_entered_hook = nullptr;
    fn_800FF81C(nullptr, 0);
    pc_kxvm_reset();
    EngineHeap::TearDown();
  }

  void install(const std::vector<Room>& rooms) {
    table_ = floortest::room_table(rooms).place();
    fn_800FF81C(table_, u32(rooms.size()));
  }

  // Runs frames until the condition holds; false (with the message) after `limit`.
  bool until(const std::function<bool()>& done, const char* what, int limit = 200) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      KXthreadExecuteAll();
    }
    ADD_FAILURE() << "no frame within " << limit << " reached: " << what;
    return false;
  }

  bool running(u32 room) {
    return until([room] { return std092_getCurrentRoomID() == room && pc_floor_step() == 4; },
                 "the room running at step 4");
  }

  // The first slot of a range that holds a script job of the owner.
  KXFloorResource* script_slot(s32 kind, u32 owner) {
    for (u32 i = 0; i < 48; ++i) {
      KXFloorResource* s = &lbl_8047ACB0[i];
      if (s->active == kind && s->status == 1 && s->floorId == owner) return s;
    }
    return nullptr;
  }

  uint8_t* table_ = nullptr;
};

TEST_F(FloorManager, ARoomRunsItsJobsStepByStepAndLeavesAfterItsLeaveScript) {
  floortest::wait_scripts({3});
  Room a;
  a.kind = 5, a.group = 40, a.id = 921, a.preFunc = fn_addr(entry_fn), a.postFunc = fn_addr(leave_fn);
  a.postScript = script_id(0);
  Room b;
  b.kind = 5, b.group = 41, b.id = 922;
  install({a, b});
  const u32 owner = 921 + 0x5001;
  fn_800FF2A0(20, owner, run_a);
  fn_800FF2A0(20, owner, run_b);  // registered later: runs first among equals
  fn_800FF2A0(5, owner, run_once);

  EXPECT_EQ(std092_getCurrentRoomID(), 0u);
  fn_801128A0();
  EXPECT_EQ(pc_floor_manager_state(), KXFLOOR_STATE_LOADING);
  ASSERT_TRUE(running(921));
  EXPECT_EQ(floorGetCurrentContext(), owner);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"entry " + std::to_string(owner), "run_once", "run_b", "run_a"}));
  EXPECT_EQ(g_fake_archives.calls, std::vector<std::string>{"load 40"});
  g_calls.clear();
  KXthreadExecuteAll();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"run_b", "run_a"}));

  g_calls.clear();
  floorRequestChange(922);
  EXPECT_EQ(pc_floor_step(), 5);
  KXthreadExecuteAll();
  EXPECT_EQ(g_calls, std::vector<std::string>{"leave"});
  EXPECT_EQ(pc_floor_step(), 6);
  KXthreadExecuteAll();
  EXPECT_EQ(pc_floor_step(), 6);  // the leave script still waits
  ASSERT_TRUE(running(922));
  EXPECT_EQ(g_fake_archives.calls.back(), "load 41");
  // The left room's jobs are gone; the room system's own stay.
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "run_a"), 0);
  EXPECT_EQ(script_slot(5, owner), nullptr);
}

// The screen's restore function as the game's data names it.
std::vector<u32> g_screenRestores;
void screen_restore(void*, u32 size) { g_screenRestores.push_back(size); }

class FloorPush : public FloorManager, public testing::WithParamInterface<std::tuple<bool, bool>> {};

TEST_P(FloorPush, APushedRoomIsPoppedAndTheFieldRoomGoesOnWhereItWas) {
  const bool starve = std::get<0>(GetParam());  // the push finds no engine memory for the state
  // The game's data names the screen's restore function, or leaves its word empty.
  const bool screen = std::get<1>(GetParam());
  g_screenRestores.clear();
  lbl_802727C8[0] = screen ? screen_restore : nullptr;
  floortest::wait_scripts({2, 1000});
  Room field;
  field.kind = 1, field.group = 40, field.id = 921, field.preFunc = fn_addr(entry_fn);
  field.preScript = script_id(0), field.mainScript = script_id(1);
  Room pushed;
  pushed.kind = 5, pushed.group = 41, pushed.id = 950, pushed.preFunc = fn_addr(pushed_entry);
  install({field, pushed});
  const u32 owner = 921 + 0x5001;
  fn_801128A0();
  fn_800FF4D4(state_load, state_save, state_size, 1);
  ASSERT_TRUE(running(921));
  KXFloorResource* entryScript = script_slot(1, owner);
  KXFloorResource* runScript = script_slot(3, owner);
  ASSERT_NE(entryScript, nullptr);
  ASSERT_NE(runScript, nullptr);
  const u16 entryKey = entryScript->textureHandle;
  const u16 runKey = runScript->textureHandle;
  ASSERT_NE(runScript->modelHandle, nullptr);

  std::vector<u16> filler;
  if (starve) {
    for (u32 size : {65536u, 1024u, 16u}) {
      for (u16 h; (h = KXmemAlloc(size, 4)) != 0;) filler.push_back(h);
    }
  }
  std098_mapWarpToMenuRoom(950);
  ASSERT_TRUE(running(950));
  EXPECT_EQ(fn_800FF540(), 1);
  EXPECT_EQ(lbl_8047ACA4[0].doFadeIn, 1);
  EXPECT_EQ(runScript->pending, 1);
  for (u16 h : filler) KXmemFree(h);

  floorBattleEndTerminateScripts();
  ASSERT_TRUE(until(
      [] { return fn_800FF540() == 0 && pc_floor_manager_state() == KXFLOOR_STATE_RUNNING && pc_floor_step() == 4; },
      "the field room resumed"));
  EXPECT_EQ(std092_getCurrentRoomID(), 921u);
  EXPECT_EQ(g_restored, (std::vector<uint8_t>{'f', 'i', 'e', 'l', 'd', 's', 't', 'a', 't', 'e', 0, 0}));
  // The screen's handler, registered by the room system's start, restores through the word
  // the game's data holds, with the nothing its size function saved; an empty word is
  // stepped over.
  EXPECT_EQ(g_screenRestores, screen ? std::vector<u32>{0} : std::vector<u32>{});
  lbl_802727C8[0] = nullptr;
  EXPECT_EQ(lbl_8047ACA4[0].resMemHandle, 0);
  const std::string entry = "entry " + std::to_string(owner);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), entry), 2);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "pushed entry"), 1);
  // Neither the entry script nor the run script started again; the run script goes on.
  EXPECT_EQ(entryScript->textureHandle, entryKey);
  EXPECT_EQ(runScript->textureHandle, runKey);
  EXPECT_EQ(runScript->pending, 0);
  EXPECT_EQ(fn_800F7068(runKey, 0), 1);
}

INSTANTIATE_TEST_SUITE_P(MemoryAndScreen, FloorPush, testing::Combine(testing::Bool(), testing::Bool()));

TEST_F(FloorManager, APushWithEveryContextInUseAndAPopAtDepthZeroAreIgnored) {
  install({});
  floorBattleEndTerminateScripts();
  EXPECT_EQ(pc_floor_manager_state(), KXFLOOR_STATE_IDLE);
  EXPECT_EQ(_floorChangeInfo.fadeOutScript, 0x5960009u);
  lbl_8047ACC4 = 3;
  std098_mapWarpToMenuRoom(950);
  EXPECT_EQ(pc_floor_manager_state(), KXFLOOR_STATE_IDLE);
  lbl_8047ACC4 = 0;
}

struct LeaveCall {
  u32 room, depth, running, heroEvent;
  bool operator==(const LeaveCall&) const = default;
};
std::vector<LeaveCall> g_leave_calls;
s32 record_leave(u32 room, u32 depth, u32 running, u32 heroEvent) {
  g_leave_calls.push_back({room, depth, running, heroEvent});
  return 0;
}

TEST_F(FloorManager, TheLeaveHookIsToldWhileTheHerosPauseMenuRuns) {
  Room a;
  a.kind = 5, a.group = 40, a.id = 921;
  install({a});
  fn_801128A0();
  ASSERT_TRUE(running(921));
  g_leave_calls.clear();
  VaskHook_RoomLeave = record_leave;
  KXthreadExecuteAll();
  lbl_8047A2A0 = 1;  // the pause menu holds it from its backdrop to its closing
  KXthreadExecuteAll();
  lbl_8047A2A0 = 0;
  KXthreadExecuteAll();
  VaskHook_RoomLeave = nullptr;
  ASSERT_EQ(g_leave_calls.size(), 3u);
  EXPECT_EQ(g_leave_calls[0], (LeaveCall{921, 0, 1, 0}));
  EXPECT_EQ(g_leave_calls[1], (LeaveCall{921, 0, 1, 1}));
  EXPECT_EQ(g_leave_calls[2], (LeaveCall{921, 0, 1, 0}));
}

u32 first_room_hook(u32 room) { return room + 1; }

TEST_F(FloorManager, TheFirstRoomFollowsTheVersionOrTheHook) {
  Room a;
  a.kind = 5, a.id = 921;
  Room b;
  b.kind = 5, b.id = 922;
  install({a, b});
  EXPECT_EQ(pc_floor_first_room(), 921u);
  fn_801128A0();
  EXPECT_EQ(_floorChangeInfo.nextFloorId, 921u);
  fn_800FF828(4, 16, 16, 16);  // a fresh manager has no room table
  fn_800FF81C(table_, 2);
  VaskHook_FirstRoom = first_room_hook;
  EXPECT_EQ(pc_floor_first_room(), 922u);
  fn_801128A0();
  EXPECT_EQ(_floorChangeInfo.nextFloorId, 922u);
  EXPECT_EQ(lbl_8047ACC8->floorId, 922u + 0x5001u);
}

// A new game enters its first room from no room at all: nothing is looked up for the room
// before it, so the run's log shows no missing room.
std::vector<u32> g_entered;
void record_entered(uint32_t room) { g_entered.push_back(room); }

TEST_F(FloorManager, TheFirstRoomIsEnteredFromNoRoomWithoutAMissingRoom) {
  Room a;
  a.kind = 5, a.group = 40, a.id = 921;
  install({a});
  g_entered.clear();
  pc_room_entered_hook = record_entered;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  fn_801128A0();
  const bool entered = running(921);
  const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  ASSERT_TRUE(entered);
  EXPECT_EQ(out.find("no room 0x0"), std::string::npos) << out;
  EXPECT_EQ(out.find("not in the 1 floor records"), std::string::npos) << out;
  pc_room_entered_hook = nullptr;
  EXPECT_EQ(g_entered, std::vector<u32>{921});  // the port hears of the first room once
}

// Entering by an entry of the room's position list puts the hero at that entry, facing its
// direction; an entry past the list's count, or a room without a list, puts it at the
// origin facing 0. The entry itself writes no line: the program's output is the same as
// for an entry at a given place.
TEST_F(FloorManager, AnEntryOfThePositionListPlacesTheHeroWithoutALine) {
  Bytes header;
  header.u32(2);
  Bytes entries;
  entries.u16(uint16_t(int16_t(-90))).u16(0).f32(4.0f).f32(0.5f).f32(-12.0f);
  entries.u16(180).u16(0).f32(-7.5f).f32(1.0f).f32(33.0f);
  Bytes list;
  list.u32(addr32(header.place())).u32(addr32(entries.place()));
  auto* slot = static_cast<uint32_t*>(pc_lowmem_alloc(4));
  *slot = addr32(list.place());
  Room a;
  a.kind = 5, a.group = 40, a.id = 921;
  Room b;
  b.kind = 5, b.group = 41, b.id = 922, b.posSlot = addr32(slot);
  Room c;
  c.kind = 5, c.group = 42, c.id = 923;  // no position list
  install({a, b, c});
  fn_801128A0();
  ASSERT_TRUE(running(921));
  const auto enter = [&](const std::function<void()>& request, u32 room) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    request();
    const bool entered = running(room);
    std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_TRUE(entered) << room;
    return out;
  };
  // A first change of rooms says once what it finds missing for the fades; the cases compare
  // what every change says.
  enter([&] { floorLink(923, 0); }, 923);
  enter([&] { floorLink(921, 0); }, 921);
  struct Case {
    const char* name;
    u32 room, index;
    f32 pos[3];
    f32 yaw;
  } cases[] = {
      {"entry 0", 922, 0, {4.0f, 0.5f, -12.0f}, -90.0f * 0.017453292f},
      {"entry 1", 922, 1, {-7.5f, 1.0f, 33.0f}, 180.0f * 0.017453292f},
      {"an entry past the count", 922, 2, {0.0f, 0.0f, 0.0f}, 0.0f},
      {"a room without a list", 923, 0, {0.0f, 0.0f, 0.0f}, 0.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The same room entered at a given place first: the output the entry must match.
    const std::string placed = enter([&] { floorChangePos(k.room, 45, 9.0f, 8.0f, 7.0f); }, k.room);
    EXPECT_EQ(_floorChangeInfo.heroPos[0], 9.0f) << "a given place stays";
    EXPECT_FLOAT_EQ(_floorChangeInfo.heroRot[1], 45.0f * 0.017453292f);
    ASSERT_TRUE(running(k.room));
    enter([&] { floorLink(921, 0); }, 921);
    _floorChangeInfo.heroPos[0] = _floorChangeInfo.heroPos[1] = _floorChangeInfo.heroPos[2] = 99.0f;  // decoys
    _floorChangeInfo.heroRot[0] = _floorChangeInfo.heroRot[1] = _floorChangeInfo.heroRot[2] = 99.0f;
    const std::string listed = enter([&] { floorLink(k.room, k.index); }, k.room);
    EXPECT_EQ(_floorChangeInfo.useEntryList, 0u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(_floorChangeInfo.heroPos[i], k.pos[i]) << i;
    EXPECT_EQ(_floorChangeInfo.heroRot[0], 0.0f);
    EXPECT_FLOAT_EQ(_floorChangeInfo.heroRot[1], k.yaw);
    EXPECT_EQ(_floorChangeInfo.heroRot[2], 0.0f);
    EXPECT_EQ(listed, placed);
    enter([&] { floorLink(921, 0); }, 921);
  }
}

// An open of a room the table does not hold changes nothing and writes the line the disc's
// code forms for it, or the manager's own words where the disc gives none or one that
// would read an argument the open never passes.
TEST_F(FloorManager, AnOpenOfARoomTheTableLacksLogsTheDiscsLineAndStaysIdle) {
  Room a;
  a.kind = 5, a.group = 40, a.id = 921;
  install({a});
  const char* cases[][2] = {
      {"KXfloorOpen : floor %08x not found\n", "KXfloorOpen : floor 0000039a not found\n"},
      {nullptr, "KXfloorOpen: no room 0x39A\n"},
      {"KXfloorOpen : floor %s not found\n", "KXfloorOpen: no room 0x39A\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[1]);
    floorManagerTexts.openNoRoom = c[0];
    const u32 before = KXlogGetLineCount();
    KXfloorOpen(922);
    // The open's own line is the one line it writes.
    ASSERT_EQ(KXlogGetLineCount(), before + 1);
    EXPECT_STREQ(KXlogGetLine(KXlogGetLineCount() - 1), c[1]);
    EXPECT_EQ(lbl_8047ACC8->floorDataEntry, nullptr);
    EXPECT_EQ(lbl_8047ACC8->isActive, 0);
    KXthreadExecuteAll();
    EXPECT_EQ(pc_floor_step(), 0) << "the manager stays idle";
  }
  floorManagerTexts = FloorManagerTexts{};
}

TEST_F(FloorManager, TheRoomTableSaysWhetherItHoldsARoom) {
  EXPECT_FALSE(pc_floor_room_known(921));  // no table installed
  Room a;
  a.kind = 5, a.id = 921;
  Room b;
  b.kind = 5, b.id = 928;
  install({a, b});
  for (const auto& [room, held] : std::vector<std::pair<u32, BOOL>>{{921, TRUE}, {928, TRUE}, {922, FALSE}, {0, FALSE}})
    EXPECT_EQ(pc_floor_room_known(room), held) << room;
  install({b});
  EXPECT_FALSE(pc_floor_room_known(921));
}

// A room-character record of 36 bytes as the game data holds it: flag bits, rotation,
// people-info index, name, scripts and position, each read back by its accessor.
TEST_F(FloorManager, RoomCharacterRecordsAnswerFromTheirBitsAndBigEndianFields) {
  Bytes info;
  for (int r = 0; r < 3; ++r) {
    info.u8(0x04);
    for (int k = 0; k < 11; ++k) info.u8(0);
    info.u32(0x500 + r);  // the row's object id
    for (int k = 0; k < 28; ++k) info.u8(0);
  }
  peopleInfoData = info.place();
  peopleInfoData_number = 3;
  Bytes c;
  c.u8(0x80 | 0x20 | 0x03).u8(0x80 | 0x10).u16(0).u16(uint16_t(-90)).u16(2).u16(4003).u16(0).u32(0);
  c.u32(0x5960011).u32(0x5960012);
  for (const float v : {1.5f, -2.0f, 30.0f}) {
    uint32_t bits;
    memcpy(&bits, &v, 4);
    c.u32(bits);
  }
  uint8_t* r = c.place();
  EXPECT_EQ(floorCharacterBiosGetVisibility(r), 1u);
  EXPECT_EQ(floorCharacterBiosGetLoadInit(r), 0u);
  EXPECT_EQ(floorCharacterBiosGetLookAtPlayer(r), 1u);
  EXPECT_EQ(floorCharacterBiosGetTalkWallThrough(r), 0u);
  EXPECT_EQ(floorCharacterBiosGetMoveType(r), 3u);
  EXPECT_EQ(floorCharacterBiosGetTalkStartType(r), 2u);
  EXPECT_EQ(floorCharacterBiosGetTalkEndType(r), 1u);
  f32 rot[3];
  floorCharacterBiosGetRot(r, rot);
  EXPECT_FLOAT_EQ(rot[1], -90.0f * 0.017453292f);
  EXPECT_EQ(floorCharacterBiosGetPeopleInfoPtr(r), peopleInfoData + 2 * 44);
  EXPECT_EQ(fn_8018F6B4(floorCharacterBiosGetPeopleInfoPtr(r)), 0x502u);
  EXPECT_EQ(floorCharacterBiosGetNameID(r), 4003u);
  EXPECT_EQ(floorCharacterBiosGetMoveSctID(r), 0x5960011u);
  EXPECT_EQ(floorCharacterBiosGetTalkSctID(r), 0x5960012u);
  f32 pos[3];
  floorCharacterBiosGetPos(r, pos);
  EXPECT_EQ(pos[0], 1.5f);
  EXPECT_EQ(pos[2], 30.0f);
  floorCharacterBiosSetVisibility(r, 0);
  EXPECT_EQ(floorCharacterBiosGetVisibility(r), 0u);
  EXPECT_EQ(floorCharacterBiosGetMoveType(r), 3u) << "the other bits stay";
  EXPECT_EQ(floorCharacterBiosGetPeopleInfoPtr(nullptr), nullptr);
  EXPECT_EQ(floorCharacterBiosGetNameID(nullptr), 0u);
  peopleInfoData = nullptr;
  peopleInfoData_number = 0;
}

TEST_F(FloorManager, RecordsAnswerFromTheirBigEndianFields) {
  Bytes shadow;
  shadow.u32(0x1234).u32(0x55);
  for (u32 i = 0; i < 8; ++i) shadow.u32(i == 0 || i == 2 ? 0x700 + i : 0);
  const uint8_t* shadowAt = shadow.place();
  auto* slot = static_cast<uint32_t*>(pc_lowmem_alloc(4));
  *slot = addr32(shadowAt);
  Room a;
  a.kind = 2, a.area = 3, a.group = 0x40, a.id = 254, a.placeName = 777, a.shadowSlot = addr32(slot);
  install({a});
  const FloorData* r = floorDataBiosGetPtr(254);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(floorDataBiosGetFloorKind(r), 1u);  // a battle room without an encounter
  EXPECT_TRUE(floorCheckFightKind(254));
  EXPECT_EQ(floorDataBiosGetArea(r), 3u);
  EXPECT_EQ(floorDataBiosGetGroupID(r), 0x40u);
  EXPECT_EQ(floorDataBiosGetPlaceName(r), 777u);
  EXPECT_EQ(floorGetPlaceName(254), 0u);
  EXPECT_EQ(floorDataBiosGetSunResID(r), 0x1234u);
  EXPECT_EQ(floorDataBiosGetShadowLightID(r), 0x55u);
  EXPECT_EQ(floorDataBiosGetShadowReciveID(r, 2), 0x702u);
  EXPECT_EQ(floorDataBiosGetShadowReciveID(r, 8), 0u);
  EXPECT_EQ(floorDataBiosGetShadowReciveNum(r), 2u);
  EXPECT_EQ(floorDataBiosGetPtr(99), nullptr);
  EXPECT_EQ(floorDataBiosGetGroupID(nullptr), 0u);
  EXPECT_FALSE(floorCheckFightKind(0xFFFFFFFFu));
  // The accessors of a list or sub-record and the setters answer a null record with null (0)
  // or leave it, and say so.
  struct NullCase {
    const char* name;
    uintptr_t answer;
  };
  floorDataBiosSetMapResID(nullptr, 7);
  floorDataBiosSetMainSctID(nullptr, 7);
  const NullCase nulls[] = {
      {"floorDataBiosSetMapResID", 0},
      {"floorDataBiosSetMainSctID", 0},
      {"floorDataBiosGetPosListPtr", uintptr_t(floorDataBiosGetPosListPtr(nullptr))},
      {"floorDataBiosGetFieldCameraListPtr", uintptr_t(floorDataBiosGetFieldCameraListPtr(nullptr))},
      {"floorDataBiosGetCharNum", floorDataBiosGetCharNum(nullptr)},
      {"floorDataBiosGetCharInfo", uintptr_t(floorDataBiosGetCharInfo(nullptr, 0))},
      {"floorDataBiosGetSunResID", floorDataBiosGetSunResID(nullptr)},
      {"floorDataBiosGetShadowLightID", floorDataBiosGetShadowLightID(nullptr)},
  };
  for (const NullCase& c : nulls) {
    EXPECT_EQ(c.answer, 0u) << c.name;
    EXPECT_TRUE(kxtest::logged(std::string(c.name) + ": no room record")) << c.name;
  }

  _floorChangeInfo.nextFloorId = 5;
  floorLink(0, 3);
  EXPECT_EQ(_floorChangeInfo.nextFloorId, 5u);
  EXPECT_EQ(lbl_80478B18, 0xFFFFFFFFu);
  floorLink(254, 3);
  EXPECT_EQ(_floorChangeInfo.nextFloorId, 254u);
  EXPECT_EQ(_floorChangeInfo.nextPosIndex, 3u);
  EXPECT_EQ(lbl_80478B18, 254u);
}

}  // namespace
