// A typed name folded into the game's own letters, over the recording fake of the game's
// services with fonts that draw only ASCII: accents come off, full-width forms turn plain,
// letters the game lacks are dropped, and a nickname never folds into its species' name.
#include <string>

#include <gtest/gtest.h>

#include "doredo/byte_order.hpp"
#include "pc_name_letters.h"
#include "support/game_ui_fake.h"

namespace {

using vask_test::GameUiFake;

std::u16string fold(int32_t kind, const std::u16string& typed) {
  uint16_t out[16] = {};
  const int32_t n =
      pc_name_letters::ts_name(kind, reinterpret_cast<const uint16_t*>(typed.data()), int32_t(typed.size()), out, 16);
  EXPECT_EQ(out[n], 0);
  return std::u16string(out, out + n);
}

class NameLetters : public ::testing::Test {
 protected:
  void SetUp() override {
    pc_game_ui.font_has = [](u16, u16 c) -> s32 { return (c >= 0x20 && c <= 0x7E) || c == 0x03B1 ? 1 : 0; };
    pc_game_ui.name_max = [](s32 kind) -> s32 { return kind == 2 ? 10 : 8; };
    pc_game_ui.is_species_name = [](const u16* t) -> s32 {
      std::u16string s;
      for (int i = 0; doredo::load_be16(t + i) != 0 && i < 16; ++i) s.push_back(char16_t(doredo::load_be16(t + i)));
      return s == u"Bulbo" || s == u"Abcdefghij" ? 1 : 0;
    };
  }
  GameUiFake game_;
};

TEST_F(NameLetters, FoldsIntoTheGamesLetters) {
  struct Case {
    int32_t kind;
    std::u16string typed, stored;
  } cases[] = {
      {0, u"Élodie", u"Elodie"},
      {0, u"ゆうき", u""},
      {0, u"ＡＢｃ", u"ABc"},
      {0, u"Æsir", u"sir"},
      {0, u"Łukasz", u"Lukasz"},
      {0, u"Ωα1", u"1"},  // alpha is the game's own symbol, even where a font has it
      {0, u"  ", u""},  // only spaces: no name
      {0, u"Bartholomew", u"Bartholo"},
      {2, u"Bulbö", u"Bulb"},  // folded into the species' name: cut until it is not
      {2, u"Bulbo", u"Bulbo"},  // typed so: the player's own choice
      {2, u"Abcdefghijkl", u"Abcdefghi"},
      {1, u"Abcdefghijkl", u"Abcdefgh"},
  };
  for (const Case& c : cases) EXPECT_EQ(fold(c.kind, c.typed), c.stored) << int(c.kind);
}

TEST_F(NameLetters, UnknownFontsKeepAsciiAndKeysAndTheSpaceComesFromTheGame) {
  pc_game_ui.font_has = nullptr;
  EXPECT_EQ(fold(0, u"Élo ゆ"), u"Élo ");
  static u16 space[2];
  doredo::store_be16(space, 0x3000);
  pc_game_ui.msg_kxchar = [](u32 key) -> const u16* { return key == pc_name_letters::kSpaceMessage ? space : nullptr; };
  EXPECT_EQ(pc_name_letters::game_space(), 0x3000);
  EXPECT_EQ(fold(0, u"\u3000\u3000"), u"");
  EXPECT_EQ(fold(0, u"A\u3000B"), u"A\u3000B");
  pc_game_ui.msg_kxchar = nullptr;
  EXPECT_EQ(pc_name_letters::game_space(), 0x20);
  EXPECT_EQ(pc_name_letters::plain_form(0x00DF), 0);
  EXPECT_EQ(pc_name_letters::plain_form(0xFF5E), u'~');
  EXPECT_EQ(pc_name_letters::plain_form(0x0041), 0);
}

}  // namespace
