// The debug menu's warps, camera switches and screen and sound tests over pair and sound
// tables of our own: the room, shop and name-entry mode paired with the entry index, the
// forced entry positions, the refused warp while a room change is pending, the camera's
// scene modes and the sound tests' play and kill (menu 10 and the camera window run in
// the menu system's own tests).
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "debug/debug_field_tests.h"
#include "debug_menu_fakes.h"
#include "kx/kx_thread.h"
#include "effect/fade.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"
#include "src/game/records/records_fixture.h"
#include "src/kx/kx_test_support.h"

namespace {

constexpr uint16_t kPadR = 0x0020;

// A pair table as the game data keeps it: big-endian 16-bit entry index and id.
std::vector<uint8_t> pairs(const std::vector<std::pair<int, int>>& list) {
  // The pair {5, 120} becomes the bytes 00 05 00 78. Writing byte by byte gives the same table on
  // a host of either byte order.
  std::vector<uint8_t> out;
  for (const auto& p : list) {
    out.push_back(uint8_t(p.first >> 8));
    out.push_back(uint8_t(p.first));
    out.push_back(uint8_t(p.second >> 8));
    out.push_back(uint8_t(p.second));
  }
  return out;
}

// Big-endian 16-bit ids without a count or an end mark: 0x102 becomes 01 02. The length goes in
// the separate _number variable that each test sets beside the pointer.
std::vector<uint8_t> sounds(const std::vector<int>& ids) {
  std::vector<uint8_t> out;
  for (int id : ids) {
    out.push_back(uint8_t(id >> 8));
    out.push_back(uint8_t(id));
  }
  return out;
}

// Runs with recording on, so the actions' outside calls become strings to compare. Each test
// points the global tables at a local vector and sets the matching count; both have to be right
// before an action is called.
class DebugFieldTests : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    EngineHeap::SetUp();
    debug_menu_fakes() = DebugMenuFakes{};
    debug_menu_fakes().record = true;
  }
  void TearDown() override {
    debug_menu_fakes() = DebugMenuFakes{};
    // The tables were vectors local to the test body and are already destroyed here. The pointers
    // and counts are cleared together so that no later test reads freed memory through them.
    dbg_room_pairs = dbg_shop_pairs = dbg_name_entry_pairs = nullptr;
    dbg_room_pairs_number = dbg_shop_pairs_number = dbg_name_entry_pairs_number = 0;
    snd_test_se = snd_test_se2 = snd_test_se_exclusive = snd_test_se2_exclusive = nullptr;
    snd_test_se_number = snd_test_se2_number = snd_test_se_exclusive_number = snd_test_se2_exclusive_number = 0;
    EngineHeap::TearDown();
  }
  std::vector<std::string>& calls() { return debug_menu_fakes().calls; }
};

// With R held the position is asked for first, even when the entry then overrides it: entry 99
// with 3 typed still goes to position 11. Entries 99 to 104 have positions of their own, while
// entry 5 uses the typed one, or 0 without R. An unpaired entry returns 0 without a warp, and only
// a cancelled number returns -1.
TEST_F(DebugFieldTests, AWarpGoesToThePairedRoomAtTheTypedOrForcedPosition) {
  const std::vector<uint8_t> rooms =
      pairs({{5, 120}, {99, 200}, {100, 201}, {101, 202}, {102, 203}, {103, 204}, {104, 205}});
  dbg_room_pairs = rooms.data();
  dbg_room_pairs_number = 7;
  struct Case {
    int32_t index;
    bool r;
    int64_t typed;  // the entry position typed with R held
    int32_t result;
    const char* call;  // the room change asked for, or null
  };
  const Case cases[] = {
      {5, false, 0, 0, "room 120 at 0"},
      {5, true, 3, 0, "room 120 at 3"},
      {99, true, 3, 0, "room 200 at 11"},
      {100, true, 3, 0, "room 201 at 10"},
      {101, false, 0, 0, "room 202 at 8"},
      {102, true, 1, 0, "room 203 at 13"},
      {103, true, 6, 0, "room 204 at 0"},
      {104, true, 6, 0, "room 205 at 0"},
      {7, false, 0, 0, nullptr},
      {7, true, 2, 0, nullptr},
      {5, true, kDebugNumberCancel, -1, nullptr},
  };
  for (const Case& c : cases) {
    DebugMenuFakes& f = debug_menu_fakes();
    f.calls.clear();
    f.held = c.r ? kPadR : 0;
    // Queued only when it will be taken. A number left over would be handed to the next case with
    // R.
    if (c.r) f.numbers.push_back(c.typed);
    EXPECT_EQ(dbgMenuWarpToRoom(c.index, 0), c.result) << c.index;
    std::vector<std::string> expected;
    if (c.r) expected.push_back("select 0");
    if (c.call != nullptr) expected.push_back(c.call);
    EXPECT_EQ(f.calls, expected) << c.index << (c.r ? " with R" : "");
  }
}

