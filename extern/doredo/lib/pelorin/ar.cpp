// Auxiliary RAM: a zeroed host buffer of the configured size, and transfers that are
// plain copies done at once.
#include "pelorin/ar.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "doredo/config.h"
#include "doredo/log.hpp"
#include "pelorin/os.h"
#include "pelorin/os_interrupt.h"

namespace {

constexpr doredo::Module ArLog("doredo::ar");
constexpr u32 kFirstFree = 0x4000;
constexpr u64 kConsoleSpace = 0x100000000ull;

u8* sAramBuffer = nullptr;
u32 sAramSize = 0;

PcArMainMemoryCheck sMainMemoryCheck = nullptr;

// A main-memory range is console memory when it is not null, does not run past the
// 32-bit console space and is memory mapped for the game with the access the copy
// needs. Only the port knows every area it maps; without its check, main memory alone
// counts, as on the console.
bool main_range_ok(u32 address, u32 length, BOOL written) {
  if (address == 0) return false;
  const u64 end = static_cast<u64>(address) + length;
  if (end > kConsoleSpace) return false;
  if (sMainMemoryCheck != nullptr) return sMainMemoryCheck(address, length, written) != FALSE;
  if (MEM1Start == nullptr) return false;
  const u64 lo = reinterpret_cast<uintptr_t>(MEM1Start);
  const u64 hi = reinterpret_cast<uintptr_t>(MEM1End);
  return address >= lo && end <= hi;
}

bool aram_range_ok(u32 address, u32 length) {
  return sAramBuffer != nullptr && static_cast<u64>(address) + length <= sAramSize;
}

}  // namespace

extern "C" {

u32 AR_StackPointer = 0;
u32* AR_BlockLength = nullptr;
u32 AR_FreeBlocks = 0;
BOOL AR_init_flag = FALSE;

u32 ARInit(u32* stack_index_addr, u32 num_entries) {
  if (doredo::g_config.mem2Size == 0) {
    ArLog.warn("ARInit called but no mem2Size specified in DoredoConfig. ARAM will not be available!");
    return 0;
  }
  if (AR_init_flag) return kFirstFree;
  sAramBuffer = static_cast<u8*>(calloc(doredo::g_config.mem2Size, 1));
  if (sAramBuffer == nullptr) ArLog.fatal("Failed to allocate ARAM!");
  sAramSize = doredo::g_config.mem2Size;
  ArLog.debug("Initialized 0x{:X} bytes of ARAM!", sAramSize);
  AR_StackPointer = kFirstFree;
  AR_FreeBlocks = num_entries;
  AR_BlockLength = stack_index_addr;
  AR_init_flag = TRUE;
  return kFirstFree;
}

u32 ARAlloc(u32 length) {
  const BOOL level = OSDisableInterrupts();
  if (AR_BlockLength == nullptr || AR_FreeBlocks == 0 || static_cast<u64>(AR_StackPointer) + length > sAramSize) {
    fprintf(stderr, "[arq] ARAlloc of %u bytes at 0x%X does not fit (size 0x%X, %u block entries left)\n", length,
            AR_StackPointer, sAramSize, AR_FreeBlocks);
    fflush(stderr);
    abort();
  }
  const u32 address = AR_StackPointer;
  AR_StackPointer += length;
  *AR_BlockLength++ = length;
  --AR_FreeBlocks;
  OSRestoreInterrupts(level);
  return address;
}

u32 ARFree(u32* length) {
  const BOOL level = OSDisableInterrupts();
  --AR_BlockLength;
  const u32 freed = *AR_BlockLength;
  if (length != nullptr) *length = freed;
  ++AR_FreeBlocks;
  AR_StackPointer -= freed;
  const u32 result = AR_StackPointer;
  OSRestoreInterrupts(level);
  return result;
}

BOOL ARCheckInit(void) { return AR_init_flag; }
u32 ARGetSize(void) { return doredo::g_config.mem2Size; }
u8* ARGetStorageAddress(void) { return sAramBuffer; }

void ARQInit(void) {}

BOOL pc_ar_main_range_ok(u32 address, u32 length, BOOL written) { return main_range_ok(address, length, written); }

void pc_ar_set_main_memory_check(PcArMainMemoryCheck check) { sMainMemoryCheck = check; }

BOOL pc_arq_transfer_ok(u32 type, u32 source, u32 dest, u32 length) {
  if (type == ARQ_TYPE_MRAM_TO_ARAM) return aram_range_ok(dest, length) && main_range_ok(source, length, FALSE);
  return aram_range_ok(source, length) && main_range_ok(dest, length, TRUE);
}

BOOL pc_arq_copy(u32 type, u32 source, u32 dest, u32 length) {
  // Without auxiliary RAM (a warning at ARInit) transfers copy nothing and complete.
  if (sAramBuffer == nullptr) return TRUE;
  if (!pc_arq_transfer_ok(type, source, dest, length)) {
    fprintf(stderr,
            "[arq] transfer %s aram 0x%X len %u refused: outside auxiliary RAM (0x%X bytes) or console memory\n",
            type == ARQ_TYPE_MRAM_TO_ARAM ? "to" : "from", type == ARQ_TYPE_MRAM_TO_ARAM ? dest : source, length,
            sAramSize);
    return FALSE;
  }
  if (type == ARQ_TYPE_MRAM_TO_ARAM) {
    memcpy(sAramBuffer + dest, reinterpret_cast<const void*>(static_cast<uintptr_t>(source)), length);
  } else {
    memcpy(reinterpret_cast<void*>(static_cast<uintptr_t>(dest)), sAramBuffer + source, length);
  }
  return TRUE;
}

void ARQPostRequest(ARQRequest* request, u32, u32 type, u32, u32 source, u32 dest, u32 length, ARQCallback callback) {
  // A refused copy moves nothing; its request completes all the same, or whoever waits
  // on it would wait for ever.
  pc_arq_copy(type, source, dest, length);
  if (callback == nullptr) return;
  const uintptr_t address = reinterpret_cast<uintptr_t>(request);
  if (address > UINT32_MAX) pc_ptr32_fail(address, __FILE__, __LINE__);
  callback(static_cast<u32>(address));
}

void pc_ar_reset(void) {
  free(sAramBuffer);
  sAramBuffer = nullptr;
  sAramSize = 0;
  AR_StackPointer = 0;
  AR_BlockLength = nullptr;
  AR_FreeBlocks = 0;
  AR_init_flag = FALSE;
}

}  // extern "C"
