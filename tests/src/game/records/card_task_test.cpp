// The card save task on the card interface's folder card in a temporary folder: creating
// the file, saving and loading back, falling back from a damaged newest slot, refusing to
// overwrite a newer or another card's save, a failing write and a removed card. Messages
// and questions are recorded and answered through link wraps; frames are engine updates.
#include "records/card_task.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kx/kx_gapp.h"
#include "kx/kx_math.h"
#include "kx/kx_uses.h"
#include "records/card_save.h"
#include "records/savedata.h"
#include "records_fixture.h"
#include "support/temp_folder.h"
#include "vask/bridge/hooks.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint32_t> g_messages;  // ids opened, in turn
std::deque<int32_t> g_answers;  // yes/no rows to give (0 yes), then no
std::vector<int32_t> g_kinds;  // window kinds of the messages
int g_fail_writes = 0;  // writes to refuse with an I/O error
int g_reads = 0;
int g_remove_at_read = -1;  // the read during which the card is "removed"
std::vector<std::string> g_hooks;

void hook_start(s32 kind) { g_hooks.push_back("start " + std::to_string(kind)); }
void hook_end(s32 kind, s32 result) { g_hooks.push_back("end " + std::to_string(kind) + " " + std::to_string(result)); }

}  // namespace

extern "C" {
u32 __wrap_winMsgOpen(u8 kind, u32 key, u8, u8) {
  g_messages.push_back(key);
  g_kinds.push_back(kind);
  return 0;
}
void __wrap_winMsgClose(u8) {}
s32 __wrap_menuSubOpenYesNo(u8, s16, s16, s32) {
  if (g_answers.empty()) return 1;
  const s32 a = g_answers.front();
  g_answers.pop_front();
  return a;
}
s32 __real_CARDWriteAsync(CARDFileInfo* info, const void* addr, s32 length, s32 offset, CARDCallback callback);
s32 __wrap_CARDWriteAsync(CARDFileInfo* info, const void* addr, s32 length, s32 offset, CARDCallback callback) {
  if (g_fail_writes > 0) {
    --g_fail_writes;
    return CARD_RESULT_IOERROR;
  }
  return __real_CARDWriteAsync(info, addr, length, offset, callback);
}
s32 __real_CARDReadAsync(CARDFileInfo* info, void* addr, s32 length, s32 offset, CARDCallback callback);
s32 __wrap_CARDReadAsync(CARDFileInfo* info, void* addr, s32 length, s32 offset, CARDCallback callback) {
  if (g_reads++ == g_remove_at_read) memcardRequestCancel(info->chan, CARD_RESULT_NOCARD);
  return __real_CARDReadAsync(info, addr, length, offset, callback);
}
}  // extern "C"

