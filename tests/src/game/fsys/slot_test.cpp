// The archive slots end to end: a synthetic disc with a table of contents, an archive
// holding a packed entry and room modules, read through the disc timing model under the
// replay clock; plus the cache allocator and the disc error task on their own.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "doredo/byte_order.hpp"
#include "guarded_bytes.h"
#include "doredo/config.h"
#include "fsys/fsys_slot.h"
#include "kx/kx_dvd.h"
#include "kx/kx_gapp.h"
#include "kx/kx_mem.h"
#include "kx/kx_res.h"
#include "pc_arq.h"
#include "pc_disc_timing.h"
#include "pc_lowmem.h"
#include "pc_mem.h"
#include "pc_rel_link.h"
#include "pc_vi.h"
#include "vask/bridge/hooks.h"
#include "vask/bridge/startup.h"
#include "pelorin/ar.h"
#include "pelorin/dvd.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/os_thread.h"
#include "pelorin/vi.h"
#include "support/fsys_test_writer.h"
#include "support/disc_image_fixture.h"

namespace {

using fsys_test::Bytes;
using fsys_test::put32;
using testing::HasSubstr;

constexpr u32 kArchive = 0x00010203;
constexpr u32 kTextId = 0x1001;
constexpr u32 kModuleId = 0x2002;
constexpr u32 kBrokenModuleId = 0x2003;
constexpr u32 kTextGroup = 5;
constexpr u32 kModuleGroup = 7;
constexpr u32 kMainGlobal = 0x80400000;

u32 addr(const void* p) { return u32(reinterpret_cast<uintptr_t>(p)); }

// ---- Room modules -----------------------------------------------------------------------

u32 g_published = 0;
int g_native_prolog_calls = 0;
extern "C" void native_prolog(void) { ++g_native_prolog_calls; }

u32 resolve(u32 console) { return console == kMainGlobal ? addr(&g_published) : 0; }

// A module whose start code publishes the address of its data section in a main-program
// global and whose end code clears it again; the broken one has more sections than a
// module may have, and keeps a native function in its start-code field, which must not be
// called.
Bytes room_module(bool broken) {
  return fsys_test::room_module(kMainGlobal, broken ? 100 : 3,
                                broken ? addr(reinterpret_cast<const void*>(&native_prolog)) : 0);
}

// ---- Overlay files with failing reads -------------------------------------------------

struct File {
  std::string bytes;
  int* fail = nullptr;  // reads that fail before the next one succeeds
};
struct Cursor {
  File* file;
  size_t pos = 0;
};
int g_archive_failures = 0;

void* ov_open(void* user) { return new Cursor{static_cast<File*>(user)}; }
void ov_close(void* handle) { delete static_cast<Cursor*>(handle); }
s64 ov_read(void* handle, u8* buffer, size_t length) {
  auto* c = static_cast<Cursor*>(handle);
  if (c->file->fail != nullptr && *c->file->fail > 0) {
    --*c->file->fail;
    return -1;
  }
  if (c->pos >= c->file->bytes.size()) return 0;
  const size_t n = std::min(length, c->file->bytes.size() - c->pos);
  memcpy(buffer, c->file->bytes.data() + c->pos, n);
  c->pos += n;
  return s64(n);
}
s64 ov_seek(void* handle, s64 offset, s32) {
  static_cast<Cursor*>(handle)->pos = size_t(offset);
  return offset;
}

// ---- Entry groups ------------------------------------------------------------------------

struct Delivery {
  u32 archive, id, size, retrace;
  Bytes data;
};
std::vector<Delivery> g_delivered;

extern "C" void text_done(u32 archive, u32 id, u32 size) {
  const u8* p = static_cast<const u8*>(KXresGetResource(archive, id));
  Bytes data = p != nullptr ? Bytes(p, p + size) : Bytes{};
  g_delivered.push_back({archive, id, size, VIGetRetraceCount(), data});
}

int g_fast_loading = 0;
int option(const char* id) { return std::string(id) == "fast_loading" ? g_fast_loading : 0; }

void set_env(const char* name, const char* value) {
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

const Bytes& text() {
  static const Bytes t = fsys_test::text_like(3000, 9);
  return t;
}

class Slots : public testing::Test {
 protected:
  void SetUp() override {
    OSGetCurrentThread();  // the game thread
    set_env("VASK_VIRTUAL_CLOCK", "1");
    set_env("VASK_REPLAY_SPEED", "max");
    set_env("VASK_VIRTUAL_EPOCH", "0x1000");
    pc_vi_reset();
    pc_dvd_reset();
    pc_dvd_set_option_reader(option);
    pc_dvd_install();
    saved_mem2_ = doredo::g_config.mem2Size;
    doredo::g_config.mem2Size = 0x1000000;
    ASSERT_NE(ARInit(block_lengths_, 8), 0u);
    pc_ar_set_main_memory_check(pc_mem_console_range_ok);  // the heap lies in the low-memory area

    heap_ = static_cast<u8*>(pc_lowmem_alloc(kHeap));
    ASSERT_NE(heap_, nullptr);
    KXmemInit(0, heap_, heap_ + kHeap);
    KXresInit(300);
    KXgappInit(16, 4);
    pc_rel_reset();
    pc_rel_set_resolver(resolve);
    g_published = 0;
    g_native_prolog_calls = 0;
    g_delivered.clear();
    g_archive_failures = 0;

    const Bytes archive =
        fsys_test::build_archive(kArchive, {{kTextId, kTextGroup, text(), true, "text", ""},
                                            {kModuleId, kModuleGroup, room_module(false), false, "module", ""},
                                            {kBrokenModuleId, kModuleGroup, room_module(true), false, "broken", ""}});
    const Bytes toc = fsys_test::build_toc({{0x777, "/other"}, {kArchive, "/field/room"}});
    toc_.bytes.assign(toc.begin(), toc.end());
    archive_.bytes.assign(archive.begin(), archive.end());
    archive_.fail = &g_archive_failures;
    static const DoredoOverlayCallbacks callbacks{ov_open, ov_close, ov_read, ov_seek};
    doredo_dvd_overlay_callbacks(&callbacks);
    disc_ = nodtest::write_temp(nodtest::build_image().flat(), ".iso");
    ASSERT_TRUE(doredo_dvd_open(disc_.c_str()));
    const DoredoOverlayFile files[] = {{"/toc.bin", &toc_, toc_.bytes.size()},
                                       {"/field/room.fsys", &archive_, archive_.bytes.size()}};
    doredo_dvd_overlay_files(files, 2, nullptr);

    pc_fsys_reset();
    pc_kxdvd_reset();
    fsysTocPath = "/toc.bin";
    fsysGroupTable[0] = {0, kTextGroup, 0, addr(reinterpret_cast<const void*>(&text_done))};
    fsysGroupTable[1] = {0, kModuleGroup, addr(reinterpret_cast<const void*>(&fn_8017F3F8)),
                         addr(reinterpret_cast<const void*>(&fn_8017F484))};
    fsysGroupCount = 2;
    ASSERT_EQ(_fsysInitTOC(64, nullptr, 0, 0), 1);
    ASSERT_EQ(fsysTocSize, toc.size());
  }
  void TearDown() override {
    VaskHook_FsysCacheRoom = nullptr;
    VaskHook_FsysCacheReserved = nullptr;
    pc_arq_reset();
    for (u32 i = 0; i < fsysManager.maxSlots; ++i) {
      if (fsysSlots[i].fileInfo0 != 0) KXdvdClose(reinterpret_cast<KXDVDWork*>(uintptr_t(fsysSlots[i].fileInfo0)));
    }
    pc_fsys_reset();
    pc_kxdvd_reset();
    fsysTocPath = nullptr;
    pc_rel_reset();
    pc_rel_set_resolver(nullptr);
    doredo_dvd_close();
    doredo_dvd_overlay_files(nullptr, 0, nullptr);
    doredo_dvd_set_callback_dispatcher(nullptr);
    doredo_dvd_set_poll_hook(nullptr);
    doredo_dvd_set_status_hook(nullptr);
    pc_dvd_set_option_reader(nullptr);
    pc_dvd_reset();
    pc_ar_reset();
    pc_ar_set_main_memory_check(nullptr);
    doredo::g_config.mem2Size = saved_mem2_;
    for (const char* n : {"VASK_VIRTUAL_CLOCK", "VASK_REPLAY_SPEED", "VASK_VIRTUAL_EPOCH"}) set_env(n, nullptr);
    pc_vi_reset();
    remove(disc_.c_str());
    pc_lowmem_free(heap_);
  }

  // One game frame: the archive update, the engine's tasks, then the retrace.
  static void frame() {
    fsysUpdateTask();
    KXgappUpdate();
    pc_vi_request_retrace();
    OSRestoreInterrupts(OSDisableInterrupts());
  }
  // Runs `step` (a game frame) until `done`: as many frames as the disc work takes, however
  // slow a loaded machine is. The bound only keeps a load that never ends from hanging the
  // run; reaching it fails the test with a message.
  template <typename Done, typename Step>
  static void frames_until(Done done, const char* what, Step step) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() >= end) {
        ADD_FAILURE() << what << " did not happen within ten minutes of frames";
        return;
      }
      step();
    }
  }
  template <typename Done>
  static void frames_until(Done done, const char* what) {
    frames_until(done, what, frame);
  }
  // The disc of the table of contents, the archive and the external file of its entry.
  void use_files(File& archive, File& ext) {
    const DoredoOverlayFile files[] = {{"/toc.bin", &toc_, toc_.bytes.size()},
                                       {"/field/room.fsys", &archive, archive.bytes.size()},
                                       {"/field/ext.bin", &ext, ext.bytes.size()}};
    doredo_dvd_overlay_files(files, 3, nullptr);
  }
  static FSYSSlot* slot_of(u32 archive) {
    for (u32 i = 0; i < fsysManager.maxSlots; ++i) {
      if (fsysSlots[i].status != 0 && fsysSlots[i].fileHandle == archive) return &fsysSlots[i];
    }
    return nullptr;
  }
  static FSYSSubEntry* sub_of(FSYSSlot* slot, u32 id) {
    for (u32 i = 0; i < fsysSlotEntryCount(slot); ++i) {
      u8* e = fsysSlotEntry(slot, i);
      if (doredo::load_be32(e) == id) return reinterpret_cast<FSYSSubEntry*>(e + FSYS_SUB_ENTRY_OFFSET);
    }
    return nullptr;
  }

  static constexpr size_t kHeap = 4u << 20;
  u8* heap_ = nullptr;
  u32 block_lengths_[8] = {};
  u32 saved_mem2_ = 0;
  std::string disc_;
  File toc_;
  File archive_;
};

