// Sample memory: on the console a separate memory the samples were copied into; here a
// list of host allocations, plus the stream ring buffers.
#include <cstring>

#include "hw_pc_internal.h"

namespace {
// Header in front of each stored sample. The list lets aramRemoveData recognise a data pointer and
// aramExit free what is left.
struct PCSampleAllocation {
  PCSampleAllocation* next;
};
// aramStoreData allocates length + 8 bytes and hands out the address just after the header, so the
// two sizes must agree.
static_assert(sizeof(PCSampleAllocation) == 8, "the data follows an 8-byte link");

// A null data pointer marks a free slot.
struct PCStream {
  u8* data;
  u32 length;
};

PCSampleAllocation* pcSamples = nullptr;
PCStream pcStreams[64];
ARAMUploadCallback pcUploadCallback = nullptr;
u32 pcUploadChunk = 4096;

// The top byte of length is the format and the low 24 bits the sample count. ADPCM packs 14
// samples into 8 bytes, rounded up: 15 samples take 16 bytes.
u32 stored_bytes(const SAMPLE_HEADER* header) {
  const u32 n = header->length & 0xFFFFFF;
  switch (header->length >> 24) {
    case 2: return n * 2;
    case 0:
    case 1:
    case 4:
    case 5: return (n + 13) / 14 * 8;
    default: return n;
  }
}
}  // namespace

extern "C" {

void aramInit(void) {
  pcUploadCallback = nullptr;
  pcUploadChunk = 4096;
}

void aramExit(void) {
  while (pcSamples != nullptr) {
    PCSampleAllocation* next = pcSamples->next;
    salPCHostFree(pcSamples);
    pcSamples = next;
  }
  for (PCStream& s : pcStreams) {
    salPCHostFree(s.data);
    s = PCStream{};
  }
}

// With an upload callback set, source is not dereferenced but treated as a 32-bit address for the
// callback, so null is accepted. The block joins the list after the copy is complete; any failure
// returns null and leaves the list as it was.
void* aramStoreData(const void* source, u32 length) {
  if (source == nullptr && length != 0 && pcUploadCallback == nullptr) return nullptr;
  if (pcUploadCallback != nullptr) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(source);
    if (address + length > 0xFFFFFFFFull) return nullptr;
  }
  auto* block = static_cast<PCSampleAllocation*>(salPCHostMalloc(size_t{length} + 8));
  if (block == nullptr) return nullptr;
  u8* data = reinterpret_cast<u8*>(block + 1);
  if (pcUploadCallback == nullptr) {
    if (length != 0) std::memcpy(data, source, length);
  } else {
    const u32 base = static_cast<u32>(reinterpret_cast<uintptr_t>(source));
    for (u32 done = 0; done < length;) {
      const u32 chunk = length - done < pcUploadChunk ? length - done : pcUploadChunk;
      // Each chunk is copied before the next is requested, so the callback may reuse one buffer.
      // With 4096-byte chunks, 10000 bytes arrive as 4096, 4096 and 1808.
      const void* got = pcUploadCallback(base + done, chunk);
      if (got == nullptr) {
        salPCHostFree(block);
        return nullptr;
      }
      std::memcpy(data + done, got, chunk);
      done += chunk;
    }
  }
  block->next = pcSamples;
  pcSamples = block;
  return data;
}

void aramRemoveData(void* data, u32) {
  // Walks the links rather than the nodes, so the first entry needs no special case. An unknown
  // pointer is ignored.
  for (PCSampleAllocation** link = &pcSamples; *link != nullptr; link = &(*link)->next) {
    if (reinterpret_cast<u8*>(*link + 1) == data) {
      PCSampleAllocation* found = *link;
      *link = found->next;
      salPCHostFree(found);
      return;
    }
  }
}

void hwInitSampleMem(u32, u32) { aramInit(); }
void hwExitSampleMem(void) { aramExit(); }

// Replaces *data with the stored copy, or with null on failure. The byte swap works on the copy,
// leaving the source untouched.
void hwSaveSample(void* header, void** data) {
  const auto* h = static_cast<const SAMPLE_HEADER*>(header);
  const u32 bytes = stored_bytes(h);
  void* copy = aramStoreData(*data, bytes);
  if (copy != nullptr && (h->length >> 24) == 2) {
    // 16-bit PCM is stored big-endian on the disc; the mixer reads native values.
    auto* p = static_cast<u8*>(copy);
    for (u32 i = 0; i + 1 < bytes; i += 2) {
      const u8 t = p[i];
      p[i] = p[i + 1];
      p[i + 1] = t;
    }
  }
  *data = copy;
}

void hwRemoveSample(void* header, void* data) {
  aramRemoveData(data, stored_bytes(static_cast<SAMPLE_HEADER*>(header)));
}

u32 hwSetSaveSampleCallback(ARAMUploadCallback callback, u32 chunckSize) {
  pcUploadCallback = callback;
  // Rounds up to a multiple of 32, so 100 becomes 128. Zero, and sizes whose rounding would
  // overflow, fall back to 4096.
  pcUploadChunk = (chunckSize == 0 || chunckSize > 0xFFFFFFE0u) ? 4096 : (chunckSize + 31) & ~31u;
  return 4096;
}

BOOL hwSampleUploadStreams(void) { return pcUploadCallback != nullptr ? TRUE : FALSE; }

void* hwTransAddr(void* samples) { return samples; }
u32 aramGetZeroBuffer(void) { return 0; }

// Returns a slot number from 0 to 63, or 0xFF for zero length, a failed allocation or no free
// slot. The buffer starts zeroed.
u8 hwInitStream(u32 len) {
  if (len == 0) return 0xFF;
  for (u32 i = 0; i < 64; ++i) {
    if (pcStreams[i].data != nullptr) continue;
    auto* data = static_cast<u8*>(salPCHostMalloc(len));
    if (data == nullptr) return 0xFF;
    std::memset(data, 0, len);
    pcStreams[i] = PCStream{data, len};
    return static_cast<u8>(i);
  }
  return 0xFF;
}

void hwExitStream(u8 id) {
  if (id >= 64) return;
  salPCHostFree(pcStreams[id].data);
  pcStreams[id] = PCStream{};
}

void* hwGetStreamPlayBuffer(u8 id) { return id < 64 ? pcStreams[id].data : nullptr; }

// The callback runs before this returns, so the caller must be ready for it during the call.
void aramUploadData(const void* source, void* destination, u32 length, u32, void (*callback)(size_t), size_t user) {
  if (length != 0) std::memmove(destination, source, length);
  if (callback != nullptr) callback(user);
}

void hwFlushStream(void* base, u32 offset, u32 bytes, u8 hwStreamHandle, void (*callback)(size_t), size_t user) {
  if (hwStreamHandle >= 64) return;
  PCStream& s = pcStreams[hwStreamHandle];
  // The sum is taken in 64 bits so that a large offset cannot wrap past the check.
  if (s.data == nullptr || u64{offset} + bytes > s.length) return;
  if (base == nullptr && bytes != 0) return;
  // The same offset applies to source and ring. A flush of zero bytes copies nothing but still
  // runs the callback.
  aramUploadData(bytes != 0 ? static_cast<u8*>(base) + offset : nullptr, s.data + offset, bytes, 0, callback, user);
}

}  // extern "C"
