// An archive file from random bytes, loaded by the archive slots as the game loads one:
// the header and table of contents off the disc through the disc timing model, the
// archive cache, the entries read, cached, unpacked by decode jobs and handed to their
// groups (one of plain data, one of room modules, which are linked), frame by frame until
// the slot finishes or a frame bound ends the input. The input's first byte picks the
// request: the whole archive (0), one entry (1), a preload into the cache (2), or the whole
// archive and then each entry again from the cache, synchronously (3); the rest is the
// archive's file, which the disc's table of contents names. The engine heap lies in low
// memory behind poisoned gaps.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "doredo/config.h"
#include "fsys/fsys_slot.h"
#include "fuzz_low_memory.h"
#include "kx/kx_dvd.h"
#include "kx/kx_gapp.h"
#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "kx/kx_res.h"
#include "pc_disc_timing.h"
#include "pc_mem.h"
#include "pc_pelorin_host.h"
#include "pc_rel_link.h"
#include "pc_vi.h"
#include "pelorin/ar.h"
#include "pelorin/dvd.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/os_thread.h"
#include "support/disc_image_fixture.h"
#include "support/fsys_test_writer.h"
#include "support/temp_folder.h"

namespace {

constexpr u32 kArchive = 0x00010203;
constexpr u32 kTextGroup = 5;
constexpr u32 kModuleGroup = 7;
constexpr int kFrames = 400;

vaskfuzz::LowMemory& memory() {
  static vaskfuzz::LowMemory m;
  return m;
}

// Overlay files served from memory.
struct File {
  std::string bytes;
};
struct Cursor {
  const File* file;
  size_t pos = 0;
};
File g_toc;
File g_archive;

void* ov_open(void* user) { return new Cursor{static_cast<const File*>(user)}; }
void ov_close(void* handle) { delete static_cast<Cursor*>(handle); }
s64 ov_read(void* handle, u8* buffer, size_t length) {
  auto* c = static_cast<Cursor*>(handle);
  if (c->pos >= c->file->bytes.size()) return 0;
  const size_t n = std::min(length, c->file->bytes.size() - c->pos);
  memcpy(buffer, c->file->bytes.data() + c->pos, n);
  c->pos += n;
  return s64(n);
}
s64 ov_seek(void* handle, s64 offset, s32) {
  static_cast<Cursor*>(handle)->pos = offset < 0 ? 0 : size_t(offset);
  return offset;
}

int option(const char*) { return 0; }

uint8_t* g_globals = nullptr;
u32 resolve(u32 console) {
  if ((console & 0xFFFFFFC3u) != 0x80400000u) return 0;
  return vaskfuzz::LowMemory::address(g_globals + (console & 0x3C));
}

// What the plain group's completion sees of the entry: every byte of it is read.
u32 g_sum = 0;
extern "C" void fuzz_text_done(u32 archive, u32 id, u32 size) {
  const u8* p = static_cast<const u8*>(KXresGetResource(archive, id));
  if (p == nullptr) return;
  for (u32 i = 0; i < size; ++i) g_sum += p[i];
}

u32 addr(const void* p) { return u32(reinterpret_cast<uintptr_t>(p)); }

// Once per process: the game thread, the replay clock and a disc image to open, whose
// overlay files carry the table of contents and the archive.
bool start() {
  pc_pelorin_host_install();
  OSGetCurrentThread();
  setenv("VASK_VIRTUAL_CLOCK", "1", 1);
  setenv("VASK_REPLAY_SPEED", "max", 1);
  setenv("VASK_VIRTUAL_EPOCH", "0x1000", 1);
  const fsys_test::Bytes toc = fsys_test::build_toc({{0x777, "/other"}, {kArchive, "/field/room"}});
  g_toc.bytes.assign(toc.begin(), toc.end());
  static const DoredoOverlayCallbacks callbacks{ov_open, ov_close, ov_read, ov_seek};
  doredo_dvd_overlay_callbacks(&callbacks);
  // The image is read through the handle the open keeps: its folder goes at once, so that
  // nothing stays behind however the run ends.
  vask_test::TempFolder folder("vask_fsys_slot_fuzz");
  if (folder.path().empty()) return false;
  const std::string disc = folder.write("disc.iso", nodtest::build_image().flat());
  return doredo_dvd_open(disc.c_str());
}

// Auxiliary RAM as the game has it (16 MiB), made once for the run: the slots take none of
// it, and allocating and freeing it for each input cost more than the input's own work.
bool aram_ready() {
  static const bool ready = [] {
    doredo::g_config.mem2Size = 0x1000000;
    static u32 block_lengths[8] = {};
    pc_ar_reset();
    if (ARInit(block_lengths, 8) == 0) return false;
    pc_ar_set_main_memory_check(pc_mem_console_range_ok);
    return true;
  }();
  return ready;
}

void frame() {
  fsysUpdateTask();
  KXgappUpdate();
  pc_vi_request_retrace();
  OSRestoreInterrupts(OSDisableInterrupts());
}

FSYSSlot* slot_of(u32 archive) {
  for (u32 i = 0; i < fsysManager.maxSlots; ++i) {
    if (fsysSlots[i].status != 0 && fsysSlots[i].fileHandle == archive) return &fsysSlots[i];
  }
  return nullptr;
}

// Frames until the archive's slot stands finished (or gave the disc up) or the bound.
void run_frames() {
  for (int i = 0; i < kFrames; ++i) {
    frame();
    const FSYSSlot* slot = slot_of(kArchive);
    if (slot == nullptr || slot->status == 1000) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = start();
  if (!started || size < 1 || size > (1u << 20)) return 0;
  const uint8_t mode = data[0] & 3;
  g_archive.bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);

  vaskfuzz::LowMemory& m = memory();
  m.reset();
  constexpr size_t kHeap = 4u << 20;
  uint8_t* heap = m.block(kHeap);
  g_globals = m.block(64);
  if (heap == nullptr || g_globals == nullptr) return 0;

  pc_vi_reset();
  pc_dvd_reset();
  pc_dvd_set_option_reader(option);
  pc_dvd_install();
  if (!aram_ready()) return 0;
  KXlogInit(0, 0);
  KXmemInit(0, heap, heap + kHeap);
  KXresInit(300);
  KXgappInit(16, 4);
  pc_rel_reset();
  pc_rel_set_resolver(resolve);
  const DoredoOverlayFile files[] = {{"/toc.bin", &g_toc, g_toc.bytes.size()},
                                     {"/field/room.fsys", &g_archive, g_archive.bytes.size()}};
  doredo_dvd_overlay_files(files, 2, nullptr);
  pc_fsys_reset();
  pc_kxdvd_reset();
  fsysTocPath = "/toc.bin";
  fsysGroupTable[0] = {0, kTextGroup, 0, addr(reinterpret_cast<const void*>(&fuzz_text_done))};
  fsysGroupTable[1] = {0, kModuleGroup, addr(reinterpret_cast<const void*>(&fn_8017F3F8)),
                       addr(reinterpret_cast<const void*>(&fn_8017F484))};
  fsysGroupCount = 2;

  if (_fsysInitTOC(64, nullptr, 0, 0) == 1) {
    switch (mode) {
      case 0:
      case 3: fn_8017B3E4(kArchive); break;
      case 1: fsysRequestEntry(kArchive, 0x1001); break;
      case 2: fsysPreloadArchive(kArchive); break;
    }
    run_frames();
    if (mode == 3 && size >= 1 + 12) {
      // Each entry again, from the cache, once its first copy (a resource of the group the
      // archive's header names) is given up.
      const u32 group = u32(data[9]) << 24 | u32(data[10]) << 16 | u32(data[11]) << 8 | data[12];
      const s32 n = fn_8017B448(kArchive);
      for (s32 i = 0; i < n && i < 64; ++i) {
        const u32 id = fsysFindLoadedArchive(kArchive, u32(i));
        fn_800F9210(group, id);
        fn_8017AF6C(kArchive, id);
      }
      KXresReleaseById(kArchive);
    }
  }

  for (u32 i = 0; i < fsysManager.maxSlots; ++i) {
    if (fsysSlots[i].fileInfo0 != 0) KXdvdClose(reinterpret_cast<KXDVDWork*>(uintptr_t(fsysSlots[i].fileInfo0)));
  }
  pc_fsys_reset();
  pc_kxdvd_reset();
  fsysTocPath = nullptr;
  pc_rel_reset();
  pc_rel_set_resolver(nullptr);
  doredo_dvd_overlay_files(nullptr, 0, nullptr);
  pc_dvd_reset();
  pc_vi_reset();
  return 0;
}
