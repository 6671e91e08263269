// The strategy memo's model viewer as the build placed it from the closure's disc: the
// screen's up vector lies where the front framing, at its console address, forms it, and
// the picture's two offsets where the picture draw forms them, that draw learned as the call
// the list's drawing makes after its one call of the PDA's running value; each lies away
// from the decoy another function forms. The up vector is a unit vector; the tick the disc's
// memo menus hold aims the size view's camera with it, and the list's picture item, drawn
// through its slot, stands the picture at the list's offset in the list and at the size
// view's beside the hero.
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../../../src/kpl/kpl_scene_env.h"
#include "closure_disc.h"
#include "kx/kx_camera.h"
#include "kx/kx_mem.h"
#include "kx/kx_uses.h"
#include "menu/menu_data.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "pda/pda.h"
#include "pc_lowmem.h"
#include "pda/pda_memo.h"

namespace closure_memo_view {
namespace {

using ::testing::HasSubstr;

const uint8_t* on_disc(const char* table) {
  return closure().data.data() + (closure().located.at(table) - closure().data_lo);
}
float be_float(const uint8_t* p) {
  const uint32_t bits = closure_be32(p);
  float v = 0;
  memcpy(&v, &bits, sizeof v);
  return v;
}
int16_t be_s16(const uint8_t* p) { return int16_t(uint16_t(p[0] << 8 | p[1])); }

TEST(GameDataClosureMemoView, TheUpVectorAndTheOffsetsAreTheDiscsWhereTheViewersCodeFormsThem) {
  const std::string report = closure_text(VASK_CLOSURE_REPORT);
  const struct {
    const char* table;
    int step;
    const char* reader;
  } tables[] = {{"pdaModelUp", 2, " in fn_80047CC0"},
                {"pdaModelListPos", 3, " in pdaModelPictureDraw"},
                {"pdaModelSizePos", 3, " in pdaModelPictureDraw"}};
  for (const auto& t : tables) {
    SCOPED_TRACE(t.table);
    ASSERT_EQ(closure().located.count(t.table), 1u);
    ASSERT_EQ(closure().decoys.count(t.table), 1u);
    EXPECT_NE(closure().decoys.at(t.table), closure().located.at(t.table));
    const std::string line = closure_placed_line(report, t.table, t.step, closure().located.at(t.table));
    ASSERT_FALSE(line.empty()) << report;
    EXPECT_THAT(line, HasSubstr(t.reader));
  }
  // The picture draw is the call after the list drawing's call of the running value.
  EXPECT_THAT(report, HasSubstr("pdaModelPictureDraw"));

  closure_relocate();
  const uint8_t* up = on_disc("pdaModelUp");
  float length = 0;
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(pdaModelUp[k], be_float(up + 4 * k)) << k;
    length += pdaModelUp[k] * pdaModelUp[k];
  }
  EXPECT_NEAR(sqrtf(length), 1.0f, 1e-6f) << "the up vector is a unit vector";
  const uint8_t* list = on_disc("pdaModelListPos");
  const uint8_t* size = on_disc("pdaModelSizePos");
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(pdaModelListPos[k], be_s16(list + 2 * k)) << k;
    EXPECT_EQ(pdaModelSizePos[k], be_s16(size + 2 * k)) << k;
  }
}

