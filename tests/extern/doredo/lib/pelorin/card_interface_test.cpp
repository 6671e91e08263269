// The CARD interface over the card back ends. CARDInit acts once per process, so every
// case runs in a forked child and reports what went wrong on its standard error.
#include <gtest/gtest.h>

#include "support/child_process.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "doredo/config.h"
#include "pelorin/card.h"

namespace {

namespace fs = std::filesystem;
using vask_test::ChildResult;
using vask_test::has;

// Tally kept inside the forked child, where a failed gtest expectation would not reach the
// parent's results. A mismatch is printed and counted but stops nothing, so one run can report
// several; child() turns a non-zero count into exit code 1.
struct Checks {
  int bad = 0;
  // Both values are widened to long long, so s32 results and u32 fields share one check. An
  // unsigned 0xFFFFFFFF therefore compares as 4294967295, not as -1.
  void eq(long long got, long long want, const char* what) {
    if (got != want) {
      fprintf(stderr, "WRONG %s: %lld want %lld\n", what, got, want);
      ++bad;
    }
  }
  void ok(bool condition, const char* what) {
    if (!condition) {
      fprintf(stderr, "WRONG %s\n", what);
      ++bad;
    }
  }
};

struct Delivery {
  long long chan;
  long long result;
};
// The recorders are plain functions without captures, so what they see has to go into globals.
// Each child fills its own copy after the fork: entries never reach the parent or another case.
std::vector<Delivery> g_delivered;
std::vector<std::string> g_hooked;
std::vector<Delivery> g_dispatched;

void record_callback(s32 chan, s32 result) { g_delivered.push_back({chan, result}); }
// Flattens a hook call into one text, channel first, then operation and byte count. A write of two
// blocks on slot A becomes "0 write 16384", which lets a whole sequence be compared as a list of
// strings.
void record_hook(s32 chan, const char* op, s32 bytes) {
  g_hooked.push_back(std::to_string(chan) + " " + op + " " + std::to_string(bytes));
}
// The dispatcher is handed the callback and must run it itself. Without the second line
// g_dispatched would grow while g_delivered stayed empty.
void record_dispatch(DoredoCardCallback callback, s32 chan, s32 result) {
  g_dispatched.push_back({chan, result});
  callback(chan, result);
}

class CardInterface : public testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    // The process id separates test runs going on at the same time, and the counter separates the
    // cases within one process. The remove_all below clears what an earlier process with the same
    // id may have left.
    m_dir =
        fs::temp_directory_path() / ("pelorin-card-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    m_user = m_dir.string();
  }
  void TearDown() override { fs::remove_all(m_dir); }

  // Runs `body` in a child whose platform user folder is the scratch folder.
  ChildResult child(const std::function<void(Checks&)>& body) {
    // The configuration is changed inside the child, so the parent's copy stays as it was.
    // Standard error is captured, which puts the WRONG lines and the library's log lines together
    // in the result's `out`; the tests search that text after the exit code.
    return vask_test::run_child(
        [&] {
          // Only a pointer is stored here, so the text has to stay alive while the card code runs.
          // That is why m_user is a member of the fixture and not a temporary made from m_dir.
          doredo::g_config.userPath = m_user.c_str();
          doredo::g_config.logLevel = LOG_DEBUG;
          doredo::g_config.logCallback = nullptr;
          Checks checks;
          body(checks);
          return checks.bad == 0 ? 0 : 1;
        },
        vask_test::Capture::StandardError);
  }

  fs::path m_dir;
  std::string m_user;
};