TEST_F(DebugFieldTests, PairTablesAreReadNoFurtherThanTheirOwnLength) {
  // A count past the table's length is refused down to it: the pair just behind the 153
  // rooms is never reached, the last of them is.
  std::vector<std::pair<int, int>> list;
  // Longer than the bound of 153 on purpose: a lookup that ran too far would find a real pair and
  // return a number, where a shorter table would make it read outside the vector.
  for (int i = 0; i < 160; ++i) list.push_back({1000 + i, 10 + i});
  const std::vector<uint8_t> rooms = pairs(list);
  EXPECT_EQ(dbgPairLookup(rooms.data(), 160, DBG_ROOM_PAIRS_MAX, 1000 + 152), 162);
  EXPECT_EQ(dbgPairLookup(rooms.data(), 160, DBG_ROOM_PAIRS_MAX, 1000 + 153), -1);
  // A count below the bound is the limit itself: with 3 pairs, entry 1003 is the fourth and is not
  // found.
  EXPECT_EQ(dbgPairLookup(rooms.data(), 3, DBG_ROOM_PAIRS_MAX, 1000 + 3), -1);
  EXPECT_EQ(dbgPairLookup(nullptr, 160, DBG_ROOM_PAIRS_MAX, 1000), -1);
  dbg_room_pairs = rooms.data();
  // The largest count possible. Entry 1159 is the last of the 160 pairs, so a warp to it would
  // show that the count had been believed.
  dbg_room_pairs_number = 0xFFFFFFFFu;
  EXPECT_EQ(dbgMenuWarpToRoom(1000 + 159, 0), 0);
  EXPECT_TRUE(calls().empty());
}

// The pending change is tested before the pad and the number: the warning sound and one line of
// text come, and 0 is returned.
TEST_F(DebugFieldTests, ChoosingARoomIsRefusedWhileAChangeIsPendingAndTypedWithR) {
  DebugMenuFakes& f = debug_menu_fakes();
  f.roomChangePending = true;
  f.held = kPadR;
  f.numbers.push_back(412);
  EXPECT_EQ(dbgMenuWarpSelect(0, 0), 0);
  EXPECT_EQ(calls(), std::vector<std::string>{"sound 38"});
  ASSERT_EQ(f.printed.size(), 1u);  // outside a thread no frame passes
  EXPECT_EQ(f.printed[0], std::string("200,240 FFFFFFFF ") + dbgMenuWarpBusyText);
  ASSERT_EQ(f.numbers.size(), 1u);  // nothing was asked

  // The 412 still queued from the refused attempt is taken now, which shows that the refusal did
  // not use it up.
  f.roomChangePending = false;
  f.calls.clear();
  EXPECT_EQ(dbgMenuWarpSelect(0, 0), 0);
  EXPECT_EQ(calls(), (std::vector<std::string>{"select 0", "room 412 at 0"}));
  f.calls.clear();
  f.numbers.push_back(kDebugNumberCancel);
  EXPECT_EQ(dbgMenuWarpSelect(0, 0), -1);
  EXPECT_EQ(calls(), std::vector<std::string>{"select 0"});
  f.calls.clear();
  // Without R the action asks nothing, warps nowhere and returns 1, which sets it apart from 0
  // after a warp and -1 after a cancel.
  f.held = 0;
  EXPECT_EQ(dbgMenuWarpSelect(0, 0), 1);
  EXPECT_TRUE(calls().empty());
}