// One entry asked for: the header and the table of contents come off the disc, the
// packed entry's read completes at the retrace the model gave it, goes into the cache,
// is decoded by a job and handed to its group; the archive stays loaded and idle.
TEST_F(Slots, APackedEntryArrivesDecodedAtItsModelledRetrace) {
  EXPECT_EQ(fn_8017B2CC(kArchive), -1);
  ASSERT_EQ(fsysRequestEntry(kArchive, kTextId), 1);
  FSYSSlot* slot = slot_of(kArchive);
  ASSERT_NE(slot, nullptr);
  EXPECT_STREQ(slot->filename, "/field/room.fsys");
  EXPECT_EQ(fn_8017B2CC(kArchive), 1);

  double due = -1;
  u32 issued = 0;
  u32 arrived = 0;
  auto watch = [&] {
    FSYSSubEntry* sub = slot->padding05C == 1 ? sub_of(slot, kTextId) : nullptr;
    if (due < 0 && sub != nullptr && sub->state != 0) {
      // The entry's read is the last one issued so far.
      due = pc_dvd_drive_free();
      issued = VIGetRetraceCount();
    }
    if (due >= 0 && arrived == 0 && slot->status != 101) arrived = VIGetRetraceCount();
  };
  frames_until([] { return !g_delivered.empty(); }, "the entry's delivery",
               [&] {
                 fsysUpdateTask();
                 watch();
                 KXgappUpdate();
                 watch();
                 pc_vi_request_retrace();
                 OSRestoreInterrupts(OSDisableInterrupts());
                 watch();
               });
  ASSERT_GE(due, 0.0);
  EXPECT_EQ(arrived, std::max(issued, u32(due))) << "the read's completion is released at its modelled retrace";
  ASSERT_EQ(g_delivered.size(), 1u);
  EXPECT_EQ(g_delivered[0].archive, kArchive);
  EXPECT_EQ(g_delivered[0].id, kTextId);
  EXPECT_EQ(g_delivered[0].size, text().size());
  EXPECT_EQ(g_delivered[0].data, text());
  EXPECT_GE(g_delivered[0].retrace, arrived);

  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(slot->status, 1000);
  EXPECT_EQ(fn_8017B2CC(kArchive), 0);
  EXPECT_EQ(fsysIsEntryLoaded(kArchive, kTextId), 1);
  EXPECT_EQ(fn_8017B448(kArchive), 3);
  EXPECT_EQ(fsysFindLoadedArchive(kArchive, 1), kModuleId);
  EXPECT_EQ(slot->fileInfo0, 0u) << "a finished load gives the disc back";
  EXPECT_EQ(fsysManager.activeSlot, nullptr);
  // The header, the table of contents and the entry now live in the cache.
  EXPECT_NE(fn_8017F794(kArchive, 0, 0), 0u);
  EXPECT_NE(fn_8017F794(kArchive, 0, 1), 0u);
  EXPECT_NE(fn_8017F794(kArchive, kTextGroup, kTextId), 0u);

  // Asked again from the cache, synchronously, once its loader gave the first copy
  // up: decoded at once, no disc read.
  fn_800F9210(kArchive, kTextId);
  const u32 reads = pc_dvd_reads_started;
  ASSERT_EQ(fn_8017AF6C(kArchive, kTextId), 1);
  EXPECT_EQ(pc_dvd_reads_started, reads);
  ASSERT_EQ(g_delivered.size(), 2u);
  EXPECT_EQ(g_delivered[1].data, text());
}

