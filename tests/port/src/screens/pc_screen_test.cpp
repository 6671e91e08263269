// The PC screen's added rows over the services fake with synthetic PC screen records, a UI
// folder of the test's own and a retrace clock the test steps: the order and its
// fallbacks, the chains, the cursor and wheel, the wheel pictures, the option off, the ids
// a row may not take over, and the Main Menu row's way back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "doredo/byte_order.hpp"
#include "doredo/png.hpp"
#include "menu/pc_terminal.h"
#include "pc_options.h"
#include "pc_paths.h"
#include "pc_pc_screen.h"
#include "pc_pc_screen_picture.h"
#include "pc_screens.h"
#include "support/game_ui_fake.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "vask/bridge/hooks.h"

namespace {

using vask_test::GameUiFake;
namespace ps = pc_pc_screen;

// The members are static because the lambdas given to pc_game_ui capture nothing. They carry over
// from one test to the next, so SetUp has to give each of them a fresh value.
struct PcScreenGame {
  static inline f32 slideB[24], slideL[24], lit[8], targets[4], bases[4], live[24], angle, target;
  static inline s32 answer = 0;
  static inline std::vector<u32> opened;
  static inline int closes = 0, loads = 0, restarts = 0;
  static inline s32 loadResult = 1;
  static inline u32 clock = 1000;
  static inline std::vector<u32> gameTextures;
};

// Time moves just when a test adds to the clock, so waits counted in retraces can be checked to
// the exact retrace.
u32 pc_screen_clock() { return PcScreenGame::clock; }

class PcScreen : public testing::Test {
 protected:
  void SetUp() override {
    // Clearing these keeps settings of the machine that runs the tests from changing the option or
    // the layout.
    for (const char* name : {"VASK_PRESET", "VASK_PAD_SCRIPT", "VASK_WINDOW", "VASK_PC_MAIN_MENU", "VASK_SPOT_LOG"}) {
      env_.set(name, nullptr);
    }
    pc_options_reset();
    ps::reset();
    ps::set_retrace_clock(pc_screen_clock);
    using G = PcScreenGame;
    // The values run upwards from a different start in each array, so one read back later names
    // its own place: slideB[3] is 103 and bases[2] is 12. The test that turns the option off
    // relies on this.
    for (int i = 0; i < 24; ++i) G::slideB[i] = float(100 + i), G::slideL[i] = float(200 + i), G::live[i] = 0;
    for (int i = 0; i < 8; ++i) G::lit[i] = float(300 + i);
    for (int i = 0; i < 4; ++i) G::targets[i] = float(i), G::bases[i] = float(10 + i);
    G::angle = G::target = 0;
    G::answer = 0;
    G::opened.clear();
    G::closes = G::loads = G::restarts = 0;
    G::loadResult = 1;
    G::clock = 1000;
    G::gameTextures = {0x11110000};
    for (int id = 0; id < 862; ++id) {
      game_.menu_item_with_cursor(0);
      u8* r = game_.menu_items.back();
      // Records are big-endian, with the id of the next item at +24. At first each item simply
      // links to the following id, so 848 leads to 849.
      doredo::store_be16(r + 24, uint16_t(id + 1));
    }
    // The game's own places of its four rows, as the built-in layout puts them.
    for (int k = 0; k < 4; ++k) {
      // x is at +2 and y at +4. Row k stands at 42 + 10k, 154 + 55k, which puts the last one,
      // EXIT, at 72, 319: the place that Main Menu takes over once it is added.
      doredo::store_be16(game_.menu_items[size_t(848 + k)] + 2, uint16_t(42 + 10 * k));
      doredo::store_be16(game_.menu_items[size_t(848 + k)] + 4, uint16_t(154 + 55 * k));
      doredo::store_be16(game_.menu_items[size_t(853 + k)] + 2, uint16_t(58 + 10 * k));
      doredo::store_be16(game_.menu_items[size_t(853 + k)] + 4, uint16_t(161 + 55 * k));
    }
    // The flag 0x40 in byte 0 stops a chain whatever its link says. It is needed here because the
    // links set above would otherwise run from one chain into the next.
    for (int id : {855, 856, 861}) game_.menu_items[size_t(id)][0] = 0x40;  // each chain's last
    PcGameUi& g = pc_game_ui;
    // The module writes through these pointers into the fixture's arrays, so tests read the
    // results there. They must be set before the first open().
    g.pc_slide_buttons = G::slideB;
    g.pc_slide_labels = G::slideL;
    g.pc_lit_places = G::lit;
    g.pc_wheel_targets = G::targets;
    g.pc_wheel_bases = G::bases;
    g.pc_slide_live = G::live;
    g.pc_wheel_angle = &G::angle;
    g.pc_wheel_target = &G::target;
    // With 256 sprites counted as the game's, a row that names sprite 159 collides with one of
    // them.
    g.menu_sprite_count = []() -> u32 { return 256; };
    g.yes_no = [](s32, s16, s16) -> s32 { return PcScreenGame::answer; };
    g.msg_window_open = [](u32 key) { PcScreenGame::opened.push_back(key); };
    g.msg_window_close = [] { ++PcScreenGame::closes; };
    g.card_load_title = []() -> s32 { return ++PcScreenGame::loads, PcScreenGame::loadResult; };
    g.title_restart = [] { ++PcScreenGame::restarts; };
    g.resource_find = [](u32 id) -> u8* {
      for (u32 t : PcScreenGame::gameTextures) {
        // The address returned is a non-null mark that says "this id is held"; there are no pixels
        // behind it, so nothing should read a picture through it.
        if (t == id) return reinterpret_cast<u8*>(&PcScreenGame::gameTextures);
      }
      // Textures the module has made are found by id and group and give their real pixels, which
      // lets it write a picture again into the same texture instead of making another.
      for (const auto& t : current_fake()->textures) {
        if (t.id == id && t.group == ps::kGroupVK) return t.pixels;
      }
      return nullptr;
    };
    fake_ = &game_;
    ui_ = std::make_unique<vask_test::TempFolder>("vask_pc_screen");
    std::filesystem::create_directories(ui_->path() + "/ui/game/pc_menu");
    std::filesystem::create_directories(ui_->path() + "/ui/traced/pc_menu");
    pc_paths_reset();
    pc_paths_setup((ui_->path() + "/").c_str());
    picture("game/pc_menu/main_menu_icon.png", 600, 680, 0x20);
    picture("traced/pc_menu/main_menu_label_en.png", 600, 680, 0x00);
    // The copy is taken once the records are laid out and before any open(), so it is the state
    // that turning the option off has to bring back, 28 bytes for each record.
    saved_ = std::vector<std::vector<u8>>();
    for (const u8* r : game_.menu_items) saved_.emplace_back(r, r + 28);
  }
  void TearDown() override {
    pc_paths_reset();
    pc_options_reset();
    ps::reset();
    ps::set_retrace_clock(nullptr);
    fake_ = nullptr;
  }
  static GameUiFake* current_fake() { return fake_; }

