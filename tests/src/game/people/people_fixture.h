// Room characters for the characters' and the hero's tests: a character-model table written
// big-endian the way the game data holds it, fake model descriptions registered under their
// object ids, and a field room current in the room manager.
#pragma once

#include <math.h>
#include <string.h>

#include <vector>

#include <gtest/gtest.h>

#include "src/game/field/rooms/camera_fakes.h"
#include "field/camera.h"
#include "field/field.h"
#include "field/hero_move.h"
#include "people/people.h"
#include "src/game/field/rooms/floor_fixture.h"
#include "src/game/field/rooms/floor_read_fakes.h"
#include "kx/kx_res.h"

namespace peopletest {

// One 44-byte record: animations idle 0, walk 1, run 2, back 3, fall 4, land 5.
struct Model {
  uint32_t objectId = 0x2000;
  float walkStride = 10, runStride = 30, radius = 3;
  int8_t head = 5;
  float headMin = -60, headMax = 60;
  uint8_t flags = 0x04;  // collision kind 1
};

inline kxtest::Bytes model_table(const std::vector<Model>& models) {
  kxtest::Bytes b;
  for (const Model& m : models) {
    b.u8(m.flags);
    for (int8_t a : {0, 1, 2, 3, -1, -1, 4, 5}) b.u8(uint8_t(a));
    b.u8(uint8_t(m.head)).u16(0).u32(m.objectId);
    b.f32(m.walkStride).f32(m.runStride).f32(m.radius).f32(m.headMin).f32(m.headMax).u32(0).u32(0);
  }
  return b;
}

class Characters : public kxtest::EngineHeap {
 protected:
  static constexpr u32 kGroup = 9;

  void SetUp() override {
    EngineHeap::SetUp();
    ASSERT_EQ(KXthread(20), 1);
    KXresInit(128);
    fake_room_reset();
    g_fake_cameras = FakeCameras{};
    g_kxtest_frame_step = 1;
    ASSERT_NE(fn_800FF828(4, 16, 16, 16), nullptr);
    floortest::Room room;
    room.kind = 1, room.id = 300, room.group = kGroup;
    table_ = floortest::room_table({room}).place();
    fn_800FF81C(table_, 1);
    cameraInit();
    cameraSetRotY(0.0f);
    lbl_8047ACC8->floorDataEntry = pc_floor_room_at(0);
    memset(&HeroMove, 0, sizeof HeroMove);
    set_models({Model{}});
    ASSERT_NE(peopleInit(48), nullptr);
  }
  void TearDown() override {
    peopleInfoData = nullptr;
    peopleInfoData_number = 0;
    fn_800FF81C(nullptr, 0);
    fake_room_reset();
    EngineHeap::TearDown();
  }

  // The model table, and one fake description per object id (models of 10 frames).
  void set_models(const std::vector<Model>& models) {
    models_ = model_table(models).place();
    peopleInfoData = models_;
    peopleInfoData_number = u32(models.size());
    for (const Model& m : models) {
      if (KXresFindById(m.objectId) != nullptr) continue;
      KXresRegisterResource(kxtest::Bytes{}.u32(m.objectId).u32(fakedesc::kTenFrames).place(), 1, m.objectId, nullptr);
    }
  }

  static FakeRoomModel* model_of(u32 group, u32 index) {
    return static_cast<FakeRoomModel*>(KXresGetResource(group, index));
  }
  static PeopleEntry* open(u32 group, u32 index, u32 object = 0x2000) {
    EXPECT_NE(peopleOpen(group, index, object), nullptr) << group << "/" << index;
    return peopleFind(group, index);
  }
  static void place(u32 group, u32 index, float x, float y, float z, float yawDeg = 0) {
    std059_characterSetPosition(group, index, x, y, z);
    peopleSetRotationDeg(group, index, 0, yawDeg, 0);
  }

  uint8_t* table_ = nullptr;
  uint8_t* models_ = nullptr;
};

}  // namespace peopletest