// A whole-archive load links the room module, whose start code publishes its data; the
// module the linker refuses has its start code left alone.
TEST_F(Slots, AWholeArchiveLinksItsModuleAndRunsStartCodeOnlyWhenLinked) {
  testing::internal::CaptureStderr();
  ASSERT_EQ(fn_8017B3E4(kArchive), 1);
  FSYSSlot* slot = slot_of(kArchive);
  ASSERT_NE(slot, nullptr);
  frames_until([&] { return slot->status == 1000; }, "the archive's load");
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(slot->status, 1000);
  for (u32 id : {kTextId, kModuleId, kBrokenModuleId}) EXPECT_EQ(sub_of(slot, id)->state, 6u) << std::hex << id;

  const u8* module = static_cast<const u8*>(KXresGetResource(kArchive, kModuleId));
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(g_published, addr(module + 0x280)) << "the start code published the module's data";
  EXPECT_EQ(g_native_prolog_calls, 0);
  EXPECT_THAT(err, HasSubstr("[fsys] room module (group 66051, id 0x2003) did not link; its start code is not run"));

  // Releasing the linked module runs its end code; the refused one is only freed.
  fn_800F9210(kArchive, kModuleId);
  EXPECT_EQ(g_published, 0u);
  fn_800F9210(kArchive, kBrokenModuleId);
  EXPECT_EQ(g_native_prolog_calls, 0);
}

// A module's sizes are summed in 64 bits: a zero-filled section near 4 GB does not wrap
// round to a block smaller than the module, which the move would overrun.
TEST_F(Slots, AModuleWhoseSizesWrapRoundIsRefused) {
  Bytes m = room_module(false);
  put32(m, 0x20, 0xFFFFFFE0);  // the zero-filled section's size
  const u32 at = fn_8017F3F8(kModuleGroup, kModuleId, u32(m.size()));
  ASSERT_NE(at, 0u);
  memcpy(reinterpret_cast<void*>(uintptr_t(at)), m.data(), m.size());
  testing::internal::CaptureStderr();
  EXPECT_EQ(fn_8017F484(kModuleGroup, kModuleId, u32(m.size())), 0u);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("[fsys] room module (group 7, id 0x2002): 768 bytes and a zero-filled section of "
                             "4294967264 do not fit in 4 GB"));
  EXPECT_EQ(g_published, 0u);
  EXPECT_EQ(KXresGetResource(kModuleGroup, kModuleId), reinterpret_cast<void*>(uintptr_t(at))) << "nothing was moved";
}

// A module linked where it lies (version 2) is unlinked, its end code run, when its
// resource goes; a module that did not link and takes the same place later is only freed,
// and no word of its header is called.
TEST_F(Slots, AModuleLinkedWhereItLiesIsUnlinkedWithItsResource) {
  Bytes m = room_module(false);
  put32(m, 0x1C, 2);
  const u32 at = fn_8017F3F8(kModuleGroup, kModuleId, u32(m.size()));
  ASSERT_NE(at, 0u);
  memcpy(reinterpret_cast<void*>(uintptr_t(at)), m.data(), m.size());
  ASSERT_EQ(fn_8017F484(kModuleGroup, kModuleId, u32(m.size())), at);
  EXPECT_EQ(g_published, at + 0x280) << "the start code ran";
  fn_800F9210(kModuleGroup, kModuleId);
  EXPECT_EQ(g_published, 0u) << "the end code ran";

  Bytes broken = room_module(true);
  put32(broken, 0x1C, 2);
  put32(broken, 0x38, addr(reinterpret_cast<const void*>(&native_prolog)));
  ASSERT_EQ(fn_8017F3F8(kModuleGroup, kModuleId, u32(broken.size())), at) << "the same place";
  memcpy(reinterpret_cast<void*>(uintptr_t(at)), broken.data(), broken.size());
  testing::internal::CaptureStderr();
  fn_8017F484(kModuleGroup, kModuleId, u32(broken.size()));
  testing::internal::GetCapturedStderr();
  fn_800F9210(kModuleGroup, kModuleId);
  EXPECT_EQ(g_native_prolog_calls, 0);
}

// The counts the rest of the game reads natively are turned round where the module's start
// code says they lie, only as whole words: one off the word is left as it is, with a line.
TEST_F(Slots, AModuleCountOffTheWordIsLeftAsItIs) {
  for (const u32 offset : {0u, 1u}) {
    SCOPED_TRACE(offset);
    Bytes m = room_module(false);
    put32(m, 0x12C, offset), put32(m, 0x134, offset);  // the published address: data + offset
    put32(m, 0x280 + offset, 0x01020304);
    const u32 at = fn_8017F3F8(kModuleGroup, kModuleId, u32(m.size()));
    ASSERT_NE(at, 0u);
    memcpy(reinterpret_cast<void*>(uintptr_t(at)), m.data(), m.size());
    pc_common_rel_count_slots[0] = addr(&g_published);
    testing::internal::CaptureStderr();
    const u32 module = fn_8017F484(kModuleGroup, kModuleId, u32(m.size()));
    const std::string err = testing::internal::GetCapturedStderr();
    pc_common_rel_count_slots[0] = 0;
    ASSERT_NE(module, 0u);
    ASSERT_EQ(g_published, module + 0x280 + offset);
    const u8* count = reinterpret_cast<const u8*>(uintptr_t(g_published));
    if (offset == 0) {
      EXPECT_EQ(Bytes(count, count + 4), (Bytes{4, 3, 2, 1})) << "turned into native order";
    } else {
      EXPECT_EQ(Bytes(count, count + 4), (Bytes{1, 2, 3, 4}));
      EXPECT_THAT(err, HasSubstr("is off the word; left as it is"));
    }
    fn_800F9210(kModuleGroup, kModuleId);
  }
}

// The size an entry claims is held to the engine heap block the module lies in: a claim
// past a smaller block, or a module in memory the heap does not know, is refused before a
// byte past the block is read.
TEST_F(Slots, AModuleIsReadOnlyAsFarAsItsBlockReaches) {
  for (const u32 version : {2u, 3u}) {
    SCOPED_TRACE(version);
    Bytes m = room_module(false);
    put32(m, 0x1C, version);
    const u32 at = fn_8017F3F8(kModuleGroup, kModuleId, 0x100);
    ASSERT_NE(at, 0u);
    memcpy(reinterpret_cast<void*>(uintptr_t(at)), m.data(), 0x100);
    testing::internal::CaptureStderr();
    EXPECT_EQ(fn_8017F484(kModuleGroup, kModuleId, u32(m.size())), 0u);
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("[fsys] room module (group 7, id 0x2002): 768 bytes claimed, its engine heap block holds "
                          "fewer; not linked"));
    EXPECT_EQ(KXresGetResource(kModuleGroup, kModuleId), reinterpret_cast<void*>(uintptr_t(at)));
    fn_800F9210(kModuleGroup, kModuleId);
  }
  // Flush against an unreadable page, outside the heap.
  fsys_test::GuardedBytes outside(room_module(false));
  ASSERT_TRUE(outside.ok());
  KXresRegisterResource(outside.data(), kModuleGroup, kModuleId, nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(fn_8017F484(kModuleGroup, kModuleId, u32(outside.size() + 0x1000)), 0u);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("its engine heap block holds an unknown number"));
  fn_800F9210(kModuleGroup, kModuleId);
  EXPECT_EQ(g_published, 0u);
}