// A global because the thread's body has no access to the test's locals. It is set only after the
// action has returned, and each run must clear it before creating the thread.
bool g_threadDone = false;
u32 busy_warp(u32, u32, u32, u32, u32, u32, u32, u32) {
  dbgMenuWarpSelect(0, 0);
  g_threadDone = true;
  return 0;
}

TEST_F(DebugFieldTests, OnAThreadTheWarningStaysForFifteenFrames) {
  ASSERT_EQ(KXthread(4), 1);
  debug_menu_fakes().roomChangePending = true;
  g_threadDone = false;
  ASSERT_NE(KXthreadCreate(10, 5, 0x10000, 1, 1, reinterpret_cast<void*>(busy_warp)), nullptr);
  // Holds the running total of printed lines after each frame. One line a frame gives 1, 2, 3 and
  // so on up to 15.
  std::vector<size_t> perFrame;
  // The limit of 40 frames turns a warning that never ends into a failed assertion instead of a
  // test that hangs.
  for (int frame = 0; frame < 40 && !g_threadDone; ++frame) {
    KXthreadExecuteAll();
    perFrame.push_back(debug_menu_fakes().printed.size());
  }
  ASSERT_TRUE(g_threadDone);
  EXPECT_EQ(debug_menu_fakes().printed.size(), 15u);
  // One line a frame: the count after each frame goes up by one.
  for (size_t i = 0; i + 1 < perFrame.size() && i < 15; ++i) EXPECT_EQ(perFrame[i], i + 1) << i;
}

// The row, passed as the second argument, picks the scene mode: rows 0 to 3 give 0, 5, 6 and 0.
// The list holds all six calls in order, so an extra or missing call would show as well.
TEST_F(DebugFieldTests, CameraActionsSetTheirSceneModesAndTheBoxRoomIsAMenuRoom) {
  EXPECT_EQ(dbgMenuCameraResetFloor(0, 0), 0);
  for (int32_t row = 0; row < 4; ++row) EXPECT_EQ(dbgMenuCameraSetType(0, row), 0);
  EXPECT_EQ(dbgMenuOpenPcBoxMenu(0, 0), 0);
  EXPECT_EQ(calls(), (std::vector<std::string>{"camera reset", "scene mode 0", "scene mode 5", "scene mode 6",
                                               "scene mode 0", "menu room 913"}));
}

// The shop and name-entry actions each search their own table: 41 is a shop entry, so the
// name-entry action finds nothing for it. An entry without a pair opens no screen and still
// returns 0. The party menu needs no table here, with 272 giving mode 1 and 273 mode 2.
TEST_F(DebugFieldTests, ScreenTestsOpenTheScreenPairedWithTheirEntry) {
  const std::vector<uint8_t> shops = pairs({{40, 3}, {41, 13}});
  const std::vector<uint8_t> names = pairs({{60, 2}, {61, 0}});
  dbg_shop_pairs = shops.data();
  dbg_shop_pairs_number = 2;
  dbg_name_entry_pairs = names.data();
  dbg_name_entry_pairs_number = 2;
  struct Case {
    int32_t (*action)(int32_t, int32_t);
    int32_t index;
    const char* call;
  };
  const Case cases[] = {
      {dbgMenuMenuTestVexlornMenu, 272, "party menu 1"},
      {dbgMenuMenuTestVexlornMenu, 273, "party menu 2"},
      {dbgMenuMenuTestShopMenu, 41, "shop 13"},
      {dbgMenuMenuTestShopMenu, 40, "shop 3"},
      {dbgMenuMenuTestShopMenu, 42, nullptr},
      {dbgMenuMenuTestNameEntryMenu, 60, "name entry 2 0"},
      {dbgMenuMenuTestNameEntryMenu, 61, "name entry 0 0"},
      {dbgMenuMenuTestNameEntryMenu, 41, nullptr},
  };
  for (const Case& c : cases) {
    calls().clear();
    EXPECT_EQ(c.action(c.index, 0), 0) << c.index;
    EXPECT_EQ(calls(), c.call != nullptr ? std::vector<std::string>{c.call} : std::vector<std::string>{}) << c.index;
  }
}

