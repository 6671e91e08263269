// The language layer over synthetic language discs kept in the ROM folder for other
// regions: the regional texts' own start reads them on its thread, and what they give
// shows where the game's screens take it: a species named in another language is known in
// the game's messages, the chosen language's texts replace the game's own, the Japanese
// disc's fonts and its battle menu's word sheet (from which the title menu's LOAD word is
// made) are there, and damaged pieces of a disc are left out while the rest is read.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "doredo/byte_order.hpp"
#include "kx/kx_res.h"
#include "pc_lang.h"
#include "pc_lowmem.h"
#include "pc_names_internal.h"
#include "pc_paths.h"
#include "pc_region_data.h"
#include "pc_settings.h"
#include "pc_species.h"
#include "pc_text.h"
#include "pc_title_word.h"
#include "support/game_ui_fake.h"
#include "support/language_disc_writer.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/word_sheet_writer.h"
#include "vask/bridge/hooks.h"

namespace {

namespace fs = std::filesystem;
using vask_test::GameUiFake;

constexpr uint16_t kSpeciesGroup = GameUiFake::kSpeciesKeyBase >> 20;
constexpr uint32_t kVoltik = 25, kMossit = 26;

std::u16string read(const void* t, size_t max = 200) {
  std::u16string out;
  const auto* b = static_cast<const uint8_t*>(t);
  for (size_t i = 0; b != nullptr && i < max; ++i) {
    const uint16_t u = doredo::load_be16(b + 2 * i);
    if (u == 0) break;
    out.push_back(char16_t(u));
  }
  return out;
}

const uint16_t* ask(const std::u16string& name) {
  return pc_names::insert(0x1A, uint32_t(uintptr_t(GameUiFake::text(name))));
}

class RegionText : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : {"VASK_PRESET", "VASK_PAD_SCRIPT", "VASK_WINDOW", "VASK_LANG"}) env_.set(v, nullptr);
    folder_ = std::make_unique<vask_test::TempFolder>("vask_region");
    env_.set("VASK_ROOT", folder_->path().c_str());
    pc_paths_reset();
    pc_settings_reset();
    pc_settings_load(folder_->path().c_str());
    char out[1400];
    other_ = pc_paths_get(PC_PLACE_ROM_OTHER, nullptr, out, sizeof out);
    fs::create_directories(other_);
    pc_game_text_reset();
    pc_species::species_reset();
    game_.species(uint16_t(kVoltik), u"Voltik");
    game_.species(uint16_t(kMossit), u"Mossit");
  }
  void TearDown() override {
    pc_game_text_reset();
    pc_species::species_reset();
    pc_settings_reset();
    env_.restore();
    pc_paths_reset();
  }
  void keep(const std::string& name, const langdisc::Disc& d) {
    const langdisc::Bytes b = d.image();
    std::ofstream(other_ + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  // The regional texts' start as the platform's start calls it, its discs read whole.
  std::string start() {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    pc_game_text_start();
    pc_region_text_finish();
    return testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  }
  // A European disc: German and Italian species names beside the English archive, which a
  // European disc keeps for English and the layer leaves alone.
  static langdisc::Disc europe() {
    langdisc::Disc d;
    d.id = "RQ4P01";
    d.archive("common.fsys",
              {{langdisc::entry_id(langdisc::kBank, 1), 0, langdisc::bank(kSpeciesGroup, {{kVoltik, u"Voltik"}})}});
    d.archive("common_de.fsys",
              {{langdisc::entry_id(langdisc::kBank, 1), 0,
                langdisc::bank(kSpeciesGroup, {{kVoltik, u"Voltikus"}, {kMossit, u"Moosling"}}), true}});
    d.archive("common_it.fsys",
              {{langdisc::entry_id(langdisc::kBank, 1), 0, langdisc::bank(kSpeciesGroup, {{kVoltik, u"Voltiko"}})}});
    return d;
  }
  GameUiFake game_;
  vasktest::ScopedEnv env_;
  std::unique_ptr<vask_test::TempFolder> folder_;
  std::string other_;
};

TEST_F(RegionText, AnotherRegionsSpeciesNameShowsInTheGamesLanguageOnceItsDiscIsRead) {
  keep("europe.iso", europe());
  EXPECT_EQ(read(ask(u"Voltikus")), u"") << "no disc read yet: an unknown name";
  pc_species::species_reset();
  const std::string log = start();
  EXPECT_STREQ(pc_game_text_language(), "en");
  EXPECT_NE(log.find("[lang] the game's texts: en (1 language disc kept)"), std::string::npos) << log;
  EXPECT_NE(log.find("europe.iso read: de 2 texts, it 1 texts"), std::string::npos) << log;
  EXPECT_EQ(pc_region_text_has("de"), 1);
  EXPECT_EQ(pc_region_text_has("it"), 1);
  EXPECT_EQ(pc_region_text_has("fr"), 0);
  EXPECT_EQ(pc_region_text_has("ja"), 0);
  // The message hook of the game's names: a nickname that is another language's name of
  // a species prints as the species' name in the game's language.
  EXPECT_EQ(read(ask(u"Voltikus")), u"Voltik");
  EXPECT_EQ(read(ask(u"Voltiko")), u"Voltik");
  EXPECT_EQ(read(ask(u"Moosling")), u"Mossit");
  EXPECT_EQ(ask(u"Voltik"), nullptr) << "the game's own name needs nothing";
  uint64_t size = 0;
  const uint8_t* de = pc_region_text_get("de", GameUiFake::kSpeciesKeyBase + kMossit, &size);
  EXPECT_EQ(read(de), u"Moosling");
  EXPECT_EQ(size, 16u);
  EXPECT_LT(uintptr_t(de), uintptr_t(1) << 32) << "the game reads regional texts where it reads its own";
  EXPECT_EQ(pc_game_text_translate(GameUiFake::kSpeciesKeyBase + kMossit, nullptr), nullptr) << "English: none";
}

TEST_F(RegionText, TheChosenLanguagesTextsReplaceTheGamesOwnWhenADiscGivesIt) {
  const u16* us = GameUiFake::text(u"Voltik");
  // No disc gives German: the game speaks English.
  pc_settings_set_string("game_language", "de");
  std::string log = start();
  EXPECT_STREQ(pc_game_text_language(), "en") << log;
  EXPECT_EQ(VaskHook_MessageText(GameUiFake::kSpeciesKeyBase + kVoltik, us), nullptr);
  pc_game_text_reset();

  keep("europe.iso", europe());
  log = start();
  EXPECT_STREQ(pc_game_text_language(), "de") << log;
  ASSERT_NE(VaskHook_MessageText, nullptr);
  EXPECT_EQ(read(VaskHook_MessageText(GameUiFake::kSpeciesKeyBase + kVoltik, us)), u"Voltikus");
  EXPECT_EQ(VaskHook_MessageText(GameUiFake::kSpeciesKeyBase + 99, us), nullptr) << "a key the disc lacks";
  EXPECT_EQ(read(ask(u"Voltik")), u"Voltikus") << "the English name shows in German";
  EXPECT_EQ(ask(u"Voltikus"), nullptr);
  pc_game_text_reset();
  EXPECT_EQ(VaskHook_MessageText, nullptr) << "the hook goes with the reset";
  // "auto" follows the UI's language, English here.
  pc_settings_set_string("game_language", "auto");
  start();
  EXPECT_STREQ(pc_game_text_language(), "en");
}

// A Japanese disc: its fonts, its battle menu's word sheet and its title texture.
TEST_F(RegionText, TheJapaneseDiscsFontsWordSheetAndTitlePictureAreThere) {
  const std::vector<uint8_t> ro(7 * 14, 0x9A), ru(6 * 12, 0x57);
  const langdisc::Bytes font = gamedisc::font_file(
      {{0, 22, 22, {{0x30ED, 13, 14, -2, ro}}}, {0, 18, 18, {{0x30EB, 11, 12, 0, ru}, {0x30ED, 11, 12, 0, ru}}}}, true);
  const langdisc::Bytes sheet = wordsheet::entry(wordsheet::japanese());
  const langdisc::Bytes title = gamedisc::texture_file(400, 200, 0x45, langdisc::Bytes(400 * 200 * 4, 0x33));
  constexpr uint32_t kTitleTexture = 0x0C5D1200;
  langdisc::Disc d;
  d.id = "RQ4J01";
  d.archive("common.fsys", {{langdisc::entry_id(langdisc::kBank, 1), 0,
                             langdisc::bank(kSpeciesGroup, {{kVoltik, u"\u30DC\u30EB\u30C6\u30A3"}})},
                            {langdisc::entry_id(langdisc::kFont, 2), 0, font, true}});
  d.archive("brekkatonbattle_menu.fsys", {{langdisc::entry_id(langdisc::kTexture, 3), 0, sheet, true, "menu_070"}});
  d.archive("title.fsys", {{kTitleTexture, 0, title, true, "title_tex"}});
  keep("japan.iso", d);
  const std::string log = start();
  EXPECT_NE(log.find("japan.iso read: ja 1 texts and its fonts"), std::string::npos) << log;

  const uint8_t* bank = nullptr;
  const uint8_t* glyph = pc_region_font_glyph(0, 0x30ED, 22, &bank);
  ASSERT_NE(glyph, nullptr);
  EXPECT_NE(bank, nullptr);
  EXPECT_EQ(glyph[2], 13);
  EXPECT_EQ(pc_region_font_glyph(0, 0x30ED, 20, &bank), nullptr) << "no record of that cell height";
  EXPECT_EQ(pc_region_font_glyph(1, 0x30ED, 22, &bank), nullptr) << "no font of that slot";
  EXPECT_EQ(pc_region_font_has(0, 0x30EB), 1) << "at any cell height";
  EXPECT_EQ(pc_region_font_has(0, 0x30EC), 0);
  int32_t cell = 0, w = 0, h = 0;
  const uint8_t* pixels = pc_region_font_picture(0, 0x30ED, &cell, &w, &h);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(cell, 22);
  EXPECT_EQ(w, 13);
  EXPECT_EQ(h, 14);
  EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + ro.size()), ro);
  cell = -1;
  EXPECT_EQ(pc_region_font_picture(0, 0x4E00, &cell, &w, &h), nullptr);
  EXPECT_EQ(cell, -1) << "untouched";
  EXPECT_EQ(pc_region_text_uses(0x30DC), 1);
  EXPECT_EQ(pc_region_text_uses(0x4E00), 0);

  size_t size = 0;
  void* got = pc_word_pictures_read("ja", "menu_070", &size);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(got), static_cast<uint8_t*>(got) + size), sheet);
  free(got);
  EXPECT_EQ(pc_word_pictures_read("ja", "menu_071", &size), nullptr);
  EXPECT_EQ(pc_word_pictures_read("fr", "menu_070", &size), nullptr) << "no French disc";
  // The title menu's LOAD word in Japanese, cut from that sheet.
  uint8_t* rgba = nullptr;
  int ww = 0, wh = 0;
  testing::internal::CaptureStderr();
  const int made = pc_loadsave_word("ja", 74, &rgba, &ww, &wh);
  const std::string word = testing::internal::GetCapturedStderr();
  ASSERT_EQ(made, 1) << word;
  EXPECT_EQ(wh, 25);
  EXPECT_NE(word.find("[load_save] ja: the word \u30ED\u30FC\u30C9 made from the Japanese disc's word sheet"),
            std::string::npos)
      << word;
  delete[] rgba;

  // The Quit picture: the game's sprite record names the texture and the piece of it.
  static uint8_t quit[24] = {};
  doredo::store_be16(quit + 8, 1);
  doredo::store_be16(quit + 10, 60);
  doredo::store_be16(quit + 12, 143);
  doredo::store_be16(quit + 14, 50);
  doredo::store_be32(quit + 16, kTitleTexture);
  pc_game_ui.menu_sprite = [](u32 index) -> u8* { return index == 612 ? quit : nullptr; };
  uint16_t rect[4] = {};
  got = pc_word_pictures_piece("ja", 612, rect, &size);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(got), static_cast<uint8_t*>(got) + size), title);
  free(got);
  EXPECT_EQ(rect[0], 1);
  EXPECT_EQ(rect[1], 60);
  EXPECT_EQ(rect[2], 143);
  EXPECT_EQ(rect[3], 50);
  EXPECT_EQ(pc_word_pictures_piece("ja", 613, rect, &size), nullptr);
}

