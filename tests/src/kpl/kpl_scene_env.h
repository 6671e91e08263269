// The set-up the scene-graph tests share: the library's memory on the C heap, every pool
// made, and a written archive copied into a buffer of the test program's data (below
// 4 GB, as console addresses need) and parsed there.
#pragma once

#include <gtest/gtest.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "kpl/aobj.h"
#include "kpl/archive.h"
#include "kpl/class.h"
#include "kpl/mtx.h"
#include "kpl/robj.h"
#include "support/kpl_archive_writer.h"

namespace kpltest {

inline void* env_alloc(u32 size, u32, u32) { return calloc(1, size); }
inline void env_free(void* p) { free(p); }

inline void init_library() {
  static const __mem_cb callbacks{env_alloc, env_free, nullptr, nullptr, nullptr};
  _KPL_MemSetCallbacks(&callbacks, sizeof callbacks);
  KPL_ListInitAllocData();
  KPL_IDInitAllocData();
  KPL_IDSetup();
  KPL_VecInitAllocData();
  KPL_MtxInitAllocData();
  KPL_FObjInitAllocData();
  KPL_AObjInitAllocData();
  KPL_RObjInitAllocData();
}

// Each parse takes the next free part of one buffer, so archives of one test stay valid
// together; reset_archives() starts the buffer over.
alignas(32) inline uint8_t g_archive_buffer[1 << 20];
inline size_t g_archive_used = 0;
inline void reset_archives() { g_archive_used = 0; }

// The parsed data block; offsets of the writer are offsets into it.
inline uint8_t* parse(const Archive& a) {
  const Bytes file = a.finish();
  const size_t at = (g_archive_used + 31) & ~size_t(31);
  if (at + file.size() > sizeof g_archive_buffer) {
    ADD_FAILURE() << "test archives outgrow their buffer";
    return nullptr;
  }
  memcpy(g_archive_buffer + at, file.data(), file.size());
  g_archive_used = at + file.size();
  KPL_Archive archive;
  if (KPL_ArchiveParse(&archive, g_archive_buffer + at, uint32_t(file.size())) != 0) {
    ADD_FAILURE() << "the test archive does not parse";
    return nullptr;
  }
  return archive.data;
}

}  // namespace kpltest