// A failed read is not left waiting for a completion that never comes, with nothing on
// the screen: it is issued again up to three times, and a read that keeps failing ends in
// the game's own disc error: the drive reports a fatal error, the slots stand still and the
// error task opens its fatal-error message for the rest of the run.
TEST_F(Slots, AFailedReadIsRetriedThenTakesTheDiscErrorPath) {
  g_archive_failures = 2;
  testing::internal::CaptureStderr();
  ASSERT_EQ(fsysRequestEntry(kArchive, kTextId), 1);
  frames_until([] { return !g_delivered.empty(); }, "the entry's delivery");
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(g_delivered.size(), 1u);
  EXPECT_EQ(g_delivered[0].data, text());
  EXPECT_THAT(err,
              HasSubstr("[fsys] /field/room.fsys: disc read of 64 bytes at 0x0 failed (-1); trying again (1 of 3)"));
  EXPECT_THAT(err, HasSubstr("trying again (2 of 3)"));
  EXPECT_EQ(KXdvdGetDriveStatus(), 0);

  for (int i = 0; i < 5; ++i) frame();
  g_archive_failures = 1000;
  testing::internal::CaptureStderr();
  ASSERT_EQ(fsysRequestEntry(kArchive, kModuleId), 1);
  FSYSSlot* slot = slot_of(kArchive);
  frames_until([] { return KXdvdGetDriveStatus() == -1; }, "the disc error");
  for (int i = 0; i < 3; ++i) frame();
  err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("failed 4 times; disc error"));
  EXPECT_THAT(err, HasSubstr("[dvd] /field/room.fsys: the disc cannot be read; showing the disc error"));
  EXPECT_EQ(KXdvdGetDriveStatus(), -1);
  EXPECT_EQ(fsysManager.driveStatus, -1);
  EXPECT_EQ(slot->archiveHandle, 0xFFFFFFFFu);
  EXPECT_EQ(lbl_8047B0F0, 10) << "the fatal-error message stays for the rest of the run";
  const s32 status = slot->status;
  frame();
  EXPECT_EQ(slot->status, status) << "no slot moves while the drive reports an error";
}

// An archive id that the table of contents does not have names no file: the line and the
// caller's stack, then, in place of the disc wrapper's assertion, whose panic would halt
// the game thread for good with nothing said, the program names the archive and ends with
// the start-up stop's code.
TEST_F(Slots, AnUnknownArchiveEndsTheProgramNamingIt) {
  EXPECT_EXIT(fsysRequestEntry(0xABCD, 1), testing::ExitedWithCode(PC_STARTUP_STOP_CODE),
              "no archive for file handle 0x0000ABCD \\(2 entries\\).*the caller:.*archive 0x0000ABCD \\(the file a "
              "room's or a scene's resources are read from\\), which the disc's table of archives \\(2 entries\\) does "
              "not name");
}

// Two archives in one frame: the second waits for the disc and starts when the first
// finishes.
TEST_F(Slots, ASecondArchiveWaitsForTheDisc) {
  const Bytes other = fsys_test::build_archive(0x777, {{0x1, kTextGroup, Bytes(100, 7), false, "a", ""}});
  File other_file{std::string(other.begin(), other.end())};
  const DoredoOverlayFile files[] = {{"/toc.bin", &toc_, toc_.bytes.size()},
                                     {"/field/room.fsys", &archive_, archive_.bytes.size()},
                                     {"/other.fsys", &other_file, other_file.bytes.size()}};
  doredo_dvd_overlay_files(files, 3, nullptr);
  ASSERT_EQ(fn_8017B3E4(kArchive), 1);
  ASSERT_EQ(fn_8017B3E4(0x777), 1);
  FSYSSlot* first = slot_of(kArchive);
  FSYSSlot* second = slot_of(0x777);
  EXPECT_EQ(second->status, 500);
  frames_until([&] { return second->status == 1000; }, "the second archive's load");
  EXPECT_EQ(first->status, 1000);
  EXPECT_EQ(second->status, 1000);
  ASSERT_EQ(g_delivered.size(), 2u);
  EXPECT_EQ(g_delivered[1].archive, 0x777u);
  EXPECT_EQ(g_delivered[1].data, Bytes(100, 7));
  // The last reference frees the slot.
  KXresReleaseById(0x777);
  EXPECT_EQ(second->status, 0);
  EXPECT_EQ(fn_8017B2CC(0x777), -1);
}

// Buffers of the bulk group: a bump allocator over a low-memory block, and a count of the
// entries delivered.
constexpr u32 kBulkGroup = 9;
u8* g_bulk = nullptr;
u32 g_bulk_used = 0;
u32 g_bulk_size = 0;
u32 g_bulk_done = 0;
extern "C" u32 bulk_alloc(u32, u32, u32 size) {
  const u32 n = (size + 31) & ~31u;
  if (g_bulk == nullptr || g_bulk_used + n > g_bulk_size) return 0;
  const u32 at = addr(g_bulk + g_bulk_used);
  g_bulk_used += n;
  return at;
}
extern "C" void bulk_done(u32, u32, u32) { ++g_bulk_done; }

// Loading an archive looks at each entry record a fixed number of times, however many
// entries it holds: the work is counted, not timed. Every entry has data, so each one is
// read on its own and the walk comes back to choose the next after it.
TEST_F(Slots, ATableOfContentsLoadsInWorkLinearInItsEntries) {
  constexpr u32 kSmall = 100, kLarge = 800;
  g_bulk_size = 64 * (kSmall + kLarge);
  g_bulk = static_cast<u8*>(pc_lowmem_alloc(g_bulk_size));
  ASSERT_NE(g_bulk, nullptr);
  g_bulk_used = 0;
  fsysGroupTable[2] = {0, kBulkGroup, addr(reinterpret_cast<const void*>(&bulk_alloc)),
                       addr(reinterpret_cast<const void*>(&bulk_done))};
  fsysGroupCount = 3;
  auto archive_of = [](u32 id, u32 n) {
    std::vector<fsys_test::Entry> entries;
    for (u32 i = 0; i < n; ++i) entries.push_back({0x3000 + i, kBulkGroup, Bytes(32, u8(i)), false, "e", ""});
    const Bytes b = fsys_test::build_archive(id, entries);
    return File{std::string(b.begin(), b.end())};
  };
  File small = archive_of(kArchive, kSmall);
  File large = archive_of(0x777, kLarge);
  const DoredoOverlayFile files[] = {{"/toc.bin", &toc_, toc_.bytes.size()},
                                     {"/field/room.fsys", &small, small.bytes.size()},
                                     {"/other.fsys", &large, large.bytes.size()}};
  doredo_dvd_overlay_files(files, 3, nullptr);

  double per_entry[2];
  int k = 0;
  for (const auto& [archive, n] : {std::pair<u32, u32>{kArchive, kSmall}, {0x777, kLarge}}) {
    g_bulk_done = 0;
    const uint64_t before = fsys_archive_records_checked();
    ASSERT_EQ(fn_8017B3E4(archive), 1);
    FSYSSlot* slot = slot_of(archive);
    ASSERT_NE(slot, nullptr);
    frames_until([&] { return slot->status == 1000; }, "the archive's load");
    ASSERT_EQ(slot->status, 1000);
    ASSERT_EQ(fsysSlotEntryCount(slot), n);
    EXPECT_EQ(g_bulk_done, n) << "every entry delivered";
    const uint64_t work = fsys_archive_records_checked() - before;
    EXPECT_LE(work, 8ull * n) << n << " entries";
    per_entry[k++] = double(work) / n;
  }
  EXPECT_LE(per_entry[1], per_entry[0] + 1.0) << "eight times the entries, the same work per entry";
  pc_lowmem_free(g_bulk);
  g_bulk = nullptr;
}