  // A picture of the UI folder: the icon opaque in one colour, a label transparent but for
  // its top-left block.
  void picture(const std::string& name, uint32_t w, uint32_t h, uint8_t red) {
    std::vector<uint8_t> rgba(size_t(w) * h * 4, 0);
    for (size_t i = 0; i < size_t(w) * h; ++i) {
      rgba[i * 4] = red;
      // Alpha follows red: a red of 0 makes the picture wholly clear and any other value makes it
      // opaque. A label drawn with 0 over the icon therefore leaves the icon's colour as it was.
      rgba[i * 4 + 3] = red != 0 ? 255 : 0;
    }
    ASSERT_TRUE(doredo::png::write_rgba(ui_->path() + "/ui/" + name, rgba.data(), w, h));
  }
  // The stream is a temporary, closed at the end of the statement, so the text is fully on disk
  // before the next open() reads it.
  void ini(const std::string& text) { std::ofstream(ui_->path() + "/ui/game/pc_menu.ini", std::ios::binary) << text; }
  // Ids below 862 are the game's records and the rest are asked of the module. That answer is null
  // for an id it doesn't own, so x_of, y_of and next_of are for items known to exist.
  u8* item(u32 id) { return id < 862 ? game_.menu_items[id] : static_cast<u8*>(ps::menu_extra(0, id)); }
  // The 16 bits are read as signed, so an item left of the screen comes back negative: 0xFFD8 is
  // -40, not 65496.
  int x_of(u32 id) { return int16_t(doredo::load_be16(item(id) + 2)); }
  int y_of(u32 id) { return int16_t(doredo::load_be16(item(id) + 4)); }
  u32 next_of(u32 id) { return doredo::load_be16(item(id) + 24); }
  // Compares the menu records alone. The slide and wheel floats are outside it, so a test that
  // cares about them has to check them separately.
  bool game_records_unchanged() {
    for (size_t i = 0; i < saved_.size(); ++i) {
      if (memcmp(game_.menu_items[i], saved_[i].data(), 28) != 0) return false;
    }
    return true;
  }
  std::string open() {
    testing::internal::CaptureStderr();
    ps::menu_open();
    return testing::internal::GetCapturedStderr();
  }