// Checks both sides of the valid range: 2 is the first number past the two slots, -1 the last one
// before them. Each call must give -128, whether it returns at once or takes a callback.
TEST_F(CardInterface, ChannelOutOfRangeIsFatalAndCallsNothing) {
  const ChildResult r = child([](Checks& c) {
    doredo_card_set_timing_hooks(record_hook, nullptr);
    CARDSetLoadType(CARD_GCIFOLDER);
    CARDInit("RQ4E", "01");
    for (const s32 chan : {2, -1}) {
      // CARDReadAsync has no channel argument and takes it from the file info, so the bad number
      // is planted in the record's first field.
      CARDFileInfo info{chan, 0, 0, 0, 0};
      CARDStat stat{};
      u8 buffer[4] = {};
      c.eq(CARDCheck(chan), -128, "CARDCheck");
      c.eq(CARDCheckAsync(chan, record_callback), -128, "CARDCheckAsync");
      c.eq(CARDMountAsync(chan, nullptr, nullptr, record_callback), -128, "CARDMountAsync");
      c.eq(CARDCreateAsync(chan, "save", 8192, &info, record_callback), -128, "CARDCreateAsync");
      c.eq(CARDReadAsync(&info, buffer, 4, 0, record_callback), -128, "CARDReadAsync");
      c.eq(CARDFreeBlocks(chan, nullptr, nullptr), -128, "CARDFreeBlocks");
      c.eq(CARDGetStatus(chan, 0, &stat), -128, "CARDGetStatus");
      c.eq(CARDProbeEx(chan, nullptr, nullptr), -128, "CARDProbeEx");
      c.eq(CARDSetAttributesAsync(chan, 0, 0, record_callback), -128, "CARDSetAttributesAsync");
      c.eq(CARDGetResultCode(chan), -128, "CARDGetResultCode");
    }
    // The fatal result comes back through the return value alone. A caller waiting for its
    // callback after -128 would wait for ever.
    c.eq(static_cast<long long>(g_delivered.size()), 0, "callbacks");
    // The read hook is told the file's channel before it is tested.
    c.eq(static_cast<long long>(g_hooked.size()), 2, "hooks");
    // Two channels with one read each make the two entries. The check, mount, create and attribute
    // calls left none, so they turn the channel down before reaching the hook.
    c.ok(g_hooked.size() == 2 && g_hooked[0] == "2 read 4" && g_hooked[1] == "-1 read 4", "read hook");
  });
  EXPECT_TRUE(r.exited(0)) << r.out;
}