TEST_F(DebugFieldTests, SoundTestsPlayOrKillTheTypedPositionUntilCancelled) {
  const std::vector<uint8_t> plain = sounds({0x102, 0x200, 0x305});
  snd_test_se2 = plain.data();
  snd_test_se2_number = 3;
  DebugMenuFakes& f = debug_menu_fakes();
  // The first 1 plays position 1, which is 0x200 or 512. The second 1 finds it playing and kills
  // it. Position 3 is just past the last and does nothing, 0 plays 258, and the cancel ends the
  // loop with -1.
  for (int64_t n : {int64_t(1), int64_t(1), int64_t(3), int64_t(0), kDebugNumberCancel}) f.numbers.push_back(n);
  EXPECT_EQ(dbgMenuSoundTestSE2(0, 0), -1);
  EXPECT_EQ(calls(),
            (std::vector<std::string>{"number 0 mode 1", "play 512 volume 127", "number 0 mode 1", "kill 512",
                                      "number 0 mode 1", "number 0 mode 1", "play 258 volume 127", "number 0 mode 1"}));
  // Without a table every number names nothing.
  calls().clear();
  // Sound 258 is still listed as playing from the first half and would otherwise carry over.
  f.playing.clear();
  for (int64_t n : {int64_t(0), kDebugNumberCancel}) f.numbers.push_back(n);
  EXPECT_EQ(dbgMenuSoundTestSE(0, 0), -1);
  EXPECT_EQ(calls(), (std::vector<std::string>{"number 0 mode 1", "number 0 mode 1"}));
}

TEST_F(DebugFieldTests, ExclusiveSoundTestsFirstKillTheOtherPlayingSoundsOfTheirTable) {
  const std::vector<uint8_t> table = sounds({0x102, 0x200, 0x305});
  snd_test_se_exclusive = table.data();
  snd_test_se_exclusive_number = 3;
  DebugMenuFakes& f = debug_menu_fakes();
  // 0x102 and 0x305 belong to the table and are killed in table order before 0x200 plays. 999 is
  // not in the table, so it keeps playing and stays ahead of the newly added sound.
  f.playing = {0x102, 0x305, 999};
  for (int64_t n : {int64_t(1), kDebugNumberCancel}) f.numbers.push_back(n);
  EXPECT_EQ(dbgMenuSoundTestSEExclusive(0, 0), -1);
  EXPECT_EQ(calls(), (std::vector<std::string>{"number 0 mode 1", "kill 258", "kill 773", "play 512 volume 127",
                                               "number 0 mode 1"}));
  EXPECT_EQ(f.playing, (std::vector<uint32_t>{999, 0x200}));
}

TEST_F(DebugFieldTests, ASoundTableClaimingTooManySoundsIsTriedOnlyUpToItsBound) {
  // Eight ids more than the bound, so one step too far would play sound 12 and show in the list.
  // The last position allowed plays 11, and the filler 7 marks any other position.
  std::vector<int> ids(DBG_SOUND_TABLE_MAX + 8, 7);
  ids[DBG_SOUND_TABLE_MAX - 1] = 11;
  ids[DBG_SOUND_TABLE_MAX] = 12;
  const std::vector<uint8_t> table = sounds(ids);
  snd_test_se = table.data();
  snd_test_se_number = 0x7FFFFFFF;
  DebugMenuFakes& f = debug_menu_fakes();
  for (int64_t n : {int64_t(DBG_SOUND_TABLE_MAX), int64_t(DBG_SOUND_TABLE_MAX - 1), kDebugNumberCancel})
    f.numbers.push_back(n);
  EXPECT_EQ(dbgMenuSoundTestSE(0, 0), -1);
  EXPECT_EQ(calls(),
            (std::vector<std::string>{"number 0 mode 1", "number 0 mode 1", "play 11 volume 127", "number 0 mode 1"}));
}

}  // namespace

// The screen and message tests over the hero's party: synthetic species make two valid
// creatures and an invalid record.