  GameUiFake game_;
  vasktest::ScopedEnv env_;
  std::unique_ptr<vask_test::TempFolder> ui_;
  std::vector<std::vector<u8>> saved_;
  static inline GameUiFake* fake_ = nullptr;
};

// A file far larger than any menu is refused from its size, before it is read.
TEST_F(PcScreen, AnOversizedFileIsRefusedForTheBuiltInLayout) {
  // The size in the message is 2 bytes for "# ", 1048576 for the x's and 1 for the line end:
  // 1048579, three over the limit.
  ini("# " + std::string(1u << 20, 'x') + "\n");
  const std::string log = open();
  // Refusing the file doesn't cost the added row: the built-in layout has Main Menu too, so there
  // are still five rows.
  EXPECT_EQ(ps::screen().count, 5) << log;
  EXPECT_NE(log.find("pc_menu.ini can't be read (the file holds 1048579 bytes, more than the 1048576 it may): "
                     "the built-in layout"),
            std::string::npos)
      << log;
}

TEST_F(PcScreen, WithoutAFileMainMenuIsChoiceFourAtPlaceThreeOfFive) {
  const std::string log = open();
  const ps::ScreenState& s = ps::screen();
  EXPECT_TRUE(s.applied) << log;
  EXPECT_EQ(s.count, 5);
  // choiceAt goes from place to choice and posOf goes back. EXIT keeps its choice number 3 but
  // moves to place 4, so the numbers the game acts on don't change with the order on screen.
  EXPECT_EQ(s.choiceAt[3], 4);
  EXPECT_EQ(s.choiceAt[4], 3);
  EXPECT_EQ(s.posOf[4], 3);
  EXPECT_NE(log.find("pc_menu.ini can't be read ("), std::string::npos) << log;
  EXPECT_NE(log.find("[pc_screen] the PC screen with 5 rows (en): Velmaris's added"), std::string::npos) << log;
  // The chains: buttons 848-851, the added one, then the lit bar; labels and icons end with theirs.
  EXPECT_EQ(next_of(851), 0x7070u);
  // The added button is spliced in: 851 used to link to 852, and now 0x7070 stands between them so
  // that the lit bar still follows the buttons.
  EXPECT_EQ(next_of(0x7070), 852u);
  EXPECT_EQ(next_of(856), 0x7071u);
  // Item 856 ended its chain before. If its 0x40 stayed set, the walk would stop there and the
  // added label would never be reached.
  EXPECT_EQ(item(856)[0] & 0x40, 0);
  EXPECT_EQ(next_of(0x7071), 0u);
  EXPECT_EQ(next_of(861), 0x7072u);
  EXPECT_EQ(doredo::load_be32(item(0x7071) + 16), 0xFFF00031u);
  // EXIT moved down one place to make room; Main Menu stands where EXIT stood.
  EXPECT_EQ(x_of(851), 42 + 4 * 10);
  EXPECT_EQ(y_of(851), 154 + 4 * 55);
  EXPECT_EQ(y_of(0x7070), 154 + 3 * 55);
  // A row takes six floats with its resting x at index 3, so float 21 belongs to the fourth row,
  // EXIT: 42 + 4 * 10 = 82. Without this, EXIT would slide in to its old place.
  EXPECT_FLOAT_EQ(PcScreenGame::slideB[6 * 3 + 3], 82.0f);
  EXPECT_EQ(s.slotShift, 2) << "VEXLORN STORAGE at the wheel's slot 5/2";
  const u8* sprite = static_cast<const u8*>(ps::menu_extra(1, 0x7070));
  // The first argument picks the kind of record: 0 asks for a menu item and 1 for a sprite. The
  // same id, 0x7070, is used for both.
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(doredo::load_be32(sprite + 16), ps::kTextureMain);
  ASSERT_EQ(game_.textures.size(), 1u);
  EXPECT_EQ(game_.textures[0].group, ps::kGroupVK);
  EXPECT_EQ(game_.texture_format, 0x45);
  EXPECT_EQ(ps::menu_extra(0, 0x7073), nullptr) << "other ids go on to the previous handler";
}

TEST_F(PcScreen, TheFilesOrderAndItsFallbacks) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> order;
    std::vector<std::string> rows;
    const char* line;
  } const cases[] = {
      {"no exit: the built-in order, the list kept",
       "[list]\nfirst_x = 0x64\n[order]\nrows = vexlorn_storage, item_storage, save, main_menu\n[row main_menu]\n",
       {"vexlorn_storage", "item_storage", "save", "main_menu", "exit"},
       {"main_menu"},
       "the order must list the game's four rows: the built-in order is used"},
      {"a third row",
       "[order]\nrows = vexlorn_storage, a, item_storage, b, save, c, exit\n[row a]\n[row b]\nchoice = 5\n[row c]\n",
       {"vexlorn_storage", "a", "item_storage", "b", "save", "exit"},
       {"a", "b"},
       "row \"c\" is past the two Velmaris rows the code has room for: left out"},
      {"a row without a section, one listed twice",
       "[order]\nrows = vexlorn_storage,, item_storage ,x, save, exit\nrows = x, save\n[row x]\n[order]\nrows = y\n",
       {"vexlorn_storage", "item_storage", "x", "save", "exit"},
       {"x"},
       "row \"y\" has no [row] section: left out"},
      {"choice 9 renumbered",
       "[order]\nrows = vexlorn_storage, item_storage, save, exit, m\n[row m]\nchoice = 9\n",
       {"vexlorn_storage", "item_storage", "save", "exit", "m"},
       {"m"},
       "row \"m\" says choice 9; it is choice 4 (Velmaris's rows are numbered from 4 in their [row] order)"},
  };
  // The third case shows how a list is read: empty names are dropped, later "rows" lines add to
  // the earlier ones even from a second [order] section, and a repeated name keeps its first
  // place.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::internal::CaptureStderr();
    const ps::MenuData d = ps::read_menu(c.text);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(d.order, c.order);
    std::vector<std::string> rows;
    for (const ps::Row& r : d.rows) rows.push_back(r.id);
    EXPECT_EQ(rows, c.rows);
    // The numbers follow the order of the kept rows, not what the file asks for: the first is 4
    // and the second 5. A row that was left out takes no number.
    for (size_t i = 0; i < d.rows.size(); ++i) EXPECT_EQ(d.rows[i].choice, int(4 + i));
    EXPECT_NE(log.find(c.line), std::string::npos) << log;
  }
  // Numbers follow the C prefixes: 0x64 is 100 and 010 is octal, so 8. Text that isn't a number
  // gives 0 and doesn't fall back to the built-in value.
  const ps::MenuData listKept = ps::read_menu("[list]\nfirst_x = 0x64\nstep_y = 010\n[wheel]\nradius = abc\n");
  EXPECT_EQ(listKept.lay.firstX, 100);
  EXPECT_EQ(listKept.lay.stepY, 8);
  EXPECT_EQ(listKept.lay.radius, 0);
  const ps::MenuData texture = ps::read_menu(
      "[order]\nrows=vexlorn_storage,item_storage,save,exit,t,u\n[row t]\ntexture = VKZZ\n[row u]\ntexture = 0x10\n");
  ASSERT_EQ(texture.rows.size(), 2u);
  // Four letters are packed into one word with the first on top: V, K, Z, Z are 0x56, 0x4B, 0x5A,
  // 0x5A. The other row's "0x10" also has four characters, yet it is read as a number.
  EXPECT_EQ(texture.rows[0].texture, 0x564B5A5Au);
  EXPECT_EQ(texture.rows[1].texture, 0x10u);
}