// Walks one save through its whole life on a new card: create, write, read, status, mount and
// delete. The order matters, since the expected deliveries and hook texts further down are
// compared by position.
TEST_F(CardInterface, FirstStartMakesAnEmptyFolderCardAndSavesRoundTrip) {
  const ChildResult r = child([&](Checks& c) {
    CARDSetLoadType(CARD_GCIFOLDER);
    CARDInit("RQ4E", "01");
    // The second start has other codes on purpose. Had it any effect, the folder would not be USA,
    // the save file would not carry 01-RQ4E, and the start line would be logged twice.
    CARDInit("GXXP", "99");
    c.ok(fs::is_directory(m_dir / "USA" / "Card A"), "slot A folder made");
    c.ok(!fs::exists(m_dir / "USA" / "Card B"), "slot B left alone");
    c.eq(CARDCheck(0), 0, "slot A ready");
    c.eq(CARDCheck(1), -3, "slot B no card");
    c.eq(doredo_card_get_type(0), DOREDO_CARD_GCI_DIRECTORY, "type");
    s32 bytes = 0;
    s32 files = 0;
    c.eq(CARDFreeBlocks(0, &bytes, &files), 0, "free blocks");
    // 16736256 is 2043 blocks of 8192 bytes, five fewer than the 2048 blocks that make up 16 MiB.
    c.eq(bytes, 16736256, "free bytes");
    c.eq(files, 127, "free files");

    doredo_card_set_callback_dispatcher(record_dispatch);
    // Installed after the start and the first checks, so the recorded list begins with the create.
    // The null second argument leaves the busy hook unset until the end of the case.
    doredo_card_set_timing_hooks(record_hook, nullptr);
    CARDFileInfo info{};
    c.eq(CARDCreateAsync(0, "save", 2 * 8192, &info, record_callback), 0, "create");
    c.eq(info.chan, 0, "info chan");
    c.eq(info.fileNo, 0, "info fileNo");
    c.ok(fs::exists(m_dir / "USA" / "Card A" / "01-RQ4E-save.gci"), "save file named by the codes of the first init");
    std::vector<u8> data(2 * 8192);
    for (size_t i = 0; i < data.size(); ++i) {
      data[i] = static_cast<u8>(i * 7 + 3);
    }
    c.eq(CARDWriteAsync(&info, data.data(), 2 * 8192, 0, record_callback), 0, "write");
    std::vector<u8> back(2 * 8192);
    // Length comes before offset: this reads the second block only, which is why the comparison
    // starts at data.begin() + 8192.
    c.eq(CARDReadAsync(&info, back.data(), 8192, 8192, record_callback), 0, "read");
    c.ok(std::equal(back.begin(), back.begin() + 8192, data.begin() + 8192), "read back");
    c.eq(info.offset, 0, "file info untouched by a read");
    // The refused length gives -11 and its own log line, tested below, but no "0 read -1" in the
    // hook list.
    c.eq(CARDRead(&info, back.data(), -1, 0), -11, "negative length");
    c.eq(CARDClose(&info), 0, "close");
    c.eq(CARDOpen(0, "missing", &info), -4, "open missing");
    // Opens by entry number instead of name. The failed open of "missing" just above does not stop
    // the same record from being filled again.
    c.eq(CARDFastOpen(0, 0, &info), 0, "fast open");

    CARDStat stat{};
    c.eq(CARDGetStatus(0, 0, &stat), 0, "status");
    c.ok(strcmp(stat.fileName, "save") == 0, "status name");
    c.eq(stat.length, 2 * 8192, "status length");
    // A file whose status was never set reports all bits set as its icon address. The next lines
    // change only the comment address and write the whole record back, then read it into a fresh
    // one to show it was stored.
    c.eq(stat.iconAddr, 0xFFFFFFFFu, "status icon address");
    stat.commentAddr = 0x20;
    c.eq(CARDSetStatusAsync(0, 0, &stat, record_callback), 0, "set status");
    CARDStat again{};
    c.eq(CARDGetStatus(0, 0, &again), 0, "status again");
    c.eq(again.commentAddr, 0x20, "status stored");
    c.eq(CARDGetStatus(0, 5, &again), -4, "status of a missing file");

    c.eq(CARDSetAttributesAsync(0, 0, 0, record_callback), 0, "attributes");
    // A mount without a callback is allowed and still reaches the hook, which is why "0 mount 0"
    // stands twice in the hook list while the deliveries hold no entry for this call.
    c.eq(CARDMountAsync(0, nullptr, nullptr, nullptr), 0, "mount without callback");
    c.eq(CARDMountAsync(0, nullptr, nullptr, record_callback), 0, "mount");
    c.eq(CARDDeleteAsync(0, "save", record_callback), 0, "delete");
    // Entry 0 was freed by the delete above, so the same number now means no file. The failure is
    // returned and also delivered, as the closing -4 of the expected results.
    c.eq(CARDFastDeleteAsync(0, 0, record_callback), -4, "delete again");

    const std::vector<long long> results = {0, 0, 0, 0, 0, 0, -4};
    c.eq(static_cast<long long>(g_delivered.size()), static_cast<long long>(results.size()), "deliveries");
    // Bounded by both sizes: if the count is already wrong, the check above reports it and this
    // loop still stays inside both lists.
    for (size_t i = 0; i < g_delivered.size() && i < results.size(); ++i) {
      c.eq(g_delivered[i].result, results[i], "delivered result");
    }
    c.eq(static_cast<long long>(g_dispatched.size()), static_cast<long long>(g_delivered.size()),
         "all through the dispatcher");
    // The hook is told of nine operations against seven deliveries. It also hears of the delete
    // that fails, and both ways of deleting, by name and by number, appear as "delete".
    const std::vector<std::string> hooks = {"0 create 0",    "0 write 16384",     "0 read 8192",
                                            "0 setstatus 0", "0 setattributes 0", "0 mount 0",
                                            "0 mount 0",     "0 delete 0",        "0 delete 0"};
    c.ok(g_hooked == hooks, "hooks in order");

    // Without a dispatcher the callback runs at once.
    doredo_card_set_callback_dispatcher(nullptr);
    g_delivered.clear();
    c.eq(CARDCheckAsync(0, record_callback), 0, "check");
    c.eq(static_cast<long long>(g_delivered.size()), 1, "direct delivery");
    // Still the seven from before: the callback of the check reached g_delivered without passing
    // through record_dispatch.
    c.eq(static_cast<long long>(g_dispatched.size()), 7, "dispatcher no longer used");

    // The second hook says whether a slot is busy. It answers yes for slot A, which turns the
    // ready card's result code into -1; slot B is not busy and keeps its -3 for no card.
    doredo_card_set_timing_hooks(nullptr, [](s32 chan) { return chan == 0; });
    c.eq(CARDGetResultCode(0), -1, "busy");
    c.eq(CARDGetResultCode(1), -3, "slot B");
  });
  EXPECT_TRUE(r.exited(0)) << r.out;
  EXPECT_EQ(vask_test::has(r.out, "CARD API Initialized BUILT <"), true) << r.out;
  // The first and last position of the start line are the same, so it was printed once, although
  // CARDInit was called twice. The check above rules out that both searches found nothing.
  EXPECT_EQ(r.out.find("CARD API Initialized"), r.out.rfind("CARD API Initialized")) << r.out;
  EXPECT_TRUE(has(r.out, "Failed to open file: missing")) << r.out;
  EXPECT_TRUE(has(r.out, "Failed to read -1 bytes from card")) << r.out;
  EXPECT_TRUE(has(r.out, "CARDSetAttributes is stubbed.")) << r.out;
}