// The word pictures: with German chosen, a menu sprite whose texture the German disc holds
// too shows that disc's texture, which the game's own resource lookup finds under the id
// the swapped record names; in English, for a texture the disc lacks, for a sprite drawn
// without a texture and for a texture that does not load, the game's own record stays.
TEST_F(RegionText, AMenuSpriteShowsTheChosenLanguagesTextureAndTheGamesOwnInEnglish) {
  constexpr uint32_t kTitleTexture = 0x0C5D1200, kOtherTexture = 0x0C5D1300, kBrokenTexture = 0x0C5D1280;
  const langdisc::Bytes german = gamedisc::texture_file(64, 32, 0x45, langdisc::Bytes(64 * 32 * 4, 0x5A));
  langdisc::Disc d = europe();
  d.archive("title_de.fsys", {{kTitleTexture, 0, german, true, "title_tex"}, {kBrokenTexture, 0, {1, 2, 3, 4}}});
  keep("europe.iso", d);
  static std::vector<langdisc::Bytes> loaded;
  loaded.clear();
  pc_game_ui.texture_load = [](u8* data, u32 bytes) -> void* {
    if (bytes < 64) return nullptr;  // as the game's check refuses a header without its texels
    loaded.emplace_back(data, data + bytes);
    return data;
  };
  u8* title = pc_game_ui.menu_sprite(7);
  u8* other = pc_game_ui.menu_sprite(8);
  u8* drawn = pc_game_ui.menu_sprite(9);
  u8* broken = pc_game_ui.menu_sprite(10);
  for (u8* row : {title, other, broken}) doredo::store_be16(row, 0x1000);
  doredo::store_be16(drawn, 0x2000);
  doredo::store_be32(title + 16, kTitleTexture);
  doredo::store_be32(other + 16, kOtherTexture);
  doredo::store_be32(drawn + 16, kTitleTexture);
  doredo::store_be32(broken + 16, kBrokenTexture);

  pc_settings_set_string("game_language", "en");
  std::string log = start();
  ASSERT_NE(VaskHook_MenuSprite, nullptr) << log;
  EXPECT_EQ(VaskHook_MenuSprite(7, title), nullptr) << "English: the game's own picture";
  EXPECT_TRUE(loaded.empty());
  pc_game_text_reset();
  EXPECT_EQ(VaskHook_MenuSprite, nullptr) << "the hook goes with the reset";

  pc_settings_set_string("game_language", "de");
  log = start();
  ASSERT_STREQ(pc_game_text_language(), "de") << log;
  const u8* swapped = static_cast<const u8*>(VaskHook_MenuSprite(7, title));
  ASSERT_NE(swapped, nullptr) << log;
  EXPECT_EQ(std::vector<uint8_t>(swapped, swapped + 16), std::vector<uint8_t>(title, title + 16))
      << "the game's place and size of the piece";
  const uint32_t own = doredo::load_be32(swapped + 16);
  EXPECT_NE(own, kTitleTexture);
  EXPECT_LT(uintptr_t(swapped), uintptr_t(1) << 32) << "the game reads the record where it reads its own";
  const void* texture = KXresFindById(own);
  ASSERT_NE(texture, nullptr);
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0], german);
  const auto* bytes = static_cast<const uint8_t*>(texture);  // the stand-in's texture is its file
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + german.size()), german);
  EXPECT_EQ(VaskHook_MenuSprite(7, title), swapped) << "made once";
  EXPECT_EQ(loaded.size(), 1u);
  EXPECT_EQ(VaskHook_MenuSprite(8, other), nullptr) << "the disc has no such texture";
  EXPECT_EQ(VaskHook_MenuSprite(9, drawn), nullptr) << "drawn without a texture";
  testing::internal::CaptureStderr();
  EXPECT_EQ(VaskHook_MenuSprite(10, broken), nullptr);
  const std::string refused = testing::internal::GetCapturedStderr();
  EXPECT_NE(refused.find("[lang] word pictures: the texture 0x0C5D1280 of "), std::string::npos) << refused;
  EXPECT_NE(refused.find("does not load: the game's own stays"), std::string::npos) << refused;
  EXPECT_EQ(KXresFindById(0x0C5D1500), nullptr);
  pc_game_text_reset();
  EXPECT_EQ(KXresFindById(own), nullptr) << "the swap's ids go with it";
}

