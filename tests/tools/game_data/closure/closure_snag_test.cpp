// The snag list's window as the build binds it from the closure's disc: menu 50, whose
// chain holds a frame without a handler and the list's pieces by their ids, and whose
// cursor callback is the list's own. Opened by the menu core from the disc's record, the
// three pieces that only take the list's alpha fade with the list, frame by frame, as its
// cursor callback moves the alpha toward its target; the frame keeps the alpha it has.
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "closure_disc.h"
#include "kx/kx_gfx.h"
#include "kx/kx_input.h"
#include "kx/kx_mem.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "pda/pda.h"

namespace closure_snag {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Draw = void (*)(WindowWork*, WinSprite*);

uint32_t fn32(Draw f) { return uint32_t(reinterpret_cast<uintptr_t>(reinterpret_cast<const void*>(f))); }

constexpr uint32_t kAlphaOnly[] = {738, 740, 773};

TEST(GameDataClosureSnag, TheListsAlphaOnlyPiecesHoldTheListsPieceDrawing) {
  closure_relocate();
  const std::vector<uint32_t> ids = closure_chain_ids(50);
  ASSERT_EQ(ids.size(), 10u);
  EXPECT_EQ(closure_item_handler(ids[0]), 0u);  // the frame has none
  for (const uint32_t id : kAlphaOnly) {
    EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    EXPECT_EQ(closure_item_handler(id), fn32(&pdaSnagListDrawMarks)) << id;
  }
  for (const uint32_t id : {739u, 763u}) EXPECT_EQ(closure_item_handler(id), fn32(&pdaSnagListDrawDetail)) << id;
  for (const uint32_t id : {731u, 733u, 735u, 737u})
    EXPECT_EQ(closure_item_handler(id), fn32(&pdaSnagListDrawMarks)) << id;
  // No slot of the list's pieces is left to the program's missing handlers.
  const std::string report = closure_text(VASK_CLOSURE_REPORT);
  for (const uint32_t id : ids) {
    EXPECT_THAT(report, Not(HasSubstr("kx_gamedata_menu_item row " + std::to_string(id) + " slot"))) << id;
  }
}

// The list's window opened by the menu core from the disc's record of menu 50, an empty
// list as the run starts it (alpha 0, its target 1) and as it leaves (target 0): each
// frame the window's cursor callback moves the alpha by the frame's time over a quarter
// of a second, and each alpha-only piece drawn through its slot gives the window the
// list's alpha as its alpha byte.
TEST(GameDataClosureSnag, TheAlphaOnlyPiecesFadeWithTheListFrameByFrame) {
  closure_relocate();
  static uint8_t* const heap = static_cast<uint8_t*>(pc_lowmem_alloc(4u << 20));
  ASSERT_NE(heap, nullptr);
  KXmemInit(0, heap, heap + (4u << 20));
  kxgfxState->frameRetraces = 1;
  memset(_inputPads, 0, sizeof _inputPads);
  const PdaSnagListState saved = pdaSnagList;
  pdaSnagList = PdaSnagListState{};
  menuInit(24);
  menuOpenCustom(50, 0, nullptr, 0, 0, 0);
  WindowWork* w = windowSearchID(50);
  ASSERT_NE(w, nullptr);
  winSysWork.activeID = 50;
  for (int n = 0; n < 60 && w->phase != 2; ++n) menuDaemon();
  ASSERT_EQ(w->phase, 2);
  const std::vector<uint32_t> ids = closure_chain_ids(50);
  ASSERT_EQ(ids.size(), 10u);
  const auto drawn_alpha = [&](uint32_t id) {
    WinSprite* s = windowSearchItemID(w, s16(id));
    EXPECT_NE(s, nullptr) << id;
    if (s == nullptr) return -1;
    w->color[3] = 77;
    winSpriteDraw(w, s);
    return int(w->color[3]);
  };
  const f32 step = f32(KXgetFrameStep()) / f32(fn_800D37CC()) / 0.25f;
  ASSERT_GT(step, 0.0f);
  const int frames = int(1.0f / step) + 3;
  struct Case {
    const char* what;
    f32 from, target;
  };
  const Case cases[] = {{"opening: from 0 toward 1", 0.0f, 1.0f}, {"leaving: from 1 toward 0", 1.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pdaSnagList.alpha = c.from;
    pdaSnagList.alphaTarget = c.target;
    for (int n = 1; n <= frames; ++n) {
      SCOPED_TRACE(n);
      menuDaemon();
      const f32 moved = f32(n) * step;
      const f32 alpha = c.target > c.from ? (moved < 1.0f ? moved : 1.0f) : (moved < 1.0f ? 1.0f - moved : 0.0f);
      EXPECT_NEAR(pdaSnagList.alpha, alpha, 1e-4f);
      for (const uint32_t id : kAlphaOnly) EXPECT_EQ(drawn_alpha(id), int(u8(pdaSnagList.alpha * 255.0f))) << id;
      EXPECT_EQ(drawn_alpha(ids[0]), 77);
    }
    EXPECT_EQ(pdaSnagList.alpha, c.target);
    for (const uint32_t id : kAlphaOnly) EXPECT_EQ(drawn_alpha(id), c.target > 0.0f ? 255 : 0) << id;
  }
  menuCloseCustom(50, 0, 0);
  for (int n = 0; n < 60 && windowSearchID(50) != nullptr; ++n) menuDaemon();
  winSysWork.activeID = 0;
  pdaSnagList = saved;
}

}  // namespace
}  // namespace closure_snag