// An empty card answers the game's look for its save through every entry number, and its
// deletion of a file not made yet, with "no file" and no error line; a deletion that fails
// (the card's folder for deleted saves is a file) still reports it.
TEST_F(CardInterface, AnEmptyCardAnswersNoFileWithoutErrorLinesAndAFailedDeleteStillReports) {
  const ChildResult empty = child([&](Checks& c) {
    CARDSetLoadType(CARD_GCIFOLDER);
    CARDInit("RQ4E", "01");
    CARDFileInfo info{};
    // Covers the 127 entry numbers a new card reports as free. A game that probes them all would
    // otherwise write 127 error lines at each start, hence the search for such lines after the
    // child ends.
    for (s32 n = 0; n < 127; ++n) c.eq(CARDFastOpen(0, n, &info), -4, "empty entry");
    c.eq(CARDDelete(0, "save"), -4, "delete of a file not made yet");
  });
  EXPECT_TRUE(empty.exited(0)) << empty.out;
  EXPECT_FALSE(has(empty.out, "Failed to open file at idx")) << empty.out;
  EXPECT_FALSE(has(empty.out, "Failed to delete file")) << empty.out;

  // A save of one block, and a plain file where the deleted saves' folder would be.
  std::vector<u8> save(64 + 8192, 0);
  // Builds the 64-byte header that stands before the data: game code in bytes 0 to 3, maker code
  // in 4 and 5, name from byte 8 on. Byte 57 is the low half of the big-endian block count, so 1
  // matches the 8192 bytes that follow.
  memcpy(save.data(), "RQ4E", 4);
  memcpy(save.data() + 4, "01", 2);
  strncpy(reinterpret_cast<char*>(save.data()) + 8, "save", 32);
  save[57] = 1;
  fs::create_directories(m_dir / "USA" / "Card A");
  std::ofstream(m_dir / "USA" / "Card A" / "01-RQ4E-save.gci", std::ios::binary)
      .write(reinterpret_cast<const char*>(save.data()), std::streamsize(save.size()));
  // A plain file under this name keeps a folder of the same name from being made, so the deletion
  // has nowhere to move the save. It must be in place before the second child deletes.
  std::ofstream(m_dir / "USA" / "Card A" / "_deleted") << "not a folder";
  const ChildResult occupied = child([&](Checks& c) {
    CARDSetLoadType(CARD_GCIFOLDER);
    CARDInit("RQ4E", "01");
    const s32 r = CARDDelete(0, "save");
    // -4 is excluded because it stands for a save that is not there, the case that stays quiet.
    // The save exists here, so the failure has to be another code, and the log line below is
    // expected.
    c.ok(r != 0 && r != -4, "the deletion fails");
  });
  EXPECT_TRUE(occupied.exited(0)) << occupied.out;
  EXPECT_TRUE(has(occupied.out, "Failed to delete file: save")) << occupied.out;
}

