// The shop's quantity window items: digits, marks, total and colour.
#include "bag_fixture.h"
#include "draw_record.h"

using namespace bagtest;

namespace {

class ShopDraw : public BagScreen {
 protected:
  void TearDown() override {
    for (ShopQuantityDigit& d : shopQuantityDigits) d = ShopQuantityDigit{};
    BagScreen::TearDown();
  }
};

TEST_F(ShopDraw, TheQuantityWindowShowsItsTwoDigitsTheSelectedMarksAndTheTotal) {
  shopQuantityDigits[0] = {696, {691, 692}};
  shopQuantityDigits[1] = {697, {693, 694}};
  static s32 count;
  static ShopQuantityArgs args;
  static WindowWork w;
  count = 37;
  args = ShopQuantityArgs{1, 99, 15, menutest::fn_addr(&count), {5, 6, 7}, 0, 0};
  w = WindowWork{};
  w.params[0] = menutest::fn_addr(&args);
  w.cursor.offset = 1;  // the ones digit
  printed().clear();

  for (int item : {696, 697, 698}) {
    WinSprite s{};
    s.itemId = s16(item);
    s.width = 30;
    menuShopNumDrawBuyNum(&w, &s);
  }
  ASSERT_EQ(printed().size(), 2u);
  EXPECT_EQ(printed()[0].slot52, 3u);
  EXPECT_EQ(printed()[1].slot52, 7u);
  EXPECT_EQ(printed()[1].key, 201u);
  EXPECT_EQ(printed()[1].w, 30);

  for (int marker = 691; marker <= 694; ++marker) {
    WinSprite s{};
    s.itemId = s16(marker);
    s.color[3] = 9;
    fn_8002A5B0(&w, &s);
    EXPECT_EQ(s.color[3], marker >= 693 ? 255 : 0) << marker;
  }

  struct Case {
    s32 coupons;
    uint32_t key;
  };
  for (const Case c : {Case{0, 337}, Case{1, 339}}) {
    printed().clear();
    args.coupons = c.coupons;
    WinSprite s{};
    s.itemId = 695;
    s.width = 90;
    menuShopNumDrawPriceText(&w, &s);
    ASSERT_EQ(printed().size(), 1u);
    EXPECT_EQ(printed()[0].key, c.key);
    EXPECT_EQ(printed()[0].slot80, 37u * 15u);
  }

  WinSprite frame{};
  frame.itemId = 687;
  fn_8002A3D4(&w, &frame);
  EXPECT_EQ(frame.color[0], 5);
  EXPECT_EQ(frame.color[2], 7);
  EXPECT_EQ(frame.color[3], 255);
}

}  // namespace