// The Options screen's Language row, with a European disc kept: it follows the frame's last
// row, shows the language's own name, is reached by down from the game's last row and
// steps with left and right through English and the four languages the disc gives; a
// cancel keeps a changed language, and the close puts the frame's row back and saves it.
TEST_F(RegionText, TheOptionsScreensLanguageRowStepsThroughTheKeptDiscsLanguagesAndSavesTheChoice) {
  keep("europe.iso", europe());
  pc_settings_set_string("game_language", "en");
  const std::string log = start();
  pc_options_lang_start();
  ASSERT_NE(VaskHook_OptionsScreen, nullptr) << log;
  ASSERT_NE(VaskHook_OptionsKeys, nullptr);
  ASSERT_NE(VaskHook_OptionsCancelKeeps, nullptr);
  ASSERT_NE(VaskHook_MenuExtra, nullptr);
  // The frame (menu 128): three rows from item 0, the last one's flag ending the chain.
  for (int i = 0; i < 3; ++i) {
    u8* r = static_cast<u8*>(pc_lowmem_alloc(28));
    memset(r, 0, 28);
    doredo::store_be16(r + 2, 100), doredo::store_be16(r + 4, uint16_t(50 + 24 * i));
    doredo::store_be16(r + 6, 80), doredo::store_be16(r + 8, 16);
    doredo::store_be32(r + 16, 0x00500001u + uint32_t(i));
    doredo::store_be16(r + 24, uint16_t(i < 2 ? i + 1 : 0));
    r[0] = i < 2 ? 0 : 0x40;
    game_.menu_items.push_back(r);
  }
  game_.menu_items_counted = 3;
  static u8 frame[28];
  memset(frame, 0, sizeof frame);
  pc_game_ui.menu_data = [](s32 id) -> u8* { return id == 128 ? frame : nullptr; };
  u8* last = game_.menu_items[2];
  const std::vector<uint8_t> before(last, last + 28);

  testing::internal::CaptureStdout();
  VaskHook_OptionsScreen(0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("[lang] options: the Language row shows en"),
            std::string::npos);
  EXPECT_EQ(last[0] & 0x40, 0);
  const uint16_t label_id = doredo::load_be16(last + 24);
  const u8* label = static_cast<const u8*>(VaskHook_MenuExtra(0, label_id));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(doredo::load_be16(label + 2), 100);
  EXPECT_EQ(doredo::load_be16(label + 4), 50 + 48 + 16 + 8) << "a row step below the last row";
  const u8* value = static_cast<const u8*>(VaskHook_MenuExtra(0, doredo::load_be16(label + 24)));
  ASSERT_NE(value, nullptr);
  EXPECT_NE(value[0] & 0x40, 0) << "the chain's end";
  const uint32_t key = doredo::load_be32(value + 16);
  EXPECT_EQ(key, 0xFFF00002u);
  auto shown = [&] { return read(pc_game_text_own(key, nullptr)); };
  EXPECT_EQ(shown(), u"English");
  const std::string word = pc_text_lang("en", "game.options.language");  // the UI's word, its key without the files
  EXPECT_EQ(read(pc_game_text_own(doredo::load_be32(label + 16), nullptr)), std::u16string(word.begin(), word.end()));

  s32 work[9] = {0};
  EXPECT_EQ(VaskHook_OptionsKeys(work, 0x02), 0) << "the game's rows are the game's";
  work[0] = 2;
  EXPECT_EQ(VaskHook_OptionsKeys(work, 0x02), 1);
  EXPECT_EQ(work[0], 3);
  EXPECT_EQ(shown(), u"< English >") << "marked";
  EXPECT_EQ(VaskHook_OptionsCancelKeeps(), 0) << "nothing changed: the game restores its own";
  testing::internal::CaptureStdout();
  for (const char* want : {"de", "fr", "it", "es", "en"}) {
    EXPECT_EQ(VaskHook_OptionsKeys(work, 0x08), 1);
    EXPECT_STREQ(pc_game_text_language(), want);
  }
  EXPECT_EQ(VaskHook_OptionsKeys(work, 0x04), 1);
  EXPECT_STREQ(pc_game_text_language(), "es") << "left from English wraps to the last";
  for (int i = 0; i < 3; ++i) VaskHook_OptionsKeys(work, 0x04);
  testing::internal::GetCapturedStdout();
  EXPECT_STREQ(pc_game_text_language(), "de");
  EXPECT_EQ(shown(), u"< Deutsch >");
  EXPECT_EQ(VaskHook_OptionsKeys(work, 0x01), 1);
  EXPECT_EQ(work[0], 2);
  EXPECT_EQ(shown(), u"Deutsch");
  EXPECT_EQ(VaskHook_OptionsCancelKeeps(), 1) << "a cancel keeps the language the screen shows";

  testing::internal::CaptureStdout();
  VaskHook_OptionsScreen(2);
  const std::string closed = testing::internal::GetCapturedStdout();
  EXPECT_NE(closed.find("[lang] options: the game's texts are now de"), std::string::npos) << closed;
  EXPECT_EQ(std::vector<uint8_t>(last, last + 28), before) << "the frame's row as the game had it";
  EXPECT_STREQ(pc_settings_string("game_language", ""), "de");
  EXPECT_EQ(VaskHook_OptionsKeys(work, 0x08), 0) << "closed: no row";

  // A frame the game data does not have: no row, the screen the game's own.
  pc_game_ui.menu_data = [](s32) -> u8* { return nullptr; };
  testing::internal::CaptureStderr();
  VaskHook_OptionsScreen(0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("the Language row couldn't be added"), std::string::npos);
  work[0] = 2;
  EXPECT_EQ(VaskHook_OptionsKeys(work, 0x02), 0);
  VaskHook_OptionsScreen(2);
  pc_game_text_reset();
  EXPECT_EQ(VaskHook_OptionsKeys, nullptr) << "the hooks go with the reset";
}