namespace {

// Builds its creatures with the real record functions and then records the screens and fades. The
// party is left empty, so each test chooses which records fill slots 0 and 1.
class DebugScreenTests : public rectest::Tables {
 protected:
  void SetUp() override {
    rectest::Tables::SetUp();
    rectest::clear_species();
    rectest::clear_items();
    // Recording is still off here and is turned on only after the creatures exist, so the set-up
    // itself runs against the real functions and leaves nothing in the call list.
    debug_menu_fakes() = DebugMenuFakes{};
    rectest::SpeciesSpec empty;
    empty.name = 0;
    rectest::SpeciesSpec a;
    a.name = 700;
    rectest::publish_species({empty, a, a});
    rectest::publish_cubic_growth(0);
    uint32_t* stamp = rectest::low_record<uint32_t>();
    // Copied as bytes, so their order in memory does not depend on the host.
    memcpy(stamp, "\x0B\x03\x02\x02", 4);
    for (Vexlorn*& r : valid_) {
      r = rectest::low_record<Vexlorn>();
      vexlornCreate(r, 1, 20, stamp);
      ASSERT_EQ(vexlornCheckValid(r), 1);
    }
    invalid_ = rectest::low_record<Vexlorn>();
    // An all-zero record fails vexlornCheckValid, which the next assertion confirms before the
    // tests rely on it as the invalid creature.
    memset(invalid_, 0, sizeof *invalid_);
    ASSERT_EQ(vexlornCheckValid(invalid_), 0);
    debug_menu_fakes().record = true;
    // The fades are recorded, not run: none may be left pending by an earlier test.
    keptFade_ = _fadeWork;
    _fadeWork.pending = 0;
    // The thread system has to be up before any test creates a thread or an action starts one of
    // its own.
    ASSERT_EQ(KXthread(4), 1);
  }
  void TearDown() override {
    debug_menu_fakes() = DebugMenuFakes{};
    dbg_gift_pairs = nullptr;
    dbg_gift_pairs_number = 0;
    // The fade state is shared by the whole program, so the copy taken in SetUp goes back whatever
    // the test did.
    _fadeWork = keptFade_;
    rectest::clear_items();
    rectest::clear_species();
    rectest::Tables::TearDown();
  }
  // Runs the engine's threads for a few frames (every test thread ends within them).
  void frames(int n = 6) {
    for (int i = 0; i < n; ++i) KXthreadExecuteAll();
  }
  std::vector<std::string>& calls() { return debug_menu_fakes().calls; }