// Shows that a raw image is made at the start, holds data, and is looked for again on later calls:
// once the file is removed, the same slot answers -3.
TEST_F(CardInterface, RawImageMustBeThere) {
  const ChildResult r = child([&](Checks& c) {
    CARDSetLoadType(CARD_RAWIMAGE);
    CARDInit("RQ4E", "01");
    const fs::path image = m_dir / "MemoryCardA.USA.raw";
    // 16 MiB, or 2048 blocks of 8192 bytes; the image has its full size from the start, before any
    // save is in it.
    c.eq(static_cast<long long>(fs::file_size(image)), 16777216, "image made");
    c.eq(CARDCheck(0), 0, "ready");
    c.eq(doredo_card_get_type(0), DOREDO_CARD_RAW_IMAGE, "type");
    CARDFileInfo info{};
    c.eq(CARDCreate(0, "save", 8192, &info), 0, "create");
    const u8 data[5] = {1, 2, 3, 4, 5};
    // Five bytes at offset 100 are neither a whole block nor aligned to one. The write must be
    // accepted as it stands and read back from the same place.
    c.eq(CARDWrite(&info, data, 5, 100), 0, "write");
    u8 back[5] = {};
    c.eq(CARDRead(&info, back, 5, 100), 0, "read");
    c.ok(memcmp(back, data, 5) == 0, "read back");
    u64 serial = 0;
    c.eq(CARDGetSerialNo(0, &serial), 0, "serial");
    c.ok(serial != 0, "serial made at format");

    // Set only now, so the create and the transfers above are not counted in the two hook texts
    // expected at the end.
    doredo_card_set_timing_hooks(record_hook, nullptr);
    fs::remove(image);
    c.eq(CARDCheck(0), -3, "check without image");
    c.eq(CARDCheckAsync(0, record_callback), -3, "check async without image");
    // The two calls differ when the card is gone: the check returns -3 without running its
    // callback, while the create returns -3 and delivers it as well. Callers have to handle both.
    c.eq(static_cast<long long>(g_delivered.size()), 0, "no callback for check");
    c.eq(CARDCreateAsync(0, "other", 8192, &info, record_callback), -3, "create without image");
    c.eq(static_cast<long long>(g_delivered.size()), 1, "create delivers");
    c.ok(!g_delivered.empty() && g_delivered[0].result == -3, "create delivers NOCARD");
    // Two checks were made but one is recorded: CARDCheck bypasses the hook, CARDCheckAsync does
    // not.
    c.ok(g_hooked.size() == 2 && g_hooked[0] == "0 check 0" && g_hooked[1] == "0 create 0", "hooks");
  });
  EXPECT_TRUE(r.exited(0)) << r.out;
}

