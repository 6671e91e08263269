// LOAD SAVE on the title menu over the services table's fake and real save slots in the
// test's folder: the lent records and the bottom row, the hook chains, the picks (switch,
// quiet load, the question after it), the list's rows, arrows and scrolling, names cut to
// their row, and the help box's lines.
#include <string.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../saves/saves_fixture.h"
#include "doredo/byte_order.hpp"
#include "pc_lang.h"
#include "pc_loadsave.h"
#include "pc_lowmem.h"
#include "pc_options.h"
#include "pc_screens.h"
#include "pc_title_word.h"
#include "pelorin/card.h"
#include "pelorin/dvd.h"
#include "pelorin/os_thread.h"
#include "support/disc_image_fixture.h"
#include "support/fsys_test_writer.h"
#include "support/game_ui_fake.h"
#include "support/key_texts.h"
#include "vask/bridge/hooks.h"

namespace {

namespace ls = pc_loadsave;

// The ids that resource_find below answers with the fixture's title texture and bag sheet. The
// second is also the id under which a sheet made from the disc is looked up.
constexpr u32 kLsTitleTex = 0x0C5D1200;
constexpr u32 kLsBagTex = 0x564B4247;

// The port's own text of a key, as the game would print it.
std::u16string ls_own(uint32_t key) {
  // The text is a run of big-endian 16-bit units ended by a zero. A key without a text gives an
  // empty string, and the loop stops after 1024 units if no zero comes.
  const uint16_t* t = pc_game_text_own(key, nullptr);
  std::u16string out;
  for (size_t i = 0; t != nullptr && i < 1024; ++i) {
    const uint16_t u = doredo::load_be16(t + i);
    if (u == 0) break;
    out += char16_t(u);
  }
  return out;
}
// Widens byte by byte, with no UTF-8 decoding, so it is right for ASCII text such as the printed
// numbers it is used on.
std::u16string ls_u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

struct LsGame;
// The service table takes plain function pointers, so the lambdas put into it can't capture
// anything. They reach the running test's data through this pointer, which SetUp sets and TearDown
// clears.
LsGame* g_ls = nullptr;

// What the game's side does when the module calls it.
struct LsGame {
  u8* title = nullptr;
  u8* bag = nullptr;
  u8* sprites = nullptr;  // the game's menu sprites 0-699
  std::map<int, s32> loadResult;  // card_load_title by the slot mounted
  std::vector<int> loads;  // slots card_load_title ran on
  std::vector<s32> skipped;  // what the "loaded" message hook said during each load
  // Each opening of the list: rows to move down, then the menu's result; before it the
  // selected list index is noted.
  struct Open {
    int downs = 0;
    s32 result = 0;
    std::function<void()> before;
  };
  // Consumed from the front, one entry for each time menu_open_wait is called. A pick that sends
  // the player back to the list therefore needs a second entry, or the default of closing the list
  // answers it.
  std::deque<Open> opens;
  std::vector<int> selectedAtOpen;
  // Stands for the game's title window record. Bytes 136 to 138 are its colour, which the module
  // darkens while the list is open and puts back afterwards.
  u8 window[160] = {};
  bool windowShown = true;
  u8 dimmedWhileOpen[3] = {};
  int boxWidth = 0;  // msg_rect past this many letters is measured as 8 each
};

// Builds the game's side that the module needs: menu items, sprites, textures, card loads and a
// scripted list menu, all reached through pc_game_ui. Tests prepare slots and game_ first, then
// call open_title(), and then drive the module through its hooks with choose(), reading the result
// from the records, the mounted slot and log_.
class LoadSave : public savestest::SavesRoot {
 protected:
  void SetUp() override {
    SavesRoot::SetUp();
    // With these loaded, a key's text is the key itself followed by its values, as in
    // "game.main_menu.continue_help name=First". The tests can so check which key was used and
    // with what, and a text's width follows from the length of its key.
    vask_test::load_key_texts(
        {"saves.slot_name n", "game.main_menu.load_save_help", "game.main_menu.save_files_title",
         "game.main_menu.continue_help name", "game.main_menu.continue_now", "game.main_menu.accurate_tag",
         "game.card.load_done", "game.card.damaged", "game.save_files.gone", "game.save_files.empty",
         "game.save_files.where place gap date", "game.save_files.progress time gap snagged purified",
         "game.save_files.progress_short time gap snagged purified", "game.save_files.date month day h hh mm ampm",
         "game.save_files.am", "game.save_files.tag_gci", "game.save_files.tag_vasksave"});
    // Settings from the shell that starts the tests would change which menu, progress or save kind
    // they see, so these are unset before anything reads them.
    env_.set("VASK_LOAD_SAVE", nullptr);
    env_.set("VASK_TEST_PROGRESS", nullptr);
    env_.set("VASK_TEST_PLACE", nullptr);
    env_.set("VASK_TEST_VASKSAVE", nullptr);
    layout(false);
    ready();
    OSGetCurrentThread();
    testing::internal::CaptureStdout();
    pc_card_init();
    pc_card_open();
    testing::internal::GetCapturedStdout();
    pc_options_reset();
    fake_ = std::make_unique<vask_test::GameUiFake>();
    g_ls = &game_;
    // Makes items up to 2699, since the lines below and the tests index menu_items directly by id.
    for (int i = 0; i < 2700; ++i) fake_->menu_item_with_cursor(0);
    for (int id = 2300; id < 2700; ++id) {
      u8* it = fake_->menu_items[size_t(id)];
      it[0] = 0x80;
      it[1] = 0xFF;
      // x is the id less 2000, so item 2320 starts at 320. The tests that expect an untouched
      // bottom row look for that 320, and a laid out one has 215 instead.
      doredo::store_be16(it + 2, uint16_t(id - 2000));
      doredo::store_be16(it + 4, 380);
      doredo::store_be16(it + 6, 143);
      doredo::store_be16(it + 8, 50);
      doredo::store_be16(it + 10, 612);
      doredo::store_be32(it + 16, 0x1234);
    }
    // Bit 0x40 marks the last item of a chain. Quit's pellet 2321 and its glove 2327 both carry it
    // here, so the module has to clear it on the glove before the chain can go on to its own
    // records.
    fake_->menu_items[2321][0] = 0xC0;
    fake_->menu_items[2327][0] = 0x40;
    doredo::store_be16(fake_->menu_items[2698] + 6, 0);  // no box: texts are not measured
    // A 128-byte header followed by 256 x 128 pixels of 4 bytes. The header holds width, height
    // and format as big-endian numbers at offsets 0, 2 and 8.
    game_.title = static_cast<u8*>(pc_lowmem_alloc(128 + 256 * 128 * 4));
    memset(game_.title, 0, 128 + 256 * 128 * 4);
    doredo::store_be16(game_.title, 256);
    doredo::store_be16(game_.title + 2, 128);
    doredo::store_be32(game_.title + 8, 0x45);  // tiled RGBA8
    game_.bag = static_cast<u8*>(pc_lowmem_alloc(64));
    game_.sprites = static_cast<u8*>(pc_lowmem_alloc(700 * 24));
    for (int i = 0; i < 700; ++i) {
      u8* sp = game_.sprites + i * 24;
      memset(sp, 0, 24);
      // The index at the start tells the records apart: 612 is 0x0264, so a sprite copied from
      // Quit's begins with byte 2, which the first test looks for.
      doredo::store_be16(sp, uint16_t(i));
      sp[7] = 200;
      doredo::store_be16(sp + 12, 16);
      doredo::store_be16(sp + 14, 16);
    }
    PcGameUi& ui = pc_game_ui;
    // The game's textures take whole 4 x 4 tiles (a 322-row sheet has 324 rows of bytes).
    static void* (*ls_fake_create)(s32, s32, s32);
    // The fake's own function is kept before it is replaced, because the lambda calls it. It sits
    // in a static so that a lambda without captures can reach it, and it is set anew for each
    // test's fake.
    ls_fake_create = ui.texture_create;
    ui.texture_create = [](s32 w, s32 h, s32 format) -> void* {
      // Rounds both sides up to a multiple of 4: 322 rows become 324, so a sheet 360 wide takes
      // 360 x 324 x 4 = 466560 bytes, the size the disc test uses.
      void* t = ls_fake_create((w + 3) / 4 * 4, (h + 3) / 4 * 4, format);
      // The fake noted the rounded height. The one asked for is put back, so that the record shows
      // 322 while the buffer has room for 324 rows.
      if (t != nullptr) LoadSave::self->fake_->textures.back().h = h;
      return t;
    };
    ui.menu_sprite = [](u32 index) -> u8* { return index < 700 ? g_ls->sprites + index * 24 : nullptr; };
    // A null bag falls through to the textures made so far. That lets a test without the ready bag
    // still find one that the module built itself and registered under the same id.
    ui.resource_find = [](u32 id) -> u8* {
      if (id == kLsTitleTex) return g_ls->title;
      if (id == kLsBagTex && g_ls->bag != nullptr) return g_ls->bag;
      for (const auto& t : LoadSave::self->fake_->textures) {
        if (t.id == id) return t.pixels;
      }
      return nullptr;
    };
    // The title handle points at its header, so its pixels start 128 bytes on. For the fake's
    // textures the handle is returned as the pixels.
    ui.texture_lock = [](void* t) -> void* { return t == g_ls->title ? g_ls->title + 128 : t; };
    ui.menu_item_set_xy = [](s32 id, s16 x, s16 y) {
      u8* it = pc_game_ui.menu_item(id);
      doredo::store_be16(it + 2, uint16_t(x));
      doredo::store_be16(it + 4, uint16_t(y));
    };
    // Width goes in the upper 16 bits and height in the lower: 8 per letter and a fixed 16, so
    // "01:02" measures 40 x 16 and comes back as 0x00280010.
    ui.msg_rect = [](u32 key) -> s32 { return s32(uint32_t(ls_own(key).size() * 8) << 16 | 16); };
    // Notes which slot was mounted at the time of the load and asks the message hook during the
    // load, since its answer depends on a load being under way. A slot without an entry in
    // loadResult loads with 1; the tests use 0 for no story and -1 for a failed read.
    ui.card_load_title = []() -> s32 {
      const int slot = pc_saves_current();
      g_ls->loads.push_back(slot);
      g_ls->skipped.push_back(VaskHook_CardMessageSkip != nullptr ? VaskHook_CardMessageSkip(12, 2) : 0);
      const auto it = g_ls->loadResult.find(slot);
      return it != g_ls->loadResult.end() ? it->second : 1;
    };
    ui.window_active_id = []() -> u32 { return 7; };
    ui.window_find = [](u32) -> u8* { return g_ls->windowShown ? g_ls->window : nullptr; };
    // Plays a whole opening of the list in one call: it checks that the list's record is lent,
    // notes the dimmed colour and the selection, then applies the next scripted entry. With no
    // entry left it returns -1, which closes the list, so a module that reopens it once too often
    // can't loop forever.
    ui.menu_open_wait = [](u32 menu, u32) -> s32 {
      EXPECT_EQ(menu, 0x7000u);
      EXPECT_EQ(VaskHook_MenuDataExtra(0x7000), ls::menu_record());
      memcpy(g_ls->dimmedWhileOpen, g_ls->window + 136, 3);
      g_ls->selectedAtOpen.push_back(ls::selected());
      if (g_ls->opens.empty()) return -1;
      LsGame::Open o = g_ls->opens.front();
      g_ls->opens.pop_front();
      // The cursor moves before the entry's callback runs, so the callback sees the row the test
      // asked for.
      for (int i = 0; i < o.downs; ++i) ls::list_step(2);
      if (o.before) o.before();
      return o.result;
    };
    ui.menu_close = [](u32) {};
    ui.place_text = [](u32 room, char* out, size_t cap) { snprintf(out, cap, "Room %u", unsigned(room)); };
    // The counts 3 and 2 are what the help line shows as snagged and purified when
    // VASK_TEST_PROGRESS doesn't replace them.
    ui.shadow_counts = [](const u32*, u32, u32* a, u32* b) { *a = 3, *b = 2; };
    self = this;
    // The hooks are globals that outlive a test. They are saved and emptied here, so that the
    // module chains to nothing unless the test itself puts a handler in first, and TearDown
    // restores them.
    saved_extra_ = VaskHook_MenuExtra;
    saved_skip_ = VaskHook_CardMessageSkip;
    VaskHook_MenuExtra = nullptr;
    VaskHook_CardMessageSkip = nullptr;
    ls::reset();
  }
  void TearDown() override {
    // The module is reset first, while the fake table, g_ls and the low memory blocks still exist.
    // The fake and the blocks go after that, and the two static pointers are cleared once nothing
    // is left to use them.
    ls::reset();
    VaskHook_MenuExtra = saved_extra_;
    VaskHook_CardMessageSkip = saved_skip_;
    VaskHook_TopMenuOpen = nullptr;
    VaskHook_TopMenuChoice = nullptr;
    VaskHook_TopMenuHelp = nullptr;
    VaskHook_TopMenuHelpDrawn = nullptr;
    VaskHook_ContinueInitialAnswer = nullptr;
    VaskHook_ContinueQuestion = nullptr;
    VaskHook_NewGameInitialAnswer = nullptr;
    VaskHook_MenuDataExtra = nullptr;
    fake_.reset();
    pc_lowmem_free(game_.title);
    pc_lowmem_free(game_.bag);
    pc_lowmem_free(game_.sprites);
    g_ls = nullptr;
    self = nullptr;
    SavesRoot::TearDown();
  }
  // The hooks set and the title menu opened once.
  void open_title() {
    pc_title_loadsave_start();
    // Capturing begins after the hooks are set, so log_ holds what the opening itself wrote.
    testing::internal::CaptureStderr();
    VaskHook_TopMenuOpen();
    log_ = testing::internal::GetCapturedStderr();
  }
  // Returns 1 when the module handled the choice and wrote what comes next to *next, and 0 when
  // the choice stays the game's and *next is left alone. The log of the call replaces the earlier
  // one in log_, so checks on the opening must come before it.
  s32 choose(s32 choice, s32* next) {
    testing::internal::CaptureStderr();
    const s32 r = VaskHook_TopMenuChoice(choice, next);
    log_ = testing::internal::GetCapturedStderr();
    return r;
  }
  bool logged(const std::string& s) const { return log_.find(s) != std::string::npos; }
  u8* item(int id) { return fake_->menu_items[size_t(id)]; }
  // Reads through s16, so that a coordinate left of or above the origin compares as a negative
  // number.
  static int be16(const u8* p, int at) { return s16(doredo::load_be16(p + at)); }