TEST_F(RegionText, DamagedPiecesOfADiscAreLeftOutAndTheRestIsRead) {
  langdisc::Disc d;
  d.id = "RQ4P01";
  langdisc::Bytes past = langdisc::bank(kSpeciesGroup, {{kVoltik, u"Voltikus"}, {kMossit, u"Moosling"}});
  doredo::store_be32(past.data() + 16 + 4, uint32_t(past.size()));  // the first text begins at the end
  d.archive("common_de.fsys", {{langdisc::entry_id(langdisc::kBank, 1), 0, past}});
  langdisc::Bytes cut = fsys_test::build_archive(
      1, {{langdisc::entry_id(langdisc::kBank, 2), 0, langdisc::bank(kSpeciesGroup, {{kVoltik, u"Voltiko"}}), true}});
  doredo::store_be32(cut.data() + 0x60 + 8, 0x100000);  // claims more than its stream unpacks to
  d.files.emplace_back("menu_it.fsys", cut);
  d.files.emplace_back("broken_fr.fsys", langdisc::Bytes(300, 0x5A));  // no archive at all
  keep("europe.iso", d);
  std::ofstream(other_ + "notes.iso") << "not a disc";
  const std::string log = start();
  EXPECT_NE(log.find("europe.iso read: de 1 texts"), std::string::npos) << log;
  EXPECT_NE(log.find("of menu_it.fsys does not unpack: left out"), std::string::npos) << log;
  EXPECT_EQ(read(pc_region_text_get("de", GameUiFake::kSpeciesKeyBase + kMossit, nullptr)), u"Moosling");
  EXPECT_EQ(pc_region_text_get("de", GameUiFake::kSpeciesKeyBase + kVoltik, nullptr), nullptr);
  EXPECT_EQ(pc_region_text_has("it"), 0);
  EXPECT_EQ(pc_region_text_has("fr"), 0);
}