TEST_F(CardInterface, DefaultPathsFollowTheRegionLetter) {
  const ChildResult r = child([&](Checks& c) {
    char buffer[512];
    // An empty expected text marks a request that has no path; the size returned must then be 0.
    struct Case {
      const char* game;
      DoredoCardType type;
      s32 chan;
      std::string expected;
    };
    // The fourth letter picks the region: E gives USA, P gives EUR, J gives JAP, and the unknown X
    // falls back to USA. No path exists for a code of three letters, an unavailable type or slot
    // number 2.
    const Case cases[] = {
        {"RQ4E", DOREDO_CARD_GCI_DIRECTORY, 0, m_user + "/USA/Card A"},
        {"RQ4P", DOREDO_CARD_GCI_DIRECTORY, 1, m_user + "/EUR/Card B"},
        {"RQ4J", DOREDO_CARD_GCI_DIRECTORY, 0, m_user + "/JAP/Card A"},
        {"RQ4X", DOREDO_CARD_RAW_IMAGE, 0, m_user + "/MemoryCardA.USA.raw"},
        {"RQ4P", DOREDO_CARD_RAW_IMAGE, 1, m_user + "/MemoryCardB.EUR.raw"},
        {"RQ4", DOREDO_CARD_GCI_DIRECTORY, 0, ""},
        {"RQ4E", DOREDO_CARD_UNAVAILABLE, 0, ""},
        {"RQ4E", DOREDO_CARD_GCI_DIRECTORY, 2, ""},
    };
    for (const Case& k : cases) {
      const size_t size = doredo_card_get_path(k.game, k.type, k.chan, buffer, sizeof(buffer));
      // The size counts the terminator, so a path of 20 characters reports 21 and a result of 0
      // can only mean no path.
      c.eq(static_cast<long long>(size), k.expected.empty() ? 0 : static_cast<long long>(k.expected.size() + 1),
           k.game);
      c.ok(buffer == k.expected, k.expected.c_str());
    }
    // With no buffer the call just tells the size needed. That size less one is then used as the
    // largest buffer that is still too small.
    const size_t needed = doredo_card_get_path("RQ4E", DOREDO_CARD_GCI_DIRECTORY, 0, nullptr, 0);
    memset(buffer, 'z', sizeof(buffer));
    c.eq(static_cast<long long>(doredo_card_get_path("RQ4E", DOREDO_CARD_GCI_DIRECTORY, 0, buffer, needed - 1)),
         static_cast<long long>(needed), "one byte short");
    // A short buffer gets no cut path: the terminator goes to the first byte, the second keeps its
    // 'z', and the full size is returned so the caller can try again.
    c.ok(buffer[0] == '\0' && buffer[1] == 'z', "nothing but the empty text");
    c.eq(doredo_card_get_type(0), DOREDO_CARD_UNAVAILABLE, "before init");
    c.ok(!doredo_card_remount(0), "remount before init");
    c.ok(!doredo_card_switch_folder(m_user.c_str(), 0), "switch before init");

    // A base path naming a file loses the file name.
    memcpy(doredo::g_gameName, "RQ4P", 4);
    const std::string file = m_user + "/settings.ini";
    CARDSetLoadType(CARD_RAWIMAGE);
    // A type outside the known values must be ignored. If it replaced the raw type set just
    // before, slot B's path below would not end in .raw.
    CARDSetLoadType(static_cast<CARDFileType>(7));
    // The file settings.ini is never created, so its name is recognised from the path's text, not
    // by looking at the disk.
    CARDSetBasePath(file.c_str(), 5);
    CARDInit("RQ4P", "01");
    c.eq(doredo_card_get_path("RQ4P", DOREDO_CARD_RAW_IMAGE, 1, buffer, sizeof(buffer)) > 0, 1, "slot B path");
    c.ok(buffer == m_user + "/MemoryCardB.EUR.raw", "raw type kept, slot path from the base");
  });
  EXPECT_TRUE(r.exited(0)) << r.out;
  EXPECT_TRUE(has(r.out, "Path supplied a filename, discarding. New Path: " + m_user)) << r.out;
}