TEST_F(PcScreen, ThePreviousRowKeyOnTheFirstRowGoesToTheLast) {
  open();
  s8 choice = 0;
  // Key 1 means the previous row and 2 the next. The cursor moves by place, so from place 0 it
  // wraps to place 4, and it hands back the choice found there, which is 3 and not 4.
  ASSERT_EQ(ps::menu_cursor(&choice, 1), 1);
  EXPECT_EQ(choice, 3) << "EXIT is the last of five";
  // With place 4 chosen of five, 2 - 4 is -2. C++ leaves a negative remainder here, so 5 is added
  // and the remainder taken again, which gives 3.
  EXPECT_EQ(ps::screen().slotShift, ((5 / 2 - 4) % 5 + 5) % 5);
  EXPECT_FLOAT_EQ(PcScreenGame::target, ps::slot_angle(4));
  EXPECT_FLOAT_EQ(ps::slot_angle(4), float(5 / 2) * 6.2831855f / 5.0f) << "the chosen row turns to slot 5/2";
  // Going back from EXIT at place 4 lands on Main Menu at place 3, and the next-row key then
  // returns to EXIT: choices 4 and 3 are visited against their number order.
  ASSERT_EQ(ps::menu_cursor(&choice, 1), 1);
  EXPECT_EQ(choice, 4);
  ASSERT_EQ(ps::menu_cursor(&choice, 2), 1);
  EXPECT_EQ(choice, 3);
  f32 target = -1, step = 0, spread = 0;
  ps::menu_wheel(4, &target, &step, &spread);
  // The wheel was made for four rows, so five rows scale the step by 4/5 and the spread by its
  // inverse, 5/4.
  EXPECT_FLOAT_EQ(step, 4.0f / 5.0f);
  EXPECT_FLOAT_EQ(spread, 1.25f);
  EXPECT_FLOAT_EQ(target, ps::slot_angle(3));
  f32 x = 0, y = 0;
  ps::menu_row_place(4, &x, &y);
  // Choice 4 is at place 3, so it stands at 42 + 3 * 10 = 72 and 154 + 3 * 55 = 319. Using the
  // choice number as the place would give EXIT's position.
  EXPECT_FLOAT_EQ(x, 72.0f);
  EXPECT_FLOAT_EQ(y, 154.0f + 3 * 55.0f);
}