namespace {

constexpr const char kFile[] = "vexlorn_brekkaton";

class CardTask : public rectest::Tables {
 protected:
  void SetUp() override {
    rectest::Tables::SetUp();
    rectest::clear_species();
    rectest::clear_items();
    std::vector<rectest::SpeciesSpec> species(198);
    species[0].name = 0;
    rectest::publish_species(species);
    rectest::publish_cubic_growth(0);
    rectest::publish_moves(std::vector<rectest::MoveSpec>(300));
    std::vector<rectest::ItemSpec> items(30);
    items[0].name = 0;
    rectest::publish_items(items);
    KXgappInit(8, 2);

    static std::atomic<int> counter{0};
    dir_ =
        fs::temp_directory_path() / ("vask-card-task-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "first");
    fs::create_directories(dir_ / "card");
    static bool once = [this] {
      CARDSetLoadType(CARD_GCIFOLDER);
      CARDSetFolderPath((dir_ / "first").string().c_str(), 0);
      CARDSetFolderPath((dir_ / "first-b").string().c_str(), 1);
      memcardInit();
      return true;
    }();
    (void)once;
    ASSERT_TRUE(doredo_card_switch_folder((dir_ / "card").string().c_str(), 0));
    ASSERT_NE(_memcardStatusPtr, 0u);

    previous_ = savedataBiosGetNowSavedataPtr();
    body_ = static_cast<uint8_t*>(savedataBiosGetSavedataBufferPtr());
    savedataBiosSetNowSavedataPtr(body_);
    gamedatasaveBiosSetMemcardID(body_, 0, 0);
    g_messages.clear();
    g_kinds.clear();
    g_answers.clear();
    g_hooks.clear();
    g_fail_writes = 0;
    g_reads = 0;
    g_remove_at_read = -1;
    VaskHook_CardTaskStart = hook_start;
    VaskHook_CardTaskEnd = hook_end;
  }
  void TearDown() override {
    VaskHook_CardTaskStart = nullptr;
    VaskHook_CardTaskEnd = nullptr;
    if (previous_ != nullptr) savedataBiosSetNowSavedataPtr(previous_);
    rectest::clear_items();
    rectest::clear_species();
    fs::remove_all(dir_);
    rectest::Tables::TearDown();
  }

  MemcardTaskState* task() { return reinterpret_cast<MemcardTaskState*>(uintptr_t(_memcardStatusPtr)); }

  // Runs a task to its end, one engine frame at a time: its result.
  int32_t run(int32_t kind) {
    memcardStartTask(kind, 0, 0);
    int32_t result = 0;
    for (int frame = 0; frame < 2000 && result == 0; ++frame) {
      KXgappUpdate();
      result = memcardGetTaskResult();
    }
    EXPECT_NE(result, 0) << "the card task of kind " << kind << " did not end within 2000 frames";
    memcardEndTask();
    return result;
  }

  // A live body of recognisable bytes with a save count: play that went on from the save
  // in memory, which keeps the card id that save carries.
  void fill_live(uint32_t seed, int32_t saveCount) {
    uint8_t id[8];
    memcpy(id, body_ + 8, sizeof id);
    uint32_t x = seed;
    for (int i = 0; i < SAVEDATA_SIZE; ++i) {
      x = x * 1103515245u + 12345u;
      body_[i] = uint8_t(x >> 16);
    }
    gamedatasaveBiosSetSavecount(body_, saveCount);
    memcpy(body_ + 8, id, sizeof id);
  }

  std::vector<uint8_t> file() {
    CARDFileInfo info{};
    std::vector<uint8_t> bytes;
    if (CARDOpen(0, kFile, &info) != 0) return bytes;
    bytes.resize(CARD_SAVE_FILE_SIZE);
    EXPECT_EQ(CARDRead(&info, bytes.data(), CARD_SAVE_FILE_SIZE, 0), 0);
    CARDClose(&info);
    return bytes;
  }
  void poke(int32_t offset, uint8_t value) {
    CARDFileInfo info{};
    ASSERT_EQ(CARDOpen(0, kFile, &info), 0);
    std::vector<uint8_t> block(8192);
    const int32_t at = offset & ~8191;
    ASSERT_EQ(CARDRead(&info, block.data(), 8192, at), 0);
    block[size_t(offset - at)] ^= value;
    ASSERT_EQ(CARDWrite(&info, block.data(), 8192, at), 0);
    CARDClose(&info);
  }
  static int32_t counter_of(const std::vector<uint8_t>& f, int slot) {
    return int32_t(kx_be32(f.data() + CARD_SAVE_HEADER_REGION + slot * CARD_SAVE_SLOT_SIZE + 4));
  }

  // Creates the file and makes the first save and a second one: slots 0 and 1 hold
  // counters 1 and 2, the live body is the second save.
  void two_saves() {
    g_answers = {0};
    ASSERT_EQ(run(1), 2);
    fill_live(7, 0);
    ASSERT_EQ(run(4), 4);  // a first save
    ASSERT_EQ(gamedatasaveBiosGetSavecount(body_), 1);
    ASSERT_EQ(run(4), 4);
    ASSERT_EQ(gamedatasaveBiosGetSavecount(body_), 2);
    const std::vector<uint8_t> f = file();
    ASSERT_EQ(counter_of(f, 0), 1);
    ASSERT_EQ(counter_of(f, 1), 2);
    g_messages.clear();
  }

  fs::path dir_;
  uint8_t* body_ = nullptr;
  void* previous_ = nullptr;
};

TEST_F(CardTask, AnEmptyCardAsksCreatesTheFileThenHasNoSave) {
  g_answers = {0};
  EXPECT_EQ(run(1), 2);
  // Create? (yes), the re-creation notice, created.
  EXPECT_EQ(g_messages, (std::vector<uint32_t>{15354, 15355, 15357}));
  EXPECT_EQ(g_kinds, (std::vector<int32_t>{2, 2, 2}));
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"start 1", "end 1 2"}));
  const std::vector<uint8_t> f = file();
  ASSERT_EQ(f.size(), size_t(CARD_SAVE_FILE_SIZE));
  EXPECT_EQ(memcmp(f.data(), "VEXLORN BREKKATON", 17), 0);
  EXPECT_TRUE(card_save::header_region_ok(f.data()));
  for (int slot = 0; slot < 3; ++slot) {
    const uint8_t* start = f.data() + CARD_SAVE_HEADER_REGION + slot * CARD_SAVE_SLOT_SIZE;
    EXPECT_EQ(start[0], 1);
    EXPECT_EQ(start[1], 1);
    EXPECT_EQ(kx_be32(start + 4), 0u) << slot;
    EXPECT_EQ(mcSumBe(start, 8), 0u) << slot;
  }
  g_messages.clear();
  EXPECT_EQ(run(1), 1);
  EXPECT_EQ(g_messages, (std::vector<uint32_t>{17637}));
  EXPECT_TRUE(memcardGetFlag41());

  // Declining the file, then declining to go on without saving, fails the load.
  fs::remove_all(dir_ / "card");
  fs::create_directories(dir_ / "card");
  ASSERT_TRUE(doredo_card_switch_folder((dir_ / "card").string().c_str(), 0));
  g_messages.clear();
  g_answers = {1, 1};
  EXPECT_EQ(run(1), -1);
  EXPECT_EQ(g_messages, (std::vector<uint32_t>{15354, 15685}));
  EXPECT_TRUE(file().empty());
}

