// The bag's option lists over the services fake: READ, CHECK, no USE and TOSS added as a
// table of cases, game/item_menu.ini's reading, the CHECK description's lines and the TM
// party list's LEARNED label.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc_bag_menu_ini.h"
#include "pc_bag_tweaks.h"
#include "pc_lang.h"
#include "pc_options.h"
#include "pc_paths.h"
#include "support/game_ui_fake.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

using pc_bag::Option;
using vask_test::GameUiFake;

// These addresses are compared and never called by the tests, so what counts is that they differ.
// SetUp hands most of them to the services fake, bag_options() tells a use's sort by them, and the
// expected lists name them again.
constexpr u32 kUse = 0x80001000, kGive = 0x80001100, kToss = 0x80001200, kOther = 0x80001300;
constexpr u32 kReader = 0x80002000, kNotNow = 0x80002100, kForbidden = 0x80002200, kMeaningless = 0x80002300;
// Matches none of the four item_use addresses set in SetUp, so a use with this address counts as
// one that works.
constexpr u32 kWorks = 0x80002400;
// The fake answers a label for TOSS alone, because that is the option the code adds by itself; USE
// and GIVE arrive with their labels.
constexpr u32 kUseLabel = 0x2B00, kGiveLabel = 0x2B01, kTossLabel = 0x2B02;

// What the fake's item_field_use and item_kind answer for one id. A fieldUse of 0 means the item
// has no use in the field, and kind 4 makes it a TM.
struct BagItem {
  u32 fieldUse;
  u8 kind;
};

// Game state for the callbacks, which can't capture the fixture. messages collects the keys sent
// to the message window, and doc is the description text handed out for key 0x4321.
struct BagGame {
  static inline std::vector<std::pair<u16, BagItem>> items;
  static inline std::vector<u32> messages;
  static inline const u16* doc = nullptr;
  // The pointer goes into the items vector, so it holds until the next assignment in SetUp. An
  // unknown id gives null, which the callbacks turn into 0.
  static const BagItem* find(u16 id) {
    for (const auto& [i, b] : items) {
      if (i == id) return &b;
    }
    return nullptr;
  }
};

class BagTweaks : public testing::Test {
 protected:
  void SetUp() override {
    env_.set("VASK_PRESET", nullptr);
    env_.set("VASK_PAD_SCRIPT", nullptr);
    env_.set("VASK_WINDOW", nullptr);
    pc_options_reset();
    pc_bag::reset();
    // Ids 1 to 8 cover the sorts of use, with 4, 7 and 8 as TMs. Ids 346 to 349 are the ones the
    // tests name in item_menu.ini; 346 is written there as 0x15A.
    BagGame::items = {
        {1, {kWorks, 1}},   {2, {kReader, 1}},    {3, {kNotNow, 1}},      {4, {kNotNow, 4}},
        {5, {0, 1}},        {6, {kForbidden, 1}}, {7, {kMeaningless, 4}}, {8, {kWorks, 4}},
        {346, {kWorks, 1}}, {347, {kReader, 1}},  {348, {kWorks, 1}},     {349, {kWorks, 1}},
    };
    BagGame::messages.clear();
    PcGameUi& g = pc_game_ui;
    g.bag_use_addr = kUse;
    g.bag_give_addr = kGive;
    g.bag_toss_addr = kToss;
    g.item_use_reader_addr = kReader;
    g.item_use_not_now_addr = kNotNow;
    g.item_use_forbidden_addr = kForbidden;
    g.item_use_meaningless_addr = kMeaningless;
    g.item_field_use = [](u16 id) -> u32 { return BagGame::find(id) != nullptr ? BagGame::find(id)->fieldUse : 0; };
    g.item_kind = [](u16 id) -> u8 { return BagGame::find(id) != nullptr ? BagGame::find(id)->kind : 0; };
    g.bag_option_label = [](u32 callback) -> u32 { return callback == kToss ? kTossLabel : 0; };
    // Row 2 of page 0 holds item 346, the one item with a description; every other place answers
    // 0, no item.
    g.bag_item_at = [](s32 page, s32 row) -> u16 { return page == 0 && row == 2 ? 346 : 0; };
    g.item_doc = [](u16 id) -> u32 { return id == 346 ? 0x4321 : 0; };
    g.msg_kxchar = [](u32 key) -> const u16* { return key == 0x4321 ? BagGame::doc : nullptr; };
    g.bag_message = [](u32 key) { BagGame::messages.push_back(key); };
    ui_ = std::make_unique<vask_test::TempFolder>("vask_bag_tweaks");
    // An output file stream doesn't create missing folders, so this one must exist before ini()
    // writes into it.
    std::filesystem::create_directories(ui_->path() + "/ui/game");
    pc_paths_reset();
    pc_paths_setup((ui_->path() + "/").c_str());
  }
  void TearDown() override {
    pc_paths_reset();
    pc_options_reset();
    pc_bag::reset();
  }
  // Binary mode keeps the byte count exact, which the size test relies on. The temporary stream
  // closes at the end of the statement, so the whole text is on disk before the next bag call.
  void ini(const std::string& text) { std::ofstream(ui_->path() + "/ui/game/item_menu.ini", std::ios::binary) << text; }