TEST_F(PcScreen, AChoiceOutsideTheTableReadsPlaceZero) {
  open();
  // The choice is a signed byte, so values below zero need guarding as much as those past the end.
  // Each of these counts as place 0, from where the next row is choice 1.
  for (s8 bad : {s8(-1), s8(-128), s8(6), s8(127)}) {
    s8 choice = bad;
    ASSERT_EQ(ps::menu_cursor(&choice, 2), 1) << int(bad);
    EXPECT_EQ(choice, 1) << "from place 0, the next row: " << int(bad);
  }
}

TEST_F(PcScreen, WheelPicturesFromTheIconAndLabel) {
  // This label is half the icon's size each way. It can't be laid over the icon, so the picture is
  // made from the icon alone and the row is still shown.
  picture("traced/pc_menu/main_menu_label_en.png", 300, 340, 0x80);
  const std::string log = open();
  EXPECT_NE(log.find("main_menu: the label traced/pc_menu/main_menu_label_en.png can't be read or isn't the icon's "
                     "size: the icon alone"),
            std::string::npos)
      << log;
  ASSERT_EQ(game_.textures.size(), 1u);
  // The first tile's first texel: alpha then red of the icon alone.
  EXPECT_EQ(game_.textures[0].pixels[0], 255);
  // The first texel keeps the icon's red 0x20. Had the opaque label with red 0x80 been laid on,
  // its colour would be here.
  EXPECT_EQ(game_.textures[0].pixels[1], 0x20);
  // Another language takes its own label, or the English one where it has none.
  picture("traced/pc_menu/main_menu_label_de.png", 600, 680, 0x00);
  ps::Row row = ps::main_menu_row();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(ps::make_picture(row, "de"));
  EXPECT_TRUE(ps::make_picture(row, "fr"));
  const std::string made = testing::internal::GetCapturedStderr();
  EXPECT_NE(made.find("(game/pc_menu/main_menu_icon.png + traced/pc_menu/main_menu_label_de.png)"), std::string::npos);
  EXPECT_NE(made.find("(game/pc_menu/main_menu_icon.png + traced/pc_menu/main_menu_label_en.png)"), std::string::npos);
  EXPECT_EQ(row.picLang, "fr");
  EXPECT_EQ(game_.textures.size(), 1u) << "the row's texture is made once and written again";
  // Without its icon the row stays off the screen.
  std::filesystem::remove(ui_->path() + "/ui/game/pc_menu/main_menu_icon.png");
  // The reset comes before the next open() so that the picture made earlier can't stand for the
  // icon file that was just removed.
  ps::reset();
  const std::string none = open();
  EXPECT_NE(none.find("the icon game/pc_menu/main_menu_icon.png can't be read or isn't 600 x 680: no wheel piece"),
            std::string::npos)
      << none;
  EXPECT_FALSE(ps::screen().applied);
  EXPECT_EQ(ps::screen().count, 4);
}