TEST_F(CardTask, ASaveLoadsBackByteForByteButForTheFieldsASaveChanges) {
  two_saves();
  std::vector<uint8_t> saved(body_, body_ + SAVEDATA_SIZE);
  fill_live(99, 0);
  EXPECT_EQ(run(1), 3);
  EXPECT_EQ(g_messages, (std::vector<uint32_t>{17637}));
  // Bytes 4-7 hold the slot checksum and 24-27 the reserved word; the rest comes back.
  for (int at : {4, 5, 6, 7, 24, 25, 26, 27}) saved[size_t(at)] = body_[at];
  EXPECT_EQ(memcmp(saved.data(), body_, SAVEDATA_SIZE), 0);
  EXPECT_EQ(gamedatasaveBiosGetSavecount(body_), 2);
  EXPECT_EQ(task()->save_counter, 2);

  // A save continues the loaded counter into the next slot.
  g_messages.clear();
  EXPECT_EQ(run(4), 4);
  EXPECT_EQ(g_messages, (std::vector<uint32_t>{15364, 15366}));
  EXPECT_EQ(counter_of(file(), 2), 3);
}

TEST_F(CardTask, ADamagedNewestSlotFallsBackAndIsWrittenOver) {
  two_saves();
  const std::vector<uint8_t> second(body_, body_ + SAVEDATA_SIZE);
  ASSERT_EQ(run(4), 4);  // slot 2, counter 3: the newest
  const std::vector<uint8_t> first = file();
  poke(CARD_SAVE_HEADER_REGION + 2 * CARD_SAVE_SLOT_SIZE + 5000, 0x40);
  g_messages.clear();
  fill_live(5, 0);
  EXPECT_EQ(run(1), 3);
  // An older save was loaded (5) and written back (18).
  EXPECT_EQ(g_messages, (std::vector<uint32_t>{17441, 17443}));
  EXPECT_EQ(memcmp(body_ + 28, second.data() + 28, 1000), 0);
  const std::vector<uint8_t> f = file();
  EXPECT_EQ(counter_of(f, 2), 4);  // the slot after the loaded one, highest + 1
  EXPECT_EQ(counter_of(f, 0), 1);
  EXPECT_EQ(memcmp(f.data() + CARD_SAVE_HEADER_REGION, first.data() + CARD_SAVE_HEADER_REGION, 2 * CARD_SAVE_SLOT_SIZE),
            0);
  // The written-back slot is whole: it loads as the newest.
  g_messages.clear();
  fill_live(6, 0);
  EXPECT_EQ(run(1), 3);
  EXPECT_EQ(g_messages, (std::vector<uint32_t>{17637}));
  EXPECT_EQ(task()->save_counter, 4);
}