// Each entry's run-time words live in its record, which the loader reads and writes as
// whole words: a record off the word damages the table of contents, and no entry loads.
TEST_F(Slots, AnEntryRecordOffTheWordRefusesTheTableOfContents) {
  fsys_test::Layout layout;
  Bytes b = fsys_test::build_archive(
      kArchive,
      {{kTextId, kTextGroup, Bytes(64, 7), false, "a", ""}, {0x1002, kTextGroup, Bytes(64, 8), false, "b", ""}}, false,
      &layout);
  put32(b, layout.offsets + 4, u32(layout.records[1] + 1));
  File damaged{std::string(b.begin(), b.end())};
  const DoredoOverlayFile files[] = {{"/toc.bin", &toc_, toc_.bytes.size()},
                                     {"/field/room.fsys", &damaged, damaged.bytes.size()}};
  doredo_dvd_overlay_files(files, 2, nullptr);
  testing::internal::CaptureStderr();
  ASSERT_EQ(fn_8017B3E4(kArchive), 1);
  FSYSSlot* slot = slot_of(kArchive);
  ASSERT_NE(slot, nullptr);
  for (int i = 0; i < 600 && slot->status != 1000; ++i) frame();
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("its table of contents is damaged; no entries loaded"));
  EXPECT_EQ(slot->status, 1000);
  EXPECT_EQ(fsysSlotEntryCount(slot), 0u);
  EXPECT_TRUE(g_delivered.empty());
}

// Entry records that share bytes share run-time words: the state one entry's load writes
// lands on the other's buffer address, which its decode job then writes through. Such a
// table of contents is damaged, and no entry loads; the next archive loads as before.
TEST_F(Slots, EntryRecordsSharingBytesRefuseTheTableOfContents) {
  fsys_test::Layout layout;
  Bytes b = fsys_test::build_archive(
      kArchive, {{kTextId, kTextGroup, text(), true, "a", ""}, {0x1002, kTextGroup, Bytes(64, 8), false, "b", ""}},
      false, &layout);
  // The second record begins one word into the first: its state is the first's buffer.
  put32(b, layout.offsets + 4, u32(layout.records[0] + 4));
  File damaged{std::string(b.begin(), b.end())};
  const Bytes g = fsys_test::build_archive(0x777, {{kTextId, kTextGroup, text(), true, "a", ""}});
  File good{std::string(g.begin(), g.end())};
  const DoredoOverlayFile files[] = {{"/toc.bin", &toc_, toc_.bytes.size()},
                                     {"/field/room.fsys", &damaged, damaged.bytes.size()},
                                     {"/other.fsys", &good, good.bytes.size()}};
  doredo_dvd_overlay_files(files, 3, nullptr);
  testing::internal::CaptureStderr();
  ASSERT_EQ(fn_8017B3E4(kArchive), 1);
  FSYSSlot* slot = slot_of(kArchive);
  ASSERT_NE(slot, nullptr);
  for (int i = 0; i < 600 && slot->status != 1000; ++i) frame();
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("its table of contents is damaged; no entries loaded"));
  EXPECT_EQ(slot->status, 1000);
  EXPECT_EQ(fsysSlotEntryCount(slot), 0u);
  EXPECT_TRUE(g_delivered.empty());

  // The same entries in records of their own load and decode.
  ASSERT_EQ(fn_8017B3E4(0x777), 1);
  FSYSSlot* other = slot_of(0x777);
  ASSERT_NE(other, nullptr);
  frames_until([&] { return other->status == 1000; }, "the other archive's load");
  ASSERT_EQ(g_delivered.size(), 1u);
  EXPECT_EQ(g_delivered[0].data, text());
}

// A header whose table of contents is larger than its file keeps only the header: that
// is all the check reads, and it says once why no entry loads.
TEST_F(Slots, ATableOfContentsLargerThanItsFileIsNotReadPastTheHeader) {
  Bytes b = fsys_test::build_archive(kArchive, {{kTextId, kTextGroup, Bytes(64, 7), false, "a", ""}});
  put32(b, 0x1C, 0x00100000);
  File damaged{std::string(b.begin(), b.end())};
  const DoredoOverlayFile files[] = {{"/toc.bin", &toc_, toc_.bytes.size()},
                                     {"/field/room.fsys", &damaged, damaged.bytes.size()}};
  doredo_dvd_overlay_files(files, 2, nullptr);
  testing::internal::CaptureStderr();
  const uint64_t checked = fsys_archive_records_checked();
  ASSERT_EQ(fn_8017B3E4(kArchive), 1);
  FSYSSlot* slot = slot_of(kArchive);
  ASSERT_NE(slot, nullptr);
  for (int i = 0; i < 600 && slot->status != 1000; ++i) frame();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("a table of contents of 1048576 bytes in a file of"));
  EXPECT_THAT(err, testing::Not(HasSubstr("is damaged")));
  EXPECT_EQ(fsys_archive_records_checked(), checked) << "no record was looked at";
  EXPECT_EQ(slot->status, 1000);
  EXPECT_EQ(fsysSlotEntryCount(slot), 0u);
}

// A preload streams each entry into the cache from the place the table of contents gives:
// an entry said to run past the archive's file is not streamed, fails with a line, and the
// preload finishes with the others.
TEST_F(Slots, APreloadedEntryPastItsFileFailsAndTheOthersAreCached) {
  fsys_test::Layout layout;
  Bytes b = fsys_test::build_archive(
      kArchive,
      {{kTextId, kTextGroup, Bytes(64, 7), false, "a", ""}, {0x1002, kTextGroup, Bytes(64, 8), false, "b", ""}}, false,
      &layout);
  put32(b, layout.records[0] + 0x14, 0x00100000);  // stored bytes
  File damaged{std::string(b.begin(), b.end())};
  const DoredoOverlayFile files[] = {{"/toc.bin", &toc_, toc_.bytes.size()},
                                     {"/field/room.fsys", &damaged, damaged.bytes.size()}};
  doredo_dvd_overlay_files(files, 2, nullptr);
  testing::internal::CaptureStderr();
  ASSERT_EQ(fsysPreloadArchive(kArchive), 1);
  FSYSSlot* slot = slot_of(kArchive);
  ASSERT_NE(slot, nullptr);
  for (int i = 0; i < 600 && slot->status != 1000; ++i) frame();
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("entry 0x00001001: 1048576 bytes at 0x"));
  ASSERT_EQ(slot->status, 1000);
  EXPECT_EQ(sub_of(slot, kTextId)->state, 7u);
  EXPECT_EQ(sub_of(slot, 0x1002)->state, 4u);
  EXPECT_EQ(fn_8017F794(kArchive, kTextGroup, kTextId), 0u);
  EXPECT_NE(fn_8017F794(kArchive, kTextGroup, 0x1002), 0u);
}

