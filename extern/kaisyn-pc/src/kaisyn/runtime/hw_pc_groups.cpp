// Pushed groups: the disc data the runtime hands over, decoded with the sizes that the
// registered block lookups know, so that every piece is bounded by the block it was
// loaded into.
#include <algorithm>
#include <cstdio>

#include "hw_pc_internal.h"

namespace {

constexpr int kMaxLookups = 4;
SND_PC_BLOCK_SIZE g_lookups[kMaxLookups] = {};

}  // namespace

extern "C" {

bool sndPCAddBlockSizeLookup(SND_PC_BLOCK_SIZE lookup) {
  if (lookup == nullptr) return false;
  for (SND_PC_BLOCK_SIZE& slot : g_lookups) {
    if (slot == lookup) return true;
  }
  for (SND_PC_BLOCK_SIZE& slot : g_lookups) {
    if (slot == nullptr) {
      slot = lookup;
      return true;
    }
  }
  return false;
}

void sndPCRemoveBlockSizeLookup(SND_PC_BLOCK_SIZE lookup) {
  for (int i = 0; i < kMaxLookups; ++i) {
    if (g_lookups[i] != lookup) continue;
    for (int k = i + 1; k < kMaxLookups; ++k) g_lookups[k - 1] = g_lookups[k];
    g_lookups[kMaxLookups - 1] = nullptr;
    return;
  }
}

uint64_t salPCBlockSize(const void* p) {
  if (p == nullptr) return 0;
  for (SND_PC_BLOCK_SIZE lookup : g_lookups) {
    if (lookup == nullptr) break;
    const uint64_t n = lookup(p);
    if (n != SND_PC_SIZE_UNKNOWN) return n;
  }
  return SND_PC_SIZE_UNKNOWN;
}

int salPCDecodePushedGroup(void** prj, void** pool, void** sdir, void* samples, u32* projectBytes) {
  if (prj == nullptr || pool == nullptr || sdir == nullptr || projectBytes == nullptr) return 0;
  // A streamed group has no samples here (they arrive through the upload callback).
  SND_PC_GROUP_ASSETS assets{{*prj, salPCBlockSize(*prj)},
                             {*pool, salPCBlockSize(*pool)},
                             {*sdir, salPCBlockSize(*sdir)},
                             {samples, samples != nullptr ? salPCBlockSize(samples) : SND_PC_SIZE_UNKNOWN}};
  KaisynPCGroupData out{};
  SND_PC_ASSET_ERROR err{};
  if (!salPCDecodeGroup(&assets, &out, &err)) {
    std::fprintf(stderr, "[kaisyn] group decode failed: %s at offset 0x%zx: %s\n", err.section ? err.section : "?",
                 static_cast<size_t>(err.offset), err.reason ? err.reason : "?");
    return 0;
  }
  *prj = out.project;
  *pool = out.pool;
  *sdir = out.directory;
  *projectBytes = static_cast<u32>(std::min<uint64_t>(out.projectBytes, 0xFFFFFFFFu));
  return 1;
}

}  // extern "C"