TEST_F(CardTask, ANewerOrAnotherCardsSaveIsNeverOverwritten) {
  // Another folder's save, made there with that folder's own card id.
  fs::create_directories(dir_ / "other");
  ASSERT_TRUE(doredo_card_switch_folder((dir_ / "other").string().c_str(), 0));
  g_answers = {0};
  ASSERT_EQ(run(1), 2);
  fill_live(11, 0);
  ASSERT_EQ(run(4), 4);
  ASSERT_TRUE(doredo_card_switch_folder((dir_ / "card").string().c_str(), 0));
  two_saves();
  const std::vector<uint8_t> before = file();
  const fs::path own = dir_ / "card" / "01-RQ4E-vexlorn_brekkaton.gci";
  const std::vector<uint8_t> ownFile = vask_test::read_bytes(own.string());
  struct Case {
    const char* name;
    int32_t counterInPlay;
    bool otherCardsSaveCopiedIn;
    const char* line;
  };
  const Case cases[] = {
      {"newer save on the card", 1, false, "[card] save check: newest count 2 > field_2c 1 (slot 1, kind 4)"},
      // The player copied the other folder's save over this one's: the card is this folder
      // still, the save in it is another card's.
      {"another card's save", 2, true, "[card] save check: card id"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.otherCardsSaveCopiedIn) {
      fs::copy_file(dir_ / "other" / "01-RQ4E-vexlorn_brekkaton.gci", own, fs::copy_options::overwrite_existing);
      ASSERT_TRUE(doredo_card_switch_folder((dir_ / "card").string().c_str(), 0));
    }
    const std::vector<uint8_t> was = file();
    task()->save_counter = c.counterInPlay;
    g_messages.clear();
    testing::internal::CaptureStdout();
    EXPECT_EQ(run(4), -1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
    // Notice, the refusal (19), save failed (15).
    EXPECT_EQ(g_messages, (std::vector<uint32_t>{15364, 15408, 17476}));
    EXPECT_EQ(file(), was);
  }
  std::ofstream(own, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(ownFile.data()), std::streamsize(ownFile.size()));
  ASSERT_TRUE(doredo_card_switch_folder((dir_ / "card").string().c_str(), 0));
  EXPECT_EQ(file(), before);
}

TEST_F(CardTask, ASaveAfterSwitchingFoldersNamesTheOtherCard) {
  // Folder B holds a save of its own with a low counter.
  fs::create_directories(dir_ / "b");
  ASSERT_TRUE(doredo_card_switch_folder((dir_ / "b").string().c_str(), 0));
  g_answers = {0};
  ASSERT_EQ(run(1), 2);
  fill_live(8, 0);
  ASSERT_EQ(run(4), 4);
  const std::vector<uint8_t> b = file();
  ASSERT_EQ(counter_of(b, 0), 1);
  // Folder A: the game loads a save with a higher counter from it.
  ASSERT_TRUE(doredo_card_switch_folder((dir_ / "card").string().c_str(), 0));
  two_saves();
  ASSERT_EQ(run(4), 4);
  fill_live(9, 0);
  ASSERT_EQ(run(1), 3);
  ASSERT_EQ(task()->save_counter, 3);
  // Then the player switches the slot to B and saves.
  ASSERT_TRUE(doredo_card_switch_folder((dir_ / "b").string().c_str(), 0));
  g_messages.clear();
  EXPECT_EQ(run(4), -1);
  // A different card is in the slot (16), save failed (15).
  EXPECT_EQ(g_messages, (std::vector<uint32_t>{15412, 17476}));
  EXPECT_EQ(file(), b);
  // Loading from B first makes B the card in play; its save is then written over as usual.
  fill_live(10, 0);
  ASSERT_EQ(run(1), 3);
  EXPECT_EQ(run(4), 4);
  EXPECT_EQ(counter_of(file(), 1), 2);
}

TEST_F(CardTask, TheNewestSaveLoadsUpToTheLastCounter) {
  two_saves();
  // Saves whose counters reach the top of the counter's range, as a long-used or edited
  // card can hold them. The console's counter would wrap to a negative one, which no
  // newest-slot choice counts: here the last counter writes nothing more.
  task()->save_counter = INT_MAX - 2;
  fill_live(21, 5);
  ASSERT_EQ(run(4), 4);
  ASSERT_EQ(counter_of(file(), 2), INT_MAX - 1);
  fill_live(22, 6);
  ASSERT_EQ(run(4), 4);
  ASSERT_EQ(counter_of(file(), 0), INT_MAX);
  const std::vector<uint8_t> last(body_, body_ + SAVEDATA_SIZE);
  fill_live(23, 0);
  g_messages.clear();
  ASSERT_EQ(run(1), 3);
  EXPECT_EQ(g_messages, (std::vector<uint32_t>{17637}));
  EXPECT_EQ(task()->save_counter, INT_MAX);
  EXPECT_EQ(memcmp(body_ + 28, last.data() + 28, 1000), 0) << "the save made last is the one that loads";
  // No counter is left above it: the next save is refused and the card stays as it is.
  const std::vector<uint8_t> before = file();
  g_messages.clear();
  testing::internal::CaptureStdout();
  EXPECT_EQ(run(4), -1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("[card] save counter 2147483647 is the last"), std::string::npos) << out;
  EXPECT_EQ(g_messages, (std::vector<uint32_t>{15364, 17476}));
  EXPECT_EQ(file(), before);
  fill_live(24, 0);
  ASSERT_EQ(run(1), 3);
  EXPECT_EQ(memcmp(body_ + 28, last.data() + 28, 1000), 0);

  // With the last save damaged the one before it loads, and is not written back above it.
  poke(CARD_SAVE_HEADER_REGION + 5000, 0x40);
  const std::vector<uint8_t> damaged = file();
  fill_live(25, 0);
  g_messages.clear();
  testing::internal::CaptureStdout();
  EXPECT_EQ(run(1), 3);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("is the last; nothing was written"), std::string::npos);
  EXPECT_EQ(g_messages, (std::vector<uint32_t>{17441, 17637}));
  EXPECT_EQ(gamedatasaveBiosGetSavecount(body_), 5 + 1) << "the save before the last";
  EXPECT_EQ(file(), damaged);
}