// An external archive's entry whose path names a folder of the disc, not a file, is read
// from the archive itself: the folder is never opened (a failed open stops the program).
TEST_F(Slots, AnExternalPathNamingAFolderIsNotOpened) {
  const Bytes b = fsys_test::build_archive(kArchive, {{kTextId, kTextGroup, Bytes(64, 7), false, "a", "/field"}}, true);
  File archive{std::string(b.begin(), b.end())};
  const DoredoOverlayFile files[] = {{"/toc.bin", &toc_, toc_.bytes.size()},
                                     {"/field/room.fsys", &archive, archive.bytes.size()}};
  doredo_dvd_overlay_files(files, 2, nullptr);
  ASSERT_NE(DVDConvertPathToEntrynum("/field"), -1) << "the disc has the folder";
  ASSERT_EQ(fn_8017B3E4(kArchive), 1);
  FSYSSlot* slot = slot_of(kArchive);
  ASSERT_NE(slot, nullptr);
  for (int i = 0; i < 600 && slot->status != 1000; ++i) frame();
  ASSERT_EQ(slot->status, 1000);
  ASSERT_EQ(g_delivered.size(), 1u);
  EXPECT_EQ(g_delivered[0].data, Bytes(64, 7));
}

// An external entry that the cache already holds is copied back from it: its file is
// opened only for its length and is closed again, so a finished slot keeps no disc handle.
TEST_F(Slots, AnExternalEntryFromTheCacheLeavesItsFileClosed) {
  const Bytes b =
      fsys_test::build_archive(kArchive, {{kTextId, kTextGroup, Bytes(64, 7), false, "a", "/field/ext.bin"}}, true);
  File archive{std::string(b.begin(), b.end())};
  File ext{std::string(48, '\x09')};
  use_files(archive, ext);
  ASSERT_EQ(fsysPreloadArchive(kArchive), 1);
  FSYSSlot* slot = slot_of(kArchive);
  ASSERT_NE(slot, nullptr);
  frames_until([&] { return slot->status == 1000; }, "the preload");
  ASSERT_NE(fn_8017F794(kArchive, kTextGroup, kTextId), 0u) << "the preload cached the external file";
  KXresReleaseById(kArchive);
  ASSERT_EQ(slot_of(kArchive), nullptr);

  ASSERT_EQ(fn_8017B3E4(kArchive), 1);
  slot = slot_of(kArchive);
  ASSERT_NE(slot, nullptr);
  frames_until([&] { return slot->status == 1000; }, "the load from the cache");
  ASSERT_EQ(g_delivered.size(), 1u);
  EXPECT_EQ(g_delivered[0].data, Bytes(48, 9));
  EXPECT_EQ(slot->tocBuffer, 0u) << "the external file is closed";
  EXPECT_EQ(slot->fileInfo0, 0u);
}

// The disc handles in use: the disc layer's work records that hold an open file.
int open_disc_files() {
  int n = 0;
  for (s32 i = 0; i < _maxDvdWork; ++i) n += _dvdWork[i].active == 1 ? 1 : 0;
  return n;
}

