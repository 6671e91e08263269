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

// The library's memory comes from `memory` when given, else from the C heap.
inline void init_library(const __mem_cb* memory = nullptr) {
  static const __mem_cb callbacks{env_alloc, env_free, nullptr, nullptr, nullptr};
  _KPL_MemSetCallbacks(memory != nullptr ? memory : &callbacks, sizeof callbacks);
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

// The archive copied to `where` (32-byte aligned, below 4 GB) and parsed there; its
// parsed data block, or null after a failure naming what went wrong.
inline uint8_t* parse_into(const Archive& a, uint8_t* where, size_t capacity) {
  const Bytes file = a.finish();
  if (file.size() > capacity) {
    ADD_FAILURE() << "test archives outgrow their buffer";
    return nullptr;
  }
  memcpy(where, file.data(), file.size());
  KPL_Archive archive;
  if (KPL_ArchiveParse(&archive, where, uint32_t(file.size())) != 0) {
    ADD_FAILURE() << "the test archive does not parse";
    return nullptr;
  }
  return archive.data;
}

// The parsed data block; offsets of the writer are offsets into it.
inline uint8_t* parse(const Archive& a) {
  const size_t at = (g_archive_used + 31) & ~size_t(31);
  if (at > sizeof g_archive_buffer) {
    ADD_FAILURE() << "test archives outgrow their buffer";
    return nullptr;
  }
  uint8_t* data = parse_into(a, g_archive_buffer + at, sizeof g_archive_buffer - at);
  if (data != nullptr) g_archive_used = at + a.finish().size();
  return data;
}

}  // namespace kpltest