  static LoadSave* self;
  std::unique_ptr<vask_test::GameUiFake> fake_;
  LsGame game_;
  std::string log_;
  void* (*saved_extra_)(s32, u32) = nullptr;
  s32 (*saved_skip_)(s32, s32) = nullptr;
};
LoadSave* LoadSave::self = nullptr;

TEST_F(LoadSave, TheFirstOpeningLendsRecordsAndEveryOpeningLaysOutTheBottomRow) {
  // Copied before the menu opens, because the opening changes both items in place and the lent
  // records are compared with their earlier state.
  std::vector<u8> quit(item(2321), item(2321) + 28), glove(item(2327), item(2327) + 28);
  open_title();
  ASSERT_TRUE(logged("[load_save] LOAD SAVE is ready (pellets 107 x 50)\n")) << log_;
  const u8* load = static_cast<const u8*>(VaskHook_MenuExtra(0, 0x7010));
  ASSERT_NE(load, nullptr);
  std::vector<u8> want = quit;
  want[0] = 0x80;  // last cleared
  // The LOAD pellet is Quit's record with a new x, width, sprite and link. Offset 24 is the next
  // item: glove 2327 leads to 0x7010, that one to 0x7011, and the 0 there ends the chain.
  doredo::store_be16(&want[2], 53);
  doredo::store_be16(&want[6], 107);
  doredo::store_be16(&want[10], 0x7010);
  doredo::store_be16(&want[24], 0x7011);
  EXPECT_EQ(std::vector<u8>(load, load + 28), want);
  const u8* hand = static_cast<const u8*>(VaskHook_MenuExtra(0, 0x7011));
  want = glove;
  // LOAD's glove takes over the last mark that Quit's glove gives up, since it now closes the
  // chain.
  want[0] = 0x40;
  doredo::store_be16(&want[2], 0);
  doredo::store_be16(&want[24], 0);
  EXPECT_EQ(std::vector<u8>(hand, hand + 28), want);
  for (u32 id : {0x7010u, 0x7011u}) {
    const u8* s = static_cast<const u8*>(VaskHook_MenuExtra(1, id));
    ASSERT_NE(s, nullptr);
    // Both pellets share one texture: LOAD's picture starts at column 0 and Quit's at column 120,
    // each 107 x 50.
    EXPECT_EQ(be16(s, 8), id == 0x7010 ? 0 : 120);
    EXPECT_EQ(be16(s, 12), 107);
    EXPECT_EQ(be16(s, 14), 50);
    EXPECT_EQ(doredo::load_be32(s + 16), 0x564B4C53u);
    EXPECT_EQ(s[0], pc_game_ui.menu_sprite(612)[0]) << "copied from the Quit sprite";
  }
  // From left to right the row is now LOAD at 53, item 2320 at 215 and Quit at 479, with their
  // gloves at 0, 158 and 426. The starting positions were the id less 2000, so all four of these
  // items have moved.
  const struct { int id, x; } row[] = {{2320, 215}, {2321, 479}, {2326, 158}, {2327, 426}};
  for (const auto& r : row) {
    EXPECT_EQ(be16(item(r.id), 2), r.x) << r.id;
    EXPECT_EQ(be16(item(r.id), 4), 380) << r.id;
  }
  EXPECT_EQ(be16(item(2321), 6), 107);
  // Quit's pellet now shows the narrower picture from the module's own texture, in place of sprite
  // 612.
  EXPECT_EQ(be16(item(2321), 10), 0x7011);
  EXPECT_EQ(item(2327)[0] & 0x40, 0);
  EXPECT_EQ(be16(item(2327), 24), 0x7010);

  // The game resets its items: the next opening lays them out again without a new build.
  doredo::store_be16(item(2320) + 2, 320);
  item(2327)[0] = 0x40;
  testing::internal::CaptureStderr();
  VaskHook_TopMenuOpen();
  log_ = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(logged("LOAD SAVE is ready")) << log_;
  EXPECT_EQ(be16(item(2320), 2), 215);
  EXPECT_EQ(be16(item(2327), 24), 0x7010);
  EXPECT_EQ(item(2327)[0] & 0x40, 0);
}

// A title menu whose Quit records the game can't give keeps its own bottom row: nothing is
// lent and nothing is logged, as when the memory for the records can't be had.
TEST_F(LoadSave, WithoutTheQuitRecordsToCopyTheMenuStaysTheGamesSilently) {
  static u8* (*fake_item)(s32);
  // Fails for item 2327 alone and passes other ids on to the fake, so the module finds Quit's
  // pellet but not its glove.
  fake_item = pc_game_ui.menu_item;
  pc_game_ui.menu_item = [](s32 id) -> u8* { return id == 2327 ? nullptr : fake_item(id); };
  open_title();
  EXPECT_EQ(VaskHook_MenuExtra(0, 0x7010), nullptr);
  EXPECT_EQ(VaskHook_MenuExtra(1, 0x7010), nullptr);
  EXPECT_EQ(be16(item(2320), 2), 320);
  const std::string pellets = "[load_save] the pellets made for the language \"en\" (LOAD and Quit)\n";
  // The size is checked before the tail is cut off: with a shorter log the subtraction would wrap
  // around and substr would throw. The log has to end with this line, so a message written after
  // it fails the test.
  ASSERT_GE(log_.size(), pellets.size()) << log_;
  EXPECT_EQ(log_.substr(log_.size() - pellets.size()), pellets) << "nothing after the pictures: " << log_;
  // 9 is a value the module doesn't write here, so finding it again shows that *next wasn't
  // touched.
  s32 next = 9;
  EXPECT_EQ(choose(6, &next), 0);
  EXPECT_EQ(next, 9);
}

TEST_F(LoadSave, AnAutomatedRunWithoutTheSwitchOrWithoutTheTitleTextureKeepsTheGamesMenu) {
  // A minimized window counts as an automated run, where LOAD SAVE stays off until VASK_LOAD_SAVE
  // asks for it.
  env_.set("VASK_WINDOW", "minimized");
  open_title();
  EXPECT_EQ(VaskHook_MenuExtra(0, 0x7010), nullptr);
  EXPECT_EQ(be16(item(2320), 2), 320);
  s32 next = 9;
  EXPECT_EQ(choose(6, &next), 0);
  EXPECT_EQ(next, 9);
  // With the switch on, the module gets as far as looking for the title texture, which is then
  // missing. Without it the second half would pass for the first half's reason.
  env_.set("VASK_LOAD_SAVE", "1");
  game_.title = nullptr;
  testing::internal::CaptureStderr();
  VaskHook_TopMenuOpen();
  VaskHook_TopMenuOpen();  // a failed build is not tried again
  log_ = testing::internal::GetCapturedStderr();
  EXPECT_EQ(VaskHook_MenuExtra(0, 0x7010), nullptr);
  EXPECT_EQ(be16(item(2320), 2), 320);
  size_t n = 0;
  // Counts the matches by searching again from one character past the last find. Two openings must
  // give one message.
  for (size_t at = 0; (at = log_.find("isn't loaded: no LOAD SAVE", at)) != std::string::npos; ++at) ++n;
  EXPECT_EQ(n, 1u) << log_;
}

TEST_F(LoadSave, HookChainsReachTheHandlersBeforeAndAfter) {
  static u8 before[28];
  // These handlers are in place before open_title(), because the module takes up the ones it finds
  // when it starts and passes on to them what isn't its own, such as record 0x6000 and message
  // type 5.
  VaskHook_MenuExtra = [](s32 kind, u32 id) -> void* { return kind == 0 && id == 0x6000 ? before : nullptr; };
  VaskHook_CardMessageSkip = [](s32 type, s32) -> s32 { return type == 5 ? 7 : 0; };
  open_title();
  // A module started later chains after this one.
  static void* (*mine)(s32, u32);
  mine = VaskHook_MenuExtra;
  VaskHook_MenuExtra = [](s32 kind, u32 id) -> void* { return mine(kind, id); };
  EXPECT_NE(VaskHook_MenuExtra(0, 0x7010), nullptr);
  // The call goes through three handlers: the later module's, this one's, which doesn't know
  // 0x6000, and the one set before it.
  EXPECT_EQ(VaskHook_MenuExtra(0, 0x6000), before);
  EXPECT_EQ(VaskHook_MenuExtra(1, 0x7012), nullptr) << "no badge made yet";
  EXPECT_EQ(VaskHook_MenuExtra(0, 0x7020), nullptr) << "no list built yet";
  EXPECT_EQ(VaskHook_MenuExtra(2, 0x7010), nullptr);
  EXPECT_EQ(VaskHook_MenuDataExtra(0x7000), nullptr);
  EXPECT_EQ(VaskHook_CardMessageSkip(5, 1), 7);
  EXPECT_EQ(VaskHook_CardMessageSkip(12, 1), 0) << "no quiet load under way";

  // The questions' first answers: YES in normal play (New Game's only for a card without
  // a story), the game's in the console-accurate mode.
  EXPECT_EQ(VaskHook_ContinueInitialAnswer(1), 0);
  EXPECT_EQ(VaskHook_NewGameInitialAnswer(1, 0), 0);
  // 0 is YES. A second argument of 1 stands for a card with a story, where the game's own first
  // answer of 1 comes back.
  EXPECT_EQ(VaskHook_NewGameInitialAnswer(1, 1), 1);
  env_.set("VASK_PRESET", "accurate");
  pc_options_reset();
  EXPECT_EQ(VaskHook_ContinueInitialAnswer(1), 1);
  EXPECT_EQ(VaskHook_NewGameInitialAnswer(1, 0), 1);
}

TEST_F(LoadSave, PicksSwitchTheCardLoadQuietlyAndAskTheRightQuestion) {
  cardsavew::Save one;
  // 3 hours and 5 minutes, 11100 seconds.
  one.play_seconds = 3600.0f * 3 + 60 * 5;
  save_in(1, one, "First");
  save_in(2, {}, "Second");
  // A slot with a name but no save file is listed and can be picked; it leads to New Game's
  // question.
  put_text(slot(3) + "slot.ini", "name = Empty\ntessaron_accurate = 0\n");
  save_in(4, {}, "Vanishing");
  std::vector<uint8_t> broken = save_in(5, {}, "Broken");
  // One flipped bit in the body, past the GCI header and the save's header region, leaves the file
  // in place at its full size but damaged, so it is still listed and refused when picked.
  broken[64 + CARD_SAVE_HEADER_REGION + 4000] ^= 0x01;
  put(slot(5) + cardsavew::gci_name(), broken);
  save_in(6, {}, "Unreadable");
  save_in(7, {}, "Stuck");
  open_title();

  struct Case {
    const char* what;
    // Counted from 0, while slots count from 1: with slots 1 to 7 all listed, row 5 is slot 6.
    int row;  // list index picked
    int loadFails;  // slot whose card_load_title fails (-1), 0 none
    s32 next;
    int current;  // slot mounted after
    std::vector<int> loads;
    bool quiet;  // the "loaded" message was dropped
    const char* line;
  } cases[] = {
      {"the mounted slot", 0, 0, 2, 1, {}, false, "[load_save] picked slot 1 (First): Continue, Velmaris's question\n"},
      {"another slot", 1, 0, 2, 2, {2}, true, "[load_save] picked slot 2 (Second): Continue, Velmaris's question\n"},
      {"an empty slot", 2, 0, 5, 3, {3}, false, "[load_save] picked slot 3 (Empty): New Game's question\n"},
      {"a failed read", 5, 6, 1, 1, {6, 1}, true, "[load_save] slot 6 couldn't be read: back to slot 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before may have left another slot mounted, and both the messages and the expected
    // loads depend on starting from slot 1.
    ASSERT_EQ(pc_card_switch(1), 1);
    game_.loads.clear();
    game_.skipped.clear();
    game_.loadResult.clear();
    if (c.loadFails != 0) game_.loadResult[c.loadFails] = -1;
    // Slot 3 is empty, so its load gives 0, no story, and the module goes on to New Game's
    // question with next at 5.
    game_.loadResult[3] = 0;
    game_.opens = {{c.row, 0, nullptr}};
    // A value that no case expects, so a choice that didn't write *next would be seen.
    s32 next = -5;
    ASSERT_EQ(choose(6, &next), 1);
    EXPECT_EQ(next, c.next) << log_;
    EXPECT_TRUE(logged(c.line)) << log_;
    EXPECT_EQ(pc_saves_current(), c.current);
    EXPECT_EQ(game_.loads, c.loads);
    // Picking the slot already mounted loads nothing, so there is no hook answer to look at in
    // that case.
    if (!game_.skipped.empty()) {
      EXPECT_EQ(game_.skipped[0], c.quiet ? 1 : 0);
    }
    EXPECT_EQ(memcmp(game_.dimmedWhileOpen, "\x80\x80\x80", 3), 0);
    EXPECT_EQ(memcmp(game_.window + 136, "\0\0\0", 3), 0) << "the title window's colour comes back";
    // The question after a pick that asked: the port's, YES first; then the game's again.
    const bool asked = std::string(c.line).find("Velmaris's question") != std::string::npos;
    testing::internal::CaptureStderr();
    // 15394 is the game's own question. After a pick the port's text takes its place for one call,
    // and the second call below gets 15394 back.
    const u32 q = VaskHook_ContinueQuestion(15394);
    const std::string qlog = testing::internal::GetCapturedStderr();
    EXPECT_EQ(q, asked ? 0xFFF00015u : 15394u) << qlog;
    if (asked) {
      EXPECT_EQ(ls_own(0xFFF00015), u"game.card.load_done\ngame.main_menu.continue_now");
    }
    EXPECT_EQ(VaskHook_ContinueQuestion(15394), 15394u) << "after NO the next question is the game's";
  }

  // A vanished file and a damaged one: the notice, and the same slot selected again.
  ASSERT_EQ(pc_card_switch(1), 1);
  game_.selectedAtOpen.clear();
  // Two openings: the file is removed while the list is open, after the list has read the slots,
  // so the pick finds it gone and the list opens again with the notice. The second entry then
  // closes the list with -1.
  game_.opens = {{3, 0, [this] { std::filesystem::remove(slot(4) + cardsavew::gci_name()); }},
                 {0, -1, [] {
                    // The notice shows in the help box until the cursor moves.
                    EXPECT_EQ(VaskHook_TopMenuHelp(6), 0xFFF00012u);
                    EXPECT_EQ(ls_own(0xFFF00012), u"game.save_files.gone");
                    ls::list_step(1);
                    // A row's help text is 0xFFF00200 plus its list index. The step up went from
                    // index 3 to 2, and moving is what ends the notice.
                    EXPECT_EQ(VaskHook_TopMenuHelp(6), 0xFFF00200u + 2);
                  }}};
  s32 next = -5;
  ASSERT_EQ(choose(6, &next), 1);
  EXPECT_EQ(next, 1);
  EXPECT_TRUE(logged("[load_save] picked slot 4 (Vanishing), but its save file is gone: the list again\n")) << log_;
  ASSERT_EQ(game_.selectedAtOpen.size(), 2u);
  EXPECT_EQ(game_.selectedAtOpen[1], 3);
  EXPECT_TRUE(logged("[load_save] the save list closed (choice -1)\n")) << log_;
  EXPECT_EQ(pc_saves_current(), 1);

  game_.selectedAtOpen.clear();
  game_.opens = {{4, 0, nullptr}, {0, -1, nullptr}};
  ASSERT_EQ(choose(6, &next), 1);
  EXPECT_TRUE(logged("[load_save] picked slot 5 (Broken), but its save file is damaged: the list again\n")) << log_;
  // Index 4 is slot 5, so the list comes back on the damaged save and not at the top.
  EXPECT_EQ(game_.selectedAtOpen.at(1), 4);

  // A switch the card refuses stays on the slot: a save of the mounted card is open.
  CARDFileInfo info{};
  // A file held open on the mounted card makes the switch to slot 7 fail. It is closed again right
  // after the choice, since the rest of the test needs the card free.
  ASSERT_EQ(CARDOpen(0, "vexlorn_brekkaton", &info), CARD_RESULT_READY);
  game_.opens = {{6, 0, nullptr}};
  ASSERT_EQ(choose(6, &next), 1);
  CARDClose(&info);
  EXPECT_EQ(next, 1);
  EXPECT_TRUE(logged("[load_save] picked slot 7 (Stuck), but the card couldn't switch to it: staying on slot 1\n"))
      << log_;
  EXPECT_EQ(pc_saves_current(), 1);

  // In the console-accurate mode only accurate slots are listed and the question is the
  // game's, after the card's own "loaded" message.
  put_text(slot(1) + "slot.ini", "name = First\ntessaron_accurate = 1\n");
  env_.set("VASK_PRESET", "accurate");
  // The options are reset after the environment changes, so that the new mode holds for the choice
  // below.
  pc_options_reset();
  game_.opens = {{0, 0, [] { EXPECT_EQ(ls::saves().size(), 1u); }}};
  ASSERT_EQ(choose(6, &next), 1);
  EXPECT_EQ(next, 2);
  EXPECT_TRUE(logged("[load_save] picked slot 1 (First): Continue\n")) << log_;
  EXPECT_EQ(VaskHook_ContinueQuestion(15394), 15394u);
}

TEST_F(LoadSave, WithoutTheBagPicturesAPickLeavesTheMenuAsItWas) {
  game_.bag = nullptr;
  open_title();
  EXPECT_TRUE(logged("[load_save] the bag's pictures (menu_010) weren't found: no save list\n")) << log_;
  s32 next = -5;
  // Picked twice, to show that the first failure leaves the menu in a state where the same pick
  // gives the same answer: handled, with next at 1, back on the menu.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(choose(6, &next), 1);
    EXPECT_EQ(next, 1);
    EXPECT_TRUE(logged("[load_save] LOAD chosen, but the save list couldn't be made: staying on the menu\n")) << log_;
  }
  EXPECT_EQ(choose(1, &next), 0) << "other choices are the game's";
}

TEST_F(LoadSave, RowsArrowsAndScrolling) {
  open_title();
  u8 node[128] = {};
  // The arrow callbacks write their opacity to byte 103 of the node. One node serves both, so each
  // value is read before the next call overwrites it.
  auto arrows = [&](int* down, int* up) {
    ls::list_arrow_down(nullptr, node);
    *down = node[103];
    ls::list_arrow_up(nullptr, node);
    *up = node[103];
  };
  // Five rows show at a time, so these are an empty list, one that fits exactly and one with a
  // single row too many.
  for (int n : {0, 5, 6}) {
    SCOPED_TRACE(n);
    std::filesystem::remove_all(saves());
    ready();
    for (int i = 1; i <= n; ++i) save_in(i, {}, "Save " + std::to_string(i));
    game_.opens = {{0, -1, [&] {
                      int down = 0, up = 0;
                      arrows(&down, &up);
                      EXPECT_EQ(ls::saves().size(), size_t(n));
                      EXPECT_EQ(up, 0);
                      // From the top, the arrow down shows only when a sixth save lies below the
                      // five visible rows.
                      EXPECT_EQ(down, n == 6 ? 96 : 0);
                      // Eight steps are more than any of the lists has rows, so this also tests
                      // that the cursor stops at the end. With six saves it ends on the last
                      // visible row, 4, with the list scrolled by one: 1 + 4 is index 5.
                      for (int i = 0; i < 8; ++i) ls::list_step(2);
                      arrows(&down, &up);
                      EXPECT_EQ(ls::row(), n == 0 ? 0 : std::min(n - 1, 4));
                      EXPECT_EQ(ls::first_row(), n == 6 ? 1 : 0);
                      EXPECT_EQ(down, 0);
                      if (n == 6) {
                        EXPECT_GT(up, 0);
                      }
                      ls::list_on_row(nullptr, node);
                      int16_t y;
                      // The node's y is in the machine's own byte order, unlike the big-endian
                      // item records. Rows are 31 apart from 85, so row 4 gives 4 x 31 + 85 = 209.
                      memcpy(&y, node + 82, 2);
                      EXPECT_EQ(y, ls::row() * 31 + 85);
                      // Five steps bring index 5 back to 0, and shorter lists stop at the top.
                      for (int i = 0; i < 5; ++i) ls::list_step(1);
                      EXPECT_EQ(ls::first_row(), 0);
                      EXPECT_EQ(ls::row(), n == 6 ? 0 : 0);
                    }}};
    s32 next = 0;
    ASSERT_EQ(choose(6, &next), 1);
    EXPECT_EQ(next, 1);
  }
}

TEST_F(LoadSave, NamesAreCutAtCharacterStartsAndPlayTimesKeepTheirHours) {
  const std::string mark = "~";
  // Measures a text by its bytes, one unit each. The room covers the mark too: with 6 units "Wes
  // and Rui" keeps five letters and the "~".
  auto upTo = [](size_t room) { return [room](const std::string& t) { return t.size() <= room; }; };
  struct Case {
    std::string name;
    size_t room;
    std::string shown;
    bool cut;
  } cases[] = {
      {"Wes", 10, "Wes", false},
      {"Wes and Rui", 6, "Wes a~", true},
      {"Wes   Rui", 6, "Wes~", true},  // trailing spaces go before the mark
      {"\xC3\x89ric", 3, "\xC3\x89~", true},  // never inside a letter
      {"W", 0, "~", true},  // one wide letter: the mark alone
      {"", 0, "", false},
  };
  for (const Case& c : cases) {
    bool cut = false;
    EXPECT_EQ(ls::fit_name(c.name, upTo(c.room), mark, &cut), c.shown) << c.name;
    EXPECT_EQ(cut, c.cut) << c.name;
  }
  PcSaveInfo s{};
  EXPECT_EQ(ls::list_time(s), "");
  s.has_save = 1;
  // Seconds are dropped, not rounded: 3725 is 1 h 2 min 5 s and shows as "01:02". Hours are padded
  // to two digits but not held to them, so 363599 seconds show as "100:59".
  const struct {
    uint32_t seconds;
    const char* shown;
  } times[] = {{0, "00:00"}, {3725, "01:02"}, {360000 + 59 * 60 + 59, "100:59"}};
  for (const auto& t : times) {
    s.play_seconds = t.seconds;
    EXPECT_EQ(ls::list_time(s), t.shown);
  }

  // In a row: room is the row's width less the time, the region and the gap.
  save_in(1, {}, "A rather long name for a row of the list, longer than its room");
  // Sets the width of the list's rows to 500, the number the room is worked out from below.
  doredo::store_be16(item(510) + 6, 500);
  open_title();
  game_.opens = {{0, -1, nullptr}};
  s32 next = 0;
  ASSERT_EQ(choose(6, &next), 1);
  // The texts of a row have ids counted from a base by visible row: 0xFFF00100 for the name,
  // 0xFFF00180 for the time and 0xFFF00280 for the region.
  const std::u16string time = ls_own(0xFFF00180);
  EXPECT_EQ(time, u"01:02");
  const std::u16string name = ls_own(0xFFF00100);
  const int region =
      ls::saves()[0].region >= 1 && ls::saves()[0].region <= 3 ? int(ls_own(0xFFF00280).size()) * 8 + 12 : 0;
  // With no region tag the room is 500 - 4 - 40 - 42 = 414, or 51 letters of 8. The name has 62
  // letters, 496 wide, so it is cut with or without the tag.
  const int room = 500 - 4 - 5 * 8 - region - 42;
  EXPECT_LE(int(name.size()) * 8, room);
  const std::u16string mark16 = u"game.save_files.name_cut";
  ASSERT_GT(name.size(), mark16.size());
  EXPECT_EQ(name.substr(name.size() - mark16.size()), mark16);
  EXPECT_GT(int(name.size() + 1) * 8, room) << "the longest cut that fits";
  EXPECT_TRUE(logged("[load_save] row of slot 1: the name cut to \"")) << log_;
}

TEST_F(LoadSave, HelpLinesTellPlaceDateAndProgressAndFitTheBox) {
  save_in(1, {}, "First");
  open_title();
  // The answer is the text to show in the help box: the port's own for LOAD (6) and CONTINUE (1),
  // and 0 where the game's line stays, as for choice 3.
  EXPECT_EQ(VaskHook_TopMenuHelp(6), 0xFFF00010u);
  EXPECT_EQ(ls_own(0xFFF00010), u"game.main_menu.load_save_help");
  EXPECT_EQ(VaskHook_TopMenuHelp(1), 0xFFF00014u);
  EXPECT_EQ(ls_own(0xFFF00014), u"game.main_menu.continue_help name=First");
  EXPECT_EQ(VaskHook_TopMenuHelp(3), 0u);

  // Card time 0 is 2000-01-01 at midnight.
  PcSaveInfo s{};
  EXPECT_EQ(ls::help_date(s, 0, "en"),
            "game.save_files.date month=month.1 day=1 h=12 hh=00 mm=00 ampm=game.save_files.am");
  EXPECT_EQ(ls::help_date(s, -1, "en"), "") << "no card time and no file time";
  // -1 means that the card gives no time, and the file's time is then used. Card time 0 is a real
  // date and must not be taken for a missing one.
  s.saved_time = 1;
  EXPECT_NE(ls::help_date(s, -1, "en"), "");
  // Times past what the clock holds have no date (the card's or the file's).
  EXPECT_EQ(ls::help_date(s, INT64_MAX, "en"), "");
  s.saved_time = INT64_MAX;
  EXPECT_EQ(ls::help_date(s, -1, "en"), "");

  struct Case {
    const char* progress;
    int box;  // the help box's width; 0 measures nothing
    std::u16string line2;
  } cases[] = {
      // The key texts put a space after each value: three spaces of gap show as four.
      {"12:34,5,6", 0, u"game.save_files.progress time=12:34 gap=    snagged=5 purified=6"},
      {"12:34,5", 0, u"game.save_files.progress time=01:02 gap=    snagged=3 purified=2"},
      {"12:34,5,6", 8, u"game.save_files.progress_short time=12:34 gap=  snagged=5 purified=6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progress);
    env_.set("VASK_TEST_PROGRESS", c.progress);
    // A box 8 wide has room for a single letter. That makes the module turn to the short progress
    // text with its smaller gap, and cut the place down to its first letter and the mark.
    doredo::store_be16(item(2698) + 6, uint16_t(c.box));
    std::u16string help;
    game_.opens = {{0, -1, [&] {
                      // The id of the first row's help, asked for while the list is open, as
                      // choice 6 has its plain LOAD SAVE line otherwise.
                      EXPECT_EQ(VaskHook_TopMenuHelp(6), 0xFFF00200u);
                      help = ls_own(0xFFF00200);
                    }}};
    s32 next = 0;
    ASSERT_EQ(choose(6, &next), 1);
    // The help is two lines in one text, place and date, then progress. The check stops the test
    // if there is no line feed, since help.substr below would otherwise start from npos + 1, which
    // is 0.
    const size_t lf = help.find(u'\n');
    ASSERT_NE(lf, std::u16string::npos) << std::string(help.begin(), help.end());
    EXPECT_EQ(help.substr(lf + 1), c.line2);
    // A box too narrow for any line cuts the place after its first letter.
    const std::u16string place =
        c.box == 0 ? u"place=Room 260 gap=    date=" : u"place=Rgame.save_files.name_cut gap=  date=";
    // "game.save_files.where " is 22 letters long. The comparison ends at "date=", because the
    // date depends on the save.
    EXPECT_EQ(help.compare(0, 22 + place.size(), u"game.save_files.where " + place), 0)
        << std::string(help.begin(), help.end());
  }
}

TEST_F(LoadSave, TagsShowTheKindOfSaveAndTheAccurateBadgeSitsOnTheHelpBox) {
  save_in(1, {}, "Card");
  save_in(2, {}, "Long names");
  // Makes slot 2 count as the other kind of save, so the two rows must show different tags.
  env_.set("VASK_TEST_VASKSAVE", "2");
  open_title();
  u8 node[128] = {};
  std::vector<int> gci, vask;
  game_.opens = {{0, -1, [&] {
                    for (int r = 0; r < 2; ++r) {
                      // The callback sets the opacity for the row under the cursor: 255 when the
                      // tag fits that save and 0 when it doesn't, so one of the two tags shows on
                      // each row.
                      ls::list_tag_gci(nullptr, node);
                      gci.push_back(node[103]);
                      ls::list_tag_vask(nullptr, node);
                      vask.push_back(node[103]);
                      ls::list_step(2);
                    }
                  }}};
  s32 next = 0;
  ASSERT_EQ(choose(6, &next), 1);
  EXPECT_EQ(gci, (std::vector<int>{255, 0}));
  EXPECT_EQ(vask, (std::vector<int>{0, 255}));
  const u8* tagItem = static_cast<const u8*>(VaskHook_MenuExtra(0, 0x7020 + 17));
  ASSERT_NE(tagItem, nullptr);
  // The key has 23 letters, so the tag is 23 x 8 + 16 = 200 wide. Its right edge is held at 555,
  // which puts it at x = 355.
  const int tagW = int(std::u16string(u"game.save_files.tag_gci").size()) * 8 + 16;
  EXPECT_EQ(be16(tagItem, 6), tagW);
  EXPECT_EQ(be16(tagItem, 2), 555 - tagW);
  EXPECT_NE(doredo::load_be32(tagItem + 20), 0u) << "drawn through our callback";
  const u8* last = static_cast<const u8*>(VaskHook_MenuExtra(0, 0x7020 + 20));
  // The list's records run from 0x7020 to 0x7034 and are linked through offset 24. The last one
  // has the 0x40 mark and a link of 0, which is where the chain ends.
  EXPECT_EQ(last[0] & 0xC0, 0xC0);
  EXPECT_EQ(be16(last, 24), 0);
  EXPECT_EQ(be16(static_cast<const u8*>(VaskHook_MenuExtra(0, 0x7020)), 24), 0x7021);

  // The badge: only in the console-accurate mode, on CONTINUE's help box, once logged.
  VaskHook_TopMenuHelpDrawn(1, 0, 200, nullptr);
  EXPECT_TRUE(fake_->sprites.empty());
  env_.set("VASK_PRESET", "accurate");
  pc_options_reset();
  testing::internal::CaptureStderr();
  VaskHook_TopMenuHelpDrawn(1, 0, 200, nullptr);
  VaskHook_TopMenuHelpDrawn(1, 0, 200, nullptr);
  log_ = testing::internal::GetCapturedStderr();
  // 27 letters make 27 x 8 + 16 = 232. The badge is drawn relative to the text item at (698, 380),
  // so its x is 555 - 232 - 698 = -375 and its y is 57.
  const int badgeW = int(std::u16string(u"game.main_menu.accurate_tag").size()) * 8 + 16;
  ASSERT_EQ(fake_->sprites.size(), 2u);
  const auto& b = fake_->sprites[0];
  EXPECT_EQ(b.w, badgeW);
  EXPECT_EQ(b.h, 18);
  EXPECT_EQ(b.x, 555 - badgeW - 698);  // spot 1, beside the help text item at (698, 380)
  EXPECT_EQ(b.y, 437 - 380);
  // White, with the opacity the hook was called with in the lowest byte, so the badge fades
  // together with the help box.
  EXPECT_EQ(b.colour, 0xFFFFFF00u | 200);
  EXPECT_NE(VaskHook_MenuExtra(1, 0x7012), nullptr);
  const std::string spot =
      "[load_save] the accurate badge on the help box's frame (spot 1; text item at 698,380; badge " +
      std::to_string(badgeW) + " px at " + std::to_string(555 - badgeW) + ",437)\n";
  // The first and the last find are the same place only when the line occurs no more than once.
  // The next check makes sure that it is there at all, since two failed searches would be equal
  // too.
  EXPECT_EQ(log_.find(spot), log_.rfind(spot)) << log_;
  EXPECT_TRUE(logged(spot)) << log_;
  EXPECT_EQ(VaskHook_TopMenuHelp(1), 0u) << "CONTINUE keeps the game's help line";
}

// Without room for the tag texture the tags, their words and the badge beside them are left
// out quietly: the list's log has only its own lines.
TEST_F(LoadSave, WithoutRoomForTheTagTextureTheTagsAreLeftOutQuietly) {
  save_in(1, {}, "Card");
  open_title();
  static void* (*made)(s32, s32, s32);
  made = pc_game_ui.texture_create;
  // The tag texture is known by its height of 20. Refusing just that one leaves the list's other
  // textures to be made as usual.
  pc_game_ui.texture_create = [](s32 w, s32 h, s32 format) -> void* { return h == 20 ? nullptr : made(w, h, format); };
  game_.opens = {{0, -1, nullptr}};
  s32 next = 0;
  ASSERT_EQ(choose(6, &next), 1);
  for (int index : {17, 18, 19}) {
    const u8* it = static_cast<const u8*>(VaskHook_MenuExtra(0, 0x7020 + u32(index)));
    ASSERT_NE(it, nullptr) << index;
    // Without a callback at offset 20 nothing is drawn for these records. They stay in the list,
    // because the links between the records run through them, and the first two also get opacity
    // 0.
    EXPECT_EQ(doredo::load_be32(it + 20), 0u) << index;
    if (index != 19) EXPECT_EQ(it[1], 0) << index;
  }
  EXPECT_TRUE(logged("[load_save] the SAVE FILES list is ready\n")) << log_;
  size_t at = 0;
  // Goes through the log line by line and accepts four known lines, so that a message about the
  // missing texture fails the test and is printed.
  for (size_t end; (end = log_.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = log_.substr(at, end - at);
    const bool ours = line == "[load_save] the SAVE FILES list is ready" ||
                      line.rfind("[load_save] the save list opened in ", 0) == 0 ||
                      line.rfind("[load_save] help for slot 1: ", 0) == 0 ||
                      line == "[load_save] the save list closed (choice -1)";
    EXPECT_TRUE(ours) << line;
  }
}

// The bag screen's picture sheet on a synthetic disc: taken only at its size and format.
TEST_F(LoadSave, TheBagPicturesAreTakenFromTheDiscOnlyAtTheirSizeAndFormat) {
  game_.bag = nullptr;
  // Clears what other code may have hooked into disc reads, so that the synthetic image is read
  // without it.
  doredo_dvd_set_callback_dispatcher(nullptr);
  doredo_dvd_set_poll_hook(nullptr);
  doredo_dvd_set_status_hook(nullptr);
  doredo_dvd_set_read_timing(nullptr);
  struct Case {
    int w, h;
    uint32_t format;
    // The pixel bytes after the header. The last case is one byte short of 466560, to show that
    // the size has to match exactly and not just roughly.
    size_t bytes;
    const char* line;
  } cases[] = {
      {360, 322, 0x45, 466560,
       "[load_save] the bag's pictures are ready for the save list (360 x 322; wrap 256/257, "
       "filter 258/259/260)\n"},
      {360, 320, 0x45, 466560,
       "[load_save] the bag's pictures are 360 x 320 format 45 (466560 bytes): not as "
       "expected, no save list\n"},
      {360, 322, 0x44, 466560, "format 44 (466560 bytes): not as expected"},
      {360, 322, 0x45, 466559, "format 45 (466559 bytes): not as expected"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    fsys_test::Bytes tex(128, 0);
    tex[0] = uint8_t(c.w >> 8), tex[1] = uint8_t(c.w), tex[2] = uint8_t(c.h >> 8), tex[3] = uint8_t(c.h);
    fsys_test::put32(tex, 8, c.format);
    // The five sampling words are 0x100 to 0x104, which the log of the good case shows in decimal
    // as wrap 256/257 and filter 258/259/260.
    for (uint32_t k = 0; k < 5; ++k) fsys_test::put32(tex, 16 + 4 * k, 0x100 + k);
    // The pattern runs through all 256 byte values before it repeats, so pixels copied from a
    // wrong nearby offset don't compare equal.
    for (size_t i = 0; i < c.bytes; ++i) tex.push_back(uint8_t(i * 7 + 1));
    fsys_test::Entry e;
    e.id = 0x2000;
    e.name = "menu_010";
    e.data = tex;
    nodtest::ImageOptions o;
    o.files = {{"brekkatonbattle_menu.fsys", fsys_test::build_archive(0x77, {e})}};
    doredo_dvd_close();
    vask_test::TempFolder disc("loadsave_disc");
    ASSERT_TRUE(
        doredo_dvd_open(disc.write("bag" + std::to_string(n++) + ".iso", nodtest::build_image(o).flat()).c_str()));
    ls::reset();
    pc_title_disc_done();
    // The resource_find above also searches these textures, so a sheet made in an earlier case
    // would be found under the bag's id and hide a refusal.
    fake_->textures.clear();
    // Emptied as in SetUp, since open_title() starts the module again and it would otherwise chain
    // to its own handlers from the case before.
    VaskHook_MenuExtra = nullptr;
    VaskHook_CardMessageSkip = nullptr;
    open_title();
    EXPECT_TRUE(logged(c.line)) << log_;
    EXPECT_TRUE(logged("[load_save] LOAD SAVE is ready")) << "LOAD SAVE is added either way: " << log_;
    const u8* bag = pc_game_ui.resource_find(kLsBagTex);
    const bool good = std::string(c.line).find("ready") != std::string::npos;
    ASSERT_EQ(bag != nullptr, good);
    if (good) {
      // What the module registers are the bare pixels, without the file's 128-byte header.
      EXPECT_EQ(memcmp(bag, tex.data() + 128, 466560), 0);
      const auto made = std::find_if(fake_->textures.begin(), fake_->textures.end(),
                                     [&](const vask_test::GameUiFake::Texture& t) { return t.pixels == bag; });
      ASSERT_NE(made, fake_->textures.end());
      for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(made->sampling[k], 0x100 + k) << "the sheet's sampling word " << k;
    }
  }
  doredo_dvd_close();
  pc_title_disc_done();
}

TEST_F(LoadSave, TheRowsPrintNameTimeAndRegionAndTheFrameTakesTheListsColours) {
  save_in(1, {}, "One");
  put_text(slot(2) + "slot.ini", "name = Two\ntessaron_accurate = 0\n");
  open_title();
  u8 node[128] = {};
  // The list's box: 300 wide and 155 high, which is five rows of 31. The node holds them in the
  // machine's own byte order.
  const int16_t w = 300, h = 155;
  memcpy(node + 84, &w, 2);
  memcpy(node + 86, &h, 2);
  // A starting opacity other than the expected 114, so the check at the end shows that the bar's
  // callback wrote its own.
  node[103] = 77;
  game_.opens = {{0, -1, [&] {
                    ls::list_rows(nullptr, node);
                    ls::list_frame_colour(nullptr, node);
                    ls::list_bar(nullptr, node);
                  }}};
  s32 next = 0;
  ASSERT_EQ(choose(6, &next), 1);
  const int region = ls::saves()[0].region;
  // A save in one of the regions 1 to 3 prints name, time and region, and one in another region
  // only the first two. The empty slot after it adds two more.
  const size_t perSave = region >= 1 && region <= 3 ? 3 : 2;
  ASSERT_EQ(fake_->prints.size(), perSave + 2) << "the empty slot prints its name and an empty time";
  // The game prints a text by its id, written as "#" and the decimal number: 0xFFF00100 becomes
  // "#4293918976".
  EXPECT_EQ(fake_->prints[0].text, u"#" + ls_u16(std::to_string(0xFFF00100u)));
  EXPECT_EQ(fake_->prints[0].x, 0);
  EXPECT_EQ(fake_->prints[0].y, 0);
  // "01:02" is 5 x 8 = 40 wide and keeps 4 from the right edge: 300 - 40 - 4 = 256.
  EXPECT_EQ(fake_->prints[1].x, 300 - 5 * 8 - 4) << "the time right-aligned";
  if (perSave == 3) {
    static const u32 colours[4] = {0, 0xE0607EFF, 0x5B9BE0FF, 0x4FAE72FF};
    EXPECT_EQ(fake_->prints[2].colour, colours[region]);
    // The region ends 12 to the left of the time's start, at 300 - 40 - 16 = 244, and its own
    // width is taken off from there.
    EXPECT_EQ(fake_->prints[2].x, 300 - 5 * 8 - 16 - int(ls_own(0xFFF00280).size()) * 8);
  }
  EXPECT_EQ(fake_->prints[perSave].y, 31) << "the second row";
  // The second row's texts use the next id of each base, so its name is 0xFFF00101 and its time
  // 0xFFF00181.
  EXPECT_EQ(fake_->prints[perSave].text, u"#" + ls_u16(std::to_string(0xFFF00101u)));
  EXPECT_EQ(ls_own(0xFFF00181), u"");
  EXPECT_EQ(memcmp(node + 100, "\xC0\xC0\xC0", 3), 0);
  EXPECT_EQ(node[103], 114) << "the bar's own opacity";
  int16_t y;
  // The cursor hasn't moved, so the bar lies on row 0 at y = 85.
  memcpy(&y, node + 82, 2);
  EXPECT_EQ(y, 85);
}

}  // namespace