// The parsers over bytes a disc may hold, each case one fault.
TEST(RegionParsers, BanksAndFontsAreTakenOnlyWhereTheyLieInsideTheirBytes) {
  auto alloc = [](size_t n) { return pc_lowmem_alloc(n); };
  struct BankCase {
    const char* what;
    langdisc::Bytes bytes;
    size_t texts;
  };
  langdisc::Bytes good = langdisc::bank(2, {{1, u"One"}, {2, u"Two"}, {0x100000, u"Too big"}});
  langdisc::Bytes counted = good;
  doredo::store_be16(counted.data() + 4, 400);
  langdisc::Bytes unended = langdisc::bank(2, {{1, u"Runs"}});
  unended.resize(unended.size() - 2);
  langdisc::Bytes inside_table = good;
  doredo::store_be32(inside_table.data() + 16 + 4, 8);
  const BankCase banks[] = {
      {"two texts, the third's number beyond 20 bits", good, 2},
      {"more entries than bytes", counted, 0},
      {"a text to the end of the bank", unended, 1},
      {"a text inside the entry table", inside_table, 2 - 1},
      {"a head alone", langdisc::Bytes(15, 0), 0},
  };
  for (const BankCase& c : banks) {
    SCOPED_TRACE(c.what);
    pc_region::Language lang;
    EXPECT_EQ(pc_region::take_bank(c.bytes.data(), c.bytes.size(), lang, alloc), c.texts);
    for (const auto& [key, text] : lang.texts) EXPECT_EQ(doredo::load_be16(text.be + text.bytes), 0) << key;
  }
  pc_region::Language lang;
  pc_region::take_bank(good.data(), good.size(), lang, alloc);
  EXPECT_EQ(read(lang.texts.at(2u << 20 | 2).be), u"Two") << "the key carries the bank's group";

  const std::vector<uint8_t> px(4, 0x11);
  struct FontCase {
    const char* what;
    langdisc::Bytes bytes;
    size_t records;
  };
  const langdisc::Bytes two = gamedisc::font_file({{0, 8, 8, {{'A', 2, 4, 0, px}}}, {1, 8, 8, {{'B', 2, 4, 0, px}}}});
  langdisc::Bytes unsorted = gamedisc::font_file({{0, 8, 8, {{'B', 2, 4, 0, px}, {'A', 2, 4, 0, px}}}});
  langdisc::Bytes outside = two;
  doredo::store_be32(outside.data() + 8 + 16 + 4, 0x400);  // the first glyph's pixels lie past the end
  langdisc::Bytes looping = two;
  doredo::store_be32(looping.data() + 4, 8);  // the next record inside this one's glyph table
  const FontCase fonts[] = {
      {"two records", two, 2},
      {"codes out of order", unsorted, 0},
      {"pixels past the end", outside, 0},
      {"the next record inside the glyph table", looping, 0},
      {"too short for a record", langdisc::Bytes(20, 0), 0},
  };
  for (const FontCase& c : fonts) {
    SCOPED_TRACE(c.what);
    pc_region::Language l;
    EXPECT_EQ(pc_region::take_font(c.bytes.data(), c.bytes.size(), l, alloc), c.records);
    EXPECT_EQ(l.fonts.size(), c.records);
  }

  std::string stem;
  EXPECT_EQ(pc_region::archive_language("RQ4P01", "common_fr.fsys", &stem), pc_region::language_index("fr"));
  EXPECT_EQ(stem, "common");
  EXPECT_EQ(pc_region::archive_language("RQ4P01", "common.fsys", &stem), -1) << "a European disc's English";
  EXPECT_EQ(pc_region::archive_language("RQ4P01", "common_ja.fsys", &stem), -1);
  EXPECT_EQ(pc_region::archive_language("RQ4J01", "common.FSYS", &stem), pc_region::language_index("ja"));
  EXPECT_EQ(pc_region::archive_language("GZZP01", "common_de.fsys", &stem), -1) << "another game";
  EXPECT_EQ(pc_region::archive_language("RQ4P01", "common_de.bin", &stem), -1);
}

TEST_F(RegionText, WithoutADiscNothingRegionalIsThere) {
  start();
  EXPECT_STREQ(pc_game_text_language(), "en");
  EXPECT_EQ(pc_region_text_uses(0x30DC), -1);
  EXPECT_EQ(pc_region_text_has("de"), 0);
  EXPECT_EQ(pc_region_font_has(0, 'A'), 0);
  size_t size = 7;
  EXPECT_EQ(pc_word_pictures_read("de", "menu_070", &size), nullptr);
  EXPECT_EQ(size, 0u);
}

}  // namespace