  GameUiFake game_;
  vasktest::ScopedEnv env_;
  std::unique_ptr<vask_test::TempFolder> ui_;
};

Option use() { return {kUseLabel, kUse, 0}; }
Option give() { return {kGiveLabel, kGive, 0}; }
Option toss() { return {kTossLabel, kToss, 0}; }
// The flags are not zero, so the comparison would notice an option that lost them when TOSS was
// put in beside it.
Option other() { return {0x2B09, kOther, 5}; }

TEST_F(BagTweaks, OptionListsChangeItemByItem) {
  ini("[check]\nitems = 0x15A, 347 # two\n[read]\nitems = 348\n[toss]\nitems = 349\n");
  // Known only at run time, so it is fetched before the table that names it as the callback
  // expected for CHECK.
  const u32 check = pc_bag::check_option_addr();
  ASSERT_NE(check, 0u);
  // capacity is the room in the array, not the options in use. For item 4, a TM that refuses,
  // {USE, GIVE} first loses USE because GIVE remains, then gains TOSS after it: {GIVE, TOSS}. For
  // item 6 USE is the sole option and stays, so the menu is never left empty.
  struct Case {
    const char* what;
    u16 item;
    std::vector<Option> in;
    s32 capacity;
    std::vector<Option> want;
  } const cases[] = {
      {"a working use stays", 1, {use(), give(), toss()}, 8, {use(), give(), toss()}},
      {"the reader's use reads", 2, {use(), give()}, 8, {{pc_bag::kKeyRead, kUse, 0}, give()}},
      {"the reader beats [check]", 347, {use(), give()}, 8, {{pc_bag::kKeyRead, kUse, 0}, give()}},
      {"[read] beats [check]", 348, {use()}, 8, {{pc_bag::kKeyRead, kUse, 0}}},
      {"[check] checks", 346, {use(), give(), toss()}, 8, {{pc_bag::kKeyCheck, check, 0}, give(), toss()}},
      {"a refusing use goes beside give", 3, {use(), give()}, 8, {give()}},
      {"a refusing TM gets TOSS after GIVE", 4, {use(), give()}, 8, {give(), {kTossLabel, kToss, 0}}},
      {"no field use goes beside toss", 5, {use(), toss()}, 8, {toss()}},
      {"a forbidden use alone stays", 6, {use()}, 8, {use()}},
      {"a meaningless TM use alone stays, TOSS after it", 7, {use()}, 8, {use(), {kTossLabel, kToss, 0}}},
      {"a TM's TOSS goes after the last use",
       8,
       {other(), use(), other()},
       8,
       {other(), use(), {kTossLabel, kToss, 0}, other()}},
      {"[toss] without use or give tops the list", 349, {other()}, 8, {{kTossLabel, kToss, 0}, other()}},
      {"a full list never gains TOSS", 8, {use(), other()}, 2, {use(), other()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Option> list = c.in;
    // Adds blank options up to the capacity, the room an added TOSS moves into. With a capacity of
    // 2 and two options there is none, and the list must come back as it was.
    list.resize(size_t(c.capacity));
    const s32 n = pc_bag::bag_options(list.data(), s32(c.in.size()), c.capacity, 0, 0, c.item);
    // Stops here on a wrong count, since the loop below indexes want by n.
    ASSERT_EQ(n, s32(c.want.size()));
    for (s32 i = 0; i < n; ++i) {
      EXPECT_EQ(list[size_t(i)].label, c.want[size_t(i)].label) << i;
      EXPECT_EQ(list[size_t(i)].callback, c.want[size_t(i)].callback) << i;
      EXPECT_EQ(list[size_t(i)].flags, c.want[size_t(i)].flags) << i;
    }
  }
}

TEST_F(BagTweaks, TheAccuratePresetAndOtherModesKeepTheGamesOptions) {
  std::vector<Option> list{use(), give(), {}, {}};
  // Item 3's use refuses, so a changed list would return 1 with GIVE alone; a count of 2 shows
  // that the list was left as it was. The fifth argument is the bag's mode, with 0 for the field.
  EXPECT_EQ(pc_bag::bag_options(list.data(), 2, 4, 0, 1, 3), 2) << "only the field bag changes";
  env_.set("VASK_PAD_SCRIPT", "x");
  pc_options_reset();
  EXPECT_EQ(pc_bag::bag_options(list.data(), 2, 4, 0, 0, 3), 2) << "an automated run without VASK_BAG_OPTIONS";
  env_.set("VASK_BAG_OPTIONS", "0");
  EXPECT_EQ(pc_bag::bag_options(list.data(), 2, 4, 0, 0, 3), 2);
  // VASK_BAG_OPTIONS changes here without pc_options_reset(), and the next call must follow it all
  // the same.
  env_.set("VASK_BAG_OPTIONS", "1");
  EXPECT_EQ(pc_bag::bag_options(list.data(), 2, 4, 0, 0, 3), 1);
  // The call above dropped USE in place, so the list is filled again.
  list = {use(), give(), {}, {}};
  env_.set("VASK_PAD_SCRIPT", nullptr);
  env_.set("VASK_PRESET", "accurate");
  pc_options_reset();
  if (!pc_option_tessaron_accurate()) GTEST_SKIP() << "the preset cannot be chosen here";
  EXPECT_EQ(pc_bag::bag_options(list.data(), 2, 4, 0, 0, 3), 2);
  EXPECT_EQ(list[0].callback, kUse);
}

TEST(BagItemMenu, ReadsItemsLinesOfItsThreeSections) {
  // Numbers follow C's bases, so 010 is 8. Values outside 1 to 65535 are dropped: of "0 65535
  // 65536" the middle one is kept. Lists keep the file's order and its repeats, so [read] with 1
  // and 2, then a second [read] with 1, gives {1, 2, 1}. A section name has to match exactly,
  // though its closing bracket may be absent.
  struct Case {
    const char* what;
    const char* text;
    std::vector<uint16_t> check, read, toss;
  } const cases[] = {
      {"bases and dropped numbers", "[toss]\nitems = 010, 8, -3, 70000\n", {}, {}, {8, 8}},
      {"a comment and hex", "[check]\n  items = 0x15A, 347 # the two\n", {346, 347}, {}, {}},
      {"a capital letter or blanks", "[Check]\nitems = 5\n[ check ]\nitems = 6\n", {}, {}, {}},
      {"lines add, sections repeat",
       "[read]\nitems=1\nitems = 2\n[toss]\nitems=3\n[read]\nitems = 1\r\n",
       {},
       {1, 2, 1},
       {3}},
      {"other keys, before a section, no '='", "items = 4\n[check]\nlist = 5\nitems 6\nitems\t= 7\n", {7}, {}, {}},
      {"an unclosed section name", "[read\nitems = 9\n", {}, {9}, {}},
      {"separators are skipped", "[check]\nitems = ;;12;x13 ,, 0 65535 65536\n", {12, 13, 65535}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const pc_bag::ItemMenuLists l = pc_bag::parse_item_menu(c.text);
    EXPECT_EQ(l.check, c.check);
    EXPECT_EQ(l.read, c.read);
    EXPECT_EQ(l.toss, c.toss);
  }
}

// Writes 16-bit units with the high byte first, then a zero unit as the end: 'a' becomes 00 61.
std::vector<uint8_t> bag_text(const std::u16string& s) {
  std::vector<uint8_t> out;
  for (char16_t c : s) {
    out.push_back(uint8_t(c >> 8));
    out.push_back(uint8_t(c));
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

TEST(BagCheckText, OneLineFeedWhereTheFirstLineOutgrowsItsUnits) {
  // 20 letters, a space and 29 letters make 50 units, too many for the first line, so the space at
  // 20 turns into the line feed.
  const std::u16string fifty = std::u16string(20, u'a') + u" " + std::u16string(29, u'b');
  // A word is not cut: with no space before the overflow, the 45 letters run on to the first space
  // after it. A wide letter may start a line without a space, so the break after 39 narrow ones
  // replaces nothing.
  struct Case {
    const char* what;
    std::u16string text;
    std::string want;
  } const cases[] = {
      {"a space at 20", fifty, std::string(20, 'a') + "\n" + std::string(29, 'b')},
      {"no space before the overflow", std::u16string(45, u'c') + u" dd", std::string(45, 'c') + "\ndd"},
      {"short text stays", u"Hi there  ", "Hi there"},
      {"line codes become one space", u"\xFFFF\x0100A\xFFFF\x0100\xFFFF\x0100B", "A B"},
      {"a wide letter begins the second line", std::u16string(39, u'e') + u"\x4E00\x4E01",
       std::string(39, 'e') + "\n\xE4\xB8\x80\xE4\xB8\x81"},
      {"only spaces", u"   ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes;
    // This row's text is not used. A code here takes three bytes, and 0x07 one more for its
    // argument 0x33, so bag_text()'s whole 16-bit units can't express it. The leading code leaves
    // no space, and the two between the letters leave one.
    if (c.what == std::string("line codes become one space")) {
      // 0xFFFF then its code byte, then the letters (the code's argument-free bytes).
      bytes = {0xFF, 0xFF, 0x00, 0x00, 'A', 0xFF, 0xFF, 0x01, 0xFF, 0xFF, 0x07, 0x33, 0x00, 'B', 0, 0};
    } else {
      bytes = bag_text(c.text);
    }
    EXPECT_EQ(pc_bag::check_text(bytes.data(), bytes.size()), c.want);
  }
}

TEST_F(BagTweaks, CheckShowsTheDescriptionAndUsesNothing) {
  std::vector<uint8_t> doc = bag_text(std::u16string(20, u'a') + u" " + std::u16string(29, u'b'));
  u16* text = static_cast<u16*>(pc_lowmem_alloc(doc.size()));
  memcpy(text, doc.data(), doc.size());
  // The way to this text is page 0, row 2, then item 346, then description key 0x4321, then
  // msg_kxchar.
  BagGame::doc = text;
  // Starts at 7 so that the 0 checked below must have been written by the call.
  s32 used = 7;
  testing::internal::CaptureStderr();
  EXPECT_EQ(pc_bag_check_option(0, 2, &used), 3);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(used, 0);
  // The window gets the port's own key, not 0x4321, because the text shown is a copy with the line
  // feed put in; pc_game_text_own() finds it by that key.
  ASSERT_EQ(BagGame::messages, std::vector<u32>{pc_bag::kKeyCheckText});
  EXPECT_NE(log.find("[bag_tweaks] CHECK item 346: its description (message 0x4321) in a message window"),
            std::string::npos)
      << log;
  MessageGroup* group = nullptr;
  const u16* shown = pc_game_text_own(pc_bag::kKeyCheckText, &group);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(GameUiFake::read(shown), std::u16string(20, u'a') + u"\n" + std::u16string(29, u'b'));
  // No description: nothing is shown, and still nothing is used.
  BagGame::messages.clear();
  // Row 1 holds no item. The return value is 3 all the same.
  EXPECT_EQ(pc_bag_check_option(0, 1, &used), 3);
  EXPECT_TRUE(BagGame::messages.empty());
}

TEST_F(BagTweaks, AMissingFileLeavesReadAndTossFromTheItemData) {
  testing::internal::CaptureStderr();
  std::vector<Option> list{use(), give(), {}};
  // No ini() call was made, so READ can come only from the item's use matching the reader's
  // address.
  EXPECT_EQ(pc_bag::bag_options(list.data(), 2, 3, 0, 0, 2), 2);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(list[0].label, pc_bag::kKeyRead);
  EXPECT_NE(log.find("item_menu.ini can't be read ("), std::string::npos) << log;
  EXPECT_NE(log.find("[bag_tweaks] item 2 (page 0): READ; 2 option(s)"), std::string::npos) << log;
}

TEST_F(BagTweaks, AnOversizedFileIsRefusedFromItsSize) {
  // Two bytes, 1048576 letters and a line feed make 1048579 bytes, three over the limit.
  ini("# " + std::string(1u << 20, 'x') + "\n");
  testing::internal::CaptureStderr();
  std::vector<Option> list{use(), give(), {}};
  // The refused file doesn't stop the rules taken from the item data: item 2 still has its two
  // options.
  EXPECT_EQ(pc_bag::bag_options(list.data(), 2, 3, 0, 0, 2), 2);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("item_menu.ini can't be read (the file holds 1048579 bytes, more than the 1048576 it may)"),
            std::string::npos)
      << log;
}

TEST_F(BagTweaks, LearnedOnlyForAbleCreaturesThatKnowTheMove) {
  env_.set("VASK_TM_PARTY_LIST", "1");
  pc_options_reset();
  // Static so that the lambda below can name knows without a capture. The bytes don't matter: the
  // fake tells the creatures apart by address.
  static u8 knows[4] = {}, fresh[4] = {};
  pc_game_ui.vexlorn_knows_move = [](u8* c, u16) -> s32 { return c == knows ? 1 : 0; };
  EXPECT_EQ(pc_bag::tm_label(pc_bag::kKeyAble, knows, 300), pc_bag::kKeyLearned);
  EXPECT_EQ(pc_bag::tm_label(pc_bag::kKeyAble, fresh, 300), pc_bag::kKeyAble);
  // Asked with the creature that knows the move, so the label passed in is what keeps LEARNED
  // away.
  EXPECT_EQ(pc_bag::tm_label(11109, knows, 300), 11109u) << "NOT ABLE is never replaced";
}

}  // namespace
