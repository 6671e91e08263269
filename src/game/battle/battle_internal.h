// Helpers shared by the battle engine's sources only: console addresses of the battle's
// records, big-endian reads of the game data, the current records and the battle log.
#pragma once

#include <string.h>

#include <initializer_list>
#include <utility>

#include "battle/fight_types.h"
#include "doredo/byte_order.hpp"
#include "kx/kx_uses.h"
#include "pelorin/os_stubs.h"

namespace battle {

#define BATTLE_A32(p) kx_addr32((p), __FILE__, __LINE__)

template <typename T>
inline T* at(u32 address) {
  return kx_ptr<T>(address);
}

inline u16 be16(const void* p) { return doredo::load_be16(p); }
inline u32 be32(const void* p) { return doredo::load_be32(p); }
inline void put16(void* p, u16 v) { doredo::store_be16(p, v); }
inline void put32(void* p, u32 v) { doredo::store_be32(p, v); }
inline const u8* bytes(const void* p) { return static_cast<const u8*>(p); }
inline u8* wbytes(void* p) { return static_cast<u8*>(p); }

// Record `id` of a table of `size`-byte records, or null unless id < the count.
inline u8* table_row(u32 table, u32 countAddress, u32 id, u32 size) {
  if (table == 0 || countAddress == 0) return nullptr;
  const u32 count = *at<u32>(countAddress);
  if (id >= count) return nullptr;
  return at<u8>(table) + size_t(id) * size;
}

// Whether the battle log is on.
bool log_on();
// Asked before each battle log line: whether it may be written (the event log's cap).
bool log_line();

// A stand-alone sequence (variation 4) of a trainer's model, step by step: mode 0 loads it,
// 1 starts it, 2 yields until it has played, 3 stops it; nothing without a model.
void owner_sequence(void* owner, u32 effect, u32 mode);

}  // namespace battle