// A first save on a card whose file holds no save that checks and a damaged header region
// makes the file again whole; the repair of the header region is part of that. (The console
// keeps the repair asked for while reading, and its making of the new file then ends after
// the header region: a file without slots, status or result.)
TEST_F(CardTask, AFirstSaveOverADamagedFileMakesItAgainAndEnds) {
  two_saves();
  poke(100, 0x01);  // the header region's checksum fails
  for (int slot = 0; slot < 2; ++slot) poke(CARD_SAVE_HEADER_REGION + slot * CARD_SAVE_SLOT_SIZE + 5000, 0x40);
  fill_live(31, 0);
  const std::vector<uint8_t> played(body_, body_ + SAVEDATA_SIZE);
  g_messages.clear();
  EXPECT_EQ(run(9), 4);
  const std::vector<uint8_t> f = file();
  ASSERT_EQ(f.size(), size_t(CARD_SAVE_FILE_SIZE));
  EXPECT_TRUE(card_save::header_region_ok(f.data()));
  EXPECT_EQ(counter_of(f, 0), 1);
  CARDStat stat{};
  CARDFileInfo info{};
  ASSERT_EQ(CARDOpen(0, kFile, &info), 0);
  ASSERT_EQ(CARDGetStatus(0, info.fileNo, &stat), 0);
  CARDClose(&info);
  EXPECT_EQ(stat.commentAddr, 0u) << "the new file's status is set";
  fill_live(32, 0);
  EXPECT_EQ(run(1), 3);
  EXPECT_EQ(memcmp(body_ + 28, played.data() + 28, 1000), 0);
}

