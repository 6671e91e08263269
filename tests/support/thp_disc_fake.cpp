/*
 * Answers the disc calls from a byte vector in g_movieDisc, so the movie player runs its own open,
 * read and close paths without a disc. A test builds a MoviePlayerTurn and then calls start_movie,
 * which resets the disc, takes the player through its start and returns the buffer. The disc is
 * one global shared by all calls, so it serves one movie at a time.
 */
#include "support/thp_disc_fake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "thp/thp_player.h"
#include "pc_lowmem.h"
#include "pelorin/dvd.h"

namespace vask::test {

FakeMovieDisc g_movieDisc;

MoviePlayerTurn::MoviePlayerTurn() : thread_(OSGetCurrentThread()) { OSSetThreadPriority(thread_, 31); }

MoviePlayerTurn::~MoviePlayerTurn() {
  THPPlayerStop();
  THPPlayerClose();
  OSSetThreadPriority(thread_, 16);
}

uint8_t* start_movie(const std::vector<uint8_t>& file) {
  // The reset also clears failReadAt, so a test sets a failing read after this call.
  g_movieDisc = FakeMovieDisc{};
  g_movieDisc.file = file;
  const bool opened = THPPlayerOpen("movie/test.thp", FALSE) != 0;
  EXPECT_TRUE(opened);
  if (!opened) return nullptr;
  auto* buffer = static_cast<uint8_t*>(pc_lowmem_alloc(THPPlayerCalcNeedMemory()));
  EXPECT_NE(buffer, nullptr);
  if (buffer == nullptr) return nullptr;
  const bool started = THPPlayerSetBuffer(buffer) && THPPlayerPrepare(0, 0, 0) && THPPlayerPlay();
  EXPECT_TRUE(started);
  if (started) return buffer;
  // The player is stopped and closed before its buffer is freed, as it may still be using it.
  THPPlayerStop();
  THPPlayerClose();
  pc_lowmem_free(buffer);
  return nullptr;
}

}  // namespace vask::test

using vask::test::g_movieDisc;

extern "C" {

BOOL __wrap_DVDOpen(const char*, DVDFileInfo* info) {
  if (g_movieDisc.file.empty()) return FALSE;
  std::memset(info, 0, sizeof *info);
  info->length = u32(g_movieDisc.file.size());
  g_movieDisc.open = true;
  return TRUE;
}
BOOL __wrap_DVDClose(DVDFileInfo*) {
  g_movieDisc.open = false;
  return TRUE;
}
s32 __wrap_DVDReadPrio(DVDFileInfo*, void* addr, s32 length, s32 offset, s32) {
  // An offset equal to the file's size passes and reads 0 bytes.
  if (offset < 0 || length < 0 || size_t(offset) > g_movieDisc.file.size()) return -1;
  if (offset == g_movieDisc.failReadAt) return -1;
  // A read across the end is cut: 64 bytes at offset 80 of a 100-byte file return 20.
  const size_t n = std::min(size_t(length), g_movieDisc.file.size() - size_t(offset));
  std::memcpy(addr, g_movieDisc.file.data() + offset, n);
  return s32(n);
}
s32 __wrap_DVDRead(DVDFileInfo* info, void* addr, s32 length, s32 offset) {
  return __wrap_DVDReadPrio(info, addr, length, offset, 2);
}
s32 __wrap_DVDCancel(DVDCommandBlock*) { return 0; }

}  // extern "C"