  Vexlorn* valid_[2] = {};
  Vexlorn* invalid_ = nullptr;
  FadeState keptFade_{};
};

// Only slot 0 counts: a valid creature in slot 1 does not help when the first is invalid. The
// action returns 0 in both cases, so the call list alone tells them apart.
TEST_F(DebugScreenTests, TheForgetAMoveScreenOpensForAValidFirstCreatureOnly) {
  DebugMenuFakes& f = debug_menu_fakes();
  f.party = {valid_[0], valid_[1]};
  EXPECT_EQ(dbgMenuMenuTestWazaMenu(0, 0), 0);
  EXPECT_EQ(calls(), std::vector<std::string>{"forget screen of slot 0 for move 37"});
  calls().clear();
  f.party = {invalid_, valid_[1]};
  EXPECT_EQ(dbgMenuMenuTestWazaMenu(0, 0), 0);
  EXPECT_TRUE(calls().empty());
}

TEST_F(DebugScreenTests, TheGiftSceneRunsOnAThreadWithThePairedGiftOrGiftZero) {
  const std::vector<uint8_t> gifts = pairs({{30, 5}, {31, 7}});
  dbg_gift_pairs = gifts.data();
  dbg_gift_pairs_number = 2;
  // Entries 31 and 30 take their paired gifts. Entry 99 has no pair, yet a scene still opens, with
  // gift 0, unlike the shop and name-entry tests where a missing pair opens nothing.
  for (const auto& c : std::vector<std::pair<int32_t, std::string>>{{31, "gift 7"}, {30, "gift 5"}, {99, "gift 0"}}) {
    calls().clear();
    EXPECT_EQ(dbgMenuMenuTestD2Present(c.first, 0), 0);
    EXPECT_TRUE(calls().empty()) << "the scene waits for the thread";
    frames();
    EXPECT_EQ(calls(), std::vector<std::string>{c.second}) << c.first;
  }
}

TEST_F(DebugScreenTests, TheEvolutionDemoPlaysBetweenFadesOnlyWithTwoValidCreatures) {
  DebugMenuFakes& f = debug_menu_fakes();
  f.party = {valid_[0], valid_[1]};
  EXPECT_EQ(dbgMenuMenuTestEvolution(0, 0), 0);
  frames();
  EXPECT_EQ(calls(), (std::vector<std::string>{"fade 3", "evolution of slot 0 into slot 1", "fade 2"}));
  // One invalid creature in either slot is enough to stop the demo. The list must be empty, so not
  // even the first fade may start.
  for (const std::vector<void*>& party :
       {std::vector<void*>{valid_[0], invalid_}, std::vector<void*>{invalid_, valid_[1]}}) {
    calls().clear();
    f.party = party;
    EXPECT_EQ(dbgMenuMenuTestEvolution(0, 0), 0);
    frames();
    EXPECT_TRUE(calls().empty());
  }
}

TEST_F(DebugScreenTests, EachRowOfTheMessageTestDoesItsOwnStep) {
  // One list per row, in the order the calls must come. Row 0 closes its message before the second
  // fade, and the last row calls nothing that is recorded.
  const std::vector<std::vector<std::string>> expected = {
      {"fade 3", "error message 17605", "error message closed", "fade 2"},
      {"battle message closed", "error message closed"},
      {"battle message closed"},
      {"value 49 = 2010"},
      {},
  };
  for (size_t row = 0; row < expected.size(); ++row) {
    calls().clear();
    EXPECT_EQ(dbgMenuMsgTest(0, int32_t(row)), 0);
    EXPECT_EQ(calls(), expected[row]) << row;
  }
}

// Thread body for the test below. The action waits for a button across frames, so it needs a
// thread that can give up control between them.
u32 message_check(u32, u32, u32, u32, u32, u32, u32, u32) {
  dbgMenuMsgCheck(0, 0);
  return 0;
}

TEST_F(DebugScreenTests, TheMessageCheckShowsATypedMessageUntilAOrB) {
  DebugMenuFakes& f = debug_menu_fakes();
  // Without R the action returns 1 and records nothing. The single "select 0" checked further down
  // comes from the second call alone.
  EXPECT_EQ(dbgMenuMsgCheck(0, 0), 1);
  f.held = kPadR;
  f.numbers.push_back(kDebugNumberCancel);
  EXPECT_EQ(dbgMenuMsgCheck(0, 0), -1);
  EXPECT_EQ(calls(), std::vector<std::string>{"select 0"});
  // On a thread the message stays until A is pressed.
  calls().clear();
  f.numbers.push_back(1234);
  ASSERT_NE(KXthreadCreate(10, 5, 0x10000, 1, 1, reinterpret_cast<void*>(message_check)), nullptr);
  // Six frames pass without a button and no closing call appears, which shows the thread is still
  // waiting with the message up.
  frames();
  EXPECT_EQ(calls(), (std::vector<std::string>{"select 0", "message 1234"}));
  f.aPressed = true;
  frames(2);
  EXPECT_EQ(calls(), (std::vector<std::string>{"select 0", "message 1234", "message closed"}));
}

}  // namespace

#include "debug/debug_menu.h"

