// The console SDK's auxiliary RAM and its transfer queue as the game calls them. On the
// PC auxiliary RAM is a host buffer; auxiliary-RAM addresses are offsets into it and
// main-memory addresses are console addresses (the host address of the byte).
#ifndef PELORIN_AR_H
#define PELORIN_AR_H

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define ARQ_TYPE_MRAM_TO_ARAM 0
#define ARQ_TYPE_ARAM_TO_MRAM 1

// Called with the console address of the request.
typedef void (*ARQCallback)(u32 request);

typedef struct ARQRequest {
  struct ARQRequest* next;
  u32 owner;
  u32 type;
  u32 priority;
  u32 source;
  u32 dest;
  u32 length;
  ARQCallback callback;
} ARQRequest;

// The allocator's state: the next free address, the game's stack of block lengths and
// the entries left in it.
extern u32 AR_StackPointer;
extern u32* AR_BlockLength;
extern u32 AR_FreeBlocks;
extern BOOL AR_init_flag;

// Sets auxiliary RAM up once: 0x4000, or 0 when the platform was given no size for it.
u32 ARInit(u32* stack_index_addr, u32 num_entries);
u32 ARAlloc(u32 length);
u32 ARFree(u32* length);
BOOL ARCheckInit(void);
u32 ARGetSize(void);
// The host buffer behind auxiliary RAM (null before ARInit).
u8* ARGetStorageAddress(void);

void ARQInit(void);
// Copies at once and calls the callback before returning. A transfer that would run
// outside auxiliary RAM or console memory is refused: logged and nothing copied; the
// callback still runs.
void ARQPostRequest(ARQRequest* request, u32 owner, u32 type, u32 priority, u32 source, u32 dest, u32 length,
                    ARQCallback callback);

// Whether a main-memory range is memory mapped for the game that a copy may read, or
// write when `written` is TRUE. The port registers its check of every area it maps;
// unset, only main memory (MEM1Start to MEM1End) counts.
typedef BOOL (*PcArMainMemoryCheck)(u32 address, u32 length, BOOL written);
void pc_ar_set_main_memory_check(PcArMainMemoryCheck check);

// Whether a range lies wholly in console memory (not null, not past the 32-bit space, and
// mapped for the game with the access the copy needs).
BOOL pc_ar_main_range_ok(u32 address, u32 length, BOOL written);
// Whether both ends of a transfer lie wholly in auxiliary RAM and console memory.
BOOL pc_arq_transfer_ok(u32 type, u32 source, u32 dest, u32 length);
// Copies without any callback: FALSE (and a log line) when refused.
BOOL pc_arq_copy(u32 type, u32 source, u32 dest, u32 length);
// Forgets auxiliary RAM and the allocator (tests).
void pc_ar_reset(void);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // PELORIN_AR_H