// A save file cut to half its size (a copy that never ended) is a damaged file of the card:
// the card answers that it is broken, and the load says so the game's way, by asking whether
// to format the card; declined, the load asks whether to go on without saving, and nothing is
// touched. Accepted, the format keeps the damaged file in "_deleted" (byte for byte), the
// task finds no save and asks to create one, and the new file is made beside it.
TEST_F(CardTask, ACutSaveFileIsToldByTheFormatQuestionAndKeptWhenANewOneIsMade) {
  two_saves();
  const fs::path path = dir_ / "card" / ("01-RQ4E-" + std::string(kFile) + ".gci");
  std::vector<uint8_t> gci(fs::file_size(path));
  std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(gci.data()), std::streamsize(gci.size()));
  const std::vector<uint8_t> cut(gci.begin(), gci.begin() + gci.size() / 2);
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(cut.data()), std::streamsize(cut.size()));
  ASSERT_TRUE(doredo_card_switch_folder((dir_ / "card").string().c_str(), 0));
  g_answers = {1, 1};
  EXPECT_EQ(run(1), -1);
  // Format? (no), go on without saving? (no).
  EXPECT_EQ(g_messages, (std::vector<uint32_t>{15411, 15685}));
  EXPECT_EQ(fs::file_size(path), cut.size());

  g_messages.clear();
  g_answers = {0, 0};
  EXPECT_EQ(run(1), 2);
  // Format? (yes), formatting, formatted, create? (yes), the re-creation notice, created.
  EXPECT_EQ(g_messages, (std::vector<uint32_t>{15411, 15445, 15447, 15354, 15355, 15357}));
  std::vector<uint8_t> kept(cut.size());
  std::ifstream in(dir_ / "card" / "_deleted" / path.filename(), std::ios::binary);
  ASSERT_TRUE(in.read(reinterpret_cast<char*>(kept.data()), std::streamsize(kept.size())));
  EXPECT_EQ(kept, cut);
  EXPECT_EQ(fs::file_size(path), gci.size());
  fill_live(8, 0);
  EXPECT_EQ(run(4), 4) << "a first save in the new file";
}

TEST_F(CardTask, AFailingWriteIsReportedAndTheEarlierSaveStillLoads) {
  two_saves();
  const std::vector<uint8_t> second(body_, body_ + SAVEDATA_SIZE);
  const std::vector<uint8_t> before = file();
  fill_live(42, 2);
  g_fail_writes = 1;
  EXPECT_EQ(run(4), -1);
  // Notice, I/O error, save failed: never "saved".
  EXPECT_EQ(g_messages, (std::vector<uint32_t>{15364, 15451, 17476}));
  EXPECT_EQ(file(), before);
  EXPECT_EQ(gamedatasaveBiosGetSavecount(body_), 2);
  fill_live(1, 0);
  EXPECT_EQ(run(1), 3);
  EXPECT_EQ(memcmp(body_ + 28, second.data() + 28, SAVEDATA_SIZE - 28), 0);
}

TEST_F(CardTask, ARemovedCardRestartsTheTask) {
  two_saves();
  fill_live(3, 0);
  g_reads = 0;
  g_remove_at_read = 1;  // during the first slot header's read
  EXPECT_EQ(run(1), 3);
  // The header region and the three headers and a slot were read twice over, less none.
  EXPECT_EQ(g_reads, 2 * 5);
  EXPECT_EQ(gamedatasaveBiosGetSavecount(body_), 2);
}

// A card without the game's file, a damaged header region and a card taken out during the
// task are each told to the player by the task's messages and results; the task itself
// writes no line for them.
TEST_F(CardTask, AMissingFileADamagedHeaderRegionAndARemovedCardAreToldByMessagesAlone) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    int32_t kind;
    int32_t result;
    std::vector<uint32_t> messages;
  } cases[] = {
      {"an empty card, the file and going on declined",
       [&] {
         g_answers = {1, 1};
       },
       1,
       -1,
       {15354, 15685}},
      {"a save of played time to a card without the file", [&] { fill_live(5, 3); }, 4, -1, {15409, 17476}},
      {"a damaged header region",
       [&] {
         two_saves();
         poke(100, 0x01);
       },
       1,
       3,
       {17441, 17637}},
      {"the card taken out during a read",
       [&] {
         two_saves();
         g_reads = 0;
         g_remove_at_read = 1;
       },
       1,
       3,
       {17637}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_ / "card");
    fs::create_directories(dir_ / "card");
    ASSERT_TRUE(doredo_card_switch_folder((dir_ / "card").string().c_str(), 0));
    fill_live(5, 0);
    c.prepare();
    g_messages.clear();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int32_t result = run(c.kind);
    const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(g_messages, c.messages);
    EXPECT_EQ(out.find("[card]"), std::string::npos) << out;
    if (c.result == 3) EXPECT_TRUE(card_save::header_region_ok(file().data())) << "the region is written again";
  }
}

TEST_F(CardTask, BuffersComeFromTheEngineHeapAligned) {
  void* buffer = memcardAllocBuffer();
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer) % 32, 0u);
  EXPECT_EQ(memcardFreeBuffer(buffer), nullptr);
  EXPECT_EQ(memcardFreeBuffer(nullptr), nullptr);
  EXPECT_FALSE(memcardIsRetrying());
}

}  // namespace