TEST(PcScreenPicture, TheShippedMainMenuIconIsAWheelSource) {
  // Reads the icon from the source tree, not from a test folder. If the file is missing, the byte
  // vector is empty and the ASSERT on wheel_source is where the test stops.
  std::ifstream in(VASK_SOURCE_DIR "/ui/game/pc_menu/main_menu_icon.png", std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(ps::wheel_source(bytes, &rgba));
  const std::vector<uint8_t> piece = ps::wheel_piece(rgba, {});
  ASSERT_EQ(piece.size(), size_t(ps::kPieceTexW) * ps::kPieceTexH * 4);
  // A pixel's alpha is at (y * width + x) * 4 + 3, here for x 75, y 85. The empty second argument
  // of wheel_piece means that no label is laid on top.
  EXPECT_EQ(piece[(size_t(85) * ps::kPieceTexW + 75) * 4 + 3], 255) << "the badge's middle is opaque";
  EXPECT_EQ(piece[3], 0) << "its corner is clear";
  EXPECT_EQ(piece[(size_t(171) * ps::kPieceTexW + 151) * 4 + 3], 0) << "the texture's margin stays clear";
}

TEST_F(PcScreen, TheOptionOffRestoresTheGamesRecords) {
  open();
  ASSERT_TRUE(ps::screen().applied);
  // Makes sure the first open() really changed the records; otherwise finding them unchanged at
  // the end would prove nothing.
  ASSERT_FALSE(game_records_unchanged());
  env_.set("VASK_PAD_SCRIPT", "x");  // an automated run without VASK_PC_MAIN_MENU
  pc_options_reset();
  const std::string log = open();
  EXPECT_NE(log.find("[pc_screen] the PC screen is the game's own again"), std::string::npos) << log;
  EXPECT_TRUE(game_records_unchanged());
  EXPECT_FLOAT_EQ(PcScreenGame::slideB[3], 103.0f);
  // The record check doesn't cover the floats, so one slide value and one wheel base are compared
  // with their starting values, 100 + 3 and 10 + 2.
  EXPECT_FLOAT_EQ(PcScreenGame::bases[2], 12.0f);
  s8 choice = 2;
  EXPECT_EQ(ps::menu_cursor(&choice, 1), 0) << "the hooks stay passive";
}

// A mend: a row that names ids of the game or of another addition would paint its wheel
// picture into their texture, overwrite their texts or shadow their records; it is left out
// with its reason.
TEST_F(PcScreen, ARowMayNotTakeOverTheGamesOrAnotherAdditionsIds) {
  struct Case {
    const char* what;
    const char* keys;
    const char* reason;
  } const cases[] = {
      {"the game's EXIT button", "item_button = 851\n", "names item 851, which is the game's own"},
      {"a game texture", "texture = 0x11110000\n", "names texture 0x11110000, which a game resource holds"},
      {"PC MENU's key", "key_word = 0xFFF00030\n", "names message key 0xFFF00030, outside Velmaris's range"},
      {"a game message key", "key_question = 310\n", "names message key 0x136"},
      {"the title list's item", "item_icon = 0x7020\n", "names item 0x7020, another Velmaris addition's"},
      {"the keyboard's sprite", "sprite = 0x7050\n", "names sprite 0x7050, another Velmaris addition's"},
      {"a game sprite", "sprite = 159\n", "names sprite 159, which is the game's own"},
      {"one item twice", "item_label = 0x7070\n", "names one item twice"},
      {"the title's texture", "texture = VKLS\n", "names another Velmaris addition's texture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts without the last one's rows and textures, so the closing checks speak for
    // this case alone.
    ps::reset();
    game_.textures.clear();
    // The text ends inside [row main_menu], so the case's own key lands in that section and the
    // colliding value is the one thing wrong with the row.
    ini(std::string("[order]\nrows = vexlorn_storage, item_storage, save, main_menu, exit\n[row main_menu]\n"
                    "icon = game/pc_menu/main_menu_icon.png\n") +
        c.keys);
    const std::string log = open();
    EXPECT_NE(log.find(std::string("row \"main_menu\" ") + c.reason), std::string::npos) << log;
    // Main Menu is the one added row here. Once it is left out there is nothing to add, and the
    // screen stays entirely the game's.
    EXPECT_FALSE(ps::screen().applied);
    EXPECT_TRUE(game_records_unchanged());
    EXPECT_TRUE(game_.textures.empty()) << "no picture was written anywhere";
  }
  // Two rows may not share a value: the second is left out.
  ps::reset();
  // Row a names no ids. Row b brings its own items, sprite and texture, so it is the message keys
  // that make it clash: 0xFFF00032 is also the key of Main Menu's question.
  ini("[order]\nrows = vexlorn_storage, item_storage, save, a, b, exit\n[row a]\nicon = game/pc_menu/main_menu_icon.png\n"
      "[row b]\nicon = game/pc_menu/main_menu_icon.png\nitem_button = 0x7080\nitem_label = 0x7081\nitem_icon = 0x7082\n"
      "sprite = 0x7080\ntexture = VKM2\nkey_word = 0xFFF00032\nkey_question = 0xFFF00033\n");
  const std::string log = open();
  EXPECT_NE(log.find("row \"b\" names a message key of an earlier row: left out"), std::string::npos) << log;
  // The four rows of the game and row a remain: a clash costs the later row its place but not the
  // earlier one.
  EXPECT_EQ(ps::screen().count, 5);
}

TEST_F(PcScreen, MainMenuAsksAndBAndNoKeepThePcOpen) {
  open();
  // The answers of yes_no are 0 for YES, 1 for NO and -1 for B. Both NO and B must return 0, which
  // keeps the PC open, and they differ just in the log line.
  for (s32 answer : {1, -1}) {
    PcScreenGame::answer = answer;
    testing::internal::CaptureStderr();
    EXPECT_EQ(ps::menu_choice(4), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(answer == 1 ? "Main Menu: NO, back to the list" : "Main Menu: B, back to the list"),
              std::string::npos)
        << log;
  }
  EXPECT_EQ(PcScreenGame::opened, (std::vector<u32>{0xFFF00032, 0xFFF00032}));
  // One close for each question: the message window mustn't stay open over the list, whichever way
  // the player declined.
  EXPECT_EQ(PcScreenGame::closes, 2);
  EXPECT_EQ(ps::menu_choice(5), 0) << "no such row";
  // No departure is under way after a refusal, so the fade hook holds nothing and the field menu
  // may reopen as usual.
  EXPECT_EQ(ps::fade_hold(2), 0);
  EXPECT_EQ(ps::field_menu_reopen(), 1);
}

TEST_F(PcScreen, YesWaitsForTheSettledFieldThenLinksToTheTitleMenu) {
  open();
  PcScreenGame::answer = 0;
  // A 1 means the PC screen is to close and the departure is armed. From here the hooks below
  // change their answers until the title menu is reached.
  EXPECT_EQ(ps::menu_choice(4), 1);
  EXPECT_EQ(ps::fade_hold(2), 1) << "the field's fade in keeps the screen black";
  EXPECT_EQ(ps::fade_hold(3), 0);
  EXPECT_EQ(ps::field_menu_reopen(), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ps::field_menu_unduck_music(), 0);
  PcScreenGame::clock += 20;
  // The arguments are the room, its depth, whether it has settled and whether the pause menu is
  // open. These three calls each break one condition, and 0 lets the game carry on; the fourth
  // call meets them all.
  EXPECT_EQ(ps::room_leave(0x10, 0, 1, 1), 0) << "the pause menu is still open";
  EXPECT_EQ(ps::room_leave(0x10, 1, 1, 0), 0) << "a nested room";
  EXPECT_EQ(ps::room_leave(0x10, 0, 0, 0), 0) << "not settled";
  EXPECT_EQ(ps::room_leave(0x10, 0, 1, 0), s32(ps::kTopMenu));
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Main Menu: room 0x10 settled after 20 frames: to the main menu (0x3A1)"), std::string::npos)
      << log;
  // The same fade, 3, was let through before the link was given; the answer changes because the
  // departure has moved on to its next stage.
  EXPECT_EQ(ps::fade_hold(3), 1) << "the fade out to the title menu room is immediate";
  // At the title menu the slot is read again without its "loaded" message.
  pc_game_ui.card_load_title = []() -> s32 {
    // The skip checks run inside the load because that is the one time the skip is in force.
    // Message 12 is left out there, while 13 still appears.
    ++PcScreenGame::loads;
    EXPECT_EQ(ps::card_message_skip(12, 1), 1);
    EXPECT_EQ(ps::card_message_skip(13, 1), 0);
    return 1;
  };
  testing::internal::CaptureStderr();
  ps::top_menu_open();
  const std::string title = testing::internal::GetCapturedStderr();
  EXPECT_EQ(PcScreenGame::loads, 1);
  EXPECT_NE(title.find("the re-read's \"loaded\" message left out"), std::string::npos);
  EXPECT_NE(title.find("back at the main menu, the slot read again (a save: CONTINUE)"), std::string::npos) << title;
  EXPECT_EQ(ps::card_message_skip(12, 1), 0) << "only during the re-read";
  // The departure ends at the title menu. Left armed, it would go on holding fades and turning
  // away the field menu in the next game.
  EXPECT_EQ(ps::screen().leave, ps::kNone);
}

TEST_F(PcScreen, WithoutASettledRoomFor300RetracesTheFieldFadesBackIn) {
  open();
  PcScreenGame::answer = 0;
  ASSERT_EQ(ps::menu_choice(4), 1);
  testing::internal::CaptureStderr();
  ps::field_menu_unduck_music();
  PcScreenGame::clock += 300;
  // The pause menu counts as open, so the room never qualifies. The limit is strict: at exactly
  // 300 retraces the answer is still 0, and the 301st gives up with -2.
  EXPECT_EQ(ps::room_leave(0x10, 0, 1, 1), 0) << "300 retraces are still within the wait";
  PcScreenGame::clock += 1;
  EXPECT_EQ(ps::room_leave(0x10, 0, 1, 1), -2) << "the held music comes back";
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("the room change didn't come within 5 s (room 0x10, depth 0, settled 1, pause menu 1)"),
            std::string::npos);
  // Giving up must also release the fade in, or the player would stay on a black screen in a field
  // that is running.
  EXPECT_EQ(ps::fade_hold(2), 0);
  // The hang watch arms the same way; an unreadable slot restarts the title.
  pc_pc_screen_leave_for_main_menu();
  // This departure was armed without any question or answer, and the room check treats it just as
  // it treats a YES.
  EXPECT_EQ(ps::room_leave(0x10, 0, 1, 0), s32(ps::kTopMenu));
  PcScreenGame::loadResult = -1;
  testing::internal::CaptureStderr();
  ps::top_menu_open();
  testing::internal::GetCapturedStderr();
  // A failed read is tried once more and then given up: two loads, one restart of the title, and
  // no endless retrying.
  EXPECT_EQ(PcScreenGame::loads, 2) << "one more try after a remount";
  EXPECT_EQ(PcScreenGame::restarts, 1);
}

}  // namespace