// Every way an external entry's file is opened gives its disc handle back by the time the
// slot has finished: loads one after another leave as many handles open as before them.
// A preload cut short by a request for the same archive is restarted in the middle of an
// external file's stream; when the request then needs no disc read (the header and table
// from the cache, the entry not in the archive), no read's completion closes that file.
TEST_F(Slots, LoadsOfExternalEntriesGiveBackEveryDiscHandleTheyOpen) {
  constexpr u32 kPlainId = 0x1003;
  constexpr u32 kOther = 0x777;
  // Both archives begin with an entry of their own file, which a preload caches before it
  // streams the external ones; the other archive's first external file is shorter than its
  // record says.
  auto archive_of = [&](u32 id, const char* first_path) {
    const Bytes b = fsys_test::build_archive(id,
                                             {{kPlainId, kTextGroup, text(), true, "p", ""},
                                              {kTextId, kTextGroup, Bytes(64, 7), false, "a", first_path},
                                              {0x1002, kTextGroup, Bytes(64, 8), false, "b", "/field/e2.bin"}},
                                             true);
    return File{std::string(b.begin(), b.end())};
  };
  File archive = archive_of(kArchive, "/field/e1.bin");
  File other = archive_of(kOther, "/field/e3.bin");
  int failures = 0;
  File e1{std::string(64, '\x01')}, e2{std::string(64, '\x02'), &failures}, e3{std::string(20, '\x03')};
  const DoredoOverlayFile files[] = {
      {"/toc.bin", &toc_, toc_.bytes.size()},      {"/field/room.fsys", &archive, archive.bytes.size()},
      {"/other.fsys", &other, other.bytes.size()}, {"/field/e1.bin", &e1, e1.bytes.size()},
      {"/field/e2.bin", &e2, e2.bytes.size()},     {"/field/e3.bin", &e3, e3.bytes.size()}};
  doredo_dvd_overlay_files(files, 6, nullptr);

  auto finish = [&](u32 id) {
    FSYSSlot* slot = slot_of(id);
    ASSERT_NE(slot, nullptr);
    frames_until([&] { return slot->status == 1000; }, "the load");
  };
  // A preload that is still streaming an external file when a request for the same
  // archive arrives.
  auto cut_short = [&](u32 id, u32 requested) {
    ASSERT_EQ(fsysPreloadArchive(id), 1);
    FSYSSlot* slot = slot_of(id);
    ASSERT_NE(slot, nullptr);
    frames_until([&] { return slot->tocBuffer != 0 || slot->status == 1000; }, "the external file's stream");
    ASSERT_NE(slot->tocBuffer, 0u) << "the preload streams an external file";
    ASSERT_EQ(fsysRequestEntry(id, requested), 1);
    finish(id);
  };
  struct Case {
    const char* what;
    std::function<void(u32 archive)> load;
  };
  const Case cases[] = {
      {"a preload: external entries streamed back to back", [&](u32 id) { fsysPreloadArchive(id), finish(id); }},
      {"a whole load", [&](u32 id) { fn_8017B3E4(id), finish(id); }},
      {"a whole load of entries the cache holds",
       [&](u32 id) {
         fsysPreloadArchive(id), finish(id);
         KXresReleaseById(id);
         fn_8017B3E4(id), finish(id);
       }},
      {"a request", [&](u32 id) { fsysRequestEntry(id, kTextId), finish(id); }},
      {"a preload whose external file fails twice before it reads",
       [&](u32 id) {
         failures = 2;
         fsysPreloadArchive(id), finish(id);
       }},
      {"a preload cut short by a request the cache serves", [&](u32 id) { cut_short(id, kPlainId); }},
      {"a preload cut short by a request for an entry it lacks", [&](u32 id) { cut_short(id, 0x9999); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = open_disc_files();
    // Archives one after another, each in the slot the one before it gave up.
    for (const u32 id : {kArchive, kOther, kArchive}) {
      testing::internal::CaptureStderr();
      c.load(id);
      testing::internal::GetCapturedStderr();
      for (const u32 entry : {kPlainId, kTextId, 0x1002u}) fn_800F9210(id, entry);
      KXresReleaseById(id);
      ASSERT_EQ(slot_of(id), nullptr);
      fn_8017F800(id);
      EXPECT_EQ(open_disc_files(), before) << std::hex << id;
    }
  }
}

// With every disc handle taken but the archive's own, an external entry's file cannot be
// opened: that entry fails with a line naming it, the others load, and the handles held
// before are all that stay open.
TEST_F(Slots, AnExternalEntryWithNoDiscHandleFreeFailsAndTheOthersLoad) {
  const Bytes b = fsys_test::build_archive(kArchive,
                                           {{kTextId, kTextGroup, Bytes(64, 7), false, "a", "/field/ext.bin"},
                                            {0x1002, kTextGroup, Bytes(64, 8), false, "b", ""}},
                                           true);
  File archive{std::string(b.begin(), b.end())};
  File ext{std::string(48, '\x09')};
  use_files(archive, ext);
  std::vector<KXDVDWork*> held;
  while (open_disc_files() < _maxDvdWork - 1) {
    KXDVDWork* w = KXdvdOpen("/toc.bin");
    ASSERT_NE(w, nullptr);
    held.push_back(w);
  }
  testing::internal::CaptureStderr();
  ASSERT_EQ(fn_8017B3E4(kArchive), 1);
  FSYSSlot* slot = slot_of(kArchive);
  ASSERT_NE(slot, nullptr);
  frames_until([&] { return slot->status == 1000; }, "the archive's load");
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              HasSubstr("[fsys] archive 0x00010203 entry 0x00001001: no disc handle is free for its file "
                        "/field/ext.bin; not loaded"));
  EXPECT_EQ(sub_of(slot, kTextId)->state, 7u);
  ASSERT_EQ(g_delivered.size(), 1u);
  EXPECT_EQ(g_delivered[0].id, 0x1002u);
  EXPECT_EQ(g_delivered[0].data, Bytes(64, 8));
  EXPECT_EQ(open_disc_files(), int(held.size()));
  for (KXDVDWork* w : held) KXdvdClose(w);
}

// The cache keeps an archive's header under the keys (0, 0) and its table of contents
// under (0, 1), the keys an entry of group 0 with id 0 or 1 has too. Such an entry gets
// its own bytes however it is loaded, from the disc or after a first load or a preload,
// and the header and table stay whole for the loads after it.
TEST_F(Slots, EntriesOfGroupZeroWithTheKeysOfTheHeaderAndTableKeepTheirOwnBytes) {
  fsysGroupTable[2] = {0, 0, 0, addr(reinterpret_cast<const void*>(&text_done))};
  fsysGroupCount = 3;
  struct Row {
    u32 group, id;
    bool packed;
  };
  const Row rows[] = {{0, 0, false}, {0, 1, false}, {0, 0, true}, {0, 1, true}, {0, 2, false}, {kTextGroup, 0, false}};
  for (const Row& r : rows) {
    for (const bool preload : {false, true}) {
      SCOPED_TRACE(testing::Message() << "group " << r.group << ", id " << r.id << (r.packed ? ", packed" : "")
                                      << (preload ? ", after a preload" : ""));
      const Bytes data = fsys_test::text_like(400, 3 + r.id);
      const Bytes b = fsys_test::build_archive(
          kArchive, {{r.id, r.group, data, r.packed, "a", ""}, {kTextId, kTextGroup, Bytes(96, 5), false, "b", ""}});
      File archive{std::string(b.begin(), b.end())};
      const DoredoOverlayFile files[] = {{"/toc.bin", &toc_, toc_.bytes.size()},
                                         {"/field/room.fsys", &archive, archive.bytes.size()}};
      doredo_dvd_overlay_files(files, 2, nullptr);
      if (preload) {
        ASSERT_EQ(fsysPreloadArchive(kArchive), 1);
        FSYSSlot* slot = slot_of(kArchive);
        ASSERT_NE(slot, nullptr);
        frames_until([&] { return slot->status == 1000; }, "the preload");
        KXresReleaseById(kArchive);
      }
      for (int load = 0; load < 2; ++load) {
        g_delivered.clear();
        ASSERT_EQ(fn_8017B3E4(kArchive), 1);
        FSYSSlot* slot = slot_of(kArchive);
        ASSERT_NE(slot, nullptr);
        frames_until([&] { return slot->status == 1000; }, "the archive's load");
        EXPECT_EQ(fn_8017B448(kArchive), 2) << "load " << load << ": the table of contents lists both entries";
        std::sort(g_delivered.begin(), g_delivered.end(),
                  [](const Delivery& x, const Delivery& y) { return x.id == kTextId && y.id != kTextId; });
        ASSERT_EQ(g_delivered.size(), 2u) << "load " << load;
        EXPECT_EQ(g_delivered[0].data, Bytes(96, 5)) << "load " << load;
        EXPECT_EQ(g_delivered[1].id, r.id);
        EXPECT_EQ(g_delivered[1].data, data) << "load " << load;
        fn_800F9210(kArchive, r.id);
        fn_800F9210(kArchive, kTextId);
        KXresReleaseById(kArchive);
        ASSERT_EQ(slot_of(kArchive), nullptr);
      }
      fn_8017F800(kArchive);
    }
  }
}

// An external file gives its entry's size, whatever the record says: a preload caches the
// whole file, in room of its own size, and the cache's other blocks (the header, the table
// of contents, the other entries) stay as they were.
TEST_F(Slots, APreloadedExternalFileLongerThanItsRecordIsCachedWholeInRoomOfItsOwn) {
  for (const size_t length : {size_t(20), size_t(64), size_t(300), size_t(0x20000 + 100)}) {
    SCOPED_TRACE(length);
    const Bytes b = fsys_test::build_archive(kArchive,
                                             {{0x1002, kTextGroup, Bytes(96, 8), false, "b", ""},
                                              {kTextId, kTextGroup, Bytes(64, 7), false, "a", "/field/ext.bin"},
                                              {0x1003, kTextGroup, text(), true, "c", ""}},
                                             true);
    File archive{std::string(b.begin(), b.end())};
    const Bytes data = fsys_test::text_like(length, 11);
    File ext{std::string(data.begin(), data.end())};
    use_files(archive, ext);
    ASSERT_EQ(fsysPreloadArchive(kArchive), 1);
    FSYSSlot* slot = slot_of(kArchive);
    ASSERT_NE(slot, nullptr);
    frames_until([&] { return slot->status == 1000; }, "the preload");
    KXresReleaseById(kArchive);
    g_delivered.clear();
    ASSERT_EQ(fn_8017B3E4(kArchive), 1);
    slot = slot_of(kArchive);
    ASSERT_NE(slot, nullptr);
    frames_until([&] { return slot->status == 1000; }, "the load from the cache");
    EXPECT_EQ(fn_8017B448(kArchive), 3) << "the table of contents lists every entry";
    ASSERT_EQ(g_delivered.size(), 3u);
    for (const Delivery& d : g_delivered) {
      if (d.id == kTextId) EXPECT_EQ(d.data, data);
      if (d.id == 0x1002) EXPECT_EQ(d.data, Bytes(96, 8));
      if (d.id == 0x1003) EXPECT_EQ(d.data, text());
    }
    for (const u32 id : {kTextId, 0x1002u, 0x1003u}) fn_800F9210(kArchive, id);
    KXresReleaseById(kArchive);
    fn_8017F800(kArchive);
  }
}

// A piece whose room is shorter than the piece (a language disc's larger file in the room
// the US file had) at the very top of auxiliary RAM: the cache's copy keeps the part past
// the room aside and the copy back gives the whole piece, whether waited for or told by
// its callback.
TEST_F(Slots, APieceLongerThanItsRoomAtTheTopOfAuxiliaryRamIsCachedWhole) {
  constexpr u32 kRoom = 0x400, kSize = 0x6E0;
  const u32 top = doredo::g_config.mem2Size;
  fsysCacheInit(FSYS_ARQ_RECORDS, top - kRoom, kRoom);
  VaskHook_FsysCacheRoom = [](u32 size, u32, u32 key1, u32 key2) { return key1 == 0 && key2 == 1 ? kRoom : size; };
  VaskHook_FsysCacheReserved = pc_arq_short_block;
  const u32 aram = fn_8017F928(kSize, kArchive, 0, 1);
  ASSERT_EQ(aram, top - kRoom) << "the room is the arena's last bytes";
  u8* main = static_cast<u8*>(pc_lowmem_alloc(3 * kSize));
  ASSERT_NE(main, nullptr);
  const Bytes piece = fsys_test::text_like(kSize, 5);
  memcpy(main, piece.data(), kSize);
  memset(main + kSize, 0, 2 * kSize);

  fn_80180450(addr(main), aram, kSize);
  fn_80180320(addr(main + kSize), aram, kSize);
  EXPECT_EQ(Bytes(main + kSize, main + 2 * kSize), piece);

  static int s_done;
  s_done = 0;
  KxRangeARQEntry* rec = fn_80180584(
      addr(main + 2 * kSize), aram, kSize, [](u32, u32 arg) { s_done = int(arg); }, 7);
  frames_until([&] { return s_done != 0; }, "the copy back's callback");
  EXPECT_EQ(s_done, 7);
  EXPECT_EQ(fn_801808B4(rec), 0);
  EXPECT_EQ(Bytes(main + 2 * kSize, main + 3 * kSize), piece);
  pc_lowmem_free(main);
}

// ---- The cache on its own -------------------------------------------------------------

TEST_F(Slots, CacheNodesAndArena) {
  const u32 free0 = fn_8017FA5C();
  EXPECT_EQ(free0, 0x600000u);
  const u32 a = fn_8017F928(100, 9, 1, 2);
  const u32 b = fn_8017F928(64, 9, 1, 2);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_EQ(fn_8017F794(9, 1, 2), a) << "the older of two nodes with the same keys is found first";
  EXPECT_EQ(fn_8017F728(9, 1, 2), 100);
  EXPECT_EQ(fn_8017FA5C(), free0 - 128 - 64);
  const u32 c = fn_8017F928(32, 10, 0, 0);
  ASSERT_NE(c, 0u);
  fn_8017F800(10);  // the newest node
  EXPECT_EQ(fsysCache.last, fsysCache.nodes + 2 * u32(sizeof(KxRangeCacheNode)));
  fn_8017F800(9);
  EXPECT_EQ(fn_8017F794(9, 1, 2), 0u);
  EXPECT_EQ(fsysCache.count, 0u);
  EXPECT_EQ(fn_8017FA5C(), free0) << "freed blocks join again";
  EXPECT_EQ(fn_8017FDB0(free0), 0xA00000u) << "one block again";
  EXPECT_EQ(fn_8017FDB0(32), 0u) << "the arena is full";
  fn_8017FB08(0xA00000);
  fn_8017FB08(0x1234);  // no such block: nothing happens
  EXPECT_EQ(fn_8017FA5C(), free0);

  // Making room when the archive itself is listed evicts nothing even when short.
  FSYSSlot slot{};
  u8* header = reinterpret_cast<u8*>(&slot.header);
  header[0x0B] = 9;  // groupID 9
  header[0x20] = 0x7F;  // fileSize far beyond the arena
  ASSERT_NE(fn_8017F928(64, 8, 0, 0), 0u);
  ASSERT_NE(fn_8017F928(64, 9, 0, 0), 0u);
  fsysArchiveList[0] = {8, 0};
  fsysArchiveList[1] = {9, 0};
  fsysArchiveListCount = 2;
  fsysCacheMakeRoom(&slot, 0, 1);
  EXPECT_NE(fn_8017F794(8, 0, 0), 0u);
  // Unlisted, the same slot evicts the least recently used archive first, then itself.
  fsysArchiveList[1] = {-1, 0};
  fsysArchiveListCount = 1;
  header[0x0B] = 11;
  fsysCacheMakeRoom(&slot, 0, 1);
  EXPECT_EQ(fn_8017F794(8, 0, 0), 0u);
  EXPECT_NE(fn_8017F794(9, 0, 0), 0u);
  EXPECT_EQ(fsysArchiveListCount, 0u);
}

// The error task follows the drive: without a disc it reports no disc, opens the
// message a frame later and closes it once a disc answers.
TEST_F(Slots, TheErrorTaskFollowsTheDriveStatus) {
  // The disc identity names the USA release whatever the image says.
  EXPECT_EQ(std::string(DVDGetCurrentDiskID()->gameName, 4), "RQ4E");
  EXPECT_EQ(lbl_8047B0F0, 0);
  doredo_dvd_close();
  ASSERT_EQ(KXdvdGetDriveStatus(), 4);
  _kxdvdErrorTask(0, nullptr);
  EXPECT_EQ(lbl_8047B0F0, 3);
  _kxdvdErrorTask(0, nullptr);
  EXPECT_EQ(lbl_8047B0F0, 4);
  _kxdvdErrorTask(0, nullptr);
  EXPECT_EQ(lbl_8047B0F0, 4);
  ASSERT_TRUE(doredo_dvd_open(disc_.c_str()));
  _kxdvdErrorTask(0, nullptr);
  EXPECT_EQ(lbl_8047B0F0, 0);
}

TEST_F(Slots, TheWorkPoolRunsOutAndLateCompletionsFindNoRecord) {
  std::vector<KXDVDWork*> open;
  for (int i = 0; i < 64; ++i) {
    KXDVDWork* w = KXdvdOpen("/toc.bin");
    ASSERT_NE(w, nullptr) << i;
    open.push_back(w);
  }
  EXPECT_EQ(KXdvdOpen("/toc.bin"), nullptr);
  static int calls = 0;
  open[0]->callback = [](s32, KXDVDWork*) { ++calls; };
  DVDFileInfo* info = &open[0]->fileInfo;
  KXdvdClose(open[0]);
  _AsyncCallback(0, info);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(fn_80167EF8("/toc.bin"), 1);
  EXPECT_EQ(fn_80167EF8("/nothing.bin"), 0);
  for (size_t i = 1; i < open.size(); ++i) KXdvdClose(open[i]);
}

}  // namespace