// The memo's tick as the disc's record of menu 62 holds it, in the size view: the camera is
// aimed at the stored interest point with the disc's up vector.
TEST(GameDataClosureMemoView, TheSizeViewsCameraLooksWithTheDiscsUpVector) {
  closure_relocate();
  using Tick = void (*)(WindowWork*);
  const uintptr_t word = closure_be32(kx_gamedata_menu_data + 28 * 62 + 20);
  ASSERT_EQ(reinterpret_cast<const void*>(word), reinterpret_cast<const void*>(&fn_8003D1FC));
  const Tick tick = reinterpret_cast<Tick>(word);
  ASSERT_NE(pdaModelUp[1], 0.0f);  // the disc's vector, not the zeros the program starts with
  static uint8_t* const model = static_cast<uint8_t*>(pc_lowmem_alloc(64));
  static uint8_t* const heap = static_cast<uint8_t*>(pc_lowmem_alloc(1u << 20));
  ASSERT_NE(heap, nullptr);
  KXmemInit(0, heap, heap + (1u << 20));
  kpltest::init_library();  // the scene graph the engine's cameras stand on
  fn_800D2AD4(4);
  KXcamera* camera = KXcameraCreate();
  ASSERT_NE(camera, nullptr);
  PdaSceneWork& w = pdaSceneWork;
  const PdaSceneWork saved = w;
  w.state = 5;
  w.creatureView = MenuModel{};
  w.heroView = MenuModel{};
  w.creatureView.handle24 = kx_addr32(model, __FILE__, __LINE__);  // a model that is not loaded yet
  w.creatureView.camera = kx_addr32(camera, __FILE__, __LINE__);
  w.sizeCameraDistance = 40.0f;
  w.sizeCameraInterest[0] = 1.0f, w.sizeCameraInterest[1] = 12.0f, w.sizeCameraInterest[2] = -3.0f;
  tick(nullptr);
  KXvec seen_up, interest;
  KXcameraGetLookAt(camera, &seen_up, &interest);
  EXPECT_EQ(seen_up.x, pdaModelUp[0]);
  EXPECT_EQ(seen_up.y, pdaModelUp[1]);
  EXPECT_EQ(seen_up.z, pdaModelUp[2]);
  EXPECT_EQ(interest.y, 12.0f);
  KXcameraFree(camera);
  w = saved;
}

// The list's picture item (4507) drawn through its slot while the PDA runs the memo: the
// picture stands at the list's offset in the list and at the size view's beside the hero.
TEST(GameDataClosureMemoView, ThePictureItemStandsAtTheDiscsOffsetOfTheView) {
  closure_relocate();
  using Draw = void (*)(WindowWork*, WinSprite*);
  const uintptr_t word = closure_be32(kx_gamedata_menu_item + 28 * 4507 + 20);
  ASSERT_EQ(reinterpret_cast<const void*>(word), reinterpret_cast<const void*>(&pdaMemoListDraw));
  const Draw draw = reinterpret_cast<Draw>(word);
  PdaSceneWork& w = pdaSceneWork;
  const PdaSceneWork saved = w;
  const u32 entries = pdaMemoEntryCount;
  const s8 choice = fn_8004BDEC();
  const u8 running = fn_8004BDFC();
  pdaMemoEntryCount = 3;
  fn_8004BDB8(1, 1);
  WindowWork window{};
  WinSprite sprite{};
  sprite.itemId = 4507;
  sprite.width = 320, sprite.height = 240;
  const struct {
    s32 state;
    const s16* pair;
  } cases[] = {{1, pdaModelListPos}, {2, pdaModelListPos}, {5, pdaModelSizePos}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    w = PdaSceneWork{};
    w.state = c.state;
    w.modelReady = 1;
    s_pdaModelPos[0] = s_pdaModelPos[1] = 777;
    draw(&window, &sprite);
    EXPECT_EQ(s_pdaModelPos[0], c.pair[0]);
    EXPECT_EQ(s_pdaModelPos[1], c.pair[1]);
  }
  ASSERT_NE(pdaModelListPos[0], 0);  // the disc's offsets, not the zeros the program starts with
  // The PDA not running the memo draws no picture.
  fn_8004BDB8(1, 0);
  s_pdaModelPos[0] = s_pdaModelPos[1] = 777;
  draw(&window, &sprite);
  EXPECT_EQ(s_pdaModelPos[0], 777);
  fn_8004BDB8(choice, s8(running));
  pdaMemoEntryCount = entries;
  w = saved;
}

}  // namespace
}  // namespace closure_memo_view