// The game's live slide rows in their own record, as the game registers them: the added
// rows follow the offset of the game's last row, never another of its floats. The rows are
// six floats with the offset third, so that offset is float 20 of the record, not float 22.
TEST_F(PcScreen, TheAddedRowsSlideWithTheGamesLastRow) {
  PcRowAnim rows[2][4] = {};
  for (int k = 0; k < 4; ++k) rows[0][k].baseX = float(42 + 10 * k), rows[0][k].baseY = float(154 + 55 * k);
  // The live pointer is aimed at the first float of row 0. Counted from there in sixes, the last
  // row's offset is float 3 * 6 + 2 = 20.
  pc_game_ui.pc_slide_live = &rows[0][0].acceleration;
  open();
  ASSERT_TRUE(ps::screen().applied);
  const int x = x_of(0x7070);
  u8 draw[128] = {};  // the game's draw record: x at 80 in the host's order, the colour at 100
  rows[0][3].offset = -40.0f;  // the last row slides in from 40 pixels left
  ps::row_button(0, nullptr, draw);
  // The colour's fourth byte, at 100 + 3, is its alpha. It drops by the distance still to go, so
  // at 40 pixels it is 215.
  EXPECT_EQ(draw[103], 255 - 40) << "faded as the game's own row";
  int16_t drawn = 0;
  // The x is copied out bytewise because draw is a plain byte array with no promise of 16-bit
  // alignment. With the row at rest at 72, the value here is 32.
  memcpy(&drawn, draw + 80, 2);
  EXPECT_EQ(drawn, x - 40);
  rows[0][3].offset = 0.0f;  // at rest: the row stands where it was placed
  // The same draw record is used again, so this call has to write both the x and the alpha anew;
  // leftovers of the sliding frame would show as 32 and 215.
  ps::row_button(0, nullptr, draw);
  memcpy(&drawn, draw + 80, 2);
  EXPECT_EQ(draw[103], 255);
  EXPECT_EQ(drawn, x);
}