TEST_F(CardInterface, SwitchingFoldersKeepsTheSlotUsable) {
  fs::create_directories(m_dir / "other");
  const ChildResult r = child([&](Checks& c) {
    const std::string slotA = (m_dir / "first").string();
    // Set before the start, as the path calls require. The folder "first" does not exist yet and
    // is made by CARDInit.
    CARDSetFolderPath(slotA.c_str(), 0);
    CARDInit("RQ4E", "01");
    c.eq(CARDCheck(0), 0, "first folder made and ready");
    CARDFileInfo info{};
    c.eq(CARDCreate(0, "save", 8192, &info), 0, "create");
    // An open file belongs to the current folder, so the switch is refused and the slot keeps
    // working. The same call succeeds once the file is closed.
    c.ok(!doredo_card_switch_folder((m_dir / "other").string().c_str(), 0), "refused while a file is open");
    c.eq(CARDClose(&info), 0, "close");
    c.ok(doredo_card_switch_folder((m_dir / "other").string().c_str(), 0), "switched");
    c.eq(CARDOpen(0, "save", &info), -4, "the other folder has no save");
    // Unlike the start, a switch does not make a missing folder. It returns false and opens the
    // previous one again, which the next checks confirm for both the card and its path.
    c.ok(!doredo_card_switch_folder((m_dir / "missing").string().c_str(), 0), "missing folder");
    c.eq(CARDCheck(0), 0, "back on the previous folder");
    char buffer[512];
    doredo_card_get_path("RQ4E", DOREDO_CARD_GCI_DIRECTORY, 0, buffer, sizeof(buffer));
    c.ok(buffer == (m_dir / "other").string(), "previous path restored");
    c.ok(doredo_card_switch_folder(slotA.c_str(), 0), "switched back");
    c.eq(CARDOpen(0, "save", &info), 0, "save there again");
    // The save opened just above is still open, yet the remount succeeds; the refusal for open
    // files applies to switching.
    c.ok(doredo_card_remount(0), "remount");
    c.ok(!doredo_card_remount(1), "slot B has no folder yet but has a path");
  });
  EXPECT_TRUE(r.exited(0)) << r.out;
  EXPECT_TRUE(has(r.out, "Could not open TS card folder '" + (m_dir / "missing").string() + "': back to '" +
                             (m_dir / "other").string() + "'"))
      << r.out;
}

TEST_F(CardInterface, RawImageFunctionsListExtractInsertDelete) {
  const ChildResult r = child([&](Checks& c) {
    const std::string first = (m_dir / "first.raw").string();
    const std::string second = (m_dir / "second.raw").string();
    // A first image with one save, made through the port functions alone.
    std::vector<u8> gci(64 + 8192, 0);
    memcpy(gci.data(), "RQ4E01", 6);
    memcpy(gci.data() + 8, "save", 4);
    gci[57] = 1;  // one block, big-endian
    for (size_t i = 64; i < gci.size(); ++i) {
      gci[i] = static_cast<u8>(i);
    }
    // No CARDInit runs in this child: the raw functions work on the image path they are given, and
    // inserting makes the image if there is none.
    c.ok(doredo_card_raw_insert(first.c_str(), gci.data(), gci.size(), false), "insert into a new image");
    c.ok(!doredo_card_raw_insert(first.c_str(), gci.data(), gci.size(), false), "no second copy");
    std::vector<std::string> names;
    // The names come one by one through a plain function pointer, so the vector travels as the
    // user pointer and is cast back inside.
    c.ok(doredo_card_raw_list(
             first.c_str(), "RQ4E", "01",
             [](const char* name, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(name); },
             &names),
         "list");
    c.ok(names == std::vector<std::string>{"save"}, "listed");
    c.ok(!doredo_card_raw_list(
             first.c_str(), "RQ4", "01", [](const char*, void*) {}, nullptr),
         "short game code");

    const size_t size = doredo_card_raw_extract(first.c_str(), "RQ4E", "01", "save", nullptr, 0);
    c.eq(static_cast<long long>(size), 64 + 8192, "size needed");
    std::vector<u8> out(size);
    c.eq(static_cast<long long>(doredo_card_raw_extract(first.c_str(), "RQ4E", "01", "save", out.data(), out.size())),
         static_cast<long long>(size), "extract");
    // Compares only the data after the 64-byte header, since the header built by hand need not
    // come back byte for byte. The trip through the second image then starts from an extracted
    // save, and there the header must match too.
    c.ok(std::equal(out.begin() + 64, out.end(), gci.begin() + 64), "data kept");
    c.ok(doredo_card_raw_insert(second.c_str(), out.data(), out.size(), false), "into another image");
    std::vector<u8> again(size);
    doredo_card_raw_extract(second.c_str(), "RQ4E", "01", "save", again.data(), again.size());
    c.ok(again == out, "identical after the trip");

    c.ok(doredo_card_raw_delete(first.c_str(), "RQ4E", "01", "save"), "delete");
    c.ok(!doredo_card_raw_delete(first.c_str(), "RQ4E", "01", "save"), "delete again");
    // The list callback appends, so without this the name from the first listing would still be
    // there and the check for an empty list would fail.
    names.clear();
    doredo_card_raw_list(
        first.c_str(), "RQ4E", "01",
        [](const char* name, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(name); }, &names);
    c.ok(names.empty(), "gone");
    c.eq(static_cast<long long>(
             doredo_card_raw_extract((m_dir / "none.raw").string().c_str(), "RQ4E", "01", "save", nullptr, 0)),
         0, "no image");
  });
  EXPECT_TRUE(r.exited(0)) << r.out;
}