namespace {

TEST_F(DebugFieldTests, TheMovieNameIsBuiltOnlyFromAFormatOfANameAndANumber) {
  // The format and stem are globals that the fixture does not restore, so the test puts them back
  // itself. Its checks are EXPECTs, which carry on after a failure, so the restoring lines are
  // reached.
  const char* const kept[2] = {dbgMenuMovieNameFormat, dbgMenuMovieNameStem};
  dbgMenuMovieNameStem = "mv/demo";
  struct Case {
    const char* format;
    const char* name;  // null: refused
  };
  // The format must take exactly a string and then a decimal number, since those are the arguments
  // supplied: "%d%s" has them reversed and "%s%d%s" wants a third. "%%" counts as plain text, and
  // a width of 2 pads 7 to " 7". A width of 123 and a lone percent sign at the end are refused
  // too.
  const Case cases[] = {
      {"%s%03d.thp", "mv/demo007.thp"},
      {"%s_%d.thp", "mv/demo_7.thp"},
      {"100%% %s%2d", "100% mv/demo 7"},
      {"%d%s", nullptr},
      {"%s", nullptr},
      {"%s%d%s", nullptr},
      {"%s%n", nullptr},
      {"%s%x", nullptr},
      {"%s%123d", nullptr},
      {"%s%d%", nullptr},
  };
  for (const Case& c : cases) {
    dbgMenuMovieNameFormat = c.format;
    char out[64] = "untouched";
    EXPECT_EQ(dbgMenuMovieName(out, sizeof out, 7), c.name != nullptr ? 1 : 0) << c.format;
    if (c.name != nullptr) {
      EXPECT_STREQ(out, c.name) << c.format;
    }
  }
  // A name longer than the buffer is refused, not cut.
  dbgMenuMovieNameFormat = "%s%03d.thp";
  // The full name "mv/demo007.thp" has 14 characters and needs 15 bytes with its terminator, so 8
  // cannot hold it.
  char small[8];
  EXPECT_EQ(dbgMenuMovieName(small, sizeof small, 7), 0);
  dbgMenuMovieNameFormat = kept[0];
  dbgMenuMovieNameStem = kept[1];
}

TEST_F(DebugFieldTests, TheMovieTestClosesTheRunningMovieAndOpensTheTypedOne) {
  const char* const kept[2] = {dbgMenuMovieNameFormat, dbgMenuMovieNameStem};
  dbgMenuMovieNameFormat = "%s%02d.thp";
  dbgMenuMovieNameStem = "mv/t";
  DebugMenuFakes& f = debug_menu_fakes();
  // The first call takes 12, which "%02d" turns into "mv/t12.thp". The second takes the cancel and
  // opens nothing. Both return 0, and both close the old movie before asking.
  f.numbers = {12, kDebugNumberCancel};
  EXPECT_EQ(dbgMenuMovieTest(0, 0), 0);
  EXPECT_EQ(calls(), (std::vector<std::string>{"movie close", "number 0 mode 1", "movie open mv/t12.thp"}));
  calls().clear();
  EXPECT_EQ(dbgMenuMovieTest(0, 0), 0);
  EXPECT_EQ(calls(), (std::vector<std::string>{"movie close", "number 0 mode 1"}));
  // A format from the data that is not a name and a number opens nothing.
  calls().clear();
  dbgMenuMovieNameFormat = "%s%s";
  // The number is still asked for: the format is checked only when the name is built, so the
  // refusal shows as a missing "movie open" after it.
  f.numbers = {3};
  EXPECT_EQ(dbgMenuMovieTest(0, 0), 0);
  EXPECT_EQ(calls(), (std::vector<std::string>{"movie close", "number 0 mode 1"}));
  dbgMenuMovieNameFormat = kept[0];
  dbgMenuMovieNameStem = kept[1];
}

// Set after the action returns, so the frame loop below can stop early. It keeps its value between
// runs and has to be cleared before the thread is created.
bool g_movieDone = false;
u32 movie_test(u32, u32, u32, u32, u32, u32, u32, u32) {
  dbgMenuMovieTest(0, 0);
  g_movieDone = true;
  return 0;
}

TEST_F(DebugFieldTests, OnAThreadTheMovieTestAsksOnlyOnceTheOldMovieHasGone) {
  ASSERT_EQ(KXthread(4), 1);
  DebugMenuFakes& f = debug_menu_fakes();
  // The fake answers "active" to three queries even after the close, standing in for a player that
  // takes some frames to stop.
  f.movieActiveFrames = 3;
  f.numbers = {kDebugNumberCancel};
  g_movieDone = false;
  ASSERT_NE(KXthreadCreate(10, 5, 0x10000, 1, 1, reinterpret_cast<void*>(movie_test)), nullptr);
  std::vector<size_t> seen;
  for (int frame = 0; frame < 20 && !g_movieDone; ++frame) {
    KXthreadExecuteAll();
    seen.push_back(calls().size());
  }
  ASSERT_TRUE(g_movieDone);
  EXPECT_EQ(calls(), (std::vector<std::string>{"movie close", "number 0 mode 1"}));
  // Three frames with the old movie still active pass before the number is asked for.
  ASSERT_GE(seen.size(), 4u);
  // After the third frame the list still holds only "movie close". The number request comes in a
  // later frame, once the fourth query answers 0.
  EXPECT_EQ(seen[2], 1u);
}

}  // namespace
