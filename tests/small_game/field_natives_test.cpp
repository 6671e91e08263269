// The field script's character and camera natives through the game's own natives table, on the
// small game's running field room: the natives that give the script nothing hand it 0,
// though they act and their functions answer their C callers; the others keep their
// result.
#include <gtest/gtest.h>

#include <vector>

#include "field/camera.h"
#include "field/floor.h"
#include "kx/kx_model.h"
#include "people/people.h"
#include "small_game/harness/small_game_room.h"
#include "vask/bridge/startup.h"

namespace smallgametest {
namespace {

using namespace smallgame;

u32 bits(f32 f) {
  u32 v;
  memcpy(&v, &f, 4);
  return v;
}

// Native `number` called through its row of the game's table, integers and floats apart
// as the script machine lays them out.
u32 call(u32 number, const std::vector<u32>& ints, const std::vector<f32>& floats = {}) {
  u32 i[8] = {};
  f32 f[8] = {};
  for (size_t k = 0; k < ints.size() && k < 8; ++k) i[k] = ints[k];
  for (size_t k = 0; k < floats.size() && k < 8; ++k) f[k] = floats[k];
  return pc_native_thunks[number - 1].thunk(i, f);
}

TEST_F(SmallGameRoom, CharacterNativesWithoutAResultHandTheScriptZero) {
  fn_801128A0();
  ASSERT_TRUE(frames_until([] { return pc_floor_step() == 4; }, "the field room running", logic_frame));
  ASSERT_NE(peopleFind(0, 101), nullptr);
  KXvec* out = static_cast<KXvec*>(pc_lowmem_alloc(sizeof(KXvec)));
  const u32 at = u32(uintptr_t(out));
  struct Case {
    u32 number;
    std::vector<u32> ints;
    std::vector<f32> floats;
  };
  const Case cases[] = {
      {50, {0, 101, 1}},
      {59, {0, 101}, {4, 0, 6}},
      {60, {0, 101}, {0, 90, 0}},
      {63, {0, 101, 0x10}},
      {64, {0, 101, 0x10}},
      {65, {0, 101}},
      {67, {0, 101}},
      {68, {0, 101}, {45}},
      {69, {0, 101}, {1.5f}},
      {76, {0, 101}},
      {77, {0, 101}},
      {151, {0, 101, 1}},
      {164, {0, 101}, {9, 0, 9, 1}},
      {181, {0, 101, 0, 100}},
      {172, {0, 101, at}},
      {210, {0, 101, 0xFFFFFFFFu, at}},
      {179, {0}, {0.5f}},  // the camera's return, its moves under way
  };
  for (const Case& c : cases) EXPECT_EQ(call(c.number, c.ints, c.floats), 0u) << "native " << c.number;
  EXPECT_FLOAT_EQ(out->x, 4.0f) << "the position still reaches the script's vector";
  EXPECT_FLOAT_EQ(out->z, 6.0f);
  EXPECT_FLOAT_EQ(peopleFind(0, 101)->moveSpeed, 1.5f) << "and the natives still act";
  EXPECT_EQ(peopleSetWalkSpeed(0, 101, 1.0f), 1u) << "the function still answers its C callers";
  EXPECT_EQ(cameraMoveEndCheck(0), 1u) << "the camera's return moves it";
  // Natives with a result keep it.
  EXPECT_EQ(call(72, {0, 101, 2}), 1u);
  EXPECT_EQ(call(73, {0, 101}, {1, 0, 1}), 1u);
  EXPECT_EQ(call(62, {0, 101, 0}), 1u) << "the turn of native 164 still runs";
  pc_lowmem_free(out);
}

}  // namespace
}  // namespace smallgametest