TEST_F(CardInterface, PathSetUpAfterInitEndsTheProgram) {
  // One child for each call, because each call ends its process. The index picks both the call and
  // the expected line, so the two must stay in the same order.
  for (int which = 0; which < 3; ++which) {
    const ChildResult r = child([&](Checks&) {
      CARDInit("RQ4E", "01");
      if (which == 0) CARDSetFolderPath("/tmp", 0);
      if (which == 1) CARDSetBasePath("/tmp", 0);
      if (which == 2) CARDDetectPelorin(0);
    });
    EXPECT_TRUE(r.aborted()) << r.out;
    const char* lines[] = {"CARDSetFolderPath() called after CARDInit()!", "CARDSetBasePath() called after CARDInit()!",
                           "CARDDetectPelorin() called after CARDInit()!"};
    EXPECT_TRUE(has(r.out, lines[which])) << r.out;
  }
}

TEST_F(CardInterface, EmulatorCardsFoundForBothSlots) {
  fs::create_directories(m_dir / "home/.local/share/pelorin-emu/TS/EUR/Card B");
  const ChildResult r = child([&](Checks& c) {
    setenv("HOME", (m_dir / "home").string().c_str(), 1);
    // By the XDG rules this variable takes the place of $HOME/.local/share. A value inherited from
    // the user's session would send the search away from the scratch home.
    unsetenv("XDG_DATA_HOME");
    // The detection runs before CARDInit and is given no game code, so the code is put in the
    // global first. Its P matches the EUR folder made above.
    memcpy(doredo::g_gameName, "RQ4P", 4);
    CARDDetectPelorin(5);
    CARDInit("RQ4P", "01");
    char buffer[512];
    doredo_card_get_path("RQ4P", DOREDO_CARD_GCI_DIRECTORY, 1, buffer, sizeof(buffer));
    c.ok(buffer == (m_dir / "home/.local/share/pelorin-emu/TS/EUR/Card B").string(), "slot B from the emulator");
    doredo_card_get_path("RQ4P", DOREDO_CARD_GCI_DIRECTORY, 0, buffer, sizeof(buffer));
    c.ok(buffer == m_user + "/EUR/Card A", "slot A gets its default");
    c.eq(CARDCheck(1), 0, "emulator card opened");
  });
  EXPECT_TRUE(r.exited(0)) << r.out;
  // The two spaces before "and" are the empty place of slot A, for which no emulator folder
  // exists; that slot then falls back to its default path.
  EXPECT_TRUE(
      has(r.out, "Detected Pelorin Card at:  and " + (m_dir / "home/.local/share/pelorin-emu/TS/EUR/Card B").string()))
      << r.out;
}

}  // namespace
